// The flange run and its first four phases: start and curve preparation, the
// merging of curve pieces into segments, the flange curves, and the raw data
// (the flange points of every segment, gathered in its segment data, with
// the harmonisation of neighbouring segments). The fitting, corners, shaping
// and assembly phases follow in their own file.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrNumberText.h"
#include "framework/HevKrString.h"
#include "framework/HevKrTimer.h"
#include "kernel/blends/KrxNurbsBlendLaw.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "kernel/primitives/Krx3DLine.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/flange/HevKrTopFlangeOperator.h"
#include "operators/flange/HevKrTopFlangeRunState.h"
#include "operators/flange/HevKrTopFlangeSegment.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"

namespace {

// 15 degrees and 0.5 degree, the angles of the junction rules.
constexpr double kFlangeComputeTurnAngle = 0.2617993878;
constexpr double kFlangeComputeSmallAngle = 0.00872664626;
// 0.001 degree: a target hit whose flange vector leaves its direction by
// more gives no end extra section.
constexpr double kFlangeComputeTargetAngle = 1.745329252e-5;

using FlangeComputeFace = HevKrTopFlangeOperator::FaceHolder;

// Everything one flange-point computation gives back.
struct FlangeComputePoint {
    Krx3DPoint base;
    Krx3DPoint flange;
    Krx3DVector normal;
    Krx3DVector flangeDirection;
    FlangeComputeFace face;
    int sense = 1;
    double supportDistance = -1.0;
    double targetDistance = 0.0;
    Krx2DPoint supportUV;
    Krx2DPoint targetUV;
    HevKrRefPtr<KrxNurbsDiPar> targetSurface;
    Krx3DVector crossPartial;
    Krx3DVector supportNormal;
    Krx3DVector edgeDirection;
    Krx3DVector curveTangent;
    double length = 0.0;
    double angle = 0.0;
};

bool FlangeComputeEvaluate(HevKrTopFlangeOperator& op, const Krx3DVector* reference, double t,
                           const double* lawParameter, int partialSelector, const FlangeComputeFace& givenFace,
                           const int* givenSense, bool wantEdgeDirection, FlangeComputePoint& out) {
    FlangeComputePoint p;
    Krx3DPoint footBase;
    const int failed = op.ComputeFlangePoint(
        reference, t, &footBase, p.flange, p.normal, p.flangeDirection, lawParameter, p.face, p.sense,
        partialSelector, p.supportDistance, p.targetDistance, p.supportUV, &p.targetUV, p.targetSurface, givenFace,
        givenSense, &p.crossPartial, &p.length, &p.angle, &p.base, &p.supportNormal,
        wantEdgeDirection ? &p.edgeDirection : nullptr, &p.curveTangent);
    if (failed != 0) {
        return false;
    }
    out = p;
    return true;
}

// With the segment's face first; again without a face when that fails or
// lies farther than 0.001 from the curve.
bool FlangeComputeEvaluateOnFace(HevKrTopFlangeOperator& op, const Krx3DVector* reference, double t,
                                 const double* lawParameter, int partialSelector, const FlangeComputeFace& face,
                                 const int* sense, bool wantEdgeDirection, FlangeComputePoint& out) {
    if (face) {
        if (FlangeComputeEvaluate(op, reference, t, lawParameter, partialSelector, face, sense, wantEdgeDirection,
                                  out) &&
            out.supportDistance <= 0.001) {
            return true;
        }
    }
    return FlangeComputeEvaluate(op, reference, t, lawParameter, partialSelector, FlangeComputeFace(), nullptr,
                                 wantEdgeDirection, out);
}

double FlangeComputeCurveLength(const KrxNurbsMonoForm& curve, double a, double b) {
    if (b <= a) {
        return 0.0;
    }
    return curve.Length(a, b, 0);
}

double FlangeComputePieceLength(const KrxNurbsMonoForm& curve) {
    return FlangeComputeCurveLength(curve, curve.GetStartParameter(), curve.GetEndParameter());
}

Krx3DVector FlangeComputeDerivative(const KrxNurbsMonoForm& curve, double t) {
    double p[3] = {0.0, 0.0, 0.0};
    double d[3] = {0.0, 0.0, 0.0};
    curve.Evaluate(t, p, d);
    return Krx3DVector(d[0], d[1], d[2]);
}

// Distance of a point to the target object: a body or a face.
double FlangeComputeTargetDistance(HevKrTopObject* target, const Krx3DPoint& point) {
    if (HevKrIsA<HevKrTopBody>(target)) {
        return static_cast<HevKrTopBody*>(target)->ClosestPoint(point, nullptr, nullptr, 0.0);
    }
    if (HevKrIsA<HevKrTopFace>(target)) {
        return static_cast<HevKrTopFace*>(target)->ClosestPoint(point);
    }
    return -1.0;
}

Krx3DVector FlangeComputeUnit(const Krx3DVector& v) {
    const double l = v.Length();
    return l > 0.0 ? v / l : v;
}

// d projected into the plane normal to n: (n x d) x n.
Krx3DVector FlangeComputeProject(const Krx3DVector& n, const Krx3DVector& d) { return n.Cross(d).Cross(n); }

}  // namespace

// ---- the driver ----

