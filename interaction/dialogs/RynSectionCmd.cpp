/*
 * Runs two section commands that share an operator class and a plane tool but differ in how they
 * start and end. The section command takes over the edited operator or creates one, and names the
 * result through that operator; the dynamic section creates a new one on each run and ends as a
 * plain command. Both constructors settle operator, title and dialog in this order and then
 * connect. Each dialog puts its own controller on the command's parameter list and passes itself
 * to a common assembly helper.
 */
#include "interaction/dialogs/RynSectionCmd.h"

#include "features/other/RynSectionOperator.h"
#include "interaction/commands/HevKrCommandStarter.h"
#include "interaction/controllers/RynUIDynSectionCtrl.h"
#include "interaction/controllers/RynUISectionCtrl.h"
#include "interaction/dialogs/RynAnalysisCmdSupport.h"
#include "interaction/dialogs/RynFilletDlg.h"

namespace {

// Each table name serves both the command's title and its dialog, so the two take their texts from
// the same table.
constexpr const char* kSectionMessageTable = "ZorSectionDlgWnd";
constexpr const char* kDynSectionMessageTable = "ZorDynSectionDlgWnd";

// The plane tool of both section dialogs.
const std::vector<RynBuilderElement>& SectionPlaneToolRows() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for both dialogs.
    static const std::vector<RynBuilderElement> rows = {
        {"HevKrUI3DPlaneTool", "DirectionTool", {u"Direction"}, "size 20.0; options 0, 1, 0, 0, 0, 0"},
    };
    return rows;
}

}  // namespace

// ---------------------------------------------------------------- section

RynSectionCmd::RynSectionCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory)
    : HevKrAnalysisCommand(HevKrWString(u"RynSection"), false) {
    // Comes first because the dialog constructor below fetches the list pointer from the cell once
    // and does not look again.
    RynTakeOverOrCreateAnalysis<RynSectionOperator>(*this);
    // The title names the edited analysis even when it is of another kind
    // and is not taken over.
    const HevKrRefPtr<HevKrAnalysisDefinition>& edited = HevKrCommandStarter::Instance().GetEditedAnalysis();
    SetTitle(HevKrRefPtr<HevKrBaseUnknown>(edited.Get()), kSectionMessageTable, "Command");
    DialogCell() = HevKrMakeRef<RynSectionDlg>("ZorSection", kSectionMessageTable, GetTitle(), &ParameterListCell(),
                                               IsEditMode(), factory, this);
    Connect();
}

RynSectionCmd::~RynSectionCmd() = default;

bool RynSectionCmd::GetFeatureTypeNames(HevKrWString& typeName, std::string& messageKey) {
    typeName = HevKrWString(u"HevKrSection");
    messageKey = "HevKrSection";
    return true;
}

HevKrWString& RynSectionCmd::GetAnalysisName(HevKrWString& name) {
    HevKrAnalysisCommand::GetAnalysisName(name);
    HevKrBuildOperator* op = GetBuildOperator();
    // The class test has to come before the static_cast, which checks nothing at run time. With no
    // operator, or one of another class, the name stays the base text.
    if (op != nullptr && HevKrIsA<RynSectionOperator>(op)) {
        // The name is input and output at once: the base text goes in and the operator's composed
        // name replaces it.
        name = static_cast<RynSectionOperator*>(op)->GetSectionName(name);
    }
    return name;
}

// ---------------------------------------------------------------- dynamic section

RynDynSectionCmd::RynDynSectionCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory)
    : HevKrAnalysisCommand(HevKrWString(u"RynDynSection"), false) {
    // Does not consult the edited analysis, which is why the title below comes from the message
    // table alone.
    RynCreateNewAnalysisOperator<RynSectionOperator>(*this);
    SetTitleFromText(kDynSectionMessageTable, "Command");
    DialogCell() = HevKrMakeRef<RynDynSectionDlg>("ZorDynSection", kDynSectionMessageTable, GetTitle(),
                                                  &ParameterListCell(), IsEditMode(), factory, this);
    Connect();
}

RynDynSectionCmd::~RynDynSectionCmd() = default;

// The flag is dropped and false goes to the base, so HevKrCommand sees a cancel and a confirmation
// as the same kind of end.
void RynDynSectionCmd::End(bool /*cancelled*/) {
    // The analysis end is skipped: a dynamic section is never stored, and
    // a cancel leaves nothing to restore.
    HevKrCommand::End(false);
}

// ---------------------------------------------------------------- dialogs

const std::vector<RynBuilderElement>& RynSectionDlg::GetBuilderElements() { return SectionPlaneToolRows(); }

RynSectionDlg::RynSectionDlg(const std::string& name, const std::string& messageTable, const HevKrWString& title,
                             HevKrRefPtr<HevKrParList>* listCell, bool editMode,
                             const std::shared_ptr<HevKrUiDlgFactory>& factory, HevKrCommand* /*command*/)
    : HevKrUIDialogModel(HevKrString(name.c_str()), title, editMode) {
    // A null cell or an empty one both lead to a controller on a null list.
    HevKrParList* operatorList = listCell != nullptr ? listCell->Get() : nullptr;
    auto controller = HevKrMakeRef<RynUISectionCtrl>(operatorList);
    // The helper's result is kept so that HasQtDialog can tell later whether a Qt window came up.
    m_hasQtDialog = RynAssembleAnalysisDialog(*this, HevKrRefPtr<HevKrUIControl>(controller.Get()), name,
                                              messageTable, title, factory,
                                              {"CmdDlgSection", ":/icons/commands/Section.svg", 0x07},
                                              GetBuilderElements(), m_tools);
    // The last step, once controller, window and tools have been dealt with.
    FinishSetup();
}

RynSectionDlg::~RynSectionDlg() { m_tools.clear(); }

RynUISectionCtrl* RynSectionDlg::GetSectionController() const {
    // Null when the dialog holds no controller or one of another class.
    return dynamic_cast<RynUISectionCtrl*>(GetController());
}

// Returns the very same rows as RynSectionDlg, so a change to the plane tool's row reaches both
// dialogs.
const std::vector<RynBuilderElement>& RynDynSectionDlg::GetBuilderElements() { return SectionPlaneToolRows(); }

RynDynSectionDlg::RynDynSectionDlg(const std::string& name, const std::string& messageTable,
                                   const HevKrWString& title, HevKrRefPtr<HevKrParList>* listCell, bool editMode,
                                   const std::shared_ptr<HevKrUiDlgFactory>& factory, HevKrCommand* /*command*/)
    : HevKrUIDialogModel(HevKrString(name.c_str()), title, editMode) {
    HevKrParList* operatorList = listCell != nullptr ? listCell->Get() : nullptr;
    auto controller = HevKrMakeRef<RynUIDynSectionCtrl>(operatorList);
    // Follows the same steps as RynSectionDlg; only the controller class and the window's name and
    // icon differ. A change to the sequence in one constructor should be weighed for the other.
    m_hasQtDialog = RynAssembleAnalysisDialog(*this, HevKrRefPtr<HevKrUIControl>(controller.Get()), name,
                                              messageTable, title, factory,
                                              {"CmdDlgDynSection", ":/icons/commands/DynSection.svg", 0x07},
                                              GetBuilderElements(), m_tools);
    FinishSetup();
}

// Lets the plane tool go while the base dialog model still exists.
RynDynSectionDlg::~RynDynSectionDlg() { m_tools.clear(); }

RynUIDynSectionCtrl* RynDynSectionDlg::GetDynSectionController() const {
    return dynamic_cast<RynUIDynSectionCtrl*>(GetController());
}
