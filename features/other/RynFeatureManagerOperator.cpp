/*
 * Keeps the rows behind the feature explorer: object and layer entries built from the current
 * document, from which parallel lists of names, states and colours are filled for display.
 * Selections travel as row numbers in the parameter list; the row methods turn them back into
 * entries and treat a missing or stale row as no entry. The explicit layer decides which objects
 * are listed, so changing it must be followed by BuildObjectList before object rows are used.
 * Document changes are patched into the object entries in place, and a separate list remembers
 * which objects carry a selection mark.
 */
#include "features/other/RynFeatureManagerOperator.h"

#include "framework/HevKrParList.h"
#include "framework/HevKrParValue.h"
#include "framework/HevKrTranslator.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrFeatureManager.h"
#include "model/document/HevKrMessageFile.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "model/features/HevKrLayer.h"
#include "model/features/HevKrParFactory.h"
#include "model/features/HevKrPartDocument.h"
#include "model/features/HevKrPartIterator.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/rhinoSdkDoc.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

// Serves both as the key of the registered template and as the feature type, so the two cannot
// drift apart.
constexpr const char16_t* kFeatureManagerTypeName = u"ZorFeatureManager";

// Two infos match when they are the same instance or compare equal by value. The value comparison
// is needed because the lists hold copies made during iteration. Null matches nothing, not even
// another null.
bool SameObject(const HevKrFeatureInfo* a, const HevKrFeatureInfo* b) {
    return a != nullptr && b != nullptr && (a == b || *a == *b);
}

// The object's name, with "/" and the sub-object number for a sub-object.
HevKrWString DisplayNameOf(const HevKrFeatureInfo& object) {
    const HevKrFeatureInfoName name = object.GetDisplayName();
    HevKrWString text = name.text;
    if (name.hasComponentNumber) {
        text += HevKrWString(u"/");
        text += HevKrWString(name.componentNumber);
    }
    return text;
}

// The serial number identifies a definition even when it is reached through another instance. As
// in SameObject, null never matches.
bool SameDefinition(const HevKrFeatureDefinition* a, const HevKrFeatureDefinition* b) {
    return a != nullptr && b != nullptr && (a == b || a->GetSerialNumber() == b->GetSerialNumber());
}

// The names are the contract with the code that looks parameters up by text, such as
// GetRowParameter and GetSelectedObjectEntries, so a renamed one would simply no longer be found.
// The row parameters start at -1, which means that no row is chosen.
void AddManagerParameters(HevKrParFactory& f, const HevKrRefPtr<HevKrParList>& list) {
    f.AddTextListParameter(list, u"ObjectNameList", 1);
    f.AddIntArrayParameter(list, u"ObjectVisibilityList", 0);
    f.AddBoolArrayParameter(list, u"ObjectUpdatePushList", 0);
    f.AddBoolArrayParameter(list, u"ObjectEditPushList", 0);
    f.AddTextListParameter(list, u"ObjectFeatureNameList", 0);
    f.AddIntArrayParameter(list, u"ObjectSelectionList", 1);
    f.AddIntParameter(list, u"ActionObject", 1, -1);
    f.AddBoolParameter(list, u"ListModification", 0, false);
    f.AddTextListParameter(list, u"ChildrenNameList", 1);
    f.AddIntArrayParameter(list, u"ChildrenNameIndentList", 1);
    f.AddIntParameter(list, u"ExplicitChild", 1, -1);
    f.AddTextListParameter(list, u"ParentNameList", 1);
    f.AddIntArrayParameter(list, u"ParentNameIndentList", 1);
    f.AddIntParameter(list, u"ExplicitParent", 1, -1);
    f.AddTextListParameter(list, u"LayerNameList", 1);
    f.AddIntArrayParameter(list, u"LayerNameIndentList", 1);
    f.AddIntParameter(list, u"CurrentLayerIndex", 1, 0);
    f.AddIntParameter(list, u"ExplicitLayer", 1, -1);
    f.AddIntParameter(list, u"ShowHideActionLayer", 1, -1);
    f.AddBoolParameter(list, u"LayerModification", 0, false);
    f.AddIntArrayParameter(list, u"LayerColorList", 0);
    f.AddIntArrayParameter(list, u"LayerVisibilityList", 0);
    f.AddFeatureInput(list, u"ObjectSelection", 1, false, false, false, false);
    f.AddFeatureInput(list, u"ReplaceSelection", 1, false, false, false, false);
    f.AddFeatureInput(list, u"LayerObjectSelection", 1, false, false, false, false);
    f.AddBoolParameter(list, u"ShowLayerExclusive", 0, false);
    // The status text of each object row, after the lists the dialog has
    // always had.
    f.AddTextListParameter(list, u"ObjectStatusList", 0);
}

}  // namespace

