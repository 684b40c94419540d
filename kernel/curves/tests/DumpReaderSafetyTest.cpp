// Dump blocks that the readers used to accept although their objects could
// not use them, and round trips that lost data. Each block here is the
// smallest one that showed the fault: it is refused (the object left as it
// was) or read into an object that is safe to use. Every dump kind written,
// read and written again gives the same text.
#include "kernel/curves/KrxCircle.h"
#include "kernel/curves/KrxCurveDumpReader.h"
#include "kernel/curves/KrxCurveEvaluate3.h"
#include "kernel/curves/KrxDumpText.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxLine.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/curves/tests/PCurveTestSupport.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "framework/HevKrFile.h"
#include "testing/OrvaneTesting.h"
#include "testing/OrvaneWrittenText.h"

#include <gtest/gtest.h>

#include "kernel/curves/tests/DumpTestSupport.h"

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using CurveRef = HevKrRefPtr<KrxCurve>;
const double kNaN = std::numeric_limits<double>::quiet_NaN();

template <class Object>
std::string Text(const Object& object) {
    return OrvaneTesting::TextOf([&](HevKrFile& file) { object.Write(file); });
}

std::string SurfaceText(const KrxNurbsDiPar& surface) {
    return OrvaneTesting::TextOf([&](HevKrFile& file) { surface.WriteDump(file); });
}

// Reads through a real file (which hands out long lines in pieces).
template <class Reader>
bool ReadFromFile(const std::string& text, const Reader& read) {
    OrvaneTesting::TempDir dir;
    const std::string path = dir.File("in.txt").string();
    OrvaneTesting::WriteFileBytes(path, text);
    HevKrFile file(path.c_str(), true, false, false);
    return read(file);
}

template <class Reader>
bool ReadFromMemory(const std::string& text, const Reader& read) {
    HevKrRefPtr<HevKrFile> file(HevKrMakeRef<HevKrFileReadBuffer>(text));
    return read(*file);
}

KrxCurveDumpResult ReadAnyCurve(const std::string& text, CurveRef& out) {
    HevKrFile* file = new HevKrFileReadBuffer(text);
    KrxCurve* curve = nullptr;
    const KrxCurveDumpResult result = ReadCurveDump(file, curve);
    file->Release();
    out = CurveRef::Adopt(curve);
    return result;
}

bool ReadWire(const std::string& text, KrxWire& wire) {
    return ReadFromMemory(text, [&](HevKrFile& file) { return wire.Read(file); });
}

KrxNurbsMonoForm SpaceCubic() {
    const std::vector<double> values = {0, 0, 0, 1, 0.5, 0.2, 2, -0.3, 0.7, 3, 0.1, 1.5};
    return KrxNurbsMonoForm(values, PCurveTestSupport::Knots(4, {0, 1}, {4, 4}), 3, 1, false);
}

// Two 3-D forms on one cubic knot vector.
KrxNurbsMonoForm TwoForms() {
    const std::vector<double> values = {0, 0, 0, 5, 5, 5,   1, 0.5, 0.2, 6, 4, 5,
                                        2, -0.3, 0.7, 7, 5, 4, 3, 0.1, 1.5, 8, 6, 6};
    return KrxNurbsMonoForm(values, PCurveTestSupport::Knots(4, {0, 1}, {4, 4}), 3, 2, false);
}

}  // namespace

// ---- curve on surface -------------------------------------------------------

