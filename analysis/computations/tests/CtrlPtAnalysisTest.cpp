// The control-point analysis: kink angles, plane distances, cross angles
// and twist of control polygons and nets against their geometry.
#include <gtest/gtest.h>

#include <cmath>

#include "analysis/computations/HevKrTopCtrlPtAnalysis.h"
#include "analysis/computations/tests/QuickAnalysisTestSupport.h"
#include "framework/HevKrGlobalOptions.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "kernel/primitives/HevKrTmpDataElement.h"
#include "kernel/primitives/HevKrTmpDataGeometry.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "testing/breps/OrvaneTestBreps.h"
#include "topology/HevKrONObjectBridges.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"

namespace {

// MakeTmpDataColor packs a colour into one int, so the tests can compare element colours directly.
// White and blue are passed to PolygonAngles as the colours for kinks within and above the
// tolerance; in a mesh run cyan marks the rows and blue the columns.
const int kWhite = MakeTmpDataColor(255, 255, 255);
const int kBlue = MakeTmpDataColor(0, 0, 255);
const int kCyan = MakeTmpDataColor(0, 255, 255);

using QuickTest::Elements;
using CtrlPtAnalysisOptions = QuickTest::QuickOptions;

// A single face on a bicubic surface with a wavy net (4 x 4 points).
HevKrRefPtr<HevKrTopBody> WavyFace(double wave) {
    using namespace OrvaneTestBreps;
    Surface s;
    s.degreeU = s.degreeV = 3;
    s.countU = s.countV = 4;
    // Four poles of degree 3 need 4 + 3 + 1 = 8 knots. The fourfold end knots make this one
    // clamped span over 0 to 1, the same square the trims below run around.
    s.knotsU = s.knotsV = {0, 0, 0, 0, 1, 1, 1, 1};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            // The one pole that can leave z = 0 is the interior one at (3, 6, wave). It lies on
            // row i = 1 and column j = 2 and is a corner of four of the nine cells; the boundary
            // poles stay flat. With wave = 0 the whole net is planar.
            s.poles.push_back({3.0 * i, 3.0 * j, (i == 1 && j == 2) ? wave : 0.0});
        }
    }
    Face f;
    f.surface = s;
    Loop loop;
    // Each trim starts where the one before it ends, and the last returns to (0, 0), so the loop
    // closes counter-clockwise around the full parameter square.
    loop.trims = {Line2d(0, 0, 1, 0), Line2d(1, 0, 1, 1), Line2d(1, 1, 0, 1), Line2d(0, 1, 0, 0)};
    f.loops = {loop};
    Description d;
    d.name = "wavy";
    d.faces = {f};
    Twins t = Build(d);
    // release() gives up the brep held by the twins and Owning takes it over, so it has one owner
    // when t goes out of scope.
    return MakeBodyFromBrep(GeometryRef<ON_Brep>::Owning(t.brep.release()));
}

// A bicubic face on a 4 x 4 net from the function of the indices.
HevKrRefPtr<HevKrTopBody> CtrlPtGridFace(void (*pole)(int, int, double*)) {
    using namespace OrvaneTestBreps;
    Surface s;
    s.degreeU = s.degreeV = 3;
    s.countU = s.countV = 4;
    s.knotsU = s.knotsV = {0, 0, 0, 0, 1, 1, 1, 1};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            // The array is not initialised, so the callback has to write all three coordinates.
            // The callback is a plain function pointer, which a lambda converts to only if it
            // captures nothing.
            double p[3];
            pole(i, j, p);
            s.poles.push_back({p[0], p[1], p[2]});
        }
    }
    Face f;
    f.surface = s;
    Loop loop;
    loop.trims = {Line2d(0, 0, 1, 0), Line2d(1, 0, 1, 1), Line2d(1, 1, 0, 1), Line2d(0, 1, 0, 0)};
    f.loops = {loop};
    Description d;
    d.name = "grid";
    d.faces = {f};
    Twins t = Build(d);
    return MakeBodyFromBrep(GeometryRef<ON_Brep>::Owning(t.brep.release()));
}

