/*
 * Starts and ends the full-window workbench as one unit of state, a Record whose presence in
 * m_record means running. Start fills a local record step by step and stores it only when all
 * steps succeeded; End accepts a record at any stage of completion, so the toggle, the failed
 * start, the host's quit and the destructor share one way down. The UI command only shows the
 * state and passes its execution to the process-wide switch.
 */
#include "host/plugin/ZorChangeWorkbench.h"

#include <stdexcept>
#include <string>
#include <utility>

#include "framework/HevKrTranslator.h"
#include "host/plugin/OrvaneCallBacks.h"
#include "host/plugin/OrvaneHostSettingsOverride.h"
#include "host/plugin/ZorHostCommands.h"
#include "host/plugin/ZorOrvaneRhinoViewportSetter.h"
#include "host/plugin/ZorOrvaneUiAutoStarter.h"
#include "host/plugin/ZorSettingsBackup.h"
#include "interaction/commands/HevKrUiController.h"
#include "interaction/tools/HevKrShortcutHandler.h"
#include "qtui/app/OrvaneRhinoUi.h"
#include "platform/host/document/rhinoSdkApp.h"

namespace {

// The Qt workbench of this plug-in.
HevKrRefPtr<HevKrEventSubscriber> MakeOrvaneRhinoUi(std::unique_ptr<OrvaneCallBackInterface> callbacks,
                                                    std::unique_ptr<OrvaneWindowCallBackInterface> listener) {
    return HevKrRefPtr<HevKrEventSubscriber>(HevKrMakeRef<OrvaneRhinoUi>(std::move(callbacks), std::move(listener)));
}

ZorWorkbenchFactory& WorkbenchFactory() {
    static ZorWorkbenchFactory factory = MakeOrvaneRhinoUi;
    return factory;
}

int& StartFault() {
    static int step = 0;
    return step;
}

// Step 0 matches no call, since the calls in Start pass 1 to 8.
void FailAt(int step) {
    if (StartFault() == step) {
        throw std::runtime_error("workbench start failed at step " + std::to_string(step));
    }
}

// Without a parameter of this name nothing is set and the start goes on.
void SetWorkbenchRunning(bool running) {
    if (const HevKrRefPtr<HevKrParValue> value =
            HevKrUiController::GetInstance().GetValue(HevKrWString(u"OrvaneUiIsRunning"))) {
        value->SetBool(running);
    }
}

// The one toggle command; made with the switch's install, kept for the
// process like the registry entry.
HevKrRefPtr<RhinoToggle::ToggleUiCommand>& ToggleCommand() {
    static HevKrRefPtr<RhinoToggle::ToggleUiCommand> command;
    return command;
}

// Until the switch is installed there is no command object, and the state change goes unshown.
void ShowToggleState(bool running) {
    if (ToggleCommand()) {
        ToggleCommand()->ShowState(running);
    }
}

}  // namespace

// What a running workbench holds, in the order it is built.
struct RhinoToggle::Record {
    // Decides whether End removes the backup file.
    bool backupWritten = false;
    HevKrRefPtr<HevKrShortcutHandler> shortcuts;
    std::unique_ptr<OrvaneHostSettingsOverride> settings;
    HevKrRefPtr<HevKrEventSubscriber> workbench;
    HevKrRefPtr<ZorOrvaneRhinoViewportSetter> viewportSetter;
    // Set last, so End clears the shared running flag only for a start that got as far as setting
    // it.
    bool running = false;
};

// ---------------------------------------------------------------------------

RhinoToggle::ToggleUiCommand::ToggleUiCommand() { ShowState(false); }

bool RhinoToggle::ToggleUiCommand::DoExecute() {
    RhinoToggle::Instance().Toggle();
    return true;
}

// The caption names the destination, not the present state: a running workbench offers the way
// back to the host.
void RhinoToggle::ToggleUiCommand::ShowState(bool running) {
    HevKrString caption;
    TranslateText(caption, StaticTypeDescriptor(), running ? "Switch over to zorhost" : "Switch over to Orvane");
    SetCaption(std::string(caption.GetData(), static_cast<std::size_t>(caption.GetLength())));
    SetIconPath(running ? ":/icons/rhino/rhino.svg" : ":/icons/ui/orvane_logo.svg");
}

// ---------------------------------------------------------------------------

RhinoToggle::RhinoToggle() {
    Subscribe(&HevKrSystemController::Instance(), HevKrSystemController::WantQuitSystem(), &RhinoToggle::OnWantQuit,
              0);
}

RhinoToggle::~RhinoToggle() {
    // Unsubscribing first keeps a quit event from entering OnWantQuit while the record is taken
    // down.
    UnsubscribeAll();
    End(std::move(m_record));
}

