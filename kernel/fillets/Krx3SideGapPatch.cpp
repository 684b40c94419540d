// The three-sided gap patch of Krx3SideBlend: one polynomial tensor-product
// surface of order 8 x 8 (14 x 14 control points) fitted by weighted least
// squares to boundary equations (positions, tangents and, by level, higher
// cross derivatives along the three sides) and a third-order fairing energy,
// in three passes, then up to two damped correction passes when the boundary
// is not met within the tolerance.
//
// In the square domain side 1 is v = 0, side 2 the curve (1 - s^3/2, s)
// carrying C2 at s, side 3 the curve (s^3/2, s) carrying C3 at 1 - s; the top
// corner (1/2, 1) carries the apex.
#include "kernel/blends/Krx3SideBlend.h"
#include "kernel/blends/Krx4SideBlend.h"

#include "framework/HevKrException.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/fillets/KrxDenseSolve.h"
#include "kernel/fillets/KrxGapPatchFairing.h"
#include "kernel/primitives/KrxVec3.h"
#include "kernel/queries/KrxGeometricUtilities.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int kOrder = 8;
constexpr int kCount = 14;
constexpr int kVars = kCount * kCount;
constexpr int kSamples = 15;

using V3 = Krx3DVector;

double Len(const V3& v) {
    return v.Length();
}

// Weight w / |v|; a vanishing length cannot carry a direction condition.
double Over(double w, double length) {
    if (!(length >= 1e-15)) {
        throw HevKrException();
    }
    return w / length;
}

KrxKnotVector PatchKnots() {
    const double knots[5] = {0.0, 0.25, 0.5, 0.75, 1.0};
    const int mult[5] = {8, 2, 2, 2, 8};
    return KrxKnotVector(kOrder, 5, knots, mult);
}

// Rows of the least-squares system, three right-hand sides.
struct System {
    std::vector<double> a;
    std::vector<double> b;
    int rows = 0;
    void Add(const std::vector<std::pair<int, double>>& entries, const V3& rhs, double weight) {
        a.resize(a.size() + kVars, 0.0);
        double* row = &a[a.size() - kVars];
        for (const auto& e : entries) {
            row[e.first] += weight * e.second;
        }
        b.push_back(weight * rhs.GetX());
        b.push_back(weight * rhs.GetY());
        b.push_back(weight * rhs.GetZ());
        ++rows;
    }
};

class Patch {
public:
    Patch() : m_ku(PatchKnots()), m_kv(PatchKnots()), m_net(3 * kVars, 0.0) {}

    // Tensor-product entries of the derivative (du, dv) at (u, v).
    std::vector<std::pair<int, double>> Entries(double u, double v, int du, int dv) const {
        double nu[4][kOrder], nv[4][kOrder];
        const int su = Basis(m_ku, u, nu);
        const int sv = Basis(m_kv, v, nv);
        std::vector<std::pair<int, double>> e;
        e.reserve(kOrder * kOrder);
        for (int i = 0; i < kOrder; ++i) {
            for (int j = 0; j < kOrder; ++j) {
                e.emplace_back(kCount * (su + i) + (sv + j), nu[du][i] * nv[dv][j]);
            }
        }
        return e;
    }
    V3 Eval(double u, double v, int du, int dv) const {
        double x[3] = {0, 0, 0};
        for (const auto& e : Entries(u, v, du, dv)) {
            for (int k = 0; k < 3; ++k) {
                x[k] += e.second * m_net[static_cast<std::size_t>(3 * e.first + k)];
            }
        }
        return V3(x[0], x[1], x[2]);
    }
    std::vector<double>& Net() { return m_net; }
    const KrxKnotVector& KnotsU() const { return m_ku; }
    const KrxKnotVector& KnotsV() const { return m_kv; }

private:
    static int Basis(const KrxKnotVector& kv, double t, double (*n)[kOrder]) {
        const bool side = t < 1.0;
        const int span = kv.FindSpan(t, side);
        kv.EvaluateBasisRaw(t, side, n[0], n[1], n[2], n[3]);
        return span;
    }
    KrxKnotVector m_ku, m_kv;
    std::vector<double> m_net;
};

