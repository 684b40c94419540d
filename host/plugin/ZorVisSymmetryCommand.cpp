/*
 * Edits three symmetry settings in the view controller's parameter list through a repeating option
 * prompt. Each choice is written to its parameter and announced at once, before the next round, so
 * there is no final store step. Enter and cancel differ only in the result reported: neither takes
 * back choices already made.
 */
#include "host/plugin/ZorVisSymmetryCommand.h"

#include "host/plugin/ZorHostCommands.h"
#include "interaction/commands/HevKrViewController.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/ui/rhinoSdkGet.h"

namespace {

// Stores the value as a change the user made, so it travels to the views.
void ChangedByUser(HevKrParValue& value) { value.UpdateDependencies(value.GetFirstId(), true); }

CRhinoCommand::result VisSymmetryBody(const CRhinoCommandContext&) {
    const HevKrRefPtr<HevKrParUI> list = HevKrViewController::GetInstance().GetParameterList();
    // Without a list all three values stay null, so the one check below covers a missing list as
    // well as a missing parameter.
    const HevKrRefPtr<HevKrParValue> symmetry = list ? list->GetValue(HevKrWString(u"Symmetry")) : nullptr;
    const HevKrRefPtr<HevKrParValue> planeType = list ? list->GetValue(HevKrWString(u"SymmetryPlaneType")) : nullptr;
    const HevKrRefPtr<HevKrParValue> mode = list ? list->GetValue(HevKrWString(u"SymmetryMode")) : nullptr;
    if (!symmetry || !planeType || !mode) {
        RhinoApp().Print(u"VisSymmetry: the view settings are not available\n");
        return CRhinoCommand::failure;
    }
    bool enabled = symmetry->GetBool();
    // Any mode other than 0 counts as both; a toggle writes back just 0 or 1.
    bool both = mode->GetInt() != 0;
    // The parameter counts planes from 1, the option list from 0: a stored 2 preselects "Y", and
    // choosing "Z", entry 2, stores 3.
    const int plane = planeType->GetInt();
    // A plane outside 1 to 3 is offered as "X" until one is chosen.
    int typeIndex = plane >= 1 && plane <= 3 ? plane - 1 : 0;
    const ON_wString planes[] = {ON_wString(u"X"), ON_wString(u"Y"), ON_wString(u"Z")};
    while (true) {
        CRhinoGetOption get;
        get.SetCommandPrompt(u"Command options");
        get.AcceptNothing(true);
        // The toggles write through the pointers to the local flags, so both and enabled already
        // hold the new state when GetOption returns.
        const int bothIndex =
            get.AddCommandOptionToggle(ON_wString(u"both"), ON_wString(u"False"), ON_wString(u"True"), both, &both);
        const int typeOption = get.AddCommandOptionList(ON_wString(u"type"), 3, planes, typeIndex);
        const int enabledIndex = get.AddCommandOptionToggle(ON_wString(u"enabled"), ON_wString(u"False"),
                                                            ON_wString(u"True"), enabled, &enabled);
        const CRhinoGet::result answer = get.GetOption();
        if (answer == CRhinoGet::nothing) {
            return CRhinoCommand::success;
        }
        if (answer == CRhinoGet::cancel) {
            return CRhinoCommand::cancel;
        }
        const CRhinoCommandOption* option = get.Option();
        if (answer != CRhinoGet::option || option == nullptr) {
            return CRhinoCommand::failure;
        }
        if (option->m_option_index == bothIndex) {
            // The value is set before it is announced, so that the update carries the new state.
            mode->SetInt(both ? 1 : 0);
            ChangedByUser(*mode);
        } else if (option->m_option_index == enabledIndex) {
            symmetry->SetBool(enabled);
            ChangedByUser(*symmetry);
        } else if (option->m_option_index == typeOption) {
            const int chosen = option->m_list_option_current;
            // An entry outside the list changes nothing and the prompt is shown again.
            if (chosen >= 0 && chosen <= 2) {
                planeType->SetInt(chosen + 1);
                // The list has no pointer to write through, so its preselection for the next round
                // is kept up to date by hand.
                typeIndex = chosen;
                ChangedByUser(*planeType);
            }
        }
    }
}

}  // namespace

void ZorInstallVisSymmetryCommand() { ZorSetCommandBody("VisSymmetry", VisSymmetryBody); }
