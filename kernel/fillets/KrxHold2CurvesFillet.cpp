/*
 * Traces fillet sections whose two contacts run along given curves. Compute has FindCurveSolutions
 * collect sections at curve ends and boundary crossings, then treats that list as work: it starts
 * a trace at one entry, drops the entries the trace passes, and repeats until the list is empty or
 * a single entry outside the bounds is left. A traced segment's table holds each section as
 * consecutive components, and the Evaluate methods read slices of it. Both hold curves must be set
 * before Compute.
 */
#include "kernel/fillets/KrxHold2CurvesFillet.h"

#include <algorithm>
#include <cmath>

#include "framework/HevKrException.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/fillets/KrxFilletSnapperFunc.h"
#include "kernel/fillets/KrxFilletStartPCrvGrid.h"
#include "kernel/fillets/KrxHold2CurvesEdgeFunc.h"
#include "kernel/fillets/KrxRadiusOrChordFillet.h"
#include "kernel/fitting/KrxInterpol.h"
#include "kernel/primitives/Krx3DBox.h"
#include "kernel/primitives/KrxVec3.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

namespace {

// Dereferences the curve's surface, which Compute has checked for null before it calls this, and
// needs room for eight doubles in b.
void Bounds(const KrxNurbsPCurve& curve, double factor, double* b) {
    KrxFilletSnapperFunc::GetSurfaceFilletBounds(*curve.GetSurfacePtr(), b, b + 1, b + 2, b + 3, b + 4, b + 5,
                                                 b + 6, b + 7, factor);
}

}  // namespace

// Four scalars precede the three points, which gives 4 + 9 = 13 components. Compute sets the
// offsets again once it knows whether w is stored.
KrxHold2CurvesFillet::KrxHold2CurvesFillet() { SetOffsets(4); }

// Defined here because the header only forward declares the grid type, and unique_ptr needs the
// complete type to delete it.
KrxHold2CurvesFillet::~KrxHold2CurvesFillet() = default;

void KrxHold2CurvesFillet::SetFirstHoldCurve(KrxNurbsPCurve* curve, int side) {
    m_firstCurve = curve;
    m_firstNegative = side < 0;
    // The grid takes the side when it is built, so a new side needs a new grid. A null curve
    // clears the grid, and Compute then returns false.
    m_firstGrid.reset(curve != nullptr ? new KrxFilletStartPCrvGrid(curve, side) : nullptr);
}

void KrxHold2CurvesFillet::SetSecondHoldCurve(KrxNurbsPCurve* curve, int side) {
    m_secondCurve = curve;
    m_secondNegative = side < 0;
    m_secondGrid.reset(curve != nullptr ? new KrxFilletStartPCrvGrid(curve, side) : nullptr);
}

void KrxHold2CurvesFillet::SetSpine(KrxWire* spine, int /*mode*/) {
    m_spine = spine;
    m_useSpine = spine != nullptr;
}

void KrxHold2CurvesFillet::SetUseSpine(bool on) { m_useSpine = on && m_spine != nullptr; }

