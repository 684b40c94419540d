// The shaded analysis mode hands every analysis mesh the index in its brep of
// the face it was made from, so that a mapping measuring against faces uses
// the mesh's own face, on several threads.
#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <mutex>
#include <vector>

#include "analysis/shading/HevKrCurvatureMapping.h"
#include "analysis/shading/HevKrDepthMapping.h"
#include "analysis/shading/tests/ShadingFaces.h"
#include "host/services/HevKrShadedAnalysisModeImpl.h"
#include "host/services/HevKrSpecialMaterialImpl.h"
#include "model/document/HevKrFeatureInfo.h"
#include "platform/host/brep/rhino_brep_queries.h"
#include "platform/host/document/rhinoSdk.h"

namespace {

namespace fis = shading_faces;

// Records, per call, the face index and the first vertex.
class FaceIndexProbe : public HevKrDspMapping {
public:
    // Writes no texture coordinates and only records the call. An empty mesh is logged with the
    // unset point, because reading vertices[0] would run past its array.
    void computeMapping(int, int, const float*, int vertexCount, const float* vertices, int, const double*, float*,
                        int faceIndex, HevKrTopFace* face) override {
        // The mode may call the mapping from several threads at once, and an unguarded push_back
        // on the shared vector would be a data race.
        std::lock_guard<std::mutex> lock(mutex);
        calls.push_back({faceIndex, vertexCount > 0 ? ON_3dPoint(vertices[0], vertices[1], vertices[2])
                                                    : ON_3dPoint::UnsetPoint,
                         face != nullptr});
    }
    struct Call {
        int faceIndex;
        ON_3dPoint first;
        bool withFace;
    };
    std::mutex mutex;
    std::vector<Call> calls;
};

// Each test gets a new document holding one brep object with three curved faces. Their order in
// the body (cylinder 50, sphere 40, torus tube 15) is the order of the expected radii used below.
class ShadingFaceIndex : public ::testing::Test {
protected:
    void SetUp() override {
        zh::App::NewDocument();
        doc = RhinoApp().ActiveDoc();
        body = fis::MakeMultiFaceBody({fis::QuarterCylinder(50.0, 80.0), fis::SphereZone(40.0),
                                       fis::RotatedZ(fis::TorusPatch(60.0, 15.0), fis::kPi)});
        ASSERT_EQ(body.faces.size(), 3u);
        object = doc->AddBrepObject(*body.brep);
        ASSERT_NE(object, nullptr);
    }
    // The mode is one shared instance, so it is destroyed after each test to keep its flags and
    // attached materials from reaching the next one.
    void TearDown() override { HevKrShadedAnalysisModeImpl::Destroy(); }

    // The order matters: the material is attached and given its mapping before Remesh builds the
    // object's analysis meshes for it. The caller keeps the returned reference for as long as the
    // mode has to shade with the material.
    HevKrRefPtr<HevKrSpecialMaterialImpl> Material(HevKrDspMapping* mapping) {
        HevKrRefPtr<HevKrFeatureInfo> info = HevKrFeatureInfo::FromObject(object);
        auto material = HevKrMakeRef<HevKrSpecialMaterialImpl>(info.Get(), false);
        material->Attach(false);
        material->SetMapping(mapping, false);
        ON_MeshParameters mp;
        mp.m_tolerance = 0.5;
        HevKrShadedAnalysisModeImpl::GetInstance().Remesh(material.Get(), mp, nullptr);
        return material;
    }

