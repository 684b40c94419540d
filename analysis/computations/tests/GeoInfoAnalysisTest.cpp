// The geometry-information quick analysis: span/order labels and colours
// against knot vectors built here, arrow positions and directions against
// the OpenCASCADE twin, Greville normals against the sphere they lie on.
#include <gtest/gtest.h>

#include <GeomLProp_SLProps.hxx>

#include <cmath>
#include <string>

#include "analysis/computations/HevKrTopGeoInfoAnalysis.h"
#include "analysis/computations/tests/QuickAnalysisTestSupport.h"
#include "platform/host/geometry/opennurbs_curveonsurface.h"
#include "platform/host/geometry/opennurbs_planesurface.h"
#include "topology/HevKrTopFace.h"

namespace {

using namespace QuickTest;

const int kGeoGreen = MakeTmpDataColor(0, 255, 0);
const int kGeoBlue = MakeTmpDataColor(0, 0, 255);
const int kGeoRed = MakeTmpDataColor(255, 0, 0);
const int kGeoGrey = MakeTmpDataColor(128, 128, 128);
// The mean of the red face colour and the yellow p-curve colour, truncated per channel: (255 + 0)
// / 2 = 127.5 gives the 127 in green.
const int kGeoOrange = MakeTmpDataColor(255, 127, 0);

// Each wide character is cut down to one char, so the result is faithful only for ASCII text such
// as the labels compared here.
std::string GeoNarrow(const HevKrWString& w) {
    std::string s;
    for (int i = 0; i < w.GetLength(); ++i) s.push_back(static_cast<char>(w.GetAt(i)));
    return s;
}

// The element container is a process-wide singleton, so it is emptied before and after each test;
// otherwise the element counts would include what an earlier test left.
class GeoInfo : public ::testing::Test {
protected:
    void SetUp() override { HevKrTmpDataContainer::GetInstance()->Clear(false, false); }
    void TearDown() override { HevKrTmpDataContainer::GetInstance()->Clear(false, false); }

    // Elements are added to whatever the container already holds. A test that calls this more than
    // once must clear the container in between, or its counts add up.
    void Run(const HevKrQuickObjects& objects, const HevKrQuickCells& cells = {}, bool useCells = false) {
        HevKrTopGeoInfoAnalysis analysis(objects, cells, options.root.Get(), useCells);
        EXPECT_EQ(analysis.Run(), 0);
    }

