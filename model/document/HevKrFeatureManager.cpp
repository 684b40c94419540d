#include "model/document/HevKrFeatureManager.h"

#include "framework/HevKrAskAhead.h"
#include "framework/HevKrEditCounter.h"
#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrEventsGeneral.h"
#include "framework/HevKrGlobalOptions.h"
#include "model/document/HevKrDocumentEventWatcher.h"
#include "model/document/HevKrFeatureCreator.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrHostUtilities.h"
#include "model/document/HevKrMessageFile.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "model/features/HevKrBuildOperator.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "model/features/HevKrLayer.h"
#include "model/features/HevKrPartDocument.h"
#include "model/features/HevKrPartIterator.h"
#include "platform/win/win_api.h"
#include "kernel/primitives/Krx3DLine.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopObject.h"

#include <algorithm>
#include <optional>
#include <tuple>
#include <climits>

namespace {


bool SameObject(const HevKrFeatureInfo* a, const HevKrFeatureInfo* b) {
    return a != nullptr && b != nullptr && (a == b || a->IsSameObject(b));
}

bool Visit(std::unordered_set<const HevKrFeatureDefinition*>& visited, const HevKrFeatureDefinition* definition) {
    return visited.insert(definition).second;
}

bool IsJoinType(const HevKrFeatureDefinition& definition) { return definition.IsJoin() || definition.IsCurveJoin(); }

bool ControlKeyDown() { return (GetKeyState(VK_CONTROL) & 0x8000) != 0; }

// A definition handed records or rebuilt reads its operator, the operator's
// parameter list and its children, its inputs' items and highlight entries,
// its result down to the host object and its status record, its notes of
// results built and its stored sets, each cold on a large tree and each
// reached through the one before. While the one at `k` is handled, those a
// few places ahead in the list are asked for, one level deeper a step
// nearer, each level read from lines asked for a step before, so that no
// asking waits on memory.
void AskAhead(const HevKrFeatureManager::DefinitionList& definitions, std::size_t k) {
    const std::size_t count = definitions.size();
    const auto ahead = [&](std::size_t steps) -> const HevKrFeatureDefinition* {
        return k + steps < count ? definitions[k + steps].Get() : nullptr;
    };
    const auto hostOf = [](const HevKrFeatureDefinition* definition) -> const CRhinoObject* {
        const HevKrFeatureInfo* info = definition->GetResult().Get();
        const HevKrFeatureInfoImpl* impl = info != nullptr ? info->GetImplPtr() : nullptr;
        return impl != nullptr ? impl->GetObject() : nullptr;
    };
    const auto listOf = [](const HevKrFeatureDefinition* definition) -> const HevKrParList* {
        const HevKrBuildOperator* op = definition->GetOperator().Get();
        return op != nullptr ? op->GetParameterList() : nullptr;
    };
    const auto storedInput = [](const HevKrFeatureDefinition* definition) -> const HevKrFeatureInput* {
        const auto& inputs = definition->GetParameterSets().GetInputs();
        return inputs.empty() ? nullptr : inputs.front().Get();
    };
    // The inputs among the list's first children (what each child is read
    // from a line asked for before).
    const auto forEachInput = [](const HevKrParList* list, auto&& visit) {
        if (list == nullptr) {
            return;
        }
        const int children = std::min(list->GetChildCount(), 4);
        for (int i = 0; i < children; ++i) {
            const HevKrParBase* child = list->GetChildAt(i);
            if (child != nullptr && HevKrIsA<HevKrFeatureInput>(child)) {
                visit(*static_cast<const HevKrFeatureInput*>(child));
            }
        }
    };
    const auto firstEntries = [](const HevKrFeatureInput::InfoList& entries) {
        const std::size_t n = std::min<std::size_t>(entries.size(), 2);
        for (std::size_t i = 0; i < n; ++i) {
            HevKrAskAhead(entries[i].Get());
        }
    };
    // The definition's first lines (the status, read first, and the fields
    // read on the next step).
    if (const HevKrFeatureDefinition* at = ahead(8)) {
        const char* bytes = reinterpret_cast<const char*>(at);
        HevKrAskAhead(bytes);
        HevKrAskAhead(bytes + 64);
        HevKrAskAhead(&at->GetOperator());
        HevKrAskAhead(&at->GetResult());
        HevKrAskAhead(&at->GetParameterSets());
    }
    // What it holds: its operator, its result's reference, the stored sets'
    // note of inputs, the notes of the results built (a rebuild adds one)
    // and the stored sets (a rebuild looks its result up among them).
    if (const HevKrFeatureDefinition* at = ahead(7)) {
        HevKrAskAhead(at->GetOperator().Get());
        HevKrAskAhead(at->GetResult().Get());
        HevKrAskAhead(at->GetParameterSets().GetInputs().data());
        if (const void* built = at->GetBuiltResultsData()) {
            HevKrAskAhead(built);
        }
        if (!at->GetParameterSets().GetSets().empty()) {
            HevKrAskAhead(at->GetParameterSets().GetSets().data());
        }
    }
    // The operator's list, the result's body, the first stored input, the
    // first stored set's numbers.
    if (const HevKrFeatureDefinition* at = ahead(6)) {
        HevKrAskAhead(listOf(at));
        if (const HevKrFeatureInfo* info = at->GetResult().Get()) {
            HevKrAskAhead(info->GetImplPtr());
        }
        HevKrAskAhead(storedInput(at));
        const auto& sets = at->GetParameterSets().GetSets();
        if (!sets.empty()) {
            HevKrAskAhead(sets.front().serials.data());
        }
    }
    // The list's children, the host object (whose serial number a rebuild
    // reads first and whose status data and attributes it reads and writes;
    // it spans several lines), the stored input's items, its highlight
    // lists and the list it stands in.
    if (const HevKrFeatureDefinition* at = ahead(5)) {
        if (const HevKrParList* list = listOf(at)) {
            HevKrAskAhead(list->GetChildIndex().GetChildrenData());
        }
        if (const char* object = reinterpret_cast<const char*>(hostOf(at))) {
            HevKrAskAhead(object);
            HevKrAskAhead(object + 64);
            HevKrAskAhead(object + 128);
        }
        if (const HevKrFeatureInput* input = storedInput(at)) {
            HevKrAskAhead(input->GetItems().data());
            HevKrAskAhead(&input->GetHighlightList());
            HevKrAskAhead(input->GetParent());
        }
    }
    // What each of the list's first children is (the hand-over asks), the
    // host object's first record (the feature status, read and replaced
    // when the feature is marked and rebuilt; it spans several lines), the
    // stored input's first item and highlight entries.
    if (const HevKrFeatureDefinition* at = ahead(4)) {
        if (const HevKrParList* list = listOf(at)) {
            const int children = std::min(list->GetChildCount(), 4);
            for (int i = 0; i < children; ++i) {
                HevKrAskAhead(list->GetChildAt(i));
            }
        }
        if (const CRhinoObject* object = hostOf(at)) {
            if (const char* record = reinterpret_cast<const char*>(object->FirstUserData())) {
                HevKrAskAhead(record);
                HevKrAskAhead(record + 64);
                HevKrAskAhead(record + 128);
                HevKrAskAhead(record + 192);
            }
        }
        if (const HevKrFeatureInput* input = storedInput(at)) {
            if (!input->GetItems().empty()) {
                HevKrAskAhead(input->GetItems().front().Get());
            }
            HevKrAskAhead(input->GetHighlightList().data());
        }
    }
    // The list's inputs: their items and highlight lists; the stored
    // input's first highlight entries.
    if (const HevKrFeatureDefinition* at = ahead(3)) {
        forEachInput(listOf(at), [](const HevKrFeatureInput& input) {
            HevKrAskAhead(input.GetItems().data());
            HevKrAskAhead(&input.GetHighlightList());
        });
        if (const HevKrFeatureInput* input = storedInput(at)) {
            firstEntries(input->GetHighlightList());
        }
    }
    // The list's inputs: their first items and highlight entries (the
    // entries themselves are not asked for: telling the inputs among the
    // children once more costs about what it would save).
    if (const HevKrFeatureDefinition* at = ahead(2)) {
        forEachInput(listOf(at), [](const HevKrFeatureInput& input) {
            if (!input.GetItems().empty()) {
                HevKrAskAhead(input.GetItems().front().Get());
            }
            HevKrAskAhead(input.GetHighlightList().data());
        });
    }
}

// The marking walk reads of each definition it marks its first lines (the
// status, the list position, the operator and the result), the result's
// reference down to the host object and its first user data (the feature
// status it writes), each cold on a large tree, one definition after the
// other with nothing to overlap them: on a chain the next one to mark is
// known only once the current one is. A tree built in order has its
// descendants after it in the list, so while the definition at `k` is
// marked those a few places after it are asked for, a level deeper the
// nearer they are, each level read from the one asked for a step before.
// Where the list order is not the walk's, the lines asked for are merely
// read early.
void AskAheadOfMarking(const HevKrFeatureManager::DefinitionList& definitions, std::size_t k) {
    const std::size_t count = definitions.size();
    const auto ahead = [&](std::size_t steps) -> const HevKrFeatureDefinition* {
        return k + steps < count ? definitions[k + steps].Get() : nullptr;
    };
    if (const HevKrFeatureDefinition* farthest = ahead(4)) {
        const char* bytes = reinterpret_cast<const char*>(farthest);
        HevKrAskAhead(bytes);
        HevKrAskAhead(bytes + 64);
    }
    if (const HevKrFeatureDefinition* far = ahead(3)) {
        HevKrAskAhead(far->GetResult().Get());
        HevKrAskAhead(far->GetOperator().Get());
    }
    if (const HevKrFeatureDefinition* near = ahead(2)) {
        if (const HevKrFeatureInfo* info = near->GetResult().Get()) {
            HevKrAskAhead(info->GetImplPtr());
        }
    }
    if (const HevKrFeatureDefinition* next = ahead(1)) {
        const HevKrFeatureInfo* info = next->GetResult().Get();
        if (const HevKrFeatureInfoImpl* impl = info != nullptr ? info->GetImplPtr() : nullptr) {
            HevKrAskAhead(impl->GetObject());
        }
    }
}

// A walk over a change's records reads each record's old object down to
// its host object's serial number (its key), every one cold on a large
// tree once the update that made them has moved on: the references some
// records ahead are asked for, their bodies nearer, the host objects nearer
// still, each level well before the step that reads it.
void AskAheadOfRecords(const HevKrModificationList& records, std::size_t k) {
    constexpr std::size_t kReferenceAhead = 24;
    constexpr std::size_t kBodyAhead = 16;
    constexpr std::size_t kObjectAhead = 8;
    const std::size_t count = records.size();
    if (k + kReferenceAhead < count) {
        HevKrAskAhead(records[k + kReferenceAhead].GetOld().Get());
    }
    if (k + kBodyAhead < count) {
        if (const HevKrFeatureInfo* info = records[k + kBodyAhead].GetOld().Get()) {
            HevKrAskAhead(info->GetImplPtr());
        }
    }
    if (k + kObjectAhead < count) {
        const HevKrFeatureInfo* info = records[k + kObjectAhead].GetOld().Get();
        if (const HevKrFeatureInfoImpl* impl = info != nullptr ? info->GetImplPtr() : nullptr) {
            if (const char* object = reinterpret_cast<const char*>(impl->GetObject())) {
                // Its key, the serial number, lies in its first line.
                HevKrAskAhead(object);
            }
        }
    }
}

}  // namespace

HevKrFeatureManagerEvent::HevKrFeatureManagerEvent(std::int32_t kindValue, HevKrFeatureDefinition* definitionValue)
    : kind(kindValue), definition(definitionValue) {}
HevKrFeatureManagerEvent::~HevKrFeatureManagerEvent() = default;

HevKrFeatureEditEvent::HevKrFeatureEditEvent(HevKrFeatureDefinition* definitionValue) : definition(definitionValue) {}
HevKrFeatureEditEvent::~HevKrFeatureEditEvent() = default;

HevKrFeatureManager& HevKrFeatureManager::Instance() {
    // Lives as long as the process: definitions hold host references that
    // must not outlive the host at exit.
    static HevKrFeatureManager* instance = new HevKrFeatureManager();
    return *instance;
}

HevKrFeatureManager::HevKrFeatureManager() { SubscribeToWatcher(); }

void HevKrFeatureManager::SubscribeToWatcher() {
    HevKrDocumentEventWatcher& watcher = HevKrDocumentEventWatcher::Instance();
    Subscribe(&watcher, HevKrCloseDocumentEvent(), &HevKrFeatureManager::OnCloseDocument, 0);
    Subscribe(&watcher, HevKrCommandEvent(), &HevKrFeatureManager::OnCommand, 0);
    Subscribe(&watcher, HevKrChangeObjectsEvent(), &HevKrFeatureManager::OnChangeObjects, 0);
    Subscribe(&watcher, HevKrChangeAttributeEvent(), &HevKrFeatureManager::OnChangeAttribute, 0);
    Subscribe(&watcher, HevKrEndTransactionEvent(), &HevKrFeatureManager::OnEndTransaction, 0);
    m_idleSubscribed = false;
}

HevKrFeatureManager::~HevKrFeatureManager() = default;

// ---- relations

namespace {

// Empties a hash table in time of its entries: clear() zeroes every bucket,
// and a table that once held a whole tree keeps its buckets, so clearing it
// per status change would cost the size of the tree each time.
template <typename Table>
void DropAll(Table& table) {
    if (table.empty()) {
        return;
    }
    if (table.bucket_count() > 8 * table.size() + 64) {
        Table().swap(table);
    } else {
        table.clear();
    }
}

}  // namespace

