/*
 * Builds a native popup menu entry by entry, tracks it and turns the chosen command back into the
 * model's entry index. Each appended entry records its identifier and index as a pair; the check
 * and enable calls search the pairs by index, WindowProc by identifier. The window owns the popup
 * but only points to the model, and closing the menu lets go of both.
 */
#include "host/services/HevKrUIContextMenuMFC.h"

#include "model/document/HevKrMessageFile.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/win/win_menu.h"
#include "platform/win/win_window.h"

HevKrUIContextMenuMFC::HevKrUIContextMenuMFC(HevKrUIContextMenuImpl* model)
    : m_model(model), m_parent(CWnd::FromHandle(RhinoApp().MainWnd())), m_menu(std::make_unique<CMenu>()) {
    // The window has no size and shows nothing; it is there to own the popup and receive its
    // commands.
    Create(nullptr, u"", WS_CHILD | WS_VISIBLE, RECT{0, 0, 0, 0}, m_parent);
    if (!m_menu->CreatePopupMenu()) {
        // A null m_menu stands for a failed popup as well as a closed one, and the methods that
        // use the menu test for it.
        m_menu.reset();
    }
}

HevKrUIContextMenuMFC::~HevKrUIContextMenuMFC() { *m_alive = false; }

void HevKrUIContextMenuMFC::Record(int entryIndex) {
    m_entries.emplace_back(m_nextId, static_cast<std::int32_t>(entryIndex));
}

void HevKrUIContextMenuMFC::AppendItem(const HevKrString& key, const HevKrString& messageTable, int entryIndex) {
    if (!m_menu) {
        return;
    }
    HevKrWString text;
    GetNlsText(messageTable.GetData(), key, text);
    AppendItemText(text, entryIndex);
}

void HevKrUIContextMenuMFC::AppendItemText(const HevKrWString& text, int entryIndex) {
    if (!m_menu) {
        return;
    }
    // Recorded before the identifier advances, so the pair and the native item share it. Model
    // indices 0, 2 and 3 give the pairs (0,0), (1,2) and (2,3); choosing identifier 1 then reports
    // entry 2.
    Record(entryIndex);
    m_menu->AppendMenu(MF_STRING, static_cast<UINT_PTR>(static_cast<std::uint32_t>(m_nextId)), text.GetData());
    ++m_nextId;
}

void HevKrUIContextMenuMFC::AppendSeparator() {
    if (m_menu) {
        // Takes no identifier, so separators do not shift the numbering.
        m_menu->AppendMenu(MF_SEPARATOR);
    }
}

bool HevKrUIContextMenuMFC::FindIdentifier(int entryIndex, UINT& id) const {
    for (const auto& entry : m_entries) {
        if (entry.second == entryIndex) {
            id = static_cast<UINT>(entry.first);
            return true;
        }
    }
    return false;
}

void HevKrUIContextMenuMFC::SetItemCheck(int entryIndex, bool check) {
    UINT id = 0;
    if (m_menu && FindIdentifier(entryIndex, id)) {
        m_menu->CheckMenuItem(id, MF_BYCOMMAND | (check ? MF_CHECKED : MF_UNCHECKED));
    }
}

void HevKrUIContextMenuMFC::SetItemEnabled(int entryIndex, bool enabled) {
    UINT id = 0;
    if (m_menu && FindIdentifier(entryIndex, id)) {
        m_menu->EnableMenuItem(id, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_DISABLED));
    }
}

int HevKrUIContextMenuMFC::ShowAt(int x, int y) {
    if (!m_menu) {
        return 0;
    }
    const HMENU menu = m_menu->GetSafeHmenu();
    const HWND owner = GetSafeHwnd();
    // TPM_RETURNCMD is not set, so the result tells only whether tracking worked; the choice
    // itself comes as WM_COMMAND.
    return ::TrackPopupMenu(menu, TPM_RIGHTBUTTON, x, y, 0, owner, nullptr);
}

void HevKrUIContextMenuMFC::CloseMenu() {
    if (m_menu) {
        m_entries.clear();
        m_nextId = 0;
        // Each deletion moves the next item to position 0, so the loop empties the menu from the
        // front.
        while (m_menu->GetMenuItemCount() > 0) {
            m_menu->DeleteMenu(0, MF_BYPOSITION);
        }
    }
    m_model = nullptr;
    m_menu.reset();
}

LRESULT HevKrUIContextMenuMFC::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    const HWND window = GetSafeHwnd();
    // This copy keeps the flag readable after the window and its member are gone.
    const std::shared_ptr<bool> alive = m_alive;
    if (message == WM_COMMAND && m_model != nullptr) {
        const std::int32_t id = LOWORD(wParam);
        for (const auto& entry : m_entries) {
            if (entry.first == id) {
                // The reference holds the model during the call, even if the choice makes its
                // other owners let go.
                const HevKrRefPtr<HevKrUIContextMenuImpl> model(m_model);
                model->OnItemChosen(entry.second);
                // Leaving the loop at once is required: the choice may have cleared m_entries or
                // destroyed this window.
                break;
            }
        }
    }
    if (!*alive) {
        // The object is gone here, so only the locals may be used, and the message goes to the
        // system's procedure through the saved handle.
        return ::DefWindowProcW(window, message, wParam, lParam);
    }
    return DefWindowProc(message, wParam, lParam);
}

void HevKrUIContextMenuMFC::AddKeyedItem(int, const HevKrString& key, const HevKrString& messageGroup, int index) {
    AppendItem(key, messageGroup, index);
}

void HevKrUIContextMenuMFC::AddTextItem(const HevKrWString& text, int index) { AppendItemText(text, index); }

// A native popup has no command entries: the kind adds nothing.
void HevKrUIContextMenuMFC::AddCommandItem(const HevKrString&, int, int) {}

void HevKrUIContextMenuMFC::AddSeparator() { AppendSeparator(); }

void HevKrUIContextMenuMFC::SetItemChecked(int index, bool checked) { SetItemCheck(index, checked); }

void HevKrUIContextMenuMFC::Clear() { CloseMenu(); }

int HevKrUIContextMenuMFC::Track(int screenX, int screenY) { return ShowAt(screenX, screenY); }

void HevKrUIContextMenuMFC::Install() {
    HevKrUIContextMenuImpl::SetPresenterMaker(
        [](const HevKrString&, HevKrUIContextMenuImpl* model) -> std::unique_ptr<HevKrUIContextMenuPresenter> {
            return std::make_unique<HevKrUIContextMenuMFC>(model);
        });
}

void HevKrUIContextMenuMFC::Uninstall() { HevKrUIContextMenuImpl::SetPresenterMaker({}); }
