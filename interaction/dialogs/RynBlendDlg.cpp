/*
 * Assembles the blend dialog: the constructor sets the controller and its group, presents the
 * dialog, loads the stored settings and then runs the builders, which make menus and tools bound
 * to parameters by name. AddMenu keeps a reference to each menu in m_menus and SetCell keeps one
 * to each tool in m_cells, so the raw pointers used beside them stay valid until the destructor.
 * Tables indexed by chain end share the order A1, A2, E1, E2, and a builder that attaches a menu
 * must run after the one that made it. Saving goes through a changed copy of the group while the
 * controller holds a side.
 */
#include "interaction/dialogs/RynBlendDlg.h"

#include "framework/HevKrParValue.h"
#include "interaction/commands/HevKrCommand.h"
#include "interaction/controllers/RynUIBlendCtrl.h"
#include "interaction/dialogs/RynCommandTables.h"
#include "interaction/dialogs/RynDialogPresenter.h"
#include "interaction/dialogs/RynFeatureCommandSupport.h"
#include "interaction/tools/HevKrRadialMenuBuilder.h"
#include "interaction/tools/HevKrUI3DActionTool.h"
#include "interaction/tools/HevKrUI3DCouplingTool.h"
#include "interaction/tools/HevKrUI3DFlangeTool.h"
#include "interaction/tools/HevKrUI3DPlaneTool.h"
#include "interaction/tools/HevKrUI3DPosTool.h"
#include "interaction/tools/HevKrUI3DSelectionTool.h"
#include "interaction/tools/HevKrUI3DTensionTool.h"
#include "interaction/tools/HevKrUIArray.h"
#include "model/features/HevKrParSettings.h"
#include "model/parameters/HevKrParUI.h"

namespace {

// The suffixes of the chain ends, in builder order (A1, A2, E1, E2).
constexpr const char* kBlendDlgEnds[4] = {"A1", "A2", "E1", "E2"};

// Widens char by char, without decoding, so it suits the plain ASCII parameter names built here
// and not UTF-8 text with multi-byte characters.
std::u16string BlendDlgWide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

HevKrWString BlendDlgName(const std::string& text) { return HevKrWString(BlendDlgWide(text).c_str()); }

// The boundary parameter and the two link targets of each chain end.
struct RynBlendDlgEndNames {
    // The parameter that both the end's boundary menu and its tension tool bind to, so a choice
    // made in either one lands in the same value.
    const char* boundary;
    const char* linkBoth;
    const char* linkAll;
};

// The rows must keep the order of kBlendDlgEnds, because the builders use one index for both
// tables. Index 2 is "E1" there and gives "Edge1Boundary2" and "BoundaryLinkFromE1ToE2" here;
// swapping two rows would bind an end's menu to another end's boundary.
constexpr RynBlendDlgEndNames kBlendDlgEndNames[4] = {
    {"Edge1Boundary", "BoundaryLinkFromA1ToA2", "BoundaryLinkFromA1ToAll"},
    {"Edge2Boundary", "BoundaryLinkFromA2ToA1", "BoundaryLinkFromA2ToAll"},
    {"Edge1Boundary2", "BoundaryLinkFromE1ToE2", "BoundaryLinkFromE1ToAll"},
    {"Edge2Boundary2", "BoundaryLinkFromE2ToE1", "BoundaryLinkFromE2ToAll"},
};

}  // namespace

