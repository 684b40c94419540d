/*
 * Builds the model side of the dialog that edits control nets, control polygons and their matching
 * in the viewport. The constructor sets the controller and takes its parameter list as the group
 * first, then describes the Qt dialog, loads the settings and runs the two tool builders. The
 * tools connect to parameters by attribute name, so menus, tools and templates that use the same
 * name work on the same setting. Templates are made without a parent and handed to arrays; single
 * tools hang directly under the element root. Menus stay in one list and the main tools in cells,
 * which the destructor empties in a fixed order.
 */
#include "interaction/dialogs/RynModelingCmdDlg.h"

#include "interaction/commands/HevKrCommand.h"
#include "framework/HevKrGlobalOptions.h"
#include "interaction/controllers/RynUIModelingCmdCtrl.h"
#include "interaction/cptools/HevKrUI3DMeshArray.h"
#include "interaction/cptools/HevKrUI3DMeshTool.h"
#include "interaction/cptools/HevKrUI3DPolyArray.h"
#include "interaction/cptools/HevKrUI3DPolyTool.h"
#include "interaction/dialogs/RynCommandTables.h"
#include "interaction/dialogs/RynDialogPresenter.h"
#include "interaction/tools/HevKrUI3DActionTool.h"
#include "interaction/tools/HevKrUI3DFlangeTool.h"
#include "interaction/tools/HevKrUI3DMatchingTool.h"
#include "interaction/tools/HevKrUI3DPlaneTool.h"
#include "interaction/tools/HevKrUI3DPosTool.h"
#include "interaction/tools/HevKrUI3DTensionTool.h"
#include "interaction/tools/HevKrUIArray.h"
#include "model/parameters/HevKrParUI.h"

namespace {

// Every menu and label of both variants reads its texts from the modelling
// table, also in the matching dialog.
constexpr const char* kMenuTable = "ZorModelingCmdDlgWnd";

// Holds just what differs between the two variants towards the presenter. The name, title and
// message table of the description come from the dialog itself, so a new variant needs another
// constant here and a branch in the constructor.
struct VariantLook {
    const char* qtDialog;
    const char* icon;
    int buttonFlags;
};

// 0x07 OK, Cancel, Apply; matching adds the variants button.
constexpr VariantLook kModellingLook{"CmdDlgControlPoints", "Modeling.svg", 0x07};
// 0x87 is 0x07 plus 0x80, so the three common buttons keep their bits and the variants button is
// bit 0x80.
constexpr VariantLook kMatchingLook{"CmdDlgMatching", "Matching.svg", 0x87};

// The cursor context mode of the control-point tools: set only when the
// options switch the cursor context on and give a mode.
bool CursorContextMode(int& mode) {
    // The chain below stops at the first failure: without options, with no stored switch or with
    // the switch off, the mode is not read at all. Callers must use `mode` only after a true
    // result, because a false one says nothing about its value.
    bool cursorContext = false;
    const HevKrRefPtr<HevKrGlobalOptions>& options = HevKrGlobalOptions::Instance();
    return options && options->GetBool(u"CursorContext", cursorContext) && cursorContext &&
           options->GetInt(u"CursorContextMode", mode);
}

}  // namespace

