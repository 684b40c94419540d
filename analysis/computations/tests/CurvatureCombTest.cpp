// Curvature combs against closed forms and against OpenCASCADE's curve
// properties; the shared host geometry references.
#include <gtest/gtest.h>

#include <GC_MakeCircle.hxx>
#include <GeomConvert.hxx>
#include <GeomLProp_CLProps.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_Circle.hxx>
#include <gp_Ax2.hxx>

#include <cmath>
#include <memory>
#include <random>

#include "analysis/computations/Curvature_Comb.h"
#include "operators/base/HevKrSharedGeometry.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "platform/host/geometry/opennurbs_polylinecurve.h"
#include "platform/host/mesh/opennurbs_mesh.h"
#include "testing/breps/OrvaneTestBreps.h"

namespace {

// Takes and frees what the engine hands out.
struct Combs {
    // The two lists are parallel: combs[i] holds the tips of bases[i]. The destructor walks both
    // by the count of bases, so it relies on GetPolylines filling them to equal length.
    ON_SimpleArray<ON_Polyline*> bases, combs;
    ~Combs() {
        for (int i = 0; i < bases.Count(); ++i) {
            delete bases[i];
            delete combs[i];
        }
    }
};

// The centre (1, 2, 0) and the plane z = 0 are fixed here, and the tests below repeat the centre
// as a literal, so the two have to change together.
GeometryRef<ON_Curve> Circle(double radius) {
    Handle(Geom_Circle) circle = GC_MakeCircle(gp_Ax2(gp_Pnt(1, 2, 0), gp_Dir(0, 0, 1)), radius).Value();
    Handle(Geom_BSplineCurve) bs = GeomConvert::CurveToBSplineCurve(circle);
    return GeometryRef<ON_Curve>::Owning(OrvaneTestBreps::ToOnCurve(*bs));
}

TEST(CurvatureComb, CircleTipsLieOneOverRadiusTimesScaleOutside) {
    // Each scale runs in both modes. The largest gives teeth of 20000 and, in radius mode,
    // 2000000, which is why the length tolerances below are relative.
    for (double scale : {1.0, 3.0, 200000.0}) {
        for (bool radius : {false, true}) {
            Curvature_Comb engine;
            engine.SetCurve(Circle(10.0));
            engine.SetSamples(20);
            engine.SetScale(scale);
            engine.SetRadiusMode(radius);
            ASSERT_TRUE(engine.Compute());
            Combs out;
            ASSERT_TRUE(engine.GetPolylines(out.bases, out.combs));
            ASSERT_EQ(out.bases.Count(), 1);
            // A curve of n samples has n + 1 points, both ends included, whereas the iso-curves
            // further down have exactly n.
            ASSERT_EQ(out.bases[0]->Count(), 21);
            ASSERT_EQ(out.combs[0]->Count(), 21);
            // Radius 10 means curvature 0.1. At scale 3 the expected tooth is 0.3, or 30 in radius
            // mode.
            const double length = (radius ? 10.0 : 0.1) * scale;
            const ON_3dPoint centre(1, 2, 0);
            for (int i = 0; i < 21; ++i) {
                const ON_3dPoint& p = (*out.bases[0])[i];
                const ON_3dPoint& tip = (*out.combs[0])[i];
                EXPECT_NEAR(p.DistanceTo(centre), 10.0, 1e-9);
                EXPECT_NEAR(tip.DistanceTo(p), length, 1e-9 * length);
                // Outside: the tip is further from the centre by the length.
                EXPECT_NEAR(tip.DistanceTo(centre), 10.0 + length, 1e-9 * (10.0 + length));
            }
        }
    }
}

// The circle lies in z = 0, so its curvature direction has no z share. Mode 2 must still compute
// and hand out polylines, with every tip lying on its base point.
TEST(CurvatureComb, ComponentModeAlongTheCircleNormalGivesNothing) {
    Curvature_Comb engine;
    engine.SetCurve(Circle(10.0));
    engine.m_componentMode = 2;
    ASSERT_TRUE(engine.Compute());
    Combs out;
    ASSERT_TRUE(engine.GetPolylines(out.bases, out.combs));
    for (int i = 0; i < out.bases[0]->Count(); ++i) {
        EXPECT_NEAR((*out.combs[0])[i].DistanceTo((*out.bases[0])[i]), 0.0, 1e-12);
    }
    // Component mode 0 weights by the x share of the direction: |cos|.
    Curvature_Comb xs;
    xs.SetCurve(Circle(10.0));
    xs.m_componentMode = 0;
    xs.SetSamples(8);
    ASSERT_TRUE(xs.Compute());
    Combs outX;
    ASSERT_TRUE(xs.GetPolylines(outX.bases, outX.combs));
    for (int i = 0; i <= 8; ++i) {
        // Multiplying by 0.1, one over the radius, makes this a unit vector, so its x is the
        // cosine of the angle around the circle. Where x is 0.5 the tooth should be 0.1 * 0.5 =
        // 0.05.
        const ON_3dVector radial = ((*outX.bases[0])[i] - ON_3dPoint(1, 2, 0)) * 0.1;
        EXPECT_NEAR((*outX.combs[0])[i].DistanceTo((*outX.bases[0])[i]), 0.1 * std::fabs(radial.x), 1e-9);
    }
}

TEST(CurvatureComb, RandomCurvesMatchOpenCascadeCurvature) {
    // The fixed seed repeats the same twenty curves on each run, so a failing trial number can be
    // reproduced.
    std::mt19937 rng(20261217);
    for (int trial = 0; trial < 20; ++trial) {
        // Degrees cycle through 3 to 5, and the pole count runs from degree + 1, a single span, to
        // degree + 4. Trial 7, for example, has degree 4 and 8 poles.
        const int degree = 3 + trial % 3;
        const int poles = degree + 1 + trial % 4;
        Handle(Geom_BSplineCurve) bs = OrvaneTestBreps::RandomClampedCurve(rng, degree, poles, 1.5);
        const double scale = 7.5;
        Curvature_Comb engine;
        engine.SetCurve(GeometryRef<ON_Curve>::Owning(OrvaneTestBreps::ToOnCurve(*bs)));
        engine.SetSamples(30);
        engine.SetScale(scale);
        ASSERT_TRUE(engine.Compute());
        Combs out;
        ASSERT_TRUE(engine.GetPolylines(out.bases, out.combs));
        const double t0 = bs->FirstParameter(), t1 = bs->LastParameter();
        for (int i = 0; i <= 30; ++i) {
            // The peer is evaluated at equal parameter steps, not equal arc lengths. The
            // comparison holds only while the engine samples the same way and the converted curve
            // keeps the parametrisation.
            const double t = t0 + i * (t1 - t0) / 30;
            GeomLProp_CLProps props(bs, t, 2, 1e-12);
            const double k = props.Curvature();
            const ON_3dVector spike = (*out.combs[0])[i] - (*out.bases[0])[i];
            // The absolute 1e-12 keeps the bound usable where the curvature, and with it the
            // relative part, goes to zero.
            EXPECT_NEAR(spike.Length(), k * scale, 1e-9 * (k * scale) + 1e-12) << trial << " " << i;
            // The normal is undefined where the curvature vanishes, and OpenCASCADE raises an
            // exception there, so the side is checked only on clearly bent samples.
            if (k > 1e-6) {
                gp_Dir n;
                props.Normal(n);  // towards the centre of curvature
                EXPECT_LT(spike.x * n.X() + spike.y * n.Y() + spike.z * n.Z(), 0.0);
            }
        }
    }
}

// A cylinder of radius 10 around z, height 10: u the angle (4 quarter
// arcs), v the height.
OrvaneTestBreps::Surface Cylinder() { return OrvaneTestBreps::CylinderSurface(10.0, 10.0); }

TEST(CurvatureComb, IsoCombsOnACylinderIgnoreTheScale) {
    for (double scale : {1.0, 50.0}) {
        Curvature_Comb engine;
        engine.SetSurface(GeometryRef<ON_Surface>::Owning(OrvaneTestBreps::ToOnSurface(Cylinder())));
        // A bare surface has no trims to clip against. The face in
        // TrimmedFaceSplitsItsIsoCurveIntoPieces turns clipping on by itself.
        EXPECT_FALSE(engine.GetClipToFace());
        engine.SetIsoDirection(true);  // constant v: the circles
        engine.SetIsoCount(3);
        engine.SetScale(scale);
        ASSERT_TRUE(engine.Compute());
        Combs out;
        ASSERT_TRUE(engine.GetPolylines(out.bases, out.combs));
        ASSERT_EQ(out.bases.Count(), 3);
        for (int c = 0; c < 3; ++c) {
            // No sample count is set, so this is the default of 20, taken as 20 points and not 21.
            ASSERT_EQ(out.bases[c]->Count(), 20);
            EXPECT_NEAR((*out.bases[c])[0].z, 5.0 * c, 1e-9);  // positions over the whole v range
            for (int i = 0; i < 20; ++i) {
                // The tips may carry envelope points between the teeth. With 20 base points and 39
                // tips the stride would be 2, and the tooth of base point i would be tip 2 * i.
                const int stride = CombToothStride(out.bases[c]->Count(), out.combs[c]->Count());
                EXPECT_NEAR((*out.combs[c])[i * stride].DistanceTo((*out.bases[c])[i]), 0.1, 1e-9);
            }
        }
    }
    // The straight iso-curves have no curvature.
    Curvature_Comb lines;
    // Direction and count stay at their defaults here: one iso-curve at constant u, which is a
    // ruling of the cylinder.
    lines.SetSurface(GeometryRef<ON_Surface>::Owning(OrvaneTestBreps::ToOnSurface(Cylinder())));
    ASSERT_TRUE(lines.Compute());
    Combs out;
    ASSERT_TRUE(lines.GetPolylines(out.bases, out.combs));
    ASSERT_EQ(out.bases.Count(), 1);
    for (int i = 0; i < out.bases[0]->Count(); ++i) {
        EXPECT_NEAR((*out.combs[0])[i].DistanceTo((*out.bases[0])[i]), 0.0, 1e-9);
    }
}

TEST(CurvatureComb, TrimCombsFollowTheSurfaceAndIgnoreTheScale) {
    using namespace OrvaneTestBreps;
    Loop outer;
    // The trims are lines in the parameter plane, u in radians and v in height. Each starts where
    // the one before it ends, so the loop closes.
    outer.trims = {Line2d(0, 0, 2, 0), Line2d(2, 0, 2, 10), Line2d(2, 10, 0, 10), Line2d(0, 10, 0, 0)};
    Description d;
    d.faces.push_back(Face{Cylinder(), {outer}});
    Twins twins = Build(d);
    // The trims used below belong to this brep. Releasing it into a counted reference lets each
    // engine share the holder and keep the brep alive.
    GeometryRef<ON_Brep> whole = GeometryRef<ON_Brep>::Owning(twins.brep.release());
    // The trim along v = 0 runs on the bottom circle; the one along u = 2 on
    // a straight line.
    int circular = -1, straight = -1;
    for (int ti = 0; ti < whole.object->TrimCount(); ++ti) {
        // A trim's points are parameters, x being u and y being v. Finding the trims by their ends
        // avoids relying on the order in which Build stores them.
        const ON_3dPoint a = whole.object->Trim(ti)->PointAtStart();
        const ON_3dPoint b = whole.object->Trim(ti)->PointAtEnd();
        if (std::fabs(a.y) < 1e-9 && std::fabs(b.y) < 1e-9) circular = ti;
        if (std::fabs(a.x - 2) < 1e-9 && std::fabs(b.x - 2) < 1e-9) straight = ti;
    }
    // Both indices start at -1 and are used to fetch trims below, so a failed search has to stop
    // the test here.
    ASSERT_GE(circular, 0);
    ASSERT_GE(straight, 0);
    // The bottom circle has curvature 1 / 10 and the straight side none. If the scale of 1000 were
    // applied, the first length would be 100.
    for (const auto& [ti, length] : {std::pair{circular, 0.1}, std::pair{straight, 0.0}}) {
        Curvature_Comb engine;
        engine.SetCurve(GeometryRef<ON_Curve>::Share(static_cast<ON_Curve*>(whole.object->Trim(ti)), whole));
        engine.SetScale(1000.0);
        ASSERT_TRUE(engine.Compute());
        Combs out;
        ASSERT_TRUE(engine.GetPolylines(out.bases, out.combs));
        ASSERT_EQ(out.bases[0]->Count(), 21);
        ASSERT_EQ(out.combs[0]->Count(), 21);
        for (int i = 0; i < 21; ++i) {
            // This shows that the base polyline is lifted through the surface into space: the
            // trim's own curve is flat in the parameter plane.
            EXPECT_NEAR(std::hypot((*out.bases[0])[i].x, (*out.bases[0])[i].y), 10.0, 1e-9);
            EXPECT_NEAR((*out.combs[0])[i].DistanceTo((*out.bases[0])[i]), length, 1e-6) << ti << " " << i;
        }
    }
}

TEST(CurvatureComb, TrimmedFaceSplitsItsIsoCurveIntoPieces) {
    using namespace OrvaneTestBreps;
    Surface s;
    s.countU = s.countV = 2;
    s.knotsU = s.knotsV = {0, 0, 1, 1};
    // The poles run through v first, then u, which gives x = 10u and y = 10v. Parameters in the
    // loops below therefore read as tenths of a position.
    s.poles = {{0, 0, 0}, {0, 10, 0}, {10, 0, 0}, {10, 10, 0}};
    Loop outer;
    outer.trims = {Line2d(0.1, 0, 0.9, 0), Line2d(0.9, 0, 0.9, 1), Line2d(0.9, 1, 0.1, 1), Line2d(0.1, 1, 0.1, 0)};
    Loop hole;
    hole.outer = false;
    hole.trims = {Circle2d(0.5, 0.5, 0.25, true)};
    Description d;
    d.faces.push_back(Face{s, {outer, hole}});
    Twins twins = Build(d);
    GeometryRef<ON_Brep> whole = GeometryRef<ON_Brep>::Owning(twins.brep.release());
    const GeometryRef<ON_Surface> face = GeometryRef<ON_Surface>::Share(whole.object->Face(0), whole);
    Curvature_Comb engine;
    engine.SetSurface(face);
    EXPECT_TRUE(engine.GetClipToFace());
    // The interval shrinks to the outer loop's range, so the single iso-curve sits at (0.1 + 0.9)
    // / 2 = 0.5. That line passes through the hole's centre and is cut into two pieces.
    EXPECT_NEAR(engine.GetUInterval().Min(), 0.1, 1e-9);
    EXPECT_NEAR(engine.GetUInterval().Max(), 0.9, 1e-9);
    engine.SetSamples(20);
    ASSERT_TRUE(engine.Compute());
    Combs out;
    ASSERT_TRUE(engine.GetPolylines(out.bases, out.combs));
    ASSERT_EQ(out.bases.Count(), 2);
    for (int p = 0; p < 2; ++p) {
        // The 20 samples are shared between the two pieces, so each has 10 intervals and 11
        // points.
        EXPECT_EQ(out.bases[p]->Count(), 20 / 2 + 1);
        for (int i = 0; i < out.bases[p]->Count(); ++i) {
            const ON_3dPoint& q = (*out.bases[p])[i];
            EXPECT_NEAR(q.x, 5.0, 1e-9);  // the middle of the outer loop's u range
            // The hole has radius 0.25 in parameters, 2.5 in space. Base points must have y below
            // 2.52 or above 7.48, the 0.02 being slack at the hole's edge.
            EXPECT_GT(std::fabs(q.y - 5.0), 2.5 - 0.02);
        }
    }
}

TEST(CurvatureComb, SettersRefuseAndNothingSetComputesNothing) {
    Curvature_Comb engine;
    // Refused values leave the defaults standing: 20 samples, one iso-curve and a trim tolerance
    // of 0.01, for which 0.0009 is too small.
    engine.SetSamples(0);
    engine.SetSamples(-4);
    engine.SetIsoCount(0);
    engine.SetTrimTolerance(0.0009);
    EXPECT_EQ(engine.GetSamples(), 20);
    EXPECT_EQ(engine.GetIsoCount(), 1);
    EXPECT_EQ(engine.GetTrimTolerance(), 0.01);
    EXPECT_FALSE(engine.Compute());
    Combs out;
    EXPECT_FALSE(engine.GetPolylines(out.bases, out.combs));
    // A one-vertex 2-D polyline has no comb.
    ON_3dPointArray one;
    one.Append(ON_3dPoint(0.5, 0.5, 0));
    const ON_PolylineCurve single(one);
    ON_Polyline comb;
    std::unique_ptr<ON_Surface> cyl(OrvaneTestBreps::ToOnSurface(Cylinder()));
    EXPECT_FALSE(engine.CombOfCurveOnSurface(single, *cyl, comb));
    // A plain line curve is refused as well, although it has two distinct ends.
    EXPECT_FALSE(engine.CombOfCurveOnSurface(ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 1, 0)), *cyl, comb));
}

