/*
 * Fills and drives the parameter group behind a command's dialog. InitDialogParameters mirrors an
 * operator's list into the group, adds the hidden command-state values, locks the group and only
 * then subscribes to its changes. Both change events end in OnDependencyUpdate, where the codes
 * -1, -2 and -3 stand for start, action and OK and other codes are parameter ids passed on to
 * OnParameterChanged. Geometry values get a companion selection input named with "_Sel", and picks
 * in it are reported as changes of the value. The inputs joined to m_selectionRequest decide, by
 * being complete, whether OK and preview are enabled.
 */
#include "interaction/commands/HevKrUIControl.h"

#include "interaction/tools/HevKrKeyboardEventHandler.h"

#include <cstdio>

#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrGlobalOptions.h"
#include "interaction/commands/HevKrCmdCtrlBase.h"
#include "interaction/commands/HevKrCommand.h"
#include "interaction/commands/HevKrCommandServices.h"
#include "interaction/commands/HevKrCommandStarter.h"
#include "interaction/commands/HevKrUiController.h"
#include "interaction/tools/HevKrKeyboardEventHandler.h"
#include "model/document/HevKrMessageFile.h"
#include "model/features/HevKrBuildOperator.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "model/features/HevKrParFactory.h"
#include "model/features/HevKrSelectionRequest.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrFeatureManager.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "model/parameters/HevKrParArray.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"
#include "model/parameters/HevKrParUIToolAttr.h"
#include "platform/win/win_api.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"

namespace {

// Parameter kinds the controller creates.
constexpr int kBool = 0;
constexpr int kInt = 1;
constexpr int kText = 4;
constexpr int kInts = 19;
constexpr int kTexts = 24;
// AddHiddenParameter builds a selection input for this kind and a plain dialog value for the five
// kinds above.
constexpr int kSelection = 25;

// The hidden command-state values of every dialog group, in order, with the
// key of the global option each is bound to (null: none; "" for
// "IndivCmdCreateDatum", which takes its key from the template).
struct HiddenParameter {
    // The same names are written out as literals in the lookups further down, so a renamed entry
    // must be renamed there too; a lookup by the old name would just find nothing.
    const char16_t* name;
    int kind;
    const char16_t* optionKey;
};
// The entries are added to the group in this order, before any parameter of the operator.
const HiddenParameter kHiddenParameters[] = {
    {u"FeatureName", kText, nullptr},
    {u"TransactionSuccess", kInt, nullptr},
    {u"ResultExists", kBool, nullptr},
    {u"UndoRedoToggle", kBool, nullptr},
    {u"IndivCmdCreateDatum", kBool, u""},
    {u"CreateModellingFeature", kBool, u"CreateModellingFeature"},
    {u"DisassembleDatum", kBool, u"DisassembleDatum"},
    {u"CreateBezier", kBool, u"CreateBezier"},
    {u"CreateBezierMode", kInt, u"CreateBezierMode"},
    {u"MatchingFeature", kBool, u"MatchingFeature"},
    {u"HiddenFeatureUpdateNeeded", kBool, nullptr},
    {u"InitFromRecover", kBool, nullptr},
    {u"StartFromInterrupt", kBool, nullptr},
    {u"StartFromInterruptSelName", kText, nullptr},
    {u"OriginalColors", kInts, u"OriginalColors"},
    {u"RemoveDesign", kBool, nullptr},
    {u"MaxResultDomains", kInt, nullptr},
    {u"ReplaceFeature", kBool, nullptr},
    {u"CreateMultipleDomains", kBool, nullptr},
    {u"EditDesign", kBool, nullptr},
    {u"ReplaceInput", kSelection, nullptr},
    {u"CompassEdit", kBool, nullptr},
    {u"CreateFeature", kInt, nullptr},
    {u"FeaturePrefix", kText, nullptr},
    {u"UseVariants", kBool, nullptr},
    {u"VariantFileList", kTexts, nullptr},
};

// An empty key switches the link off and also overwrites the stored link name, so the call can
// unbind a value as well as bind it.
void BindOption(HevKrParUIValue& value, const HevKrWString& key) {
    value.SetOptionLinkFlag(key.GetLength() > 0);
    value.SetOptionLinkName(key);
}

// The high bit of GetKeyState means the key is down. The state belongs to the input message the
// thread took last, so it fits the change being handled even if the key has been let go since.
bool ShiftHeld() { return (GetKeyState(0x10 /* shift */) & 0x8000) != 0; }

}  // namespace

// The group cell starts with a null reference, so the controller exists before it has a group. The
// selection request is there from the start because every companion input made later is tied to
// it.
HevKrUIControl::HevKrUIControl()
    : m_groupCell(new HevKrRefPtr<HevKrParUI>()), m_selectionRequest(HevKrMakeRef<HevKrParUISelReq>()) {}

HevKrUIControl::~HevKrUIControl() {
    // The request is cleared first, while the group and its inputs are still held here.
    if (m_selectionRequest) {
        m_selectionRequest->ClearRequest();
    }
    if (*m_groupCell) {
        // Unsubscribing has to come before the reference is dropped: the group is reference
        // counted and may live on with another owner, and would then call into a destroyed
        // controller.
        Unsubscribe(m_groupCell->Get());
        m_groupCell->Reset();
    }
    delete m_groupCell;
    m_groupCell = nullptr;
    if (const HevKrRefPtr<HevKrGlobalOptions>& options = HevKrGlobalOptions::Instance()) {
        // The options are a shared instance that outlives a single dialog, so this subscription
        // has to be ended by hand as well.
        Unsubscribe(options.Get());
    }
    m_buildOperator.Reset();
    m_selectionRequest.Reset();
}

// ---------------------------------------------------------------------------
// Lookups.

HevKrRefPtr<HevKrParUI> HevKrUIControl::GetParameterList() const { return *m_groupCell; }

// The found flag of the lookup is dropped. Callers that must tell a key without text from a real
// one ask GetNlsText themselves, as AskQuestion and SetSelectionPrompt do.
HevKrWString HevKrUIControl::TextOf(const char* key) const {
    HevKrWString text;
    GetNlsText(m_messageGroup.GetData(), key, text);
    return text;
}

// The -1 makes the search go into sub-lists. Null comes back without a group as well as for an
// unknown name, so callers test the result before use.
HevKrRefPtr<HevKrParUIValue> HevKrUIControl::FindUIValue(const char16_t* name) const {
    HevKrRefPtr<HevKrParUIValue> value;
    if (Group() != nullptr) {
        Group()->FindUIValue(HevKrWString(name), value, -1);
    }
    return value;
}

// Null also when the name belongs to a parameter that is not a selection input, because the cast
// then fails.
HevKrRefPtr<HevKrParUISelInfo> HevKrUIControl::FindSelection(const char16_t* name) const {
    if (Group() == nullptr) {
        return HevKrRefPtr<HevKrParUISelInfo>();
    }
    const HevKrRefPtr<HevKrParBase> found = Group()->FindParameter(HevKrWString(name), -1);
    return HevKrRefPtr<HevKrParUISelInfo>(dynamic_cast<HevKrParUISelInfo*>(found.Get()));
}

// False may mean that the switch is off or that there is no group; the two cannot be told apart
// here.
bool HevKrUIControl::GetGroupBool(const char16_t* name) const {
    return Group() != nullptr && Group()->GetBool(HevKrWString(name));
}

// ---------------------------------------------------------------------------
// Building the group.

