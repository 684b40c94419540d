/*
 * Connects the transformation feature to its operator and its dialog. The command first installs
 * an operator, either for the definition being edited or for a new feature, and then opens the
 * dialog, whose constructor attaches the controller, presents the window, loads the settings and
 * builds the 3D tools. The command's questions about its inputs are passed on to the operator,
 * which is looked up again at each call.
 */
#include "interaction/dialogs/RynTransformationCmd.h"

#include "features/other/RynTransformationOperator.h"
#include "interaction/commands/HevKrCommandStarter.h"
#include "interaction/controllers/RynUITransformationCtrl.h"
#include "interaction/dialogs/RynFeatureCommandSupport.h"
#include "model/features/HevKrBuildOperator.h"

namespace {
constexpr const char* kTransformationDialogName = "ZorTransformation";
constexpr const char* kTransformationMessageTable = "ZorTransformationDlgWnd";
// Used both to install the operator and to answer GetFeatureTypeNames, so the two cannot drift
// apart.
constexpr const char16_t* kTransformationFeatureType = u"HevKrTransformation";

// Null when the command has no build operator or one of another class; both callers turn that into
// false. The pointer owns nothing, so a caller that goes on to use it takes its own reference.
RynTransformationOperator* TransformationOperatorOf(const HevKrCommand& command) {
    return dynamic_cast<RynTransformationOperator*>(command.GetBuildOperator());
}
}  // namespace

RynTransformationCmd::RynTransformationCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory)
    : HevKrCommand(HevKrWString(u"RynTransformation"), false) {
    const HevKrRefPtr<HevKrFeatureDefinition>& edited = HevKrCommandStarter::Instance().GetEditedDefinition();
    // The definition is remembered only if the install reports success, while the dialog below
    // gets it in either case.
    if (RynInstallFeatureOperator(*this, edited, kTransformationFeatureType)) m_editedDefinition = edited;
    RynOpenFeatureDialog<RynTransformationDlg>(*this, edited, kTransformationDialogName, kTransformationMessageTable,
                                               factory);
}

RynTransformationCmd::~RynTransformationCmd() = default;

bool RynTransformationCmd::GetFeatureTypeNames(HevKrWString& typeName, std::string& messageKey) {
    typeName = HevKrWString(kTransformationFeatureType);
    messageKey = "HevKrTransformation";
    return true;
}

bool RynTransformationCmd::RemovesInput() const {
    RynTransformationOperator* op = TransformationOperatorOf(*this);
    if (op == nullptr) return false;
    // Keeps the operator alive until the call on it has returned, even if the command lets go of
    // it meanwhile.
    HevKrRefPtr<HevKrBuildOperator> held(op);
    return op->RemovesInput();
}

bool RynTransformationCmd::ReplaceInputObjects(bool beginUndo, bool endUndo) {
    RynTransformationOperator* op = TransformationOperatorOf(*this);
    if (op == nullptr) return false;
    HevKrRefPtr<HevKrBuildOperator> held(op);
    // The lambda captures the bare pointer, so it is valid no longer than the reference above,
    // that is, until this method returns.
    return ReplaceInputsThrough([op] { op->ReplaceInputObjects(); }, beginUndo, endUndo);
}

// ---------------------------------------------------------------- dialog

RynTransformationDlg::RynTransformationDlg(const std::string& name, const std::string& messageTable,
                                           const HevKrWString& title, HevKrRefPtr<HevKrParList>* listCell,
                                           bool editMode, const std::shared_ptr<HevKrUiDlgFactory>& factory,
                                           HevKrCommand* /*command*/)
    : HevKrUIDialogModel(HevKrString(name.c_str()), title, editMode) {
    RynAttachDialogController<RynUITransformationCtrl>(*this, listCell, messageTable);
    m_hasQtDialog = RynPresentFeatureDialog(*this, factory, messageTable, "Transformation.svg",
                                            "CmdDlgTransformation", 0x67);
    LoadSettings();
    Build(messageTable);
    FinishSetup();
}

// Makes the two tools in different ways: the geometry tools receive the element list in their
// constructor, while the selection label is made alone and has to be added to the list by hand.
void RynTransformationDlg::Build(const std::string& messageTable) {
    // The plane and light tools of the "Direction" plane; a pair held before
    // goes first.
    m_geoSelection.Reset();
    m_geoSelection = HevKrMakeRef<HevKrUIDlgGeoSelectionTools>(GetElements(), HevKrWString(u"Direction"), 0, true);
    // The label of the objects to transform. The operator names them
    // "Input": a tool bound to any other name would find no objects and
    // never show.
    m_selection = HevKrMakeRef<HevKrUI3DSelectionTool>(HevKrString("SelectSurface"), HevKrWString(u"Input"));
    m_selection->SetTexts(HevKrString(messageTable.c_str()), HevKrString(""));
    GetElements()->AddChild(m_selection.Get());
}

RynTransformationDlg::~RynTransformationDlg() {
    // Released in the reverse of the order in which Build made them.
    m_selection.Reset();
    m_geoSelection.Reset();
}

RynUITransformationCtrl* RynTransformationDlg::GetTransformationController() const {
    // Null if the attached controller is missing or of another class.
    return dynamic_cast<RynUITransformationCtrl*>(GetController());
}
