// The blend operator's state, setters, getters, base hooks and make
// function. The run, the dialog preparation, the base blend and the
// edge-chain functions live in files of their own.
#include "operators/base/HevKrTopBlendOperator.h"

#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/primitives/KrxToolData.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/HevKrBlendApprox.h"
#include "operators/base/HevKrTopBlendBase.h"
#include "topology/HevKrTopBody.h"

namespace {

// Replaces the held object only when it is another one, so that the same
// object again changes no reference count.
template <class T>
void ReplaceIfOther(HevKrRefPtr<T>& held, const HevKrRefPtr<T>& given) {
    if (held.Get() != given.Get()) {
        held = given;
    }
}

// Copies origin and axes of `from` into `to`, only when they make a plane.
void CopyPlane(const KrxMatPlane& from, KrxMatPlane& to) {
    // The source plane is read out completely before anything is changed.
    Krx3DVector x;
    Krx3DVector y;
    Krx3DPoint origin;
    from.GetAxes(x, y);
    from.GetOrigin(origin);
    // Work is done on a copy so that axes refused by SetAxes leave `to` exactly as it was, instead
    // of giving it a new origin with its old axes.
    KrxMatPlane copy(to);
    if (copy.SetAxes(x, y)) {
        copy.SetOrigin(origin);
        to = copy;
    }
}

}  // namespace

// The lists are emptied together with the wire and the counters, so that curves, parameters, signs
// and support indices of an earlier side cannot be mixed with those of the next one.
void HevKrBlendSideData::Clear() {
    wire.Reset();
    spareCount = 0;
    closed = 0;
    vertexCount = 0;
    curves.clear();
    parameters.clear();
    curveSigns.clear();
    supportSurfaces.clear();
    supportCurveIndices.clear();
}

// Both planes are allocated here and the longer constructor delegates to this one, so
// SetBlendParameters can dereference them without a null check.
HevKrTopBlendOperator::HevKrTopBlendOperator(const HevKrRefPtr<HevKrConfig>& config)
    : configuration(config), boundary1Plane(std::make_unique<KrxMatPlane>()),
      boundary2Plane(std::make_unique<KrxMatPlane>()) {}

HevKrTopBlendOperator::HevKrTopBlendOperator(const ObjectHolder& chain1, const ObjectHolder& chain2,
                                             const ObjectHolder& supportBody1, const ObjectHolder& supportBody2,
                                             const ObjectHolder& boundaryCurve1, const ObjectHolder& boundaryCurve2,
                                             const HevKrRefPtr<HevKrJournal>& journalIn,
                                             const HevKrRefPtr<HevKrConfig>& config)
    : HevKrTopBlendOperator(config) {
    edgeChain1 = chain1;
    edgeChain2 = chain2;
    support1 = supportBody1;
    support2 = supportBody2;
    boundary1 = boundaryCurve1;
    boundary2 = boundaryCurve2;
    journal = journalIn;
}

HevKrTopBlendOperator::~HevKrTopBlendOperator() {
    // Objects first, the configuration and the journal last.
    edgeChain1.Reset();
    edgeChain2.Reset();
    support1.Reset();
    support2.Reset();
    boundary1.Reset();
    boundary2.Reset();
    result.Reset();
    trimmedSupport1.Reset();
    trimmedSupport2.Reset();
    orientationReference.Reset();
    boundary1Plane.reset();
    boundary2Plane.reset();
    configuration.Reset();
    journal.Reset();
}

void HevKrTopBlendOperator::SetInputs(const ObjectHolder& chain1, const ObjectHolder& chain2,
                                      const ObjectHolder& supportBody1, const ObjectHolder& supportBody2,
                                      const ObjectHolder& boundaryCurve1, const ObjectHolder& boundaryCurve2,
                                      const HevKrRefPtr<HevKrJournal>& journalIn) {
    // A null argument differs from a held object and therefore clears the member. Only the inputs
    // are exchanged; the result and the trimmed supports stay as they are.
    ReplaceIfOther(edgeChain1, chain1);
    ReplaceIfOther(edgeChain2, chain2);
    ReplaceIfOther(support1, supportBody1);
    ReplaceIfOther(support2, supportBody2);
    ReplaceIfOther(boundary1, boundaryCurve1);
    ReplaceIfOther(boundary2, boundaryCurve2);
    ReplaceIfOther(journal, journalIn);
}

