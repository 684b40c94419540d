// Face chains across shared edges, the continuity of their joins and the
// crease edges of a brep, on breps built face by face with the stand-in's
// building calls. Expected answers come from the geometry the test builds
// (adjacency, face centres, dihedral angles), not from the chain code.
#include "topology/HevKrFaceChains.h"

#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "testing/breps/OrvaneTestBreps.h"

#include "StripBrepSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

using P3 = std::array<double, 3>;
using P2 = std::array<double, 2>;
using StripBrep::Neighbours;

// A planar parallelogram face: the bilinear surface through corners
// S(0,0) = o, S(1,0) = o + a, S(0,1) = o + b, trimmed by a polygon in (u, v)
// (counter-clockwise); the whole square when the polygon is empty.
struct FaceSpec {
    P3 o, a, b;
    std::vector<P2> polygon;
};

// Builds the brep; trims whose 3-D ends match an earlier edge within
// `match` (either way round) share that edge.
GeometryRef<ON_Brep> BuildBrep(const std::vector<FaceSpec>& specs, double match = 1e-7) {
    std::vector<StripBrep::LoopFace> faces;
    faces.reserve(specs.size());
    for (const FaceSpec& f : specs) {
        faces.push_back({{f.o, f.a, f.b}, f.polygon});
    }
    return GeometryRef<ON_Brep>::Owning(StripBrep::BuildLoops(faces, match));
}

ON_3dPoint Centre(const ON_BrepFace* face) {
    ON_3dPoint p;
    face->EvPoint(0.5, 0.5, p);
    return p;
}

struct Chain {
    std::vector<GeometryRef<ON_BrepFace>> faces;
    std::vector<GeometryRef<ON_Surface>> surfaces;
    std::vector<int> orientations, classes, directions, iso;
    bool closed = true;
};

Chain RunChain(const GeometryRef<ON_Brep>& brep, const std::vector<GeometryRef<ON_BrepFace>>& input = {},
               double third = 0.1) {
    Chain c;
    GetFaceChain(brep, input, c.faces, c.surfaces, c.orientations, c.classes, c.directions, c.closed, c.iso, false,
                 0.001, 0.01, third, 0, 0);
    return c;
}

// Orientation and direction flag of each face against the face centres:
// stepping in the flagged parameter direction with the orientation's sign
// moves along the chain.
void ExpectOrientationsFollowTheChain(const Chain& c) {
    const std::size_t n = c.faces.size();
    ASSERT_EQ(c.orientations.size(), n);
    ASSERT_EQ(c.directions.size(), n);
    for (std::size_t k = 0; k < n; ++k) {
        const ON_BrepFace* face = c.faces[k].Get();
        const ON_3dPoint here = Centre(face);
        const ON_3dPoint there = k + 1 < n ? Centre(c.faces[k + 1].Get()) : Centre(c.faces[k - 1].Get());
        const double sign = k + 1 < n ? 1.0 : -1.0;
        ON_3dPoint step;
        const double h = 0.1 * c.orientations[k];
        if (c.directions[k] == 1) {
            face->EvPoint(0.5 + h, 0.5, step);
        } else {
            face->EvPoint(0.5, 0.5 + h, step);
        }
        const double along = (step.x - here.x) * (there.x - here.x) + (step.y - here.y) * (there.y - here.y) +
                             (step.z - here.z) * (there.z - here.z);
        EXPECT_GT(sign * along, 0.0) << "face " << k;
    }
}

