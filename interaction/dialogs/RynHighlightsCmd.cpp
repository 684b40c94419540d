/*
 * Runs the live shading tool: a parameter list holds the chosen type, seven operations share that
 * list, and the process-wide shading state holds what is displayed. Init builds operator, list,
 * operations and dialog in that order, since the later ones need the earlier. Activate gathers the
 * surfaces through CollectInputs; afterwards dialog events, undo, redo and document changes end in
 * Refresh, which lets SelectShadingOperation switch type and then updates the active operation. A
 * snapshot of the list, taken at the first apply or preview with input, is what cancelling
 * restores. The current shading entry is selected before its flags are changed.
 */
#include "interaction/dialogs/RynHighlightsCmd.h"

#include "analysis/shading/HevKrCurvatureShading.h"
#include "analysis/shading/HevKrDepthShading.h"
#include "analysis/shading/HevKrFeatureShadingInfo.h"
#include "analysis/shading/HevKrFlatSpotShading.h"
#include "analysis/shading/HevKrGlobalShadingInfo.h"
#include "analysis/shading/HevKrHighlightsShading.h"
#include "analysis/shading/HevKrRadiusShading.h"
#include "analysis/shading/HevKrRenderingShading.h"
#include "analysis/shading/HevKrShadingHost.h"
#include "analysis/shading/HevKrSpecialMaterial.h"
#include "analysis/shading/HevKrSplitlineShading.h"
#include "features/other/RynHighlightsKept.h"
#include "features/other/RynHighlightsOperator.h"
#include "interaction/commands/HevKrCmdCtrlBase.h"
#include "interaction/controllers/RynUIHighlightsCtrl.h"
#include "interaction/dialogs/RynCommandParameterList.h"
#include "interaction/dialogs/RynDialogPresenter.h"
#include "interaction/dialogs/RynDialogTools.h"
#include "interaction/dialogs/RynFilletDlg.h"
#include "interaction/dialogs/RynFlatSpotTaskDriver.h"
#include "interaction/tools/HevKrUIFacades.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "kernel/primitives/Krx3DAxis.h"
#include "model/document/HevKrDocumentEvents.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/features/HevKrFeature.h"
#include "model/features/HevKrParFactory.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/features/HevKrPartDocument.h"
#include "model/features/HevKrPartIterator.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "model/parameters/HevKrParUI.h"

namespace {

// Member order -> shading type, and back.
constexpr int kTypeOfMember[7] = {0, 1, 4, 2, 3, 5, 6};

// Searches the table backwards from type to member index. The two orders differ in the middle:
// type 4 gives member 2, type 2 gives member 3 and type 3 gives member 4, while 0, 1, 5 and 6 give
// themselves.
int MemberOfType(int type) {
    for (int i = 0; i < 7; ++i) {
        if (kTypeOfMember[i] == type) {
            return i;
        }
    }
    // Reached for a type outside 0 to 6. Callers must test for it before indexing m_operations.
    return -1;
}

HevKrWString W(const char16_t* text) { return HevKrWString(text); }

}  // namespace

RynHighlightsCmd::RynHighlightsCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory)
    : HevKrAnalysisCommand(HevKrWString(u"Highlights"), false) {
    Init(factory);
}

// Drops the command's references to the snapshot and the operations; an operation that is also
// referenced elsewhere lives on.
RynHighlightsCmd::~RynHighlightsCmd() {
    m_snapshot.Reset();
    for (auto& operation : m_operations) {
        operation.Reset();
    }
}

// The order matters. The operations are made on the list that RynGiveNewParameterList puts into
// the cell, and the dialog reads the title and the same cell, so all of these must exist before
// the dialog does. Connect comes after the dialog has been stored.
void RynHighlightsCmd::Init(const std::shared_ptr<HevKrUiDlgFactory>& factory) {
    RynHighlightsAnalysisOperator::HandOverToTool();
    // 1. A new operator and its list (manager shape).
    auto op = HevKrMakeRef<RynHighlightsOperator>();
    SetBuildOperator(HevKrRefPtr<HevKrBuildOperator>(op.Get()));
    RynGiveNewParameterList(*op, ParameterListCell());
    // 2. The seven shading operations on the command's list, in member
    // order; the radius analysis reports its sections' progress through the
    // host's progress windows.
    const HevKrRefPtr<HevKrParList>& list = ParameterListCell();
    for (int member = 0; member < 7; ++member) {
        m_operations[member] = RynMakeShadingOperation(kTypeOfMember[member], list);
    }
    // 4.-6.
    SetTitleFromText("ZorHighlightsDlgWnd", "Command");
    // The dialog gets the address of the list cell, not the list itself, and its constructor reads
    // the list from there.
    DialogCell() = HevKrMakeRef<RynHighlightsDlg>("ZorHighlights", "ZorHighlightsDlgWnd", GetTitle(),
                                                  &ParameterListCell(), IsEditMode(), factory, this);
    Connect();
    // 7.
    if (HevKrTmpDataContainer* container = HevKrTmpDataContainer::GetInstance()) {
        container->Clear(true, false);
    }
}

