// Curves taken from a surface (rows of the net, exact iso-curves, the four
// boundaries) and summaries of its shape (domain, middle points, mean frame,
// control-polygon length, smallest radius of curvature).
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/surfaces/KrxNurbsDiParIso.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Copies up to three of the values into the object's coordinates; the
// others keep theirs.
void CopyToCoordinates(const std::vector<double>& values, double* xyz) {
    const std::size_t n = std::min<std::size_t>(values.size(), 3);
    for (std::size_t c = 0; c < n; ++c) {
        xyz[c] = values[c];
    }
}

}  // namespace

// ------------------------------------------------ curves

KrxNurbsMonoForm* KrxNurbsDiPar::GetControlRowCurve(int index, bool fixedU) const {
    // As many control points as the curve's knot vector needs; points the
    // net does not have (or an index outside it) stay 0 instead of being
    // read past the net.
    const int count = (fixedU ? m_knotsV : m_knotsU).GetNumberOfControlPoints();
    // One block of m_dimension values per control point, laid end to end: with dimension 4, point
    // r = 2 starts at value 8. The zero fill is what a missing point or a net narrower than the
    // dimension leaves behind.
    std::vector<double> values(static_cast<std::size_t>(count) * static_cast<std::size_t>(m_dimension), 0.0);
    for (int r = 0; r < count; ++r) {
        // With fixedU the index stays on the first axis of the net while r walks along V;
        // otherwise the two swap roles. The knot vector handed to the curve is picked by the same
        // flag, so both choices must change together.
        const double* p = fixedU ? m_net.GetVectorPointer(index, r) : m_net.GetVectorPointer(r, index);
        if (p != nullptr) {
            std::copy(p, p + std::min(m_dimension, m_net.GetSize3()),
                      values.begin() + static_cast<std::ptrdiff_t>(r) * m_dimension);
        }
    }
    return new KrxNurbsMonoForm(values, fixedU ? m_knotsV : m_knotsU, m_dimension, 1, m_rational);
}

namespace {

// Control values of the iso-curve: every row of the net across the fixed
// direction combined with the basis values at t (stored coordinates, so the
// curve of a rational surface is exact).
void IsoCurveValues(const Krx3AxesArray& net, int dim, const KrxKnotVector& across, const KrxKnotVector& along,
                    double t, bool fixedU, std::vector<double>& values) {
    // Limits the inner loop to the width shared by the curve and the net. If the net is narrower
    // than dim, the remaining values of each control point stay 0.
    const int stored = std::min(dim, net.GetSize3());
    // As many control points as the curve's knot vector needs; rows the net
    // does not have stay 0.
    const int count = along.GetNumberOfControlPoints();
    const int rows = std::min(count, fixedU ? net.GetSize2() : net.GetSize1());
    const int n = fixedU ? net.GetSize1() : net.GetSize2();
    // Sized and zeroed before the early return below, so the callers, which read count times dim
    // values, get a curve of zeros even when the order is below 1.
    values.assign(static_cast<std::size_t>(std::max(count, 0)) * static_cast<std::size_t>(std::max(dim, 0)), 0.0);
    const int k = across.GetOrder();
    if (k < 1 || dim < 1) {
        return;
    }
    std::vector<double> basis(static_cast<std::size_t>(k), 0.0);
    // The span and the basis have to be taken at the same t with the same side flag: s is the net
    // index that belongs to basis[0]. With order 4 and s = 2, net indices 2 to 5 are weighted by
    // basis[0] to basis[3].
    const int s = across.FindSpan(t, true);
    across.EvaluateBasisRaw(t, true, basis.data());
    for (int r = 0; r < rows; ++r) {
        double* target = values.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(dim);
        for (int i = 0; i < k; ++i) {
            const int index = s + i;
            // A net that does not fit its knot vector gives a curve of
            // zeros rather than a read outside the net.
            if (index < 0 || index >= n) {
                continue;
            }
            const double b = basis[static_cast<std::size_t>(i)];
            const double* p = fixedU ? net.GetVectorPointer(index, r) : net.GetVectorPointer(r, index);
            for (int c = 0; c < stored; ++c) {
                // Accumulates the weighted sum on the zeroed target. For order 2 with basis values
                // 0.25 and 0.75 and coordinates 0 and 4, the result is 0.25 * 0 + 0.75 * 4 = 3.
                target[c] += b * p[c];
            }
        }
    }
}

}  // namespace

