/*
 * Joins two surface parameter points with a curve in the parameter plane, evens out the turning
 * along a point polygon, and reshapes a single-span 3D curve from a four-point polygon whose legs
 * grow by a constant ratio. BlendPCurve can first blend in space and fit the result back onto the
 * surface; when that yields nothing it blends directly in the parameter plane. The two polygon
 * functions are independent of it and work on copies, so the caller's data changes only once every
 * check has passed.
 */
#include "kernel/queries/KrxCurveShaping.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include "framework/HevKrException.h"
#include "kernel/blends/KrxBlendCrvOperator.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/fitting/KrxPCurveFitting.h"
#include "kernel/primitives/Krx3DLine.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

namespace {

constexpr double kShapingPi = 3.14159265358979323846;
// Samples of the space blend fitted back onto the surface.
constexpr int kShapingSamples = 10;
constexpr double kShapingFitTolerance = 0.1;
constexpr double kShapingKnotSpacing = 0.001;
// Mean end turn (radians) below which the ends of a polygon run straight.
constexpr double kShapingStraightTurn = 1e-9;

bool ShapingFinite2D(double x, double y) { return std::isfinite(x) && std::isfinite(y); }

bool ShapingFinite3D(const Krx3DPoint& p) {
    return std::isfinite(p.GetX()) && std::isfinite(p.GetY()) && std::isfinite(p.GetZ());
}

// The space blend between the surface points fitted back onto the surface;
// empty when any step yields nothing.
HevKrRefPtr<KrxNurbsPCurve> ShapingSpaceBlend(int startFlag, const Krx2DPoint& A, const Krx2DVector& dA, int endFlag,
                                              const Krx2DPoint& B, const Krx2DVector& dB, KrxNurbsDiPar* surface) {
    // The three vectors are refilled for the end point below, so SA and tA must be taken from them
    // before the second evaluation.
    std::vector<double> S, Su, Sv;
    const double uvA[2] = {A[0], A[1]};
    surface->EvaluateFirst(uvA, S, Su, Sv);
    if (S.size() < 3 || Su.size() < 3 || Sv.size() < 3) {
        return {};
    }
    const Krx3DPoint SA(S[0], S[1], S[2]);
    // Chain rule: a parameter direction (x, y) becomes x * Su + y * Sv in space. With dA = (2, 1),
    // Su = (1, 0, 0) and Sv = (0, 3, 0) the tangent is (2, 3, 0).
    const Krx3DVector tA(dA.GetX() * Su[0] + dA.GetY() * Sv[0], dA.GetX() * Su[1] + dA.GetY() * Sv[1],
                         dA.GetX() * Su[2] + dA.GetY() * Sv[2]);
    const double uvB[2] = {B[0], B[1]};
    surface->EvaluateFirst(uvB, S, Su, Sv);
    if (S.size() < 3 || Su.size() < 3 || Sv.size() < 3) {
        return {};
    }
    const Krx3DPoint SB(S[0], S[1], S[2]);
    const Krx3DVector tB(dB.GetX() * Su[0] + dB.GetY() * Sv[0], dB.GetX() * Su[1] + dB.GetY() * Sv[1],
                         dB.GetX() * Su[2] + dB.GetY() * Sv[2]);

    KrxBlendCrvOperator blend(SA, SB, 1);
    if (startFlag > 0) {
        blend.SetStartTangent(tA);
    }
    if (endFlag > 0) {
        blend.SetEndTangent(tB);
    }
    if (!blend.Compute()) {
        return {};
    }
    HevKrRefPtr<KrxNurbsMonoForm> Q = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(blend.GetResult());
    if (!Q) {
        return {};
    }
    const double t0 = Q->GetStartParameter();
    const double t1 = Q->GetEndParameter();
    // The negated test also refuses a NaN bound, not just an empty or reversed range.
    if (!(t1 > t0)) {
        return {};
    }
    double points[3 * kShapingSamples];
    double tangents[3 * kShapingSamples];
    double parameters[kShapingSamples];
    for (int i = 0; i < kShapingSamples; ++i) {
        // Both ends are sampled, since i / 9 runs from 0 to 1: on [0, 3] the step is 1/3 and the
        // last sample lies at 3. Points and tangents are packed as xyz triples, hence the offsets
        // of 3 * i.
        const double t = t0 + (static_cast<double>(i) / (kShapingSamples - 1)) * (t1 - t0);
        parameters[i] = t;
        Q->Evaluate(t, points + 3 * i, tangents + 3 * i);
    }
    KrxPCurveFitting fitting(surface);
    if (!fitting.SetPointsAndTangents(points, tangents, parameters, kShapingSamples)) {
        return {};
    }
    KrxNurbsMonoForm fitted;
    // The knots span the same [t0, t1] as the sample parameters, so the samples and the fitted
    // curve share one parametrisation. A result of zero or less counts as failure.
    if (fitting.Fit(KrxKnotVector(4, t0, t1, kShapingKnotSpacing), fitted, kShapingFitTolerance) <= 0) {
        return {};
    }
    if (!fitted.CheckControlPoints(true, nullptr)) {
        return {};
    }
    return HevKrRefPtr<KrxNurbsPCurve>::Adopt(new KrxNurbsPCurve(fitted, surface));
}

// The blend in the parameter plane, its (x, y) control points as a Bezier
// curve on [0, 1].
HevKrRefPtr<KrxNurbsPCurve> ShapingPlaneBlend(int startFlag, const Krx2DPoint& A, const Krx2DVector& dA, int endFlag,
                                              const Krx2DPoint& B, const Krx2DVector& dB, KrxNurbsDiPar* surface,
                                              int mode) {
    // The parameter points are lifted to z = 0 so that the same blend operator serves the plane; z
    // is dropped again when the control points are read back.
    KrxBlendCrvOperator blend(Krx3DPoint(A[0], A[1], 0.0), Krx3DPoint(B[0], B[1], 0.0), 1);
    if (startFlag > 0) {
        blend.SetStartTangent(Krx3DVector(dA.GetX(), dA.GetY(), 0.0));
    }
    if (endFlag > 0) {
        blend.SetEndTangent(Krx3DVector(dB.GetX(), dB.GetY(), 0.0));
    }
    // A negative mode leaves the operator's own setting in place.
    if (mode >= 0) {
        blend.SetMode(mode);
    }
    if (!blend.Compute()) {
        return {};
    }
    HevKrRefPtr<KrxNurbsMonoForm> R = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(blend.GetResult());
    if (!R) {
        return {};
    }
    const int count = R->GetTotalNumberOfControlPoints();
    if (count < 2) {
        return {};
    }
    std::vector<double> coordinates;
    coordinates.reserve(2 * static_cast<std::size_t>(count));
    std::vector<double> stored;
    for (int i = 0; i < count; ++i) {
        R->GetControlPoint(0, i, stored);
        if (stored.size() < 2 || !ShapingFinite2D(stored[0], stored[1])) {
            return {};
        }
        coordinates.push_back(stored[0]);
        coordinates.push_back(stored[1]);
    }
    const KrxNurbsMonoForm form(coordinates, KrxKnotVector(count, 0.0, 1.0, kShapingKnotSpacing), 2, 1, false);
    return HevKrRefPtr<KrxNurbsPCurve>::Adopt(new KrxNurbsPCurve(form, surface));
}

}  // namespace

