#include "interaction/dialogs/RynBlendCmd.h"

#include "features/surface/RynBlendOperator.h"
#include "interaction/commands/HevKrCommandStarter.h"
#include "interaction/dialogs/RynBlendDlg.h"
#include "interaction/dialogs/RynCommandParameterList.h"
#include "model/features/HevKrFeatureDefinition.h"

namespace {
constexpr const char* kBlendCmdDialogName = "ZorBlend";
constexpr const char* kBlendCmdMessageTable = "ZorBlendDlgWnd";
}  // namespace

RynBlendCmd::RynBlendCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory)
    : HevKrCommand(HevKrWString(u"Blend"), false) {
    // The edited blend's operator and its stored list, or a new operator
    // with a new list.
    const HevKrRefPtr<HevKrFeatureDefinition>& edited = HevKrCommandStarter::Instance().GetEditedDefinition();
    HevKrRefPtr<HevKrBuildOperator> op;
    if (edited && HevKrIsA<RynBlendOperator>(edited->GetOperator().Get())) {
        m_editedDefinition = edited;
        op = edited->GetOperator();
        ParameterListCell() = HevKrRefPtr<HevKrParList>(op->GetParameterList());
        // The stored definition's operator judged its configuration key
        // before its stored list was read; the edit judges the stored key.
        op->GetConfig().Reset();
    } else {
        auto made = HevKrMakeRef<RynBlendOperator>();
        RynGiveNewParameterList(*made, ParameterListCell());
        op = HevKrRefPtr<HevKrBuildOperator>(made.Get());
    }
    SetBuildOperator(op);
    // An edited feature whose operator is of another class still names the
    // title.
    SetTitle(HevKrRefPtr<HevKrBaseUnknown>(edited.Get()), kBlendCmdMessageTable, "Command");
    DialogCell() = HevKrMakeRef<RynBlendDlg>(kBlendCmdDialogName, kBlendCmdMessageTable, GetTitle(),
                                             &ParameterListCell(), IsEditMode(), factory, this);
    Connect();
}

RynBlendCmd::~RynBlendCmd() = default;

bool RynBlendCmd::GetFeatureTypeNames(HevKrWString& typeName, std::string& messageKey) {
    typeName = HevKrWString(u"HevKrXBlend");
    messageKey = "HevKrXBlend";
    return true;
}
