// Stand-in host: where input comes from and where it goes. A waiting getter
// asks the current zh::InputDriver for its next item: headless a script queue
// (an empty queue answers "no more", which cancels the getter, so no test can
// hang); zorhost installs a driver with a nested event loop. Dialog items go
// to the innermost registered dialog target. Messages about input (refused
// items, items nobody takes, reader messages) are kept in a log and printed
// to the command line.
//
// Re-entrancy rules:
// - a cancel ("!" item or RhinoApp().RunScript("!")) cancels only the
//   innermost waiting getter; asked from that getter's own callback, the
//   getter answers cancel as soon as control is back in its loop;
// - a cancel asked while no getter waits is dropped, never kept;
// - idle runs only at top level, between items, never while a getter waits;
// - while a getter waits, a script other than "!" is refused.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/host/ui/zh_macro.h"
#include "platform/win/win_menu.h"
#include "platform/win/win_types.h"

class CRhinoGet;
class CRhinoObject;

namespace zh {

class InputDriver {
public:
    virtual ~InputDriver() = default;
    // The next item for whoever waits; false when no more input comes.
    virtual bool NextItem(InputItem& item) = 0;
    // Whether a person at the window answers through this driver, so that
    // the host's questions may wait for one; a script answers from its items.
    virtual bool PersonAnswers() const { return false; }
    // Takes the next item when it is an "answer" item; nothing else is taken.
    virtual bool TakeAnswer(InputItem& item)
    {
        (void)item;
        return false;
    }
    // Takes the next item when it answers a file dialog: a "string" item
    // (the path) or a cancel ("!"); nothing else is taken.
    virtual bool TakeFileChoice(InputItem& item)
    {
        (void)item;
        return false;
    }
    // Drops the items left: the macro stops, and waiting getters cancel.
    virtual void Stop() {}
    // Where the last item handed out was read ("<source>:<line>"); empty
    // when none was.
    virtual std::string LastWhere() const { return std::string(); }
};

// The headless driver: items in order.
class ScriptQueue : public InputDriver {
public:
    bool NextItem(InputItem& item) override;
    bool TakeAnswer(InputItem& item) override;
    bool TakeFileChoice(InputItem& item) override;
    void Stop() override
    {
        m_items.clear();
        m_stopped = true;
    }
    // Whether the queue was stopped (a refused line ended its macro).
    bool Stopped() const { return m_stopped; }
    void Append(const InputItem& item) { m_items.push_back(item); }
    void Append(const std::vector<InputItem>& items);
    // Reads a macro text and appends its items; the reader's messages are
    // logged. Answers the number of items appended.
    int AppendMacro(const std::string& text, const std::string& source = "macro");
    size_t Size() const { return m_items.size(); }
    void Clear() { m_items.clear(); }

private:
    std::deque<InputItem> m_items;
    bool m_stopped = false;
};

// The driver getters wait on: the innermost one installed, else the process'
// headless queue.
InputDriver& CurrentInputDriver();
// Stops every driver installed that no person answers through (the running
// macros, innermost first), and the headless queue.
void StopScriptDrivers();
ScriptQueue& HeadlessQueue();
// Whether a macro drives the host now: the innermost driver installed is a
// script's (a macro run, headless or in zorhost), not a person's. Input
// given to the headless queue without a driver installed is no macro run.
bool MacroRuns();

// Installs a driver for its lifetime (nested scopes stack).
class InputDriverScope {
public:
    explicit InputDriverScope(InputDriver& driver);
    ~InputDriverScope();
    InputDriverScope(const InputDriverScope&) = delete;
    InputDriverScope& operator=(const InputDriverScope&) = delete;

private:
    InputDriver* m_driver;
};

// The input log.
void LogInput(const std::string& message);
void LogInput(const InputItem& item, const std::string& reason);
const std::vector<std::string>& InputLog();
void ClearInputLog();

// A dialog that takes "dialog" and "set" items (the presenter double in
// tests, the real presenter and Qt dialog later). False refuses the item.
class DialogTarget {
public:
    virtual ~DialogTarget();
    virtual bool OnDialogItem(const InputItem& item) = 0;
    // How often in a row input ran out while a prompt of this dialog's
    // command waited, with no item read between.
    int exhaustedInARow = 0;
};
// Targets stack: the last registered is the innermost. Unregistering removes
// the target wherever it is.
void RegisterDialogTarget(DialogTarget* target);
void UnregisterDialogTarget(DialogTarget* target);
DialogTarget* InnermostDialogTarget();
// Hands a "dialog" or "set" item to the innermost target; false (logged) when
// there is none or it refused the item. While a macro runs, a refused item
// ends it (RefuseMacroLine).
bool DeliverDialogItem(const InputItem& item);
// Logs why the item is refused; while a macro runs (no person answers), the
// macro stops there: nothing after a refused line runs.
void RefuseMacroLine(const InputItem& item, const std::string& why);
// A command tells the host that its final build was refused: the build of
// its dialog's OK, or of a command that builds once as it runs. Its box has
// named the cause and the model is as the command found it. While a macro
// runs, the item that asked for that build (the "dialog OK", the script
// that ran the command) is refused once it has run, its box answered or
// not: the refusal and the box's text are logged with the item's line, and
// nothing after it runs, a save among it, since the lines after it were
// written for a model the build would have made. A person sees the box and
// goes on.
void ReportRefusedBuild();

// Waiting getters, innermost last.
int WaitingGetterCount();
CRhinoGet* InnermostWaitingGetter();
// Asks the innermost waiting getter to cancel; false (the request dropped and
// logged) when no getter waits.
bool RequestCancel();

// Called after a cancel was set on the innermost waiting getter, so that a
// driver waiting inside an event loop can return to the getter (zorhost);
// an empty function removes it.
void SetCancelListener(std::function<void()> listener);

// Asks for a file name (the host's file commands given none). While a
// macro runs, its next item answers the dialog of the title (by default
// "Open" or "Save As"; zh_file_choice.h); otherwise a person: zorhost shows
// a file dialog. False when cancelled, or when no asker is set (headless).
using FileNameAsker = std::function<bool(bool forSaving, std::string& path)>;
void SetFileNameAsker(FileNameAsker asker);
bool AskFileName(bool forSaving, std::string& path, const char* title = nullptr);

// The hook that sees every window message of a view before it is
// translated (the host services register one); true when it consumed the
// message. An empty function removes it.
using PreTranslateHook = std::function<bool(const MSG& message)>;
void SetPreTranslateHook(PreTranslateHook hook);
// Where a "key" item goes while a window of the host other than its views
// has the keyboard (a tool dialog a person is typing into): zorhost sets a
// function that hands the key to that window and answers true; false, or no
// function, leaves the key to the views' hook. An empty function removes it.
using KeyWindowDeliverer = std::function<bool(int key, bool shift, bool ctrl, bool alt)>;
void SetKeyWindowDeliverer(KeyWindowDeliverer deliverer);
// Turns a "mouse" or "key" item into messages for the active view: the key
// table (modifiers, mouse buttons, the key) and the cursor are written as at
// the event, then each message goes to the hook. Mouse positions are client
// coordinates of the active view. False without an active view, without a
// hook, or for a key outside 0..255: logged, or, when why is given, the
// reason written there instead.
bool DeliverInputMessage(const InputItem& item, std::string* why = nullptr);

// A "cursor" item: the cursor moves to the client point of the active view
// (no message goes out). False without an active view (logged, or the
// reason written to why).
bool MoveCursor(const InputItem& item, std::string* why = nullptr);
// The document object a macro names (a UUID or an object name); null when
// there is none.
const CRhinoObject* FindMacroObject(const std::string& nameOrId);
// A "select" item: selects the named object, or its component, in the host
// as a person does before a command. False (logged, or why) for a missing,
// unselectable object or a component it lacks.
bool SelectMacroObject(const InputItem& item, std::string* why = nullptr);

// "menu" items: the current menu presenter (win_menu.h) takes the id as the
// answer of the next popup. False (logged, or the reason in why) when no
// presenter is installed or it takes no scripted choice.
bool LoadMenuChoice(const InputItem& item, std::string* why = nullptr);

// The popup presenter of headless runs and tests: each popup answers the
// choice a "menu" item loaded before it, once, or is dismissed when none was
// loaded. A loaded id the popup cannot answer (no such item, a separator, a
// popup, a greyed or disabled item) is refused with a logged message and the
// popup is dismissed.
class ScriptedMenuPresenter : public MenuPresenter {
public:
    void MenuBarChanged() override {}
    bool TrackPopup(HMENU menu, int x, int y, UINT& chosen) override;
    bool LoadChoice(UINT id) override;
    // Popups shown so far, and the screen point of the last.
    int PopupCount() const { return m_popups; }
    POINT LastPosition() const { return m_last; }

private:
    bool m_loaded = false;
    UINT m_choice = 0;
    int m_popups = 0;
    POINT m_last{0, 0};
};

// "screenshot" items. A handler set here takes them (zorhost: the view's
// pixels as PNG); without one, the headless writer draws one frame of the
// active view into a recording pipeline and writes its draw calls as text
// (zh::ViewFrameText) to "<folder>/<name>.txt", when a folder is set. The
// handler answers false with the reason in why. An empty function removes
// the handler; an empty folder unsets it.
using ScreenshotHandler = std::function<bool(const std::string& name, std::string& why)>;
void SetScreenshotHandler(ScreenshotHandler handler);
void SetScreenshotFolder(const std::string& folder);
const std::string& ScreenshotFolder();
// Takes the item's screenshot (of the view, or of the whole screen); false
// (logged with the item's line) when nobody could take it or it could not
// be written.
bool TakeScreenshot(const InputItem& item);

// "screenshot <name> screen" items. A handler set here takes them (zorhost:
// the primary screen's pixels as PNG). Without one, the headless writer
// writes "<folder>/<name>.txt", when a folder is set: the screen dump
// handler's text (the running workbench's widgets), when one is set, then
// the window operations recorded so far (zh::WindowCallLines, the host's
// main window named "main"), one a line. An empty function removes the
// handler.
void SetScreenScreenshotHandler(ScreenshotHandler handler);
// What the headless writer puts before the window operations: a program
// that puts up windows of its own (the workbench) installs one while its
// windows are up. Answers the handler replaced, so that it can be put back;
// an empty function removes it.
using ScreenDumpHandler = std::function<std::string()>;
ScreenDumpHandler SetScreenDumpHandler(ScreenDumpHandler handler);
// The headless text of a whole-screen screenshot, as the writer writes it.
std::string ScreenDumpText();

// "action <path>" items: what a click on the path's menu entry or tool
// button does. The handler set here does it: the plug-in's, while it is
// loaded, executes the UI command of the path; the workbench, while it
// runs, puts its own in place (its action for the path) and the one before
// back when it ends. The handler answers false, the reason in why, when
// nothing was done (no command or action for the path, a disabled one).
// Answers the handler replaced; an empty function removes it.
using ActionHandler = std::function<bool(const std::string& path, std::string& why)>;
ActionHandler SetActionHandler(ActionHandler handler);
// Installs a handler for its lifetime, then puts back the one it replaced.
class ActionHandlerScope {
public:
    explicit ActionHandlerScope(ActionHandler handler) : m_previous(SetActionHandler(std::move(handler))) {}
    ~ActionHandlerScope() { SetActionHandler(std::move(m_previous)); }
    ActionHandlerScope(const ActionHandlerScope&) = delete;
    ActionHandlerScope& operator=(const ActionHandlerScope&) = delete;

private:
    ActionHandler m_previous;
};
// The same for the screen dump handler.
class ScreenDumpHandlerScope {
public:
    explicit ScreenDumpHandlerScope(ScreenDumpHandler handler)
        : m_previous(SetScreenDumpHandler(std::move(handler)))
    {
    }
    ~ScreenDumpHandlerScope() { SetScreenDumpHandler(std::move(m_previous)); }
    ScreenDumpHandlerScope(const ScreenDumpHandlerScope&) = delete;
    ScreenDumpHandlerScope& operator=(const ScreenDumpHandlerScope&) = delete;

private:
    ScreenDumpHandler m_previous;
};
// Does the item's action through the handler; false (logged with the
// item's line, the macro going on) when no handler is installed, it
// refused or it threw.
bool TriggerAction(const InputItem& item);

// The next item for a waiting getter: an argument of the running script when
// one is left (as a Token item), else the current driver's next item.
bool NextInputItem(InputItem& item);

// Runs one item at top level: scripts through RhinoApp().RunScript, dialog
// and set items to the dialog target, "idle" as one idle call, screenshots
// through zh::TakeScreenshot, actions through zh::TriggerAction, menu
// choices to the menu presenter, input
// messages to the views' hook; other items have no taker there and are
// logged and dropped. False when the item was
// refused or failed.
bool RunTopLevelItem(const InputItem& item);

// Told before a running macro hands out each of its items, whether the item
// runs at top level or goes to a waiting getter: zorhost draws its window and
// pauses there, so that a person can follow a macro as it plays. An empty
// function removes it.
using MacroItemListener = std::function<void(const InputItem& item)>;
void SetMacroItemListener(MacroItemListener listener);

// Runs a macro text: its reader messages logged, then each item at top level
// with an idle call (zh::App::RunIdle) after each. Getters started by its
// scripts take their input from the same items. Each item that starts a
// command or answers a prompt is printed to the command line as a typed one
// is echoed: the prompt ("Command" at top level), then the item. Answers
// true when no message was logged while it ran.
bool RunMacro(const std::string& text, const std::string& source = "macro");
// The same for a file. A file already being run (a macro that starts itself,
// directly or through others) is refused; so is a path that names no file
// (a folder), a file that cannot be read, and one longer than
// MaxMacroFileBytes (read up to that bound, so a device that never ends
// stops there). Running out of memory while it reads or runs is reported
// and answers false.
bool RunMacroFile(const std::string& path);
// The largest macro file read, in bytes: a setting (16 MiB at start, far
// beyond any macro written by hand or by a program; at least 1).
size_t MaxMacroFileBytes();
void SetMaxMacroFileBytes(size_t bytes);

// Used by getters: their frame on the waiting stack.
namespace detail {
size_t BeginWait(CRhinoGet* getter);
bool CancelRequested(size_t frame);
void EndWait(size_t frame);
// Script arguments of the running command, innermost last: the tokens from
// first on (shared with the caller, never copied, so a script of many
// commands stays linear in its length).
void PushScriptArguments(const std::vector<std::string>& tokens, size_t first = 0);
// Answers how many of the frame's tokens were taken.
size_t PopScriptArguments();
bool NextScriptToken(std::string& token);
// The next token without taking it.
bool PeekScriptToken(std::string& token);
}  // namespace detail

}  // namespace zh
