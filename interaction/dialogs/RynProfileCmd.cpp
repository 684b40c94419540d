/*
 * Prepares a profile operator and a dialog with a fixed set of 3D tools. Unlike commands that use
 * the shared operator install, the constructor itself decides between taking over the edited
 * operator and making a new one, and either way the operator is set before the dialog opens. The
 * dialog attaches its controller, presents the window and loads settings, then BuildTools fills
 * m_tools in a fixed order, and GetTool depends on that order for its indices.
 */
#include "interaction/dialogs/RynProfileCmd.h"

#include <tuple>
#include <utility>

#include "features/other/RynProfileOperator.h"
#include "interaction/commands/HevKrCommandStarter.h"
#include "interaction/controllers/RynUIProfileCtrl.h"
#include "interaction/dialogs/RynCommandParameterList.h"
#include "interaction/dialogs/RynFeatureCommandSupport.h"
#include "interaction/tools/HevKrUI3DActionTool.h"
#include "interaction/tools/HevKrUI3DPlaneTool.h"
#include "interaction/tools/HevKrUI3DSelectionTool.h"

RynProfileCmd::RynProfileCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory)
    : HevKrCommand(HevKrWString(u"RynXProfile"), false) {
    const HevKrRefPtr<HevKrFeatureDefinition>& edited = HevKrCommandStarter::Instance().GetEditedDefinition();
    HevKrRefPtr<HevKrBuildOperator> op;
    // The definition is tested before it is dereferenced, and its operator must be a
    // RynProfileOperator. An edited feature of another kind goes to the else branch: it gets a new
    // operator and m_editedDefinition is left unset.
    if (edited && HevKrIsA<RynProfileOperator>(edited->GetOperator().Get())) {
        m_editedDefinition = edited;
        op = edited->GetOperator();
        // The command takes the operator's own list instead of a new one, so the edit starts from
        // the feature's present parameters.
        ParameterListCell() = HevKrRefPtr<HevKrParList>(op->GetParameterList());
        op->GetConfig().Reset();
    } else {
        auto made = HevKrMakeRef<RynProfileOperator>();
        RynGiveNewParameterList(*made, ParameterListCell());
        op = HevKrRefPtr<HevKrBuildOperator>(made.Get());
    }
    SetBuildOperator(op);
    RynOpenFeatureDialog<RynProfileDlg>(*this, edited, kDialogName, kMessageTable, factory);
}

RynProfileCmd::~RynProfileCmd() = default;

bool RynProfileCmd::GetFeatureTypeNames(HevKrWString& typeName, std::string& messageKey) {
    typeName = HevKrWString(u"HevKrXProfile");
    messageKey = "HevKrXProfile";
    return true;
}

RynProfileDlg::RynProfileDlg(const std::string& name, const std::string& messageTable, const HevKrWString& title,
                             HevKrRefPtr<HevKrParList>* listCell, bool editMode,
                             const std::shared_ptr<HevKrUiDlgFactory>& factory, HevKrCommand* /*command*/)
    : HevKrUIDialogModel(HevKrString(name.c_str()), title, editMode) {
    RynAttachDialogController<RynUIProfileCtrl>(*this, listCell, messageTable);
    m_hasQtDialog = RynPresentFeatureDialog(*this, factory, messageTable, "Profile.svg", "CmdDlgProfile", kButtonFlags);
    LoadSettings();
    // The tools have to be in the element list before FinishSetup runs.
    BuildTools(messageTable);
    FinishSetup();
}

