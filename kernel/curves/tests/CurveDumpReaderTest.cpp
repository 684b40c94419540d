// Recreating curves from the kernel text dump by their key line: round trips
// of curve families and curves on surfaces (also under a comma-decimal
// locale), keys of other kinds, and damaged or truncated blocks, which give a
// result code and no curve.
#include "kernel/curves/KrxCurveDumpReader.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/curves/tests/PCurveTestSupport.h"
#include "framework/HevKrFile.h"
#include "testing/OrvaneTesting.h"

#include <gtest/gtest.h>

#include "kernel/curves/tests/DumpTestSupport.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

// The inner block ends the HevKrFile's life before the bytes are read back, so the text is
// complete when it is returned. Tests that need several dumps from one directory side by side pass
// different names.
std::string Dump(const KrxCurve& curve, const OrvaneTesting::TempDir& dir, const char* name = "curve.txt") {
    const std::string path = dir.File(name).string();
    {
        HevKrFile file(path.c_str(), false, false, false);
        curve.Write(file);
    }
    return OrvaneTesting::ReadFileBytes(path);
}

// Reads the text through the reader; the curve pointer starts as given.
KrxCurveDumpResult ReadText(const std::string& text, KrxCurve*& curve) {
    // The buffer is made on the heap because it is given up through Release. The result is taken
    // first, so the curve handed back must not depend on the file.
    HevKrFile* file = new HevKrFileReadBuffer(text);
    const KrxCurveDumpResult result = ReadCurveDump(file, curve);
    file->Release();
    return result;
}

// A cubic family of two spans. The multiplicities 4 + 1 + 4 less the order 4 give 5 control
// points, which at 3 coordinates each need the 15 values listed; a change to the knots must change
// the values too.
KrxNurbsMonoForm SpaceFamily() {
    const std::vector<double> values = {0, 0, 0, 1, 0.5, 0.2, 2, -0.3, 0.7, 3, 0.1, 1.5, 4, 0.6, 1.0};
    return KrxNurbsMonoForm(values, PCurveTestSupport::Knots(4, {0, 0.5, 1}, {4, 1, 4}), 3, 1, false);
}

}  // namespace

TEST(CurveDumpReader, CurveFamilyRoundTrip) {
    OrvaneTesting::TempDir dir;
    const KrxNurbsMonoForm family = SpaceFamily();
    KrxCurve* curve = nullptr;
    // This has to be an ASSERT: the checks below dereference the curve, which stays null when
    // reading fails.
    ASSERT_EQ(ReadText(Dump(family, dir), curve), kCurveDumpRead);
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->GetKind(), KrxCurve::kMonoForm);
    EXPECT_TRUE(curve->GetKnotVector()->IsEqual(family.GetKnotVectorConst()));
    DumpTestSupport::ExpectSameSpaceCurve(family, *curve);
    curve->Release();
}

TEST(CurveDumpReader, CurveOnSurfaceRoundTrip) {
    OrvaneTesting::TempDir dir;
    const KrxNurbsPCurve original(PCurveTestSupport::Cubic2D(), PCurveTestSupport::Wavy());
    KrxCurve* curve = nullptr;
    ASSERT_EQ(ReadText(Dump(original, dir), curve), kCurveDumpRead);
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->GetKind(), KrxCurve::kPCurve);
    DumpTestSupport::ExpectSameSpaceCurve(original, *curve);
    // Written again, the text is the same.
    EXPECT_EQ(Dump(*curve, dir, "again.txt"), Dump(original, dir));
    curve->Release();
}

TEST(CurveDumpReader, RationalSurfaceRoundTripUnderCommaLocale) {
    // Declared before the dump and the read, so that writing and parsing both run under the comma
    // locale.
    ORVANE_REQUIRE_COMMA_LOCALE(guard);
    OrvaneTesting::TempDir dir;
    const KrxNurbsPCurve original(PCurveTestSupport::Segment2D(0.05, 0.25, 0.95, 0.75), PCurveTestSupport::QuarterCylinder(1.25, 3.5));
    const std::string text = Dump(original, dir);
    // The 1.25 given to QuarterCylinder would show up as "1,25" if the writer followed the locale.
    // Commas also separate the coordinates in a dump, so such a value could not be told from two
    // numbers.
    EXPECT_EQ(text.find("1,25"), std::string::npos);
    KrxCurve* curve = nullptr;
    ASSERT_EQ(ReadText(text, curve), kCurveDumpRead);
    DumpTestSupport::ExpectSameSpaceCurve(original, *curve);
    curve->Release();
}

