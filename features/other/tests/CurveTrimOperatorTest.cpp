// The curve trim feature on host objects in a stand-in document: a line or
// a parabola cut by a crossing curve, by a point, by a wall and by a
// construction plane; the extension and the closest-point cut of curves
// that do not meet; the side chosen by the pick. Every piece is checked
// against the closed form of the curve it came from (its samples lie on the
// line y = 0 or the parabola y = x^2, its ends at the closed-form cut), and
// failures must leave no result, no piece and the document as it was.
#include "features/other/RynTrimCrvOperator.h"

#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrException.h"
#include "framework/HevKrParList.h"
#include "model/document/HevKrCPlanesManager.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrMessageFile.h"
#include "features/other/tests/ConstructionCurveTestSupport.h"
#include "features/other/tests/OperatorTestFixture.h"
#include "model/document/tests/StandInDocument.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "operators/base/HevKrBoundTopFactory.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "testing/KrxTestCurves.h"
#include "topology/HevKrONObjectBridges.h"
#include "topology/HevKrTopFactory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace curve_trim_test {

HevKrWString W(const char16_t* text) { return HevKrWString(text); }

// The parabola y = x^2 over [-2, 2] as the quadratic Bezier it is.
ON_NurbsCurve Parabola() {
    // Order 3 with 3 control points takes 4 knots in this library's convention, here 0, 0, 1, 1.
    // At parameter t the curve is x = 4t - 2 and y = 16t^2 - 16t + 4, which is (4t - 2)^2. At t =
    // 0.5 that gives (0, 0), so the middle control point at y = -4 is what pulls the vertex down
    // to the origin.
    ON_NurbsCurve c(3, false, 3, 3);
    for (int k = 0; k < 4; ++k) c.SetKnot(k, k < 2 ? 0.0 : 1.0);
    c.SetCV(0, ON_3dPoint(-2, 4, 0));
    c.SetCV(1, ON_3dPoint(0, -4, 0));
    c.SetCV(2, ON_3dPoint(2, 4, 0));
    return c;
}

// A wall in the plane x = x0, 20 wide and 20 high about the x axis.
ON_NurbsSurface Wall(double x0) {
    // Order 2 in both directions makes this a flat bilinear patch, and its two knots per
    // direction, 0 and 1, give a unit domain. With i and j at 0 or 1 the corners fall at y and z
    // of -10 and 10, so the x axis pierces the middle of the wall, well away from its edges.
    ON_NurbsSurface s(3, false, 2, 2, 2, 2);
    for (int dir = 0; dir < 2; ++dir)
        for (int k = 0; k < 2; ++k) s.SetKnot(dir, k, static_cast<double>(k));
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) s.SetCV(i, j, ON_3dPoint(x0, -10.0 + 20.0 * i, -10.0 + 20.0 * j));
    return s;
}

// A piece as samples of its host curve.
struct Piece {
    std::vector<ON_3dPoint> samples;
    ON_3dPoint start, end;
    // Stays false when the object gave no curve. The samples are then empty and the ends mean
    // nothing, so tests have to assert this before they measure distances.
    bool ok = false;
};

Piece Sample(const HevKrRefPtr<HevKrTopObject>& object) {
    Piece piece;
    GeometryRef<ON_Curve> curve = GetONCurveOf(object.Get());
    // An object without a curve answers a piece with ok false instead of failing here, which
    // leaves the calling test to report it under its own trace.
    if (curve.Get() == nullptr) return piece;
    const ON_Interval d = curve.Get()->Domain();
    // The 51 samples include both ends of the domain, since i = 0 and i = 50 land on d[0] and
    // d[1]. A piece that leaves its curve near an end is therefore noticed too.
    for (int i = 0; i <= 50; ++i) piece.samples.push_back(curve.Get()->PointAt(d[0] + (d[1] - d[0]) * i / 50.0));
    piece.start = curve.Get()->PointAtStart();
    piece.end = curve.Get()->PointAtEnd();
    piece.ok = true;
    return piece;
}

// The largest distance of the samples from the x axis, and from the
// parabola (measured along y, which is close enough near the curve for a
// test at 1e-6).
double OffLine(const Piece& p) {
    // An empty sample list gives 0, which would satisfy any upper bound, so a result counts only
    // after ok has been asserted. The x coordinate is ignored: a piece running past the end of the
    // line still measures 0, and its extent is checked separately through Span.
    double worst = 0.0;
    for (const ON_3dPoint& q : p.samples) worst = std::max(worst, std::hypot(q.y, q.z));
    return worst;
}
double OffParabola(const Piece& p) {
    // The distance along y is at least the true distance to the parabola, so a bound met here is
    // also met by the real distance. As in OffLine, no samples gives 0.
    double worst = 0.0;
    for (const ON_3dPoint& q : p.samples) worst = std::max(worst, std::hypot(q.y - q.x * q.x, q.z));
    return worst;
}
double Dist(const ON_3dPoint& a, double x, double y, double z) { return a.DistanceTo(ON_3dPoint(x, y, z)); }
// The x range a piece of the x axis covers.
std::pair<double, double> Span(const Piece& p) { return {std::min(p.start.x, p.end.x), std::max(p.start.x, p.end.x)}; }


using construction_curves::Posted;

