// A section analysis through the plug-in data block: the analysis creator
// recreates it as the section operator with its settings and its analysed
// object, the reopened analysis lays out and cuts the same planes, and a
// second write gives the same bytes.
#include "features/other/RynSectionOperator.h"
#include "host/plugin/RynCreators.h"
#include "model/document/tests/PlugInStreamSupport.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// The plug-in's creator that also makes the stand-in analysis under a type
// a later release may add, which the plug-in's own creator does not know.
class LaterTypeCreator : public RynAnalysisCreator {
public:
    HevKrRefPtr<HevKrBuildOperator> CreateOperator(const HevKrWString& typeName) override {
        if (typeName == u"HevKrLaterAnalysis") return HevKrMakeRef<PlugInStreamTest::StreamAnalysis>();
        return RynAnalysisCreator::CreateOperator(typeName);
    }
    int GetFlag(const HevKrWString& typeName) override {
        return typeName == u"HevKrLaterAnalysis" ? 1 : RynAnalysisCreator::GetFlag(typeName);
    }
};

class SectionStream : public PlugInStreamTest::StreamFixture {
protected:
    void SetUp() override {
        StreamFixture::SetUp();
        HevKrAnalysisManager::Instance().SetAnalysisCreator(HevKrMakeRef<RynAnalysisCreator>());
    }

    // A flat strip in z = 0 over x in [lo, hi], y in [-5, 5].
    const CRhinoObject* AddStrip(double lo, double hi) {
        ON_PlaneSurface* plane = new ON_PlaneSurface(ON_Plane::World_xy);
        plane->SetExtents(0, ON_Interval(lo, hi), true);
        plane->SetExtents(1, ON_Interval(-5.0, 5.0), true);
        ON_Surface* surface = plane;
        std::unique_ptr<ON_Brep> brep(ON_Brep::Create(surface));
        return Doc()->AddBrepObject(*brep);
    }

    static HevKrFeatureInput* Input(HevKrBuildOperator* op) {
        HevKrRefPtr<HevKrParBase> found;
        op->GetParameterList()->FindChild(HevKrWString(u"Input"), found);
        return dynamic_cast<HevKrFeatureInput*>(found.Get());
    }

    // A section analysis of the strip alone, with settings that differ from
    // the template: three X planes by count.
    HevKrRefPtr<HevKrAnalysisDefinition> MakeSection(const CRhinoObject* strip) {
        HevKrRefPtr<HevKrAnalysisDefinition> analysis =
            HevKrAnalysisManager::Instance().CreateAnalysis(HevKrWString(u"Section.1"), HevKrWString(u"HevKrSection"));
        EXPECT_TRUE(analysis);
        if (!analysis) {
            return analysis;
        }
        HevKrBuildOperator* op = analysis->GetOperator().Get();
        EXPECT_TRUE(HevKrIsA<RynSectionOperator>(op));
        HevKrParList* list = op->GetParameterList();
        list->SetBool(HevKrWString(u"InputAll"), false);
        list->SetInt(HevKrWString(u"SectionType"), 0);
        list->SetInt(HevKrWString(u"Number"), 3);
        list->SetDouble(HevKrWString(u"ScalingFactor"), 250.0);
        Input(op)->SetSingleFeatureInfo(Ref(strip).Get());
        static_cast<RynSectionOperator*>(op)->UpdateInputMode();
        return analysis;
    }
};

