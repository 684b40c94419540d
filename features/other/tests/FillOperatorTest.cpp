// The fill surface's operator on loops whose geometry is known from their
// construction: the four boundaries of the middle span of a bicubic surface
// of 3 x 3 spans, either as free curves or as edges of the four neighbouring
// spans. The result is measured apart from the fill: distances by the
// kernel's global closest point on the input curves, normals by OpenCASCADE
// on the twins of the fill and of the neighbours.
#include "features/other/RynFillOperator.h"
#include "features/other/tests/OcctTestCurves.h"

#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrParList.h"
#include "framework/HevKrParValue.h"
#include "kernel/blends/Krx4SideBlend.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/tests/StandInDocument.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "operators/base/HevKrFourSidedLoop.h"
#include "testing/OrvaneMessageLines.h"
#include "testing/OrvaneOcctTwins.h"
#include "testing/breps/OrvaneTestBreps.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"

#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GeomLProp_SLProps.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_Curve.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <gp_Pnt.hxx>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace fill_test {

constexpr double kPi = 3.14159265358979323846;

// A bicubic surface of 3 x 3 uniform spans over [0, 3]^2, curved both ways
// and twisted; its middle span [1, 2]^2 is the patch the fills close.
OrvaneTestBreps::Surface Carrier() {
    OrvaneTestBreps::Surface s;
    s.degreeU = s.degreeV = 3;
    s.countU = s.countV = 6;
    s.knotsU = s.knotsV = {0, 0, 0, 0, 1, 2, 3, 3, 3, 3};
    for (int i = 0; i < 6; ++i) {
        for (int j = 0; j < 6; ++j) {
            const double x = 10.0 * i + 0.7 * j;
            const double y = 8.0 * j - 0.4 * i;
            const double z = 0.08 * (x - 25) * (x - 25) / 10.0 - 0.05 * (y - 20) * (y - 20) / 8.0 + 0.02 * x * y / 10.0;
            s.poles.push_back({x, y, z});
        }
    }
    return s;
}

Handle(Geom_BSplineSurface) MiddlePatch() {
    Handle(Geom_BSplineSurface) s = OrvaneTestBreps::ToOcctSurface(Carrier());
    s->Segment(1.0, 2.0, 1.0, 2.0);
    return s;
}

// The four boundaries of the middle patch, head to tail around it.
std::vector<Handle(Geom_BSplineCurve)> MiddleBoundaries() {
    Handle(Geom_BSplineSurface) p = MiddlePatch();
    std::vector<Handle(Geom_BSplineCurve)> out;
    for (Handle(Geom_Curve) c : {p->VIso(1.0), p->UIso(2.0), p->VIso(2.0), p->UIso(1.0)}) {
        out.push_back(Handle(Geom_BSplineCurve)::DownCast(c));
    }
    out[2]->Reverse();
    out[3]->Reverse();
    return out;
}

std::string Posted() {
    std::string out;
    HevKrRefPtr<HevKrErrorMsgHandler> handler = HevKrErrorMsgHandler::Instance();
    for (int i = 0; i < handler->GetMessageCount(); ++i) {
        out += ' ';
        out += handler->GetMessage(i)->GetId();
    }
    return out;
}

// The surfaces of the result's faces.
std::vector<HevKrRefPtr<KrxNurbsDiPar>> ResultSurfaces(const HevKrTopObject* object) {
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> out;
    const auto* body = dynamic_cast<const HevKrTopBody*>(object);
    if (body == nullptr) return out;
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    body->GetFaces(faces);
    for (const HevKrRefPtr<HevKrTopFace>& face : faces) {
        HevKrRefPtr<KrxNurbsDiPar> surface;
        face->GetSurface(surface, true);
        if (surface) out.push_back(surface);
    }
    return out;
}

