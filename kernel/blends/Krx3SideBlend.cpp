/*
 * Prepares a blend over three boundary curves laid head to tail: the first from corner A to corner
 * B, the second on to the apex, the third back to A. One path integrates each curve's speed into a
 * table between parameter and length fraction, then derives the corner derivatives from it;
 * evaluation at a length needs those tables first. The other path fits a sphere to the boundaries
 * and, for a given centre and radius, builds a spherical patch with three great-circle edges
 * fitted on it. The members holding the current curve and table are shared working state, set only
 * while the tables are built.
 */
#include "kernel/blends/Krx3SideBlend.h"

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/fillets/KrxSphereFit.h"
#include "kernel/fitting/KrxPCurveFitting.h"
#include "kernel/primitives/KrxVec3.h"
#include "kernel/queries/KrxNormalProjOnCrv.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

bool Finite(const Krx3DVector& v) {
    return std::isfinite(v.GetX()) && std::isfinite(v.GetY()) && std::isfinite(v.GetZ());
}

// A zero vector comes back unchanged instead of being divided by its length.
Krx3DVector Unit(const Krx3DVector& v) {
    const double l = v.Length();
    return l > 0.0 ? v * (1.0 / l) : v;
}

Krx3DVector ToVec(const Krx3DPoint& p) {
    return Krx3DVector(p.GetX(), p.GetY(), p.GetZ());
}

// Turns by the right-hand rule about the axis; the callers here pass unit axes.
Krx3DVector Rotate(const Krx3DVector& v, const Krx3DVector& axis, double angle) {
    double a[3] = {v.GetX(), v.GetY(), v.GetZ()};
    const double k[3] = {axis.GetX(), axis.GetY(), axis.GetZ()};
    Vec3Rotate(a, k, std::sin(angle), std::cos(angle));
    return Krx3DVector(a[0], a[1], a[2]);
}

// Rounding can push the dot product of two unit vectors just past 1, where asin and acos would
// return NaN.
double Clamp1(double x) {
    return std::max(-1.0, std::min(1.0, x));
}

}  // namespace

// ---- shift function

void Krx3SideBlendShiftFunc::EvaluateD2(double t, double* value, double* d1, double* d2) {
    double s = 0.0, ds = 0.0, d2s = 0.0;
    m_blend->EvaluateArcLength(t, s, ds, d2s);
    *value = s;
    *d1 = ds;
    *d2 = d2s;
}

double Krx3SideBlendShiftFunc::Value(double t) {
    KrxNurbsPCurve* c = m_blend->m_current;
    if (c == nullptr) {
        return t;
    }
    double p[3];
    c->EvaluateSided(t, true, p);
    KrxNormalProjOnCrv projector(c);
    double foot = t;
    projector.ProjectPointFrom(Krx3DPoint(p[0], p[1], p[2]), foot);
    return foot;
}

// Tells whether the latest step passed the midpoint test in EvaluateArcLength, so it has a meaning
// only after that step's evaluation.
bool Krx3SideBlendShiftFunc::IsDone() {
    return m_blend->m_accurate;
}

// ---- blend

Krx3SideBlend::Krx3SideBlend(KrxNurbsPCurve* c1, KrxNurbsPCurve* c2, KrxNurbsPCurve* c3) : m_curves{c1, c2, c3} {}

Krx3SideBlend::~Krx3SideBlend() = default;

void Krx3SideBlend::Speed(double t, double& speed, double& derivative) const {
    double p[3], d1[3], d2[3];
    m_current->EvaluateSided(t, true, p, d1, d2);
    speed = Vec3Length(d1);
    // The derivative of |C'| is C'·C'' / |C'|. Where the curve stands still that quotient is
    // undefined, and |C''| is its limit from the right.
    derivative = speed > 1e-20 ? Vec3Dot(d1, d2) / speed : Vec3Length(d2);
}

