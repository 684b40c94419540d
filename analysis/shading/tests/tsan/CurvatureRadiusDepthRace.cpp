// Maps disjoint meshes with the curvature (plain and head impact), radius
// (box, range and shading passes) and depth (measuring, shading and
// collecting passes) mappings from 8 threads at once and compares with one
// thread, bit for bit. Built with ThreadSanitizer by scripts/test-tsan.sh: a
// data race fails the run. The faces are prepared before the threads start,
// as the display does.
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "analysis/shading/HevKrCurvatureMapping.h"
#include "analysis/shading/HevKrDepthMapping.h"
#include "analysis/shading/HevKrRadiusMapping.h"
#include "analysis/shading/tests/MapOnThreads.h"
#include "analysis/shading/tests/ShadingFaces.h"

namespace {

// One mesh flattened for computeMapping: three floats for a vertex or a normal, two doubles for a
// parameter pair.
struct RaceMesh {
    std::vector<float> vertices, normals;
    std::vector<double> parameters;
    int faceIndex = 0;
};

// Makes eight copies of each face's mesh, all with that face's index, so that different threads
// can map the same face at the same time. The copies share no arrays. With three meshes from the
// body this gives 24 entries, and entry 4 is the second copy of face 1.
std::vector<RaceMesh> RaceMeshes(const shading_faces::FaceBody& body, bool withParameters) {
    std::vector<RaceMesh> out;
    const auto meshes = shading_faces::Meshes(*body.brep, 1.0);
    for (int copy = 0; copy < 8; ++copy) {
        for (std::size_t f = 0; f < meshes.size(); ++f) {
            const ON_Mesh& mesh = *meshes[f];
            RaceMesh m;
            // The position in the list serves as the face index, so Meshes must return the meshes
            // in the order of the body's faces.
            m.faceIndex = static_cast<int>(f);
            for (int i = 0; i < mesh.m_V.Count(); ++i) m.vertices.insert(m.vertices.end(), {mesh.m_V[i].x, mesh.m_V[i].y, mesh.m_V[i].z});
            for (int i = 0; i < mesh.m_N.Count(); ++i) m.normals.insert(m.normals.end(), {mesh.m_N[i].x, mesh.m_N[i].y, mesh.m_N[i].z});
            // Without parameters the array stays empty, and RaceMap then passes a count of 0 and a
            // null pointer.
            if (withParameters) {
                for (int i = 0; i < mesh.m_S.Count(); ++i) m.parameters.insert(m.parameters.end(), {mesh.m_S[i].x, mesh.m_S[i].y});
            }
            out.push_back(std::move(m));
        }
    }
    return out;
}

// Maps one mesh into two floats per vertex. The vertex count is also passed as the normal count,
// so a mesh needs one normal per vertex. A measuring call passes no normals at all.
std::vector<float> RaceMap(HevKrDspMapping& mapping, int mode, const RaceMesh& m, bool measure = false) {
    const int n = static_cast<int>(m.vertices.size() / 3);
    const int nS = static_cast<int>(m.parameters.size() / 2);
    // The -1 fill gives entries that the mapping leaves unwritten the same value in every run, so
    // they compare equal.
    std::vector<float> out(2 * static_cast<std::size_t>(n), -1.0f);
    mapping.computeMapping(mode, measure ? 0 : n, measure ? nullptr : m.normals.data(), n, m.vertices.data(), nS,
                           nS > 0 ? m.parameters.data() : nullptr, out.data(), m.faceIndex, nullptr);
    return out;
}

// Stops at the first differing mesh and returns 1, so a comparison adds at most one failure
// however many meshes differ. The comparison is of bytes: 0.0 and -0.0 count as different. The
// list b must be at least as long as a.
int Compare(const char* name, const std::vector<std::vector<float>>& a, const std::vector<std::vector<float>>& b) {
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].size() != b[i].size() || std::memcmp(a[i].data(), b[i].data(), a[i].size() * sizeof(float)) != 0) {
            std::printf("%s: mesh %zu differs\n", name, i);
            return 1;
        }
    }
    return 0;
}

}  // namespace

int main() {
    shading_faces::FaceBody body = shading_faces::MakeMultiFaceBody(
        {shading_faces::QuarterCylinder(50.0, 80.0), shading_faces::SphereZone(40.0), shading_faces::Bicubic()});
    int failures = 0;
    for (bool withParameters : {true, false}) {
        const std::vector<RaceMesh> meshes = RaceMeshes(body, withParameters);
        for (bool head : {false, true}) {
            // Each run makes its own mapping, so nothing gathered with one thread carries over to
            // eight, and the order in which Compare's two arguments are evaluated does not matter.
            auto run = [&](int threads) {
                auto mapping = HevKrCurvatureMapping::Create();
                mapping->SetBody(body.body);
                mapping->SetFaces(body.faces);
                mapping->SetHeadImpact(head);
                mapping->SetRadius1(45.0);
                mapping->ResetRange();
                return MapOnThreads(meshes, threads, [&](const RaceMesh& m) { return RaceMap(*mapping, 0, m); });
            };
            failures += Compare(head ? "curvature, head impact" : "curvature", run(1), run(8));
        }
        // Three passes over one mapping, in this order: mode 5 after the vertex box is cleared,
        // mode 4 after the radius range is reset, then mode 0. The output of the first two is
        // dropped; what they leave in the mapping can show only through the last.
        auto radius = [&](int threads) {
            auto mapping = HevKrRadiusMapping::Create();
            mapping->SetFaces(body.faces);
            mapping->SetReferencePlane(KrxMatPlane(Krx3DPoint(), Krx3DVector(0.0, 0.3, 1.0)));
            mapping->ClearVertexBox();
            MapOnThreads(meshes, threads, [&](const RaceMesh& m) { return RaceMap(*mapping, 5, m); });
            mapping->ResetRadiusRange();
            MapOnThreads(meshes, threads, [&](const RaceMesh& m) { return RaceMap(*mapping, 4, m); });
            return MapOnThreads(meshes, threads, [&](const RaceMesh& m) { return RaceMap(*mapping, 0, m); });
        };
        failures += Compare("radius", radius(1), radius(8));
        // The measuring pass and the mode 3 pass run before the final shading on the same mapping,
        // and only the final output is compared.
        auto depth = [&](int threads) {
            auto mapping = HevKrDepthMapping::Create();
            mapping->SetPlane(KrxMatPlane(Krx3DPoint(), Krx3DVector(0.2, 0.1, 1.0)), false, true);
            MapOnThreads(meshes, threads, [&](const RaceMesh& m) { return RaceMap(*mapping, 0, m, true); });
            MapOnThreads(meshes, threads, [&](const RaceMesh& m) { return RaceMap(*mapping, 3, m); });
            return MapOnThreads(meshes, threads, [&](const RaceMesh& m) { return RaceMap(*mapping, 0, m); });
        };
        failures += Compare("depth", depth(1), depth(8));
    }
    std::printf("%d failed\n", failures);
    // Each round of the outer loop makes four comparisons, so the count runs from 0 to 8.
    return failures == 0 ? 0 : 1;
}
