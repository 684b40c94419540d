// The view-manipulation facade: the publisher of the host's view events
// (viewer update, view change, stretch, parameter change, area zoom end,
// viewer destroyed) for the interaction layer. It listens to its host side,
// installed by the host services through the maker, and republishes every
// such event to its own listeners.
#pragma once

#include <functional>

#include "framework/HevKrEventSubscriber.h"

// The host side: the publisher of the view events, with a hold counter.
class HevKrViewManipHost : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(HevKrViewManipHost, HevKrEventSubscriber)
    ~HevKrViewManipHost() override = default;
    void AddHold(int delta) { m_hold += delta; }
    int GetHold() const { return m_hold; }

private:
    int m_hold = 0;
};

class HevKrViewManip : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(HevKrViewManip, HevKrEventSubscriber)
    HevKrViewManip();
    ~HevKrViewManip() override;

    // Stops listening to the host side and releases it; events stop.
    void ReleaseImpl();
    void UnsubscribeAndRelease() { ReleaseImpl(); }
    // Deletes the host side (its events can reach the facade no more).
    void ReleaseImplementation() { ReleaseImpl(); }
    HevKrViewManipHost* GetImpl() const { return m_impl.Get(); }
    HevKrViewManipHost* GetImplementation() const { return m_impl.Get(); }
    // True adds one to the host's hold counter, false takes one off.
    void SetHold(bool hold);
    bool IsBusy() const { return false; }
    void Stop() {}

    void OnHostEvent(HevKrEvent& event, HevKrEventSender& sender, int code);

    using Maker = std::function<HevKrRefPtr<HevKrViewManipHost>()>;
    static void SetMaker(Maker maker);

private:
    HevKrRefPtr<HevKrViewManipHost> m_impl;
};
