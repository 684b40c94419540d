#include "operators/fillet/HevKrFilletTouchingPoint.h"

#include <algorithm>
#include <cmath>

#include "kernel/fillets/KrxGeoFillet.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/segments/HevKrTopFilletSegment.h"

namespace fillet_touch {

namespace {

struct Derivatives {
    Krx3DPoint p;
    Krx3DVector su, sv, suu, suv, svv;
};

Derivatives At(const KrxNurbsDiPar& s, const double* uv) {
    Derivatives d;
    s.EvaluatePointTo(uv, d.p);
    s.EvaluateFirstTo(uv, d.su, d.sv);
    s.EvaluateSecondTo(uv, d.suu, d.suv, d.svv);
    return d;
}

// Solves the 4 x 4 system a x = b by Gaussian elimination with partial
// pivoting; false where a pivot vanishes against the matrix's size.
bool Solve4(double a[4][4], double b[4], double x[4]) {
    double largest = 0.0;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) largest = std::max(largest, std::fabs(a[i][j]));
    if (!(largest > 0.0) || !std::isfinite(largest)) return false;
    for (int c = 0; c < 4; ++c) {
        int pivot = c;
        for (int r = c + 1; r < 4; ++r) {
            if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
        }
        if (!(std::fabs(a[pivot][c]) > 1e-14 * largest)) return false;
        if (pivot != c) {
            for (int j = 0; j < 4; ++j) std::swap(a[c][j], a[pivot][j]);
            std::swap(b[c], b[pivot]);
        }
        for (int r = c + 1; r < 4; ++r) {
            const double f = a[r][c] / a[c][c];
            for (int j = c; j < 4; ++j) a[r][j] -= f * a[c][j];
            b[r] -= f * b[c];
        }
    }
    for (int r = 3; r >= 0; --r) {
        double v = b[r];
        for (int j = r + 1; j < 4; ++j) v -= a[r][j] * x[j];
        x[r] = v / a[r][r];
    }
    return std::isfinite(x[0]) && std::isfinite(x[1]) && std::isfinite(x[2]) && std::isfinite(x[3]);
}

// The section's widest reach from its first point at u: the strip's width
// there, a point where it closes.
double SectionWidth(const KrxNurbsDiPar& strip, double u) {
    double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
    strip.GetDomain(u0, u1, v0, v1);
    Krx3DPoint first, point;
    double widest = 0.0;
    for (int k = 0; k <= 32; ++k) {
        const double uv[2] = {u, v0 + (v1 - v0) * k / 32.0};
        strip.EvaluatePointTo(uv, k == 0 ? first : point);
        if (k > 0) widest = std::max(widest, point.DistanceTo(first));
    }
    return widest;
}

// The farthest point of the section at u from `point`.
double SectionApart(const KrxNurbsDiPar& strip, double u, const Krx3DPoint& point) {
    double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
    strip.GetDomain(u0, u1, v0, v1);
    double farthest = 0.0;
    for (int k = 0; k <= 32; ++k) {
        const double uv[2] = {u, v0 + (v1 - v0) * k / 32.0};
        Krx3DPoint p;
        strip.EvaluatePointTo(uv, p);
        farthest = std::max(farthest, p.DistanceTo(point));
    }
    return farthest;
}

// The normal curvature of the surface along the tangent t (in its tangent
// plane at the point d was evaluated at), its normal taken as `normal`.
double CurvatureAlong(const Derivatives& d, const Krx3DVector& normal, const Krx3DVector& t) {
    // t = a Su + b Sv, from the first fundamental form.
    const double e = d.su.Dot(d.su), f = d.su.Dot(d.sv), g = d.sv.Dot(d.sv);
    const double tu = t.Dot(d.su), tv = t.Dot(d.sv);
    const double det = e * g - f * f;
    if (!(det > 0.0)) return 0.0;
    const double a = (g * tu - f * tv) / det, b = (e * tv - f * tu) / det;
    const double l = normal.Dot(d.suu), m = normal.Dot(d.suv), n = normal.Dot(d.svv);
    return (a * a * l + 2.0 * a * b * m + b * b * n) / std::max(1e-300, t.Dot(t));
}

}  // namespace

