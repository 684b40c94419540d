#include "features/other/RynIntersectionOperator.h"

#include "features/other/RynConstructionInputs.h"
#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrNumberText.h"
#include "framework/HevKrParList.h"
#include "framework/HevKrString.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/primitives/Krx3DBox.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "model/features/HevKrParFactory.h"
#include "operators/base/HevKrConvertBezierTopOperator.h"
#include "operators/base/HevKrMeasuredDeviation.h"
#include "operators/base/HevKrTopAssembleOperator.h"
#include "operators/base/HevKrTopIntersectBodyAtBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"

#include <algorithm>
#include <memory>
#include <cmath>

namespace intersection_curve {

constexpr const char* kIntersectionMessages = "ZorIntersectionDlgWnd";
constexpr const char* kNotIntersecting = "SurfacesNotIntersecting";
constexpr const char* kOnlyTouching = "SurfacesOnlyTouch";
constexpr const char* kCoincident = "SurfacesCoincide";
constexpr const char* kOutsideTolerance = "IntersectionOutsideTolerance";
constexpr const char* kNotTraced = "IntersectionNotTraced";
// Normals closer than this along the whole curve: the surfaces touch there
// (two branches 0.4 apart on a cylinder of radius 20 still cross at 0.01).
constexpr double kTouchingAngle = 1e-3;
constexpr int kContactSamples = 24;
// The join of several intersection curves closes only gaps within the
// tolerance: pieces farther apart are separate branches (a branch leaving a
// surface's boundary ends there), and a gap inside a branch is a part the
// intersection missed, which the completeness check below measures.
constexpr double kJoinSecondTolerance = 0.001;

// A plane patch in the construction plane that reaches past the body on
// every side. The host intersects nothing beyond its coordinate range, so a
// patch reaching a million units out would meet nothing at all; one centred
// at the body's box and wider than its diagonal meets the body wherever the
// infinite plane does.
HevKrRefPtr<HevKrTopObject> PlanePatchAround(const HevKrTopObject& body, const KrxMatPlane& plane) {
    HevKrRefPtr<HevKrTopObject> out;
    Krx3DBox box;
    body.GetBoundingBox(box);
    Krx3DPoint lo, hi;
    box.GetMin(lo);
    box.GetMax(hi);
    Krx3DPoint origin;
    Krx3DVector x, y;
    plane.GetOrigin(origin);
    plane.GetAxes(x, y);
    const Krx3DVector normal = x.Cross(y);
    const Krx3DPoint centre(0.5 * (lo[0] + hi[0]), 0.5 * (lo[1] + hi[1]), 0.5 * (lo[2] + hi[2]));
    const double diagonal = lo.DistanceTo(hi);
    if (!std::isfinite(diagonal) || !(normal.Length() > 0.0)) return out;
    const double h = diagonal + 1.0;
    const double lift = normal.Dot(centre - origin) / normal.Dot(normal);
    const Krx3DPoint foot = centre - normal * lift;
    // Y changes fastest: (-X, -Y), (-X, +Y), (+X, -Y), (+X, +Y).
    const Krx3DPoint corners[4] = {foot - x * h - y * h, foot - x * h + y * h, foot + x * h - y * h,
                                   foot + x * h + y * h};
    std::vector<double> values;
    for (const Krx3DPoint& p : corners) {
        values.insert(values.end(), {p[0], p[1], p[2]});
    }
    const KrxKnotVector knots(2, 0.0, 1.0, 0.001);
    auto surface = HevKrRefPtr<KrxNurbsDiPar>::Adopt(new KrxNurbsDiPar(values, knots, knots, 3, false));
    HevKrRefPtr<HevKrTopFactory>& factory = HevKrTopFactory::Instance();
    if (factory) out = factory->CreateBodyFromSurface(nullptr, surface, 1);
    return out;
}

// The largest distance of the curve from either body, measured densely.
// Invalid when it could not be measured.
HevKrMeasuredDeviation LargestDistance(const HevKrTopBody& curve, const HevKrTopBody& first,
                                       const HevKrTopBody& second) {
    // Their surfaces, where the bodies have faces: the curve must lie on
    // both (a construction plane's patch is a body of one face too).
    HevKrDistanceReference a = HevKrDistanceToFaceSurfaces(first);
    HevKrDistanceReference b = HevKrDistanceToFaceSurfaces(second);
    if (!a) a = HevKrDistanceToBody(&first);
    if (!b) b = HevKrDistanceToBody(&second);
    return HevKrMeasureBodyCurvesDeviation(curve, [&](const Krx3DPoint& p, double*) {
        const double da = a(p, nullptr);
        const double db = b(p, nullptr);
        return da < 0.0 || db < 0.0 ? -1.0 : std::max(da, db);
    });
}

// How the two surfaces meet along a result curve: crossing, touching (their
// normals parallel all along it) or lying on each other (touching, and a
// step off the curve on the first surface stays on the second).
enum class Contact { Crossing, Touching, Coincident };

Contact ContactAlong(const HevKrTopBody& curve, const HevKrTopBody& first, const HevKrTopBody& second,
                     double tolerance) {
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    curve.GetEdgesWithSenses(edges, 0);
    bool touching = false;
    bool lyingOn = true;
    for (const HevKrRefPtr<HevKrTopEdge>& edge : edges) {
        if (!edge) continue;
        double t0 = 0.0, t1 = 0.0;
        edge->GetDomain(t0, t1);
        const double length = edge->GetLength();
        const double step = std::max(100.0 * tolerance, 0.05 * std::max(length, 0.0));
        for (int k = 0; k <= kContactSamples; ++k) {
            Krx3DPoint p, f1, f2;
            Krx3DVector tangent, n1, n2;
            edge->Evaluate(t0 + (t1 - t0) * k / kContactSamples, p, &tangent);
            if (first.ClosestPoint(p, &f1, &n1, 0.0) < 0.0 || second.ClosestPoint(p, &f2, &n2, 0.0) < 0.0) {
                return Contact::Crossing;
            }
            const double angle = n1.LineAngleTo(n2);
            if (!std::isfinite(angle) || angle > kTouchingAngle) return Contact::Crossing;
            touching = true;
            // Across the curve on the first surface, both ways.
            const Krx3DVector across = n1.Cross(tangent);
            if (!(across.Length() > 0.0)) continue;
            const Krx3DVector unit = across * (1.0 / across.Length());
            bool on = false;
            for (double side : {-1.0, 1.0}) {
                Krx3DPoint q;
                if (first.ClosestPoint(p + unit * (side * step), &q, nullptr, 0.0) < 0.0) continue;
                if (second.ClosestPoint(q, nullptr, nullptr, 0.0) <= tolerance && q.DistanceTo(p) > 0.5 * step) on = true;
            }
            lyingOn = lyingOn && on;
        }
    }
    if (!touching) return Contact::Crossing;
    return lyingOn ? Contact::Coincident : Contact::Touching;
}


// One untrimmed surface of an input, with what the completeness check asks
// of it: points, normals, feet of points and its boundary (sides that are
// no seam).
class CheckSurface {
public:
    explicit CheckSurface(KrxNurbsDiPar* surface) : m_surface(surface) {
        m_surface->GetDomain(m_lo[0], m_hi[0], m_lo[1], m_hi[1]);
        Krx3DBox box;
        for (int dir = 0; dir < 2; ++dir) {
            // A direction is closed when its two sides coincide all along.
            bool closed = true;
            for (int k = 0; k <= 4 && closed; ++k) {
                double a[2], b[2];
                a[dir] = m_lo[dir];
                b[dir] = m_hi[dir];
                a[1 - dir] = b[1 - dir] = m_lo[1 - dir] + (m_hi[1 - dir] - m_lo[1 - dir]) * k / 4.0;
                closed = At(a).DistanceTo(At(b)) <= 1e-9 * (1.0 + At(a).DistanceTo(Krx3DPoint(0, 0, 0)));
            }
            m_closed[dir] = closed;
        }
    }
    Krx3DPoint At(const double* uv) const {
        Krx3DPoint p;
        m_surface->EvaluatePointTo(uv, p);
        return p;
    }
    void Derivatives(const double* uv, Krx3DVector& su, Krx3DVector& sv) const { m_surface->EvaluateFirstTo(uv, su, sv); }
    Krx3DVector Normal(const double* uv) const {
        Krx3DVector n;
        m_surface->EvaluateNormal(uv, n);
        return n;
    }
    // Distance to the foot (uv in and out; with `local`, searched from uv);
    // negative without an answer.
    // The kernel's foot is polished by Gauss-Newton steps: the signs of
    // distances near zero decide where the surfaces cross.
    // A local search that stops on a seam is tried again from the seam's
    // other side: it cannot pass the seam itself.
    double Foot(const Krx3DPoint& p, double* uv, bool local) const {
        // From a start near the foot, Gauss-Newton steps inside the domain
        // reach it at a fraction of the kernel's search; where they do not
        // settle on a foot p lies straight above, the kernel searches.
        if (local) {
            double q[2] = {uv[0], uv[1]};
            double d = -1.0;
            bool settled = false;
            for (int it = 0; it < 10 && !settled; ++it) {
                Krx3DVector su, sv;
                m_surface->EvaluateFirstTo(q, su, sv);
                const Krx3DVector r = At(q) - p;
                d = r.Length();
                const double a = su.Dot(su), b = su.Dot(sv), c = sv.Dot(sv);
                if (!std::isfinite(d) || !(a > 1e-300) || !(c > 1e-300)) break;
                const double g[2] = {r.Dot(su), r.Dot(sv)};
                const double scale[2] = {std::sqrt(a) * (d + 1.0), std::sqrt(c) * (d + 1.0)};
                // A parameter on a side of the domain that the distance
                // pulls outwards stays there (a foot on the boundary).
                bool held[2] = {false, false};
                for (int dir = 0; dir < 2; ++dir) {
                    const double tiny = 1e-12 * (m_hi[dir] - m_lo[dir]);
                    held[dir] = !m_closed[dir] && ((q[dir] <= m_lo[dir] + tiny && g[dir] > 0.0) ||
                                                   (q[dir] >= m_hi[dir] - tiny && g[dir] < 0.0));
                }
                bool small = true;
                for (int dir = 0; dir < 2; ++dir) small = small && (held[dir] || std::fabs(g[dir]) <= 1e-11 * scale[dir]);
                if (small) {
                    settled = true;
                    break;
                }
                double step[2] = {0.0, 0.0};
                if (!held[0] && !held[1]) {
                    const double det = a * c - b * b;
                    if (!(det > 1e-300)) break;
                    step[0] = -(c * g[0] - b * g[1]) / det;
                    step[1] = -(a * g[1] - b * g[0]) / det;
                } else if (!held[0]) {
                    step[0] = -g[0] / a;
                } else if (!held[1]) {
                    step[1] = -g[1] / c;
                }
                // Across a seam the parameter goes on from the other side.
                for (int dir = 0; dir < 2; ++dir) {
                    double next = q[dir] + step[dir];
                    const double span = m_hi[dir] - m_lo[dir];
                    if (m_closed[dir] && std::fabs(step[dir]) < 0.5 * span) {
                        if (next < m_lo[dir]) next += span;
                        if (next > m_hi[dir]) next -= span;
                    }
                    q[dir] = std::min(std::max(next, m_lo[dir]), m_hi[dir]);
                }
            }
            if (settled) {
                uv[0] = q[0];
                uv[1] = q[1];
                return d;
            }
        }
        double d = m_surface->ClosestPoint(p, uv, local);
        if (!(d >= 0.0) || !std::isfinite(d)) return d;
        if (local) {
            for (int dir = 0; dir < 2; ++dir) {
                if (!m_closed[dir]) continue;
                const double span = m_hi[dir] - m_lo[dir];
                const double atLo = uv[dir] - m_lo[dir], atHi = m_hi[dir] - uv[dir];
                if (std::min(atLo, atHi) > 1e-9 * span) continue;
                double other[2] = {uv[0], uv[1]};
                other[dir] = atLo < atHi ? m_hi[dir] - 1e-6 * span : m_lo[dir] + 1e-6 * span;
                const double e = m_surface->ClosestPoint(p, other, true);
                if (e >= 0.0 && e < d) {
                    d = e;
                    uv[0] = other[0];
                    uv[1] = other[1];
                }
            }
        }
        for (int it = 0; it < 3; ++it) {
            Krx3DVector su, sv;
            m_surface->EvaluateFirstTo(uv, su, sv);
            const Krx3DVector r = At(uv) - p;
            const double a = su.Dot(su), b = su.Dot(sv), c = sv.Dot(sv);
            const double det = a * c - b * b;
            if (!(det > 1e-300)) break;
            const double gu = r.Dot(su), gv = r.Dot(sv);
            double q[2] = {uv[0] - (c * gu - b * gv) / det, uv[1] - (a * gv - b * gu) / det};
            for (int dir = 0; dir < 2; ++dir) q[dir] = std::min(std::max(q[dir], m_lo[dir]), m_hi[dir]);
            const double e = At(q).DistanceTo(p);
            if (!(e < d)) break;
            d = e;
            uv[0] = q[0];
            uv[1] = q[1];
        }
        return d;
    }
    // The distance of p from the surface signed by the normal at its foot.
    // Only a foot that p lies straight above (along the normal) signs the
    // distance: a foot on the boundary, or one a local search stopped at
    // (a pole), says nothing of the side p is on.
    double Signed(const Krx3DPoint& p, double* uv, bool local, bool& ok) const {
        for (int attempt = 0; attempt < 2; ++attempt) {
            const bool fromStart = local && attempt == 0;
            double d = Foot(p, uv, fromStart);
            ok = d >= 0.0 && std::isfinite(d);
            if (!ok) return 0.0;
            const Krx3DVector n = Normal(uv);
            const Krx3DVector r = p - At(uv);
            const double along = r.Dot(n);
            if (d <= 1e-12 * (1.0 + p.DistanceTo(Krx3DPoint(0, 0, 0))) || std::fabs(along) >= (1.0 - 1e-6) * d) {
                return along < 0.0 ? -d : d;
            }
            // A foot on the domain's boundary is where a point beyond the
            // surface's reach has its foot: a search of the whole surface
            // finds no better one.
            if (!fromStart || OnDomainBoundary(uv)) break;
        }
        ok = false;
        return 0.0;
    }
    // Whether p (whose foot is at uv) lies within tol of a side of the
    // domain that is no seam.
    bool NearBoundary(const Krx3DPoint& p, const double* uv, double tol) const {
        for (int dir = 0; dir < 2; ++dir) {
            if (m_closed[dir]) continue;
            for (double side : {m_lo[dir], m_hi[dir]}) {
                double q[2] = {uv[0], uv[1]};
                q[dir] = side;
                if (At(q).DistanceTo(p) <= tol) return true;
            }
        }
        return false;
    }
    bool OnDomainBoundary(const double* uv) const {
        for (int dir = 0; dir < 2; ++dir) {
            if (m_closed[dir]) continue;
            const double tiny = 1e-9 * (m_hi[dir] - m_lo[dir]);
            if (uv[dir] <= m_lo[dir] + tiny || uv[dir] >= m_hi[dir] - tiny) return true;
        }
        return false;
    }
    double lo(int dir) const { return m_lo[dir]; }
    bool Closed(int dir) const { return m_closed[dir]; }
    double hi(int dir) const { return m_hi[dir]; }

private:
    KrxNurbsDiPar* m_surface;
    double m_lo[2] = {0, 0}, m_hi[2] = {0, 0};
    bool m_closed[2] = {false, false};
};

// The untrimmed surface of a body of one face; null otherwise (the check
// then has no region of its own to search).
HevKrRefPtr<KrxNurbsDiPar> UntrimmedSurfaceOf(const HevKrTopBody& body, double tolerance) {
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    body.GetFaces(faces);
    HevKrRefPtr<KrxNurbsDiPar> surface;
    if (faces.size() != 1 || !faces.front() || !faces.front()->IsUntrimmed(false, tolerance)) return surface;
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
    body.GetSurfaces(surfaces);
    if (surfaces.size() == 1) surface = surfaces.front();
    return surface;
}

// What the search for the true intersection found, apart from any result.
struct Crossings {
    // Points on both surfaces where the first's iso-curves cross the second
    // (and the second's the first).
    std::vector<Krx3DPoint> points;
    // The smallest distance between the surfaces found where they do not
    // cross.
    double nearest = 1e300;
};

constexpr int kCrossingRows = 8;
constexpr int kCrossingSamples = 16;

// Where the iso-curves of `s` cross `o`: the signed distance from `o`
// changes sign between samples; regula falsi then finds the point, which
// counts when it lies on `o` (a sign change across o's boundary is none).
void CrossingsOf(const CheckSurface& s, const CheckSurface& o, double tolerance, Crossings& out,
                 const double* windowLo = nullptr, const double* windowHi = nullptr, int rows = kCrossingRows,
                 int samples = kCrossingSamples) {
    const double wlo[2] = {windowLo ? windowLo[0] : s.lo(0), windowLo ? windowLo[1] : s.lo(1)};
    const double whi[2] = {windowHi ? windowHi[0] : s.hi(0), windowHi ? windowHi[1] : s.hi(1)};
    // A crossing point lies on `o` far closer than the tolerance: surfaces
    // that touch at a point meet its neighbourhood only quadratically.
    const double onTolerance = 1e-6 * tolerance;
    const double zero = 1e-7 * tolerance;
    // Each row starts from the foot of the last row's start.
    double rowFoot[2] = {0, 0};
    bool rowLocal = false;
    for (int dir = 0; dir < 2; ++dir) {
        for (int r = 0; r <= rows; ++r) {
            double uv[2];
            uv[1 - dir] = wlo[1 - dir] + (whi[1 - dir] - wlo[1 - dir]) * r / rows;
            double foot[2] = {rowFoot[0], rowFoot[1]};
            bool local = rowLocal;
            bool havePrev = false;
            double prevParam = 0.0, prevValue = 0.0;
            double prevFoot[2] = {0, 0};
            for (int k = 0; k <= samples; ++k) {
                uv[dir] = wlo[dir] + (whi[dir] - wlo[dir]) * k / samples;
                const Krx3DPoint p = s.At(uv);
                bool ok = false;
                const double value = o.Signed(p, foot, local, ok);
                local = ok;
                if (k == 0 && ok) {
                    rowFoot[0] = foot[0];
                    rowFoot[1] = foot[1];
                    rowLocal = true;
                }
                if (!ok) {
                    havePrev = false;
                    continue;
                }
                out.nearest = std::min(out.nearest, std::fabs(value));
                if (std::fabs(value) <= zero) continue;
                if (havePrev && (value < 0.0) != (prevValue < 0.0)) {
                    // Illinois regula falsi on the iso-curve parameter.
                    double a = prevParam, fa = prevValue, b = uv[dir], fb = value;
                    double fc[2] = {prevFoot[0], prevFoot[1]};
                    double q[2] = {uv[0], uv[1]};
                    int side = 0;
                    bool found = false;
                    for (int it = 0; it < 40; ++it) {
                        const double c = b - fb * (b - a) / (fb - fa);
                        q[dir] = c;
                        bool okc = false;
                        const double v = o.Signed(s.At(q), fc, true, okc);
                        if (!okc) break;
                        if (std::fabs(v) <= zero * 1e-3 || std::fabs(b - a) <= 1e-14 * (1.0 + std::fabs(b))) {
                            found = true;
                            break;
                        }
                        if ((v < 0.0) == (fb < 0.0)) {
                            b = c;
                            fb = v;
                            if (side == -1) fa *= 0.5;
                            side = -1;
                        } else {
                            a = c;
                            fa = v;
                            if (side == 1) fb *= 0.5;
                            side = 1;
                        }
                    }
                    if (found) {
                        const Krx3DPoint c = s.At(q);
                        double g[2] = {fc[0], fc[1]};
                        double d = o.Foot(c, g, true);
                        if (!(d >= 0.0 && d <= onTolerance)) d = o.Foot(c, g, false);
                        if (d >= 0.0 && d <= onTolerance) out.points.push_back(c);
                    }
                }
                havePrev = true;
                prevParam = uv[dir];
                prevValue = value;
                prevFoot[0] = foot[0];
                prevFoot[1] = foot[1];
            }
        }
    }
}

// The smallest distance between the surfaces near the closest sample pair:
// the distance of s's point from o minimised over s's parameters (damped
// Newton on finite differences), for telling surfaces that touch from
// surfaces apart.
double NearestDistance(const CheckSurface& s, const CheckSurface& o) {
    double best[2] = {0, 0};
    double bestValue = 1e300;
    double foot[2] = {0, 0};
    const int n = 2 * kCrossingSamples;
    for (int i = 0; i <= n; ++i) {
        for (int j = 0; j <= n; ++j) {
            const double uv[2] = {s.lo(0) + (s.hi(0) - s.lo(0)) * i / n, s.lo(1) + (s.hi(1) - s.lo(1)) * j / n};
            const double d = o.Foot(s.At(uv), foot, j > 0);
            if (d >= 0.0 && d < bestValue) {
                bestValue = d;
                best[0] = uv[0];
                best[1] = uv[1];
            }
        }
    }
    if (!(bestValue < 1e300)) return bestValue;
    auto f = [&](double u, double v) {
        const double uv[2] = {std::min(std::max(u, s.lo(0)), s.hi(0)), std::min(std::max(v, s.lo(1)), s.hi(1))};
        double g[2] = {foot[0], foot[1]};
        const double d = o.Foot(s.At(uv), g, false);
        return d < 0.0 ? 1e300 : d * d;
    };
    double h[2] = {1e-5 * (s.hi(0) - s.lo(0)), 1e-5 * (s.hi(1) - s.lo(1))};
    double u = best[0], v = best[1];
    double value = f(u, v);
    double damping = 1e-3;
    for (int it = 0; it < 30 && value > 0.0; ++it) {
        const double fpu = f(u + h[0], v), fmu = f(u - h[0], v), fpv = f(u, v + h[1]), fmv = f(u, v - h[1]);
        const double fpp = f(u + h[0], v + h[1]), fmm = f(u - h[0], v - h[1]);
        const double gu = (fpu - fmu) / (2 * h[0]), gv = (fpv - fmv) / (2 * h[1]);
        const double huu = (fpu - 2 * value + fmu) / (h[0] * h[0]);
        const double hvv = (fpv - 2 * value + fmv) / (h[1] * h[1]);
        const double huv = (fpp - fpu - fpv + 2 * value - fmu - fmv + fmm) / (2 * h[0] * h[1]);
        bool improved = false;
        for (int tries = 0; tries < 12 && !improved; ++tries) {
            const double a = huu + damping * (std::fabs(huu) + 1e-12), d = hvv + damping * (std::fabs(hvv) + 1e-12);
            const double det = a * d - huv * huv;
            if (!(det > 0.0)) {
                damping *= 10.0;
                continue;
            }
            const double du = -(d * gu - huv * gv) / det, dv = -(a * gv - huv * gu) / det;
            const double next = f(u + du, v + dv);
            if (next < value) {
                u = std::min(std::max(u + du, s.lo(0)), s.hi(0));
                v = std::min(std::max(v + dv, s.lo(1)), s.hi(1));
                value = next;
                damping = std::max(damping * 0.1, 1e-9);
                improved = true;
            } else {
                damping *= 10.0;
            }
        }
        if (!improved) break;
    }
    return std::sqrt(value);
}

// The distance of a point from the true intersection of the two surfaces
// near it: the point's foot on the line where both tangent planes meet,
// followed until it lies on both surfaces (never less than its distance
// from either surface). A result that keeps close to both surfaces near
// where they are tangent, yet cuts across from one branch to another, is
// measured by how far it lies from the branches. Feet are followed from the
// last point's: one reference serves one measurement.
HevKrDistanceReference DistanceToIntersection(const CheckSurface& a, const CheckSurface& b, double tolerance) {
    struct State {
        double ua[2] = {0, 0}, ub[2] = {0, 0};
        bool started = false;
        Krx3DPoint last;
        double da = 0.0, db = 0.0;
    };
    auto state = std::make_shared<State>();
    return [&a, &b, state, tolerance](const Krx3DPoint& p, double*) -> double {
        // A local foot farther than the last foot's distance plus the step
        // cannot be the nearest: then the whole surface is searched.
        auto foot = [&](const CheckSurface& s, double* uv, double last) {
            if (state->started) {
                double trial[2] = {uv[0], uv[1]};
                const double d = s.Foot(p, trial, true);
                if (d >= 0.0 && d <= std::min(tolerance, last + p.DistanceTo(state->last) + 1e-9)) {
                    uv[0] = trial[0];
                    uv[1] = trial[1];
                    return d;
                }
                double whole[2] = {uv[0], uv[1]};
                const double e = s.Foot(p, whole, false);
                if (e >= 0.0 && (d < 0.0 || e < d)) {
                    uv[0] = whole[0];
                    uv[1] = whole[1];
                    return e;
                }
                if (d >= 0.0) {
                    uv[0] = trial[0];
                    uv[1] = trial[1];
                }
                return d;
            }
            return s.Foot(p, uv, false);
        };
        const double da = foot(a, state->ua, state->da);
        const double db = foot(b, state->ub, state->db);
        if (da < 0.0 || db < 0.0) return -1.0;
        state->started = true;
        state->last = p;
        state->da = da;
        state->db = db;
        const double onSurfaces = std::max(da, db);
        // p's foot on the intersection, the tangent planes taken at the feet
        // (ua, ub) to begin with: its distance, negative where it does not
        // settle (then minus the distance to the last point plus that
        // point's distance from the surfaces).
        auto footFrom = [&](double* ua, double* ub) {
            Krx3DPoint x = p;
            double last = 0.0;
            for (int it = 0; it < 12; ++it) {
                const Krx3DPoint fa = a.At(ua), fb = b.At(ub);
                const Krx3DVector na = a.Normal(ua), nb = b.Normal(ub);
                // x = p + alpha na + beta nb on both tangent planes; where
                // the planes (nearly) coincide, the smallest such move.
                const double c = na.Dot(nb);
                const double ra = na.Dot(fa - p), rb = nb.Dot(fb - p);
                const double det = 1.0 - c * c;
                double alpha = 0.0, beta = 0.0;
                if (det > 1e-12) {
                    alpha = (ra - c * rb) / det;
                    beta = (rb - c * ra) / det;
                } else {
                    alpha = 0.5 * (ra + (c > 0.0 ? rb : -rb));
                }
                const Krx3DPoint next = p + na * alpha + nb * beta;
                const double ea = a.Foot(next, ua, true), eb = b.Foot(next, ub, true);
                if (ea < 0.0 || eb < 0.0) return -(last + 1e300);
                x = next;
                // Settled only where it lies on both.
                if (std::max(ea, eb) <= 1e-10 * (1.0 + p.DistanceTo(Krx3DPoint(0, 0, 0)))) return p.DistanceTo(x);
                last = p.DistanceTo(x) + std::max(ea, eb);
            }
            return -last;
        };
        double ua[2] = {state->ua[0], state->ua[1]}, ub[2] = {state->ub[0], state->ub[1]};
        double distance = footFrom(ua, ub);
        const double unsettled = distance < 0.0 ? -distance : 0.0;
        if (distance >= 0.0) return std::max(onSurfaces, distance);
        // Not settled on both: how far it went and how far off both it
        // stayed (unbounded where a foot failed: unmeasurable).
        return unsettled < 1e299 ? std::max(onSurfaces, unsettled) : -1.0;
    };
}

// Where the surfaces are tangent and meet, branches cross; a result may
// round such a crossing off while keeping close to both branches. Near the
// result's samples where the surfaces' normals come closest to parallel,
// the point of tangency is solved for (the foot on b of a's point has a's
// normal, at distance zero) and taken as a point of the true intersection,
// and the iso-curves of a small window around it are searched as above.
void CrossingsNearTangency(const CheckSurface& a, const CheckSurface& b, const HevKrTopBody& result, double tolerance,
                           Crossings& out) {
    constexpr double kNearlyParallel = 0.06;  // radians
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    result.GetEdges(edges);
    struct Candidate {
        double angle;
        double ua[2];
    };
    std::vector<Candidate> candidates;
    for (const auto& edge : edges) {
        if (!edge) continue;
        double t0 = 0.0, t1 = 0.0;
        edge->GetDomain(t0, t1);
        constexpr int n = 96;
        double ua[2] = {0, 0}, ub[2] = {0, 0};
        std::vector<Candidate> along;
        for (int k = 0; k <= n; ++k) {
            Krx3DPoint p;
            edge->Evaluate(t0 + (t1 - t0) * k / n, p);
            // Feet followed along the edge; searched anew where a followed
            // one is off (the edge lies on both surfaces).
            double fa = a.Foot(p, ua, k > 0), fb = b.Foot(p, ub, k > 0);
            if (k > 0 && !(fa >= 0.0 && fa <= 1e3 * tolerance)) fa = a.Foot(p, ua, false);
            if (k > 0 && !(fb >= 0.0 && fb <= 1e3 * tolerance)) fb = b.Foot(p, ub, false);
            if (fa < 0.0 || fb < 0.0) {
                along.push_back({10.0, {0, 0}});
                continue;
            }
            along.push_back({a.Normal(ua).LineAngleTo(b.Normal(ub)), {ua[0], ua[1]}});
        }
        for (std::size_t k = 0; k < along.size(); ++k) {
            const bool lowest = (k == 0 || along[k].angle <= along[k - 1].angle) &&
                                (k + 1 == along.size() || along[k].angle <= along[k + 1].angle);
            if (lowest && along[k].angle < kNearlyParallel) candidates.push_back(along[k]);
        }
    }
    const double onTolerance = 1e-6 * tolerance;
    std::vector<Krx3DPoint> tangencies;
    for (const Candidate& c : candidates) {
        // Newton on a's parameters: b's normal at the foot, in a's tangent
        // plane, vanishes at the point of tangency.
        double uv[2] = {c.ua[0], c.ua[1]};
        double fb[2] = {0, 0};
        auto residual = [&](const double* q, double* r) {
            const Krx3DPoint p = a.At(q);
            if (b.Foot(p, fb, false) < 0.0) return false;
            Krx3DVector su, sv;
            a.Derivatives(q, su, sv);
            const Krx3DVector nb = b.Normal(fb);
            r[0] = nb.Dot(su) / std::max(su.Length(), 1e-300);
            r[1] = nb.Dot(sv) / std::max(sv.Length(), 1e-300);
            return true;
        };
        bool ok = true;
        for (int it = 0; it < 20 && ok; ++it) {
            double r[2];
            if (!residual(uv, r)) {
                ok = false;
                break;
            }
            if (std::fabs(r[0]) + std::fabs(r[1]) < 1e-13) break;
            const double h[2] = {1e-7 * (a.hi(0) - a.lo(0)), 1e-7 * (a.hi(1) - a.lo(1))};
            double J[2][2];
            for (int dir = 0; dir < 2; ++dir) {
                double q[2] = {uv[0], uv[1]};
                q[dir] += h[dir];
                double rq[2];
                if (!residual(q, rq)) {
                    ok = false;
                    break;
                }
                J[0][dir] = (rq[0] - r[0]) / h[dir];
                J[1][dir] = (rq[1] - r[1]) / h[dir];
            }
            if (!ok) break;
            const double det = J[0][0] * J[1][1] - J[0][1] * J[1][0];
            if (!(std::fabs(det) > 1e-300)) break;
            uv[0] -= (J[1][1] * r[0] - J[0][1] * r[1]) / det;
            uv[1] -= (J[0][0] * r[1] - J[1][0] * r[0]) / det;
            uv[0] = std::min(std::max(uv[0], a.lo(0)), a.hi(0));
            uv[1] = std::min(std::max(uv[1], a.lo(1)), a.hi(1));
        }
        const Krx3DPoint t = a.At(uv);
        double g[2] = {0, 0};
        const double d = b.Foot(t, g, false);
        if (!ok || !(d >= 0.0 && d <= onTolerance)) continue;
        // Several samples near one point of tangency lead to it: searched
        // once.
        bool seen = false;
        for (const Krx3DPoint& q : tangencies) seen = seen || q.DistanceTo(t) <= 10.0 * tolerance;
        if (seen) continue;
        tangencies.push_back(t);
        out.points.push_back(t);
        // The window around it: a few units of model space, in a's
        // parameters by its derivatives there.
        Krx3DVector su, sv;
        a.Derivatives(uv, su, sv);
        const double reach = std::max(200.0 * tolerance, 2.0);
        // Across a seam the window goes on from the other side.
        const double lengths[2] = {su.Length(), sv.Length()};
        std::vector<std::pair<double, double>> spans[2];
        for (int dir = 0; dir < 2; ++dir) {
            const double w = lengths[dir] > 0.0 ? std::min(reach / lengths[dir], 0.25 * (a.hi(dir) - a.lo(dir))) : 0.0;
            const double from = uv[dir] - w, to = uv[dir] + w;
            spans[dir].emplace_back(std::max(a.lo(dir), from), std::min(a.hi(dir), to));
            if (a.Closed(dir) && from < a.lo(dir)) spans[dir].emplace_back(a.hi(dir) - (a.lo(dir) - from), a.hi(dir));
            if (a.Closed(dir) && to > a.hi(dir)) spans[dir].emplace_back(a.lo(dir), a.lo(dir) + (to - a.hi(dir)));
        }
        for (const auto& su0 : spans[0]) {
            for (const auto& sv0 : spans[1]) {
                const double lo[2] = {su0.first, sv0.first}, hi[2] = {su0.second, sv0.second};
                if (hi[0] > lo[0] && hi[1] > lo[1]) CrossingsOf(a, b, tolerance, out, lo, hi, 16, 32);
            }
        }
    }
}

// The true intersection of two untrimmed surfaces, searched along both
// surfaces' iso-curves.
Crossings SearchCrossings(const CheckSurface& a, const CheckSurface& b, double tolerance) {
    Crossings out;
    CrossingsOf(a, b, tolerance, out);
    CrossingsOf(b, a, tolerance, out);
    return out;
}

// A point followed onto both surfaces from near them (their feet taken in
// turn); false when it does not settle on both within `onTolerance`.
bool OntoBoth(const CheckSurface& a, const CheckSurface& b, Krx3DPoint& p, double* ua, double* ub, double onTolerance) {
    // The point moved onto the line where both tangent planes at its feet
    // meet (the smallest such move where the planes nearly coincide), the
    // feet taken again, until it lies on both.
    for (int it = 0; it < 40; ++it) {
        const double da = a.Foot(p, ua, true);
        const double db = b.Foot(p, ub, true);
        if (da < 0.0 || db < 0.0) return false;
        if (da <= onTolerance && db <= onTolerance) return true;
        const Krx3DVector na = a.Normal(ua), nb = b.Normal(ub);
        const double c = na.Dot(nb);
        const double ra = na.Dot(a.At(ua) - p), rb = nb.Dot(b.At(ub) - p);
        const double det = 1.0 - c * c;
        double alpha = 0.0, beta = 0.0;
        if (det > 1e-12) {
            alpha = (ra - c * rb) / det;
            beta = (rb - c * ra) / det;
        } else {
            alpha = 0.5 * (ra + (c > 0.0 ? rb : -rb));
        }
        p = p + na * alpha + nb * beta;
    }
    return false;
}

// The part of the true intersection beyond a free end of the result (an
// end on neither surface's boundary), followed along the common tangent:
// the largest distance of the followed points from the result until the
// intersection comes back to it or leaves a surface. Zero where it cannot be
// followed a step (the end then stays unresolved).
double GapBeyondEnd(const CheckSurface& a, const CheckSurface& b, const HevKrTopBody& result, const Krx3DPoint& end,
                    Krx3DVector direction, double tolerance, double step, bool& followed) {
    followed = false;
    double ua[2] = {0, 0}, ub[2] = {0, 0};
    if (a.Foot(end, ua, false) < 0.0 || b.Foot(end, ub, false) < 0.0) return 0.0;
    const double onTolerance = 1e-3 * tolerance;
    Krx3DPoint p = end;
    double farthest = 0.0;
    const int steps = 4000;
    for (int k = 0; k < steps; ++k) {
        Krx3DVector t = a.Normal(ua).Cross(b.Normal(ub));
        if (t.Length() > 1e-3) {
            t = t * (1.0 / t.Length());
            if (t.Dot(direction) < 0.0) t = t * -1.0;
            direction = t;
        }
        // Short steps first (a gap may be shorter than the full step),
        // longer ones as the followed part grows.
        const double h = std::min(step, 2.0 * tolerance * std::pow(1.5, k));
        Krx3DPoint q = p + direction * h;
        double qa[2] = {ua[0], ua[1]}, qb[2] = {ub[0], ub[1]};
        if (!OntoBoth(a, b, q, qa, qb, onTolerance)) break;
        if (!(q.DistanceTo(p) > 0.2 * h)) break;
        direction = (q - p) * (1.0 / q.DistanceTo(p));
        p = q;
        ua[0] = qa[0];
        ua[1] = qa[1];
        ub[0] = qb[0];
        ub[1] = qb[1];
        followed = true;
        const double d = result.ClosestPoint(p, nullptr, nullptr, 0.0);
        if (d < 0.0) break;
        farthest = std::max(farthest, d);
        // Back on the result away from the end it left, or at a boundary:
        // the gap is closed.
        if (d <= tolerance && p.DistanceTo(end) > 2.0 * tolerance) break;
        if (a.NearBoundary(p, ua, tolerance) || b.NearBoundary(p, ub, tolerance)) break;
    }
    return farthest;
}

// The completeness of a result: the largest distance from it of points on
// the true intersection, searched apart from the result. `unresolved` tells
// of a free end beyond which the intersection could not be followed.
struct Completeness {
    double distance = 0.0;
    bool unresolved = false;
};

Completeness MeasureCompleteness(const CheckSurface& a, const CheckSurface& b, const Crossings& crossings,
                                 const HevKrTopBody& result, double tolerance) {
    Completeness out;
    for (const Krx3DPoint& p : crossings.points) {
        const double d = result.ClosestPoint(p, nullptr, nullptr, 0.0);
        if (d < 0.0) {
            out.unresolved = true;
            continue;
        }
        out.distance = std::max(out.distance, d);
    }
    // The ends of the result's pieces: an end that meets no other piece and
    // lies on neither surface's boundary leaves a part of its branch out.
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    result.GetEdges(edges);
    struct End {
        Krx3DPoint p;
        Krx3DVector out;
        std::size_t edge;
    };
    std::vector<End> ends;
    double length = 0.0;
    for (std::size_t i = 0; i < edges.size(); ++i) {
        if (!edges[i]) continue;
        double t0 = 0.0, t1 = 0.0;
        edges[i]->GetDomain(t0, t1);
        Krx3DPoint p0, p1;
        Krx3DVector d0, d1;
        edges[i]->Evaluate(t0, p0, &d0);
        edges[i]->Evaluate(t1, p1, &d1);
        length += edges[i]->GetLength();
        if (p0.DistanceTo(p1) <= tolerance) continue;  // closed
        ends.push_back({p0, d0 * -1.0, i});
        ends.push_back({p1, d1, i});
    }
    const double step = std::max(10.0 * tolerance, 2e-3 * length);
    for (std::size_t i = 0; i < ends.size(); ++i) {
        bool joined = false;
        for (std::size_t j = 0; j < ends.size() && !joined; ++j) {
            joined = j != i && ends[j].edge != ends[i].edge && ends[i].p.DistanceTo(ends[j].p) <= tolerance;
        }
        if (joined) continue;
        double ua[2] = {0, 0}, ub[2] = {0, 0};
        if (a.Foot(ends[i].p, ua, false) < 0.0 || b.Foot(ends[i].p, ub, false) < 0.0) {
            out.unresolved = true;
            continue;
        }
        if (a.NearBoundary(ends[i].p, ua, tolerance) || b.NearBoundary(ends[i].p, ub, tolerance)) continue;
        Krx3DVector direction = ends[i].out;
        if (!(direction.Length() > 0.0)) {
            out.unresolved = true;
            continue;
        }
        direction = direction * (1.0 / direction.Length());
        bool followed = false;
        const double gap = GapBeyondEnd(a, b, result, ends[i].p, direction, tolerance, step, followed);
        if (!followed) out.unresolved = true;
        out.distance = std::max(out.distance, gap);
    }
    return out;
}

}  // namespace intersection_curve

