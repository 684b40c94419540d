// The corner of two circular fillet strips whose inner rails end on one
// sharp edge of their support body, as where a fillet runs round the foot
// of a box: each strip ends where its contact reaches the edge, at a height
// of its own where the sides lean, at one point where the edge stands
// upright on the support. Between the two end balls the ball rolls on: on
// the support of the gap rail and touching the edge, turning round it. The
// corner is its envelope, a four-sided patch from A's end section to B's,
// along the support and along the edge (collapsed to the point where both
// contacts meet). Along both end sections it touches the strips' own balls,
// so it is tangent to the strips there, and it is tangent to the support
// along the rail; along the edge it meets the sharp edge, as the sides do.
// Where the envelope folds the patch leaves it near the folding end (step
// 4); it is taken only where it meets both strips within the angular
// tolerance up to their ends on the edge and folds nowhere farther than
// the tolerance from the edge. Curvature-continuous strips meeting at one
// point of an upright edge are closed by a sweep round the edge instead,
// which meets them and the support with their curvature; meeting apart, by
// the strips run straight on and blended, or, where that folds (a side
// leaning over its foot), by the same blend from the strips cut back to the
// planes through the edge square to them, or (a side leaning back) by the
// blend of runs that slide along the edge or, leaning back by a little, by
// the upright corner's sweep round the line where the end sections' planes
// meet.
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <vector>

#include "framework/HevKrConfig.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/fillets/KrxDenseSolve.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/queries/KrxDistanceQueries.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/segments/HevKrFilletNormalCurvature.h"
#include "operators/segments/HevKrTopFilletGapSegment.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"

namespace {

// The step the corner sweeps blend their ends by, 0 at 0 and 1 at 1 with
// three derivatives 0 at both: H(t) = 35 t^4 - 84 t^5 + 70 t^6 - 20 t^7.
double Step(double t) {
    const double t4 = t * t * t * t;
    return t4 * (35.0 + t * (-84.0 + t * (70.0 - 20.0 * t)));
}

Krx3DPoint At(const KrxNurbsDiPar* s, double u, double v) {
    const double uv[2] = {u, v};
    Krx3DPoint p;
    s->EvaluatePointTo(uv, p);
    return p;
}

// One position of the rolling ball: its centre, its foot on the support
// and its contact on the edge, with the foot's support parameters.
struct Ball {
    Krx3DPoint centre, foot, contact;
    double uv[2] = {0.0, 0.0};
    double radius = 0.0;
};

// The ball that rolls on the support (its centre at the radius on the
// ball's side) and touches the edge (its centre at the radius from the
// edge), at a given angle round the edge in the frame (e1, e2) across the
// edge's direction.
class RollingBall {
public:
    RollingBall(KrxNurbsDiPar* support, double side, HevKrTopEdge* edge, double radius, const Krx3DVector& e1,
                const Krx3DVector& e2)
        : m_support(support), m_side(side), m_edge(edge), m_radius(radius), m_e1(e1), m_e2(e2) {
        double u0, u1, v0, v1;
        support->GetDomain(u0, u1, v0, v1);
        m_step[0] = 1e-7 * std::max(1.0, u1 - u0);
        m_step[1] = 1e-7 * std::max(1.0, v1 - v0);
    }

    // The ball on the support at uv: its centre, foot and edge contact.
    void Place(const double* uv, Ball& ball) const { Place(uv, m_radius, ball); }

    void Place(const double* uv, double radius, Ball& ball) const {
        Krx3DVector n;
        m_support->EvaluatePointNormalTo(uv, ball.foot, n);
        ball.centre = ball.foot + n * (m_side * radius);
        m_edge->ClosestPoint(ball.centre, &ball.contact, nullptr);
        ball.uv[0] = uv[0], ball.uv[1] = uv[1];
        ball.radius = radius;
    }

    double Angle(const Ball& ball) const {
        const Krx3DVector d = ball.centre - ball.contact;
        return std::atan2(d.Dot(m_e2), d.Dot(m_e1));
    }

    // Newton from the ball's current foot to the ball at the angle; false
    // when it does not settle.
    bool Solve(double angle, Ball& ball) const { return Solve(angle, m_radius, ball); }

    // The same for a ball of another radius, on the support and touching
    // the edge at the angle.
    bool Solve(double angle, double radius, Ball& ball) const {
        const Krx3DVector across = m_e2 * std::cos(angle) - m_e1 * std::sin(angle);
        auto residual = [&](const double* uv, double* g) {
            Ball b;
            Place(uv, radius, b);
            const Krx3DVector d = b.centre - b.contact;
            g[0] = d.Length() - radius;
            g[1] = d.Dot(across);
        };
        double uv[2] = {ball.uv[0], ball.uv[1]};
        const double settled = 1e-10 * std::max(1.0, radius);
        for (int iteration = 0; iteration < 40; ++iteration) {
            double g[2];
            residual(uv, g);
            if (!std::isfinite(g[0]) || !std::isfinite(g[1])) return false;
            if (std::fabs(g[0]) < settled && std::fabs(g[1]) < settled) {
                Place(uv, radius, ball);
                return true;
            }
            double J[2][2];
            for (int c = 0; c < 2; ++c) {
                double moved[2] = {uv[0], uv[1]}, gm[2];
                moved[c] += m_step[c];
                residual(moved, gm);
                J[0][c] = (gm[0] - g[0]) / m_step[c];
                J[1][c] = (gm[1] - g[1]) / m_step[c];
            }
            const double det = J[0][0] * J[1][1] - J[0][1] * J[1][0];
            if (!(std::fabs(det) > 1e-300)) return false;
            uv[0] -= (J[1][1] * g[0] - J[0][1] * g[1]) / det;
            uv[1] -= (J[0][0] * g[1] - J[1][0] * g[0]) / det;
        }
        return false;
    }

private:
    KrxNurbsDiPar* m_support;
    double m_side;
    HevKrTopEdge* m_edge;
    double m_radius;
    Krx3DVector m_e1, m_e2;
    double m_step[2] = {1e-7, 1e-7};
};

// The radius of the ball that touches the support at `foot` (normal n
// towards the ball) and passes through `contact`; -1 when there is none.
double BallRadius(const Krx3DPoint& foot, const Krx3DVector& n, const Krx3DPoint& contact) {
    const Krx3DVector d = foot - contact;
    const double along = d.Dot(n);
    if (!(along < -1e-12)) return -1.0;
    return -d.Dot(d) / (2.0 * along);
}

// The sharp edge of one of the bodies on which both points lie within the
// tolerance: the edge nearest to the first point, between two faces whose
// normals there part by more than the angular tolerance.
HevKrRefPtr<HevKrTopEdge> SharpEdgeThrough(HevKrTopBody* body, const Krx3DPoint& first, const Krx3DPoint& second,
                                           double tolerance, double angularTolerance) {
    if (body == nullptr) return {};
    // The nearest edge of the body within the tolerance: only the spans of
    // its edges' curves that come that near are searched (the nearest face
    // and then its nearest edge measured every face's surface and trims in
    // full, most of a corner's run).
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    body->GetEdges(edges);
    HevKrRefPtr<HevKrTopEdge> edge;
    double nearest = -1.0;
    const double reach = std::nextafter(tolerance, 2.0 * tolerance + 1.0);
    for (const auto& candidate : edges) {
        if (!candidate) continue;
        const double d = candidate->ClosestPointWithin(first, reach);
        if (d >= 0.0 && (nearest < 0.0 || d < nearest)) {
            nearest = d;
            edge = candidate;
        }
    }
    if (!edge) return {};
    if (!(edge->ClosestPoint(second) <= tolerance)) return {};
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    edge->GetFaces(body, faces);
    if (faces.size() != 2) return {};
    for (const Krx3DPoint& p : {first, second}) {
        Krx3DVector normals[2];
        for (int k = 0; k < 2; ++k) {
            double u = 0.0, v = 0.0;
            if (faces[size_t(k)]->ClosestPoint(p, &u, &v) < 0.0) return {};
            Krx3DPoint foot;
            faces[size_t(k)]->EvaluatePointAndNormal(u, v, foot, normals[k]);
        }
        const double c = std::fabs(normals[0].Dot(normals[1])) /
                         std::max(1e-300, normals[0].Length() * normals[1].Length());
        if (!(std::acos(std::min(1.0, c)) > angularTolerance)) return {};
    }
    return edge;
}

// The three homogeneous control points (w x, w y, w z, w) of the circular
// arc of the ball from its foot to its edge contact.
void ArcRow(const Ball& ball, double* row) {
    const double radius = ball.radius;
    const Krx3DVector e0 = (ball.foot - ball.centre) * (1.0 / radius);
    const Krx3DVector e2 = (ball.contact - ball.centre) * (1.0 / radius);
    Krx3DVector middle = e0 + e2;
    const double half = 0.5 * std::acos(std::clamp(e0.Dot(e2), -1.0, 1.0));
    const double w = std::cos(half);
    middle.Normalize();
    const Krx3DPoint p1 = ball.centre + middle * (radius / w);
    const Krx3DPoint points[3] = {ball.foot, p1, ball.contact};
    const double weights[3] = {1.0, w, 1.0};
    for (int j = 0; j < 3; ++j) {
        for (int c = 0; c < 3; ++c) row[4 * j + c] = weights[j] * points[j][c];
        row[4 * j + 3] = weights[j];
    }
}

// Control points of the cubic spline through values[k] (stride numbers
// each) at the parameters with the first and second derivative given at
// both ends (`ends`: four rows of stride numbers, first and second at the
// start, then at the end): knots at the inner parameters and half-way into
// the first and the last span; the knot vector and the points (in place),
// false where the system is singular.
bool InterpolateCubicClamped(const std::vector<double>& parameters, const std::vector<double>& ends,
                             std::vector<double>& values, int stride, KrxKnotVector& knots) {
    const int n = static_cast<int>(parameters.size());
    if (n < 3) return false;
    const int m = n + 4;
    std::vector<double> k{parameters.front(), 0.5 * (parameters[0] + parameters[1])};
    for (int j = 1; j + 1 < n; ++j) k.push_back(parameters[size_t(j)]);
    k.push_back(0.5 * (parameters[size_t(n - 2)] + parameters[size_t(n - 1)]));
    k.push_back(parameters.back());
    std::vector<int> multiplicities(k.size(), 1);
    multiplicities.front() = multiplicities.back() = 4;
    knots = KrxKnotVector(4, static_cast<int>(k.size()), k.data(), multiplicities.data());
    if (knots.GetNumberOfControlPoints() != m) return false;
    std::vector<double> matrix(size_t(m) * size_t(m), 0.0), right(size_t(m) * size_t(stride), 0.0);
    int row = 0;
    auto put = [&](double t, bool left, int derivative, const double* data) {
        double N[4], D1[4], D2[4];
        const int firstPoint = knots.FindSpan(t, left);
        knots.EvaluateBasisRaw(t, left, N, D1, D2);
        const double* basis = derivative == 0 ? N : derivative == 1 ? D1 : D2;
        for (int b = 0; b < 4; ++b) {
            if (firstPoint + b >= 0 && firstPoint + b < m) matrix[size_t(row) * m + size_t(firstPoint + b)] = basis[b];
        }
        std::copy_n(data, stride, &right[size_t(row) * size_t(stride)]);
        ++row;
    };
    put(parameters.front(), false, 1, &ends[0]);
    put(parameters.front(), false, 2, &ends[size_t(stride)]);
    for (int j = 0; j < n; ++j) put(parameters[size_t(j)], j == n - 1, 0, &values[size_t(j) * size_t(stride)]);
    put(parameters.back(), true, 1, &ends[2 * size_t(stride)]);
    put(parameters.back(), true, 2, &ends[3 * size_t(stride)]);
    if (!KrxDense::SolveSquare(matrix, right, m, stride)) return false;
    values = right;
    return true;
}


// Where the strips are curvature-continuous to their supports and their
// contacts meet on an edge standing upright on the support, no rolling
// ball closes the corner: its envelope meets the strips only tangentially.
// The corner is then swept round the edge from A's end section to B's: in
// the half-plane through the edge at angle a (from A's section towards B's,
// which lies at angle p), the section blended from A's to B's (by H(t),
// t = a / p, H = 35 t^4 - 84 t^5 + 70 t^6 - 20 t^7) is set at the distance
// r / w(a) from the edge for the distance r of the section's point from it,
// with
//   w(a) = (1 - H) cos a + H cos(p - a) + K t^4 (1 - t)^4,
// K lifting w half-way to (1 + cos(p / 2)) / 2 so the corner keeps round.
// Near A's section w = cos a + O(a^4) and the blend is A's + O(a^4): the
// sweep equals A's strip run straight on past its end (a point at distance
// r from A's side) to fourth order, so it meets the strip with its normal
// curvature across; the same at B's. Every section ends at the common
// contact on the edge (the patch's side there collapsed) and starts on the
// support at the sections' own height, so where the support is the plane
// across the edge the patch meets it as the strips do. The sweep is
// interpolated on a grid, with the straight runs' first and second
// derivatives across both end sections, doubled until it holds the sweep
// between the grid points within a tenth of the tolerance.
struct UprightSweep {
    const KrxNurbsDiPar* A = nullptr;
    const KrxNurbsDiPar* B = nullptr;
    double uA = 0.0, gapA = 0.0, innerA = 0.0, uB = 0.0, gapB = 0.0, innerB = 0.0;
    Krx3DPoint apex;
    Krx3DVector along, eA, eAcross;
    double angle = 0.0;

    // A's (B's) section at the fraction f from the support to the edge: the
    // distance from the edge and the height along it, and how far the point
    // lies off the section's half-plane.
    void Section(bool first, double f, double& rho, double& height, double& off) const {
        const Krx3DPoint p = first ? ::At(A, uA, gapA + (innerA - gapA) * f) : ::At(B, uB, gapB + (innerB - gapB) * f);
        const Krx3DVector d = p - apex;
        height = d.Dot(along);
        const Krx3DVector radial = d - along * height;
        const Krx3DVector plane = first ? eA : eA * std::cos(angle) + eAcross * std::sin(angle);
        rho = radial.Dot(plane);
        off = (radial - plane * rho).Length() + std::max(0.0, -rho);
    }

