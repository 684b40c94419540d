// The curvature analysis in the stand-in document: comb values against
// OpenCASCADE's curve curvature at every sample, the radius labels on a
// cylinder and a line, the scale suggestion against its closed form, names,
// colours and bad lists.
#include "features/other/RynCurvatureOperator.h"

#include "analysis/computations/Curvature_Comb.h"

#include "analysis/computations/tests/HostSurfacesFromOcct.h"
#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParList.h"
#include "framework/HevKrParUIValue.h"
#include "framework/HevKrParValue.h"
#include "model/document/HevKrDocumentEvents.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/tests/StandInDocument.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "platform/host/geometry/opennurbs_arccurve.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_polylinecurve.h"
#include "testing/breps/OrvaneTestBreps.h"
#include "topology/HevKrONObjectBridges.h"
#include "topology/HevKrTopBody.h"

#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GeomLProp_CLProps.hxx>
#include <GeomLProp_SLProps.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <gp_Ax3.hxx>

#include <gtest/gtest.h>

#include <filesystem>

#include "model/document/HevKrMessageFile.h"
#include "testing/OrvaneEnglishTexts.h"

#include "model/document/HevKrMessageFile.h"
#include "platform/host/document/rhinoSdkApp.h"

#include <chrono>

#include <cmath>
#include <random>
#include <string>

