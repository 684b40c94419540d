// The older trim of the topology layer through its own interface: its state
// and settings, the cut at curves by point and by side, the iso-curve trim,
// the projection it asks for and what it tells the caller's journal.
#include <gtest/gtest.h>

#include <vector>

#include "operators/base/tests/KeepingJournal.h"
#include "operators/base/HevKrTopAssembleOperator.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "operators/profile/HevKrTrimTopOperatorDeprecated.h"
#include "operators/profile/tests/TrimPlateFixture.h"
#include "topology/HevKrTopFace.h"

namespace {

using ObjectList = HevKrTrimTopOperatorDeprecated::ObjectList;

double Area(const HevKrRefPtr<HevKrTopObject>& object) {
    HevKrRefPtr<HevKrTopBody> body;
    body = object;
    if (!body) return -1.0;
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    body->GetFaces(faces);
    double a = 0.0;
    for (const auto& f : faces) a += f->GetArea();
    return a;
}

double Distance(const HevKrRefPtr<HevKrTopObject>& object, const Krx3DPoint& p) {
    HevKrRefPtr<HevKrTopBody> body;
    body = object;
    return body ? body->ClosestPoint(p, nullptr, nullptr, 0.0) : -1.0;
}

class OlderTrim : public TrimPlateTest {
protected:
    // Across the plate with a kink at (2, 2): below it, inside the plate, lie
    // 20/3 of the plate's 12 (two trapezoids of 10/3 each).
    static HevKrRefPtr<HevKrTopBody> Kinked() {
        return UtilityTest::PolylineBody({{-1, 1, 0}, {2, 2, 0}, {5, 1, 0}});
    }
    static constexpr double kBelow = 20.0 / 3.0;
    static constexpr double kAbove = 12.0 - 20.0 / 3.0;