void RynProfileDlg::BuildTools(const std::string& messageTable) {
    const HevKrString table(messageTable.c_str());
    int cell = 0;
    // Each call fills the next slot whatever AddChild returns, so a tool's index depends on build
    // order alone. Nothing checks `cell` against the array size: the loops below make 2 + 2 + 2 +
    // 4 + 4 = 14 calls, exactly kToolCount. Adding a tool means raising kToolCount too, and
    // inserting one earlier shifts every later index.
    auto keep = [this, &cell](const HevKrRefPtr<HevKrUIBase>& tool) {
        GetElements()->AddChild(tool.Get());
        m_tools[cell++] = tool;
    };
    // The profile's two orientation tools share the one Z-axis switch; the
    // spine's show no rotate handles.
    for (const auto& [name, plane] : {std::pair<const char*, const char16_t*>{"ProfileOrientTool", u"PlaneProfile"},
                                      {"ProfileOrientToolEnd", u"PlaneProfileEnd"}}) {
        // Slots 0 and 1: the start profile's tool on "PlaneProfile", then the end profile's on
        // "PlaneProfileEnd".
        auto tool = HevKrMakeRef<HevKrUI3DPlaneTool>(nullptr, HevKrString(name), HevKrWString(plane), 15.0, false,
                                                     false, false, false, 0, 0);
        tool->BindZAxisSwitch(HevKrWString(u"PlaneZAxisSwitch"));
        keep(tool);
    }
    for (const auto& [name, plane] : {std::pair<const char*, const char16_t*>{"SpineOrientTool", u"PlaneSpine"},
                                      {"SpineEndOrientTool", u"PlaneSpineEnd"}}) {
        auto tool = HevKrMakeRef<HevKrUI3DPlaneTool>(nullptr, HevKrString(name), HevKrWString(plane), 15.0, false,
                                                     true, false, false, 0, 0);
        // This call and the next are made for the spine pair only, slots 2 and 3; the profile pair
        // keeps the tool's defaults for both.
        tool->SetGumballMode(false);
        tool->SetAttenuationByKey(false);
        keep(tool);
    }
    for (const auto& [name, position, label] :
         {std::tuple<const char*, const char16_t*, const char*>{"BeginMarkerTool", u"SpineBeginPosition", "BeginMarker"},
          {"EndMarkerTool", u"SpineEndPosition", "EndMarker"}}) {
        // Slots 4 and 5, the begin marker before the end marker.
        auto tool = HevKrMakeRef<HevKrUI3DActionTool>(HevKrString(name), HevKrWString(), HevKrWString(position),
                                                      HevKrWString(), table, false, false, 6.0, false);
        tool->SetTexts(table, HevKrString(label));
        keep(tool);
    }
    // Strong directions red, weak ones yellow; all four hidden until the
    // controller shows them.
    const struct {
        const char* name;
        const char16_t* axis;
        int red, green, blue;
    } directions[4] = {{"StartStrongDirTool", u"ProfileStrongDirStart", 220, 0, 0},
                       {"StartWeakDirTool", u"ProfileWeakDirStart", 200, 200, 0},
                       {"EndStrongDirTool", u"ProfileStrongDirEnd", 220, 0, 0},
                       {"EndWeakDirTool", u"ProfileWeakDirEnd", 200, 200, 0}};
    // Row i lands in slot 6 + i, so the strong directions are at 6 and 8 and the weak ones at 7
    // and 9.
    for (const auto& row : directions) {
        auto tool = HevKrMakeRef<HevKrUI3DActionTool>(HevKrString(row.name), HevKrWString(), HevKrWString(row.axis),
                                                      HevKrWString(), table, false, true, 12.0, false);
        tool->SetHandleColor(row.red, row.green, row.blue);
        // Hidden before it joins the element list, so it is never there in a visible state during
        // the build.
        tool->Show(false);
        keep(tool);
    }
    for (const auto& [name, input, label] :
         {std::tuple<const char*, const char16_t*, const char*>{"SelectProfile1", u"ProfileInput",
                                                                "Input.SelectProfile1"},
          {"SelectProfile2", u"ProfileInputEnd", "Input.SelectProfile2"},
          {"SelectGuide1", u"GuideInput", "Input.SelectGuide1"},
          {"SelectGuide2", u"Guide2Input", "Input.SelectGuide2"}}) {
        // Slots 10 to 13: the two profile inputs, then the two guides. `input` names the bound
        // value, while `label` is the key looked up in the message table.
        auto tool = HevKrMakeRef<HevKrUI3DSelectionTool>(HevKrString(name), HevKrWString(input));
        tool->SetTexts(table, HevKrString(label));
        keep(tool);
    }
}

RynProfileDlg::~RynProfileDlg() {
    // Starts at slot 13, the second guide's selection tool, and ends at slot 0.
    for (int i = kToolCount - 1; i >= 0; --i) m_tools[i].Reset();
}

HevKrUIBase* RynProfileDlg::GetTool(int index) const {
    // Valid indices are 0 to 13; -1 or 14 gives null instead of reading outside the array.
    return index >= 0 && index < kToolCount ? m_tools[index].Get() : nullptr;
}

RynUIProfileCtrl* RynProfileDlg::GetProfileController() const {
    return dynamic_cast<RynUIProfileCtrl*>(GetController());
}