HevKrFeatureManager::RelationScope::RelationScope(const HevKrFeatureManager& manager) : m_manager(manager) {
    if (m_manager.m_scopeDepth++ == 0) {
        m_manager.BeginOuterScope();
    }
}

bool HevKrFeatureManager::RelationsKeptNow() const {
    const Relations& r = m_relations;
    return m_keepRelations && r.valid && !r.outsideDocument && !r.sharedResults &&
           m_keptAt == HevKrEditCounter::Count();
}

void HevKrFeatureManager::BeginOuterScope() const {
    Relations& r = m_relations;
    if (!RelationsKeptNow()) {
        InvalidateRelations();
        return;
    }
    // Kept: what only held within one operation goes. The answers kept by
    // status (ready answers, the candidates) follow every status change;
    // the marks below a definition also depend on which definitions are
    // parametric, which a parameter write may change unseen.
    r.renamed.clear();
    ++m_changeStamp;
    m_marked.Clear();
    m_markedStamp = ~std::uint64_t(0);
}

HevKrFeatureManager::EditWindow HevKrFeatureManager::OpenEditWindow() const {
    EditWindow window;
    window.edits = HevKrEditCounter::Count();
    window.referenceEdits = HevKrEditCounter::ReferenceCount();
    window.held = m_relations.valid && m_keptAt == window.edits;
    return window;
}

void HevKrFeatureManager::CloseEditWindow(const EditWindow& window) const {
    // Only when the relations held as the window opened, nothing else moved
    // the count since (m_keptAt is still where the window found it), and no
    // reference or item was edited in place: one that another definition
    // holds too would have changed that one as well.
    if (window.held && m_relations.valid && m_keptAt == window.edits &&
        HevKrEditCounter::ReferenceCount() == window.referenceEdits) {
        m_keptAt = HevKrEditCounter::Count();
    }
}

namespace {

void WatchInfo(const HevKrFeatureInfo* info) {
    if (info != nullptr && info->GetImplPtr() != nullptr) {
        info->GetImplPtr()->SetWatched();
    }
}

void WatchList(const HevKrParList* list) {
    if (list == nullptr) {
        return;
    }
    list->SetWatched();
    for (int i = 0; i < list->GetChildCount(); ++i) {
        HevKrParBase* child = list->GetChildAt(i);
        if (child == nullptr) {
            continue;
        }
        if (HevKrIsA<HevKrParList>(child)) {
            WatchList(static_cast<const HevKrParList*>(child));
        } else if (HevKrIsA<HevKrFeatureInput>(child)) {
            const auto* input = static_cast<const HevKrFeatureInput*>(child);
            input->SetWatched();
            for (const HevKrRefPtr<HevKrBRepAccess>& item : input->GetItems()) {
                if (item) {
                    item->SetWatched();
                    WatchInfo(item->GetFeatureInfo());
                    WatchInfo(item->GetReplacementInfo());
                }
            }
        }
    }
}

bool OutsideDocument(const HevKrFeatureInfo* info) {
    return info != nullptr && info->GetObject() != nullptr && info->GetRuntimeSerialNumber() == 0;
}

}  // namespace

void HevKrFeatureManager::Watch(Relations& r, const HevKrFeatureDefinition* definition, const InfoList& inputs) {
    WatchInfo(definition->GetResult().Get());
    if (definition->GetOperator()) {
        WatchList(definition->GetOperator()->GetParameterList());
    }
    r.outsideDocument = r.outsideDocument || OutsideDocument(definition->GetResult().Get()) ||
                        std::any_of(inputs.begin(), inputs.end(), [](const HevKrRefPtr<HevKrFeatureInfo>& input) {
                            return OutsideDocument(input.Get());
                        });
}

HevKrFeatureManager::RelationScope::~RelationScope() { --m_manager.m_scopeDepth; }

bool HevKrFeatureManager::KeyOf(const HevKrFeatureInfo* object, ObjectKey& key) {
    if (object == nullptr || object->GetObject() == nullptr) {
        return false;
    }
    const ON_COMPONENT_INDEX component = object->GetComponentIndexValue();
    key.serial = static_cast<unsigned int>(object->GetRuntimeSerialNumber());
    key.type = static_cast<int>(component.m_type);
    key.index = component.m_index;
    return true;
}

void HevKrFeatureManager::InputKeys(const InfoList& infos, std::vector<ObjectKey>& out) {
    // An input naming a face or an edge of an object is also an input of
    // that object as a whole: the object's replacement or deletion concerns
    // it, and the feature that made the object is its parent.
    const auto add = [&out](const ObjectKey& key) {
        if (std::find(out.begin(), out.end(), key) == out.end()) {
            out.push_back(key);
        }
    };
    for (const HevKrRefPtr<HevKrFeatureInfo>& info : infos) {
        ObjectKey key;
        if (!KeyOf(info.Get(), key)) {
            continue;
        }
        add(key);
        const ON_COMPONENT_INDEX whole = ON_COMPONENT_INDEX::UnsetComponentIndex;
        if (key.type != static_cast<int>(whole.m_type)) {
            key.type = static_cast<int>(whole.m_type);
            key.index = whole.m_index;
            add(key);
        }
    }
}

const HevKrFeatureManager::Relations& HevKrFeatureManager::GetRelations() const {
    Relations& r = m_relations;
    if (r.valid) {
        return r;
    }
    BuildRelations(r);
    ++m_relationBuilds;
    m_keptAt = HevKrEditCounter::Count();
    return r;
}

void HevKrFeatureManager::BuildRelations(Relations& r) const {
    const std::size_t count = m_definitions.size();
    r.outsideDocument = false;
    r.firstByResult.clear();
    r.users.clear();
    r.cyclic.clear();
    r.renamed.clear();
    r.hasResultKey.assign(count, false);
    r.resultKey.assign(count, ObjectKey());
    // The rebuild runs once per update: the tables keep their buckets and
    // the input lists their storage, so that it allocates little beyond the
    // entries themselves.
    r.inputs.resize(count);
    for (std::vector<ObjectKey>& inputs : r.inputs) {
        inputs.clear();
    }
    r.firstByResult.reserve(count);
    r.users.reserve(count);
    InfoList infos;
    for (std::size_t i = 0; i < count; ++i) {
        const HevKrFeatureDefinition* definition = m_definitions[i].Get();
        const std::size_t slot = definition->GetListSlot();
        if (slot >= i || m_definitions[slot].Get() != definition) {
            definition->SetListSlot(i);
        }
        ObjectKey key;
        if (KeyOf(definition->GetResult().Get(), key)) {
            r.hasResultKey[i] = true;
            r.resultKey[i] = key;
            ResultHolders& holders = r.firstByResult.try_emplace(key, ResultHolders{i, 0}).first->second;
            ++holders.count;
        }
        infos.clear();
        definition->GetInputInfos(infos, false);
        Watch(r, definition, infos);
        InputKeys(infos, r.inputs[i]);
        for (const ObjectKey& input : r.inputs[i]) {
            r.users[input].insert(i);
        }
    }
    r.sharedResults = false;
    r.firstByResult.ForEach([&r](const auto& entry) { r.sharedResults = r.sharedResults || entry.second.count > 1; });
    r.valid = true;
    r.cyclicValid = false;
}

bool HevKrFeatureManager::KeptRelationsHold() const {
    const Relations& r = m_relations;
    if (!RelationsKeptNow()) {
        return true;
    }
    Relations fresh;
    BuildRelations(fresh);
    const std::size_t count = m_definitions.size();
    if (r.hasResultKey.size() != count || r.inputs.size() != count) {
        return false;
    }
    const auto sorted = [](std::vector<ObjectKey> keys) {
        std::sort(keys.begin(), keys.end(), [](const ObjectKey& a, const ObjectKey& b) {
            return std::tie(a.serial, a.type, a.index) < std::tie(b.serial, b.type, b.index);
        });
        return keys;
    };
    for (std::size_t i = 0; i < count; ++i) {
        if (r.hasResultKey[i] != fresh.hasResultKey[i] ||
            (fresh.hasResultKey[i] && !(r.resultKey[i] == fresh.resultKey[i])) ||
            sorted(r.inputs[i]) != sorted(fresh.inputs[i])) {
            return false;
        }
    }
    const auto sameUsers = [](const auto& a, const auto& b) {
        std::size_t nonEmpty = 0;
        bool same = true;
        a.ForEach([&](const auto& entry) {
            if (entry.second.empty()) {
                return;
            }
            ++nonEmpty;
            const auto other = b.find(entry.first);
            same = same && other != b.end() &&
                   std::equal(entry.second.begin(), entry.second.end(), other->second.begin(), other->second.end());
        });
        return same && nonEmpty == b.size();
    };
    if (!sameUsers(r.users, fresh.users)) {
        return false;
    }
    if (r.firstByResult.size() != fresh.firstByResult.size()) {
        return false;
    }
    bool sameResults = true;
    fresh.firstByResult.ForEach([&](const auto& entry) {
        const auto kept = r.firstByResult.find(entry.first);
        sameResults = sameResults && kept != r.firstByResult.end() && kept->second.first == entry.second.first &&
                      kept->second.count == entry.second.count;
    });
    return sameResults;
}

std::size_t HevKrFeatureManager::PositionOf(const HevKrFeatureDefinition* definition) const {
    if (definition == nullptr) {
        return kNoPosition;
    }
    const std::size_t slot = definition->GetListSlot();
    return slot < m_definitions.size() && m_definitions[slot].Get() == definition ? slot : kNoPosition;
}

void HevKrFeatureManager::PositionSet::Insert(std::size_t position, const HevKrFeatureDefinition* definition) {
    if (position >= m_owner.size()) {
        m_owner.resize(position + 1, nullptr);
    }
    if (m_owner[position] == nullptr) {
        // Positions erased and set again are listed again: the list is
        // pruned when it outgrows the positions.
        if (m_set.size() > 2 * m_owner.size() + 64) {
            m_set.clear();
            for (std::size_t at = 0; at < m_owner.size(); ++at) {
                if (m_owner[at] != nullptr) {
                    m_set.push_back(at);
                }
            }
        }
        m_set.push_back(position);
    }
    m_owner[position] = definition;
}

bool HevKrFeatureManager::PositionSet::Erase(std::size_t position, const HevKrFeatureDefinition* definition) {
    if (!Contains(position, definition)) {
        return false;
    }
    // Left in the list of set positions: Clear skips the ones emptied since.
    m_owner[position] = nullptr;
    return true;
}

void HevKrFeatureManager::PositionSet::Sorted(std::vector<std::size_t>& out) const {
    // The listed positions become the held ones: a set walked once per pass
    // while a few entries come and go (a chain's next ready feature) would
    // otherwise walk every position erased since the last pruning, up to
    // twice the list's length, on every pass. Pruned in place, so that no
    // list is made and freed per pass.
    m_set.erase(std::remove_if(m_set.begin(), m_set.end(),
                               [this](std::size_t position) { return m_owner[position] == nullptr; }),
                m_set.end());
    std::sort(m_set.begin(), m_set.end());
    m_set.erase(std::unique(m_set.begin(), m_set.end()), m_set.end());
    out.assign(m_set.begin(), m_set.end());
}

void HevKrFeatureManager::PositionSet::Clear() {
    if (m_set.size() > m_owner.size()) {
        std::fill(m_owner.begin(), m_owner.end(), nullptr);
    } else {
        for (std::size_t position : m_set) {
            m_owner[position] = nullptr;
        }
    }
    m_set.clear();
}

void HevKrFeatureManager::ComputeCycles() const {
    Relations& r = m_relations;
    r.cyclic.clear();
    const std::size_t count = m_definitions.size();
    // Every definition's result its own and every input made by a definition
    // before it in the list (as a tree grows): the list order is an order of
    // the graph, so no cycle exists and the graph needs no making.
    if (!r.sharedResults) {
        bool ordered = true;
        for (std::size_t i = 0; i < count && ordered; ++i) {
            if (!r.hasResultKey[i]) {
                continue;
            }
            for (const ObjectKey& input : r.inputs[i]) {
                auto holder = r.firstByResult.find(input);
                if (holder != r.firstByResult.end() && holder->second.first >= i) {
                    ordered = false;
                    break;
                }
            }
        }
        if (ordered) {
            r.cyclicValid = true;
            return;
        }
    }
    // Results lying on a cycle of "used as input by" (the definitions that
    // would feed themselves): the strongly connected components of the
    // graph over result objects, found without recursion.
    KeyTable<int> indexOf;
    indexOf.reserve(count);
    std::vector<ObjectKey> nodes;
    nodes.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (r.hasResultKey[i] && indexOf.try_emplace(r.resultKey[i], static_cast<int>(nodes.size())).second) {
            nodes.push_back(r.resultKey[i]);
        }
    }
    std::vector<std::vector<int>> edges(nodes.size());
    std::vector<bool> selfLoop(nodes.size(), false);
    for (std::size_t n = 0; n < nodes.size(); ++n) {
        auto users = r.users.find(nodes[n]);
        if (users == r.users.end()) {
            continue;
        }
        for (std::size_t user : users->second) {
            if (!r.hasResultKey[user]) {
                continue;
            }
            const int target = indexOf[r.resultKey[user]];
            if (target == static_cast<int>(n)) {
                selfLoop[n] = true;
            }
            edges[n].push_back(target);
        }
    }
    const int size = static_cast<int>(nodes.size());
    std::vector<int> order(size, -1);
    std::vector<int> low(size, 0);
    std::vector<bool> onStack(size, false);
    std::vector<int> stack;
    // Reused from start to start and component to component.
    std::vector<std::pair<int, std::size_t>> work;
    std::vector<int> component;
    int counter = 0;
    for (int start = 0; start < size; ++start) {
        if (order[start] >= 0) {
            continue;
        }
        work.assign(1, {start, 0});
        order[start] = low[start] = counter++;
        stack.push_back(start);
        onStack[start] = true;
        while (!work.empty()) {
            const int v = work.back().first;
            std::size_t& next = work.back().second;
            if (next < edges[v].size()) {
                const int w = edges[v][next++];
                if (order[w] < 0) {
                    order[w] = low[w] = counter++;
                    stack.push_back(w);
                    onStack[w] = true;
                    work.emplace_back(w, 0);
                } else if (onStack[w]) {
                    low[v] = std::min(low[v], order[w]);
                }
                continue;
            }
            if (low[v] == order[v]) {
                component.clear();
                int w = -1;
                do {
                    w = stack.back();
                    stack.pop_back();
                    onStack[w] = false;
                    component.push_back(w);
                } while (w != v);
                if (component.size() > 1 || selfLoop[v]) {
                    for (int member : component) {
                        r.cyclic.insert(nodes[member]);
                    }
                }
            }
            work.pop_back();
            if (!work.empty()) {
                const int parent = work.back().first;
                low[parent] = std::min(low[parent], low[v]);
            }
        }
    }
    r.cyclicValid = true;
}