void HevKrUIControl::AddHiddenParameter(HevKrParList* templateList, const char16_t* name, int kind,
                                        const char16_t* optionKey) {
    // The value is made with its own starting state, overwritten from the template if that has an
    // entry of the same name, added to the group, and last bound to its global option.
    const HevKrWString key(name);
    HevKrRefPtr<HevKrParBase> value;
    if (kind == kSelection) {
        value = HevKrMakeRef<HevKrParUISelInfo>(key, kind, true);
    } else {
        const auto made = HevKrMakeRef<HevKrParUIValue>(key, kind, true);
        // A fresh bool reads true; a command-state switch that no template
        // sets must not start a replacement, a resume or a compass edit.
        if (kind == kBool) {
            made->SetBool(false);
            made->ClearModified();
        }
        value = made;
    }
    if (templateList != nullptr) {
        HevKrRefPtr<HevKrParBase> own;
        templateList->FindChild(key, own);
        // A template entry of another kind is ignored rather than converted. A bool from the
        // template replaces the false set above, so the template has the last word.
        if (own && own->GetKind() == kind) {
            value->AssignFrom(own.Get());
        }
    }
    Group()->AddParameter(value);
    // A selection input fails this cast, so it is not bound to an option even if the table gives
    // it a key.
    auto* uiValue = dynamic_cast<HevKrParUIValue*>(value.Get());
    if (uiValue != nullptr && optionKey != nullptr) {
        if (optionKey[0] == u'\0') {
            BindFeatureOption(templateList, uiValue);
        } else {
            BindOption(*uiValue, HevKrWString(optionKey));
        }
    }
}

// The option key is the text of the template's "FeatureName", so each feature remembers this
// switch under its own name. Without a template or without that entry the value stays unbound.
void HevKrUIControl::BindFeatureOption(HevKrParList* templateList, HevKrParUIValue* value) {
    if (templateList == nullptr || value == nullptr) {
        return;
    }
    HevKrRefPtr<HevKrParValue> name;
    templateList->FindChildValue(HevKrWString(u"FeatureName"), name);
    if (name) {
        BindOption(*value, name->GetWString());
    }
}

void HevKrUIControl::InitDialogParameters(HevKrParList* operatorList) {
    // Needs the group to exist already; otherwise nothing is set up, not even the subscriptions.
    // The order of the steps matters: parameters go in before the lock, and the handlers are
    // subscribed after the values are filled, so that the filling does not come back as changes.
    if (Group() == nullptr) {
        return;
    }
    HevKrParUI* group = Group();
    m_operatorList = HevKrRefPtr<HevKrParList>(operatorList);
    // 1. The registered template of the operator's list, when there is one.
    HevKrRefPtr<HevKrParList> templateList;
    // Without a registered template templateList stays null, and the hidden values keep the state
    // AddHiddenParameter gives them.
    if (operatorList != nullptr && HevKrParFactory::Instance().HasTemplate(operatorList->GetName())) {
        HevKrParFactory::Instance().CreateFromTemplate(operatorList->GetName(), templateList);
    }
    // 2. The hidden values.
    for (const HiddenParameter& hidden : kHiddenParameters) {
        AddHiddenParameter(templateList.Get(), hidden.name, hidden.kind, hidden.optionKey);
    }
    // 3. The operator's common values (those it has).
    if (operatorList != nullptr) {
        // These are optional, so later code such as RefreshFeatureSwitches looks them up and tests
        // for null before touching them.
        for (const char16_t* name :
             {u"MorphingFeature", u"RemoveMorphing", u"ApproximationTab", u"FeatureCreateBezier", u"ModifyReferences"}) {
            HevKrRefPtr<HevKrParBase> own;
            operatorList->FindChild(HevKrWString(name), own);
            if (own) {
                LinkParameter(operatorList, HevKrWString(name));
            }
        }
    }
    // 4. Closed for additions and bound to the operator's list.
    group->Lock();
    if (operatorList != nullptr) {
        group->SetLinkedList(operatorList);
    }
    // Runs with the group locked and linked but not yet subscribed, so values changed in here do
    // not reach OnDependencyUpdate.
    OnDialogParametersReady();
    // 5. The creation mode: the edited definition's, else the global one.
    const HevKrRefPtr<HevKrGlobalOptions>& options = HevKrGlobalOptions::Instance();
    const HevKrRefPtr<HevKrFeatureDefinition>& edited = HevKrCommandStarter::Instance().GetEditedDefinition();
    if (edited) {
        const HevKrParList* list = edited->GetParameterList();
        // A definition without a parameter list gives mode 0, and an edited definition keeps its
        // own mode whatever the global option says.
        group->SetInt(HevKrWString(u"CreateFeature"), list != nullptr ? list->GetInt(HevKrWString(u"CreateFeature")) : 0);
    } else if (options) {
        const int mode = options->GetFeatureCreationMode();
        // The global modes 0, 1 and 2 become the values 2, 3 and 4; global mode 1, for instance,
        // stores 3. Any other mode leaves the value as the template or the default set it.
        // HidesFeatureSwitches relies on the same numbering when it compares with 4.
        if (mode >= 0 && mode <= 2) {
            group->SetInt(HevKrWString(u"CreateFeature"), mode + 2);
        }
    }
    // 6. Changes of the group reach the controller.
    Subscribe(group, HevKrParUIUpdateDepFromPar(), &HevKrUIControl::OnDependencyFromPar, 0);
    Subscribe(group, HevKrParUIUpdateDepFromUI(), &HevKrUIControl::OnDependencyFromUI, 0);
    // 7. Apply every change, and restore-defaults from the options.
    if (options) {
        bool allApply = false;
        // "AllApply" is read only after the three lookups before it have succeeded. If any of the
        // four fails, m_applyEveryChange keeps the value it had.
        if (options->GetOption(HevKrWString(u"QuickApply")) && options->GetOption(HevKrWString(u"QuickApplyMode")) &&
            options->GetOption(HevKrWString(u"QuickSelectRepeatCmd")) && options->GetBool(u"AllApply", allApply)) {
            m_applyEveryChange = allApply;
        }
        Subscribe(options.Get(), HevKrUIRestoreDefaultsEvent(), &HevKrUIControl::OnRestoreDefaultsEvent, 0);
    }
    // 8. Key presses.
    Subscribe(HevKrKeyboardEventHandler::Instance(), HevKrKeyboardEvent(), &HevKrUIControl::OnKeyboardEvent, 0);
    // 9. The feature switches.
    RefreshFeatureSwitches();
}

void HevKrUIControl::LinkParameter(HevKrParList* sourceList, const HevKrWString& name, HevKrParList* targetList,
                                   bool toolAttr, bool topoAttr) {
    // A null target list means the group itself, and kind -1 keeps the kind of the source
    // parameter.
    LinkInto(sourceList, name, -1, targetList != nullptr ? targetList : Group(), toolAttr, topoAttr);
}

void HevKrUIControl::LinkParameterAs(HevKrParList* sourceList, const HevKrWString& name, int kind, bool toolAttr,
                                     bool topoAttr) {
    // The given kind applies to the named parameter alone. If that is a list, its children are
    // linked with their own kinds, because LinkInto passes -1 on when it descends.
    LinkInto(sourceList, name, kind, Group(), toolAttr, topoAttr);
}

