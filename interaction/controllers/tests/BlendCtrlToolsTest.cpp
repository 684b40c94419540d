// Where the blend controller puts its 3D tools: the curvature tools beside
// the tension tools, the tool sizes with and without a cross-section law,
// the boundary planes laid through the corners, the snap objects, and the
// tools placed from the operator's analysis of two plates 30 degrees apart,
// checked against the plates' own geometry (anchors on the rails, planes
// across the supports, directions in the supports' tangent planes).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "features/surface/RynBlendOperator.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/commands/HevKrUIDialogModel.h"
#include "interaction/commands/HevKrUiDlgHeadless.h"
#include "interaction/controllers/RynUIBlendCtrl.h"
#include "interaction/controllers/tests/BlendCtrlTestSupport.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "kernel/primitives/KrxToolData.h"
#include "framework/HevKrErrorMessage.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/features/HevKrSelectionRequest.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrParArray.h"
#include "model/document/tests/StandInDocument.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"
#include "model/parameters/HevKrParUIToolAttr.h"
#include "model/parameters/HevKrParUITopoAttr.h"
#include "platform/host/ui/zh_input.h"
#include "platform/win/win_api.h"
#include "topology/HevKrTopObject.h"

namespace {

HevKrWString BlendToolsTestW(const char16_t* text) { return HevKrWString(text); }

constexpr double kBlendToolsPi = 3.14159265358979323846;

// Plates of the blend model: Plate1 in z = 0 over x in [-40, 0], Plate2
// rising at 30 degrees from x = 20; both 60 wide along y. Rail 1 is Plate1's
// edge x = 0, rail 2 Plate2's edge x = 20 (both z = 0, y in [0, 60]).
constexpr double kBlendToolsLength = 40.0;
constexpr double kBlendToolsWidth = 60.0;
constexpr double kBlendToolsGap = 20.0;
constexpr double kBlendToolsTilt = 30.0 * kBlendToolsPi / 180.0;


// The unit normal of a frame value's plane.
Krx3DVector BlendToolsPlaneNormal(HevKrParList* group, const char16_t* name) {
    HevKrParValueAccess access(group, BlendToolsTestW(name));
    Krx3DVector n;
    access.GetPlane().GetNormal(n);
    return n.GetNormalized();
}

std::string BlendCtrlToolsName(const char16_t* name) {
    std::string out;
    for (; name != nullptr && *name != 0; ++name) {
        out.push_back(static_cast<char>(*name));
    }
    return out;
}

double BlendToolsParallelError(const Krx3DVector& a, const Krx3DVector& b) {
    return a.GetNormalized().Cross(b.GetNormalized()).Length();
}

class BlendCtrlToolsTest : public BlendCtrlOverOperatorTest {
protected:
    void Put(const char16_t* name, double value) { Group()->SetDouble(BlendToolsTestW(name), value); }
    void PutInt(const char16_t* name, int value) { Group()->SetInt(BlendToolsTestW(name), value); }
    void PutBool(const char16_t* name, bool value) { Group()->SetBool(BlendToolsTestW(name), value); }
    double Get(const char16_t* name) const { return Group()->GetDouble(BlendToolsTestW(name)); }
    int GetInt(const char16_t* name) const { return Group()->GetInt(BlendToolsTestW(name)); }

    // A frame value placed as a tension tool: point, X axis, plane normal.
    void PlaceFrame(const char16_t* name, const Krx3DPoint& p, const Krx3DVector& x, const Krx3DVector& y) {
        HevKrParValueAccess access(Group(), BlendToolsTestW(name));
        KrxMatPlane plane;
        plane.SetOrigin(p);
        plane.SetAxes(x, y);
        access.SetPlane(plane);
    }
    void ReadPointDirectionSize(const char16_t* name, Krx3DPoint& p, Krx3DDirection& d, double& size) {
        HevKrParValueAccess access(Group(), BlendToolsTestW(name));
        access.GetPointDirectionValue(p, d, size);
    }

    // The plates and rails made, each rail its side's edge, each plate its
    // side's support.
    void ReferPlatesAndRails() {
        AddPlatesAndRails();
        Refer(u"Edge1Input", m_rail1);
        Refer(u"Edge2Input", m_rail2);
        Refer(u"Support1Input", m_plate1);
        Refer(u"Support2Input", m_plate2);
    }
    // The plates of the blend model, as NURBS faces, and the two rails as
    // curves: the inputs a user picks.
    void AddPlatesAndRails() {
        auto plate = [this](const ON_Plane& plane) {
            ON_PlaneSurface surface(plane);
            surface.SetExtents(0, ON_Interval(0, kBlendToolsLength), true);
            surface.SetExtents(1, ON_Interval(0, kBlendToolsWidth), true);
            ON_NurbsSurface nurbs;
            surface.GetNurbForm(nurbs);
            ON_Brep brep;
            brep.NewFace(nurbs);
            return Doc()->AddBrepObject(brep);
        };
        m_plate1 = plate(ON_Plane(ON_3dPoint(-kBlendToolsLength, 0, 0), ON_3dVector(1, 0, 0), ON_3dVector(0, 1, 0)));
        m_plate2 = plate(ON_Plane(ON_3dPoint(kBlendToolsGap, 0, 0),
                                  ON_3dVector(std::cos(kBlendToolsTilt), 0, std::sin(kBlendToolsTilt)),
                                  ON_3dVector(0, 1, 0)));
        m_rail1 = AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(0, kBlendToolsWidth, 0));
        m_rail2 = AddLine(ON_3dPoint(kBlendToolsGap, 0, 0), ON_3dPoint(kBlendToolsGap, kBlendToolsWidth, 0));
    }

