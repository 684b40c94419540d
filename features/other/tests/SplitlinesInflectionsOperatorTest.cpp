// The split-line and inflection analyses on faces and curves of known shape
// in the stand-in document: split lines of a sphere patch against the
// latitude circles where d.n has the angle's value, the names, the colours,
// the document curves made on request; the inflection point of an S-curve
// and its document point; bad input.
#include "features/other/RynInflectionsOperator.h"
#include "features/other/RynSplitlinesOperator.h"

#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParList.h"
#include "framework/HevKrParUIValue.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "kernel/primitives/HevKrTmpDataElement.h"
#include "model/document/HevKrDocumentEvents.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/tests/StandInDocument.h"
#include "model/features/HevKrPartDocument.h"
#include "model/features/HevKrPartIterator.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "testing/OrvaneCurvedPatches.h"
#include "testing/OrvaneOcctTwins.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"

#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GeomLProp_SLProps.hxx>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

namespace lines_test {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRadius = 40.0;

// The polyline points of every result curve of the results.
std::vector<Krx3DPoint> ResultPoints(const HevKrAnalysisOperator& op) {
    std::vector<Krx3DPoint> out;
    for (const HevKrAnalysisOperator::ResultRef& result : op.GetResults()) {
        auto* curve = dynamic_cast<HevKrAnalysisResultCurve*>(result.Get());
        if (!curve) continue;
        for (const HevKrRefPtr<HevKrTopObject>& object : curve->GetTopObjectList()) {
            auto* body = dynamic_cast<HevKrTopBody*>(object.Get());
            if (!body) continue;
            std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
            body->GetEdgesWithSenses(edges, 0);
            for (const HevKrRefPtr<HevKrTopEdge>& edge : edges) {
                std::vector<double> xyz;
                edge->GetPolylinePoints(xyz);
                for (std::size_t i = 0; i + 2 < xyz.size(); i += 3) out.emplace_back(xyz[i], xyz[i + 1], xyz[i + 2]);
            }
        }
    }
    return out;
}

std::size_t ResultCurveCount(const HevKrAnalysisOperator& op) {
    std::size_t n = 0;
    for (const HevKrAnalysisOperator::ResultRef& result : op.GetResults()) {
        if (auto* curve = dynamic_cast<HevKrAnalysisResultCurve*>(result.Get())) n += curve->GetTopObjectList().size();
    }
    return n;
}

// Objects of the document by kind (-1 all).
int CountDocumentObjects(int kind = -1) {
    HevKrPartIterator iterator(HevKrPartDocument::GetCurrent());
    iterator.Reset(false, false);
    HevKrFeatureInfo info;
    int n = 0;
    for (bool more = iterator.GetFirst(info); more; more = iterator.GetNext(info)) {
        if (kind < 0 || info.GetObjectType() == kind) ++n;
    }
    return n;
}

int CountTemporaryPoints() {
    HevKrTmpDataContainer* container = HevKrTmpDataContainer::GetInstance();
    int n = 0;
    for (int i = 0; container && i < container->GetElementCount(); ++i) {
        HevKrRefPtr<HevKrTmpDataElement> element;
        container->GetElement(i, element);
        if (element && HevKrIsA<HevKrTmpDataPoint>(element.Get())) ++n;
    }
    return n;
}

// The last temporary point shown; false when there is none.
bool LastTemporaryPoint(Krx3DPoint& out) {
    HevKrTmpDataContainer* container = HevKrTmpDataContainer::GetInstance();
    for (int i = container ? container->GetElementCount() - 1 : -1; i >= 0; --i) {
        HevKrRefPtr<HevKrTmpDataElement> element;
        container->GetElement(i, element);
        if (element && HevKrIsA<HevKrTmpDataPoint>(element.Get())) {
            static_cast<HevKrTmpDataPoint*>(element.Get())->GetPoint(out);
            return true;
        }
    }
    return false;
}

HevKrFeatureInput* InputOf(HevKrParList* list) {
    HevKrRefPtr<HevKrParBase> found;
    list->FindChild(HevKrWString(u"Input"), found);
    return dynamic_cast<HevKrFeatureInput*>(found.Get());
}

std::string WideToNarrow(const HevKrWString& text) { return std::string(HevKrString(text).GetData()); }

// The names of the list's entries from the first of `first` on, each with
// its persist mode ("Name:mode").
std::vector<std::string> EntriesFrom(const HevKrParList* list, const char* first) {
    std::vector<std::string> out;
    bool on = false;
    for (int i = 0; i < list->GetChildCount(); ++i) {
        const HevKrParBase* entry = list->GetChildAt(i);
        if (!entry) continue;
        const std::string name = WideToNarrow(entry->GetName());
        on = on || name == first;
        if (on) out.push_back(name + ":" + std::to_string(entry->GetPersistMode()));
    }
    return out;
}

// The OpenCASCADE twin's properties at the point's projection onto it;
// false when the projection fails or lands away from the point.
bool PeerPropsAt(const Handle(Geom_BSplineSurface)& twin, const Krx3DPoint& p, double tolerance,
                 gp_Vec& d1u, gp_Vec& d2u, gp_Dir& normal) {
    GeomAPI_ProjectPointOnSurf projection(gp_Pnt(p[0], p[1], p[2]), twin);
    if (projection.NbPoints() < 1 || projection.LowerDistance() > tolerance) return false;
    double u = 0.0, v = 0.0;
    projection.LowerDistanceParameters(u, v);
    GeomLProp_SLProps props(twin, u, v, 2, 1e-9);
    if (!props.IsNormalDefined()) return false;
    d1u = props.D1U();
    d2u = props.D2U();
    normal = props.Normal();
    return true;
}

class AnalysisLinesTest : public StandInDocumentTest {
protected:
    // The temporary display is process-wide: each test starts without
    // elements.
    void SetUp() override {
        StandInDocumentTest::SetUp();
        if (HevKrTmpDataContainer* container = HevKrTmpDataContainer::GetInstance()) container->Clear(false, false);
    }
    template <class T>
    HevKrRefPtr<T> Make() {
        auto op = HevKrMakeRef<T>();
        HevKrRefPtr<HevKrParList> list;
        op->CreateParameterList(list);
        EXPECT_TRUE(list);
        op->SetParameterList(list);
        return op;
    }
    // A sphere patch of radius 40 about the origin, latitudes -60..60
    // degrees and longitudes -60..60 about +x.
    CRhinoObject* AddSphere(double radius = kRadius) {
        const double centre[3] = {0.0, 0.0, 0.0};
        std::unique_ptr<ON_Brep> brep(
            OrvaneCurvedPatches::Brep({OrvaneCurvedPatches::SpherePatch(radius, centre, kPi / 3.0, kPi / 3.0)}));
        return brep ? Doc()->AddBrepObject(*brep) : nullptr;
    }
    // A torus patch about the z axis, tube circle radius 15 at distance 60:
    // u runs about the axis (-60..60 degrees about +x), v along the tube
    // circle over centre +- 60 degrees. Exact rational biquadratic.
    static HevKrRefPtr<KrxNurbsDiPar> TorusPatch(double vCentre) {
        const double R = 60.0, r = 15.0, a = kPi / 3.0, b = kPi / 3.0;
        const double cx[3] = {std::cos(a), 1.0 / std::cos(a), std::cos(a)};
        const double cy[3] = {-std::sin(a), 0.0, std::sin(a)};
        const double wu[3] = {1.0, std::cos(a), 1.0};
        const double angles[3] = {vCentre - b, vCentre, vCentre + b};
        const double reach[3] = {1.0, 1.0 / std::cos(b), 1.0};
        const double wv[3] = {1.0, std::cos(b), 1.0};
        std::vector<double> net;
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                const double rho = R + r * reach[j] * std::cos(angles[j]);
                const double z = r * reach[j] * std::sin(angles[j]);
                const double w = wu[i] * wv[j];
                net.insert(net.end(), {w * rho * cx[i], w * rho * cy[i], w * z, w});
            }
        }
        return HevKrMakeRef<KrxNurbsDiPar>(net, KrxKnotVector(3, 0.0, 1.0, 0.001), KrxKnotVector(3, 0.0, 1.0, 0.001),
                                           4, true);
    }
    // The upper and the lower patch of the torus, each holding one of the
    // circles v = +-90 degrees, in one object.
    CRhinoObject* AddTorus() {
        std::unique_ptr<ON_Brep> brep(OrvaneCurvedPatches::Brep({TorusPatch(kPi / 2.0), TorusPatch(-kPi / 2.0)}));
        return brep ? Doc()->AddBrepObject(*brep) : nullptr;
    }
    // The planar S-curve y = x^3 on [-1, 1] scaled by 20: one cubic Bezier
    // span, its inflection at the origin (parameter 0.5).
    CRhinoObject* AddSCurve(double shift = 0.0) {
        ON_NurbsCurve curve(3, false, 4, 4);
        const double knots[6] = {0, 0, 0, 1, 1, 1};
        for (int i = 0; i < 6; ++i) curve.SetKnot(i, knots[i]);
        const ON_3dPoint cv[4] = {{-20, -20, 0}, {-20.0 / 3.0, 20, 0}, {20.0 / 3.0, -20, 0}, {20, 20, 0}};
        for (int i = 0; i < 4; ++i) curve.SetCV(i, cv[i] + ON_3dVector(shift, 0, 0));
        return Doc()->AddCurveObject(curve);
    }
    static void SetInput(HevKrParList* list, const std::vector<const CRhinoObject*>& objects) {
        HevKrFeatureInput* input = InputOf(list);
        ASSERT_NE(input, nullptr);
        std::vector<HevKrRefPtr<HevKrFeatureInfo>> infos;
        for (const CRhinoObject* object : objects) infos.push_back(HevKrFeatureInfo::FromObject(object));
        input->SetFeatureInfos(infos);
    }
};

