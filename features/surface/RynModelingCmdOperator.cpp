/*
 * Runs the interactive modelling of selected surfaces and curves. The inputs are flattened into
 * slots, one per face or curve, and vectors indexed by slot hold the body, surface, curve and
 * active flag. ReadDatumInputs numbers the slots, BuildDatumTopology fills them with shapes and
 * RebuildControlPointArrays makes the editable nets of the active ones; they must run in that
 * order, as each step relies on the slot numbers of the one before. RunDatumAction then carries
 * out the tool chosen by OperatorType, and CollectModifiedDatums joins the slots of a datum into
 * one body to hand back.
 */
#include "features/surface/RynModelingCmdOperator.h"

#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParList.h"
#include "kernel/continuity/KrxSimulatedCPS.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "kernel/queries/KrxControlNetSymmetry.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrGeoFeature.h"
#include "model/features/HevKrNurbsParameters.h"
#include "model/features/HevKrParFactory.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "model/parameters/HevKrParArray.h"
#include "operators/base/HevKrBoundTopFactory.h"
#include "operators/base/HevKrTopAssembleOperator.h"
#include "platform/host/base/opennurbs_component_index.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"

#include <cmath>

namespace {

// Serves both as the key of the parameter template in the factory and as the feature type returned
// by GetFeatureType, so the two change together.
constexpr const char16_t* kTypeName = u"HevKrXModelingCmd";
// Marks of the host objects read: datums and matched objects, references.
constexpr int kDatumMark = 16;
// Goes on the object on the reference side of a matching; selected datums and matched objects get
// kDatumMark. Both reach the host object through AddDatumInput.
constexpr int kReferenceMark = 17;
// A face whose trims all run along its surface's domain within this is
// taken as its surface alone.
constexpr double kUntrimmedTolerance = 0.001;
// Symmetry: a plane through the origin within kPlaneOriginTolerance whose
// normal runs along an axis within kMirrorTolerance is that axis' plane.
constexpr double kMirrorTolerance = 1e-6;
constexpr double kPlaneOriginTolerance = 0.001;
// Turns the angular options, read in radians, into the degrees that m_normalTolerance and
// m_g3Tolerance hold.
constexpr double kDegreesPerRadian = 57.29577951308232;

// Roles: 0 a working value not stored with the feature, 2 stored, 4 stored
// and also taken back from the command's local undo snapshots.
void AddModelingParameters(HevKrParFactory& f, const HevKrRefPtr<HevKrParList>& list) {
    // Values: (name, role, value, disabled, marked); a disabled value is not
    // free for the dialog, a marked one takes part in update mode 3.
    auto boolean = [&](const char16_t* name, int role, bool value, bool disabled = false, bool marked = false,
                       bool withDefault = true) {
        // The factory asks whether the value is enabled, the opposite of the flag used here, hence
        // the negation. CheckConnexity, given as (2, false, true, true), is therefore stored with
        // value false, enabled false and marked true.
        f.AddBoolParameter(list, name, role, value, 0, !disabled, marked, withDefault);
    };
    auto integer = [&](const char16_t* name, int role, int value, bool disabled = false, bool marked = false,
                       bool withDefault = true) {
        f.AddIntParameter(list, name, role, value, 0, !disabled, marked, withDefault);
    };
    auto dbl = [&](const char16_t* name, int role, double value, int magnitude = 0, bool disabled = false) {
        // Doubles cannot be marked through this helper: the marked argument is fixed to false and
        // the default is always supplied.
        f.AddDoubleParameter(list, name, role, value, magnitude, !disabled, false, true);
    };
    auto input = [&](const char16_t* name, int role, bool marked = false) {
        f.AddFeatureInput(list, name, role, false, false, marked, false);
    };
    const Krx3DPoint origin(0.0, 0.0, 0.0);

    // The names are the lookup keys of FindChild, GetInt and GetBool elsewhere in the class. A
    // name changed only here makes FindArray return null, and the code that needs the array then
    // returns early without an error.
    input(u"SelectedDatums", 4);
    boolean(u"CheckConnexity", 2, false, true, true);
    boolean(u"RunProjection", 2, false, true, true);
    input(u"SupportSurface", 2, true);
    boolean(u"SupportDistanceAnalysis", 2, false, true, true);
    integer(u"ProjectionType", 2, 0, true, true);
    input(u"SymmetryPlane", 2);
    input(u"SelectedRegion", 2);
    input(u"SelectSplitCenter", 2);
    boolean(u"DisplayDeviation", 0, false);
    integer(u"CommandType", 2, 6);
    // The start value 2 is the code for applying control point changes, the same one
    // RunDatumAction puts back after each run.
    integer(u"OperatorType", 0, 2);
    boolean(u"ForceFullTreeUpdate", 0, false);
    integer(u"ManualFullTreeUpdate", 0, 1);
    boolean(u"CreationMode", 0, false);
    boolean(u"SaveModelling", 0, false);
    integer(u"PreviousTab", 0, -1);
    integer(u"RestartTab", 2, -1, true, true);
    dbl(u"MatchResultDeviation", 0, 0.0, 4);
    dbl(u"MatchResultNormalDeviation", 0, 0.0, 5);
    dbl(u"MatchResultCurvatureDeviation", 0, 0.0, 6);
    dbl(u"MatchResultG3Deviation", 0, 0.0, 5);
    integer(u"MatchingToolsVisible", 2, 1, true, true);
    boolean(u"ManualFullTreeUpdateCheck", 0, true);
    boolean(u"ManualFullTreeUpdateCheckForConstrModeling", 0, true);
    integer(u"ManualFullTreeUpdateCombo", 0, 1);
    integer(u"UpdateLevel", 0, 0);
    boolean(u"AddConnectedMatchings", 2, false);
    boolean(u"ImplicitMatchings", 2, false);
    f.AddBoundFrame3Parameter(list, u"MatchPartlyToolPos1", 0);
    f.AddBoundFrame3Parameter(list, u"MatchPartlyToolPos2", 0);
    f.AddBoundAxisParameter(list, u"Direction", 0, origin, Krx3DDirection(0.0, 0.0, 1.0));
    boolean(u"TransformationEnabled", 0, false);
    f.AddBoundFrame8Parameter(list, u"TransformationPlane", 0);
    integer(u"ProjectOnCompass", 0, 0);
    boolean(u"RunMorphing", 0, false);
    boolean(u"GlobalModelling", 0, false);
    // Working values of role 0: RebuildControlPointArrays empties and refills this array and the
    // curve array from the slots, so they need no storing with the feature.
    f.AddNurbsSurfaceArray(list, u"ControlPtNurbsSurfaces", 0);
    f.AddNurbsCurveArray(list, u"ControlPtNurbsCurves", 0);
    f.AddNurbsSurfaceArray(list, u"ControlPtReferenceFaces", 0);
    f.AddNurbsCurveArray(list, u"ControlPtReferenceCurves", 0);
    boolean(u"CtrlPtMeshGlobal", 0, false);
    boolean(u"CtrlPtMeshFixAreaEnabled", 0, false);
    boolean(u"MeshSymmetry", 0, false);
    // Uses the codes of DetectSymmetryPlane, where 1 is the plane with its normal along y. That
    // agrees with the default direction (0, 1, 0) of MeshSymmetryExplicit below.
    integer(u"MeshSymmetryPlaneXYZ", 0, 1);
    f.AddAxisParameter(list, u"MeshSymmetryExplicit", 2, origin, Krx3DDirection(0.0, 1.0, 0.0), true);
    boolean(u"NurbsBezierModelling", 0, false);
    f.AddIntArrayParameter(list, u"NurbsBezierModellingParam", 0);
    boolean(u"NurbsPointModelling", 0, false);
    boolean(u"NurbsIsoCrvUModelling", 0, false);
    boolean(u"NurbsIsoCrvVModelling", 0, false);
    boolean(u"NurbsAngleLawModelling", 0, false);
    // The last argument turns withDefault off for the three patch switches; the other values in
    // this list keep it on.
    integer(u"Create4PtPatch", 0, 0, false, false, false);
    boolean(u"CreateNPtPatch", 0, false, false, false, false);
    boolean(u"CreateSectionsPatch", 0, false, false, false, false);
    integer(u"SplitToggle", 0, 0);
    integer(u"CtrlPtCreateCommand", 0, 1);
    dbl(u"CtrlPtCreateLength", 0, 10.0, 0, true);
    dbl(u"CtrlPtCreateAngle", 0, 0.17453292519943295, 0, true);
    integer(u"CtrlPtCreateContinuity", 0, 0);
    dbl(u"CtrlPtCreateRadius", 0, 10.0, 0, true);
    integer(u"CtrlPtCreateMaxOrder", 0, 6);
    f.AddDirectionParameter(list, u"CtrlPtCreateDirection", 0, 0.0, 0.0, 1.0);
    f.AddSurfaceCreationToolArray(list, u"SurfaceCreationToolArrayUMin", 0);
    f.AddSurfaceCreationToolArray(list, u"SurfaceCreationToolArrayUMax", 0);
    f.AddSurfaceCreationToolArray(list, u"SurfaceCreationToolArrayVMin", 0);
    f.AddSurfaceCreationToolArray(list, u"SurfaceCreationToolArrayVMax", 0);
    f.AddSplitToolArray(list, u"SplitToolArray", 0);
    // Elements are paired by index with the surface nets: PlaceSmoothingTool moves tool a for the
    // surface net a.
    f.AddSmoothingToolArray(list, u"SmoothToolArray", 0);
    f.AddBoundPointParameter(list, u"ScaleCenter", 0, 0.0, 0.0, 0.0);
    boolean(u"Scale3D", 0, false);
    input(u"SelectedPoints", 0);
    f.AddDoubleArrayParameter(list, u"SelectedPointData", 0);
    integer(u"SelectedTool", 0, -1);
    integer(u"SelectedEdge", 0, -1);
    integer(u"SelectedSplitTool", 0, -1);
    input(u"MatchSurfaceSelInfo", 4);
    input(u"MatchReferenceSelInfo", 4);
    // The index of a matching in this array is also its index in m_matchedSlot and
    // m_referenceSlot, which ReadDatumInputs refills. Role 4 lets an undo change the array, so the
    // slots have to be read again afterwards.
    f.AddMatchingArray(list, u"MatchingParArray", 4);
    f.AddTextListParameter(list, u"MatchNameList", 4);
    integer(u"ExplicitMatching", 4, -1);
    // With -1 no single matching is current, and operator code 4 then runs the whole array.
    integer(u"CurrentMatching", 4, -1);
    boolean(u"MatchCreationToggle", 0, false);
    boolean(u"MatchRepeatToggle", 0, false);
    boolean(u"MatchDeleteToggle", 0, false);
    boolean(u"MatchAssociative", 0, false);
    boolean(u"MatchBiDirectional", 0, false);
    boolean(u"MatchCombDisplay", 0, false);
    boolean(u"MatchControlPoints", 0, false);
    boolean(u"GetMatchings", 0, false);
    boolean(u"DynamicMatching", 0, false);
    integer(u"DynamicMatchingMode", 0, 0);
    dbl(u"DynamicMatchingFactor1", 4, 1.0);
    dbl(u"DynamicMatchingFactor2", 4, 1.0);
    f.AddPointDirectionValueParameter(list, u"DynamicMatchingSupport1", 0);
    f.AddPointDirectionValueParameter(list, u"DynamicMatchingSupport2", 0);
}

}  // namespace

