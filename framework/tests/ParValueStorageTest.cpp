/*
 * Checks a value holder that has one alternative active at a time, from bool and int to vectors of
 * texts. Setters and the Edit calls choose the active alternative, and the tests read it back
 * through the index, the GetIf pointers and the counts. Equality is tested as a table of pairs,
 * since it depends on the alternative first and on the value second. NaN and texts with an
 * embedded zero get tests of their own because their equality is not plain sameness of content.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "framework/HevKrParValueStorage.h"

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Builds a storage holding a vector in one expression, so the case table can use it as an
// initializer; an empty argument still selects the vector alternative.
HevKrParValueStorage Ints(std::vector<std::int32_t> v) {
    HevKrParValueStorage s;
    s.SetInts(v);
    return s;
}
HevKrParValueStorage Doubles(std::vector<double> v) {
    HevKrParValueStorage s;
    s.SetDoubles(v);
    return s;
}

}  // namespace

TEST(ParValueStorage, StartsAsBoolFalse) {
    HevKrParValueStorage s;
    EXPECT_EQ(s.GetIndex(), HevKrParAltBool);
    ASSERT_NE(s.GetIfBool(), nullptr);
    EXPECT_FALSE(*s.GetIfBool());
}

// One storage goes through all the setters, so each call after the first has to replace a
// different active alternative. The closing null check shows that the int set at the start is no
// longer reachable once a bool is active.
TEST(ParValueStorage, EachSetterSelectsItsAlternative) {
    HevKrParValueStorage s;
    int target = 0;
    s.SetInt(5);
    EXPECT_EQ(s.GetIndex(), HevKrParAltInt);
    s.SetPointer(&target);
    EXPECT_EQ(s.GetIndex(), HevKrParAltPointer);
    s.SetDouble(1.5);
    EXPECT_EQ(s.GetIndex(), HevKrParAltDouble);
    s.SetString(HevKrString("abc"));
    EXPECT_EQ(s.GetIndex(), HevKrParAltString);
    s.SetWString(HevKrWString(u"abc"));
    EXPECT_EQ(s.GetIndex(), HevKrParAltWString);
    s.SetInts({1});
    EXPECT_EQ(s.GetIndex(), HevKrParAltInts);
    s.SetDoubles({1.0});
    EXPECT_EQ(s.GetIndex(), HevKrParAltDoubles);
    s.SetWStrings({HevKrWString(u"a")});
    EXPECT_EQ(s.GetIndex(), HevKrParAltWStrings);
    s.SetStdStrings({"a"});
    EXPECT_EQ(s.GetIndex(), HevKrParAltStdStrings);
    s.SetBool(true);
    EXPECT_EQ(s.GetIndex(), HevKrParAltBool);
    EXPECT_EQ(s.GetIfInt(), nullptr);
}

TEST(ParValueStorage, EditOnAnotherAlternativeGivesAnEmptyVectorAndLosesTheOldValue) {
    HevKrParValueStorage s;
    s.SetInt(5);
    // Asking to edit an inactive alternative switches to it: the int 5 is dropped, not converted
    // to a first element.
    std::vector<double>& doubles = s.EditDoubles();
    EXPECT_TRUE(doubles.empty());
    EXPECT_EQ(s.GetIndex(), HevKrParAltDoubles);
    EXPECT_EQ(s.GetIfInt(), nullptr);
    // The reference points into the storage, so the push is visible to the count without setting
    // the vector again.
    doubles.push_back(2.0);
    EXPECT_EQ(s.CountDoubles(), 1);
}

TEST(ParValueStorage, EditOnTheSameAlternativeKeepsTheElements) {
    HevKrParValueStorage s;
    s.SetInts({1, 2, 3});
    // The vector alternative is already active, so Edit hands out the existing elements and 1, 2,
    // 3 becomes 1, 2, 3, 4.
    s.EditInts().push_back(4);
    EXPECT_EQ(*s.GetIfInts(), (std::vector<std::int32_t>{1, 2, 3, 4}));
    s.SetWStrings({HevKrWString(u"x")});
    s.EditWStrings().push_back(HevKrWString(u"y"));
    EXPECT_EQ(s.CountWStrings(), 2);
    s.SetStdStrings({"x"});
    s.EditStdStrings().push_back("y");
    EXPECT_EQ(s.CountStdStrings(), 2);
}

TEST(ParValueStorage, CountsAnswerOnlyForTheirOwnAlternative) {
    // Ten doubles are held, yet the other counts give 0: a count asked of an inactive alternative
    // is zero, not the length of whatever is held.
    HevKrParValueStorage s = Doubles(std::vector<double>(10, 1.0));
    EXPECT_EQ(s.CountDoubles(), 10);
    EXPECT_EQ(s.CountWStrings(), 0);
    EXPECT_EQ(s.CountInts(), 0);
    EXPECT_EQ(s.CountStdStrings(), 0);
}

TEST(ParValueStorage, EqualityByAlternativeAndValue) {
    struct Case {
        const char* what;
        HevKrParValueStorage a;
        HevKrParValueStorage b;
        bool equal;
    };
    // Runs one setter call on a fresh storage and returns it. The parameter is generic because
    // each lambda in the table has its own type.
    auto make = [](auto setter) {
        HevKrParValueStorage s;
        setter(s);
        return s;
    };
    // Both hold 0, so the two pointer cases can differ only by address, which shows that the
    // pointed-to values are not compared.
    int x = 0;
    int y = 0;
    // Pairs of unlike alternatives are unequal even when their contents look alike, such as int 0
    // and double 0.0, or two empty vectors. Within one alternative doubles follow the language's
    // own comparison: 0.0 equals -0.0 and NaN equals nothing, also as elements of a vector.
    const std::vector<Case> cases = {
        {"int 0 vs bool false", make([](auto& s) { s.SetInt(0); }), make([](auto& s) { s.SetBool(false); }), false},
        {"bool true vs bool true", make([](auto& s) { s.SetBool(true); }), make([](auto& s) { s.SetBool(true); }), true},
        {"int 3 vs int 4", make([](auto& s) { s.SetInt(3); }), make([](auto& s) { s.SetInt(4); }), false},
        {"same pointer", make([&](auto& s) { s.SetPointer(&x); }), make([&](auto& s) { s.SetPointer(&x); }), true},
        {"other pointer", make([&](auto& s) { s.SetPointer(&x); }), make([&](auto& s) { s.SetPointer(&y); }), false},
        {"NaN vs NaN", make([](auto& s) { s.SetDouble(kNaN); }), make([](auto& s) { s.SetDouble(kNaN); }), false},
        {"0.0 vs -0.0", make([](auto& s) { s.SetDouble(0.0); }), make([](auto& s) { s.SetDouble(-0.0); }), true},
        {"double 0 vs int 0", make([](auto& s) { s.SetDouble(0.0); }), make([](auto& s) { s.SetInt(0); }), false},
        {"narrow abc", make([](auto& s) { s.SetString(HevKrString("abc")); }),
         make([](auto& s) { s.SetString(HevKrString("abc")); }), true},
        {"narrow vs wide text", make([](auto& s) { s.SetString(HevKrString("abc")); }),
         make([](auto& s) { s.SetWString(HevKrWString(u"abc")); }), false},
        {"wide ab vs abc", make([](auto& s) { s.SetWString(HevKrWString(u"ab")); }),
         make([](auto& s) { s.SetWString(HevKrWString(u"abc")); }), false},
        {"int vectors", Ints({1, 2}), Ints({1, 2}), true},
        {"int vectors of other length", Ints({1, 2}), Ints({1, 2, 0}), false},
        {"empty int vs empty double vector", Ints({}), Doubles({}), false},
        {"double vector with NaN", Doubles({1.0, kNaN}), Doubles({1.0, kNaN}), false},
        {"double vectors", Doubles({1.0, -0.0}), Doubles({1.0, 0.0}), true},
        {"text vectors", make([](auto& s) { s.SetWStrings({HevKrWString(u"a"), HevKrWString(u"b")}); }),
         make([](auto& s) { s.SetWStrings({HevKrWString(u"a"), HevKrWString(u"b")}); }), true},
        {"text vectors differ", make([](auto& s) { s.SetWStrings({HevKrWString(u"a")}); }),
         make([](auto& s) { s.SetWStrings({HevKrWString(u"A")}); }), false},
        {"standard strings", make([](auto& s) { s.SetStdStrings({"a", "b"}); }),
         make([](auto& s) { s.SetStdStrings({"a", "b"}); }), true},
        {"standard strings of other length", make([](auto& s) { s.SetStdStrings({"a"}); }),
         make([](auto& s) { s.SetStdStrings({"a", "b"}); }), false},
    };
    // Each pair is compared in both orders and with both operators, so an asymmetric equality or
    // an inequality out of step with it fails here.
    for (const Case& c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal) << c.what;
        EXPECT_EQ(c.a != c.b, !c.equal) << c.what;
        EXPECT_EQ(c.b == c.a, c.equal) << c.what << " (swapped)";
    }
}

TEST(ParValueStorage, ACopyOfNaNIsNotEqualToItselfButAnIntVectorAlwaysIs) {
    HevKrParValueStorage nan;
    nan.SetDouble(kNaN);
    const HevKrParValueStorage nanCopy = nan;
    EXPECT_FALSE(nan == nanCopy);
    // The same object stands on both sides, so a shortcut that calls identical addresses equal
    // would break this expectation.
    EXPECT_FALSE(nan == nan);

    // One NaN element is enough to make the whole vector unequal to itself.
    const HevKrParValueStorage vector = Doubles({kNaN});
    EXPECT_FALSE(vector == vector);

    const HevKrParValueStorage ints = Ints({7, -1, 0});
    const HevKrParValueStorage intsCopy = ints;
    EXPECT_TRUE(ints == intsCopy);
}

TEST(ParValueStorage, TextsUseTheStringsOwnEquality) {
    // The framework strings compare up to the first zero character.
    HevKrParValueStorage a;
    // The length 4 is passed explicitly because the zero inside the literal would end a text
    // measured by its terminator. What follows the zero, b and c, does not count in the
    // comparison, so this equals the plain one-letter text.
    a.SetString(HevKrString("a\0bc", 4));
    HevKrParValueStorage b;
    b.SetString(HevKrString("a"));
    EXPECT_TRUE(a == b);
}
