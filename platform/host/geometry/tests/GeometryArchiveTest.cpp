// Curves, surfaces and points through the archive: write -> read -> write gives
// the same bytes, the read object evaluates as the original, and damaged or
// invalid records are refused without consuming anything.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/host/archive/zh_archive_chunks.h"
#include "platform/host/geometry/opennurbs_arccurve.h"
#include "platform/host/geometry/opennurbs_curveonsurface.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "platform/host/geometry/opennurbs_planesurface.h"
#include "platform/host/geometry/opennurbs_pointcloud.h"
#include "platform/host/geometry/opennurbs_pointgeometry.h"
#include "platform/host/geometry/opennurbs_polycurve.h"
#include "platform/host/geometry/opennurbs_polylinecurve.h"
#include "platform/host/geometry/zh_geometry_io.h"
#include "ZhGeometryTestUtil.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A failed write is recorded with EXPECT_TRUE because ASSERT_TRUE cannot be used in a function
// that returns a value. The buffer comes back even then, so the caller's own checks still run.
Bytes CurveBytes(const ON_Curve& c)
{
    zh::MemoryArchive w;
    EXPECT_TRUE(zh::WriteCurve(w, c));
    return w.Buffer();
}

Bytes SurfaceBytes(const ON_Surface& s)
{
    zh::MemoryArchive w;
    EXPECT_TRUE(zh::WriteSurface(w, s));
    return w.Buffer();
}

// Coordinates are compared with no tolerance: a round trip must keep the doubles exactly, not
// nearly.
void ExpectSamePoint(const ON_3dPoint& a, const ON_3dPoint& b, const std::string& what)
{
    EXPECT_EQ(a.x, b.x) << what;
    EXPECT_EQ(a.y, b.y) << what;
    EXPECT_EQ(a.z, b.z) << what;
}

// The caller owns the result. The generator is seeded afresh inside, so two calls build equal
// chains, and SampleCurves relies on that to find where a chain ends.
ON_PolyCurve* Chain()
{
    std::mt19937 rng(11);
    auto* pc = new ON_PolyCurve();
    pc->Append(new ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0)));
    // With the plane's x axis along world x, the start angle of -pi/2 puts the arc's start at (1,
    // 1 - 1, 0) = (1, 0, 0), the end of the line before it.
    ON_Arc arc(ON_Circle(ON_Plane(ON_3dPoint(1, 1, 0), ON_3dVector(0, 0, 1)), 1.0), ON_Interval(-0.5 * ON_PI, 0.0));
    pc->Append(new ON_ArcCurve(arc));
    ON_NurbsCurve n = zhtest::RandomCurve(rng, 4, true, {1, 2});
    // The polycurve takes over the pointer it is given, so the local curve goes in as a heap copy.
    pc->Append(n.Duplicate());
    return pc;
}

// One generator feeds all the random samples in order. A new random sample placed in the middle
// changes the geometry of those drawn after it.
std::vector<std::unique_ptr<ON_Curve>> SampleCurves()
{
    std::mt19937 rng(5);
    std::vector<std::unique_ptr<ON_Curve>> v;
    v.emplace_back(zhtest::RandomCurve(rng, 4, false, {1, 3}).Duplicate());
    v.emplace_back(zhtest::RandomCurve(rng, 3, true, {2}, -2.0, 5.0).Duplicate());
    // Dimension 2, order 3, three control points: the z given to SetCV has no place to go, and the
    // reader must bring the dimension back as 2.
    auto* planar = new ON_NurbsCurve(2, false, 2, 3);
    planar->MakeClampedUniformKnotVector();
    planar->SetCV(0, ON_3dPoint(0, 0, 0));
    planar->SetCV(1, ON_3dPoint(1, 2, 0));
    planar->SetCV(2, ON_3dPoint(3, 1, 0));
    v.emplace_back(planar);
    // The domain [2, 7.5] is unrelated to the line's length, so it has to be stored beside the end
    // points. The arc below does the same with a sweep of 4 radians on the domain [10, 11].
    v.emplace_back(new ON_LineCurve(ON_Line(ON_3dPoint(1, 2, 3), ON_3dPoint(-4, 0.5, 9)), 2.0, 7.5));
    ON_Arc arc(ON_Plane(ON_3dPoint(0, 1, 2), ON_3dVector(1, 0, 0), ON_3dVector(0, 0.6, 0.8)), 2.5, 4.0);
    v.emplace_back(new ON_ArcCurve(arc, 10.0, 11.0));
    ON_3dPointArray pts;
    for (int i = 0; i < 5; ++i) pts.Append(ON_3dPoint(i, i * i * 0.1, -i));
    v.emplace_back(new ON_PolylineCurve(pts));
    v.emplace_back(Chain());
    auto* nested = new ON_PolyCurve();
    nested->Append(Chain());
    // The first chain now belongs to the nested curve. This second, equal one is built just to
    // read its end point, so that the closing line starts without a gap.
    const std::unique_ptr<ON_PolyCurve> chain(Chain());
    nested->Append(new ON_LineCurve(chain->PointAtEnd(), ON_3dPoint(9, 9, 9)));
    v.emplace_back(nested);
    // A curve on a surface, given by a 2-D curve in the surface's
    // parameters, without and with its 3-D curve.
    auto* uv = new ON_NurbsCurve(2, false, 3, 4);
    uv->MakeClampedUniformKnotVector();
    // The parameters run (0, 0.5), (0.25, 0.6), (0.5, 0.5), (0.75, 0.6), so the curve stays inside
    // the unit square.
    for (int i = 0; i < 4; ++i) uv->SetCV(i, ON_3dPoint(0.25 * i, 0.5 + 0.1 * (i % 2), 0.0));
    v.emplace_back(new ON_CurveOnSurface(uv, nullptr, zhtest::RandomSurface(rng, 4, 3, false, {1}, {}).Duplicate()));
    // The cast holds because the line above has just pushed an ON_CurveOnSurface; nothing may be
    // pushed between the two. Copying before m_c3 is set leaves the earlier sample without a 3-D
    // curve.
    auto* withCurve = new ON_CurveOnSurface(*static_cast<const ON_CurveOnSurface*>(v.back().get()));
    ON_NurbsCurve c3 = zhtest::RandomCurve(rng, 4, false, {});
    // Both curves must share one domain, since the same parameter is used for the 3-D curve and
    // for the one in the surface's parameters.
    c3.SetDomain(withCurve->Domain()[0], withCurve->Domain()[1]);
    withCurve->m_c3 = c3.Duplicate();
    v.emplace_back(withCurve);
    return v;
}

