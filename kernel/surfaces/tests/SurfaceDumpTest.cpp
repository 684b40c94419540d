// The surface's block of the kernel text dump: the exact line layout, round
// trips (also under a comma-decimal locale and with lines longer than one
// read piece), and damaged blocks, which are refused without reading or
// writing out of bounds and leave the surface as it was.
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "kernel/surfaces/tests/SurfaceShapes.h"

#include "framework/HevKrFile.h"
#include "framework/HevKrString.h"
#include "testing/OrvaneTesting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Writes the block and returns the raw bytes of the file. The inner braces end the life of the
// writing file object before the bytes are read back, so the result does not depend on anything
// the writer still holds. Calls with the same directory reuse the name surface.txt; ReadText uses
// in.txt, so the two helpers can share one directory.
std::string WriteText(const KrxNurbsDiPar& s, const OrvaneTesting::TempDir& dir) {
    const std::string path = dir.File("surface.txt").string();
    {
        HevKrFile file(path.c_str(), false, false, false);
        s.WriteDump(file);
    }
    return OrvaneTesting::ReadFileBytes(path);
}

// Puts the text on disk byte for byte and hands back the result of ReadDump unchanged. The second
// constructor argument is true here and false in WriteText: it selects reading. The surface is
// passed by reference because the tests look at its state after a refused read as well as after a
// good one.
bool ReadText(KrxNurbsDiPar& s, const std::string& text, const OrvaneTesting::TempDir& dir) {
    const std::string path = dir.File("in.txt").string();
    OrvaneTesting::WriteFileBytes(path, text);
    HevKrFile in(path.c_str(), true, false, false);
    return s.ReadDump(in);
}

// Splits at line feeds, which are dropped. A final line feed adds no empty entry: "a\nb\n" and
// "a\nb" both give two lines.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Puts a line feed after every line, the last one included, so text ending inside a line cannot be
// built with this function alone. An empty list gives an empty text.
std::string Join(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

// Compares only the start of a line and returns the first hit, so a prefix found in both knot
// vectors leads to the U one, which is written first. Without a hit the test is marked as failed
// but goes on with index 0, which keeps the indexing of a non-empty list in range.
std::size_t IndexOf(const std::vector<std::string>& lines, const std::string& prefix) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].compare(0, prefix.size(), prefix) == 0) {
            return i;
        }
    }
    ADD_FAILURE() << "no line " << prefix;
    return 0;
}

// Everything the dump carries, compared with a relative tolerance on the
// control values.
void ExpectSameSurface(const KrxNurbsDiPar& a, const KrxNurbsDiPar& b, double relTol) {
    // The three ASSERT checks guard the loops below, which index both nets with the sizes of the
    // first surface. In a helper they end only the helper, not the calling test.
    ASSERT_EQ(a.GetStorageDimension(), b.GetStorageDimension());
    EXPECT_EQ(a.IsRational(), b.IsRational());
    EXPECT_TRUE(a.GetKnotVectorU().IsEqualWithTolerance(b.GetKnotVectorU(), 1e-14));
    EXPECT_TRUE(a.GetKnotVectorV().IsEqualWithTolerance(b.GetKnotVectorV(), 1e-14));
    ASSERT_EQ(a.GetNumberOfControlPointsU(), b.GetNumberOfControlPointsU());
    ASSERT_EQ(a.GetNumberOfControlPointsV(), b.GetNumberOfControlPointsV());
    std::vector<double> pa;
    std::vector<double> pb;
    for (int i = 0; i < a.GetNumberOfControlPointsU(); ++i) {
        for (int j = 0; j < a.GetNumberOfControlPointsV(); ++j) {
            a.GetControlPoint(i, j, pa);
            b.GetControlPoint(i, j, pb);
            for (int k = 0; k < a.GetStorageDimension(); ++k) {
                // The bound is relative for large values and absolute near zero: with relTol 1e-15
                // a control value of 3 may differ by 4e-15, a value near 0 by about 1e-15.
                EXPECT_NEAR(pa[k], pb[k], relTol * (1.0 + std::fabs(pa[k])));
            }
        }
    }
    double lu = 0, lv = 0, mu = 0, mv = 0;
    a.GetLambda(lu, lv);
    b.GetLambda(mu, mv);
    // Purely relative, so the lambdas must not be negative: a lambda of 2.5 with relTol 1e-15 may
    // differ by 2.5e-15, and a lambda of 0 would have to match exactly.
    EXPECT_NEAR(lu, mu, relTol * lu);
    EXPECT_NEAR(lv, mv, relTol * lv);
    EXPECT_EQ(a.GetExtrapolation(), b.GetExtrapolation());
    EXPECT_EQ(a.IsDegenerationSet(), b.IsDegenerationSet());
    EXPECT_EQ(a.GetDegeneratedEdge(), b.GetDegeneratedEdge());
    EXPECT_NEAR(a.GetDegeneratedZoneSize(), b.GetDegeneratedZoneSize(), 1e-15);
}