TEST_F(AnalysisLinesTest, SplitlineTemplateHoldsTheDefaults) {
    HevKrRefPtr<RynSplitlinesOperator> op = Make<RynSplitlinesOperator>();
    HevKrParList* list = op->GetParameterList();
    EXPECT_EQ(WideToNarrow(op->GetFeatureType()), "HevKrSplitlines");
    EXPECT_EQ(WideToNarrow(op->GetColorParameterName()), "DisplayColor");
    EXPECT_TRUE(list->GetBool(u"FeatureVisible"));
    EXPECT_DOUBLE_EQ(list->GetDouble(u"Angle"), 0.0);
    EXPECT_DOUBLE_EQ(list->GetDouble(u"Tolerance"), 0.01);
    EXPECT_FALSE(list->GetBool(u"IndColor"));
    EXPECT_FALSE(list->GetBool(u"RunCreateCurves"));
    EXPECT_EQ(list->GetIntAt(u"IndividualColor", 1), 128);
    Krx3DDirection d;
    HevKrParValueAccess(list, HevKrWString(u"Direction")).GetDirection(d);
    EXPECT_NEAR(d[2], 1.0, 1e-12);
    EXPECT_FALSE(op->IsAllObjectsOfKind());
    EXPECT_EQ(op->GetObjectKind(), 2);
    const std::vector<std::string> order = {"Input:1",           "Direction:1", "Angle:1",
                                            "Tolerance:1",       "IndColor:1",  "DisplayColor:1",
                                            "IndividualColor:1", "RunCreateCurves:0"};
    EXPECT_EQ(EntriesFrom(list, "Input"), order);
    EXPECT_EQ(EntriesFrom(list, "FeatureVisible").front(), "FeatureVisible:0");
}

