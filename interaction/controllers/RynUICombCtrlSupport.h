// What the controllers of the comb analyses (deviation, curvature) share:
// the colour sync of the analysis dialogs.
#pragma once

#include <vector>

#include "interaction/controllers/RynLookedUpName.h"

class HevKrParList;


// The colour sync: "IndColor" switched on takes the analysis's own colour
// ("IndividualColor") into the drawing colour; a changed drawing colour
// becomes the analysis's own colour and switches "IndColor" on. Anything
// else, or a group missing one of the values, changes nothing. Answers
// whether the changed value was one of the two colour values ("IndColor"
// or the drawing colour), which then asks for a colour-change notice.
bool RynSyncCombColour(HevKrParList* group, const char16_t* changedName, const char16_t* drawingColour);
