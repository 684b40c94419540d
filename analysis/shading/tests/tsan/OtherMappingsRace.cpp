// Maps disjoint meshes with one split-line, one flat-spot and one rendering
// mapping from 8 threads at once and compares with one thread, bit for bit
// (and the statistics: the split lines' smallest angle). Built with ThreadSanitizer by
// scripts/test-tsan.sh: a data race fails the run.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "analysis/shading/HevKrFlatSpotShading.h"
#include "analysis/shading/HevKrRenderingShading.h"
#include "analysis/shading/HevKrSplitlineShading.h"
#include "analysis/shading/tests/MapOnThreads.h"
#include "operators/base/HevKrTopFlatPoints.h"

namespace {

struct RaceMesh {
    int face = 0;
    std::vector<float> vertices;
    std::vector<float> normals;
    std::vector<double> parameters;
};

// Builds n points on a sphere of radius 5, moved along x by the face number, with unit normals and
// (t, p) as parameters. The factor 37 shuffles the polar angles: for n = 2500 and face 0, k = 1
// gives step 37 and k = 68 gives 2516 % 2500 = 16. As 37 and 2500 share no factor, each step
// occurs once.
RaceMesh RaceSphere(int n, int face) {
    RaceMesh m;
    m.face = face;
    for (int k = 0; k < n; ++k) {
        const double t = 3.141592653589793 * ((k * 37 + face * 11) % n) / n;
        const double p = 0.7 * k + face;
        const double x = std::sin(t) * std::cos(p), y = std::sin(t) * std::sin(p), z = std::cos(t);
        m.vertices.insert(m.vertices.end(), {float(5 * x + face), float(5 * y), float(5 * z)});
        m.normals.insert(m.normals.end(), {float(x), float(y), float(z)});
        m.parameters.insert(m.parameters.end(), {t, p});
    }
    return m;
}

// All three counts are the vertex count, so normals and parameters must match the vertices one to
// one.
std::vector<float> RaceMap(HevKrDspMapping& mapping, const RaceMesh& mesh) {
    const int n = static_cast<int>(mesh.vertices.size() / 3);
    std::vector<float> out(2 * n);
    mapping.computeMapping(0, n, mesh.normals.data(), n, mesh.vertices.data(), n, mesh.parameters.data(), out.data(),
                           mesh.face, nullptr);
    return out;
}

// Runs the same mapping twice, first on the calling thread and then on eight. Unlike a plain pass
// or fail, the result counts each differing mesh, plus one for the bound.
int RaceCompare(const char* name, HevKrDspMapping& mapping, const std::vector<RaceMesh>& meshes) {
    std::vector<std::vector<float>> single;
    for (const RaceMesh& mesh : meshes) {
        single.push_back(RaceMap(mapping, mesh));
    }
    // Read before the reset, which has to come between the runs: otherwise the parallel run would
    // start from the bound already gathered and could match without finding it itself.
    const double singleBound = mapping.GetLowerBound();
    mapping.ResetRange();
    const std::vector<std::vector<float>> parallel =
        MapOnThreads(meshes, 8, [&](const RaceMesh& mesh) { return RaceMap(mapping, mesh); });
    int failures = 0;
    if (mapping.GetLowerBound() != singleBound) {
        std::printf("%s: the statistics differ\n", name);
        ++failures;
    }
    for (std::size_t i = 0; i < meshes.size(); ++i) {
        if (single[i].size() != parallel[i].size() ||
            std::memcmp(single[i].data(), parallel[i].data(), single[i].size() * sizeof(float)) != 0) {
            std::printf("%s: mesh %zu differs\n", name, i);
            ++failures;
        }
    }
    return failures;
}

}  // namespace

int main() {
    std::vector<RaceMesh> meshes;
    HevKrRefPtr<HevKrTopFlatPoints> store;
    // The store is filled completely before the first mapping runs, so no thread maps while values
    // are still being added here.
    HevKrTopFlatPoints::GetInstance(store);
    for (int f = 0; f < 40; ++f) {
        meshes.push_back(RaceSphere(2500, f));
        // Faces 4, 9, 14 and so on get a key of 2499, one less than their mesh's 2500 vertices;
        // the others match.
        store->SelectKey(f, false, f % 5 == 4 ? 2499 : 2500);
        for (int k = 0; k < 200; ++k) {
            // Indices run up to 2599, so some lie past the last vertex, 2499: face 0 with k = 148
            // gives 2516. Within a face the 200 indices are distinct, and the values range from 0
            // to 1.99.
            store->AddValue(f, (k * 17 + f) % 2600, 0.01 * ((k * 13) % 200));
        }
    }
    int failures = 0;
    auto split = HevKrSplitlineMapping::Create();
    split->SetDirections(Krx3DDirection(1, 0, 0), Krx3DDirection(0.3, -0.2, 0.9), false, true);
    failures += RaceCompare("split lines", *split, meshes);
    auto flat = HevKrFlatSpotMapping::Create();
    failures += RaceCompare("flat spots", *flat, meshes);
    auto rendering = HevKrRenderingMapping::Create();
    failures += RaceCompare("rendering", *rendering, meshes);
    std::printf("%d failed\n", failures);
    return failures == 0 ? 0 : 1;
}