// Angle 0 traces the equator; 3 degrees (stored in radians) the circle
// where d.n equals 0.0523598..., the angle's value. Every point lies on the
// sphere, and d.n there (n = p / R) has the expected value within the
// tolerance.
TEST_F(AnalysisLinesTest, SplitLinesOfTheSphereLieOnTheirLatitude) {
    CRhinoObject* sphere = AddSphere();
    ASSERT_NE(sphere, nullptr);
    struct Case {
        double angle;
        double tolerance;
        double dn;
    } cases[] = {{0.0, 0.01, 0.0},
                 {0.05235987755982989, 0.01, 0.0523598703},
                 {0.05235987755982989, 0.001, 0.0523598703},
                 {0.7853981633974483, 0.01, 0.78537}};
    for (Case c : cases) {
        SCOPED_TRACE(c.angle);
        // The stored radians read as degrees: d.n = sin(A degrees) * 180 / pi,
        // the angle's own value to within 0.0002 percent.
        const double reading = std::sin(c.angle * kPi / 180.0) * 180.0 / kPi;
        EXPECT_NEAR(reading, c.dn, 1e-5);
        c.dn = reading;
        HevKrRefPtr<RynSplitlinesOperator> op = Make<RynSplitlinesOperator>();
        HevKrParList* list = op->GetParameterList();
        SetInput(list, {sphere});
        list->SetDouble(u"Angle", c.angle);
        list->SetDouble(u"Tolerance", c.tolerance);
        ASSERT_EQ(op->Execute(0), 0);
        ASSERT_EQ(op->GetResults().size(), 1u);
        ASSERT_EQ(op->GetTraceCurves().size(), 1u);
        const std::vector<Krx3DPoint> points = ResultPoints(*op);
        ASSERT_GE(points.size(), 40u);
        for (const Krx3DPoint& p : points) {
            const double r = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
            EXPECT_NEAR(r, kRadius, c.tolerance);
            // The face's normal may point in or out: |d.n| is the value.
            EXPECT_NEAR(std::fabs(p[2]) / r, c.dn, c.tolerance / kRadius);
        }
        // The same against the OpenCASCADE twin's normal at the projection.
        const double centre[3] = {0.0, 0.0, 0.0};
        Handle(Geom_BSplineSurface) twin =
            OrvaneOcctTwins::SurfaceTwin(*OrvaneCurvedPatches::SpherePatch(kRadius, centre, kPi / 3.0, kPi / 3.0));
        for (std::size_t k = 0; k < points.size(); k += 7) {
            gp_Vec d1u, d2u;
            gp_Dir n;
            ASSERT_TRUE(PeerPropsAt(twin, points[k], c.tolerance, d1u, d2u, n));
            EXPECT_NEAR(std::fabs(n.Z()), c.dn, c.tolerance / kRadius);
        }
        // The line runs over the whole longitude range of the patch.
        const Krx3DPoint& a = points.front();
        const Krx3DPoint& b = points.back();
        EXPECT_GT(a.DistanceTo(b), kRadius * std::sqrt(1.0 - c.dn * c.dn) * std::sqrt(3.0) - 2.0 * c.tolerance);
    }
}