// The mode reaches only the plane blend, so it has no effect when the space blend succeeds. A
// tangent is checked only if its flag is positive; otherwise its values do not matter.
HevKrRefPtr<KrxNurbsPCurve>& BlendPCurve(HevKrRefPtr<KrxNurbsPCurve>& out, int startFlag, const Krx2DPoint& A,
                                         const Krx2DVector& dA, int endFlag, const Krx2DPoint& B,
                                         const Krx2DVector& dB, KrxNurbsDiPar* surface, int mode, int flag3D) {
    out.Reset();
    // A curve on no surface (or one of order 1, without derivatives), or
    // between points that are not points, is none.
    if (surface == nullptr || surface->GetOrderU() < 2 || surface->GetOrderV() < 2 || !ShapingFinite2D(A[0], A[1]) ||
        !ShapingFinite2D(B[0], B[1]) ||
        (startFlag > 0 && !ShapingFinite2D(dA.GetX(), dA.GetY())) ||
        (endFlag > 0 && !ShapingFinite2D(dB.GetX(), dB.GetY()))) {
        return out;
    }
    if (flag3D > 0) {
        try {
            // An exception here counts as an empty result, so the plane blend still gets its turn.
            // Exceptions of other types pass through to the caller.
            out = ShapingSpaceBlend(startFlag, A, dA, endFlag, B, dB, surface);
        } catch (const HevKrException&) {
            out.Reset();
        }
    }
    if (!out) {
        try {
            out = ShapingPlaneBlend(startFlag, A, dA, endFlag, B, dB, surface, mode);
        } catch (const HevKrException&) {
            out.Reset();
        }
    }
    return out;
}