    Krx3DPoint At(double f, double a) const {
        double rA, hA, rB, hB, off;
        Section(true, f, rA, hA, off);
        Section(false, f, rB, hB, off);
        const double t = a / angle, t4 = t * t * t * t;
        const double b = Step(t);
        const double rho = (1.0 - b) * rA + b * rB, height = (1.0 - b) * hA + b * hB;
        const double middle = std::cos(0.5 * angle), lift = 256.0 * (0.5 * (1.0 + middle) - middle);
        const double s4 = (1.0 - t) * (1.0 - t) * (1.0 - t) * (1.0 - t);
        const double w = (1.0 - b) * std::cos(a) + b * std::cos(angle - a) + lift * t4 * s4;
        return apex + along * height + (eA * std::cos(a) + eAcross * std::sin(a)) * (rho / w);
    }

    // The first and second derivatives of A's (B's) section by f, as
    // distance from the edge and height along it.
    void SectionDerivatives(bool first, double f, double* rho, double* height) const {
        const KrxNurbsDiPar* s = first ? A : B;
        const double gap = first ? gapA : gapB, inner = first ? innerA : innerB;
        const double uv[2] = {first ? uA : uB, gap + (inner - gap) * f};
        Krx3DVector su, sv, suu, suv, svv;
        s->EvaluateFirstTo(uv, su, sv);
        s->EvaluateSecondTo(uv, suu, suv, svv);
        const double scale = inner - gap;
        const Krx3DVector plane = first ? eA : eA * std::cos(angle) + eAcross * std::sin(angle);
        const Krx3DVector d[2] = {sv * scale, svv * (scale * scale)};
        for (int k = 0; k < 2; ++k) {
            height[k] = d[k].Dot(along);
            rho[k] = (d[k] - along * height[k]).Dot(plane);
        }
    }

    // The interpolating patch on (nu + 1) x (nv + 1) points, u the angle
    // times `scale` and v the section fraction (reversed for side -1), with
    // the sweep's first and second derivatives at the support and at the
    // edge across v and the straight runs' across u at both end sections;
    // the largest distance from the sweep half-way between the grid points.
    double Patch(int nu, int nv, double scale, int patchSide, HevKrRefPtr<KrxNurbsDiPar>& patch) const {
        const int points = 4 * (nv + 1), stride = 4 * (nv + 5);
        std::vector<double> us(size_t(nu + 1)), vs(size_t(nv + 1));
        for (int i = 0; i <= nu; ++i) us[size_t(i)] = angle * scale * i / nu;
        for (int j = 0; j <= nv; ++j) vs[size_t(j)] = double(j) / nv;
        const double flip = patchSide == 1 ? 1.0 : -1.0;
        auto fOf = [&](double v) { return patchSide == 1 ? v : 1.0 - v; };
        // Each section's derivatives by f at f = 0 and 1: rho', h', rho'', h''.
        double dA[2][4], dB[2][4];
        for (int e = 0; e < 2; ++e) {
            double rho[2], height[2];
            SectionDerivatives(true, e, rho, height);
            dA[e][0] = rho[0], dA[e][1] = height[0], dA[e][2] = rho[1], dA[e][3] = height[1];
            SectionDerivatives(false, e, rho, height);
            dB[e][0] = rho[0], dB[e][1] = height[0], dB[e][2] = rho[1], dB[e][3] = height[1];
        }
        const Krx3DVector eB = eA * std::cos(angle) + eAcross * std::sin(angle);
        Krx3DVector eBacross = eA - eB * eA.Dot(eB);
        eBacross.Normalize();
        // A row across v from the values at f = fOf(v_j) and, at v = 0 and
        // 1, the derivatives by f (`derivative(f, order)`), interpolated:
        // its nv + 5 control points.
        KrxKnotVector knotsU, knotsV;
        auto rowAcrossV = [&](const std::function<Krx3DVector(double)>& value, double weight,
                              const std::function<Krx3DVector(double, int)>& derivative, double* out) {
            std::vector<double> row(static_cast<size_t>(points)), ends(16, 0.0);
            for (int j = 0; j <= nv; ++j) {
                const Krx3DVector p = value(fOf(vs[size_t(j)]));
                for (int c = 0; c < 3; ++c) row[size_t(4 * j + c)] = p[c];
                row[size_t(4 * j + 3)] = weight;
            }
            for (int e = 0; e < 2; ++e) {
                const double f = fOf(double(e));
                const Krx3DVector d1 = derivative(f, 1) * flip, d2 = derivative(f, 2);
                for (int c = 0; c < 3; ++c) ends[size_t(8 * e + c)] = d1[c], ends[size_t(8 * e + 4 + c)] = d2[c];
            }
            if (!InterpolateCubicClamped(vs, ends, row, 4, knotsV)) return false;
            std::copy(row.begin(), row.end(), out);
            return true;
        };
        auto blended = [&](double t, double (&a)[2][4], double (&b)[2][4], double f, int k) {
            const int e = f < 0.5 ? 0 : 1;
            return (1.0 - t) * a[e][k] + t * b[e][k];
        };
        std::vector<double> values(size_t(nu + 1) * size_t(stride)), ends(4 * size_t(stride), 0.0);
        for (int i = 0; i <= nu; ++i) {
            const double a = angle * i / nu, t = a / angle;
            const double b = Step(t);
            // The direction from the edge over w at this angle, from the
            // sweep's foot.
            const Krx3DVector radial = At(0.0, a) - apex - along * (At(0.0, a) - apex).Dot(along);
            double rA, hA, rB, hB, off;
            Section(true, 0.0, rA, hA, off);
            Section(false, 0.0, rB, hB, off);
            const double rho0 = (1.0 - b) * rA + b * rB;
            const Krx3DVector outward = radial * (1.0 / std::max(1e-300, rho0));
            const bool ok = rowAcrossV(
                [&](double f) { return At(f, a) - Krx3DPoint(0, 0, 0); }, 1.0,
                [&](double f, int order) {
                    const int k = order == 1 ? 0 : 2;
                    return along * blended(b, dA, dB, f, k + 1) + outward * blended(b, dA, dB, f, k);
                },
                &values[size_t(i) * size_t(stride)]);
            if (!ok) return -1.0;
        }
        // The straight runs' derivatives across the end sections (by u): the
        // first along the run, the second none.
        for (int e = 0; e < 2; ++e) {
            const bool first = e == 0;
            const Krx3DVector direction = first ? eAcross * (1.0 / scale) : eBacross * (-1.0 / scale);
            const bool ok = rowAcrossV(
                [&](double f) {
                    double rho, height, off;
                    Section(first, f, rho, height, off);
                    return direction * rho;
                },
                0.0,
                [&](double f, int order) {
                    double (&d)[2][4] = first ? dA : dB;
                    return direction * d[f < 0.5 ? 0 : 1][order == 1 ? 0 : 2];
                },
                &ends[size_t(2 * e) * size_t(stride)]);
            if (!ok) return -1.0;
        }
        if (!InterpolateCubicClamped(us, ends, values, stride, knotsU)) return -1.0;
        patch = HevKrRefPtr<KrxNurbsDiPar>::Adopt(new KrxNurbsDiPar(values, knotsU, knotsV, 4, true));
        double worst = 0.0;
        for (int i = 0; i < 2 * nu; ++i) {
            for (int j = 0; j < 2 * nv; ++j) {
                if (i % 2 == 0 && j % 2 == 0) continue;
                const double u = angle * scale * i / (2 * nu);
                const double v = double(j) / (2 * nv);
                const Krx3DPoint p = ::At(patch.Get(), u, v);
                worst = std::max(worst, p.DistanceTo(At(patchSide == 1 ? v : 1.0 - v, angle * i / (2 * nu))));
            }
        }
        return worst;
    }
};

// The curvature-continuous corner round an upright edge (the sweep above),
// taken only where it meets both strips and the support densely along its
// sides within the tolerance, the angular tolerance and a tenth of the
// strips' largest section curvature in its normal curvature across, and
// does not fold: at 512 points of each side (up to the last 512th of a
// strip's section before the collapsed side) and on a grid over the patch.
// Null otherwise.
HevKrRefPtr<KrxNurbsDiPar> UprightCorner(UprightSweep sweep, KrxNurbsDiPar* support, HevKrTopEdge* edge,
                                         int patchSide, double tolerance, double angularTolerance) {
    const KrxNurbsDiPar* A = sweep.A;
    const KrxNurbsDiPar* B = sweep.B;
    const Krx3DPoint footA = ::At(A, sweep.uA, sweep.gapA), contactA = ::At(A, sweep.uA, sweep.innerA);
    const Krx3DPoint footB = ::At(B, sweep.uB, sweep.gapB), contactB = ::At(B, sweep.uB, sweep.innerB);
    sweep.apex = (contactA + contactB) * 0.5;
    Krx3DPoint onEdge;
    edge->ClosestPoint(sweep.apex, &onEdge, &sweep.along);
    if (!(sweep.along.Length() > 1e-12)) return {};
    sweep.along.Normalize();
    if (sweep.along.Dot(sweep.apex - footA) < 0.0) sweep.along = sweep.along * -1.0;
    auto radial = [&](const Krx3DPoint& p) {
        const Krx3DVector d = p - sweep.apex;
        return d - sweep.along * d.Dot(sweep.along);
    };
    Krx3DVector eA = radial(footA), eB = radial(footB);
    const double reach = eA.Length();
    if (!(reach > 10.0 * tolerance) || !(eB.Length() > 10.0 * tolerance)) return {};
    eA.Normalize();
    eB.Normalize();
    sweep.angle = std::acos(std::clamp(eA.Dot(eB), -1.0, 1.0));
    if (!(sweep.angle > 0.01) || !(sweep.angle < M_PI - 0.01)) return {};
    sweep.eA = eA;
    sweep.eAcross = eB - eA * eA.Dot(eB);
    sweep.eAcross.Normalize();
    for (int j = 0; j <= 64; ++j) {
        for (const bool first : {true, false}) {
            double rho, height, off;
            sweep.Section(first, j / 64.0, rho, height, off);
            if (!(off <= tolerance)) return {};
        }
    }
    HevKrRefPtr<KrxNurbsDiPar> patch;
    bool fits = false;
    for (int n = 8; n <= 64 && !fits; n *= 2) {
        const double worst = sweep.Patch(n, n, reach, patchSide, patch);
        if (worst < 0.0) return {};
        fits = worst <= 0.1 * tolerance;
    }
    if (!fits || !patch) return {};
    double U0, U1, V0, V1;
    patch->GetDomain(U0, U1, V0, V1);
    auto vOf = [&](double f) { return patchSide == 1 ? f : 1.0 - f; };
    auto unit = [](Krx3DVector v) {
        const double length = v.Length();
        return length > 1e-300 ? v * (1.0 / length) : v;
    };
    // The strips' largest section curvature: the scale of the curvature
    // figure.
    double scale = 0.0;
    for (int j = 0; j < 512; ++j) {
        for (int s = 0; s < 2; ++s) {
            const KrxNurbsDiPar* strip = s == 0 ? A : B;
            const double u = s == 0 ? sweep.uA : sweep.uB, gap = s == 0 ? sweep.gapA : sweep.gapB;
            const double inner = s == 0 ? sweep.innerA : sweep.innerB;
            const double uv[2] = {u, gap + (inner - gap) * j / 512.0};
            Krx3DVector su, sv, n;
            Krx3DPoint p;
            strip->EvaluateFirstTo(uv, su, sv);
            strip->EvaluatePointNormalTo(uv, p, n);
            double k = 0.0;
            if (FilletNormalCurvature(*strip, uv, unit(sv), unit(n), k)) scale = std::max(scale, std::fabs(k));
        }
    }
    if (!(scale > 0.0)) return {};
    // How the patch meets a neighbour at its parameters uv, across its side
    // running along `side`: false where the neighbour is farther than the
    // tolerance, the normals part by more than the angular tolerance or the
    // normal curvatures across by more than a tenth of the scale.
    auto meets = [&](KrxNurbsDiPar* other, const double* uv, double* otherUV, bool alongV) {
        Krx3DPoint p, q;
        Krx3DVector su, sv, np, nq;
        patch->EvaluatePointTo(uv, p);
        patch->EvaluateFirstTo(uv, su, sv);
        np = su.Cross(sv);
        if (!(np.Length() > 1e-12 * std::max(1e-300, su.Length() * sv.Length()))) return false;
        np = unit(np);
        const double d = PointSurfaceDistance(other, p, otherUV, true);
        if (d < 0.0 || d > tolerance) return false;
        other->EvaluatePointNormalTo(otherUV, q, nq);
        nq = unit(nq);
        if (nq.Dot(np) < 0.0) nq = nq * -1.0;
        if (std::acos(std::min(1.0, nq.Dot(np))) > angularTolerance) return false;
        const Krx3DVector across = unit(np.Cross(alongV ? sv : su));
        double kp = 0.0, kq = 0.0;
        if (!FilletNormalCurvature(*patch, uv, across, np, kp) ||
            !FilletNormalCurvature(*other, otherUV, across, nq, kq)) {
            return false;
        }
        return std::fabs(kp - kq) <= 0.1 * scale;
    };
    for (int s = 0; s < 2; ++s) {
        KrxNurbsDiPar* strip = const_cast<KrxNurbsDiPar*>(s == 0 ? A : B);
        const double u = s == 0 ? sweep.uA : sweep.uB, gap = s == 0 ? sweep.gapA : sweep.gapB;
        const double inner = s == 0 ? sweep.innerA : sweep.innerB;
        for (int j = 0; j < 512; ++j) {
            const double f = j / 512.0;
            const double uv[2] = {s == 0 ? U0 : U1, vOf(f)};
            double otherUV[2] = {u, gap + (inner - gap) * f};
            if (!meets(strip, uv, otherUV, true)) return {};
        }
    }
    double supportUV[2] = {0.0, 0.0};
    PointSurfaceDistance(support, footA, supportUV, false);
    for (int i = 0; i <= 512; ++i) {
        const double uv[2] = {U0 + (U1 - U0) * i / 512.0, vOf(0.0)};
        if (!meets(support, uv, supportUV, false)) return {};
    }
    // No fold farther than the tolerance from the edge: the normal
    // followed across every section from the support, turning back where
    // it meets its neighbour at more than a right angle or vanishes (as it
    // may by rounding where the sections close in on the edge).
    double depth = 0.0;
    for (int i = 0; i <= 256; ++i) {
        Krx3DVector previous;
        bool turned = false, have = false;
        for (int j = 0; j < 64; ++j) {
            const double uv[2] = {U0 + (U1 - U0) * i / 256.0, vOf(j / 64.0)};
            Krx3DVector su, sv;
            patch->EvaluateFirstTo(uv, su, sv);
            const Krx3DVector n = su.Cross(sv);
            const bool flat = !(n.Length() > 1e-12 * std::max(1e-300, su.Length() * sv.Length()));
            if (!flat) {
                if (have && n.Dot(previous) <= 0.0) turned = !turned;
                previous = n;
                have = true;
            }
            if (turned || flat) {
                Krx3DPoint p;
                patch->EvaluatePointTo(uv, p);
                depth = std::max(depth, edge->ClosestPoint(p));
            }
        }
    }
    if (depth > tolerance) return {};
    return patch;
}

// Where the strips' contacts end apart on the edge (a side leaning over the
// support), the ball rolling round the edge folds: its centres turn round
// the edge more sharply than the radius. The corner is then blended from
// the two strips run straight on past their end sections instead. With s
// from A's section (0) to B's (1) and f from the support (0) to the edge
// (1), RA(s, f) is A's section point at f moved on along A to second order
// by s kA W(f) in A's parameter (kA taking its foot to where the two feet's
// lines come closest), RB(s, f) B's moved back by (1 - s) kB W(f), and
//   X(s, f) = (1 - H) RA + H RB + P(f) (T(s) - (1 - H) cA - H cB)
// with H(s) = 35 s^4 - 84 s^5 + 70 s^6 - 20 s^7, P(f) = 10 f^3 - 15 f^4 + 6 f^5,
// cA and cB the contacts and T(s) the point of the edge nearest to the
// chord between them at H(s). W falls from 1 at the support, flat there,
// to 0 at the edge, with a zero of order m there (W = 1 - I_f(3, m), the
// regularized incomplete beta function): the lower m, the less the patch
// narrows towards its corners on the edge; the higher, the less the runs,
// which turn back between the sections, can fold it. Near A's section X is
// A's run at the speed W(f) along A, to third order in s: it meets A with
// its tangent plane and its normal curvature across, and the same at B.
// Where the support is a plane and the runs' feet lie on it, the foot is
// the blend of those feet, tangent to it and with the runs' curvature
// across; the top is the edge from one contact to the other. Its
// interpolant (the sweep's scheme above) is taken only where it meets both
// strips, the support and the edge densely.
struct StraightRunsBlend {
    const KrxNurbsDiPar* A = nullptr;
    const KrxNurbsDiPar* B = nullptr;
    const HevKrTopEdge* edge = nullptr;
    double uA = 0.0, gapA = 0.0, innerA = 0.0, uB = 0.0, gapB = 0.0, innerB = 0.0;
    double kA = 0.0, kB = 0.0;
    int order = 3;
    Krx3DVector contactA, contactB;

