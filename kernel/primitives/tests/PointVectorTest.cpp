/*
 * Checks the arithmetic, comparison, tolerances, text forms, dump format and temporary display of
 * points and vectors. Dumps are written to a real file or to a buffer in memory and read back
 * through the same file interface, and the line that comes next shows how much a read consumed.
 * Threshold tables place cases on both sides of a limit, so a changed tolerance shows up by the
 * name of its case. Points and vectors differ on purpose-built cases here: dividing a point by
 * zero gives infinity, while a vector throws, and their texts use different separators. Display
 * tests collect the elements added by one call and inspect them by type.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "framework/HevKrFile.h"
#include "framework/HevKrString.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "kernel/primitives/HevKrTmpDataElement.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/primitives/tests/TmpDisplayTestSupport.h"
#include "testing/OrvaneTesting.h"

namespace {

// Differs from OpenForReading in the first flag alone. The file is held by a counted reference, so
// the scope of the holder decides how long it stays in use.
HevKrRefPtr<HevKrFile> OpenForWriting(const std::filesystem::path& path) {
    return HevKrMakeRef<HevKrFile>(path.string().c_str(), false, false, false);
}

HevKrRefPtr<HevKrFile> OpenForReading(const std::filesystem::path& path) {
    return HevKrMakeRef<HevKrFile>(path.string().c_str(), true, false, false);
}

// Gives the in-memory file the same holder type as a file on disk, so ReadDump and WriteDump take
// either one.
HevKrRefPtr<HevKrFile> Buffer(const std::string& text) {
    return HevKrRefPtr<HevKrFile>(HevKrMakeRef<HevKrFileReadBuffer>(text));
}

// Moves the file on by one line. After a ReadDump the returned text shows exactly where that read
// stopped.
std::string NextLine(const HevKrRefPtr<HevKrFile>& file) {
    HevKrString line;
    file->ReadLine(line);
    return line.ToStdString();
}

}  // namespace

// ---------------------------------------------------------------------------
// Points

TEST(Krx3DPointTest, UndefinedPointIsUnequalToItself) {
    // An undefined point behaves like NaN under comparison, so == cannot detect it; IsDefined is
    // the way to ask. One NaN coordinate is enough to make a point undefined.
    const Krx3DPoint undefined = Krx3DPoint::MakeUndefined();
    EXPECT_FALSE(undefined.IsDefined());
    EXPECT_FALSE(undefined == undefined);
    EXPECT_TRUE(undefined != undefined);
    EXPECT_TRUE(Krx3DPoint().IsDefined());
    EXPECT_TRUE(Krx3DPoint(1, 0, 2).IsDefined());
    EXPECT_FALSE(Krx3DPoint(1, std::nan(""), 2).IsDefined());
}

TEST(Krx3DPointTest, ArithmeticWithVectorsAndPoints) {
    const Krx3DPoint p(1, 2, 3);
    const Krx3DPoint q(1, 0, 0);
    EXPECT_EQ(p - q, Krx3DVector(0, 2, 3));  // from q to p
    EXPECT_EQ(q + (p - q), p);
    EXPECT_EQ(p - Krx3DVector(1, 1, 1), Krx3DPoint(0, 1, 2));
    EXPECT_EQ(p + q, Krx3DPoint(2, 2, 3));
    EXPECT_EQ(2.0 * p, Krx3DPoint(2, 4, 6));
    EXPECT_EQ(p / 2.0, Krx3DPoint(0.5, 1, 1.5));
    // Points divide without testing the divisor.
    const Krx3DPoint inf = p / 0.0;
    EXPECT_TRUE(std::isinf(inf.GetX()));
    // The offset is (3, 4, 0), which gives the distance 5 and the squared distance 25.
    EXPECT_NEAR(p.DistanceTo(Krx3DPoint(4, 6, 3)), 5.0, 1e-15);
    EXPECT_EQ(p.SquaredDistanceTo(Krx3DPoint(4, 6, 3)), 25.0);

    Krx3DPoint r(p);
    r += Krx3DVector(1, 1, 1);
    // Acts on the sum already stored in r: (1, 2, 3) + (1, 1, 1) = (2, 3, 4), doubled to (4, 6,
    // 8).
    r *= 2.0;
    EXPECT_EQ(r, Krx3DPoint(4, 6, 8));
    // Indexing gives write access to the same three numbers that GetData exposes.
    r[1] = -1;
    EXPECT_EQ(r.GetData()[1], -1.0);
}

TEST(Krx3DPointTest, SequenceConstructionNeedsThreeValues) {
    // Fewer than three values throw, for points and vectors alike, while surplus values are
    // ignored: the fourth value in the next line has no effect.
    EXPECT_THROW(Krx3DPoint(std::vector<double>{1, 2}), HevKrException);
    EXPECT_EQ(Krx3DPoint(std::vector<double>{1, 2, 3, 4}), Krx3DPoint(1, 2, 3));
    EXPECT_THROW(Krx3DVector(std::vector<double>{}), HevKrException);
    EXPECT_EQ(Krx3DVector(std::vector<double>{1, 2, 3}), Krx3DVector(1, 2, 3));
}

TEST(Krx3DPointTest, TextForms) {
    const Krx3DPoint p(1, 2.5, -3);
    EXPECT_EQ(p.ToString().ToStdString(), "(1.000000;2.500000;-3.000000)");
    // Print writes to standard output, so the output has to be captured before the call.
    testing::internal::CaptureStdout();
    p.Print("P");
    // The line feed comes first and none follows the label. Each number takes 14 characters, with
    // six decimals, and two spaces precede the label.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\n      1.000000      2.500000     -3.000000  P");
}

TEST(Krx3DPointTest, DumpRoundTripThroughFile) {
    OrvaneTesting::TempDir dir;
    const auto path = dir.File("point.txt");
    const Krx3DPoint p(1, 2.5, -3);
    // These values need more digits than the dump keeps, so they show its rounding to twelve
    // significant digits, as in 3.14159265359.
    const Krx3DPoint precise(M_PI, -1.0 / 3.0, 12345.678901234567);
    {
        // The holder lives in this inner block, so the writer is given up before the same path is
        // read below.
        HevKrRefPtr<HevKrFile> file = OpenForWriting(path);
        p.WriteDump(file);
        precise.WriteDump(file);
        file->WriteLine(std::string_view("after"));
    }
    EXPECT_EQ(OrvaneTesting::ReadFileBytes(path),
              "Krx3DPoint\n"
              "PX =              1, PY =            2.5, PZ =             -3\n"
              "End Of Krx3DPoint\n"
              "Krx3DPoint\n"
              "PX =  3.14159265359, PY = -0.333333333333, PZ =  12345.6789012\n"
              "End Of Krx3DPoint\n"
              "after\n");
    HevKrRefPtr<HevKrFile> file = OpenForReading(path);
    Krx3DPoint a, b;
    // Both reads use one holder, so the second starts where the first stopped and the order must
    // match the order of writing.
    a.ReadDump(file);
    b.ReadDump(file);
    EXPECT_EQ(a, p);
    for (int i = 0; i < 3; ++i) {
        // Twelve significant digits leave a relative error of up to about 5e-12, so the tolerance
        // scales with the value. The plain numbers in p survive unchanged and are compared
        // exactly.
        EXPECT_NEAR(b[i], precise[i], 1e-11 * std::fabs(precise[i]));
    }
    EXPECT_EQ(NextLine(file), "after");  // exactly three lines per block
}

TEST(Krx3DPointTest, DumpIgnoresProcessLocale) {
    // A decimal comma would turn 0.5 into 0,5 and mix with the commas that separate the fields.
    // Writing, ToString and reading must all keep the decimal point.
    ORVANE_REQUIRE_COMMA_LOCALE(guard);
    HevKrRefPtr<HevKrFile> out = Buffer("");
    Krx3DPoint(0.5, -1.25, 2).WriteDump(out);
    // The downcast holds because Buffer creates an object of exactly this type.
    const std::string& text = static_cast<HevKrFileReadBuffer*>(out.Get())->GetContent();
    EXPECT_NE(text.find("PX =            0.5, PY =          -1.25"), std::string::npos) << text;
    EXPECT_EQ(Krx3DPoint(0.5, -1.25, 2).ToString().ToStdString(), "(0.500000;-1.250000;2.000000)");

    // The single spaces show that the reader does not depend on the column padding that WriteDump
    // produces.
    HevKrRefPtr<HevKrFile> in = Buffer("Krx3DPoint\nPX = 0.5, PY = -1.25, PZ = 2\nEnd Of Krx3DPoint\n");
    Krx3DPoint p;
    p.ReadDump(in);
    EXPECT_EQ(p, Krx3DPoint(0.5, -1.25, 2));
}

TEST(Krx3DPointTest, DumpWithWrongHeaderOrMissingFields) {
    // Another header: one line consumed, the point unchanged.
    HevKrRefPtr<HevKrFile> wrong = Buffer("Krx3DVector\nVX = 1, VY = 2, VZ = 3\nEnd Of Krx3DVector\n");
    Krx3DPoint p(7, 8, 9);
    p.ReadDump(wrong);
    EXPECT_EQ(p, Krx3DPoint(7, 8, 9));
    EXPECT_EQ(NextLine(wrong), "VX = 1, VY = 2, VZ = 3");

    // A header that differs in one character only counts as another header.
    HevKrRefPtr<HevKrFile> almost = Buffer("Krx3DPoint \nPX = 1, PY = 2, PZ = 3\n");
    p.ReadDump(almost);
    EXPECT_EQ(p, Krx3DPoint(7, 8, 9));

    // Fields the scan does not reach keep their values; the end line is
    // consumed whatever it holds.
    HevKrRefPtr<HevKrFile> partial = Buffer("Krx3DPoint\nPX = 1.5, PY = oops\nsomething\nnext\n");
    p.ReadDump(partial);
    EXPECT_EQ(p, Krx3DPoint(1.5, 8, 9));
    EXPECT_EQ(NextLine(partial), "next");

    // A null holder and an empty text do nothing.
    p.ReadDump(HevKrRefPtr<HevKrFile>());
    p.WriteDump(HevKrRefPtr<HevKrFile>());
    p.ReadDump(Buffer(""));
    EXPECT_EQ(p, Krx3DPoint(1.5, 8, 9));
}

// ---------------------------------------------------------------------------
// Vectors

TEST(Krx3DVectorTest, ParallelThresholdTable) {
    // The quoted angle follows when the factor bounds the squared cosine: the squared sine may
    // reach 2·√1e-15, about 6.32e-8. An angle of 2.4e-4 gives 5.76e-8 and passes, 2.6e-4 gives
    // 6.76e-8 and does not. A zero vector counts as parallel to anything tested here.
    const struct {
        const char* name;
        Krx3DVector a;
        Krx3DVector b;
        bool parallel;
    } cases[] = {
        {"anti-parallel", {1, 0, 0}, {-2, 0, 0}, true},
        {"1e-3 off", {1, 0, 0}, {1, 1e-3, 0}, false},
        {"1e-4 off", {1, 0, 0}, {1, 1e-4, 0}, true},
        // The factor 1 − 2·√1e-15 admits about 2.515e-4 radians.
        {"2.4e-4 rad", {1, 0, 0}, {std::cos(2.4e-4), std::sin(2.4e-4), 0}, true},
        {"2.6e-4 rad", {1, 0, 0}, {std::cos(2.6e-4), std::sin(2.6e-4), 0}, false},
        {"zero first", {0, 0, 0}, {1, 2, 3}, true},
        {"zero second", {1, 2, 3}, {0, 0, 0}, true},
        {"scaled", {1e6, 2e6, 0}, {1e-6, 2e-6, 0}, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a.IsParallelTo(c.b), c.parallel) << c.name;
        // The answer must not depend on which vector is asked, which matters most for the zero and
        // the very unequal pairs.
        EXPECT_EQ(c.b.IsParallelTo(c.a), c.parallel) << c.name << " (swapped)";
    }
}

TEST(Krx3DVectorTest, PerpendicularThresholdTable) {
    // Two limits meet here. The squared cosine may reach about 1e-15, between 0.9e-15 and 1.2e-15.
    // Besides that, vectors along the same axis count as perpendicular once their squared lengths
    // are far enough apart: 1e12 against 1e-14 is a ratio of 1e26 and passes, a ratio of 1e22 does
    // not. The result thus depends on length as well as angle.
    const struct {
        const char* name;
        Krx3DVector a;
        Krx3DVector b;
        bool perpendicular;
    } cases[] = {
        {"axes", {1, 0, 0}, {0, 1, 0}, true},
        {"1e-13 off", {1, 0, 0}, {1e-13, 1, 0}, true},
        {"1e-3 off", {1, 0, 0}, {1e-3, 1, 0}, false},
        {"squared lengths 1e26 apart", {1e6, 0, 0}, {1e-7, 0, 0}, true},
        {"squared lengths 1e22 apart", {1e5, 0, 0}, {1e-6, 0, 0}, false},
        {"second squared length 1e-26", {1, 0, 0}, {1e-13, 0, 0}, true},
        {"second squared length 1e-22", {1, 0, 0}, {1e-11, 0, 0}, false},
        {"cos² 0.9e-15", {1, 0, 0}, {std::sqrt(0.9e-15), 1, 0}, true},
        {"cos² 1.2e-15", {1, 0, 0}, {std::sqrt(1.2e-15), 1, 0}, false},
        {"zero", {0, 0, 0}, {1, 1, 1}, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a.IsPerpendicularTo(c.b), c.perpendicular) << c.name;
        EXPECT_EQ(c.b.IsPerpendicularTo(c.a), c.perpendicular) << c.name << " (swapped)";
    }
}

TEST(Krx3DVectorTest, EqualityIsExact) {
    // Equality has no tolerance, so even 1e-300 counts as a difference. It follows the
    // floating-point rules otherwise: 0 equals -0, and NaN differs from itself.
    const struct {
        const char* name;
        Krx3DVector a;
        Krx3DVector b;
        bool equal;
    } cases[] = {
        {"same", {1, 2, 3}, {1, 2, 3}, true},
        {"one ulp apart", {1, 2, 3}, {1, 2, std::nextafter(3.0, 4.0)}, false},
        {"1e-300 apart", {0, 0, 0}, {0, 0, 1e-300}, false},
        {"signed zeros", {0, -0.0, 0}, {-0.0, 0, 0}, true},
        {"NaN", {std::nan(""), 0, 0}, {std::nan(""), 0, 0}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal) << c.name;
        EXPECT_EQ(c.a != c.b, !c.equal) << c.name;
        // Copies the same doubles into points, so both types are held to one rule.
        const Krx3DPoint p(c.a.GetData()), q(c.b.GetData());
        EXPECT_EQ(p == q, c.equal) << c.name << " (points)";
    }
    // Normalisation leaves a vector alone only when its squared length is
    // exactly 1: the spacing of doubles near 1 exceeds the 1e-24 tolerance.
    Krx3DVector nearlyUnit(std::nextafter(1.0, 2.0), 0, 0);
    nearlyUnit.Normalize();
    EXPECT_EQ(nearlyUnit, Krx3DVector(1, 0, 0));
}

TEST(Krx3DVectorTest, AnglesAndLineAngles) {
    const Krx3DVector x(1, 0, 0);
    // AngleTo covers 0 to π, while LineAngleTo ignores the sense of the vectors and folds the
    // angle into 0 to π/2: 0.75π becomes 0.25π below. With a zero vector both return 0 instead of
    // NaN.
    EXPECT_DOUBLE_EQ(x.AngleTo(Krx3DVector(-1, 0, 0)), M_PI);
    EXPECT_DOUBLE_EQ(x.LineAngleTo(Krx3DVector(-1, 0, 0)), 0.0);
    EXPECT_EQ(x.AngleTo(Krx3DVector()), 0.0);
    EXPECT_EQ(x.LineAngleTo(Krx3DVector()), 0.0);
    EXPECT_NEAR(x.AngleTo(Krx3DVector(-1, 1, 0)), 0.75 * M_PI, 1e-15);
    EXPECT_NEAR(x.LineAngleTo(Krx3DVector(-1, 1, 0)), 0.25 * M_PI, 1e-15);
    // Accurate for tiny angles, where an arccosine would lose everything.
    EXPECT_NEAR(x.AngleTo(Krx3DVector(1, 1e-12, 0)), 1e-12, 1e-24);
}

TEST(Krx3DVectorTest, NormalizeAndDirections) {
    Krx3DVector zero;
    // A plain vector keeps zero as zero, whereas a direction replaces it with (1, 0, 0), as the
    // checks further down show.
    zero.Normalize();
    EXPECT_EQ(zero, Krx3DVector());
    Krx3DVector unit(1, 0, 0);
    unit.Normalize();
    EXPECT_EQ(unit, Krx3DVector(1, 0, 0));
    Krx3DVector v(0, 0, 2);
    // Returns a normalised copy; the next check makes sure that v itself still has length 2.
    EXPECT_EQ(v.GetNormalized(), Krx3DVector(0, 0, 1));
    EXPECT_EQ(v, Krx3DVector(0, 0, 2));
    v.Normalize();
    EXPECT_EQ(v, Krx3DVector(0, 0, 1));
    Krx3DVector w(1e-200, 0, 0);  // squared length underflows to 0: left alone
    w.Normalize();
    EXPECT_EQ(w, Krx3DVector(1e-200, 0, 0));

    EXPECT_EQ(Krx3DDirection(), Krx3DVector(1, 0, 0));
    EXPECT_EQ(Krx3DDirection(0, 0, 0), Krx3DVector(1, 0, 0));
    EXPECT_EQ(Krx3DDirection(0, 0, 2), Krx3DVector(0, 0, 1));
    // The length of (0, -3, 4) is 5, which gives (0, -0.6, 0.8).
    EXPECT_EQ(Krx3DDirection(Krx3DVector(0, -3, 4)), Krx3DVector(0, -0.6, 0.8));
    const double a[3] = {0, 0, -5};
    EXPECT_EQ(Krx3DDirection(a), Krx3DVector(0, 0, -1));
    Krx3DDirection d;
    d.SetX(0);  // (0, 0, 0) has length 0: back to (1, 0, 0)
    EXPECT_EQ(d, Krx3DVector(1, 0, 0));
    // Single setters normalise after each write, so their order matters. After the reset to (1, 0,
    // 0), setting y to 1 gives (1, 1, 0), scaled to about (0.707, 0.707, 0), and not (0, 1, 0).
    // Set and SetCoordinates take all three values before normalising.
    d.SetY(1);
    EXPECT_NEAR(d.GetX(), std::sqrt(0.5), 1e-15);
    EXPECT_NEAR(d.Length(), 1, 1e-15);
    d.Set(3, 0, 4);
    EXPECT_EQ(d, Krx3DVector(0.6, 0, 0.8));
    d.SetCoordinates(a);
    EXPECT_EQ(d, Krx3DVector(0, 0, -1));
    // The inherited vector operations do not re-normalise.
    d *= 3.0;
    // A direction can therefore lose its unit length through inherited operators, so code that
    // relies on unit length cannot rely on the type alone.
    EXPECT_EQ(d.Length(), 3.0);
}

TEST(Krx3DVectorTest, DivisionRefusesTinyScalars) {
    const Krx3DVector v(1, 2, 3);
    // The limit lies between 1e-16 and 1e-14 and applies to the magnitude, since -1e-16 is refused
    // below as well.
    EXPECT_THROW(v / 1e-16, HevKrException);
    EXPECT_NO_THROW(v / 1e-14);
    Krx3DVector w(v);
    EXPECT_THROW(w /= -1e-16, HevKrException);
    // The divisor is tested before anything is written, so a caller that catches the exception
    // still has the old vector. The same holds for SetQuotient.
    EXPECT_EQ(w, v);
    const double a[3] = {2, 4, 6};
    EXPECT_THROW(w.SetQuotient(a, 0.0), HevKrException);
    EXPECT_EQ(w, v);
    EXPECT_EQ(w.SetQuotient(a, 2.0), v);
}

TEST(Krx3DVectorTest, ArrayForms) {
    const double a[3] = {1, 2, 3}, b[3] = {-1, 0, 2}, c[3] = {0, 1, 0}, d[3] = {5, 5, 5}, e[3] = {1, 1, 1};
    Krx3DVector v;
    EXPECT_EQ(v.SetSum(a, b), Krx3DVector(0, 2, 5));
    // Adds five arrays component by component; for x that is 1 - 1 + 0 + 5 + 1 = 6.
    EXPECT_EQ(v.SetSum(a, b, c, d, e), Krx3DVector(6, 9, 11));
    EXPECT_EQ(v.SetDifference(a, b), Krx3DVector(2, 2, 1));
    // The order of the arguments sets the sign: a × b = (2·2 - 3·0, 3·(-1) - 1·2, 1·0 - 2·(-1)) =
    // (4, -5, 2).
    EXPECT_EQ(v.SetCross(a, b), Krx3DVector(4, -5, 2));
    EXPECT_EQ(v.SetNegated(a), Krx3DVector(-1, -2, -3));
    EXPECT_EQ(v.SetScaled(2.0, a), v.SetScaled(a, 2.0));
    const Krx3DVector u(0, 0, 1);
    // One operand has to be a vector, because C++ does not allow operators to be overloaded for
    // two plain arrays.
    EXPECT_EQ(a + u, Krx3DVector(1, 2, 4));
    EXPECT_EQ(a - u, Krx3DVector(1, 2, 2));
    EXPECT_EQ(u - a, Krx3DVector(-1, -2, -2));
    EXPECT_EQ(Dot(a, u), 3.0);
    EXPECT_EQ(Cross(a, u), -u.Cross(a));
    double arr[3] = {1, 1, 1};
    // Writes into the caller's own array, and subtracting the same vector restores it exactly.
    arr += u;
    EXPECT_EQ(arr[2], 2.0);
    arr -= u;
    EXPECT_EQ(arr[2], 1.0);

    const double tiny[3] = {1e-16, 0, 0}, zero[3] = {0, 0, 0}, three[3] = {0, 3, 4};
    EXPECT_EQ(v.SetUnit(three), Krx3DVector(0, 0.6, 0.8));
    EXPECT_EQ(v.SetUnit(zero), Krx3DVector());
    // An exact zero gives the zero vector, but a length of 1e-16 throws. Normalize treats such
    // input differently and leaves a vector alone when its squared length underflows.
    EXPECT_THROW(v.SetUnit(tiny), HevKrException);
    // The unit vector (0, 0.6, 0.8) times 10 gives (0, 6, 8).
    EXPECT_EQ(v.SetScaledUnit(10.0, three), Krx3DVector(0, 6, 8));
    EXPECT_EQ(v.SetScaledUnit(10.0, zero), Krx3DVector());
}

TEST(Krx3DVectorTest, TextForms) {
    // The first separator is a semicolon and the second a comma, unlike the point form with two
    // semicolons.
    EXPECT_EQ(Krx3DVector(1, 2, 3).ToString().ToStdString(), "(1.000000;2.000000,3.000000)");
}

TEST(Krx3DVectorTest, DumpRoundTripAndWrongHeader) {
    OrvaneTesting::TempDir dir;
    const auto path = dir.File("vector.txt");
    // The sizes run from 1e-7 to almost 1e6. Six fixed decimals would turn 1e-7 into 0, so the
    // relative check below needs a format with significant digits.
    const Krx3DVector v(-0.1, 1e-7, 987654.321);
    {
        HevKrRefPtr<HevKrFile> file = OpenForWriting(path);
        v.WriteDump(file);
        Krx3DPoint(1, 1, 1).WriteDump(file);
    }
    HevKrRefPtr<HevKrFile> file = OpenForReading(path);
    EXPECT_EQ(NextLine(file), "Krx3DVector");
    // Reading the header above used up one line, so the file is opened again to let ReadDump start
    // at that header.
    file = OpenForReading(path);
    Krx3DVector r;
    r.ReadDump(file);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(r[i], v[i], 1e-11 * std::fabs(v[i]));
    }
    // The point block that follows is not a vector block.
    Krx3DVector keep(4, 5, 6);
    // The header of the point block is consumed and rejected, which leaves keep unchanged and the
    // PX line next.
    keep.ReadDump(file);
    EXPECT_EQ(keep, Krx3DVector(4, 5, 6));
    EXPECT_EQ(NextLine(file), "PX =              1, PY =              1, PZ =              1");
}

TEST(Krx3DVectorTest, DumpIgnoresProcessLocale) {
    ORVANE_REQUIRE_COMMA_LOCALE(guard);
    HevKrRefPtr<HevKrFile> buffer = Buffer("");
    Krx3DVector(0.25, -1.5, 3).WriteDump(buffer);
    const std::string text = static_cast<HevKrFileReadBuffer*>(buffer.Get())->GetContent();
    // With the leading line feed still in place, the first line would be empty and ReadDump would
    // not recognise the header. The added line feed ends the last line.
    HevKrRefPtr<HevKrFile> in = Buffer(text.substr(1) + "\n");  // the buffer writes the line feed first
    Krx3DVector v;
    v.ReadDump(in);
    EXPECT_EQ(v, Krx3DVector(0.25, -1.5, 3));
    EXPECT_EQ(Krx3DVector(0.5, 1, 2).ToString().ToStdString(), "(0.500000;1.000000,2.000000)");
}

// ---------------------------------------------------------------------------
// Temporary display of points

namespace {

// Returns null for an element of another type. The pointer is borrowed from the holder, so it must
// not be used after the list of elements has been replaced.
HevKrTmpDataText* AsText(const HevKrRefPtr<HevKrTmpDataElement>& element) {
    return HevKrIsA<HevKrTmpDataText>(element.Get()) ? static_cast<HevKrTmpDataText*>(element.Get()) : nullptr;
}

}  // namespace

TEST(Krx3DPointDisplayTest, PointAndTexts) {
    const Krx3DPoint p(1, 2, 3);
    auto added = TmpDisplayTestSupport::Added([&] { p.ShowTmp(5); });
    // Ends the test when nothing was added, as the element is accessed by index right after this.
    ASSERT_EQ(added.size(), 1u);
    ASSERT_TRUE(HevKrIsA<HevKrTmpDataPoint>(added[0].Get()));
    EXPECT_EQ(static_cast<HevKrTmpDataPoint*>(added[0].Get())->GetPoint(), p);
    EXPECT_EQ(added[0]->color, 5);

    added = TmpDisplayTestSupport::Added([&] { p.ShowTmpInteger(42, 3); });
    ASSERT_EQ(added.size(), 1u);
    ASSERT_NE(AsText(added[0]), nullptr);
    // The number is right-aligned in six characters. The pair below uses the same width twice,
    // joined by a comma and a space.
    EXPECT_EQ(AsText(added[0])->GetWideText().ToStdWString(), u"    42");
    EXPECT_EQ(AsText(added[0])->GetKind(), 4);
    EXPECT_EQ(AsText(added[0])->GetPosition(), p);

    added = TmpDisplayTestSupport::Added([&] { p.ShowTmpIntegerPair(42, -7, 3); });
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(AsText(added[0])->GetWideText().ToStdWString(), u"    42,     -7");

    added = TmpDisplayTestSupport::Added([&] { p.ShowTmpNumber(3.14159, 2, 0, 1, nullptr, 7.5); });
    ASSERT_EQ(added.size(), 1u);
    // Rounded to three decimals and padded to six characters. Here the element holds finished
    // text, unlike the next call, which keeps the value itself.
    EXPECT_EQ(AsText(added[0])->GetWideText().ToStdWString(), u" 3.142");
    EXPECT_EQ(AsText(added[0])->GetSize(), 7.5);

    const Krx3DDirection along(0, 1, 0);
    added = TmpDisplayTestSupport::Added([&] { p.ShowTmpNumber(2.5, 2, 3, 6, &along, 1.0); });
    ASSERT_EQ(added.size(), 1u);
    double number = 0;
    int digits = 0;
    // The element stores 2.5 and the digit count 3 separately, so the value comes back unrounded
    // and not by parsing a text.
    AsText(added[0])->GetNumber(number, digits);
    EXPECT_TRUE(AsText(added[0])->IsNumber());
    EXPECT_EQ(number, 2.5);
    EXPECT_EQ(digits, 3);
    EXPECT_EQ(AsText(added[0])->GetDirection(), along);

    added = TmpDisplayTestSupport::Added([&] { p.ShowTmpText(HevKrWString(u"wide"), 1, 2.0, 6, &along); });
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(AsText(added[0])->GetWideText().ToStdWString(), u"wide");
    EXPECT_EQ(AsText(added[0])->GetDirection(), along);

    // This overload takes the colour first and a narrow string second; its last argument ends up
    // as the switch of the element.
    added = TmpDisplayTestSupport::Added([&] { p.ShowTmpText(4, HevKrString("narrow"), 2.0, 1, nullptr, true); });
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0]->color, 4);
    EXPECT_TRUE(added[0]->GetSwitch());
}

TEST(Krx3DPointDisplayTest, NumbersIgnoreProcessLocale) {
    ORVANE_REQUIRE_COMMA_LOCALE(guard);
    // With the decimal comma of the process locale the text would read 3,142.
    auto added = TmpDisplayTestSupport::Added([] { Krx3DPoint().ShowTmpNumber(3.14159, 2, 0, 1, nullptr, 1.0); });
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(AsText(added[0])->GetWideText().ToStdWString(), u" 3.142");
}
