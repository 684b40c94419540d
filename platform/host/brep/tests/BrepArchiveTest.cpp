// Stored objects: class code and version, every stored class through
// zh::WriteObject/ReadObject, breps keeping their topology and validity, and
// damaged or invalid records refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/archive/zh_archive_chunks.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/brep/zh_object_io.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "platform/host/geometry/opennurbs_pointcloud.h"
#include "platform/host/geometry/opennurbs_pointgeometry.h"
#include "platform/host/geometry/zh_geometry_io.h"
#include "platform/host/mesh/opennurbs_mesh.h"
#include "testing/breps/OrvaneTestBreps.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Gives the object's whole record, header included, as the bytes that the tests compare, patch or
// cut. A failed write is reported but does not stop the caller, which then gets whatever the
// archive holds.
Bytes ObjectBytes(const ON_Object& o)
{
    zh::MemoryArchive w;
    EXPECT_TRUE(zh::WriteObject(w, o));
    return w.Buffer();
}

// Reads four bytes, lowest first, so 4D 00 00 00 gives 77. There is no bounds check: at + 4 must
// not exceed the size. The top byte is widened to unsigned before the shift, because a byte of
// 0x80 or more shifted by 24 would not fit the int it is otherwise promoted to.
std::uint32_t U32At(const Bytes& b, std::size_t at)
{
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

// The inverse of U32At: overwrites four bytes in place, lowest first, so the record keeps its
// length and all other fields their offsets.
void PutU32(Bytes& b, std::size_t at, std::uint32_t v)
{
    for (int k = 0; k < 4; ++k) b[at + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(v >> (8 * k));
}

ON_Mesh Triangle()
{
    ON_Mesh m;
    m.SetVertex(0, ON_3dPoint(0, 0, 0));
    m.SetVertex(1, ON_3dPoint(1, 0, 0));
    m.SetVertex(2, ON_3dPoint(0, 1, 0));
    m.SetTriangle(0, 0, 1, 2);
    return m;
}

TEST(ObjectArchive, RecordStartsWithClassCodeAndVersion)
{
    const struct {
        std::unique_ptr<ON_Object> object;
        std::uint32_t code;
    } cases[] = {
        {std::make_unique<ON_Point>(1, 2, 3), zh::kPointCode},
        {std::make_unique<ON_LineCurve>(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 1, 1)), zh::kLineCurveCode},
        {std::make_unique<ON_Mesh>(Triangle()), zh::kMeshCode},
    };
    for (const auto& c : cases) {
        const Bytes b = ObjectBytes(*c.object);
        // Must stop the test when it fails, since U32At reads bytes 0 to 7 unchecked.
        ASSERT_GE(b.size(), 8u);
        EXPECT_EQ(U32At(b, 0), c.code);
        EXPECT_EQ(U32At(b, 4), zh::kObjectClassVersion);
        zh::MemoryArchive r(b);
        std::unique_ptr<ON_Object> back = zh::ReadObject(r);
        ASSERT_TRUE(back);
        EXPECT_STREQ(back->ClassId()->ClassName(), c.object->ClassId()->ClassName());
        // Writing the read object again must give the same bytes, which covers every stored field
        // without naming any of them.
        EXPECT_EQ(ObjectBytes(*back), b);
    }
}

TEST(ObjectArchive, UnstoredClassesAreNotWritten)
{
    // A brep vertex is a point, but not of the stored class itself.
    ON_BrepVertex v;
    zh::MemoryArchive w;
    EXPECT_FALSE(zh::WriteObject(w, v));
    ON_Object plain;
    EXPECT_FALSE(zh::WriteObject(w, plain));
    // Both attempts share one archive, so a class code written by either before its refusal would
    // show here.
    EXPECT_TRUE(w.Buffer().empty());
}

TEST(ObjectArchive, UnknownCodesNewerVersionsAndInvalidObjectsAreRefused)
{
    // A good record is the base of the patched ones: code at byte 0, version at byte 4, the
    // object's own data from byte 8.
    const Bytes point = ObjectBytes(ON_Point(1, 2, 3));
    Bytes unknown = point;
    PutU32(unknown, 0, 77);
    Bytes newer = point;
    // One above the current version is the smallest number that counts as newer.
    PutU32(newer, 4, zh::kObjectClassVersion + 1);
    Bytes nan_point = point;
    const double nan = std::nan("");
    std::memcpy(&nan_point[8], &nan, 8);
    ON_Mesh bad_mesh = Triangle();
    // Both last corners change together, so the face stays a triangle (third and fourth index
    // equal) and only the range is wrong: 99 where the mesh has vertices 0 to 2.
    bad_mesh.m_F[0].vi[2] = 99;
    bad_mesh.m_F[0].vi[3] = 99;
    // The header is put in by hand and the body by the mesh's own Write, so the record is complete
    // and the refusal has to come from reading it.
    zh::MemoryArchive mesh_writer;
    ASSERT_TRUE(mesh_writer.WriteInt32(zh::kMeshCode));
    ASSERT_TRUE(mesh_writer.WriteInt32(zh::kObjectClassVersion));
    ASSERT_TRUE(bad_mesh.Write(mesh_writer));
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"unknown class code", unknown},
        {"newer version", newer},
        {"NaN point", nan_point},
        {"mesh face beyond its vertices", mesh_writer.Buffer()},
        {"nothing", {}},
    };
    for (const auto& c : cases) {
        zh::MemoryArchive r(c.bytes);
        EXPECT_FALSE(zh::ReadObject(r)) << c.what;
        // A refused read must leave the archive at the record's start, even where the code and
        // version were good and the fault lay further on.
        EXPECT_EQ(r.CurrentPosition(), 0u) << c.what;
    }
}