// Works on its own copy and returns it. The long decimals make lost digits visible:
// 0.3712345678901234 written with six digits would come back as 0.371235, off by about 4e-7, while
// the comparison allows less than 1e-15.
KrxNurbsDiPar WithSettings(KrxNurbsDiPar s) {
    s.SetLambda(0.3712345678901234, 2.5);
    s.SetExtrapolation(false);
    s.SetDegeneration(true, 7, 0.1234567890123456);
    return s;
}

// A non-rational surface of storage dimension 6: its point lines are longer
// than one read piece of the file.
KrxNurbsDiPar SixDimensional() {
    // Values are listed with U outermost, then V, then the coordinate: 3 x 2 x 6 = 36 numbers,
    // matching the two knot vectors and the dimension passed below. At the 22 characters per value
    // seen in the default layout, six values take about 132 characters.
    std::vector<double> values;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 2; ++j) {
            for (int k = 0; k < 6; ++k) {
                values.push_back(-1.0e-7 * std::sin(1.0 + i + 2.3 * j + 0.7 * k) / 3.0);
            }
        }
    }
    return KrxNurbsDiPar(values, KrxKnotVector(3, 0.0, 1.0, 0.001), KrxKnotVector(2, -1.0, 4.0, 0.001), 6, false);
}

}  // namespace

TEST(SurfaceDump, DefaultSurfaceLayout) {
    OrvaneTesting::TempDir dir;
    KrxNurbsDiPar s;
    const std::vector<std::string> lines = Lines(WriteText(s, dir));
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "KrxNurbsDiPar");
    EXPECT_EQ(lines[1], "Dimension = 3");
    EXPECT_EQ(lines[2], "Rational = 0");
    EXPECT_EQ(lines[3], "U KnotVector");
    EXPECT_EQ(lines[4], "KrxKnotVector");
    EXPECT_EQ(lines.back(), "End Of KrxNurbsDiPar");
    // The V block is searched for instead of addressed by a fixed index, because its position
    // depends on how many lines the U knot vector takes.
    const std::size_t v = IndexOf(lines, "V KnotVector");
    EXPECT_EQ(lines[v + 1], "KrxKnotVector");
    const std::size_t e = IndexOf(lines, "Extrapolation = ");
    // rfind with start position 0 can match only at the beginning of the line, so this is a test
    // for a prefix; the values behind the equals signs are left open.
    EXPECT_EQ(lines[e + 1].rfind("LambdaU = ", 0), 0u);
    EXPECT_EQ(lines[e + 2].rfind("LambdaV = ", 0), 0u);
    EXPECT_EQ(lines[e + 3].rfind("DegenerationOrNotIsSet = ", 0), 0u);
    EXPECT_EQ(lines[e + 4].rfind("DegeneratedEdge = ", 0), 0u);
    EXPECT_EQ(lines[e + 5].rfind("DegeneratedZoneSize = ", 0), 0u);
    // Two rows of two point lines: row r lists P(0, r), P(1, r).
    const std::size_t row0 = e + 6;
    // From row0 on there are two row headings and two point lines under each, six lines, and then
    // the closing line. This also fixes that nothing stands between the last point and the end.
    ASSERT_EQ(lines.size(), row0 + 6 + 1);
    EXPECT_EQ(lines[row0], "Control Points Row 0");
    EXPECT_EQ(lines[row0 + 3], "Control Points Row 1");
    // Pairs the four point lines with their control points. The U index runs fastest: the line at
    // row0 + 2 is P(1, 0), and P(0, 1) comes after the second heading, at row0 + 4.
    const int order[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    const std::size_t at[4] = {row0 + 1, row0 + 2, row0 + 4, row0 + 5};
    for (int n = 0; n < 4; ++n) {
        const std::string& line = lines[at[n]];
        SCOPED_TRACE(line);
        std::vector<double> p;
        s.GetControlPoint(order[n][0], order[n][1], p);
        double x = 0, y = 0, z = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "%lg, %lg, %lg, ", &x, &y, &z), 3);
        EXPECT_EQ(x, p[0]);
        EXPECT_EQ(y, p[1]);
        EXPECT_EQ(z, p[2]);
        // Each value takes 22 characters with its comma and blank, the last value too, so three
        // values give 66. The line therefore ends in a separator, which the next check confirms.
        EXPECT_EQ(line.size(), 3 * 22u);
        EXPECT_EQ(line.substr(line.size() - 2), ", ");
    }
}

