// Layers of the host document as the feature core sees them: HevKrLayer is
// the handle to one layer, HevKrLayerIterator walks the layers of a part
// document. They serve the layer manager of the feature tree dialog, the
// display lists and the feature manager: whether results lie on a layer or
// below it, showing and hiding layers, renaming and recolouring them,
// adding and deleting them and making one current.
//
// Layers form a tree through their parent ids (see HevKrLayerImpl). Showing
// and hiding follows two rules:
// - A layer is visible in the tree when it and every layer above it are
//   persistently visible.
// - Hiding or showing a sublayer whose parent is hidden only records what it
//   will show when the parent is shown again; its current visibility stays.
//
// The static operations work on the host's active document and answer -1 or
// false without one. User-interface thread only.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "framework/HevKrColor.h"
#include "framework/HevKrString.h"

#include <memory>
#include <vector>

class HevKrLayerImpl;
class HevKrLayerIteratorImpl;
class HevKrPartDocument;

class HevKrLayer : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrLayer, HevKrBaseUnknown)

    // Shares the implementation (null allowed).
    explicit HevKrLayer(HevKrLayerImpl* impl);
    explicit HevKrLayer(const HevKrRefPtr<HevKrLayerImpl>& impl);
    // A new implementation with the same index, table and name cache.
    HevKrLayer(const HevKrLayer& other);
    HevKrLayer& operator=(const HevKrLayer&) = delete;
    ~HevKrLayer() override;

    // A new top layer of the active document; its index, or -1.
    static int AddLayer();
    // A new layer below the given one; its index, or -1 (also for a parent
    // index that names no live layer).
    static int AddSubLayer(int parentIndex);
    // Deletes the layer with all its sublayers, the deepest first; the
    // host's answer for the layer itself.
    static bool DeleteLayer(int index);
    // The active document's current layer index, or -1.
    static int GetCurrentIndex();

    HevKrLayerImpl* GetImpl() const { return m_impl.Get(); }
    // -1 without implementation.
    int GetIndex() const;
    // The layer's name and its length; the text stays valid until the next
    // GetName on the same implementation. Empty without implementation.
    const char16_t* GetName(int& length) const;
    HevKrWString GetName() const;
    void SetName(const HevKrWString& name);
    HevKrColor GetColor() const;
    void SetColor(const HevKrColor& color);
    // The layer's own persistent visibility.
    bool IsVisible() const;
    bool IsVisibleInTree() const;
    void SetVisible(bool visible);
    bool HasParent() const;
    // Appends a new handle for each child in table order; the list's size
    // afterwards.
    int GetChildren(std::vector<HevKrRefPtr<HevKrLayer>>& children) const;
    bool IsCurrent() const;
    bool MakeCurrent();
    // The index is this layer's or one of its descendants'.
    bool Contains(int index) const;
    bool ContainsCurrent() const;

private:
    HevKrRefPtr<HevKrLayerImpl> m_impl;
};

class HevKrLayerIterator {
public:
    // Over the layers of the part document's host document (none without).
    explicit HevKrLayerIterator(const HevKrPartDocument* document);
    virtual ~HevKrLayerIterator();
    HevKrLayerIterator(const HevKrLayerIterator&) = delete;
    HevKrLayerIterator& operator=(const HevKrLayerIterator&) = delete;

    // The first layer that is not deleted; null when there is none.
    HevKrRefPtr<HevKrLayer> First();
    // The next one; null after the last.
    HevKrRefPtr<HevKrLayer> Next();

private:
    std::unique_ptr<HevKrLayerIteratorImpl> m_impl;
};
