#include "interaction/dialogs/RynCreationCmd.h"

#include <vector>

#include "features/other/RynArcCreationOperator.h"
#include "features/other/RynCurveCreationOperator.h"
#include "features/other/RynLineCreationOperator.h"
#include "features/other/RynPointCreationOperator.h"
#include "features/other/RynSurfaceCreationOperator.h"
#include "interaction/commands/HevKrCommandStarter.h"
#include "interaction/controllers/RynUIArcCreationCtrl.h"
#include "interaction/controllers/RynUICurveCreationCtrl.h"
#include "interaction/controllers/RynUILineCreationCtrl.h"
#include "interaction/dialogs/RynCommandParameterList.h"
#include "interaction/dialogs/RynDialogTools.h"
#include "interaction/dialogs/RynFeatureCommandSupport.h"
#include "interaction/tools/HevKrUI3DPlaneTool.h"
#include "model/features/HevKrFeatureRep.h"

namespace {

// OK and Cancel only: the commands that make plain geometry.
constexpr int kCreationOffButtons = 0x03;
// OK, Cancel, Apply, the creation-mode switch and the remove-morphing button.
constexpr int kFeatureButtons = 0x67;

// Feature creation off: what the command makes is plain geometry, in the
// command, its list and its dialog's group.
void CrcSwitchCreationOff(HevKrCommand& command) {
    command.SetCreationMode(0);
    if (auto* dialog = dynamic_cast<HevKrUIDialogModel*>(command.GetDialog())) {
        if (HevKrParUI* group = dialog->GetGroup()) group->SetInt(HevKrWString(u"CreateFeature"), 0);
    }
}

// The edited definition's operator when it is of class Operator, else the
// one made; the command's list and operator either way. True when taken
// over.
template <class Operator>
bool CrcInstallOperator(HevKrCommand& command, const HevKrRefPtr<HevKrFeatureDefinition>& edited,
                        const HevKrRefPtr<Operator>& made) {
    if (edited && HevKrIsA<Operator>(edited->GetOperator().Get())) {
        HevKrRefPtr<HevKrBuildOperator> op = edited->GetOperator();
        op->GetConfig().Reset();
        command.ParameterListCell() = HevKrRefPtr<HevKrParList>(op->GetParameterList());
        command.SetBuildOperator(op);
        return true;
    }
    RynGiveNewParameterList(*made, command.ParameterListCell());
    command.SetBuildOperator(HevKrRefPtr<HevKrBuildOperator>(made.Get()));
    return false;
}

template <class Dialog, class Operator>
void CrcOpenPlainGeometryCommand(HevKrCommand& command, const HevKrRefPtr<Operator>& made, const char* dialogName,
                                 const char* messageTable, const std::shared_ptr<HevKrUiDlgFactory>& factory,
                                 HevKrRefPtr<HevKrFeatureDefinition>& editedCell) {
    const HevKrRefPtr<HevKrFeatureDefinition>& edited = HevKrCommandStarter::Instance().GetEditedDefinition();
    if (CrcInstallOperator(command, edited, made)) editedCell = edited;
    command.SetCreationMode(0);
    RynOpenFeatureDialog<Dialog>(command, edited, dialogName, messageTable, factory);
    // The group took the creation mode over from the list: 0 there too.
    CrcSwitchCreationOff(command);
}

template <class Dialog>
void CrcOpenFeatureCommand(HevKrCommand& command, const char16_t* featureType, const char* dialogName,
                           const char* messageTable, const std::shared_ptr<HevKrUiDlgFactory>& factory,
                           HevKrRefPtr<HevKrFeatureDefinition>& editedCell) {
    const HevKrRefPtr<HevKrFeatureDefinition>& edited = HevKrCommandStarter::Instance().GetEditedDefinition();
    if (RynInstallFeatureOperator(command, edited, featureType)) editedCell = edited;
    RynOpenFeatureDialog<Dialog>(command, edited, dialogName, messageTable, factory);
}

bool CrcTypeNames(const char16_t* type, const char* key, HevKrWString& typeName, std::string& messageKey) {
    typeName = HevKrWString(type);
    messageKey = key;
    return true;
}

}  // namespace

