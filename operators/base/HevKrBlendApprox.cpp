/*
 * Keeps the inputs, settings and results of one blend in plain fields and hands the results back
 * on request. The constructor and the setters copy values in unchecked, in no required order. Some
 * settings can be written by more than one setter, so the last call wins. The run operations
 * answer with fixed values and leave the result fields as they are; the getters read those fields
 * and turn negative "no value" markers into numbers a caller can use directly. Objects come from
 * CreateBlendApprox, whose derived type replaces the run operations.
 */
#include "operators/base/HevKrBlendApprox.h"

#include "operators/blend/HevKrBlendApprox310.h"

#include <algorithm>

#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/primitives/KrxToolData.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

// The fields not named in the initializer list start from the defaults in the class definition, so
// an object on which no setter was called already has usable settings, such as order 4 and
// tolerance 0.01.
HevKrBlendApprox::HevKrBlendApprox(const SurfaceList& patchesIn, const std::vector<int>& directionsIn,
                                   const std::vector<int>& junctionsIn, const std::vector<int>& isoKindsIn,
                                   const std::vector<int>& sideOrderIn, const CurveList& curves1,
                                   const std::vector<double>& ranges1, const std::vector<int>& senses1,
                                   const SurfaceList& supports1, int sense1In, const std::vector<int>& indices1,
                                   const CurveList& curves2, const std::vector<double>& ranges2,
                                   const std::vector<int>& senses2, const SurfaceList& supports2, int sense2In,
                                   const std::vector<int>& indices2, const HevKrRefPtr<HevKrConfig>& configIn)
    : config(configIn), patches(patchesIn), patchDirections(directionsIn), junctionCodes(junctionsIn),
      patchIsoKinds(isoKindsIn), patchSideOrder(sideOrderIn), side1Curves(curves1), side1Ranges(ranges1),
      side1Senses(senses1), side1Supports(supports1), sense1(sense1In), side1SupportIndices(indices1),
      side2Curves(curves2), side2Ranges(ranges2), side2Senses(senses2), side2Supports(supports2), sense2(sense2In),
      side2SupportIndices(indices2) {}

// Defined here because the header merely forward-declares the curve and surface types; the
// includes above make them complete where the reference-holding members are destroyed.
HevKrBlendApprox::~HevKrBlendApprox() = default;

// Values are stored as given, without range checks: an order of 2 stays 2 in approxOrder, and
// GetBoundaryOrder raises it when asked. The tension mode and both blend modes can also be set by
// SetTensionMode and SetBlendModes, so calling this afterwards overwrites what those two stored.
void HevKrBlendApprox::SetParameters(int order, int orderMode, double tolerance, double smoothing,
                                     int parametrisationIn, int knotQualityIn, int tension, int mode1, int mode2,
                                     bool chordal, bool noSimplificationIn, int crossCurve1, int crossCurve2,
                                     double segmentToleranceIn, double curvatureTolerance, int raw1, int raw2,
                                     double minimumRadius, double normalTolerance, int alignment,
                                     double sectionToleranceIn, int segmentation, int bezier, bool toleranceSwitch,
                                     bool harmonize, int addOrder, bool splitKinks) {
    approxOrder = order;
    orderDefMode = orderMode;
    approxTolerance = tolerance;
    // One argument feeds two fields: a tolerance of 0.02 makes both the approximation and the join
    // tolerance 0.02. A separate join tolerance has to be written to the field after this call.
    joinTolerance = tolerance;
    smoothingFactor = smoothing;
    parametrisation = parametrisationIn;
    knotQuality = knotQualityIn;
    tensionMode = tension;
    blendMode1 = mode1;
    blendMode2 = mode2;
    chordalAdjustment = chordal;
    noSimplification = noSimplificationIn;
    useCrossCurve1 = crossCurve1;
    useCrossCurve2 = crossCurve2;
    segmentTolerance = segmentToleranceIn;
    curvatureSegmentationTolerance = curvatureTolerance;
    // The raw conditions have fields of their own. SetBoundaryConditions writes the fields without
    // the Raw ending, so neither call disturbs the other.
    boundary1Edge1ConditionRaw = raw1;
    boundary2Edge1ConditionRaw = raw2;
    minimumCrossRadius = minimumRadius;
    newNormalTolerance = normalTolerance;
    g2Alignment = alignment;
    sectionTolerance = sectionToleranceIn;
    segmentationMode = segmentation;
    bezierFlag = bezier;
    segmentationToleranceSwitch = toleranceSwitch;
    harmonizeTangentLengths = harmonize;
    addOrderForBoundary = addOrder;
    splitAtKinks = splitKinks;
}

