// The base module's value types: arrays, strings, ids, boxes, planes and transformations.
#include "platform/host/base/opennurbs_base.h"
#include "platform/host/base/opennurbs_fpoint.h"

#include "testing/OrvaneTesting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

// Checks the base value types at their edges: array access out of range, text that cannot be
// decoded, malformed ids, empty boxes, vectors holding NaN or infinity, lines without length,
// singular matrices and a comma-decimal locale. Each test builds its own values, and the ids come
// from the process-wide generator, so the checks on them hold for whatever ids it yields. Text and
// path names are both converted there and back, but with different promises: text replaces invalid
// bytes, while a path name must return byte for byte.
TEST(Arrays, AccessOutsideTheRangeIsHarmless)
{
    ON_SimpleArray<double> a;
    EXPECT_EQ(a.At(0), nullptr);
    EXPECT_EQ(a.First(), nullptr);
    EXPECT_EQ(a[3], 0.0);
    a[5] = 7.0;  // writes a scratch element, not the array
    EXPECT_EQ(a.Count(), 0);
    for (int i = 0; i < 5; ++i) a.Append(i * 1.5);
    EXPECT_EQ(a.Count(), 5);
    EXPECT_EQ(*a.Last(), 6.0);
    // The scratch element was set to 7.0 above, yet an access out of range must read as zero
    // again.
    EXPECT_EQ(a[-1], 0.0);
    EXPECT_FALSE(a.Remove(5));
    EXPECT_TRUE(a.Remove(0));
    // After the removal four elements are left, so index 4 is the end and the insertion appends.
    // Index 7 lies past the end of the resulting five and is refused.
    EXPECT_TRUE(a.Insert(4, 9.0));
    EXPECT_FALSE(a.Insert(7, 1.0));
    EXPECT_EQ(a[4], 9.0);
    a.Reverse();
    EXPECT_EQ(a[0], 9.0);
    ON_ClassArray<ON_wString> names;
    names.Append(ON_wString(u"a"));
    names.AppendNew() = ON_wString(u"b");
    EXPECT_EQ(names[1], ON_wString(u"b"));
    EXPECT_TRUE(names[2].IsEmpty());
}

TEST(Strings, Utf16RoundTripsAndReplacesInvalidBytes)
{
    struct Row { std::string utf8; std::u16string utf16; };
    // The literal with the sharp s is split because a hex escape takes in all hex digits that
    // follow, and the letter e is one of them. The rows cover sequences of one to four bytes.
    const Row rows[] = {
        {"plain", u"plain"},
        {"Gr\xC3\xB6\xC3\x9F" "e", u"Gr\u00F6\u00DFe"},
        {"\xE2\x82\xAC", u"\u20AC"},
        {"\xF0\x9F\x98\x80", u"\U0001F600"},  // a surrogate pair
    };
    for (const Row& r : rows) {
        const ON_wString w(r.utf8.c_str());
        EXPECT_EQ(w.Str(), r.utf16) << r.utf8;
        EXPECT_EQ(w.ToUtf8(), r.utf8);
        EXPECT_EQ(ON_String(w).Str(), r.utf8);
    }
    EXPECT_EQ(ON_wString("a\xFF" "b").Str(), std::u16string(u"a\uFFFDb"));
    // The lead byte announces two more bytes but only one follows; both together give a single
    // replacement character.
    EXPECT_EQ(ON_wString("\xE2\x82").Str(), std::u16string(u"\uFFFD"));  // truncated sequence
    // Only the first unit is compared, so the test does not fix how many replacements an overlong
    // form yields.
    EXPECT_EQ(ON_wString("\xC0\xAF").Str().substr(0, 1), std::u16string(u"\uFFFD"));  // overlong form
    // The cast picks the UTF-8 constructor; a bare nullptr would be ambiguous between the pointer
    // overloads.
    EXPECT_EQ(ON_wString(static_cast<const char*>(nullptr)).Length(), 0);
    EXPECT_EQ(ON_wString(u"Abc").CompareNoCase(ON_wString(u"aBC")), 0);
    EXPECT_EQ(ON_wString(u"x")[5], u'\0');
}

