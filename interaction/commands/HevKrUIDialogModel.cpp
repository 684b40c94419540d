#include "interaction/commands/HevKrUIDialogModel.h"
#include "interaction/commands/HevKrUserQuestions.h"

#include "model/document/HevKrTransaction.h"

#include "framework/HevKrCommandStack.h"
#include "interaction/commands/HevKrCmdCtrlBase.h"
#include "interaction/commands/HevKrCommand.h"
#include "interaction/commands/HevKrCurrentPartTransfo.h"
#include "interaction/commands/HevKrParOptionSettings.h"
#include "interaction/commands/HevKrUIControl.h"
#include "interaction/commands/HevKrUserInteraction.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrFeatureManager.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "model/document/HevKrMessageFile.h"
#include "model/document/HevKrModelAccess.h"
#include "model/features/HevKrBuildOperator.h"
#include "model/features/HevKrParSettings.h"
#include "model/features/HevKrSelectionRequest.h"
#include "model/parameters/HevKrParUI.h"

// ---------------------------------------------------------------------------
// The root of the element tree.

HevKrUIDialogRoot::HevKrUIDialogRoot(HevKrUIDialogModel* dialog, const HevKrString& name)
    : HevKrUIList(name), m_dialog(dialog) {}

bool HevKrUIDialogRoot::PostEvent(HevKrEvent& event, int code) {
    if (m_dialog == nullptr) {
        return HevKrUIList::PostEvent(event, code);
    }
    // The dialog may go away while the event runs (a Cancel ends the command).
    HevKrRefPtr<HevKrUIDialogModel> hold(m_dialog);
    return hold->PostEvent(event, code);
}

void HevKrUIDialogRoot::RequestAction(const HevKrString& actionName, int kind, HevKrBaseUnknown* object) {
    if (m_dialog != nullptr) {
        HevKrRefPtr<HevKrUIDialogModel> hold(m_dialog);
        hold->RequestAction(actionName, kind, object);
    }
}

// ---------------------------------------------------------------------------
// Construction.

HevKrUIDialogModel::HevKrUIDialogModel(const HevKrString& name, const HevKrWString& title, bool editMode)
    : m_root(HevKrMakeRef<HevKrUIDialogRoot>(this, name)),
      m_name(name),
      m_title(title),
      m_groupCell(new HevKrRefPtr<HevKrParUI>()) {
    SetEditFlag(editMode);
}

HevKrUIDialogModel::~HevKrUIDialogModel() {
    ReleaseController();
    ReleaseGroup();
    if (m_presenter) {
        m_presenter->DetachDialog();
        m_presenter.Reset();
    }
    delete m_groupCell;
    m_groupCell = nullptr;
    m_root->DetachDialog();
    m_root->Disconnect();
}

void HevKrUIDialogModel::ReleaseController() {
    if (m_controller) {
        const HevKrRefPtr<HevKrUIControl> controller = std::move(m_controller);
        m_controller.Reset();
        controller->ReleaseParameterList();
    }
}

void HevKrUIDialogModel::ReleaseGroup() {
    if (m_groupCell != nullptr && *m_groupCell) {
        const HevKrRefPtr<HevKrParUI> group = std::move(*m_groupCell);
        m_groupCell->Reset();
        Unsubscribe(group.Get());
        for (int i = 0; i < group->GetChildCount(); ++i) {
            if (HevKrParBase* child = group->GetChildAt(i)) {
                Unsubscribe(child);
            }
        }
        group->Invalidate();
    }
}

void HevKrUIDialogModel::SetController(const HevKrRefPtr<HevKrUIControl>& controller) { m_controller = controller; }

void HevKrUIDialogModel::SetPresenter(const HevKrRefPtr<HevKrUiDlgBase>& presenter) {
    if (m_presenter) {
        Unsubscribe(m_presenter.Get());
        m_presenter->DetachDialog();
    }
    m_presenter = presenter;
    if (m_presenter) {
        // The presenter runs the actions' rules and dependency updates; the
        // dialog hands what it publishes to the command.
        m_presenter->SetDialogList(GetGroup());
        if (m_presenter->GetDialogName().empty()) {
            m_presenter->SetDialogName(std::string(m_name.GetData()));
        }
        Subscribe(m_presenter.Get(), HevKrEvent(), &HevKrUIDialogModel::OnPresenterEvent, 0);
    }
}

