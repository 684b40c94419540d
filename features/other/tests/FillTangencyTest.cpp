// The fill surface between four planar neighbours that leave a square hole
// at a dihedral angle: tangency is met along the sides where the
// neighbours allow it, and a fill that misses it is refused with the side,
// the angle reached and the angle asked.
#include "features/other/RynFillOperator.h"

#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrParList.h"
#include "kernel/blends/Krx4SideBlend.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/tests/StandInDocument.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "testing/OrvaneOcctTwins.h"
#include "testing/breps/OrvaneTestBreps.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/geometry/opennurbs_linecurve.h"

#include <GeomLProp_SLProps.hxx>
#include <Geom_BSplineSurface.hxx>
#include <gp_Pnt.hxx>
#include <gp_Pnt2d.hxx>
#include <gp_Vec.hxx>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace fill_tangency_test {

constexpr double kPi = 3.14159265358979323846;

// Outward direction of the neighbour on side k of the square [0, 20]^2 in
// z = 0 and the side's two ends (counter-clockwise around the hole).
struct Side {
    std::array<double, 3> a, b, out;
};

std::vector<Side> Sides(double thetaDegrees) {
    const double alpha = (180.0 - thetaDegrees) * kPi / 180.0;
    const double c = std::cos(alpha), s = std::sin(alpha);
    return {{{0, 0, 0}, {20, 0, 0}, {0, -c, s}},
            {{20, 0, 0}, {20, 20, 0}, {c, 0, s}},
            {{20, 20, 0}, {0, 20, 0}, {0, c, s}},
            {{0, 20, 0}, {0, 0, 0}, {-c, 0, s}}};
}