TEST(SurfaceDump, RationalPointLinesHoldTheWeightLast) {
    OrvaneTesting::TempDir dir;
    const KrxNurbsDiPar s = SurfaceShapes::UnevenRational();
    const std::vector<std::string> lines = Lines(WriteText(s, dir));
    const std::size_t row0 = IndexOf(lines, "Control Points Row 0");
    std::vector<double> p;
    // The vector form returns the stored values including the weight, here four numbers, which is
    // what the point line is compared with.
    s.GetControlPoint(1, 0, p);
    const std::string& line = lines[row0 + 2];  // P(1, 0)
    double v[4] = {};
    ASSERT_EQ(std::sscanf(line.c_str(), "%lg, %lg, %lg, %lg, ", &v[0], &v[1], &v[2], &v[3]), 4);
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(v[k], p[k], 1e-15 * (1.0 + std::fabs(p[k])));
    }
    // An upper bound on the length of a line with four values; at 22 characters each they would
    // take 88, so wider numbers still have room.
    EXPECT_LE(line.size(), 119u);
    EXPECT_EQ(line.substr(line.size() - 2), ", ");
}

TEST(SurfaceDump, RoundTripRestoresTheSurface) {
    struct Case {
        const char* name;
        KrxNurbsDiPar surface;
    };
    const double centre[3] = {1.0, -2.0, 0.5};
    Case cases[] = {
        {"default", KrxNurbsDiPar()},
        {"bicubic with settings", WithSettings(SurfaceShapes::WavyBicubic())},
        {"rational", WithSettings(SurfaceShapes::UnevenRational())},
        {"sphere", SurfaceShapes::SphereOctant(4.0, centre)},
        {"long lines", SixDimensional()},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        OrvaneTesting::TempDir dir;
        const std::string text = WriteText(c.surface, dir);
        KrxNurbsDiPar back;
        // Reads into a default surface, so dimension, rational flag, knots and settings all have
        // to come from the text, not from a matching target.
        ASSERT_TRUE(ReadText(back, text, dir));
        ExpectSameSurface(c.surface, back, 1e-15);
        // The box is not part of the block, so after a read it must count as out of date.
        EXPECT_FALSE(back.IsBoundingBoxValid());
        // Written again, the block is the same text.
        EXPECT_EQ(WriteText(back, dir), text);
    }
}

TEST(SurfaceDump, RoundTripUnderCommaLocale) {
    // Stands before the write, so that writing and reading both run after the locale has been
    // dealt with.
    ORVANE_REQUIRE_COMMA_LOCALE(guard);
    OrvaneTesting::TempDir dir;
    const KrxNurbsDiPar s = WithSettings(SurfaceShapes::UnevenRational());
    const std::string text = WriteText(s, dir);
    // Looking for a comma would prove nothing, since commas also separate the values; a point can
    // be relied on as the decimal sign.
    EXPECT_NE(text.find("."), std::string::npos);
    KrxNurbsDiPar back;
    ASSERT_TRUE(ReadText(back, text, dir));
    ExpectSameSurface(s, back, 1e-15);
}

