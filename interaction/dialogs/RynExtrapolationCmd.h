// The surface extrapolation command: the picked surfaces extended beyond
// their four sides by factors, handles or moved control points. It follows
// the feature shape of the feature commands: it takes over the edited
// extrapolation's operator, or asks the installed feature creator for a
// new operator of the type "HevKrXExtrapolation", titles itself and
// creates its dialog definition `RynExtrapolationDlg`, which runs on the
// dialog window the factory gives (the headless one without Qt). Its
// builder makes the control-net array, one control-net tool per surface,
// and the surface selection tool.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "interaction/commands/HevKrCommand.h"
#include "interaction/commands/HevKrUIDialogModel.h"

class HevKrUIBase;
class HevKrUiDlgFactory;
class HevKrUI3DMeshArray;
class HevKrUI3DSelectionTool;
class RynUIExtrapolationCtrl;

class RynExtrapolationCmd : public HevKrCommand {
    HEVKR_DECLARE_CLASS(RynExtrapolationCmd, HevKrCommand)
    explicit RynExtrapolationCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory);
    ~RynExtrapolationCmd() override;

    // "HevKrXExtrapolation" into both outputs; true.
    bool GetFeatureTypeNames(HevKrWString& typeName, std::string& messageKey) override;
    // Free-form creation over surfaces that are no feature's result; false
    // for an operator of another kind.
    bool RemovesInput() const override;
    // The first picked surface takes the extrapolated surface and the
    // temporary result object goes; false, with nothing changed, without an
    // extrapolation operator, the feature, its representation or its result.
    bool ReplaceInputObjects(bool beginUndo, bool endUndo) override;
};

class RynExtrapolationDlg : public HevKrUIDialogModel {
    HEVKR_DECLARE_CLASS(RynExtrapolationDlg, HevKrUIDialogModel)
    RynExtrapolationDlg(const std::string& name, const std::string& messageTable, const HevKrWString& title,
               HevKrRefPtr<HevKrParList>* listCell, bool editMode, const std::shared_ptr<HevKrUiDlgFactory>& factory,
               HevKrCommand* command);
    ~RynExtrapolationDlg() override;

    RynUIExtrapolationCtrl* GetExtrapolationController() const;
    bool HasQtDialog() const { return m_hasQtDialog; }
    // The control-net tools' limit of how far a net may be extrapolated.
    static constexpr double kExtrapolationLimit = 10.0;
    HevKrUI3DMeshArray* GetControlNetArray() const;
    HevKrUI3DSelectionTool* GetSelectionTool() const;

private:
    void BuildTools(const std::string& messageTable);

    bool m_hasQtDialog = false;
    // The selection tool and the control-net array, in the order made.
    std::vector<HevKrRefPtr<HevKrUIBase>> m_cells;
};