// The polylines of the results, one per shown curve, in result order.
std::vector<std::vector<Krx3DPoint>> ResultPolylines(const HevKrAnalysisOperator& op) {
    std::vector<std::vector<Krx3DPoint>> out;
    for (const HevKrAnalysisOperator::ResultRef& result : op.GetResults()) {
        auto* curve = dynamic_cast<HevKrAnalysisResultCurve*>(result.Get());
        if (!curve) continue;
        for (const HevKrRefPtr<HevKrTopObject>& object : curve->GetTopObjectList()) {
            auto* body = dynamic_cast<HevKrTopBody*>(object.Get());
            if (!body) continue;
            std::vector<Krx3DPoint> points;
            std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
            body->GetEdgesWithSenses(edges, 0);
            for (const HevKrRefPtr<HevKrTopEdge>& edge : edges) {
                std::vector<double> xyz;
                edge->GetPolylinePoints(xyz);
                for (std::size_t i = 0; i + 2 < xyz.size(); i += 3) points.emplace_back(xyz[i], xyz[i + 1], xyz[i + 2]);
            }
            out.push_back(points);
        }
    }
    return out;
}

// The distance from p to the polyline's chords.
double DistanceToPolyline(const Krx3DPoint& p, const std::vector<Krx3DPoint>& polyline) {
    double best = std::numeric_limits<double>::infinity();
    for (std::size_t k = 0; k + 1 < polyline.size(); ++k) {
        const Krx3DVector d = polyline[k + 1] - polyline[k];
        const double l2 = d.Dot(d);
        double t = l2 > 0.0 ? (p - polyline[k]).Dot(d) / l2 : 0.0;
        t = std::max(0.0, std::min(1.0, t));
        best = std::min(best, p.DistanceTo(polyline[k] + d * t));
    }
    if (polyline.size() == 1) best = p.DistanceTo(polyline.front());
    return best;
}

// With the symmetry display on and the pull direction (z) in the symmetry
// plane x = 0, the body mirrored at the plane has its split lines where the
// mirror images of the unmirrored ones run: each mirrored line, mirrored
// back, lies on an unmirrored one within the tracing tolerance (both traced
// within it of the exact lines). Both stay on their latitude of the mirrored
// sphere; "RunCreateCurves" makes the unmirrored lines only.
TEST_F(AnalysisLinesTest, SymmetryDisplayShowsTheMirrorImagesOfTheSplitLines) {
    CRhinoObject* sphere = AddSphere();
    ASSERT_NE(sphere, nullptr);
    for (double angle : {0.0, 0.05235987755982989}) {
        SCOPED_TRACE(angle);
        const int curvesBefore = CountDocumentObjects(1);
        HevKrRefPtr<RynSplitlinesOperator> op = Make<RynSplitlinesOperator>();
        HevKrParList* list = op->GetParameterList();
        SetInput(list, {sphere});
        list->SetDouble(u"Angle", angle);
        const double tolerance = list->GetDouble(u"Tolerance");
        KrxMatPlane plane;
        plane.SetOrigin(Krx3DPoint(0, 0, 0));
        plane.SetNormal(Krx3DVector(1, 0, 0));
        op->SetSymmetryPlane(plane);
        op->SetSymmetryMode(1);
        list->SetBool(u"RunCreateCurves", true);
        ASSERT_EQ(op->Execute(0), 0);
        const std::vector<std::vector<Krx3DPoint>> shown = ResultPolylines(*op);
        const std::size_t plain = op->GetTraceCurves().size();
        ASSERT_EQ(plain, 1u);
        ASSERT_EQ(shown.size(), 2 * plain);
        EXPECT_EQ(CountDocumentObjects(1), curvesBefore + static_cast<int>(plain));
        const double dn = std::sin(angle * kPi / 180.0) * 180.0 / kPi;
        for (std::size_t m = plain; m < shown.size(); ++m) {
            ASSERT_GE(shown[m].size(), 20u);
            double worst = 0.0;
            for (const Krx3DPoint& p : shown[m]) {
                EXPECT_LT(p[0], 0.0);
                const Krx3DPoint back(-p[0], p[1], p[2]);
                double nearest = std::numeric_limits<double>::infinity();
                for (std::size_t u = 0; u < plain; ++u) nearest = std::min(nearest, DistanceToPolyline(back, shown[u]));
                worst = std::max(worst, nearest);
                const double r = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
                EXPECT_NEAR(r, kRadius, tolerance);
                EXPECT_NEAR(std::fabs(p[2]) / r, dn, tolerance / kRadius);
            }
            EXPECT_LE(worst, tolerance) << m;
        }
        // Both halves of the sphere lie on the same side of the equator for a
        // non-zero angle: the mirror keeps the faces' sense.
        if (angle != 0.0) {
            EXPECT_EQ(shown[0].front()[2] > 0.0, shown[1].front()[2] > 0.0);
        }
    }
}

