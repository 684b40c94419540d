// The operator behind the feature explorer. It builds no geometry: it keeps
// the explorer's lists (the document's objects with the features that made
// them, the children and parents of a chosen object, the layer tree),
// publishes them through its parameter list ("ZorFeatureManager") and
// carries out the explorer's actions on the document: layers (create,
// delete, rename, colour, show, hide, make current), moving objects between
// layers, showing, hiding, deleting and renaming objects, updating the
// features of a layer and marking the selected objects.
//
// Rows ("ExplicitLayer", "ShowHideActionLayer", "ActionObject",
// "ExplicitChild", "ExplicitParent", the rows of "ObjectSelectionList") are
// ints indexing the lists; a row out of range designates nothing.
#pragma once

#include "framework/HevKrColor.h"
#include "model/document/HevKrDocumentEvents.h"
#include "model/features/HevKrAnalysisOperator.h"

#include <list>
#include <utility>
#include <vector>

class HevKrFeatureDefinition;
class HevKrLayer;
class HevKrPartIterator;

// One row of the object, children or parents list.
struct FeatureManagerObjectEntry {
    HevKrRefPtr<HevKrFeatureInfo> object;
    // The definition whose result the object is; null when no feature made it.
    HevKrRefPtr<HevKrFeatureDefinition> definition;
    HevKrWString displayName;

    // 0 shown, 1 switched off (or no object), 2 switched on but not shown.
    int GetVisibilityState() const;
    bool HasUpdatePush() const;
    bool HasEditPush() const;
    // The feature's state in words: what became of it when one of its input
    // objects was deleted, else its update status; empty for an object no
    // feature made.
    HevKrWString GetStatusText() const;
};

// One row of the layer list; row 0 is the all-layers row.
struct FeatureManagerLayerEntry {
    HevKrRefPtr<HevKrLayer> layer;
    HevKrWString name;
    int level = 0;
    bool allLayers = false;
    bool current = false;
};

// An object marked in the display, with its hidden-input flag as it was
// when it was first marked.
struct FeatureManagerHighlightEntry {
    HevKrRefPtr<HevKrFeatureInfo> object;
    bool hiddenInput = false;
};

class RynFeatureManagerOperator : public HevKrAnalysisOperator {
    HEVKR_DECLARE_CLASS(RynFeatureManagerOperator, HevKrAnalysisOperator)

    // The deepest indent level of the children and parents lists.
    static constexpr int kMaxDepth = 20;

    RynFeatureManagerOperator();
    ~RynFeatureManagerOperator() override;

    void CreateParameterList(HevKrRefPtr<HevKrParList>& out) override;
    HevKrWString GetFeatureType() const override;
    int Execute(int mode) override;
    // Parameter changes of the explorer make no undo step.
    bool SkipsLocalUndo() override;

    // ---- lists

    FeatureManagerObjectEntry MakeObjectEntry(const HevKrRefPtr<HevKrFeatureInfo>& object) const;
    void BuildObjectList();
    void BuildLayerList();
    void AddSubLayerEntries(const HevKrLayer* layer, int level);
    FeatureManagerLayerEntry MakeLayerEntry(const HevKrRefPtr<HevKrLayer>& layer, int parentLevel) const;
    void FillObjectLists(std::vector<HevKrWString>& names, std::vector<HevKrWString>& typeNames,
                         std::vector<int>& visibility, std::vector<bool>& updatePush, std::vector<bool>& editPush,
                         bool rebuild);
    // The status text of each object row (GetStatusText), in row order.
    void FillObjectStatusList(std::vector<HevKrWString>& statuses) const;
    void FillLayerLists(std::vector<HevKrWString>& names, std::vector<int>& levels, std::vector<int>& colors,
                        std::vector<int>& visibility, bool rebuild);
    // The feature type name without its "HevKrX" or "HevKr" prefix (whole
    // when six characters or fewer).
    static HevKrWString ShortTypeName(const HevKrWString& typeName);

    const std::vector<FeatureManagerObjectEntry>& GetObjectList() const { return m_objects; }
    const std::vector<FeatureManagerObjectEntry>& GetChildrenList() const { return m_children; }
    const std::vector<FeatureManagerObjectEntry>& GetParentsList() const { return m_parents; }
    const std::vector<FeatureManagerLayerEntry>& GetLayerList() const { return m_layers; }
    const std::list<FeatureManagerHighlightEntry>& GetHighlights() const { return m_highlights; }
    bool IsChangingLayers() const { return m_changingLayers; }

    // ---- rows