void HevKrTopBlendOperator::SetResultOrientation(int orientation, const ObjectHolder& reference) {
    resultOrientation = orientation;
    ReplaceIfOther(orientationReference, reference);
}

int HevKrTopBlendOperator::GetResultOrientation() const { return resultOrientation; }

void HevKrTopBlendOperator::SetApproximationParameters(
    int order, int orderMode, double tolerance, double smoothing, int parametrisationIn, int knotQualityIn,
    double segmentToleranceIn, double curvatureTolerance, double normalTolerance, int parameterCorrectionIn,
    int optimiseForBoundaries, int segmentationModeIn, int createBezierIn, bool segmentationAllowedIn,
    bool harmonise, bool finalSwitch) {
    approximationOrder = order;
    orderDefinitionMode = orderMode;
    approximationTolerance = tolerance;
    smoothingFactor = smoothing;
    // Besides serving the approximation settings, this value steers the paired base blend:
    // BuildBaseBlend passes knot sampling 1 when it is 4, and 0 for other values.
    parametrisation = parametrisationIn;
    knotQuality = knotQualityIn;
    segmentTolerance = segmentToleranceIn;
    curvatureToleranceForSegmentation = curvatureTolerance;
    newNormalTolerance = normalTolerance;
    parameterCorrection = parameterCorrectionIn;
    optimiseParametersForBoundaries = optimiseForBoundaries;
    segmentationMode = segmentationModeIn;
    createBezier = createBezierIn;
    segmentationAllowed = segmentationAllowedIn;
    harmoniseTangentLengths = harmonise;
    approximationFinalSwitch = finalSwitch;
}

void HevKrTopBlendOperator::SetEdgeExtension(bool extend1, bool extend2, double length1, double length2) {
    extendEdge1 = extend1;
    extendEdge2 = extend2;
    extensionLength1 = length1;
    extensionLength2 = length2;
}

void HevKrTopBlendOperator::SetBoundaryOffsets(int mode1, double value1, int mode2, double value2,
                                               bool withTolerance) {
    // Mode and value alternate per boundary in the argument list. An int and a double convert into
    // each other silently, so a swapped pair would still compile.
    boundary1OffsetMode = mode1;
    boundary1OffsetValue = value1;
    boundary2OffsetMode = mode2;
    boundary2OffsetValue = value2;
    offsetWithTolerance = withTolerance;
}

void HevKrTopBlendOperator::SetCrossAngles(bool apply, double a1, double a2, double e1, double e2) {
    // The arguments come as a1, a2, e1, e2, whereas SetTensionFactors and SetCurvatureFactors take
    // a1, e1, a2, e2. All are doubles, so a mixed-up order goes unnoticed by the compiler.
    applyCrossAngles = apply;
    crossAngleA1 = a1;
    crossAngleA2 = a2;
    crossAngleE1 = e1;
    crossAngleE2 = e2;
}

void HevKrTopBlendOperator::SetOvercrowning(double length1, double length2, int type) {
    overcrowningLength1 = length1;
    overcrowningLength2 = length2;
    overcrowningType = type;
}

