/*
 * Runs the split-line analysis as a command and builds its dialog. The constructor takes over a
 * matching edited operator or creates one, sets the title and then opens the dialog on the
 * command's parameter list. The dialog has no builder tools of its own; a geometry selection
 * object bound to "Direction" provides the 3D choices instead. The stored name is composed by the
 * operator from the base text.
 */
#include "interaction/dialogs/RynSplitlinesCmd.h"

#include "features/other/RynSplitlinesOperator.h"
#include "interaction/commands/HevKrCommandStarter.h"
#include "interaction/controllers/RynUISplitlinesCtrl.h"
#include "interaction/dialogs/RynAnalysisCmdSupport.h"
#include "model/features/HevKrFeatureDefinition.h"

RynSplitlinesCmd::RynSplitlinesCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory)
    : HevKrAnalysisCommand(HevKrWString(u"RynSplitlines"), false) {
    // Runs before the dialog is made, because the dialog's controller is built on the list that
    // the cell holds at that moment.
    RynTakeOverOrCreateAnalysis<RynSplitlinesOperator>(*this);
    // The title names the analysis being edited, also one of another type
    // that this run does not take over.
    const HevKrRefPtr<HevKrAnalysisDefinition>& edited = HevKrCommandStarter::Instance().GetEditedAnalysis();
    SetTitle(HevKrRefPtr<HevKrBaseUnknown>(edited.Get()), "ZorSplitlinesDlgWnd", "Command");
    DialogCell() = HevKrMakeRef<RynSplitlinesDlg>("ZorSplitlines", "ZorSplitlinesDlgWnd", GetTitle(),
                                                  &ParameterListCell(), IsEditMode(), factory, this);
    Connect();
}

RynSplitlinesCmd::~RynSplitlinesCmd() = default;

bool RynSplitlinesCmd::GetFeatureTypeNames(HevKrWString& typeName, std::string& messageKey) {
    typeName = HevKrWString(u"HevKrSplitlines");
    messageKey = "HevKrSplitlines";
    return true;
}

HevKrWString& RynSplitlinesCmd::GetAnalysisName(HevKrWString& name) {
    HevKrWString base;
    HevKrAnalysisCommand::GetAnalysisName(base);
    // The construct step made the build operator one of this class.
    auto* op = dynamic_cast<RynSplitlinesOperator*>(GetBuildOperator());
    // If the operator is missing or of another class, the cast gives null and the plain base text
    // is used.
    name = op != nullptr ? op->GetSplitlinesName(base) : base;
    return name;
}

// ---------------------------------------------------------------- dialog

RynSplitlinesDlg::RynSplitlinesDlg(const std::string& name, const std::string& messageTable, const HevKrWString& title,
                                   HevKrRefPtr<HevKrParList>* listCell, bool editMode,
                                   const std::shared_ptr<HevKrUiDlgFactory>& factory, HevKrCommand* /*command*/)
    : HevKrUIDialogModel(HevKrString(name.c_str()), title, editMode) {
    HevKrParList* operatorList = listCell != nullptr ? listCell->Get() : nullptr;
    const auto controller = HevKrMakeRef<RynUISplitlinesCtrl>(operatorList);
    // The empty braces stand for the tool rows, so no builder element is requested for this
    // dialog.
    m_hasQtDialog = RynAssembleAnalysisDialog(*this, HevKrRefPtr<HevKrUIControl>(controller.Get()), name, messageTable,
                                              title, factory,
                                              {"CmdDlgSplitlines", ":/icons/commands/Splitlines.svg", 0x07}, {},
                                              m_tools);
    // Created after the assembly step, on the dialog's own element collection.
    m_geoSelection = HevKrMakeRef<HevKrUIDlgGeoSelectionTools>(GetElements(), HevKrWString(u"Direction"), 0, true);
    FinishSetup();
}

RynSplitlinesDlg::~RynSplitlinesDlg() {
    // The selection tools work on the dialog's elements, so they are released in the body, ahead
    // of the remaining tools and the base class.
    m_geoSelection.Reset();
    m_tools.clear();
}

RynUISplitlinesCtrl* RynSplitlinesDlg::GetSplitlinesController() const {
    // Null when there is no controller or it is of another class.
    return dynamic_cast<RynUISplitlinesCtrl*>(GetController());
}
