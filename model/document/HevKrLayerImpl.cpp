/*
 * Presents one layer of a host layer table by its index, and walks a document's undeleted layers
 * one at a time. The tree exists only through parent ids, so the helpers scan the table for
 * parents and children and keep a set of visited indices against rings of ids. Changes to name,
 * colour or visibility are made on a copy that ModifyLayer puts into the table. Visibility has two
 * parts, what a sublayer records for itself and what shows at present, and SetVisible handles both
 * across the tree.
 */
#include "model/document/HevKrLayerImpl.h"

#include "framework/HevKrColor.h"
#include "platform/host/document/rhinoSdk.h"

#include <functional>
#include <unordered_set>

namespace {

// The layers of the table whose parent id is the id of layer `index`, not
// deleted, in table order (the layer itself never counts as its own child).
std::vector<int> ChildrenOf(const CRhinoLayerTable& table, int index) {
    std::vector<int> children;
    const ON_UUID& id = table[index].Id();
    const int count = table.LayerCount();
    for (int i = 0; i < count; ++i) {
        const CRhinoLayer& layer = table[i];
        if (i != index && !layer.IsDeleted() && layer.ParentId() == id) {
            children.push_back(i);
        }
    }
    return children;
}

// The index of the layer whose id is the parent id of layer `index` (deleted
// layers included); -1 for a top layer or a parent id naming no layer.
int ParentOf(const CRhinoLayerTable& table, int index) {
    const ON_UUID& parentId = table[index].ParentId();
    if (parentId == ON_nil_uuid) {
        return -1;
    }
    const int count = table.LayerCount();
    for (int i = 0; i < count; ++i) {
        if (i != index && table[i].Id() == parentId) {
            return i;
        }
    }
    return -1;
}

bool InTable(const CRhinoLayerTable* table, int index) {
    return table != nullptr && index >= 0 && index < table->LayerCount();
}

// The visibility a layer keeps for itself: a sublayer's persistent
// visibility; a top layer has no parent to hide it, so its visibility is its
// own visible flag.
bool PersistentlyVisible(const CRhinoLayerTable& table, int index) {
    const CRhinoLayer& layer = table[index];
    return ParentOf(table, index) >= 0 ? layer.PersistentVisibility() : layer.IsVisible();
}

bool VisibleInTree(const CRhinoLayerTable& table, int index) {
    std::unordered_set<int> seen;
    // Climbs from the layer towards the top and stops at the first one hidden for itself. The
    // insert fails on an index already seen, which ends the climb when parent ids form a ring.
    for (int at = index; at >= 0 && seen.insert(at).second; at = ParentOf(table, at)) {
        if (!PersistentlyVisible(table, at)) {
            return false;
        }
    }
    return true;
}

// Depth first below the layer, each layer once.
void CollectDescendants(const CRhinoLayerTable& table, int index, std::unordered_set<int>& seen,
                        std::vector<int>& out) {
    for (int child : ChildrenOf(table, index)) {
        if (seen.insert(child).second) {
            out.push_back(child);
            CollectDescendants(table, child, seen, out);
        }
    }
}

// Works from the bottom up, so a layer's own deletion is tried only after those of the layers
// below it. The answer is the layer's own result; the results for its children are not part of it.
bool DeleteBelow(CRhinoLayerTable& table, int index, std::unordered_set<int>& seen) {
    for (int child : ChildrenOf(table, index)) {
        if (seen.insert(child).second) {
            DeleteBelow(table, child, seen);
        }
    }
    return table.DeleteLayer(index, true);
}

// After a layer is shown: every layer below it whose layers above are all
// visible again shows what it recorded while they were hidden.
void ShowRecordedBelow(CRhinoLayerTable& table, int index, std::unordered_set<int>& seen) {
    for (int child : ChildrenOf(table, index)) {
        if (!seen.insert(child).second) {
            continue;
        }
        const bool recorded = table[child].PersistentVisibility();
        if (table[child].IsVisible() != recorded) {
            ON_Layer copy(table[child]);
            copy.SetVisible(recorded);
            table.ModifyLayer(copy, child, true);
        }
        // A child recorded as hidden ends the descent, since it keeps hiding what lies below it:
        // with A shown, B below A recorded hidden and C below B recorded visible, C is not
        // touched.
        if (recorded) {
            ShowRecordedBelow(table, child, seen);
        }
    }
}

}  // namespace

HevKrLayerImpl::HevKrLayerImpl(int index, CRhinoLayerTable* table) : m_index(index), m_table(table) {}

HevKrLayerImpl::HevKrLayerImpl(const HevKrLayerImpl& other)
    : HevKrBaseUnknown(other), m_index(other.m_index), m_table(other.m_table), m_nameCache(other.m_nameCache) {}

const CRhinoLayer* HevKrLayerImpl::GetLayer() const { return InTable(m_table, m_index) ? &(*m_table)[m_index] : nullptr; }

// The answer refers to the member cache, which the next call fills again, so a caller who needs
// the name for longer has to copy it.
const HevKrWString& HevKrLayerImpl::GetName() {
    const CRhinoLayer* layer = GetLayer();
    if (layer == nullptr) {
        m_nameCache = HevKrWString();
    } else {
        m_nameCache = HevKrWString(layer->Name().Array(), layer->Name().Length());
    }
    return m_nameCache;
}

void HevKrLayerImpl::SetName(const HevKrWString& name) {
    const CRhinoLayer* layer = GetLayer();
    if (layer == nullptr) {
        return;
    }
    ON_Layer copy(*layer);
    copy.SetName(ON_wString(name.ToStdWString()));
    m_table->ModifyLayer(copy, m_index, true);
}

