#include "interaction/dialogs/RynFlangeDlg.h"

#include "interaction/commands/HevKrCommand.h"
#include "interaction/controllers/RynUIFlangeCtrl.h"
#include "interaction/dialogs/RynCommandTables.h"
#include "interaction/dialogs/RynDialogPresenter.h"
#include "interaction/tools/HevKrUI3DActionTool.h"
#include "interaction/tools/HevKrUI3DFlangeTool.h"
#include "interaction/tools/HevKrUI3DSelectionTool.h"
#include "interaction/tools/HevKrUIArray.h"
#include "model/parameters/HevKrParUI.h"

RynFlangeDlg::RynFlangeDlg(const std::string& name, const std::string& messageTable, const HevKrWString& title,
                           HevKrRefPtr<HevKrParList>* listCell, bool editMode,
                           const std::shared_ptr<HevKrUiDlgFactory>& factory, HevKrCommand* /*command*/)
    : HevKrUIDialogModel(HevKrString(name.c_str()), title, editMode), m_messageTable(messageTable) {
    HevKrParList* operatorList = listCell != nullptr ? listCell->Get() : nullptr;
    auto controller = HevKrMakeRef<RynUIFlangeCtrl>(operatorList, editMode);
    SetController(HevKrRefPtr<HevKrUIControl>(controller.Get()));
    SetParameterGroup(controller->GetParameterList());
    controller->SetMessageGroup(HevKrString(messageTable.c_str()));

    RynDialogDescription description;
    description.dialogName = GetDialogName().GetData();
    description.messageTable = messageTable;
    description.iconPath = RynIconPathOf("Flange.svg");
    description.title = GetTitle();
    description.buttonFlags = 0xE7;
    m_hasQtDialog = RynCreatePresenter(*this, factory, "CmdDlgFlange", description);
    LoadSettings();
    // The plane, light and direction choices of the "Direction" frame.
    m_geoSelection = HevKrMakeRef<HevKrUIDlgGeoSelectionTools>(GetElements(), HevKrWString(u"Direction"), 0, true);
    Build();
    FinishSetup();
}

RynFlangeDlg::~RynFlangeDlg() {
    m_geoSelection.Reset();
    for (int cell = CellCount - 1; cell >= 0; --cell) {
        m_cells[cell].Reset();
    }
    m_toolTemplate.Reset();
    for (auto it = m_menus.rbegin(); it != m_menus.rend(); ++it) {
        it->Reset();
    }
}

RynUIFlangeCtrl* RynFlangeDlg::GetFlangeController() const {
    return dynamic_cast<RynUIFlangeCtrl*>(GetController());
}

HevKrUIContextMenu* RynFlangeDlg::FindMenu(const std::string& name) const {
    for (const auto& menu : m_menus) {
        if (menu && name == menu->GetName().GetData()) {
            return menu.Get();
        }
    }
    return nullptr;
}

HevKrUIContextMenu* RynFlangeDlg::AddMenu(const char* name) {
    // Context menus have no parent: the tools that show them hold them.
    auto menu = HevKrMakeRef<HevKrUIContextMenu>(nullptr, HevKrString(name));
    menu->SetMessageTable(HevKrString(m_messageTable.c_str()));
    m_menus.push_back(menu);
    return menu.Get();
}

