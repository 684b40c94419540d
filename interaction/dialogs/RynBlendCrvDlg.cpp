/*
 * Builds the blend-curve dialog and the tools that edit its parameters in the 3D view. The
 * constructor attaches the controller, creates the presenter and loads the settings, then Build
 * fills the element list and FinishSetup closes the sequence. Tools are tied to parameters by
 * name, so the names in Build's tables must match those in the parameter list. The lookup methods
 * afterwards find the controller, a tool or a tension menu for callers.
 */
#include "interaction/dialogs/RynBlendCrvDlg.h"

#include "interaction/commands/HevKrCommand.h"
#include "interaction/controllers/RynUIBlendCrvCtrl.h"
#include "interaction/dialogs/RynCommandTables.h"
#include "interaction/dialogs/RynDialogPresenter.h"
#include "interaction/dialogs/RynFeatureCommandSupport.h"
#include "interaction/tools/HevKrUI3DPlaneTool.h"
#include "interaction/tools/HevKrUI3DSelectionTool.h"
#include "interaction/tools/HevKrUI3DTensionTool.h"
#include "model/parameters/HevKrParUI.h"

RynBlendCrvDlg::RynBlendCrvDlg(const std::string& name, const std::string& messageTable, const HevKrWString& title,
                               HevKrRefPtr<HevKrParList>* listCell, bool editMode,
                               const std::shared_ptr<HevKrUiDlgFactory>& factory, HevKrCommand* /*command*/)
    : HevKrUIDialogModel(HevKrString(name.c_str()), title, editMode), m_messageTable(messageTable) {
    // The controller comes first, since it brings the parameter list the rest of the dialog works
    // on. Build has to run before FinishSetup, so that the setup is finished with the tools
    // already present.
    RynAttachDialogController<RynUIBlendCrvCtrl>(*this, listCell, messageTable);
    m_hasQtDialog = RynPresentFeatureDialog(*this, factory, messageTable, "BlendCrv.svg", "CmdDlgBlendCurve", 0x67);
    LoadSettings();
    Build();
    FinishSetup();
}

RynBlendCrvDlg::~RynBlendCrvDlg() = default;

// Null when the controller is missing or of another class.
RynUIBlendCrvCtrl* RynBlendCrvDlg::GetBlendCrvController() const {
    return dynamic_cast<RynUIBlendCrvCtrl*>(GetController());
}

// Compares the full name, case included, with the direct children of the element list and returns
// the first match, for example "TensionTool1". Tools nested deeper are not searched; an unknown
// name gives null.
HevKrUIBase* RynBlendCrvDlg::FindTool(const std::string& name) const {
    HevKrUIList* elements = GetElements();
    if (elements == nullptr) {
        return nullptr;
    }
    for (int i = 0; i < elements->GetChildCount(); ++i) {
        HevKrUIBase* child = elements->GetChildAt(i);
        if (child != nullptr && name == child->GetName().GetData()) {
            return child;
        }
    }
    return nullptr;
}

// Ends count from 1 here but from 0 in the array: end 2 reads m_tensionMenus[1], while 0 or 3
// gives null.
HevKrUIContextMenu* RynBlendCrvDlg::GetTensionMenu(int end) const {
    return end == 1 || end == 2 ? m_tensionMenus[end - 1] : nullptr;
}

// Adds the selection tools first and the tension tools after them, which is also the order
// FindTool goes through. The direction tool differs: it takes the element list as a constructor
// argument instead of going through AddChild.
void RynBlendCrvDlg::Build() {
    const HevKrString table(m_messageTable.c_str());
    // The align entry of each end's tension tool; the tool shows it on a
    // right click, so "BlendCrvAlignPosition1/2" can be reached.
    HevKrRefPtr<HevKrUIContextMenu> menus[2];
    // The menus are made before the tools because the tension table refers to them by index. Both
    // carry the same menu and entry names; the parameter name alone tells the ends apart, so end 0
    // drives "BlendCrvAlignPosition1".
    for (int end = 0; end < 2; ++end) {
        menus[end] = HevKrMakeRef<HevKrUIContextMenu>(nullptr, HevKrString("BlendCrvTensionContext"));
        menus[end]->SetMessageTable(table);
        menus[end]->AddCommandEntry(HevKrString("AlignPosition"),
                                    HevKrWString(end == 0 ? u"BlendCrvAlignPosition1" : u"BlendCrvAlignPosition2"));
        m_tensionMenus[end] = menus[end].Get();
    }
    const struct {
        const char* name;
        const char16_t* input;
        const char* label;
    } selections[2] = {
        // Shown once the input is chosen: the label names it.
        {"SelectCurve1", u"BlendCrvInput1", "BlendCrvTabs.Base.InputBlendCrv1.Curve1"},
        {"SelectCurve2", u"BlendCrvInput2", "BlendCrvTabs.Base.InputBlendCrv2.Curve2"},
    };
    // Each row pairs a tool with the input it fills; the label key is looked up in the dialog's
    // own message table.
    for (const auto& selection : selections) {
        auto tool = HevKrMakeRef<HevKrUI3DSelectionTool>(HevKrString(selection.name), HevKrWString(selection.input));
        tool->SetTexts(table, HevKrString(selection.label));
        GetElements()->AddChild(tool.Get());
    }
    // Option flags: label kind, support shown, frame snapping, millimetres,
    // invert shown, value shown. The tension tools flip through their
    // invert parameters; the second-order tools have none.
    const struct {
        const char* name;
        const char16_t* value;
        const char16_t* support;
        const char16_t* invert;
        bool supportShown;
        // Index into `menus`, counted from 0, unlike the 1-based end of GetTensionMenu.
        int menu;  // -1: none
    } tensions[4] = {
        {"TensionTool1", u"TensionFactor1", u"TensionSupport1", u"TensionInvert1", true, 0},
        {"TensionTool2", u"TensionFactor2", u"TensionSupport2", u"TensionInvert2", true, 1},
        {"TenG2Tool1", u"TensionCrvFac1", u"TenG2Support1", nullptr, false, -1},
        {"TenG2Tool2", u"TensionCrvFac2", u"TenG2Support2", nullptr, false, -1},
    };
    // The closing arguments follow the flag order given above the table: label kind 0, support
    // shown as the row says, frame snapping on, millimetres off, invert and value shown. For
    // TenG2Tool1 the support flag is false and the invert name is empty.
    for (const auto& t : tensions) {
        auto tool = HevKrMakeRef<HevKrUI3DTensionTool>(HevKrString(t.name), HevKrWString(t.value),
                                                       HevKrWString(t.support),
                                                       t.invert != nullptr ? HevKrWString(t.invert) : HevKrWString(), 0,
                                                       t.supportShown, true, false, true, true);
        // Keeps -1 from being used as an array index; the two second-order tools therefore get no
        // align menu.
        if (t.menu >= 0) {
            tool->SetContextMenu(menus[t.menu].Get());
        }
        GetElements()->AddChild(tool.Get());
    }
    // Size 15, geometry snapping allowed, no menu flags.
    HevKrMakeRef<HevKrUI3DPlaneTool>(GetElements(), HevKrString("DirectionTool"), HevKrWString(u"OvercrowningDirection"),
                                     15.0, false, true, false, false, 0, 0);
}
