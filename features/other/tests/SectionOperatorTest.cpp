// The section analysis: plane layouts against their closed forms, sections of
// a box in the stand-in document, colours, labels and the scale suggestion.
#include "features/other/RynSectionOperator.h"

#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrNumberText.h"
#include "framework/HevKrParList.h"
#include "framework/HevKrParUIValue.h"
#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "model/features/HevKrAnalysisDefinition.h"
#include "model/features/HevKrPartDocument.h"
#include "model/features/HevKrPartIterator.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/tests/StandInDocument.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "model/document/HevKrMessageFile.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/mesh/opennurbs_mesh.h"
#include "testing/OrvaneDocumentBytes.h"
#include "testing/OrvaneMessageLines.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// The points of every section polyline of a result; false (nothing more
// collected) when a section is not a body.
bool SectionPoints(const HevKrSectionAnalysisResultCurve& result, std::vector<Krx3DPoint>& out) {
    // Walks from the result's objects to their edges and on to the polyline points. Points are
    // appended to out, which is not cleared first, and those of earlier sections stay in it when a
    // later one makes the function return false.
    for (const HevKrRefPtr<HevKrTopObject>& curve : result.GetTopObjectList()) {
        auto* body = dynamic_cast<HevKrTopBody*>(curve.Get());
        if (body == nullptr) return false;
        std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
        body->GetEdgesWithSenses(edges, 0);
        for (const HevKrRefPtr<HevKrTopEdge>& edge : edges) {
            std::vector<double> xyz;
            edge->GetPolylinePoints(xyz);
            // Coordinates come as a flat x, y, z list. Adding to i instead of subtracting from the
            // unsigned size keeps an empty list from wrapping round, and an incomplete last triple
            // is dropped: 7 numbers give 2 points.
            for (std::size_t i = 0; i + 2 < xyz.size(); i += 3) out.emplace_back(xyz[i], xyz[i + 1], xyz[i + 2]);
        }
    }
    return true;
}

// Fixture that holds a section operator with its own template list. Tests change entries through
// List(), then call ComputePlanes for the layout alone, UpdateDisplay for colours, labels and
// scale, or Execute for the whole analysis.
class SectionOperatorTest : public StandInDocumentTest {
protected:
    // Also called by tests in the middle of a loop, to begin each case with a new operator and
    // list. The list must be set before UpdateInputMode, and a missing list ends the set-up here.
    void SetUp() override {
        StandInDocumentTest::SetUp();
        op = HevKrMakeRef<RynSectionOperator>();
        HevKrRefPtr<HevKrParList> list;
        op->CreateParameterList(list);
        ASSERT_TRUE(list);
        op->SetParameterList(list);
        op->UpdateInputMode();
    }
    HevKrParList* List() { return op->GetParameterList(); }
    // Coordinate c of every plane's origin, and checks each normal is the axis.
    std::vector<double> Coordinates(int c) {
        // Reads the origins only, in the order of GetPlanes; the tests that depend on the normals
        // compare them on their own.
        std::vector<double> out;
        for (const KrxMatPlane& plane : op->GetPlanes()) {
            Krx3DPoint o;
            plane.GetOrigin(o);
            out.push_back(o[c]);
        }
        return out;
    }
    void ExpectValues(const std::vector<double>& got, const std::vector<double>& want, const char* what) {
        // The sizes must agree first, because the loop indexes want by the length of got. A fatal
        // failure leaves only this helper; the calling test goes on.
        ASSERT_EQ(got.size(), want.size()) << what;
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-9) << what << " #" << i;
    }
    // A box on the x axis from lo to hi, for the axis layouts: a plane
    // surface object spanning it.
    void AddSpan(double lo, double hi) {
        // The sheet lies in z = 0 and is 2 wide in y, from -1 to 1. The tests use only its x range
        // as the span to divide.
        ON_PlaneSurface* plane = new ON_PlaneSurface(ON_Plane::World_xy);
        plane->SetExtents(0, ON_Interval(lo, hi), true);
        plane->SetExtents(1, ON_Interval(-1.0, 1.0), true);
        // Create takes over the surface behind this pointer, so there is no delete for it.
        ON_Surface* surface = plane;
        std::unique_ptr<ON_Brep> brep(ON_Brep::Create(surface));
        ASSERT_NE(Doc()->AddBrepObject(*brep), nullptr);
    }
    // The parabolic patch z = c x^2 over x in [-10, 10], y in [0, 10]: a
    // quadratic Bezier in x, linear in y.
    void AddParabolicPatch(double c) {
        // Dimension 3, not rational, orders 3 and 2 with 3 and 2 control points. With as many
        // points as the order in each direction, the clamped knots give a single Bezier span.
        ON_NurbsSurface surface(3, false, 3, 2, 3, 2);
        const double xs[3] = {-10.0, 0.0, 10.0};
        // The middle control height is where the end tangents meet: 100c - 10 * 20c = -100c. At x
        // = 0 the curve is then (100c - 200c + 100c) / 4 = 0, as c x^2 requires.
        const double zs[3] = {100.0 * c, -100.0 * c, 100.0 * c};
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 2; ++j) surface.SetCV(i, j, ON_3dPoint(xs[i], 10.0 * j, zs[i]));
        }
        surface.MakeClampedUniformKnotVector(0);
        surface.MakeClampedUniformKnotVector(1);
        // The brep deletes the surface it is given, so it gets a copy from the heap and never the
        // local one.
        ON_Surface* copy = new ON_NurbsSurface(surface);
        std::unique_ptr<ON_Brep> brep(ON_Brep::Create(copy));
        ASSERT_TRUE(brep);
        ASSERT_NE(Doc()->AddBrepObject(*brep), nullptr);
    }
    // Replaced by every SetUp call, so a plain pointer from GetParameterList or GetResults must
    // not be kept across one.
    HevKrRefPtr<RynSectionOperator> op;
};

TEST_F(SectionOperatorTest, TemplateHoldsTheDefaults) {
    EXPECT_EQ(std::string(HevKrString(op->GetFeatureType()).GetData()), "HevKrSection");
    EXPECT_TRUE(List()->GetBool(u"FeatureVisible"));
    EXPECT_TRUE(List()->GetBool(u"InputAll"));
    EXPECT_TRUE(List()->GetBool(u"XType"));
    EXPECT_EQ(List()->GetInt(u"Number"), 1);
    EXPECT_EQ(List()->GetInt(u"DisplayMode"), 2);
    EXPECT_DOUBLE_EQ(List()->GetDouble(u"ScalingFactor"), 1000.0);
    EXPECT_EQ(List()->GetIntAt(u"SectionColor", 0), 255);
    EXPECT_EQ(List()->GetIntAt(u"SectionColor", 2), 0);
    // The default plane of the free stack faces along z, which is why the stack tests below read
    // coordinate 2 without setting "Direction".
    const KrxMatPlane direction = HevKrParValueAccess(List(), HevKrWString(u"Direction")).GetPlane();
    Krx3DVector n;
    direction.GetNormal(n);
    EXPECT_NEAR(n[2], 1.0, 1e-12);
    // Copies are independent.
    HevKrRefPtr<HevKrParList> other;
    // A second call must build a new list; if the operator handed out its own, the 7 written here
    // would show up in List().
    op->CreateParameterList(other);
    other->SetInt(u"Number", 7);
    EXPECT_EQ(List()->GetInt(u"Number"), 1);
}