void HevKrFeatureManager::RefreshRelations(const HevKrFeatureDefinition* definition) const {
    ++m_changeStamp;
    Relations& r = m_relations;
    if (!r.valid) {
        return;
    }
    const std::size_t i = PositionOf(definition);
    if (i == kNoPosition) {
        r.valid = false;
        ++m_structureStamp;
        return;
    }
    ObjectKey resultKey;
    const bool hasResult = KeyOf(definition->GetResult().Get(), resultKey);
    if (hasResult != r.hasResultKey[i] || (hasResult && !(resultKey == r.resultKey[i]))) {
        // Patched only when the result moved from an object no other
        // definition holds to one no definition holds yet (a rebuild).
        const ObjectKey oldKey = r.resultKey[i];
        auto first = r.firstByResult.find(oldKey);
        if (!hasResult || !r.hasResultKey[i] || r.firstByResult.count(resultKey) != 0 ||
            first == r.firstByResult.end() || first->second.first != i || first->second.count != 1) {
            r.valid = false;
            ++m_structureStamp;
            return;
        }
        r.firstByResult.erase(first);
        r.firstByResult.emplace(resultKey, ResultHolders{i, 1});
        r.resultKey[i] = resultKey;
        if (r.cyclic.erase(oldKey) != 0) {
            r.cyclic.insert(resultKey);
        }
        r.renamed[oldKey] = resultKey;
        if (r.users.find(resultKey) != r.users.end()) {
            // Definitions already naming the new result gain a parent: the
            // graph over results changed shape.
            r.cyclicValid = false;
            ++m_structureStamp;
        }
    }
    // Asked twice per rebuilt feature (its rebuild, its hand-over): the
    // working lists are kept between questions.
    Scratch<InfoList> infosLease(m_scratch.refreshInfos);
    Scratch<std::vector<ObjectKey>> inputsLease(m_scratch.refreshInputs);
    InfoList& infos = *infosLease;
    std::vector<ObjectKey>& inputs = *inputsLease;
    definition->GetInputInfos(infos, false);
    Watch(r, definition, infos);
    InputKeys(infos, inputs);
    std::vector<ObjectKey>& previous = r.inputs[i];
    if (inputs == previous) {
        return;
    }
    Scratch<std::vector<ObjectKey>> removedLease(m_scratch.refreshRemoved);
    Scratch<std::vector<ObjectKey>> addedLease(m_scratch.refreshAdded);
    std::vector<ObjectKey>& removed = *removedLease;
    std::vector<ObjectKey>& added = *addedLease;
    for (const ObjectKey& key : previous) {
        if (std::find(inputs.begin(), inputs.end(), key) == inputs.end()) {
            removed.push_back(key);
        }
    }
    for (const ObjectKey& key : inputs) {
        if (std::find(previous.begin(), previous.end(), key) == previous.end()) {
            added.push_back(key);
        }
    }
    // The graph over results keeps its shape when the inputs follow a
    // replaced result, or when the objects that came and went are no
    // definition's result (an outside input replaced): those are no node of
    // it, and no parent, cycle or ready answer depends on them. Anything
    // else may make or break a cycle.
    std::size_t removedNodes = 0;
    std::size_t addedNodes = 0;
    bool followed = true;
    for (const ObjectKey& key : removed) {
        auto renamed = r.renamed.find(key);
        if (renamed == r.renamed.end() && r.firstByResult.find(key) == r.firstByResult.end()) {
            continue;
        }
        ++removedNodes;
        followed = followed && renamed != r.renamed.end() &&
                   std::find(added.begin(), added.end(), renamed->second) != added.end();
    }
    for (const ObjectKey& key : added) {
        if (r.firstByResult.find(key) != r.firstByResult.end()) {
            ++addedNodes;
        }
    }
    const bool shapeKept = followed && removedNodes == addedNodes;
    for (const ObjectKey& key : removed) {
        auto users = r.users.find(key);
        if (users != r.users.end()) {
            users->second.erase(i);
            if (users->second.empty()) {
                r.users.erase(users);
            }
        }
    }
    for (const ObjectKey& key : added) {
        r.users[key].insert(i);
    }
    previous = inputs;
    if (!shapeKept) {
        r.cyclicValid = false;
        ++m_structureStamp;
    }
}

bool HevKrFeatureManager::IsAcyclic() const {
    GetRelations();
    if (!m_relations.cyclicValid) {
        ComputeCycles();
    }
    return m_relations.cyclic.empty();
}

void HevKrFeatureManager::UpdateCandidate(std::size_t position) const {
    HevKrFeatureDefinition* definition = m_definitions[position].Get();
    bool candidate = definition->GetStatus() == 1;
    if (candidate) {
        for (HevKrFeatureDefinition* parent : ParentsOf(definition)) {
            if (parent->GetStatus() == 1) {
                candidate = false;
                break;
            }
        }
    }
    if (candidate) {
        m_candidates.Insert(position, definition);
    } else {
        m_candidates.Erase(position, definition);
    }
}

void HevKrFeatureManager::NoteStatusChange(const HevKrFeatureDefinition* definition, int before, int after) {
    if (before == after) {
        return;
    }
    if (after == 1) {
        ++m_enterGeneration;
    }
    if (before == 1) {
        ++m_leaveGeneration;
    }
    DropMarkedUpward(definition);
    // Only while the relations hold: otherwise the set is rebuilt when next
    // asked for.
    const Relations& r = m_relations;
    if (!r.valid || m_candidatesStamp != m_structureStamp) {
        return;
    }
    const std::size_t at = PositionOf(definition);
    if (at == kNoPosition) {
        return;
    }
    UpdateCandidate(at);
    if (!r.hasResultKey[at]) {
        return;
    }
    auto users = r.users.find(r.resultKey[at]);
    if (users != r.users.end()) {
        for (std::size_t user : users->second) {
            UpdateCandidate(user);
        }
    }
}

void HevKrFeatureManager::NoteModeChange(const HevKrFeatureDefinition*) {
    m_marked.Clear();
    m_markedStamp = ~std::uint64_t(0);
}

bool HevKrFeatureManager::MarkedBelow(const HevKrFeatureDefinition* definition) const {
    return m_markedStamp == m_structureStamp && m_marked.Contains(PositionOf(definition), definition);
}

void HevKrFeatureManager::DropMarkedUpward(const HevKrFeatureDefinition* definition) const {
    if (m_markedStamp != m_structureStamp) {
        m_marked.Clear();
        return;
    }
    if (!m_marked.Erase(PositionOf(definition), definition)) {
        return;
    }
    if (!m_relations.valid) {
        m_marked.Clear();
        m_markedStamp = ~std::uint64_t(0);
        return;
    }
    // Every ancestor of a marked definition that is marked itself has it in
    // its descendance: those go too, and the walk stops at unmarked ones.
    std::vector<const HevKrFeatureDefinition*> work{definition};
    while (!work.empty()) {
        const HevKrFeatureDefinition* current = work.back();
        work.pop_back();
        for (HevKrFeatureDefinition* parent : ParentsOf(const_cast<HevKrFeatureDefinition*>(current))) {
            if (m_marked.Erase(PositionOf(parent), parent)) {
                work.push_back(parent);
            }
        }
    }
}

HevKrFeatureDefinition* HevKrFeatureManager::ParentOf(const ObjectKey& key) const {
    const Relations& r = GetRelations();
    auto found = r.firstByResult.find(key);
    return found == r.firstByResult.end() ? nullptr : m_definitions[found->second.first].Get();
}

HevKrFeatureManager::ParentList HevKrFeatureManager::ParentsOf(HevKrFeatureDefinition* definition) const {
    ParentList parents;
    const Relations& r = GetRelations();
    const std::size_t at = PositionOf(definition);
    if (at == kNoPosition) {
        InfoList inputs;
        definition->GetInputInfos(inputs, false);
        for (const HevKrRefPtr<HevKrFeatureInfo>& input : inputs) {
            ObjectKey key;
            HevKrFeatureDefinition* parent = KeyOf(input.Get(), key) ? ParentOf(key) : nullptr;
            if (parent != nullptr && parent != definition) {
                parents.push_back(parent);
            }
        }
        return parents;
    }
    for (const ObjectKey& key : r.inputs[at]) {
        HevKrFeatureDefinition* parent = ParentOf(key);
        if (parent != nullptr && parent != definition) {
            parents.push_back(parent);
        }
    }
    return parents;
}

void HevKrFeatureManager::ChildrenOf(HevKrFeatureDefinition* definition, DefinitionList& out) const {
    const Relations& r = GetRelations();
    const std::size_t at = PositionOf(definition);
    if (at == kNoPosition || !r.hasResultKey[at]) {
        if (definition != nullptr && definition->GetResult()) {
            // Not in the tree: asked directly.
            for (const DefinitionRef& candidate : m_definitions) {
                if (candidate->UsesInput(definition->GetResult().Get())) {
                    out.push_back(candidate);
                }
            }
        }
        return;
    }
    auto users = r.users.find(r.resultKey[at]);
    if (users != r.users.end()) {
        for (std::size_t user : users->second) {
            out.push_back(m_definitions[user]);
        }
    }
}

// ---- the tree

void HevKrFeatureManager::SetFeatureCreator(const HevKrRefPtr<HevKrFeatureCreator>& creator) { m_creator = creator; }

HevKrFeatureManager::DefinitionRef HevKrFeatureManager::CreateFeatureDefinition(
    const HevKrRefPtr<HevKrFeatureInfo>& result, const HevKrWString& name, const HevKrWString& typeName) {
    if (!m_creator) {
        return nullptr;
    }
    HevKrRefPtr<HevKrBuildOperator> op = m_creator->CreateOperator(typeName);
    if (!op) {
        return nullptr;
    }
    auto definition = HevKrMakeRef<HevKrFeatureDefinition>();
    definition->Init(op, result, name, typeName);
    definition->PrepareOperator();
    definition->UpdateResultAttributes();
    return definition;
}

const HevKrFeatureDefinition* HevKrFeatureManager::FindListed(const HevKrFeatureDefinition* definition) const {
    if (definition == nullptr) {
        return nullptr;
    }
    // At most one definition of the tree has a given serial number (AddFeature
    // refuses a second), and a definition takes its stored number before it
    // is added, so the number finds it.
    const auto it = m_bySerial.find(definition->GetSerialNumber());
    if (it == m_bySerial.end() || !it->second->IsSameDefinition(definition)) {
        return nullptr;
    }
    return it->second;
}

long HevKrFeatureManager::FindIndex(const HevKrFeatureDefinition* definition) const {
    const HevKrFeatureDefinition* listed = FindListed(definition);
    if (listed == nullptr) {
        return -1;
    }
    const auto it = std::find_if(m_definitions.begin(), m_definitions.end(),
                                 [listed](const DefinitionRef& entry) { return entry.Get() == listed; });
    return it == m_definitions.end() ? -1 : static_cast<long>(it - m_definitions.begin());
}

void HevKrFeatureManager::EraseAt(std::size_t index) {
    const HevKrFeatureDefinition* definition = m_definitions[index].Get();
    const auto it = m_bySerial.find(definition->GetSerialNumber());
    if (it != m_bySerial.end() && it->second == definition) {
        m_bySerial.erase(it);
    }
    m_definitions.erase(m_definitions.begin() + static_cast<std::ptrdiff_t>(index));
}

void HevKrFeatureManager::InsertAt(std::size_t index, const DefinitionRef& definition) {
    m_definitions.insert(m_definitions.begin() + static_cast<std::ptrdiff_t>(index), definition);
    m_bySerial[definition->GetSerialNumber()] = definition.Get();
}

