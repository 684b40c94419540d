/*
 * Runs the feature manager dialog, which shows the operator's objects, layers and their relations
 * as parallel lists in one parameter group. A change in the dialog reaches OnParameterChanged,
 * which looks the parameter's name up in a table of actions; the action calls the operator or the
 * feature manager and then rebuilds the lists it touched. Changes from outside arrive as document,
 * feature and layer events and lead to the same rebuild methods. Three suspend flags keep the
 * controller from answering its own work, and bursts of document events are gathered into one idle
 * rebuild.
 */
#include "interaction/controllers/RynUIFeatureManagerCtrl.h"
#include "interaction/controllers/RynChangedParameter.h"

#include <iterator>
#include <memory>
#include <set>
#include <string>

#include "features/other/RynFeatureManagerOperator.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/commands/HevKrOnIdle.h"
#include "interaction/tools/HevKrUIFacades.h"
#include "kernel/primitives/Krx3DBox.h"
#include "model/document/HevKrDocumentEventWatcher.h"
#include "model/document/HevKrDocumentEvents.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrFeatureManager.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "model/features/HevKrLayer.h"
#include "model/features/HevKrPartDocument.h"
#include "model/features/HevKrSelectionRequest.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"
#include "topology/HevKrTopObject.h"

namespace {

HevKrWString W(const char16_t* text) { return HevKrWString(text); }

// Values owned by the operator and linked into the group in this order. The three selection inputs
// are among them, so the constructor can find them on the group after the linking loop.
const char16_t* const kLinkedNames[] = {
    u"ObjectNameList",    u"ObjectFeatureNameList", u"ObjectVisibilityList",  u"ObjectUpdatePushList",
    u"ObjectEditPushList", u"ActionObject",         u"ObjectSelectionList",   u"ListModification",
    u"ChildrenNameList",  u"ParentNameList",        u"ExplicitChild",         u"ExplicitParent",
    u"ChildrenNameIndentList", u"ParentNameIndentList", u"ObjectSelection",  u"ReplaceSelection",
    u"LayerObjectSelection", u"ExplicitLayer",      u"ShowHideActionLayer",   u"LayerNameList",
    u"LayerNameIndentList", u"CurrentLayerIndex",   u"LayerModification",     u"LayerColorList",
    u"LayerVisibilityList", u"ShowLayerExclusive", u"ObjectStatusList",
};

// Handed out by GetActionNames; the actions themselves are stored under the same strings in
// BuildActionTable. Lookups compare letter by letter, so spellings such as UdpateFeature have to
// agree in all the places that use them.
const char16_t* const kActionNames[] = {
    u"ActiveLayer", u"DeleteLayer", u"DeleteObject", u"EditFeature", u"ExplicitChild", u"ExplicitLayer",
    u"ExplicitParent", u"HideAllLayer", u"HideAllObjects", u"HideSelectedObjects", u"HideSubLayer",
    u"InvertVisiblityOfAllObjects", u"InvertVisiblityOfSubLayers", u"IsolateAll", u"IsolateFeature",
    u"LayerGetObjectsToggle", u"LayerMoveInputId", u"LayerNameList", u"LayerObjectSelection", u"LayerColorList",
    u"LayerVisibilityList", u"NewLayer", u"NewSubLayer", u"ObjectEditPushList", u"ObjectNameList",
    u"ObjectSelection", u"ObjectSelectionList", u"ObjectUpdatePushList", u"ObjectVisibilityList",
    u"ReplaceInputFeature", u"ReplaceSelection", u"SelectObject", u"ShowAllLayer", u"ShowAllObjects",
    u"ShowGrandChildsAndParents", u"ShowLayerExclusive", u"ShowSelectedObjects", u"ShowSubLayer",
    u"UdpateFeature", u"UpdateLayer", u"ZoomInObject", u"EditObjectName", u"EditLayerName",
};

// Row actions and layer actions; all bool push values.
const char16_t* const kPushValues[] = {
    u"IsolateFeature", u"IsolateAll", u"IsolateDisassemble", u"EditFeature", u"UdpateFeature",
    u"ReplaceInputFeature", u"DeleteObject", u"SelectObject", u"ZoomInObject", u"ShowGrandChildsAndParents",
    u"ActiveLayer", u"NewLayer", u"NewSubLayer", u"DeleteLayer", u"UpdateLayer", u"LayerGetObjectsToggle",
};

// Kept apart from the push values above, but the constructor adds them in the same way, as bool
// values that start false.
const char16_t* const kVisibilityActions[] = {
    u"ShowAllObjects", u"HideAllObjects", u"ShowSelectedObjects", u"HideSelectedObjects",
    u"InvertVisiblityOfAllObjects", u"ShowAllLayer", u"HideAllLayer", u"ShowSubLayer", u"HideSubLayer",
    u"InvertVisiblityOfSubLayers",
};

}  // namespace

const std::vector<const char16_t*>& RynUIFeatureManagerCtrl::GetLinkedNames() {
    static const std::vector<const char16_t*> names(std::begin(kLinkedNames), std::end(kLinkedNames));
    return names;
}

const std::vector<const char16_t*>& RynUIFeatureManagerCtrl::GetActionNames() {
    static const std::vector<const char16_t*> names(std::begin(kActionNames), std::end(kActionNames));
    return names;
}