RhinoToggle& RhinoToggle::Instance() {
    static RhinoToggle toggle;
    return toggle;
}

// False during Start, which stores the record at its end, and false again during End, whose
// callers have already moved the record out.
bool RhinoToggle::IsRunning() const { return m_record != nullptr; }

HevKrEventSubscriber* RhinoToggle::Workbench() const { return m_record ? m_record->workbench.Get() : nullptr; }

void RhinoToggle::SetWorkbenchFactory(ZorWorkbenchFactory factory) {
    WorkbenchFactory() = factory ? std::move(factory) : ZorWorkbenchFactory(MakeOrvaneRhinoUi);
}

void RhinoToggle::SetStartFaultForTest(int step) { StartFault() = step; }

void RhinoToggle::Toggle() {
    if (!m_record) {
        Start();
        return;
    }
    ShowToggleState(false);
    // The move empties m_record before End runs, so anything that asks during the teardown sees a
    // workbench that is not running.
    End(std::move(m_record));
}

// A failure at step 7, for example, leaves shortcuts, settings and workbench made but no viewport
// setter and running still false; End then skips the flag, ignores the null setter and releases
// the rest.
void RhinoToggle::Start() {
    ShowToggleState(true);
    auto record = std::make_unique<Record>();
    try {
        FailAt(1);
        // Written before the override object below is made, so the host settings are saved while
        // it has not touched them yet.
        record->backupWritten = WriteSettingsBackup(BackupFilePath());
        FailAt(2);
        record->shortcuts = HevKrMakeRef<HevKrShortcutHandler>();
        FailAt(3);
        auto listener = std::make_unique<OrvaneWindowCallback>(record->shortcuts.Get());
        FailAt(4);
        std::unique_ptr<OrvaneCallBackInterface> callbacks = std::make_unique<OrvaneCallBacksRhino>();
        FailAt(5);
        record->settings = std::make_unique<OrvaneHostSettingsOverride>();
        FailAt(6);
        if (WorkbenchFactory()) {
            // A factory may return null; the start still succeeds, and Workbench() then gives null
            // although IsRunning() is true.
            record->workbench = WorkbenchFactory()(std::move(callbacks), std::move(listener));
        }
        FailAt(7);
        record->viewportSetter = HevKrMakeRef<ZorOrvaneRhinoViewportSetter>();
        FailAt(8);
        SetWorkbenchRunning(true);
        record->running = true;
    } catch (const std::exception& e) {
        // Nothing half-built stays: what was made goes again, the host gets
        // its settings back, and the command offers the start again.
        RhinoApp().Print("Orvane: the workbench could not be started: %s\n", e.what());
        End(std::move(record));
        // End removes the file only when backupWritten is set; this call also covers a write that
        // threw or reported false.
        RemoveSettingsBackup();
        ShowToggleState(false);
        return;
    }
    // Toggle calls Start only without a record, so previous is normally null and End returns at
    // once.
    std::unique_ptr<Record> previous = std::move(m_record);
    m_record = std::move(record);
    End(std::move(previous));
}

// Takes the record by value and so owns it to the end; a null record is a no-op. The settings
// override outlives the workbench, and the backup file goes last, after the override object is
// gone.
void RhinoToggle::End(std::unique_ptr<Record> record) {
    if (!record) {
        return;
    }
    if (record->running) {
        SetWorkbenchRunning(false);
    }
    record->shortcuts.Reset();
    record->viewportSetter.Reset();
    record->workbench.Reset();
    record->settings.reset();
    if (record->backupWritten) {
        RemoveSettingsBackup();
    }
}

void RhinoToggle::OnWantQuit(HevKrSystemController::WantQuitSystem&, HevKrEventSender&, int) {
    if (m_record) {
        ShowToggleState(false);
        End(std::move(m_record));
    }
}

// ---------------------------------------------------------------------------

void ZorToggleWorkbench() { RhinoToggle::Instance().Toggle(); }

void ZorInstallWorkbenchSwitch() {
    // The auto-start at load turns the same switch.
    ZorSetWorkbenchSwitch(ZorToggleWorkbench);
    ZorSetCommandBody("Orvane", [](const CRhinoCommandContext&) {
        ZorToggleWorkbench();
        // Reports success even when the start failed, because Start catches standard exceptions
        // and prints the reason itself.
        return CRhinoCommand::success;
    });
    HevKrUiCommandList& registry = HevKrUiCommandList::GetInstance();
    // A repeated install finds the path taken and adds no second entry.
    if (!registry.FindCommand("program/changeWorkbench")) {
        if (!ToggleCommand()) {
            ToggleCommand() = HevKrMakeRef<RhinoToggle::ToggleUiCommand>();
        }
        registry.AddCommand("program/changeWorkbench", ToggleCommand());
    }
}