namespace {

// Gives an empty polyline when the body does not hold a polyline curve, so a caller should check
// the point count before indexing. The points are copied out, and they stay valid after the local
// object reference is gone.
ON_Polyline CvPoints(const HevKrRefPtr<HevKrTopObject>& body) {
    const GeometryRef<ON_Object> object = GetONObjectOf(body.Get());
    const auto* curve = ON_PolylineCurve::Cast(object.object);
    return curve != nullptr ? curve->m_pline : ON_Polyline();
}

// The host form of an OpenCASCADE B-spline curve (same knots and poles).
ON_NurbsCurve* CvHostCurve(const Geom_BSplineCurve& c) {
    // OpenCASCADE's full knot sequence has poles plus order entries, openNURBS keeps two fewer: a
    // cubic with 7 poles has 11 knots there and 9 here. The loop below therefore starts one past
    // the lower bound and leaves out the first and the last knot.
    const int order = c.Degree() + 1;
    // The host curve is built non-rational and no weights are copied, so the two curves agree just
    // for a B-spline without weights. The caller owns the returned curve.
    auto* out = new ON_NurbsCurve(3, false, order, c.NbPoles());
    TColStd_Array1OfReal knots(1, c.NbPoles() + order);
    c.KnotSequence(knots);
    for (int i = 0; i < out->KnotCount(); ++i) out->SetKnot(i, knots(knots.Lower() + 1 + i));
    for (int i = 0; i < c.NbPoles(); ++i) {
        // OpenCASCADE counts poles from 1, the host curve from 0.
        const gp_Pnt p = c.Pole(i + 1);
        out->SetCV(i, ON_3dPoint(p.X(), p.Y(), p.Z()));
    }
    return out;
}

// Gives each test a fresh operator with the parameter list the operator itself creates. Tests then
// change entries through List() and add analysed objects through Reference(), and finally run
// Execute. The references live in the list's "Input" entry, so putting in another list also drops
// the objects analysed so far.
class CurvatureOperatorTest : public StandInDocumentTest {
protected:
    void SetUp() override {
        // The base fixture goes first because the helpers below add their objects to its document.
        StandInDocumentTest::SetUp();
        op = HevKrMakeRef<RynCurvatureOperator>();
        HevKrRefPtr<HevKrParList> list;
        op->CreateParameterList(list);
        // A fatal failure in SetUp keeps gtest from running the test body, so the tests can use
        // the list without checking it again.
        ASSERT_TRUE(list);
        op->SetParameterList(list);
    }
    // Asks the operator each time instead of keeping a pointer, because some tests replace the
    // list halfway through.
    HevKrParList* List() { return op->GetParameterList(); }
    // Looks the entry up in the current list. The answer is null when "Input" is missing or of
    // another kind, so Reference() needs a list that came from CreateParameterList. The raw
    // pointer is good as long as the list holds the parameter.
    HevKrFeatureInput* Input() {
        HevKrRefPtr<HevKrParBase> found;
        List()->FindChild(HevKrWString(u"Input"), found);
        return dynamic_cast<HevKrFeatureInput*>(found.Get());
    }
    // Appends the object to the analysed ones and hands it back. A null object passes straight
    // through, which lets a test check the adding and the referencing with one ASSERT_NE.
    CRhinoObject* Reference(CRhinoObject* object) {
        if (!object) return nullptr;
        auto item = HevKrMakeRef<HevKrBRepAccess>();
        item->SetFeatureInfo(HevKrFeatureInfo::FromObject(object).Get());
        Input()->AddBRepAccess(item.Get());
        return object;
    }
    CRhinoObject* AddCurve(const ON_Curve& curve) { return Reference(Doc()->AddCurveObject(curve)); }
    // Goes through the circle's NURBS form, which is an exact rational curve and no approximation.
    // The expected curvature is therefore 1 / radius at any sample: radius 4 gives 0.25.
    CRhinoObject* AddCircle(const ON_3dPoint& centre, double radius) {
        ON_NurbsCurve nurbs;
        ON_ArcCurve(ON_Circle(ON_Plane(centre, ON_3dVector(0, 0, 1)), radius)).GetNurbForm(nurbs);
        return AddCurve(nurbs);
    }
    // Copies the labels into standard strings so that a whole list can be compared, and printed on
    // failure, in one expectation.
    std::vector<std::string> Labels() {
        std::vector<std::string> out;
        for (const HevKrString& s : op->GetLabels()) out.emplace_back(s.GetData());
        return out;
    }
    HevKrRefPtr<RynCurvatureOperator> op;
};

// Later tests lean on these defaults without setting them: 10 for NumberPoints, 3 graphs,
// direction U on and V off, Type 3 and comb mode 0. A changed default shows up here first, and
// then in their sample counts and labels.
TEST_F(CurvatureOperatorTest, TemplateHoldsTheDefaults) {
    EXPECT_EQ(std::string(HevKrString(op->GetFeatureType()).GetData()), "HevKrCurvature");
    EXPECT_EQ(std::string(HevKrString(op->GetColorParameterName()).GetData()), "CurvatureColor");
    EXPECT_EQ(List()->GetInt(u"Type"), 3);
    EXPECT_EQ(List()->GetInt(u"NumberPoints"), 10);
    EXPECT_EQ(List()->GetInt(u"NumberGraphs"), 3);
    EXPECT_TRUE(List()->GetBool(u"DirectionU"));
    EXPECT_FALSE(List()->GetBool(u"DirectionV"));
    EXPECT_EQ(List()->GetInt(u"AddOnMode"), 0);
    EXPECT_DOUBLE_EQ(List()->GetDouble(u"ScalingFactor"), 1000.0);
    EXPECT_DOUBLE_EQ(List()->GetDouble(u"RadiusScalingFactor"), 1.0);
    EXPECT_DOUBLE_EQ(List()->GetDouble(u"CurvatureScalingFactor"), 1000.0);
    EXPECT_EQ(List()->GetInt(u"DisplayMode"), 2);
    EXPECT_EQ(List()->GetIntAt(u"IndividualColor", 1), 255);
}

TEST_F(CurvatureOperatorTest, TorusCombsMatchTheNormalCurvatureAlongTheIsoCurveAtEverySample) {
    Handle(Geom_Surface) torus = new Geom_ToroidalSurface(gp_Ax3(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 60.0, 15.0);
    const Handle(Geom_BSplineSurface) twin = HostSurfacesFromOcct::BSplineOf(torus, 0.2, 1.4, -0.5, 2.6);
    GeometryRef<ON_Brep> brep = HostSurfacesFromOcct::HostBrep(*twin);
    ASSERT_NE(Reference(Doc()->AddBrepObject(*brep.object)), nullptr);
    // The four passes reuse one operator. The result count of 1 checked in each pass shows that
    // Execute replaces its earlier result instead of adding another.
    for (int radius : {0, 1}) {
        for (int direction : {0, 1}) {
            List()->SetBool(u"DirectionU", direction == 0);
            List()->SetBool(u"DirectionV", direction == 1);
            List()->SetInt(u"AddOnMode", radius);
            ASSERT_EQ(op->Execute(0), 0);
            ASSERT_EQ(op->GetResults().size(), 1u);
            auto* result = dynamic_cast<HevKrAnalysisResultCurve*>(op->GetResults().front().Get());
            ASSERT_NE(result, nullptr);
            HevKrAnalysisResultCurve::TopObjectList bases, tips;
            // Base and tip polylines come as pairs: tips[i] belongs to bases[i], and one pair is
            // one iso-curve, hence the 3 expected for the default NumberGraphs.
            ASSERT_TRUE(result->GetGraph(bases, tips));
            ASSERT_EQ(bases.size(), 3u);
            ASSERT_EQ(bases.size(), tips.size());
            int samples = 0;
            double smallest = 1e300, largest = -1e300;
            for (std::size_t i = 0; i < bases.size(); ++i) {
                const ON_Polyline b = CvPoints(bases[i]), t = CvPoints(tips[i]);
                // The tips may carry the envelope between the teeth.
                const int stride = CombToothStride(b.Count(), t.Count());
                // With a stride of 4, for instance, 11 base points need 41 tip points, and the tip
                // of tooth j sits at index 4 * j. The points in between belong to the envelope and
                // are not compared with anything.
                ASSERT_EQ(t.Count(), (b.Count() - 1) * stride + 1);
                for (int j = 0; j < b.Count(); ++j) {
                    // The result does not tell at which parameters it sampled, so the base point
                    // is projected back onto the twin. The small distance also proves that the
                    // comb stands on the surface.
                    GeomAPI_ProjectPointOnSurf foot(gp_Pnt(b[j].x, b[j].y, b[j].z), twin);
                    ASSERT_GT(foot.NbPoints(), 0);
                    ASSERT_LT(foot.LowerDistance(), 1e-7);
                    double u = 0, v = 0;
                    foot.LowerDistanceParameters(u, v);
                    // The surface's normal curvature along the iso-curve.
                    GeomLProp_SLProps props(twin, u, v, 2, 1e-12);
                    // DirectionU combs run along v, with u held fixed, and DirectionV combs along
                    // u; the derivatives have to be chosen crosswise. The normal curvature is then
                    // |n . d2| / |d1|^2, which does not depend on how fast the parameter runs.
                    const gp_Vec d1 = direction == 0 ? props.D1V() : props.D1U();
                    const gp_Vec d2 = direction == 0 ? props.D2V() : props.D2U();
                    const double k = std::fabs(gp_Vec(props.Normal()).Dot(d2)) / d1.SquareMagnitude();
                    // For radius combs, a sample with a curvature of 1e-4 or less counts as
                    // straight and gets the value 0. Without that limit a nearly flat spot would
                    // give a tooth longer than 10000.
                    const double expected = radius == 1 ? (k > 1e-4 ? 1.0 / k : 0.0) : k;
                    // The distance from base to tip is the bare value. The default ScalingFactor
                    // of 1000 is not contained in these polylines.
                    const double value = b[j].DistanceTo(t[j * stride]);
                    // The tolerance is absolute for small values and relative for large ones,
                    // since radii are far larger numbers than curvatures here.
                    EXPECT_NEAR(value, expected, 1e-7 * (1.0 + expected)) << radius << direction << " " << i << ":" << j;
                    smallest = std::min(smallest, value);
                    largest = std::max(largest, value);
                    ++samples;
                }
            }
            EXPECT_GE(samples, 30);
            ASSERT_TRUE(op->HasExtremes());
            // The extremes cover all three combs together, in the unit of the comb mode:
            // curvatures for mode 0, radii for mode 1.
            EXPECT_NEAR(op->GetMinValue(), smallest, 1e-12);
            EXPECT_NEAR(op->GetMaxValue(), largest, 1e-12);
            EXPECT_EQ(op->GetLabels().size(), 2u);
        }
    }
}

TEST_F(CurvatureOperatorTest, RandomCurveCombsMatchOpenCascadeAndAreNotDrawnTwice) {
    // The fixed seed gives the same curve on each run, so a failure can be repeated.
    std::mt19937 rng(17);
    const Handle(Geom_BSplineCurve) twin = OrvaneTestBreps::RandomClampedCurve(rng, 3, 7, 1.0);
    std::unique_ptr<ON_NurbsCurve> host(CvHostCurve(*twin));
    ASSERT_NE(AddCurve(*host), nullptr);
    ASSERT_EQ(op->Execute(0), 0);
    ASSERT_EQ(op->GetResults().size(), 1u);
    auto* result = dynamic_cast<HevKrAnalysisResultCurve*>(op->GetResults().front().Get());
    ASSERT_NE(result, nullptr);
    EXPECT_FALSE(result->GetFirstDisplayFlag());  // the curve carries its comb
    HevKrAnalysisResultCurve::TopObjectList bases, tips;
    ASSERT_TRUE(result->GetGraph(bases, tips));
    // NumberGraphs is 3 here too, yet a curve with one direction on gets a single comb; the graph
    // count matters for iso-curves on surfaces.
    ASSERT_EQ(bases.size(), 1u);
    const ON_Polyline b = CvPoints(bases[0]), t = CvPoints(tips[0]);
    // NumberPoints counts the intervals: 10 of them have 11 end points.
    ASSERT_EQ(b.Count(), 11);
    for (int j = 0; j < b.Count(); ++j) {
        GeomAPI_ProjectPointOnCurve foot(gp_Pnt(b[j].x, b[j].y, b[j].z), twin);
        ASSERT_GT(foot.NbPoints(), 0);
        // The foot's parameter comes from projecting the sample onto the twin, as the comb does
        // not carry its own parameters. Curvature() has no sign, and neither has the distance it
        // is compared with.
        GeomLProp_CLProps props(twin, foot.LowerDistanceParameter(), 2, 1e-12);
        EXPECT_NEAR(b[j].DistanceTo(t[j]), props.Curvature(), 1e-7 * (1.0 + props.Curvature())) << j;
    }
    // Both directions on: a curve gets the same comb twice.
    List()->SetBool(u"DirectionV", true);
    ASSERT_EQ(op->Execute(0), 0);
    // Fetched again after Execute, because the pointer from the first run may belong to a result
    // the operator has replaced.
    result = dynamic_cast<HevKrAnalysisResultCurve*>(op->GetResults().front().Get());
    ASSERT_TRUE(result->GetGraph(bases, tips));
    ASSERT_EQ(bases.size(), 2u);
    const ON_Polyline again = CvPoints(bases[1]);
    ASSERT_EQ(again.Count(), b.Count());
    // The second comb must repeat the first bit for bit, so the distance is compared with exactly
    // 0 and no tolerance.
    for (int j = 0; j < b.Count(); ++j) EXPECT_EQ(again[j].DistanceTo(b[j]), 0.0);
}

TEST_F(CurvatureOperatorTest, TheCylinderAlongItsCirclesShowsItsRadiusTwice) {
    OrvaneTestBreps::Description d;
    d.name = "cylinder";
    d.faces = {OrvaneTestBreps::Face{OrvaneTestBreps::CylinderSurface(50.0, 30.0),
                                     {OrvaneTestBreps::DomainLoop(0, 0, 4, 30)}}};
    OrvaneTestBreps::Twins twins = OrvaneTestBreps::Build(d);
    ASSERT_NE(Reference(Doc()->AddBrepObject(*twins.brep)), nullptr);
    // On this surface direction V follows the circles of radius 50, the crosswise meaning already
    // seen on the torus.
    List()->SetBool(u"DirectionU", false);
    List()->SetBool(u"DirectionV", true);
    for (int mode : {0, 1}) {
        List()->SetInt(u"AddOnMode", mode);
        ASSERT_EQ(op->Execute(0), 0);
        // Both modes have to end at the same text: curvature combs hold 0.02 and the label shows 1
        // / 0.02, while radius combs hold 50 directly. Numbers are right-aligned in 8 characters,
        // so the blanks in the expected strings count.
        EXPECT_EQ(Labels(), (std::vector<std::string>{"Min R:   50.00", "Max R:   50.00"})) << mode;
    }
    // The other direction runs along the straight rulings: no radius is
    // finite there, in either comb mode.
    List()->SetBool(u"DirectionU", true);
    List()->SetBool(u"DirectionV", false);
    for (int mode : {0, 1}) {
        List()->SetInt(u"AddOnMode", mode);
        ASSERT_EQ(op->Execute(0), 0);
        // When no sample at all has a finite radius, both labels show infinity, also for radius
        // combs. That differs from a mix of straight and bent curves, where the straight one
        // brings the minimum down to 0.00, as the next test shows.
        EXPECT_EQ(Labels(), (std::vector<std::string>{"Min R:       \xE2\x88\x9E", "Max R:       \xE2\x88\x9E"})) << mode;
    }
}

TEST_F(CurvatureOperatorTest, LabelsPerCombMode) {
    // A circle of radius 4 and a straight line: curvature 0.25 and 0.
    ASSERT_NE(AddCircle(ON_3dPoint(0, 0, 0), 4.0), nullptr);
    ASSERT_NE(AddCurve(ON_LineCurve(ON_3dPoint(10, 0, 0), ON_3dPoint(20, 0, 0))), nullptr);
    struct Case {
        int mode;
        std::vector<std::string> labels;
    };
    const Case cases[] = {
        // Curvature combs: the smallest radius is 1 / 0.25, the largest 1 / 0
        // is infinite.
        {0, {"Min R:    4.00", "Max R:       \xE2\x88\x9E"}},
        // Radius combs: a straight line's radius is 0.
        {1, {"Min R:    0.00", "Max R:    4.00"}},
        // Other comb modes have no radius to show: no label at all.
        {2, {}},
        {-1, {}},
    };
    // One operator runs through the modes in turn, so the empty lists for modes 2 and -1 also
    // prove that the labels of the run before are cleared.
    for (const Case& c : cases) {
        List()->SetInt(u"AddOnMode", c.mode);
        ASSERT_EQ(op->Execute(0), 0) << c.mode;
        EXPECT_EQ(Labels(), c.labels) << c.mode;
    }
}

TEST_F(CurvatureOperatorTest, TheScaleSuggestionFollowsItsClosedForm) {
    // A diagonal line spans a box whose diagonal is 2000; a circle inside it
    // gives the largest comb value.
    const double side = 2000.0 / std::sqrt(3.0);
    ASSERT_NE(AddCurve(ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(side, side, side))), nullptr);
    struct Case {
        const char* name;
        double radius;
        int mode;
        double scale;
        const char16_t* modeFactor;
    };
    // The suggestion is a tenth of the box diagonal divided by the largest comb value, so the
    // longest tooth reaches a tenth of the box: 200 / 0.5 = 400 for the first case, 200 / 1000 =
    // 0.2 for the capped one and 200 / 2 = 100 for radius combs.
    const Case cases[] = {
        {"curvature 0.5", 2.0, 0, 0.1 * 2000.0 / 0.5, u"CurvatureScalingFactor"},
        {"curvature 5000 is capped at 1000", 1.0 / 5000.0, 0, 0.1 * 2000.0 / 1000.0, u"CurvatureScalingFactor"},
        {"radius combs: the largest radius", 2.0, 1, 0.1 * 2000.0 / 2.0, u"RadiusScalingFactor"},
    };
    for (const Case& c : cases) {
        // Each case needs its own list: it brings back the default factors and drops the
        // references, so the circle of the case before no longer takes part in the largest value.
        // The line has to be referenced again for the same reason.
        HevKrRefPtr<HevKrParList> fresh;
        op->CreateParameterList(fresh);
        op->SetParameterList(fresh);
        Reference(Doc()->AddCurveObject(ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(side, side, side))));
        // The circle sits in the middle of the line's box and is far smaller, so it sets the
        // largest comb value without changing the diagonal.
        AddCircle(ON_3dPoint(side / 2, side / 2, side / 2), c.radius);
        List()->SetInt(u"AddOnMode", c.mode);
        List()->SetBool(u"SuggestScale", true);
        ASSERT_EQ(op->Execute(0), 0) << c.name;
        EXPECT_NEAR(List()->GetDouble(u"ScalingFactor"), c.scale, 1e-6 * c.scale) << c.name;
        // The suggested value is stored twice: as the factor in use, and as the factor kept for
        // the current comb mode.
        EXPECT_NEAR(List()->GetDouble(c.modeFactor), c.scale, 1e-6 * c.scale) << c.name;
        // The request works once and is switched off after it has been answered.
        EXPECT_FALSE(List()->GetBool(u"SuggestScale")) << c.name;
        EXPECT_EQ(op->GetLabels().size(), 2u) << c.name;
    }
}

