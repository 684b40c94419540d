/*
 * Connects the surface trim feature to its operator and its dialog. The command installs the
 * operator before opening the dialog, and the dialog attaches its controller and loads its
 * settings before Build makes the labels, the position plane and the direction arrow. Whether the
 * inputs are removed, and how they are replaced, is decided by the operator through its
 * RynTrimOperatorServices side, so the command itself holds no trim rules.
 */
#include "interaction/dialogs/RynTrimCmd.h"

#include "interaction/commands/HevKrCommandStarter.h"
#include "interaction/controllers/RynUITrimCtrl.h"
#include "interaction/dialogs/RynFeatureCommandSupport.h"
#include "interaction/dialogs/RynInputSelectionTool.h"
#include "interaction/tools/HevKrUI3DActionTool.h"
#include "interaction/tools/HevKrUI3DPlaneTool.h"
#include "interaction/tools/HevKrUIContextMenu.h"
#include "features/other/RynTrimOperatorServices.h"
#include "model/features/HevKrBuildOperator.h"

namespace {
constexpr const char* kTrimDialogName = "ZorTrim";
constexpr const char* kTrimMessageTable = "ZorTrimDlgWnd";
constexpr const char16_t* kTrimFeatureType = u"HevKrTrim";
}  // namespace

RynTrimCmd::RynTrimCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory) : HevKrCommand(HevKrWString(u"RynTrim"), false) {
    const HevKrRefPtr<HevKrFeatureDefinition>& edited = HevKrCommandStarter::Instance().GetEditedDefinition();
    // A failed install leaves m_editedDefinition unset, although the dialog is still opened with
    // the starter's definition.
    if (RynInstallFeatureOperator(*this, edited, kTrimFeatureType)) m_editedDefinition = edited;
    RynOpenFeatureDialog<RynTrimDlg>(*this, edited, kTrimDialogName, kTrimMessageTable, factory);
}

RynTrimCmd::~RynTrimCmd() = default;

bool RynTrimCmd::GetFeatureTypeNames(HevKrWString& typeName, std::string& messageKey) {
    typeName = HevKrWString(kTrimFeatureType);
    messageKey = "HevKrTrim";
    return true;
}

namespace {
// Looks for the services type rather than a concrete operator class, so any build operator that
// also implements those services will do. Null for others and when there is no operator.
RynTrimOperatorServices* TrimOperatorOf(const HevKrCommand& command) {
    return dynamic_cast<RynTrimOperatorServices*>(command.GetBuildOperator());
}
}  // namespace

bool RynTrimCmd::RemovesInput() const {
    RynTrimOperatorServices* trim = TrimOperatorOf(*this);
    if (trim == nullptr) return false;
    // The reference is taken on the build operator, not on the services pointer found above. Both
    // lead to the same object, so holding the one keeps the other valid during the call.
    HevKrRefPtr<HevKrBuildOperator> held(GetBuildOperator());
    return trim->RemovesInput();
}

bool RynTrimCmd::ReplaceInputObjects(bool beginUndo, bool endUndo) {
    RynTrimOperatorServices* trim = TrimOperatorOf(*this);
    if (trim == nullptr) return false;
    HevKrRefPtr<HevKrBuildOperator> held(GetBuildOperator());
    // The bare pointer in the lambda relies on the reference held above, so the lambda must not be
    // kept beyond this method. The two undo flags are handed on unchanged.
    return ReplaceInputsThrough([trim] { trim->ReplaceInputObjects(); }, beginUndo, endUndo);
}

RynTrimDlg::RynTrimDlg(const std::string& name, const std::string& messageTable, const HevKrWString& title,
                       HevKrRefPtr<HevKrParList>* listCell, bool editMode,
                       const std::shared_ptr<HevKrUiDlgFactory>& factory, HevKrCommand* /*command*/)
    : HevKrUIDialogModel(HevKrString(name.c_str()), title, editMode) {
    RynAttachDialogController<RynUITrimCtrl>(*this, listCell, messageTable);
    m_hasQtDialog = RynPresentFeatureDialog(*this, factory, messageTable, "Trim.svg", "CmdDlgTrim", 0x67);
    // Loaded before Build, so the tools are made when the stored settings are already in place.
    LoadSettings();
    Build(messageTable);
    FinishSetup();
}

RynTrimDlg::~RynTrimDlg() {
    // The tools go in the reverse of the order in which Build made them: arrow, plane, reference
    // label, surface label.
    m_directionTool.Reset();
    m_positionTool.Reset();
    m_curveTool.Reset();
    m_surfaceTool.Reset();
}

void RynTrimDlg::Build(const std::string& messageTable) {
    m_surfaceTool = RynAddInputSelectionTool(*this, "SelectSurface", u"Surface", messageTable, "InputFrame.SelectSurface");
    // The operator's list names what cuts the surface "Reference": the label
    // is bound there, or it would never show.
    m_curveTool = RynAddInputSelectionTool(*this, "SelectCurve", u"Reference", messageTable, "InputFrame.SelectCurve");
    // The menu has no parent: the plane tool that shows it holds it.
    auto menu = HevKrMakeRef<HevKrUIContextMenu>(nullptr, HevKrString("ContextMenu"));
    // The menu takes its table from the constant, while the tools around it use the messageTable
    // argument; a dialog opened with another table would still have this one for its menu.
    menu->SetMessageTable(HevKrString(kTrimMessageTable));
    menu->AddCommandEntry(HevKrString("CreateCurve"), HevKrWString(u"CreateCurve"));
    // Only the origin moves, on the trimmed surface.
    m_positionTool = HevKrMakeRef<HevKrUI3DPlaneTool>(GetElements(), HevKrString("Position"), HevKrWString(u"Position"),
                                                      1.0, false, false, false, true, 0, 0);
    m_positionTool->SetGumballMode(false);
    m_positionTool->SetContextMenu(menu.Get());
    m_positionTool->Show(true);
    // The arrow is given the same "Position" name as the plane tool above, so renaming that
    // parameter means changing both places.
    m_directionTool = HevKrMakeRef<HevKrUI3DActionTool>(HevKrString("DirectionSwitchTool"),
                                                        HevKrWString(u"SwitchDirectionCheck"), HevKrWString(u"Position"),
                                                        HevKrWString(), HevKrString(messageTable.c_str()), false, true,
                                                        10.0, true);
    // Without an element list the arrow is not added to one, but it is still held by the dialog
    // and shown below.
    if (HevKrUIList* elements = GetElements()) {
        elements->AddChild(m_directionTool.Get());
    }
    m_directionTool->Show(true);
}

RynUITrimCtrl* RynTrimDlg::GetTrimController() const { return dynamic_cast<RynUITrimCtrl*>(GetController()); }
