#include "interaction/commands/HevKrCommand.h"

#include "framework/HevKrCommandStack.h"
#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrEventsModel.h"
#include "framework/HevKrEventsPar.h"
#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParUIValue.h"
#include "framework/HevKrParValue.h"
#include "interaction/commands/HevKrCmdCtrlBase.h"
#include "interaction/commands/HevKrCommandServices.h"
#include "interaction/commands/HevKrCommandStarter.h"
#include "interaction/commands/HevKrOnIdle.h"
#include "interaction/commands/HevKrProductDocument.h"
#include "interaction/commands/HevKrQuickAnalysisControl.h"
#include "interaction/commands/HevKrTmpDisplay.h"
#include "interaction/commands/HevKrUIDialog.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "model/document/HevKrDocumentEventWatcher.h"
#include "model/document/HevKrDocumentEvents.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrFeatureManager.h"
#include "model/document/HevKrMessageFile.h"
#include "model/document/HevKrModelAccess.h"
#include "model/document/HevKrPartDocumentImpl.h"
#include "model/features/HevKrAnalysisDefinition.h"
#include "model/features/HevKrBuildOperator.h"
#include "model/features/HevKrFeature.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "model/features/HevKrFeatureRep.h"
#include "model/features/HevKrPartDocument.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"
#include "platform/host/ui/zh_input.h"

namespace {

int g_commandCounter = 0;
HevKrCommand* g_activeCommand = nullptr;
bool g_featureCreation = true;
bool g_undoRedoToggle = true;

HevKrRefPtr<HevKrParUIValue> Option(const char16_t* name) {
    HevKrRefPtr<HevKrGlobalOptions>& options = HevKrGlobalOptions::Instance();
    if (!options) {
        return HevKrRefPtr<HevKrParUIValue>();
    }
    return options->GetOption(HevKrWString(name));
}

HevKrRefPtr<HevKrParValue> ValueOf(const HevKrParList* list, const char16_t* name) {
    HevKrRefPtr<HevKrParValue> value;
    if (list != nullptr) {
        list->FindValue(HevKrWString(name), value, -1);
    }
    return value;
}

int SerialOf(const HevKrRefPtr<HevKrFeatureInfo>& reference) {
    return reference ? reference->GetRuntimeSerialNumber() : -1;
}

}  // namespace

// ---------------------------------------------------------------------------
// Process-wide

HevKrCommand* HevKrCommand::GetActiveCommand() { return g_activeCommand; }
int HevKrCommand::TakeCommandNumber() { return ++g_commandCounter; }
bool HevKrCommand::IsFeatureCreationOn() { return g_featureCreation; }
void HevKrCommand::SetFeatureCreation(bool on) { g_featureCreation = on; }
bool HevKrCommand::GetUndoRedoToggle() { return g_undoRedoToggle; }
void HevKrCommand::SetUndoRedoToggle(bool on) { g_undoRedoToggle = on; }

HevKrWString HevKrCommand::TranslateText(const char* group, const char* key) {
    HevKrWString text;
    if (!GetNlsText(group, key, text)) {
        return HevKrWString();
    }
    return text;
}

// ---------------------------------------------------------------------------
// Construction

HevKrCommand::HevKrCommand(const HevKrWString& /*identifier*/, bool suppressPreview)
    : m_modelAccessCell(new HevKrRefPtr<HevKrModelAccess>()),
      m_featureRepCell(new HevKrRefPtr<HevKrFeatureRep>()),
      m_featureCell(new HevKrRefPtr<HevKrFeature>()),
      m_dialogCell(new HevKrRefPtr<HevKrUIDialog>()),
      m_parameterListCell(new HevKrRefPtr<HevKrParList>()),
      m_buildOperatorCell(new HevKrRefPtr<HevKrBuildOperator>()),
      m_tmpDisplayCell(new HevKrRefPtr<HevKrTmpDisplay>()),
      m_id(TakeCommandNumber()),
      m_title(HevKrWString(u"Command")) {
    if (!suppressPreview) {
        // The preview shows what the command's geometry code puts into its
        // group of the temporary data container.
        *m_tmpDisplayCell = HevKrMakeRef<HevKrTmpDisplay>();
        (*m_tmpDisplayCell)->SetGroup(m_id);
        if (HevKrRefPtr<HevKrGlobalOptions>& options = HevKrGlobalOptions::Instance()) {
            Subscribe(options.Get(), HevKrParModifyEvent(), &HevKrCommand::OnOptionsModified, 0);
            m_optionsSubscribed = true;
        }
    }
    if (HevKrCommandStack* stack = HevKrCommandStack::Instance()) {
        if (stack->GetTop() >= 0) {
            stack->SetTopCommand(HevKrRefPtr<HevKrBaseUnknown>(this));
        }
    }
    HevKrCommandStarter& starter = HevKrCommandStarter::Instance();
    if (const HevKrRefPtr<HevKrFeatureDefinition>& edited = starter.GetEditedDefinition()) {
        m_editMode = true;
        m_editedDefinition = edited;
        m_title = edited->GetName();
        // The showing of the hidden result the edit began with is part of
        // the edit's step.
        unsigned int mark = 0;
        if (starter.GetEditUndoMark(mark)) {
            m_undoMark = mark;
            m_undoMarkTaken = true;
        }
        if (const HevKrRefPtr<HevKrFeatureInfo>& result = edited->GetResult()) {
            result->SetWorkingObject(true);
        }
    } else if (starter.HasEditedAnalysis()) {
        m_editMode = true;
        m_title = starter.GetEditedAnalysisName();
    }
}

HevKrCommand::~HevKrCommand() {
    // A list a kept feature took over with the operator is the feature's
    // now: resetting it would wipe the parameters the feature was built
    // from.
    HevKrParList* list = GetParameterList();
    if (list != nullptr && !m_listHandedOver) {
        list->ResetToDefault(true);
    }
    delete m_dialogCell;
    delete m_parameterListCell;
    delete m_buildOperatorCell;
    delete m_featureCell;
    delete m_tmpDisplayCell;
    if (*m_modelAccessCell && *m_featureRepCell) {
        if ((*m_modelAccessCell)->RemoveFeatureRep(*m_featureRepCell)) {
            m_modelAccessCell->Reset();
            HevKrModelAccess::ClearInstance();
        }
    }
    delete m_modelAccessCell;
    delete m_featureRepCell;
    if (g_activeCommand == this) {
        g_activeCommand = nullptr;
    }
}

// ---------------------------------------------------------------------------
// Dialog and controller

void HevKrCommand::ShowDialog() {
    if (HevKrUIDialog* dialog = GetDialog()) {
        dialog->Show(true);
    }
}

void HevKrCommand::HideDialog() {
    if (HevKrUIDialog* dialog = GetDialog()) {
        dialog->Show(false);
    }
}

void HevKrCommand::RaiseDialog() {
    if (HevKrUIDialog* dialog = GetDialog()) {
        dialog->Raise();
    }
}

void HevKrCommand::SetController(const HevKrRefPtr<HevKrCmdCtrlBase>& controller) {
    m_controller = controller;
    if (!controller) {
        return;
    }
    HevKrRefPtr<HevKrPartDocument> document = controller->GetPartDocument();
    if (m_usesTransactions) {
        *m_modelAccessCell = HevKrModelAccess::GetInstanceForDocument(document);
    }
}

void HevKrCommand::GetPartDocument(HevKrRefPtr<HevKrPartDocument>& out) const {
    if (m_controller) {
        out = m_controller->GetPartDocument();
    }
}

void HevKrCommand::Connect() {
    if (HevKrUIDialog* dialog = GetDialog()) {
        SubscribeDialogEvents(dialog);
        dialog->SetCommandId(m_id);
        dialog->SetEditFlag(m_editMode);
    }
    HevKrDocumentEventWatcher& watcher = HevKrDocumentEventWatcher::Instance();
    Subscribe(&watcher, HevKrCloseDocumentEvent(), &HevKrCommand::OnCloseDocument, 0);
    Subscribe(&watcher, HevKrChangeObjectsEvent(), &HevKrCommand::OnChangeObjectsEvent, 0);
}

