// Write/Read of ON_Brep (all its arrays, the components' links and proxy
// domains) and the class-coded object records. A read builds a new brep and
// takes it over only when the whole record was read; counts are checked
// against the bytes left before anything is sized.
#include <cstdint>
#include <typeinfo>
#include <utility>

#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/brep/zh_object_io.h"
#include "platform/host/geometry/opennurbs_curve.h"
#include "platform/host/geometry/opennurbs_pointcloud.h"
#include "platform/host/geometry/opennurbs_surface.h"
#include "platform/host/geometry/zh_geometry_io.h"
#include "platform/host/geometry/zh_geometry_io_fields.h"
#include "platform/host/mesh/opennurbs_mesh.h"

namespace {

using zh::ReadInterval;
using zh::ReadPoint;
using zh::WriteInterval;
using zh::WritePoint;

bool WriteBox(ON_BinaryArchive& a, const ON_BoundingBox& b) { return WritePoint(a, b.m_min) && WritePoint(a, b.m_max); }

bool ReadBox(ON_BinaryArchive& a, ON_BoundingBox& b) { return ReadPoint(a, b.m_min) && ReadPoint(a, b.m_max); }

// A value outside [lo, hi] fails the read and leaves *value as it was, so the casts to enum types
// in ON_Brep::Read are reached only by numbers within the bounds given here.
bool ReadEnum(ON_BinaryArchive& a, int lo, int hi, int* value)
{
    int v = 0;
    if (!a.ReadInt(&v) || v < lo || v > hi) return false;
    *value = v;
    return true;
}

// A proxy without a curve is left to IsValid; with one, both domains must be
// increasing and the real one inside the curve's domain.
bool ProxyDomainsFit(const ON_Curve* curve, const ON_Interval& real, const ON_Interval& view)
{
    // A null curve passes, so this check alone doesn't prove that a proxy is usable.
    if (!curve) return true;
    const ON_Interval d = curve->Domain();
    // The comparisons are exact, with no tolerance: for a curve domain of [0, 5] a real domain of
    // [0, 2] fits, while [4, 6] fails because 6 > 5. A NaN bound makes a comparison false and so
    // fails too.
    return real.IsIncreasing() && view.IsIncreasing() && d.IsIncreasing() && real[0] >= d[0] && real[1] <= d[1];
}

// The curve and surface arrays: a count, then per slot a presence flag and,
// for a present one, its class-coded record.
template <class Array, class WriteOne>
bool WriteOptionalItems(ON_BinaryArchive& a, const Array& items, WriteOne writeOne)
{
    // The count comes first because ReadOptionalItems needs it to know how many slots follow.
    if (!a.WriteInt(items.Count())) return false;
    for (int i = 0; i < items.Count(); ++i) {
        const auto* item = items[i];
        // A null slot is kept as a lone false flag and not dropped: trims, edges and faces refer
        // to these arrays by index (m_c2i, m_c3i, m_si), so every later item must keep its
        // position.
        if (!a.WriteBool(item != nullptr) || (item && !writeOne(a, *item))) return false;
    }
    return true;
}

// Mirror of WriteOptionalItems. On failure the items already appended stay in the array;
// ON_Brep::Read passes arrays of its local brep, so nothing of them reaches the target.
template <class Array, class ReadOne>
bool ReadOptionalItems(ON_BinaryArchive& a, Array& items, ReadOne readOne)
{
    int n = 0;
    // The minimum of 1 byte per slot is the size of an absent item, which is its presence flag and
    // nothing else.
    if (!zh::ReadBoundedCount(a, &n, 1)) return false;
    for (int i = 0; i < n; ++i) {
        bool present = false;
        if (!a.ReadBool(&present)) return false;
        // decltype does not evaluate the call, so nothing is read here; it only names the smart
        // pointer type. The pointer starts empty, and an absent item therefore appends null below.
        decltype(readOne(a)) item;
        if (present && !(item = readOne(a))) return false;
        // The array holds raw pointers, so ownership leaves the smart pointer at this step.
        items.Append(item.release());
    }
    return true;
}

// Smallest byte size of each component record, for the count checks.
constexpr std::uint64_t kVertexBytes = 4 + 24 + 8 + 4;
// An array member counts only as its 4-byte length, since it may be empty. An edge is four ints
// (16), an empty m_ti (4), the tolerance (8), two intervals (32) and a flag (1), 61 bytes in all.
// These sums must follow any change to the record layout; one that is too large would reject good
// records.
constexpr std::uint64_t kEdgeBytes = 16 + 4 + 8 + 32 + 1;
// Five indices (20), m_bRev3d (1), type, iso and loop index (12), two tolerances (16), the box
// (48), two intervals (32) and m_bReversed (1): 130 bytes, with no array, so this is the exact
// size.
constexpr std::uint64_t kTrimBytes = 20 + 1 + 12 + 16 + 48 + 32 + 1;
// Index, empty m_ti, type and face index at 4 bytes each, then a box of six doubles: 64 bytes.
constexpr std::uint64_t kLoopBytes = 4 + 4 + 4 + 4 + 48;
// Index, empty m_li and surface index, then one flag: 13 bytes.
constexpr std::uint64_t kFaceBytes = 4 + 4 + 4 + 1;

}  // namespace