// The list made here is dropped. The call is made for its side effects: the template gets
// registered with the factory and the tolerances are read before the operator is used.
RynModelingCmdOperator::RynModelingCmdOperator() {
    HevKrRefPtr<HevKrParList> unused;
    CreateParameterList(unused);
}

RynModelingCmdOperator::~RynModelingCmdOperator() = default;

// The template is built only while the factory has none under this type name; later calls, from
// other operators too, just make a list from it. If that fails, the caller gets an empty reference
// rather than a half-filled list. The tolerances are read again on each call, whether or not a
// list could be made.
void RynModelingCmdOperator::CreateParameterList(HevKrRefPtr<HevKrParList>& out) {
    HevKrParFactory& factory = HevKrParFactory::Instance();
    if (!factory.HasTemplate(kTypeName)) {
        HevKrRefPtr<HevKrParList> list;
        factory.CreateList(list, kTypeName, 1, kTypeName, HevKrWString(u"HevKrFeature"));
        AddModelingParameters(factory, list);
        factory.RegisterTemplate(list);
    }
    if (!factory.CreateFromTemplate(kTypeName, out)) {
        out.Reset();
    }
    ReadTolerances();
}

// Point and curvature tolerances are taken over unchanged, while the two angular ones are scaled
// to degrees: a NewNormalTolerance of 0.001745 gives an m_normalTolerance of about 0.1.
void RynModelingCmdOperator::ReadTolerances() {
    const HevKrRefPtr<HevKrGlobalOptions>& options = HevKrGlobalOptions::Instance();
    if (!options) {
        return;
    }
    // A missing option keeps the value held so far.
    double value = 0.0;
    if (options->GetDouble(u"PointTolerance", value)) m_pointTolerance = value;
    if (options->GetDouble(u"NewNormalTolerance", value)) m_normalTolerance = value * kDegreesPerRadian;
    if (options->GetDouble(u"CurvatureContTolerance", value)) m_curvatureTolerance = value;
    if (options->GetDouble(u"G3ContTolerance", value)) m_g3Tolerance = value * kDegreesPerRadian;
}

// Does no modelling; that runs through CheckBuildMode, which calls RunDatumAction.
int RynModelingCmdOperator::Execute(int /*mode*/) { return 0; }

// An empty selection is accepted: with no datums there are no slots, and the loops over them run
// zero times.
bool RynModelingCmdOperator::HasRequiredInputs() { return true; }

HevKrWString RynModelingCmdOperator::GetFeatureType() const { return HevKrWString(kTypeName); }