TEST(CurvatureComb, PolylinesNotTakenAreFreedByTheEngine) {
    // Run under the sanitizers, a leak here fails the build's leak check;
    // here the engine must survive recomputing and destruction untaken.
    Curvature_Comb engine;
    engine.SetCurve(Circle(5.0));
    // Each round replaces a result that nobody took. Only the third is handed over below.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(engine.Compute());
    }
    // Declared after the engine, this is destroyed first. The engine then goes away still holding
    // the polylines of the last Compute, which it has to free itself.
    Combs out;
    ASSERT_TRUE(engine.GetPolylines(out.bases, out.combs));
    // Taken: a new Compute leaves the caller's polylines alone.
    ASSERT_TRUE(engine.Compute());
    EXPECT_EQ(out.bases[0]->Count(), 21);
}

TEST(SharedGeometry, CastsShareTheHolderOrGiveNothing) {
    GeometryRef<ON_PolylineCurve> made = MakeSharedPolylineCurve(ON_3dPointArray());
    ASSERT_TRUE(made);
    EXPECT_EQ(made.UseCount(), 1);
    const GeometryRef<ON_Object> object = made;
    EXPECT_EQ(made.UseCount(), 2);
    {
        // A cast that fails gives an empty reference and leaves the count alone, while one that
        // succeeds adds a holder. Both locals end with this block, so the count returns to 2.
        const GeometryRef<ON_Brep> brep = CastSharedToBrep(object);
        EXPECT_FALSE(brep);
        EXPECT_EQ(made.UseCount(), 2);
        const GeometryRef<ON_Curve> curve = CastSharedToCurve(object);
        EXPECT_TRUE(curve);
        EXPECT_EQ(made.UseCount(), 3);
        EXPECT_FALSE(CastSharedToMesh(object));
        EXPECT_FALSE(CastSharedToCurveOnSurface(object));
    }
    EXPECT_EQ(made.UseCount(), 2);
    const GeometryRef<ON_LineCurve> line = MakeSharedLineCurve(ON_Line(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0)));
    EXPECT_EQ(line.object->PointAtEnd().x, 1.0);
    ON_Mesh mesh;
    EXPECT_TRUE(MakeSharedMeshCopy(mesh));
    // This function returns a bare pointer that the caller owns, unlike the MakeShared ones, hence
    // the unique_ptr.
    std::unique_ptr<ON_PolylineCurve> plain(NewPolylineCurve(ON_3dPointArray()));
    EXPECT_NE(plain, nullptr);
    EXPECT_TRUE(MakeSharedPolylineCurveCopy(*plain));
}

}  // namespace