TEST(ObjectArchive, PointCloudRoundTripsThroughTheRecord)
{
    ON_PointCloud cloud;
    for (int i = 0; i < 4; ++i) cloud.AppendPoint(ON_3dPoint(i, -i, 2 * i));
    const Bytes b = ObjectBytes(cloud);
    zh::MemoryArchive r(b);
    std::unique_ptr<ON_Object> back = zh::ReadObject(r);
    const auto* pc = ON_PointCloud::Cast(back.get());
    ASSERT_TRUE(pc);
    ASSERT_EQ(pc->PointCount(), 4);
    // Point i is (i, -i, 2i), so the last, i = 3, is (3, -3, 6).
    EXPECT_EQ(pc->m_P[3].z, 6.0);
}

class BrepArchive : public ::testing::TestWithParam<OrvaneTestBreps::Kind> {};

TEST_P(BrepArchive, KeepsTopologyValidityAndShape)
{
    const OrvaneTestBreps::Twins twins = OrvaneTestBreps::Make(GetParam());
    const ON_Brep& brep = *twins.brep;
    // A source that is invalid already would make the validity check on the read brep meaningless.
    ASSERT_TRUE(brep.IsValid());
    const Bytes bytes = ObjectBytes(brep);
    zh::MemoryArchive r(bytes);
    std::unique_ptr<ON_Object> o = zh::ReadObject(r);
    ASSERT_TRUE(o);
    // The read must end exactly at the record's end, or an object stored behind it would be read
    // from the wrong place.
    EXPECT_EQ(r.BytesLeft(), 0u);
    const ON_Brep* back = ON_Brep::Cast(o.get());
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->IsValid());
    EXPECT_EQ(back->m_C2.Count(), brep.m_C2.Count());
    EXPECT_EQ(back->m_C3.Count(), brep.m_C3.Count());
    EXPECT_EQ(back->m_S.Count(), brep.m_S.Count());
    EXPECT_EQ(back->VertexCount(), brep.VertexCount());
    EXPECT_EQ(back->EdgeCount(), brep.EdgeCount());
    EXPECT_EQ(back->TrimCount(), brep.TrimCount());
    EXPECT_EQ(back->LoopCount(), brep.LoopCount());
    EXPECT_EQ(back->FaceCount(), brep.FaceCount());
    EXPECT_EQ(ObjectBytes(*back), bytes);
    // Links and shape: each face, trim and edge evaluates as the original.
    for (int fi = 0; fi < brep.FaceCount(); ++fi) {
        const ON_BrepFace& f = brep.m_F[fi];
        const ON_BrepFace& g = back->m_F[fi];
        EXPECT_EQ(g.m_bRev, f.m_bRev);
        ASSERT_EQ(g.LoopCount(), f.LoopCount());
        for (int i = 0; i <= 3; ++i)
            for (int j = 0; j <= 3; ++j) {
                // Four values each way, at 0, 1/3, 2/3 and 1 of the domain, so its ends and
                // corners are included. The samples ignore the trims.
                const double u = f.Domain(0).ParameterAt(i / 3.0), v = f.Domain(1).ParameterAt(j / 3.0);
                const ON_3dPoint a = f.PointAt(u, v), b = g.PointAt(u, v);
                // Compared exactly, without a tolerance: the same stored doubles evaluated by the
                // same code give the same result.
                EXPECT_EQ(a.x, b.x);
                EXPECT_EQ(a.y, b.y);
                EXPECT_EQ(a.z, b.z);
            }
    }
    for (int ti = 0; ti < brep.TrimCount(); ++ti) {
        const ON_BrepTrim& t = brep.m_T[ti];
        const ON_BrepTrim& s = back->m_T[ti];
        EXPECT_EQ(s.m_type, t.m_type);
        EXPECT_EQ(s.m_iso, t.m_iso);
        EXPECT_EQ(s.m_ei, t.m_ei);
        // Deliberately off centre: on a straight trim over [0, 1] run backwards, 0.37 would land
        // where 0.63 was, while the point at 0.5 would not move.
        const double mid = t.Domain().ParameterAt(0.37);
        EXPECT_EQ(s.PointAt(mid).x, t.PointAt(mid).x);
        EXPECT_EQ(s.PointAt(mid).y, t.PointAt(mid).y);
    }
    for (int ei = 0; ei < brep.EdgeCount(); ++ei) {
        const double mid = brep.m_E[ei].Domain().ParameterAt(0.61);
        EXPECT_EQ(back->m_E[ei].PointAt(mid).z, brep.m_E[ei].PointAt(mid).z);
        // The edge must refer to the brep that was read, not to the one it was written from.
        EXPECT_EQ(back->m_E[ei].Brep(), back);
    }
}