    const CRhinoObject* m_plate1 = nullptr;
    const CRhinoObject* m_plate2 = nullptr;
    const CRhinoObject* m_rail1 = nullptr;
    const CRhinoObject* m_rail2 = nullptr;
};

// A curvature tool placed for a size of 4 has size 3, stands at the given
// point and, at angle 0, points against the tension plane's X axis; at an
// angle a it stays in the tension plane, a away from there, turned by -a.
TEST_F(BlendCtrlToolsTest, ACurvatureToolBesideItsTensionTool) {
    Make();
    const Krx3DPoint p(1.0, 2.0, 3.0);
    const Krx3DVector x(0.0, 1.0, 0.0);
    const Krx3DVector y(0.0, 0.0, 1.0);
    PlaceFrame(u"TensionSupportA1", p, x, y);
    for (double a : {0.0, 0.3, -0.5}) {
        Put(u"AngleA1", a);
        Krx3DVector handed;
        m_control->PlaceCurvatureSupport(u"CurvatureSupportA1", p, handed, 4.0);
        Krx3DPoint q;
        Krx3DDirection d;
        double size = 0.0;
        ReadPointDirectionSize(u"CurvatureSupportA1", q, d, size);
        EXPECT_NEAR(size, 3.0, 1e-12) << a;
        EXPECT_NEAR(q.DistanceTo(p), 0.0, 1e-12) << a;
        EXPECT_NEAR(d.Dot(x.Cross(y)), 0.0, 1e-12) << "in the tension plane, angle " << a;
        EXPECT_NEAR(d.Dot(-x), std::cos(a), 1e-12) << a;
        // Turned by -a from X: the handed direction has Y component -sin a.
        EXPECT_NEAR(handed.Dot(y), -std::sin(a), 1e-12) << a;
        EXPECT_NEAR(d.Dot(handed.GetNormalized()), -1.0, 1e-12) << a;
    }
    // Turning to a new angle keeps the point and the size.
    Put(u"AngleA1", 0.2);
    m_control->RotateCurvatureSupport(u"TensionSupportA1", u"AngleA1", u"CurvatureSupportA1");
    Krx3DPoint q;
    Krx3DDirection d;
    double size = 0.0;
    ReadPointDirectionSize(u"CurvatureSupportA1", q, d, size);
    EXPECT_NEAR(size, 3.0, 1e-12);
    EXPECT_NEAR(q.DistanceTo(p), 0.0, 1e-12);
    EXPECT_NEAR(d.Dot(-x), std::cos(0.2), 1e-12);
    // A name that is none of A1, A2, E1 is the E2 tool.
    PlaceFrame(u"TensionSupportE2", p, x, y);
    Put(u"AngleE2", 0.0);
    Krx3DVector handed;
    m_control->PlaceCurvatureSupport(u"AnyOtherName", Krx3DPoint(5, 5, 5), handed, 2.0);
    ReadPointDirectionSize(u"CurvatureSupportE2", q, d, size);
    EXPECT_NEAR(size, 1.5, 1e-12);
    EXPECT_NEAR(q.DistanceTo(Krx3DPoint(5, 5, 5)), 0.0, 1e-12);
}

// Four corner records of given sizes: the tension tools take them while no
// cross-section law is on (and with law 7); any other law draws size 1.
// Three records place nothing.
TEST_F(BlendCtrlToolsTest, TensionToolSizesWithAndWithoutALaw) {
    Make();
    const double sizes[4] = {2.0, 3.0, 4.0, 5.0};
    const char16_t* scales[4] = {u"TensionScaleA1", u"TensionScaleA2", u"TensionScaleE1", u"TensionScaleE2"};
    const char16_t* curvatures[4] = {u"CurvatureSupportA1", u"CurvatureSupportA2", u"CurvatureSupportE1",
                                     u"CurvatureSupportE2"};
    std::vector<KrxToolData> records;
    for (int i = 0; i < 3; ++i) {
        KrxToolData record;
        record.Set(Krx3DPoint(10.0 * i, 0, 0), Krx3DVector(1, 0, 0), sizes[i]);
        record.SetVector(Krx3DVector(0, 0, 1));
        records.push_back(record);
    }
    for (const char16_t* scale : scales) {
        Put(scale, 7.0);
    }
    m_control->PlaceCornerTools(records);
    for (const char16_t* scale : scales) {
        EXPECT_DOUBLE_EQ(Get(scale), 7.0);
    }
    KrxToolData last;
    last.Set(Krx3DPoint(30, 0, 0), Krx3DVector(1, 0, 0), sizes[3]);
    last.SetVector(Krx3DVector(0, 0, 1));
    records.push_back(last);
    struct Case {
        int clc;
        bool ownSizes;
    } cases[] = {{0, true}, {2, false}, {7, true}, {5, false}, {-1, true}};
    m_control->PlaceCornerTools(records);
    for (const Case& c : cases) {
        PutInt(u"CLCMode", c.clc);
        m_control->UpdateTensionTools();
        for (int corner = 0; corner < 4; ++corner) {
            const double expected = c.ownSizes ? sizes[corner] : 1.0;
            EXPECT_DOUBLE_EQ(Get(scales[corner]), expected) << "CLC " << c.clc << ", corner " << corner;
            Krx3DPoint q;
            Krx3DDirection d;
            double size = 0.0;
            ReadPointDirectionSize(curvatures[corner], q, d, size);
            EXPECT_NEAR(size, 0.75 * expected, 1e-12) << "CLC " << c.clc << ", corner " << corner;
        }
    }
}