void HevKrCommand::SubscribeDialogEvents(HevKrUIDialog* dialog) {
    if (dialog == nullptr) {
        return;
    }
    Subscribe(dialog, HevKrUIApplyEvent(), &HevKrCommand::OnDialogApply, 0);
    Subscribe(dialog, HevKrUIOKEvent(), &HevKrCommand::OnDialogOK, 0);
    Subscribe(dialog, HevKrUICancelEvent(), &HevKrCommand::OnDialogCancel, 0);
    Subscribe(dialog, HevKrUIDlgCloseEvent(), &HevKrCommand::OnDialogCancel, 0);
    Subscribe(dialog, HevKrUIDlgSelectEvent(), &HevKrCommand::OnDialogSelect, 0);
    Subscribe(dialog, HevKrUIPreviewEvent(), &HevKrCommand::OnDialogPreview, 0);
    Subscribe(dialog, HevKrUIUndoStepEvent(), &HevKrCommand::OnUndoStep, 0);
    Subscribe(dialog, HevKrUIRemoveMorphingEvent(), &HevKrCommand::OnRemoveMorphing, 0);
}

void HevKrCommand::Disconnect() {
    if (HevKrUIDialog* dialog = GetDialog()) {
        Unsubscribe(dialog);
        dialog->Disconnect();
    }
    if (HevKrTmpDisplay* display = GetTmpDisplay()) {
        display->Disconnect();
    }
    Unsubscribe(&HevKrDocumentEventWatcher::Instance());
}

HevKrTmpDisplay* HevKrCommand::GetTmpDisplay() const { return m_tmpDisplayCell->Get(); }

void HevKrCommand::SetBuildOperator(const HevKrRefPtr<HevKrBuildOperator>& op) {
    *m_buildOperatorCell = op;
    if (op) {
        op->SetInteractive(true);
        if (op->IsDatum()) {
            m_datumCommand = true;
        }
    }
}

void HevKrCommand::GetParameterListName(HevKrWString& out) const {
    if (HevKrParList* list = GetParameterList()) {
        out = list->GetName();
    }
}

HevKrWString HevKrCommand::SetTitle(const HevKrRefPtr<HevKrBaseUnknown>& edited, const char* group,
                                    const char* key) {
    if (!edited) {
        m_title = TranslateText(group, key);
    } else if (HevKrIsA<HevKrFeatureDefinition>(edited.Get())) {
        m_title = HevKrWString(u"Orvane ") + static_cast<HevKrFeatureDefinition*>(edited.Get())->GetName();
    } else if (HevKrIsA<HevKrAnalysisDefinition>(edited.Get())) {
        m_title = HevKrWString(u"Orvane ") + static_cast<HevKrAnalysisDefinition*>(edited.Get())->GetName();
    } else {
        m_title = HevKrWString(u"Orvane ");
    }
    return m_title;
}

HevKrWString HevKrCommand::SetTitleFromText(const char* group, const char* key) {
    m_title = TranslateText(group, key);
    return m_title;
}

void HevKrCommand::SetCreationMode(int mode) {
    if (HevKrParList* list = GetParameterList()) {
        list->SetInt(HevKrWString(u"CreateFeature"), mode);
    }
    m_creationMode = mode;
}

bool HevKrCommand::HasTransactionSteps() const {
    if (m_usesTransactions && GetModelAccess() != nullptr) {
        return GetModelAccess()->GetCurrentTan() > 1;
    }
    return true;
}

HevKrRefPtr<HevKrFeatureInfo> HevKrCommand::ResultReference() const {
    HevKrFeatureRep* rep = GetFeatureRep();
    return rep != nullptr ? rep->GetResultInfo() : HevKrRefPtr<HevKrFeatureInfo>();
}

bool HevKrCommand::IsCommandResult(const HevKrRefPtr<HevKrFeatureInfo>& result) const {
    if (m_datumCommand) {
        return true;
    }
    HevKrRefPtr<HevKrFeatureInfo> own = ResultReference();
    return own && result && HevKrModificationInfo::SameReference(own, result);
}

bool HevKrCommand::ReplaceInputObjects(bool, bool) { return false; }

bool HevKrCommand::ReplaceInputsThrough(const std::function<void()>& replaceStep, bool beginUndo, bool endUndo) {
    HevKrRefPtr<HevKrPartDocument> document = HevKrPartDocument::GetCurrent();
    HevKrFeature* feature = GetFeature();
    HevKrFeatureRep* rep = GetFeatureRep();
    if (!document || feature == nullptr || rep == nullptr) {
        return false;
    }
    // The inputs are to carry the result in place of the temporary result
    // object. Without that object there is nothing to take its place, and
    // the inputs must stay as they are: the dialog stays open, and a later
    // OK must not write into them a second time.
    const HevKrRefPtr<HevKrFeatureInfo> temporary = rep->GetResultInfo();
    if (!temporary) {
        return false;
    }
    replaceStep();
    const bool deleted = document->DeleteResult(temporary.Get(), beginUndo, false);
    feature->OnInputsReplaced();
    if (endUndo) {
        document->EndUndoRecord();
    }
    return deleted;
}

std::vector<HevKrRefPtr<HevKrFeatureInput>> HevKrCommand::FeatureInputsOf(const HevKrParList* list) {
    std::vector<HevKrRefPtr<HevKrFeatureInput>> inputs;
    if (list == nullptr) {
        return inputs;
    }
    for (int i = 0; i < list->GetChildCount(); ++i) {
        HevKrParBase* child = list->GetChildAt(i);
        if (child != nullptr && HevKrIsA<HevKrFeatureInput>(child)) {
            inputs.emplace_back(static_cast<HevKrFeatureInput*>(child));
        }
    }
    return inputs;
}

// ---------------------------------------------------------------------------
// Activation

void HevKrCommand::HandCellsToOperator() {
    HevKrBuildOperator* op = GetBuildOperator();
    if (op == nullptr) {
        return;
    }
    op->SetInteractive(true);
    op->SetFeature(*m_featureCell);
    if (HevKrFeatureRep* rep = GetFeatureRep()) {
        if (rep->GetOperator() != op) {
            rep->SetOperator(op);
        }
    }
}

void HevKrCommand::Activate() {
    // Only a command that builds through transactions saves its previews in
    // steps of its own, to be joined into one at its end. An analysis (the
    // feature manager among them) builds none: it stays open while other
    // commands run, and the steps made meanwhile are theirs and its own
    // acts', each a step of its own, never joined to the next.
    if (!m_undoMarkTaken && m_usesTransactions) {
        if (HevKrRefPtr<HevKrPartDocument> document = HevKrPartDocument::GetCurrent()) {
            m_undoMark = document->GetUndoMark();
            m_undoMarkTaken = true;
        }
    }
    if (m_controller) {
        HevKrRefPtr<HevKrProductDocument> edited = m_controller->GetEditedProductDocument();
        HevKrRefPtr<HevKrProductDocument> current = m_controller->GetProductDocument();
        m_undoFlag = edited && current && edited->Differs(*current);
    }
    HevKrRefPtr<HevKrParUIValue> skip = Option(u"SkipWarnings");
    HevKrRefPtr<HevKrParUIValue> skipActive = Option(u"SkipWarningsActive");
    if (skip && skipActive) {
        skipActive->SetBool(skip->GetBool());
    }
    RememberResultHidden();
    if (HevKrTmpDataContainer* container = HevKrTmpDataContainer::GetInstance()) {
        container->SetCurrentGroup(m_id);
    }
    if (m_interrupted) {
        Resume();
    } else if (GetFeatureRep() == nullptr && GetModelAccess() != nullptr && GetParameterList() != nullptr) {
        Prepare();
    }
    if (HevKrUIDialog* dialog = GetDialog()) {
        for (const HevKrRefPtr<HevKrFeatureInput>& input : FeatureInputsOf(dialog->GetParameterList())) {
            input->ClearItemHighlights();
        }
    }
    g_activeCommand = this;
    if (HevKrUIDialog* dialog = GetDialog()) {
        dialog->SetControlUndoFlag(m_undoFlag);
        dialog->SetControlRecoverFlag(m_recoverFlag);
        if (*m_featureCell) {
            dialog->SetControlFeature(m_featureCell);
        }
        dialog->Show(true);
        dialog->Setup(m_createdFeature, m_buildOperatorCell, m_interrupted);
    }
    m_interrupted = false;
    if (GetFeatureRep() != nullptr && m_editedDefinition) {
        GetFeatureRep()->RememberState(m_editedDefinition.Get());
    }
    UpdateQuickAnalysis(m_editMode ? 1 : 0);
}

