/*
 * Keeps one list of analysis results in step with the document. Change records first pass through
 * the Apply methods, which bring the inputs of the parameter list up to date and report which
 * records mattered, and ApplyChanges then turns records into created, updated, hidden or removed
 * results. ComputeResults is the gate before a full computation: a hidden analysis loses its
 * results there and the computation stops. Visibility and colour are not fields but values in the
 * parameter list, looked up by name on each access, so a list without them falls back to visible
 * and black. Lookups in the result list compare runtime serial numbers, while deletion uses a
 * wider match that also covers faces and edges.
 */
#include "model/features/HevKrAnalysisOperator.h"

#include "framework/HevKrParList.h"
#include "framework/HevKrParValue.h"
#include "model/document/HevKrDocumentEvents.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrFeatureManager.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "model/features/HevKrPartDocument.h"
#include "model/features/HevKrPartIterator.h"
#include "model/parameters/HevKrFeatureInput.h"

#include <algorithm>

namespace {

// Built on first use, so it does not depend on the initialisation order of other statics.
const HevKrWString& VisibleKey() {
    static const HevKrWString key(u"FeatureVisible");
    return key;
}

const HevKrWString& IndColorKey() {
    static const HevKrWString key(u"IndColor");
    return key;
}

// The 0 for a null object doubles as "nothing to look for": FindResult and FindResults stop on it
// instead of comparing it.
int SerialOf(const HevKrFeatureInfo* object) { return object != nullptr ? object->GetRuntimeSerialNumber() : 0; }

// The reference denotes the given object or lies on it: the same holder,
// equal references, or a component of the given whole object (a deleted
// object takes its faces and edges with it).
bool RefersTo(const HevKrRefPtr<HevKrFeatureInfo>& held, const HevKrFeatureInfo* object) {
    if (!held || object == nullptr) {
        return false;
    }
    if (held.Get() == object || *held == *object) {
        return true;
    }
    // Works in one direction only. With -1 as the given component number, a held face of the same
    // object matches; if the given object is itself a face, a held reference to the whole object
    // does not match through this test, so losing one face does not drop the result of the whole.
    return object->GetComponentNumber() == -1 && object->GetObject() != nullptr &&
           held->GetObject() == object->GetObject();
}

// Two records are the same change: same kind and the same references.
bool SameRecord(const HevKrModificationInfo& a, const HevKrModificationInfo& b) {
    return a.GetKind() == b.GetKind() && HevKrModificationInfo::SameReference(a.GetOld(), b.GetOld()) &&
           HevKrModificationInfo::SameReference(a.GetNew(), b.GetNew());
}

// Resets a flag when the scope ends, exceptions included.
class FlagScope {
public:
    // The destructor sets the flag to false rather than to its former value, so a scope may only
    // be opened while the flag is false. ApplyListModificationInfo ensures this by returning early
    // when it is already set.
    explicit FlagScope(bool& flag) : m_flag(flag) { m_flag = true; }
    ~FlagScope() { m_flag = false; }
    // A copy would clear the flag when it dies, while the first scope is still running.
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& m_flag;
};

}  // namespace

HevKrAnalysisOperator::HevKrAnalysisOperator() { SetAcceptVisibilityRecords(true); }

HevKrAnalysisOperator::~HevKrAnalysisOperator() = default;

// ---- overrides of the build operator

int HevKrAnalysisOperator::Execute(int mode) { return ComputeResults(mode); }

// Answered without looking at the list, so an analysis with no picked inputs is not held back.
bool HevKrAnalysisOperator::HasRequiredInputs() { return true; }

bool HevKrAnalysisOperator::HasObjectKind(const HevKrFeatureInfo* object) const {
    // Comes before the kind test so that a reference without an object fails even when the kind is
    // -1.
    if (object == nullptr || object->GetObject() == nullptr) {
        return false;
    }
    return m_objectKind == -1 || object->GetObjectType() == m_objectKind;
}

