// Fitting of the fillet segment chain: every segment's strip of
// cross-sections becomes one fitted surface, either segment by segment or in
// groups of segments that meet smoothly, fitted as one surface and cut back
// at the junctions so that each segment still owns its piece.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrTimer.h"
#include "framework/HevKrTrace.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/primitives/Krx2D.h"
#include "kernel/primitives/Krx3DBox.h"
#include "kernel/fillets/KrxG2G3FilletProfile.h"
#include "kernel/fillets/KrxGeoFillet.h"
#include "kernel/fitting/KrxDiParFitting.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/fillet/HevKrFilletRailsOffTheTrace.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "operators/segments/HevKrFilletStrip.h"
#include "operators/segments/HevKrTopFilletGapSegment.h"
#include "operators/segments/HevKrTopFilletSegment.h"
#include "platform/host/brep/rhino_brep_queries.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFaceImpl.h"

namespace {

// Corner tangents further than 5 degrees from the control rows are not
// imposed: the strip's rows know better there.
constexpr double kCornerAngle = 0.0872664626;

using Segment = HevKrTopFilletSegment310;
using SurfaceList = std::vector<HevKrRefPtr<KrxNurbsDiPar>>;

double Dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double Norm3(const double* a) { return std::sqrt(Dot3(a, a)); }

double AngleBetween(const double* a, const double* b) {
    const double na = Norm3(a), nb = Norm3(b);
    if (!(na > 0.0) || !(nb > 0.0)) return M_PI;
    const double c = std::max(-1.0, std::min(1.0, Dot3(a, b) / (na * nb)));
    return std::acos(c);
}

double Elapsed(HevKrTimer* timer) { return timer != nullptr ? timer->GetElapsedSeconds() : 0.0; }

// The Cartesian point of control point j of section i of a strip.
void StripPoint(const HevKrFilletStrip& strip, int section, int j, double* out) {
    const int d = strip.dimension;
    const double* p = &strip.controlPoints[size_t((section * strip.pointsPerSection + j) * d)];
    const double w = d == 4 && p[3] != 0.0 ? p[3] : 1.0;
    for (int c = 0; c < 3; ++c) out[c] = p[c] / (d == 4 ? w : 1.0);
}

// A ring fitted as one surface has its first and last rows made through
// one cross-section, but fitted apart: the two ends may part in position
// and their tangents across the seam turn apart (by degrees on a tilted
// branch's ring), the ends' derivatives being what a least-squares fit
// holds least. The largest turn of the normals across that seam and the
// largest distance between its two sides, at 64 points along it.
void RingSeamFigures(const KrxNurbsDiPar& surface, double& turn, double& apart) {
    turn = 0.0;
    apart = 0.0;
    const KrxKnotVector& knots = surface.GetKnotVectorU();
    const KrxKnotVector& knotsV = surface.GetKnotVectorV();
    const double u0 = knots.GetFirstKnot(), u1 = knots.GetLastKnot();
    const double v0 = knotsV.GetFirstKnot(), v1 = knotsV.GetLastKnot();
    for (int k = 0; k <= 64; ++k) {
        const double v = v0 + (v1 - v0) * k / 64.0;
        const double a[2] = {u0, v}, b[2] = {u1, v};
        Krx3DPoint p, q;
        Krx3DVector m, n;
        surface.EvaluatePointNormalTo(a, p, m);
        surface.EvaluatePointNormalTo(b, q, n);
        apart = std::max(apart, p.DistanceTo(q));
        const double lm = m.Length(), ln = n.Length();
        if (!(lm > 0.0) || !(ln > 0.0)) continue;
        turn = std::max(turn, std::acos(std::min(1.0, std::fabs(m.Dot(n)) / (lm * ln))));
    }
}

// The ends brought together: both end rows to their mean, and the rows
// beside them so that the derivatives across the seam are one direction at
// one ratio along the whole seam (each end keeping its own pace), which
// makes the surface meet itself with one tangent plane. Done on the stored
// (weighted) values, so that a rational surface's point and derivative
// match too. The largest distance the surface moved (searched over the end
// spans, the only ones that change) is returned; -1, the surface untouched,
// where there are too few rows to hold both ends apart.
double CloseRingSeam(KrxNurbsDiPar& surface) {
    const int nu = surface.GetNumberOfControlPointsU(), nv = surface.GetNumberOfControlPointsV();
    const int d = surface.GetStorageDimension();
    if (nu < 4 || nv < 1 || surface.GetOrderU() < 3 || d < 3 || d > 4) return -1.0;
    const KrxNurbsDiPar before(surface);
    double p0[4], p1[4], q0[4], q1[4];
    double length0 = 0.0, length1 = 0.0;
    for (int j = 0; j < nv; ++j) {
        surface.GetControlPointRaw(0, j, p0);
        surface.GetControlPointRaw(1, j, p1);
        surface.GetControlPointRaw(nu - 2, j, q0);
        surface.GetControlPointRaw(nu - 1, j, q1);
        double a = 0.0, b = 0.0;
        for (int c = 0; c < d; ++c) {
            a += (p1[c] - p0[c]) * (p1[c] - p0[c]);
            b += (q1[c] - q0[c]) * (q1[c] - q0[c]);
        }
        length0 += std::sqrt(a);
        length1 += std::sqrt(b);
    }
    if (!(length0 > 0.0) || !(length1 > 0.0)) return -1.0;
    const double ratio = length0 / length1;
    for (int j = 0; j < nv; ++j) {
        surface.GetControlPointRaw(0, j, p0);
        surface.GetControlPointRaw(1, j, p1);
        surface.GetControlPointRaw(nu - 2, j, q0);
        surface.GetControlPointRaw(nu - 1, j, q1);
        double mean[4], first[4], last[4];
        for (int c = 0; c < d; ++c) {
            mean[c] = 0.5 * (p0[c] + q1[c]);
            const double e0 = 0.5 * ((p1[c] - p0[c]) + ratio * (q1[c] - q0[c]));
            first[c] = mean[c] + e0;
            last[c] = mean[c] - e0 / ratio;
        }
        surface.SetControlPointRaw(0, j, mean);
        surface.SetControlPointRaw(nu - 1, j, mean);
        surface.SetControlPointRaw(1, j, first);
        surface.SetControlPointRaw(nu - 2, j, last);
    }
    surface.InvalidateBoundingBox();
    const KrxKnotVector& knots = surface.GetKnotVectorU();
    const KrxKnotVector& knotsV = surface.GetKnotVectorV();
    const double u0 = knots.GetFirstKnot(), u1 = knots.GetLastKnot();
    const double v0 = knotsV.GetFirstKnot(), v1 = knotsV.GetLastKnot();
    const int spans = knots.GetNumberOfSpans();
    const int reach = std::min(spans, surface.GetOrderU() - 1);
    const double headEnd = knots.GetKnot(reach), tailStart = knots.GetKnot(spans - reach);
    constexpr int kAlong = 48, kAcross = 24;
    double moved = 0.0;
    for (const auto& range : {std::make_pair(u0, headEnd), std::make_pair(tailStart, u1)}) {
        for (int i = 0; i <= kAlong; ++i) {
            for (int k = 0; k <= kAcross; ++k) {
                const double uv[2] = {range.first + (range.second - range.first) * i / kAlong,
                                      v0 + (v1 - v0) * k / kAcross};
                Krx3DPoint a, b;
                before.EvaluatePointTo(uv, a);
                surface.EvaluatePointTo(uv, b);
                moved = std::max(moved, a.DistanceTo(b));
            }
        }
    }
    return moved;
}

// The largest distance of the surface's iso-curves at the sections'
// parameters from the sections, control point by control point (what the
// fit itself holds within the tolerance); -1 where not measurable.
double SectionsApart(const KrxNurbsDiPar& surface, const HevKrFilletStrip& strip, const std::vector<double>& at) {
    if (strip.dimension < 3 || at.size() != size_t(strip.sectionCount) ||
        surface.GetNumberOfControlPointsV() != strip.pointsPerSection)
        return -1.0;
    double widest = 0.0;
    for (int i = 0; i < strip.sectionCount; ++i) {
        HevKrRefPtr<KrxNurbsMonoForm> iso = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(surface.GetIsoCurve(at[size_t(i)], true));
        if (!iso || iso->GetNumberOfControlPoints() != strip.pointsPerSection) return -1.0;
        for (int j = 0; j < strip.pointsPerSection; ++j) {
            Krx3DPoint q;
            iso->GetControlPoint(0, j, q);
            double p[3];
            StripPoint(strip, i, j, p);
            widest = std::max(widest, q.DistanceTo(Krx3DPoint(p[0], p[1], p[2])));
        }
    }
    return widest;
}

// How far a strip's sections lie from a surface fitted through them (or
// through a strip of the same fillet at other sections), where farthest.
// The fit holds the surface's control points at its sections within the
// tolerance (SectionsApart); the surface itself may lie farther from the
// sections between those points, and its parameters drift from theirs (a
// ring round a branch at a thousandth read 0.000984 by the fit and lay
// 0.00103 off the rolling ball). Each section is sampled at 8 even steps;
// at each the surface's point at the fitted parameters (the section's own
// parameter mapped through the fit's parameters of the fitted strip, `from`
// to `to`) bounds the distance from above, and the samples are projected
// on the surface, from those parameters, largest bound first, until no
// bound left exceeds the largest distance found. The worst sample is then
// refined along its section by a golden-section search. -1 where a foot is
// not found.
double SectionsOffSurface(KrxNurbsDiPar& surface, const HevKrFilletStrip& strip, const std::vector<double>& from,
                          const std::vector<double>& to, Krx3DPoint& where) {
    const int n = strip.pointsPerSection, d = strip.dimension;
    if (d < 3 || n < 2 || strip.sectionCount < 1 || from.size() != to.size() || from.size() < 2 ||
        strip.parameters.size() != size_t(strip.sectionCount) || surface.GetDimension() != 3)
        return -1.0;
    double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
    surface.GetDomain(u0, u1, v0, v1);
    const auto fitParameter = [&](double t) {
        const size_t k = std::min(
            size_t(std::max<std::ptrdiff_t>(std::upper_bound(from.begin(), from.end(), t) - from.begin() - 1, 0)),
            from.size() - 2);
        const double span = from[k + 1] - from[k];
        const double s = span != 0.0 ? (t - from[k]) / span : 0.0;
        return std::min(u1, std::max(u0, to[k] + (to[k + 1] - to[k]) * s));
    };
    const KrxKnotVector knots(n, 0.0, 1.0, 0.001);
    const auto sectionOf = [&](int i) {
        std::vector<double> values(strip.controlPoints.begin() + size_t(i * n * d),
                                   strip.controlPoints.begin() + size_t((i + 1) * n * d));
        return KrxNurbsMonoForm(values, knots, d, 1, d == 4);
    };
    const auto pointOf = [&](const KrxNurbsMonoForm& section, double v) {
        double P[4] = {0.0, 0.0, 0.0, 1.0};
        section.EvaluateFormsRaw(v, true, P);
        const double w = d == 4 && P[3] != 0.0 ? P[3] : 1.0;
        return Krx3DPoint(P[0] / w, P[1] / w, P[2] / w);
    };
    const auto surfaceV = [&](double v) { return std::min(v1, std::max(v0, v0 + (v1 - v0) * v)); };
    const auto offAt = [&](const Krx3DPoint& p, double u, double v) {
        double uv[2] = {u, surfaceV(v)};
        return surface.ClosestPoint(p, uv, true);
    };
    constexpr int kSteps = 8;
    struct Sample {
        double bound, u, v;
        int section;
        Krx3DPoint p;
    };
    std::vector<Sample> samples;
    samples.reserve(size_t(strip.sectionCount) * (kSteps + 1));
    for (int i = 0; i < strip.sectionCount; ++i) {
        const KrxNurbsMonoForm section = sectionOf(i);
        const double u = fitParameter(strip.parameters[size_t(i)]);
        for (int j = 0; j <= kSteps; ++j) {
            const double v = double(j) / kSteps;
            const Krx3DPoint p = pointOf(section, v);
            const double uv[2] = {u, surfaceV(v)};
            double S[3] = {0.0, 0.0, 0.0};
            surface.EvaluateRaw(uv, true, true, S);
            samples.push_back({p.DistanceTo(Krx3DPoint(S[0], S[1], S[2])), u, v, i, p});
        }
    }
    std::sort(samples.begin(), samples.end(), [](const Sample& a, const Sample& b) { return a.bound > b.bound; });
    double widest = 0.0;
    const Sample* worst = nullptr;
    for (const Sample& sample : samples) {
        if (!(sample.bound > widest)) break;
        const double off = offAt(sample.p, sample.u, sample.v);
        if (off < 0.0) return -1.0;
        if (off > widest) widest = off, worst = &sample, where = sample.p;
    }
    if (worst == nullptr) return widest;
    const KrxNurbsMonoForm section = sectionOf(worst->section);
    const double u = worst->u;
    double a = std::max(0.0, worst->v - 1.0 / kSteps), b = std::min(1.0, worst->v + 1.0 / kSteps);
    const auto along = [&](double v, Krx3DPoint& p) {
        p = pointOf(section, v);
        return offAt(p, u, v);
    };
    const double g = 0.5 * (std::sqrt(5.0) - 1.0);
    double c = b - g * (b - a), e = a + g * (b - a);
    Krx3DPoint pc, pe;
    double fc = along(c, pc), fe = along(e, pe);
    for (int iteration = 0; iteration < 24; ++iteration) {
        if (fc > fe) {
            b = e, e = c, fe = fc, pe = pc;
            c = b - g * (b - a);
            fc = along(c, pc);
        } else {
            a = c, c = e, fc = fe, pc = pe;
            e = a + g * (b - a);
            fe = along(e, pe);
        }
    }
    if (fc > widest) widest = fc, where = pc;
    if (fe > widest) widest = fe, where = pe;
    return widest;
}

}  // namespace