// The temporary data container is one shared instance, and Elements reads back what was drawn into
// it. Clearing it before and after each test keeps the element counts independent of test order; a
// test that draws more than once and counts again must also clear it in between.
class CtrlPt : public ::testing::Test {
protected:
    void SetUp() override { HevKrTmpDataContainer::GetInstance()->Clear(false, false); }
    void TearDown() override { HevKrTmpDataContainer::GetInstance()->Clear(false, false); }
};

TEST_F(CtrlPt, StraightPolygonHasZeroKinksAllWithinTolerance) {
    CtrlPtAnalysisOptions o;
    o.Bool(u"QuickControlPointAngleSwitch", true);
    // No bodies are given: the polygon methods take their points directly, so they can be tested
    // without Run.
    HevKrTopCtrlPtAnalysis analysis({}, {}, o.root.Get(), false);
    // The points lie on the line y = x at uneven distances, so the zero kinks come from direction
    // alone and not from equal spacing.
    const std::vector<Krx3DPoint> straight = {Krx3DPoint(0, 0, 0), Krx3DPoint(1, 1, 0), Krx3DPoint(2.5, 2.5, 0),
                                              Krx3DPoint(4, 4, 0), Krx3DPoint(7, 7, 0)};
    for (double v : analysis.KinkValues(straight)) {
        EXPECT_NEAR(v, 0.0, 1e-12);
    }
    analysis.PolygonAngles(straight, Krx3DPoint(0, 5, 0), 1.0, kWhite, kBlue, 0);
    const auto lines = Elements<HevKrTmpDataLine>();
    // Five points have three interior ones, and 3 * (1 + 2 + 2) = 15. The count also ensures that
    // the colour loop below has lines to check.
    ASSERT_EQ(lines.size(), 15u);  // spike and two wedge lines, two mean lines per point
    for (const auto& line : lines) {
        EXPECT_EQ(line->color, kWhite);
    }
}

TEST_F(CtrlPt, KinkAnglesAndRadiiAgainstTheirGeometry) {
    CtrlPtAnalysisOptions o;
    HevKrTopCtrlPtAnalysis angles({}, {}, o.root.Get(), false);
    // A right-angle corner: the lines of the legs meet at 90 degrees.
    const std::vector<Krx3DPoint> corner = {Krx3DPoint(1, 0, 0), Krx3DPoint(0, 0, 0), Krx3DPoint(0, 1, 0)};
    // At a right angle the turning angle and the angle enclosed by the legs are both 90 degrees,
    // so this corner cannot tell them apart. KinkIsTheTurningAngleFromStraightToAFold covers the
    // angles where they differ.
    EXPECT_NEAR(angles.KinkValues(corner)[0], M_PI / 2, 1e-12);
    // Points on a circle of radius 4: numerical display 2 gives the radius.
    o.Int(u"QuickControlPointNumericalDisplay", 2);
    o.Bool(u"QuickControlPointAngleSwitch", true);
    // A second analysis is built after the options change, rather than reusing the one made for
    // angles.
    HevKrTopCtrlPtAnalysis radii({}, {}, o.root.Get(), false);
    std::vector<Krx3DPoint> arc;
    // The steps between the angles differ (0.4, 0.3, 0.6, 0.5). Three distinct points on a circle
    // fix that circle whatever their spacing, so each interior point must still give radius 4.
    for (double a : {0.1, 0.5, 0.8, 1.4, 1.9}) {
        arc.emplace_back(4 * std::cos(a), 4 * std::sin(a), 2.0);
    }
    for (double r : radii.KinkValues(arc)) {
        EXPECT_NEAR(r, 4.0, 1e-12);
    }
    // Only the extreme value is labelled.
    radii.PolygonAngles(arc, Krx3DPoint(0, 0, 2), 1.0, kWhite, kBlue, 0);
    const auto labels = Elements<HevKrTmpDataText>();
    // Three interior points give three radii, yet one label is expected.
    ASSERT_EQ(labels.size(), 1u);
    double value;
    int digits;
    labels[0]->GetNumber(value, digits);
    EXPECT_NEAR(value, 4.0, 1e-9);
    EXPECT_EQ(digits, 1);
}

