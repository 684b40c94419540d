#include "platform/host/algorithms/src/zh_border_ops2.h"
#include "platform/host/algorithms/zh_projection_hits.h"

#include "platform/host/algorithms/src/zh_border_ops.h"
#include "platform/host/algorithms/src/zh_occt_shape.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/brep/rhino_brep_queries.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepLib.hxx>
#include <BRepOffsetAPI_MakeOffsetShape.hxx>
#include <BRepOffset_Offset.hxx>
#include <BRepProj_Projection.hxx>
#include <BRepTools.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomConvert.hxx>
#include <GeomConvert_CompCurveToBSplineCurve.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <IntCurvesFace_ShapeIntersector.hxx>
#include <Precision.hxx>
#include <ShapeFix_Face.hxx>
#include <ShapeFix_Wire.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_HArray1OfReal.hxx>
#include <ShapeConstruct_ProjectCurveOnSurface.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_DataMapOfShapeShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Lin.hxx>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace zh {
namespace border {

namespace {

bool GoodTolerance(double tol) { return std::isfinite(tol) && tol > 0.0 && tol <= kMaxTolerance; }

bool GoodDirection(const ON_3dVector& d)
{
    return std::isfinite(d.x) && std::isfinite(d.y) && std::isfinite(d.z) && d.Length() > 1e-12;
}

bool FinitePoint(const ON_3dPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

template <class F>
auto Guarded(F&& f, decltype(f()) failure) -> decltype(f())
{
    try {
        BorderTestThrowPoint();
        return f();
    } catch (const Standard_Failure&) {
    } catch (...) {
    }
    return failure;
}

template <class T>
void DeleteAll(std::vector<T*>& v)
{
    for (T* p : v) delete p;
    v.clear();
}

bool Convert(const ON_Brep& brep, double tol, TopoDS_Shape& shape, ShapeIndexMaps* maps = nullptr)
{
    if (brep.m_F.Count() == 0 || !brep.IsValid()) return false;
    return ToShapeCached(brep, tol, shape, maps) && !shape.IsNull();
}

// Every face of result, sampled on a grid inside its trims, lies at |distance| from
// input within tol (the offset fallbacks and the NURBS form approximate; an inward
// offset beyond the radius of curvature folds and fails here).
bool OffsetDistanceHolds(const ON_Brep& input, const ON_Brep& result, double distance, double tol)
{
    const int n = 6;
    int checked = 0;
    for (int fi = 0; fi < result.m_F.Count(); ++fi) {
        const ON_BrepFace& f = result.m_F[fi];
        const ON_Interval du = f.Domain(0), dv = f.Domain(1);
        for (int i = 0; i <= n; ++i)
            for (int j = 0; j <= n; ++j) {
                const double u = du.ParameterAt(i / double(n)), v = dv.ParameterAt(j / double(n));
                if (!RhinoIsPointOnFace(f, tol, false, u, v)) continue;
                const ON_3dPoint p = f.PointAt(u, v);
                ON_3dPoint q;
                if (!RhinoBrepClosestPoint(input, p, nullptr, nullptr, nullptr, &q)) return false;
                if (std::fabs(p.DistanceTo(q) - std::fabs(distance)) > tol) return false;
                ++checked;
            }
    }
    return checked > 0;
}

// An offset result the conversion can read: every face has a surface, every edge
// of it a curve on that surface, and OpenCASCADE's checker passes it. Folded offsets
// (inward beyond the radius of curvature) can come back without pcurves, which the
// NURBS conversion does not survive.
bool Readable(const TopoDS_Shape& shape)
{
    int faces = 0;
    for (TopExp_Explorer fx(shape, TopAbs_FACE); fx.More(); fx.Next(), ++faces) {
        const TopoDS_Face& f = TopoDS::Face(fx.Current());
        if (BRep_Tool::Surface(f).IsNull()) return false;
        for (TopExp_Explorer ex(f, TopAbs_EDGE); ex.More(); ex.Next()) {
            const TopoDS_Edge& e = TopoDS::Edge(ex.Current());
            double a = 0.0, b = 0.0;
            if (BRep_Tool::CurveOnSurface(e, f, a, b).IsNull()) return false;
            if (!BRep_Tool::Degenerated(e) && BRep_Tool::Curve(e, a, b).IsNull()) return false;
        }
    }
    return faces > 0 && BRepCheck_Analyzer(shape).IsValid();
}

// Edges used by one face only: an offset keeps the input's joins, so a result with
// more open edges (faces offset apart at a sharp join) is not an offset of it.
int OpenEdges(const ON_Brep& b)
{
    int n = 0;
    for (int ei = 0; ei < b.m_E.Count(); ++ei)
        if (b.m_E[ei].TrimCount() == 1) ++n;
    return n;
}

TopoDS_Shape OffsetFaceByFace(const TopoDS_Shape& shape, double distance, double tol)
{
    BRepBuilderAPI_Sewing sewing(tol);
    int n = 0;
    for (TopExp_Explorer ex(shape, TopAbs_FACE); ex.More(); ex.Next()) {
        BRepOffset_Offset off(TopoDS::Face(ex.Current()), distance);
        const TopoDS_Face& f = off.Face();
        if (f.IsNull()) return TopoDS_Shape();
        sewing.Add(f);
        ++n;
    }
    if (n == 0) return TopoDS_Shape();
    sewing.Perform();
    return sewing.SewedShape();
}

// The chained edges of a projected wire as one B-spline.
ON_Curve* WireCurve(const TopoDS_Wire& wire, double tol)
{
    GeomConvert_CompCurveToBSplineCurve chain;
    int n = 0;
    for (BRepTools_WireExplorer ex(wire); ex.More(); ex.Next()) {
        const TopoDS_Edge& e = ex.Current();
        if (BRep_Tool::Degenerated(e)) continue;
        double f = 0.0, l = 0.0;
        Handle(Geom_Curve) c = BRep_Tool::Curve(e, f, l);
        if (c.IsNull() || !(l > f)) continue;
        Handle(Geom_BSplineCurve) bs = GeomConvert::CurveToBSplineCurve(new Geom_TrimmedCurve(c, f, l));
        if (e.Orientation() == TopAbs_REVERSED) bs->Reverse();
        if (n == 0 ? !chain.Add(bs, tol, Standard_True) : !chain.Add(bs, tol, Standard_True)) return nullptr;
        ++n;
    }
    if (n == 0 || chain.BSplineCurve().IsNull()) {
        // An explorer without connected edges (a wire it cannot order): take the
        // edges as stored.
        for (TopExp_Explorer ex(wire, TopAbs_EDGE); ex.More(); ex.Next()) {
            const TopoDS_Edge& e = TopoDS::Edge(ex.Current());
            double f = 0.0, l = 0.0;
            Handle(Geom_Curve) c = BRep_Tool::Curve(e, f, l);
            if (c.IsNull() || !(l > f)) continue;
            Handle(Geom_BSplineCurve) bs = GeomConvert::CurveToBSplineCurve(new Geom_TrimmedCurve(c, f, l));
            if (!chain.Add(bs, tol, Standard_True)) return nullptr;
            ++n;
        }
    }
    if (n == 0 || chain.BSplineCurve().IsNull()) return nullptr;
    return FromBSplineCurve(*chain.BSplineCurve());
}

}  // namespace

bool OffsetBrep(const ON_Brep& brep, double distance, double tolerance, ON_SimpleArray<ON_Brep*>& out)
{
    if (!GoodTolerance(tolerance) || !std::isfinite(distance) || std::fabs(distance) <= tolerance) return false;
    TopoDS_Shape shape;
    if (!Guarded([&] { return Convert(brep, tolerance, shape); }, false)) return false;
    const double tol = BorderTolerance(tolerance);
    std::unique_ptr<ON_Brep> made;
    for (int way = 0; way < 3 && !made; ++way) {
        Guarded(
            [&] {
                TopoDS_Shape result;
                if (way < 2) {
                    BRepOffsetAPI_MakeOffsetShape mk;
                    if (way == 0)
                        mk.PerformByJoin(shape, distance, tol, BRepOffset_Skin, Standard_False, Standard_False,
                                         GeomAbs_Intersection);
                    else
                        mk.PerformBySimple(shape, distance);
                    if (!mk.IsDone()) return false;
                    result = mk.Shape();
                } else {
                    result = OffsetFaceByFace(shape, distance, tol);
                }
                if (result.IsNull() || !Readable(result)) return false;
                std::unique_ptr<ON_Brep> b(FromShape(result, tolerance));
                if (!b || !b->IsValid() || b->m_F.Count() != brep.m_F.Count() || OpenEdges(*b) != OpenEdges(brep) ||
                    !OffsetDistanceHolds(brep, *b, distance, tolerance))
                    return false;
                made = std::move(b);
                return true;
            },
            false);
    }
    if (!made) return false;
    out.Append(made.release());
    return true;
}

bool ProjectCurvesToBreps(const ON_SimpleArray<const ON_Brep*>& breps, const ON_SimpleArray<const ON_Curve*>& curves,
                          const ON_3dVector& direction, ON_SimpleArray<ON_Curve*>& out,
                          ON_SimpleArray<int>& target_indices, ON_SimpleArray<int>& curve_indices, double tolerance)
{
    if (!GoodTolerance(tolerance) || !GoodDirection(direction) || breps.Count() == 0 || curves.Count() == 0)
        return false;
    for (int i = 0; i < breps.Count(); ++i)
        if (!breps[i]) return false;
    for (int i = 0; i < curves.Count(); ++i)
        if (!curves[i]) return false;
    ON_3dVector unit = direction;
    unit.Unitize();
    const gp_Dir dir(unit.x, unit.y, unit.z);
    const double tol = BorderTolerance(tolerance);
    struct Piece {
        ON_Curve* curve;
        int brep;
        int curve_index;
    };
    std::vector<Piece> pieces;
    const bool ok = Guarded(
        [&] {
            std::vector<TopoDS_Shape> shapes(breps.Count());
            for (int b = 0; b < breps.Count(); ++b)
                if (!Convert(*breps[b], tolerance, shapes[b])) return false;
            for (int c = 0; c < curves.Count(); ++c) {
                Handle(Geom_BSplineCurve) gc = ToBSplineCurve(*curves[c]);
                if (gc.IsNull()) return false;
                BRepBuilderAPI_MakeEdge me(gc);
                if (!me.IsDone()) return false;
                const TopoDS_Wire wire = BRepBuilderAPI_MakeWire(me.Edge()).Wire();
                for (int b = 0; b < breps.Count(); ++b) {
                    BRepProj_Projection proj(wire, shapes[b], dir);
                    if (!proj.IsDone()) continue;
                    std::vector<std::pair<double, ON_Curve*>> found;
                    for (; proj.More(); proj.Next()) {
                        ON_Curve* pc = WireCurve(proj.Current(), tol);
                        if (!pc) continue;
                        // Nearest first: the distance along the line from the curve.
                        const ON_3dPoint mid = pc->PointAt(pc->Domain().ParameterAt(0.5));
                        GeomAPI_ProjectPointOnCurve pp(gp_Pnt(mid.x, mid.y, mid.z), gc);
                        const double d = pp.NbPoints() > 0 ? pp.LowerDistance() : 0.0;
                        found.emplace_back(d, pc);
                    }
                    std::stable_sort(found.begin(), found.end(),
                                     [](const auto& x, const auto& y) { return x.first < y.first; });
                    for (auto& f : found) pieces.push_back({f.second, b, c});
                }
            }
            return true;
        },
        false);
    if (!ok || pieces.empty()) {
        for (Piece& p : pieces) delete p.curve;
        return false;
    }
    for (Piece& p : pieces) {
        out.Append(p.curve);
        target_indices.Append(p.brep);
        curve_indices.Append(p.curve_index);
    }
    return true;
}

bool ProjectPointsToBreps(const ON_SimpleArray<const ON_Brep*>& breps, const ON_3dPointArray& points,
                          const ON_3dVector& direction, ON_3dPointArray& out, ON_SimpleArray<int>& point_indices,
                          double tolerance)
{
    if (!GoodTolerance(tolerance) || !GoodDirection(direction) || breps.Count() == 0 || points.Count() == 0)
        return false;
    for (int i = 0; i < breps.Count(); ++i)
        if (!breps[i]) return false;
    for (int i = 0; i < points.Count(); ++i)
        if (!FinitePoint(points[i])) return false;
    ON_3dVector unit = direction;
    unit.Unitize();
    std::vector<ON_3dPoint> hits_out;
    std::vector<int> index_out;
    const bool ok = Guarded(
        [&] {
            std::vector<std::unique_ptr<IntCurvesFace_ShapeIntersector>> inters;
            for (int b = 0; b < breps.Count(); ++b) {
                TopoDS_Shape s;
                if (!Convert(*breps[b], tolerance, s)) return false;
                inters.emplace_back(new IntCurvesFace_ShapeIntersector());
                inters.back()->Load(s, BorderTolerance(tolerance));
            }
            for (int i = 0; i < points.Count(); ++i) {
                const ON_3dPoint& p = points[i];
                const gp_Lin line(gp_Pnt(p.x, p.y, p.z), gp_Dir(unit.x, unit.y, unit.z));
                std::vector<std::pair<double, ON_3dPoint>> hits;
                for (auto& in : inters) {
                    in->Perform(line, -Precision::Infinite(), Precision::Infinite());
                    if (!in->IsDone()) continue;
                    for (int k = 1; k <= in->NbPnt(); ++k) {
                        const gp_Pnt h = in->Pnt(k);
                        hits.emplace_back(in->WParameter(k), ON_3dPoint(h.X(), h.Y(), h.Z()));
                    }
                }
                KeepDistinctHits(hits, i, tolerance, hits_out, index_out);
            }
            return true;
        },
        false);
    if (!ok) return false;
    return HandOutHits(hits_out, index_out, out, point_indices);
}

// Each trim of a retrimmed loop is projected on its own, so a trim can end an ulp or so
// away from where the next one starts. The face classifier bridges such gaps itself;
// the ends are still made to meet exactly (the geometry does not move), so that every
// other reader of the loops sees them closed.
static void CloseLoopsExactly(ON_Brep& b)
{
    for (int li = 0; li < b.m_L.Count(); ++li) {
        const ON_BrepLoop& loop = b.m_L[li];
        const int n = loop.m_ti.Count();
        for (int k = 0; k < n; ++k) {
            ON_BrepTrim& trim = b.m_T[loop.m_ti[k]];
            const ON_3dPoint want = b.m_T[loop.m_ti[(k + 1) % n]].PointAtStart();
            const ON_3dPoint have = trim.PointAtEnd();
            if (have == want || !(have.DistanceTo(want) < 1e-9)) continue;
            if (trim.m_c2i < 0 || trim.m_c2i >= b.m_C2.Count()) continue;
            int users = 0;
            for (int ti = 0; ti < b.m_T.Count(); ++ti) users += b.m_T[ti].m_c2i == trim.m_c2i ? 1 : 0;
            auto* nc = ON_NurbsCurve::Cast(b.m_C2[trim.m_c2i]);
            if (users != 1 || !nc || trim.ProxyCurveIsReversed() || nc->CVCount() < 2 ||
                trim.ProxyCurveDomain() != nc->Domain())
                continue;
            const int last = nc->CVCount() - 1;
            if (nc->IsRational()) {
                const double w = nc->Weight(last);
                nc->SetCV(last, ON_4dPoint(want.x * w, want.y * w, 0.0, w));
            } else {
                nc->SetCV(last, ON_3dPoint(want.x, want.y, 0.0));
            }
        }
    }
}

// Whether `to` is the NURBS surface `from` over other parameters: the same orders,
// counts and control points (to a relative 1e-12) and knots moved by one increasing
// affine map per direction. The face's trims then need no projection: their
// images under those maps lie on the new surface exactly as before on the old.
static bool IsReparametrisation(const ON_Surface& from, const ON_Surface& to)
{
    const ON_NurbsSurface* p = ON_NurbsSurface::Cast(&from);
    const ON_NurbsSurface* q = ON_NurbsSurface::Cast(&to);
    if (!p || !q || p->m_dim != q->m_dim || p->m_is_rat != q->m_is_rat || p->CVSize() != q->CVSize()) return false;
    for (int d = 0; d < 2; ++d) {
        if (p->m_order[d] != q->m_order[d] || p->m_cv_count[d] != q->m_cv_count[d]) return false;
        const std::vector<double>& a = p->m_knot[d];
        const std::vector<double>& b = q->m_knot[d];
        if (a.size() != b.size() || a.size() < 2) return false;
        const double la = a.back() - a.front(), lb = b.back() - b.front();
        if (!(la > 0.0) || !(lb > 0.0) || !std::isfinite(la) || !std::isfinite(lb)) return false;
        const double s = lb / la, o = b.front() - s * a.front();
        const double slack = 1e-12 * (std::fabs(b.front()) + std::fabs(b.back()) + lb);
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!(std::fabs(o + s * a[i] - b[i]) <= slack)) return false;
    }
    double size = 0.0;
    for (int i = 0; i < p->m_cv_count[0]; ++i)
        for (int j = 0; j < p->m_cv_count[1]; ++j) {
            const double* c = p->CV(i, j);
            if (!c) return false;
            for (int k = 0; k < p->CVSize(); ++k) size = std::max(size, std::fabs(c[k]));
        }
    if (!std::isfinite(size)) return false;
    for (int i = 0; i < p->m_cv_count[0]; ++i)
        for (int j = 0; j < p->m_cv_count[1]; ++j) {
            const double* c = p->CV(i, j);
            const double* e = q->CV(i, j);
            if (!c || !e) return false;
            for (int k = 0; k < p->CVSize(); ++k)
                if (!(std::fabs(c[k] - e[k]) <= 1e-12 * std::max(1.0, size))) return false;
        }
    return true;
}

// The face as a one-face brep on `surface`, its trims mapped onto the new parameters;
// null when that cannot be made.
static ON_Brep* ReparametrisedFace(const ON_BrepFace& face, const ON_Surface& surface)
{
    const ON_Brep* brep = face.Brep();
    const int fi = face.m_face_index;
    std::unique_ptr<ON_Brep> b(brep ? brep->SubBrep(1, &fi) : nullptr);
    if (!b || b->m_F.Count() != 1) return nullptr;
    ON_Surface* copy = surface.DuplicateSurface();
    if (!copy) return nullptr;
    const int si = b->AddSurface(copy);
    if (si < 0) {
        delete copy;
        return nullptr;
    }
    if (!b->m_F[0].ChangeSurface(si, true)) return nullptr;
    b->Compact();
    b->SetTolerancesBoxesAndFlags();
    if (b->m_F.Count() != 1 || !b->IsValid()) return nullptr;
    return b.release();
}

ON_Brep* RetrimSurface(const ON_BrepFace& face, const ON_Surface& surface, double tolerance)
{
    if (!GoodTolerance(tolerance)) return nullptr;
    const ON_Brep* brep = face.Brep();
    if (!brep || face.m_face_index < 0 || face.m_face_index >= brep->m_F.Count() || face.LoopCount() == 0)
        return nullptr;
    if (!surface.IsValid()) return nullptr;
    // The face's own surface over other parameters (a support given lengths for
    // parameters): the trims are mapped, not projected.
    if (face.SurfaceOf() && IsReparametrisation(*face.SurfaceOf(), surface)) {
        if (ON_Brep* b = ReparametrisedFace(face, surface)) return b;
    }
    const double tol = BorderTolerance(tolerance);
    return Guarded(
        [&]() -> ON_Brep* {
            // The face's edges come straight from its brep (the rest of the brep is
            // never converted): each trim's edge curve, projected onto the new surface,
            // is an edge of the new face between the new surface's points of its
            // vertices, used as the trim uses its edge.
            Handle(Geom_Surface) gs = ToGeomSurface(surface);
            if (gs.IsNull()) return nullptr;
            ShapeConstruct_ProjectCurveOnSurface projector;
            projector.Init(gs, tol);
            BRep_Builder bb;
            std::vector<TopoDS_Vertex> vertices(static_cast<std::size_t>(brep->m_V.Count()));
            std::vector<std::vector<TopoDS_Edge>> loops;
            double outerArea = 0.0;  // twice the outer loop's signed area in the new (u, v)
            for (int fli = 0; fli < face.LoopCount(); ++fli) {
                const ON_BrepLoop* loop = face.Loop(fli);
                if (!loop) return nullptr;
                loops.emplace_back();
                for (int lti = 0; lti < loop->TrimCount(); ++lti) {
                    const ON_BrepTrim* trim = loop->Trim(lti);
                    const ON_BrepEdge* edge = trim ? trim->Edge() : nullptr;
                    if (!edge) return nullptr;  // a singular trim: its side collapses on the new surface too
                    Handle(Geom_Curve) c3 = ToBSplineCurve(*edge);
                    if (c3.IsNull()) return nullptr;
                    const double f = c3->FirstParameter(), l = c3->LastParameter();
                    Handle(Geom2d_Curve) c2;
                    if (!projector.Perform(c3, f, l, c2) || c2.IsNull()) return nullptr;
                    TopoDS_Vertex nv[2];
                    const double at[2] = {f, l};
                    for (int k = 0; k < 2; ++k) {
                        const int vi = edge->m_vi[k];
                        if (vi < 0 || vi >= brep->m_V.Count()) return nullptr;
                        TopoDS_Vertex& v = vertices[static_cast<std::size_t>(vi)];
                        if (v.IsNull()) {
                            const gp_Pnt2d uv = c2->Value(at[k]);
                            bb.MakeVertex(v, gs->Value(uv.X(), uv.Y()), tol);
                        }
                        nv[k] = v;
                    }
                    BRepBuilderAPI_MakeEdge me(c2, gs, nv[0], nv[1], f, l);
                    if (!me.IsDone()) return nullptr;
                    loops.back().push_back(TopoDS::Edge(me.Edge().Oriented(trim->m_bRev3d ? TopAbs_REVERSED : TopAbs_FORWARD)));
                    if (loop == face.OuterLoop()) {
                        const int n = 16;
                        gp_Pnt2d prev = c2->Value(trim->m_bRev3d ? l : f);
                        for (int i = 1; i <= n; ++i) {
                            const double x = static_cast<double>(i) / n;
                            const gp_Pnt2d q = c2->Value(trim->m_bRev3d ? l + (f - l) * x : f + (l - f) * x);
                            outerArea += prev.X() * q.Y() - q.X() * prev.Y();
                            prev = q;
                        }
                    }
                }
            }
            // Where the new surface's parameters run the other way round (u and v
            // swapped, one of them reversed), every loop does too: each is turned back.
            const bool turn = outerArea < 0.0;
            TopoDS_Face nf;
            bb.MakeFace(nf, gs, tol);
            for (std::vector<TopoDS_Edge>& edges : loops) {
                if (turn) {
                    std::reverse(edges.begin(), edges.end());
                    for (TopoDS_Edge& e : edges) e.Reverse();
                }
                TopoDS_Wire nw;
                bb.MakeWire(nw);
                for (const TopoDS_Edge& e : edges) bb.Add(nw, e);
                nw.Closed(BRep_Tool::IsClosed(nw));
                bb.Add(nf, nw);
            }
            BRepLib::BuildCurves3d(nf, tol);
            ShapeFix_Face fix(nf);
            fix.SetPrecision(tol);
            fix.SetMaxTolerance(kBorderToleranceCap * tol);
            // No edge is searched for crossings with itself (a polygon of every edge
            // against itself, most of what the fixing costs): each is the projection
            // of an edge of a valid face onto a surface within the gap the caller
            // allows, so it can cross itself only where the old edge came back within
            // that gap of itself, and cutting such a loop off would change the
            // boundary rather than carry it over.
            fix.FixWireTool()->FixSelfIntersectingEdgeMode() = 0;
            // The loops are oriented above, outer and inner as on the old face.
            fix.FixOrientationMode() = 0;
            fix.Perform();
            TopoDS_Face fixed = fix.Face();
            BRepLib::SameParameter(fixed, tol);
            if (face.m_bRev) fixed.Reverse();
            std::unique_ptr<ON_Brep> b(FromShape(fixed, tolerance));
            if (b) CloseLoopsExactly(*b);
            if (!b || b->m_F.Count() != 1 || !b->IsValid()) return nullptr;
            return b.release();
        },
        static_cast<ON_Brep*>(nullptr));
}

}  // namespace border
}  // namespace zh
