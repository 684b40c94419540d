// The wire's block of the kernel text dump: round trips of curve families and
// curves on surfaces (also under a comma-decimal locale), the optional
// "Closed" line, and blocks that cannot be read, which leave the wire as it
// was and never give a null entry. Also the debug print.
#include "kernel/curves/KrxWire.h"

#include "framework/HevKrFile.h"
#include "kernel/curves/KrxCircle.h"
#include "kernel/curves/KrxLine.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/curves/tests/PCurveTestSupport.h"
#include "testing/OrvaneTesting.h"

#include <gtest/gtest.h>

#include "kernel/curves/tests/DumpTestSupport.h"

#include <string>
#include <vector>

namespace {

using CurveRef = HevKrRefPtr<KrxCurve>;

// Four control points of three coordinates on one cubic span. The shift moves x alone, so families
// with different shifts have the same shape. The knots are clamped, so the curve starts at the
// first point and ends at the last: shift 0 runs from (0, 0, 0) to (3, 0.1, 1.5).
KrxNurbsMonoForm WireDumpSpaceFamily(double shift) {
    const std::vector<double> values = {shift, 0, 0, shift + 1, 0.5, 0.2, shift + 2, -0.3, 0.7, shift + 3, 0.1, 1.5};
    return KrxNurbsMonoForm(values, PCurveTestSupport::Knots(4, {0, 1}, {4, 4}), 3, 1, false);
}

// A family, a curve on a rational surface and a curve on a bent surface.
void FillMixed(KrxWire& wire) {
    // The family has to come first: BlockFrame expects its key right after the count line.
    wire.AddCurve(CurveRef::Adopt(new KrxNurbsMonoForm(WireDumpSpaceFamily(0.0))));
    wire.AddCurve(CurveRef::Adopt(new KrxNurbsPCurve(PCurveTestSupport::Segment2D(0.05, 0.25, 0.95, 0.75), PCurveTestSupport::QuarterCylinder(1.25, 3.5))));
    wire.AddCurve(CurveRef::Adopt(new KrxNurbsPCurve(PCurveTestSupport::Cubic2D(), PCurveTestSupport::Wavy())));
}

// Writes the wire to a file in the test's directory and returns the bytes. The inner scope
// destroys the file object before the path is read, so no output is still pending in it.
std::string WireDumpDump(const KrxWire& wire, const OrvaneTesting::TempDir& dir, const char* name = "wire.txt") {
    const std::string path = dir.File(name).string();
    {
        HevKrFile file(path.c_str(), false, false, false);
        wire.Write(file);
    }
    return OrvaneTesting::ReadFileBytes(path);
}

// Reads a wire from a string held in memory. The buffer is reference counted, so it is given back
// with Release and not deleted, after the result has been taken. The result is handed on unchecked
// because some tests expect a refusal.
bool WireDumpReadText(const std::string& text, KrxWire& wire) {
    HevKrFile* file = new HevKrFileReadBuffer(text);
    const bool result = wire.Read(*file);
    file->Release();
    return result;
}

// The count assertion keeps the loop from indexing past the shorter wire, but it leaves only this
// helper. A caller that goes on to index both wires has to assert the counts itself.
void ExpectSameCurves(const KrxWire& a, const KrxWire& b) {
    ASSERT_EQ(a.GetCurveCount(), b.GetCurveCount());
    for (int i = 0; i < a.GetCurveCount(); ++i) {
        const KrxCurve& ca = *a.GetCurves()[static_cast<std::size_t>(i)];
        const KrxCurve& cb = *b.GetCurves()[static_cast<std::size_t>(i)];
        EXPECT_EQ(ca.GetKind(), cb.GetKind());
        DumpTestSupport::ExpectSameSpaceCurve(ca, cb, 8);
    }
}

// Blocks of two curve families, dumped one after the other.
std::string FamilyBlocks(const OrvaneTesting::TempDir& dir) {
    KrxWire pair;
    pair.AddCurve(CurveRef::Adopt(new KrxNurbsMonoForm(WireDumpSpaceFamily(0.0))));
    // This family starts at (3, 0, 0) while the first ends at (3, 0.1, 1.5), so the pair does not
    // join up. Reading must accept such a gap.
    pair.AddCurve(CurveRef::Adopt(new KrxNurbsMonoForm(WireDumpSpaceFamily(3.0))));
    const std::string text = WireDumpDump(pair, dir, "pair.txt");
    // Cuts out what lies between the count line and the wire's end line, so callers can put their
    // own header in front. The searched count must match the number of curves added above.
    const std::size_t begin = text.find("NbCrv = 2\n") + std::string("NbCrv = 2\n").size();
    const std::size_t end = text.find("End Of KrxWire");
    return text.substr(begin, end - begin);
}

}  // namespace

