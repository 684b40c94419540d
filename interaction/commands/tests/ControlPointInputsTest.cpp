// The input checks of control-point modelling on a stand-in document:
// which references are feature results, which have several faces or edges,
// what is switched to morphing, counted and removed.
#include "interaction/commands/HevKrUIControl.h"
#include "interaction/commands/tests/CommandFixture.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrFeatureInput.h"

namespace CommandTest {
namespace {

class ControlPointInputs : public CommandFixture {
protected:
    // A feature definition of the manager with the object as its result.
    HevKrRefPtr<HevKrFeatureDefinition> MakeFeature(const CRhinoObject* object, const char16_t* name) {
        auto definition = HevKrMakeRef<HevKrFeatureDefinition>();
        definition->Init(HevKrMakeRef<FeatureTreeTest::CopyOperator>("feature"), HevKrFeatureInfo::FromObject(object),
                         HevKrWString(name), HevKrWString(u"Copy"));
        EXPECT_TRUE(HevKrFeatureManager::Instance().AddFeature(definition.Get()));
        return definition;
    }
    static HevKrRefPtr<HevKrFeatureInput> InputOf(const std::vector<const CRhinoObject*>& objects) {
        auto input = HevKrMakeRef<HevKrFeatureInput>(HevKrWString(u"Surfaces"), 25, 0, false, true);
        HevKrFeatureInput::InfoList infos;
        for (const CRhinoObject* object : objects) {
            infos.push_back(HevKrFeatureInfo::FromObject(object));
        }
        input->SetFeatureInfos(infos);
        return input;
    }
    static std::vector<const CRhinoObject*> ObjectsOf(const HevKrFeatureInput& input) {
        std::vector<const CRhinoObject*> out;
        for (const auto& item : input.GetItems()) {
            out.push_back(item && item->GetFeatureInfo() != nullptr ? item->GetFeatureInfo()->GetObject() : nullptr);
        }
        return out;
    }
};

// A box (six faces) and a three-segment polyline (three edges) have several
// parts; a single line and a point do not (a point has neither faces nor
// edges and is left alone).
TEST_F(ControlPointInputs, CountsSwitchesAndRemovesByKind) {
    const CRhinoObject* featureBox = AddBox();
    const CRhinoObject* featureLine = AddLine(ON_3dPoint(0, 0, 5), ON_3dPoint(1, 0, 5));
    const CRhinoObject* featurePoint = AddPoint(3, 3, 3);
    const CRhinoObject* featurePolyline = AddPolyline();
    const CRhinoObject* plainBox = AddBox();
    const CRhinoObject* plainLine = AddLine(ON_3dPoint(0, 2, 0), ON_3dPoint(1, 2, 0));
    const CRhinoObject* plainPolyline = AddPolyline();
    const auto boxFeature = MakeFeature(featureBox, u"Box.1");
    const auto lineFeature = MakeFeature(featureLine, u"Line.1");
    const auto pointFeature = MakeFeature(featurePoint, u"Point.1");
    const auto polylineFeature = MakeFeature(featurePolyline, u"Polyline.1");
    const std::vector<const CRhinoObject*> all{featureBox,   featureLine, featurePoint, featurePolyline,
                                               plainBox,     plainLine,   plainPolyline};

    const HevKrRefPtr<HevKrFeatureInput> input = InputOf(all);
    ASSERT_EQ(input->GetItems().size(), all.size());
    EXPECT_EQ(HevKrUIControl::CountFeatureInputs(input.Get()), 2);  // the box and the polyline
    EXPECT_TRUE(boxFeature->IsMorphing());
    EXPECT_TRUE(lineFeature->IsMorphing());
    EXPECT_TRUE(polylineFeature->IsMorphing());
    EXPECT_FALSE(pointFeature->IsMorphing());
    EXPECT_EQ(HevKrUIControl::CountMultiPatchInputs(input.Get()), 2);  // the plain box and polyline

    const HevKrRefPtr<HevKrFeatureInput> features = InputOf(all);
    EXPECT_TRUE(HevKrUIControl::RemoveFeatureInputs(features.Get()));
    EXPECT_EQ(ObjectsOf(*features), (std::vector<const CRhinoObject*>{plainBox, plainLine, plainPolyline}));
    EXPECT_FALSE(HevKrUIControl::RemoveFeatureInputs(features.Get()));

    const HevKrRefPtr<HevKrFeatureInput> patches = InputOf(all);
    EXPECT_TRUE(HevKrUIControl::RemoveMultiPatchInputs(patches.Get()));
    EXPECT_EQ(ObjectsOf(*patches), (std::vector<const CRhinoObject*>{featureBox, featureLine, featurePoint,
                                                                     featurePolyline, plainLine}));
    EXPECT_FALSE(HevKrUIControl::RemoveMultiPatchInputs(patches.Get()));
    EXPECT_EQ(HevKrUIControl::CountFeatureInputs(nullptr), 0);
    EXPECT_FALSE(HevKrUIControl::RemoveMultiPatchInputs(nullptr));
}

// A feature result with a replacement reference is switched to morphing
// but not counted; for the multi-patch count the replacement is what
// counts.
TEST_F(ControlPointInputs, ReplacementReferences) {
    const CRhinoObject* featureBox = AddBox();
    const CRhinoObject* plainBox = AddBox();
    const CRhinoObject* plainLine = AddLine(ON_3dPoint(0, 2, 0), ON_3dPoint(1, 2, 0));
    const auto boxFeature = MakeFeature(featureBox, u"Box.1");

    const HevKrRefPtr<HevKrFeatureInput> input = InputOf({featureBox, plainLine});
    ASSERT_EQ(input->GetItems().size(), 2u);
    const HevKrRefPtr<HevKrFeatureInfo> replacement = HevKrFeatureInfo::FromObject(plainBox);
    input->GetItems()[0]->SetReplacementInfo(replacement.Get());
    input->GetItems()[1]->SetReplacementInfo(replacement.Get());
    EXPECT_EQ(HevKrUIControl::CountFeatureInputs(input.Get()), 0);
    EXPECT_TRUE(boxFeature->IsMorphing());
    EXPECT_EQ(HevKrUIControl::CountMultiPatchInputs(input.Get()), 2);
}

}  // namespace
}  // namespace CommandTest