TEST_F(CtrlPt, PlanarRowDrawsNoDistancePolyline) {
    CtrlPtAnalysisOptions o;
    o.Bool(u"QuickControlPointDistanceSwitch", true);
    o.Int(u"QuickControlPointNumericalDisplay", 1);
    HevKrTopCtrlPtAnalysis analysis({}, {}, o.root.Get(), false);
    // Three points always share a plane: the centroid of the interior points is the middle point
    // itself, so the distance is zero despite its z of 0.0004. No polyline is drawn, but with
    // numerical display 1 a label still is, in red instead of the cyan passed in.
    analysis.PolygonPlaneDistances({Krx3DPoint(0, 0, 0), Krx3DPoint(1, 0.5, 0.0004), Krx3DPoint(2, 0, 0)},
                                   Krx3DPoint(1, 1, 0), kCyan, 0);
    EXPECT_TRUE(Elements<HevKrTmpDataPolyLine>().empty());
    ASSERT_EQ(Elements<HevKrTmpDataText>().size(), 1u);
    EXPECT_EQ(Elements<HevKrTmpDataText>()[0]->color, MakeTmpDataColor(255, 0, 0));

    // Without this the label of the planar row would be counted with that of the bent one.
    HevKrTmpDataContainer::GetInstance()->Clear(false, false);
    // Out of plane: the plane runs through both ends and the centroid of the
    // interior points; the farthest point is labelled with its distance.
    const std::vector<Krx3DPoint> bent = {Krx3DPoint(0, 0, 0), Krx3DPoint(1, 1, 0.5), Krx3DPoint(2, 1, -0.3),
                                          Krx3DPoint(3, 0, 0)};
    analysis.PolygonPlaneDistances(bent, Krx3DPoint(1.5, 5, 0), kCyan, 0);
    ASSERT_EQ(Elements<HevKrTmpDataPolyLine>().size(), 1u);
    const auto labels = Elements<HevKrTmpDataText>();
    ASSERT_EQ(labels.size(), 1u);
    double value;
    int digits;
    labels[0]->GetNumber(value, digits);
    // The interior points (1, 1, 0.5) and (2, 1, -0.3) average to (1.5, 1, 0.1). The normal is
    // then (0, -0.3, 3) before scaling, and the two points lie at +1.2 / 3.015 and -1.2 / 3.015,
    // about 0.398 on either side. Hence the absolute values in the expected distance.
    const Krx3DPoint centroid(1.5, 1.0, 0.1);
    const Krx3DVector n = (bent[3] - bent[0]).Cross(centroid - bent[0]).GetNormalized();
    const double expected = std::max(std::fabs((bent[1] - bent[0]).Dot(n)), std::fabs((bent[2] - bent[0]).Dot(n)));
    EXPECT_NEAR(value, expected, 1e-12);
    EXPECT_GT(value, 0.001);
}

TEST_F(CtrlPt, MeshLinesThreeDoRowsInCyanThenColumnsInBlue) {
    CtrlPtAnalysisOptions o;
    o.Bool(u"QuickControlPointAngleSwitch", true);
    o.Int(u"QuickControlPointMeshLines", 3);
    o.Int(u"QuickControlPointNumericalDisplay", 4);
    const HevKrRefPtr<HevKrTopBody> body = WavyFace(1.0);
    HevKrTopCtrlPtAnalysis analysis({body}, {}, o.root.Get(), false);
    EXPECT_EQ(analysis.Run(), 1);
    const auto labels = Elements<HevKrTmpDataText>();
    ASSERT_EQ(labels.size(), 16u);  // two interior points in each of 4 rows and 4 columns
    for (std::size_t i = 0; i < labels.size(); ++i) {
        // The labels come in drawing order: the first 8 (4 rows of 2) are of kind 0, the 8 of the
        // columns of kind 1.
        EXPECT_EQ(labels[i]->GetKind(), i < 8 ? 0 : 1) << i;
    }
    // Once a blue line has been met, a later cyan one fails the test; lines of other colours are
    // passed over. The check after the loop makes sure the columns were drawn at all, since
    // without blue lines the order check could not fail.
    bool blueSeen = false;
    for (const auto& line : Elements<HevKrTmpDataLine>()) {
        if (line->color == kBlue) {
            blueSeen = true;
        } else if (line->color == kCyan) {
            EXPECT_FALSE(blueSeen) << "a row after the columns";
        }
    }
    EXPECT_TRUE(blueSeen);
}