// 100 samples along each side of the surface's domain: (u, v) pairs.
std::vector<std::array<double, 2>> BoundarySamples(const Handle(Geom_BSplineSurface)& s, int side) {
    double u0, u1, v0, v1;
    s->Bounds(u0, u1, v0, v1);
    std::vector<std::array<double, 2>> out;
    for (int i = 0; i < 100; ++i) {
        const double t = (i + 0.5) / 100.0;
        switch (side) {
            case 0: out.push_back({u0, v0 + t * (v1 - v0)}); break;
            case 1: out.push_back({u1, v0 + t * (v1 - v0)}); break;
            case 2: out.push_back({u0 + t * (u1 - u0), v0}); break;
            default: out.push_back({u0 + t * (u1 - u0), v1}); break;
        }
    }
    return out;
}

class FillTest : public StandInDocumentTest {
protected:
    void SetUp() override {
        StandInDocumentTest::SetUp();
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        op = HevKrMakeRef<RynFillOperator>();
        HevKrRefPtr<HevKrParList> list;
        op->CreateParameterList(list);
        op->SetParameterList(list);
    }
    void TearDown() override {
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        op.Reset();
    }

    HevKrParList& List() { return *op->GetParameterList(); }
    HevKrFeatureInput* Curves() { return HevKrFindFeatureInput(op->GetParameterList(), u"Curves"); }
    void Pick(const std::vector<HevKrRefPtr<HevKrFeatureInfo>>& infos) { Curves()->SetFeatureInfos(infos); }
    const CRhinoObject* AddCurve(const Handle(Geom_BSplineCurve)& c) {
        std::unique_ptr<ON_NurbsCurve> on(OrvaneTestBreps::ToOnCurve(*c));
        return Doc()->AddCurveObject(*on);
    }
    std::vector<HevKrRefPtr<HevKrFeatureInfo>> AddCurves(const std::vector<Handle(Geom_BSplineCurve)>& curves) {
        std::vector<HevKrRefPtr<HevKrFeatureInfo>> infos;
        for (const auto& c : curves) infos.push_back(HevKrFeatureInfo::FromObject(AddCurve(c)));
        return infos;
    }
    const CRhinoObject* Line(const Krx3DPoint& a, const Krx3DPoint& b) {
        return AddLine(ON_3dPoint(a[0], a[1], a[2]), ON_3dPoint(b[0], b[1], b[2]));
    }
    int Objects() {
        CRhinoObjectIterator it(*Doc(), CRhinoObjectIterator::undeleted_objects);
        int count = 0;
        for (CRhinoObject* o = it.First(); o != nullptr; o = it.Next()) ++count;
        return count;
    }
    // The kernel's global closest distance of the point to the nearest of
    // the curves (each a wire of its own).
    static double DistanceToCurves(const std::vector<HevKrRefPtr<KrxWire>>& curves, const gp_Pnt& p) {
        double best = std::numeric_limits<double>::infinity();
        for (const HevKrRefPtr<KrxWire>& w : curves) {
            int index = 0;
            double t = 0.0;
            const double d = w->DistanceToPoint(Krx3DPoint(p.X(), p.Y(), p.Z()), index, t);
            if (d >= 0.0) best = std::min(best, d);
        }
        return best;
    }
    static std::vector<HevKrRefPtr<KrxWire>> KernelWires(const std::vector<Handle(Geom_BSplineCurve)>& curves) {
        std::vector<HevKrRefPtr<KrxWire>> out;
        for (const auto& c : curves) {
            std::vector<double> knots, values;
            std::vector<int> mults;
            for (int i = 1; i <= c->NbKnots(); ++i) {
                knots.push_back(c->Knot(i));
                mults.push_back(c->Multiplicity(i));
            }
            for (int i = 1; i <= c->NbPoles(); ++i) {
                values.insert(values.end(), {c->Pole(i).X(), c->Pole(i).Y(), c->Pole(i).Z()});
            }
            const KrxKnotVector vector(c->Degree() + 1, static_cast<int>(knots.size()), knots.data(), mults.data());
            HevKrRefPtr<KrxCurve> k(HevKrMakeRef<KrxNurbsMonoForm>(values, vector, 3, 1, false));
            out.push_back(HevKrMakeRef<KrxWire>(k));
        }
        return out;
    }
    // The largest distance of the fill's boundary from the curves.
    double BoundaryDeviation(const std::vector<Handle(Geom_BSplineCurve)>& curves) {
        const auto surfaces = ResultSurfaces(op->GetResult().Get());
        EXPECT_EQ(surfaces.size(), 1u);
        if (surfaces.size() != 1) return std::numeric_limits<double>::infinity();
        Handle(Geom_BSplineSurface) twin = OrvaneOcctTwins::SurfaceTwin(*surfaces.front());
        const auto wires = KernelWires(curves);
        double largest = 0.0;
        for (int side = 0; side < 4; ++side) {
            for (const auto& uv : BoundarySamples(twin, side)) {
                largest = std::max(largest, DistanceToCurves(wires, twin->Value(uv[0], uv[1])));
            }
        }
        return largest;
    }