// The tension tool's plane from a corner record: through the corner, along
// the tension direction, across the support normal; A2 and E1 mirrored so
// that the two corners of an end face each other.
TEST_F(BlendCtrlToolsTest, CornerRecordsGiveTensionPlanesAcrossTheSupports) {
    Make();
    const Krx3DVector normal(0.0, 0.0, 1.0);
    std::vector<KrxToolData> records;
    const Krx3DPoint points[4] = {Krx3DPoint(0, 0, 0), Krx3DPoint(20, 0, 0), Krx3DPoint(0, 60, 0),
                                  Krx3DPoint(20, 60, 0)};
    const Krx3DVector directions[4] = {Krx3DVector(-1, 0, 0), Krx3DVector(1, 0, 0), Krx3DVector(-1, 0, 0),
                                       Krx3DVector(1, 0, 0)};
    for (int i = 0; i < 4; ++i) {
        KrxToolData record;
        record.Set(points[i], directions[i], 2.0);
        record.SetVector(normal);
        records.push_back(record);
    }
    m_control->PlaceCornerTools(records);
    const char16_t* tools[4] = {u"TensionSupportA1", u"TensionSupportA2", u"TensionSupportE1", u"TensionSupportE2"};
    for (int i = 0; i < 4; ++i) {
        Krx3DPoint p;
        Krx3DDirection d;
        double size = 0.0;
        ReadPointDirectionSize(tools[i], p, d, size);
        EXPECT_NEAR(p.DistanceTo(points[i]), 0.0, 1e-12) << i;
        EXPECT_NEAR(d.Dot(directions[i]), 1.0, 1e-12) << i;
        EXPECT_DOUBLE_EQ(m_control->GetTensionToolSize(i), 2.0) << i;
        // D x (D x V) = -V for D across V; mirrored: +V.
        const Krx3DVector n = BlendToolsPlaneNormal(Group(), tools[i]);
        const double expected = (i == 1 || i == 2) ? 1.0 : -1.0;
        EXPECT_NEAR(n.Dot(normal), expected, 1e-12) << i;
    }
}

// The boundary planes laid through the corner records: three records change
// nothing; a plane not laid yet (-2) takes the plane of the two corner
// tangents and becomes planar (1); an existing one (0) keeps its normal and
// only moves to A1 with X towards A2; nearly parallel tangents pointing
// opposite ways average as their half difference.
TEST_F(BlendCtrlToolsTest, BoundaryPlanesThroughTheCorners) {
    Make();
    auto record = [](const Krx3DPoint& p, const Krx3DVector& t) {
        KrxToolData r;
        r.Set(p, Krx3DVector(1, 0, 0), 1.0);
        r.SetVector(t);
        return r;
    };
    const Krx3DPoint a1(0, 0, 0);
    const Krx3DPoint a2(20, 0, 0);
    const Krx3DPoint e1(0, 60, 0);
    const Krx3DPoint e2(20, 60, 0);
    // The starting planes: Boundary1Plane in z = 5, Boundary2Plane in y = 60.
    PlaceFrame(u"Boundary1Plane", Krx3DPoint(3, 3, 5), Krx3DVector(1, 0, 0), Krx3DVector(0, 1, 0));
    PlaceFrame(u"Boundary2Plane", Krx3DPoint(3, 60, 3), Krx3DVector(1, 0, 0), Krx3DVector(0, 0, 1));
    const Krx3DVector before1 = BlendToolsPlaneNormal(Group(), u"Boundary1Plane");
    std::vector<KrxToolData> three = {record(a1, Krx3DVector(0, 0, 1)), record(a2, Krx3DVector(1, 0, 1)),
                                      record(e1, Krx3DVector(0, 0, 1))};
    PutInt(u"Boundary1Planar", -2);
    m_control->InitBoundaryPlanes(three, true);
    EXPECT_EQ(GetInt(u"Boundary1Planar"), -2);
    EXPECT_NEAR(BlendToolsPlaneNormal(Group(), u"Boundary1Plane").Dot(before1), 1.0, 1e-12);

    // Boundary 1 from its tangents (20 degrees apart, spanning the x-z
    // plane); boundary 2 kept (mode 0, no force).
    const Krx3DVector t2(std::sin(20.0 * kBlendToolsPi / 180.0), 0, std::cos(20.0 * kBlendToolsPi / 180.0));
    const std::vector<KrxToolData> four = {record(a1, Krx3DVector(0, 0, 1)), record(a2, t2),
                                           record(e1, Krx3DVector(0, 0, 1)), record(e2, Krx3DVector(0, 0, -1))};
    PutInt(u"Boundary2Planar", 0);
    const Krx3DVector before2 = BlendToolsPlaneNormal(Group(), u"Boundary2Plane");
    m_control->InitBoundaryPlanes(four, false);
    EXPECT_EQ(GetInt(u"Boundary1Planar"), 1);
    EXPECT_EQ(GetInt(u"Boundary2Planar"), 0);
    const Krx3DVector n1 = BlendToolsPlaneNormal(Group(), u"Boundary1Plane");
    EXPECT_LT(BlendToolsParallelError(n1, Krx3DVector(0, 0, 1).Cross(t2)), 1e-12);
    HevKrParValueAccess plane1(Group(), BlendToolsTestW(u"Boundary1Plane"));
    const KrxMatPlane p1 = plane1.GetPlane();
    EXPECT_NEAR(p1.DistanceTo(a1), 0.0, 1e-12);
    EXPECT_NEAR(p1.DistanceTo(a2), 0.0, 1e-12);
    HevKrParValueAccess plane2(Group(), BlendToolsTestW(u"Boundary2Plane"));
    const KrxMatPlane p2 = plane2.GetPlane();
    Krx3DPoint origin2;
    Krx3DVector x2;
    p2.GetOrigin(origin2);
    p2.GetXAxis(x2);
    EXPECT_NEAR(origin2.DistanceTo(e1), 0.0, 1e-12);
    EXPECT_NEAR(x2.GetNormalized().Dot((e2 - e1).GetNormalized()), 1.0, 1e-12);
    EXPECT_NEAR(BlendToolsPlaneNormal(Group(), u"Boundary2Plane").Dot(before2), 1.0, 1e-12);
    // Both planes now lock all their handles.
    for (const char16_t* name : {u"Boundary1Plane", u"Boundary2Plane"}) {
        HevKrParUIToolAttr* attributes = Value(name)->GetToolAttr<HevKrParUIToolAttr>();
        ASSERT_NE(attributes, nullptr);
        EXPECT_TRUE(attributes->IsPositionFixed());
    }

    // Nearly parallel opposite tangents (5 degrees from antiparallel, out of
    // the plane of X) with the force on: the plane holds X and their half
    // difference (their half sum would point mostly along -y).
    const Krx3DVector u1(0, 0, 1);
    const Krx3DVector u2(0, -std::sin(5.0 * kBlendToolsPi / 180.0), -std::cos(5.0 * kBlendToolsPi / 180.0));
    const std::vector<KrxToolData> opposite = {record(a1, u1), record(a2, u2), record(e1, u1), record(e2, u2)};
    PutInt(u"Boundary1Planar", 1);
    m_control->InitBoundaryPlanes(opposite, true);
    const Krx3DVector n3 = BlendToolsPlaneNormal(Group(), u"Boundary1Plane");
    EXPECT_NEAR(n3.Dot((u1 - u2).GetNormalized()), 0.0, 1e-12);
    EXPECT_NEAR(n3.Dot(Krx3DVector(1, 0, 0)), 0.0, 1e-12);
    EXPECT_EQ(GetInt(u"Boundary1Planar"), 1);
}

