// Stands in for the host SDK: CRhinoLayerTable.
#include "platform/host/document/rhinoSdkLayer.h"

#include <memory>
#include <utility>

#include "platform/host/document/rhinoSdkDoc.h"
#include "platform/host/document/zh_document_internal.h"

namespace {

// Stores copies, not the pointers, so later edits to the layer cannot alter the record. A null
// argument leaves that side of the change null: an addition has only new settings, a deletion only
// old ones.
void RecordLayer(CRhinoDoc& doc, zh::UndoAction::Kind kind, int index, const ON_Layer* old_layer,
                 const ON_Layer* new_layer)
{
    zh::UndoAction a;
    a.kind = kind;
    a.layer_index = index;
    auto change = std::make_shared<zh::UndoAction::TableChange>();
    if (old_layer) change->old_layer = std::make_shared<const ON_Layer>(*old_layer);
    if (new_layer) change->new_layer = std::make_shared<const ON_Layer>(*new_layer);
    a.table = std::move(change);
    DocUndo::Record(doc, std::move(a));
}

}  // namespace

// The first layer goes straight into the vector, not through AddLayer, so building the document
// tells no watcher, records no undo step and sets no modified flag.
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
    // A nil parent id means a top-level layer, so nil must never match an entry, even one whose
    // own id is nil.
    if (ON_UuidIsNil(layer_id)) return -1;
    for (const auto& l : m_layers) {
        if (l->Id() == layer_id && (bSearchDeletedLayers || !l->IsDeleted())) return l->Index();
    }
    return -1;
}

// The event must be a layer_event value, as it is cast back here. The modified flag is set before
// the watchers run. old_settings may point to a local of the caller, so it is good only during the
// call.
void CRhinoLayerTable::Tell(int event, int layer_index, const ON_Layer* old_settings)
{
    m_doc.SetModifiedFlag(true);
    const auto e = static_cast<CRhinoEventWatcher::layer_event>(event);
    zh::NotifyWatchers(
        [&](CRhinoEventWatcher& w) { w.LayerTableEvent(e, *this, layer_index, old_settings); });
}

int CRhinoLayerTable::AddLayer(const ON_Layer& layer, bool)
{
    ON_Layer copy(layer);
    if (ON_UuidIsNil(copy.Id())) copy.SetId(ON_CreateId());
    // Deleted layers count as well: their ids stay taken, or undeleting one could leave two live
    // layers with the same id.
    if (FindLayerFromId(copy.Id(), true) >= 0) return -1;
    if (ON_UuidIsNotNil(copy.ParentId()) && FindLayerFromId(copy.ParentId()) < 0) return -1;
    // A layer's index is its position in the vector. With three layers in the table the new one
    // gets index 3.
    const int index = LayerCount();
    m_layers.push_back(std::make_unique<CRhinoLayer>(copy, index));
    // The copied settings may carry a deleted flag from their source; a new layer starts live.
    m_layers.back()->m_deleted = false;
    RecordLayer(m_doc, zh::UndoAction::add_layer, index, nullptr, m_layers.back().get());
    Tell(CRhinoEventWatcher::layer_added, index, nullptr);
    return index;
}

bool CRhinoLayerTable::CanDelete(int layer_index) const
{
    // The current layer is refused here and SetCurrentLayerIndex refuses deleted layers; together
    // they keep these two calls from leaving a deleted layer current.
    if (layer_index < 0 || layer_index >= LayerCount() || layer_index == m_current) return false;
    const CRhinoLayer& layer = *m_layers[static_cast<size_t>(layer_index)];
    if (layer.IsDeleted()) return false;
    for (const CRhinoObject* o : m_doc.ObjectTable()) {
        if (o->Attributes().m_layer_index == layer_index) return false;
    }
    for (const auto& l : m_layers) {
        if (!l->IsDeleted() && l->ParentId() == layer.Id()) return false;
    }
    return true;
}

