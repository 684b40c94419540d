// The fillet run on supports built twice (testing/breps: the same B-spline faces
// as stand-in supports and sewn into one OpenCASCADE shell) and its checks against
// OpenCASCADE's fillet on the shell: the run set up on fresh copies of the
// supports, the peer's fillet of the chain, the radius error of fillet faces (the
// pair's closed form where it has one, else the rolling ball on the face's normal
// against OpenCASCADE's distance to both supports), and the figures of a joined
// shape (faces, free boundary length).
#pragma once

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_Surface.hxx>
#include <Precision.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_ListIteratorOfListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Builder.hxx>
#include <TopoDS_Compound.hxx>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/HevKrConfig.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "testing/breps/OrvaneFilletSupports.h"

namespace fillet_twins {

// The run on fresh copies of the supports (as the peer starts from its shell):
// constant radius r, both supports trimmed and joined; with `heldEnds` the
// fillet's ends are held by the supports' ends across the edge.
inline HevKrRefPtr<HevKrTopFilletOperator310> TwinOperator(const OrvaneTestBreps::FilletTwins& t, double r,
                                                           bool heldEnds) {
    HevKrRefPtr<HevKrTopFilletOperator310> op(
        dynamic_cast<HevKrTopFilletOperator310*>(CreateTopFilletOperator(HevKrMakeRef<HevKrConfig>()).Get()));
    op->SetRadii(r, r, 1.5, 0);
    op->support1 = HevKrRefPtr<HevKrTopObject>(UtilityTest::BrepBody(*t.first.brep));
    op->support2 = HevKrRefPtr<HevKrTopObject>(UtilityTest::BrepBody(*t.second.brep));
    op->support1Orientation = t.sign1;
    op->support2Orientation = t.sign2;
    op->firstAttempt = true;
    if (heldEnds) {
        op->SetBoundaryConditions(true, 1, false, true, 1, false, 1.0);
    } else {
        op->SetBoundaryConditions(false, 0, false, false, 0, false, 1.0);
    }
    op->SetTrimOptions(1, 1, 0);
    return op;
}

struct PeerFillet {
    bool done = false;
    std::string error;
    TopoDS_Shape shape;
    std::vector<TopoDS_Face> faces;  // the fillet's own faces
};

// BRepFilletAPI_MakeFillet on the pair's chain (an edge tangent to one already added
// comes in with it); the fillet faces only when `collect`.
inline PeerFillet PeerFilletOf(const OrvaneTestBreps::FilletTwins& t, double r, bool collect) {
    PeerFillet out;
    try {
        BRepFilletAPI_MakeFillet mk(t.shell);
        for (const TopoDS_Edge& e : t.chain) {
            if (mk.Contour(e) == 0) mk.Add(r, e);
        }
        mk.Build();
        out.done = mk.IsDone();
        if (!out.done) {
            out.error = "not done";
            return out;
        }
        if (!collect) return out;
        out.shape = mk.Shape();
        for (int i = 1; i <= mk.NbSurfaces(); ++i) {
            for (TopTools_ListIteratorOfListOfShape it(mk.NewFaces(i)); it.More(); it.Next()) {
                out.faces.push_back(TopoDS::Face(it.Value()));
            }
        }
    } catch (const Standard_Failure& e) {
        out.done = false;
        out.error = std::string("raised ") + e.GetMessageString();
    }
    return out;
}

inline TopoDS_Compound CompoundOf(const std::vector<TopoDS_Face>& faces) {
    TopoDS_Builder builder;
    TopoDS_Compound compound;
    builder.MakeCompound(compound);
    for (const TopoDS_Face& f : faces) builder.Add(compound, f);
    return compound;
}

inline std::vector<TopoDS_Face> FacesOf(const TopoDS_Shape& shape) {
    std::vector<TopoDS_Face> faces;
    for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next()) faces.push_back(TopoDS::Face(it.Current()));
    return faces;
}

