// Face handle: the untrimmed test, point on face (both branches), point
// classes, closest point, middle point and the neutral answers.
#include "TopFaceTestSupport.h"

#include "kernel/surfaces/KrxNurbsDiPar.h"

#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <Geom_BSplineSurface.hxx>
#include <gp_Pnt2d.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

// Builds small trimmed faces and checks what the face handle answers about them against values
// worked out by hand, against an independent classifier and distance search, or against the host
// surface evaluated directly. A test gets its brep from the line-trim helper or from a twin
// builder, hands it to an owning reference and makes the face handle on that reference. Where a
// twin face exists, it serves as the reference answer for the same geometry. The handle keeps
// results such as the untrimmed flag and the cut surface, so several tests depend on which call
// comes first and on whether it forces a recomputation.
struct UntrimmedCase {
    // Becomes the last part of the test's name, so it must be unique in the list and made of
    // letters, digits and underscores.
    const char* name;
    // The first loop is built as the outer one and later ones as inner. A trim is u0, v0, u1, v1
    // in the unit domain.
    std::vector<std::vector<std::array<double, 4>>> loops;
    bool untrimmed;
    // The weaker property: trims may cover a side in pieces. A side split at u = 0.5 gives true
    // here while `untrimmed` is false.
    bool onDomainLines;
};

}  // namespace

// Holds no state. A case builds its own brep and handle, so an untrimmed answer kept by one handle
// cannot reach another case.
class TopFaceUntrimmed : public ::testing::TestWithParam<UntrimmedCase> {};

// The patch measures 3 by 2 units over the unit domain. The first query has nothing kept yet and
// so computes with 0.001, which is the answer the later unforced query must repeat.
TEST_P(TopFaceUntrimmed, NeedsOneLoopOfAtLeastFourTrimsAlongTheSides) {
    const UntrimmedCase& c = GetParam();
    std::unique_ptr<ON_Brep> built = topface_test::LineTrimmedFace(topface_test::PlanarPatch({0, 0, 0}, {3, 0, 0}, {0, 2, 0}), c.loops);
    // `built` is null from here on. The reference owns the brep, and the face handle shares that
    // ownership.
    const GeometryRef<ON_Brep> brep = topface_test::Own(built);
    HevKrRefPtr<HevKrTopFace> face = topface_test::FaceHandleOf(brep, 0);
    EXPECT_EQ(c.untrimmed, face->IsUntrimmed(false, 0.001));
    EXPECT_EQ(c.onDomainLines, face->AreTrimsOnDomainLines(0.001));
    // The result is kept: asked again without force with another tolerance
    // it answers what was computed first.
    EXPECT_EQ(c.untrimmed, face->IsUntrimmed(false, 1e-30));
    // Forcing does recompute with the tiny tolerance. For a case expected to be untrimmed either
    // answer is accepted; for the others the recomputation must not turn the face into an
    // untrimmed one.
    EXPECT_FALSE(face->IsUntrimmed(true, 1e-30) && !c.untrimmed);
}

INSTANTIATE_TEST_SUITE_P(
    Faces, TopFaceUntrimmed,
    ::testing::Values(
        UntrimmedCase{"Rectangle", {topface_test::UnitSquareTrims()}, true, true},
        // A side split in two: the halves lie on the side but neither runs
        // from one end of it to the other.
        UntrimmedCase{"SplitSide", {{{0, 0, 0.5, 0}, {0.5, 0, 1, 0}, {1, 0, 1, 1}, {1, 1, 0, 1}, {0, 1, 0, 0}}}, false,
                      true},
        // Three trims, each running along a whole side: never untrimmed.
        UntrimmedCase{"ThreeTrimsOnSides", {{{0, 0, 1, 0}, {1, 0, 1, 1}, {1, 1, 1, 0}}}, false, true},
        UntrimmedCase{"Triangle", {{{0, 0, 1, 0}, {1, 0, 1, 1}, {1, 1, 0, 0}}}, false, false},
        UntrimmedCase{"RectangleWithHole",
                      {topface_test::UnitSquareTrims(), {{0.4, 0.4, 0.4, 0.6}, {0.4, 0.6, 0.6, 0.6}, {0.6, 0.6, 0.6, 0.4},
                                           {0.6, 0.4, 0.4, 0.4}}},
                      false, false},
        UntrimmedCase{"InsetRectangle",
                      {{{0.1, 0, 1, 0}, {1, 0, 1, 1}, {1, 1, 0.1, 1}, {0.1, 1, 0.1, 0}}},
                      false, false}),
    [](const ::testing::TestParamInfo<UntrimmedCase>& info) { return std::string(info.param.name); });