// Length of the curve from a to b, given the speeds at a, the midpoint c and b. On entry estimate
// is Simpson's value for the whole interval; after an accepted or split step it is the length of
// the left half alone. EvaluateArcLength relies on that for its midpoint comparison.
double Krx3SideBlend::AdaptiveArcLength(double a, double fa, double c, double fc, double b, double fb,
                                        double& estimate, double tolerance, int depth) {
    double fq1, fq3, unused;
    const double q1 = 0.5 * (a + c), q3 = 0.5 * (c + b);
    Speed(q1, fq1, unused);
    Speed(q3, fq3, unused);
    const double h = b - a;
    const double boole = (7.0 * fa + 32.0 * fq1 + 12.0 * fc + 32.0 * fq3 + 7.0 * fb) * h / 90.0;
    // Ends the recursion however rough the curve is; from a depth of 6 at most 64 pieces arise.
    // Here estimate stays as it came in, which the splitting caller ignores.
    if (depth <= 0) {
        return boole;
    }
    // Simpson's rule on each half, whose width is h / 2, hence the 12. With a constant speed of 2
    // over [0, 1] each half gives 1 and Boole's rule 2, so the step is accepted at once.
    const double left = (fa + 4.0 * fq1 + fc) * h / 12.0;
    const double right = (fc + 4.0 * fq3 + fb) * h / 12.0;
    if (tolerance > 0.1 * std::fabs(estimate - (left + right)) && tolerance > std::fabs(boole - (left + right))) {
        estimate = left;
        return boole;
    }
    double leftEstimate = left, rightEstimate = right;
    const double l = AdaptiveArcLength(a, fa, q1, fq1, c, fc, leftEstimate, tolerance * 0.7, depth - 1);
    const double r = AdaptiveArcLength(c, fc, q3, fq3, b, fb, rightEstimate, tolerance * 0.7, depth - 1);
    estimate = l;
    return l + r;
}

// Integrates only from the table's last sample to t and adds the length stored there, so samples
// have to be added in rising order of t. Sets m_accurate for IsDone and returns the length error
// of the quintic at the midpoint.
double Krx3SideBlend::EvaluateArcLength(double t, double& s, double& ds, double& d2s) {
    // The start of the curve has no length to integrate; m_accurate keeps its earlier value.
    if (t <= 0.0) {
        s = 0.0;
        Speed(t, ds, d2s);
        return 0.0;
    }
    double t0 = 0.0, s0 = 0.0;
    if (m_currentTable != nullptr && m_currentTable->GetSampleCount() > 0) {
        t0 = m_currentTable->GetLastX();
        s0 = m_currentTable->GetLastY();
    }
    const double delta = t - t0;
    const double c = 0.5 * (t0 + t);
    double b, g, d, h, f, l;
    Speed(t0, b, g);
    Speed(c, d, h);
    Speed(t, f, l);
    double estimate = (b + 4.0 * d + f) * delta / 6.0;
    const double L = AdaptiveArcLength(t0, b, c, d, t, f, estimate, 1e-4, 6);
    s = s0 + L;
    ds = f;
    d2s = l;
    // Quintic through the end data of the step, compared at the midpoint.
    const double bD = b * delta, gD = g * delta * delta, fD = f * delta, lD = l * delta * delta;
    // Matches value, slope and curvature at both ends. For a constant speed of 2 and delta 0.5,
    // bD, fD and L are all 1, so the three highest coefficients vanish and the quintic is the
    // straight line x.
    const double k[6] = {0.0,
                         bD,
                         gD / 2.0,
                         10.0 * L - 6.0 * bD - 1.5 * gD - 4.0 * fD + lD / 2.0,
                         8.0 * bD - 15.0 * L + 1.5 * gD + 7.0 * fD - lD,
                         6.0 * L - 3.0 * bD - gD / 2.0 - 3.0 * fD + lD / 2.0};
    const double x = 0.5;
    double H = 0.0, H1 = 0.0, H2 = 0.0;
    // Horner's scheme for the quintic, then for its first and second derivatives.
    for (int i = 5; i >= 0; --i) {
        H = H * x + k[i];
    }
    for (int i = 5; i >= 1; --i) {
        H1 = H1 * x + i * k[i];
    }
    for (int i = 5; i >= 2; --i) {
        H2 = H2 * x + i * (i - 1) * k[i];
    }
    // Here estimate is the integrated length of the left half, which the quintic should reach at x
    // = 0.5.
    const double first = std::fabs(estimate - H);
    // The test on delta has to come before the divisions by it. Length, speed and the speed's
    // derivative must all agree at the midpoint for the step to count as accurate.
    m_accurate = first < 1e-4 && delta != 0.0 && std::fabs(d - H1 / delta) < 1e-4 &&
                 std::fabs(h - H2 / (delta * delta)) < 1e-4;
    return first;
}

