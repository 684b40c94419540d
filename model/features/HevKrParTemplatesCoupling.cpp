// The shared templates of coupling tools, flange tools, adapters (fillet and
// support side), curve and surface matching and fill edges.
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "model/features/HevKrParFactory.h"
#include "model/features/HevKrParTemplatesBuild.h"

namespace {

// The flags below are plain bools in adjacent positions, so two swapped arguments still compile.
// The order in the bool and int calls is value, 0, free, update mode, default; kAngle goes where
// those calls have the 0.
constexpr int kAngle = 5;
constexpr bool kFree = true;
constexpr bool kNotFree = false;
constexpr bool kUpdate3 = true;
constexpr bool kUpdate2 = false;
constexpr bool kNoDefault = false;

// A right angle in radians.
constexpr double kRightAngle = 1.5707963267948966;

// Every input of these lists is made not highlighted, without the creation
// option and collected by its feature.
void AddInput(HevKrParFactory& f, const HevKrRefPtr<HevKrParList>& list, const char16_t* name, int persistMode) {
    // Only the persist mode varies between the inputs of these lists: 0, 1 or 2 from the caller.
    // The four flags are positional, and the last one is the only one set.
    f.AddFeatureInput(list, name, persistMode, false, false, false, true);
}

// Value that only starts so: a reset to defaults leaves it alone.
void AddBoolNoDefault(HevKrParFactory& f, const HevKrRefPtr<HevKrParList>& list, const char16_t* name,
                      int persistMode, bool value) {
    // The entry is free and in update mode 2, with no way to choose otherwise here. An entry that
    // needs kUpdate3 or kNotFree has to call AddBoolParameter directly.
    f.AddBoolParameter(list, name, persistMode, value, 0, kFree, kUpdate2, kNoDefault);
}

// Unlike the bool helper, this one lets the caller raise the update mode. Only CrvMatchCorner and
// CrvRefCorner do so; the other calls leave updateMode3 false, which is the same as kUpdate2.
void AddIntNoDefault(HevKrParFactory& f, const HevKrRefPtr<HevKrParList>& list, const char16_t* name,
                     int persistMode, int value, bool updateMode3 = false) {
    f.AddIntParameter(list, name, persistMode, value, 0, kFree, updateMode3, kNoDefault);
}

// Matching tolerances and results start as distance 0.01 and 0.1 for the
// three higher orders.
const double kMatchTolerances[] = {0.01, 0.1, 0.1, 0.1};

}  // namespace