// A type other than 7 or 8 gets no presenter, so m_hasQtDialog stays false, yet its tools are
// still built: both builders test for 7 alone and treat every other value like matching.
RynModelingCmdDlg::RynModelingCmdDlg(const std::string& name, const std::string& messageTable,
                                     const HevKrWString& title, HevKrRefPtr<HevKrParList>* listCell, int dialogType,
                                     bool editMode, const std::shared_ptr<HevKrUiDlgFactory>& factory,
                                     HevKrCommand* /*command*/)
    : HevKrUIDialogModel(HevKrString(name.c_str()), title, editMode),
      m_dialogType(dialogType),
      m_messageTable(messageTable) {
    // A null cell and a cell holding no list end the same way: the controller receives a null
    // operator list.
    HevKrParList* operatorList = listCell != nullptr ? listCell->Get() : nullptr;
    auto controller = HevKrMakeRef<RynUIModelingCmdCtrl>(operatorList, dialogType);
    // The base class takes the controller as a plain HevKrUIControl. The typed local reference is
    // kept for the next two calls, which saves casting it back through GetModelingController.
    SetController(HevKrRefPtr<HevKrUIControl>(controller.Get()));
    controller->SetMessageGroup(HevKrString(messageTable.c_str()));
    // The group is the controller's own parameter list, so this cannot move above the controller's
    // creation.
    SetParameterGroup(controller->GetParameterList());

    if (dialogType == kModellingType || dialogType == kMatchingType) {
        const VariantLook& look = dialogType == kModellingType ? kModellingLook : kMatchingLook;
        RynDialogDescription description;
        description.dialogName = GetDialogName().GetData();
        description.messageTable = messageTable;
        description.iconPath = RynIconPathOf(look.icon);
        description.title = GetTitle();
        description.buttonFlags = look.buttonFlags;
        // The command subscribes to the presenter when it connects.
        m_hasQtDialog = RynCreatePresenter(*this, factory, look.qtDialog, description);
    }
    // Keep this between setting the parameter group and building the tools: the settings belong to
    // the group, and the tools bind to its attributes by name.
    LoadSettings();
    m_geoSelection = HevKrMakeRef<HevKrUIDlgGeoSelectionTools>(GetElements(), HevKrWString(u"Direction"), 1, true);
    // The order of the two builders fixes the order of m_menus. Modelling ends with seven menus:
    // two split menus, the compass menu, the matching menu, two edge menus and the dynamic one.
    // Matching has four, starting with the matching menu at index 0.
    BuildControlPointTools(dialogType);
    BuildMatchingTools(dialogType);
    FinishSetup();
}

// The explicit order matters because members would otherwise go in reverse order of declaration,
// which drops the menus before the cells. Here the selection tools go first, then the cells from
// MatchingArray (9) down to TransformationPlane (0), and the menus last, so a menu reference
// outlives the cell of the tool that shows it. Cells that the matching variant never filled are
// simply reset while empty.
RynModelingCmdDlg::~RynModelingCmdDlg() {
    m_geoSelection.Reset();
    for (int cell = CellCount - 1; cell >= 0; --cell) {
        m_cells[cell].Reset();
    }
    for (auto it = m_menus.rbegin(); it != m_menus.rend(); ++it) {
        it->Reset();
    }
}

// Gives null when no controller is set or when it is of another class, so callers have to test the
// result.
RynUIModelingCmdCtrl* RynModelingCmdDlg::GetModelingController() const {
    return dynamic_cast<RynUIModelingCmdCtrl*>(GetController());
}

// Names are not unique. In the modelling dialog "SplitContextMenu" stands at index 0 for trimming
// and at index 1 for splitting, and this search returns index 0. "EdgeContextMenu" also occurs
// twice. The second of such a pair can be reached through GetMenus by its index.
HevKrUIContextMenu* RynModelingCmdDlg::FindMenu(const std::string& name) const {
    for (const auto& menu : m_menus) {
        if (menu && name == menu->GetName().GetData()) {
            return menu.Get();
        }
    }
    return nullptr;
}

// Looks at the direct children of the root and goes no deeper. It finds single tools such as
// "ScaleCenter" or "EdgeTool1", hidden or not, but not array templates such as "Mesh" or
// "TrimActionTool", which were never added to the root.
HevKrUIBase* RynModelingCmdDlg::FindTool(const std::string& name) const {
    HevKrUIList* root = GetElements();
    for (int i = 0; i < root->GetChildCount(); ++i) {
        HevKrUIBase* child = root->GetChildAt(i);
        if (child != nullptr && name == child->GetName().GetData()) {
            return child;
        }
    }
    return nullptr;
}

