// The feature explorer's dependency lists and its layer and visibility
// actions.
#include "features/other/RynFeatureManagerOperator.h"

#include "framework/HevKrParList.h"
#include "framework/HevKrParValue.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrFeatureManager.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "model/features/HevKrLayer.h"
#include "model/features/HevKrPartDocument.h"
#include "model/features/HevKrPartIterator.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/rhinoSdkDoc.h"

#include <algorithm>
#include <cstdint>

namespace {

void RegenActive() {
    if (CRhinoDoc* doc = RhinoApp().ActiveDoc()) doc->Regen();
}

// A null definition counts as not being in a cycle, so an object that no feature produces passes
// this test and gets an ordinary row. The cast is needed because HasUpdateCycle takes a non-const
// definition while the callers here hold const ones.
bool InCycle(const HevKrFeatureDefinition* definition) {
    return definition &&
           HevKrFeatureManager::Instance().HasUpdateCycle(const_cast<HevKrFeatureDefinition*>(definition));
}

// Every live layer of the current document, in document order.
std::vector<HevKrRefPtr<HevKrLayer>> AllLayers() {
    std::vector<HevKrRefPtr<HevKrLayer>> layers;
    HevKrRefPtr<HevKrPartDocument> document = HevKrPartDocument::GetCurrent();
    HevKrLayerIterator iterator(document.Get());
    for (HevKrRefPtr<HevKrLayer> layer = iterator.First(); layer; layer = iterator.Next()) layers.push_back(layer);
    return layers;
}

// The objects on the layer and its sub-layers (every object for -1).
std::vector<HevKrRefPtr<HevKrFeatureInfo>> ObjectsOn(int layerIndex) {
    std::vector<HevKrRefPtr<HevKrFeatureInfo>> objects;
    HevKrPartIterator iterator(HevKrPartDocument::GetCurrent());
    iterator.Reset(false, false);
    if (layerIndex >= 0) iterator.SetLayer(layerIndex);
    HevKrFeatureInfo info;
    for (bool more = iterator.GetFirst(info); more; more = iterator.GetNext(info)) {
        // The iterator refills the same info on each step, so every object gets its own copy.
        // Having the full list first lets DeleteExplicitLayer delete the objects without an
        // iterator still walking over them.
        objects.push_back(HevKrMakeRef<HevKrFeatureInfo>(info));
    }
    return objects;
}

}  // namespace

// ------------------------------------------------------------ dependency lists

void RynFeatureManagerOperator::BuildChildrenList(const HevKrFeatureInfo* object, std::vector<HevKrWString>& texts,
                                                  std::vector<int>& levels, bool recursive, int depth) {
    // Only the outermost call, at depth 0, clears the remembered rows. The caller's texts and
    // levels are appended to and never cleared here, so they must arrive empty if row i of them is
    // to match m_childRows[i].
    if (depth == 0) {
        m_children.clear();
        m_childRows.clear();
    }
    AppendChildren(object, texts, levels, recursive, depth);
}

// Walks from the object to the features that use it, depth first, so the children of a row follow
// directly below it, one level deeper. texts, levels and m_childRows grow by one element per row,
// while m_children grows only for real objects. With users A, B and C where B is in a cycle, the
// rows are A, marker, C, m_childRows becomes 0, -1, 1 and m_children holds A and C. An object
// reached along two paths gets a row for each.
void RynFeatureManagerOperator::AppendChildren(const HevKrFeatureInfo* object, std::vector<HevKrWString>& texts,
                                               std::vector<int>& levels, bool recursive, int depth) {
    if (!object) return;
    HevKrFeatureManager& manager = HevKrFeatureManager::Instance();
    auto marker = [&]() {
        texts.push_back(HevKrWString(UpdateCycleMarker()));
        levels.push_back(depth);
        m_childRows.push_back(-1);
    };
    // An object whose own feature is in an update cycle yields one marker row and is not followed,
    // since walking its users could lead back to it again and again.
    if (InCycle(manager.FindFeature(object))) {
        marker();
        return;
    }
    HevKrFeatureManager::DefinitionList users;
    manager.CollectChildren(object, users);
    for (const HevKrRefPtr<HevKrFeatureDefinition>& user : users) {
        // A feature without a result has no object to show, so it gets no row and is not descended
        // into either.
        if (!user || !user->GetResult()) continue;
        if (InCycle(user.Get())) {
            marker();
            continue;
        }
        FeatureManagerObjectEntry entry = MakeObjectEntry(user->GetResult());
        texts.push_back(entry.displayName);
        levels.push_back(depth);
        // The size is read before the push_back, so it is the index of the entry about to be
        // added. In the other order each row would point one entry too far.
        m_childRows.push_back(static_cast<int>(m_children.size()));
        m_children.push_back(entry);
        if (recursive) {
            // The depth limit bounds the recursion beside the cycle test: rows at depth kMaxDepth
            // are still added, but nothing below them is.
            if (depth + 1 > kMaxDepth) return;
            AppendChildren(user->GetResult().Get(), texts, levels, true, depth + 1);
        }
    }
}