// Probes come in pairs just inside and just outside the tolerance, along both directions. The
// different speeds matter: 0.049 units is a step of 0.0049 in u but 0.0245 in v, so a tolerance
// compared with raw parameters would fail.
TEST(TopFacePointOnFace, UntrimmedBranchMeasuresTheToleranceInModelUnits) {
    // 10 model units along u, 2 along v: one parameter unit is 10 (2) units.
    std::unique_ptr<ON_Brep> built = topface_test::LineTrimmedFace(topface_test::PlanarPatch({0, 0, 0}, {10, 0, 0}, {0, 2, 0}), {topface_test::UnitSquareTrims()});
    const GeometryRef<ON_Brep> brep = topface_test::Own(built);
    HevKrRefPtr<HevKrTopFace> face = topface_test::FaceHandleOf(brep, 0);
    // Besides checking the precondition, this stores the untrimmed answer, which the probes below
    // then use because they do not force a recomputation.
    ASSERT_TRUE(face->IsUntrimmed(true, 0.001));
    struct Probe {
        double u, v;
        // When false, `tolerance` is not used on this branch and a limit of 0.001 units applies,
        // which the probes at 0.0009 and 0.0011 bracket.
        bool useGiven;
        double tolerance;
        bool on;
    };
    // The last probe matters because NaN compares false with every number: a range check written
    // as "reject if beyond the bound" would let it through as a point on the face.
    const Probe probes[] = {
        {0.5, 0.5, false, 0.0, true},
        {1.0, 1.0, false, 0.0, true},                 // corner, bounds included
        {1.0 + 0.0009 / 10, 0.5, false, 0.0, true},   // 0.0009 units beyond u = 1
        {1.0 + 0.0011 / 10, 0.5, false, 0.0, false},  // 0.0011 units beyond
        {0.5, -0.0009 / 2, false, 0.0, true},
        {0.5, -0.0011 / 2, false, 0.0, false},
        {1.0 + 0.049 / 10, 0.5, true, 0.05, true},
        {1.0 + 0.051 / 10, 0.5, true, 0.05, false},
        {0.5, 1.0 + 0.049 / 2, true, 0.05, true},
        {0.5, 1.0 + 0.051 / 2, true, 0.05, false},
        // 0.04 in u is 0.4 units: far beyond a tolerance of 0.05 units.
        {1.04, 0.5, true, 0.05, false},
        {std::nan(""), 0.5, true, 0.05, false},
    };
    for (const Probe& p : probes) {
        EXPECT_EQ(p.on, face->IsPointOnFace(p.u, p.v, false, p.useGiven, p.tolerance))
            << "(" << p.u << ", " << p.v << ") tolerance " << p.tolerance;
    }
    // Recomputing the untrimmed test first changes nothing.
    EXPECT_TRUE(face->IsPointOnFace(1.0 + 0.0009 / 10, 0.5, true, false, 0.0));
}

// Here the point is outside the material but inside the domain, so the answer must come from the
// distance to the trim curves. A depth of 0.005 units into the hole still counts as on the face
// and 0.05 does not.
TEST(TopFacePointOnFace, TrimmedBranchMeasuresTheToleranceInModelUnits) {
    const OrvaneTestBreps::Description description =
        OrvaneTestBreps::Describe(OrvaneTestBreps::Kind::FaceWithTwoHoles);
    OrvaneTestBreps::Twins twins = OrvaneTestBreps::Build(description);
    const GeometryRef<ON_Brep> brep = topface_test::Own(twins.brep);
    HevKrRefPtr<HevKrTopFace> face = topface_test::FaceHandleOf(brep, 0);
    ASSERT_FALSE(face->IsUntrimmed(true, 0.001));
    const ON_Surface* surface = brep->m_F[0].SurfaceOf();
    // Points moved from the circular hole's boundary into the hole by a given
    // 3-D distance (the step in (u, v) found from the surface's speed).
    const double cu = 0.33, cv = 0.5, r = 0.14;
    for (double angle : {0.3, 1.9, 3.6, 5.2}) {
        const double du = std::cos(angle), dv = std::sin(angle);
        ON_3dPoint p;
        ON_3dVector su, sv;
        ASSERT_TRUE(surface->Ev1Der(cu + r * du, cv + r * dv, p, su, sv));
        // (du, dv) has unit length, so this is the model distance covered per unit of parameter in
        // that direction. With a speed of 4, for instance, a depth of 0.05 becomes a parameter
        // step of 0.0125.
        const double speed = (su * du + sv * dv).Length();
        for (double depth : {0.005, 0.05}) {
            // The step is a first-order estimate. That is enough because the two depths lie at
            // half and five times 0.01, well away from the limit between them.
            const double s = depth / speed;
            // Going from r to r - s moves towards the hole's centre, which is away from the
            // material.
            const double u = cu + (r - s) * du, v = cv + (r - s) * dv;
            EXPECT_EQ(depth < 0.01, face->IsPointOnFace(u, v, false, false, 0.01))
                << "angle " << angle << " depth " << depth;
        }
    }
}

