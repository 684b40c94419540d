// The view commands: "ViewScale" shows exactly a dragged rectangle of a
// view, stretched independently in width and height; "ViewUnScale" gives
// the view its proportions and the camera of before the first scaled zoom
// back. Both are also the UI commands "view/scale" and "view/unscale".
#pragma once

// The scaled zoom; true when the view was changed.
bool ScaledZoomWindow();
// The reset; true when the view was reset.
bool UndoScaledZoom();

// Installs the two bodies and registers the two UI commands.
void ZorInstallViewCommands();
