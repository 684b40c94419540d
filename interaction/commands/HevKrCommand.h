// The base of every tool command. One command owns the editing of one
// feature while it runs: its parameter list, the build operator, the feature
// and its representation in the part document, the dialog, and the numbered
// transactions of the model access that make every step undoable.
//
// Collaborators live in cells: separately allocated slots, owned by the
// command, each holding one counted reference or null. A collaborator that
// must see a later replacement is given the cell, not its content.
//
// Life: constructed (the concrete constructor fills the operator, list and
// dialog cells and calls Connect) -> controlled (SetController, by the
// starter) -> active (Activate) <-> interrupted (Deactivate) -> ended (End,
// from OK, cancel, a closed document, the starter, or a queued idle End) ->
// released (Cancel, which every End finishes with) -> destroyed with the last
// reference.
//
// Process-wide: the command counter (ids start after the last one handed
// out, never reused), the active command (a plain pointer), the
// feature-creation switch and the undo-redo toggle (both on at start).
// User-interface thread only.
#pragma once

#include <functional>

#include "framework/HevKrEventSubscriber.h"
#include "framework/HevKrEventsCmd.h"
#include "framework/HevKrParList.h"
#include "framework/HevKrString.h"
#include "interaction/commands/HevKrBuildStateKey.h"
#include "model/document/HevKrResultRecord.h"

#include <vector>

class HevKrBuildOperator;
class HevKrChangeObjectsEvent;
class HevKrCloseDocumentEvent;
class HevKrCmdCtrlBase;
class HevKrFeature;
class HevKrFeatureDefinition;
class HevKrFeatureInfo;
class HevKrFeatureInput;
class HevKrFeatureRep;
class HevKrModelAccess;
class HevKrPartDocument;
class HevKrTmpDisplay;
class HevKrUIDialog;

