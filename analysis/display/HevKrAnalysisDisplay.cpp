/*
 * Fills the five registration slots the model reads its display implementations from, and empties
 * the same five again with nullptr. The two functions are a pair: a slot filled in the first needs
 * its nullptr line in the second, or it would still point here after the uninstall.
 */
#include "analysis/display/HevKrAnalysisDisplay.h"

#include "analysis/display/HevKrDisplayManagerImpl.h"
#include "analysis/display/HevKrDisplayRHNImpl.h"
#include "analysis/display/HevKrOnDisplayModeChangedRHN.h"
#include "model/document/HevKrDisplayManagerAttributes.h"
#include "platform/host/document/rhinoSdkView.h"

void HevKrInstallAnalysisDisplay() {
    HevKrDisplayRHN::SetCreator(&HevKrDisplayRHNImpl::Make);
    HevKrDisplayRHN::SetFeatureDisplayCreator(&HevKrDisplayRHNImpl::MakeFeatureDisplay);
    HevKrDisplayManager::SetImplMaker(&HevKrDisplayManagerImpl::Make);
    HevKrSetDisplayModeWatcherFactory(&HevKrOnDisplayModeChangedRHN::Make);
    zh::SetShadedModeQuery(
        [](const ON_UUID& id) { return HevKrDisplayManagerAttributes::ClassifyDisplayMode(id) == 2; });
}

void HevKrUninstallAnalysisDisplay() {
    HevKrDisplayRHN::SetCreator(nullptr);
    HevKrDisplayRHN::SetFeatureDisplayCreator(nullptr);
    HevKrDisplayManager::SetImplMaker(nullptr);
    HevKrSetDisplayModeWatcherFactory(nullptr);
    zh::SetShadedModeQuery(nullptr);
}
