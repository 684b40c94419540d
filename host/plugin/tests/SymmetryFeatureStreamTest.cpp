// The symmetry feature in a stored model, with the plug-in's creator: saved
// and opened again it is a symmetry operator with the stored values (save
// -> open -> save gives the same bytes); the update mirrors the post about
// the stored plane, an edited offset moves the mirror by twice the change,
// a moved post is followed; a construction plane deleted under it is lost
// ("PlaneLost") and the mirror built before stays.
#include "features/other/RynSymmetryOperator.h"
#include "framework/HevKrErrorMessage.h"
#include "host/plugin/RynCreators.h"
#include "host/plugin/tests/PlugInFeatureStreamSupport.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "model/document/HevKrCPlanesManager.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "testing/breps/OrvaneTestBreps.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

class SymmetryStream : public PlugInStreamTest::PlugInDocumentFixture {
protected:
    // A box brep lifted by dz; its box in m_post.
    ON_Brep Post(double dz) {
        OrvaneTestBreps::Twins box = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::Box);
        ON_Xform lift = ON_Xform::TranslationTransformation(ON_3dVector(0.0, 0.0, dz));
        box.brep->Transform(lift);
        m_post = box.brep->BoundingBox();
        return *box.brep;
    }
    static bool ResultBox(HevKrFeatureDefinition* d, ON_BoundingBox& box) {
        if (d == nullptr || !d->GetResult() || !d->GetResult()->GetObject()) return false;
        box = d->GetResult()->GetObject()->Geometry()->BoundingBox();
        return box.IsValid();
    }
    // The post's box mirrored about x = a.
    void ExpectMirroredInX(HevKrFeatureDefinition* d, double a) {
        ON_BoundingBox box;
        ASSERT_TRUE(ResultBox(d, box));
        EXPECT_NEAR(box.m_min.x, 2 * a - m_post.m_max.x, 1e-9);
        EXPECT_NEAR(box.m_max.x, 2 * a - m_post.m_min.x, 1e-9);
        EXPECT_NEAR(box.m_min.z, m_post.m_min.z, 1e-9);
        EXPECT_NEAR(box.m_max.z, m_post.m_max.z, 1e-9);
    }
    static bool Posted(const char* id) {
        for (int i = 0; i < HevKrErrorMsgHandler::Instance()->GetMessageCount(); ++i) {
            if (std::string(HevKrErrorMsgHandler::Instance()->GetMessage(i)->GetId()) == id) return true;
        }
        return false;
    }

    ON_BoundingBox m_post;
};