    HevKrRefPtr<RynFillOperator> op;
};

TEST_F(FillTest, TheBoundariesOfABicubicPatchAreFilledWithinTheTolerance) {
    const auto curves = MiddleBoundaries();
    Pick(AddCurves(curves));
    ASSERT_EQ(op->Execute(0), 0) << Posted();
    EXPECT_EQ(Posted(), "");
    EXPECT_LE(BoundaryDeviation(curves), List().GetDouble(HevKrWString(u"Tolerance")));

    // A tighter tolerance is met as well; "Continuity" is not read.
    List().SetDouble(HevKrWString(u"Tolerance"), 0.001);
    List().SetInt(HevKrWString(u"Continuity"), 2);
    ASSERT_EQ(op->Execute(0), 0) << Posted();
    EXPECT_LE(BoundaryDeviation(curves), 0.001);
}

TEST_F(FillTest, PickOrderAndDirectionOfTheCurvesDoNotMatter) {
    auto curves = MiddleBoundaries();
    std::vector<Handle(Geom_BSplineCurve)> shuffled = {curves[2], curves[0], curves[3], curves[1]};
    shuffled[0]->Reverse();
    shuffled[3]->Reverse();
    Pick(AddCurves(shuffled));
    ASSERT_EQ(op->Execute(0), 0) << Posted();
    EXPECT_LE(BoundaryDeviation(curves), 0.01);
}