// The returned pointer is not an owning one. It stays valid while m_menus holds the menu, which is
// until the destructor clears the list. The name is not checked for duplicates, and the position
// in the list follows the order of the calls.
HevKrUIContextMenu* RynModelingCmdDlg::AddMenu(const char* name) {
    // Context menus have no parent: the tools that show them hold them.
    auto menu = HevKrMakeRef<HevKrUIContextMenu>(nullptr, HevKrString(name));
    menu->SetMessageTable(HevKrString(kMenuTable));
    // The list may move its references when it grows, but the menus themselves stay where they
    // are, so pointers returned earlier remain usable.
    m_menus.push_back(menu);
    return menu.Get();
}

// The bindings are completed on the template before the array receives it, so a copy made from it
// at any time starts with the full set. A new binding therefore belongs above the creation of the
// array.
void RynModelingCmdDlg::BuildControlNetArray() {
    // The template has no parent: the array makes one bound copy of it per
    // element of "ControlPtNurbsSurfaces", one per selected surface.
    auto mesh = HevKrMakeRef<HevKrUI3DMeshTool>(nullptr, HevKrString("Mesh"), HevKrWString(u"MeshModeAlong"),
                                                HevKrWString(u"MeshModeAcross"), HevKrWString(u"MeshCoorMode"),
                                                HevKrWString(u"MeshOrderVisible"), true, false);
    // Attenuation, the static direction and symmetry are bound under the same attribute names in
    // BuildControlPolygonArray. Renaming one of them here alone would split the setting between
    // nets and polygons.
    mesh->BindAttenuationSwitch(HevKrWString(u"MeshAttenuation"));
    mesh->BindAttenuationFactor(HevKrWString(u"MeshAttenuationVal"));
    mesh->BindStaticSwitch(HevKrWString(u"MeshStatic"));
    mesh->BindStaticValue(HevKrWString(u"MeshStaticVal"));
    mesh->BindStaticDirection(HevKrWString(u"MeshStaticDirXYZN"));
    mesh->BindSymmetrySwitch(HevKrWString(u"MeshSymmetry"));
    mesh->BindSymmetryPlane(HevKrWString(u"MeshSymmetryPlaneXYZ"));
    mesh->BindSymmetryExplicit(HevKrWString(u"MeshSymmetryExplicit"));
    mesh->BindCoorModelMode(HevKrWString(u"MeshCoorModelMode"));
    mesh->BindFixAreaVisible(HevKrWString(u"FixAreaVisible"));
    mesh->BindExtrapolVisible(HevKrWString(u"ExtrapolVisible"));
    mesh->BindExtrapolMode(HevKrWString(u"ExtrapolMode"));
    // The binding method and the attribute do not share a name here, nor do they for
    // "MeshAlignMode" below. Search for the attribute string when following a value to the
    // controller.
    mesh->BindExtrapolNoScaleMode(HevKrWString(u"ExtrapolFaceMode"));
    mesh->BindAlignPlaneType(HevKrWString(u"MeshAlignMode"));
    mesh->BindAlignOptionBlend(HevKrWString(u"MeshAlignOptionBlend"));
    mesh->BindAlignOptionIntersect(HevKrWString(u"MeshAlignOptionIntersect"));
    mesh->BindDiscreteSwitch(HevKrWString(u"MeshDiscrete"));
    mesh->BindMarkerSymbol(HevKrWString(u"MeshMarkerSymbol"));
    mesh->BindRotateMode(HevKrWString(u"MeshRotateMode"));
    mesh->BindImplicitFixOnPlane(HevKrWString(u"ImplicitFixOnPlane"));
    // The bindings from here to the overcrowning length exist for nets alone; the polygon template
    // has no counterpart to them.
    mesh->BindEdgeModeling(HevKrWString(u"EdgeModeling"));
    mesh->BindEdgeModelingSmoothingFactor(HevKrWString(u"EdgeModelingSmoothingFactor"));
    mesh->BindEdgeModelingMaxDistance(HevKrWString(u"EdgeModelingMaxDistance"));
    mesh->BindEdgeModelingExtrapolFactor(HevKrWString(u"EdgeModelingExtrapolFactor"));
    mesh->BindEdgeConditionMode(HevKrWString(u"MeshEdgeCondition"));
    mesh->BindOvercrowningType(HevKrWString(u"OvercrowningType"));
    mesh->BindOvercrowningLength(HevKrWString(u"OvercrowningLength"));
    // "MeshVisible" stays unbound here: the modelling dialog's value carries
    // no setting of its own (it reads false), and a bound false would hide
    // the very nets this dialog edits. Dialogs that hide the net bind it.
    mesh->BindUsePreHighlight(HevKrWString(u"PreHighlight"));
    // The zero is a mere starting value. Unless the helper returns true it is not passed on, and
    // the tool keeps its own default mode.
    int cursorContextMode = 0;
    if (CursorContextMode(cursorContextMode)) {
        mesh->SetCursorContextMode(cursorContextMode);
    }
    auto array = HevKrMakeRef<HevKrUI3DMeshArray>(mesh.Get(), GetElements(), HevKrWString(u"ControlPtNurbsSurfaces"),
                                                  HevKrWString(u"CtrlPtMeshGlobal"), HevKrWString());
    m_cells[ControlNetArray] = HevKrRefPtr<HevKrUIBase>(array.Get());
}