TEST(WireDump, BlockFrame) {
    OrvaneTesting::TempDir dir;
    KrxWire wire;
    FillMixed(wire);
    const std::string text = WireDumpDump(wire, dir);
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // "begins with".
    EXPECT_EQ(text.rfind("KrxWire\nClosed = 0\nNbCrv = 3\nKrxNurbsMonoForm\n", 0), 0u) << text.substr(0, 60);
    const std::string tail = "End Of KrxWire\n";
    // Without this check a shorter text would make the unsigned subtraction below wrap around, and
    // substr would throw.
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

TEST(WireDump, RoundTripOfFamiliesAndCurvesOnSurfaces) {
    OrvaneTesting::TempDir dir;
    KrxWire original;
    FillMixed(original);
    // The original is never marked closed; only the text is edited. A closed wire after reading
    // therefore shows that the flag came from the block and not from the geometry.
    const std::string closedText = DumpTestSupport::Replace(WireDumpDump(original, dir), "Closed = 0", "Closed = 1");

    KrxWire read(2);  // replaced by the block
    // Gives the target a mapping and a parametrisation of its old curves. A successful read must
    // drop the parametrisation, which no longer fits, and keep the mapping.
    read.SetScale(2.0);
    ASSERT_TRUE(read.BuildFullParametrisation(false, false));
    ASSERT_TRUE(WireDumpReadText(closedText, read));
    ExpectSameCurves(original, read);
    EXPECT_TRUE(read.IsClosed());
    EXPECT_FALSE(read.IsParametrised());
    EXPECT_TRUE(read.IsReparametrised());  // the mapping is not part of the block
    for (KrxCurve* curve : read.GetCurves()) {
        // The wire is the only owner. A higher count would mean that reading kept a reference, and
        // the curve would outlive the wire.
        EXPECT_EQ(curve->GetRefCount(), 1);
    }
    // Written again, the text is the same.
    EXPECT_EQ(WireDumpDump(read, dir, "again.txt"), closedText);
}

TEST(WireDump, RoundTripUnderCommaLocale) {
    ORVANE_REQUIRE_COMMA_LOCALE(guard);
    OrvaneTesting::TempDir dir;
    KrxWire original;
    FillMixed(original);
    const std::string text = WireDumpDump(original, dir);
    // Numbers in a block are separated by commas, so 1.25 written with a decimal comma would read
    // back as the two values 1 and 25.
    EXPECT_EQ(text.find("1,25"), std::string::npos);
    KrxWire read;
    ASSERT_TRUE(WireDumpReadText(text, read));
    ExpectSameCurves(original, read);
}

TEST(WireDump, MissingClosedLineGivesOpenWire) {
    OrvaneTesting::TempDir dir;
    const std::string text = "KrxWire\nNbCrv = 2\n" + FamilyBlocks(dir) + "End Of KrxWire\n";
    auto wire = HevKrMakeRef<KrxWire>(3);
    wire->AddCurve(CurveRef::Adopt(new KrxCircle()));
    // Starts from a closed wire, so that the open state expected below can't be a leftover
    // default. The angle limit of 7.0 is above a full turn (about 6.28), so the tangents can't
    // prevent closing.
    ASSERT_TRUE(wire->UpdateClosed(0.001, 7.0));
    ASSERT_TRUE(WireDumpReadText(text, *wire));
    EXPECT_EQ(wire->GetCurveCount(), 2);
    EXPECT_FALSE(wire->IsClosed());
    EXPECT_EQ(wire->GetCommonKind(), KrxCurve::kMonoForm);

    // A "Closed" line that does not parse counts as open.
    KrxWire other;
    ASSERT_TRUE(WireDumpReadText("KrxWire\nClosed = yes\nNbCrv = 2\n" + FamilyBlocks(dir) + "End Of KrxWire\n", other));
    EXPECT_FALSE(other.IsClosed());
    KrxWire empty;
    // A count of zero is valid, unlike a negative one, and the flag is kept even without curves.
    ASSERT_TRUE(WireDumpReadText("KrxWire\nClosed = 1\nNbCrv = 0\nEnd Of KrxWire\n", empty));
    EXPECT_EQ(empty.GetCurveCount(), 0);
    EXPECT_TRUE(empty.IsClosed());
}

TEST(WireDump, UnreadableBlocksLeaveTheWireAsItWas) {
    OrvaneTesting::TempDir dir;
    const std::string blocks = FamilyBlocks(dir);
    // The cases below are mostly single edits of this text. The last check of the test reads it
    // unedited, which shows that the refusals come from the edits.
    const std::string good = "KrxWire\nClosed = 1\nNbCrv = 2\n" + blocks + "End Of KrxWire\n";
    KrxWire withLine;
    withLine.AddCurve(CurveRef::Adopt(new KrxLine(Krx3DPoint(0, 0, 0), Krx3DPoint(1, 0, 0))));
    const std::string lineText = WireDumpDump(withLine, dir, "line.txt");
    KrxWire withCircle(1);
    const std::string circleText = WireDumpDump(withCircle, dir, "circle.txt");

    // A count of 3 meets the end line where a third block should start; a count of 1 meets a block
    // where the end line should be. The value 1e300 is a valid double, so it has to be refused for
    // its size. The circle edits spell out the padding of the written numbers, so a change of the
    // field width must be carried over here.
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"wrong key", DumpTestSupport::Replace(good, "KrxWire\n", "KrxWires\n")},
        {"empty input", ""},
        {"count larger than the blocks", DumpTestSupport::Replace(good, "NbCrv = 2", "NbCrv = 3")},
        {"huge count", DumpTestSupport::Replace(good, "NbCrv = 2", "NbCrv = 2147483647")},
        {"count smaller than the blocks", DumpTestSupport::Replace(good, "NbCrv = 2", "NbCrv = 1")},
        {"negative count", DumpTestSupport::Replace(good, "NbCrv = 2", "NbCrv = -1")},
        {"count line missing", DumpTestSupport::Replace(good, "NbCrv = 2\n", "")},
        {"unknown block", DumpTestSupport::Replace(good, "KrxNurbsMonoForm", "KrxSomething")},
        {"truncated in a block", good.substr(0, good.size() / 2)},
        {"truncated before the end line", good.substr(0, good.size() - std::string("End Of KrxWire\n").size())},
        {"a line's block cut short", DumpTestSupport::Replace(lineText, "End Of KrxLine\n", "")},
        {"a circle's block cut short", DumpTestSupport::Replace(circleText, "End Of KrxCircle\n", "")},
        {"a circle without its scale", DumpTestSupport::Replace(circleText, "Parameter = ", "Parameter = 0, ")},
        {"a circle with a zero scale", DumpTestSupport::Replace(circleText, ",                    1, \nClosed", ",                    0, \nClosed")},
        {"a circle with a huge angle", DumpTestSupport::Replace(circleText, "Angles =                    0", "Angles = 1e300")},
        {"a circle with an angle not a number", DumpTestSupport::Replace(circleText, "Angles =                    0", "Angles = nan")},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh wire, so a change made by one can't affect the next.
        KrxWire wire(std::vector<CurveRef>{CurveRef::Adopt(new KrxNurbsMonoForm(WireDumpSpaceFamily(7.0)))});
        const std::vector<KrxCurve*> before = wire.GetCurves();
        ASSERT_TRUE(wire.BuildFullParametrisation(false, false));
        const double length = wire.GetEndParameter();
        const int references = before[0]->GetRefCount();
        EXPECT_FALSE(WireDumpReadText(c.text, wire)) << c.what;
        // Compares pointers: the wire must still hold the same object, not an equal copy.
        EXPECT_EQ(wire.GetCurves(), before) << c.what;
        EXPECT_EQ(wire.GetCurveCount(), 1) << c.what;
        // Most cases carry "Closed = 1" ahead of the faulty part, so this catches a reader that
        // stores the flag before the rest has been read.
        EXPECT_FALSE(wire.IsClosed()) << c.what;
        EXPECT_TRUE(wire.IsParametrised()) << c.what;
        EXPECT_EQ(wire.GetEndParameter(), length) << c.what;
        EXPECT_EQ(before[0]->GetRefCount(), references) << c.what;
    }
    // The block itself reads.
    KrxWire wire;
    EXPECT_TRUE(WireDumpReadText(good, wire));
    EXPECT_EQ(wire.GetCurveCount(), 2);
}

