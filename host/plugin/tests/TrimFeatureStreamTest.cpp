// The surface trim feature comes back from a stored model: a plate trimmed
// by a line at x = 40, saved through the plug-in data block and reopened.
// The creator makes the trim operator again with the stored values, save ->
// open -> save gives the same bytes, and the update builds the kept piece
// (its area by OpenCASCADE on the border's conversion of the result).
#include "features/other/RynTrimOperator.h"
#include "host/plugin/RynCreators.h"
#include "host/plugin/tests/PlugInFeatureStreamSupport.h"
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

class TrimStream : public PlugInStreamTest::PlugInFeatureFixture {
protected:
    void SetUp() override {
        PlugInFeatureFixture::SetUp();
        // A flat plate from (0, 0) to (100, 100) at z = 0, of degree 1 both ways, so each
        // direction needs two control points and the two knots 0 and 1. Its area is 10000.
        ON_NurbsSurface s(3, false, 2, 2, 2, 2);
        for (int dir = 0; dir < 2; ++dir)
            for (int k = 0; k < 2; ++k) s.SetKnot(dir, k, static_cast<double>(k));
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j) s.SetCV(i, j, ON_3dPoint(100.0 * i, 100.0 * j, 0.0));
        ON_Brep brep;
        brep.NewFace(s);
        m_plate = Doc()->AddBrepObject(brep);
        // The line runs from y = -5 to 105, past the plate by 5 at both ends, so it cuts right
        // across and does not stop at or short of an edge.
        m_line = AddLine(ON_3dPoint(40, -5, 0), ON_3dPoint(40, 105, 0));
    }

    HevKrFeatureDefinition* MakeTrim() {
        RynFeatureCreator creator;
        EXPECT_EQ(creator.GetTypeCode(HevKrWString(u"HevKrTrim")), 18);
        HevKrRefPtr<HevKrBuildOperator> op = creator.CreateOperator(HevKrWString(u"HevKrTrim"));
        EXPECT_TRUE(op && HevKrIsA<RynTrimOperator>(op.Get()));
        // Needed because the EXPECT above does not stop the function, and op is dereferenced next.
        if (!op) return nullptr;
        HevKrParList* list = op->GetParameterList();
        HevKrFindFeatureInput(list, u"Surface")->SetFeatureInfos({Ref(m_plate)});
        HevKrFindFeatureInput(list, u"Reference")->SetFeatureInfos({Ref(m_line)});
        // Stored along with the two inputs, so the round trip carries a flag as well as object
        // references.
        list->SetBool(HevKrWString(u"OtherSide"), true);
        auto definition = HevKrMakeRef<HevKrFeatureDefinition>();
        definition->Init(op, HevKrRefPtr<HevKrFeatureInfo>(), HevKrWString(u"Trim.1"), HevKrWString(u"HevKrTrim"));
        EXPECT_TRUE(Manager().AddFeature(definition.Get()));
        FeatureTreeTest::FinishAsCommand(*definition);
        return definition.Get();
    }

    // Takes the area from the result's topology object: the result makes the object, the brep is
    // fetched from it, and OpenCASCADE integrates over the converted shape. A step that fails
    // gives -1, which the area check in the test rejects.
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

    // The two inputs, added to the document in SetUp and referenced by MakeTrim; the plate is what
    // gets cut and the line is what cuts it.
    const CRhinoObject* m_plate = nullptr;
    const CRhinoObject* m_line = nullptr;
};

TEST_F(TrimStream, TheStoredTrimComesBackAndTheUpdateBuildsIt) {
    // Building and reading back are separate steps: the checks below work on the feature returned
    // by ReadBackStored, not on the one made here.
    ASSERT_NE(MakeTrim(), nullptr);
    HevKrFeatureDefinition* trim = ReadBackStored(u"HevKrTrim");
    ASSERT_NE(trim, nullptr);
    ASSERT_NE(dynamic_cast<RynTrimOperator*>(trim->GetOperator().Get()), nullptr);

    // The message handler is a shared instance, so whatever earlier steps left in it is dropped
    // before the update runs.
    HevKrErrorMsgHandler::Instance()->ClearMessages();
    // The status is made nonzero so that the 0 expected below must have been set by the update.
    trim->SetStatus(1);
    Manager().UpdateFeature(trim);
    EXPECT_EQ(trim->GetStatus(), 0);
    const double area = ResultArea(trim);
    // The cut at x = 40 leaves pieces of 40 * 100 = 4000 and 60 * 100 = 6000, and either is
    // accepted. An untrimmed plate (10000) or a failed measurement (-1) is not. The area is
    // printed on failure because the condition alone would not show it.
    EXPECT_TRUE(std::fabs(area - 4000.0) < 1e-3 || std::fabs(area - 6000.0) < 1e-3) << area;
}

}  // namespace