void HevKrUIControl::LinkInto(HevKrParList* sourceList, const HevKrWString& name, int kind, HevKrParList* target,
                              bool toolAttr, bool topoAttr) {
    // Three cases follow: a list is linked child by child, a value becomes a dialog value, and
    // anything else becomes a selection input. An unknown name is skipped silently, so callers may
    // ask for parameters that an operator does not have.
    if (sourceList == nullptr || target == nullptr) {
        return;
    }
    HevKrRefPtr<HevKrParBase> child;
    sourceList->FindChild(name, child);
    if (!child) {
        return;
    }
    if (kind < 0) {
        kind = child->GetKind();
    }
    if (auto* list = dynamic_cast<HevKrParList*>(child.Get())) {
        // A sub-list is mirrored child by child into the same target.
        for (int i = 0; i < list->GetChildCount(); ++i) {
            if (HevKrParBase* sub = list->GetChildAt(i)) {
                // The nesting is lost here: a list A holding B and C adds B and C to the target
                // but no A. LinkSubList is the way to keep a list as a list.
                LinkInto(list, sub->GetName(), -1, target, toolAttr, topoAttr);
            }
        }
        return;
    }
    if (auto* value = dynamic_cast<HevKrParValue*>(child.Get())) {
        const auto made = HevKrMakeRef<HevKrParUIValue>(name, kind, true, toolAttr, topoAttr);
        made->AssignFrom(value);
        // If the target refuses the value, the method stops, so that no companion selection input
        // is made for a value that is not in the dialog.
        if (!target->AddParameter(made)) {
            return;
        }
        const int role = value->GetGeometryType();
        // The geometry type decides on the companion input: 4 to 6 ask with "PlaneLineSelection"
        // in mode 1, 7 and 8 with "PlaneSelection" in mode 3. For type 5 and the name "Axis" an
        // input "Axis_Sel" joins the target; other types get none.
        if (role >= 4 && role <= 6) {
            AddGeometrySelection(made.Get(), target, name, "PlaneLineSelection", 1);
        } else if (role == 7 || role == 8) {
            AddGeometrySelection(made.Get(), target, name, "PlaneSelection", 3);
        }
        return;
    }
    const auto input = HevKrMakeRef<HevKrParUISelInfo>(name, kind, true);
    input->AssignFrom(child.Get());
    target->AddParameter(input);
}

// Null when no template is registered under the name.
HevKrRefPtr<HevKrParList> HevKrUIControl::GetTemplateList(const HevKrWString& name) const {
    HevKrRefPtr<HevKrParList> list;
    if (HevKrParFactory::Instance().HasTemplate(name)) {
        HevKrParFactory::Instance().CreateFromTemplate(name, list);
    }
    return list;
}

namespace {

// Takes a null info and answers null for it, so callers can pass an unchecked reference. They use
// the answer mainly as a test of whether the object belongs to a feature.
HevKrFeatureDefinition* FeatureWithResult(const HevKrFeatureInfo* info) {
    return info != nullptr ? HevKrFeatureManager::Instance().FindFeature(info) : nullptr;
}

// Faces and edges of the object's topology (0 and 0 without one).
void CountParts(const HevKrFeatureInfo* info, std::size_t& faces, std::size_t& edges) {
    faces = 0;
    edges = 0;
    if (info == nullptr) {
        return;
    }
    // The reference keeps the topology alive while its faces and edges are collected.
    const HevKrRefPtr<HevKrTopObject> top = info->GetTopObject();
    const auto* body = dynamic_cast<const HevKrTopBody*>(top.Get());
    if (body == nullptr) {
        return;
    }
    std::vector<HevKrRefPtr<HevKrTopFace>> faceList;
    body->GetFaces(faceList);
    std::vector<HevKrRefPtr<HevKrTopEdge>> edgeList;
    body->GetEdges(edgeList);
    faces = faceList.size();
    edges = edgeList.size();
}

bool HasSeveralParts(const HevKrFeatureInfo* info) {
    std::size_t faces = 0;
    std::size_t edges = 0;
    CountParts(info, faces, edges);
    // Edges count only when there are no faces. One face with four edges is a single part, while a
    // body of three edges without a face counts as several.
    return faces >= 2 || (faces == 0 && edges >= 2);
}

const HevKrFeatureInfo* EffectiveReference(const HevKrBRepAccess& item) {
    // An item that has been replaced is judged by its replacement, not by the object first picked.
    if (const HevKrFeatureInfo* replacement = item.GetReplacementInfo()) {
        return replacement;
    }
    return item.GetFeatureInfo();
}

bool IsMultiPatch(const HevKrBRepAccess& item) {
    const HevKrFeatureInfo* reference = EffectiveReference(item);
    // Only objects without a feature qualify; those with one are the business of
    // CountFeatureInputs and RemoveFeatureInputs.
    return reference != nullptr && FeatureWithResult(reference) == nullptr && HasSeveralParts(reference);
}

// Removes, from the last item to the first, those the test picks.
template <class Pick>
bool RemoveItems(HevKrFeatureInput* input, Pick pick) {
    if (input == nullptr) {
        return false;
    }
    bool removed = false;
    // Going downwards keeps the indices still to be visited valid. With items 0 to 3 of which 1
    // and 3 are picked, removing 3 first leaves 1 where it was; going upwards, the removal of 1
    // would shift 3 to 2.
    for (int i = static_cast<int>(input->GetItems().size()) - 1; i >= 0; --i) {
        // A copy of the reference, so the item does not die while it is being taken out of the
        // list.
        const HevKrRefPtr<HevKrBRepAccess> item = input->GetItems()[static_cast<std::size_t>(i)];
        if (item && pick(*item) && input->RemoveBRepAccessAt(i)) {
            removed = true;
        }
    }
    return removed;
}

}  // namespace

// Not a pure count: features found behind the items are also marked as morphing. An item with a
// replacement, or one with a single part, marks its feature but is not counted; one with two faces
// does both; one without faces and edges does neither.
int HevKrUIControl::CountFeatureInputs(HevKrFeatureInput* input) {
    if (input == nullptr) {
        return 0;
    }
    int count = 0;
    for (const HevKrRefPtr<HevKrBRepAccess>& item : input->GetItems()) {
        const HevKrFeatureInfo* reference = item ? item->GetFeatureInfo() : nullptr;
        HevKrFeatureDefinition* feature = FeatureWithResult(reference);
        if (feature == nullptr) {
            continue;
        }
        if (item->GetReplacementInfo() != nullptr) {
            feature->SetMorphing(true);
            continue;
        }
        std::size_t faces = 0;
        std::size_t edges = 0;
        CountParts(reference, faces, edges);
        if (faces == 0 && edges == 0) {
            continue;
        }
        feature->SetMorphing(true);
        if (faces >= 2 || (faces == 0 && edges >= 2)) {
            ++count;
        }
    }
    return count;
}

// Changes nothing in the items, unlike CountFeatureInputs, and follows replacements through
// IsMultiPatch.
int HevKrUIControl::CountMultiPatchInputs(HevKrFeatureInput* input) {
    if (input == nullptr) {
        return 0;
    }
    int count = 0;
    for (const HevKrRefPtr<HevKrBRepAccess>& item : input->GetItems()) {
        if (item && IsMultiPatch(*item)) {
            ++count;
        }
    }
    return count;
}

bool HevKrUIControl::RemoveFeatureInputs(HevKrFeatureInput* input) {
    // Tests the original reference, so a replacement does not keep an item in the list. The lambda
    // answers a pointer, which RemoveItems reads as true when a feature was found.
    return RemoveItems(input, [](const HevKrBRepAccess& item) { return FeatureWithResult(item.GetFeatureInfo()); });
}

bool HevKrUIControl::RemoveMultiPatchInputs(HevKrFeatureInput* input) {
    return RemoveItems(input, [](const HevKrBRepAccess& item) { return IsMultiPatch(item); });
}

void HevKrUIControl::RefreshCPlaneNames() {
    HevKrParUI* group = Group();
    if (group == nullptr) {
        return;
    }
    for (int i = 0; i < group->GetChildCount(); ++i) {
        // Only direct children of the group are visited; inputs inside sub-lists keep their names.
        auto* input = dynamic_cast<HevKrFeatureInput*>(group->GetChildAt(i));
        if (input == nullptr) {
            continue;
        }
        for (const HevKrRefPtr<HevKrBRepAccess>& item : input->GetItems()) {
            const int index = item ? item->GetStoredCPlaneIndex() : -1;
            // A null item gives index -1 and leaves at the first test, before the item is used.
            if (index < 0 || !item->HasPickPoint()) {
                continue;
            }
            // Setting the pick point again reads the plane's name anew.
            Krx3DPoint point;
            bool control = false;
            bool shift = false;
            // Point and key flags are read back and written unchanged, so the refresh does not
            // alter the pick itself.
            item->GetPickPoint(point, control, shift);
            item->SetPickPoint(point, control, shift, index);
        }
    }
}

