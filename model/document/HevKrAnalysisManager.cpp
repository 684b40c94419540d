/*
 * Keeps the list of analyses of the current document and passes document events on to them. The
 * list holds the references, while two indexes beside it, one from object to place in the list and
 * one from serial number to objects, make lookups quick and must change together with it. Document
 * changes arrive through the subscriptions made at construction and are applied to a copy of the
 * list, since handlers may add or remove analyses. Going the other way, additions, removals and
 * changes of colour or visibility are published as manager events with a numeric kind.
 */
#include "model/document/HevKrAnalysisManager.h"

#include "model/document/HevKrDocumentEventWatcher.h"
#include "model/document/HevKrFeatureManager.h"
#include "model/features/HevKrAnalysisDefinition.h"
#include "model/features/HevKrPartDocument.h"

#include <algorithm>
#include <string>

HevKrAnalysisManagerEvent::HevKrAnalysisManagerEvent() = default;
HevKrAnalysisManagerEvent::HevKrAnalysisManagerEvent(std::int32_t kindValue, HevKrAnalysisDefinition* definitionValue)
    : kind(kindValue), definition(definitionValue) {}
HevKrAnalysisManagerEvent::~HevKrAnalysisManagerEvent() = default;

HevKrAnalysisEditEvent::HevKrAnalysisEditEvent() = default;
HevKrAnalysisEditEvent::HevKrAnalysisEditEvent(HevKrAnalysisDefinition* definitionValue)
    : definition(definitionValue) {}
HevKrAnalysisEditEvent::~HevKrAnalysisEditEvent() = default;

HevKrAnalysisManager& HevKrAnalysisManager::Instance() {
    // Lives as long as the process: the analyses hold host references that
    // must not outlive the host at exit.
    static HevKrAnalysisManager* instance = new HevKrAnalysisManager();
    return *instance;
}

HevKrAnalysisManager::HevKrAnalysisManager() { SubscribeToWatcher(); }

HevKrAnalysisManager::~HevKrAnalysisManager() {
    // Definitions may outlive the manager: they must not tell it anything.
    ForgetIndexes();
}

void HevKrAnalysisManager::SubscribeToWatcher() {
    HevKrDocumentEventWatcher& watcher = HevKrDocumentEventWatcher::Instance();
    // Closing a document empties the list through Clear.
    Subscribe(&watcher, HevKrCloseDocumentEvent(), &HevKrAnalysisManager::OnCloseDocument, 0);
    Subscribe(&watcher, HevKrChangeObjectsEvent(), &HevKrAnalysisManager::OnChangeObjects, 0);
    Subscribe(&watcher, HevKrChangeAttributeEvent(), &HevKrAnalysisManager::OnChangeAttribute, 0);
    Subscribe(&watcher, DisplayAttributeEvent(), &HevKrAnalysisManager::OnDisplayAttribute, 0);
    // Automatic updates share the handler of object changes, so they pass the same check of the
    // event code there.
    Subscribe(&HevKrFeatureManager::Instance(), HevKrAutomaticUpdateEvent(), &HevKrAnalysisManager::OnChangeObjects,
              0);
}

// ---- the list

void HevKrAnalysisManager::SetAnalysisCreator(const HevKrRefPtr<HevKrAnalysisCreator>& creator) {
    // While no creator is set, CreateAnalysis returns null, GetCommandName returns an empty string
    // and IsStoredType returns false.
    m_creator = creator;
}

HevKrAnalysisManager::DefinitionRef HevKrAnalysisManager::CreateAnalysis(const HevKrWString& name,
                                                                         const HevKrWString& typeName) {
    if (!m_creator) {
        return nullptr;
    }
    // Held for the call: the creator may be replaced by what it calls.
    HevKrRefPtr<HevKrAnalysisCreator> creator = m_creator;
    HevKrRefPtr<HevKrBuildOperator> op = creator->CreateOperator(typeName);
    // The type is checked before the static_cast below, which does no check of its own.
    if (!op || !HevKrIsA<HevKrAnalysisOperator>(op.Get())) {
        return nullptr;
    }
    HevKrRefPtr<HevKrAnalysisOperator> analysisOperator(static_cast<HevKrAnalysisOperator*>(op.Get()));
    auto definition = HevKrMakeRef<HevKrAnalysisDefinition>();
    definition->Init(analysisOperator, name, typeName);
    // A newly made definition is not listed as an object, so it can be refused only because its
    // serial number is already in the list.
    if (!AddAnalysis(definition.Get())) {
        return nullptr;
    }
    return definition;
}