    // Read by each Run of a test. A switch set for one run stays set for the next, so tables of
    // cases must write it again on each pass.
    QuickOptions options;
};

TEST(GeoInfoLabels, SpanOrderLabelsFollowTheWidthTable) {
    struct Row {
        int spans, order;
        const char* face;
        const char* edge;
    };
    // A single span drops the span count and leaves the order alone: (1, 12) gives " U12", while
    // (12, 4) gives " U12/4". The rows put one- and two-digit numbers in both positions.
    const Row rows[] = {{1, 4, " U4", "4"},        {1, 12, " U12", "12"},      {3, 3, " U3/3", "3/3"},
                        {3, 12, " U3/12", "3/12"}, {12, 4, " U12/4", "12/4"}, {12, 12, " U12/12", "12/12"}};
    for (const Row& r : rows) {
        EXPECT_EQ(HevKrTopGeoInfoAnalysis::SpanOrderLabel(" U", r.spans, r.order), r.face);
        EXPECT_EQ(HevKrTopGeoInfoAnalysis::SpanOrderLabel("", r.spans, r.order), r.edge);
    }
}

// A gently curved net of the given spans and degrees.
OrvaneTestBreps::Surface GeoWavy(int degreeU, int spansU, int degreeV, int spansV, bool rational = false) {
    OrvaneTestBreps::Surface s = ClampedSurface(degreeU, spansU, degreeV, spansV, [&](int i, int j) {
        // There are degree + spans poles in a direction, so dividing by one less runs u from 0 to
        // 1. Degree 3 with one span has four poles at 0, 1/3, 2/3 and 1.
        const double u = static_cast<double>(i) / (degreeU + spansU - 1);
        const double v = static_cast<double>(j) / (degreeV + spansV - 1);
        return std::array<double, 3>{10.0 * u, 8.0 * v, std::sin(2.0 * u) * std::cos(1.5 * v)};
    });
    if (rational) {
        // One weight must differ from the others: with equal weights the surface would still be
        // the polynomial one, in rational form only.
        s.weights.assign(s.poles.size(), 1.0);
        s.weights[1] = 1.5;
    }
    return s;
}

TEST_F(GeoInfo, FaceLabelsColoursAndArrowsFollowTheKnotVectors) {
    struct Case {
        const char* name;
        OrvaneTestBreps::Surface surface;
        bool trimmed;
        bool faceInfo;
        const char* labelU;
        const char* labelV;
        int textColor;
        int arrowColor;
    };
    // The order is the degree plus one, so degree 3 with 12 spans reads "12/4". Arrow and text
    // colours part only for a trimmed face with face info switched on. The last row shows that
    // weights alone turn a single span from green to blue, though its label still leaves out the
    // span count.
    const Case cases[] = {
        {"bezier", GeoWavy(3, 1, 3, 1), false, true, " U4", " V4", kGeoGreen, kGeoGreen},
        {"nurbs", GeoWavy(3, 12, 2, 3), false, true, " U12/4", " V3/3", kGeoBlue, kGeoBlue},
        {"trimmed", GeoWavy(3, 12, 2, 3), true, true, " U12/4", " V3/3", kGeoBlue, kGeoRed},
        {"trimmed without face info", GeoWavy(3, 12, 2, 3), true, false, " U12/4", " V3/3", kGeoBlue, kGeoBlue},
        {"rational single span", GeoWavy(2, 1, 2, 1, true), false, true, " U3", " V3", kGeoBlue, kGeoBlue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HevKrTmpDataContainer::GetInstance()->Clear(false, false);
        const double u1 = c.surface.knotsU.back();
        const double v1 = c.surface.knotsV.back();
        // The hole of the loop is off centre on purpose of the check below: its middle lies at 0.4
        // and 0.55 of the end knots, so an arrow placed at the middle of the trim would not pass
        // for one at the middle of the domain.
        const OrvaneTestBreps::Loop inner = OrvaneTestBreps::DomainLoop(0.1 * u1, 0.2 * v1, 0.7 * u1, 0.9 * v1);
        const FaceBody face = MakeFaceBody(c.surface, c.trimmed ? &inner : nullptr);
        // Written on each pass, because the value set by the "without face info" case would
        // otherwise carry over to the next one.
        options.Bool(u"QuickGeoInfoFaceInfoSwitch", c.faceInfo);
        Run({face.body});

        const auto arrows = Elements<HevKrTmpDataArrow>();
        const auto texts = Elements<HevKrTmpDataText>();
        ASSERT_EQ(arrows.size(), 2u);
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(GeoNarrow(texts[0]->GetWideText()), c.labelU);
        EXPECT_EQ(GeoNarrow(texts[1]->GetWideText()), c.labelV);
        // Added in the order U arrow, V arrow, U text, V text.
        HevKrRefPtr<HevKrTmpDataElement> first;
        HevKrTmpDataContainer::GetInstance()->GetElement(0, first);
        // Elements sorts by type and so loses the order between arrows and texts. Fetching element
        // 0 from the container shows that the U arrow comes first; the cast makes both sides
        // pointers to the same base class.
        EXPECT_EQ(first.Get(), static_cast<HevKrTmpDataElement*>(arrows[0].Get()));

        // At the middle of the surface's domain, along its unit derivatives.
        const double um = 0.5 * (c.surface.knotsU.front() + u1);
        const double vm = 0.5 * (c.surface.knotsV.front() + v1);
        GeomLProp_SLProps props(face.peer, um, vm, 1, 1e-9);
        const gp_Pnt P = props.Value();
        gp_Vec du = props.D1U(), dv = props.D1V();
        // The derivatives have the length of the parametrisation's speed. They must be unit
        // vectors for the dot products below to be the cosine of the angle.
        du.Normalize();
        dv.Normalize();
        const gp_Vec dirs[2] = {du, dv};
        for (int k = 0; k < 2; ++k) {
            const Krx3DPoint a = arrows[k]->GetPoint();
            EXPECT_LT(a.DistanceTo(Krx3DPoint(P.X(), P.Y(), P.Z())), 1e-9);
            const Krx3DDirection d = arrows[k]->GetDirection();
            // A cosine within 1e-9 of 1 allows an angle of about 4.5e-5 radians, and it also
            // rejects an arrow pointing the opposite way, which would give -1.
            EXPECT_NEAR(d[0] * dirs[k].X() + d[1] * dirs[k].Y() + d[2] * dirs[k].Z(), 1.0, 1e-9);
            EXPECT_EQ(arrows[k]->GetLength(), 10.0);
            EXPECT_EQ(arrows[k]->lineWidth, 1);
            EXPECT_EQ(arrows[k]->color, c.arrowColor);
            const Krx3DDirection td = texts[k]->GetDirection();
            EXPECT_NEAR(td[0] * dirs[k].X() + td[1] * dirs[k].Y() + td[2] * dirs[k].Z(), 1.0, 1e-9);
            EXPECT_LT(texts[k]->GetPosition().DistanceTo(a), 1e-12);
            EXPECT_EQ(texts[k]->GetKind(), kTmpTextOwnDirection);
            EXPECT_EQ(texts[k]->GetSize(), 10.0);
            EXPECT_FALSE(texts[k]->IsFramed());
            EXPECT_FALSE(texts[k]->HasLeaderLine());
            EXPECT_EQ(texts[k]->color, c.textColor);
        }
    }
}

// The switch removes the numbers but not the classification: the surface with several spans keeps
// its blue text.
TEST_F(GeoInfo, SegmentAndOrderSwitchOffLeavesThePlainLabels) {
    const FaceBody face = MakeFaceBody(GeoWavy(3, 12, 2, 3));
    options.Bool(u"QuickGeoInfoSegmentAndOrderSwitch", false);
    Run({face.body});
    const auto texts = Elements<HevKrTmpDataText>();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(GeoNarrow(texts[0]->GetWideText()), " U");
    EXPECT_EQ(GeoNarrow(texts[1]->GetWideText()), " V");
    EXPECT_EQ(texts[0]->color, kGeoBlue);
}

TEST_F(GeoInfo, AFaceOnAPlaneSurfaceIsNotNative) {
    ON_Plane plane(ON_3dPoint(1, 2, 3), ON_3dVector(1, 0, 0), ON_3dVector(0, 1, 0));
    ON_PlaneSurface surface(plane);
    // The extents are measured from the plane's origin (1, 2, 3), so the rectangle's middle is (1
    // + 5, 2 + 2.5, 3) = (6, 4.5, 3), the point expected below.
    surface.SetExtents(0, ON_Interval(0, 10));
    surface.SetExtents(1, ON_Interval(0, 5));
    const HevKrRefPtr<HevKrTopBody> body = HostOnlyFaceBody(surface);
    ASSERT_TRUE(body);
    // With the switch on, such a face is grey; with it off, it takes the green of a single-span
    // surface. The labels carry no numbers in either case.
    for (bool other : {true, false}) {
        SCOPED_TRACE(other);
        HevKrTmpDataContainer::GetInstance()->Clear(false, false);
        options.Bool(u"QuickGeoInfoOtherInfoSwitch", other);
        Run({body});
        const auto texts = Elements<HevKrTmpDataText>();
        const auto arrows = Elements<HevKrTmpDataArrow>();
        ASSERT_EQ(texts.size(), 2u);
        ASSERT_EQ(arrows.size(), 2u);
        EXPECT_EQ(GeoNarrow(texts[0]->GetWideText()), " U");
        EXPECT_EQ(GeoNarrow(texts[1]->GetWideText()), " V");
        for (int k = 0; k < 2; ++k) {
            EXPECT_EQ(texts[k]->color, other ? kGeoGrey : kGeoGreen);
            EXPECT_EQ(arrows[k]->color, other ? kGeoGrey : kGeoGreen);
        }
        // The middle of the plane's rectangle.
        EXPECT_LT(arrows[0]->GetPoint().DistanceTo(Krx3DPoint(6, 4.5, 3)), 1e-9);
    }
}

// The cubic Bezier point at t in [0, 1].
ON_3dPoint GeoBezier(const std::vector<ON_3dPoint>& b, double t) {
    // Reads b[0] to b[3], so the caller must pass at least four points.
    const double s = 1.0 - t;
    return s * s * s * b[0] + 3 * s * s * t * b[1] + 3 * s * t * t * b[2] + t * t * t * b[3];
}

TEST_F(GeoInfo, CurveBodiesShowTheirEdgesOnly) {
    const std::vector<ON_3dPoint> bezier = {{0, 0, 0}, {1, 2, 0}, {3, 2, 1}, {4, 0, 0}};
    struct Case {
        const char* name;
        ON_Curve* curve;
        const char* label;
        int textColor;
        int arrowColor;
    };
    // Dimension 2, not rational, order 2, two control points: a straight line in the surface's
    // parameter plane. openNURBS leaves out the outermost knot at each end, so order + count - 2 =
    // 2 knots are set.
    ON_NurbsCurve* c2 = new ON_NurbsCurve(2, false, 2, 2);
    c2->SetKnot(0, 0.0);
    c2->SetKnot(1, 1.0);
    c2->SetCV(0, ON_3dPoint(0.2, 0.3, 0));
    c2->SetCV(1, ON_3dPoint(0.8, 0.6, 0));
    // ON_CurveOnSurface deletes the surface it is given, so this local value is copied to the heap
    // when the case table is built.
    const ON_NurbsSurface onSurfaceBase = HostSurface(GeoWavy(3, 1, 3, 1));
    auto* arc = new ON_NurbsCurve(3, true, 3, 3);
    const double knots[4] = {0, 0, 1, 1};
    for (int i = 0; i < 4; ++i) arc->SetKnot(i, knots[i]);
    arc->SetCV(0, ON_4dPoint(1, 0, 0, 1));
    // Rational control points are set in homogeneous form, with the coordinates already multiplied
    // by the weight. This one is the corner (1, 1, 0) with weight sqrt(0.5), which makes the curve
    // an exact quarter of the unit circle.
    arc->SetCV(1, ON_4dPoint(std::sqrt(0.5), std::sqrt(0.5), 0, std::sqrt(0.5)));
    arc->SetCV(2, ON_4dPoint(0, 1, 0, 1));
    // The curve of six control points and degree 3 has 6 - 3 = 3 spans and order 4, hence "3/4".
    const Case cases[] = {
        {"single span", HostCurve(3, bezier), "4", kGeoGreen, kGeoGreen},
        // One span, but rational: a general NURBS curve.
        {"rational arc", arc, "3", kGeoBlue, kGeoBlue},
        {"three spans", HostCurve(3, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}, {4, 0, 0}, {5, 1, 0}}), "3/4",
         kGeoBlue, kGeoBlue},
        // A curve on a surface has no knot vector of its own: no label, and
        // it counts as trimmed, so its arrow takes the trimmed p-curve colour.
        {"curve on surface", new ON_CurveOnSurface(c2, nullptr, new ON_NurbsSurface(onSurfaceBase)), "", kGeoGrey,
         kGeoOrange},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HevKrTmpDataContainer::GetInstance()->Clear(false, false);
        const ON_Interval domain = c.curve->Domain();
        const double tm = domain.Mid();
        // Taken before the pointer is handed to CurveBody, so the expected point does not depend
        // on what that call does with the curve.
        const ON_3dPoint expected = c.curve->PointAt(tm);
        const HevKrRefPtr<HevKrTopBody> body = CurveBody(c.curve);
        ASSERT_TRUE(body);
        Run({body});
        const auto arrows = Elements<HevKrTmpDataArrow>();
        const auto texts = Elements<HevKrTmpDataText>();
        // A curve has one direction, so it gives one arrow and one text where a face gives two of
        // each.
        ASSERT_EQ(arrows.size(), 1u);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(GeoNarrow(texts[0]->GetWideText()), c.label);
        EXPECT_EQ(texts[0]->color, c.textColor);
        EXPECT_EQ(arrows[0]->color, c.arrowColor);
        EXPECT_LT(arrows[0]->GetPoint().DistanceTo(Krx3DPoint(expected.x, expected.y, expected.z)), 1e-9);
    }
    // The Bezier's middle by its own formula, and its tangent there.
    HevKrTmpDataContainer::GetInstance()->Clear(false, false);
    // Builds a new curve, since the one in the table has already been handed to a body.
    Run({CurveBody(HostCurve(3, bezier))});
    const auto arrows = Elements<HevKrTmpDataArrow>();
    ASSERT_EQ(arrows.size(), 1u);
    // At t = 0.5 the weights are 1/8, 3/8, 3/8 and 1/8, which gives (2, 1.5, 0.375).
    const ON_3dPoint mid = GeoBezier(bezier, 0.5);
    EXPECT_LT(arrows[0]->GetPoint().DistanceTo(Krx3DPoint(mid.x, mid.y, mid.z)), 1e-12);
    // A central difference stands in for the derivative. Its error at this step is far below what
    // the 1e-9 tolerance on the cosine can notice.
    ON_3dVector d = GeoBezier(bezier, 0.5 + 1e-6) - GeoBezier(bezier, 0.5 - 1e-6);
    d.Unitize();
    const Krx3DDirection a = arrows[0]->GetDirection();
    EXPECT_NEAR(a[0] * d.x + a[1] * d.y + a[2] * d.z, 1.0, 1e-9);
}