TEST(GeometryArchive, CurvesRoundTripToTheSameBytesAndPoints)
{
    for (const auto& c : SampleCurves()) {
        const std::string what = c->ClassId()->ClassName();
        const Bytes bytes = CurveBytes(*c);
        zh::MemoryArchive r(bytes);
        std::unique_ptr<ON_Curve> back = zh::ReadCurve(r);
        ASSERT_TRUE(back) << what;
        // The reader must stop exactly at the record's end, or whatever follows it in an archive
        // would be read from the wrong place.
        EXPECT_EQ(r.BytesLeft(), 0u) << what;
        EXPECT_STREQ(back->ClassId()->ClassName(), c->ClassId()->ClassName());
        // Writing the read curve again also covers stored fields that sampled points would not
        // reveal.
        EXPECT_EQ(CurveBytes(*back), bytes) << what;
        EXPECT_EQ(back->Dimension(), c->Dimension()) << what;
        const ON_Interval d = c->Domain();
        EXPECT_EQ(back->Domain()[0], d[0]) << what;
        EXPECT_EQ(back->Domain()[1], d[1]) << what;
        // Nine parameters including both ends: on the domain [2, 7.5] the step is 0.6875 and k = 4
        // gives 4.75.
        for (int k = 0; k <= 8; ++k) {
            const double t = d.ParameterAt(k / 8.0);
            ExpectSamePoint(back->PointAt(t), c->PointAt(t), what + " at " + std::to_string(t));
        }
    }
}

TEST(GeometryArchive, SurfacesRoundTripToTheSameBytesAndPoints)
{
    std::mt19937 rng(8);
    std::vector<std::unique_ptr<ON_Surface>> v;
    v.emplace_back(zhtest::RandomSurface(rng, 4, 3, false, {1}, {2}).Duplicate());
    v.emplace_back(zhtest::RandomSurface(rng, 3, 3, true, {}, {1, 1}).Duplicate());
    auto* plane = new ON_PlaneSurface(ON_Plane(ON_3dPoint(1, 1, 1), ON_3dVector(1, 1, 0), ON_3dVector(0, 0, 1)));
    // The last argument says whether the domain follows the extents. Direction 0 gets the domain
    // [-2, 3] as well, while direction 1 keeps its earlier domain over the extents [0, 4], so the
    // record has to hold both intervals.
    plane->SetExtents(0, ON_Interval(-2, 3), true);
    plane->SetExtents(1, ON_Interval(0, 4), false);
    v.emplace_back(plane);
    for (const auto& s : v) {
        const std::string what = s->ClassId()->ClassName();
        const Bytes bytes = SurfaceBytes(*s);
        zh::MemoryArchive r(bytes);
        std::unique_ptr<ON_Surface> back = zh::ReadSurface(r);
        ASSERT_TRUE(back) << what;
        EXPECT_EQ(SurfaceBytes(*back), bytes) << what;
        for (int i = 0; i <= 4; ++i)
            for (int j = 0; j <= 4; ++j) {
                const double u = s->Domain(0).ParameterAt(i / 4.0), w = s->Domain(1).ParameterAt(j / 4.0);
                ExpectSamePoint(back->PointAt(u, w), s->PointAt(u, w), what);
            }
    }
}

