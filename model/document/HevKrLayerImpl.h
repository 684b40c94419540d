// The host side of the layer handles: one layer of a document's layer table
// (its index and the table), and the walk over a document's layers.
//
// Layers form a tree through the host's parent-layer ids: the children of a
// layer are the layers of the same table that are not deleted and whose
// parent id is the layer's id, in table order; a layer with a nil parent id
// is a top layer. Each walk of the tree visits a layer at most once, so a
// parent chain that loops (a corrupt table) cannot make it endless.
//
// An implementation holds only an index and a table pointer (not owned): it
// stays valid across changes of other layers; an index the host reuses is
// not noticed. User-interface thread only.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "framework/HevKrString.h"

#include <vector>

class CRhinoDoc;
class CRhinoLayer;
class CRhinoLayerTable;
class HevKrColor;

class HevKrLayerImpl : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrLayerImpl, HevKrBaseUnknown)

    HevKrLayerImpl(int index, CRhinoLayerTable* table);
    HevKrLayerImpl(const HevKrLayerImpl& other);
    HevKrLayerImpl& operator=(const HevKrLayerImpl&) = delete;

    int GetIndex() const { return m_index; }
    CRhinoLayerTable* GetTable() const { return m_table; }
    // The host layer; null for an index out of the table or without table.
    const CRhinoLayer* GetLayer() const;

    // The layer's name, kept in the name cache (valid until the next call).
    const HevKrWString& GetName();
    void SetName(const HevKrWString& name);
    HevKrColor GetColor() const;
    void SetColor(const HevKrColor& color);
    // The layer's own persistent visibility.
    bool IsVisible() const;
    // The layer and every layer above it persistently visible.
    bool IsVisibleInTree() const;
    // Records the visibility the layer shows when its parents are shown; its
    // current visibility changes only when no parent hides it.
    void SetVisible(bool visible);
    bool HasParent() const;
    // The index of the parent layer; -1 for a top layer or when the parent
    // id names no layer.
    int GetParentIndex() const;
    // The children in table order (appended).
    void GetChildren(std::vector<int>& out) const;
    // The descendants at any depth, depth first, children before their own
    // children (appended).
    void GetDescendants(std::vector<int>& out) const;
    bool IsCurrent() const;
    bool MakeCurrent();
    // The index is the layer's own or a descendant's.
    bool Contains(int index) const;

    // Deletes the layer of the table with all its descendants, the deepest
    // first; the host's answer for the layer itself.
    static bool DeleteWithDescendants(CRhinoLayerTable& table, int index);

private:
    int m_index = -1;
    CRhinoLayerTable* m_table = nullptr;
    HevKrWString m_nameCache;
};

// The walk over the layers of a document that are not deleted, in table
// order; the count is read again at each step. The document is found again
// by its runtime serial at each step: a closed document ends the walk.
class HevKrLayerIteratorImpl {
public:
    explicit HevKrLayerIteratorImpl(CRhinoDoc* document);
    virtual ~HevKrLayerIteratorImpl();
    HevKrLayerIteratorImpl(const HevKrLayerIteratorImpl&) = delete;
    HevKrLayerIteratorImpl& operator=(const HevKrLayerIteratorImpl&) = delete;

    // Back before the first layer.
    void Restart() { m_cursor = -1; }
    // The next layer that is not deleted; null at the end or without
    // document.
    HevKrRefPtr<HevKrLayerImpl> Next();

private:
    unsigned int m_documentSerial = 0;
    int m_cursor = -1;
};
