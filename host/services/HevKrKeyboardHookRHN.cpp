#include "host/services/HevKrKeyboardHookRHN.h"

#include "host/services/HevKrSelectionAgentRHN.h"
#include "interaction/tools/HevKrKeyboardEventHandler.h"
#include "platform/win/win_api.h"

int HevKrKeyCodeFromVirtualKey(int vk) {
    if (vk >= VK_F1 && vk <= VK_F12) {
        return vk - VK_F1;
    }
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) {
        return 47 + (vk - VK_NUMPAD0);
    }
    // Letters and signs by where the key sits on a German keyboard; the
    // virtual keys are those that layout reports.
    static const char kRows[] = "QWERTZUIOP__ASDFGHJKL___<YXCVBNM___";
    if (vk >= 'A' && vk <= 'Z') {
        for (int i = 0; kRows[i] != '\0'; ++i) {
            if (kRows[i] == vk) {
                return 12 + i;
            }
        }
        return -1;
    }
    switch (vk) {
    case VK_OEM_1: return 22;       // Ü
    case VK_OEM_PLUS: return 23;    // +
    case VK_OEM_3: return 33;       // Ö
    case VK_OEM_7: return 34;       // Ä
    case VK_OEM_2: return 35;       // #
    case VK_OEM_102: return 36;     // <
    case VK_OEM_COMMA: return 44;   // ,
    case VK_OEM_PERIOD: return 45;  // .
    case VK_OEM_MINUS: return 46;   // -
    default: return -1;
    }
}

bool HevKrPreTranslateKeyMessage(const MSG& message) {
    if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN) {
        return false;
    }
    const int vk = static_cast<int>(message.wParam);
    const int code = HevKrKeyCodeFromVirtualKey(vk);
    auto down = [](int key) { return (GetAsyncKeyState(key) & 0x8000) != 0; };
    HevKrKeyboardEventHandler* publisher = HevKrKeyboardEventHandler::Instance();
    if (vk == VK_RETURN && message.message == WM_KEYDOWN) {
        // Enter has no key code and no keyboard event; a waiting selection
        // still hears it (it may finish there), and the host gets it too.
        if (HevKrRhSelectionAgentImpl* worker = HevKrRhSelectionAgentImpl::Existing()) {
            worker->OnKey(vk);
        }
        return false;
    }
    if (code < 0) {
        return false;
    }
    if (code > 11) {
        HevKrKeyboardEvent plain(vk, down(VK_MENU), down(VK_SHIFT), down(VK_CONTROL));
        if (publisher->Dispatch(plain)) {
            return true;
        }
    }
    HevKrKeyboardSysKeyEvent sysKey(vk, down(VK_MENU), down(VK_SHIFT), down(VK_CONTROL), code);
    return publisher->Dispatch(sysKey);
}