// Carries out one tool and then falls back to control point editing. The tools leave their results
// in the slots; the matchings are brought up to date afterwards, since they have to see the
// changed shapes. The mode is passed on only to ApplyControlPointChanges and otherwise just
// decides whether messages are published. The result is 0 for each code, unknown ones included.
int RynModelingCmdOperator::RunDatumAction(int mode) {
    HevKrParList* list = GetParameterList();
    if (list == nullptr) {
        return 0;
    }
    if (HevKrTmpDataContainer* container = HevKrTmpDataContainer::GetInstance()) {
        // Everything of the current group goes, so a label of the last
        // drag step never stays under the next one.
        container->RemoveGroup(container->GetCurrentGroup(), false, false);
    }
    const int code = list->GetInt(HevKrWString(u"OperatorType"));
    bool associative = false;
    bool global = false;
    switch (code) {
        case 2:
            ApplyControlPointChanges(mode);
            associative = true;
            // With a global mesh a drag can change more than one net, so the search for a single
            // edited element is skipped and the whole matching array is run.
            global = list->GetBool(HevKrWString(u"CtrlPtMeshGlobal"));
            break;
        case 4: {
            const int current = list->GetInt(HevKrWString(u"CurrentMatching"));
            HevKrParArray* matchings = FindArray(u"MatchingParArray");
            const int count = matchings != nullptr ? matchings->GetCount() : 0;
            // A valid current matching runs alone, otherwise the array runs in order. With three
            // matchings, a current index of 1 runs only that one, while -1 or 3 runs 0, 1 and 2.
            if (current >= 0 && current < count) {
                RunMatching(current, false);
            } else {
                for (int i = 0; i < count; ++i) {
                    RunMatching(i, false);
                }
            }
            break;
        }
        case 17:
            CreateFourPointPatch();
            break;
        case 20:
        case 29:
            // The code is handed on because 20 and 29 share this method, as 25, 26 and 36 share
            // RunSplit; the callee has to tell them apart.
            CreateCurveFromPoints(code);
            break;
        case 22:
            RunDatumProjection();
            break;
        case 3:
            RunSmoothing();
            break;
        case 25:
        case 26:
        case 36:
            RunSplit(code);
            break;
        case 31:
            // Takes the motion last stored by SetTransformation. The centre is not reset below,
            // because without a translation or rotation it has no effect of its own.
            RunTransformation(m_transformationVector, m_transformationMatrix, m_transformationCentre);
            // The motion is the step since the previous one: applied once,
            // it is used up, and a repeated code moves nothing.
            m_transformationVector = Krx3DVector(0.0, 0.0, 0.0);
            m_transformationMatrix = Krx3x3Matrix();
            associative = true;
            global = true;
            break;
        case 32:
            RunScale3D();
            associative = true;
            global = true;
            break;
        case 38:
            RunMeshSymmetry();
            break;
        default:
            break;
    }
    if (associative) {
        // The tools above only note that matchings may be affected; this switch, off by default,
        // decides whether they follow.
        if (list->GetBool(HevKrWString(u"MatchAssociative"))) {
            RunAssociativeMatchings(global);
        }
    }
    // A tool code holds for one run. After code 22, for example, the next call finds 2 and applies
    // the nets instead of projecting again.
    list->SetInt(HevKrWString(u"OperatorType"), 2);
    if (mode == 0 || mode == 2) {
        HevKrErrorMsgHandler::Instance()->PublishMessages(3, false);
    }
    return 0;
}

// Runs the matchings affected by an edit. In the global case that is the whole array. Otherwise
// the edited net is traced to its slot, and the matchings with that slot on one of their sides are
// run. The flag given to RunMatching is false when the reference side changed and true when only
// the matched side did.
void RynModelingCmdOperator::RunAssociativeMatchings(bool global) {
    HevKrParArray* matchings = FindArray(u"MatchingParArray");
    const int count = matchings != nullptr ? matchings->GetCount() : 0;
    if (global) {
        for (int i = 0; i < count; ++i) {
            RunMatching(i, false);
        }
        return;
    }
    // The edited element: the first net whose points changed, surfaces
    // before curves.
    HevKrParArray* surfaces = FindArray(u"ControlPtNurbsSurfaces");
    HevKrParArray* curves = FindArray(u"ControlPtNurbsCurves");
    HevKrParArray* edited = nullptr;
    int slot = -1;
    const int surfaceElement = FindModifiedElement(surfaces, HevKrWString(u"NurbsSrfCtrlPoints"));
    // An element index is not a slot number, because inactive slots have no net. If slots 1 and 3
    // are the active faces, m_surfaceElementSlots is {1, 3}, and a change in net 1 means that slot
    // 3 was edited.
    if (surfaceElement >= 0 && surfaceElement < static_cast<int>(m_surfaceElementSlots.size())) {
        edited = surfaces;
        slot = m_surfaceElementSlots[surfaceElement];
    } else {
        const int curveElement = FindModifiedElement(curves, HevKrWString(u"NurbsCrvCtrlPoints"));
        if (curveElement >= 0 && curveElement < static_cast<int>(m_curveElementSlots.size())) {
            edited = curves;
            slot = m_curveElementSlots[curveElement];
        }
    }
    // No net was changed, so there is no slot to follow and no matching is run.
    if (edited == nullptr) {
        if (curves != nullptr) {
            curves->ClearModified();
        }
        return;
    }
    // The slot vectors were filled by the last ReadDatumInputs, while the array may have grown
    // since; the second bound keeps the index inside them.
    for (int i = 0; i < count && i < static_cast<int>(m_referenceSlot.size()); ++i) {
        const int reference = m_referenceSlot[i];
        // A face-edge reference is looked up by its slot: slots and datums
        // coincide while every datum before it owns one slot.
        const bool edgeReference = reference >= 0 && reference < GetDatumCount() &&
                                   IsFaceEdge(m_datumInfos[reference].Get());
        // The reference side is tested first, so a matching with the edited slot on both sides
        // runs once, with false. A side that could not be read holds -1 and never equals slot,
        // which is zero or more here.
        if (reference == slot || edgeReference) {
            RunMatching(i, false);
        } else if (m_matchedSlot[i] == slot) {
            RunMatching(i, true);
        }
    }
    // Left set, the flag would lead the next call to the same element again and run its matchings
    // without a new edit.
    edited->ClearModified();
}

// Translates a slot number back to its net, the reverse of reading m_surfaceElementSlots or
// m_curveElementSlots. The result -1 means that the slot has no net in that list, as for an
// inactive slot.
int RynModelingCmdOperator::FindIndexOf(const std::vector<int>& values, int value) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (values[i] == value) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// ---- the datum operator's hooks

bool RynModelingCmdOperator::ApplyModificationInfoToInputs(const HevKrModificationList& records,
                                                           HevKrModificationList* applied) {
    // The base class goes first, because the steps after it read the inputs again. The baseline is
    // kept as it was, and the nets are rebuilt only when a datum was added, so that an ordinary
    // update leaves the nets and their elements in place.
    const bool result = HevKrDatumOperator::ApplyModificationInfoToInputs(records, applied);
    ReadDatumInputs();
    BuildDatumTopology(false);
    if (m_inputChanged) {
        RebuildControlPointArrays();
        // Set by AddCreatedDatum; cleared once the new datum has its net, so that the next update
        // does not rebuild the arrays again.
        m_inputChanged = false;
    }
    EvaluateMatchings();
    return result;
}

int RynModelingCmdOperator::CheckBuildMode(int mode) { return RunDatumAction(mode); }

void RynModelingCmdOperator::UpdateQuickAnalysis(bool /*first*/, bool /*second*/) { ShowQuickAnalysis(); }

void RynModelingCmdOperator::GetModifiedDatums(DatumList& out) { CollectModifiedDatums(out); }

void RynModelingCmdOperator::OnDatumHook() { OnDatumsChanged(); }

void RynModelingCmdOperator::ShowQuickAnalysis() {}

