// Installs the host sides of the interaction layer's UI facades: tool
// containers, handle representations, dialog-value units and the view
// manipulation publisher. Called once at
// start-up (and by tests that draw through the facades).
#pragma once

void HevKrInstallUIHostServices();
// Removes them again: the facades then have no host side.
void HevKrRemoveUIHostServices();