TEST_F(GeoInfo, TrimmedReferenceSwitchShowsEveryFaceOfTheObjects) {
    OrvaneTestBreps::Twins box = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::Box);
    // release() gives up the twin's hold on the brep, and the owning reference takes it over, so
    // it is freed once.
    const HevKrRefPtr<HevKrTopBody> body = MakeBodyFromBrep(GeometryRef<ON_Brep>::Owning(box.brep.release()));
    HevKrQuickCells faces;
    body->GetCellsOfDimension(2, faces);
    ASSERT_EQ(faces.size(), 6u);
    const HevKrQuickCells one = {faces[2]};
    // With the cells in use, only the one listed face is shown: a U and a V arrow.
    Run({body}, one, true);
    EXPECT_EQ(Elements<HevKrTmpDataArrow>().size(), 2u);
    HevKrTmpDataContainer::GetInstance()->Clear(false, false);
    options.Bool(u"QuickGeoInfoTrimmedRefSwitch", true);
    Run({body}, one, true);
    // The same single cell now brings in all six faces of the box, two arrows each. Without the
    // Clear above, the first run's two arrows would make this 14.
    EXPECT_EQ(Elements<HevKrTmpDataArrow>().size(), 12u);
}

// A rational patch of the sphere of radius R about the origin: a quarter of
// longitude times latitudes -45 .. 45 degrees; `swap` exchanges U and V,
// which turns the surface's normal round.
OrvaneTestBreps::Surface GeoSpherePatch(double R, bool swap) {
    const double c = std::sqrt(0.5);
    // Profile in (radius, z) and circle in (x, y), each a rational quadratic arc.
    const double profile[3][2] = {{R * c, -R * c}, {R / c, 0.0}, {R * c, R * c}};
    const double circle[3][2] = {{1, 0}, {1, 1}, {0, 1}};
    // The middle weight of a quadratic arc is the cosine of half its sweep. Both arcs sweep 90
    // degrees, so it is cos 45 = sqrt(0.5).
    const double weight[3] = {1.0, c, 1.0};
    OrvaneTestBreps::Surface s;
    s.degreeU = s.degreeV = 2;
    s.countU = s.countV = 3;
    // These vectors hold the full count + degree + 1 = 6 knots, unlike the openNURBS curves in
    // this file, which take four for the same shape.
    s.knotsU = s.knotsV = {0, 0, 0, 1, 1, 1};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            // The V index runs fastest in the pole list. Swapping which index follows which arc
            // therefore keeps the same points but reverses the cross product of the U and V
            // derivatives.
            const int a = swap ? j : i;  // along the circle
            const int b = swap ? i : j;  // along the profile
            // Poles are stored undivided from their weights: plain coordinates here, the product
            // of the two arc weights beside them. For R = 40 the centre pole is about (56.57,
            // 56.57, 0) with weight 0.5.
            s.poles.push_back({profile[b][0] * circle[a][0], profile[b][0] * circle[a][1], profile[b][1]});
            s.weights.push_back(weight[a] * weight[b]);
        }
    }
    return s;
}

