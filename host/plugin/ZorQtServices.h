// The start-up services the Qt user interface and the host UI services
// provide to the load sequence: the Qt application (step 3, reusing the
// host's QApplication when it has one), the dialog factory of each mode and
// the host sides of the interaction layer's UI facades. The plug-in library
// installs them before its load; the plug-in's own tests leave them out, so
// those steps stay declared there.
#pragma once

void ZorInstallQtServices();
// Takes the Qt application service and the dialog-factory maker out again.
void ZorRemoveQtServices();
