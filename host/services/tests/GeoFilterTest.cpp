// Snapping a handle's point onto the geometry under the cursor in a parallel
// top view: curves of a wire (checked against OpenCASCADE's extrema between
// the pick line and the curve), the open end of a wire, the farther of two
// faces, special points within the snap radius, and the result object only
// within the radius on the screen.
#include <gtest/gtest.h>

#include <GeomAPI_ExtremaCurveCurve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_Line.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <cmath>

#include "host/services/HevKrUI3DGeoFilterImpl.h"
#include "kernel/curves/KrxWire.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "platform/host/document/rhinoSdk.h"
#include "testing/KrxTestCurves.h"
#include "testing/breps/OrvaneTestBreps.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopBodyImpl.h"
#include "topology/HevKrTopFactory.h"
#include "topology/HevKrTopFactoryImpl.h"
#include "host/services/tests/TopViewTestSupport.h"

namespace {

class GeoFilter : public ::testing::Test {
protected:
    void SetUp() override {
        zh::App::NewDocument();
        CRhinoDoc* doc = RhinoApp().ActiveDoc();
        ASSERT_TRUE(host_test::LookFromAbove(doc, 12.0, view));
        ASSERT_TRUE(view->ActiveViewport().VP().GetWorldToScreenScale(ON_3dPoint(0, 0, 0), &pixelsPerUnit));
        ASSERT_GT(pixelsPerUnit, 1.0);
    }
    HevKrRefPtr<HevKrTopBody> WireBody(const std::vector<HevKrRefPtr<KrxNurbsMonoForm>>& curves) {
        auto wire = HevKrMakeRef<KrxWire>();
        for (const auto& c : curves) {
            wire->AddCurve(HevKrRefPtr<KrxCurve>(c.Get()));
        }
        HevKrRefPtr<HevKrTopFactory> factory = HevKrTopFactory::Instance();
        if (!factory->IsBound() || factory->GetImpl() == nullptr) {
            HevKrTopBody empty;
            factory->Bind(&empty, true);
        }
        return factory->CreateBodyFromWire(nullptr, wire, false, 0.02, 0.001);
    }
    static HevKrRefPtr<KrxNurbsMonoForm> Segment(const Krx3DPoint& a, const Krx3DPoint& b) {
        return KrxTestCurves::Polynomial({a.GetX(), a.GetY(), a.GetZ(), b.GetX(), b.GetY(), b.GetZ()}, 2);
    }
    double Pixels(double worldUnits) const { return worldUnits * pixelsPerUnit; }
    double Units(double pixels) const { return pixels / pixelsPerUnit; }