// One boundary plane laid through the two tension tools of its end: origin
// at the first, X towards the second, the normal's part across X kept.
TEST_F(BlendCtrlToolsTest, ABoundaryPlaneAlignedToItsTensionTools) {
    Make();
    PlaceFrame(u"TensionSupportE1", Krx3DPoint(0, 60, 0), Krx3DVector(-1, 0, 0), Krx3DVector(0, 0, 1));
    PlaceFrame(u"TensionSupportE2", Krx3DPoint(20, 60, 4), Krx3DVector(1, 0, 0), Krx3DVector(0, 0, 1));
    PlaceFrame(u"Boundary2Plane", Krx3DPoint(7, 50, 1), Krx3DVector(1, 0, 0), Krx3DVector(0, 0, 1));
    m_control->AlignBoundaryPlane(false);
    HevKrParValueAccess access(Group(), BlendToolsTestW(u"Boundary2Plane"));
    const KrxMatPlane plane = access.GetPlane();
    EXPECT_NEAR(plane.DistanceTo(Krx3DPoint(0, 60, 0)), 0.0, 1e-12);
    EXPECT_NEAR(plane.DistanceTo(Krx3DPoint(20, 60, 4)), 0.0, 1e-12);
    Krx3DPoint origin;
    plane.GetOrigin(origin);
    EXPECT_NEAR(origin.DistanceTo(Krx3DPoint(0, 60, 0)), 0.0, 1e-12);
    // The old normal was -y; it is still across the plane.
    EXPECT_NEAR(std::fabs(BlendToolsPlaneNormal(Group(), u"Boundary2Plane").Dot(Krx3DVector(0, 1, 0))), 1.0, 1e-12);
    EXPECT_TRUE(Value(u"Boundary2Plane")->GetToolAttr<HevKrParUIToolAttr>()->IsPositionFixed());
}

// The constrained mode of each side's tension tools and factors: free (by
// point only) without curvature tools, with CLC or at continuity 0; a free
// side's angles go to 0.
TEST_F(BlendCtrlToolsTest, CurvatureToolModesPerSide) {
    Make();
    struct Case {
        bool show;
        bool clc;
        int c1;
        int c2;
        bool free1;
        bool free2;
    } cases[] = {
        {false, false, 2, 2, true, true}, {true, false, 2, 2, false, false}, {true, true, 2, 2, true, true},
        {true, false, 0, 2, true, false}, {true, false, 2, 0, false, true},
    };
    for (const Case& c : cases) {
        PutBool(u"ShowCurvatureTools", c.show);
        PutBool(u"CLCOn", c.clc);
        PutInt(u"Edge1Continuity", c.c1);
        PutInt(u"Edge2Continuity", c.c2);
        for (const char16_t* angle : {u"AngleA1", u"AngleA2", u"AngleE1", u"AngleE2"}) {
            Put(angle, 0.25);
        }
        m_control->UpdateCurvatureToolModes();
        const std::string what = "show " + std::to_string(c.show) + " clc " + std::to_string(c.clc) + " c " +
                                 std::to_string(c.c1) + std::to_string(c.c2);
        const struct {
            const char16_t* name;
            bool side1;
        } values[] = {{u"TensionFactorA1", true}, {u"TensionFactorE1", true}, {u"TensionSupportA1", true},
                      {u"TensionSupportE1", true}, {u"TensionFactorA2", false}, {u"TensionFactorE2", false},
                      {u"TensionSupportA2", false}, {u"TensionSupportE2", false}};
        for (const auto& v : values) {
            HevKrParUIToolAttr* attributes = Value(v.name)->GetToolAttr<HevKrParUIToolAttr>();
            ASSERT_NE(attributes, nullptr) << what;
            const bool free = v.side1 ? c.free1 : c.free2;
            EXPECT_EQ(attributes->IsOrientationFixed(), free) << what;
            EXPECT_EQ(attributes->GetPlaneSelectionMode(), free ? 1 : 2) << what;
        }
        EXPECT_DOUBLE_EQ(Get(u"AngleA1"), c.free1 ? 0.0 : 0.25) << what;
        EXPECT_DOUBLE_EQ(Get(u"AngleE1"), c.free1 ? 0.0 : 0.25) << what;
        EXPECT_DOUBLE_EQ(Get(u"AngleA2"), c.free2 ? 0.0 : 0.25) << what;
        EXPECT_DOUBLE_EQ(Get(u"AngleE2"), c.free2 ? 0.0 : 0.25) << what;
    }
}

}  // namespace