// ------------------------------------------------------------ entries

int FeatureManagerObjectEntry::GetVisibilityState() const {
    // Gives 0 for an object that is visible, 1 for one that is hidden, missing or invalid, and 2
    // for one that is not hidden itself but still cannot be seen.
    if (!object || !object->IsValid()) return 1;
    if (object->IsVisible()) return 0;
    return object->IsNotHidden() ? 2 : 1;
}

// Status 0 is the up-to-date one, so every other status offers the update, including 4, the one in
// edit. An object without a definition offers neither update nor edit.
bool FeatureManagerObjectEntry::HasUpdatePush() const { return definition && definition->GetStatus() != 0; }

bool FeatureManagerObjectEntry::HasEditPush() const { return definition && definition->GetStatus() != 4; }

HevKrWString FeatureManagerObjectEntry::GetStatusText() const {
    HevKrWString text;
    if (!definition) return text;
    using D = HevKrFeatureDefinition;
    const D::RemovalNote& note = definition->GetRemovalNote();
    const char* key = nullptr;
    // The first source that gives a key wins: the removal note, then the non-parametric state,
    // then the plain status. A feature rebuilt without one of its inputs therefore says so even
    // when its status is 0.
    switch (note.kind) {
        case D::RebuildingWithout: key = "StatusRebuildingWithout"; break;
        case D::RebuiltWithout: key = "StatusRebuiltWithout"; break;
        case D::NotRebuiltWithout: key = "StatusNotRebuiltWithout"; break;
        case D::NoLongerParametric: key = "StatusNoLongerParametric"; break;
        default: break;
    }
    if (key == nullptr && !definition->IsParametric()) key = "StatusReusable";
    if (key == nullptr) {
        // The order follows the status numbers, so a new status needs its key at the matching
        // place. Status 2 gives "StatusFailed"; a number outside 0 to 4 falls back to
        // "StatusUpToDate".
        static const char* const kByStatus[] = {"StatusUpToDate", "StatusNeedsUpdate", "StatusFailed",
                                                "StatusMorphed", "StatusInEdit"};
        const int status = definition->GetStatus();
        key = status >= 0 && status <= 4 ? kByStatus[status] : "StatusUpToDate";
    }
    FormatNlsText("ZorFeatureManagerDlgWnd", key, {note.objectName}, text);
    return text;
}

// ------------------------------------------------------------ operator

RynFeatureManagerOperator::RynFeatureManagerOperator() {
    // The list itself is dropped at the end of the constructor. The call is made for its side
    // effect, the registration of the template.
    HevKrRefPtr<HevKrParList> registered;
    CreateParameterList(registered);
}

RynFeatureManagerOperator::~RynFeatureManagerOperator() = default;

void RynFeatureManagerOperator::CreateParameterList(HevKrRefPtr<HevKrParList>& out) {
    HevKrParFactory& factory = HevKrParFactory::Instance();
    // The template is built and registered only on the first call; later calls just create a list
    // from it. If that fails, out is emptied, so the caller never keeps a list from before.
    if (!factory.HasTemplate(kFeatureManagerTypeName)) {
        HevKrRefPtr<HevKrParList> list;
        factory.CreateList(list, kFeatureManagerTypeName, 1, kFeatureManagerTypeName, HevKrWString(u"HevKrFeatureManager"));
        factory.AddFeatureVisible(list);
        AddManagerParameters(factory, list);
        factory.RegisterTemplate(list);
    }
    if (!factory.CreateFromTemplate(kFeatureManagerTypeName, out)) out.Reset();
}

