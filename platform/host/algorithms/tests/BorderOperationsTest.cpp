// Split, trim, join and the intersections computed behind the border: the side a
// trim keeps, the index arrays, joins that keep face order and leave their inputs
// alone, intersections against closed forms, repeatability and bad input.
#include "platform/host/algorithms/rhino_algorithms.h"
#include "platform/host/algorithms/src/zh_border_ops.h"
#include "platform/host/algorithms/tests/BorderTestSupport.h"

#include "platform/host/archive/zh_archive_chunks.h"
#include "platform/host/base/opennurbs_xform.h"
#include "platform/host/brep/rhino_brep_queries.h"
#include "platform/host/brep/zh_object_io.h"
#include "platform/host/geometry/opennurbs_linecurve.h"

#include <BRepPrimAPI_MakeCylinder.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <cmath>
#include <functional>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes BytesOf(const ON_Object& o)
{
    zh::MemoryArchive a;
    EXPECT_TRUE(zh::WriteObject(a, o));
    return a.Buffer();
}

// A vertical fence in the plane x = x0, over y in [y0, y1] and z in [-w, w]; its
// normal (Su x Sv with u along y, v along z) points to +x.
std::unique_ptr<ON_Brep> Fence(double x0, double y0, double y1, double w)
{
    return bordertest::Quad(ON_3dPoint(x0, y0, -w), ON_3dPoint(x0, y1, -w), ON_3dPoint(x0, y0, w), ON_3dPoint(x0, y1, w));
}

bool Contains(const ON_Brep& b, const ON_3dPoint& P)
{
    ON_COMPONENT_INDEX ci;
    double s = 0.0, t = 0.0;
    ON_3dPoint Q;
    return RhinoBrepClosestPoint(b, P, &ci, &s, &t, &Q) && Q.DistanceTo(P) < 1e-6;
}

double Area(const ON_Brep& b) { return bordertest::StandInArea(b); }

// The trim side: a side point and a side value pick the cutter's orientation the way
// a caller does (+1 keep the side point's side, -1 the other, 0 both through a split).
struct SideCase {
    const char* name;
    int side;
};

void PrintTo(const SideCase& c, std::ostream* os) { *os << c.name; }

class TrimSide : public ::testing::TestWithParam<SideCase> {};