void HevKrFeatureManager::EraseRemovedAt(std::size_t index) {
    const auto it = m_removedSerials.find(m_removed[index]->GetSerialNumber());
    if (it != m_removedSerials.end() && --it->second == 0) {
        m_removedSerials.erase(it);
    }
    m_removed.erase(m_removed.begin() + static_cast<std::ptrdiff_t>(index));
}

bool HevKrFeatureManager::Contains(const HevKrFeatureDefinition* definition) const {
    return FindListed(definition) != nullptr;
}

bool HevKrFeatureManager::AddFeature(HevKrFeatureDefinition* definition) {
    if (definition == nullptr || !m_creator || m_creator->GetFlag(definition->GetTypeName()) == 0) {
        return false;
    }
    if (FindListed(definition) != nullptr) {
        return false;
    }
    // A definition is in the tree or among the removed ones, never both.
    if (m_removedSerials.count(definition->GetSerialNumber()) != 0) {
        for (std::size_t i = 0; i < m_removed.size(); ++i) {
            if (m_removed[i].Get() == definition || m_removed[i]->IsSameDefinition(definition)) {
                EraseRemovedAt(i);
                break;
            }
        }
    }
    InsertAt(m_definitions.size(), DefinitionRef(definition));
    InvalidateRelations();
    Publish(HevKrFeatureManagerEvent(1, definition), 0);
    return true;
}

bool HevKrFeatureManager::RemoveFeature(HevKrFeatureDefinition* definition, bool rememberResult, bool undoOrRedo) {
    const long index = FindIndex(definition);
    if (index < 0) {
        return false;
    }
    DefinitionRef held = m_definitions[static_cast<std::size_t>(index)];
    const HevKrRefPtr<HevKrFeatureInfo>& result = held->GetResult();
    if (result) {
        result->RemoveFeatureStatus();
        HevKrRefPtr<HevKrTopObject> topology = result->GetTopObject();
        if (!topology || !topology->IsValid() || result->IsDeleted()) {
            held->RestoreHiddenInputs(undoOrRedo);
        }
    } else {
        held->RestoreHiddenInputs(undoOrRedo);
    }
    if (rememberResult) {
        held->SetRemovalSerial(result.Get());
    }
    m_removed.push_back(held);
    ++m_removedSerials[held->GetSerialNumber()];
    ++m_removedCount;
    // The definitions that followed it: an undo of the removal puts it back
    // before the first of them still listed, where it stood (the tree's
    // order is the order of updates and of the stored features).
    std::vector<std::int32_t>& following = m_removedFollowing[held->GetSerialNumber()];
    following.clear();
    for (std::size_t k = static_cast<std::size_t>(index) + 1; k < m_definitions.size(); ++k) {
        following.push_back(m_definitions[k]->GetSerialNumber());
    }
    const long at = FindIndex(held.Get());
    if (at >= 0) {
        EraseAt(static_cast<std::size_t>(at));
    }
    InvalidateRelations();
    Publish(HevKrFeatureManagerEvent(2, held.Get()), 0);
    return true;
}

bool HevKrFeatureManager::RemoveFeatureWithInputs(HevKrFeatureDefinition* definition, bool deleteHiddenInputs) {
    if (FindIndex(definition) < 0) {
        return false;
    }
    DefinitionRef held(definition);
    if (deleteHiddenInputs) {
        // Taken out first, so that hidden inputs that lead back to it (an
        // input pattern feeding itself) end the walk.
        const long index = FindIndex(definition);
        EraseAt(static_cast<std::size_t>(index));
        InvalidateRelations();
        definition->DeleteHiddenInputs();
        InsertAt(static_cast<std::size_t>(std::min<long>(index, static_cast<long>(m_definitions.size()))), held);
        InvalidateRelations();
    }
    return RemoveFeature(definition, true, false);
}

bool HevKrFeatureManager::RemoveAllFeatures(bool explodeResults) {
    bool removed = false;
    InfoList results;
    while (!m_definitions.empty()) {
        DefinitionRef definition = m_definitions.front();
        RemoveFeatureWithInputs(definition.Get(), true);
        removed = true;
        if (explodeResults && definition->GetResult()) {
            results.push_back(definition->GetResult());
        }
        // Whatever happened above, the definition is out of the list now.
        const long index = FindIndex(definition.Get());
        if (index >= 0) {
            EraseAt(static_cast<std::size_t>(index));
            InvalidateRelations();
        }
    }
    if (explodeResults) {
        HevKrRefPtr<HevKrPartDocument> document = HevKrPartDocument::GetCurrent();
        for (const HevKrRefPtr<HevKrFeatureInfo>& result : results) {
            if (document && !result->IsDeleted() && result->GetObject() != nullptr) {
                document->Disassemble(result.Get(), false, false);
            }
        }
    }
    return removed;
}

bool HevKrFeatureManager::RemoveLayerFeatures(const HevKrLayer* layer) {
    RelationScope scope(*this);
    if (layer == nullptr) {
        return true;
    }
    const int layerIndex = layer->GetIndex();
    DefinitionList collected;
    for (const DefinitionRef& definition : m_definitions) {
        const int index = definition->GetLayerIndex();
        if (index >= 0 && layer->Contains(index)) {
            collected.push_back(definition);
        }
    }
    HevKrRefPtr<HevKrPartDocument> document = HevKrPartDocument::GetCurrent();
    auto removeOne = [&](std::size_t position) {
        DefinitionRef definition = collected[position];
        collected.erase(collected.begin() + static_cast<std::ptrdiff_t>(position));
        RemoveFeature(definition.Get(), false, false);
        if (document && definition->GetResult()) {
            document->DeleteResult(definition->GetResult().Get(), false, false);
        }
    };
    // Sweeps from the back of the list, where children usually stand, so
    // that a chain goes in one sweep. A sweep that removes nothing meets
    // features feeding each other: the first of them goes anyway.
    while (!collected.empty()) {
        bool removedAny = false;
        for (std::size_t position = collected.size(); position-- > 0;) {
            if (position >= collected.size()) {
                continue;
            }
            DefinitionList children;
            if (collected[position]->GetResult()) {
                CollectChildren(collected[position]->GetResult().Get(), children);
            }
            const bool childOnLayer =
                std::any_of(children.begin(), children.end(), [&](const DefinitionRef& child) {
                    return child.Get() != collected[position].Get() && child->GetLayerIndex() == layerIndex;
                });
            if (!childOnLayer) {
                removeOne(position);
                removedAny = true;
            }
        }
        if (!removedAny) {
            removeOne(0);
        }
    }
    return true;
}

void HevKrFeatureManager::RestoreRemovedFeatures(const HevKrModificationList& records) {
    for (const HevKrModificationInfo& record : records) {
        if ((record.GetKind() != HevKrModAdded && record.GetKind() != HevKrModReplaced) || !record.GetNew()) {
            continue;
        }
        const HevKrFeatureInfo* object = record.GetNew().Get();
        for (std::size_t i = 0; i < m_removed.size();) {
            DefinitionRef entry = m_removed[i];
            if (!SameObject(entry->GetResult().Get(), object)) {
                ++i;
                continue;
            }
            EraseRemovedAt(i);
            if (AddFeature(entry.Get())) {
                PutBackInPlace(entry);
                entry->UpdateResultAttributes();
            }
        }
    }
}

void HevKrFeatureManager::PutBackInPlace(const DefinitionRef& definition) {
    const auto found = m_removedFollowing.find(definition->GetSerialNumber());
    if (found == m_removedFollowing.end()) {
        return;
    }
    const std::vector<std::int32_t> following = std::move(found->second);
    m_removedFollowing.erase(found);
    const long at = FindIndex(definition.Get());
    if (at < 0) {
        return;
    }
    for (std::int32_t serial : following) {
        const auto listed = m_bySerial.find(serial);
        const long before = listed != m_bySerial.end() ? FindIndex(listed->second) : -1;
        if (before < 0) {
            continue;
        }
        if (before < at) {
            DefinitionRef held = definition;
            EraseAt(static_cast<std::size_t>(at));
            InsertAt(static_cast<std::size_t>(before), held);
            InvalidateRelations();
        }
        return;
    }
}

// ---- queries

HevKrFeatureDefinition* HevKrFeatureManager::FindFeature(const HevKrFeatureInfo* object) const {
    if (object == nullptr) {
        return nullptr;
    }
    RelationScope scope(*this);
    ObjectKey key;
    if (KeyOf(object, key)) {
        return ParentOf(key);
    }
    for (const DefinitionRef& definition : m_definitions) {
        if (SameObject(definition->GetResult().Get(), object)) {
            return definition.Get();
        }
    }
    return nullptr;
}

void HevKrFeatureManager::CollectChildren(const HevKrFeatureInfo* object, DefinitionList& out) const {
    if (object == nullptr) {
        return;
    }
    RelationScope scope(*this);
    ObjectKey key;
    if (KeyOf(object, key)) {
        const Relations& r = GetRelations();
        auto users = r.users.find(key);
        if (users != r.users.end()) {
            for (std::size_t user : users->second) {
                out.push_back(m_definitions[user]);
            }
        }
        return;
    }
    for (const DefinitionRef& definition : m_definitions) {
        if (definition->UsesInput(object)) {
            out.push_back(definition);
        }
    }
}

bool HevKrFeatureManager::IsDescendantResult(const HevKrFeatureInfo* object, HevKrFeatureDefinition* definition) const {
    RelationScope scope(*this);
    Visited visited;
    return IsDescendantResult(object, definition, visited);
}

bool HevKrFeatureManager::IsDescendantResult(const HevKrFeatureInfo* object, HevKrFeatureDefinition* definition,
                                             Visited& visited) const {
    if (definition == nullptr || object == nullptr) {
        return false;
    }
    if (SameObject(definition->GetResult().Get(), object)) {
        return true;
    }
    if (!Visit(visited, definition) || !definition->GetResult()) {
        return false;
    }
    DefinitionList children;
    ChildrenOf(definition, children);
    for (const DefinitionRef& child : children) {
        if (IsDescendantResult(object, child.Get(), visited)) {
            return true;
        }
    }
    return false;
}

bool HevKrFeatureManager::HasUpdateCycle(HevKrFeatureDefinition* definition) const {
    if (definition == nullptr || !definition->GetResult()) {
        return false;
    }
    RelationScope scope(*this);
    // The result would be produced again below: it lies on a cycle of the
    // graph over results. Without any cycle the answer needs no key (reading
    // it follows the result to its host object, a cache miss or more on a
    // large tree, asked for every definition a pass or a marking meets).
    if (m_relations.valid && m_relations.cyclicValid && m_relations.cyclic.empty()) {
        return false;
    }
    ObjectKey key;
    if (KeyOf(definition->GetResult().Get(), key)) {
        GetRelations();
        if (!m_relations.cyclicValid) {
            ComputeCycles();
        }
        return m_relations.cyclic.count(key) != 0;
    }
    return false;
}

bool HevKrFeatureManager::IsHiddenInput(const HevKrFeatureInfo* object) const {
    return std::any_of(m_definitions.begin(), m_definitions.end(),
                       [object](const DefinitionRef& definition) { return definition->HidesInput(object); });
}

bool HevKrFeatureManager::ReplaceInput(const HevKrRefPtr<HevKrFeatureInfo>& oldObject,
                                       const HevKrRefPtr<HevKrFeatureInfo>& newObject) {
    bool replaced = false;
    const DefinitionList definitions = m_definitions;
    for (const DefinitionRef& definition : definitions) {
        if (definition->UsesInput(oldObject.Get()) && definition->ReplaceInput(oldObject, newObject)) {
            replaced = true;
            InvalidateRelations();
        }
    }
    return replaced;
}

// ---- edits

bool HevKrFeatureManager::EditDefinition(HevKrFeatureDefinition* definition, bool morph) {
    HevKrRefPtr<HevKrPartDocument> document = HevKrPartDocument::GetCurrent();
    const HevKrRefPtr<HevKrFeatureInfo> result = definition->GetResult();
    unsigned int undoMark = 0;
    if (result) {
        if (morph) {
            definition->SetMorphing(true);
            return EditObject(result);
        }
        // The record holds the showing of a hidden result; it is closed here
        // so that no record stays open when no edit command starts.
        undoMark = document->GetUndoMark();
        document->BeginUndoRecord(HevKrWString(u"Edit Feature"), true);
        definition->SetStatus(4);
        if (!result->IsVisible()) {
            m_shown.push_back(result);
            result->SetVisible(true);
            m_shownForFreeform = false;
        }
        document->EndUndoRecord();
    }
    document->UnselectAll();
    HevKrFeatureEditEvent event(definition);
    if (result && !morph && document->GetUndoMark() != undoMark) {
        event.madeUndoStep = true;
        event.undoMark = undoMark;
    }
    Publish(event, 0);
    return event.result != 0;
}

bool HevKrFeatureManager::EditFeature(HevKrFeatureDefinition* definition, bool allowMorph) {
    if (definition == nullptr) {
        return false;
    }
    return EditDefinition(definition, allowMorph && definition->GetResult() && ControlKeyDown());
}