// The neighbour's unit normal (any orientation).
std::array<double, 3> NeighbourNormal(const Side& side) {
    const double t[3] = {side.b[0] - side.a[0], side.b[1] - side.a[1], side.b[2] - side.a[2]};
    std::array<double, 3> n = {t[1] * side.out[2] - t[2] * side.out[1], t[2] * side.out[0] - t[0] * side.out[2],
                               t[0] * side.out[1] - t[1] * side.out[0]};
    const double l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    for (double& x : n) x /= l;
    return n;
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

class FillTangencyTest : public StandInDocumentTest {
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

    // One body of the four neighbours; picks their edges along the hole.
    // With firstInTwo the first side's neighbour is two faces, split at its
    // middle, so its side is picked as two edges (the first two of five).
    // With mixed, the neighbours of the odd sides are curved (bent away
    // from their sides, tangent planes along the hole kept) and the planar
    // ones are trimmed by lines, as planar faces of the demo models are.
    void PickNeighbourEdges(double theta, bool firstInTwo = false, bool mixed = false) {
        OrvaneTestBreps::Description d;
        d.name = "neighbours";
        std::vector<bool> planar;
        int sideIndex = -1;
        for (const Side& whole : Sides(theta)) {
            ++sideIndex;
            std::vector<Side> parts = {whole};
            if (firstInTwo && d.faces.empty()) {
                const std::array<double, 3> m = {0.5 * (whole.a[0] + whole.b[0]), 0.5 * (whole.a[1] + whole.b[1]),
                                                 0.5 * (whole.a[2] + whole.b[2])};
                parts = {{whole.a, m, whole.out}, {m, whole.b, whole.out}};
            }
            for (const Side& side : parts) {
                OrvaneTestBreps::Face face;
                const std::array<double, 3> along = {side.b[0] - side.a[0], side.b[1] - side.a[1],
                                                     side.b[2] - side.a[2]};
                const std::array<double, 3> out = {10 * side.out[0], 10 * side.out[1], 10 * side.out[2]};
                face.surface = OrvaneTestBreps::Bilinear(side.a, along, out);
                const bool bent = mixed && sideIndex % 2 == 1;
                if (bent) face.surface = Bent(side.a, along, out);
                planar.push_back(!bent);
                face.loops.push_back(OrvaneTestBreps::DomainLoop(0, 0, 1, 1));
                d.faces.push_back(face);
            }
        }
        twins = OrvaneTestBreps::Build(d);
        if (mixed) {
            ON_Brep& brep = *twins.brep;
            for (int t = 0; t < brep.m_T.Count(); ++t) {
                ON_BrepTrim& trim = brep.m_T[t];
                if (!planar[static_cast<std::size_t>(trim.Face()->m_face_index)]) continue;
                const ON_Curve* nurbs = brep.m_C2[trim.m_c2i];
                const ON_Interval domain = nurbs->Domain();
                auto* line = new ON_LineCurve(nurbs->PointAt(domain[0]), nurbs->PointAt(domain[1]));
                line->m_dim = 2;
                line->SetDomain(domain[0], domain[1]);
                delete brep.m_C2[trim.m_c2i];
                brep.m_C2[trim.m_c2i] = line;
                trim.SetProxyCurve(line);
            }
        }
        const CRhinoObject* object = Doc()->AddBrepObject(*twins.brep);
        ASSERT_NE(object, nullptr);
        const ON_Brep* brep = ON_Brep::Cast(object->Geometry());
        ASSERT_NE(brep, nullptr);
        std::vector<HevKrRefPtr<HevKrFeatureInfo>> infos;
        for (int e = 0; e < brep->m_E.Count(); ++e) {
            const ON_BrepEdge& edge = brep->m_E[e];
            const ON_3dPoint mid = edge.PointAt(edge.Domain().ParameterAt(0.5));
            if (std::fabs(mid.z) < 1e-9 && mid.x > -1e-9 && mid.x < 20 + 1e-9 && mid.y > -1e-9 &&
                mid.y < 20 + 1e-9) {
                infos.push_back(HevKrFeatureInfo::FromComponent(object, ON_COMPONENT_INDEX(ON_COMPONENT_INDEX::brep_edge, e)));
            }
        }
        ASSERT_EQ(infos.size(), firstInTwo ? 5u : 4u);
        if (mixed) {
            int lines = 0;
            for (int t = 0; t < brep->m_T.Count(); ++t) lines += ON_LineCurve::Cast(brep->m_T[t].TrimCurveOf()) != nullptr;
            ASSERT_GT(lines, 0) << "the planar neighbours keep their line trims in the document";
        }
        HevKrFindFeatureInput(op->GetParameterList(), u"Curves")->SetFeatureInfos(infos);
    }

    // The neighbour O + u A + v B bent by v^2 along A x B: quadratic across
    // its side, leaving the side in the plane of A and B.
    static OrvaneTestBreps::Surface Bent(const std::array<double, 3>& O, const std::array<double, 3>& A,
                                         const std::array<double, 3>& B) {
        OrvaneTestBreps::Surface s;
        s.degreeU = 1;
        s.degreeV = 2;
        s.countU = 2;
        s.countV = 3;
        s.knotsU = {0, 0, 1, 1};
        s.knotsV = {0, 0, 0, 1, 1, 1};
        std::array<double, 3> n = {A[1] * B[2] - A[2] * B[1], A[2] * B[0] - A[0] * B[2], A[0] * B[1] - A[1] * B[0]};
        const double l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        for (double& x : n) x *= 3.0 / l;
        for (int i = 0; i < 2; ++i) {
            for (int j = 0; j < 3; ++j) {
                std::array<double, 3> p;
                for (int c = 0; c < 3; ++c) p[c] = O[c] + i * A[c] + 0.5 * j * B[c] + (j == 2 ? n[c] : 0.0);
                s.poles.push_back(p);
            }
        }
        return s;
    }

    // The fill's surface as OpenCASCADE's, null without result.
    Handle(Geom_BSplineSurface) FillTwin() {
        const auto* body = dynamic_cast<const HevKrTopBody*>(op->GetResult().Get());
        if (body == nullptr) return Handle(Geom_BSplineSurface)();
        std::vector<HevKrRefPtr<HevKrTopFace>> faces;
        body->GetFaces(faces);
        HevKrRefPtr<KrxNurbsDiPar> surface;
        faces.at(0)->GetSurface(surface, true);
        return OrvaneOcctTwins::SurfaceTwin(*surface);
    }

    // Runs the fill, which must succeed, and measures it against the
    // neighbours at theta.
    void ExpectTangentFill(double theta);

    HevKrRefPtr<RynFillOperator> op;
    OrvaneTestBreps::Twins twins;
};

// The fill's border point at fraction t of its edge e (the edges in the
// order of the loop sides: u = u0, v = v0, u = u1, v = v1).
gp_Pnt2d EdgeParameters(const Handle(Geom_BSplineSurface)& s, int e, double t) {
    double u0, u1, v0, v1;
    s->Bounds(u0, u1, v0, v1);
    switch (e) {
        case 0: return gp_Pnt2d(u0, v0 + t * (v1 - v0));
        case 1: return gp_Pnt2d(u0 + t * (u1 - u0), v0);
        case 2: return gp_Pnt2d(u1, v0 + t * (v1 - v0));
        default: return gp_Pnt2d(u0 + t * (u1 - u0), v1);
    }
}

// The hole side nearest to the middle of the fill's edge e.
int NearestSide(const Handle(Geom_BSplineSurface)& s, const std::vector<Side>& sides, int e) {
    const gp_Pnt2d uv = EdgeParameters(s, e, 0.5);
    const gp_Pnt p = s->Value(uv.X(), uv.Y());
    int nearest = 0;
    double best = 1e18;
    for (int k = 0; k < 4; ++k) {
        const Side& q = sides[static_cast<std::size_t>(k)];
        const double mx = 0.5 * (q.a[0] + q.b[0]), my = 0.5 * (q.a[1] + q.b[1]);
        const double d = std::hypot(p.X() - mx, p.Y() - my, p.Z());
        if (d < best) {
            best = d;
            nearest = k;
        }
    }
    return nearest;
}

// The largest of f over t in [a, b]: 201 samples, then a golden-section
// search between the neighbours of the largest sample.
template <class F>
double Largest(F f, double a, double b) {
    int best = 0;
    double largest = -1.0;
    std::vector<double> t(201);
    for (int i = 0; i <= 200; ++i) {
        t[static_cast<std::size_t>(i)] = a + (b - a) * i / 200.0;
        const double v = f(t[static_cast<std::size_t>(i)]);
        if (v > largest) {
            largest = v;
            best = i;
        }
    }
    double lo = t[static_cast<std::size_t>(std::max(best - 1, 0))], hi = t[static_cast<std::size_t>(std::min(best + 1, 200))];
    const double g = 0.5 * (std::sqrt(5.0) - 1.0);
    for (int k = 0; k < 40; ++k) {
        const double x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
        const double f1 = f(x1), f2 = f(x2);
        largest = std::max(largest, std::max(f1, f2));
        if (f1 > f2) hi = x2; else lo = x1;
    }
    return largest;
}

// Angle (radians) between the fill's normal at its edge e and the normal
// of the neighbour along it, largest over t in [a, b].
double LargestAngle(const Handle(Geom_BSplineSurface)& fill, const Side& side, int e, double a, double b) {
    const auto n = NeighbourNormal(side);
    return Largest(
        [&](double t) {
            const gp_Pnt2d uv = EdgeParameters(fill, e, t);
            GeomLProp_SLProps props(fill, uv.X(), uv.Y(), 1, 1e-12);
            if (!props.IsNormalDefined()) return 10.0;
            const gp_Dir m = props.Normal();
            const double c = std::fabs(m.X() * n[0] + m.Y() * n[1] + m.Z() * n[2]);
            const gp_Vec x = gp_Vec(m).Crossed(gp_Vec(n[0], n[1], n[2]));
            return std::atan2(x.Magnitude(), c);
        },
        a, b);
}

// Distance of the fill's edge e from the straight side: largest over the edge.
double LargestDistance(const Handle(Geom_BSplineSurface)& fill, const Side& side, int e) {
    return Largest(
        [&](double t) {
            const gp_Pnt2d uv = EdgeParameters(fill, e, t);
            const gp_Pnt p = fill->Value(uv.X(), uv.Y());
            const double ax = side.b[0] - side.a[0], ay = side.b[1] - side.a[1];
            const double f = std::clamp(((p.X() - side.a[0]) * ax + (p.Y() - side.a[1]) * ay) / (ax * ax + ay * ay), 0.0, 1.0);
            return std::hypot(p.X() - side.a[0] - f * ax, p.Y() - side.a[1] - f * ay, p.Z());
        },
        0.0, 1.0);
}

// A fill that succeeds: every side of the hole is met by one border, within
// the position tolerance and tangent from the blend's corner zone on (so in
// the middle half, where a designer looks first), and every side's figures
// are the measured ones.
void FillTangencyTest::ExpectTangentFill(double theta) {
    ASSERT_EQ(op->Execute(0), 0) << Posted();
    const RynFillOperator::Figures& figures = op->GetFigures();
    Handle(Geom_BSplineSurface) fill = FillTwin();
    ASSERT_FALSE(fill.IsNull());
    const std::vector<Side> sides = Sides(theta);
    const double zone = Krx4SideBlend::kContradictedCornerZone;
    const double asked = 0.1 * kPi / 180.0;
    std::vector<bool> seen(4, false);
    for (int e = 0; e < 4; ++e) {
        const int nearest = NearestSide(fill, sides, e);
        seen[static_cast<std::size_t>(nearest)] = true;
        const Side& side = sides[static_cast<std::size_t>(nearest)];
        SCOPED_TRACE(testing::Message() << "edge " << e << " on side " << nearest);
        const double measured = LargestAngle(fill, side, e, zone, 1.0 - zone);
        EXPECT_LT(measured, asked);
        EXPECT_GE(figures.angle[e], measured - 1e-9);
        EXPECT_LE(figures.angle[e], 1.01 * measured + 1e-9);
        const double distance = LargestDistance(fill, side, e);
        EXPECT_LT(distance, List().GetDouble(HevKrWString(u"Tolerance")));
        EXPECT_GE(figures.position[e], distance - 1e-9);
        EXPECT_LE(figures.position[e], 1.01 * distance + 1e-9);
    }
    EXPECT_EQ(seen, std::vector<bool>(4, true));
}

// Four neighbours at the dihedral angle theta: every corner contradicts (the
// two straight sides fix the fill's tangent plane there to the hole's), so
// tangency is measured from the blend's corner zone on. The fill is a
// success exactly when that measure is within 0.1 degree, each side's
// figure is the measured one, and a refused fill says which side misses by
// how much.
TEST_F(FillTangencyTest, TangencyToNeighboursAtAnAngleIsMetOrRefusedWithItsFigure) {
    struct Row {
        double theta;
        int continuity;
    };
    const Row rows[] = {{175, 1}, {175, 2}, {160, 1}, {160, 2}, {120, 1}, {120, 2}, {90, 1}, {90, 2}, {178, 1}, {140, 2}};
    const double zone = Krx4SideBlend::kContradictedCornerZone;
    const double asked = 0.1 * kPi / 180.0;
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "theta " << row.theta << " continuity " << row.continuity);
        TearDown();
        SetUp();
        PickNeighbourEdges(row.theta);
        for (const char16_t* side : {u"Continuity1", u"Continuity2", u"Continuity3", u"Continuity4"}) {
            List().SetInt(HevKrWString(side), row.continuity);
        }
        const int code = op->Execute(0);
        const RynFillOperator::Figures& figures = op->GetFigures();
        ASSERT_TRUE(figures.measured);
        double reported = 0.0;
        for (int k = 0; k < 4; ++k) reported = std::max(reported, figures.angle[k]);
        if (code != 0) {
            // Refused: the message names the miss, and the figure is beyond
            // the tolerance.
            EXPECT_EQ(Posted(), " TangencyMissed");
            EXPECT_FALSE(op->GetResult());
            EXPECT_GT(reported, asked);
            EXPECT_LE(row.theta, 140.0) << "a fill at a small angle is refused";
            continue;
        }
        EXPECT_EQ(Posted(), " TangencyAwayFromCorner");
        Handle(Geom_BSplineSurface) fill = FillTwin();
        ASSERT_FALSE(fill.IsNull());
        const std::vector<Side> sides = Sides(row.theta);
        double largest = 0.0;
        for (int e = 0; e < 4; ++e) {
            const Side& side = sides[static_cast<std::size_t>(NearestSide(fill, sides, e))];
            const double measured = LargestAngle(fill, side, e, zone, 1.0 - zone);
            largest = std::max(largest, measured);
            EXPECT_GE(figures.angle[e], measured - 1e-9) << "side " << e;
            EXPECT_LE(figures.angle[e], 1.01 * measured + 1e-9) << "side " << e;
            const double distance = LargestDistance(fill, side, e);
            EXPECT_GE(figures.position[e], distance - 1e-9) << "side " << e;
            EXPECT_LE(figures.position[e], 1.01 * distance + 1e-9) << "side " << e;
            EXPECT_LT(distance, List().GetDouble(HevKrWString(u"Tolerance")));
            // The middle half, where a designer looks for tangency first.
            EXPECT_LT(LargestAngle(fill, side, e, 0.25, 0.75), asked);
        }
        EXPECT_LT(largest, asked);
    }
}

