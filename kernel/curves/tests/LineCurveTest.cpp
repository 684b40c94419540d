/*
 * Checks the line curve as a start point, a direction and a length, where a point comes from start
 * + t * direction. The tests build or edit a line, then compare its end points, length, direction
 * and knot vector, which must stay in step after an edit. The dump tests write a line to a
 * temporary file or hand-write damaged text, and read it back into a second object. The last
 * groups cover the common tangent of two circles, checked against geometry and finite differences,
 * and lines fitted through point sets.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "framework/HevKrException.h"
#include "framework/HevKrFile.h"
#include "framework/HevKrString.h"
#include "kernel/curves/KrxLine.h"
#include "kernel/linalg/Krx2AxesArray.h"
#include "kernel/primitives/Krx3DLine.h"
#include "kernel/primitives/Krx3x3Matrix.h"
#include "testing/OrvaneTesting.h"

namespace {

// The tolerance is absolute, so 1e-12 suits the small coordinates used here. A failure is reported
// at the lines of this helper, so look at the calling test to find which point was wrong.
void LineCurveExpectPoint(const Krx3DPoint& p, double x, double y, double z, double tol = 1e-12) {
    EXPECT_NEAR(p.GetX(), x, tol);
    EXPECT_NEAR(p.GetY(), y, tol);
    EXPECT_NEAR(p.GetZ(), z, tol);
}

// Evaluate fills three doubles and needs no derivative arrays here. The parameter is passed on
// unchanged, so values outside the line's range give points on its extension.
Krx3DPoint At(const KrxLine& line, double t) {
    double p[3];
    line.Evaluate(t, p);
    return Krx3DPoint(p);
}

}  // namespace

// The points span a 3-4-5 triangle, so the length is 5 and the unit direction is (0.6, 0.8, 0).
// Since the parameter is a distance, t = 2.5 is the midpoint (1.5, 2, 0).
TEST(LineCurve, TwoPointConstruction) {
    const KrxLine line(Krx3DPoint(0, 0, 0), Krx3DPoint(3, 4, 0));
    EXPECT_DOUBLE_EQ(line.GetLength(), 5.0);
    EXPECT_DOUBLE_EQ(line.GetEndParameter(), 5.0);
    EXPECT_EQ(line.GetStartParameter(), 0.0);
    const Krx3DVector d = line.GetDirection();
    EXPECT_NEAR(d[0], 0.6, 1e-15);
    EXPECT_NEAR(d[1], 0.8, 1e-15);
    LineCurveExpectPoint(At(line, 2.5), 1.5, 2.0, 0.0);
    // The higher derivatives start at 9, so the zeros expected below prove that Evaluate wrote
    // them.
    double p[3], d1[3], d2[3] = {9, 9, 9}, d3[3] = {9, 9, 9};
    line.Evaluate(-2.0, p, d1, d2, d3);  // no domain check
    // Two units before the start: -2 * (0.6, 0.8) = (-1.2, -1.6).
    LineCurveExpectPoint(Krx3DPoint(p), -1.2, -1.6, 0.0);
    EXPECT_NEAR(d1[0], 0.6, 1e-15);
    EXPECT_EQ(d2[0], 0.0);
    EXPECT_EQ(d3[2], 0.0);
    EXPECT_EQ(line.GetKind(), 4);
    EXPECT_EQ(line.GetDimension(), 3);
    // The cast lets a const line reach the knot vector. Order 2 means degree 1, and the last knot
    // has to equal the length.
    const KrxKnotVector* kv = const_cast<KrxLine&>(line).GetKnotVector();
    EXPECT_EQ(kv->GetOrder(), 2);
    EXPECT_DOUBLE_EQ(kv->GetLastKnot(), 5.0);
}

// Exactly equal points are a legal zero-length line, while distinct points that nearly coincide
// are refused, because no dependable direction can be derived from them.
TEST(LineCurve, ZeroAndTinyLengths) {
    KrxLine zero(Krx3DPoint(1, 2, 3), Krx3DPoint(1, 2, 3));
    EXPECT_EQ(zero.GetLength(), 0.0);
    // With no direction to compute, the line falls back to the x axis, so the direction is still a
    // unit vector.
    EXPECT_EQ(zero.GetDirection()[0], 1.0);
    EXPECT_EQ(zero.GetEndParameter(), 0.0);
    EXPECT_DOUBLE_EQ(zero.GetKnotVector()->GetFirstKnot(), 0.0);
    // The knot vector keeps a small non-empty range of 0.001 although the end parameter is 0. For
    // a zero-length line the two therefore differ, and code must not take one for the other.
    EXPECT_DOUBLE_EQ(zero.GetKnotVector()->GetLastKnot(), 0.001);
    EXPECT_THROW(KrxLine(Krx3DPoint(0, 0, 0), Krx3DPoint(1e-16, 0, 0)), HevKrException);
    KrxLine line;
    // The default line starts at the origin, so this edit asks for the same 1e-16 distance that
    // the constructor refuses above.
    EXPECT_THROW(line.SetEndPoint(Krx3DPoint(1e-16, 0, 0)), HevKrException);
}

// The direction is normalised before use: (0, 0, 2) with length 4 ends at z = 1 + 4 = 5, not at 9.
TEST(LineCurve, PointDirectionLengthConstruction) {
    const KrxLine line(Krx3DPoint(1, 1, 1), Krx3DVector(0, 0, 2), 4.0);
    LineCurveExpectPoint(line.GetEndPoint(), 1, 1, 5);
    // A negative length turns the direction round and is stored as a positive one: z = 1 - 4 = -3,
    // length 4. That keeps the range from 0 to the length valid.
    const KrxLine flipped(Krx3DPoint(1, 1, 1), Krx3DVector(0, 0, 2), -4.0);
    EXPECT_DOUBLE_EQ(flipped.GetLength(), 4.0);
    LineCurveExpectPoint(flipped.GetEndPoint(), 1, 1, -3);
    // A vector of length 1e-13 counts as no direction and is replaced by the x axis instead of
    // being scaled up. Unlike nearly equal points, it does not throw.
    const KrxLine undirected(Krx3DPoint(), Krx3DVector(0, 1e-13, 0), 2.0);
    EXPECT_EQ(undirected.GetDirection()[0], 1.0);
    const KrxLine unit;
    EXPECT_EQ(unit.GetLength(), 1.0);
    LineCurveExpectPoint(unit.GetEndPoint(), 1, 0, 0);
}

// Reversing swaps the end points and must turn the direction too, since the parameter still runs
// from 0 at the new start. The length stays 5, and the second call brings the direction back to
// 0.6 in x.
TEST(LineCurve, ReverseTwiceRestoresTheLine) {
    KrxLine line(Krx3DPoint(1, 2, 3), Krx3DPoint(4, 6, 3));
    line.Reverse();
    LineCurveExpectPoint(line.GetStartPoint(), 4, 6, 3);
    LineCurveExpectPoint(line.GetEndPoint(), 1, 2, 3);
    EXPECT_DOUBLE_EQ(line.GetLength(), 5.0);
    line.Reverse();
    LineCurveExpectPoint(line.GetStartPoint(), 1, 2, 3);
    EXPECT_NEAR(line.GetDirection()[0], 0.6, 1e-15);
}

// The result is the distance along the line to the foot of the perpendicular, and it is not
// clamped. The flag alone tells whether that foot counts as lying on the line, so callers must
// look at both.
TEST(LineCurve, ProjectParameterAndTheExtrapolationFlag) {
    KrxLine line(Krx3DPoint(0, 0, 0), Krx3DPoint(2, 0, 0));
    bool on = false;
    EXPECT_DOUBLE_EQ(line.ProjectParameter(Krx3DPoint(1.5, 3, -1), on), 1.5);
    EXPECT_TRUE(on);
    // The foot at x = 3 lies past the length 2; the parameter still comes back as 3 and the flag
    // turns false.
    EXPECT_DOUBLE_EQ(line.ProjectParameter(Krx3DPoint(3, 1, 0), on), 3.0);
    EXPECT_FALSE(on);
    EXPECT_DOUBLE_EQ(line.ProjectParameter(Krx3DPoint(-0.5, 1, 0), on), -0.5);
    EXPECT_FALSE(on);
    // Extrapolation makes the extension part of the curve: the same point gives the same parameter
    // 3, but the flag is now true.
    line.SetExtrapolation(1);
    EXPECT_DOUBLE_EQ(line.ProjectParameter(Krx3DPoint(3, 1, 0), on), 3.0);
    EXPECT_TRUE(on);
    // Closest-point property: the difference is perpendicular to the line.
    const Krx3DPoint q(0.7, -2, 5);
    const double t = line.ProjectParameter(q, on);
    EXPECT_NEAR((q - At(line, t)).Dot(line.GetDirection()), 0.0, 1e-15);
}

// Each edit moves one end and holds the other, so direction, length and knot vector have to be
// derived again from the two points.
TEST(LineCurve, EndPointEdits) {
    KrxLine line(Krx3DPoint(0, 0, 0), Krx3DPoint(1, 0, 0));
    line.SetEndPoint(Krx3DPoint(0, 3, 4));
    LineCurveExpectPoint(line.GetStartPoint(), 0, 0, 0);
    LineCurveExpectPoint(line.GetEndPoint(), 0, 3, 4);
    // The distance from the origin to (0, 3, 4) is 5. A knot vector left over from the old line
    // would still end at 1.
    EXPECT_DOUBLE_EQ(line.GetKnotVector()->GetLastKnot(), 5.0);
    line.SetStartPoint(Krx3DPoint(0, 3, 0));
    LineCurveExpectPoint(line.GetStartPoint(), 0, 3, 0);
    LineCurveExpectPoint(line.GetEndPoint(), 0, 3, 4);
    // The new start (0, 3, 0) and the kept end (0, 3, 4) are 4 apart.
    EXPECT_DOUBLE_EQ(line.GetLength(), 4.0);
    line.Translate(Krx3DVector(1, 1, 1));
    LineCurveExpectPoint(line.GetStartPoint(), 1, 4, 1);
    LineCurveExpectPoint(line.GetEndPoint(), 1, 4, 5);
    const Krx3DLine value = line.ToLine();
    EXPECT_DOUBLE_EQ(value.GetLength(), 4.0);
    Krx3DPoint start;
    value.GetPoint(start);
    LineCurveExpectPoint(start, 1, 4, 1);
}

// The matrix is applied to the direction as it stands, so the parameter of a point survives the
// map but is no longer a distance. Code that needs a unit direction cannot rely on one after
// Transform.
TEST(LineCurve, TransformMapsPointsWithoutRenormalising) {
    KrxLine line(Krx3DPoint(1, 0, 0), Krx3DPoint(1, 2, 0));
    const Krx3x3Matrix m(2.0, 0.0, 0.0, 0.0, 3.0, 0.0, 0.0, 0.0, 1.0);
    line.Transform(m, Krx3DVector(0, 0, 1));
    // The start (1, 0, 0) becomes (2, 0, 0) under the matrix and (2, 0, 1) after the translation.
    // With direction (0, 3, 0), parameter 1 then gives (2, 3, 1), the image of (1, 1, 0).
    LineCurveExpectPoint(line.GetStartPoint(), 2, 0, 1);
    EXPECT_NEAR(line.GetDirection()[1], 3.0, 1e-15);  // not renormalised
    EXPECT_DOUBLE_EQ(line.GetLength(), 2.0);          // nor the length changed
    // The image of every point: M p + translation, at the same parameter.
    LineCurveExpectPoint(At(line, 1.0), 2, 3, 1);
}

// A zero vector as the last argument selects scaling in all directions. Here the start is (0, -1)
// from the centre, which doubles to (0, -2) and gives (1, -1); the end goes from (2, -1) to (4,
// -2) and gives (5, -1).
TEST(LineCurve, UniformScaleAboutACentre) {
    KrxLine line(Krx3DPoint(1, 0, 0), Krx3DPoint(3, 0, 0));
    line.Scale(Krx3DPoint(1, 1, 0), 2.0, Krx3DVector(0, 0, 0));
    LineCurveExpectPoint(line.GetStartPoint(), 1, -1, 0);
    LineCurveExpectPoint(line.GetEndPoint(), 5, -1, 0);
    EXPECT_DOUBLE_EQ(line.GetEndParameter(), 4.0);
    EXPECT_DOUBLE_EQ(line.GetKnotVector()->GetLastKnot(), 4.0);
    // A negative factor mirrors through the centre and keeps a valid length.
    line.Scale(Krx3DPoint(0, 0, 0), -0.5, Krx3DVector());
    // The length 4 is multiplied by |-0.5|, giving 2. The minus sign goes into the direction,
    // which now points towards -x.
    EXPECT_DOUBLE_EQ(line.GetLength(), 2.0);
    LineCurveExpectPoint(line.GetStartPoint(), -0.5, 0.5, 0);
    LineCurveExpectPoint(line.GetEndPoint(), -2.5, 0.5, 0);
}

// With a non-zero axis, Scale stretches just the component along it. Unlike Transform, it must
// leave a unit direction and a true length, so the parameter remains a distance.
TEST(LineCurve, ScaleAlongADirectionMapsTheSegmentOntoItsImage) {
    const Krx3DPoint a(1, 2, 3);
    const Krx3DPoint b(4, -1, 5);
    KrxLine line(a, b);
    const Krx3DPoint centre(0.5, 0.5, 0.5);
    // The axis goes in unnormalised, and its length must not act as a further factor. The expected
    // image below therefore uses the unit vector u.
    const Krx3DVector axis(1, 1, 0);
    const double factor = 3.0;
    line.Scale(centre, factor, axis);
    Krx3DVector u = axis;
    u.Normalize();
    // Adds (factor - 1) times the component along u, leaving the rest alone. For a, the offset
    // (0.5, 1.5, 2.5) gives a shift of (2, 2, 0), so its image is (3, 4, 3); b goes to (6, 1, 5).
    auto image = [&](const Krx3DPoint& p) {
        const double s = (p - centre).Dot(u);
        return p + u * ((factor - 1.0) * s);
    };
    EXPECT_LT(line.GetStartPoint().DistanceTo(image(a)), 1e-12);
    EXPECT_LT(line.GetEndPoint().DistanceTo(image(b)), 1e-12);
    EXPECT_NEAR(line.GetDirection().Length(), 1.0, 1e-15);
    EXPECT_NEAR(line.GetLength(), image(a).DistanceTo(image(b)), 1e-12);
    // Points in between map to the image segment as well.
    const Krx3DPoint mid = a + (b - a) * 0.3;
    // An affine map keeps ratios along a line, so the point at 0.3 of the old segment sits at 0.3
    // of the new length.
    const double t = 0.3 * line.GetLength();
    EXPECT_LT(At(line, t).DistanceTo(image(mid)), 1e-12);
}

// A line declines to be split and ignores a new domain, since its range always follows from its
// length. Callers have to check the returned 0 before using the piece.
TEST(LineCurve, NoSplitNoDomainChange) {
    KrxLine line(Krx3DPoint(0, 0, 0), Krx3DPoint(2, 0, 0));
    KrxCurve* piece = nullptr;
    EXPECT_EQ(line.Split(1.0, false, piece), 0);
    EXPECT_EQ(piece, nullptr);
    line.SetDomain(5.0, 9.0);
    EXPECT_EQ(line.GetEndParameter(), 2.0);
    EXPECT_EQ(line.GetCurvature(0.5), 0.0);
    // Starts non-zero to show that the call writes a zero vector. It still returns true, so a
    // straight curve has a valid but zero curvature binormal.
    Krx3DVector b(1, 1, 1);
    EXPECT_TRUE(line.GetCurvatureBinormal(0.5, b));
    EXPECT_EQ(b.Length(), 0.0);
}

TEST(LineCurve, CloneIsIndependent) {
    KrxLine line(Krx3DPoint(0, 0, 0), Krx3DPoint(2, 0, 0));
    line.SetExtrapolation(1);
    KrxCurve* copy = nullptr;
    line.Clone(copy);
    // The type must be confirmed before the static_cast below, which does no check of its own.
    ASSERT_TRUE(HevKrIsA<KrxLine>(copy));
    auto* other = static_cast<KrxLine*>(copy);
    // Moving the original after the copy shows that the start point is not shared. A translation
    // leaves the length alone, so both knot vectors must still agree.
    line.Translate(Krx3DVector(0, 5, 0));
    LineCurveExpectPoint(other->GetStartPoint(), 0, 0, 0);
    EXPECT_EQ(other->GetExtrapolation(), 1);
    EXPECT_TRUE(other->GetKnotVector()->IsEqual(*line.GetKnotVector()));
    copy->Release();
}

// ---------------------------------------------------------------- dump

namespace {

// The file object is destroyed on return, before the callers open the same path for reading. The
// first flag is false for writing here and true where the tests read.
void WriteLine(const KrxLine& line, const std::string& path) {
    HevKrFile file(path.c_str(), false, false, false);
    line.Write(file);
}

}  // namespace

TEST(LineCurveDump, RoundTrip) {
    OrvaneTesting::TempDir dir;
    const std::string path = dir.File("line.txt").string();
    const KrxLine line(Krx3DPoint(1.25, -2, 1.0 / 3.0), Krx3DPoint(4, 5.5, 6));
    WriteLine(line, path);
    const std::string text = OrvaneTesting::ReadFileBytes(path);
    // Searching backwards from position 0 can match only at position 0, so this tests that the
    // text begins with the key.
    EXPECT_EQ(text.rfind("KrxLine\n", 0), 0u);
    // Numbers are right-aligned in 14 columns with 12 significant digits and followed by a comma
    // and a space. One third thus loses its later digits, which is why the comparisons below allow
    // 1e-11.
    EXPECT_NE(text.find("          1.25,             -2, 0.333333333333, \n"), std::string::npos) << text;
    EXPECT_NE(text.find("End Of KrxLine\n"), std::string::npos);
    HevKrFile in(path.c_str(), true, false, false);
    KrxLine back;
    EXPECT_TRUE(back.Read(in, true));
    EXPECT_LT(back.GetStartPoint().DistanceTo(line.GetStartPoint()), 1e-11);
    EXPECT_LT(back.GetEndPoint().DistanceTo(line.GetEndPoint()), 1e-11);
    EXPECT_NEAR(back.GetLength(), line.GetLength(), 1e-11);
    EXPECT_NEAR(back.GetDirection().Dot(line.GetDirection()), 1.0, 1e-12);
}

// The comma separates coordinates in the dump, so a decimal comma from the locale would make a
// point line ambiguous. Writing and reading both happen while the guard is in scope.
TEST(LineCurveDump, RoundTripUnderACommaDecimalLocale) {
    ORVANE_REQUIRE_COMMA_LOCALE(guard);
    OrvaneTesting::TempDir dir;
    const std::string path = dir.File("line.txt").string();
    const KrxLine line(Krx3DPoint(0.5, 1.5, 2.5), Krx3DPoint(-0.25, 3.75, 0.125));
    WriteLine(line, path);
    const std::string text = OrvaneTesting::ReadFileBytes(path);
    EXPECT_NE(text.find("0.5, "), std::string::npos) << text;
    EXPECT_EQ(text.find("0,5"), std::string::npos) << text;
    HevKrFile in(path.c_str(), true, false, false);
    KrxLine back;
    EXPECT_TRUE(back.Read(in, true));
    EXPECT_LT(back.GetEndPoint().DistanceTo(Krx3DPoint(-0.25, 3.75, 0.125)), 1e-12);
}

// On a foreign key, Read returns false and leaves the line at its default, but has consumed the
// key and one more line. The next read therefore yields the third line.
TEST(LineCurveDump, WrongKeySkipsTheContentLine) {
    OrvaneTesting::TempDir dir;
    const std::string path = dir.File("line.txt").string();
    OrvaneTesting::WriteFileBytes(path, "KrxCircle\n1, 2, 3, \nthird\n");
    HevKrFile in(path.c_str(), true, false, false);
    KrxLine line;
    EXPECT_FALSE(line.Read(in, true));
    LineCurveExpectPoint(line.GetEndPoint(), 1, 0, 0);
    HevKrString next;
    in.ReadLine(next);
    EXPECT_TRUE(next == HevKrString("third"));
}

TEST(LineCurveDump, ContentWithoutHeaderAndShortPointLines) {
    OrvaneTesting::TempDir dir;
    const std::string path = dir.File("line.txt").string();
    // The caller has read the key; the second point line stops after two
    // coordinates (the third is 0).
    OrvaneTesting::WriteFileBytes(path, "1, 2, 3, \n4, 6\nEnd Of KrxLine\nafter\n");
    HevKrFile in(path.c_str(), true, false, false);
    KrxLine line;
    EXPECT_TRUE(line.Read(in, false));
    LineCurveExpectPoint(line.GetStartPoint(), 1, 2, 3);
    LineCurveExpectPoint(line.GetEndPoint(), 4, 6, 0);
    // Read also consumes the closing line, so the stream stands right after the record and a
    // following one can be read.
    HevKrString next;
    in.ReadLine(next);
    EXPECT_TRUE(next == HevKrString("after"));
}

// Read reports bad content by its return value, although the constructor throws for nearly equal
// points. A refused read must leave the old line whole, with no half-assigned points.
TEST(LineCurveDump, DamagedPointsAreRefusedWithoutThrowing) {
    OrvaneTesting::TempDir dir;
    const std::string path = dir.File("line.txt").string();
    // In the fourth text each coordinate is finite, but the difference 2e308 exceeds the largest
    // double, about 1.8e308, so the length would be infinite.
    const std::vector<std::string> damaged = {
        "KrxLine\n0, 0, 0, \n1e-16, 0, 0, \nEnd Of KrxLine\n",  // nearly equal points
        "KrxLine\nnan, 0, 0, \n1, 0, 0, \nEnd Of KrxLine\n",
        "KrxLine\n0, 0, 0, \ninf, 0, 0, \nEnd Of KrxLine\n",
        "KrxLine\n1e308, 0, 0, \n-1e308, 0, 0, \nEnd Of KrxLine\n",
        "KrxLine\n1, 2, 3, \n",  // cut short
        "KrxLine\n",
    };
    for (const std::string& text : damaged) {
        OrvaneTesting::WriteFileBytes(path, text);
        HevKrFile in(path.c_str(), true, false, false);
        // Values unlike the default line show whether a failed read reset or partly overwrote the
        // object. Starting ok at true means the check needs a real false from Read.
        KrxLine line(Krx3DPoint(5, 5, 5), Krx3DPoint(6, 5, 5));
        bool ok = true;
        EXPECT_NO_THROW(ok = line.Read(in, true)) << text;
        EXPECT_FALSE(ok) << text;
        LineCurveExpectPoint(line.GetStartPoint(), 5, 5, 5);
        LineCurveExpectPoint(line.GetEndPoint(), 6, 5, 5);
    }
    // Equal points are a zero-length line, not damage.
    OrvaneTesting::WriteFileBytes(path, "KrxLine\n2, 2, 2, \n2, 2, 2, \nEnd Of KrxLine\n");
    HevKrFile in(path.c_str(), true, false, false);
    KrxLine line;
    EXPECT_TRUE(line.Read(in, true));
    EXPECT_EQ(line.GetLength(), 0.0);
}

// ---------------------------------------------------------------- common tangent of two circles

namespace {

// Radii may be negative. The distance from a centre to its tangent point is the absolute value, so
// the sign affects which tangent is chosen and not the size of the circle.
struct TangentCase {
    double c1[2];
    double r1;
    double c2[2];
    double r2;
};

// The centres are further apart than the sum of the absolute radii in each row, for example 5
// against 2 in the third. A tangent then exists for any signs, also after the tiny steps of the
// derivative test.
const TangentCase kTangentCases[] = {
    {{0, 0}, 1.0, {4, 0}, 1.0},
    {{0, 0}, 1.0, {5, 2}, 2.0},
    {{1, -1}, -1.5, {-3, 2}, 0.5},
    {{0.5, 0.5}, 2.0, {3, 4}, -1.0},
    {{-2, 1}, -0.7, {1, 3}, -1.9},
};

}  // namespace

TEST(CircleTangent, TangencyAndEqualRadii) {
    for (const TangentCase& c : kTangentCases) {
        double T1[2], T2[2];
        ASSERT_TRUE(CircleCircleTangentLine2D(c.c1, c.r1, c.c2, c.r2, T1, T2, nullptr, nullptr, nullptr, nullptr));
        // A line touches a circle where it meets a radius at a right angle, so the two dot
        // products and the two distances together prove tangency.
        const double along[2] = {T2[0] - T1[0], T2[1] - T1[1]};
        // Both radii are perpendicular to the tangent line.
        EXPECT_NEAR((T1[0] - c.c1[0]) * along[0] + (T1[1] - c.c1[1]) * along[1], 0.0, 1e-12);
        EXPECT_NEAR((T2[0] - c.c2[0]) * along[0] + (T2[1] - c.c2[1]) * along[1], 0.0, 1e-12);
        EXPECT_NEAR(std::hypot(T1[0] - c.c1[0], T1[1] - c.c1[1]), std::fabs(c.r1), 1e-12);
        EXPECT_NEAR(std::hypot(T2[0] - c.c2[0], T2[1] - c.c2[1]), std::fabs(c.r2), 1e-12);
    }
    const double c1[2] = {0, 0};
    const double c2[2] = {4, 2};
    double T1[2], T2[2];
    ASSERT_TRUE(CircleCircleTangentLine2D(c1, 1.5, c2, 1.5, T1, T2, nullptr, nullptr, nullptr, nullptr));
    // For equal radii the tangent is parallel to the line of centres, so T2 - T1 equals c2 - c1 =
    // (4, 2).
    EXPECT_NEAR(T2[0] - T1[0], 4.0, 1e-14);
    EXPECT_NEAR(T2[1] - T1[1], 2.0, 1e-14);
}

TEST(CircleTangent, ImpossibleAndDegenerateCases) {
    const double c1[2] = {0, 0};
    const double c2[2] = {1, 0};
    // The 7s show that a refused call leaves the output points untouched.
    double T1[2] = {7, 7}, T2[2] = {7, 7};
    double J[6];
    // The centres are 1 apart but the radii differ by 2, so the small circle lies wholly inside
    // the large one and no line touches both.
    EXPECT_FALSE(CircleCircleTangentLine2D(c1, 3.0, c2, 1.0, T1, T2, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(T1[0], 7.0);
    // Concentric circles of equal radius: no single tangent line.
    EXPECT_FALSE(CircleCircleTangentLine2D(c1, 1.0, c1, 1.0, T1, T2, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(T1[0], 7.0);
    // Touching from inside: the points exist, the derivatives do not.
    EXPECT_TRUE(CircleCircleTangentLine2D(c1, 2.0, c2, 1.0, T1, T2, nullptr, nullptr, nullptr, nullptr));
    EXPECT_NEAR(T1[0], 2.0, 1e-12);  // they touch at (2, 0)
    // Same circles as above, yet asking for one Jacobian turns the result to false. Callers that
    // need just the points should pass null for the derivatives.
    EXPECT_FALSE(CircleCircleTangentLine2D(c1, 2.0, c2, 1.0, T1, T2, J, nullptr, nullptr, nullptr));
}

TEST(CircleTangent, JacobiansMatchFiniteDifferences) {
    // Central differences have an error of order h squared, and rounding adds about 1e-10, so both
    // stay well below the tolerance of 1e-6.
    const double h = 1e-6;
    for (const TangentCase& c : kTangentCases) {
        double T1[2], T2[2];
        // J[0] and J[1] hold the derivatives of T1 by the first and second circle, J[2] and J[3]
        // those of T2. Each is a 2 by 3 matrix stored by rows, with columns x, y and radius.
        double J[4][6];
        ASSERT_TRUE(CircleCircleTangentLine2D(c.c1, c.r1, c.c2, c.r2, T1, T2, J[0], J[1], J[2], J[3]));
        // Parameters: c1x, c1y, |r1| (sign kept), c2x, c2y, |r2|.
        auto evaluate = [&](int which, double delta, double* A, double* B) {
            double a[2] = {c.c1[0], c.c1[1]};
            double b[2] = {c.c2[0], c.c2[1]};
            double r1 = c.r1;
            double r2 = c.r2;
            switch (which) {
                case 0: a[0] += delta; break;
                case 1: a[1] += delta; break;
                // The parameter is the size of the radius, so a negative one moves away from zero:
                // -1.5 becomes -1.500001 for a positive step.
                case 2: r1 += (r1 < 0 ? -delta : delta); break;
                case 3: b[0] += delta; break;
                case 4: b[1] += delta; break;
                default: r2 += (r2 < 0 ? -delta : delta); break;
            }
            // The assertion returns from the lambda alone, which is possible because the lambda
            // returns nothing.
            ASSERT_TRUE(CircleCircleTangentLine2D(a, r1, b, r2, A, B, nullptr, nullptr, nullptr, nullptr));
        };
        for (int which = 0; which < 6; ++which) {
            double A1[2], B1[2], A2[2], B2[2];
            evaluate(which, h, A1, B1);
            evaluate(which, -h, A2, B2);
            // Parameter 4, for example, is the y of the second centre: column 1 of J[1] and J[3],
            // entries 1 and 4.
            const int column = which % 3;
            const double* onT1 = which < 3 ? J[0] : J[1];
            const double* onT2 = which < 3 ? J[2] : J[3];
            for (int row = 0; row < 2; ++row) {
                const double d1 = (A1[row] - A2[row]) / (2 * h);
                const double d2 = (B1[row] - B2[row]) / (2 * h);
                EXPECT_NEAR(onT1[row * 3 + column], d1, 1e-6) << "T1 row " << row << " parameter " << which;
                EXPECT_NEAR(onT2[row * 3 + column], d2, 1e-6) << "T2 row " << row << " parameter " << which;
            }
        }
    }
}

// ---------------------------------------------------------------- lines through point sets

TEST(LineThroughPoints, CollinearPointsGiveTheirSegment) {
    const Krx3DPoint base(1, -2, 0.5);
    Krx3DVector d(2, 1, -2);
    d.Normalize();
    // The mean is 3.1 / 5 = 0.62, so the first point at 0.4 fixes the sense of the line as +d. The
    // ends come from the extremes -1 and 2.5, not from the first and last point, giving length
    // 3.5.
    const double params[] = {0.4, -1.0, 2.5, 0.0, 1.2};  // the first lies before the centroid
    std::vector<double> flat;
    for (double s : params) {
        const Krx3DPoint p = base + d * s;
        flat.push_back(p.GetX());
        flat.push_back(p.GetY());
        flat.push_back(p.GetZ());
    }
    const KrxLine fromVector(flat);
    const KrxLine fromArray(flat.data(), 5);
    // Rows of four columns: the fourth is ignored.
    std::vector<double> rows;
    for (int i = 0; i < 5; ++i) {
        rows.insert(rows.end(), flat.begin() + 3 * i, flat.begin() + 3 * i + 3);
        rows.push_back(99.0);
    }
    const KrxLine fromRows(Krx2AxesArray(rows.data(), 5, 4));
    for (const KrxLine* line : {&fromVector, &fromArray, &fromRows}) {
        EXPECT_NEAR(line->GetDirection().Dot(d), 1.0, 1e-12);
        EXPECT_NEAR(line->GetLength(), 3.5, 1e-12);
        EXPECT_LT(line->GetStartPoint().DistanceTo(base + d * -1.0), 1e-12);
        EXPECT_LT(line->GetEndPoint().DistanceTo(base + d * 2.5), 1e-12);
    }
}

TEST(LineThroughPoints, FollowsTheDominantAxisOfAScatter) {
    // Points spread along x with small offsets in y and z; the first point
    // has the largest x, so the line runs towards -x.
    const std::vector<double> points = {5, 0.1, 0, -5, -0.1, 0.05, 1, 0.2, -0.1, -2, -0.2, 0.1, 3, 0, -0.05};
    // The mean x is 0.4 and the first point has x = 5, which turns the fitted direction towards
    // -x.
    const KrxLine line(points);
    const Krx3DVector d = line.GetDirection();
    EXPECT_LT(d[0], -0.99);
    EXPECT_NEAR(d.Length(), 1.0, 1e-12);
    // Every point projects into the segment.
    for (int i = 0; i < 5; ++i) {
        bool on = false;
        const double t = line.ProjectParameter(Krx3DPoint(&points[static_cast<std::size_t>(3 * i)]), on);
        // The outermost points land on the ends themselves, so rounding may put them slightly
        // outside; hence the small margin instead of a test of the flag.
        EXPECT_GE(t, -1e-12);
        EXPECT_LE(t, line.GetLength() + 1e-12);
    }
}

// No usable points give the default unit line, while a single point gives a zero-length line at
// that point with a unit direction. None of these cases throws.
TEST(LineThroughPoints, DegenerateSets) {
    const KrxLine none(std::vector<double>{});
    EXPECT_EQ(none.GetLength(), 1.0);
    LineCurveExpectPoint(none.GetStartPoint(), 0, 0, 0);
    const double one[] = {1, 2, 3};
    const KrxLine single(one, 1);
    EXPECT_EQ(single.GetLength(), 0.0);
    LineCurveExpectPoint(single.GetStartPoint(), 1, 2, 3);
    EXPECT_NEAR(single.GetDirection().Length(), 1.0, 1e-15);
    // A row of two columns cannot supply x, y and z, so the array counts as having no points.
    const KrxLine narrow(Krx2AxesArray(one, 1, 2));  // rows too short for points
    EXPECT_EQ(narrow.GetLength(), 1.0);
}

// If the rest were taken twice, both ends would be (1, 2, 3), which would pass as a valid
// zero-length line. Read has to notice the missing line end and refuse, leaving the default line.
TEST(LineCurveDump, AnUnterminatedRestIsNotReadTwice) {
    // An in-memory reader hands out an unterminated rest again and again.
    HevKrFileReadBuffer buffer(std::string("KrxLine\n1, 2, 3, "));
    KrxLine line;
    EXPECT_FALSE(line.Read(buffer, true));
    LineCurveExpectPoint(line.GetEndPoint(), 1, 0, 0);
}