// Compares 400 pseudo-random parameter points per face with the classifier's verdict. Points close
// to a boundary are left out, because the handle accepts points within a model-space tolerance
// while the classifier works with 1e-9 in parameters, and the two may rightly differ there.
TEST(TopFacePointOnFace, AgreesWithAnIndependentClassifierOnTrimmedFaces) {
    for (auto kind : {OrvaneTestBreps::Kind::FaceWithTwoHoles, OrvaneTestBreps::Kind::FaceWithFourHoles}) {
        OrvaneTestBreps::Twins twins = OrvaneTestBreps::Make(kind);
        const TopoDS_Face occtFace = twins.faces[0];
        const GeometryRef<ON_Brep> brep = topface_test::Own(twins.brep);
        HevKrRefPtr<HevKrTopFace> face = topface_test::FaceHandleOf(brep, 0);
        // The fixed seed gives the same generator sequence on each run, so a failing point can be
        // found again.
        std::mt19937 random(7);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        int compared = 0, inside = 0;
        for (int k = 0; k < 400; ++k) {
            const double u = unit(random), v = unit(random);
            const TopAbs_State state = BRepClass_FaceClassifier(occtFace, gp_Pnt2d(u, v), 1e-9).State();
            // A point is kept if its four neighbours at 0.02 in +u, -u, +v and -v get the same
            // state. For example, (0.99, 0.5) inside the face is dropped, since (1.01, 0.5) falls
            // outside the domain.
            bool clear = true;
            for (int d = 0; d < 4 && clear; ++d) {
                const double du = d == 0 ? 0.02 : (d == 1 ? -0.02 : 0.0);
                const double dv = d == 2 ? 0.02 : (d == 3 ? -0.02 : 0.0);
                clear = BRepClass_FaceClassifier(occtFace, gp_Pnt2d(u + du, v + dv), 1e-9).State() == state;
            }
            if (!clear) {
                continue;
            }
            ++compared;
            inside += state == TopAbs_IN ? 1 : 0;
            EXPECT_EQ(state == TopAbs_IN, face->IsPointOnFace(u, v, false, false, 0.01))
                << OrvaneTestBreps::KindName(kind) << " (" << u << ", " << v << ")";
        }
        // These guard against an empty comparison: more than half of the points must survive the
        // filter, with more than 50 inside and more than 50 not inside.
        EXPECT_GT(compared, 200);
        EXPECT_GT(inside, 50);
        EXPECT_LT(inside, compared - 50);
    }
}

// The answer is -1 without a complete pair, 0 if the points are all on the face, 1 if they are all
// off it and 2 for a mixture. In the last case the pairs are one off and one on, giving 2, and the
// fifth value is ignored.
TEST(TopFacePointOnFace, ClassifyPointsAnswersTheClassesAndConsumesTheList) {
    OrvaneTestBreps::Twins twins = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::FaceWithTwoHoles);
    const GeometryRef<ON_Brep> brep = topface_test::Own(twins.brep);
    HevKrRefPtr<HevKrTopFace> face = topface_test::FaceHandleOf(brep, 0);
    struct Case {
        std::vector<double> pairs;
        int answer;
    };
    // (0.5, 0.2) and (0.5, 0.8) lie on the material, (0.33, 0.5) and
    // (0.66, 0.5) in the holes; a trailing odd value is not a pair.
    const Case cases[] = {
        {{}, -1},
        {{0.5}, -1},
        {{0.5, 0.2, 0.5, 0.8}, 0},
        {{0.33, 0.5, 0.66, 0.5}, 1},
        {{0.5, 0.2, 0.33, 0.5}, 2},
        {{0.33, 0.5, 0.5, 0.8, 0.66}, 2},
    };
    for (const Case& c : cases) {
        // A copy is passed because the call empties the list it is given.
        std::vector<double> list = c.pairs;
        EXPECT_EQ(c.answer, face->ClassifyPoints(list, 0.01));
        EXPECT_TRUE(list.empty());
        // Zero capacity means that the storage was given up too; a plain clear() would leave the
        // capacity as it was.
        EXPECT_EQ(0u, list.capacity());
    }
}