void RynFeatureManagerOperator::BuildParentsList(const HevKrFeatureDefinition* definition,
                                                 std::vector<HevKrWString>& texts, std::vector<int>& levels,
                                                 bool recursive, int depth) {
    if (!definition) return;
    if (depth == 0) {
        m_parents.clear();
        m_parentRows.clear();
    }
    AppendParents(definition, texts, levels, recursive, depth);
}

// The counterpart of AppendChildren in the other direction: it goes from a definition to its input
// objects and on to the definitions that produce them. The row bookkeeping is the same, with -1 in
// m_parentRows for a marker and otherwise an index into m_parents.
void RynFeatureManagerOperator::AppendParents(const HevKrFeatureDefinition* definition,
                                              std::vector<HevKrWString>& texts, std::vector<int>& levels,
                                              bool recursive, int depth) {
    auto marker = [&]() {
        texts.push_back(HevKrWString(UpdateCycleMarker()));
        levels.push_back(depth);
        m_parentRows.push_back(-1);
    };
    if (InCycle(definition)) {
        marker();
        return;
    }
    HevKrFeatureDefinition::InfoList inputs;
    definition->GetInputInfos(inputs, false);
    HevKrFeatureManager& manager = HevKrFeatureManager::Instance();
    for (const HevKrRefPtr<HevKrFeatureInfo>& input : inputs) {
        if (!input) continue;
        // An input that no feature produces has a null producer. It still gets its row, but the
        // walk ends there, as there is no definition to ask for further inputs.
        const HevKrFeatureDefinition* producer = manager.FindFeature(input.Get());
        if (InCycle(producer)) {
            marker();
            continue;
        }
        FeatureManagerObjectEntry entry = MakeObjectEntry(input);
        texts.push_back(entry.displayName);
        levels.push_back(depth);
        m_parentRows.push_back(static_cast<int>(m_parents.size()));
        m_parents.push_back(entry);
        if (recursive && producer) {
            if (depth + 1 > kMaxDepth) return;
            AppendParents(producer, texts, levels, true, depth + 1);
        }
    }
}

// Resolves the row stored in the parameter in three steps: row to entry index, entry to object,
// object to its row in the object list. With rowEntries 0, -1, 1, row 2 leads to entries[1] and
// row 1 leads nowhere. The answer is -1 for a row out of range, for a marker and for an object the
// list does not hold.
int RynFeatureManagerOperator::ExplicitDependencyRow(const char16_t* parameter, const std::vector<int>& rowEntries,
                                                     const std::vector<FeatureManagerObjectEntry>& entries,
                                                     bool& followed, int& layerRow) {
    followed = false;
    layerRow = -1;
    const int row = GetRowParameter(parameter);
    if (row < 0 || row >= static_cast<int>(rowEntries.size())) return -1;
    const int index = rowEntries[static_cast<std::size_t>(row)];
    if (index < 0 || index >= static_cast<int>(entries.size())) return -1;  // a marker row
    const HevKrRefPtr<HevKrFeatureInfo> object = entries[static_cast<std::size_t>(index)].object;
    // This has to come before the search: it may select another layer and rebuild m_objects, and a
    // row found earlier would belong to the old list.
    followed = FollowObjectLayer(object.Get(), layerRow);
    return FindObjectInList(object.Get());
}

int RynFeatureManagerOperator::GetExplicitChildRow(bool& followed, int& layerRow) {
    return ExplicitDependencyRow(u"ExplicitChild", m_childRows, m_children, followed, layerRow);
}

int RynFeatureManagerOperator::GetExplicitParentRow(bool& followed, int& layerRow) {
    return ExplicitDependencyRow(u"ExplicitParent", m_parentRows, m_parents, followed, layerRow);
}

// ------------------------------------------------------------ layers

int RynFeatureManagerOperator::CreateLayer(bool asSubLayer) {
    FeatureManagerLayerEntry entry;
    // The [All] row has an entry but no layer, so with it, or with no row selected, a sub-layer
    // request ends in a new top-level layer.
    if (asSubLayer && GetExplicitLayerEntry(entry) >= 0 && entry.layer) {
        return HevKrLayer::AddSubLayer(entry.layer->GetIndex());
    }
    return HevKrLayer::AddLayer();
}