HevKrWString RynFeatureManagerOperator::GetFeatureType() const { return HevKrWString(kFeatureManagerTypeName); }

// There is nothing to build: the operator's work is done by its list and action methods, and
// executing it always reports 0.
int RynFeatureManagerOperator::Execute(int) { return 0; }

bool RynFeatureManagerOperator::SkipsLocalUndo() { return true; }

// ------------------------------------------------------------ lists

FeatureManagerObjectEntry RynFeatureManagerOperator::MakeObjectEntry(const HevKrRefPtr<HevKrFeatureInfo>& object) const {
    FeatureManagerObjectEntry entry;
    entry.object = object;
    if (object) {
        // The definition stays null for an object that no feature produced, and the push and
        // status methods rely on that. The display name is a copy, so an entry must be made anew
        // after a rename.
        entry.definition = HevKrRefPtr<HevKrFeatureDefinition>(HevKrFeatureManager::Instance().FindFeature(object.Get()));
        entry.displayName = DisplayNameOf(*object);
    }
    return entry;
}

// Lists the objects of the selected layer, or all objects when the [All] row or no row is
// selected. The vector is refilled, so pointers from GetObjectEntry and row numbers taken earlier
// no longer hold afterwards.
void RynFeatureManagerOperator::BuildObjectList() {
    m_objects.clear();
    HevKrPartIterator iterator(HevKrPartDocument::GetCurrent());
    FeatureManagerLayerEntry layer;
    const bool restrict = !IsAllLayersRowSelected() && GetExplicitLayerEntry(layer) >= 0 && layer.layer;
    iterator.Reset(false, false);
    if (restrict) iterator.SetLayer(layer.layer->GetIndex());
    HevKrFeatureInfo info;
    for (bool more = iterator.GetFirst(info); more; more = iterator.GetNext(info)) {
        m_objects.push_back(MakeObjectEntry(HevKrMakeRef<HevKrFeatureInfo>(info)));
    }
}

FeatureManagerLayerEntry RynFeatureManagerOperator::MakeLayerEntry(const HevKrRefPtr<HevKrLayer>& layer,
                                                                   int parentLevel) const {
    FeatureManagerLayerEntry entry;
    entry.layer = layer;
    entry.name = layer ? layer->GetName() : HevKrWString();
    // The level is one below the parent's: top layers are made with 0 and get 1, their children
    // are made with 1 and get 2.
    entry.level = parentLevel + 1;
    entry.current = layer && layer->IsCurrent();
    return entry;
}

// Adds each child directly followed by its own sub-layers, so the flat list reads as a tree when
// indented by level.
void RynFeatureManagerOperator::AddSubLayerEntries(const HevKrLayer* layer, int level) {
    if (!layer) return;
    std::vector<HevKrRefPtr<HevKrLayer>> children;
    layer->GetChildren(children);
    for (const HevKrRefPtr<HevKrLayer>& child : children) {
        m_layers.push_back(MakeLayerEntry(child, level));
        AddSubLayerEntries(child.Get(), level + 1);
    }
}

void RynFeatureManagerOperator::BuildLayerList() {
    m_layers.clear();
    FeatureManagerLayerEntry all;
    HevKrString text;
    // The [All] entry is always row 0 and has no layer, so real layers start at row 1. Code that
    // takes an entry from this list must test its layer before using it.
    TranslateText(text, StaticTypeDescriptor(), "[All]");
    all.name = HevKrWString(text);
    all.allLayers = true;
    m_layers.push_back(all);
    HevKrRefPtr<HevKrPartDocument> document = HevKrPartDocument::GetCurrent();
    HevKrLayerIterator layers(document.Get());
    for (HevKrRefPtr<HevKrLayer> layer = layers.First(); layer; layer = layers.Next()) {
        // Sub-layers are skipped here because AddSubLayerEntries adds them below their parent;
        // without the test they would appear a second time.
        if (layer->HasParent()) continue;
        m_layers.push_back(MakeLayerEntry(layer, 0));
        AddSubLayerEntries(layer.Get(), 1);
    }
}