bool HevKrAnalysisOperator::RecordHasObjectKind(const HevKrModificationInfo& record) const {
    return HasObjectKind(record.GetOld().Get()) || HasObjectKind(record.GetNew().Get());
}

bool HevKrAnalysisOperator::IsListAffected(const HevKrParList* list, const HevKrModificationList& records) {
    // A shortcut for the mode in which objects count without being named in an input: a newly
    // added object of the kind must trigger the analysis although no input refers to it yet.
    // Otherwise the inputs decide.
    if (m_allObjectsOfKind) {
        for (const HevKrModificationInfo& record : records) {
            if (RecordHasObjectKind(record)) {
                return true;
            }
        }
    }
    return HevKrBuildOperator::IsListAffected(list, records);
}

bool HevKrAnalysisOperator::ApplyListModificationInfo(HevKrParList* list, const HevKrModificationList& records,
                                                      HevKrModificationList* applied) {
    // The base walks nested lists through this override: only the outermost
    // call adds the records of the object kind.
    if (m_inNestedApply) {
        return HevKrBuildOperator::ApplyListModificationInfo(list, records, applied);
    }
    // Marks where this call's entries begin. The duplicate test looks only from here on, so what
    // the caller had already collected in applied is left out of the comparison. With 2 entries on
    // arrival, the search starts at index 2.
    const std::size_t before = applied != nullptr ? applied->size() : 0;
    bool answer = false;
    {
        FlagScope scope(m_inNestedApply);
        answer = HevKrBuildOperator::ApplyListModificationInfo(list, records, applied);
    }
    if (!m_allObjectsOfKind) {
        return answer;
    }
    bool appended = false;
    for (const HevKrModificationInfo& record : records) {
        if (!RecordHasObjectKind(record)) {
            continue;
        }
        // Set before the null test and the duplicate test, so the answer is true for a record of
        // the kind even when no list was passed or the inputs had already reported it.
        appended = true;
        if (applied == nullptr) {
            continue;
        }
        // A record the inputs already took is not told twice.
        const bool present = std::any_of(applied->begin() + static_cast<std::ptrdiff_t>(before), applied->end(),
                                         [&record](const HevKrModificationInfo& other) {
                                             return SameRecord(other, record);
                                         });
        if (!present) {
            applied->push_back(record);
        }
    }
    return answer || appended;
}

bool HevKrAnalysisOperator::ApplyModificationInfo(HevKrFeatureInput* input, const HevKrModificationList& records,
                                                   HevKrModificationList* applied) {
    if (input == nullptr) {
        return false;
    }
    bool answer = false;
    // Records are handled one at a time, each completely, because a later one can depend on an
    // earlier one: a deletion followed by an addition of the same object in one list must first
    // store the item and then find it.
    for (const HevKrModificationInfo& record : records) {
        const HevKrFeatureInfo* gone = record.GetOld().Get();
        const HevKrFeatureInfo* back = record.GetNew().Get();
        if (record.GetKind() == HevKrModDeleted && gone != nullptr && gone->GetObject() != nullptr) {
            // Must run before the base call at the end of the loop, while the item still stands in
            // the input and its index can be read. The object pointer stored with it serves only
            // for comparison and is not dereferenced.
            for (int i = 0; i < input->GetBRepAccessCount(); ++i) {
                const HevKrRefPtr<HevKrBRepAccess> item = input->GetBRepAccess(i);
                const HevKrFeatureInfo* named = item ? item->GetFeatureInfo() : nullptr;
                if (named != nullptr && named->GetObject() == gone->GetObject()) {
                    m_deletedItems.push_back({input->GetName(), i, HevKrMakeRef<HevKrBRepAccess>(*item), gone->GetObject()});
                }
            }
        } else if (record.GetKind() == HevKrModAdded && back != nullptr && back->GetObject() != nullptr) {
            // No increment in the loop header: after an erase the next entry moves into position
            // k, and stepping on would skip it.
            for (std::size_t k = 0; k < m_deletedItems.size();) {
                const DeletedItem& kept = m_deletedItems[k];
                if (kept.object != back->GetObject() || !(kept.input == input->GetName())) {
                    ++k;
                    continue;
                }
                // This list holds its own references, which keep the items alive while the input
                // is emptied and refilled in the new order.
                std::vector<HevKrRefPtr<HevKrBRepAccess>> items(input->GetItems().begin(), input->GetItems().end());
                // Limits the old place to the present length, as the input may have shrunk since.
                // An item once at index 3 goes to the end, index 2, of an input that now has 2
                // items. Undoing deletions in reverse order restores the original sequence: with A
                // and B deleted one after the other from the front, both were stored at index 0,
                // so B returns first and A then lands before it.
                const std::size_t at = std::min(static_cast<std::size_t>(std::max(kept.index, 0)), items.size());
                items.insert(items.begin() + static_cast<std::ptrdiff_t>(at), kept.item);
                input->RemoveAllBRepAccesses();
                for (const HevKrRefPtr<HevKrBRepAccess>& item : items) {
                    input->AddBRepAccess(item.Get());
                }
                m_deletedItems.erase(m_deletedItems.begin() + static_cast<std::ptrdiff_t>(k));
                answer = true;
                m_inputsRestored = true;
                if (applied != nullptr) {
                    applied->push_back(record);
                }
            }
        }
        // The base call stands left of the || so that it runs for every record, even when answer
        // is already true.
        answer = HevKrBuildOperator::ApplyModificationInfo(input, HevKrModificationList{record}, applied) || answer;
    }
    return answer;
}

