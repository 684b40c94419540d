// Fillets between bicubic supports split along iso-lines into joined faces,
// run as the host's dialog sets the operator up: both ends cut at the
// supports' limits, so that the fillet runs on past the end of its chain
// until each contact leaves its support. A contact that leaves its face
// through a join with another face of the same support has not left the
// support: its run on goes on across that face to the support's limit, and
// the face beyond the join is cut along it. Measured on the result
// converted to OpenCASCADE against the same supports as one face each.
#include <gtest/gtest.h>

#include <BRepAdaptor_Curve.hxx>
#include <BRep_Tool.hxx>
#include <ShapeAnalysis_Surface.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "framework/HevKrErrorMessage.h"
#include "operators/base/tests/FreshFactoryTest.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "operators/fillet/tests/FilletFeatureDriver.h"
#include "operators/fillet/tests/FilletFeatureRun.h"
#include "operators/fillet/tests/FilletSplitFigures.h"
#include "operators/fillet/tests/FilletSupportPairs.h"
#include "topology/HevKrTopBody.h"

using namespace split_supports;
using fillet_feature::FeatureRun;

class FilletSplitBicubic : public UtilityTest::FreshFactoryTest {
protected:
    void TearDown() override {
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        UtilityTest::FreshFactoryTest::TearDown();
    }
};

namespace {

// How far the free edges of the result that lie on a support stray from
// that support's own free boundary (its limits): the largest distance of a
// point of theirs (seven inside each) lying on a support (within the runs'
// tolerance 0.01 by `to`) from that support's free edges, taken from the
// point's foot on the support: a fillet's end section rises off its support
// from the contact's end on the support's limit, and its points near the
// support lie as far from the limit as they lie above the support (at
// curvature continuity it leaves the floor so slowly that a point of it
// 0.016 above the floor's limit lies within 0.02 of the floor). A free edge
// along a join of a support's faces lies on the support, far from its
// limits.
double FarthestFreeEdgeInsideSupports(const Figures& f, const Distance to[2], const Holder wholes[2],
                                      const Figures supports[2]) {
    double farthest = 0.0;
    for (const TopoDS_Edge& edge : f.freeEdges) {
        const BRepAdaptor_Curve curve(edge);
        for (int k = 1; k < 8; ++k) {
            const double t = curve.FirstParameter() + (curve.LastParameter() - curve.FirstParameter()) * k / 8.0;
            const gp_Pnt p = curve.Value(t);
            for (int s = 0; s < 2; ++s) {
                if (!(to[s](p) < 0.01)) continue;
                Krx3DPoint foot;
                HevKrRefPtr<HevKrTopBody>(wholes[s])->ClosestPoint(Krx3DPoint(p.X(), p.Y(), p.Z()), &foot, nullptr,
                                                                   0.0);
                const gp_Pnt onSupport(foot[0], foot[1], foot[2]);
                farthest = std::max(farthest, DistanceToEdges(onSupport, supports[s].freeEdges));
            }
        }
    }
    return farthest;
}


// The fillet's end edges in the result: its free edges whose middle lies
// off both supports (farther than 0.02 from each, as given) — the sections
// that close the fillet where its contacts reach the supports' limits.
// For each, the farthest its curve lies from the surface of the fillet
// face it bounds (OpenCASCADE's foot on that surface, boundary included,
// at 201 even parameters), and the farthest either of its ends lies from a
// support. `edges` counts them.
struct EndEdgeFigures {
    int edges = 0;
    double offFace = 0.0, endsOffSupports = 0.0;
    // The largest angle (degrees) between an end edge's tangent at its end
    // and the tangent of the support's free edge meeting it there.
    double kink = 0.0;
    gp_Pnt whereOff;
};

EndEdgeFigures MeasureEndEdges(const Figures& f, const Distance to[2]) {
    EndEdgeFigures e;
    for (const TopoDS_Edge& edge : f.freeEdges) {
        const BRepAdaptor_Curve curve(edge);
        const double t0 = curve.FirstParameter(), t1 = curve.LastParameter();
        const gp_Pnt middle = curve.Value(0.5 * (t0 + t1));
        if (to[0](middle) < 0.02 || to[1](middle) < 0.02) continue;
        // The fillet face the edge bounds: the one holding it, else the
        // one its middle lies on.
        const TopoDS_Face* owner = nullptr;
        for (const TopoDS_Face& face : f.faceShapes[2]) {
            for (TopExp_Explorer it(face, TopAbs_EDGE); it.More() && !owner; it.Next()) {
                if (it.Current().IsSame(edge)) owner = &face;
            }
        }
        if (owner == nullptr) {
            double nearest = 1e300;
            for (const TopoDS_Face& face : f.faceShapes[2]) {
                const double d = DistanceToFaces(middle, {face});
                if (d < nearest) nearest = d, owner = &face;
            }
        }
        if (owner == nullptr) continue;
        ++e.edges;
        const Handle(ShapeAnalysis_Surface) surface = new ShapeAnalysis_Surface(BRep_Tool::Surface(*owner));
        for (int k = 0; k <= 200; ++k) {
            const gp_Pnt p = curve.Value(t0 + (t1 - t0) * k / 200.0);
            surface->ValueOfUV(p, 1e-9);
            if (surface->Gap() > e.offFace) e.offFace = surface->Gap(), e.whereOff = p;
        }
        for (const double t : {t0, t1}) {
            gp_Pnt p;
            gp_Vec d;
            curve.D1(t, p, d);
            e.endsOffSupports = std::max(e.endsOffSupports, std::min(to[0](p), to[1](p)));
            for (const TopoDS_Edge& other : f.freeEdges) {
                if (other.IsSame(edge)) continue;
                const BRepAdaptor_Curve c(other);
                for (const double s : {c.FirstParameter(), c.LastParameter()}) {
                    gp_Pnt q;
                    gp_Vec dq;
                    c.D1(s, q, dq);
                    if (q.Distance(p) > 0.002 || d.Magnitude() < 1e-12 || dq.Magnitude() < 1e-12) continue;
                    const double cosine = std::min(1.0, std::fabs(d.Normalized().Dot(dq.Normalized())));
                    e.kink = std::max(e.kink, std::acos(cosine) * 180.0 / M_PI);
                }
            }
        }
    }
    return e;
}

// A member of the split tables below: the radius, the continuity and the
// iso-lines the floor and the wall are cut along.
struct SplitCase {
    double r;
    int continuity;
    std::vector<double> floorU, floorV, wallU, wallV;
    // Whether the member is to be built: the one-face run builds it (at
    // the same tolerances or, refused there, at the feature's) and
    // nothing is known to stand in the way of the split one.
    bool built = false;
};

// The whole supports' figures and the one-face run's, the same for every
// member of a radius, continuity and tolerance: made once per program and
// shared by the members and tables that ask for them.
struct OneFaceReference {
    FeatureRun run;          // its outcome alone (no operator kept)
    bool fellBack = false;   // refused at 0.001, made at the feature's 0.01
    std::string refused;     // the messages of that refusal
    std::string said;        // the messages after the run compared with
    Figures one;
};

const Figures* WholeSupportsFigures(const Distance toSupport[2], const Holder& floorWhole, const Holder& wallWhole) {
    static const std::vector<Figures> supports{Measure(floorWhole, toSupport[0], toSupport[1]),
                                               Measure(wallWhole, toSupport[0], toSupport[1])};
    return supports.data();
}

const OneFaceReference& OneFaceRun(double r, int continuity, bool dialogs, const Holder& floorWhole,
                                   const Holder& wallWhole, int sign1, int sign2, const Distance toSupport[2]) {
    static std::map<std::tuple<double, int, bool, int, int>, OneFaceReference> made;
    const auto key = std::make_tuple(r, continuity, dialogs, sign1, sign2);
    const auto found = made.find(key);
    if (found != made.end()) return found->second;
    OneFaceReference ref;
    FeatureRun reference =
        fillet_feature::RunAsTheHostsDialog(floorWhole, wallWhole, sign1, sign2, r, continuity, dialogs);
    // Where the one-face run is refused at the dialog's tolerances, the
    // areas are compared with the one-face run at the feature's (0.01).
    if (dialogs && !reference.ran) {
        ref.fellBack = true;
        ref.refused = fillet_feature::ErrorsSaid();
        reference = fillet_feature::RunAsTheHostsDialog(floorWhole, wallWhole, sign1, sign2, r, continuity, false);
    }
    ref.said = fillet_feature::ErrorsSaid();
    ref.one = Measure(reference.op->filletResult, toSupport[0], toSupport[1]);
    ref.run.ran = reference.ran;
    ref.run.trimmed = reference.trimmed;
    return made.emplace(key, std::move(ref)).first->second;
}

// The member run as the host's dialog sets it up against the one-face run:
// built as one valid shell with both supports trimmed, no free edge of the
// result lying on a support away from that support's limits, and the
// wall's and floor's areas within 0.5 % of the one-face run's; or refused
// with its reason, nothing handed out and both supports as they were. With
// `dialogs` both runs are made at the dialog's own tolerances (0.001).
void ExpectRunOnToTheLimits(const SplitCase& c, bool dialogs = false) {
    const HevKrRefPtr<KrxNurbsDiPar> floor = SEdgeFloor(), wall = SEdgeWall();
    const Holder floorWhole(UtilityTest::SurfaceBody(floor)), wallWhole(UtilityTest::SurfaceBody(wall));
    const auto to = split_supports::DistanceToBody;
    const Distance toSupport[2] = {to(floorWhole), to(wallWhole)};
    const Figures* supports = WholeSupportsFigures(toSupport, floorWhole, wallWhole);
    const int sign1 = fillet_feature::SideOf(floorWhole, Krx3DPoint(15, -7, 0), Krx3DVector(0, 0, 1));
    const int sign2 = fillet_feature::SideOf(wallWhole, Krx3DPoint(15, 0, 7), Krx3DVector(0, -1, 0));
    const std::string name = split_supports::SplitName(c.r, c.continuity, c.floorU, c.floorV, c.wallU, c.wallV);
    SCOPED_TRACE(name + (dialogs ? " at 0.001" : ""));
    const OneFaceReference& reference =
        OneFaceRun(c.r, c.continuity, dialogs, floorWhole, wallWhole, sign1, sign2, toSupport);
    if (reference.fellBack) {
        std::printf("  the one-face run at 0.001 refused [%s]: compared with it at 0.01\n", reference.refused.c_str());
    }
    const Figures& one = reference.one;
    ASSERT_TRUE(fillet_feature::OneWholeShell(reference.run, one)) << reference.said;
    const Holder first(fillet_pairs::JoinedFaces(PiecesUV(floor, c.floorU, c.floorV)));
    const Holder second(fillet_pairs::JoinedFaces(PiecesUV(wall, c.wallU, c.wallV)));
    const Figures before[2] = {Measure(first, toSupport[0], toSupport[1]),
                               Measure(second, toSupport[0], toSupport[1])};
    const FeatureRun run =
        fillet_feature::RunAsTheHostsDialog(first, second, sign1, sign2, c.r, c.continuity, dialogs);
    const Figures f = Measure(run.op->filletResult, toSupport[0], toSupport[1]);
    const Holder wholes[2] = {floorWhole, wallWhole};
    const double inside = FarthestFreeEdgeInsideSupports(f, toSupport, wholes, supports);
    std::printf("%-58s%s run %d, trimmed %d; floor %.3f (one face %.3f), wall %.3f (%.3f), fillet %.3f (%.3f), "
                "free %.3f (%.3f), free edge inside a support %.2e, %d shell(s), valid %d [%s]\n",
                name.c_str(), dialogs ? " 0.001" : "", int(run.ran), run.trimmed, f.area[0], one.area[0], f.area[1],
                one.area[1], f.area[2], one.area[2], f.freeBoundary, one.freeBoundary, inside, f.shells, int(f.valid),
                fillet_feature::ErrorsSaid().c_str());
    if (!run.ran) {
        EXPECT_FALSE(c.built) << "refused where the one-face run builds";
        EXPECT_EQ(run.trimmed, 0);
        EXPECT_FALSE(run.op->filletResult);
        EXPECT_TRUE(HevKrErrorMsgHandler::Instance()->GetLastMessage(HevKrMessageError).Get() != nullptr);
        const Figures now[2] = {Measure(first, toSupport[0], toSupport[1]),
                                Measure(second, toSupport[0], toSupport[1])};
        for (int k = 0; k < 2; ++k) {
            EXPECT_EQ(now[k].faces, before[k].faces);
            EXPECT_EQ(now[k].area[k], before[k].area[k]);
        }
        return;
    }
    EXPECT_TRUE(fillet_feature::OneWholeShell(run, f));
    EXPECT_LT(inside, 0.01);
    for (int k = 0; k < 2; ++k) EXPECT_NEAR(f.area[k], one.area[k], 0.005 * one.area[k]) << k;
}

}  // namespace