void HevKrTopBlendOperator::SetBlendParameters(
    int continuity1, int continuity2, int b1Edge1, int b1Edge2, int b2Edge1, int b2Edge2, bool planar1,
    bool planar2, const KrxMatPlane& plane1, const KrxMatPlane& plane2, int tension, int mode1, int mode2,
    int alignment, bool chordal, bool noSimplification, int crossCurve1, int crossCurve2, int raw1, int raw2,
    double minimumRadius, double couplingFactor, int coupling, double normalProblem, double initialAngle,
    int clc, int addedOrder, double overcrowningLength) {
    continuityEdge1 = continuity1;
    continuityEdge2 = continuity2;
    boundary1ModeEdge1 = b1Edge1;
    boundary1ModeEdge2 = b1Edge2;
    boundary2ModeEdge1 = b2Edge1;
    boundary2ModeEdge2 = b2Edge2;
    boundary1Planar = planar1;
    boundary2Planar = planar2;
    // The planes are copied by value into the operator's own objects, so the caller's planes need
    // not outlive the call. A plane whose axes are refused leaves the earlier one in force.
    CopyPlane(plane1, *boundary1Plane);
    CopyPlane(plane2, *boundary2Plane);
    tensionMode = tension;
    blendMode1 = mode1;
    blendMode2 = mode2;
    g2Alignment = alignment;
    chordalAdjustment = chordal;
    withoutSimplification = noSimplification;
    crossCurveForInternalBoundary1 = crossCurve1;
    crossCurveForInternalBoundary2 = crossCurve2;
    // The two raw codes are numbered by boundary, not by edge: both belong to edge 1, unlike the
    // cross curve switches just above.
    rawBoundary1CodeEdge1 = raw1;
    rawBoundary2CodeEdge1 = raw2;
    // The parameter hides the member of the same name that GetResultQuality reports, so that
    // figure is not touched here.
    minimumCrossRadius = minimumRadius;
    couplingToleranceFactor = couplingFactor;
    // In BuildBaseBlend, mode 2 pairs the rails curve for curve if their vertex counts agree and
    // no manual coupling is set. Mode 0, and mode 2 when that condition fails, cut the rails at
    // coupling objects. Other values build no base blend.
    couplingMode = coupling;
    normalProblemTolerance = normalProblem;
    initialAngleTolerance = initialAngle;
    clcMode = clc;
    addedOrderForBoundary = addedOrder;
    // Kept apart from overcrowningLength1 and overcrowningLength2, which SetOvercrowning fills.
    blendOvercrowningLength = overcrowningLength;
}

bool HevKrTopBlendOperator::SetManualCoupling(const std::vector<double>& parameters1,
                                              const std::vector<double>& parameters2) {
    // The lists are read in pairs: one entry of each per coupling row.
    if (parameters1.size() != parameters2.size()) {
        return false;
    }
    // Automatic coupling is switched off only after the size check, so a refused call keeps the
    // earlier coupling. Two empty lists are accepted, but PrepareRails and BuildBaseBlend treat
    // coupling as manual only when the first list has entries.
    automaticCoupling = 0;
    manualCouplingParameters1 = parameters1;
    manualCouplingParameters2 = parameters2;
    return true;
}

void HevKrTopBlendOperator::SetClosing(int mode, double parameter1, double parameter2) {
    // PrepareRails reads the mode: 1 opens rail 1, 2 opens rail 2, 3 opens both, and 0 opens
    // neither. Below 0 the closing is computed and these parameters are ignored. The parameters
    // are fractions of the chain's length, so 0.25 on a chain 200 long means the point at length
    // 50.
    closingMode = mode;
    closingParameter1 = parameter1;
    closingParameter2 = parameter2;
}

void HevKrTopBlendOperator::SetTrimSupports(int trim1, int trim2) {
    trimSupport1 = trim1;
    trimSupport2 = trim2;
}

void HevKrTopBlendOperator::SetInversions(int side1, int side2, int edge) {
    inversion1 = side1;
    inversion2 = side2;
    // Multiplied with the relative direction of the chains; only a negative product reverses rail
    // 2. Chains running against each other (-1) with an inversion of -1 give 1, so the rail keeps
    // its direction.
    edgeInversion = edge;
}

void HevKrTopBlendOperator::SetTensionFactors(double a1, double e1, double a2, double e2) {
    tensionFactorA1 = a1;
    tensionFactorE1 = e1;
    tensionFactorA2 = a2;
    tensionFactorE2 = e2;
}

void HevKrTopBlendOperator::SetCurvatureFactors(double a1, double e1, double a2, double e2) {
    curvatureFactorA1 = a1;
    curvatureFactorE1 = e1;
    curvatureFactorA2 = a2;
    curvatureFactorE2 = e2;
}

int HevKrTopBlendOperator::GetTrimmedSupportFlags() const { return trimmedSupportFlags; }

// The slot is overwritten even when no result is held, so the caller then gets an empty handle.
void HevKrTopBlendOperator::GetResult(ObjectHolder& out) const { out = result; }

void HevKrTopBlendOperator::GetTrimmedSupports(ObjectHolder& out1, ObjectHolder& out2) const {
    out1 = trimmedSupport1;
    out2 = trimmedSupport2;
}