// The holes' boundaries are edges of the four neighbouring spans; with G1
// on every side the fill's normal agrees with the neighbour's across each
// side.
TEST_F(FillTest, TangentContinuityToFourNeighboursWithinATenthOfADegree) {
    const OrvaneTestBreps::Surface carrier = Carrier();
    OrvaneTestBreps::Description d;
    d.name = "neighbours";
    const double boxes[4][4] = {{1, 0, 2, 1}, {2, 1, 3, 2}, {1, 2, 2, 3}, {0, 1, 1, 2}};
    for (const auto& b : boxes) {
        OrvaneTestBreps::Face face;
        face.surface = carrier;
        face.loops.push_back(OrvaneTestBreps::DomainLoop(b[0], b[1], b[2], b[3]));
        d.faces.push_back(face);
    }
    OrvaneTestBreps::Twins twins = OrvaneTestBreps::Build(d);
    const CRhinoObject* object = Doc()->AddBrepObject(*twins.brep);
    ASSERT_NE(object, nullptr);
    const auto curves = MiddleBoundaries();
    // The edge of each neighbour that runs along the hole: its midpoint on
    // the hole's boundary.
    std::vector<HevKrRefPtr<HevKrFeatureInfo>> infos;
    const ON_Brep* brep = ON_Brep::Cast(object->Geometry());
    ASSERT_NE(brep, nullptr);
    const auto wires = KernelWires(curves);
    for (int e = 0; e < brep->m_E.Count(); ++e) {
        const ON_BrepEdge& edge = brep->m_E[e];
        const ON_Interval domain = edge.Domain();
        const ON_3dPoint mid = edge.PointAt(domain.ParameterAt(0.5));
        const ON_3dPoint a = edge.PointAt(domain.ParameterAt(0.2));
        if (DistanceToCurves(wires, gp_Pnt(mid.x, mid.y, mid.z)) < 1e-6 &&
            DistanceToCurves(wires, gp_Pnt(a.x, a.y, a.z)) < 1e-6) {
            infos.push_back(HevKrFeatureInfo::FromComponent(object, ON_COMPONENT_INDEX(ON_COMPONENT_INDEX::brep_edge, e)));
        }
    }
    ASSERT_EQ(infos.size(), 4u);
    Pick(infos);
    for (const char16_t* side : {u"Continuity1", u"Continuity2", u"Continuity3", u"Continuity4"}) {
        List().SetInt(HevKrWString(side), 1);
    }
    ASSERT_EQ(op->Execute(0), 0) << Posted();
    EXPECT_LE(BoundaryDeviation(curves), 0.01);

    const auto surfaces = ResultSurfaces(op->GetResult().Get());
    ASSERT_EQ(surfaces.size(), 1u);
    Handle(Geom_BSplineSurface) fill = OrvaneOcctTwins::SurfaceTwin(*surfaces.front());
    Handle(Geom_BSplineSurface) neighbour = OrvaneTestBreps::ToOcctSurface(carrier);
    double largest = 0.0;
    for (int side = 0; side < 4; ++side) {
        for (const auto& uv : BoundarySamples(fill, side)) {
            GeomLProp_SLProps a(fill, uv[0], uv[1], 1, 1e-9);
            ASSERT_TRUE(a.IsNormalDefined());
            const gp_Pnt p = fill->Value(uv[0], uv[1]);
            GeomAPI_ProjectPointOnSurf foot(p, neighbour);
            ASSERT_GT(foot.NbPoints(), 0);
            double u = 0.0, v = 0.0;
            foot.LowerDistanceParameters(u, v);
            GeomLProp_SLProps b(neighbour, u, v, 1, 1e-9);
            ASSERT_TRUE(b.IsNormalDefined());
            const double cosine = std::fabs(a.Normal().Dot(b.Normal()));
            largest = std::max(largest, std::acos(std::min(1.0, cosine)) * 180.0 / kPi);
        }
    }
    EXPECT_LE(largest, 0.1);
}

TEST_F(FillTest, APlanarSquareLoopGivesAPlanePatch) {
    // A square of side 20 in the plane through (5, 0, 0) with normal (1, 0, 1)/sqrt 2.
    const Krx3DPoint c[4] = {{0, 0, 5}, {10, 0, -5}, {10, 20, -5}, {0, 20, 5}};
    Pick({HevKrFeatureInfo::FromObject(Line(c[0], c[1])), HevKrFeatureInfo::FromObject(Line(c[1], c[2])),
          HevKrFeatureInfo::FromObject(Line(c[2], c[3])), HevKrFeatureInfo::FromObject(Line(c[3], c[0]))});
    ASSERT_EQ(op->Execute(0), 0) << Posted();
    const auto surfaces = ResultSurfaces(op->GetResult().Get());
    ASSERT_EQ(surfaces.size(), 1u);
    Handle(Geom_BSplineSurface) twin = OrvaneOcctTwins::SurfaceTwin(*surfaces.front());
    double u0, u1, v0, v1;
    twin->Bounds(u0, u1, v0, v1);
    const double n = 1.0 / std::sqrt(2.0);
    for (int i = 0; i <= 10; ++i) {
        for (int j = 0; j <= 10; ++j) {
            const double u = u0 + (u1 - u0) * i / 10.0, v = v0 + (v1 - v0) * j / 10.0;
            const gp_Pnt p = twin->Value(u, v);
            EXPECT_NEAR((p.X() - 5.0) * n + p.Z() * n, 0.0, 1e-9);
            GeomLProp_SLProps props(twin, u, v, 2, 1e-9);
            ASSERT_TRUE(props.IsNormalDefined());
            EXPECT_NEAR(std::fabs(props.Normal().X() * n + props.Normal().Z() * n), 1.0, 1e-9);
            ASSERT_TRUE(props.IsCurvatureDefined());
            EXPECT_NEAR(props.MaxCurvature(), 0.0, 1e-9);
            EXPECT_NEAR(props.MinCurvature(), 0.0, 1e-9);
        }
    }
    // Its corners are the square's.
    for (const Krx3DPoint& corner : c) {
        double best = 1e9;
        for (const gp_Pnt& p : {twin->Value(u0, v0), twin->Value(u1, v0), twin->Value(u0, v1), twin->Value(u1, v1)}) {
            best = std::min(best, p.Distance(gp_Pnt(corner[0], corner[1], corner[2])));
        }
        EXPECT_LT(best, 1e-6);
    }
}