TEST(SurfaceDump, ReferenceCountedFileForms) {
    OrvaneTesting::TempDir dir;
    const std::string path = dir.File("counted.txt").string();
    const KrxNurbsDiPar s = SurfaceShapes::WavyBicubic();
    s.Write(HevKrRefPtr<HevKrFile>());  // nothing happens
    {
        // The block releases the only visible reference to the output file before the same path is
        // opened for reading below.
        auto out = HevKrMakeRef<HevKrFile>(path.c_str(), false, false, false);
        s.Write(out);
    }
    KrxNurbsDiPar back;
    // A null file makes Read return false, while the same null in Write above is passed over
    // silently because there is no result to report.
    EXPECT_FALSE(back.Read(HevKrRefPtr<HevKrFile>()));
    auto in = HevKrMakeRef<HevKrFile>(path.c_str(), true, false, false);
    ASSERT_TRUE(back.Read(in));
    ExpectSameSurface(s, back, 1e-15);
}

// Damaged blocks: the read fails, the surface keeps every field (its dump is
// unchanged) and only the box is marked invalid.
TEST(SurfaceDump, DamagedBlocksLeaveTheSurfaceAsItWas) {
    // The cases are lists of lines derived from one good block, each with a single kind of damage.
    // They are collected first and then run against one target by the check function below.
    OrvaneTesting::TempDir dir;
    const KrxNurbsDiPar source = WithSettings(SurfaceShapes::UnevenRational());
    const std::vector<std::string> good = Lines(WriteText(source, dir));
    const std::size_t row0 = IndexOf(good, "Control Points Row 0");

    struct Case {
        std::string name;
        std::vector<std::string> lines;
    };
    std::vector<Case> cases;
    {
        // Skips the surface header, dimension, rational flag and U heading, so the text opens with
        // another class header that shares the first letters "Krx".
        std::vector<std::string> l(good.begin() + 4, good.end());  // starts with "KrxKnotVector"
        cases.push_back({"knot-vector header", l});
    }
    {
        std::vector<std::string> l = good;
        // One character too many: a comparison that looked only at the length of the expected
        // header would accept it.
        l[0] = "KrxNurbsDiPar2";
        cases.push_back({"wrong header", l});
    }
    {
        std::vector<std::string> l = good;
        // The point lines of the source hold four values, so the fifth has to be missed instead of
        // being read from beyond the line.
        l[1] = "Dimension = 5";  // more values than the lines hold
        cases.push_back({"dimension too large", l});
    }
    {
        std::vector<std::string> l = good;
        l[1] = "Dimension = 1";  // rational needs a weight
        cases.push_back({"rational of dimension 1", l});
    }
    {
        std::vector<std::string> l = good;
        const std::size_t n = IndexOf(l, "NumberOfControlPoints = ");
        l[n] = "NumberOfControlPoints = 40";  // disagrees with the knots
        cases.push_back({"count against knots", l});
    }
    {
        std::vector<std::string> l = good;
        const std::size_t n = IndexOf(l, "NumberOfKnots = ");
        // Fits a 32-bit int (limit 2147483647), so number parsing does not stop it; as doubles,
        // that many knots would take 16 GB. The count has to be refused before storage of that
        // size is requested.
        l[n] = "NumberOfKnots = 2000000000";
        cases.push_back({"huge knot count", l});
    }
    {
        std::vector<std::string> l = good;
        // Removes P(1, 0), so the lines behind it move up by one and the reader meets the wrong
        // kind of line at some point.
        l.erase(l.begin() + static_cast<long>(row0) + 2);  // one point line fewer
        cases.push_back({"missing point line", l});
    }
    {
        std::vector<std::string> l = good;
        // The C number functions accept the text nan, so a successful parse alone is not enough to
        // refuse this line.
        l[row0 + 1] = "nan, 1, 2, 1, ";
        cases.push_back({"NaN value", l});
    }
    {
        std::vector<std::string> l = good;
        l[row0 + 1] = "1 2 3 1";
        cases.push_back({"no separators", l});
    }
    {
        std::vector<std::string> l = good;
        l[row0 + 1] = "1, 2, 3";
        cases.push_back({"short point line", l});
    }
    {
        std::vector<std::string> l = good;
        l[IndexOf(l, "LambdaU = ")] = "LambdaU = nan";
        cases.push_back({"NaN lambda", l});
    }
    // Every cut of the block before its last point line.
    for (std::size_t n = 0; n + 1 < good.size() - 1; ++n) {
        // The loop stops short of the closing line, since a block that lacks just that line still
        // reads. For a block of 20 lines n runs from 0 to 17; n = 0 gives an empty file.
        cases.push_back({"cut after " + std::to_string(n) + " lines",
                         std::vector<std::string>(good.begin(), good.begin() + static_cast<long>(n))});
    }
    // A cut in the middle of the last point line, without its line feed.
    std::string cutInLine = Join(std::vector<std::string>(good.begin(), good.end() - 2));
    // Thirty characters end early in the second of four values if a value takes about 22, so the
    // line starts correctly and then runs out.
    cutInLine += good[good.size() - 2].substr(0, 30);

    // The target differs from the source in shape and weights, so anything taken over from a
    // damaged block would change its dump.
    KrxNurbsDiPar target = WithSettings(SurfaceShapes::WavyBicubic());
    const std::string before = WriteText(target, dir);
    auto check = [&](const std::string& name, const std::string& text) {
        SCOPED_TRACE(name);
        // Makes the box valid again before each read; otherwise the later check that the read
        // invalidated it would already hold from the case before.
        target.ComputeBoundingBox();
        ASSERT_TRUE(target.IsBoundingBoxValid());
        EXPECT_FALSE(ReadText(target, text, dir));
        EXPECT_FALSE(target.IsBoundingBoxValid());
        // The whole dump is compared, so knots, net and settings are covered at once. The same
        // target serves all cases and must therefore survive them one after the other.
        EXPECT_EQ(WriteText(target, dir), before);
    };
    for (const Case& c : cases) {
        check(c.name, Join(c.lines));
    }
    check("cut inside a point line", cutInLine);
    check("empty file", "");
}

