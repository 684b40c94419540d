// The transformation command: copies of the picked objects moved, turned
// and scaled from an origin onto a target, or, with "ModifyInput", the
// picked objects themselves changed on OK. It follows the feature shape of
// the feature commands: it takes over the edited transformation's
// operator, or asks the installed feature creator for a new one of the
// type "HevKrTransformation", titles itself and creates its dialog
// definition `RynTransformationDlg` on the window the factory gives (the
// headless one without Qt).
#pragma once

#include <memory>
#include <string>

#include "interaction/commands/HevKrCommand.h"
#include "interaction/commands/HevKrUIDialogModel.h"
#include "interaction/tools/HevKrUI3DSelectionTool.h"
#include "interaction/tools/HevKrUIDlgGeoSelectionTools.h"

class HevKrUiDlgFactory;
class RynUITransformationCtrl;

class RynTransformationCmd : public HevKrCommand {
    HEVKR_DECLARE_CLASS(RynTransformationCmd, HevKrCommand)
    explicit RynTransformationCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory);
    ~RynTransformationCmd() override;

    // "HevKrTransformation" into both outputs; true.
    bool GetFeatureTypeNames(HevKrWString& typeName, std::string& messageKey) override;
    // The operator's "ModifyInput"; false for an operator of another kind.
    bool RemovesInput() const override;
    // Each picked object takes the transformed geometry of its own index
    // and the temporary result object goes; false, with nothing changed,
    // without a transformation operator, the feature, its representation or
    // its result object.
    bool ReplaceInputObjects(bool beginUndo, bool endUndo) override;
};

class RynTransformationDlg : public HevKrUIDialogModel {
    HEVKR_DECLARE_CLASS(RynTransformationDlg, HevKrUIDialogModel)
    RynTransformationDlg(const std::string& name, const std::string& messageTable, const HevKrWString& title,
                         HevKrRefPtr<HevKrParList>* listCell, bool editMode,
                         const std::shared_ptr<HevKrUiDlgFactory>& factory, HevKrCommand* command);
    ~RynTransformationDlg() override;

    RynUITransformationCtrl* GetTransformationController() const;
    bool HasQtDialog() const { return m_hasQtDialog; }
    // The plane and light tools of "Direction", and the label of the picked
    // objects.
    HevKrUIDlgGeoSelectionTools* GetGeoSelectionTools() const { return m_geoSelection.Get(); }
    HevKrUI3DSelectionTool* GetSelectionTool() const { return m_selection.Get(); }

private:
    void Build(const std::string& messageTable);

    bool m_hasQtDialog = false;
    HevKrRefPtr<HevKrUIDlgGeoSelectionTools> m_geoSelection;
    HevKrRefPtr<HevKrUI3DSelectionTool> m_selection;
};