TEST(DumpReaderSafety, CurveOnSurfaceNeedsASurfaceInSpace) {
    // The surface of a curve on surface is evaluated into three-value
    // arrays: a surface of four coordinates overran them, one of one or two
    // left coordinates unset. Such blocks are refused by the curve's reader,
    // by the reader of any curve and by the wire's reader.
    const KrxNurbsPCurve rational(PCurveTestSupport::Segment2D(0.05, 0.25, 0.95, 0.75), PCurveTestSupport::QuarterCylinder(1.25, 3.5));
    const std::string text = Text(rational);
    ASSERT_NE(text.find("Dimension = 4\nRational = 1"), std::string::npos);
    const std::string cases[] = {
        DumpTestSupport::Replace(text, "Dimension = 4\nRational = 1", "Dimension = 4\nRational = 0"),
        DumpTestSupport::Replace(text, "Dimension = 4\nRational = 1", "Dimension = 3\nRational = 1"),
    };
    for (const std::string& bad : cases) {
        KrxNurbsPCurve curve(PCurveTestSupport::Segment2D(0.1, 0.2, 0.3, 0.4), PCurveTestSupport::Plane());
        const std::string before = Text(curve);
        EXPECT_FALSE(ReadFromMemory(bad, [&](HevKrFile& f) { return curve.Read(f, true); }));
        EXPECT_EQ(Text(curve), before);
        CurveRef any;
        EXPECT_EQ(ReadAnyCurve(bad, any), kCurveDumpDamaged);
        EXPECT_EQ(any.Get(), nullptr);
        KrxWire wire;
        EXPECT_FALSE(ReadWire("KrxWire\nClosed = 0\nNbCrv = 1\n" + bad + "End Of KrxWire\n", wire));
        EXPECT_EQ(wire.GetCurveCount(), 0);
    }
    // Surfaces of one and two coordinates: a plane's block cut down.
    const KrxNurbsPCurve planar(PCurveTestSupport::Segment2D(0.1, 0.2, 0.3, 0.4), PCurveTestSupport::Plane());
    const std::string planeText = Text(planar);
    const std::size_t rows = planeText.find("Control Points Row 0");
    ASSERT_NE(rows, std::string::npos);
    for (int dimension : {1, 2}) {
        // Keep the first `dimension` numbers of every surface point line.
        std::string bad = DumpTestSupport::Replace(planeText, "KrxNurbsDiPar\nDimension = 3", "KrxNurbsDiPar\nDimension = " +
                                                                                 std::to_string(dimension));
        KrxNurbsPCurve curve(PCurveTestSupport::Segment2D(0.1, 0.2, 0.3, 0.4), PCurveTestSupport::Plane());
        EXPECT_FALSE(ReadFromMemory(bad, [&](HevKrFile& f) { return curve.Read(f, true); })) << dimension;
        CurveRef any;
        EXPECT_EQ(ReadAnyCurve(bad, any), kCurveDumpDamaged) << dimension;
    }
    // The rational surface of four stored values reads, and evaluates as the
    // written curve does.
    CurveRef any;
    ASSERT_EQ(ReadAnyCurve(text, any), kCurveDumpRead);
    DumpTestSupport::ExpectSameSpaceCurve(rational, *any);
}

TEST(DumpReaderSafety, NaNParameterGivesNoPoint) {
    const KrxNurbsPCurve curve(PCurveTestSupport::Cubic2D(), PCurveTestSupport::Wavy());
    double p[3] = {0, 0, 0};
    double d1[3] = {0, 0, 0};
    double d2[3] = {0, 0, 0};
    curve.Evaluate(kNaN, p, d1, d2);
    for (int c = 0; c < 3; ++c) {
        EXPECT_TRUE(std::isnan(p[c]));
        EXPECT_TRUE(std::isnan(d1[c]));
        EXPECT_TRUE(std::isnan(d2[c]));
    }
    double normal[3];
    double dN[3];
    EXPECT_FALSE(curve.EvaluateWithSurfaceFrame(kNaN, true, p, normal, d1, dN));
    EXPECT_TRUE(std::isnan(p[0]) && std::isnan(normal[0]) && std::isnan(dN[2]));
    // A finite parameter still answers.
    EXPECT_TRUE(curve.EvaluateWithSurfaceFrame(0.5, true, p, normal, d1, dN));
    EXPECT_TRUE(std::isfinite(p[0]));

    KrxWire wire(curve);
    wire.AddCurve(CurveRef::Adopt(new KrxNurbsMonoForm(SpaceCubic())));
    ASSERT_TRUE(wire.BuildFullParametrisation(false, false));
    const double length = wire.GetEndParameter();
    for (bool reversed : {false, true}) {
        wire.SetReversed(reversed);
        double w[3] = {0, 0, 0};
        double t1[3] = {0, 0, 0};
        EXPECT_FALSE(wire.Evaluate(kNaN, w, t1));
        EXPECT_TRUE(std::isnan(w[0]) && std::isnan(w[1]) && std::isnan(w[2]));
        EXPECT_TRUE(std::isnan(t1[0]));
        EXPECT_TRUE(wire.Evaluate(0.4 * length, w, t1));
        EXPECT_TRUE(std::isfinite(w[0]));
    }
}

