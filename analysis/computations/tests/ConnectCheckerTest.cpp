// The connection checker on pairs of faces and curves of designed
// continuity: the measured G0 to G3 at every sample against the design.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "analysis/computations/HevKrTopConnectChecker.h"
#include "analysis/computations/tests/QuickAnalysisTestSupport.h"
#include "framework/HevKrGlobalOptions.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "kernel/primitives/HevKrTmpDataElement.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_pointgeometry.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "testing/breps/OrvaneTestBreps.h"
#include "topology/HevKrONObjectBridges.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// The poles run with v fastest, so the first digit of each name is the u end and the second the v
// end. The face normal follows du x dv, which makes the argument order significant: PlaneA gives
// (10, 0, 0) x (0, 10, 0), which points along +z, and exchanging p01 with p10 turns the normal
// round, as PlaneBReversed does.
OrvaneTestBreps::Surface Bilinear(const std::array<double, 3>& p00, const std::array<double, 3>& p01, const std::array<double, 3>& p10,
                 const std::array<double, 3>& p11) {
    OrvaneTestBreps::Surface s;
    s.degreeU = s.degreeV = 1;
    s.countU = s.countV = 2;
    // These are full clamped knot vectors with count + degree + 1 entries, here 2 + 1 + 1 = 4. The
    // ON_NurbsCurve filled by hand further down leaves out the outer knot at each end, so the two
    // layouts are not interchangeable.
    s.knotsU = s.knotsV = {0.0, 0.0, 1.0, 1.0};
    s.poles = {p00, p01, p10, p11};
    return s;
}

// The trims run counterclockwise round the whole 0 to 1 parameter square, each starting where the
// one before ended and the fourth closing the loop. A surface passed to FaceOn must therefore have
// the domain [0, 1] in both directions.
OrvaneTestBreps::Loop UnitSquare() {
    OrvaneTestBreps::Loop loop;
    loop.trims = {OrvaneTestBreps::Line2d(0, 0, 1, 0), OrvaneTestBreps::Line2d(1, 0, 1, 1), OrvaneTestBreps::Line2d(1, 1, 0, 1), OrvaneTestBreps::Line2d(0, 1, 0, 0)};
    return loop;
}

OrvaneTestBreps::Face FaceOn(const OrvaneTestBreps::Surface& s) {
    OrvaneTestBreps::Face f;
    f.surface = s;
    f.loops = {UnitSquare()};
    return f;
}

// Face A: the plane z = 0 over x in [-10, 0], y in [0, 10], normal +z; its
// side u = 1 is the shared edge x = 0.
OrvaneTestBreps::Face PlaneA() { return FaceOn(Bilinear({-10, 0, 0}, {-10, 10, 0}, {0, 0, 0}, {0, 10, 0})); }

// Face B: a plane leaving x = 0 at the angle (radians) upwards.
OrvaneTestBreps::Face PlaneB(double angle) {
    // The face keeps the length 10 at any angle: one degree puts the far side at about x = 9.998,
    // z = 0.175, and zero continues face A in its own plane. The near side uses the same corner
    // values as face A, so the two faces meet exactly before any lift.
    const double x = 10 * std::cos(angle), z = 10 * std::sin(angle);
    return FaceOn(Bilinear({0, 0, 0}, {0, 10, 0}, {x, 0, z}, {x, 10, z}));
}

// Face B with its parameters swapped: the same plane, normal -z.
OrvaneTestBreps::Face PlaneBReversed() { return FaceOn(Bilinear({0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {10, 10, 0})); }

// Face B: a quarter of the cylinder of radius r about the axis x = 0, z = r
// (parallel to y), leaving the plane tangentially at x = 0.
OrvaneTestBreps::Face TangentCylinder(double r) {
    OrvaneTestBreps::Surface s;
    s.degreeU = 2;
    s.degreeV = 1;
    s.countU = 3;
    s.countV = 2;
    s.knotsU = {0, 0, 0, 1, 1, 1};
    s.knotsV = {0, 0, 1, 1};
    // Each u station contributes a pair of poles, y = 0 then y = 10. In the x-z plane the arc
    // starts at (0, 0), has its corner pole at (r, 0) and ends at (r, r). Poles are plain
    // positions here, not multiplied by their weights.
    s.poles = {{0, 0, 0}, {0, 10, 0}, {r, 0, 0}, {r, 10, 0}, {r, 0, r}, {r, 10, r}};
    const double w = std::sqrt(0.5);
    // The middle weight cos 45 degrees makes the quadratic an exact quarter circle. At u = 0.5 it
    // gives x = 0.7071 r and z = 0.2929 r, which is at distance r from the centre (0, r). With
    // equal weights it would be a parabola and the curvature at the edge would not be 1 / r.
    s.weights = {1, 1, w, w, 1, 1};
    return FaceOn(s);
}

// Builds the two-face body and, for a nonzero liftB, raises the second face's surface afterwards.
// The lift has to follow Build: by then the faces already share an edge, so the surface moves off
// while the edge and the topology stay, which yields a G0 gap inside one body.
HevKrRefPtr<HevKrTopBody> BodyOf(const OrvaneTestBreps::Description& d, double liftB = 0.0) {
    OrvaneTestBreps::Twins twins = OrvaneTestBreps::Build(d);
    // Two four-sided faces have 8 edges, and sharing one leaves 7. A count of 8 would mean the
    // faces were not connected, and SharedEdge would have nothing to find.
    EXPECT_EQ(twins.brep->m_E.Count(), 7) << "the two faces share one edge";
    if (liftB != 0.0) {
        // Index 1 is face B because PairBody lists PlaneA first. The surface has to be fetched
        // before the brep is released below. The lift is used here with the plane PlaneB(0.0),
        // which has no weights, so plain 3-D points carry its poles completely.
        ON_NurbsSurface* s = ON_NurbsSurface::Cast(twins.brep->m_S[1]);
        for (int i = 0; i < s->CVCount(0); ++i) {
            for (int j = 0; j < s->CVCount(1); ++j) {
                ON_3dPoint p;
                s->GetCV(i, j, p);
                p.z += liftB;
                s->SetCV(i, j, p);
            }
        }
    }
    // release() gives up the test's ownership as Owning takes it over, so the brep has one owner
    // and is deleted once. twins.brep is empty from here on.
    return MakeBodyFromBrep(GeometryRef<ON_Brep>::Owning(twins.brep.release()));
}

HevKrRefPtr<HevKrTopBody> PairBody(const OrvaneTestBreps::Face& b, double liftB = 0.0) {
    OrvaneTestBreps::Description d;
    d.name = "pair";
    d.faces = {PlaneA(), b};
    return BodyOf(d, liftB);
}

// The shared edge and its two faces.
struct Shared {
    HevKrRefPtr<HevKrTopEdge> edge;
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
};

// Returns the one edge lying between faces, with the faces on it. If the body has no such edge or
// several, the result stays empty: a null edge and no faces. Callers therefore check the face
// count or the edge before they dereference anything.
Shared SharedEdge(const HevKrTopBody& body) {
    std::vector<HevKrRefPtr<HevKrTopCell>> cells;
    body.GetInnerCells(1, cells);
    Shared s;
    if (cells.size() == 1) {
        s.edge = HevKrRefPtr<HevKrTopEdge>(cells.front());
        body.GetFacesOfEdge(s.edge.Get(), s.faces);
    }
    return s;
}

struct Measured {
    std::vector<double> g0, g1, curvatureA, curvatureB;
    std::vector<double> parameters;
};

// Every sample of the shared edge measured as the checker measures it.
Measured MeasureShared(const HevKrTopBody& body) {
    Measured m;
    const Shared s = SharedEdge(body);
    EXPECT_TRUE(s.edge);
    EXPECT_EQ(s.faces.size(), 2u);
    if (!s.edge || s.faces.size() != 2) {
        return m;
    }
    double t0 = 0, t1 = 0;
    s.edge->GetDomain(t0, t1);
    m.parameters = HevKrTopConnectChecker::SampleParameters(t0, t1, 45);
    std::vector<Krx3DVector> across;
    std::vector<HevKrEdgeFaceSample> a, b;
    // The vector `across` goes from this call into the next one without being cleared, as in the
    // other tests that compare two faces. SampledParametersLieOnTheirFace, which looks at each
    // face by itself, clears it between faces.
    EXPECT_TRUE(HevKrTopConnectChecker::SampleFaceAlongEdge(*s.edge, *s.faces[0], m.parameters, across, a));
    EXPECT_TRUE(HevKrTopConnectChecker::SampleFaceAlongEdge(*s.edge, *s.faces[1], m.parameters, across, b));
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        m.g0.push_back(a[i].point.DistanceTo(b[i].point));
        Krx3DVector nb = b[i].normal;
        // A face's normal may point to either side depending on its parametrisation, so the second
        // one is flipped when the two oppose. The angle then lies between 0 and 90 degrees:
        // normals 170 degrees apart count as 10.
        if (a[i].normal.Dot(nb) < 0) nb = -nb;
        // atan2 of cross length and dot product keeps its precision near zero. An acos of the dot
        // product would not: one rounding step below 1 already gives about 1.5e-8, more than the
        // 1e-9 the tests allow.
        m.g1.push_back(std::atan2(a[i].normal.Cross(nb).Length(), a[i].normal.Dot(nb)));
        m.curvatureA.push_back(a[i].curvature);
        m.curvatureB.push_back(b[i].curvature);
    }
    return m;
}

