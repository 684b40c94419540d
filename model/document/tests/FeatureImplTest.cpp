// The host-bound feature on the stand-in host: equality, results added to
// the host document, the configuration mark and the part document of a
// feature found from a result.
#include "model/document/HevKrFeatureImpl.h"

#include "framework/HevKrParList.h"
#include "framework/HevKrParValue.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrPartDocumentImpl.h"
#include "model/document/tests/LiveObjects.h"
#include "model/document/tests/StandInDocument.h"
#include "model/features/HevKrFeature.h"
#include "model/features/HevKrParFactory.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrONObjectBridges.h"
#include "topology/HevKrTopBody.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using ImplRef = HevKrRefPtr<HevKrFeatureInfoImpl>;

const ON_Brep& Box() {
    static const OrvaneTestBreps::Twins twins = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::Box);
    return *twins.brep;
}

HevKrRefPtr<HevKrTopBody> BoxBody() { return MakeBodyFromBrep(GeometryRef<ON_Brep>::Owning(new ON_Brep(Box()))); }

class FeatureImplTest : public StandInDocumentTest {
protected:
    void SetUp() override {
        StandInDocumentTest::SetUp();
        partDocument = HevKrMakeRef<HevKrPartDocumentImpl>(Doc());
        feature = HevKrMakeRef<HevKrFeatureImpl>(HevKrWString(u"HevKrXTest"), partDocument.Get(), false);
    }

    static ImplRef Ref(const CRhinoObject* object) {
        ImplRef ref = HevKrMakeRef<HevKrFeatureInfoImpl>();
        ref->SetObject(object);
        return ref;
    }

    HevKrRefPtr<HevKrPartDocumentImpl> partDocument;
    HevKrRefPtr<HevKrFeatureImpl> feature;
};

TEST_F(FeatureImplTest, FeaturesAreEqualOnlyOnOneImplementation) {
    auto other = HevKrMakeRef<HevKrFeatureImpl>(HevKrWString(u"HevKrXTest"), partDocument.Get(), false);
    auto a = HevKrMakeRef<HevKrFeature>(feature.Get());
    auto b = HevKrMakeRef<HevKrFeature>(feature.Get());
    auto c = HevKrMakeRef<HevKrFeature>(other.Get());
    EXPECT_TRUE(a->IsSameFeature(b.Get()));
    EXPECT_FALSE(a->IsSameFeature(c.Get())) << "same name, two implementations";
    EXPECT_TRUE(feature->IsEqual(feature.Get()));
    EXPECT_FALSE(feature->IsEqual(other.Get()));
    EXPECT_FALSE(feature->IsEqual(nullptr));
    // The handles take the implementation's name.
    EXPECT_EQ(c->GetName().ToStdWString(), u"HevKrXTest");
}

TEST_F(FeatureImplTest, PartDocumentAndValidityFollowTheConstructor) {
    HevKrRefPtr<HevKrPartDocumentImpl> cell;
    ASSERT_TRUE(feature->GetPartDocument(cell));
    EXPECT_EQ(cell.Get(), partDocument.Get()) << "shared, not copied";
    EXPECT_TRUE(feature->IsValid());

    struct Case {
        const char* what;
        HevKrRefPtr<HevKrFeatureImpl> impl;
    };
    CRhinoObject* point = AddPoint(1, 2, 3);
    ImplRef result = Ref(point);
    const Case cases[] = {
        {"default", HevKrMakeRef<HevKrFeatureImpl>()},
        {"from a result reference", HevKrMakeRef<HevKrFeatureImpl>(result.Get())},
        {"from a null reference", HevKrMakeRef<HevKrFeatureImpl>(static_cast<const HevKrFeatureInfoImpl*>(nullptr))},
        {"named without part document", HevKrMakeRef<HevKrFeatureImpl>(HevKrWString(u"N"), nullptr, true)},
    };
    const size_t before = LiveObjects(*Doc()).size();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HevKrRefPtr<HevKrPartDocumentImpl> none;
        EXPECT_FALSE(c.impl->GetPartDocument(none));
        EXPECT_FALSE(none);
        EXPECT_FALSE(c.impl->IsValid());
        // Nothing can be added through it.
        std::vector<ImplRef> list;
        EXPECT_FALSE(c.impl->CreateResult(BoxBody().Get(), list));
        ASSERT_EQ(list.size(), 1u);
        EXPECT_FALSE(list[0]->HasObject());
        EXPECT_FALSE(c.impl->WriteDatum(BoxBody().Get(), false, 0));
        std::vector<ImplRef> written;
        EXPECT_FALSE(c.impl->WriteResult(BoxBody().Get(), false, 0, written));
        EXPECT_TRUE(written.empty());
    }
    EXPECT_EQ(LiveObjects(*Doc()).size(), before);
    // A feature of a result reference takes no name in this system.
    EXPECT_EQ(cases[1].impl->GetName().GetLength(), 0);

    // A part document without host document: not valid either.
    auto detached = HevKrMakeRef<HevKrFeatureImpl>(HevKrWString(u"N"),
                                                   HevKrMakeRef<HevKrPartDocumentImpl>(nullptr).Get(), false);
    EXPECT_TRUE(detached->HasPartDocument());
    EXPECT_FALSE(detached->IsValid());
}