TEST(Uuids, FormatParseAndUniqueness)
{
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const ON_UUID id = ON_CreateId();
        EXPECT_TRUE(ON_UuidIsNotNil(id));
        char s[37];
        ON_UuidToString(id, s);
        EXPECT_EQ(std::strlen(s), 36u);
        // Index 14 is the first digit of the third group, after 8 digits, a dash, 4 digits and a
        // dash. It is the upper half of byte 6, where ON_CreateUuid puts the version.
        EXPECT_EQ(s[14], '4');  // version 4
        EXPECT_EQ(ON_UuidFromString(s), id);
        seen.insert(s);
    }
    EXPECT_EQ(seen.size(), 200u);
    // Braces and mixed case are both accepted. The last two groups fill Data4 in order, so its
    // final byte comes from the closing "f0".
    const ON_UUID a = ON_UuidFromString("{12345678-9ABC-DEF0-1234-56789abcdef0}");
    EXPECT_EQ(a.Data1, 0x12345678u);
    EXPECT_EQ(a.Data4[7], 0xF0);
    // Only the last digit is bad, and the result is still nil rather than a partly filled id.
    EXPECT_TRUE(ON_UuidIsNil(ON_UuidFromString("12345678-9ABC-DEF0-1234-56789abcdefX")));
    EXPECT_TRUE(ON_UuidIsNil(ON_UuidFromString("short")));
    EXPECT_TRUE(ON_UuidIsNil(ON_UuidFromString(nullptr)));
    EXPECT_LT(ON_nil_uuid, a);
}

TEST(BoundingBox, DefaultIsEmptyAndUnionSkipsIt)
{
    // The default box has its minimum above its maximum on each axis, which marks it as empty.
    ON_BoundingBox b;
    EXPECT_FALSE(b.IsValid());
    EXPECT_EQ(b.m_min, ON_3dPoint(1, 1, 1));
    EXPECT_EQ(b.m_max, ON_3dPoint(-1, -1, -1));
    ON_BoundingBox c(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 2, 3));
    EXPECT_TRUE(b.Union(c));
    EXPECT_EQ(b.m_min, c.m_min);
    EXPECT_EQ(b.m_max, c.m_max);
    EXPECT_TRUE(b.Union(ON_BoundingBox()));
    EXPECT_EQ(b.m_max, c.m_max);
    // With true the box grows to take in the point instead of being replaced: x reaches down to -1
    // and y up to 5, while z already covers 1.
    b.Set(ON_3dPoint(-1, 5, 1), true);
    EXPECT_EQ(b.m_min, ON_3dPoint(-1, 0, 0));
    EXPECT_EQ(b.m_max, ON_3dPoint(1, 5, 3));
    ON_3dPoint corners[8];
    ASSERT_TRUE(b.GetCorners(corners));
    EXPECT_EQ(corners[0], b.m_min);
    EXPECT_EQ(corners[7], b.m_max);
    // Corner 1 differs from corner 0 in x alone, which pins the order in which corners are listed.
    EXPECT_EQ(corners[1], ON_3dPoint(1, 0, 0));
    EXPECT_DOUBLE_EQ(b.Diagonal().Length(), std::sqrt(4.0 + 25.0 + 9.0));
    // The point lies outside by 3 in x and 4 in y and level with the box in z, so the distance is
    // 5.
    EXPECT_DOUBLE_EQ(b.MinimumDistanceTo(ON_3dPoint(4, 9, 3)), 5.0);
}

