// The shaded analysis mode on real analysis meshes: texture coordinates
// against a serial mapping of the same meshes, thread-count independence,
// cancel, the entry rules and the private texture folder.
#include <gtest/gtest.h>
#include <omp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>
#include <thread>

#include "analysis/shading/HevKrCurvatureMapping.h"
#include "analysis/shading/HevKrHighlightsMapping.h"
#include "framework/HevKrDspTexture.h"
#include "host/services/HevKrShadedAnalysisModeImpl.h"
#include "host/services/HevKrSpecialMaterialImpl.h"
#include "interaction/tools/HevKrUiServiceWindows.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrMessageFile.h"
#include "model/document/HevKrPartDocumentImpl.h"
#include "platform/host/algorithms/rhino_algorithms.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/display/rhinoSdkDisplayAttributes.h"
#include "platform/host/display/rhinoSdkDib.h"
#include "platform/host/display/rhinoSdkDisplayConduit.h"
#include "platform/host/display/rhinoSdkDisplayPipeline.h"
#include "analysis/shading/HevKrSpecialMaterial.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "platform/host/mesh/opennurbs_mesh.h"
#include "platform/host/ui/zh_input.h"
#include "testing/breps/OrvaneTestBreps.h"

namespace {

// Writes u = x + y + z of each vertex, v = the normal's z; records the
// vertices it saw and the threads it ran on.
class ProbeMapping : public HevKrDspMapping {
public:
    void computeMapping(int, int normalCount, const float* normals, int vertexCount, const float* vertices, int,
                        const double*, float* out, int, HevKrTopFace*) override {
        {
            std::lock_guard<std::mutex> lock(mutex);
            ++calls;
            threads.insert(std::this_thread::get_id());
            if (vertexCount > 0) firstVertex.assign(vertices, vertices + 3);
            if (normalCount > 0) firstNormal.assign(normals, normals + 3);
        }
        for (int i = 0; i < vertexCount; ++i) {
            out[2 * i] = vertices[3 * i] + vertices[3 * i + 1] + vertices[3 * i + 2];
            out[2 * i + 1] = normalCount == vertexCount ? normals[3 * i + 2] : 0.0f;
        }
    }
    bool IsViewDependent() const override { return viewDependent; }
    bool UpdateForView() override {
        ++viewUpdates;
        return viewDependent;
    }
    std::mutex mutex;
    int calls = 0;
    std::set<std::thread::id> threads;
    std::vector<float> firstVertex, firstNormal;
    bool viewDependent = false;
    std::atomic<int> viewUpdates{0};
};

class CancelAt : public HevKrLoopProgress {
public:
    explicit CancelAt(int k) : m_k(k) {}
    bool Progress(int done, int total) override {
        callers.insert(std::this_thread::get_id());
        lastDone = done;
        lastTotal = total;
        return done >= m_k;
    }
    std::set<std::thread::id> callers;
    int lastDone = 0, lastTotal = 0;

private:
    int m_k;
};

class ShadedAnalysisMode : public ::testing::Test {
protected:
    void SetUp() override {
        zh::App::NewDocument();
        doc = RhinoApp().ActiveDoc();
        for (auto kind : OrvaneTestBreps::AllKinds()) {
            twins.push_back(OrvaneTestBreps::Make(kind));
            objects.push_back(doc->AddBrepObject(*twins.back().brep));
            ASSERT_NE(objects.back(), nullptr);
        }
    }
    void TearDown() override { HevKrShadedAnalysisModeImpl::Destroy(); }

    HevKrRefPtr<HevKrSpecialMaterialImpl> Material(const CRhinoObject* object, bool allObjects,
                                                   HevKrDspMapping* mapping) {
        HevKrRefPtr<HevKrFeatureInfo> info = HevKrFeatureInfo::FromObject(object);
        auto material = HevKrMakeRef<HevKrSpecialMaterialImpl>(info.Get(), allObjects);
        material->Attach(false);
        material->SetMapping(mapping, false);
        return material;
    }

    static ON_MeshParameters Parameters(double tolerance) {
        ON_MeshParameters mp;
        mp.m_tolerance = tolerance;
        return mp;
    }

    // Every analysis mesh's texture coordinates, in object and face order.
    std::vector<std::vector<float>> Coordinates() const {
        std::vector<std::vector<float>> out;
        for (const CRhinoObject* object : objects) {
            std::vector<ON_Mesh*> meshes;
            HevKrShadedAnalysisModeImpl::GetAnalysisMeshes(*object, meshes);
            for (ON_Mesh* mesh : meshes) {
                const float* t = mesh->m_T.Count() ? &mesh->m_T.Array()->x : nullptr;
                out.emplace_back(t, t + 2 * mesh->m_T.Count());
            }
        }
        return out;
    }