    CRhinoView* view = nullptr;
    double pixelsPerUnit = 0.0;
};

Krx3DPoint Origin(const Krx3DAxis& axis) {
    Krx3DPoint p;
    axis.GetOrigin(p);
    return p;
}

TEST_F(GeoFilter, ASnappedCurvePointIsTheClosestApproachOfThePickLine) {
    const std::vector<double> poles{0, 0, 0, 3, 4, 2, 6, -2, -1, 9, 1, 3};
    auto curve = KrxTestCurves::Polynomial(poles, 4);
    auto body = WireBody({curve});
    ASSERT_TRUE(body);
    TColgp_Array1OfPnt occPoles(1, 4);
    for (int i = 0; i < 4; ++i) {
        occPoles.SetValue(i + 1, gp_Pnt(poles[3 * i], poles[3 * i + 1], poles[3 * i + 2]));
    }
    TColStd_Array1OfReal knots(1, 2);
    knots.SetValue(1, 0.0);
    knots.SetValue(2, 1.0);
    TColStd_Array1OfInteger mults(1, 2);
    mults.SetValue(1, 4);
    mults.SetValue(2, 4);
    Handle(Geom_BSplineCurve) twin = new Geom_BSplineCurve(occPoles, knots, mults, 3);

    auto filter = HevKrMakeRef<HevKrUI3DGeoFilterImpl>();
    filter->SetSnapObject(body.Get());
    ASSERT_NE(filter->GetSnapWire(), nullptr);
    for (double t : {0.15, 0.4, 0.77}) {
        SCOPED_TRACE(t);
        const gp_Pnt onCurve = twin->Value(t);
        // Two pixels beside the curve, at another depth.
        const Krx3DPoint input(onCurve.X() + Units(2.0), onCurve.Y(), onCurve.Z() + 5.0);
        ASSERT_TRUE(filter->Snap(false, &input));
        EXPECT_EQ(filter->GetState(), 1);
        Krx3DLine ray;
        ASSERT_TRUE(HevKrUI3DGeoFilterImpl::PickRay(input, ray));
        Krx3DPoint near, far;
        ray.PointAt(0.0, near);
        ray.PointAt(1.0, far);
        Handle(Geom_Line) line = new Geom_Line(gp_Pnt(near.GetX(), near.GetY(), near.GetZ()),
                                               gp_Dir(far.GetX() - near.GetX(), far.GetY() - near.GetY(),
                                                      far.GetZ() - near.GetZ()));
        GeomAPI_ExtremaCurveCurve extrema(line, twin, 0.0, ray.GetLength(), 0.0, 1.0);
        ASSERT_GT(extrema.NbExtrema(), 0);
        gp_Pnt onLine, onTwin;
        extrema.NearestPoints(onLine, onTwin);
        const Krx3DPoint snapped = Origin(filter->GetResultFrame());
        EXPECT_NEAR(snapped.GetX(), onTwin.X(), 1e-6);
        EXPECT_NEAR(snapped.GetY(), onTwin.Y(), 1e-6);
        EXPECT_NEAR(snapped.GetZ(), onTwin.Z(), 1e-6);
        // The frame's normal is the curve's tangent there.
        double u1 = 0, u2 = 0;
        extrema.LowerDistanceParameters(u1, u2);
        gp_Pnt p;
        gp_Vec d1;
        twin->D1(u2, p, d1);
        Krx3DVector z;
        filter->GetResultFrame().GetZAxis(z);
        EXPECT_NEAR(std::fabs(z.Dot(Krx3DVector(d1.X(), d1.Y(), d1.Z())) / d1.Magnitude()), 1.0, 1e-9);
        // Two pixels away: the curve is the result object.
        EXPECT_NE(filter->GetResultCurve(), nullptr);
        int state = 0, reserved = 0, i1 = 0, i2 = 0;
        double u = 0, v = 0;
        filter->GetResult(state, reserved, i1, i2, u, v);
        EXPECT_EQ(i1, -1);
        EXPECT_EQ(state, 1);
    }
    HevKrRefPtr<HevKrTopObject> edge;
    filter->GetResultObject(edge);
    EXPECT_TRUE(edge);
}

TEST_F(GeoFilter, TheResultObjectNeedsTheCurveWithinTheSnapRadiusOnScreen) {
    auto body = WireBody({Segment(Krx3DPoint(-5, 0, 0), Krx3DPoint(5, 0, 0))});
    auto filter = HevKrMakeRef<HevKrUI3DGeoFilterImpl>();
    filter->SetSnapObject(body.Get());
    EXPECT_DOUBLE_EQ(filter->GetSnapRadius(), 7.0);
    for (double pixels : {3.0, 6.5, 7.5, 20.0}) {
        SCOPED_TRACE(pixels);
        const Krx3DPoint input(1.0, Units(pixels), 0.0);
        ASSERT_TRUE(filter->Snap(false, &input));
        EXPECT_EQ(filter->GetState(), 1);
        EXPECT_NEAR(Origin(filter->GetResultFrame()).GetX(), 1.0, 1e-9);
        EXPECT_NEAR(Origin(filter->GetResultFrame()).GetY(), 0.0, 1e-9);
        EXPECT_EQ(filter->GetResultCurve() != nullptr, pixels < 7.0);
    }
}

TEST_F(GeoFilter, ARayPastAnEndSnapsOnlyAtTheOpenEndOfTheWire) {
    // Two segments meeting at (4, 0): the start (0, 0) is an open end, the
    // junction is not; the second segment turns up.
    auto body = WireBody({Segment(Krx3DPoint(0, 0, 0), Krx3DPoint(4, 0, 0)),
                          Segment(Krx3DPoint(4, 0, 0), Krx3DPoint(4, 4, 0))});
    auto filter = HevKrMakeRef<HevKrUI3DGeoFilterImpl>();
    filter->SetSnapObject(body.Get());
    ASSERT_NE(filter->GetSnapWire(), nullptr);
    ASSERT_EQ(filter->GetSnapWire()->GetCurveCount(), 2);

    // Beyond the open start: accepted there.
    const Krx3DPoint beforeStart(-Units(3.0), 0.0, 0.0);
    ASSERT_TRUE(filter->Snap(false, &beforeStart));
    EXPECT_EQ(filter->GetState(), 1);
    EXPECT_NEAR(Origin(filter->GetResultFrame()).DistanceTo(Krx3DPoint(0, 0, 0)), 0.0, 1e-9);
    int state = 0, reserved = 0, i1 = 0, i2 = 0;
    double u = 0, v = 0;
    filter->GetResult(state, reserved, i1, i2, u, v);
    EXPECT_NEAR(u, 0.0, 1e-9);

    // 1.2 beyond the junction along the first segment: the first segment's
    // end is no open end and the connecting vector runs along it, so the
    // second segment's start takes it. (A slight overshoot, the connecting
    // vector's product with the derivative below 1, would still count.)
    const Krx3DPoint pastJunction(4.0 + 1.2, 0.0, 0.0);
    auto single = HevKrMakeRef<HevKrUI3DGeoFilterImpl>();
    KrxWire& wire = *filter->GetSnapWire();
    Krx3DLine ray;
    ASSERT_TRUE(HevKrUI3DGeoFilterImpl::PickRay(pastJunction, ray));
    HevKrRefPtr<KrxCurve> first, second;
    wire.GetCurve(first, 0);
    wire.GetCurve(second, 1);
    double t = 0.0;
    EXPECT_GE(single->RayCurveDistance(ray, first.Get(), true, false, t), 1e30);
    EXPECT_NEAR(single->RayCurveDistance(ray, first.Get(), true, true, t), 1.2, 1e-9);  // as the last curve it is open
    EXPECT_LT(single->RayCurveDistance(ray, second.Get(), false, true, t), 1e30);  // perpendicular there
    ASSERT_TRUE(filter->Snap(false, &pastJunction));
    EXPECT_NEAR(Origin(filter->GetResultFrame()).DistanceTo(Krx3DPoint(4, 0, 0)), 0.0, 1e-9);
    filter->GetResult(state, reserved, i1, i2, u, v);
    EXPECT_NEAR(u, 4.0, 1e-6);  // the wire parameter is its arc length
}

TEST_F(GeoFilter, MaskThreeLetsTheMidPointWinOverAnEnd) {
    // A segment four pixels long: its ends and middle all within 7 pixels.
    const double half = Units(2.0);
    auto body = WireBody({Segment(Krx3DPoint(-half, 0, 0), Krx3DPoint(half, 0, 0))});
    auto filter = HevKrMakeRef<HevKrUI3DGeoFilterImpl>();
    filter->SetSnapObject(body.Get());
    filter->SetSpecialPointSnapping(true);
    const Krx3DPoint input(-0.5 * half, Units(1.0), 0.0);
    Krx3DPoint snapped;
    int kind = 0;
    for (int mask : {1, 3, 2}) {
        SCOPED_TRACE(mask);
        filter->SetSpecialPointMask(mask);
        ASSERT_TRUE(filter->Snap(false, &input));
        ASSERT_TRUE(filter->GetSpecialSnap(kind));
        ASSERT_TRUE(filter->GetSnappedPoint(snapped));
        const Krx3DPoint expected = mask == 1 ? Krx3DPoint(-half, 0, 0) : Krx3DPoint(0, 0, 0);
        EXPECT_EQ(kind, mask == 1 ? 1 : 2);
        EXPECT_NEAR(snapped.DistanceTo(expected), 0.0, 1e-9);
        EXPECT_NEAR(Origin(filter->GetResultFrame()).DistanceTo(expected), 0.0, 1e-9);
    }
    // Switched off: no special point.
    filter->SetSpecialPointSnapping(false);
    ASSERT_TRUE(filter->Snap(false, &input));
    EXPECT_FALSE(filter->GetSpecialSnap(kind));
    EXPECT_NEAR(Origin(filter->GetResultFrame()).GetX(), -0.5 * half, 1e-9);
    // A long segment: the ends lie far away on the screen.
    auto longBody = WireBody({Segment(Krx3DPoint(-8, 0, 0), Krx3DPoint(8, 0, 0))});
    filter->SetSnapObject(longBody.Get());
    filter->SetSpecialPointSnapping(true);
    filter->SetSpecialPointMask(3);
    const Krx3DPoint aside(3.0, Units(1.0), 0.0);
    ASSERT_TRUE(filter->Snap(false, &aside));
    EXPECT_FALSE(filter->GetSpecialSnap(kind));
}

TEST_F(GeoFilter, IntersectionPointsCountAndAreRecomputedOnlyOnChange) {
    // A curve of the document crosses the edge the handle moves along at
    // x = 2, that is at the parameter 7/10 of the segment from -5 to 5.
    ON_LineCurve crossing(ON_Line(ON_3dPoint(2, -3, 0), ON_3dPoint(2, 3, 0)));
    ASSERT_NE(RhinoApp().ActiveDoc()->AddCurveObject(crossing), nullptr);
    auto body = WireBody({Segment(Krx3DPoint(-5, 0, 0), Krx3DPoint(5, 0, 0))});
    auto filter = HevKrMakeRef<HevKrUI3DGeoFilterImpl>();
    // The edit begins: what is in the document now takes part.
    filter->SetSerialLimit(CRhinoObject::NextRuntimeObjectSerialNumber());
    filter->SetSnapObject(body.Get());
    HevKrUI3DIntersectionPointsImpl& points = filter->GetIntersectionPoints();
    const int afterTarget = points.GetRecomputeCount();
    EXPECT_GE(afterTarget, 1);
    filter->SetSnapObject(body.Get());  // the same target: nothing
    EXPECT_EQ(points.GetRecomputeCount(), afterTarget);
    filter->SetSpecialPointMask(4);
    EXPECT_EQ(points.GetRecomputeCount(), afterTarget + 1);
    filter->SetSpecialPointMask(4);
    EXPECT_EQ(points.GetRecomputeCount(), afterTarget + 1);
    std::vector<Krx3DPoint> found;
    std::vector<double> parameters;
    points.GetResults(found, parameters);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_NEAR(found[0].DistanceTo(Krx3DPoint(2, 0, 0)), 0.0, 1e-9);
    EXPECT_NEAR(parameters[0], 0.7, 1e-9);
    filter->SetSpecialPointSnapping(true);
    const Krx3DPoint input(2.0 + Units(3.0), Units(1.0), 0.0);
    ASSERT_TRUE(filter->Snap(false, &input));
    int kind = 0;
    ASSERT_TRUE(filter->GetSpecialSnap(kind));
    EXPECT_EQ(kind, 4);
    Krx3DPoint snapped;
    filter->GetSnappedPoint(snapped);
    EXPECT_NEAR(snapped.DistanceTo(Krx3DPoint(2, 0, 0)), 0.0, 1e-9);
    EXPECT_NEAR(Origin(filter->GetResultFrame()).DistanceTo(Krx3DPoint(2, 0, 0)), 0.0, 1e-9);
    int state = 0, reserved = 0, i1 = 0, i2 = 0;
    double u = 0, v = 0;
    filter->GetResult(state, reserved, i1, i2, u, v);
    int curveIndex = -1;
    EXPECT_NEAR(filter->GetSnapWire()->WireToCurveParameter(u, curveIndex), 0.7, 1e-9);
    EXPECT_EQ(curveIndex, 0);
    // Farther than the snap radius from the crossing the point is not taken.
    const Krx3DPoint away(2.0 + Units(12.0), Units(1.0), 0.0);
    ASSERT_TRUE(filter->Snap(false, &away));
    EXPECT_FALSE(filter->GetSpecialSnap(kind));
    filter->SetSerialLimit(77);
    EXPECT_EQ(points.GetSerialLimit(), 77u);

    filter->Clear();
    EXPECT_EQ(filter->GetSnapObject(), nullptr);
    EXPECT_FALSE(filter->GetSpecialSnap(kind));
    EXPECT_EQ(kind, 0);
    EXPECT_FALSE(filter->Snap(false, &input));  // no target: fails
    EXPECT_EQ(filter->GetState(), -1);
}

class GeoFilterBrep : public GeoFilter {
protected:
    void SetUp() override {
        GeoFilter::SetUp();
        OrvaneTestBreps::Twins twins = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::Box);
        auto impl = HevKrMakeRef<HevKrTopBodyImpl>();
        ASSERT_TRUE(impl->TakeONObject(GeometryRef<ON_Object>::Owning(twins.brep.release())));
        body = HevKrMakeRef<HevKrTopBody>(impl.Get());
    }
    HevKrRefPtr<HevKrTopBody> body;
};