// Builds the group in a fixed order: linked values, dialog-only values, set-up of the picks,
// initialisation, and last the event subscriptions. The handlers look values up by name on the
// group, so it is complete before the first event can arrive.
RynUIFeatureManagerCtrl::RynUIFeatureManagerCtrl(HevKrParList* operatorList) {
    GroupCell() = HevKrMakeRef<HevKrParUI>(u"RynFeatureManager", 17, 26, true);
    HevKrParUI* group = Group();
    for (const char16_t* name : kLinkedNames) {
        LinkParameter(operatorList, W(name));
    }
    if (HevKrParUIValue* exclusive = Value(u"ShowLayerExclusive")) {
        exclusive->SetDisplayHint(2);
    }
    // Adds a dialog-only value and returns a reference, so the caller can set it up further. Kind
    // 0 is the bool kind, which gets a defined false at the start.
    auto add = [group](const char16_t* name, int kind) {
        auto value = HevKrMakeRef<HevKrParUIValue>(W(name), kind, true);
        if (kind == 0) {
            value->SetBool(false);
        }
        group->AddParameter(value);
        return value;
    };
    add(u"ListModificationRange", 19);
    for (const char16_t* name : kPushValues) {
        HevKrRefPtr<HevKrParUIValue> value = add(name, 0);
        if (W(name) == W(u"IsolateDisassemble") || W(name) == W(u"ShowGrandChildsAndParents")) {
            value->SetDisplayHint(2);
        }
    }
    add(u"StartEditObjectName", 1);
    add(u"StartEditLayerName", 1);
    add(u"EditObjectName", 0);
    add(u"EditLayerName", 0);
    for (const char16_t* name : kVisibilityActions) {
        add(name, 0);
    }
    // This string is the identity of the object list as a drag source. The LayerMoveInputId action
    // moves objects only when the dropped id equals it, so both places must change together.
    add(u"ObjectListId", 40)->SetString(HevKrString("ObjectList"));
    add(u"LayerMoveInputId", 40);
    add(u"LayerMoveInputRow", 1);
    // The three picks.
    struct Pick {
        const char16_t* name;
        const char16_t* prompt;
        int maximum;
        bool highlight;
        int firstType;
        int secondType;
    };
    // In the last column -1 stands for no second type. ReplaceSelection accepts the types 3 and 6,
    // while the other two picks accept type 0 alone.
    const Pick picks[] = {
        {u"ObjectSelection", u"ObjectSelection", 1, false, 0, -1},
        {u"ReplaceSelection", u"ReplaceSelection", 1, false, 3, 6},
        {u"LayerObjectSelection", u"LayerGetObjectSelection", 0, true, 0, -1},
    };
    for (const Pick& p : picks) {
        auto* input = dynamic_cast<HevKrParUISelInfo*>(group->FindParameter(W(p.name)).Get());
        if (input == nullptr) {
            continue;
        }
        input->SetPrompt(W(p.prompt));
        input->SetSelectionMode(1, p.maximum, false, 0, false, false);
        input->SetAllowedType(p.firstType);
        if (p.secondType >= 0) {
            input->AddAllowedType(p.secondType);
        }
        input->SetSelectionFlag(false);
        // The flag is inverted: only LayerObjectSelection has highlight true and keeps the marking
        // of its items.
        input->SetItemMarkingOff(!p.highlight);
        input->SetKeepHostSelection(true);
        input->SetSelectionRequest(GetSelectionRequest());
        input->RegisterWithRequest();
    }
    InitDialogParameters(operatorList);
    Subscribe(&HevKrFeatureManager::Instance(), HevKrFeatureManagerEvent(), &RynUIFeatureManagerCtrl::OnFeatureManagerEvent,
              0);
    HevKrDocumentEventWatcher& watcher = HevKrDocumentEventWatcher::Instance();
    Subscribe(&watcher, HevKrChangeObjectsEvent(), &RynUIFeatureManagerCtrl::OnDocumentEvent, 0);
    Subscribe(&watcher, HevKrChangeAttributeEvent(), &RynUIFeatureManagerCtrl::OnDocumentEvent, 0);
    Subscribe(&watcher, HevKrLayerEvent(), &RynUIFeatureManagerCtrl::OnLayerEvent, 0);
    group->storeSettings = true;
}

RynUIFeatureManagerCtrl::~RynUIFeatureManagerCtrl() = default;

// The cast gives null when there is no build operator or it is of another class, so each user has
// to test the answer. Nothing is cached, so a change of operator is seen at the next call.
RynFeatureManagerOperator* RynUIFeatureManagerCtrl::Operator() const {
    return dynamic_cast<RynFeatureManagerOperator*>(GetBuildOperator());
}

// Null for a missing group, an unknown name or a parameter of another class. GetInt beside it has
// no such guard and needs an existing group.
HevKrParUIValue* RynUIFeatureManagerCtrl::Value(const char16_t* name) const {
    return Group() != nullptr ? dynamic_cast<HevKrParUIValue*>(Group()->FindParameter(W(name)).Get()) : nullptr;
}

int RynUIFeatureManagerCtrl::GetInt(const char16_t* name) const { return Group()->GetInt(W(name)); }

// The bool carries no meaning of its own; its change is the signal. Whether it goes from false to
// true or back, whoever watches it learns that the list was modified.
void RynUIFeatureManagerCtrl::FlipAndPublish(const char16_t* name) {
    if (HevKrParUIValue* value = Value(name)) {
        value->SetBool(!value->GetBool());
        value->PublishModify();
    }
}

void RynUIFeatureManagerCtrl::PublishValue(const char16_t* name) {
    if (HevKrParUIValue* value = Value(name)) {
        // The flag is set by hand so that a list counts as modified even if its new content equals
        // the old.
        value->SetModifiedFlag(true);
        value->PublishModify();
    }
}

void RynUIFeatureManagerCtrl::SetEnabled(const char16_t* name, bool enabled) {
    if (HevKrParUIValue* value = Value(name)) {
        value->SetEnabled(enabled);
    }
}

// Returns a copy, so a caller can go on using the rows while the list is rewritten. A missing
// value gives an empty vector, the same as no selection.
std::vector<int> RynUIFeatureManagerCtrl::SelectedRows() const {
    HevKrParUIValue* value = Value(u"ObjectSelectionList");
    if (value == nullptr) {
        return {};
    }
    const std::vector<std::int32_t>& rows = value->GetInts();
    return std::vector<int>(rows.begin(), rows.end());
}

// ---------------------------------------------------------------- refreshes

void RynUIFeatureManagerCtrl::RebuildObjectList(int mode) {
    RynFeatureManagerOperator* op = Operator();
    if (op == nullptr || Group() == nullptr) {
        return;
    }
    std::vector<HevKrWString> names;
    std::vector<HevKrWString> types;
    std::vector<int> visibility;
    std::vector<bool> update;
    std::vector<bool> edit;
    // One call fills all five vectors, so that entry i of each describes the same row. Only mode 1
    // passes true as the last argument; other modes pass false.
    op->FillObjectLists(names, types, visibility, update, edit, mode == 1);
    if (HevKrParUIValue* v = Value(u"ObjectNameList")) v->SetWStrings(names);
    if (HevKrParUIValue* v = Value(u"ObjectFeatureNameList")) v->SetWStrings(types);
    if (HevKrParUIValue* v = Value(u"ObjectVisibilityList")) v->SetInts(std::vector<std::int32_t>(visibility.begin(), visibility.end()));
    if (HevKrParUIValue* v = Value(u"ObjectUpdatePushList")) v->SetBools(update);
    if (HevKrParUIValue* v = Value(u"ObjectEditPushList")) v->SetBools(edit);
    std::vector<HevKrWString> statuses;
    op->FillObjectStatusList(statuses);
    if (HevKrParUIValue* v = Value(u"ObjectStatusList")) v->SetWStrings(statuses);
    // Published after the five lists and the statuses have been written, so a reader of the signal
    // finds them in step with each other.
    PublishValue(u"ObjectNameList");
    FlipAndPublish(u"ListModification");
    // While a feature is being edited its row is selected again, because a rebuild can move it to
    // another index. In that case the relations, button states and highlights are refreshed too;
    // otherwise the selection is left to the caller.
    if (SelectEditedRow()) {
        RefreshRelations();
    }
}