void HevKrUIControl::GetReplacementSubInfos(std::vector<HevKrRefPtr<HevKrFeatureInfo>>& out) const {
    // Cleared before any test, so every early return leaves an empty list and not the result of an
    // earlier call.
    out.clear();
    if (Group() == nullptr) {
        return;
    }
    const HevKrRefPtr<HevKrParBase> found = Group()->FindParameter(HevKrWString(u"ReplaceInput"), -1);
    const auto* input = dynamic_cast<const HevKrFeatureInput*>(found.Get());
    if (input == nullptr) {
        return;
    }
    const HevKrFeatureInput::InfoList infos = input->GetFeatureInfos(false, false);
    if (infos.empty() || !infos.front()) {
        return;
    }
    // Only the first referenced object is looked at, even if the input should hold more.
    infos.front()->GetSubInfos(out);
}

void HevKrUIControl::CopyOrientation(const HevKrWString& name, const HevKrWString& otherName, bool toPlane) {
    const HevKrWString orientationName(u"Orientation");
    const HevKrWString planeName(u"Plane");
    // The two names may come in either order; they only confirm that this pair is meant. The
    // direction of the copy depends on toPlane alone.
    const bool pair = (name == orientationName && otherName == planeName) ||
                      (name == planeName && otherName == orientationName);
    if (!pair || Group() == nullptr) {
        return;
    }
    auto* orientation = dynamic_cast<HevKrParList*>(Group()->FindParameter(orientationName, -1).Get());
    auto* plane = dynamic_cast<HevKrParList*>(Group()->FindParameter(planeName, -1).Get());
    if (orientation == nullptr || plane == nullptr) {
        return;
    }
    static const char16_t* const kPairs[][2] = {{u"PlaneNormal", u"OriNormal"}, {u"PlaneXDir", u"OriXDir"}};
    for (const auto& names : kPairs) {
        HevKrRefPtr<HevKrParValue> planeValue;
        HevKrRefPtr<HevKrParValue> orientationValue;
        plane->FindValue(HevKrWString(names[0]), planeValue, -1);
        orientation->FindValue(HevKrWString(names[1]), orientationValue, -1);
        // Each pair is copied on its own: if the normal is absent on one side, the X direction is
        // still copied.
        if (!planeValue || !orientationValue) {
            continue;
        }
        if (toPlane) {
            planeValue->SetDoubles(orientationValue->GetDoubles());
        } else {
            orientationValue->SetDoubles(planeValue->GetDoubles());
        }
    }
}

HevKrRefPtr<HevKrParList> HevKrUIControl::CreateList(const HevKrWString& name) {
    // The new list belongs to no group yet. It has the same kind number as the lists made by
    // LinkSubList.
    return HevKrMakeRef<HevKrParList>(name.GetData(), name.GetLength(), 26, 0, false);
}

HevKrRefPtr<HevKrParArray> HevKrUIControl::CreateArray(const HevKrWString& name,
                                                      const HevKrRefPtr<HevKrParList>& prototype) {
    return HevKrMakeRef<HevKrParArray>(name, HevKrRefPtr<HevKrParBase>(prototype.Get()), true);
}

HevKrRefPtr<HevKrParList> HevKrUIControl::LinkSubList(HevKrParList* sourceList) {
    // Keeps the list as a unit in the dialog, where LinkInto would spread its children over the
    // group. Lists nested inside it are still flattened, into this one.
    if (sourceList == nullptr || Group() == nullptr) {
        return {};
    }
    const HevKrWString& name = sourceList->GetName();
    auto list = HevKrMakeRef<HevKrParList>(name.GetData(), name.GetLength(), 26, sourceList->GetPersistMode());
    list->SetFirstId(sourceList->GetFirstId());
    for (int i = 0; i < sourceList->GetChildCount(); ++i) {
        if (HevKrParBase* child = sourceList->GetChildAt(i)) {
            LinkInto(sourceList, child->GetName(), -1, list.Get(), false, false);
        }
    }
    // Locked only after the children and their companion inputs are in, because a locked list
    // takes no more of them.
    list->Lock();
    // If the group refuses the list, the caller gets null and the list made here is dropped.
    if (!AddDialogParameter(HevKrRefPtr<HevKrParBase>(list.Get()))) {
        return {};
    }
    return list;
}

void HevKrUIControl::LinkArrayOfDialogValues(HevKrParArray* source, const DialogValueAttributes& attributes,
                                             const DialogValueAdjust& adjust) {
    // Works only for arrays whose prototype is a list. That list is rebuilt with dialog values in
    // place of the plain ones, an array is made from it, and the source's elements are then copied
    // in. LinkArray clones the prototype unchanged instead.
    auto* prototype = source != nullptr ? dynamic_cast<HevKrParList*>(source->GetPrototypeParameter()) : nullptr;
    if (prototype == nullptr || Group() == nullptr) {
        return;
    }
    const HevKrWString& listName = prototype->GetName();
    auto list = HevKrMakeRef<HevKrParList>(listName.GetData(), listName.GetLength(), prototype->GetKind(),
                                           prototype->GetPersistMode());
    list->SetFirstId(prototype->GetFirstId());
    for (int i = 0; i < prototype->GetChildCount(); ++i) {
        HevKrParBase* child = prototype->GetChildAt(i);
        if (child == nullptr) {
            continue;
        }
        if (auto* value = dynamic_cast<HevKrParValue*>(child)) {
            bool toolAttr = false;
            bool topoAttr = false;
            // Asked before the value is made, because both flags are constructor arguments.
            // Without a callback both stay false.
            if (attributes) {
                attributes(*child, toolAttr, topoAttr);
            }
            auto made = HevKrMakeRef<HevKrParUIValue>(child->GetName(), child->GetKind(), true, toolAttr, topoAttr);
            made->AssignFrom(value);
            made->SetFirstId(child->GetFirstId());
            // Called after the source's content has been assigned, so what the callback sets is
            // not overwritten.
            if (adjust) {
                adjust(*child, *made);
            }
            list->AddParameter(made);
        } else {
            // Children that are not plain values are cloned as they are; a clone that fails leaves
            // the child out.
            HevKrRefPtr<HevKrParBase> copy;
            child->Clone(copy, 0);
            if (copy) {
                list->AddParameter(copy);
            }
        }
    }
    auto array = HevKrMakeRef<HevKrParArray>(source->GetName(), HevKrRefPtr<HevKrParBase>(list.Get()), true);
    array->SetFirstId(source->GetFirstId());
    // The elements have to exist before the assignment so that the values go into elements of the
    // new prototype. A source with three elements gets three here.
    for (int i = 0; i < source->GetCount(); ++i) {
        array->AddElement(-1, -1, true);
    }
    array->AssignFrom(source);
    AddDialogParameter(HevKrRefPtr<HevKrParBase>(array.Get()));
}

HevKrRefPtr<HevKrParArray> HevKrUIControl::LinkArray(HevKrParArray* sourceArray) {
    if (sourceArray == nullptr || Group() == nullptr || sourceArray->GetPrototypeParameter() == nullptr) {
        return {};
    }
    HevKrRefPtr<HevKrParBase> prototype;
    // Cloned so that the dialog's array and the operator's array do not work on one and the same
    // prototype.
    sourceArray->GetPrototypeParameter()->Clone(prototype, 0);
    if (!prototype) {
        return {};
    }
    auto array = HevKrMakeRef<HevKrParArray>(sourceArray->GetName(), prototype, true);
    array->SetFirstId(sourceArray->GetFirstId());
    // As many elements as the source first, so the assignment copies the
    // elements' values and the array keeps its own prototype.
    for (int i = 0; i < sourceArray->GetCount(); ++i) {
        array->AddElement(-1, -1, true);
    }
    array->AssignFrom(sourceArray);
    if (!AddDialogParameter(HevKrRefPtr<HevKrParBase>(array.Get()))) {
        return {};
    }
    return array;
}