namespace {

// Iso-curves curved within a plane: their curvature is across the normal,
// so the side of a tooth is a tie; every tooth takes the normal's side, not
// the side rounding noise gives it sample by sample.
TEST(CurvatureComb, CurvesBentWithinAPlaneHaveNoTeethOnIt) {
    // Order 3 with three poles along u and order 2 with two along v. The host's knot vectors hold
    // order + poles - 2 values, hence 4 and 2 knots.
    ON_NurbsSurface plane(3, false, 3, 2, 3, 2);
    const double knotsU[4] = {0.0, 0.0, 1.0, 1.0};
    for (int k = 0; k < 4; ++k) plane.SetKnot(0, k, knotsU[k]);
    plane.SetKnot(1, 0, 0.0);
    plane.SetKnot(1, 1, 1.0);
    // The plane tilted off the axes, so that rounding touches every
    // product with its normal. Its iso-curves are parabolas bent within the
    // plane: the plane has no bend along them, the teeth have no length.
    const double xs[3] = {0.0, 10.0, 20.0}, ys[3] = {0.0, 12.0, 0.0};
    // The two vectors are orthogonal and of unit length, so the pole coordinates below keep their
    // lengths within the tilted plane.
    const ON_3dVector e1 = ON_3dVector(0.8, 0.36, 0.48), e2 = ON_3dVector(-0.6, 0.48, 0.64);
    const ON_3dPoint origin(3.1, -2.7, 11.3);
    for (int i = 0; i < 3; ++i) {
        // Each row of poles gives the parabola x = 20u, y = 24u(1 - u), shifted by 5 per row. At
        // its top the curve's own curvature is 48 / 400 = 0.12, so a comb of that instead of the
        // surface's bend would show clearly.
        for (int j = 0; j < 2; ++j) plane.SetCV(i, j, origin + e1 * xs[i] + e2 * (ys[i] + 5.0 * j));
    }
    ASSERT_TRUE(plane.IsValid());
    Curvature_Comb engine;
    engine.SetSurface(GeometryRef<ON_Surface>::Owning(new ON_NurbsSurface(plane)));
    engine.SetIsoDirection(true);  // constant v: the parabolas
    engine.SetIsoCount(3);
    engine.SetScale(100.0);
    ASSERT_TRUE(engine.Compute());
    Combs out;
    ASSERT_TRUE(engine.GetPolylines(out.bases, out.combs));
    ASSERT_EQ(out.bases.Count(), 3);
    for (int c = 0; c < 3; ++c) {
        // Equal counts mean no envelope points were added, which allows tip i to be paired with
        // base point i without a stride.
        ASSERT_EQ(out.combs[c]->Count(), out.bases[c]->Count());
        for (int i = 0; i < out.bases[c]->Count(); ++i) {
            const ON_3dVector tooth = (*out.combs[c])[i] - (*out.bases[c])[i];
            EXPECT_LT(tooth.Length(), 1e-9) << "iso-curve " << c << ", sample " << i;
        }
    }
}

}  // namespace