// Finds the edited feature by the identity of its definition and not by its row number, which goes
// stale with each rebuild. Returns false, with the selection unchanged, when nothing is being
// edited or the feature is not among the present rows.
bool RynUIFeatureManagerCtrl::SelectEditedRow() {
    RynFeatureManagerOperator* op = Operator();
    if (!m_editedFeature || op == nullptr) {
        return false;
    }
    const std::vector<FeatureManagerObjectEntry>& rows = op->GetObjectList();
    for (std::size_t row = 0; row < rows.size(); ++row) {
        if (rows[row].definition.Get() == m_editedFeature.Get()) {
            SelectObjectRow(static_cast<int>(row));
            PublishValue(u"ObjectSelectionList");
            return true;
        }
    }
    return false;
}

// Updates a single row in place, which spares the full rebuild when only one object changed. A row
// the operator does not know, such as the -1 of an unsuccessful search, changes nothing. The
// feature names are not touched here, so a change to them needs RebuildObjectList.
void RynUIFeatureManagerCtrl::RefreshObjectRow(int row) {
    RynFeatureManagerOperator* op = Operator();
    const FeatureManagerObjectEntry* entry = op != nullptr ? op->GetObjectEntry(row) : nullptr;
    if (entry == nullptr) {
        return;
    }
    auto setAt = [this, row](const char16_t* name, auto apply) {
        if (HevKrParUIValue* v = Value(name)) {
            apply(*v, static_cast<std::size_t>(row));
        }
    };
    // Each step copies the list, replaces one entry and writes the whole list back. The bounds
    // test is needed because the dialog's list can be shorter than the operator's until the next
    // rebuild.
    setAt(u"ObjectNameList", [entry](HevKrParUIValue& v, std::size_t r) {
        std::vector<HevKrWString> names = v.GetWStrings();
        if (r < names.size()) {
            names[r] = entry->displayName;
            v.SetWStrings(names);
        }
    });
    setAt(u"ObjectVisibilityList", [entry](HevKrParUIValue& v, std::size_t r) {
        std::vector<std::int32_t> codes = v.GetInts();
        if (r < codes.size()) {
            codes[r] = entry->GetVisibilityState();
            v.SetInts(codes);
        }
    });
    setAt(u"ObjectUpdatePushList", [entry](HevKrParUIValue& v, std::size_t r) {
        std::vector<bool> flags = v.GetBools();
        if (r < flags.size()) {
            flags[r] = entry->HasUpdatePush();
            v.SetBools(flags);
        }
    });
    setAt(u"ObjectEditPushList", [entry](HevKrParUIValue& v, std::size_t r) {
        std::vector<bool> flags = v.GetBools();
        if (r < flags.size()) {
            flags[r] = entry->HasEditPush();
            v.SetBools(flags);
        }
    });
    setAt(u"ObjectStatusList", [entry](HevKrParUIValue& v, std::size_t r) {
        std::vector<HevKrWString> statuses = v.GetWStrings();
        if (r < statuses.size()) {
            statuses[r] = entry->GetStatusText();
            v.SetWStrings(statuses);
        }
    });
    // Names the one row that changed, in place of the ListModification flip that stands for the
    // whole list.
    if (HevKrParUIValue* range = Value(u"ListModificationRange")) {
        range->SetInts(std::vector<std::int32_t>{row}, 0, true);
    }
}

void RynUIFeatureManagerCtrl::RebuildLayerList(int mode) {
    RynFeatureManagerOperator* op = Operator();
    if (op == nullptr || Group() == nullptr) {
        return;
    }
    std::vector<HevKrWString> names;
    std::vector<int> levels;
    std::vector<int> colours;
    std::vector<int> visibility;
    op->FillLayerLists(names, levels, colours, visibility, mode == 1);
    if (HevKrParUIValue* v = Value(u"LayerNameList")) v->SetWStrings(names);
    if (HevKrParUIValue* v = Value(u"LayerNameIndentList")) v->SetInts(std::vector<std::int32_t>(levels.begin(), levels.end()));
    if (HevKrParUIValue* v = Value(u"LayerColorList")) v->SetInts(std::vector<std::int32_t>(colours.begin(), colours.end()));
    if (HevKrParUIValue* v = Value(u"LayerVisibilityList")) v->SetInts(std::vector<std::int32_t>(visibility.begin(), visibility.end()));
    // The current layer's row is asked for after the operator has filled its lists, since an
    // insertion or deletion can shift it.
    Group()->SetInt(W(u"CurrentLayerIndex"), op->FindCurrentLayerRow());
    PublishValue(u"LayerNameList");
    FlipAndPublish(u"LayerModification");
}

void RynUIFeatureManagerCtrl::RebuildParentList() { RebuildRelationList(true); }

void RynUIFeatureManagerCtrl::RebuildChildrenList() { RebuildRelationList(false); }

// Parents are searched from the feature definition and children from the object. A row without a
// definition can therefore still list children while its parent list is empty. With no single
// selected row both vectors stay empty, and writing them clears what was shown before.
void RynUIFeatureManagerCtrl::RebuildRelationList(bool parents) {
    RynFeatureManagerOperator* op = Operator();
    std::vector<HevKrWString> texts;
    std::vector<int> levels;
    int row = -1;
    const FeatureManagerObjectEntry* entry = op != nullptr ? op->GetSingleSelectedObject(row) : nullptr;
    const bool deep = Group()->GetBool(W(u"ShowGrandChildsAndParents"));
    if (entry != nullptr && parents && entry->definition) {
        op->BuildParentsList(entry->definition.Get(), texts, levels, deep, 0);
    } else if (entry != nullptr && !parents && entry->object) {
        op->BuildChildrenList(entry->object.Get(), texts, levels, deep, 0);
    }
    const char16_t* names = parents ? u"ParentNameList" : u"ChildrenNameList";
    if (HevKrParUIValue* v = Value(names)) v->SetWStrings(texts);
    if (HevKrParUIValue* v = Value(parents ? u"ParentNameIndentList" : u"ChildrenNameIndentList")) {
        v->SetInts(std::vector<std::int32_t>(levels.begin(), levels.end()));
    }
    PublishValue(names);
}