    static double Rise(double f) { return f * f * f * (10.0 + f * (-15.0 + 6.0 * f)); }
    // 1 - I_f(3, m): the first three terms of the binomial expansion of
    // (f + (1 - f))^(m + 2).
    double Speed(double f) const {
        const int n = order + 2;
        const double g = 1.0 - f;
        return std::pow(g, n) + n * f * std::pow(g, n - 1) + 0.5 * n * (n - 1) * f * f * std::pow(g, n - 2);
    }

    // The strip's section point at f, as a vector, and its first and
    // second derivatives along the strip.
    // The patch's grid asks the same sections again and again: each is kept.
    void Strip(bool first, double f, Krx3DVector& p, Krx3DVector& d1, Krx3DVector& d2) const {
        std::map<double, std::array<Krx3DVector, 3>>& kept = first ? keptA : keptB;
        const auto found = kept.find(f);
        if (found != kept.end()) {
            p = found->second[0], d1 = found->second[1], d2 = found->second[2];
            return;
        }
        const KrxNurbsDiPar* s = first ? A : B;
        const double gap = first ? gapA : gapB, inner = first ? innerA : innerB;
        const double uv[2] = {first ? uA : uB, gap + (inner - gap) * f};
        Krx3DPoint point;
        Krx3DVector sv, suv, svv;
        s->EvaluatePointTo(uv, point);
        s->EvaluateFirstTo(uv, d1, sv);
        s->EvaluateSecondTo(uv, d2, suv, svv);
        p = point - Krx3DPoint(0, 0, 0);
        kept.emplace(f, std::array<Krx3DVector, 3>{p, d1, d2});
    }
    mutable std::map<double, std::array<Krx3DVector, 3>> keptA, keptB;
    mutable std::map<double, Krx3DVector> keptTop;

    Krx3DVector Run(bool first, double s, double f) const {
        Krx3DVector p, d1, d2;
        Strip(first, f, p, d1, d2);
        const double sigma = (first ? s * kA : (s - 1.0) * kB) * Speed(f);
        return p + d1 * sigma + d2 * (0.5 * sigma * sigma);
    }

    Krx3DVector Top(double s) const {
        const auto found = keptTop.find(s);
        if (found != keptTop.end()) return found->second;
        const double h = Step(s);
        const Krx3DVector chord = contactA * (1.0 - h) + contactB * h;
        Krx3DPoint onEdge;
        edge->ClosestPoint(Krx3DPoint(0, 0, 0) + chord, &onEdge, nullptr);
        return keptTop.emplace(s, onEdge - Krx3DPoint(0, 0, 0)).first->second;
    }

    Krx3DVector At(double s, double f) const {
        const double h = Step(s);
        const Krx3DVector blend = Run(true, s, f) * (1.0 - h) + Run(false, s, f) * h;
        return blend + (Top(s) - contactA * (1.0 - h) - contactB * h) * Rise(f);
    }

