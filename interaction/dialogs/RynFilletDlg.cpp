/*
 * Builds the model side of two fillet dialogs, one for surfaces and one for edges, on a shared
 * base. Each derived constructor passes its settings to Assemble, which sets up controller,
 * presenter and stored settings, then calls back into the derived class: Build makes the menus,
 * GetBuilderElements gives the rows for the tools. Those rows are static tables of names, bound
 * values and settings text. The base holds references to the menus and tools until the dialog is
 * destroyed.
 */
#include "interaction/dialogs/RynFilletDlg.h"

#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/commands/HevKrCommand.h"
#include "interaction/controllers/RynUIFilletCtrl.h"
#include "interaction/dialogs/RynCommandTables.h"
#include "interaction/dialogs/RynDialogPresenter.h"
#include "interaction/dialogs/RynDialogTools.h"
#include "model/parameters/HevKrParUI.h"
#include "platform/win/win_api.h"

RynFilletDlgBase::RynFilletDlgBase(const std::string& name, const HevKrWString& title, bool editMode)
    : HevKrUIDialogModel(HevKrString(name.c_str()), title, editMode) {}

RynFilletDlgBase::~RynFilletDlgBase() {
    // Tools go before menus because a tool that shows a menu holds a reference to it. The loops
    // fix the back-to-front order, which the standard does not promise for a vector's own
    // destruction.
    for (auto it = m_tools.rbegin(); it != m_tools.rend(); ++it) {
        it->Reset();
    }
    for (auto it = m_menus.rbegin(); it != m_menus.rend(); ++it) {
        it->Reset();
    }
}

// Null when no controller is set or it is of another class, so test the result before use.
RynUIFilletCtrl* RynFilletDlgBase::GetFilletController() const {
    return dynamic_cast<RynUIFilletCtrl*>(GetController());
}

HevKrUIContextMenu* RynFilletDlgBase::FindMenu(const std::string& name) const {
    for (const auto& menu : m_menus) {
        // Empty cells are skipped before their name is read. The comparison is by characters, and
        // the first menu wins if two share a name.
        if (menu && name == menu->GetName().GetData()) {
            return menu.Get();
        }
    }
    return nullptr;
}

// Fills one menu in one of two modes. Without radioGroup, a keyed entry becomes a command bound to
// its parameter and its radioValue is ignored; with it, the entries are choices for the one value
// radioParameter and their own parameter is ignored. The returned pointer is borrowed, as m_menus
// holds the reference.
HevKrUIContextMenu* RynFilletDlgBase::AddMenu(const char* name, const char* table,
                                              const std::vector<RynMenuEntry>& entries, const char* radioGroup,
                                              const char16_t* radioParameter) {
    // Context menus have no parent: the tools that show them hold them.
    auto menu = HevKrMakeRef<HevKrUIContextMenu>(nullptr, HevKrString(name));
    menu->SetMessageTable(HevKrString(table));
    int radioCount = 0;
    if (radioGroup != nullptr) {
        menu->AddRadioGroup(HevKrString(radioGroup), HevKrWString(radioParameter));
    }
    for (const RynMenuEntry& entry : entries) {
        if (entry.key == nullptr) {
            menu->AddSeparator();
        } else if (radioGroup != nullptr) {
            // radioCount also counts entries with an explicit value, but not separators. Values
            // kNextIndex, kNextIndex, 7, kNextIndex would become 0, 1, 7 and 3.
            const int value = entry.radioValue == kNextIndex ? radioCount : entry.radioValue;
            menu->AddRadioKeyChoice(HevKrString(entry.key), value);
            ++radioCount;
        } else {
            menu->AddCommandEntry(HevKrString(entry.key), HevKrWString(entry.parameter));
        }
    }
    m_menus.push_back(menu);
    return menu.Get();
}

