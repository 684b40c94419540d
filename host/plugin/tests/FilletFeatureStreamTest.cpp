// Fillet features through the plug-in data block: the creator recreates them
// with their parameters, an unknown feature type loses its record alone and
// a second write gives the same bytes.
#include "features/surface/RynFilletOperator.h"
#include "host/plugin/RynCreators.h"
#include "model/document/tests/PlugInStreamSupport.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "model/parameters/HevKrParArray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

// Sets the plug-in's feature creator on the shared manager, then builds fillet features the way a
// document would hold them. The tests share one path: add features, take a text picture of the
// model, write the data block, reset the managers, read the block and compare. The picture and the
// bytes must be taken before the reset, because afterwards the manager holds no definitions. One
// test expects a lossless round trip, the other the loss of a single record with a report.
class FilletStream : public PlugInStreamTest::StreamFixture {
protected:
    void SetUp() override {
        StreamFixture::SetUp();
        Manager().SetFeatureCreator(HevKrMakeRef<RynFeatureCreator>());
    }

    // Gives a 20 by 20 patch centred on the plane's origin. The last argument of SetExtents sets
    // the parameter domain to the same interval, so surface parameters equal lengths.
    const CRhinoObject* AddPlane(const ON_Plane& plane) {
        ON_PlaneSurface surface(plane);
        surface.SetExtents(0, ON_Interval(-10, 10), true);
        surface.SetExtents(1, ON_Interval(-10, 10), true);
        ON_Brep brep;
        brep.NewFace(surface);
        return Doc()->AddBrepObject(brep);
    }

    // A fillet feature of the type over the two planes (the second only for
    // the surface fillet), with settings that differ from the template.
    HevKrRefPtr<HevKrFeatureDefinition> MakeFillet(const char16_t* type, int seed) {
        // A creator of its own makes the operator here, so the feature is built the same way
        // whichever creator the manager holds at the moment.
        RynFeatureCreator creator;
        HevKrRefPtr<HevKrBuildOperator> op = creator.CreateOperator(HevKrWString(type));
        EXPECT_TRUE(op);
        // The cast is unchecked: the type passed in must be one for which the creator makes a
        // RynFilletOperator, as both names used in these tests are.
        auto* fillet = static_cast<RynFilletOperator*>(op.Get());
        HevKrParList* list = op->GetParameterList();
        const bool surface = fillet->GetMode() == 0;
        fillet->FindInput(u"Surface1")->SetFeatureInfos(
            {Ref(AddPlane(ON_Plane(ON_3dPoint(0, 0, 0), ON_3dVector(0, 0, 1))))});
        if (surface) {
            // Normals along z and x through the same origin make the two planes cross at a right
            // angle along the y axis.
            fillet->FindInput(u"Surface2")->SetFeatureInfos(
                {Ref(AddPlane(ON_Plane(ON_3dPoint(0, 0, 0), ON_3dVector(1, 0, 0))))});
        }
        // The seed keeps features apart, so that values swapped between two records would show:
        // seed 1 stores radii 8.0 and 8.5, seed 2 stores 9.0 and 9.5.
        list->SetDouble(HevKrWString(u"Radius"), 7.0 + seed);
        list->SetDouble(HevKrWString(u"Radius2"), 7.5 + seed);
        list->SetBool(HevKrWString(u"VariableFillet"), true);
        list->SetInt(HevKrWString(u"Continuity"), 1);
        list->SetBool(HevKrWString(u"TrimOption2"), false);
        list->SetDouble(HevKrWString(u"ApproxTolerance"), 0.005);
        HevKrParArray* tools = fillet->FindToolArray();
        // The array has to gain an element before GetElement(0) can hand one out; the round trip
        // later expects exactly this one tool back.
        tools->AddElement(-1, -1, false);
        HevKrRefPtr<HevKrParList> element;
        tools->GetElement(0, element);
        element->SetDouble(HevKrWString(u"FlangeToolChordalParameter"), 0.4);
        element->SetDouble(HevKrWString(u"FlangeToolLength"), 6.0 + seed);
        auto definition = HevKrMakeRef<HevKrFeatureDefinition>();
        HevKrWString name(surface ? u"Fillet." : u"EdgeFillet.");
        name.Append(HevKrWString(seed));
        // The seed also ends the name, for example "Fillet.1" or "EdgeFillet.2". The type given
        // here is the same string the operator was created from.
        definition->Init(op, HevKrRefPtr<HevKrFeatureInfo>(), name, HevKrWString(type));
        EXPECT_TRUE(Manager().AddFeature(definition.Get()));
        FeatureTreeTest::FinishAsCommand(*definition);
        return definition;
    }