TEST_F(GeoInfo, NormalsPointOutwardsOnASpherePatchWhateverItsOrientation) {
    const double R = 40.0;
    options.Bool(u"QuickGeoInfoNormalsSwitch", true);
    std::vector<bool> outwardSurfaceNormal;
    for (bool swap : {false, true}) {
        SCOPED_TRACE(swap);
        HevKrTmpDataContainer::GetInstance()->Clear(false, false);
        const FaceBody face = MakeFaceBody(GeoSpherePatch(R, swap));
        // The twin confirms the surface is the sphere and shows its own
        // normal's sense, which the swap turns round.
        GeomLProp_SLProps props(face.peer, 0.5, 0.5, 1, 1e-9);
        EXPECT_NEAR(props.Value().Distance(gp_Pnt(0, 0, 0)), R, 1e-9);
        // The sphere is centred on the origin, so a point's position is also its outward
        // direction, and the sign of the dot product tells which way the normal faces.
        outwardSurfaceNormal.push_back(props.Normal().XYZ().Dot(props.Value().XYZ()) > 0.0);
        Run({face.body});
        const auto arrows = Elements<HevKrTmpDataArrow>();
        // The U and V arrows, then one normal for each of the 3 by 3 poles of this biquadratic
        // patch.
        ASSERT_EQ(arrows.size(), 2u + 9u);
        for (std::size_t k = 2; k < arrows.size(); ++k) {
            const Krx3DPoint p = arrows[k]->GetPoint();
            // Dividing by R makes this a unit vector, so the dot product below is a cosine and
            // must be close to +1, not -1.
            const Krx3DVector radial = Krx3DVector(p.GetX(), p.GetY(), p.GetZ()) * (1.0 / R);
            EXPECT_NEAR(p.DistanceTo(Krx3DPoint()), R, 1e-9);
            EXPECT_GT(radial.Dot(arrows[k]->GetDirection()), 1.0 - 1e-9);
            EXPECT_EQ(arrows[k]->color, MakeTmpDataColor(224, 224, 224));
        }
    }
    // Guards the test itself: if the swap did not reverse the surface normal, both passes would
    // try the same orientation and the arrow checks would show less than the test's name says.
    EXPECT_NE(outwardSurfaceNormal[0], outwardSurfaceNormal[1]);
}