HevKrTopFlangeOperator::ObjectHolder& HevKrTopFlangeOperator::Run(ObjectHolder& result) {
    result = nullptr;
    runStatus = 0;
    HevKrTopFlangeRunState state;
    const auto seconds = [this] { return timer ? timer->GetElapsedSeconds() : 0.0; };
    bool ok = RunStart(state);
    if (ok) {
        RunMergePieces(state);
        ok = RunFlangeCurves(state);
    }
    if (ok) {
        ok = RunRawData(state);
    }
    if (ok && measureEdges) {
        ok = !RefuseFoldingSections(state);
    }
    if (ok) {
        if (timer) HevKrFprintfC(stdout, "    Befor Fitting     : %10.5f \n", seconds());
        ok = RunFitting(state);
        if (timer) HevKrFprintfC(stdout, "    After Fitting     : %10.5f \n", seconds());
    }
    if (ok) {
        RunCorners(state);
        if (timer) HevKrFprintfC(stdout, "    After Trim     : %10.5f \n", seconds());
        RunShaping(state);
        if (timer) HevKrFprintfC(stdout, "    After Transition     : %10.5f \n", seconds());
        RunAssembly(state, result);
        if (timer) HevKrFprintfC(stdout, "    After MaxTolAssemble     : %10.5f \n", seconds());
    }
    if (timer) {
        HevKrFprintfC(stdout, "    Compute Flange Point     : %10.5f \n", flangePointTime);
        HevKrFprintfC(stdout, "      Compute Flange Point  with Face      : %d \n", pointsWithFace);
        HevKrFprintfC(stdout, "      Compute Flange Point  without Face   : %d \n", pointsWithoutFace);
        std::fflush(stdout);
        timer.reset();
    }
    if (!ok) {
        result = nullptr;
    }
    return result;
}

// ---- the sections' fold test ----

bool HevKrTopFlangeOperator::RefuseFoldingSections(const HevKrTopFlangeRunState& state) {
    // Between two neighbouring sections the strip turns about their mean
    // direction D: its normal is (base step) x D at the curve and (free
    // step) x D at the full length, and linear across. Where the two point
    // apart or the second vanishes, the sections meet or cross between the
    // curve and the free edge (a cone's rulings through its apex, a length
    // beyond the curve's radius on its inner side): no strip of that law
    // exists without folding.
    for (const auto& segment : state.segments) {
        if (!segment) continue;
        const std::vector<double>& rows = segment->GetRows();
        const std::size_t count = rows.size() / 6;
        for (std::size_t i = 0; i + 1 < count; ++i) {
            const double* r0 = &rows[6 * i];
            const double* r1 = &rows[6 * (i + 1)];
            const Krx3DVector baseStep(r1[0] - r0[0], r1[1] - r0[1], r1[2] - r0[2]);
            const Krx3DVector freeStep(r1[3] - r0[3], r1[4] - r0[4], r1[5] - r0[5]);
            const Krx3DVector mean(0.5 * (r0[3] - r0[0] + r1[3] - r1[0]), 0.5 * (r0[4] - r0[1] + r1[4] - r1[1]),
                                   0.5 * (r0[5] - r0[2] + r1[5] - r1[2]));
            const Krx3DVector atBase = baseStep.Cross(mean);
            const Krx3DVector atFree = freeStep.Cross(mean);
            const double square = atBase.Dot(atBase);
            // Sections standing on one base point (a repeated row) or of no
            // length tell nothing.
            if (!(square > 0.0) || !std::isfinite(square)) continue;
            if (atFree.Dot(atBase) > 1e-9 * square) continue;
            const Krx3DPoint at(0.5 * (r0[0] + r1[0]), 0.5 * (r0[1] + r1[1]), 0.5 * (r0[2] + r1[2]));
            const HevKrWString where = HevKrWString(HevKrString(at[0], "%.4g")) + HevKrWString(u", ") +
                                       HevKrWString(HevKrString(at[1], "%.4g")) + HevKrWString(u", ") +
                                       HevKrWString(HevKrString(at[2], "%.4g"));
            PostErrorMessageWithArguments("FlangeSectionsCross", "ZorFlangeDlgWnd", {where}, HevKrMessageError);
            runStatus = 3;
            return true;
        }
    }
    return false;
}

// ---- phase 1: start and curve preparation ----

bool HevKrTopFlangeOperator::RunStart(HevKrTopFlangeRunState& state) {
    if (HevKrTmpDataContainer* display = HevKrTmpDataContainer::GetInstance()) {
        display->Clear(true, false);
        display->NotifyModified();
    }
    timer.reset();
    // The support may have changed since the last run: its feet are found
    // afresh, never followed from a surface the run no longer has.
    footCache.reset();
    pointsWithFace = 0;
    pointsWithoutFace = 0;
    if (timeMeasurement) {
        timer = std::make_unique<HevKrTimer>();
        timer->GetElapsedSeconds();
        flangePointTime = 0.0;
    }
    if (shaftMode) {
        oneSidedAngleLaw = IsAngleLawOneSided();
    }
    fittingDeviation = 0.0;
    angleDeviation = 0.0;
    normalDeviation = 0.0;
    internalDeviation = 0.0;
    targetDeviation = 0.0;
    baseNormalDeviation = 0.0;
    baseTangentDeviation = 0.0;
    flangeAngleDeviation = 0.0;
    supportPointDeviation = 0.0;
    junctionDeviation1 = 0.0;
    junctionDeviation2 = 0.0;
    segmentCount = 0;
    faceCount = 0;
    controlPointCount = 0;
    polygonsNotOk = 0;

    state.joinTolerance = std::max(0.01, approximationTolerance);
    state.assemblyTolerance = assembleToleranceFactor * approximationTolerance;

    PrepareFlangeCurve(state.preparedCurve);
    curvePieces.clear();
    SplitFlangeCurve(state.preparedCurve, state.wire, curvePieces, closedState, state.jointAngles,
                     state.curvatureJumps);
    // A piece that is not there cannot be flanged.
    curvePieces.erase(std::remove_if(curvePieces.begin(), curvePieces.end(),
                                     [](const HevKrRefPtr<KrxNurbsMonoForm>& c) { return !c; }),
                      curvePieces.end());

    // Law positions on [0, 1]; a span of 0.001 or less is only shifted.
    state.relativePositions = lawPositions;
    if (lawPositions.size() > 1) {
        const double p0 = lawPositions.front();
        const double span = lawPositions.back() - p0;
        for (double& p : state.relativePositions) {
            p = span > 0.001 ? (p - p0) / span : p - p0;
        }
    }

    if (normalType && normalMode == 3 && state.wire) {
        state.wire->FitPlane(bestFittingPlane);
        ComputeStartAngle(state.wire.Get());
    }
    DropTransportFrame();

    if (curvePieces.empty()) {
        return false;
    }
    pieceLengths.clear();
    double total = 0.0;
    for (const auto& piece : curvePieces) {
        total += FlangeComputePieceLength(*piece);
        pieceLengths.push_back(total);
    }
    law.reset();
    BuildLaw(total, nullptr);
    return static_cast<bool>(law);
}