void HevKrUIDialogModel::OnPresenterEvent(HevKrEvent& event, HevKrEventSender&, int code) {
    if (!m_root->IsDispatching()) {
        m_root->PostOnList(event, code);  // notes the missed event
        return;
    }
    const HevKrRefPtr<HevKrUIDialogModel> hold(this);
    Publish(event, code);
}

void HevKrUIDialogModel::SetParameterGroup(const HevKrRefPtr<HevKrParUI>& group) {
    if (*m_groupCell) {
        Unsubscribe(m_groupCell->Get());
    }
    *m_groupCell = group;
    m_root->Bind(group.Get());
    if (m_presenter) {
        m_presenter->SetDialogList(group.Get());
    }
    if (!group) {
        return;
    }
    HevKrParUI* g = group.Get();
    const int code = g->GetFirstId();
    Subscribe(g, HevKrInvalidateEvent(), &HevKrUIDialogModel::OnGroupInvalidate, code);
    Subscribe(g, HevKrParUIImplicitApply(), &HevKrUIDialogModel::OnImplicitApply, code);
    Subscribe(g, HevKrParUIImplicitOK(), &HevKrUIDialogModel::OnImplicitOK, code);
    Subscribe(g, HevKrSelectEvent(), &HevKrUIDialogModel::OnSelect, code);
    Subscribe(g, HevKrUIUndoStepEvent(), &HevKrUIDialogModel::OnUndoStep, code);
    Subscribe(g, HevKrUIUserQuestionEvent(), &HevKrUIDialogModel::OnUserQuestion, code);
    // The parameter events of the group's values reach the elements bound to
    // them.
    for (int i = 0; i < g->GetChildCount(); ++i) {
        HevKrParBase* child = g->GetChildAt(i);
        if (child == nullptr) {
            continue;
        }
        Subscribe(child, HevKrParModifyEvent(), &HevKrUIDialogModel::OnParModify, 0);
        Subscribe(child, HevKrParUIChangeVisible(), &HevKrUIDialogModel::OnParVisible, 0);
        Subscribe(child, HevKrParUIChangeVariant(), &HevKrUIDialogModel::OnParVariant, 0);
        Subscribe(child, HevKrParUIChangeEnable(), &HevKrUIDialogModel::OnParEnable, 0);
        Subscribe(child, HevKrParUIChangeAttr(), &HevKrUIDialogModel::OnParAttributes, 0);
        Subscribe(child, HevKrParUIChangeDynAttr(), &HevKrUIDialogModel::OnParAttributes, 0);
    }
    Subscribe(g, HevKrParUIEnableOK(), &HevKrUIDialogModel::OnEnableOK, code);
    Subscribe(g, HevKrParUIEnablePreview(), &HevKrUIDialogModel::OnEnablePreview, code);
}

void HevKrUIDialogModel::LoadSettings() {
    HevKrParUI* group = GetGroup();
    if (group == nullptr) {
        return;
    }
    // An edited feature opens on its own values, never on the remembered ones.
    if (group->storeSettings && !GetEditFlag()) {
        HevKrParSettings::ReadOnce(group);
    }
    if (group->optionSettings) {
        HevKrParOptionSettings options(group);
        options.LoadOptions();
    }
}

void HevKrUIDialogModel::SaveSettings() {
    HevKrUIDialog::SaveSettings();
    HevKrParUI* group = GetGroup();
    if (group != nullptr && group->storeSettings) {
        HevKrParSettings::WriteOnce(group);
    }
}

void HevKrUIDialogModel::FinishSetup() {
    HevKrParUI* group = GetGroup();
    const bool ok = group != nullptr && group->okEnabled;
    const bool preview = group != nullptr && group->previewEnabled;
    for (int i = 0; i < m_root->GetChildCount(); ++i) {
        HevKrUIBase* child = m_root->GetChildAt(i);
        child->EnableOK(ok);
        child->EnablePreview(preview);
        child->OnDialogSetup();
    }
    Show(false);
    m_root->Connect(group);
    if (group != nullptr) {
        HevKrRefPtr<HevKrParUI> hold(group);
        hold->PublishModify();
    }
}