// "RunCreateCurves" makes one document curve per traced line and resets
// itself; with nothing to analyse it only resets.
TEST_F(AnalysisLinesTest, RunCreateCurvesMakesOneCurvePerLineAndResets) {
    HevKrRefPtr<RynSplitlinesOperator> op = Make<RynSplitlinesOperator>();
    HevKrParList* list = op->GetParameterList();
    list->SetBool(u"RunCreateCurves", true);
    ASSERT_EQ(op->Execute(0), 0);
    EXPECT_FALSE(list->GetBool(u"RunCreateCurves"));
    EXPECT_EQ(CountDocumentObjects(), 0);

    CRhinoObject* sphere = AddSphere();
    ASSERT_NE(sphere, nullptr);
    SetInput(list, {sphere});
    list->SetBool(u"RunCreateCurves", true);
    ASSERT_EQ(op->Execute(0), 0);
    EXPECT_FALSE(list->GetBool(u"RunCreateCurves"));
    EXPECT_EQ(CountDocumentObjects(1), static_cast<int>(op->GetTraceCurves().size()));
    EXPECT_EQ(CountDocumentObjects(1), 1);
    // The document curve is the equator: its box (which holds the control
    // net) is flat at z = 0 and reaches the sphere's front point.
    HevKrPartIterator iterator(HevKrPartDocument::GetCurrent());
    iterator.Reset(false, false);
    HevKrFeatureInfo info;
    for (bool more = iterator.GetFirst(info); more; more = iterator.GetNext(info)) {
        if (info.GetObjectType() != 1) continue;
        Krx3DBox box;
        info.GetTopObject()->GetBoundingBox(box);
        Krx3DPoint lo, hi;
        box.GetMin(lo);
        box.GetMax(hi);
        EXPECT_NEAR(lo[2], 0.0, 0.01);
        EXPECT_NEAR(hi[2], 0.0, 0.01);
        EXPECT_GE(hi[0], kRadius - 0.01);
        EXPECT_GE(hi[1], kRadius * std::sin(kPi / 3.0) - 0.01);
        EXPECT_LE(lo[1], -kRadius * std::sin(kPi / 3.0) + 0.01);
    }
    // The next update makes none.
    ASSERT_EQ(op->Execute(0), 0);
    EXPECT_EQ(CountDocumentObjects(1), 1);
}

// A replaced object: its result keeps its place and takes the lines of the
// replacing one (the equator of the larger sphere); a deleted one loses its
// result. The traced lines follow on the next update.
TEST_F(AnalysisLinesTest, SplitLinesFollowReplacedAndDeletedObjects) {
    CRhinoObject* sphere = AddSphere();
    CRhinoObject* larger = AddSphere(2.0 * kRadius);
    ASSERT_NE(larger, nullptr);
    HevKrRefPtr<RynSplitlinesOperator> op = Make<RynSplitlinesOperator>();
    SetInput(op->GetParameterList(), {sphere});
    ASSERT_EQ(op->Execute(0), 0);
    ASSERT_EQ(op->GetResults().size(), 1u);
    const HevKrRefPtr<HevKrAnalysisResult> result = op->GetResults().front();
    op->ApplyChanges(0, {HevKrModificationInfo(3, HevKrFeatureInfo::FromObject(sphere),
                                               HevKrFeatureInfo::FromObject(larger))});
    ASSERT_EQ(op->GetResults().size(), 1u);
    EXPECT_EQ(op->GetResults().front().Get(), result.Get());
    EXPECT_EQ(result->GetObject()->GetObject(), larger);
    const std::vector<Krx3DPoint> points = ResultPoints(*op);
    ASSERT_FALSE(points.empty());
    for (const Krx3DPoint& p : points) {
        EXPECT_NEAR(std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]), 2.0 * kRadius, 0.01);
        EXPECT_NEAR(p[2], 0.0, 0.01);
    }
    op->ApplyChanges(0, {HevKrModificationInfo(2, HevKrFeatureInfo::FromObject(larger), nullptr)});
    EXPECT_TRUE(op->GetResults().empty());
}