    // The first or second derivative of X by s across A's section (first)
    // or B's, where H and T stand still.
    Krx3DVector Across(bool first, double f, int derivative) const {
        Krx3DVector p, d1, d2;
        Strip(first, f, p, d1, d2);
        const double k = (first ? kA : kB) * Speed(f);
        return derivative == 1 ? d1 * k : d2 * (k * k);
    }
};

// The cubic patch interpolating `value` (s, f) on (nu + 1) x (nv + 1)
// points, u = s times `scale` and v = f (1 - f for side -1), with the first
// and second derivatives across its four sides: across u from `across`
// (A's side for true, by s), across v from one-sided differences along f,
// and those of the rows across u the same way. The largest distance from
// `value` half-way between the grid points, -1 where a system is singular.
double InterpolatedPatch(const std::function<Krx3DVector(double, double)>& value,
                         const std::function<Krx3DVector(bool, double, int)>& across, int nu, int nv, double scale,
                         int patchSide, HevKrRefPtr<KrxNurbsDiPar>& patch) {
    const int points = 4 * (nv + 1), stride = 4 * (nv + 5);
    std::vector<double> us(size_t(nu + 1)), vs(size_t(nv + 1));
    for (int i = 0; i <= nu; ++i) us[size_t(i)] = scale * i / nu;
    for (int j = 0; j <= nv; ++j) vs[size_t(j)] = double(j) / nv;
    const double flip = patchSide == 1 ? 1.0 : -1.0;
    auto fOf = [&](double v) { return patchSide == 1 ? v : 1.0 - v; };
    KrxKnotVector knotsU, knotsV;
    // A row across v: g at the grid's f and its derivatives by f at both
    // ends (second order one-sided differences, inwards), interpolated.
    auto rowAcrossV = [&](const std::function<Krx3DVector(double)>& g, double weight, double* out) {
        std::vector<double> row(static_cast<size_t>(points)), ends(16, 0.0);
        for (int j = 0; j <= nv; ++j) {
            const Krx3DVector p = g(fOf(vs[size_t(j)]));
            for (int c = 0; c < 3; ++c) row[size_t(4 * j + c)] = p[c];
            row[size_t(4 * j + 3)] = weight;
        }
        const double h = 1e-3;
        for (int e = 0; e < 2; ++e) {
            const double f = fOf(double(e)), inwards = f < 0.5 ? h : -h;
            const Krx3DVector g0 = g(f), g1 = g(f + inwards), g2 = g(f + 2.0 * inwards), g3 = g(f + 3.0 * inwards);
            const Krx3DVector d1 = (g0 * -3.0 + g1 * 4.0 - g2) * (1.0 / (2.0 * inwards)) * flip;
            const Krx3DVector d2 = (g0 * 2.0 - g1 * 5.0 + g2 * 4.0 - g3) * (1.0 / (h * h));
            for (int c = 0; c < 3; ++c) ends[size_t(8 * e + c)] = d1[c], ends[size_t(8 * e + 4 + c)] = d2[c];
        }
        if (!InterpolateCubicClamped(vs, ends, row, 4, knotsV)) return false;
        std::copy(row.begin(), row.end(), out);
        return true;
    };
    std::vector<double> values(size_t(nu + 1) * size_t(stride)), ends(4 * size_t(stride), 0.0);
    for (int i = 0; i <= nu; ++i) {
        const double s = double(i) / nu;
        if (!rowAcrossV([&](double f) { return value(s, f); }, 1.0, &values[size_t(i) * size_t(stride)])) return -1.0;
    }
    for (int e = 0; e < 2; ++e) {
        for (int order = 1; order <= 2; ++order) {
            const double by = order == 1 ? 1.0 / scale : 1.0 / (scale * scale);
            if (!rowAcrossV([&](double f) { return across(e == 0, f, order) * by; }, 0.0,
                            &ends[size_t(2 * e + order - 1) * size_t(stride)])) {
                return -1.0;
            }
        }
    }
    if (!InterpolateCubicClamped(us, ends, values, stride, knotsU)) return -1.0;
    patch = HevKrRefPtr<KrxNurbsDiPar>::Adopt(new KrxNurbsDiPar(values, knotsU, knotsV, 4, true));
    double worst = 0.0;
    for (int i = 0; i <= 2 * nu; ++i) {
        for (int j = 0; j <= 2 * nv; ++j) {
            if (i % 2 == 0 && j % 2 == 0) continue;
            const double s = double(i) / (2 * nu), v = double(j) / (2 * nv);
            const Krx3DPoint p = At(patch.Get(), scale * s, v);
            worst = std::max(worst, p.DistanceTo(Krx3DPoint(0, 0, 0) + value(s, fOf(v))));
        }
    }
    return worst;
}

// How a corner patch meets its neighbours, searched densely: both strips
// along its sides at u = U0 (A's end section) and U1 (B's), closing in on
// the edge to a ten-thousandth of it, the support along its foot, the edge
// along its top, and no fold farther than the tolerance from the edge.
// Positions within the tolerance, normals within the angular tolerance
// and, where `curvature` is set, normal curvatures across within a tenth
// of the strips' largest section curvature.
struct CornerSides {
    const KrxNurbsDiPar* A = nullptr;
    const KrxNurbsDiPar* B = nullptr;
    KrxNurbsDiPar* support = nullptr;
    const HevKrTopEdge* edge = nullptr;
    double uA = 0.0, gapA = 0.0, innerA = 0.0, uB = 0.0, gapB = 0.0, innerB = 0.0;
};

// The largest angle between the normals of the patch and of the strips
// (their points nearest to the patch's) along its sides at u = U0 and U1,
// at 512 points of each and closing in on the edge to a ten-thousandth of
// it; points where the patch has no normal are left out.
double LargestStripAngle(const KrxNurbsDiPar* patch, const CornerSides& sides, int patchSide) {
    double U0, U1, V0, V1;
    patch->GetDomain(U0, U1, V0, V1);
    std::vector<double> fs;
    for (int j = 0; j < 512; ++j) fs.push_back(j / 512.0);
    for (double rest = 0.9 / 512.0; rest > 1e-7; rest *= 0.9) fs.push_back(1.0 - rest);
    double worst = 0.0;
    for (int s = 0; s < 2; ++s) {
        const KrxNurbsDiPar* strip = s == 0 ? sides.A : sides.B;
        const double u = s == 0 ? sides.uA : sides.uB, gap = s == 0 ? sides.gapA : sides.gapB;
        const double inner = s == 0 ? sides.innerA : sides.innerB;
        for (const double f : fs) {
            const double uv[2] = {s == 0 ? U0 : U1, patchSide == 1 ? f : 1.0 - f};
            Krx3DPoint p, q;
            Krx3DVector su, sv, nq;
            patch->EvaluatePointTo(uv, p);
            if (f > 0.5 && sides.edge->ClosestPoint(p) < 1e-4) break;
            patch->EvaluateFirstTo(uv, su, sv);
            const Krx3DVector np = su.Cross(sv);
            if (!(np.Length() > 1e-14 * std::max(1e-300, su.Length() * sv.Length()))) continue;
            double otherUV[2] = {u, gap + (inner - gap) * f};
            if (PointSurfaceDistance(const_cast<KrxNurbsDiPar*>(strip), p, otherUV, true) < 0.0) continue;
            strip->EvaluatePointNormalTo(otherUV, q, nq);
            const double c = std::fabs(np.Dot(nq)) / std::max(1e-300, np.Length() * nq.Length());
            worst = std::max(worst, std::acos(std::min(1.0, c)));
        }
    }
    return worst;
}

bool CornerMeetsItsSides(const KrxNurbsDiPar* patch, const CornerSides& sides, int patchSide, double tolerance,
                         double angularTolerance, bool curvature) {
    double U0, U1, V0, V1;
    patch->GetDomain(U0, U1, V0, V1);
    auto vOf = [&](double f) { return patchSide == 1 ? f : 1.0 - f; };
    auto unit = [](Krx3DVector v) {
        const double length = v.Length();
        return length > 1e-300 ? v * (1.0 / length) : v;
    };
    // No fold (the cheapest test, first): the normal followed across every
    // section from the support, turning back where it meets its neighbour at
    // more than a right angle or vanishes, and along the patch from A's side.
    double depth = 0.0;
    std::vector<Krx3DVector> lastRow(65);
    for (int i = 0; i <= 256; ++i) {
        Krx3DVector previous;
        bool turned = false, have = false;
        for (int j = 0; j < 64; ++j) {
            const double uv[2] = {U0 + (U1 - U0) * i / 256.0, vOf(j / 64.0)};
            Krx3DVector su, sv;
            patch->EvaluateFirstTo(uv, su, sv);
            const Krx3DVector n = su.Cross(sv);
            const bool flat = !(n.Length() > 1e-12 * std::max(1e-300, su.Length() * sv.Length()));
            if (!flat) {
                if (have && n.Dot(previous) <= 0.0) turned = !turned;
                if (i > 0 && lastRow[size_t(j)].Length() > 0.0 && n.Dot(lastRow[size_t(j)]) <= 0.0) turned = true;
                previous = n;
                have = true;
                lastRow[size_t(j)] = n;
            }
            if (turned || flat) {
                Krx3DPoint p;
                patch->EvaluatePointTo(uv, p);
                depth = std::max(depth, sides.edge->ClosestPoint(p));
                if (depth > tolerance) return false;
            }
        }
    }
    double scale = 0.0;
    for (int j = 0; j < 512 && curvature; ++j) {
        for (int s = 0; s < 2; ++s) {
            const KrxNurbsDiPar* strip = s == 0 ? sides.A : sides.B;
            const double u = s == 0 ? sides.uA : sides.uB, gap = s == 0 ? sides.gapA : sides.gapB;
            const double inner = s == 0 ? sides.innerA : sides.innerB;
            const double uv[2] = {u, gap + (inner - gap) * j / 512.0};
            Krx3DVector su, sv, n;
            Krx3DPoint p;
            strip->EvaluateFirstTo(uv, su, sv);
            strip->EvaluatePointNormalTo(uv, p, n);
            double k = 0.0;
            if (FilletNormalCurvature(*strip, uv, unit(sv), unit(n), k)) scale = std::max(scale, std::fabs(k));
        }
    }
    if (curvature && !(scale > 0.0)) return false;
    auto meets = [&](const KrxNurbsDiPar* other, const double* uv, double* otherUV, bool alongV) {
        Krx3DPoint p, q;
        Krx3DVector su, sv, np, nq;
        patch->EvaluatePointTo(uv, p);
        patch->EvaluateFirstTo(uv, su, sv);
        np = su.Cross(sv);
        if (!(np.Length() > 1e-14 * std::max(1e-300, su.Length() * sv.Length()))) return false;
        np = unit(np);
        const double d = PointSurfaceDistance(const_cast<KrxNurbsDiPar*>(other), p, otherUV, true);
        if (d < 0.0 || d > tolerance) return false;
        other->EvaluatePointNormalTo(otherUV, q, nq);
        nq = unit(nq);
        if (nq.Dot(np) < 0.0) nq = nq * -1.0;
        if (std::acos(std::min(1.0, nq.Dot(np))) > angularTolerance) return false;
        if (!curvature) return true;
        const Krx3DVector acrossSide = unit(np.Cross(alongV ? sv : su));
        double kp = 0.0, kq = 0.0;
        if (!FilletNormalCurvature(*patch, uv, acrossSide, np, kp) ||
            !FilletNormalCurvature(*other, otherUV, acrossSide, nq, kq)) {
            return false;
        }
        return std::fabs(kp - kq) <= 0.1 * scale;
    };
    std::vector<double> fs;
    for (int j = 0; j < 512; ++j) fs.push_back(j / 512.0);
    for (double rest = 0.9 / 512.0; rest > 1e-7; rest *= 0.9) fs.push_back(1.0 - rest);
    for (int s = 0; s < 2; ++s) {
        const KrxNurbsDiPar* strip = s == 0 ? sides.A : sides.B;
        const double u = s == 0 ? sides.uA : sides.uB, gap = s == 0 ? sides.gapA : sides.gapB;
        const double inner = s == 0 ? sides.innerA : sides.innerB;
        for (const double f : fs) {
            const double uv[2] = {s == 0 ? U0 : U1, vOf(f)};
            Krx3DPoint p;
            patch->EvaluatePointTo(uv, p);
            if (f > 0.5 && sides.edge->ClosestPoint(p) < 1e-4) break;
            double otherUV[2] = {u, gap + (inner - gap) * f};
            if (!meets(strip, uv, otherUV, true)) return false;
        }
    }
    double supportUV[2] = {0.0, 0.0};
    PointSurfaceDistance(sides.support, At(sides.A, sides.uA, sides.gapA), supportUV, false);
    for (int i = 0; i <= 512; ++i) {
        const double uv[2] = {U0 + (U1 - U0) * i / 512.0, vOf(0.0)};
        if (!meets(sides.support, uv, supportUV, false)) return false;
        const double top[2] = {uv[0], vOf(1.0)};
        if (!(sides.edge->ClosestPoint(At(patch, top[0], top[1])) <= tolerance)) return false;
    }
    return true;
}

// Where the strips' contacts end apart on the edge and the sides lean back
// (the strip along the upright side reaching the edge higher, its section
// arriving across the edge, the other's along it), the corner is swept as
// the upright one is, round a line parallel to where the planes of the two
// end sections meet: that line stands on the support through the higher
// contact, and the sweep tends to the upright corner as the lean goes to 0.
// Each end section is held in its plane's frame: its distance rho along
// the plane from the line, its offset o from the line across the plane and
// its height h along it. At the angle a from A's plane towards B's (at p),
// with t = a / p and H(t) as the upright sweep's,
//   S(f, a) = Q + h L + (rho / w(a)) d(a) + (1 - H) oA xA + H oB xB,
// d(a) the direction at the angle, xA and xB the directions across A's and
// B's planes towards each other's side, rho, h and the offsets blended by
// H and w(a) the upright sweep's. Near A's plane S is A's section moved
// across its plane by rho tan a, A's strip run on to fourth order; the same
// at B's. The sections' tops, rho(1) from the line and on the edge at the
// ends, are slid onto the edge between the contacts:
//   X(f, a) = S(f, a) + f^3 (T(a) - S(1, a)),
// T the edge's point nearest to the chord between the contacts at H. The
// slide is, near A's plane, A's run again, by f^3 rho_A(1) tan a to second
// order (T standing still to fourth order there): the patch still equals A
// run on and meets it with its curvature; the same at B's. The line is set
// back from the planes' own line on both planes by a small part of the
// reach: the section arriving across the edge would otherwise run into the
// line flat to third order, and the patch's speed across A's or B's side,
// rho(f) - f^3 rho(1), fall below what its curvature across can be told by
// (its second derivative's rounding over the speed squared); set back,
// that speed falls to zero only at the top, linearly. Taken only where it
// meets both strips, the support and the edge densely
// (`CornerMeetsItsSides`, with the strips' curvature across); null where a
// section is not planar, the planes are nearly parallel, or it misses.
struct LeaningSweep {
    const KrxNurbsDiPar* A = nullptr;
    const KrxNurbsDiPar* B = nullptr;
    const HevKrTopEdge* edge = nullptr;
    double uA = 0.0, gapA = 0.0, innerA = 0.0, uB = 0.0, gapB = 0.0, innerB = 0.0;
    Krx3DPoint apex, contactA, contactB;
    Krx3DVector along, eA, xA, eB, xB, eAcross;
    double angle = 0.0, topA = 0.0, topB = 0.0;


    // A's (B's) section at f: rho, o and h in its plane's frame (kept: the
    // grid asks the same sections again and again).
    const std::array<double, 3>& Section(bool first, double f) const {
        std::map<double, std::array<double, 3>>& kept = first ? keptA : keptB;
        const auto found = kept.find(f);
        if (found != kept.end()) return found->second;
        const Krx3DPoint p = first ? ::At(A, uA, gapA + (innerA - gapA) * f) : ::At(B, uB, gapB + (innerB - gapB) * f);
        const Krx3DVector d = p - apex;
        const std::array<double, 3> section{d.Dot(first ? eA : eB), d.Dot(first ? xA : xB), d.Dot(along)};
        return kept.emplace(f, section).first->second;
    }
    mutable std::map<double, std::array<double, 3>> keptA, keptB;
    mutable std::map<double, Krx3DPoint> keptTop;

    Krx3DPoint Swept(double f, double a) const {
        const std::array<double, 3>& sA = Section(true, f);
        const std::array<double, 3>& sB = Section(false, f);
        const double t = a / angle, b = Step(t);
        const double rho = (1.0 - b) * sA[0] + b * sB[0], height = (1.0 - b) * sA[2] + b * sB[2];
        const double middle = std::cos(0.5 * angle), lift = 256.0 * (0.5 * (1.0 + middle) - middle);
        const double s4 = (1.0 - t) * (1.0 - t) * (1.0 - t) * (1.0 - t);
        const double w = (1.0 - b) * std::cos(a) + b * std::cos(angle - a) + lift * t * t * t * t * s4;
        return apex + along * height + (eA * std::cos(a) + eAcross * std::sin(a)) * (rho / w) +
               xA * ((1.0 - b) * sA[1]) + xB * (b * sB[1]);
    }

    Krx3DPoint Top(double a) const {
        const auto found = keptTop.find(a);
        if (found != keptTop.end()) return found->second;
        Krx3DPoint onEdge;
        edge->ClosestPoint(contactA + (contactB - contactA) * Step(a / angle), &onEdge, nullptr);
        return keptTop.emplace(a, onEdge).first->second;
    }