class HevKrCommand : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(HevKrCommand, HevKrEventSubscriber)

    // The identifier is not kept: the starter writes the name.
    explicit HevKrCommand(const HevKrWString& identifier, bool suppressPreview = false);
    ~HevKrCommand() override;
    HevKrCommand(const HevKrCommand&) = delete;
    HevKrCommand& operator=(const HevKrCommand&) = delete;

    // ---- process-wide
    static HevKrCommand* GetActiveCommand();
    // Takes the next number of the command counter (the quick-analysis
    // control takes one when it is made).
    static int TakeCommandNumber();
    static bool IsFeatureCreationOn();
    static void SetFeatureCreation(bool on);
    static bool GetUndoRedoToggle();
    static void SetUndoRedoToggle(bool on);
    // The text of a key of a message group; empty when missing.
    static HevKrWString TranslateText(const char* group, const char* key);

    // ---- virtual operations, in slot order
    virtual void ShowDialog();
    virtual void HideDialog();
    virtual void RaiseDialog();
    virtual void SetController(const HevKrRefPtr<HevKrCmdCtrlBase>& controller);
    virtual void GetPartDocument(HevKrRefPtr<HevKrPartDocument>& out) const;
    virtual void Connect();
    virtual void SubscribeDialogEvents(HevKrUIDialog* dialog);
    virtual void OnDialogCancel(HevKrEvent& event, HevKrEventSender& sender, int code);
    virtual void OnDialogApply(HevKrUIActionEvent& event, HevKrEventSender& sender, int code);
    virtual void OnDialogOK(HevKrUIActionEvent& event, HevKrEventSender& sender, int code);
    virtual void OnDialogPreview(HevKrUIActionEvent& event, HevKrEventSender& sender, int code);
    virtual void OnUndoStep(HevKrEvent& event, HevKrEventSender& sender, int code);
    virtual void OnCloseDocument(HevKrEvent& event, HevKrEventSender& sender, int code);
    virtual void OnChangeObjectsEvent(HevKrEvent& event, HevKrEventSender& sender, int code);
    virtual void OnRemoveMorphing(HevKrEvent& event, HevKrEventSender& sender, int code);
    // The selected element's id is the publication code.
    virtual void OnDialogSelect(HevKrEvent& event, HevKrEventSender& sender, int parameterId);
    virtual void Activate();
    virtual void Cancel();
    virtual void Deactivate();
    virtual void CreateFeature();
    virtual void LocalUndo();
    virtual void LocalRedo();
    virtual void OnSelectionDone();
    virtual bool GetFeatureTypeNames(HevKrWString& typeName, std::string& messageKey);
    virtual void OnQuickAnalysisOptionsChanged() {}
    virtual void OnTransactionEnded() {}
    virtual void RememberResultHidden();
    virtual void RestoreResultHidden();
    virtual void OnObjectsChanged(HevKrEvent& event);
    virtual void Disconnect();
    virtual void End(bool cancelled);
    virtual void OnOperatorPrepared() {}
    virtual void HideInputObjects();
    virtual void ShowInputObjects();
    virtual void UpdateQuickAnalysis(int mode);
    virtual void AttachQuickAnalysis();
    virtual void SetBuildOperator(const HevKrRefPtr<HevKrBuildOperator>& op);
    virtual void GetParameterListName(HevKrWString& out) const;
    virtual bool Apply(HevKrUIActionEvent& event, bool disassemble, bool final);
    virtual bool Finish(HevKrUIActionEvent& event);
    virtual bool IsAnalysisCommand() const { return false; }
    // Whether OK is to write the result into the inputs; asked only after a
    // successful build on the OK path.
    virtual bool RemovesInput() const { return false; }
    // Writes the result into the inputs; begin-undo and end-undo open and
    // close the host undo record around it. True when it succeeded.
    virtual bool ReplaceInputObjects(bool beginUndo, bool endUndo);
    virtual void OnCancelStarting() {}

    // ---- for the concrete constructors and the starter
    HevKrWString SetTitle(const HevKrRefPtr<HevKrBaseUnknown>& edited, const char* group, const char* key);
    HevKrWString SetTitleFromText(const char* group, const char* key);
    void SetCreationMode(int mode);
    bool HasTransactionSteps() const;
    bool IsCommandResult(const HevKrRefPtr<HevKrFeatureInfo>& result) const;
    bool InitialBuild();
    // The replacement of the commands whose operator writes their result
    // into the inputs: with the command's feature, its representation and
    // the representation's result object, runs replaceStep, deletes that
    // temporary result object and tells the feature. False, with nothing
    // changed, when any of them is missing.
    bool ReplaceInputsThrough(const std::function<void()>& replaceStep, bool beginUndo, bool endUndo);

    // ---- transaction steps
    bool BeginCommandTransaction(const HevKrWString& name);
    bool BuildInTransaction(int mode, const HevKrWString& name, bool selectFlag, bool resultOptionA,
                            bool resultOptionB);
    bool EndCommandTransaction(bool commit, bool notifyController);
    bool AbortCommandTransaction();
    void QueueEnd(bool cancelled);
    // A selection still running is ended first; when it ends later, the
    // command's end is queued for the next idle call: true.
    bool DeferEndWhileSelecting(bool cancelled);
    // After a dialog Apply: the steps since the last Apply become one, the
    // model as applied (see the .cpp).
    void SealAppliedStep();

    // ---- editing services
    void StartSelection(const HevKrRefPtr<HevKrFeatureInput>& input);
    void CollectHiddenInputs();
    HevKrWString MakeFeatureName();
    bool RecordResult(const HevKrRefPtr<HevKrFeatureInfo>& result);
    bool RecordResults(const std::vector<HevKrRefPtr<HevKrFeatureInfo>>& results);
    void OnOptionsModified(HevKrEvent& event, HevKrEventSender& sender, int code);

    // ---- fields
    int GetId() const { return m_id; }
    const HevKrString& GetName() const { return m_name; }
    void SetName(const HevKrString& name) { m_name = name; }
    const HevKrWString& GetTitle() const { return m_title; }
    int GetKeepsOtherCommands() const { return m_keepsOtherCommands; }
    bool IsEditMode() const { return m_editMode; }
    bool IsCreatedFeature() const { return m_createdFeature; }
    bool IsInterrupted() const { return m_interrupted; }
    bool IsEndPending() const { return m_endPending; }
    bool IsEndDeferred() const { return m_endDeferred; }
    bool IsDocumentClosed() const { return m_documentClosed; }
    int GetCreationMode() const { return m_creationMode; }
    bool UsesTransactions() const { return m_usesTransactions; }
    const HevKrRefPtr<HevKrCmdCtrlBase>& GetController() const { return m_controller; }
    const HevKrResultRecord& GetResultRecord() const { return m_resultRecord; }
    bool IsRecordDirty() const { return m_recordDirty; }
    const HevKrRefPtr<HevKrFeatureDefinition>& GetEditedDefinition() const { return m_editedDefinition; }

    HevKrRefPtr<HevKrModelAccess>& ModelAccessCell() { return *m_modelAccessCell; }
    HevKrRefPtr<HevKrFeatureRep>& FeatureRepCell() { return *m_featureRepCell; }
    HevKrRefPtr<HevKrFeature>& FeatureCell() { return *m_featureCell; }
    HevKrRefPtr<HevKrUIDialog>& DialogCell() { return *m_dialogCell; }
    HevKrRefPtr<HevKrParList>& ParameterListCell() { return *m_parameterListCell; }
    HevKrRefPtr<HevKrBuildOperator>& BuildOperatorCell() { return *m_buildOperatorCell; }
    HevKrModelAccess* GetModelAccess() const { return m_modelAccessCell->Get(); }
    HevKrFeatureRep* GetFeatureRep() const { return m_featureRepCell->Get(); }
    HevKrFeature* GetFeature() const { return m_featureCell->Get(); }
    HevKrUIDialog* GetDialog() const { return m_dialogCell->Get(); }
    HevKrParList* GetParameterList() const { return m_parameterListCell->Get(); }
    HevKrBuildOperator* GetBuildOperator() const { return m_buildOperatorCell->Get(); }
    // The preview display, tagged with the command's id; null when the
    // command was made without preview.
    HevKrTmpDisplay* GetTmpDisplay() const;

