#include "model/features/HevKrParTemplates.h"

#include <string>

#include "model/document/HevKrSpecInput.h"
#include "model/features/HevKrParFactory.h"
#include "model/features/HevKrParTemplatesBuild.h"

namespace {

// Magnitudes of numbers.
constexpr int kLength = 4;
constexpr int kAngle = 5;
constexpr int kPercent = 6;

// Adder arguments, named so that the calls below read as a listing.
constexpr bool kFree = true;
constexpr bool kNotFree = false;
constexpr bool kUpdate3 = true;
constexpr bool kUpdate2 = false;
constexpr bool kNoDefault = false;

// Half a degree in radians, truncated as documents have always stored it.
constexpr double kHalfDegree = 0.00872664626;

// Every input of the shared lists is made not highlighted, without the
// creation option and collected by its feature.
void AddInput(HevKrParFactory& f, const HevKrRefPtr<HevKrParList>& list, const char16_t* name, int persistMode,
              bool updateMode3 = false) {
    f.AddFeatureInput(list, name, persistMode, false, false, updateMode3, true);
}

HevKrRefPtr<HevKrParList> BuildHevKrFeature(HevKrParFactory& f) {
    auto list = HevKrParTemplatesBuild::MakeList(u"HevKrFeature", 1, u"HevKrFeature", u"GSMGeom");
    HevKrAddStandardEntries(f, *list, 1);
    list->AddParameter(HevKrMakeRef<HevKrSpecInput>(HevKrWString(u"BRepFeatures"), 2, true));
    return list;
}

// The approximation settings; the older form also carries the second normal
// tolerance and the curvature tolerance.
HevKrRefPtr<HevKrParList> BuildApproximation(HevKrParFactory& f, bool newForm) {
    auto list = HevKrParTemplatesBuild::MakeList(newForm ? u"Approximation1_2" : u"Approximation", 1);
    f.AddIntParameter(list, u"ApproxOrder", 1, 6);
    f.AddDoubleParameter(list, u"ApproxTolerance", 1, 0.01, kLength);
    f.AddDoubleParameter(list, u"NormalTolerance", 1, kHalfDegree, kAngle);
    if (!newForm) {
        f.AddDoubleParameter(list, u"NewNormalTolerance", 1, kHalfDegree, kAngle);
        f.AddDoubleParameter(list, u"ApproxCurvatureTolerance", 1, 0.1, kPercent, kFree, kUpdate3);
    }
    f.AddDoubleParameter(list, u"SegmentTolerance", 1, 0.1, kLength);
    f.AddDoubleParameter(list, u"SmoothingFactor", 1, 0.1);
    f.AddIntParameter(list, u"Parametrisierung", 1, 0);
    f.AddIntParameter(list, u"KnotQuality", 1, 0);
    f.AddBoolParameter(list, u"TolerancesTab", 1, true);
    return list;
}

HevKrRefPtr<HevKrParList> BuildSmoothingParameter(HevKrParFactory& f) {
    auto list = HevKrParTemplatesBuild::MakeList(u"SmoothingParameter", 1);
    f.AddDoubleParameter(list, u"SmoothTolerance", 1, 0.01);
    f.AddIntParameter(list, u"SmoothEdgeCondition", 1, 0);
    f.AddBoolParameter(list, u"SmoothExactEdgeCondition", 1, false);
    f.AddIntParameter(list, u"SmoothResultSegmentsU", 2, 0);
    f.AddIntParameter(list, u"SmoothResultSegmentsV", 2, 0);
    f.AddDoubleParameter(list, u"SmoothSurfResultDeviation", 2, 0.0);
    f.AddDoubleParameter(list, u"SmoothCurvResultDeviation", 2, 0.0);
    f.AddBoolParameter(list, u"SmoothRemoveKnots", 1, false);
    f.AddBoolParameter(list, u"SmoothDecreaseOrder", 1, false);
    f.AddBoolParameter(list, u"SmoothGlobal", 1, false);
    f.AddBoolParameter(list, u"SmoothUpgrade", 1, false);
    f.AddIntParameter(list, u"SmoothContinuity", 1, 0);
    f.AddIntParameter(list, u"SmoothSingleCellID", 0, -1);
    f.AddIntParameter(list, u"SmoothMinOrderU", 1, 6);
    f.AddDoubleParameter(list, u"SmoothSpareDouble", 1, 1.0);
    f.AddIntParameter(list, u"SmoothSpareInt", 1, 0);
    f.AddBoolParameter(list, u"SmoothSpareBool", 1, false);
    f.AddIntParameter(list, u"ConvertNURBS", 0, 0);
    f.AddDoubleParameter(list, u"ConvertTolerance", 0, 0.1);
    f.AddIntParameter(list, u"ConvertMaxOrder", 0, 6);
    f.AddIntParameter(list, u"ConvertOrderU", 0, 6);
    f.AddIntParameter(list, u"ConvertOrderV", 0, 6);
    return list;
}

HevKrRefPtr<HevKrParList> BuildSmoothingTool(HevKrParFactory& f) {
    auto list = HevKrParTemplatesBuild::MakeList(u"SmoothingTool", 0);
    f.AddBoolParameter(list, u"SmoothSingleAction", 0, false);
    f.AddIntParameter(list, u"SmoothSingleID", 0, -1);
    f.AddStringParameter(list, u"SmoothSingleName", 0, "SmoothTool");
    f.AddAxisParameter(list, u"SmoothToolPos", 0);
    return list;
}

HevKrRefPtr<HevKrParList> BuildSurfaceCreationTool(HevKrParFactory& f) {
    auto list = HevKrParTemplatesBuild::MakeList(u"SurfaceCreationTool", 0);
    f.AddBoolParameter(list, u"SrfCreationSingleAction", 0, false);
    f.AddIntParameter(list, u"SrfCreationSingleID", 0, -1);
    f.AddAxisParameter(list, u"SrfCreationToolPos", 0);
    return list;
}

HevKrRefPtr<HevKrParList> BuildSplitTool(HevKrParFactory& f) {
    auto list = HevKrParTemplatesBuild::MakeList(u"SplitTool", 0);
    f.AddBoundFrame8Parameter(list, u"SplitPosition", 0);
    f.AddBoundFrame8Parameter(list, u"SplitActionPos", 0);
    f.AddBoundFrame8Parameter(list, u"TrimActionPos", 0);
    f.AddIntParameter(list, u"SplitUVDirection", 0, 0);
    f.AddBoolParameter(list, u"SplitSwitchUV", 0, false);
    f.AddBoolParameter(list, u"SplitAction", 0, false);
    f.AddDoubleParameter(list, u"SplitUParameter", 0, 0.0);
    f.AddDoubleParameter(list, u"SplitVParameter", 0, 0.0);
    f.AddBoolParameter(list, u"SplitGetCenter", 0, false);
    f.AddBoolParameter(list, u"SplitCreateCurve", 0, false);
    f.AddBoolParameter(list, u"SplitAssemble", 0, false);
    return list;
}

// A bilinear-by-quadratic patch: orders 2 and 3, 2 by 3 control points.
HevKrRefPtr<HevKrParList> BuildNurbsSurface(HevKrParFactory& f) {
    auto list = HevKrParTemplatesBuild::MakeList(u"NurbsSurface", 1, u"HevNurbsSurface");
    const int orders[] = {2, 3};
    f.AddIntArrayParameter(list, u"NurbsSrfOrder", 1, 2, orders);
    f.AddBoolParameter(list, u"NurbsSrfRational", 1, false);
    f.AddIntPairParameter(list, u"NurbsSrfNumberCtrlPoints", 1, 2, 3);
    const double points[] = {100, 100, 100, 100, 200, 100, 100, 300, 100,
                             200, 100, 100, 200, 200, 100, 200, 300, 100};
    f.AddSurfacePointsParameter(list, u"NurbsSrfCtrlPoints", 1, 6, points);
    const double knots[] = {0.0, 1.0};
    f.AddDoubleArrayParameter(list, u"NurbsSrfUKnots", 1, 2, knots);
    f.AddDoubleArrayParameter(list, u"NurbsSrfVKnots", 1, 2, knots);
    const int uMultis[] = {2, 2};
    const int vMultis[] = {3, 3};
    f.AddIntArrayParameter(list, u"NurbsSrfUMultis", 1, 2, uMultis);
    f.AddIntArrayParameter(list, u"NurbsSrfVMultis", 1, 2, vMultis);
    const int fixRows[] = {0, 0, 0, 0};
    f.AddIntArrayParameter(list, u"NurbsSrfFixRows", 1, 4, fixRows);
    const bool fixSel[] = {false, false, false, false, false, false};
    f.AddBoolArrayParameter(list, u"NurbsSrfFixSel", 0, 6, fixSel);
    const int position[] = {-1, -1};
    f.AddIntArrayParameter(list, u"NurbsSrfCurrentPosition", 1, 2, position);
    f.AddIntParameter(list, u"NurbsSrfModellingType", 0, 0);
    f.AddBoolParameter(list, u"ExtrapolationMode", 0, false);
    f.AddIntParameter(list, u"KrTopId", 1, 0);
    f.AddIntParameter(list, u"TopCADId", 0, 0);
    f.AddIntParameter(list, u"OrderUOfSimultedCPS", 0, 0);
    f.AddIntParameter(list, u"OrderVOfSimultedCPS", 0, 0);
    return list;
}

// A straight two-point curve of order 2.
HevKrRefPtr<HevKrParList> BuildNurbsCurve(HevKrParFactory& f) {
    auto list = HevKrParTemplatesBuild::MakeList(u"NurbsCurve", 1, u"HevKrNurbsCurve");
    f.AddIntParameter(list, u"NurbsCrvOrder", 1, 2);
    f.AddBoolParameter(list, u"NurbsCrvRational", 1, false);
    const double points[] = {100, 100, 100, 100, 200, 100};
    f.AddCurvePointsParameter(list, u"NurbsCrvCtrlPoints", 1, 2, points);
    const double knots[] = {0.0, 1.0};
    f.AddDoubleArrayParameter(list, u"NurbsCrvKnots", 1, 2, knots);
    const int multis[] = {2, 2};
    f.AddIntArrayParameter(list, u"NurbsCrvMultis", 1, 2, multis);
    const int fixEnds[] = {0, 0};
    f.AddIntArrayParameter(list, u"NurbsCrvFixEnds", 1, 2, fixEnds);
    const bool fixSel[] = {false, false};
    f.AddBoolArrayParameter(list, u"NurbsCrvFixSel", 0, 2, fixSel);
    f.AddIntParameter(list, u"NurbsCrvCurrentPosition", 0, -1);
    f.AddDoubleArrayParameter(list, u"NurbsParametrization", 0, 2, knots);
    f.AddIntParameter(list, u"CurveType", 1, 1);
    f.AddIntParameter(list, u"NurbsCrvModellingType", 0, 0);
    f.AddIntParameter(list, u"CrvKrTopId", 1, 0);
    f.AddIntParameter(list, u"TopCADId", 0, 0);
    f.AddIntParameter(list, u"OrderOfSimultedCPS", 0, 0);
    return list;
}

HevKrRefPtr<HevKrParList> BuildModifiedEdgeInfo(HevKrParFactory& f) {
    auto list = HevKrParTemplatesBuild::MakeList(u"ModifiedEdgeInfo", 1, u"HevKrModifiedEdgeInfo");
    f.AddIntParameter(list, u"CellID", 1, 1);
    AddInput(f, list, u"CellReference", 1);
    f.AddNurbsCurveArray(list, u"EdgeGeometry", 1);
    f.AddIntParameter(list, u"CellType", 1, 1);
    f.AddBoolParameter(list, u"CellIsModified", 1, false);
    f.AddIntArrayParameter(list, u"CellModifFlags", 1);
    f.AddTextListParameter(list, u"VariantNames", 1);
    return list;
}

HevKrRefPtr<HevKrParList> BuildUntrimParameter(HevKrParFactory& f) {
    auto list = HevKrParTemplatesBuild::MakeList(u"UntrimParameter", 1);
    f.AddDoubleParameter(list, u"UntrimTolerance", 1, 0.01);
    f.AddIntParameter(list, u"UntrimMode", 1, 0);
    f.AddIntParameter(list, u"UntrimExtBoundaryMode", 1, 0);
    f.AddIntParameter(list, u"UntrimSingleCellID", 0, -1);
    f.AddBoolParameter(list, u"UntrimToOriginalEdges", 1, false);
    f.AddDoubleParameter(list, u"UntrimInnerPointToleranceSAG", 1, 0.2);
    f.AddDoubleParameter(list, u"UntrimInnerPointMaxFacetSize", 1, 10.0);
    f.AddDoubleParameter(list, u"UntrimInnerPointMinEdgeDist", 1, 1.0);
    return list;
}

HevKrRefPtr<HevKrParList> BuildUntrimTool(HevKrParFactory& f) {
    auto list = HevKrParTemplatesBuild::MakeList(u"UntrimTool", 0);
    f.AddBoolParameter(list, u"UntrimSingleAction", 0, false);
    f.AddIntParameter(list, u"UntrimSingleID", 0, -1);
    f.AddBoolParameter(list, u"UntrimNeeded", 0, false);
    f.AddAxisParameter(list, u"UntrimToolPos", 0);
    return list;
}

HevKrRefPtr<HevKrParList> BuildModifiedCellInfo(HevKrParFactory& f) {
    auto list = HevKrParTemplatesBuild::MakeList(u"ModifiedCellInfo", 1, u"HevModifiedCellInfo");
    f.AddIntParameter(list, u"CellID", 1, 1);
    AddInput(f, list, u"CellReference", 1);
    f.AddNurbsSurfaceArray(list, u"CellGeometry", 1);
    f.AddIntParameter(list, u"CellType", 1, 1);
    f.AddIntArrayParameter(list, u"CellRelimitFlags", 1);
    f.AddIntArrayParameter(list, u"CellTrimFlags", 1);
    f.AddBoolParameter(list, u"CellIsModified", 1, false);
    f.AddIntParameter(list, u"CellTopoIsModified", 1, 0);
    f.AddTextListParameter(list, u"VariantNames", 1);
    return list;
}

HevKrRefPtr<HevKrParList> BuildDisplayListParameter(HevKrParFactory& f) {
    auto list = HevKrParTemplatesBuild::MakeList(u"DisplayListParameter", 1, u"HevKrDisplayListParameter");
    f.AddIntParameter(list, u"DisplayListFilter", 1, 0);
    f.AddIntParameter(list, u"DisplayListType", 1, 0);
    f.AddStringParameter(list, u"DisplayListName", 1, "List");
    AddInput(f, list, u"DisplayListElements", 2);
    f.AddDoubleArrayParameter(list, u"DisplayListView", 1, kUpdate3);
    return list;
}

HevKrRefPtr<HevKrParList> BuildPointToolParameter(HevKrParFactory& f) {
    auto list = HevKrParTemplatesBuild::MakeList(u"PointToolParameter", 0);
    f.AddBoolParameter(list, u"PointToolAction", 0, false);
    f.AddBoolParameter(list, u"PointToolDelete", 0, false);
    f.AddIntParameter(list, u"PointToolInsertMode", 0, 0);
    f.AddAxisParameter(list, u"PointToolPosition", 0);
    f.AddStringParameter(list, u"PointToolText", 0, "Point");
    return list;
}

HevKrRefPtr<HevKrParList> BuildWorkPlaneParameter(HevKrParFactory& f) {
    auto list = HevKrParTemplatesBuild::MakeList(u"WorkPlaneParameter", 0);
    f.AddBoolParameter(list, u"WorkPlaneSelected", 0, false);
    f.AddFrameParameter(list, u"WorkPlanePlane", 0);
    return list;
}

HevKrRefPtr<HevKrParList> BuildProgressTask(HevKrParFactory& f) {
    auto list = HevKrParTemplatesBuild::MakeList(u"ProgressTask", 0);
    f.AddBoolParameter(list, u"InterruptableTask", 0, false);
    f.AddIntParameter(list, u"TaskState", 0, 0);
    f.AddIntParameter(list, u"TaskTotalNumSteps", 0, 0);
    f.AddStringParameter(list, u"TaskElementName", 0, "");
    f.AddIntParameter(list, u"TaskElementNumber", 0, 0);
    f.AddIntParameter(list, u"TaskNumElements", 0, 0);
    f.AddIntParameter(list, u"TaskStep", 0, 0);
    f.AddIntParameter(list, u"TaskNumSteps", 0, 0);
    return list;
}

}  // namespace