TEST_P(TrimSide, KeepsThePieceOfTheSidePointWithAPlaneAndWithABrepCutter)
{
    const int side = GetParam().side;
    std::unique_ptr<ON_Brep> body = bordertest::TwoFaces();  // [0, 2] x [0, 1], faces split at x = 1
    ASSERT_TRUE(body);
    const ON_3dPoint sidePoint(1.75, 0.5, 0.3);            // its foot (1.75, 0.5, 0) is on face 1
    const ON_3dPoint foot(1.75, 0.5, 0.0), other(1.25, 0.5, 0.0), far(0.5, 0.5, 0.0);
    // The cutter crosses face 1 at x = 1.5. Its normal points away from the side point
    // for +1 (the trim keeps what lies behind the normal) and towards it for -1.
    const double nx = side >= 0 ? -1.0 : 1.0;
    for (int form = 0; form < 2; ++form) {
        SCOPED_TRACE(form == 0 ? "plane cutter" : "brep cutter");
        ON_SimpleArray<ON_Brep*> pieces;
        ON_ClassArray<ON_SimpleArray<int>> faceIdx, cutterIdx;
        std::unique_ptr<ON_Brep> fence = Fence(1.5, -0.5, 1.5, 0.5);
        if (nx < 0) fence->Flip();  // m_bRev turns the fence's normal to -x
        const ON_Plane plane(ON_3dPoint(1.5, 0.0, 0.0), ON_3dVector(nx, 0.0, 0.0));
        if (side == 0) {
            ASSERT_TRUE(RhinoBrepSplit(*body, *fence, 0.001, pieces));
            ASSERT_EQ(pieces.Count(), 2);
            EXPECT_NE(Contains(*pieces[0], foot), Contains(*pieces[1], foot));
            EXPECT_NEAR(Area(*pieces[0]) + Area(*pieces[1]), 2.0, 1e-6);
        } else {
            const int kept = form == 0 ? RhinoBrepTrim(*body, plane, 0.001, pieces, &faceIdx, &cutterIdx)
                                       : RhinoBrepTrim(*body, *fence, 0.001, pieces, &faceIdx, &cutterIdx);
            ASSERT_EQ(kept, 1) << zh::border::LastReport().why;
            ASSERT_EQ(pieces.Count(), 1);
            const ON_Brep& piece = *pieces[0];
            EXPECT_TRUE(piece.IsValid());
            EXPECT_EQ(Contains(piece, foot), side == 1);
            EXPECT_EQ(Contains(piece, other), side == -1);
            EXPECT_EQ(Contains(piece, far), side == -1);
            EXPECT_NEAR(Area(piece), side == 1 ? 0.5 : 1.5, 1e-6);
            // Which body faces the piece's faces came from, and which cutter face cut it.
            ASSERT_EQ(faceIdx.Count(), 1);
            ASSERT_EQ(cutterIdx.Count(), 1);
            ASSERT_EQ(faceIdx[0].Count(), piece.m_F.Count());
            for (int fi = 0; fi < piece.m_F.Count(); ++fi) {
                ON_3dPoint P;
                const ON_Interval du = piece.m_F[fi].Domain(0), dv = piece.m_F[fi].Domain(1);
                P = piece.m_F[fi].PointAt(du.ParameterAt(0.5), dv.ParameterAt(0.5));
                EXPECT_EQ(faceIdx[0][fi], P.x < 1.0 ? 0 : 1);
            }
            ASSERT_EQ(cutterIdx[0].Count(), 1);
            EXPECT_EQ(cutterIdx[0][0], 0);
        }
        bordertest::DeleteAll(pieces);
    }
    (void)sidePoint;
}

