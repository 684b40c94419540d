// The binding table of the curvature dialog, written out by hand in the
// order the dialog binds, with the items of its two combo boxes. The tests
// over a written group and over the curvature controller's group both check
// against it.
#pragma once

#include <vector>

#include "qtui/dialogs/tests/commands/CmdDlgAnalysisBindingRows.h"

namespace CmdDlgCurvatureTable {

using CmdDlgCheckBindings::ComboItems;
using CmdDlgCheckBindings::Row;

inline const std::vector<Row>& Rows()
{
    using N = CmdDlgCheckBindings::Need;
    using K = CmdDlgCheckBindings::Kind;
    static const std::vector<Row> rows = {
        {u"CurvatureColor", "colorButtonCurvature", N::IntVector, K::Colour},
        {u"Input", "selectionBoxInput", N::Selection, K::Selection},
        {u"Type", "radioButtonX", N::Int, K::Radio, 0},
        {u"Type", "radioButtonY", N::Int, K::Radio, 1},
        {u"Type", "radioButtonZ", N::Int, K::Radio, 2},
        {u"Type", "radioButton3D", N::Int, K::Radio, 3},
        {u"NumberGraphs", "spinBoxNoGraphs", N::Int, K::Integer},
        {u"NumberPoints", "spinBoxNoPoints", N::Int, K::Integer},
        {u"DirectionU", "checkButtonU", N::Bool, K::PlainCheck},
        {u"DirectionV", "checkButtonV", N::Bool, K::Check},
        {u"IndColor", "checkButtonColorIndividual", N::Bool, K::PlainCheck},
        {u"Invert", "checkButtonOptionsInvert", N::Bool, K::Check},
        {u"ScalingFactor", "spinBoxOptionsScale", N::Double, K::Double},
        {u"SuggestScale", "toolButtonOptionsAutoScale", N::Bool, K::Command},
        {u"AddOnMode", "comboBoxOptionsShow", N::Int, K::Combo},
        {u"DisplayMode", "comboBoxOptionsDisplay", N::Int, K::Combo},
    };
    return rows;
}

inline const std::vector<ComboItems>& Combos()
{
    static const std::vector<ComboItems> combos = {
        {"comboBoxOptionsShow", u"AddOnMode", {{0, "Curvature"}, {1, "Radius"}}},
        {"comboBoxOptionsDisplay", u"DisplayMode", {{0, "Overlay"}, {1, "Ghosted"}, {2, "Regular"}}},
    };
    return combos;
}

}  // namespace CmdDlgCurvatureTable