    CRhinoDoc* doc = nullptr;
    std::vector<OrvaneTestBreps::Twins> twins;
    std::vector<const CRhinoObject*> objects;
};

TEST_F(ShadedAnalysisMode, HighlightCoordinatesEqualASerialMappingOfTheSameMeshes) {
    auto mapping = HevKrHighlightsMapping::Create();
    auto material = Material(objects[0], true, mapping.Get());
    auto& mode = HevKrShadedAnalysisModeImpl::GetInstance();
    mode.Remesh(material.Get(), Parameters(0.05), nullptr);
    mode.ApplyMappingsAll(nullptr);
    int meshCount = 0;
    for (const CRhinoObject* object : objects) {
        std::vector<ON_Mesh*> meshes;
        HevKrShadedAnalysisModeImpl::GetAnalysisMeshes(*object, meshes);
        ASSERT_EQ(static_cast<int>(meshes.size()), object->Geometry() ? ON_Brep::Cast(object->Geometry())->FaceCount()
                                                                        : 0);
        for (ON_Mesh* mesh : meshes) {
            ++meshCount;
            const int nV = mesh->m_V.Count();
            ASSERT_GT(nV, 0);
            ASSERT_EQ(mesh->m_T.Count(), nV);
            std::vector<float> serial(2 * static_cast<std::size_t>(nV));
            mapping->computeMapping(0, mesh->m_N.Count(), &mesh->m_N.Array()->x, nV, &mesh->m_V.Array()->x,
                                    mesh->m_S.Count(), mesh->m_S.Count() ? &mesh->m_S.Array()->x : nullptr,
                                    serial.data(), 0, nullptr);
            EXPECT_EQ(0, std::memcmp(serial.data(), &mesh->m_T.Array()->x, serial.size() * sizeof(float)));
        }
    }
    EXPECT_GT(meshCount, 4);
    EXPECT_FALSE(mode.IsMarked(objects[0]->RuntimeSerialNumber()));
}

TEST_F(ShadedAnalysisMode, OneAndEightThreadsGiveBitwiseEqualMeshesAndCoordinates) {
    auto mapping = HevKrHighlightsMapping::Create();
    auto material = Material(objects[0], true, mapping.Get());
    auto& mode = HevKrShadedAnalysisModeImpl::GetInstance();
    auto run = [&](int threads, double tolerance) {
        omp_set_num_threads(threads);
        mode.Remesh(material.Get(), Parameters(tolerance), nullptr);
        mode.MarkForMapping(material.Get());
        mode.ApplyMappingsAll(nullptr);
        std::vector<std::vector<float>> all = Coordinates();
        for (const CRhinoObject* object : objects) {
            std::vector<ON_Mesh*> meshes;
            HevKrShadedAnalysisModeImpl::GetAnalysisMeshes(*object, meshes);
            for (ON_Mesh* mesh : meshes) {
                const float* v = &mesh->m_V.Array()->x;
                all.emplace_back(v, v + 3 * mesh->m_V.Count());
            }
        }
        return all;
    };
    // The count the environment gave (OMP_NUM_THREADS in a second run).
    const int fromEnvironment = omp_get_max_threads();
    const auto reference = run(1, 0.02);
    for (int repeat = 0; repeat < 20; ++repeat) {
        EXPECT_EQ(run(8, 0.02), reference) << "repeat " << repeat;
    }
    EXPECT_EQ(run(fromEnvironment, 0.02), reference) << fromEnvironment << " threads";
    omp_set_num_threads(fromEnvironment);
}

TEST_F(ShadedAnalysisMode, CancelStopsLaterWorkButEveryItemCountsAndOnlyTheEnteringThreadReports) {
    const int n = 64;
    for (int threads : {1, 4}) {
        omp_set_num_threads(threads);
        std::vector<std::atomic<int>> worked(n);
        CancelAt progress(5);
        const std::thread::id entering = std::this_thread::get_id();
        // Items take a little while, so that every thread, the entering one
        // too, takes part before the loop is over.
        const bool finished = HevKrRunAnalysisLoop(n, &progress, [&](int i) {
            worked[i].fetch_add(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        });
        EXPECT_FALSE(finished);
        EXPECT_EQ(progress.callers, std::set<std::thread::id>{entering});
        EXPECT_EQ(progress.lastTotal, n);
        int done = 0;
        for (auto& w : worked) done += w.load();
        // The entering thread reported k and stopped the rest; other threads
        // may have started items before they saw the flag, never all of them.
        EXPECT_GE(done, threads == 1 ? 4 : 1);
        EXPECT_LT(done, n);
        if (threads == 1) {
            EXPECT_EQ(done, 4);
            // The window keeps being told after the cancel: the count reaches N.
            EXPECT_EQ(progress.lastDone, n);
        }
        // A second run completes them.
        std::atomic<int> second{0};
        const bool complete = HevKrRunAnalysisLoop(n, nullptr, [&](int) { second.fetch_add(1); });
        EXPECT_TRUE(complete);
        EXPECT_EQ(second.load(), n);
    }
}

TEST_F(ShadedAnalysisMode, ToleranceWithinOneHundredThousandthChangesNothing) {
    auto mapping = HevKrHighlightsMapping::Create();
    auto material = Material(objects[0], true, mapping.Get());
    auto& mode = HevKrShadedAnalysisModeImpl::GetInstance();
    ON_MeshParameters settings = doc->Properties().AnalysisMeshSettings();
    settings.m_tolerance = 0.5;
    doc->Properties().SetAnalysisMeshSettings(settings);
    const std::size_t before = zh::ObjectMeshRequests(*objects[1]).size();
    mode.SetMeshTolerance(0.5 + 1e-5 * 0.999, nullptr);
    EXPECT_EQ(zh::ObjectMeshRequests(*objects[1]).size(), before);
    mode.SetMeshTolerance(0.51, nullptr);
    EXPECT_GT(zh::ObjectMeshRequests(*objects[1]).size(), before);
    EXPECT_DOUBLE_EQ(doc->Properties().AnalysisMeshSettings().m_tolerance, 0.51);
    EXPECT_TRUE(objects[1]->InAnalysisMode(HevKrShadedAnalysisModeRHN::kModeId));
}

// The document meshes a result it replaces for the shading while the mode
// is registered (so that the result stays shaded), and no longer once the
// mode is gone.
TEST_F(ShadedAnalysisMode, TheDocumentKnowsTheModeWhileItIsRegistered) {
    HevKrShadedAnalysisModeImpl::GetInstance();
    EXPECT_EQ(HevKrPartDocumentImpl::GetShadedAnalysisModeId(), HevKrShadedAnalysisModeRHN::kModeId);
    HevKrShadedAnalysisModeImpl::Destroy();
    EXPECT_EQ(HevKrPartDocumentImpl::GetShadedAnalysisModeId(), ON_nil_uuid);
}

TEST_F(ShadedAnalysisMode, DocumentWithoutBrepsOpensNoProgress) {
    zh::App::NewDocument();
    CRhinoDoc* empty = RhinoApp().ActiveDoc();
    const CRhinoObject* curve = empty->AddCurveObject(ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0)));
    ASSERT_NE(curve, nullptr);
    auto material = Material(curve, true, nullptr);
    CancelAt progress(1000);
    HevKrShadedAnalysisModeImpl::GetInstance().Remesh(material.Get(), Parameters(0.1), &progress);
    EXPECT_TRUE(progress.callers.empty());
}

