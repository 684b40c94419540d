// Write/Read of the geometry classes the document file stores. Every Read
// builds a new object from the record and takes it over only when the whole
// record was read, so a failed read leaves the object as it was; counts are
// checked against the bytes left before anything is sized.
#include "platform/host/geometry/zh_geometry_io.h"
#include "platform/host/geometry/zh_geometry_io_fields.h"

#include <cstdint>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/host/geometry/opennurbs_arccurve.h"
#include "platform/host/geometry/opennurbs_curveonsurface.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "platform/host/geometry/opennurbs_planesurface.h"
#include "platform/host/geometry/opennurbs_pointcloud.h"
#include "platform/host/geometry/opennurbs_pointgeometry.h"
#include "platform/host/geometry/opennurbs_polycurve.h"
#include "platform/host/geometry/opennurbs_polylinecurve.h"

// Turns geometry objects into archive records and back. A curve or surface record is a class code,
// a version and the body its class writes; WriteCurve and WriteSurface add the code and version,
// and ReadCurve and ReadSurface use the code to pick the class to build. Poly curves and curves on
// surfaces contain further curve records, so their reading recurses through ReadCurve with a
// growing depth. Fields carry no tags, so each Read must take them in exactly the order its Write
// puts them. The base class versions return false, so a class that does not override them cannot
// be stored.
bool ON_Object::Write(ON_BinaryArchive&) const { return false; }

bool ON_Object::Read(ON_BinaryArchive&) { return false; }