// A straight strip of n unit squares along x whose faces are parametrised
// in turn along x, along y, against x and against y, added in the given
// order of positions.
std::vector<FaceSpec> Strip(const std::vector<int>& order) {
    std::vector<FaceSpec> specs;
    for (const int i : order) {
        const double x = i;
        switch (i % 4) {
        case 0: specs.push_back({{x, 0, 0}, {1, 0, 0}, {0, 1, 0}, {}}); break;
        case 1: specs.push_back({{x, 0, 0}, {0, 1, 0}, {1, 0, 0}, {}}); break;
        case 2: specs.push_back({{x + 1, 1, 0}, {-1, 0, 0}, {0, -1, 0}, {}}); break;
        default: specs.push_back({{x + 1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {}}); break;
        }
    }
    return specs;
}

TEST(FaceChain, StripGivesNMinusOneJoinsFromEndToEnd) {
    // Added middle first, so the first record names inner faces.
    const std::vector<int> order = {3, 2, 4, 1, 5, 0, 6};
    GeometryRef<ON_Brep> brep = BuildBrep(Strip(order));
    const Chain c = RunChain(brep);
    const std::size_t n = order.size();
    ASSERT_EQ(c.faces.size(), n);
    ASSERT_EQ(c.surfaces.size(), n);
    EXPECT_FALSE(c.closed);
    ASSERT_EQ(c.classes.size(), n - 1);
    ASSERT_EQ(c.iso.size(), n - 1);
    // Every face once, neighbours adjacent, both ends with one neighbour.
    std::set<const ON_BrepFace*> seen;
    for (std::size_t k = 0; k < n; ++k) {
        seen.insert(c.faces[k].Get());
        EXPECT_EQ(c.surfaces[k].Get(), c.faces[k]->SurfaceOf());
        if (k + 1 < n) {
            EXPECT_EQ(Neighbours(*brep, c.faces[k].Get()).count(c.faces[k + 1].Get()), 1u);
        }
    }
    EXPECT_EQ(seen.size(), n);
    EXPECT_EQ(Neighbours(*brep, c.faces.front().Get()).size(), 1u);
    EXPECT_EQ(Neighbours(*brep, c.faces.back().Get()).size(), 1u);
    // Flat strip: every join tangent; edges along the domain sides.
    for (std::size_t k = 0; k + 1 < n; ++k) {
        EXPECT_EQ(c.classes[k], 2);
        EXPECT_EQ(c.iso[k], 0);
    }
    ExpectOrientationsFollowTheChain(c);
}

TEST(FaceChain, OutputsShareTheBrepNode) {
    GeometryRef<ON_Brep> brep = BuildBrep(Strip({0, 1, 2}));
    {
        const Chain c = RunChain(brep);
        ASSERT_EQ(c.faces.size(), 3u);
        EXPECT_EQ(brep.UseCount(), 1 + 3 + 3);
        // A second call empties the outputs first.
        Chain again = c;
        GetFaceChain(brep, {}, again.faces, again.surfaces, again.orientations, again.classes, again.directions,
                     again.closed, again.iso, false, 0.001, 0.01, 0.1, 0, 0);
        EXPECT_EQ(again.faces.size(), 3u);
        EXPECT_EQ(brep.UseCount(), 1 + 12);
    }
    EXPECT_EQ(brep.UseCount(), 1);
}

// The side faces of a prism over a regular n-gon.
std::vector<FaceSpec> Ring(int n, double height = 1.0) {
    std::vector<FaceSpec> specs;
    for (int i = 0; i < n; ++i) {
        const double a0 = 2 * kPi * i / n, a1 = 2 * kPi * (i + 1) / n;
        const P3 p0 = {std::cos(a0), std::sin(a0), 0.0};
        const P3 p1 = {std::cos(a1), std::sin(a1), 0.0};
        specs.push_back({p0, {p1[0] - p0[0], p1[1] - p0[1], 0}, {0, 0, height}, {}});
    }
    return specs;
}

TEST(FaceChain, RingIsClosedWithNJoins) {
    for (const int n : {3, 6, 10}) {
        SCOPED_TRACE(n);
        GeometryRef<ON_Brep> brep = BuildBrep(Ring(n));
        const Chain c = RunChain(brep);
        ASSERT_EQ(c.faces.size(), static_cast<std::size_t>(n));
        EXPECT_TRUE(c.closed);
        ASSERT_EQ(c.classes.size(), static_cast<std::size_t>(n));
        ASSERT_EQ(c.iso.size(), static_cast<std::size_t>(n));
        for (int k = 0; k < n; ++k) {
            // Consecutive faces adjacent, the last join closes on the first.
            EXPECT_EQ(Neighbours(*brep, c.faces[k].Get()).count(c.faces[(k + 1) % n].Get()), 1u);
            // Exterior angle 2 pi / n above 0.01: creases.
            EXPECT_EQ(c.classes[k], 0);
        }
        std::set<const ON_BrepFace*> seen;
        for (const auto& f : c.faces) {
            seen.insert(f.Get());
        }
        EXPECT_EQ(seen.size(), static_cast<std::size_t>(n));
        ExpectOrientationsFollowTheChain(c);
    }
}

TEST(FaceChain, YBranchIsPrunedToAChainAndATJunctionIsKept) {
    // Three rhombi around the origin: the three inner edges meet at 120
    // degrees, each points against both others.
    std::vector<FaceSpec> y;
    for (int i = 0; i < 3; ++i) {
        const double a0 = 2 * kPi * i / 3, a1 = 2 * kPi * (i + 1) / 3;
        y.push_back({{0, 0, 0}, {std::cos(a0), std::sin(a0), 0}, {std::cos(a1), std::sin(a1), 0}, {}});
    }
    GeometryRef<ON_Brep> yBrep = BuildBrep(y);
    const Chain yc = RunChain(yBrep);
    EXPECT_EQ(yc.faces.size(), 3u);
    EXPECT_FALSE(yc.closed);
    EXPECT_EQ(yc.classes.size(), 2u);
    for (std::size_t k = 0; k + 1 < yc.faces.size(); ++k) {
        EXPECT_EQ(Neighbours(*yBrep, yc.faces[k].Get()).count(yc.faces[k + 1].Get()), 1u);
    }

    // A T-junction at right angles: two squares above a bar face whose top
    // side is split at the junction. No edge points against both others.
    std::vector<FaceSpec> t;
    t.push_back({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {}});
    t.push_back({{-1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {}});
    t.push_back({{-1, -1, 0}, {2, 0, 0}, {0, 1, 0}, {{0, 0}, {1, 0}, {1, 1}, {0.5, 1}, {0, 1}}});
    GeometryRef<ON_Brep> tBrep = BuildBrep(t);
    const Chain tc = RunChain(tBrep);
    EXPECT_EQ(tc.faces.size(), 3u);
    EXPECT_TRUE(tc.closed);
    EXPECT_EQ(tc.classes.size(), 3u);
}

// Two unit squares hinged along the y axis at `angle` (0: coplanar), the
// second lifted by `gap` along its normal.
std::vector<FaceSpec> Hinge(double angle, double gap) {
    const double c = std::cos(angle), s = std::sin(angle);
    return {{{-1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {}},
            {{-gap * s, 0, gap * c}, {c, 0, s}, {0, 1, 0}, {}}};
}

TEST(FaceChain, ContinuityClassesAtTheTolerances) {
    struct Case {
        double angle, gap, third;
        int expected;
    };
    const Case cases[] = {
        {0.0, 0.0, 0.1, 2},      {0.0, 0.0, 1.0, 3},     {0.005, 0.0, 0.1, 2},  {0.02, 0.0, 0.1, 0},
        {0.5, 0.0, 0.1, 0},      {0.0, 0.0005, 0.1, 2},  {0.0, 0.002, 0.1, -1}, {0.3, 0.002, 0.1, -1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "angle " << k.angle << " gap " << k.gap << " third " << k.third);
        GeometryRef<ON_Brep> brep = BuildBrep(Hinge(k.angle, k.gap), 0.01);
        ASSERT_EQ(brep->m_E.Count(), 7);
        const Chain c = RunChain(brep, {}, k.third);
        ASSERT_EQ(c.faces.size(), 2u);
        ASSERT_EQ(c.classes.size(), 1u);
        EXPECT_EQ(c.classes[0], k.expected);
        EXPECT_FALSE(c.closed);
    }
}

TEST(FaceChain, ObliqueSharedEdgeSetsBothIsoFlags) {
    // A square cut along its diagonal into two triangles on the same plane.
    std::vector<FaceSpec> specs = {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {{0, 0}, {1, 0}, {0, 1}}},
                                   {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {{1, 0}, {1, 1}, {0, 1}}}};
    GeometryRef<ON_Brep> brep = BuildBrep(specs);
    const Chain c = RunChain(brep);
    ASSERT_EQ(c.iso.size(), 1u);
    EXPECT_EQ(c.iso[0], 3);
    EXPECT_EQ(c.classes[0], 2);

    int o1 = 0, o2 = 0, cls = 9, d1 = 7, d2 = 7, iso = 0;
    const ON_BrepEdge* diagonal = nullptr;
    for (int ei = 0; ei < brep->m_E.Count(); ++ei) {
        if (brep->m_E[ei].TrimCount() == 2) {
            diagonal = &brep->m_E[ei];
        }
    }
    ASSERT_NE(diagonal, nullptr);
    EXPECT_EQ(ClassifyEdgeContinuity(&brep->m_F[0], &brep->m_F[1], diagonal, o1, o2, cls, d1, d2, iso, false, 0.001,
                                     0.01, 0.1, 0, 2),
              0);
    EXPECT_EQ(iso, 3);
}

TEST(FaceChain, LoneFacesAndFacesWithoutSharedEdges) {
    GeometryRef<ON_Brep> brep = BuildBrep(Strip({0, 2}));  // two squares apart
    std::vector<GeometryRef<ON_BrepFace>> one = {GeometryRef<ON_BrepFace>::Share(&brep->m_F[0], brep)};
    const Chain lone = RunChain(brep, one);
    ASSERT_EQ(lone.faces.size(), 1u);
    EXPECT_EQ(lone.orientations, std::vector<int>{1});
    EXPECT_EQ(lone.directions, std::vector<int>{1});
    EXPECT_TRUE(lone.classes.empty());
    EXPECT_FALSE(lone.closed);

    // A lone face whose surface is linear in U and cubic in V is crossed in
    // V; the bilinear one above in U.
    auto* ruled = new ON_NurbsSurface(3, false, 2, 4, 2, 4);
    const double knotsV[6] = {0, 0, 0, 1, 1, 1};
    ruled->SetKnot(0, 0, 0.0);
    ruled->SetKnot(0, 1, 1.0);
    for (int k = 0; k < 6; ++k) {
        ruled->SetKnot(1, k, knotsV[k]);
    }
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 4; ++j) {
            ruled->SetCV(i, j, ON_3dPoint(i, j, 0.3 * j * j));
        }
    }
    GeometryRef<ON_Brep> ruledBrep = GeometryRef<ON_Brep>::Owning(new ON_Brep());
    ASSERT_NE(ruledBrep->NewFace(*ruled), nullptr);
    delete ruled;
    const Chain ruledChain = RunChain(ruledBrep);
    ASSERT_EQ(ruledChain.faces.size(), 1u);
    EXPECT_EQ(ruledChain.directions, std::vector<int>{0});

    // Faces from the brep with no shared edge: nothing.
    const Chain none = RunChain(brep);
    EXPECT_TRUE(none.faces.empty());
    EXPECT_TRUE(none.classes.empty());

    // The same faces given: each output alone, class -1, iso 1.
    std::vector<GeometryRef<ON_BrepFace>> both = {GeometryRef<ON_BrepFace>::Share(&brep->m_F[0], brep),
                                                  GeometryRef<ON_BrepFace>::Share(&brep->m_F[1], brep)};
    const Chain given = RunChain(brep, both);
    ASSERT_EQ(given.faces.size(), 2u);
    EXPECT_EQ(given.classes, (std::vector<int>{-1, -1}));
    EXPECT_EQ(given.iso, (std::vector<int>{1, 1}));
    EXPECT_EQ(given.directions, (std::vector<int>{1, 1}));

    // No brep at all.
    Chain empty = RunChain(GeometryRef<ON_Brep>());
    EXPECT_TRUE(empty.faces.empty());
    EXPECT_FALSE(empty.closed);
}

