// The data-check tool: counts, over the picked objects or the whole model,
// too high orders, too many spans, too short edges, too small faces and
// doubled faces. Every run starts a new check; nothing is stored, and the
// dialog offers OK and Apply only.
#pragma once

#include <memory>

#include "interaction/commands/HevKrCommand.h"
#include "interaction/commands/HevKrUIDialogModel.h"

class HevKrUiDlgFactory;
class RynUITopologyCtrl;

class RynTopologyCmd : public HevKrCommand {
    HEVKR_DECLARE_CLASS(RynTopologyCmd, HevKrCommand)
    explicit RynTopologyCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory);
    ~RynTopologyCmd() override;

    // The command base's end, as asked.
    void End(bool cancelled) override;
    // OK runs the check a last time and ends. A data check makes no result
    // object, so there is nothing to name or take apart: the base's finish
    // would refuse the end when the options ask to take results apart.
    bool Finish(HevKrUIActionEvent& event) override;
};

class RynTopologyDlg : public HevKrUIDialogModel {
    HEVKR_DECLARE_CLASS(RynTopologyDlg, HevKrUIDialogModel)
    // No edit flag: a data check is never edited.
    RynTopologyDlg(const std::string& name, const std::string& messageTable, const HevKrWString& title,
                   HevKrRefPtr<HevKrParList>* listCell, const std::shared_ptr<HevKrUiDlgFactory>& factory,
                   HevKrCommand* command);
    ~RynTopologyDlg() override;

    RynUITopologyCtrl* GetTopologyController() const;
    bool HasQtDialog() const { return m_hasQtDialog; }

private:
    bool m_hasQtDialog = false;
};
