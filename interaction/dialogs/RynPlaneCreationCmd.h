// The plane creation command: a construction plane through up to five
// picked positions, held in the plane value "Direction" and shown by the
// dialog's direction tool. It takes over the edited plane's operator, but
// every run, an edit too, starts with "CreateFeature" 0: the plane goes to
// the document's construction planes, not into a feature. The dialog
// `RynPlaneCreationDlg` (OK, Cancel, Apply) runs on the window the factory
// gives (the headless one without Qt).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "interaction/commands/HevKrCommand.h"
#include "interaction/commands/HevKrUIDialogModel.h"

class HevKrUiDlgFactory;
class RynUIPlaneCreationCtrl;
struct RynBuilderElement;

class RynPlaneCreationCmd : public HevKrCommand {
    HEVKR_DECLARE_CLASS(RynPlaneCreationCmd, HevKrCommand)
    explicit RynPlaneCreationCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory);
    ~RynPlaneCreationCmd() override;

    // "HevKrXPlane" into both outputs; true.
    bool GetFeatureTypeNames(HevKrWString& typeName, std::string& messageKey) override;
};

class RynPlaneCreationDlg : public HevKrUIDialogModel {
    HEVKR_DECLARE_CLASS(RynPlaneCreationDlg, HevKrUIDialogModel)
    RynPlaneCreationDlg(const std::string& name, const std::string& messageTable, const HevKrWString& title,
                        HevKrRefPtr<HevKrParList>* listCell, bool editMode,
                        const std::shared_ptr<HevKrUiDlgFactory>& factory, HevKrCommand* command);
    ~RynPlaneCreationDlg() override;

    // The direction tool: a plane tool bound to "Direction".
    static const std::vector<RynBuilderElement>& GetBuilderElements();

    RynUIPlaneCreationCtrl* GetPlaneCreationController() const;
    HevKrUIBase* GetDirectionTool() const { return m_directionTool.Get(); }
    bool HasQtDialog() const { return m_hasQtDialog; }

private:
    HevKrRefPtr<HevKrUIBase> m_directionTool;
    bool m_hasQtDialog = false;
};