// The command argument is not used. A null listCell is accepted and reaches the controller as a
// null operator list.
RynBlendDlg::RynBlendDlg(const std::string& name, const std::string& messageTable, const HevKrWString& title,
                         HevKrRefPtr<HevKrParList>* listCell, bool editMode,
                         const std::shared_ptr<HevKrUiDlgFactory>& factory, HevKrCommand* /*command*/)
    : HevKrUIDialogModel(HevKrString(name.c_str()), title, editMode), m_messageTable(messageTable) {
    // The controller on the operator's list, and its group for the dialog.
    HevKrParList* operatorList = listCell != nullptr ? listCell->Get() : nullptr;
    auto controller = HevKrMakeRef<RynUIBlendCtrl>(operatorList, GetEditFlag());
    // The controller is stored under its base type; GetBlendController casts it back when the
    // blend's own methods are needed.
    SetController(HevKrRefPtr<HevKrUIControl>(controller.Get()));
    SetParameterGroup(controller->GetParameterList());
    controller->SetMessageGroup(HevKrString(messageTable.c_str()));

    // The result is only recorded. Tools and menus are built whether or not a Qt dialog came up,
    // so the model side is the same in both cases.
    m_hasQtDialog = RynPresentFeatureDialog(*this, factory, messageTable, "Blend.svg", "CmdDlgBlend", 0xE7);
    LoadSettings();
    // The command hears the presenter's buttons through this dialog, to
    // which it subscribes when it connects.
    Build();
    BuildRadialMenu();
    FinishSetup();
}

// The order is written out because the members' own destruction would run the other way round:
// m_couplingTemplate and m_menus are declared after m_cells and would be released before it. Here
// the tools let go first and the menus they show last.
RynBlendDlg::~RynBlendDlg() {
    for (auto it = m_cells.rbegin(); it != m_cells.rend(); ++it) {
        it->Reset();
    }
    m_couplingTemplate.Reset();
    for (auto it = m_menus.rbegin(); it != m_menus.rend(); ++it) {
        it->Reset();
    }
}

// Gives null when no controller is set or when it is of another type, so callers have to test the
// result as SaveSettings does.
RynUIBlendCtrl* RynBlendDlg::GetBlendController() const { return dynamic_cast<RynUIBlendCtrl*>(GetController()); }

// Chooses between the plain save and a save through a copy. The plain one runs when there is no
// group, when the group does not store settings, or when neither side is held.
void RynBlendDlg::SaveSettings() {
    HevKrParUI* group = GetGroup();
    RynUIBlendCtrl* controller = GetBlendController();
    bool held = false;
    // The null test in the loop condition also guards the code further down: without a controller
    // held stays false, the early return is taken, and the later calls on controller are never
    // reached.
    for (int side = 1; side <= 2 && controller != nullptr; ++side) {
        // Index 1 is the side's first boundary, and a value of 0 or more there marks the side as
        // held. A negative value means that nothing is held.
        held = held || controller->GetHeldValue(side, 1) >= 0;
    }
    if (group == nullptr || !group->storeSettings || !held) {
        HevKrUIDialogModel::SaveSettings();
        return;
    }
    // A copy of the group takes the designer's values, so that the dialog
    // and the operator keep what was built.
    HevKrUIDialog::SaveSettings();
    // This reference owns the clone; list is only a typed view of it and is valid as long as copy
    // is. If cloning gives no parameter list, the method returns without writing the group's
    // values.
    HevKrRefPtr<HevKrParBase> copy;
    group->CreateClone(copy, true);
    auto* list = dynamic_cast<HevKrParList*>(copy.Get());
    if (list == nullptr) {
        return;
    }
    // Rows are sides and columns are the indices GetHeldValue takes: 0 continuity, 1 first
    // boundary, 2 second boundary. Side 2 with index 2 reads kNames[1][2], "Edge2Boundary2". The
    // columns must stay in step with the controller's numbering.
    static const char16_t* const kNames[2][3] = {
        {u"Edge1Continuity", u"Edge1Boundary", u"Edge1Boundary2"},
        {u"Edge2Continuity", u"Edge2Boundary", u"Edge2Boundary2"},
    };
    for (int side = 1; side <= 2; ++side) {
        for (int which = 0; which < 3; ++which) {
            const int value = controller->GetHeldValue(side, which);
            // Each value is tested by itself, so a side that is not held keeps what the clone
            // copied from the group. If the controller returns 2 for side 1, index 0, the copy
            // gets "Edge1Continuity" 2 while the group keeps its own value.
            if (value >= 0) {
                list->SetInt(HevKrWString(kNames[side - 1][which]), value);
            }
        }
    }
    HevKrParSettings::WriteOnce(list);
}