TEST(Vectors, LengthScalesAndKeepsValuesThatAreNotNumbers)
{
    // Against the library's hypotenuse, across the whole exponent range.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
    std::uniform_int_distribution<int> exponent(-300, 300);
    for (int i = 0; i < 200; ++i) {
        const int e = exponent(rng);
        const ON_3dVector v(std::ldexp(mantissa(rng), e), std::ldexp(mantissa(rng), e + 3),
                            std::ldexp(mantissa(rng), e - 3));
        const double expected = std::hypot(v.x, std::hypot(v.y, v.z));
        // The tolerance scales with the length. A fixed one would be meaningless for values that
        // run from about 2^-300 to 2^300.
        EXPECT_NEAR(v.Length(), expected, 1e-15 * expected);
    }

    // A component that is not a number makes the length one, wherever it is
    // and whatever the others are; the vector cannot be unitized and stays.
    const double nan = std::nan("");
    const double inf = INFINITY;
    // The infinite case matters most: std::hypot returns infinity when one argument is infinite
    // and another NaN, whereas Length must return NaN.
    for (double other : {0.0, 1.0, 1e300, -inf}) {
        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE(testing::Message() << "other " << other << ", position " << k);
            ON_3dVector v(other, other, other);
            v[k] = nan;
            EXPECT_TRUE(std::isnan(v.Length()));
            EXPECT_TRUE(std::isnan(ON_3dPoint(v).DistanceTo(ON_3dPoint::Origin)));
            EXPECT_TRUE(std::isnan(ON_3dPoint::Origin.DistanceTo(ON_3dPoint(v))));
            EXPECT_TRUE(std::isnan(ON_3fVector(static_cast<float>(v.x), static_cast<float>(v.y),
                                               static_cast<float>(v.z)).Length()));
            ON_3dVector u = v;
            EXPECT_FALSE(u.Unitize());
            // NaN compares unequal to itself, so the kept component is tested with isnan; the next
            // line picks a neighbour, which can be compared directly.
            EXPECT_TRUE(std::isnan(u[k]));
            EXPECT_EQ(u[(k + 1) % 3], other);
            // The combined call reports failure as length 0, unlike Length, which gives NaN for
            // the same vector.
            EXPECT_EQ(u.LengthAndUnitize(), 0.0);
            ON_3dVector p;
            EXPECT_FALSE(p.PerpendicularTo(v));
        }
    }
    // Infinite components: an infinite length, no unit vector.
    ON_3dVector far(inf, 1.0, -inf);
    EXPECT_EQ(far.Length(), inf);
    // Dividing by the length would turn the infinite components into NaN, so the vector has to be
    // left alone.
    EXPECT_FALSE(far.Unitize());
    EXPECT_EQ(far.x, inf);
}

TEST(Lines, ClosestPointsAndPolylines)
{
    const ON_Line line(ON_3dPoint(0, 0, 0), ON_3dPoint(2, 0, 0));
    double t = 0.0;
    ASSERT_TRUE(line.ClosestPointTo(ON_3dPoint(3, 1, 0), &t));
    // The point projects to x = 3 on a line of length 2, hence 3 / 2. The parameter is not
    // clamped, but the overload that returns a point stops at the end.
    EXPECT_DOUBLE_EQ(t, 1.5);  // on the infinite line
    EXPECT_EQ(line.ClosestPointTo(ON_3dPoint(3, 1, 0)), line.to);  // on the segment
    EXPECT_DOUBLE_EQ(line.DistanceTo(ON_3dPoint(1, 2, 0)), 2.0);
    // Both ends coincide, so there is no direction to project on.
    EXPECT_FALSE(ON_Line(ON_3dPoint(1, 1, 1), ON_3dPoint(1, 1, 1)).ClosestPointTo(ON_3dPoint(0, 0, 0), &t));
    ON_Polyline pl;
    pl.Append(ON_3dPoint(0, 0, 0));
    pl.Append(ON_3dPoint(1, 0, 0));
    pl.Append(ON_3dPoint(1, 1, 0));
    EXPECT_TRUE(pl.IsValid());
    EXPECT_DOUBLE_EQ(pl.Length(), 2.0);
    // The whole part of the parameter selects the segment and the fraction the place on it: 1.5 is
    // halfway from (1, 0, 0) to (1, 1, 0).
    EXPECT_EQ(pl.PointAt(1.5), ON_3dPoint(1, 0.5, 0));
    ASSERT_TRUE(pl.ClosestPointTo(ON_3dPoint(2, 0.25, 0), &t));
    EXPECT_DOUBLE_EQ(t, 1.25);
}

