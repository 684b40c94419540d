// The selection agent through which a command starts and ends interactive
// selections, and the host side it hands the work to.
//
// HevKrSelectionAgentImpl is the host side: the host selection worker comes
// with the host's selection services. Until then the base answers that
// nothing was started or stopped; a maker installed by the host (or by a
// test) makes the implementation every new agent uses.
#pragma once

#include <functional>

#include "framework/HevKrEventSubscriber.h"

class HevKrFeatureInput;
class HevKrSelectionAgent;

class HevKrSelectionAgentImpl : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(HevKrSelectionAgentImpl, HevKrEventSubscriber)
    using Maker = std::function<HevKrRefPtr<HevKrSelectionAgentImpl>()>;

    HevKrSelectionAgentImpl() = default;
    ~HevKrSelectionAgentImpl() override = default;

    // Makes the input the one being selected and starts the host selection
    // for it; answers whether it started. The base starts nothing (false).
    virtual bool StartSelection(const HevKrRefPtr<HevKrFeatureInput>& input, bool offerUsed,
                                HevKrSelectionAgent* agent);
    // Finishes the input being selected and stops the host selection;
    // answers whether a selection was running and has been stopped. The base
    // has none (false).
    virtual bool EndSelection(bool finish);

    // The flag the agent stores before each start.
    bool GetStoredFlag() const { return m_storedFlag; }
    void SetStoredFlag(bool flag) { m_storedFlag = flag; }

    // A new implementation: the installed maker's, else the base.
    static HevKrRefPtr<HevKrSelectionAgentImpl> Make();
    // Installs the maker (an empty one restores the base).
    static void SetMaker(Maker maker);

protected:
    HevKrRefPtr<HevKrFeatureInput> m_input;

private:
    bool m_storedFlag = false;
};

class HevKrSelectionAgent : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(HevKrSelectionAgent, HevKrEventSubscriber)

    // Makes its implementation.
    HevKrSelectionAgent();
    ~HevKrSelectionAgent() override;
    HevKrSelectionAgent(const HevKrSelectionAgent&) = delete;
    HevKrSelectionAgent& operator=(const HevKrSelectionAgent&) = delete;

    HevKrRefPtr<HevKrSelectionAgentImpl>* GetImplementationCell() const { return m_impl; }
    // The implementation's EndSelection (true) and its answer.
    bool EndSelection();
    // Stores the flag in the implementation, then its StartSelection.
    bool StartSelection(const HevKrRefPtr<HevKrFeatureInput>& input, bool offerUsed);

private:
    HevKrRefPtr<HevKrSelectionAgentImpl>* m_impl;
};