// With a largest curvature of 0 there is nothing to divide the box size by. The operator then
// writes neither factor and leaves the request on. The odd value 123 makes an unwanted write
// visible.
TEST_F(CurvatureOperatorTest, StraightCurvesLeaveTheScaleAndTheRequestAsTheyWere) {
    ASSERT_NE(AddCurve(ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(100, 0, 0))), nullptr);
    List()->SetBool(u"SuggestScale", true);
    List()->SetDouble(u"ScalingFactor", 123.0);
    ASSERT_EQ(op->Execute(0), 0);
    EXPECT_DOUBLE_EQ(List()->GetDouble(u"ScalingFactor"), 123.0);
    EXPECT_DOUBLE_EQ(List()->GetDouble(u"CurvatureScalingFactor"), 1000.0);
    EXPECT_TRUE(List()->GetBool(u"SuggestScale"));
    EXPECT_EQ(Labels(), (std::vector<std::string>{"Min R:       \xE2\x88\x9E", "Max R:       \xE2\x88\x9E"}));
}

TEST_F(CurvatureOperatorTest, OneAxisComponentWeighsTheTeethByThatPartOfTheDirection) {
    // A circle of radius 4 in the xy plane: its curvature 0.25 points to the
    // centre, so its z part vanishes and its x part is 0.25 |cos|.
    ASSERT_NE(AddCircle(ON_3dPoint(1, 2, 3), 4.0), nullptr);
    // Types 0, 1 and 2 pick the x, y or z part of the curvature vector, 3 its full length. The
    // number also serves as the index into the radial vector below.
    for (int type : {0, 1, 2, 3}) {
        List()->SetInt(u"Type", type);
        ASSERT_EQ(op->Execute(0), 0) << type;
        ASSERT_EQ(op->GetResults().size(), 1u) << type;
        auto* result = dynamic_cast<HevKrAnalysisResultCurve*>(op->GetResults().front().Get());
        HevKrAnalysisResultCurve::TopObjectList bases, tips;
        ASSERT_TRUE(result->GetGraph(bases, tips));
        const ON_Polyline b = CvPoints(bases[0]), t = CvPoints(tips[0]);
        // CvPoints gives no points for an unexpected object, and the loop below would then pass
        // without testing anything.
        ASSERT_GT(b.Count(), 4) << type;
        for (int j = 0; j < b.Count(); ++j) {
            const ON_3dVector radial = (b[j] - ON_3dPoint(1, 2, 3)) / 4.0;
            // Dividing by the radius makes the radial vector a unit vector. The curvature vector
            // points the opposite way, so the absolute value is compared. At 60 degrees from the x
            // axis, type 0 expects 0.25 * 0.5 = 0.125.
            const double expected = type == 3 ? 0.25 : type == 2 ? 0.0 : 0.25 * std::fabs(radial[type]);
            EXPECT_NEAR(b[j].DistanceTo(t[j]), expected, 1e-9) << type << ":" << j;
        }
    }
}

