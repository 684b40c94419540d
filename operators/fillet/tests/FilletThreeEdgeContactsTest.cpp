// The contacts of the top's fillet at a three-edge box corner built at
// curvature continuity, measured against the rolling ball itself.
//
// The box [0, a] x [0, b] x [0, c]: the upright edge at (a, b) filleted
// first at r_u, then the top z = c against that result at r_t. The first
// result is a prism along z (the two side planes and the upright strip,
// whose section at curvature continuity is no circle), so the top's ball,
// of radius rho (see kContactBall), touching z = c, has its centre at
// z = c - rho and touches the prism where its normal is horizontal: every
// contact on the sides lies in the plane z = c - rho on that prism, every
// contact on the top at z = c straight above a point rho from the prism. Both are measured on the first result
// as converted to OpenCASCADE (the inputs as the second run was given
// them), never on anything the second run traced.

#include <gtest/gtest.h>

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepLProp_SLProps.hxx>
#include <BRep_Tool.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrString.h"
#include "operators/base/tests/FreshFactoryTest.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "operators/fillet/tests/FilletFeatureRun.h"
#include "operators/fillet/tests/FilletPointToShape.h"
#include "operators/fillet/tests/FilletShapeFigures.h"
#include "operators/fillet/tests/FilletSupportPairs.h"