    // The patch's point at s = a / p and f, and its first and second
    // derivatives by s across A's section (first) or B's.
    Krx3DVector At(double s, double f) const {
        const double a = s * angle;
        const Krx3DPoint swept = Swept(f, a);
        return (swept + (Top(a) - Swept(1.0, a)) * (f * f * f)) - Krx3DPoint(0, 0, 0);
    }
    Krx3DVector Across(bool first, double f, int derivative) const {
        if (derivative != 1) return Krx3DVector(0, 0, 0);
        const double rho = Section(first, f)[0] - f * f * f * (first ? topA : topB);
        const Krx3DVector run = first ? xA : xB;
        return run * ((first ? angle : -angle) * rho);
    }
};

HevKrRefPtr<KrxNurbsDiPar> LeaningSweepCorner(const CornerSides& sides, int patchSide, double tolerance,
                                              double angularTolerance) {
    LeaningSweep sweep;
    sweep.A = sides.A, sweep.uA = sides.uA, sweep.gapA = sides.gapA, sweep.innerA = sides.innerA;
    sweep.B = sides.B, sweep.uB = sides.uB, sweep.gapB = sides.gapB, sweep.innerB = sides.innerB;
    sweep.edge = sides.edge;
    const Krx3DPoint footA = At(sides.A, sides.uA, sides.gapA), contactA = At(sides.A, sides.uA, sides.innerA);
    const Krx3DPoint footB = At(sides.B, sides.uB, sides.gapB), contactB = At(sides.B, sides.uB, sides.innerB);
    sweep.contactA = contactA, sweep.contactB = contactB;
    // Each end section's plane, through its foot, its middle and its
    // contact.
    auto planeOf = [&](const KrxNurbsDiPar* strip, double u, double gap, double inner, Krx3DVector& normal) {
        const Krx3DPoint foot = At(strip, u, gap), top = At(strip, u, inner);
        const Krx3DPoint middle = At(strip, u, 0.5 * (gap + inner));
        normal = (foot - middle).Cross(top - middle);
        const double length = normal.Length();
        if (!(length > 1e-6 * std::max(1e-300, foot.DistanceTo(middle) * top.DistanceTo(middle)))) return false;
        normal = normal * (1.0 / length);
        return true;
    };
    Krx3DVector nA, nB;
    if (!planeOf(sides.A, sides.uA, sides.gapA, sides.innerA, nA) ||
        !planeOf(sides.B, sides.uB, sides.gapB, sides.innerB, nB)) {
        return {};
    }
    sweep.along = nA.Cross(nB);
    if (!(sweep.along.Length() > 0.1)) return {};
    sweep.along.Normalize();
    const Krx3DPoint middle = (contactA + contactB) * 0.5;
    if (sweep.along.Dot(middle - (footA + footB) * 0.5) < 0.0) sweep.along = sweep.along * -1.0;
    // The planes' line: its point nearest to the contacts' middle.
    const double c = nA.Dot(nB), det = 1.0 - c * c;
    const double gA = nA.Dot(footA - middle), gB = nB.Dot(footB - middle);
    const Krx3DPoint onLine = middle + nA * ((gA - c * gB) / det) + nB * ((gB - c * gA) / det);
    // The directions in each plane from the line to its foot, and across
    // each plane towards the other's foot.
    auto inPlane = [&](const Krx3DPoint& foot) {
        Krx3DVector d = foot - onLine;
        d = d - sweep.along * d.Dot(sweep.along);
        return d;
    };
    sweep.eA = inPlane(footA), sweep.eB = inPlane(footB);
    const double reach = sweep.eA.Length();
    if (!(reach > 10.0 * tolerance) || !(sweep.eB.Length() > 10.0 * tolerance)) return {};
    sweep.eA.Normalize();
    sweep.eB.Normalize();
    sweep.angle = std::acos(std::clamp(sweep.eA.Dot(sweep.eB), -1.0, 1.0));
    if (!(sweep.angle > 0.01) || !(sweep.angle < M_PI - 0.01)) return {};
    sweep.eAcross = sweep.eB - sweep.eA * sweep.eA.Dot(sweep.eB);
    sweep.eAcross.Normalize();
    sweep.xA = sweep.eAcross;
    sweep.xB = sweep.eA - sweep.eB * sweep.eB.Dot(sweep.eA);
    sweep.xB.Normalize();
    // Set back by a hundredth of the reach, then by a fiftieth and a two
    // hundredth: the farther, the faster the speed across the sides near
    // the top, the nearer, the less the slide onto the edge bends the top.
    for (const double back : {0.01, 0.02, 0.005}) {
        sweep.apex = onLine - (sweep.eA + sweep.eB) * (back * reach);
        sweep.keptA.clear(), sweep.keptB.clear();
        // Each section lies in its plane, on its side of the line, as far
        // as the tolerance.
        bool planar = true;
        for (const bool first : {true, false}) {
            const double offset = sweep.Section(first, 0.0)[1];
            for (int j = 0; j <= 64 && planar; ++j) {
                const std::array<double, 3>& section = sweep.Section(first, j / 64.0);
                planar = std::fabs(section[1] - offset) <= tolerance && section[0] > 0.0;
            }
        }
        if (!planar) return {};
        sweep.topA = sweep.Section(true, 1.0)[0];
        sweep.topB = sweep.Section(false, 1.0)[0];
        HevKrRefPtr<KrxNurbsDiPar> patch;
        bool fits = false;
        for (int n = 8; n <= 64 && !fits; n *= 2) {
            const double worst = InterpolatedPatch(
                [&](double s, double f) { return sweep.At(s, f); },
                [&](bool first, double f, int derivative) { return sweep.Across(first, f, derivative); }, n, n,
                reach, patchSide, patch);
            if (worst < 0.0) break;
            fits = worst <= 0.1 * tolerance;
        }
        if (!fits || !patch) continue;
        if (CornerMeetsItsSides(patch.Get(), sides, patchSide, tolerance, angularTolerance, true)) return patch;
    }
    return {};
}

// Where A's foot line ahead, FA + alpha a, comes nearest to B's behind,
// FB - beta b (a and b the unit directions of dA and dB): alpha, beta and
// the rates the runs take, kA = alpha / |dA| and kB = beta / |dB|; false
// where a direction vanishes, the lines are nearly parallel, or they come
// nearest less than ten tolerances ahead of either strip.
bool FootLinesAhead(const Krx3DVector& pA, const Krx3DVector& dA, const Krx3DVector& pB, const Krx3DVector& dB,
                    double tolerance, double& alpha, double& beta, double& kA, double& kB) {
    const double speedA = dA.Length(), speedB = dB.Length();
    if (!(speedA > 1e-12) || !(speedB > 1e-12)) return false;
    const Krx3DVector a = dA * (1.0 / speedA), b = dB * (1.0 / speedB), w = pB - pA;
    const double c = a.Dot(b), det = 1.0 - c * c;
    if (!(det > 1e-6)) return false;
    alpha = (a.Dot(w) - c * b.Dot(w)) / det;
    beta = (b.Dot(w) - c * a.Dot(w)) / det;
    if (!(alpha > 10.0 * tolerance) || !(beta > 10.0 * tolerance)) return false;
    kA = alpha / speedA;
    kB = beta / speedB;
    return true;
}

// The straight runs' blend between A's end section and B's start section,
// interpolated with its spans doubled until it holds the blend within a
// tenth of the tolerance, at the orders m from 1 to 4 in turn, and the
// first taken that meets its sides; null where the feet's lines do not meet
// ahead of both strips.
HevKrRefPtr<KrxNurbsDiPar> StraightRunsCorner(StraightRunsBlend blend, const CornerSides& sides, int patchSide,
                                              double tolerance, double angularTolerance, bool curvature) {
    Krx3DVector pA, dA, d2A, pB, dB, d2B;
    blend.Strip(true, 0.0, pA, dA, d2A);
    blend.Strip(false, 0.0, pB, dB, d2B);
    double alpha = 0.0, beta = 0.0;
    if (!FootLinesAhead(pA, dA, pB, dB, tolerance, alpha, beta, blend.kA, blend.kB)) return {};
    Krx3DVector unused;
    blend.Strip(true, 1.0, blend.contactA, unused, unused);
    blend.Strip(false, 1.0, blend.contactB, unused, unused);
    const double scale = 0.5 * (alpha + beta);
    for (blend.order = 1; blend.order <= 4; ++blend.order) {
        HevKrRefPtr<KrxNurbsDiPar> patch;
        bool fits = false;
        for (int n = 8; n <= 64 && !fits; n *= 2) {
            const double worst = InterpolatedPatch(
                [&](double s, double f) { return blend.At(s, f); },
                [&](bool first, double f, int derivative) { return blend.Across(first, f, derivative); }, n, n,
                scale, patchSide, patch);
            if (worst < 0.0) break;
            fits = worst <= 0.1 * tolerance;
        }
        if (!fits || !patch) continue;
        if (CornerMeetsItsSides(patch.Get(), sides, patchSide, tolerance, angularTolerance, curvature)) return patch;
    }
    return {};
}

// Where a strip's end section reaches its contact on the edge across the
// edge's direction (the section along the upright side of a box leaning
// back arrives at the side's angle to the edge) and the other's along it,
// the runs that stand still at their contacts make the blend's speed across
// the sections vanish towards the edge to the run's order: there the patch
// turns within a rounding error of its parameters and its curvature across
// cannot be told, and the runs of low order fold it. The runs slide along
// the edge instead. At the fraction f of its end section a strip's run
// moves along
//   V(f) = w(f) k d1 + g(f) E(f),
// E the chord from A's contact to B's put into the strip's tangent plane;
// the one across the edge with w = 1 - P(f), g = P(f) (its own direction
// near the support, the chord's at the edge), the one along it with
// w = W(f), the straight run's speed, and g = P((f - f0) / (1 - f0)), from
// f0 = 3/4 on only, where its section comes along the edge. Its second
// derivative is the straight run's d2 (w k)^2 with its part along the
// strip's normal n replaced by the strip's normal curvature form on V, so
// that near each section the patch meets its strip with the strip's tangent
// plane and normal curvature in every direction; both runs arrive at the
// edge along the chord, at its length, and the top runs evenly along the
// edge from one contact to the other (the points of the chord at s, put on
// the edge): the same curve at the same pace to the side that meets the
// patch along it. With H and P as above,
//   X(s, f) = (1 - H) RA + H RB + P(f) (T(s) - ((1 - H) RA + H RB)(s, 1)).
struct SlidingRunsBlend {
    const KrxNurbsDiPar* A = nullptr;
    const KrxNurbsDiPar* B = nullptr;
    const HevKrTopEdge* edge = nullptr;
    double uA = 0.0, gapA = 0.0, innerA = 0.0, uB = 0.0, gapB = 0.0, innerB = 0.0;
    double kA = 0.0, kB = 0.0;
    // Which strip's section arrives across the edge.
    bool acrossA = false;
    int order = 3;
    Krx3DVector contactA, contactB, chord;
    static constexpr double kSlideFrom = 0.75;

    double Speed(double f) const {
        const int n = order + 2;
        const double g = 1.0 - f;
        return std::pow(g, n) + n * f * std::pow(g, n - 1) + 0.5 * n * (n - 1) * f * f * std::pow(g, n - 2);
    }

    // A strip's run at the fraction f of its end section: the point and the
    // first and second derivatives by the run's parameter.
    struct Jet {
        Krx3DVector p, v, a;
    };
    const Jet& Run(bool first, double f) const {
        std::map<double, Jet>& kept = first ? keptA : keptB;
        const auto found = kept.find(f);
        if (found != kept.end()) return found->second;
        const KrxNurbsDiPar* s = first ? A : B;
        const double gap = first ? gapA : gapB, inner = first ? innerA : innerB;
        const double uv[2] = {first ? uA : uB, gap + (inner - gap) * f};
        Krx3DPoint point;
        Krx3DVector su, sv, suu, suv, svv, n;
        s->EvaluatePointNormalTo(uv, point, n);
        s->EvaluateFirstTo(uv, su, sv);
        s->EvaluateSecondTo(uv, suu, suv, svv);
        const double k = first ? kA : kB;
        const bool across = first == acrossA;
        const double g = across ? StraightRunsBlend::Rise(f)
                                : StraightRunsBlend::Rise(std::clamp((f - kSlideFrom) / (1.0 - kSlideFrom), 0.0, 1.0));
        const double w = k * (across ? 1.0 - g : Speed(f));
        const Krx3DVector normal = n * (1.0 / std::max(1e-300, n.Length()));
        Jet jet;
        jet.p = point - Krx3DPoint(0, 0, 0);
        jet.v = su * w + (chord - normal * normal.Dot(chord)) * g;
        jet.a = suu * (w * w);
        const double a = su.Dot(su), b = su.Dot(sv), c = sv.Dot(sv), det = a * c - b * b;
        if (det > 0.0) {
            const double pu = jet.v.Dot(su), pv = jet.v.Dot(sv);
            const double du = (c * pu - b * pv) / det, dv = (a * pv - b * pu) / det;
            const double curvature = normal.Dot(suu * (du * du) + suv * (2.0 * du * dv) + svv * (dv * dv));
            jet.a = jet.a + normal * (curvature - normal.Dot(jet.a));
        }
        return kept.emplace(f, jet).first->second;
    }
    mutable std::map<double, Jet> keptA, keptB;
    mutable std::map<double, Krx3DVector> keptTop;

    // The two runs blended, before the top is put on the edge.
    Krx3DVector Blend(double s, double f) const {
        const double h = Step(s), sb = s - 1.0;
        const Jet& a = Run(true, f);
        const Jet& b = Run(false, f);
        return (a.p + a.v * s + a.a * (0.5 * s * s)) * (1.0 - h) + (b.p + b.v * sb + b.a * (0.5 * sb * sb)) * h;
    }
    Krx3DVector Top(double s) const {
        const auto found = keptTop.find(s);
        if (found != keptTop.end()) return found->second;
        Krx3DPoint onEdge;
        edge->ClosestPoint(Krx3DPoint(0, 0, 0) + contactA + chord * s, &onEdge, nullptr);
        return keptTop.emplace(s, onEdge - Krx3DPoint(0, 0, 0)).first->second;
    }
    Krx3DVector At(double s, double f) const {
        return Blend(s, f) + (Top(s) - Blend(s, 1.0)) * StraightRunsBlend::Rise(f);
    }
    Krx3DVector Across(bool first, double f, int derivative) const {
        const Jet& jet = Run(first, f);
        return derivative == 1 ? jet.v : jet.a;
    }
};

// The blend of the sliding runs between A's end section and B's start,
// interpolated with its spans doubled until it holds the blend within a
// tenth of the tolerance and then on while it misses its sides (its
// curvature across follows the blend's only as closely as the derivatives
// across are interpolated), at the orders m from 1 to 4 in turn; the first
// that meets both strips, the support and the edge densely is taken. Null
// where not exactly one section arrives across the edge (more than a degree
// off its direction) or the feet's lines do not meet ahead of both strips.
HevKrRefPtr<KrxNurbsDiPar> SlidingRunsCorner(const CornerSides& sides, int patchSide, double tolerance,
                                             double angularTolerance) {
    SlidingRunsBlend blend;
    blend.A = sides.A, blend.uA = sides.uA, blend.gapA = sides.gapA, blend.innerA = sides.innerA;
    blend.B = sides.B, blend.uB = sides.uB, blend.gapB = sides.gapB, blend.innerB = sides.innerB;
    blend.edge = sides.edge;
    const Krx3DPoint contactA = At(sides.A, sides.uA, sides.innerA), contactB = At(sides.B, sides.uB, sides.innerB);
    blend.contactA = contactA - Krx3DPoint(0, 0, 0);
    blend.contactB = contactB - Krx3DPoint(0, 0, 0);
    blend.chord = contactB - contactA;
    if (!(blend.chord.Length() > tolerance)) return {};
    bool across[2] = {false, false};
    for (const bool first : {true, false}) {
        const KrxNurbsDiPar* s = first ? sides.A : sides.B;
        const double uv[2] = {first ? sides.uA : sides.uB, first ? sides.innerA : sides.innerB};
        Krx3DVector su, sv, along;
        s->EvaluateFirstTo(uv, su, sv);
        Krx3DPoint onEdge;
        sides.edge->ClosestPoint(first ? contactA : contactB, &onEdge, &along);
        if (!(sv.Length() > 1e-12) || !(along.Length() > 1e-12)) return {};
        across[first ? 0 : 1] = std::fabs(sv.Dot(along)) / (sv.Length() * along.Length()) < std::cos(M_PI / 180.0);
    }
    if (across[0] == across[1]) return {};
    blend.acrossA = across[0];
    const double uvA[2] = {sides.uA, sides.gapA}, uvB[2] = {sides.uB, sides.gapB};
    Krx3DVector dA, dB, unused;
    sides.A->EvaluateFirstTo(uvA, dA, unused);
    sides.B->EvaluateFirstTo(uvB, dB, unused);
    const Krx3DVector pA = At(sides.A, sides.uA, sides.gapA) - Krx3DPoint(0, 0, 0);
    const Krx3DVector pB = At(sides.B, sides.uB, sides.gapB) - Krx3DPoint(0, 0, 0);
    double alpha = 0.0, beta = 0.0;
    if (!FootLinesAhead(pA, dA, pB, dB, tolerance, alpha, beta, blend.kA, blend.kB)) return {};
    const double scale = 0.5 * (alpha + beta);
    for (blend.order = 1; blend.order <= 4; ++blend.order) {
        blend.keptA.clear();
        blend.keptB.clear();
        for (int n = 8; n <= 64; n *= 2) {
            HevKrRefPtr<KrxNurbsDiPar> patch;
            const double worst = InterpolatedPatch(
                [&](double s, double f) { return blend.At(s, f); },
                [&](bool first, double f, int derivative) { return blend.Across(first, f, derivative); }, n, n,
                scale, patchSide, patch);
            if (worst < 0.0 || !patch) break;
            if (!(worst <= 0.1 * tolerance)) continue;
            if (CornerMeetsItsSides(patch.Get(), sides, patchSide, tolerance, angularTolerance, true)) return patch;
        }
    }
    return {};
}

// The leaning corner at curvature continuity. Where a side leans over its
// support, the strip along the other side reaches the edge with its
// contact higher up than its foot: below the contact its section hangs past
// the edge, hugging that side's plane there (a curvature-continuous
// section leaves its support to third order), over the other strip's end.
// A patch from the strips' end sections then folds. Each strip is cut back
// instead towards the plane through the edge square to the strip's
// direction: on the plane near the edge, where the section hangs past it,
// and on the strip's end section at its foot (so that its contact on the
// support stays whole). Each cut runs from the strip's foot to its contact
// on the edge, and near the edge the two cut planes bound the wedge outside
// the sides, which no strip enters. The corner is the two strips run
// straight on from their cuts and blended (the blend of the straight runs
// above, its sections the cuts): near a cut it is that strip run on, to
// second order in its own parameter, so it meets the strip along the cut
// with its tangent plane and its normal curvature across.
struct StripCut {
    const KrxNurbsDiPar* strip = nullptr;
    double gap = 0.0, inner = 0.0, U0 = 0.0, U1 = 0.0, end = 0.0;
    Krx3DPoint origin;
    Krx3DVector normal;
    mutable std::map<double, double> kept;