namespace {

// Distance to the rail x = railX, z = 0, y in [0, width].
double BlendToolsDistanceToRail(const Krx3DPoint& p, double railX) {
    const double y = std::fmin(std::fmax(p[1], 0.0), kBlendToolsWidth);
    const double dx = p[0] - railX;
    const double dy = p[1] - y;
    return std::sqrt(dx * dx + dy * dy + p[2] * p[2]);
}

// An edited blend between the two plates: the set-up asks the operator's
// analysis for the corners, and every tool stands where the plates say:
// the tension tools on their rails at the two ends, their planes across the
// support (normal along the plate's normal), their directions across the
// rail in the plate; the continuity tools at the middle of the rails facing
// each other, the order tool between them, the curvature tools on the
// corners at three quarters of the tool size, the start boundary plane
// through the two start corners.
TEST_F(BlendCtrlToolsTest, ToolsOnTwoPlatesFollowThePlates) {
    ReferPlatesAndRails();
    OperatorList()->SetInt(BlendToolsTestW(u"Edge1Continuity"), 2);
    OperatorList()->SetInt(BlendToolsTestW(u"Edge2Continuity"), 2);
    OperatorList()->SetBool(BlendToolsTestW(u"Invert2"), true);
    OperatorList()->SetInt(BlendToolsTestW(u"Boundary1Planar"), -2);
    Make(true);
    ASSERT_TRUE(m_control->AreToolsPlaced());
    EXPECT_TRUE(m_control->IsResultKnown());
    const Krx3DVector normals[2] = {Krx3DVector(0, 0, 1),
                                    Krx3DVector(-std::sin(kBlendToolsTilt), 0, std::cos(kBlendToolsTilt))};
    const double rails[2] = {0.0, kBlendToolsGap};
    const char16_t* tools[4] = {u"TensionSupportA1", u"TensionSupportA2", u"TensionSupportE1", u"TensionSupportE2"};
    const char16_t* curvatures[4] = {u"CurvatureSupportA1", u"CurvatureSupportA2", u"CurvatureSupportE1",
                                     u"CurvatureSupportE2"};
    const char16_t* scales[4] = {u"TensionScaleA1", u"TensionScaleA2", u"TensionScaleE1", u"TensionScaleE2"};
    Krx3DPoint corner[4];
    for (int i = 0; i < 4; ++i) {
        const int side = i % 2;
        Krx3DDirection d;
        double size = 0.0;
        ReadPointDirectionSize(tools[i], corner[i], d, size);
        const std::string what = BlendCtrlToolsName(tools[i]);
        EXPECT_LT(BlendToolsDistanceToRail(corner[i], rails[side]), 1e-6) << what;
        EXPECT_LT(BlendToolsParallelError(BlendToolsPlaneNormal(Group(), tools[i]), normals[side]), 1e-6) << what;
        EXPECT_NEAR(d.Dot(Krx3DVector(0, 1, 0)), 0.0, 1e-6) << what << ": across the rail";
        EXPECT_NEAR(d.Dot(normals[side]), 0.0, 1e-6) << what << ": in the plate";
        EXPECT_GT(Get(scales[i]), 0.0) << what;
        Krx3DPoint q;
        Krx3DDirection c;
        double curvatureSize = 0.0;
        ReadPointDirectionSize(curvatures[i], q, c, curvatureSize);
        EXPECT_NEAR(q.DistanceTo(corner[i]), 0.0, 1e-9) << what;
        EXPECT_NEAR(curvatureSize, 0.75 * Get(scales[i]), 1e-9) << what;
        HevKrParUITopoAttr* snap = Value(tools[i])->GetTopoAttr<HevKrParUITopoAttr>();
        ASSERT_NE(snap, nullptr) << what;
        HevKrParUITopoAttr::ObjectList objects;
        snap->GetSnapObjects(objects);
        EXPECT_EQ(objects.size(), 1u) << what << " snaps to its chain";
    }
    // A and E are the two ends of each rail.
    EXPECT_NEAR(std::fabs(corner[0][1] - corner[2][1]), kBlendToolsWidth, 1e-6);
    EXPECT_NEAR(std::fabs(corner[1][1] - corner[3][1]), kBlendToolsWidth, 1e-6);
    EXPECT_NEAR(corner[0][1], corner[1][1], 1e-6) << "A1 and A2 at the same end";
    // The continuity tools at the rails' middles, facing each other.
    Krx3DPoint p1;
    Krx3DPoint p2;
    Krx3DVector d1;
    Krx3DVector d2;
    HevKrParValueAccess(Group(), BlendToolsTestW(u"ContToolSupport1")).GetPointAndDirection(p1, d1);
    HevKrParValueAccess(Group(), BlendToolsTestW(u"ContToolSupport2")).GetPointAndDirection(p2, d2);
    EXPECT_NEAR(p1.DistanceTo(Krx3DPoint(0, 0.5 * kBlendToolsWidth, 0)), 0.0, 1e-6);
    EXPECT_NEAR(p2.DistanceTo(Krx3DPoint(kBlendToolsGap, 0.5 * kBlendToolsWidth, 0)), 0.0, 1e-6);
    EXPECT_NEAR(d1.GetNormalized().Dot((p1 - p2).GetNormalized()), 1.0, 1e-9);
    EXPECT_NEAR(d2.GetNormalized().Dot((p2 - p1).GetNormalized()), 1.0, 1e-9);
    Krx3DPoint order;
    HevKrParValueAccess(Group(), BlendToolsTestW(u"OrderToolSupport")).GetPoint(order);
    EXPECT_NEAR(order.DistanceTo((p1 + p2) * 0.5), 0.0, 1e-9);
    // The start boundary, not laid before, through A1 and A2 and planar now.
    EXPECT_EQ(GetInt(u"Boundary1Planar"), 1);
    HevKrParValueAccess boundary(Group(), BlendToolsTestW(u"Boundary1Plane"));
    const KrxMatPlane plane = boundary.GetPlane();
    EXPECT_LT(plane.DistanceTo(corner[0]), 1e-6);
    EXPECT_LT(plane.DistanceTo(corner[1]), 1e-6);
    // With the tools placed, the tension and continuity tools are shown.
    for (const char16_t* name : {u"TensionSupportA1", u"TensionSupportE2", u"ContToolSupport1", u"ContToolSupport2"}) {
        EXPECT_TRUE(Value(name)->IsVisible()) << BlendCtrlToolsName(name);
    }
}

}  // namespace

