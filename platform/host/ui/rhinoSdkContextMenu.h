// Stands in for the host SDK: the viewport context menu's extension point
// (CRhinoContextMenuExtension), the context it is given, and the popup menu it
// adds items to (CRhinoPopupMenu).
//
// The host builds a context menu for a right click in a viewport: the
// context is "viewport" on empty space and "viewport on object" on an
// object. zh::BuildContextMenu asks every enabled extension that takes part
// in the context for its items; zh::ChooseContextMenuItem hands the chosen
// id back to the extension that added it. Showing the menu (a Qt menu in
// zorhost, a macro item in scripts) belongs to the menu presenter. Item ids
// are unique within one menu, from 1 (this stand-in's choice).
#pragma once

#include <string>
#include <vector>

#include "platform/host/base/opennurbs_array.h"
#include "platform/host/base/opennurbs_uuid.h"
#include "platform/mfc/afxwin.h"

class CRhinoPlugIn;
class CRhinoDoc;

// What the menu was opened on.
class CRhinoContextMenuContext {
public:
    ON_UUID m_context_uuid = ON_nil_uuid;
    unsigned int m_rhino_doc_sn = 0;
    // The selected objects' ids, in selection order.
    ON_SimpleArray<ON_UUID> m_object_ids;
    CRhinoDoc* Document() const;
};

class CRhinoPopupMenu {
public:
    CRhinoPopupMenu() = default;
    CRhinoPopupMenu(const CRhinoPopupMenu&) = delete;
    CRhinoPopupMenu& operator=(const CRhinoPopupMenu&) = delete;

    // Appends a string item and answers its id (0 when the text is empty).
    // The bitmaps are ignored.
    int AddItem(const char16_t* text, const void* bitmap_unchecked = nullptr, const void* bitmap_checked = nullptr);
    void AddSeparator();
    bool EnableItem(int id, bool bEnable);
    bool CheckItem(int id, bool bCheck);

    struct Item {
        int id = 0;  // 0 for a separator
        std::u16string text;
        bool enabled = true;
        bool checked = false;
    };
    const std::vector<Item>& Items() const { return m_items; }
    const Item* FindItem(int id) const;

private:
    friend struct ContextMenuAccess;
    std::vector<Item> m_items;
    int m_next_id = 1;
};

class CRhinoContextMenuExtension {
public:
    // The two viewport contexts.
    static const ON_UUID UUIDViewport;
    static const ON_UUID UUIDViewportOnObject;

    // Registers the extension with the host (enabled) until destroyed.
    CRhinoContextMenuExtension(CRhinoPlugIn& plugin, AFX_MODULE_STATE* module_state = nullptr,
                               bool bEnabled = true);
    CRhinoContextMenuExtension(const CRhinoContextMenuExtension&) = delete;
    CRhinoContextMenuExtension& operator=(const CRhinoContextMenuExtension&) = delete;
    virtual ~CRhinoContextMenuExtension();

    // The host's virtuals, in its order.
    virtual bool IsContextMenuSupported(const ON_UUID& context) const = 0;
    virtual bool AddContextMenuItems(const CRhinoContextMenuContext& context, CRhinoPopupMenu& menu) = 0;
    virtual void OnContextMenuItemSelected(const CRhinoContextMenuContext& context, int item_id) = 0;
    virtual void OnInitPopupMenu(const CRhinoContextMenuContext& context, CRhinoPopupMenu& menu);
    virtual void OnMenuSelect(const CRhinoContextMenuContext& context, int item_id);

    void Enable(bool bEnable) { m_enabled = bEnable; }
    bool IsEnabled() const { return m_enabled; }
    CRhinoPlugIn& PlugIn() const { return m_plugin; }

private:
    CRhinoPlugIn& m_plugin;
    bool m_enabled;
};

namespace zh {

// A context menu built for one right click: the items of every extension
// asked, in registration order, with host-wide ids.
struct ContextMenu {
    CRhinoContextMenuContext context;
    CRhinoPopupMenu menu;
    // Which extension added which item, and under which of its own ids.
    struct Owner {
        int hostId = 0;
        CRhinoContextMenuExtension* extension = nullptr;
        int ownId = 0;
    };
    std::vector<Owner> owners;
};

// The registered extensions, in registration order.
const std::vector<CRhinoContextMenuExtension*>& ContextMenuExtensions();
// Builds the menu for the context (an exception of an extension leaves its
// items out).
void BuildContextMenu(const CRhinoContextMenuContext& context, ContextMenu& out);
// Hands a chosen id to the extension that added it; false for an unknown id,
// a disabled item or an extension no longer registered.
bool ChooseContextMenuItem(ContextMenu& menu, int id);

}  // namespace zh