void HevKrCommand::Resume() {
    HevKrCommandStack* stack = HevKrCommandStack::Instance();
    if (stack == nullptr || stack->GetTopMode() != HevKrCommandStack::StartForResult) {
        return;
    }
    const HevKrWString selection = stack->GetSelection(-1);
    const bool take = stack->GetPassResult(-1);
    HevKrRefPtr<HevKrBaseUnknown> nested = stack->GetCommand(0);
    const bool cancelled = stack->IsTopCancelled();
    if (!nested || cancelled || !HevKrIsA<HevKrCommand>(nested.Get())) {
        return;
    }
    HevKrUIDialog* dialog = GetDialog();
    HevKrParList* list = dialog != nullptr ? dialog->GetParameterList() : nullptr;
    if (list == nullptr) {
        return;
    }
    HevKrRefPtr<HevKrParBase> found;
    list->FindParameter(selection, found, -1);
    if (!found || !HevKrIsA<HevKrFeatureInput>(found.Get())) {
        return;
    }
    auto* input = static_cast<HevKrFeatureInput*>(found.Get());
    HevKrRefPtr<HevKrFeatureInfo> result = static_cast<HevKrCommand*>(nested.Get())->ResultReference();
    if (take && result) {
        input->SetFeatureInfos({result});
        if (HevKrIsA<HevKrParUISelInfo>(input)) {
            static_cast<HevKrParUISelInfo*>(input)->NotifySelectionDone(false, false, false, false, false);
        }
    } else if (!take) {
        input->RestoreBReps();
        input->UpdateDependencies(input->GetFirstId(), true);
    }
}

void HevKrCommand::Prepare() {
    CreateFeature();
    InitialBuild();
    HevKrCommandStack* stack = HevKrCommandStack::Instance();
    int mode = 0;
    HevKrWString selection;
    bool take = true;
    HevKrWString listName;
    GetParameterListName(listName);
    if (stack != nullptr && !(listName == HevKrWString(u"HevKrXModelingCmd"))) {
        mode = stack->GetTopMode();
        selection = stack->GetSelection(0);
        take = stack->GetPassResult(0);
        stack->SetTopId(m_id);
        if (mode == HevKrCommandStack::StartModeThree && GetFeatureRep() != nullptr) {
            GetFeatureRep()->MarkStartedFromSelection();
        }
    }
    if (m_createdFeature) {
        m_resultWasVisible = true;
    } else {
        bool visible = true;
        HevKrFeatDispProperties display(ResultReference());
        m_resultWasVisible = display.IsVisible(visible, 0) ? visible : true;
        if (!m_resultWasVisible) {
            display.SetVisible(true);
        }
    }
    HandCellsToOperator();
    if (m_createdFeature) {
        // A new modelling feature that creates its datums one by one keeps
        // the operator's creation flags, marked as computed here.
        HevKrBuildOperator* op = GetBuildOperator();
        if (op != nullptr && op->IsCreateModellingFeature() && op->GetDatumCreationMode() == 0 &&
            op->IsIndividualDatumCreation()) {
            op->SetDatumCreationMode(op->GetDatumCreationFlags() | 0x20);
        }
    }
    CollectHiddenInputs();
    OnOperatorPrepared();
    HandCellsToOperator();
    if (HevKrModelAccess* access = GetModelAccess()) {
        access->CreateInitialTransaction(0, false, m_id, *m_featureRepCell, m_createdFeature);
        access->SetReportWarnings(true);
    }
    const bool onSelection = mode == HevKrCommandStack::StartModeThree || mode == HevKrCommandStack::StartModeFour;
    if (onSelection && take && GetFeatureRep() != nullptr) {
        GetFeatureRep()->StartFromInterrupt(selection);
        HevKrRefPtr<HevKrParBase> own;
        if (HevKrParList* list = GetParameterList()) {
            list->FindParameter(selection, own, -1);
        }
        if (HevKrUIDialog* dialog = GetDialog()) {
            HevKrRefPtr<HevKrParBase> found;
            if (HevKrParList* list = dialog->GetParameterList()) {
                list->FindParameter(selection, found, -1);
            }
            if (found && HevKrIsA<HevKrFeatureInput>(found.Get())) {
                HevKrRefPtr<HevKrFeatureInput> input(static_cast<HevKrFeatureInput*>(found.Get()));
                auto* selInfo = dynamic_cast<HevKrParUISelInfo*>(input.Get());
                // A single-pick input starts over: the selection made for the
                // other command replaces what it held.
                if (selInfo != nullptr && selInfo->GetMaximumCount() == 1) {
                    input->RemoveAllBRepAccesses();
                    if (own && HevKrIsA<HevKrFeatureInput>(own.Get())) {
                        static_cast<HevKrFeatureInput*>(own.Get())->RemoveAllBRepAccesses();
                    }
                }
                StartSelection(input);
                input->RestoreBReps();
            }
        }
    } else if (onSelection && !take) {
        if (HevKrUIDialog* dialog = GetDialog()) {
            if (auto* group = dynamic_cast<HevKrParUI*>(dialog->GetParameterList())) {
                group->RequestApply(HevKrWString(u"Apply"));
            }
        }
    }
}

void HevKrCommand::CreateFeature() {
    if (GetFeatureRep() != nullptr || GetModelAccess() == nullptr || GetParameterList() == nullptr ||
        GetFeature() != nullptr) {
        return;
    }
    const HevKrRefPtr<HevKrPartDocument>& document = GetModelAccess()->GetPartDocument();
    const HevKrWString name = m_nameFeatureByList ? GetParameterList()->GetName() : HevKrWString();
    *m_featureCell = HevKrMakeRef<HevKrFeature>(name, document.Get(), m_featureOptions[0]);
    m_createdFeature = true;
    GetParameterList()->SetInt(HevKrWString(u"FeatureConfigKey"), 1);
}

bool HevKrCommand::InitialBuild() {
    HevKrFeature* feature = GetFeature();
    if (feature == nullptr) {
        return false;
    }
    if (HevKrModelAccess* access = GetModelAccess()) {
        *m_featureRepCell = access->GetFeatureRep(*m_featureCell);
    }
    HevKrFeatureRep* rep = GetFeatureRep();
    if (rep == nullptr) {
        return false;
    }
    HevKrParList* list = GetParameterList();
    if (m_editedDefinition) {
        m_editedCreationMode = m_editedDefinition->GetCreateFeatureMode();
        rep->SetResultInfo(m_editedDefinition->GetResult());
        // A definition that waited for an update before the edit is brought
        // up to date first, so the edit starts from its current result.
        if (m_editedDefinition->GetStatusBeforeEdit() != 0) {
            HevKrFeatureManager::Instance().UpdateEditedFeature(m_editedDefinition.Get());
        }
        RecordResult(m_editedDefinition->GetResult());
        m_recordPending = false;
    } else if (HevKrBuildOperator* op = GetBuildOperator()) {
        m_resultRecord.Start(op->GetParameterList());
    }
    HevKrRefPtr<HevKrErrorMsgHandler> handler = HevKrErrorMsgHandler::Instance();
    if (!m_createdFeature) {
        handler->ClearMessages();
    }
    feature->UpdateInputs(list, true);
    rep->SetParameterList(list);
    bool result = true;
    if (!m_createdFeature) {
        // The handler queues until a publication, which is the collecting
        // the checks below need.
        if (rep->CountInvalidBreps(true, true) > 0) {
            PostErrorMessage("InvalidBrepsInFeatureInputs", "HevKrFeatureNLS", 2);
        }
        if (feature->HasInputError()) {
            handler->PublishMessages(1, false);
            result = false;
        } else {
            result = feature->IsResultValid();
            if (rep->UpdateInputFeatures()) {
                feature->RestoreInputs(list);
                feature->UpdateInputs(list, true);
                result = feature->IsResultValid();
            } else {
                PostErrorMessage("UpdateOfInputFeaturesFailed", "HevKrFeatureNLS", 3);
            }
            if (result) {
                handler->ClearMessages();
            } else {
                handler->PublishMessages(1, false);
            }
        }
    }
    feature->SetParameterList(list);
    const int dependent = feature->CountDependentParameters();
    if (dependent > 0 && !m_createdFeature) {
        m_recoverFlag = true;
    }
    if (list != nullptr) {
        list->PublishModify();
    }
    return result;
}