namespace three_edge_contacts {

using Holder = HevKrTopFilletOperator::ObjectHolder;

// At curvature continuity the section is no circle: its contacts are those
// of a ball half as wide again as the radius asked (the straight strip
// between two planes at right angles meets them 1.5 r from their edge).
// The top meets the prism at right angles everywhere, so the one ball
// rolls all along.
constexpr double kContactBall = 1.5;

class FilletThreeEdgeContacts : public UtilityTest::FreshFactoryTest {};

struct Member {
    double a, b, c, ru, rt;
    bool sidesFirst;
    double tolerance;
    // Both runs' continuity, and whether they are set up as the host's
    // dialog sets them up (at 0.001) rather than as the feature does.
    int continuity = 2;
    bool asTheDialog = false;
};

// The ball whose contacts the top's sections have, as a share of r_t: at
// tangent continuity the section is the ball's own arc.
double ContactBallOf(const Member& k) { return k.continuity >= 2 ? kContactBall : 1.0; }

struct Offsets {
    bool built = false;
    double reported = 0.0;    // the run's own position figure
    double top = 0.0, side = 0.0;
    gp_Pnt topAt, sideAt;
    double onSupport = 0.0, narrowest = 1e9, widest = 0.0, straight = 0.0;
    gp_Pnt onSupportAt, narrowestAt, widestAt, straightAt;
    double cut = 0.0;  // how far a ball at a side contact cuts into the sides
    gp_Pnt cutAt;
    int topEdges = 0, sideEdges = 0;
    // Refused: what the second run said, and whether it left everything as
    // it was (no result, nothing trimmed, both supports as given).
    std::vector<std::string> said;
    double refusedFigure = -1.0, refusedBound = -1.0;  // "FilletNotWithinTolerance"'s
    bool leftAsItWas = false;
    // Built: each trimmed support as handed out on its own (as the host's
    // feature keeps it, not joined to the fillet) is a valid shape, and the
    // shortest edge it has that is not a degenerate one.
    bool trimmedValid = false;
    double shortestEdge = 1e9;
};

// Kind of a result face: 0 the top, 1 the first result (the sides), 2 the
// fillet's own.
int KindOf(const TopoDS_Face& face, double c, fillet_figures::PointToShape& toSides) {
    const gp_Pnt p = fillet_figures::PointInside(face);
    if (std::fabs(p.Z() - c) < 1e-6) return 0;
    if (toSides.Perform(p) && toSides.Value() < 1e-5) return 1;
    return 2;
}

Offsets MeasureMember(const Member& k) {
    Offsets out;
    const fillet_pairs::Cube cube = fillet_pairs::SizedCube(k.a, k.b, k.c);
    const int xSign = fillet_feature::SideOf(cube.sideX, Krx3DPoint(k.a, k.b / 2, k.c / 2), Krx3DVector(-1, 0, 0));
    const int ySign = fillet_feature::SideOf(cube.sideY, Krx3DPoint(k.a / 2, k.b, k.c / 2), Krx3DVector(0, -1, 0));
    const auto runOf = [&k](const Holder& first, const Holder& second, int sign1, int sign2, double radius) {
        return k.asTheDialog
                   ? fillet_feature::RunAsTheHostsDialog(first, second, sign1, sign2, radius, k.continuity, true)
                   : fillet_feature::RunAsTheFeature(first, second, sign1, sign2, radius, k.continuity, k.tolerance);
    };
    const fillet_feature::FeatureRun upright = runOf(cube.sideX, cube.sideY, xSign, ySign, k.ru);
    EXPECT_TRUE(upright.ran);
    if (!upright.ran) return out;
    const Holder sides = upright.op->filletResult;
    const int topSign = fillet_feature::SideOf(cube.top, Krx3DPoint(k.a / 2, k.b / 2, k.c), Krx3DVector(0, 0, -1));
    const int sidesSign = fillet_feature::SideOf(sides, Krx3DPoint(k.a, k.b / 4, k.c / 2), Krx3DVector(-1, 0, 0));
    const fillet_figures::Figures topBefore = fillet_figures::FiguresOf(cube.top);
    const fillet_figures::Figures sidesBefore = fillet_figures::FiguresOf(sides);
    const fillet_feature::FeatureRun run = k.sidesFirst ? runOf(sides, cube.top, sidesSign, topSign, k.rt)
                                                        : runOf(cube.top, sides, topSign, sidesSign, k.rt);
    if (!run.ran) {
        std::vector<HevKrRefPtr<HevKrErrorMessage>> messages;
        HevKrErrorMsgHandler::Instance()->CollectMessages(0, messages);
        for (const auto& m : messages) {
            if (m->GetId() == nullptr) continue;
            out.said.push_back(m->GetId());
            if (std::string(m->GetId()) == "FilletNotWithinTolerance" && m->GetArgumentCount() == 2) {
                out.refusedFigure = std::stod(ToUtf8StdString(m->GetArgumentList()[0]));
                out.refusedBound = std::stod(ToUtf8StdString(m->GetArgumentList()[1]));
            }
        }
        const fillet_figures::Figures topAfter = fillet_figures::FiguresOf(cube.top);
        const fillet_figures::Figures sidesAfter = fillet_figures::FiguresOf(sides);
        out.leftAsItWas = run.trimmed == 0 && !run.op->filletResult && !run.op->support1Trimmed &&
                          !run.op->support2Trimmed && topAfter.areas == topBefore.areas &&
                          sidesAfter.areas == sidesBefore.areas && sidesAfter.freeBoundary == sidesBefore.freeBoundary;
        return out;
    }
    out.built = true;
    {
        double dev = 0, ang = 0, cur = 0, inn = 0, minR = 0, chord = 0, b1 = 0, b2 = 0;
        int faces = 0, segs = 0, cps = 0, polys = 0, ig = 0, ih = 0, rv = 0, patches = 0, twists = 0, domains = 0;
        run.op->GetResultStatistics(dev, ang, cur, inn, minR, chord, faces, segs, cps, polys, b1, b2, ig, ih, rv,
                                    patches, twists, domains);
        out.reported = dev;
        std::printf("  run figures: deviation %.6f angle %.6f curvature %.6f minimum radius %.6f radius violations "
                    "%d patches %d\n",
                    dev, ang, cur, minR, rv, patches);
    }
    out.trimmedValid = true;
    for (const Holder& trimmed : {run.op->support1Trimmed, run.op->support2Trimmed}) {
        const fillet_figures::Figures f = fillet_figures::FiguresOf(trimmed);
        out.trimmedValid = out.trimmedValid && f.converted && f.valid;
        for (TopExp_Explorer e(f.shape, TopAbs_EDGE); e.More(); e.Next()) {
            const TopoDS_Edge& edge = TopoDS::Edge(e.Current());
            if (BRep_Tool::Degenerated(edge)) continue;
            out.shortestEdge = std::min(out.shortestEdge, GCPnts_AbscissaPoint::Length(BRepAdaptor_Curve(edge)));
        }
    }
    const fillet_figures::Figures result = fillet_figures::FiguresOf(run.op->filletResult);
    const fillet_figures::Figures first = fillet_figures::FiguresOf(sides);
    EXPECT_TRUE(result.converted && first.converted);
    if (!result.converted || !first.converted) return out;
    const double rho = ContactBallOf(k) * k.rt;
    fillet_figures::PointToShape toSides(first.shape);
    TopTools_IndexedDataMapOfShapeListOfShape edgeFaces;
    TopExp::MapShapesAndAncestors(result.shape, TopAbs_EDGE, TopAbs_FACE, edgeFaces);
    for (int i = 1; i <= edgeFaces.Extent(); ++i) {
        const TopTools_ListOfShape& faces = edgeFaces(i);
        if (faces.Extent() != 2) continue;
        const int k0 = KindOf(TopoDS::Face(faces.First()), k.c, toSides);
        const int k1 = KindOf(TopoDS::Face(faces.Last()), k.c, toSides);
        if ((k0 == 2) == (k1 == 2)) continue;  // not a contact
        const int support = k0 == 2 ? k1 : k0;
        const TopoDS_Edge edge = TopoDS::Edge(edgeFaces.FindKey(i));
        if (BRep_Tool::Degenerated(edge)) continue;
        const BRepAdaptor_Curve curve(edge);
        const int n = std::max(400, static_cast<int>(GCPnts_AbscissaPoint::Length(curve) / 0.01));
        double onSupport = 0.0, implied = 1e9, widest = 0.0;
        gp_Pnt impliedAt, widestAt;
        double worst = 0.0, worstCut = 0.0;
        gp_Pnt worstAt, cutAt;
        for (int s = 0; s <= n; ++s) {
            const double t = curve.FirstParameter() + (curve.LastParameter() - curve.FirstParameter()) * s / n;
            const gp_Pnt p = curve.Value(t);
            double off = 0.0;
            if (support == 0) {
                // On the top: the centre straight below, r_t from the prism.
                const gp_Pnt centre(p.X(), p.Y(), k.c - rho);
                if (!toSides.Perform(centre)) continue;
                off = std::hypot(p.Z() - k.c, toSides.Value() - rho);
                onSupport = std::max(onSupport, std::fabs(p.Z() - k.c));
                // The ball touching the top at p and the prism: its radius
                // is p's horizontal distance from the prism.
                if (toSides.Value() < implied) implied = toSides.Value(), impliedAt = p;
                if (toSides.Value() > widest) widest = toSides.Value(), widestAt = p;
            } else {
                // On the sides: on the prism, at the centre's height.
                if (!toSides.Perform(p)) continue;
                off = std::hypot(toSides.Value(), p.Z() - (k.c - rho));
                onSupport = std::max(onSupport, toSides.Value());
                // The ball touching the prism at p and the top: its radius
                // is p's depth below the top.
                if (k.c - p.Z() < implied) implied = k.c - p.Z(), impliedAt = p;
                if (k.c - p.Z() > widest) widest = k.c - p.Z(), widestAt = p;
                // And the ball there fits: its centre, r_t inwards along
                // the prism's normal at the foot, no nearer the prism.
                if (toSides.SupportType() == BRepExtrema_IsInFace) {
                    double u = 0, v = 0;
                    toSides.ParOnFace(u, v);
                    const BRepAdaptor_Surface surface(TopoDS::Face(toSides.Support()));
                    BRepLProp_SLProps props(surface, u, v, 1, 1e-9);
                    if (props.IsNormalDefined()) {
                        gp_Vec n(props.Normal());
                        const gp_Pnt q = toSides.Point();
                        if (n.Dot(gp_Vec(q, gp_Pnt(k.a / 2, k.b / 2, q.Z()))) < 0) n.Reverse();
                        const gp_Pnt centre = q.Translated(n * rho);
                        if (toSides.Perform(centre)) {
                            const double cut = rho - toSides.Value();
                            if (cut > worstCut) worstCut = cut, cutAt = p;
                        }
                    }
                }
            }
            if (off > worst) worst = off, worstAt = p;
            // Beyond the upright strip's reach the ball rolls on the two
            // planes alone: its contacts there are straight lines.
            const double reach = ContactBallOf(k) * (k.ru + k.rt) + 1.0;
            if ((p.X() < k.a - reach || p.Y() < k.b - reach) && off > out.straight) {
                out.straight = off, out.straightAt = p;
            }
        }
        std::printf("    %s contact edge %d: largest off %.6f at (%.3f, %.3f, %.3f), %d points\n",
                    support == 0 ? "top " : "side", i, worst, worstAt.X(), worstAt.Y(), worstAt.Z(), n + 1);
        if (onSupport > out.onSupport) out.onSupport = onSupport, out.onSupportAt = worstAt;
        if (implied < out.narrowest) out.narrowest = implied, out.narrowestAt = impliedAt;
        if (widest > out.widest) out.widest = widest, out.widestAt = widestAt;
        std::printf("      off its support %.6f at most; the narrowest ball through it %.6f (rho %.4f) at (%.3f, %.3f, "
                    "%.3f)\n",
                    onSupport, implied, rho, impliedAt.X(), impliedAt.Y(), impliedAt.Z());
        if (support == 1) {
            std::printf("      its balls cut into the sides by %.6f at most, at (%.3f, %.3f, %.3f)\n", worstCut,
                        cutAt.X(), cutAt.Y(), cutAt.Z());
            if (worstCut > out.cut) out.cut = worstCut, out.cutAt = cutAt;
        }
        if (support == 0) {
            ++out.topEdges;
            if (worst > out.top) out.top = worst, out.topAt = worstAt;
        } else {
            ++out.sideEdges;
            if (worst > out.side) out.side = worst, out.sideAt = worstAt;
        }
    }
    return out;
}

// What the test asks of a member: built, every contact edge it keeps lies
// on its support within the tolerance (the top, or the first result);
// along the straight runs, beyond the upright strip's reach, on the exact
// ball's contact lines within it; the ball through each contact (touching
// the top there and the prism, or the prism there and the top) neither
// narrower nor wider than the ball asked by more than the tolerance, nor
// cutting into the sides; and the run's figure within the tolerance and no
// smaller than the farthest of those contacts lies off the ball (read here
// at three times the run's points, so a twentieth of the tolerance is
// left to what lies between them). Or refused with its reason, nothing
// handed out and both supports as they were; refused for its figure, the
// figure it names lies beyond the tolerance. `mustBuild` members are
// built.
void ExpectOnTheBallOrRefused(const Member& k, const Offsets& o, bool mustBuild) {
    std::string said;
    for (const std::string& id : o.said) said += " " + id;
    std::printf("  built %d reported %.6f; off the full ball: top %.6f at (%.3f, %.3f, %.3f) over %d edges, "
                "side %.6f at (%.3f, %.3f, %.3f) over %d edges; off the supports %.6f; narrowest ball %.6f at "
                "(%.3f, %.3f, %.3f), widest %.6f at (%.3f, %.3f, %.3f); straight runs off %.6f;%s%s\n",
                o.built, o.reported, o.top, o.topAt.X(), o.topAt.Y(), o.topAt.Z(), o.topEdges, o.side, o.sideAt.X(),
                o.sideAt.Y(), o.sideAt.Z(), o.sideEdges, o.onSupport, o.narrowest, o.narrowestAt.X(),
                o.narrowestAt.Y(), o.narrowestAt.Z(), o.widest, o.widestAt.X(), o.widestAt.Y(), o.widestAt.Z(),
                o.straight, o.built ? "" : " refused:", said.c_str());
    EXPECT_TRUE(o.built || !mustBuild) << "refused:" << said;
    if (!o.built) {
        EXPECT_FALSE(o.said.empty()) << "refused without a reason";
        EXPECT_TRUE(o.leftAsItWas) << "refused, something was handed out or changed";
        if (o.refusedFigure >= 0.0) {
            EXPECT_GT(o.refusedFigure, k.tolerance);
            EXPECT_NEAR(o.refusedBound, k.tolerance, 1e-9 + 1e-6 * k.tolerance);
        }
        return;
    }
    const double rho = ContactBallOf(k) * k.rt;
    const auto at = [](const gp_Pnt& p) {
        return testing::Message() << "at (" << p.X() << ", " << p.Y() << ", " << p.Z() << ")";
    };
    EXPECT_GE(o.topEdges, 1);
    EXPECT_GE(o.sideEdges, 1);
    // A fan's rail that is one point leaves no edge of no length in the
    // support trimmed round it: its loop would read as crossing itself.
    EXPECT_TRUE(o.trimmedValid) << "a trimmed support handed out is no valid shape";
    EXPECT_GT(o.shortestEdge, 1e-6) << "a trimmed support keeps an edge of no length";
    EXPECT_LE(o.reported, k.tolerance);
    EXPECT_LE(o.onSupport, k.tolerance) << at(o.onSupportAt);
    EXPECT_LE(o.straight, k.tolerance) << at(o.straightAt);
    EXPECT_GE(o.narrowest, rho - k.tolerance) << at(o.narrowestAt) << ", the run reporting " << o.reported;
    EXPECT_LE(o.widest, rho + k.tolerance) << at(o.widestAt) << ", the run reporting " << o.reported;
    EXPECT_LE(o.cut, k.tolerance) << at(o.cutAt);
    const double offTheBall = std::max(rho - o.narrowest, o.widest - rho);
    EXPECT_GE(o.reported, offTheBall - 0.05 * k.tolerance) << "the run's figure says less than its contacts lie off";
}

}  // namespace three_edge_contacts