bool CRhinoLayerTable::DeleteLayer(int layer_index, bool)
{
    if (!CanDelete(layer_index)) return false;
    // Copied before the flag changes, so the undo record and the watchers both get the layer as it
    // was while live.
    const ON_Layer before(*m_layers[static_cast<size_t>(layer_index)]);
    SetDeleted(layer_index, true);
    // Recorded before the watchers are told, so a change that a watcher makes in answer is
    // recorded after the one that caused it.
    RecordLayer(m_doc, zh::UndoAction::delete_layer, layer_index, &before, nullptr);
    Tell(CRhinoEventWatcher::layer_deleted, layer_index, &before);
    return true;
}

bool CRhinoLayerTable::UndeleteLayer(int layer_index)
{
    if (layer_index < 0 || layer_index >= LayerCount()) return false;
    const CRhinoLayer& layer = *m_layers[static_cast<size_t>(layer_index)];
    if (!layer.IsDeleted()) return false;
    // A live layer must not hang under a deleted parent. If parent and child are both deleted, the
    // parent has to be undeleted first, the reverse of the order CanDelete demands.
    if (ON_UuidIsNotNil(layer.ParentId()) && FindLayerFromId(layer.ParentId()) < 0) return false;
    const ON_Layer before(layer);
    SetDeleted(layer_index, false);
    RecordLayer(m_doc, zh::UndoAction::undelete_layer, layer_index, &before, nullptr);
    Tell(CRhinoEventWatcher::layer_undeleted, layer_index, &before);
    return true;
}

bool CRhinoLayerTable::CanModify(const ON_Layer& layer, int layer_index) const
{
    if (layer_index < 0 || layer_index >= LayerCount()) return false;
    const CRhinoLayer& target = *m_layers[static_cast<size_t>(layer_index)];
    if (target.IsDeleted()) return false;
    // A layer cannot become its own ancestor; the walk is bounded by the
    // layer count, so a cycle already in the table cannot loop for ever.
    ON_UUID p = layer.ParentId();
    for (int steps = 0; ON_UuidIsNotNil(p); ++steps) {
        // Say layer 2 lies under layer 1 and layer 1 under layer 0. Giving layer 0 the parent 2
        // walks 2, 1, 0, meets the target and is refused. A layer named as its own parent is
        // refused at the first step.
        if (p == target.Id() || steps > LayerCount()) return false;
        const int pi = FindLayerFromId(p);
        // The search covers live layers only, so a deleted ancestor anywhere up the chain refuses
        // the change too.
        if (pi < 0) return false;
        p = m_layers[static_cast<size_t>(pi)]->ParentId();
    }
    return true;
}

// Checks nothing itself: the caller must pass an index in range. The assignment goes through the
// base class, so m_index is not touched, but it overwrites the id and deleted flag, which are
// therefore saved first and put back.
void CRhinoLayerTable::SetSettings(int layer_index, const ON_Layer& layer)
{
    CRhinoLayer& target = *m_layers[static_cast<size_t>(layer_index)];
    const ON_UUID id = target.Id();
    const bool deleted = target.IsDeleted();
    static_cast<ON_Layer&>(target) = layer;
    target.SetId(id);
    target.m_deleted = deleted;
}

bool CRhinoLayerTable::ModifyLayer(const ON_Layer& layer, int layer_index, bool)
{
    if (!CanModify(layer, layer_index)) return false;
    const ON_Layer before(*m_layers[static_cast<size_t>(layer_index)]);
    SetSettings(layer_index, layer);
    const ON_Layer* after = m_layers[static_cast<size_t>(layer_index)].get();
    RecordLayer(m_doc, zh::UndoAction::modify_layer, layer_index, &before, after);
    Tell(CRhinoEventWatcher::layer_modified, layer_index, &before);
    return true;
}

bool CRhinoLayerTable::SetCurrentLayerIndex(int layer_index, bool)
{
    if (layer_index < 0 || layer_index >= LayerCount() || m_layers[static_cast<size_t>(layer_index)]->IsDeleted())
        return false;
    // Choosing the layer that is already current succeeds without an event and without setting the
    // modified flag.
    if (layer_index == m_current) return true;
    m_current = layer_index;
    Tell(CRhinoEventWatcher::current_layer, layer_index, nullptr);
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
        // Deleted parents are followed too, so a hidden one still hides its children. A parent id
        // found nowhere gives -1, which ends the loop, and the layer counts as visible.
        layer_index = FindLayerFromId(l.ParentId(), true);
    }
    return true;
}