RynIntersectionOperator::RynIntersectionOperator() {
    HevKrRefPtr<HevKrParList> unused;
    CreateParameterList(unused);
}

RynIntersectionOperator::~RynIntersectionOperator() = default;

HevKrWString RynIntersectionOperator::GetFeatureType() const { return HevKrWString(u"HevKrIntersection"); }

void RynIntersectionOperator::AddTemplateParameters(HevKrParFactory& f, const HevKrRefPtr<HevKrParList>& list) {
    constexpr int kInput = 1;
    constexpr int kResult = 2;
    constexpr int kLength = 4;
    f.AddFeatureInput(list, u"Surface1", kInput, false, false, false, true);
    f.AddFeatureInput(list, u"Surface2", kInput, false, false, false, true);
    f.AddIntParameter(list, u"Order", kInput, 6, 0, true, false, true);
    f.AddDoubleParameter(list, u"Deviation", kResult, 0.0, kLength, true, true, true);
}

void RynIntersectionOperator::CreateParameterList(HevKrRefPtr<HevKrParList>& out) {
    HevKrParFactory::Instance().CreateFromFeatureTemplate(GetFeatureType(), AddTemplateParameters, out);
}

bool RynIntersectionOperator::HasRequiredInputs() {
    return RynConstructionHasItems(*this, u"Surface1") && RynConstructionHasItems(*this, u"Surface2");
}

