// The face-chain walk on strips of planar faces with every parametrisation:
// the expected side kind and orientation come from each face's own
// parameter directions against the chain direction seen from the face
// centres, not from the chain code.
#include "topology/HevKrWalkFaceChain.h"

#include <gtest/gtest.h>

#include <set>

#include "topology/tests/StripBrepSupport.h"

namespace {

using StripBrep::P3;

// Used unnormalised: the test needs only signs and a comparison of magnitudes against the same
// chain vector.
double WalkFaceChainDot(const P3& p, const P3& q) { return p[0] * q[0] + p[1] * q[1] + p[2] * q[2]; }

// One strip of faces; the name appears in the failure trace. A strip needs at least two patches,
// because the chain direction is taken between neighbouring centres.
struct Case {
    const char* name;
    std::vector<StripBrep::Patch> patches;
};

// The cases vary the flags of each face, so expected sides and signs can differ from piece to
// piece within one strip.
std::vector<Case> Cases() {
    using StripBrep::StripFace;
    return {
        {"AllAlike", {StripFace(0, true, false, false), StripFace(100, true, false, false),
                      StripFace(200, true, false, false)}},
        {"Mixed", {StripFace(0, true, true, false), StripFace(100, false, false, true),
                   StripFace(200, true, false, true), StripFace(300, false, true, true)}},
        {"TwoAcross", {StripFace(0, false, false, false), StripFace(100, false, true, false)}},
    };
}

TEST(WalkFaceChainTest, PiecesFollowEachFacesParametrisationAlongTheChain) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        GeometryRef<ON_Brep> brep = GeometryRef<ON_Brep>::Owning(StripBrep::Build(c.patches));
        std::vector<GeometryRef<ON_BrepFace>> faces;
        std::vector<int> orientations, indices, sides;
        // Starts as true so that the later check proves the walk itself reports an open chain.
        bool closed = true;
        // With an empty list of faces the walk is expected to cover the whole brep, as the size
        // check after it requires.
        WalkFaceChain(brep, {}, faces, orientations, indices, sides, closed, 0.001, 0.00872664626, 0.1);
        ASSERT_EQ(faces.size(), c.patches.size());
        // The outputs are parallel arrays, one entry per piece. These checks are fatal because the
        // loop indexes all of them with the same i.
        ASSERT_EQ(orientations.size(), faces.size());
        ASSERT_EQ(indices.size(), faces.size());
        ASSERT_EQ(sides.size(), faces.size());
        EXPECT_FALSE(closed);
        std::set<int> seen;
        for (std::size_t i = 0; i < faces.size(); ++i) {
            const int index = indices[i];
            ASSERT_GE(index, 0);
            ASSERT_LT(index, static_cast<int>(c.patches.size()));
            // Compares addresses: the returned reference must point at the face inside the brep,
            // not at a copy.
            EXPECT_EQ(faces[i].Get(), &brep->m_F[index]);
            seen.insert(index);
            // Chain direction at this face: from its centre to the next one's
            // (or from the previous one's to it at the end).
            const std::size_t from = i + 1 < faces.size() ? i : i - 1;
            // The pieces are taken in the order the walk returned them, so either end may come
            // first. For three pieces, i = 0 uses 0 to 1, while i = 1 and i = 2 both use 1 to 2.
            const P3 c0 = StripBrep::Eval(c.patches[indices[from]], 0.5, 0.5);
            const P3 c1 = StripBrep::Eval(c.patches[indices[from + 1]], 0.5, 0.5);
            const P3 chain{c1[0] - c0[0], c1[1] - c0[1], c1[2] - c0[2]};
            const StripBrep::Patch& p = c.patches[index];
            // The parameter direction with the larger component along the chain is the one that
            // crosses the face. Absolute values keep a reversed parametrisation from changing this
            // choice.
            const bool crossesInU = std::abs(WalkFaceChainDot(p.a, chain)) > std::abs(WalkFaceChainDot(p.b, chain));
            EXPECT_EQ(sides[i], crossesInU ? 1 : 0) << "piece " << i;
            // The sign tells whether that parameter increases along the chain: a chain of (100, 0,
            // 0) and a direction of (-1, 0, 0) give -100, hence orientation -1.
            const double grows = WalkFaceChainDot(crossesInU ? p.a : p.b, chain);
            EXPECT_EQ(orientations[i], grows > 0 ? 1 : -1) << "piece " << i;
        }
        // Together with the size check, this shows every patch was visited exactly once.
        EXPECT_EQ(seen.size(), c.patches.size());
    }
}

TEST(WalkFaceChainTest, ListedFacesOnlyAndNoBrepGivesNothing) {
    using StripBrep::StripFace;
    GeometryRef<ON_Brep> brep = GeometryRef<ON_Brep>::Owning(StripBrep::Build(
        {StripFace(0, true, false, false), StripFace(100, true, false, false), StripFace(200, true, false, false)}));
    std::vector<GeometryRef<ON_BrepFace>> listed{GeometryRef<ON_BrepFace>::Share(&brep->m_F[1], brep),
                                                 GeometryRef<ON_BrepFace>::Share(&brep->m_F[2], brep)};
    std::vector<GeometryRef<ON_BrepFace>> faces;
    std::vector<int> orientations, indices, sides;
    bool closed = false;
    WalkFaceChain(brep, listed, faces, orientations, indices, sides, closed, 0.001, 0.00872664626, 0.1);
    // The indices refer to faces of the brep, not to positions in the list, so faces 1 and 2 must
    // not come back as 0 and 1. The set ignores the walking order.
    EXPECT_EQ(std::set<int>(indices.begin(), indices.end()), (std::set<int>{1, 2}));

    // The output vectors still hold the results of the first call, so finding them empty shows
    // that the walk clears them even without a brep.
    WalkFaceChain(GeometryRef<ON_Brep>(), {}, faces, orientations, indices, sides, closed, 0.001, 0.00872664626,
                  0.1);
    EXPECT_TRUE(faces.empty());
    EXPECT_TRUE(orientations.empty());
    EXPECT_TRUE(indices.empty());
    EXPECT_TRUE(sides.empty());
    EXPECT_FALSE(closed);
}

}  // namespace