TEST_F(AnalysisLinesTest, SplitlineNamesFollowDirectionAndAngle) {
    HevKrRefPtr<RynSplitlinesOperator> op = Make<RynSplitlinesOperator>();
    HevKrParList* list = op->GetParameterList();
    struct Case {
        Krx3DDirection direction;
        double angle;
        const char* name;
    } cases[] = {
        {Krx3DDirection(0, 0, 1), 0.0, "Z-Splitlines"},
        {Krx3DDirection(0, 0, -1), 0.0, "Z-Splitlines"},
        {Krx3DDirection(1, 0, 0), 0.05235987755982989, "X-Splitlines  3.0 deg"},
        {Krx3DDirection(0, 1, 0), -0.7853981633974483, "Y-Splitlines-45.0 deg"},
        {Krx3DDirection(1, 1, 0), 1e-9, "Splitlines  0.0 deg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HevKrParValueAccess(list, HevKrWString(u"Direction")).SetDirection(c.direction);
        list->SetDouble(u"Angle", c.angle);
        EXPECT_EQ(WideToNarrow(op->GetSplitlinesName(HevKrWString(u"Splitlines"))), c.name);
    }
}

// With "IndColor" off the lines take the global colour, which is also
// written into "DisplayColor"; on, "DisplayColor" is used as it stands.
TEST_F(AnalysisLinesTest, ColoursFollowTheGlobalOptionUnlessIndividual) {
    CRhinoObject* sphere = AddSphere();
    ASSERT_NE(sphere, nullptr);
    HevKrRefPtr<RynSplitlinesOperator> op = Make<RynSplitlinesOperator>();
    HevKrParList* list = op->GetParameterList();
    SetInput(list, {sphere});
    HevKrRefPtr<HevKrGlobalOptions>& options = HevKrGlobalOptions::Instance();
    ASSERT_TRUE(options);
    HevKrRefPtr<HevKrParUIValue> global = options->GetOption(HevKrWString(u"GlobalColorSplitlines"));
    ASSERT_TRUE(global);
    const std::vector<std::int32_t> saved = global->GetInts();
    global->SetInts(std::vector<std::int32_t>{10, 20, 30});
    ASSERT_EQ(op->Execute(0), 0);
    ASSERT_EQ(op->GetResults().size(), 1u);
    HevKrColor shown;
    ASSERT_TRUE(op->GetResults()[0]->GetColor(shown));
    EXPECT_EQ(shown.GetRed(), 10);
    EXPECT_EQ(list->GetIntAt(u"DisplayColor", 2), 30);
    list->SetBool(u"IndColor", true);
    list->SetIntAt(u"DisplayColor", 0, 200);
    op->UpdateDisplay();
    ASSERT_TRUE(op->GetResults()[0]->GetColor(shown));
    EXPECT_EQ(shown.GetRed(), 200);
    EXPECT_EQ(op->GetDisplayColor().GetGreen(), 20);
    // A change of the global colour redisplays: with "IndColor" off the
    // results take it at once.
    list->SetBool(u"IndColor", false);
    global->SetInts(std::vector<std::int32_t>{40, 50, 60});
    ASSERT_TRUE(op->GetResults()[0]->GetColor(shown));
    EXPECT_EQ(shown.GetBlue(), 60);
    EXPECT_EQ(list->GetIntAt(u"DisplayColor", 0), 40);
    global->SetInts(saved);
}

TEST_F(AnalysisLinesTest, SplitlinesAcceptOnlyTheirInputs) {
    CRhinoObject* sphere = AddSphere();
    CRhinoObject* other = AddSphere();
    ASSERT_NE(other, nullptr);
    HevKrRefPtr<RynSplitlinesOperator> op = Make<RynSplitlinesOperator>();
    SetInput(op->GetParameterList(), {sphere});
    EXPECT_TRUE(op->AcceptsObject(HevKrFeatureInfo::FromObject(sphere).Get()));
    EXPECT_FALSE(op->AcceptsObject(HevKrFeatureInfo::FromObject(other).Get()));
    EXPECT_FALSE(op->AcceptsObject(nullptr));
}

// Bad input: a null object gives no result; a curve, a point or NaN values
// give an empty result; nothing is created and nothing throws.
TEST_F(AnalysisLinesTest, SplitlinesBadInputGivesEmptyResults) {
    HevKrRefPtr<RynSplitlinesOperator> op = Make<RynSplitlinesOperator>();
    HevKrParList* list = op->GetParameterList();
    EXPECT_FALSE(op->CreateResult(nullptr, false));
    CRhinoObject* sphere = AddSphere();
    CRhinoObject* line = AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0));
    CRhinoObject* point = AddPoint(1, 2, 3);
    SetInput(list, {line, point});
    ASSERT_EQ(op->Execute(0), 0);
    EXPECT_EQ(ResultCurveCount(*op), 0u);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const char16_t* name : {u"Angle", u"Tolerance"}) {
        HevKrRefPtr<RynSplitlinesOperator> bad = Make<RynSplitlinesOperator>();
        SetInput(bad->GetParameterList(), {sphere});
        bad->GetParameterList()->SetDouble(name, nan);
        ASSERT_EQ(bad->Execute(0), 0);
        EXPECT_EQ(ResultCurveCount(*bad), 0u);
        EXPECT_TRUE(bad->GetTraceCurves().empty());
    }
    // An input whose object was deleted gives no lines and creates nothing.
    CRhinoObject* doomed = AddSphere();
    SetInput(list, {doomed});
    ASSERT_TRUE(Doc()->DeleteObject(CRhinoObjRef(doomed)));
    list->SetBool(u"RunCreateCurves", true);
    const int objects = CountDocumentObjects();
    ASSERT_EQ(op->Execute(0), 0);
    EXPECT_EQ(ResultCurveCount(*op), 0u);
    EXPECT_EQ(CountDocumentObjects(), objects);
    EXPECT_FALSE(list->GetBool(u"RunCreateCurves"));
    // A hidden analysis answers 1 and keeps no results.
    SetInput(list, {sphere});
    list->SetBool(u"FeatureVisible", false);
    EXPECT_EQ(op->Execute(0), 1);
    EXPECT_TRUE(op->GetResults().empty());
}

// ------------------------------------------------------------ inflections