// The bicubic floor and wall on the S-shaped edge, split along iso-lines
// where the contacts leave them near the fillet's ends (the wall along its
// length near either end, the floor across its length near either end, both
// at once, with splits elsewhere too), at both continuities, run as the
// host's dialog sets it up. Each is built as one valid shell with both
// supports trimmed, no free edge of the result lying on a support away from
// that support's limits (a contact that stopped at a join would leave the
// faces beyond it uncut along the join), and the wall's and floor's areas
// within 0.5 % of the one-face run's; or refused with its reason, nothing
// handed out and both supports as they were.
TEST_F(FilletSplitBicubic, AContactLeavingItsFaceThroughAJoinRunsOnToItsSupportsLimitAsTheHostsDialogSetsTheRunUp) {
    const SplitCase cases[] = {
        {5.9, 2, {0.4415}, {0.70}, {0.93}, {}},
        {5.9, 2, {}, {}, {0.93}, {}},
        {5.9, 1, {}, {}, {0.93}, {}},
        {3.0, 2, {}, {}, {0.9}, {}},
        {4.5, 1, {}, {0.6}, {0.95}, {}},
        {4.0, 1, {}, {}, {0.96}, {}},
        {3.0, 2, {}, {}, {0.04}, {}},
        {3.5, 1, {}, {}, {0.03, 0.95}, {0.5}},
        {5.0, 1, {}, {0.97}, {}, {}},
        {5.0, 2, {}, {0.03}, {}, {}},
        {2.5, 1, {0.3}, {0.96}, {0.94}, {}},
    };
    for (const SplitCase& c : cases) ExpectRunOnToTheLimits(c);
}

