// The curve family's block of the kernel text dump: round trips (also under
// a comma-decimal locale and with lines longer than one read piece), the
// exact line layout, and damaged blocks, which are refused without reading or
// writing out of bounds and leave the family as it was.
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "framework/HevKrFile.h"
#include "framework/HevKrString.h"
#include "testing/OrvaneTesting.h"

#include <gtest/gtest.h>

#include "kernel/curves/tests/DumpTestSupport.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using Values = std::vector<double>;

// As the count comes from knots, a shorter mults would be read past its end.
KrxKnotVector NurbsDumpKnots(int order, const std::vector<double>& knots, const std::vector<int>& mults) {
    return KrxKnotVector(order, static_cast<int>(knots.size()), knots.data(), mults.data());
}

// The argument dimension is the storage dimension, so for a rational family the last value of each
// point is the weight. Weights are 0.5 + 0.1 (i + f) and are not scaled, so they stay positive
// even with a negative scale. The sines give coordinates with more digits than the dump writes,
// which makes its rounding visible. The knots give 4 + 1 + 4 - 4 = 5 control points per form.
KrxNurbsMonoForm NurbsDumpFamily(int dimension, int forms, bool rational, double scale = 1.0) {
    KrxKnotVector kv = NurbsDumpKnots(4, {0.0, 0.35, 1.0}, {4, 1, 4});
    Values values;
    for (int i = 0; i < kv.GetNumberOfControlPoints(); ++i) {
        for (int f = 0; f < forms; ++f) {
            for (int c = 0; c < dimension; ++c) {
                const bool weight = rational && c == dimension - 1;
                values.push_back(weight ? 0.5 + 0.1 * (i + f) : scale * std::sin(1.0 + 3.1 * i + 1.7 * f + 0.9 * c));
            }
        }
    }
    return KrxNurbsMonoForm(values, kv, dimension, forms, rational);
}

// The inner scope destroys the file object before the bytes are read back, so that the text is
// complete on disk by then.
std::string WriteText(const KrxNurbsMonoForm& f, const OrvaneTesting::TempDir& dir) {
    const std::string path = dir.File("family.txt").string();
    {
        HevKrFile file(path.c_str(), false, false, false);
        f.Write(file);
    }
    return OrvaneTesting::ReadFileBytes(path);
}

// With header true, Read expects the key line KrxNurbsMonoForm first; with false, the text has to
// start at the line after it. The result is that of Read, and f is passed by reference so that
// callers can also check what a refused read left in it.
bool NurbsDumpReadFromFile(KrxNurbsMonoForm& f, const std::string& text, const OrvaneTesting::TempDir& dir, bool header) {
    const std::string path = dir.File("in.txt").string();
    OrvaneTesting::WriteFileBytes(path, text);
    HevKrFile in(path.c_str(), true, false, false);
    return f.Read(in, header);
}

// The tolerance applies to the family comparison. Lambda and extrapolation are compared exactly,
// which works because the tests use short decimals such as 0.37 that survive twelve digits
// unchanged.
void ExpectSameFamily(const KrxNurbsMonoForm& a, const KrxNurbsMonoForm& b, double tol) {
    EXPECT_TRUE(a.IsEqual(b, tol));
    EXPECT_EQ(a.GetNumberOfForms(), b.GetNumberOfForms());
    EXPECT_EQ(a.IsRational(), b.IsRational());
    EXPECT_EQ(a.GetStorageDimension(), b.GetStorageDimension());
    EXPECT_EQ(a.GetLambda(), b.GetLambda());
    EXPECT_EQ(a.GetExtrapolation(), b.GetExtrapolation());
    EXPECT_TRUE(a.GetKnotVectorConst().IsEqual(b.GetKnotVectorConst()));
}

TEST(NurbsDump, RoundTripKeepsTwelveDigits) {
    for (bool rational : {false, true}) {
        SCOPED_TRACE(rational ? "rational" : "polynomial");
        OrvaneTesting::TempDir dir;
        KrxNurbsMonoForm f = NurbsDumpFamily(rational ? 4 : 3, 3, rational, 9.0);
        f.SetLambda(0.37);
        // BlockLayout shows 1 written for a family whose extrapolation was not set, so 0 here can
        // only come back if the line is really read.
        f.SetExtrapolation(0);
        const std::string text = WriteText(f, dir);
        KrxNurbsMonoForm back;
        ASSERT_TRUE(NurbsDumpReadFromFile(back, text, dir, true));
        // With scale 9 the coordinates stay below 10, where twelve digits leave an error of at
        // most about 5e-12: inside this tolerance, but well above the 1e-14 below.
        ExpectSameFamily(back, f, 1e-10);
        EXPECT_FALSE(back.IsEqual(f, 1e-14));  // 12 significant digits only
    }
}