// Writes and signals only on a real change, so selecting the layer that is already explicit causes
// no extra refresh. The object list is not rebuilt here; that is left to the caller.
void RynUIFeatureManagerCtrl::SetExplicitLayer(int row) {
    if (GetInt(u"ExplicitLayer") != row) {
        Group()->SetInt(W(u"ExplicitLayer"), row);
        FlipAndPublish(u"LayerModification");
    }
}

// A negative row clears the selection. Otherwise the list is written only if it differs: with {3}
// selected, row 3 writes nothing, while {3, 5} becomes {3}. The action row is brought along in
// both cases.
void RynUIFeatureManagerCtrl::SelectObjectRow(int row) {
    HevKrParUIValue* list = Value(u"ObjectSelectionList");
    if (list == nullptr) {
        return;
    }
    if (row < 0) {
        list->SetInts({});
    } else if (SelectedRows() != std::vector<int>{row}) {
        list->SetInts(std::vector<std::int32_t>{row});
    }
    FollowSelectedRow();
}

void RynUIFeatureManagerCtrl::FollowSelectedRow() {
    // The row a person picks is the row the row actions (edit, update)
    // work on, as a click on the row's own marker makes it.
    const std::vector<int> rows = SelectedRows();
    // With no row or several rows selected the action row keeps its last value, as there is no
    // single row to follow.
    if (rows.size() == 1 && GetInt(u"ActionObject") != rows.front()) {
        Group()->SetInt(W(u"ActionObject"), rows.front());
    }
}

// Highlighting can itself raise document events. They are ignored while the flag is set, as they
// would otherwise come back as changes to the list.
void RynUIFeatureManagerCtrl::HighlightSelection() {
    if (RynFeatureManagerOperator* op = Operator()) {
        m_suspendDocument = true;
        op->HighlightSelection();
        m_suspendDocument = false;
    }
}

void RynUIFeatureManagerCtrl::ClearHighlight() {
    if (RynFeatureManagerOperator* op = Operator()) {
        m_suspendDocument = true;
        op->ClearHighlights();
        m_suspendDocument = false;
    }
}

// Needed after each change of the selected row. The explicit child and parent go back to -1
// because they index the old relation lists, which are rebuilt right after.
void RynUIFeatureManagerCtrl::RefreshRelations() {
    Group()->SetInt(W(u"ExplicitChild"), -1);
    Group()->SetInt(W(u"ExplicitParent"), -1);
    RebuildParentList();
    RebuildChildrenList();
    UpdateActionStates();
    HighlightSelection();
}

// If no edited feature claims a row, the selection is cleared, because the old row numbers may now
// belong to other objects.
void RynUIFeatureManagerCtrl::RefreshAll() {
    RebuildObjectList(1);
    if (!SelectEditedRow()) {
        SelectObjectRow(-1);
    }
    RefreshRelations();
}

void RynUIFeatureManagerCtrl::UpdateActionStates() {
    HevKrParUI* group = Group();
    RynFeatureManagerOperator* op = Operator();
    if (group == nullptr || op == nullptr) {
        return;
    }
    const std::vector<int> selected = SelectedRows();
    const int s = static_cast<int>(selected.size());
    const int n = static_cast<int>(op->GetObjectList().size());
    int row = -1;
    const FeatureManagerObjectEntry* single = op->GetSingleSelectedObject(row);
    HevKrFeatureDefinition* d = single != nullptr ? single->definition.Get() : nullptr;
    // The -1 stands for a row without a definition and equals none of the status values tested
    // below.
    const int t = d != nullptr ? d->GetStatus() : -1;
    SetEnabled(u"IsolateFeature", d != nullptr && s == 1 && t != 4);
    // With a definition the status decides, without one the manager's freeform test on the object.
    // For one selected row without a definition, isolate and update are off, replace and delete
    // are on, and edit depends on that test.
    if (d != nullptr) {
        SetEnabled(u"EditFeature", s > 0 && t != 4);
    } else {
        SetEnabled(u"EditFeature", single != nullptr && single->object &&
                                       HevKrFeatureManager::Instance().CanEditAsFreeform(single->object.Get()));
    }
    SetEnabled(u"UdpateFeature", d != nullptr && s == 1 && t != 4 && t != 0);
    SetEnabled(u"ReplaceInputFeature", s == 1 && (d == nullptr || t != 4));
    SetEnabled(u"DeleteObject", s > 0 && (d == nullptr || t != 4));
    FeatureManagerLayerEntry layer;
    // A negative answer means there is no explicit layer, and the entry for all layers is not a
    // layer of its own. Neither can be activated or deleted.
    const bool realLayer = op->GetExplicitLayerEntry(layer) >= 0 && !layer.allLayers;
    const bool activatable = realLayer && !op->IsExplicitLayerCurrent();
    SetEnabled(u"ActiveLayer", activatable);
    // Deleting asks for more than activating: the layer must neither be the current one nor
    // contain it.
    SetEnabled(u"DeleteLayer", activatable && !op->ExplicitLayerHoldsCurrent());
    for (const char16_t* name : {u"ShowSelectedObjects", u"HideSelectedObjects", u"ZoomInObject"}) {
        SetEnabled(name, s > 0);
    }
    for (const char16_t* name : {u"ShowAllObjects", u"HideAllObjects", u"InvertVisiblityOfAllObjects"}) {
        SetEnabled(name, n > 0);
    }
    SetEnabled(u"EditObjectName", s == 1);
    // Row 0 is excluded here, and the EditLayerName action applies the same limit.
    SetEnabled(u"EditLayerName", GetInt(u"ExplicitLayer") > 0);
    // Sent once, after all the flags have been set, so the dialog takes the new states together.
    group->PublishAttributeChanges();
}

// ---------------------------------------------------------------- parameter changes