// ---------------------------------------------------------------- commands

RynSurfaceCreationCmd::RynSurfaceCreationCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory)
    : HevKrCommand(HevKrWString(u"RynSurfaceCreation"), false) {
    CrcOpenPlainGeometryCommand<RynSurfaceCreationDlg>(*this, HevKrMakeRef<RynSurfaceCreationOperator>(),
                                                       "ZorSurfaceCreation", "ZorSurfaceCreationDlgWnd", factory,
                                                       m_editedDefinition);
}
RynSurfaceCreationCmd::~RynSurfaceCreationCmd() = default;
bool RynSurfaceCreationCmd::GetFeatureTypeNames(HevKrWString& typeName, std::string& messageKey) {
    return CrcTypeNames(u"HevKrX4PtPatch", "HevKrX4PtPatch", typeName, messageKey);
}

bool RynSurfaceCreationCmd::Apply(HevKrUIActionEvent& event, bool disassemble, bool final) {
    auto* op = dynamic_cast<RynSurfaceCreationOperator*>(GetBuildOperator());
    if (op != nullptr && event.actionKind != 0 && op->CollectCornerPoints().empty()) {
        // No corner to build from: either the picks went into the surface
        // already made, or the pick run was cancelled before its first corner
        // (Escape at the prompt). Nothing new is built and nothing is
        // reported; an OK closes the command's transaction as it stands.
        if (!final) return true;
        event.actionKind = 0;
    }
    return HevKrCommand::Apply(event, disassemble, final);
}

RynCurveCreationCmd::RynCurveCreationCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory)
    : HevKrCommand(HevKrWString(u"RynCurveCreation"), false) {
    CrcOpenPlainGeometryCommand<RynCurveCreationDlg>(*this, HevKrMakeRef<RynCurveCreationOperator>(0),
                                                     "ZorCurveCreation", "ZorCurveCreationDlgWnd", factory,
                                                     m_editedDefinition);
}
RynCurveCreationCmd::~RynCurveCreationCmd() = default;
bool RynCurveCreationCmd::GetFeatureTypeNames(HevKrWString& typeName, std::string& messageKey) {
    return CrcTypeNames(u"HevKrXCrvCreation", "HevKrXCrvCreation", typeName, messageKey);
}

RynCurveCreationCvCmd::RynCurveCreationCvCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory)
    : HevKrCommand(HevKrWString(u"RynCurveCreationCv"), false) {
    CrcOpenPlainGeometryCommand<RynCurveCreationCvDlg>(*this, HevKrMakeRef<RynCurveCreationOperator>(1),
                                                       "ZorCurveCreationCv", "ZorCurveCreationCvDlgWnd", factory,
                                                       m_editedDefinition);
}
RynCurveCreationCvCmd::~RynCurveCreationCvCmd() = default;
bool RynCurveCreationCvCmd::GetFeatureTypeNames(HevKrWString& typeName, std::string& messageKey) {
    return CrcTypeNames(u"HevKrXCrvCreation", "HevKrXCrvCreation", typeName, messageKey);
}

RynArcCreationCmd::RynArcCreationCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory)
    : HevKrCommand(HevKrWString(u"RynArcCreation"), false) {
    CrcOpenFeatureCommand<RynArcCreationDlg>(*this, u"HevKrXArcCreation", "ZorArcCreation", "ZorArcCreationDlgWnd",
                                             factory, m_editedDefinition);
}
RynArcCreationCmd::~RynArcCreationCmd() = default;
bool RynArcCreationCmd::GetFeatureTypeNames(HevKrWString& typeName, std::string& messageKey) {
    return CrcTypeNames(u"HevKrXArcCreation", "HevKrArcCreation", typeName, messageKey);
}