TEST(NurbsDump, BlockLayout) {
    OrvaneTesting::TempDir dir;
    // Two control points of four values each, chosen so that their printed form is short and
    // exact.
    KrxNurbsMonoForm f(Values{1.0, 2.0, 3.0, 1.0, 0.5, 0.5, 0.5, 0.5}, KrxKnotVector(2, 0.0, 1.0, 0.001), 4, 1, true);
    f.SetLambda(0.0);
    const std::string text = WriteText(f, dir);
    const std::string expectedHead =
        "KrxNurbsMonoForm\nNumber of Forms = 1\nDimension = 4\nForm KnotVector\nKrxKnotVector\n";
    EXPECT_EQ(text.compare(0, expectedHead.size(), expectedHead), 0) << text;
    // Searched for instead of compared from the start, since the knot vector's own lines lie
    // between the head and this part. The values are padded to a fixed width, and the last value
    // of a line also has its comma and blank; the reader refuses a block that lacks that
    // separator.
    EXPECT_NE(text.find("End Of KrxKnotVector\nRational = 1\nExtrapolation = 1\nLambda =              0\n"
                        "Number of control points for each form = 2\nForm 0 Control Points\n"
                        "             1,              2,              3,              1, \n"
                        "           0.5,            0.5,            0.5,            0.5, \n"
                        "End Of KrxNurbsMonoForm\n"),
              std::string::npos)
        << text;
    KrxNurbsMonoForm back;
    ASSERT_TRUE(NurbsDumpReadFromFile(back, text, dir, true));
    // Zero is a valid lambda and has to come back as zero, not be taken for a missing value.
    EXPECT_EQ(back.GetLambda(), 0.0);
    EXPECT_TRUE(back.IsRational());
}

TEST(NurbsDump, RoundTripUnderACommaDecimalLocale) {
    // The guard lives to the end of the test, so both the writing and the reading run under the
    // locale.
    ORVANE_REQUIRE_COMMA_LOCALE(guard);
    OrvaneTesting::TempDir dir;
    KrxNurbsMonoForm f = NurbsDumpFamily(4, 2, true, 3.0);
    f.SetLambda(1.25);
    const std::string text = WriteText(f, dir);
    EXPECT_NE(text.find("Lambda =           1.25"), std::string::npos) << text;
    // The comma separates values in the dump, so a decimal comma would turn 1.25 into the two
    // values 1 and 25.
    EXPECT_EQ(text.find("1,25"), std::string::npos) << text;
    KrxNurbsMonoForm back;
    ASSERT_TRUE(NurbsDumpReadFromFile(back, text, dir, true));
    ExpectSameFamily(back, f, 1e-10);
}

TEST(NurbsDump, LinesLongerThanOneReadPieceReadBack) {
    // Storage dimension 8 with wide values: lines of 8 x 20 characters.
    OrvaneTesting::TempDir dir;
    const KrxNurbsMonoForm f = NurbsDumpFamily(8, 2, false, -1.23456789e-200);
    const std::string text = WriteText(f, dir);
    // Makes sure that the text really holds the wide numbers this test depends on; short ones
    // would not give long lines.
    ASSERT_NE(text.find("e-200, "), std::string::npos);
    KrxNurbsMonoForm back;
    ASSERT_TRUE(NurbsDumpReadFromFile(back, text, dir, true));
    EXPECT_EQ(back.GetStorageDimension(), 8);
    Values a;
    Values b;
    for (int i = 0; i < f.GetNumberOfControlPoints(); ++i) {
        f.GetControlPointsAt(i, a);
        back.GetControlPointsAt(i, b);
        for (std::size_t k = 0; k < a.size(); ++k) {
            // The tolerance is relative, because at 1e-200 any ordinary absolute one would also
            // accept zero. Twelve digits leave a relative error of at most 5e-12, half of what is
            // allowed.
            EXPECT_NEAR(b[k], a[k], 1e-11 * std::fabs(a[k]));
        }
    }
}