// The order of steps matters: the controller supplies the parameter group, and the settings are
// loaded before Build and the tools run. A null listCell, or an empty one, gives the controller a
// null operator list. The cell is read once, so a list put into it later is not picked up here.
void RynFilletDlgBase::Assemble(int filletType, const std::string& messageTable, HevKrRefPtr<HevKrParList>* listCell,
                                const std::shared_ptr<HevKrUiDlgFactory>& factory, const char* qtDialog,
                                const char* icon, int buttons, bool toggleOptionOnShift) {
    HevKrParList* operatorList = listCell != nullptr ? listCell->Get() : nullptr;
    auto controller = HevKrMakeRef<RynUIFilletCtrl>(operatorList, filletType, GetEditFlag());
    SetController(HevKrRefPtr<HevKrUIControl>(controller.Get()));
    // The surface fillet names its message table before the group arrives.
    if (toggleOptionOnShift) {
        controller->SetMessageGroup(HevKrString(messageTable.c_str()));
        SetParameterGroup(controller->GetParameterList());
    } else {
        SetParameterGroup(controller->GetParameterList());
        controller->SetMessageGroup(HevKrString(messageTable.c_str()));
    }
    RynDialogDescription description;
    description.dialogName = GetDialogName().GetData();
    description.messageTable = messageTable;
    description.iconPath = RynIconPathOf(icon);
    description.title = GetTitle();
    description.buttonFlags = buttons;
    // GetKeyState sets the high bit, 0x8000, while a key is down, and 0x10 is Shift. Holding it
    // flips the option before the presenter is created; without an options instance or such an
    // option nothing happens. This function does not flip the value back afterwards.
    if (toggleOptionOnShift && (GetKeyState(0x10) & 0x8000) != 0) {
        if (const HevKrRefPtr<HevKrGlobalOptions>& options = HevKrGlobalOptions::Instance()) {
            if (HevKrRefPtr<HevKrParUIValue> option = options->GetOption(HevKrWString(u"DialogPrototype"))) {
                option->SetBool(!option->GetBool());
            }
        }
    }
    // A false result does not stop the assembly: settings, menus and tools still follow, and
    // HasQtDialog reports it.
    m_hasQtDialog = RynCreatePresenter(*this, factory, qtDialog, description);
    LoadSettings();
    // The command hears the presenter's buttons through this dialog, to
    // which it subscribes when it connects.
    Build();
    // ---- the action, tension, selection and order tools of the builder's rows ----
    m_tools = RynMakeDialogTools(*GetElements(), GetBuilderElements(), messageTable);
    FinishSetup();
}

// ---------------------------------------------------------------- surface fillet