namespace {

// A tension tool placed against the other side moves its own side's start
// or end parameter to where the chosen placement meets its rail: aligned
// (the nearest rail point), orthogonal (the plane normal to the other rail
// at the tool's foot); a tool dropped within 0.001 of the current parameter
// changes nothing and stays bound.
TEST_F(BlendCtrlToolsTest, ATensionToolPlacedAgainstTheOtherSideMovesItsParameter) {
    ReferPlatesAndRails();
    OperatorList()->SetBool(BlendToolsTestW(u"Invert2"), true);
    Make(true);
    ASSERT_TRUE(m_control->AreToolsPlaced());
    auto placeTool = [this](const char16_t* name, const Krx3DPoint& p) {
        HevKrParValueAccess access(Group(), BlendToolsTestW(name));
        access.SetPointDirectionValue(p, Krx3DDirection(1, 0, 0), 1.0);
    };
    struct Case {
        const char* what;
        int side;
        int end;
        int placement;
        const char16_t* otherTool;
        Krx3DPoint other;
        const char16_t* ownTool;
        double start;       // before
        double finish;
        double newStart;    // after
        double newFinish;
        bool unbound;
    } cases[] = {
        // Side 1 at A, aligned with A2 at y = 12: the foot on rail 1 is at
        // 12 / 60 of it, the new start.
        {"aligned at A", 0, 0, 1, u"TensionSupportA2", Krx3DPoint(kBlendToolsGap, 12, 0), u"TensionSupportA1", 0.1,
         0.9, 0.2, 0.9, true},
        // The same at E with E2 at y = 48: the new end.
        {"aligned at E", 0, 1, 1, u"TensionSupportE2", Krx3DPoint(kBlendToolsGap, 48, 0), u"TensionSupportE1", 0.1,
         0.9, 0.1, 0.8, true},
        // Within 0.001 of the start already: nothing moves.
        {"onto the start", 0, 0, 1, u"TensionSupportA2", Krx3DPoint(kBlendToolsGap, 12.03, 0), u"TensionSupportA1",
         0.2, 0.9, 0.2, 0.9, false},
        // Orthogonal from A2 above rail 2 at y = 30: the normal plane y = 30
        // meets rail 1 half way.
        {"orthogonal at A", 0, 0, 2, u"TensionSupportA2", Krx3DPoint(kBlendToolsGap, 30, 5), u"TensionSupportA1",
         0.1, 0.9, 0.5, 0.9, true},
        // Side 2 at E, aligned with E1 at y = 54.
        {"side 2 aligned at E", 1, 1, 1, u"TensionSupportE1", Krx3DPoint(0, 54, 0), u"TensionSupportE2", 0.0, 1.0,
         0.0, 0.9, true},
    };
    for (const Case& c : cases) {
        const char16_t* startName = c.side == 0 ? u"StartParameter1" : u"StartParameter2";
        const char16_t* endName = c.side == 0 ? u"EndParameter1" : u"EndParameter2";
        Put(startName, c.start);
        Put(endName, c.finish);
        // Tied to an object, as a tool snapped onto its rail is.
        Value(c.ownTool)->BindDatum(HevKrRefPtr<HevKrBaseUnknown>(m_op->GetCachedEdgeChain(c.side).Get()), false);
        Value(c.ownTool)->SetUnbound(false);
        ASSERT_FALSE(Value(c.ownTool)->IsUnbound()) << c.what;
        placeTool(c.otherTool, c.other);
        m_control->SnapSideParameter(c.side, c.end, c.placement);
        EXPECT_NEAR(Get(startName), c.newStart, 1e-6) << c.what;
        EXPECT_NEAR(Get(endName), c.newFinish, 1e-6) << c.what;
        EXPECT_EQ(Value(c.ownTool)->IsUnbound(), c.unbound) << c.what;
    }
}

}  // namespace

