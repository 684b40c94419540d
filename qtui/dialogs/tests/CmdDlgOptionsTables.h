// The two options dialogs' binding tables, written out by hand from what
// each dialog binds, and the options controller's group "RynOptions" as a
// hand-written group of the names and kinds both dialogs rely on. The
// options controller is built apart from the dialogs: the check of its own
// group against these tables is the test named
// "QtOptionsDialogsOverTheOptionsController" (OptionsControllerGroupTest.cpp),
// which fills its group from OptionsControllerGroup() below.
#pragma once

#include <QString>

#include <string>
#include <utility>
#include <vector>

#include "framework/HevKrParBase.h"
#include "qtui/dialogs/tests/CmdDlgHandGroups.h"
#include "qtui/dialogs/tests/commands/CmdDlgBindingTable.h"

namespace CmdDlgOptionsTables {

using CmdDlgBindings::Kind;
using CmdDlgBindings::Need;
using CmdDlgBindings::Row;

// The reduced dialog, in its binding order.
inline const CmdDlgBindings::DialogTable& LiteTable()
{
    static const CmdDlgBindings::DialogTable table = {
        "CmdDlgOptionsLite",
        u"RynOptions",
        {
            {u"ToleranceG0", "spinBoxTolG0", Need::Double, Kind::Double},
            {u"ToleranceG1", "spinBoxTolG1", Need::Double, Kind::Double},
            {u"ToleranceG2", "spinBoxTolG2", Need::Double, Kind::Double},
            {u"ToleranceG3", "spinBoxTolG3", Need::Double, Kind::Double},
            {u"MinimumWidth", "spinBoxTolWidth", Need::Double, Kind::Double},
            {u"BezierMode", "checkButtonMethodsForceBezier", Need::Bool, Kind::Check},
            {u"Disassemble", "checkButtonMethodsDisassemble", Need::Bool, Kind::Check},
            {u"MultipleSelection", "checkButtonMethodsMultibleSelection", Need::Bool, Kind::Check},
            {u"AllApply", "checkButtonAllApply", Need::Bool, Kind::Check},
            {u"Fading", "checkButtonFading", Need::Bool, Kind::Check},
            {u"FadingMinimum", "spinBoxFading", Need::Double, Kind::Double},
            {u"GumballSize", "doubleSpinBoxGumballSize", Need::Double, Kind::Double},
        }};
    return table;
}

// The full dialog's "General" page, in its binding order; the last row is
// the state of the "Update" group (any kind: it binds no value).
inline const CmdDlgBindings::DialogTable& GeneralPageTable()
{
    static const CmdDlgBindings::DialogTable table = {
        "CmdDlgOptions",
        u"RynOptions",
        {
            {u"WorkingMethod", "switchButtonParametric", Need::Int},
            {u"ToleranceG0", "spinBoxTolG0", Need::Double, Kind::Double},
            {u"ToleranceG1", "spinBoxTolG1", Need::Double, Kind::Double},
            {u"ToleranceG2", "spinBoxTolG2", Need::Double, Kind::Double},
            {u"ToleranceG3", "spinBoxTolG3", Need::Double, Kind::Double},
            {u"MinimumWidth", "spinBoxTolWidth", Need::Double, Kind::Double},
            {u"UpdateAutomatic", "checkButtonAutomaticUpdateAll", Need::Bool, Kind::Check},
            {u"AutomaticMode", "comboBoxAutomatic", Need::Int, Kind::Combo, 0, {{0, "1st Level"}, {1, "All"}}},
            {u"DynamicUpdate", "toolButtonDynamicUpdate", Need::Bool, Kind::ToolCheck},
            {u"UpdateAlert", "checkButtonAlert", Need::Bool, Kind::Check},
            {u"AlertMode", "comboBoxAlertMode", Need::Int, Kind::Combo, 0, {{0, "1st Level"}, {1, "All"}}},
            {u"BezierMode", "checkButtonMethodsForceBezier", Need::Bool, Kind::Check},
            {u"Disassemble", "checkButtonMethodsDisassemble", Need::Bool, Kind::Check},
            {u"MultipleSelection", "checkButtonMethodsMultibleSelection", Need::Bool, Kind::Check},
            {u"AllApply", "checkButtonAllApply", Need::Bool, Kind::Check},
            {u"Fading", "checkButtonFading", Need::Bool, Kind::Check},
            {u"FadingMinimum", "spinBoxFading", Need::Double, Kind::Double},
            {u"GumballSize", "doubleSpinBoxGumballSize", Need::Double, Kind::Double},
            {u"DynamicNavigation", "checkButtonDynamicNavigation", Need::Bool, Kind::Check},
            {u"DynamicNavigationMin", "doubleSpinBoxNavigationMin", Need::Double, Kind::Double},
            {u"DynamicNavigationMax", "doubleSpinBoxNavigationMax", Need::Double, Kind::Double},
            {u"DynamicNavigationRange", "doubleSpinBoxNavigationRange", Need::Double, Kind::Double},
        }};
    return table;
}

// The state-only parameter of the "Update" group: found by name, of any
// kind.
constexpr const char16_t* kUpdateGroupState = u"ParametricOptionsCtrl";

// The key names of the keyboard page in the order the dialog binds them:
// function keys, the three letter rows, the digits, then the three signs.
inline const std::vector<std::u16string>& KeyNames()
{
    static const std::vector<std::u16string> names = {
        u"F1", u"F2", u"F3", u"F4", u"F5", u"F6", u"F7", u"F8", u"F9", u"F10", u"F11", u"F12",
        u"Q", u"W", u"E", u"R", u"T", u"Z", u"U", u"I", u"O", u"P", u"UE",
        u"A", u"S", u"D", u"F", u"G", u"H", u"J", u"K", u"L", u"OE", u"AE",
        u"Y", u"X", u"C", u"V", u"B", u"N", u"M", u"Comma", u"Dot", u"Minus",
        u"0", u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9", u"Plus", u"Hashtag", u"SmallerBigger"};
    return names;
}

// "FunctionKeyCommand" + each key name, and "commandDropFrame" + each.
inline const std::vector<std::u16string>& KeyParameterNames()
{
    static const std::vector<std::u16string> names = [] {
        std::vector<std::u16string> all;
        for (const std::u16string& key : KeyNames()) all.push_back(u"FunctionKeyCommand" + key);
        return all;
    }();
    return names;
}
inline const std::vector<std::string>& KeyFrameNames()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (const std::u16string& key : KeyNames())
            all.push_back("commandDropFrame" + QString::fromStdU16String(key).toStdString());
        return all;
    }();
    return names;
}

