// The binding table of the deviation dialog, written out by hand in the
// order the dialog binds it (the row type is that of the other analysis
// dialogs' tables).
#pragma once

#include "qtui/dialogs/tests/commands/CmdDlgAnalysisLinesBindings.h"

namespace CmdDlgAnalysisBindings {

inline DialogTable DeviationDialogBindings()
{
    return {"CmdDlgDeviation", u"RynDeviation",
            {
                {u"DeviationColor", "colorButtonDeviation", Need::IntVector, Kind::Colour},
                {u"Input", "selectionBoxInput", Need::Selection, Kind::Selection},
                {u"Reference", "selectionBoxReference", Need::Selection, Kind::Selection},
                {u"NumberPoints", "spinBoxNoPoints", Need::Int, Kind::Integer},
                {u"IndColor", "checkButtonColorIndividual", Need::Bool, Kind::PlainCheck},
                {u"ShowMin", "checkButtonMin", Need::Bool, Kind::PlainCheck},
                {u"ShowMax", "checkButtonMax", Need::Bool, Kind::PlainCheck},
                {u"ScalingFactor", "spinBoxOptionsScale", Need::Double, Kind::Double},
                {u"NormalDirection", "checkButtonNormal", Need::Bool, Kind::Check},
                {u"DisplayMode", "comboBoxOptionsDisplay", Need::Int, Kind::Combo,
                 {{0, "Overlay"}, {1, "Ghosted"}, {2, "Regular"}}},
            }};
}

}  // namespace CmdDlgAnalysisBindings
