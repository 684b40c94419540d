// The datum operator: its state, the empty build, the record of the host
// objects a command created or changed, freeform creation and deletion, and
// the representation's restoring of those objects when the command is
// cancelled.
#include "model/features/tests/FeatureRepTestSupport.h"

#include "framework/HevKrException.h"
#include "model/document/HevKrDocumentEvents.h"
#include "model/document/HevKrGeoFeature.h"
#include "model/features/HevKrDatumOperator.h"

namespace {

// A datum operator that hands the representation new geometry for existing
// objects before each build, and may throw from its build.
class EditingDatumOperator : public HevKrDatumOperator {
    HEVKR_DECLARE_CLASS(EditingDatumOperator, HevKrDatumOperator)

    void GetModifiedDatums(DatumList& out) override {
        out.insert(out.end(), pending.begin(), pending.end());
        pending.clear();
    }
    int Execute(int mode) override {
        ++builds;
        if (raise) {
            throw HevKrException();
        }
        return HevKrDatumOperator::Execute(mode);
    }

    // The object gets the topology at the next build.
    void Edit(const HevKrRefPtr<HevKrFeatureInfo>& object, const HevKrRefPtr<HevKrTopObject>& topology) {
        auto datum = HevKrMakeRef<HevKrModifiedDatum>();
        datum->m_result = object;
        datum->m_topology = topology;
        pending.push_back(datum);
    }

    DatumList pending;
    bool raise = false;
    int builds = 0;
};

class DatumOperator : public RepTest::RepFixture {
protected:
    static HevKrTopObject* BeforeTopology(const HevKrRefPtr<HevKrModifiedDatum>& datum) {
        return dynamic_cast<HevKrTopObject*>(datum->m_topologyBefore.Get());
    }
    static double TopologyLength(const HevKrTopObject* topology) {
        GeometryRef<ON_Object> object = GetONObjectOf(topology);
        const auto* curve = dynamic_cast<const ON_Curve*>(object.object);
        return curve != nullptr ? curve->PointAtStart().DistanceTo(curve->PointAtEnd()) : -1.0;
    }
    // The representation of a new feature with an empty "Datum" list, built
    // by the operator.
    HevKrRefPtr<HevKrFeatureRep> RepBuiltBy(HevKrBuildOperator* op) {
        auto rep = HevKrMakeRef<HevKrFeatureRep>(NewFeature().Get());
        auto list = HevKrMakeRef<HevKrParList>(HevKrWString(u"Datum"));
        rep->SetParameterList(list.Get());
        rep->SetOperator(op);
        return rep;
    }
    // A segment of the given length in the document.
    HevKrRefPtr<HevKrFeatureInfo> AddLength(double length) {
        return Ref(AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(length, 0, 0)));
    }
};

TEST_F(DatumOperator, ExecutesOnlyWithANonZeroState) {
    auto op = HevKrMakeRef<HevKrDatumOperator>();
    EXPECT_TRUE(op->IsDatum());
    EXPECT_TRUE(op->IsEnabled());
    EXPECT_FALSE(op->CanExecute());
    EXPECT_EQ(op->Execute(0), 0);
    EXPECT_FALSE(op->GetResult()) << "nothing is built while the state is 0";

    op->SetDatumState(2);
    EXPECT_TRUE(op->CanExecute());
    EXPECT_EQ(op->Execute(0), 0);
    auto* body = dynamic_cast<HevKrTopBody*>(op->GetResult().Get());
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetNumberOfFaces(), 0) << "an empty body";

    op->SetEnabled(false);
    EXPECT_FALSE(op->CanExecute());
    op->SetDatumState(0);
    EXPECT_FALSE(op->IsEnabled()) << "a zero state does not enable";
    op->SetDatumState(1);
    EXPECT_TRUE(op->IsEnabled()) << "a non-zero state enables again";
    op->SetDatumState(0);
    EXPECT_FALSE(op->CanExecute());
    EXPECT_TRUE(op->IsEnabled());

    HevKrRefPtr<HevKrParList> list = HevKrMakeRef<HevKrParList>(HevKrWString(u"Stale"));
    op->CreateParameterList(list);
    EXPECT_FALSE(list) << "no parameter template";
    EXPECT_EQ(op->ExecuteInMode2(), 0);
    EXPECT_TRUE(op->HasRequiredInputs());
}