// The colour, marking-menu and keyboard pages: each name with its kind
// (as the options controller makes it) and the widget a missing name
// disables (null: reported only; the colour tree, the command lists and
// the pages stay usable).
struct PageName {
    const char16_t* name;
    int kind;
    const char* widget;
};
inline const std::vector<PageName>& PageNames()
{
    static const std::vector<PageName> names = [] {
        const int B = HevKrParKindBool, I = HevKrParKindInt, D = HevKrParKindDouble;
        const int Texts = HevKrParKindStdStrings, Ints = HevKrParKindInts, Bools = HevKrParKindBools;
        const int Text = HevKrParKindString;
        std::vector<PageName> all = {
            {u"ListModification", B, nullptr},
            {u"ActionObject", I, nullptr},
            {u"UIColorNames", Texts, nullptr},        {u"UIColorValues", Ints, nullptr},
            {u"UIColorResetList", Bools, nullptr},    {u"SelectionColorNames", Texts, nullptr},
            {u"SelectionColorValues", Ints, nullptr}, {u"SelectionColorResetList", Bools, nullptr},
            {u"DisplayColorNames", Texts, nullptr},   {u"DisplayColorValues", Ints, nullptr},
            {u"DisplayColorResetList", Bools, nullptr}, {u"FeatureColorNames", Texts, nullptr},
            {u"FeatureColorValues", Ints, nullptr},   {u"FeatureColorResetList", Bools, nullptr},
            {u"UpdateColorNames", Texts, nullptr},    {u"UpdateColorValues", Ints, nullptr},
            {u"UpdateColorResetList", Bools, nullptr}, {u"AnalysesColorNames", Texts, nullptr},
            {u"AnalysesColorValues", Ints, nullptr},  {u"AnalysesColorResetList", Bools, nullptr},
            {u"RadialMenuOnFly", B, "checkButtonOnFly"},
            {u"RadialMenuStartHidden", B, "checkButtonRadialMenuHidden"},
            {u"ResetRadialMenuItems", B, "resetRadialMenuItemsButton"},
            {u"RadialMenuDrawDelay", D, "spinBoxRadialMenuDrawDelay"},
            {u"RadialMenuCommands", Texts, "radialMenuWidget"},
            {u"RadialMenuCenterCommand", Text, "radialMenuWidget"},
            {u"RadialMenuNumber", I, "comboBoxRadialMenuChooser"},
            {u"RadialMenuNumberElements", I, "spinBoxRadialMenuNumberElement"},
            {u"UiCommandNameList", Texts, nullptr},
            {u"UiCommandIdList", Texts, nullptr},
            {u"OptionsCategory", I, nullptr},
            {u"FunctionKeyModifier", I, "comboBoxIntFunctionKeyModifier"},
            {u"ResetFunctionKeyItems", B, "resetFunctionKeyItemsButton"},
            {u"OrvaneUiOptionsCtrl", B, "tabFunctionKeys"},
        };
        for (std::size_t i = 0; i < KeyNames().size(); ++i)
            all.push_back({KeyParameterNames()[i].c_str(), Text, KeyFrameNames()[i].c_str()});
        return all;
    }();
    return names;
}

