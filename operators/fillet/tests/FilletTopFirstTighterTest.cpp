// Box corners of three edges in two runs, the top's two edges first and the
// upright edge on that result, with the upright radius below the top's.

#include <gtest/gtest.h>

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Curve2d.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepGProp.hxx>
#include <BRepLProp_SLProps.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "framework/HevKrConfig.h"
#include "kernel/fillets/tests/FilletPeer.h"
#include "framework/HevKrErrorMessage.h"
#include "operators/base/HevKrTopAssembleOperator.h"
#include "operators/base/tests/FreshFactoryTest.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "operators/fillet/tests/FilletFeatureDriver.h"
#include "operators/fillet/tests/FilletPeerShells.h"
#include "operators/fillet/tests/FilletFeatureRun.h"
#include "operators/fillet/tests/FilletPointToShape.h"
#include "operators/fillet/tests/FilletShapeFigures.h"
#include "operators/fillet/tests/FilletSupportPairs.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFactory.h"

namespace top_first_tighter {

using Holder = HevKrTopFilletOperator::ObjectHolder;
using fillet_feature::FeatureRun;
using fillet_feature::SideOf;
using fillet_figures::AreaWhere;
using fillet_figures::Figures;
using fillet_figures::FiguresOf;
using fillet_figures::FiguresOfShape;

class FilletTopFirstTighter : public UtilityTest::FreshFactoryTest {};

struct Corner {
    double a, b, c, ru, rt;
    int continuity;
    bool xFirst;   // the upright run picks the side x = a first
    bool dialog;   // the dialog's tolerances (0.001, a tenth of a degree), else the feature's
};

// One run set up as the host's dialog sets it up, at the feature's or the
// dialog's tolerances, with the pick given (the feature's build) or none.
FeatureRun HostRun(const Holder& first, const Holder& second, int sign1, int sign2, double r, int continuity,
                   bool dialog, const Krx3DPoint* pick) {
    HevKrErrorMsgHandler::Instance()->ClearMessages();
    fillet_feature::Settings settings =
        fillet_feature::ConstantRadiusSettings(r, sign1, sign2, continuity, dialog ? 0.001 : 0.01);
    fillet_feature::AsTheHostsDialog(settings);
    fillet_feature::Driver driver(settings);
    driver.withPick = pick != nullptr;
    if (pick != nullptr) driver.pick = *pick;
    FeatureRun run;
    run.op = HevKrRefPtr<HevKrTopFilletOperator310>(
        dynamic_cast<HevKrTopFilletOperator310*>(CreateTopFilletOperator(HevKrMakeRef<HevKrConfig>()).Get()));
    driver.SetUp(*run.op, first, second, Holder(), true);
    if (dialog) {
        const double tenth = 0.1 * M_PI / 180.0;
        run.op->SetParameters(6, 0, 0.001, 0.1, 0, 1.0, tenth, tenth, 0, 0.1, 3, 2, 0, 0, false, 0, 0);
        run.op->SetTolerances(2.0, 0.5, 0.01, 1.0);
    }
    fillet_feature::AsTheHostsDialog(*run.op);
    run.ran = run.op->Run(run.trimmed);
    return run;
}

struct TwoRuns {
    bool firstRan = false;
    Holder whole;     // the first run's result
    Figures before;   // its figures before the upright run
    FeatureRun run;   // the upright run on it
};

// The top against the two sides joined, then the upright edge on that
// result given as both supports (the body and a copy of it, as the feature
// hands over a body picked on two of its faces), the pick on the first
// side's face. The planes are parametrized as the host's box file has them.
TwoRuns RunCorner(const Corner& k) {
    TwoRuns out;
    const double ux[3] = {1, 0, 0}, uy[3] = {0, 1, 0}, uz[3] = {0, 0, 1};
    const double topOrigin[3] = {0, 0, k.c}, yOrigin[3] = {0, k.b, 0}, xOrigin[3] = {k.a, 0, 0};
    const Holder top(UtilityTest::SurfaceBody(fillet_test::MakePlane(topOrigin, uy, ux, 0, k.b, 0, k.a)));
    const Holder sides(fillet_pairs::JoinedFaces({fillet_test::MakePlane(yOrigin, ux, uz, 0, k.a, 0, k.c),
                                                  fillet_test::MakePlane(xOrigin, uz, uy, 0, k.c, 0, k.b)}));
    const int topSign = SideOf(top, Krx3DPoint(k.a / 2, k.b / 2, k.c), Krx3DVector(0, 0, -1));
    const int sidesSign = SideOf(sides, Krx3DPoint(k.a, k.b / 2, k.c / 2), Krx3DVector(-1, 0, 0));
    const FeatureRun first = HostRun(top, sides, topSign, sidesSign, k.rt, k.continuity, k.dialog, nullptr);
    out.firstRan = first.ran && first.trimmed == 3;
    if (!out.firstRan) return out;
    out.whole = Holder(first.op->filletResult);
    out.before = FiguresOf(out.whole);
    std::vector<HevKrRefPtr<HevKrTopBody>> faces;
    HevKrTopFactory::Instance()->SplitIntoFaceBodies(HevKrRefPtr<HevKrTopBody>(out.whole).Get(), faces);
    std::vector<HevKrRefPtr<HevKrTopObject>> objects;
    for (const auto& f : faces) objects.push_back(HevKrRefPtr<HevKrTopObject>(f.Get()));
    HevKrTopAssembleOperator join(objects, nullptr);
    join.SetTolerances(0.01, 0.001);
    join.Execute();
    HevKrRefPtr<HevKrTopObject> copy;
    int count = 0;
    join.GetResultInfo(copy, count);
    const Krx3DPoint onY(k.a / 2, k.b, (k.c - k.rt) / 2), onX(k.a, k.b / 2, (k.c - k.rt) / 2);
    const Krx3DPoint pick = k.xFirst ? onX : onY;
    const int sign = SideOf(out.whole, pick, k.xFirst ? Krx3DVector(-1, 0, 0) : Krx3DVector(0, -1, 0));
    out.run = HostRun(out.whole, Holder(copy), sign, sign, k.ru, k.continuity, k.dialog, &pick);
    return out;
}

// The same fillet on a straight edge between two planes at right angles,
// set up as the corner's runs are: the plate z = 0 over [0, 20]^2 (normal
// up) and the wall y = 20 (normal towards the plate), the edge along x.
// Its contacts' distance from the edge w (from the plate's area, 20 (20 -
// w)) and the length of its section (from the free boundary, 40 + 4 (20 -
// w) + 2 L).
struct Straight {
    bool ran = false;
    double width = 0.0, section = 0.0;
};

Straight StraightRun(double r, int continuity, bool dialog) {
    Straight s;
    const double ux[3] = {1, 0, 0}, uy[3] = {0, 1, 0}, uz[3] = {0, 0, 1};
    const double plateOrigin[3] = {0, 0, 0}, wallOrigin[3] = {0, 20, 0};
    const Holder plate(UtilityTest::SurfaceBody(fillet_test::MakePlane(plateOrigin, ux, uy, 0, 20, 0, 20)));
    const Holder wall(UtilityTest::SurfaceBody(fillet_test::MakePlane(wallOrigin, ux, uz, 0, 20, 0, 20)));
    const FeatureRun run = HostRun(plate, wall, SideOf(plate, Krx3DPoint(10, 10, 0), Krx3DVector(0, 0, 1)),
                                   SideOf(wall, Krx3DPoint(10, 20, 10), Krx3DVector(0, -1, 0)), r, continuity, dialog,
                                   nullptr);
    if (!run.ran || run.trimmed != 3) return s;
    const Figures f = FiguresOf(run.op->filletResult);
    s.width = 20.0 - AreaWhere(f, [](const gp_Pnt& p) { return std::fabs(p.Z()) < 1e-6; }) / 20.0;
    s.section = 0.5 * (f.freeBoundary - 40.0 - 4.0 * (20.0 - s.width));
    s.ran = true;
    return s;
}

// OpenCASCADE's fillet of the corner (a, b, c) of the box's three faces,
// sewn: the upright edge at ru, the top edges at rt. Its planes are the
// closed form of any fillet whose contacts lie ru and rt from their edges.
Figures PeerCorner(double a, double b, double c, double ru, double rt) {
    std::string why;
    const TopoDS_Shape shape = fillet_peer::BoxCornerFillet(a, b, c, ru, rt, why);
    if (shape.IsNull()) return {};
    return FiguresOfShape(shape);
}

// The upright fillet's contacts against its rolling ball. The contact rule
// is a ball of the radius rho the straight run's contacts give (its
// contacts lie rho from the edge between planes at right angles), rolling
// between the first result's faces either side of the box's diagonal
// plane x - a = y - b. For each point p of a contact edge (every edge an
// upright face shares with a face of the first result, 400 steps and more)
// the ball's centre is p + rho n, n the first result's normal there turned
// into the box: it must lie rho from the faces on the other side of the
// diagonal, and no nearer than rho to the first result at all. Measured on
// the first result as converted to OpenCASCADE, nothing of the run's.
struct Contacts {
    int edges = 0, points = 0;
    double onSupport = 0.0, offBall = 0.0, cut = 0.0;
    gp_Pnt offBallAt, cutAt;
};

Contacts ContactsOnTheBall(const Corner& k, const TopoDS_Shape& first, const TopoDS_Shape& result, double rho) {
    Contacts out;
    TopoDS_Compound xSide, ySide;
    BRep_Builder builder;
    builder.MakeCompound(xSide);
    builder.MakeCompound(ySide);
    for (TopExp_Explorer it(first, TopAbs_FACE); it.More(); it.Next()) {
        const gp_Pnt p = fillet_figures::PointInside(TopoDS::Face(it.Current()));
        if (std::fabs(p.Z() - k.c) < 1e-6) continue;  // the top: the upright ball never reaches it
        builder.Add((k.a - p.X()) < (k.b - p.Y()) ? xSide : ySide, it.Current());
    }
    fillet_figures::PointToShape toFirst(first), toX(xSide), toY(ySide);
    TopTools_IndexedDataMapOfShapeListOfShape edgeFaces;
    TopExp::MapShapesAndAncestors(result, TopAbs_EDGE, TopAbs_FACE, edgeFaces);
    const gp_Pnt inside(k.a / 2, k.b / 2, k.c / 2);
    for (int i = 1; i <= edgeFaces.Extent(); ++i) {
        const TopTools_ListOfShape& faces = edgeFaces(i);
        if (faces.Extent() != 2) continue;
        const auto onFirst = [&](const TopoDS_Shape& f) {
            return toFirst.Perform(fillet_figures::PointInside(TopoDS::Face(f))) && toFirst.Value() < 1e-5;
        };
        if (onFirst(faces.First()) == onFirst(faces.Last())) continue;
        const TopoDS_Edge edge = TopoDS::Edge(edgeFaces.FindKey(i));
        if (BRep_Tool::Degenerated(edge)) continue;
        ++out.edges;
        const BRepAdaptor_Curve curve(edge);
        const int n = 400;
        for (int s = 0; s <= n; ++s) {
            const gp_Pnt p = curve.Value(curve.FirstParameter() + (curve.LastParameter() - curve.FirstParameter()) * s / n);
            if (!toFirst.Perform(p) || toFirst.SupportType() != BRepExtrema_IsInFace) continue;
            out.onSupport = std::max(out.onSupport, toFirst.Value());
            double u = 0, v = 0;
            toFirst.ParOnFace(u, v);
            const TopoDS_Face face = TopoDS::Face(toFirst.Support());
            const BRepAdaptor_Surface surface(face);
            BRepLProp_SLProps props(surface, u, v, 1, 1e-9);
            if (!props.IsNormalDefined()) continue;
            gp_Vec normal(props.Normal());
            if (normal.Dot(gp_Vec(toFirst.Point(), inside)) < 0.0) normal.Reverse();
            const gp_Pnt centre = toFirst.Point().Translated(normal * rho);
            const bool onX = (k.a - p.X()) < (k.b - p.Y());
            fillet_figures::PointToShape& other = onX ? toY : toX;
            if (!other.Perform(centre) || !toFirst.Perform(centre)) continue;
            ++out.points;
            const double off = std::fabs(other.Value() - rho), cut = rho - toFirst.Value();
            if (off > out.offBall) out.offBall = off, out.offBallAt = p;
            if (cut > out.cut) out.cut = cut, out.cutAt = p;
        }
    }
    return out;
}

// The widest gap and normal turn across the shape's shared edges, each at
// 2,000 steps, the two faces' points on their own curves of the edge, the
// normals as lines; points within `skip` of `away` (where the upright
// fillet's section closes to its point and has no normal) left out of the
// turn.
struct Seams {
    double gap = 0.0, turn = 0.0;
    gp_Pnt gapAt, turnAt;
};

Seams SeamsOf(const TopoDS_Shape& shape, const gp_Pnt& away, double skip) {
    Seams out;
    fillet_figures::ForEachSharedEdge(shape, [&](const TopoDS_Edge& edge, const TopoDS_Face& f0, const TopoDS_Face& f1) {
        if (f0.IsSame(f1)) return;
        const BRepAdaptor_Curve curve(edge);
        const BRepAdaptor_Surface s0(f0), s1(f1);
        const BRepAdaptor_Curve2d c0(edge, f0), c1(edge, f1);
        const int n = 2000;
        for (int i = 0; i <= n; ++i) {
            const double t = curve.FirstParameter() + (curve.LastParameter() - curve.FirstParameter()) * i / n;
            const gp_Pnt2d a = c0.Value(t), b = c1.Value(t);
            const gp_Pnt e = curve.Value(t);
            const double gap = s0.Value(a.X(), a.Y()).Distance(s1.Value(b.X(), b.Y()));
            if (gap > out.gap) out.gap = gap, out.gapAt = e;
            if (e.Distance(away) < skip) continue;
            gp_Pnt q0, q1;
            gp_Dir n0, n1;
            if (!fillet_figures::FaceNormal(s0, f0, a.X(), a.Y(), q0, n0) ||
                !fillet_figures::FaceNormal(s1, f1, b.X(), b.Y(), q1, n1)) {
                continue;
            }
            const double turn = std::acos(std::min(1.0, std::fabs(n0.Dot(n1))));
            if (turn > out.turn) out.turn = turn, out.turnAt = e;
        }
    });
    return out;
}

// A member of the table: the corner, and whether it must be built.
struct Member {
    Corner k;
    bool mustBuild;
};

// Built: one valid shell of the first result's five faces and the upright
// fillet's two, both supports trimmed, every free edge on the model's
// limits; the top as the first run left it, the planes the contact widths
// w of the straight run leave in closed form, (a - wt)(b - wt), (b - wu)(c
// - wt) and (a - wu)(c - wt), within 0.1 %, and together those of
// OpenCASCADE's fillet of the three edges at the same contact widths
// within 1 % (its corner trims the sides by a little more or less than
// the contact lines do; at tangent continuity all its faces too); each
// strip of the top trimmed by the upright fillet; the free boundary that
// of OpenCASCADE's corner with its sections' arcs replaced by the straight
// run's sections; the upright fillet's contacts on its supports and on
// its rolling ball within the tolerance; every shared edge within the
// tolerance and its normals within the angle tolerance, searched densely
// (away from 0.02 rt of the upright's point). Refused: a cause named, nothing
// handed out, the body as it was.
void ExpectBuiltOnTheBallOrRefused(const Member& m) {
    const Corner& k = m.k;
    const double tolerance = k.dialog ? 0.001 : 0.01;
    SCOPED_TRACE(testing::Message() << "box " << k.a << " x " << k.b << " x " << k.c << ", upright " << k.ru
                                    << ", top " << k.rt << ", continuity " << k.continuity
                                    << (k.xFirst ? "" : ", the y side first")
                                    << (k.dialog ? ", the dialog's tolerances" : ", the feature's"));
    const Straight top = StraightRun(k.rt, k.continuity, k.dialog), upright = StraightRun(k.ru, k.continuity, k.dialog);
    ASSERT_TRUE(top.ran && upright.ran);
    const TwoRuns t = RunCorner(k);
    ASSERT_TRUE(t.firstRan);
    std::printf("box %g x %g x %g, upright %g, top %g, c%d%s%s: %s %s\n", k.a, k.b, k.c, k.ru, k.rt, k.continuity,
                k.xFirst ? "" : " (y first)", k.dialog ? " at the dialog's tolerances" : "",
                t.run.ran ? "built" : "refused", fillet_feature::ErrorsSaid().c_str());
    if (!t.run.ran) {
        EXPECT_FALSE(m.mustBuild) << "refused: " << fillet_feature::ErrorsSaid();
        EXPECT_FALSE(fillet_feature::ErrorsSaid().empty()) << "refused without a cause";
        EXPECT_EQ(t.run.trimmed, 0);
        EXPECT_FALSE(t.run.op->filletResult);
        const Figures after = FiguresOf(t.whole);
        EXPECT_EQ(after.areas, t.before.areas);
        EXPECT_EQ(after.freeBoundary, t.before.freeBoundary);
        return;
    }
    const Figures f = FiguresOf(t.run.op->filletResult);
    ASSERT_TRUE(fillet_feature::OneWholeShell(t.run, f));
    EXPECT_EQ(f.areas.size(), 7u);
    for (const gp_Pnt& p : f.freeMiddles) {
        EXPECT_TRUE(std::fabs(p.X()) < 1e-3 || std::fabs(p.Y()) < 1e-3 || std::fabs(p.Z()) < 1e-3)
            << "a free edge off the model's limits at " << p.X() << ", " << p.Y() << ", " << p.Z();
    }
    const Figures peer = PeerCorner(k.a, k.b, k.c, upright.width, top.width);
    ASSERT_TRUE(peer.converted);
    const auto onTop = [&](const gp_Pnt& p) { return std::fabs(p.Z() - k.c) < 1e-6; };
    const auto onX = [&](const gp_Pnt& p) { return std::fabs(p.X() - k.a) < 1e-6; };
    const auto onY = [&](const gp_Pnt& p) { return std::fabs(p.Y() - k.b) < 1e-6; };
    const double wt = top.width, wu = upright.width;
    const double topForm = (k.a - wt) * (k.b - wt), xForm = (k.b - wu) * (k.c - wt), yForm = (k.a - wu) * (k.c - wt);
    EXPECT_NEAR(AreaWhere(f, onTop), topForm, 1e-3 * topForm);
    EXPECT_NEAR(AreaWhere(f, onX), xForm, 1e-3 * xForm);
    EXPECT_NEAR(AreaWhere(f, onY), yForm, 1e-3 * yForm);
    const auto onPlane = [&](const gp_Pnt& p) { return onTop(p) || onX(p) || onY(p); };
    EXPECT_NEAR(AreaWhere(f, onPlane), AreaWhere(peer, onPlane), 0.01 * AreaWhere(peer, onPlane));
    EXPECT_NEAR(AreaWhere(f, onTop), AreaWhere(t.before, onTop), 1e-6 * AreaWhere(t.before, onTop));
    // Each strip of the top loses to the upright fillet.
    const auto strip = [&](bool x) {
        return [&, x](const gp_Pnt& p) {
            if (onTop(p) || onX(p) || onY(p)) return false;
            const bool roundsX = (k.a - p.X()) < (k.b - p.Y());
            return x == roundsX && p.Z() > k.c - top.width - 1e-6 && (x ? k.b - p.Y() : k.a - p.X()) > top.width;
        };
    };
    for (const bool x : {true, false}) {
        const double before = AreaWhere(t.before, strip(x)), after = AreaWhere(f, strip(x));
        EXPECT_GT(before, 0.0);
        EXPECT_LT(after, before - 1e-4) << (x ? "strip x" : "strip y") << " not trimmed";
    }
    const double peerSections = k.continuity == 1 ? 0.0 : (2.0 * M_PI / 2.0 * top.width + M_PI / 2.0 * upright.width);
    const double sections = k.continuity == 1 ? 0.0 : 2.0 * top.section + upright.section;
    const double freeForm = peer.freeBoundary - peerSections + sections;
    EXPECT_NEAR(f.freeBoundary, freeForm, 0.01 * freeForm);
    if (k.continuity == 1) {
        double ours = 0.0, theirs = 0.0;
        for (const double a : f.areas) ours += a;
        for (const double a : peer.areas) theirs += a;
        EXPECT_NEAR(ours, theirs, 0.01 * theirs) << "all faces";
    }
    const Seams seams = SeamsOf(f.shape, gp_Pnt(k.a - wt, k.b - wt, k.c), 0.02 * k.rt);
    const double angle = (k.dialog ? 0.1 : 0.5) * M_PI / 180.0;
    std::printf("  seams apart %.2e at (%.3f, %.3f, %.3f), normals %.4f deg at (%.3f, %.3f, %.3f)\n", seams.gap,
                seams.gapAt.X(), seams.gapAt.Y(), seams.gapAt.Z(), seams.turn * 180.0 / M_PI, seams.turnAt.X(),
                seams.turnAt.Y(), seams.turnAt.Z());
    EXPECT_LE(seams.gap, tolerance) << "faces apart at (" << seams.gapAt.X() << ", " << seams.gapAt.Y() << ", "
                                    << seams.gapAt.Z() << ")";
    EXPECT_LE(seams.turn, angle) << "normals apart at (" << seams.turnAt.X() << ", " << seams.turnAt.Y() << ", "
                                 << seams.turnAt.Z() << ")";
    const Contacts c = ContactsOnTheBall(k, t.before.shape, f.shape, upright.width);
    std::printf("  top %.3f (%.3f), sides %.3f / %.3f (%.3f / %.3f), free %.3f (%.3f); %d contact edges, %d points: "
                "off the supports %.2e, off the ball %.2e at (%.3f, %.3f, %.3f), into the supports %.2e\n",
                AreaWhere(f, onTop), AreaWhere(peer, onTop), AreaWhere(f, onX), AreaWhere(f, onY), AreaWhere(peer, onX),
                AreaWhere(peer, onY), f.freeBoundary, freeForm, c.edges, c.points, c.onSupport, c.offBall,
                c.offBallAt.X(), c.offBallAt.Y(), c.offBallAt.Z(), c.cut);
    EXPECT_GE(c.edges, 2);
    EXPECT_GT(c.points, 400);
    EXPECT_LE(c.onSupport, tolerance);
    EXPECT_LE(c.offBall, tolerance) << "at (" << c.offBallAt.X() << ", " << c.offBallAt.Y() << ", " << c.offBallAt.Z()
                                    << ")";
    EXPECT_LE(c.cut, tolerance) << "at (" << c.cutAt.X() << ", " << c.cutAt.Y() << ", " << c.cutAt.Z() << ")";
}

// The top's two edges first, then the upright edge on that result handed
// over as the feature hands it over, both runs set up as the host's dialog
// sets them up, the upright radius four to eight tenths of the top's, at
// curvature continuity, at the dialog's tolerances and the feature's, on
// the cube and on flat and oblong boxes, either side picked first. The
// upright fillet rises between the sides and ends where the strips'
// contacts cross on the top; its sections there close in as the square of
// the distance from that point (the strips meet the top with no curvature,
// so the angle between them dies away), and the section solve made the
// last of them points, narrower than a thousandth though still wider than
// the closing step's share: fitted through them, the upright strip's rails
// crossed a few hundredths before its point and it lay inside out there,
// refused as a corner not closed at the rounded edge (every member marked
// to be built was refused so). Fitted again closer, with more sections, the
// even section next to those added towards the point fell within that
// thousandth too and was solved to a point between sections 2e-4 and 3e-3
// wide (40 x 70 x 25 at 1.2 on 3 at the dialog's tolerances, refused for
// normals 0.45 degrees apart near the point). Where the fit turns its
// normals near the point beyond the angle tolerance the run says so
// (normals apart at a contact), though its own figure at the sections lies
// within half the tolerance: the rails are read on the result wherever the
// section is at least as wide as the tolerance (45^3 at 2.8 on 7, the y
// side first, was handed out 0.51 degrees apart 0.15 from the point; the
// cube at 3.6 on 6, the y side first, turns 0.33 degrees 0.09 from its
// point where the section is wider than the dialog's tolerance, and is
// refused). Each built member is one shell with the
// faces trimmed as OpenCASCADE's corner at the same contact widths and its
// contacts on the rolling ball; a member refused names why and leaves the
// body as it was.
TEST_F(FilletTopFirstTighter, AtCurvatureContinuityTheUprightEndsInItsPointOnTheBallOrIsRefused) {
    const Member members[] = {
        {{40, 40, 40, 4, 5, 2, true, true}, true},      {{40, 40, 40, 3, 5, 2, true, false}, true},
        {{40, 40, 40, 2, 5, 2, true, true}, false},      {{40, 40, 40, 3.6, 6, 2, false, true}, false},
        {{40, 40, 40, 4.8, 8, 2, true, false}, true},   {{40, 40, 40, 6.4, 8, 2, false, true}, true},
        {{40, 70, 25, 2.7, 4.5, 2, true, false}, true}, {{40, 70, 25, 3.6, 6, 2, false, true}, true},
        {{40, 70, 25, 1.2, 3, 2, false, true}, true},    {{40, 70, 25, 2.4, 3, 2, true, false}, true},
        {{55, 38, 44, 3, 6, 2, true, false}, true},     {{36, 50, 40, 2.8, 7, 2, false, true}, true},
        {{40, 70, 25, 1.8, 3, 2, false, false}, false}, {{40, 40, 40, 4, 5, 2, false, false}, false},
        // Other boxes and radius pairs, built or refused as the same.
        {{50, 45, 35, 2.5, 5, 2, true, true}, true},    {{60, 40, 50, 3, 4, 2, true, false}, true},
        {{45, 45, 45, 5, 7, 2, true, true}, true},      {{30, 60, 40, 1.5, 2.5, 2, true, true}, true},
        {{50, 45, 35, 3.5, 5, 2, false, false}, false}, {{60, 40, 50, 2, 4, 2, false, true}, false},
        {{30, 60, 40, 1.5, 2.5, 2, true, false}, false}, {{45, 45, 45, 2.8, 7, 2, false, false}, false}};
    for (const Member& m : members) ExpectBuiltOnTheBallOrRefused(m);
}

// The same at tangent continuity, where the sections close in linearly and
// every member built before: still one shell with the faces OpenCASCADE's
// fillet of the three edges makes, its contacts on the ball.
TEST_F(FilletTopFirstTighter, AtTangentContinuityTheUprightEndsInItsPointOnTheBall) {
    const Member members[] = {{{40, 40, 40, 4, 5, 1, true, true}, true},
                              {{40, 70, 25, 2.7, 4.5, 1, false, false}, true},
                              {{40, 40, 40, 3.2, 8, 1, false, true}, true}};
    for (const Member& m : members) ExpectBuiltOnTheBallOrRefused(m);
}

}  // namespace top_first_tighter