bool HevKrFeatureManager::EditObject(const HevKrRefPtr<HevKrFeatureInfo>& object) {
    if (!object || object->IsMesh()) {
        return false;
    }
    HevKrRefPtr<HevKrPartDocument> document = HevKrPartDocument::GetCurrent();
    const int kind = object->GetObjectType();
    HevKrFeatureDefinition* join = nullptr;
    for (const DefinitionRef& definition : m_definitions) {
        const bool fits = (kind == 2 && definition->IsJoin()) || (kind == 1 && definition->IsCurveJoin());
        if (fits && definition->UsesInput(object.Get())) {
            join = definition.Get();
        }
    }
    if (join != nullptr && join->GetResult()) {
        document->SelectResult(join->GetResult().Get(), true);
    } else {
        if (!object->IsVisible()) {
            document->BeginUndoRecord(HevKrWString(u"Edit Freeform"), true);
            m_shown.push_back(object);
            object->SetVisible(true);
            m_shownForFreeform = true;
            document->EndUndoRecord();
        }
        document->SelectResult(object.Get(), true);
    }
    HevKrFeatureEditEvent event(nullptr);
    Publish(event, 0);
    return event.result != 0;
}

bool HevKrFeatureManager::EditPickedObject(const HevKrRefPtr<HevKrFeatureInfo>& object, const Krx3DPoint& pickPoint,
                                           const Krx3DLine& pickLine) {
    if (!object || m_commandDepth > 0) {
        return false;
    }
    m_shown.clear();
    m_shownForFreeform = false;
    DefinitionRef own(FindFeature(object.Get()));
    if (!own) {
        return EditObject(object);
    }
    DefinitionRef reached = own;
    HevKrRefPtr<HevKrFeatureInfo> datum;
    for (int step = 0; step < 50 && reached && !datum; ++step) {
        InfoList hidden;
        reached->GetInputInfos(hidden, true);
        double best = 5.5;
        HevKrRefPtr<HevKrFeatureInfo> kept;
        for (const HevKrRefPtr<HevKrFeatureInfo>& input : hidden) {
            std::vector<Krx3DPoint> points;
            if (!input->PickPoints(pickLine, points, true, 1.0)) {
                continue;
            }
            const double limit = input->GetObjectType() == 1 ? 5.0 : 1e-4;
            for (const Krx3DPoint& point : points) {
                const double distance = point.DistanceTo(pickPoint);
                if (distance < limit && distance < best) {
                    best = distance;
                    kept = input;
                }
            }
        }
        if (!kept) {
            break;
        }
        if (HevKrFeatureDefinition* parent = FindFeature(kept.Get())) {
            reached = parent;
        } else {
            datum = kept;
            reached.Reset();
        }
    }
    const HevKrWString& type = own->GetTypeName();
    const bool shiftJoin = (GetKeyState(VK_SHIFT) & 0x8000) != 0 &&
                           (type == u"HevKrJoin" || type == u"HevKrCurveJoin" || type == u"HevKrTrim" ||
                            type == u"HevKrTrimCrv");
    const bool control = ControlKeyDown();
    if (!datum || shiftJoin || control) {
        const DefinitionRef target = (reached && !shiftJoin) ? reached : own;
        if (!target || !target->GetResult()) {
            return false;
        }
        return EditDefinition(target.Get(), control);
    }
    return EditObject(datum);
}

namespace {

// The part of the reference on which the point lies: the face (or segment)
// of it nearest to the point, or the reference itself when it has no parts
// (or names a component already); null when none comes within 1e-3.
HevKrRefPtr<HevKrFeatureInfo> PartUnderPoint(const HevKrRefPtr<HevKrFeatureInfo>& reference, const Krx3DPoint& point) {
    std::vector<HevKrRefPtr<HevKrFeatureInfo>> parts;
    reference->GetSubInfos(parts);
    if (parts.empty()) {
        parts.push_back(reference);
    }
    HevKrRefPtr<HevKrFeatureInfo> best;
    double bestDistance = 1e-3;
    for (const HevKrRefPtr<HevKrFeatureInfo>& part : parts) {
        HevKrRefPtr<HevKrTopObject> topology;
        if (!part || !part->MakeTopObject(topology) || !topology || !HevKrIsA<HevKrTopBody>(topology.Get())) {
            continue;
        }
        const double distance =
            static_cast<const HevKrTopBody*>(topology.Get())->ClosestPoint(point, nullptr, nullptr, 0.0);
        if (distance >= 0.0 && distance < bestDistance) {
            bestDistance = distance;
            best = part;
        }
    }
    return best;
}

}  // namespace

HevKrFeatureDefinition* HevKrFeatureManager::FindInputAt(HevKrFeatureDefinition* definition,
                                                         HevKrRefPtr<HevKrFeatureInfo>& reference,
                                                         const Krx3DPoint& point, const Krx3DLine& line) const {
    if (definition == nullptr || !reference) {
        return nullptr;
    }
    HevKrFeatureDefinition* reached = definition;
    (void)line;  // the point already lies on the result along the line
    // The result of a feature is looked at whole: a component reference
    // still means the object the feature made.
    HevKrRefPtr<HevKrFeatureInfo> current =
        reference->GetComponentNumber() >= 0 ? HevKrFeatureInfo::FromObject(reference->GetObject()) : reference;
    for (int step = 0; step < 50; ++step) {
        const HevKrRefPtr<HevKrBuildOperator>& op = reached->GetOperator();
        const HevKrRefPtr<HevKrFeatureInfo> part = PartUnderPoint(current, point);
        if (!op || !part) {
            return reached;
        }
        HevKrRefPtr<HevKrFeatureInfo> input;
        if (part->GetComponentNumber() >= 0) {
            op->FindInputInfoAt(input, part.Get());
        } else {
            input = op->FindHiddenInputAt(part.Get());
        }
        if (!input || input->GetObject() == nullptr) {
            return reached;
        }
        reference = input;
        current = HevKrFeatureInfo::FromObject(input->GetObject());
        HevKrFeatureDefinition* parent = FindFeature(current.Get());
        if (parent == nullptr) {
            return nullptr;
        }
        reached = parent;
    }
    return reached;
}

bool HevKrFeatureManager::CanEditAsFreeform(const HevKrFeatureInfo* object) const {
    if (object == nullptr) {
        return false;
    }
    const int kind = object->GetObjectType();
    return (kind == 1 || kind == 2) && object->IsNurbs();
}

bool HevKrFeatureManager::CanStartFromSelection() const {
    HevKrPartIterator iterator(HevKrPartDocument::GetCurrent());
    iterator.Reset(false, true);
    auto info = HevKrMakeRef<HevKrFeatureInfo>();
    for (bool found = iterator.GetFirst(*info); found; found = iterator.GetNext(*info)) {
        if (CanEditAsFreeform(info.Get())) {
            return true;
        }
    }
    return false;
}

bool HevKrFeatureManager::HideShownObjects() {
    if (m_shown.empty() || !m_shownForFreeform) {
        return false;
    }
    for (const HevKrRefPtr<HevKrFeatureInfo>& object : m_shown) {
        object->SetVisible(false);
        object->SetHiddenBySystem(true);
    }
    m_shown.clear();
    m_shownForFreeform = false;
    return true;
}

bool HevKrFeatureManager::IsResultShown(HevKrFeatureDefinition* definition) const {
    if (definition == nullptr || !definition->GetResult()) {
        return false;
    }
    const HevKrFeatureInfo* result = definition->GetResult().Get();
    return std::any_of(m_shown.begin(), m_shown.end(),
                       [result](const HevKrRefPtr<HevKrFeatureInfo>& shown) { return SameObject(shown.Get(), result); });
}

bool HevKrFeatureManager::HideFeatureResult(HevKrFeatureDefinition* definition) {
    if (m_shown.empty() || !IsResultShown(definition)) {
        return false;
    }
    definition->GetResult()->SetVisible(false);
    definition->GetResult()->SetHiddenBySystem(true);
    m_shown.clear();
    m_shownForFreeform = false;
    return true;
}

bool HevKrFeatureManager::IsolateFeature(HevKrFeatureDefinition* definition) {
    if (definition == nullptr) {
        return false;
    }
    HevKrRefPtr<HevKrPartDocument> document = HevKrPartDocument::GetCurrent();
    document->BeginUndoRecord(HevKrWString(u"Isolate"), true);
    bool isolated = false;
    HevKrRefPtr<HevKrFeatureInfo> result = definition->GetResult();
    if (result) {
        HevKrRefPtr<HevKrTopObject> topology;
        if (result->MakeTopObject(topology) && topology) {
            HevKrModificationList changes;
            document->SaveResultNoTransaction(topology.Get(), result, changes, 0);
            InvalidateRelations();
            isolated = RemoveFeature(definition, true, false);
        }
    }
    document->EndUndoRecord();
    return isolated;
}

HevKrWString HevKrFeatureManager::MakeUniqueResultName(const HevKrWString& baseName) const {
    HevKrRefPtr<HevKrPartDocument> document = HevKrPartDocument::GetCurrent();
    for (int number = 1; number < INT_MAX; ++number) {
        HevKrWString name = baseName + HevKrWString(number, ".%d");
        if (!document || !document->FindObjectByName(name)) {
            return name;
        }
    }
    return baseName;
}

bool HevKrFeatureManager::ClearObjectMarks(HevKrFeatureInfo* object, bool skip) {
    if (skip || object == nullptr) {
        return false;
    }
    bool cleared = false;
    if (object->IsSelectionMarked()) {
        object->SetSelectionMark(false, 0);
        cleared = true;
    }
    if (object->IsWorkingObject()) {
        object->SetWorkingObject(false);
        cleared = true;
    }
    return cleared;
}

HevKrWString HevKrFeatureManager::GetCommandName(HevKrFeatureDefinition* definition) const {
    if (!m_creator || definition == nullptr) {
        return HevKrWString();
    }
    return m_creator->GetCommandName(definition->GetTypeName());
}

HevKrWString HevKrFeatureManager::GetModelingCommandName() const {
    return m_creator ? m_creator->GetModelingCommandName() : HevKrWString();
}

bool HevKrFeatureManager::IsStoredType(const HevKrWString& typeName) const {
    return m_creator && m_creator->GetFlag(typeName) != 0;
}

void HevKrFeatureManager::PublishStatusChanged(HevKrFeatureDefinition* definition) {
    ++m_changeStamp;
    Publish(HevKrFeatureManagerEvent(4, definition), 0);
}

// ---- update

namespace {

// The outermost of nested walks over the features owns their visits: it notes
// them by list position under a walk number of its own, and frees the owner
// when it ends. A walk started within it leaves both as they are.
template <class V>
class OutermostWalk {
public:
    OutermostWalk(const V*& owner, V& visited, std::uint64_t& walks) : m_owner(owner), m_taken(owner == nullptr) {
        if (m_taken) {
            owner = &visited;
            ++walks;
        }
    }
    ~OutermostWalk() {
        if (m_taken) {
            m_owner = nullptr;
        }
    }
    OutermostWalk(const OutermostWalk&) = delete;
    OutermostWalk& operator=(const OutermostWalk&) = delete;

private:
    const V*& m_owner;
    bool m_taken;
};

// Notes the visit of the definition at its list position on the given walk:
// false where that walk has met it there already.
template <class Visits, class Definition>
bool FirstVisitAt(Visits& visits, std::uint64_t walk, std::size_t position, std::size_t count,
                  Definition* definition) {
    if (visits.size() <= position) {
        visits.resize(std::max(count, position + 1));
    }
    auto& visit = visits[position];
    if (visit.walk == walk && visit.definition == definition) {
        return false;
    }
    visit.walk = walk;
    visit.definition = definition;
    return true;
}

}  // namespace

bool HevKrFeatureManager::IsReadyForUpdate(HevKrFeatureDefinition* definition) const {
    RelationScope scope(*this);
    Visited visited;
    const OutermostWalk<Visited> walk(m_readyVisitsOwner, visited, m_readyWalk);
    return IsReadyForUpdate(definition, visited);
}

bool HevKrFeatureManager::IsReadyForUpdate(HevKrFeatureDefinition* definition, Visited& visited) const {
    if (definition == nullptr) {
        return true;
    }
    if (IsAcyclic()) {
        // Without cycles the answer depends only on the statuses upstream
        // and the relations: kept across passes (see m_readyCache).
        const std::size_t position = PositionOf(definition);
        if (position < m_readyCache.size()) {
            const ReadyEntry& known = m_readyCache[position];
            if (known.definition == definition && known.structure == m_structureStamp &&
                known.generation == (known.ready ? m_enterGeneration : m_leaveGeneration)) {
                return known.ready;
            }
        }
        // Met again on the walk: its first visit answered ready, or the walk
        // would have ended there.
        if (&visited == m_readyVisitsOwner && position != kNoPosition) {
            if (!FirstVisitAt(m_readyVisits, m_readyWalk, position, m_definitions.size(), definition)) {
                return true;
            }
        } else if (!Visit(visited, definition)) {
            return true;
        }
        bool ready = true;
        for (HevKrFeatureDefinition* parent : ParentsOf(definition)) {
            if (parent->GetStatus() == 1 || !IsReadyForUpdate(parent, visited)) {
                ready = false;
                break;
            }
        }
        if (m_handingOver == 0 && position != kNoPosition) {
            if (position >= m_readyCache.size()) {
                m_readyCache.resize(m_definitions.size());
            }
            ReadyEntry& entry = m_readyCache[position];
            entry.definition = definition;
            entry.ready = ready;
            entry.generation = ready ? m_enterGeneration : m_leaveGeneration;
            entry.structure = m_structureStamp;
        }
        return ready;
    }
    if (m_memoStamp != m_changeStamp) {
        DropAll(m_readyMemo);
        m_memoStamp = m_changeStamp;
    }
    auto known = m_readyMemo.find(definition);
    if (known != m_readyMemo.end()) {
        return known->second;
    }
    // A definition met again on the walk is on a cycle: it holds nobody back.
    if (!Visit(visited, definition)) {
        return true;
    }
    bool ready = true;
    for (HevKrFeatureDefinition* parent : ParentsOf(definition)) {
        if (parent->GetStatus() == 1 || !IsReadyForUpdate(parent, visited)) {
            ready = false;
            break;
        }
    }
    m_readyMemo[definition] = ready;
    return ready;
}

