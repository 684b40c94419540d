/*
 * Decides for each window message whether the interaction layer consumes it or the host gets it.
 * HevKrFilterViewMessage is the entry: FilterMessage sorts the message, sends keys to the keyboard
 * handler and mouse messages through MouseSteps, where the receivers are asked in a fixed order
 * until one handles it. The services' flags are cached in members and refreshed by listeners on
 * the global options and on the UI's running value. The double-click editors and the selection
 * query are supplied from outside and kept process-wide, apart from the handler object.
 */
#include "host/services/HevKrEventHandlerRHN.h"

#include <string_view>

#include "framework/HevKrEventsPar.h"
#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParUIValue.h"
#include "host/services/HevKrKeyboardHookRHN.h"
#include "host/services/HevKrSelectionAgentRHN.h"
#include "host/services/HevKrMouseEventListenerRHN.h"
#include "interaction/tools/HevKrRadialMenuStarter.h"
#include "host/services/HevKrUI3DViewManipulatorRHN.h"
#include "interaction/commands/HevKrUiController.h"
#include "interaction/tools/HevKrKeyboardEventHandler.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/win/win_api.h"

namespace {

constexpr UINT kSysChar = 262;

// These codes are handed over when a listener is added and come back in OnSwitchChanged, where
// they tell which flag to read again.
enum SwitchCode { kRadial = 1, kDoubleClick = 2, kManipulator = 3, kContextMenu = 4, kRunning = 5 };

const char16_t* const kRadialOption = u"CadSystemUiEnableRadialMenu";
const char16_t* const kDoubleClickOption = u"CadSystemUiEnableEditFeatureDoubleClick";
const char16_t* const kManipulatorOption = u"CadSystemUiEnable3DViewManipulator";
const char16_t* const kContextMenuOption = u"CadSystemUiEnableContextMenuExtention";
const char16_t* const kAllOption = u"CadSystemUiEnableAll";

// Looked up by key at each use rather than kept; null without global options, so callers test it
// and treat a null as off or skip it.
HevKrRefPtr<HevKrParUIValue> Option(const char16_t* key) {
    const HevKrRefPtr<HevKrGlobalOptions>& options = HevKrGlobalOptions::Instance();
    return options ? options->GetOption(HevKrWString(key)) : nullptr;
}

HevKrRefPtr<HevKrParValue> RunningSwitch() {
    return HevKrUiController::GetInstance().GetValue(HevKrWString(u"OrvaneUiIsRunning"));
}

// The high bit of GetKeyState means down; the low bit is the toggle state and is masked away. The
// state is that of the message being processed, not of the physical key at this instant.
bool KeyDown(int key) { return (GetKeyState(key) & 0x8000) != 0; }

bool AltDown() { return KeyDown(VK_MENU) || KeyDown(VK_LMENU) || KeyDown(VK_RMENU); }
bool ShiftDown() { return KeyDown(VK_SHIFT) || KeyDown(VK_LSHIFT) || KeyDown(VK_RSHIFT); }
bool ControlDown() { return KeyDown(VK_CONTROL) || KeyDown(VK_LCONTROL) || KeyDown(VK_RCONTROL); }

// Alt is left out, so its key messages take the ordinary route through the key number.
bool IsShiftOrControl(int vk) {
    return vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_LSHIFT || vk == VK_RSHIFT || vk == VK_LCONTROL ||
           vk == VK_RCONTROL;
}

// The stand-in's views have no windows of their own: their messages come
// without a window (the headless driver) or for the main window (zorhost),
// at a screen position inside the active view.
bool OverActiveView(const MSG& message) {
    CRhinoView* view = RhinoApp().ActiveView();
    if (view == nullptr || (message.hwnd != nullptr && message.hwnd != RhinoApp().MainWnd())) {
        return false;
    }
    POINT p = message.pt;
    view->ScreenToClient(&p);
    RECT rect;
    view->GetClientRect(&rect);
    // Left and top belong to the view, right and bottom don't: a view 800 pixels wide accepts x
    // from 0 to 799.
    return p.x >= rect.left && p.x < rect.right && p.y >= rect.top && p.y < rect.bottom;
}

HevKrEventHandlerRHN::DoubleClickEditors& Editors() {
    static HevKrEventHandlerRHN::DoubleClickEditors editors;
    return editors;
}

std::function<bool()>& SelectionQuery() {
    static std::function<bool()> query;
    return query;
}

}  // namespace

