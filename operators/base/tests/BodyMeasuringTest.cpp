// Body measuring and conversion operations: wires, relative lengths,
// orders, flipped copies and the picks of a body list.
#include <gtest/gtest.h>

#include <cmath>

#include "operators/base/HevKrBodyMeasuring.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "platform/host/geometry/opennurbs_pointgeometry.h"
#include "testing/breps/OrvaneTestBreps.h"
#include "topology/HevKrONObjectBridges.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopBodyImpl.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopWireImpl.h"

namespace {

// Builds small geometry in memory (lines, a one-face patch, a box), passes it to the body
// measuring and conversion functions, and compares the results with values that follow from how
// the geometry was built. Line and Patch supply most of the inputs, and each test makes its own
// objects. Where a body is needed from a brep, the brep is released from its Twins holder into an
// owning reference, so the holder must not be used for it afterwards. Output arguments are often
// filled with a recognisable value before a call, so that a call which writes nothing is told
// apart from one which resets its output.
GeometryRef<ON_Curve> Line(ON_3dPoint a, ON_3dPoint b) { return GeometryRef<ON_Curve>::Owning(new ON_LineCurve(a, b)); }

// A bicubic-in-v face of the degree in u over [0, 9]^2 (untrimmed), or with
// a triangular outer loop whose hypotenuse crosses it diagonally.
OrvaneTestBreps::Twins Patch(int degreeU, bool triangle) {
    // degreeU must be at least 1, because the pole positions divide by it.
    OrvaneTestBreps::Surface s;
    s.degreeU = degreeU;
    s.degreeV = 3;
    s.countU = degreeU + 1;
    s.countV = 4;
    // Full end multiplicity at both ends with no interior knots gives 2 * (degreeU + 1) knots,
    // which equals countU + degreeU + 1. For degree 3 that is 8 knots for 4 poles. A change to the
    // count or the degree has to keep this sum.
    s.knotsU.assign(static_cast<std::size_t>(degreeU + 1), 0.0);
    s.knotsU.insert(s.knotsU.end(), static_cast<std::size_t>(degreeU + 1), 1.0);
    s.knotsV = {0, 0, 0, 0, 1, 1, 1, 1};
    for (int i = 0; i < s.countU; ++i) {
        for (int j = 0; j < 4; ++j) {
            // The poles are evenly spaced in x and y, so x = 9u and y = 9v exactly; only z is
            // curved. The v index runs fastest, matching the loop order.
            s.poles.push_back({9.0 * i / degreeU, 3.0 * j, std::sin(1.0 * i + j)});
        }
    }
    OrvaneTestBreps::Face f;
    f.surface = s;
    OrvaneTestBreps::Loop loop;
    if (triangle) {
        // Trims are lines in the unit parameter square, not in model space. They run
        // counterclockwise, each starting where the last one ended, so the loop closes.
        loop.trims = {OrvaneTestBreps::Line2d(0, 0, 1, 0), OrvaneTestBreps::Line2d(1, 0, 0, 1), OrvaneTestBreps::Line2d(0, 1, 0, 0)};
    } else {
        loop.trims = {OrvaneTestBreps::Line2d(0, 0, 1, 0), OrvaneTestBreps::Line2d(1, 0, 1, 1), OrvaneTestBreps::Line2d(1, 1, 0, 1), OrvaneTestBreps::Line2d(0, 1, 0, 0)};
    }
    f.loops = {loop};
    OrvaneTestBreps::Description d;
    d.name = "patch";
    d.faces = {f};
    return OrvaneTestBreps::Build(d);
}

TEST(BodyMeasuring, SplitByWiresKeepsOneWireAndSplitsThree) {
    auto wire = [](double z) {
        return HevKrMakeRef<HevKrTopWireImpl>(std::vector<GeometryRef<ON_Curve>>{Line({0, 0, z}, {1, 0, z})},
                                              std::vector<int>{1}, 0.001);
    };
    HevKrRefPtr<HevKrTopBodyImpl> one =
        HevKrMakeRef<HevKrTopBodyImpl>(std::vector<HevKrRefPtr<HevKrTopWireImpl>>{wire(0)});
    std::vector<HevKrRefPtr<HevKrTopBodyImpl>> out = {one};
    EXPECT_EQ(SplitBodyByWires(one.Get(), out), 1);
    ASSERT_EQ(out.size(), 1u);
    // A body with a single wire is handed back as the same object, not as a copy.
    EXPECT_EQ(out[0].Get(), one.Get());

    HevKrRefPtr<HevKrTopBodyImpl> three =
        HevKrMakeRef<HevKrTopBodyImpl>(std::vector<HevKrRefPtr<HevKrTopWireImpl>>{wire(0), wire(1), wire(2)});
    // The list still holds the single body from the first call, so a size of 3 shows that the
    // contents are replaced; appending would give 4.
    EXPECT_EQ(SplitBodyByWires(three.Get(), out), 3);
    ASSERT_EQ(out.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NE(out[i].Get(), three.Get());
        EXPECT_EQ(out[i]->GetNumberOfWires(), 1);
        // Each new body lies on its own wire (z = i).
        Krx3DPoint foot;
        // The wires stand 1 apart in z, so a body holding the wrong wire would be at least 1 away
        // from this point. The check therefore also fixes the output order to the order of the
        // wires.
        EXPECT_NEAR(out[i]->ClosestPoint(Krx3DPoint(0.5, 0, i), &foot), 0.0, 1e-12) << i;
    }
    EXPECT_EQ(SplitBodyByWires(nullptr, out), 0);
    EXPECT_TRUE(out.empty());
}

TEST(BodyMeasuring, RelativeLengthAndPointAlongAWire) {
    const HevKrRefPtr<HevKrTopBody> line = MakeBodyFromObject(GeometryRef<ON_Object>(Line({0, 0, 0}, {10, 0, 0})));
    ASSERT_TRUE(line);
    double relative = -1;
    // The point lies 1 off the line. Its nearest point on the wire is (3, 0, 0), which is 3 of 10
    // along, hence 0.3.
    RelativeLengthOnWire(Krx3DPoint(3, 1, 0), line.Get(), relative);
    EXPECT_NEAR(relative, 0.3, 1e-9);
    Krx3DPoint p;
    Krx3DVector d;
    PointAtRelativeLength(line.Get(), 1.0, p, &d);
    EXPECT_NEAR(p.DistanceTo(Krx3DPoint(10, 0, 0)), 0.0, 1e-9);
    EXPECT_GT(d.GetX(), 0.0);
    PointAtRelativeLength(line.Get(), 0.25, p);
    EXPECT_NEAR(p.DistanceTo(Krx3DPoint(2.5, 0, 0)), 0.0, 1e-9);

    // No edges: 0, and the point is left alone.
    const HevKrRefPtr<HevKrTopBody> point =
        MakeBodyFromObject(GeometryRef<ON_Object>::Owning(new ON_Point(ON_3dPoint(1, 2, 3))));
    // Set to a nonzero value so that the 0 expected below must have been written by the call.
    relative = 0.7;
    RelativeLengthOnWire(Krx3DPoint(3, 1, 0), point.Get(), relative);
    EXPECT_EQ(relative, 0.0);
    Krx3DPoint untouched(7, 7, 7);
    PointAtRelativeLength(point.Get(), 0.5, untouched);
    EXPECT_EQ(untouched.GetX(), 7.0);
    relative = 0.7;
    RelativeLengthOnWire(Krx3DPoint(), nullptr, relative);
    EXPECT_EQ(relative, 0.0);
}

TEST(BodyMeasuring, OrdersOfTrimsAndCurves) {
    OrvaneTestBreps::Twins square = Patch(3, false);
    OrvaneTestBreps::Twins triangle = Patch(3, true);
    // The trims of the square run along u or v: order 4 from the bicubic.
    for (int t = 0; t < square.brep->m_T.Count(); ++t) {
        EXPECT_EQ(GetCurveObjectOrder(&square.brep->m_T[t]), 4) << t;
    }
    // The hypotenuse of the triangle crosses the surface: 6.
    int diagonal = 0;
    // The other two sides of the triangle are isoparametric and give 4, so exactly one trim should
    // give 6. Counting avoids relying on the position of the hypotenuse among the trims.
    for (int t = 0; t < triangle.brep->m_T.Count(); ++t) {
        const int order = GetCurveObjectOrder(&triangle.brep->m_T[t]);
        diagonal += order == 6 ? 1 : 0;
        EXPECT_TRUE(order == 4 || order == 6);
    }
    EXPECT_EQ(diagonal, 1);
    ON_LineCurve line(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 1, 1));
    // A free line reports its own order, degree 1 plus 1. The trims above are straight in the
    // parameter square too, yet report an order that depends on the surface.
    EXPECT_EQ(GetCurveObjectOrder(&line), 2);
    ON_Point point(ON_3dPoint(0, 0, 0));
    EXPECT_EQ(GetCurveObjectOrder(&point), -1);
    EXPECT_EQ(GetEdgeOrder(nullptr), -1);
}

