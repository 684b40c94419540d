// The two options dialogs' binding tables, written out by hand from what
// each dialog binds, and the options controller's group "RynOptions" as a
// hand-written group of the names and kinds both dialogs rely on. The
// options controller is built apart from the dialogs: the check of its own
// group against these tables is the test named
// "QtOptionsDialogsOverTheOptionsController" (OptionsControllerGroupTest.cpp),
// which fills its group from OptionsControllerGroup() below.
#pragma once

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

// The names and kinds of the options controller's group that the two
// dialogs and the dialog frame rely on: every value the "General" page and
// the reduced dialog bind, the three action booleans the frame turns into
// buttons, and the state-only parameter of the "Update" group.
inline std::vector<std::pair<const char16_t*, int>> OptionsControllerNames()
{
    const int B = HevKrParKindBool, I = HevKrParKindInt, D = HevKrParKindDouble;
    return {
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
}

// The group "RynOptions" written from those names and kinds.
inline void FillOptionsGroup(CmdDlgHand::HandGroup& group)
{
    for (const auto& [name, kind] : OptionsControllerNames()) group.AddValue(name, kind);
}

}  // namespace CmdDlgOptionsTables