namespace zh {

bool WritePoint(ON_BinaryArchive& a, const ON_3dPoint& p)
{
    const double v[3] = {p.x, p.y, p.z};
    return a.WriteDouble(3, v);
}

bool ReadPoint(ON_BinaryArchive& a, ON_3dPoint& p)
{
    double v[3];
    if (!a.ReadDouble(3, v)) return false;
    p = ON_3dPoint(v[0], v[1], v[2]);
    return true;
}

bool WriteInterval(ON_BinaryArchive& a, const ON_Interval& i) { return a.WriteDouble(2, i.m_t); }

// The two ends are taken as stored, in order, without a test that they increase; a caller that
// needs a proper domain tests the finished object, as ReadCurve and ReadSurface do with IsValid.
bool ReadInterval(ON_BinaryArchive& a, ON_Interval& i)
{
    double v[2];
    if (!a.ReadDouble(2, v)) return false;
    i = ON_Interval(v[0], v[1]);
    return true;
}

namespace {

bool WriteVector(ON_BinaryArchive& a, const ON_3dVector& p)
{
    const double v[3] = {p.x, p.y, p.z};
    return a.WriteDouble(3, v);
}

bool ReadVector(ON_BinaryArchive& a, ON_3dVector& p)
{
    double v[3];
    if (!a.ReadDouble(3, v)) return false;
    p = ON_3dVector(v[0], v[1], v[2]);
    return true;
}

// Sixteen doubles: origin, three axes and the four coefficients of the equation. The equation is
// stored as it stands, not derived again from origin and z axis on reading, so it comes back with
// the same numbers.
bool WritePlane(ON_BinaryArchive& a, const ON_Plane& p)
{
    const double e[4] = {p.plane_equation.x, p.plane_equation.y, p.plane_equation.z, p.plane_equation.d};
    return WritePoint(a, p.origin) && WriteVector(a, p.xaxis) && WriteVector(a, p.yaxis) &&
           WriteVector(a, p.zaxis) && a.WriteDouble(4, e);
}

bool ReadPlane(ON_BinaryArchive& a, ON_Plane& p)
{
    // Five separate reads can fail halfway, so they fill r and p changes only at the end.
    ON_Plane r;
    double e[4];
    if (!ReadPoint(a, r.origin) || !ReadVector(a, r.xaxis) || !ReadVector(a, r.yaxis) || !ReadVector(a, r.zaxis) ||
        !a.ReadDouble(4, e))
        return false;
    r.plane_equation = ON_PlaneEquation(e[0], e[1], e[2], e[3]);
    p = r;
    return true;
}

bool WritePoints(ON_BinaryArchive& a, const ON_SimpleArray<ON_3dPoint>& pts)
{
    // The coordinates are gathered into one flat run x, y, z, x, y, z so that a single WriteDouble
    // stores them. The count written is of points, not doubles: 5 points give a count of 5
    // followed by 15 doubles.
    std::vector<double> v;
    v.reserve(static_cast<std::size_t>(pts.Count()) * 3);
    for (int i = 0; i < pts.Count(); ++i) {
        v.push_back(pts[i].x);
        v.push_back(pts[i].y);
        v.push_back(pts[i].z);
    }
    return a.WriteInt(pts.Count()) && a.WriteDouble(v.size(), v.data());
}

// A template because the callers' array types need not be the same; the type must offer Reserve,
// Append of a point and assignment from another array.
template <class Array>
bool ReadPoints(ON_BinaryArchive& a, Array& pts)
{
    int n = 0;
    // A point takes three doubles of 8 bytes, hence 24. The check comes before the vector below is
    // sized, so a corrupt count cannot ask for more memory than about what the remaining input
    // would fill.
    if (!ReadBoundedCount(a, &n, 24)) return false;
    std::vector<double> v(static_cast<std::size_t>(n) * 3);
    if (!a.ReadDouble(v.size(), v.data())) return false;
    Array r;
    r.Reserve(n);
    for (int i = 0; i < n; ++i) r.Append(ON_3dPoint(v[3 * i], v[3 * i + 1], v[3 * i + 2]));
    pts = std::move(r);
    return true;
}

bool WriteDoubles(ON_BinaryArchive& a, const std::vector<double>& v)
{
    // The count is stored as an int, so the size is tested before the cast; a longer vector fails
    // before a byte of it is written.
    return v.size() <= INT32_MAX && a.WriteInt(static_cast<int>(v.size())) && a.WriteDouble(v.size(), v.data());
}

bool ReadDoubles(ON_BinaryArchive& a, std::vector<double>& v)
{
    int n = 0;
    // Here the count is of doubles, 8 bytes each, and the caller must still compare the resulting
    // size with what its other fields call for.
    if (!ReadBoundedCount(a, &n, 8)) return false;
    std::vector<double> r(static_cast<std::size_t>(n));
    if (!a.ReadDouble(r.size(), r.data())) return false;
    v = std::move(r);
    return true;
}

// Accepts versions from 1 up to the current one and refuses 0 or anything newer. The version is
// not passed on, so the bodies are read the same way for each accepted version; a change of layout
// would have to hand it to them.
bool ReadVersionedHeader(ON_BinaryArchive& a, std::uint32_t* code)
{
    std::uint32_t version = 0;
    return a.ReadInt32(code) && a.ReadInt32(&version) && version >= 1 && version <= kObjectClassVersion;
}

}  // namespace

// Segments (each a class record) and the parameters of a poly curve; depth is
// the nesting of the poly curve being read.
bool ReadPolyCurveBody(ON_BinaryArchive& a, ON_PolyCurve& out, int depth)
{
    RewindGuard g(a);
    int n = 0;
    // Each segment holds at least its code and version.
    if (!ReadBoundedCount(a, &n, 8)) return false;
    // Segments gather in c, not in out, because a later segment or the parameters may still fail.
    ON_PolyCurve c;
    for (int i = 0; i < n; ++i) {
        std::unique_ptr<ON_Curve> s = ReadCurve(a, depth + 1);
        if (!s) return false;
        // release() ends the unique_ptr's ownership; from here the plain pointer in c's array is
        // what holds the segment.
        c.m_segment.Append(s.release());
    }
    std::vector<double> t;
    // n segments meet at n + 1 parameters, so 3 segments need 4 doubles; an empty poly curve needs
    // none, not one. Any other count means the record does not fit together.
    if (!ReadDoubles(a, t) || t.size() != static_cast<std::size_t>(n) + (n > 0 ? 1 : 0)) return false;
    c.m_t.Append(static_cast<int>(t.size()), t.data());
    out = c;
    return g.Done();
}

bool ReadCurveOnSurfaceBody(ON_BinaryArchive& a, ON_CurveOnSurface& out, int depth)
{
    RewindGuard g(a);
    bool with3d = false;
    if (!a.ReadBool(&with3d)) return false;
    std::unique_ptr<ON_Curve> c2 = ReadCurve(a, depth + 1);
    if (!c2) return false;
    std::unique_ptr<ON_Curve> c3;
    // The second curve record exists only when the flag is set; reading it regardless would take
    // the surface's code for a curve's. Without it c3 stays null and is passed on as such.
    if (with3d && !(c3 = ReadCurve(a, depth + 1))) return false;
    std::unique_ptr<ON_Surface> s = ReadSurface(a);
    if (!s) return false;
    ON_CurveOnSurface c(c2.release(), c3.release(), s.release());
    // Validity is tested here and not in ReadCurve, so a direct ON_CurveOnSurface::Read gets the
    // test too.
    if (!c.IsValid()) return false;
    out = c;
    return g.Done();
}

// Reads a count and refuses it when negative or when that many elements of the least size could
// not fit in the bytes left. With 100 bytes left and 24 per element, 100 / 24 gives 4, so 4 passes
// and 5 fails. Dividing the bytes, rather than multiplying the count, cannot overflow. A minimum
// of 0 turns the size test off. On refusal the archive goes back to before the count and *count
// keeps its value.
bool ReadBoundedCount(ON_BinaryArchive& archive, int* count, std::uint64_t min_element_bytes)
{
    const std::uint64_t start = archive.CurrentPosition();
    int n = 0;
    if (!count || !archive.ReadInt(&n)) return false;
    if (n < 0 || (min_element_bytes > 0 && static_cast<std::uint64_t>(n) > archive.BytesLeft() / min_element_bytes)) {
        archive.SeekBackTo(start);
        return false;
    }
    *count = n;
    return true;
}

// typeid on the reference gives the object's actual class and matches it exactly, so a class
// derived from a listed one gets 0 like any unknown class. A new storable class needs an entry
// here, in the list of codes its writer accepts and in the matching reader.
std::uint32_t GeometryClassCode(const ON_Object& o)
{
    const std::type_info& t = typeid(o);
    if (t == typeid(ON_NurbsCurve)) return kNurbsCurveCode;
    if (t == typeid(ON_NurbsSurface)) return kNurbsSurfaceCode;
    if (t == typeid(ON_LineCurve)) return kLineCurveCode;
    if (t == typeid(ON_ArcCurve)) return kArcCurveCode;
    if (t == typeid(ON_PolylineCurve)) return kPolylineCurveCode;
    if (t == typeid(ON_PolyCurve)) return kPolyCurveCode;
    if (t == typeid(ON_PlaneSurface)) return kPlaneSurfaceCode;
    if (t == typeid(ON_Point)) return kPointCode;
    if (t == typeid(ON_PointCloud)) return kPointCloudCode;
    if (t == typeid(ON_CurveOnSurface)) return kCurveOnSurfaceCode;
    return 0;
}

bool WriteCurve(ON_BinaryArchive& archive, const ON_Curve& curve)
{
    const std::uint32_t code = GeometryClassCode(curve);
    // GeometryClassCode also knows surfaces and points, so the curve codes are listed again; the
    // test comes before anything is written. A segment of another class, such as a proxy, makes
    // the whole enclosing curve fail.
    if (code != kNurbsCurveCode && code != kLineCurveCode && code != kArcCurveCode && code != kPolylineCurveCode &&
        code != kPolyCurveCode && code != kCurveOnSurfaceCode)
        return false;
    RewindGuard g(archive);
    return archive.WriteInt32(code) && archive.WriteInt32(kObjectClassVersion) && curve.Write(archive) && g.Done();
}

std::unique_ptr<ON_Curve> ReadCurve(ON_BinaryArchive& archive, int depth)
{
    // Poly curves and curves on surfaces pass depth + 1 for the curves inside them, so this bounds
    // the recursion however deeply the input nests. A depth equal to kMaxCurveNesting is still
    // read.
    if (depth > kMaxCurveNesting) return nullptr;
    RewindGuard g(archive);
    std::uint32_t code = 0;
    if (!ReadVersionedHeader(archive, &code)) return nullptr;
    std::unique_ptr<ON_Curve> c;
    switch (code) {
    case kNurbsCurveCode: c.reset(new ON_NurbsCurve()); break;
    case kLineCurveCode: c.reset(new ON_LineCurve()); break;
    case kArcCurveCode: c.reset(new ON_ArcCurve()); break;
    case kPolylineCurveCode: c.reset(new ON_PolylineCurve()); break;
    case kPolyCurveCode: {
        auto* pc = new ON_PolyCurve();
        c.reset(pc);
        // The body is read directly because ON_PolyCurve::Read would start again at depth 0 and
        // the nesting limit would never be reached. The object is already owned by c, so an early
        // return frees it.
        if (!ReadPolyCurveBody(archive, *pc, depth)) return nullptr;
        if (!pc->IsValid()) return nullptr;
        g.Done();
        return c;
    }
    case kCurveOnSurfaceCode: {
        auto* cs = new ON_CurveOnSurface();
        c.reset(cs);
        if (!ReadCurveOnSurfaceBody(archive, *cs, depth)) return nullptr;
        g.Done();
        return c;
    }
    default: return nullptr;
    }
    // The simple classes' Read methods check that sizes and dimensions agree; IsValid then refuses
    // values that fit the layout but make no usable curve.
    if (!c->Read(archive) || !c->IsValid()) return nullptr;
    g.Done();
    return c;
}

bool WriteSurface(ON_BinaryArchive& archive, const ON_Surface& surface)
{
    const std::uint32_t code = GeometryClassCode(surface);
    if (code != kNurbsSurfaceCode && code != kPlaneSurfaceCode) return false;
    RewindGuard g(archive);
    return archive.WriteInt32(code) && archive.WriteInt32(kObjectClassVersion) && surface.Write(archive) &&
           g.Done();
}

// Takes no depth, unlike ReadCurve: the two surface classes accepted here hold no nested records,
// so the recursion ends at a surface.
std::unique_ptr<ON_Surface> ReadSurface(ON_BinaryArchive& archive)
{
    RewindGuard g(archive);
    std::uint32_t code = 0;
    if (!ReadVersionedHeader(archive, &code)) return nullptr;
    std::unique_ptr<ON_Surface> s;
    if (code == kNurbsSurfaceCode)
        s.reset(new ON_NurbsSurface());
    else if (code == kPlaneSurfaceCode)
        s.reset(new ON_PlaneSurface());
    else
        return nullptr;
    if (!s->Read(archive) || !s->IsValid()) return nullptr;
    g.Done();
    return s;
}

}  // namespace zh