TEST_F(FeatureImplTest, CreateResultWithAnEmptyListAppendsOneReferenceToTheAddedObject) {
    const std::vector<const CRhinoObject*> before = LiveObjects(*Doc());
    std::vector<ImplRef> list;
    ASSERT_TRUE(feature->CreateResult(BoxBody().Get(), list));
    ASSERT_EQ(list.size(), 1u);
    const std::vector<const CRhinoObject*> after = LiveObjects(*Doc());
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_EQ(list[0]->GetObject(), after.back());
    const ON_Brep* brep = ON_Brep::Cast(after.back()->Geometry());
    ASSERT_NE(brep, nullptr);
    EXPECT_EQ(brep->FaceCount(), Box().FaceCount());
    EXPECT_EQ(brep->EdgeCount(), Box().EdgeCount());
    EXPECT_EQ(list[0]->GetComponentIndex().m_index, ON_COMPONENT_INDEX::UnsetComponentIndex.m_index);
}

TEST_F(FeatureImplTest, CreateResultWithSeveralReferencesChangesOnlyTheFirst) {
    CRhinoObject* a = AddPoint(0, 0, 0);
    CRhinoObject* b = AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0));
    CRhinoObject* c = AddPoint(1, 1, 1);
    // The first reference names a component: the result denotes the whole
    // new object.
    ImplRef first = HevKrMakeRef<HevKrFeatureInfoImpl>();
    const ON_COMPONENT_INDEX face(ON_COMPONENT_INDEX::brep_face, 1);
    first->SetObject(AddBox(), &face);
    std::vector<ImplRef> list{first, Ref(b), Ref(c)};
    ImplRef shared = list[0];
    ASSERT_TRUE(feature->CreateResult(BoxBody().Get(), list));
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].Get(), shared.Get()) << "changed in place";
    EXPECT_EQ(list[0]->GetObject(), LiveObjects(*Doc()).back());
    EXPECT_EQ(list[0]->GetComponentIndex().m_index, ON_COMPONENT_INDEX::UnsetComponentIndex.m_index);
    EXPECT_EQ(list[1]->GetObject(), b);
    EXPECT_EQ(list[2]->GetObject(), c);
    EXPECT_FALSE(a->IsDeleted());
}

TEST_F(FeatureImplTest, CreateResultRefusesBodiesWithoutBrep) {
    std::vector<ImplRef> list;
    EXPECT_FALSE(feature->CreateResult(nullptr, list));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_FALSE(list[0]->HasObject());

    // A body made from a curve has no B-rep.
    GeometryRef<ON_Object> curve = GeometryRef<ON_Object>::Owning(new ON_LineCurve(ON_3dPoint(0, 0, 0),
                                                                                  ON_3dPoint(2, 0, 0)));
    HevKrRefPtr<HevKrTopBody> curveBody = MakeBodyFromObject(curve);
    ASSERT_TRUE(curveBody);
    CRhinoObject* kept = AddPoint(3, 3, 3);
    std::vector<ImplRef> several{Ref(kept)};
    const size_t before = LiveObjects(*Doc()).size();
    EXPECT_FALSE(feature->CreateResult(curveBody.Get(), several));
    EXPECT_EQ(LiveObjects(*Doc()).size(), before);
    EXPECT_EQ(several[0]->GetObject(), kept) << "a failed add changes no reference";
}