TEST(FaceChain, ClassifyRefusesMissingParts) {
    GeometryRef<ON_Brep> brep = BuildBrep(Hinge(0.3, 0.0));
    const ON_BrepEdge* shared = nullptr;
    const ON_BrepEdge* boundary = nullptr;
    for (int ei = 0; ei < brep->m_E.Count(); ++ei) {
        (brep->m_E[ei].TrimCount() == 2 ? shared : boundary) = &brep->m_E[ei];
    }
    ASSERT_NE(shared, nullptr);
    int o1 = 5, o2 = 5, cls = 5, d1 = 5, d2 = 5, iso = 5;
    EXPECT_EQ(ClassifyEdgeContinuity(&brep->m_F[0], &brep->m_F[1], nullptr, o1, o2, cls, d1, d2, iso, false, 0.001,
                                     0.01, 0.1, 0, 2),
              1);
    EXPECT_EQ(o1, 1);
    EXPECT_EQ(cls, 0);
    EXPECT_EQ(d1, 5);  // left as it was
    // An edge with no trim on the second face.
    EXPECT_EQ(ClassifyEdgeContinuity(&brep->m_F[0], &brep->m_F[1], boundary, o1, o2, cls, d1, d2, iso, false, 0.001,
                                     0.01, 0.1, 0, 2),
              1);
    EXPECT_EQ(ClassifyEdgeContinuity(&brep->m_F[0], &brep->m_F[1], shared, o1, o2, cls, d1, d2, iso, false, 0.001,
                                     0.01, 0.1, 0, 2),
              0);
    EXPECT_EQ(cls, 0);
    int flag = 9;
    const double domain[4] = {0, 1, 0, 1};
    EXPECT_EQ(GetTrimDomainSide(domain, nullptr, flag, 0), -2);
    EXPECT_EQ(flag, 9);
}

