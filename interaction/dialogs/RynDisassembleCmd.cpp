#include "interaction/dialogs/RynDisassembleCmd.h"

#include "features/other/RynUntrimOperator.h"
#include "interaction/controllers/RynUIJoinCtrl.h"
#include "interaction/dialogs/RynCommandParameterList.h"
#include "interaction/dialogs/RynFeatureCommandSupport.h"
#include "interaction/dialogs/RynInputSelectionTool.h"

namespace {
constexpr const char* kDisassembleDialogName = "ZorDisassemble";
constexpr const char* kDisassembleMessageTable = "ZorDisassembleDlgWnd";
}  // namespace

RynDisassembleCmd::RynDisassembleCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory)
    : HevKrCommand(HevKrWString(u"RynDisassemble"), false) {
    // Always a new operator: the objects themselves change, whatever
    // feature may be in edit.
    auto op = HevKrMakeRef<RynDisassembleOperator>();
    RynGiveNewParameterList(*op, ParameterListCell());
    SetBuildOperator(HevKrRefPtr<HevKrBuildOperator>(op.Get()));
    SetCreationMode(0);
    RynOpenFeatureDialog<RynDisassembleDlg>(*this, HevKrRefPtr<HevKrFeatureDefinition>(), kDisassembleDialogName,
                                            kDisassembleMessageTable, factory);
    // The group took the creation mode over from the list: 0 there too, so
    // OK never makes a feature.
    SetCreationMode(0);
    if (auto* dialog = dynamic_cast<HevKrUIDialogModel*>(GetDialog())) {
        if (HevKrParUI* group = dialog->GetGroup()) group->SetInt(HevKrWString(u"CreateFeature"), 0);
    }
}

RynDisassembleCmd::~RynDisassembleCmd() = default;

bool RynDisassembleCmd::GetFeatureTypeNames(HevKrWString& typeName, std::string& messageKey) {
    typeName = HevKrWString(u"HevKrDisassemble");
    messageKey = "HevKrDisassemble";
    return true;
}

RynDisassembleDlg::RynDisassembleDlg(const std::string& name, const std::string& messageTable,
                                     const HevKrWString& title, HevKrRefPtr<HevKrParList>* listCell, bool editMode,
                                     const std::shared_ptr<HevKrUiDlgFactory>& factory, HevKrCommand* /*command*/)
    : HevKrUIDialogModel(HevKrString(name.c_str()), title, editMode) {
    RynAttachDialogController<RynUIDisassembleCtrl>(*this, listCell, messageTable);
    m_hasQtDialog =
        RynPresentFeatureDialog(*this, factory, messageTable, "Disassemble.svg", "CmdDlgDisassemble", 0x03);
    LoadSettings();
    // The operator's list names the objects to disassemble "Input": the
    // label is bound there, or it would never show.
    m_surfaceTool = RynAddInputSelectionTool(*this, "SelectSurface", u"Input", messageTable, "InputFrame.SelectSurface");
    FinishSetup();
}

RynDisassembleDlg::~RynDisassembleDlg() { m_surfaceTool.Reset(); }

RynUIDisassembleCtrl* RynDisassembleDlg::GetDisassembleController() const {
    return dynamic_cast<RynUIDisassembleCtrl*>(GetController());
}