// The checker the dispatcher would make, reading a fresh options tree with
// the given changes; the tree stays alive as long as the checker reads it.
using Options = QuickTest::QuickOptions;

// The element container is one shared instance, and the checker's drawings land in it. It is
// emptied before and after each test because the tests count elements and read them by position,
// so leftovers from another test would change their results.
class ConnectChecker : public ::testing::Test {
protected:
    void SetUp() override { HevKrTmpDataContainer::GetInstance()->Clear(false, false); }
    void TearDown() override { HevKrTmpDataContainer::GetInstance()->Clear(false, false); }

    static int CountElements() {
        HevKrTmpDataContainer* c = HevKrTmpDataContainer::GetInstance();
        int n = 0;
        for (int i = 0; i < c->GetElementCount(); ++i) {
            // A fresh reference per index means that a slot which yields no element is seen as
            // null and not counted, instead of repeating the previous element.
            HevKrRefPtr<HevKrTmpDataElement> e;
            c->GetElement(i, e);
            n += e ? 1 : 0;
        }
        return n;
    }
    template <class T>
    static std::vector<HevKrRefPtr<T>> Elements() {
        std::vector<HevKrRefPtr<T>> out;
        HevKrTmpDataContainer* c = HevKrTmpDataContainer::GetInstance();
        for (int i = 0; i < c->GetElementCount(); ++i) {
            HevKrRefPtr<HevKrTmpDataElement> e;
            c->GetElement(i, e);
            HevKrRefPtr<T> t(e);
            if (t) out.push_back(t);
        }
        return out;
    }
};

TEST_F(ConnectChecker, SamplesEndExactlyOnTheEdgeEnd) {
    const std::vector<double> t = HevKrTopConnectChecker::SampleParameters(0.3, 1.7, 45);
    ASSERT_EQ(t.size(), 45u);
    EXPECT_EQ(t.front(), 0.3);
    EXPECT_EQ(t.back(), 1.7);  // exactly, not one rounding step short
    for (std::size_t k = 1; k < t.size(); ++k) {
        // 45 samples span 44 equal intervals, so the step is 1.4 / 44, about 0.0318. The inner
        // points may carry rounding, while the two ends above are compared without any allowance.
        EXPECT_NEAR(t[k] - t[k - 1], 1.4 / 44, 1e-12);
    }
}

TEST_F(ConnectChecker, PlanesAtOneDegreeMeasureOneDegreeEverywhere) {
    const double angle = kPi / 180.0;
    const HevKrRefPtr<HevKrTopBody> body = PairBody(PlaneB(angle));
    const Measured m = MeasureShared(*body);
    ASSERT_EQ(m.g1.size(), 45u);
    for (std::size_t i = 0; i < m.g1.size(); ++i) {
        EXPECT_NEAR(m.g0[i], 0.0, 1e-9) << i;
        EXPECT_NEAR(m.g1[i], angle, 1e-9) << i;
        EXPECT_NEAR(m.curvatureA[i], 0.0, 1e-9);
        EXPECT_NEAR(m.curvatureB[i], 0.0, 1e-9);
    }
}

TEST_F(ConnectChecker, GapOfOneHundredthIsG0) {
    // The angle 0 keeps the two planes parallel, so the lift of 0.01 shows up in G0 alone and any
    // angle found would come from the measurement.
    const HevKrRefPtr<HevKrTopBody> body = PairBody(PlaneB(0.0), 0.01);
    const Measured m = MeasureShared(*body);
    ASSERT_EQ(m.g0.size(), 45u);
    for (std::size_t i = 0; i < m.g0.size(); ++i) {
        EXPECT_NEAR(m.g0[i], 0.01, 1e-9) << i;
        EXPECT_NEAR(m.g1[i], 0.0, 1e-9) << i;
    }
}