// Takes points of one curve and solves for the partner point on the other. Results are appended to
// out, so the call for the second curve also compares with what the first call found.
void KrxHold2CurvesFillet::FindCurveSolutions(int side, std::vector<Solution>& out, bool* endFound) {
    KrxNurbsPCurve* own = side == 0 ? m_firstCurve : m_secondCurve;
    KrxNurbsPCurve* other = side == 0 ? m_secondCurve : m_firstCurve;
    KrxFilletStartPCrvGrid* ownGrid = side == 0 ? m_firstGrid.get() : m_secondGrid.get();
    KrxFilletStartPCrvGrid* otherGrid = side == 0 ? m_secondGrid.get() : m_firstGrid.get();
    const bool ownNegative = side == 0 ? m_firstNegative : m_secondNegative;
    const bool otherNegative = side == 0 ? m_secondNegative : m_firstNegative;
    KrxHold2CurvesEdgeFunc edge;
    edge.SetHoldCurve(other, otherNegative);
    const int n = ownGrid->GetCrossingCount();
    // Index -2 is the curve's start and -1 its end; the grid's crossings follow from 0 on.
    for (int i = -2; i < n; ++i) {
        double P[3], N[3], T[3], t;
        int code;
        if (i < 0) {
            // For the second curve's end, side = 1 and i = -1 give slot 2 + 1 = 3 and code 9 + 3 =
            // 12.
            const int end = 2 * side + (i == -1 ? 1 : 0);
            t = i == -2 ? own->GetStartParameter() : own->GetEndParameter();
            own->EvaluateWithSurfaceFrame(t, true, P, N);
            if (ownNegative) {
                for (double& v : N) {
                    v = -v;
                }
            }
            // Stored before the solve, because Compute also tests the ends for which no solution
            // was found.
            std::copy(P, P + 3, m_endPoints[end]);
            m_endParameters[end] = t;
            code = 9 + end;
        } else {
            ownGrid->GetCrossing(i, P, N, T);
            t = ownGrid->GetCrossingParameter(i);
            code = ownGrid->GetCrossingBoundary(i) + (side == 0 ? 0 : 4);
        }
        double w = 0.0, S[3], S1[3] = {0, 0, 0};
        if (m_useSpine) {
            m_spine->ClosestParameter(P, w);
            m_spine->Evaluate(w, S, S1);
            // The fixed normal is projected with the spine derivative S1 at the point nearest to
            // P. The edge function gets the same S1, so both normals are brought into one plane.
            ProjectOntoSpinePlaneSingle(S1, N, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        }
        double start[3];
        if (!otherGrid->FindPartnerSample(P, N, start)) {
            continue;
        }
        // The edge function's unknowns: the other curve's parameter, the
        // distance from the fixed point, the distance from the other curve.
        double x[3] = {start[0], start[1], start[2]};
        if (m_useSpine) {
            edge.SetFixedPointWithPlane(P, N, S1);
        } else {
            edge.SetFixedPoint(P, N);
        }
        if (edge.Solve(x) != 1) {
            continue;
        }
        const double* mid = edge.GetContactMidPoint();
        bool duplicate = false;
        for (const Solution& s : out) {
            // The distance is squared, so mid points closer than 0.001 count as one. A curve end
            // dropped here leaves endFound false, and Compute may still add it when a trace passes
            // it.
            if (Vec3SquaredDistance(s.point, mid) < 1e-6) {
                duplicate = true;
                break;
            }
        }
        if (duplicate) {
            continue;
        }
        Solution s;
        std::copy(mid, mid + 3, s.point);
        if (side == 0) {
            s.x[0] = t, s.x[1] = x[0], s.x[2] = x[1], s.x[3] = x[2];
        } else {
            // On this side the fixed point lies on the second curve, so the roles swap: t = 0.7
            // and x = (0.3, 2, 5) are stored as t1 = 0.3, t2 = 0.7, a = 5, b = 2.
            s.x[0] = x[0], s.x[1] = t, s.x[2] = x[2], s.x[3] = x[1];
        }
        s.x[4] = w;
        s.code = code;
        out.push_back(s);
        if (i < 0) {
            endFound[2 * side + (i == -1 ? 1 : 0)] = true;
        }
    }
}

bool KrxHold2CurvesFillet::Compute() {
    ResetResults();
    m_boundarySolutionCount = 0;
    // The tolerance and extension tests are negated so that NaN is refused as well: NaN > 0.0 is
    // false, and its negation returns here.
    if (m_firstCurve == nullptr || m_secondCurve == nullptr || !m_firstGrid || !m_secondGrid ||
        m_firstCurve->GetSurfacePtr() == nullptr || m_secondCurve->GetSurfacePtr() == nullptr ||
        !(m_tolerance > 0.0) || !std::isfinite(m_tolerance) || !(m_domainExtension >= 0.0)) {
        return false;
    }
    if (m_spine == nullptr) {
        m_useSpine = false;
    }
    // Must precede the reading of the rail offsets and the tracing below, since a stored w moves
    // P1 from component 4 to 5.
    SetOffsets(m_useSpine ? 5 : 4);
    const double tol = m_tolerance;
    double b1[8], b2[8];
    Bounds(*m_firstCurve, m_domainExtension, b1);
    Bounds(*m_secondCurve, m_domainExtension, b2);

    std::vector<Solution> solutions;
    bool endFound[4] = {false, false, false, false};
    FindCurveSolutions(0, solutions, endFound);
    FindCurveSolutions(1, solutions, endFound);
    m_boundarySolutionCount = static_cast<int>(solutions.size());

    const double diagonal = std::min(m_firstCurve->GetSurfacePtr()->ComputeBoundingBox().GetDiagonalLength(),
                                     m_secondCurve->GetSurfacePtr()->ComputeBoundingBox().GetDiagonalLength());
    double step;
    int budget;
    KrxRadiusOrChordFillet::ComputeStepAndBudget(diagonal, &step, &budget);
    const int p1Offset = GetFirstRailOffset(), p2Offset = GetSecondRailOffset();

    // The loop ends because a pass that goes on either erases its start or removes at least one
    // passed entry. Entries are added just for curve ends, at most four over the whole run, as
    // endFound is set with each.
    while (!solutions.empty()) {
        // Start where both contacts lie on their surfaces.
        int start = -1;
        for (std::size_t j = 0; j < solutions.size() && start < 0; ++j) {
            double uv1[2], uv2[2];
            m_firstCurve->EvaluateParameterCurve(solutions[j].x[0], true, uv1);
            m_secondCurve->EvaluateParameterCurve(solutions[j].x[1], true, uv2);
            if (InsideWidened(uv1, b1, tol) && InsideWidened(uv2, b2, tol)) {
                start = static_cast<int>(j);
            }
        }
        if (start < 0) {
            // With two or more entries left, the first is tried even though it lies outside the
            // bounds.
            if (solutions.size() < 2) {
                break;
            }
            start = 0;
        }
        Segment* seg = StartSegment();
        KrxInterpol& table = seg->interpol;
        // A copy, because the list is changed below while the start's values are still needed.
        const Solution startSolution = solutions[static_cast<std::size_t>(start)];
        {
            HevKrRefPtr<KrxFilletSnapperFunc> f = KrxFilletSnapperFunc::Create(3);
            // The flags are the inverse of those given to KrxHold2CurvesEdgeFunc, where true means
            // a reversed normal.
            f->SetFirstHoldCurve(m_firstCurve, !m_firstNegative);
            f->SetSecondHoldCurve(m_secondCurve, !m_secondNegative);
            if (m_useSpine) {
                f->SetSpine(m_spine, 1);
            }
            SetWidenedBounds(*f, b1, b2, tol);
            f->CreateSnappingSolver(false);
            f->SetTolerance(tol);
            TraceCurrentSegment(*f, step, startSolution.x, budget);
        }
        // One point or none spans no parameter range, so this start is given up together with its
        // segment.
        if (table.GetCount() <= 1) {
            solutions.erase(solutions.begin() + start);
            RemoveLastSegment();
            continue;
        }
        const double first = table.GetStartParameter(), last = table.GetEndParameter();
        // Curve ends the trace passes that were not found as solutions.
        for (int e = 0; e < 4; ++e) {
            if (endFound[e]) {
                continue;
            }
            if (PassesThroughEnd(e < 2 ? p1Offset : p2Offset, m_endPoints[e])) {
                // The point, the parameter on the end's own curve and the code are replaced. The
                // passing test below reads the last two, not the values kept from the start.
                Solution end = startSolution;
                std::copy(m_endPoints[e], m_endPoints[e] + 3, end.point);
                end.x[e < 2 ? 0 : 1] = m_endParameters[e];
                end.code = 9 + e;
                solutions.insert(solutions.begin(), end);
                // Insertion at the front shifts the start entry, so the index follows it: entry 2
                // becomes entry 3.
                ++start;
                endFound[e] = true;
            }
        }
        // Counted after the insertions, so a later difference in size can come only from removed
        // entries.
        const std::size_t noted = solutions.size();
        // Solutions the trace passes through.
        double r1[2], r2[2];
        EvaluateFirstCurveParameter(first, &r1[0], nullptr, nullptr);
        EvaluateFirstCurveParameter(last, &r1[1], nullptr, nullptr);
        EvaluateSecondCurveParameter(first, &r2[0], nullptr, nullptr);
        EvaluateSecondCurveParameter(last, &r2[1], nullptr, nullptr);
        std::vector<bool> removed(solutions.size(), false);
        for (std::size_t j = 0; j < solutions.size(); ++j) {
            const Solution& s = solutions[j];
            // Crossings of the second curve have codes 5 to 8 and its ends 11 and 12; for example
            // 9 + 2 = 11 is its start.
            const bool onSecond = (s.code >= 5 && s.code <= 8) || s.code == 11 || s.code == 12;
            double t = 0.0;
            if (PassesThroughCurvePoint(onSecond ? *m_secondCurve : *m_firstCurve, s.x[onSecond ? 1 : 0],
                                        onSecond ? r2 : r1, onSecond ? p2Offset : p1Offset, &t)) {
                // Segment codes count from 0, so code 12 is stored as 11.
                seg->codes.push_back(s.code - 1);
                seg->parameters.push_back(t);
                // Marked now and dropped after the loop, so that j keeps matching the list.
                removed[j] = true;
            }
        }
        DropRemoved(solutions, removed);
        const bool explained = solutions.size() != noted;
        if (!explained) {
            solutions.erase(solutions.begin() + start);
            // seg and table refer to the segment removed here and must not be used afterwards.
            RemoveLastSegment();
            continue;
        }
        // Sort the crossings, collapse repeats of one code, and put the first
        // at parameter 0.
        SortAndShiftCrossings(*seg);
    }
    return GetSegmentCount() > 0;
}

void KrxHold2CurvesFillet::EvaluateFirstContact(double t, double* uv, double* d1, double* d2) {
    // Component 0 is the parameter on the first curve; the contact is derived from it through that
    // curve, as the table has no uv components.
    EvaluateContactThroughCurve(m_firstCurve, 0, t, uv, d1, d2);
}

void KrxHold2CurvesFillet::EvaluateSecondContact(double t, double* uv, double* d1, double* d2) {
    EvaluateContactThroughCurve(m_secondCurve, 1, t, uv, d1, d2);
}

void KrxHold2CurvesFillet::EvaluateFirstCurveParameter(double t, double* w, double* d1, double* d2) {
    ReadComponents(t, 0, 1, w, d1, d2);
}

void KrxHold2CurvesFillet::EvaluateSecondCurveParameter(double t, double* w, double* d1, double* d2) {
    ReadComponents(t, 1, 1, w, d1, d2);
}

void KrxHold2CurvesFillet::EvaluateFirstRail(double t, double* p, double* d1, double* d2) {
    ReadComponents(t, GetFirstRailOffset(), 3, p, d1, d2);
}

void KrxHold2CurvesFillet::EvaluateSecondRail(double t, double* p, double* d1, double* d2) {
    ReadComponents(t, GetSecondRailOffset(), 3, p, d1, d2);
}

void KrxHold2CurvesFillet::EvaluateCenter(double t, double* c, double* d1) {
    ReadComponents(t, GetCenterOffset(), 3, c, d1, nullptr);
}

double KrxHold2CurvesFillet::GetChord(double t) { return DistanceBetweenRails(t); }

double KrxHold2CurvesFillet::GetSpineParameter(double t) {
    double w = 0.0;
    if (m_useSpine) {
        // Slot 4 holds w just in segments traced with the spine; without it P1 begins there, hence
        // the test and the result 0.
        EvaluateComponents(t, 4, 1, 0, &w);
    }
    return w;
}