TEST_F(SectionOperatorTest, AxisLayoutsFollowTheirClosedForms) {
    // One layout over a span [lo, hi] on x. Type 0 lays out "Number" planes, type 1 lays planes at
    // multiples of "XDistance"; each case sets both entries, though only one of them steers its
    // type.
    struct Case {
        const char* name;
        double lo, hi;
        int type;
        int number;
        double distance;
        std::vector<double> expected;
    };
    // By number, n planes cut the span into n + 1 parts: 400 / 4 = 100. By distance, the limits
    // divided by the distance are truncated: -150 / 100 gives -1 and 420 / 100 gives 4, so planes
    // run from -100 to 400. For 1 / 0.3 only the plane at 0 is expected, not 0.3, 0.6 and 0.9 as
    // well.
    const Case cases[] = {
        {"three planes", 0, 400, 0, 3, 100, {100, 200, 300}},
        {"by distance, truncated towards zero", -150, 420, 1, 1, 100, {-100, 0, 100, 200, 300, 400}},
        {"fractional distance", 0, 10, 1, 1, 1.5, {0, 1.5, 3, 4.5, 6, 7.5, 9}},
        {"aligned length truncates to one plane", 0, 1, 1, 1, 0.3, {0}},
        {"zero distance gives none", 0, 10, 1, 1, 0.0, {}},
        {"negative distance gives none", 0, 10, 1, 1, -5.0, {}},
        {"count 0 gives none", 0, 10, 0, 0, 100, {}},
        {"negative count gives none", 0, 10, 0, -4, 100, {}},
        {"distance not a number gives none", 0, 10, 1, 1, std::nan(""), {}},
    };
    for (const Case& c : cases) {
        // The expected values hold for one span alone. Without starting over, the span [-150, 420]
        // would still widen the box of the later cases over [0, 10].
        SetUp();
        AddSpan(c.lo, c.hi);
        List()->SetInt(u"SectionType", c.type);
        List()->SetInt(u"Number", c.number);
        List()->SetDouble(u"XDistance", c.distance);
        op->ComputePlanes();
        ExpectValues(Coordinates(0), c.expected, c.name);
        for (const KrxMatPlane& plane : op->GetPlanes()) {
            Krx3DVector n;
            plane.GetNormal(n);
            // A section plane cuts the same whichever way it faces, so the sign of the normal is
            // left open.
            EXPECT_NEAR(std::fabs(n[0]), 1.0, 1e-12) << c.name;
        }
    }
}

TEST_F(SectionOperatorTest, AbsurdCountsAreBounded) {
    AddSpan(0, 10);
    // Close to the largest 32-bit integer, so arithmetic such as n + 1 still fits, but a list of
    // that many planes would exhaust memory. The count must be cut to the limit, not refused.
    List()->SetInt(u"Number", 2000000000);
    op->ComputePlanes();
    EXPECT_EQ(op->GetPlanes().size(), static_cast<std::size_t>(RynSectionOperator::kMaxPlanesPerAxis));
    List()->SetInt(u"SectionType", 1);
    // 10 / 1e-12 is 1e13, more than a 32-bit count can hold. Only the upper bound is checked, so
    // laying out fewer planes also passes.
    List()->SetDouble(u"XDistance", 1e-12);
    op->ComputePlanes();
    EXPECT_LE(op->GetPlanes().size(), static_cast<std::size_t>(RynSectionOperator::kMaxPlanesPerAxis));
    List()->SetInt(u"SectionType", 2);
    // A position that is not a number must give no plane at all, since every comparison with it is
    // false and a range check alone can let it through.
    List()->SetDouble(u"Position", std::nan(""));
    op->ComputePlanes();
    EXPECT_TRUE(op->GetPlanes().empty());
    // The free stack does not take its count from the box, so it needs the same limit on "Number"
    // by its own path.
    List()->SetInt(u"SectionType", 3);
    List()->SetInt(u"Number", 2000000000);
    op->ComputePlanes();
    EXPECT_EQ(op->GetPlanes().size(), static_cast<std::size_t>(RynSectionOperator::kMaxPlanesPerAxis));
}

TEST_F(SectionOperatorTest, AxisOrderPositionStackAndMirror) {
    AddSpan(0, 400);
    // X before Z.
    List()->SetBool(u"ZType", true);
    // "XType" is still on from the template, so one plane per axis makes two, and their order in
    // the list is checked through the normals.
    List()->SetInt(u"Number", 1);
    op->ComputePlanes();
    ASSERT_EQ(op->GetPlanes().size(), 2u);
    Krx3DVector n0, n1;
    op->GetPlanes()[0].GetNormal(n0);
    op->GetPlanes()[1].GetNormal(n1);
    EXPECT_NEAR(std::fabs(n0[0]), 1.0, 1e-12);
    EXPECT_NEAR(std::fabs(n1[2]), 1.0, 1e-12);
    KrxMatPlane single;
    // Two planes are laid out, so there is no single one to hand out and the call must report
    // false.
    EXPECT_FALSE(op->GetSinglePlane(single));

    // One position, whatever the box.
    List()->SetBool(u"ZType", false);
    List()->SetBool(u"XType", false);
    List()->SetBool(u"YType", true);
    List()->SetInt(u"SectionType", 2);
    List()->SetDouble(u"Position", -250.0);
    // No ComputePlanes call comes between the new settings and this one, so GetSinglePlane has to
    // answer for the list as it stands now and not for the planes of the last layout.
    ASSERT_TRUE(op->GetSinglePlane(single));
    Krx3DPoint o;
    single.GetOrigin(o);
    EXPECT_NEAR(o[1], -250.0, 1e-12);

    // The free-plane stack around "Direction".
    List()->SetInt(u"SectionType", 3);
    List()->SetInt(u"Number", 3);
    List()->SetDouble(u"Distance", 100.0);
    op->ComputePlanes();
    // The stack is centred on the origin of "Direction": plane i of n sits at (i - (n - 1) / 2) *
    // distance, here -100, 0 and 100. "YType" is still on and has no effect on this type.
    ExpectValues(Coordinates(2), {-100, 0, 100}, "stack");

    // Mirrored axis planes, none doubled at the mirror.
    List()->SetInt(u"SectionType", 1);
    List()->SetBool(u"YType", false);
    List()->SetBool(u"XType", true);
    op->SetSymmetryMode(1);
    // The two directions are y and z, so the mirror is the plane x = 0.
    op->SetSymmetryPlane(KrxMatPlane(Krx3DPoint(0, 0, 0), Krx3DVector(0, 1, 0), Krx3DVector(0, 0, 1)));
    op->ComputePlanes();
    // The five planes from 0 to 400 come first and their images follow. The plane at 0 is its own
    // image and is listed once, which makes nine and not ten.
    ExpectValues(Coordinates(0), {0, 100, 200, 300, 400, -100, -200, -300, -400}, "mirror");
    // Free planes are never mirrored.
    List()->SetInt(u"SectionType", 3);
    op->ComputePlanes();
    // The symmetry mode is still on here; mirroring the stack would change the count.
    EXPECT_EQ(op->GetPlanes().size(), 3u);
}