TEST_F(ConnectChecker, TangentCylinderHasNoAngleAndCurvatureOneOverRadius) {
    for (double r : {2.0, 5.0}) {
        const HevKrRefPtr<HevKrTopBody> body = PairBody(TangentCylinder(r));
        const Measured m = MeasureShared(*body);
        ASSERT_EQ(m.g1.size(), 45u);
        for (std::size_t i = 0; i < m.g1.size(); ++i) {
            EXPECT_NEAR(m.g1[i], 0.0, 1e-9) << i;
            EXPECT_NEAR(m.curvatureA[i], 0.0, 1e-9) << i;
            // The sign of a normal curvature depends on which way the normal points, so the size
            // alone is compared here.
            EXPECT_NEAR(std::fabs(m.curvatureB[i]), 1.0 / r, 1e-6) << i;
        }
        // Through the whole run: G1 0, G2 relative 1 and absolute 1 / R.
        HevKrTopConnectChecker checker({body}, {});
        checker.SetLevels(true, true, true, true, false, true);
        EXPECT_EQ(checker.Run(), 1);
        double g0, g1, g2abs, g2rel, g3;
        checker.GetMaxima(g0, g1, g2abs, g2rel, g3);
        EXPECT_NEAR(g0, 0.0, 1e-9);
        EXPECT_NEAR(g1, 0.0, 1e-9);
        // The relative measure divides the difference by the larger curvature: a plane against
        // radius r gives (1/r - 0) / (1/r) = 1 whatever the radius. The absolute one keeps the
        // size, 0.5 for r = 2 and 0.2 for r = 5.
        EXPECT_NEAR(g2rel, 1.0, 1e-9);
        EXPECT_NEAR(g2abs, 1.0 / r, 1e-6);
    }
}

TEST_F(ConnectChecker, OppositeNormalsAreAlignedBeforeTheAngle) {
    const HevKrRefPtr<HevKrTopBody> body = PairBody(PlaneBReversed());
    const Shared s = SharedEdge(*body);
    ASSERT_TRUE(s.edge);
    ASSERT_EQ(s.faces.size(), 2u);
    double t0, t1;
    s.edge->GetDomain(t0, t1);
    std::vector<Krx3DVector> across;
    std::vector<HevKrEdgeFaceSample> a, b;
    const std::vector<double> t = HevKrTopConnectChecker::SampleParameters(t0, t1, 45);
    ASSERT_TRUE(HevKrTopConnectChecker::SampleFaceAlongEdge(*s.edge, *s.faces[0], t, across, a));
    ASSERT_TRUE(HevKrTopConnectChecker::SampleFaceAlongEdge(*s.edge, *s.faces[1], t, across, b));
    // Establishes that the sampler hands back the normals as they are, opposed. Without this check
    // the zero angle expected below could come from faces that agreed all along, and would prove
    // nothing about the alignment in Run. Left unaligned, the angle would be 180 degrees.
    EXPECT_NEAR(a[7].normal.Dot(b[7].normal), -1.0, 1e-12);

    HevKrTopConnectChecker checker({body}, {});
    checker.SetLevels(true, true, true, true, false, true);
    EXPECT_EQ(checker.Run(), 1);
    double g0, g1, g2abs, g2rel, g3;
    checker.GetMaxima(g0, g1, g2abs, g2rel, g3);
    EXPECT_NEAR(g1, 0.0, 1e-12);
    // The minimum starts at 1e30, so a value of 0 also shows that the edge was really measured;
    // the maximum alone would read 0 for an edge that was passed over.
    EXPECT_NEAR(checker.GetMinimumG1(), 0.0, 1e-12);
}

TEST_F(ConnectChecker, SampledParametersLieOnTheirFace) {
    const HevKrRefPtr<HevKrTopBody> body = PairBody(TangentCylinder(3.0));
    const Shared s = SharedEdge(*body);
    ASSERT_EQ(s.faces.size(), 2u);
    double t0, t1;
    s.edge->GetDomain(t0, t1);
    std::vector<Krx3DVector> across;
    std::vector<HevKrEdgeFaceSample> samples;
    const std::vector<double> t = HevKrTopConnectChecker::SampleParameters(t0, t1, 45);
    for (const auto& face : s.faces) {
        across.clear();
        ASSERT_TRUE(HevKrTopConnectChecker::SampleFaceAlongEdge(*s.edge, *face, t, across, samples));
        for (std::size_t i = 0; i < samples.size(); ++i) {
            // The face point at (u, v) is the edge point, and the normal is
            // perpendicular to the edge.
            Krx3DPoint onEdge;
            s.edge->Evaluate(t[i], onEdge);
            EXPECT_NEAR(samples[i].point.DistanceTo(onEdge), 0.0, 1e-9);
            Krx3DPoint p;
            Krx3DVector n;
            // Evaluates the face again at the returned (u, v), which ties the parameters, the
            // point and the normal of a sample together. This normal is normalised before the
            // comparison and may have either sign, hence the absolute value of the product.
            face->EvaluatePointAndNormal(samples[i].u, samples[i].v, p, n);
            EXPECT_NEAR(p.DistanceTo(samples[i].point), 0.0, 1e-9);
            EXPECT_NEAR(std::fabs(n.GetNormalized().Dot(samples[i].normal)), 1.0, 1e-9);
            EXPECT_NEAR(samples[i].normal.Length(), 1.0, 1e-12);
        }
    }
}

TEST_F(ConnectChecker, WarningLevelFiftyHalvesTheTolerances) {
    Options o;
    o.Bool(u"QuickConnectWarningSwitch", true);
    o.Double(u"QuickConnectWarningLevel", 50.0);
    o.Int(u"QuickConnectToleranceSource", 0);
    o.Bool(u"QuickConnectG1Switch", true);
    o.Bool(u"QuickConnectGraphicSwitch", true);
    // Combs are polylines too, so they are switched off here: the test counts polylines and would
    // otherwise count the combs among the runs.
    o.Bool(u"QuickConnectCombSwitch", false);
    o.Bool(u"QuickConnectMinimumSwitch", false);
    // The tolerance is read from the options tree instead of being written out, so the test angles
    // follow the default. With 0.5 degree the warning pass starts at 0.25 degree, the first body
    // has 0.375 degree and the second 1 degree.
    const double tol = o.tree->GetOption(HevKrWString(u"QuickConnectNormalTolerance"))->GetDouble();
    // An angle between half the tolerance and the tolerance: drawn in the
    // warning pass only, in the light colour.
    const double angle = 0.75 * tol;
    const HevKrRefPtr<HevKrTopBody> body = PairBody(PlaneB(angle));
    HevKrTopConnectChecker checker({body}, {}, {}, o.root.Get(), false);
    EXPECT_TRUE(checker.GetWarningSwitch());
    EXPECT_DOUBLE_EQ(checker.GetWarningLevel(), 0.5);
    EXPECT_EQ(checker.Run(), 1);
    const auto runs = Elements<HevKrTmpDataPolyLine>();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0]->color, checker.GetLightColor(HevKrTopConnectChecker::G1));
    // The whole edge is out of the warning limit, so it forms a single unbroken run with one point
    // per sample.
    EXPECT_EQ(runs[0]->GetPointCount(), 45);

    // Above the full tolerance: drawn in the warning and the normal pass.
    HevKrTmpDataContainer::GetInstance()->Clear(false, false);
    const HevKrRefPtr<HevKrTopBody> steeper = PairBody(PlaneB(2.0 * tol));
    HevKrTopConnectChecker second({steeper}, {}, {}, o.root.Get(), false);
    second.Run();
    const auto both = Elements<HevKrTmpDataPolyLine>();
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[0]->color, second.GetLightColor(HevKrTopConnectChecker::G1));
    EXPECT_EQ(both[1]->color, second.GetColor(HevKrTopConnectChecker::G1));
}