namespace {
// The named value of a list (deep search), or null.
HevKrRefPtr<HevKrParValue> ValueIn(HevKrParList* list, const HevKrWString& name) {
    HevKrRefPtr<HevKrParValue> value;
    if (list != nullptr) {
        list->FindValue(name, value, -1);
    }
    return value;
}
}  // namespace

void HevKrUIControl::CopyBoolValue(HevKrParList* source, const HevKrWString& name, HevKrParList* target,
                                   const HevKrWString& targetName) {
    // A name not found in the source leaves the target as it is instead of writing false. The
    // integer and double copies follow the same rule.
    const HevKrRefPtr<HevKrParValue> from = ValueIn(source, name);
    if (from && target != nullptr) {
        target->SetBool(targetName, from->GetBool());
    }
}

void HevKrUIControl::CopyIntValue(HevKrParList* source, const HevKrWString& name, HevKrParList* target,
                                  const HevKrWString& targetName) {
    const HevKrRefPtr<HevKrParValue> from = ValueIn(source, name);
    if (from && target != nullptr) {
        target->SetInt(targetName, from->GetInt());
    }
}

void HevKrUIControl::CopyDoubleValue(HevKrParList* source, const HevKrWString& name, HevKrParList* target,
                                     const HevKrWString& targetName) {
    const HevKrRefPtr<HevKrParValue> from = ValueIn(source, name);
    if (from && target != nullptr) {
        target->SetDouble(targetName, from->GetDouble());
    }
}

void HevKrUIControl::CopyStringListValue(HevKrParList* source, const HevKrWString& name, HevKrParList* target,
                                         const HevKrWString& targetName) {
    const HevKrRefPtr<HevKrParValue> from = ValueIn(source, name);
    // Unlike the single-value copies, this one writes straight to the target value, so it needs
    // that to exist and does nothing otherwise.
    const HevKrRefPtr<HevKrParValue> to = ValueIn(target, targetName);
    if (from && to) {
        to->SetStdStrings(from->GetStdStrings());
    }
}

void HevKrUIControl::AddMissingDirectionPick(HevKrParList* group, const HevKrWString& name) {
    // An existing companion ends the call, so repeated calls do not add a second one. For
    // "Direction" the name tested is "Direction_Sel".
    if (group == nullptr || group->FindParameter(name + u"_Sel")) {
        return;
    }
    HevKrRefPtr<HevKrParUIValue> direction;
    group->FindUIValue(name, direction);
    if (direction) {
        AddGeometrySelection(direction.Get(), group, name, "PlaneLineSelection", 1);
    }
}

void HevKrUIControl::AddGeometrySelection(HevKrParUIValue* value, HevKrParList* targetList, const HevKrWString& name,
                                          const char* promptKey, int mode) {
    if (value == nullptr || targetList == nullptr) {
        return;
    }
    // The "_Sel" suffix is the link between a value and its input. SetSelectionActive,
    // UpdatePlaneSelectionPrompt and AddMissingDirectionPick build the same name, so it has to
    // change in all of them together.
    const HevKrWString inputName = name + u"_Sel";
    const auto input = HevKrMakeRef<HevKrParUISelInfo>(inputName, kSelection, true);
    input->SetPrompt(HevKrWString(promptKey));
    // Exactly one object may be picked. The arguments are minimum, maximum, count report flag,
    // mode, assemble flag and multiple-pick flag, the order in which UpdatePlaneSelectionPrompt
    // reads them back.
    input->SetSelectionMode(1, 1, true, mode, false, false);
    input->SetSelectionFlag(false);
    if (!targetList->AddParameter(input)) {
        return;
    }
    input->SetSelectionRequest(m_selectionRequest.Get());
    // Input id first, value id second. MapSelectionId uses the pair to report a pick as a change
    // of the value. An input the list has refused does not get this far.
    m_selectionPairs.emplace_back(input->GetFirstId(), value->GetFirstId());
}

bool HevKrUIControl::AddDialogParameter(const HevKrRefPtr<HevKrParBase>& parameter) {
    // False for no group, a null parameter or a refusal by the group, for example once it is
    // locked.
    return Group() != nullptr && parameter && Group()->AddParameter(parameter);
}

void HevKrUIControl::SetBuildOperator(const HevKrRefPtr<HevKrBuildOperator>& op) { m_buildOperator = op; }

void HevKrUIControl::ReleaseParameterList() {
    // The subscription ends first because the group may live on with another owner. The cell
    // itself stays until the destructor, which tests it again and so copes with a group already
    // released.
    if (*m_groupCell) {
        Unsubscribe(m_groupCell->Get());
        m_groupCell->Reset();
    }
}

// ---------------------------------------------------------------------------
// Selection.

bool HevKrUIControl::IsSelectionReady(int& inputId, bool validateFirst) {
    // With validateFirst set and all inputs complete, the answer is true and inputId is left
    // alone. Otherwise the answer is whether the request could move on to another input.
    if (validateFirst && ValidateSelection()) {
        return true;
    }
    return m_selectionRequest && m_selectionRequest->ActivateNext(inputId);
}

void HevKrUIControl::SetFeature(HevKrFeature* feature) {
    if (m_selectionRequest) {
        m_selectionRequest->SetEditedFeature(feature);
    }
}

// Without a request nothing counts as complete, so OK and preview stay off.
bool HevKrUIControl::ValidateSelection() { return m_selectionRequest && m_selectionRequest->AreInputsComplete(); }

bool HevKrUIControl::HasInputSelection(const HevKrWString& name) {
    if (Group() == nullptr) {
        return false;
    }
    const HevKrRefPtr<HevKrParBase> found = Group()->FindParameter(name, -1);
    const auto* input = dynamic_cast<HevKrFeatureInput*>(found.Get());
    if (input == nullptr) {
        return false;
    }
    for (int i = 0; i < input->GetBRepAccessCount(); ++i) {
        // One reference with topology is enough. References that yield no object do not count, so
        // an input can have entries and still answer false.
        if (input->GetTopObject(i)) {
            return true;
        }
    }
    return false;
}

void HevKrUIControl::MapSelectionId(int& id) const {
    for (const auto& pair : m_selectionPairs) {
        // With the pair (12, 7) a change of input 12 becomes a change of value 7. An id that is
        // not in the list comes out unchanged.
        if (pair.first == id) {
            id = pair.second;
        }
    }
}

void HevKrUIControl::SetSelectionsMessageGroup() {
    HevKrParUI* group = Group();
    if (group == nullptr) {
        return;
    }
    for (int i = 0; i < group->GetChildCount(); ++i) {
        if (auto* input = dynamic_cast<HevKrParUISelInfo*>(group->GetChildAt(i))) {
            input->SetPromptTable(m_messageGroup.ToStdString());
        }
    }
}

void HevKrUIControl::SetSelectionActive(HevKrParUIValue* value, bool active) {
    if (value == nullptr || Group() == nullptr) {
        return;
    }
    const HevKrWString name = value->GetName() + u"_Sel";
    const HevKrRefPtr<HevKrParBase> found = Group()->FindParameter(name, -1);
    // A value without a companion input is left alone without an error.
    if (auto* input = dynamic_cast<HevKrParUISelInfo*>(found.Get())) {
        input->SetActive(active);
    }
}

