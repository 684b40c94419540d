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

HevKrAnalysisManager::~HevKrAnalysisManager() = default;

void HevKrAnalysisManager::SubscribeToWatcher() {
    HevKrDocumentEventWatcher& watcher = HevKrDocumentEventWatcher::Instance();
    Subscribe(&watcher, HevKrCloseDocumentEvent(), &HevKrAnalysisManager::OnCloseDocument, 0);
    Subscribe(&watcher, HevKrChangeObjectsEvent(), &HevKrAnalysisManager::OnChangeObjects, 0);
    Subscribe(&watcher, HevKrChangeAttributeEvent(), &HevKrAnalysisManager::OnChangeAttribute, 0);
    Subscribe(&watcher, DisplayAttributeEvent(), &HevKrAnalysisManager::OnDisplayAttribute, 0);
    Subscribe(&HevKrFeatureManager::Instance(), HevKrAutomaticUpdateEvent(), &HevKrAnalysisManager::OnChangeObjects,
              0);
}

// ---- the list

void HevKrAnalysisManager::SetAnalysisCreator(const HevKrRefPtr<HevKrAnalysisCreator>& creator) {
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
    if (!op || !HevKrIsA<HevKrAnalysisOperator>(op.Get())) {
        return nullptr;
    }
    HevKrRefPtr<HevKrAnalysisOperator> analysisOperator(static_cast<HevKrAnalysisOperator*>(op.Get()));
    auto definition = HevKrMakeRef<HevKrAnalysisDefinition>();
    definition->Init(analysisOperator, name, typeName);
    if (!AddAnalysis(definition.Get())) {
        return nullptr;
    }
    return definition;
}

HevKrAnalysisManager::DefinitionList::const_iterator HevKrAnalysisManager::Find(
    const HevKrAnalysisDefinition* definition) const {
    // The object itself first: a document may bring two analyses with the
    // same serial number, and each must still be found as itself.
    auto found = std::find_if(m_analyses.begin(), m_analyses.end(),
                              [definition](const DefinitionRef& listed) { return listed.Get() == definition; });
    if (found != m_analyses.end()) {
        return found;
    }
    return std::find_if(m_analyses.begin(), m_analyses.end(),
                        [definition](const DefinitionRef& listed) { return listed->IsSameDefinition(definition); });
}

HevKrAnalysisDefinition* HevKrAnalysisManager::FindAnalysisBySerial(std::int32_t serial) const {
    for (const DefinitionRef& definition : m_analyses) {
        if (definition->GetSerialNumber() == serial) {
            return definition.Get();
        }
    }
    return nullptr;
}

bool HevKrAnalysisManager::Contains(const HevKrAnalysisDefinition* definition) const {
    return definition != nullptr && Find(definition) != m_analyses.end();
}

bool HevKrAnalysisManager::AddAnalysis(HevKrAnalysisDefinition* definition) {
    if (definition == nullptr || Contains(definition)) {
        return false;
    }
    DefinitionRef held(definition);
    m_analyses.push_back(held);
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

bool HevKrAnalysisManager::RemoveAnalysis(HevKrAnalysisDefinition* definition) {
    if (definition == nullptr) {
        return false;
    }
    auto found = Find(definition);
    if (found == m_analyses.end()) {
        return false;
    }
    // Held until the event is out: the list's reference goes first.
    DefinitionRef removed = *found;
    m_analyses.erase(found);
    Unsubscribe(removed.Get());
    PublishManagerEvent(2, removed.Get());
    HevKrPartDocument::MarkCurrentModified();
    return true;
}

void HevKrAnalysisManager::Clear() {
    DefinitionList analyses;
    analyses.swap(m_analyses);
    for (const DefinitionRef& definition : analyses) {
        Unsubscribe(definition.Get());
    }
}

// ---- operations

void HevKrAnalysisManager::ExecuteAllAnalyses() {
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
    HevKrAnalysisEditEvent edit(definition);
    Publish(edit, 0);
    if (edit.result != 0) {
        if (HevKrRefPtr<HevKrPartDocument> document = HevKrPartDocument::GetCurrent()) {
            document->UnselectAll();
        }
    }
    return edit.result != 0;
}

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
    if (!event.active) {
        return;
    }
    const DefinitionList analyses = m_analyses;
    for (const DefinitionRef& definition : analyses) {
        const HevKrRefPtr<HevKrAnalysisOperator>& op = definition->GetOperator();
        if (!op) {
            continue;
        }
        op->SetSymmetryMode(event.mode);
        op->SetSymmetryPlane(event.plane);
        definition->Execute(3);
    }
}

HevKrAnalysisDefinition* HevKrAnalysisManager::FindPublisher(const HevKrEventSender& sender) const {
    const HevKrEventSubscriber* publisher = sender.Get();
    if (publisher == nullptr) {
        return nullptr;
    }
    for (const DefinitionRef& definition : m_analyses) {
        if (definition.Get() == publisher) {
            return definition.Get();
        }
    }
    return nullptr;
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
        PublishManagerEvent(definition->IsVisible() ? 3 : 4, definition);
    }
}
