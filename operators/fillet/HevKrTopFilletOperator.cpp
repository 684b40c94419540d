#include "operators/fillet/HevKrTopFilletOperator.h"

#include <algorithm>
#include <cmath>

#include "framework/HevKrTimer.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/fillets/KrxG2G3FilletProfile.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/fillet/HevKrFilletSectionFlaws.h"
#include "operators/profile/HevKrEdgeChainRoutines.h"
#include "operators/segments/HevKrTopFilletGapSegment.h"
#include "operators/segments/HevKrTopFilletSegment.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"

namespace {

// Two topology handles name the same object: same pointer, or both set and
// sharing one implementation.
bool SameObject(const HevKrRefPtr<HevKrTopObject>& a, const HevKrRefPtr<HevKrTopObject>& b) {
    if (a.Get() == b.Get()) {
        return true;
    }
    const auto* cell = dynamic_cast<const HevKrTopCell*>(a.Get());
    return cell != nullptr && b && cell->HasSameImpl(b.Get());
}

bool Positive(double value) { return std::isfinite(value) && value > 0.0; }

// The gap segments' way back to the operator that made them.
class OperatorRebuilder : public HevKrFilletSegmentRebuilder {
public:
    explicit OperatorRebuilder(HevKrTopFilletOperator* owner) : m_owner(owner) {}
    HevKrRefPtr<KrxNurbsDiPar> RebuildSegment(HevKrTopFilletSegment* segment, double uStart, double uEnd,
                                              HevKrTopFilletDiagnosis& diagnosis, int filletType) override {
        HevKrRefPtr<KrxNurbsDiPar> surface;
        if (!m_owner->RebuildSegment(segment, uStart, uEnd, surface, diagnosis, filletType)) return {};
        return surface;
    }

private:
    HevKrTopFilletOperator* m_owner;
};

}  // namespace

HevKrTopFilletOperator::HevKrTopFilletOperator(const HevKrRefPtr<HevKrConfig>& configuration)
    : segmentRebuilder(std::make_unique<OperatorRebuilder>(this)),
      config(configuration),
      radiusLawParameters{0.0, 1.0},
      radiusLawValues{5.0, 5.0} {
    radiusLawValues = {startRadius, endRadius};
    // The second journal cell starts empty; its hook has nothing to record.
}

HevKrTopFilletOperator::~HevKrTopFilletOperator() = default;

// ---- slots the revision supplies: the base forms are never run ----

void HevKrTopFilletOperator::SetInput(const ObjectHolder& spine) { spineInput = spine; }
bool HevKrTopFilletOperator::Run(int& trimStatus) {
    trimStatus = 0;
    return false;
}
double HevKrTopFilletOperator::ComputeGeoFillet(double*) { return -1.0; }
void HevKrTopFilletOperator::CreateImplicitSpine(bool) {}
void HevKrTopFilletOperator::FitSegmentSurface(HevKrTopFilletSegment310*) {}
int HevKrTopFilletOperator::ShowFilletDomain(int) { return -1; }
bool HevKrTopFilletOperator::RebuildSegment(HevKrTopFilletSegment*, double, double, HevKrRefPtr<KrxNurbsDiPar>& surface,
                                            HevKrTopFilletDiagnosis&, int) {
    surface.Reset();
    return false;
}
bool HevKrTopFilletOperator::CreateSegmentsOnFaces(const HevKrRefPtr<KrxGeoFillet>&, int, KrxNurbsDiPar*,
                                                   KrxNurbsDiPar*, const HevKrRefPtr<HevKrTopFace>&,
                                                   const HevKrRefPtr<HevKrTopFace>&,
                                                   const HevKrRefPtr<KrxNurbsPCurve>&,
                                                   const HevKrRefPtr<KrxNurbsPCurve>&, const double*, const double*,
                                                   SegmentList&) {
    return false;
}
HevKrRefPtr<HevKrTopBody> HevKrTopFilletOperator::CreateEndBoundaryCurve(HevKrRefPtr<HevKrTopBody>& body,
                                                                         HevKrTopFactory*, HevKrTopFilletSegment310*,
                                                                         HevKrRefPtr<KrxNurbsDiPar>&, bool, int, int,
                                                                         Krx3DPoint&, Krx3DVector&) {
    return body;
}
void HevKrTopFilletOperator::SortSegments() {}

// ---- settings ----

