// The archive's values: round trips, the byte layout against hand-built bytes,
// bounded reads that consume nothing when they fail, and huge counts refused
// before anything is allocated.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/host/archive/opennurbs_archive.h"
#include "platform/host/archive/zh_archive_chunks.h"
#include "testing/OrvaneAllocationProbe.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Runs one writer on a fresh archive and returns its bytes. A failed write is recorded as a test
// failure, but the bytes are returned all the same.
Bytes Written(const std::function<bool(ON_BinaryArchive&)>& write)
{
    zh::MemoryArchive a;
    EXPECT_TRUE(write(a));
    return a.Buffer();
}

ON_SimpleArray<int> Ints(std::initializer_list<int> v)
{
    ON_SimpleArray<int> a;
    for (int x : v) a.Append(x);
    return a;
}

TEST(ArchiveValues, EachValueTypeRoundTrips)
{
    ON_SimpleArray<bool> flags;
    flags.Append(true);
    flags.Append(false);
    flags.Append(true);
    ON_SimpleArray<double> reals;
    // Negative zero compares equal to 0.0, so its sign is checked separately with signbit after
    // reading.
    reals.Append(-0.0);
    reals.Append(1e-300);
    reals.Append(std::numeric_limits<double>::infinity());
    ON_ClassArray<ON_wString> texts;
    texts.Append(ON_wString(u"Ebene"));
    texts.Append(ON_wString(u""));
    // The first character is one UTF-16 unit and the second a surrogate pair, so this text has a
    // unit count of 3, not 2.
    texts.Append(ON_wString(u"\u00e4\U0001F600"));
    ON_UUID id = ON_UuidFromString("0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9");
    const ON_COMPONENT_INDEX ci(ON_COMPONENT_INDEX::brep_trim, 7);

    zh::MemoryArchive w;
    ASSERT_TRUE(w.WriteInt(-123456789));
    ASSERT_TRUE(w.WriteLong(-5L));
    // The value lies above INT32_MAX but below UINT32_MAX, so it must be read with the unsigned
    // overload. The signed one would extend the sign and give -294967296.
    ASSERT_TRUE(w.WriteLong(4000000000UL));
    ASSERT_TRUE(w.WriteBool(true));
    ASSERT_TRUE(w.WriteBool(false));
    ASSERT_TRUE(w.WriteDouble(3.25e-7));
    ASSERT_TRUE(w.WriteString("FeatureDef"));
    ASSERT_TRUE(w.WriteWideString(ON_wString(u"K\u00f6rper")));
    ASSERT_TRUE(w.WriteArray(flags));
    ASSERT_TRUE(w.WriteArray(Ints({1, -2, 2147483647})));
    ASSERT_TRUE(w.WriteArray(reals));
    ASSERT_TRUE(w.WriteArray(texts));
    ASSERT_TRUE(w.WriteUuid(id));
    ASSERT_TRUE(w.WriteComponentIndex(ci));

    // The bytes carry no type tags, so the reads below must follow the order and types of the
    // writes exactly.
    zh::MemoryArchive r(w.Buffer());
    int i = 0;
    long l = 0;
    unsigned long ul = 0;
    // Both flags start as the opposite of what is expected, so a read that succeeds without
    // storing anything is noticed.
    bool b1 = false, b2 = true;
    double d = 0;
    ON_String s;
    ON_wString ws;
    ON_SimpleArray<bool> flags2;
    ON_SimpleArray<int> ints2;
    ON_SimpleArray<double> reals2;
    ON_ClassArray<ON_wString> texts2;
    ON_UUID id2;
    ON_COMPONENT_INDEX ci2;
    ASSERT_TRUE(r.ReadInt(&i));
    ASSERT_TRUE(r.ReadLong(&l));
    ASSERT_TRUE(r.ReadLong(&ul));
    ASSERT_TRUE(r.ReadBool(&b1));
    ASSERT_TRUE(r.ReadBool(&b2));
    ASSERT_TRUE(r.ReadDouble(&d));
    ASSERT_TRUE(r.ReadString(s));
    ASSERT_TRUE(r.ReadWideString(ws));
    ASSERT_TRUE(r.ReadArray(flags2));
    ASSERT_TRUE(r.ReadArray(ints2));
    ASSERT_TRUE(r.ReadArray(reals2));
    ASSERT_TRUE(r.ReadArray(texts2));
    ASSERT_TRUE(r.ReadUuid(id2));
    ASSERT_TRUE(r.ReadComponentIndex(ci2));
    // Nothing left over means that the reads together consumed exactly what the writes produced.
    EXPECT_EQ(r.BytesLeft(), 0u);

    EXPECT_EQ(i, -123456789);
    EXPECT_EQ(l, -5L);
    EXPECT_EQ(ul, 4000000000UL);
    EXPECT_TRUE(b1);
    EXPECT_FALSE(b2);
    EXPECT_EQ(d, 3.25e-7);
    EXPECT_EQ(s, ON_String("FeatureDef"));
    EXPECT_EQ(ws, ON_wString(u"K\u00f6rper"));
    ASSERT_EQ(flags2.Count(), 3);
    EXPECT_TRUE(flags2[0]);
    EXPECT_FALSE(flags2[1]);
    EXPECT_TRUE(flags2[2]);
    ASSERT_EQ(ints2.Count(), 3);
    EXPECT_EQ(ints2[1], -2);
    EXPECT_EQ(ints2[2], 2147483647);
    ASSERT_EQ(reals2.Count(), 3);
    EXPECT_TRUE(std::signbit(reals2[0]));
    EXPECT_EQ(reals2[1], 1e-300);
    EXPECT_TRUE(std::isinf(reals2[2]));
    ASSERT_EQ(texts2.Count(), 3);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(texts2[k], texts[k]);
    EXPECT_EQ(id2, id);
    EXPECT_EQ(ci2, ci);
}

