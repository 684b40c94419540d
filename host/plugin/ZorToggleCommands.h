// Two toggling host commands: "Dockbar" shows the plug-in's dock bar when
// it is hidden and hides it when it is shown; "UndoRedoToggle" undoes or
// redoes in the active document, alternately (a tool command's apply, OK,
// cancel or preview makes the next run undo).
#pragma once

// Installs the two bodies.
void ZorInstallToggleCommands();