// A true section: planes normal to the guide curves of "Position1". One
// plane in the middle of an unevenly parametrised quadratic over [2, 6] (at
// parameter 4, normal along the tangent there, both from the host curve's
// own evaluation); a closed circle with "Number" 2 gives two planes at its
// seam. A surface is no guide: the free-plane stack is laid out instead.
TEST_F(SectionOperatorTest, TrueSectionPlanesAreNormalToTheGuideCurves) {
    // Replaces the guide in "Position1", so each call drops the one before. Its fatal checks end
    // only the lambda, not the test around it.
    auto guide = [&](const CRhinoObject* object) {
        ASSERT_NE(object, nullptr);
        HevKrRefPtr<HevKrParBase> found;
        List()->FindChild(HevKrWString(u"Position1"), found);
        auto* input = dynamic_cast<HevKrFeatureInput*>(found.Get());
        ASSERT_NE(input, nullptr);
        input->SetFeatureInfos({HevKrFeatureInfo::FromObject(object)});
    };
    // Compares the origin with the point on the curve and takes the dot product of the unit normal
    // and tangent. Its absolute value is used because a plane may face against the curve's
    // direction.
    auto expectNormalTo = [](const KrxMatPlane& plane, const ON_3dPoint& at, const ON_3dVector& tangent,
                             const char* what) {
        Krx3DPoint o;
        Krx3DVector n;
        plane.GetOrigin(o);
        plane.GetNormal(n);
        EXPECT_LT(o.DistanceTo(Krx3DPoint(at.x, at.y, at.z)), 1e-6) << what;
        ON_3dVector t = tangent;
        t.Unitize();
        EXPECT_GT(std::fabs(n[0] * t.x + n[1] * t.y + n[2] * t.z), 1.0 - 1e-6) << what;
    };
    List()->SetInt(u"SectionType", 3);
    List()->SetBool(u"TrueSection", true);

    ON_NurbsCurve quadratic(3, false, 3, 3);
    const ON_3dPoint points[3] = {{0, 0, 0}, {1, 0, 0}, {10, 5, 0}};
    for (int i = 0; i < 3; ++i) quadratic.SetCV(i, points[i]);
    // The host library stores order + count - 2 knots, here 3 + 3 - 2 = 4, without an extra one at
    // either end: 2, 2, 6, 6 gives the domain [2, 6].
    for (int i = 0; i < 4; ++i) quadratic.SetKnot(i, i < 2 ? 2.0 : 6.0);
    ASSERT_TRUE(quadratic.IsValid());
    guide(Doc()->AddCurveObject(quadratic));
    List()->SetInt(u"Number", 1);
    op->ComputePlanes();
    ASSERT_EQ(op->GetPlanes().size(), 1u);
    // Receives the point in the first three places and the first derivative in the next three. At
    // parameter 4 the point is (3, 1.25, 0) and the derivative (2.5, 1.25, 0). The start is much
    // closer to it than the end, so a middle taken by length would lie elsewhere and fail.
    double v[6] = {0, 0, 0, 0, 0, 0};
    ASSERT_TRUE(quadratic.Evaluate(4.0, 1, 3, v));
    expectNormalTo(op->GetPlanes()[0], ON_3dPoint(v[0], v[1], v[2]), ON_3dVector(v[3], v[4], v[5]), "middle");
    KrxMatPlane single;
    EXPECT_TRUE(op->GetSinglePlane(single));

    const ON_ArcCurve circle(ON_Circle(ON_Plane::World_xy, 10.0));
    guide(Doc()->AddCurveObject(circle));
    List()->SetInt(u"Number", 2);
    op->ComputePlanes();
    ASSERT_EQ(op->GetPlanes().size(), 2u);
    // Two planes go to the two ends of the guide, which are the same point on a closed curve; both
    // are therefore compared with the circle's start.
    for (const KrxMatPlane& plane : op->GetPlanes()) {
        expectNormalTo(plane, circle.PointAtStart(), circle.TangentAt(circle.Domain().Min()), "seam");
    }

    ON_PlaneSurface* face = new ON_PlaneSurface(ON_Plane::World_xy);
    face->SetExtents(0, ON_Interval(0.0, 5.0), true);
    face->SetExtents(1, ON_Interval(0.0, 5.0), true);
    ON_Surface* surface = face;
    std::unique_ptr<ON_Brep> brep(ON_Brep::Create(surface));
    guide(Doc()->AddBrepObject(*brep));
    List()->SetDouble(u"Distance", 100.0);
    op->ComputePlanes();
    // With "Number" still 2, the stack puts its planes half a distance to each side of the origin.
    ExpectValues(Coordinates(2), {-50, 50}, "a surface is no guide");
}

// An object reaching outside the box the planes were laid out over makes
// them be laid out again before it is cut: one X plane halves the span
// [0, 100] at 50; a strip over [0, 300] added later moves it to 150, where
// the new object's section lies.
TEST_F(SectionOperatorTest, AnObjectOutsideTheBoxLaysThePlanesOutAgainBeforeItIsCut) {
    AddSpan(0, 100);
    ASSERT_EQ(op->Execute(0), 0);
    ExpectValues(Coordinates(0), {50}, "first");
    ON_PlaneSurface* plane = new ON_PlaneSurface(ON_Plane::World_xy);
    plane->SetExtents(0, ON_Interval(0.0, 300.0), true);
    plane->SetExtents(1, ON_Interval(5.0, 6.0), true);
    ON_Surface* surface = plane;
    std::unique_ptr<ON_Brep> brep(ON_Brep::Create(surface));
    CRhinoObject* wide = Doc()->AddBrepObject(*brep);
    ASSERT_NE(wide, nullptr);
    // The result is asked for directly, with no Execute or ComputePlanes in between, so the new
    // layout can only come from CreateResult itself.
    HevKrAnalysisOperator::ResultRef made = op->CreateResult(HevKrFeatureInfo::FromObject(wide).Get(), false);
    ExpectValues(Coordinates(0), {150}, "laid out again");
    auto* result = dynamic_cast<HevKrSectionAnalysisResultCurve*>(made.Get());
    ASSERT_NE(result, nullptr);
    std::vector<Krx3DPoint> points;
    ASSERT_TRUE(SectionPoints(*result, points));
    // The strip also crosses x = 50, so a cut with the old plane would give a section too; only
    // the position of the points tells the two apart.
    for (const Krx3DPoint& p : points) {
        EXPECT_NEAR(p[0], 150.0, 1e-6);
        EXPECT_GE(p[1], 5.0 - 1e-6);
        EXPECT_LE(p[1], 6.0 + 1e-6);
    }
    // Without this the loop above would pass on an empty list.
    EXPECT_GE(points.size(), 2u);
}