// Faces and the length of the edges only one face holds (degenerate edges left out).
struct JoinedCount {
    int faces = 0;
    double freeBoundary = 0.0;
};

inline JoinedCount CountOf(const TopoDS_Shape& shape) {
    JoinedCount f;
    for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next()) ++f.faces;
    TopTools_IndexedDataMapOfShapeListOfShape owners;
    TopExp::MapShapesAndAncestors(shape, TopAbs_EDGE, TopAbs_FACE, owners);
    for (int i = 1; i <= owners.Extent(); ++i) {
        const TopoDS_Edge edge = TopoDS::Edge(owners.FindKey(i));
        if (owners(i).Extent() != 1 || BRep_Tool::Degenerated(edge)) continue;
        f.freeBoundary += GCPnts_AbscissaPoint::Length(BRepAdaptor_Curve(edge));
    }
    return f;
}

// The largest radius error over samples x 10 points of every face (those inside its
// trims): with the pair's closed form, |distance to the ball's centre curve - r|;
// without one, the ball of radius r touching the face at the sample (its centre r
// along the face's normal, on whichever side fits better) against the supports: the
// larger of |distance to each support - r| (OpenCASCADE's distance to the peer's
// support faces), where the nearest points lie inside the supports' faces. On the box
// corner, away from the corner patch.
inline double RadiusError(const std::vector<TopoDS_Face>& faces, const OrvaneTestBreps::FilletPair& pair,
                          const OrvaneTestBreps::FilletTwins& t, double r, int samples = 50) {
    const TopoDS_Compound first = CompoundOf(t.firstFaces), second = CompoundOf(t.secondFaces);
    // The distance to the support, or -1 when its nearest point is not inside a face
    // (the ball hangs over the support's border there: no fillet of the run's reaches).
    auto toSupport = [](const TopoDS_Shape& support, const gp_Pnt& p) {
        BRepExtrema_DistShapeShape d(BRepBuilderAPI_MakeVertex(p).Vertex(), support);
        if (!d.IsDone() || d.NbSolution() < 1 || d.SupportTypeShape2(1) != BRepExtrema_IsInFace) return -1.0;
        return d.Value();
    };
    double worst = 0.0;
    for (const TopoDS_Face& face : faces) {
        double u0, u1, v0, v1;
        BRepTools::UVBounds(face, u0, u1, v0, v1);
        const BRepAdaptor_Surface surface(face, false);
        for (int i = 0; i < samples; ++i) {
            for (int j = 0; j < 10; ++j) {
                const double u = u0 + (u1 - u0) * i / (samples - 1.0), v = v0 + (v1 - v0) * j / 9.0;
                if (BRepClass_FaceClassifier(face, gp_Pnt2d(u, v), 1e-7).State() == TopAbs_OUT) continue;
                gp_Pnt p;
                gp_Vec du, dv;
                surface.D1(u, v, p, du, dv);
                if (pair.centreDistance) {
                    if (pair.centreDistanceHolds && !pair.centreDistanceHolds({p.X(), p.Y(), p.Z()}, r)) continue;
                    worst = std::max(worst, std::fabs(pair.centreDistance({p.X(), p.Y(), p.Z()}, r) - r));
                    continue;
                }
                gp_Vec n = du.Crossed(dv);
                if (n.Magnitude() < 1e-12) continue;
                n.Normalize();
                double best = -1.0;
                for (double side : {1.0, -1.0}) {
                    const gp_Pnt c = p.Translated(side * r * n);
                    const double d1 = toSupport(first, c), d2 = toSupport(second, c);
                    if (d1 < 0.0 || d2 < 0.0) continue;
                    const double e = std::max(std::fabs(d1 - r), std::fabs(d2 - r));
                    if (best < 0.0 || e < best) best = e;
                }
                if (best >= 0.0) worst = std::max(worst, best);
            }
        }
    }
    return worst;
}