namespace {

using three_edge_contacts::Member;
using three_edge_contacts::Offsets;
using three_edge_contacts::FilletThreeEdgeContacts;

// Upright wider than the top, the top first and the sides first, at 0.01
// and 0.001 (see ExpectOnTheBallOrRefused). Near the corner the top's
// ball outgrows the upright strip's tightest curvature by a hair, so its
// centre path loops there and the hole between the strips' contacts is
// closed either by a patch or by the strip itself with the ball narrowed
// over the hole; either is measured against the ball asked. The ball
// narrowed by 0.2 % (8.4 / 7: 10.478 for 10.5) was handed out 0.022 off
// the ball at both tolerances, and by 1.01 % (the cube at 6 / 5 at 0.001)
// 0.076 off, reporting 0.0006 to 0.0009; the least narrowing that closes
// the hole is now the one kept, and a result off the ball beyond the
// tolerance is refused saying by how much (8.4 / 7 at 0.01 is built
// 0.0053 off, narrowed by 0.05 %, and the rest refused). Each loop's cut
// is now filled with the fan of sections of the ball standing at its
// crossing, which stays within a hair of the upright between its two
// contacts: every member is built on the ball asked.
TEST_F(FilletThreeEdgeContacts, ContactsOfTheTopsFilletLieOnTheirSupportsAndOnAtMostSlightlyNarrowedBalls) {
    const std::pair<Member, bool> members[] = {{{40, 40, 40, 8.4, 7, false, 0.01}, true},
                                               {{40, 40, 40, 8.4, 7, false, 0.001}, true},
                                               {{40, 40, 40, 8.4, 7, true, 0.001}, true},
                                               {{60, 45, 35, 3.6, 3, true, 0.01}, true},
                                               {{40, 40, 40, 3.6, 3, false, 0.01}, true},
                                               {{40, 40, 40, 6, 5, false, 0.001}, true}};
    for (const auto& [k, mustBuild] : members) {
        SCOPED_TRACE(testing::Message() << "box " << k.a << " x " << k.b << " x " << k.c << ", upright " << k.ru
                                        << ", top " << k.rt << (k.sidesFirst ? ", the sides first" : "")
                                        << ", tolerance " << k.tolerance);
        std::printf("box %g x %g x %g, upright %g, top %g%s, tolerance %g\n", k.a, k.b, k.c, k.ru, k.rt,
                    k.sidesFirst ? ", the sides first" : "", k.tolerance);
        three_edge_contacts::ExpectOnTheBallOrRefused(k, three_edge_contacts::MeasureMember(k), mustBuild);
    }
}

}  // namespace

