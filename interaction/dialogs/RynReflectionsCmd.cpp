/*
 * Runs the reflection analysis as a command and builds its dialog. The command constructor settles
 * the operator first, either from the analysis being edited or from the installed creator, then
 * the title, then the dialog, which gets a pointer to the command's parameter list cell. The
 * dialog wraps the list found there in a controller and leaves window and tool assembly to a
 * shared helper. Acceptance of an operator rests on its class and its type text, and the display
 * name is composed on request from the operator's current parameters.
 */
#include "interaction/dialogs/RynReflectionsCmd.h"

#include "interaction/commands/HevKrCommandStarter.h"
#include "interaction/controllers/RynUIReflectionsCtrl.h"
#include "interaction/dialogs/RynAnalysisCmdSupport.h"
#include "model/document/HevKrAnalysisManager.h"
#include "model/features/HevKrAnalysisOperator.h"
#include "model/features/HevKrFeatureDefinition.h"

namespace {

// Requested from the creator, compared in IsReflectionsOperator and reported by
// GetFeatureTypeNames, so these three stay in step. The message key there is a literal of its own.
const char16_t* const kReflectionsType = u"HevKrReflections";

// A new reflection operator from the installed analysis creator; null when
// there is no creator or it makes none of the type.
HevKrRefPtr<HevKrBuildOperator> MakeReflectionsOperator() {
    const HevKrRefPtr<HevKrAnalysisCreator>& creator = HevKrAnalysisManager::Instance().GetAnalysisCreator();
    HevKrRefPtr<HevKrBuildOperator> op;
    if (creator) {
        op = creator->CreateOperator(HevKrWString(kReflectionsType));
    }
    // The type check also covers null, so a missing creator and an operator of another type both
    // come out as an empty pointer and the caller needs a single test.
    return RynReflectionsCmd::IsReflectionsOperator(op.Get()) ? op : HevKrRefPtr<HevKrBuildOperator>();
}

}  // namespace

HevKrWString RynComposeReflectionsName(const HevKrParList* list, const HevKrWString& baseName) {
    const HevKrWString type(u"PlaneType");
    // A null list or an absent parameter gives -1, which lands in the default case and keeps
    // "Plane-". With PlaneType 1 and the base name "Lines" the result is "Side-Lines".
    const int planeType = list != nullptr && list->FindParameter(type) ? list->GetInt(type) : -1;
    const char16_t* prefix = u"Plane-";
    switch (planeType) {
        case 0: prefix = u"Front-"; break;
        case 1: prefix = u"Side-"; break;
        case 2: prefix = u"Top-"; break;
        default: break;
    }
    return HevKrWString(prefix) + baseName;
}

bool RynReflectionsCmd::IsReflectionsOperator(const HevKrBuildOperator* op) {
    return op != nullptr && HevKrIsA<HevKrAnalysisOperator>(op) && op->GetFeatureType() == HevKrWString(kReflectionsType);
}

RynReflectionsCmd::RynReflectionsCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory)
    : HevKrAnalysisCommand(HevKrWString(u"RynReflections"), false) {
    const HevKrRefPtr<HevKrAnalysisDefinition>& editing = HevKrCommandStarter::Instance().GetEditedAnalysis();
    const bool takesOver = editing && IsReflectionsOperator(editing->GetOperator().Get());
    HevKrRefPtr<HevKrBuildOperator> made;
    // The creator is not asked when the edited operator qualifies. Otherwise it is asked before
    // the branch below, because a null answer has to select the run without operator.
    if (!takesOver) {
        made = MakeReflectionsOperator();
    }
    if (takesOver || made) {
        // The first lambda is the acceptance test, the second supplies a new operator. The second
        // captures the pointer by value, so it keeps its own reference and hands out the operator
        // made above instead of asking the creator again.
        RynTakeOverOrCreateAnalysis(
            *this, [](HevKrBuildOperator* op) { return IsReflectionsOperator(op); }, [made] { return made; });
    } else {
        // No reflection operator in this build: a run without operator,
        // which stores nothing.
        SetKeepsAnalysis(true);
    }
    // The title names the analysis being edited, also one of another type.
    SetTitle(HevKrRefPtr<HevKrBaseUnknown>(editing.Get()), "ZorReflectionsDlgWnd", "Command");
    // The dialog constructor reads the list cell and the title immediately, so the operator choice
    // and SetTitle have to come before it.
    DialogCell() = HevKrMakeRef<RynReflectionsDlg>("ZorReflections", "ZorReflectionsDlgWnd", GetTitle(),
                                                   &ParameterListCell(), IsEditMode(), factory, this);
    Connect();
}

RynReflectionsCmd::~RynReflectionsCmd() = default;

bool RynReflectionsCmd::GetFeatureTypeNames(HevKrWString& typeName, std::string& messageKey) {
    typeName = HevKrWString(kReflectionsType);
    messageKey = "HevKrReflections";
    return true;
}

HevKrWString& RynReflectionsCmd::GetAnalysisName(HevKrWString& name) {
    HevKrWString base;
    HevKrAnalysisCommand::GetAnalysisName(base);
    const HevKrBuildOperator* op = GetBuildOperator();
    // Without a build operator the composer gets a null list, and the name becomes "Plane-" plus
    // the base text.
    name = RynComposeReflectionsName(op != nullptr ? op->GetParameterList() : nullptr, base);
    return name;
}

// ---------------------------------------------------------------- dialog

const std::vector<RynBuilderElement>& RynReflectionsDlg::GetBuilderElements() {
    static const std::vector<RynBuilderElement> elements = {
        {"HevKrUI3DPlaneTool", "LightPlane", {u"LightPlane"}, "size 20.0; options 0, 1, 0, 0, 0, 0"},
    };
    return elements;
}

RynReflectionsDlg::RynReflectionsDlg(const std::string& name, const std::string& messageTable,
                                     const HevKrWString& title, HevKrRefPtr<HevKrParList>* listCell, bool editMode,
                                     const std::shared_ptr<HevKrUiDlgFactory>& factory, HevKrCommand* /*command*/)
    : HevKrUIDialogModel(HevKrString(name.c_str()), title, editMode) {
    // Both the cell and its content may be null; the controller is then created on a null list.
    HevKrParList* operatorList = listCell != nullptr ? listCell->Get() : nullptr;
    const auto controller = HevKrMakeRef<RynUIReflectionsCtrl>(operatorList);
    m_hasQtDialog = RynAssembleAnalysisDialog(*this, HevKrRefPtr<HevKrUIControl>(controller.Get()), name, messageTable,
                                              title, factory,
                                              {"CmdDlgReflections", ":/icons/commands/Reflections.svg", 0x07},
                                              GetBuilderElements(), m_tools);
    FinishSetup();
}

// The destructor body runs before members and base class are destroyed, so the tool references are
// dropped while the dialog model is still whole.
RynReflectionsDlg::~RynReflectionsDlg() { m_tools.clear(); }

RynUIReflectionsCtrl* RynReflectionsDlg::GetReflectionsController() const {
    // Gives null when the controller is absent or of another class, so callers have to test the
    // result.
    return dynamic_cast<RynUIReflectionsCtrl*>(GetController());
}