// How far the fitted surface's rails lie from the traced contacts between
// the sections it was fitted through. The fit holds its rails to the
// sections' end points; between them a rail may run on along its support
// while the contact turns away (a foot rolling from a leaning side onto a
// small upright fillet turns by about 30 degrees within a quarter of a
// section spacing there), which no distance from the support shows. Each
// pair of neighbouring sections on the segment's own trace (their end
// points the trace's rails at their parameters) is read at its midpoint,
// its quarter points and at every trace point between them: the trace's rail point against
// the nearest point of the fitted rail, searched from the parameter the fit
// maps it to within four sections either way (the rail may run a little
// ahead or behind its sections' parameters: held to the pair's own span, a
// plain run on a three-edge corner read 0.0017 where it lies on the trace
// to 3e-5). Sections of a chain before or after, or joined sections, are
// not on the trace and are left out. The midpoints (kernel-fillet
// parameters) of the pairs read beyond `target` go to `missed` where given.
// -1 where nothing is measurable.
double RailsOffTheTrace(const KrxNurbsDiPar& surface, HevKrTopFilletSegment310* segment, const HevKrFilletStrip& strip,
                        const std::vector<double>& fitted, Krx3DPoint& where, double target,
                        std::vector<double>* missed) {
    const int n = strip.pointsPerSection, d = strip.dimension, rows = strip.sectionCount;
    if (segment == nullptr || surface.GetDimension() != 3 || surface.IsRational() || d < 3 || n < 2 || rows < 2 ||
        fitted.size() != size_t(rows) || strip.parameters.size() != size_t(rows) ||
        strip.controlPoints.size() < size_t(rows * n * d))
        return -1.0;
    int table = -1;
    HevKrRefPtr<KrxGeoFillet> kernel = HevKrRefPtr<KrxGeoFillet>::Adopt(segment->GetKernelFillet(&table));
    if (!kernel) return -1.0;
    KrxInterpol* trace = kernel->GetSegmentInterpol(table);
    const auto contacts = [&](double t, double* a, double* b) {
        kernel->EvaluateFirstRail(t, a, nullptr, nullptr);
        kernel->EvaluateSecondRail(t, b, nullptr, nullptr);
        return true;
    };
    double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
    surface.GetDomain(u0, u1, v0, v1);
    const auto endPoint = [&](int section, bool last, double* out) {
        const double* c = strip.controlPoints.data() + size_t((section * n + (last ? n - 1 : 0)) * d);
        const double w = d == 4 && c[3] != 0.0 ? c[3] : 1.0;
        for (int k = 0; k < 3; ++k) out[k] = c[k] / w;
    };
    const auto apart = [](const double* a, const double* b) {
        return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
    };
    // Per section: the sign taking the strip's parameter to the trace's
    // (0: not on the trace) and whether its first point is the second rail.
    std::vector<int> sign(size_t(rows), 0);
    std::vector<char> swapped(size_t(rows), 0);
    for (int i = 0; i < rows; ++i) {
        double f[3], l[3];
        endPoint(i, false, f);
        endPoint(i, true, l);
        // A section lies on the trace to the precision it was solved to, not
        // to rounding (a few millionths off the trace's interpolated
        // contacts round a tilted branch), and one moved onto a support's
        // knot line to the precision its crossing was found to (up to about
        // 1e-4 there): read beside them too, where they lie within a tenth
        // of the rails' target of the trace, or within the target for a
        // knot-line section. Left out, the pairs beside them were not read
        // where the rails ran furthest from the contact (0.0049 off it with
        // 0.0017 reported round a tilted branch whose ring was fitted
        // together, between two knot-line sections).
        const bool onKnotLine =
            std::find(strip.firstKnotSections.begin(), strip.firstKnotSections.end(), i) !=
                strip.firstKnotSections.end() ||
            std::find(strip.secondKnotSections.begin(), strip.secondKnotSections.end(), i) !=
                strip.secondKnotSections.end();
        const double match = std::max(1e-7 * (1.0 + std::fabs(f[0]) + std::fabs(f[1]) + std::fabs(f[2])),
                                      (onKnotLine ? 1.0 : 0.1) * target);
        for (const int s : {1, -1}) {
            double a[3], b[3];
            contacts(s * strip.parameters[size_t(i)], a, b);
            if (apart(a, f) <= match && apart(b, l) <= match) {
                sign[size_t(i)] = s;
                break;
            }
            if (apart(b, f) <= match && apart(a, l) <= match) {
                sign[size_t(i)] = s;
                swapped[size_t(i)] = 1;
                break;
            }
        }
        // A section moved onto a support's knot line (and one beside it)
        // may keep a parameter its ends are not the trace's contacts at,
        // each end slid along its contact by its own amount (round crossing
        // pipes at a thousandth, where the branch's and the main pipe's knot
        // lines cross the ring close together, one end 1.5e-3 one way, the
        // other 1.2e-3 the other). Its ends lie on the traced contacts
        // still: each is looked for along its contact within half the
        // spacing to the section's neighbours. Left out, the pairs beside
        // it were not read where the rails lay furthest off the ball.
        if (sign[size_t(i)] == 0 && rows > 1) {
            const double t = strip.parameters[size_t(i)];
            double w = 1e300;
            if (i > 0) w = std::min(w, std::fabs(t - strip.parameters[size_t(i - 1)]));
            if (i + 1 < rows) w = std::min(w, std::fabs(strip.parameters[size_t(i + 1)] - t));
            w *= 0.5;
            // The least distance of `p` from rail `second` of the trace over
            // the trace parameters s * [t - w, t + w].
            const auto nearestOnRail = [&](int s, bool second, const double* p) {
                const auto miss = [&](double q) {
                    double a[3], b[3];
                    contacts(s * q, a, b);
                    return apart(second ? b : a, p);
                };
                const double g = 0.5 * (std::sqrt(5.0) - 1.0);
                double lo = t - w, hi = t + w;
                double c = hi - g * (hi - lo), e = lo + g * (hi - lo);
                double fc = miss(c), fe = miss(e);
                for (int iteration = 0; iteration < 48; ++iteration) {
                    if (fc < fe) {
                        hi = e, e = c, fe = fc;
                        c = hi - g * (hi - lo);
                        fc = miss(c);
                    } else {
                        lo = c, c = e, fc = fe;
                        e = lo + g * (hi - lo);
                        fe = miss(e);
                    }
                }
                return std::min(fc, fe);
            };
            for (const int s : {1, -1}) {
                if (!(w > 0.0) || !(w < 1e299)) break;
                if (nearestOnRail(s, false, f) <= match && nearestOnRail(s, true, l) <= match) {
                    sign[size_t(i)] = s;
                    break;
                }
                if (nearestOnRail(s, true, f) <= match && nearestOnRail(s, false, l) <= match) {
                    sign[size_t(i)] = s;
                    swapped[size_t(i)] = 1;
                    break;
                }
            }
        }
    }
    // The nearest point of the rail at v to p, from u within [lo, hi].
    const auto offRail = [&](const double* p, double v, double u, double lo, double hi) {
        double S[3], Su[3], Sv[3], Suu[3], Suv[3], Svv[3];
        double best = 1e300;
        for (int iteration = 0; iteration < 8; ++iteration) {
            const double uv[2] = {u, v};
            surface.EvaluateRaw(uv, true, true, S, Su, Sv, Suu, Suv, Svv);
            const double e[3] = {S[0] - p[0], S[1] - p[1], S[2] - p[2]};
            best = std::min(best, std::sqrt(Dot3(e, e)));
            const double g = Dot3(e, Su), h = Dot3(Su, Su) + Dot3(e, Suu);
            if (!(h > 0.0)) break;
            const double next = std::min(hi, std::max(lo, u - g / h));
            if (std::fabs(next - u) <= 1e-12 * (1.0 + std::fabs(u))) break;
            u = next;
        }
        return best;
    };
    double widest = -1.0;
    std::vector<double> at;
    for (int i = 0; i + 1 < rows; ++i) {
        const int s = sign[size_t(i)];
        const double p0 = strip.parameters[size_t(i)], p1 = strip.parameters[size_t(i + 1)];
        if (s == 0 || sign[size_t(i + 1)] != s || swapped[size_t(i)] != swapped[size_t(i + 1)] || !(p1 > p0)) continue;
        if (widest < 0.0) widest = 0.0;
        // The quarter points besides the midpoint: a rail's distance from
        // the contact peaks anywhere between two sections, not only midway.
        at.assign({0.5 * (p0 + p1), 0.75 * p0 + 0.25 * p1, 0.25 * p0 + 0.75 * p1});
        if (trace != nullptr) {
            const int count = trace->GetCount();
            for (int j = 0; j < count; ++j) {
                const double q = s * trace->GetParameter(j);
                if (q > p0 && q < p1) at.push_back(q);
            }
        }
        double pair = 0.0;
        const double lo = std::max(u0, fitted[size_t(std::max(i - 4, 0))]);
        const double hi = std::min(u1, fitted[size_t(std::min(i + 5, rows - 1))]);
        for (const double q : at) {
            double a[3], b[3];
            contacts(s * q, a, b);
            const double share = (q - p0) / (p1 - p0);
            const double u = fitted[size_t(i)] + share * (fitted[size_t(i + 1)] - fitted[size_t(i)]);
            const double* first = swapped[size_t(i)] ? b : a;
            const double* second = swapped[size_t(i)] ? a : b;
            const double off0 = offRail(first, v0, u, lo, hi), off1 = offRail(second, v1, u, lo, hi);
            if (off0 > widest) widest = off0, where = Krx3DPoint(first[0], first[1], first[2]);
            if (off1 > widest) widest = off1, where = Krx3DPoint(second[0], second[1], second[2]);
            pair = std::max({pair, off0, off1});
        }
        if (missed != nullptr && pair > target) {
            // The pairs beside it too: sections crowded into one spacing
            // alone bend the fit's rows there (its normals part beside them).
            for (int j = std::max(i - 1, 0); j <= std::min(i + 1, rows - 2); ++j) {
                if (sign[size_t(j)] == s && sign[size_t(j + 1)] == s)
                    missed->push_back(s * 0.5 * (strip.parameters[size_t(j)] + strip.parameters[size_t(j + 1)]));
            }
        }
    }
    return widest;
}