using zh::RewindGuard;

// --- NURBS curve: dim, rational, order, cv count, knots, control points --------------

bool ON_NurbsCurve::Write(ON_BinaryArchive& a) const
{
    if (m_dim < 1 || m_order < 2 || m_cv_count < m_order) return false;
    const int cv_size = CVSize();
    std::vector<double> knots(m_knot.begin(), m_knot.end());
    std::vector<double> cvs;
    cvs.reserve(static_cast<std::size_t>(m_cv_count) * static_cast<std::size_t>(cv_size));
    // Control points are copied one by one through CV(i), cv_size values each, so a stride wider
    // than that leaves no padding in the record.
    for (int i = 0; i < m_cv_count; ++i) {
        const double* cv = CV(i);
        if (!cv) return false;
        cvs.insert(cvs.end(), cv, cv + cv_size);
    }
    RewindGuard g(a);
    return a.WriteInt(m_dim) && a.WriteBool(m_is_rat) && a.WriteInt(m_order) && a.WriteInt(m_cv_count) &&
           zh::WriteDoubles(a, knots) && zh::WriteDoubles(a, cvs) && g.Done();
}

bool ON_NurbsCurve::Read(ON_BinaryArchive& a)
{
    RewindGuard g(a);
    int dim = 0, order = 0, count = 0;
    bool rat = false;
    std::vector<double> knots, cvs;
    if (!a.ReadInt(&dim) || !a.ReadBool(&rat) || !a.ReadInt(&order) || !a.ReadInt(&count) ||
        !zh::ReadDoubles(a, knots) || !zh::ReadDoubles(a, cvs))
        return false;
    // The arrays were read, so their sizes are bounded by the input; the
    // header must agree with them before anything is sized from it.
    if (dim < 1 || dim > 3 || order < 2 || count < order) return false;
    const std::uint64_t cv_size = static_cast<std::uint64_t>(dim) + (rat ? 1 : 0);
    // With order 4 and 7 control points there must be 7 + 4 - 2 = 9 knots; in 3-D with weights
    // each point has 4 values, so 28 doubles. The sums are done in 64 bits because two large ints
    // could overflow.
    if (knots.size() != static_cast<std::uint64_t>(count) + static_cast<std::uint64_t>(order) - 2 ||
        cvs.size() != static_cast<std::uint64_t>(count) * cv_size)
        return false;
    ON_NurbsCurve c;
    // The vectors are moved in whole below, replacing the storage Create laid out, so their sizes
    // must match it exactly or the curve's indexing would run wrong.
    if (!c.Create(dim, rat, order, count) || c.m_knot.size() != knots.size() || c.m_cv.size() != cvs.size())
        return false;
    c.m_knot = std::move(knots);
    c.m_cv = std::move(cvs);
    *this = std::move(c);
    return g.Done();
}