void HevKrUIControl::UpdatePlaneSelectionPrompt(HevKrParUIValue* value) {
    if (value == nullptr || value->GetToolAttr() == nullptr || Group() == nullptr) {
        return;
    }
    const HevKrRefPtr<HevKrParBase> found = Group()->FindParameter(value->GetName() + u"_Sel", -1);
    auto* input = dynamic_cast<HevKrParUISelInfo*>(found.Get());
    if (input == nullptr) {
        return;
    }
    // Plane mode 1 gives selection mode 4 and the point prompt, plane mode 2 gives 3 and the
    // plane-or-point prompt, and any other gives 2 and the plane prompt.
    const int planeMode = value->GetToolAttr()->GetPlaneSelectionMode();
    const char16_t* prompt = u"PlaneSelection";
    int kind = 2;
    if (planeMode == 1) {
        prompt = u"PointForPlaneSelection";
        kind = 4;
    } else if (planeMode == 2) {
        prompt = u"PlaneOrPointSelection";
        kind = 3;
    }
    input->SetPrompt(HevKrWString(prompt));
    // Counts and flags are read from the input and handed back, since the setter takes all of them
    // at once and only the mode is meant to change.
    input->SetSelectionMode(input->GetMinimumCount(), input->GetMaximumCount(), input->GetCountReportFlag(), kind,
                            input->IsAssembleMultiple(), input->IsMultiplePick());
}

// ---------------------------------------------------------------------------
// Requests to the dialog.

void HevKrUIControl::MarkUndoStep(const char* key) {
    HevKrParUI* group = Group();
    // With OK disabled nothing is applied, but the mode is still remembered below.
    if (group != nullptr && group->okEnabled) {
        // Shift-changes of a parametric feature are collected without an
        // apply; the first change after a series of intermediate (mode 2)
        // changes is applied.
        const bool direct = m_buildOperator && m_buildOperator->IsDatum();
        // With shift held and a parametric feature, a change of mode 0 after one of mode 0 is
        // collected. A change of mode 0 after one of mode 2 makes the bracket false and is
        // applied. For a datum shift has no effect.
        const bool collect = ShiftHeld() && !direct && (m_lastUndoStepMode != 2 || m_changeMode == 2);
        if (!collect) {
            group->RequestApply(TextOf(key != nullptr ? key : "Apply"));
            // The request covers what was pending. A collected change skips this line and leaves
            // the flag set.
            group->needsApply = false;
        }
    }
    // Stored on every path, so that the next call can see that a series of mode 2 changes has just
    // ended.
    m_lastUndoStepMode = m_changeMode;
}

// Sent whatever the OK state and the shift key are, and without touching needsApply, unlike
// MarkUndoStep.
void HevKrUIControl::MarkAction(const char* key) {
    if (Group() != nullptr) {
        Group()->RequestExtraApply(TextOf(key != nullptr ? key : "Apply"));
    }
}

void HevKrUIControl::MarkOK(const char* key) {
    if (Group() != nullptr) {
        Group()->RequestOk(TextOf(key != nullptr ? key : "OK"));
    }
}

void HevKrUIControl::MarkOKOnFeatureEdit() {
    const HevKrRefPtr<HevKrGlobalOptions>& options = HevKrGlobalOptions::Instance();
    bool close = true;
    // Closing is the default: without options, or when the option cannot be read, OK is requested.
    // Only a stored false prevents it.
    if (options && options->GetBool(u"CloseManagerOnFeatureEdit", close) && !close) {
        return;
    }
    MarkOK("OK");
}

void HevKrUIControl::PublishUndoStep(const char* key) {
    if (Group() != nullptr) {
        // Holds the group during the call, because a listener may make the controller release its
        // own reference. The other hold variables serve the same purpose.
        HevKrRefPtr<HevKrParUI> hold(Group());
        hold->PublishUndoStep(TextOf(key != nullptr ? key : "Apply"));
    }
}

void HevKrUIControl::RequestUndoStep() {
    if (Group() != nullptr) {
        HevKrRefPtr<HevKrParUI> hold(Group());
        hold->PublishUndoStepUpdate();
    }
}

int HevKrUIControl::AskQuestion(const char* key, int kind, int number, bool onlyWithText) {
    // An answer of 0 also stands for a question that was not asked: no key, no group, or no text
    // when onlyWithText is set.
    if (key == nullptr || key[0] == '\0' || Group() == nullptr) {
        return 0;
    }
    HevKrWString text;
    // Only a positive number is put into the text; for 0 or less the plain text of the key is
    // used.
    if (number > 0) {
        char digits[16];
        std::snprintf(digits, sizeof digits, "%d", number);
        const HevKrWString argument(digits);
        FormatNlsText(m_messageGroup.GetData(), key, std::vector<HevKrWString>{argument}, text);
    } else {
        text = TextOf(key);
    }
    const HevKrWString keyText(key);
    // A table without the key answers the key itself (or its part after the
    // last dot): both count as "no text".
    if (onlyWithText) {
        HevKrWString fallback;
        const bool found = GetNlsText(m_messageGroup.GetData(), key, fallback);
        if (!found || text == keyText) {
            return 0;
        }
    }
    HevKrRefPtr<HevKrParUI> hold(Group());
    int answer = 0;
    hold->AskUser(text, kind, answer);
    return answer;
}

void HevKrUIControl::SetChangeMode(int mode) {
    // Mode 2 marks intermediate changes, which MarkUndoStep and OnDependencyUpdate treat
    // differently. The copy in the group lets code that knows just the group read it.
    m_changeMode = mode;
    if (Group() != nullptr) {
        Group()->lastChangeKind = mode;
    }
}

// ---------------------------------------------------------------------------
// Hidden values and switches.

void HevKrUIControl::SetHiddenFeatureUpdateNeeded(bool needed) {
    if (Group() != nullptr) {
        Group()->SetBool(HevKrWString(u"HiddenFeatureUpdateNeeded"), needed);
    }
}

bool HevKrUIControl::IsHiddenFeatureUpdateNeeded() const { return GetGroupBool(u"HiddenFeatureUpdateNeeded"); }

void HevKrUIControl::SetValueEnabled(const HevKrWString& name, bool enabled) {
    if (Group() != nullptr) {
        Group()->SetEnabled(name, enabled);
    }
}

void HevKrUIControl::SetCreateFeature(int mode) {
    if (Group() != nullptr) {
        Group()->SetInt(HevKrWString(u"CreateFeature"), mode);
    }
}

void HevKrUIControl::ResetVariants() {
    if (Group() == nullptr) {
        return;
    }
    // The OK branch of OnDependencyUpdate does the same two steps, so both places have to stay in
    // line.
    Group()->SetBool(HevKrWString(u"UseVariants"), false);
    if (const HevKrRefPtr<HevKrParUIValue> list = FindUIValue(u"VariantFileList")) {
        list->ResetToDefault(false);
    }
}

bool HevKrUIControl::HidesFeatureSwitches() const {
    const HevKrRefPtr<HevKrParValue> parametric = HevKrUiController::GetInstance().GetValue(HevKrWString(u"ParametricEnabled"));
    // A controller that lacks this value counts as parametric; only an explicit false hides the
    // switches.
    if (parametric && !parametric->GetBool()) {
        return true;
    }
    const HevKrRefPtr<HevKrGlobalOptions>& options = HevKrGlobalOptions::Instance();
    if (options && !HevKrCommandStarter::Instance().GetEditedDefinition()) {
        // Applies to new features only. With global mode 0 InitDialogParameters has stored 2, so
        // the switches are hidden; if the value has been set to 4 they show in spite of the global
        // mode.
        return options->GetFeatureCreationMode() == 0 && Group() != nullptr &&
               Group()->GetInt(HevKrWString(u"CreateFeature")) != 4;
    }
    return false;
}

void HevKrUIControl::RefreshFeatureSwitches() {
    const bool visible = !HidesFeatureSwitches();
    for (const char16_t* name : {u"RemoveMorphing", u"CreateFeature"}) {
        // "RemoveMorphing" exists only if the operator has it, hence the test.
        if (const HevKrRefPtr<HevKrParUIValue> value = FindUIValue(name)) {
            value->SetVisible(visible);
        }
    }
}

