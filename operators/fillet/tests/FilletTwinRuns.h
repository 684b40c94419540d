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

}  // namespace fillet_twins