TEST(BodyMeasuring, BodyMaxOrderOfUntrimmedFaces) {
    // Each pair is the degree in u and the order it should give, degree plus 1. The v direction
    // stays cubic, so its order is 4 in both cases and the body's maximum comes from u.
    for (const auto& [degree, expected] : std::vector<std::pair<int, int>>{{3, 4}, {7, 8}}) {
        OrvaneTestBreps::Twins patch = Patch(degree, false);
        const HevKrRefPtr<HevKrTopBody> body = MakeBodyFromBrep(GeometryRef<ON_Brep>::Owning(patch.brep.release()));
        std::vector<HevKrRefPtr<HevKrTopFace>> faces;
        body->GetFaces(faces);
        ASSERT_EQ(faces.size(), 1u);
        EXPECT_EQ(GetFaceOrder(1, faces[0].Get(), true, nullptr, 4), expected);
        EXPECT_EQ(GetFaceOrder(2, faces[0].Get(), true, nullptr, 4), 4);
        EXPECT_EQ(GetBodyMaxOrder(body.Get()), expected) << degree;
    }
    // The null results differ: a null body gives 0, a null face -1.
    EXPECT_EQ(GetBodyMaxOrder(nullptr), 0);
    EXPECT_EQ(GetFaceOrder(1, nullptr, true, nullptr, 4), -1);
}