// Wires holding lines and circles (arcs by angle and by arc length, moved
// off the origin) write blocks that read back as the same curves, and the
// text written again is the same.
TEST(WireDump, LinesAndCirclesReadBack) {
    OrvaneTesting::TempDir dir;
    KrxWire original;
    // One third, like the one seventh below, has no finite binary or decimal form, so a dump with
    // too few digits would change it.
    original.AddCurve(CurveRef::Adopt(new KrxLine(Krx3DPoint(0.1, -0.2, 0.3), Krx3DPoint(1.0 / 3.0, 2.0, 0.7))));
    const double center[3] = {0.5, 1.0 / 7.0, -2.0};
    // The two axes are not perpendicular (their dot product is 0.2) and not of unit length. The
    // block has to reproduce whatever the circle makes of them.
    const double x[3] = {1.0, 0.2, 0.0};
    const double y[3] = {0.0, 1.0, 0.3};
    original.AddCurve(CurveRef::Adopt(new KrxCircle(center, 1.75, x, y, true, 0.25, 2.0)));
    original.AddCurve(CurveRef::Adopt(new KrxCircle(center, 0.3, x, y, false, -1.0, 1.0)));
    original.AddCurve(CurveRef::Adopt(new KrxCircle()));
    original.AddCurve(CurveRef::Adopt(new KrxNurbsMonoForm(WireDumpSpaceFamily(0.0))));
    const std::string text = WireDumpDump(original, dir);
    KrxWire read;
    ASSERT_TRUE(WireDumpReadText(text, read));
    ASSERT_EQ(read.GetCurveCount(), original.GetCurveCount());
    ExpectSameCurves(original, read);
    // Index 0 is the line and index 4 the family, which leaves 1 to 3 for the circles.
    for (int i = 1; i <= 3; ++i) {  // the circles keep their domains exactly
        const KrxCurve& a = *original.GetCurves()[static_cast<std::size_t>(i)];
        const KrxCurve& b = *read.GetCurves()[static_cast<std::size_t>(i)];
        EXPECT_EQ(a.GetStartParameter(), b.GetStartParameter()) << i;
        EXPECT_EQ(a.GetEndParameter(), b.GetEndParameter()) << i;
    }
    // Equal text alone doesn't prove that no digits were lost: a rounded number would be written
    // the same way again. The exact comparisons of domains and points cover that.
    EXPECT_EQ(WireDumpDump(read, dir, "again.txt"), text);
    // A circle's block evaluates exactly as the circle did: every number is
    // written with the digits that read it back.
    const KrxCurve& arc = *original.GetCurves()[1];
    const KrxCurve& arcRead = *read.GetCurves()[1];
    // Both ends of the arc's range, 0.25 and 2.0, and one parameter between them.
    for (double t : {0.25, 1.0, 2.0}) {
        double p[3];
        double q[3];
        arc.Evaluate(t, p);
        arcRead.Evaluate(t, q);
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(p[c], q[c]);
        }
    }
}

TEST(WireDump, Print) {
    KrxWire wire(2);
    // Print writes to standard output, so capturing has to start before the call.
    testing::internal::CaptureStdout();
    wire.Print();
    const std::string out = testing::internal::GetCapturedStdout();
    // The match stops at the equals sign, which leaves open what is printed for the curve itself.
    EXPECT_EQ(out.rfind("Wire : \n  NbCrv = 2 \n  Crvv( 0 ) = ", 0), 0u) << out;
    EXPECT_NE(out.find("  Crvv( 1 ) = "), std::string::npos);
    const std::string tail = "End Of KrxWire\n";
    ASSERT_GE(out.size(), tail.size());
    EXPECT_EQ(out.substr(out.size() - tail.size()), tail);
}