bool HevKrAnalysisOperator::ApplyModificationInfoToInputs(const HevKrModificationList& records,
                                                          HevKrModificationList* applied) {
    return ApplyListModificationInfo(GetParameterList(), records, applied);
}

// ---- operations of the analyses

int HevKrAnalysisOperator::ComputeResults(int /*mode*/) {
    const bool visible = IsVisible();
    // m_visible is the state last announced, not the setting itself. It starts as true, so an
    // analysis that is hidden at its first computation announces that. It is stored before
    // publishing, so a handler that computes again at the same visibility does not cause a second
    // event.
    if (visible != m_visible) {
        m_visible = visible;
        Publish(VisibleChangeEvent(), 0);
    }
    if (visible) {
        return 0;
    }
    // Hiding discards the results instead of just switching them off, so showing the analysis
    // again requires a new computation.
    ClearResults();
    return 1;
}

// The records are applied in list order, and the display is refreshed once at the end, even for an
// empty list.
int HevKrAnalysisOperator::ApplyChanges(int /*mode*/, const HevKrModificationList& records) {
    for (const HevKrModificationInfo& record : records) {
        const HevKrFeatureInfo* oldObject = record.GetOld().Get();
        const HevKrFeatureInfo* newObject = record.GetNew().Get();
        switch (record.GetKind()) {
            case HevKrModAdded: {
                if (newObject == nullptr || newObject->GetObject() == nullptr || !AcceptsObject(newObject)) {
                    break;
                }
                if (m_objectKind != -1 && newObject->GetObjectType() != m_objectKind) {
                    break;
                }
                bool bySecond = false;
                // An object that already has a result, as main or second object, does not get
                // another when its addition is reported again.
                if (!FindResult(newObject, bySecond)) {
                    AddResult(CreateResult(newObject, false));
                }
                break;
            }
            case HevKrModDeleted:
                RemoveResultsOf(oldObject);
                break;
            case HevKrModReplaced: {
                if (oldObject == nullptr) {
                    break;
                }
                bool bySecond = false;
                // A copy of the matches, so an UpdateResult override may change m_results without
                // disturbing the loop below.
                const ResultList matching = FindResults(oldObject, bySecond);
                if (matching.empty()) {
                    // The same replacement can be told twice (by the
                    // document and by the feature update that made it):
                    // an object keeps one result.
                    bool newBySecond = false;
                    // Reached when the old object had no result. The new one gets its own only if
                    // the analysis covered the old object, or if replacements are accepted and it
                    // covers the new one.
                    if (newObject != nullptr && !FindResult(newObject, newBySecond) &&
                        (AcceptsObject(oldObject) || (m_acceptReplacements && AcceptsObject(newObject)))) {
                        AddResult(CreateResult(newObject, bySecond));
                    }
                } else {
                    for (const ResultRef& result : matching) {
                        // newObject can be null here, since only the old object was checked;
                        // overrides of UpdateResult have to cope with that.
                        UpdateResult(result.Get(), newObject, bySecond);
                    }
                }
                break;
            }
            case HevKrModVisibility: {
                if (oldObject == nullptr || oldObject->GetObject() == nullptr || !AcceptsObject(oldObject)) {
                    break;
                }
                const bool visible = IsVisibleOrJoinInputVisible(oldObject);
                bool bySecond = false;
                // An existing result is kept and only switched, with GetResultVisibility having
                // the last word. A missing result is created only when the object is to be seen,
                // so hiding an object never adds one.
                if (ResultRef result = FindResult(oldObject, bySecond)) {
                    result->SetVisible(GetResultVisibility(oldObject, visible));
                } else if (visible && newObject != nullptr) {
                    AddResult(CreateResult(newObject, false));
                }
                break;
            }
            default:
                break;
        }
    }
    UpdateDisplay();
    return 0;
}