void HevKrBlendApprox::SetContinuities(int edge1, int edge2) {
    edge1Continuity = edge1;
    edge2Continuity = edge2;
}

// Fills the two lengths and the type; the separate field overcrowningLength, which the operator
// writes directly, is left alone.
void HevKrBlendApprox::SetOvercrowning(double length1, double length2, int type) {
    overcrowningLength1 = length1;
    overcrowningLength2 = length2;
    overcrowningType = type;
}

// Each plane is copied even when its planar flag is false, so the plane field by itself does not
// tell whether that boundary is planar.
void HevKrBlendApprox::SetBoundaryConditions(int b1Edge1, int b1Edge2, bool planar1, const KrxMatPlane& plane1,
                                             int b2Edge1, int b2Edge2, bool planar2, const KrxMatPlane& plane2) {
    boundary1Edge1Condition = b1Edge1;
    boundary1Edge2Condition = b1Edge2;
    boundary1Planar = planar1;
    boundary1Plane = plane1;
    boundary2Edge1Condition = b2Edge1;
    boundary2Edge2Condition = b2Edge2;
    boundary2Planar = planar2;
    boundary2Plane = plane2;
}

int HevKrBlendApprox::AssignBoundaryCurves(const CurveList&, const SurfaceList&, double) { return 0; }

// These topological objects are kept apart from side1Supports and side2Supports, the surface lists
// given at creation; setting one does not update the other.
void HevKrBlendApprox::SetSupports(const HevKrRefPtr<HevKrTopObject>& body1, const HevKrRefPtr<HevKrTopObject>& body2) {
    support1 = body1;
    support2 = body2;
}

// The array holds one pair per argument suffix: the pair for suffix n starts at index 2 * (n - 1),
// so e2 lands at 2 * 1 + 1 = 3. SetCurvatureFactors uses the same layout, and code that reads
// either array depends on it.
void HevKrBlendApprox::SetTensionFactors(double a1, double e1, double a2, double e2) {
    tensionFactors[0] = a1;
    tensionFactors[1] = e1;
    tensionFactors[2] = a2;
    tensionFactors[3] = e2;
}

void HevKrBlendApprox::SetCurvatureFactors(double a1, double e1, double a2, double e2) {
    curvatureFactors[0] = a1;
    curvatureFactors[1] = e1;
    curvatureFactors[2] = a2;
    curvatureFactors[3] = e2;
}

void HevKrBlendApprox::SetTensionMode(int mode) { tensionMode = mode; }

void HevKrBlendApprox::SetBlendModes(int mode1, int mode2) {
    blendMode1 = mode1;
    blendMode2 = mode2;
}

void HevKrBlendApprox::GetOrientationAgreement(int&, int&) {}

// Replaces the two overall senses from creation. The lists side1Senses and side2Senses keep their
// entries and are not flipped to match.
void HevKrBlendApprox::SetSenses(int senseIn1, int senseIn2) {
    sense1 = senseIn1;
    sense2 = senseIn2;
}

void HevKrBlendApprox::SetClosed(bool closedIn) { closed = closedIn; }

// Returning false touches no result field, so the surfaces, measures and run counter keep the
// values they had before the call.
bool HevKrBlendApprox::Approximate(int) { return false; }