TEST_F(ShadedAnalysisMode, FirstApplyingEntryMapsAndUnmarkedObjectsNeedForce) {
    auto first = HevKrMakeRef<ProbeMapping>();
    auto second = HevKrMakeRef<ProbeMapping>();
    auto& mode = HevKrShadedAnalysisModeImpl::GetInstance();
    auto whole = Material(objects[0], true, first.Get());
    auto single = Material(objects[1], false, second.Get());
    mode.Remesh(whole.Get(), Parameters(0.1), nullptr);
    mode.ApplyMappingsAll(nullptr);
    EXPECT_GT(first->calls, 0);
    EXPECT_EQ(second->calls, 0);
    // Marks are cleared: nothing is mapped again until forced.
    const int calls = first->calls;
    mode.ApplyMappings(*objects[1]);
    EXPECT_EQ(first->calls, calls);
    mode.SetForceRemap(true);
    mode.ApplyMappings(*objects[1]);
    EXPECT_GT(first->calls, calls);
    // Switching force off marks the objects again.
    mode.SetForceRemap(false);
    EXPECT_TRUE(mode.IsMarked(objects[2]->RuntimeSerialNumber()));
    // A view-dependent mapping maps whatever the mark, and is updated once
    // per pass, before the loop.
    mode.ApplyMappingsAll(nullptr);
    first->viewDependent = true;
    const int before = first->calls;
    mode.ApplyMappingsAll(nullptr);
    EXPECT_GT(first->calls, before);
    EXPECT_EQ(first->viewUpdates.load(), 1);
}

TEST_F(ShadedAnalysisMode, MirrorFeedsMirroredVerticesAndWritesIntoTheMesh) {
    auto probe = HevKrMakeRef<ProbeMapping>();
    auto& mode = HevKrShadedAnalysisModeImpl::GetInstance();
    auto material = Material(objects[0], false, probe.Get());
    mode.Remesh(material.Get(), Parameters(0.1), nullptr);
    ON_Xform mirror = ON_Xform::IdentityTransformation;
    mirror[1][1] = -1.0;  // about the XZ plane
    mode.SetMirrorTransform(mirror);
    mode.SetMirror(true);
    mode.SetForceRemap(true);
    mode.ApplyMappings(*objects[0]);
    mode.SetMirror(false);
    std::vector<ON_Mesh*> meshes;
    HevKrShadedAnalysisModeImpl::GetAnalysisMeshes(*objects[0], meshes);
    ASSERT_FALSE(meshes.empty());
    ON_Mesh* last = meshes.back();
    ASSERT_EQ(probe->firstVertex.size(), 3u);
    EXPECT_EQ(probe->firstVertex[0], last->m_V[0].x);
    EXPECT_EQ(probe->firstVertex[1], -last->m_V[0].y);
    EXPECT_EQ(probe->firstNormal[1], -last->m_N[0].y);
    EXPECT_EQ(probe->firstNormal[2], last->m_N[0].z);
    ASSERT_EQ(last->m_T.Count(), last->m_V.Count());
    EXPECT_EQ(last->m_T[0].x, last->m_V[0].x - last->m_V[0].y + last->m_V[0].z);
}

// A triangulated sphere of radius 5 about (1, 2, 3) as a mesh would come
// from a file: its vertex normals along the radius, scaled by `length`.
ON_Mesh TriangulatedSphere(double length) {
    constexpr double kPi = 3.14159265358979323846;
    const int rings = 12, around = 24;
    ON_Mesh mesh;
    for (int a = 0; a <= rings; ++a) {
        const double phi = kPi * a / rings;
        for (int b = 0; b < around; ++b) {
            const double theta = 2.0 * kPi * b / around;
            const double n[3] = {std::sin(phi) * std::cos(theta), std::sin(phi) * std::sin(theta), std::cos(phi)};
            mesh.m_V.Append(ON_3fPoint(float(1 + 5 * n[0]), float(2 + 5 * n[1]), float(3 + 5 * n[2])));
            mesh.m_N.Append(ON_3fVector(float(length * n[0]), float(length * n[1]), float(length * n[2])));
        }
    }
    for (int a = 0; a < rings; ++a) {
        for (int b = 0; b < around; ++b) {
            const int i = a * around + b, j = a * around + (b + 1) % around;
            mesh.SetTriangle(mesh.m_F.Count(), i, j, j + around);
            mesh.SetTriangle(mesh.m_F.Count(), i, j + around, i + around);
        }
    }
    return mesh;
}

