// Stands in for the host SDK: CRhinoLayerTable.
#include "platform/host/document/rhinoSdkLayer.h"

#include "platform/host/document/rhinoSdkDoc.h"

CRhinoLayerTable::CRhinoLayerTable(CRhinoDoc& doc) : m_doc(doc)
{
    ON_Layer layer;
    layer.SetName(u"Default");
    m_layers.push_back(std::make_unique<CRhinoLayer>(layer, 0));
}

const CRhinoLayer& CRhinoLayerTable::operator[](int layer_index) const
{
    if (layer_index < 0 || layer_index >= LayerCount()) layer_index = m_current;
    return *m_layers[static_cast<size_t>(layer_index)];
}

int CRhinoLayerTable::FindLayerFromId(const ON_UUID& layer_id, bool bSearchDeletedLayers) const
{
    if (ON_UuidIsNil(layer_id)) return -1;
    for (const auto& l : m_layers) {
        if (l->Id() == layer_id && (bSearchDeletedLayers || !l->IsDeleted())) return l->Index();
    }
    return -1;
}

int CRhinoLayerTable::AddLayer(const ON_Layer& layer, bool)
{
    ON_Layer copy(layer);
    if (ON_UuidIsNil(copy.Id())) copy.SetId(ON_CreateId());
    if (FindLayerFromId(copy.Id(), true) >= 0) return -1;
    if (ON_UuidIsNotNil(copy.ParentId()) && FindLayerFromId(copy.ParentId()) < 0) return -1;
    const int index = LayerCount();
    m_layers.push_back(std::make_unique<CRhinoLayer>(copy, index));
    return index;
}

bool CRhinoLayerTable::DeleteLayer(int layer_index, bool)
{
    if (layer_index < 0 || layer_index >= LayerCount() || layer_index == m_current) return false;
    CRhinoLayer& layer = *m_layers[static_cast<size_t>(layer_index)];
    if (layer.IsDeleted()) return false;
    for (const CRhinoObject* o : m_doc.ObjectTable()) {
        if (o->Attributes().m_layer_index == layer_index) return false;
    }
    for (const auto& l : m_layers) {
        if (!l->IsDeleted() && l->ParentId() == layer.Id()) return false;
    }
    layer.m_deleted = true;
    return true;
}

bool CRhinoLayerTable::ModifyLayer(const ON_Layer& layer, int layer_index, bool)
{
    if (layer_index < 0 || layer_index >= LayerCount()) return false;
    CRhinoLayer& target = *m_layers[static_cast<size_t>(layer_index)];
    if (target.IsDeleted()) return false;
    // A layer cannot become its own ancestor.
    for (ON_UUID p = layer.ParentId(); ON_UuidIsNotNil(p);) {
        if (p == target.Id()) return false;
        const int pi = FindLayerFromId(p);
        if (pi < 0) return false;
        p = m_layers[static_cast<size_t>(pi)]->ParentId();
    }
    const ON_UUID id = target.Id();
    static_cast<ON_Layer&>(target) = layer;
    target.SetId(id);
    target.m_deleted = false;
    return true;
}

bool CRhinoLayerTable::SetCurrentLayerIndex(int layer_index, bool)
{
    if (layer_index < 0 || layer_index >= LayerCount() || m_layers[static_cast<size_t>(layer_index)]->IsDeleted())
        return false;
    m_current = layer_index;
    return true;
}

bool CRhinoLayerTable::IsLayerChainVisible(int layer_index) const
{
    if (layer_index < 0 || layer_index >= LayerCount()) return false;
    // Bounded by the layer count, so a cycle cannot loop for ever.
    for (int steps = 0; steps <= LayerCount() && layer_index >= 0; ++steps) {
        const CRhinoLayer& l = *m_layers[static_cast<size_t>(layer_index)];
        if (!l.IsVisible()) return false;
        if (ON_UuidIsNil(l.ParentId())) return true;
        layer_index = FindLayerFromId(l.ParentId(), true);
    }
    return true;
}