// Strips the prefix for display: "HevKrXExtrapolation" becomes "Extrapolation". Names of up to six
// characters are returned whole, so at least one character is left after the longest cut.
HevKrWString RynFeatureManagerOperator::ShortTypeName(const HevKrWString& typeName) {
    const int length = typeName.GetLength();
    if (length <= 6) return typeName;
    const std::u16string text(typeName.GetData(), static_cast<std::size_t>(length));
    const std::size_t cut = text.compare(0, 6, u"HevKrX") == 0 ? 6 : 5;
    return HevKrWString(text.c_str() + cut);
}

// Fills five lists with one element per entry in each, so the same index means the same row
// everywhere. Without rebuild the entries are used as they stand, which keeps changes patched in
// by ApplyObjectChanges and the existing row numbers.
void RynFeatureManagerOperator::FillObjectLists(std::vector<HevKrWString>& names, std::vector<HevKrWString>& typeNames,
                                                std::vector<int>& visibility, std::vector<bool>& updatePush,
                                                std::vector<bool>& editPush, bool rebuild) {
    if (rebuild) BuildObjectList();
    names.clear();
    typeNames.clear();
    visibility.clear();
    updatePush.clear();
    editPush.clear();
    for (const FeatureManagerObjectEntry& entry : m_objects) {
        names.push_back(entry.displayName);
        visibility.push_back(entry.GetVisibilityState());
        updatePush.push_back(entry.HasUpdatePush());
        editPush.push_back(entry.HasEditPush());
        // An object without a feature gets an empty type name instead of being skipped, which
        // would shift the rows after it.
        typeNames.push_back(entry.definition ? ShortTypeName(entry.definition->GetTypeName()) : HevKrWString());
    }
}

// Reads the entries without rebuilding them, so the statuses match the rows of the last
// FillObjectLists call only as long as m_objects has not changed in between.
void RynFeatureManagerOperator::FillObjectStatusList(std::vector<HevKrWString>& statuses) const {
    statuses.clear();
    for (const FeatureManagerObjectEntry& entry : m_objects) statuses.push_back(entry.GetStatusText());
}

void RynFeatureManagerOperator::FillLayerLists(std::vector<HevKrWString>& names, std::vector<int>& levels,
                                               std::vector<int>& colors, std::vector<int>& visibility, bool rebuild) {
    if (rebuild) BuildLayerList();
    names.clear();
    levels.clear();
    colors.clear();
    visibility.clear();
    for (const FeatureManagerLayerEntry& entry : m_layers) {
        names.push_back(entry.name);
        levels.push_back(entry.level);
        colors.push_back(GetLayerColor(entry.layer.Get()));
        visibility.push_back(GetLayerVisibilityState(entry.layer.Get()));
    }
}

// ------------------------------------------------------------ rows

int RynFeatureManagerOperator::GetRowParameter(const char16_t* name) const {
    HevKrRefPtr<HevKrParValue> value;
    if (GetParameterList()) GetParameterList()->FindChildValue(HevKrWString(name), value);
    // A missing list, a missing parameter and one that is not an integer all give -1, the same as
    // no row chosen, so callers need a single test.
    return value && value->GetKind() == HevKrParKindInt ? value->GetInt() : -1;
}

const FeatureManagerObjectEntry* RynFeatureManagerOperator::GetObjectEntry(int row) const {
    return row >= 0 && row < static_cast<int>(m_objects.size()) ? &m_objects[static_cast<std::size_t>(row)] : nullptr;
}

// The row is reported even when it is out of range and the entry is null. The pointer is into
// m_objects and holds only until that list changes.
const FeatureManagerObjectEntry* RynFeatureManagerOperator::GetActionObject(int& row) const {
    row = GetRowParameter(u"ActionObject");
    return GetObjectEntry(row);
}

const FeatureManagerObjectEntry* RynFeatureManagerOperator::GetSingleSelectedObject(int& row) const {
    row = -1;
    HevKrParList* list = GetParameterList();
    HevKrRefPtr<HevKrParBase> found;
    if (list) list->FindChild(HevKrWString(u"ObjectSelectionList"), found);
    auto* selection = found ? dynamic_cast<HevKrParValue*>(found.Get()) : nullptr;
    // Exactly one selected row is required; with none or several, row stays -1. If the single row
    // is stale, row carries its number but the result is null.
    if (!selection || selection->GetInts().size() != 1) return nullptr;
    row = selection->GetInts().front();
    return GetObjectEntry(row);
}

