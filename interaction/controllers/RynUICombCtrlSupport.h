// What the controllers of the comb analyses (deviation, curvature) share:
// the list of values they reach by name with the kind they use them as, so
// that a test can hold every name against the group (a misspelt name would
// silently switch a rule off), and the colour sync of the analysis dialogs.
#pragma once

#include <vector>

class HevKrParList;

// How a controller uses a value it reaches by name.
enum class RynCombValueUse {
    Selection,  // a selection input
    Bool,
    Int,
    Double,
    Colour,     // three ints: red, green, blue
};

struct RynCombValueName {
    const char16_t* name;
    RynCombValueUse use;
};

// The colour sync: "IndColor" switched on takes the analysis's own colour
// ("IndividualColor") into the drawing colour; a changed drawing colour
// becomes the analysis's own colour and switches "IndColor" on. Anything
// else, or a group missing one of the values, changes nothing. Answers
// whether the changed value was one of the two colour values ("IndColor"
// or the drawing colour), which then asks for a colour-change notice.
bool RynSyncCombColour(HevKrParList* group, const char16_t* changedName, const char16_t* drawingColour);
