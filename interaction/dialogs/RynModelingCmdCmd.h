// The control-point modelling and the matching commands. Both edit control
// nets and polygons directly in the viewport through one build operator
// (`RynModelingCmdOperator`), one controller and one dialog definition
// (`RynModelingCmdDlg`, type 7 for modelling, 8 for matching). Neither makes a
// parametric feature: both start with "CreateFeature" 0 and count as
// analysis commands. Only modelling asks before a cancel throws work away.
#pragma once

#include <memory>
#include <string>

#include "interaction/commands/HevKrCommand.h"

class HevKrUiDlgFactory;

class RynModelingCmdCmd : public HevKrCommand {
    HEVKR_DECLARE_CLASS(RynModelingCmdCmd, HevKrCommand)
    explicit RynModelingCmdCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory);
    ~RynModelingCmdCmd() override;

    // The base connection, then the change events for the modelling handler.
    void Connect() override;
    // "HevKrXModelingCmd" into both outputs; true.
    bool GetFeatureTypeNames(HevKrWString& typeName, std::string& messageKey) override;
    // Whether the feature manager holds results it showed for the edit.
    void RememberResultHidden() override;
    // Hides those results again when they were remembered.
    void RestoreResultHidden() override;
    // A cancel with "LocSecurityCheck" on and recorded steps asks
    // "CancelQuestion"; anything but Yes keeps the command running.
    void End(bool cancelled) override;
    bool IsAnalysisCommand() const override { return true; }
    virtual void OnModelingObjectsChanged(HevKrEvent& event, HevKrEventSender& sender, int code);

    bool WereResultsHidden() const { return m_listedResultsHidden; }

private:
    bool m_listedResultsHidden = false;
    bool m_cancelConfirmed = false;
};

class RynMatchingCmd : public HevKrCommand {
    HEVKR_DECLARE_CLASS(RynMatchingCmd, HevKrCommand)
    explicit RynMatchingCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory);
    ~RynMatchingCmd() override;

    void Connect() override;
    // "HevKrXMatching" into both outputs; true.
    bool GetFeatureTypeNames(HevKrWString& typeName, std::string& messageKey) override;
    void RememberResultHidden() override;
    void RestoreResultHidden() override;
    bool IsAnalysisCommand() const override { return true; }
    // The base's end; the datums' highlight is cleared once it has ended.
    void End(bool cancelled) override;
    virtual void OnModelingObjectsChanged(HevKrEvent& event, HevKrEventSender& sender, int code);

    bool WereResultsHidden() const { return m_listedResultsHidden; }

private:
    bool m_listedResultsHidden = false;
};
