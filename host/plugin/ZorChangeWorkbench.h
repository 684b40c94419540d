// The switch between the host's own window and the full-window workbench.
// The host command "Orvane" and the UI command "program/changeWorkbench"
// toggle; the process-wide RhinoToggle owns the running workbench with
// everything it needs (the host settings kept and overridden, the keyboard
// shortcuts, the viewport arrangement), builds it in a fixed order and takes
// it down in a fixed order, and ends it before the host quits.
#pragma once

#include <functional>
#include <memory>

#include "framework/HevKrEventSubscriber.h"
#include "interaction/commands/HevKrSystemController.h"
#include "interaction/commands/HevKrUiCommand.h"

class OrvaneCallBackInterface;
class OrvaneWindowCallBackInterface;

// What enters the full-window workbench when it is made, handed the host
// callback object and the activation listener (both move into it), and
// gives the host back when it is destroyed.
using ZorWorkbenchFactory = std::function<HevKrRefPtr<HevKrEventSubscriber>(
    std::unique_ptr<OrvaneCallBackInterface>, std::unique_ptr<OrvaneWindowCallBackInterface>)>;

class RhinoToggle : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(RhinoToggle, HevKrEventSubscriber)
    // The UI command at "program/changeWorkbench": never checked; its caption
    // and icon say what executing it will do.
    class ToggleUiCommand : public HevKrUiCommand {
        HEVKR_DECLARE_CLASS_NAMED(ToggleUiCommand, HevKrUiCommand, "RhinoToggle::ToggleUiCommand")
        ToggleUiCommand();
        bool DoExecute() override;
        // The caption and icon for a workbench that runs (true) or not.
        void ShowState(bool running);
    };

    // The process-wide switch, made on first use; it listens to the system
    // controller's quit from then on.
    static RhinoToggle& Instance();
    ~RhinoToggle() override;

    // Enters the workbench when it does not run, else leaves it.
    void Toggle();
    bool IsRunning() const;
    // The running workbench; null in the host's workbench.
    HevKrEventSubscriber* Workbench() const;

    // What makes the workbench (tests put a double in); an empty function
    // gives the plug-in's Qt workbench back.
    static void SetWorkbenchFactory(ZorWorkbenchFactory factory);
    // Tests: the start throws at the given step (1 to 8), 0 for none.
    static void SetStartFaultForTest(int step);

    void OnWantQuit(HevKrSystemController::WantQuitSystem& event, HevKrEventSender& sender, int code);

private:
    struct Record;
    RhinoToggle();
    void Start();
    static void End(std::unique_ptr<Record> record);
    std::unique_ptr<Record> m_record;
};

// Registers the UI command "program/changeWorkbench" and the body of the
// host command "Orvane" (the full mode's).
void ZorInstallWorkbenchSwitch();
// The toggle, as the command runs it (the auto-start uses it too).
void ZorToggleWorkbench();