// Encloses the returned distance from both sides: it may not exceed the distance to any sampled
// point of the face, nor fall below the exact minimum from the independent search. The foot's
// parameters are checked separately, since a right distance could come with wrong parameters.
TEST(TopFaceClosestPoint, FootLiesOnTheFaceAndIsTheNearest) {
    const OrvaneTestBreps::Description description =
        OrvaneTestBreps::Describe(OrvaneTestBreps::Kind::FaceWithTwoHoles);
    OrvaneTestBreps::Twins twins = OrvaneTestBreps::Build(description);
    const TopoDS_Face occtFace = twins.faces[0];
    // Built from the description rather than taken from the handle, so the foot is evaluated
    // independently of the code under test.
    const Handle(Geom_BSplineSurface) surface = OrvaneTestBreps::ToOcctSurface(description.faces[0].surface);
    const GeometryRef<ON_Brep> brep = topface_test::Own(twins.brep);
    HevKrRefPtr<HevKrTopFace> face = topface_test::FaceHandleOf(brep, 0);

    // Dense samples of the trimmed face, by plain evaluation and the
    // independent classifier.
    std::vector<gp_Pnt> samples;
    // Gives a grid of 71 by 71, or 5041 points, before those in the holes or on the boundary are
    // dropped.
    constexpr int n = 70;
    for (int i = 0; i <= n; ++i) {
        for (int j = 0; j <= n; ++j) {
            const double u = static_cast<double>(i) / n, v = static_cast<double>(j) / n;
            if (BRepClass_FaceClassifier(occtFace, gp_Pnt2d(u, v), 1e-9).State() == TopAbs_IN) {
                samples.push_back(surface->Value(u, v));
            }
        }
    }
    ASSERT_GT(samples.size(), 1000u);
    std::mt19937 random(11);
    std::uniform_real_distribution<double> x(-0.5, 4.5), y(-0.5, 3.5), z(-1.0, 1.5);
    for (int k = 0; k < 20; ++k) {
        const Krx3DPoint query(x(random), y(random), z(random));
        // Both start outside the unit domain, so a call that returned a distance without writing
        // the foot would fail the point-on-face check.
        double u = -1.0, v = -1.0;
        const double d = face->ClosestPoint(query, &u, &v);
        // A negative distance is the failure answer, as the handle without an implementation shows
        // with -1.
        ASSERT_GE(d, 0.0);
        // The foot lies on the trimmed face.
        EXPECT_TRUE(face->IsPointOnFace(u, v, false, false, 0.01)) << "(" << u << ", " << v << ")";
        const gp_Pnt foot = surface->Value(u, v);
        const gp_Pnt q(query[0], query[1], query[2]);
        EXPECT_NEAR(d, foot.Distance(q), 1e-9);
        double nearest = 1e300;
        for (const gp_Pnt& s : samples) {
            nearest = std::min(nearest, s.Distance(q));
        }
        // A sample is itself a point of the face, so the true minimum cannot be larger than its
        // distance. The reverse does not hold: the foot may lie between samples and be nearer than
        // all of them.
        EXPECT_LE(d, nearest + 1e-9) << "query " << k;
        // And no nearer than the exact distance to the face.
        BRepExtrema_DistShapeShape exact(BRepBuilderAPI_MakeVertex(q).Vertex(), occtFace);
        ASSERT_TRUE(exact.IsDone());
        EXPECT_GE(d, exact.Value() - 1e-7) << "query " << k;
    }
}

// The domain's middle lies in the hole, so the result depends on whether the caller asks for a
// point on the face. Without the request the middle is returned as it is; with it the point has to
// move onto the material.
TEST(TopFaceMidPoint, AnnulusMidPointMovesOntoTheFace) {
    // A 20 by 20 plane with a hole of radius 4 around the domain's middle.
    OrvaneTestBreps::Description description;
    description.name = "annulus";
    OrvaneTestBreps::Face f;
    f.surface = topface_test::PlanarPatch({0, 0, 0}, {20, 0, 0}, {0, 20, 0});
    OrvaneTestBreps::Loop outer, hole;
    outer.outer = true;
    for (const auto& t : topface_test::UnitSquareTrims()) {
        outer.trims.push_back(OrvaneTestBreps::Line2d(t[0], t[1], t[2], t[3]));
    }
    hole.outer = false;
    // The radius of 0.2 in parameters is 4 units on the 20 by 20 plane.
    hole.trims.push_back(OrvaneTestBreps::Circle2d(0.5, 0.5, 0.2, true));
    f.loops = {outer, hole};
    description.faces.push_back(f);
    OrvaneTestBreps::Twins twins = OrvaneTestBreps::Build(description);
    const GeometryRef<ON_Brep> brep = topface_test::Own(twins.brep);
    HevKrRefPtr<HevKrTopFace> face = topface_test::FaceHandleOf(brep, 0);

    Krx3DPoint point;
    Krx3DVector normal;
    face->GetMidPoint(point, false, &normal);
    EXPECT_NEAR(10.0, point[0], 1e-12);  // the domain's middle, in the hole
    EXPECT_NEAR(10.0, point[1], 1e-12);

    // The direction of the move is left open: only the distance from the centre, the plane and
    // membership of the face are checked.
    face->GetMidPoint(point, true, &normal);
    // Inverts the patch by hand; this works because the plane starts at the origin and is linear
    // in u and v.
    const double u = point[0] / 20.0, v = point[1] / 20.0;
    EXPECT_NEAR(0.0, point[2], 1e-12);
    EXPECT_TRUE(face->IsPointOnFace(u, v, true, false, 0.01));
    // Three units in from the hole's boundary (radius 4).
    EXPECT_NEAR(7.0, std::hypot(point[0] - 10.0, point[1] - 10.0), 1e-3);
    EXPECT_NEAR(1.0, normal.Length(), 1e-12);
    // The absolute value allows the normal to point to either side of the plane.
    EXPECT_NEAR(1.0, std::fabs(normal[2]), 1e-12);
}