HevKrEventHandlerRHN& HevKrEventHandlerRHN::GetInstance() {
    // Held for the process: the options keep links to it.
    static HevKrEventHandlerRHN* instance = [] {
        auto* made = new HevKrEventHandlerRHN();
        made->AddRef();
        return made;
    }();
    return *instance;
}

// An option gets its listener only if it exists now, so the global options have to be set up
// before the first GetInstance. An option that appears later is read just when the running value
// changes.
HevKrEventHandlerRHN::HevKrEventHandlerRHN() {
    const struct {
        const char16_t* key;
        int code;
    } switches[] = {{kRadialOption, kRadial},
                    {kDoubleClickOption, kDoubleClick},
                    {kManipulatorOption, kManipulator},
                    {kContextMenuOption, kContextMenu}};
    for (const auto& s : switches) {
        if (const HevKrRefPtr<HevKrParUIValue> option = Option(s.key)) {
            option->AddListener(this, HevKrEventParUIValue::ValueChanged(), &HevKrEventHandlerRHN::OnSwitchChanged,
                                s.code);
        }
    }
    if (const HevKrRefPtr<HevKrParUIValue> all = Option(kAllOption)) {
        all->AddListener(this, HevKrEventParUIValue::ValueChanged(), &HevKrEventHandlerRHN::OnEnableAll, 0);
    }
    if (const HevKrRefPtr<HevKrParValue> running = RunningSwitch()) {
        running->AddListener(this, HevKrEventParUIValue::ValueChanged(), &HevKrEventHandlerRHN::OnSwitchChanged,
                             kRunning);
    }
}

// Cuts the links to the options and the running value, so that none of them calls a destroyed
// handler.
HevKrEventHandlerRHN::~HevKrEventHandlerRHN() { UnsubscribeAll(); }

// A running UI wins over the option: with the option false and the UI running the answer is true,
// and once the UI stops the option counts again. A missing option counts as off.
bool HevKrEventHandlerRHN::ReadSwitch(const char16_t* option) {
    const HevKrRefPtr<HevKrParValue> running = RunningSwitch();
    if (running && running->GetBool()) {
        return true;
    }
    const HevKrRefPtr<HevKrParUIValue> value = Option(option);
    return value && value->GetBool();
}

void HevKrEventHandlerRHN::ReadSwitches() {
    m_radialMenu = ReadSwitch(kRadialOption);
    m_doubleClickEditing = ReadSwitch(kDoubleClickOption);
    m_viewManipulator = ReadSwitch(kManipulatorOption);
}

// The event's content is ignored; the value is read again through ReadSwitch, so the running
// override applies here too.
void HevKrEventHandlerRHN::OnSwitchChanged(HevKrEvent&, HevKrEventSender&, int code) {
    switch (code) {
    case kRadial:
        m_radialMenu = ReadSwitch(kRadialOption);
        break;
    case kDoubleClick:
        m_doubleClickEditing = ReadSwitch(kDoubleClickOption);
        break;
    case kManipulator:
        m_viewManipulator = ReadSwitch(kManipulatorOption);
        break;
    case kContextMenu:
        (void)ReadSwitch(kContextMenuOption);  // read on change, not kept
        break;
    case kRunning:
        // The running value overrides each option, so a change of it can alter all three flags at
        // once.
        ReadSwitches();
        break;
    default:
        break;
    }
}

// Copies the master option into the four single ones, off when it is missing. The flags aren't set
// here: that is left to OnSwitchChanged when an option reports its change. Nothing is written back
// the other way, so the master may differ from the single options later.
void HevKrEventHandlerRHN::OnEnableAll(HevKrEvent&, HevKrEventSender&, int) {
    const HevKrRefPtr<HevKrParUIValue> all = Option(kAllOption);
    const bool on = all && all->GetBool();
    for (const char16_t* key : {kRadialOption, kDoubleClickOption, kManipulatorOption, kContextMenuOption}) {
        if (const HevKrRefPtr<HevKrParUIValue> option = Option(key)) {
            option->SetBool(on);
        }
    }
}