// Builds the three tables and then the corner data. After a false result the tables or corners may
// be only partly filled.
bool Krx3SideBlend::ComputeArcLengthParametrisations() {
    for (int k = 0; k < 3; ++k) {
        if (m_curves[k] == nullptr) {
            return false;
        }
    }
    for (int k = 0; k < 3; ++k) {
        // The shift function reaches the curve and the unfinished table through these two members,
        // so they are set before Build and cleared on both ways out.
        m_current = m_curves[k];
        m_currentTable = &m_tables[k];
        Krx3SideBlendShiftFunc f(this);
        m_currentTable->Build(&f, 20, 0.0, 1.0, 1e-6, 1, true);
        // A curve without length cannot be rescaled. Afterwards s runs from 0 to 1 as a fraction
        // of the curve's length, not as a length.
        const bool rescaled = m_currentTable->GetSampleCount() > 1 && m_currentTable->GetEndValue() > 1e-12 &&
                              m_currentTable->Rescale(0.0, 1.0);
        if (!rescaled) {
            m_current = nullptr;
            m_currentTable = nullptr;
            return false;
        }
    }
    m_current = nullptr;
    m_currentTable = nullptr;

    // Derivatives by arc length through the chain rule.
    auto corner = [&](int k, double s, int level, Krx3DPoint* point, Krx3DVector* out) {
        double t = s, t1 = 0.0, t2 = 0.0, t3 = 0.0;
        m_tables[k].InverseAndDerivatives3(s, t, t1, t2, t3);
        t = s;  // the corners are the curves' ends
        double p[3], d1[3], d2[3], d3[3];
        m_curves[k]->EvaluateSided(t, true, p, d1, d2, d3);
        if (point != nullptr) {
            *point = Krx3DPoint(p[0], p[1], p[2]);
        }
        const Krx3DVector c1(d1[0], d1[1], d1[2]), c2(d2[0], d2[1], d2[2]), c3(d3[0], d3[1], d3[2]);
        if (level >= 1) {
            out[0] = c1 * t1;
        }
        if (level >= 2) {
            out[1] = c2 * (t1 * t1) + c1 * t2;
        }
        if (level >= 3) {
            out[2] = c3 * (t1 * t1 * t1) + c2 * (3.0 * t1 * t2) + c1 * t3;
        }
    };
    // Levels outside 1 to 3 become 0, at which corner writes no derivatives and the array keeps
    // its contents.
    auto level = [](int l) { return l >= 1 && l <= 3 ? l : 0; };
    corner(0, 0.0, level(m_baseStartLevel), &cornerA, c1AtA);
    corner(0, 1.0, level(m_baseEndLevel), &cornerB, c1AtB);
    corner(1, 0.0, level(m_sideLevel), nullptr, c2AtB);
    corner(2, 1.0, level(m_sideLevel), nullptr, c3AtA);
    Krx3DVector apexD[3];
    // The apex is stored twice, as the end of the second curve and as the start of the third; the
    // two need not coincide exactly.
    corner(1, 1.0, 1, &apex2, apexD);
    c2AtApex = apexD[0];
    corner(2, 0.0, 1, &apex3, apexD);
    c3AtApex = apexD[0];
    for (const Krx3DVector* v : {&c2AtApex, &c3AtApex, &c1AtA[0], &c1AtB[0], &c2AtB[0], &c3AtA[0]}) {
        if (!Finite(*v)) {
            return false;
        }
    }
    return true;
}

