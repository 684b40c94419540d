// Maps disjoint meshes with one highlight mapping from 8 threads at once and
// compares with one thread, bit for bit. Built with ThreadSanitizer by
// scripts/test-tsan.sh: a data race fails the run. The mapping starts with a
// world frame to derive, so the workers also meet the frame update.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "analysis/shading/HevKrHighlightsMapping.h"
#include "analysis/shading/tests/MapOnThreads.h"

namespace {

struct Mesh {
    std::vector<float> vertices;
    std::vector<float> normals;
};

Mesh Cylinder(int around, int rings, double offset) {
    Mesh m;
    for (int r = 0; r < rings; ++r) {
        for (int k = 0; k < around; ++k) {
            const double t = offset + 6.283185307179586 * k / around;
            m.vertices.insert(m.vertices.end(), {float(10 * std::cos(t)), float(10 * std::sin(t)), float(r)});
            m.normals.insert(m.normals.end(), {float(std::cos(t)), float(std::sin(t)), 0.0f});
        }
    }
    return m;
}

std::vector<float> Map(HevKrHighlightsMapping& mapping, const Mesh& mesh) {
    const int n = static_cast<int>(mesh.vertices.size() / 3);
    std::vector<float> out(2 * n);
    mapping.computeMapping(0, n, mesh.normals.data(), n, mesh.vertices.data(), 0, nullptr, out.data(), 0, nullptr);
    return out;
}

HevKrRefPtr<HevKrHighlightsMapping> MakeMapping(bool tunnel) {
    auto mapping = HevKrHighlightsMapping::Create();
    mapping->SetFrame(Krx3DDirection(1, 0, 0), Krx3DDirection(0.2, 0.5, 0.9), false, true);
    mapping->SetAngleDistribution(true);
    mapping->SetGrid(!tunnel);
    mapping->SetTunnelMode(tunnel);
    // A view frame leaves the world frame to be derived by the first mapper.
    mapping->SetViewFrame(Krx3DDirection(1, 0, 0), Krx3DDirection(0, 0, 1));
    return mapping;
}

}  // namespace

int main() {
    std::vector<Mesh> meshes;
    for (int i = 0; i < 48; ++i) {
        meshes.push_back(Cylinder(50 + i, 6, 0.01 * i));
    }
    int failures = 0;
    for (bool tunnel : {false, true}) {
        auto reference = MakeMapping(tunnel);
        std::vector<std::vector<float>> single;
        for (const Mesh& mesh : meshes) {
            single.push_back(Map(*reference, mesh));
        }
        auto mapping = MakeMapping(tunnel);
        const std::vector<std::vector<float>> parallel =
            MapOnThreads(meshes, 8, [&](const Mesh& mesh) { return Map(*mapping, mesh); });
        for (std::size_t i = 0; i < meshes.size(); ++i) {
            if (single[i].size() != parallel[i].size() ||
                std::memcmp(single[i].data(), parallel[i].data(), single[i].size() * sizeof(float)) != 0) {
                std::printf("mesh %zu differs (tunnel %d)\n", i, tunnel ? 1 : 0);
                ++failures;
            }
        }
    }
    std::printf("%d passed, %d failed\n", failures == 0 ? 2 : 0, failures == 0 ? 0 : 1);
    return failures == 0 ? 0 : 1;
}