// --- NURBS surface ---------------------------------------------------------------

bool ON_NurbsSurface::Write(ON_BinaryArchive& a) const
{
    if (m_dim < 1 || m_order[0] < 2 || m_order[1] < 2 || m_cv_count[0] < m_order[0] || m_cv_count[1] < m_order[1])
        return false;
    const int cv_size = CVSize();
    std::vector<double> cvs;
    cvs.reserve(static_cast<std::size_t>(CVCount()) * static_cast<std::size_t>(cv_size));
    // The second index runs fastest; Read fills the points with the same loops, and swapping them
    // on one side alone would scramble the net.
    for (int i = 0; i < m_cv_count[0]; ++i)
        for (int j = 0; j < m_cv_count[1]; ++j) {
            const double* cv = CV(i, j);
            if (!cv) return false;
            cvs.insert(cvs.end(), cv, cv + cv_size);
        }
    RewindGuard g(a);
    return a.WriteInt(m_dim) && a.WriteBool(m_is_rat) && a.WriteInt(m_order[0]) && a.WriteInt(m_order[1]) &&
           a.WriteInt(m_cv_count[0]) && a.WriteInt(m_cv_count[1]) && zh::WriteDoubles(a, m_knot[0]) &&
           zh::WriteDoubles(a, m_knot[1]) && zh::WriteDoubles(a, cvs) && g.Done();
}