RynLineCreationCmd::RynLineCreationCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory)
    : HevKrCommand(HevKrWString(u"RynLineCreation"), false) {
    CrcOpenFeatureCommand<RynLineCreationDlg>(*this, u"HevKrXLineCreation", "ZorLineCreation",
                                              "ZorLineCreationDlgWnd", factory, m_editedDefinition);
}
RynLineCreationCmd::~RynLineCreationCmd() = default;
bool RynLineCreationCmd::GetFeatureTypeNames(HevKrWString& typeName, std::string& messageKey) {
    return CrcTypeNames(u"HevKrXLineCreation", "HevKrLineCreation", typeName, messageKey);
}

RynPointCreationCmd::RynPointCreationCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory)
    : HevKrCommand(HevKrWString(u"RynPointCreation"), false) {
    CrcOpenFeatureCommand<RynPointCreationDlg>(*this, u"HevKrXPointCreation", "ZorPointCreation",
                                               "ZorPointCreationDlgWnd", factory, m_editedDefinition);
}
RynPointCreationCmd::~RynPointCreationCmd() = default;
bool RynPointCreationCmd::GetFeatureTypeNames(HevKrWString& typeName, std::string& messageKey) {
    return CrcTypeNames(u"HevKrXPointCreation", "HevKrPointCreation", typeName, messageKey);
}

// ---------------------------------------------------------------- dialogs

RynCreationDlgBase::RynCreationDlgBase(const std::string& name, const HevKrWString& title, bool editMode)
    : HevKrUIDialogModel(HevKrString(name.c_str()), title, editMode) {}

RynCreationDlgBase::~RynCreationDlgBase() = default;

void RynCreationDlgBase::Present(const std::shared_ptr<HevKrUiDlgFactory>& factory, const std::string& messageTable,
                                 const char* iconFile, const char* formName, int buttonFlags,
                                 const char16_t* directionValue) {
    m_buttonFlags = buttonFlags;
    m_hasQtDialog = RynPresentFeatureDialog(*this, factory, messageTable, iconFile, formName, buttonFlags);
    LoadSettings();
    if (directionValue != nullptr) {
        const std::vector<RynBuilderElement> rows = {
            {"HevKrUI3DPlaneTool", "DirectionTool", {directionValue}, "size 20.0; options 0, 1, 0, 0, 0, 0"},
        };
        std::vector<HevKrRefPtr<HevKrUIBase>> made = RynMakeDialogTools(*GetElements(), rows, messageTable);
        if (!made.empty()) {
            m_madeDirectionTool = HevKrRefPtr<HevKrUI3DPlaneTool>(dynamic_cast<HevKrUI3DPlaneTool*>(made.front().Get()));
        }
    }
    FinishSetup();
}

HevKrUI3DPlaneTool* RynCreationDlgBase::FindDirectionTool() const {
    HevKrUIDialogRoot* root = GetElements();
    if (root == nullptr) return nullptr;
    for (int i = 0; i < root->GetChildCount(); ++i) {
        if (auto* tool = dynamic_cast<HevKrUI3DPlaneTool*>(root->GetChildAt(i))) return tool;
    }
    return nullptr;
}

RynSurfaceCreationDlg::RynSurfaceCreationDlg(const std::string& name, const std::string& messageTable,
                                             const HevKrWString& title, HevKrRefPtr<HevKrParList>* listCell,
                                             bool editMode, const std::shared_ptr<HevKrUiDlgFactory>& factory,
                                             HevKrCommand* /*command*/)
    : RynCreationDlgBase(name, title, editMode) {
    RynAttachDialogController<RynUISurfaceCreationCtrl>(*this, listCell, messageTable);
    Present(factory, messageTable, "SurfaceCreation.svg", "CmdDlgSurfaceCreation", kCreationOffButtons, nullptr);
}
RynSurfaceCreationDlg::~RynSurfaceCreationDlg() = default;