TEST(PlanesAndTransforms, FramesComposeAndInvert)
{
    // The two directions are perpendicular, as -1 + 1 + 0 = 0, but not of unit length; Rotation
    // relies on the plane holding unit axes.
    const ON_Plane a(ON_3dPoint(1, 2, 3), ON_3dVector(1, 1, 0), ON_3dVector(-1, 1, 1));
    ASSERT_TRUE(a.IsValid());
    const ON_Plane b(ON_3dPoint(-2, 0, 5), ON_3dVector(0, 0, 1));
    ASSERT_TRUE(b.IsValid());
    // The frame transformation has the axes and the origin as columns.
    const ON_Xform f(a.origin, a.xaxis, a.yaxis, a.zaxis);
    EXPECT_EQ(f.m_xform[0][3], 1.0);
    EXPECT_EQ(f.m_xform[2][2], a.zaxis.z);
    EXPECT_LT((f * ON_3dPoint(2, 3, 4)).DistanceTo(a.PointAt(2, 3, 4)), 1e-14);
    ON_Xform r;
    r.Rotation(a, b);
    for (int i = 0; i < 5; ++i) {
        const double s = 0.3 * i - 0.5, t = 1.1 - 0.2 * i, c = 0.7 * i;
        // Both planes are evaluated at the same local coordinates, so this checks position and
        // orientation together, off the plane as well as on it.
        EXPECT_LT((r * a.PointAt(s, t, c)).DistanceTo(b.PointAt(s, t, c)), 1e-13);
    }
    // A determinant of 1 shows that the map neither scales nor mirrors.
    EXPECT_NEAR(r.Determinant(), 1.0, 1e-14);
    EXPECT_TRUE((r * r.Inverse()).IsIdentity(1e-14));
    EXPECT_FALSE(ON_Xform::ZeroTransformation.Inverse().IsValid() && ON_Xform::ZeroTransformation.Inverse().IsIdentity());
    // Default construction gives the zero matrix, which Invert refuses before it looks for a
    // pivot.
    ON_Xform singular;
    EXPECT_FALSE(singular.Invert());
    // Scale about a centre keeps the centre; a mirror is its own inverse.
    const ON_Xform sc = ON_Xform::ScaleTransformation(ON_3dPoint(1, 1, 1), 3.0);
    EXPECT_EQ(sc * ON_3dPoint(1, 1, 1), ON_3dPoint(1, 1, 1));
    EXPECT_EQ(sc * ON_3dPoint(2, 1, 1), ON_3dPoint(4, 1, 1));
    ON_Xform m;
    // The normal has length 2 on purpose, as it must be unitized first. The mirror then maps z to
    // 2 - z, so 5 becomes -3.
    m.Mirror(ON_3dPoint(0, 0, 1), ON_3dVector(0, 0, 2));
    EXPECT_LT((m * ON_3dPoint(3, 4, 5)).DistanceTo(ON_3dPoint(3, 4, -3)), 1e-15);
    EXPECT_TRUE((m * m).IsIdentity(1e-15));
    // Plane queries.
    double s = 0.0, t = 0.0;
    ASSERT_TRUE(b.ClosestPointTo(ON_3dPoint(1, 1, 9), &s, &t));
    // The point is checked instead of s and t, because the plane was given only a normal and its
    // in-plane axes are the constructor's choice.
    EXPECT_LT(b.PointAt(s, t).DistanceTo(ON_3dPoint(1, 1, 5)), 1e-14);
    EXPECT_DOUBLE_EQ(b.DistanceTo(ON_3dPoint(1, 1, 9)), 4.0);
    ON_Plane p;
    EXPECT_FALSE(p.CreateFromNormal(ON_3dPoint(0, 0, 0), ON_3dVector(0, 0, 0)));
    EXPECT_FALSE(ON_Plane::UnsetPlane.IsValid());
}