INSTANTIATE_TEST_SUITE_P(Border, TrimSide,
                         ::testing::Values(SideCase{"KeepSidePoint", 1}, SideCase{"KeepOther", -1},
                                           SideCase{"Both", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BorderOperations, RuledFencesOfEveryHalfWidthTrimTheBody)
{
    std::unique_ptr<ON_Brep> body = bordertest::TwoFaces();
    for (double w : {0.1, 0.5, 1.0, 1000.0}) {
        SCOPED_TRACE(w);
        std::unique_ptr<ON_Brep> fence = Fence(0.6, -0.5, 1.5, w);
        ON_SimpleArray<ON_Brep*> pieces;
        ASSERT_EQ(RhinoBrepTrim(*body, *fence, 0.001, pieces), 1) << zh::border::LastReport().why;
        EXPECT_NEAR(Area(*pieces[0]), 0.6, 1e-6);  // x < 0.6 is behind the +x normal
        bordertest::DeleteAll(pieces);
    }
}

// Part of the body the cutter never touches is kept whatever its side; the cutter
// indices name every cutter face along the kept piece's cut.
TEST(BorderOperations, TrimKeepsUntouchedPartsAndNamesEveryCuttingFace)
{
    std::unique_ptr<ON_Brep> body = bordertest::TwoFaces();
    std::unique_ptr<ON_Brep> apart = bordertest::PlaneFace(5.0, 6.0, 0.0, 1.0, 0.0);  // in front of the cutter
    body->Append(*apart);
    ASSERT_TRUE(body->IsValid());
    // The cutter: two fences in a row at x = 1.5, joined into one brep.
    std::unique_ptr<ON_Brep> lower = Fence(1.5, -0.5, 0.5, 0.5), upper = Fence(1.5, 0.5, 1.5, 0.5);
    ON_SimpleArray<ON_Brep*> parts;
    parts.Append(lower.get());
    parts.Append(upper.get());
    std::unique_ptr<ON_Brep> cutter(RhinoJoinBreps(parts, 0.001));
    ASSERT_TRUE(cutter) << zh::border::LastReport().why;
    ASSERT_EQ(cutter->m_F.Count(), 2);
    ON_SimpleArray<ON_Brep*> pieces;
    ON_ClassArray<ON_SimpleArray<int>> faceIdx, cutterIdx;
    ASSERT_EQ(RhinoBrepTrim(*body, *cutter, 0.001, pieces, &faceIdx, &cutterIdx), 2) << zh::border::LastReport().why;
    // The cut piece behind the fences first (the body's face order), then the face apart.
    EXPECT_NEAR(Area(*pieces[0]), 1.5, 1e-6);
    EXPECT_TRUE(Contains(*pieces[0], ON_3dPoint(0.5, 0.5, 0.0)));
    EXPECT_NEAR(Area(*pieces[1]), 1.0, 1e-6);
    EXPECT_TRUE(Contains(*pieces[1], ON_3dPoint(5.5, 0.5, 0.0)));
    ASSERT_EQ(faceIdx.Count(), 2);
    ASSERT_EQ(faceIdx[1].Count(), 1);
    EXPECT_EQ(faceIdx[1][0], 2);
    ASSERT_EQ(cutterIdx.Count(), 2);
    ASSERT_EQ(cutterIdx[0].Count(), 2);
    EXPECT_EQ(cutterIdx[0][0], 0);
    EXPECT_EQ(cutterIdx[0][1], 1);
    EXPECT_EQ(cutterIdx[1].Count(), 0);
    bordertest::DeleteAll(pieces);
}

TEST(BorderOperations, OpenCutterShorterThanTheBodyLeavesOneSlitPiece)
{
    std::unique_ptr<ON_Brep> body = bordertest::TwoFaces();
    // The fence stops at y = 0.4 inside face 1: it slits the face but cuts nothing off.
    std::unique_ptr<ON_Brep> fence = Fence(1.5, 0.4, 1.5, 0.5);
    ON_SimpleArray<ON_Brep*> pieces;
    ASSERT_TRUE(RhinoBrepSplit(*body, *fence, 0.001, pieces)) << zh::border::LastReport().why;
    ASSERT_EQ(pieces.Count(), 1);
    EXPECT_TRUE(pieces[0]->IsValid());
    EXPECT_NEAR(Area(*pieces[0]), 2.0, 1e-6);
    bordertest::DeleteAll(pieces);
}

// A plane cutting a triangle with legs 0.025 off the corner (2, 1) of the body: the
// corner lies 0.0177 from the plane. Within the fuzzy value 0.02 the Boolean takes the
// plane as touching the corner (the vertex and the plane carry the tolerance too) and
// cuts nothing, so no sliver (area 3.1e-4 < 0.02^2) is made; at 0.005 the triangle is
// a real piece and is cut off.
TEST(BorderOperations, CutNearACornerLeavesNoSliver)
{
    std::unique_ptr<ON_Brep> body = bordertest::TwoFaces();
    const double leg = 0.025;
    const ON_Plane plane(ON_3dPoint(2.0 - leg / 2, 1.0 - leg / 2, 0.0), ON_3dVector(1.0, 1.0, 0.0));
    ON_SimpleArray<ON_Brep*> pieces;
    EXPECT_EQ(RhinoBrepTrim(*body, plane, 0.02, pieces), 0);
    EXPECT_EQ(pieces.Count(), 0);
    EXPECT_EQ(zh::border::LastReport().dropped_slivers, 0);
    ASSERT_EQ(RhinoBrepTrim(*body, plane, 0.005, pieces), 1) << zh::border::LastReport().why;
    EXPECT_EQ(zh::border::LastReport().dropped_slivers, 0);
    EXPECT_NEAR(Area(*pieces[0]), 2.0 - leg * leg / 2, 1e-6);
    bordertest::DeleteAll(pieces);
}

TEST(BorderOperations, TwoFacesSharingAnEdgeJoinInOrderAndLeaveTheirInputsAlone)
{
    std::unique_ptr<ON_Brep> a = bordertest::PlaneFace(1.0, 2.0, 0.0, 1.0, 0.0);
    std::unique_ptr<ON_Brep> b = bordertest::PlaneFace(0.0, 1.0, 0.0, 1.0, 0.0);
    b->Flip();  // opposite orientation: the join makes it consistent
    const Bytes aBefore = BytesOf(*a), bBefore = BytesOf(*b);
    ON_SimpleArray<ON_Brep*> in;
    in.Append(a.get());
    in.Append(b.get());
    std::unique_ptr<ON_Brep> joined(RhinoJoinBreps(in, 0.01));
    ASSERT_TRUE(joined) << zh::border::LastReport().why;
    EXPECT_TRUE(joined->IsValid());
    ASSERT_EQ(joined->m_F.Count(), 2);
    // Face order of the inputs: a's face first.
    EXPECT_GT(joined->m_F[0].PointAt(joined->m_F[0].Domain(0).Mid(), joined->m_F[0].Domain(1).Mid()).x, 1.0);
    EXPECT_LT(joined->m_F[1].PointAt(joined->m_F[1].Domain(0).Mid(), joined->m_F[1].Domain(1).Mid()).x, 1.0);
    int shared = 0;
    for (int ei = 0; ei < joined->m_E.Count(); ++ei) shared += joined->m_E[ei].m_ti.Count() == 2;
    EXPECT_EQ(shared, 1);
    // Consistent orientation: both normals the same way after m_bRev.
    auto normal = [&](int fi) {
        const ON_BrepFace& f = joined->m_F[fi];
        ON_3dVector n = f.NormalAt(f.Domain(0).Mid(), f.Domain(1).Mid());
        return f.m_bRev ? -n.z : n.z;
    };
    EXPECT_GT(normal(0) * normal(1), 0.0);
    EXPECT_EQ(BytesOf(*a), aBefore);
    EXPECT_EQ(BytesOf(*b), bBefore);
    EXPECT_EQ(in.Count(), 2);

    // Array form: two apart stay two, and joinable ones one.
    std::unique_ptr<ON_Brep> c = bordertest::PlaneFace(5.0, 6.0, 0.0, 1.0, 0.0);
    in.Append(c.get());
    ON_SimpleArray<ON_Brep*> out;
    ASSERT_TRUE(RhinoJoinBreps(in, out, 0.01));
    ASSERT_EQ(out.Count(), 2);
    EXPECT_EQ(out[0]->m_F.Count(), 2);
    EXPECT_EQ(out[1]->m_F.Count(), 1);
    EXPECT_EQ(RhinoJoinBreps(in, 0.01), nullptr);  // not one brep
    bordertest::DeleteAll(out);

    // Into a target: the target changes only when the join succeeds.
    ON_Brep target(*a);
    EXPECT_FALSE(RhinoJoinBreps(target, *c, 0.01, true));
    EXPECT_EQ(BytesOf(target), aBefore);
    EXPECT_TRUE(RhinoJoinBreps(target, *b, 0.01, true));
    EXPECT_EQ(target.m_F.Count(), 2);
    EXPECT_TRUE(target.IsValid());
    EXPECT_EQ(BytesOf(*b), bBefore);
}

// A face lying on another: sewing would close the two into a flat pillow (or a
// non-manifold edge with their neighbour). The join refuses; the array form too.
TEST(BorderOperations, CoincidentFacesAreNotSewnTogether)
{
    std::unique_ptr<ON_Brep> a = bordertest::PlaneFace(0.0, 1.0, 0.0, 1.0, 0.0);
    std::unique_ptr<ON_Brep> b = bordertest::PlaneFace(1.0, 2.0, 0.0, 1.0, 0.0);
    std::unique_ptr<ON_Brep> c = bordertest::PlaneFace(1.0, 2.0, 0.0, 1.0, 0.0);  // on top of b
    ON_SimpleArray<ON_Brep*> in;
    in.Append(a.get());
    in.Append(b.get());
    in.Append(c.get());
    EXPECT_EQ(RhinoJoinBreps(in, 0.01), nullptr);
    EXPECT_NE(zh::border::LastReport().why.find("coincident"), std::string::npos) << zh::border::LastReport().why;
    ON_SimpleArray<ON_Brep*> out;
    EXPECT_FALSE(RhinoJoinBreps(in, out, 0.01));
    EXPECT_EQ(out.Count(), 0);
    // Without the duplicate the same faces join.
    in.Remove(2);
    std::unique_ptr<ON_Brep> joined(RhinoJoinBreps(in, 0.01));
    ASSERT_TRUE(joined);
    EXPECT_EQ(joined->m_F.Count(), 2);
}

// A cylinder of radius 1 about z over z in [0, 2] (its side face only).
std::unique_ptr<ON_Brep> CylinderSide()
{
    const TopoDS_Shape cyl = BRepPrimAPI_MakeCylinder(1.0, 2.0).Shape();
    TopExp_Explorer ex(cyl, TopAbs_FACE);
    std::unique_ptr<ON_Brep> b(zh::FromShape(ex.Current(), 1e-7));
    EXPECT_TRUE(b);
    EXPECT_NEAR(bordertest::StandInArea(*b), 4.0 * M_PI, 1e-6);
    return b;
}

TEST(BorderOperations, PlaneAndCylinderMeetInTheirClosedFormCurves)
{
    std::unique_ptr<ON_Brep> cyl = CylinderSide();
    const double tol = 1e-4;
    {
        // z = 1: the unit circle.
        std::unique_ptr<ON_Brep> plane = bordertest::PlaneFace(-2.0, 2.0, -2.0, 2.0, 1.0);
        ON_SimpleArray<ON_Curve*> curves;
        ASSERT_TRUE(RhinoIntersectBreps(*cyl, *plane, tol, curves)) << zh::border::LastReport().why;
        ASSERT_EQ(curves.Count(), 1);
        EXPECT_TRUE(curves[0]->IsClosed());
        for (int k = 0; k <= 40; ++k) {
            const ON_3dPoint p = curves[0]->PointAt(curves[0]->Domain().ParameterAt(k / 40.0));
            EXPECT_NEAR(std::hypot(p.x, p.y), 1.0, tol);
            EXPECT_NEAR(p.z, 1.0, tol);
        }
        bordertest::DeleteAll(curves);
    }
    {
        // x = 0.5: two lines at y = +-sqrt(0.75) over z in [0, 2].
        std::unique_ptr<ON_Brep> plane =
            bordertest::Quad(ON_3dPoint(0.5, -2, -1), ON_3dPoint(0.5, 2, -1), ON_3dPoint(0.5, -2, 3), ON_3dPoint(0.5, 2, 3));
        ON_SimpleArray<ON_Curve*> curves;
        ASSERT_TRUE(RhinoIntersectBreps(*cyl, *plane, tol, curves)) << zh::border::LastReport().why;
        ASSERT_EQ(curves.Count(), 2);
        for (int i = 0; i < 2; ++i) {
            double len = 0.0;
            ASSERT_TRUE(curves[i]->GetLength(&len));
            EXPECT_NEAR(len, 2.0, tol);
            for (int k = 0; k <= 10; ++k) {
                const ON_3dPoint p = curves[i]->PointAt(curves[i]->Domain().ParameterAt(k / 10.0));
                EXPECT_NEAR(p.x, 0.5, tol);
                EXPECT_NEAR(std::fabs(p.y), std::sqrt(0.75), tol);
            }
        }
        bordertest::DeleteAll(curves);
    }
}

TEST(BorderOperations, LineThroughABoxGivesTwoPointsInCurveOrder)
{
    std::unique_ptr<ON_Brep> box = bordertest::Box(2.0, 1.0, 1.0);
    for (bool reversed : {false, true}) {
        ON_LineCurve line(ON_3dPoint(-1.0, 0.5, 0.25), ON_3dPoint(3.0, 0.5, 0.25));
        if (reversed) line.Reverse();
        ON_SimpleArray<ON_Curve*> curves;
        ON_3dPointArray points;
        ASSERT_TRUE(RhinoCurveBrepIntersect(line, *box, 1e-6, curves, points)) << zh::border::LastReport().why;
        EXPECT_EQ(curves.Count(), 0);
        ASSERT_EQ(points.Count(), 2);
        EXPECT_NEAR(points[0].x, reversed ? 2.0 : 0.0, 1e-9);
        EXPECT_NEAR(points[1].x, reversed ? 0.0 : 2.0, 1e-9);
        EXPECT_NEAR(points[0].z, 0.25, 1e-9);
        bordertest::DeleteAll(curves);
    }
    // A curve lying in the bottom face: one overlap curve along it, no points.
    ON_LineCurve inFace(ON_3dPoint(0.5, 0.5, 0.0), ON_3dPoint(1.5, 0.5, 0.0));
    ON_SimpleArray<ON_Curve*> curves;
    ON_3dPointArray points;
    ASSERT_TRUE(RhinoCurveBrepIntersect(inFace, *box, 1e-6, curves, points)) << zh::border::LastReport().why;
    ASSERT_EQ(curves.Count(), 1);
    EXPECT_EQ(points.Count(), 0);
    EXPECT_NEAR(curves[0]->PointAtStart().x, 0.5, 1e-9);
    EXPECT_NEAR(curves[0]->PointAtEnd().x, 1.5, 1e-9);
    bordertest::DeleteAll(curves);
}

// Every operation twice on the same input: the archive bytes of the results agree.
TEST(BorderOperations, EveryOperationRepeatsToTheByte)
{
    std::unique_ptr<ON_Brep> body = bordertest::TwoFaces();
    std::unique_ptr<ON_Brep> fence = Fence(1.5, -0.5, 1.5, 0.5);
    std::unique_ptr<ON_Brep> cyl = CylinderSide();
    std::unique_ptr<ON_Brep> plane = bordertest::PlaneFace(-2.0, 2.0, -2.0, 2.0, 1.0);
    std::unique_ptr<ON_Brep> other = bordertest::PlaneFace(2.0, 3.0, 0.0, 1.0, 0.0);
    auto run = [&]() {
        std::vector<Bytes> out;
        ON_SimpleArray<ON_Brep*> pieces;
        EXPECT_TRUE(RhinoBrepSplit(*body, *fence, 0.001, pieces));
        EXPECT_EQ(RhinoBrepTrim(*body, *fence, 0.001, pieces), 1);
        EXPECT_EQ(RhinoBrepTrim(*body, ON_Plane(ON_3dPoint(0.7, 0, 0), ON_3dVector(1, 0, 0)), 0.001, pieces), 1);
        ON_SimpleArray<ON_Brep*> in;
        in.Append(body.get());
        in.Append(other.get());
        ON_Brep* joined = RhinoJoinBreps(in, 0.01);
        EXPECT_NE(joined, nullptr);
        if (joined) pieces.Append(joined);
        for (int i = 0; i < pieces.Count(); ++i) out.push_back(BytesOf(*pieces[i]));
        bordertest::DeleteAll(pieces);
        ON_SimpleArray<ON_Curve*> curves;
        EXPECT_TRUE(RhinoIntersectBreps(*cyl, *plane, 1e-4, curves));
        ON_LineCurve line(ON_3dPoint(0, 0, -1), ON_3dPoint(0.2, 0.1, 3));
        ON_3dPointArray points;
        EXPECT_TRUE(RhinoCurveBrepIntersect(line, *plane, 1e-6, curves, points));
        for (int i = 0; i < curves.Count(); ++i) out.push_back(BytesOf(*curves[i]));
        bordertest::DeleteAll(curves);
        EXPECT_EQ(points.Count(), 1);
        return out;
    };
    const std::vector<Bytes> first = run();
    EXPECT_EQ(first.size(), 6u);  // 2 split pieces, 2 trims, 1 join, 1 circle
    EXPECT_EQ(run(), first);
}

TEST(BorderOperations, AnOpenCascadeExceptionComesBackAsTheFailureValue)
{
    std::unique_ptr<ON_Brep> body = bordertest::TwoFaces();
    std::unique_ptr<ON_Brep> fence = Fence(1.5, -0.5, 1.5, 0.5);
    ON_SimpleArray<ON_Brep*> pieces;
    ON_ClassArray<ON_SimpleArray<int>> faceIdx;
    zh::ThrowInNextBorderCallForTesting();
    EXPECT_EQ(RhinoBrepTrim(*body, *fence, 0.001, pieces, &faceIdx), 0);
    EXPECT_EQ(pieces.Count(), 0);
    EXPECT_EQ(faceIdx.Count(), 0);
    EXPECT_NE(zh::border::LastReport().why.find("injected"), std::string::npos);
    zh::ThrowInNextBorderCallForTesting();
    ON_SimpleArray<ON_Curve*> curves;
    EXPECT_FALSE(RhinoIntersectBreps(*body, *fence, 0.001, curves));
    EXPECT_EQ(curves.Count(), 0);
}

// The bad input of every operation: the failure value, output arrays as they were,
// inputs unchanged, no exception.
TEST(BorderOperations, BadInputAnswersTheFailureValueAndLosesNothing)
{
    struct Bad {
        const char* name;
        double tol;
        std::function<void(ON_Brep&)> spoil;  // applied to a copy of the body
        bool cutterMisses = false;
    };
    const double nan = std::nan("");
    const std::vector<Bad> bad = {
        {"tolerance 0", 0.0, nullptr},
        {"negative tolerance", -0.01, nullptr},
        {"NaN tolerance", nan, nullptr},
        {"tolerance 1e3", 1e3, nullptr},
        {"NaN control point", 0.001, [=](ON_Brep& b) { dynamic_cast<ON_NurbsSurface*>(b.m_S[0])->CV(0, 0)[1] = nan; }},
        {"infinite control point", 0.001,
         [](ON_Brep& b) { dynamic_cast<ON_NurbsSurface*>(b.m_S[0])->CV(1, 1)[2] = HUGE_VAL; }},
        {"weight 0", 0.001,
         [](ON_Brep& b) {
             auto* s = dynamic_cast<ON_NurbsSurface*>(b.m_S[0]);
             s->MakeRational();
             s->CV(0, 1)[3] = 0.0;
         }},
        {"negative weight", 0.001,
         [](ON_Brep& b) {
             auto* s = dynamic_cast<ON_NurbsSurface*>(b.m_S[0]);
             s->MakeRational();
             for (int k = 0; k < 4; ++k) s->CV(1, 0)[k] *= -1.0;
         }},
        {"1e6 from the origin", 0.001,
         [](ON_Brep& b) { b.Transform(ON_Xform::TranslationTransformation(ON_3dVector(1e6, 0, 0))); }},
        {"trim without edge", 0.001,
         [](ON_Brep& b) {
             b.m_T[0].m_ei = -1;
             b.m_T[0].m_type = ON_BrepTrim::boundary;
         }},
        {"singular trim on a side that does not collapse", 0.001,
         [](ON_Brep& b) {
             ON_BrepTrim& t = b.m_T[0];
             t.m_ei = -1;
             t.m_type = ON_BrepTrim::singular;
             t.m_vi[1] = t.m_vi[0];
         }},
        {"zero-area face", 0.001,
         [](ON_Brep& b) {
             auto* s = dynamic_cast<ON_NurbsSurface*>(b.m_S[0]);
             for (int i = 0; i < 2; ++i)
                 for (int j = 0; j < 2; ++j) s->SetCV(i, j, ON_3dPoint(0.5, 0.5, 0.0));
         }},
        {"cutter that misses", 0.001, nullptr, true},
    };
    std::unique_ptr<ON_Brep> good = bordertest::TwoFaces();
    for (const Bad& x : bad) {
        SCOPED_TRACE(x.name);
        ON_Brep body(*good);
        if (x.spoil) x.spoil(body);
        std::unique_ptr<ON_Brep> fence = x.cutterMisses ? Fence(7.5, -0.5, 1.5, 0.5) : Fence(1.5, -0.5, 1.5, 0.5);
        const Bytes fenceBefore = BytesOf(*fence);
        const Bytes bodyBefore = x.spoil ? Bytes() : BytesOf(body);
        ON_Brep* sentinel = new ON_Brep(*good);
        ON_SimpleArray<ON_Brep*> pieces;
        pieces.Append(sentinel);
        ON_ClassArray<ON_SimpleArray<int>> faceIdx;
        faceIdx.AppendNew().Append(42);
        ON_SimpleArray<ON_Curve*> curves;
        ON_3dPointArray points;
        points.Append(ON_3dPoint(9, 9, 9));
        bool raised = true;
        EXPECT_FALSE(RhinoBrepSplit(body, *fence, x.tol, pieces, &raised));
        EXPECT_FALSE(raised);
        EXPECT_EQ(RhinoBrepTrim(body, *fence, x.tol, pieces, &faceIdx), 0);
        if (!x.cutterMisses) {
            EXPECT_EQ(RhinoBrepTrim(body, ON_Plane(ON_3dPoint(1.5, 0, 0), ON_3dVector(1, 0, 0)), x.tol, pieces, &faceIdx), 0);
            EXPECT_FALSE(RhinoIntersectBreps(body, *fence, x.tol, curves, &points));
            ON_LineCurve line(ON_3dPoint(0.5, 0.5, -1), ON_3dPoint(0.5, 0.5, 1));
            EXPECT_FALSE(RhinoCurveBrepIntersect(line, body, x.tol, curves, points));
            ON_SimpleArray<ON_Brep*> in;
            in.Append(&body);
            in.Append(fence.get());
            EXPECT_EQ(RhinoJoinBreps(in, x.tol), nullptr);
            ON_SimpleArray<ON_Brep*> joined;
            EXPECT_FALSE(RhinoJoinBreps(in, joined, x.tol));
            EXPECT_EQ(joined.Count(), 0);
            ON_Brep target(*fence);
            EXPECT_FALSE(RhinoJoinBreps(target, body, x.tol, false));
            EXPECT_EQ(BytesOf(target), fenceBefore);
        }
        ASSERT_EQ(pieces.Count(), 1);
        EXPECT_EQ(pieces[0], sentinel);
        ASSERT_EQ(faceIdx.Count(), 1);
        EXPECT_EQ(faceIdx[0][0], 42);
        EXPECT_EQ(curves.Count(), 0);
        ASSERT_EQ(points.Count(), 1);
        EXPECT_EQ(BytesOf(*fence), fenceBefore);
        if (!x.spoil) {
            EXPECT_EQ(BytesOf(body), bodyBefore);
        }
        bordertest::DeleteAll(pieces);
    }
    // Empty arrays and null entries.
    ON_SimpleArray<ON_Brep*> none, joined;
    EXPECT_EQ(RhinoJoinBreps(none, 0.01), nullptr);
    EXPECT_FALSE(RhinoJoinBreps(none, joined, 0.01));
    none.Append(nullptr);
    EXPECT_EQ(RhinoJoinBreps(none, 0.01), nullptr);
    EXPECT_FALSE(RhinoJoinBreps(none, joined, 0.01));
    EXPECT_EQ(joined.Count(), 0);
}

}  // namespace