// The sections go out as 2-D curves, 3-D curves, surfaces, vertices, edges, trims, loops and
// faces. Read takes them in the same order and, within a record, field by field in the same order,
// so the two methods have to change together.
bool ON_Brep::Write(ON_BinaryArchive& a) const
{
    const std::uint64_t start = a.CurrentPosition();
    // Every failure goes through here, which moves the archive back to where the brep began, so
    // the caller doesn't continue after half a record.
    auto fail = [&]() {
        a.SeekBackTo(start);
        return false;
    };
    if (!WriteOptionalItems(a, m_C2, zh::WriteCurve) || !WriteOptionalItems(a, m_C3, zh::WriteCurve) ||
        !WriteOptionalItems(a, m_S, zh::WriteSurface))
        return fail();
    if (!a.WriteInt(m_V.Count())) return fail();
    for (int i = 0; i < m_V.Count(); ++i) {
        const ON_BrepVertex& v = m_V[i];
        if (!a.WriteInt(v.m_vertex_index) || !WritePoint(a, v.point) || !a.WriteDouble(v.m_tolerance) ||
            !a.WriteArray(v.m_ei))
            return fail();
    }
    if (!a.WriteInt(m_E.Count())) return fail();
    for (int i = 0; i < m_E.Count(); ++i) {
        const ON_BrepEdge& e = m_E[i];
        if (!a.WriteInt(e.m_edge_index) || !a.WriteInt(e.m_c3i) || !a.WriteInt(e.m_vi[0]) || !a.WriteInt(e.m_vi[1]) ||
            !a.WriteArray(e.m_ti) || !a.WriteDouble(e.m_tolerance) || !WriteInterval(a, e.m_real_curve_domain) ||
            !WriteInterval(a, e.m_this_domain) || !a.WriteBool(e.m_bReversed))
            return fail();
    }
    if (!a.WriteInt(m_T.Count())) return fail();
    for (int i = 0; i < m_T.Count(); ++i) {
        const ON_BrepTrim& t = m_T[i];
        if (!a.WriteInt(t.m_trim_index) || !a.WriteInt(t.m_c2i) || !a.WriteInt(t.m_ei) || !a.WriteInt(t.m_vi[0]) ||
            !a.WriteInt(t.m_vi[1]) || !a.WriteBool(t.m_bRev3d) || !a.WriteInt(static_cast<int>(t.m_type)) ||
            !a.WriteInt(static_cast<int>(t.m_iso)) || !a.WriteInt(t.m_li) || !a.WriteDouble(2, t.m_tolerance) ||
            !WriteBox(a, t.m_pbox) || !WriteInterval(a, t.m_real_curve_domain) ||
            !WriteInterval(a, t.m_this_domain) || !a.WriteBool(t.m_bReversed))
            return fail();
    }
    if (!a.WriteInt(m_L.Count())) return fail();
    for (int i = 0; i < m_L.Count(); ++i) {
        const ON_BrepLoop& l = m_L[i];
        if (!a.WriteInt(l.m_loop_index) || !a.WriteArray(l.m_ti) || !a.WriteInt(static_cast<int>(l.m_type)) ||
            !a.WriteInt(l.m_fi) || !WriteBox(a, l.m_pbox))
            return fail();
    }
    if (!a.WriteInt(m_F.Count())) return fail();
    for (int i = 0; i < m_F.Count(); ++i) {
        const ON_BrepFace& f = m_F[i];
        if (!a.WriteInt(f.m_face_index) || !a.WriteArray(f.m_li) || !a.WriteInt(f.m_si) || !a.WriteBool(f.m_bRev))
            return fail();
    }
    return true;
}