// ---- families of several forms ------------------------------------------------

TEST(DumpReaderSafety, FamilyOfSeveralFormsIsNoCurveOfADumpOrWire) {
    const std::string text = Text(TwoForms());
    CurveRef any;
    EXPECT_EQ(ReadAnyCurve(text, any), kCurveDumpDamaged);
    EXPECT_EQ(any.Get(), nullptr);
    KrxWire wire(SpaceCubic());
    const std::string before = Text(wire);
    EXPECT_FALSE(ReadWire("KrxWire\nClosed = 0\nNbCrv = 1\n" + text + "End Of KrxWire\n", wire));
    EXPECT_EQ(Text(wire), before);
    // The family itself still reads as a family.
    KrxNurbsMonoForm family;
    EXPECT_TRUE(ReadFromMemory(text, [&](HevKrFile& f) { return family.Read(f, true); }));
    EXPECT_EQ(family.GetNumberOfForms(), 2);
}

TEST(DumpReaderSafety, SpaceCurveEvaluationOfSeveralFormsTakesTheFirstAndStaysInItsArrays) {
    // A family of several forms built in code and handed to code that works
    // on space curves: every buffer is sized by what the family writes, the
    // outputs hold the first form, nothing beyond them is touched.
    const KrxNurbsMonoForm two = TwoForms();
    EXPECT_EQ(KrxCurveEvaluationWidth(two), 6);
    EXPECT_EQ(KrxCurveEvaluationWidth(SpaceCubic()), 3);
    HevKrRefPtr<KrxNurbsMonoForm> first(two.ExtractForm(0));
    first->Release();  // the extract came with one reference
    const double guard = 12345.0;
    for (double t : {0.0, 0.3, 1.0}) {
        double out[4][6];
        for (auto& row : out) {
            for (double& v : row) {
                v = guard;
            }
        }
        EvaluateCurve3(two, t, out[0], out[1], out[2], out[3]);
        double expected[4][3];
        first->Evaluate(t, expected[0], expected[1], expected[2], expected[3]);
        for (int k = 0; k < 4; ++k) {
            for (int c = 0; c < 3; ++c) {
                EXPECT_EQ(out[k][c], expected[k][c]) << t;
                EXPECT_EQ(out[k][c + 3], guard) << t;
            }
        }
        EXPECT_NEAR(two.KrxCurve::GetCurvature(t), first->KrxCurve::GetCurvature(t), 1e-12);
    }
    // In a wire: the same points as a wire of the first form alone (three
    // forms write nine values per output, more than fit the length
    // function's inline buffers).
    std::vector<double> values;
    for (int j = 0; j < two.GetNumberOfControlPoints(); ++j) {
        std::vector<double> row;
        two.GetControlPointsAt(j, row);
        values.insert(values.end(), row.begin(), row.end());
        values.insert(values.end(), {9.0 + j, -1.0, 2.0 * j});
    }
    const KrxNurbsMonoForm three(values, two.GetKnotVectorConst(), 3, 3, false);
    EXPECT_EQ(KrxCurveEvaluationWidth(three), 9);
    KrxWire wire(three);
    KrxWire single(*first);
    ASSERT_TRUE(wire.BuildFullParametrisation(false, false));
    ASSERT_TRUE(single.BuildFullParametrisation(false, false));
    EXPECT_NEAR(wire.GetEndParameter(), single.GetEndParameter(), 1e-12);
    for (int i = 0; i <= 8; ++i) {
        const double w = single.GetEndParameter() * i / 8.0;
        double p[3];
        double q[3];
        wire.Evaluate(w, p);
        single.Evaluate(w, q);
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(p[c], q[c], 1e-12) << w;
        }
    }
}

