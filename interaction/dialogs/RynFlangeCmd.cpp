/*
 * Sets up the flange command in its constructor: it picks the operator, shares that operator's
 * parameter list with the command, then makes the dialog on the same list and connects.
 */
#include "interaction/dialogs/RynFlangeCmd.h"

#include "features/surface/RynFlangeOperator.h"
#include "interaction/commands/HevKrCommandStarter.h"
#include "interaction/dialogs/RynCommandParameterList.h"
#include "interaction/dialogs/RynFlangeDlg.h"
#include "model/features/HevKrFeatureDefinition.h"

namespace {
constexpr const char* kFlangeDialogName = "ZorFlange";
}  // namespace

RynFlangeCmd::RynFlangeCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory)
    : HevKrCommand(HevKrWString(u"RynFlange"), false) {
    const HevKrRefPtr<HevKrFeatureDefinition>& edited = HevKrCommandStarter::Instance().GetEditedDefinition();
    HevKrRefPtr<HevKrBuildOperator> op;
    // An edited feature of another type takes the else branch and gets a new operator. Only a
    // reused operator has its config reset.
    if (edited && HevKrIsA<RynFlangeOperator>(edited->GetOperator().Get())) {
        m_editedDefinition = edited;
        op = edited->GetOperator();
        ParameterListCell() = HevKrRefPtr<HevKrParList>(op->GetParameterList());
        op->GetConfig().Reset();
    } else {
        auto made = HevKrMakeRef<RynFlangeOperator>();
        RynGiveNewParameterList(*made, ParameterListCell());
        op = HevKrRefPtr<HevKrBuildOperator>(made.Get());
    }
    SetBuildOperator(op);
    SetTitle(HevKrRefPtr<HevKrBaseUnknown>(edited.Get()), RynFlangeOperator::kMessageTable, "Command");
    // The dialog reads the list through this cell while it is being constructed, so the cell has
    // to be filled and the title set before this line.
    DialogCell() = HevKrMakeRef<RynFlangeDlg>(kFlangeDialogName, RynFlangeOperator::kMessageTable, GetTitle(),
                                              &ParameterListCell(), IsEditMode(), factory, this);
    // Comes last, once operator, title and dialog are in place.
    Connect();
}

RynFlangeCmd::~RynFlangeCmd() = default;

bool RynFlangeCmd::GetFeatureTypeNames(HevKrWString& typeName, std::string& messageKey) {
    typeName = HevKrWString(u"HevKrFlange");
    messageKey = "HevKrFlange";
    return true;
}