TEST_F(GeoFilterBrep, TheFartherOfTwoFacesWinsAndSurfaceSnappingCanBeOff) {
    auto filter = HevKrMakeRef<HevKrUI3DGeoFilterImpl>();
    filter->SetSnapObject(body.Get());
    ASSERT_NE(filter->GetBrep(), nullptr);
    // The box spans 2 x 1.5 x 1; seen from above the ray meets top and bottom.
    const Krx3DPoint input(0.8, 0.7, 3.0);
    ASSERT_TRUE(filter->Snap(false, &input));
    EXPECT_EQ(filter->GetState(), 2);
    const Krx3DPoint hit = Origin(filter->GetResultFrame());
    EXPECT_NEAR(hit.GetX(), 0.8, 1e-9);
    EXPECT_NEAR(hit.GetY(), 0.7, 1e-9);
    EXPECT_NEAR(hit.GetZ(), 0.0, 1e-9);  // the bottom, farther from the viewer
    Krx3DVector z;
    filter->GetResultFrame().GetZAxis(z);
    EXPECT_NEAR(std::fabs(z.GetZ()), 1.0, 1e-9);
    int state = 0, reserved = 0, i1 = 0, i2 = 0;
    double u = 0, v = 0;
    filter->GetResult(state, reserved, i1, i2, u, v);
    // The face parameters give the hit back on the bottom face.
    const ON_BrepFace& bottom = filter->GetBrep()->m_F[0];
    const ON_3dPoint back = bottom.PointAt(u, v);
    EXPECT_NEAR(back.DistanceTo(ON_3dPoint(0.8, 0.7, 0.0)), 0.0, 1e-9);

    auto off = HevKrMakeRef<HevKrUI3DGeoFilterImpl>();
    off->SetSnapObject(body.Get());
    off->SetQueryPoint(input);
    EXPECT_TRUE(off->Snap(true, nullptr));
    EXPECT_NE(off->GetState(), 2);
}