bool RynHighlightsCmd::GetFeatureTypeNames(HevKrWString& typeName, std::string& messageKey) {
    typeName = HevKrWString(u"HevKrXHighlights");
    messageKey = "HevKrXHighlights";
    return true;
}

// The pointer is borrowed: m_operations keeps the reference, so a caller that holds on to the
// operation must wrap it in a HevKrRefPtr, as SelectShadingOperation does.
HevKrShadingOperation* RynHighlightsCmd::GetOperationOfType(int type) const {
    const int member = MemberOfType(type);
    return member >= 0 ? m_operations[member].Get() : nullptr;
}

// Clears out first, so a missing list or a missing "ShadingType" leaves the caller with an empty
// mapping and not with an earlier one.
void RynHighlightsCmd::CreateShadingMapping(HevKrRefPtr<HevKrDspMapping>& out) const {
    out.Reset();
    HevKrParList* list = GetParameterList();
    if (list != nullptr && list->FindParameter(W(u"ShadingType"))) {
        out = RynMakeShadingMapping(list->GetInt(W(u"ShadingType")));
    }
}

// Switches type in one pass: record the new type in the shared state, deactivate the operations
// unless keep is set, then activate the matching one. The result tells whether an activation took
// place, not whether an operation was found; callers test out for that. Without a "ShadingType"
// parameter, out is left as the caller passed it.
bool RynHighlightsCmd::SelectShadingOperation(HevKrRefPtr<HevKrShadingOperation>& out, bool keep, bool activate) {
    HevKrParList* list = GetParameterList();
    HevKrRefPtr<HevKrParBase> typeValue = list != nullptr ? list->FindParameter(W(u"ShadingType")) : HevKrRefPtr<HevKrParBase>();
    if (!typeValue) {
        return false;
    }
    const int type = list->GetInt(W(u"ShadingType"));
    // Nothing to switch: the type is unchanged or outside the range. The lookup still runs, so
    // Refresh can update the running operation. A type of 7, for example, finds no member and
    // gives a null operation.
    if (!typeValue->IsChanged() || type < 0 || type > 6) {
        out = HevKrRefPtr<HevKrShadingOperation>(GetOperationOfType(type));
        return false;
    }
    HevKrGlobalShadingInfo& shading = HevKrGlobalShadingInfo::GetInstance();
    shading.SelectOrCreateEntry(FeatureCell());
    shading.SetCurrentShadingType(type);
    // The old type is saved before it is overwritten because the deactivation below depends on it.
    // It is -1 until the first switch.
    const int previous = m_shadingType;
    m_shadingType = type;
    // With keep set, the operations stay as they are; CollectInputs uses this when it sets up the
    // display. Otherwise all seven are deactivated, not just the previous one, and each is told
    // whether the type being left was 2, the flat spots.
    if (!keep) {
        for (auto& operation : m_operations) {
            if (operation) {
                operation->Deactivate(previous == 2);
            }
        }
    }
    HevKrRefPtr<HevKrPartDocument> document;
    GetPartDocument(document);
    // The cast gives null when "Surface" is missing or is no feature input; the operation is then
    // activated with an empty input.
    HevKrRefPtr<HevKrFeatureInput> input(dynamic_cast<HevKrFeatureInput*>(list->FindParameter(W(u"Surface")).Get()));
    HevKrRefPtr<HevKrDspMapping> mapping;
    CreateShadingMapping(mapping);
    out = HevKrRefPtr<HevKrShadingOperation>(GetOperationOfType(type));
    if (activate && out && mapping) {
        // The type's changed flag stays for the activated operation: its
        // update collects its faces and builds its texture on it (and
        // clears the flags).
        out->Activate(document, mapping, input, keep, m_hasInput, true, false);
        shading.SetVisible(true, false);
        return true;
    }
    // No activation took place, so nobody else consumes the flag. Clearing it here sends the next
    // call with the same type through the early exit above.
    typeValue->ClearChanged();
    return false;
}

