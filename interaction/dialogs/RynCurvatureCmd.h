// The curvature tool: curvature or radius combs along curves, edges and
// surface lines, stored as an analysis of the analysis manager when the
// dialog ends with OK. Editing a stored curvature analysis starts the
// command again on the stored operator. The stored name is the directions'
// prefix ("UV-", "U-", "V-"), the feature type's text, "#" and the
// number of graphs.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "interaction/commands/HevKrAnalysisCommand.h"
#include "interaction/commands/HevKrUIDialogModel.h"

class HevKrUIBase;
class HevKrUiDlgFactory;
class RynUICurvatureCtrl;

class RynCurvatureCmd : public HevKrAnalysisCommand {
    HEVKR_DECLARE_CLASS(RynCurvatureCmd, HevKrAnalysisCommand)
    explicit RynCurvatureCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory);
    ~RynCurvatureCmd() override;

    // "HevKrCurvature" into both.
    bool GetFeatureTypeNames(HevKrWString& typeName, std::string& messageKey) override;
    // The analysis command's end: a confirmed new analysis is stored, an
    // edited one restored on cancel.
    void End(bool cancelled) override;
    // The operator's name of the analysis made from the feature type's text.
    HevKrWString& GetAnalysisName(HevKrWString& name) override;
};

class RynCurvatureDlg : public HevKrUIDialogModel {
    HEVKR_DECLARE_CLASS(RynCurvatureDlg, HevKrUIDialogModel)
    RynCurvatureDlg(const std::string& name, const std::string& messageTable, const HevKrWString& title,
               HevKrRefPtr<HevKrParList>* listCell, bool editMode, const std::shared_ptr<HevKrUiDlgFactory>& factory,
               HevKrCommand* command);
    ~RynCurvatureDlg() override;

    RynUICurvatureCtrl* GetCurvatureController() const;
    bool HasQtDialog() const { return m_hasQtDialog; }

private:
    bool m_hasQtDialog = false;
    // The dialog builds no 3D tool; the list stays empty.
    std::vector<HevKrRefPtr<HevKrUIBase>> m_tools;
};