TEST_F(GeoInfo, CurveNormalsStandOnTheConvexSide) {
    // A quarter circle of radius 5 about (1, 1, 0), rational quadratic.
    auto* arc = new ON_NurbsCurve(3, true, 3, 3);
    const double c = std::sqrt(0.5);
    const double knots[4] = {0, 0, 1, 1};
    for (int i = 0; i < 4; ++i) arc->SetKnot(i, knots[i]);
    arc->SetCV(0, ON_4dPoint(6, 1, 0, 1));
    // The corner (6, 6, 0) of the arc's tangents, multiplied through by its weight c.
    arc->SetCV(1, ON_4dPoint(6 * c, 6 * c, 0, c));
    arc->SetCV(2, ON_4dPoint(1, 6, 0, 1));
    options.Bool(u"QuickGeoInfoNormalsSwitch", true);
    Run({CurveBody(arc)});
    const auto arrows = Elements<HevKrTmpDataArrow>();
    ASSERT_GE(arrows.size(), 2u);
    // Arrow 0 is the curve's direction arrow; the rest are normals. Requiring at least two arrows
    // above keeps this loop from passing without checking one.
    for (std::size_t k = 1; k < arrows.size(); ++k) {
        const Krx3DPoint p = arrows[k]->GetPoint();
        const Krx3DVector out = p - Krx3DPoint(1, 1, 0);
        EXPECT_NEAR(out.Length(), 5.0, 1e-3);
        // Pointing away from the centre (1, 1, 0) is the convex side. Only `out` needs dividing by
        // its length here.
        EXPECT_GT(out.Dot(arrows[k]->GetDirection()) / out.Length(), 1.0 - 1e-6);
    }
}