// The range test makes Count, which is 23, and other values outside the enumeration give null
// instead of reading past the array.
HevKrUIBase* RynBlendDlg::GetCell(RynBlendCell cell) const {
    const int index = static_cast<int>(cell);
    return index >= 0 && index < kCellCount ? m_cells[static_cast<size_t>(index)].Get() : nullptr;
}

// Searches in cell order and returns the first match; empty cells are skipped before their name is
// read. The coupling template sits in no cell and is therefore compared separately at the end. The
// clones inside the coupling array are not searched.
HevKrUIBase* RynBlendDlg::FindTool(const std::string& name) const {
    for (const auto& cell : m_cells) {
        if (cell && name == cell->GetName().GetData()) {
            return cell.Get();
        }
    }
    if (m_couplingTemplate && name == m_couplingTemplate->GetName().GetData()) {
        return m_couplingTemplate.Get();
    }
    return nullptr;
}

// The cast works as an index because RynBlendEnd lists the ends in the order of kBlendDlgEnds, by
// which BuildBoundaryMenus fills the array. Other values give null.
HevKrUIContextMenu* RynBlendDlg::GetBoundaryMenu(RynBlendEnd end) const {
    const int index = static_cast<int>(end);
    return index >= 0 && index < 4 ? m_boundaryMenus[index] : nullptr;
}

// Sides count from 1 and the array from 0; a side other than 1 or 2 gives null.
HevKrUIContextMenu* RynBlendDlg::GetContinuityMenu(int side) const {
    return side == 1 || side == 2 ? m_continuityMenus[side - 1] : nullptr;
}

HevKrUIContextMenu* RynBlendDlg::GetCouplingMenu(bool first) const { return m_couplingMenus[first ? 0 : 1]; }

HevKrUIContextMenu* RynBlendDlg::GetOrderMenu() const { return m_orderMenu; }

// The returned pointer is borrowed: m_menus holds the reference, and growth of the vector moves
// the references but not the menus. Names may repeat, as "BlendTensionContext" does for four
// menus, so a menu cannot be told apart by name and the builders also keep it in an indexed
// member.
HevKrUIContextMenu* RynBlendDlg::AddMenu(const char* name) {
    // Context menus have no parent: the tools that show them hold them.
    auto menu = HevKrMakeRef<HevKrUIContextMenu>(nullptr, HevKrString(name));
    menu->SetMessageTable(HevKrString(m_messageTable.c_str()));
    m_menus.push_back(menu);
    return menu.Get();
}

// Takes a reference to the element and drops the one the cell held before. Unlike GetCell it does
// not check the index, so the caller must pass a real cell and not Count.
void RynBlendDlg::SetCell(RynBlendCell cell, HevKrUIBase* element) {
    m_cells[static_cast<size_t>(cell)] = HevKrRefPtr<HevKrUIBase>(element);
}

// BuildBoundaryMenus has to come before BuildTensionTools, which reads m_boundaryMenus; the other
// way round the tools would be given null menus. The text groups come last because they are set on
// the finished cells. The calls also fix the order of m_menus: four boundary, two coupling, two
// continuity menus, then the order menu.
void RynBlendDlg::Build() {
    BuildBoundaryMenus();
    BuildTensionTools();
    BuildCurvatureAndPlaneTools();
    BuildSelectionAndClosingTools();
    BuildCouplingArray();
    BuildContinuityTools();
    BuildOrderAndPositionTools();
    // The texts of each side stay together in the views: its edge, its
    // support, its continuity, the tensions and curvatures at its two ends
    // and its support point.
    const struct {
        RynBlendCell cell;
        int input;
    } inputs[] = {
        {RynBlendCell::SelectionEdge1, 1}, {RynBlendCell::SelectSupport1, 1}, {RynBlendCell::Continuity1, 1},
        {RynBlendCell::TensionA1, 1},      {RynBlendCell::TensionE1, 1},      {RynBlendCell::CurvatureA1, 1},
        {RynBlendCell::CurvatureE1, 1},    {RynBlendCell::SupportPoint1, 1},  {RynBlendCell::SelectionEdge2, 2},
        {RynBlendCell::SelectSupport2, 2}, {RynBlendCell::Continuity2, 2},    {RynBlendCell::TensionA2, 2},
        {RynBlendCell::TensionE2, 2},      {RynBlendCell::CurvatureA2, 2},    {RynBlendCell::CurvatureE2, 2},
        {RynBlendCell::SupportPoint2, 2},
    };
    // The cast gives null for an empty cell or for an element that is not a 3D tool, and such a
    // cell is passed over. The planes, the order tool, the coupling array and the closing tool
    // belong to no single side and are not listed.
    for (const auto& input : inputs) {
        if (auto* tool = dynamic_cast<HevKrUI3DTool*>(GetCell(input.cell))) {
            tool->SetTextGroup(input.input);
        }
    }
}