TEST_F(CtrlPt, CoplanarCellHasZeroWhiteTwistArrows) {
    CtrlPtAnalysisOptions o;
    o.Bool(u"QuickControlPointTwistSwitch", true);
    const HevKrRefPtr<HevKrTopBody> flat = WavyFace(0.0);
    HevKrTopCtrlPtAnalysis analysis({flat}, {}, o.root.Get(), false);
    EXPECT_EQ(analysis.Run(), 1);
    const auto arrows = Elements<HevKrTmpDataLine>();
    // A 4 x 4 net has 3 x 3 cells. An arrow is expected at each corner even though its length is
    // zero, so a flat net still yields 36 elements.
    ASSERT_EQ(arrows.size(), 36u);  // 9 cells, 4 corners
    for (const auto& arrow : arrows) {
        EXPECT_EQ(arrow->color, kWhite);
        Krx3DPoint a, b;
        arrow->GetPoints(a, b);
        EXPECT_NEAR(a.DistanceTo(b), 0.0, 1e-12);
    }
}

TEST_F(CtrlPt, TwistIsTheCornerDistanceFromThePlaneOfTheOthers) {
    CtrlPtAnalysisOptions o;
    o.Bool(u"QuickControlPointTwistSwitch", true);
    o.Int(u"QuickControlPointNumericalDisplay", 1);
    // Kept off so that no kink value can enter the maximum taken over the labels.
    o.Bool(u"QuickControlPointAngleSwitch", false);
    const HevKrRefPtr<HevKrTopBody> body = WavyFace(2.0);
    HevKrTopCtrlPtAnalysis analysis({body}, {}, o.root.Get(), false);
    analysis.Run();
    // Cells touching the lifted point (1, 2) have the largest twist: the
    // lifted corner's distance from the plane of the other three (z = 0).
    double largest = 0.0;
    // Taking the maximum makes the test independent of label order. In a 3 x 3 cell with one
    // corner lifted by 2, the lifted corner is 2.0 from the plane of the others, its neighbours
    // are 6 / sqrt(13), about 1.66, from theirs, and the opposite corner about 1.46, so the lifted
    // corner gives the peak.
    for (const auto& label : Elements<HevKrTmpDataText>()) {
        double v;
        int d;
        label->GetNumber(v, d);
        largest = std::max(largest, v);
    }
    EXPECT_NEAR(largest, 2.0, 1e-12);
}

TEST_F(CtrlPt, NetElementColoursAndBadColourOptions) {
    CtrlPtAnalysisOptions o;
    o.Bool(u"QuickControlPointSwitch", true);
    o.tree->GetOption(HevKrWString(u"QuickControlPointPointColor"))->SetInts({1, 2});  // not three: built-in
    o.tree->GetOption(HevKrWString(u"QuickControlPointSegmentColor"))->SetInts({10, 20, 30});
    const HevKrRefPtr<HevKrTopBody> body = WavyFace(1.0);
    HevKrTopCtrlPtAnalysis analysis({body}, {}, o.root.Get(), false);
    // Read before Run, so the fallback for the two-number colour is already in place once the
    // analysis is constructed.
    EXPECT_EQ(analysis.GetPointColor(), MakeTmpDataColor(255, 128, 0));
    EXPECT_EQ(analysis.Run(), 1);
    const auto nets = Elements<HevKrTmpDataDiPar>();
    ASSERT_EQ(nets.size(), 1u);
    int boundary, knots, net, iso, points, uBoundary;
    nets[0]->GetColors(boundary, knots, net, iso, points, uBoundary);
    // Just the net and its points carry a colour here; the boundary, knot and iso entries stay at
    // -1.
    EXPECT_EQ(boundary, -1);
    EXPECT_EQ(knots, -1);
    EXPECT_EQ(net, MakeTmpDataColor(10, 20, 30));
    EXPECT_EQ(iso, -1);
    EXPECT_EQ(points, MakeTmpDataColor(255, 128, 0));
    EXPECT_EQ(nets[0]->lineWidth, 1);
}