bool HevKrTopBlendOperator::GetStatusFlag() const { return false; }

void HevKrTopBlendOperator::GetResultQuality(double& deviation, double& angleDeviation, double& internalDeviation,
                                             int& segments, int& faces, int& controlPoints, double& baseDeviation1,
                                             double& baseDeviation2, double& boundaryDev1, double& boundaryDev2,
                                             double& radius) const {
    // Nothing is measured here: the figures are handed out as they were last stored.
    deviation = maximumDeviation;
    angleDeviation = maximumAngleDeviation;
    internalDeviation = internalNormalDeviation;
    segments = segmentCount;
    faces = faceCount;
    controlPoints = controlPointCount;
    baseDeviation1 = baseNormalDeviation1;
    baseDeviation2 = baseNormalDeviation2;
    boundaryDev1 = boundaryDeviation1;
    boundaryDev2 = boundaryDeviation2;
    radius = minimumRadius;
}

namespace {

HevKrRefPtr<KrxWire> BlendOrientedWire(const HevKrTopBlendOperator::ObjectHolder& chain) {
    // Stays empty when the chain holds no body, so callers have to test the wire before using it.
    HevKrRefPtr<KrxWire> wire;
    if (HevKrRefPtr<HevKrTopBody> body{chain}) {
        body->GetOrientedEdgeWire(wire);
    }
    return wire;
}

// The wire cut at its point nearest to the given one (or, atJunction, at
// the junction nearest to it): the part before and the part after (either
// may be empty when the cut is an end).
void BlendSplitWire(const HevKrRefPtr<KrxWire>& wire, const Krx3DPoint& point, bool atJunction,
                    std::vector<HevKrRefPtr<KrxCurve>>& before, std::vector<HevKrRefPtr<KrxCurve>>& after) {
    before.clear();
    after.clear();
    // The split is made on clones because SplitAt shortens the wire it is called on; using the
    // caller's curves directly would change the rail while it is still being read.
    auto head = HevKrMakeRef<KrxWire>(std::vector<HevKrRefPtr<KrxCurve>>{});
    for (int i = 0; i < wire->GetCurveCount(); ++i) {
        HevKrRefPtr<KrxCurve> curve;
        wire->GetCurve(curve, i);
        if (curve) {
            KrxCurve* copy = nullptr;
            curve->Clone(copy);
            head->AddCurve(HevKrRefPtr<KrxCurve>::Adopt(copy));
        }
    }
    HevKrRefPtr<KrxWire> tail;
    // The head keeps the part before the cut and the tail receives the rest. The flag is turned
    // round because SplitAt expects true when it may cut inside a curve, which is the opposite of
    // atJunction.
    head->SplitAt(point, tail, !atJunction);
    for (int i = 0; i < head->GetCurveCount(); ++i) {
        HevKrRefPtr<KrxCurve> curve;
        head->GetCurve(curve, i);
        before.push_back(curve);
    }
    // The tail may be null when nothing lies behind the cut, so it is tested in the loop
    // condition.
    for (int i = 0; tail && i < tail->GetCurveCount(); ++i) {
        HevKrRefPtr<KrxCurve> curve;
        tail->GetCurve(curve, i);
        after.push_back(curve);
    }
}

// Replaces the wire's curves by the list, the closed flag found anew.
void BlendRebuildWire(HevKrRefPtr<KrxWire>& wire, const std::vector<HevKrRefPtr<KrxCurve>>& curves) {
    auto rebuilt = HevKrMakeRef<KrxWire>(curves);
    // Without any curve the caller's wire is left alone, so a split that yields nothing cannot
    // empty a rail.
    if (rebuilt->GetCurveCount() > 0) {
        rebuilt->UpdateClosed(1e-6, 2.0);
        wire = rebuilt;
    }
}

// A chain's closed flag and start point.
bool BlendChainClosed(const HevKrTopBlendOperator::ObjectHolder& chain, Krx3DPoint& start) {
    HevKrRefPtr<KrxWire> wire = BlendOrientedWire(chain);
    if (!wire || wire->GetCurveCount() <= 0) {
        return false;
    }
    // The start is written for open chains as well, since ComputeClosingCoupling projects the
    // start of an open chain onto the closed one. It stays untouched only when the chain has no
    // curves.
    PointAtRelativeChainParameter(chain, 0.0, start);
    return wire->IsClosed();
}

}  // namespace

