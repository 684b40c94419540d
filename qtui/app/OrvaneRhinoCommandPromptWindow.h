// The workbench's command line. Inside the full-window workbench the host's
// own command line is hidden in the embedded host window; this floating
// window stands in for it: a history that mirrors what the host prints to
// its command window, a label with the prompt of the running command, and an
// input line whose text the host runs as a script. The checkable UI command
// "tools/commandprompt" carries the window's visibility, so every menu entry
// and tool button of that command shows and toggles it.
//
// The exchange with the host is by polling: every 500 ms while the window is
// shown it takes what the host printed since the last poll and reads whether
// a command runs. Capturing the host's output stays on while the window is
// hidden, so nothing printed meanwhile is lost.
#pragma once

#include <QString>

#include "framework/HevKrEventSubscriber.h"
#include "interaction/commands/HevKrUiCommand.h"
#include "qtui/app/OrvaneFloatingDialog.h"

class QCompleter;
class QHideEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QShowEvent;
class QSizeGrip;
class QTimerEvent;

// No meta-object of its own: it uses the floating dialog's signal and slots.
class OrvaneRhinoCommandPromptWindow : public OrvaneFloatingDialog, public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(OrvaneRhinoCommandPromptWindow, HevKrEventSubscriber)

    // The parent is the workbench's main window.
    explicit OrvaneRhinoCommandPromptWindow(QWidget* parent);
    ~OrvaneRhinoCommandPromptWindow() override;

    // The UI command that carries the window's visibility.
    static constexpr const char* kCommandPath = "tools/commandprompt";
    // Shown while a command runs and the host gives no prompt.
    static QString noPromptText();

    // One poll, as the timer runs it: the new host output into the history,
    // the prompt label and the completion after the host's state, then the
    // history to its end unless the user scrolled up.
    void poll();

    void readConfig() override;
    void writeConfig() override;
    void resetAll() override;

    // The command's events (but its invalidation) make the window follow
    // its checked flag; a checked flag also raises and activates it.
    void OnEvent(HevKrEvent& event, HevKrEventSender& sender) override;

    QPlainTextEdit* historyView() const { return m_history; }
    QLineEdit* inputLine() const { return m_input; }
    QLabel* promptLabel() const { return m_promptLabel; }
    QSizeGrip* sizeGrip() const { return m_sizeGrip; }
    // The completer over the host's command names; attached to the input
    // line only while no command runs.
    QCompleter* commandCompleter() const { return m_completer; }
    // Whether the history moves to its end after each poll.
    bool followsOutput() const { return m_followOutput; }
    // Whether the polling timer runs (only while the window is shown).
    bool isPolling() const { return m_timerId != -1; }
    // Null when the registry had no such command at construction.
    const HevKrRefPtr<HevKrUiCommand>& command() const { return m_command; }

protected:
    void timerEvent(QTimerEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void historyScrolled(int value);
    void submit();

    QPlainTextEdit* m_history = nullptr;
    QLineEdit* m_input = nullptr;
    QCompleter* m_completer = nullptr;
    QLabel* m_promptLabel = nullptr;
    QSizeGrip* m_sizeGrip = nullptr;
    HevKrRefPtr<HevKrUiCommand> m_command;
    bool m_updating = false;
    bool m_followOutput = true;
    int m_timerId = -1;
};
