// Curvature shading on 10^6 vertices with surface parameters (a bicubic and
// a rational torus patch, 1000 meshes of 1000 vertices each), against the
// principal curvatures of OpenCASCADE's GeomLProp_SLProps at the same
// parameters on the surfaces' twins, in the same run. Goal: at most 1.5x the
// peer on one thread. The mapping is also timed on 1, 2, 4 and 8 threads
// (meshes shared out round robin, as the display's loop does).
//
// The machine may be shared: pin the run to one core for the one-thread
// figures (taskset -c N) and repeat; the thread counts mean little when
// other programs hold the cores.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>
#include <vector>

#include "analysis/shading/HevKrCurvatureMapping.h"
#include "analysis/shading/tests/ShadingFaces.h"

namespace {

struct BenchMesh {
    std::vector<float> vertices, normals;
    std::vector<double> parameters;
    std::vector<float> out;
};

double Seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::vector<BenchMesh> MakeMeshes(const ON_Surface& surface, int meshCount, int perMesh) {
    std::vector<BenchMesh> meshes(static_cast<std::size_t>(meshCount));
    const ON_Interval du = surface.Domain(0), dv = surface.Domain(1);
    const int side = static_cast<int>(std::sqrt(static_cast<double>(meshCount) * perMesh)) + 1;
    int k = 0;
    for (BenchMesh& mesh : meshes) {
        for (int i = 0; i < perMesh; ++i, ++k) {
            const double u = du.ParameterAt((k % side + 0.5) / side), v = dv.ParameterAt((k / side + 0.5) / side);
            ON_3dPoint p;
            ON_3dVector n;
            surface.EvNormal(u, v, p, n);
            mesh.parameters.insert(mesh.parameters.end(), {u, v});
            mesh.vertices.insert(mesh.vertices.end(), {float(p.x), float(p.y), float(p.z)});
            mesh.normals.insert(mesh.normals.end(), {float(n.x), float(n.y), float(n.z)});
        }
        mesh.out.assign(2 * static_cast<std::size_t>(perMesh), 0.0f);
    }
    return meshes;
}

double MapAll(HevKrCurvatureMapping& mapping, std::vector<BenchMesh>& meshes, int threads) {
    mapping.ResetRange();
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            for (std::size_t i = static_cast<std::size_t>(t); i < meshes.size(); i += static_cast<std::size_t>(threads)) {
                BenchMesh& m = meshes[i];
                const int n = static_cast<int>(m.parameters.size() / 2);
                mapping.computeMapping(0, n, m.normals.data(), n, m.vertices.data(), n, m.parameters.data(),
                                       m.out.data(), 0, nullptr);
            }
        });
    }
    for (std::thread& w : workers) w.join();
    return Seconds(start);
}

double Peer(const Handle(Geom_BSplineSurface)& twin, const std::vector<BenchMesh>& meshes, double& checksum) {
    const auto start = std::chrono::steady_clock::now();
    GeomLProp_SLProps props(twin, 2, 1e-12);
    for (const BenchMesh& m : meshes) {
        for (std::size_t i = 0; i < m.parameters.size(); i += 2) {
            props.SetParameters(m.parameters[i], m.parameters[i + 1]);
            if (props.IsCurvatureDefined()) {
                const double k = std::max(std::fabs(props.MinCurvature()), std::fabs(props.MaxCurvature()));
                checksum += k > 1e-8 ? 1.0 / k : 0.0;
            }
        }
    }
    return Seconds(start);
}

void Run(const char* name, ON_NurbsSurface* surface, int repeats) {
    Handle(Geom_BSplineSurface) twin = shading_faces::Twin(*surface);
    std::vector<BenchMesh> meshes = MakeMeshes(*surface, 1000, 1000);
    shading_faces::FaceBody body = shading_faces::MakeFaceBody(surface);
    auto mapping = HevKrCurvatureMapping::Create();
    mapping->SetRadius2(50.0);
    mapping->SetFaces(body.faces);
    double peer = 1e300, one = 1e300, checksum = 0.0;
    for (int r = 0; r < repeats; ++r) {
        peer = std::min(peer, Peer(twin, meshes, checksum));
        one = std::min(one, MapAll(*mapping, meshes, 1));
    }
    std::printf("%-8s 10^6 vertices  peer GeomLProp_SLProps %8.1f ms   mapping 1 thread %8.1f ms   ratio %.2f"
                "   (min radius %.4f, peer checksum %.6g)\n",
                name, peer * 1e3, one * 1e3, one / peer, mapping->GetMinimumValue(), checksum / repeats);
    for (int threads : {1, 2, 4, 8}) {
        double best = 1e300;
        for (int r = 0; r < repeats; ++r) best = std::min(best, MapAll(*mapping, meshes, threads));
        std::printf("%-8s   %d thread(s): %8.1f ms  (%.1f ns per vertex)\n", name, threads, best * 1e3,
                    best * 1e9 / 1e6);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    Run("bicubic", shading_faces::Bicubic(), repeats);
    Run("torus", shading_faces::TorusPatch(60.0, 15.0), repeats);
    return 0;
}