int HevKrFeatureManager::GetUpdateState(HevKrFeatureDefinition* definition) const {
    RelationScope scope(*this);
    if (definition == nullptr || definition->GetStatus() == 0) {
        return 0;
    }
    return IsReadyForUpdate(definition) ? 1 : 2;
}

bool HevKrFeatureManager::HasPendingFeatures(int layerIndex) const {
    return std::any_of(m_definitions.begin(), m_definitions.end(), [layerIndex](const DefinitionRef& definition) {
        return definition->GetStatus() == 1 && (layerIndex < 0 || definition->GetLayerIndex() == layerIndex);
    });
}

void HevKrFeatureManager::MarkDescendants(HevKrFeatureDefinition* definition, int status) {
    RelationScope scope(*this);
    Visited visited;
    const OutermostWalk<Visited> walk(m_markVisitsOwner, visited, m_markWalk);
    MarkDescendants(definition, status, visited);
}

bool HevKrFeatureManager::EnterMarking(HevKrFeatureDefinition* definition, int status, Visited& visited) {
    if (definition == nullptr) {
        return false;
    }
    const std::size_t position = &visited == m_markVisitsOwner ? PositionOf(definition) : kNoPosition;
    if (position != kNoPosition) {
        if (!FirstVisitAt(m_markVisits, m_markWalk, position, m_definitions.size(), definition)) {
            return false;
        }
    } else if (!Visit(visited, definition)) {
        return false;
    }
    if (!definition->IsParametric() || HasUpdateCycle(definition)) {
        return false;
    }
    // A definition marked below by an earlier walk, with nothing changed
    // since, would only be marked again.
    const bool remember = status == 1 && IsAcyclic() && !m_relations.sharedResults;
    return !(remember && MarkedBelow(definition));
}

void HevKrFeatureManager::MarkDescendants(HevKrFeatureDefinition* definition, int status, Visited& visited) {
    if (!EnterMarking(definition, status, visited)) {
        return;
    }
    // Depth first without recursion (a chain of features is as deep as it
    // is long): a frame per definition on the walk, the children of all of
    // them in one list, each frame's at the list's end while it is on top.
    // The lists are kept between walks: one walk per definition handed
    // records would otherwise allocate and free both every time.
    using Frame = MarkFrame;
    Scratch<DefinitionList> childrenLease(m_scratch.markChildren);
    Scratch<std::vector<Frame>> framesLease(m_scratch.markFrames);
    DefinitionList& children = *childrenLease;
    std::vector<Frame>& frames = *framesLease;
    const auto open = [&](HevKrFeatureDefinition* entered) {
        Frame frame{entered, children.size(), children.size(), children.size(), m_structureStamp,
                    status == 1 && IsAcyclic() && !m_relations.sharedResults};
        if (entered->GetResult()) {
            ChildrenOf(entered, children);
            frame.end = children.size();
        }
        frames.push_back(frame);
    };
    open(definition);
    while (!frames.empty()) {
        Frame& top = frames.back();
        if (top.next < top.end) {
            const std::size_t at = top.next++;
            HevKrFeatureDefinition* child = children[at].Get();
            const std::size_t childPosition = PositionOf(child);
            if (childPosition != kNoPosition) {
                AskAheadOfMarking(m_definitions, childPosition);
            }
            if (child->IsParametric() || status != 1) {
                child->SetStatus(status);
                if (EnterMarking(child, status, visited)) {
                    // Its own completeness is taken over when its frame closes.
                    open(child);
                } else {
                    frames.back().complete = frames.back().complete && MarkedBelow(child);
                }
            } else {
                // A child that may become parametric later is not covered.
                top.complete = false;
            }
            continue;
        }
        const Frame done = top;
        frames.pop_back();
        children.erase(children.begin() + static_cast<std::ptrdiff_t>(done.begin), children.end());
        if (done.complete && done.stamp == m_structureStamp && done.definition->GetStatus() == 1) {
            if (m_markedStamp != m_structureStamp) {
                m_marked.Clear();
                m_markedStamp = m_structureStamp;
            }
            const std::size_t position = PositionOf(done.definition);
            if (position != kNoPosition) {
                m_marked.Insert(position, done.definition);
            }
        }
        if (!frames.empty()) {
            frames.back().complete = frames.back().complete && MarkedBelow(done.definition);
        }
    }
}

void HevKrFeatureManager::CollectPending(const HevKrLayer* layer, DefinitionList& pending) const {
    RelationScope scope(*this);
    GetRelations();
    if (m_candidatesStamp != m_structureStamp) {
        m_candidates.Clear();
        for (std::size_t i = 0; i < m_definitions.size(); ++i) {
            UpdateCandidate(i);
        }
        m_candidatesStamp = m_structureStamp;
    }
    pending.clear();
    // Every ready definition is a candidate; taken in list order.
    Scratch<std::vector<std::size_t>> candidates(m_scratch.positions);
    m_candidates.Sorted(*candidates);
    for (std::size_t position : *candidates) {
        const DefinitionRef& definition = m_definitions[position];
        if (definition->GetStatus() != 1 || !definition->IsParametric()) {
            continue;
        }
        if (layer != nullptr) {
            const int index = definition->GetLayerIndex();
            if (index < 0 || !layer->Contains(index)) {
                continue;
            }
        }
        if (IsReadyForUpdate(definition.Get())) {
            pending.push_back(definition);
        }
    }
}

bool HevKrFeatureManager::RebuildOne(HevKrFeatureDefinition* definition, HevKrChangeObjectsEvent& event, int saveType) {
    DefinitionRef held(definition);
    m_current = held;
    // The rebuild's records, in a list kept between rebuilds.
    Scratch<HevKrModificationList> recordsLease(m_scratch.rebuildRecords);
    HevKrModificationList& records = *recordsLease;
    const bool without = definition->GetRemovalNote().kind == HevKrFeatureDefinition::RebuildingWithout;
    const EditWindow window = OpenEditWindow();
    const bool rebuilt = definition->Update(records, saveType);
    ++m_handingOver;
    RefreshRelations(definition);
    CloseEditWindow(window);
    if (without) {
        // Told once the tree knows the new result, so that whoever lists the
        // feature finds it by that result.
        definition->SetRemovalNoteKind(rebuilt ? HevKrFeatureDefinition::RebuiltWithout
                                               : HevKrFeatureDefinition::NotRebuiltWithout);
        SayAboutFeature(rebuilt ? "FeatureRebuiltWithout" : "FeatureNotRebuiltWithout", *definition,
                        definition->GetRemovalNote().objectName);
        PublishStatusChanged(definition);
    }
    if (rebuilt) {
        event.AddObjects(records);
        PropagateModifications(records);
    }
    --m_handingOver;
    m_current.Reset();
    return rebuilt;
}

bool HevKrFeatureManager::PropagateModifications(const HevKrModificationList& records) {
    if (records.empty()) {
        return false;
    }
    RelationScope scope(*this);
    // Only definitions whose inputs name a deleted or replaced object can
    // take a record; they are asked in list order.
    Scratch<std::vector<std::size_t>> touchedLease(m_scratch.touched);
    std::vector<std::size_t>& touched = *touchedLease;
    bool unkeyed = false;
    {
        const Relations& r = GetRelations();
        for (const HevKrModificationInfo& record : records) {
            if (record.GetKind() != HevKrModDeleted && record.GetKind() != HevKrModReplaced) {
                continue;
            }
            ObjectKey key;
            if (!KeyOf(record.GetOld().Get(), key)) {
                unkeyed = unkeyed || record.GetOld();
                continue;
            }
            auto users = r.users.find(key);
            if (users != r.users.end()) {
                touched.insert(touched.end(), users->second.begin(), users->second.end());
            }
        }
    }
    Scratch<DefinitionList> definitionsLease(m_scratch.definitions);
    DefinitionList& definitions = *definitionsLease;
    // The walks marking below ask every child its mode.
    const HevKrFeatureDefinition::ModeScope modes;
    if (unkeyed) {
        definitions = m_definitions;
    } else {
        std::sort(touched.begin(), touched.end());
        touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
        for (std::size_t index : touched) {
            definitions.push_back(m_definitions[index]);
        }
    }
    bool marked = false;
    for (std::size_t k = 0; k < definitions.size(); ++k) {
        AskAhead(definitions, k);
        const DefinitionRef& definition = definitions[k];
        if (m_current && (definition.Get() == m_current.Get())) {
            continue;
        }
        const EditWindow window = OpenEditWindow();
        const bool applied = definition->ApplyModifications(records);
        if (applied || HevKrEditCounter::Count() != window.edits) {
            RefreshRelations(definition.Get());
        }
        CloseEditWindow(window);
        if (applied) {
            MarkDescendants(definition.Get(), 1);
            marked = true;
        }
    }
    return marked;
}

void HevKrFeatureManager::Cascade(HevKrChangeObjectsEvent& event, const HevKrLayer* layer, bool* rebuilt) {
    const std::size_t passLimit = m_definitions.size() + 1;
    for (std::size_t pass = 0; pass < passLimit; ++pass) {
        Scratch<DefinitionList> pending(m_scratch.pending);
        CollectPending(layer, *pending);
        bool attempted = false;
        for (const DefinitionRef& definition : *pending) {
            if (definition->GetStatus() != 1 || !definition->IsParametric() || HasUpdateCycle(definition.Get())) {
                continue;
            }
            attempted = true;
            if (RebuildOne(definition.Get(), event, 3) && rebuilt != nullptr) {
                *rebuilt = true;
            }
        }
        if (!attempted) {
            break;
        }
    }
}

void HevKrFeatureManager::UpdateFeatures(bool full, int saveType) {
    RelationScope scope(*this);
    if (!full && !m_automaticUpdate) {
        return;
    }
    if (!m_dynamicUpdate && saveType == 1) {
        return;
    }
    if (!full) {
        bool updateAll = false;
        if (HevKrGlobalOptions::Instance()) {
            updateAll = HevKrGlobalOptions::Instance()->IsUpdateAll();
        }
        m_updateLevel = updateAll ? 0 : 1;
    }
    // The records of every rebuild gather in the event: a large update's
    // list grows through many sizes.
    Scratch<HevKrModificationList> eventRecords(m_scratch.updateRecords);
    HevKrAutomaticUpdateEvent event(0);
    event.EditObjects().swap(*eventRecords);
    const bool wasUpdating = m_updating;
    m_updating = true;
    const int messagesBefore = HevKrErrorMsgHandler::Instance()->GetMessageCount();
    Scratch<DefinitionList> pendingLease(m_scratch.pending);
    DefinitionList& pending = *pendingLease;
    // Every feature reached is asked its mode while marked, collected and
    // rebuilt: read once each until the passes end.
    auto modes = std::make_optional<HevKrFeatureDefinition::ModeScope>();
    CollectPending(nullptr, pending);
    HevKrRefPtr<HevKrPartDocument> document;
    if (!pending.empty() && full) {
        document = HevKrPartDocument::GetCurrent();
        document->BeginUndoRecord(m_updateRecordName.GetLength() == 0 ? HevKrWString(u"Update Features") : m_updateRecordName,
                                  true);
    }
    // Without a level the passes still end: when a pass rebuilds nothing
    // (what is left waits on features that feed themselves) and after one
    // pass per definition, more than any tree without cycles needs.
    const int passLimit = static_cast<int>(m_definitions.size()) + 1;
    int pass = 1;
    int passesRun = 0;
    while (!pending.empty()) {
        bool attempted = false;
        for (std::size_t k = 0; k < pending.size(); ++k) {
            // A pass of one (a chain, each feature over the one before) has
            // nothing ahead in its own list: the next passes take the ones
            // after it in the tree's list, as a tree built in order has them.
            const std::size_t at = pending.size() == 1 ? PositionOf(pending[k].Get()) : kNoPosition;
            AskAhead(at != kNoPosition ? m_definitions : pending, at != kNoPosition ? at : k);
            const DefinitionRef& definition = pending[k];
            if (definition->GetStatus() == 0 || (!full && !definition->IsParametric()) ||
                HasUpdateCycle(definition.Get())) {
                continue;
            }
            attempted = true;
            RebuildOne(definition.Get(), event, saveType);
        }
        pending.clear();
        ++pass;
        ++passesRun;
        if (m_updateLevel > 0 && pass >= m_updateLevel) {
            break;
        }
        if (!attempted || passesRun >= passLimit) {
            break;
        }
        CollectPending(nullptr, pending);
    }
    m_lastPassCount = passesRun;
    modes.reset();
    if (m_updateLevel != 0) {
        UpdateJoins(event);
    }
    if (event.HasObjects()) {
        Publish(event, 0);
    }
    event.EditObjects().swap(*eventRecords);
    if (document) {
        document->EndUndoRecord();
    }
    // Messages the rebuilds posted explain failed features: they are shown,
    // not thrown away.
    HevKrRefPtr<HevKrErrorMsgHandler> handler = HevKrErrorMsgHandler::Instance();
    if (handler->GetMessageCount() > messagesBefore) {
        handler->PublishMessages(0, false);
    }
    m_updating = wasUpdating;
    ProcessDeferred();
}