TEST_F(ShadedAnalysisMode, AMeshObjectIsShadedAsItsOwnTrianglesWhereOnlyNormalsAreRead) {
    constexpr double kPi = 3.14159265358979323846;
    auto& mode = HevKrShadedAnalysisModeImpl::GetInstance();
    const Krx3DDirection light(1.0, 2.0, 0.5);
    for (double length : {1.0, 0.5}) {
        SCOPED_TRACE(testing::Message() << "normals of length " << length);
        const ON_Mesh sphere = TriangulatedSphere(length);
        const CRhinoObject* object = doc->AddMeshObject(sphere);
        ASSERT_NE(object, nullptr);
        EXPECT_TRUE(mode.GetMode().ObjectSupportsAnalysisMode(object));
        auto highlights = HevKrHighlightsMapping::Create();
        highlights->SetAngleDistribution(true);
        highlights->SetFrame(Krx3DDirection(light.Cross(Krx3DVector(0, 0, 1))), light, false, true);
        auto material = Material(object, false, highlights.Get());
        EXPECT_TRUE(object->InAnalysisMode(HevKrShadedAnalysisModeRHN::kModeId));
        mode.Remesh(material.Get(), Parameters(0.05), nullptr);
        mode.SetForceRemap(true);
        mode.ApplyMappingsAll(nullptr);
        mode.SetForceRemap(false);
        std::vector<ON_Mesh*> meshes;
        HevKrShadedAnalysisModeImpl::GetAnalysisMeshes(*object, meshes);
        ASSERT_EQ(meshes.size(), 1u);
        const ON_Mesh& shaded = *meshes[0];
        ASSERT_EQ(shaded.m_V.Count(), sphere.m_V.Count());
        ASSERT_EQ(shaded.m_T.Count(), shaded.m_V.Count());
        for (int i = 0; i < shaded.m_V.Count(); ++i) {
            // The closed-form normal at the vertex: its offset from the centre.
            const double d[3] = {shaded.m_V[i].x - 1.0, shaded.m_V[i].y - 2.0, shaded.m_V[i].z - 3.0};
            const double r = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
            const double c = (d[0] * light[0] + d[1] * light[1] + d[2] * light[2]) / r;
            const double expected = std::acos(std::max(-1.0, std::min(1.0, c))) * 2.0 / kPi;
            EXPECT_NEAR(shaded.m_T[i].x, expected, 2e-6) << "vertex " << i;
        }
        material->Detach(0);
    }
    // The curvature shading needs the surface: the mesh object stays out of
    // the mode and gets no coordinates.
    const CRhinoObject* other = doc->AddMeshObject(TriangulatedSphere(1.0));
    auto curvature = HevKrCurvatureMapping::Create();
    auto material = Material(other, false, curvature.Get());
    EXPECT_FALSE(other->InAnalysisMode(HevKrShadedAnalysisModeRHN::kModeId));
    mode.Remesh(material.Get(), Parameters(0.05), nullptr);
    mode.SetForceRemap(true);
    mode.ApplyMappingsAll(nullptr);
    std::vector<ON_Mesh*> meshes;
    HevKrShadedAnalysisModeImpl::GetAnalysisMeshes(*other, meshes);
    for (const ON_Mesh* mesh : meshes) {
        EXPECT_EQ(mesh->m_T.Count(), 0);
    }
}

TEST_F(ShadedAnalysisMode, EntryRulesAndSupportTest) {
    auto& mode = HevKrShadedAnalysisModeImpl::GetInstance();
    auto whole = Material(objects[0], true, nullptr);
    auto again = Material(objects[2], true, nullptr);
    // Two document-wide materials of one document are one entry.
    ASSERT_EQ(mode.GetEntries().size(), 1u);
    EXPECT_EQ(mode.GetEntries()[0].Get(), again.Get());
    mode.DisableAnalysis(again.Get());
    EXPECT_FALSE(objects[1]->InAnalysisMode(HevKrShadedAnalysisModeRHN::kModeId));
    mode.EnableAnalysis(again.Get());
    EXPECT_TRUE(objects[1]->InAnalysisMode(HevKrShadedAnalysisModeRHN::kModeId));
    mode.Clear();
    EXPECT_TRUE(mode.GetEntries().empty());
    EXPECT_FALSE(objects[1]->InAnalysisMode(HevKrShadedAnalysisModeRHN::kModeId));

    const CRhinoObject* curve = doc->AddCurveObject(ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0)));
    EXPECT_TRUE(mode.GetMode().ObjectSupportsAnalysisMode(objects[0]));
    EXPECT_FALSE(mode.GetMode().ObjectSupportsAnalysisMode(curve));
    ON_wString name;
    mode.GetMode().GetAnalysisModeName(name);
    EXPECT_TRUE(name == ON_wString(u"ZorShadedAnalysis"));
    EXPECT_EQ(CRhinoVisualAnalysisMode::Mode(HevKrShadedAnalysisModeRHN::kModeId), &mode.GetMode());
}

// A document-wide material that ends its analysis takes its document out of
// the mode, as an object's material does: nothing stays striped, and the
// entries that stay keep their objects in the mode and map them.
TEST_F(ShadedAnalysisMode, ADetachedDocumentMaterialLeavesNothingInTheMode) {
    auto& mode = HevKrShadedAnalysisModeImpl::GetInstance();
    const auto inMode = [this](std::size_t i) { return objects[i]->InAnalysisMode(HevKrShadedAnalysisModeRHN::kModeId); };
    {
        auto whole = Material(objects[0], true, nullptr);
        for (std::size_t i = 0; i < objects.size(); ++i) EXPECT_TRUE(inMode(i)) << i;
        whole->Detach(0);
        EXPECT_TRUE(mode.GetEntries().empty());
        for (std::size_t i = 0; i < objects.size(); ++i) EXPECT_FALSE(inMode(i)) << i;
    }
    // Beside one object's analysis: that object stays, and its mapping is
    // the one that applies to it afterwards.
    auto mapping = HevKrMakeRef<ProbeMapping>();
    auto one = Material(objects[1], false, mapping.Get());
    auto whole = Material(objects[0], true, nullptr);
    ASSERT_EQ(mode.GetEntries().size(), 2u);
    whole->Detach(0);
    ASSERT_EQ(mode.GetEntries().size(), 1u);
    EXPECT_EQ(mode.GetEntries()[0].Get(), one.Get());
    EXPECT_TRUE(inMode(1));
    EXPECT_FALSE(inMode(0));
    EXPECT_FALSE(inMode(2));
    mode.Remesh(one.Get(), Parameters(0.05), nullptr);
    mode.SetForceRemap(true);
    mode.ApplyMappings(*objects[1]);
    EXPECT_GT(mapping->calls, 0);
    one->Detach(0);
    EXPECT_FALSE(inMode(1));
}