// Two curves that meet at an end make a loop: the fill closes the
// parallelogram they span with two lines, and no blend is run.
TEST_F(FillTest, TwoTouchingCurvesAreFilledAsAFourSidedLoop) {
    const Krx3DPoint a(0, 0, 0), corner(20, 0, 0), b(20, 10, 3);
    Pick({HevKrFeatureInfo::FromObject(Line(a, corner)), HevKrFeatureInfo::FromObject(Line(b, corner))});
    ASSERT_EQ(op->Execute(0), 0) << Posted();
    const auto surfaces = ResultSurfaces(op->GetResult().Get());
    ASSERT_EQ(surfaces.size(), 1u);
    Handle(Geom_BSplineSurface) twin = OrvaneOcctTwins::SurfaceTwin(*surfaces.front());
    double u0, u1, v0, v1;
    twin->Bounds(u0, u1, v0, v1);
    const Krx3DPoint fourth = a + (b - corner);
    for (const Krx3DPoint& q : {a, corner, b, fourth}) {
        double best = 1e9;
        for (const gp_Pnt& p : {twin->Value(u0, v0), twin->Value(u1, v0), twin->Value(u0, v1), twin->Value(u1, v1)}) {
            best = std::min(best, p.Distance(gp_Pnt(q[0], q[1], q[2])));
        }
        EXPECT_LT(best, 1e-6) << q[0] << " " << q[1] << " " << q[2];
    }
}

// Two curves apart: the blend operator bridges them; both lie on the
// bridge's boundary.
TEST_F(FillTest, TwoSeparateCurvesAreBridgedByTheBlend) {
    const Krx3DPoint a0(0, 0, 0), a1(30, 0, 0), b0(0, 20, 5), b1(30, 20, 5);
    Pick({HevKrFeatureInfo::FromObject(Line(a0, a1)), HevKrFeatureInfo::FromObject(Line(b0, b1))});
    ASSERT_EQ(op->Execute(0), 0) << Posted();
    const auto surfaces = ResultSurfaces(op->GetResult().Get());
    ASSERT_FALSE(surfaces.empty());
    std::vector<Handle(Geom_BSplineSurface)> twins;
    for (const auto& s : surfaces) twins.push_back(OrvaneOcctTwins::SurfaceTwin(*s));
    for (int i = 0; i <= 20; ++i) {
        const double t = i / 20.0;
        for (const Krx3DPoint& q : {a0 + (a1 - a0) * t, b0 + (b1 - b0) * t}) {
            double best = 1e9;
            for (const auto& twin : twins) {
                GeomAPI_ProjectPointOnSurf foot(gp_Pnt(q[0], q[1], q[2]), twin);
                if (foot.NbPoints() > 0) best = std::min(best, foot.LowerDistance());
            }
            EXPECT_LT(best, 0.01);
        }
    }
}

