/*
 * Sets up the stored inflection analysis and its dialog. The command's constructor installs an
 * operator, sets the title, builds the dialog on the command's parameter list cell and then
 * connects the two. The dialog creates its controller on that list and leaves the shared assembly
 * to RynAssembleAnalysisDialog, which also receives the member that holds the tools.
 */
#include "interaction/dialogs/RynInflectionsCmd.h"

#include "features/other/RynInflectionsOperator.h"
#include "interaction/commands/HevKrCommandStarter.h"
#include "interaction/controllers/RynUISplitlinesCtrl.h"
#include "interaction/dialogs/RynAnalysisCmdSupport.h"
#include "model/features/HevKrFeatureDefinition.h"

RynInflectionsCmd::RynInflectionsCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory)
    : HevKrAnalysisCommand(HevKrWString(u"RynInflections"), false) {
    // Must come first: the dialog below reads the parameter list cell and the edit mode, which
    // depend on the operator in place.
    RynTakeOverOrCreateAnalysis<RynInflectionsOperator>(*this);
    // The title names the analysis being edited, also one of another type
    // that this run does not take over.
    const HevKrRefPtr<HevKrAnalysisDefinition>& edited = HevKrCommandStarter::Instance().GetEditedAnalysis();
    SetTitle(HevKrRefPtr<HevKrBaseUnknown>(edited.Get()), "ZorInflectionsDlgWnd", "Command");
    // Takes the title set just above, so the two steps cannot change places.
    DialogCell() = HevKrMakeRef<RynInflectionsDlg>("ZorInflections", "ZorInflectionsDlgWnd", GetTitle(),
                                                   &ParameterListCell(), IsEditMode(), factory, this);
    Connect();
}

RynInflectionsCmd::~RynInflectionsCmd() = default;

bool RynInflectionsCmd::GetFeatureTypeNames(HevKrWString& typeName, std::string& messageKey) {
    typeName = HevKrWString(u"HevKrInflections");
    messageKey = "HevKrInflections";
    return true;
}

HevKrWString& RynInflectionsCmd::GetAnalysisName(HevKrWString& name) {
    return HevKrAnalysisCommand::GetAnalysisName(name);
}

// ---------------------------------------------------------------- dialog

RynInflectionsDlg::RynInflectionsDlg(const std::string& name, const std::string& messageTable, const HevKrWString& title,
                                     HevKrRefPtr<HevKrParList>* listCell, bool editMode,
                                     const std::shared_ptr<HevKrUiDlgFactory>& factory, HevKrCommand* /*command*/)
    : HevKrUIDialogModel(HevKrString(name.c_str()), title, editMode) {
    // A missing cell is allowed and gives the controller a null list.
    HevKrParList* operatorList = listCell != nullptr ? listCell->Get() : nullptr;
    const auto controller = HevKrMakeRef<RynUIInflectionsCtrl>(operatorList);
    // The empty braces stand where a dialog with 3D tools would list its builder rows.
    m_hasQtDialog = RynAssembleAnalysisDialog(*this, HevKrRefPtr<HevKrUIControl>(controller.Get()), name, messageTable,
                                              title, factory,
                                              {"CmdDlgInflections", ":/icons/commands/Inflections.svg", 0x07}, {},
                                              m_tools);
    // Comes after the assembly, when controller and elements are in place.
    FinishSetup();
}

// Lets go of the selection tools before the other tools, while the base class with its elements
// still exists.
RynInflectionsDlg::~RynInflectionsDlg() {
    m_geoSelection.Reset();
    m_tools.clear();
}

// Null if the controller is missing or of another class.
RynUIInflectionsCtrl* RynInflectionsDlg::GetInflectionsController() const {
    return dynamic_cast<RynUIInflectionsCtrl*>(GetController());
}