TEST(FaceChain, TwoFacesSharingTwoEdgesGiveOneJoin) {
    // A 1 x 2 rectangle in the corner of an L-shaped face that runs along
    // its right side (length 2) and its top (length 1).
    std::vector<FaceSpec> specs = {{{0, 0, 0}, {1, 0, 0}, {0, 2, 0}, {}},
                                   {{0, 0, 0}, {3, 0, 0}, {0, 3, 0},
                                    {{1.0 / 3, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 2.0 / 3}, {1.0 / 3, 2.0 / 3}}}};
    GeometryRef<ON_Brep> brep = BuildBrep(specs);
    int shared = 0;
    for (int ei = 0; ei < brep->m_E.Count(); ++ei) {
        shared += brep->m_E[ei].TrimCount() == 2 ? 1 : 0;
    }
    ASSERT_EQ(shared, 2);
    const Chain c = RunChain(brep);
    EXPECT_EQ(c.faces.size(), 2u);
    EXPECT_EQ(c.classes.size(), 1u);
    EXPECT_FALSE(c.closed);
}

TEST(FaceChain, IncompleteBrepsGiveDefinedAnswers) {
    GeometryRef<ON_Brep> brep = BuildBrep(Hinge(0.4, 0.0));
    // A face without loops, an edge without trims, and a second shared edge
    // whose trim on the new face has no 2-D curve.
    auto* s = new ON_NurbsSurface(*ON_NurbsSurface::Cast(brep->m_S[0]));
    ON_BrepFace& bare = brep->NewFace(brep->AddSurface(s));
    ON_BrepVertex& v0 = brep->NewVertex(ON_3dPoint(5, 5, 5), 0.0);
    ON_BrepVertex& v1 = brep->NewVertex(ON_3dPoint(6, 5, 5), 0.0);
    ON_BrepEdge& loose = brep->NewEdge(v0, v1, brep->AddEdgeCurve(new ON_LineCurve(ON_3dPoint(5, 5, 5),
                                                                                  ON_3dPoint(6, 5, 5))));
    ON_BrepLoop& loop = brep->NewLoop(ON_BrepLoop::outer, bare);
    brep->NewTrim(loose, false, loop, -1);
    ON_BrepEdge& other = brep->NewEdge(v1, v0, brep->AddEdgeCurve(new ON_LineCurve(ON_3dPoint(6, 5, 5),
                                                                                  ON_3dPoint(5, 5, 5))));
    (void)other;

    const Chain c = RunChain(brep);
    // The hinge is still found; the loose parts join nothing.
    EXPECT_EQ(c.faces.size(), 2u);
    EXPECT_EQ(c.classes.size(), 1u);

    int o1 = 5, o2 = 5, cls = 5, d1 = 5, d2 = 5, iso = 5;
    // The loose edge's trim has no curve: the join cannot be classified.
    brep->NewTrim(loose, true, brep->m_L[0], -1);
    EXPECT_EQ(ClassifyEdgeContinuity(&bare, &brep->m_F[0], &loose, o1, o2, cls, d1, d2, iso, false, 0.001, 0.01,
                                     0.1, 0, 2),
              1);
    const Chain again = RunChain(brep);
    EXPECT_GE(again.faces.size(), 2u);
    std::vector<GeometryRef<ON_BrepEdge>> creases;
    GetCreaseEdges(brep, creases, 0.001, 0.01);
    for (const auto& e : creases) {
        EXPECT_EQ(e->TrimCount(), 2);
    }
}