void HevKrCommand::Deactivate() {
    m_interrupted = true;
    if (HevKrUIDialog* dialog = GetDialog()) {
        dialog->Show(false);
    }
}

// ---------------------------------------------------------------------------
// Transaction steps

bool HevKrCommand::BeginCommandTransaction(const HevKrWString& name) {
    HevKrModelAccess* access = GetModelAccess();
    if (access == nullptr || GetFeatureRep() == nullptr) {
        return !m_usesTransactions;
    }
    access->SetUndoRedoRunning(false);
    access->SetFailed(false);
    access->DisableRecovery();
    return access->BeginTransaction(m_id, name, false) > 0;
}

HevKrBuildStateKey HevKrCommand::CurrentBuildState() const {
    HevKrBuildStateKey key;
    HevKrParList* list = GetParameterList();
    key.Add(list);
    if (HevKrBuildOperator* op = GetBuildOperator()) {
        if (op->GetParameterList() != list) {
            key.Add(op->GetParameterList());
        }
    }
    return key;
}

bool HevKrCommand::PreviewIsCurrent() const {
    if (!m_previewState.IsComplete() || !m_usesTransactions) {
        return false;
    }
    const HevKrRefPtr<HevKrFeatureInfo> result = ResultReference();
    if (!result || result->IsDeleted()) {
        return false;
    }
    return m_previewState.Matches(CurrentBuildState());
}

bool HevKrCommand::BuildInTransaction(int mode, const HevKrWString& name, bool selectFlag, bool resultOptionA,
                                      bool resultOptionB) {
    if (!m_usesTransactions) {
        HevKrBuildOperator* op = GetBuildOperator();
        if (op == nullptr) {
            return false;
        }
        const int status = op->Execute(mode);
        return status != 3 && status != 4;
    }
    HevKrModelAccess* access = GetModelAccess();
    HevKrFeatureRep* rep = GetFeatureRep();
    if (access == nullptr || rep == nullptr) {
        return false;
    }
    int tan = access->GetCurrentTan();
    if (tan < 1 && mode != 1) {
        tan = access->BeginTransaction(m_id, name, false);
    }
    m_inBuild = true;
    m_previewState.Clear();
    HevKrBuildOperator* op = GetBuildOperator();
    if (m_recordPending) {
        if (m_datumCommand && op != nullptr) {
            HevKrBuildOperator::InfoList results;
            op->GetModifiedObjects(results);
            m_resultRecord.Reset(results.empty() ? -1 : SerialOf(results.front()));
        }
        m_resultRecord.StartWith(op != nullptr ? op->GetParameterList() : GetParameterList());
        m_recordPending = false;
    }
    m_resultRecord.SetIntermediate(mode == 1);
    HevKrResultRecord* record = &m_resultRecord;
    const bool built = access->DoTransaction(tan, *m_featureRepCell, mode, selectFlag, resultOptionA, resultOptionB,
                                             HevKrBuildProgress(), [record] { record->Snapshot(); });
    if (built) {
        HevKrRefPtr<HevKrFeatureInfo> result = ResultReference();
        if (result) {
            if (mode != 1) {
                const int type = result->GetObjectType();
                if (type == 1) {
                    HevKrViewController::GetInstance().ShowCurves();
                } else if (type == 2) {
                    HevKrViewController::GetInstance().ShowSurfaces();
                }
            }
            result->SetWorkingObject(true);
            RecordResult(result);
        } else if (op != nullptr) {
            HevKrBuildOperator::InfoList results;
            op->GetModifiedObjects(results);
            RecordResults(results);
        }
        if (m_editedDefinition) {
            if (m_editedDefinition->GetStatus() != 4) {
                m_editedDefinition->SetStatus(0);
            }
        }
    }
    m_inBuild = false;
    return built;
}

bool HevKrCommand::EndCommandTransaction(bool commit, bool notifyController) {
    HevKrModelAccess* access = GetModelAccess();
    if (access == nullptr || GetFeatureRep() == nullptr) {
        return !m_usesTransactions;
    }
    const bool ended = access->EndTransaction(access->GetCurrentTan(), commit);
    if (m_controller) {
        HevKrWString name;
        access->GetCurrentTransactionName(name);
        m_controller->NotifyTransactionEnded(notifyController);
        OnTransactionEnded();
    }
    return ended;
}

bool HevKrCommand::AbortCommandTransaction() {
    HevKrModelAccess* access = GetModelAccess();
    if (access == nullptr) {
        return !m_usesTransactions;
    }
    const bool aborted = access->AbortTransaction(access->GetCurrentTan());
    if (access->GetErrorSeen() && m_controller) {
        m_controller->NotifyTransactionEnded(true);
    }
    return aborted;
}

void HevKrCommand::QueueEnd(bool cancelled) {
    if (m_endPending) {
        return;
    }
    m_endPending = true;
    HevKrRefPtr<HevKrCommand> held(this);
    HevKrOnIdle::Instance().Post([held, cancelled] {
        held->m_endPending = false;
        held->End(cancelled);
    });
}

// ---------------------------------------------------------------------------
// Apply, Finish, End, Cancel