void HevKrUIControl::ApplyBezierAndDomainOptions() {
    HevKrParUI* group = Group();
    if (group == nullptr) {
        return;
    }
    // A maximum of 0 means no limit to one domain: 0 gives true, 1 or 3 gives false.
    // HandleCommonParameter does the reverse when the switch is changed, storing 0 for true and 1
    // for false.
    group->SetBool(HevKrWString(u"CreateMultipleDomains"), group->GetInt(HevKrWString(u"MaxResultDomains")) == 0);
    const HevKrRefPtr<HevKrGlobalOptions>& options = HevKrGlobalOptions::Instance();
    bool bezier = false;
    // If the option cannot be read, "FeatureCreateBezier" keeps what the operator's list gave it.
    if (options && options->GetBool(u"CreateBezier", bezier)) {
        group->SetBool(HevKrWString(u"FeatureCreateBezier"), bezier);
    }
    SetSelectionsMessageGroup();
}

void HevKrUIControl::DropReplaceInput(HevKrParUISelInfo* input) {
    if (m_selectionRequest && input != nullptr) {
        m_selectionRequest->RemoveInput(input);
        // Another input has to become active, or the selection would be left on the one just taken
        // out.
        m_selectionRequest->ActivateFirst(true);
    }
}

void HevKrUIControl::SetSelectionPrompt(HevKrParUISelInfo* input, const char* key) {
    if (input == nullptr || key == nullptr || *key == '\0') {
        return;
    }
    HevKrWString text;
    // A key without text leaves the present prompt standing.
    if (GetNlsText(m_messageGroup.GetData(), key, text)) {
        input->SetPromptText(text);
    }
}

void HevKrUIControl::RevealHiddenInputs(HevKrFeatureInput* input) {
    if (input == nullptr) {
        return;
    }
    HevKrFeatureInput::InfoList revealed;
    for (const HevKrRefPtr<HevKrBRepAccess>& item : input->GetItems()) {
        // Replaced items are passed over, as their original object is not the one in use.
        if (!item || item->GetReplacementInfo() != nullptr || item->GetFeatureInfo() == nullptr) {
            continue;
        }
        const HevKrRefPtr<HevKrFeatureInfo> reference(item->GetFeatureInfo());
        HevKrFeatDispProperties display(reference);
        bool visible = true;
        // Only objects reported as hidden are shown and noted. Those already visible stay off the
        // list, so the list tells exactly which ones were switched on here.
        if (display.IsVisible(visible, 0) && !visible) {
            display.SetVisible(true);
            revealed.push_back(reference);
        }
    }
    // With nothing revealed the input keeps the list from an earlier call, instead of having it
    // replaced by an empty one.
    if (!revealed.empty()) {
        input->SetRevealedObjects(revealed);
    }
}

void HevKrUIControl::HandleCommonParameter(bool changed, HevKrParBase* parameter) {
    HevKrParUI* group = Group();
    // The parameter is treated first as an input, for highlighting and visibility, and then by its
    // name. With changed set, the switches react and the method returns; without it, the
    // highlights are collected and "ResultExists" and "UndoRedoToggle" react.
    if (parameter == nullptr || group == nullptr) {
        return;
    }
    HevKrRefPtr<HevKrParUI> hold(group);
    if (auto* input = dynamic_cast<HevKrFeatureInput*>(parameter)) {
        // A highlighted input hides its references: a change takes in the
        // new ones, and the objects it no longer references are listed to be
        // shown again and come back into view now, so that a support taken
        // out to be picked anew can be seen and picked, and stays visible
        // whatever the command ends with.
        if (input->IsHighlighted()) {
            if (changed) {
                input->UpdateHighlightInfos();
                HevKrBuildOperator::ShowReleasedInputs(input);
            }
            // Set even without a change, because a highlighted input hides objects whose display
            // has to be brought up to date either way.
            group->SetBool(HevKrWString(u"HiddenFeatureUpdateNeeded"), true);
        } else if (changed && input->GetHiddenFlag()) {
            // Objects picked on purpose stay as they are; objects that came
            // in otherwise (a list, a stored selection) are shown again.
            bool picked = false;
            if (auto* selection = dynamic_cast<HevKrParUISelInfo*>(input)) {
                bool flags[5] = {false, false, false, false, false};
                selection->GetDoneFlags(flags);
                picked = flags[0];
            }
            if (!picked) {
                RevealHiddenInputs(input);
            }
        }
    }
    const HevKrWString& name = parameter->GetName();
    if (changed) {
        if (name == HevKrWString(u"CreateMultipleDomains")) {
            group->SetInt(HevKrWString(u"MaxResultDomains"), group->GetBool(name) ? 0 : 1);
        } else if (name == HevKrWString(u"UseVariants")) {
            // The group's use-variants state is the value itself.
        } else if (name == HevKrWString(u"ReplaceFeature")) {
            const HevKrRefPtr<HevKrParUISelInfo> input = FindSelection(u"ReplaceInput");
            if (input) {
                if (group->GetBool(name)) {
                    // Prompt, counts and allowed type are set before the input joins the request,
                    // so it is fully set up by the time a selection is asked for.
                    input->SetPromptTable("RynDialogWnd");
                    input->SetPrompt(HevKrWString(u"ReplaceFeature"));
                    input->SetSelectionMode(1, 1, false, 0, false, false);
                    // A negative type means that no type was given and the pick is not narrowed by
                    // one.
                    if (m_replaceInputType >= 0) {
                        input->AddAllowedType(m_replaceInputType);
                    }
                    if (m_selectionRequest) {
                        m_selectionRequest->AddInput(input.Get());
                    }
                    input->RequestSelection(false);
                } else {
                    DropReplaceInput(input.Get());
                }
            }
        } else if (group->GetBool(HevKrWString(u"ReplaceFeature"))) {
            // Reached by other changes while the replace switch is on. If the input is empty by
            // then, the switch goes off and the input leaves the request, so replace mode does not
            // linger without an object.
            const HevKrRefPtr<HevKrParUISelInfo> input = FindSelection(u"ReplaceInput");
            if (input && input->GetBRepAccessCount() == 0) {
                group->SetBool(HevKrWString(u"ReplaceFeature"), false);
                DropReplaceInput(input.Get());
            }
        }
        return;
    }
    // Runs here so that inputs highlighted from the start have their objects collected before the
    // display is updated.
    CollectInputHighlights();
    if (name == HevKrWString(u"ResultExists")) {
        // When the result has gone, the hidden inputs may have to come back into view, so an
        // update is asked for.
        if (!group->GetBool(name)) {
            group->SetBool(HevKrWString(u"HiddenFeatureUpdateNeeded"), true);
        }
    } else if (name == HevKrWString(u"UndoRedoToggle")) {
        OnResetEvent();
    }
}

void HevKrUIControl::CollectInputHighlights() {
    HevKrParUI* group = Group();
    if (m_highlightsCollected || group == nullptr) {
        return;
    }
    // Set before the loop; further calls return at once, since later changes are taken in one by
    // one by HandleCommonParameter.
    m_highlightsCollected = true;
    for (int i = 0; i < group->GetChildCount(); ++i) {
        auto* input = dynamic_cast<HevKrFeatureInput*>(group->GetChildAt(i));
        if (input != nullptr && input->IsHighlighted()) {
            input->RebuildHighlightInfos();
        }
    }
}

void HevKrUIControl::RestoreDefaults() {
    HevKrParUI* group = Group();
    if (group == nullptr) {
        return;
    }
    HevKrRefPtr<HevKrParUI> hold(group);
    for (int i = 0; i < group->GetChildCount(); ++i) {
        auto* value = dynamic_cast<HevKrParValue*>(group->GetChildAt(i));
        // Only values in status 2 whose default could be restored are reported, each as if the
        // user had changed it. The modification itself is published once after the loop, not per
        // value.
        if (value != nullptr && value->GetStatus() == 2 && value->RestoreDefault()) {
            OnParameterChanged(true, value->GetFirstId());
        }
    }
    group->PublishModify();
    group->PublishAttributeChanges();
}

