// The section analysis and the dynamic section. The section analysis is a
// stored analysis: it takes over the section being edited (or starts a new
// one) and, confirmed, stays in the analysis manager under a name made from
// its plane layout ("X-Section@100.1", "PlaneSection.2"). The dynamic
// section works on a new section operator every time, on all objects of the
// document, and never stores anything: every end, a cancel too, is a plain
// end of the command; a plane worth keeping is stored from its dialog.
#pragma once

#include <memory>
#include <vector>

#include "interaction/commands/HevKrAnalysisCommand.h"
#include "interaction/commands/HevKrUIDialogModel.h"
#include "interaction/controllers/RynSectionAnalysisName.h"

class HevKrUiDlgFactory;
class RynSectionOperator;
class RynUIDynSectionCtrl;
class RynUISectionCtrl;
struct RynBuilderElement;

class RynSectionCmd : public HevKrAnalysisCommand {
    HEVKR_DECLARE_CLASS(RynSectionCmd, HevKrAnalysisCommand)
    explicit RynSectionCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory);
    ~RynSectionCmd() override;

    // "HevKrSection" into both.
    bool GetFeatureTypeNames(HevKrWString& typeName, std::string& messageKey) override;
    // The type's text named after the plane layout of the operator.
    HevKrWString& GetAnalysisName(HevKrWString& name) override;
};

class RynDynSectionCmd : public HevKrAnalysisCommand {
    HEVKR_DECLARE_CLASS(RynDynSectionCmd, HevKrAnalysisCommand)
    explicit RynDynSectionCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory);
    ~RynDynSectionCmd() override;

    // A plain command end, cancelled or not: nothing is stored.
    void End(bool cancelled) override;
};

// The dialog definitions of the two: the controller, the presenter with the
// Qt dialog, the stored settings and the plane tool "DirectionTool" bound to
// "Direction".
class RynSectionDlg : public HevKrUIDialogModel {
    HEVKR_DECLARE_CLASS(RynSectionDlg, HevKrUIDialogModel)
    RynSectionDlg(const std::string& name, const std::string& messageTable, const HevKrWString& title,
                  HevKrRefPtr<HevKrParList>* listCell, bool editMode,
                  const std::shared_ptr<HevKrUiDlgFactory>& factory, HevKrCommand* command);
    // Releases the plane tool first.
    ~RynSectionDlg() override;

    RynUISectionCtrl* GetSectionController() const;
    bool HasQtDialog() const { return m_hasQtDialog; }
    HevKrUIBase* GetPlaneTool() const { return m_tools.empty() ? nullptr : m_tools.front().Get(); }
    static const std::vector<RynBuilderElement>& GetBuilderElements();

private:
    bool m_hasQtDialog = false;
    std::vector<HevKrRefPtr<HevKrUIBase>> m_tools;
};

class RynDynSectionDlg : public HevKrUIDialogModel {
    HEVKR_DECLARE_CLASS(RynDynSectionDlg, HevKrUIDialogModel)
    RynDynSectionDlg(const std::string& name, const std::string& messageTable, const HevKrWString& title,
                     HevKrRefPtr<HevKrParList>* listCell, bool editMode,
                     const std::shared_ptr<HevKrUiDlgFactory>& factory, HevKrCommand* command);
    ~RynDynSectionDlg() override;

    RynUIDynSectionCtrl* GetDynSectionController() const;
    bool HasQtDialog() const { return m_hasQtDialog; }
    HevKrUIBase* GetPlaneTool() const { return m_tools.empty() ? nullptr : m_tools.front().Get(); }
    static const std::vector<RynBuilderElement>& GetBuilderElements();

private:
    bool m_hasQtDialog = false;
    std::vector<HevKrRefPtr<HevKrUIBase>> m_tools;
};
