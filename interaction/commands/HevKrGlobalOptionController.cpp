/*
 * Listens to global option values and pushes their state into the feature manager, the view
 * controller and an installed radial menu setter. The constructor first subscribes, then runs
 * every Apply method once; later each handler just calls its Apply method again. The Apply methods
 * read the options afresh instead of using the event, so start-up and change follow the same path.
 * The setter is shared by the whole process and is stored apart from any controller.
 */
#include "interaction/commands/HevKrGlobalOptionController.h"

#include "framework/HevKrGlobalOptions.h"
#include "interaction/commands/HevKrViewController.h"
#include "model/document/HevKrFeatureManager.h"

namespace {

// A function-local static, so the setter can be installed before a controller exists.
HevKrGlobalOptionController::RadialMenuSetter& RadialMenuSetterCell() {
    static HevKrGlobalOptionController::RadialMenuSetter setter;
    return setter;
}

HevKrRefPtr<HevKrParUIValue> Option(const char16_t* name) {
    const HevKrRefPtr<HevKrGlobalOptions>& options = HevKrGlobalOptions::Instance();
    return options ? options->GetOption(HevKrWString(name)) : nullptr;
}

// A missing option reads as false, so without "UpdateAutomatic" automatic update is switched off.
bool BoolOption(const char16_t* name) {
    const HevKrRefPtr<HevKrParUIValue> value = Option(name);
    return value && value->GetBool();
}

const char16_t* const kRadialOptions[] = {u"RadialMenuCommands1", u"RadialMenuCommands2", u"RadialMenuCommands3"};

// The feature manager runs passes until nothing is left to rebuild unless
// its update level limits them: level 1 stops after the first pass. The
// one-pass flag maps onto it (1: level 1, 0: no limit).
void SetOnePass(int onePass) {
    HevKrFeatureManager::Instance().SetUpdateLevel(onePass != 0 ? 1 : 0);
}

}  // namespace

// Only stores the setter and fills no menu. The constructor's first fill reaches the menus only if
// the setter is already installed by then.
void HevKrGlobalOptionController::SetRadialMenuCommands(RadialMenuSetter setter) {
    RadialMenuSetterCell() = std::move(setter);
}

HevKrGlobalOptionController::HevKrGlobalOptionController() {
    namespace E = HevKrEventParUIValue;
    const struct {
        const char16_t* name;
        void (HevKrGlobalOptionController::*handler)(HevKrEvent&, HevKrEventSender&, int);
        int code;
    } table[] = {
        {u"UpdateAutomatic", &HevKrGlobalOptionController::OnUpdateAutomatic, 0},
        {u"DynamicUpdate", &HevKrGlobalOptionController::OnDynamicUpdate, 0},
        {u"UpdateAlert", &HevKrGlobalOptionController::OnUpdateAlert, 0},
        {u"AlertMode", &HevKrGlobalOptionController::OnUpdateAlert, 0},
        {u"RadialMenuCommands1", &HevKrGlobalOptionController::OnRadialMenuCommands, 1},
        {u"RadialMenuCommands2", &HevKrGlobalOptionController::OnRadialMenuCommands, 2},
        {u"RadialMenuCommands3", &HevKrGlobalOptionController::OnRadialMenuCommands, 3},
    };
    for (const auto& entry : table) {
        // Options that do not exist are skipped, and the others are still connected.
        if (const HevKrRefPtr<HevKrParUIValue> value = Option(entry.name)) {
            value->AddListener(this, E::ValueChanged(), entry.handler, entry.code);
        }
    }
    const HevKrRefPtr<HevKrGlobalOptions>& options = HevKrGlobalOptions::Instance();
    if (const HevKrRefPtr<HevKrParList> root = options ? options->GetRootList() : nullptr) {
        // The cast gives null when the entry is missing or is not a list, and the step is then
        // passed over.
        if (const auto debug = HevKrRefPtr<HevKrParList>(dynamic_cast<HevKrParList*>(
                root->FindParameter(HevKrWString(u"Debug")).Get()))) {
            if (const auto memcheck = HevKrRefPtr<HevKrParUIValue>(dynamic_cast<HevKrParUIValue*>(
                    debug->FindParameter(HevKrWString(u"MaxMemcheckSize")).Get()))) {
                memcheck->AddListener(this, E::ValueChanged(), &HevKrGlobalOptionController::OnDebugOption, 0);
            }
        }
    }
    ApplyUpdateAutomatic();
    ApplyDynamicUpdate();
    ApplyUpdateAlert();
    for (int menu = 1; menu <= 3; ++menu) {
        ApplyRadialMenu(menu);
    }
}