void RynUIFeatureManagerCtrl::OnParameterChanged(bool changed, int idOrCode) {
    HevKrParUI* group = Group();
    if (group == nullptr) {
        return;
    }
    // Keeps the group alive through the action, which may start commands or close things that hold
    // it.
    HevKrRefPtr<HevKrParUI> hold(group);
    // Code -1 asks for a full refresh. The explicit layer goes back to row 0 before the object
    // list is rebuilt, so that the list is filled for that row, and a running pick is ended at the
    // close.
    if (idOrCode == -1) {
        group->SetOkEnabled(true, false);
        SetEnabled(u"NewLayer", true);
        RebuildLayerList(1);
        if (GetInt(u"ExplicitLayer") != 0) {
            group->SetInt(W(u"ExplicitLayer"), 0);
            FlipAndPublish(u"LayerModification");
        }
        RebuildObjectList(1);
        UpdateActionStates();
        HighlightSelection();
        if (GetSelectionRequest() != nullptr) {
            GetSelectionRequest()->EndSelection();
        }
        return;
    }
    const HevKrRefPtr<HevKrParBase> parameter = RynFindChangedParameter(group, changed, idOrCode);
    if (!parameter) {
        return;
    }
    HandleCommonParameter(changed, parameter.Get());
    // The table is built at the first change of a value and kept. Its lambdas capture the
    // controller and ask for the operator at each call, so it need not be rebuilt for another
    // operator.
    if (m_actions.empty()) {
        BuildActionTable();
    }
    const HevKrWString& name = parameter->GetName();
    const std::u16string key(name.GetData(), static_cast<std::size_t>(name.GetLength()));
    const auto found = m_actions.find(key);
    // Many values are plain data or hints without an act of their own. IsolateDisassemble, for
    // one, has no entry and is finished after the common handling above.
    if (found == m_actions.end()) {
        return;
    }
    // The acts that change the document by themselves (visibility, names,
    // layers) are one undo step each; the others open their own steps
    // (deletion, isolation, update) or start a command that does (edit).
    static const std::set<std::u16string> kOwnStep = {
        u"ActiveLayer",         u"HideAllLayer",       u"HideAllObjects",     u"HideSelectedObjects",
        u"HideSubLayer",        u"InvertVisiblityOfAllObjects",              u"InvertVisiblityOfSubLayers",
        u"LayerColorList",      u"LayerNameList",      u"LayerObjectSelection", u"LayerVisibilityList",
        u"NewLayer",            u"NewSubLayer",        u"ObjectNameList",     u"ObjectVisibilityList",
        u"ShowAllLayer",        u"ShowAllObjects",     u"ShowLayerExclusive", u"ShowSelectedObjects",
        u"ShowSubLayer"};
    HevKrRefPtr<HevKrPartDocument> current = HevKrPartDocument::GetCurrent();
    // Set only for the names in kOwnStep, whereas current serves the mark for nearly every act.
    // DeleteObject, for example, opens no record here, yet its steps are still found by comparing
    // the marks.
    HevKrRefPtr<HevKrPartDocument> document = kOwnStep.count(key) != 0 ? current : HevKrRefPtr<HevKrPartDocument>();
    // The steps an act makes are its own, whatever dialog is open beside
    // the manager: a command's OK joins only the command's steps. An edit
    // is the exception: the showing of a hidden result it begins with
    // belongs to the edit's step.
    const bool edit = key == u"EditFeature" || key == u"ObjectEditPushList";
    const unsigned int mark = current && !edit ? current->GetUndoMark() : 0;
    if (document) {
        document->BeginUndoRecord(W(u"Feature Manager"), true);
    }
    found->second();
    if (document) {
        document->EndUndoRecord();
    }
    // A mark that has not moved means the act added no undo step, and there is nothing to set
    // apart.
    if (current && !edit && current->GetUndoMark() != mark) {
        current->KeepUndoStepsApartAfter(mark);
    }
}

// The edited feature is dropped first, so that no later rebuild selects its row again. The
// highlights are cleared before the base class releases the list, while the operator can still be
// reached.
void RynUIFeatureManagerCtrl::ReleaseParameterList() {
    m_editedFeature.Reset();
    ClearHighlight();
    HevKrUIControl::ReleaseParameterList();
}

// Works on the action row and not on the selection, since a push button in a list row can be
// pressed without selecting that row. A row with a definition opens its feature; an object without
// one is edited directly and no row is remembered for it.
void RynUIFeatureManagerCtrl::EditActionRow() {
    RynFeatureManagerOperator* op = Operator();
    int row = -1;
    const FeatureManagerObjectEntry* entry = op != nullptr ? op->GetActionObject(row) : nullptr;
    // The explorer stays open beside the feature's dialog, its row selected,
    // so that the edit's outcome shows in its lists.
    if (entry != nullptr && entry->definition) {
        m_editedFeature = entry->definition;
        SelectObjectRow(row);
        PublishValue(u"ObjectSelectionList");
        HevKrFeatureManager::Instance().EditFeature(entry->definition.Get(), false);
    } else if (entry != nullptr && entry->object) {
        m_editedFeature.Reset();
        HevKrFeatureManager::Instance().EditObject(entry->object);
    }
}

// Shared by the explicit child and parent actions. When followed is true the target lies outside
// the present list, so its layer becomes explicit and the list is rebuilt first; only then does
// the row number fit the rows shown.
void RynUIFeatureManagerCtrl::JumpToRow(int row, bool followed, int layerRow) {
    if (followed) {
        SetExplicitLayer(layerRow);
        RebuildObjectList(0);
    }
    SelectObjectRow(row);
    Group()->SetInt(W(u"ExplicitChild"), -1);
    Group()->SetInt(W(u"ExplicitParent"), -1);
    RebuildParentList();
    RebuildChildrenList();
    UpdateActionStates();
    HighlightSelection();
}

void RynUIFeatureManagerCtrl::CreateLayer(bool sub) {
    RynFeatureManagerOperator* op = Operator();
    if (op == nullptr) {
        return;
    }
    const int index = op->CreateLayer(sub);
    if (index < 0) {
        return;
    }
    RebuildLayerList(1);
    const int before = GetInt(u"ExplicitLayer");
    const int row = op->SelectLayerRowByIndex(index);
    // The old row is put back so that SetExplicitLayer sees a difference and signals it. If the
    // lookup had already moved the value from 2 to the new row 5, comparing 5 with 5 would signal
    // nothing; with 2 restored, the change is published.
    Group()->SetInt(W(u"ExplicitLayer"), before);
    SetExplicitLayer(row);
    // Called straight from the table and not through a value change, so the activation falls into
    // the undo record that OnParameterChanged opened for NewLayer or NewSubLayer.
    m_actions[u"ActiveLayer"]();
    RebuildObjectList(0);
    UpdateActionStates();
}