namespace {

// The table is built on the first call and kept until the program ends, so the returned reference
// stays valid. Its context menu rows repeat the names and values that RynFilletDlg::Build passes
// to AddMenu, and the OrderTool row repeats the range of GetOrderToolOrders, so a change in one
// place has to be carried to the other.
const std::vector<RynBuilderElement>& FilletElements() {
    static const std::vector<RynBuilderElement> elements = {
        {"HevKrUI3DActionTool", "InversionTool1", {u"FilletInversionTool1", u"FilletInvPosDir1"},
         "arrow shown, size 10.0, highlighted; input 1"},
        {"HevKrUI3DActionTool", "InversionTool2", {u"FilletInversionTool2", u"FilletInvPosDir2"},
         "arrow shown, size 10.0, highlighted; input 2"},
        {"HevKrUI3DTensionTool", "RadiusTool", {u"Radius", u"FilletPosDirTool"}, "option flags 0, 0, 0, 1, 1, 1; input 3"},
        {"HevKrUI3DTensionTool", "RadiusTool2", {u"Radius2", u"FilletPosDirTool2"}, "option flags 0, 0, 0, 1, 1, 1; input 4"},
        {"HevKrUI3DActionTool", "BeginMarkerTool1", {u"FilletBeginPosition"},
         "text representation, size 6.0, highlighted; label BeginMarker; input 5"},
        {"HevKrUI3DActionTool", "EndMarkerTool1", {u"FilletEndPosition"},
         "text representation, size 6.0, highlighted; label EndMarker; input 6"},
        {"HevKrUI3DSelectionTool", "SelectSurface1", {u"Surface1"}, "label FilletTabs.Base.Surface1.SelectSurface1; input 1"},
        {"HevKrUI3DSelectionTool", "SelectSurface2", {u"Surface2"}, "label FilletTabs.Base.Surface2.SelectSurface2; input 2"},
        {"HevKrUI3DSelectionTool", "SelectHoldCurve1", {u"HoldCurve1"},
         "label FilletTabs.Base.Surface1.SelectHoldCurve1; input 1"},
        {"HevKrUI3DSelectionTool", "SelectHoldCurve2", {u"HoldCurve2"},
         "label FilletTabs.Base.Surface2.SelectHoldCurve2; input 2"},
        {"HevKrUI3DSelectionTool", "SelectSpineCurve", {u"SpineCurve"},
         "label FilletTabs.Options.Options.SelectSpineCurve; input 7"},
        {"HevKrUI3DSelectionTool", "SelectBegBoundary", {u"BegBoundary"},
         "label FilletTabs.Options.Options.SelectBegBoundary; input 8"},
        {"HevKrUI3DSelectionTool", "SelectEndBoundary", {u"EndBoundary"},
         "label FilletTabs.Options.Options.SelectEndBoundary; input 9"},
        {"HevKrUI3DSelectionTool", "SelectSurface3", {u"Surface3"}, "label FilletTabs.Options.Options.SelectSurface3; input 10"},
        {"HevKrUIContextMenu", "FlangeToolContextMenuA", {u"FlangeToolInsertStart", u"FlangeToolDeleteAll"},
         "message table ZorFlangeDlgWnd"},
        {"HevKrUIContextMenu", "FlangeToolContextMenuE", {u"FlangeToolInsertEnd", u"FlangeToolDeleteAll"},
         "message table ZorFlangeDlgWnd"},
        {"HevKrUIContextMenu", "FlangeToolContextMenu",
         {u"FlangeToolInsertBefore", u"FlangeToolInsertAfter", u"FlangeToolDelete", u"FlangeToolDeleteAll"},
         "message table ZorFlangeDlgWnd"},
        {"HevKrUI3DTensionTool", "FilletTool", {u"FlangeToolLength", u"FilletToolPosition"},
         "no parent, hidden; option flags 0, 1, 0, 1, 1, 1"},
        {"HevKrUIArray", "", {u"FilletToolParArray"}, "one cloned fillet tool per array item"},
        {"HevKrUIContextMenu", "FilletTabs.Extended.Parametrization", {u"OrderDefMode"},
         "message table ZorFilletDlgWnd"},
        {"HevKrUI3DOrderTool", "OrderTool", {u"ApproxOrder", u"OrderToolSupport"}, "orders 3 to 16, labels %2d"},
    };
    return elements;
}

// Kept the same way as the surface fillet's table, but with one surface row instead of three and
// no radius, marker, menu, array or order rows.
const std::vector<RynBuilderElement>& EdgeFilletElements() {
    static const std::vector<RynBuilderElement> elements = {
        {"HevKrUI3DActionTool", "InversionTool1", {u"FilletInversionTool1", u"FilletInvPosDir1"},
         "arrow shown, size 12.0, highlighted"},
        {"HevKrUI3DActionTool", "InversionTool2", {u"FilletInversionTool2", u"FilletInvPosDir2"},
         "arrow shown, size 12.0, highlighted"},
        {"HevKrUI3DSelectionTool", "SelectSurface1", {u"Surface1"}, "label FilletTabs.Base.Surface1.SelectSurface1"},
        {"HevKrUI3DSelectionTool", "SelectHoldCurve1", {u"HoldCurve1"},
         "label FilletTabs.Options.Options.SelectHoldCurve1"},
        {"HevKrUI3DSelectionTool", "SelectHoldCurve2", {u"HoldCurve2"},
         "label FilletTabs.Options.Options.SelectHoldCurve2"},
        {"HevKrUI3DSelectionTool", "SelectSpineCurve", {u"SpineCurve"},
         "label FilletTabs.Options.Options.SelectSpineCurve"},
    };
    return elements;
}

}  // namespace