namespace {

// The tool recompute on the plates: the tension mode the operator counts
// from 1 above 0 comes back as the dialog's after an inversion; a suggested
// factor of -1 (no boundary curve) leaves the user's factor; an emptied edge
// input clears the placed tools and hides every tension and curvature tool.
TEST_F(BlendCtrlToolsTest, TheToolRecomputeOnThePlates) {
    ReferPlatesAndRails();
    OperatorList()->SetInt(BlendToolsTestW(u"Edge1Continuity"), 2);
    OperatorList()->SetInt(BlendToolsTestW(u"Edge2Continuity"), 2);
    OperatorList()->SetBool(BlendToolsTestW(u"Invert2"), true);
    OperatorList()->SetDouble(BlendToolsTestW(u"TensionFactorA1"), 1.7);
    OperatorList()->SetDouble(BlendToolsTestW(u"TensionFactorE2"), 0.6);
    OperatorList()->SetInt(BlendToolsTestW(u"G2Alignment"), 1);
    OperatorList()->SetInt(BlendToolsTestW(u"Boundary2Planar"), 1);
    Make(true);
    ASSERT_TRUE(m_control->AreToolsPlaced());
    // A blend with a complete selection keeps what a new blend resets.
    EXPECT_EQ(GetInt(u"G2Alignment"), 1);
    EXPECT_EQ(GetInt(u"Boundary2Planar"), 1);
    EXPECT_DOUBLE_EQ(Get(u"TensionFactorA1"), 1.7);
    EXPECT_DOUBLE_EQ(Get(u"TensionFactorE2"), 0.6);
    auto post = [this](const char16_t* name) {
        HevKrRefPtr<HevKrParBase> parameter = Group()->FindParameter(BlendToolsTestW(name));
        ASSERT_TRUE(parameter);
        HevKrRefPtr<HevKrParUI> hold(Group());
        hold->PostUIChange(parameter.Get(), 0, 0, 0, false);
    };
    for (int mode : {0, 1, 2, 3}) {
        PutInt(u"TensionMode", mode);
        post(u"Invert1");
        EXPECT_EQ(GetInt(u"TensionMode"), mode);
        EXPECT_TRUE(m_control->AreToolsPlaced()) << mode;
    }
    // An undo or redo recomputes the tools; the operator's analysis
    // publishes its list, whose values come back as dependency updates
    // (among them the toggle itself) without starting recompute after
    // recompute.
    HevKrRefPtr<HevKrParBase> toggle = Group()->FindParameter(BlendToolsTestW(u"UndoRedoToggle"));
    ASSERT_TRUE(toggle);
    m_control->OnParameterChanged(false, toggle->GetFirstId());
    EXPECT_TRUE(m_control->AreToolsPlaced());
    // Edge 2 emptied: the next recompute finds no chain.
    HevKrParUISelInfo* edge2 =
        dynamic_cast<HevKrParUISelInfo*>(Group()->FindParameter(BlendToolsTestW(u"Edge2Input")).Get());
    ASSERT_NE(edge2, nullptr);
    edge2->RemoveAllBRepAccesses();
    post(u"TensionMode");
    EXPECT_FALSE(m_control->AreToolsPlaced());
    for (const char16_t* name : {u"TensionSupportA1", u"TensionSupportA2", u"TensionSupportE1", u"TensionSupportE2",
                                 u"CurvatureSupportA1", u"CurvatureSupportA2", u"CurvatureSupportE1",
                                 u"CurvatureSupportE2", u"ContToolSupport1", u"ContToolSupport2"}) {
        EXPECT_FALSE(Value(name)->IsVisible()) << BlendCtrlToolsName(name);
    }
}

}  // namespace

namespace {

// A boundary curve that does not fit the blend (the operator suggests no
// tension at its corners): the recompute posts "Boundary1AtWrongPosition"
// once, clears "Boundary1Useful", empties the boundary input and asks for
// it again; a second wrong pick gets the same answer.
TEST_F(BlendCtrlToolsTest, ABoundaryCurveAtTheWrongPositionIsAskedForAgain) {
    ReferPlatesAndRails();
    OperatorList()->SetBool(BlendToolsTestW(u"Invert2"), true);
    Make(true);
    ASSERT_TRUE(m_control->AreToolsPlaced());
    HevKrParUISelInfo* boundary =
        dynamic_cast<HevKrParUISelInfo*>(Group()->FindParameter(BlendToolsTestW(u"Boundary1")).Get());
    ASSERT_NE(boundary, nullptr);
    const CRhinoObject* far = AddLine(ON_3dPoint(200, 0, 50), ON_3dPoint(220, 0, 50));
    for (int attempt = 0; attempt < 2; ++attempt) {
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        PutInt(u"Boundary1Planar", 0);
        PutBool(u"Boundary1Useful", true);
        auto item = HevKrMakeRef<HevKrBRepAccess>();
        item->SetFeatureInfo(HevKrFeatureInfo::FromObject(far).Get());
        boundary->AddBRepAccess(item.Get());
        ASSERT_GT(boundary->GetBRepAccessCount(), 0);
        m_control->OnParameterChanged(true, boundary->GetFirstId());
        std::vector<HevKrRefPtr<HevKrErrorMessage>> messages;
        HevKrErrorMsgHandler::Instance()->CollectMessages(HevKrMessageError, messages);
        int wrong = 0;
        for (const HevKrRefPtr<HevKrErrorMessage>& m : messages) {
            if (m && std::string(m->GetId()) == "Boundary1AtWrongPosition") {
                ++wrong;
            }
        }
        EXPECT_EQ(wrong, 1) << "attempt " << attempt;
        EXPECT_FALSE(Group()->GetBool(BlendToolsTestW(u"Boundary1Useful"))) << "attempt " << attempt;
        EXPECT_EQ(boundary->GetBRepAccessCount(), 0) << "attempt " << attempt;
        ASSERT_NE(m_control->GetSelectionRequest(), nullptr);
        EXPECT_EQ(m_control->GetSelectionRequest()->GetCurrentInput(), boundary) << "attempt " << attempt;
    }
    HevKrErrorMsgHandler::Instance()->ClearMessages();
}

}  // namespace