// The closing of closed chains: a closed chain starts at its point nearest
// to the other chain's start; when both are closed, chain 1 keeps its own
// start and chain 2 starts at its point nearest to it. A chain that starts
// at its closing point gets marker 1 (nothing to move), one that is opened
// there marker 0; open chains offer no closing (markers -1).
void HevKrTopBlendOperator::ComputeClosingCoupling(const ObjectHolder& chain1, const ObjectHolder& chain2, double,
                                                   int, KrxCouplingData& data) {
    // Set before any test, so that the early return for two open chains leaves defined values
    // behind.
    data.SetMarkers(-1, -1);
    data.SetParameters(0.0, 0.0);
    Krx3DPoint start1;
    Krx3DPoint start2;
    const bool closed1 = BlendChainClosed(chain1, start1);
    const bool closed2 = BlendChainClosed(chain2, start2);
    if (!closed1 && !closed2) {
        return;
    }
    // The chain that is not projected keeps 0, its own start. RelativeChainParameter also gives 0
    // when it finds no position, which ends up as "nothing to move".
    double t1 = 0.0;
    double t2 = 0.0;
    if (closed1 && !closed2) {
        RelativeChainParameter(chain1, start2, t1);
    } else {
        RelativeChainParameter(chain2, start1, t2);
    }
    // A closing parameter at either end is the chain's own start.
    auto marker = [](bool closed, double t) { return closed && t > 1e-9 && t < 1.0 - 1e-9 ? 0 : 1; };
    // A closed chain of length 200 whose nearest point lies at length 50 gets parameter 0.25 and
    // marker 0. An open chain beside a closed one gets marker 1, because -1 remains only when both
    // are open.
    data.SetMarkers(marker(closed1, t1), marker(closed2, t2));
    data.SetParameters(t1, t2);
    // Preset with the starts because PointAtRelativeChainParameter leaves its point unchanged for
    // a chain without a usable wire.
    Krx3DPoint p1 = start1;
    Krx3DPoint p2 = start2;
    PointAtRelativeChainParameter(chain1, t1, p1);
    PointAtRelativeChainParameter(chain2, t2, p2);
    data.SetPoints(p1, p2);
}

// The coupling the run itself makes between the chains (their rails opened
// at the closing points and coupled automatically, as the provisional
// result does), each line as an entry: its points and their chordal
// parameters on the two chains. The closing goes to `data`.
void HevKrTopBlendOperator::ComputeCouplingEntries(const ObjectHolder& chain1, const ObjectHolder& chain2,
                                                   double toleranceFactor, int mode, KrxCouplingData& data,
                                                   std::vector<KrxCouplingData>& entries) {
    // Cleared first, so a chain without a wire gives an empty list; the closing data is still
    // filled in that case.
    entries.clear();
    ComputeClosingCoupling(chain1, chain2, toleranceFactor, mode, data);
    HevKrRefPtr<KrxWire> rail1 = BlendOrientedWire(chain1);
    HevKrRefPtr<KrxWire> rail2 = BlendOrientedWire(chain2);
    if (!rail1 || !rail2) {
        return;
    }
    int relative = 1;
    GetChainRelativeOrientation(chain1, chain2, relative);
    // The same rule as in BuildBaseBlend, so that the lines shown here run in the direction the
    // base blend uses. A product of 0 counts as 1.
    const int sense2 = relative * edgeInversion < 0 ? -1 : 1;
    // The automatic coupling, whatever manual coupling is set.
    const int automatic = automaticCoupling;
    // PrepareRails reads this member, so it is changed for the calls below and put back after
    // them. A return added in between would leave the operator in automatic coupling and its
    // manual lists ignored.
    automaticCoupling = 1;
    // Only the two local wires are opened; the chains keep their own starts.
    PrepareRails(rail1, rail2, chain1, chain2);
    CouplingList lines;
    ComputeCoupling(rail1, chain1, 1, rail2, chain2, sense2, toleranceFactor, mode, lines, 0);
    automaticCoupling = automatic;
    for (const HevKrRefPtr<HevKrBlendCoupling>& line : lines) {
        if (!line) {
            continue;
        }
        // The fractions are measured on the chains, not on the opened rails. With a closed chain
        // opened at 0.25, a line at the opening is therefore reported at 0.25 rather than at 0.
        double t1 = 0.0;
        double t2 = 0.0;
        RelativeChainParameter(chain1, line->point1, t1);
        RelativeChainParameter(chain2, line->point2, t2);
        KrxCouplingData entry(line->point1, line->point2);
        entry.SetParameters(t1, t2);
        // In an entry the markers carry the curve indices of the line, whereas in the closing data
        // they are the codes -1, 0 and 1.
        entry.SetMarkers(line->curve1, line->curve2);
        entries.push_back(entry);
    }
}