// ---- knot vectors ----------------------------------------------------------------

TEST(DumpReaderSafety, WrapParameterEndsForAPeriodTinyAgainstTheParameter) {
    // Periodic vectors (first multiplicity below the order); the result lies
    // within one period of the first knot and differs from t by whole
    // periods, as far as the period can be resolved at t.
    const struct {
        double first;
        double last;
        double t;
    } cases[] = {
        {0.0, 1e-300, 0.5}, {0.0, 1e-300, -0.5}, {0.0, 1e-20, 1e10}, {2.0, 3.0, 7.25},
        {2.0, 3.0, -4.75},  {0.0, 1.0, 1e17},    {0.0, 1.0, -3e16},  {-1.0, 1.0, 0.25},
    };
    for (const auto& c : cases) {
        KrxKnotVector knots(2, 2, std::vector<double>{c.first, c.last}, std::vector<int>{1, 1}, 0.0);
        ASSERT_TRUE(knots.IsPeriodic());
        const double period = c.last - c.first;
        const double wrapped = knots.WrapParameter(c.t);
        EXPECT_GE(wrapped, c.first) << c.t;
        EXPECT_LE(wrapped, c.last) << c.t;
        // Whole periods between t and the answer (checked where the number
        // of periods is small enough to be exact).
        const double periods = (c.t - wrapped) / period;
        if (std::fabs(periods) < 1e6) {
            EXPECT_NEAR(periods, std::round(periods), 1e-6) << c.t;
        }
    }
}

TEST(DumpReaderSafety, KnotsCloserThanTheSideOffsetAreRefused) {
    const KrxKnotVector good = PCurveTestSupport::Knots(3, {0.0, 0.5, 1.0}, {3, 1, 3});
    const std::string text = Text(good);
    const std::string knot1 = "knot 1 =                  0.5";
    ASSERT_NE(text.find(knot1), std::string::npos) << text;
    for (const char* value : {"1e-300", "1e-12", "1e-8"}) {
        KrxKnotVector read(good);
        EXPECT_FALSE(ReadFromMemory(DumpTestSupport::Replace(text, knot1, std::string("knot 1 = ") + value),
                                    [&](HevKrFile& f) { return read.Read(f); }))
            << value;
        EXPECT_TRUE(read.IsEqual(good));
    }
    // Knots a little further apart read, and their basis is a partition of
    // unity of values in [0, 1] at and around every knot.
    KrxKnotVector read;
    ASSERT_TRUE(ReadFromMemory(DumpTestSupport::Replace(text, knot1, "knot 1 = 3e-8"), [&](HevKrFile& f) { return read.Read(f); }));
    for (double t : {0.0, 1e-8, 2e-8, 3e-8, 4e-8, 1e-7, 0.5, 1.0}) {
        for (bool side : {true, false}) {
            std::vector<double> N;
            read.EvaluateBasis(t, side, N);
            double sum = 0.0;
            for (double n : N) {
                EXPECT_GE(n, -1e-12) << t;
                EXPECT_LE(n, 1.0 + 1e-12) << t;
                sum += n;
            }
            EXPECT_NEAR(sum, 1.0, 1e-12) << t;
        }
    }
    // A domain whose length is not finite.
    KrxKnotVector wide(good);
    EXPECT_FALSE(ReadFromMemory(DumpTestSupport::Replace(DumpTestSupport::Replace(DumpTestSupport::Replace(text, "knot 0 =                    0", "knot 0 = -1.7e308"),
                                                knot1, "knot 1 = 0"),
                                        "knot 2 =                    1", "knot 2 = 1.7e308"),
                                [&](HevKrFile& f) { return wide.Read(f); }));
    EXPECT_TRUE(wide.IsEqual(good));
}