TEST_F(ConnectChecker, MaximumLabelsAndCombsAreRecordedInTheContainer) {
    Options o;
    o.Int(u"QuickConnectToleranceSource", 0);
    o.Bool(u"QuickConnectG0Switch", true);
    o.Bool(u"QuickConnectG1Switch", true);
    o.Bool(u"QuickConnectDataSwitch", true);
    o.Int(u"QuickConnectDataOptions", 0);
    o.Bool(u"QuickConnectCombSwitch", true);
    o.Bool(u"QuickConnectGraphicSwitch", true);
    o.Bool(u"QuickConnectMinimumSwitch", true);
    const double angle = 2.0 * kPi / 180.0;  // above the 0.5 degree tolerance
    const HevKrRefPtr<HevKrTopBody> body = PairBody(PlaneB(angle));
    HevKrTopConnectChecker checker({body}, {}, {}, o.root.Get(), false);
    EXPECT_TRUE(checker.HasMaximumLabel(0));
    EXPECT_TRUE(checker.GetShowCombs());
    EXPECT_EQ(checker.Run(), 1);

    const auto labels = Elements<HevKrTmpDataText>();
    ASSERT_EQ(labels.size(), 2u);  // one maximum label per level
    // Both start values differ from the expected results, 2 degrees and 0, so a label that is
    // missing fails the comparison after the loop instead of passing unnoticed.
    double g1Shown = 0, g0Shown = -1;
    int digits = 0;
    for (const auto& label : labels) {
        double value;
        label->GetNumber(value, digits);
        // The kind of a label is its level, 1 for G1. The G1 angle is over its tolerance and takes
        // that level's colour.
        if (label->GetKind() == 1) {
            g1Shown = value;
            EXPECT_EQ(label->color, checker.GetColor(1));
        } else {
            g0Shown = value;
            EXPECT_EQ(label->color, MakeTmpDataColor(0, 255, 0));  // within tolerance: green
        }
    }
    EXPECT_NEAR(g1Shown, angle, 1e-9);
    EXPECT_NEAR(g0Shown, 0.0, 1e-9);

    // The G1 comb: a tooth per sample along the mean normal, its length the
    // angle in degrees times the comb scale.
    const auto combs = Elements<HevKrTmpDataPolyLine>();
    // Guards against an empty check: if no polyline had the G1 colour, the loop would skip them
    // all and compare nothing.
    bool found = false;
    for (const auto& comb : combs) {
        if (comb->color != checker.GetColor(1)) continue;
        found = true;
        // Each tooth takes at least a base and a tip, so 45 samples need 90 points or more. The
        // check also comes before points 0 and 1 are read. Those form the first tooth, whose
        // length is 2 times the comb scale for the 2 degree angle.
        ASSERT_GE(comb->GetPointCount(), 90);
        Krx3DPoint base, tip;
        comb->GetPoint(0, base);
        comb->GetPoint(1, tip);
        EXPECT_NEAR(base.DistanceTo(tip), angle * 57.29577951308232 * checker.GetCombScale(), 1e-6);
    }
    EXPECT_TRUE(found);
}

TEST_F(ConnectChecker, CurvesMeetingAtAPointAreCheckedAtTheirEnds) {
    // Two lines meeting at the origin at a right angle: G0 0, G1 90 degrees.
    auto line = [](ON_3dPoint a, ON_3dPoint b) {
        auto brep = std::make_unique<ON_Brep>();
        (void)brep;
        return MakeBodyFromObject(GeometryRef<ON_Object>::Owning(new ON_LineCurve(a, b)));
    };
    const HevKrRefPtr<HevKrTopBody> a = line(ON_3dPoint(-5, 0, 0), ON_3dPoint(0, 0, 0));
    const HevKrRefPtr<HevKrTopBody> b = line(ON_3dPoint(0, 0, 0), ON_3dPoint(0, 5, 0));
    ASSERT_TRUE(a && b);
    HevKrTopConnectChecker checker({a, b}, {});
    checker.SetLevels(true, true, true, true, false, true);
    EXPECT_EQ(checker.Run(), 1);
    double g0, g1, g2abs, g2rel, g3;
    checker.GetMaxima(g0, g1, g2abs, g2rel, g3);
    // The first line ends at the origin and the second starts there, so their directions are (1,
    // 0, 0) and (0, 1, 0). Their product is zero, so the alignment of opposite directions has no
    // influence on the 90 degrees.
    EXPECT_NEAR(g0, 0.0, 1e-12);
    EXPECT_NEAR(g1, kPi / 2, 1e-12);
    // Both curvatures are zero, and the relative difference must then come out as 0, not as 0 / 0.
    EXPECT_NEAR(g2rel, 0.0, 1e-12);
}

// Feeds the pair evaluation directly, without Run. Lists with one entry must change nothing: the
// maxima stay at 0 and the minimum at its start value of 1e30. The valid call that follows on the
// same checker then starts from that untouched state.
TEST_F(ConnectChecker, VertexPairNeedsExactlyTwoEntries) {
    HevKrTopConnectChecker checker({}, {});
    checker.EvaluateVertexPair({Krx3DPoint(0, 0, 0)}, {Krx3DVector(1, 0, 0)}, {0.0}, {0.0});
    double g0, g1, g2abs, g2rel, g3;
    checker.GetMaxima(g0, g1, g2abs, g2rel, g3);
    EXPECT_EQ(g0, 0.0);
    EXPECT_EQ(checker.GetMinimumG1(), 1e30);
    checker.EvaluateVertexPair({Krx3DPoint(0, 0, 0), Krx3DPoint(0, 0, 0.25)}, {Krx3DVector(1, 0, 0), Krx3DVector(-1, 0, 0)},
                               {0.5, -0.25}, {0.0, 0.0});
    checker.GetMaxima(g0, g1, g2abs, g2rel, g3);
    EXPECT_DOUBLE_EQ(g0, 0.25);
    EXPECT_NEAR(g1, 0.0, 1e-15);  // opposite derivatives are aligned first
    // The curvatures 0.5 and -0.25 count as 0.5 and 0.25 once the directions are aligned. Their
    // difference is 0.25, and divided by the larger one it is 0.5. A plain signed difference would
    // give 0.75.
    EXPECT_NEAR(g2rel, 0.5, 1e-15);
    EXPECT_NEAR(g2abs, 0.25, 1e-15);
}

