// Host commands that pick before they act, and the highlight toggle:
// "EditCurve" and "Selection" let the user pick one object and have the
// feature manager open the editing of the feature that built it (a second
// run while the pick waits does nothing); "Ruler" starts the 3D ruler or
// ends it when it runs; "Highlights", toggled, ends a running highlight
// command as finished and flips the shading display.
#pragma once

// Installs the bodies of "EditCurve", "Selection" and "Ruler" and the
// toggle of "Highlights".
void ZorInstallPickCommands();

// Whether the pick of "EditCurve" ("Selection") waits for the user.
bool ZorEditCurvePickWaits();
bool ZorSelectionPickWaits();