TEST_F(SectionOperatorTest, EmptyDocumentShowsNothing) {
    // Having nothing to analyse is not an error: the return value is the same 0 as after a
    // successful run.
    EXPECT_EQ(op->Execute(0), 0);
    EXPECT_TRUE(op->GetResults().empty());
    EXPECT_TRUE(op->GetLabels().empty());
    EXPECT_FALSE(op->HasExtremes());
}

TEST_F(SectionOperatorTest, BoxSectionsLieInTheirPlanesAndOnTheBox) {
    CRhinoObject* box = AddBox();
    ASSERT_NE(box, nullptr);
    HevKrRefPtr<HevKrFeatureInfo> info = HevKrFeatureInfo::FromObject(box);
    HevKrRefPtr<HevKrTopObject> top = info->GetTopObject();
    ASSERT_TRUE(top);
    Krx3DBox bounds;
    // The limits are measured from the topology of the placed box, so the test does not depend on
    // the size AddBox chooses.
    top->GetBoundingBox(bounds);
    Krx3DPoint lo, hi;
    bounds.GetMin(lo);
    bounds.GetMax(hi);
    List()->SetInt(u"Number", 2);
    ASSERT_EQ(op->Execute(0), 0);
    ASSERT_EQ(op->GetResults().size(), 1u);
    auto* result = dynamic_cast<HevKrSectionAnalysisResultCurve*>(op->GetResults().front().Get());
    ASSERT_NE(result, nullptr);
    EXPECT_FALSE(result->isMeshSection);
    ASSERT_GE(result->GetTopObjectList().size(), 2u);  // one closed section per plane at least
    // Two planes cut the x range into thirds; a box from 0 to 3 would be cut at 1 and 2.
    const double step = (hi[0] - lo[0]) / 3.0;
    int onFirst = 0, onSecond = 0;
    std::vector<Krx3DPoint> points;
    ASSERT_TRUE(SectionPoints(*result, points));
    for (const Krx3DPoint& p : points) {
        const bool first = std::fabs(p[0] - (lo[0] + step)) < 1e-6;
        const bool second = std::fabs(p[0] - (lo[0] + 2 * step)) < 1e-6;
        EXPECT_TRUE(first || second) << p[0];
        onFirst += first;
        onSecond += second;
        // On the box's boundary: y or z at a limit.
        const bool onFace = std::fabs(p[1] - lo[1]) < 1e-6 || std::fabs(p[1] - hi[1]) < 1e-6 ||
                            std::fabs(p[2] - lo[2]) < 1e-6 || std::fabs(p[2] - hi[2]) < 1e-6;
        EXPECT_TRUE(onFace) << p[1] << " " << p[2];
    }
    // Every point was matched to one of the planes above, but that alone would also hold if one
    // plane had cut nothing. The two counters rule this out.
    EXPECT_GT(onFirst, 0);
    EXPECT_GT(onSecond, 0);
    // Colour follows the global section colour while "IndColor" is off.
    HevKrColor color;
    ASSERT_TRUE(result->GetColor(color));
    EXPECT_EQ(color.GetRed(), List()->GetIntAt(u"SectionColor", 0));
    EXPECT_EQ(color.GetGreen(), List()->GetIntAt(u"SectionColor", 1));
    EXPECT_EQ(color.GetBlue(), List()->GetIntAt(u"SectionColor", 2));
    // With "IndColor" on, the list's own colour is used.
    List()->SetBool(u"IndColor", true);
    List()->SetIntAt(u"SectionColor", 0, 10);
    List()->SetIntAt(u"SectionColor", 1, 20);
    List()->SetIntAt(u"SectionColor", 2, 30);
    // Changing the list does not recolour anything by itself. UpdateDisplay passes the new colour
    // on to the existing result, which is why the same pointer is read again without another
    // Execute.
    op->UpdateDisplay();
    ASSERT_TRUE(result->GetColor(color));
    EXPECT_EQ(color.GetRed(), 10);
    EXPECT_EQ(color.GetBlue(), 30);
}

// A result carrying given comb extremes, as the section computation leaves it.
HevKrRefPtr<HevKrSectionAnalysisResultCurve> ResultWithExtremes(double minimum, double maximum) {
    // Lets the label and display tests choose the extremes freely, without a surface that has
    // exactly these curvatures. The two mark points are arbitrary.
    auto result = HevKrMakeRef<HevKrSectionAnalysisResultCurve>();
    result->SetMarks(minimum, Krx3DPoint(1, 2, 3), maximum, Krx3DPoint(4, 5, 6));
    return result;
}