    HevKrRefPtr<HevKrTrimTopOperatorDeprecated> Make(int mode, const HevKrRefPtr<HevKrTopObject>& trim,
                                                     HevKrJournal* journal = nullptr) {
        HevKrRefPtr<HevKrTrimTopOperatorDeprecated> op = CreateTrimTopOperatorDeprecated(config.Get());
        op->SetInputs(ObjectList{HevKrRefPtr<HevKrTopObject>(Plate().Get())}, trim, journal, mode);
        return op;
    }
    HevKrRefPtr<HevKrConfig> config = HevKrMakeRef<HevKrConfig>(1, 1);
};

TEST_F(OlderTrim, StateSettingsAndPlacements) {
    HevKrRefPtr<HevKrTrimTopOperatorDeprecated> op = CreateTrimTopOperatorDeprecated(config.Get());
    EXPECT_EQ(op->GetStatus(), 0);
    EXPECT_EQ(op->GetKeptSide(), 0);
    EXPECT_FALSE(op->GetFlipSide());
    EXPECT_FALSE(op->IsPlacedByPoint());
    EXPECT_FALSE(op->GetLastCutter());
    EXPECT_TRUE(op->GetIsoCurveLists().empty());

    HevKrRefPtr<HevKrTopObject> trim(Kinked().Get());
    HevKrRefPtr<HevKrJournal> journal = HevKrMakeRef<HevKrJournal>();
    op->SetInputs(ObjectList{HevKrRefPtr<HevKrTopObject>(Plate().Get())}, trim, journal.Get(), 2);
    ASSERT_EQ(op->GetInputs().size(), 1u);
    // Its own list: kept as it is, the rest still set.
    HevKrRefPtr<HevKrTopObject> other(Plate().Get());
    op->SetInputs(op->GetInputs(), other, nullptr, 4);
    EXPECT_EQ(op->GetInputs().size(), 1u);
    EXPECT_EQ(op->GetTrimCurves().Get(), other.Get());
    EXPECT_EQ(op->GetJournal(), nullptr);

    op->SetPlacementByPoint(Krx3DPoint(1, 2, 3), Krx3DDirection(0, 1, 0), Krx3DPoint(4, 5, 6));
    EXPECT_TRUE(op->IsPlacedByPoint());
    op->SetPlacementBySide(Krx3DPoint(), Krx3DDirection(1, 0, 0), Krx3DDirection(0, 0, 1));
    EXPECT_FALSE(op->IsPlacedByPoint());
    EXPECT_NEAR(op->GetSideDirection()[2], 1.0, 1e-15);
    op->SetPlacementByPoint(Krx3DPoint(), Krx3DDirection(1, 0, 0), Krx3DPoint());
    EXPECT_TRUE(op->IsPlacedByPoint());
}

TEST_F(OlderTrim, AssemblingNothingGivesNothing) {
    EXPECT_FALSE(HevKrTrimTopOperatorDeprecated::AssembleObjects({}, nullptr));
    EXPECT_FALSE(HevKrTrimTopOperatorDeprecated::AssembleObjects({HevKrRefPtr<HevKrTopObject>()}, nullptr));
}

// Mode 2 placed by point keeps the piece that holds the keep point's foot;
// mode 4 keeps the other one, and mode 4 with the flip keeps the nearer again.
TEST_F(OlderTrim, APointPlacedCutKeepsThePieceOfTheKeepPoint) {
    struct Case {
        int mode;
        bool flip;
        Krx3DPoint keep;
        bool keepsBelow;
    };
    const Case cases[] = {
        {2, false, {2.0, 0.5, 0.0}, true},  {2, false, {1.0, 2.8, 0.0}, false}, {4, false, {2.0, 0.5, 0.0}, false},
        {4, false, {1.0, 2.8, 0.0}, true},  {4, true, {2.0, 0.5, 0.0}, true},   {2, false, {3.0, 0.2, 5.0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " flip " << c.flip << " keep " << c.keep[0] << ","
                                        << c.keep[1] << "," << c.keep[2]);
        HevKrRefPtr<HevKrTrimTopOperatorDeprecated> op = Make(c.mode, HevKrRefPtr<HevKrTopObject>(Kinked().Get()));
        op->SetOptions(false, false, c.flip, false, false, false, false);
        // The side of a cut is told by the side direction against the plate's
        // normal; the point placement keeps the direction set before it.
        op->SetPlacementBySide(Krx3DPoint(), Krx3DDirection(1, 0, 0), Krx3DDirection(0, 0, 1));
        op->SetPlacementByPoint(Krx3DPoint(2, 1, 0), Krx3DDirection(1, 0, 0), c.keep);
        HevKrRefPtr<HevKrTopObject> result;
        op->Run(result);
        ASSERT_EQ(op->GetStatus(), 0);
        ASSERT_TRUE(result);
        EXPECT_NEAR(Area(result), c.keepsBelow ? kBelow : kAbove, 1e-3);
        // The keep point's foot on the plate lies on the kept piece exactly
        // when the nearer piece was wanted.
        const Krx3DPoint foot(c.keep[0], c.keep[1], 0.0);
        const bool footIsBelow = c.keep[1] < 1.5;
        EXPECT_EQ(Distance(result, foot) < 1e-6, footIsBelow == c.keepsBelow);
        EXPECT_EQ(op->GetKeptSide() == 0, false);
    }
}

// Without a point the stored side direction chooses; each side-based cut with
// the flip set reverses it, so two runs come back to the caller's direction.
TEST_F(OlderTrim, ASideBasedCutWithTheFlipReversesTheSideEveryRun) {
    HevKrRefPtr<HevKrTrimTopOperatorDeprecated> op = Make(2, HevKrRefPtr<HevKrTopObject>(Kinked().Get()));
    op->SetOptions(false, false, true, false, false, false, false);
    op->SetPlacementBySide(Krx3DPoint(2, 1, 0), Krx3DDirection(1, 0, 0), Krx3DDirection(0, 0, 1));
    HevKrRefPtr<HevKrTopObject> first, second;
    op->Run(first);
    EXPECT_NEAR(op->GetSideDirection()[2], -1.0, 1e-12);
    op->Run(second);
    EXPECT_NEAR(op->GetSideDirection()[2], 1.0, 1e-12);
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    const double a = Area(first), b = Area(second);
    EXPECT_TRUE(std::fabs(a - kBelow) < 1e-3 || std::fabs(a - kAbove) < 1e-3) << a;
    EXPECT_NEAR(a + b, 12.0, 1e-3);

    // Both pieces kept: one body of the whole plate, the direction as given.
    HevKrRefPtr<HevKrTrimTopOperatorDeprecated> both = Make(2, HevKrRefPtr<HevKrTopObject>(Kinked().Get()));
    both->SetOptions(false, true, true, false, false, false, false);
    both->SetPlacementBySide(Krx3DPoint(2, 1, 0), Krx3DDirection(1, 0, 0), Krx3DDirection(0, 0, 1));
    HevKrRefPtr<HevKrTopObject> whole;
    both->Run(whole);
    ASSERT_TRUE(whole);
    EXPECT_NEAR(Area(whole), 12.0, 1e-3);
    HevKrRefPtr<HevKrTopBody> wholeBody;
    wholeBody = whole;
    EXPECT_EQ(wholeBody->GetNumberOfFaces(), 2);
    EXPECT_NEAR(both->GetSideDirection()[2], 1.0, 1e-12);
}

TEST_F(OlderTrim, SeveralWiresAreRefusedUnlessAllowed) {
    // Two curves apart, combined into one body of two wires.
    HevKrTopAssembleOperator combine({HevKrRefPtr<HevKrTopObject>(UtilityTest::PolylineBody({{0, 0, 0}, {1, 0, 0}}).Get()),
                                      HevKrRefPtr<HevKrTopObject>(UtilityTest::PolylineBody({{0, 5, 0}, {1, 5, 0}}).Get())},
                                     nullptr);
    combine.SetTolerances(0.01, 0.001);
    combine.Execute();
    HevKrRefPtr<HevKrTopObject> combined;
    int count = 0;
    combine.GetResultInfo(combined, count);
    HevKrRefPtr<HevKrTopBody> twoWires;
    twoWires = combined;
    ASSERT_TRUE(twoWires);
    ASSERT_EQ(twoWires->GetNumberOfWires(), 2);
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        HevKrRefPtr<HevKrTrimTopOperatorDeprecated> op = CreateTrimTopOperatorDeprecated(config.Get());
        op->SetInputs(ObjectList{HevKrRefPtr<HevKrTopObject>(twoWires.Get())},
                      HevKrRefPtr<HevKrTopObject>(Kinked().Get()), nullptr, mode);
        op->SetPlacementByPoint(Krx3DPoint(0.5, 0, 0), Krx3DDirection(1, 0, 0), Krx3DPoint());
        HevKrRefPtr<HevKrTopObject> result;
        op->Run(result);
        EXPECT_FALSE(result);
        EXPECT_EQ(op->GetStatus(), 2);
        EXPECT_FALSE(op->GetLastCutter());
        EXPECT_TRUE(op->GetIsoCurveLists().empty());
    }
    HevKrRefPtr<HevKrTrimTopOperatorDeprecated> allowed = CreateTrimTopOperatorDeprecated(config.Get());
    allowed->SetInputs(ObjectList{HevKrRefPtr<HevKrTopObject>(twoWires.Get())},
                       HevKrRefPtr<HevKrTopObject>(Kinked().Get()), nullptr, 2);
    allowed->SetOptions(false, false, false, false, false, true, false);
    HevKrRefPtr<HevKrTopObject> result;
    allowed->Run(result);
    EXPECT_NE(allowed->GetStatus(), 2);
}

// Mode 1 cuts at the iso-curve through the point, here the line y = 1.5.
TEST_F(OlderTrim, IsoCurveModeCutsAtTheIsoCurveThroughThePoint) {
    HevKrRefPtr<HevKrTrimTopOperatorDeprecated> op = Make(1, HevKrRefPtr<HevKrTopObject>());
    op->SetPlacementBySide(Krx3DPoint(), Krx3DDirection(1, 0, 0), Krx3DDirection(0, 0, 1));
    op->SetPlacementByPoint(Krx3DPoint(1, 1.5, 0), Krx3DDirection(1, 0, 0), Krx3DPoint(3.5, 2.5, 0));
    HevKrRefPtr<HevKrTopObject> result;
    op->Run(result);
    ASSERT_EQ(op->GetStatus(), 0);
    ASSERT_TRUE(result);
    EXPECT_NEAR(Area(result), 6.0, 1e-3);
    EXPECT_LT(Distance(result, Krx3DPoint(3.5, 2.5, 0)), 1e-6);
    EXPECT_GT(Distance(result, Krx3DPoint(3.5, 0.5, 0)), 0.9);
    ASSERT_EQ(op->GetIsoCurveLists().size(), 1u);
    ASSERT_EQ(op->GetIsoCurveLists()[0].size(), 1u);
    EXPECT_EQ(op->GetLastCutter().Get(), op->GetIsoCurveLists()[0][0].Get());
    EXPECT_LT(Distance(op->GetLastCutter(), Krx3DPoint(0.2, 1.5, 0)), 1e-6);

    // Both pieces: the faces put together again uncut.
    HevKrRefPtr<HevKrTrimTopOperatorDeprecated> both = Make(1, HevKrRefPtr<HevKrTopObject>());
    both->SetOptions(false, true, false, false, false, false, false);
    both->SetPlacementByPoint(Krx3DPoint(1, 1.5, 0), Krx3DDirection(1, 0, 0), Krx3DPoint());
    HevKrRefPtr<HevKrTopObject> whole;
    both->Run(whole);
    EXPECT_EQ(both->GetStatus(), 0);
    EXPECT_NEAR(Area(whole), 12.0, 1e-6);

    // Through the curve trim: the iso-curves become the trim curves and the
    // lists are not extended.
    HevKrRefPtr<HevKrTrimTopOperatorDeprecated> curve = Make(1, HevKrRefPtr<HevKrTopObject>());
    curve->SetOptions(true, false, false, false, false, false, false);
    curve->SetPlacementBySide(Krx3DPoint(), Krx3DDirection(1, 0, 0), Krx3DDirection(0, 0, 1));
    curve->SetPlacementByPoint(Krx3DPoint(1, 1.5, 0), Krx3DDirection(1, 0, 0), Krx3DPoint(3.5, 0.5, 0));
    HevKrRefPtr<HevKrTopObject> lower;
    curve->Run(lower);
    EXPECT_EQ(curve->GetStatus(), 0);
    EXPECT_NEAR(Area(lower), 6.0, 1e-3);
    EXPECT_LT(Distance(lower, Krx3DPoint(3.5, 0.5, 0)), 1e-6);
    EXPECT_TRUE(curve->GetIsoCurveLists().empty());
    EXPECT_LT(Distance(curve->GetTrimCurves(), Krx3DPoint(0.2, 1.5, 0)), 1e-6);
}

TEST_F(OlderTrim, IsoCurveModeOffThePlateProducesNothing) {
    HevKrRefPtr<HevKrTrimTopOperatorDeprecated> op = Make(1, HevKrRefPtr<HevKrTopObject>());
    op->SetPlacementByPoint(Krx3DPoint(50, 50, 50), Krx3DDirection(1, 0, 0), Krx3DPoint());
    HevKrRefPtr<HevKrTopObject> result;
    op->Run(result);
    EXPECT_FALSE(result);
    EXPECT_EQ(op->GetStatus(), 1);
}

// A curve trim object asked to be projected gives no trim curves (projection
// along normals is declined), so nothing is produced; a surface trim object
// is used as it is.
TEST_F(OlderTrim, ProjectedTrimCurves) {
    HevKrRefPtr<HevKrTrimTopOperatorDeprecated> op = Make(2, HevKrRefPtr<HevKrTopObject>(Kinked().Get()));
    op->SetOptions(false, false, false, false, false, false, true);
    op->SetPlacementBySide(Krx3DPoint(), Krx3DDirection(1, 0, 0), Krx3DDirection(0, 0, 1));
    op->SetPlacementByPoint(Krx3DPoint(2, 1, 0), Krx3DDirection(1, 0, 0), Krx3DPoint(2, 0.5, 0));
    HevKrRefPtr<HevKrTopObject> result;
    op->Run(result);
    EXPECT_FALSE(result);
    EXPECT_EQ(op->GetStatus(), 1);
    EXPECT_FALSE(op->GetTrimCurves());
    // Clearing the option leaves the empty projection until the inputs are set.
    op->SetOptions(false, false, false, false, false, false, false);
    op->Run(result);
    EXPECT_EQ(op->GetStatus(), 1);

    HevKrRefPtr<HevKrTopObject> surface(
        UtilityTest::SurfaceBody(UtilityTest::Bilinear({2, -1, -1}, {2, 4, -1}, {2, -1, 1}, {2, 4, 1})).Get());
    EXPECT_EQ(HevKrTrimTopOperatorDeprecated::ProjectTrimCurves({HevKrRefPtr<HevKrTopObject>(Plate().Get())}, surface)
                  .Get(),
              surface.Get());
    EXPECT_FALSE(HevKrTrimTopOperatorDeprecated::ProjectTrimCurves({HevKrRefPtr<HevKrTopObject>(Plate().Get())},
                                                                   HevKrRefPtr<HevKrTopObject>()));
    HevKrRefPtr<HevKrTopBody> point = GetBoundTopFactory(nullptr)->CreateBodyFromPoint(nullptr, Krx3DPoint(1, 1, 0));
    if (point) {
        EXPECT_FALSE(HevKrTrimTopOperatorDeprecated::ProjectTrimCurves({HevKrRefPtr<HevKrTopObject>(Plate().Get())},
                                                                       HevKrRefPtr<HevKrTopObject>(point.Get())));
    }
}

// One face cut into one face is a replacement; a body of two faces, or a
// join of nothing, is reported otherwise.
TEST_F(OlderTrim, TheCallersJournalHearsOneReplacementOrCreations) {
    HevKrRefPtr<KeepingJournal> journal = HevKrMakeRef<KeepingJournal>();
    HevKrRefPtr<HevKrTrimTopOperatorDeprecated> op =
        Make(2, HevKrRefPtr<HevKrTopObject>(Kinked().Get()), journal.Get());
    op->SetPlacementBySide(Krx3DPoint(), Krx3DDirection(1, 0, 0), Krx3DDirection(0, 0, 1));
    op->SetPlacementByPoint(Krx3DPoint(2, 1, 0), Krx3DDirection(1, 0, 0), Krx3DPoint(2, 0.5, 0));
    HevKrRefPtr<HevKrTopObject> result;
    op->Run(result);
    ASSERT_TRUE(result);
    EXPECT_EQ(journal->replaced.size(), 1u);
    EXPECT_EQ(op->GetJournal(), journal.Get());
    for (const auto& e : journal->entries) EXPECT_FALSE(e.inputs.empty());

    HevKrRefPtr<KeepingJournal> second = HevKrMakeRef<KeepingJournal>();
    HevKrRefPtr<HevKrTrimTopOperatorDeprecated> both =
        Make(2, HevKrRefPtr<HevKrTopObject>(Kinked().Get()), second.Get());
    both->SetOptions(false, true, false, false, false, false, false);
    both->SetPlacementBySide(Krx3DPoint(2, 1, 0), Krx3DDirection(1, 0, 0), Krx3DDirection(0, 0, 1));
    both->Run(result);
    ASSERT_TRUE(result);
    EXPECT_TRUE(second->replaced.empty());
    int created = 0;
    for (const auto& e : second->entries)
        if (e.inputs.empty()) ++created;
    EXPECT_GE(created, 2);  // the two faces, then the edges

    HevKrRefPtr<KeepingJournal> empty = HevKrMakeRef<KeepingJournal>();
    HevKrRefPtr<HevKrTrimTopOperatorDeprecated> none = CreateTrimTopOperatorDeprecated(config.Get());
    none->SetInputs({}, HevKrRefPtr<HevKrTopObject>(Kinked().Get()), empty.Get(), 2);
    none->Run(result);
    EXPECT_FALSE(result);
    EXPECT_EQ(none->GetStatus(), 1);
    EXPECT_TRUE(empty->entries.empty());
    EXPECT_TRUE(empty->replaced.empty());

    // Without a journal a run makes one and keeps it.
    HevKrRefPtr<HevKrTrimTopOperatorDeprecated> own = Make(2, HevKrRefPtr<HevKrTopObject>(Kinked().Get()));
    own->SetPlacementBySide(Krx3DPoint(), Krx3DDirection(1, 0, 0), Krx3DDirection(0, 0, 1));
    own->SetPlacementByPoint(Krx3DPoint(2, 1, 0), Krx3DDirection(1, 0, 0), Krx3DPoint(2, 0.5, 0));
    own->Run(result);
    HevKrJournal* made = own->GetJournal();
    EXPECT_NE(made, nullptr);
    own->Run(result);
    EXPECT_EQ(own->GetJournal(), made);
}

// The topology keeps vertices as point cells of a body only, so a face put
// in place of a face is told as the relation of the two, with the kind's
// flag, and nothing else.
TEST_F(OlderTrim, AReplacedFaceIsToldAsOneRelation) {
    HevKrRefPtr<KeepingJournal> journal = HevKrMakeRef<KeepingJournal>();
    HevKrRefPtr<HevKrTrimTopOperatorDeprecated> op =
        Make(2, HevKrRefPtr<HevKrTopObject>(Kinked().Get()), journal.Get());
    std::vector<HevKrRefPtr<HevKrTopFace>> plateFaces, otherFaces;
    Plate()->GetFaces(plateFaces);
    Plate()->GetFaces(otherFaces);
    ASSERT_EQ(plateFaces.size(), 1u);
    for (int kind : {0, 1}) {
        journal->entries.clear();
        op->RecordReplacement(kind, HevKrRefPtr<HevKrTopObject>(plateFaces[0].Get()),
                              HevKrRefPtr<HevKrTopObject>(otherFaces[0].Get()));
        ASSERT_EQ(journal->entries.size(), 1u);
        EXPECT_EQ(journal->entries[0].flag, kind != 0);
        ASSERT_EQ(journal->entries[0].inputs.size(), 1u);
        EXPECT_EQ(journal->entries[0].inputs[0].Get(), plateFaces[0].Get());
        ASSERT_EQ(journal->entries[0].results.size(), 1u);
        EXPECT_EQ(journal->entries[0].results[0].Get(), otherFaces[0].Get());
    }
}

}  // namespace