// ---- phase 2: merging pieces ----

namespace {

double FlangeComputeLengthOf(const std::vector<double>& cumulative, int i) {
    return cumulative[static_cast<std::size_t>(i)] - (i > 0 ? cumulative[static_cast<std::size_t>(i - 1)] : 0.0);
}

// Joins piece i and piece i + 1 of the run's lists; false (the lists as they
// were) when the join fails.
bool FlangeComputeJoin(HevKrTopFlangeOperator& op, HevKrTopFlangeRunState& state, int i, bool raiseOrder) {
    auto& pieces = op.curvePieces;
    const std::size_t a = static_cast<std::size_t>(i);
    const std::size_t b = a + 1;
    if (b >= pieces.size() || !pieces[a] || !pieces[b]) {
        return false;
    }
    if (raiseOrder) {
        // The lower order is raised to the other's, whatever the join does; a
        // copy, so that the prepared wire keeps its curve.
        const int oa = pieces[a]->GetOrder();
        const int ob = pieces[b]->GetOrder();
        if (oa != ob) {
            const std::size_t low = oa < ob ? a : b;
            auto raised = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(new KrxNurbsMonoForm(*pieces[low]));
            if (raised->ElevateOrder(std::abs(oa - ob))) {
                pieces[low] = raised;
            }
        }
    }
    const double firstEnd = pieces[a]->GetEndParameter();
    const double secondStart = pieces[b]->GetStartParameter();
    HevKrRefPtr<KrxNurbsMonoForm> joined = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(new KrxNurbsMonoForm(*pieces[a]));
    double joinedLength = -1.0;
    if (!op.JoinCurves(joined, pieces[b].Get(), 0.0, joinedLength, state.joinTolerance) || !joined) {
        return false;
    }
    pieces[a] = joined;
    pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(b));

    auto& joints = state.jointPositions;
    joints[a].push_back(firstEnd);
    for (double p : joints[b]) {
        joints[a].push_back(p + (firstEnd - secondStart));
    }
    joints.erase(joints.begin() + static_cast<std::ptrdiff_t>(b));
    if (a < state.jointAngles.size()) {
        state.jointAngles.erase(state.jointAngles.begin() + static_cast<std::ptrdiff_t>(a));
    }
    if (a < state.curvatureJumps.size()) {
        state.curvatureJumps.erase(state.curvatureJumps.begin() + static_cast<std::ptrdiff_t>(a));
    }
    if (b < state.pieceFaces.size()) {
        state.pieceFaces.erase(state.pieceFaces.begin() + static_cast<std::ptrdiff_t>(b));
    }
    if (b < state.isoDirections.size()) {
        state.isoDirections.erase(state.isoDirections.begin() + static_cast<std::ptrdiff_t>(b));
    }
    // The joined piece ends where the second ended.
    auto& lengths = op.pieceLengths;
    if (a < lengths.size()) {
        lengths.erase(lengths.begin() + static_cast<std::ptrdiff_t>(a));
    }
    if (a < lengths.size() && joinedLength >= 0.0) {
        const double stored = FlangeComputeLengthOf(lengths, i);
        const double difference = joinedLength - stored;
        if (std::fabs(difference) >= 0.001) {
            for (std::size_t k = a; k < lengths.size(); ++k) {
                lengths[k] += difference;
            }
        }
    }
    return true;
}

}  // namespace