    double Height(double u, double v, Krx3DVector* su) const {
        const double uv[2] = {u, v};
        Krx3DPoint p;
        strip->EvaluatePointTo(uv, p);
        if (su != nullptr) {
            Krx3DVector sv;
            strip->EvaluateFirstTo(uv, *su, sv);
        }
        return normal.Dot(p - origin);
    }
    // The strip's u on the plane at the section fraction f (from the gap
    // rail to the inner one), Newton from the end section; false where the
    // plane is not met inside the strip's domain.
    bool U(double f, double& u) const {
        const auto found = kept.find(f);
        if (found != kept.end()) {
            u = found->second;
            return std::isfinite(u);
        }
        const double v = gap + (inner - gap) * f;
        double at = end;
        bool settled = false;
        for (int k = 0; k < 60 && !settled; ++k) {
            Krx3DVector su;
            const double h = Height(at, v, &su);
            const double slope = normal.Dot(su);
            if (std::fabs(h) < 1e-10) {
                settled = true;
                break;
            }
            if (!(std::fabs(slope) > 1e-14)) break;
            const double next = std::clamp(at - h / slope, U0, U1);
            if (next == at) break;
            at = next;
        }
        if (!settled) settled = std::fabs(Height(at, v, nullptr)) <= 1e-6;
        // Cut back to the plane near the inner rail, where the section hangs
        // past the edge, and less towards the gap rail, where it keeps its
        // end: the cut leaves the strip's end section at its foot along it,
        // so that the strip's contact on the support of the gap rail stays
        // whole (g = 1 - (1 - f)^4 (1 + 4 f), flat at both ends).
        const double g = 1.0 - (1.0 - f) * (1.0 - f) * (1.0 - f) * (1.0 - f) * (1.0 + 4.0 * f);
        at = end + (at - end) * g;
        kept.emplace(f, settled ? at : std::nan(""));
        u = at;
        return settled;
    }
};

struct CutRunsBlend {
    StripCut cutA, cutB;
    const HevKrTopEdge* edge = nullptr;
    double kA = 0.0, kB = 0.0;
    int order = 3;
    Krx3DVector contactA, contactB;
    mutable bool failed = false;

    double Speed(double f) const {
        const int n = order + 2;
        const double g = 1.0 - f;
        return std::pow(g, n) + n * f * std::pow(g, n - 1) + 0.5 * n * (n - 1) * f * f * std::pow(g, n - 2);
    }
    void Strip(bool first, double f, Krx3DVector& p, Krx3DVector& d1, Krx3DVector& d2) const {
        std::map<double, std::array<Krx3DVector, 3>>& kept = first ? keptA : keptB;
        const auto found = kept.find(f);
        if (found != kept.end()) {
            p = found->second[0], d1 = found->second[1], d2 = found->second[2];
            return;
        }
        const StripCut& cut = first ? cutA : cutB;
        double u = cut.end;
        if (!cut.U(f, u)) failed = true;
        const double uv[2] = {u, cut.gap + (cut.inner - cut.gap) * f};
        Krx3DPoint point;
        Krx3DVector sv, suv, svv;
        cut.strip->EvaluatePointTo(uv, point);
        cut.strip->EvaluateFirstTo(uv, d1, sv);
        cut.strip->EvaluateSecondTo(uv, d2, suv, svv);
        p = point - Krx3DPoint(0, 0, 0);
        kept.emplace(f, std::array<Krx3DVector, 3>{p, d1, d2});
    }
    mutable std::map<double, std::array<Krx3DVector, 3>> keptA, keptB;
    mutable std::map<double, Krx3DVector> keptTop;

    Krx3DVector Run(bool first, double s, double f) const {
        Krx3DVector p, d1, d2;
        Strip(first, f, p, d1, d2);
        const double sigma = (first ? s * kA : (s - 1.0) * kB) * Speed(f);
        return p + d1 * sigma + d2 * (0.5 * sigma * sigma);
    }
    Krx3DVector Top(double s) const {
        const auto found = keptTop.find(s);
        if (found != keptTop.end()) return found->second;
        const double h = Step(s);
        const Krx3DVector chord = contactA * (1.0 - h) + contactB * h;
        Krx3DPoint onEdge;
        edge->ClosestPoint(Krx3DPoint(0, 0, 0) + chord, &onEdge, nullptr);
        return keptTop.emplace(s, onEdge - Krx3DPoint(0, 0, 0)).first->second;
    }
    Krx3DVector At(double s, double f) const {
        const double h = Step(s);
        const Krx3DVector blend = Run(true, s, f) * (1.0 - h) + Run(false, s, f) * h;
        return blend + (Top(s) - contactA * (1.0 - h) - contactB * h) * StraightRunsBlend::Rise(f);
    }
    Krx3DVector Across(bool first, double f, int derivative) const {
        Krx3DVector p, d1, d2;
        Strip(first, f, p, d1, d2);
        const double k = (first ? kA : kB) * Speed(f);
        return derivative == 1 ? d1 * k : d2 * (k * k);
    }
};

// The cut of a strip as a curve in its parameters from its gap rail
// (fromGap) or its inner rail to the other: at 65 fractions of the section
// the u of the cut, joined by cubic pieces with the cut's derivatives
// there, parametrised by the fraction as the patch's side along it is.
// Null where a fraction has no u.
HevKrRefPtr<KrxNurbsPCurve> CutCurveOnStrip(const StripCut& cut, bool fromGap) {
    const int n = 64;
    std::vector<double> us(size_t(n) + 1), vs(size_t(n) + 1), tangents(2 * (size_t(n) + 1));
    const double turn = fromGap ? 1.0 : -1.0;
    for (int j = 0; j <= n; ++j) {
        const double f = fromGap ? double(j) / n : 1.0 - double(j) / n;
        double u = cut.end;
        if (!cut.U(f, u)) return {};
        // The cut's direction by the fraction, by a central difference
        // (one-sided at the rails).
        const double h = 1e-5, fa = std::max(0.0, f - h), fb = std::min(1.0, f + h);
        double ua = u, ub = u;
        if (!cut.U(fa, ua) || !cut.U(fb, ub)) return {};
        us[size_t(j)] = u, vs[size_t(j)] = cut.gap + (cut.inner - cut.gap) * f;
        tangents[2 * size_t(j)] = turn * (ub - ua) / (fb - fa);
        tangents[2 * size_t(j) + 1] = turn * (cut.inner - cut.gap);
    }
    const double V0 = std::min(cut.gap, cut.inner), V1 = std::max(cut.gap, cut.inner);
    std::vector<double> knots(size_t(n) + 1, 0.0), values;
    std::vector<int> multiplicities(size_t(n) + 1, 3);
    multiplicities.front() = multiplicities.back() = 4;
    for (int j = 0; j <= n; ++j) knots[size_t(j)] = double(j) / n;
    auto push = [&](double x, double y) {
        values.push_back(std::clamp(x, cut.U0, cut.U1));
        values.push_back(std::clamp(y, V0, V1));
    };
    const double third = 1.0 / (3.0 * n);
    for (int j = 0; j < n; ++j) {
        const size_t a = size_t(j), b = a + 1;
        if (j == 0) push(us[a], vs[a]);
        push(us[a] + third * tangents[2 * a], vs[a] + third * tangents[2 * a + 1]);
        push(us[b] - third * tangents[2 * b], vs[b] - third * tangents[2 * b + 1]);
        push(us[b], vs[b]);
    }
    const KrxKnotVector vector(4, n + 1, knots.data(), multiplicities.data());
    if (vector.GetNumberOfControlPoints() != static_cast<int>(values.size() / 2)) return {};
    const KrxNurbsMonoForm form(values, vector, 2, 1, false);
    return HevKrRefPtr<KrxNurbsPCurve>::Adopt(new KrxNurbsPCurve(form, const_cast<KrxNurbsDiPar*>(cut.strip)));
}

// The leaning corner's patch between the strips cut back at the edge, with
// the cuts that differ from the strips' end sections as curves on them
// (cutOnA, cutOnB; null where the strip keeps its end section). Null where
// a cut plane misses its strip, the runs' feet do not meet ahead of both
// strips, or no blend meets the strips, the support and the edge densely
// within the tolerances and with the strips' curvature across.
HevKrRefPtr<KrxNurbsDiPar> CutRunsCorner(const CornerSides& ends, int patchSide, double tolerance,
                                         double angularTolerance, HevKrRefPtr<KrxNurbsPCurve>& cutOnA,
                                         HevKrRefPtr<KrxNurbsPCurve>& cutOnB, double& pairedAngle) {
    cutOnA = HevKrRefPtr<KrxNurbsPCurve>();
    cutOnB = HevKrRefPtr<KrxNurbsPCurve>();
    const Krx3DPoint footA = At(ends.A, ends.uA, ends.gapA), contactA = At(ends.A, ends.uA, ends.innerA);
    const Krx3DPoint contactB = At(ends.B, ends.uB, ends.innerB);
    const Krx3DPoint middle = (contactA + contactB) * 0.5;
    Krx3DPoint apex;
    Krx3DVector along;
    ends.edge->ClosestPoint(middle, &apex, &along);
    if (!(along.Length() > 1e-12)) return {};
    along.Normalize();
    if (along.Dot(middle - footA) < 0.0) along = along * -1.0;
    // Each strip's cut plane: through the edge, its normal the strip's
    // direction at its foot square to the edge (forwards for A, B's
    // backwards).
    CutRunsBlend blend;
    blend.edge = ends.edge;
    for (const bool first : {true, false}) {
        StripCut& cut = first ? blend.cutA : blend.cutB;
        cut.strip = first ? ends.A : ends.B;
        cut.gap = first ? ends.gapA : ends.gapB;
        cut.inner = first ? ends.innerA : ends.innerB;
        cut.end = first ? ends.uA : ends.uB;
        double V0, V1;
        cut.strip->GetDomain(cut.U0, cut.U1, V0, V1);
        const double uv[2] = {cut.end, cut.gap};
        Krx3DVector su, sv;
        cut.strip->EvaluateFirstTo(uv, su, sv);
        Krx3DVector normal = su - along * su.Dot(along);
        if (!(normal.Length() > 1e-9 * std::max(1e-300, su.Length()))) return {};
        normal.Normalize();
        cut.normal = first ? normal : normal * -1.0;
        cut.origin = apex;
    }
    // The cuts must run through the strips: a plane beyond a strip's end
    // (a side leaning back) misses it. A strip whose cut keeps its end
    // section needs no trim.
    bool cutsA = false, cutsB = false;
    for (int j = 0; j <= 64; ++j) {
        for (const bool first : {true, false}) {
            const StripCut& cut = first ? blend.cutA : blend.cutB;
            double u = cut.end;
            if (!cut.U(j / 64.0, u)) return {};
            const double shift = At(cut.strip, u, cut.gap + (cut.inner - cut.gap) * j / 64.0)
                                     .DistanceTo(At(cut.strip, cut.end, cut.gap + (cut.inner - cut.gap) * j / 64.0));
            if (shift > 0.1 * tolerance) (first ? cutsA : cutsB) = true;
        }
    }
    Krx3DVector pA, dA, d2A, pB, dB, d2B;
    blend.Strip(true, 0.0, pA, dA, d2A);
    blend.Strip(false, 0.0, pB, dB, d2B);
    if (blend.failed) return {};
    double alpha = 0.0, beta = 0.0;
    if (!FootLinesAhead(pA, dA, pB, dB, tolerance, alpha, beta, blend.kA, blend.kB)) return {};
    Krx3DVector unused;
    blend.Strip(true, 1.0, blend.contactA, unused, unused);
    blend.Strip(false, 1.0, blend.contactB, unused, unused);
    if (blend.failed) return {};
    const double scale = 0.5 * (alpha + beta);
    for (blend.order = 1; blend.order <= 4; ++blend.order) {
        HevKrRefPtr<KrxNurbsDiPar> patch;
        bool fits = false;
        for (int n = 8; n <= 64 && !fits; n *= 2) {
            const double worst = InterpolatedPatch(
                [&](double s, double f) { return blend.At(s, f); },
                [&](bool first, double f, int derivative) { return blend.Across(first, f, derivative); }, n, n,
                scale, patchSide, patch);
            if (worst < 0.0 || blend.failed) break;
            fits = worst <= 0.1 * tolerance;
        }
        if (!fits || !patch || blend.failed) continue;
        if (!CornerMeetsItsSides(patch.Get(), ends, patchSide, tolerance, angularTolerance, true)) continue;
        // The curves the strips are cut along, each from its gap rail for
        // side +1 and from its inner rail otherwise.
        if (cutsA && !(cutOnA = CutCurveOnStrip(blend.cutA, patchSide == 1))) return {};
        if (cutsB && !(cutOnB = CutCurveOnStrip(blend.cutB, patchSide == 1))) return {};
        // How the patch's normals meet the strips' along the cuts, point for
        // point at the same fraction of the section (as the shared edges
        // pair them), closing in on the edge to a ten-thousandth of it.
        pairedAngle = 0.0;
        double U0, U1, V0, V1;
        patch->GetDomain(U0, U1, V0, V1);
        std::vector<double> fs;
        for (int j = 0; j < 512; ++j) fs.push_back(j / 512.0);
        for (double rest = 0.9 / 512.0; rest > 1e-7; rest *= 0.9) fs.push_back(1.0 - rest);
        for (const bool first : {true, false}) {
            const StripCut& cut = first ? blend.cutA : blend.cutB;
            for (const double f : fs) {
                const double uv[2] = {first ? U0 : U1, patchSide == 1 ? f : 1.0 - f};
                Krx3DPoint p, q;
                Krx3DVector su, sv, nq;
                patch->EvaluatePointTo(uv, p);
                if (f > 0.5 && ends.edge->ClosestPoint(p) < 1e-4) break;
                patch->EvaluateFirstTo(uv, su, sv);
                const Krx3DVector np = su.Cross(sv);
                if (!(np.Length() > 1e-14 * std::max(1e-300, su.Length() * sv.Length()))) continue;
                double u = cut.end;
                if (!cut.U(f, u)) continue;
                const double onStrip[2] = {u, cut.gap + (cut.inner - cut.gap) * f};
                cut.strip->EvaluatePointNormalTo(onStrip, q, nq);
                const double cosine = std::fabs(np.Dot(nq)) / std::max(1e-300, np.Length() * nq.Length());
                pairedAngle = std::max(pairedAngle, std::acos(std::min(1.0, cosine)));
            }
        }
        return patch;
    }
    return {};
}

}  // namespace

