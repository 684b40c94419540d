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

#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepExtrema_ExtPC.hxx>
#include <BRepExtrema_ExtPF.hxx>
#include <BRepExtrema_SupportType.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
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
    BRepClass_FaceClassifier classifier_;
    std::vector<Solution> solutions_, found_;
    std::vector<Pair> pairs_;
    double eps_ = Precision::Confusion(), ref_ = 1.e30, value_ = 0.0;
    bool done_ = false;
    Solution first_{0.0, gp_Pnt(), BRepExtrema_IsVertex, TopoDS_Shape(), 0.0, 0.0};
};

}  // namespace fillet_figures
