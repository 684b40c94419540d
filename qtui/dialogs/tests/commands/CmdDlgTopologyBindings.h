// The topology dialog's bindings, written out by hand in the order the
// dialog makes them: each row names a parameter of the controller's group
// "RynTopology", the widget bound to it and what its binding needs; and the
// items of the doubles' combo box as value and text. Kept apart so the
// table can be checked against the real group as well as against a group
// made in a test.
#pragma once

#include <utility>
#include <vector>

#include "qtui/dialogs/tests/commands/QtDialogBindingSupport.h"

namespace QtDialogCommandTest {

inline const std::vector<DialogBinding>& TopologyBindings()
{
    using N = BindingNeed;
    static const std::vector<DialogBinding> table = {
        {u"Input", "selectionBoxInput", N::Selection},
        {u"InputAll", "checkButtonInputAll", N::Bool},
        {u"Hidden", "checkButtonHidden", N::Bool},
        {u"Order", "checkButtonOrder", N::Bool},
        {u"MaxOrder", "spinBoxMaxOrder", N::Int},
        {u"InvalidOrder", "labelInvalidOrder", N::Text},
        {u"Segments", "checkButtonSegments", N::Bool},
        {u"MaxSegments", "spinBoxMaxSegments", N::Int},
        {u"InvalidSegments", "labelInvalidSegments", N::Text},
        {u"Edges", "checkButtonEdges", N::Bool},
        {u"MinEdges", "spinBoxMinEdges", N::Double},
        {u"InvalidEdges", "labelInvalidEdges", N::Text},
        {u"Area", "checkButtonArea", N::Bool},
        {u"MinArea", "spinBoxMinArea", N::Double},
        {u"InvalidArea", "labelInvalidArea", N::Text},
        {u"Doubles", "checkButtonDoubles", N::Bool},
        {u"TypeDoubles", "comboBoxTypeDoubles", N::Int},
        {u"InvalidDoubles", "labelInvalidDoubles", N::Text},
        {u"Curves", "checkButtonCurves", N::Bool},
        {u"Surfaces", "checkButtonSurfaces", N::Bool},
    };
    return table;
}

// The items of "comboBoxTypeDoubles": value and text.
inline const std::vector<std::pair<int, const char*>>& TopologyTypeDoublesItems()
{
    static const std::vector<std::pair<int, const char*>> items = {{0, "Identical"}, {1, "All"}};
    return items;
}

}  // namespace QtDialogCommandTest
