#include "framework/HevKrString.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

HevKrString Repeat(char c, int n) { return HevKrString(std::string(static_cast<std::size_t>(n), c).c_str()); }

void ExpectInvariants(const HevKrString& s) {
    ASSERT_NE(s.GetData(), nullptr);
    EXPECT_GE(s.GetCapacity(), 30);
    EXPECT_LE(s.GetLength(), s.GetCapacity());
    EXPECT_EQ(s.GetData()[s.GetLength()], '\0');
}

}  // namespace

TEST(String, DefaultIsEmptyWithCapacityThirty) {
    HevKrString s;
    EXPECT_EQ(s.GetLength(), 0);
    EXPECT_EQ(s.GetCapacity(), 30);
    EXPECT_EQ(s.GetData()[0], '\0');
    HevKrWString w;
    EXPECT_EQ(w.GetLength(), 0);
    EXPECT_EQ(w.GetCapacity(), 30);
    EXPECT_EQ(w.GetData()[0], u'\0');
}

TEST(String, NullTextsGiveTheEmptyString) {
    const char* none = nullptr;
    HevKrString a(none);
    HevKrString b(none, 5);
    ExpectInvariants(a);
    ExpectInvariants(b);
    EXPECT_EQ(a.GetLength(), 0);
    EXPECT_EQ(b.GetLength(), 0);
    HevKrString c("abc");
    c = none;
    EXPECT_EQ(c.GetLength(), 0);
    c.Append(none);
    c.Append(none, 3);
    EXPECT_EQ(c.GetLength(), 0);
}

TEST(String, AppendGrowthRule) {
    struct Case {
        int startLength;
        int appendCount;
        int expectedCapacity;
    };
    // Start: a string built from startLength characters (capacity max(n, 30)).
    const Case cases[] = {
        {30, 1, 61},    // overflow by one: slack of 30
        {0, 100, 100},  // overflow by more than 30: exact
        {0, 30, 60},    // reaching the capacity reallocates, with slack
        {0, 29, 30},    // room left: no reallocation
        {0, 60, 90},    // overflow by exactly 30: still slack
        {0, 61, 61},    // overflow by 31: exact
    };
    for (const Case& c : cases) {
        HevKrString s = Repeat('x', c.startLength);
        s.Append(std::string(static_cast<std::size_t>(c.appendCount), 'y').c_str());
        EXPECT_EQ(s.GetLength(), c.startLength + c.appendCount);
        EXPECT_EQ(s.GetCapacity(), c.expectedCapacity) << c.startLength << "+" << c.appendCount;
        ExpectInvariants(s);
    }
}

TEST(String, AppendAtFullCapacityReallocatesEvenForNothing) {
    HevKrString s = Repeat('x', 30);
    ASSERT_EQ(s.GetCapacity(), 30);
    const HevKrString keep(s);
    s.Append("", 0);
    EXPECT_EQ(s.GetCapacity(), 60);
    EXPECT_EQ(s.GetLength(), 30);
    EXPECT_EQ(s, keep);
    HevKrWString w(std::u16string(30, u'x').c_str());
    w.Append(u"", 0);
    EXPECT_EQ(w.GetCapacity(), 60);
}

TEST(String, AssignExactRule) {
    HevKrString s;
    s = std::string(40, 'a').c_str();
    EXPECT_EQ(s.GetCapacity(), 40);
    s = std::string(10, 'b').c_str();
    EXPECT_EQ(s.GetCapacity(), 40);
    EXPECT_EQ(s.GetLength(), 10);
    // Reaching the capacity replaces the buffer, sized exactly.
    s = std::string(40, 'c').c_str();
    EXPECT_EQ(s.GetCapacity(), 40);
    ExpectInvariants(s);
    // A copy is sized by the exact rule, not by the source's capacity.
    HevKrString big = Repeat('d', 100);
    big = "short";
    EXPECT_EQ(big.GetCapacity(), 100);
    HevKrString copy(big);
    EXPECT_EQ(copy.GetCapacity(), 30);
    EXPECT_EQ(copy, "short");
}