double HevKrTopFilletOperator::SetApproxTolerance(double tolerance) {
    approxToleranceRefused = !Positive(tolerance);
    if (approxToleranceRefused) {
        return assembleTolerance;
    }
    // The assembly tolerance keeps its ratio to the approximation tolerance;
    // an approximation tolerance too small to divide by gives the ratio 2.
    const double ratio = approxTolerance >= 0.001 ? assembleTolerance / approxTolerance : 2.0;
    approxTolerance = tolerance;
    assembleTolerance = std::max(0.01, ratio * tolerance);
    return assembleTolerance;
}

void HevKrTopFilletOperator::SetParameters(int order, int orderMode, double tolerance, double smoothing,
                                           int parametrisationKind, double segmentTol, double normalTol,
                                           double initialAngleTol, int correction, double ripSegmentTol,
                                           int ripCollisionMode, int discretization, int segmentationKind,
                                           int bezier, bool singleSpanFlag, int curvatureFitting, int global) {
    // A tolerance that is not a positive number leaves the tolerances as
    // they were; the other values are stored as given.
    approxOrder = order;
    orderDefMode = orderMode;
    SetApproxTolerance(tolerance);
    smoothingFactor = smoothing;
    parametrisation = parametrisationKind;
    segmentTolerance = segmentTol;
    normalTolerance = normalTol;
    initialAngleTolerance = initialAngleTol;
    parameterCorrection = correction;
    ripSegmentTolerance = ripSegmentTol;
    if (ripCollisionMode == -1) {
        support1RipMode = -1;
        support2RipMode = -1;
    } else {
        support1RipMode = (ripCollisionMode == 1 || ripCollisionMode == 3) ? 2 : 0;
        support2RipMode = (ripCollisionMode == 2 || ripCollisionMode == 3) ? 2 : 0;
    }
    discretizationLevel = discretization;
    segmentation = segmentationKind;
    createBezier = bezier;
    singleSpan = singleSpanFlag;
    curvatureFittingMode = curvatureFitting;
    globalFitting = global;
}

double HevKrTopFilletOperator::SetTolerances(double assembleFactor, double position, double transition,
                                             double curvaturePercent) {
    tolerancesRefused = !Positive(assembleFactor) || !Positive(position) || !Positive(transition) ||
                        !std::isfinite(curvaturePercent) || curvaturePercent < 0.0;
    if (tolerancesRefused) {
        return curvatureTolerance;
    }
    assembleTolerance = std::max(0.01, assembleFactor * approxTolerance);
    positionTolerance = position;
    transitionTolerance = transition;
    curvatureTolerance = curvaturePercent * 0.01;
    return curvatureTolerance;
}

double HevKrTopFilletOperator::SetSharpEdgeTolerance(double angle) {
    if (!std::isfinite(angle) || angle < 0.0) {
        return 0.0;
    }
    const double change = std::fabs(sharpEdgeTolerance - angle);
    sharpEdgeTolerance = angle;
    if (change > 0.001) {
        sharpEdgeToleranceChanged = true;
    }
    return change;
}

void HevKrTopFilletOperator::SetDomainOptions(int indicator, unsigned char internalConditions) {
    domainIndicator = indicator;
    internalBoundaryConditions = internalConditions;
}

void HevKrTopFilletOperator::SetOvercrowning(double length1, double length2, int type) {
    overcrowningLength1 = length1;
    overcrowningLength2 = length2;
    overcrowningType = type;
}

void HevKrTopFilletOperator::GetTrimmedSupports(ObjectHolder& out1, ObjectHolder& out2) {
    out1 = support1Trimmed;
    out2 = support2Trimmed;
}

void HevKrTopFilletOperator::DisplayEdgeChains() {
    // Developer display of the split chains; no caller in the product and no
    // display level that shows it.
}

void HevKrTopFilletOperator::AdjustFilletEnds(ObjectList&, ObjectList&, double, SegmentList&) {}
bool HevKrTopFilletOperator::SegmentsMeetOnSupports(HevKrTopFilletSegment310*, HevKrTopFilletSegment310*) {
    return false;
}

double HevKrTopFilletOperator::SumParameterShifts(const std::vector<double>& reference,
                                                  std::vector<double>& parameters, double& negativeSum,
                                                  double& positiveSum) {
    negativeSum = 0.0;
    positiveSum = 0.0;
    if (reference.empty() || reference.size() != parameters.size()) {
        return 0.0;
    }
    RescaleParameterVector(parameters, reference.front(), reference.back());
    double total = 0.0;
    for (std::size_t i = 0; i < reference.size(); ++i) {
        const double d = reference[i] - parameters[i];
        if (d <= 0.0) {
            negativeSum += d;
        }
        if (d >= 0.0) {
            positiveSum += d;
        }
        total += std::fabs(d);
    }
    return total;
}