TEST_F(CurvatureOperatorTest, NoDirectionGivesNoResultAndNoLabel) {
    ASSERT_NE(AddCircle(ON_3dPoint(0, 0, 0), 4.0), nullptr);
    // V is off by default, so this leaves no direction at all. Execute still answers 0: having
    // nothing to draw is no error.
    List()->SetBool(u"DirectionU", false);
    ASSERT_EQ(op->Execute(0), 0);
    EXPECT_TRUE(op->GetResults().empty());
    EXPECT_TRUE(op->GetLabels().empty());
}

TEST_F(CurvatureOperatorTest, DisplaySettingsAndColoursReachTheResults) {
    ASSERT_NE(AddCircle(ON_3dPoint(0, 0, 0), 4.0), nullptr);
    List()->SetInt(u"DisplayMode", 1);
    List()->SetDouble(u"ScalingFactor", 250.0);
    List()->SetBool(u"Invert", true);
    List()->SetBool(u"IndColor", true);
    List()->SetIntAt(u"CurvatureColor", 0, 10);
    List()->SetIntAt(u"CurvatureColor", 1, 20);
    List()->SetIntAt(u"CurvatureColor", 2, 30);
    ASSERT_EQ(op->Execute(0), 0);
    ASSERT_EQ(op->GetResults().size(), 1u);
    auto* result = dynamic_cast<HevKrAnalysisResultCurve*>(op->GetResults().front().Get());
    // DisplayMode comes back as the display style, ScalingFactor as the graph scale and Invert as
    // the graph setting. Each was set to something other than its default or checked for true, so
    // a setting that is not passed on is noticed.
    EXPECT_EQ(result->GetDisplayStyle(), 1);
    EXPECT_DOUBLE_EQ(result->GetGraphScale(), 250.0);
    EXPECT_TRUE(result->GetGraphSetting());
    HevKrColor color;
    ASSERT_TRUE(result->GetColor(color));
    EXPECT_EQ(color.GetRed(), 10);
    EXPECT_EQ(color.GetBlue(), 30);
    // Without its own colour the global one is taken and written back.
    const HevKrRefPtr<HevKrParUIValue> option =
        HevKrGlobalOptions::Instance()->GetOption(HevKrWString(u"GlobalColorCurvatures"));
    ASSERT_TRUE(option);
    // The option belongs to a global instance that other tests use as well, so its value is kept
    // here and put back at the end.
    const std::vector<std::int32_t> saved = option->GetInts();
    List()->SetBool(u"IndColor", false);
    option->SetInts(std::vector<std::int32_t>{1, 2, 3});
    // There is no Execute between the change and this call: the result looks its colour up when
    // asked, and the same call writes the global colour into the list.
    ASSERT_TRUE(result->GetColor(color));
    EXPECT_EQ(color.GetGreen(), 2);
    EXPECT_EQ(List()->GetIntAt(u"CurvatureColor", 2), 3);
    option->SetInts(saved);
}