TEST(GeometryArchive, PointsRoundTrip)
{
    const ON_Point p(1.5, -2.0, 1e10);
    zh::MemoryArchive w;
    ASSERT_TRUE(p.Write(w));
    zh::MemoryArchive r(w.Buffer());
    ON_Point q;
    ASSERT_TRUE(q.Read(r));
    ExpectSamePoint(q.point, p.point, "point");

    ON_PointCloud cloud;
    // Sines and cosines fill the whole mantissa, so a coordinate narrowed to float on the way
    // would fail the exact comparison below.
    for (int i = 0; i < 10; ++i) cloud.AppendPoint(ON_3dPoint(i, std::sin(i), std::cos(i)));
    zh::MemoryArchive w2;
    ASSERT_TRUE(cloud.Write(w2));
    zh::MemoryArchive r2(w2.Buffer());
    ON_PointCloud back;
    ASSERT_TRUE(back.Read(r2));
    // This stops the test before the loop indexes points that were not read.
    ASSERT_EQ(back.PointCount(), 10);
    for (int i = 0; i < 10; ++i) ExpectSamePoint(back.m_P[i], cloud.m_P[i], "cloud");
    zh::MemoryArchive w3;
    ASSERT_TRUE(back.Write(w3));
    EXPECT_EQ(w3.Buffer(), w2.Buffer());
}

// Every truncation of every record fails, consumes nothing, and leaves the
// object it reads into as it was.
TEST(GeometryArchive, TruncatedRecordsAreRefusedWithoutConsuming)
{
    for (const auto& c : SampleCurves()) {
        const Bytes bytes = CurveBytes(*c);
        // The full length is left out, since the whole record reads successfully.
        for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
            zh::MemoryArchive r = zh::MemoryArchive::View(bytes.data(), cut);
            EXPECT_FALSE(zh::ReadCurve(r)) << c->ClassId()->ClassName() << " cut " << cut;
            EXPECT_EQ(r.CurrentPosition(), 0u);
        }
    }
    ON_PointCloud cloud;
    for (int i = 0; i < 3; ++i) cloud.AppendPoint(ON_3dPoint(i, i, i));
    zh::MemoryArchive w;
    ASSERT_TRUE(cloud.Write(w));
    for (std::size_t cut = 0; cut < w.Buffer().size(); ++cut) {
        zh::MemoryArchive r = zh::MemoryArchive::View(w.Buffer().data(), cut);
        ON_PointCloud into;
        // One point is put in beforehand, against three in the record: a read that cleared the
        // cloud or kept some of the new points would change the count from 1.
        into.AppendPoint(ON_3dPoint(7, 7, 7));
        EXPECT_FALSE(into.Read(r));
        EXPECT_EQ(into.PointCount(), 1);
        EXPECT_EQ(r.CurrentPosition(), 0u);
    }
}

// Records patched by hand: the header and the fields must agree, and what is
// read must be valid geometry.
TEST(GeometryArchive, DamagedOrInvalidRecordsAreRefused)
{
    std::mt19937 rng(3);
    const ON_NurbsCurve good = zhtest::RandomCurve(rng, 3, false, {1});
    const Bytes bytes = CurveBytes(good);
    // code, version, dim, rational byte, order, cv count, knot count, knots...
    const std::size_t at_version = 4, at_dim = 8, at_order = 13, at_count = 17, first_knot = 25;
    // Returns a copy with four bytes replaced, lowest byte first, so cases do not affect one
    // another. 0x7FFFFFFF is stored as FF FF FF 7F.
    auto patched = [&](std::size_t at, std::uint32_t v) {
        Bytes b = bytes;
        for (int k = 0; k < 4; ++k) b[at + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(v >> (8 * k));
        return b;
    };
    auto swap_knots = [&]() {
        Bytes b = bytes;
        // Second and last knot swapped: the knots decrease.
        const std::size_t last = first_knot + 8 * static_cast<std::size_t>(good.KnotCount() - 1);
        // Whole 8-byte values change places, the second knot being at byte 25 + 8 = 33. The counts
        // and the length stay right, so the order of the knots is all there is to refuse.
        for (int k = 0; k < 8; ++k) std::swap(b[first_knot + 8 + static_cast<std::size_t>(k)], b[last + static_cast<std::size_t>(k)]);
        return b;
    };
    auto nan_cv = [&]() {
        Bytes b = bytes;
        const double nan = std::numeric_limits<double>::quiet_NaN();
        std::uint64_t u;
        std::memcpy(&u, &nan, 8);
        // The last 8 bytes are the final coordinate of the last control point. The record keeps
        // its shape and just this value is invalid.
        const std::size_t at = b.size() - 8;
        for (int k = 0; k < 8; ++k) b[at + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(u >> (8 * k));
        return b;
    };
    // The count fields are signed 32-bit: 0xFFFFFFFF reads as -1, and adding the order 3 to
    // 0x7FFFFFFF would overflow. Such counts have to be refused before they are used for sizes.
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"unknown class code", patched(0, 99)},
        {"newer class version", patched(at_version, 2)},
        {"version 0", patched(at_version, 0)},
        {"dimension 0", patched(at_dim, 0)},
        {"order above count", patched(at_order, 9)},
        {"huge cv count", patched(at_count, 0x7FFFFFFF)},
        {"negative cv count", patched(at_count, 0xFFFFFFFF)},
        {"huge knot count", patched(first_knot - 4, 0x7FFFFFF0)},
        {"decreasing knots", swap_knots()},
        {"NaN control point", nan_cv()},
    };
    for (const auto& c : cases) {
        zh::MemoryArchive r(c.bytes);
        EXPECT_FALSE(zh::ReadCurve(r)) << c.what;
        EXPECT_EQ(r.CurrentPosition(), 0u) << c.what;
    }
    // The unpatched record is accepted, which shows that the refusals above come from the patches.
    zh::MemoryArchive r(bytes);
    EXPECT_TRUE(zh::ReadCurve(r));
}