namespace {

// Where the contacts round the upright nearly cross on the top (the cube,
// upright 3.6, top 3, at 0.01), the patch closing the hole between the
// strips cut either side of the loop met the top 0.017 farther from the
// sides than the ball does, over a stretch 0.25 long at (35.44, 35.43,
// 40), the run reporting 0.0008: it rounded the corner the ball's contact
// on the top makes there. Such a patch is now measured against the ball
// where a ball touches, and refused; the strip with the ball narrowed by
// 0.2 % closes the hole 0.0094 off. On the cube at upright 6, top 5, at
// 0.001 no closing comes within the tolerance of the ball (narrowed by
// 0.05 % it lay 0.0038 off), and it was refused saying so. The fans of
// the balls standing at the loops' crossings close both within a few
// ten-thousandths of the ball.
TEST_F(FilletThreeEdgeContacts, ContactsWhereTheStripsRoundTheUprightNearlyCrossAreNoWiderThanTheBall) {
    const std::pair<Member, bool> members[] = {{{40, 40, 40, 3.6, 3, false, 0.01}, true},
                                               {{40, 40, 40, 3.6, 3, true, 0.01}, true},
                                               {{40, 40, 40, 6, 5, false, 0.001}, true}};
    for (const auto& [k, mustBuild] : members) {
        SCOPED_TRACE(testing::Message() << "box " << k.a << " x " << k.b << " x " << k.c << ", upright " << k.ru
                                        << ", top " << k.rt << (k.sidesFirst ? ", the sides first" : "")
                                        << ", tolerance " << k.tolerance);
        three_edge_contacts::ExpectOnTheBallOrRefused(k, three_edge_contacts::MeasureMember(k), mustBuild);
    }
}

// Members of our own: boxes of other proportions, upright / top pairs with
// the upright wider by 4 to 25 %, the top first and the sides first, at
// curvature continuity (the top's ball outgrowing the upright's tightest
// curvature) and at tangent continuity (the ball rolling round the
// upright cylinder), at the feature's tolerance and as the host's dialog
// sets the runs up (0.001); each within the tolerance of the ball asked
// or refused with its reason, as ExpectOnTheBallOrRefused asks. Those at
// 0.01 and at tangent continuity are built. Every member at curvature
// continuity was handed out off the ball beyond its tolerance before the
// closings were measured against it (4.2 / 3.5 at 0.001 0.027 off, 5.4 /
// 4.5 at 0.01 0.034, 2.4 / 2 at 0.01 0.015 wider on the top).
TEST_F(FilletThreeEdgeContacts, ThreeEdgeCornersOfOtherBoxesAndRadiiLieOnTheBallAskedOrAreRefused) {
    const std::pair<Member, bool> members[] = {
        {{50, 35, 45, 4.2, 3.5, false, 0.01}, true},
        {{50, 35, 45, 4.2, 3.5, true, 0.001}, true},
        {{60, 45, 35, 5.4, 4.5, false, 0.01}, true},
        {{40, 40, 40, 7.2, 6, true, 0.01}, true},
        {{45, 50, 40, 3, 2.5, false, 0.001, 2, true}, false},
        {{40, 40, 40, 2.4, 2, false, 0.01}, true},
        {{45, 50, 40, 4.8, 4, true, 0.01}, true},
        {{50, 35, 45, 6, 5, false, 0.01, 1}, true},
        {{40, 40, 40, 5.2, 5, true, 0.001, 1, true}, true},
        {{60, 45, 35, 3, 2.4, false, 0.01, 1}, true},
    };
    for (const auto& [k, mustBuild] : members) {
        SCOPED_TRACE(testing::Message() << "box " << k.a << " x " << k.b << " x " << k.c << ", upright " << k.ru
                                        << ", top " << k.rt << (k.sidesFirst ? ", the sides first" : "")
                                        << ", tolerance " << k.tolerance << ", continuity " << k.continuity
                                        << (k.asTheDialog ? ", as the host's dialog" : ""));
        std::printf("box %g x %g x %g, upright %g, top %g%s, tolerance %g, continuity %d%s\n", k.a, k.b, k.c, k.ru,
                    k.rt, k.sidesFirst ? ", the sides first" : "", k.tolerance, k.continuity,
                    k.asTheDialog ? ", as the host's dialog" : "");
        three_edge_contacts::ExpectOnTheBallOrRefused(k, three_edge_contacts::MeasureMember(k), mustBuild);
    }
}

}  // namespace

