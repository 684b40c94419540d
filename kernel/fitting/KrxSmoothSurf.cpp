/*
 * Fairs a surface by repeated weighted least-squares corrections of its inner control points.
 * Smooth drives the work: it copies the reference into the working surface, samples the reference,
 * optionally rebuilds the net from faired boundary curves, then loops through assembling,
 * weighting, solving, applying and measuring. The private methods reach the surface through
 * m_working and share one sample grid, so the copy must come before the sampling and the sampling
 * before any measurement. Measuring also moves the stored sample parameters to the foot points,
 * and the next pass builds its point equations from those.
 */
#include "kernel/fitting/KrxSmoothSurf.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "kernel/continuity/KrxRegularNetOfCPEQ.h"
#include "kernel/continuity/KrxSmoothGn.h"
#include "kernel/continuity/KrxSurfGContinuityEQ.h"
#include "kernel/continuity/KrxSurfSmoothBaseEQ.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/fitting/KrxSmoothCurve.h"
#include "kernel/queries/KrxNormalProjOnSurf.h"
#include "kernel/queries/KrxSampling.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

namespace {

// The gap from 3 to 9 is rejected, so once this test has passed, `type < 10` in Smooth means
// exactly 0, 1 or 2, and `type - 10` gives a level from 0 to 2 for the rest.
bool IsKnownType(int type) {
    return (type >= 0 && type <= 2) || (type >= 10 && type <= 12);
}

// Checks the cheap structural facts first, because the later steps depend on them: the expected
// length of the control array is computed from the control point counts of both knot vectors.
// Smooth calls this before it touches the working surface.
bool IsUsableSurface(const KrxNurbsDiPar* surface) {
    if (surface == nullptr || surface->GetDimension() != 3) {
        return false;
    }
    const KrxKnotVector& ku = surface->GetKnotVectorU();
    const KrxKnotVector& kv = surface->GetKnotVectorV();
    // The lengths are tested as !(x > 0.0) and not as x <= 0.0, so that a NaN length is rejected
    // as well.
    if (ku.GetNumberOfKnots() < 2 || kv.GetNumberOfKnots() < 2 || ku.GetNumberOfControlPoints() < 1 ||
        kv.GetNumberOfControlPoints() < 1 || !(ku.GetLength() > 0.0) || !(kv.GetLength() > 0.0)) {
        return false;
    }
    for (double k : ku.GetKnots()) {
        if (!std::isfinite(k)) {
            return false;
        }
    }
    for (double k : kv.GetKnots()) {
        if (!std::isfinite(k)) {
            return false;
        }
    }
    const Krx3AxesArray& net = surface->GetControlArray();
    const double* data = net.GetData();
    // The product is formed in long long so that large nets do not overflow int. A 4 by 5 net with
    // four stored values per point needs 80 doubles; a longer array is accepted, but just the
    // first 80 are checked.
    const long long expected = static_cast<long long>(ku.GetNumberOfControlPoints()) * kv.GetNumberOfControlPoints() *
                               surface->GetStorageDimension();
    if (data == nullptr || net.GetCount() < expected) {
        return false;
    }
    for (long long k = 0; k < expected; ++k) {
        if (!std::isfinite(data[k])) {
            return false;
        }
    }
    return true;
}

double Distance3(const double* a, const double* b) {
    const double dx = a[0] - b[0];
    const double dy = a[1] - b[1];
    const double dz = a[2] - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Greville abscissae normalised to [0, 1].
void NormalisedGreville(const KrxKnotVector& knots, std::vector<double>& out) {
    const int n = knots.GetNumberOfControlPoints();
    out.assign(static_cast<std::size_t>(n), 0.0);
    const double g0 = knots.GetGrevilleAbscissa(0);
    const double range = knots.GetGrevilleAbscissa(n - 1) - g0;
    for (int k = 0; k < n; ++k) {
        // Abscissae 0, 1, 3, 4 become 0, 0.25, 0.75, 1. When all abscissae coincide, the division
        // is avoided by spacing the values evenly by index, and a single control point gets 0.
        out[static_cast<std::size_t>(k)] =
            range > 0.0 ? (knots.GetGrevilleAbscissa(k) - g0) / range : (n > 1 ? double(k) / (n - 1) : 0.0);
    }
}

}  // namespace

KrxSmoothSurf::KrxSmoothSurf() = default;

KrxSmoothSurf::~KrxSmoothSurf() = default;

// Scales the rows kind by kind so that the balance between kinds does not depend on how many rows
// a kind has or how large its coefficients are. Two kind 1 rows with squared norms 9 and 16 give a
// sum of 25 and a weight of 1/5, so their weighted squared norms add up to 1. For the other kinds
// the weighted total is the square of the target value.
void KrxSmoothSurf::ComputeRowWeights(const KrxSparseMatrix& matrix, const std::vector<int>& rowKinds, int rowCount,
                                      double h, double B, std::vector<double>& weights) {
    // The count is cut to what both the matrix and the kind list can supply, so weights may come
    // out shorter than the caller's rowCount, and it is empty when nothing is left.
    rowCount = std::min({rowCount, matrix.GetRowCount(), static_cast<int>(rowKinds.size())});
    weights.assign(static_cast<std::size_t>(std::max(rowCount, 0)), 0.0);
    if (rowCount <= 0) {
        return;
    }
    std::vector<double> norms(static_cast<std::size_t>(rowCount), 0.0);
    matrix.GetRowSquaredNorms(norms.data(), 0, rowCount - 1);
    // kinds, sums, targets and weightOf are parallel arrays joined by the slot index. A new kind
    // needs an entry at the same position in kinds and targets, and the literal 7 raised
    // everywhere.
    const int kinds[] = {1, 4, 5, 10, 12, 15, 20};
    double sums[7] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    auto slot = [&](int kind) {
        for (int k = 0; k < 7; ++k) {
            if (kinds[k] == kind) {
                return k;
            }
        }
        return -1;
    };
    for (int r = 0; r < rowCount; ++r) {
        const int s = slot(rowKinds[static_cast<std::size_t>(r)]);
        if (s >= 0) {
            sums[s] += norms[static_cast<std::size_t>(r)];
        }
    }
    const double targets[7] = {1.0, B, B, h, h, 0.1 * h, h};
    double weightOf[7];
    for (int k = 0; k < 7; ++k) {
        // A sum of zero would divide by zero and an infinite or NaN sum would spoil the solve, so
        // such a kind gets weight 0 and drops out of the system.
        weightOf[k] = sums[k] > 0.0 && std::isfinite(sums[k]) ? targets[k] / std::sqrt(sums[k]) : 0.0;
    }
    for (int r = 0; r < rowCount; ++r) {
        const int s = slot(rowKinds[static_cast<std::size_t>(r)]);
        weights[static_cast<std::size_t>(r)] = s >= 0 ? weightOf[s] : 0.0;
    }
}

// Takes the parameters from the working surface's knot vectors but the points from the reference,
// so both must still share one parametrisation; Smooth therefore calls this straight after the
// copy and before the boundary rebuild can change the knots. The grid has twice as many samples as
// control points in each direction, for example 12 by 16 for a 6 by 8 net, and keeps that size for
// the whole run.
void KrxSmoothSurf::SampleReference(const KrxNurbsDiPar* reference) {
    const KrxKnotVector& ku = m_working->GetKnotVectorU();
    const KrxKnotVector& kv = m_working->GetKnotVectorV();
    const int countU = 2 * ku.GetNumberOfControlPoints();
    const int countV = 2 * kv.GetNumberOfControlPoints();
    DistributeGrevilleSamples(&ku, m_samplesU, countU, ku.GetFirstKnot(), ku.GetLastKnot());
    DistributeGrevilleSamples(&kv, m_samplesV, countV, kv.GetFirstKnot(), kv.GetLastKnot());
    m_sampleParameters.Resize(countU, countV, 2, false);
    m_samplePoints.Resize(countU, countV, 3, false);
    for (int i = 0; i < countU; ++i) {
        for (int j = 0; j < countV; ++j) {
            const double uv[2] = {m_samplesU[static_cast<std::size_t>(i)], m_samplesV[static_cast<std::size_t>(j)]};
            double S[3] = {0.0, 0.0, 0.0};
            reference->EvaluateRaw(uv, true, true, S);
            m_sampleParameters.Set(uv[0], i, j, 0);
            m_sampleParameters.Set(uv[1], i, j, 1);
            m_samplePoints.SetVector(S, i, j);
        }
    }
}

// Projects the stored reference points onto the current surface, starting from the parameters kept
// from the previous measurement. That start is close as long as a pass moves the surface little.
// Besides returning the largest distance, it has two side effects: the grid receives the new foot
// points, and m_deviationPoint receives the point on the working surface, not the sample, where
// the distance was largest.
double KrxSmoothSurf::MeasureDeviation() {
    const int countU = m_sampleParameters.GetSize1();
    const int countV = m_sampleParameters.GetSize2();
    KrxNormalProjOnSurf projector(m_working);
    double largest = 0.0;
    // The first and last sample lines in both directions are left out, so their parameters also
    // stay as SampleReference set them.
    for (int i = 1; i < countU - 1; ++i) {
        for (int j = 1; j < countV - 1; ++j) {
            double uv[2] = {m_sampleParameters.Get(i, j, 0), m_sampleParameters.Get(i, j, 1)};
            const double target[3] = {m_samplePoints.Get(i, j, 0), m_samplePoints.Get(i, j, 1),
                                      m_samplePoints.Get(i, j, 2)};
            const Krx3DPoint p(target[0], target[1], target[2]);
            double foot[2] = {uv[0], uv[1]};
            if (projector.ProjectPointFrom(p, foot) && std::isfinite(foot[0]) && std::isfinite(foot[1])) {
                uv[0] = foot[0];
                uv[1] = foot[1];
                m_sampleParameters.Set(uv[0], i, j, 0);
                m_sampleParameters.Set(uv[1], i, j, 1);
            }
            // A failed projection measures to the surface point at the stored
            // parameters: never less than the true distance.
            double S[3] = {0.0, 0.0, 0.0};
            m_working->EvaluateRaw(uv, true, true, S);
            const double d = Distance3(S, target);
            if (!(d <= largest)) {
                largest = d;
                m_deviationPoint = Krx3DPoint(S[0], S[1], S[2]);
            }
        }
    }
    return largest;
}

// Marks the unknowns the solver may change, with 1 for free and 0 for fixed. Control point (i, j)
// owns the three columns from 3 * (i * nV + j). In a 5 by 5 net with two rings fixed, just point
// (2, 2) is free, at columns 36 to 38. A net of at most twice the ring count in either direction
// has no free column.
void KrxSmoothSurf::SetColumnMask(int rings) {
    const int nU = m_working->GetNumberOfControlPointsU();
    const int nV = m_working->GetNumberOfControlPointsV();
    m_columnMask.assign(static_cast<std::size_t>(3 * nU * nV), 0);
    for (int i = rings; i < nU - rings; ++i) {
        for (int j = rings; j < nV - rings; ++j) {
            for (int c = 0; c < 3; ++c) {
                m_columnMask[static_cast<std::size_t>(3 * (i * nV + j) + c)] = 1;
            }
        }
    }
}

// Fairs opposite boundary curves in pairs, so that the two curves of a pair can end on one knot
// vector, and then replaces the working surface by a net spanned between the four results. The new
// net may have different control point counts, so the caller must read them again. On a false
// return before the rebuild the working surface is still the plain copy.
bool KrxSmoothSurf::FairBoundaryCurves(double tolerance, int curveMode, int targetOrder, int continuity, int type,
                                       double& h) {
    h = 0.0;
    if (m_working->IsRational()) {
        // The curve fairing works on polynomial curves only.
        return false;
    }
    const int nU = m_working->GetNumberOfControlPointsU();
    const int nV = m_working->GetNumberOfControlPointsV();
    using Curve = HevKrRefPtr<KrxNurbsMonoForm>;
    // Columns (fixed U index, running along V) and rows (fixed V index).
    Curve columns[2] = {Curve::Adopt(m_working->GetControlRowCurve(0, true)),
                        Curve::Adopt(m_working->GetControlRowCurve(nU - 1, true))};
    Curve rows[2] = {Curve::Adopt(m_working->GetControlRowCurve(0, false)),
                     Curve::Adopt(m_working->GetControlRowCurve(nV - 1, false))};
    if (!columns[0] || !columns[1] || !rows[0] || !rows[1]) {
        return false;
    }
    // The pair along V is handled first, then the pair along U; this is why the count to compare
    // with is nV for pair 0 and nU for pair 1.
    double reached[2] = {0.0, 0.0};
    for (int pair = 0; pair < 2; ++pair) {
        Curve* curves = pair == 0 ? columns : rows;
        KrxNurbsMonoForm* both[2] = {curves[0].Get(), curves[1].Get()};
        KrxSmoothCurve fairing;
        const int status =
            fairing.SmoothCurves(2, both, both, tolerance, curveMode, targetOrder, continuity + 1, type);
        if (status < 0) {
            return false;
        }
        reached[pair] = fairing.GetReachedSmoothingWeight();
        // Fewer control points of a high order: lower the continuity at the
        // inner knots to what the caller asked for.
        const KrxKnotVector& knots = both[0]->GetKnotVectorConst();
        const int order = knots.GetOrder();
        const int before = pair == 0 ? nV : nU;
        // The order test lets through just those cases where the target multiplicity is at least
        // 2, since an inner knot already has multiplicity 1. With order 6 and continuity 2 the
        // target is 6 - 2 - 1 = 3, and a degree 5 curve with a triple knot is C2 there.
        if (both[0]->GetNumberOfControlPoints() < before && order > continuity + 2 && knots.GetNumberOfKnots() > 2) {
            // The knots are changed in a copy because the original belongs to the first curve,
            // which is itself refitted below. Both curves get the same raised vector, which keeps
            // the pair compatible.
            KrxKnotVector raised(knots);
            const int target = order - continuity - 1;
            for (int k = 1; k + 1 < raised.GetNumberOfKnots(); ++k) {
                const int delta = target - raised.GetMultiplicity(k);
                if (delta > 0) {
                    raised.ChangeMultiplicity(k, delta);
                }
            }
            for (KrxNurbsMonoForm* curve : both) {
                double deviation = 0.0;
                if (!curve->RefitOnKnotVector(raised, deviation, 0)) {
                    return false;
                }
            }
        }
    }
    const KrxKnotVector& knotsU = rows[0]->GetKnotVectorConst();
    const KrxKnotVector& knotsV = columns[0]->GetKnotVectorConst();
    const int mU = knotsU.GetNumberOfControlPoints();
    const int mV = knotsV.GetNumberOfControlPoints();
    // Opposite curves must agree in their control point count, since each direction of the rebuilt
    // surface takes its knots from the first curve of the pair.
    if (mU < 2 || mV < 2 || rows[1]->GetNumberOfControlPoints() != mU ||
        columns[1]->GetNumberOfControlPoints() != mV) {
        return false;
    }
    KrxNurbsDiPar rebuilt(knotsU, knotsV, 3, false);
    m_working->CopyFrom(rebuilt);
    double p[3];
    // The four sides overlap at the corners, and the later write wins: the corners at i = 0 end up
    // with the row values and those at i = mU - 1 with the values of the second column. The
    // blending below reads the corners back from the surface, so it uses the values that were
    // actually stored.
    for (int j = 0; j < mV; ++j) {
        columns[0]->GetControlPointRaw(0, j, p);
        m_working->SetControlPointRaw(0, j, p);
    }
    for (int i = 0; i < mU; ++i) {
        rows[0]->GetControlPointRaw(0, i, p);
        m_working->SetControlPointRaw(i, 0, p);
    }
    for (int i = 0; i < mU; ++i) {
        rows[1]->GetControlPointRaw(0, i, p);
        m_working->SetControlPointRaw(i, mV - 1, p);
    }
    for (int j = 0; j < mV; ++j) {
        columns[1]->GetControlPointRaw(0, j, p);
        m_working->SetControlPointRaw(mU - 1, j, p);
    }
    // Bilinear Coons blending of the boundary polygons.
    std::vector<double> s;
    std::vector<double> t;
    NormalisedGreville(knotsU, s);
    NormalisedGreville(knotsV, t);
    double P0j[3], Pnj[3], Pi0[3], Pim[3], P00[3], P0m[3], Pn0[3], Pnm[3], out[3];
    m_working->GetControlPointRaw(0, 0, P00);
    m_working->GetControlPointRaw(0, mV - 1, P0m);
    m_working->GetControlPointRaw(mU - 1, 0, Pn0);
    m_working->GetControlPointRaw(mU - 1, mV - 1, Pnm);
    for (int i = 1; i + 1 < mU; ++i) {
        const double si = s[static_cast<std::size_t>(i)];
        m_working->GetControlPointRaw(i, 0, Pi0);
        m_working->GetControlPointRaw(i, mV - 1, Pim);
        for (int j = 1; j + 1 < mV; ++j) {
            const double tj = t[static_cast<std::size_t>(j)];
            m_working->GetControlPointRaw(0, j, P0j);
            m_working->GetControlPointRaw(mU - 1, j, Pnj);
            for (int c = 0; c < 3; ++c) {
                // Adds the blend between the two U sides to the blend between the two V sides and
                // subtracts the bilinear corner part, which was counted twice. With si = tj = 0.5
                // and every boundary point at height 1 this gives 4 * 0.5 - 4 * 0.25 = 1.
                out[c] = (1 - si) * P0j[c] + si * Pnj[c] + (1 - tj) * Pi0[c] + tj * Pim[c] -
                         (1 - si) * (1 - tj) * P00[c] - (1 - si) * tj * P0m[c] - si * (1 - tj) * Pn0[c] -
                         si * tj * Pnm[c];
            }
            m_working->SetControlPointRaw(i, j, out);
        }
    }
    // The smaller of the two reached weights is used, so the regularity rows start no stronger
    // than either pair of curves ended with.
    h = std::min(reached[0], reached[1]);
    return true;
}

// Everything that can invalidate the input is tested before the copy. After that the order
// matters: sampling, settling the type, the optional boundary rebuild, and then the passes, whose
// matrix size depends on the final nU and nV. Returns that come before the first measurement leave
// the deviation at -1 and the pass list empty.
int KrxSmoothSurf::Smooth(const KrxNurbsDiPar* reference, KrxNurbsDiPar* working, double tolerance, int curveMode,
                          int targetOrder, int continuity, int type) {
    m_deviation = -1.0;
    m_deviationPoint = Krx3DPoint();
    m_passDeviations.clear();
    if (working == nullptr || !IsUsableSurface(reference) || !std::isfinite(tolerance) || !(tolerance > 0.0)) {
        return kInvalidInput;
    }
    m_working = working;
    // Smoothing in place: the reference must not change under the passes.
    KrxNurbsDiPar referenceCopy;
    if (working == reference) {
        referenceCopy.CopyFrom(*reference);
        reference = &referenceCopy;
    } else {
        working->CopyFrom(*reference);
    }
    int nU = working->GetNumberOfControlPointsU();
    int nV = working->GetNumberOfControlPointsV();
    if (!IsKnownType(type)) {
        return kUnknownType;
    }
    KrxSmoothGn gn(&m_matrix, &m_rightHandSide);
    SampleReference(reference);
    // Gn level and whether its rows join from the second pass.
    bool gnLater = false;
    if (type > 10) {
        gn.SetReference(reference);
        // Small nets cannot keep the requested level, so it is lowered here. Type 12 on a 4 by 6
        // net becomes 11, and on a 3 by 6 net it becomes 10. This must happen before level is
        // derived; gnLater stays set, but level 0 adds no boundary rows.
        if (type == 11 || nU < 5 || nV < 5) {
            type = (nU < 4 || nV < 4) ? 10 : 11;
        }
        gnLater = true;
    }
    const int level = type < 10 ? type : type - 10;
    bool gnOn = false;
    double h = tolerance;
    if (type < 10) {
        // The minimum leaves at least one free control point inside the fixed rings: 7 - 2 * 3 = 1
        // for type 2, 5 - 2 * 2 = 1 for type 1 and 3 - 2 * 1 = 1 for type 0.
        const int minimum = type == 2 ? 7 : (type == 1 ? 5 : 3);
        if (nU < minimum || nV < minimum) {
            return kTooFewControlPoints;
        }
        gnOn = type >= 1;
    } else {
        if (!FairBoundaryCurves(tolerance, curveMode, targetOrder, continuity, type, h)) {
            return kBoundaryFailed;
        }
        // Besides the value, this call moves the sample parameters from the copied surface to the
        // rebuilt one, so that the first pass does not pair the points with outdated parameters.
        m_deviation = MeasureDeviation();
        nU = working->GetNumberOfControlPointsU();
        nV = working->GetNumberOfControlPointsV();
        // A 2 by 2 net has no inner control point to move, so it is either accepted as it stands
        // or raised to 3 by 3, which gives one free point. The check compares an inner grid of
        // reference points with their projections and stops at the first distance above the
        // tolerance.
        if (nU <= 2 && nV <= 2) {
            // A bilinear patch came out: keep it when it is close enough.
            double largest = 0.0;
            Krx3DPoint worst;
            bool raise = false;
            KrxNormalProjOnSurf projector(working);
            projector.SetSearchMargin(100.0);
            const double u0 = working->GetStartU(), du = working->GetEndU() - u0;
            const double v0 = working->GetStartV(), dv = working->GetEndV() - v0;
            for (int a = 1; a <= 8 && !raise; ++a) {
                for (int b = 1; b <= 8; ++b) {
                    const double uv[2] = {u0 + 0.1 * a * du, v0 + 0.1 * b * dv};
                    double R[3] = {0.0, 0.0, 0.0};
                    reference->EvaluateRaw(uv, true, true, R);
                    double foot[2] = {uv[0], uv[1]};
                    projector.ProjectPointFrom(Krx3DPoint(R[0], R[1], R[2]), foot);
                    double S[3] = {0.0, 0.0, 0.0};
                    working->EvaluateRaw(foot, true, true, S);
                    const double d = Distance3(R, S);
                    if (d > tolerance || !std::isfinite(d)) {
                        raise = true;
                        break;
                    }
                    if (d > largest) {
                        largest = d;
                        worst = Krx3DPoint(S[0], S[1], S[2]);
                    }
                }
            }
            if (!raise) {
                m_deviation = largest;
                m_deviationPoint = worst;
                return kWithinTolerance;
            }
            if (!working->ElevateOrderU(1) || !working->ElevateOrderV(1)) {
                return kBoundaryFailed;
            }
            nU = working->GetNumberOfControlPointsU();
            // With one ring fixed, a net such as 2 by 5 has no inner control point, so the passes
            // would have no unknowns.
            nV = working->GetNumberOfControlPointsV();
        } else if (nU < 3 || nV < 3) {
            // A degenerate strip: nothing to fair inside it.
            return kBoundaryFailed;
        }
        if ((type == 11 || type == 12) && !gn.UpdateEdgeParameters(working)) {
            std::printf("\n error in update of edge param ");
            return kBoundaryFailed;
        }
    }

    KrxSurfSmoothBaseEQ base(&m_matrix, &m_rightHandSide);
    KrxRegularNetOfCPEQ regular(&m_matrix, &m_rightHandSide);
    // Built with the other sets; the passes write no knot rows through it.
    KrxSurfGContinuityEQ knotCurvature(&m_matrix, &m_rightHandSide);
    // Rows are stacked in a fixed order: points, regularity, boundary. The first two counts do not
    // change between passes, so the regularity rows keep their position and can be reused.
    const int columns = 3 * nU * nV;
    const int baseRows = KrxSurfSmoothBaseEQ::CountPointRows(m_sampleParameters.GetSize1(),
                                                             m_sampleParameters.GetSize2());
    const int regularRows = KrxRegularNetOfCPEQ::CountRegularityRows(nU, nV);
    double B = 10.0;
    double previous = 0.0;
    std::vector<int> mask;
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        if (pass >= 1 && gnLater) {
            gnOn = true;
        }
        // Lowering h weakens regularity against the point rows. If no pass reaches the tolerance,
        // pass 4 runs with h at 1/64 of its start and B at 0.1, after starting from 10.
        if (pass >= 2 && m_deviation > tolerance) {
            h *= 0.25;
        }
        if (pass >= 3 && m_deviation > tolerance) {
            B *= 0.1;
        }
        // Boundary rows only where they ask for something beyond the fixed
        // outer ring (level 1 tangent planes, level 2 curvature).
        const int gnRows = gnOn && level >= 1 ? gn.CountBoundaryRows(working, level) : 0;
        const int rowCount = baseRows + regularRows + gnRows;
        m_matrix.SetRowCount(rowCount);
        m_matrix.SetColumnCount(columns);
        m_rightHandSide.assign(static_cast<std::size_t>(rowCount), 0.0);
        m_rowKinds.assign(static_cast<std::size_t>(rowCount), 0);
        int row = 0;
        base.AddPointRows(working, &m_sampleParameters, &m_samplePoints, row, 0, m_rowKinds);
        if (pass == 0) {
            regular.AddRegularityRows(working, false, false, false, false, row, 0, m_rowKinds);
        } else {
            // From the second pass on, just the right-hand sides are renewed, so the regularity
            // coefficients written in pass 0 must still be in the matrix. The row index is
            // advanced by hand here to place the boundary rows behind them.
            regular.UpdateRegularityRightHandSides(working, row, 0, m_rowKinds);
            row += regularRows;
        }
        if (gnRows > 0) {
            gn.AddBoundaryRows(working, level, row, 0, m_rowKinds);
        }
        ComputeRowWeights(m_matrix, m_rowKinds, rowCount, h, B, m_rowWeights);
        if (pass == 0) {
            SetColumnMask(type < 10 ? type + 1 : 1);
        }
        // The solver works on a copy of the mask, because m_columnMask is read again below and in
        // later passes.
        mask = m_columnMask;
        m_solution.assign(static_cast<std::size_t>(columns), 0.0);
        m_matrix.SolveSelected(m_rightHandSide.data(), mask.data(), m_solution.data(), m_rowWeights.data(), 0.0,
                               false, 0.001, 1000000.0, 15);
        // The whole solution is tested before any control point is changed, so a failed solve
        // cannot leave the net half updated.
        bool finite = true;
        for (double x : m_solution) {
            finite = finite && std::isfinite(x);
        }
        if (!finite) {
            return kSolveFailed;
        }
        double p[4] = {0.0, 0.0, 0.0, 0.0};
        for (int i = 0; i < nU; ++i) {
            for (int j = 0; j < nV; ++j) {
                const int k = 3 * (i * nV + j);
                // Testing the first column is enough, since SetColumnMask gives the three
                // coordinates of a point the same value. The solution is a correction and is added
                // to the present position.
                if (m_columnMask[static_cast<std::size_t>(k)] == 0) {
                    continue;
                }
                working->GetControlPointRaw(i, j, p);
                for (int c = 0; c < 3; ++c) {
                    p[c] += m_solution[static_cast<std::size_t>(k + c)];
                }
                working->SetControlPointRaw(i, j, p);
            }
        }
        m_deviation = MeasureDeviation();
        m_passDeviations.push_back(m_deviation);
        // With boundary continuity asked for, the tolerance alone does not end
        // the smoothing before a pass has imposed the boundary rows.
        const bool toleranceStop = m_deviation < tolerance && (!gnLater || level < 1 || pass >= 1);
        // From pass 4 on, a gain below ten percent also ends the loop: going from 0.020 to 0.019
        // stops, going to 0.015 continues. A pass that made the deviation larger does not count as
        // stalled.
        if (pass == kMaxPasses - 1 || toleranceStop ||
            (pass >= 4 && previous > m_deviation && m_deviation > 0.9 * previous)) {
            break;
        }
        previous = m_deviation;
    }
    return m_deviation <= tolerance ? kWithinTolerance : kAboveTolerance;
}