void HevKrFeatureManager::UpdateJoins(HevKrChangeObjectsEvent& event) {
    RelationScope scope(*this);
    const DefinitionList definitions = m_definitions;
    for (const DefinitionRef& definition : definitions) {
        const int status = definition->GetStatus();
        if (status == 0 || status == 4 || !IsJoinType(*definition) || !Contains(definition.Get())) {
            continue;
        }
        RebuildOne(definition.Get(), event, 3);
    }
}

void HevKrFeatureManager::UpdateFeature(HevKrFeatureDefinition* definition) {
    RelationScope scope(*this);
    HevKrAutomaticUpdateEvent event(0);
    if (definition == nullptr || definition->GetStatus() == 0 || HasUpdateCycle(definition)) {
        return;
    }
    DefinitionRef held(definition);
    HevKrRefPtr<HevKrPartDocument> document = HevKrPartDocument::GetCurrent();
    document->BeginUndoRecord(HevKrWString(u"Update ") + definition->GetName(), true);
    const bool wasUpdating = m_updating;
    if (!IsReadyForUpdate(definition)) {
        UpdateAncestors(definition, event);
    }
    const bool rebuilt = RebuildOne(definition, event, 3);
    if (rebuilt && m_automaticUpdate && m_updateLevel <= 0) {
        m_updating = true;
        Cascade(event, nullptr, nullptr);
    }
    if (event.HasObjects()) {
        Publish(event, 0);
    }
    document->EndUndoRecord();
    m_updating = wasUpdating;
    ProcessDeferred();
}

bool HevKrFeatureManager::UpdateLayer(const HevKrLayer* layer) {
    RelationScope scope(*this);
    {
        Scratch<DefinitionList> pending(m_scratch.pending);
        CollectPending(layer, *pending);
        if (pending->empty()) {
            return false;
        }
    }
    HevKrAutomaticUpdateEvent event(0);
    HevKrRefPtr<HevKrPartDocument> document = HevKrPartDocument::GetCurrent();
    document->BeginUndoRecord(HevKrWString(u"Update Layer "), true);
    bool rebuilt = false;
    Cascade(event, layer, &rebuilt);
    if (event.HasObjects()) {
        Publish(event, 0);
    }
    document->EndUndoRecord();
    return rebuilt;
}

void HevKrFeatureManager::UpdateEditedFeature(HevKrFeatureDefinition* definition) {
    RelationScope scope(*this);
    HevKrAutomaticUpdateEvent event(0);
    if (definition == nullptr || definition->GetStatus() == 0) {
        return;
    }
    DefinitionRef held(definition);
    HevKrRefPtr<HevKrPartDocument> document;
    if (!IsReadyForUpdate(definition)) {
        document = HevKrPartDocument::GetCurrent();
        document->BeginUndoRecord(HevKrWString(u"Update ") + definition->GetName(), true);
        UpdateAncestors(definition, event);
    }
    RebuildOne(definition, event, 3);
    if (event.HasObjects()) {
        Publish(event, 0);
    }
    if (document) {
        document->EndUndoRecord();
    }
}

bool HevKrFeatureManager::CollectReadyAncestors(HevKrFeatureDefinition* definition, DefinitionList& out) const {
    RelationScope scope(*this);
    Visited visited;
    CollectReadyAncestors(definition, out, visited);
    return !out.empty();
}

void HevKrFeatureManager::CollectReadyAncestors(HevKrFeatureDefinition* definition, DefinitionList& out,
                                                Visited& visited) const {
    if (definition == nullptr || !Visit(visited, definition)) {
        return;
    }
    for (HevKrFeatureDefinition* parent : ParentsOf(definition)) {
        if (parent->GetStatus() != 1) {
            continue;
        }
        if (IsReadyForUpdate(parent)) {
            out.emplace_back(parent);
        } else {
            CollectReadyAncestors(parent, out, visited);
        }
    }
}

bool HevKrFeatureManager::UpdateAncestors(HevKrFeatureDefinition* definition, HevKrChangeObjectsEvent& event) {
    RelationScope scope(*this);
    const std::size_t roundLimit = m_definitions.size() + 1;
    for (std::size_t round = 0; round < roundLimit; ++round) {
        DefinitionList ancestors;
        if (!CollectReadyAncestors(definition, ancestors)) {
            break;
        }
        bool attempted = false;
        for (const DefinitionRef& ancestor : ancestors) {
            if (ancestor->GetStatus() != 0 && !HasUpdateCycle(ancestor.Get())) {
                attempted = true;
                RebuildOne(ancestor.Get(), event, 3);
            }
        }
        if (!attempted) {
            break;
        }
    }
    return true;
}

void HevKrFeatureManager::UpdateModifiedJoins(const HevKrModificationList& records) {
    RelationScope scope(*this);
    DefinitionList joins;
    for (const HevKrModificationInfo& record : records) {
        if (record.GetKind() != HevKrModReplaced || !record.GetNew()) {
            continue;
        }
        for (const DefinitionRef& definition : m_definitions) {
            if (definition->GetStatus() == 0 || !IsJoinType(*definition) ||
                !definition->UsesInput(record.GetNew().Get())) {
                continue;
            }
            if (std::find(joins.begin(), joins.end(), definition) == joins.end()) {
                joins.push_back(definition);
            }
        }
    }
    if (joins.empty()) {
        return;
    }
    HevKrAutomaticUpdateEvent event(0);
    for (const DefinitionRef& join : joins) {
        RebuildOne(join.Get(), event, 3);
    }
    if (event.HasObjects()) {
        Publish(event, 0);
    }
}

bool HevKrFeatureManager::ApplyDeletions(const HevKrModificationList& records, bool undoOrRedo) {
    RelationScope scope(*this);
    bool marked = false;
    for (const HevKrModificationInfo& record : records) {
        if (record.GetKind() != HevKrModDeleted || !record.GetOld()) {
            continue;
        }
        const HevKrRefPtr<HevKrFeatureInfo>& object = record.GetOld();
        if (HevKrFeatureDefinition* producer = FindFeature(object.Get())) {
            RemoveFeature(producer, false, undoOrRedo);
        }
        const HevKrWString objectName = object->GetDisplayName().text;
        const DefinitionList definitions = m_definitions;
        for (const DefinitionRef& child : definitions) {
            if (!child->UsesInput(object.Get())) {
                continue;
            }
            const bool parametric = child->IsParametric();
            const int status = child->GetStatus();
            const bool keeps = child->TestInputRemoval(object);
            InvalidateRelations();
            if (keeps) {
                MarkDescendants(child.Get(), 1);
                child->SetTakeParameterSet(true);
                marked = true;
                if (parametric) {
                    // Said when the rebuild has run: it may still fail.
                    child->SetRemovalNote(HevKrFeatureDefinition::RebuildingWithout, object, objectName);
                    PublishStatusChanged(child.Get());
                }
            } else if (parametric) {
                // Its parameters as they are now, naming the object: an undo
                // that brings the object back makes it parametric again.
                MadeReusable kept;
                kept.definition = child;
                kept.object = object;
                kept.status = status;
                child->GetParameterList()->Clone(kept.parameters, 0);
                m_madeReusable.push_back(kept);
                child->SetRemovalNote(HevKrFeatureDefinition::NoLongerParametric, object, objectName);
                child->SetCreateFeatureMode(3);
                child->SetStatus(0);
                PublishStatusChanged(child.Get());
                SayAboutFeature("FeatureNoLongerParametric", *child, objectName);
            }
        }
    }
    return marked;
}

void HevKrFeatureManager::SayAboutFeature(const char* key, HevKrFeatureDefinition& definition,
                                          const HevKrWString& objectName) {
    HevKrWString text;
    FormatNlsText("HevKrFeatureNLS", key, {definition.GetName(), objectName}, text);
    PrintToCommandLine(text);
}

void HevKrFeatureManager::RestoreAfterUndo(const HevKrModificationList& records) {
    for (const HevKrModificationInfo& record : records) {
        const HevKrRefPtr<HevKrFeatureInfo>& back = record.GetNew();
        if (record.GetKind() != HevKrModAdded || !back || back->GetObject() == nullptr) {
            continue;
        }
        const auto sameObject = [&back](const HevKrRefPtr<HevKrFeatureInfo>& object) {
            return object && object->GetObject() == back->GetObject();
        };
        for (std::size_t i = m_madeReusable.size(); i-- > 0;) {
            const MadeReusable& kept = m_madeReusable[i];
            if (!sameObject(kept.object)) {
                continue;
            }
            HevKrFeatureDefinition* definition = kept.definition.Get();
            if (Contains(definition) && !definition->IsParametric() && definition->GetParameterList() != nullptr &&
                kept.parameters) {
                definition->GetParameterList()->AssignFrom(kept.parameters.Get());
                HevKrFeatureDefinition::DropKeptModes();
                definition->WriteCreateFeatureMode();
                definition->SetStatus(kept.status == 1 || kept.status == 2 ? kept.status : 0);
                InvalidateRelations();
            }
            m_madeReusable.erase(m_madeReusable.begin() + static_cast<std::ptrdiff_t>(i));
        }
        for (const DefinitionRef& definition : m_definitions) {
            if (sameObject(definition->GetRemovalNote().object)) {
                definition->ClearRemovalNote();
                PublishStatusChanged(definition.Get());
            }
        }
    }
}

void HevKrFeatureManager::CheckObjects(const HevKrModificationList& records, bool publish) {
    for (const HevKrModificationInfo& record : records) {
        const HevKrRefPtr<HevKrFeatureInfo>& object = record.GetNew();
        if (!object) {
            continue;
        }
        const bool known = std::any_of(m_pendingCheck.begin(), m_pendingCheck.end(),
                                       [&](const HevKrRefPtr<HevKrFeatureInfo>& entry) {
                                           return SameObject(entry.Get(), object.Get());
                                       });
        if (!known) {
            m_pendingCheck.push_back(object);
        }
    }
    if (publish) {
        HevKrObjectsCheckEvent event;
        event.objects = m_pendingCheck;
        m_pendingCheck.clear();
        Publish(event, 0);
    }
}

void HevKrFeatureManager::RequestIdleAction(int action) {
    HevKrDocumentEventWatcher& watcher = HevKrDocumentEventWatcher::Instance();
    if (!m_idleSubscribed) {
        Subscribe(&watcher, HevKrIdleEvent(), &HevKrFeatureManager::OnIdle, 0);
        m_idleSubscribed = true;
    }
    m_idleRequestPending = true;
    if (action == 2 && !m_objectToEdit) {
        action = 0;
    }
    m_idleAction = action;
    watcher.EnableIdle();
}

// ---- handlers

void HevKrFeatureManager::OnCloseDocument(HevKrCloseDocumentEvent&, HevKrEventSender&, int) {
    // Everything here refers to objects of the closed document.
    m_definitions.clear();
    m_bySerial.clear();
    InvalidateRelations();
    m_readyCache.clear();
    m_candidates.Clear();
    m_marked.Clear();
    m_removed.clear();
    m_removedSerials.clear();
    m_removedFollowing.clear();
    m_shown.clear();
    m_shownForFreeform = false;
    m_current.Reset();
    m_pendingCheck.clear();
    m_deferred.clear();
    m_objectToEdit.Reset();
    m_madeReusable.clear();
    m_stepStates.clear();
}

void HevKrFeatureManager::OnCommand(HevKrCommandEvent& event, HevKrEventSender&, int) {
    if (event.GetCode() == HevKrDocEvBeginCommand) {
        ++m_commandDepth;
    } else if (m_commandDepth > 0) {
        --m_commandDepth;
    }
}

void HevKrFeatureManager::OnEndTransaction(HevKrEndTransactionEvent&, HevKrEventSender&, int) {
    for (const DefinitionRef& definition : m_definitions) {
        definition->ClearParameterSetReplace();
    }
}

void HevKrFeatureManager::OnChangeObjects(HevKrChangeObjectsEvent& event, HevKrEventSender&, int) {
    DeferredChange change;
    change.saveType = event.GetSaveType();
    change.undoOrRedo = event.IsUndoOrRedo();
    change.ownChange = event.IsOwnChange();
    change.undoRecordSerial = event.GetUndoRecordSerial();
    if (m_updating) {
        // Handled when the update has ended: a deletion made meanwhile must
        // still take its definitions out.
        change.records = event.GetObjects();
        m_deferred.push_back(std::move(change));
        return;
    }
    // The event lives while its subscribers are told; the watcher collects
    // the changes made meanwhile into a list of its own.
    change.borrowed = &event.GetObjects();
    HandleChange(change);
}

std::vector<HevKrFeatureManager::StepState> HevKrFeatureManager::TakeStepStates() const {
    std::vector<StepState> states;
    states.reserve(m_definitions.size());
    for (const DefinitionRef& definition : m_definitions) {
        StepState kept;
        kept.definition = definition;
        kept.resultSerial = definition->GetResult() ? definition->GetResult()->GetRuntimeSerialNumber() : -1;
        HevKrFeatureDefinition::ResultState state = definition->CaptureState();
        kept.status = state.status;
        kept.inputs = std::move(state.inputs);
        states.push_back(std::move(kept));
    }
    return states;
}