void HevKrTopBlendOperator::PrepareRails(HevKrRefPtr<KrxWire>& rail1, HevKrRefPtr<KrxWire>& rail2,
                                         const ObjectHolder& chain1, const ObjectHolder& chain2) {
    // Both handles are inputs and outputs: a rail that is opened or cut is replaced by a rebuilt
    // wire. Closing comes first and the manual cuts second, so the cuts are made in rails that
    // already start at their final place.
    if (!rail1 || !rail2) {
        return;
    }
    // Which closed rail opens where: by the closing mode and parameters, or
    // (mode below 0) by the automatic closing.
    bool open[2] = {false, false};
    double at[2] = {closingParameter1, closingParameter2};
    if (closingMode < 0) {
        KrxCouplingData data;
        ComputeClosingCoupling(chain1, chain2, couplingToleranceFactor, couplingMode, data);
        int marker1 = -1;
        int marker2 = -1;
        data.GetMarkers(marker1, marker2);
        // Replaces the set closing parameters for this call only; the members stay as they are.
        data.GetParameters(at[0], at[1]);
        // Only marker 0 asks for opening: 1 means the rail already starts at the right place and
        // -1 that there is no closing.
        open[0] = marker1 == 0;
        open[1] = marker2 == 0;
    } else {
        open[0] = closingMode == 1 || closingMode == 3;
        open[1] = closingMode == 2 || closingMode == 3;
    }
    HevKrRefPtr<KrxWire>* rails[2] = {&rail1, &rail2};
    const ObjectHolder* chains[2] = {&chain1, &chain2};
    // The sizes are compared again although SetManualCoupling checks them, so lists that reached
    // the members another way cannot give the rails different numbers of cuts.
    const bool manual = automaticCoupling == 0 && !manualCouplingParameters1.empty() &&
                        manualCouplingParameters1.size() == manualCouplingParameters2.size();
    // Rails paired curve for curve keep their counts: they open at the
    // junction nearest to the closing point.
    const bool paired = couplingMode == 2 && !manual && rail1->GetCurveCount() == rail2->GetCurveCount();
    for (int side = 0; side < 2; ++side) {
        HevKrRefPtr<KrxWire>& rail = *rails[side];
        // An open rail must not be turned round, because its end does not meet its start. A
        // parameter within 1e-9 of 0 or 1 is the present start, where a cut would change nothing.
        if (!open[side] || !rail->IsClosed() || !(at[side] > 1e-9 && at[side] < 1.0 - 1e-9)) {
            continue;
        }
        Krx3DPoint point;
        PointAtRelativeChainParameter(*chains[side], at[side], point);
        std::vector<HevKrRefPtr<KrxCurve>> before;
        std::vector<HevKrRefPtr<KrxCurve>> after;
        BlendSplitWire(rail, point, paired, before, after);
        // Putting the part after the cut first moves the start to the closing point. Curves A, B,
        // C cut inside B become B2, C, A, B1, one curve more. In paired mode the cut falls on a
        // junction, for example after A, and gives B, C, A with the count unchanged, as pairing
        // curve by curve requires.
        after.insert(after.end(), before.begin(), before.end());
        BlendRebuildWire(rail, after);
    }
    // Manual coupling: both rails gain a junction at every coupling point,
    // so that the pieces are cut there.
    if (!manual) {
        return;
    }
    // The lists are equally long here, so each rail is cut at the same number of points.
    for (int side = 0; side < 2; ++side) {
        const std::vector<double>& parameters = side == 0 ? manualCouplingParameters1 : manualCouplingParameters2;
        for (double t : parameters) {
            Krx3DPoint point;
            // The point is taken from the unchanged chain and then located on the rail by
            // position, so neither the moved start nor earlier cuts shift the later ones.
            PointAtRelativeChainParameter(*chains[side], t, point);
            std::vector<HevKrRefPtr<KrxCurve>> before;
            std::vector<HevKrRefPtr<KrxCurve>> after;
            BlendSplitWire(*rails[side], point, false, before, after);
            // The order is the reverse of the closing step: the part before the cut stays in
            // front, so the rail keeps its start and merely gains a junction. One curve cut at two
            // inner points ends as three curves.
            before.insert(before.end(), after.begin(), after.end());
            BlendRebuildWire(*rails[side], before);
        }
    }
}