TEST_F(ConnectChecker, EmptyInputRunsNothing) {
    // The input list holds one null body, there is no options tree, and the flag for given cells
    // is on although none are given. Run has to cope with all three, return 0 and leave the
    // container empty.
    HevKrTopConnectChecker checker(HevKrQuickObjects{nullptr}, {}, {}, nullptr, true);
    EXPECT_EQ(checker.Run(), 0);
    EXPECT_EQ(CountElements(), 0);
}

TEST_F(ConnectChecker, SettingsTable) {
    Options o;
    o.Int(u"QuickConnectToleranceSource", 0);
    o.Double(u"QuickConnectCurvatureTolerance", 2.0);
    o.Bool(u"QuickConnectCurvatureAbsolute", true);
    o.Int(u"QuickConnectDiscretize", 12);
    o.Bool(u"QuickConnectTrimmedRefSwitch", true);
    HevKrRefPtr<HevKrTopBody> body = PairBody(PlaneB(0.1));
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    body->GetFaces(faces);
    HevKrQuickCells given(faces.begin(), faces.end());
    // The faces are passed with the flag set, yet both are expected to be gone below, because
    // QuickConnectTrimmedRefSwitch is on. GivenFacesRestrictTheCheckToTheirEdges leaves that
    // switch alone and has its cells honoured.
    HevKrTopConnectChecker checker({body}, {}, given, o.root.Get(), true);
    EXPECT_DOUBLE_EQ(checker.GetTolerance(2), 0.02);  // percent
    EXPECT_TRUE(checker.IsAbsoluteCurvature());
    EXPECT_EQ(checker.GetSampleCount(), 12);
    EXPECT_TRUE(checker.GetGivenCells().empty());
    EXPECT_FALSE(checker.GetCheckGivenCells());

    // The source missing reads as source 1: the global point and normal
    // tolerances.
    HevKrRefPtr<HevKrParList> bare = HevKrMakeRef<HevKrParList>(HevKrWString(u"bare"));
    HevKrRefPtr<HevKrParValue> point = HevKrMakeRef<HevKrParValue>(HevKrWString(u"PointTolerance"), HevKrParKindDouble);
    point->SetDouble(0.25);
    bare->AddParameter(point);
    HevKrTopConnectChecker fromBare({}, {}, {}, bare.Get(), false);
    EXPECT_DOUBLE_EQ(fromBare.GetTolerance(0), 0.25);
    // The list has no normal tolerance either, so this is the built-in value: 0.1 degree in
    // radians.
    EXPECT_DOUBLE_EQ(fromBare.GetTolerance(1), 0.0017453292519943296);

    // Fewer than two samples cannot reach both ends of an edge (and one
    // would divide by zero): such counts keep the 45.
    for (int count : {1, 0, -3}) {
        Options few;
        few.Int(u"QuickConnectDiscretize", count);
        HevKrTopConnectChecker checked({}, {}, {}, few.root.Get(), false);
        EXPECT_EQ(checked.GetSampleCount(), 45) << count;
    }
    // The static function has a lower bound of its own, separate from the settings: a request for
    // one sample yields two, so both ends of the range are covered.
    EXPECT_EQ(HevKrTopConnectChecker::SampleParameters(0.0, 1.0, 1).size(), 2u);

    // The local switch takes the continuity tolerances, whatever the source;
    // the local level switches then choose the levels.
    Options local;
    local.Bool(u"QuickConnectLocalSwitch", true);
    local.Bool(u"QuickConnectLocalG2", true);
    local.Int(u"QuickConnectToleranceSource", 0);
    HevKrTopConnectChecker fromLocal({}, {}, {}, local.root.Get(), false);
    EXPECT_DOUBLE_EQ(fromLocal.GetTolerance(0), 0.01);
    EXPECT_DOUBLE_EQ(fromLocal.GetTolerance(1), 0.1);
    EXPECT_DOUBLE_EQ(fromLocal.GetTolerance(2), 0.01);
    // One degree in radians. Source 0 is set above on purpose, to show that the local switch
    // outranks it.
    EXPECT_DOUBLE_EQ(fromLocal.GetTolerance(3), 0.017453292519943295);
    EXPECT_TRUE(fromLocal.IsLevelMeasured(2));
    EXPECT_TRUE(fromLocal.HasMarker(2));
    // G0 was not switched on locally, and the local switches replace the general choice of levels,
    // so it is not measured.
    EXPECT_FALSE(fromLocal.IsLevelMeasured(0));
}

TEST_F(ConnectChecker, MistypedSettingsAndColoursKeepTheBuiltInValues) {
    HevKrRefPtr<HevKrParList> list = HevKrMakeRef<HevKrParList>(HevKrWString(u"odd"));
    // The value is set after the parameter has been added, which works because the list and the
    // returned reference share one object.
    auto add = [&](const char16_t* key, int kind) {
        HevKrRefPtr<HevKrParValue> v = HevKrMakeRef<HevKrParValue>(HevKrWString(key), kind);
        list->AddParameter(v);
        return v;
    };
    // 7 would be a valid sample count, so falling back to 45 shows that the type of the value is
    // rejected and not its size.
    add(u"QuickConnectDiscretize", HevKrParKindDouble)->SetDouble(7.0);        // an int key as a double
    add(u"QuickConnectWarningSwitch", HevKrParKindInt)->SetInt(1);             // a bool key as an int
    add(u"QuickConnectPointColor", HevKrParKindInts)->SetInts({1, 2});         // two integers
    add(u"QuickConnectNormalColor", HevKrParKindInts)->SetInts({1, 2, 3, 4});  // four integers
    add(u"QuickConnectG3Color", HevKrParKindDoubles)->SetDoubles({1, 2, 3});   // not integers
    // The one well-formed entry. It shows that the list is read at all; without it, every other
    // expectation here would also hold for a checker that ignored the list.
    add(u"QuickConnectCurvatureColor", HevKrParKindInts)->SetInts({10, 20, 30});
    HevKrTopConnectChecker checker({}, {}, {}, list.Get(), false);
    EXPECT_EQ(checker.GetSampleCount(), 45);
    EXPECT_FALSE(checker.GetWarningSwitch());
    EXPECT_EQ(checker.GetColor(0), MakeTmpDataColor(0, 255, 0));
    EXPECT_EQ(checker.GetColor(1), MakeTmpDataColor(0, 0, 255));
    EXPECT_EQ(checker.GetColor(2), MakeTmpDataColor(10, 20, 30));
    // The light colour raises each channel by 180: 10, 20, 30 becomes 190, 200, 210.
    EXPECT_EQ(checker.GetLightColor(2), MakeTmpDataColor(190, 200, 210));
    EXPECT_EQ(checker.GetColor(3), MakeTmpDataColor(0, 255, 255));
}

}  // namespace