bool RynFeatureManagerOperator::DeleteExplicitLayer() {
    FeatureManagerLayerEntry entry;
    if (GetExplicitLayerEntry(entry) < 0 || !entry.layer) return false;
    HevKrRefPtr<HevKrPartDocument> document = HevKrPartDocument::GetCurrent();
    // The record encloses the whole deletion, so every path after this line must reach
    // EndUndoRecord. The features go first, then the objects, and the layer last, because its
    // index is still needed to collect the objects.
    document->BeginUndoRecord(HevKrWString(u"Delete Layer"), true);
    HevKrFeatureManager::Instance().RemoveLayerFeatures(entry.layer.Get());
    for (const HevKrRefPtr<HevKrFeatureInfo>& object : ObjectsOn(entry.layer->GetIndex())) {
        // Both flags are false for each object here, where the undo record is opened by hand.
        // DeleteSelectedObjects opens none and sets them for its first and last object instead.
        document->DeleteResult(object.Get(), false, false);
    }
    const bool deleted = HevKrLayer::DeleteLayer(entry.layer->GetIndex());
    document->EndUndoRecord();
    return deleted;
}

bool RynFeatureManagerOperator::ApplyLayerColor() {
    const int row = GetRowParameter(u"ShowHideActionLayer");
    const FeatureManagerLayerEntry* entry = LayerEntryAt(row);
    if (!entry || !entry->layer) return false;
    // Without a published colour for the row there is nothing to apply.
    HevKrRefPtr<HevKrParValue> colors;
    GetParameterList()->FindChildValue(HevKrWString(u"LayerColorList"), colors);
    if (!colors || row >= static_cast<int>(colors->GetInts().size())) return false;
    // The colour is packed as in GetLayerColor, and the top byte is ignored. 0xFF336699 gives red
    // 0x33 = 51, green 0x66 = 102 and blue 0x99 = 153. The row cannot be negative here, since
    // LayerEntryAt has already refused that.
    const auto packed = static_cast<std::uint32_t>(colors->GetInts()[static_cast<std::size_t>(row)]);
    entry->layer->SetColor(HevKrColor((packed >> 16) & 0xFF, (packed >> 8) & 0xFF, packed & 0xFF));
    RegenActive();
    return true;
}

bool RynFeatureManagerOperator::RenameExplicitLayer(const HevKrWString& name) {
    FeatureManagerLayerEntry entry;
    if (GetExplicitLayerEntry(entry) < 0 || !entry.layer) return false;
    // An empty name, or the name of another layer, would leave layers the
    // user cannot tell apart: refused.
    if (name.GetLength() == 0 || entry.layer->GetName() == name) return false;
    for (const HevKrRefPtr<HevKrLayer>& layer : AllLayers()) {
        if (layer->GetIndex() != entry.layer->GetIndex() && layer->GetName() == name) return false;
    }
    entry.layer->SetName(name);
    return true;
}

bool RynFeatureManagerOperator::ToggleActionLayerVisibility() {
    // The row comes from the action parameter and not from "ExplicitLayer", so the toggled layer
    // need not be the selected one.
    const int row = GetRowParameter(u"ShowHideActionLayer");
    const FeatureManagerLayerEntry* entry = LayerEntryAt(row);
    if (!entry || !entry->layer) return false;
    entry->layer->SetVisible(!entry->layer->IsVisible());
    RegenActive();
    return true;
}

void RynFeatureManagerOperator::SetAllLayersVisible(bool on) {
    // The flag stays raised while the layers change one after another. An early return inside the
    // loop would leave it set.
    m_changingLayers = true;
    for (const HevKrRefPtr<HevKrLayer>& layer : AllLayers()) layer->SetVisible(on);
    m_changingLayers = false;
}

void RynFeatureManagerOperator::SwitchOffOtherLayers() {
    m_changingLayers = true;
    for (const HevKrRefPtr<HevKrLayer>& layer : AllLayers()) {
        // The current layer is spared whatever its state; it is not switched on here either.
        if (!layer->IsCurrent()) layer->SetVisible(false);
    }
    m_changingLayers = false;
}

