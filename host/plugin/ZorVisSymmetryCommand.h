// "VisSymmetry": the visual symmetry of the views, edited on the command
// line. The options "both", "type" (the mirror plane "X", "Y", "Z") and
// "enabled" each change the view controller's setting the moment they are
// chosen, as a change from the user interface; Enter ends the command.
#pragma once

// Installs the body.
void ZorInstallVisSymmetryCommand();
