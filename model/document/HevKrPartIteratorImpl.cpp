/*
 * Walks the objects of one host document by wrapping the host's own iterator and adding a layer
 * test on top. The type, visibility and selection filters live inside the host iterator, while the
 * layer filter is kept here and applied to each candidate before it is handed out. Changing a
 * filter restarts the walk, so the following GetNext begins again at the first object.
 */
#include "model/document/HevKrPartIteratorImpl.h"

#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrPartDocumentImpl.h"
#include "platform/host/document/rhinoSdk.h"

#include <vector>

HevKrPartIteratorImpl::HevKrPartIteratorImpl(const HevKrPartDocumentImpl* document) {
    CRhinoDoc* doc = document != nullptr ? document->GetDocument() : nullptr;
    if (doc != nullptr) {
        m_documentSerial = doc->RuntimeSerialNumber();
        m_iterator = std::make_unique<CRhinoObjectIterator>(m_documentSerial,
                                                            CRhinoObjectIterator::normal_or_locked_objects,
                                                            CRhinoObjectIterator::active_objects);
    }
}

// Defined here because the header only forward-declares CRhinoObjectIterator, and unique_ptr needs
// the complete type to delete it.
HevKrPartIteratorImpl::~HevKrPartIteratorImpl() = default;

bool HevKrPartIteratorImpl::Accepts(const CRhinoObject* object) const {
    if (!m_hasLayerFilter) {
        return true;
    }
    const int layer = object->Attributes().m_layer_index;
    return layer == m_filterLayer || m_layersBelow.count(layer) != 0;
}

// Takes the candidate the caller fetched and pulls further ones until one passes the layer test.
// The started flag is set only on success, so after a walk that found nothing GetNext tries the
// first object again.
bool HevKrPartIteratorImpl::HandOut(const CRhinoObject* object, HevKrFeatureInfoImpl* reference) {
    while (object != nullptr && !Accepts(object)) {
        object = m_iterator->Next();
    }
    if (object == nullptr) {
        return false;
    }
    reference->SetObject(object);
    m_started = true;
    return true;
}

bool HevKrPartIteratorImpl::GetFirst(HevKrFeatureInfoImpl* reference) {
    if (!m_iterator || reference == nullptr) {
        return false;
    }
    return HandOut(m_iterator->First(), reference);
}

bool HevKrPartIteratorImpl::GetNext(HevKrFeatureInfoImpl* reference) {
    if (!m_started) {
        return GetFirst(reference);
    }
    if (!m_iterator || reference == nullptr) {
        return false;
    }
    return HandOut(m_iterator->Next(), reference);
}

void HevKrPartIteratorImpl::Reset(bool visibleOnly, bool selectedOnly) {
    m_started = false;
    if (!m_iterator) {
        return;
    }
    // The new iterator starts without the type mask given to the old one, so SetObjectFilter has
    // to come after this call. The layer filter is held in this class and stays in force.
    if (!visibleOnly) {
        // Remade over the document the walk belongs to, hidden objects
        // included; a closed document gives an empty walk rather than the
        // objects of another one.
        m_iterator = std::make_unique<CRhinoObjectIterator>(m_documentSerial, CRhinoObjectIterator::undeleted_objects,
                                                            CRhinoObjectIterator::active_objects);
    }
    m_iterator->EnableVisibleFilter(visibleOnly);
    m_iterator->EnableSelectedFilter(selectedOnly, false);
}

void HevKrPartIteratorImpl::SetObjectFilter(unsigned int typeMask) {
    m_started = false;
    if (m_iterator) {
        m_iterator->SetObjectFilter(typeMask);
    }
}

void HevKrPartIteratorImpl::SetLayerFilter(int layerIndex) {
    m_started = false;
    // Without an active document the previous layer filter remains as it was.
    CRhinoDoc* doc = RhinoApp().ActiveDoc();
    if (doc == nullptr) {
        return;
    }
    m_hasLayerFilter = true;
    m_filterLayer = layerIndex;
    m_layersBelow.clear();
    const CRhinoLayerTable& table = doc->LayerTable();
    const int count = table.LayerCount();
    if (layerIndex < 0 || layerIndex >= count || table[layerIndex].IsDeleted()) {
        return;
    }
    // Depth first below the layer: the children of a layer are the layers,
    // not deleted, whose parent id is its id. Each layer is visited once, so
    // a parent chain that loops cannot make the walk endless.
    std::vector<int> pending{layerIndex};
    // With layer 1 under 0 and layer 2 under 1, a filter on 0 pops 0 and adds 1, then pops 1 and
    // adds 2, leaving {1, 2}.
    while (!pending.empty()) {
        const int parent = pending.back();
        pending.pop_back();
        const ON_UUID& parentId = table[parent].Id();
        for (int i = 0; i < count; ++i) {
            const CRhinoLayer& layer = table[i];
            // The filter layer is matched through m_filterLayer, so it stays out of the set even
            // when a loop leads back to it.
            if (i == layerIndex || layer.IsDeleted() || layer.ParentId() != parentId) {
                continue;
            }
            if (m_layersBelow.insert(i).second) {
                pending.push_back(i);
            }
        }
    }
}
