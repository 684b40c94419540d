// A build operator's feature taking over another object as its result: the
// representation saves into that object from then on, a result saved before
// moves into it and leaves no object of its own, and references that denote
// no live object change nothing.
#include "model/features/tests/FeatureRepTestSupport.h"

#include "model/document/HevKrModelAccess.h"

namespace {

// Gives each test a model access of its own. An instance left from earlier is released before the
// base fixture sets up, and a new one is then requested for m_part.
class ReplaceFeatureReference : public RepTest::RepFixture {
protected:
    void SetUp() override {
        HevKrModelAccess::ReleaseInstance();
        RepTest::RepFixture::SetUp();
        m_access = HevKrModelAccess::GetInstanceForDocument(m_part);
    }
    void TearDown() override {
        // The reverse of SetUp: first the fixture's own reference, then the shared instance, and
        // the base fixture's part last.
        m_access.Reset();
        HevKrModelAccess::ReleaseInstance();
        RepTest::RepFixture::TearDown();
    }

    // A representation held by the model access's table, as a command makes
    // it, with the operator bound to its feature.
    HevKrRefPtr<HevKrFeatureRep> TableRep(HevKrRefPtr<RepTest::RepOperator>& op) {
        // Three links are made here: the access's table leads from feature to representation, the
        // representation knows its operator, and the operator knows its feature.
        // ReplaceFeatureReference starts from the operator and needs the feature and the table
        // entry to reach the representation; the last test leaves out one or the other.
        op = HevKrMakeRef<RepTest::RepOperator>();
        HevKrRefPtr<HevKrFeature> feature = NewFeature();
        HevKrRefPtr<HevKrFeatureRep> rep = m_access->GetFeatureRep(feature);
        rep->SetParameterList(op->GetParameterList());
        rep->SetOperator(op.Get());
        op->SetFeature(feature);
        return rep;
    }

