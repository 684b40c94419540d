// Installs the analysis display behind the model's declarations: the
// system's conduit as the creator of display-object conduits
// (HevKrDisplayRHN::SetCreator) and of the feature display the view
// controller owns, the display manager's implementation
// (HevKrDisplayManager::SetImplMaker), the display-mode watcher's factory
// (HevKrSetDisplayModeWatcherFactory), and the answer to whether the
// custom shaded display mode shades (for the host's views). The plug-in
// calls it when it loads; tests call it before they make conduits.
#pragma once

void HevKrInstallAnalysisDisplay();
// Removes what HevKrInstallAnalysisDisplay registered.
void HevKrUninstallAnalysisDisplay();
