// A reflection analysis through the plug-in data block: the analysis creator
// recreates it as the reflection operator with its settings and its analysed
// object, the reopened analysis traces the same lines, and a second write
// gives the same bytes.
#include "features/other/RynReflectionsOperator.h"
#include "host/plugin/RynCreators.h"
#include "model/document/tests/PlugInStreamSupport.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Sends one reflection analysis of a flat mirror through a write of the data block, a reset of the
// managers and a read. The fixture installs the analysis creator that turns the stored type name
// back into an operator. The test keeps three things from before the reset, the model text, the
// block's bytes and the traced coordinates, and holds the reopened analysis against them. The
// mirror stays in the document throughout, so the restored input can be checked against the same
// object.
class ReflectionsStream : public PlugInStreamTest::StreamFixture {
protected:
    void SetUp() override {
        StreamFixture::SetUp();
        // Installed after the base set-up, so this creator is the one in force when the test body
        // starts.
        HevKrAnalysisManager::Instance().SetAnalysisCreator(HevKrMakeRef<RynAnalysisCreator>());
    }

    // A flat mirror in z = 0 over x, y in [-50, 50].
    const CRhinoObject* AddMirror() {
        ON_PlaneSurface* plane = new ON_PlaneSurface(ON_Plane::World_xy);
        // The last argument makes the parameter domain follow the extents, so u and v run over
        // [-50, 50] like x and y.
        plane->SetExtents(0, ON_Interval(-50.0, 50.0), true);
        plane->SetExtents(1, ON_Interval(-50.0, 50.0), true);
        // Create takes a reference to an ON_Surface pointer, which a pointer to the derived class
        // cannot bind to, and the brep then owns the surface. Nothing here may delete it.
        ON_Surface* surface = plane;
        std::unique_ptr<ON_Brep> brep(ON_Brep::Create(surface));
        return Doc()->AddBrepObject(*brep);
    }

    static HevKrFeatureInput* Input(HevKrBuildOperator* op) {
        HevKrRefPtr<HevKrParBase> found;
        op->GetParameterList()->FindChild(HevKrWString(u"Input"), found);
        // The result does not own the parameter: it stays valid only while the operator's list
        // holds it. A parameter of another type gives null.
        return dynamic_cast<HevKrFeatureInput*>(found.Get());
    }

    // Every polyline point of the results, in order.
    static std::vector<double> ResultCoordinates(const HevKrAnalysisOperator& op) {
        std::vector<double> out;
        for (const HevKrAnalysisOperator::ResultRef& result : op.GetResults()) {
            auto* curve = dynamic_cast<HevKrAnalysisResultCurve*>(result.Get());
            if (!curve) continue;
            for (const HevKrRefPtr<HevKrTopObject>& object : curve->GetTopObjectList()) {
                auto* body = dynamic_cast<HevKrTopBody*>(object.Get());
                if (!body) continue;
                std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
                body->GetEdgesWithSenses(edges, 0);
                for (const HevKrRefPtr<HevKrTopEdge>& edge : edges) {
                    std::vector<double> xyz;
                    edge->GetPolylinePoints(xyz);
                    // Coordinates go in flat, x, y, z per point, with no mark between edges: an
                    // edge of two points adds six numbers. Comparing two lists by index therefore
                    // also needs the same order of results and edges.
                    out.insert(out.end(), xyz.begin(), xyz.end());
                }
            }
        }
        return out;
    }
};

