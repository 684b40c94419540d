// Stands in for the host SDK: CRhinoLayer and CRhinoLayerTable, the document's
// layers. A new document has one layer, "Default", index 0, current.
// Layers keep their index for the life of the document; a deleted layer stays
// in the table with its deleted flag set.
//
// Every change tells the watchers (LayerTableEvent: added, deleted,
// undeleted, modified, current) after it is made, with the settings before
// it (none for an addition or a current-layer change), sets the document's
// modified flag, and goes into the open undo record (not the current-layer
// change).
#pragma once

#include <memory>
#include <vector>

#include "platform/host/geometry/opennurbs_layer.h"

class CRhinoDoc;

class CRhinoLayer : public ON_Layer {
public:
    CRhinoLayer(const ON_Layer& layer, int index) : ON_Layer(layer), m_index(index) {}
    int Index() const { return m_index; }

private:
    friend class CRhinoLayerTable;
    int m_index;
};

class CRhinoLayerTable {
public:
    explicit CRhinoLayerTable(CRhinoDoc& doc);
    CRhinoLayerTable(const CRhinoLayerTable&) = delete;
    CRhinoLayerTable& operator=(const CRhinoLayerTable&) = delete;

    // Every layer, deleted ones included.
    int LayerCount() const { return static_cast<int>(m_layers.size()); }
    // Layer i; the current layer for an index out of range.
    const CRhinoLayer& operator[](int layer_index) const;

    // Appends a copy and answers its index. A nil id gets a new one; an id
    // already in the table is refused (-1), as is a parent id naming no
    // layer. bReference is kept for the host's signature.
    int AddLayer(const ON_Layer& layer, bool bReference = false);
    // Marks the layer deleted. Refused for an index out of range, a deleted
    // layer, the current layer, and a layer that holds live objects or has
    // live child layers.
    bool DeleteLayer(int layer_index, bool bQuiet = true);
    // Clears the deleted flag. Refused for an index out of range, a layer
    // not deleted, and one whose parent is deleted.
    bool UndeleteLayer(int layer_index);
    // Replaces the settings of layer i (id and deleted flag kept). Refused
    // for an index out of range, a deleted layer, and a parent that would
    // make the layer its own ancestor or is no live layer.
    bool ModifyLayer(const ON_Layer& layer, int layer_index, bool bQuiet = true);

    int CurrentLayerIndex() const { return m_current; }
    const CRhinoLayer& CurrentLayer() const { return (*this)[m_current]; }
    // Refused for an index out of range or a deleted layer.
    bool SetCurrentLayerIndex(int layer_index, bool bQuiet = true);

    // The index of the live layer with that id; -1 when none.
    int FindLayerFromId(const ON_UUID& layer_id, bool bSearchDeletedLayers = false) const;
    // Whether layer i and all its parents are visible; false out of range.
    bool IsLayerChainVisible(int layer_index) const;

private:
    friend class CRhinoDoc;
    friend struct DocUndo;
    friend struct DocumentFileAccess;
    // Whether the layer may be deleted (see DeleteLayer).
    bool CanDelete(int layer_index) const;
    // Whether the settings may go to the layer (see ModifyLayer).
    bool CanModify(const ON_Layer& layer, int layer_index) const;
    void SetDeleted(int layer_index, bool deleted) { m_layers[static_cast<size_t>(layer_index)]->m_deleted = deleted; }
    // New settings; the layer's id and deleted flag stay.
    void SetSettings(int layer_index, const ON_Layer& layer);
    void Tell(int event, int layer_index, const ON_Layer* old_settings);
    CRhinoDoc& m_doc;
    std::vector<std::unique_ptr<CRhinoLayer>> m_layers;
    int m_current = 0;
};
