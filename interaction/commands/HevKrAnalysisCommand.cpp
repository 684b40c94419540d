/*
 * Ties an analysis operator to the document for as long as the command runs. Connect subscribes to
 * the events and hands the operator the current symmetry display, and Activate saves a clone of
 * the parameters. While the command runs, each handler passes its event on to the operator, which
 * updates its inputs, its results or its display. End settles the analysis definition first and
 * only then lets the base class finish. The build operator may be absent or of another kind, so
 * the methods that use it ask GetAnalysisOperator anew and skip their work on null.
 */
#include "interaction/commands/HevKrAnalysisCommand.h"

#include "interaction/commands/HevKrCmdCtrlBase.h"
#include "interaction/tools/HevKrUIFacades.h"
#include "model/document/HevKrAnalysisManager.h"
#include "model/document/HevKrDocumentEventWatcher.h"
#include "model/document/HevKrDocumentEvents.h"
#include "model/document/HevKrFeatureManager.h"
#include "model/document/HevKrMessageFile.h"
#include "model/features/HevKrAnalysisDefinition.h"
#include "model/features/HevKrAnalysisOperator.h"
#include "model/features/HevKrParFactory.h"
#include "model/features/HevKrPartDocument.h"

HevKrAnalysisCommand::HevKrAnalysisCommand(const HevKrWString& identifier, bool suppressPreview)
    : HevKrCommand(identifier, suppressPreview) {
    m_usesTransactions = false;
    m_selectOnlyNew = true;
    m_keepsOtherCommands = 1;
}

HevKrAnalysisCommand::~HevKrAnalysisCommand() {
    m_savedParameters.Reset();
    m_analysisDefinition.Reset();
}

void HevKrAnalysisCommand::SetAnalysisDefinition(const HevKrRefPtr<HevKrAnalysisDefinition>& definition) {
    m_analysisDefinition = definition;
}

HevKrAnalysisOperator* HevKrAnalysisCommand::GetAnalysisOperator() const {
    // The class is checked before the cast, so a missing operator and one of another kind both
    // come back as null.
    HevKrBuildOperator* op = GetBuildOperator();
    return op != nullptr && HevKrIsA<HevKrAnalysisOperator>(op) ? static_cast<HevKrAnalysisOperator*>(op) : nullptr;
}

HevKrWString& HevKrAnalysisCommand::GetAnalysisName(HevKrWString& name) {
    // Emptied first, so that text the caller left in the variable cannot pass for a name when the
    // type lookup fails.
    name = HevKrWString();
    HevKrWString typeName;
    std::string key;
    if (GetFeatureTypeNames(typeName, key)) {
        GetNlsText("HevKrFeatureNLS", key.c_str(), name);
    }
    return name;
}

void HevKrAnalysisCommand::Connect() {
    HevKrCommand::Connect();
    HevKrDocumentEventWatcher& watcher = HevKrDocumentEventWatcher::Instance();
    Subscribe(&watcher, HevKrChangeObjectsEvent(), &HevKrAnalysisCommand::OnChangeObjectsEvent, 0);
    Subscribe(&watcher, HevKrChangeAttributeEvent(), &HevKrAnalysisCommand::OnChangeObjectsEvent, 0);
    Subscribe(&watcher, HevKrLayerEvent(), &HevKrAnalysisCommand::OnLayerEvent, 0);
    // This event comes from the feature manager, not from the watcher, which is why Disconnect has
    // two senders to leave.
    Subscribe(&HevKrFeatureManager::Instance(), HevKrAutomaticUpdateEvent(), &HevKrAnalysisCommand::OnChangeObjectsEvent,
              0);
    Subscribe(&watcher, DisplayAttributeEvent(), &HevKrAnalysisCommand::OnDisplayAttributeEvent, 0);
    // The analysis starts with the symmetry display as it stands.
    if (HevKrAnalysisOperator* op = GetAnalysisOperator()) {
        const HevKrVisSymManip& symmetry = HevKrVisSymManip::GetInstance();
        const bool visible = symmetry.GetVisible() != 0;
        op->SetSymmetryMode(visible ? 1 : 0);
        // The plane is handed over only with a visible symmetry; otherwise the operator gets mode
        // 0 and keeps the plane it has.
        if (visible) {
            op->SetSymmetryPlane(symmetry.GetPlane());
        }
    }
}

void HevKrAnalysisCommand::Activate() {
    HevKrCommand::Activate();
    HevKrAnalysisOperator* op = GetAnalysisOperator();
    if (op == nullptr || op->GetParameterList() == nullptr) {
        return;
    }
    HevKrRefPtr<HevKrParList> copy;
    // A clone and not a second reference: edits to the live list would otherwise change the saved
    // values too, and a cancel would have nothing to go back to.
    HevKrParFactory::Instance().CloneList(copy, HevKrRefPtr<HevKrParBase>(op->GetParameterList()));
    m_savedParameters = copy;
}