// The fixture adds the shared input line and short helpers for the operator's parameters. A test
// sets inputs, switches and picks, calls Build, and then reads the pieces from the operator and
// the visibility from the document's objects.
class CurveTrimTest : public operator_test_support::OperatorTest<RynTrimCrvOperator> {
protected:
    void SetUp() override {
        OperatorTest::SetUp();
        // The line runs along the x axis from 0 to 10. The expected ranges rest on this length: a
        // cut at 4 leaves 0 to 4 and 4 to 10, and an extension by half the length ends at 15.
        line = AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(10, 0, 0));
    }
    void SetPlaneReference(int index) {
        auto item = HevKrMakeRef<HevKrBRepAccess>();
        // A construction plane is no document object, so the reference is handed over as a pick
        // that carries the plane's index with a default point. The function has to return void
        // because ASSERT_TRUE leaves it with a bare return.
        item->SetPickPoint(Krx3DPoint(), false, false, index);
        ASSERT_TRUE(Input(u"TrimCrvReference")->AddBRepAccess(item.Get()));
    }
    void SetBool(const char16_t* name, bool value) { op->GetParameterList()->SetBool(W(name), value); }
    bool GetBool(const char16_t* name) { return op->GetParameterList()->GetBool(W(name)); }
    void SetPick(const char16_t* name, double x, double y, double z) {
        HevKrParValueAccess(op->GetParameterList(), W(name)).SetPoint(Krx3DPoint(x, y, z));
    }
    int Build() {
        // Execute's answer is written into the list before ApplyTrim starts, so the list holds the
        // outcome of this run and not that of an earlier build. ApplyTrim is called after a
        // failure as well, which lets the failing cases check that the inputs still show and
        // nothing was added.
        const int answer = op->Execute(0);
        op->GetParameterList()->SetInt(W(u"TransactionSuccess"), answer == 0 ? 0 : 3);
        op->ApplyTrim(0);
        return answer;
    }
    // Any count other than exactly one trimmed input gives a piece with ok false, so asserting ok
    // also asserts that a single piece was kept.
    Piece Kept() { return op->GetTrimmedInputs().size() == 1 ? Sample(op->GetTrimmedInputs().front()) : Piece(); }
    static bool Visible(const CRhinoObject* object) { return HevKrFeatureInfo::FromObject(object)->IsVisible(); }

    CRhinoObject* line = nullptr;
};

// ------------------------------------------------------------ crossing curves

TEST_F(CurveTrimTest, ACrossingCurveCutsWhereTheyMeetAndThePickedSideSurvives) {
    SetInput(u"TrimCrvInputCrv", line);
    CRhinoObject* cross = AddLine(ON_3dPoint(4, -5, 0), ON_3dPoint(4, 5, 0));
    SetInput(u"TrimCrvReference", cross);
    // The cut at x = 4 leaves 0 to 4 and 4 to 10. The pick at x = 1 is 0.2 from the first piece
    // and about 3 from the second, so nearFirst is true. The first piece is kept when exactly one
    // of nearFirst and invert is true: a pick at 8 with invert gives false and true, hence 0 to 4.
    const struct Row {
        double pickX;
        bool invert;
        double from, to;  // the kept x range
        bool nearFirst;
    } rows[] = {
        {1.0, false, 0.0, 4.0, true},
        {1.0, true, 4.0, 10.0, true},
        {8.0, false, 4.0, 10.0, false},
        {8.0, true, 0.0, 4.0, false},
    };
    // The rows rebuild one operator without Fresh(), so each row also shows that a new pick
    // overrides the side stored by the row before, and that a line hidden by an earlier build can
    // still be trimmed.
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.pickX << " " << row.invert);
        SetPick(u"PickPosInput", row.pickX, 0.2, 0);
        SetBool(u"TrimCrvInvertInput", row.invert);
        ASSERT_EQ(Build(), 0);
        // The stored flag holds only what the pick decided. The invert switch is applied on top of
        // it and must not change it, so both rows with the same pick expect the same flag.
        EXPECT_EQ(GetBool(u"InvertInputByPickPos"), row.nearFirst);
        const Piece kept = Kept();
        ASSERT_TRUE(kept.ok);
        EXPECT_LT(OffLine(kept), 1e-9);
        EXPECT_NEAR(Span(kept).first, row.from, 1e-6);
        EXPECT_NEAR(Span(kept).second, row.to, 1e-6);
        // With a single piece the result is that very object, with no assembly around it. The
        // reference was only used for cutting, so it yields no pieces and stays visible.
        EXPECT_EQ(op->GetResult().Get(), op->GetTrimmedInputs().front().Get());
        EXPECT_TRUE(op->GetTrimmedReferences().empty());
        EXPECT_FALSE(Visible(line));
        EXPECT_TRUE(Visible(cross));
    }
}

