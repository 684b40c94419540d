// The base of every dialog controller. A controller owns the parameter group
// of one dialog, fills it from the operator's list and the hidden
// command-state values every dialog carries, and reacts to what the group
// publishes: the dialog's initialisation (-1), Apply (-2) and OK (-3), and
// every change from a widget, a tool or the parameter side. The derived
// controller's reaction is OnParameterChanged; the base keeps the rules all
// controllers share, among them those of tolerances, overcrowning and
// approximation settings.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "framework/HevKrEventSubscriber.h"
#include "framework/HevKrEventsCmd.h"
#include "framework/HevKrEventsPar.h"
#include "framework/HevKrParList.h"
#include "framework/HevKrParUIValue.h"
#include "framework/HevKrString.h"

class HevKrBuildOperator;
class HevKrFeature;
class HevKrFeatureInfo;
class HevKrFeatureInput;
class HevKrKeyboardEvent;
class HevKrParArray;
class HevKrParUI;
class HevKrParUISelInfo;
class HevKrParUISelReq;

class HevKrUIControl : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(HevKrUIControl, HevKrEventSubscriber)
    HevKrUIControl();
    ~HevKrUIControl() override;
    HevKrUIControl(const HevKrUIControl&) = delete;
    HevKrUIControl& operator=(const HevKrUIControl&) = delete;

    // ---- virtual operations, in slot order ----
    // With validateFirst and a complete selection: true. Otherwise the
    // selection request moves on from inputId (which receives the input now
    // collecting picks) and its answer is returned.
    virtual bool IsSelectionReady(int& inputId, bool validateFirst);
    virtual void SetFeature(HevKrFeature* feature);
    // Asks the dialog to apply the current state as one undo step named by
    // the key's text; see the Shift rule in the source.
    virtual void MarkUndoStep(const char* key = "Apply");
    // A second implicit Apply after the first.
    virtual void MarkAction(const char* key = "Apply");
    virtual void SetUndoFlag(bool flag) { m_undoFlag = flag; }
    virtual void SetRecoverFlag(bool flag) { m_recoverFlag = flag; }
    virtual bool ValidateSelection();
    virtual bool HasInputSelection(const HevKrWString& name);
    virtual void ReleaseParameterList();
    virtual void OnInitEvent() { OnParameterChanged(true, -1); }
    virtual void OnActionEvent() { OnParameterChanged(true, -2); }
    virtual void OnOKEvent() { OnParameterChanged(true, -3); }
    virtual void OnResetEvent() { OnParameterChanged(false, 0); }
    // idOrCode: a parameter id (>= 0), or -1 initialisation, -2 Apply, -3 OK.
    virtual void OnParameterChanged(bool changed, int idOrCode) = 0;
    virtual void OnResumeFromInterrupt(const HevKrWString& selectionName) { (void)selectionName; }
    virtual void OnDialogParametersReady() {}
    virtual void BindFeatureOption(HevKrParList* templateList, HevKrParUIValue* value);
    virtual void RestoreDefaults();
    virtual bool OnKeyPressed(int character, bool alt, bool ctrl) {
        (void)character, (void)alt, (void)ctrl;
        return false;
    }
    virtual int GetKindCode() { return 0; }

    // ---- building the group ----
    // Adds the hidden command-state values, links the operator's common
    // values, freezes the group, binds it to the operator list and subscribes
    // the controller to the group, the global options and the keyboard.
    void InitDialogParameters(HevKrParList* operatorList);
    // Mirrors the operator's parameter of that name into the target list (the
    // group when none); a sub-list is mirrored child by child.
    void LinkParameter(HevKrParList* sourceList, const HevKrWString& name, HevKrParList* targetList = nullptr,
                       bool toolAttr = false, bool topoAttr = false);
    void LinkParameterAs(HevKrParList* sourceList, const HevKrWString& name, int kind, bool toolAttr,
                         bool topoAttr);
    // A dialog copy of an operator sub-list (kind 26, the source's id and
    // construction flag) with every child linked, closed for additions and
    // added to the group; null without source or group.
    HevKrRefPtr<HevKrParList> LinkSubList(HevKrParList* sourceList);
    // A dialog array of the source's name over a clone of its prototype,
    // with the source's id and elements, added to the group.
    HevKrRefPtr<HevKrParArray> LinkArray(HevKrParArray* sourceArray);
    // A dialog copy of an operator's array whose prototype holds dialog
    // values made from the operator's, with the operator's ids, so that
    // assigning an element of the operator's array keeps the dialog values
    // instead of replacing them with plain copies. attributes gives each
    // value its tool and topology attributes, adjust (when given) what else
    // it needs, its range say; other children are cloned. The elements take
    // the operator's values and the array is added to the group. Nothing
    // without a source, its prototype list or the group.
    using DialogValueAttributes = std::function<void(const HevKrParBase& child, bool& toolAttr, bool& topoAttr)>;
    using DialogValueAdjust = std::function<void(const HevKrParBase& child, HevKrParUIValue& value)>;
    void LinkArrayOfDialogValues(HevKrParArray* source, const DialogValueAttributes& attributes,
                                 const DialogValueAdjust& adjust = {});
    void AddGeometrySelection(HevKrParUIValue* value, HevKrParList* targetList, const HevKrWString& name,
                              const char* promptKey, int mode);
    // The pick input of planes and lines (name + "_Sel") of a direction whose
    // operator value carries no geometric role, so that linking it made
    // none; nothing when the group has one already or holds no such value.
    void AddMissingDirectionPick(HevKrParList* group, const HevKrWString& name);
    bool AddDialogParameter(const HevKrRefPtr<HevKrParBase>& parameter);
    // The parameter factory's template of that name (a copy); empty when none.
    HevKrRefPtr<HevKrParList> GetTemplateList(const HevKrWString& name) const;
    // A new empty list (kind 26), not added anywhere.
    static HevKrRefPtr<HevKrParList> CreateList(const HevKrWString& name);
    // A new array over the prototype list, not added anywhere.
    static HevKrRefPtr<HevKrParArray> CreateArray(const HevKrWString& name, const HevKrRefPtr<HevKrParList>& prototype);
    // Reads the named value of one list and sets the named value of another;
    // nothing when either is missing.
    static void CopyBoolValue(HevKrParList* source, const HevKrWString& name, HevKrParList* target,
                              const HevKrWString& targetName);
    static void CopyIntValue(HevKrParList* source, const HevKrWString& name, HevKrParList* target,
                             const HevKrWString& targetName);
    static void CopyDoubleValue(HevKrParList* source, const HevKrWString& name, HevKrParList* target,
                                const HevKrWString& targetName);
    static void CopyStringListValue(HevKrParList* source, const HevKrWString& name, HevKrParList* target,
                                    const HevKrWString& targetName);
    HevKrRefPtr<HevKrParUI> GetParameterList() const;
    void SetBuildOperator(const HevKrRefPtr<HevKrBuildOperator>& op);
    HevKrBuildOperator* GetBuildOperator() const { return m_buildOperator.Get(); }
    HevKrParUISelReq* GetSelectionRequest() const { return m_selectionRequest.Get(); }

    // ---- requests to the dialog ----
    void PublishUndoStep(const char* key = "Apply");
    void RequestUndoStep();
    void MarkOK(const char* key = "OK");
    void MarkOKOnFeatureEdit();
    // The key's text (with number > 0 filling its first placeholder) is asked
    // through the group; 0 without key, or with onlyWithText and no text.
    int AskQuestion(const char* key, int kind, int number, bool onlyWithText);
    void SetChangeMode(int mode);

    // ---- hidden values and switches ----
    void SetHiddenFeatureUpdateNeeded(bool needed);
    bool IsHiddenFeatureUpdateNeeded() const;
    void SetValueEnabled(const HevKrWString& name, bool enabled);
    void SetCreateFeature(int mode);
    void ResetVariants();
    bool HidesFeatureSwitches() const;
    void RefreshFeatureSwitches();
    void ApplyBezierAndDomainOptions();
    void SetSelectionsMessageGroup();
    void SetSelectionActive(HevKrParUIValue* value, bool active);
    void MapSelectionId(int& id) const;
    // The prompt and selection kind of a plane value's selection input follow
    // the plane selection mode of the value's tool attributes.
    void UpdatePlaneSelectionPrompt(HevKrParUIValue* value);
    // Every item of the group's feature inputs that points at a construction
    // plane takes the plane's current name.
    void RefreshCPlaneNames();
    // The sub-object references (faces, curve segments) of the first object
    // of the "ReplaceInput" feature input; empty when it holds none.
    void GetReplacementSubInfos(std::vector<HevKrRefPtr<HevKrFeatureInfo>>& out) const;
    // Only between "Orientation" and "Plane": the plane's normal and X
    // direction into the orientation's, or back with toPlane.
    void CopyOrientation(const HevKrWString& name, const HevKrWString& otherName, bool toPlane);
    // Input checks for control-point modelling. A feature result is an
    // object that a feature definition of the manager has as its result;
    // "several" means at least two faces, or without faces two edges.
    // Switches the referenced features to morphing (not those whose object
    // has neither faces nor edges) and counts those with several parts; a
    // reference with a replacement is switched but not counted.
    static int CountFeatureInputs(HevKrFeatureInput* input);
    // References (the replacement when there is one) that are no feature
    // result and have several parts.
    static int CountMultiPatchInputs(HevKrFeatureInput* input);
    // Remove those references; true when one went.
    static bool RemoveFeatureInputs(HevKrFeatureInput* input);
    static bool RemoveMultiPatchInputs(HevKrFeatureInput* input);
    // Once per controller: every highlighted input rebuilds its list of
    // highlighted objects.
    void CollectInputHighlights();
    bool AreHighlightsCollected() const { return m_highlightsCollected; }
    // Every derived OnParameterChanged calls it first.
    void HandleCommonParameter(bool changed, HevKrParBase* parameter);
    // The input's resolved prompt: the text of the key in the controller's
    // message group; nothing without input or key.
    void SetSelectionPrompt(HevKrParUISelInfo* input, const char* key);
    // A hidden input's objects that are hidden in the host come back into
    // view (items with a replacement reference excepted); the input records
    // those it made visible.
    void RevealHiddenInputs(HevKrFeatureInput* input);

    // ---- tolerances, overcrowning, approximation ----
    void UpdateToleranceButton(const HevKrWString& normalName);
    void ApplyGlobalTolerances(const HevKrWString& normalName);
    void InitOvercrowning(HevKrParList* operatorList);
    void OvercrowningOrderFromSwitches();
    void OvercrowningSwitchesFromOrder();
    void SwitchOffOvercrowning();
    void OnOvercrowningChanged(HevKrParBase* parameter);
    void UpdateOvercrowningEnabled();
    void UpdateOvercrowningUnits();
    void UpdateOrderMode(bool adjust, bool keepOrderEnabled);
    void UpdateSegmentation(bool adjustA, bool adjustB, bool keepOrderEnabled);
    void UpdateFlangeSegmentation(bool adjustA, bool adjustB);
    // The two named values and, in every element of the array, its value of
    // elementName get fresh tool attributes in the colour of the option
    // "UI3DToolColor"; missing values are skipped.
    void RefreshToolAttributes(const HevKrWString& arrayName, const HevKrWString& elementName,
                               const HevKrWString& firstName, const HevKrWString& secondName);

    // ---- state ----
    void SetMessageGroup(const HevKrString& group) { m_messageGroup = group; }
    const HevKrString& GetMessageGroup() const { return m_messageGroup; }
    void SetCommandId(int id) { m_commandId = id; }
    int GetCommandId() const { return m_commandId; }
    bool IsInitialised() const { return m_initialised; }
    int GetChangeMode() const { return m_changeMode; }
    int GetChangeIndex() const { return m_changeIndex; }
    bool GetChangeFlag() const { return m_changeFlag; }
    bool GetUndoFlag() const { return m_undoFlag; }
    bool GetRecoverFlag() const { return m_recoverFlag; }
    bool GetApplyEveryChange() const { return m_applyEveryChange; }
    void SetReplaceInputType(int type) { m_replaceInputType = type; }
    int GetState() const { return m_state; }
    void SetState(int state) { m_state = state; }

    // ---- handlers ----
    void OnDependencyFromPar(HevKrParUIUpdateDepFromPar& event, HevKrEventSender& sender, int code);
    void OnDependencyFromUI(HevKrParUIUpdateDepFromUI& event, HevKrEventSender& sender, int code);
    void OnRestoreDefaultsEvent(HevKrUIRestoreDefaultsEvent& event, HevKrEventSender& sender, int code);
    // A key OnKeyPressed takes is marked handled; a key another subscriber
    // took stays so.
    void OnKeyboardEvent(HevKrKeyboardEvent& event, HevKrEventSender& sender, int code);

