// The reactions of the control-point modelling controller to its split and
// smoothing tools.
#include "interaction/controllers/RynUIModelingCmdCtrl.h"

bool RynUIModelingCmdCtrl::OnSplitOrSmoothingChanged(const HevKrWString& /*name*/, HevKrParBase* /*parameter*/) {
    return false;
}