void HevKrTopFilletOperator::SetJournal(const HevKrRefPtr<HevKrJournal>& newJournal) {
    if (newJournal.Get() == journal.Get()) {
        return;
    }
    if (newJournal) {
        // Tell the new journal which prepared support came from which input.
        const bool noSecondInput = support2Input.IsNull();
        if (support1CreationMode > 0 && !SameObject(support1, support1Input)) {
            newJournal->RecordOne(noSecondInput, support1Input, support1, 0);
        } else if (support2CreationMode > 0 && support2Input && !SameObject(support2, support2Input)) {
            newJournal->RecordOne(noSecondInput, support2Input, support2, 0);
        } else if (support2Input.IsNull() && support2) {
            newJournal->RecordOne(noSecondInput, support1Input, support2, 0);
        }
    }
    journal = newJournal;
}

void HevKrTopFilletOperator::SetPickPosition(const Krx3DPoint& point) {
    pickPosition = point;
    pickPositionSet = true;
}

bool HevKrTopFilletOperator::GetPickPosition(Krx3DPoint& point) const {
    if (!pickPositionSet) {
        return false;
    }
    point = pickPosition;
    return true;
}

void HevKrTopFilletOperator::SetDisplayOptions(int normals, int conflicts) {
    displayNormals = normals;
    displayConflicts = conflicts;
}

void HevKrTopFilletOperator::SetContinuity(int continuity1, int continuity2, int mode) {
    support1Continuity = continuity1;
    support2Continuity = continuity2;
    arcMode = mode;
}

void HevKrTopFilletOperator::SetOrientationsAndKind(int orientation1, int orientation2, int kind, int arcOrientation,
                                                    int orthogonal, int spineConstruction) {
    support1Orientation = orientation1;
    support2Orientation = orientation2;
    filletKind = kind;
    arcOrientationMode = arcOrientation;
    orthogonalMode = orthogonal;
    spineConstructionMode = spineConstruction;
}

void HevKrTopFilletOperator::SetBoundaryConditions(bool startActive, int startMode, bool startFree, bool endActive,
                                                   int endMode, bool endFree, double extension) {
    startBoundaryActive = startActive;
    startBoundaryFree = startFree;
    endBoundaryActive = endActive;
    endBoundaryFree = endFree;
    startBoundaryKind = std::min(startMode, 2);
    startBoundaryBeyond2 = startMode > 2 ? 1 : 0;
    endBoundaryKind = std::min(endMode, 2);
    endBoundaryBeyond2 = endMode > 2 ? 1 : 0;
    boundaryExtension = extension * 1.5;
}

void HevKrTopFilletOperator::SetTrimOptions(int trim1, int trim2, unsigned char disassemble) {
    support1TrimOption = trim1;
    support2TrimOption = trim2;
    disassembleResult = disassemble != 0;
}

void HevKrTopFilletOperator::SetResultOrientation(int orientation, const ObjectHolder& reference) {
    resultOrientation = orientation;
    orientationReference = reference;
}

void HevKrTopFilletOperator::SetRadii(double start, double end, double ratio, int lawType) {
    radiiRefused = !Positive(start) || !Positive(end) || !Positive(ratio);
    if (radiiRefused) {
        return;
    }
    radiusLawType = lawType;
    startRadius = start;
    endRadius = end;
    radiusRatio = ratio;
    if (radiusLawValues.size() >= 2) {
        // The law keeps its inner values and its parameters.
        radiusLawValues.front() = start;
        radiusLawValues.back() = end;
    } else {
        radiusLawValues = {start, end};
        radiusLawParameters = {0.0, 1.0};
    }
}

void HevKrTopFilletOperator::SetRadiusLaw(const std::vector<double>& parameters, const std::vector<double>& values) {
    // A law the radius cannot follow (lists of different lengths, unsorted
    // or missing positions, values that are no radius) leaves the old law.
    radiusLawRefused = true;
    if (parameters.size() != values.size() || parameters.empty()) {
        return;
    }
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        if (!std::isfinite(parameters[i]) || !Positive(values[i]) || (i > 0 && !(parameters[i] > parameters[i - 1]))) {
            return;
        }
    }
    radiusLawRefused = false;
    radiusLawParameters = parameters;
    radiusLawValues = values;
    if (values.size() >= 2) {
        startRadius = values.front();
        endRadius = values.back();
    }
}