TEST_F(FillTest, BadLoopsAndTolerancesGiveThePartsAnswerAndLoseNothing) {
    const auto curves = MiddleBoundaries();
    struct Row {
        const char* what;
        std::vector<int> picks;  // indexes into the made objects
        double tolerance;
        int answer;
        const char* posted;
    };
    // Objects: 0..3 the loop, 4 a fifth curve across, 5 a side moved away,
    // 6 a curve of zero length, 7 a curve with a NaN control point, 8 a
    // curve back from the end of 0 to its start.
    std::vector<const CRhinoObject*> objects;
    for (const auto& c : curves) objects.push_back(AddCurve(c));
    objects.push_back(Line(Krx3DPoint(curves[0]->StartPoint().X(), curves[0]->StartPoint().Y(), 0),
                           Krx3DPoint(curves[1]->EndPoint().X(), curves[1]->EndPoint().Y(), 0)));
    {
        Handle(Geom_BSplineCurve) moved = Handle(Geom_BSplineCurve)::DownCast(curves[2]->Copy());
        moved->Translate(gp_Vec(0, 0, 3));
        objects.push_back(AddCurve(moved));
    }
    {
        ON_NurbsCurve zero(3, false, 2, 2);
        zero.SetKnot(0, 0.0);
        zero.SetKnot(1, 1.0);
        zero.SetCV(0, ON_3dPoint(1, 1, 1));
        zero.SetCV(1, ON_3dPoint(1, 1, 1));
        objects.push_back(Doc()->AddCurveObject(zero));
    }
    {
        std::unique_ptr<ON_NurbsCurve> nan(OrvaneTestBreps::ToOnCurve(*curves[1]));
        nan->SetCV(1, ON_3dPoint(std::numeric_limits<double>::quiet_NaN(), 0, 0));
        objects.push_back(Doc()->AddCurveObject(*nan));
    }
    {
        // A curve from the first side's end back to its start, bowed up:
        // two curves touching at both ends, no four sides to make of them.
        const gp_Pnt a = curves[0]->EndPoint(), b = curves[0]->StartPoint();
        objects.push_back(
            AddCurve(occt_test_curves::BezierSpan({a, gp_Pnt(0.5 * (a.XYZ() + b.XYZ()) + gp_XYZ(0, 0, 6)), b})));
    }
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Row rows[] = {
        {"two curves closing onto each other", {0, 8}, 0.01, 3, " CurvesNotClosed"},
        {"one curve", {0}, 0.01, 3, ""},
        {"no curve", {}, 0.01, 3, ""},
        {"five curves", {0, 1, 2, 3, 4}, 0.01, 3, " CurvesNotClosed"},
        {"four that do not close", {0, 1, 5, 3}, 0.01, 3, " CurvesNotClosed"},
        {"a side of zero length", {0, 1, 2, 6}, 0.01, 3, " CurvesNotClosed"},
        {"a side with a NaN point", {0, 7, 2, 3}, 0.01, 3, " CurvesNotClosed"},
        {"tolerance 0", {0, 1, 2, 3}, 0.0, 3, " CurvesNotClosed"},
        {"negative tolerance", {0, 1, 2, 3}, -0.01, 3, " CurvesNotClosed"},
        {"NaN tolerance", {0, 1, 2, 3}, nan, 3, " CurvesNotClosed"},
        {"tolerance 1e9", {0, 1, 2, 3}, 1e9, 3, " CurvesNotClosed"},
        {"two apart, NaN tolerance", {0, 2}, nan, 3, ""},
        {"two apart, one with a NaN point", {7, 3}, 0.01, 3, ""},
        // The blend operator says why itself.
        {"two apart, one of zero length", {6, 3}, 0.01, 3, " NoResultInconsistentInput"},
    };
    const int before = Objects();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        // A good build first, so that a failed one must drop its result.
        List().SetDouble(HevKrWString(u"Tolerance"), 0.01);
        Pick({HevKrFeatureInfo::FromObject(objects[0]), HevKrFeatureInfo::FromObject(objects[1]),
              HevKrFeatureInfo::FromObject(objects[2]), HevKrFeatureInfo::FromObject(objects[3])});
        ASSERT_EQ(op->Execute(0), 0);
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        std::vector<HevKrRefPtr<HevKrFeatureInfo>> infos;
        for (int i : row.picks) infos.push_back(HevKrFeatureInfo::FromObject(objects[static_cast<std::size_t>(i)]));
        Pick(infos);
        List().SetDouble(HevKrWString(u"Tolerance"), row.tolerance);
        EXPECT_EQ(op->Execute(0), row.answer);
        EXPECT_FALSE(op->GetResult());
        EXPECT_EQ(Posted(), row.posted);
        EXPECT_EQ(Objects(), before);
        EXPECT_EQ(Curves()->GetBRepAccessCount(), static_cast<int>(row.picks.size()));
    }
    // The inputs are as they were: the loop still fills.
    List().SetDouble(HevKrWString(u"Tolerance"), 0.01);
    Pick({HevKrFeatureInfo::FromObject(objects[0]), HevKrFeatureInfo::FromObject(objects[1]),
          HevKrFeatureInfo::FromObject(objects[2]), HevKrFeatureInfo::FromObject(objects[3])});
    ASSERT_EQ(op->Execute(0), 0);
    EXPECT_LE(BoundaryDeviation(curves), 0.01);
}