TEST(DumpReaderSafety, KnotsOneUnitInTheLastPlaceApartReadBack) {
    // At 1e9 neighbouring doubles lie 1.2e-7 apart, above the knot equality,
    // but sixteen digits write them alike.
    const double a = 1e9 / 3.0;
    const double b = std::nextafter(a, 1e10);
    KrxKnotVector knots(2, 4, std::vector<double>{0.0, a, b, 1e9}, std::vector<int>{2, 1, 1, 2}, 0.0);
    ASSERT_EQ(knots.GetKnot(2), b);
    const std::string text = Text(knots);
    KrxKnotVector read;
    ASSERT_TRUE(ReadFromMemory(text, [&](HevKrFile& f) { return read.Read(f); })) << text;
    for (int i = 0; i < knots.GetNumberOfKnots(); ++i) {
        EXPECT_EQ(read.GetKnot(i), knots.GetKnot(i));
    }
    // Dumps written with sixteen digits still read.
    const std::string old = "KrxKnotVector\nOrder = 2\nNumberOfKnots = 2\nNumberOfControlPoints = 2\nPeriodic = 0\n"
                            "knot 0 =                    0, mult = 2\nknot 1 =   0.3333333333333333, mult = 2\n"
                            "End Of KrxKnotVector\n";
    ASSERT_TRUE(ReadFromMemory(old, [&](HevKrFile& f) { return read.Read(f); }));
    EXPECT_EQ(read.GetKnot(1), 0.3333333333333333);
}

// ---- families ---------------------------------------------------------------------

TEST(DumpReaderSafety, FamilyWithLambdaOrValuesNotFiniteIsRefused) {
    const KrxNurbsMonoForm source = SpaceCubic();
    const std::string text = Text(source);
    const std::string lambda = text.substr(text.find("Lambda = "), text.find('\n', text.find("Lambda = ")) -
                                                                        text.find("Lambda = "));
    const std::string point = "             1,            0.5,            0.2, ";
    ASSERT_NE(text.find(point), std::string::npos) << text;
    const std::string cases[] = {
        DumpTestSupport::Replace(text, lambda, "Lambda = nan"),
        DumpTestSupport::Replace(text, lambda, "Lambda = inf"),
        DumpTestSupport::Replace(text, point, "nan, 0.5, 0.2, "),
        DumpTestSupport::Replace(text, point, "1, -inf, 0.2, "),
    };
    for (const std::string& bad : cases) {
        KrxNurbsMonoForm family = SpaceCubic();
        EXPECT_FALSE(ReadFromMemory(bad, [&](HevKrFile& f) { return family.Read(f, true); })) << bad;
        EXPECT_TRUE(family == source);
    }
}

TEST(DumpReaderSafety, ValueLineOfExactlyOnePieceReadsFromAFile) {
    // A file hands out 119 characters at a time; a line of exactly that
    // length ends with an empty piece, which once read as the next line.
    const std::vector<double> values = {0.5, -0.25, 0.75, 0.125, 1.5, 1.23456789012e-05, -1.23456789012e-05};
    std::vector<double> net;
    for (int i = 0; i < 2; ++i) {
        for (double v : values) {
            net.push_back(v * (i + 1));
        }
    }
    const KrxNurbsMonoForm family(net, PCurveTestSupport::Knots(2, {0, 1}, {2, 2}), 7, 1, false);
    const std::string text = Text(family);
    const std::size_t at = text.find("Form 0 Control Points\n") + std::string("Form 0 Control Points\n").size();
    ASSERT_EQ(text.find('\n', at) - at, 119u) << text;
    KrxNurbsMonoForm read;
    ASSERT_TRUE(ReadFromFile(text, [&](HevKrFile& f) { return read.Read(f, true); }));
    EXPECT_TRUE(read.IsEqual(family, 1e-12));
    EXPECT_EQ(Text(read), text);

    // A surface point line of 119 characters.
    std::vector<double> surfaceNet;
    for (int i = 0; i < 4; ++i) {
        const double point[5] = {0.1 * i, 0.2 + i, -1.234567890123457e-100, -2.234567890123457e-100,
                                 -3.234567890123457e-100};
        surfaceNet.insert(surfaceNet.end(), point, point + 5);
    }
    KrxNurbsDiPar surface(PCurveTestSupport::Knots(2, {0, 1}, {2, 2}), PCurveTestSupport::Knots(2, {0, 1}, {2, 2}), 5, false);
    for (int j = 0; j < 2; ++j) {
        for (int i = 0; i < 2; ++i) {
            const std::size_t k = static_cast<std::size_t>(5 * (2 * j + i));
            surface.SetControlPoint(i, j, std::vector<double>(surfaceNet.begin() + k, surfaceNet.begin() + k + 5));
        }
    }
    const std::string surfaceText = SurfaceText(surface);
    const std::size_t row = surfaceText.find("Control Points Row 0\n") + std::string("Control Points Row 0\n").size();
    ASSERT_EQ(surfaceText.find('\n', row) - row, 119u) << surfaceText;
    KrxNurbsDiPar readSurface;
    ASSERT_TRUE(ReadFromFile(surfaceText, [&](HevKrFile& f) { return readSurface.ReadDump(f); }));
    EXPECT_EQ(SurfaceText(readSurface), surfaceText);
}