bool HevKrTopFilletOperator::HasRefusedSettings() const {
    return radiiRefused || radiusLawRefused || approxToleranceRefused || tolerancesRefused;
}

void HevKrTopFilletOperator::SetAdapters(const ObjectList& list) {
    if (&list == &adapters) {
        return;
    }
    adapters = list;
}

void HevKrTopFilletOperator::ClearSupportData() {
    support1Input.Reset();
    support2Input.Reset();
    support1.Reset();
    support2.Reset();
    holdCurve1Edges.clear();
    holdCurve2Edges.clear();
    otherPieces.clear();
    pieceEdges.clear();
    keptAside.clear();
    bodyGivenTwice.Reset();
    commonEdgeChain.Reset();
    support1FaceSurfaces.clear();
    support2FaceSurfaces.clear();
    support1Faces.clear();
    support2Faces.clear();
    pickPositionSet = false;
}

void HevKrTopFilletOperator::ReleaseSupportInputs() {
    support1Input.Reset();
    support2Input.Reset();
}

namespace {

// The side of `reference` (along its closest-point direction) on which most
// samples of `sample` lie, sampled at the middles of its faces and of its
// edges. A face's middle alone misleads when the other support stands on the
// face: the middle of a floor lies on the axis of a post standing on it, inside
// the post, although nearly all of the floor lies outside. Edge middles that
// lie on the reference carry no side and are left out, and so do those beyond
// its boundary, whose foot lies on an edge or corner of the reference off the
// normal there: the tangent plane at the boundary tells little of where they
// lie against the reference's continuation (a point past the end of a quarter
// cylinder lies under the tangent plane at the end, yet outside the cylinder).
// A face middle counts as the shared routine counts it (on the reference is
// over it), wherever its foot lies. Ties and missing bodies give +1.
int FilletSupportSide(const HevKrRefPtr<HevKrTopBody>& sample, const HevKrRefPtr<HevKrTopBody>& reference) {
    if (!sample || !reference) {
        return 1;
    }
    int negative = 0, positive = 0;
    auto count = [&](const Krx3DPoint& p, bool edgeSample) {
        Krx3DPoint foot;
        Krx3DVector direction;
        reference->ClosestPoint(p, &foot, &direction, 0.0);
        const Krx3DVector away = p - foot;
        const double d = away.Dot(direction);
        if (edgeSample && (std::fabs(d) <= 1e-6 * (1.0 + p.DistanceTo(Krx3DPoint())) ||
                           away.LineAngleTo(direction) > kHevKrFilletHalfDegree)) {
            return;
        }
        if (d < 0.0) {
            ++negative;
        } else {
            ++positive;
        }
    };
    // A closed face's own seam (an edge both of whose sides are that face)
    // bounds nothing: where it runs is a matter of how the face was
    // parametrised, and so is where the middle of its parameter box lies.
    // Such a face is sampled on a grid over its parameter box instead, and
    // its seam is left out, so that turning the seam does not turn the side.
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    sample->GetEdgesWithSenses(edges, 0);
    std::vector<HevKrRefPtr<HevKrTopFace>> closed;
    std::vector<bool> seams(edges.size(), false);
    for (size_t k = 0; k < edges.size(); ++k) {
        if (!edges[k]) continue;
        std::vector<HevKrRefPtr<HevKrTopFace>> sides;
        edges[k]->GetFaces(sample.Get(), sides);
        if (sides.size() == 2 && sides[0] && sides[1] && sides[0]->HasSameImpl(sides[1].Get())) {
            seams[k] = true;
            closed.push_back(sides[0]);
        }
    }
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    sample->GetFaces(faces);
    for (const auto& f : faces) {
        if (!f) continue;
        bool isClosed = false;
        for (const auto& c : closed) isClosed = isClosed || f->HasSameImpl(c.Get());
        Krx2DBox box;
        if (isClosed) f->GetParameterBox(box);
        if (!isClosed || box.IsEmpty()) {
            Krx3DPoint p;
            f->GetMidPoint(p, true);
            count(p, false);
            continue;
        }
        double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
        box.Get(u0, u1, v0, v1);
        const int n = 6;
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j) {
                const double u = u0 + (u1 - u0) * (i + 0.5) / n;
                const double v = v0 + (v1 - v0) * (j + 0.5) / n;
                if (!f->IsPointOnFace(u, v, false, false, 0.0)) continue;
                Krx3DPoint p;
                Krx3DVector du, dv;
                f->EvaluateFirstTo(u, v, p, du, dv);
                count(p, false);
            }
        }
    }
    for (size_t k = 0; k < edges.size(); ++k) {
        if (edges[k] && !seams[k]) {
            Krx3DPoint p;
            edges[k]->GetMidPointAndTangent(p);
            count(p, true);
        }
    }
    return negative > positive ? -1 : 1;
}

}  // namespace