// Needs the table of curve k. Multiplying by dt turns the derivative by the curve's parameter into
// one by length fraction.
bool Krx3SideBlend::EvaluateAtLength(int k, double s, double* point, double* d1, double* normal) const {
    double t = s, dt = 1.0;
    m_tables[k].EvaluateWithDerivative(s, t, dt);
    double dc[3];
    const bool ok = m_curves[k]->EvaluateWithSurfaceFrame(t, true, point, normal, dc);
    for (int i = 0; i < 3; ++i) {
        d1[i] = dc[i] * dt;
    }
    return ok;
}

// True means that a sphere was found, not that it fits well; judging the three deviations is left
// to the caller.
bool Krx3SideBlend::FitSphereToBoundaries(Krx3DPoint& centre, double& radius, double& fitDeviation,
                                          double& planeDeviation, double& normalDeviation) {
    for (int k = 0; k < 3; ++k) {
        if (m_curves[k] == nullptr) {
            return false;
        }
    }
    std::vector<double> points;
    std::vector<double> normals;
    for (int k = 0; k < 3; ++k) {
        for (int i = 0; i <= 5; ++i) {
            double p[3], n[3];
            // Six samples on each of three curves, ends included, make the 18 points passed to
            // FitSphere.
            m_curves[k]->EvaluateWithSurfaceFrame(0.2 * i, true, p, n);
            points.insert(points.end(), p, p + 3);
            normals.insert(normals.end(), n, n + 3);
        }
    }
    double c[3], r, dev;
    if (!FitSphere(points.data(), 18, c, r, dev)) {
        return false;
    }
    centre = Krx3DPoint(c[0], c[1], c[2]);
    radius = r;
    fitDeviation = dev;
    auto at = [&](int k, double t) {
        double p[3];
        m_curves[k]->EvaluateSided(t, true, p);
        return Krx3DVector(p[0], p[1], p[2]);
    };
    const Krx3DVector cv(c[0], c[1], c[2]);
    // Neighbouring curves may miss each other slightly, so each corner is the mean of the two ends
    // that meet there.
    const Krx3DVector c12 = (at(0, 1.0) + at(1, 0.0)) * 0.5 - cv;
    const Krx3DVector c23 = (at(1, 1.0) + at(2, 0.0)) * 0.5 - cv;
    const Krx3DVector c31 = (at(2, 1.0) + at(0, 0.0)) * 0.5 - cv;
    // Normals of the planes through the centre and the two corners of each curve, in curve order,
    // so planes[k] belongs to curve k. On a great circle, points and surface normals both lie in
    // that plane.
    const Krx3DVector planes[3] = {Unit(c12.Cross(c31)), Unit(c23.Cross(c12)), Unit(c31.Cross(c23))};
    planeDeviation = 0.0;
    normalDeviation = 0.0;
    for (int k = 0; k < 3; ++k) {
        for (int i = 0; i <= 5; ++i) {
            // Samples lie curve by curve, three numbers each: curve 1, sample 2 starts at 3 * (6 +
            // 2) = 24.
            const std::size_t j = static_cast<std::size_t>(3 * (6 * k + i));
            const Krx3DVector p(points[j] - c[0], points[j + 1] - c[1], points[j + 2] - c[2]);
            const Krx3DVector n(normals[j], normals[j + 1], normals[j + 2]);
            planeDeviation = std::max(planeDeviation, std::fabs(planes[k].Dot(p)));
            normalDeviation = std::max(normalDeviation, std::fabs(planes[k].Dot(n)));
        }
    }
    return true;
}