TEST_F(CurveTrimTest, TrimmingTheReferenceTooGivesOnePieceOfEachAssembled) {
    SetInput(u"TrimCrvInputCrv", line);
    CRhinoObject* cross = AddLine(ON_3dPoint(4, -5, 0), ON_3dPoint(4, 5, 0));
    SetInput(u"TrimCrvReference", cross);
    SetBool(u"TrimCrvTrimReference", true);
    // Each curve has its own pick. (9, 0, 0) lies on the piece from 4 to 10, and (4, -3, 0) lies
    // on the lower half of the crossing line, so the reference keeps y from -5 to 0.
    SetPick(u"PickPosInput", 9, 0, 0);
    SetPick(u"PickPosReference", 4, -3, 0);
    ASSERT_EQ(Build(), 0);
    ASSERT_EQ(op->GetTrimmedInputs().size(), 1u);
    ASSERT_EQ(op->GetTrimmedReferences().size(), 1u);
    const Piece input = Kept();
    EXPECT_NEAR(Span(input).first, 4.0, 1e-6);
    EXPECT_NEAR(Span(input).second, 10.0, 1e-6);
    const Piece reference = Sample(op->GetTrimmedReferences().front());
    ASSERT_TRUE(reference.ok);
    for (const ON_3dPoint& q : reference.samples) {
        EXPECT_NEAR(q.x, 4.0, 1e-9);
        // The end checks below fix the extent of the piece. This one also makes sure that nothing
        // between the ends rises above the cut.
        EXPECT_LE(q.y, 1e-6);
    }
    EXPECT_NEAR(std::min(reference.start.y, reference.end.y), -5.0, 1e-6);
    EXPECT_NEAR(std::max(reference.start.y, reference.end.y), 0.0, 1e-6);
    // The result is not either piece alone, and both inputs hide.
    ASSERT_TRUE(op->GetResult());
    EXPECT_NE(op->GetResult().Get(), op->GetTrimmedInputs().front().Get());
    EXPECT_FALSE(Visible(line));
    EXPECT_FALSE(Visible(cross));
}

TEST_F(CurveTrimTest, AParabolaIsCutAtOneOfItsClosedFormCrossings) {
    CRhinoObject* parabola = Doc()->AddCurveObject(Parabola());
    SetInput(u"TrimCrvInputCrv", parabola);
    // The line y = 1 crosses the parabola twice, at x = -1 and x = 1. No pick is given, so the
    // test accepts either crossing.
    SetInput(u"TrimCrvReference", AddLine(ON_3dPoint(-3, 1, 0), ON_3dPoint(3, 1, 0)));
    ASSERT_EQ(Build(), 0);
    const Piece kept = Kept();
    ASSERT_TRUE(kept.ok);
    EXPECT_LT(OffParabola(kept), 1e-6);
    // One end is a crossing (+-1, 1), the other an end of the parabola.
    const ON_3dPoint* ends[2] = {&kept.start, &kept.end};
    // One end of each kind means a single cut with one original end left in place. The middle part
    // between both crossings would count 2 and 0, and an uncut parabola 0 and 2. The original end
    // is held to the tighter 1e-9 because trimming should not move it.
    int crossings = 0, originals = 0;
    for (const ON_3dPoint* e : ends) {
        if (Dist(*e, 1, 1, 0) < 1e-6 || Dist(*e, -1, 1, 0) < 1e-6) ++crossings;
        if (Dist(*e, 2, 4, 0) < 1e-9 || Dist(*e, -2, 4, 0) < 1e-9) ++originals;
    }
    EXPECT_EQ(crossings, 1);
    EXPECT_EQ(originals, 1);
}

TEST_F(CurveTrimTest, SplitKeepsBothPiecesAndListsTheSecondAsSplitOff) {
    SetInput(u"TrimCrvInputCrv", line);
    SetInput(u"TrimCrvReference", AddLine(ON_3dPoint(4, -5, 0), ON_3dPoint(4, 5, 0)));
    // No pick is set here. With the split the pieces are listed in the order of the curve, so the
    // first is 0 to 4, although the same cut without a split and without a pick keeps 4 to 10.
    SetBool(u"TrimCrvSplit", true);
    ASSERT_EQ(Build(), 0);
    ASSERT_EQ(op->GetTrimmedInputs().size(), 1u);
    ASSERT_EQ(op->GetSplitOffPieces().size(), 1u);
    const Piece a = Kept(), b = Sample(op->GetSplitOffPieces().front());
    ASSERT_TRUE(a.ok && b.ok);
    EXPECT_NEAR(Span(a).first, 0.0, 1e-6);
    EXPECT_NEAR(Span(a).second, 4.0, 1e-6);
    EXPECT_NEAR(Span(b).first, 4.0, 1e-6);
    EXPECT_NEAR(Span(b).second, 10.0, 1e-6);
}

// ------------------------------------------------------------ the side

TEST_F(CurveTrimTest, APickEquallyFarFromBothPiecesKeepsTheSecond) {
    SetInput(u"TrimCrvInputCrv", line);
    SetInput(u"TrimCrvReference", AddLine(ON_3dPoint(5, -5, 0), ON_3dPoint(5, 5, 0)));
    // The cut is at (5, 0, 0), the end shared by both pieces, and the pick is 3 from it and so
    // from each piece. The first piece wins only when it is strictly nearer, so the tie stores
    // false and keeps 5 to 10.
    SetPick(u"PickPosInput", 5, 3, 0);
    ASSERT_EQ(Build(), 0);
    EXPECT_FALSE(GetBool(u"InvertInputByPickPos"));
    EXPECT_NEAR(Span(Kept()).first, 5.0, 1e-6);
    EXPECT_NEAR(Span(Kept()).second, 10.0, 1e-6);
}