std::vector<FeatureManagerObjectEntry> RynFeatureManagerOperator::GetSelectedObjectEntries() const {
    std::vector<FeatureManagerObjectEntry> out;
    HevKrParList* list = GetParameterList();
    HevKrRefPtr<HevKrParBase> found;
    if (list) list->FindChild(HevKrWString(u"ObjectSelectionList"), found);
    auto* selection = found ? dynamic_cast<HevKrParValue*>(found.Get()) : nullptr;
    if (!selection) return out;
    for (int row : selection->GetInts()) {
        // Rows that no longer exist are dropped silently. Entries are returned as copies, so
        // callers can delete or replace objects while they go through them.
        if (const FeatureManagerObjectEntry* entry = GetObjectEntry(row)) out.push_back(*entry);
    }
    return out;
}

const FeatureManagerLayerEntry* RynFeatureManagerOperator::LayerEntryAt(int row) const {
    return row >= 0 && row < static_cast<int>(m_layers.size()) ? &m_layers[static_cast<std::size_t>(row)] : nullptr;
}

// Copies the entry instead of pointing to it, so the caller's copy survives a rebuild of the layer
// list. On -1, out is left untouched. A result of 0 or more still does not promise a layer,
// because the [All] row has none.
int RynFeatureManagerOperator::GetExplicitLayerEntry(FeatureManagerLayerEntry& out) const {
    const int row = GetRowParameter(u"ExplicitLayer");
    const FeatureManagerLayerEntry* entry = LayerEntryAt(row);
    if (!entry) return -1;
    out = *entry;
    return row;
}

bool RynFeatureManagerOperator::IsAllLayersRowSelected() const {
    FeatureManagerLayerEntry entry;
    return GetExplicitLayerEntry(entry) >= 0 && entry.allLayers;
}

bool RynFeatureManagerOperator::IsExplicitLayerCurrent() const {
    FeatureManagerLayerEntry entry;
    return GetExplicitLayerEntry(entry) >= 0 && entry.layer && entry.layer->IsCurrent();
}

bool RynFeatureManagerOperator::ExplicitLayerHoldsCurrent() const {
    FeatureManagerLayerEntry entry;
    return GetExplicitLayerEntry(entry) >= 0 && entry.layer && entry.layer->ContainsCurrent();
}

// Asking for the first object is enough to decide. The [All] row and a missing selection answer
// false, so they never pass for an empty layer.
bool RynFeatureManagerOperator::IsExplicitLayerEmpty() const {
    FeatureManagerLayerEntry entry;
    if (GetExplicitLayerEntry(entry) < 0 || !entry.layer) return false;
    HevKrPartIterator iterator(HevKrPartDocument::GetCurrent());
    iterator.Reset(false, false);
    iterator.SetLayer(entry.layer->GetIndex());
    HevKrFeatureInfo info;
    return !iterator.GetFirst(info);
}

int RynFeatureManagerOperator::FindCurrentLayerRow() const {
    const int current = HevKrLayer::GetCurrentIndex();
    for (std::size_t row = 0; row < m_layers.size(); ++row) {
        if (m_layers[row].layer && m_layers[row].layer->GetIndex() == current) return static_cast<int>(row);
    }
    // No match gives the row one past the end, not -1: with five rows the answer is 5.
    // LayerEntryAt turns it into null like any other row out of range.
    return static_cast<int>(m_layers.size());
}

int RynFeatureManagerOperator::GetLayerColor(const HevKrLayer* layer) {
    if (!layer) return 0;
    const HevKrColor c = layer->GetColor();
    // Packs alpha, red, green and blue from the top byte down, with alpha always full. Red 51,
    // green 102 and blue 153 give 0xFF336699, which is negative once stored as an int, so the sign
    // must not be used to test for a colour. A row without a layer gives 0.
    const std::uint32_t packed = 0xFF000000u | (static_cast<std::uint32_t>(c.GetRed() & 0xFF) << 16) |
                                 (static_cast<std::uint32_t>(c.GetGreen() & 0xFF) << 8) |
                                 static_cast<std::uint32_t>(c.GetBlue() & 0xFF);
    return static_cast<int>(packed);
}