TEST_F(SectionOperatorTest, LabelsAndScaleSuggestion) {
    // A box whose diagonal the suggestion scales by.
    AddSpan(0, 1000);
    // Fills the analysis box, from which the diagonal is read instead of being written out as a
    // number.
    op->ComputePlanes();
    Krx3DPoint lo, hi;
    op->GetAnalysisBox().GetMin(lo);
    op->GetAnalysisBox().GetMax(hi);
    const double diagonal = lo.DistanceTo(hi);

    // One set of extremes with the labels and the scale it must lead to. What minimum and maximum
    // stand for depends on mode: curvatures in 0, radii in 1, distances in 2.
    struct Case {
        const char* name;
        double minimum, maximum;
        int mode;
        bool suggest;
        std::vector<std::string> labels;
        double scale;  // expected "ScalingFactor"
    };
    // In mode 0 the labels show reciprocals, so the roles swap: curvature 0.5 is the smallest
    // radius 2.00 and 0.01 the largest, 100.00. A radius of 5000 is still printed while 10000
    // already counts as infinite. The suggestion makes the highest comb a tenth of the diagonal:
    // for a diagonal near 1000 and curvature 0.05 it is about 2000. Curvatures above 1000 count as
    // 1000.
    const Case cases[] = {
        {"curvature labels", 0.01, 0.5, 0, false, {"Min R:    2.00", "Max R:  100.00"}, 1000.0},
        // A straight stretch: the largest radius is infinite.
        {"straight stretch", 0.0, 0.5, 0, false, {"Min R:    2.00", "Max R:       \xE2\x88\x9E"}, 1000.0},
        {"nearly straight", 1e-4, 0.5, 0, false, {"Min R:    2.00", "Max R:       \xE2\x88\x9E"}, 1000.0},
        {"barely curved", 2e-4, 0.5, 0, false, {"Min R:    2.00", "Max R: 5000.00"}, 1000.0},
        {"radius labels", 3.0, 40.0, 1, false, {"Min R:    3.00", "Max R:   40.00"}, 1000.0},
        {"distance label", 0.0, 0.25, 2, false, {"Max D: 0.250"}, 1000.0},
        {"suggestion", 0.0, 0.05, 0, true, {"Min R:   20.00", "Max R:       \xE2\x88\x9E"}, 0.1 * diagonal / 0.05},
        {"suggestion at the cap", 0.0, 2000.0, 0, true, {"Min R:    0.00", "Max R:       \xE2\x88\x9E"},
         0.1 * diagonal / 1000},
        {"straight only: scale unchanged", 0.0, 0.0, 0, true, {"Min R:       \xE2\x88\x9E", "Max R:       \xE2\x88\x9E"},
         1000.0},
        {"distance request waits", 0.0, 0.25, 2, true, {"Max D: 0.250"}, 1000.0},
    };
    for (const Case& c : cases) {
        SetUp();
        AddSpan(0, 1000);
        op->ComputePlanes();
        List()->SetInt(u"AddOnMode", c.mode);
        List()->SetBool(u"SuggestScale", c.suggest);
        // Adds the result without cutting anything, so UpdateDisplay finds these extremes and no
        // others.
        op->AddResult(ResultWithExtremes(c.minimum, c.maximum));
        op->UpdateDisplay();
        std::vector<std::string> labels;
        for (const HevKrString& text : op->GetLabels()) labels.push_back(text.GetData());
        EXPECT_EQ(labels, c.labels) << c.name;
        // The tolerance is relative because the expected scales range from about 0.1 to about
        // 2000.
        EXPECT_NEAR(List()->GetDouble(u"ScalingFactor"), c.scale, 1e-9 * c.scale) << c.name;
        // A request is used up only when a scale could be worked out. In the distance mode, or
        // with a maximum of 0, the flag stays on and the old factor is kept.
        const bool served = c.suggest && c.mode != 2 && c.maximum > 0.0;
        EXPECT_EQ(List()->GetBool(u"SuggestScale"), c.suggest && !served) << c.name;
    }
}

// The display hands each result the list's settings: "Invert" except in
// the distance mode, and a comb scale only when it is above 0 (a result
// keeps the factor it had otherwise).
TEST_F(SectionOperatorTest, DisplaySettingsReachTheResults) {
    AddSpan(0, 100);
    op->ComputePlanes();
    // One result goes through all the cases below, on purpose: the last two check what it kept
    // from the case before.
    HevKrRefPtr<HevKrSectionAnalysisResultCurve> result = ResultWithExtremes(0.01, 0.5);
    op->AddResult(result);
    // The order of the cases matters. The third leaves a scale of 60, and the factors 0 and -5
    // that follow must not overwrite it. The third also shows that mode 2 passes "Invert" on as
    // false although the list has it on.
    struct Case {
        int mode;
        bool invert;
        double scale;
        bool expectedInvert;
        double expectedScale;
    } cases[] = {{0, true, 250.0, true, 250.0},
                 {1, true, 40.0, true, 40.0},
                 {2, true, 60.0, false, 60.0},
                 {0, false, 0.0, false, 60.0},
                 {0, false, -5.0, false, 60.0}};
    for (const Case& c : cases) {
        List()->SetInt(u"AddOnMode", c.mode);
        List()->SetBool(u"Invert", c.invert);
        List()->SetDouble(u"ScalingFactor", c.scale);
        op->UpdateDisplay();
        EXPECT_EQ(result->GetGraphSetting(), c.expectedInvert) << c.mode << " " << c.scale;
        EXPECT_DOUBLE_EQ(result->GetGraphScale(), c.expectedScale) << c.mode << " " << c.scale;
    }
}

TEST_F(SectionOperatorTest, SectionNames) {
    struct Case {
        int type;
        bool x, y;
        double distance, position;
        int number;
        const char* name;
    };
    // Each type adds its own detail: the distance in mm, the count after #, or the position after
    // @. Numbers are rounded to whole ones with halves away from zero, so 99.5 becomes 100 and
    // -2.5 becomes -3. The free plane names no axis even with "XType" on.
    const Case cases[] = {
        {1, false, true, 100.0, 0.0, 1, "Y-Section100mm"},
        {0, true, false, 100.0, 0.0, 4, "X-Section#4"},
        {2, true, false, 100.0, -2.5, 1, "X-Section@-3"},
        {1, true, false, 99.5, 0.0, 1, "X-Section100mm"},
        {3, true, false, 100.0, 0.0, 1, "PlaneSection"},
    };
    for (const Case& c : cases) {
        // The operator is not rebuilt between the cases, so every case writes all of these entries
        // and none is left over from the one before.
        List()->SetInt(u"SectionType", c.type);
        List()->SetBool(u"XType", c.x);
        List()->SetBool(u"YType", c.y);
        List()->SetDouble(u"XDistance", c.distance);
        List()->SetDouble(u"Position", c.position);
        List()->SetInt(u"Number", c.number);
        EXPECT_EQ(std::string(HevKrString(op->GetSectionName(HevKrWString(u"Section"))).GetData()), c.name);
    }
}

}  // namespace

namespace {

// Counts the colour-change events of an analysis.
class ColorListener : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(ColorListener, HevKrEventSubscriber)
    void On(HevKrAnalysisOperator::ColorChangeEvent&, HevKrEventSender&, int) { ++count; }
    // Never reset, so a test compares the running total: 1 after the first change, 2 after the
    // second.
    int count = 0;
};

// Counts by walking the current document. Tests take the number before and after a run and use the
// difference, so objects placed by the set-up do not matter.
int CountObjects() {
    HevKrPartIterator iterator(HevKrPartDocument::GetCurrent());
    iterator.Reset(false, false);
    HevKrFeatureInfo info;
    int n = 0;
    for (bool more = iterator.GetFirst(info); more; more = iterator.GetNext(info)) ++n;
    return n;
}

