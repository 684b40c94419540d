// Merging of segments too short to be fitted alone into a neighbour that
// shares their supports, on hand-made section arrays.
#include <gtest/gtest.h>

#include <vector>

#include "framework/HevKrConfig.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/blend/HevKrBlendApprox310.h"
#include "operators/blend/HevKrBlendApproxPass.h"
#include "operators/blend/HevKrBlendSegment.h"

namespace {

// The objects list holds plain pointers that keep nothing alive; the references are those in
// approx->segments. A segment dropped by a merge may be gone afterwards, so these pointers serve
// for comparing addresses and must not be followed.
struct MergeScene {
    HevKrRefPtr<HevKrBlendApprox310> approx;
    HevKrBlendSectionArrays arrays;
    std::vector<HevKrBlendSegment*> objects;  // the segments as made
};

// Three segments along x: sections of two control points (side 1 at y = 0,
// side 2 at y = 3). Segment k spans xs[k] .. xe[k] with n[k] sections and
// parameters from 0; supports per segment from the list.
MergeScene MakeMergeScene(const std::vector<int>& counts, const std::vector<double>& starts,
                          const std::vector<double>& ends, const std::vector<int>& supportIds,
                          const std::vector<int>& codes) {
    // The lists run in parallel: counts, starts, ends and supportIds have one entry per segment,
    // codes one per junction, so one fewer. Each count must be at least 2, because the spacing of
    // the sections divides by the count less one.
    MergeScene scene;
    scene.approx = HevKrRefPtr<HevKrBlendApprox310>::Adopt(new HevKrBlendApprox310(
        {}, {}, {}, {}, {}, {}, {}, {}, {}, 1, {}, {}, {}, {}, {}, 1, {}, HevKrRefPtr<HevKrConfig>()));
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> supports;
    // The ids in supportIds index this list, so they must lie in 0 .. 3. Segments with equal ids
    // get the very same support object, and that is how a case makes two neighbours share their
    // supports.
    for (int i = 0; i < 4; ++i) {
        supports.push_back(HevKrRefPtr<KrxNurbsDiPar>::Adopt(new KrxNurbsDiPar()));
    }
    HevKrBlendSectionArrays& a = scene.arrays;
    // Must agree with the six coordinates appended per section below: two control points of three
    // values each.
    a.formsCount = 2;
    a.offsets.push_back(0);
    for (std::size_t k = 0; k < counts.size(); ++k) {
        HevKrRefPtr<HevKrBlendSegment> segment;
        MakeBlendSegment(segment, HevKrRefPtr<HevKrConfig>());
        const int id = supportIds[k];
        segment->SetInputs(HevKrRefPtr<HevKrBaseUnknown>(), supports[static_cast<std::size_t>(id)],
                           supports[static_cast<std::size_t>(id)], 1, 1);
        scene.approx->segments.push_back(segment);
        scene.objects.push_back(segment.Get());
        for (int s = 0; s < counts[k]; ++s) {
            // Spreads the sections evenly with both ends included: 5 sections from 0 to 4 lie at x
            // = 0, 1, 2, 3, 4.
            const double x = starts[k] + (ends[k] - starts[k]) * s / (counts[k] - 1);
            a.points.insert(a.points.end(), {x, 0.0, 0.0, x, 3.0, 0.0});
            // Parameters start again at 0 in each segment, so joined sections need a shift before
            // they run forward.
            a.parameters.push_back(static_cast<double>(s));
            a.normals.insert(a.normals.end(), 6, 0.0);
        }
        // Closes the segment's range: segment k owns the sections from offsets[k] up to but not
        // including offsets[k + 1]. Counts 5, 2, 5 give 0, 5, 7, 12.
        a.offsets.push_back(a.SectionCount());
        scene.approx->segmentPatchIndices.push_back(static_cast<int>(k));
    }
    // The closing entry makes this list one longer than the segments, 0, 1, 2, 3 for three of
    // them.
    scene.approx->segmentPatchIndices.push_back(static_cast<int>(counts.size()));
    scene.approx->junctionCodes = codes;
    scene.approx->junctionAngles1.assign(codes.size(), 0.0);
    scene.approx->junctionAngles2.assign(codes.size(), 0.0);
    const std::size_t n = counts.size();
    // Four corner entries per segment, so 12 before a merge and 8 once two segments are left.
    a.cornerTangents.assign(4 * n, Krx3DVector(1.0, 0.0, 0.0));
    a.cornerCurvatures.assign(4 * n, 0.0);
    a.knots1.assign(n, {});
    a.continuities1.assign(n, {});
    a.knots2.assign(n, {});
    a.continuities2.assign(n, {});
    return scene;
}

// Each case has a middle segment of two sections from x = 4 to 5 between two longer neighbours.
// The cases vary which neighbours share its supports, their size and the junction codes, then look
// up which segment object took the middle's sections.
TEST(BlendApproxRunMerge, ShortSegmentsJoinANeighbour) {
    struct Case {
        const char* name;
        std::vector<int> counts;
        std::vector<double> starts, ends;
        std::vector<int> supports;
        std::vector<int> codes;
        int keeper;  // index of the made segment that holds the middle's sections; -1: no merge
    };
    const Case cases[] = {
        {"equal neighbours: into the next", {5, 2, 5}, {0, 4, 5.2}, {4, 5, 9}, {0, 0, 0}, {1, 1}, 2},
        {"longer next: into the previous", {3, 2, 5}, {2, 4, 5.2}, {4, 5, 9}, {0, 0, 0}, {1, 1}, 0},
        {"only the next shares", {5, 2, 5}, {0, 4, 5.2}, {4, 5, 9}, {1, 0, 0}, {1, 1}, 2},
        {"only the previous shares", {5, 2, 5}, {0, 4, 5.2}, {4, 5, 9}, {0, 0, 2}, {1, 1}, 0},
        {"neither shares", {5, 2, 5}, {0, 4, 5.2}, {4, 5, 9}, {1, 0, 2}, {1, 1}, -1},
        {"between two breaks", {5, 2, 5}, {0, 4, 5.2}, {4, 5, 9}, {0, 0, 0}, {-1, -1}, -1},
    };
    for (const Case& c : cases) {
        MergeScene scene = MakeMergeScene(c.counts, c.starts, c.ends, c.supports, c.codes);
        HevKrBlendMergeShortSegments(*scene.approx, scene.arrays);
        const HevKrBlendApprox310& approx = *scene.approx;
        const HevKrBlendSectionArrays& a = scene.arrays;
        // A merge moves sections and drops none: 5 + 2 + 5 stays 12.
        EXPECT_EQ(a.SectionCount(), c.counts[0] + c.counts[1] + c.counts[2]) << c.name;
        if (c.keeper < 0) {
            EXPECT_EQ(approx.segments.size(), 3u) << c.name;
            // Both cases without a merge use the counts 5, 2, 5, so the untouched offsets can be
            // written out here.
            EXPECT_EQ(a.offsets, (std::vector<int>{0, 5, 7, 12})) << c.name;
            continue;
        }
        // Stops the test when the number is wrong, since the lines below index the two remaining
        // segments.
        ASSERT_EQ(approx.segments.size(), 2u) << c.name;
        EXPECT_EQ(approx.junctionCodes.size(), 1u) << c.name;
        EXPECT_EQ(approx.junctionAngles1.size(), 1u) << c.name;
        EXPECT_EQ(approx.segmentPatchIndices.size(), 3u) << c.name;
        EXPECT_EQ(a.cornerTangents.size(), 8u) << c.name;
        EXPECT_EQ(a.knots1.size(), 2u) << c.name;
        ASSERT_EQ(a.offsets.size(), 3u) << c.name;
        // Merging into the next removes one segment ahead of the keeper, so made segment 2 is now
        // at index 1; the previous one stays at index 0.
        EXPECT_EQ(approx.segments[c.keeper == 2 ? 1 : 0].Get(), scene.objects[static_cast<std::size_t>(c.keeper)])
            << c.name;
        // Within every segment the parameters run forward, and the sections
        // at the merged junction sit at their average.
        for (std::size_t k = 0; k + 1 < a.offsets.size(); ++k) {
            for (int s = a.offsets[k] + 1; s < a.offsets[k + 1]; ++s) {
                // Equal neighbours are allowed, as the two sections at the merged junction share
                // one place. Without a shift, the middle's last parameter 1 would be followed by
                // the next segment's 0 and fail here.
                EXPECT_GE(a.parameters[static_cast<std::size_t>(s)], a.parameters[static_cast<std::size_t>(s - 1)])
                    << c.name << " " << s;
            }
        }
        // The first section after the merged junction.
        const int joint = c.keeper == 2 ? c.counts[0] + c.counts[1] : c.counts[0];
        // For a merge into the next, joint is 5 + 2 = 7, so sections 6 and 7 are compared. For a
        // merge into the previous it is that segment's count, 5 or 3.
        EXPECT_DOUBLE_EQ(a.SectionPoint(joint - 1, 0)[0], a.SectionPoint(joint, 0)[0]) << c.name;
        if (c.keeper == 2) {
            // The middle ends at 5 and the next begins at 5.2, so the average is 5.1. Towards the
            // previous segment both ends are already at 4, and there is no new place to check.
            EXPECT_DOUBLE_EQ(a.SectionPoint(joint, 0)[0], 5.1) << c.name;
        }
    }
}

}  // namespace