int RynFeatureManagerOperator::GetLayerVisibilityState(const HevKrLayer* layer) {
    // The [All] row gives 4, a layer that is off 1, a visible one 0, and 2 stands for a layer that
    // is on but not visible in the tree.
    if (!layer) return 4;
    if (!layer->IsVisible()) return 1;
    return layer->IsVisibleInTree() ? 0 : 2;
}

int RynFeatureManagerOperator::FindObjectInList(const HevKrFeatureInfo* object) const {
    for (std::size_t row = 0; row < m_objects.size(); ++row) {
        if (SameObject(m_objects[row].object.Get(), object)) return static_cast<int>(row);
    }
    return -1;
}

// Selects the layer an object lies on when the current selection is a different one. Nothing is
// followed for the [All] row, without a selection, or when the object's layer is already selected.
// A true answer with layerRow one past the end means that no row holds the layer; the selection
// and the object list are then unchanged.
bool RynFeatureManagerOperator::FollowObjectLayer(const HevKrFeatureInfo* object, int& layerRow) {
    layerRow = -1;
    const int index = object ? object->GetLayerIndex() : -1;
    FeatureManagerLayerEntry entry;
    if (IsAllLayersRowSelected() || GetExplicitLayerEntry(entry) < 0 ||
        (entry.layer && entry.layer->GetIndex() == index)) {
        return false;
    }
    layerRow = static_cast<int>(m_layers.size());
    for (std::size_t row = 0; row < m_layers.size(); ++row) {
        if (m_layers[row].layer && m_layers[row].layer->GetIndex() == index) {
            layerRow = static_cast<int>(row);
            // The parameter must be set first, because BuildObjectList reads it to decide which
            // layer to list.
            GetParameterList()->SetInt(u"ExplicitLayer", layerRow);
            BuildObjectList();
            break;
        }
    }
    return true;
}

int RynFeatureManagerOperator::FindObjectRow(const HevKrFeatureInfo* object, bool& followed, int& layerRow) {
    // Following comes before the search, since it may rebuild the object list and so change its
    // row numbers.
    followed = FollowObjectLayer(object, layerRow);
    return FindObjectInList(object);
}

// Selects the row of the given layer and relists its objects. If no row holds the layer, nothing
// changes and the row one past the end is returned.
int RynFeatureManagerOperator::SelectLayerRowByIndex(int layerIndex) {
    for (std::size_t row = 0; row < m_layers.size(); ++row) {
        if (m_layers[row].layer && m_layers[row].layer->GetIndex() == layerIndex) {
            GetParameterList()->SetInt(u"ExplicitLayer", static_cast<int>(row));
            BuildObjectList();
            return static_cast<int>(row);
        }
    }
    return static_cast<int>(m_layers.size());
}

// ------------------------------------------------------------ marking

namespace {

void RegenActiveDocument() {
    if (CRhinoDoc* doc = RhinoApp().ActiveDoc()) doc->Regen();
}

}  // namespace

// Brings the marks in line with the selection while touching only the differences. Objects already
// marked are moved over from m_highlights, newly selected ones are marked, and whatever remains in
// m_highlights afterwards is no longer selected and loses its mark.
void RynFeatureManagerOperator::HighlightSelection() {
    std::list<FeatureManagerHighlightEntry> marked;
    for (const FeatureManagerObjectEntry& entry : GetSelectedObjectEntries()) {
        if (!entry.object) continue;
        auto kept = std::find_if(m_highlights.begin(), m_highlights.end(), [&entry](const FeatureManagerHighlightEntry& h) {
            return SameObject(h.object.Get(), entry.object.Get());
        });
        if (kept != m_highlights.end()) {
            // Splicing moves the existing list node, so the hiddenInput value noted when the
            // object was first marked is kept and not read again from an object that is already
            // marked.
            marked.splice(marked.end(), m_highlights, kept);
            continue;
        }
        if (std::any_of(marked.begin(), marked.end(), [&entry](const FeatureManagerHighlightEntry& h) {
                return SameObject(h.object.Get(), entry.object.Get());
            })) {
            continue;  // selected twice: marked once
        }
        FeatureManagerHighlightEntry added;
        added.object = entry.object;
        // Read before the mark is set, so it records the state the object had beforehand. When the
        // object leaves the selection, a true value puts the system hiding back.
        added.hiddenInput = entry.object->IsHiddenBySystem();
        entry.object->SetSelectionMark(true, 0);
        marked.push_back(added);
    }
    for (const FeatureManagerHighlightEntry& left : m_highlights) {
        left.object->SetSelectionMark(false, 0);
        if (left.hiddenInput) left.object->SetHiddenBySystem(true);
    }
    m_highlights.swap(marked);
    RegenActiveDocument();
}