bool HevKrEventHandlerRHN::CreateHostDialog() {
    // The host dialog of the plug-in's resource is made once and never
    // shown; the stand-in has no dialog resources, so only its existence is
    // kept.
    if (!m_hostDialog) {
        m_hostDialog = true;
    }
    return m_hostDialog;
}

void HevKrEventHandlerRHN::SetDoubleClickEditors(DoubleClickEditors editors) { Editors() = std::move(editors); }

void HevKrEventHandlerRHN::SetSelectionQuery(std::function<bool()> query) { SelectionQuery() = std::move(query); }

// The query is tested first because calling an empty std::function throws.
bool HevKrEventHandlerRHN::IsSelectionInProgress() { return SelectionQuery() && SelectionQuery()(); }

// The message carries just the key, so the modifiers are read from the keyboard state at the
// moment of publishing.
bool HevKrEventHandlerRHN::PublishKey(int key) {
    HevKrKeyboardEvent event(key, AltDown(), ShiftDown(), ControlDown());
    return HevKrKeyboardEventHandler::Instance()->Dispatch(event);
}

bool HevKrEventHandlerRHN::FilterMessage(const MSG& message, bool selectionInProgress) {
    const bool buttonDown = KeyDown(VK_LBUTTON) || KeyDown(VK_RBUTTON) || KeyDown(VK_MBUTTON);
    bool handled = false;
    // Stays -1 unless a key press yields a number; a negative value keeps the system-key event
    // after the switch from being sent.
    int keyNumber = -1;
    int systemKey = 0;
    switch (message.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
        // Virtual-key codes fit in one byte; anything larger is left to the host before it is
        // looked up as a key.
        if (message.wParam > 255) {
            return false;  // no virtual key
        }
        const int vk = static_cast<int>(message.wParam);
        if (vk == VK_RETURN && message.message == WM_KEYDOWN) {
            // Enter has no key number and no keyboard event; a waiting
            // selection still hears it (it may finish there), and the host
            // gets it too.
            if (HevKrRhSelectionAgentImpl* worker = HevKrRhSelectionAgentImpl::Existing()) {
                worker->OnKey(vk);
            }
            return false;
        }
        // Shift and Control are published on press and again on release below, with the same key
        // code; what differs is the modifier state that PublishKey reads. They get no key number
        // and so no system-key event.
        if (IsShiftOrControl(vk)) {
            handled = PublishKey(vk);
            break;
        }
        keyNumber = HevKrKeyCodeFromVirtualKey(vk);
        if (keyNumber >= 0) {
            systemKey = vk;
            // F1 to F12 send only the system-key event.
            if (keyNumber > 11) {
                handled = PublishKey(vk);
            }
        }
        break;
    }
    case WM_KEYUP:
    case WM_SYSKEYUP:
        if (message.wParam <= 255 && IsShiftOrControl(static_cast<int>(message.wParam))) {
            handled = PublishKey(static_cast<int>(message.wParam));
        }
        break;
    case kSysChar:
        handled = PublishKey(static_cast<int>(message.wParam));
        break;
    default:
        // The range covers moves, presses, releases and double clicks of the three buttons; wheel
        // messages lie beyond it and pass to the host.
        if (message.message >= WM_MOUSEMOVE && message.message <= WM_MBUTTONDBLCLK) {
            if (!OverActiveView(message)) {
                return false;
            }
            // Windows can send a move without any movement. During a drag such a repeat is dropped
            // here, so the tools don't see a move to the same place; with no button down it goes
            // through.
            if (message.message == WM_MOUSEMOVE && buttonDown && message.pt.x == m_lastX &&
                message.pt.y == m_lastY) {
                return false;  // nothing moved
            }
            handled = MouseSteps(message, buttonDown, selectionInProgress);
        }
        break;
    }
    // Sent after the switch, and only when the keyboard event was not consumed, so that one key
    // press doesn't trigger two actions.
    if (!handled && keyNumber >= 0) {
        HevKrKeyboardSysKeyEvent event(systemKey, AltDown(), ShiftDown(), ControlDown(), keyNumber);
        handled = HevKrKeyboardEventHandler::Instance()->Dispatch(event);
    }
    return handled;
}

