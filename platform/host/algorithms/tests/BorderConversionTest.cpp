// ON_Brep <-> TopoDS_Shape: round trips over the four combinations of face and trim
// orientation, on the shared test breps and on surfaces with seams, poles, an apex
// and periodic data; the risky cases of the conversion.
#include "platform/host/algorithms/tests/BorderTestSupport.h"

#include "platform/host/archive/zh_archive_chunks.h"
#include "platform/host/brep/zh_object_io.h"
#include "testing/breps/OrvaneTestBreps.h"

#include <BRepCheck_Analyzer.hxx>
#include <BRep_Tool.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>

namespace {

// One row of the round-trip table. make hands ownership of its brep to the caller, so a test may
// flip or reverse it in place. twinArea may be empty and has to be tested before it is called.
struct Case {
    std::string name;
    std::function<std::unique_ptr<ON_Brep>()> make;
    std::function<double()> twinArea;  // OpenCASCADE's area of the same body, or none
};

// The position in this list is the test parameter: the range of instances, the test body and the
// name generator each call Cases() anew and index the result. Length and order must therefore be
// the same on every call.
std::vector<Case> Cases()
{
    std::vector<Case> cases;
    for (auto kind : OrvaneTestBreps::AllKinds()) {
        cases.push_back({OrvaneTestBreps::KindName(kind),
                         [kind] { return std::move(OrvaneTestBreps::Make(kind).brep); },
                         [kind] { return bordertest::OcctArea(OrvaneTestBreps::Make(kind).shape); }});
    }
    // The area is 4 pi r^2 with r = 2, about 50.27.
    cases.push_back({"Sphere", [] { return bordertest::Sphere(2.0); }, [] { return 4.0 * M_PI * 4.0; }});
    // Radius 2 and height 3 give a slant of sqrt(13), about 3.606: the side adds about 22.65 and
    // the base disc 12.57, together 35.22.
    cases.push_back({"Cone", [] { return bordertest::Cone(2.0, 3.0); },
                     [] { return M_PI * 2.0 * std::sqrt(4.0 + 9.0) + M_PI * 4.0; }});
    // A half circle of radius 1 centred 3 from the axis, revolved: Pappus, arc length
    // pi, centroid 3 + 2/pi from the axis.
    cases.push_back({"Revolution", [] { return bordertest::Revolution(); },
                     [] { return 2.0 * M_PI * (M_PI * 3.0 + 2.0); }});
    // nullptr leaves twinArea empty, so this case skips the check against an independent area. The
    // areas before and after conversion are still compared.
    cases.push_back({"PeriodicCylinder", [] { return bordertest::PeriodicCylinder(1.5, 2.0); }, nullptr});
    return cases;
}

// Repeats a failed conversion with dropped faces allowed, to enrich the failure message. An empty
// answer means that leaving out faces was enough to get a brep; otherwise the reason of the second
// failure is returned.
std::string DescribeInvalid(const std::vector<TopoDS_Face>& faces)
{
    zh::FromShapeInfo info;
    std::unique_ptr<ON_Brep> b(zh::FromFaces(faces, 1e-6, &info, true));
    if (!b) return info.why;
    return "";
}

// The parameters are the index into Cases(), whether the faces are flipped, and whether the edges
// are reversed against their trims.
class RoundTrip : public ::testing::TestWithParam<std::tuple<int, bool, bool>> {};

TEST_P(RoundTrip, ComesBackEqualValidAndWithTheSameArea)
{
    const auto [index, flipFaces, reverseEdges] = GetParam();
    const Case c = Cases()[static_cast<std::size_t>(index)];
    SCOPED_TRACE(c.name);
    std::unique_ptr<ON_Brep> brep = c.make();
    ASSERT_TRUE(brep);
    // Both changes come before the validity check and the conversion, so the expected orientations
    // and area below are taken from the altered brep, not from the one make returned.
    if (flipFaces) brep->Flip();
    if (reverseEdges) bordertest::ReverseAllEdges(*brep);
    ON_TextLog log;
    ASSERT_TRUE(brep->IsValid(&log));

    TopoDS_Shape shape;
    zh::ShapeIndexMaps maps;
    std::string why;
    ASSERT_TRUE(zh::ToShape(*brep, 1e-6, shape, &maps, &why)) << why;
    EXPECT_TRUE(BRepCheck_Analyzer(shape).IsValid());
    // Orientations carried over: each face REVERSED exactly when m_bRev.
    for (int fi = 0; fi < brep->m_F.Count(); ++fi) {
        // Comparing the two booleans checks both directions: a face REVERSED without m_bRev fails
        // just as the opposite does.
        EXPECT_EQ(maps.faces[static_cast<std::size_t>(fi)].Orientation() == TopAbs_REVERSED, brep->m_F[fi].m_bRev);
    }

    const double area = bordertest::StandInArea(*brep);
    // The bound is relative: for the sphere's area of about 50.27 it allows a difference of about
    // 5e-5.
    EXPECT_NEAR(bordertest::OcctArea(shape), area, 1e-6 * area);
    if (c.twinArea) {
        EXPECT_NEAR(c.twinArea(), area, 1e-6 * area);
    }

    zh::FromShapeInfo info;
    // The faces come from the index map, in ON order and with their orientation. FromFaces keeps
    // that order, so face i comes back as face i while none is dropped.
    std::unique_ptr<ON_Brep> back(zh::FromFaces(maps.faces, 1e-6, &info));
    ASSERT_TRUE(back) << info.why << " " << (back ? "" : DescribeInvalid(maps.faces));
    EXPECT_EQ(info.dropped_faces, 0);
    EXPECT_TRUE(back->IsValid(&log));
    // The 1e-12 passed here is far below the conversion tolerance of 1e-6, so a result that is
    // merely within tolerance is not enough.
    EXPECT_TRUE(bordertest::SameBrep(*brep, *back, 1e-12));
}

// GoogleTest needs a unique name for each instance; the case name plus both flags gives one, such
// as Sphere_FaceRev_TrimFwd.
std::string RoundTripName(const ::testing::TestParamInfo<std::tuple<int, bool, bool>>& info)
{
    const auto [index, flip, rev] = info.param;
    return Cases()[static_cast<std::size_t>(index)].name + (flip ? "_FaceRev" : "_FaceFwd") +
           (rev ? "_TrimRev3d" : "_TrimFwd");
}

// Each case gets four instances. Cases() runs here while tests are being registered, which stays
// cheap because it stores callables and builds no brep.
INSTANTIATE_TEST_SUITE_P(Border, RoundTrip,
                         ::testing::Combine(::testing::Range(0, static_cast<int>(Cases().size())), ::testing::Bool(),
                                            ::testing::Bool()),
                         RoundTripName);

TEST(BorderConversion, SeamsAndPolesBecomeSeamAndDegeneratedEdges)
{
    std::unique_ptr<ON_Brep> sphere = bordertest::Sphere(1.0);
    ASSERT_TRUE(sphere);
    int seams = 0, singular = 0;
    for (int ti = 0; ti < sphere->m_T.Count(); ++ti) {
        seams += sphere->m_T[ti].m_type == ON_BrepTrim::seam;
        singular += sphere->m_T[ti].m_type == ON_BrepTrim::singular;
    }
    // One seam edge is used by two trims, hence two seam trims here but a single closed edge in
    // the shape below. The two singular trims are the poles.
    EXPECT_EQ(seams, 2);
    EXPECT_EQ(singular, 2);
    TopoDS_Shape shape;
    ASSERT_TRUE(zh::ToShape(*sphere, 1e-6, shape));
    int degenerated = 0, closedOnFace = 0;
    // The map ignores orientation, so the seam edge, which the wire uses once FORWARD and once
    // REVERSED, is counted once. Its indices start at 1.
    TopTools_IndexedMapOfShape edges;
    TopExp::MapShapes(shape, TopAbs_EDGE, edges);
    const TopoDS_Face face = TopoDS::Face(TopExp_Explorer(shape, TopAbs_FACE).Current());
    for (int i = 1; i <= edges.Extent(); ++i) {
        degenerated += BRep_Tool::Degenerated(TopoDS::Edge(edges(i)));
        // IsClosed holds for an edge with two pcurves on this face, which is what makes it a seam.
        closedOnFace += BRep_Tool::IsClosed(TopoDS::Edge(edges(i)), face);
    }
    EXPECT_EQ(degenerated, 2);
    EXPECT_EQ(closedOnFace, 1);
}

TEST(BorderConversion, PeriodicSurfaceIsClampedOnACopyKeepingItsParameters)
{
    std::unique_ptr<ON_Brep> tube = bordertest::PeriodicCylinder(1.0, 1.0);
    const ON_Surface* srf = tube->m_S[0];
    ASSERT_TRUE(srf->IsPeriodic(0));
    Handle(Geom_Surface) g = zh::ToGeomSurface(*srf);
    ASSERT_FALSE(g.IsNull());
    double u0, u1, v0, v1;
    g->Bounds(u0, u1, v0, v1);
    // Exact equality is meant: clamping by knot insertion must leave the domain's ends untouched,
    // as trims refer to these parameters.
    EXPECT_EQ(u0, srf->Domain(0)[0]);
    EXPECT_EQ(u1, srf->Domain(0)[1]);
    for (double u = u0; u <= u1; u += 0.37)
        for (double v : {0.0, 0.3, 1.0}) {
            const ON_3dPoint p = srf->PointAt(u, v);
            EXPECT_LT(g->Value(u, v).Distance(gp_Pnt(p.x, p.y, p.z)), 1e-12);
        }
    EXPECT_TRUE(srf->IsPeriodic(0));  // the input is left as it was
}

TEST(BorderConversion, BadDataFailsCleanly)
{
    struct Bad {
        const char* name;
        std::function<void(ON_Brep&)> spoil;
    };
    const std::vector<Bad> bad = {
        {"NaN control point",
         [](ON_Brep& b) {
             auto* s = dynamic_cast<ON_NurbsSurface*>(b.m_S[0]);
             s->CV(0, 0)[0] = std::nan("");
         }},
        {"infinite vertex", [](ON_Brep& b) { b.m_V[0].point.x = HUGE_VAL; }},
        {"zero weight",
         [](ON_Brep& b) {
             auto* s = dynamic_cast<ON_NurbsSurface*>(b.m_S[0]);
             // A control point has a fourth coordinate only once the surface is rational, so this
             // has to precede the write to index 3.
             s->MakeRational();
             s->CV(1, 1)[3] = 0.0;
         }},
        {"decreasing knots",
         [](ON_Brep& b) {
             auto* s = dynamic_cast<ON_NurbsSurface*>(b.m_S[0]);
             s->SetKnot(0, 0, 5.0);
         }},
        {"trim without edge",
         [](ON_Brep& b) {
             // The type still claims an edge while the index names none.
             b.m_T[0].m_ei = -1;
             b.m_T[0].m_type = ON_BrepTrim::boundary;
         }},
        {"singular trim on a side that does not collapse",
         [](ON_Brep& b) {
             ON_BrepTrim& t = b.m_T[0];
             t.m_ei = -1;
             t.m_type = ON_BrepTrim::singular;
             // With both ends on one vertex the topology suits a singular trim. Only the geometry
             // contradicts it, because this side of the plane has length.
             t.m_vi[1] = t.m_vi[0];
         }},
    };
    for (const Bad& x : bad) {
        SCOPED_TRACE(x.name);
        std::unique_ptr<ON_Brep> brep = bordertest::PlaneFace(0, 1, 0, 1, 0);
        x.spoil(*brep);
        TopoDS_Shape shape;
        zh::ShapeIndexMaps maps;
        // The spoiled brep goes in without an IsValid check, so the conversion itself has to
        // notice the bad data.
        EXPECT_FALSE(zh::ToShape(*brep, 1e-6, shape, &maps));
        EXPECT_TRUE(shape.IsNull());
    }
}

TEST(BorderConversion, AnOpenCascadeFailureInsideTheGuardIsAFailure)
{
    std::unique_ptr<ON_Brep> brep = bordertest::PlaneFace(0, 1, 0, 1, 0);
    TopoDS_Shape shape;
    zh::ThrowInNextBorderCallForTesting();
    std::string why;
    EXPECT_FALSE(zh::ToShape(*brep, 1e-6, shape, nullptr, &why));
    EXPECT_NE(why.find("injected"), std::string::npos);
    // The hook fires once, so this call succeeds. It also fills shape, so that the null from
    // FromShape below is due to the newly armed throw and not to an empty input.
    EXPECT_TRUE(zh::ToShape(*brep, 1e-6, shape));  // the next call is normal again
    zh::ThrowInNextBorderCallForTesting();
    EXPECT_EQ(zh::FromShape(shape, 1e-6), nullptr);
}

// A trim whose parametrisation is far from its edge's: the 2-D line is traversed with
// a cubic speed profile against an evenly parametrised edge. SameParameter re-fits it;
// the result is valid and within the cap, else the conversion fails.
TEST(BorderConversion, TrimFarFromLinearAgainstItsEdgeIsRefittedOrRefused)
{
    std::unique_ptr<ON_Brep> brep = bordertest::PlaneFace(0, 1, 0, 1, 0);
    // The trim along v = 0 (the first one): replace its 2-D line by a cubic with the
    // same trace but a non-linear parameter: control points at 0, 0.9, 0.95, 1.
    const ON_BrepTrim& t = brep->m_T[0];
    ASSERT_EQ(t.m_iso, ON_BrepTrim::S_iso);
    auto* c = new ON_NurbsCurve(2, false, 4, 4);
    // Halfway through the domain the cubic is at (0 + 3 * 0.9 + 3 * 0.95 + 1) / 8, about 0.819,
    // where an even parametrisation would be at 0.5.
    const double xs[4] = {0.0, 0.9, 0.95, 1.0};
    for (int i = 0; i < 4; ++i) {
        const double cv[2] = {xs[i], 0.0};
        c->SetCV(i, ON::not_rational, cv);
    }
    const ON_Interval d = t.Domain();
    // Order 4 with 4 control points takes 6 flat knots. Three at each end clamp the curve to its
    // end points, so the trim still meets its vertices, and keep the trim's old domain.
    for (int k = 0; k < 6; ++k) c->SetKnot(k, k < 3 ? d[0] : d[1]);
    const int c2i = brep->AddTrimCurve(c);
    brep->m_T[0].m_c2i = c2i;
    // The trim evaluates through its proxy, so changing m_c2i alone would leave it on the old
    // line.
    brep->m_T[0].SetProxyCurve(c, c->Domain());
    ASSERT_TRUE(brep->IsValid());
    for (double tol : {1e-2, 1e-7}) {
        TopoDS_Shape shape;
        std::string why;
        const bool ok = zh::ToShape(*brep, tol, shape, nullptr, &why);
        if (!ok) {
            // Refusal is accepted at either tolerance, but only with a reason that mentions the
            // tolerance.
            EXPECT_NE(why.find("tolerance"), std::string::npos) << why;
            continue;
        }
        EXPECT_TRUE(BRepCheck_Analyzer(shape).IsValid());
        for (TopExp_Explorer ex(shape, TopAbs_EDGE); ex.More(); ex.Next())
            EXPECT_LE(BRep_Tool::Tolerance(TopoDS::Edge(ex.Current())), 10.0 * tol);
    }
}

TEST(BorderConversion, ToleranceGrownAboveTheCapFailsTheResult)
{
    // A face whose edge lies 0.01 off its trim: fine at tolerance 0.01, refused at 1e-4.
    std::unique_ptr<ON_Brep> brep = bordertest::PlaneFace(0, 1, 0, 1, 0);
    auto* e = dynamic_cast<ON_NurbsCurve*>(brep->m_C3[brep->m_E[0].m_c3i]);
    ASSERT_NE(e, nullptr);
    // Only the edge's curve is lifted; the surface and the trims stay, which opens the gap of
    // 0.01.
    for (int i = 0; i < e->CVCount(); ++i) e->CV(i)[2] += 0.01;
    TopoDS_Shape shape;
    // Creation tolerances are the largest of the requested one, the component's own and 1e-7.
    // Unsetting the stored ones makes the requested value decide the outcome.
    brep->m_E[0].m_tolerance = ON_UNSET_VALUE;
    for (int vi = 0; vi < brep->m_V.Count(); ++vi) brep->m_V[vi].m_tolerance = ON_UNSET_VALUE;
    EXPECT_TRUE(zh::ToShape(*brep, 0.02, shape));
    // The cap is 10 * 1e-4 = 1e-3, below the gap of 0.01. In the call above, 0.02 covers the gap
    // from the start.
    EXPECT_FALSE(zh::ToShape(*brep, 1e-4, shape));
}

}  // namespace