namespace {

// Members of our own where the top's ball outgrows the upright's tightest
// curvature by a hair (the upright a fifth or a quarter wider), held to
// 0.001: as the feature sets the runs up, every one has its loops' cuts
// closed by the fans of the balls standing at the crossings and is built
// on the ball asked; before, each was refused "FilletNotWithinTolerance"
// (the narrowed ball's strip lying off the ball). As the host's dialog
// sets the runs up (single spans), the fan's strips may still fold and the
// member is refused, with nothing handed out.
TEST_F(FilletThreeEdgeContacts, ThreeEdgeCornersWhereTheTopsBallOutgrowsTheUprightAreBuiltOnTheBallAtTheDialogsTolerance) {
    const std::pair<Member, bool> members[] = {
        {{45, 50, 40, 5.4, 4.5, false, 0.001}, true},
        {{50, 35, 45, 2.4, 2, true, 0.001}, true},
        {{60, 45, 35, 7.2, 6, false, 0.001}, true},
        {{40, 40, 40, 5, 4, true, 0.001}, true},
        {{40, 40, 40, 4.2, 3.5, true, 0.001, 2, true}, false},
        {{60, 45, 35, 6, 5, false, 0.001, 2, true}, false},
    };
    for (const auto& [k, mustBuild] : members) {
        SCOPED_TRACE(testing::Message() << "box " << k.a << " x " << k.b << " x " << k.c << ", upright " << k.ru
                                        << ", top " << k.rt << (k.sidesFirst ? ", the sides first" : "")
                                        << (k.asTheDialog ? ", as the host's dialog" : ""));
        std::printf("box %g x %g x %g, upright %g, top %g%s%s\n", k.a, k.b, k.c, k.ru, k.rt,
                    k.sidesFirst ? ", the sides first" : "", k.asTheDialog ? ", as the host's dialog" : "");
        three_edge_contacts::ExpectOnTheBallOrRefused(k, three_edge_contacts::MeasureMember(k), mustBuild);
    }
}

}  // namespace

