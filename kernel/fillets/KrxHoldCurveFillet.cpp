/*
 * Traces the rails of a fillet that has one contact bound to a held curve while the other slides
 * on a free surface. The setters store the supports with a start grid for each, and Compute traces
 * nothing without a curve and a surface on opposite sides. It first collects boundary solutions,
 * then starts a trace from one of them at a time and strikes off those the trace runs through,
 * until the list is empty or no usable start is left. Each kept trace is a segment, and the
 * evaluators read its interpolated components at fixed offsets.
 */
#include "kernel/fillets/KrxHoldCurveFillet.h"

#include <algorithm>
#include <cmath>

#include "framework/HevKrException.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/fillets/KrxFilletSnapperFunc.h"
#include "kernel/fillets/KrxFilletStartGrid.h"
#include "kernel/fillets/KrxFilletStartPCrvGrid.h"
#include "kernel/fillets/KrxHoldCurveEdgeFunc.h"
#include "kernel/fillets/KrxRadiusOrChordFillet.h"
#include "kernel/fitting/KrxInterpol.h"
#include "kernel/primitives/Krx3DBox.h"
#include "kernel/primitives/KrxVec3.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

// Three unknowns stand ahead of the geometry in a trace point, so P1 starts at component 3, P2 at
// 6, the centre at 9 and the radius at 12.
KrxHoldCurveFillet::KrxHoldCurveFillet() { SetOffsets(3); }

KrxHoldCurveFillet::~KrxHoldCurveFillet() = default;

// Clears the first curve, which would claim the same side, and the second surface; a second held
// curve set earlier stays. Turning a fillet round therefore takes two setters: after a curve first
// and a surface second, this call alone leaves no curve, and Compute returns false until
// SetSecondHoldCurve is called.
void KrxHoldCurveFillet::SetFirstSurface(KrxNurbsDiPar* surface, int side) {
    m_firstSurface = surface;
    m_secondSurface = nullptr;
    m_firstCurve = nullptr;
    m_firstNegative = side < 0;
    m_surfaceGrid.reset(surface != nullptr ? new KrxFilletStartSurfGrid(surface, side) : nullptr);
}

void KrxHoldCurveFillet::SetSecondSurface(KrxNurbsDiPar* surface, int side) {
    m_secondSurface = surface;
    m_firstSurface = nullptr;
    m_secondCurve = nullptr;
    m_secondNegative = side < 0;
    m_surfaceGrid.reset(surface != nullptr ? new KrxFilletStartSurfGrid(surface, side) : nullptr);
}

void KrxHoldCurveFillet::SetFirstHoldCurve(KrxNurbsPCurve* curve, int side) {
    m_firstCurve = curve;
    m_firstSurface = nullptr;
    m_secondCurve = nullptr;
    m_firstNegative = side < 0;
    // Flag and grid take the side from the same call, so the start values and the solvers in
    // Compute work with one orientation.
    m_curveGrid.reset(curve != nullptr ? new KrxFilletStartPCrvGrid(curve, side) : nullptr);
}

void KrxHoldCurveFillet::SetSecondHoldCurve(KrxNurbsPCurve* curve, int side) {
    m_secondCurve = curve;
    m_secondSurface = nullptr;
    m_firstCurve = nullptr;
    m_secondNegative = side < 0;
    m_curveGrid.reset(curve != nullptr ? new KrxFilletStartPCrvGrid(curve, side) : nullptr);
}