// The same family at the dialog's own tolerances (0.001 and a tenth of a
// degree): splits where the contacts leave a face near either end of the
// fillet, across the middle, and both supports split at once, at both
// continuities and radii 2 to 5. The same measures against the one-face run
// at those tolerances.
TEST_F(FilletSplitBicubic, AtTheDialogsTolerancesAContactLeavingItsFaceThroughAJoinRunsOnToItsSupportsLimit) {
    const SplitCase cases[] = {
        {3.5, 1, {}, {}, {0.03}, {0.5}, true},
        {3.5, 1, {}, {}, {0.03, 0.95}, {0.5}, true},
        {3.5, 1, {}, {}, {0.95}, {}, true},
        {5.0, 1, {}, {0.97}, {}, {}, true},
        {4.5, 1, {}, {0.6}, {0.95}, {}, true},
        {4.5, 2, {}, {0.6}, {0.95}, {}, true},
        {2.5, 2, {}, {}, {0.96}, {}, true},
        {3.0, 1, {0.5}, {0.5}, {}, {0.5}, true},
        {4.0, 2, {}, {0.45}, {0.5}, {}, true},
        {5.0, 2, {}, {0.02, 0.98}, {}, {}, true},
        {2.0, 2, {}, {}, {0.97}, {0.35}, true},
        {4.0, 1, {}, {}, {0.04}, {}, true},
        // Both supports cut near the fillet's start, the floor's contact
        // crossing its cut along its length there too in the second.
        {2.0, 1, {}, {0.04}, {0.06}, {}, true},
        {4.0, 1, {0.3}, {0.93}, {0.04}, {}, true},
    };
    for (const SplitCase& c : cases) ExpectRunOnToTheLimits(c, true);
}

// The floor cut along its length beside the contact (u 0.1 to 0.2, about 2
// from the edge, where the contacts of radii 1.5 to 3 lie), alone and with
// cuts across it or the wall near either end, at both continuities: the
// end strip's curve at x = 30 runs from the floor's limit to the strip's
// corner on the wall, and its image on the strip pokes a hair past the
// strip's end there. Each member as the others in this file: built as one
// valid shell with no free edge on a support away from its limits (a strip
// cut short would leave the wall's trim running on as a free edge), or
// refused with both supports as they were.
TEST_F(FilletSplitBicubic, AFloorCutAlongItsLengthBesideTheContactAtASmallRadiusRunsOnToItsLimit) {
    const SplitCase cases[] = {
        {2.0, 1, {0.14}, {}, {}, {}},
        {2.0, 2, {0.14}, {}, {}, {}},
        {1.5, 1, {0.1}, {}, {}, {}},
        {1.5, 2, {0.12}, {}, {}, {}},
        {2.5, 1, {0.17}, {}, {}, {}},
        {3.0, 1, {0.2}, {}, {}, {}},
        {3.0, 2, {0.18}, {}, {}, {}},
        {2.0, 1, {0.14}, {0.03}, {}, {}, true},
        {2.0, 1, {0.14}, {0.97}, {}, {}},
        {1.5, 1, {0.11}, {0.5}, {}, {}},
        {2.5, 2, {0.15}, {}, {0.96}, {}},
        {2.0, 1, {0.16}, {}, {0.04}, {}},
    };
    for (const SplitCase& c : cases) ExpectRunOnToTheLimits(c);
}

// The same wall cut at u = 0.93, its face beyond the join bent away from
// the fillet (its rows pushed back from the join on, by up to `bend`, its
// order across raised so that it joins the other face only along their
// edge): the contact's run on past the floor's end crosses the join onto a
// face that does not continue the one the fillet was traced on. Refused
// naming why, nothing handed out, both supports as they were.
TEST_F(FilletSplitBicubic, ARunOnAcrossAJoinOntoAFaceBentAwayIsRefusedNamingWhy) {
    const HevKrRefPtr<KrxNurbsDiPar> floor = SEdgeFloor(), wall = SEdgeWall();
    const Holder floorWhole(UtilityTest::SurfaceBody(floor)), wallWhole(UtilityTest::SurfaceBody(wall));
    const int sign1 = fillet_feature::SideOf(floorWhole, Krx3DPoint(15, -7, 0), Krx3DVector(0, 0, 1));
    const int sign2 = fillet_feature::SideOf(wallWhole, Krx3DPoint(15, 0, 7), Krx3DVector(0, -1, 0));
    const Distance none = [](const gp_Pnt&) { return 1.0; };
    for (const double bend : {0.15, 0.4}) {
        for (const int continuity : {1, 2}) {
            SCOPED_TRACE("bend " + std::to_string(bend) + ", c" + std::to_string(continuity));
            Surfaces pieces = SplitAt(wall, 0.93, 0);
            HevKrRefPtr<KrxNurbsDiPar> beyond = HevKrRefPtr<KrxNurbsDiPar>::Adopt(new KrxNurbsDiPar(*pieces[1]));
            ASSERT_TRUE(beyond->ElevateOrderV(1));
            const int nu = beyond->GetNumberOfControlPointsU(), nv = beyond->GetNumberOfControlPointsV();
            for (int i = 1; i < nu; ++i) {
                for (int j = 0; j < nv; ++j) {
                    Krx3DPoint p;
                    beyond->GetControlPoint(i, j, p);
                    beyond->SetControlPoint(i, j, Krx3DPoint(p[0], p[1] + bend * i / (nu - 1), p[2]));
                }
            }
            const Holder first(fillet_pairs::JoinedFaces({floor}));
            const Holder second(fillet_pairs::JoinedFaces({pieces[0], beyond}));
            ASSERT_EQ(HevKrRefPtr<HevKrTopBody>(second)->GetNumberOfFaces(), 2);
            const Figures before[2] = {Measure(first, none, none), Measure(second, none, none)};
            const FeatureRun run =
                fillet_feature::RunAsTheHostsDialog(first, second, sign1, sign2, 5.9, continuity, false);
            std::printf("bend %.2f c%d: run %d, trimmed %d [%s]\n", bend, continuity, int(run.ran), run.trimmed,
                        fillet_feature::ErrorsSaid().c_str());
            EXPECT_FALSE(run.ran);
            EXPECT_EQ(run.trimmed, 0);
            EXPECT_FALSE(run.op->filletResult);
            EXPECT_TRUE(fillet_pairs::Posted("FilletRunOnOffSupport")) << fillet_feature::ErrorsSaid();
            const Figures now[2] = {Measure(first, none, none), Measure(second, none, none)};
            for (int k = 0; k < 2; ++k) {
                EXPECT_EQ(now[k].faces, before[k].faces);
                EXPECT_EQ(now[k].area[2], before[k].area[2]);
            }
        }
    }
}

// The floor cut near either end across its length (where the strip's end
// piece before the cut is a few tenths long and is chained to the strip
// beyond it), or cut along its length beside the contact and across it near
// an end (so that a panel between the wall and the contact lies wholly under
// the fillet, or the contact clips the corner where the two cuts meet), the
// wall cut near either end, at radii 1.5 to 3, both continuities and both
// tolerance sets. Every member marked so is built as the one-face run is
// (one valid shell, both supports trimmed, no free edge on a support away
// from its limits, the supports' areas within 0.5 % of the one-face run's);
// the others are built so or refused with both supports as they were.
TEST_F(FilletSplitBicubic, ACutNearAnEndOrAPanelUnderTheFilletIsTrimmedAsTheOneFaceRun) {
    struct Member {
        SplitCase split;
        bool dialogs;
    };
    const Member members[] = {
        {{2.0, 1, {}, {0.02}, {}, {}, true}, true},
        {{3.0, 1, {}, {0.03}, {}, {}, true}, true},
        {{2.0, 1, {}, {0.04}, {}, {}, true}, true},
        {{2.0, 2, {}, {0.04}, {}, {}, true}, true},
        {{3.0, 2, {}, {0.06}, {}, {}, true}, true},
        {{2.0, 1, {}, {0.96}, {}, {}, true}, true},
        {{2.5, 2, {}, {0.98}, {}, {}, true}, true},
        {{2.0, 1, {0.14}, {0.03}, {}, {}, true}, false},
        {{2.0, 1, {0.14}, {0.03}, {}, {}, true}, true},
        {{2.0, 1, {0.14}, {0.05}, {}, {}, true}, false},
        {{2.0, 1, {0.14}, {0.05}, {}, {}, true}, true},
        {{2.5, 1, {0.17}, {0.03}, {}, {}, true}, false},
        {{1.5, 2, {0.1}, {0.03}, {}, {}, true}, false},
        {{1.5, 1, {0.12}, {0.95}, {}, {}, true}, false},
        {{3.0, 1, {0.2}, {0.95}, {}, {}, true}, true},
        {{3.0, 2, {0.18}, {0.97}, {}, {}, true}, true},
        {{2.0, 1, {}, {}, {0.04}, {}, true}, true},
        {{3.0, 2, {}, {}, {0.96}, {}, true}, false},
    };
    for (const Member& m : members) ExpectRunOnToTheLimits(m.split, m.dialogs);
}