    CRhinoDoc* doc = nullptr;
    fis::FaceBody body;
    const CRhinoObject* object = nullptr;
};

TEST_F(ShadingFaceIndex, EveryMeshComesWithTheIndexOfItsFace) {
    auto probe = HevKrMakeRef<FaceIndexProbe>();
    auto material = Material(probe.Get());
    auto& mode = HevKrShadedAnalysisModeImpl::GetInstance();
    mode.SetForceRemap(true);
    mode.ApplyMappingsAll(nullptr);
    // One call per face mesh: this probe gets no separate measuring call, unlike the depth mapping
    // in the last test.
    ASSERT_EQ(probe->calls.size(), 3u);
    // Threads may finish in any order, so the test counts indices instead of comparing a sequence.
    // Indices 0, 0, 2 would give {2, 0, 1} and fail.
    std::vector<int> seen(3, 0);
    const ON_Brep* brep = ON_Brep::Cast(object->Geometry());
    ASSERT_NE(brep, nullptr);
    for (const auto& call : probe->calls) {
        // Fatal checks, because the index is used next to address the counter and to pick a brep
        // face.
        ASSERT_GE(call.faceIndex, 0);
        ASSERT_LT(call.faceIndex, 3);
        ++seen[static_cast<std::size_t>(call.faceIndex)];
        EXPECT_FALSE(call.withFace);
        // The mesh's first vertex lies on the face of that index.
        std::unique_ptr<ON_Brep> single(brep->SubBrep(1, &call.faceIndex));
        ON_COMPONENT_INDEX ci;
        double s = 0, t = 0;
        ON_3dPoint q;
        // The brep searched holds just the one face, so the closest point cannot fall on a
        // neighbour and hide a wrong index.
        ASSERT_TRUE(RhinoBrepClosestPoint(*single, call.first, &ci, &s, &t, &q));
        EXPECT_LT(call.first.DistanceTo(q), 0.5) << call.faceIndex;
    }
    EXPECT_EQ(seen, std::vector<int>({1, 1, 1}));
    mode.SetForceRemap(false);
}

// The curvature mapping in the display loop, on 1 and 8 threads: each face's
// mesh shows that face's radius (50, 40, 15).
TEST_F(ShadingFaceIndex, CurvatureOfEachMeshIsThatOfItsOwnFace) {
    auto mapping = HevKrCurvatureMapping::Create();
    mapping->SetRadius2(100.0);
    mapping->SetBody(body.body);
    mapping->SetFaces(body.faces);
    auto material = Material(mapping.Get());
    auto& mode = HevKrShadedAnalysisModeImpl::GetInstance();
    // The OpenMP thread count outlives the test, so it is saved here and put back at the end.
    const int fromEnvironment = omp_get_max_threads();
    const double radii[3] = {50.0, 40.0, 15.0};
    for (int threads : {1, 8}) {
        omp_set_num_threads(threads);
        // Without the reset, the range found with 1 thread would still be there and the check with
        // 8 threads would prove nothing.
        mapping->ResetRange();
        mode.SetForceRemap(true);
        mode.ApplyMappingsAll(nullptr);
        mode.SetForceRemap(false);
        std::vector<ON_Mesh*> meshes;
        std::vector<int> faces;
        HevKrShadedAnalysisModeImpl::GetAnalysisMeshes(*object, meshes, faces);
        ASSERT_EQ(meshes.size(), 3u);
        for (std::size_t m = 0; m < meshes.size(); ++m) {
            // The meshes need not come in face order, so the expected radius is looked up through
            // the index returned beside each mesh.
            const int f = faces[m];
            ASSERT_EQ(meshes[m]->m_T.Count(), meshes[m]->m_V.Count());
            for (int i = 0; i < meshes[m]->m_T.Count(); ++i) {
                // With the radius setting at 100 the coordinate is radius / 200: 0.25 for the
                // cylinder, 0.2 for the sphere and 0.075 for the torus tube.
                ASSERT_NEAR(meshes[m]->m_T[i].x, radii[f] / 200.0, 1e-6) << threads << " face " << f << " " << i;
            }
        }
        // The extremes lie on different faces, so the range is right only if the results of all
        // meshes are merged.
        EXPECT_NEAR(mapping->GetMinimumValue(), 15.0, 1e-6);
        EXPECT_NEAR(mapping->GetMaximumValue(), 50.0, 1e-6);
    }
    omp_set_num_threads(fromEnvironment);
}

// A mapping with its enabled flag set (depth without a reference surface)
// gets its measuring call on every mesh before any mesh is shaded: the
// depth is measured from the lowest vertex of all the object's meshes.
TEST_F(ShadingFaceIndex, DepthIsMeasuredOverAllMeshesBeforeShading) {
    auto mapping = HevKrDepthMapping::Create();
    const double distances[5] = {10, 20, 30, 40, 120};
    ASSERT_TRUE(mapping->SetDistances(distances));
    // The plane's normal is Z, so depth is a plain difference of z values.
    mapping->SetPlane(KrxMatPlane(Krx3DPoint(), Krx3DVector(0, 0, 1)), false, true);
    auto material = Material(mapping.Get());
    auto& mode = HevKrShadedAnalysisModeImpl::GetInstance();
    const int fromEnvironment = omp_get_max_threads();
    // With several threads, a mesh shaded before the others were measured would use a lowest point
    // that is too high.
    omp_set_num_threads(8);
    mode.SetForceRemap(true);
    mode.ApplyMappingsAll(nullptr);
    mode.SetForceRemap(false);
    omp_set_num_threads(fromEnvironment);
    std::vector<ON_Mesh*> meshes;
    std::vector<int> faces;
    HevKrShadedAnalysisModeImpl::GetAnalysisMeshes(*object, meshes, faces);
    double lowest = HUGE_VAL;
    for (ON_Mesh* m : meshes)
        for (int i = 0; i < m->m_V.Count(); ++i) lowest = std::min(lowest, double(m->m_V[i].z));
    for (ON_Mesh* m : meshes) {
        ASSERT_EQ(m->m_T.Count(), m->m_V.Count());
        for (int i = 0; i < m->m_V.Count(); ++i) {
            const double d = m->m_V[i].z - lowest;
            // The coordinate grows linearly with depth and is capped at 1: depth 60 gives 5/12,
            // depth 120 gives 5/6, and from 144 on it stays at 1.
            ASSERT_NEAR(m->m_T[i].x, std::min(1.0, d / 120.0 * 5.0 / 6.0), 1e-6) << i;
        }
    }
}

}  // namespace