TEST(DumpReaderSafety, LineReaderJoinsPiecesOfAFileOnly) {
    // Lines of 118 to 240 characters followed by a short line, from a file
    // (in pieces) and from memory (whole): the same lines either way.
    for (std::size_t length : {118u, 119u, 120u, 237u, 238u, 239u}) {
        const std::string longLine(length, 'x');
        const std::string text = longLine + "\nnext\n" + std::string(119, 'y') + "\n\nlast";
        for (bool file : {true, false}) {
            std::vector<std::string> lines;
            const auto collect = [&](HevKrFile& f) {
                KrxDumpLineReader reader(f);
                for (int i = 0; i < 5; ++i) {
                    std::string line;
                    reader.Next(line);
                    lines.push_back(line);
                }
                return true;
            };
            if (file) {
                ReadFromFile(text, collect);
            } else {
                ReadFromMemory(text, collect);
            }
            const std::vector<std::string> expected = {longLine, "next", std::string(119, 'y'), "", "last"};
            EXPECT_EQ(lines, expected) << length << (file ? " file" : " memory");
        }
    }
}

// ---- round trips -------------------------------------------------------------------

// Found by fuzzing: a periodic vector of order 8 whose two knots of
// multiplicity 4 serve 4 control points, fewer than its degree. Every reader
// of a block that holds a knot vector refuses it and keeps its object.
const char kFewControlPointsPeriodic[] =
    "KrxKnotVector\nOrder = 8\nNumberOfKnots = 2\nNumberOfControlPoints = 4\nPeriodic = 1\n"
    "knot 0 = 0, mult = 4\nknot 1 = 1, mult = 4\nEnd Of KrxKnotVector\n";

// The text with its first knot-vector block replaced by the given one.
std::string WithKnotBlock(const std::string& text, const std::string& block) {
    const std::string end = "End Of KrxKnotVector\n";
    const std::size_t from = text.find("KrxKnotVector\n");
    const std::size_t to = text.find(end, from);
    EXPECT_NE(from, std::string::npos) << text;
    EXPECT_NE(to, std::string::npos) << text;
    if (from == std::string::npos || to == std::string::npos) {
        return text;
    }
    return text.substr(0, from) + block + text.substr(to + end.size());
}