TEST_F(SectionOperatorTest, APieceThatCannotBeCombedIsSaidWithWhereItRunsAndWhy) {
    // Combs of the distance to a scanned mesh that lies far above the
    // parabolic patch: no normal of a section point meets it. The sections
    // are shown, without combs, and each piece is said once on the command
    // line with its ends and the reason; the model stays as it was.
    SetNlsFolder(orvane_test::NlsFolder() / "english");
    const double c = 0.01;
    // The patch rises only to z = 0.01 * 100 = 1, while the mesh below it in this test lies at z =
    // 500.
    AddParabolicPatch(c);
    ON_Mesh mesh;
    mesh.SetVertex(0, ON_3fPoint(-10.0f, 0.0f, 500.0f));
    mesh.SetVertex(1, ON_3fPoint(10.0f, 0.0f, 500.0f));
    mesh.SetVertex(2, ON_3fPoint(10.0f, 10.0f, 500.0f));
    mesh.SetVertex(3, ON_3fPoint(-10.0f, 10.0f, 500.0f));
    // The two triangles share the edge from vertex 0 to vertex 2 and together cover the patch's 20
    // x 10 rectangle.
    mesh.SetTriangle(0, 0, 1, 2);
    mesh.SetTriangle(1, 0, 2, 3);
    const CRhinoObject* scan = Doc()->AddMeshObject(mesh);
    ASSERT_NE(scan, nullptr);
    HevKrRefPtr<HevKrParBase> found;
    List()->FindChild(HevKrWString(u"SelectScanReference"), found);
    auto* reference = dynamic_cast<HevKrFeatureInput*>(found.Get());
    ASSERT_NE(reference, nullptr);
    // The mesh is now the reference for the distances, but it is also an object in the document
    // and can have a section of its own. The loop over the results therefore leaves mesh sections
    // out.
    reference->SetFeatureInfos({HevKrFeatureInfo::FromObject(scan)});
    List()->SetBool(u"XType", false);
    List()->SetBool(u"YType", true);
    List()->SetInt(u"Number", 2);
    List()->SetBool(u"ShowAddOn", true);
    List()->SetInt(u"AddOnMode", 2);
    // Taken after both objects are placed, so the comparison at the end covers exactly what the
    // two runs did to the document.
    const std::map<std::string, std::string> before = orvane_test::ObjectBytes(*Doc());
    // Drops whatever was printed earlier, because the count below is of all printed lines.
    zh::App::ClearPrintedTexts();
    // The second run meets the same failing pieces again and must stay silent about them: two
    // planes give 2 lines, not 4.
    for (int run = 0; run < 2; ++run) ASSERT_EQ(op->Execute(0), 0);
    ASSERT_FALSE(op->GetResults().empty());
    for (const auto& r : op->GetResults()) {
        auto* result = dynamic_cast<HevKrSectionAnalysisResultCurve*>(r.Get());
        ASSERT_NE(result, nullptr);
        if (!result->isMeshSection) {
            EXPECT_FALSE(result->HasGraph());
        }
    }
    HevKrWString why;
    // The reason is read from the message file instead of being repeated here, so rewording it
    // there does not break the test.
    FormatNlsText(HevKrString("ZorSectionDlgWnd"), HevKrString("CombNoMeshHit"), nullptr, 0, why);
    const std::vector<std::u16string>& printed = zh::App::PrintedTexts();
    ASSERT_EQ(printed.size(), 2u);  // one per plane's piece, said once
    for (const std::u16string& line : printed) {
        const std::string text(HevKrString(HevKrWString(line.c_str())).GetData());
        // A search backwards from position 0 can match only at the very start, which makes this a
        // test for the prefix.
        EXPECT_EQ(text.rfind("A section piece from (", 0), 0u) << text;
        EXPECT_NE(text.find(HevKrString(why).GetData()), std::string::npos) << text;
    }
    EXPECT_EQ(orvane_test::ObjectBytes(*Doc()), before);
}

TEST_F(SectionOperatorTest, MeshesHiddenObjectsAndTheirColours) {
    // One set of attributes hides both objects, so any difference between them below comes from
    // the kind of object alone.
    ON_3dmObjectAttributes hidden = Attributes(false);
    CRhinoObject* mesh = AddMesh(&hidden);
    CRhinoObject* box = AddBox(&hidden);
    ASSERT_NE(mesh, nullptr);
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(op->Execute(0), 0);
    // The hidden mesh is analysed and stays displayed; the hidden box is not.
    ASSERT_EQ(op->GetResults().size(), 1u);
    auto* result = dynamic_cast<HevKrSectionAnalysisResultCurve*>(op->GetResults().front().Get());
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(result->isMeshSection);
    EXPECT_TRUE(op->GetResultVisibility(HevKrFeatureInfo::FromObject(mesh).Get(), false));
    EXPECT_FALSE(op->GetResultVisibility(HevKrFeatureInfo::FromObject(box).Get(), false));
    // Drawn in the mesh colour, also with the list's own colour on.
    List()->SetBool(u"IndColor", true);
    op->UpdateDisplay();
    HevKrColor color;
    ASSERT_TRUE(result->GetColor(color));
    // The expected colour is read from the global options, so the test holds for any value set
    // there.
    const HevKrRefPtr<HevKrParUIValue> meshColor = HevKrGlobalOptions::Instance()->GetOption(
        HevKrWString(u"GlobalColorSectionsMesh"));
    ASSERT_TRUE(meshColor);
    EXPECT_EQ(color.GetRed(), meshColor->GetInts()[0]);
    EXPECT_EQ(color.GetGreen(), meshColor->GetInts()[1]);
    // A mesh gives no document curves, and the request is reset.
    const int objects = CountObjects();
    List()->SetBool(u"RunCreateCurves", true);
    // The flag is a request for one run: Execute clears it even though there was nothing to
    // create.
    ASSERT_EQ(op->Execute(0), 0);
    EXPECT_EQ(CountObjects(), objects);
    EXPECT_FALSE(List()->GetBool(u"RunCreateCurves"));
    // With "Hidden" the box is analysed too.
    List()->SetBool(u"Hidden", true);
    ASSERT_EQ(op->Execute(0), 0);
    EXPECT_EQ(op->GetResults().size(), 2u);
}

TEST_F(SectionOperatorTest, DocumentCurvesLieInTheSectionPlane) {
    CRhinoObject* box = AddBox();
    ASSERT_NE(box, nullptr);
    Krx3DBox bounds;
    HevKrFeatureInfo::FromObject(box)->GetTopObject()->GetBoundingBox(bounds);
    Krx3DPoint lo, hi;
    bounds.GetMin(lo);
    bounds.GetMax(hi);
    // Counted before the run, so that the box is left out of the number of new curves.
    const int objects = CountObjects();
    List()->SetBool(u"RunCreateCurves", true);
    ASSERT_EQ(op->Execute(0), 0);
    EXPECT_FALSE(List()->GetBool(u"RunCreateCurves"));
    ASSERT_GT(CountObjects(), objects);
    // The template's single X plane halves the range, so every created curve must lie at the
    // middle of the box.
    const double x = 0.5 * (lo[0] + hi[0]);
    HevKrPartIterator iterator(HevKrPartDocument::GetCurrent());
    iterator.Reset(false, false);
    HevKrFeatureInfo info;
    int curves = 0;
    for (bool more = iterator.GetFirst(info); more; more = iterator.GetNext(info)) {
        // Type 1 marks the curves; the box itself comes up in the iteration too and is skipped.
        if (info.GetObjectType() != 1) continue;
        ++curves;
        Krx3DBox curveBox;
        info.GetTopObject()->GetBoundingBox(curveBox);
        Krx3DPoint a, b2;
        curveBox.GetMin(a);
        curveBox.GetMax(b2);
        EXPECT_NEAR(a[0], x, 1e-3);
        EXPECT_NEAR(b2[0], x, 1e-3);
        // Single Bezier spans of order 6.
        const HevKrRefPtr<HevKrTopObject> top = info.GetTopObject();
        auto* body = dynamic_cast<HevKrTopBody*>(top.Get());
        ASSERT_NE(body, nullptr);
        std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
        body->GetEdgesWithSenses(edges, 0);
        for (const HevKrRefPtr<HevKrTopEdge>& edge : edges) {
            HevKrRefPtr<KrxCurve> curve;
            edge->GetKernelCurve(curve, true);
            // One span is recognised by the numbers: a clamped form with as many control points as
            // its order has no inner knots.
            auto* form = dynamic_cast<KrxNurbsMonoForm*>(curve.Get());
            ASSERT_NE(form, nullptr);
            EXPECT_EQ(form->GetOrder(), 6);
            EXPECT_EQ(form->GetNumberOfControlPoints(), 6);
        }
    }
    // The document held no curves before, so every object the run added must have been counted as
    // one.
    EXPECT_EQ(curves, CountObjects() - objects);
}