TEST_F(GeoFilterBrep, AnEdgeNearTheCursorOutsideTheFacesGivesTheEdgeFrame) {
    auto filter = HevKrMakeRef<HevKrUI3DGeoFilterImpl>();
    filter->SetSnapObject(body.Get());
    // Just outside the box's front edge (y = 0), seen from above.
    const Krx3DPoint input(1.2, -Units(2.0), 3.0);
    ASSERT_TRUE(filter->Snap(false, &input));
    EXPECT_EQ(filter->GetState(), 1);
    const Krx3DPoint p = Origin(filter->GetResultFrame());
    EXPECT_NEAR(p.GetX(), 1.2, 1e-6);
    EXPECT_NEAR(p.GetY(), 0.0, 1e-6);
    EXPECT_NE(filter->GetResultCurve(), nullptr);
}

}  // namespace

namespace {

// A dragged handle as the interaction layer's filters see it, whose point
// snap context is the host's geometry filter.
class SnappingHandle : public HevKrUI3DFilterHandle {
public:
    explicit SnappingHandle(HevKrUI3DGeoFilterImpl* filter) : m_filter(filter) {}
    bool HasFilterFlag(int position) const override { return position == HevKrUI3DFilter::kGeo; }
    void GetConstraintState(bool& plane, bool& line, KrxMatPlane&, Krx3DDirection&, Krx3DLine&) const override {
        plane = line = false;
    }
    double GetHandleValue() const override { return 0.0; }
    bool SetNumericValue(bool, double) override { return false; }
    void SetSnapActive(bool on) override { snapActive = on; }
    void ResetSnap() override {}
    bool PickObject(bool) override { return false; }
    void WriteParameterValues(bool, int index, int, int, int, double d1, double) override {
        written.push_back({index, d1});
    }
    void SetSnapState(int) override {}
    int GetDirectionMode() const override { return 0; }
    HevKrUI3DPointSnapContext* GetPointSnapContext() override { return m_filter; }
    HevKrUI3DDirSnapContext* GetDirSnapContext() override { return nullptr; }