namespace HevKrParTemplatesBuild {

// Two curves are coupled, so most settings come in pairs ending in 1 and 2 with equal starting
// values. A change to one side's entry has to be made to the other as well. The feature name
// starts with "Hev" alone, as BuildMatchingParameter's does, and has to keep that spelling.
HevKrRefPtr<HevKrParList> BuildCouplingParameter(HevKrParFactory& f) {
    auto list = MakeList(u"CouplingParameter", 1, u"HevCouplingParameter");
    f.AddBoolParameter(list, u"OnVertex1", 1, true);
    f.AddBoolParameter(list, u"OnVertex2", 1, true);
    f.AddIntParameter(list, u"ToolOption", 1, 0);
    f.AddDoubleParameter(list, u"ChordalParameter1", 1, 0.0);
    f.AddDoubleParameter(list, u"ChordalParameter2", 1, 0.0);
    // The name ends in "Befor", unlike FlangeToolInsertBefore in the next template. A lookup has
    // to use this exact spelling, because the name is part of the stored format.
    f.AddBoolParameter(list, u"CouplingToolInsertBefor", 0, false);
    f.AddBoolParameter(list, u"CouplingToolInsertAfter", 0, false);
    f.AddBoolParameter(list, u"CouplingToolDelete", 0, false);
    f.AddBoolParameter(list, u"CouplingToolDeleteAll", 0, false);
    f.AddBoolParameter(list, u"CouplingToolAlign1", 0, false);
    f.AddBoolParameter(list, u"CouplingToolOrthogonal1", 0, false);
    f.AddBoolParameter(list, u"CouplingToolTangent1", 0, false);
    f.AddBoolParameter(list, u"CouplingToolAlign2", 0, false);
    f.AddBoolParameter(list, u"CouplingToolOrthogonal2", 0, false);
    f.AddBoolParameter(list, u"CouplingToolTangent2", 0, false);
    // The start point is spelled out as the origin here, while the bound points of the adapter and
    // matching templates pass no coordinates and take whatever AddBoundPointParameter supplies.
    f.AddBoundPointParameter(list, u"CouplingSupport1", 1, 0.0, 0.0, 0.0);
    f.AddBoundPointParameter(list, u"CouplingSupport2", 1, 0.0, 0.0, 0.0);
    // The only entry built by AddBoolNoDefault in this file that starts true. As a reset leaves it
    // alone, code that clears it cannot count on a reset to bring it back to true.
    AddBoolNoDefault(f, list, u"CouplingAction", 0, true);
    return list;
}

// The settings take persist mode 1 and the three insert and delete switches take 0. The positions
// at the end also take 1, so they are stored under the same mode as the length and angle they
// belong with.
HevKrRefPtr<HevKrParList> BuildFlangeToolParameter(HevKrParFactory& f) {
    auto list = MakeList(u"FlangeToolParameter", 1, u"HevKrFlangeToolParameter");
    f.AddDoubleParameter(list, u"FlangeToolLength", 1, 5.0);
    f.AddDoubleParameter(list, u"FlangeToolAngle", 1, 0.0);
    f.AddDoubleParameter(list, u"FlangeToolChordalParameter", 1, 0.0);
    f.AddIntParameter(list, u"FlangeToolMode", 1, 0);
    f.AddIntParameter(list, u"FlangeToolContinuity", 1, 2);
    f.AddBoolParameter(list, u"FlangeToolInsertBefore", 0, false);
    f.AddBoolParameter(list, u"FlangeToolInsertAfter", 0, false);
    f.AddBoolParameter(list, u"FlangeToolDelete", 0, false);
    f.AddBoundFrame3Parameter(list, u"FlangeToolPosition", 1);
    // The middle position is of another kind than its two neighbours. The kind decides the layout:
    // HevKrParValueAccess treats a HevKrParKindPointDirValue value as a point, a direction and a
    // number, and puts the point elsewhere for a frame, so these calls are not interchangeable.
    f.AddBoundPointDirectionValueParameter(list, u"FilletToolPosition", 1);
    f.AddBoundFrame3Parameter(list, u"ProfileToolPosition", 1);
    return list;
}

// Holds both trim ends in one list. The entries ending in 2 start with the same values as their
// partners, for example 0.9, true and false for the trim parameter, its vertex flag and its
// direction.
HevKrRefPtr<HevKrParList> BuildAdapterFilletParameter(HevKrParFactory& f) {
    auto list = MakeList(u"AdapterFilletParameter", 1, u"HevKrAdapterFilletParameter");
    AddInput(f, list, u"AdapterFilletSurface", 1);
    AddInput(f, list, u"AdapterFilletCurve", 1);
    // The reference face takes persist mode 2, while the surface and curve before it take 1.
    AddInput(f, list, u"AdapterReferenceFace", 2);
    f.AddDoubleParameter(list, u"AdapterTrimParameter", 1, 0.9);
    f.AddBoolParameter(list, u"AdapterTrimParOnVertex", 1, true);
    f.AddBoolParameter(list, u"AdapterDirection", 1, false);
    f.AddDoubleParameter(list, u"AdapterTrimParameter2", 1, 0.9);
    f.AddBoolParameter(list, u"AdapterTrimParOnVertex2", 1, true);
    f.AddBoolParameter(list, u"AdapterDirection2", 1, false);
    f.AddBoolParameter(list, u"AdapterOrientation", 1, true);
    f.AddBoolParameter(list, u"AdapterSwitchUV", 1, false);
    f.AddIntParameter(list, u"AdapterFilletContinuity", 1, 2);
    f.AddDoubleParameter(list, u"AdapterTension1", 1, 1.0);
    f.AddPointDirectionValueParameter(list, u"AdapterTensionSupport1", 0);
    f.AddDoubleParameter(list, u"AdapterTension2", 1, 1.0);
    f.AddPointDirectionValueParameter(list, u"AdapterTensionSupport2", 0);
    f.AddBoolParameter(list, u"AdapterFilletAction", 0, false);
    f.AddBoolParameter(list, u"AdapterFilletSelection", 0, false);
    f.AddBoolParameter(list, u"AdapterFilletTrimDone", 0, false);
    f.AddBoundPointParameter(list, u"AdapterTrimPosition", 1);
    f.AddBoolParameter(list, u"AdapterSnapPosition", 1, false);
    // Starts at -1 rather than 0, so that the starting value can be told apart from index 0. The
    // second side's AdapterSnap2PartnerIndex does the same.
    f.AddIntParameter(list, u"AdapterSnapPartnerIndex", 0, -1);
    f.AddBoolParameter(list, u"AdapterSnapPartnerOnG", 0, false);
    f.AddIntParameter(list, u"AdapterUsePlaneMode", 1, 0);
    // The second side does not mirror the first exactly. The plane mode comes before the snap
    // partner here, and the 2 sits inside some names (AdapterUsePlane2Mode,
    // AdapterSnap2PartnerIndex) and at the end of others, so a second-side name cannot be formed
    // by appending a 2.
    f.AddBoundPointParameter(list, u"AdapterTrimPosition2", 1);
    f.AddBoolParameter(list, u"AdapterSnapPosition2", 1, false);
    f.AddIntParameter(list, u"AdapterUsePlane2Mode", 1, 0);
    f.AddIntParameter(list, u"AdapterSnap2PartnerIndex", 0, -1);
    f.AddBoolParameter(list, u"AdapterSnap2PartnerOnG", 0, false);
    f.AddBoundFrame8Parameter(list, u"AdapterCuttingPlane", 1);
    // The two tangents start as the X and Y unit directions. They are perpendicular (their dot
    // product is 1*0 + 0*1 + 0*0 = 0), so even before the first computation neither is zero and
    // they are not parallel.
    f.AddDirectionParameter(list, u"AdapterBlendTangent1", 0, 1.0, 0.0, 0.0);
    f.AddDirectionParameter(list, u"AdapterBlendTangent2", 0, 0.0, 1.0, 0.0);
    f.AddPositionDataParameter(list, u"AdapterFilletPosition", 0);
    return list;
}

// The support side of the adapter, a much shorter list than the fillet side. Its continuity starts
// at 2 as AdapterFilletContinuity does, so the two sides agree in a new feature.
HevKrRefPtr<HevKrParList> BuildAdapterSupportParameter(HevKrParFactory& f) {
    auto list = MakeList(u"AdapterSupportParameter", 1, u"HevKrAdapterSupportParameter");
    AddInput(f, list, u"AdapterSupportSurface", 1);
    AddInput(f, list, u"AdapterSupportCurve", 1);
    f.AddBoolParameter(list, u"AdapterSuppTrimDone", 0, false);
    f.AddIntParameter(list, u"AdapterSuppContinuity", 1, 2);
    // Persist mode 0, whereas the fillet side's bound trim positions take 1.
    f.AddBoundAxisParameter(list, u"AdapterSupportPosition", 0);
    f.AddBoolParameter(list, u"AdapterSupportAction", 0, false);
    return list;
}

// The curve counterpart of BuildMatchingParameter. Many entries have a twin there with the same
// ending, but starting values, persist modes and flags differ in places, so a change to one list
// must not be copied blindly to the other.
HevKrRefPtr<HevKrParList> BuildCrvMatchingParameter(HevKrParFactory& f) {
    auto list = MakeList(u"CrvMatchingParameter", 1, u"HevKrCrvMatchingParameter");
    f.AddIntParameter(list, u"CrvMatchContinuity", 1, 1);
    f.AddBoolParameter(list, u"CrvMatchGlobalOption", 1, false);
    f.AddBoolParameter(list, u"CrvMatchBlendOption", 1, false);
    // The 0 and kNotFree are written out because the arguments are positional: kUpdate3 can only
    // be given after them.
    f.AddIntParameter(list, u"CrvMatchBlendOptionFix", 1, 1, 0, kNotFree, kUpdate3);
    f.AddIntParameter(list, u"CrvMatchBlendOptionLaw", 1, 0, 0, kNotFree, kUpdate3);
    // The count 4 has to match the length of kMatchTolerances: index 0 is the distance 0.01, and
    // indices 1 to 3 are 0.1 each. The results start from the same array, so each result begins
    // equal to its tolerance.
    f.AddDoubleArrayParameter(list, u"CrvMatchTolerances", 1, 4, kMatchTolerances);
    f.AddDoubleArrayParameter(list, u"CrvMatchResults", 1, 4, kMatchTolerances);
    // Four separate numbers that start at 0.0, unlike the results array, which starts at the
    // tolerances. All four take persist mode 0.
    f.AddDoubleParameter(list, u"CrvMatchResultDeviation", 0, 0.0);
    f.AddDoubleParameter(list, u"CrvMatchResultNormalDeviation", 0, 0.0);
    f.AddDoubleParameter(list, u"CrvMatchResultCurvatureDeviation", 0, 0.0);
    f.AddDoubleParameter(list, u"CrvMatchResultG3Deviation", 0, 0.0);
    // An int rather than a bool, since it starts at -1, a third state beside 0 and 1.
    f.AddIntParameter(list, u"CrvMatchTolerancesOK", 0, -1);
    f.AddBoolParameter(list, u"CrvMatchInside", 1, false);
    AddInput(f, list, u"CrvMatchCurve", 0);
    AddInput(f, list, u"CrvMatchReference", 0);
    // The inputs do not share one persist mode: the curve and the reference take 0, this one takes
    // 2 and the reference on input takes 1.
    AddInput(f, list, u"CrvMatchCurveOnInput", 2);
    AddInput(f, list, u"CrvMatchReferenceOnInput", 1);
    f.AddBoolParameter(list, u"CrvMatchIsBoundaryCondition", 1, false);
    const double origin[] = {0.0, 0.0, 0.0};
    f.AddDoubleArrayParameter(list, u"CrvMatchPointOnRef", 0, 3, origin);
    f.AddBoolParameter(list, u"CrvMatchUsePointOnRef", 0, false);
    f.AddBoolParameter(list, u"CrvMatchBoth", 1, false);
    f.AddBoolParameter(list, u"CrvMatchSwapReference", 1, false);
    f.AddIntParameter(list, u"CrvMatchBiDirectional", 1, 0);
    f.AddBoolParameter(list, u"CrvMatchIndividual", 1, false, 0, kNotFree, kUpdate3);
    f.AddIntParameter(list, u"CrvMatchAssociativityMode", 1, 0);
    // The string call has neither the 0 nor the free flag of the bool and int calls, so the update
    // mode and the default flag follow the value directly. With kNoDefault, a name the user has
    // entered survives a reset to defaults.
    f.AddStringParameter(list, u"CrvMatchExternalName", 1, "Matching", kUpdate2, kNoDefault);
    f.AddIntParameter(list, u"CrvMatchToleranceMode", 1, 0);
    f.AddIntParameter(list, u"CrvMatchIncOrder", 1, 0);
    f.AddIntParameter(list, u"CrvMatchAddOrder", 1, 0);
    // From here to CrvMatchDefinitionState the entries track the current selection and the running
    // command. They go through the NoDefault helpers, so that a reset of the matching settings
    // does not drop the selection or cancel a pending action.
    AddIntNoDefault(f, list, u"CrvMatchCurveBaseId", 0, -1);
    AddIntNoDefault(f, list, u"CrvMatchReferenceBaseId", 0, -1);
    AddBoolNoDefault(f, list, u"CrvMatchingToolSel", 0, false);
    AddBoolNoDefault(f, list, u"CrvMatchingAction", 0, false);
    AddBoolNoDefault(f, list, u"CrvMatchingApplyAll", 0, false);
    AddBoolNoDefault(f, list, u"CrvMatchingNeedsUpdate", 0, false);
    AddBoolNoDefault(f, list, u"CrvMatchingToolAdjustAction", 0, false);
    AddBoolNoDefault(f, list, u"CrvMatchingToolDeleteAction", 0, false);
    AddBoolNoDefault(f, list, u"CrvMatchSelectionIsComplete", 0, false);
    AddIntNoDefault(f, list, u"CrvMatchDefinitionState", 0, 0);
    f.AddBoolParameter(list, u"CrvMatchImplicit", 0, false);
    // The two corners are also left alone by a reset, but differ from the entries above in taking
    // persist mode 2 and update mode 3.
    AddIntNoDefault(f, list, u"CrvMatchCorner", 2, 0, kUpdate3);
    AddIntNoDefault(f, list, u"CrvRefCorner", 2, 0, kUpdate3);
    f.AddPositionDataParameter(list, u"CrvMatchingSupport", 0);
    AddInput(f, list, u"CrvMatchRefFeature", 0);
    return list;
}

// The surface counterpart of BuildCrvMatchingParameter and the longest list here. Its continuity
// starts at 2, where the curve list starts at 1.
HevKrRefPtr<HevKrParList> BuildMatchingParameter(HevKrParFactory& f) {
    auto list = MakeList(u"MatchingParameter", 1, u"HevMatchingParameter");
    f.AddIntParameter(list, u"MatchContinuity", 1, 2);
    f.AddBoolParameter(list, u"MatchBlendOption", 1, false);
    f.AddIntParameter(list, u"MatchBlendOptionFix", 1, 1, 0, kNotFree, kUpdate3);
    f.AddIntParameter(list, u"MatchBlendOptionLaw", 1, 0, 0, kNotFree, kUpdate3);
    f.AddBoolParameter(list, u"MatchPropagate", 1, false, 0, kNotFree, kUpdate3);
    f.AddBoolParameter(list, u"MatchEdges", 1, false);
    f.AddIntParameter(list, u"MatchEdgeMode1", 1, 5);
    f.AddIntParameter(list, u"MatchEdgeMode2", 1, 5);
    f.AddBoolParameter(list, u"MatchExact", 1, false);
    f.AddIntParameter(list, u"MatchExactMode", 1, 2, 0, kNotFree, kUpdate3);
    // One option for each of two places, both starting at 1. The count passed below has to stay
    // equal to the length of this array.
    const int g1Options[] = {1, 1};
    f.AddIntArrayParameter(list, u"MatchExactG1Options", 1, 2, g1Options);
    f.AddBoolParameter(list, u"MatchExactAlignment", 1, false, 0, kNotFree, kUpdate3);
    f.AddIntParameter(list, u"MatchExactLength", 1, 1, 0, kNotFree, kUpdate3);
    // Both arrays are shared with the curve template, so an edit of kMatchTolerances changes the
    // starting values of both lists.
    f.AddDoubleArrayParameter(list, u"MatchTolerances", 1, 4, kMatchTolerances);
    f.AddDoubleArrayParameter(list, u"MatchResults", 1, 4, kMatchTolerances);
    // Starts at -1 like CrvMatchTolerancesOK, but with persist mode 2 and update mode 3, where the
    // curve entry has persist mode 0 and gives no flags.
    f.AddIntParameter(list, u"MatchTolerancesOK", 2, -1, 0, kNotFree, kUpdate3);
    AddInput(f, list, u"MatchSurfaceOnInput", 2);
    AddInput(f, list, u"MatchReferenceOnInput", 1);
    f.AddBoolParameter(list, u"MatchIsBoundaryCondition", 1, false);
    f.AddBoolParameter(list, u"MatchPartly", 1, false);
    // The one array entry in this file that passes neither a count nor starting numbers, so what
    // it holds at first is up to the factory's defaults.
    f.AddDoubleArrayParameter(list, u"MatchPartlyParameter", 1);
    f.AddIntParameter(list, u"MatchPartlyMode", 1, 0);
    AddInput(f, list, u"MatchPartlyRef", 1);
    f.AddBoundPointParameter(list, u"MatchPartlyPoint1", 1);
    f.AddBoundPointParameter(list, u"MatchPartlyPoint2", 1);
    f.AddBoolParameter(list, u"MatchPartlySnappedPoint1", 1, false);
    f.AddBoolParameter(list, u"MatchPartlySnappedPoint2", 1, false);
    f.AddBoolParameter(list, u"MatchEdgeAction1", 0, false);
    f.AddBoolParameter(list, u"MatchEdgeAction2", 0, false);
    // The tool positions are plain points with persist mode 0, while the partial matching points
    // above are bound points with mode 1. Only the latter are made as values that can be bound.
    f.AddPointParameter(list, u"MatchEdgeCont1ToolPosition", 0);
    f.AddPointParameter(list, u"MatchEdgeCont2ToolPosition", 0);
    f.AddBoolParameter(list, u"MatchInside", 1, false);
    // The direction starts as the Z axis through the origin: point (0, 0, 0) and direction (0, 0,
    // 1).
    f.AddBoundAxisParameter(list, u"MatchDirection", 1, Krx3DPoint(0.0, 0.0, 0.0), Krx3DDirection(0.0, 0.0, 1.0));
    f.AddIntParameter(list, u"MatchDirectionPar", 1, 0);
    f.AddIntParameter(list, u"MatchInsideExtrapol", 1, 0);
    f.AddIntParameter(list, u"MatchInsideTrim", 1, 0);
    f.AddBoolParameter(list, u"MatchToleranceSwitch", 0, false);
    f.AddIntParameter(list, u"MatchToleranceMode", 1, 0);
    f.AddIntParameter(list, u"MatchIncOrderL", 1, 0);
    f.AddIntParameter(list, u"MatchIncOrderQ", 1, 0);
    f.AddIntParameter(list, u"MatchAddLongOrder", 1, 0);
    f.AddIntParameter(list, u"MatchAddCrossOrder", 1, 0);
    // The current and reference orders take persist mode 0, unlike the order settings above, which
    // take 1.
    f.AddIntParameter(list, u"MatchCurrentCrossOrder", 0, 0);
    f.AddIntParameter(list, u"MatchLongReferenceOrder", 0, 0);
    f.AddIntParameter(list, u"MatchCurrentLongOrder", 0, 0);
    f.AddBoolParameter(list, u"MatchToBasicSurface", 1, false);
    // The only kUpdate3 entry of this list that is free; the others pass kNotFree.
    f.AddBoolParameter(list, u"MatchUseLimitedBaseSurface", 1, false, 0, kFree, kUpdate3);
    f.AddBoolParameter(list, u"MatchPlaneMatching", 1, false);
    // The starting value is in radians, pi/2 for 90 degrees, and kAngle takes the place of the 0
    // that the int and bool calls have there.
    f.AddDoubleParameter(list, u"MatchPlaneMatchingAngle", 1, kRightAngle, kAngle);
    f.AddBoolParameter(list, u"MatchSwapReference", 1, false);
    f.AddStringParameter(list, u"MatchExternalName", 1, "Matching", kUpdate2, kNoDefault);
    f.AddBoolParameter(list, u"MatchUpdatePrioritySwitch", 1, false);
    f.AddIntParameter(list, u"MatchUpdatePriority", 1, 1);
    f.AddBoolParameter(list, u"MatchTrimPar", 1, false);
    f.AddBoolParameter(list, u"MatchBoth", 1, false);
    f.AddIntParameter(list, u"MatchBothOptions", 1, 0);
    f.AddBoolParameter(list, u"MatchGap", 1, false);
    f.AddIntParameter(list, u"MatchGapOptions", 1, 1);
    f.AddIntParameter(list, u"MatchGapPositions", 1, 0);
    f.AddDoubleParameter(list, u"MatchGapLength", 1, 1.0);
    // As in the curve template, the selection and command state is kept out of a reset to
    // defaults.
    AddIntNoDefault(f, list, u"MatchSurfBaseId", 0, -1);
    AddIntNoDefault(f, list, u"MatchReferenceBaseId", 0, -1);
    AddBoolNoDefault(f, list, u"MatchingToolSel", 0, false);
    AddBoolNoDefault(f, list, u"MatchingAction", 0, false);
    AddBoolNoDefault(f, list, u"MatchingApplyAll", 0, false);
    AddBoolNoDefault(f, list, u"MatchingNeedsUpdate", 0, false);
    AddBoolNoDefault(f, list, u"MatchingToolAdjustAction", 0, false);
    AddBoolNoDefault(f, list, u"MatchingToolDeleteAction", 0, false);
    AddBoolNoDefault(f, list, u"MatchEdgesComputed", 0, false);
    AddBoolNoDefault(f, list, u"MatchWireSelectedAsMatch", 0, false);
    AddBoolNoDefault(f, list, u"MatchWireSelectedAsRef", 0, false);
    // The two edge indices start at -1 like the base ids above, but go through AddIntParameter
    // without kNoDefault, so they are not exempted from a reset as the ids are.
    f.AddIntParameter(list, u"MatchSurfaceEdge", 0, -1);
    f.AddIntParameter(list, u"MatchReferenceEdge", 0, -1);
    AddBoolNoDefault(f, list, u"MatchSelectionIsComplete", 0, false);
    AddIntNoDefault(f, list, u"MatchDefinitionState", 0, 0);
    f.AddBoolParameter(list, u"MatchImplicit", 0, false);
    f.AddPositionDataParameter(list, u"MatchingSupport", 0);
    AddInput(f, list, u"MatchRefFeature", 0);
    return list;
}

// One edge of a fill with its support. The two inputs take persist mode 1, while the action,
// delete and selection switches take 0.
HevKrRefPtr<HevKrParList> BuildHFillEdgeParameter(HevKrParFactory& f) {
    auto list = MakeList(u"HFillEdgeParameter", 1, u"HevKrHFillEdgeParameter");
    f.AddIntParameter(list, u"HFillEdgeContinuity", 1, 1);
    f.AddBoolParameter(list, u"HFillEdgeContIgnored", 0, false);
    AddInput(f, list, u"HFillEdgeSelectedEdge", 1);
    AddInput(f, list, u"HFillEdgeSelectedSupport", 1);
    f.AddBoolParameter(list, u"HFillEdgeAction", 0, false);
    f.AddBoolParameter(list, u"HFillEdgeDelete", 0, false);
    // A plain axis, not a bound one as in BuildAdapterSupportParameter.
    f.AddAxisParameter(list, u"HFillEdgePosDir", 0);
    f.AddBoolParameter(list, u"HFillEdgeSelectEdge", 0, false);
    f.AddBoolParameter(list, u"HFillEdgeSelectSupport", 0, false);
    // Free and in update mode 3, the same flags as MatchUseLimitedBaseSurface. The free flag has
    // to be written out to reach the update mode after it.
    f.AddBoolParameter(list, u"HFillEdgeMatching", 1, false, 0, kFree, kUpdate3);
    return list;
}

}  // namespace HevKrParTemplatesBuild