TEST_F(SectionOperatorTest, CurvatureCombsOverTwoPlanesOfAParabolicPatch) {
    // z = c x^2 over x in [-10, 10], y in [0, 10]: every plane y = const cuts
    // the parabola, whose curvature 2c / (1 + 4c^2 x^2)^1.5 is largest at
    // x = 0 and smallest at the ends.
    const double c = 0.01;
    AddParabolicPatch(c);
    List()->SetBool(u"XType", false);
    List()->SetBool(u"YType", true);
    // The planes divide y from 0 to 10 into thirds and lie at 10/3 and 20/3, the two values the
    // mark points are compared with below.
    List()->SetInt(u"Number", 2);
    List()->SetBool(u"ShowAddOn", true);
    ASSERT_EQ(op->Execute(0), 0);
    ASSERT_EQ(op->GetResults().size(), 1u);
    auto* result = dynamic_cast<HevKrSectionAnalysisResultCurve*>(op->GetResults().front().Get());
    ASSERT_NE(result, nullptr);
    EXPECT_GE(result->GetTopObjectList().size(), 2u);  // one result holds both planes' curves
    EXPECT_TRUE(result->HasGraph());
    double minimum = 0.0, maximum = 0.0;
    Krx3DPoint minPoint, maxPoint;
    ASSERT_TRUE(result->GetFirstMark(minimum, minPoint));
    ASSERT_TRUE(result->GetSecondMark(maximum, maxPoint));
    const double top = 2.0 * c;
    // With c = 0.01 the term at x = 10 is 0.04, so the curvature there is 0.02 / 1.04^1.5, about
    // 0.01886, against 0.02 at the top. The two are some 6 % apart, so the 1 % tolerance cannot
    // confuse them.
    const double end = 2.0 * c / std::pow(1.0 + 4.0 * c * c * 100.0, 1.5);
    EXPECT_NEAR(maximum, top, 0.01 * top);
    EXPECT_NEAR(minimum, end, 0.01 * end);
    EXPECT_NEAR(maxPoint[0], 0.0, 0.5);
    // The parabola is symmetric and both ends have the same curvature, so the mark may sit at
    // either one.
    EXPECT_NEAR(std::fabs(minPoint[0]), 10.0, 0.5);
    for (const Krx3DPoint& p : {minPoint, maxPoint}) {
        EXPECT_NEAR(p[2], c * p[0] * p[0], 1e-3);  // on the surface
        const bool inPlane = std::fabs(p[1] - 10.0 / 3.0) < 1e-6 || std::fabs(p[1] - 20.0 / 3.0) < 1e-6;
        EXPECT_TRUE(inPlane) << p[1];
    }
    ASSERT_EQ(op->GetLabels().size(), 2u);
    // The labels are compared with the extremes actually found and not with the closed form, whose
    // 1 % tolerance could change the printed decimals.
    EXPECT_EQ(std::string(op->GetLabels()[0].GetData()), "Min R: " + HevKrFormatC("%7.2f", 1.0 / maximum));
    EXPECT_EQ(std::string(op->GetLabels()[1].GetData()), "Max R: " + HevKrFormatC("%7.2f", 1.0 / minimum));
}

TEST_F(SectionOperatorTest, CylinderSectionsAreCirclesOfItsRadius) {
    OrvaneTestBreps::Twins cylinder = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::CylinderWithHole);
    CRhinoObject* object = Doc()->AddBrepObject(*cylinder.brep);
    ASSERT_NE(object, nullptr);
    Krx3DBox bounds;
    HevKrFeatureInfo::FromObject(object)->GetTopObject()->GetBoundingBox(bounds);
    Krx3DPoint lo, hi;
    bounds.GetMin(lo);
    bounds.GetMax(hi);
    // Centre and radius are taken from the bounding box, whose x range equals the diameter of an
    // upright cylinder.
    const double radius = 0.5 * (hi[0] - lo[0]);
    const double cx = 0.5 * (lo[0] + hi[0]), cy = 0.5 * (lo[1] + hi[1]);
    List()->SetBool(u"XType", false);
    List()->SetBool(u"ZType", true);
    List()->SetInt(u"Number", 3);
    ASSERT_EQ(op->Execute(0), 0);
    ASSERT_EQ(op->GetResults().size(), 1u);
    auto* result = dynamic_cast<HevKrSectionAnalysisResultCurve*>(op->GetResults().front().Get());
    ASSERT_NE(result, nullptr);
    // Three planes cut the height into four equal parts.
    const double step = (hi[2] - lo[2]) / 4.0;
    std::vector<Krx3DPoint> points;
    ASSERT_TRUE(SectionPoints(*result, points));
    for (const Krx3DPoint& p : points) {
        EXPECT_NEAR(std::hypot(p[0] - cx, p[1] - cy), radius, 1e-3 * radius);
        // Height counted in steps from the bottom: a point in one of the planes gives 1, 2 or 3,
        // while 0 or 4 would mean a cut along an end face.
        const double k = (p[2] - lo[2]) / step;
        EXPECT_NEAR(k, std::round(k), 1e-6);
        EXPECT_GE(std::round(k), 1.0);
        EXPECT_LE(std::round(k), 3.0);
    }
    // Comes after the loop but guards it: with no points, none of its checks would have run.
    EXPECT_FALSE(points.empty());
}