bool RynFeatureManagerOperator::ActivateExplicitLayer() {
    FeatureManagerLayerEntry entry;
    if (GetExplicitLayerEntry(entry) < 0 || !entry.layer) return false;
    // The order matters. SwitchOffOtherLayers spares the layer that is current at that moment, so
    // MakeCurrent has to come first, or the previously current layer would stay on and the chosen
    // one would be switched off.
    entry.layer->SetVisible(true);
    const bool made = entry.layer->MakeCurrent();
    if (GetParameterList()->GetBool(u"ShowLayerExclusive")) SwitchOffOtherLayers();
    return made;
}

void RynFeatureManagerOperator::ApplyShowLayerExclusive() {
    if (GetParameterList() && GetParameterList()->GetBool(u"ShowLayerExclusive")) SwitchOffOtherLayers();
}

void RynFeatureManagerOperator::SetSubLayersVisibility(int mode) {
    m_changingLayers = true;
    std::vector<HevKrRefPtr<HevKrLayer>> layers;
    FeatureManagerLayerEntry entry;
    // With the [All] row the targets are the layers without a parent, otherwise the direct
    // children of the selected layer. Deeper layers are not set themselves in either case.
    if (IsAllLayersRowSelected()) {
        for (const HevKrRefPtr<HevKrLayer>& layer : AllLayers()) {
            if (!layer->HasParent()) layers.push_back(layer);
        }
    } else if (GetExplicitLayerEntry(entry) >= 0 && entry.layer) {
        entry.layer->GetChildren(layers);
    }
    for (const HevKrRefPtr<HevKrLayer>& layer : layers) {
        if (mode == 0) {
            layer->SetVisible(true);
        } else if (mode == 1) {
            layer->SetVisible(false);
        } else if (mode == 2) {
            // The toggle goes by what is visible in the tree, not by the layer's own switch. A
            // layer that is on but not visible in the tree is therefore set on, not off.
            layer->SetVisible(!layer->IsVisibleInTree());
        }
    }
    m_changingLayers = false;
}

// ------------------------------------------------------------ objects

void RynFeatureManagerOperator::ApplyVisibility(HevKrPartIterator& iterator, int mode) {
    // Mode 0 shows, 1 hides and 2 toggles each object on its own; other values change nothing. The
    // objects are collected before the first change, so the iterator never runs over objects whose
    // visibility is being altered.
    if (mode < 0 || mode > 2) return;
    std::vector<HevKrRefPtr<HevKrFeatureInfo>> objects;
    HevKrFeatureInfo info;
    for (bool more = iterator.GetFirst(info); more; more = iterator.GetNext(info)) {
        objects.push_back(HevKrMakeRef<HevKrFeatureInfo>(info));
    }
    HevKrFeatureManager& manager = HevKrFeatureManager::Instance();
    for (const HevKrRefPtr<HevKrFeatureInfo>& object : objects) {
        // Inputs that the feature manager keeps hidden are passed over, so that showing everything
        // does not bring them back beside the results built from them.
        if (manager.IsHiddenInput(object.Get())) continue;
        object->SetVisible(mode == 0 ? true : mode == 1 ? false : !object->IsVisible());
    }
}

void RynFeatureManagerOperator::SetObjectsVisibility(int mode) {
    HevKrPartIterator iterator(HevKrPartDocument::GetCurrent());
    FeatureManagerLayerEntry entry;
    if (IsAllLayersRowSelected()) {
        iterator.Reset(false, false);
        ApplyVisibility(iterator, mode);
    } else if (GetExplicitLayerEntry(entry) >= 0 && entry.layer) {
        // Showing or toggling also switches the layer on, since objects on a layer that is off
        // would not appear. Hiding leaves the layer as it is.
        if (mode != 1) entry.layer->SetVisible(true);
        iterator.Reset(false, false);
        iterator.SetLayer(entry.layer->GetIndex());
        ApplyVisibility(iterator, mode);
    }
}

// Showing also switches on the selected layer. Unlike ApplyVisibility, this sets the selected
// objects directly, without asking whether they are hidden inputs.
void RynFeatureManagerOperator::SetSelectedObjectsVisible(bool on) {
    FeatureManagerLayerEntry entry;
    if (on && GetExplicitLayerEntry(entry) >= 0 && entry.layer) entry.layer->SetVisible(true);
    for (const FeatureManagerObjectEntry& selected : GetSelectedObjectEntries()) {
        if (selected.object) selected.object->SetVisible(on);
    }
}

int RynFeatureManagerOperator::ToggleActionObjectVisibility() {
    int row = -1;
    const FeatureManagerObjectEntry* entry = GetActionObject(row);
    if (entry && entry->object) {
        // The entry points into m_objects, so the object is held by its own reference before calls
        // that may change the list. The row is returned even when no entry stands there.
        const HevKrRefPtr<HevKrFeatureInfo> object = entry->object;
        ClearHighlights();
        HevKrPartDocument::GetCurrent()->SetResultVisible(object.Get(), !object->IsNotHidden());
    }
    return row;
}