TEST_F(SectionStream, SectionAnalysisComesBackAsTheSectionOperator) {
    const CRhinoObject* strip = AddStrip(0.0, 400.0);
    ASSERT_NE(strip, nullptr);
    // An object the analysis does not look at.
    ASSERT_NE(AddStrip(1000.0, 2000.0), nullptr);
    ASSERT_TRUE(MakeSection(strip));
    const std::string model = ModelText();
    bool ok = false;
    const std::vector<std::uint8_t> bytes = WriteBlock(&ok);
    ASSERT_TRUE(ok);

    ResetManagers();
    ASSERT_TRUE(HevKrAnalysisManager::Instance().GetAnalyses().empty());
    bool read = false;
    EXPECT_TRUE(ReadBlock(bytes, &read).empty());
    EXPECT_TRUE(read);
    ASSERT_EQ(HevKrAnalysisManager::Instance().GetAnalyses().size(), 1u);
    HevKrAnalysisDefinition* analysis = HevKrAnalysisManager::Instance().GetAnalyses()[0].Get();
    EXPECT_TRUE(analysis->GetTypeName() == HevKrWString(u"HevKrSection"));
    ASSERT_TRUE(HevKrIsA<RynSectionOperator>(analysis->GetOperator().Get()));
    auto* op = static_cast<RynSectionOperator*>(analysis->GetOperator().Get());
    // Every stored setting and the reference equal.
    EXPECT_EQ(ModelText(), model);
    EXPECT_FALSE(op->IsAllObjectsOfKind());
    ASSERT_NE(Input(op), nullptr);
    ASSERT_EQ(Input(op)->GetBRepAccessCount(), 1);
    EXPECT_TRUE(Input(op)->IsReferenced(Ref(strip).Get()));

    // The reopened analysis works on the strip alone: three planes splitting
    // [0, 400] into four, and one result whose curves lie in those planes
    // and on the strip.
    ASSERT_EQ(op->Execute(0), 0);
    ASSERT_EQ(op->GetPlanes().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        Krx3DPoint origin;
        Krx3DVector normal;
        op->GetPlanes()[i].GetOrigin(origin);
        op->GetPlanes()[i].GetNormal(normal);
        EXPECT_NEAR(origin[0], 100.0 * static_cast<double>(i + 1), 1e-9);
        EXPECT_NEAR(std::fabs(normal[0]), 1.0, 1e-12);
    }
    ASSERT_EQ(op->GetResults().size(), 1u);
    auto* result = dynamic_cast<HevKrSectionAnalysisResultCurve*>(op->GetResults().front().Get());
    ASSERT_NE(result, nullptr);
    int pointsOnPlanes[3] = {0, 0, 0};
    for (const HevKrRefPtr<HevKrTopObject>& curve : result->GetTopObjectList()) {
        auto* body = dynamic_cast<HevKrTopBody*>(curve.Get());
        ASSERT_NE(body, nullptr);
        std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
        body->GetEdgesWithSenses(edges, 0);
        for (const HevKrRefPtr<HevKrTopEdge>& edge : edges) {
            std::vector<double> points;
            edge->GetPolylinePoints(points);
            for (std::size_t k = 0; k + 2 < points.size(); k += 3) {
                const double x = points[k], y = points[k + 1], z = points[k + 2];
                const long plane = std::lround(x / 100.0) - 1;
                ASSERT_TRUE(plane >= 0 && plane < 3) << x;
                EXPECT_NEAR(x, 100.0 * static_cast<double>(plane + 1), 1e-6);
                EXPECT_NEAR(z, 0.0, 1e-6);
                EXPECT_LE(std::fabs(y), 5.0 + 1e-6);
                ++pointsOnPlanes[plane];
            }
        }
    }
    for (int count : pointsOnPlanes) {
        EXPECT_GT(count, 0);
    }

    // Writing again gives the same bytes.
    EXPECT_EQ(WriteBlock(), bytes);
}

TEST_F(SectionStream, AnalysisTypesNotInThisBuildLoseTheirRecordAlone) {
    const CRhinoObject* strip = AddStrip(0.0, 400.0);
    ASSERT_NE(strip, nullptr);
    // An analysis of a type the plug-in does not make, stored before the
    // section: written through a creator that makes it, read by the
    // plug-in's own.
    HevKrAnalysisManager::Instance().SetAnalysisCreator(HevKrMakeRef<LaterTypeCreator>());
    ASSERT_TRUE(MakeAnalysis(1, strip, u"HevKrLaterAnalysis"));
    ASSERT_TRUE(MakeSection(strip));
    const std::string section = PlugInStreamTest::DumpList(HevKrAnalysisManager::Instance().GetAnalyses()[1]->GetParameterList());
    const std::vector<std::uint8_t> bytes = WriteBlock();

    ResetManagers();
    HevKrAnalysisManager::Instance().SetAnalysisCreator(HevKrMakeRef<RynAnalysisCreator>());
    bool read = true;
    const std::vector<HevKrDocumentIO::Report> reports = ReadBlock(bytes, &read);
    EXPECT_FALSE(reports.empty());
    ASSERT_EQ(HevKrAnalysisManager::Instance().GetAnalyses().size(), 1u);
    HevKrAnalysisDefinition* analysis = HevKrAnalysisManager::Instance().GetAnalyses()[0].Get();
    EXPECT_TRUE(analysis->GetTypeName() == HevKrWString(u"HevKrSection"));
    EXPECT_TRUE(HevKrIsA<RynSectionOperator>(analysis->GetOperator().Get()));
    EXPECT_EQ(PlugInStreamTest::DumpList(analysis->GetParameterList()), section);
}

}  // namespace