bool HevKrCommand::Apply(HevKrUIActionEvent& event, bool disassemble, bool final) {
    HevKrRefPtr<HevKrPartDocument> document = HevKrPartDocument::GetCurrent();
    const bool isOK = HevKrIsA<HevKrUIOKEvent>(&event);
    const HevKrWString& name = event.actionName;
    // The build once the inputs are complete runs again on every update of
    // the dialog's dependencies, also when the update changed nothing (a
    // selection restarted and ended without a pick): the preview on show is
    // then already the result.
    const bool implicitPreview = event.implicitAction && !isOK && !final && event.actionCode == 0 &&
                                 event.actionKind != 0 && !disassemble;
    if (implicitPreview && PreviewIsCurrent()) {
        return true;
    }
    bool result = false;
    bool undoOpen = false;
    bool trimPending = false;
    bool lastStep = false;
    bool buildRefused = false;
    switch (event.actionCode) {
        case 0:
            result = BeginCommandTransaction(name);
            lastStep = result;
            break;
        case 1: {
            HevKrRefPtr<HevKrParUIValue> active = Option(u"SkipWarningsActive");
            if (active) {
                m_skipWarningsRaised = !active->GetBool();
                active->SetBool(true);
            }
            if (const HevKrRefPtr<HevKrQuickAnalysisControl> control = HevKrQuickAnalysisControl::FindInstance()) {
                control->SetApplyInProgress(true);
            }
            result = BeginCommandTransaction(name);
            document->BeginUndoRecord(m_title, false);
            undoOpen = true;
            break;
        }
        case 2:
            result = BuildInTransaction(1, name, event.buildFlag, false, false);
            break;
        case 3:
            lastStep = true;
            break;
        default:
            return false;
    }
    if (lastStep) {
        if (m_skipWarningsRaised) {
            if (HevKrRefPtr<HevKrParUIValue> active = Option(u"SkipWarningsActive")) {
                active->SetBool(false);
            }
            m_skipWarningsRaised = false;
        }
        if (const HevKrRefPtr<HevKrQuickAnalysisControl> control = HevKrQuickAnalysisControl::FindInstance()) {
            control->SetApplyInProgress(false);
        }
        HevKrBuildOperator* op = GetBuildOperator();
        if (event.actionKind == 0) {
            if (isOK && op != nullptr && op->PrepareTrim()) {
                document->BeginUndoRecord(m_title, false);
                op->ApplyTrim(final ? 1 : 0);
                document->EndUndoRecord();
            }
            result = EndCommandTransaction(true, false);
        } else {
            const bool built = BuildInTransaction(isOK ? 2 : 0, name, event.buildFlag, true, false);
            trimPending = true;
            if (built) {
                result = EndCommandTransaction(true, false);
                if (result && implicitPreview) {
                    m_previewState = CurrentBuildState();
                }
            } else {
                AbortCommandTransaction();
                result = false;
                buildRefused = true;
                m_finalBuildRefused = final;
            }
        }
    }
    g_undoRedoToggle = true;
    if (final && result && GetParameterList() != nullptr &&
        GetParameterList()->GetBool(HevKrWString(u"ModifyReferences"))) {
        if (HevKrFeatureRep* rep = GetFeatureRep()) {
            // The representation replaces the geometry of the inputs it
            // modified ("SplitResult"); it leaves that undo record open for
            // the trim to close.
            const bool split = rep->SplitResult(event.actionKind == 0 ? true : undoOpen, false);
            trimPending = split;
            undoOpen = !split;
        }
    }
    // Only OK writes the result into the inputs, and only a build that
    // succeeded is asked whether it is to.
    const bool removes = result && final && RemovesInput();
    if (result) {
        if (disassemble && !removes) {
            if (event.actionKind == 0) {
                undoOpen = true;
                trimPending = true;
            }
            // A build that made no object (the file exchange) has nothing
            // to take apart, and its OK still ends the command.
            HevKrFeatureRep* rep = GetFeatureRep();
            if (rep != nullptr && rep->GetResultInfo()) {
                result = rep->DisassembleResult(undoOpen, false);
            }
            undoOpen = false;
        }
        if (result && removes) {
            m_replacingInputs = true;
            if (event.actionKind == 0) {
                trimPending = true;
                document->BeginUndoRecord(HevKrWString(u"Modify Input"), false);
            } else if (undoOpen) {
                document->BeginUndoRecord(HevKrWString(u"Modify Input"), false);
            } else {
                // The build on OK leaves its result's record ("Create
                // Feature") open for the input display. The inputs' new
                // geometry gets a record of its own, "Modify Input", which the
                // command's step then takes in and is named after.
                if (HevKrPartDocumentImpl::OpenUndoRecordCount() > 0) {
                    document->EndUndoRecord();
                }
                trimPending = true;
                document->BeginUndoRecord(HevKrWString(u"Modify Input"), false);
            }
            result = ReplaceInputObjects(false, false);
        }
    }
    if (trimPending) {
        // A refused build has taken its record back with its transaction,
        // yet the trim still shows the inputs as the result now leaves them
        // (a support an earlier build hid shown again). That change goes
        // into a step of its own, which the command's end joins to the rest
        // of its steps: unrecorded, the steps joined would keep hiding the
        // inputs the document shows, and a command that leaves the model as
        // it found it would leave an undo step behind.
        if (buildRefused) {
            document->BeginUndoRecord(m_title, false);
        }
        if (HevKrBuildOperator* op = GetBuildOperator()) {
            op->ApplyTrim(final ? 1 : 0);
        }
        document->EndUndoRecord();
    }
    m_replacingInputs = false;
    return result;
}

bool HevKrCommand::Finish(HevKrUIActionEvent& event) {
    event.actionCode = 0;
    if (HevKrParList* list = GetParameterList()) {
        HevKrRefPtr<HevKrParValue> mode = ValueOf(list, u"CreateFeature");
        if (mode) {
            m_creationMode = mode->GetInt();
        }
    }
    bool disassemble = false;
    if (m_creationMode == 3 || m_creationMode == 4) {
        if (m_editedDefinition && HevKrFeatureManager::Instance().HasUpdateCycle(m_editedDefinition.Get())) {
            HevKrRefPtr<HevKrErrorMsgHandler> handler = HevKrErrorMsgHandler::Instance();
            handler->ClearMessages();
            PostErrorMessage("FeatureCreatesUpdateCycle", "ZorFeatureNLS", 3);
            handler->PublishMessages(3, false);
            return false;
        }
    } else {
        HevKrRefPtr<HevKrFeatureInfo> result = ResultReference();
        if (m_editedDefinition) {
            if (result) {
                result->RemoveFeatureStatus();
            }
            m_editedDefinition->SetCreateFeatureMode(m_editedCreationMode);
            m_editedDefinition->SetStatus(0);
            HevKrFeatureManager::Instance().RemoveFeature(m_editedDefinition.Get(), true, false);
            m_editedDefinition.Reset();
        } else if (result) {
            const HevKrWString featureName = MakeFeatureName();
            HevKrRefPtr<HevKrPartDocument> document = HevKrPartDocument::GetCurrent();
            const HevKrWString unique = featureName.GetLength() > 0 ? document->GetUniqueName(featureName)
                                                                   : HevKrWString();
            if (unique.GetLength() > 0) {
                result->SetName(unique);
            }
        }
        if (!IsAnalysisCommand()) {
            if (HevKrRefPtr<HevKrParUIValue> option = Option(u"DisassembleDatum")) {
                disassemble = option->GetBool();
            }
        }
    }
    const bool result = Apply(event, disassemble, true);
    // The previews saved their results in undo steps of their own; the
    // command as a whole is one step, so that one Undo takes back all it
    // made and the inputs it hid.
    if (result && m_undoMarkTaken) {
        if (HevKrRefPtr<HevKrPartDocument> document = HevKrPartDocument::GetCurrent()) {
            document->JoinOwnUndoStepsAfter(m_undoMark);
        }
    }
    if (!m_editMode) {
        if (HevKrUIDialog* dialog = GetDialog()) {
            dialog->SaveSettings();
        }
    }
    return result;
}

bool HevKrCommand::DeferEndWhileSelecting(bool cancelled) {
    m_endDeferred = m_controller ? m_controller->EndSelection() : false;
    if (m_endDeferred) {
        QueueEnd(cancelled);
    }
    return m_endDeferred;
}