void HevKrFeatureManager::RestoreStepStates(const std::vector<StepState>& states) {
    for (const StepState& kept : states) {
        HevKrFeatureDefinition* definition = kept.definition.Get();
        if (!Contains(definition) || definition->GetStatus() == 4 || kept.status == 4 ||
            definition->GetStatus() == kept.status) {
            continue;
        }
        const int resultSerial = definition->GetResult() ? definition->GetResult()->GetRuntimeSerialNumber() : -1;
        if (resultSerial != kept.resultSerial || definition->CaptureState().inputs != kept.inputs) {
            continue;
        }
        definition->SetStatus(kept.status);
        PublishStatusChanged(definition);
    }
}

bool HevKrFeatureManager::TouchesDefinitions(const HevKrModificationList& records) const {
    RelationScope scope(*this);
    const Relations& r = GetRelations();
    for (std::size_t k = 0; k < records.size(); ++k) {
        AskAheadOfRecords(records, k);
        const HevKrFeatureInfo* old = records[k].GetOld().Get();
        ObjectKey key;
        if (old == nullptr || !KeyOf(old, key)) {
            continue;
        }
        // The result table holds exactly the keys of the results, so one
        // look-up answers for every definition.
        if (r.users.count(key) != 0 || r.firstByResult.count(key) != 0) {
            return true;
        }
    }
    return false;
}

void HevKrFeatureManager::HandleChange(const DeferredChange& change) {
    RelationScope scope(*this);
    const HevKrModificationList& records = change.Records();
    // The statuses an undo or a redo of this change's step gives back.
    const unsigned int step = change.undoRecordSerial > 0 ? static_cast<unsigned int>(change.undoRecordSerial) : 0;
    const bool tracked = step != 0 && !change.ownChange && !m_definitions.empty() &&
                         (m_stepStates.count(step) != 0 || TouchesDefinitions(records));
    bool redone = false;
    if (tracked) {
        StepStates& states = m_stepStates[step];
        if (!change.undoOrRedo) {
            if (states.before.empty()) {
                states.before = TakeStepStates();
            }
        } else {
            // While the host undoes or redoes a step, the step is on neither
            // of its stacks: whether this is a redo is known only from the
            // step's own history (a step can be redone only once undone).
            redone = states.undone;
            states.undone = !redone;
            // Taken before the step's records reach the definitions: the
            // statuses as the step left them (undo) or found them (redo).
            (redone ? states.before : states.after) = TakeStepStates();
        }
        while (m_stepStates.size() > 200) {
            m_stepStates.erase(m_stepStates.begin());
        }
    }
    HandleChangeRecords(change);
    if (tracked && m_stepStates.count(step) != 0) {
        StepStates& states = m_stepStates[step];
        if (!change.undoOrRedo) {
            states.after = TakeStepStates();
        } else {
            RestoreStepStates(redone ? states.after : states.before);
        }
    }
}

void HevKrFeatureManager::HandleChangeRecords(const DeferredChange& change) {
    RelationScope scope(*this);
    const HevKrModificationList& records = change.Records();
    // A definition takes only the records whose old object is its result:
    // those are looked up by object instead of running the whole list for
    // every definition.
    // Both as sorted (key, record) pairs: built once per change with two
    // allocations instead of a node and a vector per record.
    Scratch<std::vector<std::pair<const HevKrFeatureInfo*, std::size_t>>> byCellLease(m_scratch.recordsByCell);
    Scratch<std::vector<std::pair<ObjectKey, std::size_t>>> byKeyLease(m_scratch.recordsByKey);
    auto& recordsByCell = *byCellLease;
    auto& recordsByKey = *byKeyLease;
    recordsByCell.reserve(records.size());
    recordsByKey.reserve(records.size());
    for (std::size_t r = 0; r < records.size(); ++r) {
        AskAheadOfRecords(records, r);
        const HevKrFeatureInfo* old = records[r].GetOld().Get();
        if (old == nullptr) {
            continue;
        }
        recordsByCell.emplace_back(old, r);
        ObjectKey key;
        if (KeyOf(old, key)) {
            recordsByKey.emplace_back(key, r);
        }
    }
    auto keyLess = [](const ObjectKey& a, const ObjectKey& b) {
        return std::tie(a.serial, a.type, a.index) < std::tie(b.serial, b.type, b.index);
    };
    std::sort(recordsByCell.begin(), recordsByCell.end());
    std::sort(recordsByKey.begin(), recordsByKey.end(), [&](const auto& a, const auto& b) {
        return keyLess(a.first, b.first) || (!keyLess(b.first, a.first) && a.second < b.second);
    });
    auto ownRecords = [&](const HevKrFeatureDefinition* definition) {
        HevKrModificationList own;
        const HevKrFeatureInfo* result = definition->GetResult().Get();
        if (result == nullptr || records.empty()) {
            return own;
        }
        std::vector<std::size_t> matching;
        for (auto it = std::lower_bound(recordsByCell.begin(), recordsByCell.end(), std::make_pair(result, std::size_t{0}));
             it != recordsByCell.end() && it->first == result; ++it) {
            matching.push_back(it->second);
        }
        ObjectKey key;
        if (KeyOf(result, key)) {
            auto it = std::lower_bound(recordsByKey.begin(), recordsByKey.end(), key,
                                       [&](const auto& entry, const ObjectKey& k) { return keyLess(entry.first, k); });
            for (; it != recordsByKey.end() && it->first == key; ++it) {
                matching.push_back(it->second);
            }
        }
        if (matching.empty()) {
            return own;
        }
        std::sort(matching.begin(), matching.end());
        matching.erase(std::unique(matching.begin(), matching.end()), matching.end());
        for (std::size_t r : matching) {
            own.push_back(records[r]);
        }
        return own;
    };
    // The state of each definition whose result this change replaces, taken
    // before the change reaches any input: it stays with the result object
    // that leaves, for an undo or redo that brings that object back.
    //
    // Only a definition whose result is the old object of a record has
    // records of its own. With the relations at hand (or about to be made
    // for the hand-over of deletions and replacements below) those are found
    // through the table of results, record by record, instead of asking
    // every definition of the tree for its result twice; the whole list is
    // walked when results are shared or a record's old object has no key.
    Scratch<DefinitionList> holdersLease(m_scratch.holders);
    DefinitionList& holders = *holdersLease;
    if (!recordsByCell.empty()) {
        const bool reachesInputs =
            std::any_of(records.begin(), records.end(), [](const HevKrModificationInfo& record) {
                return (record.GetKind() == HevKrModDeleted || record.GetKind() == HevKrModReplaced) && record.GetOld();
            });
        bool walkAll = true;
        if (recordsByKey.size() == recordsByCell.size() && (m_relations.valid || reachesInputs)) {
            const Relations& r = GetRelations();
            if (!r.sharedResults) {
                walkAll = false;
                Scratch<std::vector<std::size_t>> positionsLease(m_scratch.positions);
                std::vector<std::size_t>& positions = *positionsLease;
                for (const auto& entry : recordsByKey) {
                    const auto found = r.firstByResult.find(entry.first);
                    if (found != r.firstByResult.end()) {
                        positions.push_back(found->second.first);
                    }
                }
                std::sort(positions.begin(), positions.end());
                positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
                for (std::size_t position : positions) {
                    holders.push_back(m_definitions[position]);
                }
            }
        }
        if (walkAll) {
            holders = m_definitions;
        }
    }
    const bool marked = ApplyDeletions(records, change.undoOrRedo);
    const bool followed = PropagateModifications(records);
    for (HevKrRefPtr<HevKrFeatureInfo>& shown : m_shown) {
        for (const HevKrModificationInfo& record : records) {
            if (record.GetNew() && SameObject(shown.Get(), record.GetOld().Get())) {
                shown = record.GetNew();
                break;
            }
        }
    }
    DefinitionList resultsFollowed;
    // In list order, as the holders were found; those taken out meanwhile
    // (their result deleted) are passed over.
    for (const DefinitionRef& definition : holders) {
        if (FindListed(definition.Get()) != definition.Get()) {
            continue;
        }
        bool blocked = false;
        const HevKrModificationList own = ownRecords(definition.Get());
        if (!own.empty()) {
            const EditWindow window = OpenEditWindow();
            const bool replaced = definition->ReplaceResult(own, change.saveType, change.undoOrRedo, blocked);
            if (replaced) {
                // The definition follows its result (and, after an undo or
                // redo, may take the parameters it had with that result).
                RefreshRelations(definition.Get());
            }
            CloseEditWindow(window);
            if (replaced) {
                if (!blocked && definition->GetResult()) {
                    resultsFollowed.push_back(definition);
                }
            }
        }
        if (blocked) {
            RemoveFeature(definition.Get(), false, change.undoOrRedo);
        }
    }
    if (change.undoOrRedo) {
        SettleAfterUndoOrRedo(resultsFollowed);
        RestoreAfterUndo(records);
        RestoreRemovedFeatures(records);
        CheckObjects(records, true);
    } else if (change.ownChange) {
        if (m_automaticUpdate) {
            UpdateFeatures(false, change.saveType);
        } else {
            UpdateModifiedJoins(records);
        }
    } else if (marked || followed) {
        // An input changed by a command or by the host (moved in place, its
        // control points dragged) marks the features built on it; they
        // follow at the next idle call, as after a deletion. When the change
        // made an undo step of its own, their update becomes part of that
        // step: one undo takes back the change and what followed from it.
        // (An update still pending from an earlier change joins the latest
        // change's step.)
        HevKrRefPtr<HevKrPartDocument> document = HevKrPartDocument::GetCurrent();
        const unsigned int mark = document ? document->GetUndoMark() : 0;
        m_joinIdleUpdate = change.undoRecordSerial > 0 && mark == static_cast<unsigned int>(change.undoRecordSerial);
        m_changeMark = mark;
        RequestIdleAction(1);
    }
}

void HevKrFeatureManager::SettleAfterUndoOrRedo(const DefinitionList& resultsFollowed) {
    // An undo or redo hands definitions result objects they had before and
    // takes their inputs back to objects they named before, or leaves a
    // result in place while its inputs go back: each definition touched
    // takes the status its result had with the objects it names now, what
    // stands over one that needs an update needs one too, and every result
    // object carries its definition's status (a result brought back carries
    // the marks of the state it left).
    std::unordered_set<const HevKrFeatureDefinition*> followed;
    for (const DefinitionRef& definition : resultsFollowed) {
        followed.insert(definition.Get());
    }
    DefinitionList touched;
    for (const DefinitionRef& definition : m_definitions) {
        const int status = definition->GetStatus();
        if (status == 1 || status == 2 || followed.count(definition.Get()) != 0) {
            touched.push_back(definition);
        }
    }
    if (touched.empty()) {
        return;
    }
    DefinitionList pending;
    for (const DefinitionRef& definition : touched) {
        if (definition->SettleAfterUndoOrRedo()) {
            pending.push_back(definition);
        }
    }
    for (const DefinitionRef& definition : pending) {
        MarkDescendants(definition.Get(), 1);
    }
    // The upstream states, now that every status is known.
    for (const DefinitionRef& definition : m_definitions) {
        if (definition->GetStatus() == 1) {
            definition->RefreshResultStatus();
        }
    }
}

void HevKrFeatureManager::ProcessDeferred() {
    if (m_updating || m_processingDeferred) {
        return;
    }
    m_processingDeferred = true;
    while (!m_deferred.empty()) {
        DeferredChange change = std::move(m_deferred.front());
        m_deferred.erase(m_deferred.begin());
        HandleChange(change);
    }
    m_processingDeferred = false;
}

void HevKrFeatureManager::OnChangeAttribute(HevKrChangeAttributeEvent& event, HevKrEventSender&, int) {
    if (!event.IsUndoOrRedo()) {
        return;
    }
    for (const HevKrModificationInfo& record : event.GetObjects()) {
        const HevKrRefPtr<HevKrFeatureInfo>& object = record.GetNew();
        if (object && object->IsVisible() && object->IsHiddenBySystem()) {
            object->SetHiddenBySystem(false);
        }
    }
    CheckObjects(event.GetObjects(), false);
}

void HevKrFeatureManager::OnIdle(HevKrIdleEvent&, HevKrEventSender&, int) {
    if (!m_idleRequestPending) {
        return;
    }
    if (m_idleAction == 1) {
        if (m_automaticUpdate) {
            HevKrRefPtr<HevKrPartDocument> document = HevKrPartDocument::GetCurrent();
            const bool join = m_joinIdleUpdate && document && document->GetUndoMark() == m_changeMark;
            if (join) {
                m_updateRecordName = document->GetUndoName();
            }
            UpdateFeatures(true, 3);
            m_updateRecordName = HevKrWString();
            if (join && document->GetUndoMark() != m_changeMark &&
                document->JoinUndoStepsAfter(m_changeMark - 1)) {
                // Serials grow with every step: the steps after the one
                // before the change's are the change's and the update's.
                // The joined step takes the update's serial.
                const auto found = m_stepStates.find(m_changeMark);
                if (found != m_stepStates.end()) {
                    StepStates states = std::move(found->second);
                    m_stepStates.erase(found);
                    states.after = TakeStepStates();
                    m_stepStates[document->GetUndoMark()] = std::move(states);
                }
            }
        }
    } else if (m_idleAction == 2 && m_objectToEdit) {
        if (HevKrFeatureDefinition* definition = FindFeature(m_objectToEdit.Get())) {
            EditFeature(definition, true);
        } else {
            EditObject(m_objectToEdit);
        }
    }
    HevKrDocumentEventWatcher::Instance().DisableIdle();
    m_idleRequestPending = false;
    m_idleAction = 0;
    m_joinIdleUpdate = false;
}