namespace {

// Three planar faces in a row: the second leaves the first at 1 degree, the
// third leaves the second at a further 3 degrees.
HevKrRefPtr<HevKrTopBody> Strip() {
    // Both angles are measured from the plane of face A, so the second is 1 + 3 = 4 degrees. The
    // angle between the last two faces is the difference, 3 degrees.
    const double a1 = kPi / 180.0, a2 = 4.0 * kPi / 180.0;
    const std::array<double, 3> p{10 * std::cos(a1), 0, 10 * std::sin(a1)};
    // p is about (9.998, 0, 0.175) and q about (19.974, 0, 0.872). The second face ends on the
    // same values of p on which the third begins, so their sides coincide and become one edge.
    const std::array<double, 3> q{p[0] + 10 * std::cos(a2), 0, p[2] + 10 * std::sin(a2)};
    OrvaneTestBreps::Description d;
    d.name = "strip";
    d.faces = {PlaneA(), FaceOn(Bilinear({0, 0, 0}, {0, 10, 0}, p, {p[0], 10, p[2]})),
               FaceOn(Bilinear(p, {p[0], 10, p[2]}, q, {q[0], 10, q[2]}))};
    OrvaneTestBreps::Twins twins = OrvaneTestBreps::Build(d);
    // Three four-sided faces have 12 edges, and the two shared ones leave 10.
    EXPECT_EQ(twins.brep->m_E.Count(), 10);
    return MakeBodyFromBrep(GeometryRef<ON_Brep>::Owning(twins.brep.release()));
}

TEST_F(ConnectChecker, GivenFacesRestrictTheCheckToTheirEdges) {
    Options o;
    o.Int(u"QuickConnectToleranceSource", 0);
    const HevKrRefPtr<HevKrTopBody> body = Strip();
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    body->GetFaces(faces);
    ASSERT_EQ(faces.size(), 3u);
    const double one = kPi / 180.0;
    struct Case {
        std::size_t face;
        double maxG1, minG1;
    };
    // The end faces 0 and 2 touch one shared edge each, so maximum and minimum agree: 1 degree and
    // 3 degrees. The middle face touches both, which gives 3 as the maximum and 1 as the minimum.
    // An edge wrongly included or left out would shift one of the two.
    for (const Case& c : {Case{0, one, one}, Case{2, 3 * one, 3 * one}, Case{1, 3 * one, one}}) {
        HevKrTopConnectChecker checker({body}, {}, {faces[c.face]}, o.root.Get(), true);
        checker.SetLevels(true, true, true, true, false, true);
        EXPECT_EQ(checker.Run(), 1) << c.face;
        double g0, g1, g2abs, g2rel, g3;
        checker.GetMaxima(g0, g1, g2abs, g2rel, g3);
        EXPECT_NEAR(g1, c.maxG1, 1e-9) << c.face;
        EXPECT_NEAR(checker.GetMinimumG1(), c.minG1, 1e-9) << c.face;
    }
    // Without given cells every shared edge is checked.
    HevKrTopConnectChecker all({body}, {}, {}, o.root.Get(), false);
    all.SetLevels(true, true, true, true, false, true);
    EXPECT_EQ(all.Run(), 1);
    EXPECT_NEAR(all.GetMinimumG1(), one, 1e-9);
}

}  // namespace

namespace {

TEST_F(ConnectChecker, CurveSlopeAgainstAFiniteDifferenceOfTheClosedForm) {
    // r(t) = (t, t^3): curvature |6t| / (1 + 9t^4)^(3/2), ds = sqrt(1 + 9t^4) dt.
    auto kappa = [](double t) { return std::fabs(6 * t) / std::pow(1 + 9 * t * t * t * t, 1.5); };
    // The curvature rises until 45 t^4 = 1, at t of about 0.386, and falls afterwards. The sample
    // 0.2 therefore has a positive slope and the others a negative one, which checks the sign too.
    // All stay away from t = 0, where |6t| has a kink.
    for (double t : {0.2, 0.45, 0.9, 1.3}) {
        double k = 0, slope = 0;
        HevKrTopConnectChecker::CurvatureAndSlope(Krx3DVector(1, 3 * t * t, 0), Krx3DVector(0, 6 * t, 0),
                                                  Krx3DVector(0, 6, 0), k, slope);
        EXPECT_NEAR(k, kappa(t), 1e-12) << t;
        const double h = 1e-5;
        // The central difference gives the change per unit of t. Dividing by the speed sqrt(1 +
        // 9t^4) turns it into the change per unit of length, which is what the function returns.
        const double expected = (kappa(t + h) - kappa(t - h)) / (2 * h) / std::sqrt(1 + 9 * t * t * t * t);
        EXPECT_NEAR(slope, expected, 1e-6 * std::max(1.0, std::fabs(expected))) << t;
    }
}

TEST_F(ConnectChecker, LineMeetingATangentArcHasCurvatureOneOverRadius) {
    const double r = 4.0;
    auto arc = std::make_unique<ON_NurbsCurve>(3, true, 3, 3);
    const double w = std::sqrt(0.5);
    arc->SetCV(0, ON_4dPoint(0, 0, 0, 1));
    // ON_4dPoint holds homogeneous coordinates, so the position (r, 0, 0) is entered multiplied by
    // its weight, unlike the poles in TangentCylinder. The arc leaves the origin along +x, in line
    // with the line that ends there.
    arc->SetCV(1, ON_4dPoint(r * w, 0, 0, w));
    arc->SetCV(2, ON_4dPoint(r, r, 0, 1));
    // This library stores order + count - 2 knots, here 3 + 3 - 2 = 4, with the values 0, 0, 1, 1.
    for (int i = 0; i < 4; ++i) arc->SetKnot(i, i < 2 ? 0.0 : 1.0);
    const HevKrRefPtr<HevKrTopBody> a = MakeBodyFromObject(
        GeometryRef<ON_Object>::Owning(new ON_LineCurve(ON_3dPoint(-5, 0, 0), ON_3dPoint(0, 0, 0))));
    const HevKrRefPtr<HevKrTopBody> b = MakeBodyFromObject(GeometryRef<ON_Object>::Owning(arc.release()));
    ASSERT_TRUE(a && b);
    HevKrTopConnectChecker checker({a, b}, {});
    checker.SetLevels(true, true, true, true, false, true);
    EXPECT_EQ(checker.Run(), 1);
    double g0, g1, g2abs, g2rel, g3;
    checker.GetMaxima(g0, g1, g2abs, g2rel, g3);
    EXPECT_NEAR(g0, 0.0, 1e-12);
    EXPECT_NEAR(g1, 0.0, 1e-12);
    EXPECT_NEAR(g2rel, 1.0, 1e-12);
    EXPECT_NEAR(g2abs, 1.0 / r, 1e-12);
    EXPECT_NEAR(g3, 0.0, 1e-9);  // a circle's curvature does not change
}

TEST_F(ConnectChecker, BodiesOfTheWrongKindAreSkipped) {
    const HevKrRefPtr<HevKrTopBody> point =
        MakeBodyFromObject(GeometryRef<ON_Object>::Owning(new ON_Point(ON_3dPoint(1, 2, 3))));
    const HevKrRefPtr<HevKrTopBody> dot = MakeBodyFromObject(
        GeometryRef<ON_Object>::Owning(new ON_LineCurve(ON_3dPoint(1, 1, 1), ON_3dPoint(1, 1, 1))));
    // Three inputs that offer nothing to measure: a point, a line of zero length and a null body,
    // with the point also given as neighbour. Run has to pass over them and report 0, and the
    // maxima keep their initial zeros.
    HevKrTopConnectChecker checker({point, dot, nullptr}, {point});
    checker.SetLevels(true, true, true, true, true, true);
    EXPECT_EQ(checker.Run(), 0);
    double g0, g1, g2abs, g2rel, g3;
    checker.GetMaxima(g0, g1, g2abs, g2rel, g3);
    EXPECT_EQ(g0, 0.0);
}

}  // namespace