// The action is not read; the type and its values come from the parameter list. Asking for
// activation with keep off makes a changed type replace the display, and an unchanged one goes
// straight to the mapping update.
void RynHighlightsCmd::Refresh(const HevKrUIActionEvent* action) {
    (void)action;
    HevKrRefPtr<HevKrShadingOperation> operation;
    SelectShadingOperation(operation, false, true);
    // An operation can be returned without being active, for instance when no mapping could be
    // made for its type; its mapping is then left alone.
    if (operation && operation->IsActive()) {
        operation->UpdateMapping(0, false);
    }
}

// Clones the values, so later edits in the dialog do not reach the copy. The callers test for an
// empty m_snapshot first, which keeps the earliest copy as the state to go back to.
void RynHighlightsCmd::TakeSnapshot() {
    if (GetParameterList() == nullptr) {
        return;
    }
    HevKrParFactory::Instance().CloneList(m_snapshot, HevKrRefPtr<HevKrParBase>(GetParameterList()));
}

// Writes the values back into the existing list and does not replace it, because the operations
// and the dialog were built on that list. Without a snapshot nothing changes.
void RynHighlightsCmd::RestoreSnapshot() {
    if (m_snapshot && GetParameterList() != nullptr) {
        HevKrParFactory::Instance().AssignList(HevKrRefPtr<HevKrParList>(GetParameterList()), m_snapshot);
    }
}

// Works in two parts. The first fills "Surface", from the objects carrying analysis materials and
// then, with "InputAll" on, from the whole document. The second sets up the display while
// m_firstActivation is set; a later call ends in a plain Refresh.
void RynHighlightsCmd::CollectInputs() {
    HevKrGlobalShadingInfo& shading = HevKrGlobalShadingInfo::GetInstance();
    HevKrParList* list = GetParameterList();
    if (list == nullptr) {
        return;
    }
    // 1.-3. The objects that carry the current entry's analysis materials.
    std::vector<HevKrRefPtr<HevKrFeatureInfo>> objects;
    HevKrRefPtr<HevKrSpecialMaterialList> materials;
    shading.GetCurrentMaterialList(materials);
    if (materials) {
        for (int i = 0; i < materials->GetCount(); ++i) {
            HevKrRefPtr<HevKrFeatureInfo> info;
            if (const HevKrRefPtr<HevKrSpecialMaterial> material = materials->GetAt(i)) {
                material->GetFeatureInfo(info);
            }
            if (info) {
                objects.push_back(info);
            }
        }
    }
    auto* input = dynamic_cast<HevKrFeatureInput*>(list->FindParameter(W(u"Surface")).Get());
    // With no objects found, "Surface" keeps what it already holds and m_hasInput stays unchanged.
    if (input != nullptr && !objects.empty()) {
        input->SetFeatureInfos(objects);
        input->RestoreBReps();
        m_hasInput = true;
    }
    // 4. Every surface of the document.
    if (input != nullptr && list->GetBool(W(u"InputAll"))) {
        // "InputAll" outranks the material objects: the accesses and the collected list are both
        // emptied first, so the surfaces found above are not entered twice.
        input->RemoveAllBRepAccesses();
        objects.clear();
        HevKrRefPtr<HevKrPartDocument> document;
        GetPartDocument(document);
        if (!document) {
            // Before a controller is attached: the document in front.
            document = HevKrPartDocument::GetCurrent();
        }
        HevKrPartIterator walk(document);
        HevKrFeatureInfo info;
        // The walk refills the one info object at each step, so every surface kept needs its own
        // HevKrFeatureInfo made from it. Objects of another type than 2 are passed over.
        for (bool more = walk.GetFirst(info); more; more = walk.GetNext(info)) {
            if (info.GetObjectType() == 2) {
                objects.push_back(HevKrMakeRef<HevKrFeatureInfo>(info));
            }
        }
        // Set even when the walk found no surface: with "InputAll" on, the tool counts as having
        // input.
        m_hasInput = true;
        input->SetFeatureInfos(objects);
        input->RestoreBReps();
    }
    if (!m_firstActivation) {
        Refresh(nullptr);
        return;
    }
    // 5. The display from scratch.
    shading.SelectOrCreateEntry(FeatureCell());
    shading.DetachCurrentMaterials(false, true);
    if (!m_hasInput) {
        // A tool started without objects comes back in the mode last used.
        list->SetInt(W(u"ShadingType"), shading.GetCurrentShadingType());
    }
    shading.SetCurrentLocked(true);
    HevKrRefPtr<HevKrPartDocument> document;
    GetPartDocument(document);
    HevKrRefPtr<HevKrDspMapping> mapping;
    CreateShadingMapping(mapping);
    HevKrRefPtr<HevKrShadingOperation> operation;
    // SelectShadingOperation leaves early for an unchanged type, so the type is flagged just
    // before the call to make the first display go through the whole switch.
    if (HevKrRefPtr<HevKrParBase> type = list->FindParameter(W(u"ShadingType"))) {
        type->SetModifiedFlag(true);
    }
    // One activation on either route. Without input, SelectShadingOperation is asked to activate,
    // and its true result skips this block. With input, it is asked not to, returns false, and the
    // activation happens here with the input just filled. If no operation or no mapping exists,
    // nothing is activated.
    if (!SelectShadingOperation(operation, true, !m_hasInput) && operation && mapping) {
        operation->Activate(document, mapping, HevKrRefPtr<HevKrFeatureInput>(input), true, m_hasInput, true, false);
        shading.SetVisible(true, false);
    }
    // From now on CollectInputs stops after its input part, until OnObjectsChanged sets the flag
    // again.
    m_firstActivation = false;
    // The direction at the middle of the view.
    HevKrRefPtr<HevKrParValue> direction;
    list->FindChildValue(W(u"Direction"), direction);
    if (direction) {
        Krx3DAxis frame;
        {
            // The inner block ends the view object's life as soon as the axis has been read.
            HevKrCurrentView view;
            view.GetViewAxis(frame);
        }
        Krx3DPoint origin;
        frame.GetOrigin(origin);
        // The access takes the cell's reference over.
        HevKrRefPtr<HevKrParValue> held(direction);
        HevKrParValueAccess access(direction);
        access.SetPoint(origin);
        held->PublishModify();
    }
}

