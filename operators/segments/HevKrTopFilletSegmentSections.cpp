#include "operators/segments/HevKrTopFilletSegmentSections.h"

#include <algorithm>
#include <cmath>

#include "kernel/curves/KrxArcApproximation.h"
#include "kernel/fillets/KrxG2G3FilletProfile.h"
#include "kernel/fillets/KrxGeoFillet.h"
#include "kernel/primitives/Krx2D.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/segments/HevKrTopFilletSegment.h"

namespace {

double Dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
void Cross(const double* a, const double* b, double* r) {
    const double x = a[1] * b[2] - a[2] * b[1], y = a[2] * b[0] - a[0] * b[2], z = a[0] * b[1] - a[1] * b[0];
    r[0] = x;
    r[1] = y;
    r[2] = z;
}
double Norm(const double* a) { return std::sqrt(Dot(a, a)); }
// Unit length in place; returns the old length (vector kept when 0).
double Unit(double* a) {
    const double l = Norm(a);
    if (l > 0.0) {
        a[0] /= l;
        a[1] /= l;
        a[2] /= l;
    }
    return l;
}
void Append(std::vector<double>& c, const double* p) { c.insert(c.end(), p, p + 3); }

// Foot of p on the line through o along the unit direction d.
void ProjectOnLine(const double* p, const double* o, const double* d, double* r) {
    const double q[3] = {p[0] - o[0], p[1] - o[1], p[2] - o[2]};
    const double s = Dot(q, d);
    for (int k = 0; k < 3; ++k) r[k] = o[k] + s * d[k];
}

// Places the third control point from one end so that the polynomial curve of
// the polygon has the signed curvature `target` at that end, measured along
// the radial direction R (the second point fixes the tangent). n is the point
// count, so the degree is n - 1.
void SetEndCurvature(std::vector<double>& c, int n, bool atEnd, double target, const double* radial) {
    const int i0 = atEnd ? n - 1 : 0, i1 = atEnd ? n - 2 : 1, i2 = atEnd ? n - 3 : 2;
    double* p0 = &c[3 * i0];
    double* p1 = &c[3 * i1];
    double* p2 = &c[3 * i2];
    double t[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
    const double a = Unit(t);
    if (a <= 0.0) return;
    double r[3] = {radial[0], radial[1], radial[2]};
    const double rt = Dot(r, t);
    for (int k = 0; k < 3; ++k) r[k] -= rt * t[k];
    if (Unit(r) <= 0.0) return;
    // Curvature of a degree-m Bezier at its start: (m - 1)/m * h / a^2 with h
    // the height of the third point over the tangent line.
    const double h = target * a * a * double(n - 1) / double(n - 2);
    const double along = (p2[0] - p0[0]) * t[0] + (p2[1] - p0[1]) * t[1] + (p2[2] - p0[2]) * t[2];
    for (int k = 0; k < 3; ++k) p2[k] = p0[k] + along * t[k] + h * r[k];
}

// Places the fourth control point from one end so that the polynomial curve
// of the polygon has the arc-length derivative `target` of its signed
// curvature (along the radial direction) at that end; the derivative runs
// from the start to the end of the curve. The first three points stay, so
// the end curvature is kept. The derivative is linear in the fourth point's
// height over the tangent line: two evaluations give it exactly.
void SetEndCurvatureDerivative(std::vector<double>& c, int n, bool atEnd, double target, const double* radial) {
    if (n < 4) return;
    const int m = n - 1;
    const int idx[4] = {atEnd ? n - 1 : 0, atEnd ? n - 2 : 1, atEnd ? n - 3 : 2, atEnd ? n - 4 : 3};
    const double* p0 = &c[3 * idx[0]];
    const double* p1 = &c[3 * idx[1]];
    const double* p2 = &c[3 * idx[2]];
    double* p3 = &c[3 * idx[3]];
    double d1[3], d2[3], d3[3];
    for (int k = 0; k < 3; ++k) {
        d1[k] = m * (p1[k] - p0[k]);
        d2[k] = m * (m - 1) * (p2[k] - 2 * p1[k] + p0[k]);
        d3[k] = m * (m - 1) * (m - 2) * (p3[k] - 3 * p2[k] + 3 * p1[k] - p0[k]);
    }
    const double speed = Norm(d1);
    if (speed <= 0.0) return;
    double t[3] = {d1[0] / speed, d1[1] / speed, d1[2] / speed};
    double r[3] = {radial[0], radial[1], radial[2]};
    const double rt = Dot(r, t);
    for (int k = 0; k < 3; ++k) r[k] -= rt * t[k];
    if (Unit(r) <= 0.0) return;
    double b[3];
    Cross(t, r, b);
    // Signed curvature along r and its derivative by the curve parameter,
    // for a curve in the plane of t and r.
    double x[3];
    Cross(d1, d2, x);
    const double s3 = speed * speed * speed;
    const double kappa = Dot(x, b) / s3;
    Cross(d1, d3, x);
    const double rate = (Dot(x, b) / s3 - 3.0 * kappa * Dot(d1, d2) / (speed * speed)) / speed;
    // Moving the fourth point by h along r changes the rate by
    // m (m-1) (m-2) h / |d1|^3.
    const double slope = double(m) * (m - 1) * (m - 2) / s3;
    // Reversed at the end: there the parameter runs the other way.
    const double wanted = atEnd ? -target : target;
    const double h = (wanted - rate) / slope;
    for (int k = 0; k < 3; ++k) p3[k] += h * r[k];
}

// One degree more for the polynomial curve of the polygon, same curve.
void RaiseDegree(std::vector<double>& c, int& count) {
    const int m = count - 1;
    std::vector<double> e(3 * (count + 1));
    for (int k = 0; k < 3; ++k) {
        e[k] = c[k];
        e[3 * (m + 1) + k] = c[3 * m + k];
    }
    for (int i = 1; i <= m; ++i) {
        const double a = double(i) / double(m + 1);
        for (int k = 0; k < 3; ++k) e[3 * i + k] = a * c[3 * (i - 1) + k] + (1.0 - a) * c[3 * i + k];
    }
    c.swap(e);
    ++count;
}

// Line parameters of the closest points of the lines p0 + s r0 and
// p1 + u r1 (unit directions); false when they are parallel.
bool ClosestOnRadialLines(const double* p0, const double* r0, const double* p1, const double* r1, double* s,
                          double* u) {
    const double w[3] = {p0[0] - p1[0], p0[1] - p1[1], p0[2] - p1[2]};
    const double b = Dot(r0, r1), d = Dot(r0, w), e = Dot(r1, w);
    const double den = 1.0 - b * b;
    if (den <= 1e-12) return false;
    *s = (b * e - d) / den;
    *u = (e - b * d) / den;
    return std::isfinite(*s) && std::isfinite(*u);
}

// Normal curvature of the surface at uv along the 3-D tangent; with rate,
// also its derivative by arc length along the surface curve that leaves in
// that direction without turning sideways (the normal section, to first
// order).
double NormalCurvatureAlong(KrxNurbsDiPar* surface, const double* uv, const double* tangent,
                            double* rate = nullptr) {
    Krx2DDirection dir;
    surface->ParameterDirectionOfTangent(uv, Krx3DVector(tangent), dir);
    if (std::fabs(dir.GetX()) < 1e-8 && std::fabs(dir.GetY()) < 1e-8) dir = Krx2DDirection(1.0, 0.0);
    if (rate == nullptr) return surface->NormalCurvatureInDirection(uv, dir);
    return surface->NormalCurvatureInDirection(uv, dir, nullptr, nullptr, rate);
}

}  // namespace

void BuildSectionControlPoints(const double* p0, const double* t0In, const double* r0, const double* p1,
                               const double* t1, const double* r1, int circleKind, int* dimension, int* count,
                               std::vector<double>& c, const double* referenceDirection) {
    double t0[3] = {t0In[0], t0In[1], t0In[2]};
    if (referenceDirection && Norm(referenceDirection) > 0.001 && Dot(t0, referenceDirection) < 0.0) {
        for (double& v : t0) v = -v;
    }
    *dimension = 3;
    Append(c, p0);
    ++*count;
    const double chord[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
    const double d = Norm(chord);
    if (circleKind == 2 || circleKind == 1) {
        Krx3DPoint P0(p0[0], p0[1], p0[2]), Q(p1[0], p1[1], p1[2]);
        Krx3DPoint A(p0[0] + t0[0] * d / 3.0, p0[1] + t0[1] * d / 3.0, p0[2] + t0[2] * d / 3.0);
        Krx3DPoint b[6];
        int inner = 0;
        if (circleKind == 2) {
            KrxOrder8Circle::Compute(P0, A, b[1], b[2], b[3], b[4], b[5], Q, false);
            inner = 6;
        } else {
            KrxOrder6Circle::Compute(P0, A, b[1], b[2], b[3], Q);
            inner = 4;
        }
        b[0] = A;
        for (int i = 0; i < inner; ++i) {
            const double q[3] = {b[i].GetX(), b[i].GetY(), b[i].GetZ()};
            Append(c, q);
        }
        Append(c, p1);
        *count += inner + 1;
        return;
    }
    double a[3], b[3];
    const double qa[3] = {(3 * p0[0] + p1[0]) / 4, (3 * p0[1] + p1[1]) / 4, (3 * p0[2] + p1[2]) / 4};
    const double qb[3] = {(p0[0] + 3 * p1[0]) / 4, (p0[1] + 3 * p1[1]) / 4, (p0[2] + 3 * p1[2]) / 4};
    ProjectOnLine(qa, p0, t0, a);
    ProjectOnLine(qb, p1, t1, b);
    if (circleKind == -1 && d > 0.001) {
        const double u[3] = {chord[0] / d, chord[1] / d, chord[2] / d};
        double p[3], bt[3], ct[3];
        Cross(r0, r1, p);
        if (Unit(p) > 0.0) {
            Cross(r0, p, bt);
            Cross(r1, p, ct);
            Unit(bt);
            Unit(ct);
            if (Dot(bt, u) < 0.0) for (double& v : bt) v = -v;
            if (Dot(ct, u) > 0.0) for (double& v : ct) v = -v;
            const double sb = 2.0 * d / (3.0 * (1.0 + Dot(bt, u)));
            const double sc = 2.0 * d / (3.0 * (1.0 - Dot(ct, u)));
            for (int k = 0; k < 3; ++k) {
                a[k] = p0[k] + bt[k] * sb;
                b[k] = p1[k] + ct[k] * sc;
            }
        }
    }
    if (circleKind == 0 && d > 0.0) {
        // Each end's leg as long as a circular arc's tangent there gives it,
        // 2 d / (3 (1 + cos theta)), theta the angle between that end's
        // tangent and the chord (the cubic of an arc, both legs
        // (4/3) tan(phi / 4) of its radius), on the side its quarter point
        // projects to. In closed form the sections change with their
        // contacts as smoothly as those do. The cubic with both end
        // curvatures 1/r it replaces is not unique where the ends are
        // nearly a circle's (two branches of its solutions cross there):
        // r read off the radial lines 3e-5 short of the ball's 2 swung its
        // tensions 6 % apart, the next section's back together, and a strip
        // through such sections could not hold its normals where it closed
        // to a point.
        const auto leg = [&](const double* at, double* onLine, const double* tangent) {
            const double length = Norm(tangent);
            if (!(length > 0.0)) return;
            const double q[3] = {onLine[0] - at[0], onLine[1] - at[1], onLine[2] - at[2]};
            const double cosine = std::min(1.0, std::fabs(Dot(chord, tangent)) / (d * length));
            const double side = Dot(q, tangent) < 0.0 ? -1.0 : 1.0;
            const double s = side * 2.0 * d / (3.0 * (1.0 + cosine)) / length;
            for (int k = 0; k < 3; ++k) onLine[k] = at[k] + s * tangent[k];
        };
        const double back[3] = {-t1[0], -t1[1], -t1[2]};
        leg(p0, a, t0);
        leg(p1, b, back);
    }
    Append(c, a);
    Append(c, b);
    Append(c, p1);
    *count += 3;
}

namespace {

int ComputeSectionImpl(double t1, KrxGeoFillet* filletA, KrxNurbsDiPar* firstSurface, double t2,
                       KrxGeoFillet* filletB, KrxNurbsDiPar* secondSurface, KrxG2G3FilletProfile* profile,
                       bool profileRequired, bool rebuild, int startContinuity, int endContinuity, int circleKind,
                       int arcFlag, HevKrFilletSection& out, const double* referenceDirection, double spacing,
                       bool spacingOn, const std::function<void()>* beforeSecond = nullptr) {
    out.coordinates.clear();
    out.count = 0;
    out.dimension = 3;
    if (profileRequired && profile == nullptr) return 2;
    if (!filletA || !filletB || !firstSurface || !secondSurface) return 2;
    if (startContinuity < 0 || startContinuity > 3 || endContinuity < 0 || endContinuity > 3) return 2;
    const bool bothCurved = startContinuity >= 2 && endContinuity >= 2;
    // Without a profile solver two curvature ends can only take the arc.
    if (bothCurved && arcFlag <= 0 && profile == nullptr) return 2;
    out.coordinates.reserve(3 * std::max(6, startContinuity + endContinuity + 2));

    double c1[3], c2[3], q1[3], d11[3], d12[3], q2[3], d21[3], d22[3], scratch[4];
    filletA->EvaluateFirstContact(t1, out.firstUV, nullptr, nullptr);
    filletA->EvaluateFirstRail(t1, q1, d11, d12);
    filletA->EvaluateCenter(t1, c1, scratch);
    if (beforeSecond != nullptr && *beforeSecond) (*beforeSecond)();
    filletB->EvaluateSecondContact(t2, out.secondUV, nullptr, nullptr);
    filletB->EvaluateSecondRail(t2, q2, d21, d22);
    filletB->EvaluateCenter(t2, c2, scratch);

    for (int k = 0; k < 3; ++k) {
        out.startTangent[k] = d11[k];
        out.endTangent[k] = d21[k];
    }
    Unit(out.startTangent);
    Unit(out.endTangent);

    Krx3DPoint P1, P2;
    Krx3DVector N1, N2;
    firstSurface->EvaluatePointNormalTo(out.firstUV, P1, N1);
    secondSurface->EvaluatePointNormalTo(out.secondUV, P2, N2);
    const double p1[3] = {P1.GetX(), P1.GetY(), P1.GetZ()}, p2[3] = {P2.GetX(), P2.GetY(), P2.GetZ()};
    const double n1[3] = {N1.GetX(), N1.GetY(), N1.GetZ()}, n2[3] = {N2.GetX(), N2.GetY(), N2.GetZ()};
    for (int k = 0; k < 3; ++k) {
        out.startNormal[k] = firstSurface->IsInDomain(out.firstUV, 0.001) ? n1[k] : 0.0;
        out.endNormal[k] = secondSurface->IsInDomain(out.secondUV, 0.001) ? n2[k] : 0.0;
    }
    const double m[3] = {p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]};

    // Normal curvature of each contact curve, signed by the side the chord
    // leaves the contact to.
    auto contactCurvature = [&](const double* d1, const double* d2, const double* n, const double* tangent) {
        double x[3];
        Cross(d1, d2, x);
        const double l = Norm(d1);
        if (l <= 0.0) return 0.0;
        const double kappa = Norm(x) / (l * l * l);
        double pn[3];
        Cross(x, d1, pn);  // principal normal direction
        if (Unit(pn) <= 0.0 || Norm(n) <= 0.0) return 0.0;
        double value = kappa * Dot(n, pn) / Norm(n);
        double side[3];
        Cross(tangent, m, side);
        if (Dot(n, side) < 0.0) value = -value;
        return value;
    };
    out.startCurvature = contactCurvature(d11, d12, n1, out.startTangent);
    out.endCurvature = contactCurvature(d21, d22, n2, out.endTangent);

    double I[3] = {c1[0] - q1[0], c1[1] - q1[1], c1[2] - q1[2]};
    double J[3] = {c2[0] - q2[0], c2[1] - q2[1], c2[2] - q2[2]};
    Unit(I);
    Unit(J);
    // The center lies on the support normals only up to the kernel fillet's
    // solve tolerance; a tangent taken normal to I would leave the support's
    // tangent plane by that much. Where the support normal agrees with I it
    // is taken instead, oriented like I.
    auto alignToNormal = [](double* radial, const double* normal) {
        const double ln = Norm(normal);
        if (ln <= 0.0) return;
        const double c = Dot(radial, normal) / ln;
        if (std::fabs(c) < 0.9) return;
        for (int k = 0; k < 3; ++k) radial[k] = (c > 0.0 ? 1.0 : -1.0) * normal[k] / ln;
    };
    alignToNormal(I, n1);
    alignToNormal(J, n2);
    const double cI = Dot(I, n1), cJ = Dot(J, n2);

    if (Norm(m) <= 0.001) {
        const double mid[3] = {(p1[0] + p2[0]) / 2, (p1[1] + p2[1]) / 2, (p1[2] + p2[2]) / 2};
        // The point takes as many control points as the sections beside it
        // (built below): the circle's only where both ends are tangent; a
        // section tangent at one end and curvature-continuous at the other
        // has the raised count whichever end is which, or the strip's rows
        // would part in length where its contacts meet.
        const bool circle = startContinuity == 1 && endContinuity == 1;
        if (circle && circleKind == 2) {
            // Homogeneous points: say so in the dimension, or a caller
            // reading with stride 3 would take the weights for coordinates.
            out.dimension = 4;
            for (int i = 0; i < 3; ++i) {
                Append(out.coordinates, mid);
                out.coordinates.push_back(1.0);
            }
            out.count = 3;
            return 0;
        }
        const int n = (circleKind == 1 && circle) ? 6 : startContinuity + endContinuity + 2;
        for (int i = 0; i < n; ++i) Append(out.coordinates, mid);
        out.count = n;
        return 0;
    }

    if (startContinuity == 0 && endContinuity == 0) {
        Append(out.coordinates, p1);
        Append(out.coordinates, p2);
        out.count = 2;
        return 0;
    }
    // A section leaves the first support in the plane of both radial lines.
    // A tri-tangent fillet (it alone gives a reference direction) rolls one
    // ball over the walls and the top, whose contacts may lie almost opposite
    // each other: its sections are the balls' characteristic circles, which
    // leave each contact straight across its rail, whatever the chord.
    const bool acrossRails = referenceDirection != nullptr && Norm(referenceDirection) > 0.001;
    double V[3], W[3];
    Cross(I, m, V);
    if (acrossRails || Norm(V) < 0.001) {
        for (int k = 0; k < 3; ++k) V[k] = out.startTangent[k];
    }
    Cross(V, I, V);
    Unit(V);
    Cross(J, m, W);
    if (acrossRails || Norm(W) < 0.001) {
        for (int k = 0; k < 3; ++k) W[k] = out.endTangent[k];
    }
    Cross(W, J, W);
    Unit(W);

    // Targets along the radial directions: the supports' normal curvatures
    // (and their arc-length rates) in the section's end directions, divided
    // by the cosine between radial direction and normal (Meusnier). V leaves
    // the first support into the section; W is the direction in which the
    // section arrives on the second, so both rates run with the section.
    double startTarget = 0.0, endTarget = 0.0, startRate = 0.0, endRate = 0.0;
    if (startContinuity >= 2 && std::fabs(cI) > 1e-12) {
        startTarget = NormalCurvatureAlong(firstSurface, out.firstUV, V, startContinuity == 3 ? &startRate : nullptr);
        startTarget /= cI;
        startRate /= cI;
    }
    if (endContinuity >= 2 && std::fabs(cJ) > 1e-12) {
        endTarget = NormalCurvatureAlong(secondSurface, out.secondUV, W, endContinuity == 3 ? &endRate : nullptr);
        endTarget /= cJ;
        endRate /= cJ;
    }

    if (startContinuity != endContinuity) {
        if (startContinuity == 0 || endContinuity == 0) {
            // The mid-point, snapped into the tangent plane of the tangent
            // end.
            Append(out.coordinates, p1);
            double mid[3] = {(p1[0] + p2[0]) / 2, (p1[1] + p2[1]) / 2, (p1[2] + p2[2]) / 2};
            const double* base = startContinuity > 0 ? p1 : p2;
            const double* axis = startContinuity > 0 ? I : J;
            const double off =
                (mid[0] - base[0]) * axis[0] + (mid[1] - base[1]) * axis[1] + (mid[2] - base[2]) * axis[2];
            for (int k = 0; k < 3; ++k) mid[k] -= off * axis[k];
            Append(out.coordinates, mid);
            Append(out.coordinates, p2);
            out.count = 3;
        } else {
            int dimension = 3;
            BuildSectionControlPoints(p1, V, I, p2, W, J, 0, &dimension, &out.count, out.coordinates,
                                      referenceDirection);
        }
        if (startContinuity >= 2 || endContinuity >= 2) {
            // One more degree per curvature end, so that setting its third
            // point leaves the other end's legs alone.
            const int raise = (startContinuity >= 2 ? 1 : 0) + (endContinuity >= 2 ? 1 : 0);
            for (int r = 0; r < raise; ++r) RaiseDegree(out.coordinates, out.count);
            if (startContinuity >= 2) {
                SetEndCurvature(out.coordinates, out.count, false, startTarget, I);
                out.startCurvature = startTarget;
            }
            if (endContinuity >= 2) {
                SetEndCurvature(out.coordinates, out.count, true, endTarget, J);
                out.endCurvature = endTarget;
            }
        }
        if (startContinuity == 3 || endContinuity == 3) {
            // And one more per G3 end for its fourth point.
            const int raise = (startContinuity == 3 ? 1 : 0) + (endContinuity == 3 ? 1 : 0);
            for (int r = 0; r < raise; ++r) RaiseDegree(out.coordinates, out.count);
            if (startContinuity == 3) SetEndCurvatureDerivative(out.coordinates, out.count, false, startRate, I);
            if (endContinuity == 3) SetEndCurvatureDerivative(out.coordinates, out.count, true, endRate, J);
        }
        return 0;
    }
    int dimension = 3;
    // The arcs are built from the start tangent alone and end on the mirror
    // of it, which meets the second support's tangent plane only up to the
    // fillet's tolerance: their legs at both ends are put into the planes.
    auto snapEndLegs = [&]() {
        const int n = out.count;
        auto snap = [&](int i, const double* base, const double* axis) {
            double* q = &out.coordinates[3 * i];
            const double off = (q[0] - base[0]) * axis[0] + (q[1] - base[1]) * axis[1] + (q[2] - base[2]) * axis[2];
            for (int k = 0; k < 3; ++k) q[k] -= off * axis[k];
        };
        snap(1, p1, I);
        snap(n - 2, p2, J);
    };
    if (startContinuity == 1) {
        BuildSectionControlPoints(p1, V, I, p2, W, J, circleKind, &dimension, &out.count, out.coordinates,
                                  referenceDirection);
        if (circleKind == 1 || circleKind == 2) snapEndLegs();
        return 0;
    }
    const bool g3 = startContinuity == 3;
    if (arcFlag > 0) {
        // Both ends G2 (or G3): the quintic arc with its end curvatures set
        // to the supports' normal curvatures in the section plane.
        BuildSectionControlPoints(p1, V, I, p2, W, J, 1, &dimension, &out.count, out.coordinates,
                                  referenceDirection);
        snapEndLegs();
        SetEndCurvature(out.coordinates, out.count, false, startTarget, I);
        SetEndCurvature(out.coordinates, out.count, true, endTarget, J);
        if (g3) {
            RaiseDegree(out.coordinates, out.count);
            RaiseDegree(out.coordinates, out.count);
            SetEndCurvatureDerivative(out.coordinates, out.count, false, startRate, I);
            SetEndCurvatureDerivative(out.coordinates, out.count, true, endRate, J);
        }
        out.startCurvature = startTarget;
        out.endCurvature = endTarget;
        return 0;
    }
    // The curvature-continuous profile: the radial directions are its end
    // normals, the targets are signed along them.
    bool refine = rebuild;
    if (spacingOn && spacing > 0.0) {
        double s0 = 0.0, s1 = 0.0;
        if (ClosestOnRadialLines(p1, I, p2, J, &s0, &s1)) {
            profile->SetCurvatureRatio(0.5 * (std::fabs(s0) + std::fabs(s1)) / spacing);
        }
        refine = true;
    }
    // Without earlier tensions to go on from, the solve starts cold.
    if (profile->GetStartTension() <= 0.0 || profile->GetEndTension() <= 0.0) refine = true;
    const Krx3DVector nI(I[0], I[1], I[2]), nJ(J[0], J[1], J[2]);
    auto init = [&](bool cold) {
        if (g3) {
            profile->InitG3(p1, p2, nI, nJ, startTarget, endTarget, startRate, endRate, cold);
        } else {
            profile->InitG2(p1, p2, nI, nJ, startTarget, endTarget, cold);
        }
    };
    init(refine);
    bool solved = profile->Compute() == 0;
    if (solved) {
        // Once more from the solution, which polishes it.
        init(false);
        solved = profile->Compute() == 0;
    }
    out.startCurvature = startTarget;
    out.endCurvature = endTarget;
    if (startTarget * Dot(m, I) < 0.0 && std::fabs(startTarget) > 0.001) ++out.startConflicts;
    if (endTarget * Dot(m, J) > 0.0 && std::fabs(endTarget) > 0.001) ++out.endConflicts;
    Append(out.coordinates, p1);
    Krx3DPoint inner[6];
    const int innerCount = g3 ? 6 : 4;
    if (g3) {
        profile->GetControlPointsG3(inner[0], inner[1], inner[2], inner[3], inner[4], inner[5]);
    } else {
        profile->GetControlPointsG2(inner[0], inner[1], inner[2], inner[3]);
    }
    for (int i = 0; i < innerCount; ++i) {
        const double q[3] = {inner[i].GetX(), inner[i].GetY(), inner[i].GetZ()};
        Append(out.coordinates, q);
    }
    Append(out.coordinates, p2);
    out.count = innerCount + 2;
    if (solved) ++out.profileSolves;
    return solved ? 1 : 0;
}

}  // namespace

int ComputeFilletSection(double t1, KrxGeoFillet* filletA, KrxNurbsDiPar* firstSurface, double t2,
                         KrxGeoFillet* filletB, KrxNurbsDiPar* secondSurface, KrxG2G3FilletProfile* profile,
                         int /*displayConflicts*/, bool rebuild, int startContinuity, int endContinuity,
                         int circleKind, int arcFlag, HevKrFilletSection& out, const double* referenceDirection,
                         double spacing, bool spacingOn, const std::function<void()>* beforeSecond) {
    return ComputeSectionImpl(t1, filletA, firstSurface, t2, filletB, secondSurface, profile, true, rebuild,
                              startContinuity, endContinuity, circleKind, arcFlag, out, referenceDirection, spacing,
                              spacingOn, beforeSecond);
}

int ComputeFilletSection(double t1, KrxGeoFillet* filletA, KrxNurbsDiPar* firstSurface, double t2,
                         KrxGeoFillet* filletB, KrxNurbsDiPar* secondSurface, int startContinuity,
                         int endContinuity, int circleKind, int arcFlag, HevKrFilletSection& out,
                         const double* referenceDirection) {
    return ComputeSectionImpl(t1, filletA, firstSurface, t2, filletB, secondSurface, nullptr, false, false,
                              startContinuity, endContinuity, circleKind, arcFlag, out, referenceDirection, -1.0,
                              false);
}

namespace {

// Closest points of two segments, true when closer than 0.001 with both
// feet strictly inside.
bool EdgesTouch(const double* a0, const double* a1, const double* b0, const double* b1) {
    const double u[3] = {a1[0] - a0[0], a1[1] - a0[1], a1[2] - a0[2]};
    const double v[3] = {b1[0] - b0[0], b1[1] - b0[1], b1[2] - b0[2]};
    const double w[3] = {a0[0] - b0[0], a0[1] - b0[1], a0[2] - b0[2]};
    const double a = Dot(u, u), b = Dot(u, v), c = Dot(v, v), d = Dot(u, w), e = Dot(v, w);
    const double den = a * c - b * b;
    if (den <= 1e-14 * a * c || a <= 0.0 || c <= 0.0) return false;
    const double s = (b * e - c * d) / den, t = (a * e - b * d) / den;
    if (!(s > 0.0 && s < 1.0 && t > 0.0 && t < 1.0)) return false;
    double g[3];
    for (int k = 0; k < 3; ++k) g[k] = w[k] + s * u[k] - t * v[k];
    return Norm(g) < 0.001;
}

}  // namespace

bool IsSectionFolded(const std::vector<double>& c) {
    const int n = int(c.size() / 3);
    if (n <= 5) return false;
    auto P = [&](int i) { return &c[3 * i]; };
    auto S = [&](int k, int j) { return EdgesTouch(P(k), P(k + 1), P(n - 1 - j), P(n - 2 - j)); };
    if (S(0, 0) || S(0, 1) || S(1, 0) || S(1, 1)) return true;
    if (n > 7 && (S(0, 2) || S(1, 2) || S(2, 2) || S(2, 0) || S(2, 1))) return true;
    return false;
}

int HevKrTopFilletSegment::ComputeJoinSections(double x, int startContinuity, int endContinuity, int circleKind,
                                               int arcFlag, HevKrFilletSection& out, int mode) {
    auto profile = HevKrMakeRef<KrxG2G3FilletProfile>();
    return ComputeJoinSections(x, profile.Get(), false, startContinuity, endContinuity, circleKind, arcFlag, out,
                               mode);
}

int HevKrTopFilletSegment::ComputeJoinSections(double x, KrxG2G3FilletProfile* profile, bool rebuild,
                                               int startContinuity, int endContinuity, int circleKind, int arcFlag,
                                               HevKrFilletSection& out, int mode) {
    return JoinSections(x, profile, rebuild, startContinuity, endContinuity, circleKind, arcFlag, out, mode, false);
}

int HevKrTopFilletSegment::JoinSections(double x, KrxG2G3FilletProfile* profile, bool rebuild,
                                        int startContinuity, int endContinuity, int circleKind, int arcFlag,
                                        HevKrFilletSection& out, int mode, bool ownSettings) {
    out.coordinates.clear();
    out.count = 0;
    out.dimension = 3;
    if (!std::isfinite(x)) return 2;
    double t1 = 0.0, t2 = 0.0;
    HevKrTopFilletSegment* A = nullptr;
    HevKrTopFilletSegment* B = nullptr;
    LocateOnChain(x, &t1, &A, &t2, &B);
    if (!A || !B || !A->m_kernelFillet || !B->m_kernelFillet) return 2;
    if (ownSettings && (!HevKrIsA<HevKrTopFilletSegment310>(A) || !HevKrIsA<HevKrTopFilletSegment310>(B))) return 2;
    const double reference[3] = {m_referenceDirection.GetX(), m_referenceDirection.GetY(),
                                 m_referenceDirection.GetZ()};
    const double* direction = ownSettings ? reference : nullptr;
    const double spacing = ownSettings ? m_sectionSpacing : -1.0;
    const bool spacingOn = ownSettings && m_sectionSpacingOn;
    if (mode == 2) {
        // The section reads fillet A entirely before fillet B. Where both
        // are one kernel fillet on two of its result segments (the pieces
        // either side of a closed support's seam), A's segment is selected
        // for its reads and B's before the others.
        const bool switchSegment = A->m_kernelFillet.Get() == B->m_kernelFillet.Get() &&
                                   A->m_resultSegmentIndex != B->m_resultSegmentIndex;
        const std::function<void()> selectSecond = [B]() { B->SelectResultSegment(); };
        A->SelectResultSegment();
        if (!switchSegment) B->SelectResultSegment();
        const int result = ComputeFilletSection(t1, A->m_kernelFillet.Get(), A->m_firstSurface.Get(), t2,
                                                B->m_kernelFillet.Get(), B->m_secondSurface.Get(), profile,
                                                m_displayConflicts, rebuild, startContinuity, endContinuity,
                                                circleKind, arcFlag, out, direction, spacing, spacingOn,
                                                switchSegment ? &selectSecond : nullptr);
        if (result != 2 && circleKind == 1 && startContinuity == 1 && endContinuity == 1 && out.dimension == 3 &&
            out.count >= 4) {
            // Sections of two fillets: their end legs go into the supports'
            // tangent planes at the points they start from.
            auto snap = [&](int i, int base, const double* n) {
                const double ln = Norm(n);
                if (ln <= 0.001) return;
                double* q = &out.coordinates[3 * i];
                const double* p = &out.coordinates[3 * base];
                const double off = ((q[0] - p[0]) * n[0] + (q[1] - p[1]) * n[1] + (q[2] - p[2]) * n[2]) / (ln * ln);
                for (int k = 0; k < 3; ++k) q[k] -= off * n[k];
            };
            snap(1, 0, out.startNormal);
            snap(out.count - 2, out.count - 1, out.endNormal);
        }
        return result;
    }
    HevKrFilletSection sa, sb;
    A->SelectResultSegment();
    int result = ComputeFilletSection(t1, A->m_kernelFillet.Get(), A->m_firstSurface.Get(), t1,
                                      A->m_kernelFillet.Get(), A->m_secondSurface.Get(), profile, m_displayConflicts,
                                      rebuild, startContinuity, endContinuity, circleKind, arcFlag, sa, direction,
                                      spacing, spacingOn);
    if (result == 2) return 2;
    B->SelectResultSegment();
    result = ComputeFilletSection(t2, B->m_kernelFillet.Get(), B->m_firstSurface.Get(), t2, B->m_kernelFillet.Get(),
                                  B->m_secondSurface.Get(), profile, m_displayConflicts, rebuild, startContinuity,
                                  endContinuity, circleKind, arcFlag, sb, direction, spacing, spacingOn);
    if (result == 2) return 2;
    if (sa.count != sb.count || sa.dimension != sb.dimension) return 2;
    // Counters grow over both halves.
    const int startConflicts = out.startConflicts + sa.startConflicts + sb.startConflicts;
    const int endConflicts = out.endConflicts + sa.endConflicts + sb.endConflicts;
    const int profileSolves = out.profileSolves + sa.profileSolves + sb.profileSolves;
    out = sa;
    out.startConflicts = startConflicts;
    out.endConflicts = endConflicts;
    out.profileSolves = profileSolves;
    for (int k = 0; k < 2; ++k) out.secondUV[k] = sb.secondUV[k];
    for (int k = 0; k < 3; ++k) {
        out.endNormal[k] = sb.endNormal[k];
        out.endTangent[k] = sb.endTangent[k];
    }
    out.endCurvature = sb.endCurvature;
    const int n = sa.count, d = sa.dimension;
    if (mode == 1) {
        for (int i = 0; i < n; ++i) {
            const double w = n > 1 ? double(i) / double(n - 1) : 0.0;
            for (int k = 0; k < d; ++k) {
                out.coordinates[d * i + k] = (1.0 - w) * sa.coordinates[d * i + k] + w * sb.coordinates[d * i + k];
            }
        }
    } else {
        int from = d * (startContinuity + 1);
        if (circleKind == 1 && startContinuity == 1 && endContinuity == 1) from += d;
        for (int i = std::max(0, from); i < int(out.coordinates.size()); ++i) out.coordinates[i] = sb.coordinates[i];
    }
    return 0;
}
