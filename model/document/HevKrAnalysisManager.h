// The analyses of the open document: an ordered list of analysis
// definitions, each holding one analysis operator, kept in step with the
// document. Every change of objects, every change of attributes and every
// feature update is handed to all analyses; a change of the symmetry display
// is passed to every analysis operator. The manager publishes list,
// visibility and colour changes and edit requests to its subscribers.
//
// The list holds each definition at most once, compared by identity or by
// equal serial number (a definition is found as itself before any other
// with its serial number). The manager listens to the definitions it holds and
// to nothing else of them: a removed definition is no longer listened to.
//
// User-interface thread only.
#pragma once

#include "framework/HevKrEvent.h"
#include "framework/HevKrEventSubscriber.h"
#include "framework/HevKrString.h"
#include "model/document/HevKrDocumentEvents.h"
#include "model/features/HevKrAnalysisOperator.h"

#include "model/features/HevKrAnalysisDefinition.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

class HevKrAnalysisDefinition;

// The creator through which the manager makes analysis operators for type
// names (installed once when the plug-in loads).
class HevKrAnalysisCreator : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrAnalysisCreator, HevKrBaseUnknown)

    HevKrAnalysisCreator() = default;
    ~HevKrAnalysisCreator() override = default;

    // A new operator of the analysis type; null when the name is unknown.
    virtual HevKrRefPtr<HevKrBuildOperator> CreateOperator(const HevKrWString& typeName) = 0;
    // The type code (1 to 7); 0 when unknown.
    virtual int GetTypeCode(const HevKrWString& typeName) = 0;
    // The command that edits analyses of the type.
    virtual HevKrWString GetCommandName(const HevKrWString& typeName) = 0;
    virtual HevKrWString GetTypeName(int code) = 0;
    // Nonzero: analyses of the type are written with the document.
    virtual int GetFlag(const HevKrWString& typeName) = 0;
};

// Kind 1 added, 2 removed, 3 became visible, 4 became hidden, 5 colour
// changed.
class HevKrAnalysisManagerEvent : public HevKrEvent {
    HEVKR_DECLARE_CLASS(HevKrAnalysisManagerEvent, HevKrEvent)
    HevKrAnalysisManagerEvent();
    HevKrAnalysisManagerEvent(std::int32_t kindValue, HevKrAnalysisDefinition* definitionValue);
    ~HevKrAnalysisManagerEvent() override;

    std::int32_t kind = 0;
    HevKrRefPtr<HevKrAnalysisDefinition> definition;
};

// An analysis is to be edited; the subscriber that starts the edit command
// sets result to 1.
class HevKrAnalysisEditEvent : public HevKrEvent {
    HEVKR_DECLARE_CLASS(HevKrAnalysisEditEvent, HevKrEvent)
    HevKrAnalysisEditEvent();
    explicit HevKrAnalysisEditEvent(HevKrAnalysisDefinition* definitionValue);
    ~HevKrAnalysisEditEvent() override;

    std::int32_t result = 0;
    HevKrRefPtr<HevKrAnalysisDefinition> definition;
};

class HevKrAnalysisManager : public HevKrEventSubscriber, private HevKrAnalysisSerialWatcher {
    HEVKR_DECLARE_CLASS(HevKrAnalysisManager, HevKrEventSubscriber)

    using DefinitionRef = HevKrRefPtr<HevKrAnalysisDefinition>;
    using DefinitionList = std::vector<DefinitionRef>;

    // Built on first use; subscribes to the document event watcher and the
    // feature manager.
    static HevKrAnalysisManager& Instance();

    HevKrAnalysisManager();
    ~HevKrAnalysisManager() override;
    HevKrAnalysisManager(const HevKrAnalysisManager&) = delete;
    HevKrAnalysisManager& operator=(const HevKrAnalysisManager&) = delete;

    // (Re)subscribes to the watcher's and the feature manager's events; the
    // watcher drops its subscribers when it stops. Safe to call more than
    // once.
    void SubscribeToWatcher();

    // ---- the list