// Fills the table from parameter name to action. The actions take no arguments and read their
// input from the group, and they use it unchecked because OnParameterChanged has tested and held
// it before the call.
void RynUIFeatureManagerCtrl::BuildActionTable() {
    auto op = [this] { return Operator(); };
    auto& a = m_actions;
    a[u"ActiveLayer"] = [this, op] {
        if (op() != nullptr && op()->ActivateExplicitLayer()) {
            RebuildLayerList(0);
            UpdateActionStates();
        }
    };
    a[u"DeleteLayer"] = [this, op] {
        if (op() == nullptr) return;
        // An empty layer goes without a question, because the second half of the condition is not
        // evaluated then. Otherwise only the answer 3 lets the deletion proceed.
        if (op()->IsExplicitLayerEmpty() || AskQuestion("SelectedLayerIsNotEmpty", 0, 0, false) == 3) {
            if (op()->DeleteExplicitLayer()) {
                // The deleted layer can no longer be the explicit one, so the current layer takes
                // its place before everything is refreshed for it.
                SetExplicitLayer(op()->FindCurrentLayerRow());
                RefreshAll();
            }
        }
    };
    a[u"DeleteObject"] = [this, op] {
        if (op() != nullptr && op()->DeleteSelectedObjects()) {
            // The selected rows stood for objects that are now gone, so the selection is emptied
            // before the relations are rebuilt.
            SelectObjectRow(-1);
            RefreshRelations();
        }
    };
    a[u"EditFeature"] = [this] { EditActionRow(); };
    a[u"ExplicitChild"] = [this, op] {
        if (op() == nullptr) return;
        bool followed = false;
        int layerRow = -1;
        const int row = op()->GetExplicitChildRow(followed, layerRow);
        JumpToRow(row, followed, layerRow);
    };
    a[u"ExplicitLayer"] = [this] {
        RefreshAll();
        // With exclusive display on, choosing a layer also makes it current and then applies the
        // exclusive display again, in that order, so that the display follows the choice.
        if (Group()->GetBool(W(u"ShowLayerExclusive"))) {
            m_actions[u"ActiveLayer"]();
            m_actions[u"ShowLayerExclusive"]();
        }
    };
    a[u"ExplicitParent"] = [this, op] {
        if (op() == nullptr) return;
        bool followed = false;
        int layerRow = -1;
        const int row = op()->GetExplicitParentRow(followed, layerRow);
        JumpToRow(row, followed, layerRow);
    };
    a[u"HideAllLayer"] = [this, op] { if (op()) { op()->SetAllLayersVisible(false); RebuildLayerList(1); } };
    a[u"HideAllObjects"] = [this, op] { if (op()) { op()->SetObjectsVisibility(1); RebuildObjectList(1); } };
    a[u"HideSelectedObjects"] = [this, op] { if (op()) { op()->SetSelectedObjectsVisible(false); RebuildObjectList(1); } };
    a[u"HideSubLayer"] = [this, op] { if (op()) { op()->SetSubLayersVisibility(1); RebuildLayerList(1); } };
    a[u"InvertVisiblityOfAllObjects"] = [this, op] { if (op()) { op()->SetObjectsVisibility(2); RebuildObjectList(1); } };
    a[u"InvertVisiblityOfSubLayers"] = [this, op] { if (op()) { op()->SetSubLayersVisibility(2); RebuildLayerList(1); } };
    a[u"IsolateAll"] = [this] {
        if (AskQuestion("IsolateAllQuestion", 0, 0, false) != 3) {
            return;
        }
        // Each isolation would otherwise raise events and rebuild the lists. With all three flags
        // set, the lists are rebuilt once after the loop, and only if at least one feature was
        // isolated.
        m_suspendDocument = m_suspendFeatures = m_suspendLayers = true;
        bool changed = false;
        const HevKrRefPtr<HevKrPartDocument> document = HevKrPartDocument::GetCurrent();
        if (document) {
            document->BeginUndoRecord(W(u"Isolate"), false);
        }
        // Every definition of the manager on its own, as the single
        // isolation does it.
        const auto definitions = HevKrFeatureManager::Instance().GetDefinitions();
        for (const auto& definition : definitions) {
            if (definition && HevKrFeatureManager::Instance().IsolateFeature(definition.Get())) {
                changed = true;
            }
        }
        if (document) {
            document->EndUndoRecord();
        }
        m_suspendDocument = m_suspendFeatures = m_suspendLayers = false;
        if (changed) {
            Group()->SetInt(W(u"ExplicitChild"), -1);
            Group()->SetInt(W(u"ExplicitParent"), -1);
            RebuildObjectList(1);
            RebuildParentList();
            RebuildChildrenList();
            UpdateActionStates();
        }
    };
    a[u"IsolateFeature"] = [this, op] {
        int row = -1;
        const FeatureManagerObjectEntry* entry = op() != nullptr ? op()->GetSingleSelectedObject(row) : nullptr;
        if (entry != nullptr && entry->definition) {
            HevKrFeatureManager::Instance().IsolateFeature(entry->definition.Get());
        }
        RebuildParentList();
    };
    // Only starts the pick. The objects chosen arrive later as a change of LayerObjectSelection,
    // whose action moves them; SelectObject and ReplaceInputFeature hand over to their inputs in
    // the same way.
    a[u"LayerGetObjectsToggle"] = [this] {
        if (auto* input = dynamic_cast<HevKrParUISelInfo*>(Group()->FindParameter(W(u"LayerObjectSelection")).Get())) {
            input->RequestSelection(true);
        }
    };
    a[u"LayerMoveInputId"] = [this, op] {
        HevKrParUIValue* id = Value(u"LayerMoveInputId");
        // The tests run from left to right, so nothing is moved until the drag is known to come
        // from the object list. The target layer is the row in LayerMoveInputRow, which therefore
        // has to be set before the id.
        if (op() != nullptr && id != nullptr && id->GetString() == HevKrString("ObjectList") &&
            op()->MoveSelectedObjectsToLayerRow(GetInt(u"LayerMoveInputRow"))) {
            RebuildObjectList(1);
        }
    };
    a[u"LayerNameList"] = [this, op] {
        HevKrParUIValue* names = Value(u"LayerNameList");
        const int row = GetInt(u"ExplicitLayer");
        // The dialog has already written the new text into the list, and it is read back from the
        // explicit row. The bounds are tested first because that row can be negative or past the
        // end of the list.
        if (op() != nullptr && names != nullptr && row >= 0 &&
            row < static_cast<int>(names->GetWStrings().size()) &&
            op()->RenameExplicitLayer(names->GetWStrings()[static_cast<std::size_t>(row)])) {
            RebuildLayerList(0);
        }
    };
    a[u"LayerObjectSelection"] = [this, op] {
        if (op() != nullptr) {
            op()->MoveInputObjectsToLayer();
        }
        if (auto* input = dynamic_cast<HevKrParUISelInfo*>(Group()->FindParameter(W(u"LayerObjectSelection")).Get())) {
            // The input is emptied even when nothing could be moved, so the next pick does not
            // start with these objects.
            input->RemoveAllBRepAccesses();
        }
        RebuildObjectList(1);
        UpdateActionStates();
    };
    a[u"LayerColorList"] = [this, op] {
        if (op() != nullptr && op()->ApplyLayerColor()) {
            RebuildLayerList(1);
            RebuildObjectList(1);
        }
    };
    a[u"LayerVisibilityList"] = [this, op] {
        if (op() == nullptr) return;
        if (op()->ToggleActionLayerVisibility()) {
            RebuildLayerList(1);
            RebuildObjectList(1);
        } else if (HevKrParUIValue* codes = Value(u"LayerVisibilityList")) {
            std::vector<std::int32_t> values = codes->GetInts();
            if (!values.empty()) {
                values[0] = 4;
                codes->SetInts(values);
            }
        }
    };
    a[u"NewLayer"] = [this] { CreateLayer(false); };
    a[u"NewSubLayer"] = [this] { CreateLayer(true); };
    a[u"ObjectEditPushList"] = [this] { EditActionRow(); };
    a[u"ObjectNameList"] = [this, op] {
        const std::vector<int> rows = SelectedRows();
        HevKrParUIValue* names = Value(u"ObjectNameList");
        // Renaming needs exactly one selected row, as that row tells which entry of the list holds
        // the new text.
        if (op() == nullptr || names == nullptr || rows.size() != 1) return;
        const int row = rows.front();
        if (row >= 0 && row < static_cast<int>(names->GetWStrings().size()) &&
            op()->RenameSelectedObject(names->GetWStrings()[static_cast<std::size_t>(row)])) {
            RefreshObjectRow(row);
        }
    };
    a[u"ObjectSelection"] = [this, op] {
        auto* input = dynamic_cast<HevKrParUISelInfo*>(Group()->FindParameter(W(u"ObjectSelection")).Get());
        if (input == nullptr || input->GetBRepAccessCount() == 0 || op() == nullptr) return;
        // The picks are copied out before the input is emptied, since they are read from its
        // accesses. Emptying it leaves the one-object input free for the next pick.
        const std::vector<HevKrRefPtr<HevKrFeatureInfo>> picked = input->GetFeatureInfos(false, false);
        input->RemoveAllBRepAccesses();
        if (GetSelectionRequest() != nullptr) GetSelectionRequest()->EndSelection();
        if (picked.empty()) return;
        bool followed = false;
        int layerRow = -1;
        const int row = op()->FindObjectRow(picked.front().Get(), followed, layerRow);
        if (followed) {
            SetExplicitLayer(layerRow);
            RebuildObjectList(0);
        }
        SelectObjectRow(row);
        RefreshRelations();
    };
    a[u"ObjectSelectionList"] = [this] {
        // A selection made by hand ends the tracking of the edited feature; otherwise the next
        // rebuild would jump back to that feature's row.
        m_editedFeature.Reset();
        FollowSelectedRow();
        RefreshRelations();
    };
    a[u"ObjectUpdatePushList"] = [this, op] {
        int row = -1;
        const FeatureManagerObjectEntry* entry = op() != nullptr ? op()->GetActionObject(row) : nullptr;
        if (entry != nullptr && entry->definition) HevKrFeatureManager::Instance().UpdateFeature(entry->definition.Get());
    };
    a[u"ObjectVisibilityList"] = [this, op] {
        if (op() == nullptr) return;
        // The highlights come off before the visibility is switched and return afterwards, so they
        // are rebuilt for the new state. Only the switched row is refreshed, not the whole list.
        op()->ClearHighlights();
        const int row = op()->ToggleActionObjectVisibility();
        RefreshObjectRow(row);
        HighlightSelection();
    };
    a[u"ReplaceInputFeature"] = [this] {
        ClearHighlight();
        if (auto* input = dynamic_cast<HevKrParUISelInfo*>(Group()->FindParameter(W(u"ReplaceSelection")).Get())) {
            input->RequestSelection(true);
        }
    };
    a[u"ReplaceSelection"] = [this, op] {
        auto* input = dynamic_cast<HevKrParUISelInfo*>(Group()->FindParameter(W(u"ReplaceSelection")).Get());
        int row = -1;
        const FeatureManagerObjectEntry* selected = op() != nullptr ? op()->GetSingleSelectedObject(row) : nullptr;
        if (input != nullptr && input->GetBRepAccessCount() > 0 && selected != nullptr && selected->object) {
            const std::vector<HevKrRefPtr<HevKrFeatureInfo>> picked = input->GetFeatureInfos(false, false);
            if (!picked.empty()) {
                // The selected object's input is replaced by the first pick, and the list then
                // moves to the picked object, changing the layer if it lies elsewhere. The
                // selection therefore ends on the new input, not on the object that was replaced.
                HevKrFeatureManager::Instance().ReplaceInput(selected->object, picked.front());
                bool followed = false;
                int layerRow = -1;
                const int found = op()->FindObjectRow(picked.front().Get(), followed, layerRow);
                if (followed) {
                    SetExplicitLayer(layerRow);
                    RebuildObjectList(0);
                }
                SelectObjectRow(found);
                RefreshRelations();
                RebuildChildrenList();
            }
        }
        // Stands outside the conditions, so the pick ends even if nothing usable was chosen.
        if (GetSelectionRequest() != nullptr) GetSelectionRequest()->EndSelection();
    };
    a[u"SelectObject"] = [this] {
        ClearHighlight();
        if (auto* input = dynamic_cast<HevKrParUISelInfo*>(Group()->FindParameter(W(u"ObjectSelection")).Get())) {
            input->RequestSelection(true);
        }
    };
    a[u"ShowAllLayer"] = [this, op] { if (op()) { op()->SetAllLayersVisible(true); RebuildLayerList(1); } };
    a[u"ShowAllObjects"] = [this, op] { if (op()) { op()->SetObjectsVisibility(0); RebuildObjectList(1); } };
    a[u"ShowGrandChildsAndParents"] = [this] { RebuildParentList(); RebuildChildrenList(); };
    a[u"ShowLayerExclusive"] = [this, op] {
        if (op() == nullptr) return;
        op()->ApplyShowLayerExclusive();
        RebuildLayerList(1);
        RebuildObjectList(0);
    };
    a[u"ShowSelectedObjects"] = [this, op] { if (op()) { op()->SetSelectedObjectsVisible(true); RebuildObjectList(1); } };
    a[u"ShowSubLayer"] = [this, op] { if (op()) { op()->SetSubLayersVisibility(0); RebuildLayerList(1); } };
    // Shares the row button's action, which works on the action row. FollowSelectedRow sets that
    // row to a single selected one, so the button and the selection mean the same object.
    a[u"UdpateFeature"] = [this] { m_actions[u"ObjectUpdatePushList"](); };
    a[u"UpdateLayer"] = [this, op] { if (op() && op()->UpdateExplicitLayer()) RebuildObjectList(1); };
    a[u"ZoomInObject"] = [this, op] {
        if (op() == nullptr) return;
        Krx3DBox joined;
        for (const FeatureManagerObjectEntry& entry : op()->GetSelectedObjectEntries()) {
            // Rows without an object or without topology add nothing to the joined box. If it is
            // empty at the end, the view stays where it is.
            const HevKrRefPtr<HevKrTopObject> top = entry.object ? entry.object->GetTopObject() : HevKrRefPtr<HevKrTopObject>();
            if (top) {
                Krx3DBox box;
                top->GetBoundingBox(box);
                joined.Union(box);
            }
        }
        if (!joined.IsEmpty()) {
            HevKrCurrentView view;
            view.ZoomToBox(joined);
        }
    };
    a[u"EditObjectName"] = [this] {
        const std::vector<int> rows = SelectedRows();
        if (rows.size() == 1 && Value(u"StartEditObjectName") != nullptr) {
            // The row number is the message: the dialog learns from it which entry to open for
            // typing. The new text comes back later through the ObjectNameList action.
            Value(u"StartEditObjectName")->SetInt(rows.front(), 0, true);
            PublishValue(u"StartEditObjectName");
        }
    };
    a[u"EditLayerName"] = [this] {
        const int row = GetInt(u"ExplicitLayer");
        if (row > 0 && Value(u"StartEditLayerName") != nullptr) {
            Value(u"StartEditLayerName")->SetInt(row, 0, true);
            PublishValue(u"StartEditLayerName");
        }
    };
}