// The closing line is read but not looked at: a block without it still
// reads, the next read starts after it.
TEST(SurfaceDump, TwoBlocksReadOneAfterTheOther) {
    OrvaneTesting::TempDir dir;
    const KrxNurbsDiPar a = SurfaceShapes::WavyBicubic();
    const KrxNurbsDiPar b = SurfaceShapes::UnevenRational();
    const std::string path = dir.File("two.txt").string();
    {
        HevKrFile file(path.c_str(), false, false, false);
        a.WriteDump(file);
        b.WriteDump(file);
    }
    // Both reads share this one file object, so the second starts where the first stopped. A
    // closing line left unread would be taken for the header of the second block.
    HevKrFile in(path.c_str(), true, false, false);
    KrxNurbsDiPar ra;
    KrxNurbsDiPar rb;
    ASSERT_TRUE(ra.ReadDump(in));
    ASSERT_TRUE(rb.ReadDump(in));
    ExpectSameSurface(a, ra, 1e-15);
    ExpectSameSurface(b, rb, 1e-15);
}

// The span-box grid is not written; a read that replaces the geometry drops
// the grid built on the former one, a refused read keeps it.
TEST(SurfaceDump, SpanBoxGridIsNotPartOfTheDump) {
    OrvaneTesting::TempDir dir;
    KrxNurbsDiPar s = SurfaceShapes::WavyBicubic();
    ASSERT_GT(s.BuildSpanBoxGrid(0.3, false), 0);
    const std::string text = WriteText(s, dir);
    KrxNurbsDiPar plain = SurfaceShapes::WavyBicubic();
    // Compares with a surface that never had a grid; equal text shows that the grid leaves no
    // trace in the dump.
    EXPECT_EQ(WriteText(plain, dir), text);

    // The refused read has to come before the good one, because the good one drops the grid whose
    // survival is checked here.
    EXPECT_FALSE(ReadText(s, "KrxKnotVector\n", dir));
    EXPECT_NE(s.GetSpanBoxGrid(nullptr), nullptr);
    ASSERT_TRUE(ReadText(s, WriteText(SurfaceShapes::UnevenRational(), dir), dir));
    EXPECT_EQ(s.GetSpanBoxGrid(nullptr), nullptr);
}
