// Stands in for the host SDK: the viewport context menu (see the header).
#include "platform/host/ui/rhinoSdkContextMenu.h"

#include <algorithm>

#include "platform/host/document/rhinoSdkDoc.h"

namespace {

// The one registry behind every function here: the extension constructor appends to it, the
// destructor removes from it, BuildContextMenu walks it, and ChooseContextMenuItem looks an
// extension up in it before calling it. It is created on the first call, so an extension that is
// itself a static object can register during start-up, whatever the order of initialization.
std::vector<CRhinoContextMenuExtension*>& Extensions()
{
    // Never destroyed: extensions leave it from their destructors at exit.
    static auto* list = new std::vector<CRhinoContextMenuExtension*>;
    return *list;
}

ON_UUID Id(const char* text) { return ON_UuidFromString(text); }

}  // namespace

// Values this stand-in's choice.
const ON_UUID CRhinoContextMenuExtension::UUIDViewport = Id("3a1d5c0e-7b42-4f6a-9c1e-2d8b5f4a6e01");
const ON_UUID CRhinoContextMenuExtension::UUIDViewportOnObject = Id("3a1d5c0e-7b42-4f6a-9c1e-2d8b5f4a6e02");

CRhinoDoc* CRhinoContextMenuContext::Document() const { return CRhinoDoc::FromRuntimeSerialNumber(m_rhino_doc_sn); }

int CRhinoPopupMenu::AddItem(const char16_t* text, const void*, const void*)
{
    if (!text || !*text) return 0;
    Item item;
    item.id = m_next_id++;
    item.text = text;
    m_items.push_back(item);
    return item.id;
}

// A default Item has id 0 and uses up no number: item, separator, item get the ids 1, 0, 2.
void CRhinoPopupMenu::AddSeparator() { m_items.push_back(Item{}); }

const CRhinoPopupMenu::Item* CRhinoPopupMenu::FindItem(int id) const
{
    // Separators all carry id 0, so without this test a lookup of 0 would answer the first
    // separator as if it were an item.
    if (id <= 0) return nullptr;
    for (const Item& i : m_items) {
        if (i.id == id) return &i;
    }
    return nullptr;
}

bool CRhinoPopupMenu::EnableItem(int id, bool bEnable)
{
    for (Item& i : m_items) {
        if (id > 0 && i.id == id) {
            i.enabled = bEnable;
            return true;
        }
    }
    return false;
}

bool CRhinoPopupMenu::CheckItem(int id, bool bCheck)
{
    for (Item& i : m_items) {
        if (id > 0 && i.id == id) {
            i.checked = bCheck;
            return true;
        }
    }
    return false;
}

CRhinoContextMenuExtension::CRhinoContextMenuExtension(CRhinoPlugIn& plugin, AFX_MODULE_STATE*, bool bEnabled)
    : m_plugin(plugin), m_enabled(bEnabled)
{
    Extensions().push_back(this);
}

CRhinoContextMenuExtension::~CRhinoContextMenuExtension()
{
    auto& e = Extensions();
    // Erasing keeps the order of the remaining extensions, which is the order of their groups in
    // the menu.
    e.erase(std::remove(e.begin(), e.end(), this), e.end());
}

void CRhinoContextMenuExtension::OnInitPopupMenu(const CRhinoContextMenuContext&, CRhinoPopupMenu&) {}
void CRhinoContextMenuExtension::OnMenuSelect(const CRhinoContextMenuContext&, int) {}

struct ContextMenuAccess {
    static void Clear(CRhinoPopupMenu& menu)
    {
        menu.m_items.clear();
        // Numbering restarts with the emptied list, so a ContextMenu that is built again has ids
        // from 1 that match its new owners.
        menu.m_next_id = 1;
    }
};

namespace zh {

const std::vector<CRhinoContextMenuExtension*>& ContextMenuExtensions() { return Extensions(); }

void BuildContextMenu(const CRhinoContextMenuContext& context, ContextMenu& out)
{
    out.context = context;
    ContextMenuAccess::Clear(out.menu);
    out.owners.clear();
    // Walks a copy, because an extension constructed during one of the callbacks below appends to
    // the registry and could invalidate the loop's iterators. Such an extension is first asked at
    // the next build.
    const std::vector<CRhinoContextMenuExtension*> extensions = Extensions();
    for (CRhinoContextMenuExtension* ext : extensions) {
        if (!ext->IsEnabled()) continue;
        // Each extension gets its own menu with ids from 1, which it keeps;
        // the host's menu renumbers them.
        CRhinoPopupMenu own;
        try {
            if (!ext->IsContextMenuSupported(context.m_context_uuid)) continue;
            ext->AddContextMenuItems(context, own);
            ext->OnInitPopupMenu(context, own);
        } catch (...) {
            // Items the extension had already added go too, since its own menu is merged only
            // after all three calls return.
            continue;
        }
        if (own.Items().empty()) continue;
        // Separates groups only: nothing precedes the first group, and extensions without items
        // leave no stray line.
        if (!out.menu.Items().empty()) out.menu.AddSeparator();
        for (const CRhinoPopupMenu::Item& item : own.Items()) {
            if (item.id == 0) {
                out.menu.AddSeparator();
                continue;
            }
            // With two items from one extension and one from the next, the host ids are 1, 2 and
            // 3, and the last owner entry maps 3 to the second extension's own id 1.
            const int id = out.menu.AddItem(item.text.c_str());
            out.menu.EnableItem(id, item.enabled);
            out.menu.CheckItem(id, item.checked);
            out.owners.push_back(ContextMenu::Owner{id, ext, item.id});
        }
    }
}

bool ChooseContextMenuItem(ContextMenu& menu, int id)
{
    const CRhinoPopupMenu::Item* item = menu.menu.FindItem(id);
    if (!item || !item->enabled) return false;
    for (const ContextMenu::Owner& owner : menu.owners) {
        if (owner.hostId != id) continue;
        CRhinoContextMenuExtension* ext = owner.extension;
        const int ownId = owner.ownId;
        const auto& live = Extensions();
        // The extension may have been destroyed since the menu was built, so its pointer is only
        // compared here and not followed until it is found.
        if (std::find(live.begin(), live.end(), ext) == live.end()) return false;
        try {
            ext->OnContextMenuItemSelected(menu.context, ownId);
        } catch (...) {
            return false;
        }
        return true;
    }
    return false;
}

}  // namespace zh