TEST_F(FeatureImplTest, WriteResultReplacesTheFirstObjectAndCollectsIt) {
    CRhinoObject* line = AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(4, 0, 0));
    ImplRef reference = Ref(line);
    std::vector<ImplRef> list{reference};
    const size_t before = LiveObjects(*Doc()).size();
    feature->BeginUpdatePass();
    EXPECT_TRUE(feature->IsUpdatePassRunning());
    ASSERT_TRUE(feature->WriteResult(BoxBody().Get(), false, 0, list));
    EXPECT_EQ(LiveObjects(*Doc()).size(), before);
    EXPECT_TRUE(line->IsDeleted());
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].Get(), reference.Get()) << "holders of the reference see the written object";
    ASSERT_TRUE(reference->HasObject());
    EXPECT_FALSE(reference->IsDeleted());
    EXPECT_NE(ON_Brep::Cast(reference->GetObject()->Geometry()), nullptr);

    std::vector<ImplRef> collected;
    feature->GetCollectedResults(collected);
    ASSERT_EQ(collected.size(), 1u);
    EXPECT_EQ(collected[0]->GetObject(), reference->GetObject());
    feature->EndUpdatePass();
    EXPECT_FALSE(feature->IsUpdatePassRunning());

    // A new pass starts with nothing collected.
    feature->BeginUpdatePass();
    feature->GetCollectedResults(collected);
    EXPECT_TRUE(collected.empty());
    feature->EndUpdatePass();
}

TEST_F(FeatureImplTest, WriteResultInsideACallersRecordLeavesItOpen) {
    partDocument->BeginUndoRecord(HevKrWString(u"Caller"), false);
    ASSERT_EQ(HevKrPartDocumentImpl::OpenUndoRecordCount(), 1);
    std::vector<ImplRef> list;
    ASSERT_TRUE(feature->WriteResult(BoxBody().Get(), false, 0, list));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->GetObject(), LiveObjects(*Doc()).back());
    EXPECT_EQ(HevKrPartDocumentImpl::OpenUndoRecordCount(), 1);
    partDocument->EndUndoRecord();
    EXPECT_EQ(HevKrPartDocumentImpl::OpenUndoRecordCount(), 0);
    // No body: nothing written, nothing deleted.
    const CRhinoObject* written = list[0]->GetObject();
    EXPECT_FALSE(feature->WriteResult(nullptr, false, 0, list));
    EXPECT_FALSE(written->IsDeleted());
}

TEST_F(FeatureImplTest, MarkConfigurationSetsTheKeyOnlyWhereItExists) {
    HevKrRefPtr<HevKrParList> list;
    HevKrParFactory::Instance().CreateList(list, u"HevKrXTest", 1, u"HevKrXTest", u"HevKrFeature");
    ASSERT_TRUE(list);
    HevKrRefPtr<HevKrParValue> key;
    list->FindChildValue(HevKrWString(u"FeatureConfigKey"), key);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->GetInt(), 0);
    feature->MarkConfiguration(list.Get());
    EXPECT_EQ(key->GetInt(), 1);

    auto bare = HevKrMakeRef<HevKrParList>(HevKrWString(u"Bare"));
    auto other = HevKrMakeRef<HevKrParValue>(HevKrWString(u"Other"), HevKrParKindInt);
    other->SetInt(5);
    bare->AddParameter(other);
    feature->MarkConfiguration(bare.Get());
    EXPECT_EQ(bare->GetChildCount(), 1);
    EXPECT_EQ(other->GetInt(), 5);
    feature->MarkConfiguration(nullptr);
}

TEST_F(FeatureImplTest, PrepareBuildReplacesTheJournal) {
    HevKrRefPtr<HevKrJournal> journal = HevKrMakeRef<HevKrJournal>();
    HevKrRefPtr<HevKrJournal> old = journal;
    EXPECT_FALSE(feature->PrepareBuild(nullptr, journal));
    ASSERT_TRUE(journal);
    EXPECT_NE(journal.Get(), old.Get());
    EXPECT_EQ(old->GetRefCount(), 1) << "the cell released the journal it held";
}

}  // namespace