TEST_F(CurveTrimTest, WithoutAPickTheStoredDecisionKeepsTheSide) {
    SetInput(u"TrimCrvInputCrv", line);
    SetInput(u"TrimCrvReference", AddLine(ON_3dPoint(4, -5, 0), ON_3dPoint(4, 5, 0)));
    // Nothing picked, nothing stored: the piece after the cut.
    ASSERT_EQ(Build(), 0);
    EXPECT_NEAR(Span(Kept()).first, 4.0, 1e-6);
    // A pick decides once; a rebuild without it keeps that side.
    SetPick(u"PickPosInput", 1, 0, 0);
    ASSERT_EQ(Build(), 0);
    EXPECT_TRUE(GetBool(u"InvertInputByPickPos"));
    // A point of NaN coordinates counts as no pick, which is also how a fresh parameter list
    // starts. It has to be set explicitly because the operator still holds the pick of the build
    // before.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    SetPick(u"PickPosInput", nan, nan, nan);
    ASSERT_EQ(Build(), 0);
    // The stored flag is true from the pick at x = 1, so the first piece stays. Had the build
    // fallen back to its starting decision, this would be 4 to 10 as in the first build.
    EXPECT_NEAR(Span(Kept()).first, 0.0, 1e-6);
    EXPECT_NEAR(Span(Kept()).second, 4.0, 1e-6);
}

// ------------------------------------------------------------ curves apart

TEST_F(CurveTrimTest, CurvesThatDoNotMeetAreCutOnlyExtendedOrAtTheirClosestPoints) {
    // B stops 1 short of the x axis and lies beyond the line's end: both
    // extended by half their length they meet at (5, 0, 0).
    CRhinoObject* shortLine = AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(4, 0, 0));
    // The short line has length 4 and gains 2, reaching x = 6. This one has length 2 and gains 1,
    // reaching y = 0, so the two meet exactly at the lower curve end. The kept range still starts
    // at 0, which shows that the short line was not lengthened at its start.
    CRhinoObject* beyond = AddLine(ON_3dPoint(5, 1, 0), ON_3dPoint(5, 3, 0));
    // C passes over the line at height 1 and never meets it, extended or not.
    CRhinoObject* over = AddLine(ON_3dPoint(4, -5, 1), ON_3dPoint(4, 5, 1));
    // The ranges are read only when the answer is 0, so failing rows leave them at 0. For each
    // input the failing rows stand before the one that cuts; an input found hidden after a failure
    // can then not have been hidden by an earlier success. Keep that order when adding rows.
    const struct Row {
        const char* what;
        CRhinoObject* input;
        CRhinoObject* reference;
        bool extrapolate, minimum;
        int answer;
        double from, to;
    } rows[] = {
        {"apart", shortLine, beyond, false, false, 3, 0, 0},
        {"extended, they meet", shortLine, beyond, true, false, 0, 0.0, 5.0},
        {"passing over", line, over, false, false, 3, 0, 0},
        {"passing over, extended", line, over, true, false, 3, 0, 0},
        {"passing over, closest points", line, over, false, true, 0, 0.0, 4.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Fresh() gives the row an operator without inputs, switches or a stored side from the row
        // before, while the curves stay in the document.
        Fresh();
        SetInput(u"TrimCrvInputCrv", row.input);
        SetInput(u"TrimCrvReference", row.reference);
        SetBool(u"TrimCrvExtrapolate", row.extrapolate);
        SetBool(u"TrimCrvMinimumDistance", row.minimum);
        SetPick(u"PickPosInput", 1, 0, 0);
        ASSERT_EQ(Build(), row.answer);
        // The message must come with each failure and must not come with a success, so it is
        // compared with the answer in both directions.
        EXPECT_EQ(Posted("CheckInput"), row.answer == 3);
        if (row.answer != 0) {
            EXPECT_FALSE(op->GetResult());
            EXPECT_TRUE(op->GetTrimmedInputs().empty());
            EXPECT_TRUE(Visible(row.input));
            continue;
        }
        const Piece kept = Kept();
        ASSERT_TRUE(kept.ok);
        // For the closest-point row this shows that the cut lies on the input itself, at (4, 0,
        // 0). A point between the two curves, such as one at height 0.5, would pull the piece off
        // the axis.
        EXPECT_LT(OffLine(kept), 1e-6);
        EXPECT_NEAR(Span(kept).first, row.from, 1e-6);
        // The start is an untouched end and is held to 1e-6. The cut comes from an extension or a
        // closest-point search and is allowed 1e-4.
        EXPECT_NEAR(Span(kept).second, row.to, 1e-4);
    }
}

// ------------------------------------------------------------ points