    bool snapActive = false;
    std::vector<std::pair<int, double>> written;

private:
    HevKrUI3DGeoFilterImpl* m_filter;
};

TEST_F(GeoFilter, TheInteractionFilterSnapsThroughTheHostFilter) {
    auto body = WireBody({Segment(Krx3DPoint(-5, 0, 0), Krx3DPoint(5, 0, 0))});
    auto host = HevKrMakeRef<HevKrUI3DGeoFilterImpl>();
    host->SetSnapObject(body.Get());
    auto handle = HevKrMakeRef<SnappingHandle>(host.Get());
    auto filter = HevKrMakeRef<HevKrUI3DGeoFilter>();
    filter->SetEnabled(true);
    filter->SetHandleContext(handle.Get(), 0, false);
    // The handle would go to (2, 0.1, 4): it snaps onto the segment below.
    filter->SetCurrentAxis(Krx3DAxis(Krx3DPoint(2, Units(3.0), 4)));
    int state = 1;
    bool changed = false;
    ASSERT_TRUE(filter->Apply(state, 0, changed));
    EXPECT_TRUE(handle->snapActive);
    Krx3DAxis result;
    filter->GetResultAxis(result);
    EXPECT_NEAR(Origin(result).DistanceTo(Krx3DPoint(2, 0, 0)), 0.0, 1e-9);
    EXPECT_TRUE(Origin(host->GetInputFrame()).DistanceTo(Krx3DPoint(2, Units(3.0), 4)) == 0.0);
    ASSERT_EQ(handle->written.size(), 1u);
    EXPECT_EQ(handle->written[0].first, 1);             // the state: onto a curve
    EXPECT_NEAR(handle->written[0].second, 7.0, 1e-6);  // the wire parameter: 7 along from (-5, 0, 0)
}

}  // namespace