void RynBlendDlg::BuildBoundaryMenus() {
    for (int end = 0; end < 4; ++end) {
        const std::string suffix = kBlendDlgEnds[end];
        HevKrUIContextMenu* menu = AddMenu("BlendTensionContext");
        menu->AddRadioGroup(HevKrString("ContEdgeCombo"), BlendDlgName(kBlendDlgEndNames[end].boundary));
        // With kNextIndex the position in the list is the stored value: Point 0, Tangent 1,
        // Curvature 2. Putting a new choice anywhere but at the end would change the meaning of
        // values already saved.
        for (const char* choice : {"Point", "Tangent", "Curvature"}) {
            menu->AddRadioKeyChoice(HevKrString(choice), kNextIndex);
        }
        menu->AddSeparator();
        menu->AddCommandEntry(HevKrString("Both"), BlendDlgName(kBlendDlgEndNames[end].linkBoth));
        menu->AddCommandEntry(HevKrString("All"), BlendDlgName(kBlendDlgEndNames[end].linkAll));
        menu->AddSeparator();
        // The suffix gives each end its own action parameters, for example "BlendAlignPositionE2"
        // for index 3, although the entry keys are the same in all four menus.
        menu->AddCommandEntry(HevKrString("AlignPosition"), BlendDlgName("BlendAlignPosition" + suffix));
        menu->AddCommandEntry(HevKrString("OrthogonalPosition"), BlendDlgName("BlendOrthogonalPosition" + suffix));
        menu->AddCommandEntry(HevKrString("TangentPosition"), BlendDlgName("BlendTangentPosition" + suffix));
        m_boundaryMenus[end] = menu;
    }
}

void RynBlendDlg::BuildTensionTools() {
    static constexpr RynBlendCell cells[4] = {RynBlendCell::TensionA1, RynBlendCell::TensionA2,
                                              RynBlendCell::TensionE1, RynBlendCell::TensionE2};
    // Borrowed pointers for the later loops; the cells keep the tools alive once the local
    // reference in the first loop is gone.
    HevKrUI3DFlangeTool* tools[4] = {nullptr, nullptr, nullptr, nullptr};
    for (int end = 0; end < 4; ++end) {
        const std::string suffix = kBlendDlgEnds[end];
        // A side code of -1 labels the tool at the A end, -2 at the E end.
        const int sideCode = end < 2 ? -1 : -2;
        auto tool = HevKrMakeRef<HevKrUI3DFlangeTool>(
            GetElements(), HevKrString(("TensionTool" + suffix).c_str()), BlendDlgName("TensionSupport" + suffix),
            BlendDlgName("Angle" + suffix), BlendDlgName("TensionFactor" + suffix), 15.0, true, true, true, true, true,
            1, sideCode);
        SetCell(cells[end], tool.Get());
        tools[end] = tool.Get();
    }
    for (int end = 0; end < 4; ++end) {
        tools[end]->BindScale(BlendDlgName(std::string("TensionScale") + kBlendDlgEnds[end]));
    }
    for (int end = 0; end < 4; ++end) {
        tools[end]->AddOption(HevKrString(m_messageTable.c_str()), BlendDlgName(kBlendDlgEndNames[end].boundary));
        // These labels follow the order of the boundary menu's choices because both name the same
        // parameter; a different order here would show a wrong label for the value set in the
        // menu.
        for (const char* label : {"TensionTool.Point", "TensionTool.Tangent", "TensionTool.Curvature"}) {
            tools[end]->AddOptionEntry(HevKrString(label), kNextIndex);
        }
        tools[end]->SetContextMenu(m_boundaryMenus[end]);
    }
}