void HevKrUIControl::OnRestoreDefaultsEvent(HevKrUIRestoreDefaultsEvent&, HevKrEventSender&, int) {
    RestoreDefaults();
}

void HevKrUIControl::OnKeyboardEvent(HevKrKeyboardEvent& event, HevKrEventSender&, int) {
    // A key another subscriber took stays taken: the answer of this
    // controller adds to the flag, it does not overwrite it.
    if (OnKeyPressed(event.key, event.alt, event.control)) {
        event.handled = true;
    }
}

// ---------------------------------------------------------------------------
// Changes of the group.

void HevKrUIControl::OnDependencyFromPar(HevKrParUIUpdateDepFromPar&, HevKrEventSender&, int code) {
    OnDependencyUpdate(false, nullptr, code);
}

void HevKrUIControl::OnDependencyFromUI(HevKrParUIUpdateDepFromUI& event, HevKrEventSender&, int code) {
    OnDependencyUpdate(true, &event, code);
}

void HevKrUIControl::RefreshOkAndPreview() {
    HevKrRefPtr<HevKrParUI> group(Group());
    if (!group) {
        return;
    }
    // Both buttons follow the same test, so a preview is offered exactly when OK is.
    const bool valid = ValidateSelection();
    group->SetPreviewEnabled(valid, true);
    group->SetOkEnabled(valid, true);
}

void HevKrUIControl::OnDependencyUpdate(bool fromUI, const HevKrParUIUpdateDepFromUI* uiEvent, int code) {
    // The local reference keeps the group alive to the end, as the handlers called below may
    // release the controller's own.
    HevKrRefPtr<HevKrParUI> group(Group());
    if (!group) {
        return;
    }
    // Reset for each call, so an index from an earlier dialog event is not taken for part of this
    // change.
    m_changeIndex = 0;
    if (code == -1) {
        // The start runs once; a repeated -1 is ignored.
        if (m_initialised) {
            return;
        }
        m_initialised = true;
        // Tests that the value exists, not that it is true, so ordinary starts come through here
        // too. Only m_recoverFlag decides on the extra apply before the command's own OnInitEvent.
        if (FindUIValue(u"InitFromRecover")) {
            if (m_recoverFlag) {
                group->RequestApply(HevKrWString(u"InitGoeFeaturesCreated"));
            }
            ApplyBezierAndDomainOptions();
            OnInitEvent();
            group->SetBool(HevKrWString(u"HiddenFeatureUpdateNeeded"), true);
            group->SetBool(HevKrWString(u"InitFromRecover"), false);
        }
        if (group->GetBool(HevKrWString(u"StartFromInterrupt"))) {
            OnResumeFromInterrupt(group->GetWString(HevKrWString(u"StartFromInterruptSelName")));
        }
        if (FindUIValue(u"RemoveMorphing")) {
            // Removing the morphing can be chosen only while the feature is marked as morphing.
            group->SetEnabled(HevKrWString(u"RemoveMorphing"), group->GetBool(HevKrWString(u"MorphingFeature")));
        }
        RequestUndoStep();
        return;
    }
    if (code == -2) {
        // Cleared before the handler, so an apply that the handler itself asks for is not lost.
        group->needsApply = false;
        OnActionEvent();
        if (m_selectionRequest) {
            m_selectionRequest->EndSelection();
        }
        return;
    }
    if (code == -3) {
        // The feature replaces another one: it takes over the object of the
        // first reference of "ReplaceInput" as its result.
        if (group->GetBool(HevKrWString(u"ReplaceFeature")) && m_buildOperator) {
            const HevKrRefPtr<HevKrParUISelInfo> input = FindSelection(u"ReplaceInput");
            if (input && input->GetBRepAccessCount() > 0) {
                const HevKrRefPtr<HevKrBRepAccess> first = input->GetBRepAccess(0);
                if (first) {
                    // Done before OnOKEvent, so the command finishes with the replaced object
                    // already set as its result.
                    m_buildOperator->ReplaceFeatureReference(first->GetFeatureInfo());
                }
            }
        }
        group->SetBool(HevKrWString(u"UseVariants"), false);
        if (const HevKrRefPtr<HevKrParUIValue> list = FindUIValue(u"VariantFileList")) {
            list->ResetToDefault(false);
        }
        OnOKEvent();
        return;
    }
    // Parameter changes that arrive before the start has run are dropped.
    if (!m_initialised) {
        return;
    }
    HevKrRefPtr<HevKrParBase> parameter;
    group->FindById(code, parameter, -1);
    // An unknown id leaves parameter and sel null; the call then goes on with the bare code.
    auto* sel = dynamic_cast<HevKrParUISelInfo*>(parameter.Get());
    if (!fromUI) {
        if (sel != nullptr) {
            RefreshOkAndPreview();
        }
        // Changes that do not come from the dialog update the buttons and inform the command, but
        // request no apply and leave the change mode alone.
        OnParameterChanged(false, code);
        return;
    }
    const HevKrWString name = parameter ? parameter->GetName() : HevKrWString();
    if (name == HevKrWString(u"CompassEdit")) {
        // This name and the three after it are dealt with completely here and do not reach
        // OnParameterChanged.
        HevKrCmdCtrlBase::RunUiCommand(HevKrString("RynCompassEditCmd"), HevKrRefPtr<HevKrFeatureInfo>());
        return;
    }
    if (name == HevKrWString(u"RemoveMorphing")) {
        if (m_buildOperator) {
            group->SetBool(HevKrWString(u"MorphingFeature"), false);
            // The mark is cleared and the button disabled before the apply is requested, so the
            // apply already sees the new state. Without an operator nothing is changed.
            group->SetEnabled(HevKrWString(u"RemoveMorphing"), false);
            MarkUndoStep("RemoveMorphing");
        }
        return;
    }
    if (name == HevKrWString(u"TolerancesTab")) {
        // Switching the tab on sets the segmentation to 0, switching it off sets it to 3.
        group->SetInt(HevKrWString(u"Segmentation"), group->GetBool(name) ? 0 : 3);
        return;
    }
    if (name == HevKrWString(u"FeatureVisible")) {
        MarkUndoStep("FeatureVisible");
        return;
    }
    if (uiEvent != nullptr) {
        // Taken over before the command is told, because MarkUndoStep reads the mode to choose
        // between applying and collecting.
        m_changeMode = uiEvent->value1;
        m_changeIndex = uiEvent->value2;
        m_changeFlag = uiEvent->flag;
    }
    if (m_selectionRequest && sel != nullptr) {
        // A copy, since the call takes a variable it may change and the original code is still
        // needed for the mapping below.
        int id = code;
        m_selectionRequest->ActivateNext(id);
    }
    if (sel != nullptr) {
        RefreshOkAndPreview();
    }
    int mapped = code;
    // The command hears of the value and not of its companion input: a pick in "Axis_Sel" arrives
    // as a change of "Axis".
    MapSelectionId(mapped);
    // Set before the handler, because MarkUndoStep clears it when it applies. Set afterwards, it
    // would leave an apply pending that has already been made.
    group->needsApply = true;
    OnParameterChanged(true, mapped);
    // Applies without waiting for the command to ask, but only for parametric features; a datum is
    // left to the command's own handling.
    if (m_applyEveryChange && m_buildOperator && !m_buildOperator->IsDatum()) {
        MarkUndoStep();
    }
    // Messages are held back during a series of intermediate changes and come out with the first
    // change of another mode.
    if (m_changeMode != 2) {
        if (const HevKrRefPtr<HevKrErrorMsgHandler> handler = HevKrErrorMsgHandler::Instance()) {
            handler->PublishMessages(1, false);
        }
    }
}
