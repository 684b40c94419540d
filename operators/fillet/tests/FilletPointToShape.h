#pragma once

// The distance from many points to one OpenCASCADE shape, answered as
// BRepExtrema_DistShapeShape answers it for a vertex against that shape
// (same value, same first solution, its support and parameters), without
// rebuilding each face's and edge's extrema for every point: the shape's
// vertices, edges and faces, their boxes and their extrema are set up once
// and each point runs the same passes (vertices, then edges, then faces,
// each in the order of their boxes' distance) with the same tolerance.
// Measuring code that asks for thousands of points against the same shape
// spends most of its time setting those extrema up again otherwise. A shape
// holding solids is handed to BRepExtrema_DistShapeShape itself (a point
// inside a solid is at distance zero there).
//
// A face whose surface is a plane (an analytic plane, or a bilinear
// B-spline patch whose four poles lie in one plane, as the supports' plane
// faces are) has one extremum, the foot of the perpendicular, in closed
// form: the face's extrema would find that same point by a grid search and
// Newton steps, and classify it twice. Its foot and parameters are solved
// directly (the bilinear map inverted in the plane) and classified once,
// kept where it lies inside the face, as the general search keeps it.

#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepExtrema_ExtPC.hxx>
#include <BRepExtrema_ExtPF.hxx>
#include <BRepExtrema_SupportType.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_Plane.hxx>
#include <Geom_Surface.hxx>
#include <Precision.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Shape.hxx>
#include <TopoDS_Vertex.hxx>
#include <gp_Pnt.hxx>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace fillet_figures {

class PointToShape {
public:
    explicit PointToShape(const TopoDS_Shape& shape) : shape_(shape) {
        for (TopExp_Explorer it(shape, TopAbs_SOLID); it.More(); it.Next()) solids_ = true;
        for (TopExp_Explorer it(shape, TopAbs_COMPSOLID); it.More(); it.Next()) solids_ = true;
        if (solids_) {
            whole_.LoadS2(shape);
            return;
        }
        TopExp::MapShapes(shape, TopAbs_VERTEX, vertices_);
        TopExp::MapShapes(shape, TopAbs_EDGE, edges_);
        TopExp::MapShapes(shape, TopAbs_FACE, faces_);
        const auto boxes = [](const TopTools_IndexedMapOfShape& map, std::vector<Bnd_Box>& out) {
            for (int i = 1; i <= map.Extent(); ++i) {
                Bnd_Box box;
                BRepBndLib::Add(map(i), box);
                out.push_back(box);
            }
        };
        boxes(vertices_, vertexBoxes_);
        boxes(edges_, edgeBoxes_);
        boxes(faces_, faceBoxes_);
        onEdge_.resize(edges_.Extent());
        onFace_.resize(faces_.Extent());
        for (int i = 1; i <= faces_.Extent(); ++i) planes_.push_back(PlanePatchOf(TopoDS::Face(faces_(i))));
    }

    // Whether a nearest point was found (DistShapeShape's Perform and a
    // first solution).
    bool Perform(const gp_Pnt& p) {
        if (solids_) {
            whole_.LoadS1(BRepBuilderAPI_MakeVertex(p).Vertex());
            done_ = whole_.Perform() && whole_.NbSolution() > 0;
            if (done_) {
                value_ = whole_.Value();
                first_.point = whole_.PointOnShape2(1);
                first_.type = whole_.SupportTypeShape2(1);
                first_.support = whole_.SupportOnShape2(1);
                if (first_.type == BRepExtrema_IsOnEdge) whole_.ParOnEdgeS2(1, first_.u);
                if (first_.type == BRepExtrema_IsInFace) whole_.ParOnFaceS2(1, first_.u, first_.v);
            }
            return done_;
        }
        const TopoDS_Vertex vertex = BRepBuilderAPI_MakeVertex(p).Vertex();
        Bnd_Box pointBox;
        BRepBndLib::Add(vertex, pointBox);
        solutions_.clear();
        ref_ = vertices_.Extent() > 0 ? p.Distance(BRep_Tool::Pnt(TopoDS::Vertex(vertices_(1)))) : 1.e30;
        for (int i = 1; i <= vertices_.Extent(); ++i) {
            const gp_Pnt q = BRep_Tool::Pnt(TopoDS::Vertex(vertices_(i)));
            const double d = p.Distance(q);
            if (d < ref_ - eps_) {
                solutions_.clear();
                ref_ = d;
            }
            if (std::fabs(d - ref_) < eps_) solutions_.push_back({d, q, BRepExtrema_IsVertex, vertices_(i), 0.0, 0.0});
        }
        Pass(vertex, pointBox, edgeBoxes_, false);
        Pass(vertex, pointBox, faceBoxes_, true);
        for (size_t i = 0; i < solutions_.size(); ++i) {
            // As DistShapeShape drops solutions beyond the distance found
            // (stepping on past the one that follows a dropped one).
            if (solutions_[i].distance > ref_ + eps_) solutions_.erase(solutions_.begin() + long(i));
        }
        done_ = !solutions_.empty();
        if (done_) value_ = ref_, first_ = solutions_.front();
        return done_;
    }