bool SolveTouchingPoint(const KrxNurbsDiPar& first, const KrxNurbsDiPar& second, double* uv1, double* uv2,
                        double reach, Krx3DPoint& point, double& gap) {
    if (first.GetDimension() != 3 || second.GetDimension() != 3) return false;
    double x[4] = {uv1[0], uv1[1], uv2[0], uv2[1]};
    const Derivatives start1 = At(first, x), start2 = At(second, x + 2);
    bool settled = false;
    for (int iteration = 0; iteration < 40 && !settled; ++iteration) {
        const Derivatives a = At(first, x), b = At(second, x + 2);
        const Krx3DVector d = a.p - b.p;
        const Krx3DVector n = b.su.Cross(b.sv);
        const Krx3DVector nu = b.suu.Cross(b.sv) + b.su.Cross(b.suv);
        const Krx3DVector nv = b.suv.Cross(b.sv) + b.su.Cross(b.svv);
        // F0, F1: the foot on the second surface; F2, F3: its normal square
        // to the first surface's tangents.
        double f[4] = {d.Dot(b.su), d.Dot(b.sv), n.Dot(a.su), n.Dot(a.sv)};
        double j[4][4] = {
            {a.su.Dot(b.su), a.sv.Dot(b.su), -b.su.Dot(b.su) + d.Dot(b.suu), -b.sv.Dot(b.su) + d.Dot(b.suv)},
            {a.su.Dot(b.sv), a.sv.Dot(b.sv), -b.su.Dot(b.sv) + d.Dot(b.suv), -b.sv.Dot(b.sv) + d.Dot(b.svv)},
            {n.Dot(a.suu), n.Dot(a.suv), nu.Dot(a.su), nv.Dot(a.su)},
            {n.Dot(a.suv), n.Dot(a.svv), nu.Dot(a.sv), nv.Dot(a.sv)},
        };
        for (double& v : f) v = -v;
        double step[4] = {0.0, 0.0, 0.0, 0.0};
        if (!Solve4(j, f, step)) return false;
        for (int k = 0; k < 4; ++k) x[k] += step[k];
        // Settled where the step moves either point by a rounding hair.
        const double moved1 = (a.su * step[0] + a.sv * step[1]).Length();
        const double moved2 = (b.su * step[2] + b.sv * step[3]).Length();
        const double scale = std::max(1.0, Krx3DVector(a.p[0], a.p[1], a.p[2]).Length());
        settled = moved1 <= 1e-13 * scale && moved2 <= 1e-13 * scale;
    }
    if (!settled) return false;
    const Derivatives a = At(first, x), b = At(second, x + 2);
    if (!(a.p.DistanceTo(start1.p) <= reach) || !(b.p.DistanceTo(start2.p) <= reach)) return false;
    // Normals parallel: the solve may also settle on a foot where the
    // tangent planes agree only in the equations' scale; read it in angle.
    const Krx3DVector n1 = a.su.Cross(a.sv), n2 = b.su.Cross(b.sv);
    const double sine = n1.Cross(n2).Length() / std::max(1e-300, n1.Length() * n2.Length());
    if (!(sine < 1e-8)) return false;
    // The point is fixed where the surfaces part from each other in every
    // direction about it: the difference of their normal curvatures (both
    // normals turned alike) a quadratic form of the tangent direction that
    // is not singular. Surfaces touching along a line (a torus lying on a
    // plane) or bending alike (one surface twice) give no one point.
    const Krx3DVector unit = n1 * (1.0 / n1.Length());
    const Krx3DVector e1 = a.su * (1.0 / std::max(1e-300, a.su.Length()));
    const Krx3DVector e2 = unit.Cross(e1);
    const auto difference = [&](const Krx3DVector& t) {
        return CurvatureAlong(a, unit, t) - CurvatureAlong(b, unit, t);
    };
    const double qa = difference(e1), qc = difference(e2);
    const double qb = difference((e1 + e2) * std::sqrt(0.5)) - 0.5 * (qa + qc);
    const double size = std::fabs(qa) + std::fabs(qb) + std::fabs(qc);
    if (!(std::fabs(qa * qc - qb * qb) > 1e-6 * size * size)) return false;
    gap = a.p.DistanceTo(b.p);
    point = Krx3DPoint(0.5 * (a.p[0] + b.p[0]), 0.5 * (a.p[1] + b.p[1]), 0.5 * (a.p[2] + b.p[2]));
    uv1[0] = x[0];
    uv1[1] = x[1];
    uv2[0] = x[2];
    uv2[1] = x[3];
    return true;
}