// The measures are written even though the return value is -1, so a caller that ignores the code
// still reads defined numbers.
int HevKrBlendApprox::GetContactAngles(double& measure1, double& measure2, double& measure3) {
    measure1 = 0.0;
    measure2 = 0.0;
    measure3 = 0.0;
    return -1;
}

// With approxOrder 3 the answer is 4, with 6 it is 6. The flag is false because no segment has
// confirmed the order.
int HevKrBlendApprox::GetBoundaryOrder(bool& allSegments) {
    allSegments = false;
    return std::max(4, approxOrder);
}

int HevKrBlendApprox::BuildSegments(int) { return 0; }

// Here -1 stays visible, so a caller can tell "not measured" from a true deviation of 0.
// GetNormalDeviations does the opposite and reports 0 for both.
void HevKrBlendApprox::GetJunctionDeviations(double& rail1Deviation1, double& rail1Deviation2,
                                             double& rail2Deviation1, double& rail2Deviation2, double& between1,
                                             double& between2, int& rail1Code, int& rail2Code) {
    rail1Deviation1 = -1.0;
    rail1Deviation2 = -1.0;
    rail2Deviation1 = -1.0;
    rail2Deviation2 = -1.0;
    between1 = -1.0;
    between2 = -1.0;
    rail1Code = 0;
    rail2Code = 0;
}

// Clearing the list keeps entries of an earlier call from being taken for end sections of this
// one.
void HevKrBlendApprox::GetEndSections(std::vector<KrxToolData>& toolData, double& tension1, double& tension2,
                                      double& tension3, double& tension4) {
    toolData.clear();
    tension1 = -1.0;
    tension2 = -1.0;
    tension3 = -1.0;
    tension4 = -1.0;
}

int HevKrBlendApprox::GetSupportContainment(int) { return -1; }

// The reference senses are stored next to their surfaces and are independent of sense1 and sense2,
// which SetSenses changes.
void HevKrBlendApprox::SetReferenceSurfaces(const HevKrRefPtr<KrxNurbsDiPar>& surface1, int senseIn1,
                                            const HevKrRefPtr<KrxNurbsDiPar>& surface2, int senseIn2) {
    referenceSurface1 = surface1;
    referenceSense1 = senseIn1;
    referenceSurface2 = surface2;
    referenceSense2 = senseIn2;
}

// Measures are derived from the stored results at each call; a null pointer skips that measure and
// the work for it.
void HevKrBlendApprox::GetResultMeasures(SurfaceList& surfaces, double* deviation, int* segmentCount,
                                         int* faceCount, int* controlPointCount, double* angleDeviation,
                                         double* boundaryDev1, double* boundaryDev2, double* minimumRadius,
                                         int* counter) const {
    // The field is public, so a caller can pass resultSurfaces itself; the copy is then skipped.
    // Otherwise the list is replaced, and its holders refer to the same surfaces as the result.
    if (&surfaces != &resultSurfaces) {
        surfaces = resultSurfaces;
    }
    // The field starts at -1, which comes out as 0. A caller that must tell "no run" from an exact
    // fit has to read the field itself.
    if (deviation) {
        *deviation = std::max(0.0, resultDeviation);
    }
    // Adds up, per surface, the larger of its two span counts, not their product: surfaces with 3
    // by 1 and 2 by 5 spans give 3 + 5 = 8. Empty entries are skipped.
    if (segmentCount) {
        int segments = 0;
        for (const auto& surface : resultSurfaces) {
            if (surface) {
                segments += std::max(surface->GetKnotVectorU().GetNumberOfSpans(),
                                     surface->GetKnotVectorV().GetNumberOfSpans());
            }
        }
        *segmentCount = segments;
    }
    // Counts list entries, empty ones included, whereas the segment and control point sums pass
    // over them.
    if (faceCount) {
        *faceCount = static_cast<int>(resultSurfaces.size());
    }
    // Same rule as for the segments: a net of 4 by 7 control points adds 7, not 28.
    if (controlPointCount) {
        int points = 0;
        for (const auto& surface : resultSurfaces) {
            if (surface) {
                points += std::max(surface->GetNumberOfControlPointsU(), surface->GetNumberOfControlPointsV());
            }
        }
        *controlPointCount = points;
    }
    if (angleDeviation) {
        *angleDeviation = std::max(0.0, resultAngleDeviation);
    }
    if (boundaryDev1) {
        *boundaryDev1 = std::max(0.0, boundaryDeviation1);
    }
    if (boundaryDev2) {
        *boundaryDev2 = std::max(0.0, boundaryDeviation2);
    }
    // The radius is the reciprocal of the largest curvature: 0.25 gives 4.0. The threshold keeps
    // out division by zero and the start value -1, and it fits the fallback, since 1 / 1e-8 is 1e8
    // and the result does not jump at the limit.
    if (minimumRadius) {
        *minimumRadius = maxCrossCurvature > 1e-8 ? 1.0 / maxCrossCurvature : 1e8;
    }
    if (counter) {
        *counter = runCounter;
    }
}