HevKrAnalysisDefinition* HevKrAnalysisManager::FindListed(const HevKrAnalysisDefinition* definition) const {
    // The object itself first: a document may bring two analyses with the
    // same serial number, and each must still be found as itself.
    if (m_listedOrder.count(definition) != 0) {
        return const_cast<HevKrAnalysisDefinition*>(definition);
    }
    return FindAnalysisBySerial(definition->GetSerialNumber());
}

// When several listed definitions share the number, the one listed earliest is returned, because
// IndexSerial keeps each bucket in list order.
HevKrAnalysisDefinition* HevKrAnalysisManager::FindAnalysisBySerial(std::int32_t serial) const {
    const auto bucket = m_bySerial.find(serial);
    if (bucket == m_bySerial.end() || bucket->second.empty()) {
        return nullptr;
    }
    return bucket->second.front();
}

// True also for an object that is not in the list itself but has the serial number of one that is.
bool HevKrAnalysisManager::Contains(const HevKrAnalysisDefinition* definition) const {
    return definition != nullptr && FindListed(definition) != nullptr;
}

void HevKrAnalysisManager::IndexSerial(HevKrAnalysisDefinition* definition, std::int32_t serial) {
    std::vector<HevKrAnalysisDefinition*>& bucket = m_bySerial[serial];
    // The definition must already have its entry in m_listedOrder, as at() throws for a missing
    // key. The same holds for the definitions already in the bucket.
    const std::uint64_t order = m_listedOrder.at(definition);
    // Buckets hold more than one definition only when numbers were made
    // equal after listing; the place in the list decides which comes first.
    auto at = std::find_if(bucket.begin(), bucket.end(), [this, order](const HevKrAnalysisDefinition* listed) {
        return m_listedOrder.at(listed) > order;
    });
    bucket.insert(at, definition);
}

// The caller passes the number under which the definition was filed, which after a change is no
// longer the one it reports. An unknown number or definition is ignored.
void HevKrAnalysisManager::UnindexSerial(HevKrAnalysisDefinition* definition, std::int32_t serial) {
    const auto bucket = m_bySerial.find(serial);
    if (bucket == m_bySerial.end()) {
        return;
    }
    auto found = std::find(bucket->second.begin(), bucket->second.end(), definition);
    if (found != bucket->second.end()) {
        bucket->second.erase(found);
    }
    if (bucket->second.empty()) {
        m_bySerial.erase(bucket);
    }
}

// Called once the definition already reports its new number, hence the old one as a parameter.
// Unlike AddAnalysis, this accepts a number that is in use, and the bucket then holds both
// definitions.
void HevKrAnalysisManager::OnSerialNumberChanged(HevKrAnalysisDefinition* definition, std::int32_t oldSerial) {
    if (m_listedOrder.count(definition) == 0) {
        return;
    }
    UnindexSerial(definition, oldSerial);
    IndexSerial(definition, definition->GetSerialNumber());
}

// The definitions are reached through the keys of m_listedOrder, which hold no reference, so the
// objects must still be alive here. Clear keeps them in a local list for that reason.
void HevKrAnalysisManager::ForgetIndexes() {
    for (const auto& listed : m_listedOrder) {
        const_cast<HevKrAnalysisDefinition*>(listed.first)->RemoveSerialWatcher(this);
    }
    m_listedOrder.clear();
    m_bySerial.clear();
}

bool HevKrAnalysisManager::AddAnalysis(HevKrAnalysisDefinition* definition) {
    // Refuses a second object with a listed serial number too, not only the same object twice.
    if (definition == nullptr || Contains(definition)) {
        return false;
    }
    // Keeps the definition alive to the end of the call, even if a subscriber to the event below
    // removes it from the list.
    DefinitionRef held(definition);
    m_analyses.push_back(held);
    // Must come before IndexSerial, which reads this order. The counter only grows, so a
    // definition removed and added again counts as the latest, as it does in m_analyses.
    m_listedOrder.emplace(definition, m_nextOrder++);
    IndexSerial(definition, definition->GetSerialNumber());
    definition->AddSerialWatcher(this);
    PublishManagerEvent(1, definition);
    // A subscriber may have removed it again: then it is not listened to.
    if (!Contains(definition)) {
        HevKrPartDocument::MarkCurrentModified();
        return true;
    }
    Subscribe(definition, HevKrAnalysisOperator::ColorChangeEvent(), &HevKrAnalysisManager::OnDefinitionColorChange,
              0);
    Subscribe(definition, HevKrAnalysisOperator::VisibleChangeEvent(),
              &HevKrAnalysisManager::OnDefinitionVisibleChange, 0);
    HevKrPartDocument::MarkCurrentModified();
    return true;
}