TEST_F(ShadedAnalysisMode, TextureGoesToAPrivateFolderRemovedAtTheEnd) {
    auto& mode = HevKrShadedAnalysisModeImpl::GetInstance();
    const std::string folder = mode.GetTextureFolder();
    ASSERT_FALSE(folder.empty());
    struct stat info {};
    ASSERT_EQ(lstat(folder.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(info.st_uid, getuid());
    // Every controller has its own folder, so nothing planted under the
    // file's name in a shared place is ever followed.
    EXPECT_EQ(std::filesystem::path(folder).parent_path(), std::filesystem::temp_directory_path());
    auto texture = HevKrMakeRef<HevKrDspTexture>(4, 4, 2, 4);
    texture->SetValid(true);
    auto material = Material(objects[0], true, nullptr);
    material->SetTexture(texture.Get(), true);
    ASSERT_NE(mode.GetTexture(), nullptr);
    const std::string written = ToUtf8StdString(HevKrWString(mode.GetTexture()->m_image_file_reference.FullPath()));
    EXPECT_EQ(written.rfind(folder, 0), 0u) << written;
    EXPECT_TRUE(std::filesystem::exists(written));
    // The display attributes of an object in the mode carry the texture.
    CDisplayPipelineAttributes attrs;
    mode.GetMode().SetUpDisplayAttributes(*objects[0], attrs);
    EXPECT_TRUE(attrs.m_pMaterial->m_FrontMaterial.m_bHasTexture);
    HevKrShadedAnalysisModeImpl::Destroy();
    EXPECT_FALSE(std::filesystem::exists(folder));
}

// The rendering analysis's materials are in rendering mode: the display
// then draws the texture of an object they shade as an environment map,
// and the texture of every other material by its coordinates. Switching the
// mode off (the highlights take the materials over) draws by coordinates
// again.
TEST_F(ShadedAnalysisMode, ObjectsOfARenderingMaterialDrawTheTextureAsAnEnvironment) {
    auto& mode = HevKrShadedAnalysisModeImpl::GetInstance();
    auto texture = HevKrMakeRef<HevKrDspTexture>(4, 4, 2, 4);
    texture->SetValid(true);
    auto plain = Material(objects[0], false, nullptr);
    auto rendering = Material(objects[1], false, nullptr);
    plain->SetTexture(texture.Get(), true);
    rendering->SetTexture(texture.Get(), true);
    ASSERT_NE(mode.GetTexture(), nullptr);
    const auto environmentOf = [&mode](const CRhinoObject& object) {
        CDisplayPipelineAttributes attrs;
        mode.GetMode().SetUpDisplayAttributes(object, attrs);
        EXPECT_TRUE(attrs.m_pMaterial->m_FrontMaterial.m_bHasTexture);
        return attrs.m_pMaterial->m_FrontMaterial.m_bEnvironmentMap;
    };
    EXPECT_FALSE(environmentOf(*objects[0]));
    EXPECT_FALSE(environmentOf(*objects[1]));
    rendering->SetRenderingMode(true);
    EXPECT_FALSE(environmentOf(*objects[0]));
    EXPECT_TRUE(environmentOf(*objects[1]));
    rendering->SetRenderingMode(false);
    EXPECT_FALSE(environmentOf(*objects[1]));
    plain->Detach(0);
    rendering->Detach(0);
}

// A mapping that gathers the range of its values (here the vertices' z)
// with plain members, as a colour-scale analysis does; it notes how many of
// its computations ran at once.
class RangeMapping : public HevKrDspMapping {
public:
    void computeMapping(int, int, const float*, int vertexCount, const float* vertices, int, const double*, float* out,
                        int, HevKrTopFace*) override {
        const int now = ++running;
        int seen = mostAtOnce.load();
        while (now > seen && !mostAtOnce.compare_exchange_weak(seen, now)) {
        }
        for (int i = 0; i < vertexCount; ++i) {
            const double z = vertices[3 * i + 2];
            if (!m_hasRange || z < m_lowerBound) m_lowerBound = z;
            if (!m_hasRange || z > m_upperBound) m_upperBound = z;
            m_hasRange = true;
            out[2 * i] = static_cast<float>(z);
            out[2 * i + 1] = 0.0f;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        --running;
    }
    bool GathersRange() const override { return true; }
    std::atomic<int> running{0};
    std::atomic<int> mostAtOnce{0};
};

// The range race: the objects of a document entry are mapped on eight
// threads through one mapping; one that gathers its range computes one
// mesh at a time, and its bounds are those of every vertex mapped.
TEST_F(ShadedAnalysisMode, AMappingThatGathersItsRangeComputesOneMeshAtATime) {
    auto mapping = HevKrMakeRef<RangeMapping>();
    auto material = Material(objects[0], true, mapping.Get());
    auto& mode = HevKrShadedAnalysisModeImpl::GetInstance();
    const int fromEnvironment = omp_get_max_threads();
    omp_set_num_threads(8);
    mode.Remesh(material.Get(), Parameters(0.05), nullptr);
    mode.SetForceRemap(true);
    mode.ApplyMappingsAll(nullptr);
    omp_set_num_threads(fromEnvironment);
    EXPECT_EQ(mapping->mostAtOnce.load(), 1);
    double low = 0.0, high = 0.0;
    bool any = false;
    for (const CRhinoObject* object : objects) {
        std::vector<ON_Mesh*> meshes;
        HevKrShadedAnalysisModeImpl::GetAnalysisMeshes(*object, meshes);
        for (ON_Mesh* mesh : meshes) {
            for (int i = 0; i < mesh->m_V.Count(); ++i) {
                const double z = mesh->m_V[i].z;
                low = any ? std::min(low, z) : z;
                high = any ? std::max(high, z) : z;
                any = true;
            }
        }
    }
    ASSERT_TRUE(any);
    ASSERT_TRUE(mapping->HasRange());
    EXPECT_EQ(mapping->GetLowerBound(), low);
    EXPECT_EQ(mapping->GetUpperBound(), high);
}

// The texts printed on the command line that hold the part.
int ShadedPrinted(const std::string& part) {
    int count = 0;
    for (const std::u16string& text : zh::App::PrintedTexts()) {
        count += ToUtf8StdString(HevKrWString(text.c_str())).find(part) != std::string::npos;
    }
    return count;
}

// A file planted in the private folder under the texture's name (a link to
// a file of the user's) is replaced, never written through.
TEST_F(ShadedAnalysisMode, ALinkPlantedUnderTheTexturesNameIsNeverFollowed) {
    auto& mode = HevKrShadedAnalysisModeImpl::GetInstance();
    const std::filesystem::path folder = mode.GetTextureFolder();
    ASSERT_FALSE(folder.empty());
    const std::filesystem::path victim =
        std::filesystem::temp_directory_path() / ("shd-victim-" + std::to_string(::getpid()));
    {
        std::ofstream(victim) << "the user's file";
    }
    const std::filesystem::path planted = folder / "HighlightsTexture.bmp";
    std::filesystem::create_symlink(victim, planted);
    auto texture = HevKrMakeRef<HevKrDspTexture>(4, 4, 2, 4);
    texture->SetValid(true);
    auto material = Material(objects[0], true, nullptr);
    material->SetTexture(texture.Get(), true);
    ASSERT_NE(mode.GetTexture(), nullptr);
    EXPECT_EQ(ToUtf8StdString(HevKrWString(mode.GetTexture()->m_image_file_reference.FullPath())), planted.string());
    EXPECT_FALSE(std::filesystem::is_symlink(planted));
    EXPECT_TRUE(std::filesystem::is_regular_file(planted));
    std::ifstream in(victim);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the user's file");
    std::filesystem::remove(victim);
}

// Without a temporary folder to make its own in, the mode still shows the
// analysis, without the texture, and says why once.
TEST_F(ShadedAnalysisMode, WithoutATemporaryFolderTheTextureIsLeftOutAndTheUserTold) {
    HevKrShadedAnalysisModeImpl::Destroy();
    const char* old = std::getenv("TMPDIR");
    const std::string kept = old ? old : "";
    ::setenv("TMPDIR", "/nonexistent/orvane-no-temporary-folder", 1);
    zh::App::ClearPrintedTexts();
    auto& mode = HevKrShadedAnalysisModeImpl::GetInstance();
    EXPECT_TRUE(mode.GetTextureFolder().empty());
    auto material = Material(objects[0], true, nullptr);
    for (int i = 0; i < 3; ++i) {
        auto texture = HevKrMakeRef<HevKrDspTexture>(4, 4, 2, 4);
        texture->SetValid(true);
        material->SetTexture(texture.Get(), true);
    }
    EXPECT_EQ(mode.GetTexture(), nullptr);
    EXPECT_EQ(ShadedPrinted("no private temporary folder"), 1);
    EXPECT_TRUE(objects[1]->InAnalysisMode(HevKrShadedAnalysisModeRHN::kModeId));
    material->Detach(0);
    HevKrShadedAnalysisModeImpl::Destroy();
    if (old) {
        ::setenv("TMPDIR", kept.c_str(), 1);
    } else {
        ::unsetenv("TMPDIR");
    }
}

// A mesh the tessellation cannot make is counted in the loop and reported
// once after it, with the count; the other objects get their meshes.
TEST_F(ShadedAnalysisMode, FailedMeshesAreReportedOnceAfterTheLoop) {
    auto material = Material(objects[0], true, nullptr);
    zh::App::ClearPrintedTexts();
    zh::PreparedResult fails;
    fails.value = 0;
    zh::PrepareNextResult(zh::HostOp::MeshBrepFaces, std::move(fails));
    const double tolerance = doc->Properties().AnalysisMeshSettings().m_tolerance == 0.05 ? 0.07 : 0.05;
    HevKrMaterialDispControlImpl::Instance().CreateMeshes(tolerance, nullptr);
    EXPECT_FALSE(zh::HasPreparedResult(zh::HostOp::MeshBrepFaces));
    EXPECT_EQ(ShadedPrinted("analysis meshes could not be made"), 1);
    EXPECT_EQ(ShadedPrinted("1 analysis meshes could not be made"), 1);
    int meshed = 0;
    for (const CRhinoObject* object : objects) {
        std::vector<ON_Mesh*> meshes;
        HevKrShadedAnalysisModeImpl::GetAnalysisMeshes(*object, meshes);
        meshed += !meshes.empty();
    }
    EXPECT_EQ(meshed, static_cast<int>(objects.size()) - 1);
    // A run where every mesh is made says nothing.
    zh::App::ClearPrintedTexts();
    HevKrMaterialDispControlImpl::Instance().CreateMeshes(tolerance + 0.01, nullptr);
    EXPECT_EQ(ShadedPrinted("could not be made"), 0);
}

TEST_F(ShadedAnalysisMode, AFrameDrawsTheAnalysisMeshesWithTheTextureAndTheirCoordinates) {
    HevKrInstallShadingHost();
    // Stripes: red where u < 0.5 of the texture, blue elsewhere.
    auto texture = HevKrMakeRef<HevKrDspTexture>(8, 8, 2, 4);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            std::uint8_t* p = texture->GetData() + 4 * (y * 8 + x);
            p[0] = x < 4 ? 255 : 0;
            p[1] = 0;
            p[2] = x < 4 ? 0 : 255;
            p[3] = 255;
        }
    }
    texture->SetValid(true);
    auto mapping = HevKrHighlightsMapping::Create();
    HevKrSpecialMaterial material(HevKrFeatureInfo::FromObject(objects[0]), true);
    ASSERT_TRUE(material.HasImpl());
    material.Attach(false);
    material.SetMapping(mapping, false);
    material.SetTexture(texture, true);
    HevKrGetShadingHostServices()->CreateTessellation(0.05);
    HevKrShadedAnalysisModeImpl::GetInstance().ApplyMappingsAll(nullptr);

    ON_SimpleArray<CRhinoView*> views;
    doc->GetViewList(views);
    ASSERT_GT(views.Count(), 0);
    CRhinoDisplayPipeline pipeline(views[0]->ActiveViewport());
    zh::DrawViewFrame(*views[0], pipeline);
    int textured = 0;
    for (const zh::DrawCall& call : zh::DrawCalls(pipeline)) {
        if (call.kind != zh::DrawCall::shaded_mesh || call.object_ptr != objects[0]) continue;
        ASSERT_NE(call.texture, nullptr);
        ASSERT_EQ(call.texture->Width(), 8);
        // The bitmap the display reads is the analysis image.
        EXPECT_EQ(call.texture->GetPixel(0, 0).Red(), 255);
        EXPECT_EQ(call.texture->GetPixel(7, 0).Blue(), 255);
        ASSERT_EQ(call.texture_coordinates.size(), call.points.size());
        ++textured;
    }
    std::vector<ON_Mesh*> meshes;
    HevKrShadedAnalysisModeImpl::GetAnalysisMeshes(*objects[0], meshes);
    EXPECT_EQ(textured, static_cast<int>(meshes.size()));
    EXPECT_GT(textured, 0);
    // Detached, the document-wide material takes its objects out of the mode.
    material.Detach(0);
    EXPECT_FALSE(objects[0]->InAnalysisMode(HevKrShadedAnalysisModeRHN::kModeId));
    EXPECT_TRUE(HevKrShadedAnalysisModeImpl::GetInstance().GetEntries().empty());
    HevKrUninstallShadingHost();
}

// The user interface's progress window as the loops see it: made by the
// installed factory, told from the entering thread only, and its Cancel
// stops the later work.
struct ShadedProgressRecord {
    std::string title, label;
    std::vector<double> fractions;
    std::set<std::thread::id> callers;
    int cancelFrom = 0;  // answer Cancel from this call on (0: never)
    int made = 0;
};
ShadedProgressRecord& ShadedProgress() {
    static ShadedProgressRecord record;
    return record;
}

class ShadedProgressWindowDouble : public HevKrProgressCallbackInterface {
public:
    ShadedProgressWindowDouble() { ++ShadedProgress().made; }
    bool SetProgress(double fraction) override {
        ShadedProgressRecord& r = ShadedProgress();
        r.fractions.push_back(fraction);
        r.callers.insert(std::this_thread::get_id());
        return r.cancelFrom > 0 && static_cast<int>(r.fractions.size()) >= r.cancelFrom;
    }
    void SetTitle(const char* title) override { ShadedProgress().title = title; }
    void SetLabel(const char* label) override { ShadedProgress().label = label; }
    void DisableCancel() override {}
};

TEST_F(ShadedAnalysisMode, TheProgressWindowOfTheInterfaceFollowsAndCancelsTheLoops) {
    ShadedProgress() = ShadedProgressRecord();
    SetProgressWindowFactory(
        new HevKrSimpleFabricForwardArg<HevKrProgressCallbackInterface, ShadedProgressWindowDouble>());
    auto mapping = HevKrHighlightsMapping::Create();
    auto material = Material(objects[0], true, mapping.Get());
    auto& mode = HevKrShadedAnalysisModeImpl::GetInstance();
    const int fromEnvironment = omp_get_max_threads();
    omp_set_num_threads(4);

    // Meshes made again for a new tolerance, in the window "Create Meshes".
    HevKrShadingHostServicesImpl services;
    const double tolerance = doc->Properties().AnalysisMeshSettings().m_tolerance == 0.05 ? 0.06 : 0.05;
    HevKrMaterialDispControlImpl::Instance().CreateMeshes(tolerance, &services);
    const ShadedProgressRecord& r = ShadedProgress();
    EXPECT_EQ(r.made, 1);
    EXPECT_EQ(r.title, "Create Meshes");
    EXPECT_EQ(r.label, "Create Meshes ...");
    const auto expectRising = [](const std::vector<double>& fractions) {
        for (std::size_t i = 0; i < fractions.size(); ++i) {
            EXPECT_GT(fractions[i], 0.0);
            EXPECT_LE(fractions[i], 1.0);
            if (i > 0) {
                EXPECT_GT(fractions[i], fractions[i - 1]);
            }
        }
    };
    // The dynamic schedule may hand the entering thread no object at all,
    // and then the window hears nothing; no other thread ever reaches it.
    EXPECT_TRUE(r.callers.empty() || r.callers == std::set<std::thread::id>{std::this_thread::get_id()});
    expectRising(r.fractions);
    // On one thread the entering thread reports every object, up to the end.
    omp_set_num_threads(1);
    ShadedProgress() = ShadedProgressRecord();
    HevKrMaterialDispControlImpl::Instance().CreateMeshes(tolerance == 0.05 ? 0.06 : 0.05, &services);
    ASSERT_EQ(r.fractions.size(), objects.size());
    EXPECT_EQ(r.callers, std::set<std::thread::id>{std::this_thread::get_id()});
    expectRising(r.fractions);
    EXPECT_EQ(r.fractions.back(), 1.0);
    for (const CRhinoObject* object : objects) {
        std::vector<ON_Mesh*> meshes;
        HevKrShadedAnalysisModeImpl::GetAnalysisMeshes(*object, meshes);
        EXPECT_FALSE(meshes.empty());
    }

    // A window that answers Cancel at once: on one thread no object is
    // mapped; a second update without cancel maps them all.
    omp_set_num_threads(1);
    ShadedProgress().cancelFrom = 1;
    std::unique_ptr<HevKrProgressCallbackInterface> window = services.CreateProgress();
    ASSERT_TRUE(window);
    material->UpdateMappings(window.get());
    int unmapped = 0;
    for (const CRhinoObject* object : objects) {
        unmapped += mode.IsMarked(object->RuntimeSerialNumber());
    }
    EXPECT_EQ(unmapped, static_cast<int>(objects.size()));
    ShadedProgress().cancelFrom = 0;
    material->UpdateMappings(window.get());
    for (const CRhinoObject* object : objects) {
        EXPECT_FALSE(mode.IsMarked(object->RuntimeSerialNumber()));
    }
    omp_set_num_threads(fromEnvironment);
    SetProgressWindowFactory(nullptr);
}

TEST_F(ShadedAnalysisMode, TheMeshesProgressSpeaksTheMessageFilesLanguageInItsWindowAndItsLines) {
    // The window's title and label, and the lines a macro run prints for
    // each tenth, in the language of the message files in use.
    const char* data = std::getenv("ORVANE_TEST_DATA");
    const std::filesystem::path tests =
        data != nullptr ? std::filesystem::path(data).parent_path() : std::filesystem::path(__FILE__).parent_path();
    const std::filesystem::path messages = tests / ".." / ".." / ".." / "Resources" / "NlsFiles";
    const std::filesystem::path before = GetNlsFolder();
    struct Case {
        const char* language;
        const char* title;
        const char* label;
    };
    const Case cases[] = {{"english", "Create Meshes", "Create Meshes ..."},
                          {"german", "Netze erzeugen", "Netze erzeugen ..."}};
    SetProgressWindowFactory(
        new HevKrSimpleFabricForwardArg<HevKrProgressCallbackInterface, ShadedProgressWindowDouble>());
    auto mapping = HevKrHighlightsMapping::Create();
    auto material = Material(objects[0], true, mapping.Get());
    HevKrShadingHostServicesImpl services;
    double tolerance = doc->Properties().AnalysisMeshSettings().m_tolerance == 0.05 ? 0.06 : 0.05;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        SetNlsFolder(messages / c.language);
        ShadedProgress() = ShadedProgressRecord();
        // As in a macro run: a script drives the host.
        zh::ScriptQueue queue;
        zh::InputDriverScope scope(queue);
        RhinoApp().CaptureCommandWindowPrint(true);
        HevKrMaterialDispControlImpl::Instance().CreateMeshes(tolerance, &services);
        tolerance = tolerance == 0.05 ? 0.06 : 0.05;
        ON_ClassArray<ON_wString> printed;
        RhinoApp().CommandWindowCapturedStrings(printed, true);
        RhinoApp().CaptureCommandWindowPrint(false);
        EXPECT_EQ(ShadedProgress().title, c.title);
        EXPECT_EQ(ShadedProgress().label, c.label);
        int lines = 0;
        for (int i = 0; i < printed.Count(); ++i) {
            const std::string line = printed[i].ToUtf8();
            if (line.find('%') == std::string::npos) continue;
            ++lines;
            EXPECT_EQ(line.rfind(std::string(c.label) + " ", 0), 0u) << line;
        }
        EXPECT_GT(lines, 0);
    }
    SetNlsFolder(before);
    SetProgressWindowFactory(nullptr);
}

}  // namespace