// Edges picked on faces trimmed by lines (planes) and on curved faces alike
// reach the fill on their faces: the fill is tangent to each neighbour,
// measured densely along every side, and its figures are the measured ones.
TEST_F(FillTangencyTest, PickedEdgesOfLineTrimmedPlanesAndCurvedFacesFillTangent) {
    for (double theta : {175.0, 160.0}) {
        for (int continuity : {1, 2}) {
            SCOPED_TRACE(testing::Message() << "theta " << theta << " continuity " << continuity);
            TearDown();
            SetUp();
            PickNeighbourEdges(theta, false, true);
            for (const char16_t* side : {u"Continuity1", u"Continuity2", u"Continuity3", u"Continuity4"}) {
                List().SetInt(HevKrWString(side), continuity);
            }
            ExpectTangentFill(theta);
        }
    }
}

// The cases a designer sees first: at 175 and 160 degrees a fill, at 90 the
// tangency cannot be met even in the middle of the sides.
TEST_F(FillTangencyTest, TheNearlyFlatNeighboursFillAndTheRightAngleIsRefused) {
    for (double theta : {175.0, 160.0, 90.0}) {
        SCOPED_TRACE(theta);
        TearDown();
        SetUp();
        PickNeighbourEdges(theta);
        for (const char16_t* side : {u"Continuity1", u"Continuity2", u"Continuity3", u"Continuity4"}) {
            List().SetInt(HevKrWString(side), 1);
        }
        EXPECT_EQ(op->Execute(0), theta > 100 ? 0 : 3);
        EXPECT_EQ(Posted(), theta > 100 ? " TangencyAwayFromCorner" : " TangencyMissed");
    }
}

}  // namespace fill_tangency_test