void AddFairing(System& sys, const Patch& patch, double f) {
    std::vector<double> gu(kCount), gv(kCount);
    for (int i = 0; i < kCount; ++i) {
        gu[static_cast<std::size_t>(i)] = patch.KnotsU().GetGrevilleAbscissa(i);
        gv[static_cast<std::size_t>(i)] = patch.KnotsV().GetGrevilleAbscissa(i);
    }
    const double hu = (gu.back() - gu.front()) / 13.0, hv = (gv.back() - gv.front()) / 13.0;
    const V3 zero(0, 0, 0);
    const double root3 = std::sqrt(3.0);
    auto id = [](int i, int j) { return kCount * i + j; };
    for (int i = 0; i < kCount; ++i) {
        for (int j = 0; j + 3 < kCount; ++j) {
            double k[4];
            ThirdDifferenceCoefficients(&gv[static_cast<std::size_t>(j)], f * hv * hv * hv, k);
            sys.Add({{id(i, j), k[0]}, {id(i, j + 1), k[1]}, {id(i, j + 2), k[2]}, {id(i, j + 3), k[3]}}, zero, 1.0);
        }
    }
    for (int i = 0; i + 1 < kCount; ++i) {
        for (int j = 0; j + 2 < kCount; ++j) {
            double k[6];
            MixedDifferenceCoefficients(&gu[static_cast<std::size_t>(i)], &gv[static_cast<std::size_t>(j)],
                                        root3 * f * hu * hv * hv, k);
            sys.Add({{id(i, j), k[0]},
                     {id(i, j + 1), k[1]},
                     {id(i, j + 2), k[2]},
                     {id(i + 1, j), k[3]},
                     {id(i + 1, j + 1), k[4]},
                     {id(i + 1, j + 2), k[5]}},
                    zero, 1.0);
        }
    }
    for (int i = 0; i + 2 < kCount; ++i) {
        for (int j = 0; j + 1 < kCount; ++j) {
            double k[6];
            MixedDifferenceCoefficientsInterleaved(&gv[static_cast<std::size_t>(j)], &gu[static_cast<std::size_t>(i)],
                                                   root3 * f * hu * hu * hv, k);
            sys.Add({{id(i, j), k[0]},
                     {id(i, j + 1), k[1]},
                     {id(i + 1, j), k[2]},
                     {id(i + 1, j + 1), k[3]},
                     {id(i + 2, j), k[4]},
                     {id(i + 2, j + 1), k[5]}},
                    zero, 1.0);
        }
    }
    for (int i = 0; i + 3 < kCount; ++i) {
        for (int j = 0; j < kCount; ++j) {
            double k[4];
            ThirdDifferenceCoefficients(&gu[static_cast<std::size_t>(i)], f * hu * hu * hu, k);
            sys.Add({{id(i, j), k[0]}, {id(i + 1, j), k[1]}, {id(i + 2, j), k[2]}, {id(i + 3, j), k[3]}}, zero, 1.0);
        }
    }
}

// Boundary data at one sample.
struct Sample {
    V3 point, tangent, normal;
    double t = 0.0;
    bool normalOk = false;
};

}  // namespace

void Krx3SideBlend::GetGapPatchSideFigures(int side, double* position, double* angle, double* curvature) const {
    const bool ok = side >= 0 && side < 3;
    if (position != nullptr) *position = ok ? m_gapSides[side][0] : -1.0;
    if (angle != nullptr) *angle = ok ? m_gapSides[side][1] : -1.0;
    if (curvature != nullptr) *curvature = ok ? m_gapSides[side][2] : -1.0;
}