// Makes one record per datum with a usable body. There is no comparison with the baseline, so a
// datum nobody touched gets a record too. Face edges are left out: they are read as curves taken
// from a face's border, not as objects of their own to be replaced.
void RynModelingCmdOperator::CollectModifiedDatums(DatumList& out) {
    for (std::size_t d = 0; d < m_datumInfos.size() && d < m_firstSlot.size(); ++d) {
        const HevKrRefPtr<HevKrFeatureInfo>& info = m_datumInfos[d];
        if (!info || IsFaceEdge(info.Get())) {
            continue;
        }
        const int first = m_firstSlot[d];
        const int last = m_lastSlot[d];
        // A datum without slots has its last slot before its first: with four slots ahead of it,
        // first is 4 and last is 3. The upper bound guards the access to m_faces.
        if (first < 0 || last < first || last >= GetFaceSlotCount()) {
            continue;
        }
        HevKrRefPtr<HevKrTopObject> body;
        // A single slot is handed over as it is. With several, such as slots 0 to 2 of a
        // three-face datum, the bodies are joined first, since the document object is one body.
        if (first == last) {
            body = m_faces[first];
        } else {
            std::vector<HevKrRefPtr<HevKrTopObject>> pieces(m_faces.begin() + first, m_faces.begin() + last + 1);
            auto assembler = HevKrMakeRef<HevKrTopAssembleOperator>(pieces, GetJournal().Get());
            assembler->SetTolerances(1.0, 1.0);
            if (assembler->Execute()) {
                HevKrRefPtr<HevKrTopObject> joined;
                int count = 0;
                int status = 0;
                assembler->GetResultInfo(joined, count, &status);
                // Only status 1 is accepted as a complete join. With another status, or when
                // Execute fails, body stays null and the datum is skipped below.
                if (status == 1) {
                    body = joined;
                }
            }
        }
        // A record without a body would delete the datum's object when it
        // is written back: a datum whose faces do not join again stays as it
        // is in the document.
        if (!body) {
            continue;
        }
        auto datum = HevKrMakeRef<HevKrModifiedDatum>();
        datum->m_result = info;
        datum->m_topology = body;
        out.push_back(datum);
    }
}

// The refresh comes first, so that whatever is drawn after the notification shows the new shapes.
// The temporary display is touched only while DisplayDeviation is on.
void RynModelingCmdOperator::OnDatumsChanged() {
    RunRefreshSequence();
    HevKrParList* list = GetParameterList();
    if (list != nullptr && list->GetBool(HevKrWString(u"DisplayDeviation"))) {
        HevKrTmpDataContainer* container = HevKrTmpDataContainer::GetInstance();
        if (container != nullptr) {
            // Everything of the current group goes, so a label of the last
        // drag step never stays under the next one.
        container->RemoveGroup(container->GetCurrentGroup(), false, false);
            container->NotifyModified();
        }
    }
}

// Undo may have changed the inputs, so slot numbers, shapes, baseline and nets are made anew.
// EvaluateMatchings is left out here, unlike in RunRefreshSequence.
void RynModelingCmdOperator::RefreshAfterUndo() {
    ReadDatumInputs();
    BuildDatumTopology(true);
    RebuildControlPointArrays();
}

// Appends the complete list of datums, edited or not, face edges included.
void RynModelingCmdOperator::GetModifiedObjects(InfoList& out) { GetDatumInfos(out); }

void RynModelingCmdOperator::ResetState() { RefreshAfterUndo(); }

// The full refresh, in its required order: numbering the slots, filling them with shapes and a new
// baseline, making the nets, and last the matchings, which are evaluated on shapes that are
// already current.
void RynModelingCmdOperator::RunRefreshSequence() {
    ReadDatumInputs();
    BuildDatumTopology(true);
    RebuildControlPointArrays();
    EvaluateMatchings();
}

// ---- datums and face slots

bool RynModelingCmdOperator::IsFaceEdge(const HevKrFeatureInfo* info) {
    // A null reference counts as no edge, so callers can pass an empty handle. Besides edges,
    // trims qualify: both name a piece of a face's border instead of a face.
    if (info == nullptr) {
        return false;
    }
    const ON_COMPONENT_INDEX index = info->GetComponentIndexValue();
    return info->IsTrim() || index.m_type == ON_COMPONENT_INDEX::brep_edge ||
           index.m_type == ON_COMPONENT_INDEX::brep_trim;
}

// Returns null when there is no list, no child of that name or a child that is not an array. The
// callers test for null and treat it like an empty array or return.
HevKrParArray* RynModelingCmdOperator::FindArray(const char16_t* name) const {
    HevKrParList* list = GetParameterList();
    if (list == nullptr) {
        return nullptr;
    }
    HevKrRefPtr<HevKrParBase> found;
    list->FindChild(HevKrWString(name), found);
    return dynamic_cast<HevKrParArray*>(found.Get());
}

// Builds the body a datum is modelled with. A face edge becomes a body made from its own curve,
// detached from the face; other datums give the body of the whole object. Null means the datum has
// no usable shape, and AddDatumInput then refuses it.
HevKrRefPtr<HevKrTopBody> RynModelingCmdOperator::MakeDatumBody(const HevKrFeatureInfo* info) const {
    if (info == nullptr) {
        return HevKrRefPtr<HevKrTopBody>();
    }
    if (IsFaceEdge(info)) {
        HevKrRefPtr<HevKrTopCell> cell;
        auto* edge = info->MakeTopComponent(cell) ? dynamic_cast<HevKrTopEdge*>(cell.Get()) : nullptr;
        HevKrRefPtr<KrxCurve> curve;
        if (edge != nullptr) {
            edge->GetKernelCurve(curve, true);
        }
        if (!curve) {
            return HevKrRefPtr<HevKrTopBody>();
        }
        return GetBoundTopFactory(cell.Get())->CreateBodyFromKernelCurve(nullptr, curve, false);
    }
    HevKrRefPtr<HevKrTopObject> top;
    if (!info->MakeTopObject(top)) {
        return HevKrRefPtr<HevKrTopBody>();
    }
    return HevKrRefPtr<HevKrTopBody>(dynamic_cast<HevKrTopBody*>(top.Get()));
}

// A body with six faces takes six slots; one without faces takes one for each curve of its edge
// wire. BuildDatumTopology must split a body in the same way, because slot numbers are worked out
// from these counts before the shapes exist.
int RynModelingCmdOperator::CountSlots(const HevKrTopBody* body) {
    if (body == nullptr) {
        return 0;
    }
    const int faces = body->GetNumberOfFaces();
    if (faces > 0) {
        return faces;
    }
    HevKrRefPtr<KrxWire> wire;
    body->GetOrientedEdgeWire(wire);
    return wire ? wire->GetCurveCount() : 0;
}

// Returns false when the object is already a datum, true when it is new. In the first case count
// is the first slot of that datum, in the second the number of slots handed out so far, which is
// where a new datum starts. With slot counts {6, 1, 2}, the second datum gives false and 6, an
// unknown object true and 9. A face edge always counts as new.
bool RynModelingCmdOperator::FindDatum(const HevKrFeatureInfo* info, int& count) const {
    count = 0;
    const bool edge = IsFaceEdge(info);
    for (std::size_t d = 0; d < m_datumInfos.size(); ++d) {
        const HevKrFeatureInfo* known = m_datumInfos[d].Get();
        // A face edge is a datum of its own beside its object.
        if (known != nullptr && info != nullptr && !edge && !IsFaceEdge(known) &&
            (known == info || known->IsSameObject(info) || *known == *info)) {
            return false;
        }
        count += m_datumSlotCounts[d];
    }
    return true;
}