void HevKrAnalysisOperator::ClearResults() { m_results.clear(); }

bool HevKrAnalysisOperator::AcceptsObject(const HevKrFeatureInfo* /*object*/) { return m_allObjectsOfKind; }

void HevKrAnalysisOperator::UpdateInputMode() {}

bool HevKrAnalysisOperator::TouchesInputs(const HevKrChangeAttributeEvent& event) {
    return IsListAffected(GetParameterList(), event.GetObjects());
}

bool HevKrAnalysisOperator::TouchesInputs(const HevKrChangeObjectsEvent& event) {
    return IsListAffected(GetParameterList(), event.GetObjects());
}

void HevKrAnalysisOperator::OnLayerEvent(const HevKrLayerEvent& event) {
    // Outside the all-objects mode a layer change is ignored here.
    if (!m_allObjectsOfKind || event.kind != 4 || !event.visibilityChanged) {
        return;
    }
    HevKrRefPtr<HevKrPartDocument> document = HevKrPartDocument::GetCurrent();
    if (!document) {
        return;
    }
    HevKrPartIterator iterator(document);
    // Hidden objects too: a layer that is shown again shows them.
    iterator.Reset(false, false);
    iterator.SetLayer(event.index);
    // The objects are gathered before any result is touched, so the CreateResult hook does not run
    // in the middle of the walk. The iterator refills the same info at each step, hence the copy
    // for each entry.
    std::vector<HevKrRefPtr<HevKrFeatureInfo>> objects;
    auto info = HevKrMakeRef<HevKrFeatureInfo>();
    for (bool more = iterator.GetFirst(*info); more; more = iterator.GetNext(*info)) {
        objects.push_back(HevKrMakeRef<HevKrFeatureInfo>(*info));
    }
    for (const HevKrRefPtr<HevKrFeatureInfo>& object : objects) {
        const bool visible = IsVisibleOrJoinInputVisible(object.Get());
        bool bySecond = false;
        if (ResultRef result = FindResult(object.Get(), bySecond)) {
            result->SetVisible(visible);
        } else if (visible) {
            AddResult(CreateResult(object.Get(), false));
        }
    }
    UpdateDisplay();
}

HevKrWString HevKrAnalysisOperator::GetColorParameterName() { return HevKrWString(); }

bool HevKrAnalysisOperator::GetResultVisibility(const HevKrFeatureInfo* /*object*/, bool visible) { return visible; }

void HevKrAnalysisOperator::UpdateDisplay() {}

HevKrAnalysisOperator::ResultRef HevKrAnalysisOperator::CreateResult(const HevKrFeatureInfo* /*object*/,
                                                                      bool /*bySecondObject*/) {
    // Null is a valid answer for overrides too: AddResult ignores it, which lets an analysis
    // decline an object.
    return nullptr;
}