namespace fill_tangency_test {

// Five and six curves on four sides (sides in collinear pieces) make the
// loop of four sides and fill the square with its plane.
TEST_F(FillTangencyTest, FiveAndSixCurvesOnFourSidesFill) {
    const double corners[4][2] = {{0, 0}, {20, 0}, {20, 20}, {0, 20}};
    for (const std::vector<int>& pieces : {std::vector<int>{2, 1, 1, 1}, std::vector<int>{2, 1, 2, 1},
                                           std::vector<int>{3, 1, 1, 1}}) {
        TearDown();
        SetUp();
        std::vector<HevKrRefPtr<HevKrFeatureInfo>> infos;
        for (int s = 0; s < 4; ++s) {
            const double* a = corners[s];
            const double* b = corners[(s + 1) % 4];
            const int n = pieces[static_cast<std::size_t>(s)];
            for (int k = 0; k < n; ++k) {
                const double t0 = k == 0 ? 0.0 : (k + 0.3) / n, t1 = k + 1 == n ? 1.0 : (k + 1.3) / n;
                const CRhinoObject* line = AddLine(ON_3dPoint(a[0] + (b[0] - a[0]) * t0, a[1] + (b[1] - a[1]) * t0, 0),
                                                   ON_3dPoint(a[0] + (b[0] - a[0]) * t1, a[1] + (b[1] - a[1]) * t1, 0));
                infos.push_back(HevKrFeatureInfo::FromObject(line));
            }
        }
        SCOPED_TRACE(testing::Message() << infos.size() << " curves");
        HevKrFindFeatureInput(op->GetParameterList(), u"Curves")->SetFeatureInfos(infos);
        ASSERT_EQ(op->Execute(0), 0) << Posted();
        Handle(Geom_BSplineSurface) fill = FillTwin();
        ASSERT_FALSE(fill.IsNull());
        for (int i = 1; i <= fill->NbUPoles(); ++i) {
            for (int j = 1; j <= fill->NbVPoles(); ++j) EXPECT_NEAR(fill->Pole(i, j).Z(), 0.0, 1e-9);
        }
    }
}

// A side in two pieces among five edges: the side whose edge comes fifth
// and alone has no side value of its own and takes the common one, so it is
// tangent to its neighbour like the other whole sides; the side joined from
// two edges keeps their faces, so it is tangent to them too, and every
// figure is the measured one.
TEST_F(FillTangencyTest, FiveEdgesWithASideInTwoPiecesFillTangentOnTheirWholeSides) {
    PickNeighbourEdges(175.0, true);
    List().SetInt(HevKrWString(u"Continuity"), 1);
    for (const char16_t* side : {u"Continuity1", u"Continuity2", u"Continuity3", u"Continuity4"}) {
        List().SetInt(HevKrWString(side), 1);
    }
    ExpectTangentFill(175.0);
}

}  // namespace fill_tangency_test