void RynBlendDlg::BuildCurvatureAndPlaneTools() {
    static constexpr RynBlendCell cells[4] = {RynBlendCell::CurvatureA1, RynBlendCell::CurvatureA2,
                                              RynBlendCell::CurvatureE1, RynBlendCell::CurvatureE2};
    for (int end = 0; end < 4; ++end) {
        const std::string suffix = kBlendDlgEnds[end];
        // Option flags 0, 0, 1, 0, 1, 1: label kind, support shown, frame
        // snapping, millimetres, invert shown, value shown.
        auto tool = HevKrMakeRef<HevKrUI3DTensionTool>(HevKrString(("CurvatureTool" + suffix).c_str()),
                                                       BlendDlgName("CurvatureFactor" + suffix),
                                                       BlendDlgName("CurvatureSupport" + suffix), HevKrWString(), 0,
                                                       false, true, false, true, true);
        // This tool gets no parent in its constructor, so it has to be added to the element list
        // here. The flange and plane tools receive the list as a constructor argument instead.
        GetElements()->AddChild(tool.Get());
        SetCell(cells[end], tool.Get());
    }
    const struct {
        const char* name;
        const char16_t* frame;
        RynBlendCell cell;
    } planes[2] = {{"Boundary1Tool", u"Boundary1Plane", RynBlendCell::Boundary1},
                   {"Boundary2Tool", u"Boundary2Plane", RynBlendCell::Boundary2}};
    // Each plane tool is bound to one frame parameter and gets neither a context menu nor a text
    // group.
    for (const auto& plane : planes) {
        auto tool = HevKrMakeRef<HevKrUI3DPlaneTool>(GetElements(), HevKrString(plane.name), HevKrWString(plane.frame),
                                                     15.0, false, false, false, false, 0, 0);
        SetCell(plane.cell, tool.Get());
    }
}

void RynBlendDlg::BuildSelectionAndClosingTools() {
    const struct {
        const char* name;
        const char16_t* input;
        const char* label;
        RynBlendCell cell;
    } selections[4] = {
        {"SelectionEdge1", u"Edge1Input", "BlendTabs.Base.Edge1.SelectEdge", RynBlendCell::SelectionEdge1},
        {"SelectionEdge2", u"Edge2Input", "BlendTabs.Base.Edge2.SelectEdge", RynBlendCell::SelectionEdge2},
        {"SelectSupport1", u"Support1Input", "BlendTabs.Base.Edge1.SelectSupport", RynBlendCell::SelectSupport1},
        {"SelectSupport2", u"Support2Input", "BlendTabs.Base.Edge2.SelectSupport", RynBlendCell::SelectSupport2},
    };
    // The element name, the input parameter and the label key differ in spelling, so each row
    // states all three. "SelectSupport1" fills "Support1Input" and takes its text from the "Edge1"
    // branch of the message table.
    for (const auto& selection : selections) {
        auto tool = HevKrMakeRef<HevKrUI3DSelectionTool>(HevKrString(selection.name), HevKrWString(selection.input));
        tool->SetTexts(HevKrString(m_messageTable.c_str()), HevKrString(selection.label));
        GetElements()->AddChild(tool.Get());
        SetCell(selection.cell, tool.Get());
    }
    // The closing line uses the same tool class as the couplings but stands alone: it has its own
    // pair of support parameters, lies outside the array, gets no context menus and starts hidden.
    auto closing = HevKrMakeRef<HevKrUI3DCouplingTool>(GetElements(), HevKrString("ClosingTool"),
                                                       HevKrWString(u"ClosingSupport1"),
                                                       HevKrWString(u"ClosingSupport2"), HevKrWString());
    closing->Show(false);
    SetCell(RynBlendCell::Closing, closing.Get());
}

