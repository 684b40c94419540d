// The view-manipulation facade: the publisher of the host's view events
// (viewer update, view change, stretch, parameter change, area zoom end,
// viewer destroyed) for the interaction layer. It listens to its host side,
// installed by the host services through the maker, and republishes every
// such event to its own listeners.
#pragma once

#include <functional>

#include "framework/HevKrEventSubscriber.h"

class HevKrViewManip : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(HevKrViewManip, HevKrEventSubscriber)
    HevKrViewManip();
    ~HevKrViewManip() override;

    // Stops listening to the host side and releases it; events stop.
    void ReleaseImpl();
    HevKrEventSubscriber* GetImpl() const { return m_impl.Get(); }

    void OnHostEvent(HevKrEvent& event, HevKrEventSender& sender, int code);

    using Maker = std::function<HevKrRefPtr<HevKrEventSubscriber>()>;
    static void SetMaker(Maker maker);

private:
    HevKrRefPtr<HevKrEventSubscriber> m_impl;
};
