#include "features/surface/RynModelingCmdOperator.h"

#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParList.h"
#include "model/features/HevKrParFactory.h"

namespace {

constexpr const char16_t* kTypeName = u"HevKrXModelingCmd";
constexpr double kDegreesPerRadian = 57.29577951308232;

// Roles: 0 a working value not stored with the feature, 2 stored, 4 stored
// and also taken back from the command's local undo snapshots.
void AddModelingParameters(HevKrParFactory& f, const HevKrRefPtr<HevKrParList>& list) {
    // Values: (name, role, value, disabled, marked); a disabled value is not
    // free for the dialog, a marked one takes part in update mode 3.
    auto boolean = [&](const char16_t* name, int role, bool value, bool disabled = false, bool marked = false,
                       bool withDefault = true) {
        f.AddBoolParameter(list, name, role, value, 0, !disabled, marked, withDefault);
    };
    auto integer = [&](const char16_t* name, int role, int value, bool disabled = false, bool marked = false,
                       bool withDefault = true) {
        f.AddIntParameter(list, name, role, value, 0, !disabled, marked, withDefault);
    };
    auto dbl = [&](const char16_t* name, int role, double value, int magnitude = 0, bool disabled = false) {
        f.AddDoubleParameter(list, name, role, value, magnitude, !disabled, false, true);
    };
    auto input = [&](const char16_t* name, int role, bool marked = false) {
        f.AddFeatureInput(list, name, role, false, false, marked, false);
    };
    const Krx3DPoint origin(0.0, 0.0, 0.0);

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
    f.AddNurbsSurfaceArray(list, u"ControlPtNurbsSurfaces", 0);
    f.AddNurbsCurveArray(list, u"ControlPtNurbsCurves", 0);
    f.AddNurbsSurfaceArray(list, u"ControlPtReferenceFaces", 0);
    f.AddNurbsCurveArray(list, u"ControlPtReferenceCurves", 0);
    boolean(u"CtrlPtMeshGlobal", 0, false);
    boolean(u"CtrlPtMeshFixAreaEnabled", 0, false);
    boolean(u"MeshSymmetry", 0, false);
    integer(u"MeshSymmetryPlaneXYZ", 0, 1);
    f.AddAxisParameter(list, u"MeshSymmetryExplicit", 2, origin, Krx3DDirection(0.0, 1.0, 0.0), true);
    boolean(u"NurbsBezierModelling", 0, false);
    f.AddIntArrayParameter(list, u"NurbsBezierModellingParam", 0);
    boolean(u"NurbsPointModelling", 0, false);
    boolean(u"NurbsIsoCrvUModelling", 0, false);
    boolean(u"NurbsIsoCrvVModelling", 0, false);
    boolean(u"NurbsAngleLawModelling", 0, false);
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
    f.AddMatchingArray(list, u"MatchingParArray", 4);
    f.AddTextListParameter(list, u"MatchNameList", 4);
    integer(u"ExplicitMatching", 4, -1);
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

RynModelingCmdOperator::RynModelingCmdOperator() {
    HevKrRefPtr<HevKrParList> unused;
    CreateParameterList(unused);
}

RynModelingCmdOperator::~RynModelingCmdOperator() = default;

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

int RynModelingCmdOperator::Execute(int /*mode*/) { return 0; }

bool RynModelingCmdOperator::HasRequiredInputs() { return true; }

HevKrWString RynModelingCmdOperator::GetFeatureType() const { return HevKrWString(kTypeName); }

int RynModelingCmdOperator::RunDatumAction(int mode) {
    HevKrParList* list = GetParameterList();
    if (list == nullptr) {
        return 0;
    }
    // The action codes and their tools: 2 control-point changes, 3 smoothing,
    // 4 matchings, 17 four-point patch, 20 and 29 curves from points, 22
    // projection patch, 25, 26 and 36 split, trim and iso-curve, 31
    // transformation, 32 3D scaling, 38 mesh symmetry. None of these tools
    // is in this build, so every code changes nothing; the code is consumed
    // whatever it was.
    list->SetInt(HevKrWString(u"OperatorType"), 2);
    if (mode == 0 || mode == 2) {
        HevKrErrorMsgHandler::Instance()->PublishMessages(3, false);
    }
    return 0;
}

int RynModelingCmdOperator::FindIndexOf(const std::vector<int>& values, int value) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (values[i] == value) {
            return static_cast<int>(i);
        }
    }
    return -1;
}