// Fixing U evaluates the basis on the U knots and leaves a curve over the V knots, and the other
// way round. The curve is newly allocated and handed to the caller; the surface keeps no pointer
// to it. Passing m_rational on matters because the control values are still in stored form,
// weights included.
KrxNurbsMonoForm* KrxNurbsDiPar::GetIsoCurve(double t, bool fixedU) const {
    std::vector<double> values;
    const KrxKnotVector& along = fixedU ? m_knotsV : m_knotsU;
    IsoCurveValues(m_net, m_dimension, fixedU ? m_knotsU : m_knotsV, along, t, fixedU, values);
    const int count = along.GetNumberOfControlPoints();
    // Shapes the flat values as a net of count points by one curve, matching the curve count of 1
    // given to the constructor.
    const Krx3AxesArray control(values.data(), count, 1, m_dimension);
    return new KrxNurbsMonoForm(control, along, m_dimension, 1, m_rational);
}

// Computes the same control values as GetIsoCurve for the same arguments, but hands the flat
// vector straight to the curve instead of wrapping it in an array first. The caller receives a new
// object here too.
KrxNurbsMonoForm* KrxNurbsDiPar::GetIsoCurveFamily(double t, bool fixedU) const {
    std::vector<double> values;
    const KrxKnotVector& along = fixedU ? m_knotsV : m_knotsU;
    IsoCurveValues(m_net, m_dimension, fixedU ? m_knotsU : m_knotsV, along, t, fixedU, values);
    return new KrxNurbsMonoForm(values, along, m_dimension, 1, m_rational);
}

// Sides 0 and 3 are the start and end of U, sides 1 and 2 the start and end of V. This numbering
// differs from the output order of GetBoundaryMidPoints, where the end of U comes before the end
// of V. Another side gives null, so callers have to test the result.
KrxNurbsMonoForm* KrxNurbsDiPar::GetBoundaryCurve(int side) const {
    switch (side) {
        case 0:
            return GetIsoCurve(GetStartU(), true);
        case 1:
            return GetIsoCurve(GetStartV(), false);
        case 2:
            return GetIsoCurve(GetEndV(), false);
        case 3:
            return GetIsoCurve(GetEndU(), true);
        default:
            return nullptr;
    }
}

// ------------------------------------------------ domain and middle points

void KrxNurbsDiPar::GetDomain(double& startU, double& endU, double& startV, double& endV) const {
    startU = GetStartU();
    endU = GetEndU();
    startV = GetStartV();
    endV = GetEndV();
}

// The middle is that of the parameter domain, not of the surface's length or area: a U range of 2
// to 6 is evaluated at u = 4. Without a normal only the position is evaluated, and a surface with
// fewer than three coordinates leaves the remaining ones of the point unchanged.
void KrxNurbsDiPar::GetMidPoint(Krx3DPoint& point, Krx3DVector* normal) const {
    const double uv[2] = {0.5 * (GetStartU() + GetEndU()), 0.5 * (GetStartV() + GetEndV())};
    if (normal != nullptr) {
        EvaluatePointNormalTo(uv, point, *normal);
        return;
    }
    std::vector<double> S;
    EvaluatePoint(uv, S);
    CopyToCoordinates(S, point.GetData());
}

void KrxNurbsDiPar::GetMidPointNormal(Krx3DPoint& point, Krx3DVector& normal) const {
    const double uv[2] = {0.5 * (GetStartU() + GetEndU()), 0.5 * (GetStartV() + GetEndV())};
    EvaluatePointNormalTo(uv, point, normal);
}

void KrxNurbsDiPar::GetMidPointDerivatives(Krx3DPoint& point, Krx3DVector& Su, Krx3DVector& Sv) const {
    const double uv[2] = {0.5 * (GetStartU() + GetEndU()), 0.5 * (GetStartV() + GetEndV())};
    std::vector<double> S;
    std::vector<double> U;
    std::vector<double> V;
    // Position and both first derivatives come from a single evaluation, so they belong to the
    // same parameter pair. The derivatives are not normalised; their lengths depend on the
    // parametrisation.
    EvaluateFirst(uv, S, U, V);
    CopyToCoordinates(S, point.GetData());
    CopyToCoordinates(U, Su.GetData());
    CopyToCoordinates(V, Sv.GetData());
}