    double Value() const { return value_; }
    const gp_Pnt& Point() const { return first_.point; }
    BRepExtrema_SupportType SupportType() const { return first_.type; }
    const TopoDS_Shape& Support() const { return first_.support; }
    void ParOnFace(double& u, double& v) const { u = first_.u, v = first_.v; }

private:
    struct Solution {
        double distance;
        gp_Pnt point;
        BRepExtrema_SupportType type;
        TopoDS_Shape support;
        double u, v;
    };

    // One pass over the edges or the faces: those whose boxes lie no
    // farther than the distance so far, nearest boxes first, each measured
    // as DistanceSS measures a vertex against it. A nearer distance
    // replaces the solutions; one within the tolerance adds its own and
    // keeps the least distance.
    void Pass(const TopoDS_Vertex& vertex, const Bnd_Box& pointBox, const std::vector<Bnd_Box>& boxes,
              bool faces) {
        pairs_.clear();
        if (pointBox.IsVoid()) return;
        for (size_t i = 0; i < boxes.size(); ++i) {
            if (boxes[i].IsVoid()) continue;
            const double d = pointBox.Distance(boxes[i]);
            if (d < ref_ - eps_ || std::fabs(d - ref_) < eps_) pairs_.push_back({d, int(i) + 1});
        }
        std::stable_sort(pairs_.begin(), pairs_.end(),
                         [](const Pair& a, const Pair& b) { return a.distance < b.distance; });
        for (const Pair& pair : pairs_) {
            if (pair.distance > ref_ + eps_) break;
            double ref = ref_;
            found_.clear();
            const bool modified = faces ? OnFace(vertex, pair.index, ref) : OnEdge(vertex, pair.index, ref);
            if (!modified) continue;
            if (ref < ref_ - eps_) {
                solutions_ = found_;
                ref_ = ref;
            } else {
                solutions_.insert(solutions_.end(), found_.begin(), found_.end());
                ref_ = std::min(ref_, ref);
            }
        }
    }

    // A plane face's surface as o + s a + t b + s t c, c in the plane
    // (zero for an affine one), with s = (u - u0) / du and t = (v - v0) /
    // dv over [0, 1] x [0, 1], and its unit normal n; `is` when it is one.
    struct PlanePatch {
        bool is = false;
        gp_Pnt o;
        gp_Vec a, b, c, n;
        double u0 = 0.0, du = 1.0, v0 = 0.0, dv = 1.0;
        bool bounded = true;  // a B-spline patch; a Geom_Plane is not
    };

    static PlanePatch PlanePatchOf(const TopoDS_Face& face) {
        PlanePatch plane;
        const Handle(Geom_Surface) surface = BRep_Tool::Surface(face);
        if (const Handle(Geom_Plane) p = Handle(Geom_Plane)::DownCast(surface)) {
            const gp_Ax3 axes = p->Position();
            plane.o = axes.Location();
            plane.a = gp_Vec(axes.XDirection());
            plane.b = gp_Vec(axes.YDirection());
            plane.c = gp_Vec(0.0, 0.0, 0.0);
            plane.n = plane.a.Crossed(plane.b);
            plane.bounded = false;
            plane.is = true;
            return plane;
        }
        const Handle(Geom_BSplineSurface) b = Handle(Geom_BSplineSurface)::DownCast(surface);
        if (b.IsNull() || b->UDegree() != 1 || b->VDegree() != 1 || b->NbUPoles() != 2 || b->NbVPoles() != 2 ||
            b->IsURational() || b->IsVRational() || b->IsUPeriodic() || b->IsVPeriodic()) {
            return plane;
        }
        const gp_Pnt p00 = b->Pole(1, 1), p10 = b->Pole(2, 1), p01 = b->Pole(1, 2), p11 = b->Pole(2, 2);
        plane.o = p00;
        plane.a = gp_Vec(p00, p10);
        plane.b = gp_Vec(p00, p01);
        plane.c = gp_Vec(p00.XYZ() + p11.XYZ() - p10.XYZ() - p01.XYZ());
        const gp_Vec normal = plane.a.Crossed(plane.b);
        const double la = plane.a.Magnitude(), lb = plane.b.Magnitude(), ln = normal.Magnitude();
        // Planar: the fourth pole in the plane of the other three (to
        // rounding), and a patch with no fold (the normal the same sign
        // at all four corners, so that each point of the plane has at
        // most one parameter pair in the patch).
        if (!(ln > 1e-9 * la * lb)) return plane;
        plane.n = normal / ln;
        const double size = std::max({la, lb, plane.c.Magnitude()});
        if (std::fabs(plane.c.Dot(plane.n)) > 1e-12 * size) return plane;
        const gp_Vec corners[3] = {plane.a.Crossed(plane.b + plane.c), (plane.a + plane.c).Crossed(plane.b),
                                   (plane.a + plane.c).Crossed(plane.b + plane.c)};
        for (const gp_Vec& k : corners) {
            if (!(k.Dot(plane.n) > 1e-9 * la * lb)) return plane;
        }
        plane.u0 = b->UKnot(1);
        plane.du = b->UKnot(2) - plane.u0;
        plane.v0 = b->VKnot(1);
        plane.dv = b->VKnot(2) - plane.v0;
        plane.is = plane.du > 0.0 && plane.dv > 0.0;
        return plane;
    }