TEST(DumpReaderSafety, PeriodicVectorOfFewerControlPointsThanItsDegreeIsRefusedByEveryReader) {
    const KrxNurbsMonoForm cubic = SpaceCubic();  // four control points, as the block says
    const KrxKnotVector& goodKnots = cubic.GetKnotVectorConst();
    KrxKnotVector knots(goodKnots);
    EXPECT_FALSE(ReadFromMemory(kFewControlPointsPeriodic, [&](HevKrFile& f) { return knots.Read(f); }));
    EXPECT_TRUE(knots.IsEqual(goodKnots));
    // The degree's count of control points is enough.
    std::string enough = DumpTestSupport::Replace(kFewControlPointsPeriodic, "NumberOfControlPoints = 4",
                                                  "NumberOfControlPoints = 7");
    enough = DumpTestSupport::Replace(DumpTestSupport::Replace(enough, "mult = 4", "mult = 7"), "mult = 4", "mult = 7");
    EXPECT_TRUE(ReadFromMemory(enough, [&](HevKrFile& f) { return knots.Read(f); }));
    EXPECT_EQ(knots.GetNumberOfControlPoints(), 7);
    EXPECT_TRUE(knots.IsPeriodic());

    // A family of four control points.
    const std::string familyText = WithKnotBlock(Text(cubic), kFewControlPointsPeriodic);
    KrxNurbsMonoForm family(cubic);
    EXPECT_FALSE(ReadFromMemory(familyText, [&](HevKrFile& f) { return family.Read(f, true); }));
    EXPECT_EQ(Text(family), Text(cubic));
    CurveRef any;
    EXPECT_EQ(ReadAnyCurve(familyText, any), kCurveDumpDamaged);
    EXPECT_EQ(any.Get(), nullptr);

    // A surface of four control points along U.
    std::vector<double> net;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 2; ++j) {
            net.insert(net.end(), {static_cast<double>(i), static_cast<double>(j), 0.1 * i * i});
        }
    }
    const KrxNurbsDiPar surface(net, PCurveTestSupport::Knots(4, {0, 1}, {4, 4}), PCurveTestSupport::Knots(2, {0, 1}, {2, 2}),
                                3, false);
    KrxNurbsDiPar readSurface(surface);
    EXPECT_FALSE(ReadFromMemory(WithKnotBlock(SurfaceText(surface), kFewControlPointsPeriodic),
                                [&](HevKrFile& f) { return readSurface.ReadDump(f); }));
    EXPECT_EQ(SurfaceText(readSurface), SurfaceText(surface));

    // A wire holding the family.
    KrxWire wire;
    wire.AddCurve(CurveRef::Adopt(new KrxNurbsMonoForm(cubic)));
    KrxWire readWire;
    readWire.AddCurve(CurveRef::Adopt(new KrxNurbsMonoForm(cubic)));
    EXPECT_FALSE(ReadWire(WithKnotBlock(Text(wire), kFewControlPointsPeriodic), readWire));
    EXPECT_EQ(Text(readWire), Text(wire));
}

// What the fuzzed vector met once read: evaluation at a parameter that is
// not a number located the interval past the last knot, and the basis read
// past the expanded knots. Vectors of two knots, built directly (the
// constructors take what they are given), stay inside their arrays.
TEST(DumpReaderSafety, ParameterThatIsNotANumberLocatesAnIntervalThatExists) {
    const double nan = kNaN;
    const KrxKnotVector vectors[] = {
        PCurveTestSupport::Knots(8, {0.0, 1.0}, {4, 4}),  // periodic, the fuzzed counts
        PCurveTestSupport::Knots(3, {0.0, 1.0}, {2, 2}),  // periodic
        PCurveTestSupport::Knots(4, {0.0, 1.0}, {4, 4}),  // clamped
        PCurveTestSupport::Knots(3, {0.0, 0.5, 1.0}, {2, 1, 2}),
    };
    for (const KrxKnotVector& kv : vectors) {
        for (const bool side : {true, false}) {
            const int i = kv.LocateKnotInterval(nan, side, nullptr);
            EXPECT_GE(i, 0);
            EXPECT_LE(i, kv.GetNumberOfKnots() - 2);
            std::vector<double> N(static_cast<std::size_t>(kv.GetOrder()));
            std::vector<double> D1(N.size());
            std::vector<double> D2(N.size());
            const int first = kv.EvaluateSpanBasis(nan, side, N.data(), D1.data(), D2.data());
            EXPECT_GE(first, 0);
            EXPECT_LE(first, kv.GetNumberOfControlPoints());
            std::vector<double> basis;
            kv.EvaluateBasis(nan, side, basis, D1, D2);
            EXPECT_EQ(basis.size(), N.size());
        }
    }
}