void Krx3SideBlend::MeasureGapPatch(const KrxNurbsDiPar& surface, const int* levels) {
    const double chord = cornerA.DistanceTo(cornerB);
    const double curvatureFloor = chord > 0.0 ? 1.0 / chord : 1.0;
    m_gapDeviation = m_gapAngle = m_gapCurvature = 0.0;
    // Corners whose two carriers' normals part by more than the angle
    // tolerance (the apex on a sharp edge between two strips' supports): no
    // surface is tangent to both there, so angle and curvature are measured
    // from the contradicted corner zone of the sides on, as the four-sided
    // blend measures its sides. Corners: A (C1 start, C3 end), B (C1 end,
    // C2 start), the apex (C2 end, C3 start).
    bool contradicted[3] = {false, false, false};
    {
        const int curves[3][2] = {{0, 2}, {0, 1}, {1, 2}};
        const double at[3][2] = {{0.0, 1.0}, {1.0, 0.0}, {1.0, 0.0}};
        for (int corner = 0; corner < 3; ++corner) {
            double normals[2][3];
            bool ok = true;
            for (int j = 0; j < 2; ++j) {
                const int k = curves[corner][j];
                double t = at[corner][j], dt = 1.0, p[3];
                m_tables[k].EvaluateWithDerivative(at[corner][j], t, dt);
                ok = ok && m_curves[k]->EvaluateWithSurfaceFrame(t, true, p, normals[j]);
            }
            if (!ok) continue;
            const double cosine = std::fabs(Vec3Dot(normals[0], normals[1]));
            contradicted[corner] = std::acos(std::min(1.0, cosine)) > m_angleTolerance;
        }
    }
    // Side k's corners at s = 0 and s = 1.
    const int sideCorners[3][2] = {{0, 1}, {1, 2}, {0, 2}};
    const double zone = Krx4SideBlend::kContradictedCornerZone;
    for (int side = 0; side < 3; ++side) {
        const double from = contradicted[sideCorners[side][0]] ? zone : 0.0;
        const double to = contradicted[sideCorners[side][1]] ? 1.0 - zone : 1.0;
        KrxNurbsPCurve* curve = m_curves[side];
        const double lo = std::min(curve->GetStartParameter(), curve->GetEndParameter());
        const double hi = std::max(curve->GetStartParameter(), curve->GetEndParameter());
        const bool curvature = levels[side] >= 2;
        // The three figures at the side's s: the patch at its domain point,
        // the curve at the foot found by Newton steps from the parameter the
        // side's table gives for s.
        auto figures = [&](double s, double* f) {
            f[0] = f[1] = f[2] = 0.0;
            const double uv[2] = {side == 0 ? s : side == 1 ? 1.0 - s * s * s / 2.0 : s * s * s / 2.0,
                                  side == 0 ? 0.0 : s};
            double P[3], Su[3], Sv[3], Suu[3], Suv[3], Svv[3];
            surface.EvaluateRaw(uv, true, true, P, Su, Sv, Suu, Suv, Svv);
            const double sc = side == 2 ? 1.0 - s : s;
            double t = sc, dt = 1.0;
            m_tables[side].EvaluateWithDerivative(sc, t, dt);
            double q[3], n[3], d[3];
            for (int step = 0; step < 8; ++step) {
                if (!curve->EvaluateWithSurfaceFrame(t, true, q, n, d)) break;
                const double dd = Vec3Dot(d, d);
                if (!(dd > 0.0)) break;
                const double r[3] = {P[0] - q[0], P[1] - q[1], P[2] - q[2]};
                const double next = std::clamp(t + Vec3Dot(r, d) / dd, lo, hi);
                const bool settled = std::fabs(next - t) <= 1e-12 * (1.0 + hi - lo);
                t = next;
                if (settled) break;
            }
            const bool frame = curve->EvaluateWithSurfaceFrame(t, true, q, n, d);
            f[0] = Vec3Distance(P, q);
            double np[3];
            Vec3Cross(Su, Sv, np);
            const double npl = Vec3Length(np);
            if (!frame || !(npl > 0.0)) return;
            Vec3ScaleInPlace(np, 1.0 / npl);
            double cross[3];
            Vec3Cross(np, n, cross);
            const double angle = std::atan2(Vec3Length(cross), Vec3Dot(np, n));
            if (s < from || s > to) return;
            f[1] = std::min(angle, M_PI - angle);
            if (!curvature) return;
            // The cross direction in the tangent plane and its image in the
            // patch's parameters (least squares on Su, Sv).
            double w[3];
            Vec3Cross(np, d, w);
            const double wl = Vec3Length(w);
            if (!(wl > 0.0)) return;
            Vec3ScaleInPlace(w, 1.0 / wl);
            const double E = Vec3Dot(Su, Su), F = Vec3Dot(Su, Sv), G = Vec3Dot(Sv, Sv);
            const double det = E * G - F * F;
            if (!(det > 0.0)) return;
            const double a = Vec3Dot(w, Su), b = Vec3Dot(w, Sv);
            const double du = (G * a - F * b) / det, dv = (E * b - F * a) / det;
            double x[3];
            for (int c = 0; c < 3; ++c) x[c] = Su[c] * du + Sv[c] * dv;
            const double xx = Vec3Dot(x, x);
            if (!(xx > 0.0)) return;
            const double kp =
                (Vec3Dot(Suu, np) * du * du + 2.0 * Vec3Dot(Suv, np) * du * dv + Vec3Dot(Svv, np) * dv * dv) / xx;
            double kc = 0.0;
            try {
                if (!curve->NormalCurvatureInDirection(t, Krx3DVector(w[0], w[1], w[2]), kc, nullptr)) return;
            } catch (const HevKrException&) {
                return;
            }
            if (Vec3Dot(np, n) < 0.0) kc = -kc;
            f[2] = std::fabs(kp - kc) / std::max({std::fabs(kp), std::fabs(kc), curvatureFloor});
        };
        // Ten samples to each of the fit's, the three largest local maxima
        // of each figure refined between their neighbours.
        constexpr int kMeasureSamples = 10 * kSamples;
        // The zones' ends are samples of their own, so that the figures are
        // read where the measured stretch begins.
        std::vector<double> at;
        for (int k = 0; k <= kMeasureSamples; ++k) at.push_back(static_cast<double>(k) / kMeasureSamples);
        for (double edge : {from, to}) {
            if (edge > 0.0 && edge < 1.0) at.insert(std::lower_bound(at.begin(), at.end(), edge), edge);
        }
        const int last = static_cast<int>(at.size()) - 1;
        std::vector<double> values[3];
        for (auto& v : values) v.resize(at.size());
        for (int k = 0; k <= last; ++k) {
            double f[3];
            figures(at[static_cast<std::size_t>(k)], f);
            for (int figure = 0; figure < 3; ++figure) values[figure][static_cast<std::size_t>(k)] = f[figure];
        }
        for (int figure = 0; figure < 3; ++figure) {
            const std::vector<double>& v = values[figure];
            double largest = *std::max_element(v.begin(), v.end());
            std::vector<int> peaks;
            for (int k = 0; k <= last; ++k) {
                const double x = v[static_cast<std::size_t>(k)];
                if ((k == 0 || x >= v[static_cast<std::size_t>(k - 1)]) &&
                    (k == last || x >= v[static_cast<std::size_t>(k + 1)]) && x > 0.0) {
                    peaks.push_back(k);
                }
            }
            std::sort(peaks.begin(), peaks.end(),
                      [&](int p, int q) { return v[static_cast<std::size_t>(p)] > v[static_cast<std::size_t>(q)]; });
            if (peaks.size() > 3) peaks.resize(3);
            auto value = [&](double s) {
                double f[3];
                figures(s, f);
                return f[figure];
            };
            for (int top : peaks) {
                const std::size_t l = static_cast<std::size_t>(std::max(top - 1, 0));
                const std::size_t r = static_cast<std::size_t>(std::min(top + 1, last));
                const std::size_t m = static_cast<std::size_t>(top);
                // Inside the measured stretch only.
                const double x0 = figure > 0 ? std::max(at[l], from) : at[l];
                const double x2 = figure > 0 ? std::min(at[r], to) : at[r];
                largest = std::max(largest, RefineLargestValue(value, x0, x0 == at[l] ? v[l] : value(x0), at[m], v[m],
                                                               x2, x2 == at[r] ? v[r] : value(x2), 12));
            }
            if (!std::isfinite(largest)) largest = HUGE_VAL;
            m_gapSides[side][figure] = largest;
        }
        m_gapDeviation = std::max(m_gapDeviation, m_gapSides[side][0]);
        m_gapAngle = std::max(m_gapAngle, m_gapSides[side][1]);
        m_gapCurvature = std::max(m_gapCurvature, m_gapSides[side][2]);
    }
}

