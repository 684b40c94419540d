// The flange feature through the plug-in data block: the creator's row 1
// makes the flange operator again with every parameter, its tools
// included, and a second write gives the same bytes.
#include "features/surface/RynFlangeOperator.h"
#include "host/plugin/RynCreators.h"
#include "model/document/tests/PlugInStreamSupport.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "model/parameters/HevKrParArray.h"

#include <gtest/gtest.h>

namespace {

// Puts the plug-in's creator into the manager, so that reading a data block can make flange
// operators. The single test fills an operator with a support surface, parameters and one tool,
// adds it as a feature, writes the block, resets the managers and reads it again. Equality is
// judged on the text of the whole model and on the bytes of a second write.
class FlangeStream : public PlugInStreamTest::StreamFixture {
protected:
    void SetUp() override {
        StreamFixture::SetUp();
        Manager().SetFeatureCreator(HevKrMakeRef<RynFeatureCreator>());
    }
};

TEST_F(FlangeStream, TheFlangeFeatureComesBackWithItsParametersAndTools) {
    RynFeatureCreator creator;
    EXPECT_EQ(creator.GetTypeCode(HevKrWString(u"HevKrFlange")), 1);
    HevKrRefPtr<HevKrBuildOperator> op = creator.CreateOperator(HevKrWString(u"HevKrFlange"));
    ASSERT_TRUE(op);
    ASSERT_TRUE(HevKrIsA<RynFlangeOperator>(op.Get()));
    auto* flange = static_cast<RynFlangeOperator*>(op.Get());
    HevKrParList* list = op->GetParameterList();
    ASSERT_NE(list, nullptr);
    ON_PlaneSurface surface(ON_Plane::World_xy);
    // A plate of 100 by 60 in the world xy plane, starting at the origin, with parameter domains
    // equal to its lengths.
    surface.SetExtents(0, ON_Interval(0, 100), true);
    surface.SetExtents(1, ON_Interval(0, 60), true);
    ON_Brep brep;
    brep.NewFace(surface);
    const CRhinoObject* plate = Doc()->AddBrepObject(brep);
    HevKrRefPtr<HevKrParBase> child;
    list->FindChild(HevKrWString(u"SupportSurface"), child);
    // Both the lookup and the type are checked here, because the cast on the next line is
    // unchecked.
    ASSERT_TRUE(child && HevKrIsA<HevKrFeatureInput>(child.Get()));
    static_cast<HevKrFeatureInput*>(child.Get())->SetFeatureInfos({Ref(plate)});
    // The lengths, angle, law and deviation are all different numbers, so a value read into the
    // wrong parameter changes the model text.
    list->SetDouble(HevKrWString(u"Length1"), 12.5);
    list->SetDouble(HevKrWString(u"Length2"), 31.0);
    list->SetDouble(HevKrWString(u"Angle2"), 0.25);
    list->SetInt(HevKrWString(u"LawType"), 3);
    list->SetDouble(HevKrWString(u"ResultDeviation"), 0.01235);
    HevKrParArray* tools = flange->FindToolArray();
    ASSERT_NE(tools, nullptr);
    // One element is added and then fetched by index 0; the same count of 1 is expected after the
    // read.
    tools->AddElement(-1, -1, false);
    HevKrRefPtr<HevKrParList> tool;
    ASSERT_TRUE(tools->GetElement(0, tool));
    tool->SetDouble(HevKrWString(u"FlangeToolChordalParameter"), 0.4);
    tool->SetDouble(HevKrWString(u"FlangeToolLength"), 20.0);
    auto definition = HevKrMakeRef<HevKrFeatureDefinition>();
    // The type name has to be the one the operator was created from, since the stored feature is
    // made again through it.
    definition->Init(op, HevKrRefPtr<HevKrFeatureInfo>(), HevKrWString(u"Flange.1"), HevKrWString(u"HevKrFlange"));
    ASSERT_TRUE(Manager().AddFeature(definition.Get()));
    FeatureTreeTest::FinishAsCommand(*definition);

    // Text and bytes are both taken while the feature still exists; the reset below removes it.
    const std::string model = ModelText();
    bool ok = false;
    const std::vector<std::uint8_t> bytes = WriteBlock(&ok);
    ASSERT_TRUE(ok);
    // The test lets go of its own references before the reset, so that it does not keep the old
    // definition and operator alive while the block is read.
    definition.Reset();
    op.Reset();
    ResetManagers();
    bool read = false;
    EXPECT_TRUE(ReadBlock(bytes, &read).empty());
    EXPECT_TRUE(read);
    ASSERT_EQ(Manager().GetDefinitions().size(), 1u);
    HevKrBuildOperator* back = Manager().GetDefinitions()[0]->GetOperator().Get();
    ASSERT_TRUE(HevKrIsA<RynFlangeOperator>(back));
    // The doubles are compared exactly, without a tolerance. A value such as 0.01235 has no exact
    // binary form, so storing it with fewer digits or as a float would show here.
    EXPECT_EQ(back->GetParameterList()->GetDouble(HevKrWString(u"Length2")), 31.0);
    EXPECT_EQ(back->GetParameterList()->GetDouble(HevKrWString(u"ResultDeviation")), 0.01235);
    ASSERT_EQ(static_cast<RynFlangeOperator*>(back)->FindToolArray()->GetCount(), 1);
    EXPECT_EQ(ModelText(), model);
    // The second write starts from the restored feature, so equal bytes mean that reading neither
    // dropped nor altered anything the block stores.
    EXPECT_EQ(WriteBlock(), bytes);
}

}  // namespace
