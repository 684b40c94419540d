/*
 * Passes a command's start and end of a selection to an implementation object, which each agent
 * gets from Make() when it is built: the installed maker's, or else the base that starts nothing.
 */
#include "interaction/commands/HevKrSelectionAgent.h"

#include "model/parameters/HevKrFeatureInput.h"

namespace {

// A function-local static is built on first use, so a maker can be installed even while other
// files' statics are still being set up.
HevKrSelectionAgentImpl::Maker& InstalledMaker() {
    static HevKrSelectionAgentImpl::Maker maker;
    return maker;
}

}  // namespace

bool HevKrSelectionAgentImpl::StartSelection(const HevKrRefPtr<HevKrFeatureInput>& input, bool /*offerUsed*/,
                                             HevKrSelectionAgent* /*agent*/) {
    m_input = input;
    return false;
}

bool HevKrSelectionAgentImpl::EndSelection(bool /*finish*/) {
    m_input.Reset();
    return false;
}

HevKrRefPtr<HevKrSelectionAgentImpl> HevKrSelectionAgentImpl::Make() {
    // A maker that returns null also falls back to the base.
    if (InstalledMaker()) {
        HevKrRefPtr<HevKrSelectionAgentImpl> made = InstalledMaker()();
        if (made) {
            return made;
        }
    }
    return HevKrMakeRef<HevKrSelectionAgentImpl>();
}

void HevKrSelectionAgentImpl::SetMaker(Maker maker) { InstalledMaker() = std::move(maker); }

// The implementation is chosen here once; a later SetMaker does not change existing agents.
HevKrSelectionAgent::HevKrSelectionAgent()
    : m_impl(new HevKrRefPtr<HevKrSelectionAgentImpl>(HevKrSelectionAgentImpl::Make())) {}

HevKrSelectionAgent::~HevKrSelectionAgent() { delete m_impl; }

bool HevKrSelectionAgent::EndSelection() { return *m_impl ? (*m_impl)->EndSelection(true) : false; }

bool HevKrSelectionAgent::StartSelection(const HevKrRefPtr<HevKrFeatureInput>& input, bool offerUsed) {
    if (!*m_impl) {
        return false;
    }
    (*m_impl)->SetStoredFlag(offerUsed);
    return (*m_impl)->StartSelection(input, offerUsed, this);
}
