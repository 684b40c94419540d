/*
 * Supplies the bodies of the EditCurve, Selection and Ruler commands and the toggle of Highlights,
 * which ZorInstallPickCommands() enters in the maps by English name. EditCurve and Selection share
 * RunPickAndEdit(), which lets the user pick one object and passes it to the feature manager for
 * editing at idle. Ruler starts its tool, or ends it if it is already running.
 */
#include "host/plugin/ZorPickCommands.h"

#include "analysis/shading/HevKrGlobalShadingInfo.h"
#include "features/other/RynHighlightsKept.h"
#include "framework/HevKrEventHubs.h"
#include "framework/HevKrTranslator.h"
#include "host/plugin/ZorHostCommands.h"
#include "host/plugin/ZorToolCommandStart.h"
#include "host/plugin/ZorToolLauncher.h"
#include "interaction/commands/HevKrCommand.h"
#include "interaction/commands/HevKrCommandStarter.h"
#include "interaction/commands/HevKrUiCommand.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrFeatureManager.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "platform/host/document/rhinoSdkObject.h"
#include "platform/host/ui/rhinoSdkGet.h"

namespace {

// Each command has its own flag, so a waiting EditCurve pick does not make a Selection run return
// early.
bool g_editCurveWaits = false;
bool g_selectionWaits = false;

HevKrWString TranslatedCommandText(const char* text) {
    HevKrString translated;
    TranslateText(translated, HevKrTranslationContexts::ZorTranslateCommand, text);
    return HevKrWString(translated);
}

void PostUserMessage(const char* text) {
    HevKrUserMessageDispatcher::Instance()->SendMessage(TranslatedCommandText(text));
}

// What differs between the two pick commands; waits points to the flag of the command concerned.
struct PickAndEdit {
    bool* waits;
    const char* uiCommandName;
    bool curvesOnly;
    const char* prompt;
};

// Clears the busy flag also when the pick is left by an exception.
class PickWaiting {
public:
    explicit PickWaiting(bool* flag) : m_flag(flag) { *m_flag = true; }
    ~PickWaiting() { *m_flag = false; }
    PickWaiting(const PickWaiting&) = delete;
    PickWaiting& operator=(const PickWaiting&) = delete;

private:
    bool* m_flag;
};

CRhinoCommand::result RunPickAndEdit(const PickAndEdit& how) {
    // A run that begins while the pick of an earlier one waits does nothing.
    if (*how.waits) {
        return CRhinoCommand::success;
    }
    const HevKrRefPtr<HevKrUiCommand> ui = HevKrUiCommandList::GetInstance().FindCommand(how.uiCommandName);
    // The check mark shows that the pick is active, and its former state is put back at the end.
    // The command may be absent from the registry; the pick then runs without a mark.
    const bool wasChecked = ui && ui->IsChecked();
    if (ui) {
        ui->SetChecked(true);
    }

    CRhinoGetObject get;
    if (how.curvesOnly) {
        get.SetGeometryFilter(CRhinoGetObject::curve_object);
        // Together with the curve filter this admits free-standing curves and leaves out the edges
        // of surfaces.
        get.SetGeometryAttributeFilter(CRhinoGetObject::wire_curve);
    } else {
        get.SetGeometryFilter(CRhinoGetObject::point_object | CRhinoGetObject::curve_object |
                              CRhinoGetObject::surface_object | CRhinoGetObject::polysrf_object);
    }
    PostUserMessage(how.prompt);
    // The same words on the command line, which would otherwise ask for
    // bare "Input".
    get.SetCommandPrompt(TranslatedCommandText(how.prompt).GetData());
    CRhinoGet::result answer;
    {
        // The inner block ends the waiting as soon as the pick returns, before the object is
        // handed on.
        PickWaiting waiting(how.waits);
        // Minimum and maximum are both 1, so exactly one object is asked for.
        answer = get.GetObjects(1, 1);
    }
    // Clears the prompt after a cancelled pick as well as a completed one.
    PostUserMessage("");

    // A cancelled or empty pick skips the editing, yet the command still answers success.
    if (answer == CRhinoGet::object && get.ObjectCount() > 0) {
        if (const CRhinoObject* object = get.Object(0).Object()) {
            HevKrFeatureManager& manager = HevKrFeatureManager::Instance();
            // The object is set before the idle action is requested, so it is in place when that
            // action comes to run.
            manager.SetObjectToEdit(HevKrFeatureInfo::FromObject(object));
            manager.RequestIdleAction(2);
        }
    }
    if (ui) {
        ui->SetChecked(wasChecked);
    }
    return CRhinoCommand::success;
}

// The length leaves out the terminating zero: sizeof gives 12 for the 11 characters.
constexpr HevKrTypeDescriptor kRulerContext = HevKrMakeTypeDescriptor("RynRulerCmd", sizeof("RynRulerCmd") - 1);

CRhinoCommand::result RunRuler() {
    HevKrCommandStarter& starter = HevKrCommandStarter::Instance();
    const HevKrWString name(u"Ruler");
    // A second run works as an off switch: it ends the running ruler instead of starting another.
    if (starter.FindCommand(name)) {
        starter.EndCommand(name, true);
        return CRhinoCommand::success;
    }
    // The ruler has no dialog, so it needs no dialog factory.
    HevKrString label;
    TranslateText(label, kRulerContext, "Ruler 3D");
    // A launch that fails is reported in the same way as a command that is not available.
    if (!ZorLaunchTool(u"Ruler", HevKrWString(label), nullptr)) {
        return ZorCommandNotAvailable(u"Ruler");
    }
    return CRhinoCommand::success;
}

}  // namespace

bool ZorEditCurvePickWaits() { return g_editCurveWaits; }
bool ZorSelectionPickWaits() { return g_selectionWaits; }

// Calling this again replaces the entries with equal ones. The bodies capture nothing and use only
// the flags of this file and process-wide objects.
void ZorInstallPickCommands() {
    ZorSetCommandBody("EditCurve", [](const CRhinoCommandContext&) {
        return RunPickAndEdit({&g_editCurveWaits, "ZorEditCurve", true, "Select a curve to edit"});
    });
    ZorSetCommandBody("Selection", [](const CRhinoCommandContext&) {
        return RunPickAndEdit({&g_selectionWaits, "ZorSelection", false, "Select an object to edit"});
    });
    ZorSetCommandBody("Ruler", [](const CRhinoCommandContext&) { return RunRuler(); });
    ZorSetCommandToggle("Highlights", [] {
        // A running Highlights command is ended before the display is flipped. The visibility is
        // read again after the flip, so going from hidden to shown passes true to FollowShown().
        HevKrCommandStarter::Instance().EndCommand(HevKrWString(u"Highlights"), false);
        HevKrGlobalShadingInfo::GetInstance().ToggleVisible();
        RynHighlightsAnalysisOperator::FollowShown(HevKrGlobalShadingInfo::GetInstance().IsVisible());
    });
}