// A handle without an implementation must answer without failing and leave output arguments alone.
// Outputs are therefore filled beforehand with recognisable values, such as 4.0 in the list or 5
// to 8 in the box, and compared after the call.
TEST(TopFaceNeutral, HandleWithoutImplementationAnswersNeutralValues) {
    auto face = HevKrRefPtr<HevKrTopFace>::Adopt(new HevKrTopFace());
    EXPECT_EQ(-1, face->GetTag());
    EXPECT_FALSE(face->HasFaceImplementation());
    EXPECT_FALSE(face->IsPointOnFace(0.5, 0.5, true, false, 0.01));
    EXPECT_FALSE(face->IsUntrimmed(true, 0.001));
    EXPECT_EQ(-1.0, face->ClosestPoint(Krx3DPoint(1, 2, 3)));
    HevKrRefPtr<HevKrTopEdge> edge;
    // The answer for "no edge" is a very large distance here, while ClosestPoint uses -1, so
    // callers cannot test both in the same way.
    EXPECT_EQ(1e30, face->ClosestEdge(Krx3DPoint(1, 2, 3), edge));
    EXPECT_FALSE(edge);
    EXPECT_EQ(0.0, face->GetArea());
    EXPECT_EQ(0, face->GetLoopCount());
    EXPECT_EQ(0, face->GetTrimCount(0));
    std::vector<double> p{4.0};
    EXPECT_FALSE(face->EvaluatePoint(0.5, 0.5, p, true));
    EXPECT_EQ(std::vector<double>{4.0}, p);
    EXPECT_FALSE(face->SamplePointGrid(Krx2DBox(0, 1, 0, 1), 0.1, 0.1, p, 0));
    Krx3DPoint point(1, 2, 3);
    face->GetMidPoint(point, true);
    EXPECT_EQ(Krx3DPoint(1, 2, 3), point);
    Krx2DBox box(5, 6, 7, 8);
    face->GetParameterBox(box);
    double u0, u1, v0, v1;
    box.Get(u0, u1, v0, v1);
    EXPECT_EQ(5.0, u0);
    HevKrRefPtr<KrxNurbsDiPar> surface;
    EXPECT_FALSE(face->GetSurface(surface, true));
    EXPECT_EQ(1, face->GetSurfaceSource());

    // A face made from a kernel surface and a cell that is not a face.
    auto other = HevKrRefPtr<HevKrTopFace>::Adopt(new HevKrTopFace());
    HevKrRefPtr<KrxNurbsDiPar> none;
    // The surface reference is null and `other` has no implementation, so the constructor gets
    // nothing to build on. The source is then 0, unlike the 1 of a default-made handle.
    auto fromSurface = HevKrRefPtr<HevKrTopFace>::Adopt(new HevKrTopFace(std::move(none), other.Get()));
    EXPECT_EQ(-1, fromSurface->GetTag());
    EXPECT_EQ(0, fromSurface->GetSurfaceSource());
}