// ---------------------------------------------------------------------------
// Show, enable, raise.

void HevKrUIDialogModel::Show(bool show) {
    HevKrUIDialog::Show(show);
    if (m_presenter) {
        m_presenter->SetVisible(show);
    }
    // The list's own Show would pass the state to the children; the dialog
    // only suppresses their drawables.
    m_root->HevKrUIBase::Show(show);
    m_root->Suppress(!show);
}

void HevKrUIDialogModel::Enable(bool enabled) {
    if (m_presenter) {
        m_presenter->SetEnabled(enabled);
    }
    m_root->Enable(enabled);
}

void HevKrUIDialogModel::Raise() {
    HevKrUIDialog::Raise();
    if (m_presenter) {
        m_presenter->Raise();
    }
}

void HevKrUIDialogModel::RefreshAndShow() {
    if (GetGroup() == nullptr) {
        return;
    }
    DependencyUpdate(-1);
    Show(true);
}

// ---------------------------------------------------------------------------
// Forwarding to the controller.

void HevKrUIDialogModel::SetCommandId(int id) {
    HevKrUIDialog::SetCommandId(id);
    if (m_controller) {
        m_controller->SetCommandId(id);
    }
}

void HevKrUIDialogModel::SetControlUndoFlag(bool flag) {
    HevKrUIDialog::SetControlUndoFlag(flag);
    if (m_controller) {
        m_controller->SetUndoFlag(flag);
    }
}

void HevKrUIDialogModel::SetControlRecoverFlag(bool flag) {
    HevKrUIDialog::SetControlRecoverFlag(flag);
    if (m_controller) {
        m_controller->SetRecoverFlag(flag);
    }
}

void HevKrUIDialogModel::SetControlFeature(HevKrRefPtr<HevKrFeature>* featureCell) {
    if (m_controller && featureCell != nullptr) {
        m_controller->SetFeature(featureCell->Get());
    }
}

HevKrParList* HevKrUIDialogModel::GetParameterList() const { return GetGroup(); }

bool HevKrUIDialogModel::ValidateSelection() { return !m_controller || m_controller->ValidateSelection(); }

bool HevKrUIDialogModel::IsSameDialog(const HevKrUIBase* other) const { return m_root->HasSameListName(other); }

int HevKrUIDialogModel::AskQuestion(const char* key, int kind, unsigned char number) {
    return m_controller ? m_controller->AskQuestion(key, kind, number, false) : 0;
}

int HevKrUIDialogModel::AskUserQuestion(const HevKrWString& question, int kind, int& answer) {
    // The button set is the one the question's event carries.
    answer = AskQuestionW(QuestionButtons("userQuestion", kind), question);
    return answer;
}

// ---------------------------------------------------------------------------
// Set-up and close.

void HevKrUIDialogModel::DependencyUpdate(int code) {
    HevKrRefPtr<HevKrParUI> group(GetGroup());
    if (group) {
        group->UpdateDependencies(code, true);
    }
}

void HevKrUIDialogModel::Setup(bool ignored, HevKrRefPtr<HevKrBuildOperator>* operatorCell, bool selectNone) {
    HevKrUIDialog::Setup(ignored, operatorCell, selectNone);
    if (m_closed) {
        return;
    }
    HevKrRefPtr<HevKrUIDialogModel> hold(this);
    if (m_controller) {
        m_controller->SetBuildOperator(operatorCell != nullptr ? *operatorCell : HevKrRefPtr<HevKrBuildOperator>());
    }
    if (m_closed) {
        return;
    }
    HevKrParUISelReq* request = m_controller ? m_controller->GetSelectionRequest() : nullptr;
    const bool pickedBefore = request != nullptr && request->HasCompletedPick();
    DependencyUpdate(-1);
    // A controller whose initialisation already ran a selection (the user
    // picked, or ended the pick with Escape) drove the inputs itself: the
    // first input is not asked for a second time.
    const bool pickedInInit = request != nullptr && !pickedBefore && request->HasCompletedPick();
    if (m_controller && !GetEditFlag() && !pickedInInit) {
        int index = selectNone ? -1 : 0;
        m_controller->IsSelectionReady(index, true);
        Publish(HevKrUIDlgSelectEvent(), index);
    }
}