// The solution codes tell where a boundary solution lies: 1 to 4 on an edge of the first surface,
// 5 to 8 on an edge of the second, 9 and 10 at the start and end of the held curve. Results are
// reset before the inputs are checked, so a false return doesn't leave those of an earlier call.
bool KrxHoldCurveFillet::Compute() {
    ResetResults();
    m_boundarySolutionCount = 0;
    const bool heldFirst = m_firstCurve != nullptr && m_secondSurface != nullptr;
    const bool heldSecond = m_firstSurface != nullptr && m_secondCurve != nullptr;
    // The negated comparisons also reject a tolerance or extension that is NaN.
    if ((!heldFirst && !heldSecond) || !m_curveGrid || !m_surfaceGrid || !(m_tolerance > 0.0) ||
        !std::isfinite(m_tolerance) || !(m_domainExtension >= 0.0)) {
        return false;
    }
    KrxNurbsPCurve* curve = heldFirst ? m_firstCurve : m_secondCurve;
    KrxNurbsDiPar* free = heldFirst ? m_secondSurface : m_firstSurface;
    // The held curve's own surface supplies bounds and a bounding box further down, so a curve
    // without one can't be used.
    if (curve->GetSurfacePtr() == nullptr) {
        return false;
    }
    const bool heldNegative = heldFirst ? m_firstNegative : m_secondNegative;
    const bool freeNegative = heldFirst ? m_secondNegative : m_firstNegative;
    // With the held curve first x is (t1, u2, v2), so h = 0 and f0 = 1; with it second x is (u1,
    // v1, t2), so h = 2 and f0 = 0. The free surface's v is at f0 + 1 in both layouts.
    const int h = heldFirst ? 0 : 2;           // held unknown
    const int f0 = heldFirst ? 1 : 0;          // free surface's u among the unknowns
    const double tol = m_tolerance;
    SetOffsets(3);

    // Preparation: partners, grids, edge function, bounds.
    if (heldFirst) {
        m_surfaceGrid->SetPartnerAsFirst(nullptr);
        m_curveGrid->SetPartnerAsSecond(m_surfaceGrid.get());
    } else {
        m_surfaceGrid->SetPartnerAsSecond(nullptr);
        m_curveGrid->SetPartnerAsFirst(m_surfaceGrid.get());
    }
    m_surfaceGrid->Build();
    m_surfaceGrid->SetSpinePlaneProjection(m_projection);
    m_curveGrid->SetTangentPlaneProjection(m_projection);
    KrxHoldCurveEdgeFunc edge;
    if (heldFirst) {
        edge.SetFirstHoldCurve(curve, !heldNegative);
        edge.SetSecondSurface(free, !freeNegative);
    } else {
        edge.SetFirstSurface(free, !freeNegative);
        edge.SetSecondHoldCurve(curve, !heldNegative);
    }
    edge.SetTangentPlaneProjection(m_projection);
    // Entries 0 to 3 hold the edges u0, u1, v0, v1 used for edge solutions and crossings; entries
    // 4 to 7 are the ranges handed to the edge function as its domains.
    double bf[8], bh[8];
    KrxFilletSnapperFunc::GetSurfaceFilletBounds(*free, bf, bf + 1, bf + 2, bf + 3, bf + 4, bf + 5, bf + 6, bf + 7,
                                                 m_domainExtension);
    KrxFilletSnapperFunc::GetSurfaceFilletBounds(*curve->GetSurfacePtr(), bh, bh + 1, bh + 2, bh + 3, bh + 4,
                                                 bh + 5, bh + 6, bh + 7, m_domainExtension);
    const double* b1 = heldFirst ? bh : bf;
    const double* b2 = heldFirst ? bf : bh;
    edge.SetFirstDomain(b1[4], b1[5], b1[6], b1[7]);
    edge.SetSecondDomain(b2[4], b2[5], b2[6], b2[7]);
    const int nu = m_surfaceGrid->GetRowCount(), nv = m_surfaceGrid->GetColumnCount();

    std::vector<Solution> solutions;
    // The limit is a squared distance: 1e-6 merges points closer than 0.001. The edge loop passes
    // 0.01 * tol, which is the same 1e-6 at a tolerance of 1e-4.
    auto isDuplicate = [&](const double* mid, double limit) {
        for (const Solution& s : solutions) {
            if (Vec3SquaredDistance(s.point, mid) < limit) {
                return true;
            }
        }
        return false;
    };
    // Held curve: its ends and boundary crossings.
    double endPoints[2][3] = {};
    double endParameters[2] = {curve->GetStartParameter(), curve->GetEndParameter()};
    bool endFound[2] = {false, false};
    // Indices -2 and -1 stand for the curve's start and end, the others for the grid's crossings.
    // The ends come first, so a crossing that falls on a solved end is dropped as its duplicate
    // and the solution keeps code 9 or 10.
    for (int i = -2; i < m_curveGrid->GetCrossingCount(); ++i) {
        double P[3], N[3], T[3], t;
        int code;
        if (i < 0) {
            const int end = i + 2;
            t = endParameters[end];
            double d1[3] = {0, 0, 0};
            curve->EvaluateWithSurfaceFrame(t, true, P, N, d1);
            // This frame comes straight from the curve and not from the grid, so a reversed side
            // has to be applied by hand.
            if (heldNegative) {
                for (double& v : N) {
                    v = -v;
                }
            }
            const double len = std::sqrt(d1[0] * d1[0] + d1[1] * d1[1] + d1[2] * d1[2]);
            for (int k = 0; k < 3; ++k) {
                T[k] = len > 0.0 ? d1[k] / len : d1[k];
            }
            std::copy(P, P + 3, endPoints[end]);
            code = 9 + end;
        } else {
            m_curveGrid->GetCrossing(i, P, N, T);
            t = m_curveGrid->GetCrossingParameter(i);
            // Boundary 2 becomes code 2 with the held curve first and code 6 with it second, so
            // the code names the support as well as the edge.
            code = m_curveGrid->GetCrossingBoundary(i) + (heldFirst ? 0 : 4);
        }
        double uv[2];
        if (!m_surfaceGrid->FindHoldPointStart(P, N, T, uv)) {
            continue;
        }
        if (heldFirst) {
            edge.SetFixedFirstPoint(P, N, T);
        } else {
            edge.SetFixedSecondPoint(P, N, T);
        }
        if (edge.Solve(uv) != 1 || isDuplicate(edge.GetContactMidPoint(), 1e-6)) {
            continue;
        }
        Solution s;
        std::copy(edge.GetContactMidPoint(), edge.GetContactMidPoint() + 3, s.point);
        s.x[h] = t;
        s.x[f0] = uv[0];
        s.x[f0 + 1] = uv[1];
        s.code = code;
        solutions.push_back(s);
        // An end without a solution stays open here; the traces are later checked for passing
        // through it.
        if (i < 0) {
            endFound[i + 2] = true;
        }
    }
    // The free surface's edges: u = u0, u1, then v = v0, v1.
    for (int e = 0; e < 4; ++e) {
        const bool fixedU = e < 2;
        const double value = bf[e];
        const double low = fixedU ? bf[2] : bf[0], high = fixedU ? bf[3] : bf[1];
        if (heldFirst) {
            edge.SetSurfaceEdgeSecond(fixedU, value, low, high);
        } else {
            edge.SetSurfaceEdgeFirst(fixedU, value, low, high);
        }
        const int samples = fixedU ? nv : nu;
        for (int i = 0; i < samples; ++i) {
            const int row = fixedU ? (e == 0 ? 0 : nu - 1) : i;
            const int column = fixedU ? i : (e == 2 ? 0 : nv - 1);
            double x[2];
            if (!m_curveGrid->FindEdgeStart(row, column, fixedU ? 1 : 0, x)) {
                continue;
            }
            // The edge function gives up after too many iterations, and its counter would
            // otherwise run on from one sample to the next.
            edge.iterationCounter = 0;
            if (edge.Solve(x) != 1 || isDuplicate(edge.GetContactMidPoint(), 0.01 * tol)) {
                continue;
            }
            Solution s;
            std::copy(edge.GetContactMidPoint(), edge.GetContactMidPoint() + 3, s.point);
            const double fixed = fixedU ? m_surfaceGrid->GetRowParameter(e == 0 ? 0 : nu - 1)
                                        : m_surfaceGrid->GetColumnParameter(e == 2 ? 0 : nv - 1);
            // The edge function orders its unknowns by side: (held t, free parameter) with the
            // held curve first, the reverse with it second. They are spread here over the three
            // unknowns, the edge's fixed coordinate filling the third place.
            const double held = heldFirst ? x[0] : x[1];
            const double freeParameter = heldFirst ? x[1] : x[0];
            s.x[h] = held;
            s.x[f0] = fixedU ? fixed : freeParameter;
            s.x[f0 + 1] = fixedU ? freeParameter : fixed;
            // Edge e = 2 (v = v0) gets code 7 when the free surface is second and code 3 when it
            // is first.
            s.code = e + 1 + (heldFirst ? 4 : 0);
            solutions.push_back(s);
        }
    }
    m_boundarySolutionCount = static_cast<int>(solutions.size());

    const double diagonal = std::min(free->ComputeBoundingBox().GetDiagonalLength(),
                                     curve->GetSurfacePtr()->ComputeBoundingBox().GetDiagonalLength());
    double step;
    int budget;
    KrxRadiusOrChordFillet::ComputeStepAndBudget(diagonal, &step, &budget);
    const int heldRail = heldFirst ? 3 : 6;
    const double realBounds[8] = {b1[0], b1[1], b1[2], b1[3], b2[0], b2[1], b2[2], b2[3]};

    // The loop ends because a pass that doesn't break out removes at least one solution, while all
    // passes together can add no more than the two curve ends, once each.
    while (!solutions.empty()) {
        int start = -1;
        for (std::size_t j = 0; j < solutions.size() && start < 0; ++j) {
            const Solution& s = solutions[j];
            // A solution on one support's boundary is tested on the other support. Ends 9 and 10
            // of a first held curve map to 3 and 4 so that the second surface is tested; with the
            // held curve second they already exceed 4 and test the first.
            const int c = heldFirst && s.code > 8 ? s.code - 6 : s.code;
            const bool checkSecond = c <= 4;
            const bool secondIsHeld = !heldFirst;
            double uv[2];
            if (checkSecond == secondIsHeld) {
                curve->EvaluateParameterCurve(s.x[h], true, uv);
            } else {
                uv[0] = s.x[f0];
                uv[1] = s.x[f0 + 1];
            }
            if (InsideWidened(uv, checkSecond ? b2 : b1, tol)) {
                start = static_cast<int>(j);
            }
        }
        // Without a solution inside the other support's bounds, a single one left is given up, but
        // of two or more the first is tried all the same.
        if (start < 0) {
            if (solutions.size() < 2) {
                break;
            }
            start = 0;
        }
        Segment* seg = StartSegment();
        KrxInterpol& table = seg->interpol;
        // This is a copy because the insertions below move the list's elements while the start
        // values are still needed.
        const Solution startSolution = solutions[static_cast<std::size_t>(start)];
        {
            HevKrRefPtr<KrxFilletSnapperFunc> f = KrxFilletSnapperFunc::Create(2);
            if (heldFirst) {
                f->SetFirstHoldCurve(curve, !heldNegative);
                f->SetSecondSurface(free, !freeNegative);
            } else {
                f->SetFirstSurface(free, !freeNegative);
                f->SetSecondHoldCurve(curve, !heldNegative);
            }
            f->SetSpinePlaneProjection(m_projection);
            SetWidenedBounds(*f, b1, b2, tol);
            f->CreateSnappingSolver(false);
            f->SetTolerance(tol);
            TraceCurrentSegment(*f, step, startSolution.x, budget);
        }
        if (table.GetCount() <= 1) {
            solutions.erase(solutions.begin() + start);
            RemoveLastSegment();
            continue;
        }
        const double first = table.GetStartParameter(), last = table.GetEndParameter();
        // Held curve ends the trace passes.
        for (int e = 0; e < 2; ++e) {
            if (endFound[e]) {
                continue;
            }
            // An end that gave no solution but lies on this trace joins the list, so that the
            // check of held points below can record it. Inserting at the front moves the start
            // solution back by one, hence the increment of start.
            if (PassesThroughEnd(heldRail, endPoints[e])) {
                Solution end = startSolution;
                std::copy(endPoints[e], endPoints[e] + 3, end.point);
                end.x[h] = endParameters[e];
                end.code = 9 + e;
                solutions.insert(solutions.begin(), end);
                ++start;
                endFound[e] = true;
            }
        }
        // Counted after the insertions, so a different size later on can only come from removals.
        const std::size_t noted = solutions.size();
        std::vector<bool> removed(solutions.size(), false);
        // Crossings of the free surface's edges.
        const int freeCodes = heldFirst ? 5 : 1;
        std::vector<double> crossings;
        for (int b = freeCodes; b < freeCodes + 4; ++b) {
            crossings.clear();
            // Codes 1 and 2 give component 0 (u1), 3 and 4 give 1 (v1). On a second surface t1
            // comes first, so 5 and 6 give 2 - 1 = 1 (u2), and 7 and 8 give 3 - 1 = 2 (v2).
            const int component = b <= 4 ? (b - 1) / 2 : (b - 1) / 2 - 1;
            table.FindValueCrossings(realBounds[b - 1], component, crossings);
            const bool otherIsV = b == 1 || b == 2 || b == 5 || b == 6;
            const double* rb = b <= 4 ? b1 : b2;
            const double lo = otherIsV ? rb[2] : rb[0], hi = otherIsV ? rb[3] : rb[1];
            for (auto it = crossings.rbegin(); it != crossings.rend(); ++it) {
                const double t = *it;
                double uv[2] = {0, 0};
                if (b <= 4) {
                    EvaluateFirstContact(t, uv, nullptr, nullptr);
                } else {
                    EvaluateSecondContact(t, uv, nullptr, nullptr);
                }
                const double o = otherIsV ? uv[1] : uv[0];
                // The trace can cross the line of an edge beyond the edge's ends. The crossing
                // counts only if the other coordinate lies within the edge, widened by tol.
                if (!(o > lo - tol && o < hi + tol)) {
                    continue;
                }
                seg->codes.push_back(b - 1);
                seg->parameters.push_back(t);
                double p1[3], p2[3], mid[3];
                EvaluateFirstRail(t, p1, nullptr, nullptr);
                EvaluateSecondRail(t, p2, nullptr, nullptr);
                for (int k = 0; k < 3; ++k) {
                    mid[k] = 0.5 * (p1[k] + p2[k]);
                }
                for (std::size_t j = 0; j < solutions.size(); ++j) {
                    // An edge can carry several solutions, so the code alone doesn't identify one;
                    // the mid point must also lie within a distance of 1.
                    if (solutions[j].code == b && Vec3SquaredDistance(solutions[j].point, mid) < 1.0) {
                        removed[j] = true;
                    }
                }
            }
        }
        // Passes through the held curve's points.
        double range[2];
        if (heldFirst) {
            EvaluateFirstCurveParameter(first, &range[0], nullptr, nullptr);
            EvaluateFirstCurveParameter(last, &range[1], nullptr, nullptr);
        } else {
            EvaluateSecondCurveParameter(first, &range[0], nullptr, nullptr);
            EvaluateSecondCurveParameter(last, &range[1], nullptr, nullptr);
        }
        for (std::size_t j = 0; j < solutions.size(); ++j) {
            const Solution& s = solutions[j];
            const bool heldSide = heldFirst ? (s.code <= 4 || s.code >= 9) : s.code >= 5;
            if (removed[j] || !heldSide) {
                continue;
            }
            double t = 0.0;
            if (PassesThroughCurvePoint(*curve, s.x[h], range, heldRail, &t)) {
                seg->codes.push_back(s.code - 1);
                seg->parameters.push_back(t);
                removed[j] = true;
            }
        }
        DropRemoved(solutions, removed);
        const bool explained = solutions.size() != noted;
        if (!explained) {
            // Keeping the start of a trace that explains nothing would repeat the same trace
            // without end.
            solutions.erase(solutions.begin() + start);
            RemoveLastSegment();
            continue;
        }
        // Crossings were noted edge by edge and then for the held points, so they need not be in
        // order along the trace.
        SortAndShiftCrossings(*seg);
    }
    return GetSegmentCount() > 0;
}