TEST_F(AnalysisLinesTest, InflectionTemplateHoldsTheDefaults) {
    HevKrRefPtr<RynInflectionsOperator> op = Make<RynInflectionsOperator>();
    HevKrParList* list = op->GetParameterList();
    EXPECT_EQ(WideToNarrow(op->GetFeatureType()), "HevKrInflections");
    EXPECT_EQ(WideToNarrow(op->GetColorParameterName()), "DisplayColor");
    EXPECT_TRUE(list->GetBool(u"FeatureVisible"));
    EXPECT_DOUBLE_EQ(list->GetDouble(u"Tolerance"), 0.01);
    EXPECT_EQ(list->GetIntAt(u"DisplayColor", 0), 255);
    EXPECT_FALSE(list->GetBool(u"RunCreateCurves"));
    HevKrRefPtr<HevKrParBase> angle;
    list->FindChild(HevKrWString(u"Angle"), angle);
    EXPECT_FALSE(angle);
    const std::vector<std::string> order = {"Input:1",        "Tolerance:1",       "IndColor:1",
                                            "DisplayColor:1", "IndividualColor:1", "RunCreateCurves:0"};
    EXPECT_EQ(EntriesFrom(list, "Input"), order);
}

// The S-curve has one inflection, at its middle: one temporary point there,
// no result curves; "RunCreateCurves" makes one document point there and
// resets. Hiding clears the results but leaves the temporary point; the next
// update replaces it.
TEST_F(AnalysisLinesTest, SCurveGivesOneInflectionPointAtItsMiddle) {
    CRhinoObject* curve = AddSCurve();
    ASSERT_NE(curve, nullptr);
    HevKrRefPtr<RynInflectionsOperator> op = Make<RynInflectionsOperator>();
    HevKrParList* list = op->GetParameterList();
    SetInput(list, {curve});
    const int before = CountTemporaryPoints();
    ASSERT_EQ(op->Execute(0), 0);
    ASSERT_EQ(op->GetResults().size(), 1u);
    EXPECT_EQ(ResultCurveCount(*op), 0u);
    ASSERT_EQ(op->GetTraceCurves().size(), 1u);
    EXPECT_EQ(CountTemporaryPoints(), before + 1);
    Krx3DBox box;
    op->GetTraceCurves()[0]->GetBoundingBox(box);
    Krx3DPoint lo, hi;
    box.GetMin(lo);
    box.GetMax(hi);
    EXPECT_LT(lo.DistanceTo(Krx3DPoint(0, 0, 0)), 1e-6);
    EXPECT_LT(hi.DistanceTo(Krx3DPoint(0, 0, 0)), 1e-6);
    Krx3DPoint shown;
    ASSERT_TRUE(LastTemporaryPoint(shown));
    EXPECT_LT(shown.DistanceTo(Krx3DPoint(0, 0, 0)), 1e-6);

    list->SetBool(u"RunCreateCurves", true);
    ASSERT_EQ(op->Execute(0), 0);
    EXPECT_FALSE(list->GetBool(u"RunCreateCurves"));
    EXPECT_EQ(CountDocumentObjects(0), 1);
    EXPECT_EQ(CountTemporaryPoints(), before + 1);

    list->SetBool(u"FeatureVisible", false);
    EXPECT_EQ(op->Execute(0), 1);
    EXPECT_TRUE(op->GetResults().empty());
    EXPECT_EQ(CountTemporaryPoints(), before + 1);
}

// A replaced curve: its temporary point is removed and the replacing
// curve's inflection shown instead.
TEST_F(AnalysisLinesTest, ReplacedCurveMovesItsInflectionPoint) {
    CRhinoObject* curve = AddSCurve();
    CRhinoObject* moved = AddSCurve(5.0);
    ASSERT_NE(moved, nullptr);
    HevKrRefPtr<RynInflectionsOperator> op = Make<RynInflectionsOperator>();
    SetInput(op->GetParameterList(), {curve});
    const int before = CountTemporaryPoints();
    ASSERT_EQ(op->Execute(0), 0);
    ASSERT_EQ(CountTemporaryPoints(), before + 1);
    op->ApplyChanges(0, {HevKrModificationInfo(3, HevKrFeatureInfo::FromObject(curve),
                                               HevKrFeatureInfo::FromObject(moved))});
    ASSERT_EQ(op->GetResults().size(), 1u);
    EXPECT_EQ(op->GetResults().front()->GetObject()->GetObject(), moved);
    EXPECT_EQ(CountTemporaryPoints(), before + 1);
    Krx3DPoint shown;
    ASSERT_TRUE(LastTemporaryPoint(shown));
    EXPECT_LT(shown.DistanceTo(Krx3DPoint(5, 0, 0)), 1e-6);
}