    // Key and number must match in the same report. The keys are C strings, so strcmp compares
    // their text where == would compare addresses.
    static bool Reported(const std::vector<HevKrDocumentIO::Report>& reports, const char* key, int number) {
        return std::any_of(reports.begin(), reports.end(), [&](const HevKrDocumentIO::Report& r) {
            return std::strcmp(r.key, key) == 0 && r.number == number;
        });
    }
};

TEST_F(FilletStream, FilletFeaturesComeBackWithTheirParameters) {
    MakeFillet(u"HevKrXFillet", 1);
    MakeFillet(u"HevKrXEdgeFillet", 2);
    const std::string model = ModelText();
    bool ok = false;
    const std::vector<std::uint8_t> bytes = WriteBlock(&ok);
    ASSERT_TRUE(ok);

    ResetManagers();
    ASSERT_TRUE(Manager().GetDefinitions().empty());
    bool read = false;
    // Two separate answers are checked: the list of reports has to be empty and the flag, which
    // starts as false, has to be set by the read.
    EXPECT_TRUE(ReadBlock(bytes, &read).empty());
    EXPECT_TRUE(read);
    ASSERT_EQ(Manager().GetDefinitions().size(), 2u);
    // Expected in the order in which the features were added: the surface fillet has command type
    // 0, the edge fillet 1.
    const int commandTypes[2] = {0, 1};
    for (int i = 0; i < 2; ++i) {
        HevKrBuildOperator* op = Manager().GetDefinitions()[i]->GetOperator().Get();
        ASSERT_TRUE(HevKrIsA<RynFilletOperator220>(op)) << i;
        EXPECT_EQ(op->GetParameterList()->GetInt(HevKrWString(u"FilletCmdType")), commandTypes[i]);
        // Entry i was made with seed i + 1, so its radius is 7.0 + (i + 1): 8.0 for the first and
        // 9.0 for the second.
        EXPECT_DOUBLE_EQ(op->GetParameterList()->GetDouble(HevKrWString(u"Radius")), 8.0 + i);
        HevKrParArray* tools = static_cast<RynFilletOperator*>(op)->FindToolArray();
        ASSERT_EQ(tools->GetCount(), 1);
    }
    // Every stored parameter, reference and tool equal.
    EXPECT_EQ(ModelText(), model);
    // Writing again gives the same bytes.
    EXPECT_EQ(WriteBlock(), bytes);
}

// The plug-in's creator that also takes features of a type it cannot make
// (as a later release would write them).
class CreatorWithRetiredType : public RynFeatureCreator {
public:
    // Answers 1 for the retired type and leaves every other name to the plug-in's creator, so that
    // fillets are handled as usual beside it.
    int GetFlag(const HevKrWString& typeName) override {
        return typeName == HevKrWString(u"HevKrRetiredFeature") ? 1 : RynFeatureCreator::GetFlag(typeName);
    }
};

TEST_F(FilletStream, AnUnknownTypeLosesItsRecordAlone) {
    // A feature of a type this build does not know stored before a fillet.
    Manager().SetFeatureCreator(HevKrMakeRef<CreatorWithRetiredType>());
    // The unknown type is added first on purpose: a reader that gave up at the first record it
    // cannot make would lose the fillet behind it as well.
    MakeStreamFeature(3, AddBox(), nullptr, u"HevKrRetiredFeature");
    MakeFillet(u"HevKrXFillet", 4);
    // The fillet is entry 1 here and entry 0 after the read, since the record before it is
    // dropped.
    const std::string fillet = PlugInStreamTest::DumpList(Manager().GetDefinitions()[1]->GetParameterList());
    const std::vector<std::uint8_t> bytes = WriteBlock();

    ResetManagers();
    // The plain creator replaces the extended one before the read, so the retired type is now
    // unknown.
    Manager().SetFeatureCreator(HevKrMakeRef<RynFeatureCreator>());
    // Starts as true, so the false expected below can only come from ReadBlock.
    bool read = true;
    const std::vector<HevKrDocumentIO::Report> reports = ReadBlock(bytes, &read);
    EXPECT_FALSE(read);
    EXPECT_TRUE(Reported(reports, "PlugInUnknownFeatures", 1));
    ASSERT_EQ(Manager().GetDefinitions().size(), 1u);
    EXPECT_TRUE(Manager().GetDefinitions()[0]->GetTypeName() == HevKrWString(u"HevKrXFillet"));
    EXPECT_EQ(PlugInStreamTest::DumpList(Manager().GetDefinitions()[0]->GetParameterList()), fillet);
}

}  // namespace