void HevKrCommand::End(bool cancelled) {
    if (m_endPending) {
        return;
    }
    HevKrRefPtr<HevKrCommand> held(this);
    if (m_ended) {
        return;
    }
    if (DeferEndWhileSelecting(cancelled)) {
        return;
    }
    m_ended = true;
    if (HevKrCommandStack* stack = HevKrCommandStack::Instance()) {
        stack->SetTopCancelled(cancelled);
    }
    HevKrCommandStarter::Instance().CommandEnded(this);
    if (HevKrTmpDataContainer* container = HevKrTmpDataContainer::GetInstance()) {
        container->RemoveGroup(m_id, false, false);
    }
    HevKrModelAccess* access = GetModelAccess();
    HevKrFeatureRep* rep = GetFeatureRep();
    bool saved = false;
    // What the end of a confirmed command changes in the document (the
    // result named after its feature, the inputs hidden or shown) belongs to
    // the command's undo step: recorded, then joined to the steps the
    // command made, so that one Undo takes it all back and one Redo brings
    // back the document the command left, whether OK rebuilt the result or
    // took the one its last build made.
    // A cancel records what it takes back (the result deleted, the inputs
    // shown again) the same way, and joins it to the steps made since the
    // last Apply: the designer's Undo and Redo then move only between the
    // model before the command (or as applied) and the model after it.
    HevKrRefPtr<HevKrPartDocument> endDocument;
    if (!m_documentClosed && m_usesTransactions && access != nullptr) {
        endDocument = HevKrPartDocument::GetCurrent();
        if (endDocument) {
            endDocument->BeginUndoRecord(cancelled ? HevKrWString(u"Delete") : m_title, true);
        }
    }
    if (!m_documentClosed) {
        HevKrRefPtr<HevKrFeatureInfo> result = ResultReference();
        if (!m_resultWasVisible) {
            HevKrFeatDispProperties(result).SetVisible(false);
        }
        // Inputs whose geometry the build replaced in place ("ModifyReferences",
        // the trimmed supports of a plain fillet) are part of what the user
        // keeps: hidden while the command ran, they are shown again.
        if (!cancelled && GetParameterList() != nullptr &&
            GetParameterList()->GetBool(HevKrWString(u"ModifyReferences"))) {
            ShowInputObjects();
        } else {
            HideInputObjects();
        }
        if (result) {
            result->RemoveWorkingObjectStatus();
        }
        if (cancelled) {
            bool undoable = true;
            if (m_usesTransactions && access != nullptr) {
                undoable = access->GetCurrentTan() > 1;
            }
            if (rep != nullptr) {
                if (m_editedDefinition) {
                    rep->Restore(m_editedDefinition.Get(), undoable);
                    m_editedDefinition->EndEdit();
                } else if (m_datumCommand) {
                    rep->Restore(nullptr, undoable);
                } else {
                    ShowInputObjects();
                    if (undoable && rep->GetResultInfo()) {
                        rep->DeleteResult(true, true);
                    }
                }
            }
            RestoreResultHidden();
        } else {
            if (((result && result->IsValid()) || m_datumCommand) && (m_creationMode == 3 || m_creationMode == 4) &&
                rep != nullptr) {
                HevKrRefPtr<HevKrBuildOperator> op(rep->GetOperator());
                HevKrWString listName;
                GetParameterListName(listName);
                if (m_editedDefinition) {
                    // The edited feature keeps its name and its type.
                    m_editedDefinition->Init(op, result, HevKrWString(), m_editedDefinition->GetTypeName());
                } else if (g_featureCreation && result) {
                    HevKrWString featureName = MakeFeatureName();
                    if (featureName.GetLength() == 0) {
                        featureName = listName;
                    }
                    HevKrFeatureManager& manager = HevKrFeatureManager::Instance();
                    const HevKrWString unique = manager.MakeUniqueResultName(featureName);
                    HevKrWString typeName;
                    std::string key;
                    if (!GetFeatureTypeNames(typeName, key) && op) {
                        typeName = op->GetFeatureType();
                    }
                    if (typeName.GetLength() == 0) {
                        typeName = listName;
                    }
                    auto definition = HevKrMakeRef<HevKrFeatureDefinition>();
                    definition->Init(op, result, unique, typeName);
                    definition->UpdateResultAttributes();
                    if (manager.AddFeature(definition.Get())) {
                        m_editedDefinition = definition;
                    }
                    if (op && op->GetParameterList() != nullptr) {
                        op->GetParameterList()->RemoveAllListeners();
                    }
                }
                if (m_editedDefinition) {
                    m_listHandedOver = m_editedDefinition->GetParameterList() == GetParameterList();
                    m_editedDefinition->SetStatus(0);
                    m_editedDefinition->SetCreateFeatureMode(m_creationMode);
                    m_editedDefinition->WriteCreateFeatureMode();
                    m_editedDefinition->StoreParameterSet();
                }
                RestoreResultHidden();
            }
        }
        if (cancelled && m_datumCommand && access != nullptr && rep != nullptr) {
            HevKrWString listName;
            GetParameterListName(listName);
            saved = access->SaveForRecovery(m_id, m_createdFeature ? HevKrRefPtr<HevKrFeatureInfo>() : result,
                                            result, listName);
        } else if (!cancelled) {
            if (HevKrUIDialog* dialog = GetDialog()) {
                dialog->SaveSettings();
            }
        }
        if (access != nullptr) {
            if (!saved) {
                access->DisableRecovery();
            }
            access->PublishRecoveryInfo(saved);
            access->SetInterruptBusy(false);
            access->RemoveCommandTransactions(m_id);
        }
    }
    if (endDocument) {
        endDocument->EndUndoRecord();
        // Only the command's own steps join: an act in the feature manager
        // made while the dialog was open stays a step of its own.
        if (cancelled && m_appliedMarkTaken) {
            endDocument->JoinOwnUndoStepsAfter(m_appliedMark);
        } else if (m_undoMarkTaken) {
            endDocument->JoinOwnUndoStepsAfter(m_undoMark);
        }
    }
    m_rollbackOnCancel = false;
    // The feature inputs hold no pending references of their own here: the
    // items they reference are committed as they are set.
    if (m_controller) {
        m_controller->OnCommandEnded();
    } else {
        // Without a controller nobody else releases the command.
        Cancel();
    }
}

void HevKrCommand::Cancel() {
    HevKrRefPtr<HevKrCommand> held(this);
    AttachQuickAnalysis();
    if (m_optionsSubscribed) {
        if (HevKrRefPtr<HevKrGlobalOptions>& options = HevKrGlobalOptions::Instance()) {
            Unsubscribe(options.Get());
        }
        m_optionsSubscribed = false;
    }
    OnCancelStarting();
    HevKrModelAccess* access = GetModelAccess();
    bool full = true;
    if (access != nullptr) {
        bool featureTest = false;
        full = HevKrModelAccess::GetInterruptState(featureTest);
    }
    bool accepted = true;
    if ((m_rollbackOnCancel || full) && GetDialog() != nullptr) {
        accepted = GetDialog()->ValidateSelection();
    }
    HevKrWString listName;
    GetParameterListName(listName);
    if ((m_rollbackOnCancel || full) && GetFeature() != nullptr && access != nullptr) {
        HevKrRefPtr<HevKrFeatureInfo> result = ResultReference();
        if (full) {
            access->UpdateClosedSnapshot(m_id);
            access->SetRestartInfo(m_id, result, listName, m_name, m_createdFeature);
            if (accepted) {
                // The feature is rebuilt from the list it ends with, and its
                // update marks are dropped.
                GetFeature()->Update(GetParameterList(), false, 0, result.Get());
                GetFeature()->SetUpdatePending(false);
                HideInputObjects();
            }
        } else if (GetBuildOperator() != nullptr && GetBuildOperator()->IsDatum()) {
            access->SaveForRecovery(m_id, m_createdFeature ? HevKrRefPtr<HevKrFeatureInfo>() : result, result,
                                    listName);
        }
    }
    if (GetFeature() != nullptr && access != nullptr && full) {
        HevKrParList* list = GetParameterList();
        if (listName == HevKrWString(u"HevKrXModelingCmd") || listName == HevKrWString(u"HevKrCrvModelingCmd")) {
            bool applied = false;
            if (HevKrRefPtr<HevKrParUIValue> option = Option(u"ModellingCreationApplied")) {
                applied = option->GetInt() != 0;
                option->SetInt(0);
            }
            HevKrRefPtr<HevKrParValue> save = ValueOf(list, u"SaveModelling");
            if ((m_createdFeature || applied) && save && !save->GetBool()) {
                access->DisableRecovery();
            }
        } else if (listName == HevKrWString(u"RynMatchingModelingCmd") ||
                   listName == HevKrWString(u"RynCrvMatchingModelingCmd")) {
            HevKrRefPtr<HevKrParUIValue> option = Option(u"MatchingFeature");
            if (m_createdFeature && option && !option->GetBool()) {
                access->DisableRecovery();
            }
        }
    }
    if (g_activeCommand == this) {
        g_activeCommand = nullptr;
    }
    if (access != nullptr) {
        access->RemoveCommandTransactions(m_id);
    }
    if (!full && access != nullptr && *m_featureRepCell) {
        if (access->RemoveFeatureRep(*m_featureRepCell)) {
            m_modelAccessCell->Reset();
            HevKrModelAccess::ClearInstance();
        }
    }
    if (HevKrUIDialog* dialog = GetDialog()) {
        dialog->Show(false);
    }
    Disconnect();
}

// ---------------------------------------------------------------------------
// Dialog and document events

void HevKrCommand::OnDialogApply(HevKrUIActionEvent& event, HevKrEventSender&, int) {
    HevKrRefPtr<HevKrCommand> held(this);
    // An implicit apply (the build once the inputs are complete) is a
    // preview to the designer; only the dialog's own Apply keeps a model.
    if (Apply(event, false, false) && !event.implicitAction && event.actionCode == 0) {
        SealAppliedStep();
    }
    g_undoRedoToggle = true;
}

void HevKrCommand::SealAppliedStep() {
    HevKrRefPtr<HevKrPartDocument> document = HevKrPartDocument::GetCurrent();
    if (!document || !m_undoMarkTaken || !m_usesTransactions || GetModelAccess() == nullptr) {
        return;
    }
    // The model as applied is one undo step, as the designer saw it at the
    // Apply: the result with the inputs as the command shows them (hidden
    // where the command hides them, as OK leaves a feature's inputs). A
    // cancel later records the result deleted and the inputs shown again as
    // a step of its own, so Undo and Redo move only between the model before
    // the command and the model as applied.
    document->JoinOwnUndoStepsAfter(m_appliedMarkTaken ? m_appliedMark : m_undoMark);
    m_appliedMark = document->GetUndoMark();
    m_appliedMarkTaken = true;
}