TEST_F(DatumOperator, RecordsAddedObjectsAndReplacementsWithTheirFirstShape) {
    auto op = HevKrMakeRef<HevKrDatumOperator>();
    auto added = AddLength(1.0);
    auto first = AddLength(2.0);
    auto second = AddLength(3.0);
    auto third = AddLength(4.0);
    auto ignored = AddLength(5.0);
    const HevKrModificationList records = {
        {1, nullptr, added},
        {1, nullptr, nullptr},   // added without object: ignored
        {2, ignored, nullptr},   // deleted: ignored
        {3, first, second},      // first replaced by second
        {3, second, third},      // and again: the same datum follows
        {3, added, ignored},     // an added object replaced: still no earlier shape
        {5, first, second},      // other kinds: ignored
    };
    op->RecordModifications(records);

    HevKrDatumOperator::DatumList datums;
    op->GetFreeforms(datums);
    ASSERT_EQ(datums.size(), 2u);
    EXPECT_EQ(datums[0]->m_result, ignored);
    EXPECT_EQ(BeforeTopology(datums[0]), nullptr) << "made by the command: deleted on cancel";
    EXPECT_EQ(datums[1]->m_result, third);
    ASSERT_NE(BeforeTopology(datums[1]), nullptr);
    EXPECT_DOUBLE_EQ(TopologyLength(BeforeTopology(datums[1])), 2.0) << "the shape before the first change";

    // Appending to a list that holds something keeps it; the operator's own
    // list is left alone.
    HevKrDatumOperator::DatumList more = {nullptr};
    op->GetFreeforms(more);
    EXPECT_EQ(more.size(), 3u);
    op->GetFreeforms(const_cast<HevKrDatumOperator::DatumList&>(op->GetFreeforms()));
    EXPECT_EQ(op->GetFreeforms().size(), 2u);
}

TEST_F(DatumOperator, ReplacementIsMatchedByObjectNotOnlyByHolder) {
    auto op = HevKrMakeRef<HevKrDatumOperator>();
    auto original = AddLength(2.0);
    auto replacement = AddLength(3.0);
    op->RecordModifications({{1, nullptr, original}});
    // Another reference to the same object, as a change list carries it.
    auto sameObject = HevKrMakeRef<HevKrFeatureInfo>(*original);
    op->RecordModifications({{3, sameObject, replacement}});
    ASSERT_EQ(op->GetFreeforms().size(), 1u);
    EXPECT_EQ(op->GetFreeforms()[0]->m_result, replacement);
}

TEST_F(DatumOperator, CreateFreeformAddsTheObjectAndRecordsIt) {
    auto op = HevKrMakeRef<HevKrDatumOperator>();
    const int count = RepTest::LiveObjectCount();
    HevKrRefPtr<HevKrFeatureInfo> made = op->CreateFreeform(RepTest::LineBody(2.5));
    ASSERT_TRUE(made);
    EXPECT_EQ(RepTest::LiveObjectCount(), count + 1);
    EXPECT_DOUBLE_EQ(RepTest::CurveLength(made.Get()), 2.5);
    EXPECT_EQ(Doc()->UndoRecordName(), ON_wString(u"Create Freeform"));
    ASSERT_EQ(op->GetFreeforms().size(), 1u);
    EXPECT_EQ(op->GetFreeforms()[0]->m_result, made);
    EXPECT_EQ(BeforeTopology(op->GetFreeforms()[0]), nullptr);

    EXPECT_FALSE(op->CreateFreeform(nullptr));
    EXPECT_EQ(op->GetFreeforms().size(), 1u);
}

// Callers holding any build operator reach the datum operator's own form:
// the object is saved under its record and kept for a cancel to delete.
TEST_F(DatumOperator, CreateFreeformThroughTheBuildOperatorRecordsTheDatum) {
    auto op = HevKrMakeRef<HevKrDatumOperator>();
    HevKrBuildOperator* base = op.Get();
    for (bool withoutUndo : {false, true}) {
        SCOPED_TRACE(withoutUndo);
        const int count = RepTest::LiveObjectCount();
        const std::size_t recorded = op->GetFreeforms().size();
        HevKrRefPtr<HevKrFeatureInfo> made;
        base->CreateFreeform(made, RepTest::LineBody(1.5), withoutUndo);
        ASSERT_TRUE(made);
        EXPECT_EQ(RepTest::LiveObjectCount(), count + 1);
        EXPECT_EQ(Doc()->UndoRecordName(), ON_wString(u"Create Freeform"));
        ASSERT_EQ(op->GetFreeforms().size(), recorded + 1);
        EXPECT_EQ(op->GetFreeforms().back()->m_result, made);
    }
}

