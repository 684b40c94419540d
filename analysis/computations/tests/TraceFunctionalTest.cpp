// Trace functionals against independent geometry (finite differences of the
// surface, the mirror construction) and their level sequences; the face
// sample grid.
#include <gtest/gtest.h>

#include "analysis/computations/HevKrCrvTraceFunctional.h"
#include "analysis/computations/HevKrTopFaceTesselation.h"
#include "operators/base/tests/TraceTestSurfaces.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "testing/breps/OrvaneTestBreps.h"
#include "topology/HevKrBrepConstruction.h"

#include <cmath>

namespace {

// ---------------------------------------------------------- split lines

TEST(SplitlineFunctional, ValueIsDirectionDotNormalPlusTheLevelOffset) {
    for (double angle : {0.0, 3.0, -25.0}) {
        // cos(angle + 90°) equals -sin(angle), so the value is sin of the normal's elevation minus
        // sin(angle). The direction has length 2, yet the expected values are those of a unit
        // direction, so the functional has to normalise it.
        HevKrSplitlineFunctional f(Krx3DVector(0, 0, 2), Krx3DPoint(1, 2, 3), std::cos((angle + 90.0) * TraceTestSurfaces::kPi / 180.0));
        f.SetLevels(1, 1.0);
        ASSERT_TRUE(f.Begin());
        // A normal making the angle with the direction's plane is a zero.
        const double a = angle * TraceTestSurfaces::kPi / 180.0;
        const Krx3DVector n(std::cos(a), 0.0, std::sin(a));
        EXPECT_NEAR(f.Evaluate(Krx3DPoint(), n), 0.0, 1e-15);
        // Turned towards y instead of x and raised by 0.1 radian: only the component along the
        // direction may count.
        const Krx3DVector m(0.0, std::cos(a + 0.1), std::sin(a + 0.1));
        EXPECT_NEAR(f.Evaluate(Krx3DPoint(), m), std::sin(a + 0.1) - std::sin(a), 1e-15);
        double extra = -1.0;
        // The extra value is the magnitude of the last evaluation, so this must follow the
        // Evaluate it is compared with.
        EXPECT_TRUE(f.GetExtra(&extra));
        EXPECT_NEAR(extra, std::fabs(std::sin(a + 0.1) - std::sin(a)), 1e-15);
        EXPECT_FALSE(f.Next());
    }
}

TEST(SplitlineFunctional, Levels) {
    const double c0 = -0.25;
    HevKrSplitlineFunctional f(Krx3DVector(0, 0, 1), Krx3DPoint(), c0);
    f.SetLevels(0, 1.0);
    // With no levels there is nothing to start, and Begin says so.
    EXPECT_FALSE(f.Begin());
    f.SetLevels(4, 1.0);
    ASSERT_TRUE(f.Begin());
    // Begin already stands on the first level, so its offset is read before the first Next.
    std::vector<double> offsets{f.GetOffset()};
    while (f.Next()) {
        offsets.push_back(f.GetOffset());
    }
    // Exact comparison is fine here: -0.25 and its small multiples have exact binary values.
    EXPECT_EQ(offsets, (std::vector<double>{0.0, c0, 2 * c0, 3 * c0}));
    // An angle of 0 has no multiples.
    HevKrSplitlineFunctional zero(Krx3DVector(0, 0, 1), Krx3DPoint(), 0.0);
    zero.SetLevels(4, 1.0);
    ASSERT_TRUE(zero.Begin());
    // All multiples of 0 are the same level, so the sequence ends after one although four were
    // requested.
    EXPECT_FALSE(zero.Next());
    EXPECT_EQ(zero.GetLevelIndex(), 1);
    EXPECT_EQ(zero.UsesParameters(), 0);
}

// ---------------------------------------------------------- curvature

// Normal curvature of the surface along the parameter direction w at uv,
// from central differences of the surface points.
double FiniteDifferenceCurvature(const KrxNurbsDiPar& s, double u, double v, double wu, double wv) {
    // The second difference is divided by h * h = 1e-8, which magnifies rounding errors in the
    // points. A much smaller step would spoil the curvature, while a much larger one would smear
    // it.
    const double h = 1e-4;
    const auto at = [&](double t) {
        Krx3DPoint p;
        const double uv[2] = {u + t * wu, v + t * wv};
        s.EvaluatePointTo(uv, p);
        return p;
    };
    const Krx3DPoint p0 = at(0.0);
    const Krx3DPoint pp = at(h);
    const Krx3DPoint pm = at(-h);
    const Krx3DVector d1 = (pp - pm) * (0.5 / h);
    // Second central difference, written as the difference of two neighbouring steps so that
    // nearly equal points are subtracted first.
    const Krx3DVector d2 = ((pp - p0) - (p0 - pm)) * (1.0 / (h * h));
    Krx3DPoint q;
    Krx3DVector n;
    const double uv[2] = {u, v};
    s.EvaluatePointNormalTo(uv, q, n);
    // The dot product with the unit normal removes acceleration within the tangent plane. Dividing
    // by the squared speed makes the length of (wu, wv) irrelevant: doubling it multiplies both
    // terms by 4.
    return d2.Dot(n) / d1.SquaredLength();
}

TEST(CurvatureFunctional, ValueIsTheNormalCurvatureAlongItsDirectionMinusTheLevel) {
    HevKrRefPtr<KrxNurbsDiPar> surface = HevKrMakeRef<KrxNurbsDiPar>(*TraceTestSurfaces::SineWave(3.0));
    TraceTestSurfaces::FaceBody wave = TraceTestSurfaces::MakeFace(surface);
    ASSERT_TRUE(wave.face);
    const double points[][2] = {{0.3, 0.2}, {1.7, 0.6}, {4.0, 0.9}, {5.5, 0.1}};
    for (int kind : {0, 4, 5, 9}) {
        SCOPED_TRACE(kind);
        HevKrCurvatureFunctional f(kind, Krx3DVector(0.3, 1.0, 0.2), 0.05);
        f.SetLevels(1, 1.0);
        // The functional evaluates on the surface of the face set here; without one it returns a
        // constant -1.
        f.SetFace(wave.face.Get());
        ASSERT_TRUE(f.Begin());
        for (const auto& uv : points) {
            // This initial direction, along u, is the one expected for kinds 4 and 9. Kind 5 runs
            // along v, and kind 0 gets its direction from the vector passed to the constructor.
            double wu = 1.0, wv = 0.0;
            if (kind == 5) {
                wu = 0.0;
                wv = 1.0;
            } else if (kind == 0) {
                // The parameter direction whose image is d x N.
                Krx3DPoint p, pu, pv, mu, mv;
                Krx3DVector n;
                surface->EvaluatePointNormalTo(uv, p, n);
                // A smaller step than in the curvature helper is possible because only first
                // derivatives are taken, where rounding is divided by h and not by its square.
                const double h = 1e-6;
                const double uvs[4][2] = {{uv[0] + h, uv[1]}, {uv[0] - h, uv[1]}, {uv[0], uv[1] + h}, {uv[0], uv[1] - h}};
                surface->EvaluatePointTo(uvs[0], pu);
                surface->EvaluatePointTo(uvs[1], mu);
                surface->EvaluatePointTo(uvs[2], pv);
                surface->EvaluatePointTo(uvs[3], mv);
                const Krx3DVector su = (pu - mu) * (0.5 / h);
                const Krx3DVector sv = (pv - mv) * (0.5 / h);
                // The cross product with the normal lies in the tangent plane, which su and sv
                // span. The least-squares solution below is therefore exact up to rounding.
                Krx3DVector t = Krx3DVector(0.3, 1.0, 0.2).Cross(n);
                // Solve [su sv] (wu, wv) = t in the least-squares sense.
                const double a = su.Dot(su), b = su.Dot(sv), c = sv.Dot(sv);
                const double r1 = su.Dot(t), r2 = sv.Dot(t);
                // Determinant of the normal equations, equal to the squared length of su x sv. It
                // is nonzero as long as the two tangents are not parallel, which the chosen points
                // must respect.
                const double det = a * c - b * b;
                wu = (c * r1 - b * r2) / det;
                wv = (a * r2 - b * r1) / det;
            }
            // Begin selects the positive level first, so 0.05 is subtracted and not added.
            const double expected = FiniteDifferenceCurvature(*surface, uv[0], uv[1], wu, wv) - 0.05;
            EXPECT_NEAR(f.EvaluateAt(Krx2DPoint(uv[0], uv[1])), expected, 1e-5);
        }
    }
}

TEST(CurvatureFunctional, Levels) {
    struct Case {
        double k0;
        int count;
        double step;
        std::vector<double> levels;
    };
    // Steps are taken in radius, not in curvature: magnitude k is 1 / (1 / k0 + k * step). For 0.1
    // and step 5 the radii are 10 and 15, giving 0.1 and 1/15. Each magnitude comes as a positive
    // and a negative level, except 0, which has no opposite and appears once.
    const Case cases[] = {
        {0.1, 2, 5.0, {0.1, -0.1, 1.0 / 15.0, -1.0 / 15.0}},
        {0.0, 1, 1.0, {0.0}},
        {0.2, 1, 1.0, {0.2, -0.2}},
        {0.5, 3, 1.0, {0.5, -0.5, 1.0 / 3.0, -1.0 / 3.0, 0.25, -0.25}},
    };
    for (const Case& c : cases) {
        HevKrCurvatureFunctional f(4, Krx3DVector(1, 0, 0), c.k0);
        f.SetLevels(c.count, c.step);
        ASSERT_TRUE(f.Begin());
        std::vector<double> levels{f.GetCurrentLevel()};
        // The level value is the magnitude, while the current level carries the sign.
        EXPECT_DOUBLE_EQ(f.GetLevelValue(), std::fabs(c.k0));
        while (f.Next()) {
            levels.push_back(f.GetCurrentLevel());
        }
        // Stops the test on a wrong count, since the loop below indexes both lists.
        ASSERT_EQ(levels.size(), c.levels.size());
        for (std::size_t k = 0; k < levels.size(); ++k) {
            EXPECT_NEAR(levels[k], c.levels[k], 1e-15);
        }
    }
}

TEST(CurvatureFunctional, WithoutSurfaceTheValueIsMinusOne) {
    HevKrCurvatureFunctional f(4, Krx3DVector(1, 0, 0), 0.0);
    EXPECT_EQ(f.EvaluateAt(Krx2DPoint(0.5, 0.5)), -1.0);
    // A face object that exists but has no surface must behave like no face at all.
    HevKrRefPtr<HevKrTopFace> empty = HevKrMakeRef<HevKrTopFace>();
    f.SetFace(empty.Get());
    EXPECT_EQ(f.EvaluateAt(Krx2DPoint(0.5, 0.5)), -1.0);
    double extra = 0.0;
    // GetExtra still succeeds and gives the magnitude of the -1 returned just before.
    EXPECT_TRUE(f.GetExtra(&extra));
    EXPECT_EQ(extra, 1.0);
    f.SetFace(nullptr);
    EXPECT_EQ(f.EvaluateAt(Krx2DPoint(0.5, 0.5)), -1.0);
}

// --------------------------------------------------------- reflections

TEST(ReflectionFunctional, LightLinesAreSteppedAlongTheOffsetDirection) {
    const Krx3DPoint q0(1, 2, 3);
    // The offset direction has length 2 but only its direction may count: with step 10 the lines
    // lie at z = 3, 13 and 23, not 3, 23 and 43.
    HevKrReflectionFunctional f(Krx3DVector(1, 0, 0), q0, Krx3DVector(0, 0, 2), Krx3DPoint(0, 0, 50));
    f.SetLevels(3, 10.0);
    ASSERT_TRUE(f.Begin());
    std::vector<Krx3DPoint> lines{f.GetLinePoint()};
    std::vector<int> indices{f.GetLevelIndex()};
    while (f.Next()) {
        lines.push_back(f.GetLinePoint());
        indices.push_back(f.GetLevelIndex());
    }
    ASSERT_EQ(lines.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(lines[static_cast<std::size_t>(k)], Krx3DPoint(1, 2, 3 + 10.0 * k));
        EXPECT_EQ(indices[static_cast<std::size_t>(k)], k);
    }
    // Selecting by index works after the sequence has run out. An index past the last line is
    // refused and leaves the previous choice in place, as the two checks below show.
    EXPECT_TRUE(f.SelectLine(1));
    EXPECT_EQ(f.GetLinePoint(), Krx3DPoint(1, 2, 13));
    EXPECT_FALSE(f.SelectLine(3));
    EXPECT_EQ(f.GetLevelIndex(), 1);
}

TEST(ReflectionFunctional, ZeroWhereTheMirroredRayMeetsTheLine) {
    // A plane z = 0 with normal +z, the eye at E: the point P sees the line
    // when P lies on the segment from E's mirror image to a line point.
    const Krx3DPoint eye(1.0, -2.0, 7.0);
    const Krx3DPoint mirror(1.0, -2.0, -7.0);
    const Krx3DVector normal(0, 0, 1);
    for (const Krx3DPoint& linePoint : {Krx3DPoint(3, 4, 5), Krx3DPoint(-2, 1, 2.5)}) {
        HevKrReflectionFunctional f(Krx3DVector(0.6, 0.8, 0.0), linePoint, Krx3DVector(0, 0, 1), eye);
        f.SetLevels(1, 1.0);
        ASSERT_TRUE(f.Begin());
        for (double s : {-1.0, 0.0, 2.5}) {
            // Picks a target on the light line, then works backwards to the plane point that
            // should see it. The expected zero is thus found without using the functional.
            const Krx3DPoint onLine = linePoint + Krx3DVector(0.6, 0.8, 0.0) * s;
            // Where the segment from the mirrored eye at z = -7 crosses z = 0. For a line point at
            // z = 5 this is 7 / 12 of the way.
            const double t = 7.0 / (onLine.GetZ() + 7.0);
            const Krx3DPoint p = mirror + (onLine - mirror) * t;
            // Checks the construction itself, so a failure below points to the functional and not
            // to the test point.
            ASSERT_NEAR(p.GetZ(), 0.0, 1e-12);
            EXPECT_NEAR(f.Evaluate(p, normal), 0.0, 1e-9);
            double g = 0.0;
            // Refers to the last Evaluate: on a zero it gives the ray parameter at which the light
            // line is reached.
            EXPECT_TRUE(f.GetExtra(&g));
            // The ray reaches the line at parameter g.
            const Krx3DPoint reached = p + f.GetReflectedDirection() * g;
            EXPECT_NEAR(reached.DistanceTo(onLine), 0.0, 1e-9);
        }
        // Off the zero set: no ray parameter.
        EXPECT_GT(std::fabs(f.Evaluate(Krx3DPoint(9, 9, 0), normal)), 1e-6);
        // Starts at 1 so that the final check proves a failed call writes 0 and does not leave the
        // variable untouched.
        double g = 1.0;
        EXPECT_FALSE(f.GetExtra(&g));
        EXPECT_EQ(g, 0.0);
    }
}

TEST(ReflectionFunctional, LineBehindTheSurfaceIsNotValid) {
    HevKrReflectionFunctional f(Krx3DVector(1, 0, 0), Krx3DPoint(0, 1, -5), Krx3DVector(0, 1, 0),
                                Krx3DPoint(0, 0, 10));
    f.SetLevels(1, 1.0);
    f.Begin();
    // The eye mirrors to (0, 0, -10); the line through it and the light
    // line's point (0, 1, -5) meets the plane at (0, 2, 0). The ray
    // reflected there runs up, the light line lies below: only running
    // backwards would the ray reach it.
    const Krx3DPoint p(0.0, 2.0, 0.0);
    const double value = f.Evaluate(p, Krx3DVector(0, 0, 1));
    // The value is zero here too, so a zero alone does not mean the line is visible. GetExtra
    // makes the difference by looking at the sign of the ray parameter.
    ASSERT_NEAR(value, 0.0, 1e-12);
    double g = 0.0;
    EXPECT_FALSE(f.GetExtra(&g));
    // From the eye at (0, 0, 10) the ray leaves (0, 2, 0) along (0, 2, 10). The light line's point
    // (0, 1, -5) lies half that vector backwards, hence the negative parameter.
    EXPECT_LT(g, 0.0);
}

// ---------------------------------------------------------- sample grid

TraceTestSurfaces::FaceBody TrimmedFace() {
    HevKrRefPtr<HevKrTopBodyImpl> impl;
    // The holder takes over the released brep, so the temporary twins keep nothing to destroy.
    CreateBodyImplFromHolder(nullptr, impl,
                             GeometryRef<ON_Brep>::Owning(
                                 OrvaneTestBreps::Make(OrvaneTestBreps::Kind::FaceWithTwoHoles).brep.release()));
    TraceTestSurfaces::FaceBody out;
    out.body = HevKrTopFactory::Instance()->WrapBody(impl.Get());
    HevKrTopFactory::Instance()->Bind(out.body.Get(), false);
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    HevKrTopFactory::Instance()->GetFaces(out.body, faces);
    // With no faces out.face stays null, and the calling test asserts on it before use.
    if (!faces.empty()) {
        out.face = faces.front();
    }
    return out;
}

TEST(FaceTesselation, SamplesSpanTheTrimsBoxAndLieOnTheFace) {
    TraceTestSurfaces::FaceBody trimmed = TrimmedFace();
    ASSERT_TRUE(trimmed.face);
    // 14 by 11 samples, each starting with the value 7, with normals oriented as the face's own.
    HevKrTopFaceTesselation grid(trimmed.face.Get(), 14, 11, 7, 1);
    ASSERT_EQ(grid.GetSampleCount(), 14 * 11);
    Krx2DBox box;
    grid.GetDomainBox(box);
    double u0, u1, v0, v1;
    box.Get(u0, u1, v0, v1);
    // The trims' box lies inside the unit square of the surface.
    EXPECT_GT(u0, 0.0);
    EXPECT_LT(u1, 1.0);
    EXPECT_GT(v0, 0.0);
    EXPECT_LT(v1, 1.0);
    // Every trim curve stays inside it.
    double lo[2] = {1e9, 1e9}, hi[2] = {-1e9, -1e9};
    // A fresh copy of the same shape is needed, because TrimmedFace gave its brep away to the
    // body.
    OrvaneTestBreps::Twins twins = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::FaceWithTwoHoles);
    for (int t = 0; t < twins.brep->m_T.Count(); ++t) {
        const ON_BrepTrim& trim = twins.brep->m_T[t];
        const ON_Interval d = trim.Domain();
        // 401 samples per trim, both ends included. They may miss the true extreme slightly, so
        // the checks below only require the box to contain them and not to match them.
        for (int k = 0; k <= 400; ++k) {
            const ON_3dPoint q = trim.PointAt(d.ParameterAt(k / 400.0));
            lo[0] = std::min(lo[0], q.x);
            lo[1] = std::min(lo[1], q.y);
            hi[0] = std::max(hi[0], q.x);
            hi[1] = std::max(hi[1], q.y);
        }
    }
    EXPECT_LE(u0, lo[0] + 1e-9);
    EXPECT_LE(v0, lo[1] + 1e-9);
    EXPECT_GE(u1, hi[0] - 1e-9);
    EXPECT_GE(v1, hi[1] - 1e-9);
    // Last row and column exactly on the maximum; points and normals are
    // the host face's.
    Krx2DPoint uv;
    Krx3DPoint p;
    Krx3DVector n;
    // Index 153 is the last of 154 samples and must sit at the maximum of both directions at once.
    ASSERT_TRUE(grid.GetSample(14 * 11 - 1, uv, p, n));
    // Compared exactly: a position reached by adding up steps could miss the border by a rounding
    // error.
    EXPECT_EQ(uv.GetX(), u1);
    EXPECT_EQ(uv.GetY(), v1);
    const ON_BrepFace& face = twins.brep->m_F[0];
    for (int k = 0; k < grid.GetSampleCount(); k += 7) {
        ASSERT_TRUE(grid.GetSample(k, uv, p, n));
        const ON_3dPoint q = face.PointAt(uv.GetX(), uv.GetY());
        EXPECT_LT(p.DistanceTo(Krx3DPoint(q.x, q.y, q.z)), 1e-9);
        ON_3dVector hostNormal = face.NormalAt(uv.GetX(), uv.GetY());
        // A dot product of 1 requires both the same direction and the same sign, so a flipped
        // normal would fail.
        EXPECT_NEAR(n.Dot(Krx3DVector(hostNormal.x, hostNormal.y, hostNormal.z)), 1.0, 1e-9);
        double value = 0.0;
        ASSERT_TRUE(grid.GetValue(k, value));
        EXPECT_EQ(value, 7.0);
    }
}