TEST_F(SectionOperatorTest, AReplacedObjectKeepsItsResultInPlace) {
    CRhinoObject* box = AddBox();
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(op->Execute(0), 0);
    ASSERT_EQ(op->GetResults().size(), 1u);
    // Holds its own reference, so the result stays alive for the comparison of pointers even if
    // the operator were to drop it.
    const HevKrRefPtr<HevKrAnalysisResult> result = op->GetResults().front();
    const int displayId = result->GetDisplayId();
    // The box is replaced by a plate spanning the same section plane.
    Krx3DBox bounds;
    HevKrFeatureInfo::FromObject(box)->GetTopObject()->GetBoundingBox(bounds);
    Krx3DPoint lo, hi;
    bounds.GetMin(lo);
    bounds.GetMax(hi);
    ON_PlaneSurface* plane = new ON_PlaneSurface(ON_Plane::World_xy);
    // The plate has the same x range as the box, so the section plane in the middle stays where it
    // was.
    plane->SetExtents(0, ON_Interval(lo[0], hi[0]), true);
    plane->SetExtents(1, ON_Interval(-1.0, 1.0), true);
    ON_Surface* surface = plane;
    std::unique_ptr<ON_Brep> brep(ON_Brep::Create(surface));
    CRhinoObject* plate = Doc()->AddBrepObject(*brep);
    ASSERT_NE(plate, nullptr);
    // The change names the old object first and the new one second. It is applied without another
    // Execute, so the existing result must be updated and neither removed nor added to.
    op->ApplyChanges(0, {HevKrModificationInfo(3, HevKrFeatureInfo::FromObject(box), HevKrFeatureInfo::FromObject(plate))});
    ASSERT_EQ(op->GetResults().size(), 1u);
    EXPECT_EQ(op->GetResults().front().Get(), result.Get());
    // Only whether the result is displayed has to stay the same; the number itself may change.
    EXPECT_EQ(result->GetDisplayId() >= 0, displayId >= 0);
    EXPECT_EQ(result->GetObject()->GetObject(), plate);
    // Its curves are now the plate's: a segment at z = 0 from y = -1 to 1.
    auto* curve = dynamic_cast<HevKrAnalysisResultCurve*>(result.Get());
    ASSERT_NE(curve, nullptr);
    ASSERT_FALSE(curve->GetTopObjectList().empty());
    // Each piece is measured by itself, so each has to run across the full width of the plate.
    for (const HevKrRefPtr<HevKrTopObject>& piece : curve->GetTopObjectList()) {
        Krx3DBox pieceBox;
        piece->GetBoundingBox(pieceBox);
        Krx3DPoint a, b2;
        pieceBox.GetMin(a);
        pieceBox.GetMax(b2);
        EXPECT_NEAR(a[2], 0.0, 1e-9);
        EXPECT_NEAR(b2[2], 0.0, 1e-9);
        EXPECT_NEAR(a[1], -1.0, 1e-6);
        EXPECT_NEAR(b2[1], 1.0, 1e-6);
    }
}

TEST_F(SectionOperatorTest, GlobalColourChangesRedisplayAndReachTheDefinition) {
    const HevKrRefPtr<HevKrParUIValue> option =
        HevKrGlobalOptions::Instance()->GetOption(HevKrWString(u"GlobalColorSections"));
    ASSERT_TRUE(option);
    // The options are shared by the whole process, so the colour is put back at the end. The
    // checks in between are not fatal, so a failing one cannot skip that step.
    const std::vector<std::int32_t> saved = option->GetInts();
    auto listener = HevKrMakeRef<ColorListener>();
    listener->Subscribe(op.Get(), HevKrAnalysisOperator::ColorChangeEvent(), &ColorListener::On, 0);
    // Setting the option is enough: the operator reacts by itself, writes the colour to its list
    // and sends one event.
    option->SetInts(std::vector<std::int32_t>{1, 2, 3});
    EXPECT_EQ(listener->count, 1);
    EXPECT_EQ(List()->GetIntAt(u"SectionColor", 0), 1);
    EXPECT_EQ(List()->GetIntAt(u"SectionColor", 2), 3);
    List()->SetBool(u"IndColor", true);
    option->SetInts(std::vector<std::int32_t>{7, 8, 9});
    // The event is still sent with "IndColor" on, although the list then keeps the colour it had.
    EXPECT_EQ(listener->count, 2);
    EXPECT_EQ(List()->GetIntAt(u"SectionColor", 0), 1);  // its own colour stays
    option->SetInts(saved);
    // Ends the subscription while both the listener and the operator still exist.
    listener->UnsubscribeAll();
}

TEST_F(SectionOperatorTest, FixedSectionDefinitionCopiesTheStateAsAFreePlane) {
    List()->SetInt(u"Number", 4);
    List()->SetDouble(u"Distance", 25.0);
    HevKrRefPtr<HevKrAnalysisDefinition> definition = op->CreateFixedSectionDefinition();
    ASSERT_TRUE(definition);
    // The definition must hold a section operator of its own; the checks below then change nothing
    // in the one it was made from.
    auto* copy = dynamic_cast<RynSectionOperator*>(definition->GetOperator().Get());
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, op.Get());
    EXPECT_EQ(copy->GetParameterList()->GetInt(u"SectionType"), 3);
    EXPECT_FALSE(copy->GetParameterList()->GetBool(u"XType"));
    EXPECT_EQ(copy->GetParameterList()->GetInt(u"Number"), 4);
    EXPECT_EQ(List()->GetInt(u"SectionType"), 0);  // the original is untouched
    // The document is empty here. The free stack does not depend on a box, so the planes are still
    // laid out.
    copy->ComputePlanes();
    std::vector<double> z;
    for (const KrxMatPlane& plane : copy->GetPlanes()) {
        Krx3DPoint o;
        plane.GetOrigin(o);
        z.push_back(o[2]);
    }
    // Four planes 25 apart around 0 sit at (i - 1.5) * 25. These values are exact in binary, so
    // they can be compared without a tolerance.
    EXPECT_EQ(z, (std::vector<double>{-37.5, -12.5, 12.5, 37.5}));
}

}  // namespace

namespace {

TEST_F(SectionOperatorTest, AListMissingEntriesOrWithChangedKindsReadsAsDefaultsWithoutHarm) {
    AddBox();
    // A list with none of the entries: nothing is laid out or analysed.
    op->SetParameterList(HevKrMakeRef<HevKrParList>(HevKrWString(u"HevKrSection")));
    op->UpdateInputMode();
    // The box is in the document, so it is the missing entries that leave the run without planes,
    // and this still counts as success.
    EXPECT_EQ(op->Execute(0), 0);
    KrxMatPlane single;
    EXPECT_FALSE(op->GetSinglePlane(single));
    // "Number" stored as a text: it reads as 0, so no planes.
    auto list = HevKrMakeRef<HevKrParList>(HevKrWString(u"HevKrSection"));
    auto number = HevKrMakeRef<HevKrParValue>(HevKrWString(u"Number"), HevKrParKindWString);
    list->AddParameter(number);
    // The X axis is switched on properly, so that only the unusable "Number" can be the reason for
    // having no planes.
    auto xType = HevKrMakeRef<HevKrParValue>(HevKrWString(u"XType"), HevKrParKindBool);
    xType->SetBool(true);
    list->AddParameter(xType);
    op->SetParameterList(list);
    op->ComputePlanes();
    EXPECT_TRUE(op->GetPlanes().empty());
    EXPECT_EQ(op->Execute(0), 0);
    EXPECT_TRUE(op->GetResults().empty());
}

}  // namespace