TEST(CurveDumpReader, BlocksFollowingEachOther) {
    OrvaneTesting::TempDir dir;
    const KrxNurbsMonoForm family = SpaceFamily();
    const KrxNurbsPCurve onSurface(PCurveTestSupport::Cubic2D(), PCurveTestSupport::Wavy());
    const std::string text = Dump(family, dir, "a.txt") + Dump(onSurface, dir, "b.txt") + Dump(family, dir, "c.txt");
    // One buffer serves all the reads, so each call must stop exactly behind its own block for the
    // next call to find a key line.
    HevKrFile* file = new HevKrFileReadBuffer(text);
    KrxCurve* curve = nullptr;
    const int kinds[3] = {KrxCurve::kMonoForm, KrxCurve::kPCurve, KrxCurve::kMonoForm};
    for (int kind : kinds) {
        // From the second pass on, `curve` still holds the curve read before. Nothing is released
        // here because the reader drops the held curve when it replaces it.
        ASSERT_EQ(ReadCurveDump(file, curve), kCurveDumpRead);
        EXPECT_EQ(curve->GetKind(), kind);
    }
    // With no key line left the answer is the unknown key, not damage. The last curve is dropped
    // by this call, so the test has nothing of its own to release but the file.
    EXPECT_EQ(ReadCurveDump(file, curve), kCurveDumpUnknownKey);  // at the end
    EXPECT_EQ(curve, nullptr);
    file->Release();
}

TEST(CurveDumpReader, OtherKindsGiveNoCurveAndReleaseTheHeldOne) {
    // Besides keys of other curve kinds, the list has a blank line, an empty text and a word
    // without a line break.
    for (const char* key : {"KrxLine\nStart = 0, 0, 0\n", "KrxCircle\n", "KrxWire\n", "\n", "", "garbage"}) {
        KrxCurve* held = new KrxNurbsMonoForm(SpaceFamily());
        held->AddRef();  // keep it alive to see the reader's release
        KrxCurve* curve = held;
        EXPECT_EQ(ReadText(key, curve), kCurveDumpUnknownKey) << key;
        EXPECT_EQ(curve, nullptr);
        // The count is 1 after construction and 2 after AddRef; the reader's release brings it
        // back to 1 and this one to 0. Had the reader only cleared the pointer, this would return
        // 1.
        EXPECT_EQ(held->Release(), 0);
    }
}

TEST(CurveDumpReader, NullFileKeepsTheCurve) {
    KrxCurve* held = new KrxNurbsMonoForm(SpaceFamily());
    KrxCurve* curve = held;
    HevKrFile* none = nullptr;
    // Unlike an unknown key, a missing file leaves the held curve and its reference alone, so the
    // caller still has to release it.
    EXPECT_EQ(ReadCurveDump(none, curve), kCurveDumpNoFile);
    EXPECT_EQ(curve, held);
    curve->Release();
}

TEST(CurveDumpReader, TruncatedBlocksGiveNoCurve) {
    OrvaneTesting::TempDir dir;
    const KrxNurbsPCurve onSurface(PCurveTestSupport::Cubic2D(), PCurveTestSupport::Wavy());
    const KrxNurbsMonoForm family = SpaceFamily();
    const KrxCurve* originals[2] = {&onSurface, &family};
    for (const KrxCurve* original : originals) {
        const std::string text = Dump(*original, dir);
        // Nested blocks such as knot vectors have end lines of their own, so the search runs from
        // the back to find the one closing the outer block.
        const std::size_t endLine = text.rfind("End Of ");
        ASSERT_NE(endLine, std::string::npos);
        // Every cut before the block's end line (also one inside the last
        // value, which alone would still read as a number): never a curve,
        // never a crash. A cut at or in the end line loses no value: a curve
        // read then is the dumped one.
        for (std::size_t cut = 0; cut + 1 < text.size(); ++cut) {
            KrxCurve* curve = nullptr;
            const KrxCurveDumpResult result = ReadText(text.substr(0, cut), curve);
            // A cut keeps the characters 0 to cut - 1. With the end line at 500, a cut of 498
            // loses the last character of the line before it, while 499 loses only the line break
            // and may give a curve.
            if (cut + 1 < endLine) {
                EXPECT_NE(result, kCurveDumpRead) << cut;
                EXPECT_EQ(curve, nullptr) << cut;
            } else if (curve != nullptr) {
                DumpTestSupport::ExpectSameSpaceCurve(*original, *curve);
            }
            if (curve != nullptr) {
                curve->Release();
            }
        }
    }
}