TEST_F(CurvatureOperatorTest, AReplacedObjectKeepsItsResultAndTheBoxOnlyGrows) {
    CRhinoObject* large = AddCircle(ON_3dPoint(0, 0, 0), 100.0);
    ASSERT_NE(large, nullptr);
    ASSERT_EQ(op->Execute(0), 0);
    ASSERT_EQ(op->GetResults().size(), 1u);
    // Holding a reference keeps the first result alive, so the pointer comparison below cannot be
    // fooled by a new result at the same address.
    const HevKrRefPtr<HevKrAnalysisResult> result = op->GetResults().front();
    Krx3DPoint lo, hi;
    op->GetAnalysisBox().GetMin(lo);
    op->GetAnalysisBox().GetMax(hi);
    ON_NurbsCurve nurbs;
    ON_ArcCurve(ON_Circle(ON_Plane(ON_3dPoint(0, 0, 0), ON_3dVector(0, 0, 1)), 2.0)).GetNurbForm(nurbs);
    // Added to the document without Reference(), so the small circle can reach the analysis just
    // through ApplyChanges.
    CRhinoObject* small = Doc()->AddCurveObject(nurbs);
    op->ApplyChanges(0, {HevKrModificationInfo(3, HevKrFeatureInfo::FromObject(large),
                                               HevKrFeatureInfo::FromObject(small))});
    ASSERT_EQ(op->GetResults().size(), 1u);
    EXPECT_EQ(op->GetResults().front().Get(), result.Get());
    EXPECT_EQ(result->GetObject()->GetObject(), small);
    // The kept result has been computed anew: the radius of 2 gives 0.5, where the large circle
    // gave 0.01.
    EXPECT_NEAR(op->GetMaxValue(), 0.5, 1e-9);
    Krx3DPoint lo2, hi2;
    op->GetAnalysisBox().GetMin(lo2);
    op->GetAnalysisBox().GetMax(hi2);
    // The small circle lies inside the old box, so joining the two leaves the corners exactly
    // where they were. A box built from the new object alone would shrink from a radius of 100 to
    // one of 2.
    EXPECT_EQ(lo2.DistanceTo(lo), 0.0);
    EXPECT_EQ(hi2.DistanceTo(hi), 0.0);
}