protected:
    // The command's list belongs to what the command kept (a stored
    // analysis): the command going away leaves it as it is.
    void MarkListHandedOver() { m_listHandedOver = true; }
    HevKrRefPtr<HevKrCmdCtrlBase> m_controller;
    HevKrRefPtr<HevKrModelAccess>* m_modelAccessCell;
    HevKrRefPtr<HevKrFeatureRep>* m_featureRepCell;
    HevKrRefPtr<HevKrFeature>* m_featureCell;
    HevKrRefPtr<HevKrUIDialog>* m_dialogCell;
    HevKrRefPtr<HevKrParList>* m_parameterListCell;
    HevKrRefPtr<HevKrBuildOperator>* m_buildOperatorCell;
    HevKrRefPtr<HevKrTmpDisplay>* m_tmpDisplayCell;
    bool m_createdFeature = false;
    bool m_nameFeatureByList = true;
    bool m_featureOptions[3] = {false, false, false};
    bool m_resultWasVisible = true;
    bool m_interrupted = false;
    bool m_rollbackOnCancel = true;
    bool m_undoFlag = false;
    // The document's undo steps when the command began: OK joins the steps
    // made since (its previews' and applies') into one.
    bool m_undoMarkTaken = false;
    unsigned int m_undoMark = 0;
    // The newest undo step of the model as last applied (dialog Apply): a
    // cancel afterwards takes back only what followed it.
    bool m_appliedMarkTaken = false;
    unsigned int m_appliedMark = 0;
    bool m_datumCommand = false;
    bool m_endDeferred = false;
    HevKrRefPtr<HevKrFeatureDefinition> m_editedDefinition;
    int m_editedCreationMode = -1;
    bool m_resultWasHidden = false;
    bool m_inBuild = false;
    bool m_usesTransactions = true;
    bool m_documentClosed = false;
    HevKrResultRecord m_resultRecord;
    bool m_recordDirty = true;
    bool m_recordPending = true;
    bool m_selectOnlyNew = false;
    int m_keepsOtherCommands = 0;
    HevKrString m_name;
    int m_id;
    bool m_editMode = false;
    bool m_skipWarningsRaised = false;
    bool m_recoverFlag = false;
    HevKrWString m_title;
    int m_creationMode = 4;
    bool m_endPending = false;
    // Set once the command has ended: an end queued before (an object the
    // command changed itself, seen as a change from outside) must not end
    // the command that runs by then.
    bool m_ended = false;
    // While OK writes the result into the inputs: those replacements are the
    // command's own, not a change from outside that would end it.
    bool m_replacingInputs = false;
    // The last OK's build was refused (set by Apply, read by OnDialogOK).
    bool m_finalBuildRefused = false;

private:
    void Resume();
    void Prepare();
    void HandCellsToOperator();
    // The feature inputs (kind 25) of a list, in list order.
    static std::vector<HevKrRefPtr<HevKrFeatureInput>> FeatureInputsOf(const HevKrParList* list);
    HevKrRefPtr<HevKrFeatureInfo> ResultReference() const;
    void RollBackStepResult(const HevKrRefPtr<HevKrFeatureInfo>& before);
    // What the next build would read: the command's and the operator's
    // parameters with their inputs.
    HevKrBuildStateKey CurrentBuildState() const;
    // True when the preview on show was built from exactly the current
    // inputs and parameters and its result is still in the model.
    bool PreviewIsCurrent() const;
    bool m_optionsSubscribed = false;
    // The state the last preview was built from; empty (matching nothing)
    // after any other build, an undo step or a change of objects.
    HevKrBuildStateKey m_previewState;
    // End stored the operator, and with it the parameter list, in a kept
    // feature.
    bool m_listHandedOver = false;
    // The result when the running preview task began (task state 1).
    HevKrRefPtr<HevKrFeatureInfo> m_taskStartResult;
};
