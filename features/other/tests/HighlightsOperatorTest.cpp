// The highlights record: one template per process with every entry, fresh
// copies, the host's texture limit, the delete event of the feature display,
// and the record driving the built highlight-line analysis.
#include "features/other/RynHighlightsOperator.h"

#include "analysis/shading/HevKrGlobalShadingInfo.h"
#include "analysis/shading/HevKrHighlightsShading.h"
#include "analysis/shading/tests/ShadingTestDoubles.h"
#include "framework/HevKrEventsPar.h"
#include "framework/HevKrParList.h"
#include "framework/HevKrParValue.h"
#include "model/document/HevKrFeatureDispatcher.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/tests/StandInDocument.h"
#include "model/features/HevKrFeature.h"
#include "model/features/HevKrParFactory.h"
#include "model/features/HevKrPartDocument.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "platform/host/display/rhinoSdkDisplayEngine_OGL.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>

namespace {

// The operator lives only for this call; the returned list stays alive through its own reference.
HevKrRefPtr<HevKrParList> NewList() {
    HevKrRefPtr<RynHighlightsOperator> op = HevKrMakeRef<RynHighlightsOperator>();
    HevKrRefPtr<HevKrParList> list;
    op->CreateParameterList(list);
    return list;
}

// The std::string copies the characters before the temporary HevKrString is destroyed, so the
// result may outlive the parameter.
std::string Name(const HevKrParBase* parameter) { return HevKrString(parameter->GetName()).GetData(); }

TEST(HighlightsOperatorTest, TemplateHoldsEveryEntryOnceAfterTheStandardOnes) {
    HevKrRefPtr<HevKrParList> list = NewList();
    ASSERT_TRUE(list);
    // The standard entries of every feature list come first.
    HevKrRefPtr<HevKrParList> bare;
    // A list made without entries of its own gives the number of standard ones, so the indices
    // below hold however many of those there are.
    HevKrParFactory::Instance().CreateList(bare, u"Bare", 1, u"Bare", u"HevKrFeature");
    const int standard = bare->GetChildCount();
    const int total = list->GetChildCount();
    // Fatal on a mismatch, because the positions read next are counted from both ends of this
    // range.
    ASSERT_EQ(total - standard, 123 + 1);  // the entries and the task group
    EXPECT_EQ(Name(list->GetChildAt(standard)), "Direction");
    EXPECT_EQ(Name(list->GetChildAt(total - 2)), "MaxTextureSize");
    EXPECT_EQ(Name(list->GetChildAt(total - 1)), "ProgressTask");
    std::set<std::string> names;
    // The set drops repeated names, so 124 names from 124 positions means that no entry occurs
    // twice.
    for (int i = standard; i < total; ++i) names.insert(Name(list->GetChildAt(i)));
    EXPECT_EQ(names.size(), 124u);
    // A few defaults with their meaning.
    EXPECT_DOUBLE_EQ(list->GetDouble(u"SplitlinesAngle"), 3.0 * M_PI / 180.0);
    EXPECT_DOUBLE_EQ(list->GetDouble(u"Refraction"), 1.51);
    EXPECT_TRUE(list->GetBool(u"ReTessellate"));
    EXPECT_EQ(list->GetIntAt(u"DiffuseColor", 2), 146);
    EXPECT_EQ(list->GetInt(u"TaskState"), 0);
    EXPECT_EQ(list->GetInt(u"ShadingType"), 0);
}

TEST(HighlightsOperatorTest, CopiesAreIndependentAndStartWithoutFullTreeUpdate) {
    HevKrRefPtr<HevKrParList> first = NewList();
    // Counted after the first list exists, so the template is already there whichever test runs
    // first. The second list comes from a new operator and must not add another.
    const int templates = HevKrParFactory::Instance().GetTemplateCount();
    HevKrRefPtr<HevKrParList> second = NewList();
    EXPECT_EQ(HevKrParFactory::Instance().GetTemplateCount(), templates);  // built once
    ASSERT_TRUE(first && second);
    EXPECT_FALSE(first->GetBool(u"FullTreeUpdate"));
    EXPECT_FALSE(second->GetBool(u"FullTreeUpdate"));
    // Values shared between the copies would show up in the second list as 12.0 and 3 instead of
    // the defaults 50.0 and 0.
    first->SetDouble(u"Density", 12.0);
    first->SetInt(u"TaskState", 3);
    EXPECT_DOUBLE_EQ(second->GetDouble(u"Density"), 50.0);
    EXPECT_EQ(second->GetInt(u"TaskState"), 0);
    // This operator has been given neither a list nor a feature, and still has to report itself
    // ready and return 0 from Execute.
    HevKrRefPtr<RynHighlightsOperator> op = HevKrMakeRef<RynHighlightsOperator>();
    EXPECT_TRUE(op->HasRequiredInputs());
    EXPECT_TRUE(op->CanExecute());
    EXPECT_EQ(op->Execute(0), 0);
    EXPECT_EQ(op->GetFeatureType().GetLength(), 0);
}

TEST(HighlightsOperatorTest, TextureLimitIsMinusOneWhenTheDisplayCannotTell) {
    struct Case {
        const char* name;
        std::function<int()> query;
        int expected;
    };
    const Case cases[] = {
        {"answer", [] { return 4096; }, 4096},
        {"query fails", []() -> int { throw std::runtime_error("no context"); }, -1},
        {"no answer", [] { return 0; }, -1},
        {"headless", nullptr, 8192},
    };
    // The query is replaced before each call, so no case depends on the one before. A mismatch
    // does not end the loop, and the reset after it is still reached.
    for (const Case& c : cases) {
        zh::SetMaxTextureSizeQuery(c.query);
        EXPECT_EQ(RynHighlightsOperator::QueryMaxTextureSize(), c.expected) << c.name;
    }
    zh::SetMaxTextureSizeQuery(nullptr);
}

// Keeps the plain addresses of the deleted objects in order of arrival. They are compared but
// never dereferenced, and the listener does not keep the objects alive.
class DeleteListener : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(DeleteListener, HevKrEventSubscriber)
    void Start() { Subscribe(HevKrFeatureDispatcher::Instance().Get(), HevKrParUIDelete(), &DeleteListener::On, 0); }
    void On(HevKrParUIDelete& event, HevKrEventSender&, int) { received.push_back(event.object.Get()); }
    std::vector<HevKrBaseUnknown*> received;
};