void HevKrTopFlangeOperator::RunMergePieces(HevKrTopFlangeRunState& state) {
    int n = static_cast<int>(curvePieces.size());
    state.pieceFaces.assign(static_cast<std::size_t>(n), FaceHolder());
    state.isoDirections.assign(static_cast<std::size_t>(n), -1);
    state.jointPositions.assign(static_cast<std::size_t>(n), std::vector<double>());
    const auto jointAngle = [&state](int k) {
        return k >= 0 && k < static_cast<int>(state.jointAngles.size()) ? state.jointAngles[static_cast<std::size_t>(k)]
                                                                         : 1e300;
    };
    const auto curvatureJump = [&state](int k) {
        return k >= 0 && k < static_cast<int>(state.curvatureJumps.size())
                   ? state.curvatureJumps[static_cast<std::size_t>(k)]
                   : 1e300;
    };

    if (support) {
        // Pass A: pieces on one support face are merged, short ones (or all
        // with join pieces on) across smooth joints.
        // A piece joins only a neighbour found on its own face, and the
        // joined piece keeps that face: each piece's face is searched once.
        const auto faceOf = [this, &state](int i) {
            FaceHolder& face = state.pieceFaces[static_cast<std::size_t>(i)];
            if (!face) FindSupportFace(curvePieces[static_cast<std::size_t>(i)].Get(), face);
            return face;
        };
        const auto eligibleJoint = [&](int k) {
            return jointAngle(k) < normalTolerance && (curvatureJump(k) < curvatureJumpLimit || tangentMode != 0);
        };
        int i = 0;
        while (i < n) {
            const FaceHolder face = faceOf(i);
            const bool candidate = FlangeComputeLengthOf(pieceLengths, i) < segmentTolerance || joinPieces != 0;
            bool joinedNext = false;
            bool joinedPrevious = false;
            if (candidate && face) {
                const bool previousEligible = i > 0 && eligibleJoint(i - 1);
                const bool nextEligible = i + 1 < n && eligibleJoint(i);
                FaceHolder previousFace = previousEligible ? faceOf(i - 1) : FaceHolder();
                FaceHolder nextFace = nextEligible ? faceOf(i + 1) : FaceHolder();
                if (previousEligible && previousFace && !AreDifferent(previousFace.Get(), face.Get())) {
                    joinedPrevious = FlangeComputeJoin(*this, state, i - 1, true);
                } else if (nextEligible && nextFace && !AreDifferent(nextFace.Get(), face.Get())) {
                    joinedNext = FlangeComputeJoin(*this, state, i, true);
                }
            }
            n = static_cast<int>(curvePieces.size());
            if (joinedNext) {
                continue;  // the joined piece is examined again
            }
            if (!joinedPrevious) {
                ++i;
            }
            // After a join with the previous piece the following piece now
            // sits at index i.
        }

        // Iso directions over runs of pieces on one face.
        const auto closeRun = [&](int first, int last, const FaceHolder& face) {
            const int direction = FindIsoDirection(curvePieces, first, last, face, nullptr);
            for (int k = first; k <= last; ++k) {
                state.isoDirections[static_cast<std::size_t>(k)] = direction;
            }
        };
        if (n > 0) {
            int runStart = 0;
            FaceHolder runFace = state.pieceFaces[0];
            for (int p = 1; p < n; ++p) {
                const FaceHolder& face = state.pieceFaces[static_cast<std::size_t>(p)];
                bool endRun = AreDifferent(face.Get(), runFace.Get());
                if (!endRun && jointAngle(p - 1) > normalProblemTolerance) {
                    bool runIso = false;
                    if (p - runStart == 1) {
                        FindIsoDirection(curvePieces, runStart, runStart, runFace, &runIso);
                    }
                    bool newIso = false;
                    if (!runIso) {
                        FindIsoDirection(curvePieces, p, p, runFace, &newIso);
                    }
                    endRun = runIso || newIso || jointAngle(p - 1) > 10.0 * normalProblemTolerance;
                }
                if (endRun) {
                    closeRun(runStart, p - 1, runFace);
                    runStart = p;
                    runFace = face;
                }
            }
            closeRun(runStart, n - 1, runFace);
        }
    }

    // Pass B: short pieces go to the shorter smooth neighbour.
    int i = 0;
    while (i < n) {
        if (FlangeComputeLengthOf(pieceLengths, i) > segmentTolerance) {
            ++i;
            continue;
        }
        const auto iso = [&state](int k) { return state.isoDirections[static_cast<std::size_t>(k)]; };
        double previousLength = -1.0;
        if (i > 0 && jointAngle(i - 1) < normalTolerance && (tangentMode == 0 || iso(i - 1) == iso(i))) {
            previousLength = FlangeComputeLengthOf(pieceLengths, i - 1);
        }
        double nextLength = -1.0;
        if (i + 1 < n && jointAngle(i) < normalTolerance && (tangentMode == 0 || iso(i) == iso(i + 1))) {
            nextLength = FlangeComputeLengthOf(pieceLengths, i + 1);
        }
        if (nextLength > 0.0 && (nextLength < previousLength || previousLength == -1.0)) {
            const bool joined = FlangeComputeJoin(*this, state, i, false);
            n = static_cast<int>(curvePieces.size());
            if (!joined) {
                ++i;
            }
            continue;  // a piece joined with its next is examined again
        }
        if (previousLength > 0.0 && (previousLength < nextLength || nextLength == -1.0)) {
            const bool joined = FlangeComputeJoin(*this, state, i - 1, false);
            n = static_cast<int>(curvePieces.size());
            if (!joined) {
                ++i;
            }
            continue;
        }
        ++i;
    }
}

// ---- phase 3: flange curves ----

bool HevKrTopFlangeOperator::RunFlangeCurves(HevKrTopFlangeRunState& state) {
    if (timer) HevKrFprintfC(stdout, "    Befor ComputeFlangeCurves     : %10.5f \n", timer->GetElapsedSeconds());
    segmentCurves.clear();
    state.rawParameters.clear();
    state.rawLengths.clear();
    state.sampleFlags1.clear();
    state.sampleFlags2.clear();
    const bool computed = ComputeFlangeCurves(curvePieces, state.relativePositions, pieceLengths, state.jointAngles,
                                              state.jointPositions, state.isoDirections, segmentCurves,
                                              state.rawParameters, state.rawLengths, state.sampleFlags1,
                                              state.sampleFlags2);
    if (timer) HevKrFprintfC(stdout, "    After ComputeFlangeCurves     : %10.5f \n", timer->GetElapsedSeconds());
    if (!computed || curvePieces.empty()) {
        return false;
    }
    if (displayFlangePoints == 2) {
        for (const auto& curve : segmentCurves) {
            if (curve) curve->DisplayTmp(1, -1, -1, 0, true, false, -1, false);
        }
    }
    if (segmentCurves.size() < curvePieces.size() || tangentMode != 0) {
        segmentCurves = curvePieces;
    }
    segmentLengths.clear();
    double total = 0.0;
    for (const auto& curve : segmentCurves) {
        if (curve) total += FlangeComputePieceLength(*curve);
        segmentLengths.push_back(total);
    }
    // The sections read the law at their positions: the law spans what those
    // positions measure. After edge-curve passes that is the edge curves'
    // length; a law of one pass has its positions along the flange curve,
    // and a law over the edge curves would be read short of its end.
    double measured = 0.0;
    for (const auto& positions : state.rawLengths) {
        if (!positions.empty()) measured = std::max(measured, positions.back());
    }
    law.reset();
    BuildLaw(measured > 0.0 ? measured : total, &state.relativePositions);
    polygonsNotOk = 0;
    flangeAngleDeviation = 0.0;
    supportPointDeviation = 0.0;
    return static_cast<bool>(law);
}

