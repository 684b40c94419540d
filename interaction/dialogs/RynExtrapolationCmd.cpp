/*
 * Connects the extrapolation operator with a dialog that offers a surface selection and editable
 * control nets. The command installs the operator, from the definition in edit or new, and opens
 * the dialog on it; its input questions are passed on to that operator. The dialog attaches its
 * controller, presents itself, loads the settings and then builds the 3D tools, which are bound to
 * group values by name. The tools it keeps are held in one list of cells, which the getters search
 * by class.
 */
#include "interaction/dialogs/RynExtrapolationCmd.h"

#include "interaction/commands/HevKrCommandStarter.h"
#include "interaction/controllers/RynUIExtrapolationCtrl.h"
#include "interaction/dialogs/RynFeatureCommandSupport.h"
#include "features/other/RynExtrapolationOperator.h"
#include "interaction/cptools/HevKrUI3DMeshArray.h"
#include "interaction/cptools/HevKrUI3DMeshTool.h"
#include "interaction/tools/HevKrUI3DSelectionTool.h"

namespace {
constexpr const char* kExtrapolationDialogName = "ZorExtrapolation";
constexpr const char* kExtrapolationMessageTable = "ZorExtrapolationDlgWnd";
constexpr const char16_t* kExtrapolationFeatureType = u"HevKrXExtrapolation";
}  // namespace

RynExtrapolationCmd::RynExtrapolationCmd(const std::shared_ptr<HevKrUiDlgFactory>& factory) : HevKrCommand(HevKrWString(u"Extrapolation"), false) {
    const HevKrRefPtr<HevKrFeatureDefinition>& edited = HevKrCommandStarter::Instance().GetEditedDefinition();
    // The definition is remembered only when the installer answers true; otherwise the member
    // stays empty, although the dialog below is still given the edited definition.
    if (RynInstallFeatureOperator(*this, edited, kExtrapolationFeatureType)) m_editedDefinition = edited;
    RynOpenFeatureDialog<RynExtrapolationDlg>(*this, edited, kExtrapolationDialogName, kExtrapolationMessageTable, factory);
}

RynExtrapolationCmd::~RynExtrapolationCmd() = default;

bool RynExtrapolationCmd::GetFeatureTypeNames(HevKrWString& typeName, std::string& messageKey) {
    typeName = HevKrWString(kExtrapolationFeatureType);
    messageKey = "HevKrXExtrapolation";
    return true;
}

bool RynExtrapolationCmd::RemovesInput() const {
    // An operator of another class, or none, counts as one that does not remove its input.
    auto* extrapolation = dynamic_cast<RynExtrapolationOperator*>(GetBuildOperator());
    if (extrapolation == nullptr) return false;
    // The extra reference keeps the operator alive until the call is over, even if the command
    // lets go of it meanwhile.
    HevKrRefPtr<HevKrBuildOperator> held(GetBuildOperator());
    return extrapolation->RemovesInput();
}

bool RynExtrapolationCmd::ReplaceInputObjects(bool beginUndo, bool endUndo) {
    auto* extrapolation = dynamic_cast<RynExtrapolationOperator*>(GetBuildOperator());
    if (extrapolation == nullptr) return false;
    HevKrRefPtr<HevKrBuildOperator> held(GetBuildOperator());
    // The lambda captures a bare pointer, which the reference held above keeps valid until this
    // method returns. The two undo flags are passed through unchanged, so the caller decides where
    // the undo step begins and ends.
    return ReplaceInputsThrough([extrapolation] { extrapolation->ReplaceInputObjects(); }, beginUndo, endUndo);
}

RynExtrapolationDlg::RynExtrapolationDlg(const std::string& name, const std::string& messageTable, const HevKrWString& title,
                                         HevKrRefPtr<HevKrParList>* listCell, bool editMode,
                                         const std::shared_ptr<HevKrUiDlgFactory>& factory, HevKrCommand* /*command*/)
    : HevKrUIDialogModel(HevKrString(name.c_str()), title, editMode) {
    // The controller comes first, since the later steps work on the dialog it is attached to. The
    // tools are built after the settings are loaded and before FinishSetup.
    RynAttachDialogController<RynUIExtrapolationCtrl>(*this, listCell, messageTable);
    RynKeepFreeformResultAsFeature(*this, listCell);
    m_hasQtDialog = RynPresentFeatureDialog(*this, factory, messageTable, "Extrapolation.svg", "CmdDlgExtrapolation", 0x67);
    LoadSettings();
    BuildTools(messageTable);
    FinishSetup();
}

RynExtrapolationDlg::~RynExtrapolationDlg() {
    // Releases the tools in the reverse of their order of making. With the cells filled as
    // selection, then array, the array goes first and the selection tool second.
    for (auto it = m_cells.rbegin(); it != m_cells.rend(); ++it) it->Reset();
}