// With the properties switch the net's colours tell its symmetry and
// planarity: symmetric (points planar-coloured when also planar), planar
// only, or neither.
TEST_F(CtrlPt, PropertiesColourSymmetricAndPlanarNets) {
    // One net with the colours expected for it: net for the polygon segments, points for the
    // control points.
    struct Case {
        const char* name;
        void (*pole)(int, int, double*);
        int net;
        int points;
    };
    const int symmetric = MakeTmpDataColor(233, 233, 22), planar = MakeTmpDataColor(233, 22, 22);
    const int segment = MakeTmpDataColor(192, 192, 192), point = MakeTmpDataColor(255, 128, 0);
    // Symmetry takes precedence for the net colour, and planarity then shows in the points. The
    // second net mirrors under j -> 3 - j, but its heights 1 + i do not mirror in i, so one mirror
    // direction is enough. In the last two nets pole (1, 2) is shifted or lifted while its
    // partners (1, 1) and (2, 2) are not, which breaks both mirrors.
    const Case cases[] = {
        {"flat and mirrored", [](int i, int j, double* p) { p[0] = 3.0 * i, p[1] = 3.0 * j, p[2] = 0.0; }, symmetric,
         planar},
        {"mirrored across its columns, bent",
         [](int i, int j, double* p) { p[0] = 3.0 * i, p[1] = 3.0 * j, p[2] = (j == 1 || j == 2) ? 1.0 + i : 0.0; },
         symmetric, point},
        {"flat, one point moved in the plane",
         [](int i, int j, double* p) { p[0] = 3.0 * i + ((i == 1 && j == 2) ? 0.5 : 0.0), p[1] = 3.0 * j, p[2] = 0.0; },
         planar, point},
        {"neither",
         [](int i, int j, double* p) { p[0] = 3.0 * i, p[1] = 3.0 * j, p[2] = (i == 1 && j == 2) ? 1.0 : 0.0; },
         segment, point},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture clears around the whole test, not between cases, so without this the second
        // case would find two nets.
        HevKrTmpDataContainer::GetInstance()->Clear(false, false);
        CtrlPtAnalysisOptions o;
        o.Bool(u"QuickControlPointSwitch", true);
        o.Bool(u"QuickControlPointPropertiesSwitch", true);
        HevKrTopCtrlPtAnalysis analysis({CtrlPtGridFace(c.pole)}, {}, o.root.Get(), false);
        EXPECT_EQ(analysis.Run(), 1);
        const auto nets = Elements<HevKrTmpDataDiPar>();
        ASSERT_EQ(nets.size(), 1u);
        int boundary, knots, net, iso, points, uBoundary;
        nets[0]->GetColors(boundary, knots, net, iso, points, uBoundary);
        EXPECT_EQ(net, c.net);
        EXPECT_EQ(points, c.points);
    }
}

TEST_F(CtrlPt, TrimmedRefSwitchAnalysesTheObjectsOwnFaces) {
    CtrlPtAnalysisOptions o;
    o.Bool(u"QuickControlPointSwitch", true);
    o.Bool(u"QuickControlPointTrimmedRefSwitch", true);
    const HevKrRefPtr<HevKrTopBody> body = WavyFace(1.0);
    // A given edge: in given-cells mode only it would be analysed.
    std::vector<HevKrRefPtr<HevKrTopCell>> edges;
    body->GetCellsOfDimension(1, edges);
    // Both an edge and the given-cells flag are passed, so the switch has something to override:
    // the face's net is expected and no curve for the edge.
    HevKrTopCtrlPtAnalysis analysis({body}, {edges.front()}, o.root.Get(), true);
    EXPECT_FALSE(analysis.GetUseGivenCells());
    analysis.Run();
    EXPECT_EQ(Elements<HevKrTmpDataDiPar>().size(), 1u);
    EXPECT_TRUE(Elements<HevKrTmpDataCurve>().empty());
}

TEST_F(CtrlPt, NullAndEmptyInputsDrawNothing) {
    // The body and the options are both null here, and Run returns 0, where the runs on one valid
    // body return 1.
    HevKrTopCtrlPtAnalysis analysis({nullptr}, {}, nullptr, true);
    EXPECT_EQ(analysis.Run(), 0);
    // The direct calls get too few points to form a kink or a plane: none, a single one, and three
    // empty rows. Nothing is cleared in between, so the final count of zero covers these calls and
    // Run together.
    analysis.PolygonAngles({}, Krx3DPoint(), 1.0, kWhite, kBlue, 0);
    analysis.PolygonPlaneDistances({Krx3DPoint()}, Krx3DPoint(), kCyan, 0);
    analysis.PolygonCrossAngles({}, {}, {}, 1.0, kCyan);
    EXPECT_EQ(HevKrTmpDataContainer::GetInstance()->GetElementCount(), 0);
}

}  // namespace