TEST(String, ResetKeepsOrReplacesTheBuffer) {
    HevKrString s = Repeat('x', 40);
    s.Reset(39);
    EXPECT_EQ(s.GetCapacity(), 40);
    EXPECT_EQ(s.GetLength(), 0);
    EXPECT_EQ(s.GetData()[0], '\0');
    s.Reset(40);
    EXPECT_EQ(s.GetCapacity(), 40);  // replaced, same size
    s.Reset(10);
    EXPECT_EQ(s.GetCapacity(), 40);
    s.Reset(50);
    EXPECT_EQ(s.GetCapacity(), 50);
    s.Clear();
    EXPECT_EQ(s.GetCapacity(), 30);
    EXPECT_EQ(s.GetLength(), 0);
}

TEST(String, ReserveKeepsContent) {
    HevKrString s("abc");
    s.Reserve(10);
    EXPECT_EQ(s.GetCapacity(), 30);
    s.Reserve(30);
    EXPECT_EQ(s.GetCapacity(), 60);
    EXPECT_EQ(s, "abc");
    s.Reserve(200);
    EXPECT_EQ(s.GetCapacity(), 200);
    EXPECT_EQ(s.GetLength(), 3);
    EXPECT_EQ(s, "abc");
    HevKrWString w(u"abc");
    w.Reserve(100);
    EXPECT_EQ(w.GetCapacity(), 100);
    EXPECT_EQ(w, u"abc");
}

TEST(String, ComparisonRanks) {
    EXPECT_EQ(HevKrString("abc").Compare("abd"), -1);
    EXPECT_EQ(HevKrString("abd").Compare("abc"), 1);
    EXPECT_EQ(HevKrString("ab").Compare("abc"), -1);
    EXPECT_EQ(HevKrString("abc").Compare("ab"), 1);
    EXPECT_EQ(HevKrString("abc").Compare("abc"), 0);
    EXPECT_TRUE(HevKrString("abc") < HevKrString("abd"));
    EXPECT_TRUE(HevKrString("abc") <= "abc");
    EXPECT_TRUE(HevKrString("b") > "a");
    EXPECT_TRUE(HevKrString("b") >= "b");
    EXPECT_TRUE(HevKrString("b") != "a");
    // Bytes compare unsigned: 0xE9 ranks after 'z'.
    EXPECT_TRUE(HevKrString("\xE9") > "z");
    EXPECT_TRUE(HevKrWString(u"\u0141") > u"z");
}

TEST(String, MovedFromStringsCompareAndStayUsable) {
    HevKrString a("x");
    HevKrString taken(std::move(a));
    EXPECT_EQ(a.GetData(), nullptr);  // a moved-from string has no buffer
    EXPECT_EQ(a.GetLength(), 0);
    EXPECT_EQ(a.GetCapacity(), 0);
    HevKrString empty;
    EXPECT_TRUE(a < empty);
    EXPECT_TRUE(empty > a);
    HevKrString b("y");
    HevKrString other(std::move(b));
    EXPECT_TRUE(a == b);
    const char* none = nullptr;
    EXPECT_EQ(a.Compare(none), 0);
    EXPECT_EQ(empty.Compare(none), 1);
    EXPECT_EQ(a.ToStdString(), "");
    // Append, assignment and copy accept it.
    HevKrString c(a);
    EXPECT_EQ(c.GetCapacity(), 30);
    a.Append("hello");
    EXPECT_EQ(a, "hello");
    ExpectInvariants(a);
    b = "z";
    EXPECT_EQ(b, "z");

    HevKrWString w(u"x");
    HevKrWString wt(std::move(w));
    EXPECT_TRUE(w < HevKrWString());
    w.Append(u"ok");
    EXPECT_EQ(w, u"ok");
}

TEST(String, EmbeddedZeroCountsInLengthButNotInComparison) {
    const char bytes[] = {'a', '\0', 'b', 'c'};
    HevKrString s(bytes, 4);
    EXPECT_EQ(s.GetLength(), 4);
    EXPECT_EQ(s, "a");
    EXPECT_EQ(s.ToStdString(), std::string(bytes, 4));
}

TEST(String, NarrowGrowthDropsBytesAfterAZeroButWideKeepsThem) {
    const char bytes[] = {'a', '\0', 'b', 'c'};
    HevKrString s(bytes, 4);
    s.Append(std::string(40, 'x').c_str());  // forces a new buffer
    EXPECT_EQ(s.GetLength(), 44);
    EXPECT_EQ(s.ToStdString().substr(0, 4), std::string("a\0\0\0", 4));
    EXPECT_EQ(s.GetAt(4), 'x');

    const char16_t wide[] = {u'a', u'\0', u'b', u'c'};
    HevKrWString w(wide, 4);
    w.Append(std::u16string(40, u'x').c_str());
    EXPECT_EQ(w.GetLength(), 44);
    EXPECT_EQ(w.ToStdWString().substr(0, 4), std::u16string(wide, 4));
}