namespace {

// A brep record the border's fuzz target once found: an edge curve whose clamping
// made OpenCASCADE throw (and lose memory) inside its knot insertion. It now reads
// and converts cleanly (or fails cleanly), leaving the brep as it was.
TEST(BorderConversion, FuzzFoundRecordConvertsOrFailsCleanly)
{
    const char* dir = std::getenv("ORVANE_TEST_DATA");
    ASSERT_NE(dir, nullptr);
    std::ifstream in(std::string(dir) + "/brep_unclamped_edge_segment.bin", std::ios::binary);
    ASSERT_TRUE(in.good());
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    zh::MemoryArchive archive(bytes);
    std::unique_ptr<ON_Object> object = zh::ReadObject(archive);
    const auto* brep = dynamic_cast<const ON_Brep*>(object.get());
    ASSERT_NE(brep, nullptr);
    // The brep is serialised before and after the conversions; comparing the bytes shows whether
    // one of them changed the input.
    zh::MemoryArchive before;
    ASSERT_TRUE(zh::WriteObject(before, *brep));
    // The border raises a tolerance of 0.0 to 1e-7, so the second pass runs at the smallest
    // tolerance it uses.
    for (double tolerance : {1e-3, 0.0}) {
        TopoDS_Shape shape;
        zh::ShapeIndexMaps maps;
        if (zh::ToShape(*brep, tolerance, shape, &maps)) {
            std::unique_ptr<ON_Brep> back(zh::FromFaces(maps.faces, tolerance));
            // A null result is allowed here, but a brep that does come back has to be valid.
            if (back) {
                EXPECT_TRUE(back->IsValid());
            }
        } else {
            EXPECT_TRUE(shape.IsNull());
        }
    }
    zh::MemoryArchive after;
    ASSERT_TRUE(zh::WriteObject(after, *brep));
    EXPECT_EQ(after.Buffer(), before.Buffer());
}

}  // namespace
