/*
 * Runs feature updates under a borrowed update level and lets the user edit the lasting level at a
 * prompt. The host command bodies and the UI commands both end in ZorRunUpdate, so the two ways
 * behave alike. The level lives in the shared feature manager: ZorRunUpdate puts the former value
 * back, while the prompt works on a local copy and stores it only at its end.
 */
#include "host/plugin/ZorUpdateCommands.h"

#include "framework/HevKrTranslator.h"
#include "host/plugin/ZorHostCommands.h"
#include "host/plugin/ZorUiCommands.h"
#include "interaction/commands/HevKrUiCommand.h"
#include "model/document/HevKrFeatureManager.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/rhinoSdkDoc.h"
#include "platform/host/ui/rhinoSdkGet.h"

namespace {

std::string Translated(const char* text) {
    HevKrString out;
    TranslateText(out, HevKrTranslationContexts::ZorTranslateCommand, text);
    return std::string(out.GetData(), static_cast<std::size_t>(out.GetLength()));
}

CRhinoCommand::result UpdateLevelBody(const CRhinoCommandContext&) {
    HevKrFeatureManager& manager = HevKrFeatureManager::Instance();
    int working = manager.GetUpdateLevel();
    const ON_wString values[] = {ON_wString(u"Full"), ON_wString(u"Off"), ON_wString(u"Level")};
    // Maps the level to a list entry: -1 shows "Full", 0 shows "Off" and 3 shows "Level".
    int selected = working < 0 ? 0 : (working == 0 ? 1 : 2);
    bool chosen = false;
    // Each round builds a new prompt from the working values. Cancel and failure return from
    // inside the loop and leave the manager's level as it was; only a break reaches the store
    // below.
    while (true) {
        CRhinoGetOption get;
        get.SetCommandPrompt(u"Command options");
        get.AcceptNothing(true);
        const int listIndex = get.AddCommandOptionList(ON_wString(u"Update"), 3, values, selected);
        const int levelIndex = get.AddCommandOptionInteger(ON_wString(u"Level"), &working, u"Level", 1, 5);
        const CRhinoGet::result answer = get.GetOption();
        if (answer == CRhinoGet::nothing) {
            // Enter stores only after "Level" was picked from the list; otherwise the command ends
            // without a change.
            if (chosen) {
                break;
            }
            return CRhinoCommand::success;
        }
        if (answer == CRhinoGet::cancel) {
            return CRhinoCommand::cancel;
        }
        const CRhinoCommandOption* option = get.Option();
        if (answer != CRhinoGet::option || option == nullptr) {
            return CRhinoCommand::failure;
        }
        if (option->m_option_index == listIndex) {
            const int entry = option->m_list_option_current;
            if (entry == 0 || entry == 1) {
                const int value = entry == 0 ? -1 : 0;
                // With the value already in force there is nothing to store. Once "Level" was
                // picked the working value no longer mirrors the manager, so the choice is stored
                // in any case.
                if (value != working || chosen) {
                    working = value;
                    break;
                }
                return CRhinoCommand::success;
            }
            if (entry != 2) {
                return CRhinoCommand::failure;
            }
            // "Level" starts at 1 and the prompt comes back for a number: Enter now stores 1,
            // typing 4 first stores 4.
            working = 1;
            chosen = true;
            selected = 2;
        } else if (option->m_option_index != levelIndex) {
            return CRhinoCommand::failure;
        }
        // The integer option wrote the typed number into the working value;
        // ask again.
    }
    manager.SetUpdateLevel(working);
    return CRhinoCommand::success;
}

}  // namespace

void ZorRunUpdate(int level) {
    HevKrFeatureManager& manager = HevKrFeatureManager::Instance();
    // The manager's level has to be set before the update runs and put back after it, or a single
    // "UpdateAll" would change the setting made with "UpdateLevel".
    const int remembered = manager.GetUpdateLevel();
    manager.SetUpdateLevel(level);
    manager.UpdateFeatures(true, 3);
    manager.SetUpdateLevel(remembered);
    if (CRhinoDoc* doc = RhinoApp().ActiveDoc()) {
        doc->Redraw();
    }
}

void ZorInstallUpdateCommands() {
    ZorSetCommandBody("UpdateAll", [](const CRhinoCommandContext&) {
        ZorRunUpdate(0);
        return CRhinoCommand::success;
    });
    ZorSetCommandBody("Update", [](const CRhinoCommandContext&) {
        ZorRunUpdate(1);
        return CRhinoCommand::success;
    });
    ZorSetCommandBody("UpdateLevel", UpdateLevelBody);
    HevKrUiCommandList& registry = HevKrUiCommandList::GetInstance();
    // A name already registered keeps its command, so a repeated install adds no second one.
    if (!registry.FindCommand("parametric/updateAll")) {
        registry.AddCommand("parametric/updateAll", HevKrMakeRef<HevKrUiCommandFunct>(
                                                        Translated("Update All"), ":/icons/ui/UpdateAll.svg",
                                                        [] { ZorRunUpdate(0); }));
    }
    if (!registry.FindCommand("parametric/updateStep")) {
        registry.AddCommand("parametric/updateStep",
                            HevKrMakeRef<HevKrUiCommandFunct>(Translated("Update"), ":/icons/ui/UpdateStep.svg",
                                                              [] { ZorRunUpdate(1); }));
    }
}