// Follows the same pattern as the net array, with fewer bindings. The attributes are largely the
// same ones, so a change to a shared name has to be made in both methods.
void RynModelingCmdDlg::BuildControlPolygonArray() {
    // The template has no parent: the array makes one curve-bound copy of it
    // per element of "ControlPtNurbsCurves", one per selected curve.
    auto polygon = HevKrMakeRef<HevKrUI3DPolyTool>(nullptr, HevKrString("Polygon"), true, false);
    // A polygon runs in one direction, so its mode comes from "MeshModeAlong", the first of the
    // two modes given to the net template. "MeshModeAcross" has no use here.
    polygon->BindPolyMode(HevKrWString(u"MeshModeAlong"));
    polygon->BindCoorMode(HevKrWString(u"MeshCoorMode"));
    polygon->BindAttenuationSwitch(HevKrWString(u"MeshAttenuation"));
    polygon->BindAttenuationFactor(HevKrWString(u"MeshAttenuationVal"));
    polygon->BindStaticSwitch(HevKrWString(u"MeshStatic"));
    polygon->BindStaticValue(HevKrWString(u"MeshStaticVal"));
    polygon->BindStaticDirection(HevKrWString(u"MeshStaticDirXYZN"));
    polygon->BindOrder(HevKrWString(u"MeshOrderVisible"));
    polygon->BindExtrapolVisible(HevKrWString(u"ExtrapolVisible"));
    polygon->BindExtrapolMode(HevKrWString(u"ExtrapolMode"));
    polygon->BindSymmetrySwitch(HevKrWString(u"MeshSymmetry"));
    polygon->BindSymmetryPlane(HevKrWString(u"MeshSymmetryPlaneXYZ"));
    polygon->BindCoorModelMode(HevKrWString(u"MeshCoorModelMode"));
    polygon->BindFixAreaVisible(HevKrWString(u"FixAreaVisible"));
    polygon->BindDiscreteSwitch(HevKrWString(u"MeshDiscrete"));
    polygon->BindAlignPlaneTypeMode(HevKrWString(u"MeshAlignMode"));
    polygon->BindMarkerSymbol(HevKrWString(u"MeshMarkerSymbol"));
    polygon->BindRotateMode(HevKrWString(u"MeshRotateMode"));
    polygon->BindUsePreHighlight(HevKrWString(u"PreHighlight"));
    // The planar mode stays unbound: a polygon's planarity is detected.
    int cursorContextMode = 0;
    // Reads the same options as the net template, so nets and polygons get the same cursor context
    // mode.
    if (CursorContextMode(cursorContextMode)) {
        polygon->SetCursorContextMode(cursorContextMode);
    }
    auto array = HevKrMakeRef<HevKrUI3DPolyArray>(polygon.Get(), GetElements(), HevKrWString(u"ControlPtNurbsCurves"),
                                                  HevKrWString(u"CtrlPtMeshGlobal"));
    m_cells[ControlPolygonArray] = HevKrRefPtr<HevKrUIBase>(array.Get());
}