void HevKrCommand::OnDialogOK(HevKrUIActionEvent& event, HevKrEventSender&, int) {
    HevKrRefPtr<HevKrCommand> held(this);
    m_finalBuildRefused = false;
    // An OK whose build was refused while an earlier build of the command
    // (a preview, an Apply) still stands in the model keeps nothing of the
    // command: the box has named the cause, and the model goes back to what
    // it was before the command (or as last applied), as a Cancel leaves it.
    // That result, built with other parameters, is no part of what was asked
    // for, and a save must not keep it. Where nothing stands in the model (the
    // inputs make nothing yet) or the OK was refused before any build (an
    // update cycle) the dialog stays for the designer to mend the input; an
    // end already queued (an input changed in the model) is left to run.
    // A macro that asked for the refused build fails there (the host
    // refuses its item): what follows in it was written for the model the
    // build would have made. An end already queued ends the command as it
    // was asked to, and decides what is kept.
    if (Finish(event)) {
        End(false);
    } else if (m_finalBuildRefused && !m_endPending) {
        const HevKrRefPtr<HevKrFeatureInfo> standing = ResultReference();
        if (standing && standing->GetObject() != nullptr && standing->IsValid() && !standing->IsDeleted()) {
            End(true);
        }
        zh::ReportRefusedBuild();
    }
    g_undoRedoToggle = true;
}

void HevKrCommand::OnDialogCancel(HevKrEvent&, HevKrEventSender&, int) {
    HevKrRefPtr<HevKrCommand> held(this);
    End(true);
    g_undoRedoToggle = true;
}

void HevKrCommand::OnCloseDocument(HevKrEvent&, HevKrEventSender&, int) {
    HevKrRefPtr<HevKrCommand> held(this);
    m_documentClosed = true;
    End(true);
}

void HevKrCommand::OnChangeObjectsEvent(HevKrEvent& event, HevKrEventSender&, int) { OnObjectsChanged(event); }

void HevKrCommand::OnRemoveMorphing(HevKrEvent&, HevKrEventSender&, int) {
    if (HevKrRefPtr<HevKrParValue> morphing = ValueOf(GetParameterList(), u"MorphingFeature")) {
        morphing->SetBool(false);
    }
}

void HevKrCommand::OnDialogPreview(HevKrUIActionEvent& original, HevKrEventSender&, int) {
    HevKrRefPtr<HevKrCommand> held(this);
    HevKrUIActionEvent event = original;
    const HevKrWString& name = event.actionName;
    if (event.taskState == 0) {
        HevKrRefPtr<HevKrFeatureInfo> before = ResultReference();
        if (BeginCommandTransaction(name) && BuildInTransaction(0, name, event.buildFlag, true, true)) {
            EndCommandTransaction(true, true);
            if (m_controller) {
                m_controller->EndSelection();
            }
        } else {
            AbortCommandTransaction();
            RollBackStepResult(before);
        }
    } else {
        if (HevKrParList* list = GetParameterList()) {
            list->SetInt(HevKrWString(u"TaskState"), event.taskState);
        }
        switch (event.taskState) {
            case 1:
                m_taskStartResult = ResultReference();
                if (BeginCommandTransaction(name)) {
                    BuildInTransaction(1, name, event.buildFlag, true, false);
                }
                break;
            case 2:
                BuildInTransaction(1, name, false, false, false);
                break;
            case 3:
                if (BuildInTransaction(0, name, event.buildFlag, false, true)) {
                    EndCommandTransaction(true, false);
                } else {
                    AbortCommandTransaction();
                }
                break;
            case 5:
                // The whole task goes: back to the result it started from.
                BuildInTransaction(1, name, false, false, false);
                AbortCommandTransaction();
                RollBackStepResult(m_taskStartResult);
                break;
            default:
                break;
        }
    }
    g_undoRedoToggle = true;
}

void HevKrCommand::OnUndoStep(HevKrEvent& event, HevKrEventSender&, int) {
    HevKrModelAccess* access = GetModelAccess();
    if (access == nullptr || GetFeatureRep() == nullptr || !HevKrIsA<HevKrUIUndoStepEvent>(&event)) {
        return;
    }
    auto& step = static_cast<HevKrUIUndoStepEvent&>(event);
    m_previewState.Clear();
    if (step.flag) {
        access->UpdateClosedSnapshot(m_id);
    } else {
        access->CreateUndoStepTransaction(m_id, step.text);
        if (m_controller) {
            m_controller->NotifyUndoStep(step.text);
        }
    }
}

void HevKrCommand::LocalUndo() {
    if (HevKrModelAccess* access = GetModelAccess()) {
        access->SetUndoRedoRunning(true);
        access->RestorePreviousTransaction();
        access->SetLocalRestoreDone(true);
    }
}

void HevKrCommand::LocalRedo() {
    if (HevKrModelAccess* access = GetModelAccess()) {
        access->SetUndoRedoRunning(true);
        access->RestoreNextTransaction();
        access->SetLocalRestoreDone(true);
    }
}

void HevKrCommand::OnSelectionDone() {
    if (HevKrModelAccess* access = GetModelAccess()) {
        access->CreateTransaction(m_id, HevKrWString(u"Selection"));
    }
}

void HevKrCommand::OnDialogSelect(HevKrEvent&, HevKrEventSender&, int parameterId) {
    HevKrUIDialog* dialog = GetDialog();
    HevKrParList* list = dialog != nullptr ? dialog->GetParameterList() : nullptr;
    HevKrRefPtr<HevKrParBase> found;
    if (list != nullptr) {
        list->FindById(parameterId, found, -1);
    }
    if (found) {
        if (HevKrCommandStack* stack = HevKrCommandStack::Instance()) {
            stack->SetSelection(found->GetName());
        }
        if (HevKrIsA<HevKrParUISelInfo>(found.Get())) {
            StartSelection(HevKrRefPtr<HevKrFeatureInput>(static_cast<HevKrFeatureInput*>(found.Get())));
        }
    } else if (m_controller) {
        m_controller->EndSelection();
    }
}

void HevKrCommand::StartSelection(const HevKrRefPtr<HevKrFeatureInput>& input) {
    if (m_endDeferred || !m_controller) {
        return;
    }
    const bool offerUsed = !m_selectOnlyNew;
    if (!m_controller->StartSelection(input, offerUsed)) {
        HevKrRefPtr<HevKrCmdCtrlBase> controller = m_controller;
        HevKrRefPtr<HevKrCommand> held(this);
        HevKrOnIdle::Instance().Post([controller, input, held, offerUsed] {
            controller->StartSelection(input, offerUsed);
        });
    }
}