// On the torus the normal curvature along the circles about the axis,
// cos v / (60 + 15 cos v), changes sign on the circles v = +-90 degrees:
// height +-15, radius 60 from the axis, within the tolerance.
TEST_F(AnalysisLinesTest, TorusInflectionLinesAreItsTopAndBottomCircles) {
    CRhinoObject* torus = AddTorus();
    ASSERT_NE(torus, nullptr);
    for (double tolerance : {0.01, 0.001}) {
        SCOPED_TRACE(tolerance);
        HevKrRefPtr<RynInflectionsOperator> op = Make<RynInflectionsOperator>();
        HevKrParList* list = op->GetParameterList();
        SetInput(list, {torus});
        list->SetDouble(u"Tolerance", tolerance);
        ASSERT_EQ(op->Execute(0), 0);
        ASSERT_EQ(op->GetResults().size(), 1u);
        ASSERT_EQ(op->GetTraceCurves().size(), 2u);
        ASSERT_EQ(ResultCurveCount(*op), 2u);
        const std::vector<Krx3DPoint> points = ResultPoints(*op);
        ASSERT_GE(points.size(), 80u);
        int upper = 0, lower = 0;
        for (const Krx3DPoint& p : points) {
            EXPECT_NEAR(std::fabs(p[2]), 15.0, tolerance);
            EXPECT_NEAR(std::hypot(p[0], p[1]), 60.0, tolerance);
            (p[2] > 0.0 ? upper : lower)++;
        }
        EXPECT_GT(upper, 0);
        EXPECT_GT(lower, 0);
        // The normal curvature along u of the OpenCASCADE twin vanishes
        // there: at most its rate along the tube, 1 / (15 * 60) per unit of
        // length, times the distance allowed.
        Handle(Geom_BSplineSurface) top = OrvaneOcctTwins::SurfaceTwin(*TorusPatch(kPi / 2.0));
        Handle(Geom_BSplineSurface) bottom = OrvaneOcctTwins::SurfaceTwin(*TorusPatch(-kPi / 2.0));
        for (std::size_t k = 0; k < points.size(); k += 5) {
            gp_Vec d1u, d2u;
            gp_Dir n;
            ASSERT_TRUE(PeerPropsAt(points[k][2] > 0.0 ? top : bottom, points[k], tolerance, d1u, d2u, n));
            const double kappa = d2u.Dot(gp_Vec(n)) / d1u.SquareMagnitude();
            EXPECT_LT(std::fabs(kappa), 2.0 * tolerance / (15.0 * 60.0));
        }
    }
}

// With the symmetry display the mirrored inflection lines join the results,
// while "RunCreateCurves" makes only the unmirrored ones.
TEST_F(AnalysisLinesTest, MirroredInflectionLinesAreShownButNotCreated) {
    CRhinoObject* torus = AddTorus();
    ASSERT_NE(torus, nullptr);
    HevKrRefPtr<RynInflectionsOperator> op = Make<RynInflectionsOperator>();
    HevKrParList* list = op->GetParameterList();
    SetInput(list, {torus});
    KrxMatPlane plane;
    plane.SetOrigin(Krx3DPoint(0, 0, 0));
    plane.SetNormal(Krx3DVector(1, 0, 0));
    op->SetSymmetryPlane(plane);
    op->SetSymmetryMode(1);
    list->SetBool(u"RunCreateCurves", true);
    ASSERT_EQ(op->Execute(0), 0);
    EXPECT_EQ(ResultCurveCount(*op), 4u);
    EXPECT_EQ(op->GetTraceCurves().size(), 2u);
    int mirrored = 0;
    for (const Krx3DPoint& p : ResultPoints(*op)) {
        if (p[0] < 0.0) ++mirrored;
    }
    EXPECT_GT(mirrored, 0);
    EXPECT_EQ(CountDocumentObjects(1), 2);
    EXPECT_FALSE(list->GetBool(u"RunCreateCurves"));
}

// A straight line and a surface without sign change of the normal curvature
// give nothing; a null object no result.
TEST_F(AnalysisLinesTest, InflectionsBadAndPlainInputGiveNothing) {
    HevKrRefPtr<RynInflectionsOperator> op = Make<RynInflectionsOperator>();
    HevKrParList* list = op->GetParameterList();
    EXPECT_FALSE(op->CreateResult(nullptr, false));
    CRhinoObject* line = AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0));
    CRhinoObject* sphere = AddSphere();
    CRhinoObject* point = AddPoint(1, 2, 3);
    SetInput(list, {line, sphere, point});
    ASSERT_EQ(op->Execute(0), 0);
    EXPECT_EQ(op->GetResults().size(), 3u);
    EXPECT_EQ(ResultCurveCount(*op), 0u);
    EXPECT_TRUE(op->GetTraceCurves().empty());
    list->SetDouble(u"Tolerance", std::numeric_limits<double>::quiet_NaN());
    ASSERT_EQ(op->Execute(0), 0);
    EXPECT_TRUE(op->GetTraceCurves().empty());
    list->SetBool(u"RunCreateCurves", true);
    ASSERT_EQ(op->Execute(0), 0);
    EXPECT_FALSE(list->GetBool(u"RunCreateCurves"));
    EXPECT_EQ(CountDocumentObjects(), 3);
}

}  // namespace lines_test