    // The row held by the int parameter; -1 when the list has no such int,
    // so that a missing row designates nothing.
    int GetRowParameter(const char16_t* name) const;
    const FeatureManagerObjectEntry* GetObjectEntry(int row) const;
    const FeatureManagerObjectEntry* GetActionObject(int& row) const;
    const FeatureManagerObjectEntry* GetSingleSelectedObject(int& row) const;
    std::vector<FeatureManagerObjectEntry> GetSelectedObjectEntries() const;
    // The row in "ExplicitLayer" with its entry copied out; -1 when invalid.
    int GetExplicitLayerEntry(FeatureManagerLayerEntry& out) const;
    bool IsAllLayersRowSelected() const;
    bool IsExplicitLayerCurrent() const;
    bool ExplicitLayerHoldsCurrent() const;
    bool IsExplicitLayerEmpty() const;
    int FindCurrentLayerRow() const;
    static int GetLayerColor(const HevKrLayer* layer);
    static int GetLayerVisibilityState(const HevKrLayer* layer);
    int FindObjectRow(const HevKrFeatureInfo* object, bool& followed, int& layerRow);
    bool FollowObjectLayer(const HevKrFeatureInfo* object, int& layerRow);
    int SelectLayerRowByIndex(int layerIndex);

    // ---- marking

    void HighlightSelection();
    void ClearHighlights();

    // ---- document changes

    std::pair<bool, int> ApplyObjectChanges(const HevKrModificationList& records);
    void ApplyFeatureChange(const HevKrFeatureDefinition* definition, int kind);
    static bool IsLayerListEvent(const HevKrLayerEvent& event);

    // ---- dependency lists

    // Children of the object: the results of the features that use it
    // (recursively with recursive), one line per result; a feature in an
    // update cycle shows as the marker line instead.
    void BuildChildrenList(const HevKrFeatureInfo* object, std::vector<HevKrWString>& texts,
                           std::vector<int>& levels, bool recursive, int depth);
    void BuildParentsList(const HevKrFeatureDefinition* definition, std::vector<HevKrWString>& texts,
                          std::vector<int>& levels, bool recursive, int depth);
    // A published children (parents) row designates the entry of the object
    // shown on that row; a marker row designates none.
    int GetExplicitChildRow(bool& followed, int& layerRow);
    int GetExplicitParentRow(bool& followed, int& layerRow);
    static const char16_t* UpdateCycleMarker() { return u" Update Cycle !!!"; }

    // ---- layer and visibility actions

    int CreateLayer(bool asSubLayer);
    bool DeleteExplicitLayer();
    bool DeleteSelectedObjects();
    bool ApplyLayerColor();
    bool RenameExplicitLayer(const HevKrWString& name);
    bool RenameSelectedObject(const HevKrWString& name);
    void MoveInputObjectsToLayer();
    bool MoveEntriesToLayerRow(int row, const std::vector<FeatureManagerObjectEntry>& entries);
    bool MoveSelectedObjectsToLayerRow(int row);
    void SetAllLayersVisible(bool on);
    bool ActivateExplicitLayer();
    void ApplyShowLayerExclusive();
    void SetSubLayersVisibility(int mode);
    void SetObjectsVisibility(int mode);
    void SetSelectedObjectsVisible(bool on);
    bool ToggleActionLayerVisibility();
    int ToggleActionObjectVisibility();
    bool UpdateExplicitLayer();

private:
    const FeatureManagerLayerEntry* LayerEntryAt(int row) const;
    int FindObjectInList(const HevKrFeatureInfo* object) const;
    void AppendChildren(const HevKrFeatureInfo* object, std::vector<HevKrWString>& texts,
                        std::vector<int>& levels, bool recursive, int depth);
    void AppendParents(const HevKrFeatureDefinition* definition, std::vector<HevKrWString>& texts,
                       std::vector<int>& levels, bool recursive, int depth);
    int ExplicitDependencyRow(const char16_t* parameter, const std::vector<int>& rowEntries,
                              const std::vector<FeatureManagerObjectEntry>& entries, bool& followed, int& layerRow);
    void ApplyVisibility(HevKrPartIterator& iterator, int mode);
    bool MoveObjectsToLayer(int layerIndex, const std::vector<HevKrRefPtr<HevKrFeatureInfo>>& objects);
    void SwitchOffOtherLayers();

    std::vector<FeatureManagerObjectEntry> m_objects;
    std::vector<FeatureManagerObjectEntry> m_children;
    std::vector<FeatureManagerObjectEntry> m_parents;
    std::vector<FeatureManagerLayerEntry> m_layers;
    std::list<FeatureManagerHighlightEntry> m_highlights;
    bool m_changingLayers = false;
    // Per published children (parents) row: the entry index, -1 on a marker.
    std::vector<int> m_childRows;
    std::vector<int> m_parentRows;
};