// GoogleTest builds the test names from KindName, so each kind needs a distinct name of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(AllBreps, BrepArchive, ::testing::ValuesIn(OrvaneTestBreps::AllKinds()),
                         [](const auto& info) { return OrvaneTestBreps::KindName(info.param); });

TEST(BrepArchiveDamage, TruncationAtEveryOffsetIsRefusedWithoutConsuming)
{
    const OrvaneTestBreps::Twins twins = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::FaceWithTwoHoles);
    const Bytes bytes = ObjectBytes(*twins.brep);
    // Runs from an empty record to one lacking only its last byte; the full length is left out
    // because it reads successfully.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        zh::MemoryArchive r = zh::MemoryArchive::View(bytes.data(), cut);
        EXPECT_FALSE(zh::ReadObject(r)) << cut;
        EXPECT_EQ(r.CurrentPosition(), 0u);
    }
}

// Reaches a proxy's real domain, which only SetProxyCurve (checked) changes.
struct ProxyAccess : ON_CurveProxy {
    // Naming the member through the derived class gives access to it, yet the pointer's type
    // belongs to ON_CurveProxy, so it applies to any edge or trim. The result is a reference, and
    // assigning to it changes the proxy itself.
    static ON_Interval& RealDomain(ON_CurveProxy& p) { return p.*(&ProxyAccess::m_real_curve_domain); }
};

TEST(BrepArchiveDamage, BrokenLinksAreRefused)
{
    const OrvaneTestBreps::Twins twins = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::Box);
    struct Case {
        const char* what;
        std::function<void(ON_Brep&)> damage;
    };
    // Each case breaks one link or range. The surface index equal to m_S.Count() is the first one
    // past the end, and the doubled trim keeps every index in range, so a range check alone would
    // not find it.
    const Case cases[] = {
        {"edge names a vertex beyond the array", [](ON_Brep& b) { b.m_E[0].m_vi[1] = 1000; }},
        {"trim names a missing 2-D curve", [](ON_Brep& b) { b.m_T[2].m_c2i = -5; }},
        {"face names a missing surface", [](ON_Brep& b) { b.m_F[1].m_si = b.m_S.Count(); }},
        {"edge views its curve beyond the curve's domain",
         [](ON_Brep& b) {
             ON_Interval& d = ProxyAccess::RealDomain(b.m_E[0]);
             // Widened at both ends, [0, 1] becoming [-10, 11], so the interval still increases
             // and only the curve's own domain rules it out.
             d = ON_Interval(d[0] - 10.0, d[1] + 10.0);
         }},
        {"trim with a decreasing real domain",
         [](ON_Brep& b) {
             ON_Interval& d = ProxyAccess::RealDomain(b.m_T[0]);
             d = ON_Interval(d[1], d[0]);
         }},
        {"loop names a trim twice",
         [](ON_Brep& b) { b.m_L[0].m_ti[1] = b.m_L[0].m_ti[0]; }},
    };
    for (const Case& c : cases) {
        // A new copy for each case keeps the damages from adding up.
        ON_Brep damaged(*twins.brep);
        c.damage(damaged);
        zh::MemoryArchive w;
        ASSERT_TRUE(w.WriteInt32(zh::kBrepCode));
        ASSERT_TRUE(w.WriteInt32(zh::kObjectClassVersion));
        // Write has to accept the damaged brep, otherwise the read below would be refusing an
        // incomplete record instead of the broken link.
        ASSERT_TRUE(damaged.Write(w)) << c.what;
        zh::MemoryArchive r(w.Buffer());
        EXPECT_FALSE(zh::ReadObject(r)) << c.what;
        EXPECT_EQ(r.CurrentPosition(), 0u);
    }
}

TEST(BrepArchiveDamage, OutOfRangeEnumsAndHugeCountsAreRefused)
{
    const OrvaneTestBreps::Twins twins = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::FaceWithTwoHoles);
    const Bytes good = ObjectBytes(*twins.brep);
    // Patching every 4-byte window in turn to a huge or negative value never
    // crashes, and what is read back (if anything) is valid.
    for (std::size_t at = 8; at + 4 <= good.size(); at += 4) {
        // As signed 32-bit numbers these are the largest value, -1 and 64; the last is small
        // enough to pass for a real count or index.
        for (std::uint32_t v : {0x7FFFFFFFu, 0xFFFFFFFFu, 0x40u}) {
            Bytes b = good;
            PutU32(b, at, v);
            zh::MemoryArchive r(b);
            std::unique_ptr<ON_Object> o = zh::ReadObject(r);
            // A patch may do no harm, for instance -1 written over a field that already holds -1,
            // so a successful read is allowed but must give a valid object.
            if (o) EXPECT_TRUE(o->IsValid()) << at;
            else EXPECT_EQ(r.CurrentPosition(), 0u);
        }
    }
}

}  // namespace