// Adds an input to the datums, or finds it among them, and returns the slot it stands for, or -1
// if it has no usable shape. With six slots in use, picking face 2 of a new six-face object adds
// slots 6 to 11, switches on only slot 8 and returns 8. Reading an item as inactive does not
// switch off a slot that is already on.
int RynModelingCmdOperator::AddDatumInput(const HevKrBRepAccess* item, bool active, int markCode) {
    if (item == nullptr || item->GetFeatureInfo() == nullptr) {
        return -1;
    }
    HevKrFeatureInfo* base = item->GetFeatureInfo();
    // The picked component: the replacement reference, else a component of
    // the reference itself.
    HevKrRefPtr<HevKrFeatureInfo> component(item->GetReplacementInfo());
    if (!component && base->GetComponentNumber() >= 0) {
        component = HevKrRefPtr<HevKrFeatureInfo>(base);
    }
    // Datums are whole objects even when a component was picked, so that two faces of one object
    // share a datum and keep their places among its slots.
    HevKrRefPtr<HevKrFeatureInfo> object = base->GetComponentNumber() >= 0
                                               ? HevKrFeatureInfo::FromObject(base->GetObject())
                                               : HevKrRefPtr<HevKrFeatureInfo>(base);
    if (!object) {
        return -1;
    }
    object->SetSelectionMark(true, markCode);
    const int componentIndex = component ? component->GetComponentNumber() : -1;

    int count = 0;
    if (component && IsFaceEdge(component.Get())) {
        // Called for count alone, the slot this edge will get; the answer is true for an edge in
        // each case.
        FindDatum(component.Get(), count);
        HevKrRefPtr<HevKrTopBody> body = MakeDatumBody(component.Get());
        if (!body) {
            return -1;
        }
        m_datumInfos.push_back(component);
        // An edge owns exactly one slot, its curve. The three vectors must grow together, as the
        // position of a datum's flags follows from the slot counts before it.
        m_datumSlotCounts.push_back(1);
        m_active.push_back(active ? 1 : 0);
        return count;
    }
    if (FindDatum(object.Get(), count)) {
        HevKrRefPtr<HevKrTopBody> body = MakeDatumBody(object.Get());
        const int slots = CountSlots(body.Get());
        if (slots <= 0) {
            return -1;
        }
        m_datumInfos.push_back(object);
        m_datumSlotCounts.push_back(slots);
        for (int k = 0; k < slots; ++k) {
            // A picked component switches on its own slot and leaves the others present but off:
            // they are not edited, yet still take part when the datum is joined again.
            const bool on = componentIndex < 0 ? active : (k == componentIndex && active);
            m_active.push_back(on ? 1 : 0);
        }
        // A component number beyond the slots of the object cannot be turned into a slot; the
        // first slot of the datum stands in for it.
        if (componentIndex >= slots) {
            return count;
        }
        return componentIndex < 0 ? count : count + componentIndex;
    }
    if (componentIndex < 0) {
        if (active) {
            // A datum read first as a matching's side and then selected
            // whole takes part in the modelling with all its slots.
            for (std::size_t d = 0, first = 0; d < m_datumInfos.size(); first += m_datumSlotCounts[d], ++d) {
                if (static_cast<int>(first) == count) {
                    for (int k = 0; k < m_datumSlotCounts[d]; ++k) m_active[first + k] = 1;
                    break;
                }
            }
        }
        return count;
    }
    const int slot = count + componentIndex;
    if (active && slot < static_cast<int>(m_active.size())) {
        m_active[slot] = 1;
    }
    return slot;
}

// Numbers the slots from the inputs. The selection is read before the matchings, so its datums
// come first and are active. Objects found only in a matching follow as inactive datums, and a
// side that is already selected shares the existing slot.
void RynModelingCmdOperator::ReadDatumInputs() {
    m_datumInfos.clear();
    m_datumSlotCounts.clear();
    m_active.clear();
    HevKrParList* list = GetParameterList();
    if (list == nullptr) {
        return;
    }
    HevKrRefPtr<HevKrParBase> found;
    list->FindChild(HevKrWString(u"SelectedDatums"), found);
    if (auto* datums = dynamic_cast<HevKrFeatureInput*>(found.Get())) {
        for (int i = 0; i < datums->GetBRepAccessCount(); ++i) {
            HevKrRefPtr<HevKrBRepAccess> item = datums->GetBRepAccess(i);
            AddDatumInput(item.Get(), true, kDatumMark);
        }
    }
    m_matchedSlot.clear();
    m_referenceSlot.clear();
    m_matchedSide.clear();
    m_referenceSide.clear();
    HevKrParArray* matchings = FindArray(u"MatchingParArray");
    if (matchings == nullptr) {
        return;
    }
    for (int i = 0; i < matchings->GetCount(); ++i) {
        // The placeholders go in before the element is examined, so that a skipped or incomplete
        // matching still has its entry and the vectors stay aligned with the array.
        m_matchedSlot.push_back(-1);
        m_referenceSlot.push_back(-1);
        m_matchedSide.push_back(-1);
        m_referenceSide.push_back(-1);
        HevKrRefPtr<HevKrParList> element;
        if (!matchings->GetElement(i, element) || !element) {
            continue;
        }
        HevKrRefPtr<HevKrParBase> a, b;
        element->FindChild(HevKrWString(u"MatchSurfaceOnInput"), a);
        element->FindChild(HevKrWString(u"MatchReferenceOnInput"), b);
        auto* matched = dynamic_cast<HevKrFeatureInput*>(a.Get());
        auto* reference = dynamic_cast<HevKrFeatureInput*>(b.Get());
        // Both sides must be present before either is added; a half-defined matching thus brings
        // in no datum. Of each side only the first reference is used.
        if (matched == nullptr || reference == nullptr || matched->GetBRepAccessCount() < 1 ||
            reference->GetBRepAccessCount() < 1) {
            continue;
        }
        const int m = AddDatumInput(matched->GetBRepAccess(0).Get(), false, kDatumMark);
        if (m != -1) m_matchedSlot.back() = m;
        const int r = AddDatumInput(reference->GetBRepAccess(0).Get(), false, kReferenceMark);
        if (r != -1) m_referenceSlot.back() = r;
    }
}