// The entry removed may be another object than the one passed in, if only the serial numbers
// match. From here on the code works with the listed one.
bool HevKrAnalysisManager::RemoveAnalysis(HevKrAnalysisDefinition* definition) {
    if (definition == nullptr) {
        return false;
    }
    HevKrAnalysisDefinition* listed = FindListed(definition);
    if (listed == nullptr) {
        return false;
    }
    // The search succeeds whenever FindListed does, because the list and the indexes are filled
    // and emptied together.
    auto found = std::find_if(m_analyses.begin(), m_analyses.end(),
                              [listed](const DefinitionRef& entry) { return entry.Get() == listed; });
    // Held until the event is out: the list's reference goes first.
    DefinitionRef removed = *found;
    m_analyses.erase(found);
    UnindexSerial(listed, listed->GetSerialNumber());
    m_listedOrder.erase(listed);
    listed->RemoveSerialWatcher(this);
    // Done before the event goes out, so subscribers are told about a definition that has already
    // left the list, the indexes and the subscriptions.
    Unsubscribe(removed.Get());
    PublishManagerEvent(2, removed.Get());
    HevKrPartDocument::MarkCurrentModified();
    return true;
}

// Publishes no removal events and does not mark the document as modified, unlike RemoveAnalysis.
// The swap empties the member list first, and the references are released when the local list goes
// out of scope.
void HevKrAnalysisManager::Clear() {
    DefinitionList analyses;
    analyses.swap(m_analyses);
    ForgetIndexes();
    for (const DefinitionRef& definition : analyses) {
        Unsubscribe(definition.Get());
    }
}

// ---- operations

void HevKrAnalysisManager::ExecuteAllAnalyses() {
    // Execute may lead to changes of the list, which would invalidate iterators over the member
    // itself.
    const DefinitionList analyses = m_analyses;
    for (const DefinitionRef& definition : analyses) {
        definition->Execute(3);
    }
}

bool HevKrAnalysisManager::EditAnalysis(HevKrAnalysisDefinition* definition) {
    if (definition == nullptr || !Contains(definition)) {
        return false;
    }
    DefinitionRef held(definition);
    definition->SetStatus(2);
    if (!definition->IsVisible()) {
        definition->SetVisible(true, true);
        PublishManagerEvent(3, definition);
    }
    // The event also carries the answer back: a subscriber sets result while Publish runs, and
    // zero means the edit did not take place. Status and visibility have already been changed by
    // then.
    HevKrAnalysisEditEvent edit(definition);
    Publish(edit, 0);
    if (edit.result != 0) {
        if (HevKrRefPtr<HevKrPartDocument> document = HevKrPartDocument::GetCurrent()) {
            document->UnselectAll();
        }
    }
    return edit.result != 0;
}

// Both strings must match exactly. Names need to be unique only within a type, and the first match
// in list order wins.
HevKrAnalysisDefinition* HevKrAnalysisManager::FindAnalysis(const HevKrWString& typeName,
                                                            const HevKrWString& name) const {
    for (const DefinitionRef& definition : m_analyses) {
        if (definition->GetTypeName() == typeName && definition->GetName() == name) {
            return definition.Get();
        }
    }
    return nullptr;
}

HevKrWString HevKrAnalysisManager::MakeUniqueAnalysisName(const HevKrWString& baseName,
                                                          const HevKrWString& typeName) const {
    // At most one number per analysis is taken, so the walk ends.
    for (std::size_t n = 1;; ++n) {
        HevKrWString candidate = baseName + HevKrWString(("." + std::to_string(n)).c_str());
        if (FindAnalysis(typeName, candidate) == nullptr) {
            return candidate;
        }
    }
}