TEST_F(CurveTrimTest, APointOffTheCurveCutsOnlyAtItsFootOrExtended) {
    // The point (4, 0.5, 0) has its foot at (4, 0, 0), so the closest-point switch cuts there. The
    // point at x = 12 lies past the line's end at 10 but within the extended reach of 15, so the
    // kept piece is longer than the input.
    const struct Row {
        const char* what;
        ON_3dPoint point;
        bool extrapolate, minimum;
        int answer;
        double to;  // the kept piece runs from 0 to here
    } rows[] = {
        {"on the curve", ON_3dPoint(4, 0, 0), false, false, 0, 4.0},
        {"off the curve", ON_3dPoint(4, 0.5, 0), false, false, 3, 0},
        {"off the curve, closest point", ON_3dPoint(4, 0.5, 0), false, true, 0, 4.0},
        {"beyond the end, extended", ON_3dPoint(12, 0, 0), true, false, 0, 12.0},
        {"beyond the end", ON_3dPoint(12, 0, 0), false, false, 3, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Fresh();
        SetInput(u"TrimCrvInputCrv", line);
        SetInput(u"TrimCrvReference", AddPoint(row.point.x, row.point.y, row.point.z));
        SetBool(u"TrimCrvExtrapolate", row.extrapolate);
        SetBool(u"TrimCrvMinimumDistance", row.minimum);
        SetPick(u"PickPosInput", 1, 0, 0);
        ASSERT_EQ(Build(), row.answer);
        if (row.answer != 0) {
            EXPECT_TRUE(Posted("CheckInput"));
            EXPECT_FALSE(op->GetResult());
            continue;
        }
        const Piece kept = Kept();
        ASSERT_TRUE(kept.ok);
        EXPECT_LT(OffLine(kept), 1e-6);
        EXPECT_NEAR(Span(kept).first, 0.0, 1e-6);
        EXPECT_NEAR(Span(kept).second, row.to, 1e-4);
    }
}

// ------------------------------------------------------------ surfaces, planes

TEST_F(CurveTrimTest, AWallCutsTheCurveAndAWallBeyondItOnlyExtended) {
    // The wall at 4 cuts with or without the extension. The one at 13 is past the line's end but
    // short of the extended end at 15, so of the four combinations only 13 without extension
    // fails.
    for (const double x0 : {4.0, 13.0}) {
        for (const bool extrapolate : {false, true}) {
            SCOPED_TRACE(testing::Message() << x0 << " " << extrapolate);
            Fresh();
            SetInput(u"TrimCrvInputCrv", line);
            ON_Brep brep;
            brep.NewFace(Wall(x0));
            SetInput(u"TrimCrvReference", Doc()->AddBrepObject(brep));
            SetBool(u"TrimCrvExtrapolate", extrapolate);
            SetPick(u"PickPosInput", 1, 0, 0);
            const bool cuts = x0 < 10.0 || extrapolate;
            ASSERT_EQ(Build(), cuts ? 0 : 3);
            if (!cuts) continue;
            const Piece kept = Kept();
            ASSERT_TRUE(kept.ok);
            EXPECT_LT(OffLine(kept), 1e-6);
            EXPECT_NEAR(Span(kept).first, 0.0, 1e-6);
            EXPECT_NEAR(Span(kept).second, x0, 1e-4);
        }
    }
}

TEST_F(CurveTrimTest, AConstructionPlaneMissedIsReachedByOneExtensionNeverTwo) {
    // The planes belong to one manager shared by the whole process and not to the fixture, so
    // neither Fresh() nor a new test clears them.
    HevKrCPlanesManagerImpl& planes = HevKrCPlanesManagerImpl::Instance();
    const struct Row {
        double x0;
        bool extrapolate;
        int answer;
    } rows[] = {
        {6.0, false, 0},
        // The line reaches 10; one extension by half its length reaches 15.
        {12.0, false, 3},
        {12.0, true, 0},
        {20.0, true, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.x0 << " " << row.extrapolate);
        Fresh();
        const int index = planes.AddPlane(KrxMatPlane(Krx3DPoint(row.x0, 0, 0), Krx3DVector(1, 0, 0)));
        ASSERT_GE(index, 0);
        SetInput(u"TrimCrvInputCrv", line);
        // The plane must already be registered, because the reference consists of nothing but the
        // index that AddPlane returned.
        SetPlaneReference(index);
        SetBool(u"TrimCrvExtrapolate", row.extrapolate);
        SetPick(u"PickPosInput", 1, 0, 0);
        // EXPECT instead of ASSERT lets a wrong answer still reach the removal of the plane at the
        // end of the row.
        EXPECT_EQ(Build(), row.answer);
        if (row.answer == 0) {
            const Piece kept = Kept();
            ASSERT_TRUE(kept.ok);
            EXPECT_LT(OffLine(kept), 1e-6);
            EXPECT_NEAR(Span(kept).first, 0.0, 1e-6);
            EXPECT_NEAR(Span(kept).second, row.x0, 1e-4);
        } else {
            EXPECT_TRUE(Posted("CheckInput"));
        }
        // Removed only after the kept piece was sampled, and in failing rows too, so that no plane
        // is left for later rows and tests.
        planes.Remove(index);
    }
}

TEST_F(CurveTrimTest, APolyCurveIsCutOnItsSegmentAndExtendedAlongItsEndSegment) {
    // (0,0,0) -> (1,0,0) -> (1,1,0) -> (1,1,1): three segments of length 1.
    CRhinoObject* poly = AddPolyline();
    HevKrCPlanesManagerImpl& planes = HevKrCPlanesManagerImpl::Instance();
    // The first two segments lie at z = 0, so these horizontal planes can meet only the third.
    // Half the curve's length of 3 is 1.5, which carries the end from z = 1 to z = 2.5. The plane
    // at 1.2 is therefore reached with the extension and the one at 2.6 is not.
    const struct Row {
        double z;
        bool extrapolate;
        int answer;
    } rows[] = {{0.5, false, 0}, {1.2, false, 3}, {1.2, true, 0}, {2.6, true, 3}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.z << " " << row.extrapolate);
        Fresh();
        const int index = planes.AddPlane(KrxMatPlane(Krx3DPoint(0, 0, row.z), Krx3DVector(0, 0, 1)));
        SetInput(u"TrimCrvInputCrv", poly);
        SetPlaneReference(index);
        SetBool(u"TrimCrvExtrapolate", row.extrapolate);
        // The pick lies on the first segment, so the part from the start to the plane is the one
        // kept, and it has to hold both corners.
        SetPick(u"PickPosInput", 0.5, 0, 0);
        EXPECT_EQ(Build(), row.answer);
        if (row.answer == 0) {
            const Piece kept = Kept();
            ASSERT_TRUE(kept.ok);
            // From the start over both first segments, then up the third to
            // the plane: every sample on one of the three lines.
            const ON_3dPoint* ends[2] = {&kept.start, &kept.end};
            bool start = false, cut = false;
            for (const ON_3dPoint* e : ends) {
                start = start || Dist(*e, 0, 0, 0) < 1e-9;
                cut = cut || Dist(*e, 1, 1, row.z) < 1e-6;
            }
            EXPECT_TRUE(start && cut);
            for (const ON_3dPoint& q : kept.samples) {
                // The three tests use whole lines, without their ends. The extent of the piece
                // comes from the end checks above and from the bound on z below.
                const bool first = std::fabs(q.y) < 1e-6 && std::fabs(q.z) < 1e-6;
                const bool second = std::fabs(q.x - 1) < 1e-6 && std::fabs(q.z) < 1e-6;
                const bool third = std::fabs(q.x - 1) < 1e-6 && std::fabs(q.y - 1) < 1e-6;
                EXPECT_TRUE(first || second || third) << q.x << " " << q.y << " " << q.z;
                EXPECT_LE(q.z, row.z + 1e-6);
            }
        }
        planes.Remove(index);
    }
}