// ---- phase 4: raw data ----

namespace {

// The per-junction work of the raw-data phase: segments k and k + 1 (the
// closing junction: the last and the first).
struct FlangeComputeJunction {
    HevKrTopFlangeSegment* first;
    HevKrTopFlangeSegment* second;
    int joint;  // index into the joint angles
};

std::vector<FlangeComputeJunction> FlangeComputeJunctions(HevKrTopFlangeRunState& state, bool closed) {
    std::vector<FlangeComputeJunction> junctions;
    const int n = static_cast<int>(state.segments.size());
    for (int k = 0; k + 1 < n; ++k) {
        junctions.push_back({state.segments[static_cast<std::size_t>(k)].Get(),
                             state.segments[static_cast<std::size_t>(k + 1)].Get(), k});
    }
    if (closed && n > 1) {
        junctions.push_back({state.segments.back().Get(), state.segments.front().Get(), n - 1});
    }
    return junctions;
}

// The end conditions at one junction in tangent mode.
void FlangeComputeHarmoniseConditions(HevKrTopFlangeOperator& op, const FlangeComputeJunction& junction) {
    HevKrTopFlangeSegment& a = *junction.first;
    HevKrTopFlangeSegment& b = *junction.second;
    if (a.GetSectionDirections().empty() || b.GetSectionDirections().empty()) {
        return;
    }
    const Krx3DVector s1 = a.GetSectionDirections().back();
    const Krx3DVector s2 = b.GetSectionDirections().front();
    const double baseAngle = s1.LineAngleTo(s2);
    op.baseNormalDeviation = std::max(op.baseNormalDeviation, baseAngle);
    Krx3DVector t1, d1, t2, d2;
    if (!a.GetEndCondition(t1, d1) || !b.GetStartCondition(t2, d2) || a.GetTransportDirections().empty() ||
        b.GetTransportDirections().empty()) {
        return;
    }
    const Krx3DVector p1 = a.GetTransportDirections().back();
    const Krx3DVector p2 = b.GetTransportDirections().front();
    double a1 = p1.LineAngleTo(d1);
    double a2 = p2.LineAngleTo(d2);
    if (d1.LineAngleTo(d2) > op.normalProblemTolerance) {
        if (a1 > a2 && p2.LineAngleTo(d1) > kFlangeComputeTurnAngle) {
            b.SetStartCondition(t2, d1);
            d2 = d1;
            a2 = p2.LineAngleTo(d1);
        } else if (p1.LineAngleTo(d2) > kFlangeComputeTurnAngle) {
            a.SetEndCondition(t1, d2);
            d1 = d2;
            a1 = p1.LineAngleTo(d2);
        } else if (p1.LineAngleTo(d2) < kFlangeComputeSmallAngle && p2.LineAngleTo(d1) < kFlangeComputeSmallAngle &&
                   baseAngle < kFlangeComputeSmallAngle) {
            a.ClearEndCondition();
            b.ClearStartCondition();
            return;
        }
    }
    if (a1 < kFlangeComputeTurnAngle && a2 < kFlangeComputeTurnAngle) {
        const double e1 = p1.LineAngleTo(t1);
        const double e2 = p2.LineAngleTo(t2);
        if (e1 > kFlangeComputeTurnAngle && e1 >= e2) {
            a.SetEndCondition(t1, t1);
            b.SetStartCondition(t2, s2.Cross(t1).Cross(s2));
        }
        if (e2 > kFlangeComputeTurnAngle && e2 > e1) {
            b.SetStartCondition(t2, t2);
            a.SetEndCondition(t1, s1.Cross(t2).Cross(s1));
        }
    }
}

// One common edge tangent plane at a smooth junction.
void FlangeComputeJoinEdgeTangents(HevKrTopFlangeOperator& op, const FlangeComputeJunction& junction,
                                   double jointAngle) {
    HevKrTopFlangeSegment& a = *junction.first;
    HevKrTopFlangeSegment& b = *junction.second;
    const double dataAngle = a.AngleToNext(&b);
    // Agreeing end data make a junction smooth only in the tangent mode
    // proper: the newer flange's mode (negative) has no tangent conditions
    // between segments, and there two strips meeting at a corner of the
    // flange curve keep their own edge tangents (their section directions
    // agree, their edges do not).
    const bool smooth =
        jointAngle < op.normalTolerance || (op.tangentMode > 0 && dataAngle >= 0.0 && dataAngle < op.normalTolerance);
    if (!smooth) {
        return;
    }
    std::vector<double> baseEnd, edgeEnd, baseStart, edgeStart;
    a.GetEndDerivatives(baseEnd, edgeEnd);
    b.GetStartDerivatives(baseStart, edgeStart);
    if (edgeEnd.size() < 3 || edgeStart.size() < 3) {
        return;
    }
    Krx3DVector aStart, aEnd, bStart, bEnd;
    bool aStartFound = false, aEndFound = false, bStartFound = false, bEndFound = false;
    a.GetEndSurfaceNormals(aStart, aStartFound, aEnd, aEndFound);
    b.GetEndSurfaceNormals(bStart, bStartFound, bEnd, bEndFound);
    if (!aEndFound || !bStartFound) {
        return;
    }
    const Krx3DVector n1 = aEnd;
    Krx3DVector n2 = bStart;
    if (n1.Dot(n2) < 0.0) {
        n2 = -n2;
    }
    // The plane normal to the mean: the mean made unit, so that projecting
    // keeps the in-plane part of a derivative as it is.
    const Krx3DVector mean = FlangeComputeUnit(n1 * 0.5 + n2 * 0.5);
    const Krx3DVector d1(edgeEnd[0], edgeEnd[1], edgeEnd[2]);
    const Krx3DVector d2(edgeStart[0], edgeStart[1], edgeStart[2]);
    const auto planeAngle = [&](double s, const Krx3DVector& v, const Krx3DVector& w) {
        return HevKrTopFlangeOperator::InterpolatedPlaneAngle(s, n1, n2, v, n2, n1, w);
    };
    if (!(n1.LineAngleTo(n2) > op.normalTolerance || planeAngle(0.5, d1, d2) > op.normalTolerance)) {
        return;
    }
    Krx3DVector r1 = FlangeComputeProject(mean, d1);
    Krx3DVector r2 = FlangeComputeProject(mean, d2);
    if (planeAngle(1.0, r1, r2) <= op.normalTolerance && planeAngle(0.5, r1, r2) > op.normalTolerance) {
        // One of the two end normals instead of their mean.
        Krx3DVector common = n2;
        Krx3DVector sa1, sa2, sb1, sb2;
        if (op.support && a.GetEndSectionDirections(sa1, sa2) && b.GetEndSectionDirections(sb1, sb2)) {
            if (sb1.Dot(sa2) < 0.0) {
                sb1 = -sb1;
            }
            const Krx3DVector sectionMean = sa2 * 0.5 + sb1 * 0.5;
            if (n1.LineAngleTo(sectionMean) < n2.LineAngleTo(sectionMean)) {
                common = n1;
            }
        } else if (!op.support) {
            double aStartK = 0.0, aEndK = 0.0, bStartK = 0.0, bEndK = 0.0;
            a.GetEndCurvatures(aStartK, aEndK);
            b.GetEndCurvatures(bStartK, bEndK);
            if (std::fabs(aEndK) < std::fabs(bStartK)) {
                common = n1;
            }
        }
        const Krx3DVector v1 = FlangeComputeProject(common, d1);
        const Krx3DVector v2 = FlangeComputeProject(common, d2);
        if (planeAngle(0.5, v1, v2) < planeAngle(0.5, r1, r2)) {
            r1 = v1;
            r2 = v2;
        }
    }
    const std::vector<double> end{r1[0], r1[1], r1[2]};
    const std::vector<double> start{r2[0], r2[1], r2[2]};
    a.SetEdgeEndTangents(nullptr, &end);
    b.SetEdgeEndTangents(&start, nullptr);
}

}  // namespace