void HevKrUIDialogModel::Disconnect() {
    HevKrUIDialog::Disconnect();
    HevKrRefPtr<HevKrUIDialogModel> hold(this);
    HevKrCurrentPartTransfo::Reset();
    ReleaseController();
    ReleaseGroup();
    m_closed = true;
    m_root->Disconnect();
}

// ---------------------------------------------------------------------------
// The event path.

bool HevKrUIDialogModel::UsesVariants() const {
    const HevKrParUI* group = GetGroup();
    return group != nullptr && group->GetBool(HevKrWString(u"UseVariants"));
}

bool HevKrUIDialogModel::PostEvent(HevKrEvent& event, int code) {
    if (!m_root->IsDispatching()) {
        return m_root->PostOnList(event, code);  // notes the missed event, answers false
    }
    HevKrRefPtr<HevKrUIDialogModel> hold(this);
    if (auto* action = dynamic_cast<HevKrUIActionEvent*>(&event)) {
        int updateCode = -2;
        if (dynamic_cast<HevKrUIOKEvent*>(action) != nullptr) {
            updateCode = -3;
            const HevKrParUI* group = GetGroup();
            // An OK with nothing left to apply builds nothing more.
            if ((group != nullptr && group->needsApply) || UsesVariants()) {
                action->buildFlag = true;
            } else {
                action->actionKind = 0;
            }
        }
        action->actionCode = 0;
        action->implicitAction = false;
        if (GetGroup() != nullptr) {
            m_suppressed = true;
            DependencyUpdate(updateCode);
            m_suppressed = false;
        }
    }
    Publish(event, code);
    return true;
}

void HevKrUIDialogModel::Clone(HevKrRefPtr<HevKrUIBase>& out) const { out.Reset(); }

void HevKrUIDialogModel::RequestAction(const HevKrString& actionName, int kind, HevKrBaseUnknown* object) {
    HevKrCommandStack* stack = HevKrCommandStack::Instance();
    const HevKrRefPtr<HevKrModelAccess> access = HevKrModelAccess::Instance();
    if (HevKrCommand::GetActiveCommand() == nullptr || stack == nullptr || !access) {
        return;
    }
    stack->SetStarting(true);
    if (kind == 3 && object != nullptr) {
        if (auto* info = dynamic_cast<HevKrFeatureInfo*>(object)) {
            const int type = info->GetObjectType();
            const HevKrRefPtr<HevKrFeatureInfo> reference(info);
            // The object's own feature is edited through the feature
            // manager: its edit request reaches the command starter, which
            // starts the feature's command in edit mode (ending this one). A
            // plain object goes to the host's modelling command of its type.
            HevKrFeatureManager& features = HevKrFeatureManager::Instance();
            const HevKrRefPtr<HevKrFeatureDefinition> definition(features.FindFeature(info));
            if (definition) {
                features.EditFeature(definition.Get(), false);
            } else if (type == 2) {
                HevKrCmdCtrlBase::RunUiCommand(HevKrString("RynModelingCmdCmd"), reference);
            } else if (type == 1) {
                HevKrCmdCtrlBase::RunUiCommand(HevKrString("RynCrvModelingCmdCmd"), reference);
            }
        }
    } else if (kind == 3 || kind == 4 || kind == 5) {
        stack->SetTopPassResult(kind != 3);
        stack->SetRequestedMode(5);
        stack->SetPendingKind(kind);
        access->PublishCreateFeatureCommand(actionName, true);
    } else {
        stack->SetTopPassResult(true);
        stack->StartCommand(actionName, 2, false);
        stack->SetTopKind(kind);
        stack->SetRequestedMode(2);
        if (kind == 0) {
            // The new command starts from a settled model: the open step is
            // kept, or, with none open, the access starts afresh.
            const int tan = access->GetCurrentTan();
            const HevKrRefPtr<HevKrTransaction> current = HevKrModelAccess::GetCurrentTransaction();
            if (tan > 0 && current && current->IsOpen()) {
                access->EndTransaction(tan, true);
            } else {
                access->Clean();
            }
        }
        access->PublishCreateFeatureCommand(actionName, false);
    }
    stack->SetStarting(false);
}

// ---------------------------------------------------------------------------
// Handlers of the group.

