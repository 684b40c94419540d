// The UI commands the plug-in registers: host macros run at once or at the
// next idle call, functions, the wrappers of the plug-in's host commands
// (checked while their tool runs), the highlight toggle, the display
// variants and the command-prompt toggle. Every change of caption, icon,
// checkable or checked state is announced with a plain HevKrEvent.
#pragma once

#include <functional>
#include <string>

#include "framework/HevKrEvent.h"
#include "framework/HevKrEventsGeneral.h"
#include "interaction/commands/HevKrUiCommand.h"

class ZorBaseCommand;

// The common base of the plug-in's UI commands; the checkable and checked
// state is the framework command's own.
class ZorCheckableUiCommand : public HevKrUiCommand {
    HEVKR_DECLARE_CLASS(ZorCheckableUiCommand, HevKrUiCommand)
    explicit ZorCheckableUiCommand(std::string caption = std::string(), std::string iconPath = std::string());
};

// Runs its macro at once, echo off.
class ZorRhinoCommand : public ZorCheckableUiCommand {
    HEVKR_DECLARE_CLASS(ZorRhinoCommand, ZorCheckableUiCommand)
    ZorRhinoCommand(std::string caption, std::string iconPath, std::u16string macro);
    bool DoExecute() override;
    const std::u16string& GetMacro() const { return m_macro; }

protected:
    std::u16string m_macro;
};

// Cancels a running host command at once, then runs its macro at the next
// idle call.
class ZorRhinoCommandDeleaed : public ZorRhinoCommand {
    HEVKR_DECLARE_CLASS(ZorRhinoCommandDeleaed, ZorRhinoCommand)
    ZorRhinoCommandDeleaed(std::string caption, std::string iconPath, std::u16string macro);
    bool DoExecute() override;
};

// Calls its function.
class HevKrUiCommandFunct : public ZorCheckableUiCommand {
    HEVKR_DECLARE_CLASS(HevKrUiCommandFunct, ZorCheckableUiCommand)
    HevKrUiCommandFunct(std::string caption, std::string iconPath, std::function<void()> function);
    bool DoExecute() override;

private:
    std::function<void()> m_function;
};

// The tool-command events the wrappers follow: a tool command of that name
// started or stopped. Published by the command starter through
// ZorToolCommandEvents.
class ZorToolCommandEvent : public HevKrEvent {
    HEVKR_DECLARE_CLASS(ZorToolCommandEvent, HevKrEvent)
    explicit ZorToolCommandEvent(std::string name = std::string()) : commandName(std::move(name)) {}
    std::string commandName;
};
class ZorToolCommandStarted : public ZorToolCommandEvent {
    HEVKR_DECLARE_CLASS(ZorToolCommandStarted, ZorToolCommandEvent)
    using ZorToolCommandEvent::ZorToolCommandEvent;
};
class ZorToolCommandStopped : public ZorToolCommandEvent {
    HEVKR_DECLARE_CLASS(ZorToolCommandStopped, ZorToolCommandEvent)
    using ZorToolCommandEvent::ZorToolCommandEvent;
};

// The process-wide publisher of the tool-command events.
class ZorToolCommandEvents : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(ZorToolCommandEvents, HevKrEventSubscriber)
    static ZorToolCommandEvents& Instance();
    void PublishStarted(const std::string& name);
    void PublishStopped(const std::string& name);
};

// The UI command of a host command: captioned with its translated name,
// checked while at least one start of its tool is not matched by a stop,
// executing the host command's body.
class CommandoCommand : public ZorCheckableUiCommand {
    HEVKR_DECLARE_CLASS(CommandoCommand, ZorCheckableUiCommand)
    explicit CommandoCommand(ZorBaseCommand* command);
    ~CommandoCommand() override;
    bool DoExecute() override;

    int GetRunningCount() const { return m_running; }
    const std::string& GetEnglishName() const { return m_englishName; }

    void OnStarted(ZorToolCommandStarted& event, HevKrEventSender& sender, int code);
    void OnStopped(ZorToolCommandStopped& event, HevKrEventSender& sender, int code);

private:
    int m_running = 0;
    ZorBaseCommand* m_command;
    std::string m_englishName;
};

// Shows and hides the shaded analyses; checked while they show a current
// entry.
class HighlightsToggleCmd : public ZorCheckableUiCommand {
    HEVKR_DECLARE_CLASS(HighlightsToggleCmd, ZorCheckableUiCommand)
    HighlightsToggleCmd();
    ~HighlightsToggleCmd() override;
    bool DoExecute() override;
    void OnVisibleChanged(HevKrEventsGeneral::VisibleChanged& event, HevKrEventSender& sender, int code);

private:
    void UpdateChecked();
};

// The system's shaded or wireframe display mode in the active view.
class OrvaneShadingCommand : public ZorCheckableUiCommand {
    HEVKR_DECLARE_CLASS(OrvaneShadingCommand, ZorCheckableUiCommand)
    OrvaneShadingCommand(std::string caption, std::string iconPath);
    bool DoExecute() override;
};
class OrvaneWireframeCommand : public ZorCheckableUiCommand {
    HEVKR_DECLARE_CLASS(OrvaneWireframeCommand, ZorCheckableUiCommand)
    OrvaneWireframeCommand(std::string caption, std::string iconPath);
    bool DoExecute() override;
};
// From the system's wireframe mode to its shaded mode; from any other mode
// to the system's wireframe mode.
class ShadingWireToggleCommand : public ZorCheckableUiCommand {
    HEVKR_DECLARE_CLASS(ShadingWireToggleCommand, ZorCheckableUiCommand)
    ShadingWireToggleCommand();
    bool DoExecute() override;
};

// Checkable; executing inverts its checked state.
class CommandPromtCmd : public ZorCheckableUiCommand {
    HEVKR_DECLARE_CLASS(CommandPromtCmd, ZorCheckableUiCommand)
    explicit CommandPromtCmd(std::string caption);
    bool DoExecute() override;
};

// UTF-8 of a UTF-16 text (a lone surrogate becomes U+FFFD).
std::string ZorUtf8(const std::u16string& text);