    // The patch parameters (s, t) of a point q of its plane, when q lies
    // on the patch (within a hair of [0, 1] x [0, 1]): q - o = s a + t b +
    // s t c solved in the plane, then polished by Newton steps.
    static bool PatchParameters(const PlanePatch& plane, const gp_Pnt& q, double& s, double& t) {
        const gp_Vec w(plane.o, q);
        const double aa = plane.a.Dot(plane.a), ab = plane.a.Dot(plane.b), bb = plane.b.Dot(plane.b);
        const double det = aa * bb - ab * ab;
        s = (bb * plane.a.Dot(w) - ab * plane.b.Dot(w)) / det;
        t = (aa * plane.b.Dot(w) - ab * plane.a.Dot(w)) / det;
        const double c2 = plane.c.SquareMagnitude();
        if (c2 > 0.0) {
            // cross(w - s a, b + s c) . n = 0: k2 s^2 + k1 s + k0 = 0.
            const auto cross = [&](const gp_Vec& x, const gp_Vec& y) { return x.Crossed(y).Dot(plane.n); };
            const double k2 = -cross(plane.a, plane.c), k1 = cross(w, plane.c) - cross(plane.a, plane.b),
                         k0 = cross(w, plane.b);
            double roots[2];
            int count = 0;
            if (std::fabs(k2) <= 1e-14 * std::fabs(k1)) {
                roots[count++] = -k0 / k1;
            } else {
                const double disc = k1 * k1 - 4.0 * k2 * k0;
                if (disc < 0.0) return false;
                const double h = -0.5 * (k1 + std::copysign(std::sqrt(disc), k1));
                roots[count++] = h / k2;
                if (h != 0.0) roots[count++] = k0 / h;
            }
            bool found = false;
            for (int i = 0; i < count && !found; ++i) {
                const double si = roots[i];
                const gp_Vec e = plane.b + plane.c * si;
                const double ti = (w - plane.a * si).Dot(e) / e.SquareMagnitude();
                if (si > -1e-6 && si < 1.0 + 1e-6 && ti > -1e-6 && ti < 1.0 + 1e-6) s = si, t = ti, found = true;
            }
            if (!found) return false;
            for (int step = 0; step < 3; ++step) {
                const gp_Vec r = w - plane.a * s - plane.b * t - plane.c * (s * t);
                const gp_Vec js = plane.a + plane.c * t, jt = plane.b + plane.c * s;
                const double g11 = js.Dot(js), g12 = js.Dot(jt), g22 = jt.Dot(jt), d = g11 * g22 - g12 * g12;
                const double rs = js.Dot(r), rt = jt.Dot(r);
                s += (g22 * rs - g12 * rt) / d;
                t += (g11 * rt - g12 * rs) / d;
            }
        }
        return !plane.bounded || (s > -1e-6 && s < 1.0 + 1e-6 && t > -1e-6 && t < 1.0 + 1e-6);
    }

    // The plane face's foot of p, as OnFace finds it on any other face:
    // the foot of the perpendicular, where it lies inside the face.
    bool OnPlaneFace(const gp_Pnt& p, int index, double& ref) {
        const PlanePatch& plane = planes_[size_t(index - 1)];
        const gp_Pnt q = p.Translated(plane.n * -gp_Vec(plane.o, p).Dot(plane.n));
        const double least = p.Distance(q);
        if (!(least < ref - eps_ || std::fabs(least - ref) < eps_) || !Fresh(q)) return false;
        double s = 0.0, t = 0.0;
        if (!PatchParameters(plane, q, s, t)) return false;
        const TopoDS_Face face = TopoDS::Face(faces_(index));
        const double u = plane.u0 + s * plane.du, v = plane.v0 + t * plane.dv;
        classifier_.Perform(face, gp_Pnt2d(u, v), BRep_Tool::Tolerance(face));
        if (classifier_.State() != TopAbs_IN) return false;
        if (ref > least) ref = least;
        found_.push_back({least, q, BRepExtrema_IsInFace, face, u, v});
        return true;
    }