bool Krx3SideBlend::ComputeGapPatch(int a, int b, int c, KrxNurbsDiPar& surface) {
    m_gapLevels[0] = m_gapLevels[1] = m_gapLevels[2] = 0;
    if (a < 1 || b < 1 || c < 1 || a > 3 || b > 3 || c > 3 || (a == 1 && b == 1 && c == 1)) {
        const bool built = SolveGapPatch(a, b, c, surface);
        if (built) m_gapLevels[0] = m_gapLevels[1] = m_gapLevels[2] = 1;
        return built;
    }
    // A higher level is taken only where it keeps the tangency of level 1
    // on the same boundary (and its position where level 1 meets it): else
    // the level-1 patch is handed out, and the levels reached say so.
    KrxNurbsDiPar tangent;
    const bool first = SolveGapPatch(1, 1, 1, tangent);
    double figures[3][3];
    std::copy(&m_gapSides[0][0], &m_gapSides[0][0] + 9, &figures[0][0]);
    const double position = m_gapDeviation, angle = m_gapAngle;
    const bool built = SolveGapPatch(a, b, c, surface);
    if (!first) {
        if (built) m_gapLevels[0] = a, m_gapLevels[1] = b, m_gapLevels[2] = c;
        return built;
    }
    const bool keeps = built && m_gapAngle <= angle && (m_gapDeviation <= m_tolerance || !(position <= m_tolerance));
    if (keeps) {
        m_gapLevels[0] = a, m_gapLevels[1] = b, m_gapLevels[2] = c;
        return true;
    }
    const int rows = m_gapRows;
    SetLevels(1, 1, 1);
    surface.MoveFrom(tangent);
    std::copy(&figures[0][0], &figures[0][0] + 9, &m_gapSides[0][0]);
    m_gapDeviation = position;
    m_gapAngle = angle;
    m_gapCurvature = 0.0;
    m_gapRows = rows;
    m_gapLevels[0] = m_gapLevels[1] = m_gapLevels[2] = 1;
    return true;
}