void HevKrAnalysisCommand::OnObjectsChanged(HevKrEvent& event) {
    HevKrAnalysisOperator* op = GetAnalysisOperator();
    if (op == nullptr) {
        return;
    }
    // Keeps the operator alive to the end of the method, even if one of the calls below makes the
    // command let go of it.
    HevKrRefPtr<HevKrBuildOperator> held(op);
    // Stays null for an event of another class and for a change that misses the inputs; both end
    // the method before anything is recomputed.
    const HevKrModificationList* records = nullptr;
    if (HevKrIsA<HevKrChangeObjectsEvent>(&event)) {
        auto& change = static_cast<HevKrChangeObjectsEvent&>(event);
        if (op->TouchesInputs(change)) {
            records = &change.GetObjects();
        }
    } else if (HevKrIsA<HevKrChangeAttributeEvent>(&event)) {
        auto& change = static_cast<HevKrChangeAttributeEvent&>(event);
        if (op->TouchesInputs(change)) {
            records = &change.GetObjects();
        }
    }
    if (records == nullptr) {
        return;
    }
    HevKrModificationList applied;
    // The operator reports in "applied" which records it took over, and only those go on to
    // ApplyChanges. A false answer leaves the results and the list's listeners alone.
    if (!op->ApplyModificationInfoToInputs(*records, &applied)) {
        return;
    }
    op->ApplyChanges(3, applied);
    if (HevKrParList* list = op->GetParameterList()) {
        list->PublishModify();
    }
}

void HevKrAnalysisCommand::OnLayerEvent(HevKrEvent& event, HevKrEventSender&, int) {
    HevKrAnalysisOperator* op = GetAnalysisOperator();
    if (op != nullptr && HevKrIsA<HevKrLayerEvent>(&event)) {
        op->OnLayerEvent(static_cast<const HevKrLayerEvent&>(event));
    }
}

void HevKrAnalysisCommand::OnDisplayAttributeEvent(HevKrEvent& event, HevKrEventSender&, int) {
    if (!HevKrIsA<DisplayAttributeEvent>(&event)) {
        return;
    }
    const auto& symmetry = static_cast<const DisplayAttributeEvent&>(event);
    // Only a change of the symmetry display concerns the analysis.
    if (!symmetry.active) {
        return;
    }
    if (HevKrAnalysisOperator* op = GetAnalysisOperator()) {
        // Mode and plane are both set before the update, so the display is never refreshed with a
        // new mode and an old plane.
        op->SetSymmetryMode(symmetry.mode);
        op->SetSymmetryPlane(symmetry.plane);
        op->UpdateDisplay();
    }
}

void HevKrAnalysisCommand::Disconnect() {
    HevKrCommand::Disconnect();
    // These two senders mirror the ones in Connect. A subscription to a further sender added there
    // needs its own line here.
    Unsubscribe(&HevKrDocumentEventWatcher::Instance());
    Unsubscribe(&HevKrFeatureManager::Instance());
}

void HevKrAnalysisCommand::End(bool cancelled) {
    if (m_endPending) {
        return;
    }
    // The command holds itself, since the calls below may drop the last outside reference while
    // members are still in use.
    HevKrRefPtr<HevKrCommand> held(this);
    if (DeferEndWhileSelecting(cancelled)) {
        return;
    }
    // An existing definition means that a stored analysis is being edited, so no second one is
    // made. For example, End(false) with the keep flag set and no definition creates one, while
    // End(true) never does.
    if (!cancelled && m_keepsAnalysis && !m_analysisDefinition) {
        if (HevKrAnalysisOperator* op = GetAnalysisOperator()) {
            HevKrWString listName;
            if (HevKrParList* list = op->GetParameterList()) {
                listName = list->GetName();
            }
            HevKrWString typeName;
            GetAnalysisName(typeName);
            HevKrAnalysisManager& manager = HevKrAnalysisManager::Instance();
            const HevKrWString uniqueName = manager.MakeUniqueAnalysisName(typeName, listName);
            auto definition = HevKrMakeRef<HevKrAnalysisDefinition>();
            m_analysisDefinition = definition;
            definition->Init(HevKrRefPtr<HevKrAnalysisOperator>(op), uniqueName, listName);
            definition->SetVisible(op->IsVisible(), false);
            // Added last, when the definition already has its operator, its unique name and its
            // visibility.
            manager.AddAnalysis(definition.Get());
        }
    }
    if (m_analysisDefinition) {
        if (cancelled) {
            // Without a saved copy, because Activate found no list to clone, the definition keeps
            // the list it has.
            if (m_savedParameters) {
                m_analysisDefinition->SetParameterList(m_savedParameters);
            }
        } else {
            HevKrPartDocument::MarkCurrentModified();
        }
        m_analysisDefinition->SetStatus(0);
        // The kept analysis shows its figures from this list: the command's
        // end must not reset it.
        if (m_analysisDefinition->GetParameterList() == GetParameterList()) {
            MarkListHandedOver();
        }
    }
    // Must stay last: the list has to be marked as handed over before the base class ends the
    // command.
    HevKrCommand::End(cancelled);
}