// The bindings of the "Marking Menus" and "Keyboard" pages that carry
// parameter help, in their binding order (the key frames, the editor, the
// page value and the tables carry none).
inline const CmdDlgBindings::DialogTable& MarkingMenusAndKeyboardTable()
{
    static const CmdDlgBindings::DialogTable table = {
        "CmdDlgOptions",
        u"RynOptions",
        {
            {u"RadialMenuOnFly", "checkButtonOnFly", Need::Bool, Kind::Check},
            {u"RadialMenuStartHidden", "checkButtonRadialMenuHidden", Need::Bool, Kind::Check},
            {u"ResetRadialMenuItems", "resetRadialMenuItemsButton", Need::Bool, Kind::Command},
            {u"RadialMenuDrawDelay", "spinBoxRadialMenuDrawDelay", Need::Double, Kind::Double},
            {u"RadialMenuNumber", "comboBoxRadialMenuChooser", Need::Int, Kind::Combo, 0,
             {{1, "Left"}, {2, "Middle"}, {3, "Right"}}},
            {u"RadialMenuNumberElements", "spinBoxRadialMenuNumberElement", Need::Int, Kind::Integer},
            {u"FunctionKeyModifier", "comboBoxIntFunctionKeyModifier", Need::Int, Kind::Combo, 0,
             {{0, "None"}, {2, "Ctrl"}, {1, "Ctrl+Shift"}}},
            {u"ResetFunctionKeyItems", "resetFunctionKeyItemsButton", Need::Bool, Kind::Command},
        }};
    return table;
}

// The page names as rows of a binding table (their kinds aside).
inline std::vector<Row> PageRows()
{
    std::vector<Row> rows;
    for (const PageName& n : PageNames()) rows.push_back({n.name, n.widget, Need::Text});
    return rows;
}

// The names and kinds of the options controller's group that the two
// dialogs and the dialog frame rely on: every value the pages and the
// reduced dialog bind, the three action booleans the frame turns into
// buttons, and the state-only parameter of the "Update" group.
inline std::vector<std::pair<const char16_t*, int>> OptionsControllerNames()
{
    const int B = HevKrParKindBool, I = HevKrParKindInt, D = HevKrParKindDouble;
    std::vector<std::pair<const char16_t*, int>> names = {
        {u"ToleranceG0", D},          {u"ToleranceG1", D},          {u"ToleranceG2", D},
        {u"ToleranceG3", D},          {u"MinimumWidth", D},         {u"FadingMinimum", D},
        {u"GumballSize", D},          {u"BezierMode", B},           {u"Disassemble", B},
        {u"MultipleSelection", B},    {u"AllApply", B},             {u"Fading", B},
        {u"RestoreDefaults", B},      {u"ImportAction", B},         {u"ExportAction", B},
        {u"WorkingMethod", I},        {u"AutomaticMode", I},        {u"AlertMode", I},
        {u"DynamicNavigationMin", D}, {u"DynamicNavigationMax", D}, {u"DynamicNavigationRange", D},
        {u"UpdateAutomatic", B},      {u"DynamicUpdate", B},        {u"UpdateAlert", B},
        {u"DynamicNavigation", B},    {u"ParametricOptionsCtrl", B},
    };
    for (const PageName& n : PageNames()) names.emplace_back(n.name, n.kind);
    return names;
}

// The group "RynOptions" written from those names and kinds.
inline void FillOptionsGroup(CmdDlgHand::HandGroup& group)
{
    for (const auto& [name, kind] : OptionsControllerNames()) group.AddValue(name, kind);
}

}  // namespace CmdDlgOptionsTables