bool HevKrTopFilletGapSegment::LeftOpenForCurvature(double* where) const {
    if (m_openForCurvature && where != nullptr) std::copy(m_openCorner, m_openCorner + 3, where);
    return m_openForCurvature;
}

bool HevKrTopFilletGapSegment210::ComputeRoundSharpEdge() {
    m_openForCurvature = false;
    if (!m_firstSurface || !m_secondSurface || !m_support) return false;
    KrxNurbsDiPar* A = m_firstSurface.Get();
    KrxNurbsDiPar* B = m_secondSurface.Get();
    double UA0, UA1, VA0, VA1, UB0, UB1, VB0, VB1;
    A->GetDomain(UA0, UA1, VA0, VA1);
    B->GetDomain(UB0, UB1, VB0, VB1);
    const double gapA = m_side == 1 ? VA0 : VA1, innerA = m_side == 1 ? VA1 : VA0;
    const double gapB = m_side == 1 ? VB0 : VB1, innerB = m_side == 1 ? VB1 : VB0;
    // The strips' end sections: A's at its end, B's at its start.
    const Krx3DPoint footA = At(A, UA1, gapA), contactA = At(A, UA1, innerA);
    const Krx3DPoint footB = At(B, UB0, gapB), contactB = At(B, UB0, innerB);

    // 1. Both inner ends on one sharp edge of a support body.
    HevKrRefPtr<HevKrTopEdge> edge;
    for (const auto& body : m_operatorSupports) {
        if (!edge) edge = SharpEdgeThrough(body.Get(), contactA, contactB, m_tolerance, m_angularTolerance);
    }
    if (!edge) return false;
    auto store = [&](const HevKrRefPtr<KrxNurbsDiPar>& patch) {
        // A patch of its own between the strips, which end at the edge
        // already and need no trim.
        m_patchSurface = patch;
        m_patchBody = m_factory ? m_factory->CreateBodyFromSurface(m_config.Get(), m_patchSurface, 1)
                                : HevKrRefPtr<HevKrTopBody>();
        m_firstTrimCurve = HevKrRefPtr<HevKrTopBody>();
        m_secondTrimCurve = HevKrRefPtr<HevKrTopBody>();
        m_joinMode = 0;
        m_patchMade = 1;
        RaiseMaxCurvatureOverPatch(*m_patchSurface);
        CornerSides sides;
        sides.A = A, sides.uA = UA1, sides.gapA = gapA, sides.innerA = innerA;
        sides.B = B, sides.uB = UB0, sides.gapB = gapB, sides.innerB = innerB;
        sides.edge = edge.Get();
        m_patchNormalAngle = LargestStripAngle(m_patchSurface.Get(), sides, m_side);
    };
    // The strips run straight on and blended, where the ball's patch is
    // not taken.
    const bool curvature = std::max(m_firstContinuity, m_secondContinuity) >= 2;
    auto straightRuns = [&]() {
        StraightRunsBlend blend;
        blend.A = A, blend.uA = UA1, blend.gapA = gapA, blend.innerA = innerA;
        blend.B = B, blend.uB = UB0, blend.gapB = gapB, blend.innerB = innerB;
        blend.edge = edge.Get();
        CornerSides sides;
        sides.A = A, sides.uA = UA1, sides.gapA = gapA, sides.innerA = innerA;
        sides.B = B, sides.uB = UB0, sides.gapB = gapB, sides.innerB = innerB;
        sides.support = m_support.Get();
        sides.edge = edge.Get();
        HevKrRefPtr<KrxNurbsDiPar> patch =
            StraightRunsCorner(blend, sides, m_side, m_tolerance, m_angularTolerance, curvature);
        if (!patch) return false;
        store(patch);
        return true;
    };
    // Curvature-continuous strips meeting at one point of an upright edge:
    // the sweep round the edge, which meets them with their curvature;
    // meeting apart, their straight runs blended.
    if (curvature) {
        if (contactA.DistanceTo(contactB) > m_tolerance) {
            if (straightRuns()) return true;
            if (CutLeaningCorner(edge.Get(), store)) return true;
            // A side leaning back: the runs sliding along the edge.
            CornerSides sides;
            sides.A = A, sides.uA = UA1, sides.gapA = gapA, sides.innerA = innerA;
            sides.B = B, sides.uB = UB0, sides.gapB = gapB, sides.innerB = innerB;
            sides.support = m_support.Get();
            sides.edge = edge.Get();
            const HevKrRefPtr<KrxNurbsDiPar> sliding = SlidingRunsCorner(sides, m_side, m_tolerance, m_angularTolerance);
            if (sliding) {
                store(sliding);
                return true;
            }
            // Leaning back by a little: the upright corner's sweep, round
            // the line where the end sections' planes meet.
            const HevKrRefPtr<KrxNurbsDiPar> swept = LeaningSweepCorner(sides, m_side, m_tolerance, m_angularTolerance);
            if (swept) {
                store(swept);
                return true;
            }
            // Curvature-continuous sections hug the sides near the edge;
            // where neither blend meets both strips there with their
            // curvature unfolded (a side leaning back: the patch's top along
            // the edge bends it across a strip's end), the corner is said,
            // at the edge between the strips' ends.
            Krx3DPoint onEdge;
            edge->ClosestPoint((contactA + contactB) * 0.5, &onEdge, nullptr);
            for (int c = 0; c < 3; ++c) m_openCorner[c] = onEdge[c];
            m_openForCurvature = true;
            return false;
        }
        UprightSweep sweep;
        sweep.A = A, sweep.uA = UA1, sweep.gapA = gapA, sweep.innerA = innerA;
        sweep.B = B, sweep.uB = UB0, sweep.gapB = gapB, sweep.innerB = innerB;
        HevKrRefPtr<KrxNurbsDiPar> patch =
            UprightCorner(sweep, m_support.Get(), edge.Get(), m_side, m_tolerance, m_angularTolerance);
        if (!patch) return false;
        store(patch);
        return true;
    }
    if (RollRoundEdge(edge.Get(), store)) return true;
    return straightRuns();
}