RynFilletDlg::RynFilletDlg(const std::string& name, const std::string& messageTable, const HevKrWString& title,
                           HevKrRefPtr<HevKrParList>* listCell, bool editMode,
                           const std::shared_ptr<HevKrUiDlgFactory>& factory, HevKrCommand* /*command*/)
    : RynFilletDlgBase(name, title, editMode) {
    // Assemble is called here and not in the base constructor because it needs Build and
    // GetBuilderElements. While the base is being constructed, both are still pure virtual.
    Assemble(0, messageTable, listCell, factory, "CmdDlgFillet", "Fillet.svg", 0xE7, true);
}

RynFilletDlg::~RynFilletDlg() = default;

const std::vector<RynBuilderElement>& RynFilletDlg::GetBuilderElements() const { return FilletElements(); }

std::vector<int> RynFilletDlg::GetOrderToolOrders() {
    std::vector<int> orders;
    // Both ends are included, which gives 14 orders.
    for (int order = 3; order <= 16; ++order) {
        orders.push_back(order);
    }
    return orders;
}

// The three flange tool menus name the flange dialog's message table, not the one passed to this
// dialog. In the A and E menus the text key differs from the value it sets: InsertAfter sets
// FlangeToolInsertStart, and InsertBefore sets FlangeToolInsertEnd.
void RynFilletDlg::Build() {
    // The menus are made here; the action, tension, selection and order
    // tools after this.
    AddMenu("FlangeToolContextMenuA", "ZorFlangeDlgWnd",
            {{"InsertAfter", u"FlangeToolInsertStart", 0}, {nullptr, nullptr, 0}, {"DeleteAll", u"FlangeToolDeleteAll", 0}});
    AddMenu("FlangeToolContextMenuE", "ZorFlangeDlgWnd",
            {{"InsertBefore", u"FlangeToolInsertEnd", 0}, {nullptr, nullptr, 0}, {"DeleteAll", u"FlangeToolDeleteAll", 0}});
    AddMenu("FlangeToolContextMenu", "ZorFlangeDlgWnd",
            {{"InsertBefore", u"FlangeToolInsertBefore", 0},
             {"InsertAfter", u"FlangeToolInsertAfter", 0},
             {nullptr, nullptr, 0},
             {"Delete", u"FlangeToolDelete", 0},
             {"DeleteAll", u"FlangeToolDeleteAll", 0}});
    // Fix to Maximum get 0, 1, 2 and 3 from their position, while Minimum has its explicit -1. A
    // new kNextIndex entry ahead of Maximum would turn its 3 into 4.
    AddMenu("FilletTabs.Extended.Parametrization", "ZorFilletDlgWnd",
            {{"Fix", nullptr, kNextIndex},
             {"Surface1", nullptr, kNextIndex},
             {"Surface2", nullptr, kNextIndex},
             {"Maximum", nullptr, kNextIndex},
             {"Minimum", nullptr, -1}},
            "OrderDefModeCombo", u"OrderDefMode");
}

// ---------------------------------------------------------------- edge fillet

RynEdgeFilletDlg::RynEdgeFilletDlg(const std::string& name, const std::string& messageTable,
                                   const HevKrWString& title, HevKrRefPtr<HevKrParList>* listCell, bool editMode,
                                   const std::shared_ptr<HevKrUiDlgFactory>& factory, HevKrCommand* /*command*/)
    : RynFilletDlgBase(name, title, editMode) {
    // With the last argument false, the parameter group is set before the message table and the
    // Shift key is not looked at.
    Assemble(1, messageTable, listCell, factory, "CmdDlgEdgeFillet", "EdgeFillet.svg", 0x67, false);
}

RynEdgeFilletDlg::~RynEdgeFilletDlg() = default;

const std::vector<RynBuilderElement>& RynEdgeFilletDlg::GetBuilderElements() const { return EdgeFilletElements(); }

// No menus are added, so m_menus stays empty and FindMenu returns null for any name.
void RynEdgeFilletDlg::Build() {}
