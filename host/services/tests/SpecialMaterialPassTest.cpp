// What a special material does for its analysis outside the display's own
// shading: a pass computed at once (a range or box pass) runs the mapping
// over the meshes the display shades, and idle calls let the analysis write
// its results back.
#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "analysis/shading/tests/ShadingFaces.h"
#include "framework/HevKrEventsPar.h"
#include "host/services/HevKrShadedAnalysisModeImpl.h"
#include "host/services/HevKrSpecialMaterialImpl.h"
#include "host/services/HevKrUpdateValueControlImpl.h"
#include "model/document/HevKrFeatureInfo.h"
#include "platform/host/document/rhinoSdk.h"

namespace {

namespace smp = shading_faces;

// Records, per call, the pass, the vertex count and the face index.
class PassProbe : public HevKrDspMapping {
public:
    void computeMapping(int mode, int, const float*, int vertexCount, const float*, int, const double*, float*,
                        int faceIndex, HevKrTopFace*) override {
        std::lock_guard<std::mutex> lock(mutex);
        calls.push_back({mode, vertexCount, faceIndex});
    }
    struct Call {
        int mode, vertexCount, faceIndex;
    };
    std::mutex mutex;
    std::vector<Call> calls;
};

class SpecialMaterialPass : public ::testing::Test {
protected:
    void SetUp() override {
        zh::App::NewDocument();
        doc = RhinoApp().ActiveDoc();
        body = smp::MakeMultiFaceBody({smp::QuarterCylinder(50.0, 80.0), smp::SphereZone(40.0)});
        ASSERT_EQ(body.faces.size(), 2u);
        object = doc->AddBrepObject(*body.brep);
        ASSERT_NE(object, nullptr);
    }
    void TearDown() override { HevKrShadedAnalysisModeImpl::Destroy(); }

    HevKrRefPtr<HevKrSpecialMaterialImpl> Material(HevKrDspMapping* mapping, bool remesh) {
        HevKrRefPtr<HevKrFeatureInfo> info = HevKrFeatureInfo::FromObject(object);
        auto material = HevKrMakeRef<HevKrSpecialMaterialImpl>(info.Get(), false);
        material->Attach(false);
        material->SetMapping(mapping, false);
        if (remesh) {
            ON_MeshParameters mp;
            mp.m_tolerance = 0.5;
            HevKrShadedAnalysisModeImpl::GetInstance().Remesh(material.Get(), mp, nullptr);
        }
        return material;
    }

    CRhinoDoc* doc = nullptr;
    smp::FaceBody body;
    const CRhinoObject* object = nullptr;
};

// The analysis's own tessellation is what the display shades (the object
// has no render meshes then): the range pass measures those meshes, one call
// per face mesh with its vertices and its face's index.
TEST_F(SpecialMaterialPass, APassComputedAtOnceRunsOverTheAnalysisMeshes) {
    auto probe = HevKrMakeRef<PassProbe>();
    auto material = Material(probe.Get(), true);
    ON_SimpleArray<const ON_Mesh*> meshes;
    ON_SimpleArray<int> faces;
    ASSERT_EQ(object->GetMeshes(ON::analysis_mesh, meshes, faces), 2);
    ON_SimpleArray<const ON_Mesh*> render;
    ASSERT_EQ(object->GetMeshes(ON::render_mesh, render), 0);
    probe->calls.clear();
    material->ComputeMappingNow(4, nullptr);
    ASSERT_EQ(probe->calls.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        const PassProbe::Call& call = probe->calls[static_cast<std::size_t>(i)];
        EXPECT_EQ(call.mode, 4);
        EXPECT_EQ(call.vertexCount, meshes[i]->VertexCount());
        EXPECT_EQ(call.faceIndex, faces[i]);
    }
}

// Without analysis meshes the render meshes are measured.
TEST_F(SpecialMaterialPass, WithoutAnalysisMeshesThePassRunsOverTheRenderMeshes) {
    auto probe = HevKrMakeRef<PassProbe>();
    auto material = Material(probe.Get(), false);
    ON_Mesh a, b;
    for (int i = 0; i < 4; ++i) a.SetVertex(i, ON_3dPoint(i, 0, 0));
    for (int i = 0; i < 5; ++i) b.SetVertex(i, ON_3dPoint(0, i, 0));
    a.SetQuad(0, 0, 1, 2, 3);
    b.SetTriangle(0, 0, 1, 2);
    b.SetTriangle(1, 2, 3, 4);
    ASSERT_TRUE(zh::SetObjectMeshes(*object, ON::render_mesh, {a, b}));
    ON_SimpleArray<const ON_Mesh*> none;
    ASSERT_EQ(object->GetMeshes(ON::analysis_mesh, none), 0);
    probe->calls.clear();
    material->ComputeMappingNow(5, nullptr);
    ASSERT_EQ(probe->calls.size(), 2u);
    EXPECT_EQ(probe->calls[0].vertexCount, 4);
    EXPECT_EQ(probe->calls[1].vertexCount, 5);
    EXPECT_EQ(probe->calls[0].mode, 5);
}

// An attached material lets each idle call publish the pending output: one
// event per idle call that follows a shading pass, none without one.
TEST_F(SpecialMaterialPass, IdleCallsPublishThePendingOutput) {
    struct Listener : HevKrEventSubscriber {
        int updates = 0;
        void OnUpdate(HevKrParUIUpdateOutput&, HevKrEventSender&, int) { ++updates; }
    } listener;
    auto probe = HevKrMakeRef<PassProbe>();
    auto material = Material(probe.Get(), false);
    HevKrUpdateValueControlImpl& control = HevKrUpdateValueControlImpl::Instance();
    listener.Subscribe(&control, HevKrParUIUpdateOutput(), &Listener::OnUpdate, 0);
    control.MarkPending();
    zh::App::RunIdle();
    EXPECT_EQ(listener.updates, 1);
    zh::App::RunIdle();
    EXPECT_EQ(listener.updates, 1);
    control.MarkPending();
    zh::App::RunIdle();
    EXPECT_EQ(listener.updates, 2);
    listener.UnsubscribeAll();
}

}  // namespace

namespace {

// A refresh (after a parameter changed) maps the meshes again on the next
// pass; without one, the meshes keep their coordinates.
TEST_F(SpecialMaterialPass, ARefreshMapsTheMeshesAgain) {
    auto probe = HevKrMakeRef<PassProbe>();
    auto material = Material(probe.Get(), true);
    auto& mode = HevKrShadedAnalysisModeImpl::GetInstance();
    mode.ApplyMappingsAll(nullptr);
    probe->calls.clear();
    mode.ApplyMappingsAll(nullptr);
    EXPECT_TRUE(probe->calls.empty()) << probe->calls.size() << " meshes mapped again without a change";
    material->Refresh();
    mode.ApplyMappingsAll(nullptr);
    EXPECT_EQ(probe->calls.size(), 2u);
}

}  // namespace