// Fills the slots with shapes in the order ReadDatumInputs numbered them. A slot has a body plus a
// surface or a curve, and m_firstSlot and m_lastSlot give the inclusive range of each datum. With
// keepBaseline true the present shapes become the new baseline; with false the earlier baseline
// stays untouched, so that edited shapes can still be compared with it.
void RynModelingCmdOperator::BuildDatumTopology(bool keepBaseline) {
    m_faces.clear();
    m_surfaces.clear();
    m_curves.clear();
    m_firstSlot.clear();
    m_lastSlot.clear();
    if (keepBaseline) {
        m_baselineFaces.clear();
        m_baselineSurfaces.clear();
    }
    for (std::size_t d = 0; d < m_datumInfos.size(); ++d) {
        const int first = GetFaceSlotCount();
        m_firstSlot.push_back(first);
        HevKrRefPtr<HevKrTopBody> body = MakeDatumBody(m_datumInfos[d].Get());
        if (body) {
            HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(body.Get());
            std::vector<HevKrRefPtr<HevKrTopFace>> faces;
            body->GetFaces(faces);
            std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
            HevKrRefPtr<KrxNurbsPCurve> onSurface;
            // Edges are collected only for a body without faces, so the test for a single curve on
            // a surface below cannot succeed for a face's border.
            if (faces.empty()) {
                body->GetEdges(edges);
            }
            // One slot per curve, its body made from the curve.
            const auto addCurveSlot = [&](const HevKrRefPtr<KrxCurve>& curve) {
                HevKrRefPtr<HevKrTopBody> piece = curve ? factory->CreateBodyFromKernelCurve(nullptr, curve, false)
                                                        : HevKrRefPtr<HevKrTopBody>();
                // The entry is made even if there is no curve or body, since leaving it out would
                // shift the numbers of the slots after it.
                m_faces.emplace_back(piece);
                m_surfaces.emplace_back();
                m_curves.push_back(curve);
                if (keepBaseline) {
                    m_baselineFaces.emplace_back(piece);
                    m_baselineSurfaces.emplace_back();
                }
            };
            if (edges.size() == 1 && edges[0] && edges[0]->GetCurveOnSurface(onSurface)) {
                // A curve on a surface stays one: its polygon is edited on
                // the surface and it is written back as a curve on it.
                addCurveSlot(HevKrRefPtr<KrxCurve>(onSurface.Get()));
            } else if (faces.empty()) {
                HevKrRefPtr<KrxWire> wire;
                body->GetOrientedEdgeWire(wire);
                // One slot per curve, in wire order: the same count that CountSlots took from the
                // wire.
                for (int c = 0; wire && c < wire->GetCurveCount(); ++c) {
                    HevKrRefPtr<KrxCurve> curve;
                    wire->GetCurve(curve, c);
                    addCurveSlot(curve);
                }
            } else {
                for (const HevKrRefPtr<HevKrTopFace>& face : faces) {
                    HevKrRefPtr<KrxNurbsDiPar> surface;
                    face->GetSurface(surface, true);
                    HevKrRefPtr<HevKrTopBody> piece;
                    if (surface && face->IsUntrimmed(true, kUntrimmedTolerance)) {
                        piece = factory->CreateBodyFromSurface(nullptr, surface, 1);
                    } else if (surface) {
                        // A trimmed face keeps its trims: the face is copied and the surface
                        // fetched above is put under the copy. If the copy or the replacement
                        // fails, the slot has its surface but no body.
                        auto journal = HevKrMakeRef<HevKrJournal>();
                        HevKrRefPtr<HevKrTopFace> copy = factory->CopyFace(nullptr, journal.Get(), face, false);
                        if (copy && copy->ReplaceSurface(surface.Get())) {
                            piece = factory->CreateBodyFromFace(HevKrRefPtr<HevKrTopCell>(copy), 1);
                        }
                    }
                    m_faces.emplace_back(piece);
                    m_surfaces.push_back(surface);
                    m_curves.emplace_back();
                    if (keepBaseline) {
                        m_baselineFaces.emplace_back(piece);
                        m_baselineSurfaces.push_back(surface);
                    }
                }
            }
        }
        // If nothing was added, this is one less than the first slot, which CollectModifiedDatums
        // reads as an empty datum.
        m_lastSlot.push_back(GetFaceSlotCount() - 1);
    }
}

// Both bounds are needed: the flags come from ReadDatumInputs and the slots from
// BuildDatumTopology, and between the two calls the vectors can differ in length.
bool RynModelingCmdOperator::IsSlotActive(int slot) const {
    return slot >= 0 && slot < static_cast<int>(m_active.size()) && slot < GetFaceSlotCount() && m_active[slot] != 0;
}

// Applies only to a slot that already has a surface; curve slots, bad slot numbers and a null
// surface leave things as they are. The body is built anew from the surface, so that m_faces and
// m_surfaces go on describing the same shape.
void RynModelingCmdOperator::SetSlotSurface(int slot, const HevKrRefPtr<KrxNurbsDiPar>& surface) {
    if (slot < 0 || slot >= GetFaceSlotCount() || !m_surfaces[slot] || !surface) {
        return;
    }
    m_surfaces[slot] = surface;
    m_faces[slot] = HevKrRefPtr<HevKrTopObject>(GetBoundTopFactory(nullptr)->CreateBodyFromSurface(nullptr, surface, 1));
    // As every tool that changes a slot does: its net shows the new surface,
    // so that the next application of the nets keeps it.
    UpdateControlNet(slot);
}

void RynModelingCmdOperator::SetControlPointMatching(bool on) {
    if (on) {
        for (const auto& info : m_datumInfos) {
            // The marks have to go before the refresh, which replaces m_datumInfos and so loses
            // track of the objects marked so far. The refresh marks those still in use again.
            if (info) info->SetSelectionMark(false, 0);
        }
    }
    RunRefreshSequence();
}

// Remembers the target for EndMorphing. The index counts entries of SelectedDatums, whereas
// m_editedSlot is the last face slot and does not depend on it; with no slots it is -1. An index
// outside the selection leaves m_editedDatumInfo empty, and EndMorphing then only resets the
// state.
void RynModelingCmdOperator::SetMorphTarget(int index) {
    m_editedDatum = index;
    m_editedSlot = GetFaceSlotCount() - 1;
    m_editedDatumInfo.Reset();
    HevKrParList* list = GetParameterList();
    HevKrRefPtr<HevKrParBase> found;
    if (list != nullptr) {
        list->FindChild(HevKrWString(u"SelectedDatums"), found);
    }
    auto* datums = dynamic_cast<HevKrFeatureInput*>(found.Get());
    if (datums != nullptr && index >= 0 && index < datums->GetBRepAccessCount()) {
        HevKrRefPtr<HevKrBRepAccess> item = datums->GetBRepAccess(index);
        if (item && item->GetFeatureInfo() != nullptr) {
            m_editedDatumInfo = HevKrRefPtr<HevKrFeatureInfo>(item->GetFeatureInfo());
        }
    }
}

void RynModelingCmdOperator::EndMorphing() {
    // A target whose object is gone (deleted meanwhile, e.g. by an undo) is
    // neither taken out of the selection nor deleted again.
    if (m_editedDatumInfo && m_editedDatumInfo->IsValid() && !m_editedDatumInfo->IsDeleted()) {
        HevKrParList* list = GetParameterList();
        HevKrRefPtr<HevKrParBase> found;
        if (list != nullptr) {
            list->FindChild(HevKrWString(u"SelectedDatums"), found);
        }
        auto* datums = dynamic_cast<HevKrFeatureInput*>(found.Get());
        if (datums != nullptr && m_editedDatum >= 0 && m_editedDatum < datums->GetBRepAccessCount()) {
            // The entry leaves the selection before the object is deleted, so the refresh after it
            // no longer reads that object. As it is removed by index, the order of SelectedDatums
            // must not change between SetMorphTarget and this point.
            datums->RemoveBRepAccessAt(m_editedDatum);
            datums->PublishModify();
            DeleteFreeform(m_editedDatumInfo);
            RunRefreshSequence();
        }
    }
    // Runs on each path, so a target is used up even when nothing was deleted.
    m_editedDatum = -1;
    m_editedSlot = -1;
    m_editedDatumInfo.Reset();
}