TEST(ArchiveValues, NanSurvivesBitForBit)
{
    // A NaN is unequal even to itself, and its payload bits would be lost if it were replaced by
    // another NaN, so the bytes are compared.
    const double nan = std::nan("0x5");
    zh::MemoryArchive w;
    ASSERT_TRUE(w.WriteDouble(nan));
    zh::MemoryArchive r(w.Buffer());
    double d = 0;
    ASSERT_TRUE(r.ReadDouble(&d));
    EXPECT_EQ(std::memcmp(&d, &nan, sizeof d), 0);
}

// The layout, checked against bytes built by hand.
TEST(ArchiveValues, BytesFollowTheFixedLayout)
{
    struct Case {
        const char* what;
        std::function<bool(ON_BinaryArchive&)> write;
        Bytes expected;
    };
    // Low bytes come first throughout: -2 is 0xFFFFFFFE and starts with FE, 256 is 00 01 00 00,
    // and 1.0 is 0x3FF0000000000000 and so ends in F0 3F. In the wide text, U+20AC becomes AC 20.
    // The UUID is the exception, with its bytes in the order they are printed.
    const Case cases[] = {
        {"int", [](ON_BinaryArchive& a) { return a.WriteInt(0x01020304); }, {4, 3, 2, 1}},
        {"negative int", [](ON_BinaryArchive& a) { return a.WriteInt(-2); }, {0xFE, 0xFF, 0xFF, 0xFF}},
        {"long is 32 bits", [](ON_BinaryArchive& a) { return a.WriteLong(-1L); }, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"bool", [](ON_BinaryArchive& a) { return a.WriteBool(true) && a.WriteBool(false); }, {1, 0}},
        {"double 1.0", [](ON_BinaryArchive& a) { return a.WriteDouble(1.0); }, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
        {"narrow text", [](ON_BinaryArchive& a) { return a.WriteString("Ab"); }, {2, 0, 0, 0, 'A', 'b'}},
        {"null text", [](ON_BinaryArchive& a) { return a.WriteString(static_cast<const char*>(nullptr)); },
         {0, 0, 0, 0}},
        {"wide text", [](ON_BinaryArchive& a) { return a.WriteWideString(ON_wString(u"A\u20ac")); },
         {2, 0, 0, 0, 'A', 0, 0xAC, 0x20}},
        {"int array", [](ON_BinaryArchive& a) { return a.WriteArray(Ints({1, 256})); },
         {2, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0}},
        {"uuid in text order",
         [](ON_BinaryArchive& a) { return a.WriteUuid(ON_UuidFromString("00112233-4455-6677-8899-aabbccddeeff")); },
         {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF}},
        {"component index",
         [](ON_BinaryArchive& a) { return a.WriteComponentIndex(ON_COMPONENT_INDEX(ON_COMPONENT_INDEX::brep_face, 2)); },
         {3, 0, 0, 0, 2, 0, 0, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(Written(c.write), c.expected) << c.what;
}

TEST(ArchiveValues, LongOutsideThirtyTwoBitsIsRefused)
{
    // Where long has 32 bits no value can be out of range, and the shifts below would be wider
    // than the type. The skip leaves the test before they run.
    if (sizeof(long) <= 4) GTEST_SKIP() << "long is 32 bits here";
    zh::MemoryArchive w;
    // The low 32 bits of 2^40 and of 2^33 are all zero, so a writer that simply cut the value down
    // would store 0 and report success.
    EXPECT_FALSE(w.WriteLong(static_cast<long>(1) << 40));
    EXPECT_FALSE(w.WriteLong(static_cast<unsigned long>(1) << 33));
    EXPECT_EQ(w.Buffer().size(), 0u);
}

TEST(ArchiveValues, BoolByteOtherThanZeroOrOneFails)
{
    for (std::uint8_t byte : {2, 0x80, 0xFF}) {
        zh::MemoryArchive r(Bytes{byte});
        // Starts as true so that a failed read which stored false would be seen.
        bool b = true;
        EXPECT_FALSE(r.ReadBool(&b));
        EXPECT_TRUE(b);
        EXPECT_EQ(r.CurrentPosition(), 0u);
    }
    // A count of 3, then the elements 1, 2 and 0. The second is invalid, so the count and the
    // first element have already been taken when the read fails; the position must still go back
    // to 0, and the array must keep its single old element.
    zh::MemoryArchive r(Bytes{3, 0, 0, 0, 1, 2, 0});
    ON_SimpleArray<bool> a;
    a.Append(true);
    EXPECT_FALSE(r.ReadArray(a));
    EXPECT_EQ(a.Count(), 1);
    EXPECT_EQ(r.CurrentPosition(), 0u);
}

TEST(ArchiveValues, ComponentTypeOutsideItsRangeFails)
{
    zh::MemoryArchive w;
    // Type -1 lies just below the allowed range. All eight bytes are there, so the range check is
    // the only thing that can fail this read.
    ASSERT_TRUE(w.WriteInt(-1));
    ASSERT_TRUE(w.WriteInt(0));
    zh::MemoryArchive r(w.Buffer());
    ON_COMPONENT_INDEX ci(ON_COMPONENT_INDEX::brep_edge, 4);
    EXPECT_FALSE(r.ReadComponentIndex(ci));
    EXPECT_EQ(ci, ON_COMPONENT_INDEX(ON_COMPONENT_INDEX::brep_edge, 4));
    EXPECT_EQ(r.CurrentPosition(), 0u);
}

// Every value type read from every truncation of its bytes fails and consumes
// nothing; the whole buffer reads.
TEST(ArchiveValues, ReadOfATruncatedValueConsumesNothing)
{
    ON_ClassArray<ON_wString> texts;
    texts.Append(ON_wString(u"one"));
    texts.Append(ON_wString(u"two"));
    ON_SimpleArray<double> reals;
    reals.Append(1.5);
    reals.Append(2.5);
    ON_SimpleArray<bool> flags;
    flags.Append(true);
    // Pairs a writer with the reader for the same type. The readers use fresh local variables,
    // since only success and position matter here, not the value.
    struct Case {
        const char* what;
        std::function<bool(ON_BinaryArchive&)> write;
        std::function<bool(ON_BinaryArchive&)> read;
    };
    // The UUID may be a new one each time because no case compares values. The bool and double
    // arrays and the texts are captured by reference from the locals above.
    const Case cases[] = {
        {"int", [](ON_BinaryArchive& a) { return a.WriteInt(7); },
         [](ON_BinaryArchive& a) { int v; return a.ReadInt(&v); }},
        {"long", [](ON_BinaryArchive& a) { return a.WriteLong(7L); },
         [](ON_BinaryArchive& a) { long v; return a.ReadLong(&v); }},
        {"double", [](ON_BinaryArchive& a) { return a.WriteDouble(7.0); },
         [](ON_BinaryArchive& a) { double v; return a.ReadDouble(&v); }},
        {"text", [](ON_BinaryArchive& a) { return a.WriteString("ParList"); },
         [](ON_BinaryArchive& a) { ON_String v; return a.ReadString(v); }},
        {"wide text", [](ON_BinaryArchive& a) { return a.WriteWideString(ON_wString(u"Name")); },
         [](ON_BinaryArchive& a) { ON_wString v; return a.ReadWideString(v); }},
        {"bool array", [&](ON_BinaryArchive& a) { return a.WriteArray(flags); },
         [](ON_BinaryArchive& a) { ON_SimpleArray<bool> v; return a.ReadArray(v); }},
        {"int array", [](ON_BinaryArchive& a) { return a.WriteArray(Ints({4, 5, 6})); },
         [](ON_BinaryArchive& a) { ON_SimpleArray<int> v; return a.ReadArray(v); }},
        {"double array", [&](ON_BinaryArchive& a) { return a.WriteArray(reals); },
         [](ON_BinaryArchive& a) { ON_SimpleArray<double> v; return a.ReadArray(v); }},
        {"wide text array", [&](ON_BinaryArchive& a) { return a.WriteArray(texts); },
         [](ON_BinaryArchive& a) { ON_ClassArray<ON_wString> v; return a.ReadArray(v); }},
        {"uuid", [](ON_BinaryArchive& a) { return a.WriteUuid(ON_CreateId()); },
         [](ON_BinaryArchive& a) { ON_UUID v; return a.ReadUuid(v); }},
        {"component index",
         [](ON_BinaryArchive& a) { return a.WriteComponentIndex(ON_COMPONENT_INDEX(ON_COMPONENT_INDEX::brep_loop, 1)); },
         [](ON_BinaryArchive& a) { ON_COMPONENT_INDEX v; return a.ReadComponentIndex(v); }},
    };
    for (const Case& c : cases) {
        // Written once per case, so that each cut is taken from the same bytes.
        const Bytes full = Written(c.write);
        // Some cuts fall between elements. The wide text array has 4 + 10 + 10 = 24 bytes; cut at
        // 14, the count of 2 still passes the bound (two texts need at least 8 bytes and 10 are
        // left) and the first text reads, so the read fails only at the second text and must undo
        // the first.
        for (std::size_t cut = 0; cut < full.size(); ++cut) {
            zh::MemoryArchive r(Bytes(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(cut)));
            EXPECT_FALSE(c.read(r)) << c.what << " cut at " << cut;
            EXPECT_EQ(r.CurrentPosition(), 0u) << c.what << " cut at " << cut;
            EXPECT_EQ(r.BytesLeft(), cut);
        }
        // The uncut bytes have to read, otherwise a reader that always fails would pass the loop
        // above.
        zh::MemoryArchive r(full);
        EXPECT_TRUE(c.read(r)) << c.what;
        EXPECT_EQ(r.BytesLeft(), 0u) << c.what;
    }
}

TEST(ArchiveValues, FailedReadLeavesTheOutputAndTheNextReadWorks)
{
    // A wide-text array whose second element is cut short, followed by nothing.
    zh::MemoryArchive w;
    // Builds the array by hand: the count 2, the text "ab" in 8 bytes, then a text that claims 5
    // units (10 bytes) with a single byte behind it. The count passes the bound because 13 bytes
    // follow and two texts need at least 8.
    ASSERT_TRUE(w.WriteInt(2));
    ASSERT_TRUE(w.WriteWideString(ON_wString(u"ab")));
    ASSERT_TRUE(w.WriteInt(5));
    ASSERT_TRUE(w.WriteChar('x'));
    zh::MemoryArchive r(w.Buffer());
    ON_ClassArray<ON_wString> v;
    v.Append(ON_wString(u"kept"));
    EXPECT_FALSE(r.ReadArray(v));
    // The first element had been read before the second failed. It must not reach the output, so
    // the elements are gathered apart or taken back.
    ASSERT_EQ(v.Count(), 1);
    EXPECT_EQ(v[0], ON_wString(u"kept"));
    // Not sticky: the same bytes read as plain values from the same place.
    int count = 0;
    ON_wString first;
    // Reads from offset 0 again, which works only if the failed array read gave back the count and
    // the first text.
    EXPECT_TRUE(r.ReadInt(&count));
    EXPECT_EQ(count, 2);
    EXPECT_TRUE(r.ReadWideString(first));
    EXPECT_EQ(first, ON_wString(u"ab"));
}

TEST(ArchiveValues, HugeCountsFailBeforeAnyAllocation)
{
    // A count field of 0xFFFFFFF0 followed by a few bytes, for each counted type.
    const Bytes bytes = {0xF0, 0xFF, 0xFF, 0xFF, 1, 2, 3, 4, 5, 6, 7, 8};
    // Only 8 bytes follow the count, so it is too large even for one-byte elements. Trusting it
    // would ask for about 4 GB or more.
    const std::vector<std::function<bool(ON_BinaryArchive&)>> reads = {
        [](ON_BinaryArchive& a) { ON_String v; return a.ReadString(v); },
        [](ON_BinaryArchive& a) { ON_wString v; return a.ReadWideString(v); },
        [](ON_BinaryArchive& a) { ON_SimpleArray<bool> v; return a.ReadArray(v); },
        [](ON_BinaryArchive& a) { ON_SimpleArray<int> v; return a.ReadArray(v); },
        [](ON_BinaryArchive& a) { ON_SimpleArray<double> v; return a.ReadArray(v); },
        [](ON_BinaryArchive& a) { ON_ClassArray<ON_wString> v; return a.ReadArray(v); },
    };
    for (std::size_t k = 0; k < reads.size(); ++k) {
        // The archive is set up before the probe starts, so its own allocations are not counted.
        zh::MemoryArchive r = zh::MemoryArchive::View(bytes.data(), bytes.size());
        OrvaneTesting::AllocationProbe probe;
        const bool ok = reads[k](r);
        // The count is taken before the expectations, because those may allocate themselves when
        // they build a message.
        const long allocations = probe.Count();
        EXPECT_FALSE(ok) << "read " << k;
        EXPECT_EQ(allocations, 0) << "read " << k;
        EXPECT_EQ(r.CurrentPosition(), 0u);
    }
    // A count the bytes can just hold still reads.
    zh::MemoryArchive r(Bytes{2, 0, 0, 0, 'o', 'k'});
    // Two characters are claimed and exactly two bytes remain, the largest count that is allowed.
    ON_String s;
    EXPECT_TRUE(r.ReadString(s));
    EXPECT_EQ(s, ON_String("ok"));
}

// The bound is the bytes left divided by the size of one element: a count one
// above what the bytes can hold, or one whose size in bytes wraps around 32
// bits, fails before anything is allocated and consumes nothing, while the
// count the bytes can just hold reads.
TEST(ArchiveValues, CountsJustAboveWhatTheBytesHoldFailBeforeAnyAllocation)
{
    // The element size serves both to size the body and to work out the counts that wrap. A wide
    // text in an array counts as 4, since an empty one is nothing but its own unit count.
    struct Case {
        const char* what;
        std::uint32_t element;  // bytes of one element (at least, for texts in an array)
        std::function<bool(ON_BinaryArchive&)> read;
    };
    const std::vector<Case> cases = {
        {"narrow text", 1, [](ON_BinaryArchive& a) { ON_String v; return a.ReadString(v); }},
        {"wide text", 2, [](ON_BinaryArchive& a) { ON_wString v; return a.ReadWideString(v); }},
        {"bools", 1, [](ON_BinaryArchive& a) { ON_SimpleArray<bool> v; return a.ReadArray(v); }},
        {"ints", 4, [](ON_BinaryArchive& a) { ON_SimpleArray<int> v; return a.ReadArray(v); }},
        {"doubles", 8, [](ON_BinaryArchive& a) { ON_SimpleArray<double> v; return a.ReadArray(v); }},
        {"wide texts", 4, [](ON_BinaryArchive& a) { ON_ClassArray<ON_wString> v; return a.ReadArray(v); }},
    };
    const std::uint32_t held = 5;  // elements the bytes after the count hold
    for (const Case& c : cases) {
        // Zero bytes: false, 0, 0.0, empty texts, all valid elements.
        const Bytes body(static_cast<std::size_t>(held) * c.element, 0);
        // With 5 elements held these are 6 and 10. The wrapping count added below is, for ints,
        // 2^32 / 4 + 1 = 1073741825; times 4 that is 4 in 32 bits, which would seem to fit the 20
        // bytes. One-byte elements are left out because their size cannot wrap, and the formula
        // would give them a count of 1, which reads.
        std::vector<std::uint32_t> too_many = {held + 1, 2 * held};
        // n * element wraps to a small number in 32 bits.
        if (c.element > 1) too_many.push_back(static_cast<std::uint32_t>((std::uint64_t{1} << 32) / c.element) + 1);
        for (std::uint32_t count : too_many) {
            // The count is laid out by hand, low byte first, as the archive stores it.
            Bytes bytes = {static_cast<std::uint8_t>(count), static_cast<std::uint8_t>(count >> 8),
                           static_cast<std::uint8_t>(count >> 16), static_cast<std::uint8_t>(count >> 24)};
            bytes.insert(bytes.end(), body.begin(), body.end());
            zh::MemoryArchive r = zh::MemoryArchive::View(bytes.data(), bytes.size());
            // As above, the probe starts once the buffer and the archive exist and is read before
            // the expectations run.
            OrvaneTesting::AllocationProbe probe;
            const bool ok = c.read(r);
            const long allocations = probe.Count();
            EXPECT_FALSE(ok) << c.what << " " << count;
            EXPECT_EQ(allocations, 0) << c.what << " " << count;
            EXPECT_EQ(r.CurrentPosition(), 0u) << c.what << " " << count;
        }
        // The count of 5 fits the lowest byte, so the other three are zero.
        Bytes bytes = {static_cast<std::uint8_t>(held), 0, 0, 0};
        bytes.insert(bytes.end(), body.begin(), body.end());
        zh::MemoryArchive r = zh::MemoryArchive::View(bytes.data(), bytes.size());
        EXPECT_TRUE(c.read(r)) << c.what;
        // Success must also use up the whole body. For the wide texts, 20 zero bytes are five
        // empty texts of 4 bytes each.
        EXPECT_EQ(r.CurrentPosition(), bytes.size()) << c.what;
    }
}

TEST(ArchiveValues, ModesAreKeptApart)
{
    // The constructor decides the mode: without arguments the archive writes, from bytes it reads.
    zh::MemoryArchive w;
    int v = 0;
    EXPECT_FALSE(w.ReadInt(&v));
    zh::MemoryArchive r(Bytes{1, 0, 0, 0});
    EXPECT_FALSE(r.WriteInt(1));
    // The refused write must not disturb the reading position, so the int at the start still
    // reads.
    EXPECT_TRUE(r.ReadInt(&v));
    EXPECT_EQ(v, 1);
}

TEST(ArchiveValues, WriteFailureLeavesNothingOfTheValue)
{
    zh::MemoryArchive w;
    ASSERT_TRUE(w.WriteInt(9));
    // Four bytes are in the buffer, so six more are allowed. The text needs 4 + 15 = 19: its count
    // alone would fit, and must not be left behind when the characters don't.
    w.SetWriteLimit(10);
    EXPECT_FALSE(w.WriteString("longer than six"));
    EXPECT_EQ(w.Buffer().size(), 4u);
    ON_ClassArray<ON_wString> texts;
    texts.Append(ON_wString(u"a"));
    texts.Append(ON_wString(u"bcdefg"));
    // Here the array count fits, up to 8 bytes, but the first text needs 6 more and would reach
    // 14. The count has to be dropped again.
    EXPECT_FALSE(w.WriteArray(texts));
    EXPECT_EQ(w.Buffer().size(), 4u);
    // The limit of 10 still holds, and 4 + 4 = 8 is within it. An earlier failed write does not
    // block later ones that fit.
    EXPECT_TRUE(w.WriteInt(1));
    EXPECT_EQ(w.Buffer().size(), 8u);
}

}  // namespace