// Slides interior vertices along the ray from a neighbour until the turn at each meets its target;
// the first and last points never move. With hold, vertex k stays put. Without it, k is the one
// vertex to move if single is set, and otherwise only decides from which end the sweep starts.
// True can also mean that vertices stayed where they were.
bool DistributePolygonAngles(std::vector<Krx3DPoint>& polygon, int k, bool single, int mode, bool hold) {
    const int n = static_cast<int>(polygon.size());
    // Three points would make the ramp's divisor n - 3 zero.
    if (n <= 3) {
        return false;
    }
    if (single && !hold && (k < 1 || k > n - 2)) {
        return false;
    }
    for (const Krx3DPoint& p : polygon) {
        if (!ShapingFinite3D(p)) {
            return false;
        }
    }
    std::vector<Krx3DPoint> q(polygon);
    // Work starts from the end nearer to k: with n = 7 and k = 5, 5 > 3 holds, the copy is flipped
    // and k becomes 1. The flip is undone before the result is stored.
    const bool reversed = !hold && k > (n - 1) / 2;
    if (reversed) {
        std::reverse(q.begin(), q.end());
        k = n - 1 - k;
    }

    // The angle between the first and last legs is shared evenly by the n - 2 interior vertices:
    // 90 degrees over six points gives f = 22.5 degrees.
    const double T = (q[1] - q[0]).AngleTo(q[static_cast<std::size_t>(n - 1)] - q[static_cast<std::size_t>(n - 2)]);
    const double f = T / (n - 2);
    const double g = (q[1] - q[0]).LineAngleTo(q[2] - q[1]);
    const double h = (q[static_cast<std::size_t>(n - 2)] - q[static_cast<std::size_t>(n - 3)])
                         .LineAngleTo(q[static_cast<std::size_t>(n - 1)] - q[static_cast<std::size_t>(n - 2)]);

    std::vector<double> target(static_cast<std::size_t>(n), f);
    // Modes 0 and 1, and a single vertex, keep the uniform target f. Other modes ramp from the
    // first end turn g to the last one h, linearly unless the mode is 3, 4 or 5.
    if (!(mode == 0 || mode == 1 || single)) {
        std::vector<double> a(static_cast<std::size_t>(n), 0.0);
        double sum = 0.0;
        for (int j = 1; j <= n - 2; ++j) {
            double v = static_cast<double>(j - 1) / (n - 3);
            if (mode == 3) {
                v = std::sqrt(v);
            } else if (mode == 4) {
                v = v * v;
            } else if (mode == 5) {
                v = (1.0 - std::cos(kShapingPi * v)) / 2.0;
            }
            // For n = 5, g = 0.1 and h = 0.3 a linear ramp gives 0.1, 0.2, 0.3 with mean 0.2. If f
            // = 0.3, the scaling below turns these into 0.15, 0.3, 0.45, which still add up to T =
            // 0.9.
            a[static_cast<std::size_t>(j)] = g + (h - g) * v;
            sum += a[static_cast<std::size_t>(j)];
        }
        // Straight ends give no ramp: every target is then undefined and
        // every vertex stays. End turns below the angle resolution of the
        // points count as straight: their ratios would be noise.
        const double mean = sum / (n - 2);
        for (int j = 1; j <= n - 2; ++j) {
            target[static_cast<std::size_t>(j)] = mean > kShapingStraightTurn
                                                      ? f * a[static_cast<std::size_t>(j)] / mean
                                                      : std::numeric_limits<double>::quiet_NaN();
        }
    }

    // Moves vertex j along its ray from anchor b, so the direction from b to j is kept while the
    // turn towards l changes. Neighbours are read where they are now, so earlier moves count.
    const auto place = [&](int j, int b, int l) {
        const double C = target[static_cast<std::size_t>(j)];
        Krx3DPoint& Qj = q[static_cast<std::size_t>(j)];
        const Krx3DPoint& QB = q[static_cast<std::size_t>(b)];
        const Krx3DPoint& QL = q[static_cast<std::size_t>(l)];
        const Krx3DVector ray = Qj - QB;
        const double current = ray.Length();
        // An undefined target ends here, as does a vertex lying on its anchor, which has no ray to
        // move along.
        if (!std::isfinite(C) || !(current > 0.0)) {
            return;
        }
        const double d = ray.AngleTo(QL - QB);
        const double s = (QL - QB).Length();
        // On the ray from the anchor the turn at the vertex runs from d (at
        // the anchor) towards pi: a smaller target cannot be met there, and
        // the point the other branch of the triangle gives would fold the
        // polygon back (a turn of pi - C). The vertex then stays.
        if (d > C) {
            return;
        }
        // For C = 0 the computed sine of pi is about 1.2e-16 rather than 0, so the test below
        // needs a threshold.
        const double divisor = std::sin(kShapingPi - C);
        if (!(std::fabs(divisor) > 1e-15)) {
            return;
        }
        // Law of sines in the triangle b, j, l: the angle at j is pi - C and the one at l is C -
        // d. With s = 2, d = 30 and C = 60 degrees, r = 2 * 0.5 / 0.866 = 1.155.
        const double r = s * std::sin(C - d) / divisor;
        if (!std::isfinite(r)) {
            return;
        }
        Qj = QB + ray * (r / current);
    };

    if (!hold) {
        if (single) {
            place(k, k - 1, k + 1);
        } else {
            // The ascending order matters: moving j + 1 along its ray from j keeps that leg's
            // direction, so the turn just set at j survives.
            for (int j = 1; j <= n - 2; ++j) {
                place(j, j - 1, j + 1);
            }
        }
    } else if (k >= 2) {
        // Each vertex is anchored on the neighbour farther from k. A k beyond n - 2 matches no
        // vertex, so all are then anchored on their lower neighbour.
        for (int j = 1; j <= n - 2; ++j) {
            if (j == k) {
                continue;
            }
            if (j < k) {
                place(j, j - 1, j + 1);
            } else {
                place(j, j + 1, j - 1);
            }
        }
    } else {
        // Here k = 1 holds the first interior vertex, and a smaller k holds none. Descending with
        // the upper neighbour as anchor preserves the turns already set.
        for (int j = n - 2; j >= 1; --j) {
            if (j == k) {
                continue;
            }
            place(j, j + 1, j - 1);
        }
    }

    if (reversed) {
        std::reverse(q.begin(), q.end());
    }
    polygon = q;
    return true;
}