namespace {

// The whole family by hand (not run in CI): three boxes, upright / top
// pairs with the upright a fifth wider (the top's ball outgrowing the
// upright's tightest curvature by a hair), the top first and the sides
// first, at 0.01 and 0.001; one line per member, built (with its measures)
// or refused (with its reason), each checked as ExpectOnTheBallOrRefused
// asks.
TEST_F(FilletThreeEdgeContacts, DISABLED_TheWholeFamilyOfTopsBallsOutgrowingTheUpright) {
    const double boxes[][3] = {{40, 40, 40}, {60, 45, 35}, {50, 35, 45}};
    const double pairs[][2] = {{2.4, 2}, {3.6, 3}, {4.8, 4}, {6, 5}, {7.2, 6}, {8.4, 7}};
    int built[2] = {0, 0}, count[2] = {0, 0};
    for (const double tolerance : {0.01, 0.001}) {
        const int t = tolerance < 0.005 ? 1 : 0;
        for (const auto& box : boxes) {
            for (const auto& pair : pairs) {
                for (const bool sidesFirst : {false, true}) {
                    const Member k{box[0], box[1], box[2], pair[0], pair[1], sidesFirst, tolerance};
                    SCOPED_TRACE(testing::Message() << "box " << k.a << " x " << k.b << " x " << k.c << ", upright "
                                                    << k.ru << ", top " << k.rt << (sidesFirst ? ", sides first" : "")
                                                    << ", tolerance " << tolerance);
                    const Offsets o = three_edge_contacts::MeasureMember(k);
                    std::string said;
                    for (const std::string& id : o.said) said += " " + id;
                    std::printf("FAMILY box %g x %g x %g upright %g top %g %s tolerance %g: %s reported %.6f "
                                "narrowest %.6f widest %.6f (rho %.4f)%s\n",
                                k.a, k.b, k.c, k.ru, k.rt, sidesFirst ? "sides-first" : "top-first", tolerance,
                                o.built ? "built" : "refused", o.reported, o.narrowest, o.widest, 1.5 * k.rt,
                                said.c_str());
                    ++count[t];
                    if (o.built) ++built[t];
                    three_edge_contacts::ExpectOnTheBallOrRefused(k, o, false);
                }
            }
        }
    }
    std::printf("FAMILY built %d of %d at 0.01, %d of %d at 0.001\n", built[0], count[0], built[1], count[1]);
}

}  // namespace