TEST(String, AppendWithoutGrowthKeepsEmbeddedZeros) {
    const char bytes[] = {'a', '\0', 'b'};
    HevKrString s(bytes, 3);
    s.Append("c");
    EXPECT_EQ(s.ToStdString(), std::string("a\0bc", 4));
}

TEST(String, AppendOfItselfAcrossGrowth) {
    HevKrString s = Repeat('a', 29);
    s.Append(s);
    EXPECT_EQ(s.GetLength(), 58);
    EXPECT_EQ(s.ToStdString(), std::string(58, 'a'));
    HevKrWString w(u"ab");
    for (int i = 0; i < 5; ++i) {
        w += w;
    }
    EXPECT_EQ(w.GetLength(), 64);
}

TEST(String, ConcatenationAndAssignment) {
    HevKrString a("foo");
    HevKrString b = a + "bar";
    EXPECT_EQ(b, "foobar");
    EXPECT_EQ(a + b, "foofoobar");
    a += "!";
    a += HevKrString("?");
    EXPECT_EQ(a, "foo!?");
    HevKrString c;
    c.Assign("xyz", 2);
    EXPECT_EQ(c, "xy");
    c.Assign(a);
    EXPECT_EQ(c, a);
    c.Swap(b);
    EXPECT_EQ(c, "foobar");
    EXPECT_EQ(b, "foo!?");
    HevKrWString w(u"x");
    EXPECT_EQ(w + u"y" + HevKrWString(u"z"), u"xyz");
}

TEST(String, MidCases) {
    const HevKrString s("abcdef");
    struct Case {
        int first;
        int last;  // -1: to the end
        const char* expected;
    };
    const Case cases[] = {
        {2, -1, "cdef"}, {2, 4, "cd"}, {2, 99, "cdef"}, {6, -1, ""}, {9, -1, ""}, {3, 2, ""}, {0, 6, "abcdef"},
    };
    for (const Case& c : cases) {
        const HevKrString m = c.last < 0 ? s.Mid(c.first) : s.Mid(c.first, c.last);
        EXPECT_EQ(m, c.expected) << c.first << "," << c.last;
        EXPECT_EQ(m.GetLength(), static_cast<int>(std::string(c.expected).size()));
        EXPECT_EQ(m.GetCapacity(), 30);
    }
    const HevKrWString w(u"abcdef");
    EXPECT_EQ(w.Mid(2, 4), u"cd");
    EXPECT_EQ(w.Mid(2), u"cdef");
    EXPECT_EQ(w.Mid(6).GetLength(), 0);
    // A long result is sized exactly.
    EXPECT_EQ(Repeat('q', 80).Mid(10).GetCapacity(), 70);
}

TEST(String, ReplaceAndAccess) {
    HevKrString s("a/b/c");
    EXPECT_EQ(s.Replace('/', '\\'), 5);
    EXPECT_EQ(s, "a\\b\\c");
    s.At(0) = 'Z';
    EXPECT_EQ(s.GetAt(0), 'Z');
    HevKrString high("\xFF");
    EXPECT_EQ(high.GetAt(0), 0xFF);
}

TEST(String, WideningAndNarrowing) {
    HevKrWString w("abc");
    EXPECT_EQ(w, u"abc");
    EXPECT_EQ(HevKrString(w), "abc");
    const char16_t barredL[] = {0x0141, 0};
    EXPECT_EQ(HevKrString(barredL).GetAt(0), 0x41);
    // Every byte survives widening and narrowing.
    for (int b = 1; b < 256; ++b) {
        const char text[] = {static_cast<char>(b), 0};
        const HevKrWString wide(text);
        EXPECT_EQ(wide.GetAt(0), static_cast<char16_t>(b));
        EXPECT_EQ(HevKrString(wide).GetAt(0), b);
    }
    // The class-to-class conversions keep embedded zeros.
    const char bytes[] = {'a', '\0', 'b'};
    const HevKrWString fromClass{HevKrString(bytes, 3)};
    EXPECT_EQ(fromClass.GetLength(), 3);
    EXPECT_EQ(fromClass.GetAt(2), u'b');
}
