/*
 * Solves planar arc-line-arc profiles as two-dimensional problems and turns the answers into
 * curves in space. Each core routine has MakePlane set up a frame with P1 at the origin and P2 at
 * (d, 0), finds the chord ends and centres there, and writes them back through Plane::World only
 * once the configuration is accepted. The radii family has a closed form, while the chord and
 * weight families search for the first chord's angle through the two solver classes. The building
 * routines derive in-plane directions from the normals, call the matching core routine and form
 * the curves in a frame made from the same inputs. They fill their output slots last, so an
 * exception on the way leaves the slots as they were.
 */
#include "kernel/queries/KrxCLCProfile.h"

#include "framework/HevKrException.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/fillets/KrxRootFinding.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

struct V3 {
    double x = 0.0, y = 0.0, z = 0.0;
};
V3 Make(const double* p) { return {p[0], p[1], p[2]}; }
V3 operator+(const V3& a, const V3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator-(const V3& a, const V3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator*(const V3& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double Dot(const V3& a, const V3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3 Cross(const V3& a, const V3& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double Length(const V3& a) { return std::sqrt(Dot(a, a)); }
void Store(const V3& a, double* out) {
    out[0] = a.x;
    out[1] = a.y;
    out[2] = a.z;
}
// Unit vector; a vector too short to have a direction has no result.
V3 Unit(const V3& a) {
    const double l = Length(a);
    // The negated comparison is also true for NaN, and isfinite catches a length that overflowed.
    if (!(l >= 1e-15) || !std::isfinite(l)) {
        throw HevKrException();
    }
    return a * (1.0 / l);
}

struct P2 {
    double x = 0.0, y = 0.0;
};
double Dot(const P2& a, const P2& b) { return a.x * b.x + a.y * b.y; }

// The profile plane of a core routine: origin P1, axes U (along the chord)
// and V, the distance D, the planar centre directions (both on the +V side)
// and the profile's tangent directions at P1 and P2 in space.
struct Plane {
    V3 p1, u, v;
    double d = 0.0;
    P2 t1, t2;
    // Signed angles of t1 and t2 measured from V towards U, so t = (sin a, cos a) and both stay
    // within a quarter turn of V. The profile's tangents are perpendicular to t and therefore run
    // at the angles -a1 and -a2 to the chord.
    double a1 = 0.0, a2 = 0.0;
    V3 World(const P2& p) const { return p1 + u * p.x + v * p.y; }
    V3 WorldDirection(const P2& p) const { return u * p.x + v * p.y; }
};

// -1 when the directions are not coplanar with the chord.
int MakePlane(const double* p1, const double* t1, const double* p2, const double* t2, Plane& pl) {
    // Normalising first makes the coplanarity bound below independent of the lengths the caller
    // passes in.
    const V3 T1 = Unit(Make(t1));
    const V3 T2 = Unit(Make(t2));
    pl.p1 = Make(p1);
    const V3 chord = Make(p2) - pl.p1;
    pl.d = Length(chord);
    if (!(pl.d >= 1e-15)) {
        throw HevKrException();
    }
    pl.u = chord * (1.0 / pl.d);
    const V3 m = Cross(pl.u, T1);
    if (std::fabs(Dot(m, T2)) > 1e-8) {
        return -1;
    }
    // Both cross products are normals of the profile plane but may point opposite ways. Adding
    // them with matching signs keeps them from cancelling, and when one direction runs along the
    // chord the other still supplies the normal. With both along the chord the sum is zero and
    // Unit throws.
    V3 q = Cross(pl.u, T2);
    q = Dot(m, q) > 0.0 ? q + m : q - m;
    q = Unit(q);
    pl.v = Cross(q, pl.u);
    pl.t1 = {Dot(pl.u, T1), Dot(pl.v, T1)};
    // A direction and its opposite describe the same line of centres, so the one on the +V side is
    // kept. A centre on the other side then appears as a negative signed radius along t.
    if (pl.t1.y < 0.0) {
        pl.t1 = {-pl.t1.x, -pl.t1.y};
    }
    pl.t2 = {Dot(pl.u, T2), Dot(pl.v, T2)};
    if (pl.t2.y < 0.0) {
        pl.t2 = {-pl.t2.x, -pl.t2.y};
    }
    // Rounding can carry a component of a unit vector slightly past 1, where asin would return
    // NaN.
    pl.a1 = std::asin(std::max(-1.0, std::min(1.0, pl.t1.x)));
    pl.a2 = std::asin(std::max(-1.0, std::min(1.0, pl.t2.x)));
    return 0;
}

bool Positive(double v) { return v > 0.0 && std::isfinite(v); }

// The centre of the arc that leaves the planar point `from` perpendicular to
// the centre direction t and ends at from + c; false for a straight arc
// (the end on the start tangent).
bool ArcCentre(const P2& from, const P2& t, const P2& c, P2& centre) {
    const double tc = Dot(t, c);
    const double cc = Dot(c, c);
    // The bound scales with the length of c, so it limits the angle between c and the start
    // tangent rather than a distance. A zero c also ends here, before the division.
    if (std::fabs(tc) <= 1e-12 * std::sqrt(cc)) {
        return false;
    }
    // Setting |c - r t| = r gives r = c.c / (2 t.c), with t a unit vector. From the origin with t
    // = (0, 1) and c = (1, 1) this is 2 / 2 = 1, so the centre is (0, 1), at distance 1 from both
    // ends. A negative r puts the centre on the side away from t.
    const double r = cc / (2.0 * tc);
    centre = {from.x + r * t.x, from.y + r * t.y};
    return true;
}

// ---- the weight family on a plane
int WeightsOnPlane(const CLCProfileTolerance* tol, const Plane& pl, const double* w, P2& e1, P2& e2, P2& c1,
                   P2& c2) {
    // alpha is the start tangent's angle to the chord P1P2. A chord at angle theta turns the
    // tangent from alpha to 2 theta - alpha; asking the second arc to start with that same tangent
    // fixes its chord's angle at theta + beta, which leaves theta as the only unknown angle.
    const double alpha = -pl.a1;
    const double beta = (pl.a1 - pl.a2) / 2.0;
    const double d = pl.d;
    KrxCLCProfileSolverMN f(tol, w, alpha, beta, d);
    // a3 and b3 are the angles the two chords would have if the segment ran parallel to P1P2. They
    // serve only for the starting guess.
    const double a3 = -pl.a1 / 2.0;
    const double b3 = -pl.a2 / 2.0;
    const double theta0 = (a3 - b3) / 2.0;
    double start = 0.0;
    if (f.IsFixedRadius()) {
        // The fixed arc's estimated chord is taken off d before the rest is shared out by weight.
        // Capping it at 0.75 d leaves at least a quarter of d, so a large radius cannot make the
        // starting scale's numerator negative.
        const double c = std::fabs(2.0 * std::fabs(w[0]) * std::sin(a3));
        start = (d - std::min(0.75 * d, c)) / (std::cos(b3 + a3) * w[1] + w[2]);
    } else {
        // The weighted lengths projected on the chord direction should add up to about d. With a1
        // = a2 = 0 and weights 1 : 1 : 1 the start is d / 3 at angle 0, which already solves both
        // equations and gives two straight arcs, flags 3.
        start = d / (std::cos(b3 + a3) * w[1] + std::cos(a3) * w[0] + std::cos(b3) * w[2]);
    }
    if (!std::isfinite(start)) {
        return -2;
    }
    f.SetTolerances(100.0, 1e-12 * std::max(1.0, d));
    // A fixed radius's chord keeps one sign through a solve: the sign it has
    // at the start angle first, the other one when that solution would need
    // a negative chord.
    double s = 0.0, th = 0.0, chord1 = -1.0, chord2 = -1.0;
    for (int attempt = 0; attempt < (f.IsFixedRadius() ? 2 : 1); ++attempt) {
        double x[2] = {start, theta0};
        f.SetStartAngle(theta0, attempt == 1);
        if (f.Solve(x) != 1) {
            continue;
        }
        s = x[0];
        th = x[1];
        chord1 = f.FirstChord(s, th, nullptr);
        chord2 = s * w[2];
        if (chord1 >= 0.0 && chord2 >= 0.0) {
            break;
        }
    }
    // The chords keep their initial -1 when no attempt converges, so this one test covers failed
    // solves, negative chords and NaN.
    if (!(chord1 >= 0.0) || !(chord2 >= 0.0)) {
        return -2;
    }
    int flags = 0;
    e1 = {chord1 * std::cos(th), chord1 * std::sin(th)};
    if (chord1 > 0.0 && !ArcCentre(P2{0.0, 0.0}, pl.t1, e1, c1)) {
        flags |= 1;
    }
    const P2 c{chord2 * std::cos(th + beta), chord2 * std::sin(th + beta)};
    e2 = {d - c.x, -c.y};
    if (chord2 > 0.0 && !ArcCentre(P2{d, 0.0}, pl.t2, P2{-c.x, -c.y}, c2)) {
        flags |= 2;
    }
    // A chord of no length is not flagged as straight, so the callers do store its centre; it is
    // given the arc's own end point to have a defined value.
    if (chord1 == 0.0) {
        c1 = {0.0, 0.0};
    }
    if (chord2 == 0.0) {
        c2 = {d, 0.0};
    }
    // The first arc may not end beyond the start of the second along the chord, since the segment
    // would then run backwards.
    if (e1.x > e2.x + 1e-8) {
        return -2;
    }
    return flags;
}

// ---- curve building

// Order-2 family from a to b on [0, 1].
HevKrRefPtr<KrxNurbsMonoForm> MakeSegment(const V3& a, const V3& b) {
    const std::vector<double> values = {a.x, a.y, a.z, b.x, b.y, b.z};
    // Double knots at both ends of an order-2 curve make it start exactly at a and end exactly at
    // b.
    const double knots[2] = {0.0, 1.0};
    const int mults[2] = {2, 2};
    return HevKrRefPtr<KrxNurbsMonoForm>::Adopt(
        new KrxNurbsMonoForm(values, KrxKnotVector(2, 2, knots, mults), 3, 1, false));
}

// The arc about the centre from `start` to `end` that leaves the start in
// the direction `tangent` (a rational quadratic, one span per quarter turn
// at most, on [0, 1]); a straight piece when the end lies on the start
// tangent or the arc has no length.
HevKrRefPtr<KrxNurbsMonoForm> MakeArc(const V3& centre, const V3& start, const V3& end, const V3& tangent) {
    const V3 rs = start - centre;
    const double r = Length(rs);
    const V3 chord = end - start;
    const double cl = Length(chord);
    if (!(r > 0.0) || !std::isfinite(r) || cl <= 1e-12 * std::max(1.0, r)) {
        return MakeSegment(start, end);
    }
    const V3 x = rs * (1.0 / r);
    // Removing the part along x leaves an axis perpendicular to the radius, so that angles growing
    // from x towards y follow the tangent's direction of travel.
    V3 y = tangent - x * Dot(tangent, x);
    const double yl = Length(y);
    if (yl < 1e-12) {
        return MakeSegment(start, end);
    }
    y = y * (1.0 / yl);
    // The end of a half turn has no component on y either, but its chord runs against x, so the
    // second condition keeps it an arc.
    if (std::fabs(Dot(y, chord)) <= 1e-12 * cl && Dot(x, chord) > -1e-12 * cl) {
        return MakeSegment(start, end);
    }
    const V3 re = end - centre;
    double sweep = std::atan2(Dot(re, y), Dot(re, x));
    // atan2 returns a value in (-pi, pi]. An end reached only after more than half a turn comes
    // out negative and is moved to its positive sweep, so -90 degrees becomes 270.
    if (sweep <= 0.0) {
        sweep += 2.0 * kPi;
    }
    // The small deduction stops rounding from adding a span to an exact multiple of a quarter
    // turn. A sweep of 100 degrees gives ceil(1.11) = 2 spans of 50 degrees each.
    const int n = std::max(1, static_cast<int>(std::ceil(sweep / (kPi / 2.0) - 1e-9)));
    const double delta = sweep / n;
    // With at most a quarter turn per span this weight stays at about 0.707 or more, so the
    // division r / wm below is well conditioned.
    const double wm = std::cos(delta / 2.0);
    std::vector<double> values;
    // Control points are stored in homogeneous form: the coordinates already multiplied by the
    // weight, then the weight itself.
    auto push = [&](double angle, double radius, double w) {
        const V3 p = centre + (x * std::cos(angle) + y * std::sin(angle)) * radius;
        values.insert(values.end(), {w * p.x, w * p.y, w * p.z, w});
    };
    std::vector<double> knots;
    std::vector<int> mults;
    for (int i = 0; i < n; ++i) {
        const double a0 = i * delta;
        if (i == 0) {
            push(a0, r, 1.0);
        }
        // The middle control point is where the tangents at the span's two ends meet, at distance
        // r / cos(delta / 2) from the centre.
        push(a0 + delta / 2.0, r / wm, wm);
        if (i == n - 1) {
            // The end exactly where it was asked for.
            values.insert(values.end(), {end.x, end.y, end.z, 1.0});
        } else {
            push(a0 + delta, r, 1.0);
        }
    }
    for (int i = 0; i <= n; ++i) {
        knots.push_back(static_cast<double>(i) / n);
        // Triple end knots and double inner ones match the 2n + 1 control points: n = 2 gives 5
        // points and 3 + 2 + 3 = 8 knots, which is 5 plus the order 3.
        mults.push_back(i == 0 || i == n ? 3 : 2);
    }
    return HevKrRefPtr<KrxNurbsMonoForm>::Adopt(new KrxNurbsMonoForm(
        values, KrxKnotVector(3, n + 1, knots.data(), mults.data()), 4, 1, true));
}

// The profile's direction at P1 and at P2 in space: perpendicular to the
// centre directions, running from P1 towards P2.
V3 StartTangent(const Plane& pl) { return pl.WorldDirection(P2{pl.t1.y, -pl.t1.x}); }
V3 EndTangent(const Plane& pl) { return pl.WorldDirection(P2{pl.t2.y, -pl.t2.x}); }

// The first arc from P1 to L1 about C1 (straight without a centre).
HevKrRefPtr<KrxNurbsMonoForm> FirstArc(const Plane& pl, const P2& l1, const P2* c1) {
    const V3 start = pl.p1;
    const V3 end = pl.World(l1);
    if (c1 == nullptr) {
        return MakeSegment(start, end);
    }
    return MakeArc(pl.World(*c1), start, end, StartTangent(pl));
}

// The second arc from L2 to P2 about C2: built from P2 backwards and
// reversed, so that it arrives at P2 along the profile's direction there.
HevKrRefPtr<KrxNurbsMonoForm> SecondArc(const Plane& pl, const P2& l2, const P2* c2) {
    const V3 start = pl.World(l2);
    const V3 end = pl.World(P2{pl.d, 0.0});
    if (c2 == nullptr) {
        return MakeSegment(start, end);
    }
    HevKrRefPtr<KrxNurbsMonoForm> arc = MakeArc(pl.World(*c2), end, start, EndTangent(pl) * -1.0);
    arc->Reverse();
    return arc;
}

// The length tolerance given, or the default one without a holder.
double ToleranceOf(const CLCProfileTolerance* tolerance) {
    return tolerance != nullptr ? tolerance->tolerance : CLCProfileTolerance{}.tolerance;
}

// Inverse of Plane::World for points in the plane; any offset along the plane's normal is dropped.
P2 ToPlane(const Plane& pl, const double* p) {
    const V3 d = Make(p) - pl.p1;
    return {Dot(d, pl.u), Dot(d, pl.v)};
}

}  // namespace

// ---------------------------------------------------------------- chord equation

KrxCLCProfileSolver::KrxCLCProfileSolver(const CLCProfileTolerance* tolerance, double l1, double l2, double alpha,
                                         double beta, double d)
    : m_tolerance(tolerance), m_l1(l1), m_l2(l2), m_alpha(alpha), m_beta(beta), m_d(d) {}

void KrxCLCProfileSolver::EvaluateD1(double t, double* value, double* d1) {
    // The segment from the first chord's end to the second's start is (F, -h) in the plane, and
    // phi is the tangent angle where the first arc ends. The value is the cross product of (cos
    // phi, sin phi) with that segment.
    const double h = m_l2 * std::sin(t + m_beta) + m_l1 * std::sin(t);
    const double hd = m_l2 * std::cos(t + m_beta) + m_l1 * std::cos(t);
    const double F = m_d - m_l1 * std::cos(t) - m_l2 * std::cos(t + m_beta);
    const double phi = 2.0 * t - m_alpha;
    const double c = std::cos(phi), s = std::sin(phi);
    if (value != nullptr) {
        *value = -h * c - F * s;
    }
    // Follows from the product rule with F' = h and phi' = 2; the lone -h s is the share that
    // comes from F'.
    if (d1 != nullptr) {
        *d1 = -hd * c + 2.0 * h * s - h * s - 2.0 * F * c;
    }
}

double KrxCLCProfileSolver::Value(double t) {
    double v;
    EvaluateD1(t, &v, nullptr);
    return v;
}

double KrxCLCProfileSolver::Derivative(double t) {
    double d;
    EvaluateD1(t, nullptr, &d);
    return d;
}

// ---------------------------------------------------------------- weight equations

KrxCLCProfileSolverMN::KrxCLCProfileSolverMN(const CLCProfileTolerance* tolerance, const double* w, double alpha,
                                             double beta, double d)
    : KrxFunctionMN(2, 2, 1, -1), m_tolerance(tolerance), m_alpha(alpha), m_beta(beta), m_d(d) {
    // The sign of w[0] selects the mode for the object's lifetime. With a fixed radius m_w1 stays
    // 0 and the scale no longer affects the first chord.
    m_fixed = w[0] < 0.0;
    if (m_fixed) {
        m_radius = -w[0];
    } else {
        m_w1 = w[0];
    }
    m_w2 = w[1];
    m_w3 = w[2];
}

// Must run before a fixed-radius solve, because FirstChord reads the sign chosen here. Without a
// fixed radius the sign is not used.
void KrxCLCProfileSolverMN::SetStartAngle(double theta, bool otherSign) {
    m_chordSign = (m_alpha - theta >= 0.0) != otherSign ? 1.0 : -1.0;
}

double KrxCLCProfileSolverMN::FirstChord(double s, double theta, double* dTheta) const {
    if (!m_fixed) {
        if (dTheta != nullptr) {
            *dTheta = 0.0;
        }
        return s * m_w1;
    }
    const double sign = m_chordSign;
    if (dTheta != nullptr) {
        *dTheta = -sign * 2.0 * m_radius * std::cos(m_alpha - theta);
    }
    // Chord of a circle of radius R that makes the angle alpha - theta with the start tangent: R =
    // 5 and 30 degrees give a chord of 5.
    return sign * 2.0 * m_radius * std::sin(m_alpha - theta);
}

void KrxCLCProfileSolverMN::Evaluate(const double* x, double* f) {
    const double s = x[0], th = x[1];
    const double c1 = FirstChord(s, th, nullptr);
    const double c2 = s * m_w3;
    const double h = c2 * std::sin(th + m_beta) + c1 * std::sin(th);
    const double F = m_d - c1 * std::cos(th) - c2 * std::cos(th + m_beta);
    const double phi = 2.0 * th - m_alpha;
    const double cp = std::cos(phi), sp = std::sin(phi);
    // (F, -h) is again the segment between the chord ends. The first residual compares its length
    // along the tangent with w2 s; the second, its cross product with the tangent, is zero when
    // the two are parallel.
    f[0] = m_w2 * s - (F * cp - h * sp);
    f[1] = -h * cp - F * sp;
}

void KrxCLCProfileSolverMN::ComputeJacobian(const double* x, KrxFullMatrix& j) {
    const double s = x[0], th = x[1];
    double c1t;
    const double c1 = FirstChord(s, th, &c1t);
    const double c1s = m_fixed ? 0.0 : m_w1;
    const double c2 = s * m_w3;
    const double st = std::sin(th), ct = std::cos(th);
    const double sb = std::sin(th + m_beta), cb = std::cos(th + m_beta);
    const double h = c2 * sb + c1 * st;
    const double F = m_d - c1 * ct - c2 * cb;
    // Suffix s marks a derivative in the scale and t one in theta. These terms must be kept in
    // step with Evaluate, including c1t, which is nonzero only for a fixed radius.
    const double hs = m_w3 * sb + c1s * st;
    const double ht = c2 * cb + c1 * ct + c1t * st;
    const double Fs = -c1s * ct - m_w3 * cb;
    const double Ft = c1 * st - c1t * ct + c2 * sb;
    const double phi = 2.0 * th - m_alpha;
    const double cp = std::cos(phi), sp = std::sin(phi);
    j.Resize(2, 2, false);
    j.Set(0, 0, m_w2 - (Fs * cp - hs * sp));
    j.Set(0, 1, -(Ft * cp - 2.0 * F * sp - ht * sp - 2.0 * h * cp));
    j.Set(1, 0, -hs * cp - Fs * sp);
    j.Set(1, 1, -ht * cp + 2.0 * h * sp - Ft * sp - 2.0 * F * cp);
}

// ---------------------------------------------------------------- core routines

int CLCProfileFromRadii(const CLCProfileTolerance* tolerance, const double* p1, const double* t1, double r1,
                        const double* p2, const double* t2, double r2, double* l1, double* l2, double* c1,
                        double* c2) {
    Plane pl;
    if (MakePlane(p1, t1, p2, t2, pl) != 0) {
        return -1;
    }
    if (!Positive(r1) || !Positive(r2)) {
        return -2;
    }
    const double tau = ToleranceOf(tolerance);
    const double d = pl.d;
    // Signs of the two radii in the order they are tried; the first combination that fits wins, so
    // the order decides between several valid profiles. A positive sign puts the centre on the +V
    // side. The second row is the first with all signs turned round, chosen by which way the start
    // tangent leans.
    static const int kFirst[2][3][2] = {{{+1, -1}, {+1, +1}, {-1, +1}}, {{-1, +1}, {-1, -1}, {+1, -1}}};
    const int row = pl.t1.x >= 0.0 ? 0 : 1;
    P2 q1, q2, k1, k2;
    bool found = false;
    for (int k = 0; k < 3 && !found; ++k) {
        const double R1 = kFirst[row][k][0] * r1;
        const double R2 = kFirst[row][k][1] * r2;
        k1 = {R1 * pl.t1.x, R1 * pl.t1.y};
        k2 = {d + R2 * pl.t2.x, R2 * pl.t2.y};
        const P2 delta{k2.x - k1.x, k2.y - k1.y};
        const double g = Dot(delta, delta);
        // With signed radii one formula serves both tangent types: equal signs give the difference
        // of the radii, opposite signs their sum.
        const double e = R1 - R2;
        // Coincident centres have no tangent direction, and when e exceeds the centre distance no
        // common tangent exists, so the square root below stays real.
        if (!(g > 0.0) || e * e > g) {
            continue;
        }
        const double l = std::sqrt(g - e * e);
        // nu is the unit normal shared by both circles at the tangent line, built so that nu.delta
        // = e; the segment q2 - q1 = delta - e nu is then perpendicular to it and has length l.
        const P2 nu{(l / g) * delta.y + (e / g) * delta.x, (e / g) * delta.y - (l / g) * delta.x};
        q1 = {k1.x + R1 * nu.x, k1.y + R1 * nu.y};
        q2 = {k2.x + R2 * nu.x, k2.y + R2 * nu.y};
        // Both ends must lie between P1 and P2 along the chord. For d = 10, radii 1, t1 = (0.6,
        // 0.8) and t2 = (-0.6, 0.8), the signs (+1, -1) give q2.x of about 10.56 and fail; (+1,
        // +1) gives q1 = (0.6, -0.2) and q2 = (9.4, -0.2) and is taken.
        found = q1.x > -1e-8 && q1.x < d + 1e-8 && q2.x > -1e-8 && q2.x < d + 1e-8;
    }
    if (!found) {
        return -2;
    }
    // Only the 1e-8 slack of the test above can be left over here, and it is trimmed to the
    // chord's ends.
    if (q1.x < 0.0) {
        q1.x = 0.0;
    }
    if (q2.x > d) {
        q2.x = d;
    }
    Store(pl.World(q1), l1);
    Store(pl.World(q2), l2);
    Store(pl.World(k1), c1);
    Store(pl.World(k2), c2);
    // The order of these tests sets the priority: a result of 1 can hide a short second arc or
    // segment, so CLCProfileCurvesFromRadii measures those again.
    if (q1.x < tau) {
        return 1;
    }
    if (tau > d - q2.x) {
        return 3;
    }
    const double dx = q2.x - q1.x, dy = q2.y - q1.y;
    if (tau * tau > dx * dx + dy * dy) {
        return 2;
    }
    return 0;
}

int CLCProfileFromChords(const CLCProfileTolerance* tolerance, const double* p1, const double* t1, double chord1,
                         const double* p2, const double* t2, double chord2, double* l1, double* l2, double* c1,
                         double* c2) {
    Plane pl;
    if (MakePlane(p1, t1, p2, t2, pl) != 0) {
        return -1;
    }
    if (!Positive(chord1) || !Positive(chord2)) {
        return -2;
    }
    const double tau = ToleranceOf(tolerance);
    const double alpha = -pl.a1;
    const double beta = (pl.a1 - pl.a2) / 2.0;
    const double d = pl.d;
    KrxCLCProfileSolver f(tolerance, chord1, chord2, alpha, beta, d);
    // At this angle the segment's direction is (a1 + a2) / 2, midway between the two
    // centre-direction angles. For a2 = -a1 that is parallel to the chord, and with equal chords
    // the guess is already the root.
    const double theta0 = (pl.a2 - pl.a1) / 4.0;
    double theta = theta0;
    // Without a root the start angle stands only where it nearly solves the
    // equation: otherwise the segment would not be tangent to its arcs.
    if (!FindRootNear(f, theta, theta0 - 1.0, theta0 + 1.0, 3)) {
        theta = theta0;
        if (!(std::fabs(f.Value(theta0)) <= tau)) {
            return -2;
        }
    }
    const P2 e1{chord1 * std::cos(theta), chord1 * std::sin(theta)};
    const P2 back{chord2 * std::cos(theta + beta), chord2 * std::sin(theta + beta)};
    const P2 e2{d - back.x, -back.y};
    if (e1.x > e2.x + 1e-8) {
        return -2;
    }
    P2 k1, k2;
    // A straight arc leaves its centre output unwritten although the result is still 0.
    if (ArcCentre(P2{0.0, 0.0}, pl.t1, e1, k1)) {
        Store(pl.World(k1), c1);
    }
    if (ArcCentre(P2{d, 0.0}, pl.t2, P2{-back.x, -back.y}, k2)) {
        Store(pl.World(k2), c2);
    }
    Store(pl.World(e1), l1);
    Store(pl.World(e2), l2);
    return 0;
}

int CLCProfileFromWeights(const CLCProfileTolerance* tolerance, const double* p1, const double* t1,
                          const double* p2, const double* t2, const double* w, double* l1, double* l2, double* c1,
                          double* c2) {
    if (w == nullptr || !std::isfinite(w[0]) || !std::isfinite(w[1]) || !std::isfinite(w[2])) {
        return -2;
    }
    if (w[2] < 0.0) {
        // The second radius fixed: the same construction from P2 to P1.
        if (w[0] < 0.0) {
            return -2;
        }
        const double reversed[3] = {w[2], w[1], w[0]};
        // The outputs are passed in swapped order along with the points. reversed[2] is not
        // negative, so the recursion goes one level deep; weights {1, 2, -5} become {-5, 2, 1}.
        const int r = CLCProfileFromWeights(tolerance, p2, t2, p1, t1, reversed, l2, l1, c2, c1);
        if (r < 0) {
            return r;
        }
        // The straight-arc bits belong to the reversed profile and trade places: 1 becomes 2, 2
        // becomes 1, while 0 and 3 stay.
        return ((r & 1) != 0 ? 2 : 0) | ((r & 2) != 0 ? 1 : 0);
    }
    Plane pl;
    if (MakePlane(p1, t1, p2, t2, pl) != 0) {
        return -1;
    }
    if (w[0] == 0.0 && w[1] == 0.0 && w[2] == 0.0) {
        return -2;
    }
    P2 e1, e2, k1, k2;
    const int r = WeightsOnPlane(tolerance, pl, w, e1, e2, k1, k2);
    if (r < 0) {
        return r;
    }
    Store(pl.World(e1), l1);
    Store(pl.World(e2), l2);
    if ((r & 1) == 0) {
        Store(pl.World(k1), c1);
    }
    if ((r & 2) == 0) {
        Store(pl.World(k2), c2);
    }
    return r;
}

// ---------------------------------------------------------------- building routines

void CLCProfileDirections(const double* p1, const double* n1, const double* p2, const double* n2, double* t1,
                          double* t2, double* normal) {
    const V3 N1 = Make(n1), N2 = Make(n2);
    const V3 delta = Make(p2) - Make(p1);
    // The normals may point to opposite sides of their surfaces. Matching their signs makes S a
    // mean normal instead of a near-zero difference; the profile plane then contains the chord and
    // S.
    const V3 S = Dot(N1, N2) > 0.0 ? N1 + N2 : N1 - N2;
    // Throws when the points coincide or the chord runs along S, since no single plane is defined
    // then.
    const V3 n = Unit(Cross(delta, S));
    V3 k = Cross(N1, N2);
    const double kl = Length(k);
    // k is the common direction of the two tangent planes. Nearly parallel normals define none, so
    // the plane's own normal stands in.
    k = kl > 1e-8 ? k * (1.0 / kl) : n;
    const double kn = Dot(k, n);
    V3 w[2] = {Cross(N1, k), Cross(N2, k)};
    for (V3& wi : w) {
        if (std::fabs(kn) >= 1e-12) {
            // Sliding wi along k removes its component on n while keeping it in its surface's
            // tangent plane, because k is perpendicular to both normals. That gives the surface
            // tangent inside the profile plane.
            wi = wi - k * (Dot(wi, n) / kn);
        }
    }
    // The cross product with n turns each tangent into the in-plane centre direction. The results
    // are not unit length; MakePlane normalises them.
    Store(Cross(w[0], n), t1);
    Store(Cross(w[1], n), t2);
    Store(n, normal);
}

void CLCProfileCurvesFromRadii(const CLCProfileTolerance* tolerance, const double* p1, const double* n1, double r1,
                               const double* p2, const double* n2, double r2, HevKrRefPtr<KrxNurbsMonoForm>& arc1,
                               HevKrRefPtr<KrxNurbsMonoForm>& segment, HevKrRefPtr<KrxNurbsMonoForm>& arc2) {
    double t1[3], t2[3], normal[3];
    CLCProfileDirections(p1, n1, p2, n2, t1, t2, normal);
    double l1[3], l2[3], c1[3], c2[3];
    const int r = CLCProfileFromRadii(tolerance, p1, t1, r1, p2, t2, r2, l1, l2, c1, c2);
    if (r < 0) {
        throw HevKrException();
    }
    Plane pl;
    // The core routine has already accepted these same inputs, so the result needs no second
    // check.
    MakePlane(p1, t1, p2, t2, pl);
    const double tau = ToleranceOf(tolerance);
    const V3 L1 = Make(l1), L2 = Make(l2);
    const double d1 = Length(Make(p1) - L1), d12 = Length(L1 - L2), d2 = Length(Make(p2) - L2);
    const P2 k1 = ToPlane(pl, c1), k2 = ToPlane(pl, c2);
    HevKrRefPtr<KrxNurbsMonoForm> a, s, b;
    // Result 1 compares only the distance along the chord. L1 can still be off P1 across it, so
    // the arc is dropped only if the true distance is within the tolerance too.
    if (!(r == 1 && d1 <= tau)) {
        a = FirstArc(pl, ToPlane(pl, l1), &k1);
    }
    // Result 2 already means the segment is too short. After 1 or 3 its length has not been
    // tested, so it is measured here.
    if (r == 0 || ((r == 1 || r == 3) && d12 > tau)) {
        s = MakeSegment(L1, L2);
    }
    if (r == 0 || r == 2 || ((r == 1 || r == 3) && d2 > tau)) {
        b = SecondArc(pl, ToPlane(pl, l2), &k2);
    }
    if (a) {
        arc1 = a;
    }
    if (s) {
        segment = s;
    }
    if (b) {
        arc2 = b;
    }
}

void CLCProfileCurvesFromChords(const CLCProfileTolerance* tolerance, const double* p1, const double* n1,
                                double chord1, const double* p2, const double* n2, double chord2,
                                HevKrRefPtr<KrxNurbsMonoForm>& arc1, HevKrRefPtr<KrxNurbsMonoForm>& segment,
                                HevKrRefPtr<KrxNurbsMonoForm>& arc2) {
    double t1[3], t2[3], normal[3];
    CLCProfileDirections(p1, n1, p2, n2, t1, t2, normal);
    Plane pl;
    if (MakePlane(p1, t1, p2, t2, pl) != 0) {
        throw HevKrException();
    }
    double l1[3], l2[3], c1[3], c2[3];
    const int r = CLCProfileFromChords(tolerance, p1, t1, chord1, p2, t2, chord2, l1, l2, c1, c2);
    if (r < 0) {
        throw HevKrException();
    }
    const double tau = ToleranceOf(tolerance);
    const P2 q1 = ToPlane(pl, l1), q2 = ToPlane(pl, l2);
    P2 k1, k2;
    // The core result does not tell a straight arc from a round one, so the centres are worked out
    // again from the planar points and c1 and c2 are not read.
    const bool round1 = ArcCentre(P2{0.0, 0.0}, pl.t1, q1, k1);
    const bool round2 = ArcCentre(P2{pl.d, 0.0}, pl.t2, P2{q2.x - pl.d, q2.y}, k2);
    HevKrRefPtr<KrxNurbsMonoForm> a = FirstArc(pl, q1, round1 ? &k1 : nullptr);
    HevKrRefPtr<KrxNurbsMonoForm> b = SecondArc(pl, q2, round2 ? &k2 : nullptr);
    // Both arcs exist before the first slot is assigned, so a failure while building them replaces
    // nothing.
    if (Length(Make(l1) - Make(l2)) > tau) {
        segment = MakeSegment(Make(l1), Make(l2));
    }
    arc1 = a;
    arc2 = b;
}

void CLCProfileCurvesFromWeights(const CLCProfileTolerance* tolerance, const double* p1, const double* n1,
                                 const double* p2, const double* n2, const double* w,
                                 HevKrRefPtr<KrxNurbsMonoForm>& arc1, HevKrRefPtr<KrxNurbsMonoForm>& segment,
                                 HevKrRefPtr<KrxNurbsMonoForm>& arc2) {
    double t1[3], t2[3], normal[3];
    CLCProfileDirections(p1, n1, p2, n2, t1, t2, normal);
    Plane pl;
    if (MakePlane(p1, t1, p2, t2, pl) != 0) {
        throw HevKrException();
    }
    double l1[3], l2[3], c1[3], c2[3];
    const int r = CLCProfileFromWeights(tolerance, p1, t1, p2, t2, w, l1, l2, c1, c2);
    if (r < 0) {
        throw HevKrException();
    }
    const P2 q1 = ToPlane(pl, l1), q2 = ToPlane(pl, l2);
    const P2 k1 = ToPlane(pl, c1), k2 = ToPlane(pl, c2);
    HevKrRefPtr<KrxNurbsMonoForm> a, b;
    // A straight arc is built as a straight piece; an arc of no length not
    // at all.
    if (Length(Make(l1) - Make(p1)) > 0.0) {
        a = FirstArc(pl, q1, (r & 1) != 0 ? nullptr : &k1);
    }
    if (Length(Make(l2) - Make(p2)) > 0.0) {
        b = SecondArc(pl, q2, (r & 2) != 0 ? nullptr : &k2);
    }
    if (Length(Make(l1) - Make(l2)) > 0.001) {
        segment = MakeSegment(Make(l1), Make(l2));
    }
    // An arc that was not built leaves its slot with what the caller had in it.
    if (a) {
        arc1 = a;
    }
    if (b) {
        arc2 = b;
    }
}