bool ON_NurbsSurface::Read(ON_BinaryArchive& a)
{
    RewindGuard g(a);
    int dim = 0, order[2] = {0, 0}, count[2] = {0, 0};
    bool rat = false;
    std::vector<double> knots[2], cvs;
    if (!a.ReadInt(&dim) || !a.ReadBool(&rat) || !a.ReadInt(&order[0]) || !a.ReadInt(&order[1]) ||
        !a.ReadInt(&count[0]) || !a.ReadInt(&count[1]) || !zh::ReadDoubles(a, knots[0]) ||
        !zh::ReadDoubles(a, knots[1]) || !zh::ReadDoubles(a, cvs))
        return false;
    if (dim < 1 || dim > 3) return false;
    for (int d = 0; d < 2; ++d)
        if (order[d] < 2 || count[d] < order[d] ||
            knots[d].size() != static_cast<std::uint64_t>(count[d]) + static_cast<std::uint64_t>(order[d]) - 2)
            return false;
    const std::uint64_t cv_size = static_cast<std::uint64_t>(dim) + (rat ? 1 : 0);
    // Counts of 4 and 5 with weights in 3-D need 4 * 5 * 4 = 80 doubles. Even two counts of the
    // largest int times 4 stay just below 2^64, so the product does not wrap.
    if (cvs.size() != static_cast<std::uint64_t>(count[0]) * static_cast<std::uint64_t>(count[1]) * cv_size)
        return false;
    ON_NurbsSurface s;
    if (!s.Create(dim, rat, order[0], order[1], count[0], count[1])) return false;
    for (int d = 0; d < 2; ++d)
        for (std::size_t k = 0; k < knots[d].size(); ++k)
            if (!s.SetKnot(d, static_cast<int>(k), knots[d][k])) return false;
    // Runs through the flat list once; the size test above makes it end exactly at cvs.size().
    // Writing through CV(i, j) leaves the layout in memory to the surface.
    std::size_t at = 0;
    for (int i = 0; i < count[0]; ++i)
        for (int j = 0; j < count[1]; ++j) {
            double* cv = s.CV(i, j);
            if (!cv) return false;
            for (std::uint64_t k = 0; k < cv_size; ++k) cv[k] = cvs[at++];
        }
    *this = std::move(s);
    return g.Done();
}