// ---------------------------------------------------------------- document events

void RynUIFeatureManagerCtrl::OnDocumentEvent(HevKrEvent& event, HevKrEventSender&, int) {
    RynFeatureManagerOperator* op = Operator();
    if (m_suspendDocument || op == nullptr || Group() == nullptr) {
        return;
    }
    bool relevant = false;
    bool full = false;
    int row = -1;
    if (auto* changes = dynamic_cast<HevKrChangeObjectsEvent*>(&event)) {
        const std::pair<bool, int> answer = op->ApplyObjectChanges(changes->GetObjects());
        relevant = answer.first;
        row = answer.second;
        for (const HevKrModificationInfo& record : changes->GetObjects()) {
            // One record of kind 1 or 2 is enough to make the whole list be rebuilt. Attribute
            // events do not set this flag and refresh just the row the operator returned.
            full = full || record.GetKind() == 1 || record.GetKind() == 2;
        }
    } else if (auto* attributes = dynamic_cast<HevKrChangeAttributeEvent*>(&event)) {
        const std::pair<bool, int> answer = op->ApplyObjectChanges(attributes->GetObjects());
        relevant = answer.first;
        row = answer.second;
    } else {
        return;
    }
    if (!relevant) {
        return;
    }
    if (full) {
        RebuildObjectList(1);
    } else {
        RefreshObjectRow(row);
    }
    // One idle refresh serves a whole run of events. The button states are updated at once for the
    // first event and again when the refresh runs.
    if (!m_idleQueued) {
        if (HevKrEventSubscriber* shot =
                HevKrOnIdle::Instance().createSingleShotSubscriber(std::make_shared<HevKrEvent>(), 0)) {
            Subscribe(shot, HevKrEvent(), &RynUIFeatureManagerCtrl::OnIdleRefresh, 0);
        }
        m_idleQueued = true;
        UpdateActionStates();
    }
    ++m_eventCounter;
    // Example of ten relevant events without an idle moment: the first queues the refresh, up to
    // the seventh each updates the lists at once, and the eighth raises the counter to 8, queues a
    // rebuild and suspends further events. The ninth and tenth return at the top of the method,
    // and the rebuild catches up with them.
    if (m_eventCounter > 7) {
        if (HevKrEventSubscriber* shot =
                HevKrOnIdle::Instance().createSingleShotSubscriber(std::make_shared<HevKrChangeObjectsEvent>(), 0)) {
            Subscribe(shot, HevKrChangeObjectsEvent(), &RynUIFeatureManagerCtrl::OnIdleRebuild, 0);
        }
        m_suspendDocument = true;
        UpdateActionStates();
    }
}