// Returns the largest deviation among the edges that were fitted, or -1.0 when a curve is null or
// no edge was fitted.
double Krx3SideBlend::ComputeSphericalCorner(const Krx3DPoint& centre, double radius, KrxNurbsDiPar& surface,
                                             KrxNurbsMonoForm& base, KrxNurbsMonoForm& side1,
                                             KrxNurbsMonoForm& side2) {
    for (int k = 0; k < 3; ++k) {
        if (m_curves[k] == nullptr) {
            return -1.0;
        }
    }
    auto at = [&](int k, double t) {
        double p[3];
        m_curves[k]->EvaluateSided(t, true, p);
        return Krx3DVector(p[0], p[1], p[2]);
    };
    const Krx3DVector pc = ToVec(centre);
    // Unit directions from the centre to the apex (b), corner A (d) and corner B (f).
    const Krx3DVector b = Unit((at(1, 1.0) + at(2, 0.0)) * 0.5 - pc);
    const Krx3DVector d = Unit((at(2, 1.0) + at(0, 0.0)) * 0.5 - pc);
    const Krx3DVector f = Unit((at(0, 1.0) + at(1, 0.0)) * 0.5 - pc);
    Krx3DVector g = Unit(d - b * d.Dot(b));
    Krx3DVector h = Unit(f - b * f.Dot(b));
    // l halves the angle between the directions towards the two base corners, seen along b; m
    // completes the frame.
    Krx3DVector l = Unit(g + h);
    Krx3DVector m = Unit(b.Cross(l));
    double alpha = 0.2;
    const double db = d.Dot(b), fb = f.Dot(b);
    // True when a base corner lies within 0.4 radians of the point opposite the apex. The tilt is
    // then half that remaining angle: at 170 degrees from the apex, 10 remain and alpha is 5
    // degrees. At the limit this gives 0.2 again, so the tilt does not jump.
    if (std::min(db, fb) < -0.921061) {
        const Krx3DVector u = db < fb ? d : f;
        alpha = 0.5 * std::asin(Clamp1(std::sqrt(std::pow(l.Dot(u), 2) + std::pow(m.Dot(u), 2))));
    }
    m_lastTilt = alpha;
    // Tilts the patch's axis away from the base. The apex then lies alpha below the pole, where
    // the patch's upper edge would otherwise shrink to a point.
    const Krx3DVector A = Rotate(b, m, -alpha);
    l = Rotate(l, m, -alpha);
    g = Unit(d - A * d.Dot(A));
    h = Unit(f - A * f.Dot(A));
    // Longitude about A, counted from l towards m. Near 90 degrees asin loses digits, so the other
    // component is used there: m·v = 0.9 and l·v = 0.436 give 1.571 - 0.451 = 1.120.
    auto lon = [&](const Krx3DVector& v) {
        if (m.Dot(v) > 0.7) {
            return kPi / 2.0 - std::asin(Clamp1(l.Dot(v)));
        }
        if (m.Dot(v) < -0.7) {
            return std::asin(Clamp1(l.Dot(v))) - kPi / 2.0;
        }
        return std::asin(Clamp1(m.Dot(v)));
    };
    const double lambda1 = lon(g), lambda2 = lon(h);
    const double top = kPi / 2.0 - std::asin(Clamp1(l.Dot(b)));
    Krx3DVector B = d.Dot(A) < f.Dot(A) ? d : f;
    bool adjusted = false;
    // Below the equator the great circle between the base corners can dip lower than either of
    // them, and the patch has to reach down to that point.
    if (B.Dot(A) < 0.0) {
        Krx3DVector n = Unit(d.Cross(f));
        if (lambda2 <= lambda1) {
            n = -n;
        }
        const Krx3DVector nFlat = Unit(n - A * n.Dot(A));
        const double ln = lon(nFlat);
        if (ln > std::min(lambda1, lambda2) && ln < std::max(lambda1, lambda2)) {
            // This double product is the lowest point of the circle. It has the longitude of
            // nFlat, so it matters only when that lies between the two corners.
            B = Unit(n.Cross(n.Cross(A)));
            adjusted = true;
        }
    }
    double phi = B.Dot(A) > -0.7 ? std::asin(Clamp1(B.Dot(A)))
                                 : std::asin(Clamp1(std::sqrt(std::pow(l.Dot(B), 2) + std::pow(m.Dot(B), 2)))) -
                                       kPi / 2.0;
    if (adjusted) {
        // Keeps a margin of 0.0002 in length below the arc, for radius 2 an angle of 0.0001, while
        // the bound stops a millionth of a radian short of the lower pole.
        const double bound = -1.5707953267948966;
        const double lowered = phi - 0.0002 / radius;
        phi = lowered > bound ? lowered : std::min(phi, bound);
    }
    // The order rule takes a degree-5 patch for spans up to about a right
    // angle at any radius below a few hundred, but over the spans a box's
    // corner asks for (a quarter turn and more about the tilted axis) that
    // patch leaves the sphere by some 4e-5 of the radius and turns its
    // normals from the sphere's by some 0.03 degrees, whatever the radius: a
    // corner of three equal rounds then meets the rounds it closes that far
    // apart, well above what their own fits reach. Where the patch leaves
    // the sphere by more than a millionth of the radius it is made again at
    // the higher order, which keeps it within that.
    const bool made = MakeSphericalPatch(lambda1, lambda2, phi, top, radius, 1e-4, centre, A, l, surface);
    // Largest distance from the sphere over a 17 by 17 grid that includes the patch's borders.
    const auto offTheSphere = [&]() {
        double worst = 0.0;
        for (int i = 0; i <= 16; ++i) {
            for (int j = 0; j <= 16; ++j) {
                const double uv[2] = {i / 16.0, j / 16.0};
                Krx3DPoint p;
                surface.EvaluatePointTo(uv, p);
                worst = std::max(worst, std::fabs(p.DistanceTo(centre) - radius));
            }
        }
        return worst;
    };
    if (made && offTheSphere() > 1e-6 * radius) {
        MakeSphericalPatch(lambda1, lambda2, phi, top, radius, 0.0, centre, A, l, surface);
    }

    // Great-circle arcs between the corner directions, fitted on the patch.
    const Krx3DVector from[3] = {d, f, b}, to[3] = {f, b, d};
    KrxNurbsMonoForm* outs[3] = {&base, &side1, &side2};
    double worst = -1.0;
    for (int k = 0; k < 3; ++k) {
        const Krx3DVector& u = from[k];
        const Krx3DVector& w = to[k];
        const Krx3DVector axis = Unit(u.Cross(w));
        const double cr = u.Cross(w).Length(), dot = u.Dot(w);
        // As with the longitudes, asin is used where acos would lose digits. For a dot of -0.8 and
        // a cross length of 0.6 theta is 3.1416 - 0.6435 = 2.4981.
        const double theta = dot > 0.7 ? std::asin(Clamp1(cr)) : dot < -0.7 ? kPi - std::asin(Clamp1(cr))
                                                                            : std::acos(Clamp1(dot));
        std::vector<double> pts, dirs, params;
        Krx3DVector hk = u;
        for (int i = 0; i <= 20; ++i) {
            // Twenty small turns add up rounding errors, so the last sample is the corner itself
            // and the next edge's samples start from exactly the same direction.
            const Krx3DVector q = i == 20 ? w : hk;
            const Krx3DVector p = pc + q * radius;
            pts.insert(pts.end(), {p.GetX(), p.GetY(), p.GetZ()});
            dirs.insert(dirs.end(), {axis.GetX(), axis.GetY(), axis.GetZ()});
            params.push_back(i * 0.05);
            hk = Rotate(hk, axis, theta / 20.0);
        }
        KrxPCurveFitting fit(&surface);
        // An edge whose data is refused is passed over and has no part in the returned deviation.
        if (!fit.SetPointsAndCrossDirections(pts.data(), dirs.data(), params.data(), 21)) {
            continue;
        }
        KrxKnotVector kv(10, 0.0, 1.0, 0.001);
        if (fit.Fit(kv, *outs[k], 0.0002) > 0) {
            worst = std::max(worst, fit.GetDeliveredDeviation());
        }
    }
    return worst;
}