TEST(TopFaceConstruction, FaceOnAKernelSurfaceKeepsTheSurfaceAndTheUntrimmedFlags) {
    std::unique_ptr<ON_Brep> built = topface_test::LineTrimmedFace(topface_test::PlanarPatch({0, 0, 0}, {3, 0, 0}, {0, 2, 0}), {topface_test::UnitSquareTrims()});
    const GeometryRef<ON_Brep> brep = topface_test::Own(built);
    HevKrRefPtr<HevKrTopFace> model = topface_test::FaceHandleOf(brep, 0);
    EXPECT_EQ(2, model->GetTag());
    // Must come before the new face is made: the constructor takes over the untrimmed state from
    // `model`, and the check on IsUntrimmedKnown below relies on it being known.
    ASSERT_TRUE(model->IsUntrimmed(true, 0.001));
    HevKrRefPtr<KrxNurbsDiPar> surface;
    ASSERT_TRUE(model->GetSurface(surface, true));
    // A plain pointer is kept for comparison because `surface` is emptied when it is moved into
    // the new face.
    KrxNurbsDiPar* raw = surface.Get();
    // Counted while `surface` still holds its reference. The move hands that reference to the new
    // face without changing the count, so `cached` accounts for the one extra.
    const int before = raw->GetRefCount();
    auto made = HevKrRefPtr<HevKrTopFace>::Adopt(new HevKrTopFace(std::move(surface), model.Get()));
    EXPECT_FALSE(surface);
    EXPECT_EQ(-1, made->GetTag());
    EXPECT_EQ(1, made->GetSurfaceSource());
    HevKrRefPtr<KrxNurbsDiPar> cached;
    ASSERT_TRUE(made->GetCachedSurface(cached));
    EXPECT_EQ(raw, cached.Get());
    EXPECT_EQ(before + 1, raw->GetRefCount());  // the handle's and `cached`
    ASSERT_NE(nullptr, made->GetFaceImpl());
    EXPECT_TRUE(made->GetFaceImpl()->IsUntrimmedKnown());
    // Not forced, so the flag taken over from the model face can answer.
    EXPECT_TRUE(made->IsUntrimmed(false, 0.001));
    // The new face lies on the surface.
    std::vector<double> p;
    ASSERT_TRUE(made->EvaluatePoint(0.5, 0.5, p));
    // The middle of the 3 by 2 patch: 0.5 * 3 = 1.5 and 0.5 * 2 = 1.
    EXPECT_NEAR(1.5, p[0], 1e-12);
    EXPECT_NEAR(1.0, p[1], 1e-12);
}

// The cut surface's domain is held between two boxes: it must contain the sampled outer trims and
// agree with the host's box of the loops. Cutting must leave the geometry, and the parameter box
// the face reports, unchanged.
TEST(TopFaceTrims, TrimmedSurfaceCoversTheTrims) {
    OrvaneTestBreps::Twins twins = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::FaceWithTwoHoles);
    const GeometryRef<ON_Brep> brep = topface_test::Own(twins.brep);
    HevKrRefPtr<HevKrTopFace> face = topface_test::FaceHandleOf(brep, 0);
    // The box of the outer loop's trims from dense samples of their 2-D curves.
    double u0 = 1e300, u1 = -1e300, v0 = 1e300, v1 = -1e300;
    const ON_BrepLoop* outer = brep->m_F[0].OuterLoop();
    for (int i = 0; i < outer->TrimCount(); ++i) {
        const ON_Curve* c = outer->Trim(i)->TrimCurveOf();
        const ON_Interval d = c->Domain();
        for (int k = 0; k <= 2000; ++k) {
            const ON_3dPoint p = c->PointAt(d[0] + (d[1] - d[0]) * k / 2000);
            u0 = std::min(u0, p.x);
            u1 = std::max(u1, p.x);
            v0 = std::min(v0, p.y);
            v1 = std::max(v1, p.y);
        }
    }
    HevKrRefPtr<KrxNurbsDiPar> trimmed;
    int source = 0;
    EXPECT_TRUE(face->GetTrimmedSurface(trimmed, true, false, &source));
    EXPECT_EQ(1, source);
    ASSERT_TRUE(trimmed);
    double s0, s1, t0, t1;
    trimmed->GetDomain(s0, s1, t0, t1);
    // It covers the trims and no more than the host's box of the loops.
    EXPECT_LE(s0, u0 + 1e-12);
    EXPECT_GE(s1, u1 - 1e-12);
    EXPECT_LE(t0, v0 + 1e-12);
    EXPECT_GE(t1, v1 - 1e-12);
    ON_BoundingBox loops;
    for (int l = 0; l < brep->m_F[0].LoopCount(); ++l) {
        // The second argument tells the host to grow the box. It is false for the first loop,
        // which starts the box afresh, and true for the rest, which extend it.
        ASSERT_TRUE(brep->m_F[0].Loop(l)->GetBoundingBox(loops, l > 0));
    }
    EXPECT_NEAR(loops.m_min.x, s0, 1e-9);
    EXPECT_NEAR(loops.m_max.x, s1, 1e-9);
    EXPECT_NEAR(loops.m_min.y, t0, 1e-9);
    EXPECT_NEAR(loops.m_max.y, t1, 1e-9);
    // Shows that the surface really was cut in u and is not the whole unit domain handed back.
    EXPECT_LT(s1 - s0, 1.0);
    HevKrRefPtr<KrxNurbsDiPar> cached;
    EXPECT_TRUE(face->GetCachedTrimmedSurface(cached));
    EXPECT_EQ(trimmed.Get(), cached.Get());
    // The two caches are separate: making the trimmed surface must not make the full one appear as
    // cached.
    EXPECT_FALSE(face->GetCachedSurface(cached));
    // The cut surface is the face's surface over the smaller domain.
    const ON_Surface* host = brep->m_F[0].SurfaceOf();
    // The factors 0 and 1 reach the ends of the cut domain, where an error in the cut would show
    // first.
    for (double a : {0.0, 0.3, 1.0}) {
        for (double b : {0.0, 0.6, 1.0}) {
            const double uv[2] = {s0 + a * (s1 - s0), t0 + b * (t1 - t0)};
            std::vector<double> p;
            trimmed->EvaluatePoint(uv, p);
            EXPECT_LT(host->PointAt(uv[0], uv[1]).DistanceTo(ON_3dPoint(p[0], p[1], p[2])), 1e-10);
        }
    }
    // The whole domain is what the parameter box of the face answers.
    Krx2DBox box;
    face->GetParameterBox(box);
    double a0, a1, b0, b1;
    box.Get(a0, a1, b0, b1);
    EXPECT_EQ(0.0, a0);
    EXPECT_EQ(1.0, a1);
    EXPECT_EQ(0.0, b0);
    EXPECT_EQ(1.0, b1);
}

