// The binding tables of the analysis dialogs, written out by hand: for each
// dialog the name it is registered under, the controller's group it binds
// to and, in the order the dialog binds them, each parameter name with the
// widget bound to it, what the binding needs of the name in the group, how
// the widget is bound and, for a combo box, its items as value and text.
// The dialogs' tests over groups written in the test check against them, and
// so can a test over the real controllers' groups. This header holds the
// split-line, inflection and reflection dialogs; the deviation dialog's
// table is in CmdDlgDeviationBindings.h.
#pragma once

#include <vector>

namespace CmdDlgAnalysisBindings {

// What a binding needs of its name: a selection input, a value of a kind
// (IntVector: a vector of integers, the red, green and blue of a colour), or
// a direction (a geometric value with the group of the ways to give it, the
// name + "GeoCtl", and its pick input, the name + "_Sel").
enum class Need { Selection, Bool, Int, Double, IntVector, Direction };

// How the widget is bound. PlainCheck and ClickToToggle widgets are plain Qt
// widgets without parameter help; ClickToToggle inverts the boolean once per
// click and never makes its button checkable.
enum class Kind { Selection, Direction, Double, Integer, Combo, Check, PlainCheck, Colour, ClickToToggle };

struct ComboItem {
    int value;
    const char* text;
};

struct Row {
    const char16_t* name;
    const char* widget;
    Need need;
    Kind kind;
    std::vector<ComboItem> items = {};
};

struct DialogTable {
    const char* dialog;    // the registered name and the dialog's object name
    const char16_t* group; // the controller's group
    std::vector<Row> rows; // in the order the dialog binds them
};

// The rows every line dialog ends with, after its own.
inline std::vector<Row> LineDialogTailRows()
{
    return {
        {u"Tolerance", "doubleSpinBoxTolerance", Need::Double, Kind::Double},
        {u"IndColor", "checkButtonColorIndividual", Need::Bool, Kind::PlainCheck},
        {u"DisplayColor", "colorButton", Need::IntVector, Kind::Colour},
        {u"CreateCurves", "toolButtonCreateCurves", Need::Bool, Kind::ClickToToggle},
    };
}

inline std::vector<Row> WithLineDialogTail(std::vector<Row> rows)
{
    const std::vector<Row> tail = LineDialogTailRows();
    rows.insert(rows.end(), tail.begin(), tail.end());
    return rows;
}

inline DialogTable SplitlinesDialogBindings()
{
    return {"CmdDlgSplitlines", u"RynSplitlines",
            WithLineDialogTail({
                {u"Input", "selectionBoxInput", Need::Selection, Kind::Selection},
                {u"Direction", "selectionBoxDirection", Need::Direction, Kind::Direction},
                {u"Angle", "doubleSpinBoxAngle", Need::Double, Kind::Double},
            })};
}

inline DialogTable InflectionsDialogBindings()
{
    return {"CmdDlgInflections", u"RynInflections",
            WithLineDialogTail({
                {u"Input", "selectionBoxInput", Need::Selection, Kind::Selection},
            })};
}

inline DialogTable ReflectionsDialogBindings()
{
    return {"CmdDlgReflections", u"RynReflections",
            WithLineDialogTail({
                {u"Input", "selectionBoxInput", Need::Selection, Kind::Selection},
                {u"PlaneType", "comboBoxLightPlane", Need::Int, Kind::Combo,
                 {{0, "Front"}, {1, "Side"}, {2, "Top"}, {3, "Plane"}}},
                {u"EyeX", "doubleSpinBoxEyeX", Need::Double, Kind::Double},
                {u"EyeY", "doubleSpinBoxEyeY", Need::Double, Kind::Double},
                {u"EyeZ", "doubleSpinBoxEyeZ", Need::Double, Kind::Double},
                {u"Number", "spinBoxNumber", Need::Int, Kind::Integer},
                {u"Distance", "doubleSpinBoxDistance", Need::Double, Kind::Double},
            })};
}

}  // namespace CmdDlgAnalysisBindings