void KrxNurbsDiPar::GetBoundaryMidPoints(Krx3DPoint& uStart, Krx3DPoint& vStart, Krx3DPoint& uEnd,
                                         Krx3DPoint& vEnd) const {
    const double u0 = GetStartU();
    const double u1 = GetEndU();
    const double v0 = GetStartV();
    const double v1 = GetEndV();
    const double um = 0.5 * (u0 + u1);
    const double vm = 0.5 * (v0 + v1);
    // The pairs must stay in step with the outputs below: entry k is the parameter pair whose
    // point goes into outputs[k]. For the domain 0 to 2 by 0 to 4 they are (0, 2), (1, 0), (2, 2)
    // and (1, 4).
    const double parameters[4][2] = {{u0, vm}, {um, v0}, {u1, vm}, {um, v1}};
    Krx3DPoint* outputs[4] = {&uStart, &vStart, &uEnd, &vEnd};
    std::vector<double> S;
    for (int k = 0; k < 4; ++k) {
        EvaluatePoint(parameters[k], S);
        CopyToCoordinates(S, outputs[k]->GetData());
    }
}

// ------------------------------------------------ frames and measures

void KrxNurbsDiPar::ComputeMeanFrame(double& lengthU, double& lengthV, Krx3DVector& directionU,
                                     Krx3DVector& directionV, Krx3DVector& normal,
                                     Krx3AxesArray* workspace) const {
    const double u0 = GetStartU();
    const double u1 = GetEndU();
    const double v0 = GetStartV();
    const double v1 = GetEndV();
    double sumU = 0.0;
    double sumV = 0.0;
    double du[3] = {0.0, 0.0, 0.0};
    double dv[3] = {0.0, 0.0, 0.0};
    double dn[3] = {0.0, 0.0, 0.0};
    // The frame lives in space: a surface of another dimension has no normal
    // grid (and its derivative grids hold other than three values), so its
    // frame is all zeros.
    if (GetDimension() == 3) {
        constexpr int kSamples = 11;
        double u[kSamples];
        double v[kSamples];
        for (int k = 0; k < kSamples; ++k) {
            // Eleven samples make ten equal steps with both ends included: a range of 2 to 4 gives
            // 2.0, 2.2 and so on up to 4.0, up to rounding.
            u[k] = u0 + k * (u1 - u0) * 0.1;
            v[k] = v0 + k * (v1 - v0) * 0.1;
        }
        Krx3AxesArray local[4];
        // A caller's workspace must provide at least four arrays. They are filled with the grids
        // and keep them afterwards; index 1 holds the normals, 2 the U derivatives and 3 the V
        // derivatives.
        Krx3AxesArray* arrays = workspace != nullptr ? workspace : local;
        EvaluateOnGridRaw(u, kSamples, v, kSamples, arrays[0], &arrays[1], &arrays[2], &arrays[3]);
        for (int i = 0; i < kSamples; ++i) {
            for (int j = 0; j < kSamples; ++j) {
                const double* su = arrays[2].GetVectorPointer(i, j);
                const double* sv = arrays[3].GetVectorPointer(i, j);
                const double* n = arrays[1].GetVectorPointer(i, j);
                if (su == nullptr || sv == nullptr || n == nullptr) {
                    continue;
                }
                const double lu = std::sqrt(su[0] * su[0] + su[1] * su[1] + su[2] * su[2]);
                const double lv = std::sqrt(sv[0] * sv[0] + sv[1] * sv[1] + sv[2] * sv[2]);
                sumU += lu;
                sumV += lv;
                // Normalises the tangent so that each node has equal say in the mean direction.
                // For a length of 1e-8 or less, as at a collapsed edge, the small factor avoids
                // dividing by zero and makes the contribution negligible.
                const double fu = lu > 1e-8 ? 1.0 / lu : 1e-8;
                const double fv = lv > 1e-8 ? 1.0 / lv : 1e-8;
                for (int c = 0; c < 3; ++c) {
                    du[c] += su[c] * fu;
                    dv[c] += sv[c] * fv;
                    dn[c] += n[c];
                }
            }
        }
    }
    // The 11 by 11 nodes. Skipped nodes still count in this divisor and so pull the means down.
    // The mean vectors are not normalised again: they get shorter than 1 the more the directions
    // vary over the surface.
    constexpr double kNodes = 121.0;
    directionU.Set(du[0] / kNodes, du[1] / kNodes, du[2] / kNodes);
    directionV.Set(dv[0] / kNodes, dv[1] / kNodes, dv[2] / kNodes);
    normal.Set(dn[0] / kNodes, dn[1] / kNodes, dn[2] / kNodes);
    // Parameter range times mean derivative length, an estimate of the average length of the
    // curves along U. With |Su| = 2 at every node and a range of 3, sumU is 242 and the length 3 /
    // 121 * 242 = 6.
    lengthU = (u1 - u0) / kNodes * sumU;
    lengthV = (v1 - v0) / kNodes * sumV;
}