TEST(HighlightsOperatorTest, ReleasingTheDisplayPublishesTheFeatureDelete) {
    auto listener = HevKrMakeRef<DeleteListener>();
    // Subscribing has to come before the release, since the test counts events from the very first
    // one.
    listener->Start();
    HevKrRefPtr<RynHighlightsOperator> op = HevKrMakeRef<RynHighlightsOperator>();
    HevKrRefPtr<HevKrFeature> feature = HevKrMakeRef<HevKrFeature>();
    op->SetFeature(feature);
    op->ReleaseFeatureDisplay();
    ASSERT_EQ(listener->received.size(), 1u);
    EXPECT_EQ(listener->received.front(), feature.Get());
    // The same through the build operator's delete hook.
    HevKrBuildOperator& base = *op;
    base.OnDelete();
    ASSERT_EQ(listener->received.size(), 2u);
    EXPECT_EQ(listener->received.back(), feature.Get());
    listener->UnsubscribeAll();
}

// The record drives the built highlight-line analysis: a plane lit from a
// direction maps every vertex to the cosine between its normal and the light.
class HighlightsRecordTest : public StandInDocumentTest {
protected:
    void SetUp() override {
        StandInDocumentTest::SetUp();
        shading_test::InstallRecordingServices();
        // The shading info is one instance per process. Dropping it here keeps entries of an
        // earlier test out of this one, and the next line then creates a fresh entry to work on.
        HevKrGlobalShadingInfo::DestroyInstance();
        HevKrGlobalShadingInfo::GetInstance().SelectOrCreateEntry(HevKrMakeRef<HevKrFeature>());
        parameters = NewList();
        HevKrRefPtr<HevKrParBase> found = parameters->FindParameter(HevKrWString(u"Surface"));
        // Checks the type before the static_cast below, which does no checking of its own.
        ASSERT_TRUE(HevKrIsA<HevKrFeatureInput>(found.Get()));
        input = HevKrRefPtr<HevKrFeatureInput>(static_cast<HevKrFeatureInput*>(found.Get()));
        auto item = HevKrMakeRef<HevKrBRepAccess>();
        // A point is enough as the input object, because the test hands its vertices and normals
        // to computeMapping directly.
        item->SetFeatureInfo(HevKrFeatureInfo::FromObject(AddPoint(0, 0, 0)).Get());
        input->AddBRepAccess(item.Get());
        HevKrFeatureInfo::FromObject(AddPoint(1, 1, 1))->GetPartDocument(document);
        mapping = HevKrHighlightsMapping::Create();
        operation = HevKrMakeRef<HevKrHighlightsOperation>(parameters);
    }
    void TearDown() override {
        // Deactivated first, while the shading info and the host services it was activated with
        // still exist.
        operation->Deactivate(false);
        HevKrGlobalShadingInfo::DestroyInstance();
        HevKrInstallShadingHostServices(nullptr);
    }
    // The operation is built on this same list, so values a test writes here are what
    // UpdateMapping works from.
    HevKrRefPtr<HevKrParList> parameters;
    HevKrRefPtr<HevKrFeatureInput> input;
    HevKrRefPtr<HevKrPartDocument> document;
    HevKrRefPtr<HevKrHighlightsMapping> mapping;
    HevKrRefPtr<HevKrHighlightsOperation> operation;
};