TEST(FaceTesselation, OrientationReusedSamplesAndIndexBounds) {
    TraceTestSurfaces::FaceBody bowl = TraceTestSurfaces::MakeFace(TraceTestSurfaces::Bowl());
    HevKrTopFaceTesselation up(bowl.face.Get(), 5, 4, 0, 1);
    // Same grid with the orientation reversed: points must stay identical and normals must change
    // sign, both in the stored samples and in free evaluation.
    HevKrTopFaceTesselation down(bowl.face.Get(), 5, 4, 0, -1);
    for (int k = 0; k < 20; ++k) {
        Krx2DPoint uv;
        Krx3DPoint p, q;
        Krx3DVector n, m;
        ASSERT_TRUE(up.GetSample(k, uv, p, n));
        ASSERT_TRUE(down.GetSample(k, uv, q, m));
        EXPECT_EQ(p, q);
        EXPECT_EQ(m, n * -1.0);
        Krx3DPoint r;
        Krx3DVector e;
        ASSERT_TRUE(down.Evaluate(Krx2DPoint(0.3, 0.7), r, e));
        // Overwrites q and m from the sample checks. The normal test below relies on both now
        // belonging to the parameter (0.3, 0.7).
        ASSERT_TRUE(up.Evaluate(Krx2DPoint(0.3, 0.7), q, m));
        EXPECT_EQ(e, m * -1.0);
        // Normal of a surface z = (x² + y²) / 2 up to a constant: its direction (-x, -y, 1) has z
        // component 1 / sqrt(1 + x² + y²) once normalised.
        EXPECT_NEAR(m.GetZ(), 1.0 / std::sqrt(1.0 + q.GetX() * q.GetX() + q.GetY() * q.GetY()), 1e-12);
    }
    // The same face again keeps its samples, whatever the grid asked now.
    up.Resample(bowl.face.Get(), 9, 9, -1);
    EXPECT_EQ(up.GetSampleCount(), 20);
    // Index bounds.
    double value = 0.0;
    EXPECT_FALSE(up.GetValue(-1, value));
    EXPECT_FALSE(up.GetValue(20, value));
    EXPECT_FALSE(up.SetValue(20, 1.0));
    // 19 is the last valid index of the 20 samples; 20 itself was refused above.
    EXPECT_TRUE(up.SetValue(19, 1.0));
    // Another face resamples with the new settings.
    TraceTestSurfaces::FaceBody square = TraceTestSurfaces::MakeFace(TraceTestSurfaces::Square(1.0));
    up.Update(square.face.Get());
    EXPECT_EQ(up.GetSampleCount(), 81);
    // A face without surface, a null face, a grid of one sample: the grid
    // stays as it was.
    HevKrRefPtr<HevKrTopFace> empty = HevKrMakeRef<HevKrTopFace>();
    // Updates that cannot be sampled are ignored as a whole: both the 81 samples and the face they
    // came from remain.
    up.Update(empty.Get());
    up.Update(nullptr);
    EXPECT_EQ(up.GetSampleCount(), 81);
    EXPECT_EQ(up.GetFace(), square.face.Get());
    // Nothing was sampled before, so there is no earlier state to keep. The count is then -1, not
    // 0, and Evaluate fails.
    HevKrTopFaceTesselation none(nullptr, 14, 14, 0, 1);
    EXPECT_EQ(none.GetSampleCount(), -1);
    Krx3DPoint p;
    Krx3DVector n;
    EXPECT_FALSE(none.Evaluate(Krx2DPoint(), p, n));
    HevKrTopFaceTesselation single(bowl.face.Get(), 1, 1, 0, 1);
    EXPECT_EQ(single.GetSampleCount(), -1);
}

}  // namespace