HevKrGlobalOptionController::~HevKrGlobalOptionController() {
    // The listeners were registered with this object's address, so they are removed before it goes
    // away.
    UnsubscribeAll();
}

void HevKrGlobalOptionController::OnUpdateAutomatic(HevKrEvent&, HevKrEventSender&, int) {
    ApplyUpdateAutomatic();
}

void HevKrGlobalOptionController::OnDynamicUpdate(HevKrEvent&, HevKrEventSender&, int) {
    ApplyDynamicUpdate();
}

void HevKrGlobalOptionController::OnUpdateAlert(HevKrEvent&, HevKrEventSender&, int) {
    ApplyUpdateAlert();
}

void HevKrGlobalOptionController::OnRadialMenuCommands(HevKrEvent&, HevKrEventSender&, int code) {
    ApplyRadialMenu(code);
}

void HevKrGlobalOptionController::OnDebugOption(HevKrEvent&, HevKrEventSender&, int) {}

// Switching off clears the flag and leaves the update level as it was. Switching on sets the level
// before UpdateFeatures, so that the rebuild already runs under it: IsUpdateAll true gives level
// 0, false gives level 1.
void HevKrGlobalOptionController::ApplyUpdateAutomatic() {
    HevKrFeatureManager& manager = HevKrFeatureManager::Instance();
    if (!BoolOption(u"UpdateAutomatic")) {
        manager.SetAutomaticUpdate(false);
        return;
    }
    const HevKrRefPtr<HevKrGlobalOptions>& options = HevKrGlobalOptions::Instance();
    SetOnePass(options && options->IsUpdateAll() ? 0 : 1);
    manager.SetAutomaticUpdate(true);
    manager.UpdateFeatures(true, 3);
}

void HevKrGlobalOptionController::ApplyDynamicUpdate() {
    HevKrFeatureManager::Instance().SetDynamicUpdate(BoolOption(u"DynamicUpdate"));
}

void HevKrGlobalOptionController::ApplyUpdateAlert() {
    const HevKrRefPtr<HevKrParUIValue> mode = Option(u"AlertMode");
    HevKrViewController::GetInstance().SetUpdateAlert(BoolOption(u"UpdateAlert"), mode ? mode->GetInt() : 0);
}

void HevKrGlobalOptionController::ApplyRadialMenu(int menu) {
    // The range check also guards the index menu - 1 into the three option names.
    if (menu < 1 || menu > 3 || !RadialMenuSetterCell()) {
        return;
    }
    std::vector<HevKrRefPtr<HevKrUiCommand>> commands;
    if (const HevKrRefPtr<HevKrParUIValue> value = Option(kRadialOptions[menu - 1])) {
        for (const std::string& path : value->GetStdStrings()) {
            // Paths without a known command are left out and the order of the rest is kept: three
            // paths with the second unknown give two commands. A missing or empty option still
            // calls the setter, with an empty list.
            if (HevKrRefPtr<HevKrUiCommand> command = HevKrUiCommandList::GetInstance().FindCommand(path)) {
                commands.push_back(command);
            }
        }
    }
    // The menu's fixed centre command is the menu maker's to add.
    RadialMenuSetterCell()(menu, commands);
}