// --- line, arc, polyline, poly curve ------------------------------------------------------

bool ON_LineCurve::Write(ON_BinaryArchive& a) const
{
    RewindGuard g(a);
    return a.WriteInt(m_dim) && zh::WritePoint(a, m_line.from) && zh::WritePoint(a, m_line.to) &&
           zh::WriteInterval(a, m_t) && g.Done();
}

bool ON_LineCurve::Read(ON_BinaryArchive& a)
{
    RewindGuard g(a);
    ON_LineCurve c;
    if (!a.ReadInt(&c.m_dim) || !zh::ReadPoint(a, c.m_line.from) || !zh::ReadPoint(a, c.m_line.to) ||
        !zh::ReadInterval(a, c.m_t))
        return false;
    // Of the fields, only the dimension is checked here; the ends and the domain are judged by
    // IsValid when the line comes through ReadCurve.
    if (c.m_dim != 2 && c.m_dim != 3) return false;
    *this = c;
    return g.Done();
}

bool ON_ArcCurve::Write(ON_BinaryArchive& a) const
{
    RewindGuard g(a);
    // The angle interval and the domain m_t are both stored, since the curve's parameter need not
    // be the angle.
    return a.WriteInt(m_dim) && zh::WritePlane(a, m_arc.plane) && a.WriteDouble(m_arc.radius) &&
           zh::WriteInterval(a, m_arc.m_angle) && zh::WriteInterval(a, m_t) && g.Done();
}

bool ON_ArcCurve::Read(ON_BinaryArchive& a)
{
    RewindGuard g(a);
    ON_ArcCurve c;
    if (!a.ReadInt(&c.m_dim) || !zh::ReadPlane(a, c.m_arc.plane) || !a.ReadDouble(&c.m_arc.radius) ||
        !zh::ReadInterval(a, c.m_arc.m_angle) || !zh::ReadInterval(a, c.m_t))
        return false;
    if (c.m_dim != 2 && c.m_dim != 3) return false;
    *this = c;
    return g.Done();
}

bool ON_PolylineCurve::Write(ON_BinaryArchive& a) const
{
    RewindGuard g(a);
    std::vector<double> t;
    for (int i = 0; i < m_t.Count(); ++i) t.push_back(m_t[i]);
    return a.WriteInt(m_dim) && zh::WritePoints(a, m_pline) && zh::WriteDoubles(a, t) && g.Done();
}