void RynFlangeDlg::Build() {
    HevKrUIList* root = GetElements();
    const HevKrString table(m_messageTable.c_str());
    // A gauge of size 15 with its frame handles, a free gauge, the length
    // handle and label in millimetres; hidden until the flange curve is
    // known. The length is measured along the cosine when "SchachtMass" is
    // on.
    auto gauge = [](HevKrUIList* parent, const char* name, const char16_t* position, const char16_t* angle,
                    const char16_t* length) {
        auto tool = HevKrMakeRef<HevKrUI3DFlangeTool>(parent, HevKrString(name), HevKrWString(position),
                                                      HevKrWString(angle), HevKrWString(length), 15.0, true, true,
                                                      false, true, true, 2, 0);
        tool->BindCosAngle(HevKrWString(u"SchachtMass"));
        tool->Show(false);
        return tool;
    };
    auto length1 = gauge(root, "Length1Tool", u"FlangePos1Tool", u"Angle1", u"Length1");
    auto length2 = gauge(root, "Length2Tool", u"FlangePos2Tool", u"Angle2", u"Length2");
    m_cells[LengthTool1] = HevKrRefPtr<HevKrUIBase>(length1.Get());
    m_cells[LengthTool2] = HevKrRefPtr<HevKrUIBase>(length2.Get());
    // The markers are plain texts of size 0.
    const struct {
        Cell cell;
        const char* name;
        const char16_t* position;
        const char* label;
    } markers[] = {{BeginMarker, "BeginMarkerTool", u"FlangeBeginPosition", "BeginMarker"},
                   {EndMarker, "EndMarkerTool", u"FlangeEndPosition", "EndMarker"}};
    for (const auto& m : markers) {
        auto marker = HevKrMakeRef<HevKrUI3DActionTool>(HevKrString(m.name), HevKrWString(), HevKrWString(m.position),
                                                        HevKrWString(), table, true, false, 0.0, false);
        marker->SetTexts(table, HevKrString(m.label));
        root->AddChild(marker.Get());
        m_cells[m.cell] = HevKrRefPtr<HevKrUIBase>(marker.Get());
    }
    const struct {
        Cell cell;
        const char* name;
        const char16_t* input;
        const char* label;
    } selections[] = {
        // A selection tool marks its input once chosen: its label names the
        // input, the prompt that asked for it is gone.
        {FlangeCurveSelection, "SelectFlangeCurve", u"FlangeCurve", "FlangeTabs.Base.SelectionFrame.FlangeCurve"},
        {SupportSelection, "SelectSupport", u"SupportSurface", "FlangeTabs.Base.SelectionFrame.Support"},
        {TargetSelection, "SelectTarget", u"TargetSurface", "FlangeTabs.Base.SelectionFrame.Target"},
    };
    for (const auto& s : selections) {
        auto tool = HevKrMakeRef<HevKrUI3DSelectionTool>(HevKrString(s.name), HevKrWString(s.input));
        tool->SetTexts(table, HevKrString(s.label));
        root->AddChild(tool.Get());
        m_cells[s.cell] = HevKrRefPtr<HevKrUIBase>(tool.Get());
    }
    // The texts of one input stay together in the views: the flange curve
    // with its begin and end markers and its two end gauges, the support,
    // the target.
    const struct {
        Cell cell;
        int input;
    } inputs[] = {{FlangeCurveSelection, 1}, {BeginMarker, 1},      {EndMarker, 1},      {LengthTool1, 1},
                  {LengthTool2, 1},          {SupportSelection, 2}, {TargetSelection, 3}};
    for (const auto& input : inputs) {
        if (auto* tool = dynamic_cast<HevKrUI3DTool*>(m_cells[input.cell].Get())) {
            tool->SetTextGroup(input.input);
        }
    }
    // The menus of the two end gauges and of the flange tools, as the
    // surface fillet gives its radius tools.
    HevKrUIContextMenu* startMenu = AddMenu("FlangeToolContextMenuA");
    startMenu->AddCommandEntry(HevKrString("InsertAfter"), HevKrWString(u"FlangeToolInsertStart"));
    startMenu->AddSeparator();
    startMenu->AddCommandEntry(HevKrString("DeleteAll"), HevKrWString(u"FlangeToolDeleteAll"));
    length1->SetContextMenu(startMenu);
    HevKrUIContextMenu* endMenu = AddMenu("FlangeToolContextMenuE");
    endMenu->AddCommandEntry(HevKrString("InsertBefore"), HevKrWString(u"FlangeToolInsertEnd"));
    endMenu->AddSeparator();
    endMenu->AddCommandEntry(HevKrString("DeleteAll"), HevKrWString(u"FlangeToolDeleteAll"));
    length2->SetContextMenu(endMenu);
    HevKrUIContextMenu* toolMenu = AddMenu("FlangeToolContextMenu");
    toolMenu->AddCommandEntry(HevKrString("InsertBefore"), HevKrWString(u"FlangeToolInsertBefore"));
    toolMenu->AddCommandEntry(HevKrString("InsertAfter"), HevKrWString(u"FlangeToolInsertAfter"));
    toolMenu->AddSeparator();
    toolMenu->AddCommandEntry(HevKrString("Delete"), HevKrWString(u"FlangeToolDelete"));
    toolMenu->AddCommandEntry(HevKrString("DeleteAll"), HevKrWString(u"FlangeToolDeleteAll"));
    // The template has no parent: the array clones it once per tool, each
    // clone finding its values in its own element.
    auto flangeTool = gauge(nullptr, "FlangeTool", u"FlangeToolPosition", u"FlangeToolAngle", u"FlangeToolLength");
    flangeTool->SetContextMenu(toolMenu);
    m_toolTemplate = HevKrRefPtr<HevKrUIBase>(flangeTool.Get());
    auto array = HevKrMakeRef<HevKrUIArray>(flangeTool.Get(), root, HevKrWString(u"FlangeToolParArray"));
    m_cells[ToolArray] = HevKrRefPtr<HevKrUIBase>(array.Get());
    // The order modes are not in index order: "Curve" is 2, "Surface" 1.
    HevKrUIContextMenu* orderMenu = AddMenu("FlangeTabs.Extended.Parametrization");
    orderMenu->AddRadioGroup(HevKrString("OrderDefModeCombo"), HevKrWString(u"OrderDefMode"));
    orderMenu->AddRadioKeyChoice(HevKrString("Fix"), 0);
    orderMenu->AddRadioKeyChoice(HevKrString("Curve"), 2);
    orderMenu->AddRadioKeyChoice(HevKrString("Surface"), 1);
    auto order = HevKrMakeRef<HevKrUI3DOrderTool>(HevKrString("OrderTool"), HevKrWString(u"ApproxOrder"),
                                                  HevKrWString(u"OrderToolSupport"));
    order->SetOrderRange(3, 16);
    order->SetContextMenu(orderMenu);
    root->AddChild(order.Get());
    m_cells[OrderTool] = HevKrRefPtr<HevKrUIBase>(order.Get());
}