bool HevKrTopFilletGapSegment210::RollRoundEdge(HevKrTopEdge* edgePointer,
                                                const std::function<void(const HevKrRefPtr<KrxNurbsDiPar>&)>& store) {
    KrxNurbsDiPar* A = m_firstSurface.Get();
    KrxNurbsDiPar* B = m_secondSurface.Get();
    double UA0, UA1, VA0, VA1, UB0, UB1, VB0, VB1;
    A->GetDomain(UA0, UA1, VA0, VA1);
    B->GetDomain(UB0, UB1, VB0, VB1);
    const double gapA = m_side == 1 ? VA0 : VA1, innerA = m_side == 1 ? VA1 : VA0;
    const double gapB = m_side == 1 ? VB0 : VB1, innerB = m_side == 1 ? VB1 : VB0;
    const Krx3DPoint footA = At(A, UA1, gapA), contactA = At(A, UA1, innerA);
    const Krx3DPoint footB = At(B, UB0, gapB), contactB = At(B, UB0, innerB);
    const HevKrRefPtr<HevKrTopEdge> edge(edgePointer);

    // 2. The end balls: on the support at the strips' feet, through their
    // edge contacts, of one radius, and the end sections their arcs.
    double uvA[2] = {0.0, 0.0}, uvB[2] = {0.0, 0.0};
    if (PointSurfaceDistance(m_support.Get(), footA, uvA, false) < 0.0 ||
        PointSurfaceDistance(m_support.Get(), footB, uvB, false) < 0.0) {
        return false;
    }
    Krx3DPoint onSupport;
    Krx3DVector normalA, normalB;
    m_support->EvaluatePointNormalTo(uvA, onSupport, normalA);
    if (!(onSupport.DistanceTo(footA) <= m_tolerance)) return false;
    m_support->EvaluatePointNormalTo(uvB, onSupport, normalB);
    if (!(onSupport.DistanceTo(footB) <= m_tolerance)) return false;
    // The ball lies on the side of the support the section rises to.
    const double side = (At(A, UA1, 0.5 * (VA0 + VA1)) - footA).Dot(normalA) >= 0.0 ? 1.0 : -1.0;
    const double radiusA = BallRadius(footA, normalA * side, contactA);
    const double radiusB = BallRadius(footB, normalB * side, contactB);
    if (radiusA <= 0.0 || radiusB <= 0.0 || std::fabs(radiusA - radiusB) > m_tolerance) return false;
    const double radius = 0.5 * (radiusA + radiusB);
    const Krx3DPoint centreA = footA + normalA * (side * radius), centreB = footB + normalB * (side * radius);
    for (int k = 1; k < 8; ++k) {
        const double vA = VA0 + (VA1 - VA0) * k / 8.0, vB = VB0 + (VB1 - VB0) * k / 8.0;
        if (std::fabs(At(A, UA1, vA).DistanceTo(centreA) - radius) > m_tolerance ||
            std::fabs(At(B, UB0, vB).DistanceTo(centreB) - radius) > m_tolerance) {
            return false;
        }
    }

    // 3. The angle round the edge, in a frame across the edge's direction.
    Krx3DPoint middle;
    Krx3DVector along;
    edge->ClosestPoint((contactA + contactB) * 0.5, &middle, &along);
    if (!(along.Length() > 1e-12)) return false;
    along.Normalize();
    Krx3DVector e1 = (centreA - contactA) - along * (centreA - contactA).Dot(along);
    if (!(e1.Length() > 1e-9 * radius)) return false;
    e1.Normalize();
    const Krx3DVector e2 = along.Cross(e1);
    const RollingBall rolling(m_support.Get(), side, edge.Get(), radius, e1, e2);
    Ball first, last;
    rolling.Place(uvA, first);
    rolling.Place(uvB, last);
    const double angleA = rolling.Angle(first), angleB = rolling.Angle(last);
    if (!(std::fabs(angleB - angleA) > 1e-6) || !(std::fabs(angleB - angleA) < M_PI)) return false;

    // 4. The balls at evenly spread angles, their arcs interpolated across
    // them (cubic, in homogeneous form, over the centres' chord lengths);
    // the spans are doubled until the patch holds the balls half-way
    // between within a tenth of the tolerance.
    //
    // Where the centres' path turns round the edge more sharply than the
    // radius (at A's end of a side leaning over the ball, at B's of one
    // leaning away), the balls' edge contact stands still while the ball
    // starts to move, and the arcs near it run back against the ones
    // beside them: the rolling ball's envelope folds there, right from the
    // strip's end section, and has no normal where it turns back. The
    // patch then leaves the balls: each arc's middle control point is moved
    // along the strip's direction by c h(u), h growing from 0 at that end
    // with slope 1 and back to 0 with slope 0 at the other. Every arc keeps
    // its ends (its foot on the support, its contact on the edge) and its
    // tangent at the foot along the support; the end sections stay the
    // strips' own, and across them the patch gains c times the middle
    // point's basis along the strip, which is tangent to the strip there:
    // enough to make the patch run on from the section everywhere.
    const int kRows = 3, kStride = 4 * kRows;
    struct Push {
        double c = 0.0;
        Krx3DVector d;
    };
    auto buildPatch = [&](int spans, const Push& atA, const Push& atB, HevKrRefPtr<KrxNurbsDiPar>& patch,
                          double& length) {
        const int n = spans + 1;
        std::vector<Ball> balls(static_cast<size_t>(2 * spans + 1));
        balls[0] = first;
        for (size_t k = 1; k < balls.size(); ++k) {
            balls[k] = balls[k - 1];
            const double angle = angleA + (angleB - angleA) * double(k) / double(balls.size() - 1);
            if (!rolling.Solve(angle, balls[k])) return -1.0;
        }
        // The last ball must be B's own.
        if (!(balls.back().centre.DistanceTo(centreB) <= m_tolerance)) return -1.0;
        std::vector<double> parameters(size_t(n), 0.0);
        for (int k = 1; k < n; ++k) {
            parameters[size_t(k)] =
                parameters[size_t(k - 1)] + balls[size_t(2 * k)].centre.DistanceTo(balls[size_t(2 * k - 2)].centre);
        }
        length = parameters.back();
        if (!(length > 0.001 * spans)) return -1.0;
        const double L = length;
        auto pushAt = [&](double t) {
            const double hA = t * (1.0 - t / L) * (1.0 - t / L);
            const double hB = -(L - t) * (t / L) * (t / L);
            return atA.d * (atA.c * hA) + atB.d * (atB.c * hB);
        };
        // Knots by averaging the parameters (each interior knot the mean of
        // three consecutive ones).
        std::vector<double> knots{0.0};
        std::vector<int> multiplicities{4};
        for (int j = 1; j <= n - 4; ++j) {
            knots.push_back((parameters[size_t(j)] + parameters[size_t(j + 1)] + parameters[size_t(j + 2)]) / 3.0);
            multiplicities.push_back(1);
        }
        knots.push_back(length);
        multiplicities.push_back(4);
        const KrxKnotVector knotsU(4, static_cast<int>(knots.size()), knots.data(), multiplicities.data());
        if (knotsU.GetNumberOfControlPoints() != n) return -1.0;
        std::vector<double> matrix(size_t(n) * size_t(n), 0.0), values(size_t(n) * kStride, 0.0);
        for (int k = 0; k < n; ++k) {
            const double t = parameters[size_t(k)];
            double basis[4];
            const bool left = k == n - 1;
            const int firstPoint = knotsU.FindSpan(t, left);
            knotsU.EvaluateBasisRaw(t, left, basis);
            for (int b = 0; b < 4; ++b) {
                if (firstPoint + b >= 0 && firstPoint + b < n) matrix[size_t(k) * n + size_t(firstPoint + b)] = basis[b];
            }
            double* row = &values[size_t(k) * kStride];
            ArcRow(balls[size_t(2 * k)], row);
            const Krx3DVector moved = pushAt(t);
            for (int c = 0; c < 3; ++c) row[4 + c] += row[7] * moved[c];
        }
        if (!KrxDense::SolveSquare(matrix, values, n, kStride)) return -1.0;
        // The net, U index outermost; the gap rail at v = 0 for side +1.
        std::vector<double> net(size_t(n) * kStride);
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < kRows; ++j) {
                const int from = m_side == 1 ? j : kRows - 1 - j;
                std::copy_n(&values[size_t(i) * kStride + size_t(4 * from)], 4, &net[size_t(i) * kStride + size_t(4 * j)]);
            }
        }
        const KrxKnotVector knotsV(3, 0.0, 1.0, 0.001);
        patch = HevKrRefPtr<KrxNurbsDiPar>::Adopt(new KrxNurbsDiPar(net, knotsU, knotsV, 4, true));
        // The balls half-way between the interpolated ones (moved as their
        // arcs are), against the patch's section there.
        double worst = 0.0;
        for (int k = 0; k < spans; ++k) {
            Ball ball = balls[size_t(2 * k + 1)];
            const double u = 0.5 * (parameters[size_t(k)] + parameters[size_t(k + 1)]);
            if (atA.c != 0.0 || atB.c != 0.0) {
                // The moved arc, from its homogeneous control points.
                double row[kStride];
                ArcRow(ball, row);
                const Krx3DVector moved = pushAt(u);
                for (int c = 0; c < 3; ++c) row[4 + c] += row[7] * moved[c];
                for (int j = 0; j <= 8; ++j) {
                    const double f = j / 8.0, b0 = (1 - f) * (1 - f), b1 = 2 * f * (1 - f), b2 = f * f;
                    const double w = b0 * row[3] + b1 * row[7] + b2 * row[11];
                    const Krx3DPoint q((b0 * row[0] + b1 * row[4] + b2 * row[8]) / w,
                                       (b0 * row[1] + b1 * row[5] + b2 * row[9]) / w,
                                       (b0 * row[2] + b1 * row[6] + b2 * row[10]) / w);
                    const Krx3DPoint p = At(patch.Get(), u, m_side == 1 ? f : 1.0 - f);
                    worst = std::max(worst, p.DistanceTo(q));
                }
                continue;
            }
            for (int j = 0; j <= 8; ++j) {
                const Krx3DPoint p = At(patch.Get(), u, j / 8.0);
                worst = std::max(worst, std::fabs(p.DistanceTo(ball.centre) - radius));
            }
        }
        return worst;
    };
    auto build = [&](const Push& atA, const Push& atB, HevKrRefPtr<KrxNurbsDiPar>& patch, double& length,
                     int& spans) {
        double worst = -1.0;
        for (; spans <= 64; spans *= 2) {
            worst = buildPatch(spans, atA, atB, patch, length);
            if (worst < 0.0 || worst <= 0.1 * m_tolerance) break;
        }
        spans = std::min(spans, 64);
        return worst >= 0.0 && worst <= m_tolerance && patch;
    };
    // Where the edge contacts of the two end balls coincide (the edge
    // upright to the support), every arc ends at that point: the patch's
    // side along the edge is collapsed.
    const bool collapsed = !(contactA.DistanceTo(contactB) > m_tolerance);
    // The patch's v of the arcs' parameter f (0 at the foot, 1 on the edge).
    auto vOf = [&](double f) { return m_side == 1 ? f : 1.0 - f; };
    // How fast the patch runs on from an end section along the direction it
    // leaves the foot in, against the middle point's basis: the push that
    // makes it run on at every point of the section at least half as fast
    // as the push alone would.
    auto pushFor = [&](const HevKrRefPtr<KrxNurbsDiPar>& patch, double u, double sense) {
        Push push;
        Krx3DVector su, sv;
        const double foot[2] = {u, vOf(0.0)};
        patch->EvaluateFirstTo(foot, su, sv);
        if (!(su.Length() > 1e-12)) return push;
        push.d = su * (sense / su.Length());
        double middle[12];
        ArcRow(u == 0.0 ? first : last, middle);
        const double w = middle[7] / middle[3];
        std::vector<double> fs;
        for (int j = 1; j < 2048; ++j) fs.push_back(j / 2048.0);
        for (double rest = 0.9 / 2048.0; rest > 1e-6; rest *= 0.9) fs.push_back(1.0 - rest);
        double need = 0.0;
        for (const double f : fs) {
            const double at[2] = {u, vOf(f)};
            patch->EvaluateFirstTo(at, su, sv);
            const double basis = 2 * f * (1 - f) * w / ((1 - f) * (1 - f) + 2 * f * (1 - f) * w + f * f);
            need = std::max(need, -su.Dot(push.d) * sense / basis);
        }
        if (need > 0.0) push.c = 2.0 * need;
        return push;
    };
    // How the patch meets a strip along the strip's end section, which is
    // the patch's side at u = patchU: the largest angle between their
    // normals (as lines) at 512 points of that side and at points closing
    // in on its end on the edge (to a millionth of it), with the
    // strip's point nearest to each; a right angle where the strip is
    // farther than the tolerance or the patch has no normal. The end itself,
    // where the section arrives along the edge as the patch's side there
    // leaves it, has no normal of the patch.
    auto stripAngle = [&](const HevKrRefPtr<KrxNurbsDiPar>& patch, KrxNurbsDiPar* s, double u, double gapV,
                          double innerV, double patchU) {
        std::vector<double> fs;
        for (int j = 0; j < 512; ++j) fs.push_back(j / 512.0);
        if (!collapsed) {
            for (double rest = 0.9 / 512.0; rest > 1e-6; rest *= 0.9) fs.push_back(1.0 - rest);
        }
        double worst = 0.0, sense = 0.0;
        for (const double f : fs) {
            const double at[2] = {patchU, vOf(f)};
            Krx3DPoint p, q;
            Krx3DVector su, sv, ns;
            patch->EvaluatePointTo(at, p);
            patch->EvaluateFirstTo(at, su, sv);
            const Krx3DVector np = su.Cross(sv);
            if (!(np.Length() > 1e-12 * std::max(1e-300, su.Length() * sv.Length()))) return M_PI / 2;
            double uv[2] = {u, gapV + (innerV - gapV) * f};
            const double d = PointSurfaceDistance(s, p, uv, true);
            if (d < 0.0 || d > m_tolerance) return M_PI / 2;
            s->EvaluatePointNormalTo(uv, q, ns);
            // The patch's normal turning over against the strip's between
            // two points is a point without one between them.
            const double along = np.Dot(ns);
            if (sense != 0.0 && along * sense <= 0.0) return M_PI / 2;
            sense = along;
            const double c = std::fabs(along) / std::max(1e-300, np.Length() * ns.Length());
            worst = std::max(worst, std::acos(std::min(1.0, c)));
        }
        return worst;
    };
    // How far into the patch it folds: on a grid of 8 points a span along
    // and 33 across, the normal followed from the foot (where the patch is
    // tangent to the support) across each arc, turning back where it meets
    // its neighbour at more than a right angle or vanishes; the largest
    // distance from the edge of a point where it is turned back. The edge
    // row itself is left out: there the patch meets a side at the sides'
    // own angle, and round the ends of the strips' sections on the edge its
    // normal turns within a point.
    auto foldDepth = [&](const HevKrRefPtr<KrxNurbsDiPar>& patch, double length, int spans) {
        const int nu = 8 * spans, nv = 32;
        double depth = 0.0;
        for (int i = 0; i <= nu; ++i) {
            Krx3DVector previous;
            bool turned = false, have = false;
            for (int k = 0; k < nv; ++k) {
                const int j = m_side == 1 ? k : nv - k;
                const double uv[2] = {length * i / nu, double(j) / nv};
                Krx3DVector su, sv;
                patch->EvaluateFirstTo(uv, su, sv);
                const Krx3DVector n = su.Cross(sv);
                bool flat = !(n.Length() > 1e-9 * std::max(1e-300, su.Length() * sv.Length()));
                if (!flat) {
                    const Krx3DVector unit = n * (1.0 / n.Length());
                    if (have && unit.Dot(previous) <= 0.0) turned = !turned;
                    previous = unit;
                    have = true;
                }
                if (turned || flat) {
                    Krx3DPoint p;
                    patch->EvaluatePointTo(uv, p);
                    depth = std::max(depth, edge->ClosestPoint(p));
                }
            }
        }
        return depth;
    };
    // The balls' own patch first, pushed on where it folds; each with
    // spans doubled until it meets both strips within the angular
    // tolerance up to their ends and does not fold.
    Push atA, atB;
    for (int attempt = 0; attempt < 2; ++attempt) {
        HevKrRefPtr<KrxNurbsDiPar> patch;
        double length = 0.0;
        int spans = 8;
        if (!build(atA, atB, patch, length, spans)) return false;
        if (attempt == 1) {
            atA = pushFor(patch, 0.0, 1.0);
            atB = pushFor(patch, length, -1.0);
            if (atA.c == 0.0 && atB.c == 0.0) return false;
            spans = 8;
            if (!build(atA, atB, patch, length, spans)) return false;
        }
        bool meets = false;
        for (; spans <= 64; spans *= 2) {
            if (spans > 8) {
                const double worst = buildPatch(spans, atA, atB, patch, length);
                if (worst < 0.0 || worst > m_tolerance) break;
            }
            const double angleAtA = stripAngle(patch, A, UA1, gapA, innerA, 0.0);
            const double angleAtB = stripAngle(patch, B, UB0, gapB, innerB, length);
            const double depth = foldDepth(patch, length, spans);
            const bool folded = depth > m_tolerance;
            if (angleAtA <= m_angularTolerance && angleAtB <= m_angularTolerance && !folded) {
                meets = true;
                break;
            }
        }
        if (!meets) continue;

        // 5. Store.
        store(patch);
        return true;
    }
    return false;
}

bool HevKrTopFilletGapSegment210::CutLeaningCorner(
    HevKrTopEdge* edge, const std::function<void(const HevKrRefPtr<KrxNurbsDiPar>&)>& store) {
    KrxNurbsDiPar* A = m_firstSurface.Get();
    KrxNurbsDiPar* B = m_secondSurface.Get();
    double UA0, UA1, VA0, VA1, UB0, UB1, VB0, VB1;
    A->GetDomain(UA0, UA1, VA0, VA1);
    B->GetDomain(UB0, UB1, VB0, VB1);
    CornerSides ends;
    ends.A = A, ends.uA = UA1, ends.gapA = m_side == 1 ? VA0 : VA1, ends.innerA = m_side == 1 ? VA1 : VA0;
    ends.B = B, ends.uB = UB0, ends.gapB = m_side == 1 ? VB0 : VB1, ends.innerB = m_side == 1 ? VB1 : VB0;
    ends.support = m_support.Get();
    ends.edge = edge;
    HevKrRefPtr<KrxNurbsPCurve> cutOnA, cutOnB;
    double pairedAngle = 0.0;
    const HevKrRefPtr<KrxNurbsDiPar> patch =
        CutRunsCorner(ends, m_side, m_tolerance, m_angularTolerance, cutOnA, cutOnB, pairedAngle);
    if (!patch) return false;
    HevKrRefPtr<HevKrTopBody> trimA, trimB;
    if (m_factory) {
        if (cutOnA && !(trimA = m_factory->CreateBodyFromPCurve(m_config.Get(), cutOnA, false))) return false;
        if (cutOnB && !(trimB = m_factory->CreateBodyFromPCurve(m_config.Get(), cutOnB, false))) return false;
    }
    store(patch);
    m_firstTrimCurve = trimA;
    m_secondTrimCurve = trimB;
    m_patchNormalAngle = std::max(m_patchNormalAngle, pairedAngle);
    return true;
}
