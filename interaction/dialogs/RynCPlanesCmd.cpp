#include "interaction/dialogs/RynCPlanesCmd.h"

#include "features/other/RynCPlanesOperator.h"
#include "interaction/controllers/RynUICPlanesCtrl.h"
#include "interaction/dialogs/RynAnalysisCmdSupport.h"
#include "interaction/tools/HevKrUI3DWorkPlaneTool.h"
#include "interaction/tools/HevKrUIArray.h"
#include "interaction/tools/HevKrUIContextMenu.h"

RynCPlanesCmd::RynCPlanesCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory)
    : HevKrAnalysisCommand(HevKrWString(u"RynCPlanes"), false) {
    RynCreateNewAnalysisOperator<RynCPlanesOperator>(*this);
    SetTitle(HevKrRefPtr<HevKrBaseUnknown>(), "ZorCPlanesDlgWnd", "Command");
    DialogCell() = HevKrMakeRef<RynCPlanesDlg>("ZorCPlanes", "ZorCPlanesDlgWnd", GetTitle(), &ParameterListCell(),
                                               factory, this);
    Connect();
}

RynCPlanesCmd::~RynCPlanesCmd() = default;

void RynCPlanesCmd::End(bool cancelled) {
    // The dialog's work-plane tools drew the planes while it was open. Its
    // only button is Close, which ends through the cancel path and never
    // sends OK, so the manager takes its drawing back here, whichever way
    // the dialog goes; else the planes would vanish from the views.
    if (HevKrBuildOperator* op = GetBuildOperator(); op != nullptr && HevKrIsA<RynCPlanesOperator>(op)) {
        static_cast<RynCPlanesOperator*>(op)->ShowPlanes();
    }
    HevKrAnalysisCommand::End(cancelled);
}

// ---------------------------------------------------------------- dialog

const std::vector<RynBuilderElement>& RynCPlanesDlg::GetBuilderElements() {
    static const std::vector<RynBuilderElement> rows = {
        {"HevKrUI3DPlaneTool", "DirectionTool", {u"Direction"}, "parent the dialog; size 20.0; options 0, 1, 0, 0, 0, 0"},
        {"HevKrUIContextMenu", "WorkPlaneContextMenu", {}, "no parent; message table ZorCPlanesDlgWnd"},
        {"HevKrUI3DWorkPlaneTool", "WorkPlane", {u"EditWorkPlane", u"WorkPlanePlane", u"WorkPlaneSelected"},
         "no parent; context menu WorkPlaneContextMenu"},
        {"HevKrUIArray", "", {u"WorkPlanes"}, "parent the dialog; template WorkPlane"},
    };
    return rows;
}

const std::vector<RynCPlanesMenuEntry>& RynCPlanesDlg::GetMenuEntries() {
    static const std::vector<RynCPlanesMenuEntry> entries = {
        {"Edit", u"EditWorkPlane", 43},    {"Copy", u"CopyPlane", 41}, {"SetCurrent", u"SetCurrentWorkPlane", 41},
        {"SetView", u"SetView", 41},       {"Hide", u"HideWorkPlane", 41}, {"Delete", u"DeletePlane", 41},
    };
    return entries;
}

RynCPlanesDlg::RynCPlanesDlg(const std::string& name, const std::string& messageTable, const HevKrWString& title,
                             HevKrRefPtr<HevKrParList>* listCell, const std::shared_ptr<HevKrUiDlgFactory>& factory,
                             HevKrCommand* /*command*/)
    : HevKrUIDialogModel(HevKrString(name.c_str()), title, false) {
    HevKrParList* operatorList = listCell != nullptr ? listCell->Get() : nullptr;
    auto controller = HevKrMakeRef<RynUICPlanesCtrl>(operatorList);
    std::vector<HevKrRefPtr<HevKrUIBase>> tools;
    // Step 1, the direction tool, is made with the dialog's other tools.
    const std::vector<RynBuilderElement> directionRow(GetBuilderElements().begin(), GetBuilderElements().begin() + 1);
    m_hasQtDialog = RynAssembleAnalysisDialog(*this, HevKrRefPtr<HevKrUIControl>(controller.Get()), name, messageTable,
                                              title, factory,
                                              {"CmdDlgCPlanesManager", ":/icons/commands/CPlanes.svg", 0x10},
                                              directionRow, tools);
    m_directionCell = std::make_unique<Cell>();
    if (!tools.empty()) {
        m_directionCell->content = tools.front();
    }
    // Step 2: the menu every work-plane tool shares; no parent, the tools
    // that show it hold it.
    m_menu = HevKrMakeRef<HevKrUIContextMenu>(nullptr, HevKrString("WorkPlaneContextMenu"));
    m_menu->SetMessageTable(HevKrString(messageTable.c_str()));
    for (const RynCPlanesMenuEntry& entry : GetMenuEntries()) {
        if (entry.kind == 43) {
            m_menu->AddCheckEntry(HevKrString(entry.key), HevKrWString(entry.parameter));
        } else {
            m_menu->AddCommandEntry(HevKrString(entry.key), HevKrWString(entry.parameter));
        }
    }
    // Step 3: the template; its edit action and the menu's "Edit" entry are
    // the same value.
    auto workPlane = HevKrMakeRef<HevKrUI3DWorkPlaneTool>(nullptr, HevKrString("WorkPlane"),
                                                          HevKrWString(u"EditWorkPlane"),
                                                          HevKrWString(u"WorkPlanePlane"),
                                                          HevKrWString(u"WorkPlaneSelected"));
    workPlane->SetContextMenu(m_menu.Get());
    m_template = HevKrRefPtr<HevKrUIBase>(workPlane.Get());
    // Step 4: one clone of the template per element of "WorkPlanes".
    m_arrayCell = std::make_unique<Cell>();
    m_arrayCell->content = HevKrMakeRef<HevKrUIArray>(workPlane.Get(), GetElements(), HevKrWString(u"WorkPlanes"));
    FinishSetup();
}

RynCPlanesDlg::~RynCPlanesDlg() {
    m_arrayCell.reset();
    m_directionCell.reset();
    m_template.Reset();
    m_menu.Reset();
}

RynUICPlanesCtrl* RynCPlanesDlg::GetCPlanesController() const {
    return dynamic_cast<RynUICPlanesCtrl*>(GetController());
}

HevKrUIBase* RynCPlanesDlg::GetDirectionTool() const {
    return m_directionCell ? m_directionCell->content.Get() : nullptr;
}

HevKrUIArray* RynCPlanesDlg::GetWorkPlaneArray() const {
    return m_arrayCell ? dynamic_cast<HevKrUIArray*>(m_arrayCell->content.Get()) : nullptr;
}