// The nets and polygons are made for both variants; everything after the type test is for
// modelling. In the matching dialog the cells for the plane, the scale centre, the split and trim
// arrays and smoothing stay empty, and GetCell returns null for them.
void RynModelingCmdDlg::BuildControlPointTools(int dialogType) {
    HevKrUIList* root = GetElements();
    BuildControlNetArray();
    BuildControlPolygonArray();
    if (dialogType != kModellingType) {
        return;
    }
    const HevKrString table(kMenuTable);

    // The split menus: the trim action's, then the split action's.
    HevKrUIContextMenu* trimMenu = AddMenu("SplitContextMenu");
    trimMenu->AddCommandEntry(HevKrString("SelectPosition"), HevKrWString(u"SplitGetCenter"));
    trimMenu->AddSeparator();
    trimMenu->AddCommandEntry(HevKrString("SplitCreateCurve"), HevKrWString(u"SplitCreateCurve"));
    // A separate menu is needed although the name and two commands match the trim menu: this one
    // also offers "SplitAssemble", which trimming does not.
    HevKrUIContextMenu* splitMenu = AddMenu("SplitContextMenu");
    splitMenu->AddCommandEntry(HevKrString("SelectPosition"), HevKrWString(u"SplitGetCenter"));
    splitMenu->AddSeparator();
    splitMenu->AddCommandEntry(HevKrString("SplitAssemble"), HevKrWString(u"SplitAssemble"));
    splitMenu->AddCommandEntry(HevKrString("SplitCreateCurve"), HevKrWString(u"SplitCreateCurve"));

    // The templates have no parent: each array clones its template once per
    // element of "SplitToolArray".
    auto position = HevKrMakeRef<HevKrUI3DPlaneTool>(nullptr, HevKrString("Position"), HevKrWString(u"SplitPosition"),
                                                     1.0, false, false, false, true, 0, 0);
    // The split templates start hidden, and this class does not show them again later.
    position->Show(false);
    position->SetZAxisSwitch(false);
    // Takes its place from "SplitPosition", the attribute of the plane tool above, so the
    // direction switch follows the split position without a position of its own.
    auto direction =
        HevKrMakeRef<HevKrUI3DActionTool>(HevKrString("SplitDirSwitchTool"), HevKrWString(u"SplitSwitchUV"),
                                          HevKrWString(u"SplitPosition"), HevKrWString(), HevKrString(), false, true,
                                          15.0, true);
    direction->Show(false);
    // Trim and split differ in name, position attribute and menu, but both trigger "SplitAction",
    // so the attribute alone does not tell which of them was used. The name also serves as the
    // text key, so renaming a tool needs a matching text entry. The table is captured by
    // reference, which holds because the lambda is used within this method only.
    auto action = [&table](const char* name, const char16_t* positionName, HevKrUIContextMenu* menu) {
        auto tool = HevKrMakeRef<HevKrUI3DActionTool>(HevKrString(name), HevKrWString(u"SplitAction"),
                                                      HevKrWString(positionName), HevKrWString(), HevKrString(), true,
                                                      false, 15.0, true);
        tool->SetTexts(table, HevKrString(name));
        tool->Show(false);
        tool->SetReverseArrow(true);
        tool->SetContextMenu(menu);
        return tool;
    };
    auto trim = action("TrimActionTool", u"TrimActionPos", trimMenu);
    auto split = action("SplitActionTool", u"SplitActionPos", splitMenu);
    // The rows hold plain pointers. They are valid in the loop because position, direction, split
    // and trim still own their tools until the method returns.
    const struct {
        Cell cell;
        HevKrUIBase* prototype;
    } splitArrays[] = {{SplitPositionArray, position.Get()},
                       {SplitDirectionArray, direction.Get()},
                       {SplitActionArray, split.Get()},
                       {TrimActionArray, trim.Get()}};
    // All four arrays read the same list, so their copies stay in step: with three elements in
    // "SplitToolArray" each array has three copies, twelve tools together.
    for (const auto& a : splitArrays) {
        m_cells[a.cell] = HevKrMakeRef<HevKrUIArray>(a.prototype, root, HevKrWString(u"SplitToolArray"));
    }

    // The text comes from the attribute "SmoothSingleName" and the table passed here, so it can
    // differ per element. The trim and split tools use a fixed key through SetTexts instead.
    auto smooth = HevKrMakeRef<HevKrUI3DActionTool>(HevKrString("SmoothAction"), HevKrWString(u"SmoothSingleAction"),
                                                    HevKrWString(u"SmoothToolPos"), HevKrWString(u"SmoothSingleName"),
                                                    table, true, false, 6.0, true);
    smooth->Show(false);
    m_cells[SmoothingArray] = HevKrMakeRef<HevKrUIArray>(smooth.Get(), root, HevKrWString(u"SmoothToolArray"));

    // This tool and the plane below are single ones with the root as parent, not templates: there
    // is one per dialog, and both FindTool and GetCell reach them.
    m_cells[ScaleCenter] =
        HevKrMakeRef<HevKrUI3DPosTool>(root, HevKrString("ScaleCenter"), HevKrWString(u"ScaleCenter"));

    auto plane = HevKrMakeRef<HevKrUI3DPlaneTool>(root, HevKrString("TransformationPlane"),
                                                  HevKrWString(u"TransformationPlane"), 20.0, false, true, false,
                                                  false, 0, 0);
    plane->RefreshHandleDrawables();
    // Its handles may switch their plane to the normal on a Shift+Ctrl drag
    // start, as the control-point tools' handles do.
    plane->SetNormalSwitchForbidden(false);
    // The six choices form one radio group on "ProjectOnCompass", and the separator does not start
    // a second one. Choosing "AlignGumball" therefore replaces an earlier "Y": the value goes from
    // 2 to 5. No entry carries 0, so the menu cannot set that value.
    HevKrUIContextMenu* compass = AddMenu("ProjectOnCompass");
    compass->AddRadioGroup(HevKrString("Axis"), HevKrWString(u"ProjectOnCompass"));
    compass->AddRadioKeyChoice(HevKrString("X"), 1);
    compass->AddRadioKeyChoice(HevKrString("Y"), 2);
    compass->AddRadioKeyChoice(HevKrString("Z"), 3);
    compass->AddRadioKeyChoice(HevKrString("Plane"), 4);
    compass->AddSeparator();
    compass->AddRadioKeyChoice(HevKrString("AlignGumball"), 5);
    compass->AddRadioKeyChoice(HevKrString("CreatePlane"), 6);
    // The qualified name calls the HevKrUI3DTool version directly and passes by any version that
    // the plane tool declares itself. Dropping the qualifier could select a different method.
    plane->HevKrUI3DTool::SetContextMenu(compass);
    m_cells[TransformationPlane] = HevKrRefPtr<HevKrUIBase>(plane.Get());
}