void RynUIFeatureManagerCtrl::OnIdleRefresh(HevKrEvent& event, HevKrEventSender&, int) {
    // The rebuild's shot carries a HevKrChangeObjectsEvent. Leaving here keeps such an event from
    // resetting the counter and the queued flag in place of the plain refresh.
    if (dynamic_cast<HevKrChangeObjectsEvent*>(&event) != nullptr) {
        return;
    }
    UpdateActionStates();
    m_idleQueued = false;
    m_eventCounter = 0;
}

void RynUIFeatureManagerCtrl::OnIdleRebuild(HevKrEvent&, HevKrEventSender&, int) {
    // The list is rebuilt in full because the events ignored during the suspension left no record
    // of what they changed. Only after that are document events accepted again.
    RebuildObjectList(1);
    m_suspendDocument = false;
    m_eventCounter = 0;
}

void RynUIFeatureManagerCtrl::OnFeatureManagerEvent(HevKrEvent& event, HevKrEventSender&, int) {
    auto* change = dynamic_cast<HevKrFeatureManagerEvent*>(&event);
    RynFeatureManagerOperator* op = Operator();
    if (m_suspendFeatures || change == nullptr || op == nullptr) {
        return;
    }
    // The operator takes in the change before the rebuild reads its rows; the other order would
    // show the state before the change.
    op->ApplyFeatureChange(change->definition.Get(), change->kind);
    RebuildObjectList(1);
    UpdateActionStates();
}

void RynUIFeatureManagerCtrl::OnLayerEvent(HevKrEvent& event, HevKrEventSender&, int) {
    auto* layer = dynamic_cast<HevKrLayerEvent*>(&event);
    RynFeatureManagerOperator* op = Operator();
    // Layer events raised while the operator itself is changing layers are ignored, as the action
    // that started the change refreshes the lists afterwards.
    if (m_suspendLayers || layer == nullptr || op == nullptr || op->IsChangingLayers()) {
        return;
    }
    RebuildLayerList(1);
    if (RynFeatureManagerOperator::IsLayerListEvent(*layer)) {
        // A layer list event touches the objects only through visibility, so the object list is
        // rebuilt just for that. Other layer events refresh everything, which clears the selection
        // unless an edited feature still has a row.
        if (layer->visibilityChanged) {
            RebuildObjectList(1);
        }
    } else {
        RefreshAll();
    }
}