void HevKrTopBlendOperator::PrepareSide(const ObjectHolder&, const ObjectHolder&, double, HevKrBlendSideData& side) {
    // The base hook only empties the side; it reads neither the chain nor the support.
    side.Clear();
}

void HevKrTopBlendOperator::GetSideStartGeometry(const ObjectHolder&, const ObjectHolder&,
                                                 HevKrRefPtr<KrxCurve>& startCurve,
                                                 HevKrRefPtr<KrxNurbsDiPar>& startSurface) {
    // Both outputs are reset so that handles left from an earlier side are not taken for this
    // side's start.
    startCurve.Reset();
    startSurface.Reset();
}

int HevKrTopBlendOperator::ResolveClosedSides(const HevKrRefPtr<KrxWire>&, const HevKrRefPtr<KrxWire>&,
                                              const ObjectHolder&, const ObjectHolder&, double,
                                              CouplingList& list) {
    // The list is cleared even though nothing is resolved here, so the caller does not go on with
    // old coupling objects.
    list.clear();
    return 0;
}

void HevKrTopBlendOperator::ComputeCoupling(const HevKrRefPtr<KrxWire>&, const ObjectHolder&, int,
                                            const HevKrRefPtr<KrxWire>&, const ObjectHolder&, int, double, int,
                                            CouplingList& list, int) {
    // With an empty list PairAlongCouplings skips its loop, and BuildBaseBlend pairs the two whole
    // rails, by curve count or by matching junction positions.
    list.clear();
}

int HevKrTopBlendOperator::DecideClosing(int, double, double, const HevKrBlendSideData&,
                                         const HevKrBlendSideData&) {
    return 0;
}

void HevKrTopBlendOperator::FinishTrimmedSupports(ObjectHolder&, ObjectHolder&, ObjectHolder&) {}

void HevKrTopBlendOperator::SetApproximationMaker(ApproximationMaker maker) {
    // An empty maker brings back CreateBlendApprox in MakeApproximation.
    m_approximationMaker = std::move(maker);
}

void HevKrTopBlendOperator::MakeApproximation(HevKrRefPtr<HevKrBlendApprox>& out, const SurfaceList& patches,
                                              const std::vector<int>& patchDirections,
                                              const std::vector<int>& junctionCodes,
                                              const std::vector<int>& patchIsoKinds,
                                              const std::vector<int>& patchSideOrder,
                                              const HevKrBlendSideData& side1, int sense1,
                                              const HevKrBlendSideData& side2, int sense2) const {
    // A maker that is set takes over completely: there is no fall back to CreateBlendApprox, even
    // if it leaves `out` empty. It receives the whole side data, including the wire and the
    // counters.
    if (m_approximationMaker) {
        m_approximationMaker(out, patches, patchDirections, junctionCodes, patchIsoKinds, patchSideOrder, side1,
                             sense1, side2, sense2, configuration);
        return;
    }
    // The default gets the sides taken apart into their lists. For each side the sense stands
    // between the support surfaces and the support curve indices, an order to keep when a side
    // gains a field.
    CreateBlendApprox(out, patches, patchDirections, junctionCodes, patchIsoKinds, patchSideOrder, side1.curves,
                      side1.parameters, side1.curveSigns, side1.supportSurfaces, sense1, side1.supportCurveIndices,
                      side2.curves, side2.parameters, side2.curveSigns, side2.supportSurfaces, sense2,
                      side2.supportCurveIndices, configuration);
}

// CreateTopBlendOperator makes the revision; it is defined beside it.