int RynIntersectionOperator::Execute(int mode) {
    SetResult(HevKrRefPtr<HevKrTopObject>());
    const int answer = Build(mode);
    // Nothing of a failed build is left for the command to write.
    if (answer != 0) SetResult(HevKrRefPtr<HevKrTopObject>());
    return answer;
}

int RynIntersectionOperator::Build(int mode) {
    using namespace intersection_curve;
    HevKrParList* list = GetParameterList();
    if (list == nullptr) return 3;

    HevKrRefPtr<HevKrTopObject> first = RynConstructionTopObject(*this, u"Surface1");
    HevKrRefPtr<HevKrTopObject> second;
    const HevKrFeatureInput* other = RynConstructionInput(*this, u"Surface2");
    KrxMatPlane plane;
    if (other != nullptr && other->GetBRepAccessCount() > 0 && other->GetCPlaneIndex(plane) >= 0) {
        if (first) second = PlanePatchAround(*first, plane);
    } else {
        second = RynConstructionTopObject(*this, u"Surface2");
    }
    const HevKrTopBody* firstBody = RynConstructionBody(first);
    const HevKrTopBody* secondBody = RynConstructionBody(second);
    if (firstBody == nullptr || secondBody == nullptr) return 3;

    const int order = list->GetInt(HevKrWString(u"Order"));
    if (order < kLowestOrder || order > kHighestOrder) return 3;

    const double tolerance = ToleranceOfOrder(order);
    std::vector<HevKrRefPtr<HevKrTopObject>> curves;
    {
        HevKrTopIntersectBodyAtBody intersection(first, second, tolerance, nullptr);
        // The deviation is measured below on both surfaces: the host need
        // not compute a reached tolerance of its own.
        intersection.SetSurfacePath(true);
        if (intersection.Execute()) intersection.GetPieces(curves);
    }

    // The true intersection searched apart from the host's, where both
    // inputs are whole surfaces: for the completeness of the result and to
    // tell surfaces that touch from surfaces apart. Surfaces whose boxes lie
    // apart meet nowhere.
    bool apart = false;
    {
        Krx3DBox boxA, boxB;
        firstBody->GetBoundingBox(boxA);
        secondBody->GetBoundingBox(boxB);
        Krx3DPoint loA, hiA, loB, hiB;
        boxA.GetMin(loA);
        boxA.GetMax(hiA);
        boxB.GetMin(loB);
        boxB.GetMax(hiB);
        for (int k = 0; k < 3; ++k) {
            apart = apart || loA[k] > hiB[k] + tolerance || loB[k] > hiA[k] + tolerance;
        }
    }
    HevKrRefPtr<KrxNurbsDiPar> surfaceA, surfaceB;
    if (mode != 3 && !apart) {
        surfaceA = UntrimmedSurfaceOf(*firstBody, tolerance);
        surfaceB = UntrimmedSurfaceOf(*secondBody, tolerance);
    }
    const bool searched = surfaceA && surfaceB;
    std::unique_ptr<CheckSurface> checkA, checkB;
    Crossings crossings;
    if (searched) {
        checkA = std::make_unique<CheckSurface>(surfaceA.Get());
        checkB = std::make_unique<CheckSurface>(surfaceB.Get());
        crossings = SearchCrossings(*checkA, *checkB, tolerance);
    }

    bool anyCrossing = !crossings.points.empty();
    int touching = 0;
    if (!curves.empty()) {
        HevKrRefPtr<HevKrConvertBezierTopOperator> converter;
        CreateConvertBezierTopOperator(converter, HevKrMakeRef<HevKrConfig>().Get());
        if (converter) {
            for (HevKrRefPtr<HevKrTopObject>& curve : curves) {
                converter->input = curve;
                converter->splitFlag = true;
                converter->fitInSpace = false;
                converter->orderU = order;
                converter->orderV = order;
                converter->smoothingFactorU = 0.0;
                converter->smoothingFactorV = 0.0;
                HevKrRefPtr<HevKrTopObject> converted;
                converter->Run(converted);
                curve = converted;
                const HevKrTopBody* body = RynConstructionBody(curve);
                if (body == nullptr) continue;
                // Surfaces that only touch or lie on each other have no
                // intersection curve: the section's curve there is an
                // arbitrary line of contact or the boundary of the overlap.
                // A short piece near a point where crossing branches meet
                // tangentially looks touching too: the surfaces only touch
                // when nothing crosses anywhere.
                const Contact contact = ContactAlong(*body, *firstBody, *secondBody, tolerance);
                if (contact == Contact::Coincident) {
                    PostErrorMessage(kCoincident, kIntersectionMessages, 3);
                    return 3;
                }
                if (contact == Contact::Touching) {
                    ++touching;
                } else {
                    anyCrossing = true;
                }
            }
        }
    }
    if (!curves.empty() && touching > 0 && !anyCrossing) {
        PostErrorMessage(kOnlyTouching, kIntersectionMessages, 3);
        return 3;
    }
    curves.erase(std::remove_if(curves.begin(), curves.end(),
                                [](const HevKrRefPtr<HevKrTopObject>& c) { return RynConstructionBody(c) == nullptr; }),
                 curves.end());
    if (curves.empty()) {
        if (searched && !crossings.points.empty()) {
            // They cross, yet no curve came: refused, never passed off as
            // surfaces that do not meet.
            PostErrorMessage(kNotTraced, kIntersectionMessages, {Utf8ToWString(HevKrFormatC("%.4g", tolerance))}, 3);
            return 3;
        }
        if (searched) {
            const double nearest = std::min({crossings.nearest, NearestDistance(*checkA, *checkB),
                                             NearestDistance(*checkB, *checkA)});
            if (nearest <= tolerance) {
                PostErrorMessage(kOnlyTouching, kIntersectionMessages, 3);
                return 3;
            }
        }
        PostErrorMessage(kNotIntersecting, kIntersectionMessages, 3);
        return 3;
    }

    // The pieces joined where they meet; pieces apart stay apart, side by
    // side in one result.
    if (curves.size() == 1) {
        SetResult(curves.front());
    } else {
        HevKrTopAssembleOperator join(curves, GetJournal().Get());
        join.SetTolerances(tolerance, std::min(kJoinSecondTolerance, tolerance));
        join.Execute();
        HevKrRefPtr<HevKrTopObject> joined;
        int count = 0;
        join.GetResultInfo(joined, count);
        SetResult(joined);
    }
    const HevKrRefPtr<HevKrTopObject>& result = GetResult();
    const HevKrTopBody* resultBody = RynConstructionBody(result);
    if (!result || !result->IsValid() || resultBody == nullptr) {
        SetResult(HevKrRefPtr<HevKrTopObject>());
        PostErrorMessage(kNotIntersecting, kIntersectionMessages, 3);
        return 3;
    }

    // The figure is the measured one, on the result as it is handed out:
    // its distance from both surfaces and, where the true intersection was
    // searched, the distance from it of the points found there. A result
    // outside the tolerance is none.
    double deviation = 0.0;
    if (mode != 3) {
        if (searched) CrossingsNearTangency(*checkA, *checkB, *resultBody, tolerance, crossings);
        const HevKrMeasuredDeviation m =
            searched ? HevKrMeasureBodyCurvesDeviation(
                           *resultBody, DistanceToIntersection(*checkA, *checkB, tolerance))
                     : LargestDistance(*resultBody, *firstBody, *secondBody);
        bool measured = m.valid;
        deviation = m.deviation;
        if (searched) {
            const Completeness c = MeasureCompleteness(*checkA, *checkB, crossings, *resultBody, tolerance);
            deviation = std::max(deviation, c.distance);
            if (c.unresolved && deviation <= tolerance) {
                SetResult(HevKrRefPtr<HevKrTopObject>());
                PostErrorMessage(kNotTraced, kIntersectionMessages, {Utf8ToWString(HevKrFormatC("%.4g", tolerance))},
                                 3);
                return 3;
            }
        }
        if (!measured || !(deviation <= tolerance)) {
            SetResult(HevKrRefPtr<HevKrTopObject>());
            PostErrorMessage(kOutsideTolerance, kIntersectionMessages,
                             {Utf8ToWString(HevKrFormatC("%.4g", deviation)),
                              Utf8ToWString(HevKrFormatC("%.4g", tolerance))},
                             3);
            return 3;
        }
    }
    list->SetDouble(HevKrWString(u"Deviation"), deviation);
    return 0;
}