// Removes the marks of all remembered objects, whatever the selection parameter says. The next
// HighlightSelection call then finds nothing to keep and marks the selected objects afresh.
void RynFeatureManagerOperator::ClearHighlights() {
    for (const FeatureManagerHighlightEntry& entry : m_highlights) {
        entry.object->SetSelectionMark(false, 0);
    }
    m_highlights.clear();
    RegenActiveDocument();
}

// ------------------------------------------------------------ document changes

std::pair<bool, int> RynFeatureManagerOperator::ApplyObjectChanges(const HevKrModificationList& records) {
    // Applies the records in order, so each one sees the list as the previous ones left it. The
    // returned row is that of the last entry replaced or refreshed, or -1 when entries were only
    // added or removed: a replacement at row 4 followed by a refresh at row 2 gives true and 2.
    bool changed = false;
    int row = -1;
    for (const HevKrModificationInfo& record : records) {
        const HevKrFeatureInfo* old = record.GetOld().Get();
        switch (record.GetKind()) {
            case 1:
                m_objects.push_back(MakeObjectEntry(record.GetNew()));
                changed = true;
                break;
            case 2: {
                const int found = FindObjectInList(old);
                if (found >= 0) {
                    m_objects.erase(m_objects.begin() + found);
                    changed = true;
                }
                break;
            }
            case 3: {
                const int found = FindObjectInList(old);
                if (found >= 0) {
                    m_objects[static_cast<std::size_t>(found)] = MakeObjectEntry(record.GetNew());
                    changed = true;
                    row = found;
                }
                // Runs even when the object is not in the list, because a marked object may lie
                // outside the layer listed at the moment. Without the exchange the highlight entry
                // would go on holding the replaced object.
                for (FeatureManagerHighlightEntry& entry : m_highlights) {
                    if (SameObject(entry.object.Get(), old)) {
                        entry.object = record.GetNew();
                        // The mark lived on the replaced geometry: the new
                        // object is marked again, or the row would stay
                        // chosen with its object shown unmarked.
                        if (entry.object) entry.object->SetSelectionMark(true, 0);
                        break;
                    }
                }
                break;
            }
            case 4:
            case 5: {
                const int found = FindObjectInList(old);
                if (found >= 0) {
                    // The object stays the same for these kinds, so the entry is made from the old
                    // info again, which reads its name and definition anew.
                    m_objects[static_cast<std::size_t>(found)] = MakeObjectEntry(record.GetOld());
                    changed = true;
                    row = found;
                }
                break;
            }
            default:
                break;
        }
    }
    return {changed, row};
}

void RynFeatureManagerOperator::ApplyFeatureChange(const HevKrFeatureDefinition* definition, int kind) {
    if (!definition) return;
    for (FeatureManagerObjectEntry& entry : m_objects) {
        // Kind 1 matches by the result object, which also finds an entry whose definition is still
        // null; SameDefinition would never match that one. The other kinds match by definition, so
        // the entry is found even if the feature now has another result object. Only the first
        // match is replaced.
        const bool match = kind == 1 ? SameObject(entry.object.Get(), definition->GetResult().Get())
                                     : SameDefinition(entry.definition.Get(), definition);
        if (match) {
            entry = MakeObjectEntry(definition->GetResult());
            return;
        }
    }
}

bool RynFeatureManagerOperator::IsLayerListEvent(const HevKrLayerEvent& event) {
    return event.kind == 1 || event.kind == 3 || event.kind == 4 || event.kind == 6;
}