TEST_F(CurveTrimTest, ThePlaneCutExtendsTheEndWhenBothEndsAreEquallyFar) {
    // A plane parallel to the line: never crossed, and both ends equally
    // far; the end is extended once (to 15) and the cut retried.
    HevKrRefPtr<HevKrTopObject> curve = HevKrFeatureInfo::FromObject(line)->GetTopObject();
    ASSERT_TRUE(curve);
    RynTrimCrvOperator::ObjectList pieces;
    // Both ends are 1 away from the plane and lengthening the line never brings it closer. The
    // call therefore has to stop after its one retry with no pieces.
    op->TrimAtPlane(curve, KrxMatPlane(Krx3DPoint(0, 1, 0), Krx3DVector(0, 1, 0)), true, pieces);
    EXPECT_TRUE(pieces.empty());
    HevKrRefPtr<HevKrTopObject> extended = curve;
    // The extended curve is not visible from the plane cut, so the extension is made directly. The
    // factor 0.5 adds 5 to the length of 10, and the two flags leave the start alone and lengthen
    // the end, which gives 0 to 15.
    op->ExtendCurveEnds(extended, 0.5, false, true);
    const Piece e = Sample(extended);
    ASSERT_TRUE(e.ok);
    EXPECT_LT(OffLine(e), 1e-6);
    EXPECT_NEAR(Span(e).first, 0.0, 1e-6);
    EXPECT_NEAR(Span(e).second, 15.0, 1e-4);
}

// ------------------------------------------------------------ bad input