TEST_F(CurvatureOperatorTest, NamesFollowTheDirectionsAndTheGraphCount) {
    struct Case {
        bool u, v;
        int graphs;
        const char* name;
    };
    for (const Case& c : {Case{true, true, 3, "UV-Curv#3"}, Case{true, false, 5, "U-Curv#5"},
                          Case{false, true, 1, "V-Curv#1"}, Case{false, false, 3, "Curv#3"}}) {
        List()->SetBool(u"DirectionU", c.u);
        List()->SetBool(u"DirectionV", c.v);
        List()->SetInt(u"NumberGraphs", c.graphs);
        // The name is made from the list's current entries, with no Execute before it. The graph
        // count is added even when neither direction is on.
        EXPECT_EQ(std::string(HevKrString(op->GetCurvatureName(HevKrWString(u"Curv"))).GetData()), c.name);
    }
}

TEST_F(CurvatureOperatorTest, BadListsAndCountsGiveNoResultWithoutHarm) {
    CRhinoObject* circle = AddCircle(ON_3dPoint(0, 0, 0), 4.0);
    ASSERT_NE(circle, nullptr);
    // Just the answer of Execute is checked for these counts. The test for stored counts below
    // shows what becomes of one: -7 is raised to 5.
    for (int points : {0, -3}) {
        List()->SetInt(u"NumberPoints", points);
        EXPECT_EQ(op->Execute(0), 0) << points;
    }
    List()->SetInt(u"NumberPoints", 10);
    // A factor that is not a number does not stop the analysis, and the check below finds a
    // result. The scale is not part of the comb values.
    List()->SetDouble(u"ScalingFactor", std::nan(""));
    EXPECT_EQ(op->Execute(0), 0);
    // A deleted analysed object loses its result.
    ASSERT_FALSE(op->GetResults().empty());
    // The info is taken while the object still exists; the change then names it as the old object
    // and has null in the place of a new one.
    const HevKrRefPtr<HevKrFeatureInfo> gone = HevKrFeatureInfo::FromObject(circle);
    ASSERT_TRUE(Doc()->DeleteObject(CRhinoObjRef(circle)));
    op->ApplyChanges(0, {HevKrModificationInfo(HevKrModDeleted, gone, nullptr)});
    EXPECT_TRUE(op->GetResults().empty());
    // Lists without entries, or with "Input" of another kind.
    op->SetParameterList(HevKrMakeRef<HevKrParList>(HevKrWString(u"HevKrCurvature")));
    EXPECT_EQ(op->Execute(0), 0);
    EXPECT_TRUE(op->GetResults().empty());
    auto list = HevKrMakeRef<HevKrParList>(HevKrWString(u"HevKrCurvature"));
    // The name is right but the value is a bool, so a lookup by name succeeds and the operator has
    // to notice the kind itself.
    list->AddParameter(HevKrMakeRef<HevKrParValue>(HevKrWString(u"Input"), HevKrParKindBool));
    op->SetParameterList(list);
    EXPECT_EQ(op->Execute(0), 0);
    EXPECT_FALSE(op->AcceptsObject(nullptr));
    EXPECT_EQ(op->CreateResult(nullptr, false).Get(), nullptr);
}