// Both variants get the same tools and menus; the type changes just the last entries of the
// matching menu. The tools here other than the matching array have no cell and are found by name.
void RynModelingCmdDlg::BuildMatchingTools(int dialogType) {
    HevKrUIList* root = GetElements();
    const HevKrString table(kMenuTable);

    HevKrUIContextMenu* matchingMenu = AddMenu("MatchingContextMenu");
    matchingMenu->AddRadioGroup(HevKrString("Continuity"), HevKrWString(u"MatchContinuity"));
    const char* const continuities[] = {"G0", "G1", "G2", "G3"};
    // The loop index is the stored value, so "G2" writes 2 into "MatchContinuity". The order of
    // the names must not change.
    for (int i = 0; i < 4; ++i) {
        matchingMenu->AddRadioKeyChoice(HevKrString(continuities[i]), i);
    }
    matchingMenu->AddSeparator();
    matchingMenu->AddCheckEntry(HevKrString("Exact"), HevKrWString(u"MatchExact"));
    matchingMenu->AddCheckEntry(HevKrString("Blend"), HevKrWString(u"MatchBlendOption"));
    matchingMenu->AddSeparator();
    matchingMenu->AddCheckEntry(HevKrString("Associative"), HevKrWString(u"MatchAssociative"));
    matchingMenu->AddCheckEntry(HevKrString("BiDirectional"), HevKrWString(u"MatchBiDirectional"));
    matchingMenu->AddSeparator();
    // Modelling offers commands to dispatch, apply to all and delete, next to the single action.
    // Matching keeps the single action and adds two switches in their place.
    if (dialogType == kModellingType) {
        matchingMenu->AddCommandEntry(HevKrString("Dispatch"), HevKrWString(u"MatchingToolAdjustAction"));
        matchingMenu->AddCommandEntry(HevKrString("Action"), HevKrWString(u"MatchingAction"));
        matchingMenu->AddCommandEntry(HevKrString("ApplyAll"), HevKrWString(u"MatchingApplyAll"));
        matchingMenu->AddCommandEntry(HevKrString("Delete"), HevKrWString(u"MatchingToolDeleteAction"));
    } else {
        // These two switches use the attributes of the control-point tools: the net and polygon
        // templates bind "MeshAttenuation", and both arrays take "CtrlPtMeshGlobal". Toggling them
        // here thus changes the setting those tools read.
        matchingMenu->AddCheckEntry(HevKrString("Attenuation"), HevKrWString(u"MeshAttenuation"));
        matchingMenu->AddCheckEntry(HevKrString("Global"), HevKrWString(u"CtrlPtMeshGlobal"));
        matchingMenu->AddSeparator();
        matchingMenu->AddCommandEntry(HevKrString("Action"), HevKrWString(u"MatchingAction"));
    }

    // Continuity and action use the same attributes as the menu above, so the tool and its menu
    // act on one value. As a template it has no parent and is hidden; the array supplies the
    // copies per element of "MatchingParArray".
    auto matching = HevKrMakeRef<HevKrUI3DMatchingTool>(
        nullptr, HevKrString("MatchingTool"), HevKrWString(u"MatchingSupport"), HevKrWString(u"MatchSwapReference"),
        HevKrWString(u"MatchContinuity"), HevKrWString(u"MatchingAction"), HevKrWString(u"MatchingToolSel"));
    matching->SetContextMenu(matchingMenu);
    matching->Show(false);
    m_cells[MatchingArray] = HevKrMakeRef<HevKrUIArray>(matching.Get(), root, HevKrWString(u"MatchingParArray"));

    // The two ends of a partial matching: gauges held by the dialog alone.
    const struct {
        const char* name;
        const char16_t* position;
        const char16_t* angle;
        const char16_t* tension;
    } partly[] = {{"MatchingPartlyPositionTool1", u"MatchPartlyToolPos1", u"MatchAngle1", u"MatchTension1"},
                  {"MatchingPartlyPositionTool2", u"MatchPartlyToolPos2", u"MatchAngle2", u"MatchTension2"}};
    for (const auto& p : partly) {
        // The root as parent is what keeps the gauge alive, because the local reference ends with
        // this pass of the loop and no cell stores it.
        auto tool = HevKrMakeRef<HevKrUI3DFlangeTool>(root, HevKrString(p.name), HevKrWString(p.position),
                                                      HevKrWString(p.angle), HevKrWString(p.tension), 15.0, true,
                                                      false, true, false, false, 2, 0);
        tool->RefreshDrawables();
        tool->Show(false);
    }

    // The edge modes are not in value order: "Align" (5) comes second.
    const struct {
        const char* name;
        const char16_t* action;
        const char16_t* mode;
        const char16_t* support;
    } edges[] = {{"EdgeTool1", u"MatchEdgeAction1", u"MatchEdgeMode1", u"MatchEdgeSupport1"},
                 {"EdgeTool2", u"MatchEdgeAction2", u"MatchEdgeMode2", u"MatchEdgeSupport2"}};
    const struct {
        const char* key;
        int value;
    } edgeModes[] = {{"Off", 0}, {"Align", 5}, {"FixG0", 1}, {"FixG1", 2}, {"FixG2", 3}, {"FixG3", 4}};
    // These are the same six values as in the menu, sorted by value and under other keys: "FixG1"
    // there and "F1" here both mean 2. Tool and menu share the mode attribute, so a value changed
    // in one table must be changed in the other.
    const struct {
        const char* key;
        int value;
    } edgeOptions[] = {{"Off", 0}, {"F0", 1}, {"F1", 2}, {"F2", 3}, {"F3", 4}, {"Align", 5}};
    // Each edge needs its own menu because the radio group is tied to one mode attribute. A shared
    // menu would write "MatchEdgeMode1" for both edges.
    for (const auto& e : edges) {
        HevKrUIContextMenu* menu = AddMenu("EdgeContextMenu");
        menu->AddRadioGroup(HevKrString("EdgeMode"), HevKrWString(e.mode));
        for (const auto& m : edgeModes) {
            menu->AddRadioKeyChoice(HevKrString(m.key), m.value);
        }
        auto tool = HevKrMakeRef<HevKrUI3DActionOptionTool>(HevKrString(e.name), HevKrWString(e.action),
                                                            HevKrWString(e.mode), HevKrWString(e.support), true);
        // The constructor takes no parent, so without this call the tool would be released at the
        // end of the pass and FindTool could not find it.
        root->AddChild(tool.Get());
        tool->SetContextMenu(menu);
        tool->SetMessageTable(table);
        // The count is written out, so it has to grow with the option table. Slot and value agree
        // at present, for example slot 5 holds "Align" with 5.
        for (int i = 0; i < 6; ++i) {
            tool->AddOption(i, HevKrString(edgeOptions[i].key), edgeOptions[i].value);
        }
    }

    // One menu serves both dynamic tools, since there is a single "DynamicMatchingMode". A law
    // picked at one end applies to the other end too, while factor and support stay separate.
    HevKrUIContextMenu* dynamicMenu = AddMenu("DynamicMatchingContextMenu");
    dynamicMenu->AddRadioGroup(HevKrString("DynamicMatchingMode"), HevKrWString(u"DynamicMatchingMode"));
    const char* const laws[] = {"Constant", "Linear", "Concave", "Convex", "SType"};
    // The stored value is the position in the list, from "Constant" as 0 to "SType" as 4. A new
    // law belongs at the end, with the loop limit raised, or existing values change their meaning.
    for (int i = 0; i < 5; ++i) {
        dynamicMenu->AddRadioKeyChoice(HevKrString(laws[i]), i);
    }
    const struct {
        const char* name;
        const char16_t* factor;
        const char16_t* support;
    } dynamics[] = {{"DynamicMatchingTool1", u"DynamicMatchingFactor1", u"DynamicMatchingSupport1"},
                    {"DynamicMatchingTool2", u"DynamicMatchingFactor2", u"DynamicMatchingSupport2"}};
    for (const auto& d : dynamics) {
        auto tool = HevKrMakeRef<HevKrUI3DTensionTool>(HevKrString(d.name), HevKrWString(d.factor),
                                                       HevKrWString(d.support), HevKrWString(), 0, false, false,
                                                       false, true, true);
        // Attaches the tool to the root, which holds it after the local reference ends. Unlike the
        // partial gauges, the dynamic and edge tools are not hidden here.
        root->AddChild(tool.Get());
        tool->SetContextMenu(dynamicMenu);
    }
}