TEST_F(SymmetryStream, TheStoredSymmetryComesBackEditableAndFollowsItsPost) {
    CRhinoDoc* doc = Doc();
    EXPECT_EQ(RynFeatureCreator().GetTypeCode(HevKrWString(u"HevKrSymmetry")), 8);
    const CRhinoObject* post = doc->AddBrepObject(Post(0.0));
    ASSERT_NE(post, nullptr);
    const ON_UUID postId = post->ModelObjectId();
    ASSERT_TRUE(StoreFeature<RynSymmetryOperator>(u"Symmetry.1", u"HevKrSymmetry", [&](HevKrParList& list) {
        HevKrFindFeatureInput(&list, u"Surface")->SetFeatureInfos({Ref(post)});
        list.SetInt(HevKrWString(u"PlaneType"), 0);
        list.SetDouble(HevKrWString(u"PlaneOffset"), 60.0);
    }));
    Update(OnlyDefinition());
    ASSERT_EQ(OnlyDefinition()->GetStatus(), 0);
    ExpectMirroredInX(OnlyDefinition(), 60.0);

    std::vector<std::uint8_t> file;
    HevKrRefPtr<HevKrFeatureDefinition> definition = ReopenStored(doc, file, HevKrWString(u"HevKrSymmetry"));
    ASSERT_TRUE(definition);
    ASSERT_TRUE(HevKrIsA<RynSymmetryOperator>(definition->GetOperator().Get()));
    EXPECT_EQ(definition->GetParameterList()->GetDouble(HevKrWString(u"PlaneOffset")), 60.0);
    Update(definition.Get());
    ASSERT_EQ(definition->GetStatus(), 0);
    ExpectMirroredInX(definition.Get(), 60.0);

    // Edited: the offset 70 moves the mirrored post by 20 in x.
    ON_BoundingBox before;
    ASSERT_TRUE(ResultBox(definition.Get(), before));
    definition->GetParameterList()->SetDouble(HevKrWString(u"PlaneOffset"), 70.0);
    Update(definition.Get());
    ASSERT_EQ(definition->GetStatus(), 0);
    ON_BoundingBox after;
    ASSERT_TRUE(ResultBox(definition.Get(), after));
    EXPECT_NEAR(after.m_min.x - before.m_min.x, 20.0, 1e-9);
    EXPECT_NEAR(after.m_max.x - before.m_max.x, 20.0, 1e-9);

    // The post lifted by 5: the update mirrors the lifted post.
    ASSERT_NO_FATAL_FAILURE(ReplaceAndUpdate(doc, postId, Post(5.0), definition.Get()));
    ExpectMirroredInX(definition.Get(), 70.0);
    Manager().SetAutomaticUpdate(true);
    definition.Reset();
    PlugInStreamTest::ResetStoredManagers();
}

TEST_F(SymmetryStream, ADeletedConstructionPlaneIsLostAndTheEarlierMirrorStays) {
    CRhinoDoc* doc = Doc();
    const CRhinoObject* post = doc->AddBrepObject(Post(0.0));
    ASSERT_NE(post, nullptr);
    HevKrCPlanesManagerImpl& planes = HevKrCPlanesManagerImpl::Instance();
    const int index = planes.AddPlane(KrxMatPlane(Krx3DPoint(30, 0, 0), Krx3DVector(1, 0, 0)));
    ASSERT_GE(index, 0);
    std::vector<bool> visibility;
    int views = 0;
    planes.ListPlanes(visibility, views);
    ASSERT_TRUE(StoreFeature<RynSymmetryOperator>(u"Symmetry.1", u"HevKrSymmetry", [&](HevKrParList& list) {
        HevKrFindFeatureInput(&list, u"Surface")->SetFeatureInfos({Ref(post)});
        auto item = HevKrMakeRef<HevKrBRepAccess>();
        item->SetPickPoint(Krx3DPoint(30, 0, 0), false, false, index);
        HevKrFindFeatureInput(&list, u"Plane")->SetBRepAccess(item.Get());
        // The coordinate plane would be x = 0.
        list.SetDouble(HevKrWString(u"PlaneOffset"), 0.0);
    }));
    HevKrFeatureDefinition* definition = OnlyDefinition();
    Update(definition);
    ASSERT_EQ(definition->GetStatus(), 0);
    ExpectMirroredInX(definition, 30.0);
    const ON_UUID resultId = definition->GetResult()->GetObject()->ModelObjectId();

    planes.Remove(index);
    planes.ListPlanes(visibility, views);
    HevKrErrorMsgHandler::Instance()->ClearMessages();
    Update(definition);
    EXPECT_NE(definition->GetStatus(), 0);
    EXPECT_TRUE(Posted("PlaneLost"));
    EXPECT_EQ(HevKrFindFeatureInput(definition->GetOperator()->GetParameterList(), u"Plane")->GetBRepAccessCount(), 0);
    EXPECT_EQ(Manager().GetFeatureCount(), 1);
    ASSERT_TRUE(definition->GetResult() && definition->GetResult()->GetObject());
    EXPECT_TRUE(definition->GetResult()->GetObject()->ModelObjectId() == resultId);
    ExpectMirroredInX(definition, 30.0);
    PlugInStreamTest::ResetStoredManagers();
}

}  // namespace