// Only stores the motion; RunDatumAction applies it with code 31. A second call before that
// replaces the first motion and does not add to it.
void RynModelingCmdOperator::SetTransformation(const Krx3DVector& translation, const Krx3x3Matrix& rotation,
                                               const Krx3DPoint& centre) {
    m_transformationVector = translation;
    m_transformationMatrix = rotation;
    m_transformationCentre = centre;
}

void RynModelingCmdOperator::ClearToolArrayChanges() {
    for (const char16_t* name : {u"SplitToolArray", u"SmoothToolArray"}) {
        if (HevKrParArray* array = FindArray(name)) {
            array->ClearChanged();
        }
    }
}

// Turns a tool's result into a document object and selects it. The new datum has no slot yet: the
// raised flag makes the next ApplyModificationInfoToInputs, which reads the inputs and fills the
// slots, rebuild the nets as well.
void RynModelingCmdOperator::AddCreatedDatum(HevKrRefPtr<HevKrTopObject> body) {
    if (!body) {
        return;
    }
    HevKrRefPtr<HevKrFeatureInfo> info = CreateFreeform(body);
    // Gives up this method's own hold on the body as soon as the object is made from it.
    body.Reset();
    HevKrParList* list = GetParameterList();
    HevKrRefPtr<HevKrParBase> found;
    if (list != nullptr) {
        list->FindChild(HevKrWString(u"SelectedDatums"), found);
    }
    auto* datums = dynamic_cast<HevKrFeatureInput*>(found.Get());
    if (datums != nullptr && info && info->IsValid()) {
        auto item = HevKrMakeRef<HevKrBRepAccess>();
        item->SetFeatureInfo(info.Get());
        datums->AddBRepAccess(item.Get());
        m_inputChanged = true;
    }
}

// Finds the shape behind a tool's element number, which runs through the surface nets first and
// then the curve nets. With two surface and three curve nets, element 3 is curve net 1. The
// outputs are emptied at the start, so they are null after a failure. Even on success the body can
// be null, if none could be built for the slot.
bool RynModelingCmdOperator::GetToolTarget(int element, HevKrRefPtr<HevKrTopObject>& body,
                                           HevKrRefPtr<KrxNurbsDiPar>& surface,
                                           HevKrRefPtr<KrxCurve>& curve) const {
    body.Reset();
    surface.Reset();
    curve.Reset();
    HevKrParArray* surfaces = FindArray(u"ControlPtNurbsSurfaces");
    HevKrParArray* curves = FindArray(u"ControlPtNurbsCurves");
    const int surfaceCount = surfaces != nullptr ? surfaces->GetCount() : 0;
    const int curveCount = curves != nullptr ? curves->GetCount() : 0;
    if (element < 0) {
        return false;
    }
    if (element < surfaceCount) {
        if (element >= static_cast<int>(m_surfaceElementSlots.size())) return false;
        const int slot = m_surfaceElementSlots[element];
        if (slot < 0 || slot >= GetFaceSlotCount()) return false;
        body = m_faces[slot];
        surface = m_surfaces[slot];
        return true;
    }
    const int index = element - surfaceCount;
    if (index >= curveCount || index >= static_cast<int>(m_curveElementSlots.size())) {
        return false;
    }
    const int slot = m_curveElementSlots[index];
    if (slot < 0 || slot >= GetFaceSlotCount()) return false;
    body = m_faces[slot];
    // The curve is passed out only in NURBS form; for another kind the caller gets the body alone.
    if (dynamic_cast<KrxNurbsMonoForm*>(m_curves[slot].Get()) != nullptr) {
        curve = m_curves[slot];
    }
    return true;
}

void RynModelingCmdOperator::GetDatumInfos(InfoList& out) const {
    // Inserting a vector's own range into itself is undefined behaviour in C++, so the member list
    // is not appended to itself.
    if (&out == &m_datumInfos) {
        return;
    }
    out.insert(out.end(), m_datumInfos.begin(), m_datumInfos.end());
}

// Returns the first element whose named child is modified, so with several changed nets only the
// one with the lowest index is reported. A null array or no change gives -1.
int RynModelingCmdOperator::FindModifiedElement(HevKrParArray* array, const HevKrWString& child) {
    if (array == nullptr) {
        return -1;
    }
    for (int i = 0; i < array->GetCount(); ++i) {
        HevKrRefPtr<HevKrParList> element;
        HevKrRefPtr<HevKrParBase> found;
        if (array->GetElement(i, element) && element) {
            element->FindChild(child, found);
        }
        if (found && found->IsModified()) {
            return i;
        }
    }
    return -1;
}

// ---- control nets

void RynModelingCmdOperator::RebuildControlPointArrays() {
    // Makes the nets anew from the active slots, in slot order. With slot 0 a face, slot 1 an
    // inactive face, slot 2 a curve and slot 3 a face, the surface nets belong to slots {0, 3} and
    // the curve net to {2}. These two lists are the link from a net back to its slot.
    HevKrParArray* surfaces = FindArray(u"ControlPtNurbsSurfaces");
    HevKrParArray* curves = FindArray(u"ControlPtNurbsCurves");
    HevKrParList* list = GetParameterList();
    if (surfaces == nullptr || curves == nullptr || list == nullptr) {
        return;
    }
    surfaces->RemoveElements(true, false);
    curves->RemoveElements(true, false);
    m_surfaceElementSlots.clear();
    m_curveElementSlots.clear();
    const bool bezier = list->GetBool(HevKrWString(u"NurbsBezierModelling"));
    for (int s = 0; s < GetFaceSlotCount(); ++s) {
        if (!IsSlotActive(s)) {
            continue;
        }
        if (m_surfaces[s]) {
            surfaces->AddElement(-1, -1, false);
            // Recorded before the element is fetched, so that the list keeps its pairing with the
            // array even if the fetch fails.
            m_surfaceElementSlots.push_back(s);
            HevKrRefPtr<HevKrParList> element;
            if (!surfaces->GetElement(surfaces->GetCount() - 1, element) || !element) continue;
            HevKrParNurbsDiParAccess access(element);
            // The real surface goes in first and remains if no substitute can be made. The
            // substitute of order 4, degree 3, replaces it only in the net; m_surfaces keeps the
            // real one.
            access.SetSurface(m_surfaces[s], false);
            HevKrRefPtr<KrxNurbsDiPar> simulated;
            KrxSimulatedCPS substitute;
            if (bezier && substitute.SetupSurface(*m_surfaces[s], 4, 4, simulated)) {
                access.SetSimulatedOrders(4, 4);
                access.SetSurface(simulated, false);
            }
        } else if (m_curves[s]) {
            curves->AddElement(-1, -1, false);
            m_curveElementSlots.push_back(s);
            HevKrRefPtr<HevKrParList> element;
            if (!curves->GetElement(curves->GetCount() - 1, element) || !element) continue;
            HevKrParCurveAccess access(element);
            access.SetCurve(m_curves[s], true);
            auto* nurbs = dynamic_cast<KrxNurbsMonoForm*>(m_curves[s].Get());
            HevKrRefPtr<KrxNurbsMonoForm> simulated;
            KrxSimulatedCPS substitute;
            if (bezier && nurbs != nullptr && substitute.SetupCurve(*nurbs, 4, simulated)) {
                access.SetSimulatedOrder(4);
                access.SetCurve(HevKrRefPtr<KrxCurve>(simulated), true);
            }
        }
    }
    // A second pass, because PlaceSmoothingTool looks the slot up in the element lists, which must
    // be complete. Where more than one slot is symmetric, the code of the last one stays.
    for (int s = 0; s < GetFaceSlotCount(); ++s) {
        if (!IsSlotActive(s)) {
            continue;
        }
        PlaceSmoothingTool(s);
        int code = -1;
        if (DetectSymmetryPlane(s, code)) {
            list->SetBool(HevKrWString(u"MeshSymmetry"), true);
            list->SetInt(HevKrWString(u"MeshSymmetryPlaneXYZ"), code);
        }
    }
    // Filling the arrays is not an edit, so the change marks are cleared before the arrays are
    // published.
    surfaces->ClearChanged();
    curves->ClearChanged();
    surfaces->PublishModify();
    if (curves->GetCount() > 0) {
        curves->MakeCurrentElement(curves->GetCount() - 1);
    }
    curves->PublishModify();
    list->PublishModify();
}