bool Krx3SideBlend::SolveGapPatch(int a, int b, int c, KrxNurbsDiPar& surface) {
    m_gapDeviation = m_gapAngle = m_gapCurvature = -1.0;
    for (auto& side : m_gapSides) side[0] = side[1] = side[2] = -1.0;
    m_gapRows = 0;
    if (a < 1 || b < 1 || c < 1) {
        return false;
    }
    // Levels above 3 have no equations of their own: refused, not guessed.
    if (a > 3 || b > 3 || c > 3) {
        return false;
    }
    SetLevels(a, b, c);
    if (!PrepareBoundaries()) {
        return false;
    }
    const V3 P0(cornerA.GetX(), cornerA.GetY(), cornerA.GetZ());
    const V3 P1(cornerB.GetX(), cornerB.GetY(), cornerB.GetZ());
    const V3 P2(apex2.GetX(), apex2.GetY(), apex2.GetZ());
    const V3 L = P1 - P0;
    const double d = L.Length();
    if (!(d >= 1e-6)) {
        return false;
    }
    const V3* D1s = c1AtA;
    const V3* D1e = c1AtB;
    const V3* D2s = c2AtB;
    const V3* D3e = c3AtA;
    const double d2 = d * d;
    const double mu = (D2s[0] + D3e[0]).Dot(L) / d2;
    const double lambda1 = mu - 1.0;
    double f0 = 0.0, lambda2 = 0.0, lambda3 = 0.0;
    if (a >= 2) {
        const V3 sum = D2s[0] + D3e[0];
        f0 = ((D2s[1] - D3e[1]).Dot(L) + sum.Dot(sum)) / d2 - mu * mu;
        lambda2 = f0 - 2.0 * mu;
    }
    if (a == 3) {
        lambda3 = ((D2s[2] + D3e[2]).Dot(L) + 3.0 * (D2s[0] + D3e[0]).Dot(D2s[1] - D3e[1])) / d2 - 3.0 * mu * f0 -
                  3.0 * f0;
    }

    // Curve k at normalised length s (side 3 runs against C3).
    auto sample = [&](int k, double s) {
        Sample out;
        const double sc = k == 2 ? 1.0 - s : s;
        double t = sc, dt = 1.0;
        m_tables[k].EvaluateWithDerivative(sc, t, dt);
        double p[3], n[3], d1[3];
        out.normalOk = m_curves[k]->EvaluateWithSurfaceFrame(t, true, p, n, d1);
        out.point = V3(p[0], p[1], p[2]);
        out.normal = V3(n[0], n[1], n[2]);
        out.tangent = V3(d1[0], d1[1], d1[2]) * (k == 2 ? -dt : dt);
        out.t = t;
        return out;
    };
    // Tangency (and by level curvature and third-order) corrections of the
    // cross-boundary targets.
    auto correct = [&](int k, const Sample& sm, bool side1, int level, V3& X, V3& X2, V3& X3, V3* Y) {
        double nn[3];
        const double tv[3] = {sm.tangent.GetX(), sm.tangent.GetY(), sm.tangent.GetZ()};
        const double xv[3] = {X.GetX(), X.GetY(), X.GetZ()};
        const bool unitOk = side1 ? Vec3UnitCross(tv, xv, nn) : Vec3UnitCross(xv, tv, nn);
        const V3 n(nn[0], nn[1], nn[2]);
        const V3& N = sm.normal;
        double gamma = unitOk ? N.Dot(n) : 1.0;
        if (std::fabs(gamma) < 1e-15) {
            throw HevKrException();
        }
        X = X - n * (X.Dot(N) / gamma);
        if (Y != nullptr) {
            *Y = *Y - n * (Y->Dot(N) / gamma);
        }
        if (level < 2) {
            return;
        }
        double kappa = 0.0, kappa3 = 0.0;
        const double xl = X.Length();
        if (unitOk && xl > 0.0) {
            double k1 = 0.0, k3 = 0.0;
            if (m_curves[k]->NormalCurvatureInDirection(sm.t, X * (1.0 / xl), k1, level >= 3 ? &k3 : nullptr)) {
                kappa = k1;
                kappa3 = k3;
            }
        }
        X2 = X2 + n * ((xl * xl * kappa - X2.Dot(N)) / gamma);
        if (level >= 3) {
            X3 = X3 + n * ((xl * xl * xl * kappa3 + 3.0 * kappa * X.Dot(X2) - X3.Dot(N)) / gamma);
        }
    };

    // Corners where a side's curvature condition contradicts the adjacent
    // curve: the carrier's normal curvature in that curve's direction is not
    // the curve's own normal curvature there (strips of zero cross
    // curvature round a sphere's corner), so no patch lying on the curve is
    // curvature-continuous to the carrier at the corner. Fitted anyway, the
    // contradiction bends the cross tangents off the carriers' tangent
    // planes along the sides; the side's curvature conditions are left out
    // near such a corner, and the patch is measured there as it is.
    const int levels[3] = {a, b, c};
    bool contradicted[3][2] = {{false, false}, {false, false}, {false, false}};
    {
        const double floor = 1.0 / d;
        auto curveT = [&](int k, double s) {
            double t = s, dt = 1.0;
            m_tables[k].EvaluateWithDerivative(s, t, dt);
            return t;
        };
        // Whether carrier k at its s contradicts curve j at its s.
        auto contradicts = [&](int k, double sk, int j, double sj) {
            double p[3], n[3], pj[3], nj[3], d1[3], dN[3], d2[3];
            const double tk = curveT(k, sk), tj = curveT(j, sj);
            if (!m_curves[k]->EvaluateWithSurfaceFrame(tk, true, p, n) ||
                !m_curves[j]->EvaluateWithSurfaceFrame(tj, true, pj, nj, d1, dN, d2)) {
                return false;
            }
            const double speed = Vec3Dot(d1, d1);
            if (!(speed > 0.0)) return false;
            const double own = Vec3Dot(d2, n) / speed;
            double carrier = 0.0;
            try {
                const double l = std::sqrt(speed);
                if (!m_curves[k]->NormalCurvatureInDirection(tk, V3(d1[0] / l, d1[1] / l, d1[2] / l), carrier,
                                                             nullptr)) {
                    return false;
                }
            } catch (const HevKrException&) {
                return false;
            }
            return std::fabs(carrier - own) > m_curvatureTolerance * std::max({std::fabs(carrier), std::fabs(own), floor});
        };
        // Side 1 runs from A (C3's end) to B (C2's start), side 2 from B to
        // the apex (C3's start), side 3 (at s, C3 at 1 - s) from A to the apex.
        const int neighbour[3][2] = {{2, 1}, {0, 2}, {0, 1}};
        const double neighbourS[3][2] = {{1.0, 0.0}, {1.0, 0.0}, {0.0, 1.0}};
        const double ownS[3][2] = {{0.0, 1.0}, {0.0, 1.0}, {1.0, 0.0}};
        for (int k = 0; k < 3; ++k) {
            if (levels[k] < 2) continue;
            for (int end = 0; end < 2; ++end) {
                contradicted[k][end] = contradicts(k, ownS[k][end], neighbour[k][end], neighbourS[k][end]);
            }
        }
    }
    constexpr double kContradictedZone = 0.4;
    // The weight of side k's curvature conditions at its sample s.
    auto curvatureShare = [&](int k, double s) {
        return (contradicted[k][0] && s < kContradictedZone) || (contradicted[k][1] && s > 1.0 - kContradictedZone)
                   ? 0.0
                   : 1.0;
    };

    Patch patch;
    const V3 topSu = (c2AtApex + c3AtApex) * (-1.0 / 3.0);
    const V3 topSv = (c2AtApex - c3AtApex) * 0.5;
    // Where the two sides reach the apex along one line, from opposite
    // sides (the apex of a rolling ball turning round a sharp edge, a horn
    // torus's), the patch's u-derivative there must vanish: a condition all
    // the same, with the scale of the v-derivative at the apex instead of
    // its own vanishing length.
    const double topSuScale = Len(topSu) >= 1e-9 * Len(topSv) ? Len(topSu) : Len(topSv);
    double measured = 0.0;
    for (int pass = 0; pass < 3; ++pass) {
        const double r10 = std::pow(std::sqrt(10.0), pass);
        const double W = 10.0 * r10, beta = 0.03 * r10, F = 1.0 / r10;
        System sys;
        sys.a.reserve(static_cast<std::size_t>(900) * kVars);
        double worst = 0.0;
        auto track = [&](const V3& target, double u, double v) {
            if (pass == 2) {
                worst = std::max(worst, (patch.Eval(u, v, 0, 0) - target).Length());
            }
        };
        // Side 1.
        for (int k = 0; k <= kSamples; ++k) {
            const double s = static_cast<double>(k) / kSamples;
            V3 pos, su, X, X2, X3;
            bool interior = k > 0 && k < kSamples;
            if (k == 0) {
                pos = P0;
                su = D1s[0];
                X = -D3e[0];
            } else if (k == kSamples) {
                pos = P1;
                su = D1e[0];
                X = D2s[0];
            } else {
                const Sample sm = sample(0, s);
                pos = sm.point;
                su = sm.tangent;
                if (pass == 0) {
                    const V3 delta = pos - P0 - L * s;
                    X = delta * lambda1 + D2s[0] * s - D3e[0] * (1.0 - s);
                    if (a >= 2) {
                        X2 = delta * lambda2 + D2s[1] * s + D3e[1] * (1.0 - s);
                    }
                    if (a >= 3) {
                        X3 = delta * lambda3 + D2s[2] * s - D3e[2] * (1.0 - s) + su * (6.0 * s - 3.0);
                    }
                } else {
                    X = patch.Eval(s, 0.0, 0, 1);
                    X2 = patch.Eval(s, 0.0, 0, 2);
                    X3 = patch.Eval(s, 0.0, 0, 3);
                }
                correct(0, sm, true, a, X, X2, X3, nullptr);
            }
            track(pos, s, 0.0);
            sys.Add(patch.Entries(s, 0.0, 0, 0), pos, 1.0);
            sys.Add(patch.Entries(s, 0.0, 1, 0), su, Over(W, Len(su)));
            const double wx = Over(W, Len(X));
            sys.Add(patch.Entries(s, 0.0, 0, 1), X, wx);
            const double share = curvatureShare(0, s);
            if (interior && a >= 2) {
                sys.Add(patch.Entries(s, 0.0, 0, 2), X2, wx * beta * share);
            }
            if (interior && a >= 3) {
                sys.Add(patch.Entries(s, 0.0, 0, 3), X3, wx * beta * beta * share);
            }
        }
        // Sides 2 and 3.
        for (int k = 1; k < kSamples; ++k) {
            const double s = static_cast<double>(k) / kSamples;
            const Sample s2 = sample(1, s), s3 = sample(2, s);
            const double omega = 1.0 - s * s * s;
            const V3 A = s2.point - s3.point;
            const double e = A.Length() * (1.0 - s) / d;
            for (int side = 1; side <= 2; ++side) {
                const Sample& sm = side == 1 ? s2 : s3;
                const int level = side == 1 ? b : c;
                const double u = side == 1 ? 1.0 - s * s * s / 2.0 : s * s * s / 2.0;
                const V3* D = side == 1 ? D1e : D1s;
                V3 X, X2, X3, Y;
                if (pass == 0) {
                    X = ((D[0] - L) * e + A) * (1.0 / omega);
                    X2 = D[1] * (e / (omega * omega));
                    X3 = D[2] * (e / (omega * omega * omega));
                    correct(side, sm, false, level, X, X2, X3, nullptr);
                    Y = side == 1 ? sm.tangent + X * (1.5 * s * s) : sm.tangent - X * (1.5 * s * s);
                } else {
                    X = patch.Eval(u, s, 1, 0);
                    X2 = patch.Eval(u, s, 2, 0);
                    X3 = patch.Eval(u, s, 3, 0);
                    Y = patch.Eval(u, s, 0, 1);
                    correct(side, sm, false, level, X, X2, X3, &Y);
                }
                track(sm.point, u, s);
                sys.Add(patch.Entries(u, s, 0, 0), sm.point, 1.0);
                sys.Add(patch.Entries(u, s, 0, 1), Y, Over(W, Len(Y)));
                const double wx = Over(W, Len(X));
                sys.Add(patch.Entries(u, s, 1, 0), X, wx);
                const double share = curvatureShare(side, s);
                if (level >= 2) {
                    sys.Add(patch.Entries(u, s, 2, 0), X2, wx * beta * share);
                }
                if (level >= 3) {
                    sys.Add(patch.Entries(u, s, 3, 0), X3, wx * beta * beta * share);
                }
            }
        }
        // Top corner.
        track(P2, 0.5, 1.0);
        sys.Add(patch.Entries(0.5, 1.0, 0, 0), P2, 1.0);
        sys.Add(patch.Entries(0.5, 1.0, 1, 0), topSu, Over(W, topSuScale));
        sys.Add(patch.Entries(0.5, 1.0, 0, 1), topSv, Over(W, Len(topSv)));
        AddFairing(sys, patch, F);
        m_gapRows = sys.rows;
        std::vector<double> x;
        if (!KrxDense::SolveLeastSquares(sys.a, sys.b, sys.rows, kVars, 3, x)) {
            return false;
        }
        patch.Net() = x;
        if (pass == 2) {
            measured = worst;
        }
    }

    // Damped corrections while the boundary is missed.
    if (!(measured < m_tolerance)) {
        for (int round = 0; round < 2; ++round) {
            System sys;
            double worst = 0.0;
            auto residualRows = [&](double u, double v, const V3& pos, const V3& suRes, double suW, const V3& svRes,
                                    double svW) {
                const V3 r = pos - patch.Eval(u, v, 0, 0);
                worst = std::max(worst, r.Length());
                sys.Add(patch.Entries(u, v, 0, 0), r, 1.0);
                sys.Add(patch.Entries(u, v, 1, 0), suRes, suW);
                sys.Add(patch.Entries(u, v, 0, 1), svRes, svW);
            };
            auto tangentFix = [&](const V3& tangent, const V3& vec, const V3& normal, bool side1) {
                double nn[3];
                const double tv[3] = {tangent.GetX(), tangent.GetY(), tangent.GetZ()};
                const double xv[3] = {vec.GetX(), vec.GetY(), vec.GetZ()};
                const bool ok = side1 ? Vec3UnitCross(tv, xv, nn) : Vec3UnitCross(xv, tv, nn);
                const V3 n(nn[0], nn[1], nn[2]);
                const double gamma = ok ? normal.Dot(n) : 1.0;
                if (std::fabs(gamma) < 1e-15) {
                    throw HevKrException();
                }
                return n * (-(vec.Dot(normal)) / gamma);
            };
            for (int k = 0; k <= kSamples; ++k) {
                const double s = static_cast<double>(k) / kSamples;
                const V3 su = patch.Eval(s, 0.0, 1, 0), sv = patch.Eval(s, 0.0, 0, 1);
                if (k == 0 || k == kSamples) {
                    const V3 tu = k == 0 ? D1s[0] : D1e[0];
                    const V3 tv = k == 0 ? -D3e[0] : D2s[0];
                    residualRows(s, 0.0, k == 0 ? P0 : P1, tu - su, Over(0.1, Len(tu)), tv - sv, Over(0.1, Len(tv)));
                } else {
                    const Sample sm = sample(0, s);
                    const V3 svFix = tangentFix(sm.tangent, sv, sm.normal, true);
                    residualRows(s, 0.0, sm.point, sm.tangent - su, Over(0.1, Len(sm.tangent)), svFix,
                                 Over(0.1, Len(sv + svFix)));
                }
            }
            for (int k = 1; k < kSamples; ++k) {
                const double s = static_cast<double>(k) / kSamples;
                for (int side = 1; side <= 2; ++side) {
                    const Sample sm = sample(side, s);
                    const double u = side == 1 ? 1.0 - s * s * s / 2.0 : s * s * s / 2.0;
                    const V3 su = patch.Eval(u, s, 1, 0), sv = patch.Eval(u, s, 0, 1);
                    residualRows(u, s, sm.point, tangentFix(sm.tangent, su, sm.normal, false), Over(0.1, Len(su)),
                                 tangentFix(sm.tangent, sv, sm.normal, false), Over(0.1, Len(sv)));
                }
            }
            const V3 su = patch.Eval(0.5, 1.0, 1, 0), sv = patch.Eval(0.5, 1.0, 0, 1);
            residualRows(0.5, 1.0, P2, topSu - su, Over(0.1, topSuScale), topSv - sv, Over(0.1, Len(topSv)));
            if (round == 1 && worst < m_tolerance) {
                break;
            }
            const double damping = round == 0 ? 0.1 : 0.01;
            for (int i = 0; i < kVars; ++i) {
                sys.Add({{i, damping}}, V3(0, 0, 0), 1.0);
            }
            std::vector<double> x;
            if (!KrxDense::SolveLeastSquares(sys.a, sys.b, sys.rows, kVars, 3, x)) {
                break;
            }
            std::vector<double>& net = patch.Net();
            for (std::size_t i = 0; i < net.size(); ++i) {
                net[i] += x[i];
            }
        }
    }

    for (double v : patch.Net()) {
        if (!std::isfinite(v)) {
            return false;
        }
    }
    KrxNurbsDiPar result(patch.Net(), patch.KnotsU(), patch.KnotsV(), 3, false);
    surface.MoveFrom(result);
    // The figures, for the caller to judge: measured on the patch handed
    // out against the curves as given.
    MeasureGapPatch(surface, levels);
    return true;
}