// Everything is read into the local brep b; until the assignment at the end, *this keeps its old
// content, and each failing return also puts the archive back at the start of the record.
bool ON_Brep::Read(ON_BinaryArchive& a)
{
    const std::uint64_t start = a.CurrentPosition();
    auto fail = [&]() {
        a.SeekBackTo(start);
        return false;
    };
    ON_Brep b;
    const auto readCurve = [](ON_BinaryArchive& ar) { return zh::ReadCurve(ar); };
    if (!ReadOptionalItems(a, b.m_C2, readCurve) || !ReadOptionalItems(a, b.m_C3, readCurve) ||
        !ReadOptionalItems(a, b.m_S, zh::ReadSurface))
        return fail();
    // One counter serves all five component sections; each ReadBoundedCount call replaces it
    // before its loop starts.
    int n = 0;
    if (!zh::ReadBoundedCount(a, &n, kVertexBytes)) return fail();
    for (int i = 0; i < n; ++i) {
        ON_BrepVertex& v = b.m_V.AppendNew();
        if (!a.ReadInt(&v.m_vertex_index) || !ReadPoint(a, v.point) || !a.ReadDouble(&v.m_tolerance) ||
            !a.ReadArray(v.m_ei))
            return fail();
    }
    if (!zh::ReadBoundedCount(a, &n, kEdgeBytes)) return fail();
    for (int i = 0; i < n; ++i) {
        ON_BrepEdge& e = b.m_E.AppendNew();
        if (!a.ReadInt(&e.m_edge_index) || !a.ReadInt(&e.m_c3i) || !a.ReadInt(&e.m_vi[0]) || !a.ReadInt(&e.m_vi[1]) ||
            !a.ReadArray(e.m_ti) || !a.ReadDouble(&e.m_tolerance) || !ReadInterval(a, e.m_real_curve_domain) ||
            !ReadInterval(a, e.m_this_domain) || !a.ReadBool(&e.m_bReversed))
            return fail();
    }
    if (!zh::ReadBoundedCount(a, &n, kTrimBytes)) return fail();
    for (int i = 0; i < n; ++i) {
        ON_BrepTrim& t = b.m_T.AppendNew();
        // The enums are stored as ints, so they are read into plain ints and cast only after the
        // whole trim record has passed its checks.
        int type = 0, iso = 0;
        if (!a.ReadInt(&t.m_trim_index) || !a.ReadInt(&t.m_c2i) || !a.ReadInt(&t.m_ei) || !a.ReadInt(&t.m_vi[0]) ||
            !a.ReadInt(&t.m_vi[1]) || !a.ReadBool(&t.m_bRev3d) || !ReadEnum(a, 0, ON_BrepTrim::slit, &type) ||
            !ReadEnum(a, 0, ON_BrepTrim::N_iso, &iso) || !a.ReadInt(&t.m_li) || !a.ReadDouble(2, t.m_tolerance) ||
            !ReadBox(a, t.m_pbox) || !ReadInterval(a, t.m_real_curve_domain) || !ReadInterval(a, t.m_this_domain) ||
            !a.ReadBool(&t.m_bReversed))
            return fail();
        t.m_type = static_cast<ON_BrepTrim::TYPE>(type);
        t.m_iso = static_cast<ON_BrepTrim::ISO>(iso);
    }
    if (!zh::ReadBoundedCount(a, &n, kLoopBytes)) return fail();
    for (int i = 0; i < n; ++i) {
        ON_BrepLoop& l = b.m_L.AppendNew();
        int type = 0;
        if (!a.ReadInt(&l.m_loop_index) || !a.ReadArray(l.m_ti) || !ReadEnum(a, 0, ON_BrepLoop::ptonsrf, &type) ||
            !a.ReadInt(&l.m_fi) || !ReadBox(a, l.m_pbox))
            return fail();
        l.m_type = static_cast<ON_BrepLoop::TYPE>(type);
    }
    if (!zh::ReadBoundedCount(a, &n, kFaceBytes)) return fail();
    for (int i = 0; i < n; ++i) {
        ON_BrepFace& f = b.m_F.AppendNew();
        if (!a.ReadInt(&f.m_face_index) || !a.ReadArray(f.m_li) || !a.ReadInt(&f.m_si) || !a.ReadBool(&f.m_bRev))
            return fail();
    }
    // The records hold indices and domains but no pointers, so the components must be linked to
    // their curves before the proxy checks below; a proxy still without a curve would pass
    // ProxyDomainsFit unchecked.
    b.RelinkComponents();
    // A proxy evaluates its curve over its real domain and trusts it to lie
    // within the curve's domain; a record saying otherwise is damaged.
    for (int i = 0; i < b.m_E.Count(); ++i)
        if (!ProxyDomainsFit(b.m_E[i].ProxyCurve(), b.m_E[i].m_real_curve_domain, b.m_E[i].m_this_domain))
            return fail();
    for (int i = 0; i < b.m_T.Count(); ++i)
        if (!ProxyDomainsFit(b.m_T[i].ProxyCurve(), b.m_T[i].m_real_curve_domain, b.m_T[i].m_this_domain))
            return fail();
    *this = b;
    return true;
}

