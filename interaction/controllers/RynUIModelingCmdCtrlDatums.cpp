// The datums, control points and tool arrays of the control-point modelling
// controller, and its destruction.
#include "interaction/controllers/RynUIModelingCmdCtrl.h"

#include "interaction/commands/HevKrGeoSelControl.h"
#include "interaction/commands/HevKrParameterVariantControl.h"
#include "model/features/HevKrFeatureDefinition.h"

RynUIModelingCmdCtrl::~RynUIModelingCmdCtrl() {
    RestoreJoinFeatures(true);
}

void RynUIModelingCmdCtrl::RestoreJoinFeatures(bool hidePieces) {
    (void)hidePieces;
    m_joinFeatures.clear();
}