bool ON_PolylineCurve::Read(ON_BinaryArchive& a)
{
    RewindGuard g(a);
    ON_PolylineCurve c;
    std::vector<double> t;
    if (!a.ReadInt(&c.m_dim) || !zh::ReadPoints(a, c.m_pline) || !zh::ReadDoubles(a, t)) return false;
    // Each vertex has its own parameter, so both counts must be equal, unlike a poly curve, which
    // has one parameter more than segments.
    if ((c.m_dim != 2 && c.m_dim != 3) || t.size() != static_cast<std::size_t>(c.m_pline.Count())) return false;
    c.m_t.Append(static_cast<int>(t.size()), t.data());
    *this = c;
    return g.Done();
}

bool ON_PolyCurve::Write(ON_BinaryArchive& a) const
{
    RewindGuard g(a);
    if (!a.WriteInt(m_segment.Count())) return false;
    // A null segment fails the write. Each segment goes through WriteCurve, so it carries its own
    // code and version and may itself be a poly curve.
    for (int i = 0; i < m_segment.Count(); ++i)
        if (!m_segment[i] || !zh::WriteCurve(a, *m_segment[i])) return false;
    std::vector<double> t;
    for (int i = 0; i < m_t.Count(); ++i) t.push_back(m_t[i]);
    return zh::WriteDoubles(a, t) && g.Done();
}

// A direct call is the outermost level, hence depth 0; nested poly curves come through ReadCurve
// instead.
bool ON_PolyCurve::Read(ON_BinaryArchive& a) { return zh::ReadPolyCurveBody(a, *this, 0); }

// --- curve on a surface: 3-D flag, 2-D curve, 3-D curve when flagged, surface ---------------

bool ON_CurveOnSurface::Write(ON_BinaryArchive& a) const
{
    RewindGuard g(a);
    // The 2-D curve and the surface are required, the 3-D curve is optional; the flag is taken
    // from its pointer, so it agrees with whether the record follows.
    if (!m_c2 || !m_s || !a.WriteBool(m_c3 != nullptr) || !zh::WriteCurve(a, *m_c2)) return false;
    if (m_c3 && !zh::WriteCurve(a, *m_c3)) return false;
    return zh::WriteSurface(a, *m_s) && g.Done();
}

bool ON_CurveOnSurface::Read(ON_BinaryArchive& a) { return zh::ReadCurveOnSurfaceBody(a, *this, 0); }

// --- plane surface, point, point cloud --------------------------------------------------------

bool ON_PlaneSurface::Write(ON_BinaryArchive& a) const
{
    RewindGuard g(a);
    // Domain and extents are stored apart because the parameter ranges may differ from the lengths
    // they cover on the plane.
    return zh::WritePlane(a, m_plane) && zh::WriteInterval(a, m_domain[0]) && zh::WriteInterval(a, m_domain[1]) &&
           zh::WriteInterval(a, m_extents[0]) && zh::WriteInterval(a, m_extents[1]) && g.Done();
}

bool ON_PlaneSurface::Read(ON_BinaryArchive& a)
{
    RewindGuard g(a);
    ON_PlaneSurface s;
    if (!zh::ReadPlane(a, s.m_plane) || !zh::ReadInterval(a, s.m_domain[0]) || !zh::ReadInterval(a, s.m_domain[1]) ||
        !zh::ReadInterval(a, s.m_extents[0]) || !zh::ReadInterval(a, s.m_extents[1]))
        return false;
    *this = s;
    return g.Done();
}

bool ON_Point::Write(ON_BinaryArchive& a) const { return zh::WritePoint(a, point); }

bool ON_Point::Read(ON_BinaryArchive& a) { return zh::ReadPoint(a, point); }

// The record is the points of m_P alone, and Read likewise replaces m_P and touches no other
// member.
bool ON_PointCloud::Write(ON_BinaryArchive& a) const { return zh::WritePoints(a, m_P); }

bool ON_PointCloud::Read(ON_BinaryArchive& a) { return zh::ReadPoints(a, m_P); }