namespace fill_tangency_test {

// A side asked to be tangent whose curve lies on no face is no success:
// the fill says which side has no neighbour and makes nothing, with four
// curves and with a side in two pieces alike; position only fills.
TEST_F(FillTangencyTest, ASideAskedTangentWithoutAFaceIsRefusedWithItsMessage) {
    const double corners[4][2] = {{0, 0}, {20, 0}, {20, 20}, {0, 20}};
    for (int pieces : {1, 2}) {
        for (int continuity : {1, 2, 0}) {
            SCOPED_TRACE(testing::Message() << pieces << " pieces on side 1, continuity " << continuity);
            TearDown();
            SetUp();
            std::vector<HevKrRefPtr<HevKrFeatureInfo>> infos;
            for (int s = 0; s < 4; ++s) {
                const double* a = corners[s];
                const double* b = corners[(s + 1) % 4];
                const int n = s == 0 ? pieces : 1;
                for (int k = 0; k < n; ++k) {
                    const double t0 = double(k) / n, t1 = double(k + 1) / n;
                    infos.push_back(HevKrFeatureInfo::FromObject(
                        AddLine(ON_3dPoint(a[0] + (b[0] - a[0]) * t0, a[1] + (b[1] - a[1]) * t0, 0),
                                ON_3dPoint(a[0] + (b[0] - a[0]) * t1, a[1] + (b[1] - a[1]) * t1, 0))));
                }
            }
            HevKrFindFeatureInput(op->GetParameterList(), u"Curves")->SetFeatureInfos(infos);
            List().SetInt(HevKrWString(u"Continuity"), continuity);
            List().SetInt(HevKrWString(u"Continuity3"), continuity);
            const int code = op->Execute(0);
            if (continuity == 0) {
                EXPECT_EQ(code, 0) << Posted();
                EXPECT_TRUE(op->GetResult());
                continue;
            }
            EXPECT_EQ(code, 3);
            EXPECT_EQ(Posted(), " NoNeighbourForTangency");
            EXPECT_FALSE(op->GetResult());
            HevKrRefPtr<HevKrErrorMsgHandler> handler = HevKrErrorMsgHandler::Instance();
            ASSERT_EQ(handler->GetMessageCount(), 1);
        }
    }
}

}  // namespace fill_tangency_test