namespace zh {

namespace {

// typeid compares the exact dynamic type, so an object of a class derived from ON_Mesh or ON_Brep
// does not get its base's code and goes on to GeometryClassCode.
std::uint32_t ClassCode(const ON_Object& o)
{
    if (typeid(o) == typeid(ON_Mesh)) return kMeshCode;
    if (typeid(o) == typeid(ON_Brep)) return kBrepCode;
    return GeometryClassCode(o);
}

}  // namespace

// A record is the class code, the version and then the object's own data. ReadObject picks the
// class to create from the code, so the header has to come first.
bool WriteObject(ON_BinaryArchive& archive, const ON_Object& object)
{
    const std::uint32_t code = ClassCode(object);
    // Code 0 means the class has no record form; it is refused before a byte is written, so there
    // is nothing to rewind.
    if (code == 0 || !archive.WriteMode()) return false;
    const std::uint64_t start = archive.CurrentPosition();
    // The && chain stops at the first failing write, and the rewind below then takes back the
    // header along with any data that followed it.
    if (archive.WriteInt32(code) && archive.WriteInt32(kObjectClassVersion) && object.Write(archive)) return true;
    archive.SeekBackTo(start);
    return false;
}

// Returns null with the archive back at the class code when the header, the data or the validity
// check fails in this function's own path. The caller owns the result.
std::unique_ptr<ON_Object> ReadObject(ON_BinaryArchive& archive)
{
    const std::uint64_t start = archive.CurrentPosition();
    std::uint32_t code = 0, version = 0;
    if (!archive.ReadInt32(&code) || !archive.ReadInt32(&version) || version < 1 ||
        version > kObjectClassVersion) {
        archive.SeekBackTo(start);
        return nullptr;
    }
    std::unique_ptr<ON_Object> o;
    switch (code) {
    case kMeshCode: o.reset(new ON_Mesh()); break;
    case kBrepCode: o.reset(new ON_Brep()); break;
    case kNurbsCurveCode:
    case kLineCurveCode:
    case kArcCurveCode:
    case kPolylineCurveCode:
    case kPolyCurveCode:
    case kCurveOnSurfaceCode:
        // ReadCurve takes the record from its class code on, so the header just read, two 4-byte
        // ints, is given back before the call. The same holds for ReadSurface below.
        archive.SeekBackTo(start);
        o = ReadCurve(archive);
        return o;
    case kNurbsSurfaceCode:
    case kPlaneSurfaceCode:
        archive.SeekBackTo(start);
        o = ReadSurface(archive);
        return o;
    case kPointCode: o.reset(new ON_Point()); break;
    case kPointCloudCode: o.reset(new ON_PointCloud()); break;
    // An unknown code leaves o null, and the test after the switch turns that into an ordinary
    // failure with a rewind.
    default: break;
    }
    // The order matters: Read fills the new object before IsValid can judge it. An object that
    // reads completely but is not valid is dropped as well.
    if (!o || !o->Read(archive) || !o->IsValid()) {
        archive.SeekBackTo(start);
        return nullptr;
    }
    return o;
}

}  // namespace zh