// Compares with a plain search over all edges of the brep. Distances are compared rather than edge
// identities, because two edges meeting at a vertex can be equally near.
TEST(TopFaceTrims, ClosestEdgeIsTheNearestOfTheFacesEdges) {
    OrvaneTestBreps::Twins twins = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::FaceWithTwoHoles);
    const GeometryRef<ON_Brep> brep = topface_test::Own(twins.brep);
    HevKrRefPtr<HevKrTopFace> face = topface_test::FaceHandleOf(brep, 0);
    EXPECT_EQ(3, face->GetLoopCount());
    EXPECT_EQ(4, face->GetTrimCount(0));
    // The loops are numbered 0 to 2, so index 3 is past the end and gives 0.
    EXPECT_EQ(0, face->GetTrimCount(3));
    // One entry is put in beforehand: 1 + 4 outer edges makes 5, which shows that the call
    // appends. The senses grow in step.
    std::vector<HevKrRefPtr<HevKrTopEdge>> outerEdges{topface_test::EdgeHandleOf(brep, 0)};
    std::vector<int> senses{5};
    face->GetOuterLoopEdgesAndSenses(outerEdges, senses);  // appends
    ASSERT_EQ(5u, outerEdges.size());
    ASSERT_EQ(5u, senses.size());
    std::mt19937 random(5);
    std::uniform_real_distribution<double> x(-0.5, 4.5), y(-0.5, 3.5), z(-1.0, 1.0);
    for (int k = 0; k < 10; ++k) {
        const Krx3DPoint q(x(random), y(random), z(random));
        HevKrRefPtr<HevKrTopEdge> edge;
        double t = 0.0;
        const double d = face->ClosestEdge(q, edge, &t);
        ASSERT_TRUE(edge);
        EXPECT_EQ(1, edge->GetTag());
        double nearest = 1e300;
        for (int e = 0; e < brep->EdgeCount(); ++e) {
            nearest = std::min(nearest, topface_test::EdgeHandleOf(brep, e)->ClosestPoint(q));
        }
        EXPECT_NEAR(nearest, d, 1e-9);
        EXPECT_NEAR(d, edge->ClosestPoint(q), 1e-9);
        Krx3DPoint p;
        // The returned parameter must belong to the returned edge: evaluating there has to give a
        // point at distance d.
        edge->Evaluate(t, p);
        EXPECT_NEAR(d, (p - q).Length(), 1e-9);
        std::vector<HevKrRefPtr<HevKrTopEdge>> edges{edge};
        // Two stale flags go in and a single 1 comes out, so this call replaces the list, unlike
        // the outer-loop call above, which appends.
        std::vector<int> flags{7, 7};
        EXPECT_NEAR(d, face->GetClosestEdges(q, edges, flags), 1e-12);
        EXPECT_EQ(1u, edges.size());
        EXPECT_EQ(std::vector<int>{1}, flags);
    }
}