TEST_F(GeoInfo, BrokenSurfacesGiveOnlyFiniteElements) {
    options.Bool(u"QuickGeoInfoNormalsSwitch", true);
    // A control point that is not a number, and a net with a collapsed row
    // (a pole) and a collapsed column (a degenerate edge).
    const OrvaneTestBreps::Surface broken = GeoWavy(3, 2, 3, 2);
    OrvaneTestBreps::Surface pole = GeoWavy(3, 2, 3, 2);
    for (int j = 0; j < pole.countV; ++j) pole.poles[static_cast<std::size_t>(j)] = {0.0, 0.0, 5.0};
    for (int i = 0; i < pole.countU; ++i) {
        pole.poles[static_cast<std::size_t>(i * pole.countV + pole.countV - 1)] = {3.0, 9.0, 0.0};
    }
    const auto poison = [](ON_Surface& s) {
        // With degree 3 and two spans there are five poles each way, and poles 1, 2 and 3 act at
        // the middle knot. Point (1, 2) therefore reaches the middle of the face, where the labels
        // would stand.
        ON_NurbsSurface::Cast(&s)->SetCV(1, 2, ON_3dPoint(std::numeric_limits<double>::quiet_NaN(), 0.0, 0.0));
    };
    for (const OrvaneTestBreps::Surface* s : std::vector<const OrvaneTestBreps::Surface*>{&broken, &pole}) {
        HevKrTmpDataContainer::GetInstance()->Clear(false, false);
        const ON_NurbsSurface host = HostSurface(*s);
        const HevKrRefPtr<HevKrTopBody> body =
            HostOnlyFaceBody(host, s == &broken ? std::function<void(ON_Surface&)>(poison) : nullptr);
        ASSERT_TRUE(body);
        Run({body});
        // This also holds for an empty container, so the checks on the number of texts are needed
        // to tell the two surfaces apart.
        EXPECT_TRUE(AllElementsFinite());
        if (s == &broken) {
            // The middle of the face depends on the broken point: nothing
            // can be placed there.
            EXPECT_TRUE(Elements<HevKrTmpDataText>().empty());
        }
    }
    // The collapsed net still shows its labels.
    EXPECT_EQ(Elements<HevKrTmpDataText>().size(), 2u);
}

TEST_F(GeoInfo, ColourOptionsOfThreeValuesReplaceTheDefaults) {
    options.Ints(u"QuickGeoInfoNurbsColor", {10, 20, 30});
    options.Ints(u"QuickGeoInfoFaceColor", {100, 0, 50});
    options.Ints(u"QuickGeoInfoPCurveColor", {1, 2});  // not three values: ignored
    // No Run is needed: the colours are already settled once the constructor has read the options.
    HevKrTopGeoInfoAnalysis analysis({}, {}, options.root.Get(), false);
    EXPECT_EQ(analysis.GetNurbsColor(), MakeTmpDataColor(10, 20, 30));
    EXPECT_EQ(analysis.GetPCurveColor(), MakeTmpDataColor(255, 255, 0));
    // The trimmed p-curve colour is the truncated mean of face and p-curve.
    EXPECT_EQ(analysis.GetTrimmedPCurveColor(), MakeTmpDataColor(177, 127, 25));
}

}  // namespace