namespace {

TEST_F(ConnectChecker, SurfaceCurvatureAcrossTheEdgeAndItsChangeAlongIt) {
    // Face B: z = (c0 + c1 y) x^2 / 2 over x, y in [0, 10]; across the edge
    // x = 0 its normal curvature is c0 + c1 y, changing by c1 per unit of y.
    const double c0 = 0.1, c1 = 0.02;
    OrvaneTestBreps::Surface s;
    s.degreeU = 2;
    s.degreeV = 1;
    s.countU = 3;
    s.countV = 2;
    s.knotsU = {0, 0, 0, 1, 1, 1};
    s.knotsV = {0, 0, 1, 1};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 2; ++j) {
            // The x poles 0, 5, 10 make x = 10u, and the z poles 0, 0, Z make z = Z u^2 = Z x^2 /
            // 100. With Z = 50 (c0 + c1 y) this is the surface described above: Z is 5 at y = 0
            // and 15 at y = 10. The first two zeros also make it leave x = 0 flat, tangent to face
            // A.
            s.poles.push_back({5.0 * i, 10.0 * j, i == 2 ? 50.0 * (c0 + 10.0 * c1 * j) : 0.0});
        }
    }
    const HevKrRefPtr<HevKrTopBody> body = PairBody(FaceOn(s));
    const Shared shared = SharedEdge(*body);
    ASSERT_EQ(shared.faces.size(), 2u);
    double t0, t1;
    shared.edge->GetDomain(t0, t1);
    const std::vector<double> t = HevKrTopConnectChecker::SampleParameters(t0, t1, 45);
    std::vector<Krx3DVector> across;
    std::vector<HevKrEdgeFaceSample> a, b;
    ASSERT_TRUE(HevKrTopConnectChecker::SampleFaceAlongEdge(*shared.edge, *shared.faces[0], t, across, a));
    ASSERT_TRUE(HevKrTopConnectChecker::SampleFaceAlongEdge(*shared.edge, *shared.faces[1], t, across, b));
    for (std::size_t i = 0; i < t.size(); ++i) {
        Krx3DPoint p, q;
        Krx3DVector tangent;
        shared.edge->Evaluate(t[i], p, &tangent);
        const double y = p.GetY();
        // The edge may run either way along y: the slope follows it.
        const double along = tangent.GetY() > 0 ? 1.0 : -1.0;
        EXPECT_NEAR(a[i].curvature, 0.0, 1e-9);
        EXPECT_NEAR(a[i].slope, 0.0, 1e-7);
        EXPECT_NEAR(b[i].curvature, c0 + c1 * y, 1e-9) << i;
        EXPECT_NEAR(b[i].slope, along * c1, 1e-6) << i;
    }
}

}  // namespace

namespace {

TEST_F(ConnectChecker, EveryEdgeOfTheBoxMeetsAtARightAngle) {
    OrvaneTestBreps::Twins box = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::Box);
    const HevKrRefPtr<HevKrTopBody> body = MakeBodyFromBrep(GeometryRef<ON_Brep>::Owning(box.brep.release()));
    HevKrTopConnectChecker checker({body}, {});
    checker.SetLevels(true, true, true, true, false, true);
    EXPECT_EQ(checker.Run(), 1);
    double g0, g1, g2abs, g2rel, g3;
    checker.GetMaxima(g0, g1, g2abs, g2rel, g3);
    EXPECT_NEAR(g0, 0.0, 1e-7);
    EXPECT_NEAR(g1, kPi / 2, 1e-7);
    // Maximum and minimum both being 90 degrees pins down each measured edge; the maximum alone
    // would hide a smaller angle at another edge.
    EXPECT_NEAR(checker.GetMinimumG1(), kPi / 2, 1e-7);
}

// Each body is its own neighbour here as well. The result of Run is not asserted, since this test
// is about the numbers: a relative curvature of 0 / 0 would show up as a value that is not finite.
TEST_F(ConnectChecker, TheSharedTestBrepsRunCleanly) {
    for (OrvaneTestBreps::Kind kind : OrvaneTestBreps::AllKinds()) {
        OrvaneTestBreps::Twins twins = OrvaneTestBreps::Make(kind);
        const HevKrRefPtr<HevKrTopBody> body = MakeBodyFromBrep(GeometryRef<ON_Brep>::Owning(twins.brep.release()));
        HevKrTopConnectChecker checker({body}, {body});
        checker.SetLevels(true, true, true, true, true, true);
        checker.Run();
        double g0, g1, g2abs, g2rel, g3;
        checker.GetMaxima(g0, g1, g2abs, g2rel, g3);
        for (double v : {g0, g1, g2abs, g2rel, g3}) {
            EXPECT_TRUE(std::isfinite(v)) << OrvaneTestBreps::KindName(kind);
        }
        EXPECT_LT(g0, 1e-6) << OrvaneTestBreps::KindName(kind);  // the faces share their edges exactly
    }
}

}  // namespace