namespace {

TEST_F(CtrlPt, CrossAnglesOfAFlatNetStandUpright) {
    CtrlPtAnalysisOptions o;
    o.Bool(u"QuickControlPointCrossAngleSwitch", true);
    HevKrTopCtrlPtAnalysis analysis({}, {}, o.root.Get(), false);
    // Rows of a flat net in z = 0: every leg to the neighbouring rows lies
    // in the plane, at 90 degrees to its normal.
    std::vector<Krx3DPoint> previous, row, next;
    // The neighbouring rows lie at distances 1 and 1.5, so the expected 90 degrees must not depend
    // on leg length.
    for (int k = 0; k < 4; ++k) {
        previous.emplace_back(2.0 * k, -1.0, 0.0);
        row.emplace_back(2.0 * k, 0.0, 0.0);
        next.emplace_back(2.0 * k, 1.5, 0.0);
    }
    analysis.PolygonCrossAngles(row, previous, next, 0.5, kCyan);
    const auto lines = Elements<HevKrTmpDataPolyLine>();
    ASSERT_EQ(lines.size(), 1u);
    // Four points make three legs, and each quadrilateral repeats its first point to close: 3 * 5
    // = 15.
    ASSERT_EQ(lines[0]->GetPointCount(), 15);  // three closed quadrilaterals
    for (int i = 0; i < lines[0]->GetPointCount(); ++i) {
        Krx3DPoint p;
        lines[0]->GetPoint(i, p);
        // The height is the angle times the scale, pi / 2 * 0.5, about 0.785. The absolute value
        // admits both sides of the net, and y = 0 keeps the figure standing on the row along the
        // normal.
        EXPECT_NEAR(std::fabs(p.GetZ()), M_PI / 2 * 0.5, 1e-12) << i;
        EXPECT_NEAR(p.GetY(), 0.0, 1e-12);
    }
}

TEST_F(CtrlPt, CrossAngleDiagramDrawsFourSidesPerCell) {
    CtrlPtAnalysisOptions o;
    o.Bool(u"QuickControlPointCrossAngleSwitch", true);
    o.Bool(u"QuickControlPointAngleDiagram", true);
    const HevKrRefPtr<HevKrTopBody> body = WavyFace(1.0);
    HevKrTopCtrlPtAnalysis analysis({body}, {}, o.root.Get(), false);
    EXPECT_EQ(analysis.Run(), 1);
    const auto sides = Elements<HevKrTmpDataPolyLine>();
    ASSERT_EQ(sides.size(), 36u);  // 9 cells
    for (std::size_t i = 0; i < sides.size(); ++i) {
        // Colours alternate from side to side, starting with cyan, so each cell of four sides has
        // two of each.
        EXPECT_EQ(sides[i]->color, i % 2 == 0 ? kCyan : kBlue) << i;
        EXPECT_EQ(sides[i]->GetPointCount(), 4);
    }
}

}  // namespace