TEST(FaceChain, TrimDomainSides) {
    // The four sides of an untrimmed square, in the trim order S, E, N, W.
    GeometryRef<ON_Brep> brep = BuildBrep({{{0, 0, 0}, {2, 0, 0}, {0, 3, 0}, {}}});
    const ON_BrepLoop& loop = brep->m_L[0];
    ASSERT_EQ(loop.TrimCount(), 4);
    const double domain[4] = {0, 1, 0, 1};
    const int expectedSide[4] = {-1, 1, 1, -1};
    const int expectedFlag[4] = {0, 1, 0, 1};
    for (int k = 0; k < 4; ++k) {
        int flag = -1;
        EXPECT_EQ(GetTrimDomainSide(domain, loop.Trim(k), flag, 0), expectedSide[k]) << k;
        EXPECT_EQ(flag, expectedFlag[k]) << k;
    }
}

TEST(CreaseEdges, TheTwelveEdgesOfTheBox) {
    OrvaneTestBreps::Twins box = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::Box);
    GeometryRef<ON_Brep> brep = GeometryRef<ON_Brep>::Owning(box.brep.release());
    std::vector<GeometryRef<ON_BrepEdge>> creases;
    GetCreaseEdges(brep, creases, 0.001, 0.01);
    ASSERT_EQ(creases.size(), 12u);
    std::set<const ON_BrepEdge*> distinct;
    for (const auto& e : creases) {
        distinct.insert(e.Get());
        EXPECT_EQ(e->TrimCount(), 2);
    }
    EXPECT_EQ(distinct.size(), 12u);
    EXPECT_EQ(brep.UseCount(), 13);
    // Right angles: none above a bound beyond them.
    GetCreaseEdges(brep, creases, 0.001, kPi / 2 + 0.01);
    EXPECT_TRUE(creases.empty());
    EXPECT_EQ(brep.UseCount(), 1);
}