    bool Fresh(const gp_Pnt& q) const {
        for (const Solution& s : found_) {
            if (s.point.Distance(q) <= Precision::Confusion()) return false;
        }
        return true;
    }

    bool OnEdge(const TopoDS_Vertex& vertex, int index, double& ref) {
        const TopoDS_Edge edge = TopoDS::Edge(edges_(index));
        if (BRep_Tool::Degenerated(edge)) return false;
        std::unique_ptr<BRepExtrema_ExtPC>& ext = onEdge_[index - 1];
        if (!ext) {
            ext.reset(new BRepExtrema_ExtPC);
            ext->Initialize(edge);
        }
        ext->Perform(vertex);
        const int n = ext->IsDone() ? ext->NbExt() : 0;
        if (n == 0) return false;
        double least = ext->SquareDistance(1);
        for (int i = 2; i <= n; ++i) least = std::min(least, ext->SquareDistance(i));
        least = std::sqrt(least);
        bool modified = false;
        if (least < ref - eps_ || std::fabs(least - ref) < eps_) {
            double first = 0.0, last = 0.0;
            BRep_Tool::Range(edge, first, last);
            const double epsP = Precision::PConfusion();
            for (int i = 1; i <= n; ++i) {
                if (!(std::fabs(least - std::sqrt(ext->SquareDistance(i))) < eps_)) continue;
                const gp_Pnt q = ext->Point(i);
                if (!Fresh(q)) continue;
                const double t = ext->Parameter(i);
                if (std::fabs(t - first) > epsP && std::fabs(t - last) > epsP) {
                    if (ref > least) ref = least;
                    modified = true;
                    found_.push_back({least, q, BRepExtrema_IsOnEdge, edge, t, 0.0});
                }
            }
        }
        return modified;
    }

    bool OnFace(const TopoDS_Vertex& vertex, int index, double& ref) {
        if (planes_[size_t(index - 1)].is) return OnPlaneFace(BRep_Tool::Pnt(vertex), index, ref);
        const TopoDS_Face face = TopoDS::Face(faces_(index));
        std::unique_ptr<BRepExtrema_ExtPF>& ext = onFace_[index - 1];
        if (!ext) {
            ext.reset(new BRepExtrema_ExtPF);
            ext->Initialize(face, Extrema_ExtFlag_MINMAX, Extrema_ExtAlgo_Grad);
        }
        ext->Perform(vertex, face);
        const int n = ext->IsDone() ? ext->NbExt() : 0;
        if (n == 0) return false;
        double least = ext->SquareDistance(1);
        for (int i = 2; i <= n; ++i) least = std::min(least, ext->SquareDistance(i));
        least = std::sqrt(least);
        bool modified = false;
        if (least < ref - eps_ || std::fabs(least - ref) < eps_) {
            const double tol = BRep_Tool::Tolerance(face);
            for (int i = 1; i <= n; ++i) {
                if (!(std::fabs(least - std::sqrt(ext->SquareDistance(i))) < eps_)) continue;
                const gp_Pnt q = ext->Point(i);
                if (!Fresh(q)) continue;
                double u = 0.0, v = 0.0;
                ext->Parameter(i, u, v);
                classifier_.Perform(face, gp_Pnt2d(u, v), tol);
                if (classifier_.State() == TopAbs_IN) {
                    if (ref > least) ref = least;
                    modified = true;
                    found_.push_back({least, q, BRepExtrema_IsInFace, face, u, v});
                }
            }
        }
        return modified;
    }

    struct Pair {
        double distance;
        int index;
    };

    TopoDS_Shape shape_;
    bool solids_ = false;
    BRepExtrema_DistShapeShape whole_;
    TopTools_IndexedMapOfShape vertices_, edges_, faces_;
    std::vector<Bnd_Box> vertexBoxes_, edgeBoxes_, faceBoxes_;
    std::vector<std::unique_ptr<BRepExtrema_ExtPC>> onEdge_;
    std::vector<std::unique_ptr<BRepExtrema_ExtPF>> onFace_;
    std::vector<PlanePatch> planes_;
    BRepClass_FaceClassifier classifier_;
    std::vector<Solution> solutions_, found_;
    std::vector<Pair> pairs_;
    double eps_ = Precision::Confusion(), ref_ = 1.e30, value_ = 0.0;
    bool done_ = false;
    Solution first_{0.0, gp_Pnt(), BRepExtrema_IsVertex, TopoDS_Shape(), 0.0, 0.0};
};

}  // namespace fillet_figures