TEST(TopFaceTrims, EdgesOnTheSidesOfTheDomain) {
    std::unique_ptr<ON_Brep> built = topface_test::LineTrimmedFace(topface_test::PlanarPatch({0, 0, 0}, {3, 0, 0}, {0, 2, 0}), {topface_test::UnitSquareTrims()});
    const GeometryRef<ON_Brep> brep = topface_test::Own(built);
    HevKrRefPtr<HevKrTopFace> face = topface_test::FaceHandleOf(brep, 0);
    // Trims in loop order: v = 0, u = 1, v = 1, u = 0 (edges 0 to 3). Sides:
    // 0 v = start, 1 u = start, 2 v = end, 3 u = end.
    const int edgeOfSide[4] = {0, 3, 2, 1};
    for (int side = 0; side < 4; ++side) {
        // Stale entries again: the size of 1 and the sense of 1 below show that they are replaced.
        std::vector<HevKrRefPtr<HevKrTopEdge>> edges{topface_test::EdgeHandleOf(brep, 1)};
        std::vector<int> senses{9};
        EXPECT_NEAR(0.0, face->GetOuterLoopEdgesOnSide(side, edges, senses, 1e-6), 1e-9) << "side " << side;
        ASSERT_EQ(1u, edges.size());
        // EdgeHandleOf makes a new implementation object on each call, so the match has to rest on
        // the underlying edge, not on the handle's address.
        EXPECT_TRUE(edges[0]->HasSameImpl(topface_test::EdgeHandleOf(brep, edgeOfSide[side]).Get())) << "side " << side;
        EXPECT_EQ(std::vector<int>{1}, senses);
    }
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    std::vector<int> senses;
    // Sides run from 0 to 3; a number on either side of that range is answered with -1, even with
    // a generous tolerance.
    EXPECT_EQ(-1.0, face->GetOuterLoopEdgesOnSide(4, edges, senses, 1.0));
    EXPECT_EQ(-1.0, face->GetOuterLoopEdgesOnSide(-1, edges, senses, 1.0));
    // Iso directions: u = 1 along edge 1, v = 0 along edge 0.
    int direction = 7;
    double value = 7.0;
    EXPECT_TRUE(face->GetIsoDirectionOfEdge(topface_test::EdgeHandleOf(brep, 1).Get(), &direction, &value, 1e-6));
    EXPECT_EQ(1, direction);
    EXPECT_NEAR(1.0, value, 1e-12);
    EXPECT_TRUE(face->GetIsoDirectionOfEdge(topface_test::EdgeHandleOf(brep, 0).Get(), &direction, &value, 1e-6));
    EXPECT_EQ(0, direction);
    EXPECT_NEAR(0.0, value, 1e-12);
    EXPECT_FALSE(face->GetIsoDirectionOfEdge(nullptr, &direction, &value, 1e-6));
    // Boundary tests accept this face's edges only.
    EXPECT_TRUE(face->IsEdgeOnDomainBoundary(topface_test::EdgeHandleOf(brep, 2).Get()));
    EXPECT_TRUE(face->IsEdgeOnDomainLine(topface_test::EdgeHandleOf(brep, 3).Get(), 1e-6));
    // The second brep has identical geometry, so its edges can be told apart only by the brep they
    // belong to.
    std::unique_ptr<ON_Brep> otherBuilt =
        topface_test::LineTrimmedFace(topface_test::PlanarPatch({0, 0, 0}, {3, 0, 0}, {0, 2, 0}), {topface_test::UnitSquareTrims()});
    const GeometryRef<ON_Brep> other = topface_test::Own(otherBuilt);
    EXPECT_FALSE(face->IsEdgeOnDomainBoundary(topface_test::EdgeHandleOf(other, 2).Get()));
    EXPECT_FALSE(face->IsEdgeOnDomainLine(topface_test::EdgeHandleOf(other, 2).Get(), 1e-6));

    // A notch in the side u = 0: no edge lies on that side; the nearest by
    // the sum of its end distances (0 + 0.6 units, the first of two equal
    // ones) is given.
    std::unique_ptr<ON_Brep> notchBuilt = topface_test::LineTrimmedFace(
        topface_test::PlanarPatch({0, 0, 0}, {3, 0, 0}, {0, 2, 0}),
        {{{0, 0, 1, 0}, {1, 0, 1, 1}, {1, 1, 0, 1}, {0, 1, 0.2, 0.5}, {0.2, 0.5, 0, 0}}});
    const GeometryRef<ON_Brep> notch = topface_test::Own(notchBuilt);
    HevKrRefPtr<HevKrTopFace> notchFace = topface_test::FaceHandleOf(notch, 0);
    EXPECT_NEAR(0.6, notchFace->GetOuterLoopEdgesOnSide(1, edges, senses, 1e-6), 1e-9);
    ASSERT_EQ(1u, edges.size());
    EXPECT_TRUE(edges[0]->HasSameImpl(topface_test::EdgeHandleOf(notch, 3).Get()));
    // With a tolerance that takes in both notch edges, both are listed.
    EXPECT_NEAR(0.6, notchFace->GetOuterLoopEdgesOnSide(1, edges, senses, 0.7), 1e-9);
    // The lists still held one edge from the call before, so 2 rather than 3 also shows that they
    // are refilled. The edges along v = 0 and v = 1 stay out, as their far ends are 3 units away.
    EXPECT_EQ(2u, edges.size());
}