// Three sides of the loop: the loop builder closes the open ends with a
// straight line, and the fill runs over the four sides.
TEST_F(FillTest, ThreeSidesAreClosedByALineAcrossTheOpenEnds) {
    const auto curves = MiddleBoundaries();
    Pick(AddCurves({curves[0], curves[1], curves[2]}));
    ASSERT_EQ(op->Execute(0), 0) << Posted();
    const gp_Pnt a = curves[2]->EndPoint(), b = curves[0]->StartPoint();
    Handle(Geom_BSplineCurve) line = Handle(Geom_BSplineCurve)::DownCast(curves[3]->Copy());
    Handle(Geom_BSplineCurve) closing = occt_test_curves::BezierSpan({a, b});
    EXPECT_LE(BoundaryDeviation({curves[0], curves[1], curves[2], closing}), 0.01);
}

// A corner gap too large (-5) is retried with exactness given up where the
// first compute's status says it failed (1 the first pair, 2 the second, 3
// both: all six conditions off); a second -5 runs once more with all six
// off and without status. The conditions each compute ran with, as the
// blend reports them: the four sides' exactness and the two order flags.
TEST_F(FillTest, ACornerGapIsRetriedWithTheCrossConditionsTheStatusLeaves) {
    const auto wires = KernelWires(MiddleBoundaries());
    KrxWire* loop[4] = {wires[0].Get(), wires[1].Get(), wires[2].Get(), wires[3].Get()};
    const int continuities[4] = {0, 0, 0, 0};
    struct Run {
        bool conditions[6];
        bool withStatus;
    };
    struct Row {
        int status;
        std::vector<int> codes;  // answers of the successive computes
        std::vector<Run> expected;
        int answer;
    };
    const Run allOn{{true, true, true, true, true, true}, true};
    const Run allOffWithStatus{{false, false, false, false, false, false}, true};
    const Run allOffWithout{{false, false, false, false, false, false}, false};
    const Row rows[] = {
        {0, {1}, {allOn}, 1},
        {0, {-5, 1}, {allOn, allOn}, 1},
        // Status 1 (the pair of sides 0 and 1 failed): those sides and the
        // order flag of their direction off.
        {1, {-5, 1}, {allOn, {{false, false, true, true, false, true}, true}}, 1},
        // Status 2 (sides 2 and 3): those and the other order flag off.
        {2, {-5, 1}, {allOn, {{true, true, false, false, true, false}, true}}, 1},
        {3, {-5, 1}, {allOn, allOffWithStatus}, 1},
        {3, {-5, -5, 1}, {allOn, allOffWithStatus, allOffWithout}, 1},
        {1, {-5, -5, -5}, {allOn, {{false, false, true, true, false, true}, true}, allOffWithout}, -5},
        {0, {-2}, {allOn}, -2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "status " << row.status << ", " << row.codes.size() << " computes");
        std::vector<Run> runs;
        KrxNurbsDiPar patch;
        const int answer = RynFillOperator::ComputeFourSidedPatch(
            loop, continuities, 0.01, nullptr, patch, [&](Krx4SideBlend& blend, KrxNurbsDiPar&, int* status) {
                Run run;
                // Sides 0..3 of the blend; then the order flags (v, u).
                for (int side = 0; side < 4; ++side) run.conditions[side] = blend.GetKeepExact(side);
                run.conditions[4] = blend.GetUseOrderV();
                run.conditions[5] = blend.GetUseOrderU();
                run.withStatus = status != nullptr;
                if (status != nullptr) *status = row.status;
                const std::size_t k = runs.size();
                runs.push_back(run);
                return k < row.codes.size() ? row.codes[k] : 99;
            });
        EXPECT_EQ(answer, row.answer);
        ASSERT_EQ(runs.size(), row.expected.size());
        for (std::size_t k = 0; k < runs.size(); ++k) {
            for (int i = 0; i < 6; ++i) EXPECT_EQ(runs[k].conditions[i], row.expected[k].conditions[i]) << k << " " << i;
            EXPECT_EQ(runs[k].withStatus, row.expected[k].withStatus) << k;
        }
    }
}

