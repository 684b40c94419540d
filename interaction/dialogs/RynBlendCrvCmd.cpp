/*
 * Sets up the blend-curve command entirely in its constructor. It picks the operator and parameter
 * list, gives the operator to the command, sets the title, builds the dialog on the list cell and
 * connects last. The dialog receives the cell's address, so the cell must be filled before that
 * point.
 */
#include "interaction/dialogs/RynBlendCrvCmd.h"

#include "features/surface/RynBlendCrvOperator.h"
#include "interaction/commands/HevKrCommandStarter.h"
#include "interaction/dialogs/RynBlendCrvDlg.h"
#include "interaction/dialogs/RynCommandParameterList.h"
#include "model/features/HevKrFeatureDefinition.h"

namespace {
constexpr const char* kBlendCrvDialogName = "ZorBlendCrv";
constexpr const char* kBlendCrvMessageTable = "ZorBlendCrvDlgWnd";
}  // namespace

RynBlendCrvCmd::RynBlendCrvCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory)
    : HevKrCommand(HevKrWString(u"RynBlendCrv"), false) {
    // May be null, or a feature of another class; both lead to a new operator below.
    const HevKrRefPtr<HevKrFeatureDefinition>& edited = HevKrCommandStarter::Instance().GetEditedDefinition();
    HevKrRefPtr<HevKrBuildOperator> op;
    if (edited && HevKrIsA<RynBlendCrvOperator>(edited->GetOperator().Get())) {
        m_editedDefinition = edited;
        op = edited->GetOperator();
        ParameterListCell() = HevKrRefPtr<HevKrParList>(op->GetParameterList());
        // A taken-over operator may hold a configuration judged before its stored list was read,
        // so it is dropped and the edit judges the stored one. A new operator has no such step.
        op->GetConfig().Reset();
    } else {
        auto made = HevKrMakeRef<RynBlendCrvOperator>();
        RynGiveNewParameterList(*made, ParameterListCell());
        op = HevKrRefPtr<HevKrBuildOperator>(made.Get());
    }
    SetBuildOperator(op);
    // Uses `edited`, not m_editedDefinition, so a feature of another class still takes part in the
    // title.
    SetTitle(HevKrRefPtr<HevKrBaseUnknown>(edited.Get()), kBlendCrvMessageTable, "Command");
    DialogCell() = HevKrMakeRef<RynBlendCrvDlg>(kBlendCrvDialogName, kBlendCrvMessageTable, GetTitle(),
                                                &ParameterListCell(), IsEditMode(), factory, this);
    Connect();
}

RynBlendCrvCmd::~RynBlendCrvCmd() = default;

bool RynBlendCrvCmd::GetFeatureTypeNames(HevKrWString& typeName, std::string& messageKey) {
    typeName = HevKrWString(u"HevKrXBlendCrv");
    messageKey = "HevKrXBlendCrv";
    return true;
}