// A curve on a surface whose "2-D" curve is a 3-D one, or without its
// surface, is not written; a record whose 2-D curve was written 3-D is
// refused.
TEST(GeometryArchive, ACurveOnASurfaceNeedsItsSurfaceAndAPlaneParameterCurve)
{
    std::mt19937 rng(9);
    zh::MemoryArchive w;
    ON_CurveOnSurface bare(zhtest::RandomCurve(rng, 3, false, {}).Duplicate(), nullptr, nullptr);
    EXPECT_FALSE(zh::WriteCurve(w, bare));
    EXPECT_EQ(w.Buffer().size(), 0u);
    // Written field by field, as a damaged file would hold it.
    zh::MemoryArchive d;
    ASSERT_TRUE(d.WriteInt32(zh::kCurveOnSurfaceCode) && d.WriteInt32(zh::kObjectClassVersion) && d.WriteBool(false));
    // This curve and the surface after it are valid records by themselves, so the refusal has to
    // come from the curve's dimension. By then nested records may have been read, yet the position
    // must return to 0.
    ASSERT_TRUE(zh::WriteCurve(d, zhtest::RandomCurve(rng, 3, false, {})));
    ASSERT_TRUE(zh::WriteSurface(d, zhtest::RandomSurface(rng, 3, 3, false, {}, {})));
    zh::MemoryArchive r(d.Buffer());
    EXPECT_FALSE(zh::ReadCurve(r));
    EXPECT_EQ(r.CurrentPosition(), 0u);
}

TEST(GeometryArchive, DeepPolyCurveNestingIsRefused)
{
    // Wraps a line in the given number of polycurves; depth 0 is the bare line. Each wrapper takes
    // over the curve inside it, so the returned pointer frees them all.
    auto nest = [](int depth) {
        ON_Curve* c = new ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0));
        for (int i = 0; i < depth; ++i) {
            auto* pc = new ON_PolyCurve();
            pc->Append(c);
            c = pc;
        }
        return std::unique_ptr<ON_Curve>(c);
    };
    const auto shallow = nest(zh::kMaxCurveNesting);
    zh::MemoryArchive r1(CurveBytes(*shallow));
    EXPECT_TRUE(zh::ReadCurve(r1));
    const auto deep = nest(zh::kMaxCurveNesting + 2);
    // CurveBytes expects the write to succeed, so the nesting limit is enforced on reading and not
    // on writing.
    zh::MemoryArchive r2(CurveBytes(*deep));
    EXPECT_FALSE(zh::ReadCurve(r2));
    EXPECT_EQ(r2.CurrentPosition(), 0u);
}

TEST(GeometryArchive, ClassesThatAreNotStoredAreNotWritten)
{
    zh::MemoryArchive w;
    ON_NurbsCurve empty;  // no structure
    EXPECT_FALSE(zh::WriteCurve(w, empty));
    EXPECT_TRUE(w.Buffer().empty());
    ON_Object plain;
    EXPECT_FALSE(plain.Write(w));
    // Code 0 is the answer for a class with no stored form, so it cannot also serve as the code of
    // a stored class.
    EXPECT_EQ(zh::GeometryClassCode(plain), 0u);
}

}  // namespace
