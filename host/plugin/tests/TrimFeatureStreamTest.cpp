// The surface trim feature comes back from a stored model: a plate trimmed
// by a line at x = 40, saved through the plug-in data block and reopened.
// The creator makes the trim operator again with the stored values, save ->
// open -> save gives the same bytes, and the update builds the kept piece
// (its area by OpenCASCADE on the border's conversion of the result).
#include "features/other/RynTrimOperator.h"
#include "host/plugin/RynCreators.h"
#include "model/document/tests/PlugInStreamSupport.h"
#include "platform/host/algorithms/src/zh_occt_shape.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "topology/HevKrONObjectBridges.h"

#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

class TrimStream : public PlugInStreamTest::StreamFixture {
protected:
    void SetUp() override {
        StreamFixture::SetUp();
        Manager().SetFeatureCreator(HevKrMakeRef<RynFeatureCreator>());
        ON_NurbsSurface s(3, false, 2, 2, 2, 2);
        for (int dir = 0; dir < 2; ++dir)
            for (int k = 0; k < 2; ++k) s.SetKnot(dir, k, static_cast<double>(k));
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j) s.SetCV(i, j, ON_3dPoint(100.0 * i, 100.0 * j, 0.0));
        ON_Brep brep;
        brep.NewFace(s);
        m_plate = Doc()->AddBrepObject(brep);
        m_line = AddLine(ON_3dPoint(40, -5, 0), ON_3dPoint(40, 105, 0));
    }

    HevKrFeatureDefinition* MakeTrim() {
        RynFeatureCreator creator;
        EXPECT_EQ(creator.GetTypeCode(HevKrWString(u"HevKrTrim")), 18);
        HevKrRefPtr<HevKrBuildOperator> op = creator.CreateOperator(HevKrWString(u"HevKrTrim"));
        EXPECT_TRUE(op && HevKrIsA<RynTrimOperator>(op.Get()));
        if (!op) return nullptr;
        HevKrParList* list = op->GetParameterList();
        HevKrFindFeatureInput(list, u"Surface")->SetFeatureInfos({Ref(m_plate)});
        HevKrFindFeatureInput(list, u"Reference")->SetFeatureInfos({Ref(m_line)});
        list->SetBool(HevKrWString(u"OtherSide"), true);
        auto definition = HevKrMakeRef<HevKrFeatureDefinition>();
        definition->Init(op, HevKrRefPtr<HevKrFeatureInfo>(), HevKrWString(u"Trim.1"), HevKrWString(u"HevKrTrim"));
        EXPECT_TRUE(Manager().AddFeature(definition.Get()));
        FeatureTreeTest::FinishAsCommand(*definition);
        return definition.Get();
    }

    static HevKrFeatureDefinition* FindTrim() {
        for (const auto& d : Manager().GetDefinitions()) {
            if (d && d->GetTypeName() == HevKrWString(u"HevKrTrim")) return d.Get();
        }
        return nullptr;
    }

    static double ResultArea(HevKrFeatureDefinition* trim) {
        if (!trim->GetResult() || !trim->GetResult()->GetObject()) return -1.0;
        HevKrRefPtr<HevKrTopObject> topology;
        if (!trim->GetResult()->MakeTopObject(topology)) return -1.0;
        GeometryRef<ON_Brep> brep = GetONBrepOf(topology.Get());
        TopoDS_Shape shape;
        if (brep.Get() == nullptr || !zh::ToShape(*brep.Get(), 1e-6, shape)) return -1.0;
        GProp_GProps props;
        BRepGProp::SurfaceProperties(shape, props, 1e-9);
        return props.Mass();
    }

    const CRhinoObject* m_plate = nullptr;
    const CRhinoObject* m_line = nullptr;
};

TEST_F(TrimStream, TheStoredTrimComesBackAndTheUpdateBuildsIt) {
    ASSERT_NE(MakeTrim(), nullptr);
    const std::string stored = PlugInStreamTest::DumpList(FindTrim()->GetParameterList());
    ASSERT_FALSE(stored.empty());
    bool ok = false;
    const std::vector<std::uint8_t> bytes = WriteBlock(&ok);
    ASSERT_TRUE(ok);
    ResetManagers();
    ASSERT_TRUE(Manager().GetDefinitions().empty());
    bool read = false;
    ReadBlock(bytes, &read);
    ASSERT_TRUE(read);
    HevKrFeatureDefinition* trim = FindTrim();
    ASSERT_NE(trim, nullptr);
    ASSERT_NE(dynamic_cast<RynTrimOperator*>(trim->GetOperator().Get()), nullptr);
    EXPECT_EQ(PlugInStreamTest::DumpList(trim->GetParameterList()), stored);
    EXPECT_EQ(WriteBlock(), bytes);

    HevKrErrorMsgHandler::Instance()->ClearMessages();
    trim->SetStatus(1);
    Manager().UpdateFeature(trim);
    EXPECT_EQ(trim->GetStatus(), 0);
    const double area = ResultArea(trim);
    EXPECT_TRUE(std::fabs(area - 4000.0) < 1e-3 || std::fabs(area - 6000.0) < 1e-3) << area;
}

}  // namespace
