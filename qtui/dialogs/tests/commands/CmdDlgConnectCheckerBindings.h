// The binding table of the connection check's dialog, written out by hand
// in the order the dialog binds (the four result labels are added to the
// result frame as they are bound). The tests over a written group and over
// the connection check controller's group both check against it.
#pragma once

#include <vector>

#include "qtui/dialogs/tests/commands/CmdDlgAnalysisBindingRows.h"

namespace CmdDlgConnectCheckerTable {

using CmdDlgCheckBindings::Row;

inline const std::vector<Row>& Rows()
{
    using N = CmdDlgCheckBindings::Need;
    using K = CmdDlgCheckBindings::Kind;
    static const std::vector<Row> rows = {
        {u"Input", "selectionBoxInput", N::Selection, K::Selection},
        {u"Continuity", "continuityButtons", N::Int, K::Continuity},
        {u"NumberPoints", "spinBoxNoPoints", N::Int, K::Integer},
        {u"DisplayOption", "checkButtonDisplay", N::Bool, K::Check},
        {u"CombDisplay", "checkButtonComb", N::Bool, K::PlainCheck},
        {u"MaxGap", "doubleSpinBoxMaxGap", N::Double, K::Double},
        {u"OneContinuity", "checkButtonOneContinuity", N::Bool, K::ToolCheck},
        {u"ResultDeviation", nullptr, N::Double, K::Result},
        {u"ResultNormalDeviation", nullptr, N::Double, K::Result},
        {u"ResultCurvatureDeviation", nullptr, N::Double, K::Result},
        {u"ResultG3Deviation", nullptr, N::Double, K::Result},
        {u"G0Tolerance", "spinBoxG0Tolerance", N::Double, K::Double},
        {u"G1Tolerance", "spinBoxG1Tolerance", N::Double, K::Double},
        {u"G2Tolerance", "spinBoxG2Tolerance", N::Double, K::Double},
        {u"G3Tolerance", "spinBoxG3Tolerance", N::Double, K::Double},
        {u"GetTolerances", "pushButtonGetTolerances", N::Bool, K::Command},
    };
    return rows;
}

}  // namespace CmdDlgConnectCheckerTable