protected:
    // The group; null once released. Derived constructors create it here.
    HevKrRefPtr<HevKrParUI>& GroupCell() { return *m_groupCell; }
    HevKrParUI* Group() const { return m_groupCell->Get(); }
    // The text of a key in the controller's message group.
    HevKrWString TextOf(const char* key) const;

private:
    void LinkInto(HevKrParList* sourceList, const HevKrWString& name, int kind, HevKrParList* target,
                  bool toolAttr, bool topoAttr);
    void OnDependencyUpdate(bool fromUI, const HevKrParUIUpdateDepFromUI* uiEvent, int code);
    void AddHiddenParameter(HevKrParList* templateList, const char16_t* name, int kind, const char16_t* optionKey);
    void RefreshOkAndPreview();
    bool GetGroupBool(const char16_t* name) const;
    HevKrRefPtr<HevKrParUIValue> FindUIValue(const char16_t* name) const;
    HevKrRefPtr<HevKrParUISelInfo> FindSelection(const char16_t* name) const;
    void DropReplaceInput(HevKrParUISelInfo* input);

    HevKrRefPtr<HevKrParUI>* m_groupCell;
    HevKrRefPtr<HevKrParUISelReq> m_selectionRequest;
    HevKrRefPtr<HevKrBuildOperator> m_buildOperator;
    bool m_highlightsCollected = false;
    bool m_changeFlag = false;
    int m_changeIndex = 0;
    int m_changeMode = 0;
    bool m_initialised = false;
    std::vector<std::pair<int, int>> m_selectionPairs;
    HevKrString m_messageGroup;
    int m_state = -1;
    bool m_undoFlag = false;
    bool m_recoverFlag = false;
    int m_lastUndoStepMode = 0;
    bool m_applyEveryChange = false;
    int m_replaceInputType = -1;
    int m_commandId = 0;
    HevKrRefPtr<HevKrParList> m_operatorList;
};
