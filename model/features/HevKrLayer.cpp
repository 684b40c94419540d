/*
 * Gives the feature core a thin handle on host layers: calls on an object go to its shared
 * HevKrLayerImpl, and the static calls go to the layer table of the active document. A handle
 * without implementation stays usable, with reads giving neutral answers and writes doing nothing.
 * The iterator wraps each layer it meets in a new handle.
 */
#include "model/features/HevKrLayer.h"

#include "model/document/HevKrLayerImpl.h"
#include "model/features/HevKrPartDocument.h"
#include "platform/host/document/rhinoSdk.h"

namespace {

// Fetched anew for each static call, so the answer follows a change of the active document;
// callers test for null.
CRhinoLayerTable* ActiveTable() {
    CRhinoDoc* doc = HevKrPartDocumentImpl::GetActive()->GetDocument();
    return doc != nullptr ? &doc->LayerTable() : nullptr;
}

}  // namespace

HevKrLayer::HevKrLayer(HevKrLayerImpl* impl) : m_impl(impl) {}

HevKrLayer::HevKrLayer(const HevKrRefPtr<HevKrLayerImpl>& impl) : m_impl(impl) {}

HevKrLayer::HevKrLayer(const HevKrLayer& other) : HevKrBaseUnknown(other) {
    // An empty source gives an empty copy. Otherwise the copy gets its own implementation, unlike
    // the other constructors, which share the one passed in.
    if (other.m_impl) {
        m_impl = HevKrMakeRef<HevKrLayerImpl>(*other.m_impl);
    }
}

HevKrLayer::~HevKrLayer() = default;

int HevKrLayer::AddLayer() {
    CRhinoLayerTable* table = ActiveTable();
    return table != nullptr ? table->AddLayer(ON_Layer(), false) : -1;
}

int HevKrLayer::AddSubLayer(int parentIndex) {
    CRhinoLayerTable* table = ActiveTable();
    // The range is tested before the table is indexed. Deleted layers still occupy an index, so an
    // index in range can name a dead parent and needs the last test.
    if (table == nullptr || parentIndex < 0 || parentIndex >= table->LayerCount() ||
        (*table)[parentIndex].IsDeleted()) {
        return -1;
    }
    ON_Layer layer;
    layer.SetParentLayerId((*table)[parentIndex].Id());
    return table->AddLayer(layer, false);
}

bool HevKrLayer::DeleteLayer(int index) {
    CRhinoLayerTable* table = ActiveTable();
    return table != nullptr && HevKrLayerImpl::DeleteWithDescendants(*table, index);
}

int HevKrLayer::GetCurrentIndex() {
    CRhinoLayerTable* table = ActiveTable();
    return table != nullptr ? table->CurrentLayerIndex() : -1;
}

int HevKrLayer::GetIndex() const { return m_impl ? m_impl->GetIndex() : -1; }

const char16_t* HevKrLayer::GetName(int& length) const {
    if (!m_impl) {
        length = 0;
        return u"";
    }
    const HevKrWString& name = m_impl->GetName();
    length = name.GetLength();
    // A name without data would give a null pointer; callers get an empty text instead and can
    // read the result without a test.
    return name.GetData() != nullptr ? name.GetData() : u"";
}

HevKrWString HevKrLayer::GetName() const {
    int length = 0;
    const char16_t* text = GetName(length);
    return HevKrWString(text, length);
}

void HevKrLayer::SetName(const HevKrWString& name) {
    if (m_impl) {
        m_impl->SetName(name);
    }
}

HevKrColor HevKrLayer::GetColor() const { return m_impl ? m_impl->GetColor() : HevKrColor(); }

void HevKrLayer::SetColor(const HevKrColor& color) {
    if (m_impl) {
        m_impl->SetColor(color);
    }
}

bool HevKrLayer::IsVisible() const { return m_impl && m_impl->IsVisible(); }

bool HevKrLayer::IsVisibleInTree() const { return m_impl && m_impl->IsVisibleInTree(); }

void HevKrLayer::SetVisible(bool visible) {
    if (m_impl) {
        m_impl->SetVisible(visible);
    }
}

bool HevKrLayer::HasParent() const { return m_impl && m_impl->HasParent(); }

int HevKrLayer::GetChildren(std::vector<HevKrRefPtr<HevKrLayer>>& children) const {
    if (m_impl) {
        std::vector<int> indices;
        m_impl->GetChildren(indices);
        for (int index : indices) {
            // The child takes the table of this layer, not that of the active document, so its
            // index keeps its meaning.
            children.push_back(HevKrMakeRef<HevKrLayer>(HevKrMakeRef<HevKrLayerImpl>(index, m_impl->GetTable())));
        }
    }
    // Counts what the list held before as well: with 2 entries on entry and 3 children the answer
    // is 5.
    return static_cast<int>(children.size());
}

bool HevKrLayer::IsCurrent() const { return m_impl && m_impl->IsCurrent(); }

bool HevKrLayer::MakeCurrent() { return m_impl && m_impl->MakeCurrent(); }

bool HevKrLayer::Contains(int index) const { return m_impl && m_impl->Contains(index); }

bool HevKrLayer::ContainsCurrent() const { return Contains(GetCurrentIndex()); }

HevKrLayerIterator::HevKrLayerIterator(const HevKrPartDocument* document) {
    CRhinoDoc* doc = nullptr;
    if (document != nullptr && document->GetImpl()) {
        doc = document->GetImpl()->GetDocument();
    }
    // Made even for a null document, so First and Next need no test of m_impl.
    m_impl = std::make_unique<HevKrLayerIteratorImpl>(doc);
}

HevKrLayerIterator::~HevKrLayerIterator() = default;

HevKrRefPtr<HevKrLayer> HevKrLayerIterator::First() {
    m_impl->Restart();
    return Next();
}

HevKrRefPtr<HevKrLayer> HevKrLayerIterator::Next() {
    HevKrRefPtr<HevKrLayerImpl> impl = m_impl->Next();
    if (!impl) {
        return nullptr;
    }
    return HevKrMakeRef<HevKrLayer>(impl);
}
