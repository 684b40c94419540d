// The morphing command: the picked geometry deformed by the change from
// one surface to another, or along a pair of guides, as a new result or,
// with "ModifyInput", written into the picked objects on OK. It follows
// the feature shape of the feature commands: it takes over the edited
// morphing's operator, or asks the installed feature creator for a new one
// of the type "HevKrMorphing", titles itself and creates its dialog
// definition `RynMorphingDlg` on the window the factory gives (the
// headless one without Qt).
#pragma once

#include <memory>
#include <string>

#include "interaction/commands/HevKrCommand.h"
#include "interaction/commands/HevKrUIDialogModel.h"
#include "interaction/tools/HevKrUI3DPosTool.h"
#include "interaction/tools/HevKrUI3DSelectionTool.h"

class HevKrUiDlgFactory;
class RynUIMorphingCtrl;

class RynMorphingCmd : public HevKrCommand {
    HEVKR_DECLARE_CLASS(RynMorphingCmd, HevKrCommand)
    explicit RynMorphingCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory);
    ~RynMorphingCmd() override;

    // "HevKrMorphing" into both outputs; true.
    bool GetFeatureTypeNames(HevKrWString& typeName, std::string& messageKey) override;
    // The operator's "ModifyInput"; false for an operator of another kind.
    bool RemovesInput() const override;
    // Each picked object's geometry is modified by the morphed geometry of
    // its own index and the temporary result object goes; false, with
    // nothing changed, without a morphing operator, the feature, its
    // representation or its result object.
    bool ReplaceInputObjects(bool beginUndo, bool endUndo) override;
};

class RynMorphingDlg : public HevKrUIDialogModel {
    HEVKR_DECLARE_CLASS(RynMorphingDlg, HevKrUIDialogModel)
    RynMorphingDlg(const std::string& name, const std::string& messageTable, const HevKrWString& title,
                   HevKrRefPtr<HevKrParList>* listCell, bool editMode, const std::shared_ptr<HevKrUiDlgFactory>& factory,
                   HevKrCommand* command);
    ~RynMorphingDlg() override;

    RynUIMorphingCtrl* GetMorphingController() const;
    bool HasQtDialog() const { return m_hasQtDialog; }
    // The point tools of "GeoPoint1", "GeoPoint2", "GuidePoint1" and
    // "GuidePoint2", in that order.
    HevKrUI3DPosTool* GetPointTool(int index) const;
    // The selection tools of "AnaGeometry", "RefGeometry", "AnaGeoGuide"
    // and "RefGeoGuide", in that order.
    HevKrUI3DSelectionTool* GetSelectionTool(int index) const;

private:
    void Build();

    bool m_hasQtDialog = false;
    HevKrRefPtr<HevKrUI3DPosTool> m_points[4];
    HevKrRefPtr<HevKrUI3DSelectionTool> m_selections[4];
};