TEST(NurbsDump, ZeroAndNegativeWeightsAreRaisedToTheSmallestWeight) {
    // A weight at or below zero would let the weight function vanish inside
    // the domain: it reads back as the smallest weight any division uses,
    // the weighted coordinates and every other weight as written.
    OrvaneTesting::TempDir dir;
    KrxNurbsMonoForm f = NurbsDumpFamily(4, 1, true);
    // Control points 1 and 3 of the only form get the bad weights; points 0, 2 and 4 keep 0.5, 0.7
    // and 0.9 for comparison.
    f.SetControlPoint(0, 1, Values{1.0, 2.0, 3.0, 0.0});
    f.SetControlPoint(0, 3, Values{-1.0, 0.5, 2.0, -0.25});
    KrxNurbsMonoForm back;
    ASSERT_TRUE(NurbsDumpReadFromFile(back, WriteText(f, dir), dir, true));
    ASSERT_EQ(back.GetNumberOfControlPoints(), f.GetNumberOfControlPoints());
    for (int j = 0; j < f.GetNumberOfControlPoints(); ++j) {
        Values written;
        Values read;
        f.GetControlPoint(0, j, written);
        back.GetControlPoint(0, j, read);
        ASSERT_EQ(read.size(), 4u);
        for (int c = 0; c < 3; ++c) {
            // Compares the stored, weighted coordinates: the raised weight must not lead to their
            // being rescaled.
            EXPECT_NEAR(read[c], written[c], 1e-12) << j;
        }
        // Both 0 and -0.25 are expected back as 1e-8, the others as written. The tolerance lies
        // far below 1e-8, so a weight left at zero would fail.
        EXPECT_NEAR(read[3], std::max(written[3], 1e-8), 1e-12) << j;
    }
    // The weight function stays positive over the domain.
    for (int i = 0; i <= 50; ++i) {
        const double t = i / 50.0;
        double p[4];
        // For one form of storage dimension 4 this writes four values, the weight function last,
        // undivided.
        back.EvaluateFormsDirect(t, true, p);
        EXPECT_GT(p[3], 0.0) << t;
    }
}

TEST(NurbsDump, OtherBlockIsLeftAfterItsKeyLine) {
    OrvaneTesting::TempDir dir;
    const std::string path = dir.File("line.txt").string();
    OrvaneTesting::WriteFileBytes(path, "KrxLine\n1, 2, 3, \n4, 5, 6, \nEnd Of KrxLine\n");
    HevKrFile in(path.c_str(), true, false, false);
    KrxNurbsMonoForm f = NurbsDumpFamily(3, 1, false);
    const KrxNurbsMonoForm before(f);
    // The first line names another kind of block, so Read gives up after consuming just that line.
    EXPECT_FALSE(f.Read(in, true));
    EXPECT_TRUE(f == before);
    HevKrString next;
    // The next line is the first data line of the foreign block, so a caller can still read that
    // block from here.
    in.ReadLine(next);
    EXPECT_TRUE(next == HevKrString("1, 2, 3, "));
}

TEST(NurbsDump, ReadWithoutTheKeyLine) {
    OrvaneTesting::TempDir dir;
    const KrxNurbsMonoForm f = NurbsDumpFamily(3, 2, false);
    const std::string text = WriteText(f, dir);
    KrxNurbsMonoForm back;
    // Cuts the text after its first line break, which removes exactly the key line, and tells Read
    // not to expect it.
    ASSERT_TRUE(NurbsDumpReadFromFile(back, text.substr(text.find('\n') + 1), dir, false));
    ExpectSameFamily(back, f, 1e-12);
}

