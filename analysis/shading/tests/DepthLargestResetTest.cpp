// The largest depth an analysis writes back after a shading pass: an update
// between passes (the statistics reset) keeps what the last pass found
// until the next pass shades, which then starts it anew.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "analysis/shading/HevKrDepthShading.h"

namespace {

// A strip of vertices at the heights, with normals up.
struct DlrMesh {
    std::vector<float> vertices, normals;
    int Count() const { return static_cast<int>(vertices.size() / 3); }
};

DlrMesh DlrStrip(const std::vector<float>& heights) {
    DlrMesh m;
    for (std::size_t i = 0; i < heights.size(); ++i) {
        m.vertices.insert(m.vertices.end(), {static_cast<float>(i), 0.0f, heights[i]});
        m.normals.insert(m.normals.end(), {0.0f, 0.0f, 1.0f});
    }
    return m;
}

// The host's two calls per mesh: measuring (no normals), then shading.
void DlrPass(HevKrDspMapping& mapping, const DlrMesh& m) {
    mapping.computeMapping(0, 0, nullptr, m.Count(), m.vertices.data(), 0, nullptr, nullptr, 0, nullptr);
    std::vector<float> out(2 * static_cast<std::size_t>(m.Count()));
    mapping.computeMapping(0, m.Count(), m.normals.data(), m.Count(), m.vertices.data(), 0, nullptr, out.data(), 0,
                           nullptr);
}

TEST(DepthLargestReset, AnUpdateBetweenPassesKeepsTheLastPassesDepthUntilTheNextPass) {
    auto mapping = HevKrDepthMapping::Create();
    mapping->SetPlane(KrxMatPlane(Krx3DPoint(0, 0, 0), Krx3DVector(0, 0, 1)), false, true);
    const DlrMesh tall = DlrStrip({-2.0f, 0.0f, 5.0f, 10.0f});
    DlrPass(*mapping, tall);
    EXPECT_NEAR(mapping->GetLargestDepth(), 12.0, 1e-6);
    // The update resets the statistics; the display does not map again.
    mapping->ResetRange();
    EXPECT_NEAR(mapping->GetLargestDepth(), 12.0, 1e-6);
    // The next pass starts anew: a flatter mesh (same lowest level) gives
    // its own, smaller depth, not the larger one of before.
    mapping->SetPlane(KrxMatPlane(Krx3DPoint(0, 0, 0), Krx3DVector(0, 0, 1)), false, true);
    const DlrMesh flat = DlrStrip({-2.0f, 0.0f, 1.0f});
    DlrPass(*mapping, flat);
    EXPECT_NEAR(mapping->GetLargestDepth(), 3.0, 1e-6);
}

}  // namespace
