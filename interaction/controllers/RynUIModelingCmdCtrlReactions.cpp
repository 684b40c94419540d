// The reactions of the control-point modelling controller: the init event,
// the parameter changes and the keys.
#include "interaction/controllers/RynUIModelingCmdCtrl.h"

#include "features/surface/RynModelingCmdOperator.h"
#include "model/parameters/HevKrParUI.h"

void RynUIModelingCmdCtrl::OnInitEvent() {
    if (!OperatorCell()) {
        OperatorCell() = HevKrRefPtr<RynModelingCmdOperator>(dynamic_cast<RynModelingCmdOperator*>(GetBuildOperator()));
    }
    UpdateEnabledStates();
}

void RynUIModelingCmdCtrl::OnResetEvent() {}

void RynUIModelingCmdCtrl::OnParameterChanged(bool changed, int idOrCode) {
    HevKrParUI* group = Group();
    if (idOrCode < 0 || group == nullptr) {
        return;
    }
    HevKrRefPtr<HevKrParBase> found;
    group->FindById(idOrCode, found, -1);
    HandleCommonParameter(changed, found.Get());
}

bool RynUIModelingCmdCtrl::OnKeyPressed(int character, bool alt, bool ctrl) {
    (void)character, (void)alt, (void)ctrl;
    return false;
}

int RynUIModelingCmdCtrl::GetKindCode() { return 0; }