HevKrRefPtr<HevKrParList> HevKrParTemplatesBuild::MakeList(const char16_t* name, int persistMode,
                                                          const char16_t* featureName,
                                                          const char16_t* rootFeatureName) {
    const HevKrWString text(name);
    const bool typed = featureName != nullptr;
    return HevKrMakeRef<HevKrParList>(text.GetData(), text.GetLength(), HevKrParKindList, persistMode, true, typed,
                                      typed ? HevKrWString(featureName) : HevKrWString(),
                                      typed ? HevKrWString(rootFeatureName) : HevKrWString());
}

void HevKrAddStandardEntries(HevKrParFactory& f, HevKrParList& target, int P) {
    const HevKrRefPtr<HevKrParList> list(&target);
    // Stored state of a stored list, transient in a transient one.
    const int stateOrTransient = P != 0 ? 2 : 0;
    const int S = stateOrTransient;

    f.AddIntParameter(list, u"TransactionSuccess", 0, 0, 0, kFree, kUpdate2, kNoDefault);
    f.AddBoolParameter(list, u"ResultExists", 0, false, 0, kFree, kUpdate2, kNoDefault);
    f.AddBoolParameter(list, u"UndoRedoToggle", 0, false, 0, kFree, kUpdate2, kNoDefault);
    f.AddBoolParameter(list, u"HiddenFeatureUpdateNeeded", 0, false, 0, kFree, kUpdate2, kNoDefault);
    f.AddBoolParameter(list, u"FullTreeUpdate", 0, true, 0, kFree, kUpdate2, kNoDefault);
    f.AddBoolParameter(list, u"WatchExternalUpdate", P, false, 0, kFree, kUpdate2, kNoDefault);
    f.AddBoolParameter(list, u"IsExternUpdated", S, false, 0, kFree, kUpdate2, kNoDefault);
    f.AddBoolParameter(list, u"IsMarkedExternUpdated", S, false, 0, kFree, kUpdate2, kNoDefault);
    f.AddBoolParameter(list, u"IndivCmdCreateDatum", 0, false, 0, kFree, kUpdate2, kNoDefault);
    f.AddBoolParameter(list, u"CreateModellingFeature", 0, false, 0, kFree, kUpdate2, kNoDefault);
    f.AddBoolParameter(list, u"KeepNameInDatum", S, false, 0, kFree, kUpdate2, kNoDefault);
    f.AddBoolParameter(list, u"CreateBezier", S, false, 0, kFree, kUpdate2, kNoDefault);
    f.AddIntParameter(list, u"CreateBezierMode", S, 0, 0, kFree, kUpdate2, kNoDefault);
    f.AddIntParameter(list, u"UniqueFeatureId", 2, -1, 0, kNotFree, kUpdate3);
    f.AddBoolParameter(list, u"FeatureCreateBezier", S, false);
    f.AddBoolParameter(list, u"DisassembleDatum", S, false, 0, kFree, kUpdate2, kNoDefault);
    f.AddBoolParameter(list, u"MatchingFeature", S, false, 0, kFree, kUpdate2, kNoDefault);
    f.AddIntParameter(list, u"ConfigKey", S, 1, 0, kFree, kUpdate2, kNoDefault);
    f.AddIntArrayParameter(list, u"OriginalColors", S);
    f.AddTextListParameter(list, u"HiddenFeatureInputs", P);
    f.AddBoolParameter(list, u"InitFromRecover", 0, false, 0, kFree, kUpdate2, kNoDefault);
    f.AddBoolParameter(list, u"StartFromInterrupt", 0, false, 0, kFree, kUpdate2, kNoDefault);
    // No text is set: the value keeps its empty start and has no default.
    f.AddStringParameter(list, u"StartFromInterruptSelName", 0, "", kUpdate2, kNoDefault);
    f.AddIntParameter(list, u"MaxResultDomains", P, 0, 0, kFree, kUpdate2, kNoDefault);
    f.AddBoolParameter(list, u"CreateMultipleDomains", 0, true, 0, kFree, kUpdate2, kNoDefault);
    f.AddIntParameter(list, u"DatumCreationMode", P, 0, 0, kFree, kUpdate2, kNoDefault);
    f.AddIntParameter(list, u"FeatureEditType", P, 0, 0, kFree, kUpdate2, kNoDefault);
    f.AddIntParameter(list, u"CreateFeature", P, 4, 0, kFree, kUpdate2, kNoDefault);
    f.AddStringParameter(list, u"FeaturePrefix", 0, "", kUpdate2, kNoDefault);
    f.AddBoolParameter(list, u"MorphingFeature", P, false, 0, kFree, kUpdate2, kNoDefault);
    f.AddBoolParameter(list, u"RemoveMorphing", P, false, 0, kFree, kUpdate2, kNoDefault);
    f.AddBoolParameter(list, u"EditDesign", 0, false, 0, kFree, kUpdate2, kNoDefault);
    f.AddBoolParameter(list, u"RemoveDesign", 0, false, 0, kFree, kUpdate2, kNoDefault);
    AddInput(f, list, u"DesignFeature", 2, kUpdate3);
    f.AddBoolParameter(list, u"ReplaceFeature", 0, false, 0, kFree, kUpdate2, kNoDefault);
    f.AddIntParameter(list, u"FeatureConfigKey", P, 0, 0, kFree, kUpdate3, kNoDefault);
    AddInput(f, list, u"ReplaceInput", 0);
    f.AddBoolParameter(list, u"CompassEdit", 0, false, 0, kFree, kUpdate2, kNoDefault);
    f.AddBoolParameter(list, u"UseVariants", 0, false);
    f.AddTextListParameter(list, u"VariantFileList", 0);
    f.AddBoolParameter(list, u"ApproximationTab", 0, true);
    f.AddBoolParameter(list, u"ModifyReferences", 0, false);
}