TEST_F(CurvatureOperatorTest, StoredCountsOutsideTheDialogsRangeAreBroughtIntoItAndSaid) {
    // A stored analysis asking for 2e8 samples a curve and 1e8 iso-curves:
    // it runs with the dialog's largest counts, keeps them, and says on the
    // command line which value was read and which is used.
    const orvane_test::EnglishTexts english;
    // Drops texts printed earlier, so what is collected below comes from this run.
    zh::App::ClearPrintedTexts();
    ASSERT_NE(AddCircle(ON_3dPoint(0, 0, 0), 4.0), nullptr);
    List()->SetInt(u"NumberPoints", 200000000);
    List()->SetInt(u"NumberGraphs", 100000000);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(op->Execute(0), 0);
    // A time limit this generous does not measure speed; it fails when the huge counts are really
    // worked through.
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 10.0);
    EXPECT_FALSE(op->GetResults().empty());
    EXPECT_EQ(List()->GetInt(u"NumberPoints"), 100);
    EXPECT_EQ(List()->GetInt(u"NumberGraphs"), 100);
    std::vector<std::u16string> expected;
    // The arguments are the parameter's name, the value read and the smallest count allowed,
    // followed by the largest and the used one, which are both 100 here. The order matters: the
    // graph count is reported before the point count, although a single curve draws one comb.
    for (const std::vector<HevKrWString>& arguments :
         {std::vector<HevKrWString>{HevKrWString(u"NumberGraphs"), HevKrWString(u"100000000"), HevKrWString(u"1"),
                                    HevKrWString(u"100"), HevKrWString(u"100")},
          std::vector<HevKrWString>{HevKrWString(u"NumberPoints"), HevKrWString(u"200000000"), HevKrWString(u"5"),
                                    HevKrWString(u"100"), HevKrWString(u"100")}}) {
        HevKrWString text;
        FormatNlsText("ZorCurvatureDlgWnd", "ValueOutOfRange", arguments, text);
        // Searching for an empty string succeeds in any text, so a failed text lookup would make
        // the comparison below meaningless. This check makes sure that a real message was found.
        ASSERT_NE(text.ToStdWString().find(u"Curvature"), std::u16string::npos);
        expected.push_back(text.ToStdWString());
    }
    std::vector<std::u16string> told;
    for (const std::u16string& text : zh::App::PrintedTexts()) {
        for (const std::u16string& e : expected) {
            // A printed line may contain more than the message, hence the search inside it.
            // Collecting the matches in printing order makes the final comparison fail for a
            // missing, a repeated or a swapped message.
            if (text.find(e) != std::u16string::npos) told.push_back(e);
        }
    }
    EXPECT_EQ(told, expected);
    // Below the range: the smallest count.
    List()->SetInt(u"NumberPoints", -7);
    EXPECT_EQ(op->Execute(0), 0);
    EXPECT_EQ(List()->GetInt(u"NumberPoints"), 5);
    // In range again: nothing more is said.
    zh::App::ClearPrintedTexts();
    // The run before has already written 5 into the list, so this time there is nothing to correct
    // and nothing to report.
    EXPECT_EQ(op->Execute(0), 0);
    EXPECT_TRUE(zh::App::PrintedTexts().empty());
}

}  // namespace
