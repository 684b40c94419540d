#include "platform/host/algorithms/src/zh_border_ops.h"

#include "platform/host/algorithms/src/zh_border_join.h"
#include "platform/host/algorithms/src/zh_occt_shape.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/brep/rhino_brep_queries.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"

#include <BRepAlgoAPI_Section.hxx>
#include <BRepAlgoAPI_Splitter.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepGProp.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <BRep_Builder.hxx>
#include <TopoDS_Vertex.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomConvert.hxx>
#include <GeomConvert_CompCurveToBSplineCurve.hxx>
#include <GeomInt_IntSS.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <BndLib_Add3dCurve.hxx>
#include <Bnd_Box.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <ShapeAnalysis_FreeBounds.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_HSequenceOfShape.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopTools_MapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Pln.hxx>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numeric>

namespace zh {
namespace border {

namespace {

Report g_report;

bool Fail(const std::string& why)
{
    g_report.why = why;
    return false;
}

bool GoodTolerance(double tol) { return std::isfinite(tol) && tol > 0.0 && tol <= kMaxTolerance; }

bool FinitePoint(const ON_3dPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

bool InRange(const ON_BoundingBox& box)
{
    if (!box.IsValid()) return false;
    for (const ON_3dPoint& p : {box.m_min, box.m_max})
        if (!FinitePoint(p) || std::fabs(p.x) > kMaxCoordinate || std::fabs(p.y) > kMaxCoordinate ||
            std::fabs(p.z) > kMaxCoordinate)
            return false;
    return true;
}

// A quick test for faces without area (a full area integration would cost more than
// the operation): the surface's box must be larger than the tolerance and the outer
// loop must enclose some of the parameter domain (shoelace over points of its trims).
bool HasArea(const ON_BrepFace& face, double tol)
{
    const ON_Surface* srf = face.SurfaceOf();
    ON_BoundingBox box;
    if (!srf || !srf->GetBoundingBox(box) || !(box.Diagonal().Length() > tol)) return false;
    const ON_BrepLoop* loop = face.OuterLoop();
    if (!loop) return false;
    double area = 0.0;
    ON_3dPoint prev;
    bool first = true;
    ON_3dPoint start;
    for (int k = 0; k < loop->TrimCount(); ++k) {
        const ON_BrepTrim* trim = loop->Trim(k);
        if (!trim) return false;
        const ON_Interval d = trim->Domain();
        for (int i = 0; i < 8; ++i) {
            const ON_3dPoint p = trim->PointAt(d.ParameterAt(i / 8.0));
            if (first) {
                start = p;
                first = false;
            } else {
                area += prev.x * p.y - p.x * prev.y;
            }
            prev = p;
        }
    }
    area += prev.x * start.y - start.x * prev.y;
    const double domain = face.Domain(0).Length() * face.Domain(1).Length();
    return std::isfinite(area) && std::fabs(area) > 1e-12 * std::fabs(domain);
}

// Bad input is refused before OpenCASCADE sees it: invalid breps, geometry far from
// the origin (or not finite), faces without area.
bool AcceptableBrep(const ON_Brep& brep, double tol, const char* what)
{
    if (brep.m_F.Count() == 0) return Fail(std::string(what) + " has no face");
    if (!brep.IsValid()) return Fail(std::string(what) + " is not valid");
    ON_BoundingBox box;
    if (!brep.GetBoundingBox(box) || !InRange(box)) return Fail(std::string(what) + " lies too far out");
    for (int vi = 0; vi < brep.m_V.Count(); ++vi)
        if (!FinitePoint(brep.m_V[vi].Point())) return Fail(std::string(what) + " has a bad vertex");
    for (int fi = 0; fi < brep.m_F.Count(); ++fi)
        if (!HasArea(brep.m_F[fi], tol)) return Fail(std::string(what) + " has a face without area");
    return true;
}

double OcctFaceArea(const TopoDS_Face& f)
{
    // Coarse and adaptive: only the comparison with tolerance^2 matters.
    GProp_GProps props;
    BRepGProp::SurfaceProperties(f, props, 0.05);
    return std::fabs(props.Mass());
}

// Faces of shape with the orientation they have in it, looked up by identity.
class FaceLookup {
public:
    explicit FaceLookup(const TopoDS_Shape& shape) { TopExp::MapShapes(shape, TopAbs_FACE, m_faces); }
    bool Find(const TopoDS_Shape& f, TopoDS_Face& out) const
    {
        const int k = m_faces.FindIndex(f);
        if (k <= 0) return false;
        out = TopoDS::Face(m_faces(k));
        return true;
    }

private:
    TopTools_IndexedMapOfShape m_faces;
};

// Points of the face away from its boundary: grid points inside the trimmed face,
// those nearest the middle of its domain first (up to count of them).
std::vector<ON_3dPoint> InnerPoints(const ON_BrepFace& face, double tol, std::size_t count)
{
    std::vector<ON_3dPoint> points;
    const ON_Interval du = face.Domain(0), dv = face.Domain(1);
    for (int n : {8, 32}) {
        std::vector<std::pair<double, std::pair<double, double>>> grid;
        for (int i = 1; i < n; ++i)
            for (int j = 1; j < n; ++j) {
                const double s = static_cast<double>(i) / n, t = static_cast<double>(j) / n;
                grid.push_back({(s - 0.5) * (s - 0.5) + (t - 0.5) * (t - 0.5), {s, t}});
            }
        std::stable_sort(grid.begin(), grid.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& g : grid) {
            const double u = du.ParameterAt(g.second.first), v = dv.ParameterAt(g.second.second);
            if (RhinoIsPointOnFace(face, tol, false, u, v)) points.push_back(face.PointAt(u, v));
            if (points.size() >= count) return points;
        }
        if (!points.empty()) return points;
    }
    return points;
}

// The signed distance of P from the cutter brep, along the cutter's normal at the
// closest point (of the face it lies on, or a face of the edge or vertex it lies on).
double SideOfBrep(const ON_Brep& cutter, const ON_3dPoint& P)
{
    ON_COMPONENT_INDEX ci;
    double s = 0.0, t = 0.0;
    ON_3dPoint Q;
    if (!RhinoBrepClosestPoint(cutter, P, &ci, &s, &t, &Q)) return 0;
    const ON_BrepFace* face = nullptr;
    if (ci.m_type == ON_COMPONENT_INDEX::brep_face) {
        face = cutter.Face(ci.m_index);
    } else {
        const ON_BrepEdge* edge = nullptr;
        if (ci.m_type == ON_COMPONENT_INDEX::brep_edge) edge = cutter.Edge(ci.m_index);
        if (ci.m_type == ON_COMPONENT_INDEX::brep_vertex) {
            const ON_BrepVertex* v = cutter.Vertex(ci.m_index);
            if (v && v->m_ei.Count() > 0) edge = cutter.Edge(v->m_ei[0]);
        }
        if (edge && edge->m_ti.Count() > 0) face = cutter.m_T[edge->m_ti[0]].Face();
        if (!face || !face->GetClosestPoint(Q, &s, &t)) return 0;
    }
    if (!face) return 0;
    ON_3dVector N = face->NormalAt(s, t);
    if (face->m_bRev) N = -N;
    return (P - Q) * N;
}

int Root(std::vector<int>& parent, int i)
{
    while (parent[static_cast<std::size_t>(i)] != i) i = parent[static_cast<std::size_t>(i)] = parent[static_cast<std::size_t>(parent[static_cast<std::size_t>(i)])];
    return i;
}

// Groups of faces of brep: connected through edges for which joinable(edge) holds
// (and shared by two different faces), in the order of their first face.
std::vector<std::vector<int>> Components(const ON_Brep& brep, const std::function<bool(int, int, int)>& joinable)
{
    const int n = brep.m_F.Count();
    std::vector<int> parent(static_cast<std::size_t>(n));
    std::iota(parent.begin(), parent.end(), 0);
    for (int ei = 0; ei < brep.m_E.Count(); ++ei) {
        const ON_BrepEdge& e = brep.m_E[ei];
        for (int a = 0; a < e.m_ti.Count(); ++a)
            for (int b = a + 1; b < e.m_ti.Count(); ++b) {
                const int fa = brep.m_T[e.m_ti[a]].Face() ? brep.m_T[e.m_ti[a]].Face()->m_face_index : -1;
                const int fb = brep.m_T[e.m_ti[b]].Face() ? brep.m_T[e.m_ti[b]].Face()->m_face_index : -1;
                if (fa < 0 || fb < 0 || fa == fb || !joinable(ei, fa, fb)) continue;
                parent[static_cast<std::size_t>(Root(parent, fa))] = Root(parent, fb);
            }
    }
    std::vector<std::vector<int>> groups;
    std::vector<int> groupOfRoot(static_cast<std::size_t>(n), -1);
    for (int fi = 0; fi < n; ++fi) {
        const int r = Root(parent, fi);
        int& g = groupOfRoot[static_cast<std::size_t>(r)];
        if (g < 0) {
            g = static_cast<int>(groups.size());
            groups.emplace_back();
        }
        groups[static_cast<std::size_t>(g)].push_back(fi);
    }
    return groups;
}

ON_Brep* Piece(const ON_Brep& brep, const std::vector<int>& faces)
{
    ON_Brep* piece = brep.SubBrep(static_cast<int>(faces.size()), faces.data());
    if (!piece) return nullptr;
    piece->Compact();
    piece->SetTolerancesBoxesAndFlags(true);
    if (!piece->IsValid()) {
        delete piece;
        return nullptr;
    }
    return piece;
}

template <class T>
void DeleteAll(std::vector<T*>& v)
{
    for (T* x : v) delete x;
    v.clear();
}

// The result of cutting brep with a cutter: pieces with their sides.
struct CutPiece {
    std::unique_ptr<ON_Brep> brep;
    int side = 0;
    bool touched = false;  // its input component was cut
    std::vector<int> source_faces;
    std::vector<int> cutter_faces;
};

// The brep's shape from its twin, unless that twin is also an earlier input of the same
// operation (the same brep, or a copy sharing its twin, given twice): OpenCASCADE
// then gets a conversion of its own, as two separate inputs always had.
bool ConvertInput(const ON_Brep& brep, double tol, TopoDS_Shape& shape, ShapeIndexMaps* maps, std::string* why,
                  const std::vector<TopoDS_Shape>& earlier)
{
    if (!ToShapeCached(brep, tol, shape, maps, why)) return false;
    for (const TopoDS_Shape& e : earlier)
        if (e.IsPartner(shape)) return ToShape(brep, tol, shape, maps, why);
    return true;
}

bool Cut(const ON_Brep& brep, const ON_Brep* cutterBrep, const ON_Plane* plane, double tol,
         std::vector<CutPiece>& out)
{
    TopoDS_Shape S, C;
    ShapeIndexMaps smaps;
    std::string why;
    if (!ToShapeCached(brep, tol, S, &smaps, &why)) return Fail("brep conversion: " + why);
    if (cutterBrep) {
        if (!ConvertInput(*cutterBrep, tol, C, nullptr, &why, {S})) return Fail("cutter conversion: " + why);
    } else {
        // A plane face twice the size of the brep's box, centred at the plane's foot
        // of the box centre.
        ON_BoundingBox box;
        brep.GetBoundingBox(box);
        const double r = std::max(box.Diagonal().Length(), 1.0);
        const ON_3dPoint c = box.Center();
        ON_3dVector z = plane->zaxis;
        if (!z.Unitize()) return Fail("plane without normal");
        const ON_3dPoint foot = c - z * ((c - plane->origin) * z);
        const gp_Pln pln(gp_Pnt(foot.x, foot.y, foot.z), gp_Dir(z.x, z.y, z.z));
        BRepBuilderAPI_MakeFace mf(pln, -r, r, -r, r);
        if (!mf.IsDone()) return Fail("plane face");
        C = mf.Face();
    }
    BRepAlgoAPI_Splitter splitter;
    TopTools_ListOfShape args, tools;
    args.Append(S);
    tools.Append(C);
    splitter.SetArguments(args);
    splitter.SetTools(tools);
    splitter.SetFuzzyValue(tol);
    splitter.SetRunParallel(false);
    splitter.SetNonDestructive(true);
    splitter.Build();
    if (splitter.HasErrors() || !splitter.IsDone()) return Fail("split failed");
    const TopoDS_Shape R = splitter.Shape();

    // Edges that come from the brep's own edges; the others were cut by the cutter.
    TopTools_MapOfShape ownEdges;
    for (TopExp_Explorer ex(S, TopAbs_EDGE); ex.More(); ex.Next()) {
        if (splitter.IsDeleted(ex.Current())) continue;
        const TopTools_ListOfShape& mods = splitter.Modified(ex.Current());
        if (mods.IsEmpty()) ownEdges.Add(ex.Current());
        for (TopTools_ListOfShape::Iterator it(mods); it.More(); it.Next()) ownEdges.Add(it.Value());
    }
    // Result faces in the brep's face order; slivers dropped.
    FaceLookup lookup(R);
    std::vector<TopoDS_Face> faces;
    std::vector<int> source;
    std::vector<double> areas;
    for (int fi = 0; fi < brep.m_F.Count(); ++fi) {
        const TopoDS_Face& f = smaps.faces[static_cast<std::size_t>(fi)];
        if (f.IsNull() || splitter.IsDeleted(f)) continue;
        TopTools_ListOfShape images = splitter.Modified(f);
        if (images.IsEmpty()) images.Append(f);
        for (TopTools_ListOfShape::Iterator it(images); it.More(); it.Next()) {
            TopoDS_Face rf;
            if (!lookup.Find(it.Value(), rf)) continue;
            const double area = OcctFaceArea(rf);
            if (area < tol * tol) {
                ++g_report.dropped_slivers;
                continue;
            }
            areas.push_back(area);
            faces.push_back(rf);
            source.push_back(fi);
        }
    }
    FromShapeInfo info;
    std::unique_ptr<ON_Brep> all(FromFaces(faces, tol, &info));
    if (!all) return Fail("result conversion: " + info.why);
    std::vector<bool> cut(static_cast<std::size_t>(all->m_E.Count()), false);
    for (int ei = 0; ei < all->m_E.Count(); ++ei)
        cut[static_cast<std::size_t>(ei)] = !ownEdges.Contains(info.edges[static_cast<std::size_t>(ei)]);
    // Any new edge counts, also a slit inside a face (which gives no trim).
    bool anyCut = false;
    for (TopExp_Explorer ex(R, TopAbs_EDGE); ex.More() && !anyCut; ex.Next())
        anyCut = !ownEdges.Contains(ex.Current()) && !BRep_Tool::Degenerated(TopoDS::Edge(ex.Current()));
    if (!anyCut) return Fail("the cutter misses the body");

    // Side of each face: the signed distances of a few inner points, against the
    // cutter's normal, weighted by the face's area.
    std::vector<double> side(static_cast<std::size_t>(all->m_F.Count()), 0.0);
    for (int fi = 0; fi < all->m_F.Count(); ++fi) {
        double sum = 0.0;
        for (const ON_3dPoint& P : InnerPoints(all->m_F[fi], tol, 3)) {
            if (plane) {
                ON_3dVector z = plane->zaxis;
                z.Unitize();
                sum += (P - plane->origin) * z;
            } else {
                sum += SideOfBrep(*cutterBrep, P);
            }
        }
        side[static_cast<std::size_t>(fi)] = (sum > 0.0 ? 1.0 : sum < 0.0 ? -1.0 : 0.0) * areas[static_cast<std::size_t>(fi)];
    }
    // Pieces: faces connected through edges that were not cut. An open cutter that
    // only slits a face leaves it in one piece with its neighbours; the piece's side
    // is then the side most of its area lies on.
    const auto groups = Components(*all, [&](int ei, int, int) { return !cut[static_cast<std::size_t>(ei)]; });
    // Components of the input brep, to tell the bodies the cutter never touched.
    const auto inputGroups = Components(brep, [](int, int, int) { return true; });
    std::vector<int> componentOf(static_cast<std::size_t>(brep.m_F.Count()), 0);
    for (std::size_t g = 0; g < inputGroups.size(); ++g)
        for (int fi : inputGroups[g]) componentOf[static_cast<std::size_t>(fi)] = static_cast<int>(g);
    std::vector<bool> componentCut(inputGroups.size(), false);
    for (int ei = 0; ei < all->m_E.Count(); ++ei) {
        if (!cut[static_cast<std::size_t>(ei)]) continue;
        for (int k = 0; k < all->m_E[ei].m_ti.Count(); ++k) {
            const ON_BrepFace* f = all->m_T[all->m_E[ei].m_ti[k]].Face();
            if (f) componentCut[static_cast<std::size_t>(componentOf[static_cast<std::size_t>(source[static_cast<std::size_t>(f->m_face_index)])])] = true;
        }
    }
    for (const auto& g : groups) {
        CutPiece p;
        p.brep.reset(Piece(*all, g));
        if (!p.brep) return Fail("piece not valid");
        double weight = 0.0;
        for (int fi : g) weight += side[static_cast<std::size_t>(fi)];
        p.side = weight > 0.0 ? 1 : weight < 0.0 ? -1 : 0;
        for (int fi : g) {
            p.source_faces.push_back(source[static_cast<std::size_t>(fi)]);
            if (componentCut[static_cast<std::size_t>(componentOf[static_cast<std::size_t>(source[static_cast<std::size_t>(fi)])])]) p.touched = true;
        }
        // The cutter's faces along this piece's cut edges.
        for (int fi : g) {
            const ON_BrepFace& face = all->m_F[fi];
            for (int li = 0; li < face.m_li.Count(); ++li) {
                const ON_BrepLoop& loop = all->m_L[face.m_li[li]];
                for (int k = 0; k < loop.m_ti.Count(); ++k) {
                    const int ei = all->m_T[loop.m_ti[k]].m_ei;
                    if (ei < 0 || !cut[static_cast<std::size_t>(ei)]) continue;
                    int cf = 0;
                    if (cutterBrep) {
                        const ON_BrepEdge& e = all->m_E[ei];
                        const ON_3dPoint mid = e.PointAt(e.Domain().ParameterAt(0.5));
                        ON_COMPONENT_INDEX ci;
                        double s, t;
                        ON_3dPoint Q;
                        cf = -1;
                        if (RhinoBrepClosestPoint(*cutterBrep, mid, &ci, &s, &t, &Q)) {
                            if (ci.m_type == ON_COMPONENT_INDEX::brep_face) cf = ci.m_index;
                            const ON_BrepEdge* ce = ci.m_type == ON_COMPONENT_INDEX::brep_edge ? cutterBrep->Edge(ci.m_index) : nullptr;
                            if (ce && ce->m_ti.Count() > 0 && cutterBrep->m_T[ce->m_ti[0]].Face())
                                cf = cutterBrep->m_T[ce->m_ti[0]].Face()->m_face_index;
                        }
                    }
                    if (cf >= 0 && std::find(p.cutter_faces.begin(), p.cutter_faces.end(), cf) == p.cutter_faces.end())
                        p.cutter_faces.push_back(cf);
                }
            }
        }
        std::sort(p.cutter_faces.begin(), p.cutter_faces.end());
        out.push_back(std::move(p));
    }
    return true;
}

template <class F>
auto Guarded(F&& f, decltype(f()) failure) -> decltype(f())
{
    try {
        BorderTestThrowPoint();
        return f();
    } catch (const Standard_Failure& e) {
        g_report.why = std::string("OpenCASCADE: ") + e.GetMessageString();
    } catch (...) {
        g_report.why = "exception";
    }
    return failure;
}

void Begin() { g_report = Report(); }

}  // namespace

const Report& LastReport() { return g_report; }

bool Split(const ON_Brep& brep, const ON_Brep& cutter, double tolerance, ON_SimpleArray<ON_Brep*>& pieces,
           bool* bRaisedTolerance)
{
    Begin();
    if (bRaisedTolerance) *bRaisedTolerance = false;
    if (!GoodTolerance(tolerance)) return Fail("bad tolerance");
    if (!AcceptableBrep(brep, tolerance, "brep") || !AcceptableBrep(cutter, tolerance, "cutter")) return false;
    std::vector<CutPiece> cut;
    if (!Guarded([&] { return Cut(brep, &cutter, nullptr, tolerance, cut); }, false)) return false;
    for (CutPiece& p : cut) pieces.Append(p.brep.release());
    return true;
}

int Trim(const ON_Brep& brep, const ON_Brep* cutter_brep, const ON_Plane* cutter_plane, double tolerance,
         ON_SimpleArray<ON_Brep*>& pieces, ON_ClassArray<ON_SimpleArray<int>>* piece_face_indices,
         ON_ClassArray<ON_SimpleArray<int>>* piece_cutter_indices)
{
    Begin();
    if (!GoodTolerance(tolerance)) return Fail("bad tolerance");
    if (!AcceptableBrep(brep, tolerance, "brep")) return 0;
    if (cutter_brep && !AcceptableBrep(*cutter_brep, tolerance, "cutter")) return 0;
    if (cutter_plane) {
        const ON_Plane& p = *cutter_plane;
        if (!FinitePoint(p.origin) || !std::isfinite(p.zaxis.x) || !std::isfinite(p.zaxis.y) ||
            !std::isfinite(p.zaxis.z) || !(p.zaxis.Length() > 0.0) || std::fabs(p.origin.x) > kMaxCoordinate ||
            std::fabs(p.origin.y) > kMaxCoordinate || std::fabs(p.origin.z) > kMaxCoordinate)
            return Fail("bad plane");
    }
    if ((cutter_brep == nullptr) == (cutter_plane == nullptr)) return Fail("one cutter");
    std::vector<CutPiece> cut;
    if (!Guarded([&] { return Cut(brep, cutter_brep, cutter_plane, tolerance, cut); }, false)) return 0;
    int kept = 0;
    for (CutPiece& p : cut) {
        // Behind the cutter (against its normal), and whatever the cutter never touched.
        if (p.touched && p.side != -1) continue;
        pieces.Append(p.brep.release());
        if (piece_face_indices) {
            ON_SimpleArray<int> a;
            for (int f : p.source_faces) a.Append(f);
            piece_face_indices->Append(a);
        }
        if (piece_cutter_indices) {
            ON_SimpleArray<int> a;
            for (int f : p.cutter_faces) a.Append(f);
            piece_cutter_indices->Append(a);
        }
        ++kept;
    }
    return kept;
}

namespace {

// Joins the edges, in order and direction, into one B-spline.
ON_NurbsCurve* JoinedCurve(const std::vector<TopoDS_Edge>& chain, double tol)
{
    std::unique_ptr<GeomConvert_CompCurveToBSplineCurve> joiner;
    for (const TopoDS_Edge& E : chain) {
        if (BRep_Tool::Degenerated(E)) continue;
        double f = 0.0, l = 0.0;
        Handle(Geom_Curve) c = BRep_Tool::Curve(E, f, l);
        if (c.IsNull()) return nullptr;
        Handle(Geom_BSplineCurve) b = GeomConvert::CurveToBSplineCurve(new Geom_TrimmedCurve(c, f, l));
        if (b.IsNull()) return nullptr;
        if (E.Orientation() == TopAbs_REVERSED) b->Reverse();
        if (!joiner)
            joiner = std::make_unique<GeomConvert_CompCurveToBSplineCurve>(b);
        else if (!joiner->Add(b, tol, true))
            return nullptr;
    }
    if (!joiner) return nullptr;
    Handle(Geom_BSplineCurve) joined = joiner->BSplineCurve();
    return joined.IsNull() ? nullptr : FromBSplineCurve(*joined);
}

std::vector<TopoDS_Edge> WireEdges(const TopoDS_Wire& wire)
{
    std::vector<TopoDS_Edge> edges;
    for (BRepTools_WireExplorer ex(wire); ex.More(); ex.Next()) edges.push_back(ex.Current());
    return edges;
}

// Joins the chain's edges, in order and direction, into one B-spline.
ON_NurbsCurve* ChainCurve(const TopoDS_Wire& wire, double tol) { return JoinedCurve(WireEdges(wire), tol); }

ON_NurbsCurve* EdgeCurve(const TopoDS_Edge& E)
{
    double f = 0.0, l = 0.0;
    Handle(Geom_Curve) c = BRep_Tool::Curve(E, f, l);
    if (c.IsNull()) return nullptr;
    Handle(Geom_BSplineCurve) b = GeomConvert::CurveToBSplineCurve(new Geom_TrimmedCurve(c, f, l));
    if (b.IsNull()) return nullptr;
    if (E.Orientation() == TopAbs_REVERSED) b->Reverse();
    return FromBSplineCurve(*b);
}

constexpr double kSectionFuzzy = 0.0;
constexpr double kSectionFaceTolerance = 1e-6;

// The section of two shapes; `fuzzy` is how close two parts may come before
// the section takes them for one (0: only the shapes' own tolerances).
bool Section(const TopoDS_Shape& a, const TopoDS_Shape& b, double fuzzy, TopoDS_Shape& result)
{
    BRepAlgoAPI_Section section(a, b, false);
    section.Approximation(true);
    section.ComputePCurveOn1(false);
    section.ComputePCurveOn2(false);
    section.SetFuzzyValue(fuzzy);
    section.SetRunParallel(false);
    // The inputs are the breps' twins, kept for later calls: the section must not
    // grow their tolerances in place (it copies what it changes instead).
    section.SetNonDestructive(true);
    section.Build();
    if (section.HasErrors() || !section.IsDone()) return Fail("section failed");
    result = section.Shape();
    return true;
}

// The section's edges connected into chains: how many of them are open, and
// their length in all.
struct SectionChains {
    Handle(TopTools_HSequenceOfShape) wires = new TopTools_HSequenceOfShape;
    int open = 0;
    // Open chains with an end off every edge of both shapes: a chain that
    // stops inside both faces has been broken.
    int broken = 0;
    double length = 0.0;
};

SectionChains ChainsOf(const TopoDS_Shape& section, const TopoDS_Shape& a, const TopoDS_Shape& b, double tol)
{
    SectionChains out;
    TopoDS_Compound edgesOfBoth;
    BRep_Builder builder;
    builder.MakeCompound(edgesOfBoth);
    for (const TopoDS_Shape* s : {&a, &b})
        for (TopExp_Explorer ex(*s, TopAbs_EDGE); ex.More(); ex.Next()) builder.Add(edgesOfBoth, ex.Current());
    auto offTheEdges = [&](const TopoDS_Vertex& v) {
        BRepExtrema_DistShapeShape distance(v, edgesOfBoth);
        return !distance.IsDone() || distance.Value() > tol;
    };
    Handle(TopTools_HSequenceOfShape) edges = new TopTools_HSequenceOfShape;
    for (TopExp_Explorer ex(section, TopAbs_EDGE); ex.More(); ex.Next()) edges->Append(ex.Current());
    if (edges->Length() > 0) ShapeAnalysis_FreeBounds::ConnectEdgesToWires(edges, tol, false, out.wires);
    for (int i = 1; i <= out.wires->Length(); ++i) {
        const TopoDS_Wire& w = TopoDS::Wire(out.wires->Value(i));
        TopoDS_Vertex first, last;
        TopExp::Vertices(w, first, last);
        if (first.IsNull() || last.IsNull()) {
            ++out.open;
            ++out.broken;
        } else if (BRep_Tool::Pnt(first).Distance(BRep_Tool::Pnt(last)) > tol) {
            ++out.open;
            if (offTheEdges(first) || offTheEdges(last)) ++out.broken;
        }
        GProp_GProps props;
        BRepGProp::LinearProperties(w, props);
        out.length += props.Mass();
    }
    return out;
}

// Section vertices that lie on no section edge: isolated points.
std::vector<gp_Pnt> IsolatedPoints(const TopoDS_Shape& section)
{
    TopTools_MapOfShape onEdges;
    for (TopExp_Explorer ex(section, TopAbs_EDGE); ex.More(); ex.Next())
        for (TopExp_Explorer vx(ex.Current(), TopAbs_VERTEX); vx.More(); vx.Next()) onEdges.Add(vx.Current());
    TopTools_IndexedMapOfShape vertices;
    TopExp::MapShapes(section, TopAbs_VERTEX, vertices);
    std::vector<gp_Pnt> points;
    for (int i = 1; i <= vertices.Extent(); ++i)
        if (!onEdges.Contains(vertices(i))) points.push_back(BRep_Tool::Pnt(TopoDS::Vertex(vertices(i))));
    return points;
}

}  // namespace

bool IntersectBreps(const ON_Brep& brep0, const ON_Brep& brep1, double tolerance, ON_SimpleArray<ON_Curve*>& curves,
                    ON_3dPointArray* points)
{
    Begin();
    if (!GoodTolerance(tolerance)) return Fail("bad tolerance");
    if (!AcceptableBrep(brep0, tolerance, "first brep") || !AcceptableBrep(brep1, tolerance, "second brep"))
        return false;
    std::vector<ON_Curve*> made;
    std::vector<ON_3dPoint> isolated;
    const bool ok = Guarded(
        [&] {
            // The tolerance is how exactly the section curves must follow both
            // surfaces, not how near two surfaces may come before they count
            // as touching: as the fuzzy value, or as the tolerance of the
            // faces handed to the section, it merges the two branches of a
            // near-tangent intersection lying closer than it into one band
            // (or into none). The faces go in with a tolerance of their own
            // far below it first. Where a boundary of one lies on the other
            // (a post standing on its floor), so tight a section breaks that
            // boundary into pieces: then the section at the tolerance, whose
            // chains close, is taken.
            const double faceTolerance = std::min(tolerance, kSectionFaceTolerance);
            Handle(TopTools_HSequenceOfShape) wires;
            TopoDS_Shape R;
            auto sectionAt = [&](double faceTol, SectionChains& chains, TopoDS_Shape& section) {
                TopoDS_Shape A, B;
                std::string why;
                if (!ToShapeCached(brep0, faceTol, A, nullptr, &why) ||
                    !ConvertInput(brep1, faceTol, B, nullptr, &why, {A}))
                    return Fail("conversion: " + why);
                if (!Section(A, B, kSectionFuzzy, section)) return false;
                chains = ChainsOf(section, A, B, tolerance);
                return true;
            };
            SectionChains tight, loose;
            const bool tightDone = faceTolerance < tolerance && sectionAt(faceTolerance, tight, R);
            bool useTight = tightDone;
            // A boundary lying on the other shape (a floor trimmed round the
            // post standing in its hole) may instead come apart into many
            // open pieces that end on the shapes' edges: more open chains
            // than two crossing patches give are checked the same way.
            if (!tightDone || tight.broken > 0 || tight.open > 2) {
                TopoDS_Shape looseShape;
                if (sectionAt(tolerance, loose, looseShape)) {
                    useTight = tightDone && tight.broken <= loose.broken && tight.open <= std::max(loose.open, 2) &&
                               tight.length >= loose.length - 10.0 * tolerance;
                    if (!useTight) R = looseShape;
                } else if (!tightDone) {
                    return false;
                }
            }
            wires = useTight ? tight.wires : loose.wires;
            for (int i = 1; i <= wires->Length(); ++i) {
                ON_NurbsCurve* c = ChainCurve(TopoDS::Wire(wires->Value(i)), tolerance);
                if (!c) return Fail("section chain");
                made.push_back(c);
            }
            for (const gp_Pnt& p : IsolatedPoints(R)) isolated.emplace_back(p.X(), p.Y(), p.Z());
            return true;
        },
        false);
    if (!ok) {
        DeleteAll(made);
        return false;
    }
    for (ON_Curve* c : made) curves.Append(c);
    if (points)
        for (const ON_3dPoint& p : isolated) points->Append(p);
    return true;
}

namespace {

// Points inside a curve, away from its ends.
std::vector<gp_Pnt> InnerPoints(const Handle(Geom_Curve)& c)
{
    std::vector<gp_Pnt> points;
    const double f = c->FirstParameter(), l = c->LastParameter();
    for (int k = 1; k <= 5; ++k) points.push_back(c->Value(f + (l - f) * k / 6.0));
    return points;
}

// How many of the points lie within tol of the curve.
int PointsOn(const std::vector<gp_Pnt>& points, const Handle(Geom_Curve)& c, const Bnd_Box& box, double tol)
{
    int on = 0;
    for (const gp_Pnt& p : points) {
        if (box.IsOut(p)) continue;
        GeomAPI_ProjectPointOnCurve projection(p, c);
        if (projection.NbPoints() > 0 && projection.LowerDistance() <= tol) ++on;
    }
    return on;
}

// The sides of a surface's domain in space (seams and poles included),
// each with its box.
struct Sides {
    std::vector<Handle(Geom_Curve)> curves;
    std::vector<Bnd_Box> boxes;
};

Sides SidesOf(const Handle(Geom_Surface)& surface, double tol)
{
    Sides sides;
    double u0, u1, v0, v1;
    surface->Bounds(u0, u1, v0, v1);
    for (const Handle(Geom_Curve)& c : {surface->UIso(u0), surface->UIso(u1), surface->VIso(v0), surface->VIso(v1)}) {
        if (c.IsNull()) continue;
        Bnd_Box box;
        BndLib_Add3dCurve::Add(GeomAdaptor_Curve(c), tol, box);
        sides.curves.push_back(c);
        sides.boxes.push_back(box);
    }
    return sides;
}

// True when p lies within tol of a side (a pole: of its point).
bool OnASide(const gp_Pnt& p, const Sides& sides, double tol)
{
    for (std::size_t k = 0; k < sides.curves.size(); ++k) {
        if (sides.boxes[k].IsOut(p)) continue;
        const Handle(Geom_Curve)& c = sides.curves[k];
        if (c->Value(c->FirstParameter()).Distance(p) <= tol || c->Value(c->LastParameter()).Distance(p) <= tol)
            return true;
        GeomAPI_ProjectPointOnCurve projection(p, c);
        if (projection.NbPoints() > 0 && projection.LowerDistance() <= tol) return true;
    }
    return false;
}

// Two whole surfaces (one untrimmed face each) meet where the surfaces do
// inside their domains: the surface/surface intersection gives the curves
// directly, without the section's face-by-face bookkeeping and its grid of
// projections computing a reached tolerance that the callers measure again
// themselves. The lines come as the section's edges do: a line the
// intersection found twice (along the seam of a closed surface, once on
// either side of it) is taken once, the lines are chained as the section's
// edges are, and a closed chain starts where the first of its lines starts,
// as the section's does. `decided` stays false where the section answers
// instead: the intersection failed, found boundaries lying on each other or
// lines partly on each other, or found nothing (the section then tells
// surfaces lying on each other apart from disjoint ones); where a line runs
// along a side of a surface (a post's rim on its floor: the section takes
// the rim as it runs); and where a closed chain reaches no side (its start
// is where each intersection's march happened to begin).
bool SurfaceIntersection(const ON_Brep& brep0, const ON_Brep& brep1, double tolerance, std::vector<ON_Curve*>& made,
                         std::vector<ON_3dPoint>& isolated, bool& decided)
{
    decided = false;
    // Surfaces whose boxes (their control hulls') lie apart do not meet:
    // answered as fast as the section answers it.
    ON_BoundingBox box0, box1;
    if (brep0.GetBoundingBox(box0) && brep1.GetBoundingBox(box1)) {
        // A box sampled from a surface without control points may fall a
        // little short of it: a margin of its size.
        const double margin = tolerance + 0.01 * (box0.Diagonal().Length() + box1.Diagonal().Length());
        bool apart = false;
        for (int k = 0; k < 3; ++k)
            apart = apart || box0.m_min[k] > box1.m_max[k] + margin || box1.m_min[k] > box0.m_max[k] + margin;
        if (apart) {
            decided = true;
            return true;
        }
    }
    const double faceTolerance = std::min(tolerance, kSectionFaceTolerance);
    TopoDS_Shape A, B;
    std::string why;
    if (!ToShapeCached(brep0, faceTolerance, A, nullptr, &why) || !ConvertInput(brep1, faceTolerance, B, nullptr, &why, {A}))
        return Fail("conversion: " + why);
    TopExp_Explorer fa(A, TopAbs_FACE), fb(B, TopAbs_FACE);
    if (!fa.More() || !fb.More()) return true;
    const Handle(Geom_Surface) sa = BRep_Tool::Surface(TopoDS::Face(fa.Current()));
    const Handle(Geom_Surface) sb = BRep_Tool::Surface(TopoDS::Face(fb.Current()));
    if (sa.IsNull() || sb.IsNull()) return true;
    GeomInt_IntSS intersection(sa, sb, faceTolerance, true, false, false);
    if (!intersection.IsDone() || intersection.NbBoundaries() > 0 || intersection.NbLines() == 0) return true;
    const Sides sides[2] = {SidesOf(sa, tolerance), SidesOf(sb, tolerance)};
    auto onASide = [&](const gp_Pnt& p) { return OnASide(p, sides[0], tolerance) || OnASide(p, sides[1], tolerance); };
    // The lines kept, in the order found, with their boxes and middles.
    std::vector<Handle(Geom_Curve)> lines;
    std::vector<Bnd_Box> boxes;
    std::vector<gp_Pnt> middles;
    Handle(TopTools_HSequenceOfShape) edges = new TopTools_HSequenceOfShape;
    for (int i = 1; i <= intersection.NbLines(); ++i) {
        const Handle(Geom_Curve)& line = intersection.Line(i);
        if (line.IsNull()) return true;
        const std::vector<gp_Pnt> inner = InnerPoints(line);
        int on = 0;
        for (std::size_t k = 0; k < lines.size(); ++k) on += PointsOn(inner, lines[k], boxes[k], tolerance);
        if (on == static_cast<int>(inner.size())) continue;
        if (on > 0) return true;
        for (const gp_Pnt& p : inner)
            if (onASide(p)) return true;
        BRepBuilderAPI_MakeEdge edge(line);
        if (!edge.IsDone()) return true;
        Bnd_Box box;
        BndLib_Add3dCurve::Add(GeomAdaptor_Curve(line), tolerance, box);
        lines.push_back(line);
        boxes.push_back(box);
        middles.push_back(line->Value(0.5 * (line->FirstParameter() + line->LastParameter())));
        edges->Append(edge.Edge());
    }
    // The line an edge of a chain lies on: the one whose middle is nearest
    // to the edge's middle (distinct lines meet at single points at most).
    auto lineOf = [&](const TopoDS_Edge& e) {
        double f = 0.0, l = 0.0;
        const Handle(Geom_Curve) c = BRep_Tool::Curve(e, f, l);
        if (c.IsNull()) return lines.size();
        const gp_Pnt m = c->Value(0.5 * (f + l));
        std::size_t best = 0;
        for (std::size_t k = 1; k < lines.size(); ++k)
            if (m.Distance(middles[k]) < m.Distance(middles[best])) best = k;
        return best;
    };
    Handle(TopTools_HSequenceOfShape) wires = new TopTools_HSequenceOfShape;
    ShapeAnalysis_FreeBounds::ConnectEdgesToWires(edges, tolerance, false, wires);
    for (int i = 1; i <= wires->Length(); ++i) {
        const TopoDS_Wire& wire = TopoDS::Wire(wires->Value(i));
        std::vector<TopoDS_Edge> chain = WireEdges(wire);
        TopoDS_Vertex first, last;
        TopExp::Vertices(wire, first, last);
        const bool closed = !first.IsNull() && !last.IsNull() &&
                            BRep_Tool::Pnt(first).Distance(BRep_Tool::Pnt(last)) <= tolerance;
        if (closed && chain.size() > 1) {
            std::size_t start = 0;
            for (std::size_t k = 1; k < chain.size(); ++k)
                if (lineOf(chain[k]) < lineOf(chain[start])) start = k;
            std::rotate(chain.begin(), chain.begin() + static_cast<std::ptrdiff_t>(start), chain.end());
        }
        if (closed) {
            const TopoDS_Edge& e = chain.front();
            double f = 0.0, l = 0.0;
            const Handle(Geom_Curve) c = BRep_Tool::Curve(e, f, l);
            if (c.IsNull() || !onASide(c->Value(e.Orientation() == TopAbs_REVERSED ? l : f))) {
                DeleteAll(made);
                return true;
            }
        }
        ON_NurbsCurve* c = JoinedCurve(chain, tolerance);
        if (!c) {
            DeleteAll(made);
            return true;
        }
        made.push_back(c);
    }
    for (int i = 1; i <= intersection.NbPoints(); ++i) {
        const gp_Pnt p = intersection.Point(i);
        isolated.emplace_back(p.X(), p.Y(), p.Z());
    }
    decided = true;
    return true;
}

}  // namespace

bool IntersectSurfaces(const ON_Brep& brep0, const ON_Brep& brep1, double tolerance, ON_SimpleArray<ON_Curve*>& curves,
                       ON_3dPointArray* points)
{
    Begin();
    if (!GoodTolerance(tolerance)) return Fail("bad tolerance");
    if (!AcceptableBrep(brep0, tolerance, "first brep") || !AcceptableBrep(brep1, tolerance, "second brep"))
        return false;
    if (!brep0.IsSurface() || !brep1.IsSurface()) return Fail("not two whole surfaces");
    std::vector<ON_Curve*> made;
    std::vector<ON_3dPoint> isolated;
    bool decided = false;
    const bool ok = Guarded([&] { return SurfaceIntersection(brep0, brep1, tolerance, made, isolated, decided); }, false);
    if (!ok || !decided) {
        DeleteAll(made);
        return ok ? Fail("left to the section") : false;
    }
    for (ON_Curve* c : made) curves.Append(c);
    if (points)
        for (const ON_3dPoint& p : isolated) points->Append(p);
    return true;
}

bool CurveBrepIntersect(const ON_Curve& curve, const ON_Brep& brep, double tolerance, ON_SimpleArray<ON_Curve*>& curves,
                        ON_3dPointArray& points)
{
    Begin();
    if (!GoodTolerance(tolerance)) return Fail("bad tolerance");
    if (!AcceptableBrep(brep, tolerance, "brep")) return false;
    ON_BoundingBox box;
    if (!curve.IsValid() || !curve.GetBoundingBox(box) || !InRange(box)) return Fail("bad curve");
    struct Hit {
        double t;
        ON_Curve* curve;  // null for a point
        ON_3dPoint point;
    };
    std::vector<Hit> hits;
    const bool ok = Guarded(
        [&] {
            Handle(Geom_BSplineCurve) g = ToBSplineCurve(curve);
            if (g.IsNull()) return Fail("curve conversion");
            TopoDS_Shape S, R;
            std::string why;
            if (!ToShapeCached(brep, tolerance, S, nullptr, &why)) return Fail("conversion: " + why);
            BRepBuilderAPI_MakeEdge me(g);
            if (!me.IsDone()) return Fail("curve edge");
            if (!Section(me.Edge(), S, tolerance, R)) return false;
            auto parameterOf = [&](const gp_Pnt& p) {
                GeomAPI_ProjectPointOnCurve proj(p, g);
                return proj.NbPoints() > 0 ? proj.LowerDistanceParameter() : g->FirstParameter();
            };
            for (TopExp_Explorer ex(R, TopAbs_EDGE); ex.More(); ex.Next()) {
                ON_NurbsCurve* c = EdgeCurve(TopoDS::Edge(ex.Current()));
                if (!c) return Fail("overlap curve");
                const ON_3dPoint a = c->PointAtStart(), b = c->PointAtEnd();
                const double ta = parameterOf(gp_Pnt(a.x, a.y, a.z)), tb = parameterOf(gp_Pnt(b.x, b.y, b.z));
                if (tb < ta) c->Reverse();  // overlaps run along the curve
                hits.push_back({std::min(ta, tb), c, ON_3dPoint()});
            }
            for (const gp_Pnt& p : IsolatedPoints(R)) hits.push_back({parameterOf(p), nullptr, ON_3dPoint(p.X(), p.Y(), p.Z())});
            return true;
        },
        false);
    if (!ok) {
        for (Hit& h : hits) delete h.curve;
        return false;
    }
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.t < b.t; });
    for (Hit& h : hits) {
        if (h.curve)
            curves.Append(h.curve);
        else
            points.Append(h.point);
    }
    return true;
}

namespace {

// True when two faces sewn along an edge lie on each other there: both run into
// the same direction from the edge (coincident faces sewn into a flat pillow).
bool FoldsBack(const ON_Brep& brep)
{
    for (int ei = 0; ei < brep.m_E.Count(); ++ei) {
        const ON_BrepEdge& e = brep.m_E[ei];
        if (e.m_ti.Count() != 2) continue;
        ON_3dVector into[2];
        bool ok = true;
        for (int k = 0; k < 2 && ok; ++k) {
            const ON_BrepTrim& t = brep.m_T[e.m_ti[k]];
            ON_3dVector tangent;
            ok = t.Face() && t.Face() != brep.m_T[e.m_ti[1 - k]].Face() &&
                 t.Get3dVectorIntoFace(t.Domain().Mid(), &tangent, &into[k]) && into[k].Unitize();
        }
        if (ok && into[0] * into[1] > 0.999) return true;
    }
    return false;
}

// Joins the faces of the breps; the result holds every input face once, in input
// order. Edges that pair off end to end are joined on the breps' own geometry; the
// rest is sewn by OpenCASCADE. Null when a brep does not convert, sewing fails,
// leaves an edge with more than two faces or merges faces, or when coincident faces
// would be joined onto each other.
std::unique_ptr<ON_Brep> Sew(const std::vector<const ON_Brep*>& breps, double tol)
{
    std::unique_ptr<ON_Brep> joined;
    if (JoinMatchingEdges(breps, tol, joined) == EdgeJoin::kJoined) {
        if (FoldsBack(*joined)) {
            Fail("coincident faces would be sewn onto each other");
            return nullptr;
        }
        return joined;
    }
    std::vector<TopoDS_Face> inputFaces;
    std::vector<TopoDS_Shape> shapes;
    for (const ON_Brep* b : breps) {
        TopoDS_Shape S;
        ShapeIndexMaps maps;
        std::string why;
        if (!ConvertInput(*b, tol, S, &maps, &why, shapes)) {
            Fail("conversion: " + why);
            return nullptr;
        }
        for (const TopoDS_Face& f : maps.faces)
            if (!f.IsNull()) inputFaces.push_back(f);
        shapes.push_back(S);
    }
    BRepBuilderAPI_Sewing sewing(tol, true, true, true, false);
    for (const TopoDS_Face& f : inputFaces) sewing.Add(f);
    sewing.Perform();
    const TopoDS_Shape sewn = sewing.SewedShape();
    if (sewn.IsNull()) {
        Fail("sewing failed");
        return nullptr;
    }
    if (sewing.NbMultipleEdges() > 0) {
        Fail("sewing would make edges with more than two faces");
        return nullptr;
    }
    FaceLookup lookup(sewn);
    std::vector<TopoDS_Face> faces;
    TopTools_MapOfShape seen;
    for (const TopoDS_Face& f : inputFaces) {
        const TopoDS_Shape m = sewing.IsModified(f) ? sewing.Modified(f) : TopoDS_Shape(f);
        TopoDS_Face rf;
        if (!lookup.Find(m, rf) || !seen.Add(rf)) {
            Fail("sewing merged or lost a face");
            return nullptr;
        }
        faces.push_back(rf);
    }
    FromShapeInfo info;
    std::unique_ptr<ON_Brep> all(FromFaces(faces, tol, &info));
    // Sewing collapses a naked edge shorter than the tolerance, and the face
    // round it may not convert back: such edges pair on the breps' own geometry.
    // Where neither closes the face round the collapsed edge, its trims meet
    // at the merged vertex within that vertex's tolerance, not in (u, v).
    if (!all && JoinAlongTinyEdges(breps, tol, all) != EdgeJoin::kJoined) {
        FromShapeInfo closed;
        all.reset(FromFaces(faces, tol, &closed, false, true));
        if (!all) {
            Fail("result conversion: " + info.why);
            return nullptr;
        }
    }
    if (FoldsBack(*all)) {
        Fail("coincident faces would be sewn onto each other");
        return nullptr;
    }
    return all;
}

std::vector<std::vector<int>> Shells(const ON_Brep& brep)
{
    return Components(brep, [](int, int, int) { return true; });
}

}  // namespace

ON_Brep* JoinOne(const ON_SimpleArray<ON_Brep*>& breps, double tolerance)
{
    Begin();
    if (!GoodTolerance(tolerance)) return Fail("bad tolerance"), nullptr;
    std::vector<const ON_Brep*> in;
    for (int i = 0; i < breps.Count(); ++i)
        if (breps[i]) {
            if (!AcceptableBrep(*breps[i], tolerance, "brep")) return nullptr;
            in.push_back(breps[i]);
        }
    if (in.empty()) return Fail("nothing to join"), nullptr;
    return Guarded(
        [&]() -> ON_Brep* {
            std::unique_ptr<ON_Brep> all = Sew(in, tolerance);
            if (!all) return nullptr;
            if (Shells(*all).size() != 1) return Fail("the breps do not join into one"), nullptr;
            return all.release();
        },
        nullptr);
}

bool JoinMany(const ON_SimpleArray<ON_Brep*>& breps, ON_SimpleArray<ON_Brep*>& joined, double tolerance)
{
    Begin();
    if (!GoodTolerance(tolerance)) return Fail("bad tolerance");
    std::vector<const ON_Brep*> in;
    for (int i = 0; i < breps.Count(); ++i)
        if (breps[i]) {
            if (!AcceptableBrep(*breps[i], tolerance, "brep")) return false;
            in.push_back(breps[i]);
        }
    if (in.empty()) return Fail("nothing to join");
    std::vector<ON_Brep*> made;
    const bool ok = Guarded(
        [&] {
            std::unique_ptr<ON_Brep> all = Sew(in, tolerance);
            if (!all) return false;
            for (const auto& g : Shells(*all)) {
                ON_Brep* piece = Piece(*all, g);
                if (!piece) return Fail("joined brep not valid");
                made.push_back(piece);
            }
            return true;
        },
        false);
    if (!ok) {
        DeleteAll(made);
        return false;
    }
    for (ON_Brep* b : made) joined.Append(b);
    return true;
}

bool JoinInto(ON_Brep& target, const ON_Brep& brep_to_add, double tolerance, bool bCompact)
{
    Begin();
    if (!GoodTolerance(tolerance)) return Fail("bad tolerance");
    if (&target == &brep_to_add) return Fail("a brep joined to itself");
    if (!AcceptableBrep(target, tolerance, "target") || !AcceptableBrep(brep_to_add, tolerance, "brep")) return false;
    std::unique_ptr<ON_Brep> all;
    const bool ok = Guarded(
        [&] {
            all = Sew({&target, &brep_to_add}, tolerance);
            if (!all) return false;
            if (Shells(*all).size() != 1) return Fail("the breps do not join into one");
            return true;
        },
        false);
    if (!ok) return false;
    if (bCompact) all->Compact();
    target = *all;
    return true;
}

}  // namespace border
}  // namespace zh