TEST(FillTemplate, ParametersAsListed) {
    auto op = HevKrMakeRef<RynFillOperator>();
    HevKrRefPtr<HevKrParList> list;
    op->CreateParameterList(list);
    ASSERT_TRUE(list);
    EXPECT_EQ(op->GetFeatureType(), HevKrWString(u"HevKrXHFill"));
    for (const char16_t* name : {u"Continuity", u"Continuity1", u"Continuity2", u"Continuity3", u"Continuity4"}) {
        HevKrRefPtr<HevKrParValue> value;
        list->FindChildValue(HevKrWString(name), value);
        ASSERT_TRUE(value);
        EXPECT_EQ(value->GetPersistMode(), 1);
        EXPECT_EQ(list->GetInt(HevKrWString(name)), 0);
    }
    HevKrRefPtr<HevKrParValue> tolerance;
    list->FindChildValue(HevKrWString(u"Tolerance"), tolerance);
    ASSERT_TRUE(tolerance);
    EXPECT_EQ(tolerance->GetPersistMode(), 1);
    EXPECT_EQ(list->GetDouble(HevKrWString(u"Tolerance")), 0.01);
    ASSERT_NE(HevKrFindFeatureInput(list.Get(), u"Curves"), nullptr);
    op->SetParameterList(list);
    EXPECT_FALSE(op->HasRequiredInputs());
}

TEST(FillMessages, EveryPostedKeyHasOneTextInBothLanguages) {
    const auto english = orvane_test::ReadMessageLines(orvane_test::NlsFolder() / "english" / "ZorFillDlgWnd.ZorNls");
    const auto german = orvane_test::ReadMessageLines(orvane_test::NlsFolder() / "german" / "ZorFillDlgWnd.ZorNls");
    for (const char* key : {"CurvesNotClosed", "NoResultCreated", "Command", "PositionMissed", "TangencyMissed",
                            "CurvatureMissed", "TangencyAwayFromCorner"}) {
        ASSERT_EQ(english.count(key), 1u) << key;
        ASSERT_EQ(german.count(key), 1u) << key;
        EXPECT_FALSE(english.find(key)->second.empty()) << key;
        EXPECT_NE(english.find(key)->second, german.find(key)->second) << key;
    }
}

}  // namespace fill_test