TEST_F(CurveTrimTest, BadInputAnswersThreeAndLeavesNothingHalfBuilt) {
    CRhinoObject* deleted = AddLine(ON_3dPoint(4, -5, 0), ON_3dPoint(4, 5, 0));
    // The feature info is taken while the object still exists; the deletion follows below. The
    // rows can then hand the operator a reference whose object has gone.
    const HevKrRefPtr<HevKrFeatureInfo> deletedRef = HevKrFeatureInfo::FromObject(deleted);
    ON_Brep plate;
    plate.NewFace(Wall(3.0));
    CRhinoObject* surface = Doc()->AddBrepObject(plate);
    CRhinoObject* cross = AddLine(ON_3dPoint(4, -5, 0), ON_3dPoint(4, 5, 0));
    // It covers the input from 2 to 8, so the two share a whole stretch and there is no single
    // point to cut at.
    CRhinoObject* onTop = AddLine(ON_3dPoint(2, 0, 0), ON_3dPoint(8, 0, 0));
    ASSERT_TRUE(Doc()->DeleteObject(CRhinoObjRef(deleted)));
    // The message flag separates two kinds of failure. A missing or deleted input fails silently,
    // while inputs that are present but cannot be trimmed post the message. The setters capture by
    // reference, so they may run only while the locals above are alive.
    const struct Row {
        const char* what;
        std::function<void()> set;
        bool message;
    } rows[] = {
        {"no curve", [&] { SetInput(u"TrimCrvReference", cross); }, false},
        {"no reference", [&] { SetInput(u"TrimCrvInputCrv", line); }, false},
        {"a deleted reference",
         [&] {
             SetInput(u"TrimCrvInputCrv", line);
             Input(u"TrimCrvReference")->SetFeatureInfos({deletedRef});
         },
         false},
        {"a deleted curve",
         [&] {
             Input(u"TrimCrvInputCrv")->SetFeatureInfos({deletedRef});
             SetInput(u"TrimCrvReference", cross);
         },
         false},
        {"a surface to trim",
         [&] {
             SetInput(u"TrimCrvInputCrv", surface);
             SetInput(u"TrimCrvReference", cross);
         },
         true},
        {"the curve as its own reference",
         [&] {
             SetInput(u"TrimCrvInputCrv", line);
             SetInput(u"TrimCrvReference", line);
         },
         true},
        {"a reference lying on the curve",
         [&] {
             SetInput(u"TrimCrvInputCrv", line);
             SetInput(u"TrimCrvReference", onTop);
         },
         true},
        {"a cut at the curve's end",
         [&] {
             SetInput(u"TrimCrvInputCrv", line);
             // The crossing at x = 10 is the line's own end. A cut there would leave one piece of
             // no length, so it counts as no cut.
             SetInput(u"TrimCrvReference", AddLine(ON_3dPoint(10, -5, 0), ON_3dPoint(10, 5, 0)));
         },
         true},
        {"trimming the reference too, which is not cut",
         [&] {
             SetInput(u"TrimCrvInputCrv", line);
             // This reference starts on the input at (4, 0, 0). The input could be cut there, but
             // the reference is only touched at its own end and gives no two pieces. The whole
             // build must then fail, without keeping the input's piece.
             SetInput(u"TrimCrvReference", AddLine(ON_3dPoint(4, 0, 0), ON_3dPoint(4, 5, 0)));
             SetBool(u"TrimCrvTrimReference", true);
         },
         true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Fresh();
        row.set();
        // Counted after the setter, because some setters add a line of their own. A difference
        // afterwards can then come only from the build.
        const std::size_t objects = Doc()->ObjectTable().size();
        EXPECT_EQ(Build(), 3);
        EXPECT_EQ(Posted("CheckInput"), row.message);
        EXPECT_FALSE(op->GetResult());
        EXPECT_TRUE(op->GetTrimmedInputs().empty());
        EXPECT_TRUE(op->GetTrimmedReferences().empty());
        EXPECT_TRUE(op->GetSplitOffPieces().empty());
        EXPECT_EQ(Doc()->ObjectTable().size(), objects);
        EXPECT_TRUE(Visible(line));
        EXPECT_TRUE(Visible(cross));
        const ON_Curve* still = ON_Curve::Cast(line->Geometry());
        ASSERT_NE(still, nullptr);
        // Compared exactly, with no tolerance: a failed build must not touch the geometry, so even
        // a tiny rounding change would be an error.
        EXPECT_EQ(still->PointAtStart(), ON_3dPoint(0, 0, 0));
        EXPECT_EQ(still->PointAtEnd(), ON_3dPoint(10, 0, 0));
    }
}

// The host refuses such curves as objects, so the cuts are given the bodies
// themselves: nothing is cut, and what the kernel cannot take is the
// kernel's exception, which the build turns into 3.
TEST_F(CurveTrimTest, ADegenerateOrNotFiniteCurveCutsNothing) {
    HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(nullptr);
    ASSERT_TRUE(factory);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Each row holds four points of three coordinates. The first has no length, the second is not
    // finite, and the third is finite but so large that squaring its coordinates overflows a
    // double.
    const std::vector<std::vector<double>> bad = {
        {4, 0, 0, 4, 0, 0, 4, 0, 0, 4, 0, 0},       // all points equal
        {0, 0, 0, 3, 1, 0, nan, 2, 0, 9, 0, 0},     // a point that is not a number
        {0, 0, 0, 1e300, 0, 0, -1e300, 0, 0, 10, 0, 0},  // far beyond any model
    };
    const HevKrRefPtr<HevKrTopObject> good = HevKrFeatureInfo::FromObject(line)->GetTopObject();
    const HevKrRefPtr<HevKrTopObject> cross =
        HevKrFeatureInfo::FromObject(AddLine(ON_3dPoint(4, -5, 0), ON_3dPoint(4, 5, 0)))->GetTopObject();
    const HevKrRefPtr<HevKrTopObject> point = HevKrFeatureInfo::FromObject(AddPoint(4, 0, 0))->GetTopObject();
    ASSERT_TRUE(good && cross && point);
    int made = 0;
    for (std::size_t i = 0; i < bad.size(); ++i) {
        SCOPED_TRACE(i);
        HevKrRefPtr<KrxCurve> curve(KrxTestCurves::Polynomial(bad[i], 4).Get());
        HevKrRefPtr<HevKrTopObject> body(factory->CreateBodyFromCurve(nullptr, curve, false).Get());
        // The factory may refuse a curve that is not finite: nothing to cut.
        if (!body) {
            // Only the curve with the NaN at index 1 may be refused. The other two are finite and
            // must give bodies, which is what the count of at least 2 at the end insists on.
            EXPECT_EQ(i, 1u);
            continue;
        }
        ++made;
        for (const bool extrapolate : {false, true}) {
            for (const bool minimum : {false, true}) {
                Fresh();
                SetBool(u"TrimCrvExtrapolate", extrapolate);
                SetBool(u"TrimCrvMinimumDistance", minimum);
                op->Execute(0);  // reads the switches; nothing to cut without inputs
                // The bad body is tried as the curve to cut against a curve, a plane and a point,
                // and also as the cutter of a good line. With the four switch settings that makes
                // 16 cuts for each body.
                const std::vector<std::function<void(RynTrimCrvOperator::ObjectList&)>> cuts = {
                    [&](RynTrimCrvOperator::ObjectList& p) { op->TrimAtCurve(body, cross, p); },
                    [&](RynTrimCrvOperator::ObjectList& p) { op->TrimAtCurve(good, body, p); },
                    [&](RynTrimCrvOperator::ObjectList& p) {
                        op->TrimAtPlane(body, KrxMatPlane(Krx3DPoint(4, 0, 0), Krx3DVector(1, 0, 0)), true, p);
                    },
                    [&](RynTrimCrvOperator::ObjectList& p) { op->TrimAtPoint(body, point, p); },
                };
                for (const auto& cut : cuts) {
                    RynTrimCrvOperator::ObjectList pieces;
                    try {
                        cut(pieces);
                    } catch (const HevKrException&) {
                        // Pieces gathered before the exception are dropped, since a cut that
                        // throws has no result. Any other type of exception is not caught and
                        // fails the test.
                        pieces.clear();
                    }
                    // A piece of a curve that is not finite or has no length
                    // would be no curve: none may come.
                    for (const auto& piece : pieces) {
                        const Piece p = Sample(piece);
                        ASSERT_TRUE(p.ok);
                        for (const ON_3dPoint& q : p.samples) EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y));
                        EXPECT_GT(p.start.DistanceTo(p.end), 1e-9);
                    }
                }
            }
        }
    }
    EXPECT_GE(made, 2) << "the finite bad curves made bodies to cut";
}