namespace {

double DistanceToLine(const double* p, const double* a, const double* b) {
    double ab[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    double ap[3] = {p[0] - a[0], p[1] - a[1], p[2] - a[2]};
    const double l2 = Dot3(ab, ab);
    if (!(l2 > 0.0)) return Norm3(ap);
    const double s = Dot3(ap, ab) / l2;
    double q[3] = {ap[0] - s * ab[0], ap[1] - s * ab[1], ap[2] - s * ab[2]};
    return Norm3(q);
}

// Maps values linearly onto [a, b] (unchanged when they span nothing).
void MapOnto(std::vector<double>& values, double a, double b) {
    if (values.size() < 2) return;
    const double v0 = values.front(), v1 = values.back();
    if (!(std::fabs(v1 - v0) > 1e-12)) return;
    for (double& v : values) v = a + (b - a) * (v - v0) / (v1 - v0);
}

// The strip's parameters made increasing: a segment running against its
// kernel fillet gives falling parameters, which the fit reads mirrored.
void MakeIncreasing(HevKrFilletStrip& strip) {
    if (strip.parameters.size() >= 2 && strip.parameters.back() < strip.parameters.front()) {
        for (double& p : strip.parameters) p = -p;
    }
}

bool IsDegenerate(const HevKrFilletStrip& strip) {
    return strip.sectionCount < 2 || strip.parameters.size() < 2 ||
           static_cast<int>(strip.controlPoints.size()) <
               strip.sectionCount * strip.pointsPerSection * strip.dimension ||
           strip.parameters.front() > strip.parameters.back() - 0.001;
}

// A piece built before the segment as the start of its strip (a chain
// before) gets the segment's own section count whatever its length: one far
// shorter than the strip's section spacing (a stretch of the contact a few
// hundredths long, between a support's seam and a crossing) crowds all its
// sections into the strip's first hair of range, and the fit of the strip
// fails there. Such a leading run (ten or more sections spanning less than
// the strip's median spacing, which no ramp of sections towards an end nor
// knot line gives) keeps its first section (the
// strip's start, whose tangents the strip holds) and its last (the joint);
// the sections between go. Strips without such a run are not touched.
void ThinCrowdedLead(HevKrFilletStrip& strip) {
    const int n = strip.sectionCount;
    const std::vector<double>& p = strip.parameters;
    const size_t per = static_cast<size_t>(strip.pointsPerSection) * static_cast<size_t>(strip.dimension);
    if (n < 6 || p.size() != size_t(n) || strip.controlPoints.size() != per * size_t(n) ||
        strip.normals.size() != 6 * size_t(n) || strip.normalCurvatures.size() != 2 * size_t(n) ||
        strip.firstTraceLengths.size() != size_t(n) || strip.secondTraceLengths.size() != size_t(n))
        return;
    std::vector<double> gaps;
    for (int k = 0; k + 1 < n; ++k) gaps.push_back(p[size_t(k) + 1] - p[size_t(k)]);
    std::nth_element(gaps.begin(), gaps.begin() + gaps.size() / 2, gaps.end());
    const double limit = gaps[gaps.size() / 2];
    if (!(limit > 0.0)) return;
    int last = 0;
    while (last + 1 < n && p[size_t(last) + 1] - p[0] < limit) ++last;
    if (last < 9 || last + 1 >= n) return;
    // Sections 1 .. last - 1 go.
    const int gone = last - 1;
    auto drop = [&](std::vector<double>& values, size_t stride) {
        values.erase(values.begin() + static_cast<std::ptrdiff_t>(stride),
                     values.begin() + static_cast<std::ptrdiff_t>(stride * size_t(last)));
    };
    drop(strip.controlPoints, per);
    drop(strip.parameters, 1);
    drop(strip.firstTraceLengths, 1);
    drop(strip.secondTraceLengths, 1);
    drop(strip.normals, 6);
    drop(strip.normalCurvatures, 2);
    auto renumber = [&](std::vector<int>& sections, std::vector<int>& values) {
        std::vector<int> keptSections, keptValues;
        for (size_t i = 0; i < sections.size(); ++i) {
            const int index = sections[i];
            if (index > 0 && index < last) continue;
            keptSections.push_back(index >= last ? index - gone : index);
            if (i < values.size()) keptValues.push_back(values[i]);
        }
        sections.swap(keptSections);
        if (values.size() >= keptValues.size()) values.swap(keptValues);
    };
    renumber(strip.firstKnotSections, strip.firstKnotValues);
    renumber(strip.secondKnotSections, strip.secondKnotValues);
    strip.sectionCount = n - gone;
}

// The end frame of a segment at its start (end) in chain direction: the two
// contact points, their distance and the support normals' angle.
bool EndFrame(Segment* segment, bool atEnd, HevKrFilletFrame& frame) {
    return atEnd ? segment->GetChainEndFrame(frame) : segment->GetChainStartFrame(frame);
}

// Whether the fillet has no width at that end of the segment: its contacts
// coincide and the supports are tangent there.
bool HasNoWidth(Segment* segment, bool atEnd, double tolerance) {
    HevKrFilletFrame f;
    if (!EndFrame(segment, atEnd, f)) return false;
    double n2[3] = {f.secondNormal[0], f.secondNormal[1], f.secondNormal[2]};
    if (Dot3(f.firstNormal, n2) < 0.0) {
        for (double& c : n2) c = -c;
    }
    const double d[3] = {f.secondPoint[0] - f.firstPoint[0], f.secondPoint[1] - f.firstPoint[1],
                         f.secondPoint[2] - f.firstPoint[2]};
    return Norm3(d) < std::max(tolerance, 0.001) && AngleBetween(f.firstNormal, n2) < 0.0001745329252;
}

// The hold-curve end test: both contact curves run on past the reference
// length beyond the segment's end, in the directions given.
bool RunsPastReference(Segment* segment, bool atEnd, double referenceLength, const Krx3DVector& a,
                       const Krx3DVector& b) {
    double l1 = 0.0, l2 = 0.0, p1[3], p2[3];
    segment->GetEndExtensions(!atEnd, &l1, &l2, p1, p2);
    Krx3DPoint q;
    Krx3DVector u1, u2;
    if (!segment->GetContactPoint(true, atEnd, false, q, &u1) || !segment->GetContactPoint(false, atEnd, false, q, &u2))
        return false;
    return std::max(l1, l2) > referenceLength && u1.Dot(a) > 0.0 && u2.Dot(b) > 0.0;
}

}  // namespace

void HevKrTopFilletOperator310::LinkSurfaceToCorners(GapSegmentList& gapSegments, HevKrTopFilletSegment310* segment,
                                                     const HevKrRefPtr<KrxNurbsDiPar>& surface,
                                                     std::vector<HevKrRefPtr<KrxNurbsDiPar>>& surfaces) {
    if (segment == nullptr || !surface) return;
    for (auto& gap : gapSegments) {
        if (!gap) continue;
        // The gap lies between the surface just listed and the next one:
        // its index is the list's length at the call.
        if (gap->GetFirstSegment() == segment) {
            gap->SetFirstSurface(surface.Get(), 1);
            gap->SetChainIndex(static_cast<int>(surfaces.size()));
        }
        if (gap->GetSecondSegment() == segment) gap->SetSecondSurface(surface.Get(), 1);
        if (gap->GetPreviousSegment() == segment) gap->SetPreviousSurface(surface.Get());
        if (gap->GetNextSegment() == segment) gap->SetNextSurface(surface.Get());
    }
}

void HevKrTopFilletOperator310::PrepareFitting(RunLists& lists, FitBoundary& b) {
    fittingState = std::make_unique<KrxG2G3FilletProfile>();
    fittingState->SetCurvatureRatio(radiusRatio);
    resultSegments = 0;
    resultControlPoints = 0;
    controlPolygonsNotOk = 0;
    fillPatches = 0;
    potentialTwists = 0;
    resultDeviation = 0.0;
    resultAngleDeviation = 0.0;
    resultCurvatureDeviation = 0.0;
    resultInternalNormalDeviation = 0.0;
    resultMinimumRadius = -1.0;
    resultMaximumChord = -1.0;
    inflectionsG = 0;
    inflectionsH = 0;
    minimumRadiusViolations = 0;
    sectionFlaws.reset();
    fittingCount = 0;
    lists.surfaces.clear();
    lists.fitNormals.clear();
    lists.fitPositions.clear();
    lists.fitAcross.clear();
    lists.faceIndices1.clear();
    lists.faceIndices2.clear();
    lists.sideCodes.clear();
    fittedSurfaceIndices.assign(lists.segments.size(), -1);
    fittedNetCheckFailed.assign(lists.segments.size(), 0);

    b.startActive = startBoundaryActive ? 1 : 0;
    b.endActive = endBoundaryActive ? 1 : 0;
    b.startKind = startBoundaryKind;
    b.endKind = endBoundaryKind;
    b.startBeyond2 = startBoundaryBeyond2;
    b.endBeyond2 = endBoundaryBeyond2;
    if (!lists.segments.empty() && lists.segments.front() && lists.segments.front()->GetOrientation() == -1) {
        b.startActive = endBoundaryActive ? 1 : 0;
        b.endActive = startBoundaryActive ? 1 : 0;
        b.startKind = endBoundaryKind;
        b.endKind = startBoundaryKind;
        b.startBeyond2 = endBoundaryBeyond2;
        b.endBeyond2 = startBoundaryBeyond2;
    }
}

void HevKrTopFilletOperator310::AddBoundaryPieces(RunLists& lists, FitBoundary& b, bool singleFitting) {
    const bool measureWidth = singleFitting, postMessages = singleFitting;
    if (lists.segments.empty() || lists.closed) return;
    double startWidth = startRadius, endWidth = endRadius;
    Segment* first = lists.segments.front().Get();
    Segment* last = lists.segments.back().Get();
    if (measureWidth && first != nullptr && last != nullptr) {
        Krx3DPoint p, q;
        if (first->GetContactPoint(true, false, false, p, nullptr) &&
            first->GetContactPoint(false, false, false, q, nullptr))
            startWidth = p.DistanceTo(q);
        if (last->GetContactPoint(true, true, false, p, nullptr) &&
            last->GetContactPoint(false, true, false, q, nullptr))
            endWidth = p.DistanceTo(q);
    }
    const double startLength = boundaryExtension * startWidth;
    const double endLength = boundaryExtension * endWidth;
    if (startBoundaryFree && b.startActive && b.startKind >= 1 && first != nullptr) {
        const int beyond = singleFitting ? b.startBeyond2 : 0;
        if (first->AddGeometricBoundary(true, startLength, b.startKind - 1, b.startKind - 1, beyond, beyond)) {
            b.startActive = 0;
        } else if (postMessages) {
            PostErrorMessage("GeometricStartBoundaryFailed", kFilletGroup, HevKrMessageWarning);
        }
    }
    if (endBoundaryFree && b.endActive && b.endKind >= 1 && last != nullptr) {
        const int beyond = singleFitting ? b.endBeyond2 : 0;
        if (last->AddGeometricBoundary(false, endLength, b.endKind - 1, b.endKind - 1, beyond, beyond)) {
            b.endActive = 0;
        } else if (postMessages) {
            PostErrorMessage("GeometricEndBoundaryFailed", kFilletGroup, HevKrMessageWarning);
        }
    }
}

int HevKrTopFilletOperator310::EndContinuities(RunLists& lists, FitBoundary& b, int k, int previousJunction,
                                               int junction, int& startContinuity, int& endContinuity) {
    Segment* segment = lists.segments[size_t(k)].Get();
    const int last = static_cast<int>(lists.segments.size()) - 1;
    const bool open = lists.closed == 0;
    startContinuity = 0;
    endContinuity = 0;
    if ((k == 0 || previousJunction == -1) && open && b.startActive) {
        if (segment->IsTwistedAtStart()) {
            b.startActive = 0;
        } else if (HasNoWidth(segment, false, approxTolerance)) {
            b.startActive = 0;
        } else if (lists.referenceLength >= 0.0 && filletKind == 4 &&
                   RunsPastReference(segment, false, lists.referenceLength, lists.directionA, lists.directionB)) {
            b.startActive = 0;
        }
        startContinuity = (b.startActive ? 1 : 0) + (b.startKind >= 2 ? 1 : 0);
    }
    if (((k == last && b.endActive) || (junction == -1 && b.startActive)) && open) {
        if (segment->IsTwistedAtEnd()) {
            b.endActive = 0;
        } else if (HasNoWidth(segment, true, approxTolerance)) {
            b.endActive = 0;
        } else if (lists.referenceLength >= 0.0 && filletKind == 4 &&
                   RunsPastReference(segment, true, lists.referenceLength, lists.directionA, lists.directionB)) {
            b.endActive = 0;
        }
        endContinuity = (b.endActive ? 1 : 0) + (b.endKind >= 2 ? 1 : 0);
    }
    return 0;
}

int HevKrTopFilletOperator310::BuildSegmentStrip(Segment* segment, int startContinuity, int endContinuity,
                                                 int arcModeArg, HevKrFilletStrip& strip, int refinementLevel) {
    segment->SetRefinementLevel(refinementLevel >= 0 ? refinementLevel : discretizationLevel);
    const int circleKind = 1;
    // Only a chain before comes ahead of the segment's own sections.
    const HevKrTopFilletSegment* before = segment->GetStartNeighbour();
    const bool chainBefore = before != nullptr && segment->GetStartLinkCode() == 0 && HevKrIsA<Segment>(before);
    int status = segment->BuildSurface(fittingState.get(), false, startContinuity, endContinuity, support1Continuity,
                                       support2Continuity, circleKind, arcModeArg, strip);
    MakeIncreasing(strip);
    if (chainBefore) ThinCrowdedLead(strip);
    if (IsDegenerate(strip)) return -1;
    if (status > 0) {
        status = segment->BuildSurface(fittingState.get(), true, startContinuity, endContinuity, support1Continuity,
                                       support2Continuity, circleKind, arcModeArg, strip);
        MakeIncreasing(strip);
        if (chainBefore) ThinCrowdedLead(strip);
        if (IsDegenerate(strip)) return -2;
    }
    return 0;
}

void HevKrTopFilletOperator310::RecomputeJunction(RunLists& lists, int k) {
    if (k < 0 || k + 1 >= static_cast<int>(lists.segments.size()) ||
        k >= static_cast<int>(lists.junctionFlags.size()))
        return;
    double c = -1, d1 = -1, t1 = -1, n1 = -1, d2 = -1, t2 = -1, n2 = -1, k1 = -1, k2 = -1;
    const bool ok = lists.segments[size_t(k)]->ComputeJunction(lists.segments[size_t(k + 1)].Get(), c, d1, t1, n1, d2,
                                                               t2, n2, nullptr, nullptr, k1, k2);
    const bool meets = ok && d1 >= 0.0 && d1 < positionTolerance && d2 >= 0.0 && d2 < positionTolerance;
    lists.junctionFlags[size_t(k)] = meets ? 0 : -1;
    if (k < static_cast<int>(lists.transitions.size())) {
        lists.transitions[size_t(k)] = HevKrTopFilletTransition(d1, d2, n1, n2, t1, t2, k1, k2);
    }
}

void HevKrTopFilletOperator310::RemoveFailedSegment(RunLists& lists, int& k, bool degenerateFirstGrid) {
    const int n = static_cast<int>(lists.junctionFlags.size());
    auto eraseJunction = [&](int j) {
        if (j < 0) return;
        if (j < static_cast<int>(lists.junctionFlags.size())) lists.junctionFlags.erase(lists.junctionFlags.begin() + j);
        if (j < static_cast<int>(lists.transitions.size())) lists.transitions.erase(lists.transitions.begin() + j);
    };
    if (k < n) {
        eraseJunction(k);
    } else if (k > 0) {
        // The last segment of an open chain goes with the junction before
        // it, whatever failed: a chain end without a surface would leave the
        // later stages a segment they cannot trim or join.
        (void)degenerateFirstGrid;
        eraseJunction(k - 1);
    }
    lists.segments.erase(lists.segments.begin() + k);
    if (k < static_cast<int>(fittedSurfaceIndices.size())) fittedSurfaceIndices.erase(fittedSurfaceIndices.begin() + k);
    if (k < static_cast<int>(fittedNetCheckFailed.size())) fittedNetCheckFailed.erase(fittedNetCheckFailed.begin() + k);
    --k;
    RecomputeJunction(lists, k);
}

// Copies everything a fit needs from the strip and runs the attempts.
HevKrRefPtr<KrxNurbsDiPar> HevKrTopFilletOperator310::FitStrip(Segment* segment, HevKrFilletStrip& strip,
                                                               const std::vector<int>* rowsA,
                                                               const std::vector<int>* rowsB, bool lowContinuity,
                                                               bool singleSegment, double maxSection,
                                                               FitOutcome& outcome,
                                                               std::vector<double>* fittedParameters,
                                                               bool closesOnItself, bool jointAtStart,
                                                               bool jointAtEnd) {
    const bool allowLinear = singleSegment;
    outcome = FitOutcome();
    const int rows = strip.sectionCount;
    const int columns = strip.pointsPerSection;
    const int dimension = strip.dimension;
    const double t0 = strip.parameters.front();
    const double t1 = strip.parameters.back();
    const KrxKnotVector knotsV(columns, 0.0, 1.0, 0.001);
    if (!(maxSection > 0.0)) {
        double maxParameter = 0.0;
        int maxIndex = -1;
        segment->GetMaxValue(&maxSection, &maxParameter, &maxIndex);
    }
    if (!(maxSection > 0.0)) maxSection = GetMaxRadius();

    // The parameter list by the parametrisation mode; mode 5 chooses per
    // segment from how far the contact lengths drift from the parameters.
    std::vector<double> sectionParameters = strip.parameters;
    std::vector<double> first = strip.firstTraceLengths, second = strip.secondTraceLengths;
    first.resize(size_t(rows), first.empty() ? 0.0 : first.back());
    second.resize(size_t(rows), second.empty() ? 0.0 : second.back());
    int mode = parametrisation;
    if (mode == 5) {
        std::vector<double> a = first, b = second;
        double negA = 0, posA = 0, negB = 0, posB = 0;
        const double driftA = SumParameterShifts(sectionParameters, a, negA, posA);
        const double driftB = SumParameterShifts(sectionParameters, b, negB, posB);
        int use1 = 1, use2 = 1;
        const double span = t1 - t0;
        if (driftB > 4.0 * driftA) {
            use2 = 0;
        } else if (driftA > 4.0 * driftB) {
            use1 = 0;
        } else {
            const double nA = std::fabs(negA), nB = std::fabs(negB);
            if (nB > posB && posA > nA) {
                if (nB >= posA && nB > 0.2 * span) {
                    use2 = 0;
                } else if (posA > nB && posA > 0.2 * span) {
                    use1 = 0;
                }
            }
            if (posB > nB && nA > posA) {
                if (posB >= nA && posB > 0.2 * span) {
                    use2 = 0;
                } else if (nA > posB && nA > 0.2 * span) {
                    use1 = 0;
                }
            }
        }
        mode = (use1 == 1 && use2 == 1) ? 4 : use1 == 1 ? 1 : use2 == 1 ? 2 : 0;
    }
    std::vector<double> parameters = sectionParameters;
    if (mode > 0) {
        if (mode == 1 || mode >= 3) MapOnto(first, t0, t1);
        if (mode >= 2) MapOnto(second, t0, t1);
        if (mode == 3) {
            for (int i = 0; i < rows; ++i) parameters[size_t(i)] = 0.5 * (first[size_t(i)] + second[size_t(i)]);
        } else if (mode == 1 || mode == 4) {
            parameters = first;
        } else if (mode == 2) {
            parameters = second;
        }
        // The lengths of a section that did not move may repeat: the fit
        // needs rising parameters, so such a list gives way to the sections'.
        for (int i = 1; i < rows; ++i) {
            if (!(parameters[size_t(i)] > parameters[size_t(i - 1)])) {
                parameters = sectionParameters;
                break;
            }
        }
    }

    // A strip whose section closes to a point at one end and meets a
    // neighbour strip at the other, at tangent continuity (a box corner's
    // upright ball rising from the cylinder between the sides onto the
    // top's rounds, up to where their contacts cross): its sections swing
    // fastest beside the joint, and the fit, refining its knots where its
    // rails miss, gave it two spans, 0.001 off its sections across them
    // there and turned a third of a degree from the cylinder (refused at a
    // tenth, or moved off the ball by the joints' improver); fitted closer
    // everywhere, its spans beside the point follow the sections' errors,
    // whose width vanishes there, and turn its normals (1e-5 off turns them
    // a tenth of a degree where the section is 0.02 wide). Its first knots
    // are laid halving towards the joint (a half, a quarter, an eighth and
    // a sixteenth of the range from it): the fit follows the swing there,
    // and the half at the point stays one span, as the fit had it (the
    // cube's upright at 4 on the top at 5: 0.0002 off the ball, with
    // its normals within 0.053 degrees of the ball's).
    int towardJoint = 0;
    if (jointAtStart != jointAtEnd && !closesOnItself && dimension == 3 && columns >= 2 && rows >= 8 &&
        support1Continuity == 1 && support2Continuity == 1) {
        const auto width = [&](int section) {
            double a[3], b[3];
            StripPoint(strip, section, 0, a);
            StripPoint(strip, section, columns - 1, b);
            const double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
            return Norm3(d);
        };
        const double first = width(0), last = width(rows - 1);
        const double point = 0.1 * approxTolerance, wide = 100.0 * approxTolerance;
        if (jointAtStart && last <= point && first > wide) towardJoint = -1;
        if (jointAtEnd && first <= point && last > wide) towardJoint = 1;
    }

    int controlCheck = parameterCorrection;
    bool relax = false;
    HevKrRefPtr<KrxNurbsDiPar> best;
    int bestCount = 0;
    // Made again for a contact edge apart (closerRailShare below 1), the fit
    // is held within that share of the tolerance at its sections: between
    // them its rails leave the supports by about as much again.
    double tolerance = closerRailShare * approxTolerance;
    // Lower orders are tried first only for a segment of its own.
    int attempt = (singleSegment && (orderDefMode == -1 || orderDefMode > 0)) ? 2 - approxOrder : 0;
    const int supportOrder = segment->GetSurfaceOrder(orderDefMode == 1 ? 1 : orderDefMode == 2 ? 2 : 0);
    int guard = 0;
    while (attempt < 3 && ++guard < 64) {
        int order = attempt < 0 ? approxOrder + attempt : approxOrder;
        if (approxOrder + attempt == 2) {
            bool straight = allowLinear && dimension == 3;
            double a0[3], a1[3], b0[3], b1[3], p[3];
            StripPoint(strip, 0, 0, a0);
            StripPoint(strip, rows - 1, 0, a1);
            StripPoint(strip, 0, columns - 1, b0);
            StripPoint(strip, rows - 1, columns - 1, b1);
            for (int i = 1; i + 1 < rows && straight; ++i) {
                StripPoint(strip, i, 0, p);
                if (DistanceToLine(p, a0, a1) > approxTolerance) straight = false;
                StripPoint(strip, i, columns - 1, p);
                if (DistanceToLine(p, b0, b1) > approxTolerance) straight = false;
            }
            if (straight) {
                order = 2;
            } else {
                ++attempt;
                order = approxOrder + attempt;
            }
        }
        if (orderDefMode > 0) {
            if (attempt >= 0) {
                order = std::max(3, supportOrder);
            } else {
                order = std::max({3, std::min(order, approxOrder), supportOrder});
                attempt = std::min(0, order - approxOrder);
            }
        } else if (order <= 0) {
            order = std::max(3, supportOrder);
        }
        order = std::max(order, 2);
        KrxKnotVector knotsU(order, t0, t1, 0.001);
        // Lower orders are tried as a single span: only the order asked is
        // laid out towards a joint.
        if (towardJoint != 0 && attempt >= 0) {
            for (const double share : {0.5, 0.25, 0.125, 0.0625}) {
                knotsU.InsertKnot(towardJoint < 0 ? t0 + share * (t1 - t0) : t1 - share * (t1 - t0), 1, 0.0);
            }
        }
        HevKrRefPtr<KrxDiParFitting120> fitting;
        CreateDiParFitting(fitting, knotsU, knotsV, dimension, columns, rows, parameters, strip.controlPoints,
                           &config);
        if (!fitting) return HevKrRefPtr<KrxNurbsDiPar>();
        fitting->SetSmoothing(smoothingFactor, 0, 4);
        if (fitSurfacePoints) fitting->EnableIsoCurveCheck(true);

        // Corner tangents along the contacts. Round a ring fitted as one
        // surface the first and the last section are one cross-section:
        // tangents held there on the two contact rows alone, with the rows
        // between them free, bend the sections beside the seam off their
        // circle (by three times what they are off elsewhere on the ring,
        // putting the circle's centre twice as far from the radius), and
        // no neighbour surface needs the contact direction there.
        if (lowContinuity && !closesOnItself && order > 3 && dimension == 3 && strip.endTangents.size() == 12 && rows > 1) {
            const double* v = strip.endTangents.data();
            bool any = false;
            for (int c = 0; c < 12; ++c) any = any || v[c] != 0.0;
            if (any) {
                const double* use[4] = {v, v + 3, v + 6, v + 9};
                for (int corner = 0; corner < 4; ++corner) {
                    const bool atFirst = corner < 2;
                    const int column = corner % 2 == 0 ? 0 : columns - 1;
                    double a[3], b[3];
                    StripPoint(strip, atFirst ? 0 : rows - 2, column, a);
                    StripPoint(strip, atFirst ? 1 : rows - 1, column, b);
                    const double row[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
                    if (std::fabs(AngleBetween(use[corner], row)) > kCornerAngle) use[corner] = nullptr;
                }
                fitting->SetEndCondition1(use[0], use[2]);
                fitting->SetEndCondition3(use[1], use[3]);
            }
        }
        int tangentMode = 0;
        if (support1Continuity > 0 || support2Continuity > 0) {
            if (static_cast<int>(strip.normals.size()) >= 6 * rows) {
                fitting->SetEndTangents(2, rows, strip.normals.data());
                tangentMode = support1Continuity == 0 ? 2 : support2Continuity == 0 ? 1 : 3;
            }
        }
        int curvatureMode = 0;
        if (static_cast<int>(strip.normalCurvatures.size()) >= 2 * rows) {
            fitting->SetEndScalars(2, rows, strip.normalCurvatures.data());
            if (curvatureFittingMode == 1 && (support1Continuity > 1 || support2Continuity > 1)) {
                curvatureMode = support1Continuity < 2 ? 2 : support2Continuity < 2 ? 1 : 3;
            }
        }
        if ((segmentation == 1 || segmentation == 2) && !singleSpan) controlCheck = 0;
        fitting->SetSkipCheck(static_cast<unsigned char>(controlCheck != 0 ? 1 : 0));
        if (mode == 4 && attempt <= 0) fitting->SetSecondParameters(second, -1);
        if (((segmentation >= 1 && segmentation <= 3) && !singleSpan) || attempt < 0) {
            fitting->SetParameterCorrectionMode(1);
            fitting->SetSmoothingDecay(0, 0.9);
        }
        const std::vector<int>* a = rowsA != nullptr && !rowsA->empty() ? rowsA : nullptr;
        const std::vector<int>* b = rowsB != nullptr && !rowsB->empty() ? rowsB : nullptr;
        // A relaxed attempt lets the fit smooth a net that fails the check,
        // up to a weight of 50.
        if (relax) fitting->SetSmoothingLimit(1, 50.0);
        const bool fitted = fitting->FitSurface(tolerance, a, b,
                                                nullptr, nullptr, nullptr, nullptr, tangentMode, curvatureMode,
                                                normalTolerance, curvatureTolerance, 0.0, 1);
        ++fittingCount;
        HevKrRefPtr<KrxNurbsDiPar> surface;
        double position = -1.0, normal = -1.0, curvature = -1.0;
        Krx3DPoint pp, pn, pc;
        if (fitted) fitting->GetResultSurfaceAndDeviations(surface, &position, &normal, &curvature, &pp, &pn, &pc);
        if (timer) {
            WriteTraceInteger(attempt, "      kp :", true);
            WriteTraceValue(Elapsed(timer.get()), "      After Single Fitting     :", true);
        }
        if (!surface) return HevKrRefPtr<KrxNurbsDiPar>();
        if (attempt < 0) {
            if (position > tolerance || normal > normalTolerance ||
                surface->GetKnotVectorU().GetNumberOfKnots() > 2) {
                ++attempt;
                continue;
            }
        }
        // The fitter may stop with its surface a little beyond the tolerance
        // it was given (1.014 and 1.05 times it on crossing pipes at
        // curvature continuity): the fit is made again closer, so that what
        // the run reports and hands out lies within the tolerance asked.
        const double promised = askedApproxTolerance > 0.0 ? askedApproxTolerance : approxTolerance;
        if (position > promised && tolerance > 0.1 * promised) {
            tolerance = std::max(0.1 * promised, tolerance * std::min(0.8, 0.9 * promised / position));
            continue;
        }
        const double closest = std::min(0.001, 0.1 * approxTolerance);
        if (normal > normalTolerance && tolerance > closest) {
            tolerance = std::max(closest, tolerance * 0.5);
            continue;
        }
        // Retried for normals apart at a contact, the fit aims at a share
        // of the angle tolerance (closerNormalShare): its figure is taken
        // at the sections, and between them and along the trimmed contacts
        // the normals part a little further (a few hundredths of a degree
        // at a half-degree tolerance).
        if (fitNormalsCloser && normal > closerNormalShare * normalTolerance && position > 0.0 && tolerance > 1e-5) {
            tolerance = std::max(1e-5, std::min(0.5 * tolerance, 0.5 * position));
            continue;
        }
        int defects = 0;
        const bool ok = surface->CheckControlPolygons(0, &defects, true, false, nullptr, nullptr, 0);
        bool accept = ok;
        if (!ok) {
            if (attempt < 0) {
                ++attempt;
                continue;
            }
            if (attempt == 0) {
                best = surface;
                bestCount = defects;
                relax = parametrisation == 0;
                ++attempt;
                continue;
            }
            if (attempt == 1 && parameterCorrection > 0) {
                if (!best || defects < bestCount) {
                    best = surface;
                    bestCount = defects;
                }
                controlCheck = 0;
                relax = false;
                ++attempt;
                continue;
            }
            if (!(defects < bestCount) && best) surface = best;
            // A net whose cross polygons run far beyond the section size has
            // folded: no surface rather than a wild one.
            for (double u : {0.9 * t1 + 0.1 * t0, 0.1 * t1 + 0.9 * t0}) {
                HevKrRefPtr<KrxNurbsMonoForm> iso = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(surface->GetIsoCurve(u, true));
                if (iso && iso->ControlPolygonLength(0, 0, iso->GetNumberOfControlPoints() - 1) > 20.0 * maxSection)
                    return HevKrRefPtr<KrxNurbsDiPar>();
            }
            accept = true;
        }
        // A ring fitted as one surface is closed across its own seam where
        // that keeps it within the tolerance of its sections; where it does
        // not, the fit is made closer (its ends part less, closing moves
        // them less) down to the floor of the tightening, and a ring that
        // cannot be closed is kept as fitted (its seam apart, which the
        // run's seam checks refuse).
        double seamTurn = 0.0, seamApart = 0.0;
        if (accept && closesOnItself && dimension >= 3) RingSeamFigures(*surface, seamTurn, seamApart);
        if (accept && closesOnItself && dimension >= 3 && (seamTurn > normalTolerance || seamApart > tolerance)) {
            std::vector<double> at(size_t(rows), 0.0);
            fitting->GetParameters(at.data());
            // Closing moves the surface over the spans the rows beside the
            // ends reach; where that is too far, a double knot close to each
            // end first narrows it to a band beside the seam (the surface
            // itself unchanged by it), ever narrower.
            bool closedUp = false, closable = false;
            for (const double share : {0.0, 0.5, 0.25, 0.125, 0.0625}) {
                HevKrRefPtr<KrxNurbsDiPar> closed = HevKrRefPtr<KrxNurbsDiPar>::Adopt(new KrxNurbsDiPar(*surface));
                if (share > 0.0) {
                    const KrxKnotVector& knots = surface->GetKnotVectorU();
                    const int spans = knots.GetNumberOfSpans();
                    const double head = knots.GetKnot(0) + share * (knots.GetKnot(1) - knots.GetKnot(0));
                    const double tail = knots.GetKnot(spans) - share * (knots.GetKnot(spans) - knots.GetKnot(spans - 1));
                    closed->InsertKnot(head, 2, 0);
                    closed->InsertKnot(tail, 2, 0);
                }
                const double moved = CloseRingSeam(*closed);
                if (moved < 0.0) continue;
                closable = true;
                const double apart = SectionsApart(*closed, strip, at);
                double turnAfter = 0.0, apartAfter = 0.0;
                RingSeamFigures(*closed, turnAfter, apartAfter);
                if (!(turnAfter <= normalTolerance) || !(apartAfter <= tolerance)) continue;
                if ((apart >= 0.0 && apart <= approxTolerance) || position + moved <= approxTolerance) {
                    surface = closed;
                    position = std::max(position, std::min(apart >= 0.0 ? apart : position + moved, position + moved));
                    closedUp = true;
                    break;
                }
            }
            if (!closedUp && closable && tolerance > closest) {
                tolerance = std::max(closest, tolerance * 0.5);
                continue;
            }
        }
        // The fit holds its sections' ends on the rails to the tolerance and
        // fits the control points between them without measuring them.
        // Where the sections swing fast (a box corner's upright strip rising
        // from the cylinder between the sides onto the top's rounds) the
        // surface lies off its sections between the rails by more than at
        // them: 0.0019 against 0.0004 at a thousandth. The surface and its
        // sections share their basis across: the distance is read at the
        // sections' parameters from the difference of their control points,
        // for the stages that move the surface later.
        double across = -1.0;
        if (accept && dimension == 3 && columns > 2 && columns <= 32 && surface->GetDimension() == 3 &&
            !surface->IsRational() && surface->GetNumberOfControlPointsV() == columns &&
            surface->GetOrderU() <= 32) {
            std::vector<double> at(size_t(rows), 0.0);
            fitting->GetParameters(at.data());
            const KrxKnotVector& knotsOfU = surface->GetKnotVectorU();
            const int orderU = surface->GetOrderU();
            constexpr int kAcross = 8;
            // The Bernstein weights of the sections' points across.
            double weights[kAcross - 1][32];
            for (int s = 1; s < kAcross; ++s) {
                const double v = double(s) / kAcross;
                double binomial = 1.0;
                for (int k = 0; k < columns; ++k) {
                    if (k > 0) binomial = binomial * (columns - k) / k;
                    weights[s - 1][k] = binomial * std::pow(v, k) * std::pow(1.0 - v, columns - 1 - k);
                }
            }
            across = 0.0;
            for (int i = 0; i < rows && across >= 0.0; ++i) {
                double N[32];
                const int firstRow = knotsOfU.EvaluateSpanBasis(at[size_t(i)], true, N, nullptr, nullptr);
                if (firstRow < 0 || firstRow + orderU > surface->GetNumberOfControlPointsU()) {
                    across = -1.0;
                    break;
                }
                // The iso curve's control points less the section's.
                double offsets[32][3], section[32][3];
                for (int k = 0; k < columns; ++k) {
                    double iso[3] = {0.0, 0.0, 0.0};
                    for (int a = 0; a < orderU; ++a) {
                        Krx3DPoint p;
                        surface->GetControlPoint(firstRow + a, k, p);
                        for (int c = 0; c < 3; ++c) iso[c] += N[a] * p[c];
                    }
                    StripPoint(strip, i, k, section[k]);
                    for (int c = 0; c < 3; ++c) offsets[k][c] = iso[c] - section[k][c];
                }
                for (int s = 1; s < kAcross; ++s) {
                    double offset[3] = {0.0, 0.0, 0.0}, point[3] = {0.0, 0.0, 0.0};
                    for (int k = 0; k < columns; ++k) {
                        for (int c = 0; c < 3; ++c) {
                            offset[c] += weights[s - 1][k] * offsets[k][c];
                            point[c] += weights[s - 1][k] * section[k][c];
                        }
                    }
                    double distance = std::sqrt(offset[0] * offset[0] + offset[1] * offset[1] + offset[2] * offset[2]);
                    // At the same parameters the surface may run along the
                    // section a little ahead or behind: where that reads a
                    // fair share of the tolerance, its nearest point counts.
                    if (distance > 0.25 * approxTolerance) {
                        double foot[2] = {at[size_t(i)], double(s) / kAcross};
                        const double nearest = surface->ClosestPoint(Krx3DPoint(point[0], point[1], point[2]), foot, true);
                        if (nearest >= 0.0) distance = std::min(distance, nearest);
                    }
                    across = std::max(across, distance);
                }
            }
        }
        if (accept) {
            outcome.position = position;
            outcome.across = across;
            outcome.normal = normal;
            outcome.curvature = curvature;
            outcome.positionPoint = pp;
            outcome.normalPoint = pn;
            outcome.curvaturePoint = pc;
            outcome.netOk = ok;
            outcome.curvatureMode = curvatureMode;
            outcome.samples = rows;
            if (fittedParameters != nullptr) {
                fittedParameters->assign(size_t(rows), 0.0);
                fitting->GetParameters(fittedParameters->data());
            }
            return surface;
        }
    }
    return HevKrRefPtr<KrxNurbsDiPar>();
}

double HevKrTopFilletOperator310::MeasureRailNormalDeviation(const KrxNurbsDiPar& surface, bool secondRail,
                                                             int samples,
                                                             const std::vector<HevKrRefPtr<HevKrTopFace>>& faces,
                                                             Krx3DPoint& worst, int joints,
                                                             double* farthest, bool leaveOutNarrow) const {
    if (farthest != nullptr) *farthest = 0.0;
    const HevKrRefPtr<HevKrTopBody> support(secondRail ? support2 : support1);
    if (!support && faces.empty()) return -1.0;
    // The closest point on the faces (or the support) with its normal: the
    // first face in their order that comes closest. The rail moves little
    // from one sample to the next: the foot is followed from the one before
    // by Newton steps on its face, and the faces are searched whole only
    // where the steps do not settle on that face, or where another face's box
    // comes as close (a junction of faces).
    std::vector<Krx3DBox> boxes(faces.size());
    for (size_t k = 0; k < faces.size(); ++k) {
        if (faces[k]) faces[k]->GetBoundingBox(boxes[k]);
    }
    size_t previous = faces.size();
    double previousUV[2] = {0.0, 0.0};
    // Whether a face's trims are untrimmed sides is worked out again at its
    // first sample here only: nothing in this measure changes the face.
    std::vector<char> trimsRead(faces.size(), 0);
    // From there on a trimmed face's region is held for its other samples
    // rather than found again at each (the answers are the face's own).
    std::vector<std::unique_ptr<RhinoPointOnFaceIndex>> regions(faces.size());
    auto onFace = [&](size_t k, const double* uv) {
        HevKrTopFace* face = faces[k].Get();
        if (trimsRead[k] == 0) {
            trimsRead[k] = 1;
            return face->IsPointOnFace(uv[0], uv[1], true, false, 0.01);
        }
        HevKrTopFaceImpl* impl = face->GetFaceImpl();
        return impl != nullptr && impl->IsPointOnFace(uv[0], uv[1], false, 0.01, regions[k]);
    };
    // Each face's parameter box, read at its first follow (the face does not
    // change here either).
    std::vector<Krx2DBox> parameterBoxes(faces.size());
    std::vector<char> boxRead(faces.size(), 0);
    auto follow = [&](const Krx3DPoint& point, double* uv, Krx3DPoint& foot, Krx3DVector& normal) {
        HevKrTopFace* face = faces[previous].Get();
        Krx2DBox& domain = parameterBoxes[previous];
        if (boxRead[previous] == 0) {
            boxRead[previous] = 1;
            face->GetParameterBox(domain);
        }
        if (domain.IsEmpty()) return -1.0;
        double ua = 0.0, ub = 0.0, va = 0.0, vb = 0.0;
        domain.Get(ua, ub, va, vb);
        for (int iteration = 0; iteration < 12; ++iteration) {
            Krx3DPoint S;
            Krx3DVector Su, Sv, Suu, Suv, Svv;
            if (!face->EvaluateSecondTo(uv[0], uv[1], S, Su, Sv, Suu, Suv, Svv)) return -1.0;
            const Krx3DVector r = S - point;
            const double g0 = r.Dot(Su), g1 = r.Dot(Sv);
            const double h00 = Su.Dot(Su) + r.Dot(Suu), h01 = Su.Dot(Sv) + r.Dot(Suv), h11 = Sv.Dot(Sv) + r.Dot(Svv);
            const double det = h00 * h11 - h01 * h01;
            if (!(det > 1e-14 * h00 * h11) || !(h00 > 0.0)) return -1.0;  // no minimum there
            const double du = -(h11 * g0 - h01 * g1) / det, dv = -(h00 * g1 - h01 * g0) / det;
            uv[0] += du;
            uv[1] += dv;
            if (!(uv[0] >= ua && uv[0] <= ub && uv[1] >= va && uv[1] <= vb)) return -1.0;
            if ((Su * du + Sv * dv).Length() <= 1e-12 * (1.0 + r.Length() + point.DistanceTo(Krx3DPoint()))) {
                if (!onFace(previous, uv)) return -1.0;
                face->EvaluateFirstTo(uv[0], uv[1], foot, Su, Sv);
                normal = Su.Cross(Sv);
                return foot.DistanceTo(point);
            }
        }
        return -1.0;
    };
    auto closest = [&](const Krx3DPoint& point, Krx3DPoint& foot, Krx3DVector& normal) {
        if (faces.empty()) return support->ClosestPoint(point, &foot, &normal, 0.0);
        double best = -1.0;
        size_t bestIndex = faces.size();
        double bestUV[2] = {0.0, 0.0};
        if (previous < faces.size()) {
            double uv[2] = {previousUV[0], previousUV[1]};
            const double d = follow(point, uv, foot, normal);
            if (d >= 0.0) {
                best = d;
                bestIndex = previous;
                bestUV[0] = uv[0];
                bestUV[1] = uv[1];
            }
        }
        for (size_t k = 0; k < faces.size(); ++k) {
            if (k == bestIndex || !faces[k]) continue;
            const Krx3DBox& box = boxes[k];
            if (best >= 0.0 && !box.IsEmpty() &&
                box.DistanceTo(point) > best + 1e-9 * (1.0 + box.GetDiagonalLength()))
                continue;
            double uv[2] = {0.0, 0.0};
            const double d = faces[k]->ClosestPoint(point, uv, uv + 1);
            if (d < 0.0 || (best >= 0.0 && (d > best || (d == best && k > bestIndex)))) continue;
            Krx3DVector du, dv;
            faces[k]->EvaluateFirstTo(uv[0], uv[1], foot, du, dv);
            normal = du.Cross(dv);
            best = d;
            bestIndex = k;
            bestUV[0] = uv[0];
            bestUV[1] = uv[1];
        }
        previous = bestIndex;
        previousUV[0] = bestUV[0];
        previousUV[1] = bestUV[1];
        return best;
    };
    double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
    surface.GetDomain(u0, u1, v0, v1);
    const double v = secondRail ? v1 : v0;
    // The surface's normal at the rail point: Su x Sv, except where the rail
    // collapses to a point there (a corner patch closing over the point
    // where the contact shrinks to one, a pole): Su vanishes, and what is
    // left of it is the fit's rounding, which turns Su x Sv anywhere. Just
    // inside the section Su grows as (v - v_rail) Suv, so the surface's
    // normals there, as near to the rail as one looks, are the limit
    // Suv x Sv; the rounding turns them only within a band far narrower
    // than the section (a ten-thousandth of its parameter span), where the
    // rail's own Su is no longer the larger part. The limit is the normal a
    // designer sees along the rail, tilted or not: a rail point that truly
    // leaves its support keeps its angle, and an exactly collapsed rail is
    // measured too.
    const double span = std::fabs(v1 - v0);
    auto railNormal = [&](const double* uv, const Krx3DVector& du, const Krx3DVector& dv) {
        const Krx3DVector normal = du.Cross(dv);
        if (!(du.Length() <= 1e-3 * dv.Length())) return normal;
        std::vector<double> P, Pu, Pv, Puu, Puv, Pvv;
        surface.EvaluateUpToSecond(uv, P, Pu, Pv, Puu, Puv, Pvv);
        if (Puv.size() < 3) return normal;
        const Krx3DVector duv(Puv[0], Puv[1], Puv[2]);
        if (!(du.Length() <= 1e-4 * span * duv.Length())) return normal;
        const Krx3DVector limit = duv.Cross(dv);
        return limit.Length() > 1e-14 ? limit : normal;
    };
    // The rail is sampled densely (at joints, near its ends; elsewhere at
    // every span). Along the one rail the surface is a curve: its control
    // points (and those of the derivative across the rail) are the net's
    // rows contracted once with the basis across it at the rail, and every
    // sample costs a curve's evaluation instead of a surface's. The figures
    // agree with the surface's evaluation to rounding.
    const KrxKnotVector& knotsU = surface.GetKnotVectorU();
    const int orderU = surface.GetOrderU(), orderV = surface.GetOrderV();
    const int countU = surface.GetNumberOfControlPointsU(), countV = surface.GetNumberOfControlPointsV();
    constexpr int kRailOrders = 32;
    std::vector<double> railPoints, railCross;
    if (!surface.IsRational() && surface.GetDimension() == 3 && orderU >= 1 &&
        orderU <= kRailOrders && orderV >= 1 && orderV <= kRailOrders &&
        surface.GetControlArray().GetSize1() == countU && surface.GetControlArray().GetSize2() == countV &&
        surface.GetControlArray().GetSize3() == 3 && v >= surface.GetStartV() && v <= surface.GetEndV()) {
        double M[kRailOrders], dM[kRailOrders];
        const int first = surface.GetKnotVectorV().EvaluateSpanBasis(v, true, M, dM, nullptr);
        if (first >= 0 && first + orderV <= countV) {
            railPoints.assign(size_t(countU) * 3, 0.0);
            railCross.assign(size_t(countU) * 3, 0.0);
            for (int i = 0; i < countU; ++i) {
                for (int b = 0; b < orderV; ++b) {
                    double P[3];
                    surface.GetControlPointRaw(i, first + b, P);
                    for (int k = 0; k < 3; ++k) {
                        railPoints[size_t(3 * i + k)] += M[b] * P[k];
                        railCross[size_t(3 * i + k)] += dM[b] * P[k];
                    }
                }
            }
        }
    }
    auto evaluate = [&](const double* uv, Krx3DPoint& S, Krx3DVector& Su, Krx3DVector& Sv) {
        if (!railPoints.empty() && uv[0] >= surface.GetStartU() && uv[0] <= surface.GetEndU()) {
            double N[kRailOrders], dN[kRailOrders];
            const int first = knotsU.EvaluateSpanBasis(uv[0], true, N, dN, nullptr);
            if (first >= 0 && first + orderU <= countU) {
                double s[3] = {0.0, 0.0, 0.0}, su[3] = {0.0, 0.0, 0.0}, sv[3] = {0.0, 0.0, 0.0};
                for (int a = 0; a < orderU; ++a) {
                    const double* C = railPoints.data() + 3 * (first + a);
                    const double* D = railCross.data() + 3 * (first + a);
                    for (int k = 0; k < 3; ++k) {
                        s[k] += N[a] * C[k];
                        su[k] += dN[a] * C[k];
                        sv[k] += N[a] * D[k];
                    }
                }
                S = Krx3DPoint(s[0], s[1], s[2]);
                Su = Krx3DVector(su[0], su[1], su[2]);
                Sv = Krx3DVector(sv[0], sv[1], sv[2]);
                return true;
            }
        }
        // The surface's own evaluation (EvaluateFirst's), into the stack
        // where its coordinates fit: no lists made for every sample.
        const int dimension = surface.GetDimension();
        if (dimension < 3) return false;
        double P[4], Pu[4], Pv[4];
        std::vector<double> wideP, widePu, widePv;
        double *p = P, *pu = Pu, *pv = Pv;
        if (dimension > 4) {
            wideP.resize(size_t(dimension));
            widePu.resize(size_t(dimension));
            widePv.resize(size_t(dimension));
            p = wideP.data(), pu = widePu.data(), pv = widePv.data();
        }
        surface.EvaluateRaw(uv, true, true, p, pu, pv);
        S = Krx3DPoint(p[0], p[1], p[2]);
        Su = Krx3DVector(pu[0], pu[1], pu[2]);
        Sv = Krx3DVector(pv[0], pv[1], pv[2]);
        return true;
    };
    // Where the whole section lies within the tolerance of a point (supports
    // touching where the ball's path crosses itself), no tangent plane
    // across it is held by anything within the tolerance: the surface
    // degenerates there and its normal says nothing of the fillet. For the
    // figure a run reports, such samples are not measured, as the result's
    // check leaves them out (the fit's own choices keep measuring them).
    const double narrow = leaveOutNarrow ? 2.0 * std::max(approxTolerance, 1e-6) : 0.0;
    const double otherV = secondRail ? v0 : v1;
    // The angle at u, or -1 where the rail has no normal or its closest point
    // on the support lies off the support's normal.
    auto angleAt = [&](double u, Krx3DPoint* at) {
        const double uv[2] = {u, v};
        Krx3DPoint point;
        Krx3DVector Su, Sv;
        if (!evaluate(uv, point, Su, Sv)) return -1.0;
        if (narrow > 0.0) {
            const double across[2] = {u, otherV};
            Krx3DPoint other;
            surface.EvaluatePointTo(across, other);
            if (point.DistanceTo(other) < narrow) return -1.0;
        }
        const Krx3DVector normal = railNormal(uv, Su, Sv);
        if (!(normal.Length() > 1e-14)) return -1.0;
        Krx3DPoint foot;
        Krx3DVector supportNormal;
        const double distance = closest(point, foot, supportNormal);
        if (distance < 0.0 || !(supportNormal.Length() > 0.0)) return -1.0;
        const Krx3DVector away = point - foot;
        if (distance > 1e-6 * (1.0 + point.DistanceTo(Krx3DPoint())) &&
            away.LineAngleTo(supportNormal) > 2.0 * kHevKrFilletHalfDegree)
            return -1.0;
        if (farthest != nullptr) *farthest = std::max(*farthest, distance);
        if (at != nullptr) *at = point;
        return normal.LineAngleTo(supportNormal);
    };
    const std::vector<double>& knots = surface.GetKnotVectorU().GetKnots();
    if (knots.size() < 2 || !(u1 > u0)) return -1.0;
    const double spacing = (u1 - u0) / std::max(samples, 1);
    // The spans sampled: all, or at joints the three next to each, which
    // are what moving a surface's first three rows of control points moves.
    std::vector<double> spans;
    for (size_t k = 0; k + 1 < knots.size(); ++k) {
        const double a = std::max(knots[k], u0), b = std::min(knots[k + 1], u1);
        if (b > a) spans.push_back(a), spans.push_back(b);
    }
    const size_t count = spans.size() / 2;
    auto taken = [&](size_t k) {
        return joints == 0 || ((joints & 1) && k < 3) || ((joints & 2) && k + 3 >= count);
    };
    const int least = orderU + 2;
    std::vector<double> us;
    for (size_t k = 0; k < count; ++k) {
        if (!taken(k)) continue;
        const double a = spans[2 * k], b = spans[2 * k + 1];
        int m = std::max(2, static_cast<int>(std::ceil((b - a) / spacing)));
        // A span's polynomial turns the rail's normal to and fro up to about
        // its degree times, within one interval of the section spacing: an
        // inner span is sampled at least at its order and two more points,
        // the section-spaced samples among them. The end spans keep their
        // samples (a rail collapsing to a point there is measured as before).
        if (k > 0 && k + 1 < count && m < least) m *= (least + m - 1) / m;
        for (int j = 0; j < m; ++j) us.push_back(a + (b - a) * j / m);
        if (k + 1 == count || !taken(k + 1)) us.push_back(b);
    }
    if (us.empty()) return -1.0;
    double largest = -1.0;
    size_t at = 0;
    std::vector<double> angles(us.size(), -1.0);
    for (size_t i = 0; i < us.size(); ++i) {
        const double angle = angleAt(us[i], nullptr);
        angles[i] = angle;
        if (angle > largest) {
            largest = angle;
            at = i;
        }
    }
    if (largest < 0.0) return -1.0;
    // The peak between the samples beside the largest one, by golden
    // section; at a joint also the one in the interval next to it, where a
    // rail bent into the joint (and most, where the chain closes over a
    // point at which the supports touch) may turn sharply within one
    // interval.
    const size_t last = us.size() - 1;
    std::vector<std::pair<double, double>> intervals;
    intervals.push_back({us[at > 0 ? at - 1 : at], us[at < last ? at + 1 : at]});
    // The samples are a few a span: a peak another span holds between two
    // samples may rise above the largest sample by a fifth of it and more.
    // Every other local largest sample whose parabola through it and its
    // neighbours (or, at an end of the rail, whose own value) comes near the
    // largest is refined too, the likeliest first and a few at most.
    std::vector<std::pair<double, size_t>> peaks;
    for (size_t i = 0; i <= last; ++i) {
        if (i == at || !(angles[i] >= 0.0)) continue;
        const double before = i > 0 ? angles[i - 1] : -1.0, after = i < last ? angles[i + 1] : -1.0;
        if (angles[i] < before || angles[i] < after) continue;
        double peak = angles[i];
        if (before >= 0.0 && after >= 0.0) {
            // The vertex of the parabola through the three samples.
            const double h0 = us[i] - us[i - 1], h1 = us[i + 1] - us[i];
            const double s0 = (angles[i] - before) / h0, s1 = (after - angles[i]) / h1;
            const double curve = (s1 - s0) / (h0 + h1);  // half the second derivative
            if (curve < 0.0) {
                const double slope = s0 + curve * h0;  // at us[i]
                peak = angles[i] - slope * slope / (4.0 * curve);
            }
        } else {
            // An end sample larger than its one neighbour: the peak may be
            // anywhere in the interval, up to about as far above it again.
            peak = angles[i] + (angles[i] - std::max(before, after));
        }
        if (peak > 0.8 * largest) peaks.push_back({peak, i});
    }
    std::sort(peaks.begin(), peaks.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    constexpr size_t kMorePeaks = 4;
    for (size_t k = 0; k < peaks.size() && k < kMorePeaks; ++k) {
        const size_t i = peaks[k].second;
        intervals.push_back({us[i > 0 ? i - 1 : i], us[i < last ? i + 1 : i]});
    }
    if ((joints & 1) && last >= 1) intervals.push_back({us[0], us[1]});
    if ((joints & 2) && last >= 1) intervals.push_back({us[last - 1], us[last]});
    const double g = 0.5 * (std::sqrt(5.0) - 1.0);
    double best = us[at];
    for (auto [a, b] : intervals) {
        double c = b - g * (b - a), d = a + g * (b - a);
        double fc = angleAt(c, nullptr), fd = angleAt(d, nullptr);
        for (int iteration = 0; iteration < 16 && b - a > 1e-9 * (1.0 + std::fabs(b)); ++iteration) {
            if (fc >= fd) {
                b = d;
                d = c;
                fd = fc;
                c = b - g * (b - a);
                fc = angleAt(c, nullptr);
            } else {
                a = c;
                c = d;
                fc = fd;
                d = a + g * (b - a);
                fd = angleAt(d, nullptr);
            }
        }
        if (fc > largest) {
            largest = fc;
            best = c;
        }
        if (fd > largest) {
            largest = fd;
            best = d;
        }
    }
    angleAt(best, &worst);
    return largest;
}

double HevKrTopFilletOperator310::RailNormalFigure(const KrxNurbsDiPar& surface, int samples,
                                                   const std::vector<Segment*>& segments, Krx3DPoint& worst,
                                                   double* farthest, bool leaveOutNarrow) const {
    double largest = 0.0;
    if (farthest != nullptr) *farthest = 0.0;
    for (bool second : {false, true}) {
        if ((second ? support2Continuity : support1Continuity) < 1) continue;
        std::vector<HevKrRefPtr<HevKrTopFace>> faces;
        for (Segment* segment : segments) {
            HevKrRefPtr<HevKrTopFace> first, other;
            if (segment != nullptr) segment->GetSupportFaces(first, other);
            const HevKrRefPtr<HevKrTopFace>& face = second ? other : first;
            bool listed = !face;
            for (const auto& known : faces) listed = listed || known.Get() == face.Get();
            if (!listed) faces.push_back(face);
        }
        Krx3DPoint at;
        double apart = 0.0;
        const double angle = MeasureRailNormalDeviation(surface, second, samples, faces, at, 0, &apart, leaveOutNarrow);
        if (farthest != nullptr) *farthest = std::max(*farthest, apart);
        if (angle > largest) {
            largest = angle;
            worst = at;
        }
    }
    return largest;
}

double HevKrTopFilletOperator310::RecordFit(const FitOutcome& outcome, const KrxNurbsDiPar& surface,
                                            Krx3DPoint& worstPoint, const std::vector<Segment*>& segments,
                                            const double* railAngle, const Krx3DPoint* railPointKnown) {
    resultDeviation = std::max(resultDeviation, outcome.position);
    // The fit measures its normals at the sections it was made through; the
    // surface turns away from the supports most between them, so the rails
    // are measured again against the supports themselves.
    double normal = outcome.normal;
    Krx3DPoint normalPoint = outcome.normalPoint;
    Krx3DPoint railPoint = railPointKnown != nullptr ? *railPointKnown : Krx3DPoint();
    const double rails =
        railAngle != nullptr ? *railAngle : RailNormalFigure(surface, outcome.samples, segments, railPoint, nullptr, true);
    if (rails > normal) {
        normal = rails;
        normalPoint = railPoint;
    }
    if (normal > resultAngleDeviation) fittedNormalPoint = normalPoint;
    resultAngleDeviation = std::max(resultAngleDeviation, normal);
    if (outcome.curvature > resultCurvatureDeviation) {
        resultCurvatureDeviation = outcome.curvature;
        worstPoint = outcome.curvaturePoint;
    }
    resultSegments += surface.GetKnotVectorU().GetNumberOfKnots() - 1;
    resultControlPoints += surface.GetNumberOfControlPointsU();
    if (displayConflicts >= 1 && outcome.curvatureMode != 0 && outcome.curvature > curvatureTolerance * 100.0)
        outcome.curvaturePoint.ShowTmpNumber(outcome.curvature, 4, 4, 4, nullptr, 5.0);
    if (displayConflicts >= 0) {
        if (normal > normalTolerance)
            normalPoint.ShowTmpNumber(normal, displayConflicts > 0 ? 2 : 1, 2, 4, nullptr, 5.0);
        if (outcome.position > approxTolerance)
            outcome.positionPoint.ShowTmpNumber(outcome.position, displayConflicts > 0 ? 3 : 1, 1, 4, nullptr, 5.0);
    }
    return normal;
}

void HevKrTopFilletOperator310::RecordSegmentMeasures(Segment* segment, bool firstOfChain, double& minRadius,
                                                      Krx3DPoint& minRadiusPoint) {
    double minSection = -1.0, minParameter = 0.0;
    int minIndex = -1;
    segment->GetMinValue(&minSection, &minParameter, &minIndex);
    minRadius = (support1Continuity >= 2 && support2Continuity >= 2 && radiusRatio > 0.0) ? minSection / radiusRatio
                                                                                          : minSection;
    double chordMin = -1.0, chordMax = -1.0;
    int maxWidthIndex = -1;
    segment->GetWidthExtremes(&chordMin, &chordMax, &maxWidthIndex);
    if (firstOfChain || resultMinimumChord < 0.0) {
        resultMinimumChord = chordMin;
        resultMaximumChord = chordMax;
    } else {
        resultMinimumChord = std::min(resultMinimumChord, chordMin);
        resultMaximumChord = std::max(resultMaximumChord, chordMax);
    }
    (void)minRadiusPoint;
}

void HevKrTopFilletOperator310::MeasureSectionCurvature(const HevKrFilletStrip& strip, int index, double& minRadius,
                                                        Krx3DPoint& point) {
    if (index < 0 || index >= strip.sectionCount) return;
    const int n = strip.pointsPerSection, d = strip.dimension;
    std::vector<double> values(strip.controlPoints.begin() + size_t(index * n * d),
                               strip.controlPoints.begin() + size_t((index + 1) * n * d));
    KrxNurbsMonoForm section(values, KrxKnotVector(n, 0.0, 1.0, 0.001), d, 1, d == 4);
    const int factor = (continuityRadiusRatio > radiusRatio && support1Continuity >= 2) ? 1 : 0;
    double parameter = 0.0;
    const double curvature = section.FindMaxCurvaturePoint(point, factor == 1 ? 64 : 32, &parameter, false);
    if (curvature > 1e-15) minRadius = 1.0 / curvature;
    if (resultMinimumRadius < 0.0 || resultMinimumRadius > minRadius) resultMinimumRadius = minRadius;
}

void HevKrTopFilletOperator310::MeasureFittedCurvature(const KrxNurbsDiPar& surface, double u, double& minRadius,
                                                       Krx3DPoint& point) {
    if (!std::isfinite(u)) return;
    double uv[2] = {0.0, 0.0};
    const double curvature = surface.FindMaxCurvaturePoint(u, 1, point, uv, 0);
    if (curvature > 1e-15) minRadius = 1.0 / curvature;
    if (curvature > 1e-15 && (resultMinimumRadius < 0.0 || resultMinimumRadius > minRadius))
        resultMinimumRadius = minRadius;
}

void HevKrTopFilletOperator310::FitSegmentsSingly(RunLists& lists) {
    FitBoundary b;
    PrepareFitting(lists, b);
    const bool lowContinuity = support1Continuity <= 1 && support2Continuity <= 1;
    AddBoundaryPieces(lists, b, true);
    const int arcModeArg = (filletKind == 4 && !holdCurve2PCurves.empty()) ? -1 : arcMode;
    if (timer) {
        WriteTraceValue(Elapsed(timer.get()), " Befor Fitting     :", true);
        std::printf(" Befor Fitting     : %10.5f \n", Elapsed(timer.get()));
    }
    Krx3DPoint worstPoint;
    int previousJunction = 1;
    // A closed chain without one of its segments (its strip degenerate or
    // its fit failed) leaves the ring open over that stretch: no fillet of
    // the ring exists, and there are no surfaces rather than a ring the later
    // stages would trim and join with a gap in it. A segment shorter than
    // the position tolerance is no stretch of the ring: its neighbours meet
    // over it.
    const auto ringLoses = [&](Segment* segment) {
        if (lists.closed == 0) return false;
        double a = 0.0, c = 0.0;
        segment->GetRange(&a, &c);
        return !(std::fabs(c - a) <= positionTolerance);
    };
    const auto noSurfaces = [&]() {
        lists.surfaces.clear();
        lists.faceIndices1.clear();
        lists.faceIndices2.clear();
        lists.sideCodes.clear();
        lists.fitNormals.clear();
        lists.fitPositions.clear();
        lists.fitAcross.clear();
    };
    bool ringOpen = false;
    for (int k = 0; k < static_cast<int>(lists.segments.size()); ++k) {
        Segment* segment = lists.segments[size_t(k)].Get();
        if (segment == nullptr) continue;
        if (timer && k > 0) {
            WriteTraceInteger(fittingCount, "    nTotalFittings:    :", true);
            WriteTraceValue(Elapsed(timer.get()), "    Befor Segment     :", true);
        }
        const int junction = (k < static_cast<int>(lists.junctionFlags.size()) && internalBoundaryConditions)
                                 ? lists.junctionFlags[size_t(k)]
                                 : 1;
        int startContinuity = 0, endContinuity = 0;
        EndContinuities(lists, b, k, previousJunction, junction, startContinuity, endContinuity);
        // Which ends of the strip meet a neighbour strip of the open chain.
        const bool jointAtStart = lists.closed == 0 && k > 0 && previousJunction != -1;
        const bool jointAtEnd =
            lists.closed == 0 && k + 1 < static_cast<int>(lists.segments.size()) && junction != -1;
        previousJunction = junction;

        HevKrFilletStrip strip;
        const int built = BuildSegmentStrip(segment, startContinuity, endContinuity, arcModeArg, strip);
        if (built < 0) {
            if (ringLoses(segment)) {
                ringOpen = true;
                break;
            }
            RemoveFailedSegment(lists, k, built == -1);
            continue;
        }

        // Measures of the segment and its narrowest section.
        double minRadius = -1.0;
        Krx3DPoint minRadiusPoint;
        RecordSegmentMeasures(segment, k == 0, minRadius, minRadiusPoint);
        double minValue = -1.0, minParameter = 0.0;
        int minIndex = -1;
        segment->GetMinValue(&minValue, &minParameter, &minIndex);
        // A segment continued by a boundary piece has sections the piece
        // changes: its narrowest radius is measured on the fitted surface.
        const bool hasPieces = segment->GetBoundaryPieceFlags() != 0;
        if (minIndex >= 0 && !hasPieces) MeasureSectionCurvature(strip, minIndex, minRadius, minRadiusPoint);

        FitOutcome outcome;
        std::vector<double> usedParameters;
        HevKrRefPtr<KrxNurbsDiPar> surface =
            FitStrip(segment, strip, nullptr, nullptr, lowContinuity, true, -1.0, outcome, &usedParameters,
                     lists.closed != 0 && lists.segments.size() == 1, jointAtStart, jointAtEnd);
        if (!surface) {
            if (ringLoses(segment)) {
                ringOpen = true;
                break;
            }
            RemoveFailedSegment(lists, k, false);
            continue;
        }
        // The fit holds the surface within the tolerance at the sections it
        // was made through; between them its rails may leave the supports
        // by more (at a tolerance of a thousandth, one and a half to three
        // times it on a tilted branch's ring), and the contact seams the
        // trims and the join make there part by as much. Where they do, the
        // strip is built again with sections closer together (one and then
        // two refinement levels up) and fitted again; the fit whose rails
        // lie closest to the supports is kept, the first within the
        // tolerance ending the search.
        Krx3DPoint railPoint;
        double railApart = 0.0;
        double railAngle = RailNormalFigure(*surface, outcome.samples, {segment}, railPoint, &railApart);
        int keptLevel = discretizationLevel;
        // The sections the kept fit was made through.
        HevKrFilletStrip closerStrip;
        bool closerKept = false;
        const double railTarget = closerRailShare * approxTolerance;
        const auto excess = [&](double apart, double angle) {
            return std::max(apart / std::max(railTarget, 1e-12), angle / std::max(normalTolerance, 1e-12));
        };
        const int extraLevels = closerRailShare < 1.0 ? 3 : 2;
        for (int extra = 1; extra <= extraLevels && excess(railApart, std::max(railAngle, outcome.normal)) > 1.0;
             ++extra) {
            HevKrFilletStrip denser;
            if (BuildSegmentStrip(segment, startContinuity, endContinuity, arcModeArg, denser,
                                  discretizationLevel + extra) < 0)
                break;
            if (!(denser.sectionCount > strip.sectionCount)) break;
            FitOutcome closer;
            std::vector<double> closerParameters;
            HevKrRefPtr<KrxNurbsDiPar> refitted =
                FitStrip(segment, denser, nullptr, nullptr, lowContinuity, true, -1.0, closer, &closerParameters,
                         lists.closed != 0 && lists.segments.size() == 1, jointAtStart, jointAtEnd);
            if (!refitted || !(closer.position <= approxTolerance)) continue;
            Krx3DPoint closerPoint;
            double closerApart = 0.0;
            const double closerAngle =
                RailNormalFigure(*refitted, closer.samples, {segment}, closerPoint, &closerApart);
            if (!(excess(closerApart, std::max(closerAngle, closer.normal)) <
                  excess(railApart, std::max(railAngle, outcome.normal))))
                continue;
            surface = refitted;
            outcome = closer;
            usedParameters = closerParameters;
            railApart = closerApart;
            railAngle = closerAngle;
            railPoint = closerPoint;
            keptLevel = discretizationLevel + extra;
            closerStrip = std::move(denser);
            closerKept = true;
        }
        HevKrFilletStrip* keptStrip = closerKept ? &closerStrip : &strip;
        // The fit's rails against the traced contacts between its sections
        // (RailsOffTheTrace): where they part by more than the rails are
        // held to, the strip takes a section midway between each pair of
        // sections read beyond that, and is fitted again, up to five times
        // (each halving the spacing there); a fit is kept where it comes
        // closer by the larger of that distance and its rails' excess. What
        // is left is the run's figure. A ring fitted as one surface is read
        // so too (its sections at the sections only, round a tilted branch
        // its contacts lay 2.5 times its figure off the ball), and measured
        // against its sections between them besides (below).
        Krx3DPoint tracePoint;
        std::vector<double> missed;
        double offTrace =
            RailsOffTheTrace(*surface, segment, *keptStrip, usedParameters, tracePoint, railTarget, &missed);
        if (offTrace > railTarget) {
            const std::vector<double> before = segment->GetExtraSections();
            std::vector<double> extra = before;
            const auto traceScore = [&](double off, double apart, double angle) {
                return std::max(off / std::max(railTarget, 1e-12), excess(apart, angle));
            };
            double keptScore = traceScore(offTrace, railApart, std::max(railAngle, outcome.normal));
            std::vector<double> keptExtra = before;
            for (int round = 0; round < 5 && offTrace > railTarget && !missed.empty(); ++round) {
                extra.insert(extra.end(), missed.begin(), missed.end());
                segment->SetExtraSections(extra);
                HevKrFilletStrip denser;
                if (BuildSegmentStrip(segment, startContinuity, endContinuity, arcModeArg, denser, keptLevel) < 0) break;
                FitOutcome refit;
                std::vector<double> refitParameters;
                HevKrRefPtr<KrxNurbsDiPar> refitted =
                    FitStrip(segment, denser, nullptr, nullptr, lowContinuity, true, -1.0, refit, &refitParameters,
                             lists.closed != 0 && lists.segments.size() == 1, jointAtStart, jointAtEnd);
                if (!refitted || !(refit.position <= approxTolerance)) break;
                Krx3DPoint at;
                std::vector<double> stillMissed;
                const double off =
                    RailsOffTheTrace(*refitted, segment, denser, refitParameters, at, railTarget, &stillMissed);
                if (!(off >= 0.0)) break;
                missed = std::move(stillMissed);
                Krx3DPoint point;
                double apart = 0.0;
                const double angle = RailNormalFigure(*refitted, refit.samples, {segment}, point, &apart);
                const double candidate = traceScore(off, apart, std::max(angle, refit.normal));
                if (!(candidate < keptScore)) continue;
                keptScore = candidate;
                keptExtra = extra;
                surface = refitted;
                outcome = refit;
                usedParameters = std::move(refitParameters);
                railApart = apart;
                railAngle = angle;
                railPoint = point;
                offTrace = off;
                tracePoint = at;
                closerStrip = std::move(denser);
                closerKept = true;
                keptStrip = &closerStrip;
            }
            segment->SetExtraSections(keptExtra);
        }
        // The fit's own figure is read at its sections' control points
        // (SectionsApart): a ring's surface is measured against the sections
        // themselves, and where that, the fit's figure or its rails' distance
        // from the supports (measured between the sections) comes within half
        // the tolerance, against the sections of the next level too, which lie
        // between them (`between` asks for those always): there the surface
        // lay up to four times the tolerance off its sections (a branch
        // nearly touching the main pipe's side, the ball squeezed between
        // them) with its figure within it. Measured so on a ring fitted as
        // one surface only: on open chains the joints' improver moves the
        // strips after the fit, and a strip fitted again there (a box
        // corner's upright over the top's rounds) came out farther off the
        // ball after that move.
        const auto offTheSections = [&](KrxNurbsDiPar& fitted, const HevKrFilletStrip& through, int level,
                                        double figure, bool between, const std::vector<double>& parameters,
                                        Krx3DPoint& where) {
            double off = SectionsOffSurface(fitted, through, through.parameters, parameters, where);
            if (!(off >= 0.0) || (!between && !(std::max(off, figure) > 0.5 * approxTolerance))) return off;
            HevKrFilletStrip next;
            if (BuildSegmentStrip(segment, startContinuity, endContinuity, arcModeArg, next, level + 1) < 0)
                return off;
            Krx3DPoint at;
            const double apart = SectionsOffSurface(fitted, next, through.parameters, parameters, at);
            if (apart > off) off = apart, where = at;
            return off;
        };
        const bool wholeRing = lists.closed != 0 && lists.segments.size() == 1;
        const KrxNurbsDiPar* tracedSurface = surface.Get();
        Krx3DPoint offPoint;
        double offSections =
            approxTolerance > 0.0 && wholeRing
                ? offTheSections(*surface, *keptStrip, keptLevel, std::max(outcome.position, railApart), false,
                                 usedParameters, offPoint)
                : 0.0;
        const double askedTolerance = askedApproxTolerance > 0.0 ? askedApproxTolerance : approxTolerance;
        if (offSections > approxTolerance) {
            // A surface beyond the tolerance off its fillet is fitted again:
            // first through closer sections (up to six levels further), then
            // through the kept sections with less smoothing, then with its
            // surface points held to them too. A fit is kept where it comes
            // closer by the larger of its two figures, each over what it is
            // held to: the surface off the sections (those between them
            // measured always) and its rails off the supports. Holding the
            // points alone drew the surface to its sections and its rails off
            // the supports between them (0.00123 at a thousandth round crossing
            // pipes as the host's dialog runs them), and the contact seams the
            // trims made there parted.
            const auto score = [&](double off, double apart, double angle) {
                return std::max(off / approxTolerance, excess(apart, angle));
            };
            double keptScore = score(offSections, railApart, std::max(railAngle, outcome.normal));
            const auto keep = [&](const HevKrRefPtr<KrxNurbsDiPar>& refitted, const FitOutcome& refit,
                                  std::vector<double>& refitParameters, double off, const Krx3DPoint& at) {
                Krx3DPoint point;
                double apart = 0.0;
                const double angle = RailNormalFigure(*refitted, refit.samples, {segment}, point, &apart);
                const double candidate = score(off, apart, std::max(angle, refit.normal));
                if (!(candidate < keptScore)) return false;
                surface = refitted;
                outcome = refit;
                usedParameters = std::move(refitParameters);
                railApart = apart;
                railAngle = angle;
                railPoint = point;
                offSections = off;
                offPoint = at;
                keptScore = candidate;
                return true;
            };
            const int baseLevel = keptLevel;
            for (int extra = 1; extra <= 6 && offSections > approxTolerance; ++extra) {
                HevKrFilletStrip denser;
                if (BuildSegmentStrip(segment, startContinuity, endContinuity, arcModeArg, denser,
                                      baseLevel + extra) < 0)
                    break;
                if (!(denser.sectionCount > keptStrip->sectionCount)) continue;
                FitOutcome refit;
                std::vector<double> refitParameters;
                HevKrRefPtr<KrxNurbsDiPar> refitted = FitStrip(segment, denser, nullptr, nullptr, lowContinuity, true,
                                                               -1.0, refit, &refitParameters, wholeRing,
                                                               jointAtStart, jointAtEnd);
                if (!refitted || !(refit.position <= approxTolerance)) continue;
                Krx3DPoint at;
                const double off =
                    offTheSections(*refitted, denser, baseLevel + extra, refit.position, true, refitParameters, at);
                if (!(off >= 0.0) || !keep(refitted, refit, refitParameters, off, at)) continue;
                keptLevel = baseLevel + extra;
                closerStrip = std::move(denser);
                keptStrip = &closerStrip;
            }
            {
                struct KeepSmoothing {
                    double& factor;
                    double value;
                    ~KeepSmoothing() { factor = value; }
                } keepSmoothing{smoothingFactor, smoothingFactor};
                for (const double part : {0.2, 0.04}) {
                    if (!(offSections > approxTolerance) || !(keepSmoothing.value > 0.0)) break;
                    smoothingFactor = part * keepSmoothing.value;
                    FitOutcome refit;
                    std::vector<double> refitParameters;
                    HevKrRefPtr<KrxNurbsDiPar> refitted = FitStrip(segment, *keptStrip, nullptr, nullptr, lowContinuity,
                                                                   true, -1.0, refit, &refitParameters, wholeRing,
                                                                   jointAtStart, jointAtEnd);
                    if (!refitted || !(refit.position <= approxTolerance)) continue;
                    Krx3DPoint at;
                    const double off =
                        offTheSections(*refitted, *keptStrip, keptLevel, refit.position, true, refitParameters, at);
                    if (off >= 0.0) keep(refitted, refit, refitParameters, off, at);
                }
            }
            struct KeepShare {
                double& share;
                double value;
                ~KeepShare() { share = value; }
            } keepShare{closerRailShare, closerRailShare};
            struct KeepPoints {
                bool& points;
                ~KeepPoints() { points = false; }
            } keepPoints{fitSurfacePoints};
            fitSurfacePoints = true;
            double measured = offSections;
            for (int closer = 0; closer < 3 && offSections > approxTolerance; ++closer) {
                closerRailShare *= 0.9 * approxTolerance / measured;
                if (!(closerRailShare * approxTolerance >= 1e-6)) break;
                HevKrFilletStrip& through = *keptStrip;
                FitOutcome refit;
                std::vector<double> refitParameters;
                HevKrRefPtr<KrxNurbsDiPar> refitted = FitStrip(segment, through, nullptr, nullptr, lowContinuity, true,
                                                               -1.0, refit, &refitParameters, wholeRing,
                                                               jointAtStart, jointAtEnd);
                if (!refitted) break;
                Krx3DPoint at;
                const double off =
                    offTheSections(*refitted, through, keptLevel, refit.position, true, refitParameters, at);
                if (!(off >= 0.0)) continue;
                measured = std::max(off, 1e-3 * approxTolerance);
                keep(refitted, refit, refitParameters, off, at);
            }
        }
        // A ring fitted again against its sections is read between them
        // again: its figure is the kept surface's.
        if (surface.Get() != tracedSurface && offTrace >= 0.0) {
            Krx3DPoint at;
            const double off = RailsOffTheTrace(*surface, segment, *keptStrip, usedParameters, at, railTarget);
            if (off >= 0.0) offTrace = off, tracePoint = at;
        }
        // Beyond the tolerance asked after that, no fillet within it was
        // found: the run has no surfaces.
        if (approxTolerance > 0.0 && offSections > askedTolerance) {
            if (displayConflicts >= 0) offPoint.ShowTmpNumber(offSections, 1, 1, 4, nullptr, 5.0);
            ringOpen = true;
            break;
        }
        // The segment keeps the level of the sections its surface was made
        // through.
        segment->SetRefinementLevel(keptLevel);
        int f1 = -1, f2 = -1;
        segment->GetFaceIndices(&f1, &f2);
        lists.faceIndices1.push_back(f1);
        lists.faceIndices2.push_back(f2);
        lists.surfaces.push_back(surface);
        fittedSurfaceIndices[size_t(k)] = static_cast<int>(lists.surfaces.size()) - 1;
        lists.sideCodes.push_back(0);
        LinkSurfaceToCorners(lists.gapSegments, segment, surface, lists.surfaces);
        lists.fitNormals.resize(lists.surfaces.size(), 0.0);
        // The figure reported leaves out where the section is a point (see
        // MeasureRailNormalDeviation); it is measured again so only where
        // the fit's own figure is beyond the tolerance.
        if (railAngle > normalTolerance) {
            Krx3DPoint reportedPoint;
            const double reported = RailNormalFigure(*surface, outcome.samples, {segment}, reportedPoint, nullptr, true);
            if (reported < railAngle) {
                railAngle = std::max(reported, 0.0);
                railPoint = reportedPoint;
            }
        }
        lists.fitNormals.back() = RecordFit(outcome, *surface, worstPoint, {segment}, &railAngle, &railPoint);
        resultDeviation = std::max({resultDeviation, offSections, offTrace});
        lists.fitPositions.emplace_back(surface, outcome.position);
        lists.fitAcross.emplace_back(surface, outcome.across);
        fittedNetCheckFailed[size_t(k)] = outcome.netOk ? 0 : 1;
        if (hasPieces) {
            const double u = (minIndex >= 0 && minIndex < static_cast<int>(usedParameters.size()))
                                 ? usedParameters[size_t(minIndex)]
                                 : minParameter;
            MeasureFittedCurvature(*surface, u, minRadius, minRadiusPoint);
        }
        if (displayConflicts > 0 || (minRadius < startRadius - 0.001 && filletKind == 0))
            minRadiusPoint.ShowTmpNumber(minRadius, 1, 0, 4, nullptr, 5.0);
    }
    if (ringOpen) noSurfaces();
    fittedStartActive = b.startActive;
    fittedEndActive = b.endActive;
    fittedWorstPoint = worstPoint;
    if (timer) {
        WriteTraceValue(Elapsed(timer.get()), " After Fitting     :", true);
        WriteTraceInteger(fittingCount, " nTotalFittings:    :", true);
        std::printf(" After Fitting     : %10.5f \n", Elapsed(timer.get()));
    }
}

bool HevKrTopFilletOperator310::RebuildSegment(HevKrTopFilletSegment* segment, double t0, double t1,
                                               HevKrRefPtr<KrxNurbsDiPar>& surface,
                                               HevKrTopFilletDiagnosis& diagnosis, int filletType) {
    surface.Reset();
    diagnosis.Reset();
    auto* own = dynamic_cast<Segment*>(segment);
    if (own == nullptr || !std::isfinite(t0) || !std::isfinite(t1) || !(t1 - t0 > 0.001)) return false;
    // The segment stays as the fitting left it: a copy of it alone (without
    // its chain neighbours) takes the asked range, whose sections run from
    // t0 to t1 once the fit reads them rising.
    HevKrRefPtr<HevKrTopFilletSegment> copy = own->Clone(false);
    auto* piece = dynamic_cast<Segment*>(copy.Get());
    if (piece == nullptr) return false;
    if (piece->GetOrientation() == -1) {
        piece->SetRange(-t1, -t0, false);
    } else {
        piece->SetRange(t0, t1, false);
    }
    if (!fittingState) {
        fittingState = std::make_unique<KrxG2G3FilletProfile>();
        fittingState->SetCurvatureRatio(radiusRatio);
    }
    const int arcModeArg = (filletType == 4 && !holdCurve2PCurves.empty()) ? -1 : arcMode;
    HevKrFilletStrip strip;
    // Its ends lie inside the chain (or where a neighbour was cut): no end
    // continuity is asked of them.
    if (BuildSegmentStrip(piece, 0, 0, arcModeArg, strip) < 0) return false;
    const bool lowContinuity = support1Continuity <= 1 && support2Continuity <= 1;
    FitOutcome outcome;
    HevKrRefPtr<KrxNurbsDiPar> fitted =
        FitStrip(piece, strip, nullptr, nullptr, lowContinuity, true, -1.0, outcome, nullptr, false);
    if (!fitted) return false;

    piece->GetConflictCounts(&diagnosis.startConflicts, &diagnosis.endConflicts);
    diagnosis.profileSolves = piece->GetProfileSolveCount();
    double minSection = -1.0, minParameter = 0.0;
    int minIndex = -1;
    piece->GetMinValue(&minSection, &minParameter, &minIndex);
    double smallestRadius = (support1Continuity >= 2 && support2Continuity >= 2 && radiusRatio > 0.0)
                                ? minSection / radiusRatio
                                : minSection;
    // The narrowest section's own curvature, as the fitting measures it; the
    // run's smallest radius stays the fitting's.
    if (minIndex >= 0) {
        const double runMinimum = resultMinimumRadius;
        Krx3DPoint at;
        MeasureSectionCurvature(strip, minIndex, smallestRadius, at);
        resultMinimumRadius = runMinimum;
    }
    diagnosis.smallestRadius = smallestRadius;
    int widest = -1;
    piece->GetWidthExtremes(&diagnosis.smallestWidth, &diagnosis.largestWidth, &widest);
    diagnosis.spanCount = fitted->GetKnotVectorU().GetNumberOfKnots() - 1;
    diagnosis.controlPointCount = fitted->GetNumberOfControlPointsU();
    diagnosis.checkResult = outcome.netOk ? 1 : 0;
    diagnosis.positionDeviation = outcome.position;
    diagnosis.normalDeviation = outcome.normal;
    diagnosis.worstPoint = outcome.positionPoint;
    surface = fitted;
    return true;
}