HevKrColor HevKrLayerImpl::GetColor() const {
    const CRhinoLayer* layer = GetLayer();
    if (layer == nullptr) {
        return HevKrColor();
    }
    return HevKrColor(layer->Color().Red(), layer->Color().Green(), layer->Color().Blue());
}

void HevKrLayerImpl::SetColor(const HevKrColor& color) {
    const CRhinoLayer* layer = GetLayer();
    if (layer == nullptr) {
        return;
    }
    ON_Layer copy(*layer);
    copy.SetColor(ON_Color(color.GetRed(), color.GetGreen(), color.GetBlue()));
    m_table->ModifyLayer(copy, m_index, true);
}

bool HevKrLayerImpl::IsVisible() const { return GetLayer() != nullptr && PersistentlyVisible(*m_table, m_index); }

bool HevKrLayerImpl::IsVisibleInTree() const { return GetLayer() != nullptr && VisibleInTree(*m_table, m_index); }

void HevKrLayerImpl::SetVisible(bool visible) {
    const CRhinoLayer* layer = GetLayer();
    if (layer == nullptr) {
        return;
    }
    ON_Layer copy(*layer);
    const int parent = ParentOf(*m_table, m_index);
    if (parent >= 0) {
        // The parent's state decides whether the request shows at once. Under a hidden parent,
        // SetVisible(true) only records true: IsVisible then answers true and IsVisibleInTree
        // false, until the layers above are shown and ShowRecordedBelow applies the record.
        const bool parentShown = VisibleInTree(*m_table, parent);
        copy.SetPersistentVisibility(visible);
        if (parentShown) {
            copy.SetVisible(visible);
        }
    } else {
        copy.SetVisible(visible);
    }
    if (!m_table->ModifyLayer(copy, m_index, true)) {
        return;
    }
    // The layers below are updated only if this one now really shows; hiding it, or showing it
    // under a hidden parent, leaves them as they are.
    if (visible && VisibleInTree(*m_table, m_index)) {
        std::unordered_set<int> seen{m_index};
        ShowRecordedBelow(*m_table, m_index, seen);
    }
}

// Looks at the parent id alone, so it is true even when that id names no layer and GetParentIndex
// answers -1.
bool HevKrLayerImpl::HasParent() const {
    const CRhinoLayer* layer = GetLayer();
    return layer != nullptr && layer->ParentId() != ON_nil_uuid;
}

int HevKrLayerImpl::GetParentIndex() const { return GetLayer() != nullptr ? ParentOf(*m_table, m_index) : -1; }

void HevKrLayerImpl::GetChildren(std::vector<int>& out) const {
    if (GetLayer() == nullptr) {
        return;
    }
    const std::vector<int> children = ChildrenOf(*m_table, m_index);
    out.insert(out.end(), children.begin(), children.end());
}

void HevKrLayerImpl::GetDescendants(std::vector<int>& out) const {
    if (GetLayer() == nullptr) {
        return;
    }
    // Starting with the layer's own index in the set keeps it out of its own descendants, even in
    // a ring of parent ids.
    std::unordered_set<int> seen{m_index};
    CollectDescendants(*m_table, m_index, seen, out);
}

bool HevKrLayerImpl::IsCurrent() const { return m_table != nullptr && m_table->CurrentLayerIndex() == m_index; }

bool HevKrLayerImpl::MakeCurrent() { return m_table != nullptr && m_table->SetCurrentLayerIndex(m_index, true); }

bool HevKrLayerImpl::Contains(int index) const {
    if (index == m_index) {
        return true;
    }
    std::vector<int> below;
    GetDescendants(below);
    for (int descendant : below) {
        if (descendant == index) {
            return true;
        }
    }
    return false;
}

bool HevKrLayerImpl::DeleteWithDescendants(CRhinoLayerTable& table, int index) {
    if (!InTable(&table, index)) {
        return false;
    }
    std::unordered_set<int> seen{index};
    return DeleteBelow(table, index, seen);
}

// Keeps the document's serial number instead of its address, so that Next can find out that the
// document is gone; 0 stands for no document.
HevKrLayerIteratorImpl::HevKrLayerIteratorImpl(CRhinoDoc* document)
    : m_documentSerial(document != nullptr ? document->RuntimeSerialNumber() : 0) {}

HevKrLayerIteratorImpl::~HevKrLayerIteratorImpl() = default;

HevKrRefPtr<HevKrLayerImpl> HevKrLayerIteratorImpl::Next() {
    CRhinoDoc* document = m_documentSerial != 0 ? CRhinoDoc::FromRuntimeSerialNumber(m_documentSerial) : nullptr;
    if (document == nullptr) {
        return nullptr;
    }
    CRhinoLayerTable& table = document->LayerTable();
    ++m_cursor;
    // Deleted layers keep their place in the table and are stepped over: with layer 2 deleted, the
    // call after layer 1 answers layer 3.
    while (m_cursor < table.LayerCount() && table[m_cursor].IsDeleted()) {
        ++m_cursor;
    }
    if (m_cursor >= table.LayerCount()) {
        // Setting the cursor back to the count stops it from growing with each call past the end:
        // with 5 layers it goes to 6, comes back to 5, and the answer stays null.
        m_cursor = table.LayerCount();
        return nullptr;
    }
    return HevKrMakeRef<HevKrLayerImpl>(m_cursor, &table);
}