// How far fillet faces lie from the rolling ball's own surface: for a sample p
// with the face's unit normal n, the centre c of the ball of radius r touching
// both supports whose centre curve is nearest p (the ball's contact circle
// through p): `position` is the largest | |p - c| - r |, `normal` the largest
// angle (radians) between n (on the ball's side) and the ball's normal
// (c - p) / |c - p|. These are the two figures a fit is held to (a position
// and a normal tolerance); the radius error above, | d(p + r n, support) - r |,
// adds r times the normal's angle to the position and so grows with r.
// Samples whose ball would touch a support outside its faces (beyond a
// support's border, as at held ends) are left out and not counted.
struct BallDeviation {
    double position = 0.0, normal = 0.0;
    gp_Pnt wherePosition, whereNormal;
    int samples = 0;
};

namespace ball_detail {

// A projection's nearest point taken as the foot where it is a perpendicular
// foot inside the face and nearer than the best so far (best < 0: none yet).
inline void TakeFootInside(const TopoDS_Face& face, const GeomAPI_ProjectPointOnSurf& projection, double& best,
                           gp_Pnt& foot) {
    if (projection.NbPoints() < 1) return;
    double u, v, u0, u1, v0, v1;
    projection.LowerDistanceParameters(u, v);
    BRepTools::UVBounds(face, u0, u1, v0, v1);
    const double mu = 1e-7 * std::max(1.0, u1 - u0), mv = 1e-7 * std::max(1.0, v1 - v0);
    if (u < u0 + mu || u > u1 - mu || v < v0 + mv || v > v1 - mv) return;
    if (BRepClass_FaceClassifier(face, gp_Pnt2d(u, v), 1e-7).State() != TopAbs_IN) return;
    const double d = projection.LowerDistance();
    if (best < 0.0 || d < best) best = d, foot = projection.NearestPoint();
}

// The foot of p on the support's faces: on each face's surface the nearest point,
// taken where it is a perpendicular foot inside that face; the nearest such. False
// where no face has one.
inline bool FootInside(const std::vector<TopoDS_Face>& support, const std::vector<Handle(Geom_Surface)>& surfaces,
                       const gp_Pnt& p, gp_Pnt& foot) {
    double best = -1.0;
    for (size_t k = 0; k < support.size(); ++k) {
        GeomAPI_ProjectPointOnSurf projection(p, surfaces[k]);
        TakeFootInside(support[k], projection, best, foot);
    }
    return best >= 0.0;
}

// One projector per support surface set up once for many points: a
// projector's Perform on its surface's own bounds answers as the
// projection made afresh for each point, without laying out its surface's
// grid again.
struct Projectors {
    explicit Projectors(const std::vector<Handle(Geom_Surface)>& surfaces) {
        for (const Handle(Geom_Surface)& s : surfaces) {
            double u0, u1, v0, v1;
            s->Bounds(u0, u1, v0, v1);
            on.emplace_back(new GeomAPI_ProjectPointOnSurf);
            on.back()->Init(s, u0, u1, v0, v1, Precision::PConfusion());
        }
    }
    std::vector<std::unique_ptr<GeomAPI_ProjectPointOnSurf>> on;
};

// FootInside with the support's projectors set up once.
inline bool FootInside(const std::vector<TopoDS_Face>& support, Projectors& projectors, const gp_Pnt& p,
                       gp_Pnt& foot) {
    double best = -1.0;
    for (size_t k = 0; k < support.size(); ++k) {
        GeomAPI_ProjectPointOnSurf& projection = *projectors.on[k];
        projection.Perform(p);
        TakeFootInside(support[k], projection, best, foot);
    }
    return best >= 0.0;
}

// The ball's centre nearest p by Newton from `c`: at distance r from both supports
// (their distance gradients gA, gB) and p in the plane through c across the centre
// curve (whose tangent is gA x gB). False where a foot leaves its support or the
// iteration does not settle.
// (Either support's surfaces or their projectors.)
template <typename Surfaces>
inline bool CentreNear(const std::vector<TopoDS_Face>& a, Surfaces& sa, const std::vector<TopoDS_Face>& b,
                       Surfaces& sb, double r, const gp_Pnt& p, gp_Pnt& c) {
    double last = 1e300;
    for (int iteration = 0; iteration < 30; ++iteration) {
        gp_Pnt fa, fb;
        if (!FootInside(a, sa, c, fa) || !FootInside(b, sb, c, fb)) return false;
        const gp_Vec va(fa, c), vb(fb, c);
        const double da = va.Magnitude(), db = vb.Magnitude();
        if (da < 1e-9 || db < 1e-9) return false;
        const gp_Vec ga = va / da, gb = vb / db;
        gp_Vec t = ga.Crossed(gb);
        if (t.Magnitude() < 1e-6) return false;
        t.Normalize();
        const double rhs[3] = {r - da, r - db, gp_Vec(c, p).Dot(t)};
        const gp_Vec rows[3] = {ga, gb, t};
        const double det = rows[0].Dot(rows[1].Crossed(rows[2]));
        if (std::fabs(det) < 1e-9) return false;
        // Cramer's rule on the rows.
        const gp_Vec step = (rhs[0] * rows[1].Crossed(rows[2]) + rhs[1] * rows[2].Crossed(rows[0]) +
                             rhs[2] * rows[0].Crossed(rows[1])) / det;
        c.Translate(step);
        last = step.Magnitude();
        if (last < 1e-10) return true;
    }
    return last < 1e-7;
}

}  // namespace ball_detail

