// Stand-in host: input drivers, the waiting stack, dialog targets and the
// top-level run of macro items.
#include "platform/host/ui/zh_input.h"
#include "framework/HevKrUserFile.h"

#include "platform/host/document/rhinoSdkView.h"
#include "platform/host/ui/zh_file_choice.h"
#include "platform/win/win_api.h"
#include "platform/win/win_window.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/rhinoSdkDoc.h"
#include "platform/host/document/rhinoSdkObject.h"
#include "platform/host/display/zh_draw_text.h"
#include "platform/host/ui/rhinoSdkGet.h"
#include "platform/host/ui/zh_message_box.h"

namespace zh {

namespace {

// One entry for each wait opened by BeginWait and not yet ended, the innermost at the back. The
// cancel flag belongs to its entry, so a cancel meant for an inner getter leaves the outer ones
// waiting.
struct WaitFrame {
    CRhinoGet* getter;
    bool cancel;
};

// A command's view of its script line. The token vector is borrowed, so whoever pushes the frame
// must keep the vector alive and unchanged until the pop. `first` stays where it began while
// `next` advances, and their difference is the number of tokens taken.
struct ScriptFrame {
    const std::vector<std::string>* tokens = nullptr;
    size_t first = 0;
    size_t next = 0;
};

struct InputState {
    // Borrowed pointers, pushed and removed by InputDriverScope; the back is the driver that is
    // asked for input.
    std::vector<InputDriver*> drivers;
    // Answers when no driver is on the stack. It is not itself in `drivers`, so items taken from
    // it without a scope do not count as a running macro in MacroRuns.
    ScriptQueue headless;
    std::vector<std::string> log;
    // Borrowed pointers, the innermost dialog at the back. A target takes itself out in its
    // destructor.
    std::vector<DialogTarget*> dialogs;
    std::vector<WaitFrame> waiting;
    std::vector<ScriptFrame> scripts;
    // Keys of the macro files now running, by which RunMacroFile refuses a file that starts
    // itself, directly or through another file.
    std::set<std::string> runningFiles;
    ScreenshotHandler screenshotHandler;
    ScreenshotHandler screenScreenshotHandler;
    ScreenDumpHandler screenDumpHandler;
    ActionHandler actionHandler;
    std::string screenshotFolder;
    MacroItemListener macroItemListener;
    // 16 shifted left by 20 bits is 16,777,216 bytes, that is 16 MiB.
    size_t maxMacroFileBytes = size_t(16) << 20;
    // A final build was refused while the innermost item that can ask for
    // one ran (ReportRefusedBuild).
    bool buildRefused = false;
};

InputState& State()
{
    // A local static is built at the first call, so code that registers handlers or dialogs from
    // another file's static initializers finds the state ready.
    static InputState state;
    return state;
}

}  // namespace

bool ScriptQueue::NextItem(InputItem& item)
{
    if (m_items.empty()) return false;
    item = std::move(m_items.front());
    m_items.pop_front();
    return true;
}

// Only the front item is looked at. An item of another kind stays queued for NextItem, so asking
// for an answer does not disturb the order of the macro.
bool ScriptQueue::TakeAnswer(InputItem& item)
{
    if (m_items.empty() || m_items.front().kind != InputKind::Answer) return false;
    // The qualified call bypasses virtual dispatch. In ListenedMacroQueue a plain NextItem() would
    // reach the override, and the item would be echoed and shown to the listener twice: once there
    // and once in its TakeAnswer.
    return ScriptQueue::NextItem(item);
}

// A String item gives the file name and a Cancel item dismisses the choice; with anything else at
// the front the queue is left as it is. The qualified call below has the same reason as the one in
// TakeAnswer.
bool ScriptQueue::TakeFileChoice(InputItem& item)
{
    if (m_items.empty()) return false;
    const InputKind kind = m_items.front().kind;
    if (kind != InputKind::String && kind != InputKind::Cancel) return false;
    return ScriptQueue::NextItem(item);
}

void ScriptQueue::Append(const std::vector<InputItem>& items)
{
    m_items.insert(m_items.end(), items.begin(), items.end());
}

// The result counts the items this text gave, not the length of the queue, which may already have
// held others.
int ScriptQueue::AppendMacro(const std::string& text, const std::string& source)
{
    MacroParseResult r = ParseMacro(text, source);
    for (const std::string& m : r.messages) LogInput(m);
    Append(r.items);
    return static_cast<int>(r.items.size());
}

InputDriver& CurrentInputDriver()
{
    InputState& s = State();
    if (!s.drivers.empty()) return *s.drivers.back();
    return s.headless;
}

ScriptQueue& HeadlessQueue()
{
    return State().headless;
}

// Only the innermost driver decides. When one that a person answers lies above a macro's driver,
// this is false, and a refusal is then logged without stopping anything.
bool MacroRuns()
{
    const InputState& s = State();
    return !s.drivers.empty() && !s.drivers.back()->PersonAnswers();
}

// Goes from the innermost driver outward and stops each one that no person answers, so a macro
// started by another macro ends together with it. The drivers stay on the stack; their scopes
// remove them.
void StopScriptDrivers()
{
    InputState& s = State();
    for (auto it = s.drivers.rbegin(); it != s.drivers.rend(); ++it) {
        if (!(*it)->PersonAnswers()) (*it)->Stop();
    }
    s.headless.Stop();
}

InputDriverScope::InputDriverScope(InputDriver& driver) : m_driver(&driver)
{
    State().drivers.push_back(m_driver);
}

InputDriverScope::~InputDriverScope()
{
    auto& d = State().drivers;
    // Searched from the back, so that a driver pushed twice loses its innermost entry.
    auto it = std::find(d.rbegin(), d.rend(), m_driver);
    // The base() of a reverse iterator points one past its element, hence the std::next. With
    // drivers A, B, A the search stops at index 2; it.base() would be end(), while
    // std::next(it).base() is index 2, the entry to erase.
    if (it != d.rend()) d.erase(std::next(it).base());
}

// Logging is more than a message: RunMacro compares the size of the log before and after its run
// and reports failure if it changed. A purely informative line logged here would make a running
// macro count as failed.
void LogInput(const std::string& message)
{
    State().log.push_back(message);
    RhinoApp().Print("%s\n", message.c_str());
}

void LogInput(const InputItem& item, const std::string& reason)
{
    LogInput(item.Where() + ": " + item.Describe() + ": " + reason);
}

const std::vector<std::string>& InputLog()
{
    return State().log;
}

// Not to be called while a macro runs, since RunMacro measures its success by the growth of this
// log.
void ClearInputLog()
{
    State().log.clear();
}

DialogTarget::~DialogTarget()
{
    UnregisterDialogTarget(this);
}

void RegisterDialogTarget(DialogTarget* target)
{
    if (!target) return;
    // Removing first keeps a target in the list once at most and makes a repeated registration
    // move it to the top: with A, B open, registering A again gives B, A.
    UnregisterDialogTarget(target);
    State().dialogs.push_back(target);
}

void UnregisterDialogTarget(DialogTarget* target)
{
    auto& d = State().dialogs;
    d.erase(std::remove(d.begin(), d.end(), target), d.end());
}

DialogTarget* InnermostDialogTarget()
{
    auto& d = State().dialogs;
    return d.empty() ? nullptr : d.back();
}

namespace {

// Runs the item through `run`; a final build refused meanwhile (and not
// already answered by an item run inside it) refuses the item. False when
// `run` answered false or the item was refused.
template <class Run>
bool RunAskingForBuild(const InputItem& item, Run run, bool* refusedOut = nullptr)
{
    InputState& s = State();
    // The flag is shared by nested items, so each run starts with it cleared and puts the outer
    // value back afterwards. A refusal inside an inner item is thus answered there and does not
    // refuse the outer one too, and one already noted for the outer item is not lost.
    const bool outer = s.buildRefused;
    s.buildRefused = false;
    // Compared after the run: the text of the last message box is quoted only if a box was
    // announced meanwhile, so that an older box is not given as the reason.
    const size_t boxes = detail::AnnouncedBoxCount();
    bool ok = run();
    const bool refused = s.buildRefused;
    s.buildRefused = outer;
    // Without a macro running, the refused build changes nothing here and the result is what `run`
    // answered.
    if (refused && MacroRuns()) {
        std::string why = "the build was refused";
        if (detail::AnnouncedBoxCount() != boxes) why += " (" + detail::LastAnnouncedBoxText() + ")";
        RefuseMacroLine(item, why);
        ok = false;
        if (refusedOut) *refusedOut = true;
    }
    return ok;
}

}  // namespace

void ReportRefusedBuild()
{
    State().buildRefused = true;
}

bool DeliverDialogItem(const InputItem& item)
{
    DialogTarget* target = InnermostDialogTarget();
    if (!target) {
        RefuseMacroLine(item, "no dialog is open; dropped");
        return false;
    }
    // Starts true and is overwritten by the dialog's own answer, so that a refused item can be
    // told apart from a refused build, which also makes `ok` false.
    bool taken = true;
    bool refused = false;
    const bool ok = RunAskingForBuild(
        item,
        [&] {
            taken = target->OnDialogItem(item);
            return taken;
        },
        &refused);
    // A refused build has already gone through RefuseMacroLine, which logged it and cancelled the
    // dialog. Without the second test an item that the dialog also turned down would be reported
    // twice and the dialog cancelled twice.
    if (!taken && !refused) {
        RefuseMacroLine(item, "refused by the dialog");
        return false;
    }
    return ok;
}

void RefuseMacroLine(const InputItem& item, const std::string& why)
{
    // The lines after a refused one were written for the state the refused
    // line would have made: an OK after a refused value would build from a
    // value nobody gave, a save would keep it. A macro ends there, and the
    // dialog it drove is cancelled, as Esc cancels it, so that what the
    // dialog previewed goes too and the model is as the command found it.
    // A person sees the refusal and goes on.
    if (!MacroRuns()) {
        LogInput(item, why);
        return;
    }
    // Looked up before the drivers stop, because the log line must say whether a dialog is
    // cancelled and the cancel below must reach the dialog that was open at the refusal.
    DialogTarget* dialog = InnermostDialogTarget();
    LogInput(item, why + (dialog ? "; the macro stops and the dialog is cancelled" : "; the macro stops"));
    StopScriptDrivers();
    if (dialog) {
        InputItem cancel;
        cancel.kind = InputKind::Dialog;
        cancel.name = "Cancel";
        cancel.source = item.source;
        cancel.line = item.line;
        // Sent straight to the dialog and not through DeliverDialogItem: there a dialog that turns
        // the Cancel down would lead back into this function, which would send another Cancel.
        dialog->OnDialogItem(cancel);
    }
}

int WaitingGetterCount()
{
    return static_cast<int>(State().waiting.size());
}

CRhinoGet* InnermostWaitingGetter()
{
    auto& w = State().waiting;
    return w.empty() ? nullptr : w.back().getter;
}

namespace {
std::function<void()>& CancelListener()
{
    static std::function<void()> listener;
    return listener;
}
FileNameAsker& Asker()
{
    static FileNameAsker asker;
    return asker;
}
}  // namespace

void SetCancelListener(std::function<void()> listener) { CancelListener() = std::move(listener); }

void SetFileNameAsker(FileNameAsker asker) { Asker() = std::move(asker); }

// A running macro is asked first, and only the answer Person leads on to the asker. Without an
// asker the result is false, as for a cancelled choice, and an empty path from the asker counts as
// cancelled too. The title serves the macro's choice only; the asker does not receive it.
bool AskFileName(bool forSaving, std::string& path, const char* title)
{
    switch (ChooseFileByMacro(title ? title : (forSaving ? "Save As" : "Open"), path)) {
    case FileChoice::Chosen:
        return true;
    case FileChoice::Cancelled:
        return false;
    case FileChoice::Person:
        break;
    }
    if (!Asker()) return false;
    return Asker()(forSaving, path) && !path.empty();
}

bool RequestCancel()
{
    auto& w = State().waiting;
    if (w.empty()) {
        LogInput("cancel: no getter waits; dropped");
        return false;
    }
    // Only the innermost getter is marked, and it finds the mark through CancelRequested. The mark
    // is set before the listener runs, so a listener that makes the getter look again already
    // finds it.
    w.back().cancel = true;
    if (CancelListener()) CancelListener()();
    return true;
}

// The arguments left on the command's own script line come before the driver's items. A script
// line with two tokens left therefore answers the next two requests, and only the third one
// reaches the macro or the person.
bool NextInputItem(InputItem& item)
{
    std::string token;
    if (detail::NextScriptToken(token)) {
        // Reset first, so that no field of the item the caller used before remains in the token.
        item = InputItem();
        item.kind = InputKind::Token;
        item.source = "script";
        item.text = token;
        return true;
    }
    return CurrentInputDriver().NextItem(item);
}

namespace {

PreTranslateHook& Hook()
{
    static PreTranslateHook hook;
    return hook;
}

// Relies on the order of the Win32 message numbers, where each button has down, up and
// double-click in a row. The right button's down is 0x0204, so its up is 0x0204 + 1 = 0x0205 and
// its double-click 0x0206. A move is the same message for every button and so returns early.
UINT MouseMessage(MouseAction action, MouseButton button)
{
    if (action == MouseAction::Move) return WM_MOUSEMOVE;
    const UINT base = button == MouseButton::Left ? WM_LBUTTONDOWN
                      : button == MouseButton::Right ? WM_RBUTTONDOWN
                                                      : WM_MBUTTONDOWN;
    switch (action) {
    case MouseAction::Down: return base;
    case MouseAction::Up: return base + 1;
    default: return base + 2;  // double-click
    }
}

int ButtonKey(MouseButton button)
{
    return button == MouseButton::Left ? VK_LBUTTON : button == MouseButton::Right ? VK_RBUTTON : VK_MBUTTON;
}

}  // namespace

void SetPreTranslateHook(PreTranslateHook hook) { Hook() = std::move(hook); }

namespace {

KeyWindowDeliverer& KeyWindow()
{
    static KeyWindowDeliverer deliverer;
    return deliverer;
}

}  // namespace

void SetKeyWindowDeliverer(KeyWindowDeliverer deliverer) { KeyWindow() = std::move(deliverer); }

// A key goes first to the key window's deliverer and, if that does not take it, to the hook as a
// message for the active view; mouse input goes to the hook directly. With `why` given the reason
// is stored there and nothing is logged, so the caller decides what a refusal means. True says
// that the input was handed over, not that the hook used it.
bool DeliverInputMessage(const InputItem& item, std::string* why)
{
    auto refuse = [&](const char* reason) {
        if (why != nullptr) {
            *why = reason;
        } else {
            LogInput(item, reason);
        }
        return false;
    };
    if (item.kind == InputKind::Key && item.key >= 0 && item.key <= 255) {
        // A copy: the deliverer may remove itself while it runs.
        const KeyWindowDeliverer keyWindow = KeyWindow();
        if (keyWindow && keyWindow(item.key, item.shift, item.ctrl, item.alt)) return true;
    }
    CRhinoView* view = RhinoApp().ActiveView();
    if (!Hook()) {
        return refuse("no view takes key or mouse input; dropped");
    }
    if (view == nullptr) {
        return refuse("no active view takes the input; dropped");
    }
    if (item.kind == InputKind::Key && (item.key < 0 || item.key > 255)) {
        return refuse("key outside 0..255; refused");
    }
    // Each item states all three modifiers, so a Shift held for one item is released by the next
    // one that comes without it. They are set before the hook runs, because handlers may ask for
    // the key state instead of reading the message.
    SetKeyDown(VK_LSHIFT, item.shift);
    SetKeyDown(VK_LCONTROL, item.ctrl);
    SetKeyDown(VK_LMENU, item.alt);
    const PreTranslateHook hook = Hook();  // a handler may replace it
    if (item.kind == InputKind::Key) {
        POINT cursor{0, 0};
        GetCursorPos(&cursor);
        MSG msg{nullptr, WM_KEYDOWN, static_cast<WPARAM>(item.key), 1, 0, cursor};
        SetKeyDown(item.key, true);
        hook(msg);
        SetKeyDown(item.key, false);
        msg.message = WM_KEYUP;
        // In the lParam of a WM_KEYUP, bit 31 marks the release, bit 30 says that the key was down
        // before, and the low word is a repeat count of 1. Together they make 0xC0000001.
        msg.lParam = static_cast<LPARAM>(0xC0000001u);
        hook(msg);
        return true;
    }
    POINT screen{item.x, item.y};
    // The item's coordinates are relative to the view. The cursor and the message's point need
    // screen coordinates, while the lParam below keeps the view's own.
    view->ClientToScreen(&screen);
    SetCursorPos(screen.x, screen.y);
    const int button = ButtonKey(item.mouseButton);
    // A button held moves the camera in one step of the view history.
    if (item.mouseAction == MouseAction::Down || item.mouseAction == MouseAction::DoubleClick) {
        SetKeyDown(button, true);
        BeginCameraGesture();
    } else if (item.mouseAction == MouseAction::Up) {
        SetKeyDown(button, false);
    }
    WPARAM flags = 0;
    // The bit 0x8000 means that the button is down now. Since the state was updated above, a
    // button-down message carries its own button's flag and a button-up message does not, as
    // Windows sends them. A button held by an earlier item still shows in a move.
    flags |= (GetAsyncKeyState(VK_LBUTTON) & 0x8000) ? MK_LBUTTON : 0;
    flags |= (GetAsyncKeyState(VK_RBUTTON) & 0x8000) ? MK_RBUTTON : 0;
    flags |= (GetAsyncKeyState(VK_MBUTTON) & 0x8000) ? MK_MBUTTON : 0;
    flags |= item.shift ? MK_SHIFT : 0;
    flags |= item.ctrl ? MK_CONTROL : 0;
    const MSG msg{nullptr, MouseMessage(item.mouseAction, item.mouseButton), flags,
                  MAKELPARAM(item.x, item.y), 0, screen};
    hook(msg);
    // Ended after the hook, so that a camera change made while handling the release still belongs
    // to the same step.
    if (item.mouseAction == MouseAction::Up) EndCameraGesture();
    return true;
}

bool MoveCursor(const InputItem& item, std::string* why)
{
    CRhinoView* view = RhinoApp().ActiveView();
    if (view == nullptr) {
        if (why != nullptr) {
            *why = "no active view for the cursor; dropped";
        } else {
            LogInput(item, "no active view for the cursor; dropped");
        }
        return false;
    }
    POINT screen{item.x, item.y};
    view->ClientToScreen(&screen);
    SetCursorPos(screen.x, screen.y);
    return true;
}

const CRhinoObject* FindMacroObject(const std::string& nameOrId)
{
    CRhinoDoc* doc = RhinoApp().ActiveDoc();
    if (!doc) return nullptr;
    // A UUID has 36 characters, or 38 with braces. Text of that length that is no UUID, or one
    // that no object has, is still tried as a name below, where the first object in table order
    // that is not deleted wins.
    if (nameOrId.size() == 36 || nameOrId.size() == 38) {
        const ON_UUID id = ON_UuidFromString(nameOrId.c_str());
        if (!ON_UuidIsNil(id)) {
            if (const CRhinoObject* obj = CRhinoObject::FromId(doc->RuntimeSerialNumber(), id)) return obj;
        }
    }
    const ON_wString name(nameOrId.c_str());
    for (const CRhinoObject* o : doc->ObjectTable()) {
        if (!o->IsDeleted() && o->Attributes().Name() == name) return o;
    }
    return nullptr;
}

// The choice is loaded ahead of time, so the macro must give it before the line that opens the
// popup.
bool LoadMenuChoice(const InputItem& item, std::string* why)
{
    MenuPresenter* presenter = CurrentMenuPresenter();
    const char* reason = nullptr;
    if (!presenter) {
        reason = "no popup menu can be shown here";
    } else if (!presenter->LoadChoice(item.menuId)) {
        reason = "the popup menus here take no scripted choice";
    }
    if (!reason) return true;
    if (why) {
        *why = reason;
    } else {
        LogInput(item, reason);
    }
    return false;
}

bool ScriptedMenuPresenter::TrackPopup(HMENU menu, int x, int y, UINT& chosen)
{
    ++m_popups;
    m_last = POINT{x, y};
    if (!m_loaded) return false;
    // A choice serves one popup. It is cleared before the check, so that one which does not fit
    // this menu is dropped and cannot choose something in a later popup.
    m_loaded = false;
    if (!IsChoosableMenuItem(menu, m_choice)) {
        LogInput("menu " + std::to_string(m_choice) + ": the popup has no item to choose with this id; dismissed");
        return false;
    }
    chosen = m_choice;
    return true;
}

// Holds one choice at a time; loading another before a popup opens replaces it.
bool ScriptedMenuPresenter::LoadChoice(UINT id)
{
    m_loaded = true;
    m_choice = id;
    return true;
}

bool SelectMacroObject(const InputItem& item, std::string* why)
{
    auto refuse = [&](const std::string& reason) {
        if (why != nullptr) {
            *why = reason;
        } else {
            LogInput(item, reason);
        }
        return false;
    };
    const CRhinoObject* obj = FindMacroObject(item.object);
    if (!obj) return refuse("no object \"" + item.object.substr(0, 60) + "\" in the document");
    if (!obj->IsSelectable(true)) return refuse("the object cannot be selected (hidden or locked)");
    if (item.component == PickComponent::None) {
        obj->Select(true, true, true);
        return true;
    }
    // The enum value is cast directly, so the values of PickComponent must stay equal to those of
    // ON_COMPONENT_INDEX::TYPE.
    const ON_COMPONENT_INDEX ci(static_cast<ON_COMPONENT_INDEX::TYPE>(item.component), item.componentIndex);
    if (!obj->HasComponent(ci)) return refuse("the object has no such component");
    obj->SelectSubObject(ci, true, true, true);
    return true;
}

void SetScreenshotHandler(ScreenshotHandler handler)
{
    State().screenshotHandler = std::move(handler);
}

void SetScreenshotFolder(const std::string& folder)
{
    State().screenshotFolder = folder;
}

const std::string& ScreenshotFolder()
{
    return State().screenshotFolder;
}

void SetScreenScreenshotHandler(ScreenshotHandler handler)
{
    State().screenScreenshotHandler = std::move(handler);
}

// Returns the handler it replaces, so that a caller can put it back when done.
ScreenDumpHandler SetScreenDumpHandler(ScreenDumpHandler handler)
{
    ScreenDumpHandler previous = std::move(State().screenDumpHandler);
    State().screenDumpHandler = std::move(handler);
    return previous;
}

std::string ScreenDumpText()
{
    // A copy: the handler may replace itself while it runs.
    const ScreenDumpHandler dump = State().screenDumpHandler;
    std::string text = dump ? dump() : std::string();
    // Ends the handler's text with a line break, so that the first window line does not run on
    // from its last line. An empty text gets none.
    if (!text.empty() && text.back() != '\n') text += '\n';
    for (const std::string& line : WindowCallLines({{RhinoApp().MainWnd(), "main"}})) text += line + "\n";
    return text;
}

ActionHandler SetActionHandler(ActionHandler handler)
{
    ActionHandler previous = std::move(State().actionHandler);
    State().actionHandler = std::move(handler);
    return previous;
}

// A failed action is logged with LogInput and not refused with RefuseMacroLine, so the following
// lines still run, although RunMacro then reports failure. Only exceptions derived from
// std::exception are turned into a message; others pass through.
bool TriggerAction(const InputItem& item)
{
    // A copy: the action may replace the handler (the workbench it starts
    // or ends puts its own in place or takes it away).
    const ActionHandler handler = State().actionHandler;
    if (!handler) {
        LogInput(item, "nothing takes actions (no UI commands are loaded); dropped");
        return false;
    }
    std::string why;
    try {
        if (handler(item.text, why)) return true;
    } catch (const std::exception& e) {
        // What a click runs may fail; the macro says where and goes on.
        why = std::string("the action failed (") + e.what() + ")";
    }
    LogInput(item, why.empty() ? std::string("the action was refused") : why);
    return false;
}

namespace {

// A headless screenshot's text written beside its final name and renamed
// over it, so a failed write leaves no half-written file.
bool WriteScreenshotText(const std::string& name, const std::string& text, std::string& why)
{
    const std::string& folder = State().screenshotFolder;
    const std::filesystem::path target = std::filesystem::path(folder) / (name + ".txt");
    // In the same folder as the target, so that the rename stays within one file system and
    // replaces the old file in one step.
    const std::filesystem::path part = std::filesystem::path(folder) / (name + ".txt.part");
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out << text;
        // Closed before the test, because buffered text may reach the disk only at the close; a
        // full disk would otherwise go unnoticed until after the rename.
        out.close();
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(part, ignored);
            why = "cannot write \"" + target.string() + "\"";
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(part, target, ec);
    if (ec) {
        std::filesystem::remove(part, ec);
        why = "cannot write \"" + target.string() + "\"";
        return false;
    }
    return true;
}

bool WriteFrameText(const std::string& name, std::string& why)
{
    if (State().screenshotFolder.empty()) {
        why = "no screenshot folder is set; dropped";
        return false;
    }
    CRhinoView* view = RhinoApp().ActiveView();
    if (view == nullptr) {
        why = "no active view to take; dropped";
        return false;
    }
    return WriteScreenshotText(name, ViewFrameText(*view), why);
}

bool WriteScreenText(const std::string& name, std::string& why)
{
    if (State().screenshotFolder.empty()) {
        why = "no screenshot folder is set; dropped";
        return false;
    }
    std::string text;
    try {
        text = ScreenDumpText();
    } catch (const std::exception& e) {
        why = std::string("the text of the windows could not be made (") + e.what() + "); dropped";
        return false;
    }
    return WriteScreenshotText(name, text, why);
}

}  // namespace

bool TakeScreenshot(const InputItem& item)
{
    std::string why;
    // The handler is a copy and takes precedence. Only without one is text written to the
    // screenshot folder, so a folder need not be set where a handler is installed.
    const ScreenshotHandler handler =
        item.wholeScreen ? State().screenScreenshotHandler : State().screenshotHandler;
    const bool ok = handler ? handler(item.name, why)
                            : item.wholeScreen ? WriteScreenText(item.name, why) : WriteFrameText(item.name, why);
    if (!ok) LogInput(item, why.empty() ? std::string("the screenshot failed") : why);
    return ok;
}

// Takes an item that no running command asked for. Kinds that only make sense as an answer to a
// prompt or a message box are logged and dropped. RunMacro ignores the result and goes by the log,
// so each new branch that fails must also log its reason.
bool RunTopLevelItem(const InputItem& item)
{
    switch (item.kind) {
    case InputKind::Script:
        return RunAskingForBuild(item, [&] { return RhinoApp().RunScript(0, Utf8ToUtf16(item.text).c_str(), 1); });
    case InputKind::Cancel:
        // No prompt waits: the cancel goes to the open dialog, as Esc does.
        if (InnermostDialogTarget()) {
            InputItem cancel = item;
            cancel.kind = InputKind::Dialog;
            cancel.name = "Cancel";
            return DeliverDialogItem(cancel);
        }
        LogInput(item, "no getter waits; cancel dropped");
        return false;
    case InputKind::Dialog:
    case InputKind::Set:
    case InputKind::Box:
        return DeliverDialogItem(item);
    case InputKind::Idle:
        App::RunIdle();
        return true;
    case InputKind::Key:
    case InputKind::Mouse:
        return DeliverInputMessage(item);
    case InputKind::Cursor:
        return MoveCursor(item);
    case InputKind::Select:
        return SelectMacroObject(item);
    case InputKind::Screenshot:
        return TakeScreenshot(item);
    case InputKind::Action:
        return TriggerAction(item);
    case InputKind::Menu:
        return LoadMenuChoice(item);
    case InputKind::Answer:
        LogInput(item, "no message box waits for an answer; dropped");
        return false;
    default:
        LogInput(item, "no command waits for input; dropped");
        return false;
    }
}

namespace {

// Whether the item starts a command or answers a prompt, and so is echoed
// as a typed line is.
bool EchoedItem(const InputItem& item, bool promptWaits)
{
    // Kinds not listed count as answers to a prompt: a token is echoed while a getter waits, but
    // not at the top level, where it is dropped with a message of its own.
    switch (item.kind) {
    case InputKind::Script:
        return true;
    case InputKind::Idle:
    case InputKind::Cursor:
    case InputKind::Screenshot:
    case InputKind::Select:
    case InputKind::Menu:
    case InputKind::Action:  // what it runs speaks for itself
    case InputKind::Answer:  // echoed by the box it answers
        return false;
    case InputKind::Mouse:
        return promptWaits && item.mouseAction != MouseAction::Move;
    case InputKind::Dialog:
    case InputKind::Set:
    case InputKind::Box:
        return true;
    default:
        return promptWaits;
    }
}

// The prompt a typed line would follow: the waiting getter's, else the
// dialog's or the command line's own.
std::string EchoPrompt(const InputItem& item)
{
    // A waiting getter comes before the item's kind, so a dialog item given while a getter waits
    // is echoed after the getter's prompt. A getter without a prompt shows as "Input".
    if (const CRhinoGet* getter = InnermostWaitingGetter()) {
        if (!getter->CommandPrompt().IsEmpty()) return Utf16ToUtf8(getter->PromptWithOptions().Str());
        return "Input";
    }
    if (item.kind == InputKind::Dialog || item.kind == InputKind::Set || item.kind == InputKind::Box) return "Dialog";
    return "Command";
}

// A macro's items, each shown to the listener as it is handed out, and
// echoed to the command line.
class ListenedMacroQueue : public ScriptQueue {
public:
    bool NextItem(InputItem& item) override
    {
        if (!ScriptQueue::NextItem(item)) return false;
        Handed(item);
        return true;
    }
    bool TakeAnswer(InputItem& item) override
    {
        if (!ScriptQueue::TakeAnswer(item)) return false;
        Handed(item);
        return true;
    }
    bool TakeFileChoice(InputItem& item) override
    {
        if (!ScriptQueue::TakeFileChoice(item)) return false;
        Handed(item);
        return true;
    }