TEST(NurbsDump, DamagedBlocksAreRefusedAndChangeNothing) {
    OrvaneTesting::TempDir dir;
    const KrxNurbsMonoForm source = NurbsDumpFamily(3, 2, false);
    const std::string good = WriteText(source, dir);
    struct Case {
        const char* what;
        std::string text;
    };
    // The cases start from one good block of two forms, dimension 3 and five control points, and
    // most change a single entry. Too large a count or dimension asks for values the text does not
    // have; 2147483647 forms times 3 values would also overflow an int. The knot value 1.5 lies
    // beyond the last knot 1, which breaks the order.
    const Case cases[] = {
        {"more control points than the knots give",
         DumpTestSupport::Replace(good, "Number of control points for each form = 5", "Number of control points for each form = 9")},
        {"fewer control points than the knots give",
         DumpTestSupport::Replace(good, "Number of control points for each form = 5", "Number of control points for each form = 2")},
        {"huge count", DumpTestSupport::Replace(good, "Number of control points for each form = 5",
                               "Number of control points for each form = 2000000000")},
        {"count missing", DumpTestSupport::Replace(good, "Number of control points for each form = 5", "Number of points")},
        {"no forms", DumpTestSupport::Replace(good, "Number of Forms = 2", "Number of Forms = 0")},
        {"negative forms", DumpTestSupport::Replace(good, "Number of Forms = 2", "Number of Forms = -3")},
        {"more forms than written", DumpTestSupport::Replace(good, "Number of Forms = 2", "Number of Forms = 3")},
        {"huge forms", DumpTestSupport::Replace(good, "Number of Forms = 2", "Number of Forms = 2147483647")},
        {"zero dimension", DumpTestSupport::Replace(good, "Dimension = 3", "Dimension = 0")},
        {"negative dimension", DumpTestSupport::Replace(good, "Dimension = 3", "Dimension = -1")},
        {"wider than written", DumpTestSupport::Replace(good, "Dimension = 3", "Dimension = 4")},
        {"huge dimension", DumpTestSupport::Replace(good, "Dimension = 3", "Dimension = 1000000")},
        {"rational of dimension 1",
         DumpTestSupport::Replace(DumpTestSupport::Replace(good, "Dimension = 3", "Dimension = 1"), "Rational = 0", "Rational = 1")},
        {"broken knot vector", DumpTestSupport::Replace(good, "NumberOfKnots = 3", "NumberOfKnots = 7")},
        {"unsorted knots", DumpTestSupport::Replace(good, "knot 1 =                 0.35,", "knot 1 =                  1.5,")},
        {"value not a number", DumpTestSupport::Replace(good, "Form 1 Control Points\n", "Form 1 Control Points\nabc, ")},
        {"separator missing", DumpTestSupport::Replace(good, ", \nEnd Of KrxNurbsMonoForm", "\nEnd Of KrxNurbsMonoForm")},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        // The target differs from the written family in dimension, number of forms and
        // rationality, so even a partly applied block would show in the comparison with before.
        KrxNurbsMonoForm f = NurbsDumpFamily(4, 1, true);
        const KrxNurbsMonoForm before(f);
        EXPECT_FALSE(NurbsDumpReadFromFile(f, c.text, dir, true)) << c.what;
        EXPECT_TRUE(f == before) << c.what;
    }
}

TEST(NurbsDump, EveryTruncationIsRefused) {
    OrvaneTesting::TempDir dir;
    const KrxNurbsMonoForm source = NurbsDumpFamily(4, 2, true);
    const std::string good = WriteText(source, dir);
    // Cut before the final value of the block: the last control line loses
    // at least its closing separator. (Cuts inside the end line still hold
    // every value, and are read.)
    const std::size_t lastValues = good.rfind(", \nEnd Of KrxNurbsMonoForm");
    // Without a match lastValues would be the largest size_t, and the loop condition below would
    // hold for every length.
    ASSERT_NE(lastValues, std::string::npos);
    // The lengths run from the empty text up to the one that has all digits of the last value and
    // lacks just its separator. Such a cut can leave a number that still parses, for example 0.5
    // shortened to 0., so the separator is what tells a whole value from a cut one.
    for (std::size_t length = 0; length <= lastValues; ++length) {
        const std::string cut = good.substr(0, length);
        KrxNurbsMonoForm f = NurbsDumpFamily(3, 1, false);
        const KrxNurbsMonoForm before(f);
        // In memory (the unterminated rest is handed out once).
        HevKrFileReadBuffer buffer(cut);
        // Fatal checks, so that the first wrong length ends the test instead of repeating the
        // message for each later cut.
        ASSERT_FALSE(f.Read(buffer, true)) << length;
        ASSERT_TRUE(f == before) << length;
    }
    // The full block from memory reads.
    HevKrFileReadBuffer buffer(good);
    KrxNurbsMonoForm f;
    // Shows that the refusals above come from the cuts and not from reading out of a memory
    // buffer.
    ASSERT_TRUE(f.Read(buffer, true));
    ExpectSameFamily(f, source, 1e-10);
}

}  // namespace