// Input is collected in Activate, so a controller attached before that finds m_hasInput false.
// Cancel then hides the shading, unless OnDialogOK has cleared the flag in between.
void RynHighlightsCmd::SetController(const HevKrRefPtr<HevKrCmdCtrlBase>& controller) {
    HevKrCommand::SetController(controller);
    if (!m_hasInput) {
        m_hideOnCancel = true;
    }
}

// The inputs are collected before the base class activates, so it starts with "Surface" filled and
// the display set up.
void RynHighlightsCmd::Activate() {
    CollectInputs();
    HevKrCommand::Activate();
}

void RynHighlightsCmd::Deactivate() { HevKrCommand::Deactivate(); }

namespace {

// The dialog's action as the apply of a shading analysis (kind 3), for the
// command base.
HevKrUIApplyEvent AsShadingApply(const HevKrUIActionEvent& event) {
    HevKrUIApplyEvent copy;
    copy.actionCode = event.actionCode;
    copy.taskState = event.taskState;
    copy.actionKind = 3;
    copy.buildFlag = event.buildFlag;
    copy.implicitAction = event.implicitAction;
    copy.actionName = event.actionName;
    return copy;
}

}  // namespace

// The base class works on a copy marked as a shading apply; whatever it changes there does not
// reach the caller's event. Show/hide is ignored just for the duration of the base call. The
// snapshot is taken after that call and before the refresh, so it holds the values of the first
// apply.
void RynHighlightsCmd::OnDialogApply(HevKrUIActionEvent& event, HevKrEventSender& sender, int code) {
    HevKrUIApplyEvent copy = AsShadingApply(event);
    HevKrGlobalShadingInfo& shading = HevKrGlobalShadingInfo::GetInstance();
    shading.SelectOrCreateEntry(FeatureCell());
    shading.SetCurrentIgnoreShowHide(true);
    HevKrCommand::OnDialogApply(copy, sender, code);
    shading.SetCurrentIgnoreShowHide(false);
    if (m_hasInput && !m_snapshot) {
        TakeSnapshot();
    }
    Refresh(&copy);
}