TEST(CurveDumpReader, CountsThatDisagreeAreRefused) {
    OrvaneTesting::TempDir dir;
    const std::string text = Dump(KrxNurbsPCurve(PCurveTestSupport::Segment2D(0.1, 0.2, 0.3, 0.4), PCurveTestSupport::Plane()), dir);
    // Each pair changes the dump in one place so that it contradicts the rest. In the long one,
    // multiplicities 2 + 2 less order 2 give 2 control points, not 6; 1e999 is beyond the range of
    // a double.
    struct Case {
        const char* from;
        const char* to;
    } cases[] = {
        {"Number of control points for each form = 2", "Number of control points for each form = 9"},
        {"Number of Forms = 1", "Number of Forms = 4"},
        {"Number of Forms = 1", "Number of Forms = -3"},
        {"Dimension = 2", "Dimension = 7"},
        {"NumberOfControlPoints = 2\nPeriodic = 0\nknot 0 =                    0, mult = 2\nknot 1 = "
         "                   1, mult = 2\nEnd Of KrxKnotVector\nRational = 0",
         "NumberOfControlPoints = 6\nPeriodic = 0\nknot 0 =                    0, mult = 2\nknot 1 = "
         "                   1, mult = 2\nEnd Of KrxKnotVector\nRational = 0"},
        {"Control Points Row 1\n", "Control Points Row 1\n   1e999, 0, 0,\n"},
        {"Dimension = 3", "Dimension = 40000"},
        {"U KnotVector\nKrxKnotVector\nOrder = 2", "U KnotVector\nKrxKnotVector\nOrder = 900"},
        {"KrxNurbsDiPar\n", "KrxNurbsSomethingElse\n"},
        {"KrxNurbsMonoForm\n", "KrxCircle\n"},
    };
    for (const Case& c : cases) {
        KrxCurve* curve = nullptr;
        // Damage is expected even where a nested key is exchanged, since the outer key is still
        // recognised; only an unknown outer key gives kCurveDumpUnknownKey.
        EXPECT_EQ(ReadText(DumpTestSupport::Replace(text, c.from, c.to), curve), kCurveDumpDamaged) << c.to;
        EXPECT_EQ(curve, nullptr);
        if (curve != nullptr) {
            curve->Release();
        }
    }
}

TEST(CurveDumpReader, CurveOnSurfaceWithASpaceCurveInsideIsRefused) {
    // A block whose nested family is three-dimensional cannot be evaluated as
    // (u, v) parameters.
    OrvaneTesting::TempDir dir;
    KrxNurbsMonoForm* family = new KrxNurbsMonoForm(SpaceFamily());
    KrxNurbsDiPar* surface = new KrxNurbsDiPar(PCurveTestSupport::Plane());
    std::string text;
    {
        // The curve takes its own references to both parts, so the test can give up its own at
        // once and still write the curve. The constructor accepts the three-dimensional family;
        // refusing it is left to the reader.
        const KrxNurbsPCurve wrong(family, surface);
        family->Release();
        surface->Release();
        const std::string path = dir.File("wrong.txt").string();
        {
            HevKrFile file(path.c_str(), false, false, false);
            wrong.Write(file);
        }
        text = OrvaneTesting::ReadFileBytes(path);
    }
    KrxCurve* curve = nullptr;
    EXPECT_EQ(ReadText(text, curve), kCurveDumpDamaged);
    EXPECT_EQ(curve, nullptr);
}

TEST(CurveDumpReader, CurveOnSurfaceReadRefusesAWrongKeyAndKeepsItsParts) {
    KrxNurbsPCurve curve(PCurveTestSupport::Cubic2D(), PCurveTestSupport::Wavy());
    KrxNurbsMonoForm* before = curve.GetParameterCurvePtr();
    HevKrFileReadBuffer file(std::string("KrxNurbsMonoForm\n"));
    EXPECT_FALSE(curve.Read(file, true));
    // Comparing addresses shows that the refused read kept the very same object, not an equal
    // replacement.
    EXPECT_EQ(curve.GetParameterCurvePtr(), before);
}