HevKrWString HevKrAnalysisManager::GetCommandName(const HevKrAnalysisDefinition* definition) const {
    if (!m_creator || definition == nullptr) {
        return HevKrWString();
    }
    return m_creator->GetCommandName(definition->GetTypeName());
}

bool HevKrAnalysisManager::IsStoredType(const HevKrWString& typeName) const {
    return m_creator && m_creator->GetFlag(typeName) != 0;
}

// The kinds sent by this class are 1 for added, 2 for removed, 3 for shown, 4 for hidden and 5 for
// a changed colour.
void HevKrAnalysisManager::PublishManagerEvent(std::int32_t kind, HevKrAnalysisDefinition* definition) {
    HevKrAnalysisManagerEvent event(kind, definition);
    Publish(event, 0);
}

// ---- handlers

void HevKrAnalysisManager::OnCloseDocument(HevKrCloseDocumentEvent&, HevKrEventSender&, int) { Clear(); }

void HevKrAnalysisManager::HandleChanges(const HevKrModificationList& records) {
    if (records.empty()) {
        return;
    }
    // A copy: an analysis may be removed by what its operator calls.
    const DefinitionList analyses = m_analyses;
    // Two passes, so that the changes have been applied to all listed analyses before the first
    // one updates. Membership is tested again at each step because the copy may still hold
    // analyses removed meanwhile.
    for (const DefinitionRef& definition : analyses) {
        if (Contains(definition.Get()) && definition->ApplyModifications(records)) {
            definition->SetStatus(1);
        }
    }
    for (const DefinitionRef& definition : analyses) {
        if (Contains(definition.Get())) {
            definition->Update(records, 3);
        }
    }
}

void HevKrAnalysisManager::OnChangeObjects(HevKrChangeObjectsEvent& event, HevKrEventSender&, int) {
    if (event.GetCode() != HevKrDocEvChangeObjects) {
        return;
    }
    // The records are copied: the event's list belongs to its publisher.
    const HevKrModificationList records = event.GetObjects();
    HandleChanges(records);
}

void HevKrAnalysisManager::OnChangeAttribute(HevKrChangeAttributeEvent& event, HevKrEventSender&, int) {
    const HevKrModificationList records = event.GetObjects();
    HandleChanges(records);
}

void HevKrAnalysisManager::OnDisplayAttribute(DisplayAttributeEvent& event, HevKrEventSender&, int) {
    // An inactive event leaves the operators as they are; it does not reset their symmetry.
    if (!event.active) {
        return;
    }
    const DefinitionList analyses = m_analyses;
    for (const DefinitionRef& definition : analyses) {
        const HevKrRefPtr<HevKrAnalysisOperator>& op = definition->GetOperator();
        if (!op) {
            continue;
        }
        // Mode and plane are both set before Execute, so that the run already uses them.
        op->SetSymmetryMode(event.mode);
        op->SetSymmetryPlane(event.plane);
        definition->Execute(3);
    }
}

// Matches by object only and not by serial number, so an event from an unlisted definition is not
// reported under the name of a listed one. Returns null if the sender is gone, of another type or
// not listed.
HevKrAnalysisDefinition* HevKrAnalysisManager::FindPublisher(const HevKrEventSender& sender) const {
    const HevKrEventSubscriber* publisher = sender.Get();
    if (publisher == nullptr) {
        return nullptr;
    }
    if (!HevKrIsA<HevKrAnalysisDefinition>(publisher)) {
        return nullptr;
    }
    const auto* definition = static_cast<const HevKrAnalysisDefinition*>(publisher);
    if (m_listedOrder.count(definition) == 0) {
        return nullptr;
    }
    return const_cast<HevKrAnalysisDefinition*>(definition);
}

void HevKrAnalysisManager::OnDefinitionColorChange(HevKrAnalysisOperator::ColorChangeEvent&,
                                                   HevKrEventSender& sender, int) {
    if (HevKrAnalysisDefinition* definition = FindPublisher(sender)) {
        PublishManagerEvent(5, definition);
    }
}

void HevKrAnalysisManager::OnDefinitionVisibleChange(HevKrAnalysisOperator::VisibleChangeEvent&,
                                                     HevKrEventSender& sender, int) {
    if (HevKrAnalysisDefinition* definition = FindPublisher(sender)) {
        // The event itself is not read; the kind follows from the state of the definition at this
        // moment.
        PublishManagerEvent(definition->IsVisible() ? 3 : 4, definition);
    }
}