// The order sets the priority: an active radial menu, opening it, the view manipulator, the 3D
// tools, then double-click editing. Each later step runs only if the earlier ones didn't handle
// the event.
bool HevKrEventHandlerRHN::MouseSteps(const MSG& message, bool buttonDown, bool selectionInProgress) {
    // Capture ends before the event is offered to anyone. With two buttons held, releasing one
    // keeps it, since buttonDown is still true; a plain move doesn't end it.
    if (!buttonDown && message.message != WM_MOUSEMOVE && m_captured) {
        ReleaseCapture();
        m_captured = false;
        m_captureWindow = nullptr;
    }
    // Kept in screen coordinates, as in the message, for the test for repeated moves in
    // FilterMessage.
    m_lastX = message.pt.x;
    m_lastY = message.pt.y;
    HevKrMouseEventRHN event = HevKrMouseEventFromMessage(message);
    event.buttonDown = buttonDown;
    HevKrRadialMenuStarter& radial = HevKrRadialMenuStarter::Instance();
    // While the radial menu is active the manipulator and the tools see nothing. Moves and button
    // releases go to the menu; presses, and everything when its switch is off, are left to the
    // host.
    if (radial.IsActive()) {
        if (!m_radialMenu) {
            return false;
        }
        if (event.kind == HevKrMouseEventRHN::kMove) {
            return radial.Forward(6);
        }
        if (event.kind == HevKrMouseEventRHN::kLeftUp || event.kind == HevKrMouseEventRHN::kRightUp ||
            event.kind == HevKrMouseEventRHN::kMiddleUp) {
            return radial.Forward(7);
        }
        return false;
    }
    bool handled = false;
    bool openedRadial = false;
    bool movedByTool = false;
    // Zero means that the event is no single press; moves, releases and double clicks therefore
    // can't open the radial menu.
    const int button = event.kind == HevKrMouseEventRHN::kLeftDown     ? 1
                       : event.kind == HevKrMouseEventRHN::kMiddleDown ? 2
                       : event.kind == HevKrMouseEventRHN::kRightDown  ? 3
                                                                       : 0;
    if (event.ctrl && event.alt && m_radialMenu && button != 0) {
        handled = openedRadial = radial.Open(button);
    }
    if (!handled && m_viewManipulator) {
        handled = HevKrUI3DViewManipulatorRHN::GetInstance().OnMouseEvent(&event);
        // Noted apart from handled because only a consumed move starts a capture; a press that a
        // tool consumes doesn't.
        movedByTool = handled && event.kind == HevKrMouseEventRHN::kMove;
    }
    HevKrMouseEventListenerRHN& listener = HevKrMouseEventListenerRHN::GetInstance();
    // A running selection shuts out the 3D tools alone; the radial menu, the manipulator and
    // double-click editing stay available.
    if (!handled && listener.IsEnabled() && !selectionInProgress) {
        handled = listener.Dispatch(event);
        movedByTool = handled && event.kind == HevKrMouseEventRHN::kMove;
    }
    if (!handled && event.kind == HevKrMouseEventRHN::kLeftDouble) {
        handled = EditAtDoubleClick(event.x, event.y);
    }
    // Capture sends further mouse messages to one window while the button is held. m_captured
    // keeps later moves of the same drag from taking it again, and a message without a window uses
    // the main window.
    if ((openedRadial || movedByTool) && buttonDown && !m_captured && RhinoApp().ActiveView() != nullptr) {
        m_captureWindow = message.hwnd != nullptr ? message.hwnd : RhinoApp().MainWnd();
        SetCapture(m_captureWindow);
        m_captured = true;
    }
    return handled;
}

// The feature editor is asked only when the analysis editor is unset or declined, so an analysis
// wins where both lie under the cursor. With neither set the result is false and the double click
// goes on to the host.
bool HevKrEventHandlerRHN::EditAtDoubleClick(int screenX, int screenY) {
    if (!m_doubleClickEditing) {
        return false;
    }
    const DoubleClickEditors& editors = Editors();
    if (editors.analysis && editors.analysis(screenX, screenY)) {
        return true;
    }
    return editors.feature && editors.feature(screenX, screenY);
}

bool HevKrFilterViewMessage(const MSG& message) {
    return HevKrEventHandlerRHN::GetInstance().FilterMessage(message, HevKrEventHandlerRHN::IsSelectionInProgress());
}