// Accepts only a single span with as many control points as its order, at least four. The end
// points stay, and the inner points are recomputed from the lines of the end legs.
bool ShapeCubicByGeometricPolygon(KrxNurbsMonoForm* curve) {
    if (curve == nullptr) {
        return false;
    }
    const int n = curve->GetNumberOfControlPoints();
    if (n <= 3 || curve->GetTotalNumberOfControlPoints() != n || curve->GetOrder() != n || curve->GetDimension() != 3) {
        return false;
    }
    Krx3DPoint P0, P1, Pm, Pn;
    curve->GetControlPoint(0, 0, P0);
    curve->GetControlPoint(0, 1, P1);
    curve->GetControlPoint(0, n - 2, Pm);
    curve->GetControlPoint(0, n - 1, Pn);
    if (!ShapingFinite3D(P0) || !ShapingFinite3D(P1) || !ShapingFinite3D(Pm) || !ShapingFinite3D(Pn)) {
        return false;
    }
    const Krx3DVector t = P1 - P0;
    const Krx3DVector b = Pm - Pn;
    // Parallel end legs have no single crossing point, and their cross product could not define
    // the local frame.
    if (t.IsParallelTo(b)) {
        return false;
    }

    // The work is done on a copy: a curve that cannot be shaped stays as it
    // was, whatever its order.
    KrxNurbsMonoForm work(*curve);
    // The construction needs exactly two inner points, so a higher order is first lowered to 4.
    // The original end points and end legs are then written back, because they define the lines to
    // intersect.
    if (n > 4) {
        if (!work.ElevateOrder(4 - n) || work.GetNumberOfControlPoints() != 4) {
            return false;
        }
        work.SetControlPoint(0, 0, P0);
        work.SetControlPoint(0, 1, P0 + t);
        work.SetControlPoint(0, 2, Pn + b);
        work.SetControlPoint(0, 3, Pn);
    }

    // Local frame: start at the origin, start leg along +X, turning towards
    // +Y.
    const Krx3DVector X = t.GetNormalized();
    // This is minus b without its part along t, the side towards which the end leg runs. The turn
    // th is therefore a positive rotation in local x and y.
    const Krx3DVector Y = t.Cross(t.Cross(b)).GetNormalized();
    const Krx3DVector Z = t.Cross(b).GetNormalized();
    const auto toLocal = [&](const Krx3DPoint& p) {
        const Krx3DVector w = p - P0;
        return Krx3DPoint(w.Dot(X), w.Dot(Y), w.Dot(Z));
    };
    const auto toGlobal = [&](const Krx3DPoint& p) { return P0 + X * p.GetX() + Y * p.GetY() + Z * p.GetZ(); };
    Krx3DPoint Q[4];
    for (int i = 0; i < 4; ++i) {
        Krx3DPoint p;
        work.GetControlPoint(0, i, p);
        Q[i] = toLocal(p);
    }

    const Krx3DLine startLine(Q[0], Q[1] - Q[0]);
    const Krx3DLine endLine(Q[3], Q[2] - Q[3]);
    double tEnd = 0.0, tStart = 0.0;
    if (startLine.IntersectWithTolerance(endLine, -1e6, 1e6, -1e6, 1e6, 1e-5, tEnd, tStart) != 1) {
        return false;
    }
    Krx3DPoint T;
    startLine.PointAt(tStart, T);

    const Krx3DVector h3 = T - Q[0];
    const Krx3DVector w3 = Q[3] - T;
    const double hx = h3.GetX(), hy = h3.GetY();
    const double gx = Q[3].GetX() - Q[0].GetX(), gy = Q[3].GetY() - Q[0].GetY();
    const double th = Krx3DVector(hx, hy, 0.0).AngleTo(Krx3DVector(w3.GetX(), w3.GetY(), 0.0));
    double c = std::hypot(hx, hy);
    const double D = std::cos(th / 2.0), E = std::sin(th / 2.0);
    // (rhx, rhy) and (rrhx, rrhy) are h rotated by th / 2 and by th. The new legs are c * h, c * N
    // * rh and c * N * N * rrh: equal turns, lengths in the ratio N.
    const double rhx = D * hx - E * hy, rhy = E * hx + D * hy;
    const double rrhx = (D * D - E * E) * hx - 2.0 * E * D * hy, rrhy = 2.0 * E * D * hx + (D * D - E * E) * hy;
    const auto cross = [](double ax, double ay, double bx, double by) { return ax * by - ay * bx; };
    const double I = cross(gx, gy, rrhx, rrhy);
    double N = 1.0;
    if (I != 0.0) {
        const double p = cross(gx, gy, rhx, rhy) / (2.0 * I);
        const double qq = cross(gx, gy, hx, hy) / I;
        // Without two distinct real roots N stays 1, which makes the three legs equally long.
        if (p * p > qq) {
            N = -p + std::sqrt(p * p - qq);
        }
    }
    // The x components of the sum fix c. For h = (1, 0), g = (1, 1) and a 90 degree turn, N = 1, S
    // = 1.707 and c = 0.586, so the inner points are (0.586, 0) and (1, 0.414).
    const double S = hx + N * rhx + N * N * rrhx;
    if (S != 0.0) {
        c = gx / S;
    }
    if (!std::isfinite(c) || !std::isfinite(N)) {
        return false;
    }
    const Krx3DPoint L1(Q[0].GetX() + c * hx, Q[0].GetY() + c * hy, 0.0);
    const Krx3DPoint L2(L1.GetX() + c * N * rhx, L1.GetY() + c * N * rhy, 0.0);
    // The end point keeps its place: the new legs end on it.
    work.SetControlPoint(0, 1, toGlobal(L1));
    work.SetControlPoint(0, 2, toGlobal(L2));
    work.SetControlPoint(0, 0, P0);
    work.SetControlPoint(0, 3, Pn);
    // Restores the original order, so the caller's curve keeps its number of control points.
    if (n > 4 && !work.ElevateOrder(n - 4)) {
        return false;
    }
    *curve = work;
    return true;
}