// Makes one menu for each end of a coupling line, then the template that carries both, then the
// array that clones it. The template is completely set up before the array receives it.
void RynBlendDlg::BuildCouplingArray() {
    HevKrUIContextMenu* menus[2] = {AddMenu("CouplingFirstContextMenu"), AddMenu("CouplingSecondContextMenu")};
    for (int side = 0; side < 2; ++side) {
        HevKrUIContextMenu* menu = menus[side];
        const std::string number = side == 0 ? "1" : "2";
        // Inserting and deleting concern the whole coupling line, so both menus name the same
        // parameters. The three position entries concern one end and carry its number, such as
        // "CouplingToolAlign2" in the second menu.
        menu->AddCommandEntry(HevKrString("InsertBefor"), HevKrWString(u"CouplingToolInsertBefor"));
        menu->AddCommandEntry(HevKrString("InsertAfter"), HevKrWString(u"CouplingToolInsertAfter"));
        menu->AddSeparator();
        menu->AddCommandEntry(HevKrString("Delete"), HevKrWString(u"CouplingToolDelete"));
        menu->AddCommandEntry(HevKrString("DeleteAll"), HevKrWString(u"CouplingToolDeleteAll"));
        menu->AddSeparator();
        menu->AddCommandEntry(HevKrString("AlignPosition"), BlendDlgName("CouplingToolAlign" + number));
        menu->AddCommandEntry(HevKrString("OrthogonalPosition"), BlendDlgName("CouplingToolOrthogonal" + number));
        menu->AddCommandEntry(HevKrString("TangentPosition"), BlendDlgName("CouplingToolTangent" + number));
        m_couplingMenus[side] = menu;
    }
    // The template has no parent: the array clones it once per coupling
    // line, each clone finding its values in its own element.
    auto coupling = HevKrMakeRef<HevKrUI3DCouplingTool>(nullptr, HevKrString("CouplingTool"),
                                                        HevKrWString(u"CouplingSupport1"),
                                                        HevKrWString(u"CouplingSupport2"),
                                                        HevKrWString(u"CouplingAction"));
    coupling->Show(false);
    coupling->SetFirstContextMenu(menus[0]);
    coupling->SetSecondContextMenu(menus[1]);
    // The template is not in the dialog's element list, so this reference is what lets FindTool
    // and GetCouplingTemplate reach it.
    m_couplingTemplate = HevKrRefPtr<HevKrUIBase>(coupling.Get());
    auto array = HevKrMakeRef<HevKrUIArray>(coupling.Get(), GetElements(), HevKrWString(u"CouplingParArray"));
    SetCell(RynBlendCell::CouplingArray, array.Get());
}

// The menus of both sides are made first, because the second loop attaches them to the tools from
// m_continuityMenus.
void RynBlendDlg::BuildContinuityTools() {
    for (int side = 1; side <= 2; ++side) {
        const std::string number = side == 1 ? "1" : "2";
        HevKrUIContextMenu* menu = AddMenu("ContinuityToolContext");
        menu->AddRadioGroup(HevKrString("Continuity"), BlendDlgName("Edge" + number + "Continuity"));
        // The values run Point 0, Tangent 1, Curvature 2, G3 3. The tool's options below and the
        // radial menu rely on the same numbering of the continuity parameter.
        for (const char* choice : {"Point", "Tangent", "Curvature", "G3"}) {
            menu->AddRadioKeyChoice(HevKrString(choice), kNextIndex);
        }
        menu->AddSeparator();
        // A new radio group starts counting at 0 again, so Direct is 0 and CrossTangent2 is 3 in
        // "BlendMode1" or "BlendMode2", independent of the four continuity choices above.
        menu->AddRadioGroup(HevKrString("Align"), BlendDlgName("BlendMode" + number));
        for (const char* choice : {"Direct", "Orthogonal", "CrossTangent", "CrossTangent2"}) {
            menu->AddRadioKeyChoice(HevKrString(choice), kNextIndex);
        }
        menu->AddSeparator();
        // One tension mode for both sides.
        menu->AddRadioGroup(HevKrString("Tension"), HevKrWString(u"TensionMode"));
        for (const char* choice : {"Project", "LessInflect4", "Full"}) {
            menu->AddRadioKeyChoice(HevKrString(choice), kNextIndex);
        }
        menu->AddSeparator();
        menu->AddCheckEntry(HevKrString("Invert"), BlendDlgName("Invert" + number));
        // "Invert" has one parameter per side, but this entry names the same parameter in both
        // menus, so switching it in one menu shows in the other.
        menu->AddCheckEntry(HevKrString("EdgeInvert"), HevKrWString(u"EdgeInvert"));
        m_continuityMenus[side - 1] = menu;
    }
    for (int side = 1; side <= 2; ++side) {
        const std::string number = side == 1 ? "1" : "2";
        auto tool = HevKrMakeRef<HevKrUI3DActionOptionTool>(
            HevKrString(("ContinuityTool" + number).c_str()), BlendDlgName("ContToolAction" + number),
            BlendDlgName("Edge" + number + "Continuity"), BlendDlgName("ContToolSupport" + number), true);
        tool->SetMessageTable(HevKrString(m_messageTable.c_str()));
        const char* labels[4] = {"ContinuityTool.Continuity.Point", "ContinuityTool.Continuity.Tangent",
                                 "ContinuityTool.Continuity.Curvature", "ContinuityTool.Continuity.G3"};
        for (int option = 0; option < 4; ++option) {
            // The label's index is its continuity value, so the labels have to stay in the order
            // of the menu's "Continuity" group, which is bound to the same parameter.
            tool->AddOption(option, HevKrString(labels[option]), kNextIndex);
        }
        tool->SetContextMenu(m_continuityMenus[side - 1]);
        GetElements()->AddChild(tool.Get());
        SetCell(side == 1 ? RynBlendCell::Continuity1 : RynBlendCell::Continuity2, tool.Get());
    }
}