    // The macro's line last handed out.
    std::string LastWhere() const override { return m_lastWhere; }

private:
    // Kept after the item is gone, so that a later message can still say which line of the macro
    // was the last to be handed out.
    std::string m_lastWhere;

    void Handed(const InputItem& item)
    {
        // All of this happens before the item is carried out, so its echo precedes whatever the
        // command prints. The echo goes to Print and not to LogInput, since a logged line would
        // make the macro count as failed.
        m_lastWhere = item.Where();
        if (EchoedItem(item, WaitingGetterCount() > 0)) {
            std::string line = WriteMacroItem(item);
            // A name in the line (a C1 control, a direction override) is
            // echoed written out, never as the bytes a terminal acts on.
            if (HevKrHasUnsafeText(line)) line = HevKrPrintableName(line, 4096);
            // As long as a typed line may be.
            if (line.size() > 4096) line = line.substr(0, 4093) + "...";
            RhinoApp().Print("%s: %s\n", EchoPrompt(item).c_str(), line.c_str());
        }
        // A copy: the listener may remove itself while it runs.
        const MacroItemListener listener = State().macroItemListener;
        if (listener) listener(item);
    }
};

}  // namespace

void SetMacroItemListener(MacroItemListener listener)
{
    State().macroItemListener = std::move(listener);
}

bool RunMacro(const std::string& text, const std::string& source)
{
    // The macro succeeded if nothing was logged from here to the end, including by macros it
    // starts itself.
    const size_t before = State().log.size();
    ListenedMacroQueue queue;
    // A line the reader cannot read ends the macro there, as a refused line
    // does: the lines after it were written for what it would have done.
    MacroParseResult parsed = ParseMacro(text, source);
    for (const InputItem& item : parsed.items) {
        if (parsed.rejectedLine == 0 || item.line < parsed.rejectedLine) queue.Append(item);
    }
    {
        InputDriverScope scope(queue);
        InputItem item;
        // One pass may use up several items: a command started by the item takes its own answers
        // from this same queue through CurrentInputDriver, so the loop sees only what the commands
        // left over.
        while (queue.NextItem(item)) {
            RunTopLevelItem(item);
            App::RunIdle();
        }
        // Reported after the lines before it have run, and inside the scope, so that
        // RefuseMacroLine sees a running macro and cancels a dialog still open. A queue already
        // stopped ended at an earlier line and does not get this second message.
        if (parsed.rejectedLine > 0 && !queue.Stopped()) {
            InputItem at;
            at.kind = InputKind::Token;
            at.source = source;
            at.line = parsed.rejectedLine;
            at.text = parsed.rejectedText;
            RefuseMacroLine(at, parsed.rejectedReason);
        }
    }
    return State().log.size() == before;
}

size_t MaxMacroFileBytes()
{
    return State().maxMacroFileBytes;
}

void SetMaxMacroFileBytes(size_t bytes)
{
    // A bound of 0 becomes 1, so the limit cannot be switched off by passing 0.
    State().maxMacroFileBytes = std::max<size_t>(bytes, 1);
}

namespace {

// Reads the whole macro file, at most the bound. False with the reason. A
// pipe, a device or a socket is refused before anything is read: a pipe
// nobody writes to would hold the run until its time limit, a device that
// never ends would be read to the bound.
bool ReadMacroBytes(const std::string& path, std::string& bytes, std::string& why)
{
    const size_t bound = MaxMacroFileBytes();
    HevKrUserFileCode code = HevKrUserFileCode::Read;
    std::string refusal;
    if (HevKrReadUserFile(path, bound, "macro file", bytes, refusal, &code)) return true;
    switch (code) {
    case HevKrUserFileCode::Missing:
    case HevKrUserFileCode::BrokenLink:
        why = "cannot read the macro file (no such file)";
        break;
    case HevKrUserFileCode::Folder:
        why = "is a folder, not a macro file";
        break;
    case HevKrUserFileCode::NotRegular:
        why = "not a regular file (a device, pipe or socket); not run";
        break;
    case HevKrUserFileCode::TooLarge:
        why = "longer than the largest macro file read (" + std::to_string(bound) + " bytes); not run";
        break;
    default:
        why = "cannot read the macro file (" + refusal + ")";
        break;
    }
    // Drops whatever was read before the failure, so that a refused file leaves no partial macro
    // behind.
    bytes.clear();
    return false;
}

}  // namespace

bool RunMacroFile(const std::string& path)
{
    std::error_code ec;
    // Different spellings of one file, such as a relative path or a link, give the same key, so a
    // macro that starts itself under another spelling is still recognized. If the path cannot be
    // resolved, the text as given serves as the key.
    std::filesystem::path p = std::filesystem::weakly_canonical(std::filesystem::path(path), ec);
    const std::string key = ec ? path : p.string();
    InputState& s = State();
    if (s.runningFiles.count(key)) {
        LogInput(HevKrPrintableName(path) + ": the macro is already running (it starts itself); refused");
        return false;
    }
    std::string bytes;
    std::string why;
    bool read = false;
    try {
        read = ReadMacroBytes(path, bytes, why);
    } catch (const std::bad_alloc&) {
        // Assigning a new string lets go of the large buffer, which gives the message below memory
        // to work with.
        bytes = std::string();
        why = "out of memory while reading the macro file; not run";
    }
    if (!read) {
        LogInput(HevKrPrintableName(path) + ": " + why);
        return false;
    }
    s.runningFiles.insert(key);
    // Takes the key out again on every way out, exceptions included; otherwise the file would be
    // refused as running from then on. It refers to `key`, which is declared earlier and so
    // outlives it.
    struct Running {
        std::set<std::string>& files;
        const std::string& key;
        ~Running() { files.erase(key); }
    } running{s.runningFiles, key};
    try {
        // The name each line's message begins with, printable.
        return RunMacro(bytes, HevKrPrintableName(std::filesystem::path(path).filename().string()));
    } catch (const std::bad_alloc&) {
        LogInput(HevKrPrintableName(path) + ": out of memory while running the macro; stopped");
        return false;
    }
}

namespace {

// What the time limit reports: the innermost waiting getter's prompt.
void NoteWaitingPrompt()
{
    const auto& w = State().waiting;
    if (w.empty() || w.back().getter == nullptr) {
        detail::SetWaitingPrompt(nullptr);
        return;
    }
    const std::string prompt = Utf16ToUtf8(w.back().getter->CommandPrompt().Str());
    detail::SetWaitingPrompt(&prompt);
}

}  // namespace

namespace detail {

size_t BeginWait(CRhinoGet* getter)
{
    // Idle never runs while a getter waits, whoever asks for it.
    static const bool blockerSet = [] {
        App::SetIdleBlocker([] { return !State().waiting.empty(); });
        return true;
    }();
    (void)blockerSet;
    State().waiting.push_back(WaitFrame{getter, false});
    NoteWaitingPrompt();
    // The index is the caller's handle for CancelRequested and EndWait. With two getters already
    // waiting, the new one is given 2.
    return State().waiting.size() - 1;
}

bool CancelRequested(size_t frame)
{
    auto& w = State().waiting;
    // The index test makes a frame that has already ended answer false instead of reading past the
    // end.
    return frame < w.size() && w[frame].cancel;
}

void EndWait(size_t frame)
{
    auto& w = State().waiting;
    // Drops this frame and any still above it, so an inner wait left without its own EndWait does
    // not outlive the outer one: with three waiting, EndWait(1) leaves one. The prompt noted next
    // is then that of the getter left on top.
    if (frame < w.size()) w.resize(frame);
    NoteWaitingPrompt();
}

void PushScriptArguments(const std::vector<std::string>& tokens, size_t first)
{
    ScriptFrame f;
    f.tokens = &tokens;
    // Clamped, so a start beyond the end gives an empty frame: with 2 tokens and a first of 5,
    // both positions are 2 and no token is handed out.
    f.first = std::min(first, tokens.size());
    f.next = f.first;
    State().scripts.push_back(f);
}

// Returns how many tokens the command took, so that the caller can go on after them: a frame begun
// at 1 whose next is 3 gives 2. With no frame pushed the answer is 0.
size_t PopScriptArguments()
{
    auto& s = State().scripts;
    if (s.empty()) return 0;
    const size_t taken = s.back().next - s.back().first;
    s.pop_back();
    return taken;
}

bool NextScriptToken(std::string& token)
{
    auto& s = State().scripts;
    // Only the innermost frame is read. When its tokens are used up the answer is false even if an
    // outer frame has some left, so a nested command does not take the arguments of the command
    // that started it.
    if (s.empty() || s.back().next >= s.back().tokens->size()) return false;
    token = (*s.back().tokens)[s.back().next++];
    return true;
}

bool PeekScriptToken(std::string& token)
{
    auto& s = State().scripts;
    if (s.empty() || s.back().next >= s.back().tokens->size()) return false;
    // Leaves `next` where it is, so the token is not counted as taken and the next NextScriptToken
    // returns the same one.
    token = (*s.back().tokens)[s.back().next];
    return true;
}

}  // namespace detail

}  // namespace zh
