// Installs the host sides of the interaction layer's UI facades: tool
// containers, handle representations, dialog-value units and the view
// manipulation publisher, and the views' message hook that hands mouse
// messages to the mouse listener. Called once at
// start-up (and by tests that draw through the facades).
#pragma once

void HevKrInstallUIHostServices();
// Removes them again: the facades then have no host side.
void HevKrRemoveUIHostServices();