int CloseStripsOnTouchingPoints(std::vector<HevKrRefPtr<KrxNurbsDiPar>>& strips,
                                const std::vector<HevKrRefPtr<HevKrTopFilletSegment310>>& segments, double tolerance,
                                double* largestMove) {
    if (largestMove != nullptr) *largestMove = 0.0;
    const double tol = std::max(tolerance, 1e-6);
    // The ends of the segments whose contacts meet within the tolerance:
    // the point between them and the supports there.
    struct Pinch {
        Krx3DPoint p1, p2;
        HevKrRefPtr<KrxNurbsDiPar> s1, s2;
    };
    std::vector<Pinch> pinches;
    for (const auto& segment : segments) {
        if (!segment) continue;
        int index = 0;
        const HevKrRefPtr<KrxGeoFillet> fillet = HevKrRefPtr<KrxGeoFillet>::Adopt(segment->GetKernelFillet(&index));
        if (!fillet) continue;
        KrxNurbsDiPar *s1 = nullptr, *s2 = nullptr;
        segment->GetSurfaces(&s1, &s2);
        const HevKrRefPtr<KrxNurbsDiPar> first = HevKrRefPtr<KrxNurbsDiPar>::Adopt(s1),
                                         second = HevKrRefPtr<KrxNurbsDiPar>::Adopt(s2);
        if (!first || !second) continue;
        double a = 0.0, b = 0.0;
        segment->GetRange(&a, &b);
        for (const double t : {a, b}) {
            double p[3], q[3];
            fillet->EvaluateFirstRail(t, p, nullptr, nullptr);
            fillet->EvaluateSecondRail(t, q, nullptr, nullptr);
            const Krx3DPoint p1(p[0], p[1], p[2]), p2(q[0], q[1], q[2]);
            if (p1.DistanceTo(p2) < tol) pinches.push_back({p1, p2, first, second});
        }
    }
    if (pinches.empty()) return 0;
    int moved = 0;
    for (auto& held : strips) {
        KrxNurbsDiPar* strip = held.Get();
        if (strip == nullptr || strip->GetDimension() != 3) continue;
        double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
        strip->GetDomain(u0, u1, v0, v1);
        const int rows = strip->GetNumberOfControlPointsU(), columns = strip->GetNumberOfControlPointsV();
        if (rows < 2 || columns < 1) continue;
        for (const bool atEnd : {false, true}) {
            const double u = atEnd ? u1 : u0;
            if (!(SectionWidth(*strip, u) < 2.0 * tol)) continue;
            const double middle[2] = {u, 0.5 * (v0 + v1)};
            Krx3DPoint corner;
            strip->EvaluatePointTo(middle, corner);
            const Pinch* pinch = nullptr;
            for (const Pinch& p : pinches) {
                if (p.p1.DistanceTo(corner) < tol && p.p2.DistanceTo(corner) < tol) {
                    pinch = &p;
                    break;
                }
            }
            if (pinch == nullptr) continue;
            double uv1[2] = {0.0, 0.0}, uv2[2] = {0.0, 0.0};
            if (!(pinch->s1->ClosestPoint(pinch->p1, uv1, false) < tol) ||
                !(pinch->s2->ClosestPoint(pinch->p2, uv2, false) < tol)) {
                continue;
            }
            Krx3DPoint touching;
            double gap = 0.0;
            if (!SolveTouchingPoint(*pinch->s1, *pinch->s2, uv1, uv2, tol, touching, gap) || !(gap < 0.01 * tol) ||
                !(touching.DistanceTo(corner) < tol)) {
                continue;
            }
            const double before = SectionApart(*strip, u, touching);
            if (!(before > 0.0)) continue;
            const KrxNurbsDiPar kept(*strip);
            const int row = atEnd ? rows - 1 : 0;
            for (int j = 0; j < columns; ++j) strip->SetControlPoint(row, j, touching);
            strip->InvalidateBoundingBox();
            // The end row alone carries the end section only where the
            // strip is clamped there.
            if (!(SectionApart(*strip, u, touching) <= 1e-9 * std::max(1.0, before))) {
                *strip = kept;
                continue;
            }
            ++moved;
            if (largestMove != nullptr) *largestMove = std::max(*largestMove, before);
        }
    }
    return moved;
}

}  // namespace fillet_touch