void HevKrCommand::OnObjectsChanged(HevKrEvent& event) {
    if (!HevKrIsA<HevKrChangeObjectsEvent>(&event)) {
        return;
    }
    auto& change = static_cast<HevKrChangeObjectsEvent&>(event);
    if (!change.HasObjects()) {
        return;
    }
    if (!change.IsOwnChange()) {
        m_previewState.Clear();
    }
    HevKrRefPtr<HevKrCommand> held(this);
    // The replacement flag of the host's event: an undo or redo, or an
    // object the host replaced. Our own saves are followed by the builds
    // that made them, and objects merely added or deleted in the host are
    // no replacement.
    bool replacement = false;
    if (!change.IsOwnChange()) {
        replacement = change.IsUndoOrRedo();
        for (const HevKrModificationInfo& record : change.GetObjects()) {
            replacement = replacement || record.GetKind() == HevKrModReplaced;
        }
    }
    HevKrFeatureRep* rep = GetFeatureRep();
    HevKrBuildOperator* op = GetBuildOperator();
    bool changed = false;
    bool touched = false;
    const HevKrModificationList records = change.GetObjects();
    for (const HevKrModificationInfo& record : records) {
        if (rep != nullptr) {
            const HevKrRefPtr<HevKrFeatureInfo>& current = rep->GetResultInfo();
            if (current && record.GetOld() && HevKrModificationInfo::SameReference(current, record.GetOld())) {
                rep->SetResultInfo(record.GetNew());
            } else if (!current && record.GetNew() && rep->GetPreviousResultInfo() &&
                       HevKrModificationInfo::SameReference(rep->GetPreviousResultInfo(), record.GetNew())) {
                rep->SetResultInfo(record.GetNew());
            }
        }
        if (!replacement || m_replacingInputs) {
            continue;
        }
        // Another feature's result, rebuilt by the feature manager while this
        // command built (its inputs had changed): the system's own update,
        // not a change from outside that would end this command.
        if (!change.IsUndoOrRedo() && record.GetNew() && record.GetOld()) {
            HevKrFeatureDefinition* owner = HevKrFeatureManager::Instance().FindFeature(record.GetNew().Get());
            if (owner != nullptr && owner != m_editedDefinition.Get()) {
                continue;
            }
        }
        const int a = SerialOf(record.GetOld());
        const int b = SerialOf(record.GetNew());
        bool restored = false;
        if (!m_resultRecord.ContainsEither(a, b)) {
            if (m_recordDirty) {
                QueueEnd(false);
            }
        } else if (record.GetNew()) {
            restored = m_resultRecord.RestoreFor(a, b, op);
            if (restored && op->GetParameterList() != nullptr) {
                op->GetParameterList()->PublishModify();
            }
        } else {
            restored = m_resultRecord.RestoreInitial(a, op);
            if (restored) {
                m_recordDirty = true;
                if (op->GetParameterList() != nullptr) {
                    op->GetParameterList()->PublishModify();
                }
            }
        }
        changed = changed || restored;
        touched = true;
    }
    if (changed) {
        if (op != nullptr && op->GetParameterList() != nullptr) {
            HevKrParList* list = op->GetParameterList();
            if (HevKrRefPtr<HevKrParValue> toggle = ValueOf(list, u"UndoRedoToggle")) {
                toggle->SetBool(!toggle->GetBool());
                list->PublishModify();
            }
            HevKrModificationList applied;
            op->ApplyModificationInfoToInputs(records, &applied);
        }
    } else if (touched) {
        QueueEnd(false);
    }
}

void HevKrCommand::RollBackStepResult(const HevKrRefPtr<HevKrFeatureInfo>& before) {
    // An aborted transaction takes the parameters back, not what its build
    // saved: a result the rolled-back step added to a command that had none
    // goes again, so that the document is as it was before the step.
    HevKrFeatureRep* rep = GetFeatureRep();
    if (rep == nullptr || before) {
        return;
    }
    const HevKrRefPtr<HevKrFeatureInfo> made = rep->GetResultInfo();
    if (made && made->IsValid()) {
        rep->DeleteResult(true, true);
    }
    rep->SetResultInfo(before);
}

bool HevKrCommand::RecordResult(const HevKrRefPtr<HevKrFeatureInfo>& result) {
    HevKrBuildOperator* op = GetBuildOperator();
    if (op == nullptr || !result) {
        return false;
    }
    const bool added = m_resultRecord.AddSerial(result->GetRuntimeSerialNumber(), op->GetParameterList());
    m_recordDirty = false;
    return added;
}

bool HevKrCommand::RecordResults(const std::vector<HevKrRefPtr<HevKrFeatureInfo>>& results) {
    HevKrBuildOperator* op = GetBuildOperator();
    if (op == nullptr || results.empty()) {
        return false;
    }
    std::vector<int> serials;
    for (const HevKrRefPtr<HevKrFeatureInfo>& result : results) {
        serials.push_back(SerialOf(result));
    }
    m_resultRecord.AddEntry(serials, op->GetParameterList());
    m_recordDirty = false;
    return true;
}

void HevKrCommand::HideInputObjects() {
    for (const HevKrRefPtr<HevKrFeatureInput>& input : FeatureInputsOf(GetParameterList())) {
        if (!input->IsHighlighted()) {
            continue;
        }
        for (const HevKrRefPtr<HevKrFeatureInfo>& object : input->GetFeatureInfos(false, false)) {
            HevKrFeatDispProperties(object).SetVisible(false);
            if (object) {
                object->SetHiddenBySystem(true);
            }
        }
    }
}

void HevKrCommand::ShowInputObjects() {
    for (const HevKrRefPtr<HevKrFeatureInput>& input : FeatureInputsOf(GetParameterList())) {
        if (!input->IsHighlighted()) {
            continue;
        }
        for (const HevKrRefPtr<HevKrFeatureInfo>& object : input->GetFeatureInfos(false, false)) {
            // Without the host's display service (or when it cannot show
            // the object) the object shows itself: the build hid it through
            // the object, and a cancelled command must not leave it hidden.
            if (!HevKrFeatDispProperties(object).SetVisible(true) && object) {
                object->SetVisible(true);
            }
            if (object) {
                object->SetHiddenBySystem(false);
            }
        }
    }
}

void HevKrCommand::CollectHiddenInputs() {
    if (HevKrTmpDataContainer* container = HevKrTmpDataContainer::GetInstance()) {
        container->GetFirstIdList().clear();
    }
    HevKrParList* list = GetParameterList();
    HevKrRefPtr<HevKrParValue> hidden = ValueOf(list, u"HiddenFeatureInputs");
    if (!hidden) {
        return;
    }
    std::vector<std::string> names;
    for (const HevKrRefPtr<HevKrFeatureInput>& input : FeatureInputsOf(list)) {
        if (input->IsHighlighted()) {
            const HevKrString narrow(input->GetName());
            names.emplace_back(narrow.GetData(), static_cast<std::size_t>(narrow.GetLength()));
        }
    }
    if (!names.empty()) {
        hidden->SetStdStrings(names);
    }
}

void HevKrCommand::RememberResultHidden() {
    m_resultWasHidden = false;
    if (m_editedDefinition) {
        m_resultWasHidden = !m_editedDefinition->IsResultVisible();
    }
}

void HevKrCommand::RestoreResultHidden() {
    if (m_resultWasHidden && m_editedDefinition) {
        HevKrFeatureManager::Instance().HideFeatureResult(m_editedDefinition.Get());
    }
}

void HevKrCommand::AttachQuickAnalysis() {
    const HevKrRefPtr<HevKrQuickAnalysisControl> control = HevKrQuickAnalysisControl::GetInstance();
    control->ClearCommandMarks(m_id);
    control->Collect(true, false);
}

void HevKrCommand::UpdateQuickAnalysis(int mode) {
    if (GetFeature() == nullptr) {
        return;
    }
    const HevKrRefPtr<HevKrQuickAnalysisControl> control = HevKrQuickAnalysisControl::GetInstance();
    const HevKrRefPtr<HevKrFeatureInfo> result = ResultReference();
    if (result && result->IsValid()) {
        HevKrQuickMarks::Set(*result, m_id, HevKrQuickMarks::Get(*result) | HevKrQuickAnalysisControl::kMarkCommand);
    }
    control->Collect(mode != 0, false);
}

void HevKrCommand::OnOptionsModified(HevKrEvent&, HevKrEventSender&, int) {
    HevKrFeatureRep* rep = GetFeatureRep();
    HevKrRefPtr<HevKrGlobalOptions>& options = HevKrGlobalOptions::Instance();
    if (rep == nullptr || !options) {
        return;
    }
    HevKrRefPtr<HevKrParList> group = options->GetOptionGroup(HevKrWString(u"QuickAnalysis"));
    if (!group || !group->IsModified()) {
        return;
    }
    if (HevKrTmpDataContainer* container = HevKrTmpDataContainer::GetInstance()) {
        container->SetCurrentGroup(m_id);
    }
    rep->RefreshQuickAnalysis();
    OnQuickAnalysisOptionsChanged();
}

HevKrWString HevKrCommand::MakeFeatureName() {
    HevKrParList* list = GetParameterList();
    if (list != nullptr) {
        const HevKrWString prefix = list->GetWString(HevKrWString(u"FeaturePrefix"));
        if (prefix.GetLength() > 0) {
            return prefix;
        }
    }
    HevKrWString typeName;
    std::string key;
    if (GetFeatureTypeNames(typeName, key)) {
        HevKrWString text;
        if (GetNlsText("HevKrFeatureNLS", key.c_str(), text)) {
            return text;
        }
    }
    return HevKrWString();
}

bool HevKrCommand::GetFeatureTypeNames(HevKrWString&, std::string&) { return false; }