TEST(CreaseEdges, TangentFacesHaveNone) {
    GeometryRef<ON_Brep> flat = BuildBrep(Hinge(0.0, 0.0));
    std::vector<GeometryRef<ON_BrepEdge>> creases;
    GetCreaseEdges(flat, creases, 0.001, 0.01);
    EXPECT_TRUE(creases.empty());
    GeometryRef<ON_Brep> strip = BuildBrep(Strip({0, 1, 2, 3}));
    GetCreaseEdges(strip, creases, 0.001, 0.01);
    EXPECT_TRUE(creases.empty());
}

TEST(CreaseEdges, BoundsAreStrict) {
    const double angle = 0.3, gap = 0.004;
    GeometryRef<ON_Brep> brep = BuildBrep(Hinge(angle, gap), 0.01);
    const ON_BrepEdge* shared = nullptr;
    for (int ei = 0; ei < brep->m_E.Count(); ++ei) {
        if (brep->m_E[ei].TrimCount() == 2) {
            shared = &brep->m_E[ei];
        }
    }
    ASSERT_NE(shared, nullptr);
    double g = 0, a = 0, third = 0;
    MeasureEdgeGapAndAngle(&brep->m_F[0], &brep->m_F[1], shared, g, a, third);
    // The measures are the hinge's: its angle and its lift.
    EXPECT_NEAR(a, angle, 1e-9);
    EXPECT_NEAR(g, gap, 1e-9);
    EXPECT_EQ(third, -1.0);

    std::vector<GeometryRef<ON_BrepEdge>> creases;
    GetCreaseEdges(brep, creases, g * 1.01, a * 0.99);
    ASSERT_EQ(creases.size(), 1u);
    EXPECT_EQ(creases[0].Get(), shared);
    GetCreaseEdges(brep, creases, g, a * 0.99);  // exactly at the gap bound
    EXPECT_TRUE(creases.empty());
    GetCreaseEdges(brep, creases, g * 1.01, a);  // exactly at the angle bound
    EXPECT_TRUE(creases.empty());

    double x = 0, y = 0, z = 0;
    MeasureEdgeGapAndAngle(nullptr, &brep->m_F[1], shared, x, y, z);
    EXPECT_EQ(x, -1.0);
    EXPECT_EQ(y, -1.0);
    EXPECT_EQ(z, -1.0);
}

}  // namespace
