// A profile swept along one guide with the template's frame settings: the
// frame keeps the guide's tangent as its first axis and the world Z axis as
// its weak direction, so every section is the profile carried rigidly by
// that frame: S(t, .) = C(t) + M(t) M(0)^T (P - C(0)), with M(t) the columns
// T, X = unit(Z x T), Y = T x X at the guide point C(t). (Along a horizontal
// arc this is the surface of revolution; along a tilted arc the section
// turns against the arc's own plane.) The result is measured against that
// law densely: our faces sampled on a grid, each sample's distance from the
// law found over the guide parameter (a coarse scan, then a golden-section
// search on the guide's OpenCASCADE twin) with the distance from the
// profile in closed form (segments and arcs). The figure the feature
// reports is never below that measurement, and both stay within the
// approximation tolerance.
#include "features/other/tests/ProfileOperatorFixture.h"

#include <Geom_BSplineCurve.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <string>

#include "testing/OrvaneOcctTwins.h"

namespace profile_test {
namespace {

struct V3 {
    double x = 0, y = 0, z = 0;
};
V3 Sub(const V3& a, const V3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 Add(const V3& a, const V3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 Mul(const V3& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double Dot(const V3& a, const V3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3 Cross(const V3& a, const V3& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
V3 Unit(const V3& a) { return Mul(a, 1.0 / std::sqrt(Dot(a, a))); }
V3 FromKrx(const Krx3DPoint& p) { return {p.GetX(), p.GetY(), p.GetZ()}; }
Krx3DPoint ToPoint(const V3& v) { return Krx3DPoint(v.x, v.y, v.z); }
Krx3DVector ToVector(const V3& v) { return Krx3DVector(v.x, v.y, v.z); }

// The frame of the law at a guide point: origin, T, X, Y.
struct Frame {
    V3 o, t, x, y;
};

Frame FrameAt(const V3& o, const V3& derivative) {
    Frame f;
    f.o = o;
    f.t = Unit(derivative);
    f.x = Unit(Cross({0, 0, 1}, f.t));
    f.y = Cross(f.t, f.x);
    return f;
}

// p carried from frame a into frame b.
V3 Carry(const V3& p, const Frame& from, const Frame& to) {
    const V3 d = Sub(p, from.o);
    const double ct = Dot(d, from.t), cx = Dot(d, from.x), cy = Dot(d, from.y);
    return Add(to.o, Add(Mul(to.t, ct), Add(Mul(to.x, cx), Mul(to.y, cy))));
}

// The profile in closed form: a segment or a circular arc.
struct ClosedProfile {
    bool arc = false;
    V3 a, b;                 // segment ends
    V3 centre, ax, ay;       // arc: centre and unit axes of its plane
    double radius = 0, sweep = 0;  // the arc runs from ax over the angle

    double Distance(const V3& q) const {
        if (!arc) {
            const V3 d = Sub(b, a);
            const double s = std::clamp(Dot(Sub(q, a), d) / Dot(d, d), 0.0, 1.0);
            const V3 r = Sub(q, Add(a, Mul(d, s)));
            return std::sqrt(Dot(r, r));
        }
        const V3 w = Sub(q, centre);
        const double u = Dot(w, ax), v = Dot(w, ay);
        const V3 normal = Cross(ax, ay);
        const double off = Dot(w, normal);
        double angle = std::atan2(v, u);
        if (angle < 0) angle += 2.0 * M_PI;
        if (angle <= sweep) return std::hypot(off, std::hypot(u, v) - radius);
        auto to = [&](double phi) {
            const V3 e = Add(centre, Add(Mul(ax, radius * std::cos(phi)), Mul(ay, radius * std::sin(phi))));
            const V3 r = Sub(q, e);
            return std::sqrt(Dot(r, r));
        };
        return std::min(to(0.0), to(sweep));
    }
};

// One member of the family: the guide an arc or a helix (pitch per radian
// along the axis) about the centre and axis, at the radius; the profile
// starts on the guide's start point, in the plane of the start radial and the
// axis: a segment to (dr, dh) from there, or an arc of the radius turning by
// the angle, starting in the direction of the angle phi in that plane.
struct OneGuideCase {
    std::string name;
    V3 centre, axis;
    double radius, angle, pitch;
    bool arcProfile;
    double dr, dh;           // segment: end offset along the radial and the axis
    double arcRadius, arcPhi, arcSweep;
};

void PrintTo(const OneGuideCase& c, std::ostream* out) { *out << c.name; }

class ProfileOneGuideTest : public ProfileOperatorTest, public ::testing::WithParamInterface<OneGuideCase> {};

// The helix as cubic Hermite spans (exact points and tangents at the span
// ends); the law is measured against the guide as given, this curve.
HevKrRefPtr<KrxNurbsMonoForm> Helix(const V3& c, const V3& e1, const V3& e2, const V3& n, double r, double angle,
                                    double pitch, int spans) {
    std::vector<double> knots;
    std::vector<int> mults;
    std::vector<Krx3DPoint> points;
    auto at = [&](double t) {
        return Add(c, Add(Mul(e1, r * std::cos(t)), Add(Mul(e2, r * std::sin(t)), Mul(n, pitch * t))));
    };
    auto d = [&](double t) { return Add(Mul(e1, -r * std::sin(t)), Add(Mul(e2, r * std::cos(t)), Mul(n, pitch))); };
    for (int k = 0; k <= spans; ++k) {
        knots.push_back(angle * k / spans);
        mults.push_back(k == 0 || k == spans ? 4 : 3);
    }
    const double h = angle / spans;
    for (int k = 0; k < spans; ++k) {
        const double t0 = angle * k / spans, t1 = t0 + h;
        if (k == 0) points.push_back(ToPoint(at(t0)));
        points.push_back(ToPoint(Add(at(t0), Mul(d(t0), h / 3.0))));
        points.push_back(ToPoint(Sub(at(t1), Mul(d(t1), h / 3.0))));
        points.push_back(ToPoint(at(t1)));
    }
    return Curve(4, knots, mults, points);
}

TEST_P(ProfileOneGuideTest, EverySectionIsTheProfileCarriedByTheTangentAndZFrame) {
    const OneGuideCase& c = GetParam();
    const V3 n = Unit(c.axis);
    V3 e1 = Cross(n, {0, 0, 1});
    if (Dot(e1, e1) < 1e-12) e1 = {1, 0, 0};
    e1 = Unit(e1);
    const V3 e2 = Cross(n, e1);

    HevKrRefPtr<KrxNurbsMonoForm> guide =
        c.pitch == 0.0 ? Circle(ToPoint(c.centre), c.radius, ToVector(e1), ToVector(e2), c.angle)
                       : Helix(c.centre, e1, e2, n, c.radius, c.angle, c.pitch, 8);
    // The picked spine is only what the dialog asks for; the sweep follows
    // the guide.
    HevKrRefPtr<KrxNurbsMonoForm> picked =
        Circle(ToPoint(Sub(c.centre, Mul(n, 2.0))), c.radius - 3.0, ToVector(e1), ToVector(e2), c.angle);
    SetInput(u"SpineInput", AddCurve(*picked));
    SetInput(u"GuideInput", AddCurve(*guide));

    const V3 start = Add(c.centre, Mul(e1, c.radius));
    ClosedProfile law;
    if (!c.arcProfile) {
        law.a = start;
        law.b = Add(start, Add(Mul(e1, c.dr), Mul(n, c.dh)));
        SetProfile(*Line(ToPoint(law.a), ToPoint(law.b)));
    } else {
        law.arc = true;
        law.radius = c.arcRadius;
        law.sweep = c.arcSweep;
        law.ax = Add(Mul(e1, std::cos(c.arcPhi)), Mul(n, std::sin(c.arcPhi)));
        law.ay = Add(Mul(e1, -std::sin(c.arcPhi)), Mul(n, std::cos(c.arcPhi)));
        law.centre = Sub(start, Mul(law.ax, c.arcRadius));
        SetProfile(*Circle(ToPoint(law.centre), c.arcRadius, ToVector(law.ax), ToVector(law.ay), c.arcSweep));
    }

    const int code = op->Execute(0);
    ASSERT_TRUE(code == 0 || code == 2) << ::testing::PrintToString(PostedKeys());
    auto surfaces = ResultSurfaces(op->GetResult());
    ASSERT_FALSE(surfaces.empty());

    // The law on the guide's twin.
    const Handle(Geom_BSplineCurve) twin = OrvaneOcctTwins::CurveTwin(*guide);
    const double t0 = twin->FirstParameter(), t1 = twin->LastParameter();
    auto frameAt = [&](double t) {
        gp_Pnt p;
        gp_Vec d;
        twin->D1(t, p, d);
        return FrameAt({p.X(), p.Y(), p.Z()}, {d.X(), d.Y(), d.Z()});
    };
    const Frame first = frameAt(t0);
    auto distanceAt = [&](const V3& p, const Frame& f) { return law.Distance(Carry(p, f, first)); };
    const int coarse = 400;
    std::vector<Frame> table;
    for (int k = 0; k <= coarse; ++k) table.push_back(frameAt(t0 + (t1 - t0) * k / coarse));

    double worst = 0.0;
    Krx3DPoint worstAt;
    for (const HevKrRefPtr<KrxNurbsDiPar>& s : surfaces) {
        double u0, u1, v0, v1;
        s->GetDomain(u0, u1, v0, v1);
        const int nu = 161, nv = 41;
        for (int i = 0; i < nu; ++i) {
            for (int j = 0; j < nv; ++j) {
                const double uv[2] = {u0 + (u1 - u0) * i / (nu - 1), v0 + (v1 - v0) * j / (nv - 1)};
                Krx3DPoint q;
                s->EvaluatePointTo(uv, q);
                const V3 p = FromKrx(q);
                int best = 0;
                double bestDistance = 1e300;
                for (int k = 0; k <= coarse; ++k) {
                    const double d = distanceAt(p, table[k]);
                    if (d < bestDistance) {
                        bestDistance = d;
                        best = k;
                    }
                }
                // Golden section over the guide parameter around the best.
                double a = t0 + (t1 - t0) * std::max(0, best - 1) / coarse;
                double b = t0 + (t1 - t0) * std::min(coarse, best + 1) / coarse;
                const double g = 0.5 * (std::sqrt(5.0) - 1.0);
                double x1 = b - g * (b - a), x2 = a + g * (b - a);
                double f1 = distanceAt(p, frameAt(x1)), f2 = distanceAt(p, frameAt(x2));
                for (int it = 0; it < 60 && b - a > 1e-12; ++it) {
                    if (f1 < f2) {
                        b = x2;
                        x2 = x1;
                        f2 = f1;
                        x1 = b - g * (b - a);
                        f1 = distanceAt(p, frameAt(x1));
                    } else {
                        a = x1;
                        x1 = x2;
                        f1 = f2;
                        x2 = a + g * (b - a);
                        f2 = distanceAt(p, frameAt(x2));
                    }
                }
                const double d = std::min({bestDistance, f1, f2});
                if (d > worst) {
                    worst = d;
                    worstAt = q;
                }
            }
        }
    }
    const double reported = List().GetDouble(W(u"SpineDeviation"));
    const double tolerance = List().GetDouble(W(u"ApproxTolerance"));
    std::printf("%s: from the law %.6g at (%.3f, %.3f, %.3f), reported %.6g, tolerance %.6g\n", c.name.c_str(), worst,
                worstAt.GetX(), worstAt.GetY(), worstAt.GetZ(), reported, tolerance);
    EXPECT_LE(worst, tolerance);
    // The two measurements search apart (the figure from the sweep towards
    // the faces and back, this one from the faces towards the law); they
    // meet to within a millionth.
    EXPECT_GE(reported, worst - 1e-6);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileOneGuideTest,
    ::testing::Values(
        // The tilted arc of radius 43, the segment from it to 7 inside and 3
        // along the axis (the designer's case).
        OneGuideCase{"TiltedArcSegment", {10, -5, 5}, {1, 2, 3}, 43, 2.0, 0, false, -7, 3, 0, 0, 0},
        OneGuideCase{"TiltedArcSegmentOutward", {10, -5, 5}, {1, 2, 3}, 43, 2.0, 0, false, 6, -4, 0, 0, 0},
        OneGuideCase{"HorizontalArcSegment", {0, 0, 0}, {0, 0, 1}, 30, 3.0, 0, false, -5, 6, 0, 0, 0},
        OneGuideCase{"SteepArcSegment", {0, 4, -2}, {0, 1, 1}, 25, 2.5, 0, false, 4, 4, 0, 0, 0},
        OneGuideCase{"TiltedArcQuarterCircle", {10, -5, 5}, {1, 2, 3}, 43, 2.0, 0, true, 0, 0, 6, 2.5, 1.5},
        OneGuideCase{"HorizontalArcHalfCircle", {0, 0, 0}, {0, 0, 1}, 30, 2.0, 0, true, 0, 0, 4, 0.0, 3.0},
        OneGuideCase{"HelixSegment", {0, 0, 0}, {0, 0, 1}, 40, 2.0, 8, false, -6, 2, 0, 0, 0},
        OneGuideCase{"TiltedHelixArc", {5, 5, 0}, {1, 2, 3}, 35, 2.0, 6, true, 0, 0, 5, 1.0, 2.0}));

}  // namespace
}  // namespace profile_test