TEST(BodyMeasuring, FittedSurfacesAndCurvesMatchTheHostGeometry) {
    OrvaneTestBreps::Twins patch = Patch(3, false);
    // Must be read before release() below empties patch.brep. The pointer owns nothing, so it is
    // good only while the brep's surface lives.
    const ON_NurbsSurface* host = ON_NurbsSurface::Cast(patch.brep->m_S[0]);
    const HevKrRefPtr<HevKrTopBody> body = MakeBodyFromBrep(GeometryRef<ON_Brep>::Owning(patch.brep.release()));
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    body->GetFaces(faces);
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
    FitFaceSurfaces(faces[0].Get(), surfaces, false);
    ASSERT_EQ(surfaces.size(), 1u);
    for (double u : {0.1, 0.5, 0.9}) {
        for (double v : {0.2, 0.7}) {
            // Both surfaces are evaluated at the same u and v, so the fitted one has to keep the
            // host's parametrisation as well as its shape.
            const double uv[2] = {u, v};
            Krx3DPoint p;
            surfaces[0]->EvaluatePointTo(uv, p);
            const ON_3dPoint q = host->PointAt(u, v);
            EXPECT_NEAR(p.DistanceTo(Krx3DPoint(q.x, q.y, q.z)), 0.0, 1e-12);
        }
    }
    // Starts with one null entry, so an empty list afterwards shows that the call cleared it.
    std::vector<HevKrRefPtr<KrxNurbsMonoForm>> curves = {HevKrRefPtr<KrxNurbsMonoForm>()};
    FitEdgeCurves(nullptr, curves, false);
    EXPECT_TRUE(curves.empty());
    FitFaceSurfaces(nullptr, surfaces, false);
    EXPECT_TRUE(surfaces.empty());
}

TEST(BodyMeasuring, FlippedCopyLeavesTheInputAsItWas) {
    OrvaneTestBreps::Twins box = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::Box);
    const HevKrRefPtr<HevKrTopBody> body = MakeBodyFromBrep(GeometryRef<ON_Brep>::Owning(box.brep.release()));
    const HevKrRefPtr<HevKrTopBody> flipped = MakeFlippedBrepBody(body.Get());
    ASSERT_TRUE(flipped);
    const GeometryRef<ON_Brep> a = GetONBrepOf(body.Get());
    const GeometryRef<ON_Brep> b = GetONBrepOf(flipped.Get());
    ASSERT_TRUE(a && b);
    // The copy must be a separate brep; with a shared one, the flags checked below could not
    // differ.
    ASSERT_NE(a.object, b.object);
    ASSERT_EQ(a->m_F.Count(), b->m_F.Count());
    for (int f = 0; f < a->m_F.Count(); ++f) {
        EXPECT_FALSE(a->m_F[f].m_bRev);
        EXPECT_TRUE(b->m_F[f].m_bRev);
    }
    // A body made from a curve yields an empty result, as does a null body.
    const HevKrRefPtr<HevKrTopBody> curve = MakeBodyFromObject(GeometryRef<ON_Object>(Line({0, 0, 0}, {1, 0, 0})));
    EXPECT_FALSE(MakeFlippedBrepBody(curve.Get()));
    EXPECT_FALSE(MakeFlippedBrepBody(nullptr));
}

TEST(BodyMeasuring, LastAndEmptyBody) {
    const HevKrRefPtr<HevKrTopBody> a = MakeBodyFromObject(GeometryRef<ON_Object>(Line({0, 0, 0}, {1, 0, 0})));
    const HevKrRefPtr<HevKrTopBody> b = MakeBodyFromObject(GeometryRef<ON_Object>(Line({0, 0, 0}, {2, 0, 0})));
    HevKrRefPtr<HevKrTopObject> out;
    GetLastBodyImpl(out, {a, b});
    EXPECT_EQ(out.Get(), b.Get());
    // out still refers to b here, so an empty list must reset it rather than leave the last pick
    // in place.
    GetLastBodyImpl(out, {});
    EXPECT_FALSE(out);
    out = a;
    GetEmptyBodyImpl(out);
    EXPECT_FALSE(out);
}

}  // namespace