void RynExtrapolationDlg::BuildTools(const std::string& messageTable) {
    // The prototype has no parent: the array makes one bound copy of it,
    // with its bindings and limit, per element of "ControlPtNurbsSurfaces".
    auto mesh = HevKrMakeRef<HevKrUI3DMeshTool>(nullptr, HevKrString("Mesh"), HevKrWString(u"MeshModeAlong"),
                                                HevKrWString(u"MeshModeAcross"), HevKrWString(u"MeshCoorMode"),
                                                HevKrWString(u"MeshOrderVisible"), true, false);
    auto w = [](const char16_t* name) { return HevKrWString(name); };
    // The bindings name values of the group instead of passing numbers, so a wrongly spelled name
    // still compiles. They are set on the prototype before the array receives it, because the
    // array's copies take them from there.
    mesh->BindAttenuationSwitch(w(u"MeshAttenuation"));
    mesh->BindAttenuationFactor(w(u"MeshAttenuationVal"));
    mesh->BindStaticSwitch(w(u"MeshStatic"));
    mesh->BindStaticValue(w(u"MeshStaticVal"));
    mesh->BindStaticDirection(w(u"MeshStaticDirXYZN"));
    mesh->BindSymmetrySwitch(w(u"MeshSymmetry"));
    mesh->BindSymmetryPlane(w(u"MeshSymmetryPlane"));
    mesh->BindCoorModelMode(w(u"MeshCoorModelMode"));
    mesh->BindFixAreaVisible(w(u"FixAreaVisible"));
    mesh->BindExtrapolVisible(w(u"ExtrapolVisible"));
    mesh->BindExtrapolMode(w(u"ExtrapolationType"));
    mesh->BindAlignPlaneType(w(u"MeshAlignMode"));
    mesh->BindAlignOptionBlend(w(u"MeshAlignOptionBlend"));
    mesh->BindAlignOptionIntersect(w(u"MeshAlignOptionIntersect"));
    mesh->BindDiscreteSwitch(w(u"MeshDiscrete"));
    mesh->BindMarkerSymbol(w(u"MeshMarkerSymbol"));
    mesh->BindRotateMode(w(u"MeshRotateMode"));
    mesh->BindImplicitFixOnPlane(w(u"ImplicitFixOnPlane"));
    mesh->BindEdgeModeling(w(u"EdgeModeling"));
    mesh->BindEdgeModelingSmoothingFactor(w(u"EdgeModelingSmoothingFactor"));
    mesh->BindEdgeModelingMaxDistance(w(u"EdgeModelingMaxDistance"));
    mesh->BindEdgeModelingExtrapolFactor(w(u"EdgeModelingExtrapolFactor"));
    mesh->BindEdgeConditionMode(w(u"MeshEdgeCondition"));
    mesh->BindMeshVisible(w(u"MeshVisible"));
    // An extrapolation may reach farther than a plain control-net edit.
    mesh->SetExtrapolationLimit(kExtrapolationLimit);
    // The array gets the dialog's element root directly in its constructor, unlike the selection
    // tool below, which is added with AddChild.
    auto array = HevKrMakeRef<HevKrUI3DMeshArray>(mesh.Get(), GetElements(), w(u"ControlPtNurbsSurfaces"),
                                                  w(u"CtrlPtMeshGlobal"), w(u"ForceMerge"));
    // Joined nets may differ in their point counts along the joint: the
    // leaves' orders are raised to match.
    array->SetForceMerge();
    auto selection = HevKrMakeRef<HevKrUI3DSelectionTool>(HevKrString("SelectSurface"), w(u"InputSurface"));
    selection->SetTexts(HevKrString(messageTable.c_str()), HevKrString("SelectSurfaceTool.Title"));
    // The tool is kept only if the root accepts it. If it does not, the local reference is the
    // last one held here and GetSelectionTool answers null.
    if (GetElements()->AddChild(selection.Get())) m_cells.emplace_back(selection.Get());
    // The array is kept without a condition and after the selection tool; the destructor relies on
    // this order.
    m_cells.emplace_back(array.Get());
}

HevKrUI3DMeshArray* RynExtrapolationDlg::GetControlNetArray() const {
    // Searches by class, not by position, because the array is at index 1 when the selection tool
    // was accepted and at index 0 when it was not.
    for (const auto& cell : m_cells) {
        if (auto* array = dynamic_cast<HevKrUI3DMeshArray*>(cell.Get())) return array;
    }
    return nullptr;
}

// The pointer is borrowed from the dialog's cells and must not be used after the dialog is
// destroyed; null when no selection tool was kept.
HevKrUI3DSelectionTool* RynExtrapolationDlg::GetSelectionTool() const {
    for (const auto& cell : m_cells) {
        if (auto* tool = dynamic_cast<HevKrUI3DSelectionTool*>(cell.Get())) return tool;
    }
    return nullptr;
}

RynUIExtrapolationCtrl* RynExtrapolationDlg::GetExtrapolationController() const { return dynamic_cast<RynUIExtrapolationCtrl*>(GetController()); }