TEST_F(ReflectionsStream, ReflectionAnalysisComesBackAsTheReflectionOperator) {
    const CRhinoObject* mirror = AddMirror();
    ASSERT_NE(mirror, nullptr);
    HevKrRefPtr<HevKrAnalysisDefinition> analysis = HevKrAnalysisManager::Instance().CreateAnalysis(
        HevKrWString(u"Plane-Reflections.1"), HevKrWString(u"HevKrReflections"));
    ASSERT_TRUE(analysis);
    HevKrBuildOperator* made = analysis->GetOperator().Get();
    // This check has to pass before the static_cast further down may be used.
    ASSERT_TRUE(HevKrIsA<RynReflectionsOperator>(made));
    // Settings away from the template: a light plane above the mirror, three
    // lines 20 apart, the eye above too, an own colour.
    HevKrParList* list = made->GetParameterList();
    KrxMatPlane light;
    light.SetOrigin(Krx3DPoint(0, -20, 500));
    light.SetAxes(Krx3DVector(1, 0, 0), Krx3DVector(0, 1, 0));
    HevKrParValueAccess(list, HevKrWString(u"LightPlane")).SetPlane(light);
    list->SetInt(u"PlaneType", 5);
    list->SetDouble(u"EyeX", 0.0);
    list->SetDouble(u"EyeY", 0.0);
    list->SetDouble(u"EyeZ", 400.0);
    list->SetInt(u"Number", 3);
    list->SetDouble(u"Distance", 20.0);
    list->SetDouble(u"Tolerance", 0.005);
    list->SetBool(u"IndColor", true);
    list->SetIntAt(u"DisplayColor", 1, 17);
    Input(made)->SetSingleFeatureInfo(Ref(mirror).Get());
    ASSERT_EQ(made->Execute(0), 0);
    const std::vector<double> traced = ResultCoordinates(*static_cast<RynReflectionsOperator*>(made));
    // Without this, two empty traces would compare equal and the last comparison would prove
    // nothing.
    ASSERT_FALSE(traced.empty());

    // Taken after Execute, so it includes whatever the run left in the model.
    const std::string model = ModelText();
    bool ok = false;
    const std::vector<std::uint8_t> bytes = WriteBlock(&ok);
    ASSERT_TRUE(ok);

    ResetManagers();
    // An empty manager here means the analysis found after the read came from the block.
    ASSERT_TRUE(HevKrAnalysisManager::Instance().GetAnalyses().empty());
    bool read = false;
    EXPECT_TRUE(ReadBlock(bytes, &read).empty());
    EXPECT_TRUE(read);
    ASSERT_EQ(HevKrAnalysisManager::Instance().GetAnalyses().size(), 1u);
    HevKrAnalysisDefinition* back = HevKrAnalysisManager::Instance().GetAnalyses()[0].Get();
    EXPECT_TRUE(back->GetTypeName() == HevKrWString(u"HevKrReflections"));
    ASSERT_TRUE(HevKrIsA<RynReflectionsOperator>(back->GetOperator().Get()));
    auto* op = static_cast<RynReflectionsOperator*>(back->GetOperator().Get());
    // Compared before the reopened analysis is executed, so only the read can have shaped this
    // text.
    EXPECT_EQ(ModelText(), model);
    ASSERT_NE(Input(op), nullptr);
    EXPECT_TRUE(Input(op)->IsReferenced(Ref(mirror).Get()));
    // The trigger is not stored; the rest is as set.
    EXPECT_FALSE(op->GetParameterList()->GetBool(u"RunCreateCurves"));
    EXPECT_EQ(op->GetParameterList()->GetInt(u"Number"), 3);
    EXPECT_EQ(op->GetParameterList()->GetIntAt(u"DisplayColor", 1), 17);

    // The reopened analysis traces the same lines.
    ASSERT_EQ(op->Execute(0), 0);
    const std::vector<double> again = ResultCoordinates(*op);
    // Equal sizes are required first, which keeps the index below inside both lists.
    ASSERT_EQ(again.size(), traced.size());
    for (std::size_t i = 0; i < again.size(); ++i) EXPECT_NEAR(again[i], traced[i], 1e-9) << i;

    // This write follows a second Execute, so running the reopened analysis must not change what
    // is stored either.
    EXPECT_EQ(WriteBlock(), bytes);
}

}  // namespace