// Entered in two ways. A plain preview with task state 0 may hand over to the driver, which calls
// back here once per request with a nonzero state; that state skips the first branch and so ends
// the recursion after one level.
void RynHighlightsCmd::OnDialogPreview(HevKrUIActionEvent& event, HevKrEventSender& sender, int code) {
    if (event.taskState == 0 && RynFlatSpotTaskDriver::RunsTask(GetParameterList())) {
        // The flat-spot search runs as a task of previews, one per step.
        HevKrRefPtr<HevKrCommand> held(this);
        // Both references keep the command and its list alive while the driver sends its requests,
        // even if handling one of them releases the command elsewhere.
        HevKrRefPtr<HevKrParList> list(GetParameterList());
        RynFlatSpotTaskDriver driver([this, &event, &sender, code](int state) {
            // Each request changes its own copy, so the caller's event keeps task state 0.
            HevKrUIActionEvent step = event;
            step.taskState = state;
            OnDialogPreview(step, sender, code);
        });
        driver.Run(*list);
        return;
    }
    HevKrUIApplyEvent copy = AsShadingApply(event);
    HevKrGlobalShadingInfo& shading = HevKrGlobalShadingInfo::GetInstance();
    shading.SelectOrCreateEntry(FeatureCell());
    shading.SetCurrentIgnoreShowHide(true);
    HevKrCommand::OnDialogPreview(copy, sender, code);
    shading.SetCurrentIgnoreShowHide(false);
    HevKrParList* list = GetParameterList();
    // Read after the base call, so they show what the step just made has left in the list. With no
    // list all three are 0, and the last-step test below fails because 0 is not -1.
    const int s = list != nullptr ? list->GetInt(W(u"TaskState")) : 0;
    const int n = list != nullptr ? list->GetInt(W(u"TaskNumSteps")) : 0;
    const int k = list != nullptr ? list->GetInt(W(u"TaskStep")) : 0;
    const int t = copy.taskState;
    // Redraws when there is something to show and skips the steps in between. With 5 steps, a
    // request of state 2 that leaves "TaskStep" at 2 and "TaskState" at 2 draws nothing; at
    // "TaskStep" 4 it does, as 4 is 5 - 1. Plain previews and the states 3 to 6 redraw in any
    // case.
    if (t == 0 || (t >= 3 && t <= 6) || s == 4 || s == 1 || k == n - 1) {
        if (m_hasInput && !m_snapshot) {
            TakeSnapshot();
            // The entry is selected again after the snapshot, so that Refresh works on this
            // command's entry.
            shading.SelectOrCreateEntry(FeatureCell());
        }
        Refresh(&copy);
    }
}

// Both cancel flags are cleared before the base class runs, so a Cancel during or after its
// handling neither restores the old values nor hides the shading. The event goes on as it came,
// without the conversion used for apply and preview.
void RynHighlightsCmd::OnDialogOK(HevKrUIActionEvent& event, HevKrEventSender& sender, int code) {
    m_hideOnCancel = false;
    m_restoreOnCancel = false;
    HevKrGlobalShadingInfo& shading = HevKrGlobalShadingInfo::GetInstance();
    shading.SelectOrCreateEntry(FeatureCell());
    shading.SetCurrentIgnoreShowHide(true);
    HevKrCommand::OnDialogOK(event, sender, code);
    shading.SetCurrentIgnoreShowHide(false);
    // The shading stays on the model with it: saved, it comes back when the
    // model is opened again.
    if (HevKrParList* list = GetParameterList()) {
        RynHighlightsAnalysisOperator::Keep(*list);
    }
}

// Restores and redraws while the command is still complete, then clears m_restoreOnCancel so that
// a following Cancel does not do it a second time.
void RynHighlightsCmd::OnDialogCancel(HevKrEvent& event, HevKrEventSender& sender, int code) {
    RestoreSnapshot();
    Refresh(nullptr);
    m_restoreOnCancel = false;
    HevKrCommand::OnDialogCancel(event, sender, code);
}

// The common end of the command, also after OK. The entry is selected first because hiding and
// unlocking act on the current one; the base class comes last, when the display has been settled.
void RynHighlightsCmd::Cancel() {
    HevKrGlobalShadingInfo& shading = HevKrGlobalShadingInfo::GetInstance();
    shading.SelectOrCreateEntry(FeatureCell());
    if (m_restoreOnCancel) {
        RestoreSnapshot();
        m_restoreOnCancel = false;
        // Set before Refresh, since SelectShadingOperation passes m_hasInput on when it activates
        // an operation.
        if (m_hideOnCancel) {
            m_hasInput = true;
        }
        Refresh(nullptr);
    }
    if (m_hideOnCancel) {
        shading.SetVisible(false, false);
    }
    HevKrParList* list = GetParameterList();
    // The parameter is looked up before it is read, so a list without "UpdateNeeded" skips the
    // extra refresh.
    if (list != nullptr && list->FindParameter(W(u"UpdateNeeded")) && list->GetBool(W(u"UpdateNeeded"))) {
        Refresh(nullptr);
    }
    HevKrRefPtr<HevKrShadingOperation> operation;
    // Handles a type change that is still pending; with an unchanged type this is a lookup without
    // effect on the display.
    SelectShadingOperation(operation, false, true);
    HevKrShadingOperation::ResetUpdateOutput(HevKrRefPtr<HevKrPartDocument>());
    // Counterpart of the lock that CollectInputs sets on the current entry.
    shading.UnlockCurrent();
    HevKrCommand::Cancel();
}