    HevKrRefPtr<HevKrModelAccess> m_access;
};

bool SameId(const ON_UUID& a, const ON_UUID& b) { return ON_UuidCompare(a, b) == 0; }

TEST_F(ReplaceFeatureReference, SavedResultMovesIntoTheObjectTakenOverAndLaterBuildsWriteThere) {
    ASSERT_TRUE(m_access);
    HevKrRefPtr<RepTest::RepOperator> op;
    HevKrRefPtr<HevKrFeatureRep> rep = TableRep(op);
    // Width comes back as the length of the built curve, so a length tells which build an object
    // holds: 1.5 for the preview, 7 for the replaced line, 4 for the rebuild.
    op->GetParameterList()->SetDouble(u"Width", 1.5);
    ASSERT_EQ(rep->BuildResult(0, true, true, nullptr), 0);
    const HevKrRefPtr<HevKrFeatureInfo> preview = rep->GetResultInfo();
    ASSERT_TRUE(preview && preview->GetObject());

    // The replaced feature's object: a line 7 long, away from the preview.
    CRhinoObject* replaced = AddLine(ON_3dPoint(0, 5, 0), ON_3dPoint(7, 5, 0));
    // Kept by value, because later checks look for the same id and not for the same object
    // pointer.
    const ON_UUID replacedId = replaced->ModelObjectId();
    // The preview and the replaced line.
    ASSERT_EQ(RepTest::LiveObjectCount(), 2);

    op->ReplaceFeatureReference(HevKrFeatureInfo::FromObject(replaced).Get());

    const HevKrRefPtr<HevKrFeatureInfo> result = rep->GetResultInfo();
    ASSERT_TRUE(result && result->GetObject());
    EXPECT_TRUE(SameId(result->GetObject()->ModelObjectId(), replacedId)) << "the result is the object taken over";
    EXPECT_DOUBLE_EQ(RepTest::CurveLength(result.Get()), 1.5) << "holding the result built so far";
    // The test still holds the earlier reference, which now reports its object as deleted; that
    // accounts for the count falling from 2 to 1.
    EXPECT_TRUE(preview->IsDeleted()) << "the preview's own object is gone";
    EXPECT_EQ(RepTest::LiveObjectCount(), 1);

    op->GetParameterList()->SetDouble(u"Width", 4.0);
    ASSERT_EQ(rep->BuildResult(0, true, true, nullptr), 0);
    ASSERT_TRUE(rep->GetResultInfo() && rep->GetResultInfo()->GetObject());
    // The takeover is lasting: a build after it writes to the replaced id again and does not
    // create another object.
    EXPECT_TRUE(SameId(rep->GetResultInfo()->GetObject()->ModelObjectId(), replacedId));
    EXPECT_DOUBLE_EQ(RepTest::CurveLength(rep->GetResultInfo().Get()), 4.0);
    EXPECT_EQ(RepTest::LiveObjectCount(), 1) << "a rebuild replaces the object taken over";
}

TEST_F(ReplaceFeatureReference, WithoutAResultTheFirstBuildWritesIntoTheObjectTakenOver) {
    ASSERT_TRUE(m_access);
    HevKrRefPtr<RepTest::RepOperator> op;
    HevKrRefPtr<HevKrFeatureRep> rep = TableRep(op);
    CRhinoObject* replaced = AddLine(ON_3dPoint(0, 5, 0), ON_3dPoint(7, 5, 0));
    const ON_UUID replacedId = replaced->ModelObjectId();

    op->ReplaceFeatureReference(HevKrFeatureInfo::FromObject(replaced).Get());
    // The object taken over is reported as the result at once, before anything has been built, and
    // still has its own length of 7.
    ASSERT_TRUE(rep->GetResultInfo());
    EXPECT_DOUBLE_EQ(RepTest::CurveLength(rep->GetResultInfo().Get()), 7.0) << "untouched until the build";

    op->GetParameterList()->SetDouble(u"Width", 2.0);
    ASSERT_EQ(rep->BuildResult(0, true, true, nullptr), 0);
    ASSERT_TRUE(rep->GetResultInfo() && rep->GetResultInfo()->GetObject());
    EXPECT_TRUE(SameId(rep->GetResultInfo()->GetObject()->ModelObjectId(), replacedId));
    EXPECT_DOUBLE_EQ(RepTest::CurveLength(rep->GetResultInfo().Get()), 2.0);
    // With no earlier preview there is nothing to remove, and the build adds nothing beside the
    // line it overwrites.
    EXPECT_EQ(RepTest::LiveObjectCount(), 1);
}

TEST_F(ReplaceFeatureReference, ReferencesWithoutALiveObjectOrAFeatureWithoutRepresentationChangeNothing) {
    ASSERT_TRUE(m_access);
    CRhinoObject* gone = AddLine(ON_3dPoint(0, 9, 0), ON_3dPoint(3, 9, 0));
    HevKrRefPtr<HevKrFeatureInfo> deleted = HevKrFeatureInfo::FromObject(gone);
    {
        // The object is deleted through a copy of the reference, so the original remains as a
        // reference to an object that is gone, which one of the cases needs.
        HevKrFeatureInfo doomed(*deleted);
        doomed.DeleteObject();
    }
    ASSERT_TRUE(deleted->IsDeleted());
    CRhinoObject* live = AddLine(ON_3dPoint(0, 5, 0), ON_3dPoint(7, 5, 0));

    auto empty = HevKrMakeRef<HevKrFeatureInfo>();
    const HevKrRefPtr<HevKrFeatureInfo> liveRef = HevKrFeatureInfo::FromObject(live);
    struct Case {
        const char* name;
        bool bindFeature;  // the operator knows its feature
        bool inTable;      // the access holds the feature's representation
        HevKrFeatureInfo* info;
    };
    const Case cases[] = {
        {"null reference", true, true, nullptr},
        {"empty reference", true, true, empty.Get()},
        {"deleted object", true, true, deleted.Get()},
        {"operator without feature", false, true, liveRef.Get()},
        {"feature without representation", true, false, liveRef.Get()},
    };
    for (const Case& c : cases) {
        // Each case gets a new operator, feature and representation, so no binding carries over
        // from the case before.
        HevKrRefPtr<RepTest::RepOperator> op = HevKrMakeRef<RepTest::RepOperator>();
        HevKrRefPtr<HevKrFeature> feature = NewFeature();
        // A representation made directly knows its feature, but the access has no entry for it, so
        // the way from feature to representation is cut.
        HevKrRefPtr<HevKrFeatureRep> rep = c.inTable ? m_access->GetFeatureRep(feature)
                                                     : HevKrMakeRef<HevKrFeatureRep>(feature.Get());
        rep->SetParameterList(op->GetParameterList());
        rep->SetOperator(op.Get());
        // Built first, so that there is a result which a wrong takeover would disturb.
        ASSERT_EQ(rep->BuildResult(0, true, true, nullptr), 0) << c.name;
        const HevKrRefPtr<HevKrFeatureInfo> before = rep->GetResultInfo();
        if (c.bindFeature) {
            op->SetFeature(feature);
        } else {
            // Set to empty explicitly and after the build, so the operator has no feature at the
            // moment of the call.
            op->SetFeature(HevKrRefPtr<HevKrFeature>());
        }
        // Counted anew in each case, since the build above has just added to the document.
        const int count = RepTest::LiveObjectCount();
        op->ReplaceFeatureReference(c.info);
        // Compares the pointers: the representation must still hold the very same info, not an
        // equal one.
        EXPECT_EQ(rep->GetResultInfo().Get(), before.Get()) << c.name;
        EXPECT_FALSE(before->IsDeleted()) << c.name;
        EXPECT_EQ(RepTest::LiveObjectCount(), count) << c.name;
        EXPECT_DOUBLE_EQ(RepTest::CurveLength(live), 7.0) << c.name;
        if (c.inTable) {
            // Only representations from the table are taken out again; the directly made one was
            // never in it.
            m_access->RemoveFeatureRep(rep);
        }
    }
}

}  // namespace