// Writes the shape of one slot into its existing net; elements are neither added nor removed, so
// net indices held elsewhere stay valid. An inactive slot has no net and is skipped. The smoothing
// tool and the symmetry setting depend on the shape and are updated with it.
void RynModelingCmdOperator::UpdateControlNet(int slot) {
    if (!IsSlotActive(slot)) {
        return;
    }
    HevKrParArray* surfaces = FindArray(u"ControlPtNurbsSurfaces");
    HevKrParArray* curves = FindArray(u"ControlPtNurbsCurves");
    if (surfaces != nullptr && m_surfaces[slot]) {
        const int e = FindIndexOf(m_surfaceElementSlots, slot);
        HevKrRefPtr<HevKrParList> element;
        if (e >= 0 && surfaces->GetElement(e, element) && element) {
            HevKrParNurbsDiParAccess access(element);
            access.SetSurface(m_surfaces[slot], false);
            surfaces->PublishModify();
        }
    } else if (curves != nullptr && m_curves[slot]) {
        const int e = FindIndexOf(m_curveElementSlots, slot);
        HevKrRefPtr<HevKrParList> element;
        if (e >= 0 && curves->GetElement(e, element) && element) {
            HevKrParCurveAccess access(element);
            access.SetCurve(m_curves[slot], true);
            curves->PublishModify();
        }
    }
    PlaceSmoothingTool(slot, true);
    UpdateMeshSymmetry(slot, true);
}

void RynModelingCmdOperator::PlaceSmoothingTool(int slot, bool /*flag*/) {
    HevKrParArray* tools = FindArray(u"SmoothToolArray");
    // The tool shares the index of the surface net. A curve slot is not in that list, gets -1 and
    // is left alone.
    const int a = FindIndexOf(m_surfaceElementSlots, slot);
    if (tools == nullptr || a < 0 || a >= tools->GetCount() || slot < 0 || slot >= GetFaceSlotCount() ||
        !m_surfaces[slot]) {
        return;
    }
    HevKrRefPtr<HevKrParList> element;
    if (!tools->GetElement(a, element) || !element) {
        return;
    }
    HevKrRefPtr<HevKrParBase> found;
    element->FindChild(HevKrWString(u"SmoothingTool"), found);
    // The tool element is itself the "SmoothingTool" list.
    HevKrParList* tool = found ? dynamic_cast<HevKrParList*>(found.Get()) : element.Get();
    if (tool == nullptr) {
        return;
    }
    HevKrRefPtr<HevKrParBase> position;
    tool->FindChild(HevKrWString(u"SmoothToolPos"), position);
    HevKrRefPtr<HevKrParValue> value(dynamic_cast<HevKrParValue*>(position.Get()));
    if (!value) {
        return;
    }
    HevKrParValueAccess access(value);
    std::vector<Krx3DPoint> points;
    access.GetPoints(points);
    Krx3DVector direction(0.0, 0.0, 1.0);
    // The stored value is read as an origin followed by a direction. The direction is kept, with z
    // as the fallback, and only the origin moves to the middle of the surface.
    if (points.size() >= 2) {
        direction = Krx3DVector(points[1][0], points[1][1], points[1][2]);
    }
    Krx3DPoint middle;
    m_surfaces[slot]->GetMidPoint(middle);
    access.SetAxis(middle, direction);
    tools->PublishModify();
}

// Only switches symmetry on. For a slot without a symmetric net the present settings stay as they
// are and the result is false.
bool RynModelingCmdOperator::UpdateMeshSymmetry(int slot, bool publish) {
    int code = -1;
    HevKrParList* list = GetParameterList();
    if (list == nullptr || !DetectSymmetryPlane(slot, code)) {
        return false;
    }
    list->SetBool(HevKrWString(u"MeshSymmetry"), true);
    list->SetInt(HevKrWString(u"MeshSymmetryPlaneXYZ"), code);
    if (publish) {
        list->PublishModify();
    }
    return true;
}

// Returns whether the net of the slot is symmetric and names the plane in code: 0, 1 or 2 for a
// plane through the origin with its normal along x, y or z, and 5 for another plane.
bool RynModelingCmdOperator::DetectSymmetryPlane(int slot, int& code) const {
    code = -1;
    if (slot < 0 || slot >= static_cast<int>(m_surfaces.size()) || slot >= static_cast<int>(m_curves.size())) {
        return false;
    }
    KrxMatPlane plane;
    bool symmetric = false;
    if (const KrxNurbsDiPar* surface = m_surfaces[slot].Get()) {
        // Small nets are not tested: 3 by 3 points are passed over, while 4 by 2 are enough.
        // Curves likewise need at least four points.
        if (surface->GetNumberOfControlPointsU() > 3 || surface->GetNumberOfControlPointsV() > 3) {
            symmetric = IsSurfaceNetSymmetric(surface, plane);
        }
    } else if (const auto* curve = dynamic_cast<const KrxNurbsMonoForm*>(m_curves[slot].Get())) {
        if (curve->GetNumberOfControlPoints() > 3) {
            symmetric = IsCurvePolygonSymmetric(curve, plane);
        }
    }
    if (!symmetric) {
        return false;
    }
    Krx3DPoint o;
    Krx3DVector n;
    plane.GetOrigin(o);
    plane.GetNormal(n);
    const double t = kPlaneOriginTolerance;
    // The plane's origin is compared only along the axis in question. A mirror plane at x = 5 with
    // normal (1, 0, 0) fails the x test on its origin and the others on its normal, and ends with
    // 5. For the normal (0, -1, 0) through the origin the sign is ignored and the code is 1.
    if (std::fabs(o[0]) > t && std::fabs(o[1]) > t && std::fabs(o[2]) > t) {
        code = 5;
    } else if (std::fabs(o[0]) <= t && std::fabs(std::fabs(n[0]) - 1.0) < kMirrorTolerance) {
        code = 0;
    } else if (std::fabs(o[1]) <= t && std::fabs(std::fabs(n[1]) - 1.0) < kMirrorTolerance) {
        code = 1;
    } else if (std::fabs(o[2]) <= t && std::fabs(std::fabs(n[2]) - 1.0) < kMirrorTolerance) {
        code = 2;
    } else {
        code = 5;
    }
    return true;
}