// Both supports cut across the fillet close together, the floor along an
// iso-line v and the wall along an iso-line u, a short way apart (0.01 to
// 0.1 of parameter, either cut first) near the fillet's start or its end:
// the chain there holds a short piece of the trace between the fillet's end
// section and a cut, or between the two cuts, on another pair of faces than
// its neighbour's and joined to it, and the fillet's run on past that end
// crosses both joins. Radii 2 to 5, both continuities, at the feature's
// tolerances and at the dialog's. Each member is built as one valid shell
// with both supports trimmed to their limits, by the same measure as the
// tables above against the one-face run; or, where marked, refused with its
// reason and both supports as they were. At curvature continuity the
// one-face run is not built at radii 4 and 4.5 at the feature's tolerances
// (the reference is missing there): those members are run at the dialog's
// alone, as are the four last.
TEST_F(FilletSplitBicubic, CutsOnBothSupportsAShortWayApartNearEitherEndRunOnToTheSupportsLimits) {
    struct Member {
        SplitCase split;
        bool atFeatureTolerances = true;
    };
    const Member members[] = {
        // Near the start.
        {{2.0, 1, {}, {0.03}, {0.05}, {}, true}},
        {{2.0, 1, {}, {0.04}, {0.09}, {}, true}},
        {{2.0, 1, {}, {0.06}, {0.11}, {}, true}},
        {{2.0, 2, {}, {0.02}, {0.1}, {}, true}},
        {{2.0, 2, {}, {0.07}, {0.04}, {}, true}},
        {{2.5, 2, {}, {0.06}, {0.04}, {}, true}},
        {{3.0, 1, {}, {0.05}, {0.07}, {}, true}},
        {{3.0, 1, {}, {0.07}, {0.04}, {}, true}},
        {{3.0, 2, {}, {0.08}, {0.1}, {}, true}},
        {{3.0, 2, {}, {0.09}, {0.14}, {}, true}},
        {{3.5, 2, {}, {0.08}, {0.03}, {}, true}},
        {{4.0, 1, {}, {0.07}, {0.08}, {}, true}},
        {{4.0, 1, {}, {0.07}, {0.09}, {}, true}},
        {{4.0, 1, {}, {0.08}, {0.13}, {}, true}},
        {{4.5, 2, {}, {0.09}, {0.1}, {}, true}, false},
        {{5.0, 1, {}, {0.1}, {0.02}, {}, true}},
        {{5.0, 1, {}, {0.08}, {0.1}, {}, true}},
        {{5.0, 1, {}, {0.09}, {0.11}, {}, true}},
        // Near the end.
        {{2.0, 1, {}, {0.93}, {0.96}, {}, true}},
        {{2.0, 1, {}, {0.91}, {0.89}, {}, true}},
        {{2.0, 2, {}, {0.96}, {0.94}, {}, true}},
        {{2.5, 1, {}, {0.97}, {0.95}, {}, true}},
        {{3.0, 2, {}, {0.93}, {0.96}, {}, true}},
        {{3.0, 1, {}, {0.99}, {0.91}, {}, true}},
        {{3.5, 1, {}, {0.95}, {0.96}, {}, true}},
        {{4.0, 2, {}, {0.98}, {0.92}, {}, true}, false},
        {{4.5, 1, {}, {0.94}, {0.93}, {}, true}},
        {{5.0, 1, {}, {0.92}, {0.97}, {}, true}},
        // Once refused where the one-face run builds: the fillet not
        // joined to its trimmed supports (its run on past the start crossing
        // the floor's cut inside its strip), and the end curve at the far
        // end tried on the whole strip while the face trim cuts it after the
        // start's.
        {{3.0, 1, {}, {0.04}, {0.09}, {}, true}, false},
        {{4.0, 1, {}, {0.06}, {0.11}, {}, true}, false},
        {{5.0, 1, {}, {0.04}, {0.01}, {}, true}, false},
        {{5.0, 1, {}, {0.05}, {0.02}, {}, true}, false},
    };
    for (const Member& m : members) {
        if (m.atFeatureTolerances) ExpectRunOnToTheLimits(m.split);
        ExpectRunOnToTheLimits(m.split, true);
    }
}

// Runs that stopped a contact short of its support's limit while that
// support's trim ran on to it, leaving a free edge of the result inside the
// support, and the runs around them: the floor cut across near either end,
// alone or with the wall cut near the same end, at radii 1.75 to 2.5 and
// both continuities, and the supports as one face each at radii 1.25 to
// 1.75 (where the end curve ran off the strip's end by more than the
// dialog's thousandth), at both tolerance sets. Every member is built as
// one valid shell with no free edge on a support away from its limits and
// the supports' areas within 0.5 % of the one-face run's, or refused with
// its reason, nothing handed out and both supports as they were.
TEST_F(FilletSplitBicubic, AContactStoppedShortOfItsSupportsLimitIsBuiltToTheLimitOrRefused) {
    struct Member {
        SplitCase split;
        bool dialogs;
    };
    const Member members[] = {
        {{2.0, 1, {}, {0.07}, {0.05}, {}}, true},
        {{2.0, 1, {}, {0.09}, {0.05}, {}}, true},
        {{2.0, 1, {}, {0.08}, {0.06}, {}}, true},
        {{2.0, 2, {}, {0.08}, {0.05}, {}}, true},
        {{2.25, 1, {}, {0.08}, {0.05}, {}}, true},
        {{1.75, 1, {}, {0.08}, {0.05}, {}}, true},
        {{2.0, 1, {}, {0.08}, {0.05}, {}}, false},
        {{2.0, 1, {}, {0.08}, {}, {}}, true},
        {{2.0, 1, {}, {}, {0.05}, {}}, true},
        {{2.0, 1, {}, {0.92}, {0.95}, {}}, true},
        {{2.5, 1, {}, {0.06}, {}, {}}, false},
        {{2.5, 1, {}, {0.05}, {}, {}}, false},
        {{2.5, 1, {}, {0.07}, {}, {}}, false},
        {{2.5, 1, {}, {0.06}, {}, {}}, true},
        {{2.5, 1, {}, {0.94}, {}, {}}, true},
        {{2.5, 1, {}, {0.93}, {}, {}}, true},
        {{2.5, 1, {}, {0.95}, {}, {}}, true},
        {{2.5, 1, {}, {0.94}, {}, {}}, false},
        {{1.5, 1, {}, {}, {}, {}}, true},
        {{1.5, 1, {}, {}, {}, {}}, false},
        {{1.5, 2, {}, {}, {}, {}}, true},
        {{1.25, 1, {}, {}, {}, {}}, true},
        {{1.75, 1, {}, {}, {}, {}}, true},
        {{1.5, 1, {}, {0.5}, {}, {}}, true},
    };
    for (const Member& m : members) ExpectRunOnToTheLimits(m.split, m.dialogs);
}