// `counted`, when given, is called with every sample counted.
inline BallDeviation OffTheBall(const std::vector<TopoDS_Face>& faces, const std::vector<TopoDS_Face>& first,
                                const std::vector<TopoDS_Face>& second, double r, int samples = 50, int across = 10,
                                const std::function<void(const gp_Pnt&)>& counted = nullptr) {
    std::vector<Handle(Geom_Surface)> s1, s2;
    for (const TopoDS_Face& f : first) s1.push_back(BRep_Tool::Surface(f));
    for (const TopoDS_Face& f : second) s2.push_back(BRep_Tool::Surface(f));
    ball_detail::Projectors p1(s1), p2(s2);
    BallDeviation out;
    for (const TopoDS_Face& face : faces) {
        double u0, u1, v0, v1;
        BRepTools::UVBounds(face, u0, u1, v0, v1);
        const BRepAdaptor_Surface surface(face, false);
        for (int i = 0; i < samples; ++i) {
            for (int j = 0; j < across; ++j) {
                const double u = u0 + (u1 - u0) * i / (samples - 1.0), v = v0 + (v1 - v0) * j / (across - 1.0);
                if (BRepClass_FaceClassifier(face, gp_Pnt2d(u, v), 1e-7).State() == TopAbs_OUT) continue;
                gp_Pnt p;
                gp_Vec du, dv;
                surface.D1(u, v, p, du, dv);
                gp_Vec n = du.Crossed(dv);
                if (n.Magnitude() < 1e-12) continue;
                n.Normalize();
                double position = -1.0, angle = 0.0;
                for (double side : {1.0, -1.0}) {
                    gp_Pnt c = p.Translated(side * r * n);
                    if (!ball_detail::CentreNear(first, p1, second, p2, r, p, c)) continue;
                    const gp_Vec toCentre(p, c);
                    const double e = std::fabs(toCentre.Magnitude() - r);
                    if (position >= 0.0 && e >= position) continue;
                    position = e;
                    angle = toCentre.Magnitude() > 1e-12 ? toCentre.Angle(side * n) : 0.0;
                }
                if (position < 0.0) continue;
                ++out.samples;
                if (counted) counted(p);
                if (position > out.position) out.position = position, out.wherePosition = p;
                if (angle > out.normal) out.normal = angle, out.whereNormal = p;
            }
        }
    }
    return out;
}

}  // namespace fillet_twins