TEST(DumpReaderSafety, SaveReadSaveGivesTheSameText) {
    // Values that need all seventeen digits, rational weights and knots of
    // every multiplicity.
    const double third = 1.0 / 3.0;
    std::vector<double> rational;
    for (int i = 0; i < 5; ++i) {
        const double w = 0.5 + 0.1 * i;
        rational.insert(rational.end(), {w * std::sin(i + third), w * std::cos(i * 0.7), w * 0.1 * i, w});
    }
    const KrxNurbsMonoForm rationalFamily(rational, PCurveTestSupport::Knots(3, {0.0, third, 1.0}, {3, 2, 3}), 4, 1, true);
    const KrxNurbsPCurve onSurface(PCurveTestSupport::Cubic2D(), PCurveTestSupport::Wavy());
    const KrxNurbsPCurve onRational(PCurveTestSupport::Segment2D(0.05, 0.25, 0.95, 0.75), PCurveTestSupport::QuarterCylinder(1.25, 3.5));
    const KrxLine line(Krx3DPoint(third, 0.1, -2.0), Krx3DPoint(1.0, 2.0 / 3.0, 5.0));
    const double center[3] = {third, 0.0, 1.0};
    const double x[3] = {0.6, 0.8, 0.0};
    const double y[3] = {-0.8, 0.6, 0.0};
    const KrxCircle arc(center, 2.0 / 3.0, x, y, false, 0.1, 2.5);

    struct Case {
        const char* what;
        std::string text;
        std::function<bool(HevKrFile&, std::string&)> readWrite;
    };
    KrxWire wire;
    wire.AddCurve(CurveRef::Adopt(new KrxNurbsMonoForm(rationalFamily)));
    wire.AddCurve(CurveRef::Adopt(new KrxNurbsPCurve(onSurface)));
    wire.AddCurve(CurveRef::Adopt(new KrxLine(line)));
    wire.AddCurve(CurveRef::Adopt(new KrxCircle(arc)));
    const Case cases[] = {
        {"knot vector", Text(rationalFamily.GetKnotVectorConst()),
         [](HevKrFile& f, std::string& out) {
             KrxKnotVector k;
             const bool ok = k.Read(f);
             out = Text(k);
             return ok;
         }},
        {"family", Text(rationalFamily),
         [](HevKrFile& f, std::string& out) {
             KrxNurbsMonoForm c;
             const bool ok = c.Read(f, true);
             out = Text(c);
             return ok;
         }},
        {"surface", SurfaceText(PCurveTestSupport::QuarterCylinder(1.0 / 7.0, 3.5)),
         [](HevKrFile& f, std::string& out) {
             KrxNurbsDiPar s;
             const bool ok = s.ReadDump(f);
             out = SurfaceText(s);
             return ok;
         }},
        {"curve on surface", Text(onRational),
         [](HevKrFile& f, std::string& out) {
             KrxNurbsPCurve c;
             const bool ok = c.Read(f, true);
             out = Text(c);
             return ok;
         }},
        {"line", Text(line),
         [](HevKrFile& f, std::string& out) {
             KrxLine c;
             const bool ok = c.Read(f, true);
             out = Text(c);
             return ok;
         }},
        {"circle", Text(arc),
         [](HevKrFile& f, std::string& out) {
             KrxCircle c;
             const bool ok = c.Read(f, true);
             out = Text(c);
             return ok;
         }},
        {"wire", Text(wire),
         [](HevKrFile& f, std::string& out) {
             KrxWire w;
             const bool ok = w.Read(f);
             out = Text(w);
             return ok;
         }},
    };
    for (const Case& c : cases) {
        // Once read, written again; that text read and written once more.
        std::string first;
        ASSERT_TRUE(ReadFromFile(c.text, [&](HevKrFile& f) { return c.readWrite(f, first); })) << c.what;
        std::string second;
        ASSERT_TRUE(ReadFromFile(first, [&](HevKrFile& f) { return c.readWrite(f, second); })) << c.what;
        EXPECT_EQ(second, first) << c.what;
        EXPECT_EQ(first, c.text) << c.what;
    }
}