void HevKrTopFilletOperator::ComputeOrientations(int& orientation1, int& orientation2) {
    // The side of one support against the other: where most samples of the
    // one (along the other's hold curve when there is one) lie over the
    // other's normal. A missing support answers 1. Without a hold curve the
    // samples are the middles of the support's faces and edges, so that a
    // support the other one stands on is judged by where most of it lies.
    const HevKrRefPtr<HevKrTopBody> body1(support1);
    const HevKrRefPtr<HevKrTopBody> body2(support2);
    const HevKrRefPtr<HevKrTopBody> hold1(holdCurve1);
    const HevKrRefPtr<HevKrTopBody> hold2(holdCurve2);
    if (orientation1 == 0) {
        orientation1 = hold2 ? MajoritySideOfBody(body2, body1, hold2) : FilletSupportSide(body2, body1);
    }
    if (orientation2 == 0) {
        orientation2 = hold1 ? MajoritySideOfBody(body1, body2, hold1) : FilletSupportSide(body1, body2);
    }
}

void HevKrTopFilletOperator::GetPreparedSupports(ObjectHolder& out1, ObjectHolder& out2) const {
    if (support1) {
        out1 = support1;
    }
    if (support2) {
        out2 = support2;
    }
}

void HevKrTopFilletOperator::GetSpineWire(HevKrRefPtr<KrxWire>& out) const { out = spineWire; }

void HevKrTopFilletOperator::GetSpineCheck(int& tangentErrors, double& maxCurvature, Krx3DPoint& point) const {
    tangentErrors = spineTangentErrors;
    maxCurvature = spineMaxCurvature;
    point = spineMaxCurvaturePoint;
}

namespace {

// The corners of one fillet face: its surface's boundaries V start (on
// support 1) and V end (on support 2), each at U start and U end, with the
// unit tangent of the boundary there. Order: V start at U start and U end,
// then V end likewise.
bool FaceCorners(HevKrTopFace& face, Krx3DPoint points[4], Krx3DVector directions[4]) {
    HevKrRefPtr<KrxNurbsDiPar> surface;
    if (!face.GetSurfaceCached(surface, true) || !surface) {
        return false;
    }
    double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
    surface->GetDomain(u0, u1, v0, v1);
    const double uv[4][2] = {{u0, v0}, {u1, v0}, {u0, v1}, {u1, v1}};
    for (int k = 0; k < 4; ++k) {
        Krx3DVector su, sv;
        surface->EvaluatePointTo(uv[k], points[k]);
        surface->EvaluateFirstTo(uv[k], su, sv);
        su.Normalize();
        directions[k] = su;
    }
    return true;
}

}  // namespace

void HevKrTopFilletOperator::GetResultCorners(bool, Krx3DPoint points[4], Krx3DVector directions[4]) const {
    // The topology offers no corner query: the corners are read from the
    // result's faces. A chain of faces (one per segment) starts on the face
    // whose start corners no other face touches and ends on the one whose end
    // corners no other face touches; a closed chain (or an unclear one) is
    // read in the body's face order.
    auto* body = dynamic_cast<HevKrTopBody*>(filletResult.Get());
    if (body == nullptr || points == nullptr || directions == nullptr) {
        return;
    }
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    body->GetFaces(faces);
    struct Corners {
        Krx3DPoint p[4];
        Krx3DVector d[4];
    };
    std::vector<Corners> corners;
    for (const auto& face : faces) {
        Corners c;
        if (face && FaceCorners(*face, c.p, c.d)) {
            corners.push_back(c);
        }
    }
    if (corners.empty()) {
        return;
    }
    auto touchesOther = [&corners](std::size_t self, const Krx3DPoint& p) {
        for (std::size_t j = 0; j < corners.size(); ++j) {
            if (j == self) {
                continue;
            }
            for (const Krx3DPoint& q : corners[j].p) {
                if (p.DistanceTo(q) < 0.01) {
                    return true;
                }
            }
        }
        return false;
    };
    std::size_t first = 0, last = corners.size() - 1;
    if (corners.size() > 1) {
        for (std::size_t i = 0; i < corners.size(); ++i) {
            if (!touchesOther(i, corners[i].p[0]) && !touchesOther(i, corners[i].p[2])) {
                first = i;
            }
            if (!touchesOther(i, corners[i].p[1]) && !touchesOther(i, corners[i].p[3])) {
                last = i;
            }
        }
    }
    points[0] = corners[first].p[0];
    directions[0] = corners[first].d[0];
    points[1] = corners[last].p[1];
    directions[1] = corners[last].d[1];
    points[2] = corners[first].p[2];
    directions[2] = corners[first].d[2];
    points[3] = corners[last].p[3];
    directions[3] = corners[last].d[3];
}