void HevKrAnalysisOperator::UpdateResult(HevKrAnalysisResult* /*result*/, const HevKrFeatureInfo* /*newObject*/,
                                         bool /*bySecondObject*/) {}

// ---- visibility and colour

bool HevKrAnalysisOperator::IsVisible() const {
    const HevKrParList* list = GetParameterList();
    if (list == nullptr) {
        return true;
    }
    HevKrRefPtr<HevKrParValue> value;
    list->FindChildValue(VisibleKey(), value);
    // An analysis without the switch cannot be hidden.
    return !value || value->GetBool();
}

// Only the parameter changes here. The results and VisibleChangeEvent follow at the next
// ComputeResults, which notices the difference from m_visible.
void HevKrAnalysisOperator::SetVisible(bool visible) {
    HevKrParList* list = GetParameterList();
    if (list == nullptr) {
        return;
    }
    HevKrRefPtr<HevKrParValue> value;
    list->FindChildValue(VisibleKey(), value);
    // The switch is not created when it is missing, and then nothing is published either.
    if (!value) {
        return;
    }
    value->SetBool(visible);
    list->PublishModify();
}

// Black can mean a stored black as well as a missing name, list or parameter; the caller cannot
// tell them apart.
HevKrColor HevKrAnalysisOperator::GetColor() {
    const HevKrWString name = GetColorParameterName();
    const HevKrParList* list = GetParameterList();
    if (name.GetLength() == 0 || list == nullptr) {
        return HevKrColor::Black;
    }
    HevKrRefPtr<HevKrParValue> value;
    list->FindChildValue(name, value);
    if (!value) {
        return HevKrColor::Black;
    }
    return HevKrColor(value->GetIntAt(0), value->GetIntAt(1), value->GetIntAt(2));
}

void HevKrAnalysisOperator::SetColor(const HevKrColor& color) {
    const HevKrWString name = GetColorParameterName();
    HevKrParList* list = GetParameterList();
    if (name.GetLength() == 0 || list == nullptr) {
        return;
    }
    HevKrRefPtr<HevKrParValue> value;
    HevKrRefPtr<HevKrParValue> individual;
    list->FindChildValue(name, value);
    list->FindChildValue(IndColorKey(), individual);
    // Both parameters are looked up before either is written, so a list lacking one of them stays
    // untouched.
    if (!value || !individual) {
        return;
    }
    std::vector<std::int32_t> components = value->GetInts();
    // Short lists are padded with zeros so that the three writes below stay in range. Longer ones
    // keep their tail: {10, 20, 30, 40} set to red 1, green 2, blue 3 becomes {1, 2, 3, 40}.
    if (components.size() < 3) {
        components.resize(3, 0);
    }
    components[0] = color.GetRed();
    components[1] = color.GetGreen();
    components[2] = color.GetBlue();
    value->SetInts(components);
    individual->SetBool(true);
    // Published after both writes, so listeners see the new colour together with its flag.
    list->PublishModify();
    UpdateDisplay();
}

// SetColor does not call this; announcing the change to the owner is a separate step.
void HevKrAnalysisOperator::PublishColorChange() { Publish(ColorChangeEvent(), 0); }

void HevKrAnalysisOperator::SetSymmetryPlane(const KrxMatPlane& plane) { m_symmetryPlane = plane; }

// ---- results

void HevKrAnalysisOperator::AddResult(const ResultRef& result) {
    // Keeps null out of m_results, which the search and removal loops rely on when they
    // dereference entries unchecked.
    if (result) {
        m_results.push_back(result);
    }
}

