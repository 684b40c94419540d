#include "interaction/dialogs/RynFilletCmd.h"

#include "features/surface/RynFilletOperator.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/commands/HevKrCommandStarter.h"
#include "interaction/dialogs/RynCommandParameterList.h"
#include "interaction/dialogs/RynFilletDlg.h"
#include "model/features/HevKrFeature.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "model/parameters/HevKrParUI.h"

RynFilletCmdBase::RynFilletCmdBase(int type) : HevKrCommand(HevKrWString(u"RynFillet"), false), m_filletCmdType(type) {}

RynFilletCmdBase::~RynFilletCmdBase() = default;

void RynFilletCmdBase::Construct(const std::shared_ptr<HevKrUiDlgFactory>& factory) {
    // 1.-3. The edited fillet's operator, or a new one of the command's type.
    const HevKrRefPtr<HevKrFeatureDefinition>& edited = HevKrCommandStarter::Instance().GetEditedDefinition();
    HevKrRefPtr<HevKrBuildOperator> op;
    if (edited && HevKrIsA<RynFilletOperator>(edited->GetOperator().Get())) {
        m_editedDefinition = edited;
        op = edited->GetOperator();
        ParameterListCell() = HevKrRefPtr<HevKrParList>(op->GetParameterList());
        op->SetEditingExisting(true);
        // The stored definition's operator checked its configuration when
        // the definition was made, before its stored list was read, so the
        // key it judged was the fresh list's. The edit checks the stored
        // key again, as an edit does: a later release's feature is told to
        // the user and built with this release's configuration.
        op->GetConfig().Reset();
        if (auto* revision = dynamic_cast<RynFilletOperator220*>(op.Get())) {
            revision->SetEditFlag(true);
        }
    } else {
        HevKrRefPtr<RynFilletOperator220> made = MakeFilletOperator220(m_filletCmdType);
        RynGiveNewParameterList(*made, ParameterListCell());
        op = HevKrRefPtr<HevKrBuildOperator>(made.Get());
    }
    // 4.
    SetBuildOperator(op);
    // 5.-6.
    const char* table = m_filletCmdType == 1 ? "ZorEdgeFilletDlgWnd" : "ZorFilletDlgWnd";
    SetTitle(HevKrRefPtr<HevKrBaseUnknown>(edited.Get()), table, "Command");
    // 7. The dialog definition replaces what the cell held.
    if (m_filletCmdType == 1) {
        DialogCell() = HevKrMakeRef<RynEdgeFilletDlg>("ZorEdgeFillet", table, GetTitle(), &ParameterListCell(),
                                                      IsEditMode(), factory, this);
    } else {
        DialogCell() = HevKrMakeRef<RynFilletDlg>("ZorFillet", table, GetTitle(), &ParameterListCell(), IsEditMode(),
                                                  factory, this);
    }
    // 8.
    Connect();
}

void RynFilletCmdBase::Activate() {
    HevKrRefPtr<HevKrParUIValue> status;
    int remembered = -1;
    if (GetParameterList() != nullptr) {
        if (auto* dialog = dynamic_cast<HevKrUIDialogModel*>(GetDialog())) {
            if (HevKrParUI* group = dialog->GetGroup()) {
                status = HevKrRefPtr<HevKrParUIValue>(
                    dynamic_cast<HevKrParUIValue*>(group->FindParameter(HevKrWString(u"CommandStatus"), -1).Get()));
                if (status) {
                    remembered = status->GetInt();
                }
            }
        }
    }
    HevKrCommand::Activate();
    if (status && remembered >= 0) {
        status->SetInt(1);
        if (auto* dialog = dynamic_cast<HevKrUIDialogModel*>(GetDialog())) {
            if (HevKrParUI* group = dialog->GetGroup()) {
                HevKrRefPtr<HevKrParUI> hold(group);
                group->UpdateDependencies(status->GetFirstId(), true);
            }
        }
        status->SetInt(0);
    }
}

void RynFilletCmdBase::CreateFeature() {
    HevKrCommand::CreateFeature();
    if (HevKrFeature* feature = GetFeature()) {
        // The feature keeps no attribute values: the read answers missing and
        // the write is issued every time.
        std::vector<int> values;
        if (!feature->HasAttribute(HevKrWString(u"FilletCmdType"), values) || values.empty() ||
            values.front() != m_filletCmdType) {
            feature->SetAttribute(HevKrWString(u"FilletCmdType"), m_filletCmdType != 0);
        }
    }
}

bool RynFilletCmdBase::GetFeatureTypeNames(HevKrWString& typeName, std::string& messageKey) {
    const char16_t* name = m_filletCmdType == 1 ? u"HevKrXEdgeFillet" : u"HevKrXFillet";
    typeName = HevKrWString(name);
    messageKey = m_filletCmdType == 1 ? "HevKrXEdgeFillet" : "HevKrXFillet";
    return true;
}

RynFilletCmd::RynFilletCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory) : RynFilletCmdBase(0) {
    Construct(factory);
}

RynFilletCmd::~RynFilletCmd() = default;

RynEdgeFilletCmd::RynEdgeFilletCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory) : RynFilletCmdBase(1) {
    Construct(factory);
}

RynEdgeFilletCmd::~RynEdgeFilletCmd() = default;