// Adds the distances between neighbouring control points in one row of the net. The points
// (0,0,0), (3,4,0) and (3,4,2) give 5 + 2 = 7. An index outside the net gives 0, and so does a row
// with a single point.
double KrxNurbsDiPar::ControlPolygonLength(int index, bool fixedU) const {
    const int nU = m_net.GetSize1();
    const int nV = m_net.GetSize2();
    const int across = fixedU ? nU : nV;
    const int along = fixedU ? nV : nU;
    if (index < 0 || index >= across || along < 1) {
        return 0.0;
    }
    double length = 0.0;
    for (int r = 1; r < along; ++r) {
        const double* a = fixedU ? m_net.GetVectorPointer(index, r - 1) : m_net.GetVectorPointer(r - 1, index);
        const double* b = fixedU ? m_net.GetVectorPointer(index, r) : m_net.GetVectorPointer(r, index);
        double sum = 0.0;
        for (int c = 0; c < std::min(m_dimension, m_net.GetSize3()); ++c) {
            const double d = b[c] - a[c];
            sum += d * d;
        }
        length += std::sqrt(sum);
    }
    return length;
}

void KrxNurbsDiPar::EvaluateCurvatureTensorDerivative(const double* uv, double* S, double* n, double* K, double* T,
                                                      double* Su, double* Sv, double* Suu, double* Suv,
                                                      double* Svv) const {
    EvaluateCurvatureTensorDerivativeSided(uv, true, true, S, n, K, T, Su, Sv, Suu, Suv, Svv);
}

void KrxNurbsDiPar::EvaluateCurvatureTensorDerivativeSided(const double* uv, bool sideU, bool sideV, double* S,
                                                           double* n, double* K, double* T, double* Su,
                                                           double* Sv, double* Suu, double* Suv,
                                                           double* Svv) const {
    // The derivatives always go through these zeroed buffers, so a requested one reads as zero if
    // the evaluation does not write it. S, n, K and T are instead written directly into the
    // caller's arrays, and the local ones serve only where the caller passed null.
    double su[3] = {0.0, 0.0, 0.0};
    double sv[3] = {0.0, 0.0, 0.0};
    double suu[3] = {0.0, 0.0, 0.0};
    double suv[3] = {0.0, 0.0, 0.0};
    double svv[3] = {0.0, 0.0, 0.0};
    double point[3];
    double unit[3];
    double tensor[6];
    double derivative[10];
    // Its success is not passed on: the outputs hold what it wrote.
    EvaluateNormalDerivatives(false, uv, sideU, sideV, S != nullptr ? S : point, n != nullptr ? n : unit,
                              su, sv, nullptr, nullptr, K != nullptr ? K : tensor, suu, suv, svv, nullptr,
                              nullptr, nullptr, T != nullptr ? T : derivative, nullptr, nullptr, nullptr, nullptr);
    double* const outputs[5] = {Su, Sv, Suu, Suv, Svv};
    const double* const values[5] = {su, sv, suu, suv, svv};
    for (int k = 0; k < 5; ++k) {
        if (outputs[k] != nullptr) {
            std::copy(values[k], values[k] + 3, outputs[k]);
        }
    }
}

double MinimalCurvatureRadius(const KrxNurbsDiPar& surface, Krx3DPoint& point, int sampling) {
    double best = 1e30;
    if (surface.GetDimension() != 3) {
        return best;
    }
    std::vector<double> us;
    std::vector<double> vs;
    surface.GetKnotVectorU().GetSampleParameters(us, 1, true, 0, sampling);
    surface.GetKnotVectorV().GetSampleParameters(vs, 1, true, 0, sampling);
    for (double u : us) {
        for (double v : vs) {
            const double uv[2] = {u, v};
            Krx2DDirection first;
            Krx2DDirection second;
            // Starting from zero makes a sample whose curvatures are not written count as flat, so
            // it is passed over below.
            double k1 = 0.0;
            double k2 = 0.0;
            surface.PrincipalCurvatures(uv, first, k1, second, k2);
            const double e = std::max(std::fabs(k1), std::fabs(k2));
            // The larger magnitude decides, whatever its sign: curvatures of -0.5 and 0.2 give e =
            // 0.5 and a radius of 2. The first test keeps flat samples out of the division; the
            // strict second one keeps the earliest sample on a tie, with v running fastest. The
            // point is evaluated only on an improvement, so it stays paired with best.
            if (e > 1e-8 && 1.0 / e < best) {
                best = 1.0 / e;
                surface.EvaluatePointTo(uv, point);
            }
        }
    }
    return best;
}