// The floor cut across at v 0.08 and the wall at u 0.04 or 0.05, r 2 at
// tangent continuity, at the dialog's thousandth: at the end where the wall's
// contact runs to the strip's corner, the end curve made in space comes onto
// the strip from a hair past its end and cuts nothing, and the end was
// refitted short, the wall's trim running on to the wall's limit as a free
// edge 0.685 inside the wall (fillet 96.255 against the one-face run's
// 97.606). Built to the supports' limits as the one-face run.
TEST_F(FilletSplitBicubic, ACutFloorAndWallWhoseEndCurveMissedTheStripReachTheWallsLimit) {
    const SplitCase cases[] = {
        {2.0, 1, {}, {0.08}, {0.05}, {}, true},
        {2.0, 1, {}, {0.08}, {0.04}, {}, true},
    };
    for (const SplitCase& c : cases) ExpectRunOnToTheLimits(c, true);
}

// The floor cut across near either end of the fillet (v 0.06 to 0.1, 0.9 to
// 0.94) and the wall along its length 0.02 to 0.05 from it, to either side,
// at radii 1.75 to 3, both continuities, at the feature's tolerances and at
// the dialog's. Each member is built as one valid shell with no free edge of
// the result on a support away from that support's limits (measured on the
// result in OpenCASCADE against the supports as one face) and the supports'
// areas within 0.5 % of the one-face run's, or, where not marked built,
// refused with its reason, nothing handed out and both supports as they
// were.
TEST_F(FilletSplitBicubic, AFloorCutAcrossAndAWallCutNearTheSameEndAreBuiltToTheLimitsOrRefused) {
    const SplitCase members[] = {
        // Near the start.
        {1.75, 1, {}, {0.06}, {0.03}, {}, true},
        {2.0, 1, {}, {0.1}, {0.06}, {}, true},
        {2.0, 2, {}, {0.09}, {0.05}, {}, true},
        {2.0, 1, {}, {0.08}, {0.12}, {}, true},
        {2.25, 1, {}, {0.07}, {0.04}, {}, true},
        {2.5, 2, {}, {0.08}, {0.04}, {}, true},
        {2.5, 1, {}, {0.07}, {0.1}, {}, true},
        {2.75, 1, {}, {0.1}, {0.07}, {}, true},
        {3.0, 1, {}, {0.06}, {0.02}, {}, true},
        {3.0, 2, {}, {0.1}, {0.05}, {}, true},
        // Near the end.
        {1.75, 1, {}, {0.92}, {0.95}, {}, true},
        {1.75, 1, {}, {0.92}, {0.96}, {}, true},
        {1.75, 1, {}, {0.93}, {0.95}, {}, true},
        {1.75, 1, {}, {0.9}, {0.94}, {}, true},
        {2.0, 1, {}, {0.94}, {0.97}, {}, true},
        {2.0, 2, {}, {0.91}, {0.96}, {}, true},
        {2.25, 1, {}, {0.93}, {0.9}, {}, true},
        {2.5, 1, {}, {0.9}, {0.94}, {}, true},
        {2.75, 2, {}, {0.94}, {0.98}, {}, true},
        {3.0, 1, {}, {0.92}, {0.96}, {}, true},
        {3.0, 2, {}, {0.9}, {0.87}, {}, true},
    };
    for (const SplitCase& m : members) {
        ExpectRunOnToTheLimits(m);
        ExpectRunOnToTheLimits(m, true);
    }
}

// Both supports cut across the fillet a short way apart near its start or
// its end (0.01 to 0.12 of parameter, either cut first), at radii 3 to 5.5,
// both continuities and both tolerance sets. Near the start the fillet's
// run on past its first section crosses the floor's cut inside the strip
// (its contact meets a corner of the cut floor's faces in the middle of
// its edge) and ends on the wall a hair past the wall's cut on spans
// shorter than the join's tolerance; the strip cut at its start first must
// still be cut by its end curve at the far end. Each member is built as the
// one-face run is: one valid shell, both supports trimmed, no free edge on
// a support away from its limits, the supports' areas within 0.5 % of the
// one-face run's.
TEST_F(FilletSplitBicubic, CutsOnBothSupportsNearAnEndAreJoinedAndCutAsTheOneFaceRun) {
    struct Member {
        SplitCase split;
        bool dialogs;
    };
    const Member members[] = {
        // Near the start.
        {{3.0, 1, {}, {0.03}, {0.08}, {}, true}, true},
        {{3.0, 1, {}, {0.05}, {0.1}, {}, true}, false},
        {{3.0, 2, {}, {0.04}, {0.12}, {}, true}, true},
        {{3.5, 1, {}, {0.04}, {0.12}, {}, true}, true},
        {{3.5, 2, {}, {0.06}, {0.07}, {}, true}, true},
        {{4.0, 1, {}, {0.05}, {0.1}, {}, true}, true},
        {{4.0, 2, {}, {0.07}, {0.12}, {}, true}, true},
        {{4.5, 1, {}, {0.05}, {0.11}, {}, true}, false},
        {{4.5, 1, {}, {0.02}, {0.05}, {}, true}, true},
        {{5.0, 1, {}, {0.03}, {0.01}, {}, true}, true},
        {{5.0, 1, {}, {0.06}, {0.03}, {}, true}, true},
        {{5.5, 1, {}, {0.04}, {0.02}, {}, true}, false},
        {{5.5, 1, {}, {0.05}, {0.01}, {}, true}, true},
        // Near the end.
        {{3.0, 1, {}, {0.96}, {0.91}, {}, true}, true},
        {{3.0, 2, {}, {0.9}, {0.95}, {}, true}, false},
        {{3.5, 2, {}, {0.92}, {0.97}, {}, true}, true},
        {{4.0, 1, {}, {0.94}, {0.89}, {}, true}, true},
        {{4.5, 1, {}, {0.97}, {0.99}, {}, true}, false},
        {{5.0, 1, {}, {0.96}, {0.99}, {}, true}, true},
        {{5.0, 2, {}, {0.95}, {0.98}, {}, true}, true},
        {{5.5, 1, {}, {0.93}, {0.97}, {}, true}, true},
    };
    for (const Member& m : members) ExpectRunOnToTheLimits(m.split, m.dialogs);
}

// Both supports cut near the start at radii 5 and 5.5, curvature
// continuity, at the dialog's tolerances: the split run was built as one
// valid shell but kept 0.55 % and 0.62 % more floor than the one-face run
// (218.279 against 217.079, 195.104 against 193.897) and a fillet 0.6 %
// smaller, its ball beyond the wall's limit rolling on the narrow wall
// piece's own extension. Built as the one-face run.
TEST_F(FilletSplitBicubic, CutsOnBothSupportsNearTheStartAtCurvatureContinuityKeepTheOneFaceRunsSection) {
    const SplitCase cases[] = {
        {5.0, 2, {}, {0.04}, {0.02}, {}, true},
        {5.5, 2, {}, {0.02}, {0.07}, {}, true},
    };
    for (const SplitCase& c : cases) ExpectRunOnToTheLimits(c, true);
}