namespace {

// The closing tools stand at the coupling record's points and snap to their
// own side's chain, drawn in their own colour; every coupling element's two
// tools snap to the two chains, the first shown, and the array's changed
// marks are cleared so that the next edit finds its own element.
TEST_F(BlendCtrlToolsTest, ClosingAndCouplingToolsSnapToTheirChains) {
    ReferPlatesAndRails();
    OperatorList()->SetBool(BlendToolsTestW(u"Invert2"), true);
    Make(true);
    const HevKrRefPtr<HevKrTopObject> chain1 = m_op->GetCachedEdgeChain(0);
    const HevKrRefPtr<HevKrTopObject> chain2 = m_op->GetCachedEdgeChain(1);
    ASSERT_TRUE(chain1);
    ASSERT_TRUE(chain2);
    const KrxCouplingData record(Krx3DPoint(0, 10, 0), Krx3DPoint(kBlendToolsGap, 20, 0));
    m_control->PlaceClosingSupports(chain1, chain2, record);
    const struct {
        const char16_t* name;
        Krx3DPoint point;
        const HevKrTopObject* chain;
    } closings[] = {{u"ClosingSupport1", Krx3DPoint(0, 10, 0), chain1.Get()},
                    {u"ClosingSupport2", Krx3DPoint(kBlendToolsGap, 20, 0), chain2.Get()}};
    for (const auto& c : closings) {
        Krx3DPoint p;
        HevKrParValueAccess(Group(), BlendToolsTestW(c.name)).GetPoint(p);
        EXPECT_NEAR(p.DistanceTo(c.point), 0.0, 1e-12) << BlendCtrlToolsName(c.name);
        HevKrParUIValue* value = Value(c.name);
        ASSERT_NE(value, nullptr);
        HevKrParUITopoAttr::ObjectList objects;
        value->GetTopoAttr<HevKrParUITopoAttr>()->GetSnapObjects(objects);
        ASSERT_EQ(objects.size(), 1u) << BlendCtrlToolsName(c.name);
        EXPECT_EQ(objects[0].Get(), c.chain) << BlendCtrlToolsName(c.name);
        int r = 0;
        int g = 0;
        int b = 0;
        value->GetToolAttr<HevKrParUIToolAttr>()->GetColor(r, g, b);
        EXPECT_EQ(r, 123);
        EXPECT_EQ(g, 123);
        EXPECT_EQ(b, 255);
    }
    auto* array = dynamic_cast<HevKrParArray*>(Group()->FindParameter(BlendToolsTestW(u"CouplingParArray")).Get());
    ASSERT_NE(array, nullptr);
    array->AddElement(-1, -1, true);
    array->AddElement(-1, -1, true);
    ASSERT_EQ(array->GetCount(), 2);
    m_control->BindCouplingSupports(chain1, chain2);
    EXPECT_FALSE(array->IsChanged());
    for (int i = 0; i < array->GetCount(); ++i) {
        HevKrRefPtr<HevKrParList> element;
        ASSERT_TRUE(array->GetElement(i, element));
        const struct {
            const char16_t* name;
            const HevKrTopObject* chain;
        } supports[] = {{u"CouplingSupport1", chain1.Get()}, {u"CouplingSupport2", chain2.Get()}};
        for (const auto& s : supports) {
            auto* value = dynamic_cast<HevKrParUIValue*>(element->FindParameter(BlendToolsTestW(s.name)).Get());
            ASSERT_NE(value, nullptr) << i;
            ASSERT_NE(value->GetTopoAttr<HevKrParUITopoAttr>(), nullptr) << i;
            HevKrParUITopoAttr::ObjectList objects;
            value->GetTopoAttr<HevKrParUITopoAttr>()->GetSnapObjects(objects);
            ASSERT_EQ(objects.size(), 1u) << i;
            EXPECT_EQ(objects[0].Get(), s.chain) << i;
        }
        auto* first = dynamic_cast<HevKrParUIValue*>(element->FindParameter(BlendToolsTestW(u"CouplingSupport1")).Get());
        EXPECT_TRUE(first->IsVisible()) << i;
    }
}

}  // namespace

namespace {

// Side 2 running against side 1 (its orientation sign -1): a tension tool
// placed at the start end replaces the side's end parameter, as the chain's
// start lies at the blend's far end.
TEST_F(BlendCtrlToolsTest, AReversedSideMovesItsEndParameterAtTheStart) {
    AddPlatesAndRails();
    const CRhinoObject* reversed = AddLine(ON_3dPoint(kBlendToolsGap, kBlendToolsWidth, 0),
                                           ON_3dPoint(kBlendToolsGap, 0, 0));
    Refer(u"Edge1Input", m_rail1);
    Refer(u"Edge2Input", reversed);
    Refer(u"Support1Input", m_plate1);
    Refer(u"Support2Input", m_plate2);
    OperatorList()->SetBool(BlendToolsTestW(u"Invert2"), true);
    Make(true);
    ASSERT_TRUE(m_control->AreToolsPlaced());
    int sign = 0;
    const double t = m_op->GetChainParameter(1, Krx3DPoint(kBlendToolsGap, 12, 0), sign);
    ASSERT_EQ(sign, -1) << "the operator finds rail 2 running against rail 1";
    EXPECT_NEAR(t, 0.8, 1e-6);
    Put(u"StartParameter2", 0.1);
    Put(u"EndParameter2", 0.9);
    HevKrParValueAccess(Group(), BlendToolsTestW(u"TensionSupportA1"))
        .SetPointDirectionValue(Krx3DPoint(0, 12, 0), Krx3DDirection(1, 0, 0), 1.0);
    m_control->SnapSideParameter(1, 0, 1);
    EXPECT_NEAR(Get(u"StartParameter2"), 0.1, 1e-12);
    EXPECT_NEAR(Get(u"EndParameter2"), 0.8, 1e-6);
}

}  // namespace
