/*
 * Runs the fillet-curve command and builds its dialog with four model tools, two that invert a
 * side and two that select a curve. The command installs the operator first, because the dialog's
 * controller is made over the list which that step puts in the cell. The dialog then adds its
 * tools as children of its elements and also keeps references of its own, which its destructor
 * gives up in reverse order.
 */
#include "interaction/dialogs/RynFilletCurveCmd.h"

#include "interaction/commands/HevKrCommandStarter.h"
#include "interaction/controllers/RynUIFilletCurveCtrl.h"
#include "interaction/dialogs/RynFeatureCommandSupport.h"
#include "interaction/tools/HevKrUI3DActionTool.h"
#include "interaction/tools/HevKrUI3DSelectionTool.h"

namespace {
constexpr const char* kFilletCurveDialogName = "ZorFilletCurve";
constexpr const char* kFilletCurveMessageTable = "ZorFilletCurveDlgWnd";
constexpr const char16_t* kFilletCurveFeatureType = u"HevKrFilletCurve";
}  // namespace

RynFilletCurveCmd::RynFilletCurveCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory)
    : HevKrCommand(HevKrWString(u"RynFilletCurve"), false) {
    const HevKrRefPtr<HevKrFeatureDefinition>& edited = HevKrCommandStarter::Instance().GetEditedDefinition();
    // Stays unset when a new operator was made, even if some definition of another type is being
    // edited.
    if (RynInstallFeatureOperator(*this, edited, kFilletCurveFeatureType)) m_editedDefinition = edited;
    RynOpenFeatureDialog<RynFilletCurveDlg>(*this, edited, kFilletCurveDialogName, kFilletCurveMessageTable, factory);
}

RynFilletCurveCmd::~RynFilletCurveCmd() = default;

bool RynFilletCurveCmd::GetFeatureTypeNames(HevKrWString& typeName, std::string& messageKey) {
    typeName = HevKrWString(kFilletCurveFeatureType);
    messageKey = "HevKrFilletCurve";
    return true;
}

RynFilletCurveDlg::RynFilletCurveDlg(const std::string& name, const std::string& messageTable,
                                     const HevKrWString& title, HevKrRefPtr<HevKrParList>* listCell, bool editMode,
                                     const std::shared_ptr<HevKrUiDlgFactory>& factory, HevKrCommand* /*command*/)
    : HevKrUIDialogModel(HevKrString(name.c_str()), title, editMode) {
    // The returned reference can be dropped, as the helper has already set the controller on the
    // dialog.
    RynAttachDialogController<RynUIFilletCurveCtrl>(*this, listCell, messageTable);
    m_hasQtDialog =
        RynPresentFeatureDialog(*this, factory, messageTable, "FilletCurve.svg", "CmdDlgFilletCurve", 0x67);
    LoadSettings();
    // The command passes this same constant as messageTable, so the tools and the controller share
    // one table.
    const HevKrString table(kFilletCurveMessageTable);
    // Each arrow sits on its curve's offset axis; picking it turns the side
    // the fillet lies on round.
    auto inversion = [&table](const char* name, const char16_t* action, const char16_t* axis) {
        // The temporary from HevKrMakeRef lives until the end of the full expression, so the
        // base-class reference is taken while the tool is still held. Both lambdas return this
        // base type, which lets their results stand in one list below.
        return HevKrRefPtr<HevKrUIBase>(HevKrMakeRef<HevKrUI3DActionTool>(HevKrString(name), HevKrWString(action),
                                                                         HevKrWString(axis), HevKrWString(), table,
                                                                         false, true, 10.0, true)
                                            .Get());
    };
    auto selection = [&table](const char* name, const char16_t* input) {
        auto tool = HevKrMakeRef<HevKrUI3DSelectionTool>(HevKrString(name), HevKrWString(input));
        tool->SetTexts(table, HevKrString(name));
        return HevKrRefPtr<HevKrUIBase>(tool.Get());
    };
    for (const HevKrRefPtr<HevKrUIBase>& tool :
         {inversion("InversionTool1", u"Invert1", u"Offset1"), inversion("InversionTool2", u"Invert2", u"Offset2"),
          selection("SelectionCurve1", u"Curve1"), selection("SelectionCurve2", u"Curve2")}) {
        // Only a tool that AddChild accepts is kept, so positions in m_cells are not fixed: were
        // the second inversion tool refused, the first selection tool would sit at index 1 instead
        // of 2.
        if (GetElements()->AddChild(tool.Get())) m_cells.push_back(tool);
    }
    FinishSetup();
}

RynFilletCurveDlg::~RynFilletCurveDlg() {
    // Released here, last made first, while the base dialog still exists; the vector's own
    // destruction would promise no such order.
    for (auto it = m_cells.rbegin(); it != m_cells.rend(); ++it) it->Reset();
}

RynUIFilletCurveCtrl* RynFilletCurveDlg::GetFilletCurveController() const {
    // Null when the controller is missing or of another type.
    return dynamic_cast<RynUIFilletCurveCtrl*>(GetController());
}
