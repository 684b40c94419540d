#include "platform/host/algorithms/src/zh_occt_shape.h"
#include "platform/host/brep/zh_brep_util.h"

#include "platform/host/base/opennurbs_textlog.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "platform/host/geometry/opennurbs_offsetsurface.h"

#include <BRepAdaptor_Surface.hxx>
#include <BRepBuilderAPI_NurbsConvert.hxx>
#include <BRepLib.hxx>
#include <BRepTools.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Geom2dConvert.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_Surface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TopExp_Explorer.hxx>
#include <Geom2d_Line.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <GeomConvert.hxx>
#include <Geom_OffsetSurface.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Precision.hxx>
#include <ShapeFix_Edge.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_Array1OfPnt2d.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_ListIteratorOfListOfShape.hxx>
#include <TopTools_MapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Wire.hxx>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <numeric>

namespace zh {

namespace {

bool g_throwNext = false;

bool Finite(double x) { return std::isfinite(x); }

// ON's flat knots (n + k - 2) as OpenCASCADE knots and multiplicities: one more
// end knot on each side. False for decreasing or non-finite knots.
bool FlatToKnots(const std::vector<double>& on_knots, std::vector<double>& knots, std::vector<int>& mults)
{
    if (on_knots.empty()) return false;
    std::vector<double> flat;
    flat.reserve(on_knots.size() + 2);
    flat.push_back(on_knots.front());
    flat.insert(flat.end(), on_knots.begin(), on_knots.end());
    flat.push_back(on_knots.back());
    knots.clear();
    mults.clear();
    for (double k : flat) {
        if (!Finite(k)) return false;
        if (!knots.empty() && k == knots.back()) {
            ++mults.back();
        } else {
            // Distinct knots closer than the parametric confusion are refused here:
            // OpenCASCADE would throw on them (and lose memory doing so).
            if (!knots.empty() && !(k - knots.back() > Precision::PConfusion() * std::max(1.0, std::fabs(k))))
                return false;
            knots.push_back(k);
            mults.push_back(1);
        }
    }
    return knots.size() >= 2;
}

template <class Array>
void FillReal(Array& a, const std::vector<double>& v)
{
    for (std::size_t i = 0; i < v.size(); ++i) a.SetValue(static_cast<int>(i) + 1, v[i]);
}

template <class Array>
void FillInt(Array& a, const std::vector<int>& v)
{
    for (std::size_t i = 0; i < v.size(); ++i) a.SetValue(static_cast<int>(i) + 1, v[i]);
}

bool Clamped(const std::vector<int>& mults, int degree)
{
    return mults.front() == degree + 1 && mults.back() == degree + 1;
}

// Weighted control points of an ON NURBS curve as poles and weights.
bool CurvePoles(const ON_NurbsCurve& nc, int dim, std::vector<std::array<double, 3>>& poles,
                std::vector<double>& weights)
{
    poles.resize(static_cast<std::size_t>(nc.CVCount()));
    weights.assign(static_cast<std::size_t>(nc.CVCount()), 1.0);
    for (int i = 0; i < nc.CVCount(); ++i) {
        const double* cv = nc.CV(i);
        if (!cv) return false;
        const double w = nc.IsRational() ? cv[nc.Dimension()] : 1.0;
        if (!Finite(w) || w <= 0.0) return false;
        std::array<double, 3> p{0.0, 0.0, 0.0};
        for (int d = 0; d < std::min(dim, nc.Dimension()); ++d) {
            p[static_cast<std::size_t>(d)] = cv[d] / w;
            if (!Finite(p[static_cast<std::size_t>(d)])) return false;
        }
        poles[static_cast<std::size_t>(i)] = p;
        weights[static_cast<std::size_t>(i)] = w;
    }
    return true;
}

// The curve's NURBS form, clamped by the stand-in's own knot insertion when its
// ends are not (OpenCASCADE's segmenting is kept for surfaces only).
bool NurbsCurveData(const ON_Curve& curve, ON_NurbsCurve& nc)
{
    if (curve.GetNurbForm(nc) <= 0) return false;
    if (!(nc.Order() >= 2 && nc.CVCount() >= nc.Order() && nc.KnotCount() == nc.CVCount() + nc.Order() - 2))
        return false;
    const int last = nc.KnotCount() - 1, p = nc.Order() - 1;
    const bool clamped = nc.Knot(0) == nc.Knot(p - 1) && nc.Knot(last) == nc.Knot(last - p + 1);
    return clamped || nc.ClampEnd(2);
}

std::vector<double> OnKnots(const ON_NurbsCurve& nc)
{
    std::vector<double> k(static_cast<std::size_t>(nc.KnotCount()));
    for (int i = 0; i < nc.KnotCount(); ++i) k[static_cast<std::size_t>(i)] = nc.Knot(i);
    return k;
}

// OpenCASCADE's flat knots without their outer ones: the ON knots.
template <class Curve>
std::vector<double> KnotsFromOcct(const Curve& c)
{
    TColStd_Array1OfReal flat(1, c.NbPoles() + c.Degree() + 1);
    c.KnotSequence(flat);
    std::vector<double> k;
    for (int i = flat.Lower() + 1; i < flat.Upper(); ++i) k.push_back(flat.Value(i));
    return k;
}

}  // namespace

double BorderTolerance(double tolerance)
{
    return std::max(Finite(tolerance) ? tolerance : 0.0, Precision::Confusion());
}

void ThrowInNextBorderCallForTesting() { g_throwNext = true; }

void BorderTestThrowPoint()
{
    if (g_throwNext) {
        g_throwNext = false;
        throw Standard_Failure("injected border failure");
    }
}

Handle(Geom_BSplineCurve) ToBSplineCurve(const ON_Curve& curve)
{
    ON_NurbsCurve nc;
    if (!NurbsCurveData(curve, nc) || nc.Dimension() != 3) return nullptr;
    std::vector<std::array<double, 3>> poles;
    std::vector<double> weights, knots;
    std::vector<int> mults;
    if (!CurvePoles(nc, 3, poles, weights) || !FlatToKnots(OnKnots(nc), knots, mults)) return nullptr;
    const int degree = nc.Degree();
    TColgp_Array1OfPnt p(1, nc.CVCount());
    TColStd_Array1OfReal w(1, nc.CVCount());
    for (int i = 0; i < nc.CVCount(); ++i) {
        const auto& q = poles[static_cast<std::size_t>(i)];
        p.SetValue(i + 1, gp_Pnt(q[0], q[1], q[2]));
        w.SetValue(i + 1, weights[static_cast<std::size_t>(i)]);
    }
    TColStd_Array1OfReal k(1, static_cast<int>(knots.size()));
    TColStd_Array1OfInteger m(1, static_cast<int>(mults.size()));
    FillReal(k, knots);
    FillInt(m, mults);
    Handle(Geom_BSplineCurve) c = nc.IsRational() ? new Geom_BSplineCurve(p, w, k, m, degree, false)
                                                  : new Geom_BSplineCurve(p, k, m, degree, false);
    if (!Clamped(mults, degree)) {
        const ON_Interval d = nc.Domain();
        c->Segment(d[0], d[1]);
    }
    return c;
}

Handle(Geom2d_BSplineCurve) ToBSplineCurve2d(const ON_Curve& curve)
{
    ON_NurbsCurve nc;
    if (!NurbsCurveData(curve, nc) || nc.Dimension() < 2) return nullptr;
    std::vector<std::array<double, 3>> poles;
    std::vector<double> weights, knots;
    std::vector<int> mults;
    if (!CurvePoles(nc, 2, poles, weights) || !FlatToKnots(OnKnots(nc), knots, mults)) return nullptr;
    const int degree = nc.Degree();
    TColgp_Array1OfPnt2d p(1, nc.CVCount());
    TColStd_Array1OfReal w(1, nc.CVCount());
    for (int i = 0; i < nc.CVCount(); ++i) {
        const auto& q = poles[static_cast<std::size_t>(i)];
        p.SetValue(i + 1, gp_Pnt2d(q[0], q[1]));
        w.SetValue(i + 1, weights[static_cast<std::size_t>(i)]);
    }
    TColStd_Array1OfReal k(1, static_cast<int>(knots.size()));
    TColStd_Array1OfInteger m(1, static_cast<int>(mults.size()));
    FillReal(k, knots);
    FillInt(m, mults);
    Handle(Geom2d_BSplineCurve) c = nc.IsRational() ? new Geom2d_BSplineCurve(p, w, k, m, degree, false)
                                                    : new Geom2d_BSplineCurve(p, k, m, degree, false);
    if (!Clamped(mults, degree)) {
        const ON_Interval d = nc.Domain();
        c->Segment(d[0], d[1]);
    }
    return c;
}

Handle(Geom_Surface) ToGeomSurface(const ON_Surface& surface)
{
    if (const auto* offset = dynamic_cast<const ON_OffsetSurface*>(&surface)) {
        if (!offset->BaseSurface() || !Finite(offset->OffsetDistance())) return nullptr;
        Handle(Geom_Surface) base = ToGeomSurface(*offset->BaseSurface());
        if (base.IsNull()) return nullptr;
        return new Geom_OffsetSurface(base, offset->OffsetDistance());
    }
    ON_NurbsSurface ns;
    if (surface.GetNurbForm(ns) <= 0 || ns.Dimension() != 3) return nullptr;
    const int nu = ns.CVCount(0), nv = ns.CVCount(1);
    if (ns.Order(0) < 2 || ns.Order(1) < 2 || nu < ns.Order(0) || nv < ns.Order(1)) return nullptr;
    if (ns.KnotCount(0) != nu + ns.Order(0) - 2 || ns.KnotCount(1) != nv + ns.Order(1) - 2) return nullptr;
    TColgp_Array2OfPnt p(1, nu, 1, nv);
    TColStd_Array2OfReal w(1, nu, 1, nv);
    for (int i = 0; i < nu; ++i)
        for (int j = 0; j < nv; ++j) {
            const double* cv = ns.CV(i, j);
            if (!cv) return nullptr;
            const double wt = ns.IsRational() ? cv[3] : 1.0;
            if (!Finite(wt) || wt <= 0.0) return nullptr;
            const gp_Pnt q(cv[0] / wt, cv[1] / wt, cv[2] / wt);
            if (!Finite(q.X()) || !Finite(q.Y()) || !Finite(q.Z())) return nullptr;
            p.SetValue(i + 1, j + 1, q);
            w.SetValue(i + 1, j + 1, wt);
        }
    std::vector<double> knots[2];
    std::vector<int> mults[2];
    for (int dir = 0; dir < 2; ++dir) {
        std::vector<double> k(static_cast<std::size_t>(ns.KnotCount(dir)));
        for (int i = 0; i < ns.KnotCount(dir); ++i) k[static_cast<std::size_t>(i)] = ns.Knot(dir, i);
        if (!FlatToKnots(k, knots[dir], mults[dir])) return nullptr;
    }
    TColStd_Array1OfReal ku(1, static_cast<int>(knots[0].size())), kv(1, static_cast<int>(knots[1].size()));
    TColStd_Array1OfInteger mu(1, static_cast<int>(mults[0].size())), mv(1, static_cast<int>(mults[1].size()));
    FillReal(ku, knots[0]);
    FillReal(kv, knots[1]);
    FillInt(mu, mults[0]);
    FillInt(mv, mults[1]);
    const int du = ns.Order(0) - 1, dv = ns.Order(1) - 1;
    Handle(Geom_BSplineSurface) s = ns.IsRational() ? new Geom_BSplineSurface(p, w, ku, kv, mu, mv, du, dv)
                                                    : new Geom_BSplineSurface(p, ku, kv, mu, mv, du, dv);
    if (!Clamped(mults[0], du) || !Clamped(mults[1], dv)) {
        const ON_Interval a = ns.Domain(0), b = ns.Domain(1);
        s->Segment(a[0], a[1], b[0], b[1]);
    }
    return s;
}

ON_NurbsCurve* FromBSplineCurve(const Geom_BSplineCurve& curve)
{
    Handle(Geom_BSplineCurve) c = Handle(Geom_BSplineCurve)::DownCast(curve.Copy());
    if (c->IsPeriodic()) c->SetNotPeriodic();
    const std::vector<double> knots = KnotsFromOcct(*c);
    const bool rational = c->IsRational();
    auto nc = std::make_unique<ON_NurbsCurve>(3, rational, c->Degree() + 1, c->NbPoles());
    for (int i = 0; i < c->NbPoles(); ++i) {
        const gp_Pnt p = c->Pole(i + 1);
        const double w = rational ? c->Weight(i + 1) : 1.0;
        if (rational)
            nc->SetCV(i, ON_4dPoint(p.X() * w, p.Y() * w, p.Z() * w, w));
        else
            nc->SetCV(i, ON_3dPoint(p.X(), p.Y(), p.Z()));
    }
    for (std::size_t i = 0; i < knots.size(); ++i) nc->SetKnot(static_cast<int>(i), knots[i]);
    return nc->IsValid() ? nc.release() : nullptr;
}

ON_NurbsCurve* FromBSplineCurve2d(const Geom2d_BSplineCurve& curve)
{
    Handle(Geom2d_BSplineCurve) c = Handle(Geom2d_BSplineCurve)::DownCast(curve.Copy());
    if (c->IsPeriodic()) c->SetNotPeriodic();
    const std::vector<double> knots = KnotsFromOcct(*c);
    const bool rational = c->IsRational();
    auto nc = std::make_unique<ON_NurbsCurve>(2, rational, c->Degree() + 1, c->NbPoles());
    for (int i = 0; i < c->NbPoles(); ++i) {
        const gp_Pnt2d p = c->Pole(i + 1);
        const double w = rational ? c->Weight(i + 1) : 1.0;
        double cv[3] = {p.X() * w, p.Y() * w, w};
        nc->SetCV(i, rational ? ON::homogeneous_rational : ON::not_rational, cv);
    }
    for (std::size_t i = 0; i < knots.size(); ++i) nc->SetKnot(static_cast<int>(i), knots[i]);
    return nc->IsValid() ? nc.release() : nullptr;
}

ON_NurbsSurface* FromBSplineSurface(const Geom_BSplineSurface& surface)
{
    Handle(Geom_BSplineSurface) s = Handle(Geom_BSplineSurface)::DownCast(surface.Copy());
    if (s->IsUPeriodic()) s->SetUNotPeriodic();
    if (s->IsVPeriodic()) s->SetVNotPeriodic();
    const bool rational = s->IsURational() || s->IsVRational();
    const int nu = s->NbUPoles(), nv = s->NbVPoles();
    auto ns = std::make_unique<ON_NurbsSurface>(3, rational, s->UDegree() + 1, s->VDegree() + 1, nu, nv);
    for (int i = 0; i < nu; ++i)
        for (int j = 0; j < nv; ++j) {
            const gp_Pnt p = s->Pole(i + 1, j + 1);
            const double w = rational ? s->Weight(i + 1, j + 1) : 1.0;
            if (rational)
                ns->SetCV(i, j, ON_4dPoint(p.X() * w, p.Y() * w, p.Z() * w, w));
            else
                ns->SetCV(i, j, ON_3dPoint(p.X(), p.Y(), p.Z()));
        }
    TColStd_Array1OfReal fu(1, nu + s->UDegree() + 1), fv(1, nv + s->VDegree() + 1);
    s->UKnotSequence(fu);
    s->VKnotSequence(fv);
    for (int i = fu.Lower() + 1; i < fu.Upper(); ++i) ns->SetKnot(0, i - fu.Lower() - 1, fu.Value(i));
    for (int i = fv.Lower() + 1; i < fv.Upper(); ++i) ns->SetKnot(1, i - fv.Lower() - 1, fv.Value(i));
    return ns->IsValid() ? ns.release() : nullptr;
}

// ---------------------------------------------------------------------------
// ON -> TopoDS

namespace {

// c over [f, l]: reversed first when asked, then mapped linearly; the ends land
// exactly on f and l. A new curve; c is left alone.
Handle(Geom2d_BSplineCurve) MapOnto(const Geom2d_BSplineCurve& c, bool reverse, double f, double l)
{
    const int np = c.NbPoles(), nk = c.NbKnots();
    const double t0 = c.FirstParameter(), t1 = c.LastParameter();
    if (!(t1 > t0) || !(l > f)) return nullptr;
    TColgp_Array1OfPnt2d poles(1, np);
    TColStd_Array1OfReal weights(1, np), knots(1, nk);
    TColStd_Array1OfInteger mults(1, nk);
    const double s = (l - f) / (t1 - t0);
    for (int i = 1; i <= np; ++i) {
        const int from = reverse ? np + 1 - i : i;
        poles.SetValue(i, c.Pole(from));
        weights.SetValue(i, c.Weight(from));
    }
    for (int i = 1; i <= nk; ++i) {
        const int from = reverse ? nk + 1 - i : i;
        const double k = c.Knot(from);
        knots.SetValue(i, reverse ? f + (t1 - k) * s : f + (k - t0) * s);
        mults.SetValue(i, c.Multiplicity(from));
    }
    // The end knots carry the range exactly (the curve is clamped).
    knots.SetValue(1, f);
    knots.SetValue(nk, l);
    return c.IsRational() ? new Geom2d_BSplineCurve(poles, weights, knots, mults, c.Degree(), false)
                          : new Geom2d_BSplineCurve(poles, knots, mults, c.Degree(), false);
}

// The trim's 2-D curve as a pcurve on its edge's range [e0, e1]: reversed when the
// trim runs against the edge, then mapped linearly (exactly on the knots).
Handle(Geom2d_BSplineCurve) PcurveOnEdgeRange(const ON_BrepTrim& trim, double e0, double e1)
{
    Handle(Geom2d_BSplineCurve) c = ToBSplineCurve2d(trim);
    if (c.IsNull()) return nullptr;
    if (!trim.m_bRev3d && c->FirstParameter() == e0 && c->LastParameter() == e1) return c;
    return MapOnto(*c, trim.m_bRev3d, e0, e1);
}

double OwnTolerance(double requested, double own)
{
    double t = BorderTolerance(requested);
    if (Finite(own) && own > t && own != ON_UNSET_VALUE) t = own;
    return t;
}

int Find(std::vector<int>& parent, int i)
{
    while (parent[static_cast<std::size_t>(i)] != i) {
        parent[static_cast<std::size_t>(i)] = parent[static_cast<std::size_t>(parent[static_cast<std::size_t>(i)])];
        i = parent[static_cast<std::size_t>(i)];
    }
    return i;
}

bool Fail(std::string* why, const std::string& what)
{
    if (why) *why = what;
    return false;
}

}  // namespace

namespace {
bool ToShapeUnguarded(const ON_Brep& brep, double tolerance, TopoDS_Shape& shape, ShapeIndexMaps* maps,
                      std::string* why)
{
    shape.Nullify();
    if (!Finite(tolerance) || tolerance < 0.0) return Fail(why, "bad tolerance");
    // Far-out or non-finite geometry never reaches OpenCASCADE.
    ON_BoundingBox box;
    if (!brep.GetBoundingBox(box) || !box.IsValid()) return Fail(why, "no bounding box");
    for (const ON_3dPoint& p : {box.m_min, box.m_max})
        if (!(std::fabs(p.x) <= kBorderMaxCoordinate && std::fabs(p.y) <= kBorderMaxCoordinate &&
              std::fabs(p.z) <= kBorderMaxCoordinate))
            return Fail(why, "geometry too far out");
    const double tol = BorderTolerance(tolerance);
    BRep_Builder builder;
    ShapeIndexMaps local;
    ShapeIndexMaps& m = maps ? *maps : local;
    m.vertices.assign(static_cast<std::size_t>(brep.m_V.Count()), TopoDS_Vertex());
    m.edges.assign(static_cast<std::size_t>(brep.m_E.Count()), TopoDS_Edge());
    m.faces.assign(static_cast<std::size_t>(brep.m_F.Count()), TopoDS_Face());
    std::vector<double> edgeTol(static_cast<std::size_t>(brep.m_E.Count()), tol);

    for (int vi = 0; vi < brep.m_V.Count(); ++vi) {
        const ON_BrepVertex& v = brep.m_V[vi];
        if (v.m_vertex_index < 0) continue;
        const ON_3dPoint P = v.Point();
        if (!Finite(P.x) || !Finite(P.y) || !Finite(P.z)) return Fail(why, "vertex not finite");
        builder.MakeVertex(m.vertices[static_cast<std::size_t>(vi)], gp_Pnt(P.x, P.y, P.z),
                           OwnTolerance(tolerance, v.m_tolerance));
    }
    for (int ei = 0; ei < brep.m_E.Count(); ++ei) {
        const ON_BrepEdge& e = brep.m_E[ei];
        if (e.m_edge_index < 0) continue;
        Handle(Geom_BSplineCurve) c = ToBSplineCurve(e);
        if (c.IsNull()) return Fail(why, "edge curve " + std::to_string(ei));
        const TopoDS_Vertex* v0 = e.m_vi[0] >= 0 && e.m_vi[0] < brep.m_V.Count() ? &m.vertices[static_cast<std::size_t>(e.m_vi[0])] : nullptr;
        const TopoDS_Vertex* v1 = e.m_vi[1] >= 0 && e.m_vi[1] < brep.m_V.Count() ? &m.vertices[static_cast<std::size_t>(e.m_vi[1])] : nullptr;
        if (!v0 || !v1 || v0->IsNull() || v1->IsNull()) return Fail(why, "edge vertices " + std::to_string(ei));
        const double etol = OwnTolerance(tolerance, e.m_tolerance);
        edgeTol[static_cast<std::size_t>(ei)] = etol;
        TopoDS_Edge E;
        builder.MakeEdge(E, c, etol);
        builder.Add(E, v0->Oriented(TopAbs_FORWARD));
        builder.Add(E, v1->Oriented(TopAbs_REVERSED));
        builder.Range(E, c->FirstParameter(), c->LastParameter());
        m.edges[static_cast<std::size_t>(ei)] = E;
    }

    std::vector<int> parent(static_cast<std::size_t>(brep.m_F.Count()));
    std::iota(parent.begin(), parent.end(), 0);
    std::vector<int> edgeFace(static_cast<std::size_t>(brep.m_E.Count()), -1);
    std::vector<int> faceOrder;
    for (int fi = 0; fi < brep.m_F.Count(); ++fi) {
        const ON_BrepFace& f = brep.m_F[fi];
        if (f.m_face_index < 0) continue;
        const ON_Surface* srf = f.SurfaceOf();
        if (!srf) return Fail(why, "face without surface " + std::to_string(fi));
        Handle(Geom_Surface) s = ToGeomSurface(*srf);
        if (s.IsNull()) return Fail(why, "surface of face " + std::to_string(fi));
        TopoDS_Face F;
        builder.MakeFace(F, s, tol);
        // Pcurves first: an edge used twice in this face is a seam and gets both at once,
        // the one of its FORWARD use first.
        struct Use {
            int ei;
            Handle(Geom2d_BSplineCurve) fwd, rev;
            int count = 0;
        };
        std::vector<Use> uses;
        for (int fli = 0; fli < f.m_li.Count(); ++fli) {
            const ON_BrepLoop* loop = brep.Loop(f.m_li[fli]);
            if (!loop || loop->m_ti.Count() == 0) return Fail(why, "loop of face " + std::to_string(fi));
            for (int lti = 0; lti < loop->m_ti.Count(); ++lti) {
                const ON_BrepTrim* trim = brep.Trim(loop->m_ti[lti]);
                if (!trim) return Fail(why, "trim of face " + std::to_string(fi));
                if (trim->m_ei < 0) continue;
                if (trim->m_ei >= brep.m_E.Count() || m.edges[static_cast<std::size_t>(trim->m_ei)].IsNull())
                    return Fail(why, "trim edge");
                const TopoDS_Edge& E = m.edges[static_cast<std::size_t>(trim->m_ei)];
                double e0 = 0.0, e1 = 0.0;
                BRep_Tool::Range(E, e0, e1);
                Handle(Geom2d_BSplineCurve) c2 = PcurveOnEdgeRange(*trim, e0, e1);
                if (c2.IsNull()) return Fail(why, "trim curve " + std::to_string(trim->m_trim_index));
                auto it = std::find_if(uses.begin(), uses.end(), [&](const Use& u) { return u.ei == trim->m_ei; });
                if (it == uses.end()) {
                    uses.push_back(Use{trim->m_ei, nullptr, nullptr, 0});
                    it = uses.end() - 1;
                }
                Handle(Geom2d_BSplineCurve)& slot = trim->m_bRev3d ? it->rev : it->fwd;
                if (!slot.IsNull() || ++it->count > 2) return Fail(why, "edge used twice the same way in a face");
                slot = c2;
                int& known = edgeFace[static_cast<std::size_t>(trim->m_ei)];
                if (known >= 0) parent[static_cast<std::size_t>(Find(parent, known))] = Find(parent, fi);
                known = fi;
            }
        }
        for (const Use& u : uses) {
            const TopoDS_Edge& E = m.edges[static_cast<std::size_t>(u.ei)];
            const double etol = edgeTol[static_cast<std::size_t>(u.ei)];
            if (u.count == 2)
                builder.UpdateEdge(E, u.fwd, u.rev, F, etol);
            else
                builder.UpdateEdge(E, u.fwd.IsNull() ? u.rev : u.fwd, F, etol);
        }
        for (int fli = 0; fli < f.m_li.Count(); ++fli) {
            const ON_BrepLoop* loop = brep.Loop(f.m_li[fli]);
            TopoDS_Wire W;
            builder.MakeWire(W);
            for (int lti = 0; lti < loop->m_ti.Count(); ++lti) {
                const ON_BrepTrim* trim = brep.Trim(loop->m_ti[lti]);
                if (trim->m_ei >= 0) {
                    const TopoDS_Edge& E = m.edges[static_cast<std::size_t>(trim->m_ei)];
                    builder.Add(W, trim->m_bRev3d ? TopoDS::Edge(E.Reversed()) : E);
                    continue;
                }
                if (trim->m_type != ON_BrepTrim::singular) return Fail(why, "trim without edge");
                Handle(Geom2d_BSplineCurve) c2 = ToBSplineCurve2d(*trim);
                const int vi = trim->m_vi[0];
                if (c2.IsNull() || vi < 0 || vi >= brep.m_V.Count() || m.vertices[static_cast<std::size_t>(vi)].IsNull())
                    return Fail(why, "singular trim");
                // The side must collapse onto the vertex: its surface points lie there.
                const ON_3dPoint vp = brep.m_V[vi].Point();
                const double vtol = kBorderToleranceCap * OwnTolerance(tolerance, brep.m_V[vi].m_tolerance);
                for (int k = 0; k <= 4; ++k) {
                    const ON_3dPoint uv = trim->PointAt(trim->Domain().ParameterAt(k / 4.0));
                    if (!(srf->PointAt(uv.x, uv.y).DistanceTo(vp) <= vtol))
                        return Fail(why, "singular trim on a side that does not collapse");
                }
                const TopoDS_Vertex& V = m.vertices[static_cast<std::size_t>(vi)];
                TopoDS_Edge D;
                builder.MakeEdge(D);
                builder.UpdateEdge(D, c2, F, tol);
                builder.Degenerated(D, true);
                builder.Add(D, V.Oriented(TopAbs_FORWARD));
                builder.Add(D, V.Oriented(TopAbs_REVERSED));
                builder.Range(D, c2->FirstParameter(), c2->LastParameter());
                builder.Add(W, D);
            }
            W.Closed(true);
            builder.Add(F, W);
        }
        m.faces[static_cast<std::size_t>(fi)] = f.m_bRev ? TopoDS::Face(F.Reversed()) : F;
        faceOrder.push_back(fi);
    }
    if (faceOrder.empty()) return Fail(why, "no face");

    for (int ei = 0; ei < brep.m_E.Count(); ++ei) {
        TopoDS_Edge& E = m.edges[static_cast<std::size_t>(ei)];
        if (E.IsNull()) continue;
        const double etol = edgeTol[static_cast<std::size_t>(ei)];
        builder.SameRange(E, true);
        builder.SameParameter(E, false);
        BRepLib::SameParameter(E, etol);
        const double cap = kBorderToleranceCap * etol;
        if (!BRep_Tool::SameParameter(E) || BRep_Tool::Tolerance(E) > cap) {
            // A trim far from linear against its edge: re-fit its pcurve.
            ShapeFix_Edge fix;
            fix.FixSameParameter(E, etol);
        }
        if (!BRep_Tool::SameParameter(E) || BRep_Tool::Tolerance(E) > cap)
            return Fail(why, "edge " + std::to_string(ei) + " tolerance " + std::to_string(BRep_Tool::Tolerance(E)));
    }

    // Faces sharing edges form one shell; several shells make a compound.
    std::vector<int> shellOfRoot(parent.size(), -1);
    std::vector<TopoDS_Shell> shells;
    for (int fi : faceOrder) {
        int& k = shellOfRoot[static_cast<std::size_t>(Find(parent, fi))];
        if (k < 0) {
            k = static_cast<int>(shells.size());
            shells.emplace_back();
            builder.MakeShell(shells.back());
        }
        builder.Add(shells[static_cast<std::size_t>(k)], m.faces[static_cast<std::size_t>(fi)]);
    }
    if (shells.size() == 1) {
        shape = shells[0];
    } else {
        TopoDS_Compound c;
        builder.MakeCompound(c);
        for (const auto& s : shells) builder.Add(c, s);
        shape = c;
    }
    BRepLib::UpdateTolerances(shape, false);
    return true;
}
}  // namespace

bool ToShape(const ON_Brep& brep, double tolerance, TopoDS_Shape& shape, ShapeIndexMaps* maps, std::string* why)
{
    try {
        BorderTestThrowPoint();
        if (ToShapeUnguarded(brep, tolerance, shape, maps, why)) return true;
    } catch (const Standard_Failure& e) {
        if (why) *why = std::string("OpenCASCADE: ") + e.GetMessageString();
    } catch (...) {
        if (why) *why = "exception";
    }
    shape.Nullify();
    if (maps) *maps = ShapeIndexMaps();
    return false;
}

// ---------------------------------------------------------------------------
// TopoDS -> ON

namespace {

// An end of a range a hair beside an inner knot of the curve, moved onto the
// knot: cut there, it would leave a span narrower than the confusion the way
// back (FlatToKnots) refuses, and the edge could not be converted again.
template <class Curve>
double OnInnerKnot(const Curve& b, double t)
{
    for (int i = 2; i < b.NbKnots(); ++i) {
        const double k = b.Knot(i);
        if (std::fabs(k - t) <= 2.0 * Precision::PConfusion() * std::max(1.0, std::fabs(k))) return k;
    }
    return t;
}

// Restricts a B-spline to the edge's range [f, l]; ends within the parametric
// confusion of the curve's own are kept (a segment there would make a knot span
// too short for OpenCASCADE), ends that close to an inner knot cut there.
// Unclamped knots (the range inside the knot vector) are clamped on the way.
template <class Curve>
bool CutTo(Handle(Curve)& b, double f, double l)
{
    const double eps = Precision::PConfusion();
    const double a = b->FirstParameter(), z = b->LastParameter();
    if (f < a - eps || l > z + eps || !(l - f > eps)) return false;
    f = OnInnerKnot(*b, f);
    l = OnInnerKnot(*b, l);
    if (!(l - f > eps)) return false;
    const bool cutStart = f > a + eps, cutEnd = l < z - eps;
    const bool clamped = b->Multiplicity(1) == b->Degree() + 1 && b->Multiplicity(b->NbKnots()) == b->Degree() + 1;
    if (cutStart || cutEnd || !clamped) b->Segment(cutStart ? f : a, cutEnd ? l : z);
    return true;
}

Handle(Geom_BSplineCurve) AsBSpline3d(const TopoDS_Edge& E, double& f, double& l)
{
    Handle(Geom_Curve) c = BRep_Tool::Curve(E, f, l);
    if (c.IsNull()) return nullptr;
    Handle(Geom_BSplineCurve) b = Handle(Geom_BSplineCurve)::DownCast(c);
    if (b.IsNull()) {
        b = GeomConvert::CurveToBSplineCurve(new Geom_TrimmedCurve(c, f, l));
        if (b.IsNull()) return nullptr;
        f = b->FirstParameter();
        l = b->LastParameter();
        return b;
    }
    b = Handle(Geom_BSplineCurve)::DownCast(b->Copy());
    if (b->IsPeriodic()) b->SetNotPeriodic();
    if (!CutTo(b, f, l)) return nullptr;
    f = b->FirstParameter();
    l = b->LastParameter();
    return b;
}

Handle(Geom2d_BSplineCurve) AsBSpline2d(const TopoDS_Edge& E, const TopoDS_Face& F, double& f, double& l)
{
    Handle(Geom2d_Curve) c = BRep_Tool::CurveOnSurface(E, F, f, l);
    if (c.IsNull()) return nullptr;
    Handle(Geom2d_BSplineCurve) b = Handle(Geom2d_BSplineCurve)::DownCast(c);
    if (b.IsNull()) {
        // Lines keep their parameter under this conversion; other curves do not.
        b = Geom2dConvert::CurveToBSplineCurve(new Geom2d_TrimmedCurve(c, f, l));
        if (b.IsNull()) return nullptr;
        if (std::fabs(b->FirstParameter() - f) > Precision::PConfusion() ||
            std::fabs(b->LastParameter() - l) > Precision::PConfusion())
            return nullptr;
        return b;
    }
    b = Handle(Geom2d_BSplineCurve)::DownCast(b->Copy());
    if (b->IsPeriodic()) b->SetNotPeriodic();
    if (!CutTo(b, f, l)) return nullptr;
    f = b->FirstParameter();
    l = b->LastParameter();
    return b;
}

// Reverses c and maps it back onto [f, l].
void ReverseOnto(Handle(Geom2d_BSplineCurve)& c, double f, double l)
{
    Handle(Geom2d_BSplineCurve) r = MapOnto(*c, true, f, l);
    if (r.IsNull()) throw Standard_Failure("empty pcurve range");
    c = r;
}

struct TrimData {
    int edge = -1;    // index in the edge map (1-based), -1 for singular
    int vertex = -1;  // singular: vertex map index (1-based)
    bool rev3d = false;
    std::unique_ptr<ON_NurbsCurve> c2;
};

struct LoopData {
    bool outer = false;
    std::vector<TrimData> trims;
};

struct FaceData {
    bool rev = false;
    std::unique_ptr<ON_NurbsSurface> surface;
    std::vector<LoopData> loops;
};

bool ReadFace(const TopoDS_Face& face, bool bRev, const TopTools_IndexedMapOfShape& emap,
              const TopTools_IndexedMapOfShape& vmap, FaceData& out)
{
    const TopoDS_Face F = TopoDS::Face(face.Oriented(TopAbs_FORWARD));
    out.rev = bRev;
    Handle(Geom_Surface) s = BRep_Tool::Surface(F);
    if (s.IsNull()) return false;
    Handle(Geom_BSplineSurface) b = Handle(Geom_BSplineSurface)::DownCast(s);
    if (b.IsNull()) {
        b = GeomConvert::SurfaceToBSplineSurface(s);
        if (b.IsNull()) return false;
    }
    out.surface.reset(FromBSplineSurface(*b));
    if (!out.surface) return false;
    const TopoDS_Wire outer = BRepTools::OuterWire(F);
    if (outer.IsNull()) return false;
    std::vector<TopoDS_Wire> wires{outer};
    for (TopoDS_Iterator it(F); it.More(); it.Next())
        if (it.Value().ShapeType() == TopAbs_WIRE && !it.Value().IsSame(outer)) wires.push_back(TopoDS::Wire(it.Value()));
    for (std::size_t wi = 0; wi < wires.size(); ++wi) {
        LoopData loop;
        loop.outer = wi == 0;
        for (BRepTools_WireExplorer wex(wires[wi], F); wex.More(); wex.Next()) {
            const TopoDS_Edge E = wex.Current();
            const TopAbs_Orientation o = E.Orientation();
            if (o != TopAbs_FORWARD && o != TopAbs_REVERSED) continue;
            double f = 0.0, l = 0.0;
            Handle(Geom2d_BSplineCurve) c2 = AsBSpline2d(E, F, f, l);
            if (c2.IsNull() || !(l > f)) return false;
            TrimData t;
            if (BRep_Tool::Degenerated(E)) {
                t.vertex = vmap.FindIndex(TopExp::FirstVertex(E));
                if (t.vertex <= 0) return false;
                if (o == TopAbs_REVERSED) ReverseOnto(c2, f, l);
            } else {
                t.edge = emap.FindIndex(E);
                if (t.edge <= 0) return false;
                t.rev3d = o == TopAbs_REVERSED;
                if (t.rev3d) ReverseOnto(c2, f, l);
            }
            t.c2.reset(FromBSplineCurve2d(*c2));
            if (!t.c2) return false;
            loop.trims.push_back(std::move(t));
        }
        if (loop.trims.empty()) {
            if (wi == 0) return false;
            continue;
        }
        out.loops.push_back(std::move(loop));
    }
    return true;
}

// True where the curve strays off the surface's domain as the brep measures it.
bool OffDomain(const ON_NurbsCurve& c, const ON_Surface& s)
{
    const ON_Interval d[2] = {s.Domain(0), s.Domain(1)};
    const double eu = 1e-6 * (1.0 + std::fabs(d[0][0]) + std::fabs(d[0][1]));
    const double ev = 1e-6 * (1.0 + std::fabs(d[1][0]) + std::fabs(d[1][1]));
    for (double x : zh::CurveSampleParameters(c, 8)) {
        const ON_3dPoint p = c.PointAt(x);
        if (!(p.x >= d[0].Min() - eu && p.x <= d[0].Max() + eu && p.y >= d[1].Min() - ev && p.y <= d[1].Max() + ev))
            return true;
    }
    return false;
}

// A curve on a face that strays past its surface's domain by a hair (where
// sewing projected it beside a boundary it runs tangent to) is pulled back
// onto the domain: OpenCASCADE judges the curve in space, the brep refuses a
// trim off the domain. Only control points off by at most `share` of the
// domain's length move, so a curve truly off the surface stays as it is.
void PullOntoDomain(ON_NurbsCurve& c, const ON_Surface& s, double share)
{
    const ON_Interval d[2] = {s.Domain(0), s.Domain(1)};
    // A curve on the domain (as the brep measures it) stays exactly as it is.
    if (!OffDomain(c, s)) return;
    for (int i = 0; i < c.CVCount(); ++i) {
        ON_3dPoint p;
        if (!c.GetCV(i, p)) continue;
        bool moved = false;
        double q[2] = {p.x, p.y};
        for (int k = 0; k < 2; ++k) {
            const double lo = d[k].Min(), hi = d[k].Max(), slack = share * (hi - lo);
            if (q[k] < lo && q[k] >= lo - slack) q[k] = lo, moved = true;
            if (q[k] > hi && q[k] <= hi + slack) q[k] = hi, moved = true;
        }
        if (!moved) continue;
        const double* cv = c.CV(i);
        if (!cv) continue;
        const int dim = c.Dimension();
        const double w = c.IsRational() ? cv[dim] : 1.0;
        double out[4] = {cv[0], cv[1], dim > 2 ? cv[2] : 0.0, 0.0};
        out[0] = q[0] * w, out[1] = q[1] * w;
        if (c.IsRational()) out[dim] = w;
        c.SetCV(i, c.IsRational() ? ON::homogeneous_rational : ON::not_rational, out);
    }
}

ON_BrepTrim::ISO SingularIso(const ON_NurbsCurve& c, const ON_Surface& s)
{
    const ON_3dPoint a = c.PointAtStart(), b = c.PointAtEnd();
    const ON_Interval du = s.Domain(0), dv = s.Domain(1);
    const double eu = 1e-9 * std::max(1.0, du.Length()), ev = 1e-9 * std::max(1.0, dv.Length());
    if (std::fabs(a.y - dv[0]) < ev && std::fabs(b.y - dv[0]) < ev) return ON_BrepTrim::S_iso;
    if (std::fabs(a.y - dv[1]) < ev && std::fabs(b.y - dv[1]) < ev) return ON_BrepTrim::N_iso;
    if (std::fabs(a.x - du[0]) < eu && std::fabs(b.x - du[0]) < eu) return ON_BrepTrim::W_iso;
    if (std::fabs(a.x - du[1]) < eu && std::fabs(b.x - du[1]) < eu) return ON_BrepTrim::E_iso;
    if (std::fabs(a.y - b.y) < ev) return ON_BrepTrim::y_iso;
    if (std::fabs(a.x - b.x) < eu) return ON_BrepTrim::x_iso;
    return ON_BrepTrim::not_iso;
}

// The NURBS form of an edge's curve on a face is fitted to the edge's curve in
// space, parameter for parameter. Where the face's own boundary runs at another
// pace than that curve (slowing to a stop at a corner where the curve does not),
// the fit can swing outside the face's parameters between its samples (far
// outside: control points a domain and more away). Such a curve is made again as the
// polyline through the edge's points projected onto the face, at parameters
// crowding towards its ends, and the edge's tolerance raised to the largest
// distance between that polyline on the face and the edge, measured between
// its points; a curve within its face stays as it is, and so does one whose
// projection misses the tolerance.
void RepairWildPCurves(const TopoDS_Shape& shape, double tol)
{
    BRep_Builder builder;
    for (TopExp_Explorer faces(shape, TopAbs_FACE); faces.More(); faces.Next()) {
        const TopoDS_Face face = TopoDS::Face(faces.Current());
        const Handle(Geom_Surface) surface = BRep_Tool::Surface(face);
        if (surface.IsNull()) continue;
        double u0, u1, v0, v1;
        surface->Bounds(u0, u1, v0, v1);
        if (!std::isfinite(u0) || !std::isfinite(u1) || !std::isfinite(v0) || !std::isfinite(v1)) continue;
        const double su = std::max(1.0, u1 - u0), sv = std::max(1.0, v1 - v0);
        for (TopExp_Explorer edges(face, TopAbs_EDGE); edges.More(); edges.Next()) {
            const TopoDS_Edge edge = TopoDS::Edge(edges.Current());
            if (BRep_Tool::Degenerated(edge) || BRep_Tool::IsClosed(edge, face)) continue;
            double first = 0.0, last = 0.0;
            const Handle(Geom2d_BSplineCurve) pcurve =
                Handle(Geom2d_BSplineCurve)::DownCast(BRep_Tool::CurveOnSurface(edge, face, first, last));
            if (pcurve.IsNull()) continue;
            // Off the face by more than the hair the conversion pulls back
            // (a ten-thousandth of the domain), at nine points a span.
            bool off = false;
            const double eu = 1e-4 * su, ev = 1e-4 * sv;
            for (int span = 1; span < pcurve->NbKnots() && !off; ++span) {
                const double a = std::max(first, pcurve->Knot(span)), b = std::min(last, pcurve->Knot(span + 1));
                for (int k = 0; k <= 8 && !off && b > a; ++k) {
                    const gp_Pnt2d q = pcurve->Value(a + (b - a) * k / 8.0);
                    off = q.X() < u0 - eu || q.X() > u1 + eu || q.Y() < v0 - ev || q.Y() > v1 + ev;
                }
            }
            if (!off) continue;
            double c0 = 0.0, c1 = 0.0;
            const Handle(Geom_Curve) curve = BRep_Tool::Curve(edge, c0, c1);
            if (curve.IsNull() || !(last > first)) continue;
            const int n = 256;
            TColgp_Array1OfPnt2d poles(1, n + 1);
            TColStd_Array1OfReal knots(1, n + 1);
            TColStd_Array1OfInteger mults(1, n + 1);
            GeomAPI_ProjectPointOnSurf project;
            bool ok = true;
            for (int k = 0; k <= n && ok; ++k) {
                const double t = first + (last - first) * 0.5 * (1.0 - std::cos(M_PI * k / n));
                project.Init(curve->Value(t), surface, u0, u1, v0, v1);
                ok = project.NbPoints() > 0 && project.LowerDistance() <= tol;
                if (!ok) break;
                double u = 0.0, v = 0.0;
                project.LowerDistanceParameters(u, v);
                poles.SetValue(k + 1, gp_Pnt2d(std::clamp(u, u0, u1), std::clamp(v, v0, v1)));
                knots.SetValue(k + 1, t);
                mults.SetValue(k + 1, k == 0 || k == n ? 2 : 1);
            }
            if (!ok) continue;
            Handle(Geom2d_BSplineCurve) polyline = new Geom2d_BSplineCurve(poles, knots, mults, 1);
            // The largest distance from the edge, half-way between the points.
            double gap = 0.0;
            for (int k = 0; k < n; ++k) {
                const double t = 0.5 * (knots.Value(k + 1) + knots.Value(k + 2));
                const gp_Pnt2d q = polyline->Value(t);
                gap = std::max(gap, surface->Value(q.X(), q.Y()).Distance(curve->Value(t)));
            }
            if (!(gap <= tol)) continue;
            builder.UpdateEdge(edge, polyline, face, std::max(BRep_Tool::Tolerance(edge), gap));
            builder.SameParameter(edge, true);
        }
    }
}

// Points along a curve at n + 1 evenly spaced parameters.
template <class PointAt>
std::vector<gp_Pnt> SampledAlong(PointAt at, double f, double l, int n)
{
    std::vector<gp_Pnt> p(static_cast<std::size_t>(n) + 1);
    for (int i = 0; i <= n; ++i) p[static_cast<std::size_t>(i)] = at(f + (l - f) * i / n);
    return p;
}

// The distance from P to a curve sampled at n + 1 even parameters on [f, l]: the
// nearest sample, then its foot refined by golden section over the samples
// either side of it.
template <class PointAt>
double FootDistance(PointAt at, double f, double l, const std::vector<gp_Pnt>& samples, const gp_Pnt& P)
{
    const int n = static_cast<int>(samples.size()) - 1;
    int best = 0;
    double d2 = P.SquareDistance(samples[0]);
    for (int i = 1; i <= n; ++i) {
        const double q = P.SquareDistance(samples[static_cast<std::size_t>(i)]);
        if (q < d2) d2 = q, best = i;
    }
    const double h = (l - f) / n;
    double a = f + h * std::max(best - 1, 0), b = f + h * std::min(best + 1, n);
    const double g = 0.5 * (std::sqrt(5.0) - 1.0);
    double x1 = b - g * (b - a), x2 = a + g * (b - a);
    double f1 = P.SquareDistance(at(x1)), f2 = P.SquareDistance(at(x2));
    for (int it = 0; it < 60 && b - a > 1e-15 * (1.0 + std::fabs(a)); ++it) {
        if (f1 < f2) {
            b = x2, x2 = x1, f2 = f1, x1 = b - g * (b - a), f1 = P.SquareDistance(at(x1));
        } else {
            a = x1, x1 = x2, f1 = f2, x2 = a + g * (b - a), f2 = P.SquareDistance(at(x2));
        }
    }
    return std::sqrt(std::min({d2, f1, f2}));
}

// How far apart an edge's curve and its curve on the face (the pcurve on the
// surface) truly lie: the largest distance of either curve's points from the
// other curve, each point's foot searched densely and refined, not taken at the
// same parameter. Sewing pairs curves that run at different speeds over the same
// domain and measures them parameter by parameter, so its tolerance can be many
// times their real distance. Negative when the edge has no curve or pcurve there.
double CurvesApartOnFace(const TopoDS_Edge& E, const TopoDS_Face& F)
{
    double f = 0.0, l = 0.0, pf = 0.0, pl = 0.0;
    Handle(Geom_Curve) c3 = BRep_Tool::Curve(E, f, l);
    Handle(Geom2d_Curve) c2 = BRep_Tool::CurveOnSurface(E, F, pf, pl);
    TopLoc_Location loc;
    Handle(Geom_Surface) s = BRep_Tool::Surface(F, loc);
    if (c3.IsNull() || c2.IsNull() || s.IsNull() || !(l > f) || !(pl > pf)) return -1.0;
    // The 3D curve and pcurve come with the edge's location applied; the surface
    // comes without the face's.
    const gp_Trsf faceAt = loc.Transformation();
    auto onCurve = [&](double t) { return c3->Value(t); };
    auto onFace = [&](double t) {
        const gp_Pnt2d uv = c2->Value(t);
        return s->Value(uv.X(), uv.Y()).Transformed(faceAt);
    };
    const int n = 512;
    const std::vector<gp_Pnt> a = SampledAlong(onCurve, f, l, n), b = SampledAlong(onFace, pf, pl, n);
    double apart = 0.0;
    for (const gp_Pnt& P : a) apart = std::max(apart, FootDistance(onFace, pf, pl, b, P));
    for (const gp_Pnt& P : b) apart = std::max(apart, FootDistance(onCurve, f, l, a, P));
    return apart;
}

// An edge's tolerance, measured again where OpenCASCADE's is over the cap: the
// largest true distance of its curve from its curve on each face using it (both
// sides of a seam), when every one lies within the cap; OpenCASCADE's otherwise.
double TrueEdgeTolerance(const TopoDS_Edge& E, const TopTools_IndexedDataMapOfShapeListOfShape& facesOf, double cap)
{
    const double own = BRep_Tool::Tolerance(E);
    if (!(own > cap) || !facesOf.Contains(E)) return own;
    double apart = 0.0;
    int uses = 0;
    TopTools_MapOfShape seen;
    for (TopTools_ListIteratorOfListOfShape it(facesOf.FindFromKey(E)); it.More(); it.Next()) {
        if (!seen.Add(it.Value())) continue;
        const TopoDS_Face F = TopoDS::Face(it.Value());
        for (TopExp_Explorer ex(F, TopAbs_EDGE); ex.More(); ex.Next()) {
            if (!ex.Current().IsSame(E)) continue;
            const double d = CurvesApartOnFace(TopoDS::Edge(ex.Current()), F);
            if (!(d >= 0.0)) return own;
            apart = std::max(apart, d);
            ++uses;
        }
    }
    return uses > 0 && apart <= cap ? apart : own;
}

// A vertex's tolerance, measured again where OpenCASCADE's is over the cap (it
// grows with its edges' tolerances when they are sewn): the largest of its
// edges' tolerances as given to the result and of its point's distances from
// each edge's curve and curve on each face at its end there. OpenCASCADE's when
// that is over the cap too, or an edge says nothing of where it ends.
double TrueVertexTolerance(const TopoDS_Vertex& V, const TopTools_IndexedDataMapOfShapeListOfShape& edgesOf,
                           const TopTools_IndexedMapOfShape& emap, const std::vector<double>& edgeTolerance,
                           const TopTools_IndexedDataMapOfShapeListOfShape& facesOf, double cap)
{
    const double own = BRep_Tool::Tolerance(V);
    if (!(own > cap) || !edgesOf.Contains(V)) return own;
    const gp_Pnt P = BRep_Tool::Pnt(V);
    double t = 0.0;
    for (TopTools_ListIteratorOfListOfShape it(edgesOf.FindFromKey(V)); it.More(); it.Next()) {
        const TopoDS_Edge E = TopoDS::Edge(it.Value());
        if (BRep_Tool::Degenerated(E)) continue;
        const int k = emap.FindIndex(E);
        if (k <= 0) return own;
        t = std::max(t, edgeTolerance[static_cast<std::size_t>(k)]);
        for (TopoDS_Iterator vit(E, false, true); vit.More(); vit.Next()) {
            if (!vit.Value().IsSame(V)) continue;
            const TopoDS_Vertex end = TopoDS::Vertex(vit.Value());
            double f = 0.0, l = 0.0;
            Handle(Geom_Curve) c3 = BRep_Tool::Curve(E, f, l);
            if (c3.IsNull()) return own;
            const double at = BRep_Tool::Parameter(end, E);
            t = std::max(t, P.Distance(c3->Value(at)));
            if (!facesOf.Contains(E)) continue;
            for (TopTools_ListIteratorOfListOfShape fit(facesOf.FindFromKey(E)); fit.More(); fit.Next()) {
                const TopoDS_Face F = TopoDS::Face(fit.Value());
                for (TopExp_Explorer ex(F, TopAbs_EDGE); ex.More(); ex.Next()) {
                    if (!ex.Current().IsSame(E)) continue;
                    double pf = 0.0, pl = 0.0;
                    Handle(Geom2d_Curve) c2 = BRep_Tool::CurveOnSurface(TopoDS::Edge(ex.Current()), F, pf, pl);
                    if (c2.IsNull()) return own;
                    BRepAdaptor_Surface s(F, false);
                    const gp_Pnt2d uv = c2->Value(BRep_Tool::Parameter(end, TopoDS::Edge(ex.Current()), F));
                    t = std::max(t, P.Distance(s.Value(uv.X(), uv.Y())));
                }
            }
        }
    }
    return t <= cap ? t : own;
}

// Where sewing merged two vertices that lay within its tolerance of each
// other (the end of a short edge it collapsed), the trims of a loop meet at
// the one vertex in space while their parameter curves still end apart on the
// face. The joint is closed as the vertex tolerance has it: both ends lie on
// the vertex within that tolerance, so the parameter gap is the trims' own
// (u, v) tolerance there. A gap whose ends lie farther from the vertex is
// left as it is, an open loop.
void PcurveJointTolerances(ON_Brep& brep)
{
    for (int li = 0; li < brep.m_L.Count(); ++li) {
        const ON_BrepLoop& loop = brep.m_L[li];
        const ON_BrepFace* face = loop.m_fi < 0 ? nullptr : brep.m_F.At(loop.m_fi);
        const ON_Surface* srf = face ? face->SurfaceOf() : nullptr;
        const int n = loop.m_ti.Count();
        if (!srf || n < 1) continue;
        const ON_Interval du = srf->Domain(0), dv = srf->Domain(1);
        const double tu = 1e-6 * (1.0 + std::fabs(du[0]) + std::fabs(du[1]));
        const double tv = 1e-6 * (1.0 + std::fabs(dv[0]) + std::fabs(dv[1]));
        for (int k = 0; k < n; ++k) {
            ON_BrepTrim* t = brep.m_T.At(loop.m_ti[k]);
            ON_BrepTrim* next = brep.m_T.At(loop.m_ti[(k + 1) % n]);
            if (!t || !next || !t->ProxyCurve() || !next->ProxyCurve() || t->m_vi[1] != next->m_vi[0]) continue;
            const ON_BrepVertex* vertex = brep.m_V.At(t->m_vi[1]);
            if (!vertex || !(vertex->m_tolerance >= 0.0)) continue;
            const ON_3dPoint a = t->PointAtEnd(), b = next->PointAtStart();
            const double gu = std::fabs(a.x - b.x), gv = std::fabs(a.y - b.y);
            if (!(gu > tu || gv > tv)) continue;
            const double reach = vertex->m_tolerance;
            if (!(srf->PointAt(a.x, a.y).DistanceTo(vertex->point) <= reach &&
                  srf->PointAt(b.x, b.y).DistanceTo(vertex->point) <= reach))
                continue;
            for (ON_BrepTrim* side : {t, next}) {
                side->m_tolerance[0] = std::max(side->m_tolerance[0] >= 0.0 ? side->m_tolerance[0] : 0.0, gu);
                side->m_tolerance[1] = std::max(side->m_tolerance[1] >= 0.0 ? side->m_tolerance[1] : 0.0, gv);
            }
        }
    }
}

// Sewing gives each merged edge new curves on its faces, projected from the
// sewn edge (and a wild one is projected again above); where a face's
// surface collapses to a point along a side of its domain (a pole: a
// fillet's section shrunk to nothing) the projection of an edge's end on
// that point lands anywhere along the side, not where the face's degenerate
// edge there starts or ends. The face's boundary is then open in its
// parameters and its wire cannot be walked: the face came back with the
// edges up to the pole only, and the brep was refused. A degenerate edge
// stands for one point only, so its curve on the face is laid anew, from
// where the edge coming into its vertex ends to where the edge leaving it
// starts, wherever every point of that stretch lies on the vertex's point
// within the tolerance. Nothing else changes; a face whose edges at the
// vertex are not one coming in and one going out is left as it is.
void PoleCurvesMeetTheirEdges(const TopoDS_Shape& shape, double tol)
{
    BRep_Builder builder;
    for (TopExp_Explorer faces(shape, TopAbs_FACE); faces.More(); faces.Next()) {
        const TopoDS_Face face = TopoDS::Face(faces.Current());
        const Handle(Geom_Surface) surface = BRep_Tool::Surface(face);
        if (surface.IsNull()) continue;
        double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
        surface->Bounds(u0, u1, v0, v1);
        if (!std::isfinite(u0) || !std::isfinite(u1) || !std::isfinite(v0) || !std::isfinite(v1)) continue;
        const double meet = 1e-9 * (1.0 + (u1 - u0) + (v1 - v0));
        for (TopoDS_Iterator wires(face); wires.More(); wires.Next()) {
            if (wires.Value().ShapeType() != TopAbs_WIRE) continue;
            std::vector<TopoDS_Edge> edges;
            for (TopoDS_Iterator it(wires.Value()); it.More(); it.Next())
                if (it.Value().ShapeType() == TopAbs_EDGE) edges.push_back(TopoDS::Edge(it.Value()));
            for (const TopoDS_Edge& pole : edges) {
                if (!BRep_Tool::Degenerated(pole)) continue;
                if (pole.Orientation() != TopAbs_FORWARD && pole.Orientation() != TopAbs_REVERSED) continue;
                const TopoDS_Vertex vertex = TopExp::FirstVertex(pole);
                if (vertex.IsNull()) continue;
                // The one edge coming into the vertex and the one leaving it.
                const TopoDS_Edge* in = nullptr;
                const TopoDS_Edge* out = nullptr;
                int ins = 0, outs = 0;
                for (const TopoDS_Edge& e : edges) {
                    if (e.IsSame(pole) || BRep_Tool::Degenerated(e)) continue;
                    if (BRep_Tool::IsClosed(e, face)) continue;
                    if (TopExp::LastVertex(e, true).IsSame(vertex)) in = &e, ++ins;
                    if (TopExp::FirstVertex(e, true).IsSame(vertex)) out = &e, ++outs;
                }
                if (ins != 1 || outs != 1 || in->IsSame(*out)) continue;
                double f = 0.0, l = 0.0;
                const Handle(Geom2d_Curve) cin = BRep_Tool::CurveOnSurface(*in, face, f, l);
                if (cin.IsNull()) continue;
                const gp_Pnt2d end = cin->Value(in->Orientation() == TopAbs_REVERSED ? f : l);
                const Handle(Geom2d_Curve) cout = BRep_Tool::CurveOnSurface(*out, face, f, l);
                if (cout.IsNull()) continue;
                const gp_Pnt2d start = cout->Value(out->Orientation() == TopAbs_REVERSED ? l : f);
                const Handle(Geom2d_Curve) cpole = BRep_Tool::CurveOnSurface(pole, face, f, l);
                if (cpole.IsNull()) continue;
                const bool reversed = pole.Orientation() == TopAbs_REVERSED;
                const gp_Pnt2d from = cpole->Value(reversed ? l : f), to = cpole->Value(reversed ? f : l);
                if (from.Distance(end) <= meet && to.Distance(start) <= meet) continue;
                // The new stretch all one point in space, the vertex's.
                const gp_Pnt point = BRep_Tool::Pnt(vertex);
                bool onPoint = true;
                for (int k = 0; k <= 32 && onPoint; ++k) {
                    const double s = k / 32.0;
                    const gp_Pnt2d uv((1.0 - s) * end.X() + s * start.X(), (1.0 - s) * end.Y() + s * start.Y());
                    onPoint = surface->Value(uv.X(), uv.Y()).Distance(point) <= tol;
                }
                const double length = end.Distance(start);
                if (!onPoint || !(length > meet)) continue;
                const gp_Pnt2d origin = reversed ? start : end;
                const gp_Dir2d along(reversed ? end.XY() - start.XY() : start.XY() - end.XY());
                builder.UpdateEdge(pole, new Geom2d_Line(origin, along), face, BRep_Tool::Tolerance(pole));
                builder.Range(pole, 0.0, length);
            }
        }
    }
}

ON_Brep* FacesToBrep(const std::vector<TopoDS_Face>& input, double tolerance, FromShapeInfo* info,
                     bool bAllowDroppedFaces, bool bCloseJointsOnVertices)
{
    FromShapeInfo local;
    FromShapeInfo& inf = info ? *info : local;
    inf = FromShapeInfo();
    const double cap = kBorderToleranceCap * BorderTolerance(tolerance);
    BRep_Builder builder;
    TopoDS_Compound original;
    builder.MakeCompound(original);
    for (const TopoDS_Face& f : input) builder.Add(original, f);
    BRepBuilderAPI_NurbsConvert convert(original, true);
    if (!convert.IsDone()) {
        inf.why = "NURBS conversion";
        return nullptr;
    }
    const TopoDS_Shape converted = convert.Shape();
    RepairWildPCurves(converted, tolerance);
    PoleCurvesMeetTheirEdges(converted, tolerance);
    TopTools_IndexedMapOfShape vmap, emap;
    TopExp::MapShapes(converted, TopAbs_VERTEX, vmap);
    TopExp::MapShapes(converted, TopAbs_EDGE, emap);
    // Edge and vertex tolerances as given to the result, indexed like emap and
    // vmap: OpenCASCADE's, measured again only where one is over the cap.
    std::vector<double> edgeTolerance(static_cast<std::size_t>(emap.Extent()) + 1, 0.0);
    std::vector<double> vertexTolerance(static_cast<std::size_t>(vmap.Extent()) + 1, 0.0);
    bool overCap = false;
    for (int k = 1; k <= emap.Extent(); ++k) {
        double& t = edgeTolerance[static_cast<std::size_t>(k)];
        t = BRep_Tool::Tolerance(TopoDS::Edge(emap(k)));
        overCap = overCap || t > cap;
    }
    for (int k = 1; k <= vmap.Extent(); ++k) {
        double& t = vertexTolerance[static_cast<std::size_t>(k)];
        t = BRep_Tool::Tolerance(TopoDS::Vertex(vmap(k)));
        overCap = overCap || t > cap;
    }
    if (overCap) {
        TopTools_IndexedDataMapOfShapeListOfShape facesOf, edgesOf;
        TopExp::MapShapesAndAncestors(converted, TopAbs_EDGE, TopAbs_FACE, facesOf);
        TopExp::MapShapesAndAncestors(converted, TopAbs_VERTEX, TopAbs_EDGE, edgesOf);
        for (int k = 1; k <= emap.Extent(); ++k)
            edgeTolerance[static_cast<std::size_t>(k)] = TrueEdgeTolerance(TopoDS::Edge(emap(k)), facesOf, cap);
        for (int k = 1; k <= vmap.Extent(); ++k)
            vertexTolerance[static_cast<std::size_t>(k)] =
                TrueVertexTolerance(TopoDS::Vertex(vmap(k)), edgesOf, emap, edgeTolerance, facesOf, cap);
    }
    // Each converted edge's original, for the caller's maps.
    std::vector<TopoDS_Edge> originalOf(static_cast<std::size_t>(emap.Extent()));
    {
        TopTools_IndexedMapOfShape oe;
        TopExp::MapShapes(original, TopAbs_EDGE, oe);
        for (int i = 1; i <= oe.Extent(); ++i) {
            const int k = emap.FindIndex(convert.ModifiedShape(oe(i)));
            if (k > 0) originalOf[static_cast<std::size_t>(k - 1)] = TopoDS::Edge(oe(i));
        }
    }

    auto brep = std::make_unique<ON_Brep>();
    std::vector<int> onVertex(static_cast<std::size_t>(vmap.Extent()) + 1, -1);
    std::vector<int> onEdge(static_cast<std::size_t>(emap.Extent()) + 1, -1);
    auto vertexOf = [&](int k) -> int {
        int& v = onVertex[static_cast<std::size_t>(k)];
        if (v < 0) {
            const TopoDS_Vertex V = TopoDS::Vertex(vmap(k));
            const gp_Pnt P = BRep_Tool::Pnt(V);
            const double t = vertexTolerance[static_cast<std::size_t>(k)];
            if (t > cap) return -1;
            v = brep->NewVertex(ON_3dPoint(P.X(), P.Y(), P.Z()), t).m_vertex_index;
        }
        return v;
    };
    auto edgeOf = [&](int k) -> int {
        int& e = onEdge[static_cast<std::size_t>(k)];
        if (e < 0) {
            const TopoDS_Edge E = TopoDS::Edge(emap(k).Oriented(TopAbs_FORWARD));
            double f = 0.0, l = 0.0;
            Handle(Geom_BSplineCurve) c = AsBSpline3d(E, f, l);
            if (c.IsNull()) return -1;
            const double t = edgeTolerance[static_cast<std::size_t>(k)];
            if (t > cap) return -1;
            TopoDS_Vertex V0, V1;
            TopExp::Vertices(E, V0, V1);
            if (V0.IsNull() || V1.IsNull()) return -1;
            const int a = vertexOf(vmap.FindIndex(V0)), b = vertexOf(vmap.FindIndex(V1));
            if (a < 0 || b < 0) return -1;
            ON_NurbsCurve* nc = FromBSplineCurve(*c);
            if (!nc) return -1;
            const int c3i = brep->AddEdgeCurve(nc);
            e = brep->NewEdge(brep->m_V[a], brep->m_V[b], c3i, nullptr, t).m_edge_index;
            inf.edges.push_back(originalOf[static_cast<std::size_t>(k - 1)]);
        }
        return e;
    };

    for (std::size_t i = 0; i < input.size(); ++i) {
        const TopoDS_Shape cf = convert.ModifiedShape(input[i]);
        FaceData fd;
        bool ok = !cf.IsNull() && cf.ShapeType() == TopAbs_FACE &&
                  ReadFace(TopoDS::Face(cf), input[i].Orientation() == TopAbs_REVERSED, emap, vmap, fd);
        // Edges and vertices first, so that a failing face adds nothing.
        if (ok)
            for (const LoopData& loop : fd.loops)
                for (const TrimData& t : loop.trims)
                    if ((t.edge > 0 && edgeOf(t.edge) < 0) || (t.vertex > 0 && vertexOf(t.vertex) < 0)) ok = false;
        if (!ok) {
            ++inf.dropped_faces;
            continue;
        }
        const ON_NurbsSurface* srf = fd.surface.get();
        const int si = brep->AddSurface(fd.surface.release());
        ON_BrepFace& face = brep->NewFace(si);
        face.m_bRev = fd.rev;
        for (LoopData& loop : fd.loops) {
            ON_BrepLoop& L = brep->NewLoop(loop.outer ? ON_BrepLoop::outer : ON_BrepLoop::inner, face);
            for (TrimData& t : loop.trims) {
                PullOntoDomain(*t.c2, *srf, 1e-4);
                // A curve whose control points lie farther off than that
                // (sewing's projection beside a pole, where the parameters
                // run far faster than the curve in space) is pulled back
                // from up to a hundredth of the domain, where its image in
                // space moves by no more than a tenth of the tolerance.
                if (t.edge > 0 && OffDomain(*t.c2, *srf)) {
                    ON_NurbsCurve pulled(*t.c2);
                    PullOntoDomain(pulled, *srf, 1e-2);
                    double moved = 0.0;
                    for (double x : zh::CurveSampleParameters(pulled, 32)) {
                        const ON_3dPoint a = t.c2->PointAt(x), b = pulled.PointAt(x);
                        moved = std::max(moved, srf->PointAt(a.x, a.y).DistanceTo(srf->PointAt(b.x, b.y)));
                    }
                    if (!OffDomain(pulled, *srf) && moved <= 0.1 * tolerance) {
                        *t.c2 = pulled;
                        edgeTolerance[static_cast<std::size_t>(t.edge)] += moved;
                    }
                }
                const ON_BrepTrim::ISO iso = SingularIso(*t.c2, *srf);
                const int c2i = brep->AddTrimCurve(t.c2.release());
                if (t.edge > 0) {
                    ON_BrepTrim& T = brep->NewTrim(brep->m_E[onEdge[static_cast<std::size_t>(t.edge)]], t.rev3d, L, c2i);
                    T.m_iso = iso;
                } else {
                    brep->NewSingularTrim(brep->m_V[onVertex[static_cast<std::size_t>(t.vertex)]], L, iso, c2i);
                }
            }
        }
        inf.face_source.push_back(static_cast<int>(i));
    }
    if (brep->m_F.Count() == 0 || (inf.dropped_faces > 0 && !bAllowDroppedFaces)) {
        inf.why = "dropped faces";
        return nullptr;
    }
    // Edge and vertex tolerances are OpenCASCADE's (set below), so they are not
    // measured again here (that measure looks at every trim for every vertex).
    brep->SetTolerancesBoxesAndFlags(false, false, false);
    for (int k = 1; k <= emap.Extent(); ++k) {
        const int e = onEdge[static_cast<std::size_t>(k)];
        if (e >= 0) brep->m_E[e].m_tolerance = edgeTolerance[static_cast<std::size_t>(k)];
    }
    for (int k = 1; k <= vmap.Extent(); ++k) {
        const int v = onVertex[static_cast<std::size_t>(k)];
        if (v >= 0) brep->m_V[v].m_tolerance = vertexTolerance[static_cast<std::size_t>(k)];
    }
    if (bCloseJointsOnVertices) PcurveJointTolerances(*brep);
    ON_TextLog log;
    if (!brep->IsValid(&log)) {
        inf.why = "result not valid: " + log.Text();
        return nullptr;
    }
    return brep.release();
}

}  // namespace

ON_Brep* FromFaces(const std::vector<TopoDS_Face>& faces, double tolerance, FromShapeInfo* info,
                   bool bAllowDroppedFaces, bool bCloseJointsOnVertices)
{
    if (faces.empty()) return nullptr;
    try {
        BorderTestThrowPoint();
        return FacesToBrep(faces, tolerance, info, bAllowDroppedFaces, bCloseJointsOnVertices);
    } catch (const Standard_Failure& e) {
        if (info) info->why = std::string("OpenCASCADE: ") + e.GetMessageString();
    } catch (...) {
        if (info) info->why = "exception";
    }
    return nullptr;
}

ON_Brep* FromShape(const TopoDS_Shape& shape, double tolerance, FromShapeInfo* info, bool bAllowDroppedFaces)
{
    if (shape.IsNull()) return nullptr;
    std::vector<TopoDS_Face> faces;
    try {
        TopTools_IndexedMapOfShape fmap;
        TopExp::MapShapes(shape, TopAbs_FACE, fmap);
        for (int i = 1; i <= fmap.Extent(); ++i) faces.push_back(TopoDS::Face(fmap(i)));
    } catch (...) {
        return nullptr;
    }
    return FromFaces(faces, tolerance, info, bAllowDroppedFaces);
}

}  // namespace zh
