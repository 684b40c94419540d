// The border twin: the OpenCASCADE shape a brep converted to, kept with the brep and
// used again while the brep's content stays what it was converted from.
//
// The plug-in writes the brep's public arrays and fields directly (m_bRev, m_bRev3d,
// control points, vertex points, ...), unseen by any counter, so the twin cannot
// trust a stamp. It keeps instead an image of everything ToShape reads (indices,
// flags, tolerances, the proxies' domains and every curve and surface as their NURBS
// data), bit for bit, with the tolerance asked for. A later call builds the image of
// the brep as it is now and uses the twin only when both images are equal; otherwise
// it converts afresh and replaces the twin. Building the image is one linear pass
// over the brep's data, far cheaper than the conversion itself (BRepLib::SameParameter
// on every edge); the image holds the brep's numbers once, less than the shape does.
#include "platform/host/algorithms/src/zh_occt_shape.h"

#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/brep/zh_brep_util.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "platform/host/geometry/opennurbs_offsetsurface.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <typeinfo>
#include <utility>

namespace zh {

struct BorderTwin {
    std::vector<std::uint64_t> image;
    TopoDS_Shape shape;
    ShapeIndexMaps maps;
};

namespace {

std::atomic<long> g_hits{0};
std::atomic<long> g_misses{0};

// Everything ToShape reads of a brep, in words. Tags separate the kinds of data, and
// every variable-length part carries its length, so two different inputs cannot give
// the same words.
class Image : public zh::ImageWords {
public:
    using ImageWords::ImageWords;
    void Interval(const ON_Interval& d)
    {
        Real(d[0]);
        Real(d[1]);
    }
    void Name(const ON_Object& o)
    {
        const char* name = typeid(o).name();
        const std::size_t n = std::strlen(name);
        Int(static_cast<long long>(n));
        for (std::size_t i = 0; i < n; i += 8) {
            std::uint64_t u = 0;
            std::memcpy(&u, name + i, std::min<std::size_t>(8, n - i));
            m_w.push_back(u);
        }
    }

    void Nurbs(const ON_NurbsCurve& c)
    {
        Int(c.m_dim);
        Int(c.m_is_rat ? 1 : 0);
        Int(c.m_order);
        Int(c.m_cv_count);
        Int(c.m_cv_stride);
        Reals(c.m_knot);
        Reals(c.m_cv);
    }
    void Nurbs(const ON_NurbsSurface& s)
    {
        Int(s.m_dim);
        Int(s.m_is_rat ? 1 : 0);
        for (int d = 0; d < 2; ++d) {
            Int(s.m_order[d]);
            Int(s.m_cv_count[d]);
            Int(s.m_cv_stride[d]);
            Reals(s.m_knot[d]);
        }
        Reals(s.m_cv);
    }

