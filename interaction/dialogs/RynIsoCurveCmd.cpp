/*
 * Runs the iso-curve command from start to open dialog: the command's constructor installs the
 * operator and opens the dialog, whose constructor attaches the controller, presents the window
 * and adds two 3D tools. Both tools work on the parameter "Position", so the switch sits where the
 * plane tool is moved to.
 */
#include "interaction/dialogs/RynIsoCurveCmd.h"

#include "interaction/commands/HevKrCommandStarter.h"
#include "interaction/controllers/RynUIIsoCurveCtrl.h"
#include "interaction/dialogs/RynFeatureCommandSupport.h"
#include "interaction/tools/HevKrUI3DActionTool.h"
#include "interaction/tools/HevKrUI3DPlaneTool.h"

namespace {
constexpr const char* kIsoCurveDialogName = "ZorIsoCurve";
constexpr const char* kIsoCurveMessageTable = "ZorIsoCurveDlgWnd";
constexpr const char16_t* kIsoCurveFeatureType = u"HevKrIsoCurve";
}  // namespace

RynIsoCurveCmd::RynIsoCurveCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory)
    : HevKrCommand(HevKrWString(u"RynIsoCurve"), false) {
    const HevKrRefPtr<HevKrFeatureDefinition>& edited = HevKrCommandStarter::Instance().GetEditedDefinition();
    // The edited definition is kept on a true result from the helper, while the dialog is opened
    // with `edited` in both cases.
    if (RynInstallFeatureOperator(*this, edited, kIsoCurveFeatureType)) m_editedDefinition = edited;
    RynOpenFeatureDialog<RynIsoCurveDlg>(*this, edited, kIsoCurveDialogName, kIsoCurveMessageTable, factory);
}

RynIsoCurveCmd::~RynIsoCurveCmd() = default;

bool RynIsoCurveCmd::GetFeatureTypeNames(HevKrWString& typeName, std::string& messageKey) {
    typeName = HevKrWString(kIsoCurveFeatureType);
    messageKey = "HevKrIsoCurve";
    return true;
}

RynIsoCurveDlg::RynIsoCurveDlg(const std::string& name, const std::string& messageTable, const HevKrWString& title,
                               HevKrRefPtr<HevKrParList>* listCell, bool editMode,
                               const std::shared_ptr<HevKrUiDlgFactory>& factory, HevKrCommand* /*command*/)
    : HevKrUIDialogModel(HevKrString(name.c_str()), title, editMode) {
    // The controller comes first, so that it is in place when the dialog is presented and the
    // settings are loaded.
    RynAttachDialogController<RynUIIsoCurveCtrl>(*this, listCell, messageTable);
    m_hasQtDialog = RynPresentFeatureDialog(*this, factory, messageTable, "IsoCurve.svg", "CmdDlgIsoCurve", 0x67);
    LoadSettings();
    // The position on the surface, moved along it only, and the u/v switch
    // at it; the controller shows both once a surface is picked.
    auto position = HevKrMakeRef<HevKrUI3DPlaneTool>(nullptr, HevKrString("Position"), HevKrWString(u"Position"), 1.0,
                                                     false, false, false, true, 0, 0);
    // Only a place on the surface: no turning, no move off it.
    position->SetGumballMode(false);
    // Its third argument names the plane tool's parameter "Position", which ties the switch to
    // that place; its own parameter is "SwitchUV".
    auto switchUV = HevKrMakeRef<HevKrUI3DActionTool>(HevKrString("SwitchUV"), HevKrWString(u"SwitchUV"),
                                                      HevKrWString(u"Position"), HevKrWString(),
                                                      HevKrString(messageTable.c_str()), false, true, 10.0, true);
    // The dialog class has no member for the two tools, and the local references end with the
    // constructor. Later access therefore goes through the dialog's elements.
    GetElements()->AddChild(position.Get());
    GetElements()->AddChild(switchUV.Get());
    FinishSetup();
}

RynIsoCurveDlg::~RynIsoCurveDlg() = default;

// Null when the dialog has no controller or one of another class.
RynUIIsoCurveCtrl* RynIsoCurveDlg::GetIsoCurveController() const {
    return dynamic_cast<RynUIIsoCurveCtrl*>(GetController());
}