namespace {

// The end edges of a run as the host's dialog sets it up, measured on the
// result in OpenCASCADE: built as one valid shell with its two end edges,
// each lying on the fillet face it bounds within the tolerance asked, each
// of its ends on a support within it, and the result's free boundary
// turning there (the end edge against the support's limit edge it meets) by
// no more than the normal tolerance: the end curve is made tangent to the
// supports' limits.
void ExpectEndEdgesOnFaceAndSupports(const SplitCase& c, bool dialogs) {
    const HevKrRefPtr<KrxNurbsDiPar> floor = SEdgeFloor(), wall = SEdgeWall();
    const Holder floorWhole(UtilityTest::SurfaceBody(floor)), wallWhole(UtilityTest::SurfaceBody(wall));
    const Distance toSupport[2] = {DistanceToBody(floorWhole), DistanceToBody(wallWhole)};
    const int sign1 = fillet_feature::SideOf(floorWhole, Krx3DPoint(15, -7, 0), Krx3DVector(0, 0, 1));
    const int sign2 = fillet_feature::SideOf(wallWhole, Krx3DPoint(15, 0, 7), Krx3DVector(0, -1, 0));
    // The dialog's tolerances (0.001, a tenth of a degree), the feature's
    // (0.01, half a degree).
    const double tolerance = dialogs ? 0.001 : 0.01, turn = dialogs ? 0.1 : 0.5;
    const std::string name = SplitName(c.r, c.continuity, c.floorU, c.floorV, c.wallU, c.wallV);
    SCOPED_TRACE(name + (dialogs ? " at 0.001" : " at 0.01"));
    const Holder first(fillet_pairs::JoinedFaces(PiecesUV(floor, c.floorU, c.floorV)));
    const Holder second(fillet_pairs::JoinedFaces(PiecesUV(wall, c.wallU, c.wallV)));
    const FeatureRun run = fillet_feature::RunAsTheHostsDialog(first, second, sign1, sign2, c.r, c.continuity, dialogs);
    const Figures f = Measure(run.op->filletResult, toSupport[0], toSupport[1]);
    const EndEdgeFigures e = MeasureEndEdges(f, toSupport);
    std::printf("%-58s at %.3f: run %d, trimmed %d, %d end edge(s), off its face %.2e at (%.3f, %.3f, %.3f), "
                "ends off the supports %.2e, turn at the ends %.4f deg [%s]\n",
                name.c_str(), tolerance, int(run.ran), run.trimmed, e.edges, e.offFace, e.whereOff.X(),
                e.whereOff.Y(), e.whereOff.Z(), e.endsOffSupports, e.kink, fillet_feature::ErrorsSaid().c_str());
    ASSERT_TRUE(run.ran);
    EXPECT_TRUE(fillet_feature::OneWholeShell(run, f));
    EXPECT_EQ(e.edges, 2);
    EXPECT_LE(e.offFace, tolerance);
    EXPECT_LE(e.endsOffSupports, tolerance);
    EXPECT_LE(e.kink, turn);
}

// The split run against the one-face run at the same tolerances, where the
// fillet runs on past an end beyond a support's limit while a narrow piece
// of a split support lies there (the ball rolls on that support's extension
// beyond its limit, which must be the support's and not the piece's own):
// both built as one valid shell, each end edge's ends within 0.03 of the
// one-face run's (where its contacts leave the supports), and the floor's,
// wall's and fillet's areas within 0.1 % of the one-face run's. The end
// edges' ends are held within 0.15 of the one-face run's: at curvature
// continuity a contact leaves the floor so slowly that its end on the
// floor's limit slides along it far more than the section moves (on the
// piece's own extension it slid by 0.3 to 1.6).
// The ends of the end edges (free edges off both supports) of a result
// and of the one-face run, and how far the farthest of the first lies from
// the nearest of the second (where: that end).
double EndEdgeEndsApart(const Figures& f, const Figures& one, const Distance toSupport[2], std::vector<gp_Pnt>& mine,
                        std::vector<gp_Pnt>& theirs, gp_Pnt& where) {
    auto endPoints = [&](const Figures& figures) {
        std::vector<gp_Pnt> points;
        for (const TopoDS_Edge& edge : figures.freeEdges) {
            const BRepAdaptor_Curve curve(edge);
            const double t0 = curve.FirstParameter(), t1 = curve.LastParameter();
            const gp_Pnt middle = curve.Value(0.5 * (t0 + t1));
            if (toSupport[0](middle) < 0.02 || toSupport[1](middle) < 0.02) continue;
            points.push_back(curve.Value(t0));
            points.push_back(curve.Value(t1));
        }
        return points;
    };
    mine = endPoints(f);
    theirs = endPoints(one);
    double apart = 0.0;
    for (const gp_Pnt& p : mine) {
        double nearest = 1e300;
        for (const gp_Pnt& q : theirs) nearest = std::min(nearest, p.Distance(q));
        if (nearest > apart) apart = nearest, where = p;
    }
    return apart;
}

void ExpectTheOneFaceRunsEndSections(const SplitCase& c, bool dialogs) {
    const HevKrRefPtr<KrxNurbsDiPar> floor = SEdgeFloor(), wall = SEdgeWall();
    const Holder floorWhole(UtilityTest::SurfaceBody(floor)), wallWhole(UtilityTest::SurfaceBody(wall));
    const Distance toSupport[2] = {DistanceToBody(floorWhole), DistanceToBody(wallWhole)};
    const int sign1 = fillet_feature::SideOf(floorWhole, Krx3DPoint(15, -7, 0), Krx3DVector(0, 0, 1));
    const int sign2 = fillet_feature::SideOf(wallWhole, Krx3DPoint(15, 0, 7), Krx3DVector(0, -1, 0));
    const std::string name = SplitName(c.r, c.continuity, c.floorU, c.floorV, c.wallU, c.wallV);
    SCOPED_TRACE(name + (dialogs ? " at 0.001" : " at 0.01"));
    const OneFaceReference& reference =
        OneFaceRun(c.r, c.continuity, dialogs, floorWhole, wallWhole, sign1, sign2, toSupport);
    ASSERT_FALSE(reference.fellBack) << reference.refused;
    const Figures& one = reference.one;
    ASSERT_TRUE(fillet_feature::OneWholeShell(reference.run, one)) << reference.said;
    const Holder first(fillet_pairs::JoinedFaces(PiecesUV(floor, c.floorU, c.floorV)));
    const Holder second(fillet_pairs::JoinedFaces(PiecesUV(wall, c.wallU, c.wallV)));
    const FeatureRun run = fillet_feature::RunAsTheHostsDialog(first, second, sign1, sign2, c.r, c.continuity, dialogs);
    const Figures f = Measure(run.op->filletResult, toSupport[0], toSupport[1]);
    std::vector<gp_Pnt> mine, theirs;
    gp_Pnt where;
    const double apart = EndEdgeEndsApart(f, one, toSupport, mine, theirs, where);
    std::printf("%-58s at %.3f: run %d, trimmed %d; floor %.3f (one face %.3f), wall %.3f (%.3f), fillet %.3f "
                "(%.3f); end edges' ends %zu (%zu), farthest from the one-face run's %.4f at (%.3f, %.3f, %.3f) [%s]\n",
                name.c_str(), dialogs ? 0.001 : 0.01, int(run.ran), run.trimmed, f.area[0], one.area[0], f.area[1],
                one.area[1], f.area[2], one.area[2], mine.size(), theirs.size(), apart, where.X(), where.Y(),
                where.Z(), fillet_feature::ErrorsSaid().c_str());
    ASSERT_TRUE(run.ran);
    EXPECT_TRUE(fillet_feature::OneWholeShell(run, f));
    EXPECT_EQ(mine.size(), theirs.size());
    EXPECT_LE(apart, 0.15);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(f.area[k], one.area[k], 0.001 * one.area[k]) << k;
}

}  // namespace