bool RynFeatureManagerOperator::DeleteSelectedObjects() {
    const std::vector<FeatureManagerObjectEntry> selected = GetSelectedObjectEntries();
    HevKrRefPtr<HevKrPartDocument> document = HevKrPartDocument::GetCurrent();
    if (selected.empty() || !document || !document->GetImpl()) return false;
    bool any = false;
    for (std::size_t i = 0; i < selected.size(); ++i) {
        // The two flags mark the first and the last deletion. Three objects get true/false,
        // false/false and false/true, and a single object gets true for both. One successful
        // deletion is enough for the method to return true.
        if (document->DeleteResult(selected[i].object.Get(), i == 0, i + 1 == selected.size())) any = true;
    }
    return any;
}

bool RynFeatureManagerOperator::RenameSelectedObject(const HevKrWString& name) {
    int row = -1;
    const FeatureManagerObjectEntry* entry = GetSingleSelectedObject(row);
    if (!entry || !entry->object) return false;
    const HevKrRefPtr<HevKrFeatureInfo> object = entry->object;
    if (object->GetDisplayName().text == name) return false;
    HevKrPartDocument::GetCurrent()->SetResultName(object.Get(), name);
    // The entry holds a copy of the name, so it is made anew; otherwise the list would go on
    // showing the old one. The row is valid, because GetSingleSelectedObject returned an entry for
    // it.
    m_objects[static_cast<std::size_t>(row)] = MakeObjectEntry(object);
    return true;
}

bool RynFeatureManagerOperator::MoveObjectsToLayer(int layerIndex,
                                                   const std::vector<HevKrRefPtr<HevKrFeatureInfo>>& objects) {
    if (layerIndex < 0 || objects.empty()) return false;
    HevKrRefPtr<HevKrPartDocument> document = HevKrPartDocument::GetCurrent();
    document->BeginUndoRecord(HevKrWString(u"Move Objects to Layer"), true);
    // Every element is dereferenced, so the list must hold no null objects; MoveEntriesToLayerRow
    // filters them out beforehand. One undo record covers the whole move.
    for (const HevKrRefPtr<HevKrFeatureInfo>& object : objects) object->SetLayerIndex(layerIndex);
    document->EndUndoRecord();
    return true;
}

void RynFeatureManagerOperator::MoveInputObjectsToLayer() {
    FeatureManagerLayerEntry entry;
    if (GetExplicitLayerEntry(entry) < 0 || !entry.layer) return;
    HevKrRefPtr<HevKrParBase> found;
    // The lookup is by name only, so the cast makes sure that the parameter really is a feature
    // input before its objects are read.
    GetParameterList()->FindChild(HevKrWString(u"LayerObjectSelection"), found);
    auto* input = found ? dynamic_cast<HevKrFeatureInput*>(found.Get()) : nullptr;
    if (!input) return;
    MoveObjectsToLayer(entry.layer->GetIndex(), input->GetFeatureInfos(false, false));
}

bool RynFeatureManagerOperator::MoveEntriesToLayerRow(int row, const std::vector<FeatureManagerObjectEntry>& entries) {
    const FeatureManagerLayerEntry* layer = LayerEntryAt(row);
    if (!layer || !layer->layer) return false;
    std::vector<HevKrRefPtr<HevKrFeatureInfo>> objects;
    for (const FeatureManagerObjectEntry& entry : entries) {
        if (entry.object) objects.push_back(entry.object);
    }
    return MoveObjectsToLayer(layer->layer->GetIndex(), objects);
}

bool RynFeatureManagerOperator::MoveSelectedObjectsToLayerRow(int row) {
    return MoveEntriesToLayerRow(row, GetSelectedObjectEntries());
}

bool RynFeatureManagerOperator::UpdateExplicitLayer() {
    HevKrFeatureManager& manager = HevKrFeatureManager::Instance();
    FeatureManagerLayerEntry entry;
    // A selected layer is updated alone. The [All] row, or no selection, falls through to the
    // update of all pending features, which is skipped with false when none is waiting.
    if (GetExplicitLayerEntry(entry) >= 0 && entry.layer) return manager.UpdateLayer(entry.layer.Get());
    if (!manager.HasPendingFeatures(-1)) return false;
    manager.UpdateFeatures(true, 2);
    return true;
}
