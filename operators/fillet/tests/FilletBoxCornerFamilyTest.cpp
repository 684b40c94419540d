// The foot of a box standing on a plate, filleted round the box's upright
// edge at many radii and leans, run as the fillet feature sets the operator
// up (constant radius, ends not bounded, approximation tolerance 0.01,
// position tolerance 0.5), measured on the result converted to OpenCASCADE
// and against OpenCASCADE's own fillet of the plate fused with the box.
//
// Plate z = 0 over [-100, 100]^2, normal up; the box's side y = 0 for x in
// [-100, 0] (normal +y) and its side from the upright edge back to
// y = -100, leaning over +x (its top at x = 100 tan(lean)), normal out of the
// box; both 100 high and joined along the edge. Either the corner is built
// as one valid shell whose free edges all lie on the model's limits, or the
// run refuses it with "FilletCornerNotClosed" and hands out nothing.
#include <gtest/gtest.h>

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Curve2d.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <BRep_Builder.hxx>
#include <TopoDS_Compound.hxx>
#include <BRepBndLib.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepGProp.hxx>
#include <BRepLProp_SLProps.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepOffsetAPI_ThruSections.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRep_Tool.hxx>
#include <BRepTools.hxx>
#include <Bnd_Box.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GProp_GProps.hxx>
#include <Poly_Triangulation.hxx>
#include <ShapeAnalysis_FreeBounds.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopoDS.hxx>
#include <gp_Lin.hxx>
#include <gp_Mat.hxx>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrString.h"
#include "kernel/fillets/KrxRadiusOrChordFunc.h"
#include "kernel/fillets/tests/FilletPeer.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/HevKrTopAssembleOperator.h"
#include "operators/base/tests/FreshFactoryTest.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "operators/fillet/tests/FilletFeatureDriver.h"
#include "operators/fillet/tests/FilletFeatureRun.h"
#include "operators/fillet/tests/FilletLeaningBox.h"
#include "operators/fillet/tests/FilletPeerShells.h"
#include "operators/fillet/tests/FilletPointToShape.h"
#include "operators/fillet/tests/FilletShapeFigures.h"
#include "operators/fillet/tests/FilletSupportPairs.h"
#include "operators/profile/HevKrTopTrimBodyAtWire.h"
#include "testing/KrxGoldenSection.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFactory.h"

namespace {

// Whether the run was refused for its contacts lying off the ball asked
// beyond the tolerance: the closings it has for the hole a corner leaves
// where the top's ball outgrows the upright's curvature (a patch across
// the hole, or the ball narrowed over it) stray from that ball, and such
// a refusal names its figure, beyond the tolerance.
bool RefusedOffTheBall(const std::vector<HevKrRefPtr<HevKrErrorMessage>>& messages, double tolerance) {
    for (const auto& m : messages) {
        if (m->GetId() == nullptr || std::string(m->GetId()) != "FilletNotWithinTolerance") continue;
        if (m->GetArgumentCount() != 2) continue;
        const double figure = std::stod(ToUtf8StdString(m->GetArgumentList()[0]));
        const double bound = std::stod(ToUtf8StdString(m->GetArgumentList()[1]));
        if (figure > tolerance && std::fabs(bound - tolerance) <= 1e-6 * tolerance + 1e-12) return true;
    }
    return false;
}

using Holder = HevKrTopFilletOperator::ObjectHolder;
using fillet_figures::AreaWhere;
using fillet_figures::FaceNormal;
using fillet_figures::Figures;
using fillet_figures::FiguresOf;
using fillet_figures::FiguresOfShape;
using fillet_figures::PointInside;
using fillet_feature::FeatureRun;
using fillet_feature::RunAsTheFeature;
using fillet_feature::SideOf;

using fillet_leaning::Box;
using fillet_leaning::LeaningBox;
using fillet_leaning::PeerLeaningBox;

// How the faces that are neither the plate nor a side (the fillet's strips
// and its corner) meet their neighbours along their shared edges: the
// largest distance between the two faces' points at one edge parameter
// and the largest angle between their normals as lines, each searched at
// 400 samples an edge and refined by golden section round the largest.
// The angle is not asked where `untangent` takes the point, told whether
// one of the faces is a support (along the sides' sharp edge the corner
// meets a side at the sides' own angle), nor where a face has no normal.
// Where the angle is asked, so is the difference of the two faces' normal
// curvatures across the edge (in the direction of the tangent plane square
// to the edge, with the normals oriented alike).
struct Seams {
    int edges = 0;
    double gap = 0.0, angle = 0.0, curvature = 0.0;
    // The largest normal angle along the edges between two of the fillet's
    // own faces (a strip and the corner).
    double filletAngle = 0.0;
    // Where the curvatures across lie farthest apart.
    gp_Pnt curvatureAt;
};

// The normal curvature of the face at (u, v) in the direction d of its
// tangent plane, against the normal n; false where it has no tangent plane.
bool CurvatureAcross(const BRepAdaptor_Surface& surface, double u, double v, const gp_Vec& d, const gp_Dir& n,
                     double& curvature) {
    BRepLProp_SLProps props(surface, u, v, 2, 1e-12);
    const gp_Vec su = props.D1U(), sv = props.D1V();
    const double a = su.Dot(su), b = su.Dot(sv), c = sv.Dot(sv), det = a * c - b * b;
    if (!(det > 1e-24 * a * c) || !(a * c > 0.0)) return false;
    const double pu = d.Dot(su), pv = d.Dot(sv);
    const double du = (c * pu - b * pv) / det, dv = (a * pv - b * pu) / det;
    const gp_Vec step = su * du + sv * dv;
    if (!(step.SquareMagnitude() > 1e-300)) return false;
    curvature = gp_Vec(n).Dot(props.D2U() * (du * du) + props.DUV() * (2.0 * du * dv) + props.D2V() * (dv * dv)) /
                step.SquareMagnitude();
    return true;
}

Seams SeamsOf(const TopoDS_Shape& shape, const std::function<bool(const gp_Pnt&)>& onSupport,
              const std::function<bool(const gp_Pnt&, bool)>& untangent) {
    Seams figures;
    BRepMesh_IncrementalMesh mesh(shape, 0.05, false, 0.2);
    fillet_figures::ForEachSharedEdge(shape, [&](const TopoDS_Edge& edge, const TopoDS_Face& f0, const TopoDS_Face& f1) {
        const bool support0 = onSupport(PointInside(f0)), support1 = onSupport(PointInside(f1));
        if (support0 && support1) return;
        ++figures.edges;
        const BRepAdaptor_Surface s0(f0), s1(f1);
        const BRepAdaptor_Curve2d c0(edge, f0), c1(edge, f1);
        const double t0 = c0.FirstParameter(), t1 = c0.LastParameter();
        const BRepAdaptor_Curve along(edge);
        for (int figure = 0; figure < 3; ++figure) {
            auto negated = [&](double t) {
                const gp_Pnt2d a = c0.Value(t), b = c1.Value(t);
                gp_Pnt pa, pb;
                gp_Dir na, nb;
                const bool normals =
                    FaceNormal(s0, f0, a.X(), a.Y(), pa, na) & FaceNormal(s1, f1, b.X(), b.Y(), pb, nb);
                if (figure == 0) return -pa.Distance(pb);
                if (!normals || untangent(pa, support0 || support1)) return 0.0;
                if (figure == 1) return -std::min(na.Angle(nb), M_PI - na.Angle(nb));
                gp_Pnt p;
                gp_Vec tangent;
                along.D1(t, p, tangent);
                const gp_Vec across = gp_Vec(na).Crossed(tangent);
                if (!(across.Magnitude() > 1e-12)) return 0.0;
                const gp_Dir nbAlike = na.Dot(nb) < 0.0 ? nb.Reversed() : nb;
                double ka = 0.0, kb = 0.0;
                if (!CurvatureAcross(s0, a.X(), a.Y(), across, na, ka) ||
                    !CurvatureAcross(s1, b.X(), b.Y(), across, nbAlike, kb)) {
                    return 0.0;
                }
                if (std::fabs(ka - kb) > figures.curvature) {
                    figures.curvature = std::fabs(ka - kb);
                    figures.curvatureAt = pa;
                }
                return -std::fabs(ka - kb);
            };
            double& largest = figure == 0 ? figures.gap : figure == 1 ? figures.angle : figures.curvature;
            const double found = -KrxGoldenSection::ScannedMinimum(negated, t0, t1, 400, 60);
            largest = std::max(largest, found);
            if (figure == 1 && !support0 && !support1) figures.filletAngle = std::max(figures.filletAngle, found);
        }
    });
    return figures;
}

// The points of the top z = c where a face of the shape closes to a point
// (a degenerate edge of its boundary there): a fan of sections about a
// ball standing where its centre path loops has its contact on the top at
// rest, and its side there is such a point. As at the point where the
// strips' contacts cross, the face has no tangent plane there, and its
// normal and curvatures are not asked close to it.
std::vector<gp_Pnt> PointsClosedOnTheTop(const TopoDS_Shape& shape, double c) {
    std::vector<gp_Pnt> points;
    for (TopExp_Explorer e(shape, TopAbs_EDGE); e.More(); e.Next()) {
        const TopoDS_Edge& edge = TopoDS::Edge(e.Current());
        if (!BRep_Tool::Degenerated(edge)) continue;
        TopoDS_Vertex v0, v1;
        TopExp::Vertices(edge, v0, v1);
        if (v0.IsNull()) continue;
        const gp_Pnt p = BRep_Tool::Pnt(v0);
        if (std::fabs(p.Z() - c) < 1e-3) points.push_back(p);
    }
    return points;
}

// Whether p lies within `reach` of the crossing or of one of those points.
bool NearAClosing(const gp_Pnt& p, const gp_Pnt& crossing, const std::vector<gp_Pnt>& closed, double reach) {
    if (p.Distance(crossing) < reach) return true;
    for (const gp_Pnt& q : closed) {
        if (p.Distance(q) < reach) return true;
    }
    return false;
}

// The largest difference of the normal curvatures across each of the
// fillet's own seams (neither face on a support), as SeamsOf measures it,
// each edge searched at 2000 even samples and at steps halved towards both
// ends down to a ten-millionth of the edge (a corner patch may bend hardest
// within a few hundredths of an edge's end, where its sides close
// together), then refined by golden section between the largest sample's
// neighbours; with where it lies. Points `leftOut` takes are not asked
// (a patch meeting a sharp edge of its supports has no curvature across
// there).
struct CurvatureApart {
    TopoDS_Edge edge;
    double apart = 0.0;
    gp_Pnt at;
};

std::vector<CurvatureApart> FilletCurvaturesApartToTheEnds(
    const TopoDS_Shape& shape, const std::function<bool(const gp_Pnt&)>& onSupport,
    const std::function<bool(const gp_Pnt&)>& leftOut = [](const gp_Pnt&) { return false; }) {
    std::vector<CurvatureApart> edges;
    fillet_figures::ForEachSharedEdge(shape, [&](const TopoDS_Edge& edge, const TopoDS_Face& f0, const TopoDS_Face& f1) {
        if (onSupport(PointInside(f0)) || onSupport(PointInside(f1))) return;
        const BRepAdaptor_Surface s0(f0), s1(f1);
        const BRepAdaptor_Curve2d c0(edge, f0), c1(edge, f1);
        const BRepAdaptor_Curve along(edge);
        const double t0 = c0.FirstParameter(), t1 = c0.LastParameter();
        auto apart = [&](double t, gp_Pnt& pa) {
            const gp_Pnt2d a = c0.Value(t), b = c1.Value(t);
            gp_Pnt pb;
            gp_Dir na, nb;
            if (!(FaceNormal(s0, f0, a.X(), a.Y(), pa, na) & FaceNormal(s1, f1, b.X(), b.Y(), pb, nb))) return -1.0;
            if (leftOut(pa)) return -1.0;
            gp_Pnt p;
            gp_Vec tangent;
            along.D1(t, p, tangent);
            const gp_Vec across = gp_Vec(na).Crossed(tangent);
            if (!(across.Magnitude() > 1e-12)) return -1.0;
            const gp_Dir nbAlike = na.Dot(nb) < 0.0 ? nb.Reversed() : nb;
            double ka = 0.0, kb = 0.0;
            if (!CurvatureAcross(s0, a.X(), a.Y(), across, na, ka) ||
                !CurvatureAcross(s1, b.X(), b.Y(), across, nbAlike, kb)) {
                return -1.0;
            }
            return std::fabs(ka - kb);
        };
        std::vector<double> ts;
        for (int i = 0; i <= 2000; ++i) ts.push_back(t0 + (t1 - t0) * i / 2000.0);
        for (double step = 0.5 / 2000.0; step > 1e-7; step *= 0.5) {
            ts.push_back(t0 + (t1 - t0) * step);
            ts.push_back(t1 - (t1 - t0) * step);
        }
        std::sort(ts.begin(), ts.end());
        size_t best = 0;
        double bestValue = -1.0;
        for (size_t i = 0; i < ts.size(); ++i) {
            gp_Pnt p;
            const double value = apart(ts[i], p);
            if (value > bestValue) bestValue = value, best = i;
        }
        CurvatureApart figure{edge, 0.0, gp_Pnt()};
        if (bestValue >= 0.0) {
            const double a = ts[best > 0 ? best - 1 : best], b = ts[std::min(best + 1, ts.size() - 1)];
            const double t = KrxGoldenSection::RefinedArgument(
                [&](double x) {
                    gp_Pnt p;
                    return -apart(x, p);
                },
                a, b, 60);
            for (const double x : {ts[best], t}) {
                gp_Pnt p;
                const double value = apart(x, p);
                if (value > figure.apart) figure.apart = value, figure.at = p;
            }
        }
        edges.push_back(figure);
    });
    return edges;
}

CurvatureApart FilletCurvatureApartToTheEnds(const TopoDS_Shape& shape,
                                             const std::function<bool(const gp_Pnt&)>& onSupport) {
    CurvatureApart farthest;
    for (const CurvatureApart& e : FilletCurvaturesApartToTheEnds(shape, onSupport)) {
        if (e.apart > farthest.apart) farthest = e;
    }
    return farthest;
}

// Of the seams of `edges` passing within `within` of p (several meet at a
// corner), the one whose farthest point lies nearest p; null where none.
const CurvatureApart* SeamThrough(const std::vector<CurvatureApart>& edges, const gp_Pnt& p, double within) {
    const TopoDS_Vertex at = BRepBuilderAPI_MakeVertex(p);
    const CurvatureApart* nearest = nullptr;
    double nearestAt = 1e300;
    for (const CurvatureApart& e : edges) {
        BRepExtrema_DistShapeShape d(at, e.edge);
        if (!d.IsDone() || !(d.Value() <= within)) continue;
        if (e.at.Distance(p) < nearestAt) nearestAt = e.at.Distance(p), nearest = &e;
    }
    return nearest;
}

class FilletBoxCornerFamily : public UtilityTest::FreshFactoryTest {};


// The leaning box's faces in closed form at radius r: the ball along the
// leaning side touches the plate and the side (its contact on the side at
// r (1 + sin l) / cos l from the edge's foot, measured along the plate),
// along the upright side at height r, and round the corner it turns on the
// plate about the edge.
// Strips of another section (curvature-continuous ones) give their contact
// height on the upright side and reach along the leaning one instead.
struct LeaningForm {
    double lean, t, r, reach, rise;
    LeaningForm(double degrees, double radius)
        : lean(degrees * M_PI / 180.0),
          t(std::tan(lean)),
          r(radius),
          reach(radius * (1.0 + std::sin(lean)) / std::cos(lean)),
          rise(radius) {}
    LeaningForm(double degrees, double radius, double contactRise, double contactReach)
        : LeaningForm(degrees, radius) {
        rise = contactRise;
        reach = contactReach;
    }
    double UprightSide() const { return 100.0 * (100.0 - rise) + t * (100.0 * 100.0 - rise * rise) / 2.0; }
    double LeaningSide() const { return 100.0 * (100.0 / std::cos(lean) - reach); }
    // Both strips: quarter-turn arcs along the upright side (to the edge at
    // height r) and arcs of pi/2 + lean along the leaning side.
    double Strips() const { return (100.0 + r * t) * r * M_PI / 2.0 + 100.0 * r * (M_PI / 2.0 + lean); }
};

// Whether the run refused the corner as it must: false, the message, nothing
// handed out, the supports the ones given with the faces they had.
void ExpectRefused(const FeatureRun& run, const Box& box, const Figures& plateBefore, const Figures& sidesBefore,
                   const char* message = "FilletCornerNotClosed") {
    EXPECT_FALSE(run.ran);
    EXPECT_EQ(run.trimmed, 0);
    EXPECT_TRUE(fillet_pairs::Posted(message)) << message;
    EXPECT_FALSE(run.op->filletResult);
    EXPECT_FALSE(run.op->resultCopy);
    EXPECT_FALSE(run.op->support1Trimmed);
    EXPECT_FALSE(run.op->support2Trimmed);
    EXPECT_TRUE(run.op->support1.Get() == box.plate.Get());
    EXPECT_TRUE(run.op->support2.Get() == box.sides.Get());
    const Figures plateNow = FiguresOf(box.plate), sidesNow = FiguresOf(box.sides);
    EXPECT_EQ(plateNow.areas, plateBefore.areas);
    EXPECT_EQ(sidesNow.areas, sidesBefore.areas);
    EXPECT_EQ(sidesNow.freeBoundary, sidesBefore.freeBoundary);
}

// The run's one message of the refusal, the curvature-continuous corner
// not closed, names the corner: a point of the box's upright edge (the line
// from the origin leaning over +x) at the height of the strips' ends, below
// the box's top and not far above the radius.
void ExpectCornerNamed(const Box& box, double r) {
    std::vector<HevKrRefPtr<HevKrErrorMessage>> messages;
    HevKrErrorMsgHandler::Instance()->CollectMessages(0, messages);
    int errors = 0;
    for (const auto& m : messages) {
        if (m->GetKind() == HevKrMessageError) ++errors;
        if (m->GetId() == nullptr || std::string(m->GetId()) != "FilletCornerNotClosedForCurvature") continue;
        ASSERT_EQ(m->GetArgumentCount(), 1);
        const std::string where = ToUtf8StdString(m->GetArgumentList()[0]);
        double x = 0.0, y = 0.0, z = 0.0;
        ASSERT_EQ(std::sscanf(where.c_str(), "(%lf, %lf, %lf)", &x, &y, &z), 3) << where;
        const double length = std::sqrt(1.0 + box.t * box.t);
        const double offEdge = std::hypot(y, (x - box.t * z) / length);
        EXPECT_LT(offEdge, 0.01) << where;
        EXPECT_GT(z, 0.1 * r) << where;
        EXPECT_LT(z, 3.0 * r) << where;
    }
    EXPECT_EQ(errors, 1) << "one message says why";
}

// What every built corner must be: one valid shell of the plate, both
// sides, both strips and the corner, every free edge on the model's limits
// (the plate's border, the sides' tops and far ends), the sides the closed
// form's, the fillet's faces meeting their neighbours within the position
// tolerance everywhere and within the normal tolerance but along the
// sides' sharp edge (where the corner meets a side at the sides' angle), at
// the strips' ends on the edge (where each strip's section arrives along
// the edge and the corner's side there leaves it: no normal of the corner,
// left out within a thousandth) and round the strips' common contact on an
// upright edge (where the two sides meet at a right angle and no surface
// has a normal of both).
struct Built {
    double plate = 0.0, fillet = 0.0, upright = 0.0, leaning = 0.0;
    Seams seams;
};

Built ExpectBuilt(const FeatureRun& run, const Box& box, double lean, double r, const Figures& f,
                  const LeaningForm* sides = nullptr) {
    Built b;
    EXPECT_TRUE(run.ran);
    EXPECT_EQ(run.trimmed, 3);
    EXPECT_FALSE(fillet_pairs::Posted("FilletCornerNotClosed"));
    EXPECT_TRUE(f.converted);
    EXPECT_TRUE(f.valid);
    EXPECT_EQ(f.shells, 1);
    EXPECT_EQ(f.areas.size(), 6u);
    for (const gp_Pnt& m : f.freeMiddles) {
        EXPECT_TRUE(std::max(std::fabs(m.X()), std::fabs(m.Y())) > 100.0 - 1e-6 || m.Z() > 100.0 - 1e-6)
            << "a free edge inside the model through " << m.X() << ", " << m.Y() << ", " << m.Z();
    }
    const double t = box.t;
    const auto onPlate = [](const gp_Pnt& p) { return std::fabs(p.Z()) < 1e-6; };
    const auto onUpright = [](const gp_Pnt& p) { return std::fabs(p.Z()) > 1e-6 && std::fabs(p.Y()) < 1e-6; };
    const auto onLeaning = [t](const gp_Pnt& p) {
        return std::fabs(p.Z()) > 1e-6 && std::fabs(p.Y()) > 1e-6 && std::fabs(p.X() - t * p.Z()) < 1e-6;
    };
    const auto onSupport = [&](const gp_Pnt& p) { return onPlate(p) || onUpright(p) || onLeaning(p); };
    b.plate = AreaWhere(f, onPlate);
    b.upright = AreaWhere(f, onUpright);
    b.leaning = AreaWhere(f, onLeaning);
    b.fillet = AreaWhere(f, [&](const gp_Pnt& p) { return !onSupport(p); });
    const LeaningForm form = sides != nullptr ? *sides : LeaningForm(lean, r);
    EXPECT_NEAR(b.upright, form.UprightSide(), 1e-3 * form.UprightSide());
    EXPECT_NEAR(b.leaning, form.LeaningSide(), 1e-3 * form.LeaningSide());
    if (f.converted) {
        const gp_Lin edge(gp::Origin(), gp_Dir(std::sin(form.lean), 0.0, std::cos(form.lean)));
        const gp_Pnt apex(0.0, 0.0, r);
        b.seams = SeamsOf(f.shape, onSupport, [&](const gp_Pnt& p, bool withSupport) {
            return (withSupport && edge.Distance(p) < 0.02) || edge.Distance(p) < 1e-3 ||
                   (lean == 0.0 && p.Distance(apex) < 0.02);
        });
        EXPECT_GE(b.seams.edges, 7);
        EXPECT_LT(b.seams.gap, 0.01);
        EXPECT_LT(b.seams.angle, 0.5 * M_PI / 180.0);
        // The run's own figure for its surfaces' normals where they meet
        // each other is the largest there: at least what was measured
        // between the corner and the strips (to a thousandth of a degree).
        double d[8];
        int n[10];
        run.op->GetResultStatistics(d[0], d[1], d[2], d[3], d[4], d[5], n[0], n[1], n[2], n[3], d[6], d[7], n[4], n[5],
                                    n[6], n[7], n[8], n[9]);
        std::printf("  reported internal normal deviation %.4f deg, measured between the fillet's faces %.4f deg\n",
                    d[3] * 180.0 / M_PI, b.seams.filletAngle * 180.0 / M_PI);
        EXPECT_GE(d[3], b.seams.filletAngle - 1e-3 * M_PI / 180.0);
        EXPECT_LE(d[3], 0.5 * M_PI / 180.0);
        // No node of the fillet's faces lies inside the box (behind both
        // sides), where a corner running back over the edge would be.
        double inside = 0.0;
        for (TopExp_Explorer it(f.shape, TopAbs_FACE); it.More(); it.Next()) {
            const TopoDS_Face face = TopoDS::Face(it.Current());
            if (onSupport(PointInside(face))) continue;
            TopLoc_Location location;
            const Handle(Poly_Triangulation) mesh = BRep_Tool::Triangulation(face, location);
            if (mesh.IsNull()) continue;
            for (int k = 1; k <= mesh->NbNodes(); ++k) {
                const gp_Pnt p = mesh->Node(k).Transformed(location.Transformation());
                inside = std::max(inside, std::min(-p.Y(), (t * p.Z() - p.X()) / std::sqrt(1.0 + t * t)));
            }
        }
        EXPECT_LT(inside, 0.01) << "the fillet runs into the box";
    }
    return b;
}

// The same fillet on a straight edge: the plate and one plane, the box's
// upright side (y = 0) or its leaning side, run on along all of the plate's
// 200. Its contact height on the upright plane and reach along the leaning
// one, as the side areas give them, and each strip's area over the box's
// 100 of edge.
struct Straight {
    double rise = 0.0, reach = 0.0, uprightStrip = 0.0, leaningStrip = 0.0;
    bool ran = false;
    // The two results, along the upright plane and along the leaning one.
    TopoDS_Shape upright, leaning;
};

Straight StraightRunsMade(double lean, double r, int continuity) {
    Straight s;
    const double t = std::tan(lean * M_PI / 180.0), length = std::sqrt(1.0 + t * t);
    const double ux[3] = {1, 0, 0}, uy[3] = {0, 1, 0}, uz[3] = {0, 0, 1}, up[3] = {t / length, 0, 1 / length};
    const double plateOrigin[3] = {-100, -100, 0}, uprightOrigin[3] = {-100, 0, 0}, leaningOrigin[3] = {0, -100, 0};
    const Holder plate(UtilityTest::SurfaceBody(fillet_test::MakePlane(plateOrigin, ux, uy, 0, 200, 0, 200)));
    const Holder upright(UtilityTest::SurfaceBody(fillet_test::MakePlane(uprightOrigin, ux, uz, 0, 200, 0, 100)));
    const Holder leaning(
        UtilityTest::SurfaceBody(fillet_test::MakePlane(leaningOrigin, uy, up, 0, 200, 0, 100 * length)));
    const int plateSign = SideOf(plate, Krx3DPoint(50, 50, 0), Krx3DVector(0, 0, 1));
    const FeatureRun a = RunAsTheFeature(plate, upright, plateSign,
                                         SideOf(upright, Krx3DPoint(0, 0, 50), Krx3DVector(0, 1, 0)), r, continuity);
    const FeatureRun b =
        RunAsTheFeature(plate, leaning, plateSign,
                        SideOf(leaning, Krx3DPoint(50 * t, 0, 50), Krx3DVector(1 / length, 0, -t / length)), r,
                        continuity);
    s.ran = a.ran && b.ran;
    if (!s.ran) return s;
    const Figures fa = FiguresOf(a.op->filletResult), fb = FiguresOf(b.op->filletResult);
    const auto onPlate = [](const gp_Pnt& p) { return std::fabs(p.Z()) < 1e-6; };
    const auto onUpright = [](const gp_Pnt& p) { return std::fabs(p.Y()) < 1e-6 && p.Z() > 1e-6; };
    const auto onLeaning = [t](const gp_Pnt& p) { return std::fabs(p.X() - t * p.Z()) < 1e-6 && p.Z() > 1e-6; };
    s.rise = 100.0 - AreaWhere(fa, onUpright) / 200.0;
    s.reach = 100.0 * length - AreaWhere(fb, onLeaning) / 200.0;
    s.uprightStrip = AreaWhere(fa, [&](const gp_Pnt& p) { return !onPlate(p) && !onUpright(p); }) / 2.0;
    s.leaningStrip = AreaWhere(fb, [&](const gp_Pnt& p) { return !onPlate(p) && !onLeaning(p); }) / 2.0;
    s.upright = fa.shape;
    s.leaning = fb.shape;
    return s;
}

// The straight runs depend on their arguments alone and many members of
// many tables measure against the same ones: made once per program.
const Straight& StraightRuns(double lean, double r, int continuity) {
    static std::map<std::tuple<double, double, int>, Straight> made;
    const auto key = std::make_tuple(lean, r, continuity);
    const auto found = made.find(key);
    if (found != made.end()) return found->second;
    return made.emplace(key, StraightRunsMade(lean, r, continuity)).first->second;
}

// How far the corner's strips lie, away from the corner, from the same
// fillet on a straight edge: the largest distance of their mesh nodes more
// than `clear` from the corner (x below -clear along the upright side, y
// below -clear along the leaning one) from the straight fillet's faces
// (those on no support), every seventh node.
double OffTheStraightFillet(const Figures& f, const Straight& straight, double t, double clear) {
    const auto onSupport = [t](const gp_Pnt& p) {
        return std::fabs(p.Z()) < 1e-6 || (std::fabs(p.Y()) < 1e-6 && p.Z() > 1e-6) ||
               (std::fabs(p.X() - t * p.Z()) < 1e-6 && p.Z() > 1e-6);
    };
    auto filletFaces = [&](const TopoDS_Shape& shape) {
        TopoDS_Compound faces;
        BRep_Builder builder;
        builder.MakeCompound(faces);
        for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next()) {
            if (!onSupport(PointInside(TopoDS::Face(it.Current())))) builder.Add(faces, it.Current());
        }
        return faces;
    };
    const TopoDS_Compound alongUpright = filletFaces(straight.upright), alongLeaning = filletFaces(straight.leaning);
    double worst = 0.0;
    int node = 0;
    for (TopExp_Explorer it(f.shape, TopAbs_FACE); it.More(); it.Next()) {
        const TopoDS_Face face = TopoDS::Face(it.Current());
        if (onSupport(PointInside(face))) continue;
        TopLoc_Location location;
        const Handle(Poly_Triangulation) mesh = BRep_Tool::Triangulation(face, location);
        if (mesh.IsNull()) continue;
        for (int k = 1; k <= mesh->NbNodes(); ++k) {
            const gp_Pnt p = mesh->Node(k).Transformed(location.Transformation());
            const bool alongX = p.X() < -clear, alongY = p.Y() < -clear;
            if (!alongX && !alongY) continue;
            if (++node % 7 != 0) continue;
            BRepExtrema_DistShapeShape distance(BRepBuilderAPI_MakeVertex(p).Vertex(),
                                                alongX ? alongUpright : alongLeaning);
            if (distance.IsDone()) worst = std::max(worst, distance.Value());
        }
    }
    return worst;
}

// The sides as the first support and the plate as the second turn the
// strips' rails: the corner then lies on their other rail.
// The run as the feature sets it up, with both ends bounded in the given
// boundary mode (0, 1 or 2, their geometric trims on; 10 + mode with them
// off, the ends cut free of the supports' borders; -1 leaves them
// unbounded, as the feature does by default).
FeatureRun RunWithEnds(const Holder& first, const Holder& second, int sign1, int sign2, double r, int continuity,
                       int ends) {
    if (ends < 0) return RunAsTheFeature(first, second, sign1, sign2, r, continuity);
    HevKrErrorMsgHandler::Instance()->ClearMessages();
    fillet_feature::Driver driver(fillet_feature::ConstantRadiusSettings(r, sign1, sign2, continuity, 0.01));
    driver.withPick = false;
    FeatureRun run;
    run.op = HevKrRefPtr<HevKrTopFilletOperator310>(
        dynamic_cast<HevKrTopFilletOperator310*>(CreateTopFilletOperator(HevKrMakeRef<HevKrConfig>()).Get()));
    driver.SetUp(*run.op, first, second, Holder(), true);
    const bool free = ends >= 10;
    run.op->SetBoundaryConditions(true, ends % 10, free, true, ends % 10, free, 1.0);
    run.ran = run.op->Run(run.trimmed);
    return run;
}

FeatureRun RunOnBox(const Box& box, double r, int continuity, bool sidesFirst = false, int ends = -1) {
    const int plateSign = SideOf(box.plate, Krx3DPoint(50, 50, 0), Krx3DVector(0, 0, 1));
    const int sidesSign = SideOf(box.sides, Krx3DPoint(-50, 0, 50), Krx3DVector(0, 1, 0));
    if (sidesFirst) return RunWithEnds(box.sides, box.plate, sidesSign, plateSign, r, continuity, ends);
    return RunWithEnds(box.plate, box.sides, plateSign, sidesSign, r, continuity, ends);
}

}  // namespace

// The upright box at radii from 1 to 20: where the strips' contacts meet on
// the upright edge the corner is the ball rolling round the edge on the
// plate, a horn torus whose side along the edge is the contacts' common
// point. In closed form: each side keeps 100 (100 - r), the plate
// 200^2 - 100^2 - 200 r - pi r^2 / 4, the fillet is the two quarter-turn
// strips 100 pi r / 2 each and the torus's quarter (pi / 2)(pi / 2 - 1) r^2,
// the free boundary the plate's border 600 - 2 r, the sides' tops and far
// uprights 2 (200 - r) and the strips' end arcs pi r. OpenCASCADE's fillet
// of the plate fused with the box gives the same sides; its corner is
// another surface, over the r x r square of the plate beside the edge
// ((pi - 2) r^2 where ours is the torus's 0.897 r^2), so the fillet and the
// plate together are held against it.
TEST_F(FilletBoxCornerFamily, AnUprightCornerIsTheBallRollingRoundTheEdgeAtEveryRadius) {
    for (const double r : {1.0, 2.0, 3.0, 5.0, 10.0, 20.0}) {
        SCOPED_TRACE(testing::Message() << "radius " << r);
        const Box box = LeaningBox(0.0);
        const FeatureRun run = RunOnBox(box, r, 1);
        const Figures f = FiguresOf(run.op->filletResult);
        const Built b = ExpectBuilt(run, box, 0.0, r, f);
        std::string why;
        const Figures peer = PeerLeaningBox(0.0, r, why);
        ASSERT_TRUE(why.empty()) << why;
        const auto peerPlate = [](const gp_Pnt& p) { return std::fabs(p.Z()) < 1e-6; };
        const auto peerFillet = [](const gp_Pnt& p) {
            return p.Z() > 1e-6 && p.Z() < 100.0 - 1e-6 && std::fabs(p.Y()) > 1e-6 && std::fabs(p.X()) > 1e-6 &&
                   std::fabs(p.X()) < 100.0 - 1e-6 && std::fabs(p.Y()) < 100.0 - 1e-6;
        };
        const double peerPlateHas = AreaWhere(peer, peerPlate), peerFilletHas = AreaWhere(peer, peerFillet);
        const double plateForm = 40000.0 - 10000.0 - 200.0 * r - M_PI * r * r / 4.0;
        const double filletForm = 100.0 * M_PI * r + 0.5 * M_PI * (0.5 * M_PI - 1.0) * r * r;
        const double freeForm = 1000.0 - 4.0 * r + M_PI * r;
        std::printf("upright, r %4.1f: run %d, trimmed %d, %zu faces, %d shell(s), valid %d; sides %.3f / %.3f "
                    "(closed form %.3f); plate %.3f / %.3f (peer %.3f); fillet %.3f / %.3f (peer %.3f); free %.3f / "
                    "%.3f; seams %d, apart %.2e, normals %.3f deg\n",
                    r, int(run.ran), run.trimmed, f.areas.size(), f.shells, int(f.valid), b.upright, b.leaning,
                    100.0 * (100.0 - r), b.plate, plateForm, peerPlateHas, b.fillet, filletForm, peerFilletHas,
                    f.freeBoundary, freeForm, b.seams.edges, b.seams.gap, b.seams.angle * 180.0 / M_PI);
        EXPECT_NEAR(b.plate, plateForm, 1e-4 * plateForm);
        EXPECT_NEAR(b.fillet, filletForm, 1e-3 * filletForm);
        EXPECT_NEAR(f.freeBoundary, freeForm, 1e-3);
        EXPECT_NEAR(b.plate + b.fillet, peerPlateHas + peerFilletHas, 0.005 * peerFilletHas);
    }
}

namespace {

struct LeaningCase {
    double lean, r;
    int continuity;
    bool sidesFirst;
    int ends = -1;  // the ends' boundary mode as RunWithEnds takes it
    bool mustBuild = false;  // a corner that must be closed, not refused
};

// The outcome of one run as far as the ends cannot change it: built or
// not, the errors said, the figures of the result.
struct EndsOutcome {
    bool ran = false;
    int trimmed = -1;
    std::vector<std::string> errors;
    std::vector<double> areas;
    double freeBoundary = 0.0;
};

EndsOutcome EndsOutcomeOf(const FeatureRun& run) {
    EndsOutcome o;
    o.ran = run.ran;
    o.trimmed = run.trimmed;
    std::vector<HevKrRefPtr<HevKrErrorMessage>> messages;
    HevKrErrorMsgHandler::Instance()->CollectMessages(HevKrMessageError, messages);
    for (const auto& m : messages) o.errors.push_back(m->GetId() != nullptr ? m->GetId() : "?");
    if (run.op->filletResult) {
        const Figures f = FiguresOf(run.op->filletResult);
        o.areas = f.areas;
        std::sort(o.areas.begin(), o.areas.end());
        o.freeBoundary = f.freeBoundary;
    }
    return o;
}

// One leaning corner built and measured as above, or refused.
void ExpectLeaningCorner(const LeaningCase& c, EndsOutcome* outcome = nullptr) {
    SCOPED_TRACE(testing::Message() << "lean " << c.lean << ", radius " << c.r << ", continuity " << c.continuity
                                    << (c.sidesFirst ? ", the sides first" : ""));
    const Box box = LeaningBox(c.lean);
    const Figures plateBefore = FiguresOf(box.plate), sidesBefore = FiguresOf(box.sides);
    const FeatureRun run = RunOnBox(box, c.r, c.continuity, c.sidesFirst, c.ends);
    if (outcome != nullptr) *outcome = EndsOutcomeOf(run);
    const Figures f = FiguresOf(run.op->filletResult);
    std::string why;
    const Figures peer = PeerLeaningBox(box.t, c.r, why);
    ASSERT_TRUE(why.empty()) << why;
    const double t = box.t;
    const double peerFillet = AreaWhere(peer, [t](const gp_Pnt& p) {
        return p.Z() > 1e-6 && p.Z() < 100.0 - 1e-6 && std::fabs(p.Y()) > 1e-6 && std::fabs(p.X() - t * p.Z()) > 1e-6 &&
               std::fabs(p.X()) < 100.0 - 1e-6 && std::fabs(p.Y()) < 100.0 - 1e-6;
    });
    if (!run.ran) {
        std::string said;
        std::vector<HevKrRefPtr<HevKrErrorMessage>> messages;
        HevKrErrorMsgHandler::Instance()->CollectMessages(0, messages);
        for (const auto& m : messages) said += std::string(" ") + (m->GetId() != nullptr ? m->GetId() : "?");
        std::printf("lean %4.1f, r %3.1f, continuity %d, ends %d: refused (%s); peer's fillet %.3f\n", c.lean, c.r,
                    c.continuity, c.ends, said.c_str(), peerFillet);
        EXPECT_NE(c.continuity, 1) << "a tangent corner the peer builds is refused";
        EXPECT_FALSE(c.mustBuild) << "a corner that has a patch is refused";
        ExpectRefused(run, box, plateBefore, sidesBefore, "FilletCornerNotClosedForCurvature");
        ExpectCornerNamed(box, c.r);
        return;
    }
    // Curvature-continuous strips: their sections as on a straight edge.
    const Straight straight = c.continuity == 2 ? StraightRuns(c.lean, c.r, 2) : Straight();
    const LeaningForm form =
        c.continuity == 2 ? LeaningForm(c.lean, c.r, straight.rise, straight.reach) : LeaningForm(c.lean, c.r);
    const Built b = ExpectBuilt(run, box, c.lean, c.r, f, &form);
    std::printf("lean %4.1f, r %3.1f, continuity %d, ends %d%s: built, %zu faces, %d shell(s), valid %d; upright %.3f / %.3f, "
                "leaning %.3f / %.3f; fillet %.3f (strips in closed form %.3f), peer %.3f; free %.3f; seams %d, apart "
                "%.2e, normals %.3f deg\n",
                c.lean, c.r, c.continuity, c.ends, c.sidesFirst ? " (sides first)" : "", f.areas.size(), f.shells,
                int(f.valid), b.upright, form.UprightSide(), b.leaning, form.LeaningSide(), b.fillet, form.Strips(),
                peerFillet, f.freeBoundary, b.seams.edges, b.seams.gap, b.seams.angle * 180.0 / M_PI);
    if (c.continuity == 1) {
        // Where the corner is the ball rolling round the edge on the plate
        // it covers less of the plate than the peer's corner (0.897 r^2 of
        // the r x r square beside the edge against the peer's (pi - 2) r^2,
        // 0.8 % of the fillet at r 10): the plate and the fillet together
        // are held against the peer's, the fillet alone within that too.
        // Leaning over its foot the corner meets the peer's fillet alone
        // within 0.5 %, and is held to that.
        const double peerPlate = AreaWhere(peer, [](const gp_Pnt& p) { return std::fabs(p.Z()) < 1e-6; });
        EXPECT_NEAR(b.plate + b.fillet, peerPlate + peerFillet, 0.005 * peerFillet);
        if (c.lean >= 0.0) {
            EXPECT_NEAR(b.fillet, peerFillet, 0.005 * peerFillet);
        } else {
            EXPECT_NEAR(b.fillet, peerFillet, 0.005 * peerFillet + (M_PI - 2.0 - 0.897) * c.r * c.r);
        }
        return;
    }
    // Curvature-continuous strips: away from the corner (past twice the
    // radius) the same fillet as on a straight edge, and the corner meets
    // them with their normal curvature across (within a tenth of 1 / r).
    ASSERT_TRUE(straight.ran);
    const double off = OffTheStraightFillet(f, straight, box.t, 2.0 * c.r);
    std::printf("  off the straight fillet %.2e, curvatures across the seams %.2e (1 / r %.3f)\n", off,
                b.seams.curvature, 1.0 / c.r);
    EXPECT_LT(off, 0.01);
    EXPECT_LT(b.seams.curvature, 0.1 / c.r);
}

}  // namespace

// Leaning boxes at radius 5, either continuity: each corner is built
// as one valid shell (the checks above, the fillet within 0.5 % of
// OpenCASCADE's), or refused with "FilletCornerNotClosed", nothing handed
// out and both supports as they were. The rolling ball's envelope folds
// near the strip along the leaning side from a few degrees on (its centres
// turn round the edge more sharply than the radius); there the corner is
// the strips run straight on and blended, and either patch is taken only
// while it meets both strips within the normal tolerance up to their ends
// and folds nowhere beyond the position tolerance. OpenCASCADE builds every
// tangent corner of the table, and so must the run.
TEST_F(FilletBoxCornerFamily, ALeaningCornerIsBuiltAsOneShellOrRefused) {
    const LeaningCase cases[] = {{1.0, 5.0, 1, false},  {3.0, 5.0, 1, false},  {5.0, 5.0, 1, false},
                                 {8.0, 5.0, 1, false},  {12.0, 5.0, 1, false}, {15.0, 5.0, 1, false},
                                 {30.0, 5.0, 1, false}, {3.0, 5.0, 2, false},  {8.0, 5.0, 2, false}};
    for (const LeaningCase& c : cases) ExpectLeaningCorner(c);
}

// The same at other radii, leaning the other way (over -x, the top
// narrower than the foot), and with the sides as the first support (the
// corner on the strips' other rail), for the ball's corner and the runs'.
TEST_F(FilletBoxCornerFamily, ALeaningCornerAtOtherRadiiLeansAndRailsIsBuilt) {
    const LeaningCase cases[] = {{3.0, 2.0, 1, false},  {8.0, 2.0, 1, false},   {8.0, 10.0, 1, false},
                                 {20.0, 3.0, 1, false}, {20.0, 10.0, 1, false}, {-8.0, 5.0, 1, false},
                                 {-20.0, 5.0, 1, false}, {3.0, 5.0, 1, true},   {8.0, 5.0, 1, true}};
    for (const LeaningCase& c : cases) ExpectLeaningCorner(c);
}

// Leaning boxes with curvature-continuous strips, leaning either way, at
// radii 2, 5 and 10: each corner is built as one valid shell (the checks
// above, the strips as on a straight edge, the corner meeting them with
// their normal curvature across) or refused as a corner that curvature
// continuity cannot close: the run says so in one message that names the
// corner by a point of the box's edge between the strips' ends, hands out
// nothing and leaves both supports as they were. At tangent continuity the
// same corners are built (the tables above). Leaning over the foot by a
// little and by more, and leaning back.
TEST_F(FilletBoxCornerFamily, ACurvatureContinuousCornerLeaningALittleIsBuiltOrRefusedSayingWhere) {
    for (const double lean : {3.0, 5.0}) {
        for (const double r : {2.0, 5.0, 10.0}) ExpectLeaningCorner({lean, r, 2, false});
    }
}

TEST_F(FilletBoxCornerFamily, ACurvatureContinuousCornerLeaningMoreIsBuiltOrRefusedSayingWhere) {
    for (const double r : {2.0, 5.0, 10.0}) ExpectLeaningCorner({8.0, r, 2, false});
}

TEST_F(FilletBoxCornerFamily, ACurvatureContinuousCornerLeaningSteeplyIsBuiltOrRefusedSayingWhere) {
    for (const double r : {2.0, 5.0, 10.0}) ExpectLeaningCorner({15.0, r, 2, false});
}

TEST_F(FilletBoxCornerFamily, ACurvatureContinuousCornerLeaningBackIsBuiltOrRefusedSayingWhere) {
    for (const double r : {2.0, 5.0, 10.0}) ExpectLeaningCorner({-8.0, r, 2, false});
    // With the sides as the first support the corner lies on the strips'
    // other rail.
    ExpectLeaningCorner({8.0, 5.0, 2, true});
}

// A box leaning over +x with curvature-continuous strips: the gap patch
// meets the strip along the leaning side under a trim, along part of a
// side of the patch and not along the strip's end section. The run
// measures that joint for curvature across too: over leans of 3 to 15
// degrees at radii 2, 5 and 10 and with the sides first, its figure is
// within 5 % of the dense search along the result's seam through the
// figure's point (the patch's other joint, along the strip's whole end
// section and ending on the sides' sharp edge, within a hundredth of the
// bound of it, both far inside the bound). Built at the closest fit the
// run makes (1e-4, no closer one left to try) with the joints' bound at
// half the trimmed joint's figure, the run is refused
// "FilletJointCurvatureApart" with that joint beyond the bound, naming the
// point of the joint farthest off, nothing handed out and both supports as
// they were.
TEST_F(FilletBoxCornerFamily, ACurvatureContinuousLeaningCornerHasItsPatchsTrimmedJointMeasuredByTheRun) {
    const LeaningCase cases[] = {{3.0, 2.0, 2, false}, {8.0, 5.0, 2, false}, {15.0, 10.0, 2, false},
                                 {5.0, 10.0, 2, false}, {12.0, 3.0, 2, false}, {8.0, 5.0, 2, true}};
    for (const LeaningCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "lean " << c.lean << ", radius " << c.r
                                        << (c.sidesFirst ? ", the sides first" : ""));
        const Box box = LeaningBox(c.lean);
        const Figures plateBefore = FiguresOf(box.plate), sidesBefore = FiguresOf(box.sides);
        const int plateSign = SideOf(box.plate, Krx3DPoint(50, 50, 0), Krx3DVector(0, 0, 1));
        const int sidesSign = SideOf(box.sides, Krx3DPoint(-50, 0, 50), Krx3DVector(0, 1, 0));
        const auto run = [&](double tolerance, double share) {
            return c.sidesFirst
                       ? RunAsTheFeature(box.sides, box.plate, sidesSign, plateSign, c.r, 2, tolerance, share)
                       : RunAsTheFeature(box.plate, box.sides, plateSign, sidesSign, c.r, 2, tolerance, share);
        };
        const FeatureRun built = run(0.01, 0.1);
        ASSERT_TRUE(built.ran);
        const Figures f = FiguresOf(built.op->filletResult);
        ASSERT_TRUE(f.converted);
        const double t = box.t;
        const auto onSupport = [t](const gp_Pnt& p) {
            return std::fabs(p.Z()) < 1e-6 || (std::fabs(p.Z()) > 1e-6 && std::fabs(p.Y()) < 1e-6) ||
                   (std::fabs(p.Z()) > 1e-6 && std::fabs(p.Y()) > 1e-6 && std::fabs(p.X() - t * p.Z()) < 1e-6);
        };
        // Left out within a thousandth of the box's upright edge, where
        // the patch meets the sides' sharp edge (as ExpectBuilt does).
        const gp_Lin edge(gp::Origin(), gp_Dir(std::sin(c.lean * M_PI / 180.0), 0.0, std::cos(c.lean * M_PI / 180.0)));
        const std::vector<CurvatureApart> seams = FilletCurvaturesApartToTheEnds(
            f.shape, onSupport, [&](const gp_Pnt& p) { return edge.Distance(p) < 1e-3; });
        int trimmedJoints = 0;
        for (const auto& figure : built.op->jointCurvatureFigures) {
            if (!figure.patch) continue;
            std::printf("lean %g, r %g%s: joint %d%s apart %.3e (bound %.3e) at (%.3f, %.3f, %.3f)\n", c.lean, c.r,
                        c.sidesFirst ? " (sides first)" : "", figure.joint, figure.trimmed ? " (trimmed)" : "",
                        figure.apart, figure.bound, figure.at[0], figure.at[1], figure.at[2]);
            const CurvatureApart* seam = SeamThrough(seams, gp_Pnt(figure.at[0], figure.at[1], figure.at[2]), 0.01);
            ASSERT_NE(seam, nullptr);
            std::printf("  dense along the seam %.3e at (%.3f, %.3f, %.3f)\n", seam->apart, seam->at.X(),
                        seam->at.Y(), seam->at.Z());
            EXPECT_LE(seam->apart, figure.bound);
            if (figure.trimmed) {
                ++trimmedJoints;
                EXPECT_GE(figure.apart, 0.95 * seam->apart);
                EXPECT_LE(figure.apart, 1.05 * seam->apart);
            } else {
                EXPECT_NEAR(figure.apart, seam->apart, 0.01 * figure.bound);
            }
        }
        EXPECT_EQ(trimmedJoints, 1) << "the trimmed joint is not measured";
        // The trimmed joint's share at the closest fit; with the bound at
        // half of it the run is refused, the trimmed joint beyond the
        // bound, the point named the farthest off of its joints.
        const FeatureRun fine = run(1e-4, 1e9);
        ASSERT_TRUE(fine.ran);
        double trimmedShare = 0.0;
        for (const auto& figure : fine.op->jointCurvatureFigures) {
            if (figure.trimmed) trimmedShare = 1e9 * figure.apart / figure.bound;
        }
        ASSERT_GT(trimmedShare, 0.0);
        const FeatureRun refused = run(1e-4, 0.5 * trimmedShare);
        EXPECT_FALSE(refused.ran);
        EXPECT_EQ(refused.trimmed, 0);
        EXPECT_FALSE(refused.op->filletResult);
        EXPECT_FALSE(refused.op->support1Trimmed);
        EXPECT_FALSE(refused.op->support2Trimmed);
        EXPECT_TRUE(fillet_pairs::Posted("FilletJointCurvatureApart"));
        const HevKrTopFilletOperator310::JointCurvatureFigure* farthest = nullptr;
        bool trimmedBeyond = false;
        for (const auto& figure : refused.op->jointCurvatureFigures) {
            if (figure.trimmed && figure.apart > figure.bound) trimmedBeyond = true;
            if (farthest == nullptr || figure.apart / figure.bound > farthest->apart / farthest->bound) {
                farthest = &figure;
            }
        }
        EXPECT_TRUE(trimmedBeyond);
        ASSERT_NE(farthest, nullptr);
        EXPECT_LT(refused.op->jointRefusalAt.DistanceTo(farthest->at), 1e-9);
        const Figures plateNow = FiguresOf(box.plate), sidesNow = FiguresOf(box.sides);
        EXPECT_EQ(plateNow.areas, plateBefore.areas);
        EXPECT_EQ(sidesNow.areas, sidesBefore.areas);
        EXPECT_EQ(sidesNow.freeBoundary, sidesBefore.freeBoundary);
    }
}

// A box leaning back by 7 degrees and more, curvature-continuous strips:
// the strip along the upright side reaches the edge higher than the one
// along the leaning side, its section arriving across the edge, the other's
// along it. Every such corner is closed as one valid shell (the checks
// above: the sides in closed form, the strips as on a straight edge away
// from the corner, the seams measured densely on the OpenCASCADE twin with
// the normal curvature across within a tenth of 1 / r, the run's own normal
// figure at least the measured one), at radii 2, 5 and 10, with either
// support first.
namespace {

void ExpectLeaningBackClosed(double lean) {
    for (const double r : {2.0, 5.0, 10.0}) ExpectLeaningCorner({lean, r, 2, false, -1, true});
}

}  // namespace

TEST_F(FilletBoxCornerFamily, ACurvatureContinuousCornerLeaningBackSevenDegreesIsClosed) {
    ExpectLeaningBackClosed(-7.0);
}

TEST_F(FilletBoxCornerFamily, ACurvatureContinuousCornerLeaningBackEightDegreesIsClosed) {
    ExpectLeaningBackClosed(-8.0);
}

TEST_F(FilletBoxCornerFamily, ACurvatureContinuousCornerLeaningBackTwelveDegreesIsClosed) {
    ExpectLeaningBackClosed(-12.0);
}

TEST_F(FilletBoxCornerFamily, ACurvatureContinuousCornerLeaningBackFifteenDegreesIsClosed) {
    ExpectLeaningBackClosed(-15.0);
}

TEST_F(FilletBoxCornerFamily, ACurvatureContinuousCornerLeaningBackTwentyDegreesIsClosed) {
    ExpectLeaningBackClosed(-20.0);
}

TEST_F(FilletBoxCornerFamily, ACurvatureContinuousCornerLeaningBackTwentyFiveDegreesIsClosed) {
    ExpectLeaningBackClosed(-25.0);
}

TEST_F(FilletBoxCornerFamily, ACurvatureContinuousCornerLeaningBackIsClosedWithTheSidesFirst) {
    for (const double lean : {-8.0, -18.0, -25.0}) ExpectLeaningCorner({lean, 5.0, 2, true, -1, true});
    ExpectLeaningCorner({-10.0, 10.0, 2, true, -1, true});
}

// Leaning back by a few degrees, both strips' sections arrive at the edge
// nearly along it, a few degrees apart, the strips' contacts apart by the
// radius times the lean's sine: every such corner is closed as one valid
// shell with the checks above (the sides in closed form, the strips as on a
// straight edge away from the corner, the seams measured densely on the
// OpenCASCADE twin, the normal curvature across within a tenth of 1 / r),
// from 1 to 6 degrees, at radii 2, 5 and 10, with either support first.
namespace {

struct LeaningBack {
    double lean, r;
    bool sidesFirst;
};

}  // namespace

TEST_F(FilletBoxCornerFamily, ACurvatureContinuousCornerLeaningBackOneToThreeDegreesIsClosed) {
    const LeaningBack cases[] = {{-1.0, 2.0, false}, {-1.0, 10.0, false}, {-2.0, 5.0, false},
                                 {-3.0, 2.0, false}, {-3.0, 10.0, false}, {-1.5, 5.0, true}};
    for (const LeaningBack& c : cases) ExpectLeaningCorner({c.lean, c.r, 2, c.sidesFirst, -1, true});
}

TEST_F(FilletBoxCornerFamily, ACurvatureContinuousCornerLeaningBackFourToSixDegreesIsClosed) {
    const LeaningBack cases[] = {{-4.0, 10.0, false}, {-5.0, 5.0, false}, {-6.0, 2.0, false},
                                 {-6.0, 10.0, false}, {-4.0, 2.0, true},  {-6.0, 10.0, true}};
    for (const LeaningBack& c : cases) ExpectLeaningCorner({c.lean, c.r, 2, c.sidesFirst, -1, true});
}

namespace {

// A box leaning back at each radius and continuity, its ends bounded in
// the boundary modes 0, 1 and 2 with their geometric trims on, in mode 1
// with them off, or unbounded: the corner lies far from the fillet's ends,
// so the ends decide nothing about it. Each case is measured whole in one
// mode, a different one from case to case (one valid shell against the
// closed form, the peer and the straight fillet, or a refusal naming the
// corner with both supports as they were), and run again in another, also
// turning: the same result face for face, or the same refusal.
void ExpectTheEndsChangeNothing(double lean, const std::vector<double>& radii) {
    const int modes[] = {-1, 0, 1, 2, 11};
    int turn = static_cast<int>(std::lround(-lean));
    for (const double r : radii) {
        for (const int continuity : {1, 2}) {
            const int measured = modes[turn % 5], other = modes[(turn + 2) % 5];
            ++turn;
            EndsOutcome first;
            ExpectLeaningCorner({lean, r, continuity, false, measured}, &first);
            SCOPED_TRACE(testing::Message() << "lean " << lean << ", radius " << r << ", continuity " << continuity
                                            << ", ends " << other << " against " << measured);
            const Box box = LeaningBox(lean);
            const EndsOutcome o = EndsOutcomeOf(RunOnBox(box, r, continuity, false, other));
            EXPECT_EQ(o.ran, first.ran);
            EXPECT_EQ(o.trimmed, first.trimmed);
            EXPECT_EQ(o.errors, first.errors);
            ASSERT_EQ(o.areas.size(), first.areas.size());
            for (size_t k = 0; k < o.areas.size(); ++k) EXPECT_NEAR(o.areas[k], first.areas[k], 1e-6 * first.areas[k]);
            EXPECT_NEAR(o.freeBoundary, first.freeBoundary, 1e-6 * first.freeBoundary);
        }
    }
}

}  // namespace

TEST_F(FilletBoxCornerFamily, ACornerLeaningBackALittleIsTheSameWhateverTheEnds) {
    ExpectTheEndsChangeNothing(-2.0, {2.0, 5.0, 10.0});
}

TEST_F(FilletBoxCornerFamily, ACornerLeaningBackSomeDegreesIsTheSameWhateverTheEnds) {
    ExpectTheEndsChangeNothing(-3.0, {2.0, 5.0, 10.0});
}

TEST_F(FilletBoxCornerFamily, ACornerLeaningBackFiveDegreesIsTheSameWhateverTheEnds) {
    ExpectTheEndsChangeNothing(-5.0, {2.0, 5.0, 10.0});
}

TEST_F(FilletBoxCornerFamily, ACornerLeaningBackMoreIsTheSameWhateverTheEnds) {
    ExpectTheEndsChangeNothing(-8.0, {2.0, 5.0, 10.0});
}

TEST_F(FilletBoxCornerFamily, ACornerLeaningBackFifteenDegreesIsTheSameWhateverTheEnds) {
    ExpectTheEndsChangeNothing(-15.0, {3.0});
}

TEST_F(FilletBoxCornerFamily, ACornerLeaningBackFifteenDegreesAtRadiusFiveIsTheSameWhateverTheEnds) {
    ExpectTheEndsChangeNothing(-15.0, {5.0});
}

TEST_F(FilletBoxCornerFamily, ACornerLeaningBackFifteenDegreesAtALargeRadiusIsTheSameWhateverTheEnds) {
    ExpectTheEndsChangeNothing(-15.0, {10.0});
}

TEST_F(FilletBoxCornerFamily, ACornerLeaningBackSteeplyIsTheSameWhateverTheEnds) {
    ExpectTheEndsChangeNothing(-25.0, {5.0});
}

// The upright box with curvature-continuous strips at radii from 2 to 20:
// one valid shell of six faces whose free edges lie on the model's limits;
// away from the corner the strips are the same fillet on a straight edge
// (their contact height on the sides and each strip's area, 1e-3), and the
// corner meets the strips and the plate within the tolerances searched
// densely along every shared edge: position 0.01, normals 0.5 degrees,
// their normal curvatures across within a tenth of 1 / r (round the
// contacts' common point on the edge none is asked, no surface having a
// normal of both sides there).
TEST_F(FilletBoxCornerFamily, ACurvatureContinuousUprightCornerMeetsItsStripsWithTheirCurvature) {
    for (const double r : {2.0, 3.0, 5.0, 10.0, 20.0}) {
        SCOPED_TRACE(testing::Message() << "radius " << r);
        const Box box = LeaningBox(0.0);
        const FeatureRun run = RunOnBox(box, r, 2);
        const Figures f = FiguresOf(run.op->filletResult);
        const Straight straight = StraightRuns(0.0, r, 2);
        ASSERT_TRUE(straight.ran);
        const LeaningForm form(0.0, r, straight.rise, straight.reach);
        const Built b = ExpectBuilt(run, box, 0.0, r, f, &form);
        const auto onSupport = [](const gp_Pnt& p) {
            return std::fabs(p.Z()) < 1e-6 || std::fabs(p.Y()) < 1e-6 || std::fabs(p.X()) < 1e-6;
        };
        const double alongY = AreaWhere(f, [&](const gp_Pnt& p) { return !onSupport(p) && p.Y() < 0.0; });
        const double alongX = AreaWhere(f, [&](const gp_Pnt& p) { return !onSupport(p) && p.X() < 0.0; });
        const double corner = b.fillet - alongX - alongY;
        std::printf("continuity 2, r %4.1f: run %d, trimmed %d, %zu faces, %d shell(s), valid %d; sides %.3f / %.3f "
                    "(straight %.3f); strips %.3f / %.3f (straight %.3f); corner %.3f; plate %.3f; free %.3f; seams %d, "
                    "apart %.2e, normals %.3f deg, curvatures %.2e (1 / r %.3f)\n",
                    r, int(run.ran), run.trimmed, f.areas.size(), f.shells, int(f.valid), b.upright, b.leaning,
                    form.UprightSide(), alongX, alongY, straight.uprightStrip, corner, b.plate, f.freeBoundary,
                    b.seams.edges, b.seams.gap, b.seams.angle * 180.0 / M_PI, b.seams.curvature, 1.0 / r);
        EXPECT_NEAR(alongX, straight.uprightStrip, 1e-3 * straight.uprightStrip);
        EXPECT_NEAR(alongY, straight.uprightStrip, 1e-3 * straight.uprightStrip);
        EXPECT_GT(corner, 0.0);
        EXPECT_LT(b.seams.curvature, 0.1 / r);
    }
}

namespace {

using fillet_pairs::Cube;
using fillet_pairs::SizedCube;

// The box [0, 40]^3's corner at (40, 40, 40).
Cube CubeCorner() { return SizedCube(40.0, 40.0, 40.0); }

// OpenCASCADE's fillet of the corner (a, b, c) of the box [0, a] x [0, b]
// x [0, c]: its three faces sewn, the upright edge at ru, the top edges at
// rt.
Figures PeerBoxMade(double a, double b, double c, double ru, double rt, std::string& why) {
    const TopoDS_Shape shape = fillet_peer::BoxCornerFillet(a, b, c, ru, rt, why);
    if (shape.IsNull()) return {};
    return FiguresOfShape(shape);
}

// The peer's corner, made once per program for each box and pair of radii
// (tables share them), with the reason where it builds none.
Figures PeerBox(double a, double b, double c, double ru, double rt, std::string& why) {
    static std::map<std::tuple<double, double, double, double, double>, std::pair<Figures, std::string>> made;
    const auto key = std::make_tuple(a, b, c, ru, rt);
    auto found = made.find(key);
    if (found == made.end()) {
        std::string said;
        Figures f = PeerBoxMade(a, b, c, ru, rt, said);
        found = made.emplace(key, std::make_pair(std::move(f), said)).first;
    }
    if (!found->second.second.empty()) why = found->second.second;
    return found->second.first;
}

// The same for the cube [0, 40]^3.
Figures PeerCube(double ru, double rt, std::string& why) { return PeerBox(40.0, 40.0, 40.0, ru, rt, why); }

}  // namespace

// All three edges of the box's corner in two runs, as a designer would:
// the upright edge between the sides at ru, then the top against that
// result at rt. The body is OpenCASCADE's fillet of the three edges: one
// valid shell of its seven faces, its free boundary, each side the
// rectangle (40 - ru)(40 - rt) the strips leave, the top and the fillet
// the peer's (0.5 %). Pairs with the upright radius not below the top's.
TEST_F(FilletBoxCornerFamily, ThreeEdgesInTwoRunsAreTheCornerOfAllThree) {
    const std::pair<double, double> pairs[] = {{2, 2}, {4, 4}, {3, 1}, {6, 2}, {5, 4}, {10, 3}};
    for (const auto& [ru, rt] : pairs) {
        SCOPED_TRACE(testing::Message() << "upright " << ru << ", top " << rt);
        const double side = 40.0;
        const Cube cube = CubeCorner();
        const FeatureRun upright =
            RunAsTheFeature(cube.sideX, cube.sideY, SideOf(cube.sideX, Krx3DPoint(side, 20, 20), Krx3DVector(-1, 0, 0)),
                            SideOf(cube.sideY, Krx3DPoint(20, side, 20), Krx3DVector(0, -1, 0)), ru, 1);
        ASSERT_TRUE(upright.ran);
        ASSERT_EQ(upright.trimmed, 3);
        const Holder sides = upright.op->filletResult;
        const FeatureRun run = RunAsTheFeature(cube.top, sides,
                                               SideOf(cube.top, Krx3DPoint(20, 20, side), Krx3DVector(0, 0, -1)),
                                               SideOf(sides, Krx3DPoint(side, 12, 20), Krx3DVector(-1, 0, 0)), rt, 1);
        const Figures f = FiguresOf(run.op->filletResult);
        std::string why;
        const Figures peer = PeerCube(ru, rt, why);
        ASSERT_TRUE(why.empty()) << why;
        const auto onTop = [&](const gp_Pnt& p) { return std::fabs(p.Z() - side) < 1e-6; };
        const auto onX = [&](const gp_Pnt& p) { return std::fabs(p.X() - side) < 1e-6; };
        const auto onY = [&](const gp_Pnt& p) { return std::fabs(p.Y() - side) < 1e-6; };
        const auto onFillet = [&](const gp_Pnt& p) { return !onTop(p) && !onX(p) && !onY(p); };
        const double sideForm = (side - ru) * (side - rt);
        std::printf("upright %4.1f, top %4.1f: run %d, trimmed %d, %zu faces (peer %zu), %d shell(s), valid %d; top "
                    "%.3f (peer %.3f), sides %.3f / %.3f (closed form %.3f), fillet %.3f (peer %.3f), free %.3f "
                    "(peer %.3f)\n",
                    ru, rt, int(run.ran), run.trimmed, f.areas.size(), peer.areas.size(), f.shells, int(f.valid),
                    AreaWhere(f, onTop), AreaWhere(peer, onTop), AreaWhere(f, onX), AreaWhere(f, onY), sideForm,
                    AreaWhere(f, onFillet), AreaWhere(peer, onFillet), f.freeBoundary, peer.freeBoundary);
        EXPECT_TRUE(run.ran);
        EXPECT_EQ(run.trimmed, 3);
        EXPECT_TRUE(f.valid);
        EXPECT_EQ(f.shells, 1);
        EXPECT_EQ(f.areas.size(), peer.areas.size());
        EXPECT_NEAR(f.freeBoundary, peer.freeBoundary, 1e-3 * peer.freeBoundary);
        EXPECT_NEAR(AreaWhere(f, onX), sideForm, 1e-3 * sideForm);
        EXPECT_NEAR(AreaWhere(f, onY), sideForm, 1e-3 * sideForm);
        EXPECT_NEAR(AreaWhere(f, onTop), AreaWhere(peer, onTop), 0.005 * AreaWhere(peer, onTop));
        EXPECT_NEAR(AreaWhere(f, onFillet), AreaWhere(peer, onFillet), 0.005 * AreaWhere(peer, onFillet));
    }
}

// The same two runs at every pair of radii, the upright's below, equal to
// and above the top's: one valid shell with the peer's faces and free
// boundary, every free edge on the model's limits (x, y or z = 0), each
// side the rectangle (40 - ru)(40 - rt) the strips leave, the top the
// square (40 - rt)^2 less the corner the ball leaves where it rolls round
// the upright fillet ((ru - rt)^2 (1 - pi / 4) when ru > rt), the fillets
// the peer's (0.5 %). Where the upright fillet is tighter than the top's
// ball (ru < rt) no ball rolls round it; the peer's corner then keeps a
// sliver of one side above the strips' contact height, so the fillet is
// held to the peer's area off the top and off the sides' rectangles.
TEST_F(FilletBoxCornerFamily, ThreeEdgesInTwoRunsAtEveryPairOfRadii) {
    const std::pair<double, double> pairs[] = {{2, 6}, {1, 4}, {3, 5}, {2, 3}, {3, 3}, {6, 6}, {6, 3}, {4, 1}};
    for (const auto& [ru, rt] : pairs) {
        SCOPED_TRACE(testing::Message() << "upright " << ru << ", top " << rt);
        const double side = 40.0;
        const Cube cube = CubeCorner();
        const FeatureRun upright =
            RunAsTheFeature(cube.sideX, cube.sideY, SideOf(cube.sideX, Krx3DPoint(side, 20, 20), Krx3DVector(-1, 0, 0)),
                            SideOf(cube.sideY, Krx3DPoint(20, side, 20), Krx3DVector(0, -1, 0)), ru, 1);
        ASSERT_TRUE(upright.ran);
        ASSERT_EQ(upright.trimmed, 3);
        const Holder sides = upright.op->filletResult;
        const FeatureRun run = RunAsTheFeature(cube.top, sides,
                                               SideOf(cube.top, Krx3DPoint(20, 20, side), Krx3DVector(0, 0, -1)),
                                               SideOf(sides, Krx3DPoint(side, 12, 20), Krx3DVector(-1, 0, 0)), rt, 1);
        std::string said;
        std::vector<HevKrRefPtr<HevKrErrorMessage>> messages;
        HevKrErrorMsgHandler::Instance()->CollectMessages(0, messages);
        for (const auto& m : messages) said += std::string(" ") + (m->GetId() != nullptr ? m->GetId() : "?");
        ASSERT_TRUE(run.ran) << "refused:" << said;
        const Figures f = FiguresOf(run.op->filletResult);
        std::string why;
        const Figures peer = PeerCube(ru, rt, why);
        ASSERT_TRUE(why.empty()) << why;
        const auto onTop = [&](const gp_Pnt& p) { return std::fabs(p.Z() - side) < 1e-6; };
        const auto onX = [&](const gp_Pnt& p) { return std::fabs(p.X() - side) < 1e-6; };
        const auto onY = [&](const gp_Pnt& p) { return std::fabs(p.Y() - side) < 1e-6; };
        const auto onFillet = [&](const gp_Pnt& p) { return !onTop(p) && !onX(p) && !onY(p); };
        const double sideForm = (side - ru) * (side - rt);
        const double rolled = std::max(ru - rt, 0.0);
        const double topForm = (side - rt) * (side - rt) - rolled * rolled * (1.0 - M_PI / 4.0);
        std::printf("upright %4.1f, top %4.1f: trimmed %d, %zu faces (peer %zu), %d shell(s), valid %d; top %.3f "
                    "(closed form %.3f), sides %.3f / %.3f (closed form %.3f), fillet %.3f (peer %.3f), free %.3f "
                    "(peer %.3f)\n",
                    ru, rt, run.trimmed, f.areas.size(), peer.areas.size(), f.shells, int(f.valid),
                    AreaWhere(f, onTop), topForm, AreaWhere(f, onX), AreaWhere(f, onY), sideForm,
                    AreaWhere(f, onFillet), AreaWhere(peer, onFillet), f.freeBoundary, peer.freeBoundary);
        EXPECT_TRUE(fillet_feature::OneWholeShell(run, f));
        EXPECT_EQ(f.areas.size(), peer.areas.size());
        EXPECT_NEAR(f.freeBoundary, peer.freeBoundary, 1e-3 * peer.freeBoundary);
        for (const gp_Pnt& m : f.freeMiddles) {
            EXPECT_TRUE(std::fabs(m.X()) < 1e-3 || std::fabs(m.Y()) < 1e-3 || std::fabs(m.Z()) < 1e-3)
                << "a free edge off the model's limits at " << m.X() << ", " << m.Y() << ", " << m.Z();
        }
        EXPECT_NEAR(AreaWhere(f, onTop), topForm, 1e-3 * topForm);
        EXPECT_NEAR(AreaWhere(f, onX), sideForm, 1e-3 * sideForm);
        EXPECT_NEAR(AreaWhere(f, onY), sideForm, 1e-3 * sideForm);
        const double peerOff = AreaWhere(peer, onFillet) + AreaWhere(peer, onX) + AreaWhere(peer, onY) - 2.0 * sideForm;
        EXPECT_NEAR(AreaWhere(f, onFillet), peerOff, 0.005 * peerOff);
    }
}


// The same two runs at large equal radii, where the corner patch closing
// the strips meets each of them at its end section and the strips' ends
// are left as they are: one valid shell with the peer's faces and free
// boundary, every free edge on the model's limits, each side the rectangle
// (40 - r)^2 the strips leave, the top the square (40 - r)^2, the fillets
// the peer's area (0.5 %).
TEST_F(FilletBoxCornerFamily, ThreeEdgesInTwoRunsAtLargeEqualRadii) {
    for (const double r : {8.0, 10.0, 12.0, 15.0}) {
        SCOPED_TRACE(testing::Message() << "radius " << r);
        const double side = 40.0;
        const Cube cube = CubeCorner();
        const FeatureRun upright =
            RunAsTheFeature(cube.sideX, cube.sideY, SideOf(cube.sideX, Krx3DPoint(side, 20, 20), Krx3DVector(-1, 0, 0)),
                            SideOf(cube.sideY, Krx3DPoint(20, side, 20), Krx3DVector(0, -1, 0)), r, 1);
        ASSERT_TRUE(upright.ran);
        ASSERT_EQ(upright.trimmed, 3);
        const Holder sides = upright.op->filletResult;
        const FeatureRun run = RunAsTheFeature(cube.top, sides,
                                               SideOf(cube.top, Krx3DPoint(20, 20, side), Krx3DVector(0, 0, -1)),
                                               SideOf(sides, Krx3DPoint(side, 12, 20), Krx3DVector(-1, 0, 0)), r, 1);
        ASSERT_TRUE(run.ran);
        const Figures f = FiguresOf(run.op->filletResult);
        std::string why;
        const Figures peer = PeerCube(r, r, why);
        ASSERT_TRUE(why.empty()) << why;
        const auto onTop = [&](const gp_Pnt& p) { return std::fabs(p.Z() - side) < 1e-6; };
        const auto onX = [&](const gp_Pnt& p) { return std::fabs(p.X() - side) < 1e-6; };
        const auto onY = [&](const gp_Pnt& p) { return std::fabs(p.Y() - side) < 1e-6; };
        const auto onFillet = [&](const gp_Pnt& p) { return !onTop(p) && !onX(p) && !onY(p); };
        const double form = (side - r) * (side - r);
        EXPECT_TRUE(fillet_feature::OneWholeShell(run, f));
        EXPECT_EQ(f.areas.size(), peer.areas.size());
        EXPECT_NEAR(f.freeBoundary, peer.freeBoundary, 1e-3 * peer.freeBoundary);
        for (const gp_Pnt& m : f.freeMiddles) {
            EXPECT_TRUE(std::fabs(m.X()) < 1e-3 || std::fabs(m.Y()) < 1e-3 || std::fabs(m.Z()) < 1e-3)
                << "a free edge off the model's limits at " << m.X() << ", " << m.Y() << ", " << m.Z();
        }
        EXPECT_NEAR(AreaWhere(f, onTop), form, 1e-3 * form);
        EXPECT_NEAR(AreaWhere(f, onX), form, 1e-3 * form);
        EXPECT_NEAR(AreaWhere(f, onY), form, 1e-3 * form);
        EXPECT_NEAR(AreaWhere(f, onFillet), AreaWhere(peer, onFillet), 0.005 * AreaWhere(peer, onFillet));
    }
}

// The three-edge corner in two runs where the upright fillet is tighter
// than the top's ball (ru < rt), over radius pairs and box sizes: no ball
// rolls round the upright fillet, and the corner is closed as the peer
// closes it, the upright fillet cut at the strips' contact height and a
// corner of its own between the strips' ends, that fillet's top edge and
// the top's corner. One valid shell of the peer's seven faces and its free
// boundary, every free edge on the model's limits; in closed form the top
// (a - rt)(b - rt), the sides (b - ru)(c - rt) and (a - ru)(c - rt), the
// upright fillet cut at c - rt (pi / 2) ru (c - rt); the fillet's faces
// the peer's area off the top, the sides' rectangles and the upright
// fillet (0.5 %: the peer's corner keeps a sliver of one side above the
// contact height). Every edge of the fillet's faces, the corner's with the
// strips and the upright fillet among them, closes within the position
// tolerance and meets with its normals within the run's, searched densely
// along each edge; the run's figure for its surfaces' normals where they
// meet is at least the angle measured between the fillet's own faces.
TEST_F(FilletBoxCornerFamily, ThreeEdgesWithTheUprightTighterThanTheTop) {
    struct Case {
        double a, b, c, ru, rt;
        bool sidesFirst = false;
    };
    const Case cases[] = {{40, 40, 40, 1, 3},        {40, 40, 40, 2, 6},       {40, 40, 40, 2, 4},
                          {40, 40, 40, 3, 8},        {40, 40, 40, 4, 5},       {40, 40, 40, 1, 10},
                          {40, 70, 25, 2, 6},        {40, 70, 25, 1, 10},      {40, 70, 25, 3, 8},
                          {40, 70, 25, 4, 5},        {40, 40, 40, 2, 6, true}, {40, 70, 25, 3, 8, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "box " << k.a << " x " << k.b << " x " << k.c << ", upright " << k.ru
                                        << ", top " << k.rt << (k.sidesFirst ? ", the sides first" : ""));
        const Cube cube = SizedCube(k.a, k.b, k.c);
        const FeatureRun upright = RunAsTheFeature(
            cube.sideX, cube.sideY, SideOf(cube.sideX, Krx3DPoint(k.a, k.b / 2, k.c / 2), Krx3DVector(-1, 0, 0)),
            SideOf(cube.sideY, Krx3DPoint(k.a / 2, k.b, k.c / 2), Krx3DVector(0, -1, 0)), k.ru, 1);
        ASSERT_TRUE(upright.ran);
        ASSERT_EQ(upright.trimmed, 3);
        const Holder sides = upright.op->filletResult;
        const int topSign = SideOf(cube.top, Krx3DPoint(k.a / 2, k.b / 2, k.c), Krx3DVector(0, 0, -1));
        const int sidesSign = SideOf(sides, Krx3DPoint(k.a, k.b / 4, k.c / 2), Krx3DVector(-1, 0, 0));
        const FeatureRun run = k.sidesFirst ? RunAsTheFeature(sides, cube.top, sidesSign, topSign, k.rt, 1)
                                            : RunAsTheFeature(cube.top, sides, topSign, sidesSign, k.rt, 1);
        const Figures f = FiguresOf(run.op->filletResult);
        ASSERT_TRUE(fillet_feature::OneWholeShell(run, f));
        EXPECT_FALSE(fillet_pairs::Posted("FilletCornerNotClosed"));
        std::string why;
        const Figures peer = PeerBox(k.a, k.b, k.c, k.ru, k.rt, why);
        ASSERT_TRUE(why.empty()) << why;
        const auto onTop = [&](const gp_Pnt& p) { return std::fabs(p.Z() - k.c) < 1e-6; };
        const auto onX = [&](const gp_Pnt& p) { return std::fabs(p.X() - k.a) < 1e-6; };
        const auto onY = [&](const gp_Pnt& p) { return std::fabs(p.Y() - k.b) < 1e-6; };
        const auto onPlane = [&](const gp_Pnt& p) { return onTop(p) || onX(p) || onY(p); };
        // The upright fillet: on its cylinder, below the strips.
        const auto onUpright = [&](const gp_Pnt& p) {
            return std::fabs(std::hypot(p.X() - (k.a - k.ru), p.Y() - (k.b - k.ru)) - k.ru) < 1e-3 &&
                   p.Z() < k.c - k.rt - 1e-6;
        };
        const auto onFillet = [&](const gp_Pnt& p) { return !onPlane(p) && !onUpright(p); };
        const double topForm = (k.a - k.rt) * (k.b - k.rt), xForm = (k.b - k.ru) * (k.c - k.rt),
                     yForm = (k.a - k.ru) * (k.c - k.rt), uprightForm = M_PI / 2.0 * k.ru * (k.c - k.rt);
        const double peerOff = AreaWhere(peer, [&](const gp_Pnt& p) { return !onTop(p); }) - xForm - yForm -
                               AreaWhere(peer, onUpright);
        const Seams seams = SeamsOf(f.shape, onPlane, [](const gp_Pnt&, bool) { return false; });
        double d[8];
        int n[10];
        run.op->GetResultStatistics(d[0], d[1], d[2], d[3], d[4], d[5], n[0], n[1], n[2], n[3], d[6], d[7], n[4], n[5],
                                    n[6], n[7], n[8], n[9]);
        std::printf("box %g x %g x %g, upright %g, top %g%s: %zu faces (peer %zu), free %.3f (peer %.3f); top %.3f "
                    "(closed form %.3f), sides %.3f / %.3f (%.3f / %.3f), upright %.3f (%.3f), fillet %.3f (peer "
                    "%.3f); %d seams, apart %.2e, normals %.4f deg (between the fillet's faces %.4f, reported "
                    "%.4f)\n",
                    k.a, k.b, k.c, k.ru, k.rt, k.sidesFirst ? " (sides first)" : "", f.areas.size(), peer.areas.size(),
                    f.freeBoundary, peer.freeBoundary,
                    AreaWhere(f, onTop), topForm, AreaWhere(f, onX), AreaWhere(f, onY), xForm, yForm,
                    AreaWhere(f, onUpright), uprightForm, AreaWhere(f, onFillet), peerOff, seams.edges, seams.gap,
                    seams.angle * 180.0 / M_PI, seams.filletAngle * 180.0 / M_PI, d[3] * 180.0 / M_PI);
        EXPECT_EQ(f.areas.size(), peer.areas.size());
        EXPECT_NEAR(f.freeBoundary, peer.freeBoundary, 1e-3 * peer.freeBoundary);
        for (const gp_Pnt& m : f.freeMiddles) {
            EXPECT_TRUE(std::fabs(m.X()) < 1e-3 || std::fabs(m.Y()) < 1e-3 || std::fabs(m.Z()) < 1e-3)
                << "a free edge off the model's limits at " << m.X() << ", " << m.Y() << ", " << m.Z();
        }
        EXPECT_NEAR(AreaWhere(f, onTop), topForm, 1e-3 * topForm);
        EXPECT_NEAR(AreaWhere(f, onX), xForm, 1e-3 * xForm);
        EXPECT_NEAR(AreaWhere(f, onY), yForm, 1e-3 * yForm);
        EXPECT_NEAR(AreaWhere(f, onUpright), uprightForm, 1e-3 * uprightForm);
        EXPECT_NEAR(AreaWhere(f, onFillet), peerOff, 0.005 * peerOff);
        EXPECT_GE(seams.edges, 8);
        EXPECT_LE(seams.gap, 0.01);
        EXPECT_LE(seams.angle, 0.5 * M_PI / 180.0);
        EXPECT_GE(d[3], seams.filletAngle - 1e-3 * M_PI / 180.0);
    }
}

// The same corner run with the feature's own choices where the family's
// runs leave them off: one domain kept (the indicator 1) and the ends
// bounded. Strips whose contacts cross are one corner, not two pieces to
// choose from, never one strip kept alone along one of the two top edges:
// the corner is closed as above at either continuity, one valid shell of
// seven faces, the top and sides in closed form (the contacts where the
// same fillet leaves them on a straight edge), at tangent continuity the
// peer's free boundary.
TEST_F(FilletBoxCornerFamily, ThreeEdgesWithTheFeaturesDomainAndEndChoices) {
    struct Case {
        double a, b, c, ru, rt;
        int continuity;
    };
    const Case cases[] = {{40, 40, 40, 2, 6, 1}, {40, 40, 40, 1, 4, 1}, {40, 40, 40, 3, 8, 1},
                          {40, 70, 25, 2, 6, 1}, {40, 40, 40, 2, 6, 2}, {40, 70, 25, 1, 4, 2},
                          {60, 45, 35, 3, 5, 2}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "box " << k.a << " x " << k.b << " x " << k.c << ", upright " << k.ru
                                        << ", top " << k.rt << ", continuity " << k.continuity);
        const Cube cube = SizedCube(k.a, k.b, k.c);
        const FeatureRun upright = RunAsTheFeature(
            cube.sideX, cube.sideY, SideOf(cube.sideX, Krx3DPoint(k.a, k.b / 2, k.c / 2), Krx3DVector(-1, 0, 0)),
            SideOf(cube.sideY, Krx3DPoint(k.a / 2, k.b, k.c / 2), Krx3DVector(0, -1, 0)), k.ru, k.continuity);
        ASSERT_TRUE(upright.ran);
        const Holder sides = upright.op->filletResult;
        fillet_feature::Settings settings = fillet_feature::ConstantRadiusSettings(
            k.rt, SideOf(cube.top, Krx3DPoint(k.a / 2, k.b / 2, k.c), Krx3DVector(0, 0, -1)),
            SideOf(sides, Krx3DPoint(k.a, k.b / 4, k.c / 2), Krx3DVector(-1, 0, 0)), k.continuity, 0.01);
        settings.domainIndicator = 1;
        settings.boundaryMode = 3;
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        fillet_feature::Driver driver(settings);
        driver.withPick = false;
        FeatureRun run;
        run.op = HevKrRefPtr<HevKrTopFilletOperator310>(
            dynamic_cast<HevKrTopFilletOperator310*>(CreateTopFilletOperator(HevKrMakeRef<HevKrConfig>()).Get()));
        driver.SetUp(*run.op, cube.top, sides, Holder(), true);
        run.ran = run.op->Run(run.trimmed);
        std::string said;
        std::vector<HevKrRefPtr<HevKrErrorMessage>> messages;
        HevKrErrorMsgHandler::Instance()->CollectMessages(0, messages);
        for (const auto& m : messages) said += std::string(" ") + (m->GetId() != nullptr ? m->GetId() : "?");
        SCOPED_TRACE(testing::Message() << "messages:" << said);
        EXPECT_FALSE(fillet_pairs::Posted("FilletCornerAtRoundedEdgeNeedsTangency"));
        const Figures f = FiguresOf(run.op->filletResult);
        ASSERT_TRUE(fillet_feature::OneWholeShell(run, f));
        const Straight straightU = StraightRuns(0.0, k.ru, k.continuity), straightT = StraightRuns(0.0, k.rt, k.continuity);
        ASSERT_TRUE(straightU.ran && straightT.ran);
        const double du = straightU.rise, dt = straightT.rise;
        const auto onTop = [&](const gp_Pnt& p) { return std::fabs(p.Z() - k.c) < 1e-6; };
        const auto onX = [&](const gp_Pnt& p) { return std::fabs(p.X() - k.a) < 1e-6; };
        const auto onY = [&](const gp_Pnt& p) { return std::fabs(p.Y() - k.b) < 1e-6; };
        const double topForm = (k.a - dt) * (k.b - dt), xForm = (k.b - du) * (k.c - dt), yForm = (k.a - du) * (k.c - dt);
        std::printf("box %g x %g x %g, upright %g, top %g, continuity %d, one domain kept, ends bounded: %zu faces, "
                    "free %.3f, top %.3f (%.3f), sides %.3f / %.3f (%.3f / %.3f)\n",
                    k.a, k.b, k.c, k.ru, k.rt, k.continuity, f.areas.size(), f.freeBoundary, AreaWhere(f, onTop),
                    topForm, AreaWhere(f, onX), AreaWhere(f, onY), xForm, yForm);
        EXPECT_EQ(f.areas.size(), 7u);
        if (k.continuity == 1) {
            std::string why;
            const Figures peer = PeerBox(k.a, k.b, k.c, k.ru, k.rt, why);
            ASSERT_TRUE(why.empty()) << why;
            EXPECT_EQ(f.areas.size(), peer.areas.size());
            EXPECT_NEAR(f.freeBoundary, peer.freeBoundary, 1e-3 * peer.freeBoundary);
        }
        for (const gp_Pnt& m : f.freeMiddles) {
            EXPECT_TRUE(std::fabs(m.X()) < 1e-3 || std::fabs(m.Y()) < 1e-3 || std::fabs(m.Z()) < 1e-3)
                << "a free edge off the model's limits at " << m.X() << ", " << m.Y() << ", " << m.Z();
        }
        EXPECT_NEAR(AreaWhere(f, onTop), topForm, 1e-3 * topForm);
        EXPECT_NEAR(AreaWhere(f, onX), xForm, 1e-3 * xForm);
        EXPECT_NEAR(AreaWhere(f, onY), yForm, 1e-3 * yForm);
    }
}

// The ball clearance of every trace step of the corners' runs, decided from
// the spans within the ball's reach, is the answer of the supports' global
// closest point re-run beside it: the two-edge corner of the box on the
// plate at several radii, and the three-edge corner in two runs over box
// sizes, unequal sides and pairs of radii.
TEST_F(FilletBoxCornerFamily, BallClearanceAtEveryTraceStepIsTheGlobalSearchs) {
    for (const double r : {2.0, 10.0}) {
        SCOPED_TRACE(testing::Message() << "two edges, radius " << r);
        KrxRadiusOrChordFunc::SetClearanceAudit(true);
        const FeatureRun run = RunOnBox(LeaningBox(0.0), r, 1);
        const KrxRadiusOrChordFunc::ClearanceAudit audit = KrxRadiusOrChordFunc::GetClearanceAudit();
        KrxRadiusOrChordFunc::SetClearanceAudit(false);
        EXPECT_TRUE(run.ran);
        EXPECT_GT(audit.checks, 0);
        EXPECT_EQ(audit.disagreements, 0);
    }
    struct Case {
        double a, b, c, ru, rt;
    };
    for (const Case& k : {Case{40, 40, 40, 6, 2}, Case{40, 40, 40, 2, 6}, Case{100, 100, 100, 4, 4},
                          Case{40, 70, 25, 3, 1}, Case{60, 30, 90, 10, 4}}) {
        SCOPED_TRACE(testing::Message() << "three edges, box " << k.a << " x " << k.b << " x " << k.c << ", upright "
                                        << k.ru << ", top " << k.rt);
        const Cube cube = SizedCube(k.a, k.b, k.c);
        KrxRadiusOrChordFunc::SetClearanceAudit(true);
        const FeatureRun upright = RunAsTheFeature(
            cube.sideX, cube.sideY, SideOf(cube.sideX, Krx3DPoint(k.a, k.b / 2, k.c / 2), Krx3DVector(-1, 0, 0)),
            SideOf(cube.sideY, Krx3DPoint(k.a / 2, k.b, k.c / 2), Krx3DVector(0, -1, 0)), k.ru, 1);
        ASSERT_TRUE(upright.ran);
        const Holder sides = upright.op->filletResult;
        RunAsTheFeature(cube.top, sides, SideOf(cube.top, Krx3DPoint(k.a / 2, k.b / 2, k.c), Krx3DVector(0, 0, -1)),
                        SideOf(sides, Krx3DPoint(k.a, k.b / 4, k.c / 2), Krx3DVector(-1, 0, 0)), k.rt, 1);
        const KrxRadiusOrChordFunc::ClearanceAudit audit = KrxRadiusOrChordFunc::GetClearanceAudit();
        KrxRadiusOrChordFunc::SetClearanceAudit(false);
        std::printf("three edges, box %g x %g x %g, upright %g, top %g: %lld support checks, %.2f pieces each\n", k.a,
                    k.b, k.c, k.ru, k.rt, audit.checks, audit.checks > 0 ? double(audit.work) / audit.checks : 0.0);
        EXPECT_GT(audit.checks, 0);
        EXPECT_EQ(audit.disagreements, 0);
    }
}

// The same corner with the upright edge filleted at tangent continuity and
// the top asked for curvature continuity: the upright fillet meets the
// sides with a jump in curvature where the strips end on them, so no
// corner meets both strips and that fillet with their curvature: at a
// strip's end on its side the corner would have to bend along the top edge
// of the upright fillet as that fillet does and, across the strip's cut in
// the same direction, stay as straight as the strip. The run refuses, hands out
// nothing and leaves both supports as they were; its message names that
// corner (where the fillet meets the support's rounded edge) and tangent
// continuity.
TEST_F(FilletBoxCornerFamily, ThreeEdgesAtCurvatureContinuityAfterATangentUprightAreRefused) {
    for (const auto& [ru, rt] : std::vector<std::pair<double, double>>{{2, 6}, {1, 4}, {4, 5}, {5.5, 6}, {3, 5}, {3, 6}, {2, 5}}) {
        SCOPED_TRACE(testing::Message() << "upright " << ru << ", top " << rt);
        const Cube cube = SizedCube(40, 40, 40);
        const FeatureRun upright = RunAsTheFeature(
            cube.sideX, cube.sideY, SideOf(cube.sideX, Krx3DPoint(40, 20, 20), Krx3DVector(-1, 0, 0)),
            SideOf(cube.sideY, Krx3DPoint(20, 40, 20), Krx3DVector(0, -1, 0)), ru, 1);
        ASSERT_TRUE(upright.ran);
        const Holder sides = upright.op->filletResult;
        const Figures topBefore = FiguresOf(cube.top), sidesBefore = FiguresOf(sides);
        const FeatureRun run = RunAsTheFeature(cube.top, sides,
                                               SideOf(cube.top, Krx3DPoint(20, 20, 40), Krx3DVector(0, 0, -1)),
                                               SideOf(sides, Krx3DPoint(40, 10, 20), Krx3DVector(-1, 0, 0)), rt, 2);
        EXPECT_FALSE(run.ran);
        EXPECT_EQ(run.trimmed, 0);
        EXPECT_TRUE(fillet_pairs::Posted("FilletCornerAtRoundedEdgeNeedsTangency"));
        EXPECT_FALSE(fillet_pairs::Posted("FilletCornerNotClosed"));
        EXPECT_FALSE(run.op->filletResult);
        EXPECT_FALSE(run.op->support1Trimmed);
        EXPECT_FALSE(run.op->support2Trimmed);
        EXPECT_TRUE(run.op->support1.Get() == cube.top.Get());
        EXPECT_TRUE(run.op->support2.Get() == sides.Get());
        const Figures topAfter = FiguresOf(cube.top), sidesAfter = FiguresOf(sides);
        EXPECT_EQ(topAfter.areas, topBefore.areas);
        EXPECT_EQ(sidesAfter.areas, sidesBefore.areas);
        EXPECT_EQ(sidesAfter.freeBoundary, sidesBefore.freeBoundary);
    }
}

namespace {

// The box's corner in two runs at curvature continuity with the upright
// fillet tighter than the top's (the upright's contacts nearer its edge
// than the top strips'): run 1 the upright edge, run 2 the top against
// run 1's result, the top first or the sides first.
struct TightCorner {
    double a, b, c, ru, rt;
    bool sidesFirst;
    // Seven faces where the strips cross on the top; nine where they stop
    // on the upright fillet (a strip from each side on it and the corner).
    size_t faces = 7;
};

// One valid shell, every free edge on the model's limits; the top, both
// sides and the upright fillet the regions the straight fillets' contacts
// leave (their contact heights and section lengths from the same fillet
// on a straight edge: the top (a - dt)(b - dt), the sides (b - du)(c - dt)
// and (a - du)(c - dt), the upright its section times c - dt), the free
// boundary the closed form those give; every edge of the fillet's faces
// searched densely (400 samples, refined round the largest) apart by at
// most the position tolerance, with normals within 0.5 degrees and normal
// curvatures across within a tenth of the top's 1 / r (none asked within
// 2 % of rt round the crossing, where the corner closes to a point of the
// top and has no tangent plane).
void ExpectTightCornerClosed(const TightCorner& k) {
    SCOPED_TRACE(testing::Message() << "box " << k.a << " x " << k.b << " x " << k.c << ", upright " << k.ru
                                    << ", top " << k.rt << (k.sidesFirst ? ", the sides first" : ""));
    const Straight straightU = StraightRuns(0.0, k.ru, 2), straightT = StraightRuns(0.0, k.rt, 2);
    ASSERT_TRUE(straightU.ran && straightT.ran);
    const double du = straightU.rise, dt = straightT.rise;
    const double lu = straightU.uprightStrip / 100.0, lt = straightT.uprightStrip / 100.0;
    const Cube cube = SizedCube(k.a, k.b, k.c);
    const FeatureRun upright = RunAsTheFeature(
        cube.sideX, cube.sideY, SideOf(cube.sideX, Krx3DPoint(k.a, k.b / 2, k.c / 2), Krx3DVector(-1, 0, 0)),
        SideOf(cube.sideY, Krx3DPoint(k.a / 2, k.b, k.c / 2), Krx3DVector(0, -1, 0)), k.ru, 2);
    ASSERT_TRUE(upright.ran);
    ASSERT_EQ(upright.trimmed, 3);
    const Holder sides = upright.op->filletResult;
    const int topSign = SideOf(cube.top, Krx3DPoint(k.a / 2, k.b / 2, k.c), Krx3DVector(0, 0, -1));
    const int sidesSign = SideOf(sides, Krx3DPoint(k.a, k.b / 4, k.c / 2), Krx3DVector(-1, 0, 0));
    HevKrErrorMsgHandler::Instance()->ClearMessages();
    const FeatureRun run = k.sidesFirst ? RunAsTheFeature(sides, cube.top, sidesSign, topSign, k.rt, 2)
                                        : RunAsTheFeature(cube.top, sides, topSign, sidesSign, k.rt, 2);
    std::string said;
    std::vector<HevKrRefPtr<HevKrErrorMessage>> messages;
    HevKrErrorMsgHandler::Instance()->CollectMessages(0, messages);
    for (const auto& m : messages) said += std::string(" ") + (m->GetId() != nullptr ? m->GetId() : "?");
    SCOPED_TRACE(testing::Message() << "messages:" << said);
    // Closed only off the ball asked beyond the tolerance, the corner is
    // refused saying so, nothing handed out and both supports as they were.
    if (!run.ran && RefusedOffTheBall(messages, 0.01)) {
        std::printf("box %g x %g x %g, upright %g, top %g%s: refused off the ball,%s\n", k.a, k.b, k.c, k.ru, k.rt,
                    k.sidesFirst ? " (sides first)" : "", said.c_str());
        EXPECT_EQ(run.trimmed, 0);
        EXPECT_FALSE(run.op->filletResult);
        EXPECT_FALSE(run.op->support1Trimmed);
        EXPECT_FALSE(run.op->support2Trimmed);
        return;
    }
    const Figures f = FiguresOf(run.op->filletResult);
    ASSERT_TRUE(fillet_feature::OneWholeShell(run, f));
    EXPECT_FALSE(fillet_pairs::Posted("FilletCornerAtRoundedEdgeNeedsTangency"));
    EXPECT_FALSE(fillet_pairs::Posted("FilletCornerNotClosed"));
    const auto onTop = [&](const gp_Pnt& p) { return std::fabs(p.Z() - k.c) < 1e-6; };
    const auto onX = [&](const gp_Pnt& p) { return std::fabs(p.X() - k.a) < 1e-6; };
    const auto onY = [&](const gp_Pnt& p) { return std::fabs(p.Y() - k.b) < 1e-6; };
    const auto onPlane = [&](const gp_Pnt& p) { return onTop(p) || onX(p) || onY(p); };
    // The upright fillet: below the strips' contacts, off the sides.
    const auto onUpright = [&](const gp_Pnt& p) {
        return !onPlane(p) && p.Z() < k.c - dt - 1e-6 && p.X() > k.a - du - 1e-6 && p.Y() > k.b - du - 1e-6;
    };
    const double topForm = (k.a - dt) * (k.b - dt), xForm = (k.b - du) * (k.c - dt), yForm = (k.a - du) * (k.c - dt);
    const double uprightForm = lu * (k.c - dt);
    const double freeForm = (k.a - dt) + (k.b - dt) + 2.0 * lt + 2.0 * (k.c - dt) + (k.a - du) + (k.b - du) + lu;
    const gp_Pnt crossing(k.a - straightT.rise, k.b - straightT.rise, k.c);
    const std::vector<gp_Pnt> closed = PointsClosedOnTheTop(f.shape, k.c);
    const Seams seams = SeamsOf(f.shape, onPlane, [&](const gp_Pnt& p, bool) {
        return NearAClosing(p, crossing, closed, 0.02 * k.rt);
    });
    std::printf("box %g x %g x %g, upright %g, top %g%s: %zu faces, free %.3f (closed form %.3f); top %.3f (%.3f), "
                "sides %.3f / %.3f (%.3f / %.3f), upright %.3f (%.3f); %d seams, apart %.2e, normals %.4f deg, "
                "curvatures %.2e (1 / rt %.3f)\n",
                k.a, k.b, k.c, k.ru, k.rt, k.sidesFirst ? " (sides first)" : "", f.areas.size(), f.freeBoundary,
                freeForm, AreaWhere(f, onTop), topForm, AreaWhere(f, onX), AreaWhere(f, onY), xForm, yForm,
                AreaWhere(f, onUpright), uprightForm, seams.edges, seams.gap, seams.angle * 180.0 / M_PI,
                seams.curvature, 1.0 / k.rt);
    EXPECT_EQ(f.areas.size(), k.faces);
    for (const gp_Pnt& m : f.freeMiddles) {
        EXPECT_TRUE(std::fabs(m.X()) < 1e-3 || std::fabs(m.Y()) < 1e-3 || std::fabs(m.Z()) < 1e-3)
            << "a free edge off the model's limits at " << m.X() << ", " << m.Y() << ", " << m.Z();
    }
    EXPECT_NEAR(f.freeBoundary, freeForm, 1e-3 * freeForm);
    EXPECT_NEAR(AreaWhere(f, onTop), topForm, 1e-3 * topForm);
    EXPECT_NEAR(AreaWhere(f, onX), xForm, 1e-3 * xForm);
    EXPECT_NEAR(AreaWhere(f, onY), yForm, 1e-3 * yForm);
    EXPECT_NEAR(AreaWhere(f, onUpright), uprightForm, 1e-3 * uprightForm);
    EXPECT_GE(seams.edges, 8);
    EXPECT_LE(seams.gap, 0.01);
    EXPECT_LE(seams.angle, 0.5 * M_PI / 180.0);
    EXPECT_LE(seams.curvature, 0.1 / k.rt);
}

const double kTightPairs[][2] = {{1, 6}, {2, 6}, {2, 4}, {3, 5}, {4, 6}, {5, 6}, {5.5, 6}};

}  // namespace

// The cube [0, 40]^3, the top first and the sides first.
TEST_F(FilletBoxCornerFamily, ThreeEdgesAtCurvatureContinuityWithTheUprightTighterCloseOnTheCube) {
    for (const auto& pair : kTightPairs) {
        for (const bool sidesFirst : {false, true}) ExpectTightCornerClosed({40, 40, 40, pair[0], pair[1], sidesFirst});
    }
}

// The box [0, 60] x [0, 45] x [0, 35], the top first and the sides first.
TEST_F(FilletBoxCornerFamily, ThreeEdgesAtCurvatureContinuityWithTheUprightTighterCloseOnAnUnevenBox) {
    for (const auto& pair : kTightPairs) {
        for (const bool sidesFirst : {false, true}) ExpectTightCornerClosed({60, 45, 35, pair[0], pair[1], sidesFirst});
    }
}

// Equal radii at curvature continuity: the upright fillet's feet as far
// from its edge as the top strips' contacts from theirs, so the strips'
// contacts meet where both strips end, on the upright fillet's feet; the
// corner is closed as above, between the strips' end sections (on the
// cube and the uneven box, the top first and the sides first).
TEST_F(FilletBoxCornerFamily, ThreeEdgesAtCurvatureContinuityWithEqualRadiiClose) {
    for (const double r : {2.0, 3.0, 5.0, 6.0}) {
        for (const bool sidesFirst : {false, true}) {
            ExpectTightCornerClosed({40, 40, 40, r, r, sidesFirst});
            ExpectTightCornerClosed({60, 45, 35, r, r, sidesFirst});
        }
    }
}

namespace {

// The upright fillet wider than the top's strips but bending more tightly
// than their section can follow: the strips rolling round it from both
// sides stop where their contacts on the top cross (on the diagonal, a
// little inside the square corner of the straight contacts) and the corner
// between their end sections is closed as above, or by a gap patch over
// the upright fillet held to both strips with their curvature across. The
// top keeps the region bounded by the contacts: (a - dt)(b - dt) less the
// sliver between the straight contacts' corner and the crossing, within
// the closed form's tolerance at these radii. The gap patch met the strips
// with curvatures across 0.030 to 0.034 apart at 4.5 / 4 (against 0.025)
// and 0.0251 apart at 6.5 / 6 (against 0.025) and was refused; at 5 / 4.5
// and 5.5 / 5 the corner was left open.
struct WiderClosed {
    double a, b, c, ru, rt;
};
// At 10 / 9 the strips' contacts on the top only touch and their end
// sections part down to the upright fillet: the gap patch closes that hole
// (it was left open and refused).
const WiderClosed kWiderClosedPairs[] = {{40, 40, 40, 3.5, 3}, {40, 40, 40, 7, 6},   {40, 40, 40, 4.5, 4},
                                         {40, 40, 40, 5, 4.5}, {40, 40, 40, 5.5, 5}, {40, 40, 40, 6.5, 6},
                                         {40, 40, 40, 10, 9}};

// Pairs refused, nothing handed out and both supports as they were: at
// 6 / 5 the top's ball outgrows the upright fillet's curvature and the
// trace loops; with the loops cut, the sections fan out between the two
// passes and no patch closes the hole between the strips' ends, so the
// corner is refused, named within the straight strips' sections. (2.4 / 2
// was refused here at a joint; with the loops cut and the corner patch
// measured square to its sides it is built either way, checked with the
// tries below.)
struct WiderRefused {
    double ru, rt;
    const char* message;
    // Named where the contacts cross on the top; else anywhere on the
    // corner, within the straight strips' sections (the top's and the
    // upright's) of the box's corner.
    bool atCrossing;
    // Built the sides first, or the top first: checked as the corners
    // closed above instead.
    bool builtSidesFirst = false;
    bool builtTopFirst = false;
};
// 6 / 5 was refused so both ways; the ball narrowed over the hole the cut
// loops left closed it 0.0156 off the ball asked at 0.01 (narrowed by
// 0.2 %), refused saying so. Each loop's cut is now filled with the fan of
// sections of the ball standing at its crossing (eleven faces: the two
// fans, the strips between and beside them, the top and the three sides),
// checked as the corners closed above.
const WiderRefused kWiderRefused[] = {{6, 5, "FilletCornerNotClosedAtRoundedEdge", false, true, true}};

}  // namespace

TEST_F(FilletBoxCornerFamily, ThreeEdgesAtCurvatureContinuityWithTheUprightWiderCloseWhereTheStripsCross) {
    for (const WiderClosed& k : kWiderClosedPairs) {
        for (const bool sidesFirst : {false, true}) {
            ExpectTightCornerClosed({k.a, k.b, k.c, k.ru, k.rt, sidesFirst, 9});
        }
    }
}

TEST_F(FilletBoxCornerFamily, ThreeEdgesAtCurvatureContinuityWithTheUprightWiderAreRefusedWhereNoCornerMeetsThem) {
    for (const WiderRefused& refused : kWiderRefused) {
        for (const bool sidesFirst : {false, true}) {
            if (sidesFirst ? refused.builtSidesFirst : refused.builtTopFirst) {
                ExpectTightCornerClosed({40, 40, 40, refused.ru, refused.rt, sidesFirst, 11});
                continue;
            }
            const double ru = refused.ru, rt = refused.rt;
            SCOPED_TRACE(testing::Message() << "upright " << ru << ", top " << rt
                                            << (sidesFirst ? ", sides first" : ""));
            // The top strips' contact height and the upright fillet's
            // contact distance from its edge, from the same fillets on a
            // straight edge.
            const Straight straightT = StraightRuns(0.0, rt, 2), straightU = StraightRuns(0.0, ru, 2);
            ASSERT_TRUE(straightT.ran && straightU.ran);
            const double dt = straightT.rise, reach = std::max(dt, straightU.rise);
            const Cube cube = SizedCube(40, 40, 40);
            const FeatureRun upright = RunAsTheFeature(
                cube.sideX, cube.sideY, SideOf(cube.sideX, Krx3DPoint(40, 20, 20), Krx3DVector(-1, 0, 0)),
                SideOf(cube.sideY, Krx3DPoint(20, 40, 20), Krx3DVector(0, -1, 0)), ru, 2);
            ASSERT_TRUE(upright.ran);
            const Holder sides = upright.op->filletResult;
            const Figures topBefore = FiguresOf(cube.top), sidesBefore = FiguresOf(sides);
            const int topSign = SideOf(cube.top, Krx3DPoint(20, 20, 40), Krx3DVector(0, 0, -1));
            const int sidesSign = SideOf(sides, Krx3DPoint(40, 10, 20), Krx3DVector(-1, 0, 0));
            HevKrErrorMsgHandler::Instance()->ClearMessages();
            const FeatureRun run = sidesFirst ? RunAsTheFeature(sides, cube.top, sidesSign, topSign, rt, 2)
                                              : RunAsTheFeature(cube.top, sides, topSign, sidesSign, rt, 2);
            EXPECT_FALSE(run.ran);
            EXPECT_EQ(run.trimmed, 0);
            EXPECT_TRUE(fillet_pairs::Posted(refused.message));
            if (std::string(refused.message) == "FilletCornerNotClosedAtRoundedEdge" ||
                std::string(refused.message) == "FilletJointCurvatureApart") {
                EXPECT_FALSE(fillet_pairs::Posted("FilletCornerNotClosed"));
                std::vector<HevKrRefPtr<HevKrErrorMessage>> messages;
                HevKrErrorMsgHandler::Instance()->CollectMessages(0, messages);
                int named = 0;
                for (const auto& m : messages) {
                    if (m->GetId() == nullptr || std::string(m->GetId()) != refused.message) continue;
                    ++named;
                    ASSERT_EQ(m->GetArgumentCount(), 1);
                    const std::string where = ToUtf8StdString(m->GetArgumentList()[0]);
                    double x = 0.0, y = 0.0, z = 0.0;
                    ASSERT_EQ(std::sscanf(where.c_str(), "(%lf, %lf, %lf)", &x, &y, &z), 3) << where;
                    if (refused.atCrossing) {
                        EXPECT_NEAR(z, 40.0, 0.01) << where;
                        EXPECT_NEAR(x, y, 0.01) << where;
                        EXPECT_NEAR(x, 40.0 - dt, 0.1 * dt) << where;
                    } else {
                        for (const double w : {x, y, z}) {
                            EXPECT_TRUE(w > 40.0 - 1.1 * reach && w < 40.0 + 0.01) << where;
                        }
                    }
                }
                EXPECT_EQ(named, 1);
            }
            EXPECT_FALSE(run.op->filletResult);
            EXPECT_FALSE(run.op->support1Trimmed);
            EXPECT_FALSE(run.op->support2Trimmed);
            const Figures topAfter = FiguresOf(cube.top), sidesAfter = FiguresOf(sides);
            EXPECT_EQ(topAfter.areas, topBefore.areas);
            EXPECT_EQ(sidesAfter.areas, sidesBefore.areas);
            EXPECT_EQ(sidesAfter.freeBoundary, sidesBefore.freeBoundary);
        }
    }
}

// The uneven box's corner with the upright wider, the top first or the
// sides first: the strips' contacts on the top run past each other before
// their ends, and the gap patch's sections are moved back along the strips
// until the patch's side on the top runs on along both contacts, so that
// the top's boundary does not cross itself (it did at 3.5 / 3 and 7 / 6,
// refused with "FilletBoundaryCrossesItself"; at 4.5 / 4, 6.5 / 6 and
// 10 / 9 the patch met the strips with curvatures across beyond 0.1 / rt
// and was refused). Where the contacts only touch (5 / 4.5, 5.5 / 5, 9 / 8)
// the hole between the end sections is closed by the same patch (it was
// left open and refused). Closed as on the cube, the top, sides, upright
// fillet and free boundary the closed forms.
TEST_F(FilletBoxCornerFamily, ThreeEdgesAtCurvatureContinuityOnAnUnevenBoxCloseWhereTheContactsCross) {
    for (const auto& [ru, rt] : std::vector<std::pair<double, double>>{
             {3.5, 3}, {7, 6}, {4.5, 4}, {6.5, 6}, {10, 9}, {5, 4.5}, {5.5, 5}, {9, 8}}) {
        for (const bool sidesFirst : {false, true}) ExpectTightCornerClosed({60, 45, 35, ru, rt, sidesFirst, 9});
    }
}

namespace {

// The box's corner in two runs at curvature continuity with the upright
// fillet wider than the top's strips, over radius pairs where the top's
// strips roll on round the upright fillet from one side to the other (no
// crossing): run 1 the upright edge at ru, run 2 the top against run 1's
// result at rt, the top first or the sides first (with the fillet
// feature's approximation tolerance 0.01, at which the strips fitted round
// the upright fillet miss the curvature across their joints at 5/3 and 8/6
// to 12/8 unless fitted closer). Either one valid shell
// whose every seam between the fillet's faces and their neighbours meets
// within the tolerances and with normal curvatures across within a tenth
// of 1 / rt, or a refusal naming the corner, nothing handed out and both
// supports as they were.
struct WiderCorner {
    double a, b, c, ru, rt;
    bool sidesFirst;
};

// What one member gave: built, or refused as it must be.
enum class WiderOutcome { Built, Refused };

WiderOutcome ExpectWiderBuiltOrRefused(const WiderCorner& k, const Straight& straightU, const Straight& straightT) {
    SCOPED_TRACE(testing::Message() << "box " << k.a << " x " << k.b << " x " << k.c << ", upright " << k.ru
                                    << ", top " << k.rt << (k.sidesFirst ? ", the sides first" : ""));
    // The straight fillets' contact distances from their edges and their
    // section lengths.
    const double du = straightU.rise, dt = straightT.rise;
    const double lu = straightU.uprightStrip / 100.0, lt = straightT.uprightStrip / 100.0;
    const Cube cube = SizedCube(k.a, k.b, k.c);
    const FeatureRun upright = RunAsTheFeature(
        cube.sideX, cube.sideY, SideOf(cube.sideX, Krx3DPoint(k.a, k.b / 2, k.c / 2), Krx3DVector(-1, 0, 0)),
        SideOf(cube.sideY, Krx3DPoint(k.a / 2, k.b, k.c / 2), Krx3DVector(0, -1, 0)), k.ru, 2);
    EXPECT_TRUE(upright.ran);
    EXPECT_EQ(upright.trimmed, 3);
    if (!upright.ran) return WiderOutcome::Refused;
    const Holder sides = upright.op->filletResult;
    const Figures topBefore = FiguresOf(cube.top), sidesBefore = FiguresOf(sides);
    const int topSign = SideOf(cube.top, Krx3DPoint(k.a / 2, k.b / 2, k.c), Krx3DVector(0, 0, -1));
    const int sidesSign = SideOf(sides, Krx3DPoint(k.a, k.b / 4, k.c / 2), Krx3DVector(-1, 0, 0));
    HevKrErrorMsgHandler::Instance()->ClearMessages();
    const FeatureRun run = k.sidesFirst ? RunAsTheFeature(sides, cube.top, sidesSign, topSign, k.rt, 2)
                                        : RunAsTheFeature(cube.top, sides, topSign, sidesSign, k.rt, 2);
    std::vector<HevKrRefPtr<HevKrErrorMessage>> messages;
    HevKrErrorMsgHandler::Instance()->CollectMessages(0, messages);
    std::string said;
    for (const auto& m : messages) said += std::string(" ") + (m->GetId() != nullptr ? m->GetId() : "?");
    SCOPED_TRACE(testing::Message() << "messages:" << said);
    // However it was built, the operator keeps the tolerance it was given.
    EXPECT_EQ(run.op->approxTolerance, 0.01);
    if (!run.ran) {
        EXPECT_EQ(run.trimmed, 0);
        // The corner named: a point of the joint where a top strip meets
        // the part of the fillet over the upright one, in the plane of the
        // upright fillet's contact on that side (y = b - du on the side
        // x = a, x = a - du on y = b), within the top strip's section.
        int named = 0;
        for (const auto& m : messages) {
            if (m->GetId() == nullptr || std::string(m->GetId()) != "FilletJointCurvatureApart") continue;
            ++named;
            EXPECT_EQ(m->GetArgumentCount(), 1);
            if (m->GetArgumentCount() != 1) continue;
            const std::string where = ToUtf8StdString(m->GetArgumentList()[0]);
            double x = 0.0, y = 0.0, z = 0.0;
            EXPECT_EQ(std::sscanf(where.c_str(), "(%lf, %lf, %lf)", &x, &y, &z), 3) << where;
            const bool onX = std::fabs(y - (k.b - du)) < 0.05 && x > k.a - dt - 0.05 && x < k.a + 0.05;
            const bool onY = std::fabs(x - (k.a - du)) < 0.05 && y > k.b - dt - 0.05 && y < k.b + 0.05;
            EXPECT_TRUE(onX || onY) << where;
            EXPECT_TRUE(z > k.c - dt - 0.05 && z < k.c + 0.05) << where;
        }
        EXPECT_EQ(named, 1);
        EXPECT_FALSE(run.op->filletResult);
        EXPECT_FALSE(run.op->support1Trimmed);
        EXPECT_FALSE(run.op->support2Trimmed);
        EXPECT_TRUE(run.op->support1.Get() == (k.sidesFirst ? sides.Get() : cube.top.Get()));
        EXPECT_TRUE(run.op->support2.Get() == (k.sidesFirst ? cube.top.Get() : sides.Get()));
        const Figures topAfter = FiguresOf(cube.top), sidesAfter = FiguresOf(sides);
        EXPECT_EQ(topAfter.areas, topBefore.areas);
        EXPECT_EQ(sidesAfter.areas, sidesBefore.areas);
        EXPECT_EQ(sidesAfter.freeBoundary, sidesBefore.freeBoundary);
        std::printf("box %g x %g x %g, upright %g, top %g%s: refused,%s\n", k.a, k.b, k.c, k.ru, k.rt,
                    k.sidesFirst ? " (sides first)" : "", said.c_str());
        return WiderOutcome::Refused;
    }
    // A built corner leaves no refusal behind, not even of a run given up
    // for closer fits.
    for (const auto& m : messages) EXPECT_NE(m->GetKind(), HevKrMessageError) << (m->GetId() ? m->GetId() : "?");
    const Figures f = FiguresOf(run.op->filletResult);
    EXPECT_TRUE(fillet_feature::OneWholeShell(run, f));
    const auto onTop = [&](const gp_Pnt& p) { return std::fabs(p.Z() - k.c) < 1e-6; };
    const auto onX = [&](const gp_Pnt& p) { return std::fabs(p.X() - k.a) < 1e-6; };
    const auto onY = [&](const gp_Pnt& p) { return std::fabs(p.Y() - k.b) < 1e-6; };
    const auto onPlane = [&](const gp_Pnt& p) { return onTop(p) || onX(p) || onY(p); };
    // The sides: the rectangles the straight contacts leave (the strips
    // meet the upright fillet's contact lines where they leave the sides).
    const double xForm = (k.b - du) * (k.c - dt), yForm = (k.a - du) * (k.c - dt);
    // The top: the square the straight contacts leave less the corner the
    // strips cut off as they roll round, a convex region inside the square
    // of side du - dt at the square's corner, off its diagonal's outer half
    // at most.
    const double square = (k.a - dt) * (k.b - dt), cut = 0.5 * (du - dt) * (du - dt);
    // The free boundary: the model's limits (x, y or z = 0) the faces reach.
    const double freeForm = (k.a - dt) + (k.b - dt) + 2.0 * lt + 2.0 * (k.c - dt) + (k.a - du) + (k.b - du) + lu;
    const gp_Pnt crossing(k.a - straightT.rise, k.b - straightT.rise, k.c);
    const std::vector<gp_Pnt> closed = PointsClosedOnTheTop(f.shape, k.c);
    const Seams seams = SeamsOf(f.shape, onPlane, [&](const gp_Pnt& p, bool) {
        return NearAClosing(p, crossing, closed, 0.02 * k.rt);
    });
    std::printf("box %g x %g x %g, upright %g, top %g%s: %zu faces, free %.3f (closed form %.3f); top %.3f (%.3f "
                "less at most %.3f), sides %.3f / %.3f (%.3f / %.3f); %d seams, apart %.2e, normals %.4f deg, "
                "curvatures %.2e at (%.3f, %.3f, %.3f) (1 / rt %.3f)\n",
                k.a, k.b, k.c, k.ru, k.rt, k.sidesFirst ? " (sides first)" : "", f.areas.size(), f.freeBoundary,
                freeForm, AreaWhere(f, onTop), square, cut, AreaWhere(f, onX), AreaWhere(f, onY), xForm, yForm,
                seams.edges, seams.gap, seams.angle * 180.0 / M_PI, seams.curvature, seams.curvatureAt.X(),
                seams.curvatureAt.Y(), seams.curvatureAt.Z(), 1.0 / k.rt);
    for (const gp_Pnt& m : f.freeMiddles) {
        EXPECT_TRUE(std::fabs(m.X()) < 1e-3 || std::fabs(m.Y()) < 1e-3 || std::fabs(m.Z()) < 1e-3)
            << "a free edge off the model's limits at " << m.X() << ", " << m.Y() << ", " << m.Z();
    }
    EXPECT_NEAR(f.freeBoundary, freeForm, 1e-3 * freeForm);
    EXPECT_NEAR(AreaWhere(f, onX), xForm, 1e-3 * xForm);
    EXPECT_NEAR(AreaWhere(f, onY), yForm, 1e-3 * yForm);
    EXPECT_LE(AreaWhere(f, onTop), square * (1.0 + 1e-3));
    EXPECT_GE(AreaWhere(f, onTop), (square - cut) * (1.0 - 1e-3));
    EXPECT_GE(seams.edges, 8);
    EXPECT_LE(seams.gap, 0.01);
    EXPECT_LE(seams.angle, 0.5 * M_PI / 180.0);
    EXPECT_LE(seams.curvature, 0.1 / k.rt);
    return WiderOutcome::Built;
}

const double kRollingPairs[][2] = {{4, 3}, {5, 3}, {6, 3}, {8, 6}, {9, 6}, {10, 6}, {12, 6}, {12, 8}};

// Every pair on one box, the top first and the sides first: the same
// outcome both ways.
void ExpectWiderFamilyOnBox(double a, double b, double c) {
    std::vector<double> radii;
    for (const auto& pair : kRollingPairs) {
        for (const double r : pair) {
            if (std::find(radii.begin(), radii.end(), r) == radii.end()) radii.push_back(r);
        }
    }
    std::vector<Straight> straights;
    for (const double r : radii) {
        straights.push_back(StraightRuns(0.0, r, 2));
        ASSERT_TRUE(straights.back().ran) << "straight fillet at " << r;
    }
    auto straightOf = [&](double r) {
        return straights[size_t(std::find(radii.begin(), radii.end(), r) - radii.begin())];
    };
    for (const auto& pair : kRollingPairs) {
        const Straight su = straightOf(pair[0]), st = straightOf(pair[1]);
        const WiderOutcome topFirst = ExpectWiderBuiltOrRefused({a, b, c, pair[0], pair[1], false}, su, st);
        const WiderOutcome sidesFirst = ExpectWiderBuiltOrRefused({a, b, c, pair[0], pair[1], true}, su, st);
        EXPECT_EQ(topFirst, sidesFirst) << "upright " << pair[0] << ", top " << pair[1];
        // Each of these corners has a curvature-continuous fillet within
        // the tolerances (closer fits find it where the first misses the
        // curvature across a joint): none is to be refused.
        EXPECT_EQ(topFirst, WiderOutcome::Built) << "upright " << pair[0] << ", top " << pair[1];
    }
}

}  // namespace

TEST_F(FilletBoxCornerFamily, ThreeEdgesAtCurvatureContinuityWithTheStripsRollingRoundTheUprightOnTheCube) {
    ExpectWiderFamilyOnBox(40, 40, 40);
}

TEST_F(FilletBoxCornerFamily, ThreeEdgesAtCurvatureContinuityWithTheStripsRollingRoundTheUprightOnAnUnevenBox) {
    ExpectWiderFamilyOnBox(60, 45, 35);
}

// The upright wider than the top by so little (0.02 to 0.05) that the
// top's strips, their section reaching half as far again as the radius at
// curvature continuity, roll onto the upright fillet for less than the
// segment tolerance before their balls wedge between its two ends: those
// short pieces are joined to the straight strips along the sides, and the
// hole between the strips' end sections down to the upright fillet is
// closed by a gap patch over the pieces. Each was refused with
// "FilletSupportLeftOpen" (the strips' ends read without the pieces, the
// hole never closed), though each has a sound corner: every member is
// built, the top first and the sides first, the sides and the free
// boundary the closed forms, the top the square less at most the corner
// the strips cut off, every seam within the tolerances and with normal
// curvatures across within a tenth of 1 / rt.
TEST_F(FilletBoxCornerFamily, ThreeEdgesAtCurvatureContinuityWithTheTopsBallsWedgedOnTheUprightAreBuilt) {
    struct Wedged {
        double a, b, c, ru, rt;
    };
    const Wedged pairs[] = {{40, 40, 40, 2.05, 2}, {40, 40, 40, 2.55, 2.5}, {40, 40, 40, 3.02, 3},
                            {40, 40, 40, 6.02, 6}, {60, 45, 35, 2.02, 2},   {60, 45, 35, 3.05, 3},
                            {60, 45, 35, 5.02, 5}};
    for (const Wedged& k : pairs) {
        const Straight su = StraightRuns(0.0, k.ru, 2), st = StraightRuns(0.0, k.rt, 2);
        ASSERT_TRUE(su.ran && st.ran) << "straight fillets at " << k.ru << " and " << k.rt;
        for (const bool sidesFirst : {false, true}) {
            EXPECT_EQ(ExpectWiderBuiltOrRefused({k.a, k.b, k.c, k.ru, k.rt, sidesFirst}, su, st), WiderOutcome::Built)
                << "box " << k.a << " x " << k.b << " x " << k.c << ", upright " << k.ru << ", top " << k.rt
                << (sidesFirst ? ", the sides first" : "");
        }
    }
}

// Close pairs whose strips stop on the upright fillet with their contacts
// on the top ending a little more than the tolerance apart (their traces
// end within a step short of where the balls wedge), the hole between
// their end sections down to the upright fillet left open: refused at the
// support trims ("TrimmingSupport1Fails" or "...2Fails"). Contacts whose
// ends on the top lie far nearer each other than on the sides meet there
// (a wedge pinched on the top), and the gap patch closes the hole: every
// member built, the top first and the sides first, against
// the closed forms and the seam bounds.
TEST_F(FilletBoxCornerFamily, ThreeEdgesAtCurvatureContinuityWithTheStripsEndingJustApartOnTheTopAreBuilt) {
    struct Apart {
        double a, b, c, ru, rt;
    };
    const Apart pairs[] = {{40, 40, 40, 2.1, 2}, {40, 40, 40, 3.1, 3},   {40, 40, 40, 6.2, 6},
                           {60, 45, 35, 2.08, 2}, {60, 45, 35, 5.1, 5}, {60, 45, 35, 6.1, 6}};
    for (const Apart& k : pairs) {
        const Straight su = StraightRuns(0.0, k.ru, 2), st = StraightRuns(0.0, k.rt, 2);
        ASSERT_TRUE(su.ran && st.ran) << "straight fillets at " << k.ru << " and " << k.rt;
        for (const bool sidesFirst : {false, true}) {
            EXPECT_EQ(ExpectWiderBuiltOrRefused({k.a, k.b, k.c, k.ru, k.rt, sidesFirst}, su, st), WiderOutcome::Built)
                << "box " << k.a << " x " << k.b << " x " << k.c << ", upright " << k.ru << ", top " << k.rt
                << (sidesFirst ? ", the sides first" : "");
        }
    }
}

namespace {

// Radius pairs with the upright a little wider than the top (their ratio
// close to 1), where the strips rolling round the upright fillet from both
// sides come close to crossing on the top and the corner between them is
// closed by a gap patch or by the section carried round the upright (or
// not at all). Each member either one valid shell, every free edge on the
// model's limits, every seam between the fillet's faces and their
// neighbours searched densely within the position tolerance, with normals
// within 0.5 degrees and normal curvatures across within a tenth of
// 1 / rt (none asked within 2 % of rt round the straight contacts'
// corner on the top, where a crossing corner closes to a point); or a
// refusal naming a point of the corner (within the straight strips'
// section of the box's corner), nothing handed out and both supports as
// they were. At 4.5 / 4 on the cube the gap patch met the strips rolling
// round the upright with curvatures across 0.030 to 0.034 apart along the
// whole joint, from 8 down to 0.1 from that corner (no growth as the
// distance shrinks: a true miss, not the collapsed point's), and was
// answered as success.
struct NearPair {
    double a, b, c, ru, rt;
    // Built both ways (the sound corner exists and is found); else built
    // within the bound or refused naming the corner.
    bool built = false;
};

// The two runs as the fillet dialog sets the operator up with its
// defaults (and the first feature's pick on its first support): curvature
// continuity, approximation tolerance 0.001 and segment tolerance 1 (the
// global point and width tolerances), normal and initial angle tolerances
// a tenth of a degree, curvature tolerance 1 %, ends bounded at the
// supports' boundaries (mode 2, geometric trim), no internal boundary
// conditions, domain indicator 1, chordal type 1, radius law type 3,
// parameter correction, rip mode 3, single-span segmentation, smoothing
// 0.1, the supports' faces rebuilt (creation mode 1), overcrowning type 1.
FeatureRun RunAsTheDialog(const Holder& first, const Holder& second, int sign1, int sign2, double r,
                          const Krx3DPoint& pick, double jointShare = -1.0, bool railNormals = true) {
    HevKrErrorMsgHandler::Instance()->ClearMessages();
    FeatureRun run;
    run.op = HevKrRefPtr<HevKrTopFilletOperator310>(
        dynamic_cast<HevKrTopFilletOperator310*>(CreateTopFilletOperator(HevKrMakeRef<HevKrConfig>()).Get()));
    HevKrTopFilletOperator310& op = *run.op;
    const double degree = M_PI / 180.0;
    Krx3DPoint at = pick;
    op.SetPickPosition(at);
    op.SetCommandKind(0);
    op.SetSharpEdgeTolerance(0.5 * degree);
    op.SetSupportSurfaces(1, first, Holder(), 1, second, Holder(), true, &at);
    op.SetJournal(HevKrMakeRef<HevKrJournal>());
    op.SetInput(Holder());
    op.SetSupports(Holder(), Holder());
    op.SetDisplayOptions(0, 0);
    op.SetChordalType(1);
    op.chordalRadius = 5.0;
    op.SetDomainOptions(1, 0);
    op.SetContinuity(2, 2, 1);
    op.SetOrientationsAndKind(sign1, sign2, 0, 0, 0, 2);
    op.SetBoundaryConditions(true, 2, false, true, 2, false, 1.0);
    op.SetTrimOptions(1, 1, 0);
    op.SetResultOrientation(0, Holder());
    op.SetRadii(r, r, 1.5, 3);
    op.SetRadiusLaw({0.0, 1.0}, {r, r});
    op.SetParameters(6, 0, 0.001, 0.1, 0, 1.0, 0.1 * degree, 0.1 * degree, 1, 0.1, 3, 2, 0, 0, true, 0, 0);
    op.SetTolerances(2.0, 0.5, 0.01, 1.0);
    op.timeMeasurement = 0;
    op.SetOvercrowning(0.0, 0.0, 1);
    op.SetAdapters({});
    if (jointShare > 0.0) op.jointCurvatureShare = jointShare;
    op.measureRailNormals = railNormals;
    run.ran = op.Run(run.trimmed);
    return run;
}

// Both runs at the approximation tolerance given, or both as the dialog
// sets them up (at its tolerance 0.001); a built corner's seams within the
// tolerance.
// With `uprightCorner`, a refusal may name a point within the wider of the
// top's and the upright's contacts from the edges: where the upright is the
// wider, the corner of the three fillets reaches down the sides to the
// upright's contacts (its strips end there), not only to the top's.
// `alsoBuilt`, given, is handed a built corner's shape for checks of its own.
void ExpectNearPairBuiltOrRefused(const NearPair& k, bool sidesFirst, double tolerance = 0.01, bool asTheDialog = false,
                                  bool closedFormAreas = false, bool uprightCorner = false, bool mustBuild = false,
                                  const std::function<void(const TopoDS_Shape&)>& alsoBuilt = nullptr) {
    if (asTheDialog) tolerance = 0.001;
    SCOPED_TRACE(testing::Message() << "box " << k.a << " x " << k.b << " x " << k.c << ", upright " << k.ru
                                    << ", top " << k.rt << (sidesFirst ? ", the sides first" : "") << ", tolerance "
                                    << tolerance << (asTheDialog ? ", as the dialog" : ""));
    const Straight straightT = StraightRuns(0.0, k.rt, 2);
    ASSERT_TRUE(straightT.ran);
    double dt = straightT.rise;
    if (uprightCorner) {
        const Straight straightU = StraightRuns(0.0, k.ru, 2);
        ASSERT_TRUE(straightU.ran);
        dt = std::max(dt, straightU.rise);
    }
    const Cube cube = SizedCube(k.a, k.b, k.c);
    const int xSign = SideOf(cube.sideX, Krx3DPoint(k.a, k.b / 2, k.c / 2), Krx3DVector(-1, 0, 0));
    const int ySign = SideOf(cube.sideY, Krx3DPoint(k.a / 2, k.b, k.c / 2), Krx3DVector(0, -1, 0));
    // The dialog's first support is the side picked first (y = b), its
    // pick the point picked on it.
    const FeatureRun upright =
        asTheDialog ? RunAsTheDialog(cube.sideY, cube.sideX, ySign, xSign, k.ru, Krx3DPoint(k.a / 2, k.b, k.c / 2))
                    : RunAsTheFeature(cube.sideX, cube.sideY, xSign, ySign, k.ru, 2, tolerance);
    ASSERT_TRUE(upright.ran);
    const Holder sides = upright.op->filletResult;
    const Figures topBefore = FiguresOf(cube.top), sidesBefore = FiguresOf(sides);
    const int topSign = SideOf(cube.top, Krx3DPoint(k.a / 2, k.b / 2, k.c), Krx3DVector(0, 0, -1));
    const int sidesSign = SideOf(sides, Krx3DPoint(k.a, k.b / 4, k.c / 2), Krx3DVector(-1, 0, 0));
    HevKrErrorMsgHandler::Instance()->ClearMessages();
    const Krx3DPoint onTop(k.a / 2, k.b / 2, k.c), onSides(k.a / 2, k.b, k.c / 2);
    const FeatureRun run =
        asTheDialog ? (sidesFirst ? RunAsTheDialog(sides, cube.top, sidesSign, topSign, k.rt, onSides)
                                  : RunAsTheDialog(cube.top, sides, topSign, sidesSign, k.rt, onTop))
                    : (sidesFirst ? RunAsTheFeature(sides, cube.top, sidesSign, topSign, k.rt, 2, tolerance)
                                  : RunAsTheFeature(cube.top, sides, topSign, sidesSign, k.rt, 2, tolerance));
    std::vector<HevKrRefPtr<HevKrErrorMessage>> messages;
    HevKrErrorMsgHandler::Instance()->CollectMessages(0, messages);
    std::string said;
    for (const auto& m : messages) said += std::string(" ") + (m->GetId() != nullptr ? m->GetId() : "?");
    SCOPED_TRACE(testing::Message() << "messages:" << said);
    // A corner expected to close may be refused only for its joints'
    // curvature across, where the corner built without that bound truly
    // meets a strip farther apart than a tenth of 1 / rt: searched densely
    // along every seam of that result, up to the point where the contacts
    // meet on the top.
    const bool jointRefused = fillet_pairs::Posted("FilletJointCurvatureApart");
    // Or for a strip's rail whose normals turn from its support's by more
    // than the angle tolerance: the same run with the rails unmeasured
    // builds the corner, and the peer finds its normals that far apart
    // beside the point named.
    const bool railRefused = asTheDialog && fillet_pairs::Posted("FilletNormalsApartAtContact");
    // Or for its contacts lying off the ball asked beyond the tolerance
    // (RefusedOffTheBall): where the hole the top's ball leaves is closed
    // only so, no corner within the tolerance was found.
    const bool offBallRefused = RefusedOffTheBall(messages, tolerance);
    EXPECT_TRUE(run.ran || !k.built || jointRefused || railRefused || offBallRefused)
        << "a corner that closes was refused";
    EXPECT_TRUE(run.ran || !mustBuild || offBallRefused) << "a corner built within the bound was refused";
    if (!run.ran) {
        EXPECT_EQ(run.trimmed, 0);
        int named = 0;
        for (const auto& m : messages) {
            if (m->GetId() == nullptr) continue;
            const std::string id = m->GetId();
            if (id != "FilletCornerNotClosedAtRoundedEdge" && id != "FilletBoundaryCrossesItself" &&
                id != "FilletJointCurvatureApart") {
                continue;
            }
            ++named;
            EXPECT_EQ(m->GetArgumentCount(), 1);
            if (m->GetArgumentCount() != 1) continue;
            const std::string where = ToUtf8StdString(m->GetArgumentList()[0]);
            double x = 0.0, y = 0.0, z = 0.0;
            EXPECT_EQ(std::sscanf(where.c_str(), "(%lf, %lf, %lf)", &x, &y, &z), 3) << where;
            EXPECT_TRUE(x > k.a - 1.1 * dt && x < k.a + 0.01) << where;
            EXPECT_TRUE(y > k.b - 1.1 * dt && y < k.b + 0.01) << where;
            EXPECT_TRUE(z > k.c - 1.1 * straightT.rise && z < k.c + 0.01) << where;
        }
        EXPECT_EQ(named, railRefused || offBallRefused ? 0 : 1);
        EXPECT_FALSE(run.op->filletResult);
        EXPECT_FALSE(run.op->support1Trimmed);
        EXPECT_FALSE(run.op->support2Trimmed);
        EXPECT_TRUE(run.op->support1.Get() == (sidesFirst ? sides.Get() : cube.top.Get()));
        EXPECT_TRUE(run.op->support2.Get() == (sidesFirst ? cube.top.Get() : sides.Get()));
        const Figures topAfter = FiguresOf(cube.top), sidesAfter = FiguresOf(sides);
        EXPECT_EQ(topAfter.areas, topBefore.areas);
        EXPECT_EQ(sidesAfter.areas, sidesBefore.areas);
        EXPECT_EQ(sidesAfter.freeBoundary, sidesBefore.freeBoundary);
        std::printf("box %g x %g x %g, upright %g, top %g%s: refused,%s\n", k.a, k.b, k.c, k.ru, k.rt,
                    sidesFirst ? " (sides first)" : "", said.c_str());
        if (k.built && railRefused) {
            gp_Pnt named;
            for (const auto& m : messages) {
                if (m->GetId() == nullptr || std::string(m->GetId()) != "FilletNormalsApartAtContact") continue;
                if (m->GetArgumentCount() != 1) continue;
                double x = 0.0, y = 0.0, z = 0.0;
                const std::string where = ToUtf8StdString(m->GetArgumentList()[0]);
                ASSERT_EQ(std::sscanf(where.c_str(), "(%lf, %lf, %lf)", &x, &y, &z), 3) << where;
                named = gp_Pnt(x, y, z);
            }
            const FeatureRun unmeasured =
                sidesFirst ? RunAsTheDialog(sides, cube.top, sidesSign, topSign, k.rt, onSides, -1.0, false)
                           : RunAsTheDialog(cube.top, sides, topSign, sidesSign, k.rt, onTop, -1.0, false);
            ASSERT_TRUE(unmeasured.ran) << "refused at a rail, but not built with the rails unmeasured";
            const Figures built = FiguresOf(unmeasured.op->filletResult);
            ASSERT_TRUE(built.converted);
            double beside = 0.0;
            fillet_figures::ForEachSharedEdgeSample(built.shape, [&](const fillet_figures::SharedEdgeSample& e) {
                if (e.f0.IsSame(e.f1) || e.curve.Value(e.t).Distance(named) > 0.05) return;
                gp_Pnt p, q;
                gp_Dir n0, n1;
                if (!fillet_figures::FaceNormal(e.s0, e.f0, e.a.X(), e.a.Y(), p, n0) ||
                    !fillet_figures::FaceNormal(e.s1, e.f1, e.b.X(), e.b.Y(), q, n1)) {
                    return;
                }
                beside = std::max(beside, std::acos(std::min(1.0, std::fabs(n0.Dot(n1)))));
            });
            std::printf("box %g x %g x %g, upright %g, top %g%s: with the rails unmeasured, normals %.4f deg apart "
                        "beside (%.3f, %.3f, %.3f)\n",
                        k.a, k.b, k.c, k.ru, k.rt, sidesFirst ? " (sides first)" : "", beside * 180.0 / M_PI,
                        named.X(), named.Y(), named.Z());
            EXPECT_GT(beside, unmeasured.op->normalTolerance) << "refused at a rail within the angle tolerance";
            return;
        }
        if (!k.built || !jointRefused) return;
        const FeatureRun loose =
            asTheDialog
                ? (sidesFirst ? RunAsTheDialog(sides, cube.top, sidesSign, topSign, k.rt, onSides, 1e9)
                              : RunAsTheDialog(cube.top, sides, topSign, sidesSign, k.rt, onTop, 1e9))
                : (sidesFirst ? RunAsTheFeature(sides, cube.top, sidesSign, topSign, k.rt, 2, tolerance, 1e9)
                              : RunAsTheFeature(cube.top, sides, topSign, sidesSign, k.rt, 2, tolerance, 1e9));
        ASSERT_TRUE(loose.ran) << "refused at a joint, but not built without the joints' bound";
        const Figures unbound = FiguresOf(loose.op->filletResult);
        ASSERT_TRUE(unbound.converted);
        const auto onPlane = [&](const gp_Pnt& p) {
            return std::fabs(p.Z() - k.c) < 1e-6 || std::fabs(p.X() - k.a) < 1e-6 || std::fabs(p.Y() - k.b) < 1e-6;
        };
        const CurvatureApart dense = FilletCurvatureApartToTheEnds(unbound.shape, onPlane);
        std::printf("box %g x %g x %g, upright %g, top %g%s: without the joints' bound curvatures %.2e apart at "
                    "(%.3f, %.3f, %.3f) (a tenth of 1 / rt %.4f)\n",
                    k.a, k.b, k.c, k.ru, k.rt, sidesFirst ? " (sides first)" : "", dense.apart, dense.at.X(),
                    dense.at.Y(), dense.at.Z(), 0.1 / k.rt);
        EXPECT_GT(dense.apart, 0.1 / k.rt) << "refused at a joint that meets its neighbour within the bound";
        const gp_Pnt& w = dense.at;
        EXPECT_TRUE(w.X() > k.a - 1.1 * dt && w.Y() > k.b - 1.1 * dt && w.Z() > k.c - 1.1 * dt)
            << "farthest apart away from the corner";
        return;
    }
    const Figures f = FiguresOf(run.op->filletResult);
    EXPECT_TRUE(fillet_feature::OneWholeShell(run, f));
    const auto onPlane = [&](const gp_Pnt& p) {
        return std::fabs(p.Z() - k.c) < 1e-6 || std::fabs(p.X() - k.a) < 1e-6 || std::fabs(p.Y() - k.b) < 1e-6;
    };
    const gp_Pnt crossing(k.a - straightT.rise, k.b - straightT.rise, k.c);
    const std::vector<gp_Pnt> closed = PointsClosedOnTheTop(f.shape, k.c);
    const Seams seams = SeamsOf(f.shape, onPlane, [&](const gp_Pnt& p, bool) {
        return NearAClosing(p, crossing, closed, 0.02 * k.rt);
    });
    // A gap patch's joints with its strips the run measured up to their
    // ends, where the patch closes between the strips on the top: there
    // nothing is left out, each joint within the bound searched densely to
    // its ends along the result's seam, and the run's figure within 5 % of
    // that search.
    const std::vector<CurvatureApart> toTheEnds = FilletCurvaturesApartToTheEnds(f.shape, onPlane);
    for (const auto& figure : run.op->jointCurvatureFigures) {
        if (!figure.patch) continue;
        const CurvatureApart* seam = SeamThrough(toTheEnds, gp_Pnt(figure.at[0], figure.at[1], figure.at[2]), 0.01);
        ASSERT_NE(seam, nullptr);
        EXPECT_LE(seam->apart, 0.1 / k.rt) << "at (" << seam->at.X() << ", " << seam->at.Y() << ", " << seam->at.Z()
                                           << ")";
        EXPECT_GE(figure.apart, 0.95 * seam->apart);
        EXPECT_LE(figure.apart, 1.05 * seam->apart);
    }
    std::printf("box %g x %g x %g, upright %g, top %g%s: %zu faces; %d seams, apart %.2e, normals %.4f deg, "
                "curvatures %.2e at (%.3f, %.3f, %.3f) (a tenth of 1 / rt %.4f)\n",
                k.a, k.b, k.c, k.ru, k.rt, sidesFirst ? " (sides first)" : "", f.areas.size(), seams.edges,
                seams.gap, seams.angle * 180.0 / M_PI, seams.curvature, seams.curvatureAt.X(),
                seams.curvatureAt.Y(), seams.curvatureAt.Z(), 0.1 / k.rt);
    for (const gp_Pnt& m : f.freeMiddles) {
        EXPECT_TRUE(std::fabs(m.X()) < 1e-3 || std::fabs(m.Y()) < 1e-3 || std::fabs(m.Z()) < 1e-3)
            << "a free edge off the model's limits at " << m.X() << ", " << m.Y() << ", " << m.Z();
    }
    EXPECT_GE(seams.edges, 8);
    EXPECT_LE(seams.gap, tolerance);
    EXPECT_LE(seams.angle, 0.5 * M_PI / 180.0);
    EXPECT_LE(seams.curvature, 0.1 / k.rt);
    if (alsoBuilt) alsoBuilt(f.shape);
    if (!closedFormAreas) return;
    // At curvature continuity the straight strips' contacts lie 1.5 r from
    // the edges: each side keeps its rectangle below the top's contact and
    // beside the upright's, the top its rectangle less at most a sliver
    // where the corner's contacts cut across the straight contacts' corner.
    const double du = 1.5 * k.ru, dtop = 1.5 * k.rt;
    const double sideX = (k.b - du) * (k.c - dtop), sideY = (k.a - du) * (k.c - dtop), top = (k.a - dtop) * (k.b - dtop);
    const double onX = AreaWhere(f, [&](const gp_Pnt& p) { return std::fabs(p.X() - k.a) < 1e-6; });
    const double onY = AreaWhere(f, [&](const gp_Pnt& p) { return std::fabs(p.Y() - k.b) < 1e-6; });
    const double topArea = AreaWhere(f, [&](const gp_Pnt& p) { return std::fabs(p.Z() - k.c) < 1e-6; });
    EXPECT_NEAR(onX, sideX, 1e-3 * sideX);
    EXPECT_NEAR(onY, sideY, 1e-3 * sideY);
    EXPECT_LE(topArea, top * (1.0 + 1e-6));
    EXPECT_GE(topArea, top * (1.0 - 1e-3));
}

const NearPair kNearPairs[] = {{40, 40, 40, 3.5, 3, true}, {40, 40, 40, 4.5, 4, true}, {40, 40, 40, 5.5, 5, true},
                               {40, 40, 40, 6.5, 6, true}, {40, 40, 40, 7, 6, true},   {40, 40, 40, 5, 4.5, true},
                               {40, 40, 40, 10, 9, true},  {60, 45, 35, 3.5, 3, true}, {60, 45, 35, 4.5, 4, true},
                               {60, 45, 35, 5.5, 5, true}, {60, 45, 35, 6.5, 6, true}, {60, 45, 35, 7, 6, true},
                               {60, 45, 35, 5, 4.5, true}, {60, 45, 35, 10, 9, true}};

// Pairs of our own over the family: the upright wider by 0.1 to 1.5, the
// top from 2 to 10, on both boxes. 2.3 / 2 on the uneven box was refused
// (its gap patch met the strips with curvatures across within the joints'
// bound only when asked for the bound itself, not for eight tenths of it);
// its neighbours 2.25 / 2 and 2.35 / 2 are built as well.
const NearPair kMoreNearPairs[] = {
    {40, 40, 40, 2.5, 2, true},   {40, 40, 40, 3.2, 3, true},    {40, 40, 40, 5.2, 5, true},
    {40, 40, 40, 7.5, 7, true},   {40, 40, 40, 8.8, 8, true},    {40, 40, 40, 11.5, 10, true},
    {40, 40, 40, 10.1, 10, true}, {40, 40, 40, 2.8, 2.5, true},  {40, 40, 40, 2.3, 2, true},
    {60, 45, 35, 2.1, 2, true},   {60, 45, 35, 4.3, 4, true},    {60, 45, 35, 6.8, 6.5, true},
    {60, 45, 35, 9, 8, true},     {60, 45, 35, 11.5, 10, true},  {60, 45, 35, 3.6, 3.5, true},
    {60, 45, 35, 2.3, 2, true},   {40, 40, 40, 6, 5},            {60, 45, 35, 6, 5},
    {40, 40, 40, 3.2, 3, true},   {40, 40, 40, 10.7, 10, true},  {60, 45, 35, 8.1, 8, true},
    {60, 45, 35, 2.25, 2, true},  {60, 45, 35, 2.35, 2, true},   {40, 40, 40, 2.25, 2, true},
    // The strips rolling round the upright fillet stop short of meeting on
    // the top by a little more than the tolerance (see below): refused at
    // the support trims before, not naming the corner.
    {40, 40, 40, 2.1, 2, true},   {40, 40, 40, 3.1, 3, true},    {40, 40, 40, 6.2, 6, true},
    {40, 40, 40, 8.3, 8, true},   {40, 40, 40, 10.5, 10, true},  {60, 45, 35, 5.1, 5, true},
    {60, 45, 35, 5.2, 5, true},   {60, 45, 35, 6.1, 6, true},    {60, 45, 35, 7.1, 7, true},
    {60, 45, 35, 8.3, 8, true},   {60, 45, 35, 10.2, 10, true}};

}  // namespace

TEST_F(FilletBoxCornerFamily, ThreeEdgesAtCurvatureContinuityWithRadiiCloseTogetherAreBuiltWithinTheBoundOrRefused) {
    for (const NearPair& k : kNearPairs) {
        for (const bool sidesFirst : {false, true}) ExpectNearPairBuiltOrRefused(k, sidesFirst);
    }
}

TEST_F(FilletBoxCornerFamily, ThreeEdgesAtCurvatureContinuityWithRadiiCloseTogetherOverMorePairsAreBuiltOrRefused) {
    for (const NearPair& k : kMoreNearPairs) {
        for (const bool sidesFirst : {false, true}) ExpectNearPairBuiltOrRefused(k, sidesFirst);
    }
}

// The upright wider than the top by 0.1 to 0.4, where the strips rolling
// round the upright fillet from both sides end with their contacts on the
// top coming together at the straight contacts' corner, but stop short of
// meeting there by 0.01 to 0.02, whatever the tolerance: the hole between
// their end sections is a wedge from that corner down to the upright
// fillet, its side on the top a few thousandths of its side on the upright
// fillet. It was left open and the run refused at the support trims
// ("TrimmingSupport1Fails", "…AllFails"), not naming the corner; the gap
// patch closes it as it closes the hole where the contacts touch within
// the tolerance. Pairs of our own found to end so, on both boxes, the top
// first and the sides first: one valid shell, nine faces, the top, the
// sides, the upright fillet and the free boundary the closed forms, every
// seam searched densely within the tolerances and a tenth of 1 / rt.
// The same family at a tenth of the tolerance (0.001, as the fillet
// dialog ran in the host): the strips' traces stop short of meeting by as
// much as at 0.01, ten tolerances and more, so that every corner whose
// contacts only touch was left open and refused at the support trims
// (also 5 / 4.5, 5.5 / 5, 6.5 / 6 and 10 / 9, built at 0.01); each is one
// valid shell with its seams within 0.001. 3.5 / 3 and 10 / 9 on the
// cube and 4.5 / 4 on the uneven box, refused at the support trims before
// and then naming the corner or its joint, are built too: their corner
// patch is made at the blend's own order where the high order misses its
// rail, and its side on the top, collapsed nearly to a point where the
// contacts meet, is not measured for curvature across.
TEST_F(FilletBoxCornerFamily, ThreeEdgesAtCurvatureContinuityWithRadiiCloseTogetherAtATighterToleranceAreBuiltOrRefusedAtTheCorner) {
    const NearPair pairs[] = {{40, 40, 40, 2.1, 2, true},  {40, 40, 40, 3.1, 3, true},   {40, 40, 40, 5, 4.5, true},
                              {40, 40, 40, 6.5, 6, true},  {40, 40, 40, 8.3, 8, true},   {40, 40, 40, 10.5, 10, true},
                              {60, 45, 35, 5.1, 5, true},  {60, 45, 35, 5.5, 5, true},   {60, 45, 35, 6.1, 6, true},
                              {60, 45, 35, 7.1, 7, true},  {60, 45, 35, 10, 9, true},    {60, 45, 35, 10.2, 10, true},
                              {40, 40, 40, 3.5, 3, true},  {40, 40, 40, 10, 9, true},    {60, 45, 35, 4.5, 4, true}};
    for (const NearPair& k : pairs) {
        for (const bool sidesFirst : {false, true}) ExpectNearPairBuiltOrRefused(k, sidesFirst, 0.001);
    }
}

// The top's ball at curvature continuity is 1.5 rt wide: where that is
// wider than the upright fillet's tightest curvature radius (1.249 ru) the
// ball's centre path rolling round it loops, and the strips' fitted
// sections fan over the loop and cross. 3 / 2.5 on both boxes, either
// order, was refused "FilletRadiusTooLarge", not naming the corner; the
// run tries again with the loops cut out of the traces and the strips
// ended either side of them, and is built where the faces beside the cuts
// meet their neighbours (on the cube, the top first), else refused naming
// the corner, nothing handed out and both supports as they were. Pairs around it, built before,
// stay built within every bound.
TEST_F(FilletBoxCornerFamily, ThreeEdgesAtCurvatureContinuityWhereTheTopsBallOutgrowsTheUprightsCurvatureAreBuiltOrRefusedAtTheCorner) {
    const NearPair pairs[] = {{40, 40, 40, 3, 2.5},        {60, 45, 35, 3, 2.5},        {40, 40, 40, 2.8, 2.4, true},
                              {60, 45, 35, 2.8, 2.4, true}, {40, 40, 40, 3.5, 2.9, true}, {60, 45, 35, 3.5, 2.9, true}};
    for (const NearPair& k : pairs) {
        for (const bool sidesFirst : {false, true}) ExpectNearPairBuiltOrRefused(k, sidesFirst, 0.01, false, true);
    }
}

TEST_F(FilletBoxCornerFamily, ThreeEdgesAtCurvatureContinuityWhereTheRollingStripsStopShortOfMeetingClose) {
    struct Pair {
        double a, b, c, ru, rt;
    };
    for (const Pair& k : {Pair{40, 40, 40, 4.12, 4}, Pair{40, 40, 40, 4.25, 4}, Pair{40, 40, 40, 4.62, 4.5},
                          Pair{40, 40, 40, 7.25, 7}, Pair{40, 40, 40, 7.4, 7}, Pair{40, 40, 40, 9.4, 9},
                          Pair{60, 45, 35, 2.08, 2},   Pair{60, 45, 35, 2.58, 2.5}, Pair{60, 45, 35, 7.25, 7},
                          Pair{60, 45, 35, 9.12, 9}}) {
        for (const bool sidesFirst : {false, true}) ExpectTightCornerClosed({k.a, k.b, k.c, k.ru, k.rt, sidesFirst, 9});
    }
}



namespace {

// Along every edge two faces share, the faces' normals as the shell
// orients them, at 2000 even samples (a thousandth of the edge left out at
// each end): the largest angle between them, where a strip turned inside
// out beside its seam shows its normal reversed (angles taken as lines do
// not see that). And the sharpest turn of the edge's curve from one
// sample's chord to the next, searched again at 2000 samples round the
// sharpest, three times (each a thousandth of the span before): on a
// curve that bends tightly but smoothly the turn fades as the samples
// close in; where a contact turns back on itself it stays near 180 degrees.
struct Oriented {
    double angle = 0.0, turn = 0.0;
    gp_Pnt angleAt, turnAt;
};

// The sharpest turn between the chords of n even samples of [u0, u1], and
// the parameter of the sample it turns at.
double SharpestTurn(const BRepAdaptor_Curve& curve, double u0, double u1, int n, double& at) {
    double sharpest = 0.0;
    gp_Vec chordBefore;
    gp_Pnt before = curve.Value(u0);
    at = u0;
    for (int i = 1; i <= n; ++i) {
        const double u = u0 + (u1 - u0) * i / n;
        const gp_Pnt p = curve.Value(u);
        const gp_Vec chord(before, p);
        if (chord.Magnitude() > 1e-12) {
            if (chordBefore.Magnitude() > 1e-12 && chord.Angle(chordBefore) > sharpest) {
                sharpest = chord.Angle(chordBefore);
                at = u0 + (u1 - u0) * (i - 1) / n;
            }
            chordBefore = chord;
        }
        before = p;
    }
    return sharpest;
}

Oriented OrientedSeamsOf(const TopoDS_Shape& shape) {
    Oriented figures;
    fillet_figures::ForEachSharedEdge(shape, [&](const TopoDS_Edge& edge, const TopoDS_Face& f0, const TopoDS_Face& f1) {
        if (f0.IsSame(f1)) return;
        const BRepAdaptor_Surface s0(f0), s1(f1);
        const BRepAdaptor_Curve2d c0(edge, f0), c1(edge, f1);
        const int n = 2000;
        for (int i = 0; i <= n; ++i) {
            const double share = std::clamp(double(i) / n, 1e-3, 1.0 - 1e-3);
            const double t = c0.FirstParameter() + share * (c0.LastParameter() - c0.FirstParameter());
            const gp_Pnt2d a = c0.Value(t), b = c1.Value(t);
            gp_Pnt pa, pb;
            gp_Dir na, nb;
            if (fillet_figures::FaceNormal(s0, f0, a.X(), a.Y(), pa, na) &&
                fillet_figures::FaceNormal(s1, f1, b.X(), b.Y(), pb, nb) && na.Angle(nb) > figures.angle) {
                figures.angle = na.Angle(nb);
                figures.angleAt = pa;
            }
        }
        const BRepAdaptor_Curve along(edge);
        const double first = along.FirstParameter(), last = along.LastParameter(), margin = 1e-3 * (last - first);
        double u0 = first + margin, u1 = last - margin, at = u0;
        double turn = SharpestTurn(along, u0, u1, n, at);
        for (int zoom = 0; zoom < 3; ++zoom) {
            const double step = (u1 - u0) / n;
            u0 = std::max(first + margin, at - 2.0 * step);
            u1 = std::min(last - margin, at + 3.0 * step);
            turn = SharpestTurn(along, u0, u1, n, at);
        }
        if (turn > figures.turn) {
            figures.turn = turn;
            figures.turnAt = along.Value(at);
        }
    });
    return figures;
}

}  // namespace

// Upright 6, top 5 at curvature continuity, on the cube and the uneven box,
// the top first or the sides first: the strip rolling round the upright
// fillet has its contact on the top nearly standing still beside the
// straight contacts' corner. Its fit turned that contact back on itself in
// loops far inside the tolerance, the strip inside out between the turns
// and without a normal at each (it was answered as success with the
// strip's normal and the top's some 90 degrees apart there, 0.12 from
// that corner), and then the corner was refused. With the ball narrowed
// over the hole the loops left, the strip runs through the corner (but
// 0.0156 off the ball asked at 0.01, so that it is refused saying so, the
// supports as they were; where built, it is checked as follows): one
// valid shell, every seam within the tolerances (a tenth of 1 / rt in
// curvature across), no face's normal as the shell orients it turned
// against its neighbour's anywhere along a seam, and no edge turning back
// on itself (its sharpest turn searched in closer samples round it). At
// tangent continuity the same corner is built (the fillet faces meeting
// within the tolerances).
TEST_F(FilletBoxCornerFamily, ThreeEdgesAtCurvatureContinuityWhereTheRollingStripsContactTurnedBackAreBuiltWithNoFaceInsideOut) {
    struct Box3 {
        double a, b, c;
    };
    for (const Box3& k : {Box3{40, 40, 40}, Box3{60, 45, 35}}) {
        for (const bool sidesFirst : {false, true}) {
            SCOPED_TRACE(testing::Message() << "box " << k.a << " x " << k.b << " x " << k.c
                                            << (sidesFirst ? ", the sides first" : ""));
            const Straight straightT = StraightRuns(0.0, 5.0, 2);
            ASSERT_TRUE(straightT.ran);
            const double dt = straightT.rise;
            const Cube cube = SizedCube(k.a, k.b, k.c);
            const FeatureRun upright = RunAsTheFeature(
                cube.sideX, cube.sideY, SideOf(cube.sideX, Krx3DPoint(k.a, k.b / 2, k.c / 2), Krx3DVector(-1, 0, 0)),
                SideOf(cube.sideY, Krx3DPoint(k.a / 2, k.b, k.c / 2), Krx3DVector(0, -1, 0)), 6.0, 2);
            ASSERT_TRUE(upright.ran);
            const Holder sides = upright.op->filletResult;
            const int topSign = SideOf(cube.top, Krx3DPoint(k.a / 2, k.b / 2, k.c), Krx3DVector(0, 0, -1));
            const int sidesSign = SideOf(sides, Krx3DPoint(k.a, k.b / 4, k.c / 2), Krx3DVector(-1, 0, 0));
            const FeatureRun run = sidesFirst ? RunAsTheFeature(sides, cube.top, sidesSign, topSign, 5.0, 2)
                                              : RunAsTheFeature(cube.top, sides, topSign, sidesSign, 5.0, 2);
            std::vector<HevKrRefPtr<HevKrErrorMessage>> messages;
            HevKrErrorMsgHandler::Instance()->CollectMessages(0, messages);
            if (!run.ran && RefusedOffTheBall(messages, 0.01)) {
                EXPECT_EQ(run.trimmed, 0);
                EXPECT_FALSE(run.op->filletResult);
                EXPECT_FALSE(run.op->support1Trimmed);
                EXPECT_FALSE(run.op->support2Trimmed);
            } else {
                const Figures built = FiguresOf(run.op->filletResult);
                ASSERT_TRUE(fillet_feature::OneWholeShell(run, built));
                const auto onPlane = [&](const gp_Pnt& p) {
                    return std::fabs(p.Z() - k.c) < 1e-6 || std::fabs(p.X() - k.a) < 1e-6 ||
                           std::fabs(p.Y() - k.b) < 1e-6;
                };
                const gp_Pnt crossing(k.a - dt, k.b - dt, k.c);
                const std::vector<gp_Pnt> closed = PointsClosedOnTheTop(built.shape, k.c);
                const Seams seams = SeamsOf(built.shape, onPlane, [&](const gp_Pnt& p, bool) {
                    return NearAClosing(p, crossing, closed, 0.02 * 5.0);
                });
                EXPECT_GE(seams.edges, 8);
                EXPECT_LE(seams.gap, 0.01);
                EXPECT_LE(seams.angle, 0.5 * M_PI / 180.0);
                EXPECT_LE(seams.curvature, 0.1 / 5.0);
                const Oriented oriented = OrientedSeamsOf(built.shape);
                EXPECT_LE(oriented.angle, 0.5 * M_PI / 180.0)
                    << "a face turned inside out at (" << oriented.angleAt.X() << ", " << oriented.angleAt.Y() << ", "
                    << oriented.angleAt.Z() << ")";
                EXPECT_LE(oriented.turn, 0.5 * M_PI)
                    << "an edge turning back at (" << oriented.turnAt.X() << ", " << oriented.turnAt.Y() << ", "
                    << oriented.turnAt.Z() << ")";
            }
            // Tangent continuous, the corner is built, its fillet faces
            // meeting their neighbours within the tolerances.
            const Cube cube1 = SizedCube(k.a, k.b, k.c);
            const FeatureRun upright1 = RunAsTheFeature(
                cube1.sideX, cube1.sideY, SideOf(cube1.sideX, Krx3DPoint(k.a, k.b / 2, k.c / 2), Krx3DVector(-1, 0, 0)),
                SideOf(cube1.sideY, Krx3DPoint(k.a / 2, k.b, k.c / 2), Krx3DVector(0, -1, 0)), 6.0, 1);
            ASSERT_TRUE(upright1.ran);
            const Holder sides1 = upright1.op->filletResult;
            const int topSign1 = SideOf(cube1.top, Krx3DPoint(k.a / 2, k.b / 2, k.c), Krx3DVector(0, 0, -1));
            const int sidesSign1 = SideOf(sides1, Krx3DPoint(k.a, k.b / 4, k.c / 2), Krx3DVector(-1, 0, 0));
            const FeatureRun run1 = sidesFirst ? RunAsTheFeature(sides1, cube1.top, sidesSign1, topSign1, 5.0, 1)
                                               : RunAsTheFeature(cube1.top, sides1, topSign1, sidesSign1, 5.0, 1);
            const Figures f = FiguresOf(run1.op->filletResult);
            ASSERT_TRUE(fillet_feature::OneWholeShell(run1, f));
            const auto onPlane = [&](const gp_Pnt& p) {
                return std::fabs(p.Z() - k.c) < 1e-6 || std::fabs(p.X() - k.a) < 1e-6 || std::fabs(p.Y() - k.b) < 1e-6;
            };
            const Seams seams = SeamsOf(f.shape, onPlane, [](const gp_Pnt&, bool) { return false; });
            EXPECT_GE(seams.edges, 8);
            EXPECT_LE(seams.gap, 0.01);
            EXPECT_LE(seams.angle, 0.5 * M_PI / 180.0);
        }
    }
}

namespace {

// Where a face on the top (z = c) and a face on a side (x = a or y = b)
// share an edge of the result: a sharp box edge the top's fillet left
// standing. Found on the converted shape's own adjacency.
bool TopMeetsASide(const TopoDS_Shape& shape, double a, double b, double c, gp_Pnt& where) {
    bool found = false;
    fillet_figures::ForEachSharedEdge(shape, [&](const TopoDS_Edge& edge, const TopoDS_Face& f0, const TopoDS_Face& f1) {
        const gp_Pnt p0 = PointInside(f0), p1 = PointInside(f1);
        const auto onTop = [&](const gp_Pnt& p) { return std::fabs(p.Z() - c) < 1e-6; };
        const auto onSide = [&](const gp_Pnt& p) { return std::fabs(p.X() - a) < 1e-6 || std::fabs(p.Y() - b) < 1e-6; };
        if ((onTop(p0) && onSide(p1)) || (onTop(p1) && onSide(p0))) {
            BRepAdaptor_Curve curve(edge);
            where = curve.Value(0.5 * (curve.FirstParameter() + curve.LastParameter()));
            found = true;
        }
    });
    return found;
}

}  // namespace

// One member of the corner with the upright a little wider than the top:
// the whole fillet or refused, as the test below states. With
// `circularForms` (tangent continuity, the sections arcs) the member is
// also held to the closed forms of the ball rolling round the upright
// cylinder: each side the rectangle the upright's and the top's strips
// leave, (b - ru)(c - rt) and (a - ru)(c - rt), the top the rectangle
// (a - rt)(b - rt) less the corner the ball's contact leaves where it turns
// about the upright's axis at ru - rt, (ru - rt)^2 (1 - pi / 4).
void ExpectALittleWiderBuiltOrRefused(double a, double b, double c, double ru, double rt, int continuity,
                                      bool sidesFirst, bool circularForms = false) {
    SCOPED_TRACE(testing::Message() << "box " << a << " x " << b << " x " << c << ", upright " << ru
                                    << ", top " << rt << ", continuity " << continuity
                                    << (sidesFirst ? ", the sides first" : ""));
    const Straight straightT = StraightRuns(0.0, rt, continuity);
    ASSERT_TRUE(straightT.ran);
    const double dt = straightT.rise;
    const Cube cube = SizedCube(a, b, c);
    const FeatureRun upright = RunAsTheFeature(
        cube.sideX, cube.sideY, SideOf(cube.sideX, Krx3DPoint(a, b / 2, c / 2), Krx3DVector(-1, 0, 0)),
        SideOf(cube.sideY, Krx3DPoint(a / 2, b, c / 2), Krx3DVector(0, -1, 0)), ru, continuity);
    ASSERT_TRUE(upright.ran);
    const Holder sides = upright.op->filletResult;
    const Figures topBefore = FiguresOf(cube.top), sidesBefore = FiguresOf(sides);
    const int topSign = SideOf(cube.top, Krx3DPoint(a / 2, b / 2, c), Krx3DVector(0, 0, -1));
    const int sidesSign = SideOf(sides, Krx3DPoint(a, b / 4, c / 2), Krx3DVector(-1, 0, 0));
    HevKrErrorMsgHandler::Instance()->ClearMessages();
    const FeatureRun run = sidesFirst ? RunAsTheFeature(sides, cube.top, sidesSign, topSign, rt, continuity)
                                      : RunAsTheFeature(cube.top, sides, topSign, sidesSign, rt, continuity);
    std::vector<HevKrRefPtr<HevKrErrorMessage>> messages;
    HevKrErrorMsgHandler::Instance()->CollectMessages(0, messages);
    std::string said;
    for (const auto& m : messages) said += std::string(" ") + (m->GetId() != nullptr ? m->GetId() : "?");
    SCOPED_TRACE(testing::Message() << "messages:" << said);
    EXPECT_TRUE(run.ran) << "a corner that closes was refused";
    if (!run.ran) {
        std::printf("box %g x %g x %g, upright %g, top %g, continuity %d%s: refused,%s\n", a, b, c, ru,
                    rt, continuity, sidesFirst ? " (sides first)" : "", said.c_str());
        EXPECT_EQ(run.trimmed, 0);
        EXPECT_FALSE(said.empty());
        EXPECT_FALSE(run.op->filletResult);
        EXPECT_FALSE(run.op->support1Trimmed);
        EXPECT_FALSE(run.op->support2Trimmed);
        const Figures topAfter = FiguresOf(cube.top), sidesAfter = FiguresOf(sides);
        EXPECT_EQ(topAfter.areas, topBefore.areas);
        EXPECT_EQ(sidesAfter.areas, sidesBefore.areas);
        EXPECT_EQ(sidesAfter.freeBoundary, sidesBefore.freeBoundary);
        return;
    }
    const Figures f = FiguresOf(run.op->filletResult);
    EXPECT_TRUE(fillet_feature::OneWholeShell(run, f));
    gp_Pnt sharp;
    EXPECT_FALSE(TopMeetsASide(f.shape, a, b, c, sharp))
        << "the top meets a side at " << sharp.X() << ", " << sharp.Y() << ", " << sharp.Z();
    const auto onTop = [&](const gp_Pnt& p) { return std::fabs(p.Z() - c) < 1e-6; };
    const auto onPlane = [&](const gp_Pnt& p) {
        return onTop(p) || std::fabs(p.X() - a) < 1e-6 || std::fabs(p.Y() - b) < 1e-6;
    };
    const double topForm = (a - dt) * (b - dt);
    const gp_Pnt crossing(a - dt, b - dt, c);
    const std::vector<gp_Pnt> closed = PointsClosedOnTheTop(f.shape, c);
    const Seams seams = SeamsOf(f.shape, onPlane, [&](const gp_Pnt& p, bool) {
        return NearAClosing(p, crossing, closed, 0.02 * rt);
    });
    std::printf("box %g x %g x %g, upright %g, top %g, continuity %d%s: %zu faces, top %.3f (at most "
                "%.3f), %d seams, apart %.2e, normals %.4f deg\n",
                a, b, c, ru, rt, continuity, sidesFirst ? " (sides first)" : "", f.areas.size(),
                AreaWhere(f, onTop), topForm, seams.edges, seams.gap, seams.angle * 180.0 / M_PI);
    for (const gp_Pnt& m : f.freeMiddles) {
        EXPECT_TRUE(std::fabs(m.X()) < 1e-3 || std::fabs(m.Y()) < 1e-3 || std::fabs(m.Z()) < 1e-3)
            << "a free edge off the model's limits at " << m.X() << ", " << m.Y() << ", " << m.Z();
    }
    EXPECT_LE(AreaWhere(f, onTop), topForm * (1.0 + 1e-3));
    EXPECT_GE(seams.edges, 8);
    EXPECT_LE(seams.gap, 0.01);
    EXPECT_LE(seams.angle, 0.5 * M_PI / 180.0);
    if (!circularForms) return;
    const double turned = (a - rt) * (b - rt) - (ru - rt) * (ru - rt) * (1.0 - M_PI / 4.0);
    const double sideX = (b - ru) * (c - rt), sideY = (a - ru) * (c - rt);
    EXPECT_NEAR(AreaWhere(f, onTop), turned, 1e-5 * turned);
    EXPECT_NEAR(AreaWhere(f, [&](const gp_Pnt& p) { return std::fabs(p.X() - a) < 1e-6; }), sideX, 1e-5 * sideX);
    EXPECT_NEAR(AreaWhere(f, [&](const gp_Pnt& p) { return std::fabs(p.Y() - b) < 1e-6; }), sideY, 1e-5 * sideY);
}

// The three-edge corner with the upright fillet a little wider than the
// top's ball (the ball rolling round it on a tight path), both edges at
// the same continuity, the top first or the sides first, on the cube and
// the uneven box. At curvature continuity the strip rolling round the
// upright fillet was never found: the two straight strips stopped where
// the upright begins, and the run answered true with a hole at the corner
// (free edges on the top, a side and the strips' ends, 6 faces); the top's
// fillet had also been answered as success with only one of its two
// strips, the top still meeting the other side at the box's sharp edge.
// Each member is either the whole fillet (one valid shell, every free edge
// on the model's limits, the top meeting no side, the top's area no more
// than the rectangle the straight strips leave, every seam of the fillet's
// faces searched densely within the position tolerance and 0.5 degrees),
// or refused: no result, a message, both supports as they were. At
// curvature continuity 3.05 / 3 (both boxes) and 2.05 / 2 (the cube) were
// refused with "FilletSupportLeftOpen": the strips roll onto the upright
// fillet for less than the segment tolerance before their balls wedge, and
// the hole between their ends was never closed; 2.05 / 2 on the uneven box
// and 2.1 / 2 on the cube were refused at the support trims, the hole left
// open where the strips' contacts ended a little more than the tolerance
// apart. 2.05 / 2 on the uneven box with the sides first was refused at the
// support trims: the strip along y = b, with the piece rolled onto the
// upright fillet joined to it, had its piece's parameters shifted onto its
// own last one a rounding below it, its fit's rows ran back there and the
// fit failed: the strip was dropped and the supports could not be trimmed
// along a fillet of one strip. All are built now.
TEST_F(FilletBoxCornerFamily, ThreeEdgesWithTheUprightALittleWiderAreBothStripsOrRefused) {
    const double boxes[][3] = {{60, 45, 35}, {40, 40, 40}};
    const double pairs[][2] = {{2.05, 2}, {2.1, 2}, {3.05, 3}};
    for (const auto& box : boxes) {
        for (const auto& pair : pairs) {
            for (const int continuity : {1, 2}) {
                for (const bool sidesFirst : {true, false}) {
                    ExpectALittleWiderBuiltOrRefused(box[0], box[1], box[2], pair[0], pair[1], continuity, sidesFirst);
                }
            }
        }
    }
}


// The close radii as the designer's fillet dialog runs them with its
// defaults (see RunAsTheDialog): the segment tolerance of 1 joins the
// strips rolling round the upright fillet (some 0.16 long) to the straight
// strips as mini segments, and the ends bounded at the supports' edges run
// each strip on past its far end. The piece joined before a strip was
// handed that run-on too and ran its sections on back over the strip's
// own: the strip's fit missed its sections by 0.3 and turned its normals
// through some 90 degrees beside the corner, and the corner was refused
// ("TrimmingSupport2Fails", "FilletCornerNotClosedAtRoundedEdge" on the
// top's edge, "FilletPatchCurvatureApartFromSupport"), while the same
// corners are built at the feature's settings. The strips' contacts
// meeting at the corner also counted the fillet as two pieces, of which
// domain indicator 1 kept one, and the end boundaries the bounded ends
// put at the strips' ends in the corner stayed beside the gap patch and cut
// the strips back short of it, leaving a slit of about 0.012 across the
// fillet (answered as success) or seams apart. Each member is now built as
// at the feature's settings (one valid shell, every free edge on the model's
// limits, every seam within 0.001, 0.5 degrees and a tenth of 1 / rt), or
// refused naming a point of the corner with both supports as they were.
TEST_F(FilletBoxCornerFamily, ThreeEdgesAtCurvatureContinuityWithRadiiCloseTogetherAsTheDialogRunsThem) {
    const NearPair pairs[] = {{40, 40, 40, 3.05, 3, true}, {40, 40, 40, 3.1, 3, true},  {40, 40, 40, 6.2, 6, true},
                              {40, 40, 40, 8.3, 8, true},  {40, 40, 40, 10.5, 10, true}, {60, 45, 35, 3.05, 3, true},
                              {60, 45, 35, 6.1, 6, true},  {60, 45, 35, 8.3, 8, true}};
    for (const NearPair& k : pairs) {
        for (const bool sidesFirst : {false, true}) ExpectNearPairBuiltOrRefused(k, sidesFirst, 0.001, true);
    }
}

// Larger radii close together as the dialog runs them, where the pieces
// rolled round the upright fillet (0.7 to 1 long) are joined to the
// straight strips as mini segments: the strips' contacts meet on the top
// at the straight contacts' corner, and the gap patch between the strips'
// ends missed the strips (at 10.5 / 10 on the cube, "the corner is not
// closed" naming (24.992, 24.992, 40.000), while the operator at a
// segment tolerance of 0.1 built it). A strip fitted over its straight run
// and the piece follows the piece's turn in its cross derivatives less
// closely than a strip of the piece alone; the patch now spans the turn
// from where the pieces begin. Each member one valid shell with its seams
// within 0.001, 0.5 degrees and a tenth of 1 / rt, the sides the closed
// forms and the top its rectangle less at most a thousandth.
TEST_F(FilletBoxCornerFamily, ThreeEdgesAtCurvatureContinuityWithLargeRadiiCloseTogetherAsTheDialogRunsThemAreBuilt) {
    const NearPair pairs[] = {{40, 40, 40, 10.5, 10, true}, {60, 45, 35, 10.5, 10, true}, {40, 40, 40, 9.5, 9, true},
                              {60, 45, 35, 11, 10.5, true}, {40, 40, 40, 13, 12.5, true}, {60, 45, 35, 7.5, 7, true}};
    for (const NearPair& k : pairs) {
        for (const bool sidesFirst : {false, true}) ExpectNearPairBuiltOrRefused(k, sidesFirst, 0.001, true, true);
    }
}

// Large radii a little farther apart as the dialog runs them: the strips
// rolling round the upright fillet are their own segments, a little longer
// than the dialog's segment tolerance of 1, their contacts nearly meeting
// on the top. The gap took strips whose sections are shorter than that
// tolerance whole into its patch, a patch in place of the strips that the
// corner between them does not take (12.6 / 12 on both boxes, refused
// naming the corner, though built at a segment tolerance of 0.1); kept,
// the patch between their ends missed their curvature (10.6 / 10 on the
// cube, 10.7 / 10 on the uneven box, refused naming the corner or, at the
// feature's settings, the joint). The corner is closed with the strips
// kept and, where that misses, with the sections halfway back along them.
// Each member as above.
TEST_F(FilletBoxCornerFamily, ThreeEdgesAtCurvatureContinuityWithTheRollingStripsJustLongerThanTheDialogsSegmentsAreBuilt) {
    const NearPair pairs[] = {{40, 40, 40, 10.6, 10, true}, {60, 45, 35, 10.7, 10, true}, {40, 40, 40, 12.6, 12, true},
                              {60, 45, 35, 12.6, 12, true}, {40, 40, 40, 9.7, 9, true},   {40, 40, 40, 14.6, 14, true}};
    for (const NearPair& k : pairs) {
        for (const bool sidesFirst : {false, true}) ExpectNearPairBuiltOrRefused(k, sidesFirst, 0.001, true, true);
    }
}

// Large radii close together at the fillet feature's settings (segment
// tolerance 0.1), at its approximation tolerance 0.001 and at 0.01. The
// strips rolling round the upright fillet end with their contacts meeting
// on the top at the straight contacts' corner, and the corner between them
// is closed with a patch of its own. At 0.001, 10.6 / 10 on the cube and
// 10.7 / 10 on the uneven box were refused "FilletJointCurvatureApart"
// naming the joint between that patch and a strip (curvatures across 0.082
// apart, against a bound of 0.01): the patch keeping the strips' sections
// exactly missed their curvature, and the closer patches at the high order
// rippled along their rail on the top, 0.011 off it. At the blend's own
// order the patch meets the strips; its side on the top is then a few
// thousandths long where the contacts meet, and its curvature across there
// (the patch turning from one long side to the other) was counted against
// the top's. Each member one valid shell with its seams searched densely
// within the tolerance, 0.5 degrees and a tenth of 1 / rt, the sides the
// closed forms within 0.1 % and the top its rectangle less at most a
// thousandth, the top first and the sides first. Once the run measured
// the patch's joints up to where it closes, the patch bent across them
// beyond the bound within a few hundredths of that point; made to meet the
// strips' curvature measured square to its sides, every member is built,
// and a refusal, even at the joints, fails.
struct FeatureNearPair {
    double a, b, c, ru, rt;
};

void ExpectBuiltAtTheFeaturesTolerances(const FeatureNearPair& k) {
    for (const double tolerance : {0.001, 0.01}) {
        for (const bool sidesFirst : {false, true}) {
            ExpectNearPairBuiltOrRefused({k.a, k.b, k.c, k.ru, k.rt, true}, sidesFirst, tolerance, false, true, false, true);
        }
    }
}

TEST_F(FilletBoxCornerFamily, ThreeEdgesAtCurvatureContinuityWithLargeRadiiCloseTogetherAtTheFeaturesTolerancesAreBuilt) {
    const FeatureNearPair pairs[] = {{40, 40, 40, 10.6, 10},  {40, 40, 40, 10.7, 10}, {40, 40, 40, 10.55, 10},
                                     {40, 40, 40, 10.65, 10}, {40, 40, 40, 10.8, 10}, {60, 45, 35, 10.6, 10},
                                     {60, 45, 35, 10.7, 10},  {60, 45, 35, 10.8, 10}};
    for (const FeatureNearPair& k : pairs) ExpectBuiltAtTheFeaturesTolerances(k);
}

// The same at other radii, the upright wider by 0.5 to 0.8 (at 0.001 the
// patch's side on the top where the contacts meet is 0.0070 long at
// 6.7 / 6 on the cube, its curvature across 0.26 against the top's 0).
TEST_F(FilletBoxCornerFamily, ThreeEdgesAtCurvatureContinuityWithRadiiHalfToEightTenthsApartAtTheFeaturesTolerancesAreBuilt) {
    const FeatureNearPair pairs[] = {{40, 40, 40, 6.7, 6},   {40, 40, 40, 8.6, 8},   {40, 40, 40, 12.6, 12},
                                     {40, 40, 40, 14.7, 14}, {60, 45, 35, 6.7, 6},   {60, 45, 35, 14.7, 14},
                                     {60, 45, 35, 4.75, 4},  {60, 45, 35, 9.6, 9}};
    for (const FeatureNearPair& k : pairs) ExpectBuiltAtTheFeaturesTolerances(k);
}

namespace {

// The largest difference of the normal curvatures across each edge between
// two of the fillet's own faces (neither on a support), searched as SeamsOf
// searches it, with where it lies.
struct EdgeCurvature {
    TopoDS_Edge edge;
    double apart = 0.0;
    gp_Pnt at;
};

std::vector<EdgeCurvature> FilletEdgeCurvatures(const TopoDS_Shape& shape,
                                                const std::function<bool(const gp_Pnt&)>& onSupport,
                                                const std::function<bool(const gp_Pnt&, bool)>& untangent) {
    std::vector<EdgeCurvature> edges;
    fillet_figures::ForEachSharedEdge(shape, [&](const TopoDS_Edge& edge, const TopoDS_Face& f0, const TopoDS_Face& f1) {
        if (onSupport(PointInside(f0)) || onSupport(PointInside(f1))) return;
        TopoDS_Compound one;
        BRep_Builder builder;
        builder.MakeCompound(one);
        builder.Add(one, f0);
        builder.Add(one, f1);
        const Seams seams = SeamsOf(one, onSupport, untangent);
        edges.push_back({edge, seams.curvature, seams.curvatureAt});
    });
    return edges;
}

// The cube's corner at the fillet feature's tolerance 0.001 (top first),
// the upright filleted before; the operator's joint share as given.
FeatureRun RunCubeCorner(double ru, double rt, double share, Cube& cube) {
    cube = SizedCube(40, 40, 40);
    const int xSign = SideOf(cube.sideX, Krx3DPoint(40, 20, 20), Krx3DVector(-1, 0, 0));
    const int ySign = SideOf(cube.sideY, Krx3DPoint(20, 40, 20), Krx3DVector(0, -1, 0));
    const FeatureRun upright = RunAsTheFeature(cube.sideX, cube.sideY, xSign, ySign, ru, 2, 0.001);
    if (!upright.ran) return upright;
    const Holder sides = upright.op->filletResult;
    const int topSign = SideOf(cube.top, Krx3DPoint(20, 20, 40), Krx3DVector(0, 0, -1));
    const int sidesSign = SideOf(sides, Krx3DPoint(40, 10, 20), Krx3DVector(-1, 0, 0));
    HevKrErrorMsgHandler::Instance()->ClearMessages();
    fillet_feature::Driver driver(fillet_feature::ConstantRadiusSettings(rt, topSign, sidesSign, 2, 0.001));
    driver.withPick = false;
    FeatureRun run;
    run.op = HevKrRefPtr<HevKrTopFilletOperator310>(
        dynamic_cast<HevKrTopFilletOperator310*>(CreateTopFilletOperator(HevKrMakeRef<HevKrConfig>()).Get()));
    driver.SetUp(*run.op, cube.top, sides, Holder(), true);
    run.op->jointCurvatureShare = share;
    run.ran = run.op->Run(run.trimmed);
    return run;
}

}  // namespace

// Where the corner between the strips rolling round the upright fillet is
// closed by a patch whose sections were fitted (10.6 / 10 and others at
// 0.001), the patch's sides only lie along the strips' end sections, point
// for point apart by the fit. The run's check of the curvatures across its
// joints measures both joints between that patch and its strips all the
// same, up to the point on the top where the patch closes between the
// strips: built without the joints' bound, each figure (the largest over
// its dense walk) is within 5 % of the dense search along the shared edge
// of the result, nothing left out round that point. The patch was once
// taken on the blend's own figure, which follows its parameter lines, and
// bent across its joints far more than a tenth of 1 / rt within a few
// hundredths of that point (0.0141 at 10.55, 0.0127 at 10.7, 0.350 at
// 10.6), so that the run was refused "FilletJointCurvatureApart"; measured
// square to its sides and made at a higher order or between sections sent
// back, it meets the bound: the dense search along both joints is within a
// tenth of 1 / rt, and with the bound as given the run is built, one shell.
TEST_F(FilletBoxCornerFamily, ThreeEdgesAtCurvatureContinuityWithAFittedCornerPatchHaveItsJointsMeasuredByTheRun) {
    for (const double ru : {10.6, 10.7, 10.55}) {
        SCOPED_TRACE(testing::Message() << "upright " << ru << ", top 10");
        Cube cube;
        const FeatureRun run = RunCubeCorner(ru, 10, 1e9, cube);
        ASSERT_TRUE(run.ran);
        const Figures f = FiguresOf(run.op->filletResult);
        ASSERT_TRUE(f.converted);
        const auto onPlane = [&](const gp_Pnt& p) {
            return std::fabs(p.Z() - 40) < 1e-6 || std::fabs(p.X() - 40) < 1e-6 || std::fabs(p.Y() - 40) < 1e-6;
        };
        const std::vector<EdgeCurvature> edges =
            FilletEdgeCurvatures(f.shape, onPlane, [&](const gp_Pnt&, bool) { return false; });
        int patchJoints = 0;
        double largest = 0.0;
        for (const auto& figure : run.op->jointCurvatureFigures) {
            std::printf("upright %g: joint %d%s apart %.3e (bound %.3e) at (%.3f, %.3f, %.3f)\n", ru, figure.joint,
                        figure.patch ? " (patch)" : "", figure.apart, figure.bound, figure.at[0], figure.at[1],
                        figure.at[2]);
            if (!figure.patch) {
                EXPECT_LE(figure.apart, figure.bound * 0.1 / 1e9);
                continue;
            }
            ++patchJoints;
            largest = std::max(largest, figure.apart);
            // The result's edge through the figure's point.
            const TopoDS_Vertex at = BRepBuilderAPI_MakeVertex(gp_Pnt(figure.at[0], figure.at[1], figure.at[2]));
            const EdgeCurvature* nearest = nullptr;
            double nearestDistance = 1e300;
            for (const EdgeCurvature& e : edges) {
                BRepExtrema_DistShapeShape distance(at, e.edge);
                if (distance.IsDone() && distance.Value() < nearestDistance) {
                    nearestDistance = distance.Value(), nearest = &e;
                }
            }
            ASSERT_NE(nearest, nullptr);
            EXPECT_LE(nearestDistance, 0.01);
            std::printf("  dense along the edge %.3e at (%.3f, %.3f, %.3f)\n", nearest->apart, nearest->at.X(),
                        nearest->at.Y(), nearest->at.Z());
            EXPECT_GE(figure.apart, 0.95 * nearest->apart);
            EXPECT_LE(figure.apart, 1.05 * nearest->apart);
            EXPECT_LE(nearest->apart, 0.1 / 10);
            // On the top, near the straight contacts' corner where the
            // patch closes.
            EXPECT_NEAR(figure.at[2], 40, 1e-3);
            EXPECT_LT(gp_Pnt(figure.at[0], figure.at[1], figure.at[2]).Distance(gp_Pnt(25, 25, 40)), 1.0);
        }
        EXPECT_EQ(patchJoints, 2);
        EXPECT_LE(largest, 0.1 / 10);
        // With the bound as given: built, one valid shell.
        const FeatureRun bounded = RunCubeCorner(ru, 10, 0.1, cube);
        ASSERT_TRUE(bounded.ran);
        const Figures g = FiguresOf(bounded.op->filletResult);
        EXPECT_TRUE(fillet_feature::OneWholeShell(bounded, g));
    }
}

// The same corner with the joints' bound made tighter than the fitted
// patch meets its strips: the run is refused "FilletJointCurvatureApart"
// naming a point of a joint between the patch and a strip, and hands out
// nothing.
TEST_F(FilletBoxCornerFamily, ThreeEdgesAtCurvatureContinuityWithAFittedCornerPatchBeyondATighterBoundAreRefusedAtItsJoint) {
    for (const double ru : {10.6, 10.7, 10.55}) {
        SCOPED_TRACE(testing::Message() << "upright " << ru << ", top 10");
        Cube cube;
        const FeatureRun measured = RunCubeCorner(ru, 10, 1e9, cube);
        ASSERT_TRUE(measured.ran);
        double patchShare = 0.0, stripShare = 0.0;
        Krx3DPoint patchAt;
        for (const auto& figure : measured.op->jointCurvatureFigures) {
            const double share = 1e9 * figure.apart / figure.bound;
            if (figure.patch && share > patchShare) patchShare = share, patchAt = figure.at;
            if (!figure.patch) stripShare = std::max(stripShare, share);
        }
        ASSERT_GT(patchShare, stripShare) << "the patch's joints are not the farthest apart";
        const FeatureRun run = RunCubeCorner(ru, 10, 0.9 * patchShare, cube);
        EXPECT_FALSE(run.ran);
        EXPECT_FALSE(run.op->filletResult);
        std::vector<HevKrRefPtr<HevKrErrorMessage>> messages;
        HevKrErrorMsgHandler::Instance()->CollectMessages(0, messages);
        int named = 0;
        for (const auto& m : messages) {
            if (m->GetId() == nullptr || std::string(m->GetId()) != "FilletJointCurvatureApart") continue;
            ++named;
            ASSERT_EQ(m->GetArgumentCount(), 1);
            const std::string where = ToUtf8StdString(m->GetArgumentList()[0]);
            double x = 0.0, y = 0.0, z = 0.0;
            ASSERT_EQ(std::sscanf(where.c_str(), "(%lf, %lf, %lf)", &x, &y, &z), 3) << where;
            // On a joint of the patch: near the corner, on the patch's side
            // of the result (the closer fits of the retry move it little).
            bool onPatchJoint = false;
            for (const auto& figure : run.op->jointCurvatureFigures) {
                if (figure.patch && Krx3DPoint(x, y, z).DistanceTo(figure.at) < 0.01) onPatchJoint = true;
            }
            EXPECT_TRUE(onPatchJoint) << where;
            // (The worst lies on the top along the patch's joint, near where
            // the patch closes at the straight contacts' corner (25, 25, 40):
            // within a few hundredths where the patch closes between the
            // strips' end sections, within half a unit where its sections
            // were sent back along the strips.)
            EXPECT_NEAR(z, 40, 1e-3) << where;
            EXPECT_LT(Krx3DPoint(x, y, z).DistanceTo(Krx3DPoint(25, 25, 40)), 0.5) << where;
        }
        EXPECT_EQ(named, 1);
    }
}

// Where the top's ball outgrows the upright fillet's curvature, the run
// tries again with the traces' loops cut: the strips end either side of
// each cut, a short hole between them that the gap patch closes. No joint
// measure of the run looked at that patch, and a body so built with a
// seam 1.9 degrees apart and curvatures across a hundred thousand times
// the bound (4.8 / 4 on the cube, the sides first) was accepted; such
// bodies were therefore all discarded. Each is now handed out only where
// the faces beside a cut meet their neighbours within the tolerances,
// measured densely along their edges; else refused naming the point.
// Every member, on both boxes and in both orders, is one valid shell
// within the test's own dense search of every seam and the closed-form
// areas, or refused naming the corner with nothing handed out.
TEST_F(FilletBoxCornerFamily, ThreeEdgesAtCurvatureContinuityWithTheLoopsCutAreBuiltWithTheirClosingPatchesMeasuredOrRefused) {
    const NearPair pairs[] = {{40, 40, 40, 2.4, 2}, {60, 45, 35, 2.4, 2}, {40, 40, 40, 6, 5},     {60, 45, 35, 6, 5},
                              {40, 40, 40, 3, 2.5}, {60, 45, 35, 3, 2.5}, {40, 40, 40, 2.8, 2.4}, {60, 45, 35, 2.8, 2.4},
                              {40, 40, 40, 3.5, 2.9}, {60, 45, 35, 3.5, 2.9}, {40, 40, 40, 4.8, 4}, {60, 45, 35, 4.8, 4},
                              {40, 40, 40, 2.2, 2}, {60, 45, 35, 2.2, 2}, {40, 40, 40, 5.5, 5},   {60, 45, 35, 5.5, 5}};
    for (const NearPair& k : pairs) {
        for (const bool sidesFirst : {false, true}) ExpectNearPairBuiltOrRefused(k, sidesFirst, 0.01, false, true, true);
    }
    // The members those tries build, each in the order it is built in (the
    // cube's 2.4 / 2 the top first once the corner patch is measured
    // square to its sides).
    const std::pair<NearPair, bool> built[] = {{{40, 40, 40, 2.4, 2, true}, true},
                                               {{40, 40, 40, 2.4, 2, true}, false},
                                               {{60, 45, 35, 2.4, 2, true}, false},
                                               {{40, 40, 40, 3, 2.5, true}, false},
                                               {{40, 40, 40, 4.8, 4, true}, false}};
    for (const auto& [k, sidesFirst] : built) ExpectNearPairBuiltOrRefused(k, sidesFirst, 0.01, false, true, true);
}

namespace {

// A member of the family where the top's ball outgrows the upright
// fillet's curvature, in the order it is run, and whether it must be built.
struct OutgrownMember {
    NearPair k;
    bool sidesFirst;
    bool mustBuild;
};

void ExpectOutgrownMembers(const std::vector<OutgrownMember>& members, double tolerance = 0.01) {
    for (const OutgrownMember& m : members) {
        ExpectNearPairBuiltOrRefused(m.k, m.sidesFirst, tolerance, false, true, true, m.mustBuild,
                                     [](const TopoDS_Shape& shape) {
                                         const Oriented o = OrientedSeamsOf(shape);
                                         std::printf("  oriented normals %.4f deg at (%.3f, %.3f, %.3f), sharpest turn "
                                                     "%.2f deg at (%.3f, %.3f, %.3f)\n",
                                                     o.angle * 180.0 / M_PI, o.angleAt.X(), o.angleAt.Y(),
                                                     o.angleAt.Z(), o.turn * 180.0 / M_PI, o.turnAt.X(), o.turnAt.Y(),
                                                     o.turnAt.Z());
                                         EXPECT_LE(o.angle, 0.5 * M_PI / 180.0) << "a face turned inside out";
                                         EXPECT_LE(o.turn, 0.5 * M_PI) << "an edge turning back on itself";
                                     });
    }
}

}  // namespace

// Where no strip ended at a loop cut meets a patch across the hole, the
// hole is closed by the strip itself with the top's ball narrowed over the
// hole alone (by a hundredth of rt at most, back to rt at the hole's ends
// with zero slope): its centre path no longer loops, and the corner is one
// strip through. Each member, both boxes and both orders, one valid shell
// with every free edge on the model's limits, every seam searched densely
// within the tolerance, 0.5 degrees and a tenth of 1 / rt in curvature
// across, the sides and the top the closed forms of the straight strips at
// rt (so the narrowed ball stays within the hole); or refused naming the
// corner, or for its contacts lying off the ball asked beyond the
// tolerance (RefusedOffTheBall: a ball narrowed by 0.2 % of rt = 5 lies
// 0.0156 off it), nothing handed out and both supports as they were. The members
// at r_u = 1.2 r_t were refused every way but the few the cuts' own
// patches close. On the uneven box 3 / 2.5 with the sides first and
// 4.8 / 4 with the top first were refused naming the corner: their holes,
// 0.01 to 0.06 long and two of them 0.06 apart, were narrowed and widened
// again within a few hundredths, and the strip met the top with
// curvatures across 0.12 to 0.33 (three to eight times the bound) just
// where the contacts nearly meet, or its sections folded at the tolerance
// asked; both are built, the one with its folded try fitted again closer,
// the other with the narrowing spread over half the radius about each
// hole.
TEST_F(FilletBoxCornerFamily, ThreeEdgesAtCurvatureContinuityWhereTheTopsBallOutgrowsTheUprightAreClosedByANarrowedBallOrRefused) {
    ExpectOutgrownMembers({{{40, 40, 40, 6, 5}, false, true},
                           {{40, 40, 40, 6, 5}, true, true},
                           {{60, 45, 35, 6, 5}, false, true},
                           {{60, 45, 35, 6, 5}, true, true},
                           {{40, 40, 40, 3, 2.5}, false, true},
                           {{40, 40, 40, 3, 2.5}, true, true},
                           {{60, 45, 35, 3, 2.5}, false, true},
                           {{60, 45, 35, 3, 2.5}, true, true},
                           {{40, 40, 40, 4.8, 4}, false, true},
                           {{40, 40, 40, 4.8, 4}, true, true},
                           {{60, 45, 35, 4.8, 4}, false, true},
                           {{60, 45, 35, 4.8, 4}, true, true},
                           {{40, 40, 40, 2.4, 2}, false, true},
                           {{40, 40, 40, 2.4, 2}, true, true},
                           {{60, 45, 35, 2.4, 2}, false, true},
                           {{60, 45, 35, 2.4, 2}, true, true}});
}

// Members of our own at the same ratio, the upright wider by 0.6 to 1.4.
TEST_F(FilletBoxCornerFamily, ThreeEdgesAtCurvatureContinuityWhereTheTopsBallOutgrowsTheUprightAtOtherRadiiAreClosedOrRefused) {
    std::vector<OutgrownMember> members;
    const std::pair<double, double> pairs[] = {{3.6, 3}, {4.2, 3.5}, {5.4, 4.5}, {7.2, 6}, {8.4, 7}};
    for (const auto& [ru, rt] : pairs) {
        for (const bool sidesFirst : {false, true}) {
            members.push_back({{40, 40, 40, ru, rt}, sidesFirst, true});
            // (3.6 / 3 the top first on the uneven box was refused naming
            // the corner at every narrowing tried.)
            members.push_back({{60, 45, 35, ru, rt}, sidesFirst, true});
        }
    }
    ExpectOutgrownMembers(members);
}

// The upright wider than the top by 5 to 20 % (the ratio where the top's
// ball outgrows the upright fillet's curvature at curvature continuity),
// radii of our own from 2 to 8 on the cube and the uneven box, the top
// first and the sides first, at tangent and at curvature continuity:
// every member is built. At tangent continuity one valid shell, every
// free edge on the model's limits, every seam searched densely within the
// tolerance and 0.5 degrees, the sides and the top the closed forms of
// the ball rolling round the upright cylinder; at curvature continuity as
// the members above, within a tenth of 1 / rt in curvature across every
// seam and the closed forms of the straight strips.
TEST_F(FilletBoxCornerFamily, ThreeEdgesWithTheUprightWiderByAFewHundredthsToAFifthAreBuiltAtEitherContinuity) {
    const std::pair<double, double> pairs[] = {{2.1, 2},   {2.3, 2},   {2.38, 2}, {3.15, 3}, {3.3, 3},
                                               {3.45, 3},  {3.57, 3},  {2.64, 2.2}, {3.3, 2.75}, {5.25, 5},
                                               {5.5, 5},   {5.75, 5},  {5.95, 5}, {6.6, 5.5}, {9.6, 8}};
    std::vector<OutgrownMember> members;
    for (const auto& [ru, rt] : pairs) {
        for (const bool sidesFirst : {false, true}) {
            ExpectALittleWiderBuiltOrRefused(40, 40, 40, ru, rt, 1, sidesFirst, true);
            ExpectALittleWiderBuiltOrRefused(60, 45, 35, ru, rt, 1, sidesFirst, true);
            members.push_back({{40, 40, 40, ru, rt}, sidesFirst, true});
            members.push_back({{60, 45, 35, ru, rt}, sidesFirst, true});
        }
    }
    ExpectOutgrownMembers(members);
}

// The same members at a tenth of the tolerance (0.001, as the fillet
// dialog runs), its seams within 0.001 (each was refused at this
// tolerance, no patch of the cuts' tries meeting its strips); the ball
// narrowed by 0.05 % or more lies farther than 0.001 off the ball asked,
// so these are refused saying so (RefusedOffTheBall).
TEST_F(FilletBoxCornerFamily, ThreeEdgesAtCurvatureContinuityWhereTheTopsBallOutgrowsTheUprightAreClosedAtATighterTolerance) {
    std::vector<OutgrownMember> members;
    for (const auto& [ru, rt] : {std::pair<double, double>{6, 5}, {3, 2.5}, {4.8, 4}, {2.4, 2}}) {
        for (const bool sidesFirst : {false, true}) {
            members.push_back({{40, 40, 40, ru, rt}, sidesFirst, true});
            members.push_back({{60, 45, 35, ru, rt}, sidesFirst, true});
        }
    }
    ExpectOutgrownMembers(members, 0.001);
}

// (3.6 / 3 the top first on the uneven box was refused at this tolerance
// too, naming the corner.)
TEST_F(FilletBoxCornerFamily, ThreeEdgesAtCurvatureContinuityWhereTheTopsBallOutgrowsTheUprightAtOtherRadiiAreClosedAtATighterTolerance) {
    std::vector<OutgrownMember> members;
    for (const auto& [ru, rt] : {std::pair<double, double>{4.2, 3.5}, {7.2, 6}, {3.6, 3}, {5.4, 4.5}, {8.4, 7}}) {
        for (const bool sidesFirst : {false, true}) {
            members.push_back({{40, 40, 40, ru, rt}, sidesFirst, true});
            members.push_back({{60, 45, 35, ru, rt}, sidesFirst, true});
        }
    }
    ExpectOutgrownMembers(members, 0.001);
}

namespace {

// The normals of the two faces at every shared edge as the shell orients
// them (2000 samples an edge), the largest angle between them, points
// within `skip` of any of `away` not asked.
Oriented OrientedSeamsAwayFrom(const TopoDS_Shape& shape, const std::vector<gp_Pnt>& away, double skip) {
    Oriented figures;
    fillet_figures::ForEachSharedEdge(shape, [&](const TopoDS_Edge& edge, const TopoDS_Face& f0, const TopoDS_Face& f1) {
        if (f0.IsSame(f1)) return;
        const BRepAdaptor_Surface s0(f0), s1(f1);
        const BRepAdaptor_Curve2d c0(edge, f0), c1(edge, f1);
        const int n = 2000;
        for (int i = 0; i <= n; ++i) {
            const double t = c0.FirstParameter() + double(i) / n * (c0.LastParameter() - c0.FirstParameter());
            const gp_Pnt2d a = c0.Value(t), b = c1.Value(t);
            gp_Pnt pa, pb;
            gp_Dir na, nb;
            if (fillet_figures::FaceNormal(s0, f0, a.X(), a.Y(), pa, na) &&
                fillet_figures::FaceNormal(s1, f1, b.X(), b.Y(), pb, nb) &&
                std::all_of(away.begin(), away.end(), [&](const gp_Pnt& q) { return pa.Distance(q) > skip; }) &&
                na.Angle(nb) > figures.angle) {
                figures.angle = na.Angle(nb);
                figures.angleAt = pa;
            }
        }
    });
    return figures;
}

Oriented OrientedSeamsAwayFrom(const TopoDS_Shape& shape, const gp_Pnt& away, double skip) {
    return OrientedSeamsAwayFrom(shape, std::vector<gp_Pnt>{away}, skip);
}

// The faces of the body joined into one body.
Holder JoinedBodies(const std::vector<HevKrRefPtr<HevKrTopBody>>& bodies) {
    std::vector<HevKrRefPtr<HevKrTopObject>> objects;
    for (const auto& b : bodies) objects.push_back(HevKrRefPtr<HevKrTopObject>(b.Get()));
    HevKrTopAssembleOperator join(objects, nullptr);
    join.SetTolerances(0.01, 0.001);
    join.Execute();
    HevKrRefPtr<HevKrTopObject> result;
    int count = 0;
    join.GetResultInfo(result, count);
    return Holder(result);
}

// A member of the box corner run the top first: the box [0, a] x [0, b] x
// [0, c], the upright edge at ru, the top edges at rt, the continuity, and
// which support the upright run takes first (the x = a side's).
struct TopFirstMember {
    double a, b, c, ru, rt;
    int continuity;
    bool xFirst;
};

// The corner run the top first: the top against the two sides joined at
// rt (its two edges in one run, the strips cut where they meet over the
// upright edge), then the upright edge at ru between the result's faces
// either side of it: the side x = a with the strip along it against the
// side y = b with its strip. The upright ball rolls up between the sides,
// then between the two strips along the line where they meet, and ends in
// the point where that line reaches the top, the contacts of the strips on
// the top crossing there (it no longer fits between them beyond). Where
// the upright radius exceeds the top's no ball of it fits inside the
// strips' rounds: no such body exists (OpenCASCADE's fillet of those edges
// after the top's fails too), and the run refuses it, handing out nothing
// and leaving both supports as they were. Where it is built, the upright
// result together with the first run's top is one valid shell, every free
// edge on the model's limits (x, y or z = 0); in closed form the top (a -
// wt)(b - wt) as the first run left it, the sides (b - wu)(c - wt) and (a -
// wu)(c - wt) (w the distance of a contact from its edge: r at tangent
// continuity, at curvature continuity as the same fillet leaves it on a
// straight edge), at tangent continuity the free boundary; every seam apart
// by no more than the tolerance and its normals, as the shell orients
// them, by no more than 0.5 degrees, searched densely, except within 0.02
// rt of the point where the upright fillet ends (its section shrinks to
// nothing there and its normal is the limit of the top's). With `either`
// the member may come out either way, but a refusal names its cause and
// hands out nothing. With `nearEnd` the normals across the seams are held
// to 0.5 degrees up to that distance from the end as well.
void ExpectTopFirstBuiltOrRefused(const TopFirstMember& k, bool mustBuild, bool either = false,
                                  double nearEnd = -1.0, Figures* built = nullptr) {
    SCOPED_TRACE(testing::Message() << "box " << k.a << " x " << k.b << " x " << k.c << ", upright " << k.ru
                                    << ", top " << k.rt << ", continuity " << k.continuity
                                    << (k.xFirst ? "" : ", the y side first"));
    const double ux[3] = {1, 0, 0}, uy[3] = {0, 1, 0}, uz[3] = {0, 0, 1};
    const double topOrigin[3] = {0, 0, k.c}, yOrigin[3] = {0, k.b, 0}, xOrigin[3] = {k.a, 0, 0};
    const Holder top(UtilityTest::SurfaceBody(fillet_test::MakePlane(topOrigin, ux, uy, 0, k.a, 0, k.b)));
    const Holder sides(fillet_pairs::JoinedFaces({fillet_test::MakePlane(yOrigin, uz, ux, 0, k.c, 0, k.a),
                                                  fillet_test::MakePlane(xOrigin, uy, uz, 0, k.b, 0, k.c)}));
    ASSERT_TRUE(sides);
    const int topSign = SideOf(top, Krx3DPoint(k.a / 2, k.b / 2, k.c), Krx3DVector(0, 0, -1));
    const int sidesSign = SideOf(sides, Krx3DPoint(k.a, k.b / 2, k.c / 2), Krx3DVector(-1, 0, 0));
    const FeatureRun first = RunAsTheFeature(top, sides, topSign, sidesSign, k.rt, k.continuity);
    ASSERT_TRUE(first.ran);
    std::vector<HevKrRefPtr<HevKrTopBody>> faces;
    HevKrTopFactory::Instance()->SplitIntoFaceBodies(HevKrRefPtr<HevKrTopBody>(first.op->filletResult).Get(), faces);
    ASSERT_EQ(faces.size(), 5u);
    HevKrRefPtr<HevKrTopBody> topFace, sideX, sideY, stripX, stripY;
    for (const auto& face : faces) {
        const Figures f = FiguresOf(Holder(face));
        ASSERT_EQ(f.points.size(), 1u);
        const gp_Pnt& p = f.points[0];
        if (std::fabs(p.Z() - k.c) < 1e-6) {
            topFace = face;
        } else if (std::fabs(p.X() - k.a) < 1e-6) {
            sideX = face;
        } else if (std::fabs(p.Y() - k.b) < 1e-6) {
            sideY = face;
        } else if (k.a - p.X() < k.b - p.Y()) {
            stripX = face;
        } else {
            stripY = face;
        }
    }
    ASSERT_TRUE(topFace && sideX && sideY && stripX && stripY);
    const Holder x = JoinedBodies({sideX, stripX}), y = JoinedBodies({sideY, stripY});
    ASSERT_TRUE(x && y);
    const Figures xBefore = FiguresOf(x), yBefore = FiguresOf(y);
    const int xSign = SideOf(x, Krx3DPoint(k.a, k.b / 2, (k.c - k.rt) / 2), Krx3DVector(-1, 0, 0));
    const int ySign = SideOf(y, Krx3DPoint(k.a / 2, k.b, (k.c - k.rt) / 2), Krx3DVector(0, -1, 0));
    const FeatureRun run = k.xFirst ? RunAsTheFeature(x, y, xSign, ySign, k.ru, k.continuity)
                                    : RunAsTheFeature(y, x, ySign, xSign, k.ru, k.continuity);
    if (!mustBuild || (either && !run.ran)) {
        if (either) {
            std::vector<HevKrRefPtr<HevKrErrorMessage>> messages;
            HevKrErrorMsgHandler::Instance()->CollectMessages(0, messages);
            EXPECT_FALSE(messages.empty()) << "refused without a cause";
        }
        EXPECT_FALSE(run.ran);
        if (!either) {
            // A member that must be refused has the upright's ball wider than
            // the top's rounds it meets: the reason is the radius, which the
            // trims' failure only follows from.
            EXPECT_TRUE(fillet_pairs::Posted("RadiusTooLargeForSupports") ||
                        fillet_pairs::Posted("FilletRadiusTooLarge"))
                << "refused for a reason other than the radius";
            EXPECT_FALSE(fillet_pairs::Posted("TrimmingSupportAllFails") ||
                         fillet_pairs::Posted("TrimmingSupport1Fails") || fillet_pairs::Posted("TrimmingSupport2Fails"));
        }
        EXPECT_EQ(run.trimmed, 0);
        EXPECT_FALSE(run.op->filletResult);
        EXPECT_FALSE(run.op->support1Trimmed);
        EXPECT_FALSE(run.op->support2Trimmed);
        EXPECT_TRUE(run.op->support1.Get() == (k.xFirst ? x.Get() : y.Get()));
        EXPECT_TRUE(run.op->support2.Get() == (k.xFirst ? y.Get() : x.Get()));
        const Figures xAfter = FiguresOf(x), yAfter = FiguresOf(y);
        EXPECT_EQ(xAfter.areas, xBefore.areas);
        EXPECT_EQ(yAfter.areas, yBefore.areas);
        EXPECT_EQ(xAfter.freeBoundary, xBefore.freeBoundary);
        EXPECT_EQ(yAfter.freeBoundary, yBefore.freeBoundary);
        return;
    }
    const Figures upright = FiguresOf(run.op->filletResult);
    ASSERT_TRUE(fillet_feature::OneWholeShell(run, upright));
    std::string why;
    const TopoDS_Shape topShape = fillet_peer::ShapeOfBody(Holder(topFace), why);
    ASSERT_FALSE(topShape.IsNull()) << why;
    BRepBuilderAPI_Sewing sewing(0.01);
    sewing.Add(upright.shape);
    sewing.Add(topShape);
    sewing.Perform();
    const Figures f = FiguresOfShape(sewing.SewedShape());
    EXPECT_TRUE(f.valid);
    EXPECT_EQ(f.shells, 1);
    EXPECT_EQ(f.areas.size(), 7u);
    for (const gp_Pnt& m : f.freeMiddles) {
        EXPECT_TRUE(std::fabs(m.X()) < 1e-3 || std::fabs(m.Y()) < 1e-3 || std::fabs(m.Z()) < 1e-3)
            << "a free edge off the model's limits at " << m.X() << ", " << m.Y() << ", " << m.Z();
    }
    const auto onTop = [&](const gp_Pnt& p) { return std::fabs(p.Z() - k.c) < 1e-6; };
    const auto onX = [&](const gp_Pnt& p) { return std::fabs(p.X() - k.a) < 1e-6; };
    const auto onY = [&](const gp_Pnt& p) { return std::fabs(p.Y() - k.b) < 1e-6; };
    const auto onPlane = [&](const gp_Pnt& p) { return onTop(p) || onX(p) || onY(p); };
    const Straight straightT = StraightRuns(0.0, k.rt, k.continuity), straightU = StraightRuns(0.0, k.ru, k.continuity);
    ASSERT_TRUE(straightT.ran && straightU.ran);
    const double wt = k.continuity == 1 ? k.rt : straightT.rise, wu = k.continuity == 1 ? k.ru : straightU.rise;
    const double topForm = (k.a - wt) * (k.b - wt), xForm = (k.b - wu) * (k.c - wt), yForm = (k.a - wu) * (k.c - wt);
    EXPECT_NEAR(AreaWhere(f, onTop), topForm, 1e-3 * topForm);
    EXPECT_NEAR(AreaWhere(f, onX), xForm, 1e-3 * xForm);
    EXPECT_NEAR(AreaWhere(f, onY), yForm, 1e-3 * yForm);
    if (k.continuity == 1) {
        const double freeForm = (k.a - k.rt) + (k.b - k.rt) + M_PI * k.rt + 2.0 * (k.c - k.rt) + (k.a - k.ru) +
                                (k.b - k.ru) + M_PI * k.ru / 2.0;
        EXPECT_NEAR(f.freeBoundary, freeForm, 1e-3 * freeForm);
    }
    const gp_Pnt end(k.a - wt, k.b - wt, k.c);
    const double skip = 0.02 * k.rt;
    // At equal radii the upright ball ends standing at the corner, its
    // sphere touching one strip along that strip's section and the other
    // only at the point where that strip meets its side: the sphere's face
    // has a pole there, where its first derivatives give no normal (the
    // normal read a ten-millionth from it may turn by tens of degrees).
    const std::vector<gp_Pnt> poles{gp_Pnt(k.a - k.ru, k.b, k.c - k.rt), gp_Pnt(k.a, k.b - k.ru, k.c - k.rt)};
    const bool equalRadii = k.ru == k.rt;
    const Seams seams = SeamsOf(f.shape, onPlane, [&](const gp_Pnt& p, bool) {
        if (p.Distance(end) < skip) return true;
        return equalRadii && std::any_of(poles.begin(), poles.end(),
                                         [&](const gp_Pnt& q) { return p.Distance(q) < 2e-3 * k.rt; });
    });
    std::vector<gp_Pnt> away{end};
    if (equalRadii) away.insert(away.end(), poles.begin(), poles.end());
    const Oriented oriented = OrientedSeamsAwayFrom(f.shape, away, k.ru == k.rt ? 2e-3 * k.rt : skip);
    if (built != nullptr) *built = f;
    std::printf("box %g x %g x %g, upright %g, top %g, continuity %d%s: %zu faces; top %.3f (%.3f), sides %.3f / "
                "%.3f (%.3f / %.3f), free %.3f; seams apart %.2e, normals %.3f deg, as oriented %.3f deg at (%.3f, "
                "%.3f, %.3f)\n",
                k.a, k.b, k.c, k.ru, k.rt, k.continuity, k.xFirst ? "" : " (y first)", f.areas.size(),
                AreaWhere(f, onTop), topForm, AreaWhere(f, onX), AreaWhere(f, onY), xForm, yForm, f.freeBoundary,
                seams.gap, seams.angle * 180.0 / M_PI, oriented.angle * 180.0 / M_PI, oriented.angleAt.X(),
                oriented.angleAt.Y(), oriented.angleAt.Z());
    EXPECT_LE(seams.gap, 0.01);
    EXPECT_LE(seams.angle, 0.5 * M_PI / 180.0);
    EXPECT_LE(oriented.angle, 0.5 * M_PI / 180.0) << "a face turned inside out";
    if (nearEnd > 0.0 && nearEnd < skip) {
        const Oriented closer = OrientedSeamsAwayFrom(f.shape, end, nearEnd);
        std::printf("  normals as oriented outside %.3f of the end %.3f deg at (%.3f, %.3f, %.3f)\n", nearEnd,
                    closer.angle * 180.0 / M_PI, closer.angleAt.X(), closer.angleAt.Y(), closer.angleAt.Z());
        EXPECT_LE(closer.angle, 0.5 * M_PI / 180.0) << "normals apart beside the end";
    }
}

}  // namespace

// The two top edges first, then the upright one, at tangent continuity:
// members with the upright radius below the top's, built; members with it
// above, for which no ball fits inside the strips' rounds, refused naming
// the radius with nothing handed out.
TEST_F(FilletBoxCornerFamily, ThreeEdgesTheTopFirstAreBuiltWhereTheUprightBallFitsInsideTheStripsElseRefused) {
    ExpectTopFirstBuiltOrRefused({55, 22, 26, 16.8, 18.3, 1, true}, true);
    ExpectTopFirstBuiltOrRefused({46, 73, 55, 4.7, 6.9, 1, false}, true);
    const TopFirstMember noBall[] = {{40, 40, 40, 6, 3, 1, true},        {22, 57, 46, 11.6, 6.9, 1, true},
                                     {32, 54, 27, 21.8, 15.1, 1, true},   {63, 47, 43, 23.3, 12.4, 1, false},
                                     {31, 52, 44, 19.3, 10.3, 2, true},   {56, 69, 38, 12.4, 7.5, 2, true},
                                     {67, 51, 41, 15.8, 11, 2, false},
                                     // Boxes of other proportions, both
                                     // support orders, both continuities.
                                     {37, 35, 61, 28.8, 17, 1, false},    {47, 75, 37, 19.6, 15.1, 1, false},
                                     {29, 51, 51, 19.5, 10, 1, false},    {63, 30, 32, 8.6, 4.5, 1, false},
                                     {42, 23, 68, 7.9, 6.3, 1, true},     {69, 27, 36, 4.1, 2.3, 1, true},
                                     {70, 28, 23, 15.3, 13.6, 2, false},  {77, 41, 77, 21, 12.9, 2, false},
                                     {31, 77, 34, 22.5, 11.9, 1, true},   {62, 42, 38, 5.7, 4.9, 1, false}};
    for (const TopFirstMember& k : noBall) ExpectTopFirstBuiltOrRefused(k, false);
}

// Members whose upright run came out wrong yet answered as success (a strip
// of a support dropped whole, a seam or the normals parting where the
// upright fillet passes from the sides onto the strips or near its end):
// each built with every check holding, or refused naming why with nothing
// handed out and both supports as they were.
TEST_F(FilletBoxCornerFamily, ThreeEdgesTheTopFirstAreBuiltRightOrRefusedNeverWrong) {
    const TopFirstMember members[] = {
        {23, 67, 53, 5.3, 5.3, 1, true},   {23, 67, 53, 5.3, 5.3, 1, false}, {25, 60, 50, 5, 5, 1, true},
        {60, 79, 76, 1.6, 2.6, 1, false},  {30, 61, 29, 5.4, 5.8, 1, true},  {69, 38, 44, 5.1, 7.7, 1, true},
        {40, 70, 25, 3, 8, 1, true},       {72, 32, 30, 9.6, 15.7, 1, true}, {54, 67, 60, 6, 7.7, 2, false},
        {39, 52, 73, 10.4, 14.8, 2, false}, {40, 50, 71, 7.2, 8.7, 2, false}, {67, 23, 44, 7, 12.8, 2, false}};
    for (const TopFirstMember& k : members) ExpectTopFirstBuiltOrRefused(k, true, true);
}

// The upright radius below the top's at tangent continuity, on boxes of
// other proportions, radii from half the top's to nearly all of it, both
// support orders: the upright ball rolls up between the strips to the
// point where their contacts on the top cross, its section shrinking to
// nothing there, and every member is built, one shell with the first run's
// top, every free edge on the model's limits, the faces' areas the closed
// forms', seams and normals within the tolerances (each was refused
// before: the trace ended a hundredth short of that point and no trim
// reached the strips' corner, or the strip's normals turned from the
// supports' by degrees beside it).
TEST_F(FilletBoxCornerFamily, ThreeEdgesTheTopFirstWithTheUprightTighterAreBuiltToWhereTheStripsContactsCross) {
    const TopFirstMember members[] = {
        {22, 57, 46, 6.3, 7, 1, false},     {68, 27, 27, 12.7, 16.4, 1, true}, {46, 56, 31, 6.5, 12.4, 1, true},
        {37, 35, 61, 10.8, 15.5, 1, false}, {54, 67, 60, 5.7, 7.6, 1, true},   {76, 72, 70, 7.3, 12.2, 1, false},
        {72, 76, 71, 4.4, 8.3, 1, true},    {50, 64, 45, 4.5, 7.1, 1, true},   {50, 57, 30, 5.2, 10.4, 1, false},
        {25, 21, 69, 12.3, 15.7, 1, false}, {78, 64, 37, 2.9, 4.4, 1, false},  {64, 69, 47, 9.8, 10.7, 1, true}};
    for (const TopFirstMember& k : members) ExpectTopFirstBuiltOrRefused(k, true);
}

// The upright ball's section shrinks to a point where the strips'
// contacts cross on the top; the join fits the contact's trim on the
// fillet's face anew and its end may land anywhere along that pole's
// iso-line, away from the pole's own trim in the face's parameters though
// on it in space. Members so built and answered success with the fillet
// face's boundary open (OpenCASCADE's check finds its wire not closed):
// each built with every check holding (the shell valid as OpenCASCADE
// checks it) or refused naming why with nothing handed out, never wrong;
// the first, whose open end lies on the pole's iso-line, is built.
TEST_F(FilletBoxCornerFamily, ThreeEdgesTheTopFirstWithTheUprightTighterCloseTheFilletFaceAtItsPoint) {
    ExpectTopFirstBuiltOrRefused({47, 55, 25, 1.3, 2.1, 1, false}, true);
    const TopFirstMember members[] = {{44, 37, 20, 2.2, 2.9, 1, false}, {47, 55, 25, 1.3, 2.1, 1, true},
                                      {44, 37, 20, 2.2, 2.9, 1, true}};
    for (const TopFirstMember& k : members) ExpectTopFirstBuiltOrRefused(k, true, true);
}

// The same point where the fillet face's section shrinks to nothing, its
// two contact trims both ending on it: the join fits each anew from the
// sewn edge's points, and towards the pole those fits take any parameter
// along the pole's iso-line (all of it one point in space). The fit's end
// may land away from the pole's singular trim, or the join drop that trim
// between two trims ending on the pole, or the fit run towards the pole at
// a pace OpenCASCADE's reader cannot lay its edge on (the body refused
// as open, answered a seam apart, or handed out and not read at all). Each
// member here is built, one valid shell with the first run's top, every
// free edge on the model's limits, the faces' areas the closed forms', and
// every shared edge within the tolerances searched densely.
TEST_F(FilletBoxCornerFamily, ThreeEdgesTheTopFirstWithTheUprightTighterKeepTheFilletFacesOwnTrimsAtItsPoint) {
    const TopFirstMember members[] = {
        {44, 37, 20, 2.2, 2.9, 1, false}, {66, 73, 34, 1.1, 2, 1, false}, {21, 53, 45, 4.1, 7.6, 1, true}};
    for (const TopFirstMember& k : members) ExpectTopFirstBuiltOrRefused(k, true);
}

// The upright radius equal to the top's at tangent continuity: the upright
// ball rolls up between the sides to where the strips leave them and stands
// there, its sphere inside both strips' rounds, touching each along one
// section; the corner is that sphere's eighth between the upright fillet's
// end and those two sections, and the strips are cut back to them. Every
// member is built: one valid shell with the first run's top, every free edge
// on the model's limits, the top, sides and free boundary the closed forms'
// (the helper's checks), and the seven faces OpenCASCADE's fillet of the
// three edges at once makes, face for face by area within 1 %, its free
// boundary within 1 %, the sphere's face pi r^2 / 2, its closed form. Each
// was refused before (the trim wires ran along the rails only and ended
// inside the supports where the sphere's contact runs on along a strip's
// section), but for the first and the eleventh, handed out as success with
// free edges inside the model (the strip's end section on the support left
// free where the sphere's face should meet it).
TEST_F(FilletBoxCornerFamily, ThreeEdgesTheTopFirstAtEqualRadiiCloseTheCornerWithTheUprightBallsSphere) {
    const TopFirstMember members[] = {
        {40, 40, 40, 8, 8, 1, true},       {40, 40, 40, 8, 8, 1, false},      {40, 40, 40, 19, 19, 1, true},
        {40, 40, 40, 2, 2, 1, false},      {25, 60, 50, 0.5, 0.5, 1, true},   {25, 60, 50, 5, 5, 1, false},
        {25, 60, 50, 12, 12, 1, true},     {60, 45, 35, 1, 1, 1, false},      {60, 45, 35, 10, 10, 1, true},
        {60, 45, 35, 17, 17, 1, false},    {70, 30, 55, 7, 7, 1, true},       {70, 30, 55, 14, 14, 1, false},
        {23, 67, 53, 5.3, 5.3, 1, true},   {23, 67, 53, 5.3, 5.3, 1, false}};
    for (const TopFirstMember& k : members) {
        SCOPED_TRACE(testing::Message() << "box " << k.a << " x " << k.b << " x " << k.c << ", radius " << k.ru
                                        << (k.xFirst ? "" : ", the y side first"));
        Figures built;
        ExpectTopFirstBuiltOrRefused(k, true, false, -1.0, &built);
        std::string why;
        const Figures peer = PeerBox(k.a, k.b, k.c, k.ru, k.rt, why);
        ASSERT_TRUE(peer.converted) << why;
        ASSERT_EQ(built.areas.size(), peer.areas.size());
        std::vector<double> ours = built.areas, theirs = peer.areas;
        std::sort(ours.begin(), ours.end());
        std::sort(theirs.begin(), theirs.end());
        for (size_t f = 0; f < ours.size(); ++f) EXPECT_NEAR(ours[f], theirs[f], 0.01 * theirs[f]) << "face " << f;
        EXPECT_NEAR(built.freeBoundary, peer.freeBoundary, 0.01 * peer.freeBoundary);
        // The sphere's face: its inner point at the radius from the ball's
        // centre (within twice the fit tolerance, where the run fits the
        // sphere rather than making it exact), above the height where the
        // strips leave the sides.
        const gp_Pnt centre(k.a - k.ru, k.b - k.ru, k.c - k.ru);
        const double sphere = AreaWhere(built, [&](const gp_Pnt& p) {
            return std::fabs(p.Distance(centre) - k.ru) < 0.02 && p.Z() > centre.Z() + 1e-3 * k.ru;
        });
        EXPECT_NEAR(sphere, 0.5 * M_PI * k.ru * k.ru, 0.01 * 0.5 * M_PI * k.ru * k.ru);
    }
}

// Equal radii where the upright ball's sweep of the sphere is not found
// whole, or its fit parts from a support: each refused naming why with
// nothing handed out and both supports as they were, or built with every
// check holding; never handed out with the corner left open (the first,
// with the trim wires following the sphere's contact, came out so: its
// sweep stops a fifth of the radius short of the strips' corner).
TEST_F(FilletBoxCornerFamily, ThreeEdgesTheTopFirstAtEqualRadiiAreBuiltRightOrRefusedNeverWrong) {
    const TopFirstMember members[] = {
        {40, 40, 40, 0.5, 0.5, 1, false}, {40, 40, 40, 0.5, 0.5, 1, true}, {40, 40, 40, 2, 2, 1, true},
        {40, 40, 40, 15, 15, 1, true},    {25, 60, 50, 3, 3, 1, true},     {25, 60, 50, 5, 5, 1, true},
        {70, 30, 55, 2, 2, 1, true},      {70, 30, 55, 2, 2, 1, false}};
    for (const TopFirstMember& k : members) ExpectTopFirstBuiltOrRefused(k, true, true);
}

namespace {

// The standing ball's sphere of a top-first corner at equal radii against
// its closed form: the one face of the result whose inner point lies on the
// ball about (a - r, b - r, c - r) above the upright's end, every node of
// its mesh at the radius from that centre within a fifth of the tolerance,
// its normal along the radius there within 0.1 degrees (a thousandth of r
// round the two poles where its rail is a point left out), inside the
// corner's octant (bounded by the two strips' sections x = a - r, y = b - r
// and the upright's end z = c - r) within a tenth of the tolerance, and its
// area pi r^2 / 2 within 1 %.
void ExpectTheStandingBallsSphere(const TopFirstMember& k, const Figures& built) {
    const double r = k.ru, tolerance = 0.01;
    const gp_Pnt centre(k.a - r, k.b - r, k.c - r);
    const std::vector<gp_Pnt> poles{gp_Pnt(k.a - r, k.b, k.c - r), gp_Pnt(k.a, k.b - r, k.c - r)};
    int spheres = 0;
    double area = 0.0, radial = 0.0, turn = 0.0, outside = 0.0;
    for (TopExp_Explorer it(built.shape, TopAbs_FACE); it.More(); it.Next()) {
        const TopoDS_Face face = TopoDS::Face(it.Current());
        const gp_Pnt inside = PointInside(face);
        if (!(std::fabs(inside.Distance(centre) - r) < 0.02 && inside.Z() > centre.Z() + 1e-3 * r)) continue;
        ++spheres;
        GProp_GProps props;
        BRepGProp::SurfaceProperties(face, props, 1e-7);
        area += props.Mass();
        TopLoc_Location location;
        const Handle(Poly_Triangulation) mesh = BRep_Tool::Triangulation(face, location);
        ASSERT_FALSE(mesh.IsNull());
        ASSERT_TRUE(mesh->HasUVNodes());
        const BRepAdaptor_Surface surface(face);
        for (int i = 1; i <= mesh->NbNodes(); ++i) {
            const gp_Pnt2d uv = mesh->UVNode(i);
            gp_Pnt p;
            gp_Dir n;
            const bool normal = FaceNormal(surface, face, uv.X(), uv.Y(), p, n);
            radial = std::max(radial, std::fabs(p.Distance(centre) - r));
            outside = std::max({outside, centre.X() - p.X(), centre.Y() - p.Y(), centre.Z() - p.Z()});
            const bool nearPole = std::any_of(poles.begin(), poles.end(),
                                              [&](const gp_Pnt& q) { return p.Distance(q) < 1e-3 * r; });
            if (normal && !nearPole && p.Distance(centre) > 0.5 * r) {
                const gp_Dir out(gp_Vec(centre, p));
                turn = std::max(turn, std::min(n.Angle(out), M_PI - n.Angle(out)));
            }
        }
    }
    std::printf("  sphere: %d face(s), area %.4f (%.4f), radius off by %.2e, normals %.4f deg, outside the octant "
                "%.2e\n",
                spheres, area, 0.5 * M_PI * r * r, radial, turn * 180.0 / M_PI, outside);
    EXPECT_EQ(spheres, 1);
    EXPECT_NEAR(area, 0.5 * M_PI * r * r, 0.01 * 0.5 * M_PI * r * r);
    EXPECT_LE(radial, 0.2 * tolerance);
    EXPECT_LE(turn, 0.1 * M_PI / 180.0);
    EXPECT_LE(outside, 0.1 * tolerance);
}

// A top-first member at equal radii built and measured against
// OpenCASCADE's fillet of the three edges at once: the shared checks, the
// same faces by area within 1 %, the free boundary within 1 %, every edge
// two faces share within the tolerance at 400 steps, and the sphere's face
// against its closed form.
void ExpectTopFirstLikeThePeer(const TopFirstMember& k) {
    Figures built;
    ExpectTopFirstBuiltOrRefused(k, true, false, -1.0, &built);
    if (built.areas.empty()) return;
    std::string why;
    const Figures peer = PeerBox(k.a, k.b, k.c, k.ru, k.rt, why);
    ASSERT_TRUE(peer.converted) << why;
    ASSERT_EQ(built.areas.size(), peer.areas.size());
    std::vector<double> ours = built.areas, theirs = peer.areas;
    std::sort(ours.begin(), ours.end());
    std::sort(theirs.begin(), theirs.end());
    for (size_t f = 0; f < ours.size(); ++f) EXPECT_NEAR(ours[f], theirs[f], 0.01 * theirs[f]) << "face " << f;
    EXPECT_NEAR(built.freeBoundary, peer.freeBoundary, 0.01 * peer.freeBoundary);
    gp_Pnt where;
    const double seam = fillet_figures::WidestSeam(built.shape, where);
    EXPECT_LE(seam, 0.01) << "at " << where.X() << ", " << where.Y() << ", " << where.Z();
    ExpectTheStandingBallsSphere(k, built);
}

}  // namespace

// Equal radii at tangent continuity where the trace of the standing ball's
// sweep came out other than the sphere's corner piece: stopping short of the
// strip's corner or of the upright's end (the first three and the last
// two), twice, turning once on each support (the sixth), folded past where
// the ball turns on one support alone (the fourth and fifth), or as its last
// section only (the seventh). Each was refused (its trims failing, the
// support left open, a seam apart, the radius or a run off the support
// named) while OpenCASCADE's fillet of the three edges builds the corner.
// The piece is the ball's sphere between the upright's end section and the
// two strips' sections, known from the ball alone: each is built, as
// OpenCASCADE's (ExpectTopFirstLikeThePeer).
TEST_F(FilletBoxCornerFamily, ThreeEdgesTheTopFirstAtEqualRadiiBuildTheStandingBallsSphereWhateverItsTrace) {
    const TopFirstMember members[] = {
        {40, 40, 40, 0.5, 0.5, 1, true}, {40, 40, 40, 0.5, 0.5, 1, false}, {40, 40, 40, 2, 2, 1, true},
        {40, 40, 40, 15, 15, 1, true},   {40, 40, 40, 15, 15, 1, false},   {25, 60, 50, 3, 3, 1, true},
        {25, 60, 50, 5, 5, 1, true},     {70, 30, 55, 2, 2, 1, true},      {70, 30, 55, 2, 2, 1, false}};
    for (const TopFirstMember& k : members) ExpectTopFirstLikeThePeer(k);
}

// The same on boxes and radii the mend was not made on: other proportions,
// radii from a thirtieth of the box to nearly all of its height, either
// support first, each built as OpenCASCADE's three-edge fillet.
TEST_F(FilletBoxCornerFamily, ThreeEdgesTheTopFirstAtEqualRadiiOnOtherBoxesAreBuiltAsThePeers) {
    const TopFirstMember members[] = {
        {33, 47, 58, 1.2, 1.2, 1, true},  {33, 47, 58, 1.2, 1.2, 1, false}, {33, 47, 58, 6.5, 6.5, 1, false},
        {33, 47, 58, 13, 13, 1, true},    {33, 47, 58, 21, 21, 1, false},   {33, 47, 58, 27, 27, 1, true},
        {64, 28, 41, 4.4, 4.4, 1, true},  {64, 28, 41, 11, 11, 1, false},   {64, 28, 41, 17.5, 17.5, 1, true},
        {52, 52, 30, 3.7, 3.7, 1, false}, {52, 52, 30, 9, 9, 1, true},      {45, 45, 45, 30, 30, 1, false},
        {45, 45, 45, 38, 38, 1, true},    {64, 28, 41, 0.8, 0.8, 1, false}, {45, 45, 45, 7, 7, 1, true}};
    for (const TopFirstMember& k : members) ExpectTopFirstLikeThePeer(k);
}

// Equal radii near the box's shorter side, where the trace at the corner
// leaves the standing ball: a contact of the sweep running off the ball (the
// first two: one contact traced across the side from the box's bottom) or
// no sweep beside the upright's end but a scrap off it (the third). Each was
// refused (the corner not closed, the trims failing) while OpenCASCADE's
// fillet of the three edges builds it. The ball at the upright's end stands
// there, its other contact running along the ball's circle over the strip
// up to the top: each is built as OpenCASCADE's (ExpectTopFirstLikeThePeer),
// with the rest of the members, which built before, on other boxes and
// either support first. So are the members after them, refused before:
// the trace ending (or, the y side first, starting) at the upright's end
// with no sweep at all (the tenth, fourteenth and fifteenth),
// one contact of the sweep traced back down its side from the ball, its
// range running against the other's (the eleventh), both contacts running
// on from the upright's end towards the top's corner point about a centre
// standing still (the twelfth and thirteenth; the sixteenth to
// nineteenth, the trace stopping one contact a fifth of a unit short of
// that point), and the same on boxes and radii of other proportions,
// either support first.
TEST_F(FilletBoxCornerFamily, ThreeEdgesTheTopFirstAtLargeEqualRadiiWhereTheTraceLeavesTheStandingBallAreBuiltAsThePeers) {
    const TopFirstMember members[] = {
        {64, 28, 41, 23, 23, 1, false}, {52, 52, 30, 24, 24, 1, false}, {48, 36, 40, 31, 31, 1, true},
        {48, 36, 40, 31, 31, 1, false}, {30, 50, 44, 25, 25, 1, true},  {30, 50, 44, 25, 25, 1, false},
        {56, 34, 38, 29, 29, 1, false}, {60, 30, 45, 26, 26, 1, false}, {64, 28, 41, 23, 23, 1, true},
        {52, 52, 30, 24, 24, 1, true},  {60, 30, 45, 26, 26, 1, true},  {44, 44, 26, 22, 22, 1, true},
        {44, 44, 26, 22, 22, 1, false}, {40, 60, 30, 27, 27, 1, false}, {60, 40, 30, 27, 27, 1, false},
        {38, 38, 22, 19, 19, 1, true},  {38, 38, 22, 19, 19, 1, false}, {50, 50, 28, 25, 25, 1, true},
        {44, 44, 26, 20, 20, 1, true},  {70, 35, 29, 26, 26, 1, false}, {46, 58, 27, 23, 23, 1, true}};
    for (const TopFirstMember& k : members) ExpectTopFirstLikeThePeer(k);
}

// The upright radius 0.2 % off the top's either way. A tighter upright ball
// rolls on up between the strips to where their contacts cross on the top;
// a wider one does not fit inside the strips' rounds at all (no such body,
// as ThreeEdgesTheTopFirstAreBuiltWhereTheUprightBallFitsInsideTheStripsElseRefused
// refuses it), though its excess may lie within the tolerance. Each member
// is built right, one shell with the first run's top, faces by area and
// free boundary as OpenCASCADE's fillet of the three edges within 1 %, or
// refused naming why with nothing handed out and both supports as they
// were (the wider ball naming the radius); never wrong.
namespace {

// A top-first member at radii a little apart built right, faces by area and
// free boundary as OpenCASCADE's three-edge fillet within 1 %, or refused
// naming why with nothing handed out and both supports as they were, the
// wider ball naming the radius; never wrong.
void ExpectApartLikeThePeerOrRefused(const TopFirstMember& k) {
    Figures built;
    ExpectTopFirstBuiltOrRefused(k, true, true, -1.0, &built);
    if (built.areas.empty()) {
        if (k.ru > k.rt) {
            EXPECT_TRUE(fillet_pairs::Posted("RadiusTooLargeForSupports") ||
                        fillet_pairs::Posted("FilletRadiusTooLarge"))
                << "the wider ball refused for another reason: " << fillet_feature::ErrorsSaid();
        }
        return;
    }
    // The planes are held to their closed forms above; the rounds, whose
    // corner pieces differ (the peer blends the three edges' ends in a
    // patch of its own), by their area together.
    std::string why;
    const Figures peer = PeerBox(k.a, k.b, k.c, k.ru, k.rt, why);
    ASSERT_TRUE(peer.converted) << why;
    const auto onPlane = [&](const gp_Pnt& p) {
        return std::fabs(p.Z() - k.c) < 1e-6 || std::fabs(p.X() - k.a) < 1e-6 || std::fabs(p.Y() - k.b) < 1e-6;
    };
    const auto rounds = [&](const Figures& f) {
        double all = 0.0;
        for (const double area : f.areas) all += area;
        return all - AreaWhere(f, onPlane);
    };
    const double ours = rounds(built), theirs = rounds(peer);
    std::printf("  rounds %.4f (OpenCASCADE %.4f), free %.4f (%.4f)\n", ours, theirs, built.freeBoundary,
                peer.freeBoundary);
    EXPECT_NEAR(ours, theirs, 0.01 * theirs);
    EXPECT_NEAR(built.freeBoundary, peer.freeBoundary, 0.01 * peer.freeBoundary);
}

}  // namespace

TEST_F(FilletBoxCornerFamily, ThreeEdgesTheTopFirstAtRadiiAFifthOfAPercentApartAreBuiltAsThePeersOrRefusedNeverWrong) {
    const TopFirstMember members[] = {
        {40, 40, 40, 7.984, 8, 1, true},    {40, 40, 40, 8.016, 8, 1, false},   {25, 60, 50, 11.976, 12, 1, false},
        {25, 60, 50, 12.024, 12, 1, true},  {60, 45, 35, 4.99, 5, 1, true},     {60, 45, 35, 5.01, 5, 1, false},
        {33, 47, 58, 12.974, 13, 1, false}, {33, 47, 58, 13.026, 13, 1, true},  {70, 30, 55, 1.996, 2, 1, true},
        {70, 30, 55, 2.004, 2, 1, false}};
    for (const TopFirstMember& k : members) ExpectApartLikeThePeerOrRefused(k);
}

// The same on other boxes, at radii from half a unit to a little over half
// the shorter side, the upright 0.2 % tighter or wider, either support
// first; the last ten about the boxes whose equal radii the trace leaves
// the standing ball at, two of them a fortieth of a percent apart (a ball
// that wide creeps off its centre and is no standing ball's sweep). The last
// three are wider by 0.008 at r 4, under the feature's tolerance: the ball's
// circle about its standing centre passes out of the strip it stands
// against by that much, more than a standing ball may, and no trim closes;
// refused, they must name the radius, not the trims.
TEST_F(FilletBoxCornerFamily, ThreeEdgesTheTopFirstAtRadiiAFifthOfAPercentApartOnOtherBoxesAreBuiltAsThePeersOrRefused) {
    const TopFirstMember members[] = {
        {40, 40, 40, 2.994, 3, 1, true},     {45, 45, 45, 9.98, 10, 1, false},    {45, 45, 45, 10.02, 10, 1, true},
        {64, 28, 41, 14.97, 15, 1, true},    {64, 28, 41, 15.03, 15, 1, false},   {33, 47, 58, 0.998, 1, 1, false},
        {52, 52, 30, 19.96, 20, 1, true},    {52, 52, 30, 20.04, 20, 1, false},   {52, 52, 30, 6.012, 6, 1, false},
        {44, 44, 44, 0.499, 0.5, 1, true},   {44, 44, 44, 0.501, 0.5, 1, false},  {48, 36, 40, 3.992, 4, 1, false},
        {60, 30, 45, 7.984, 8, 1, false},    {60, 30, 45, 8.016, 8, 1, true},     {30, 50, 44, 11.976, 12, 1, true},
        {30, 50, 44, 12.024, 12, 1, false},  {56, 34, 38, 2.495, 2.5, 1, true},   {56, 34, 38, 2.505, 2.5, 1, false},
        {45, 45, 45, 24.95, 25, 1, true},    {45, 45, 45, 25.05, 25, 1, false},   {40, 40, 40, 17.964, 18, 1, false},
        {40, 40, 40, 18.036, 18, 1, true},   {64, 28, 41, 0.802, 0.8, 1, true},
        {64, 28, 41, 0.798, 0.8, 1, false},  {52, 52, 30, 24.05, 24, 1, false},   {52, 52, 30, 23.95, 24, 1, true},
        {40, 60, 30, 26.95, 27, 1, false},   {40, 60, 30, 27.05, 27, 1, false},   {44, 44, 26, 22.044, 22, 1, true},
        {44, 44, 26, 21.956, 22, 1, false},  {70, 30, 55, 2.0005, 2, 1, false},   {44, 44, 44, 0.5005, 0.5, 1, false},
        {48, 36, 40, 4.008, 4, 1, true},     {48, 36, 40, 4.008, 4, 1, false},    {36, 52, 30, 4.008, 4, 1, true}};
    for (const TopFirstMember& k : members) ExpectApartLikeThePeerOrRefused(k);
}

namespace {

// The tightest round of the box's top edges filleted at rt against the
// joined sides (the first run of a top-first corner): the smallest radius
// of curvature at the points of a grid of steps x steps of each face's
// parameters of its result, OpenCASCADE's curvatures; with insideOnly only
// the points that lie inside the face.
double TightestRoundOfTheTop(const TopFirstMember& k, int steps = 40, bool insideOnly = false) {
    const double ux[3] = {1, 0, 0}, uy[3] = {0, 1, 0}, uz[3] = {0, 0, 1};
    const double topOrigin[3] = {0, 0, k.c}, yOrigin[3] = {0, k.b, 0}, xOrigin[3] = {k.a, 0, 0};
    const Holder top(UtilityTest::SurfaceBody(fillet_test::MakePlane(topOrigin, ux, uy, 0, k.a, 0, k.b)));
    const Holder sides(fillet_pairs::JoinedFaces({fillet_test::MakePlane(yOrigin, uz, ux, 0, k.c, 0, k.a),
                                                  fillet_test::MakePlane(xOrigin, uy, uz, 0, k.b, 0, k.c)}));
    const FeatureRun first = RunAsTheFeature(top, sides, SideOf(top, Krx3DPoint(k.a / 2, k.b / 2, k.c), Krx3DVector(0, 0, -1)),
                                             SideOf(sides, Krx3DPoint(k.a, k.b / 2, k.c / 2), Krx3DVector(-1, 0, 0)),
                                             k.rt, k.continuity);
    if (!first.ran) return -1.0;
    const Figures f = FiguresOf(first.op->filletResult);
    double tightest = 0.0;
    for (TopExp_Explorer it(f.shape, TopAbs_FACE); it.More(); it.Next()) {
        const TopoDS_Face face = TopoDS::Face(it.Current());
        double u0, u1, v0, v1;
        BRepTools::UVBounds(face, u0, u1, v0, v1);
        const BRepAdaptor_Surface surface(face);
        for (int i = 0; i <= steps; ++i) {
            for (int j = 0; j <= steps; ++j) {
                const double u = u0 + (u1 - u0) * i / steps, v = v0 + (v1 - v0) * j / steps;
                BRepLProp_SLProps props(surface, u, v, 2, 1e-9);
                if (!props.IsCurvatureDefined()) continue;
                const double curvature = std::max(std::fabs(props.MaxCurvature()), std::fabs(props.MinCurvature()));
                if (!(curvature > tightest)) continue;
                if (insideOnly && BRepClass_FaceClassifier(face, gp_Pnt2d(u, v), 1e-7).State() != TopAbs_IN) continue;
                tightest = curvature;
            }
        }
    }
    return tightest > 0.0 ? 1.0 / tightest : -1.0;
}

}  // namespace

// Equal radii at small radii, where the first run's strips round the top's
// corner, inside their faces, tighter than their radius (their fit within
// the tolerance bends there at a quarter of it): no upright ball of that
// radius fits inside that round, and the run is refused naming the radius
// with nothing handed out and both supports as they were; where the
// strips round no tighter than the ball less the tolerance, it is built as
// OpenCASCADE's fillet of the three edges.
TEST_F(FilletBoxCornerFamily, ThreeEdgesTheTopFirstAtSmallEqualRadiiAreBuiltAsThePeersOrRefusedWhereTheStripsRoundTighter) {
    const TopFirstMember members[] = {{52, 52, 30, 0.3, 0.3, 1, true},   {52, 52, 30, 0.3, 0.3, 1, false},
                                      {45, 45, 45, 0.25, 0.25, 1, false}, {44, 44, 44, 0.3, 0.3, 1, true},
                                      {40, 40, 40, 0.5, 0.5, 1, false},   {64, 28, 41, 0.8, 0.8, 1, false}};
    for (const TopFirstMember& k : members) {
        const double round = TightestRoundOfTheTop(k, 80, true);
        std::printf("box %g x %g x %g, r %g%s: the strips' tightest round %.4f\n", k.a, k.b, k.c, k.ru,
                    k.xFirst ? "" : " (y first)", round);
        ASSERT_GT(round, 0.0);
        if (round < k.ru - 0.01) {
            ExpectTopFirstBuiltOrRefused(k, false);
        } else {
            ExpectTopFirstLikeThePeer(k);
        }
    }
}

// The upright radius equal to the top's at curvature continuity: the top's
// strips, curvature continuous to the top and the sides, curve most in their
// middle, there at a radius of 1.25 rt; the upright's contacts on the sides
// lie as far from its edge as those of a ball wider than that (the same
// fillet's contacts on a straight edge, 1.5 ru). No ball that sets such
// contacts fits inside the strips' round, so no curvature-continuous fillet
// of that radius closes the corner (one a little tighter does, as
// ThreeEdgesTheTopFirstAreBuiltRightOrRefusedNeverWrong builds at 0.83 of
// the top's and below). Each member is refused naming the radius or the
// rounded edge tighter than the fillet, not the trims that only follow from
// it, with nothing handed out and both supports as they were; the strips'
// round and the upright's reach are measured apart from the run.
TEST_F(FilletBoxCornerFamily, ThreeEdgesTheTopFirstAtEqualRadiiAndCurvatureContinuityAreRefusedNamingTheRadius) {
    const TopFirstMember members[] = {
        {40, 40, 40, 2, 2, 2, true},   {40, 40, 40, 2, 2, 2, false}, {40, 40, 40, 8, 8, 2, true},
        {40, 40, 40, 12, 12, 2, false}, {25, 60, 50, 3, 3, 2, true},  {25, 60, 50, 5, 5, 2, false},
        {60, 45, 35, 6, 6, 2, true},    {60, 45, 35, 10, 10, 2, false}, {60, 45, 35, 2, 2, 2, false}};
    for (const TopFirstMember& k : members) {
        SCOPED_TRACE(testing::Message() << "box " << k.a << " x " << k.b << " x " << k.c << ", radius " << k.ru
                                        << (k.xFirst ? "" : ", the y side first"));
        const double round = TightestRoundOfTheTop(k);
        const Straight straight = StraightRuns(0.0, k.ru, 2);
        ASSERT_GT(round, 0.0);
        ASSERT_TRUE(straight.ran);
        EXPECT_GT(straight.rise, 1.1 * round) << "the upright's reach " << straight.rise << ", the strips' round " << round;
        ExpectTopFirstBuiltOrRefused(k, true, true);
        EXPECT_TRUE(fillet_pairs::Posted("RadiusTooLargeForSupports") || fillet_pairs::Posted("FilletRadiusTooLarge") ||
                    fillet_pairs::Posted("FilletCornerAtRoundedEdgeNeedsTangency"))
            << "refused for another reason: " << fillet_feature::ErrorsSaid();
        EXPECT_FALSE(fillet_pairs::Posted("TrimmingSupportAllFails") || fillet_pairs::Posted("TrimmingSupport1Fails") ||
                     fillet_pairs::Posted("TrimmingSupport2Fails"));
    }
}

namespace {

// A member of the leaning corner run the upright first: the lean of the
// box's side in degrees, the upright radius, the foot's, the continuity,
// and whether the foot run takes the plate first.
struct LeaningUprightFirst {
    double lean, ru, rf;
    int continuity;
    bool plateFirst;
};

// The sides of the leaning corner (the side y = 0 and the side leaning by
// k.lean) with their upright edge filleted first at k.ru, and the plate
// z = 0 they stand on.
struct LeaningSides {
    bool ran = false;
    Holder sides, plate;
};

LeaningSides UprightFilletedFirst(const LeaningUprightFirst& k, bool asTheHost = false) {
    const double l = k.lean * M_PI / 180.0, t = std::tan(l), length = std::sqrt(1.0 + t * t);
    const std::vector<double> net{-100, 0, 0, 0, 0, 0, -100, 0, 100, 100 * t, 0, 100};
    const Holder sideY(UtilityTest::SurfaceBody(HevKrRefPtr<KrxNurbsDiPar>::Adopt(
        new KrxNurbsDiPar(net, fillet_test::BezierKnots(2, 0, 100), fillet_test::BezierKnots(2, 0, 100), 3, false))));
    const double leaningOrigin[3] = {0, -100, 0}, ux[3] = {1, 0, 0}, uy[3] = {0, 1, 0},
                 up[3] = {t / length, 0, 1 / length}, plateOrigin[3] = {-100, -100, 0};
    const Holder leaning(UtilityTest::SurfaceBody(fillet_test::MakePlane(leaningOrigin, uy, up, 0, 100, 0, 100 * length)));
    LeaningSides made;
    made.plate = Holder(UtilityTest::SurfaceBody(fillet_test::MakePlane(plateOrigin, ux, uy, 0, 200, 0, 200)));
    const int signY = SideOf(sideY, Krx3DPoint(-50, 0, 50), Krx3DVector(0, -1, 0));
    const int signLeaning = SideOf(leaning, Krx3DPoint(50 * t, -50, 50), Krx3DVector(-1, 0, t));
    const FeatureRun first =
        asTheHost ? fillet_feature::RunAsTheHostsDialog(sideY, leaning, signY, signLeaning, k.ru, k.continuity, false)
                  : RunAsTheFeature(sideY, leaning, signY, signLeaning, k.ru, k.continuity);
    made.ran = first.ran;
    if (first.ran) made.sides = first.op->filletResult;
    return made;
}

// The leaning box's corner (FilletLeaningBox.h: the plate z = 0, the side
// y = 0 and the side leaning over +x by `lean`) with its three edges in two
// runs: the upright edge between the two sides at ru (the ball inside the
// box), then the plate against that result at rf. The sides meet at a right
// angle whatever the lean, so the upright fillet's contacts lie ru from the
// edge square to it on both sides; the foot's contacts lie w = rf (at
// tangent continuity) up the side y = 0 and, along the leaning side, w (1
// + sin l) / cos l from its foot (at curvature continuity both as the
// same fillet leaves them on a straight edge). One valid shell whose free edges all lie
// on the model's limits (the plate's border, the sides' tops and far ends,
// the upright fillet's end section at the top); in closed form the side y
// = 0, the region of its plane between its far end x = -100, the upright
// contact x = z tan l - wu / cos l, the foot's contact z = w and the top,
// and the leaning side the rectangle (100 - wu)(100 / cos l - its foot's
// reach); every seam apart by no more than the tolerance, its normals by
// no more than 0.5 degrees, and as the shell orients them, searched
// densely; at curvature continuity the curvatures across within a tenth of
// the smaller radius's inverse. Or refused naming the joint, nothing handed
// out.
void ExpectLeaningUprightFirst(const LeaningUprightFirst& k) {
    SCOPED_TRACE(testing::Message() << "lean " << k.lean << ", upright " << k.ru << ", foot " << k.rf
                                    << ", continuity " << k.continuity << (k.plateFirst ? "" : ", the sides first"));
    const double l = k.lean * M_PI / 180.0, t = std::tan(l), length = std::sqrt(1.0 + t * t);
    const LeaningSides made = UprightFilletedFirst(k);
    ASSERT_TRUE(made.ran);
    const Holder &sides = made.sides, &plate = made.plate;
    const int plateSign = SideOf(plate, Krx3DPoint(50, 50, 0), Krx3DVector(0, 0, 1));
    const int sidesSign = SideOf(sides, Krx3DPoint(-50, 0, 50), Krx3DVector(0, 1, 0));
    const FeatureRun run = k.plateFirst ? RunAsTheFeature(plate, sides, plateSign, sidesSign, k.rf, k.continuity)
                                        : RunAsTheFeature(sides, plate, sidesSign, plateSign, k.rf, k.continuity);
    if (!run.ran) {
        EXPECT_EQ(k.continuity, 2) << "refused at tangent continuity";
        EXPECT_TRUE(fillet_pairs::Posted("FilletJointCurvatureApart"));
        EXPECT_FALSE(run.op->filletResult);
        EXPECT_FALSE(run.op->support1Trimmed);
        EXPECT_FALSE(run.op->support2Trimmed);
        return;
    }
    const Figures f = FiguresOf(run.op->filletResult);
    ASSERT_TRUE(fillet_feature::OneWholeShell(run, f));
    const Straight straightF = StraightRuns(k.lean, k.rf, k.continuity), straightU = StraightRuns(0.0, k.ru, k.continuity);
    ASSERT_TRUE(straightF.ran && straightU.ran);
    const double wf = k.continuity == 1 ? k.rf : straightF.rise, wu = k.continuity == 1 ? k.ru : straightU.rise;
    for (const gp_Pnt& m : f.freeMiddles) {
        const bool border = std::fabs(std::fabs(m.X()) - 100) < 1e-3 || std::fabs(std::fabs(m.Y()) - 100) < 1e-3 ||
                            std::fabs(m.Z() - 100) < 1e-3;
        // The upright fillet's end section square to the leaning edge, below
        // or above the sides' tops by up to wu tan l.
        const bool uprightEnd = std::fabs(m.Z() - 100) <= wu * std::fabs(t) + 1e-3 &&
                                std::fabs(m.X() - t * m.Z()) < 2.0 * wu && m.Y() > -2.0 * wu && m.Y() < 1e-3;
        EXPECT_TRUE(border || uprightEnd) << "a free edge off the model's limits at " << m.X() << ", " << m.Y()
                                          << ", " << m.Z();
    }
    const auto onY = [&](const gp_Pnt& p) { return std::fabs(p.Y()) < 1e-6 && p.Z() > 1e-6; };
    const auto onLeaning = [&](const gp_Pnt& p) { return std::fabs(p.X() - t * p.Z()) < 1e-6 && p.Z() > 1e-6; };
    const auto onPlate = [&](const gp_Pnt& p) { return std::fabs(p.Z()) < 1e-6; };
    const auto onPlane = [&](const gp_Pnt& p) { return onY(p) || onLeaning(p) || onPlate(p); };
    // At curvature continuity the foot's reach along the leaning side is the
    // same fillet's on a straight leaning edge.
    const double reach = k.continuity == 1 ? k.rf * (1.0 + std::sin(l)) / std::cos(l) : straightF.reach;
    const double yForm = (100.0 - wu * length) * (100.0 - wf) + t * (100.0 * 100.0 - wf * wf) / 2.0;
    const double leaningForm = (100.0 - wu) * (100.0 / std::cos(l) - reach);
    const Seams seams = SeamsOf(f.shape, onPlane, [](const gp_Pnt&, bool) { return false; });
    const Oriented oriented = OrientedSeamsAwayFrom(f.shape, gp_Pnt(1e9, 1e9, 1e9), 0.0);
    std::printf("lean %g, upright %g, foot %g, continuity %d%s: %zu faces; side y = 0 %.3f (%.3f), leaning side %.3f "
                "(%.3f); seams apart %.2e, normals %.3f deg (as oriented %.3f), curvatures %.2e\n",
                k.lean, k.ru, k.rf, k.continuity, k.plateFirst ? "" : " (sides first)", f.areas.size(),
                AreaWhere(f, onY), yForm, AreaWhere(f, onLeaning), leaningForm, seams.gap,
                seams.angle * 180.0 / M_PI, oriented.angle * 180.0 / M_PI, seams.curvature);
    EXPECT_NEAR(AreaWhere(f, onY), yForm, 1e-3 * yForm);
    EXPECT_NEAR(AreaWhere(f, onLeaning), leaningForm, 1e-3 * leaningForm);
    EXPECT_LE(seams.gap, 0.01);
    EXPECT_LE(seams.angle, 0.5 * M_PI / 180.0);
    EXPECT_LE(oriented.angle, 0.5 * M_PI / 180.0) << "a face turned inside out";
    if (k.continuity == 2) { EXPECT_LE(seams.curvature, 0.1 / std::min(k.ru, k.rf)); }
}

}  // namespace

TEST_F(FilletBoxCornerFamily, ThreeEdgesOfALeaningCornerTheUprightFirstAreOneShellWithTheClosedFormSides) {
    const LeaningUprightFirst members[] = {
        {-5.9, 13.5, 12.2, 1, false}, {-6.0, 15.1, 8.2, 1, true},  {0.4, 14.7, 16.7, 1, false},
        {0.8, 5.5, 5.5, 1, true},     {-8.2, 8, 10.5, 1, true},    {9.4, 3.1, 1.9, 1, true},
        {-14.8, 10.1, 10.1, 1, true}, {-6.4, 1, 1.3, 1, true},     {10.7, 24.1, 14.5, 1, true},
        {-11.9, 4.4, 2.9, 2, false},  {3.5, 6.7, 8.2, 2, false},   {7.1, 16.7, 16.7, 2, true},
        {-12, 1.4, 1.4, 2, false},    {12.7, 12.4, 17.6, 2, false}, {12, 6.2, 3.7, 2, false},
        {-2.3, 8.2, 9.2, 2, true},    {10.2, 3.6, 3.6, 2, true}};
    for (const LeaningUprightFirst& k : members) ExpectLeaningUprightFirst(k);
}

namespace {

// The refusal's messages, for a failure's text.
std::string MessagesSaid() {
    std::vector<HevKrRefPtr<HevKrErrorMessage>> messages;
    HevKrErrorMsgHandler::Instance()->CollectMessages(0, messages);
    std::string said;
    for (const auto& m : messages) {
        said += " ";
        said += m->GetId() ? m->GetId() : "?";
        for (int k = 0; k < m->GetArgumentCount(); ++k) said += " " + ToUtf8StdString(m->GetArgumentList()[k]);
    }
    return said;
}

// The box's upright fold alone: the side y = 0 (x from -100 to the leaning
// edge, 100 high, its top edge level) and the leaning side through
// (0, -100, 0) spanned by y and the leaning up direction, to height 100;
// the ball inside the box. The two sides meet square whatever the lean
// (their normals (0, 1, 0) and (1, 0, -tan)/len are orthogonal), so the
// circular fillet is a quarter cylinder of radius r round an axis leaning
// with the edge, cut by the levels z = 0 and z = 100: every generator is
// 100 len long, the fillet's area r (pi / 2) 100 len, and each side loses
// the band of width r beside the edge, r 100 len. A curvature-continuous
// section reaches further, alike on both sides by the fold's symmetry.
void ExpectFoldBuilt(double lean, double r, int k) {
    const double t = std::tan(lean * M_PI / 180.0), len = std::sqrt(1 + t * t);
    const std::vector<double> net{-100, 0, 0, 0, 0, 0, -100, 0, 100, 100 * t, 0, 100};
    const HevKrRefPtr<KrxNurbsDiPar> sideYs = HevKrRefPtr<KrxNurbsDiPar>::Adopt(
        new KrxNurbsDiPar(net, fillet_test::BezierKnots(2, 0, 100), fillet_test::BezierKnots(2, 0, 100), 3, false));
    const double leaningOrigin[3] = {0, -100, 0}, uy[3] = {0, 1, 0}, up[3] = {t / len, 0, 1 / len};
    const Holder sideY(UtilityTest::SurfaceBody(sideYs));
    const Holder sideL(UtilityTest::SurfaceBody(fillet_test::MakePlane(leaningOrigin, uy, up, 0, 100, 0, 100 * len)));
    const int ySign = SideOf(sideY, Krx3DPoint(-50, 0, 50), Krx3DVector(0, -1, 0));
    const int lSign = SideOf(sideL, Krx3DPoint(50 * t, -50, 50), Krx3DVector(-1, 0, t));
    SCOPED_TRACE("lean " + std::to_string(lean) + " r " + std::to_string(r) + " c" + std::to_string(k));
    const FeatureRun run = RunAsTheFeature(sideY, sideL, ySign, lSign, r, k);
    const Figures f = run.ran ? FiguresOf(run.op->filletResult) : Figures();
    ASSERT_TRUE(fillet_feature::OneWholeShell(run, f)) << MessagesSaid();
    const auto onY = [&](const gp_Pnt& p) { return std::fabs(p.Y()) < 1e-6; };
    const auto onL = [&](const gp_Pnt& p) { return std::fabs(p.X() - t * p.Z()) < 1e-6 * len; };
    const auto onFillet = [&](const gp_Pnt& p) { return !onY(p) && !onL(p); };
    const double yFull = 10000.0 * (1.0 + t / 2.0), lFull = 10000.0 * len;
    const double yLost = yFull - AreaWhere(f, onY), lLost = lFull - AreaWhere(f, onL);
    if (k == 1) {
        EXPECT_NEAR(yLost, 100.0 * len * r, 2e-4 * yFull);
        EXPECT_NEAR(lLost, 100.0 * len * r, 2e-4 * lFull);
        EXPECT_NEAR(AreaWhere(f, onFillet), 0.5 * M_PI * r * 100.0 * len, 2e-3 * r * 100.0);
    } else {
        EXPECT_NEAR(yLost, lLost, 2e-4 * yFull);
        EXPECT_GT(yLost, 100.0 * len * r);
        EXPECT_LT(yLost, 200.0 * len * r);
    }
    // Every free edge lies on the sides' outer limits: their far edges, the
    // levels z = 0 and z = 100; or it is the fillet's end, square to its
    // leaning axis, and the run on of the contact that ends first to its
    // side's level edge (the ends are not bounded): within the section's
    // reach of the upright edge and its rise across the strip of the level.
    const double reach = (k == 2 ? 2.0 : 1.0) * r, rise = reach * std::fabs(t) + 0.01;
    for (const gp_Pnt& m : f.freeMiddles) {
        const bool atEnd = (m.Z() < rise || m.Z() > 100 - rise) && std::hypot(m.Y(), (m.X() - t * m.Z()) / len) < reach + 0.01;
        const bool limit = std::fabs(m.Z()) < 1e-3 || std::fabs(m.Z() - 100) < 1e-3 || std::fabs(m.X() + 100) < 1e-3 ||
                           std::fabs(m.Y() + 100) < 1e-3 || atEnd;
        EXPECT_TRUE(limit) << "free edge off the limits at (" << m.X() << ", " << m.Y() << ", " << m.Z() << ")";
    }
    const Seams seams = SeamsOf(f.shape, [&](const gp_Pnt& p) { return onY(p) || onL(p); },
                                [](const gp_Pnt&, bool) { return false; });
    EXPECT_GT(seams.edges, 0);
    EXPECT_LT(seams.gap, 0.01);
    EXPECT_LT(seams.angle, 0.5 * M_PI / 180.0);
}

}  // namespace

// The plain fold between the box's two sides, leaning a little either way
// (the fillet's ends at the sides' level tops, cut across the leaning axis
// at a slant): where the contact that ends first runs on to its side's
// level edge a few hundredths past the fillet's end, the support's edge
// there is its own, not one seam with the fillet's contact.
TEST_F(FilletBoxCornerFamily, TheUprightFoldLeaningALittleIsTheQuarterCylinder) {
    struct Member {
        double lean, r;
        int k;
    };
    for (const Member& m : std::vector<Member>{{-0.1, 6.2, 1}, {-0.2, 3.5, 1}, {-0.2, 3.9, 1}, {-0.5, 2.0, 1},
                                              {0.1, 6.2, 1},  {0.2, 3.5, 1},  {0.3, 2.0, 1},  {0.5, 2.0, 1},
                                              {-0.2, 2.0, 2}, {0.1, 3.9, 2},  {0.1, 6.2, 2},  {0.2, 3.5, 2},
                                              {0.0, 3.5, 1},  {-1.0, 2.0, 1}, {1.0, 3.9, 1},  {0.0, 3.9, 2}}) {
        ExpectFoldBuilt(m.lean, m.r, m.k);
    }
}

// The same fold over leans -1..1 degrees in steps of 0.1 at several radii
// and both continuities: the contact that ends first leaves its side's
// contact edge a run on of about r tan(lean) to the level edge (a few
// thousandths to over a tenth long), and the other contact ends a hair
// short of its own side's level edge.
TEST_F(FilletBoxCornerFamily, TheUprightFoldLeaningALittleIsTheQuarterCylinderAtEveryRadius) {
    for (const int k : {1, 2}) {
        for (const double r : {2.0, 3.5, 3.9, 6.2}) {
            for (double lean = -1.0; lean <= 1.0 + 1e-9; lean += 0.1) {
                ExpectFoldBuilt(std::round(lean * 10) / 10, r, k);
            }
        }
    }
}

namespace {

// The normal curvature of `face` at p (projected onto its surface) in the
// direction d of its tangent plane, its normal turned alike `orient`; false
// where p does not lie on it (within `reach`) or it has no tangent plane
// there.
bool FaceCurvatureAt(const TopoDS_Face& face, const gp_Pnt& p, const gp_Vec& d, const gp_Dir& orient,
                     double& curvature, double reach = 1e-4) {
    GeomAPI_ProjectPointOnSurf projection(p, BRep_Tool::Surface(face));
    if (projection.NbPoints() == 0 || !(projection.LowerDistance() < reach)) return false;
    double u = 0.0, v = 0.0;
    projection.LowerDistanceParameters(u, v);
    const BRepAdaptor_Surface surface(face);
    gp_Pnt at;
    gp_Dir n;
    if (!FaceNormal(surface, face, u, v, at, n)) return false;
    if (n.Dot(orient) < 0.0) n.Reverse();
    return CurvatureAcross(surface, u, v, d, n, curvature);
}

// The curvatures across the joints of a leaning corner's foot (its result
// converted to OpenCASCADE, `f`), as ExpectFootCurvatureContinuousOntoTheUpright
// measures them: between the foot's own faces, searched densely to the
// joints' ends, within a tenth of 1 / rf; and at each joint's end on the
// sides, both faces bending across it as the side faces there do, within
// the same.
void ExpectFootJointsCurvatureContinuous(const Figures& f, const LeaningUprightFirst& k) {
    const double t = std::tan(k.lean * M_PI / 180.0), length = std::sqrt(1.0 + t * t);
    // The foot's faces: off the three planes and low on the sides (the
    // upright fillet's faces run up to the top).
    const auto onPlane = [&](const gp_Pnt& p) {
        return std::fabs(p.Y()) < 1e-6 || std::fabs(p.X() - t * p.Z()) < 1e-6 * length || std::fabs(p.Z()) < 1e-6;
    };
    std::vector<gp_Pnt> footInside;
    std::vector<TopoDS_Face> sideFaces;
    for (TopExp_Explorer it(f.shape, TopAbs_FACE); it.More(); it.Next()) {
        const TopoDS_Face face = TopoDS::Face(it.Current());
        const gp_Pnt inside = PointInside(face);
        Bnd_Box box;
        BRepBndLib::Add(face, box);
        double x0, y0, z0, x1, y1, z1;
        box.Get(x0, y0, z0, x1, y1, z1);
        if (!onPlane(inside) && z1 < 50.0) {
            footInside.push_back(inside);
        } else if (!(std::fabs(inside.Z()) < 1e-6)) {
            sideFaces.push_back(face);
        }
    }
    ASSERT_GE(footInside.size(), 3u);
    const auto isFoot = [&](const gp_Pnt& p) {
        for (const gp_Pnt& q : footInside) {
            if (q.Distance(p) < 1e-9) return true;
        }
        return false;
    };
    const double within = 0.1 / k.rf;
    double apart = 0.0;
    int joints = 0;
    for (const CurvatureApart& e : FilletCurvaturesApartToTheEnds(f.shape, [&](const gp_Pnt& p) { return !isFoot(p); })) {
        ++joints;
        apart = std::max(apart, e.apart);
        EXPECT_LE(e.apart, within) << "curvatures across a joint apart at " << e.at.X() << ", " << e.at.Y() << ", "
                                   << e.at.Z();
    }
    EXPECT_GE(joints, 2);
    // At the sides' end of each joint (its end off the plate), across it.
    double railApart = 0.0;
    int railEnds = 0;
    fillet_figures::ForEachSharedEdge(f.shape, [&](const TopoDS_Edge& edge, const TopoDS_Face& f0, const TopoDS_Face& f1) {
        if (!isFoot(PointInside(f0)) || !isFoot(PointInside(f1))) return;
        const BRepAdaptor_Curve along(edge);
        const double t0 = along.FirstParameter(), t1 = along.LastParameter();
        const double at = along.Value(t0).Z() > along.Value(t1).Z() ? t0 : t1;
        gp_Pnt p;
        gp_Vec tangent;
        along.D1(at, p, tangent);
        const BRepAdaptor_Surface s0(f0);
        const BRepAdaptor_Curve2d c0(edge, f0);
        gp_Pnt q;
        gp_Dir n;
        ASSERT_TRUE(FaceNormal(s0, f0, c0.Value(at).X(), c0.Value(at).Y(), q, n));
        const gp_Vec across = gp_Vec(n).Crossed(tangent).Normalized();
        double kSide = 0.0;
        bool onSide = false;
        for (const TopoDS_Face& side : sideFaces) onSide = onSide || FaceCurvatureAt(side, p, across, n, kSide);
        ASSERT_TRUE(onSide) << "no side face at the joint's end " << p.X() << ", " << p.Y() << ", " << p.Z();
        // The joint's edge lies on one of its faces, and on the other within
        // the tolerance the strips are joined at (0.0055 at a joint's end
        // of one foot as the host's dialog runs it, where the feature's
        // lies on both): the curvature is read at the nearest point.
        for (const TopoDS_Face& face : {f0, f1}) {
            double kFoot = 0.0;
            ASSERT_TRUE(FaceCurvatureAt(face, p, across, n, kFoot, 0.01));
            railApart = std::max(railApart, std::fabs(kFoot - kSide));
            EXPECT_LE(std::fabs(kFoot - kSide), within)
                << "the foot bends across its joint otherwise than the side at " << p.X() << ", " << p.Y() << ", "
                << p.Z();
        }
        ++railEnds;
    });
    EXPECT_GE(railEnds, 2);
    std::printf("lean %g, upright %g, foot %g%s: %d joints, curvatures across %.5f apart, at the sides %.5f from "
                "theirs (within %.5f)\n",
                k.lean, k.ru, k.rf, k.plateFirst ? "" : " (sides first)", joints, apart, railApart, within);
}

// A leaning corner's foot at curvature continuity (the upright edge first
// at ru, then the foot along both sides at rf, as ExpectLeaningUprightFirst
// runs them) whose strips pass from each flat side onto the upright fillet:
// that fillet is curvature continuous to the sides, so an exact foot is too
// across those joints (its curvatures equal its supports' along its rails,
// in every direction, and the supports' agree where the upright fillet
// meets a side). Built as one valid shell with the sides in closed form,
// every seam within the tolerances (ExpectLeaningUprightFirst); measured
// on the result converted to OpenCASCADE, the curvatures across each joint
// between the foot's own faces, searched densely to its ends, lie within a
// tenth of the foot's ball curvature 1 / rf; and where a joint meets the
// sides, both of the foot's faces bend across it as the side faces there
// do, within the same.
void ExpectFootCurvatureContinuousOntoTheUpright(const LeaningUprightFirst& k) {
    SCOPED_TRACE(testing::Message() << "lean " << k.lean << ", upright " << k.ru << ", foot " << k.rf
                                    << (k.plateFirst ? "" : ", the sides first"));
    ExpectLeaningUprightFirst(k);
    const LeaningSides made = UprightFilletedFirst(k);
    ASSERT_TRUE(made.ran);
    const int plateSign = SideOf(made.plate, Krx3DPoint(50, 50, 0), Krx3DVector(0, 0, 1));
    const int sidesSign = SideOf(made.sides, Krx3DPoint(-50, 0, 50), Krx3DVector(0, 1, 0));
    const FeatureRun run = k.plateFirst
                               ? RunAsTheFeature(made.plate, made.sides, plateSign, sidesSign, k.rf, k.continuity)
                               : RunAsTheFeature(made.sides, made.plate, sidesSign, plateSign, k.rf, k.continuity);
    ASSERT_TRUE(run.ran) << MessagesSaid();
    const Figures f = FiguresOf(run.op->filletResult);
    ASSERT_TRUE(f.converted);
    ExpectFootJointsCurvatureContinuous(f, k);
}

}  // namespace

// Leaning corners at curvature continuity, the upright edge first and then
// the foot, whose foot passes from each flat side onto the upright fillet
// at a joint of its strips, over leans either way, radii and either support
// first; each was refused for those joints before their strips were bent
// to meet across them.
TEST_F(FilletBoxCornerFamily, ALeaningCornersFootMeetsCurvatureContinuouslyWhereItRollsOntoTheUprightFillet) {
    const LeaningUprightFirst members[] = {
        {-6.3, 4.4, 8.8, 2, true},   {1.5, 2.7, 15.1, 2, true},   {-4.1, 4.7, 18.4, 2, false},
        {3.5, 1.9, 3.5, 2, true},    {-6.0, 5.9, 18.0, 2, false}, {4.5, 2.0, 15.5, 2, true},
        {-23.9, 2.2, 5.5, 2, true},  {-22.1, 12.3, 21.2, 2, true}, {12.9, 1.7, 3.4, 2, true},
        {24.6, 8.0, 15.7, 2, false}, {36.1, 21.6, 20.9, 2, true}, {14.0, 8.9, 17.6, 2, false},
        {-5.5, 9.2, 17.8, 2, false}, {1.0, 2.7, 12.2, 2, false}, {-9.4, 2.9, 12.6, 2, true}};
    for (const LeaningUprightFirst& k : members) ExpectFootCurvatureContinuousOntoTheUpright(k);
}

namespace {

// The rolling ball's check of a leaning corner's foot (the upright edge
// first at ru, then the plate against that result at rf, as
// ExpectLeaningUprightFirst runs them), measured on the results converted
// to OpenCASCADE and independent of how the strips were made. A fillet of
// radius rf between the plate z = 0 and the filleted sides is the envelope
// of a ball of radius rf touching both: at a point P of a foot face with
// unit normal n the ball's centre C = P + rf n (n turned into the box) lies
// rf from the plate (C's height) and rf from the sides as given before the
// foot (OpenCASCADE's distance to their faces, the upright fillet's
// included), and no point of the foot lies nearer C than P. The centre
// through the normal carries the normal's own error, rf times its angle;
// so C is also moved onto the centre path itself (Newton on both
// distances, square to the path), and P's distance from that ball, |PC| -
// rf, is how far P lies off the exact fillet. Each foot face is sampled
// 201 x 31 over its domain, points outside its trims left out.
struct BallMiss {
    double throughNormal = 0.0;  // the largest miss of C = P + rf n, either support
    double offBall = 0.0;        // the largest distance of P off the exact fillet
    double nearer = 0.0;         // the most a foot point lies nearer a centre than rf
    gp_Pnt at, offAt, unsettledAt;
    int points = 0, unsettled = 0;
};

// A curvature-continuous foot's section is no arc, but its contacts are
// still a ball's: the contact ball of radius R, rolling on the plate and
// the sides, touches them along the foot's two rails. Along the foot's
// rail on the plate (its edges there, 401 points each) the ball standing
// on the plate at a contact A, C = A + R z, lies R from the sides; along
// its rail on the sides the ball touching them at a contact B, centred R
// along their normal there, stands on the plate (C's height is R). The
// largest misses, with where they are.
struct RailBalls {
    double plateMiss = 0.0, sidesMiss = 0.0;
    gp_Pnt plateMissAt, sidesMissAt;
    int points = 0, sidePoints = 0;
};

// Samples along and across each foot face.
const int ballAlong = 200, ballAcross = 30;

BallMiss RollTheBallOverTheFoot(const TopoDS_Shape& result, const TopoDS_Shape& sides, double lean, double rf) {
    BallMiss miss;
    const double t = std::tan(lean * M_PI / 180.0), length = std::sqrt(1.0 + t * t);
    const auto onPlane = [&](const gp_Pnt& p) {
        return std::fabs(p.Y()) < 1e-6 || std::fabs(p.X() - t * p.Z()) < 1e-6 * length || std::fabs(p.Z()) < 1e-6;
    };
    BRep_Builder builder;
    TopoDS_Compound foot;
    builder.MakeCompound(foot);
    std::vector<TopoDS_Face> faces;
    for (TopExp_Explorer it(result, TopAbs_FACE); it.More(); it.Next()) {
        const TopoDS_Face face = TopoDS::Face(it.Current());
        Bnd_Box box;
        BRepBndLib::Add(face, box);
        double x0, y0, z0, x1, y1, z1;
        box.Get(x0, y0, z0, x1, y1, z1);
        if (!onPlane(PointInside(face)) && z1 < 50.0) {
            faces.push_back(face);
            builder.Add(foot, face);
        }
    }
    EXPECT_GE(faces.size(), 2u) << "no foot found";
    fillet_figures::PointToShape toSides(sides), toFoot(foot);
    // The distance from c to the sides and its nearest point there.
    const auto sidesFoot = [&](const gp_Pnt& c, gp_Pnt& q) {
        if (!toSides.Perform(c)) return -1.0;
        q = toSides.Point();
        return toSides.Value();
    };
    for (const TopoDS_Face& face : faces) {
        const BRepAdaptor_Surface surface(face);
        double u0, u1, v0, v1;
        BRepTools::UVBounds(face, u0, u1, v0, v1);
        BRepClass_FaceClassifier classifier;
        for (int a = 0; a <= ballAlong; ++a) {
            for (int b = 0; b <= ballAcross; ++b) {
                const double u = u0 + (u1 - u0) * a / double(ballAlong), v = v0 + (v1 - v0) * b / double(ballAcross);
                classifier.Perform(face, gp_Pnt2d(u, v), 1e-9);
                if (classifier.State() == TopAbs_OUT) continue;
                gp_Pnt p;
                gp_Dir n;
                if (!FaceNormal(surface, face, u, v, p, n)) continue;
                // Into the box: the side of the normal whose centre is higher
                // lies over the plate where the foot's section turns down.
                gp_Pnt best, bestFoot;
                double bestMiss = 1e100;
                for (const double sign : {1.0, -1.0}) {
                    const gp_Pnt c = p.Translated(gp_Vec(n) * (sign * rf));
                    gp_Pnt q;
                    const double d = sidesFoot(c, q);
                    if (d < 0.0) continue;
                    const double m = std::max(std::fabs(c.Z() - rf), std::fabs(d - rf));
                    if (m < bestMiss) bestMiss = m, best = c, bestFoot = q;
                }
                if (!(bestMiss < 1e99)) continue;
                ++miss.points;
                if (bestMiss > miss.throughNormal) miss.throughNormal = bestMiss, miss.at = p;
                // Onto the centre path: both distances rf, moving square to
                // the path (the two distances' gradients span that plane).
                gp_Pnt c = best, q = bestFoot;
                bool settled = false;
                for (int step = 0; step < 8; ++step) {
                    const double d2 = c.Distance(q);
                    if (d2 < 1e-12) break;
                    const gp_Vec g1(0, 0, 1), g2 = gp_Vec(q, c) / d2, s = g1.Crossed(g2);
                    if (s.Magnitude() < 1e-6) break;
                    // Solve g1.x = rf - z, g2.x = rf - d2, s.x = 0.
                    const gp_Mat m(g1.XYZ(), g2.XYZ(), s.XYZ());
                    const gp_Mat rows = m.Transposed();
                    if (std::fabs(rows.Determinant()) < 1e-12) break;
                    const gp_XYZ x = rows.Inverted() * gp_XYZ(rf - c.Z(), rf - d2, 0.0);
                    c.Translate(gp_Vec(x));
                    const double d = sidesFoot(c, q);
                    if (d < 0.0) break;
                    if (std::fabs(c.Z() - rf) < 1e-7 && std::fabs(d - rf) < 1e-7) {
                        settled = true;
                        break;
                    }
                }
                if (!settled || c.Distance(best) > 0.5 * rf) {
                    if (miss.unsettled++ == 0) miss.unsettledAt = p;
                    continue;
                }
                const double off = std::fabs(p.Distance(c) - rf);
                if (off > miss.offBall) miss.offBall = off, miss.offAt = p;
                if (a % 4 == 0 && b % 3 == 0) {
                    if (toFoot.Perform(c)) {
                        miss.nearer = std::max(miss.nearer, p.Distance(c) - toFoot.Value());
                    }
                }
            }
        }
    }
    return miss;
}

RailBalls BallsAlongTheRails(const TopoDS_Shape& result, const TopoDS_Shape& sides, double lean, double R) {
    RailBalls balls;
    const double t = std::tan(lean * M_PI / 180.0), length = std::sqrt(1.0 + t * t);
    const auto onPlane = [&](const gp_Pnt& p) {
        return std::fabs(p.Y()) < 1e-6 || std::fabs(p.X() - t * p.Z()) < 1e-6 * length || std::fabs(p.Z()) < 1e-6;
    };
    std::vector<TopoDS_Face> faces;
    for (TopExp_Explorer it(result, TopAbs_FACE); it.More(); it.Next()) {
        const TopoDS_Face face = TopoDS::Face(it.Current());
        Bnd_Box box;
        BRepBndLib::Add(face, box);
        double x0, y0, z0, x1, y1, z1;
        box.Get(x0, y0, z0, x1, y1, z1);
        if (!onPlane(PointInside(face)) && z1 < 50.0) {
            faces.push_back(face);
        }
    }
    fillet_figures::PointToShape toSides(sides);
    std::vector<gp_Pnt> plateRail, sidesRail;
    for (const TopoDS_Face& face : faces) {
        for (TopExp_Explorer e(face, TopAbs_EDGE); e.More(); e.Next()) {
            const TopoDS_Edge edge = TopoDS::Edge(e.Current());
            if (BRep_Tool::Degenerated(edge)) continue;
            const BRepAdaptor_Curve curve(edge);
            const double t0 = curve.FirstParameter(), t1 = curve.LastParameter();
            bool onPlate = true, onSides = true;
            for (int i = 0; i <= 8 && onPlate; ++i) onPlate = std::fabs(curve.Value(t0 + (t1 - t0) * i / 8.0).Z()) < 1e-5;
            for (int i = 0; i <= 8 && onSides && !onPlate; ++i) {
                onSides = toSides.Perform(curve.Value(t0 + (t1 - t0) * i / 8.0)) && toSides.Value() < 0.02;
            }
            if (!onPlate && onSides) {
                for (int i = 0; i <= 400; ++i) {
                    const gp_Pnt b = curve.Value(t0 + (t1 - t0) * i / 400.0);
                    if (std::fabs(b.X()) < 95.0 && std::fabs(b.Y()) < 95.0) sidesRail.push_back(b);
                }
            }
            if (!onPlate) continue;
            for (int i = 0; i <= 400; ++i) {
                const gp_Pnt a = curve.Value(t0 + (t1 - t0) * i / 400.0);
                if (std::fabs(a.X()) < 95.0 && std::fabs(a.Y()) < 95.0) plateRail.push_back(a);
            }
        }
    }
    balls.points = static_cast<int>(plateRail.size());
    // The ball of that radius standing on the plate at each plate contact
    // touches the sides; the one touching the sides at each of their
    // contacts (along the sides' normal there, into the box) stands on the
    // plate.
    for (const gp_Pnt& a : plateRail) {
        const gp_Pnt c = a.Translated(gp_Vec(0, 0, R));
        if (!toSides.Perform(c)) continue;
        const double m = std::fabs(toSides.Value() - R);
        if (m > balls.plateMiss) balls.plateMiss = m, balls.plateMissAt = a;
    }
    for (const gp_Pnt& b : sidesRail) {
        if (!toSides.Perform(b) || toSides.SupportType() != BRepExtrema_IsInFace) continue;
        const TopoDS_Face side = TopoDS::Face(toSides.Support());
        double u = 0.0, v = 0.0;
        toSides.ParOnFace(u, v);
        gp_Pnt q;
        gp_Dir n;
        if (!FaceNormal(BRepAdaptor_Surface(side), side, u, v, q, n)) continue;
        double m = 1e100;
        for (const double sign : {1.0, -1.0}) m = std::min(m, std::fabs(q.Z() + sign * R * n.Z() - R));
        ++balls.sidePoints;
        if (m > balls.sidesMiss) balls.sidesMiss = m, balls.sidesMissAt = b;
    }
    return balls;
}

// The foot of ExpectLeaningUprightFirst's member, built or refused; where
// built, rolled over by the ball. Whether it was built.
bool ExpectFootOnTheRollingBall(const LeaningUprightFirst& k, double within, bool mustBuild) {
    SCOPED_TRACE(testing::Message() << "lean " << k.lean << ", upright " << k.ru << ", foot " << k.rf
                                    << ", continuity " << k.continuity << (k.plateFirst ? "" : ", the sides first"));
    const LeaningSides made = UprightFilletedFirst(k);
    EXPECT_TRUE(made.ran);
    if (!made.ran) return false;
    std::string why;
    const TopoDS_Shape sides = fillet_peer::ShapeOfBody(made.sides, why);
    EXPECT_FALSE(sides.IsNull()) << why;
    if (sides.IsNull()) return false;
    const int plateSign = SideOf(made.plate, Krx3DPoint(50, 50, 0), Krx3DVector(0, 0, 1));
    const int sidesSign = SideOf(made.sides, Krx3DPoint(-50, 0, 50), Krx3DVector(0, 1, 0));
    const FeatureRun run = k.plateFirst
                               ? RunAsTheFeature(made.plate, made.sides, plateSign, sidesSign, k.rf, k.continuity)
                               : RunAsTheFeature(made.sides, made.plate, sidesSign, plateSign, k.rf, k.continuity);
    if (!run.ran) {
        std::printf("lean %g, upright %g, foot %g, c%d%s: refused%s\n", k.lean, k.ru, k.rf, k.continuity,
                    k.plateFirst ? "" : " (sides first)", MessagesSaid().c_str());
        EXPECT_FALSE(mustBuild) << "refused:" << MessagesSaid();
        EXPECT_FALSE(run.op->filletResult);
        EXPECT_FALSE(run.op->support1Trimmed);
        EXPECT_FALSE(run.op->support2Trimmed);
        return false;
    }
    const Figures f = FiguresOf(run.op->filletResult);
    EXPECT_TRUE(f.converted);
    if (!f.converted) return true;
    if (k.continuity == 2) {
        // The contact ball is the one whose contacts a straight foot of the
        // same fillet makes on the square edge between the plate and a
        // plane side: its contacts lie its radius from the edge.
        const Straight straight = StraightRuns(0.0, k.rf, 2);
        EXPECT_TRUE(straight.ran);
        if (!straight.ran) return true;
        const RailBalls b = BallsAlongTheRails(f.shape, sides, k.lean, straight.rise);
        std::printf("lean %g, upright %g, foot %g, c%d%s: contact ball %.4f; plate contacts off it %.5f at (%.2f, "
                    "%.2f), the sides' (%d) %.5f at (%.2f, %.2f, %.2f)\n",
                    k.lean, k.ru, k.rf, k.continuity, k.plateFirst ? "" : " (sides first)", straight.rise,
                    b.plateMiss, b.plateMissAt.X(), b.plateMissAt.Y(), b.sidePoints, b.sidesMiss, b.sidesMissAt.X(),
                    b.sidesMissAt.Y(), b.sidesMissAt.Z());
        EXPECT_GT(b.points, 400);
        EXPECT_GT(b.sidePoints, 400);
        EXPECT_LE(b.plateMiss, within) << "the plate's contact off the ball at " << b.plateMissAt.X() << ", "
                                       << b.plateMissAt.Y();
        EXPECT_LE(b.sidesMiss, within) << "the sides' contact off the ball at " << b.sidesMissAt.X() << ", "
                                       << b.sidesMissAt.Y() << ", " << b.sidesMissAt.Z();
        return true;
    }
    const BallMiss m = RollTheBallOverTheFoot(f.shape, sides, k.lean, k.rf);
    std::printf("lean %g, upright %g, foot %g, c%d%s: %d points (%d unsettled), ball through the normal %.4f at "
                "(%.2f, %.2f, %.2f), off the exact fillet %.5f at (%.2f, %.2f, %.2f), nearer %.5f, first unsettled (%.2f, %.2f, %.2f)\n",
                k.lean, k.ru, k.rf, k.continuity, k.plateFirst ? "" : " (sides first)", m.points, m.unsettled,
                m.throughNormal, m.at.X(), m.at.Y(), m.at.Z(), m.offBall, m.offAt.X(), m.offAt.Y(), m.offAt.Z(),
                m.nearer, m.unsettledAt.X(), m.unsettledAt.Y(), m.unsettledAt.Z());
    EXPECT_GT(m.points, 300);
    EXPECT_EQ(m.unsettled, 0);
    // Through the normal the centre carries the normal's error too, within
    // the angle tolerance of the feature's run.
    EXPECT_LE(m.throughNormal, within + k.rf * std::sin(0.5 * M_PI / 180.0));
    EXPECT_LE(m.offBall, within) << "the foot off the rolling ball's fillet at " << m.offAt.X() << ", "
                                 << m.offAt.Y() << ", " << m.offAt.Z();
    EXPECT_LE(m.nearer, within) << "a foot point nearer a ball's centre than its radius";
    return true;
}

}  // namespace

// Leaning corners' feet, the upright edge first, against the ball that
// rolls along them (RollTheBallOverTheFoot, BallsAlongThePlateRail):
// leans either way, radii 1.4 to 24, either support first. At tangent
// continuity every point of the foot lies on the ball's fillet within the
// tolerance; at curvature continuity both contacts are the contact ball's
// along the whole chain, over the flat side and over the upright fillet
// (among them three whose strip over the upright the joint improver moved
// by over ten times the tolerance, and three that are refused for their
// joints' curvature: their upright fillets, 1.4 to 6.8, are small beside
// the foot's 20 to 22, and from the joint on the foot's section must take
// at once the rising curvature of the upright fillet under its contact,
// so its sections change their shape there as fast as they move on; the
// strips meet with normals 73, 38 and 12.6 degrees apart, the sections
// themselves turned so, not their fit). Built where they are built now;
// a refusal hands nothing out. Among those at tangent continuity, one
// (lean 37.6) whose strip over the upright fillet the joint improver moved
// 0.2 off the fillet to meet its neighbour tangentially, and which was
// handed out so.
TEST_F(FilletBoxCornerFamily, ALeaningCornersFootLiesOnTheRollingBallWhereItRollsOverTheUprightFillet) {
    struct Member {
        LeaningUprightFirst k;
        bool mustBuild;
    };
    const Member members[] = {
        {{-22.1, 12.3, 21.2, 2, true}, true},   {{24.6, 8.0, 15.7, 2, false}, true},
        {{36.1, 21.6, 20.9, 2, true}, true},    {{-19.2, 1.4, 20.4, 2, false}, false},
        {{13.7, 2.3, 21.1, 2, false}, false},   {{-20.1, 6.8, 21.5, 2, false}, false},
        {{-18.7, 22.4, 13.9, 2, true}, true},   {{-20.5, 23.7, 19.9, 2, false}, true},
        {{-21.8, 22.8, 16.0, 1, true}, true},   {{36.9, 19.7, 17.8, 1, false}, true},
        {{26.1, 12.3, 8.4, 1, false}, true},    {{-5.9, 13.5, 12.2, 1, false}, true},
        {{9.4, 3.1, 1.9, 1, true}, true},      {{37.6, 12.2, 17.4, 1, true}, false}};
    for (const Member& m : members) ExpectFootOnTheRollingBall(m.k, 0.01, m.mustBuild);
}

namespace {

// A leaning corner's foot in two runs (the upright edge, then the plate
// against that result), both set up as the feature sets them up or, with
// `asTheHost`, as the host's dialog does, at the feature's tolerances. Built, the foot lies on the ball measured densely
// over the faces handed out (at tangent continuity every point on the
// rolling ball's fillet, RollTheBallOverTheFoot; at curvature continuity
// both contact edges on the contact ball's, BallsAlongTheRails) within the
// tolerance, and the figure the run reports is no smaller than that
// distance less a small share of the tolerance (at curvature continuity,
// where the run reads the same contacts against the same ball, a
// hundredth; at tangent continuity, where this measure reads the whole
// foot and not its contacts alone, a tenth). Refused, a cause is named
// (other than `notSaid` where given), nothing is handed out and both
// supports are as they were. With `mustBuild` the foot is to be built, and
// at curvature continuity its joints are measured too
// (ExpectFootJointsCurvatureContinuous).
void ExpectFootOnTheBallOrRefused(const LeaningUprightFirst& k, bool asTheHost, bool mustBuild = false,
                                  const char* notSaid = nullptr) {
    SCOPED_TRACE(testing::Message() << "lean " << k.lean << ", upright " << k.ru << ", foot " << k.rf
                                    << ", continuity " << k.continuity << (k.plateFirst ? "" : ", the sides first")
                                    << (asTheHost ? ", as the host's dialog" : ", as the feature"));
    constexpr double kTolerance = 0.01;
    const LeaningSides made = UprightFilletedFirst(k, asTheHost);
    const char* setUp = asTheHost ? "host" : "feature";
    if (!made.ran) {
        std::printf("%s: lean %g, upright %g, foot %g, c%d: the upright refused%s\n", setUp, k.lean, k.ru, k.rf,
                    k.continuity, MessagesSaid().c_str());
        EXPECT_FALSE(fillet_feature::ErrorsSaid().empty()) << "the upright refused without a cause";
        return;
    }
    std::string why;
    const TopoDS_Shape sides = fillet_peer::ShapeOfBody(made.sides, why);
    ASSERT_FALSE(sides.IsNull()) << why;
    const Figures plateBefore = FiguresOf(made.plate), sidesBefore = FiguresOf(made.sides);
    const int plateSign = SideOf(made.plate, Krx3DPoint(50, 50, 0), Krx3DVector(0, 0, 1));
    const int sidesSign = SideOf(made.sides, Krx3DPoint(-50, 0, 50), Krx3DVector(0, 1, 0));
    const auto footRun = [&](const Holder& first, const Holder& second, int sign1, int sign2) {
        return asTheHost ? fillet_feature::RunAsTheHostsDialog(first, second, sign1, sign2, k.rf, k.continuity, false)
                         : RunAsTheFeature(first, second, sign1, sign2, k.rf, k.continuity);
    };
    const FeatureRun run = k.plateFirst ? footRun(made.plate, made.sides, plateSign, sidesSign)
                                        : footRun(made.sides, made.plate, sidesSign, plateSign);
    if (!run.ran) {
        std::printf("%s: lean %g, upright %g, foot %g, c%d%s: refused%s\n", setUp, k.lean, k.ru, k.rf, k.continuity,
                    k.plateFirst ? "" : " (sides first)", MessagesSaid().c_str());
        EXPECT_FALSE(mustBuild) << "refused:" << MessagesSaid();
        EXPECT_FALSE(fillet_feature::ErrorsSaid().empty()) << "refused without a cause";
        if (notSaid != nullptr) {
            EXPECT_EQ(fillet_feature::ErrorsSaid().find(notSaid), std::string::npos)
                << "refused for " << notSaid << ":" << MessagesSaid();
        }
        EXPECT_FALSE(run.op->filletResult);
        EXPECT_FALSE(run.op->support1Trimmed);
        EXPECT_FALSE(run.op->support2Trimmed);
        const Figures plateAfter = FiguresOf(made.plate), sidesAfter = FiguresOf(made.sides);
        EXPECT_EQ(plateAfter.areas, plateBefore.areas);
        EXPECT_EQ(sidesAfter.areas, sidesBefore.areas);
        EXPECT_EQ(sidesAfter.freeBoundary, sidesBefore.freeBoundary);
        return;
    }
    const Figures f = FiguresOf(run.op->filletResult);
    ASSERT_TRUE(f.converted);
    double d[8];
    int n[10];
    run.op->GetResultStatistics(d[0], d[1], d[2], d[3], d[4], d[5], n[0], n[1], n[2], n[3], d[6], d[7], n[4], n[5],
                                n[6], n[7], n[8], n[9]);
    const double reported = d[0];
    double off = 0.0;
    gp_Pnt at;
    if (k.continuity == 2) {
        const Straight straight = StraightRuns(0.0, k.rf, 2);
        ASSERT_TRUE(straight.ran);
        const RailBalls b = BallsAlongTheRails(f.shape, sides, k.lean, straight.rise);
        EXPECT_GT(b.points, 400);
        EXPECT_GT(b.sidePoints, 400);
        off = std::max(b.plateMiss, b.sidesMiss);
        at = b.plateMiss > b.sidesMiss ? b.plateMissAt : b.sidesMissAt;
    } else {
        const BallMiss m = RollTheBallOverTheFoot(f.shape, sides, k.lean, k.rf);
        EXPECT_GT(m.points, 300);
        EXPECT_EQ(m.unsettled, 0);
        off = m.offBall;
        at = m.offAt;
        EXPECT_LE(m.nearer, kTolerance) << "a foot point nearer a ball's centre than its radius";
    }
    std::printf("%s: lean %g, upright %g, foot %g, c%d%s: built, off the ball %.5f at (%.2f, %.2f, %.2f), "
                "reported %.5f\n",
                setUp, k.lean, k.ru, k.rf, k.continuity, k.plateFirst ? "" : " (sides first)", off, at.X(), at.Y(), at.Z(),
                reported);
    EXPECT_LE(off, kTolerance) << "the foot off the ball at " << at.X() << ", " << at.Y() << ", " << at.Z();
    const double share = k.continuity == 2 ? 0.01 : 0.1;
    EXPECT_GE(reported, off - share * kTolerance) << "the run reported less than the foot lies off the ball";
    if (mustBuild && k.continuity == 2) ExpectFootJointsCurvatureContinuous(f, k);
}

}  // namespace

// Leaning corners' feet, both runs set up as the feature does and as the
// host's dialog does: leans from 5 to 20 degrees either way, upright radii
// 1.5 to 8 and feet 6 to 22, both continuities, either support first.
TEST_F(FilletBoxCornerFamily, ALeaningCornersFootLiesOnTheBallWithinItsReportedFigureOrIsRefusedWhateverTheSetUp) {
    const LeaningUprightFirst members[] = {
        {13.7, 2.3, 21.1, 2, true},  {5.2, 3.0, 12.0, 2, false},  {18.8, 1.5, 20.0, 2, false},
        {-16.3, 6.2, 9.4, 2, false}, {11.1, 2.6, 19.3, 1, false}, {19.5, 8.0, 6.3, 1, false},
        {-13.9, 2.1, 22.0, 1, false}, {14.5, 2.0, 20.4, 2, false}};
    for (const LeaningUprightFirst& k : members) {
        for (const bool asTheHost : {true, false}) ExpectFootOnTheBallOrRefused(k, asTheHost);
    }
}

// Leaning corners' feet whose contact passes from a side onto a small
// curvature-continuous upright fillet under a much larger foot. The
// contact's path turns sharply there within a fraction of the strip's
// section spacing (about 30 degrees within the first quarter of a spacing
// of 0.32): the fitted strip's rail ran on along its support between two
// sections, off the ball's contact, while the fit's own figure, read at the
// sections, stayed inside the tolerance. The foot at 13.7 degrees (upright
// 2.3, foot 21.1, the sides first) as the host's dialog sets it up was
// handed out 0.0142 off the ball with 0.0037 reported, the one at 10.6
// degrees (upright 1.8, foot 16.2) 0.0124 off with 0.0008 reported; the
// others 0.006 to 0.008 off with less reported than that. The member at
// tangent continuity keeps to the ball.
TEST_F(FilletBoxCornerFamily, ALeaningCornersFootWhoseRailSlidesOffTheContactLiesOnTheBallWithinItsReportedFigureOrIsRefused) {
    const LeaningUprightFirst members[] = {{13.7, 2.3, 21.1, 2, false}, {-9.6, 4.1, 17.5, 2, true},
                                           {-11.3, 3.4, 18.6, 2, false}, {-7.8, 4.6, 16.4, 2, true},
                                           {10.6, 1.8, 16.2, 2, true},   {9.1, 3.2, 19.4, 1, false}};
    for (const LeaningUprightFirst& k : members) {
        for (const bool asTheHost : {true, false}) ExpectFootOnTheBallOrRefused(k, asTheHost);
    }
}

// More of that family at curvature continuity: small upright fillets (1.6
// to 4.4) under feet four to twelve times as large, leans from 6 to 16
// degrees either way, either support first. Where the contact passes from
// a side onto the upright fillet it turns within a fraction of the strip's
// section spacing; each foot lies on the ball within the tolerance
// (BallsAlongTheRails: the ball standing on the plate at each plate contact
// touches the sides, the one touching the sides at each side contact stands
// on the plate) with a reported figure covering that distance, or is
// refused with its reason and nothing changed.
TEST_F(FilletBoxCornerFamily, LeaningCornersFeetAtCurvatureContinuityOverSmallUprightFilletsLieOnTheBallOrAreRefused) {
    const LeaningUprightFirst members[] = {{12.2, 2.0, 19.6, 2, true},  {15.8, 1.6, 18.7, 2, false},
                                           {-14.4, 2.8, 20.3, 2, false}, {8.4, 2.4, 17.2, 2, false},
                                           {-6.3, 4.4, 15.1, 2, true},  {11.5, 3.1, 21.8, 2, true},
                                           {-12.9, 3.6, 16.8, 2, true}};
    for (const LeaningUprightFirst& k : members) {
        for (const bool asTheHost : {true, false}) ExpectFootOnTheBallOrRefused(k, asTheHost);
    }
}

// Leaning corners' feet at curvature continuity whose contact on the sides
// rolls from a flat side onto a small upright fillet (1.6 to 3.3 under feet
// of 16.9 to 21.1, leans 8.8 to 15.8 degrees either way, either support
// first, as the host's dialog and as the feature set the runs up). The
// strip over the upright fillet is fitted through sections crowded beside
// that joint, and its curvature across the joint wavers along the section
// by more than a tenth of the ball's curvature, more finely than the
// strip's few columns across could bend out: each was refused for its
// joint's curvature, though the strips can be bent to meet there. Each is
// built, on the contact ball (BallsAlongTheRails) within the tolerance with
// a reported figure covering that distance, and its curvatures across every
// joint between the foot's faces within a tenth of 1 / rf, measured densely
// on the result (ExpectFootJointsCurvatureContinuous).
TEST_F(FilletBoxCornerFamily, LeaningCornersFeetOverSmallUprightFilletsAreBuiltOnTheBallWithTheirJointsCurvatureContinuous) {
    const LeaningUprightFirst members[] = {{13.7, 2.3, 21.1, 2, false},  {12.2, 2.0, 19.6, 2, true},
                                           {15.8, 1.6, 18.7, 2, false},  {-14.4, 2.8, 20.3, 2, false},
                                           {9.7, 1.9, 17.4, 2, true},    {12.8, 3.3, 18.1, 2, false},
                                           {-10.9, 2.2, 16.9, 2, false}, {-8.8, 3.0, 20.1, 2, true},
                                           {15.1, 2.5, 17.3, 2, false},  {10.6, 1.8, 16.2, 2, true}};
    for (const LeaningUprightFirst& k : members) {
        for (const bool asTheHost : {true, false}) ExpectFootOnTheBallOrRefused(k, asTheHost, true);
    }
}

// Feet of that family whose strips are bent to meet at their joints but
// whose fits then turn their normals from the side's beside the joint (0.54
// and 1.03 degrees against 0.5 at lean 10.6, upright 1.8, foot 16.2, at the
// first two tolerances the run tries): built on the ball as above, or
// refused with nothing changed, for what stands in the way and not for
// their joints' curvature. The closer fits' tries (at a tenth and a
// hundredth of the tolerance) failed on the joints, and that refusal was
// the run's, so that the closer normal fits were never tried. Made again
// with closer normal fits, the one at lean -12.3 (upright 1.9, foot 18.4)
// came out 0.0111 off the ball with 0.0098 reported.
TEST_F(FilletBoxCornerFamily, LeaningCornersFeetOverSmallUprightFilletsTurnedOffTheSideBesideTheJointAreOnTheBallOrRefused) {
    const LeaningUprightFirst members[] = {{10.6, 1.8, 16.2, 2, true},  {14.1, 2.1, 20.6, 2, false},
                                           {-13.2, 2.4, 21.4, 2, false}, {-15.6, 1.8, 19.2, 2, true},
                                           {13.1, 1.5, 22.6, 2, true},  {-12.3, 1.9, 18.4, 2, true}};
    for (const LeaningUprightFirst& k : members) {
        for (const bool asTheHost : {true, false}) {
            ExpectFootOnTheBallOrRefused(k, asTheHost, false, "FilletJointCurvatureApart");
        }
    }
}

// Leaning corners' feet at curvature continuity whose contact on the sides
// rolls from a flat side onto the upright fillet: where it turns onto the
// round, within a fraction of the strip's section spacing, the contact
// ball standing on the plate lies off the sides by more than the rails
// lie off the traced contacts (the round's curvature turns the ball's
// centre faster than its contact moves), and the peak is narrower than the
// spacing of the sections the fits read. The foot at 16.4 degrees (upright
// 2.7, foot 22.3) as the host's dialog sets it up lay 0.00917 off the ball
// with 0.00801 reported. Leans 6 to 20 degrees either way, upright radii
// 1.7 to 5 under feet of 12 to 24, either support first, both set-ups:
// built with a figure no smaller than the distance measured here less a
// hundredth of the tolerance (BallsAlongTheRails), within the tolerance,
// or refused with nothing changed.
TEST_F(FilletBoxCornerFamily, LeaningCornersFeetAtCurvatureContinuityReportTheirLargestDistanceFromTheBall) {
    const LeaningUprightFirst members[] = {{16.4, 2.7, 22.3, 2, true},  {16.4, 2.7, 22.3, 2, false},
                                           {-17.1, 2.9, 23.0, 2, false}, {7.3, 2.2, 14.6, 2, true},
                                           {19.6, 3.8, 18.9, 2, false},  {-9.2, 1.7, 15.8, 2, true},
                                           {12.6, 4.9, 24.0, 2, true},   {-6.4, 3.5, 12.2, 2, false}};
    for (const LeaningUprightFirst& k : members) {
        for (const bool asTheHost : {true, false}) ExpectFootOnTheBallOrRefused(k, asTheHost);
    }
}


namespace {

// How far p lies from the rolling ball's fillet of radius rf between the
// plate z = 0 and the sides (their OpenCASCADE shape): the union of the
// balls whose centres lie rf above the plate and rf from the sides has
// that fillet for its boundary, so p's distance from it is its distance
// from the nearest centre less rf. The sides bound a convex solid on the
// far side from the ball (the upright fillet rounds its edge), so from a
// point inside it, on the upright fillet's axis at the centres' height,
// each horizontal direction meets the centres' path once, where the
// distance to the sides, rising from zero, reaches rf (bisection); the
// directions within 40 degrees of p's are searched at every degree and the
// nearest refined by golden sections.
double OffTheBallsFillet(const gp_Pnt& p, const TopoDS_Shape& sides, double lean, double ru, double rf) {
    const double t = std::tan(lean * M_PI / 180.0), length = std::sqrt(1.0 + t * t);
    const gp_Pnt axis(t * rf - ru * length, -ru, rf);
    fillet_figures::PointToShape toSides(sides);
    const auto distance = [&](const gp_Pnt& c) { return toSides.Perform(c) ? toSides.Value() : -1.0; };
    const auto centre = [&](double phi) {
        const gp_Vec along(std::cos(phi), std::sin(phi), 0.0);
        double lo = 0.0, hi = 4.0 * (rf + ru);
        for (int i = 0; i < 40; ++i) {
            const double mid = 0.5 * (lo + hi);
            (distance(axis.Translated(along * mid)) < rf ? lo : hi) = mid;
        }
        return axis.Translated(along * (0.5 * (lo + hi)));
    };
    const double toward = std::atan2(p.Y() - axis.Y(), p.X() - axis.X()), step = M_PI / 180.0;
    double best = 1e100, bestPhi = toward;
    for (int i = -40; i <= 40; ++i) {
        const double d = p.Distance(centre(toward + i * step));
        if (d < best) best = d, bestPhi = toward + i * step;
    }
    double a = bestPhi - step, b = bestPhi + step;
    const double g = 0.5 * (std::sqrt(5.0) - 1.0);
    for (int i = 0; i < 30; ++i) {
        const double x1 = b - g * (b - a), x2 = a + g * (b - a);
        if (p.Distance(centre(x1)) < p.Distance(centre(x2))) b = x2; else a = x1;
    }
    return std::min(best, p.Distance(centre(0.5 * (a + b)))) - rf;
}

}  // namespace

// Leaning corners near 36 degrees, the upright fillet about 15 and the foot
// about 18 at tangent continuity, either support first: where the foot
// rolls off the upright fillet onto the leaning side the fitted strips meet
// at their joint turned against each other, and the joints' improver moves
// them about the tolerance there to make them meet tangentially. Each foot
// is built on the rolling ball's fillet within the tolerance (every point,
// RollTheBallOverTheFoot), or refused, nothing handed out, as strips that
// could be made tangent only by moving them off the fillet, at a point
// lying off the ball's fillet (OffTheBallsFillet) by more than the
// tolerance, so the refusal is the fillet's, and by less than a tenth of
// its radius, so the point is on the foot. Five of these were handed out
// 0.0103 to 0.0116 off the ball.
TEST_F(FilletBoxCornerFamily, ALeaningCornersFootNearThirtySixDegreesIsOnTheRollingBallOrRefusedWhereItsStripsMeet) {
    const LeaningUprightFirst members[] = {
        {36.0, 15.3, 18.4, 1, true},  {36.0, 15.3, 18.4, 1, false}, {35.5, 15.3, 18.4, 1, true},
        {35.7, 15.6, 18.1, 1, true},  {36.2, 15.1, 18.6, 1, true},  {35.0, 16.0, 19.0, 1, false},
        {36.0, 15.0, 18.0, 1, true},  {36.5, 15.3, 18.4, 1, true},  {37.0, 14.8, 17.8, 1, false},
        {38.0, 15.3, 18.4, 1, true}};
    for (const LeaningUprightFirst& k : members) {
        if (ExpectFootOnTheRollingBall(k, 0.01, false)) continue;
        SCOPED_TRACE(testing::Message() << "lean " << k.lean << ", upright " << k.ru << ", foot " << k.rf
                                        << (k.plateFirst ? "" : ", the sides first"));
        const std::string said = MessagesSaid();
        const size_t at = said.find("FilletStripsApartAtJoint (");
        ASSERT_NE(at, std::string::npos) << said;
        double x = 0.0, y = 0.0, z = 0.0;
        ASSERT_EQ(std::sscanf(said.c_str() + at, "FilletStripsApartAtJoint (%lf, %lf, %lf)", &x, &y, &z), 3) << said;
        const LeaningSides made = UprightFilletedFirst(k);
        ASSERT_TRUE(made.ran);
        std::string why;
        const TopoDS_Shape sides = fillet_peer::ShapeOfBody(made.sides, why);
        ASSERT_FALSE(sides.IsNull()) << why;
        const double off = OffTheBallsFillet(gp_Pnt(x, y, z), sides, k.lean, k.ru, k.rf);
        std::printf("  named (%.3f, %.3f, %.3f), %.5f off the ball's fillet\n", x, y, z, off);
        EXPECT_GT(std::fabs(off), 0.01) << "refused where the strips would lie on the ball's fillet";
        EXPECT_LE(std::fabs(off), 0.1 * k.rf) << "the named point is off the foot";
    }
}

namespace {

// A leaning corner's foot run the upright edge first (as
// ExpectLeaningUprightFirst runs it): along the side y = 0, wherever its
// ball's contact on that side (at the straight fillet's contact height)
// still lies on the flat side, half a unit clear of the upright fillet's
// contact line x = z tan l - wu / cos l, each of its sections is the
// straight fillet's between the plate and that plane. Measured in
// OpenCASCADE on a 201 x 31 grid over each of the foot's faces there,
// inside the face, against the same fillet run on a straight edge: within
// twice the tolerance (each lies within it of the fillet). Or refused,
// nothing handed out and both supports as they were.
void ExpectFootOnTheStraightFilletAlongTheFlatSide(const LeaningUprightFirst& k) {
    SCOPED_TRACE(testing::Message() << "lean " << k.lean << ", upright " << k.ru << ", foot " << k.rf << ", continuity "
                                    << k.continuity << (k.plateFirst ? "" : ", the sides first"));
    const double t = std::tan(k.lean * M_PI / 180.0), length = std::sqrt(1.0 + t * t);
    const LeaningSides made = UprightFilletedFirst(k);
    ASSERT_TRUE(made.ran);
    const Figures sidesBefore = FiguresOf(made.sides), plateBefore = FiguresOf(made.plate);
    const int plateSign = SideOf(made.plate, Krx3DPoint(50, 50, 0), Krx3DVector(0, 0, 1));
    const int sidesSign = SideOf(made.sides, Krx3DPoint(-50, 0, 50), Krx3DVector(0, 1, 0));
    const FeatureRun run =
        k.plateFirst ? RunAsTheFeature(made.plate, made.sides, plateSign, sidesSign, k.rf, k.continuity)
                     : RunAsTheFeature(made.sides, made.plate, sidesSign, plateSign, k.rf, k.continuity);
    if (!run.ran) {
        std::printf("lean %g, upright %g, foot %g: refused%s\n", k.lean, k.ru, k.rf, MessagesSaid().c_str());
        EXPECT_EQ(run.trimmed, 0);
        EXPECT_FALSE(run.op->filletResult);
        EXPECT_FALSE(run.op->support1Trimmed);
        EXPECT_FALSE(run.op->support2Trimmed);
        EXPECT_EQ(FiguresOf(made.sides).areas, sidesBefore.areas);
        EXPECT_EQ(FiguresOf(made.plate).areas, plateBefore.areas);
        return;
    }
    const Straight straightF = StraightRuns(k.lean, k.rf, k.continuity), straightU = StraightRuns(0.0, k.ru, k.continuity);
    ASSERT_TRUE(straightF.ran && straightU.ran);
    const double wu = k.continuity == 1 ? k.ru : straightU.rise, wf = k.continuity == 1 ? k.rf : straightF.rise;
    const double clearOf = t * wf - wu * length - 0.5;
    std::vector<Handle(Geom_Surface)> straight;
    for (TopExp_Explorer it(straightF.upright, TopAbs_FACE); it.More(); it.Next()) {
        const gp_Pnt in = PointInside(TopoDS::Face(it.Current()));
        if (!(std::fabs(in.Z()) < 1e-6) && !(std::fabs(in.Y()) < 1e-6)) {
            straight.push_back(BRep_Tool::Surface(TopoDS::Face(it.Current())));
        }
    }
    ASSERT_FALSE(straight.empty());
    const Figures f = FiguresOf(run.op->filletResult);
    ASSERT_TRUE(f.converted);
    const auto onPlane = [&](const gp_Pnt& p) {
        return std::fabs(p.Y()) < 1e-6 || std::fabs(p.X() - t * p.Z()) < 1e-6 * length || std::fabs(p.Z()) < 1e-6;
    };
    double farthest = 0.0;
    gp_Pnt at;
    int measured = 0;
    for (TopExp_Explorer it(f.shape, TopAbs_FACE); it.More(); it.Next()) {
        const TopoDS_Face face = TopoDS::Face(it.Current());
        Bnd_Box box;
        BRepBndLib::Add(face, box);
        double x0, y0, z0, x1, y1, z1;
        box.Get(x0, y0, z0, x1, y1, z1);
        if (onPlane(PointInside(face)) || z1 > 50.0 || x0 > clearOf) continue;
        const BRepAdaptor_Surface surface(face);
        const double u0 = surface.FirstUParameter(), u1 = surface.LastUParameter();
        const double v0 = surface.FirstVParameter(), v1 = surface.LastVParameter();
        BRepClass_FaceClassifier inside;
        for (int i = 0; i <= 200; ++i) {
            for (int j = 0; j <= 30; ++j) {
                const double u = u0 + (u1 - u0) * i / 200.0, v = v0 + (v1 - v0) * j / 30.0;
                const gp_Pnt p = surface.Value(u, v);
                if (!(p.X() < clearOf) || p.Y() < -1e-3) continue;
                inside.Perform(face, gp_Pnt2d(u, v), 1e-7);
                if (inside.State() == TopAbs_OUT) continue;
                double nearest = HUGE_VAL;
                for (const Handle(Geom_Surface)& s : straight) {
                    GeomAPI_ProjectPointOnSurf projection(p, s);
                    if (projection.NbPoints() > 0) nearest = std::min(nearest, projection.LowerDistance());
                }
                ++measured;
                if (nearest > farthest) farthest = nearest, at = p;
            }
        }
    }
    std::printf("lean %g, upright %g, foot %g: %d points of the foot along the flat side, up to %.5f off the straight "
                "fillet at (%.3f, %.3f, %.3f)\n",
                k.lean, k.ru, k.rf, measured, farthest, at.X(), at.Y(), at.Z());
    EXPECT_GT(measured, 1000);
    EXPECT_LE(farthest, 0.02) << "the foot off the fillet at " << at.X() << ", " << at.Y() << ", " << at.Z();
}

}  // namespace

// Leaning corners at curvature continuity whose foot rolls from the flat
// side onto the upright fillet: its sections along the flat side are the
// straight fillet's, built or refused. The first, 37.3 degrees, was built
// through the ball narrowed over a hole with its strips moved up to 0.15
// off their fits to meet tangentially at the joint: its foot lay 0.02 to
// 0.07 off the fillet along the flat side, its contact there 0.11 low.
TEST_F(FilletBoxCornerFamily, ALeaningCornersFootAlongTheFlatSideIsTheStraightFilletOrRefused) {
    const LeaningUprightFirst members[] = {{37.3, 4.8, 15.6, 2, true},  {-22.1, 12.3, 21.2, 2, true},
                                           {24.6, 8.0, 15.7, 2, false}, {36.1, 21.6, 20.9, 2, true},
                                           {-6.3, 4.4, 8.8, 2, true},   {12.9, 1.7, 3.4, 2, true},
                                           {20.0, 6.0, 12.0, 1, true}};
    for (const LeaningUprightFirst& k : members) ExpectFootOnTheStraightFilletAlongTheFlatSide(k);
}

namespace {

// A leaning corner run the upright edge first whose upright fillet ends at
// the plate in a section square to the leaning edge (it leans with it),
// that section standing above the plate at one end by about wu tan|lean|
// (wu the upright's contact distance from its edge): the sides carry a
// notch there, bounded by free edges of their own inside the model. Where
// that end stands higher above the plate than the foot's contact on the
// same side (rf at tangent continuity, as the same fillet on a straight
// edge leaves it at curvature continuity), the foot's ball rolling round
// from that side finds no support under its contact there: its strip runs
// off the sides while the ball still rolls on the plate, and no trim of the
// plate closes round its end (every free edge of the plate's boundary
// would lie inside the model). Measured in OpenCASCADE on the sides as
// the first run leaves them: their free edges inside the model, sampled
// densely, reach higher above the plate than the foot's contact on the
// side of their highest point. The foot is refused with FilletRunsOffSupport
// naming a point on one of those free edges (within the tolerance, by
// OpenCASCADE's distance), nothing handed out and both supports as they
// were.
void ExpectFootRunningOffTheUprightsEndRefused(const LeaningUprightFirst& k) {
    SCOPED_TRACE(testing::Message() << "lean " << k.lean << ", upright " << k.ru << ", foot " << k.rf
                                    << ", continuity " << k.continuity << (k.plateFirst ? "" : ", the sides first"));
    const double l = k.lean * M_PI / 180.0, t = std::tan(l), length = std::sqrt(1.0 + t * t);
    const LeaningSides made = UprightFilletedFirst(k);
    ASSERT_TRUE(made.ran);
    const Holder &sides = made.sides, &plate = made.plate;
    const Figures sidesBefore = FiguresOf(sides), plateBefore = FiguresOf(plate);
    ASSERT_TRUE(sidesBefore.converted);
    // The sides' free edges inside the model: off the far ends x = -100 and
    // y = -100 and below the tops, their middles above the plate.
    TopTools_IndexedDataMapOfShapeListOfShape owners;
    TopExp::MapShapesAndAncestors(sidesBefore.shape, TopAbs_EDGE, TopAbs_FACE, owners);
    TopoDS_Compound notch;
    BRep_Builder builder;
    builder.MakeCompound(notch);
    gp_Pnt highest(0, 0, -1);
    int notchEdges = 0;
    for (int e = 1; e <= owners.Extent(); ++e) {
        const TopoDS_Edge edge = TopoDS::Edge(owners.FindKey(e));
        if (owners.FindFromIndex(e).Extent() != 1 || BRep_Tool::Degenerated(edge)) continue;
        const BRepAdaptor_Curve curve(edge);
        const gp_Pnt middle = curve.Value(0.5 * (curve.FirstParameter() + curve.LastParameter()));
        if (middle.Z() < 1e-3 || middle.Z() > 50.0 || std::fabs(middle.X() + 100.0) < 1e-3 ||
            std::fabs(middle.Y() + 100.0) < 1e-3) {
            continue;
        }
        ++notchEdges;
        builder.Add(notch, edge);
        for (int i = 0; i <= 400; ++i) {
            const gp_Pnt p = curve.Value(curve.FirstParameter() + i / 400.0 * (curve.LastParameter() - curve.FirstParameter()));
            if (p.Z() > highest.Z()) highest = p;
        }
    }
    ASSERT_GE(notchEdges, 1) << "no notch in the sides";
    const Straight straight = StraightRuns(k.lean, k.rf, k.continuity);
    ASSERT_TRUE(straight.ran);
    const double onY = k.continuity == 1 ? k.rf : straight.rise;
    const double onLeaning = k.continuity == 1 ? k.rf * (1.0 + std::sin(l)) : straight.reach / length;
    const bool highOnY = std::fabs(highest.Y()) < 1e-3, highOnLeaning = std::fabs(highest.X() - t * highest.Z()) < 1e-3;
    ASSERT_TRUE(highOnY || highOnLeaning) << "the notch's highest point on neither side";
    const double contact = highOnY ? onY : onLeaning;
    EXPECT_GT(highest.Z(), contact + 0.01) << "the notch stays below the foot's contact";
    const int plateSign = SideOf(plate, Krx3DPoint(50, 50, 0), Krx3DVector(0, 0, 1));
    const int sidesSign = SideOf(sides, Krx3DPoint(-50, 0, 50), Krx3DVector(0, 1, 0));
    const FeatureRun run = k.plateFirst ? RunAsTheFeature(plate, sides, plateSign, sidesSign, k.rf, k.continuity)
                                        : RunAsTheFeature(sides, plate, sidesSign, plateSign, k.rf, k.continuity);
    const std::string said = MessagesSaid();
    std::printf("lean %g, upright %g, foot %g, continuity %d%s: notch %d edges up to %.3f at (%.3f, %.3f, %.3f), foot's "
                "contact there %.3f; %s\n",
                k.lean, k.ru, k.rf, k.continuity, k.plateFirst ? "" : " (sides first)", notchEdges, highest.Z(),
                highest.X(), highest.Y(), highest.Z(), contact, said.c_str());
    ASSERT_FALSE(run.ran) << "built across the notch";
    EXPECT_EQ(run.trimmed, 0);
    EXPECT_FALSE(run.op->filletResult);
    EXPECT_FALSE(run.op->support1Trimmed);
    EXPECT_FALSE(run.op->support2Trimmed);
    EXPECT_EQ(FiguresOf(sides).areas, sidesBefore.areas);
    EXPECT_EQ(FiguresOf(plate).areas, plateBefore.areas);
    ASSERT_TRUE(fillet_pairs::Posted("FilletRunsOffSupport")) << said;
    const size_t at = said.find("FilletRunsOffSupport (");
    ASSERT_NE(at, std::string::npos) << said;
    double x = 0.0, y = 0.0, z = 0.0;
    ASSERT_EQ(std::sscanf(said.c_str() + at, "FilletRunsOffSupport (%lf, %lf, %lf)", &x, &y, &z), 3) << said;
    BRepExtrema_DistShapeShape distance(BRepBuilderAPI_MakeVertex(gp_Pnt(x, y, z)).Vertex(), notch);
    ASSERT_TRUE(distance.IsDone());
    EXPECT_LE(distance.Value(), 0.01) << "the named point is off the notch's free edges";
}

}  // namespace

// Leaning corners whose upright fillet, large beside the foot, ends in a
// section standing higher above the plate than the foot's contact: refused
// where the foot's strip runs off the sides, at both continuities, either
// support first, the box leaning either way.
TEST_F(FilletBoxCornerFamily, ALeaningCornersFootRunningOffTheUprightFilletsEndIsRefusedWhereItLeavesTheSides) {
    const LeaningUprightFirst members[] = {{-10.2, 23.5, 2, 2, false}, {-8.5, 23, 3.5, 2, false},
                                           {-8.5, 23, 3.5, 2, true},   {-12, 20, 2.5, 1, true},
                                           {-15, 12, 1.5, 2, false},   {9, 22, 2, 2, false},
                                           {9, 22, 2, 1, true},        {-6, 25, 1.2, 1, true}};
    for (const LeaningUprightFirst& k : members) ExpectFootRunningOffTheUprightsEndRefused(k);
}

namespace {

// A steeply leaning corner run the upright edge first, whose upright
// fillet's end section stands above the plate about as high as the foot's
// contact on the sides: built right, or refused where the foot's strip
// leaves the sides, never handed out with a hole. Measured in OpenCASCADE
// on the sides as the first run leaves them: their free edges inside the
// model (the notch under the upright fillet's end), sampled densely, each
// point against the foot's contact height on its side (rf on the side y =
// 0 and rf (1 + sin l) on the leaning one at tangent continuity, as the
// same fillet leaves them on a straight edge at curvature continuity).
// Built: ExpectLeaningUprightFirst's checks (one valid shell, every free
// edge on the model's limits, the sides in closed form, every seam within
// the tolerances). Refused: the notch reaches above the foot's contact
// somewhere (the strip has no side under it there), FilletRunsOffSupport
// names a point on the notch's free edges at the foot's contact height of
// that side, nothing is handed out and both supports are as they were; or,
// at curvature continuity, the joints' refusal (unless `runOffOnly`).
void ExpectLeaningFootBuiltWholeOrRefusedAtTheNotch(const LeaningUprightFirst& k, bool runOffOnly = false) {
    SCOPED_TRACE(testing::Message() << "lean " << k.lean << ", upright " << k.ru << ", foot " << k.rf
                                    << ", continuity " << k.continuity << (k.plateFirst ? "" : ", the sides first"));
    const double l = k.lean * M_PI / 180.0, t = std::tan(l), length = std::sqrt(1.0 + t * t);
    const LeaningSides made = UprightFilletedFirst(k);
    ASSERT_TRUE(made.ran);
    const Holder &sides = made.sides, &plate = made.plate;
    const Figures sidesBefore = FiguresOf(sides), plateBefore = FiguresOf(plate);
    ASSERT_TRUE(sidesBefore.converted);
    const Straight straight = StraightRuns(k.lean, k.rf, k.continuity);
    ASSERT_TRUE(straight.ran);
    const double onY = k.continuity == 1 ? k.rf : straight.rise;
    const double onLeaning = k.continuity == 1 ? k.rf * (1.0 + std::sin(l)) : straight.reach / length;
    const auto sideOf = [&](const gp_Pnt& p) {
        return std::fabs(p.Y()) < 1e-3 ? 1 : std::fabs(p.X() - t * p.Z()) < 1e-3 * length ? 2 : 0;
    };
    TopTools_IndexedDataMapOfShapeListOfShape owners;
    TopExp::MapShapesAndAncestors(sidesBefore.shape, TopAbs_EDGE, TopAbs_FACE, owners);
    TopoDS_Compound notch;
    BRep_Builder builder;
    builder.MakeCompound(notch);
    double above = -1e9;
    for (int e = 1; e <= owners.Extent(); ++e) {
        const TopoDS_Edge edge = TopoDS::Edge(owners.FindKey(e));
        if (owners.FindFromIndex(e).Extent() != 1 || BRep_Tool::Degenerated(edge)) continue;
        const BRepAdaptor_Curve curve(edge);
        const gp_Pnt middle = curve.Value(0.5 * (curve.FirstParameter() + curve.LastParameter()));
        if (middle.Z() < 1e-3 || middle.Z() > 50.0 || std::fabs(middle.X() + 100.0) < 1e-3 ||
            std::fabs(middle.Y() + 100.0) < 1e-3) {
            continue;
        }
        builder.Add(notch, edge);
        for (int i = 0; i <= 400; ++i) {
            const gp_Pnt p = curve.Value(curve.FirstParameter() + i / 400.0 * (curve.LastParameter() - curve.FirstParameter()));
            const int side = sideOf(p);
            if (side != 0) above = std::max(above, p.Z() - (side == 1 ? onY : onLeaning));
        }
    }
    const int plateSign = SideOf(plate, Krx3DPoint(50, 50, 0), Krx3DVector(0, 0, 1));
    const int sidesSign = SideOf(sides, Krx3DPoint(-50, 0, 50), Krx3DVector(0, 1, 0));
    const FeatureRun run = k.plateFirst ? RunAsTheFeature(plate, sides, plateSign, sidesSign, k.rf, k.continuity)
                                        : RunAsTheFeature(sides, plate, sidesSign, plateSign, k.rf, k.continuity);
    const std::string said = MessagesSaid();
    std::printf("lean %g, upright %g, foot %g, continuity %d%s: the notch %.3f above the foot's contact; %s%s\n", k.lean,
                k.ru, k.rf, k.continuity, k.plateFirst ? "" : " (sides first)", above, run.ran ? "built" : "refused",
                said.c_str());
    if (run.ran) {
        ExpectLeaningUprightFirst(k);
        return;
    }
    EXPECT_EQ(run.trimmed, 0);
    EXPECT_FALSE(run.op->filletResult);
    EXPECT_FALSE(run.op->support1Trimmed);
    EXPECT_FALSE(run.op->support2Trimmed);
    EXPECT_EQ(FiguresOf(sides).areas, sidesBefore.areas);
    EXPECT_EQ(FiguresOf(plate).areas, plateBefore.areas);
    if (!runOffOnly && k.continuity == 2 && fillet_pairs::Posted("FilletJointCurvatureApart")) return;
    EXPECT_GT(above, 0.01) << "refused though the notch stays below the foot's contact";
    ASSERT_TRUE(fillet_pairs::Posted("FilletRunsOffSupport")) << said;
    const size_t at = said.find("FilletRunsOffSupport (");
    ASSERT_NE(at, std::string::npos) << said;
    double x = 0.0, y = 0.0, z = 0.0;
    ASSERT_EQ(std::sscanf(said.c_str() + at, "FilletRunsOffSupport (%lf, %lf, %lf)", &x, &y, &z), 3) << said;
    BRepExtrema_DistShapeShape distance(BRepBuilderAPI_MakeVertex(gp_Pnt(x, y, z)).Vertex(), notch);
    ASSERT_TRUE(distance.IsDone());
    EXPECT_LE(distance.Value(), 0.01) << "the named point is off the notch's free edges";
    // On a flat side (within the tolerance, the point written to
    // thousandths) it is where the foot's contact crosses the notch; else
    // it lies on the upright fillet's end section.
    const int side = std::fabs(y) < 0.011 ? 1 : std::fabs(x - t * z) < 0.011 * length ? 2 : 0;
    // (The curvature-continuous strip's rail settles onto the side within
    // a hundredth of the radius beside the upright fillet.)
    if (side != 0) {
        EXPECT_NEAR(z, side == 1 ? onY : onLeaning, 0.01 * k.rf + 0.01) << "the named point away from the foot's contact";
    }
}

}  // namespace

// Corners leaning 30 to 45 degrees whose upright fillet's end section stands
// about as high above the plate as the foot's contact: built right where
// the notch under that end stays below the contact, else refused naming
// where the foot's strip leaves the sides. The first seven were handed out
// as success with a hole of free edges where the foot's contact crosses the
// notch (the sides' trims succeeding round it), the next three refused as
// the sides' trims fail there.
TEST_F(FilletBoxCornerFamily, ASteeplyLeaningCornersFootIsBuiltWholeOrRefusedWhereItCrossesTheUprightFilletsNotch) {
    const LeaningUprightFirst members[] = {
        {38.7, 15.2, 9.2, 2, false}, {35.6, 12.8, 7.4, 1, false}, {35.6, 6.8, 3.7, 2, true},
        {37.1, 6.9, 3.9, 2, false},  {30.8, 26.1, 13.2, 2, true}, {36.9, 6.7, 3.8, 2, false},
        {43.5, 15.5, 10.5, 1, false}, {34.3, 14.8, 7, 1, true},   {44.1, 14.8, 7.2, 2, false},
        {31.2, 38.4, 13.6, 1, true},  {32.1, 6.9, 4.8, 1, false}, {39.5, 7.1, 4.6, 1, true},
        {32.3, 17.4, 9.3, 2, true},   {42.1, 9, 6.1, 2, false},   {44, 6.1, 4.5, 1, true},
        {38.3, 12.2, 7.6, 2, true}};
    for (const LeaningUprightFirst& k : members) ExpectLeaningFootBuiltWholeOrRefusedAtTheNotch(k);
}

// Steeply leaning corners at curvature continuity whose foot's joints are
// bent to meet their curvature bound at the tolerance asked, and whose
// contact then runs over the notch under the upright fillet's end (the
// notch, measured in OpenCASCADE, 0.27 and 3.8 above the foot's contact):
// refused naming where the contact leaves the sides on the notch's free
// edges, as at every closer fit, never for the joints, which met their
// bound once bent.
TEST_F(FilletBoxCornerFamily, ASteeplyLeaningCornersFootWithBentJointsIsRefusedWhereItCrossesTheNotch) {
    const LeaningUprightFirst members[] = {{42.6, 7.5, 4.9, 2, true}, {44.1, 22.2, 12.9, 2, true}};
    for (const LeaningUprightFirst& k : members) {
        ExpectLeaningFootBuiltWholeOrRefusedAtTheNotch(k, true);
        EXPECT_FALSE(fillet_pairs::Posted("FilletJointCurvatureApart")) << MessagesSaid();
    }
}

namespace {

// A wall y = 0 (x from -100 to 100, 100 high) holed by a round hole of
// radius rho about (0, 0, zc), the piece outside the hole kept (a notch
// in its foot where the circle reaches below z = 0); null where the cut
// fails.
Holder HoledWall(double zc, double rho) {
    const double uprightOrigin[3] = {-100, 0, 0}, ux[3] = {1, 0, 0}, uz[3] = {0, 0, 1};
    const HevKrRefPtr<HevKrTopBody> wall(
        UtilityTest::SurfaceBody(fillet_test::MakePlane(uprightOrigin, ux, uz, 0, 200, 0, 100)));
    const HevKrRefPtr<KrxNurbsDiPar> tube = fillet_pairs::WholeCylinder(
        Krx3DPoint(0, 0, zc), Krx3DVector(0, -1, 0), Krx3DVector(1, 0, 0), Krx3DVector(0, 0, 1), rho, 0.0, 1.0);
    KrxNurbsMonoForm* rim = tube->GetIsoCurve(0.0, false);
    const HevKrRefPtr<HevKrConfig> config = HevKrMakeRef<HevKrConfig>();
    if (!wall || rim == nullptr) return Holder();
    const HevKrRefPtr<HevKrTopBody> circle =
        HevKrTopFactory::Instance()->CreateBodyFromCurve(config.Get(), HevKrRefPtr<KrxCurve>::Adopt(rim), false);
    if (!circle) return Holder();
    HevKrTopTrimBodyAtWire cut(wall, circle, nullptr, config.Get(), true, false, false);
    cut.SetSide(0);
    cut.SetTolerances(0.001, 0.001);
    if (!cut.Execute()) return Holder();
    std::vector<HevKrRefPtr<HevKrTopBody>> pieces;
    cut.GetResults(pieces);
    for (const auto& piece : pieces) {
        if (fillet_pairs::FaceDistance(piece, Krx3DPoint(50, 0, 50)) < 1e-6 &&
            fillet_pairs::FaceDistance(piece, Krx3DPoint(0, 0, zc)) > rho - 0.01) {
            return Holder(piece);
        }
    }
    return Holder();
}

}  // namespace

// The foot of a holed wall (HoledWall) on the plate z = 0, filleted at r
// with the ball on the wall's side y > 0: its contact on the wall runs at
// height w (r at tangent continuity; at curvature continuity as the same
// fillet leaves it on the whole wall). Where the hole (or the notch in
// the wall's foot) reaches above and below w, or above w only, the contact
// runs over it with nothing under it, and no
// body has every free edge on the model's limits: refused
// FilletRunsOffSupport naming a point where the contact meets the hole's
// rim (on the rim, at height w, by closed form), nothing handed out and
// both supports as they were. Where the hole lies wholly above the contact
// or wholly under the fillet, the result is one valid shell whose free
// edges lie on the plate's and the wall's borders or, for the hole above,
// on its rim, and the wall's face keeps 100 - w of its height less the
// hole's disc where the hole stays (closed forms).
TEST_F(FilletBoxCornerFamily, AFilletWhoseContactRunsOverAHoleOfItsSupportIsRefusedWhereItMeetsTheRim) {
    struct Member {
        double zc, rho, r;
        int continuity;
    };
    const Member members[] = {{5.0, 2.0, 5.0, 1},  {5.5, 1.5, 5.0, 1}, {4.0, 2.5, 4.0, 2},  {6.7, 2.0, 5.0, 1},
                              {1.0, 5.0, 5.0, 1},  {0.0, 5.3, 5.0, 1}, {-1.0, 9.0, 5.0, 2}, {14.0, 3.0, 5.0, 1},
                              {2.0, 1.5, 5.0, 1},  {16.0, 3.0, 5.0, 2}};
    const double plateOrigin[3] = {-100, -100, 0}, ux[3] = {1, 0, 0}, uy[3] = {0, 1, 0};
    for (const Member& m : members) {
        SCOPED_TRACE(testing::Message() << "hole about z " << m.zc << ", radius " << m.rho << ", fillet " << m.r
                                        << ", continuity " << m.continuity);
        const Holder wall = HoledWall(m.zc, m.rho);
        ASSERT_TRUE(wall);
        const Holder plate(UtilityTest::SurfaceBody(fillet_test::MakePlane(plateOrigin, ux, uy, 0, 200, 0, 200)));
        const Figures wallBefore = FiguresOf(wall), plateBefore = FiguresOf(plate);
        ASSERT_TRUE(wallBefore.converted);
        const Straight straight = StraightRuns(0.0, m.r, m.continuity);
        ASSERT_TRUE(straight.ran);
        const double w = m.continuity == 1 ? m.r : straight.rise;
        const bool crossed = m.zc - m.rho < w - 0.01 && m.zc + m.rho > w + 0.01;
        ASSERT_TRUE(crossed || m.zc - m.rho > w + 0.01 || m.zc + m.rho < w - 0.01);
        const FeatureRun run = RunAsTheFeature(plate, wall, SideOf(plate, Krx3DPoint(50, 50, 0), Krx3DVector(0, 0, 1)),
                                               SideOf(wall, Krx3DPoint(50, 0, 50), Krx3DVector(0, 1, 0)), m.r,
                                               m.continuity);
        const std::string said = MessagesSaid();
        std::printf("hole about z %g radius %g, fillet %g c%d (contact at %.3f): %s%s\n", m.zc, m.rho, m.r,
                    m.continuity, w, run.ran ? "built" : "refused", said.c_str());
        if (crossed) {
            ASSERT_FALSE(run.ran) << "built over the hole";
            EXPECT_EQ(run.trimmed, 0);
            EXPECT_FALSE(run.op->filletResult);
            EXPECT_FALSE(run.op->support1Trimmed);
            EXPECT_FALSE(run.op->support2Trimmed);
            EXPECT_EQ(FiguresOf(wall).areas, wallBefore.areas);
            EXPECT_EQ(FiguresOf(plate).areas, plateBefore.areas);
            const size_t at = said.find("FilletRunsOffSupport (");
            ASSERT_NE(at, std::string::npos) << said;
            double x = 0.0, y = 0.0, z = 0.0;
            ASSERT_EQ(std::sscanf(said.c_str() + at, "FilletRunsOffSupport (%lf, %lf, %lf)", &x, &y, &z), 3) << said;
            EXPECT_NEAR(std::hypot(x, z - m.zc), m.rho, 0.02) << "the named point off the hole's rim";
            EXPECT_NEAR(y, 0.0, 0.02);
            EXPECT_NEAR(z, w, 0.02) << "the named point off the contact";
            continue;
        }
        ASSERT_TRUE(run.ran) << said;
        const Figures f = FiguresOf(run.op->filletResult);
        ASSERT_TRUE(fillet_feature::OneWholeShell(run, f));
        const bool holeStays = m.zc - m.rho > w;
        for (const gp_Pnt& p : f.freeMiddles) {
            const bool border = std::fabs(std::fabs(p.X()) - 100) < 1e-3 || std::fabs(std::fabs(p.Y()) - 100) < 1e-3 ||
                                std::fabs(p.Z() - 100) < 1e-3 || (std::fabs(p.Y() + 100) < 1e-3);
            const bool rim = holeStays && std::fabs(p.Y()) < 1e-3 && std::fabs(std::hypot(p.X(), p.Z() - m.zc) - m.rho) < 1e-3;
            // The fillet's ends at the plate's and the wall's ends x = +-100.
            EXPECT_TRUE(border || rim) << "a free edge off the model's limits at " << p.X() << ", " << p.Y() << ", "
                                       << p.Z();
        }
        const double wallForm = 200.0 * (100.0 - w) - (holeStays ? M_PI * m.rho * m.rho : 0.0);
        EXPECT_NEAR(AreaWhere(f, [](const gp_Pnt& p) { return std::fabs(p.Y()) < 1e-6 && p.Z() > 1e-6; }), wallForm,
                    1e-3 * wallForm);
    }
}

namespace {

// The top of the box [0, a] x [0, b] x [0, c] against its two sides y = b
// and x = a joined along their upright edge, both top edges in one run at
// r (the first run of the corner taken the top first): the two strips cut
// where they meet over the upright edge, the mitre between them running
// down to where their contacts on the sides meet the upright edge, nearly
// flat there at curvature continuity. One valid shell, every free edge on
// the model's limits (x, y or z = 0); in closed form the top (a - w)(b - w)
// and the sides a (c - w) and b (c - w) (w the contact's distance from its
// edge: r at tangent continuity, at curvature continuity as the same
// fillet leaves it on a straight edge); every seam, the mitre's too, apart
// by no more than the tolerance, and the contacts' normals by no more than
// 0.5 degrees, searched densely.
void ExpectTopAgainstTheJoinedSides(double a, double b, double c, double r, int continuity) {
    SCOPED_TRACE(testing::Message() << "box " << a << " x " << b << " x " << c << ", r " << r << ", continuity "
                                    << continuity);
    const double ux[3] = {1, 0, 0}, uy[3] = {0, 1, 0}, uz[3] = {0, 0, 1};
    const double topOrigin[3] = {0, 0, c}, yOrigin[3] = {0, b, 0}, xOrigin[3] = {a, 0, 0};
    const Holder top(UtilityTest::SurfaceBody(fillet_test::MakePlane(topOrigin, ux, uy, 0, a, 0, b)));
    const Holder sides(fillet_pairs::JoinedFaces(
        {fillet_test::MakePlane(yOrigin, uz, ux, 0, c, 0, a), fillet_test::MakePlane(xOrigin, uy, uz, 0, b, 0, c)}));
    ASSERT_TRUE(sides);
    const int topSign = SideOf(top, Krx3DPoint(a / 2, b / 2, c), Krx3DVector(0, 0, -1));
    const int sidesSign = SideOf(sides, Krx3DPoint(a, b / 2, c / 2), Krx3DVector(-1, 0, 0));
    const FeatureRun run = RunAsTheFeature(top, sides, topSign, sidesSign, r, continuity);
    const Figures f = run.ran ? FiguresOf(run.op->filletResult) : Figures();
    ASSERT_TRUE(fillet_feature::OneWholeShell(run, f)) << MessagesSaid();
    for (const gp_Pnt& m : f.freeMiddles) {
        EXPECT_TRUE(std::fabs(m.X()) < 1e-3 || std::fabs(m.Y()) < 1e-3 || std::fabs(m.Z()) < 1e-3)
            << "a free edge off the model's limits at " << m.X() << ", " << m.Y() << ", " << m.Z();
    }
    const Straight straight = StraightRuns(0.0, r, continuity);
    ASSERT_TRUE(straight.ran);
    const double w = continuity == 1 ? r : straight.rise;
    const auto onTop = [&](const gp_Pnt& p) { return std::fabs(p.Z() - c) < 1e-6; };
    const auto onX = [&](const gp_Pnt& p) { return std::fabs(p.X() - a) < 1e-6; };
    const auto onY = [&](const gp_Pnt& p) { return std::fabs(p.Y() - b) < 1e-6; };
    const double topForm = (a - w) * (b - w), xForm = b * (c - w), yForm = a * (c - w);
    // The mitre is a crease: its normals are not measured, its gap is.
    const Seams seams = SeamsOf(f.shape, [&](const gp_Pnt& p) { return onTop(p) || onX(p) || onY(p); },
                                [](const gp_Pnt&, bool besideSupport) { return !besideSupport; });
    std::printf("box %g x %g x %g, r %g, continuity %d: %zu faces; top %.3f (%.3f), sides %.3f / %.3f (%.3f / %.3f); "
                "seams apart %.2e, normals %.3f deg\n",
                a, b, c, r, continuity, f.areas.size(), AreaWhere(f, onTop), topForm, AreaWhere(f, onX),
                AreaWhere(f, onY), xForm, yForm, seams.gap, seams.angle * 180.0 / M_PI);
    EXPECT_NEAR(AreaWhere(f, onTop), topForm, 1e-3 * topForm);
    EXPECT_NEAR(AreaWhere(f, onX), xForm, 1e-3 * xForm);
    EXPECT_NEAR(AreaWhere(f, onY), yForm, 1e-3 * yForm);
    EXPECT_GE(seams.edges, 3);
    EXPECT_LE(seams.gap, 0.01);
    EXPECT_LE(seams.angle, 0.5 * M_PI / 180.0);
}

}  // namespace

// The top against the joined sides at curvature continuity, the box's
// sizes and the radius varied: the mitre between the two strips parts
// most within a few hundredths of its end on the sides, between the steps
// of a coarse look; it is laid on the strips' crossing there too.
TEST_F(FilletBoxCornerFamily, TheTopAgainstTheJoinedSidesMitresItsTwoStripsWithinTheTolerance) {
    ExpectTopAgainstTheJoinedSides(66, 36, 67, 9.3, 2);
    ExpectTopAgainstTheJoinedSides(66, 36, 67, 9.3, 1);
    for (const int k : {1, 2}) {
        for (const auto& box : std::vector<std::array<double, 4>>{{40, 50, 60, 5}, {30, 70, 45, 12.5}, {55, 25, 38, 3.3},
                                                                  {72, 64, 30, 15.8}}) {
            ExpectTopAgainstTheJoinedSides(box[0], box[1], box[2], box[3], k);
        }
    }
}

namespace {

// A fold like the upright one above, its second side turned about the
// leaning edge so that the two sides open at `angle` degrees on the ball's
// side (90 is the box's fold): the side y = 0 as before, and the side
// through the edge along d = cos(angle) dY + sin(angle) (0, -1, 0) (dY the
// first side's direction away from the edge, square to it), bounded by the
// levels z = 0 and z = 100 and 100 wide along its level lines. The circular
// fillet is a cylinder round an axis parallel to the edge, its end
// sections square to it: each side loses the band between the edge and its
// contact, r / tan(angle / 2) wide, 100 len long; the fillet (pi - angle) r
// 100 len. One valid shell, free edges on the sides' limits or at the
// fillet's ends, seams within the tolerance and the normals across within
// 0.5 degrees, searched densely.
void ExpectOpenFoldBuilt(double lean, double angle, double r) {
    SCOPED_TRACE(testing::Message() << "lean " << lean << ", angle " << angle << ", r " << r);
    const double t = std::tan(lean * M_PI / 180.0), len = std::sqrt(1 + t * t), a = angle * M_PI / 180.0;
    const gp_Vec axis(t / len, 0, 1 / len), dY(-1 / len, 0, t / len), dL = dY * std::cos(a) + gp_Vec(0, -1, 0) * std::sin(a);
    const gp_Vec normalL = axis.Crossed(dL).Normalized();
    gp_Vec level = normalL.Crossed(gp_Vec(0, 0, 1)).Normalized();
    if (level.Dot(dL) < 0.0) level.Reverse();
    const gp_Pnt p0(0, 0, 0), p1(100 * t, 0, 100);
    const gp_Pnt f0 = p0.Translated(level * 100.0), f1 = p1.Translated(level * 100.0);
    const std::vector<double> netY{-100, 0, 0, 0, 0, 0, -100, 0, 100, 100 * t, 0, 100};
    const std::vector<double> netL{f0.X(), f0.Y(), f0.Z(), 0, 0, 0, f1.X(), f1.Y(), f1.Z(), p1.X(), p1.Y(), p1.Z()};
    const Holder sideY(UtilityTest::SurfaceBody(HevKrRefPtr<KrxNurbsDiPar>::Adopt(
        new KrxNurbsDiPar(netY, fillet_test::BezierKnots(2, 0, 100), fillet_test::BezierKnots(2, 0, 100), 3, false))));
    const Holder sideL(UtilityTest::SurfaceBody(HevKrRefPtr<KrxNurbsDiPar>::Adopt(
        new KrxNurbsDiPar(netL, fillet_test::BezierKnots(2, 0, 100), fillet_test::BezierKnots(2, 0, 100), 3, false))));
    const gp_Pnt inL = p0.Translated(level * 50.0 + gp_Vec(p0, p1) * 0.5);
    const gp_Vec towardsY = normalL * (normalL.Dot(dY) > 0.0 ? 1.0 : -1.0);
    const int ySign = SideOf(sideY, Krx3DPoint(-50, 0, 50), Krx3DVector(0, dL.Y() < 0.0 ? -1 : 1, 0));
    const int lSign = SideOf(sideL, Krx3DPoint(inL.X(), inL.Y(), inL.Z()), Krx3DVector(towardsY.X(), towardsY.Y(), towardsY.Z()));
    const FeatureRun run = RunAsTheFeature(sideY, sideL, ySign, lSign, r, 1);
    const Figures f = run.ran ? FiguresOf(run.op->filletResult) : Figures();
    ASSERT_TRUE(fillet_feature::OneWholeShell(run, f)) << MessagesSaid();
    const auto onY = [&](const gp_Pnt& p) { return std::fabs(p.Y()) < 1e-6; };
    const auto onL = [&](const gp_Pnt& p) { return std::fabs(gp_Vec(p0, p).Dot(normalL)) < 1e-6; };
    const auto onFillet = [&](const gp_Pnt& p) { return !onY(p) && !onL(p); };
    const double yFull = 10000.0 * (1.0 + t / 2.0);
    const double lFull = 100.0 * gp_Vec(p0, p1).Crossed(level).Magnitude();
    const double band = 100.0 * len * r / std::tan(a / 2.0);
    const double yLost = yFull - AreaWhere(f, onY), lLost = lFull - AreaWhere(f, onL);
    std::printf("lean %g, angle %g, r %g: sides lose %.3f / %.3f (%.3f), fillet %.3f (%.3f)\n", lean, angle, r, yLost,
                lLost, band, AreaWhere(f, onFillet), (M_PI - a) * r * 100.0 * len);
    EXPECT_NEAR(yLost, band, 2e-4 * yFull);
    EXPECT_NEAR(lLost, band, 2e-4 * lFull);
    EXPECT_NEAR(AreaWhere(f, onFillet), (M_PI - a) * r * 100.0 * len, 2e-3 * r * 100.0);
    // Free edges: the levels, the sides' far edges, or the fillet's ends
    // (within the contacts' reach of the edge and their rise of a level).
    const double reach = r / std::tan(a / 2.0) + r, rise = reach * std::fabs(t) + 0.01;
    const gp_Lin edgeLine(p0, gp_Dir(axis)), farL(f0, gp_Dir(axis));
    for (const gp_Pnt& m : f.freeMiddles) {
        const bool atEnd = (m.Z() < rise || m.Z() > 100 - rise) && edgeLine.Distance(m) < reach + 0.01;
        const bool limit = std::fabs(m.Z()) < 1e-3 || std::fabs(m.Z() - 100) < 1e-3 || std::fabs(m.X() + 100) < 1e-3 ||
                           farL.Distance(m) < 1e-3 || atEnd;
        EXPECT_TRUE(limit) << "free edge off the limits at (" << m.X() << ", " << m.Y() << ", " << m.Z() << ")";
    }
    const Seams seams = SeamsOf(f.shape, [&](const gp_Pnt& p) { return onY(p) || onL(p); },
                                [](const gp_Pnt&, bool) { return false; });
    EXPECT_GT(seams.edges, 0);
    EXPECT_LT(seams.gap, 0.01);
    EXPECT_LT(seams.angle, 0.5 * M_PI / 180.0);
}

}  // namespace

// Folds opening wider or narrower than the box's, leaning a little: the
// contacts end apart in height at the level tops as on the square fold.
TEST_F(FilletBoxCornerFamily, AFoldOpeningAtOtherAnglesLeaningALittleIsItsCylinder) {
    for (const double angle : {70.0, 110.0, 135.0}) {
        for (const double lean : {-0.7, -0.3, 0.4, 0.9}) {
            for (const double r : {2.5, 5.0}) ExpectOpenFoldBuilt(lean, angle, r);
        }
    }
}

// The upright ball's section shrinks to nothing where it ends, and within
// twice the tolerance of that width the whole section lies within the
// tolerance of one point: the run does not hold the normals across its
// contacts there (the fit's normal turns by its position error over the
// width), and measures them everywhere else. A member whose normals part
// only in that band (0.57 degrees where the section is 0.012 wide) is
// built, one shell with the top, its areas and free length the closed
// forms', its seams and normals within the tolerances outside 0.02 rt of
// the end (OpenCASCADE's measure); members whose normals part beside the
// end where the section is wider still, up to some tenths, are built right
// or refused naming why, nothing handed out, the supports as they were.
TEST_F(FilletBoxCornerFamily, ThreeEdgesTheTopFirstWithTheUprightTighterHoldTheirNormalsWhereTheSectionIsWiderThanTheTolerance) {
    ExpectTopFirstBuiltOrRefused({76, 69, 38, 1.3, 2.2, 1, true}, true);
    ExpectTopFirstBuiltOrRefused({76, 69, 38, 1.3, 2.2, 1, false}, true);
    const TopFirstMember members[] = {{72, 70, 70, 3.1, 5.8, 1, false}, {56, 60, 45, 3, 4.8, 1, true},
                                      {47, 33, 24, 4.7, 8.6, 1, false}, {65, 69, 35, 11.9, 14.5, 1, true},
                                      {67, 63, 21, 4.8, 6.4, 1, false}, {79, 62, 65, 1.9, 3.6, 1, false},
                                      {70, 74, 77, 1.8, 3.4, 1, false}, {43, 23, 39, 2.3, 3.8, 1, true}};
    for (const TopFirstMember& k : members) ExpectTopFirstBuiltOrRefused(k, true, true);
}

// Members of the upright radius below the top's at tangent continuity,
// both support orders, that were refused for normals apart at a contact
// within a few hundredths of the point where the upright fillet's section
// shrinks to nothing, or for a sharp edge left: the improver that makes
// the joint tangent where the fillet passes from the sides onto the strips
// moved rows of control points reaching that point (a strip of one or two
// spans), and a fit made closer there shrank its first section so far that
// the side of the supports kept was taken from nothing. Each is built, one
// shell with the first run's top, its areas and free length the closed
// forms', its seams and normals within the tolerances, searched densely by
// OpenCASCADE up to three times the tolerance from the end.
TEST_F(FilletBoxCornerFamily, ThreeEdgesTheTopFirstWithTheUprightTighterKeepTheirNormalsUpToTheUprightsPoint) {
    const TopFirstMember members[] = {
        {38, 55, 45, 4.9, 7.7, 1, false},   {70, 22, 37, 8.7, 13, 1, true},    {51, 70, 68, 2.8, 5.5, 1, false},
        {57, 67, 21, 1.3, 2.5, 1, false},   {33, 79, 65, 3.1, 4.9, 1, false},  {57, 31, 41, 11.7, 14.2, 1, true},
        {25, 23, 23, 5.5, 8.4, 1, false},   {21, 77, 20, 9.1, 13.6, 1, true},  {74, 21, 77, 8.5, 12.6, 1, true},
        {30, 67, 63, 3.1, 4.9, 1, false},   {38, 33, 39, 8.3, 14.4, 1, false}, {43, 54, 57, 5.2, 9.3, 1, false},
        {73, 67, 35, 5.8, 6.5, 1, true},    {79, 62, 65, 1.9, 3.6, 1, true},   {65, 69, 35, 11.9, 14.5, 1, false},
        {35, 23, 76, 4.6, 5.3, 1, true},    {25, 53, 67, 5, 9.1, 1, false},    {25, 36, 32, 8.1, 12.1, 1, true},
        {75, 79, 62, 9.8, 11.6, 1, true}};
    for (const TopFirstMember& k : members) ExpectTopFirstBuiltOrRefused(k, true, false, 0.03);
}

// The upright tighter, x first or y first: the upright fillet ends in a
// point where the strips' contacts on the top cross, its face's surface
// collapsing to that point along a side of its domain. The join sews its
// contacts to both trimmed supports up to that point and the body comes
// back whole (several such members were refused as not joined: the sewn
// contacts' curves on the fillet's face met its pole anywhere along that
// side, not where the pole's own edge did). Each is built right: one shell
// with the first run's top, every free edge on the model's limits, the
// planes' areas the closed forms', seams and normals within the tolerances,
// and the rounds' area and the free boundary OpenCASCADE's fillet of the
// three edges' within 1 %.
TEST_F(FilletBoxCornerFamily, ThreeEdgesTheTopFirstWithTheUprightTighterAreJoinedUpToTheUprightsPoint) {
    const TopFirstMember members[] = {
        {30, 46, 32, 0.8, 2.6, 1, true},  {64, 69, 29, 6.7, 12.4, 1, true}, {45, 38, 48, 7.1, 13.9, 1, true},
        {46, 30, 32, 0.8, 2.6, 1, true},  {29, 64, 21, 1.7, 3.2, 1, true},  {30, 46, 32, 0.8, 2.6, 1, false},
        {45, 38, 48, 7.1, 13.9, 1, false}, {40, 60, 30, 5, 10, 1, false},   {60, 40, 50, 3.3, 6.1, 1, true},
        {37, 67, 66, 7.4, 14.5, 1, true}, {32, 72, 77, 6, 11.9, 1, true},  {78, 22, 24, 7.5, 14.6, 1, true},
        // The sewn contact's curve on the fillet's face a hair off its
        // domain beside the pole, its control points farther off.
        {21, 77, 20, 6.9, 12.7, 1, true}, {61, 73, 48, 8.1, 15, 1, false}};
    for (const TopFirstMember& k : members) {
        SCOPED_TRACE(testing::Message() << "box " << k.a << " x " << k.b << " x " << k.c << ", upright " << k.ru
                                        << ", top " << k.rt << (k.xFirst ? "" : ", the y side first"));
        Figures built;
        ExpectTopFirstBuiltOrRefused(k, true, false, -1.0, &built);
        if (built.areas.empty()) continue;
        std::string why;
        const Figures peer = PeerBox(k.a, k.b, k.c, k.ru, k.rt, why);
        ASSERT_TRUE(why.empty()) << why;
        const auto onPlane = [&](const gp_Pnt& p) {
            return std::fabs(p.Z() - k.c) < 1e-6 || std::fabs(p.X() - k.a) < 1e-6 || std::fabs(p.Y() - k.b) < 1e-6;
        };
        const auto rounds = [&](const Figures& f) {
            double all = 0.0;
            for (const double area : f.areas) all += area;
            return all - AreaWhere(f, onPlane);
        };
        const double ours = rounds(built), theirs = rounds(peer);
        std::printf("  rounds %.4f (OpenCASCADE %.4f), free %.4f (%.4f)\n", ours, theirs, built.freeBoundary,
                    peer.freeBoundary);
        EXPECT_NEAR(ours, theirs, 0.01 * theirs);
        EXPECT_NEAR(built.freeBoundary, peer.freeBoundary, 0.01 * peer.freeBoundary);
    }
}

namespace {

// The upright run on the first run's result as the fillet feature hands it
// over when that body is picked on the faces either side of the upright
// edge: the one body given as both supports (the object itself twice, or
// with `copy` a copy of it as a document's second reference gives), the
// pick on the first side's face, at the feature's tolerances or, with
// `dialog`, the dialog's (0.001, a tenth of a degree). With `asTheHost`
// both runs are also set up as the host's dialog sets them up (the
// fillet's ends cut at the supports' limits, tangent to them; one domain
// kept; no internal boundary conditions; sharp edges from half a degree)
// on planes parametrized as the host's box file has them (u and v the
// other way round, their normals out of the box).
struct BodyTwice {
    Holder whole;
    FeatureRun run;
    Figures before;
};

BodyTwice RunOnTheBodyTwice(const TopFirstMember& k, bool copy, bool dialog, bool firstAsTheDialog = false,
                            bool asTheHost = false) {
    BodyTwice out;
    const double ux[3] = {1, 0, 0}, uy[3] = {0, 1, 0}, uz[3] = {0, 0, 1};
    const double topOrigin[3] = {0, 0, k.c}, yOrigin[3] = {0, k.b, 0}, xOrigin[3] = {k.a, 0, 0};
    const Holder top(UtilityTest::SurfaceBody(asTheHost ? fillet_test::MakePlane(topOrigin, uy, ux, 0, k.b, 0, k.a)
                                                        : fillet_test::MakePlane(topOrigin, ux, uy, 0, k.a, 0, k.b)));
    const Holder sides(
        asTheHost ? fillet_pairs::JoinedFaces({fillet_test::MakePlane(yOrigin, ux, uz, 0, k.a, 0, k.c),
                                               fillet_test::MakePlane(xOrigin, uz, uy, 0, k.c, 0, k.b)})
                  : fillet_pairs::JoinedFaces({fillet_test::MakePlane(yOrigin, uz, ux, 0, k.c, 0, k.a),
                                               fillet_test::MakePlane(xOrigin, uy, uz, 0, k.b, 0, k.c)}));
    const auto asTheHostsDialog = [&](HevKrTopFilletOperator310& op) {
        if (!asTheHost) return;
        op.SetDomainOptions(1, 0);
        op.SetBoundaryConditions(true, 2, false, true, 2, false, 1.0);
        op.SetSharpEdgeTolerance(0.5 * M_PI / 180.0);
    };
    const int topSign = SideOf(top, Krx3DPoint(k.a / 2, k.b / 2, k.c), Krx3DVector(0, 0, -1));
    const int sidesSign = SideOf(sides, Krx3DPoint(k.a, k.b / 2, k.c / 2), Krx3DVector(-1, 0, 0));
    FeatureRun first;
    if (firstAsTheDialog) {
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        fillet_feature::Driver driver(
            fillet_feature::ConstantRadiusSettings(k.rt, topSign, sidesSign, k.continuity, 0.001));
        driver.withPick = false;
        first.op = HevKrRefPtr<HevKrTopFilletOperator310>(
            dynamic_cast<HevKrTopFilletOperator310*>(CreateTopFilletOperator(HevKrMakeRef<HevKrConfig>()).Get()));
        driver.SetUp(*first.op, top, sides, Holder(), true);
        const double tenth = 0.1 * M_PI / 180.0;
        first.op->SetParameters(6, 0, 0.001, 0.1, 0, 1.0, tenth, tenth, 0, 0.1, 3, 2, 0, 0, false, 0, 0);
        first.op->SetTolerances(2.0, 0.5, 0.01, 1.0);
        asTheHostsDialog(*first.op);
        first.ran = first.op->Run(first.trimmed);
    } else {
        first = RunAsTheFeature(top, sides, topSign, sidesSign, k.rt, k.continuity);
    }
    if (!first.ran) return out;
    out.whole = Holder(first.op->filletResult);
    out.before = FiguresOf(out.whole);
    Holder second = out.whole;
    if (copy) {
        std::vector<HevKrRefPtr<HevKrTopBody>> faces;
        HevKrTopFactory::Instance()->SplitIntoFaceBodies(HevKrRefPtr<HevKrTopBody>(out.whole).Get(), faces);
        second = JoinedBodies(faces);
    }
    const Krx3DPoint onY(k.a / 2, k.b, (k.c - k.rt) / 2), onX(k.a, k.b / 2, (k.c - k.rt) / 2);
    const Krx3DPoint pick = k.xFirst ? onX : onY;
    const int sign = SideOf(out.whole, pick, k.xFirst ? Krx3DVector(-1, 0, 0) : Krx3DVector(0, -1, 0));
    HevKrErrorMsgHandler::Instance()->ClearMessages();
    fillet_feature::Driver driver(
        fillet_feature::ConstantRadiusSettings(k.ru, sign, sign, k.continuity, dialog ? 0.001 : 0.01));
    driver.pick = pick;
    out.run.op = HevKrRefPtr<HevKrTopFilletOperator310>(
        dynamic_cast<HevKrTopFilletOperator310*>(CreateTopFilletOperator(HevKrMakeRef<HevKrConfig>()).Get()));
    driver.SetUp(*out.run.op, out.whole, second, Holder(), true);
    if (dialog) {
        const double tenth = 0.1 * M_PI / 180.0;
        out.run.op->SetParameters(6, 0, 0.001, 0.1, 0, 1.0, tenth, tenth, 0, 0.1, 3, 2, 0, 0, false, 0, 0);
        out.run.op->SetTolerances(2.0, 0.5, 0.01, 1.0);
    }
    asTheHostsDialog(*out.run.op);
    out.run.ran = out.run.op->Run(out.run.trimmed);
    return out;
}

// A run on the body given twice that is refused: a cause named, nothing
// handed out, the body as it was.
void ExpectRefusedLeavingTheBody(const BodyTwice& t) {
    EXPECT_FALSE(t.run.ran);
    EXPECT_FALSE(fillet_feature::ErrorsSaid().empty()) << "refused without a cause";
    EXPECT_EQ(t.run.trimmed, 0);
    EXPECT_FALSE(t.run.op->filletResult);
    const Figures after = FiguresOf(t.whole);
    EXPECT_EQ(after.areas, t.before.areas);
    EXPECT_EQ(after.freeBoundary, t.before.freeBoundary);
}

// A run on the body given twice that is built: one valid shell of the
// body's five faces trimmed and the upright's two, every free edge on the
// model's limits, the rounds' area and the free boundary those of
// OpenCASCADE's fillet of the three edges within 1 %, every seam apart by
// no more than `gap`, searched densely.
void ExpectBuiltAsThePeer(const TopFirstMember& k, const BodyTwice& t, double gap) {
    ASSERT_TRUE(t.run.ran) << "refused: " << fillet_feature::ErrorsSaid();
    const Figures f = FiguresOf(t.run.op->filletResult);
    ASSERT_TRUE(fillet_feature::OneWholeShell(t.run, f));
    EXPECT_EQ(f.areas.size(), 7u);
    for (const gp_Pnt& m : f.freeMiddles) {
        EXPECT_TRUE(std::fabs(m.X()) < 1e-3 || std::fabs(m.Y()) < 1e-3 || std::fabs(m.Z()) < 1e-3)
            << "a free edge off the model's limits at " << m.X() << ", " << m.Y() << ", " << m.Z();
    }
    // At curvature continuity OpenCASCADE's fillet has no such section: its
    // corner at the radii that put its contacts where the straight runs
    // have them gives the planes only.
    const bool curvature = k.continuity >= 2;
    const double pu = curvature ? StraightRuns(0.0, k.ru, 2).rise : k.ru;
    const double pt = curvature ? StraightRuns(0.0, k.rt, 2).rise : k.rt;
    std::string why;
    const Figures peer = PeerBox(k.a, k.b, k.c, pu, pt, why);
    ASSERT_TRUE(why.empty()) << why;
    const auto onPlane = [&](const gp_Pnt& p) {
        return std::fabs(p.Z() - k.c) < 1e-6 || std::fabs(p.X() - k.a) < 1e-6 || std::fabs(p.Y() - k.b) < 1e-6;
    };
    const auto rounds = [&](const Figures& g) {
        double all = 0.0;
        for (const double area : g.areas) all += area;
        return all - AreaWhere(g, onPlane);
    };
    if (!curvature) {
        EXPECT_NEAR(rounds(f), rounds(peer), 0.01 * rounds(peer));
    }
    EXPECT_NEAR(AreaWhere(f, onPlane), AreaWhere(peer, onPlane), 0.01 * AreaWhere(peer, onPlane));
    if (!curvature) {
        EXPECT_NEAR(f.freeBoundary, peer.freeBoundary, 0.01 * peer.freeBoundary);
    }
    gp_Pnt where;
    const double seam = fillet_figures::WidestSeam(f.shape, where);
    EXPECT_LE(seam, gap) << "faces apart at (" << where.X() << ", " << where.Y() << ", " << where.Z() << ")";
    std::printf("  built: rounds %.4f (OpenCASCADE %.4f), free %.4f (%.4f), seams apart %.2e\n", rounds(f),
                rounds(peer), f.freeBoundary, peer.freeBoundary, seam);
}

// The widest distance and normal turn across the shared edges of a shape,
// each edge at 4,000 steps, the faces' points on their own curves of the
// edge against each other and the edge's curve; normals as lines, points
// within `skip` of one of `away` (where a face's section shrinks to a
// point and has no normal) left out of the turn.
struct DenseSeams {
    double gap = 0.0, turn = 0.0;
    gp_Pnt gapAt, turnAt;
};

DenseSeams DenseSeamsOf(const TopoDS_Shape& shape, const std::vector<gp_Pnt>& away, double skip) {
    DenseSeams d;
    fillet_figures::ForEachSharedEdge(shape, [&](const TopoDS_Edge& edge, const TopoDS_Face& f0, const TopoDS_Face& f1) {
        if (f0.IsSame(f1)) return;
        const BRepAdaptor_Curve curve(edge);
        const BRepAdaptor_Surface s0(f0), s1(f1);
        const BRepAdaptor_Curve2d c0(edge, f0), c1(edge, f1);
        const int n = 4000;
        for (int i = 0; i <= n; ++i) {
            const double t = curve.FirstParameter() + (curve.LastParameter() - curve.FirstParameter()) * i / n;
            const gp_Pnt2d a = c0.Value(t), b = c1.Value(t);
            const gp_Pnt e = curve.Value(t), p0 = s0.Value(a.X(), a.Y()), p1 = s1.Value(b.X(), b.Y());
            const double gap = std::max({p0.Distance(p1), p0.Distance(e), p1.Distance(e)});
            if (gap > d.gap) d.gap = gap, d.gapAt = e;
            if (std::any_of(away.begin(), away.end(), [&](const gp_Pnt& q) { return e.Distance(q) < skip; })) continue;
            gp_Pnt q0, q1;
            gp_Dir n0, n1;
            if (!fillet_figures::FaceNormal(s0, f0, a.X(), a.Y(), q0, n0) ||
                !fillet_figures::FaceNormal(s1, f1, b.X(), b.Y(), q1, n1)) {
                continue;
            }
            const double turn = std::acos(std::min(1.0, std::fabs(n0.Dot(n1))));
            if (turn > d.turn) d.turn = turn, d.turnAt = e;
        }
    });
    return d;
}

// A run on the body given twice built as the tests hand the corner over
// (at curvature continuity against OpenCASCADE's corner at the radii that
// put its contacts where the straight runs have them, the planes only,
// the upright's point where the strips' contacts cross on the top at
// that width) (each side with its strip, the top left out, joined back after): one
// valid shell of the five faces trimmed and the upright's own, every free
// edge on the model's limits, the top's and both sides' areas each and
// the rounds' together those of OpenCASCADE's fillet of the three edges
// within 1 %, the free boundary within 1 %, every shared edge within
// `gap` and its normals within `turn` at 4,000 steps (left out within 0.02
// rt of the point where the upright fillet ends and, at equal radii,
// within 0.002 rt of the points where its sphere touches a strip only at
// a point: its section is a point there and has no normal).
void ExpectBuiltAsThePeerFaceByFace(const TopFirstMember& k, const BodyTwice& t, double gap, double turn) {
    ExpectBuiltAsThePeer(k, t, gap);
    if (!t.run.ran) return;
    const Figures f = FiguresOf(t.run.op->filletResult);
    const bool curvature = k.continuity >= 2;
    const double pu = curvature ? StraightRuns(0.0, k.ru, 2).rise : k.ru;
    const double pt = curvature ? StraightRuns(0.0, k.rt, 2).rise : k.rt;
    std::string why;
    const Figures peer = PeerBox(k.a, k.b, k.c, pu, pt, why);
    ASSERT_TRUE(why.empty()) << why;
    const auto onTop = [&](const gp_Pnt& p) { return std::fabs(p.Z() - k.c) < 1e-6; };
    const auto onX = [&](const gp_Pnt& p) { return std::fabs(p.X() - k.a) < 1e-6; };
    const auto onY = [&](const gp_Pnt& p) { return std::fabs(p.Y() - k.b) < 1e-6; };
    for (const auto& [name, on] : {std::pair<const char*, std::function<bool(const gp_Pnt&)>>{"top", onTop},
                                   {"side x", onX},
                                   {"side y", onY}}) {
        const double ours = AreaWhere(f, on), theirs = AreaWhere(peer, on);
        EXPECT_NEAR(ours, theirs, 0.01 * theirs) << name;
    }
    const double wt = pt, skip = 0.02 * k.rt;
    std::vector<gp_Pnt> away{gp_Pnt(k.a - wt, k.b - wt, k.c)};
    double within = skip;
    if (k.ru == k.rt) {
        away.push_back(gp_Pnt(k.a - k.ru, k.b, k.c - k.rt));
        away.push_back(gp_Pnt(k.a, k.b - k.ru, k.c - k.rt));
        within = std::max(skip, 2e-3 * k.rt);
    }
    const DenseSeams d = DenseSeamsOf(f.shape, away, within);
    std::printf("  densely: seams apart %.2e at (%.3f, %.3f, %.3f), normals %.4f deg at (%.3f, %.3f, %.3f)\n", d.gap,
                d.gapAt.X(), d.gapAt.Y(), d.gapAt.Z(), d.turn * 180.0 / M_PI, d.turnAt.X(), d.turnAt.Y(),
                d.turnAt.Z());
    EXPECT_LE(d.gap, gap) << "faces apart at (" << d.gapAt.X() << ", " << d.gapAt.Y() << ", " << d.gapAt.Z() << ")";
    EXPECT_LE(d.turn, turn) << "normals apart at (" << d.turnAt.X() << ", " << d.turnAt.Y() << ", " << d.turnAt.Z()
                            << ")";
}

}  // namespace

// The first run's result picked on the faces either side of the upright
// edge, handed over as the fillet feature hands it over (one body given as
// both supports, here a copy of it as read back), at the dialog's
// tolerances (0.001, a tenth of a degree): cube and unequal boxes, equal
// radii, the upright tighter and wider, either side picked first. Each
// member built as OpenCASCADE's fillet of the three edges with every seam
// within the thousandth, or refused naming its cause with nothing handed
// out and the body as it was; never a result answered as success outside
// them.
TEST_F(FilletBoxCornerFamily, ThreeEdgesTheTopFirstOnTheFirstResultPickedOnBothSidesAtTheDialogsTolerancesAreBuiltRightOrRefused) {
    const TopFirstMember members[] = {{40, 40, 40, 5, 5, 1, true},  {40, 40, 40, 3, 5, 1, false},
                                      {40, 40, 40, 8, 8, 1, false}, {40, 40, 40, 4, 5, 1, true},
                                      {60, 45, 35, 5, 5, 1, false}, {60, 45, 35, 3.5, 6, 1, true},
                                      {40, 40, 40, 8, 5, 1, true}};
    for (const TopFirstMember& k : members) {
        SCOPED_TRACE(testing::Message() << "box " << k.a << " x " << k.b << " x " << k.c << ", upright " << k.ru
                                        << ", top " << k.rt << (k.xFirst ? "" : ", the y side first"));
        const BodyTwice t = RunOnTheBodyTwice(k, true, true);
        ASSERT_TRUE(t.whole);
        std::printf("box %g x %g x %g, upright %g, top %g%s at the dialog's tolerances: %s %s\n", k.a, k.b, k.c, k.ru,
                    k.rt, k.xFirst ? "" : " (y first)", t.run.ran ? "built" : "refused",
                    fillet_feature::ErrorsSaid().c_str());
        if (t.run.ran) {
            ExpectBuiltAsThePeer(k, t, 0.001);
        } else {
            ExpectRefusedLeavingTheBody(t);
        }
    }
}

// The first run's result picked on the faces either side of the upright
// edge and handed over as the feature hands it over (the object itself
// twice, or a copy of it as read back), at the feature's tolerances and
// the dialog's: the cube and uneven boxes at other radii, equal radii, the
// upright tighter and wider, either side picked first. Members whose
// upright radius is the top's or below it must be built at the feature's
// tolerances as the tests' own hand-over builds them, and are built as
// OpenCASCADE's fillet of the three edges face by face at both (at the
// dialog's they may be refused, naming why). No ball of an upright radius
// wider than the top's fits inside the strips' rounds: those are refused
// for the radius, nothing handed out, the body as it was.
TEST_F(FilletBoxCornerFamily, ThreeEdgesTheTopFirstOnTheFirstResultHandedOverAsTheFeatureDoesAreBuiltFaceByFaceOrRefusedForTheRadius) {
    const TopFirstMember members[] = {
        {40, 40, 40, 5, 5, 1, false},  {40, 40, 40, 3, 3, 1, true},   {40, 40, 40, 8, 8, 1, true},
        {40, 40, 40, 4, 5, 1, false},  {40, 40, 40, 3, 5, 1, true},   {40, 40, 40, 5, 8, 1, true},
        {40, 40, 40, 6, 8, 1, false},  {40, 40, 40, 8, 5, 1, false},  {40, 40, 40, 6, 5, 1, true},
        {60, 45, 35, 5, 5, 1, true},   {60, 45, 35, 6, 6, 1, false},  {60, 45, 35, 3.5, 6, 1, false},
        {60, 45, 35, 2.5, 4, 1, true}, {60, 45, 35, 7, 4, 1, true},   {30, 50, 25, 3, 3, 1, false},
        {30, 50, 25, 2, 3, 1, true},   {30, 50, 25, 3.6, 3, 1, false}, {40, 40, 40, 2, 2, 1, false},
        {40, 40, 40, 2, 2, 1, true},   {40, 40, 40, 4, 4, 1, true},   {40, 40, 40, 4, 4, 1, false},
        {40, 40, 40, 3, 3, 1, false},  {40, 40, 40, 6, 6, 1, true},   {30, 50, 25, 3, 3, 2, true},
        {30, 50, 25, 3, 3, 2, false},  {60, 40, 30, 4, 5, 2, true},   {60, 40, 30, 4, 5, 2, false},
        {40, 40, 40, 3, 3, 2, true},   {40, 40, 40, 3, 6, 1, false},  {40, 40, 40, 3, 6, 1, true}};
    // The object itself and a copy of it take the same way: each member
    // takes one of them, in turn.
    bool copy = false;
    for (const TopFirstMember& k : members) {
        copy = !copy;
        for (const bool dialog : {false, true}) {
            {
                SCOPED_TRACE(testing::Message() << "box " << k.a << " x " << k.b << " x " << k.c << ", upright "
                                                << k.ru << ", top " << k.rt << (k.xFirst ? "" : ", the y side first")
                                                << (dialog ? ", the dialog's tolerances" : ", the feature's")
                                                << (copy ? ", a copy" : ", the object twice"));
                // At the dialog's tolerances the first run is the dialog's
                // too, as the tool makes it.
                const BodyTwice t = RunOnTheBodyTwice(k, copy, dialog, dialog);
                ASSERT_TRUE(t.whole);
                std::printf("box %g x %g x %g, upright %g, top %g%s%s%s: %s %s\n", k.a, k.b, k.c, k.ru, k.rt,
                            k.xFirst ? "" : " (y first)", dialog ? " at the dialog's tolerances" : "",
                            copy ? " (copy)" : "", t.run.ran ? "built" : "refused",
                            fillet_feature::ErrorsSaid().c_str());
                if (k.ru > k.rt) {
                    ExpectRefusedLeavingTheBody(t);
                    EXPECT_TRUE(fillet_pairs::Posted("RadiusTooLargeForSupports") ||
                                fillet_pairs::Posted("FilletRadiusTooLarge"))
                        << "refused for a reason other than the radius: " << fillet_feature::ErrorsSaid();
                    continue;
                }
                if (!dialog && k.continuity == 1) {
                    EXPECT_TRUE(t.run.ran) << "refused: " << fillet_feature::ErrorsSaid();
                }
                if (t.run.ran) {
                    ExpectBuiltAsThePeerFaceByFace(k, t, dialog ? 0.001 : 0.01,
                                                   (dialog ? 0.1 : 0.5) * M_PI / 180.0);
                    // At the dialog's tolerances the upright fillet's normals
                    // hold to the top strips' up to 0.01 of the point where
                    // it ends between them (its section there some ten times
                    // the tolerance wide): its fit turns from them most
                    // within a few hundredths of that point.
                    if (dialog && k.ru < k.rt) {
                        const double wt = k.continuity >= 2 ? StraightRuns(0.0, k.rt, 2).rise : k.rt;
                        const DenseSeams d =
                            DenseSeamsOf(FiguresOf(t.run.op->filletResult).shape, {gp_Pnt(k.a - wt, k.b - wt, k.c)},
                                         0.01);
                        EXPECT_LE(d.turn, 0.1 * M_PI / 180.0)
                            << "normals apart by " << d.turn * 180.0 / M_PI << " deg at (" << d.turnAt.X() << ", "
                            << d.turnAt.Y() << ", " << d.turnAt.Z() << ")";
                    }
                } else {
                    ExpectRefusedLeavingTheBody(t);
                }
            }
        }
    }
}

// The first run's result handed over as the feature hands it over, both
// runs set up as the host's dialog sets them up on a box whose planes are
// parametrized as the host's box file has them, at equal radii, small to
// mid, either side picked first: the cube and uneven boxes. The upright
// fillet ends in the ball standing in the corner, whose sphere lies on a
// strip of the top along its last section; a boundary curve laid across
// it there had cut the sphere off that strip (a hole the join left, or
// normals apart beside the strip's contact). At 2.5 on the cube, x side
// first, the trace of the standing ball's sweep stops short of the point
// where the top's rounds meet, and the strip fitted over it ended with a
// section off the other round (a trim along a wrong curve, "not joined").
// Each is built as OpenCASCADE's fillet of the three edges face by face
// within the dialog's tolerances.
TEST_F(FilletBoxCornerFamily, ThreeEdgesTheTopFirstAtEqualRadiiHandedOverAsTheHostsDialogSetsThemUpAreBuiltFaceByFace) {
    const TopFirstMember members[] = {
        {40, 40, 40, 2, 2, 1, true},   {40, 40, 40, 2, 2, 1, false},  {40, 40, 40, 3, 3, 1, true},
        {40, 40, 40, 3, 3, 1, false},  {40, 40, 40, 4, 4, 1, true},   {40, 40, 40, 5, 5, 1, false},
        {40, 40, 40, 6, 6, 1, true},   {40, 40, 40, 8, 8, 1, true},   {60, 45, 35, 3, 3, 1, false},
        {60, 45, 35, 4, 4, 1, true},   {60, 45, 35, 6, 6, 1, false},  {45, 50, 40, 4, 4, 1, false},
        {45, 50, 40, 6, 6, 1, false},  {45, 50, 40, 8, 8, 1, true},   {30, 50, 25, 2.5, 2.5, 1, false},
        {30, 50, 25, 5, 5, 1, false},  {40, 40, 40, 2.5, 2.5, 1, true}, {40, 40, 40, 2.5, 2.5, 1, false},
        {30, 50, 25, 4, 4, 1, true}};
    bool copy = false;
    for (const TopFirstMember& k : members) {
        copy = !copy;
        SCOPED_TRACE(testing::Message() << "box " << k.a << " x " << k.b << " x " << k.c << ", radius " << k.ru
                                        << (k.xFirst ? "" : ", the y side first")
                                        << (copy ? ", a copy" : ", the object twice"));
        const BodyTwice t = RunOnTheBodyTwice(k, copy, true, true, true);
        ASSERT_TRUE(t.whole);
        std::printf("box %g x %g x %g, radius %g%s%s as the host's dialog: %s %s\n", k.a, k.b, k.c, k.ru,
                    k.xFirst ? "" : " (y first)", copy ? " (copy)" : "", t.run.ran ? "built" : "refused",
                    fillet_feature::ErrorsSaid().c_str());
        EXPECT_TRUE(t.run.ran) << "refused: " << fillet_feature::ErrorsSaid();
        if (t.run.ran) ExpectBuiltAsThePeerFaceByFace(k, t, 0.001, 0.1 * M_PI / 180.0);
    }
}

namespace {

// The farthest a point of the upright fillet over the top's rounds lies off
// the rolling ball's envelope, by the ball's closed form: above the sides'
// end (z = c - rt) the upright ball touches both top rounds, so its centre
// lies rt - ru from both rounds' axes, (a - rt + s, b - rt + s, c - rt + t)
// with s² + t² = (rt - ru)², and the fillet's points lie ru from the nearest
// centre. Every face of the result is sampled 201 × 31; the top's rounds
// (rt from an axis) and the planes are left out. Also the normals along
// the upright's section at z = c - rt (radial there, as the centre path is
// upright at its start) against both faces meeting there.
struct UprightOverTheRounds {
    double off = 0.0, turn = 0.0;
    gp_Pnt offAt, turnAt;
    int samples = 0;
};

UprightOverTheRounds UprightAgainstTheBall(const TopFirstMember& k, const TopoDS_Shape& shape) {
    UprightOverTheRounds out;
    const double R = k.rt - k.ru, z0 = k.c - k.rt;
    for (TopExp_Explorer ex(shape, TopAbs_FACE); ex.More(); ex.Next()) {
        const TopoDS_Face face = TopoDS::Face(ex.Current());
        const BRepAdaptor_Surface s(face);
        for (int a = 0; a <= 200; ++a) {
            for (int b = 0; b <= 30; ++b) {
                const double u = s.FirstUParameter() + (s.LastUParameter() - s.FirstUParameter()) * a / 200.0;
                const double v = s.FirstVParameter() + (s.LastVParameter() - s.FirstVParameter()) * b / 30.0;
                const gp_Pnt p = s.Value(u, v);
                if (p.Z() < z0 + 1e-6 || k.a - p.X() > k.ru + 1e-3 || k.b - p.Y() > k.ru + 1e-3) continue;
                if (std::fabs(p.Z() - k.c) < 1e-7 || std::fabs(p.X() - k.a) < 1e-7 || std::fabs(p.Y() - k.b) < 1e-7)
                    continue;
                if (std::fabs(std::hypot(p.X() - (k.a - k.rt), p.Z() - z0) - k.rt) < 2e-3 ||
                    std::fabs(std::hypot(p.Y() - (k.b - k.rt), p.Z() - z0) - k.rt) < 2e-3)
                    continue;
                const auto distance = [&](double t) {
                    const double w = std::sqrt(std::max(0.0, R * R - t * t));
                    return p.Distance(gp_Pnt(k.a - k.rt + w, k.b - k.rt + w, z0 + t));
                };
                double at = 0.0;
                const double nearest = KrxGoldenSection::ScannedMinimum(distance, 0.0, R, 2000, 60, &at);
                ++out.samples;
                const double off = std::fabs(nearest - k.ru);
                if (off > out.off) out.off = off, out.offAt = p;
            }
        }
    }
    const gp_Pnt centre(k.a - k.ru, k.b - k.ru, z0);
    fillet_figures::ForEachSharedEdge(shape, [&](const TopoDS_Edge& edge, const TopoDS_Face& f0, const TopoDS_Face& f1) {
        if (f0.IsSame(f1)) return;
        const BRepAdaptor_Curve curve(edge);
        const gp_Pnt mid = curve.Value(0.5 * (curve.FirstParameter() + curve.LastParameter()));
        if (std::fabs(mid.Z() - z0) > 1e-2 || std::fabs(mid.Distance(centre) - k.ru) > 1e-2) return;
        const BRepAdaptor_Surface s0(f0), s1(f1);
        const BRepAdaptor_Curve2d c0(edge, f0), c1(edge, f1);
        for (int i = 0; i <= 4000; ++i) {
            const double t = curve.FirstParameter() + (curve.LastParameter() - curve.FirstParameter()) * i / 4000;
            const gp_Pnt e = curve.Value(t);
            gp_Vec radial(centre, e);
            radial.SetZ(0.0);
            if (radial.Magnitude() < 1e-9) continue;
            const gp_Dir exact(radial);
            const auto against = [&](const BRepAdaptor_Surface& s, const TopoDS_Face& f, const BRepAdaptor_Curve2d& c) {
                const gp_Pnt2d uv = c.Value(t);
                gp_Pnt q;
                gp_Dir n;
                if (!fillet_figures::FaceNormal(s, f, uv.X(), uv.Y(), q, n)) return;
                const double turn = std::acos(std::min(1.0, std::fabs(n.Dot(exact))));
                if (turn > out.turn) out.turn = turn, out.turnAt = e;
            };
            against(s0, f0, c0);
            against(s1, f1, c1);
        }
    });
    return out;
}

}  // namespace

// The upright tighter, the first result handed over as the feature hands
// it over, at the dialog's tolerances (0.001, a tenth of a degree), the
// first run the dialog's too. The upright fillet's strip over the top's
// rounds rises from the cylinder between the sides with its sections
// swinging fast; fitted so, it met the cylinder with normals a few tenths
// of a degree apart in the middle of the section, and the run was refused
// for normals apart. Each member is built as OpenCASCADE's fillet of the
// three edges face by face, and its upright fillet over the rounds lies on
// the rolling ball's envelope within the tolerance (closed form, searched
// densely), its normals radial within a tenth of a degree where it leaves
// the sides; or refused, the body as it was. The 40³ cube at 3 on 5, the
// member named, is built either side first; so are boxes with the upright
// radius from half the top's to nine tenths of it, either side first.
TEST_F(FilletBoxCornerFamily, ThreeEdgesTheTopFirstUprightTighterHandedOverAsTheFeatureDoesMeetTheCylinderTangentAtTheDialogsTolerances) {
    const TopFirstMember members[] = {{40, 40, 40, 3, 5, 1, true},   {40, 40, 40, 3, 5, 1, false},
                                      {45, 50, 40, 3.3, 5.5, 1, true}, {35, 35, 35, 2, 4, 1, false},
                                      {50, 40, 45, 2.5, 4.5, 1, true}, {30, 50, 25, 2, 3, 1, true},
                                      {60, 45, 35, 3.5, 6, 1, false},  {40, 40, 40, 5, 8, 1, true},
                                      {40, 40, 40, 4, 5, 1, true},
                                      {40, 40, 40, 5, 6, 1, false},    {40, 40, 40, 5, 6, 1, true},
                                      {40, 40, 40, 5, 8, 1, false},    {45, 50, 40, 4, 5.5, 1, false},
                                      {35, 35, 35, 3, 4, 1, true},     {50, 40, 45, 3.6, 4.5, 1, false},
                                      {60, 45, 35, 5.4, 6, 1, true},   {30, 50, 25, 1.5, 3, 1, false},
                                      {40, 40, 40, 2.5, 5, 1, true},   {52, 44, 38, 4.2, 6, 1, false}};
    for (const TopFirstMember& k : members) {
        SCOPED_TRACE(testing::Message() << "box " << k.a << " x " << k.b << " x " << k.c << ", upright " << k.ru
                                        << ", top " << k.rt << (k.xFirst ? "" : ", the y side first"));
        const BodyTwice t = RunOnTheBodyTwice(k, true, true, true);
        ASSERT_TRUE(t.whole);
        std::printf("box %g x %g x %g, upright %g, top %g%s: %s %s\n", k.a, k.b, k.c, k.ru, k.rt,
                    k.xFirst ? "" : " (y first)", t.run.ran ? "built" : "refused", fillet_feature::ErrorsSaid().c_str());
        if (k.a == 40 && k.ru == 3 && k.rt == 5) {
            EXPECT_TRUE(t.run.ran) << "refused: " << fillet_feature::ErrorsSaid();
        }
        if (!t.run.ran) {
            ExpectRefusedLeavingTheBody(t);
            continue;
        }
        ExpectBuiltAsThePeerFaceByFace(k, t, 0.001, 0.1 * M_PI / 180.0);
        const Figures f = FiguresOf(t.run.op->filletResult);
        const UprightOverTheRounds u = UprightAgainstTheBall(k, f.shape);
        std::printf("  over the rounds: %d points, off the ball %.5f at (%.3f, %.3f, %.3f), normals %.4f deg at (%.3f, "
                    "%.3f, %.3f)\n",
                    u.samples, u.off, u.offAt.X(), u.offAt.Y(), u.offAt.Z(), u.turn * 180.0 / M_PI, u.turnAt.X(),
                    u.turnAt.Y(), u.turnAt.Z());
        EXPECT_GT(u.samples, 100);
        EXPECT_LE(u.off, 0.001) << "off the ball at (" << u.offAt.X() << ", " << u.offAt.Y() << ", " << u.offAt.Z()
                                << ")";
        EXPECT_LE(u.turn, 0.1 * M_PI / 180.0)
            << "turned at (" << u.turnAt.X() << ", " << u.turnAt.Y() << ", " << u.turnAt.Z() << ")";
    }
}

namespace {

// The corner sphere of a top-first corner at nearly equal radii against
// the closed form of the upright's end ball, about (a - ru, b - ru, c - rt)
// at ru: the face of the result lying on it (its inner point there within
// the tolerance and the radii's difference), and at each point of its
// parameter box's border that lies on one of the ball's two poles (where
// it touches a strip's side only at a point: (a, b - ru, c - rt) and
// (a - ru, b, c - rt)) its normal as the shell orients it at the pole and
// at points stepped from there towards the box's middle, 1e-9 to a
// twentieth of the way: each against the ball's radius there, turned as
// the shell turns the top's normal against +z (out of the box), within
// `turn`. At the pole itself a face whose parameter side collapses there
// has no tangent plane and OpenCASCADE gives it none; where it gives one it
// is held the same. The poles met and the largest angle are returned.
struct PoleNormals {
    int poles = 0;
    double turn = 0.0;
    gp_Pnt at;
};

PoleNormals PoleNormalsOfTheSphere(const TopFirstMember& k, const TopoDS_Shape& shape, double within) {
    PoleNormals out;
    const gp_Pnt centre(k.a - k.ru, k.b - k.ru, k.c - k.rt);
    const gp_Pnt poles[] = {gp_Pnt(k.a, k.b - k.ru, k.c - k.rt), gp_Pnt(k.a - k.ru, k.b, k.c - k.rt)};
    // The shell's orientation: the top's normal as the shell has it.
    double sense = 0.0;
    for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next()) {
        const TopoDS_Face face = TopoDS::Face(it.Current());
        const gp_Pnt inside = PointInside(face);
        if (std::fabs(inside.Z() - k.c) > 1e-6) continue;
        double u0, u1, v0, v1;
        BRepTools::UVBounds(face, u0, u1, v0, v1);
        gp_Pnt p;
        gp_Dir n;
        if (FaceNormal(BRepAdaptor_Surface(face), face, 0.5 * (u0 + u1), 0.5 * (v0 + v1), p, n)) {
            sense = n.Z() > 0.0 ? 1.0 : -1.0;
        }
    }
    if (sense == 0.0) return out;
    for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next()) {
        const TopoDS_Face face = TopoDS::Face(it.Current());
        if (!(std::fabs(PointInside(face).Distance(centre) - k.ru) < within)) continue;
        const BRepAdaptor_Surface s(face);
        double u0, u1, v0, v1;
        BRepTools::UVBounds(face, u0, u1, v0, v1);
        const double uc = 0.5 * (u0 + u1), vc = 0.5 * (v0 + v1);
        const int n = 200;
        for (int side = 0; side < 4; ++side) {
            for (int i = 0; i <= n; ++i) {
                const double w = double(i) / n;
                const double u = side < 2 ? u0 + (u1 - u0) * w : (side == 2 ? u0 : u1);
                const double v = side >= 2 ? v0 + (v1 - v0) * w : (side == 0 ? v0 : v1);
                if (std::none_of(std::begin(poles), std::end(poles),
                                 [&](const gp_Pnt& q) { return s.Value(u, v).Distance(q) < 1e-6; })) {
                    continue;
                }
                ++out.poles;
                for (const double d : {0.0, 1e-9, 1e-7, 1e-5, 1e-3, 1e-2, 5e-2}) {
                    gp_Pnt p;
                    gp_Dir normal;
                    if (!FaceNormal(s, face, u + (uc - u) * d, v + (vc - v) * d, p, normal)) {
                        EXPECT_EQ(d, 0.0) << "no normal " << d << " of the way from the pole";
                        continue;
                    }
                    const gp_Dir expected(gp_Vec(centre, p) * sense);
                    const double turn = normal.Angle(expected);
                    if (turn > out.turn) out.turn = turn, out.at = p;
                }
            }
        }
    }
    return out;
}

}  // namespace

// The upright radius within a percent of the top's either way, the first
// run's result handed over as the feature hands it over, both runs set up
// as the host's dialog sets them up, at the dialog's tolerances (0.001, a
// tenth of a degree) or the feature's (0.01, half a degree): boxes of
// several proportions, either side picked first. An upright ball tighter
// than the rounds rolls on between the strips; one wider by no more than
// half the tolerance stands at the corner, its sphere out of the rounds by
// that little: both are built as OpenCASCADE's fillet of the three edges
// face by face within the tolerances. A ball wider by more than the
// tolerance stands out of the rounds by more than it: no such body, and
// the run is refused naming the radius with the body as it was (between
// the two, either). Where the corner's sphere is built, its normals at and
// beside the poles where it touches a strip's side at a point are the
// closed-form ball's, as the shell orients it. The first three were
// refused (the sections of a traced standing sweep folding, "radius too
// large"; a centre creeping 8.6e-5, "not joined"; the trace wandering over
// the standing ball, "radius too large").
TEST_F(FilletBoxCornerFamily, ThreeEdgesTheTopFirstAtNearlyEqualRadiiAsTheHostsDialogSetsThemUpAreBuiltFaceByFaceOrRefusedForTheRadius) {
    struct Member {
        TopFirstMember k;
        bool dialog;
    };
    const Member members[] = {
        {{56, 34, 38, 2.2, 2.2, 1, false}, true},      {{70, 30, 55, 2.00005, 2, 1, false}, true},
        {{40, 40, 40, 3, 3, 1, true}, false},          {{40, 40, 40, 3.006, 3, 1, true}, false},
        {{33, 47, 58, 1.002, 1, 1, true}, false},      {{40, 40, 40, 3.006, 3, 1, false}, true},
        {{64, 28, 41, 4.356, 4.4, 1, false}, true},    {{45, 50, 40, 5.01, 5, 1, true}, true},
        {{33, 47, 58, 1.497, 1.5, 1, false}, false},   {{52, 52, 30, 6.00012, 6, 1, true}, true},
        {{64, 28, 41, 4.40088, 4.4, 1, true}, false},  {{45, 50, 40, 4.95, 5, 1, false}, false},
        {{70, 30, 55, 2.02, 2, 1, true}, false},       {{56, 34, 38, 2.1978, 2.2, 1, true}, true},
        {{52, 52, 30, 6.06, 6, 1, false}, true},       {{56, 34, 38, 2.2, 2.2, 1, true}, false}};
    bool copy = false;
    for (const Member& m : members) {
        const TopFirstMember& k = m.k;
        copy = !copy;
        const double tolerance = m.dialog ? 0.001 : 0.01, turn = (m.dialog ? 0.1 : 0.5) * M_PI / 180.0;
        const double wider = k.ru - k.rt;
        SCOPED_TRACE(testing::Message() << "box " << k.a << " x " << k.b << " x " << k.c << ", upright " << k.ru
                                        << ", top " << k.rt << (k.xFirst ? "" : ", the y side first")
                                        << (m.dialog ? ", the dialog's tolerances" : ", the feature's"));
        const BodyTwice t = RunOnTheBodyTwice(k, copy, m.dialog, m.dialog, true);
        ASSERT_TRUE(t.whole);
        std::printf("box %g x %g x %g, upright %g, top %g%s%s as the host's dialog: %s %s\n", k.a, k.b, k.c, k.ru,
                    k.rt, k.xFirst ? "" : " (y first)", m.dialog ? " at the dialog's tolerances" : "",
                    t.run.ran ? "built" : "refused", fillet_feature::ErrorsSaid().c_str());
        if (wider > tolerance || (!t.run.ran && wider > 0.5 * tolerance)) {
            ExpectRefusedLeavingTheBody(t);
            EXPECT_TRUE(fillet_pairs::Posted("RadiusTooLargeForSupports") ||
                        fillet_pairs::Posted("FilletRadiusTooLarge"))
                << "refused for a reason other than the radius: " << fillet_feature::ErrorsSaid();
            continue;
        }
        EXPECT_TRUE(t.run.ran) << "refused: " << fillet_feature::ErrorsSaid();
        if (!t.run.ran) continue;
        ExpectBuiltAsThePeerFaceByFace(k, t, tolerance, turn);
        if (wider < 0.0) continue;
        const PoleNormals poles = PoleNormalsOfTheSphere(k, FiguresOf(t.run.op->filletResult).shape, tolerance + wider);
        std::printf("  the sphere's poles: %d met, normals %.4f deg from the ball's at (%.6f, %.6f, %.6f)\n", poles.poles,
                    poles.turn * 180.0 / M_PI, poles.at.X(), poles.at.Y(), poles.at.Z());
        EXPECT_GT(poles.poles, 0) << "no face of the ball's sphere with a pole";
        EXPECT_LE(poles.turn, turn) << "at (" << poles.at.X() << ", " << poles.at.Y() << ", " << poles.at.Z() << ")";
    }
}


namespace {

// The farthest the upright fillet lies off the rolling ball's envelope, by
// the ball's closed form, over the whole of it: below z = c - rt the ball
// rolls between the sides (its centre on the line x = a - ru, y = b - ru);
// above it touches both top rounds, its centre rt - ru from both rounds'
// axes. Every face of the result is sampled 201 x 31; the points on the
// planes and within 0.002 of either round are left out, and so is all
// that lies farther from the corner's upright edge than the top's radius
// (the rounds along the top edges). At each point kept, the largest angle
// of the face's normal from the line through the nearest ball centre (the
// envelope's normal there) too.
struct UprightOffTheBall {
    double off = 0.0;
    gp_Pnt at;
    int samples = 0;
    double turn = 0.0;
    gp_Pnt turnAt;
};

UprightOffTheBall UprightFilletAgainstTheBall(const TopFirstMember& k, const TopoDS_Shape& shape) {
    UprightOffTheBall out;
    const double R = k.rt - k.ru, z0 = k.c - k.rt;
    for (TopExp_Explorer ex(shape, TopAbs_FACE); ex.More(); ex.Next()) {
        const TopoDS_Face face = TopoDS::Face(ex.Current());
        const BRepAdaptor_Surface s(face);
        for (int a = 0; a <= 200; ++a) {
            for (int b = 0; b <= 30; ++b) {
                const double u = s.FirstUParameter() + (s.LastUParameter() - s.FirstUParameter()) * a / 200.0;
                const double v = s.FirstVParameter() + (s.LastVParameter() - s.FirstVParameter()) * b / 30.0;
                const gp_Pnt p = s.Value(u, v);
                if (k.a - p.X() > k.rt + 1e-3 || k.b - p.Y() > k.rt + 1e-3) continue;
                if (std::fabs(p.Z() - k.c) < 1e-7 || std::fabs(p.X() - k.a) < 1e-7 || std::fabs(p.Y() - k.b) < 1e-7)
                    continue;
                if (p.Z() > z0 - 1e-3 && (std::fabs(std::hypot(p.X() - (k.a - k.rt), p.Z() - z0) - k.rt) < 2e-3 ||
                                          std::fabs(std::hypot(p.Y() - (k.b - k.rt), p.Z() - z0) - k.rt) < 2e-3))
                    continue;
                double nearest = 0.0;
                gp_Pnt centre(k.a - k.ru, k.b - k.ru, p.Z());
                if (p.Z() <= z0) {
                    nearest = std::hypot(p.X() - (k.a - k.ru), p.Y() - (k.b - k.ru));
                } else {
                    const auto centreAt = [&](double t) {
                        const double w = std::sqrt(std::max(0.0, R * R - t * t));
                        return gp_Pnt(k.a - k.rt + w, k.b - k.rt + w, z0 + t);
                    };
                    double at = 0.0;
                    nearest = KrxGoldenSection::ScannedMinimum([&](double t) { return p.Distance(centreAt(t)); }, 0.0,
                                                               R, 2000, 60, &at);
                    centre = centreAt(at);
                }
                ++out.samples;
                const double off = std::fabs(nearest - k.ru);
                if (off > out.off) out.off = off, out.at = p;
                gp_Pnt q;
                gp_Dir n;
                if (!FaceNormal(s, face, u, v, q, n) || !(p.Distance(centre) > 1e-9)) continue;
                const double angle = n.Angle(gp_Dir(gp_Vec(centre, p)));
                const double turn = std::min(angle, M_PI - angle);
                if (turn > out.turn) out.turn = turn, out.turnAt = p;
            }
        }
    }
    return out;
}

// A member of the table below: the box and radii, which side the upright
// run takes first, whether at the dialog's tolerances (0.001, a tenth of a
// degree) or the feature's (0.01, half a degree), and whether both runs are
// set up as the host's dialog sets them up.
struct TighterMember {
    TopFirstMember k;
    bool dialog, asTheHost;
};

}  // namespace

// Three edges of a box corner run as the feature runs them, the top's two
// edges first and the upright edge on that result, the upright tighter
// than the top (from four tenths of its radius to nineteen twentieths),
// boxes of several sizes, either side picked first, at the dialog's and
// the feature's tolerances, as the tests set the runs up and as the host's
// dialog does. The strip over the top's rounds leaves the cylinder between
// the sides with its sections swinging fastest; fitted with few spans
// there it lay 0.001 off its own sections and met the cylinder turned by a
// third of a degree, and the joints' improver made it tangent by moving it
// 0.003 off the ball, answered as success (the cube at 4 on 5, the y side
// first, at the dialog's tolerances), and seven more at the dialog's
// tolerances were refused (normals apart at the contacts beside the
// strip's pointed end, or strips apart at the joint) where OpenCASCADE
// builds them. Each member is built as OpenCASCADE's fillet of
// the three edges face by face, with the whole upright fillet within the
// tolerance of the rolling ball's envelope (closed form) and its normals
// within the angle tolerance of the envelope's.
TEST_F(FilletBoxCornerFamily, ThreeEdgesTheTopFirstUprightTighterAtEitherTolerancesAreBuiltOnTheBall) {
    const TighterMember members[] = {
        {{40, 40, 40, 4, 5, 1, false}, true, false},    {{40, 40, 40, 4, 5, 1, false}, true, true},
        {{40, 40, 40, 5, 6, 1, true}, true, true},      {{40, 40, 40, 4, 5, 1, true}, true, false},
        {{40, 40, 40, 5, 8, 1, true}, true, true},      {{30, 50, 25, 2, 3, 1, true}, true, false},
        {{60, 45, 35, 3.5, 6, 1, false}, true, true},   {{50, 40, 45, 2.5, 4.5, 1, true}, true, false},
        {{40, 40, 40, 2, 5, 1, false}, true, true},     {{48, 42, 36, 4.75, 5, 1, true}, true, false},
        {{48, 42, 36, 4.75, 5, 1, false}, false, true}, {{40, 40, 40, 4, 5, 1, false}, false, false},
        {{55, 38, 44, 3, 6, 1, true}, false, true},     {{44, 44, 30, 3.6, 4, 1, false}, false, false},
        {{36, 50, 40, 2.8, 7, 1, true}, true, true},    {{40, 40, 40, 5.7, 6, 1, false}, true, false},
        {{60, 45, 35, 3.5, 6, 1, true}, false, false},  {{42, 36, 48, 3.3, 5.5, 1, false}, true, true},
        {{50, 44, 38, 3, 4, 1, false}, true, true},     {{40, 40, 40, 4.5, 5, 1, true}, true, false},
        {{46, 52, 42, 1.5, 4, 1, false}, true, false},  {{38, 44, 50, 6, 7.5, 1, true}, true, true},
        {{64, 30, 40, 2.2, 2.75, 1, true}, true, true}, {{40, 40, 40, 3, 8, 1, false}, false, true}};
    for (const TighterMember& m : members) {
        const TopFirstMember& k = m.k;
        const double tolerance = m.dialog ? 0.001 : 0.01;
        SCOPED_TRACE(testing::Message() << "box " << k.a << " x " << k.b << " x " << k.c << ", upright " << k.ru
                                        << ", top " << k.rt << (k.xFirst ? "" : ", the y side first")
                                        << (m.dialog ? ", the dialog's tolerances" : ", the feature's")
                                        << (m.asTheHost ? ", set up as the host's dialog" : ""));
        const BodyTwice t = RunOnTheBodyTwice(k, true, m.dialog, m.dialog, m.asTheHost);
        ASSERT_TRUE(t.whole);
        std::printf("box %g x %g x %g, upright %g, top %g%s%s%s: %s %s\n", k.a, k.b, k.c, k.ru, k.rt,
                    k.xFirst ? "" : " (y first)", m.dialog ? " at the dialog's tolerances" : "",
                    m.asTheHost ? " as the host's dialog" : "", t.run.ran ? "built" : "refused",
                    fillet_feature::ErrorsSaid().c_str());
        EXPECT_TRUE(t.run.ran) << "refused: " << fillet_feature::ErrorsSaid();
        if (!t.run.ran) continue;
        const double turn = (m.dialog ? 0.1 : 0.5) * M_PI / 180.0;
        ExpectBuiltAsThePeerFaceByFace(k, t, tolerance, turn);
        const UprightOffTheBall u = UprightFilletAgainstTheBall(k, FiguresOf(t.run.op->filletResult).shape);
        std::printf("  the upright fillet: %d points, off the ball %.5f at (%.3f, %.3f, %.3f), normals %.4f deg at "
                    "(%.3f, %.3f, %.3f)\n",
                    u.samples, u.off, u.at.X(), u.at.Y(), u.at.Z(), u.turn * 180.0 / M_PI, u.turnAt.X(),
                    u.turnAt.Y(), u.turnAt.Z());
        EXPECT_GT(u.samples, 1000);
        EXPECT_LE(u.off, tolerance) << "off the ball at (" << u.at.X() << ", " << u.at.Y() << ", " << u.at.Z() << ")";
        EXPECT_LE(u.turn, turn) << "normals off the ball's at (" << u.turnAt.X() << ", " << u.turnAt.Y() << ", "
                                << u.turnAt.Z() << ")";
    }
}

// The upright radius from 0.995 of the top's up to the top's, the top's two
// edges first and the upright on that result as the feature hands it over,
// both runs set up as the host's dialog sets them up, at the dialog's
// tolerances (0.001, a tenth of a degree) and the feature's (0.01, half a
// degree): square and oblong boxes, tall and flat, either side picked
// first, the body given twice or with a copy. The upright ball, tighter
// than the rounds by a hair, rolls up between the sides to the rounds'
// feet and on between the rounds to the point where they meet the top;
// where it reaches the feet each pair of faces is traced on its own, and
// each side with the other side's round also sweeps a ball from there,
// standing inside the side's own round by about four tenths of the radii's
// difference: with the difference about a hundredth (52 x 52 x 30 at 5.988
// on 6, 80 x 60 x 20 at 6.9895 on 7) the chain went on along such a sweep
// and the corner was refused as not closed, or the radius as too large,
// where OpenCASCADE builds it. Each member is built as OpenCASCADE's fillet
// of the three edges face by face within the tolerances, and the whole
// upright fillet lies within the tolerance of the rolling ball's envelope
// (closed form, searched densely).
TEST_F(FilletBoxCornerFamily, ThreeEdgesTheTopFirstWithTheUprightWithinAHalfPercentOfTheTopAsTheHostsDialogSetsThemUpAreBuiltOnTheBall) {
    struct Member {
        TopFirstMember k;
        bool dialog, copy;
    };
    const Member members[] = {
        {{52, 52, 30, 5.988, 6, 1, true}, true, true},     {{52, 52, 30, 5.988, 6, 1, false}, false, false},
        {{52, 52, 30, 5.988, 6, 1, true}, false, true},    {{52, 52, 30, 5.97, 6, 1, false}, true, false},
        {{80, 60, 20, 6.9895, 7, 1, true}, true, false},   {{80, 60, 20, 6.9895, 7, 1, false}, false, true},
        {{80, 60, 20, 6.965, 7, 1, true}, false, false},   {{60, 45, 35, 3.988, 4, 1, false}, true, true},
        {{60, 45, 35, 3.9885, 4, 1, true}, false, false},  {{40, 40, 40, 4.989, 5, 1, true}, true, false},
        {{40, 40, 40, 4.9885, 5, 1, false}, false, true},  {{40, 40, 40, 4.9975, 5, 1, true}, true, true},
        {{30, 50, 25, 2.9885, 3, 1, false}, true, false},  {{30, 50, 25, 2.989, 3, 1, true}, false, true},
        {{35, 60, 70, 4.4885, 4.5, 1, true}, true, true},  {{35, 60, 70, 4.4775, 4.5, 1, false}, false, false},
        {{70, 30, 55, 1.99, 2, 1, false}, true, true},     {{70, 30, 55, 1.9964, 2, 1, true}, false, false},
        {{45, 50, 40, 4.988, 5, 1, false}, true, false},   {{45, 50, 40, 4.995, 5, 1, true}, false, true},
        {{52, 52, 30, 6, 6, 1, true}, true, false},        {{35, 60, 70, 4.5, 4.5, 1, false}, false, true}};
    for (const Member& m : members) {
        const TopFirstMember& k = m.k;
        const double tolerance = m.dialog ? 0.001 : 0.01, turn = (m.dialog ? 0.1 : 0.5) * M_PI / 180.0;
        SCOPED_TRACE(testing::Message() << "box " << k.a << " x " << k.b << " x " << k.c << ", upright " << k.ru
                                        << ", top " << k.rt << (k.xFirst ? "" : ", the y side first")
                                        << (m.dialog ? ", the dialog's tolerances" : ", the feature's")
                                        << (m.copy ? ", a copy" : ""));
        const BodyTwice t = RunOnTheBodyTwice(k, m.copy, m.dialog, m.dialog, true);
        ASSERT_TRUE(t.whole);
        std::printf("box %g x %g x %g, upright %g, top %g%s%s: %s %s\n", k.a, k.b, k.c, k.ru, k.rt,
                    k.xFirst ? "" : " (y first)", m.dialog ? " at the dialog's tolerances" : "",
                    t.run.ran ? "built" : "refused", fillet_feature::ErrorsSaid().c_str());
        EXPECT_TRUE(t.run.ran) << "refused: " << fillet_feature::ErrorsSaid();
        if (!t.run.ran) {
            ExpectRefusedLeavingTheBody(t);
            continue;
        }
        ExpectBuiltAsThePeerFaceByFace(k, t, tolerance, turn);
        const UprightOffTheBall u = UprightFilletAgainstTheBall(k, FiguresOf(t.run.op->filletResult).shape);
        std::printf("  the upright fillet: %d points, off the ball %.5f at (%.3f, %.3f, %.3f)\n", u.samples, u.off,
                    u.at.X(), u.at.Y(), u.at.Z());
        EXPECT_GT(u.samples, 1000);
        EXPECT_LE(u.off, tolerance) << "off the ball at (" << u.at.X() << ", " << u.at.Y() << ", " << u.at.Z() << ")";
    }
}


namespace {

// The upright fillet at curvature continuity, below the top's rounds (z
// under c - wt, where the top's strips leave the sides), against the same
// fillet on a straight edge between two perpendicular planes, its profile
// carried onto the upright edge (the straight run's y and z, measured from
// its edge, become a - x and b - y), within the straight fillet's contact
// width of the upright edge: the farthest a point of ours lies from the
// straight strip, and the largest angle between the two normals there.
// Every face is sampled 61 x 13; points on the planes are left out.
struct UprightOffTheStraight {
    double off = 0.0, turn = 0.0;
    gp_Pnt at, turnAt;
    int samples = 0;
};

UprightOffTheStraight UprightFilletAgainstTheStraight(const TopFirstMember& k, const TopoDS_Shape& shape,
                                                      const Straight& straight, double wt) {
    UprightOffTheStraight out;
    TopoDS_Compound strip;
    BRep_Builder builder;
    builder.MakeCompound(strip);
    for (TopExp_Explorer ex(straight.upright, TopAbs_FACE); ex.More(); ex.Next()) {
        const TopoDS_Face face = TopoDS::Face(ex.Current());
        GProp_GProps props;
        BRepGProp::SurfaceProperties(face, props);
        const gp_Pnt m = props.CentreOfMass();
        if (std::fabs(m.Z()) < 1e-6 || std::fabs(m.Y()) < 1e-6) continue;
        builder.Add(strip, face);
    }
    const double below = k.c - wt - 1e-3, reach = straight.rise + 1e-3;
    for (TopExp_Explorer ex(shape, TopAbs_FACE); ex.More(); ex.Next()) {
        const TopoDS_Face face = TopoDS::Face(ex.Current());
        const BRepAdaptor_Surface s(face);
        for (int a = 0; a <= 60; ++a) {
            for (int b = 0; b <= 12; ++b) {
                const double u = s.FirstUParameter() + (s.LastUParameter() - s.FirstUParameter()) * a / 60.0;
                const double v = s.FirstVParameter() + (s.LastVParameter() - s.FirstVParameter()) * b / 12.0;
                gp_Pnt p;
                gp_Dir n;
                if (!FaceNormal(s, face, u, v, p, n)) continue;
                if (p.Z() > below || p.Z() < 1e-3 || k.a - p.X() > reach || k.b - p.Y() > reach) continue;
                if (std::fabs(p.Z() - k.c) < 1e-7 || std::fabs(p.X() - k.a) < 1e-7 || std::fabs(p.Y() - k.b) < 1e-7)
                    continue;
                const gp_Pnt q(0.0, k.a - p.X(), k.b - p.Y());
                BRepExtrema_DistShapeShape d(BRepBuilderAPI_MakeVertex(q).Vertex(), strip);
                if (!d.IsDone() || d.NbSolution() < 1) continue;
                ++out.samples;
                if (d.Value() > out.off) out.off = d.Value(), out.at = p;
                if (d.SupportTypeShape2(1) != BRepExtrema_IsInFace) continue;
                double su = 0.0, sv = 0.0;
                d.ParOnFaceS2(1, su, sv);
                const TopoDS_Face theirs = TopoDS::Face(d.SupportOnShape2(1));
                gp_Pnt r;
                gp_Dir m;
                if (!FaceNormal(BRepAdaptor_Surface(theirs), theirs, su, sv, r, m)) continue;
                const gp_Dir carried(-m.Y(), -m.Z(), m.X());
                const double angle = n.Angle(carried), turn = std::min(angle, M_PI - angle);
                if (turn > out.turn) out.turn = turn, out.turnAt = p;
            }
        }
    }
    return out;
}

}  // namespace

// The top-first corner with the upright tighter, as in the table above, at
// curvature continuity: both runs at continuity 2, the first run's result
// handed over as the feature hands it over, at the dialog's tolerances
// (0.001, a tenth of a degree) and the feature's (0.01, half a degree), as
// the tests set the runs up and as the host's dialog does. Each member is
// built within the tolerances or refused naming why, nothing handed out
// and the body as it was. Where the upright's contacts lie farther from its
// edge than the top's strips' tightest round by a tenth (the same fillet's
// contact width on a straight edge against OpenCASCADE's curvatures of the
// first run), no ball setting them fits inside, and the refusal names the
// radius. A member built is one valid shell with its free edges on the
// model's limits, the planes' areas those the straight runs' contact widths
// give in closed form, every seam apart by no more than the tolerance and
// its normals by no more than the angle, searched densely (away from the
// point where the upright fillet ends); below the top's rounds the upright
// fillet lies within the tolerance of the same fillet on a straight edge,
// its normals within the angle of that fillet's. (Laying the first knots
// halving towards the joint, as at tangent continuity, built the 55 x 38 x
// 44 box's upright at 3 on 6 as the host's dialog with its normals 0.82
// degrees apart across a seam at the feature's half degree.)
TEST_F(FilletBoxCornerFamily, ThreeEdgesTheTopFirstUprightTighterAtCurvatureContinuityAreBuiltWithinTheTolerances) {
    const TighterMember members[] = {
        {{40, 40, 40, 4, 5, 2, false}, true, false},    {{40, 40, 40, 4, 5, 2, false}, true, true},
        {{40, 40, 40, 5, 6, 2, true}, true, true},      {{30, 50, 25, 2, 3, 2, true}, true, false},
        {{60, 45, 35, 3.5, 6, 2, false}, true, true},   {{48, 42, 36, 4.75, 5, 2, true}, true, false},
        {{48, 42, 36, 4.75, 5, 2, false}, false, true}, {{40, 40, 40, 4, 5, 2, false}, false, false},
        {{55, 38, 44, 3, 6, 2, true}, false, true},     {{44, 44, 30, 3.6, 4, 2, false}, false, false},
        {{36, 50, 40, 2.8, 7, 2, true}, true, true},    {{40, 40, 40, 3, 8, 2, false}, false, true},
        {{54, 67, 60, 6, 7.7, 2, false}, false, false}, {{54, 67, 60, 6, 7.7, 2, false}, true, false},
        {{54, 67, 60, 6, 7.7, 2, false}, false, true},  {{54, 67, 60, 6, 7.7, 2, false}, true, true},
        {{40, 50, 71, 7.2, 8.7, 2, false}, false, false}, {{40, 50, 71, 7.2, 8.7, 2, false}, true, true},
        {{40, 40, 40, 4, 5, 2, true}, true, false},     {{40, 40, 40, 5, 8, 2, true}, true, true},
        {{50, 40, 45, 2.5, 4.5, 2, true}, true, false}, {{40, 40, 40, 2, 5, 2, false}, true, true},
        {{40, 40, 40, 5.7, 6, 2, false}, true, false},  {{60, 45, 35, 3.5, 6, 2, true}, false, false},
        {{42, 36, 48, 3.3, 5.5, 2, false}, true, true}, {{50, 44, 38, 3, 4, 2, false}, true, true},
        {{40, 40, 40, 4.5, 5, 2, true}, true, false},   {{46, 52, 42, 1.5, 4, 2, false}, true, false},
        {{38, 44, 50, 6, 7.5, 2, true}, true, true},    {{64, 30, 40, 2.2, 2.75, 2, true}, true, true},
        {{40, 40, 40, 3, 8, 2, false}, false, false},   {{55, 38, 44, 3, 6, 2, true}, false, false},
        {{36, 50, 40, 2.8, 7, 2, true}, false, true},   {{60, 45, 35, 3.5, 6, 2, false}, false, true},
        {{30, 50, 25, 2, 3, 2, true}, false, false},    {{46, 52, 42, 1.5, 4, 2, false}, false, true},
        {{50, 40, 45, 2.5, 4.5, 2, true}, false, true}, {{40, 40, 40, 5, 8, 2, true}, false, false}};
    // The straight runs and the top's round, measured once for each radius
    // and top.
    std::map<double, Straight> straights;
    std::map<std::array<double, 4>, double> rounds;
    for (const TighterMember& m : members) {
        const TopFirstMember& k = m.k;
        const double tolerance = m.dialog ? 0.001 : 0.01, turn = (m.dialog ? 0.1 : 0.5) * M_PI / 180.0;
        SCOPED_TRACE(testing::Message() << "box " << k.a << " x " << k.b << " x " << k.c << ", upright " << k.ru
                                        << ", top " << k.rt << (k.xFirst ? "" : ", the y side first")
                                        << (m.dialog ? ", the dialog's tolerances" : ", the feature's")
                                        << (m.asTheHost ? ", set up as the host's dialog" : ""));
        // Measured apart from the corner's runs, before them: the messages
        // they post are the corner's.
        const auto straightAt = [&](double r) -> const Straight& {
            auto it = straights.find(r);
            if (it == straights.end()) it = straights.emplace(r, StraightRuns(0.0, r, 2)).first;
            return it->second;
        };
        const Straight &straightT = straightAt(k.rt), &straightU = straightAt(k.ru);
        ASSERT_TRUE(straightT.ran && straightU.ran);
        const std::array<double, 4> top{k.a, k.b, k.c, k.rt};
        if (rounds.find(top) == rounds.end()) rounds[top] = TightestRoundOfTheTop(k);
        const double wt = straightT.rise, wu = straightU.rise, round = rounds[top];
        ASSERT_GT(round, 0.0);
        const BodyTwice t = RunOnTheBodyTwice(k, true, m.dialog, m.dialog, m.asTheHost);
        ASSERT_TRUE(t.whole);
        std::printf("c2 box %g x %g x %g, upright %g, top %g%s%s%s: %s %s\n", k.a, k.b, k.c, k.ru, k.rt,
                    k.xFirst ? "" : " (y first)", m.dialog ? " at the dialog's tolerances" : "",
                    m.asTheHost ? " as the host's dialog" : "", t.run.ran ? "built" : "refused",
                    fillet_feature::ErrorsSaid().c_str());
        if (wu > 1.1 * round) {
            // The upright's contacts lie farther from its edge than the
            // strips' tightest round: no ball setting them fits inside.
            ExpectRefusedLeavingTheBody(t);
            EXPECT_TRUE(fillet_pairs::Posted("RadiusTooLargeForSupports") ||
                        fillet_pairs::Posted("FilletRadiusTooLarge") ||
                        fillet_pairs::Posted("FilletCornerAtRoundedEdgeNeedsTangency"))
                << "the upright's reach " << wu << ", the strips' round " << round
                << ", refused for another reason: " << fillet_feature::ErrorsSaid();
            continue;
        }
        if (!t.run.ran) {
            ExpectRefusedLeavingTheBody(t);
            continue;
        }
        const Figures f = FiguresOf(t.run.op->filletResult);
        ASSERT_TRUE(fillet_feature::OneWholeShell(t.run, f));
        EXPECT_EQ(f.areas.size(), 7u);
        for (const gp_Pnt& p : f.freeMiddles) {
            EXPECT_TRUE(std::fabs(p.X()) < 1e-3 || std::fabs(p.Y()) < 1e-3 || std::fabs(p.Z()) < 1e-3)
                << "a free edge off the model's limits at " << p.X() << ", " << p.Y() << ", " << p.Z();
        }
        const auto onTop = [&](const gp_Pnt& p) { return std::fabs(p.Z() - k.c) < 1e-6; };
        const auto onX = [&](const gp_Pnt& p) { return std::fabs(p.X() - k.a) < 1e-6; };
        const auto onY = [&](const gp_Pnt& p) { return std::fabs(p.Y() - k.b) < 1e-6; };
        const double topForm = (k.a - wt) * (k.b - wt), xForm = (k.b - wu) * (k.c - wt), yForm = (k.a - wu) * (k.c - wt);
        EXPECT_NEAR(AreaWhere(f, onTop), topForm, 1e-3 * topForm);
        EXPECT_NEAR(AreaWhere(f, onX), xForm, 1e-3 * xForm);
        EXPECT_NEAR(AreaWhere(f, onY), yForm, 1e-3 * yForm);
        const DenseSeams d = DenseSeamsOf(f.shape, {gp_Pnt(k.a - wt, k.b - wt, k.c)}, 0.02 * k.rt);
        const UprightOffTheStraight u = UprightFilletAgainstTheStraight(k, f.shape, straightU, wt);
        std::printf("  rise %.4f / %.4f; densely: seams apart %.2e at (%.3f, %.3f, %.3f), normals %.4f deg at (%.3f, "
                    "%.3f, %.3f); upright off the straight %.2e (%d points), normals %.4f deg at (%.3f, %.3f, %.3f)\n",
                    wt, wu, d.gap, d.gapAt.X(), d.gapAt.Y(), d.gapAt.Z(), d.turn * 180.0 / M_PI, d.turnAt.X(),
                    d.turnAt.Y(), d.turnAt.Z(), u.off, u.samples, u.turn * 180.0 / M_PI, u.turnAt.X(), u.turnAt.Y(),
                    u.turnAt.Z());
        EXPECT_LE(d.gap, tolerance) << "faces apart at (" << d.gapAt.X() << ", " << d.gapAt.Y() << ", " << d.gapAt.Z()
                                    << ")";
        EXPECT_LE(d.turn, turn) << "normals apart at (" << d.turnAt.X() << ", " << d.turnAt.Y() << ", "
                                << d.turnAt.Z() << ")";
        EXPECT_GT(u.samples, 100);
        EXPECT_LE(u.off, tolerance) << "off the straight fillet at (" << u.at.X() << ", " << u.at.Y() << ", "
                                    << u.at.Z() << ")";
        EXPECT_LE(u.turn, turn) << "normals off the straight fillet's at (" << u.turnAt.X() << ", " << u.turnAt.Y()
                                << ", " << u.turnAt.Z() << ")";
    }
}

// At exactly equal radii the upright ball, once it reaches the top, stands
// still in the corner where both rounds of the top fillet meet: every sweep
// the tracer makes of it there (a side with the other side's round, a round
// with the other side, the two rounds) is one ball, equally clear of both
// supports. The corner is that ball's sphere, built face by face as the peer
// builds it. A flat box (its height little more than three radii) and
// radii either side of the ones found right on taller boxes.
TEST_F(FilletBoxCornerFamily, ThreeEdgesTheTopFirstAtExactlyEqualRadiiOnFlatBoxesAreBuiltOnTheStandingBall) {
    struct Member {
        TopFirstMember k;
        bool dialog, copy;
    };
    const Member members[] = {
        {{80, 60, 20, 7, 7, 1, true}, true, false},     {{80, 60, 20, 7, 7, 1, false}, false, true},
        {{80, 60, 20, 7, 7, 1, true}, false, false},    {{80, 60, 20, 7, 7, 1, false}, true, true},
        {{80, 60, 20, 6.5, 6.5, 1, true}, false, true}, {{80, 60, 20, 6.5, 6.5, 1, false}, true, false},
        {{80, 60, 20, 6, 6, 1, true}, true, true},      {{80, 60, 20, 6, 6, 1, false}, false, false},
        {{70, 50, 22, 6.5, 6.5, 1, true}, true, false}, {{50, 75, 19, 5.5, 5.5, 1, false}, false, true},
        {{80, 60, 20, 5, 5, 1, false}, true, false},    {{80, 60, 18, 7, 7, 1, true}, false, false}};
    for (const Member& m : members) {
        const TopFirstMember& k = m.k;
        const double tolerance = m.dialog ? 0.001 : 0.01, turn = (m.dialog ? 0.1 : 0.5) * M_PI / 180.0;
        SCOPED_TRACE(testing::Message() << "box " << k.a << " x " << k.b << " x " << k.c << ", radii " << k.rt
                                        << (k.xFirst ? "" : ", the y side first")
                                        << (m.dialog ? ", the dialog's tolerances" : ", the feature's")
                                        << (m.copy ? ", a copy" : ""));
        const BodyTwice t = RunOnTheBodyTwice(k, m.copy, m.dialog, m.dialog, true);
        ASSERT_TRUE(t.whole);
        std::printf("box %g x %g x %g, radii %g%s%s: %s %s\n", k.a, k.b, k.c, k.rt, k.xFirst ? "" : " (y first)",
                    m.dialog ? " at the dialog's tolerances" : "", t.run.ran ? "built" : "refused",
                    fillet_feature::ErrorsSaid().c_str());
        EXPECT_TRUE(t.run.ran) << "refused: " << fillet_feature::ErrorsSaid();
        if (!t.run.ran) {
            ExpectRefusedLeavingTheBody(t);
            continue;
        }
        ExpectBuiltAsThePeerFaceByFace(k, t, tolerance, turn);
        const UprightOffTheBall u = UprightFilletAgainstTheBall(k, FiguresOf(t.run.op->filletResult).shape);
        std::printf("  the upright fillet: %d points, off the ball %.5f at (%.3f, %.3f, %.3f)\n", u.samples, u.off,
                    u.at.X(), u.at.Y(), u.at.Z());
        EXPECT_GT(u.samples, 1000);
        EXPECT_LE(u.off, tolerance) << "off the ball at (" << u.at.X() << ", " << u.at.Y() << ", " << u.at.Z() << ")";
    }
}