// Supports as one face each and split near either end of the fillet, at
// radii 1.25 to 2.5, run as the host's dialog sets them up at its own
// tolerances, where the end curves were made as plane sections of the
// strips: a section is refitted within 0.01 and lay up to 0.0096 off a
// strip fitted at 0.001, the trim cutting the strip along its trace, whose
// ends then met the supports' limits at up to 0.37 degrees. A few members
// at the feature's tolerances (where a plane section lies within 0.01 of
// its strip) beside them. Each as `ExpectEndEdgesOnFaceAndSupports`.
TEST_F(FilletSplitBicubic, EndEdgesOfPlaneSectionEndsLieOnTheirFacesAndMeetTheSupportsLimitsWithinTheTolerances) {
    struct Member {
        SplitCase split;
        bool dialogs;
    };
    const Member members[] = {
        {{1.25, 1, {}, {}, {}, {}}, true},
        {{1.5, 1, {}, {}, {}, {}}, true},
        {{1.5, 2, {}, {}, {}, {}}, true},
        {{2.0, 1, {}, {}, {}, {}}, true},
        {{2.0, 1, {}, {0.04}, {0.06}, {}}, true},
        {{2.25, 1, {}, {0.08}, {0.05}, {}}, true},
        {{1.75, 1, {}, {0.03}, {0.07}, {}}, true},
        {{2.0, 1, {}, {0.96}, {}, {}}, true},
        {{2.0, 1, {}, {0.92}, {0.95}, {}}, true},
        {{2.2, 1, {}, {0.97}, {0.93}, {}}, true},
        {{2.5, 1, {}, {0.94}, {}, {}}, true},
        {{2.0, 1, {0.14}, {0.05}, {}, {}}, true},
        {{1.5, 1, {}, {0.5}, {}, {}}, true},
        {{1.6, 2, {}, {0.05}, {0.03}, {}}, true},
        {{2.0, 1, {}, {0.04}, {0.06}, {}}, false},
        {{2.5, 1, {}, {0.06}, {}, {}}, false},
    };
    for (const Member& m : members) ExpectEndEdgesOnFaceAndSupports(m.split, m.dialogs);
}

// End edges whose curves lie on their strips within the tolerance but met
// the supports' limits at more than the normal tolerance: the supports as
// one face at r 1.5, tangent continuity, at the feature's tolerances (0.62
// degrees against half a degree); the far end at x = 30 on the floor where
// both supports are cut near the start, r 4 at curvature continuity at the
// dialog's tolerances (0.25 degrees against a tenth) and r 3 at tangent
// continuity at the feature's (0.64 against half a degree). The end curve
// left the limit right (the blend in space within 0.03 degrees of it, the
// plane section, refitted, up to 2 degrees off); the strip is cut along its
// image, which ended a hair inside the strip's rail (1.5e-4 in space), and
// the face's loop, closing that hair, bent the image's end. Beside them
// members of other radii, cuts, continuities and tolerances, the supports
// whole and split. Each as `ExpectEndEdgesOnFaceAndSupports`.
TEST_F(FilletSplitBicubic, EndEdgesMeetingTheSupportsLimitsAtMoreThanTheNormalTolerance) {
    struct Member {
        SplitCase split;
        bool dialogs;
    };
    const Member members[] = {
        {{1.5, 1, {}, {}, {}, {}}, false},
        {{4.0, 2, {}, {0.07}, {0.12}, {}}, true},
        {{3.0, 1, {}, {0.04}, {0.09}, {}}, false},
        {{3.5, 1, {}, {}, {}, {}}, true},
        {{3.0, 2, {}, {}, {}, {}}, false},
        {{4.5, 1, {}, {0.06}, {0.1}, {}}, true},
        {{3.5, 2, {}, {0.05}, {0.08}, {}}, false},
        {{4.0, 1, {}, {0.9}, {}, {}}, true},
        {{2.5, 2, {}, {}, {0.92}, {}}, true},
    };
    for (const Member& m : members) ExpectEndEdgesOnFaceAndSupports(m.split, m.dialogs);
}

// Supports cut near the fillet's start, the wall a narrow piece (0.01 to
// 0.03 of its length) at its limit and the floor beside it or whole, at
// radii 4 to 6, both continuities, at the dialog's tolerances and the
// feature's: the ball that carries the floor's contact on to the floor's
// limit rolls on the wall's extension beyond the wall's limit, which was
// the narrow piece's own (damped over that piece's parameters: 0.39 off
// the wall's own 3 beyond it) and put the floor's contact at x = 0 at
// y -6.019 against -6.466 (r 5). Each is built as the one-face run by
// `ExpectTheOneFaceRunsEndSections`.
TEST_F(FilletSplitBicubic, ANarrowPieceAtASupportsLimitCarriesTheOneFaceRunsBallBeyondIt) {
    struct Member {
        SplitCase split;
        bool dialogs;
    };
    const Member members[] = {
        {{5.0, 1, {}, {0.05}, {0.02}, {}}, true},
        {{5.0, 2, {}, {}, {0.02}, {}}, true},
        {{4.0, 2, {}, {0.03}, {0.02}, {}}, true},
        {{4.5, 1, {}, {0.05}, {0.03}, {}}, true},
        {{6.0, 2, {}, {0.03}, {0.02}, {}}, true},
        {{6.0, 1, {}, {}, {0.01}, {}}, true},
        {{5.0, 1, {}, {0.04}, {0.02}, {}}, false},
        {{4.0, 1, {}, {}, {0.02}, {}}, false},
    };
    for (const Member& m : members) ExpectTheOneFaceRunsEndSections(m.split, m.dialogs);
}

