/*
 * Builds the offset command and its dialog around one operator. The constructor installs that
 * operator first, then opens the dialog, which attaches its controller, presents its window, loads
 * the stored settings and adds its two 3D tools before finishing setup. RemovesInput and
 * ReplaceInputObjects both work through the installed operator and refuse when it is not a
 * RynOffsetOperator. The replacement runs as a callback inside ReplaceInputsThrough, which keeps
 * the undo record and the removal of the temporary result in step.
 */
#include "interaction/dialogs/RynOffsetCmd.h"

#include "features/other/RynOffsetOperator.h"
#include "interaction/commands/HevKrCommandStarter.h"
#include "interaction/controllers/RynUIOffsetCtrl.h"
#include "interaction/dialogs/RynFeatureCommandSupport.h"
#include "interaction/tools/HevKrUI3DSelectionTool.h"
#include "interaction/tools/HevKrUI3DTensionTool.h"
#include "model/features/HevKrPartDocument.h"

namespace {
constexpr const char* kOffsetDialogName = "ZorOffset";
constexpr const char* kOffsetMessageTable = "ZorOffsetDlgWnd";
constexpr const char16_t* kOffsetFeatureType = u"HevKrOffset";
}  // namespace

RynOffsetCmd::RynOffsetCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory)
    : HevKrCommand(HevKrWString(u"RynOffset"), false) {
    const HevKrRefPtr<HevKrFeatureDefinition>& edited = HevKrCommandStarter::Instance().GetEditedDefinition();
    // The definition is remembered only when the install reports success. Otherwise
    // m_editedDefinition stays as it was, although `edited` is still passed on to the dialog
    // helper below.
    if (RynInstallFeatureOperator(*this, edited, kOffsetFeatureType)) m_editedDefinition = edited;
    RynOpenFeatureDialog<RynOffsetDlg>(*this, edited, kOffsetDialogName, kOffsetMessageTable, factory);
}

RynOffsetCmd::~RynOffsetCmd() = default;

bool RynOffsetCmd::GetFeatureTypeNames(HevKrWString& typeName, std::string& messageKey) {
    typeName = HevKrWString(kOffsetFeatureType);
    messageKey = "HevKrOffset";
    return true;
}

bool RynOffsetCmd::RemovesInput() const {
    auto* offset = dynamic_cast<RynOffsetOperator*>(GetBuildOperator());
    if (offset == nullptr) return false;
    // The cast gives a plain pointer that owns nothing, so this counted reference keeps the
    // operator alive until the call has returned.
    HevKrRefPtr<HevKrBuildOperator> held(GetBuildOperator());
    return offset->RemovesInput();
}

bool RynOffsetCmd::ReplaceInputObjects(bool beginUndo, bool endUndo) {
    auto* offset = dynamic_cast<RynOffsetOperator*>(GetBuildOperator());
    if (offset == nullptr) return false;
    HevKrRefPtr<HevKrBuildOperator> held(GetBuildOperator());
    // The callback captures `offset` as a raw pointer, so `held` has to stay in scope until this
    // call returns.
    return ReplaceInputsThrough(
        [offset, beginUndo] {
            // The record is opened only once the replacement is sure to run,
            // so that a refused one leaves none open.
            if (beginUndo) {
                // With no current document no record is opened, yet the replacement still runs.
                if (HevKrRefPtr<HevKrPartDocument> document = HevKrPartDocument::GetCurrent()) {
                    document->BeginUndoRecord(HevKrWString(u"Offset"), false);
                }
            }
            offset->ReplaceInputObjects();
        },
        // The temporary result goes under the same record: a record of its
        // own would be the one the end-undo flag closes, leaving this one
        // open.
        false, endUndo);
}

RynOffsetDlg::RynOffsetDlg(const std::string& name, const std::string& messageTable, const HevKrWString& title,
                           HevKrRefPtr<HevKrParList>* listCell, bool editMode,
                           const std::shared_ptr<HevKrUiDlgFactory>& factory, HevKrCommand* /*command*/)
    : HevKrUIDialogModel(HevKrString(name.c_str()), title, editMode) {
    RynAttachDialogController<RynUIOffsetCtrl>(*this, listCell, messageTable);
    m_hasQtDialog = RynPresentFeatureDialog(*this, factory, messageTable, "Offset.svg", "CmdDlgOffset", 0x67);
    LoadSettings();
    const HevKrString table(messageTable.c_str());
    // The distance shown and dragged at the offset tool's point, without an
    // invert switch of its own.
    auto tension = HevKrMakeRef<HevKrUI3DTensionTool>(HevKrString("OffsetTool"), HevKrWString(u"Offset"),
                                                      HevKrWString(u"OffsetTool"), HevKrWString(), 0, false, false,
                                                      true, true, true);
    auto selection = HevKrMakeRef<HevKrUI3DSelectionTool>(HevKrString("SelectInput"), HevKrWString(u"Input"));
    selection->SetTexts(table, HevKrString("Input"));
    // Both pointers are cast to the base so that the braced list has a single element type. A tool
    // that AddChild refuses is not kept, so positions in m_cells can shift: if the tension tool
    // were refused, the selection tool would sit at index 0. Callers of GetCells should check the
    // size first.
    for (HevKrUIBase* tool : {static_cast<HevKrUIBase*>(tension.Get()), static_cast<HevKrUIBase*>(selection.Get())}) {
        if (GetElements()->AddChild(tool)) m_cells.emplace_back(tool);
    }
    FinishSetup();
}

RynOffsetDlg::~RynOffsetDlg() {
    // Releases the selection tool before the tension tool. The loop is explicit because the
    // standard does not fix the order in which a vector destroys its elements.
    for (auto it = m_cells.rbegin(); it != m_cells.rend(); ++it) it->Reset();
}

RynUIOffsetCtrl* RynOffsetDlg::GetOffsetController() const { return dynamic_cast<RynUIOffsetCtrl*>(GetController()); }
