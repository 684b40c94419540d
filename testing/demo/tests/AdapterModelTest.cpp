// The stored adapter model written by orvane_write_demo --adapter: opened,
// it holds the planes, the two rounds, two fillet features and the adapter
// feature, and the adapter's update builds a body that keeps the rounds'
// and planes' far parts and closes the corner between the cuts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "features/surface/RynAdapterOperator.h"
#include "model/document/HevKrDocumentIO.h"
#include "model/document/HevKrFeatureCreator.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrFeatureManager.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/document/zh_document_file.h"
#include "model/document/HevKrHostUtilities.h"
#include "testing/demo/OrvaneAdapterModel.h"
#include "testing/demo/OrvaneDemoModel.h"

namespace {

namespace fs = std::filesystem;
using AL = orvane_demo::AdapterLayout;

int AdapterModelRunWriter(const std::string& args)
{
    const int status = std::system((std::string(ORVANE_WRITE_DEMO) + " " + args + " 2>/dev/null").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The distance from p to the nearest face of the brep (host closest point).
double AdapterModelDistance(const ON_Brep& brep, const ON_3dPoint& p)
{
    double best = 1e300;
    for (int f = 0; f < brep.m_F.Count(); ++f) {
        const ON_Surface* s = brep.m_S[brep.m_F[f].m_si];
        double u = 0, v = 0;
        if (s && s->GetClosestPoint(p, &u, &v)) best = std::min(best, s->PointAt(u, v).DistanceTo(p));
    }
    return best;
}

class AdapterModel : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() / ("orvane_adapter_model_" + std::to_string(::getpid()));
        fs::create_directories(m_dir);
        HevKrFeatureManager::Instance().SetFeatureCreator(orvane_demo::MakeAdapterModelCreator());
        if (GetPlugInUuid() == ON_nil_uuid) SetPlugInUuid(orvane_demo::kDemoPlugInUuid);
        m_registeredHere = !HevKrDocumentHooks::IsRegistered();
        ASSERT_TRUE(HevKrDocumentHooks::Register());
    }
    void TearDown() override
    {
        if (m_registeredHere) HevKrDocumentHooks::Unregister();
        HevKrFeatureManager::Instance().SetFeatureCreator(nullptr);
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }
    fs::path m_dir;
    bool m_registeredHere = false;
};

TEST_F(AdapterModel, TheOpenedModelHoldsTheFeaturesAndTheAdapterBuilds)
{
    const fs::path file = m_dir / "adapter.zh3dm";
    ASSERT_EQ(AdapterModelRunWriter("--adapter '" + file.string() + "'"), 0);
    zh::DocumentFileReport report;
    CRhinoDoc* doc = zh::App::OpenDocumentFile(file.u16string(), &report);
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(report.messages.empty());
    int named = 0;
    for (const CRhinoObject* o : doc->ObjectTable()) {
        const std::string name = o->Attributes().Name().ToUtf8();
        // The rounds carry the names of the fillet features they result from.
        named += (name == "Floor" || name == "Wall" || name == "Fillet.1" || name == "Fillet.2") ? 1 : 0;
    }
    EXPECT_EQ(named, 4);

    HevKrFeatureManager& manager = HevKrFeatureManager::Instance();
    ASSERT_EQ(manager.GetDefinitions().size(), 3u);
    HevKrFeatureDefinition* adapter = nullptr;
    int fillets = 0;
    for (const auto& d : manager.GetDefinitions()) {
        if (d->GetTypeName() == HevKrWString(u"HevKrAdapter")) adapter = d.Get();
        if (d->GetTypeName() == HevKrWString(u"HevKrXFillet")) ++fillets;
    }
    EXPECT_EQ(fillets, 2);
    ASSERT_NE(adapter, nullptr);
    ASSERT_TRUE(HevKrIsA<RynAdapterOperator>(adapter->GetOperator().Get()));

    adapter->SetStatus(1);
    manager.UpdateFeature(adapter);
    EXPECT_EQ(adapter->GetStatus(), 0);
    ASSERT_TRUE(adapter->GetResult() && adapter->GetResult()->GetObject());
    const ON_Brep* body = ON_Brep::Cast(adapter->GetResult()->GetObject()->Geometry());
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->m_F.Count(), 5);
    // The far parts of both rounds and the planes beside the corner are in
    // the result; the rounds between the cuts are not.
    auto onRound = [](double x, double r) {
        return ON_3dPoint(x, r - r * std::sin(0.7), r - r * std::cos(0.7));
    };
    const double tolerance = 0.01;
    EXPECT_LT(AdapterModelDistance(*body, onRound(20.0, AL::kRadius1)), tolerance);
    EXPECT_LT(AdapterModelDistance(*body, onRound(80.0, AL::kRadius2)), tolerance);
    EXPECT_GT(AdapterModelDistance(*body, onRound(45.0, AL::kRadius1)), 0.1);
    EXPECT_GT(AdapterModelDistance(*body, onRound(55.0, AL::kRadius2)), 0.1);
    EXPECT_LT(AdapterModelDistance(*body, ON_3dPoint(AL::kJoint, 30.0, 0.0)), tolerance);
    EXPECT_LT(AdapterModelDistance(*body, ON_3dPoint(AL::kJoint, 0.0, 30.0)), tolerance);
}

}  // namespace
