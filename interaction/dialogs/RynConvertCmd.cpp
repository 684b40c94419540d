#include "interaction/dialogs/RynConvertCmd.h"

#include "features/other/RynConvertOperator.h"
#include "interaction/commands/HevKrCommandStarter.h"
#include "interaction/controllers/RynUIConvertCtrl.h"
#include "interaction/dialogs/RynFeatureCommandSupport.h"
#include "interaction/tools/HevKrUI3DSelectionTool.h"
#include "model/features/HevKrPartDocument.h"

namespace {
constexpr const char* kConvertDialogName = "ZorConvert";
constexpr const char* kConvertMessageTable = "ZorConvertDlgWnd";
constexpr const char16_t* kConvertFeatureType = u"HevKrConvert";
}  // namespace

RynConvertCmd::RynConvertCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory)
    : HevKrCommand(HevKrWString(u"RynConvert"), false) {
    const HevKrRefPtr<HevKrFeatureDefinition>& edited = HevKrCommandStarter::Instance().GetEditedDefinition();
    if (RynInstallFeatureOperator(*this, edited, kConvertFeatureType)) m_editedDefinition = edited;
    RynOpenFeatureDialog<RynConvertDlg>(*this, edited, kConvertDialogName, kConvertMessageTable, factory);
}

RynConvertCmd::~RynConvertCmd() = default;

bool RynConvertCmd::GetFeatureTypeNames(HevKrWString& typeName, std::string& messageKey) {
    typeName = HevKrWString(kConvertFeatureType);
    messageKey = "HevKrConvert";
    return true;
}

bool RynConvertCmd::RemovesInput() const {
    auto* convert = dynamic_cast<RynConvertOperator*>(GetBuildOperator());
    if (convert == nullptr) return false;
    HevKrRefPtr<HevKrBuildOperator> held(GetBuildOperator());
    return convert->RemovesInput();
}

bool RynConvertCmd::ReplaceInputObjects(bool beginUndo, bool endUndo) {
    auto* convert = dynamic_cast<RynConvertOperator*>(GetBuildOperator());
    if (convert == nullptr) return false;
    HevKrRefPtr<HevKrBuildOperator> held(GetBuildOperator());
    return ReplaceInputsThrough(
        [convert, beginUndo] {
            // The record is opened only once the replacement is sure to run,
            // so that a refused one leaves none open.
            if (beginUndo) {
                if (HevKrRefPtr<HevKrPartDocument> document = HevKrPartDocument::GetCurrent()) {
                    document->BeginUndoRecord(HevKrWString(u"Convert"), false);
                }
            }
            convert->ReplaceInputObjects();
        },
        // The temporary result goes under the same record: a record of its
        // own would be the one the end-undo flag closes, leaving this one
        // open.
        false, endUndo);
}

RynConvertDlg::RynConvertDlg(const std::string& name, const std::string& messageTable, const HevKrWString& title,
                             HevKrRefPtr<HevKrParList>* listCell, bool editMode,
                             const std::shared_ptr<HevKrUiDlgFactory>& factory, HevKrCommand* /*command*/)
    : HevKrUIDialogModel(HevKrString(name.c_str()), title, editMode) {
    RynAttachDialogController<RynUIConvertCtrl>(*this, listCell, messageTable);
    m_hasQtDialog = RynPresentFeatureDialog(*this, factory, messageTable, "Convert.svg", "CmdDlgConvert", 0x67);
    LoadSettings();
    auto selection = HevKrMakeRef<HevKrUI3DSelectionTool>(HevKrString("SelectInput"), HevKrWString(u"Input"));
    selection->SetTexts(HevKrString(messageTable.c_str()), HevKrString("Input"));
    if (GetElements()->AddChild(selection.Get())) m_cells.emplace_back(selection.Get());
    FinishSetup();
}

RynConvertDlg::~RynConvertDlg() {
    for (auto it = m_cells.rbegin(); it != m_cells.rend(); ++it) it->Reset();
}

RynUIConvertCtrl* RynConvertDlg::GetConvertController() const {
    return dynamic_cast<RynUIConvertCtrl*>(GetController());
}