TEST_F(DatumOperator, DeleteFreeformRemovesTheObjectInItsOwnRecord) {
    auto op = HevKrMakeRef<HevKrDatumOperator>();
    auto object = AddLength(1.0);
    const int count = RepTest::LiveObjectCount();
    EXPECT_TRUE(op->DeleteFreeform(object));
    EXPECT_EQ(RepTest::LiveObjectCount(), count - 1);
    EXPECT_TRUE(object->IsDeleted());
    EXPECT_EQ(Doc()->UndoRecordName(), ON_wString(u"Delete Freeform"));
    EXPECT_FALSE(op->DeleteFreeform(nullptr));
}

TEST_F(DatumOperator, BuildWithoutStateSavesNothing) {
    auto op = HevKrMakeRef<EditingDatumOperator>();
    HevKrRefPtr<HevKrFeatureRep> rep = RepBuiltBy(op.Get());
    const int count = RepTest::LiveObjectCount();
    EXPECT_EQ(rep->BuildResult(0, true, true, nullptr), 0);
    EXPECT_EQ(op->builds, 0);
    EXPECT_EQ(RepTest::LiveObjectCount(), count);
    EXPECT_FALSE(Doc()->UndoRecordingIsActive());
}

TEST_F(DatumOperator, CancelledCommandDeletesWhatItMadeAndRestoresWhatItChanged) {
    auto op = HevKrMakeRef<EditingDatumOperator>();
    HevKrRefPtr<HevKrFeatureRep> rep = RepBuiltBy(op.Get());
    op->SetDatumState(1);

    auto existing = AddLength(2.0);
    const int count = RepTest::LiveObjectCount();
    HevKrRefPtr<HevKrFeatureInfo> made = op->CreateFreeform(RepTest::LineBody(1.0, 4.0));
    ASSERT_TRUE(made);
    op->Edit(existing, RepTest::LineBody(7.0));
    const int code = rep->BuildResult(0, true, true, nullptr);
    EXPECT_TRUE(code == 0) << code;
    EXPECT_EQ(op->builds, 1);
    ASSERT_EQ(op->GetFreeforms().size(), 2u);
    EXPECT_DOUBLE_EQ(RepTest::CurveLength(op->GetFreeforms()[1]->m_result.Get()), 7.0);
    EXPECT_EQ(RepTest::LiveObjectCount(), count + 1) << "the build added no result object";

    rep->Restore(nullptr, true);
    EXPECT_TRUE(made->IsDeleted());
    EXPECT_DOUBLE_EQ(RepTest::CurveLength(op->GetFreeforms()[1]->m_result.Get()), 2.0) << "the earlier shape is back";
    EXPECT_EQ(Doc()->UndoRecordName(), ON_wString(u"Restore Freeform"));
    EXPECT_EQ(RepTest::LiveObjectCount(), count);
}

TEST_F(DatumOperator, OperatorThrowingInsideABuildIsCaughtAndTheRecordClosed) {
    auto op = HevKrMakeRef<EditingDatumOperator>();
    auto rep = HevKrMakeRef<HevKrFeatureRep>(NewFeature().Get());
    auto list = HevKrMakeRef<HevKrParList>(HevKrWString(u"Datum"));
    auto exists = HevKrMakeRef<HevKrParValue>(HevKrWString(u"ResultExists"), HevKrParKindBool);
    list->AddParameter(exists);
    auto success = HevKrMakeRef<HevKrParValue>(HevKrWString(u"TransactionSuccess"), HevKrParKindInt);
    list->AddParameter(success);
    rep->SetParameterList(list.Get());
    rep->SetOperator(op.Get());
    op->SetDatumState(1);
    op->raise = true;

    auto existing = AddLength(2.0);
    const int count = RepTest::LiveObjectCount();
    op->Edit(existing, RepTest::LineBody(5.0));
    // Mode 1 saves the modified datums in a series record left open for the
    // build; the build is asked to close it.
    EXPECT_EQ(rep->BuildResult(1, true, true, nullptr), 3);
    EXPECT_FALSE(Doc()->UndoRecordingIsActive());
    EXPECT_EQ(Doc()->UndoRecordName(), ON_wString(u"Modify Freeforms"));
    EXPECT_FALSE(list->GetBool(u"ResultExists"));
    EXPECT_EQ(list->GetInt(u"TransactionSuccess"), 3);
    EXPECT_EQ(RepTest::LiveObjectCount(), count) << "no result object was added";

    // What was saved is recorded, so a cancel still restores it.
    ASSERT_EQ(op->GetFreeforms().size(), 1u);
    rep->Restore(nullptr, true);
    EXPECT_DOUBLE_EQ(RepTest::CurveLength(op->GetFreeforms()[0]->m_result.Get()), 2.0);
}

}  // namespace