void HevKrRegisterSharedTemplates(HevKrParFactory& f) {
    using namespace HevKrParTemplatesBuild;
    // The order matters: the element arrays of "ModifiedEdgeInfo" and
    // "ModifiedCellInfo" copy "NurbsCurve" and "NurbsSurface", which must be
    // registered before them.
    f.RegisterTemplate(BuildHevKrFeature(f));
    f.RegisterTemplate(BuildApproximation(f, true));
    f.RegisterTemplate(BuildApproximation(f, false));
    f.RegisterTemplate(BuildCouplingParameter(f));
    f.RegisterTemplate(BuildFlangeToolParameter(f));
    f.RegisterTemplate(BuildAdapterFilletParameter(f));
    f.RegisterTemplate(BuildAdapterSupportParameter(f));
    f.RegisterTemplate(BuildSmoothingParameter(f));
    f.RegisterTemplate(BuildSmoothingTool(f));
    f.RegisterTemplate(BuildSurfaceCreationTool(f));
    f.RegisterTemplate(BuildSplitTool(f));
    f.RegisterTemplate(BuildCrvMatchingParameter(f));
    f.RegisterTemplate(BuildMatchingParameter(f));
    f.RegisterTemplate(BuildNurbsSurface(f));
    f.RegisterTemplate(BuildNurbsCurve(f));
    f.RegisterTemplate(BuildModifiedEdgeInfo(f));
    f.RegisterTemplate(BuildUntrimParameter(f));
    f.RegisterTemplate(BuildUntrimTool(f));
    f.RegisterTemplate(BuildModifiedCellInfo(f));
    f.RegisterTemplate(BuildDisplayListParameter(f));
    f.RegisterTemplate(BuildHFillEdgeParameter(f));
    f.RegisterTemplate(BuildPointToolParameter(f));
    f.RegisterTemplate(BuildWorkPlaneParameter(f));
    f.RegisterTemplate(BuildProgressTask(f));
}