void HevKrUIDialogModel::OnGroupInvalidate(HevKrInvalidateEvent&, HevKrEventSender&, int) {
    HevKrRefPtr<HevKrUIDialogModel> hold(this);
    if (*m_groupCell) {
        const HevKrRefPtr<HevKrParUI> group = std::move(*m_groupCell);
        m_groupCell->Reset();
    }
    m_root->Bind(nullptr);
    Disconnect();
}

void HevKrUIDialogModel::OnImplicitApply(HevKrParUIImplicitApply& event, HevKrEventSender&, int code) {
    if (m_suppressed || (m_presenter && m_presenter->IsBusy())) {
        return;
    }
    HevKrUIApplyEvent apply;
    apply.actionCode = event.kind;
    apply.taskState = 0;
    apply.actionKind = 2;
    apply.buildFlag = true;
    apply.implicitAction = true;
    apply.actionName = event.text;
    Publish(apply, code);
}

void HevKrUIDialogModel::OnImplicitOK(HevKrParUIImplicitOK& event, HevKrEventSender&, int code) {
    if (m_suppressed || (m_presenter && m_presenter->IsBusy())) {
        return;
    }
    HevKrUIOKEvent ok;
    ok.actionCode = event.kind;
    ok.taskState = 0;
    ok.actionKind = 2;
    ok.buildFlag = true;
    ok.implicitAction = true;
    ok.actionName = event.text;
    ok.okFlag = false;
    Publish(ok, code);
}

void HevKrUIDialogModel::OnSelect(HevKrSelectEvent& event, HevKrEventSender&, int) {
    if (m_suppressed) {
        return;
    }
    Publish(HevKrUIDlgSelectEvent(), event.parameterId);
}

void HevKrUIDialogModel::OnUndoStep(HevKrEvent& event, HevKrEventSender&, int code) {
    const auto* step = dynamic_cast<const HevKrUIUndoStepEvent*>(&event);
    HevKrUIUndoStepEvent copy(step != nullptr && step->flag, step != nullptr ? step->text : HevKrWString());
    Publish(copy, code);
}

void HevKrUIDialogModel::OnUserQuestion(HevKrUIUserQuestionEvent& event, HevKrEventSender&, int) {
    int answer = 0;
    AskUserQuestion(event.question, event.kind, answer);
    if (HevKrParUI* group = GetGroup()) {
        group->SetUserAnswer(answer);
    }
}

namespace {
HevKrParBase* SourceOf(HevKrEventSender& sender) { return dynamic_cast<HevKrParBase*>(sender.Get()); }
}  // namespace

void HevKrUIDialogModel::OnParModify(HevKrParModifyEvent&, HevKrEventSender& sender, int) {
    m_root->RouteParModify(SourceOf(sender));
}

void HevKrUIDialogModel::OnParVisible(HevKrParUIChangeVisible&, HevKrEventSender& sender, int) {
    m_root->RouteVisibility(SourceOf(sender));
}

void HevKrUIDialogModel::OnParVariant(HevKrParUIChangeVariant&, HevKrEventSender& sender, int) {
    m_root->RouteVariant(SourceOf(sender));
}

void HevKrUIDialogModel::OnParEnable(HevKrParUIChangeEnable&, HevKrEventSender& sender, int) {
    m_root->RouteEnable(SourceOf(sender));
}

void HevKrUIDialogModel::OnParAttributes(HevKrEvent&, HevKrEventSender& sender, int) {
    m_root->RouteAttributes(SourceOf(sender));
}

void HevKrUIDialogModel::OnEnableOK(HevKrParUIEnableOK&, HevKrEventSender&, int) {
    const bool enabled = GetGroup() != nullptr && GetGroup()->okEnabled;
    for (int i = 0; i < m_root->GetChildCount(); ++i) {
        m_root->GetChildAt(i)->EnableOK(enabled);
    }
}

void HevKrUIDialogModel::OnEnablePreview(HevKrParUIEnablePreview&, HevKrEventSender&, int) {
    const bool enabled = GetGroup() != nullptr && GetGroup()->previewEnabled;
    for (int i = 0; i < m_root->GetChildCount(); ++i) {
        m_root->GetChildAt(i)->EnablePreview(enabled);
    }
}
