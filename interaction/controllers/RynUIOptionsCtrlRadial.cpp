// The radial-menu page of the options dialog: the three menus, edited one
// at a time through a working copy of the chosen menu's slots.
#include <string>

#include "interaction/controllers/RynUIOptionsCtrl.h"
#include "interaction/controllers/RynUIOptionsCtrlSupport.h"
#include "interaction/tools/HevKrRadialMenuStarter.h"
#include "model/parameters/HevKrParUI.h"

namespace {

HevKrWString OptMenuName(int n) {
    const std::string name = "RadialMenuCommands" + std::to_string(n);
    return HevKrWString(name.c_str());
}

bool OptIsMenu(int n) { return n >= 1 && n <= 3; }

}  // namespace

void RynUIOptionsCtrl::LoadRadialMenu() {
    if (Group() == nullptr) {
        return;
    }
    const int n = Group()->GetInt(RynOptionsSupport::W(u"RadialMenuNumber"));
    HevKrParUIValue* ring = Value(u"RadialMenuCommands");
    if (OptIsMenu(n) && ring != nullptr) {
        if (HevKrParUIValue* menu = Value(OptMenuName(n))) {
            ring->SetStdStrings(menu->GetStdStrings());
        }
    }
    if (HevKrParUIValue* centre = Value(u"RadialMenuCenterCommand")) {
        centre->SetString(HevKrString(RadialMenuCentrePath(n)));
    }
    // The number of slots as the menu has them, also outside the range.
    Group()->SetInt(RynOptionsSupport::W(u"RadialMenuNumberElements"), ring != nullptr ? ring->GetCount() : 0);
}

void RynUIOptionsCtrl::StoreRadialMenu() {
    if (Group() == nullptr) {
        return;
    }
    const int n = Group()->GetInt(RynOptionsSupport::W(u"RadialMenuNumber"));
    HevKrParUIValue* ring = Value(u"RadialMenuCommands");
    HevKrParUIValue* menu = OptIsMenu(n) ? Value(OptMenuName(n)) : nullptr;
    if (ring == nullptr || menu == nullptr) {
        return;
    }
    menu->SetStdStrings(ring->GetStdStrings());
    UpdateGlobalByName(OptMenuName(n));
}

void RynUIOptionsCtrl::RestoreRadialMenuDefaults() {
    const int n = Group() != nullptr ? Group()->GetInt(RynOptionsSupport::W(u"RadialMenuNumber")) : 0;
    if (OptIsMenu(n)) {
        RestoreDefaultByName(OptMenuName(n));
    }
    LoadRadialMenu();
}