// The base class goes first, as the redraw has to work from the parameter values it leaves behind.
// LocalRedo follows the same order.
void RynHighlightsCmd::LocalUndo() {
    HevKrCommand::LocalUndo();
    Refresh(nullptr);
}

void RynHighlightsCmd::LocalRedo() {
    HevKrCommand::LocalRedo();
    Refresh(nullptr);
}

// Matters just while "InputAll" is on: the set of surfaces then follows the document. It looks for
// new objects of type 2, the type that CollectInputs gathers; other changes leave the display
// alone.
void RynHighlightsCmd::OnObjectsChanged(HevKrEvent& event) {
    HevKrParList* list = GetParameterList();
    auto* changes = dynamic_cast<HevKrChangeObjectsEvent*>(&event);
    if (list == nullptr || changes == nullptr || !list->GetBool(W(u"InputAll"))) {
        return;
    }
    int added = 0;
    for (const HevKrModificationInfo& record : changes->GetObjects()) {
        if (record.GetKind() == 1 && record.GetNew() && record.GetNew()->GetObjectType() == 2) {
            ++added;
        }
    }
    if (added > 0) {
        // Setting the flag again makes CollectInputs rebuild the display and not stop at a
        // refresh. The rebuild activates the operation but does not update its mapping, so Refresh
        // follows.
        m_firstActivation = true;
        CollectInputs();
        Refresh(nullptr);
    }
}

// ---------------------------------------------------------------- dialog

const std::vector<RynBuilderElement>& RynHighlightsDlg::GetBuilderElements() {
    // Built at the first call and shared by all dialogs of this class; the constructor makes its
    // 3D tools from these rows.
    static const std::vector<RynBuilderElement> elements = {
        {"HevKrUI3DPlaneTool", "DirectionTool", {u"Direction", u"Dir1ViewDependent"},
         "size 15.0; options 0, 1, 0, 0, 0, 0; view-dependent switch"},
        {"HevKrUI3DActionTool", "InvertDirTool", {u"CurvInvertNormals", u"CurvMinPos"}, "options 0, 1, 10.0, 1"},
    };
    return elements;
}

// The controller comes first because the parameter group is taken from it. The presenter and the
// settings follow, then the tools, which are made under the dialog's elements; FinishSetup closes
// the sequence, so new elements belong before it. The command argument is not used.
RynHighlightsDlg::RynHighlightsDlg(const std::string& name, const std::string& messageTable, const HevKrWString& title,
                                   HevKrRefPtr<HevKrParList>* listCell, bool editMode,
                                   const std::shared_ptr<HevKrUiDlgFactory>& factory, HevKrCommand* /*command*/)
    : HevKrUIDialogModel(HevKrString(name.c_str()), title, editMode) {
    HevKrParList* operatorList = listCell != nullptr ? listCell->Get() : nullptr;
    auto controller = HevKrMakeRef<RynUIHighlightsCtrl>(operatorList);
    SetController(HevKrRefPtr<HevKrUIControl>(controller.Get()));
    SetParameterGroup(controller->GetParameterList());
    controller->SetMessageGroup(HevKrString(messageTable.c_str()));
    RynDialogDescription description;
    description.dialogName = name;
    description.messageTable = messageTable;
    description.iconPath = ":/icons/commands/Highlights.svg";
    description.title = title;
    description.buttonFlags = 0x07;
    m_hasQtDialog = RynCreatePresenter(*this, factory, "CmdDlgHighlights", description);
    LoadSettings();
    // ---- the plane and action tools of the builder's rows ----
    m_tools = RynMakeDialogTools(*GetElements(), GetBuilderElements(), messageTable);
    FinishSetup();
}

RynHighlightsDlg::~RynHighlightsDlg() = default;

// Null when the dialog has no controller or one of another class.
RynUIHighlightsCtrl* RynHighlightsDlg::GetHighlightsController() const {
    return dynamic_cast<RynUIHighlightsCtrl*>(GetController());
}
