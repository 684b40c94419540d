// The intersection command: the intersection curves of two surfaces, or of
// a surface and a construction plane. It follows the feature shape of the
// feature commands: it takes over the edited intersection's operator, or
// asks the feature creator for a new operator of the type
// "HevKrIntersection", titles itself and creates its dialog definition
// `RynIntersectionDlg` on the dialog window the factory gives (the headless
// one without Qt).
#pragma once

#include <memory>
#include <string>

#include "interaction/commands/HevKrCommand.h"
#include "interaction/commands/HevKrUIDialogModel.h"

class HevKrUiDlgFactory;
class HevKrUI3DSelectionTool;
class RynUIIntersectionCtrl;

class RynIntersectionCmd : public HevKrCommand {
    HEVKR_DECLARE_CLASS(RynIntersectionCmd, HevKrCommand)
    explicit RynIntersectionCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory);
    ~RynIntersectionCmd() override;

    // "HevKrIntersection" into both outputs; true.
    bool GetFeatureTypeNames(HevKrWString& typeName, std::string& messageKey) override;
};

// The dialog definition: the controller, the presenter ("CmdDlgIntersection"
// when the factory makes one) and the selection tools of the two surfaces,
// labelled with their own names.
class RynIntersectionDlg : public HevKrUIDialogModel {
    HEVKR_DECLARE_CLASS(RynIntersectionDlg, HevKrUIDialogModel)
    RynIntersectionDlg(const std::string& name, const std::string& messageTable, const HevKrWString& title,
                       HevKrRefPtr<HevKrParList>* listCell, bool editMode,
                       const std::shared_ptr<HevKrUiDlgFactory>& factory, HevKrCommand* command);
    // Releases the second surface tool, then the first.
    ~RynIntersectionDlg() override;

    RynUIIntersectionCtrl* GetIntersectionController() const;
    bool HasQtDialog() const { return m_hasQtDialog; }
    HevKrUI3DSelectionTool* GetSurfaceTool(int index) const { return m_surfaceTools[index == 0 ? 0 : 1].Get(); }

private:
    bool m_hasQtDialog = false;
    HevKrRefPtr<HevKrUI3DSelectionTool> m_surfaceTools[2];
};
