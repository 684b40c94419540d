/*
 * Relays a host's view events to its own listeners; the maker has to be installed before
 * construction, the one place it is called, and without a host nothing is relayed.
 */
#include "interaction/tools/HevKrViewManip.h"

#include "framework/HevKrEventsCmd.h"

namespace {

HevKrViewManip::Maker& MakerCell() {
    static HevKrViewManip::Maker maker;
    return maker;
}

}  // namespace

void HevKrViewManip::SetMaker(Maker maker) { MakerCell() = std::move(maker); }

HevKrViewManip::HevKrViewManip() {
    if (MakerCell()) {
        m_impl = MakerCell()();
    }
    if (!m_impl) {
        return;
    }
    HevKrEventSubscriber* host = m_impl.Get();
    Subscribe(host, HevKrUIViewerDestroyedEvent(), &HevKrViewManip::OnHostEvent, 0);
    Subscribe(host, HevKrUIEndAreaZoomEvent(), &HevKrViewManip::OnHostEvent, 0);
    Subscribe(host, HevKrUIViewChangeEvent(), &HevKrViewManip::OnHostEvent, 0);
    Subscribe(host, HevKrUIViewStretchedEvent(), &HevKrViewManip::OnHostEvent, 0);
    Subscribe(host, HevKrUIViewParChangedEvent(), &HevKrViewManip::OnHostEvent, 0);
    Subscribe(host, HevKrUIViewerUpdateEvent(), &HevKrViewManip::OnHostEvent, 0);
    Subscribe(host, HevKrInvalidateEvent(), &HevKrViewManip::OnHostEvent, 0);
}

HevKrViewManip::~HevKrViewManip() { ReleaseImpl(); }

void HevKrViewManip::ReleaseImpl() {
    // Unsubscribing needs the pointer that Reset clears; the test lets the destructor run this
    // again after an explicit release.
    if (m_impl) {
        Unsubscribe(m_impl.Get());
        m_impl.Reset();
    }
}

void HevKrViewManip::SetHold(bool hold) {
    if (m_impl) {
        m_impl->AddHold(hold ? 1 : -1);
    }
}

void HevKrViewManip::OnHostEvent(HevKrEvent& event, HevKrEventSender&, int code) {
    // Keeps this object alive through Publish, even if a listener drops the last other reference
    // to it.
    const HevKrRefPtr<HevKrViewManip> keep(this);
    Publish(event, code);
}