// The internal value comes from g1Deviation. All three fields start at -1, so before a run stores
// anything the answers are 0.
double HevKrBlendApprox::GetNormalDeviations(double& internalDeviation, double& base1Deviation,
                                             double& base2Deviation) const {
    internalDeviation = std::max(0.0, g1Deviation);
    base1Deviation = std::max(0.0, base1NormalDeviation);
    base2Deviation = std::max(0.0, base2NormalDeviation);
    return internalDeviation;
}

// Points and directions are copied even when a wire is empty; they then hold whatever the fields
// last held, so the wire is what shows whether a side has a result.
void HevKrBlendApprox::GetBoundaryWires(HevKrRefPtr<HevKrTopObject>& wire1, HevKrRefPtr<HevKrTopObject>& wire2,
                                        Krx3DPoint& point1, Krx3DVector& direction1, Krx3DPoint& point2,
                                        Krx3DVector& direction2) const {
    wire1 = boundaryWire1;
    wire2 = boundaryWire2;
    point1 = boundaryPoint1;
    direction1 = boundaryDirection1;
    point2 = boundaryPoint2;
    direction2 = boundaryDirection2;
}

// The arguments go to the constructor in the same order; many neighbours share a type, so swapping
// two of them would still compile.
HevKrRefPtr<HevKrBlendApprox>& CreateBlendApprox(
    HevKrRefPtr<HevKrBlendApprox>& out, const HevKrBlendApprox::SurfaceList& patches,
    const std::vector<int>& patchDirections, const std::vector<int>& junctionCodes,
    const std::vector<int>& patchIsoKinds, const std::vector<int>& patchSideOrder,
    const HevKrBlendApprox::CurveList& side1Curves, const std::vector<double>& side1Ranges,
    const std::vector<int>& side1Senses, const HevKrBlendApprox::SurfaceList& side1Supports, int sense1,
    const std::vector<int>& side1SupportIndices, const HevKrBlendApprox::CurveList& side2Curves,
    const std::vector<double>& side2Ranges, const std::vector<int>& side2Senses,
    const HevKrBlendApprox::SurfaceList& side2Supports, int sense2, const std::vector<int>& side2SupportIndices,
    const HevKrRefPtr<HevKrConfig>& config) {
    // The old object is released before the new one copies its inputs. The argument lists must
    // therefore not be references into the object held by out, unless something else keeps it
    // alive.
    out.Reset();
    out = HevKrRefPtr<HevKrBlendApprox>::Adopt(new HevKrBlendApprox310(
        patches, patchDirections, junctionCodes, patchIsoKinds, patchSideOrder, side1Curves, side1Ranges,
        side1Senses, side1Supports, sense1, side1SupportIndices, side2Curves, side2Ranges, side2Senses,
        side2Supports, sense2, side2SupportIndices, config));
    return out;
}