    void SetAnalysisCreator(const HevKrRefPtr<HevKrAnalysisCreator>& creator);
    const HevKrRefPtr<HevKrAnalysisCreator>& GetAnalysisCreator() const { return m_creator; }
    // A new definition of the type with a fresh serial number, its operator
    // from the creator, added to the list. Null (the list unchanged) without
    // creator, for a type the creator does not know, or when the creator's
    // operator is not an analysis operator.
    DefinitionRef CreateAnalysis(const HevKrWString& name, const HevKrWString& typeName);
    // Appends the definition (kind 1) and listens to it; false for null or
    // one already in the list.
    bool AddAnalysis(HevKrAnalysisDefinition* definition);
    // Erases the definition (identity or equal serial number), keeping the
    // order of the others (kind 2); false when absent.
    bool RemoveAnalysis(HevKrAnalysisDefinition* definition);
    const DefinitionList& GetAnalyses() const { return m_analyses; }
    int GetAnalysisCount() const { return static_cast<int>(m_analyses.size()); }
    bool Contains(const HevKrAnalysisDefinition* definition) const;
    // Empties the list (as when the document closes); publishes nothing.
    void Clear();

    // ---- operations

    // Every analysis, in order, computes with mode 3.
    void ExecuteAllAnalyses();
    // Marks the analysis in edit, shows a hidden one (kind 3) and asks for
    // its edit command (HevKrAnalysisEditEvent); when a subscriber started
    // it, the objects of the current part document are unselected. Answers
    // the event's result; false for null or an analysis not in the list.
    bool EditAnalysis(HevKrAnalysisDefinition* definition);
    // The first analysis with the serial number; null if none (the document
    // reader checks a stored number before giving it to an analysis).
    HevKrAnalysisDefinition* FindAnalysisBySerial(std::int32_t serial) const;
    // The first analysis with both the type name and the name; null if none.
    HevKrAnalysisDefinition* FindAnalysis(const HevKrWString& typeName, const HevKrWString& name) const;
    // The base name followed by ".n" for the smallest n from 1 that no
    // analysis of the type carries.
    HevKrWString MakeUniqueAnalysisName(const HevKrWString& baseName, const HevKrWString& typeName) const;
    // The creator's command for the definition's type; empty without creator.
    HevKrWString GetCommandName(const HevKrAnalysisDefinition* definition) const;
    // The creator's flag for the type; false without creator.
    bool IsStoredType(const HevKrWString& typeName) const;
    void PublishManagerEvent(std::int32_t kind, HevKrAnalysisDefinition* definition);

    // ---- handlers (public for the event bus)
    void OnCloseDocument(HevKrCloseDocumentEvent& event, HevKrEventSender& sender, int code);
    void OnChangeObjects(HevKrChangeObjectsEvent& event, HevKrEventSender& sender, int code);
    void OnChangeAttribute(HevKrChangeAttributeEvent& event, HevKrEventSender& sender, int code);
    void OnDisplayAttribute(DisplayAttributeEvent& event, HevKrEventSender& sender, int code);
    void OnDefinitionColorChange(HevKrAnalysisOperator::ColorChangeEvent& event, HevKrEventSender& sender, int code);
    void OnDefinitionVisibleChange(HevKrAnalysisOperator::VisibleChangeEvent& event, HevKrEventSender& sender,
                                   int code);

private:
    // The analyses apply the records to their inputs, then follow them.
    void HandleChanges(const HevKrModificationList& records);
    // The listed definition that published (null when none).
    HevKrAnalysisDefinition* FindPublisher(const HevKrEventSender& sender) const;
    // The listed definition that is the given one or, failing that, the
    // first with its serial number; null when none.
    HevKrAnalysisDefinition* FindListed(const HevKrAnalysisDefinition* definition) const;
    // Keeps the serial index in step with a listed definition's number.
    void OnSerialNumberChanged(HevKrAnalysisDefinition* definition, std::int32_t oldSerial) override;
    void IndexSerial(HevKrAnalysisDefinition* definition, std::int32_t serial);
    void UnindexSerial(HevKrAnalysisDefinition* definition, std::int32_t serial);
    void ForgetIndexes();

    DefinitionList m_analyses;
    // The listed definitions with their place in the list (a number that
    // only grows, since the list only appends), and by serial number each
    // bucket in list order, so that finding and adding need no walk.
    std::unordered_map<const HevKrAnalysisDefinition*, std::uint64_t> m_listedOrder;
    std::unordered_map<std::int32_t, std::vector<HevKrAnalysisDefinition*>> m_bySerial;
    std::uint64_t m_nextOrder = 0;
    HevKrRefPtr<HevKrAnalysisCreator> m_creator;
};