// What the views show inside every triangle of the real analysis meshes: the
// vertex coordinates interpolated at the triangle's middle and sampled with
// the mirror at the texture's edges, against the value of the face's own
// normal there (the surface evaluated at the middle's surface parameters,
// folded as the stripes are: |n . D| or its angle). The light is tilted, so
// the line where the cylinder's normal turns perpendicular to it runs through
// the mesh; triangles across it showed a cut-off stripe before.
TEST_F(ShadedAnalysisMode, StripesInsideEveryTriangleFollowTheSurfaceAcrossTheFold) {
    for (const bool angle : {false, true}) {
        SCOPED_TRACE(angle ? "angle distribution" : "cosine");
        auto mapping = HevKrHighlightsMapping::Create();
        const double s3 = 1.0 / std::sqrt(3.0), s2 = 1.0 / std::sqrt(2.0);
        const Krx3DDirection light(s3, s3, s3);
        mapping->SetFrame(Krx3DDirection(s2, -s2, 0.0), light, false, true);
        mapping->SetAngleDistribution(angle);
        auto material = Material(objects[0], true, mapping.Get());
        auto& mode = HevKrShadedAnalysisModeImpl::GetInstance();
        mode.Remesh(material.Get(), Parameters(0.01), nullptr);
        mode.ApplyMappingsAll(nullptr);
        int acrossTheFold = 0;
        // The worst miss in the triangles across the fold.
        double worstAcross = 0.0;
        for (std::size_t k = 0; k < objects.size(); ++k) {
            const ON_Brep* brep = ON_Brep::Cast(objects[k]->Geometry());
            ASSERT_NE(brep, nullptr);
            std::vector<ON_Mesh*> meshes;
            HevKrShadedAnalysisModeImpl::GetAnalysisMeshes(*objects[k], meshes);
            ASSERT_EQ(static_cast<int>(meshes.size()), brep->FaceCount());
            for (int fi = 0; fi < brep->FaceCount(); ++fi) {
                const ON_Mesh& mesh = *meshes[static_cast<std::size_t>(fi)];
                const ON_BrepFace& face = brep->m_F[fi];
                ASSERT_EQ(mesh.m_S.Count(), mesh.m_V.Count());
                ASSERT_EQ(mesh.m_T.Count(), mesh.m_V.Count());
                for (int t = 0; t < mesh.m_F.Count(); ++t) {
                    const int* vi = mesh.m_F[t].vi;
                    double u = 0.0, v = 0.0, s = 0.0;
                    double lowest = 1e9, highest = -1e9;
                    for (int c = 0; c < 3; ++c) {
                        u += mesh.m_S[vi[c]].x / 3.0;
                        v += mesh.m_S[vi[c]].y / 3.0;
                        s += mesh.m_T[vi[c]].x / 3.0;
                        const ON_3fVector& n = mesh.m_N[vi[c]];
                        const double d = n.x * light[0] + n.y * light[1] + n.z * light[2];
                        lowest = std::min(lowest, d);
                        highest = std::max(highest, d);
                    }
                    ON_3dPoint p;
                    ON_3dVector n;
                    ASSERT_TRUE(face.SurfaceOf()->EvNormal(u, v, p, n));
                    if (face.m_bRev) n = -n;
                    double truth = std::fabs(n.x * light[0] + n.y * light[1] + n.z * light[2]);
                    if (angle) truth = std::acos(std::min(1.0, truth)) * 2.0 / 3.14159265358979323846;
                    const double whole = std::floor(s);
                    const double shown = static_cast<long long>(whole) % 2 != 0 ? 1.0 - (s - whole) : s - whole;
                    if (lowest < 0.0 && highest > 0.0) {
                        worstAcross = std::max(worstAcross, std::fabs(shown - truth));
                        ++acrossTheFold;
                    }
                }
            }
        }
        EXPECT_GT(acrossTheFold, 10);
        // A stripe at density 50 spans 0.02 of the coordinate; a triangle
        // across the fold with its coordinates folded missed by about that.
        EXPECT_LT(worstAcross, 0.005);
        HevKrShadedAnalysisModeImpl::Destroy();
    }
}