bool HevKrTopFlangeOperator::RunRawData(HevKrTopFlangeRunState& state) {
    state.segments.clear();
    state.knotVectors.clear();
    const int n = static_cast<int>(curvePieces.size());
    if (n == 0 || static_cast<int>(state.rawParameters.size()) < n) {
        return false;
    }
    const int release = configuration ? configuration->GetFirst() : 1;
    const bool tangent = tangentMode != 0;
    const auto jointAngle = [&state](int k) {
        return k >= 0 && k < static_cast<int>(state.jointAngles.size()) ? state.jointAngles[static_cast<std::size_t>(k)]
                                                                         : 1e300;
    };
    Krx3DVector previousSegmentNormal;
    bool havePreviousSegmentNormal = false;

    for (int s = 0; s < n; ++s) {
        const HevKrRefPtr<KrxNurbsMonoForm> piece = curvePieces[static_cast<std::size_t>(s)];
        const std::vector<double>& raw = state.rawParameters[static_cast<std::size_t>(s)];
        const std::vector<double> noLengths;
        const std::vector<double>& rawLength =
            s < static_cast<int>(state.rawLengths.size()) ? state.rawLengths[static_cast<std::size_t>(s)] : noLengths;
        const int count = static_cast<int>(raw.size());
        // A piece without sections or without one law position per section
        // gives nothing to fit.
        if (!piece || count == 0 || static_cast<int>(rawLength.size()) < count) {
            return false;
        }
        currentSegmentCurve = piece;
        auto segment = HevKrRefPtr<HevKrTopFlangeSegment>::Adopt(new HevKrTopFlangeSegment(piece, release));

        auto knots = HevKrRefPtr<KrxKnotVector>::Adopt(new KrxKnotVector(4, 0.0, 1.0, 0.001));
        KrxKnotVector resultKnots(4, 0.0, 1.0, 0.001);
        DetermineKnotVector(piece.Get(), *knots, resultKnots, true);

        if (normalMode == 2 && s == 0) {
            // The tangent least parallel to the first becomes the second
            // reference of the transport frame.
            const Krx3DVector first = FlangeComputeUnit(FlangeComputeDerivative(*piece, raw.front()));
            double smallest = 1.0;
            for (double t : raw) {
                const Krx3DVector tangentAt = FlangeComputeUnit(FlangeComputeDerivative(*piece, t));
                const double c = std::fabs(tangentAt.Dot(first));
                if (c < smallest) {
                    smallest = c;
                    referenceDirection = Krx3DDirection(tangentAt);
                }
            }
        }

        const double tFirst = raw.front();
        const double tLast = raw.back();
        const double d = std::max(std::fabs(tLast - tFirst) * 0.0001, 0.0001);
        const double startExtraLength = rawLength.front() + FlangeComputeCurveLength(*piece, tFirst, tFirst + d);
        const double endExtraLength = rawLength[static_cast<std::size_t>(count - 1)] -
                                      FlangeComputeCurveLength(*piece, tLast - d, tLast);

        const int iso = s < static_cast<int>(state.isoDirections.size()) ? state.isoDirections[static_cast<std::size_t>(s)]
                                                                          : -1;
        FaceHolder currentFace;
        int currentSense = 1;
        bool allOnOneFace = true;
        bool allOneTarget = true;
        HevKrRefPtr<KrxNurbsDiPar> lastTargetSurface;
        std::vector<double> supportParameters;
        std::vector<double> targetParameters;
        FlangeComputePoint previous;
        Krx3DVector previousFlangeVector;
        Krx3DVector chainNormal;
        bool haveChainNormal = false;
        double firstSectionLength = 0.0;
        double lastSectionLength = 0.0;
        const Krx3DVector* previousSegmentReference = havePreviousSegmentNormal ? &previousSegmentNormal : nullptr;

        for (int j = 0; j < count; ++j) {
            const double t = raw[static_cast<std::size_t>(j)];
            const double lawParameter = rawLength[static_cast<std::size_t>(j)];
            const bool wantEdge = tangent && (j == 0 || j == count - 1);
            Krx3DVector reference;
            bool haveReference = false;
            if (j == 0) {
                if (s > 0 && havePreviousSegmentNormal &&
                    (jointAngle(s - 1) < normalTolerance || (normalType && (normalMode == 1 || normalMode == 3)))) {
                    reference = previousSegmentNormal;
                    haveReference = true;
                }
            } else if (haveChainNormal) {
                reference = chainNormal;
                haveReference = true;
            }

            FlangeComputePoint point;
            bool recomputedOnce = false;
            for (;;) {
                const FaceHolder given = j >= 2 ? currentFace : FaceHolder();
                if (!FlangeComputeEvaluateOnFace(*this, haveReference ? &reference : nullptr, t, &lawParameter, iso,
                                                 given, given ? &currentSense : nullptr, wantEdge, point)) {
                    return false;
                }
                chainNormal = point.normal;
                haveChainNormal = true;
                targetDeviation = std::max(targetDeviation, point.targetDistance);
                if (j == 0) {
                    currentFace = point.face;
                    currentSense = point.sense;
                    break;
                }
                if (!AreDifferent(point.face.Get(), currentFace.Get())) {
                    break;
                }
                allOnOneFace = false;
                // The face changes: the previous point again, on the new face.
                const int pj = j - 1;
                const double previousLaw = rawLength[static_cast<std::size_t>(pj)];
                FlangeComputePoint again;
                const bool moved =
                    FlangeComputeEvaluate(*this, previousSegmentReference, raw[static_cast<std::size_t>(pj)],
                                          &previousLaw, iso, point.face, &point.sense,
                                          tangent && (pj == 0 || pj == count - 1), again) &&
                    again.supportDistance < previous.supportDistance + 0.001;
                if (!moved) {
                    break;
                }
                chainNormal = again.normal;
                currentFace = point.face;
                currentSense = point.sense;
                const int last = segment->UpdateRowCount() - 1;
                segment->ReplaceLastRow(last, again.base, again.flange);
                segment->SetSection(last, again.base, again.supportNormal);
                if (support && supportParameters.size() >= 2) {
                    supportParameters[supportParameters.size() - 2] = again.supportUV[0];
                    supportParameters[supportParameters.size() - 1] = again.supportUV[1];
                }
                if (!targetParameters.empty() && targetParameters.size() >= 2) {
                    targetParameters[targetParameters.size() - 2] = again.targetUV[0];
                    targetParameters[targetParameters.size() - 1] = again.targetUV[1];
                }
                previousFlangeVector = again.flange - again.base;
                previous = again;
                if (pj == 0 && tangent) {
                    segment->SetStartCondition(again.crossPartial, again.edgeDirection);
                }
                if (haveReference && !recomputedOnce && again.normal.Dot(reference) < 0.0) {
                    // Once more with the previous segment's last normal.
                    recomputedOnce = true;
                    haveReference = previousSegmentReference != nullptr;
                    if (haveReference) {
                        reference = *previousSegmentReference;
                    }
                    continue;
                }
                break;
            }

            // The flange must not turn over from one point to the next.
            const Krx3DVector flangeVector = point.flange - point.base;
            if (j > 0 && previousFlangeVector.Dot(flangeVector) * previous.length * point.length < 0.0) {
                return false;
            }

            segment->AddRow(point.base[0], point.base[1], point.base[2], point.flange[0], point.flange[1],
                            point.flange[2]);
            segment->AddSection(point.base, point.supportNormal);
            if (tangent) {
                segment->AddTransportDirection(point.curveTangent);
                if (j == 0) {
                    segment->SetStartCondition(point.crossPartial, point.edgeDirection);
                }
                if (j == count - 1) {
                    segment->SetEndCondition(point.crossPartial, point.edgeDirection);
                }
            }
            if (support) {
                supportParameters.push_back(point.supportUV[0]);
                supportParameters.push_back(point.supportUV[1]);
            }
            if (parametrisationOverflow != 0 && point.targetSurface) {
                targetParameters.push_back(point.targetUV[0]);
                targetParameters.push_back(point.targetUV[1]);
            }
            if (!point.targetSurface ||
                (lastTargetSurface && AreDifferent(lastTargetSurface.Get(), point.targetSurface.Get()))) {
                allOneTarget = false;
            }
            if (point.targetSurface) {
                lastTargetSurface = point.targetSurface;
            }
            if (displayFlangePoints >= 1 && j == count / 2) {
                point.base.ShowTmpInteger(s, 2);
            }
            if (displayFlangePoints == 2) {
                point.base.ShowTmpInteger(j, s);
                point.flange.ShowTmpInteger(j, s);
            }
            if (displayFlangePoints > 2) {
                Krx3DLine(point.base, FlangeComputeUnit(point.normal)).ShowTmp(s);
            }
            if (j == 0) {
                firstSectionLength = point.length;
            }
            lastSectionLength = point.length;

            // Extra sections just inside the ends give the free edge's end
            // tangents.
            const auto extraSection = [&](double offset, double extraLength, FlangeComputePoint& extra) {
                const bool found =
                    FlangeComputeEvaluateOnFace(*this, haveChainNormal ? &chainNormal : nullptr, offset, &extraLength,
                                                iso, currentFace, currentFace ? &currentSense : nullptr, tangent, extra);
                if (!found) {
                    return false;
                }
                chainNormal = extra.normal;
                if (AreDifferent(extra.face.Get(), currentFace.Get())) {
                    return false;
                }
                if (extra.targetSurface) {
                    const Krx3DVector u = FlangeComputeUnit(extra.flangeDirection);
                    extra.flange = extra.base + u * (extra.flange - extra.base).Dot(u);
                }
                return true;
            };
            if (j == 1) {
                FlangeComputePoint extra;
                if (extraSection(tFirst + d, startExtraLength, extra)) {
                    segment->SetStartExtraSection(tFirst + d, extra.base[0], extra.base[1], extra.base[2],
                                                  extra.flange[0], extra.flange[1], extra.flange[2], d,
                                                  extra.curveTangent, extra.edgeDirection);
                }
            }
            if (j == count - 1) {
                bool blocked = false;
                if (point.targetSurface) {
                    Krx3DVector v = flangeVector;
                    if (v.Dot(point.flangeDirection) < 0.0) {
                        v = -v;
                    }
                    blocked = v.AngleTo(point.flangeDirection) > kFlangeComputeTargetAngle;
                }
                FlangeComputePoint extra;
                if (extraSection(tLast - d, endExtraLength, extra) && !blocked) {
                    segment->SetEndExtraSection(tLast - d, extra.base[0], extra.base[1], extra.base[2],
                                                extra.flange[0], extra.flange[1], extra.flange[2], d,
                                                extra.curveTangent, extra.edgeDirection);
                }
            }
            previous = point;
            previousFlangeVector = flangeVector;
        }

        segment->SetSupportData(allOnOneFace, supportParameters, iso, ObjectHolder(currentFace.Get()), support,
                                allOneTarget, targetParameters, lastTargetSurface ? target : ObjectHolder());
        // The curve's end derivatives, with a point on the support made
        // perpendicular to the section direction there.
        const auto baseDerivative = [&](double t, const Krx3DVector& sectionDirection) {
            Krx3DVector derivative = FlangeComputeDerivative(*piece, t);
            if (usePointOnSupport != 0 && support) {
                const Krx3DVector n0 = FlangeComputeUnit(sectionDirection);
                const Krx3DVector projected = derivative - n0 * derivative.Dot(n0);
                if (projected.Length() < 1e-12) {
                    return std::vector<double>();
                }
                derivative = projected * (derivative.Length() / projected.Length());
            }
            return std::vector<double>{derivative[0], derivative[1], derivative[2]};
        };
        const auto& directions = segment->GetSectionDirections();
        segment->SetBaseEndDerivatives(baseDerivative(tFirst, directions.front()),
                                       baseDerivative(tLast, directions.back()));
        segment->SetKnotVector(knots);
        const std::vector<int> noFlags;
        segment->SetParameterLists(
            raw, rawLength,
            s < static_cast<int>(state.sampleFlags1.size()) ? state.sampleFlags1[static_cast<std::size_t>(s)] : noFlags,
            s < static_cast<int>(state.sampleFlags2.size()) ? state.sampleFlags2[static_cast<std::size_t>(s)] : noFlags);
        segment->SetEndValues(firstSectionLength, lastSectionLength);
        previousSegmentNormal = chainNormal;
        havePreviousSegmentNormal = haveChainNormal;
        state.segments.push_back(segment);
        state.knotVectors.push_back(knots);
    }

    // The junctions between segments.
    const std::vector<FlangeComputeJunction> junctions = FlangeComputeJunctions(state, closedState > 0);
    if (tangent) {
        for (const FlangeComputeJunction& junction : junctions) {
            FlangeComputeHarmoniseConditions(*this, junction);
        }
    }
    for (int s = 0; s < n; ++s) {
        HevKrTopFlangeSegment& segment = *state.segments[static_cast<std::size_t>(s)];
        if (tangent) {
            segment.AlignEndsToConditions();
        }
        const bool innerJoints = s < static_cast<int>(state.jointPositions.size()) &&
                                 !state.jointPositions[static_cast<std::size_t>(s)].empty();
        segment.ComputeParameters(parametrisation, parametrisationOverflow != 0, innerJoints);
        segment.ComputeEdgeEndTangents();
    }
    for (const FlangeComputeJunction& junction : junctions) {
        FlangeComputeJoinEdgeTangents(*this, junction, jointAngle(junction.joint));
    }
    if (displayFlangePoints >= 1) {
        for (const auto& segment : state.segments) {
            segment->ShowRows(1);
        }
    }

    // The target deviation: how far the free edge's samples stay from the
    // target, measured on the target itself.
    if (target) {
        for (const auto& segment : state.segments) {
            const std::vector<double>& rows = segment->GetRows();
            for (std::size_t r = 0; r + 5 < rows.size(); r += 6) {
                const double distance =
                    FlangeComputeTargetDistance(target.Get(), Krx3DPoint(rows[r + 3], rows[r + 4], rows[r + 5]));
                if (distance >= 0.0) {
                    targetDeviation = std::max(targetDeviation, distance);
                }
            }
        }
    }
    if (timer) HevKrFprintfC(stdout, "    After ComputeRawData     : %10.5f \n", timer->GetElapsedSeconds());
    return true;
}
