// The binding table of the fillet's second form, written out by hand in the
// order the dialog binds, and the widgets it lays out without a binding.
// The dialog's tests and the checks of its help page read the same lists.
#pragma once

#include <vector>

#include "qtui/dialogs/tests/commands/CmdDlgBindingTable.h"

namespace CmdDlgBindings {

// Supplies two hand-kept lists for one form: the rows that pair a parameter with a widget, and the
// names of widgets that have no such row. The two share no widget name, so giving a listed widget
// a binding means taking its name out of the second list and adding a row to the first. The row
// table is built anew and returned by value on each call, while the name list is built once and
// handed out by reference.
inline DialogTable Fillet2DialogTable()
{
    using N = Need;
    using K = Kind;
    // Rows are filled by position, so the 0 in the "OvercrowningType" row has to stand ahead of
    // the item list; there, value 1 goes with the text "Percent". Numbering differs between the
    // two sides of a row: "Continuity" pairs with "continuityButtons1" and "Continuity2" with
    // "continuityButtons2".
    return {"CmdDlgFillet2", u"RynFillet",
            {
                {u"Surface1", "selectionSurface1", N::Selection, K::Selection},
                {u"Surface2", "selectionSurface2", N::Selection, K::Selection},
                {u"HoldCurve1", "selectionCurve1", N::Selection, K::Selection},
                {u"HoldCurve2", "selectionCurve2", N::Selection, K::Selection},
                {u"IndividualContinuity", "toolButtonLinkContinuity", N::Bool, K::ToolCheck},
                {u"Continuity", "continuityButtons1", N::Int, K::Continuity},
                {u"Continuity2", "continuityButtons2", N::Int, K::Continuity},
                {u"TrimOption", "buttonTrimOption1", N::Bool, K::PlainCheck},
                {u"TrimOption2", "buttonTrimOption2", N::Bool, K::PlainCheck},
                {u"CreateFilletCurve1", "toolButtonCreateFilletCurve1", N::Bool, K::ToolCheck},
                {u"CreateFilletCurve2", "toolButtonCreateFilletCurve2", N::Bool, K::ToolCheck},
                {u"Radius", "doubleSpinBoxLengthB", N::Double, K::Double},
                {u"Radius2", "doubleSpinBoxLengthE", N::Double, K::Double},
                {u"OvercrowningLengthEqual", "buttonOvercrowningDifferentLength", N::Bool, K::ToolCheck},
                {u"OvercrowningInvert", "buttonOvercrowningSwtichLength", N::Bool, K::Command},
                {u"OvercrowningLength", "spinBoxOvercrowningLength1", N::Double, K::Double},
                {u"OvercrowningLength2", "spinBoxOvercrowningLength2", N::Double, K::Double},
                {u"OvercrowningType", "comboBoxOvercrowningType", N::Int, K::Combo, 0,
                 {{0, "Height"}, {1, "Percent"}, {2, "Radius"}}},
                {u"ApproxTolerance", "spinBoxPointTolerance", N::Double, K::Double},
                {u"NewNormalTolerance", "spinBoxNormalTolerance", N::Double, K::Double},
                {u"SegmentTolerance", "spinBoxSegmentTolerance", N::Double, K::Double},
                {u"ApproxCurvatureTolerance", "spinBoxApproxCurvatureTolerance", N::Double, K::Double},
                {u"GetTolerances", "pushButtonGetTolerances", N::Bool, K::Command},
            }};
}

// The widgets of the form that no parameter is bound to.
inline const std::vector<const char*>& Fillet2UnboundWidgets()
{
    // Built on the first call and kept for later ones. The entries point to string literals, which
    // last for the whole run, but equal names elsewhere may have other addresses, so compare the
    // text and not the pointers.
    static const std::vector<const char*> names = {
        "comboBoxIntFilletType",  "pushButtonDummy",           "pushButtonNewFillet",
        "toolButtonSwitchValues", "toolButtonLinkValues",      "doubleSpinBoxFormfactorB",
        "doubleSpinBoxFormfactorE", "radioButtonSehneLFix",    "radioButtonSehneRFix",
        "radioButtonSehneRVar",   "comboBoxIntEndContinuityB", "comboBoxIntEndContinuityE",
        "comboBoxIntCourse",      "toolButtonTrimEndB",        "toolButtonTrimEndE",
        "toolButtonLinkEnds",     "radioButtonOrderTable",     "pushButtonTable",
        "radioButtonOrderManual", "comboBoxIntOrderAlong",     "comboBoxIntOrderMax",
        "comboBoxIntOrderCross",  "checkButtonTolerancesCurvature", "comboBoxOrder_2",
        "spinBoxOrder_2",         "comboBoxParametrization_2",
    };
    // The reference stays valid after the return because the vector is static; a local one would
    // leave it dangling.
    return names;
}

}  // namespace CmdDlgBindings