void RynBlendDlg::BuildOrderAndPositionTools() {
    HevKrUIContextMenu* menu = AddMenu("BlendTabs.Extended.Parametrization");
    menu->AddRadioGroup(HevKrString("OrderDefModeCombo"), HevKrWString(u"OrderDefMode"));
    // Explicit values: "Minimum" is -1, not the next index.
    const struct {
        const char* key;
        int value;
    } modes[5] = {{"Fix", 0}, {"Surface1", 1}, {"Surface2", 2}, {"Maximum", 3}, {"Minimum", -1}};
    // As the fifth entry "Minimum" would be stored as 4 with kNextIndex; the table's own number is
    // passed on instead.
    for (const auto& mode : modes) {
        menu->AddRadioKeyChoice(HevKrString(mode.key), mode.value);
    }
    m_orderMenu = menu;
    auto order = HevKrMakeRef<HevKrUI3DOrderTool>(HevKrString("OrderTool"), HevKrWString(u"ApproxOrder"),
                                                  HevKrWString(u"OrderToolSupport"));
    order->SetOrderRange(3, 16);
    order->SetContextMenu(menu);
    GetElements()->AddChild(order.Get());
    SetCell(RynBlendCell::Order, order.Get());

    for (int side = 1; side <= 2; ++side) {
        const char* name = side == 1 ? "Support1Point" : "Support2Point";
        // One string serves as both the element name and the parameter name, so renaming the tool
        // would also break its binding.
        auto tool = HevKrMakeRef<HevKrUI3DPosTool>(GetElements(), HevKrString(name), BlendDlgName(name));
        SetCell(side == 1 ? RynBlendCell::SupportPoint1 : RynBlendCell::SupportPoint2, tool.Get());
    }
}

void RynBlendDlg::BuildRadialMenu() {
    // Four entries for the first side's continuity around the repeat of the
    // last command; the starter keeps the menu as this dialog's and drops
    // it when the dialog goes.
    HevKrRadialMenuBuilder builder;
    builder.SetDialog(this);
    // The items "Continuity 0" to "Continuity 3" set exactly the values of Point, Tangent,
    // Curvature and G3 in the first side's continuity menu. The second side has no entries here.
    for (int value = 0; value <= 3; ++value) {
        builder.AddIntParameterItem(this, HevKrWString(u"Edge1Continuity"), "Continuity " + std::to_string(value),
                                    std::string(), value);
    }
    builder.CloseRing();
    builder.Finish(4);
}