RynCurveCreationDlg::RynCurveCreationDlg(const std::string& name, const std::string& messageTable,
                                         const HevKrWString& title, HevKrRefPtr<HevKrParList>* listCell,
                                         bool editMode, const std::shared_ptr<HevKrUiDlgFactory>& factory,
                                         HevKrCommand* /*command*/)
    : RynCreationDlgBase(name, title, editMode) {
    HevKrParList* operatorList = listCell != nullptr ? listCell->Get() : nullptr;
    auto controller = HevKrMakeRef<RynUICurveCreationCtrl>(operatorList, 0);
    SetController(HevKrRefPtr<HevKrUIControl>(controller.Get()));
    SetParameterGroup(controller->GetParameterList());
    controller->SetMessageGroup(HevKrString(messageTable.c_str()));
    Present(factory, messageTable, "CurveCreation.svg", "CmdDlgCurveCreation", kCreationOffButtons, u"Direction");
    // The tool lives on as a child of the dialog alone.
    m_madeDirectionTool.Reset();
}
RynCurveCreationDlg::~RynCurveCreationDlg() = default;

RynCurveCreationCvDlg::RynCurveCreationCvDlg(const std::string& name, const std::string& messageTable,
                                             const HevKrWString& title, HevKrRefPtr<HevKrParList>* listCell,
                                             bool editMode, const std::shared_ptr<HevKrUiDlgFactory>& factory,
                                             HevKrCommand* /*command*/)
    : RynCreationDlgBase(name, title, editMode) {
    HevKrParList* operatorList = listCell != nullptr ? listCell->Get() : nullptr;
    auto controller = HevKrMakeRef<RynUICurveCreationCtrl>(operatorList, 1);
    SetController(HevKrRefPtr<HevKrUIControl>(controller.Get()));
    SetParameterGroup(controller->GetParameterList());
    controller->SetMessageGroup(HevKrString(messageTable.c_str()));
    Present(factory, messageTable, "CrvControlPointModeling.svg", "CmdDlgCurveCreationCv", kCreationOffButtons,
            u"Direction");
    m_madeDirectionTool.Reset();
}
RynCurveCreationCvDlg::~RynCurveCreationCvDlg() = default;

RynArcCreationDlg::RynArcCreationDlg(const std::string& name, const std::string& messageTable,
                                     const HevKrWString& title, HevKrRefPtr<HevKrParList>* listCell, bool editMode,
                                     const std::shared_ptr<HevKrUiDlgFactory>& factory, HevKrCommand* /*command*/)
    : RynCreationDlgBase(name, title, editMode) {
    RynAttachDialogController<RynUIArcCreationCtrl>(*this, listCell, messageTable);
    Present(factory, messageTable, "CircleCreation.svg", "CmdDlgArcCreation", kFeatureButtons, u"CircleNormal");
    m_directionTool = m_madeDirectionTool;
    m_madeDirectionTool.Reset();
}
RynArcCreationDlg::~RynArcCreationDlg() { m_directionTool.Reset(); }

RynLineCreationDlg::RynLineCreationDlg(const std::string& name, const std::string& messageTable,
                                       const HevKrWString& title, HevKrRefPtr<HevKrParList>* listCell,
                                       bool editMode, const std::shared_ptr<HevKrUiDlgFactory>& factory,
                                       HevKrCommand* /*command*/)
    : RynCreationDlgBase(name, title, editMode) {
    RynAttachDialogController<RynUILineCreationCtrl>(*this, listCell, messageTable);
    Present(factory, messageTable, "LineCreation.svg", "CmdDlgLineCreation", kFeatureButtons, u"Direction");
    m_directionTool = m_madeDirectionTool;
    m_madeDirectionTool.Reset();
}
RynLineCreationDlg::~RynLineCreationDlg() { m_directionTool.Reset(); }

RynPointCreationDlg::RynPointCreationDlg(const std::string& name, const std::string& messageTable,
                                         const HevKrWString& title, HevKrRefPtr<HevKrParList>* listCell,
                                         bool editMode, const std::shared_ptr<HevKrUiDlgFactory>& factory,
                                         HevKrCommand* /*command*/)
    : RynCreationDlgBase(name, title, editMode) {
    RynAttachDialogController<RynUIPointCreationCtrl>(*this, listCell, messageTable);
    Present(factory, messageTable, "PointCreation.svg", "CmdDlgPointCreation", kFeatureButtons, nullptr);
}
RynPointCreationDlg::~RynPointCreationDlg() = default;