namespace {

// The split run against the one-face run at the same tolerances, where a
// support is cut near the fillet's far end (or both are): built as one
// valid shell with both supports trimmed and no free edge of the result on
// a support away from that support's limits (every face trimmed along the
// contact); the floor's, wall's and fillet's areas and the free boundary
// within 0.05 % of the one-face run's; and each end of each end edge (where
// a contact leaves its support, and the end section runs from there across
// to the other) within twice the tolerance asked of the one-face run's:
// each run puts its section within the tolerance of the same section.
void ExpectTheOneFaceRunsEndsAndAreas(const SplitCase& c, bool dialogs) {
    const HevKrRefPtr<KrxNurbsDiPar> floor = SEdgeFloor(), wall = SEdgeWall();
    const Holder floorWhole(UtilityTest::SurfaceBody(floor)), wallWhole(UtilityTest::SurfaceBody(wall));
    const Distance toSupport[2] = {DistanceToBody(floorWhole), DistanceToBody(wallWhole)};
    const Figures* supports = WholeSupportsFigures(toSupport, floorWhole, wallWhole);
    const int sign1 = fillet_feature::SideOf(floorWhole, Krx3DPoint(15, -7, 0), Krx3DVector(0, 0, 1));
    const int sign2 = fillet_feature::SideOf(wallWhole, Krx3DPoint(15, 0, 7), Krx3DVector(0, -1, 0));
    const double tolerance = dialogs ? 0.001 : 0.01;
    const std::string name = SplitName(c.r, c.continuity, c.floorU, c.floorV, c.wallU, c.wallV);
    SCOPED_TRACE(name + (dialogs ? " at 0.001" : " at 0.01"));
    const OneFaceReference& reference =
        OneFaceRun(c.r, c.continuity, dialogs, floorWhole, wallWhole, sign1, sign2, toSupport);
    ASSERT_FALSE(reference.fellBack) << reference.refused;
    const Figures& one = reference.one;
    ASSERT_TRUE(fillet_feature::OneWholeShell(reference.run, one)) << reference.said;
    const Holder first(fillet_pairs::JoinedFaces(PiecesUV(floor, c.floorU, c.floorV)));
    const Holder second(fillet_pairs::JoinedFaces(PiecesUV(wall, c.wallU, c.wallV)));
    const FeatureRun run = fillet_feature::RunAsTheHostsDialog(first, second, sign1, sign2, c.r, c.continuity, dialogs);
    const Figures f = Measure(run.op->filletResult, toSupport[0], toSupport[1]);
    const Holder wholes[2] = {floorWhole, wallWhole};
    const double inside = FarthestFreeEdgeInsideSupports(f, toSupport, wholes, supports);
    std::vector<gp_Pnt> mine, theirs;
    gp_Pnt where;
    const double apart = EndEdgeEndsApart(f, one, toSupport, mine, theirs, where);
    std::printf("%-58s at %.3f: run %d, trimmed %d; floor %.3f (one face %.3f), wall %.3f (%.3f), fillet %.3f "
                "(%.3f), free %.3f (%.3f); end edges' ends %zu (%zu), farthest from the one-face run's %.4f at "
                "(%.3f, %.3f, %.3f); free edge inside a support %.2e [%s]\n",
                name.c_str(), tolerance, int(run.ran), run.trimmed, f.area[0], one.area[0], f.area[1], one.area[1],
                f.area[2], one.area[2], f.freeBoundary, one.freeBoundary, mine.size(), theirs.size(), apart,
                where.X(), where.Y(), where.Z(), inside, fillet_feature::ErrorsSaid().c_str());
    ASSERT_TRUE(run.ran);
    EXPECT_TRUE(fillet_feature::OneWholeShell(run, f));
    EXPECT_LT(inside, 0.01);
    EXPECT_EQ(mine.size(), theirs.size());
    EXPECT_LE(apart, 2.0 * tolerance);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(f.area[k], one.area[k], 0.0005 * one.area[k]) << k;
    EXPECT_NEAR(f.freeBoundary, one.freeBoundary, 0.0005 * one.freeBoundary);
}

}  // namespace

// Supports cut near the fillet's far end: the floor across its length (v
// 0.95 to 0.995, the piece at its limit 1.5 to 0.15 long), the wall along
// it (u 0.95 to 0.995), both at once, and the floor cut along its length
// too, at radii 4 to 6, both continuities and both tolerance sets. Where the
// floor's contact reaches the floor's limit the ball rolls on past it on
// the floor's extension until the wall's contact reaches the wall's limit;
// the floor's pieces follow each other along v, the narrow one last, and
// had no surface joined across their joint to retrace the ball on, so it
// rolled on the narrow piece's own extension (damped over that piece's
// parameters) and the end section stood up to 0.41 from the one-face run's
// (r 6 c2, v 0.99: the wall 0.18 % larger). A wall cut near its far end
// left its near piece's extension at the start, damped over that piece's
// own length: the floor's contact at x = 0 0.004 to 0.15 off. Each member
// is built as the one-face run by `ExpectTheOneFaceRunsEndsAndAreas`.
TEST_F(FilletSplitBicubic, ACutNearTheFarEndKeepsTheOneFaceRunsEndSectionsAndAreas) {
    struct Member {
        SplitCase split;
        bool dialogs;
    };
    const Member members[] = {
        // The floor cut across near its far end.
        {{5.5, 2, {}, {0.99}, {}, {}}, true},
        {{4.0, 1, {}, {0.97}, {}, {}}, true},
        {{5.0, 1, {}, {0.995}, {}, {}}, true},
        {{6.0, 2, {}, {0.95}, {}, {}}, true},
        {{4.0, 2, {}, {0.98}, {}, {}}, true},
        {{5.0, 1, {}, {0.98}, {}, {}}, false},
        {{6.0, 2, {}, {0.97}, {}, {}}, false},
        {{5.5, 2, {}, {0.995}, {}, {}}, false},
        // The wall cut along its length near its far end.
        {{5.0, 2, {}, {}, {0.97}, {}}, true},
        {{6.0, 1, {}, {}, {0.99}, {}}, true},
        {{4.0, 1, {}, {}, {0.95}, {}}, true},
        {{6.0, 2, {}, {}, {0.99}, {}}, false},
        {{4.5, 1, {}, {}, {0.98}, {}}, false},
        // Both near the far end, and the floor cut along its length too.
        {{5.5, 2, {}, {0.985}, {0.96}, {}}, true},
        {{5.0, 1, {}, {0.97}, {0.99}, {}}, false},
        {{5.5, 2, {0.3}, {0.99}, {}, {}}, true},
    };
    for (const Member& m : members) ExpectTheOneFaceRunsEndsAndAreas(m.split, m.dialogs);
}

// Supports cut into three or more pieces along one direction where the
// fillet runs on past its ends: the floor at two or three iso-lines across
// its length near the far end, near the start, or near both; the wall at
// two or three along its length near either end; both supports cut so at
// once; and the floor cut along its length too. The ball that carries a
// contact on past its support's limit rolls on the extension of a surface
// joined across every joint from the support's pieces, not of the last two
// pieces alone. Each member is built as the one-face run by
// `ExpectTheOneFaceRunsEndsAndAreas`.
TEST_F(FilletSplitBicubic, ASupportCutThriceOrMoreNearAnEndKeepsTheOneFaceRunsEndSectionsAndAreas) {
    struct Member {
        SplitCase split;
        bool dialogs;
    };
    const Member members[] = {
        // The floor cut across its length two or three times.
        {{5.5, 2, {}, {0.97, 0.99}, {}, {}}, true},
        {{4.0, 1, {}, {0.95, 0.98, 0.995}, {}, {}}, true},
        {{6.0, 2, {}, {0.9, 0.96, 0.985}, {}, {}}, false},
        {{5.0, 1, {}, {0.01, 0.03}, {}, {}}, true},
        {{4.5, 2, {}, {0.02, 0.5, 0.98}, {}, {}}, true},
        {{5.0, 1, {}, {0.3, 0.6, 0.99}, {}, {}}, false},
        // The wall cut along its length two or three times.
        {{5.0, 2, {}, {}, {0.96, 0.99}, {}}, true},
        {{6.0, 1, {}, {}, {0.93, 0.97, 0.995}, {}}, true},
        {{4.0, 2, {}, {}, {0.01, 0.03}, {}}, true},
        {{5.5, 1, {}, {}, {0.02, 0.5, 0.98}, {}}, true},
        // Both supports cut thrice, near the same end or at both.
        {{5.0, 2, {}, {0.95, 0.98, 0.99}, {0.94, 0.97, 0.99}, {}}, true},
        {{4.5, 1, {}, {0.02, 0.5, 0.985}, {0.03, 0.6, 0.97}, {}}, false},
        {{6.0, 1, {}, {0.33, 0.66, 0.99}, {0.33, 0.66, 0.98}, {}}, true},
        // The floor cut along its length as well.
        {{5.5, 2, {0.3}, {0.96, 0.99}, {}, {}}, true},
    };
    for (const Member& m : members) ExpectTheOneFaceRunsEndsAndAreas(m.split, m.dialogs);
}