    // A curve as the conversion sees it: NURBS data as they stand, any other curve
    // through its NURBS form (what the conversion asks it for).
    void Curve(const ON_Curve* c)
    {
        if (!c) return Int(0);
        if (typeid(*c) == typeid(ON_NurbsCurve)) {
            Int(1);
            return Nurbs(static_cast<const ON_NurbsCurve&>(*c));
        }
        Int(2);
        Name(*c);
        ON_NurbsCurve nc;
        const int rc = c->GetNurbForm(nc);
        Int(rc);
        if (rc > 0) Nurbs(nc);
    }
    // An edge or trim: the view (domains, direction) and the curve it views.
    void Proxy(const ON_CurveProxy& p)
    {
        Interval(p.Domain());
        Interval(p.ProxyCurveDomain());
        Int(p.ProxyCurveIsReversed() ? 1 : 0);
        Curve(p.ProxyCurve());
    }
    void Surface(const ON_Surface* s)
    {
        if (!s) return Int(0);
        if (typeid(*s) == typeid(ON_NurbsSurface)) {
            Int(1);
            return Nurbs(static_cast<const ON_NurbsSurface&>(*s));
        }
        if (const auto* offset = dynamic_cast<const ON_OffsetSurface*>(s)) {
            Int(3);
            Real(offset->OffsetDistance());
            return Surface(offset->BaseSurface());
        }
        Int(2);
        Name(*s);
        ON_NurbsSurface ns;
        const int rc = s->GetNurbForm(ns);
        Int(rc);
        if (rc > 0) Nurbs(ns);
    }
};

void MakeImage(const ON_Brep& brep, double tolerance, std::vector<std::uint64_t>& words)
{
    words.clear();
    Image im(words);
    im.Real(tolerance);
    im.Int(brep.m_V.Count());
    for (int i = 0; i < brep.m_V.Count(); ++i) {
        const ON_BrepVertex& v = brep.m_V[i];
        im.Int(v.m_vertex_index);
        const ON_3dPoint P = v.Point();
        im.Real(P.x);
        im.Real(P.y);
        im.Real(P.z);
        im.Real(v.m_tolerance);
    }
    im.Int(brep.m_E.Count());
    for (int i = 0; i < brep.m_E.Count(); ++i) {
        const ON_BrepEdge& e = brep.m_E[i];
        im.Int(e.m_edge_index);
        if (e.m_edge_index < 0) continue;
        im.Int(e.m_vi[0]);
        im.Int(e.m_vi[1]);
        im.Real(e.m_tolerance);
        im.Proxy(e);
    }
    im.Int(brep.m_T.Count());
    for (int i = 0; i < brep.m_T.Count(); ++i) {
        const ON_BrepTrim& t = brep.m_T[i];
        im.Int(t.m_trim_index);
        im.Int(t.m_ei);
        im.Int(t.m_vi[0]);
        im.Int(t.m_bRev3d ? 1 : 0);
        im.Int(static_cast<int>(t.m_type));
        im.Proxy(t);
    }
    im.Int(brep.m_L.Count());
    for (int i = 0; i < brep.m_L.Count(); ++i) im.Ints(brep.m_L[i].m_ti);
    im.Int(brep.m_F.Count());
    for (int i = 0; i < brep.m_F.Count(); ++i) {
        const ON_BrepFace& f = brep.m_F[i];
        im.Int(f.m_face_index);
        if (f.m_face_index < 0) continue;
        im.Int(f.m_bRev ? 1 : 0);
        im.Ints(f.m_li);
        im.Surface(f.SurfaceOf());
    }
}

}  // namespace

bool ToShapeCached(const ON_Brep& brep, double tolerance, TopoDS_Shape& shape, ShapeIndexMaps* maps,
                   std::string* why)
{
    const std::shared_ptr<const BorderTwin> twin = brep.BorderTwin().Get();
    std::vector<std::uint64_t> image;
    if (twin) image.reserve(twin->image.size());
    try {
        MakeImage(brep, tolerance, image);
    } catch (...) {
        // Out of memory for the image: convert without keeping a twin.
        brep.BorderTwin().Drop();
        return ToShape(brep, tolerance, shape, maps, why);
    }
    if (twin && twin->image == image) {
        ++g_hits;
        shape = twin->shape;
        if (maps) *maps = twin->maps;
        return true;
    }
    ++g_misses;
    auto made = std::make_shared<BorderTwin>();
    if (!ToShape(brep, tolerance, made->shape, &made->maps, why)) {
        brep.BorderTwin().Drop();
        shape.Nullify();
        if (maps) *maps = ShapeIndexMaps();
        return false;
    }
    made->image = std::move(image);
    shape = made->shape;
    if (maps) *maps = made->maps;
    brep.BorderTwin().Set(std::move(made));
    return true;
}

BorderTwinCounts BorderTwinCountsSoFar() { return BorderTwinCounts{g_hits.load(), g_misses.load()}; }

std::size_t BorderTwinImageWords(const ON_Brep& brep)
{
    const std::shared_ptr<const BorderTwin> twin = brep.BorderTwin().Get();
    return twin ? twin->image.size() : 0;
}

}  // namespace zh