namespace {

// A body of the one face.
HevKrRefPtr<HevKrTopBody> SingleFaceBody(const OrvaneTestBreps::Face& face) {
    OrvaneTestBreps::Description d;
    d.name = "single";
    d.faces = {face};
    OrvaneTestBreps::Twins twins = OrvaneTestBreps::Build(d);
    return MakeBodyFromBrep(GeometryRef<ON_Brep>::Owning(twins.brep.release()));
}

HevKrRefPtr<HevKrTopBody> LineBody(const ON_3dPoint& a, const ON_3dPoint& b) {
    return MakeBodyFromObject(GeometryRef<ON_Object>::Owning(new ON_LineCurve(a, b)));
}

// A face checked against a neighbouring body of its own: the two are joined
// within the maximum gap, so the edge they share (or nearly share) is
// measured as in one body.
TEST_F(ConnectChecker, NeighbouringBodiesAreMeasuredAcrossTheirCommonEdge) {
    const double one = kPi / 180.0;
    struct Case {
        double angle, lift, g0, g1;
    };
    // The columns are angle, lift, expected G0 and expected G1. The lifted case shows that joining
    // the bodies does not close the gap in the measurement: the 0.01 is still reported in full.
    for (const Case& c : {Case{one, 0.0, 0.0, one}, Case{3 * one, 0.0, 0.0, 3 * one}, Case{0.0, 0.01, 0.01, 0.0}}) {
        const HevKrRefPtr<HevKrTopBody> input = SingleFaceBody(PlaneA());
        OrvaneTestBreps::Face b = PlaneB(c.angle);
        for (auto& pole : b.surface.poles) {
            // Unlike the lift in BodyOf, this one comes before Build, so the neighbour's edges
            // move along with its surface.
            pole[2] += c.lift;
        }
        const HevKrRefPtr<HevKrTopBody> neighbour = SingleFaceBody(b);
        ASSERT_TRUE(input && neighbour);
        HevKrTopConnectChecker checker({input}, {neighbour});
        checker.SetLevels(true, true, true, true, false, true);
        EXPECT_EQ(checker.Run(), 1) << c.angle << " " << c.lift;
        double g0, g1, g2abs, g2rel, g3;
        checker.GetMaxima(g0, g1, g2abs, g2rel, g3);
        EXPECT_NEAR(g0, c.g0, 1e-9) << c.angle << " " << c.lift;
        EXPECT_NEAR(g1, c.g1, 1e-9) << c.angle << " " << c.lift;
        EXPECT_NEAR(checker.GetMinimumG1(), c.g1, 1e-9) << c.angle << " " << c.lift;
    }
}

// A neighbour beyond the maximum gap is no neighbour: nothing is measured.
TEST_F(ConnectChecker, ABodyBeyondTheMaximumGapIsNoNeighbour) {
    const HevKrRefPtr<HevKrTopBody> input = SingleFaceBody(PlaneA());
    OrvaneTestBreps::Face b = PlaneB(0.0);
    for (auto& pole : b.surface.poles) {
        // Moves the neighbour along x, so its near side is at x = 2 while the input ends at x = 0.
        // That is four times the maximum gap of 0.5.
        pole[0] += 2.0;
    }
    const HevKrRefPtr<HevKrTopBody> far = SingleFaceBody(b);
    HevKrTopConnectChecker checker({input}, {far});
    checker.SetLevels(true, true, true, true, false, true);
    EXPECT_EQ(checker.Run(), 0);
}

// Curves with a neighbouring wire near them but not joined to them: the
// joined curves make two wires, so the inputs are collected again alone and
// only their own corner is measured. The inputs' corner has a gap of 0.05
// that the join closes within the maximum gap and the measurement shows.
TEST_F(ConnectChecker, TwoWiresAreCollectedAgainFromTheInputsAlone) {
    const double corner = 20.0 * kPi / 180.0;
    const double gap = 0.05;
    const HevKrRefPtr<HevKrTopBody> a = LineBody(ON_3dPoint(-5, 0, 0), ON_3dPoint(0, 0, 0));
    const HevKrRefPtr<HevKrTopBody> b =
        LineBody(ON_3dPoint(0, gap, 0), ON_3dPoint(5 * std::cos(corner), gap + 5 * std::sin(corner), 0));
    // The neighbour: two lines at 45 degrees, beside the first input line
    // within the maximum gap (0.5) but with no end near an input's end.
    const double w = std::sqrt(0.5);
    // Its ends are about 1.04 from the start of the first input line and 2.52 from the corner at
    // the origin. Both exceed 0.5, so it lies beside the input without being joined to it.
    const HevKrRefPtr<HevKrTopBody> r1 = LineBody(ON_3dPoint(-4, 0.3, 0), ON_3dPoint(-2.5, 0.3, 0));
    const HevKrRefPtr<HevKrTopBody> r2 = LineBody(ON_3dPoint(-2.5, 0.3, 0), ON_3dPoint(-2.5 + w, 0.3 + w, 0));
    ASSERT_TRUE(a && b && r1 && r2);

    // The reference: the corner of the inputs alone.
    HevKrTopConnectChecker alone({a, b}, {});
    alone.SetLevels(true, true, true, true, false, true);
    EXPECT_EQ(alone.Run(), 1);
    double g0, g1, g2abs, g2rel, g3;
    alone.GetMaxima(g0, g1, g2abs, g2rel, g3);
    EXPECT_NEAR(g0, gap, 1e-12);
    EXPECT_NEAR(g1, corner, 1e-9);

    // The neighbour's own corner is 45 degrees; with its wire kept the
    // largest angle would be that one.
    HevKrTopConnectChecker beside({a, b}, {r1, r2});
    beside.SetLevels(true, true, true, true, false, true);
    EXPECT_EQ(beside.Run(), 1);
    beside.GetMaxima(g0, g1, g2abs, g2rel, g3);
    EXPECT_NEAR(g0, gap, 1e-12);
    EXPECT_NEAR(g1, corner, 1e-9);
    // The maximum rules out the neighbour's 45 degrees. The minimum adds that no smaller angle,
    // such as one between an input and a neighbouring line, was measured either.
    EXPECT_NEAR(beside.GetMinimumG1(), corner, 1e-9);
}

}  // namespace