namespace {

TEST_F(CtrlPt, KinkIsTheTurningAngleFromStraightToAFold) {
    // Three points whose second leg leaves the corner turned by a known
    // angle from the first leg's direction, in planes tilted through space,
    // from running straight on (0) to folding back over itself (180 deg).
    CtrlPtAnalysisOptions o;
    o.Bool(u"QuickControlPointAngleSwitch", true);
    HevKrTopCtrlPtAnalysis analysis({}, {}, o.root.Get(), false);
    const Krx3DVector a = Krx3DVector(0.6, -0.3, 0.74) * (1.0 / Krx3DVector(0.6, -0.3, 0.74).Length());
    Krx3DVector side = Krx3DVector(0.2, 0.9, -0.1);
    // Removing the part along a and rescaling leaves a unit vector perpendicular to it. Only then
    // does a * cos(t) + side * sin(t) have length one and make exactly the angle t with a.
    side = side - a * side.Dot(a);
    side = side * (1.0 / side.Length());
    const Krx3DPoint corner(3.0, -2.0, 7.5);
    for (double degrees : {0.0, 0.5, 1.0, 30.0, 89.0, 90.0, 120.0, 150.0, 179.0, 179.9, 180.0}) {
        const double t = degrees * M_PI / 180.0;
        const Krx3DVector out = a * std::cos(t) + side * std::sin(t);
        // The legs are 4 * a and 2.5 * out, of different lengths so that the angle cannot depend
        // on them. At 180 degrees the last point falls back onto the first leg.
        const std::vector<Krx3DPoint> P = {corner - a * 4.0, corner, corner + out * 2.5};
        const std::vector<double> v = analysis.KinkValues(P);
        ASSERT_EQ(v.size(), 1u);
        // The cosine is flat near 0 and 180 degrees: a rounding error of 1e-16 in it can shift the
        // angle by about 1e-8, hence a wider tolerance than the 1e-12 used elsewhere.
        EXPECT_NEAR(v[0], t, 1e-7) << degrees;
    }
    // The row of collinear points x = 0, 10, -8, 15 runs back over itself
    // twice: both kinks are reversals, a straight row has none.
    const std::vector<Krx3DPoint> folded = {Krx3DPoint(0, 0, 0), Krx3DPoint(10, 0, 0), Krx3DPoint(-8, 0, 0),
                                            Krx3DPoint(15, 0, 0)};
    // The legs run +10, -18 and +23 along x, so the direction reverses at both interior points.
    for (double v : analysis.KinkValues(folded)) {
        EXPECT_NEAR(v, M_PI, 1e-12);
    }
    // Two equal reversals match their mean, yet each folds the polygon over
    // itself: both are drawn above the tolerance, none within.
    analysis.PolygonAngles(folded, Krx3DPoint(0, 5, 0), 1.0, kWhite, kBlue, 0);
    {
        int blueLines = 0;
        for (const auto& line : Elements<HevKrTmpDataLine>()) blueLines += line->color == kBlue ? 1 : 0;
        EXPECT_GE(blueLines, 2) << "both reversals are above the tolerance";
    }
    // Otherwise the blue lines of the double fold would satisfy the check on the single fold
    // below.
    HevKrTmpDataContainer::GetInstance()->Clear(false, false);
    // A fold among straight legs stands out against the mean.
    const std::vector<Krx3DPoint> oneFold = {Krx3DPoint(0, 0, 0), Krx3DPoint(5, 0, 0), Krx3DPoint(10, 0, 0),
                                             Krx3DPoint(2, 0, 0), Krx3DPoint(-5, 0, 0)};
    // The legs are +5, +5, -8 and -7, so just the middle interior point reverses. The mean is pi /
    // 3, far enough from pi for the fold to stand out.
    const std::vector<double> v = analysis.KinkValues(oneFold);
    ASSERT_EQ(v.size(), 3u);
    EXPECT_NEAR(v[0], 0.0, 1e-12);
    EXPECT_NEAR(v[1], M_PI, 1e-12);
    EXPECT_NEAR(v[2], 0.0, 1e-12);
    analysis.PolygonAngles(oneFold, Krx3DPoint(0, 5, 0), 1.0, kWhite, kBlue, 0);
    int blue = 0;
    for (const auto& line : Elements<HevKrTmpDataLine>()) {
        blue += line->color == kBlue ? 1 : 0;
    }
    EXPECT_GT(blue, 0);
    // Two points at one place: that leg has no direction and reads no kink.
    const std::vector<Krx3DPoint> doubled = {Krx3DPoint(0, 0, 0), Krx3DPoint(1, 0, 0), Krx3DPoint(1, 0, 0),
                                             Krx3DPoint(2, 1, 0)};
    // Both interior points touch the zero-length leg, so both read 0, although the polygon turns
    // by 45 degrees between its first and last legs. The finite check catches a division by that
    // zero length.
    for (double k : analysis.KinkValues(doubled)) {
        EXPECT_TRUE(std::isfinite(k));
        EXPECT_NEAR(k, 0.0, 1e-12);
    }
}

}  // namespace