TEST(TextLog, NumbersIgnoreTheProcessLocale)
{
    OrvaneTesting::CommaDecimalLocale locale;
    // The check means something only while a comma is the process's decimal sign; otherwise the
    // test is skipped, not passed.
    if (!locale.Active()) GTEST_SKIP() << "comma-decimal locale not installed";
    ON_TextLog log;
    log.PushIndent();
    log.Print("x = %.2f\n", 1.5);
    // One indent level is two spaces, and the decimal point shows that Print did not follow the
    // active locale.
    EXPECT_EQ(log.Text(), "  x = 1.50\n");
}

TEST(ComponentIndex, TypesAndUnset)
{
    ON_COMPONENT_INDEX ci;
    EXPECT_FALSE(ci.IsSet());
    ci.Set(ON_COMPONENT_INDEX::brep_face, 2);
    EXPECT_TRUE(ci.IsSet());
    EXPECT_TRUE(ci.IsBrepComponentIndex());
    // These checks pin the numeric values of the types, so reordering the enumerators fails here.
    EXPECT_EQ(static_cast<int>(ON_COMPONENT_INDEX::brep_vertex), 1);
    EXPECT_EQ(static_cast<int>(ON_COMPONENT_INDEX::brep_edge), 2);
    EXPECT_EQ(static_cast<int>(ON_COMPONENT_INDEX::brep_face), 3);
    EXPECT_NE(ci, ON_COMPONENT_INDEX::UnsetComponentIndex);
}

}  // namespace

namespace {

// A file name is bytes: through a wide string and back it keeps every byte,
// UTF-8 or not; a UTF-8 name converts as text does.
TEST(PathBytes, EveryNameComesBackAsTheSameBytes) {
    // The names mix valid UTF-8 with stray, cut-off, overlong, surrogate and out-of-range
    // sequences. The last one passes its length, 3 + 1 + 6 = 10, because the literal would
    // otherwise end at the NUL.
    const std::vector<std::string> names = {
        "model.zh3dm",
        "we\nird\xff\xfe.zh3dm",
        "Kotfl\xc3\xbcgel.zh3dm",
        "\xe8\xbb\x8a\xf0\x9f\x9a\x97",
        "cut\xe2\x82",
        "overlong\xc0\xaf",
        "surrogate\xed\xa0\x80",
        "past\xf4\x90\x80\x80",
        "lone\x80\xbf",
        std::string("nul\0inside", 10),
    };
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        EXPECT_EQ(zh::Utf16ToPath(zh::PathToUtf16(name)), name);
    }
    // Every single byte and every pair of bytes.
    for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; ++b) {
            const std::string two = {static_cast<char>(a), static_cast<char>(b)};
            // ASSERT stops at the first mismatch, which keeps a broken converter from reporting up
            // to 65536 failures.
            ASSERT_EQ(zh::Utf16ToPath(zh::PathToUtf16(two)), two) << a << " " << b;
        }
    }
    // Well-formed UTF-8 is text: the same wide string as the text converter's.
    for (const char* text : {"model.zh3dm", "Kotfl\xc3\xbcgel", "\xe8\xbb\x8a\xf0\x9f\x9a\x97"}) {
        // The two converters may differ only on bytes that are not valid UTF-8.
        EXPECT_EQ(zh::PathToUtf16(text), zh::Utf8ToUtf16(text));
    }
    // A byte that is not UTF-8 rides as the surrogate U+DC00 + byte.
    EXPECT_EQ(zh::PathToUtf16("a\xff"), (std::u16string{u'a', 0xDCFF}));
}

}  // namespace