TEST_F(HighlightsRecordTest, PlaneVerticesMapToTheCosineOfTheLight) {
    operation->Activate(document, HevKrRefPtr<HevKrDspMapping>(mapping), input, true, true, true, false);
    // The components given have length sqrt(0.89), about 0.943. The expected value is read back
    // from light[2] instead of being written as 0.8, so it follows whatever the type stores.
    const Krx3DDirection light(0.3, -0.4, 0.8);
    // Fills nine values of the entry: 0 to 2 with the light, 3 to 5 with (1, 0, 0) and 6 to 8 with
    // zeros.
    for (int i = 0; i < 3; ++i) {
        parameters->SetDoubleAt(HevKrWString(u"Direction"), i, light[i]);
        parameters->SetDoubleAt(HevKrWString(u"Direction"), 3 + i, i == 0 ? 1.0 : 0.0);
        parameters->SetDoubleAt(HevKrWString(u"Direction"), 6 + i, 0.0);
    }
    // The direction was written after Activate, so both updates come between that change and
    // computeMapping.
    operation->UpdateMapping(0, false);
    mapping->UpdateForView();
    std::vector<float> vertices, normals;
    // Five different points of the plane z = 2, from (0, 3, 2) to (6, 5, 2), share the normal (0,
    // 0, 1), so the result must not vary with position.
    for (int i = 0; i < 5; ++i) {
        vertices.insert(vertices.end(), {float(i * 1.5), float(i * 0.5 + 3), 2.0f});
        normals.insert(normals.end(), {0.0f, 0.0f, 1.0f});
    }
    // Two floats per vertex. The fill of -1 can never match an absolute value, so a slot left
    // unwritten fails the check.
    std::vector<float> out(10, -1.0f);
    mapping->computeMapping(0, 5, normals.data(), 5, vertices.data(), 0, nullptr, out.data(), 0, nullptr);
    // With the normal (0, 0, 1) the dot product leaves just light[2]. The value sits in the first
    // float of each pair, at 0, 2, 4, 6 and 8; the second is not checked.
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(out[2 * i], std::fabs(light[2]), 1e-6);
}

}  // namespace