// A held first side stores only its t, in component 0, and gets (u, v) through the curve; a free
// one has them in components 0 and 1.
void KrxHoldCurveFillet::EvaluateFirstContact(double t, double* uv, double* d1, double* d2) {
    if (m_firstCurve != nullptr) {
        EvaluateContactThroughCurve(m_firstCurve, 0, t, uv, d1, d2);
    } else {
        ReadComponents(t, 0, 2, uv, d1, d2);
    }
}

void KrxHoldCurveFillet::EvaluateSecondContact(double t, double* uv, double* d1, double* d2) {
    if (m_secondCurve != nullptr) {
        EvaluateContactThroughCurve(m_secondCurve, 2, t, uv, d1, d2);
    } else {
        // The first side's t takes component 0, so the free surface's pair starts at 1.
        ReadComponents(t, 1, 2, uv, d1, d2);
    }
}

// Component 0 is the curve parameter only while the held curve is first; otherwise it is the free
// surface's u. Component 2 in the next method likewise needs the held curve second.
void KrxHoldCurveFillet::EvaluateFirstCurveParameter(double t, double* w, double* d1, double* d2) {
    ReadComponents(t, 0, 1, w, d1, d2);
}

void KrxHoldCurveFillet::EvaluateSecondCurveParameter(double t, double* w, double* d1, double* d2) {
    ReadComponents(t, 2, 1, w, d1, d2);
}

void KrxHoldCurveFillet::EvaluateFirstRail(double t, double* p, double* d1, double* d2) { ReadComponents(t, 3, 3, p, d1, d2); }

void KrxHoldCurveFillet::EvaluateSecondRail(double t, double* p, double* d1, double* d2) { ReadComponents(t, 6, 3, p, d1, d2); }

void KrxHoldCurveFillet::EvaluateCenter(double t, double* c, double* d1) { ReadComponents(t, 9, 3, c, d1, nullptr); }

double KrxHoldCurveFillet::GetChord(double t) { return DistanceBetweenRails(t); }

double KrxHoldCurveFillet::GetRadius(double t) {
    double r = -1.0;
    if (!EvaluateComponents(t, 12, 1, 0, &r)) {
        return -1.0;
    }
    return r;
}

