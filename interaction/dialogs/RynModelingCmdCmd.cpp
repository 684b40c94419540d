#include "interaction/dialogs/RynModelingCmdCmd.h"

#include "features/surface/RynModelingCmdOperator.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/commands/HevKrCommandStarter.h"
#include "interaction/dialogs/RynCommandParameterList.h"
#include "interaction/dialogs/RynModelingCmdDlg.h"
#include "model/document/HevKrDocumentEventWatcher.h"
#include "model/document/HevKrDocumentEvents.h"
#include "model/document/HevKrFeatureManager.h"
#include "model/document/HevKrModelAccess.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "model/parameters/HevKrParUI.h"

namespace {

struct ModelingVariant {
    const char16_t* commandId;
    const char* dialogName;
    const char* messageTable;
    const char* titleKey;
    int dialogType;
};

constexpr ModelingVariant kModeling{u"ModelingCmd", "ZorModelingCmd", "ZorModelingCmdDlgWnd", "RynControlPoints", 7};
constexpr ModelingVariant kMatching{u"Matching", "ZorMatching", "ZorMatchingDlgWnd", "Command", 8};

// The construction both commands share; the command's own constructor has
// run the base constructor with the command id.
template <class Command>
void ConstructModelingCommand(Command& command, HevKrRefPtr<HevKrFeatureDefinition>& editedCell,
                              const ModelingVariant& variant, const std::shared_ptr<HevKrUiDlgFactory>& factory) {
    // An edit of a control-point feature goes on with its operator and list;
    // every other start (or an edit of something else) gets a new operator.
    const HevKrRefPtr<HevKrFeatureDefinition>& edited = HevKrCommandStarter::Instance().GetEditedDefinition();
    HevKrRefPtr<HevKrBuildOperator> op;
    if (edited && HevKrIsA<RynModelingCmdOperator>(edited->GetOperator().Get())) {
        editedCell = edited;
        op = edited->GetOperator();
        command.ParameterListCell() = HevKrRefPtr<HevKrParList>(op->GetParameterList());
    } else {
        auto made = HevKrMakeRef<RynModelingCmdOperator>();
        RynGiveNewParameterList(*made, command.ParameterListCell());
        op = HevKrRefPtr<HevKrBuildOperator>(made.Get());
    }
    command.SetBuildOperator(op);
    // The edits write the nets straight into the model: no feature is made.
    command.SetCreationMode(0);
    command.SetTitle(HevKrRefPtr<HevKrBaseUnknown>(edited.Get()), variant.messageTable, variant.titleKey);
    // The edit flag reaches the dialog through the base connection.
    command.DialogCell() =
        HevKrMakeRef<RynModelingCmdDlg>(variant.dialogName, variant.messageTable, command.GetTitle(),
                                        &command.ParameterListCell(), variant.dialogType, false, factory, &command);
    // The controller gave its group the creation mode of the global options
    // (through the linked list), and OK reads the mode back from the list:
    // set 0 again, in the group too, so that OK never makes a feature.
    command.SetCreationMode(0);
    if (auto* dialog = dynamic_cast<HevKrUIDialogModel*>(command.GetDialog())) {
        if (HevKrParUI* group = dialog->GetGroup()) {
            group->SetInt(HevKrWString(u"CreateFeature"), 0);
        }
    }
    command.Connect();
}

// What both commands do on a change of model objects while the base handler
// does not reach them: the modelling operator takes the changed inputs over.
void HandleModelingObjectsChanged(HevKrCommand& command, HevKrEvent& event, HevKrEventSender& sender, int code) {
    if (!HevKrIsA<RynModelingCmdOperator>(command.GetBuildOperator())) {
        return;
    }
    command.HevKrCommand::OnChangeObjectsEvent(event, sender, code);
}

// The datums' highlight is the command's own display: once the command has
// ended, the objects it edited are drawn as any other again.
void ClearDatumMarks(const HevKrRefPtr<HevKrBuildOperator>& op) {
    auto* modeling = dynamic_cast<RynModelingCmdOperator*>(op.Get());
    if (modeling == nullptr) {
        return;
    }
    HevKrBuildOperator::InfoList infos;
    modeling->GetDatumInfos(infos);
    for (const HevKrRefPtr<HevKrFeatureInfo>& info : infos) {
        if (info && info->IsValid()) {
            info->SetSelectionMark(false, 0);
        }
    }
}

// The base's end, then the marks cleared when the command has really ended
// (an end deferred while a selection runs comes back here later).
template <typename BaseEnd>
void EndModelingCommand(HevKrCommand& command, const BaseEnd& baseEnd) {
    const HevKrRefPtr<HevKrCommand> held(&command);
    const HevKrRefPtr<HevKrBuildOperator> op(command.GetBuildOperator());
    baseEnd();
    if (!command.IsEndDeferred()) {
        ClearDatumMarks(op);
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Control-point modelling

RynModelingCmdCmd::RynModelingCmdCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory)
    : HevKrCommand(HevKrWString(kModeling.commandId), false) {
    ConstructModelingCommand(*this, m_editedDefinition, kModeling, factory);
}

RynModelingCmdCmd::~RynModelingCmdCmd() = default;

void RynModelingCmdCmd::Connect() {
    HevKrCommand::Connect();
    // The base connection subscribed its own change handler for this event
    // class first; the bus keeps that one, so the base handler is the one
    // that runs.
    Subscribe(&HevKrDocumentEventWatcher::Instance(), HevKrChangeObjectsEvent(),
              &RynModelingCmdCmd::OnModelingObjectsChanged, 0);
}

bool RynModelingCmdCmd::GetFeatureTypeNames(HevKrWString& typeName, std::string& messageKey) {
    typeName = HevKrWString(u"HevKrXModelingCmd");
    messageKey = "HevKrXModelingCmd";
    return true;
}

void RynModelingCmdCmd::RememberResultHidden() {
    m_listedResultsHidden = HevKrFeatureManager::Instance().HasShownObjects();
}

void RynModelingCmdCmd::RestoreResultHidden() {
    if (m_listedResultsHidden) {
        HevKrFeatureManager::Instance().HideShownObjects();
    }
}

void RynModelingCmdCmd::End(bool cancelled) {
    auto* dialog = dynamic_cast<HevKrUIDialogModel*>(GetDialog());
    // Once the user has agreed, the ending's own cancel (the dialog closing)
    // does not ask a second time.
    if (!cancelled || dialog == nullptr || m_cancelConfirmed || IsEndPending()) {
        EndModelingCommand(*this, [&] { HevKrCommand::End(cancelled); });
        return;
    }
    bool securityCheck = false;
    if (HevKrParUI* group = dialog->GetGroup()) {
        HevKrRefPtr<HevKrParBase> found = group->FindParameter(HevKrWString(u"LocSecurityCheck"), -1);
        if (auto* value = dynamic_cast<HevKrParUIValue*>(found.Get())) {
            securityCheck = value->GetBool();
        }
    }
    // Without a model access of its own nothing tells that nothing changed.
    if (securityCheck && HasTransactionSteps()) {
        HevKrRefPtr<HevKrCommand> held(this);
        constexpr int kYes = 3;
        if (dialog->AskQuestion("CancelQuestion", 0, 1) != kYes) {
            return;
        }
        m_cancelConfirmed = true;
    }
    EndModelingCommand(*this, [&] { HevKrCommand::End(cancelled); });
}

void RynModelingCmdCmd::OnModelingObjectsChanged(HevKrEvent& event, HevKrEventSender& sender, int code) {
    HandleModelingObjectsChanged(*this, event, sender, code);
}

// ---------------------------------------------------------------------------
// Matching

RynMatchingCmd::RynMatchingCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory)
    : HevKrCommand(HevKrWString(kMatching.commandId), false) {
    ConstructModelingCommand(*this, m_editedDefinition, kMatching, factory);
}

RynMatchingCmd::~RynMatchingCmd() = default;

void RynMatchingCmd::End(bool cancelled) { EndModelingCommand(*this, [&] { HevKrCommand::End(cancelled); }); }

void RynMatchingCmd::Connect() {
    HevKrCommand::Connect();
    Subscribe(&HevKrDocumentEventWatcher::Instance(), HevKrChangeObjectsEvent(),
              &RynMatchingCmd::OnModelingObjectsChanged, 0);
}

bool RynMatchingCmd::GetFeatureTypeNames(HevKrWString& typeName, std::string& messageKey) {
    typeName = HevKrWString(u"HevKrXMatching");
    messageKey = "HevKrXMatching";
    return true;
}

void RynMatchingCmd::RememberResultHidden() {
    m_listedResultsHidden = HevKrFeatureManager::Instance().HasShownObjects();
}

void RynMatchingCmd::RestoreResultHidden() {
    if (m_listedResultsHidden) {
        HevKrFeatureManager::Instance().HideShownObjects();
    }
}

void RynMatchingCmd::OnModelingObjectsChanged(HevKrEvent& event, HevKrEventSender& sender, int code) {
    HandleModelingObjectsChanged(*this, event, sender, code);
}