HevKrAnalysisOperator::ResultRef HevKrAnalysisOperator::FindResult(const HevKrFeatureInfo* object,
                                                                    bool& bySecond) const {
    const int serial = SerialOf(object);
    if (serial == 0) {
        return nullptr;
    }
    // Two full passes, so a match by main object wins over an earlier match by second object. With
    // results (A, B) and (B, C), a search for B returns the second one and sets bySecond to false.
    // When nothing matches, bySecond keeps the caller's value.
    for (const ResultRef& result : m_results) {
        if (result->GetObject() && result->GetObject()->GetRuntimeSerialNumber() == serial) {
            bySecond = false;
            return result;
        }
    }
    for (const ResultRef& result : m_results) {
        if (result->GetSecondObject() && result->GetSecondObject()->GetRuntimeSerialNumber() == serial) {
            bySecond = true;
            return result;
        }
    }
    return nullptr;
}

HevKrAnalysisOperator::ResultList HevKrAnalysisOperator::FindResults(const HevKrFeatureInfo* object,
                                                                      bool& bySecond) const {
    ResultList found;
    const int serial = SerialOf(object);
    if (serial == 0) {
        return found;
    }
    for (const ResultRef& result : m_results) {
        if (result->GetObject() && result->GetObject()->GetRuntimeSerialNumber() == serial) {
            found.push_back(result);
            // The else keeps a result whose two objects are the same from being listed twice.
            // Unlike FindResult, one pass collects both kinds of match: for B, the list (A, B),
            // (B, C) yields both results.
            bySecond = false;
        } else if (result->GetSecondObject() && result->GetSecondObject()->GetRuntimeSerialNumber() == serial) {
            found.push_back(result);
            bySecond = true;
        }
    }
    return found;
}

void HevKrAnalysisOperator::RemoveResultsOf(const HevKrFeatureInfo* object) {
    if (object == nullptr) {
        return;
    }
    // Matches with RefersTo rather than by serial number, so deleting a whole object also removes
    // the results on its faces and edges. The remaining results keep their order.
    m_results.erase(std::remove_if(m_results.begin(), m_results.end(),
                                   [object](const ResultRef& result) {
                                       return RefersTo(result->GetObject(), object) ||
                                              RefersTo(result->GetSecondObject(), object);
                                   }),
                    m_results.end());
}

HevKrRefPtr<HevKrFeatureInfo> HevKrAnalysisOperator::MakeResultReference(const HevKrAnalysisResult* result,
                                                                         const HevKrFeatureInfo* object,
                                                                         bool second) const {
    if (object == nullptr) {
        return nullptr;
    }
    HevKrRefPtr<HevKrFeatureInfo> reference(const_cast<HevKrFeatureInfo*>(object));
    if (result == nullptr) {
        return reference;
    }
    const HevKrRefPtr<HevKrFeatureInfo>& stored = second ? result->GetSecondObject() : result->GetObject();
    if (stored && stored->GetComponentNumber() != object->GetComponentNumber()) {
        // The index is written into a copy because the caller's object must not change. If the
        // result stands on component 3 and the whole object (-1) comes in, the answer refers to
        // the new object with the stored component index. In the other cases the caller's own
        // object is returned, shared.
        auto copy = HevKrMakeRef<HevKrFeatureInfo>(*object);
        copy->CopyComponentIndex(stored.Get());
        return copy;
    }
    return reference;
}

bool HevKrAnalysisOperator::IsVisibleOrJoinInputVisible(const HevKrFeatureInfo* object) {
    if (object == nullptr) {
        return false;
    }
    if (object->IsVisible()) {
        return true;
    }
    const HevKrFeatureDefinition* definition = HevKrFeatureManager::Instance().FindFeature(object);
    // Only joins look through to their inputs. A hidden object made by another feature, or by
    // none, counts as hidden.
    if (definition == nullptr || !(definition->IsJoin() || definition->IsCurveJoin())) {
        return false;
    }
    HevKrFeatureDefinition::InfoList inputs;
    definition->GetInputInfos(inputs, false);
    // One visible input is enough; null entries are skipped, and a join without inputs counts as
    // hidden.
    return std::any_of(inputs.begin(), inputs.end(),
                       [](const HevKrRefPtr<HevKrFeatureInfo>& input) { return input && input->IsVisible(); });
}