// ------------------------------------------------------------ replacing

TEST_F(CurveTrimTest, TheKeptPieceReplacesTheCurveOnlyInFreeformMode) {
    SetInput(u"TrimCrvInputCrv", line);
    SetInput(u"TrimCrvReference", AddLine(ON_3dPoint(4, -5, 0), ON_3dPoint(4, 5, 0)));
    HevKrParList& list = *op->GetParameterList();
    // Only the answer of RemovesInput is compared for these modes; nothing is built until the mode
    // is set to 2 below.
    for (int mode : {3, 4}) {
        list.SetInt(W(u"CreateFeature"), mode);
        EXPECT_FALSE(op->RemovesInput()) << mode;
    }
    list.SetInt(W(u"CreateFeature"), 2);
    EXPECT_TRUE(op->RemovesInput());
    SetBool(u"TrimCrvSplit", true);
    // Execute and ApplyTrim are called directly because Build passes 0 to ApplyTrim, while this
    // case needs 1 followed by ReplaceInputObjects. The count is taken between them, so the one
    // added object must come from the last two steps.
    ASSERT_EQ(op->Execute(0), 0);
    const std::size_t objects = Doc()->ObjectTable().size();
    op->ApplyTrim(1);
    op->ReplaceInputObjects();
    // The split-off piece is an object of its own; the curve became the
    // kept piece and shows.
    EXPECT_EQ(Doc()->ObjectTable().size(), objects + 1);
    // The object is looked up again through the input parameter, since after the replacement the
    // document may hold another object than the one the fixture's pointer was taken from.
    HevKrRefPtr<HevKrFeatureInfo> info =
        HevKrFeatureInfo::FromObject(Input(u"TrimCrvInputCrv")->GetFeatureInfos(false, false).front()->GetObject());
    ASSERT_TRUE(info);
    EXPECT_TRUE(info->IsVisible());
    const Piece now = Sample(info->GetTopObject());
    ASSERT_TRUE(now.ok);
    // With the split and no pick the first piece, 0 to 4, takes the curve's place, and the piece
    // from 4 to 10 is the added object.
    EXPECT_NEAR(Span(now).first, 0.0, 1e-6);
    EXPECT_NEAR(Span(now).second, 4.0, 1e-6);
}

// ------------------------------------------------------------ messages, template

TEST(CurveTrimMessages, TheFailureHasATextInBothLanguages) {
    // This is the same key that the failing cases look for with Posted, so a renamed or
    // untranslated message is caught here.
    construction_curves::ExpectTextsInBothLanguages({{"ZorTrimCrvDlgWnd", "CheckInput"}});
}

TEST(CurveTrimTemplate, TheListHoldsTheParametersWithTheirClasses) {
    auto op = HevKrMakeRef<RynTrimCrvOperator>();
    HevKrRefPtr<HevKrParList> list;
    op->CreateParameterList(list);
    ASSERT_TRUE(list);
    EXPECT_EQ(op->GetFeatureType(), W(u"HevKrTrimCrv"));
    // The names must match those used with SetInput, SetBool and SetPick above, because the
    // parameters are found by name.
    operator_test_support::ExpectTemplateRows(*list, {
        {u"TrimCrvInputCrv", 25, 1},        {u"TrimCrvReference", 25, 1},      {u"TrimCrvInvertInput", 0, 1},
        {u"TrimCrvInvertReference", 0, 1}, {u"TrimCrvTrimReference", 0, 1},   {u"TrimCrvSplit", 0, 1},
        {u"TrimCrvExtrapolate", 0, 1},     {u"TrimCrvMinimumDistance", 0, 1}, {u"InvertInputByPickPos", 0, 2},
        {u"InvertReferenceByPickPos", 0, 2}, {u"PickPosInput", 7, 0},         {u"PickPosReference", 7, 0},
    });
    Krx3DPoint pick;
    HevKrParValueAccess(list.Get(), W(u"PickPosInput")).GetPoint(pick);
    // A new list holds an undefined pick, so a first build without a pick falls back to the stored
    // decision and does not measure from the origin.
    EXPECT_FALSE(pick.IsDefined());
    // The new operator has neither a curve nor a reference yet, so it must not report itself ready
    // to run.
    EXPECT_FALSE(op->HasRequiredInputs());
}

}  // namespace curve_trim_test