void HevKrTopFilletOperator::GetResultStatistics(double& deviation, double& angleDeviation,
                                                 double& curvatureDeviation, double& internalNormalDeviation,
                                                 double& minimumRadius, double& maximumChord, int& faces,
                                                 int& segments, int& controlPoints, int& polygonsNotOk,
                                                 double& base1Normal, double& base2Normal, int& countG, int& countH,
                                                 int& radiusViolations, int& patches, int& twists,
                                                 int& domains) const {
    deviation = resultDeviation;
    angleDeviation = resultAngleDeviation;
    curvatureDeviation = resultCurvatureDeviation;
    internalNormalDeviation = resultInternalNormalDeviation;
    minimumRadius = resultMinimumRadius;
    maximumChord = resultMaximumChord;
    faces = resultFaces;
    segments = resultSegments;
    controlPoints = resultControlPoints;
    polygonsNotOk = controlPolygonsNotOk;
    base1Normal = base1NormalDeviation;
    base2Normal = base2NormalDeviation;
    countG = inflectionsG;
    countH = inflectionsH;
    radiusViolations = minimumRadiusViolations;
    if (sectionFlaws) {
        const HevKrFilletSectionFlaws total = sectionFlaws->Total();
        countG = total.inflectionsG;
        countH = total.inflectionsH;
        radiusViolations = total.radiusViolations;
    }
    patches = fillPatches;
    twists = potentialTwists;
    domains = resultDomains;
}

// ---- the revision ----

HevKrTopFilletOperator310::HevKrTopFilletOperator310(const HevKrRefPtr<HevKrConfig>& configuration)
    : HevKrTopFilletOperator(configuration) {}

HevKrTopFilletOperator310::~HevKrTopFilletOperator310() = default;

void HevKrTopFilletOperator310::SetInput(const ObjectHolder& spine) {
    if (spine && SameObject(spine, spineInput) && spineSource == 1 && spineWire &&
        std::fabs(spineCleanToleranceUsed - spineCleanTolerance) <= 1e-8) {
        return;
    }
    spineInput = spine;
    if (!spine) {
        if (spineSource != 2) {
            spineWire.Reset();
            spineSource = 0;
            spineTangentErrors = 0;
            spineMaxCurvature = 0.0;
        }
        return;
    }
    auto* body = dynamic_cast<HevKrTopBody*>(spine.Get());
    if (body == nullptr) {
        return;
    }
    HevKrRefPtr<KrxWire> wire;
    body->GetOrientedEdgeWire(wire);
    if (!wire) {
        return;
    }
    wire->UpdateClosed(positionTolerance, M_PI / 2.0);
    wire->BuildFullParametrisation(false, true);
    spineWire = wire;
    spineSource = 1;
}

void HevKrTopFilletOperator310::SetSecondSpine(const ObjectHolder& spine) {
    if (spine && SameObject(spine, spineInput2) && spineSource == 2 && spineWire) {
        return;
    }
    spineInput2 = spine;
    auto* body = dynamic_cast<HevKrTopBody*>(spine.Get());
    if (body == nullptr) {
        return;
    }
    HevKrRefPtr<KrxWire> wire;
    body->GetOrientedEdgeWire(wire);
    if (!wire) {
        return;
    }
    wire->UpdateClosed(positionTolerance, normalTolerance);
    wire->BuildFullParametrisation(false, true);
    spineWire = wire;
    spineSource = 2;
}

// The fitting of one segment alone is not built: the run fits the chain
// as a whole.
void HevKrTopFilletOperator310::FitSegmentSurface(HevKrTopFilletSegment310*) {}

HevKrRefPtr<HevKrTopFilletOperator> CreateTopFilletOperator(const HevKrRefPtr<HevKrConfig>& config) {
    return HevKrRefPtr<HevKrTopFilletOperator>::Adopt(new HevKrTopFilletOperator310(config));
}
