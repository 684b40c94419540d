// The mesh trees and the mesh distance: the face tree's placement rules
// checked node by node against boxes halved here, the box and list rules as
// a table, and both distance generations against a double-precision brute
// force over every triangle on spheres, two close sheets, a noisy height
// field and a sheet with holes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "kernel/queries/Krx3DFBox.h"
#include "kernel/queries/KrxSTLMeshSearch.h"
#include "kernel/queries/KrxSTLModel.h"
#include "kernel/queries/KrxSTLModelOperatorDist.h"
#include "testing/KrxMeshBruteForce.h"

namespace {

struct SearchMesh {
    explicit SearchMesh(KrxSTLModel* m) : mesh(HevKrRefPtr<KrxSTLModel>::Adopt(m)) {}
    KrxSTLModel* operator->() const { return mesh.Get(); }
    KrxSTLModel& operator*() const { return *mesh; }
    HevKrRefPtr<KrxSTLModel> mesh;
};

Krx3DFBox SearchUnitBox() { return Krx3DFBox(0, 1, 0, 1, 0, 1); }

// The octant boxes by halving at the midpoints, written out here.
Krx3DFBox SearchHalfBox(const Krx3DFBox& b, int octant) {
    float lo[3], hi[3];
    b.GetCorners(lo, hi);
    const int bits[3] = {2, 4, 1};
    float a[3], c[3];
    for (int i = 0; i < 3; ++i) {
        const float mid = 0.5f * (lo[i] + hi[i]);
        const bool up = (octant & bits[i]) != 0;
        a[i] = up ? mid : lo[i];
        c[i] = up ? hi[i] : mid;
    }
    return Krx3DFBox(a[0], c[0], a[1], c[1], a[2], c[2]);
}

bool SearchFaceInside(const KrxSTLModel& m, int f, const Krx3DFBox& box) {
    for (const auto v : m.GetFaces()[f].vertices) {
        const Krx3DFPoint& p = m.GetVertices()[v].position;
        if (!(box.GetMin()[0] < p[0] && p[0] < box.GetMax()[0] && box.GetMin()[1] < p[1] && p[1] < box.GetMax()[1] &&
              box.GetMin()[2] < p[2] && p[2] < box.GetMax()[2])) {
            return false;
        }
    }
    return true;
}

// The face's box and whether it is small against a cell (its largest extent
// at most half the cell's largest), written out here.
Krx3DFBox SearchFaceBox(const KrxSTLModel& m, int f) {
    Krx3DFBox box;
    for (const auto v : m.GetFaces()[f].vertices) box.AddPoint(m.GetVertices()[v].position);
    return box;
}

bool SearchSmall(const Krx3DFBox& face, const Krx3DFBox& cell) {
    float f = 0.0f, c = 0.0f;
    for (int i = 0; i < 3; ++i) {
        f = std::max(f, face.GetMax()[i] - face.GetMin()[i]);
        c = std::max(c, cell.GetMax()[i] - cell.GetMin()[i]);
    }
    return f <= 0.5f * c;
}

bool SearchBoxInside(const Krx3DFBox& inner, const Krx3DFBox& outer) {
    for (int i = 0; i < 3; ++i) {
        if (inner.GetMin()[i] < outer.GetMin()[i] || inner.GetMax()[i] > outer.GetMax()[i]) return false;
    }
    return true;
}

// The octant of a point in a cell by the halving rule, written out here.
int SearchOctantOf(const Krx3DFBox& cell, const Krx3DFPoint& p) {
    const int bits[3] = {2, 4, 1};
    int octant = 0;
    for (int i = 0; i < 3; ++i) {
        const float lo = cell.GetMin()[i], hi = cell.GetMax()[i];
        if (hi > lo ? (p[i] - lo) / (hi - lo) > 0.5f : p[i] > hi) octant |= bits[i];
    }
    return octant;
}

// Every face exactly once. The cells halve from the root's box down; a face
// below the root lies strictly inside its node's cell, or straddles it and
// is small against it with its centre in it. A face kept by a node with
// children fits none of their cells and is not small against the cell of
// its centre. Every node's box bounds its faces and its children's boxes
// (what the queries prune by); leaves hold at most the limit unless none of
// their faces could go down.
void SearchCheckPlacement(const KrxSTLModel& m, const KrxSTLFaceTree& tree, int limit) {
    std::vector<int> seen(m.GetFaceCount(), 0);
    std::function<void(const KrxSTLFaceTreeNode*, const Krx3DFBox&, const Krx3DFBox&, int)> walk =
        [&](const KrxSTLFaceTreeNode* node, const Krx3DFBox& cell, const Krx3DFBox& parentCell, int slot) {
        bool anyCouldMove = false;
        for (const auto f : node->faces) {
            ++seen[f];
            const Krx3DFBox box = SearchFaceBox(m, f);
            EXPECT_TRUE(SearchBoxInside(box, node->box)) << f;
            if (node->parent != nullptr) {
                EXPECT_TRUE(SearchFaceInside(m, f, cell) ||
                            (SearchSmall(box, cell) && SearchOctantOf(parentCell, box.GetCenter()) == slot))
                    << f;
            }
            bool fits = false;
            for (int o = 0; o < 8; ++o) fits = fits || SearchFaceInside(m, f, SearchHalfBox(cell, o));
            const bool small = SearchSmall(box, SearchHalfBox(cell, SearchOctantOf(cell, box.GetCenter())));
            anyCouldMove = anyCouldMove || fits || small;
            if (node->children) {
                EXPECT_FALSE(fits) << "face " << f << " fits an octant";
                EXPECT_FALSE(small) << "face " << f << " is small against the octant of its centre";
            }
        }
        if (!node->children) {
            EXPECT_TRUE(static_cast<int>(node->faces.size()) <= limit || !anyCouldMove);
            return;
        }
        for (int o = 0; o < 8; ++o) {
            const auto& child = (*node->children)[o];
            if (child) {
                EXPECT_EQ(child->parent, node);
                EXPECT_TRUE(SearchBoxInside(SearchHalfBox(cell, o), child->box));
                EXPECT_TRUE(SearchBoxInside(child->box, node->box));
                EXPECT_GT(child->GetFaceCount(), 0);
                walk(child.get(), SearchHalfBox(cell, o), cell, o);
            }
        }
    };
    walk(tree.GetRoot(), tree.GetRoot()->box, tree.GetRoot()->box, -1);
    for (int f = 0; f < m.GetFaceCount(); ++f) {
        EXPECT_EQ(seen[f], 1) << f;
    }
}

TEST(KrxSTLFaceTree, EveryFaceOnceInTheDeepestContainingNode) {
    const struct {
        const char* name;
        KrxSTLModel* mesh;
        int limit;
    } cases[] = {
        {"sphere", MeshBruteForce::Sphere(40.0, 120, 60), 1000},
        {"sphere, small leaves", MeshBruteForce::Sphere(40.0, 40, 20), 10},
        {"two sheets", MeshBruteForce::TwoSheets(30), 50},
        {"noisy field", MeshBruteForce::NoisyHeightField(40), 100},
        {"holes", MeshBruteForce::SheetWithHoles(36), 30},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        SearchMesh m(k.mesh);
        Krx3DFBox box = m->GetFBox();
        box.Inflate(0.001f * box.GetDiagonalLength());
        KrxSTLFaceTree tree;
        ASSERT_TRUE(tree.Build(box, m->GetFaces(), m->GetVertices(), k.limit));
        EXPECT_EQ(tree.GetFaceCount(), m->GetFaceCount());
        EXPECT_GT(tree.GetNodeCount(), 1);
        SearchCheckPlacement(*m, tree, k.limit);
    }
}

// On meshes of small triangles no face stays in the upper nodes, the ones
// across the octants' planes included (a line query through them would test
// them all): the nodes with children hold only a few faces, near the leaves,
// where the cells come down to the faces' size.
TEST(KrxSTLFaceTree, SmallFacesAcrossTheSplitsGoDownToTheLeaves) {
    for (const int cells : {20, 60}) {
        SCOPED_TRACE(cells);
        SearchMesh m(MeshBruteForce::NoisyHeightField(cells));
        Krx3DFBox box = m->GetFBox();
        box.Inflate(0.001f * box.GetDiagonalLength());
        KrxSTLFaceTree tree;
        ASSERT_TRUE(tree.Build(box, m->GetFaces(), m->GetVertices(), 20));
        int inner = 0, upper = 0, leaves = 0;
        std::function<void(const KrxSTLFaceTreeNode*, int)> walk = [&](const KrxSTLFaceTreeNode* node, int depth) {
            if (!node->children) {
                ++leaves;
                return;
            }
            inner += static_cast<int>(node->faces.size());
            upper += depth < 2 ? static_cast<int>(node->faces.size()) : 0;
            for (const auto& child : *node->children) {
                if (child) walk(child.get(), depth + 1);
            }
        };
        walk(tree.GetRoot(), 0);
        EXPECT_EQ(upper, 0);
        EXPECT_LT(inner, m->GetFaceCount() / 20);
        EXPECT_GT(leaves, m->GetFaceCount() / 20 / 4);
    }
}

TEST(KrxSTLFaceTree, SplitRulesAtTheLimitAndOnBoundaries) {
    // n small triangles in the lower corner octant of the unit box, plus
    // one triangle across the midplane x = 0.5 (a vertex exactly on it).
    auto corner = [](int n, bool across) {
        std::vector<Krx3DPoint> pts;
        std::vector<std::array<int, 3>> tris;
        for (int i = 0; i < n; ++i) {
            const double x = 0.05 + 0.3 * (i % 37) / 37.0, y = 0.05 + 0.3 * (i / 37 % 37) / 37.0;
            const int b = static_cast<int>(pts.size());
            pts.emplace_back(x, y, 0.1);
            pts.emplace_back(x + 0.005, y, 0.1);
            pts.emplace_back(x, y + 0.005, 0.2);
            tris.push_back({b, b + 1, b + 2});
        }
        if (across) {
            const int b = static_cast<int>(pts.size());
            pts.emplace_back(0.1, 0.1, 0.1);
            pts.emplace_back(0.5, 0.1, 0.1);  // on the midplane
            pts.emplace_back(0.1, 0.2, 0.1);
            tris.push_back({b, b + 1, b + 2});
        }
        return MeshBruteForce::FromTriangles(pts, tris);
    };
    const struct {
        int n;
        bool across;
        bool split;
    } cases[] = {
        {1000, false, false},  // exactly the limit: a leaf
        {999, true, false},    // 1000 with the one across
        {1001, false, true},   // one more: split
        {1000, true, true},
    };
    for (const auto& k : cases) {
        SearchMesh m(corner(k.n, k.across));
        KrxSTLFaceTree tree;
        ASSERT_TRUE(tree.Build(SearchUnitBox(), m->GetFaces(), m->GetVertices(), 1000));
        EXPECT_EQ(tree.GetRoot()->IsLeaf(), !k.split) << k.n;
        if (k.split) {
            // The face on the midplane stays in the root.
            EXPECT_EQ(tree.GetRoot()->faces.size(), k.across ? 1u : 0u);
            if (k.across) {
                EXPECT_EQ(tree.GetRoot()->faces[0], k.n);
            }
            SearchCheckPlacement(*m, tree, 1000);
        } else {
            ASSERT_EQ(tree.GetRoot()->faces.size(), static_cast<std::size_t>(m->GetFaceCount()));
            for (int i = 0; i < m->GetFaceCount(); ++i) {
                EXPECT_EQ(tree.GetRoot()->faces[i], i);
            }
        }
    }
    // No face fits any octant: 1500 faces all across the centre stay in a leaf.
    std::vector<Krx3DPoint> pts;
    std::vector<std::array<int, 3>> tris;
    for (int i = 0; i < 1500; ++i) {
        const double t = i / 1500.0;
        pts.emplace_back(0.2 + 0.1 * t, 0.3, 0.4);
        pts.emplace_back(0.8, 0.7 - 0.1 * t, 0.6);
        pts.emplace_back(0.3, 0.8, 0.2 + 0.5 * t);
        tris.push_back({3 * i, 3 * i + 1, 3 * i + 2});
    }
    SearchMesh wide(MeshBruteForce::FromTriangles(pts, tris));
    KrxSTLFaceTree tree;
    ASSERT_TRUE(tree.Build(SearchUnitBox(), wide->GetFaces(), wide->GetVertices(), 1000));
    EXPECT_TRUE(tree.GetRoot()->IsLeaf());
    EXPECT_EQ(tree.GetFaceCount(), 1500);
    EXPECT_EQ(tree.GetMaxDepth(), 0);
    EXPECT_EQ(tree.GetNodeCount(), 1);
    const HevKrWString dump = tree.Dump();
    EXPECT_TRUE(dump == HevKrWString("Depth: 0\nNodeAmount: 1\nFaceAmount: 1500\nTiefe: 0   FaceAmount: 1500\n"));
}

TEST(KrxSTLVertexTree, OctantsMidplanesAndLeaves) {
    KrxSTLVertexTree tree(SearchUnitBox(), 2);
    // A vertex on every midplane goes to the lower octant on each axis.
    EXPECT_EQ(KrxSTLOctantOf(SearchUnitBox(), Krx3DFPoint(0.5f, 0.5f, 0.5f)), 0);
    EXPECT_EQ(KrxSTLOctantOf(SearchUnitBox(), Krx3DFPoint(0.51f, 0.2f, 0.9f)), 3);
    EXPECT_EQ(KrxSTLOctantOf(SearchUnitBox(), Krx3DFPoint(-5.0f, 7.0f, -1.0f)), 4);  // outside: nearer sides
    tree.Insert(Krx3DFPoint(0.5f, 0.5f, 0.5f), 0);
    tree.Insert(Krx3DFPoint(0.9f, 0.9f, 0.9f), 1);
    tree.Insert(Krx3DFPoint(0.45f, 0.45f, 0.45f), 2);
    const KrxSTLVertexTreeNode* root = tree.GetRoot();
    ASSERT_TRUE(root->children[0] && root->children[7]);
    // (0.5, 0.5, 0.5) is the upper corner of octant 0: its upper octant there.
    ASSERT_TRUE(root->children[0]->children[7]);
    EXPECT_EQ(root->children[0]->children[7]->items, (std::vector<std::int32_t>{0, 2}));
    EXPECT_EQ(tree.GetCount(), 3);
    const KrxSTLVertexTreeNode* leaf = nullptr;
    ASSERT_TRUE(tree.FindLeaf(Krx3DFPoint(0.4f, 0.4f, 0.4f), leaf));
    EXPECT_EQ(leaf, root->children[0]->children[7].get());
    // An octant without vertex: the deepest node on the path, without items.
    ASSERT_TRUE(tree.FindLeaf(Krx3DFPoint(0.1f, 0.1f, 0.1f), leaf));
    EXPECT_EQ(leaf, root->children[0].get());
    EXPECT_TRUE(leaf->items.empty());
    ASSERT_TRUE(tree.FindLeaf(Krx3DFPoint(0.1f, 0.9f, 0.1f), leaf));
    EXPECT_EQ(leaf, root);
    // Line and plane collections reach exactly the occupied cells they meet.
    std::vector<const KrxSTLVertexTreeNode*> nodes;
    EXPECT_TRUE(tree.CollectHitByLine(Krx3DFPoint(0, 0, 0), Krx3DFVector(1, 1, 1), nullptr, nodes));
    EXPECT_EQ(nodes.size(), 2u);
    nodes.clear();
    EXPECT_TRUE(tree.CollectCutByPlane(Krx3DFPoint(0.9f, 0, 0), Krx3DFVector(1, 0, 0), nullptr, nodes));
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_EQ(nodes[0]->items, std::vector<std::int32_t>{1});
    KrxSTLVertexTree none;
    EXPECT_FALSE(none.FindLeaf(Krx3DFPoint(), leaf));
    EXPECT_EQ(none.GetCount(), 0);
}

TEST(Krx3DFBox, RulesOfTheBox) {
    Krx3DFBox empty;
    Krx3DFBox zero(0, 0, 0, 0, 0, 0);
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_FALSE(zero.IsEmpty());
    EXPECT_TRUE(empty == zero);  // the flag is not compared
    Krx3DFBox grown;
    grown.AddPoint(Krx3DFPoint(1, 2, 3));
    EXPECT_FALSE(grown.IsEmpty());
    EXPECT_TRUE(grown == Krx3DFBox(1, 1, 2, 2, 3, 3));
    // Touching within a positive tolerance: an inverted intersection.
    Krx3DFBox a(0, 1, 0, 1, 0, 1), b(1.05f, 2, 0, 1, 0, 1), cut;
    cut.Intersection(a, b, 0.1f);
    EXPECT_FALSE(cut.IsEmpty());
    EXPECT_GT(cut.GetMin()[0], cut.GetMax()[0]);
    cut.Intersection(a, b, 0.0f);
    EXPECT_TRUE(cut.IsEmpty());
    // A line parallel to an axis slab: inside the slab bounds included.
    EXPECT_TRUE(a.LineHits(Krx3DFPoint(1, 0.5f, -3), Krx3DFVector(0, 0, 1), 1e-5f));
    EXPECT_FALSE(a.LineHits(Krx3DFPoint(1.0001f, 0.5f, -3), Krx3DFVector(0, 0, 1), 1e-5f));
    EXPECT_TRUE(a.LineHits(Krx3DFPoint(5, 5, 5), Krx3DFVector(1, 1, 1), 0));  // behind the point counts
    EXPECT_FALSE(a.LineHits(Krx3DFPoint(5, 5, 4), Krx3DFVector(1, 1, 0), 0));
    // Segments against brute sampling along them.
    for (int i = 0; i < 200; ++i) {
        const Krx3DFPoint p(std::sin(i * 1.7f) * 2, std::cos(i * 0.9f) * 2, std::sin(i * 2.3f) * 2);
        const Krx3DFPoint q(std::cos(i * 1.3f) * 2, std::sin(i * 0.7f) * 2, std::cos(i * 3.1f) * 2);
        bool sampled = false;
        for (int k = 0; k <= 4000 && !sampled; ++k) {
            const Krx3DFPoint x = p + (q - p) * (k / 4000.0f);
            sampled = a.GetOutcode(x[0], x[1], x[2]) == 0;
        }
        if (sampled) {
            EXPECT_TRUE(a.SegmentHits(p, q)) << i;
        }
    }
    EXPECT_EQ(a.GetOutcode(-1, 2, 0.5f), 1 | 8);
    EXPECT_FLOAT_EQ(a.SquaredDistanceTo(Krx3DFPoint(2, 3, 0.5f)), 5.0f);
    EXPECT_FLOAT_EQ(a.SquaredDistanceTo(Krx3DFBox(3, 4, -2, -1, 0, 1)), 5.0f);
}

TEST(KrxSTLNodeDistanceList, StableAscendingOrderAndLineQuery) {
    KrxSTLNodeDistanceList list(2, true);
    KrxSTLFaceTreeNode n0(nullptr, SearchUnitBox()), n1(nullptr, SearchUnitBox()), n2(nullptr, SearchUnitBox()), n3(nullptr, SearchUnitBox());
    list.Append(&n0, 3.0f);
    list.Append(&n1, 1.0f);
    list.Append(&n2, 3.0f);
    list.Append(&n3, 1.0f);
    list.Sort();
    const KrxSTLFaceTreeNode* order[4] = {&n1, &n3, &n0, &n2};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(list.GetAt(i).node, order[i]);
    }
    // The face tree's line query: every node whose box the line meets, by
    // squared box distance, parents first among equals.
    SearchMesh m(MeshBruteForce::NoisyHeightField(60));
    KrxSTLFaceTree tree;
    Krx3DFBox box = m->GetFBox();
    box.Inflate(0.01f);
    ASSERT_TRUE(tree.Build(box, m->GetFaces(), m->GetVertices(), 40));
    const Krx3DFPoint p(2.2f, 3.1f, 5.0f);
    const Krx3DFVector d(0.1f, 0.05f, -1.0f);
    KrxSTLNodeDistanceList hits(50, true);
    ASSERT_TRUE(tree.CollectHitByLine(p, d, hits));
    int expected = 0;
    std::function<void(const KrxSTLFaceTreeNode*)> count = [&](const KrxSTLFaceTreeNode* n) {
        expected += n->box.LineHits(p, d, 0.0f) ? 1 : 0;
        if (n->children) {
            for (const auto& c : *n->children) {
                if (c) count(c.get());
            }
        }
    };
    count(tree.GetRoot());
    EXPECT_EQ(hits.GetCount(), expected);
    EXPECT_EQ(hits.GetAt(0).node, tree.GetRoot());  // distance 0, visited first
    for (int i = 1; i < hits.GetCount(); ++i) {
        EXPECT_LE(hits.GetAt(i - 1).distance, hits.GetAt(i).distance);
    }
    // Among equal distances a parent comes before its children.
    for (int i = 0; i < hits.GetCount(); ++i) {
        for (int j = i + 1; j < hits.GetCount(); ++j) {
            if (hits.GetAt(j).distance == hits.GetAt(i).distance) {
                EXPECT_NE(hits.GetAt(i).node->parent, hits.GetAt(j).node);
            }
        }
    }
}

// ---------------------------------------------------------------- distance

struct SearchDistanceCase {
    const char* name;
    std::function<KrxSTLModel*()> make;
    int queries;
};

std::vector<SearchDistanceCase> SearchDistanceCases() {
    return {
        {"sphere 1e3", [] { return MeshBruteForce::Sphere(40.0, 32, 16); }, 2000},
        {"sphere 1e4", [] { return MeshBruteForce::Sphere(40.0, 100, 50); }, 600},
        {"sphere 1e5", [] { return MeshBruteForce::Sphere(40.0, 316, 158); }, 100},
        {"two sheets", [] { return MeshBruteForce::TwoSheets(40); }, 800},
        {"noisy field", [] { return MeshBruteForce::NoisyHeightField(50); }, 800},
        {"sheet with holes", [] { return MeshBruteForce::SheetWithHoles(48); }, 800},
    };
}

TEST(KrxSTLModelOperatorDist, ExactGenerationEqualsBruteForce) {
    for (const SearchDistanceCase& k : SearchDistanceCases()) {
        SCOPED_TRACE(k.name);
        SearchMesh m(k.make());
        m->PrepareForDistance();
        const double diag = m->GetBox().GetDiagonalLength();
        KrxSTLModelOperatorDist exact;
        exact.Prepare(m.mesh.Get());
        KrxSTLModelOperatorDist walk(HevKrRefPtr<KrxSTLModelOperatorDistVerBase>::Adopt(new KrxSTLModelOperatorDistVer1()));
        walk.Prepare(m.mesh.Get());
        int misses = 0, walkMisses = 0, insideChecked = 0;
        double worstWalk = 0.0;
        for (const Krx3DPoint& q : MeshBruteForce::QueryPoints(*m, k.queries, 7)) {
            Krx3DPoint bf;
            bool interior = false;
            double margin = 0.0, second = 0.0;
            const double truth = MeshBruteForce::NearestClassified(*m, q, bf, interior, margin, second);
            Krx3DPoint foot;
            bool inside = false;
            const double d = exact.Distance(foot, inside, q);
            // Single precision: the size of the mesh and of the distance.
            const double tol = 1e-6 * diag + 2e-7 * truth;
            if (!(std::fabs(d - truth) <= tol)) {
                ++misses;
                ADD_FAILURE() << "q " << q[0] << " " << q[1] << " " << q[2] << ": " << d << " vs " << truth;
            }
            EXPECT_NEAR((foot - q).Length(), d, tol);
            if (margin > 1e-4 * diag && second - truth > 1e-4 * diag) {
                ++insideChecked;
                EXPECT_EQ(inside, interior) << q[0] << " " << q[1] << " " << q[2];
            }
            Krx3DPoint walkFoot;
            bool walkInside = false;
            const double w = walk.Distance(walkFoot, walkInside, q);
            EXPECT_TRUE(std::isfinite(w) && w >= 0.0);
            if (w > truth + tol) {
                ++walkMisses;
                worstWalk = std::max(worstWalk, w - truth);
            }
        }
        EXPECT_EQ(misses, 0);
        EXPECT_GT(insideChecked, k.queries / 20);
        // What the local walk misses is reported, not required.
        std::printf("[ %s ] first generation: %d of %d queries above the brute force (worst by %.4g)\n", k.name,
                    walkMisses, k.queries, worstWalk);
        RecordProperty(std::string(k.name) + " walk misses", walkMisses);
    }
}

TEST(KrxSTLModelOperatorDist, WalkRulesOnATriangleFan) {
    // Four triangles around the origin in z = 0, a fifth far away.
    const std::vector<Krx3DPoint> pts{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0},
                                      {5, 5, 0}, {6, 5, 0}, {5, 6, 0}};
    SearchMesh m(MeshBruteForce::FromTriangles(pts, {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 1}, {5, 6, 7}}));
    m->PrepareForDistance();
    KrxSTLModelOperatorDistVer1 walk;
    Krx3DPoint foot(9, 9, 9);
    bool inside = true;
    // Without a mesh: -1 (no foot), never 0.
    EXPECT_EQ(walk.Distance(foot, inside, Krx3DPoint(0.2, 0.2, 1)), -1.0);
    EXPECT_EQ(foot, Krx3DPoint(9, 9, 9));
    walk.Prepare(m.mesh.Get());
    // On a vertex: distance 0, the vertex as foot, not inside.
    EXPECT_EQ(walk.Distance(foot, inside, Krx3DPoint(0, 0, 0)), 0.0);
    EXPECT_EQ(foot, Krx3DPoint(0, 0, 0));
    EXPECT_FALSE(inside);
    // Above a triangle next to the nearest vertex: the plane foot, inside,
    // and that triangle remembered.
    EXPECT_NEAR(walk.Distance(foot, inside, Krx3DPoint(0.2, 0.3, 0.7)), 0.7, 1e-6);
    EXPECT_TRUE(inside);
    EXPECT_NEAR((foot - Krx3DPoint(0.2, 0.3, 0)).Length(), 0.0, 1e-6);
    EXPECT_EQ(walk.GetLastFace(), 0);
    EXPECT_NEAR(walk.Distance(foot, inside, Krx3DPoint(0.1, 0.1, -2)), 2.0, 1e-6);
    EXPECT_EQ(walk.GetLastFace(), 0);
    // Elsewhere: the last face fails and is set again by the inside foot.
    EXPECT_NEAR(walk.Distance(foot, inside, Krx3DPoint(-0.2, -0.3, 0.5)), 0.5, 1e-6);
    EXPECT_EQ(walk.GetLastFace(), 2);
    // Beyond the boundary of the fan: the nearest point on the border, not inside.
    const double d = walk.Distance(foot, inside, Krx3DPoint(0.8, 0.8, 0.1));
    EXPECT_FALSE(inside);
    EXPECT_NEAR(d, std::sqrt(0.3 * 0.3 * 2.0 + 0.01), 1e-5);
    // A moved-from operator answers NaN.
    KrxSTLModelOperatorDist op;
    op.Prepare(m.mesh.Get());
    KrxSTLModelOperatorDist taken(std::move(op));
    EXPECT_TRUE(std::isnan(op.Distance(foot, inside, Krx3DPoint())));
    EXPECT_NEAR(taken.Distance(foot, inside, Krx3DPoint(5.2, 5.2, 1)), 1.0, 1e-6);
}

TEST(KrxSTLModelOperatorDist, StaleMarksAfterTheCounterRestarts) {
    // The walk marks vertices and faces with the query stamp. After the
    // process-wide counter restarts, the same stamps come round again: the
    // marks of the first round must not count as visited.
    SearchMesh m(MeshBruteForce::NoisyHeightField(30));
    SearchMesh tiny(MeshBruteForce::FromTriangles({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}));
    m->PrepareForDistance();
    tiny->PrepareForDistance();
    KrxSTLModelOperatorDistVer1 walk, other;
    walk.Prepare(m.mesh.Get());
    other.Prepare(tiny.mesh.Get());
    Krx3DPoint foot;
    bool inside = false;
    auto runTo = [&](int value) {
        while (KrxSTLModelOperatorDistVer1::GetQueryCounter().value != value) {
            other.Distance(foot, inside, Krx3DPoint(0.2, 0.2, 0.1));
        }
    };
    const std::vector<Krx3DPoint> queries = MeshBruteForce::QueryPoints(*m, 300, 3);
    runTo(654321);
    std::vector<double> first;
    for (const Krx3DPoint& q : queries) {
        first.push_back(walk.Distance(foot, inside, q));
    }
    runTo(654321);
    walk.Prepare(m.mesh.Get());  // forgets the last face, keeps the marks
    for (std::size_t i = 0; i < queries.size(); ++i) {
        EXPECT_EQ(walk.Distance(foot, inside, queries[i]), first[i]) << i;
    }
}

TEST(KrxSTLModelOperatorDist, BadMeshesGiveDefinedAnswers) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    auto vertex = [](float x, float y, float z, std::vector<std::int32_t> faces) {
        KrxSTLVertex v;
        v.position = Krx3DFPoint(x, y, z);
        v.faces = std::move(faces);
        return v;
    };
    auto face = [](std::vector<std::int32_t> v) {
        KrxSTLFace f;
        f.vertices = std::move(v);
        return f;
    };
    struct Case {
        const char* name;
        std::function<KrxSTLModel*()> make;
        bool measurable;
    };
    const Case cases[] = {
        {"no vertices, no faces", [] { return new KrxSTLModel(0, 0); }, false},
        {"vertices only",
         [&] {
             auto* m = new KrxSTLModel(2, 0);
             m->AddVertex(vertex(0, 0, 0, {}));
             m->AddVertex(vertex(1, 0, 0, {}));
             return m;
         },
         false},
        {"zero-area, duplicate and NaN vertices",
         [&] {
             auto* m = new KrxSTLModel(6, 4);
             m->AddVertex(vertex(0, 0, 0, {0, 1, 2}));
             m->AddVertex(vertex(1, 0, 0, {0, 1}));
             m->AddVertex(vertex(2, 0, 0, {0}));    // collinear with 0 and 1
             m->AddVertex(vertex(1, 0, 0, {1}));    // duplicate of 1
             m->AddVertex(vertex(nan, 0, 1, {2, 3}));
             m->AddVertex(vertex(0, 1, 0, {3}));
             m->AddFace(face({0, 1, 2}));
             m->AddFace(face({0, 1, 3}));  // no area: two equal corners
             m->AddFace(face({0, 4, 5}));
             m->AddFace(face({4, 5, 0}));
             return m;
         },
         true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        SearchMesh m(k.make());
        m->BuildTopology();
        m->PrepareForDistance();
        KrxSTLModelOperatorDist exact;
        exact.Prepare(m.mesh.Get());
        KrxSTLModelOperatorDistVer1 walk;
        walk.Prepare(m.mesh.Get());
        for (const Krx3DPoint& q : {Krx3DPoint(0.5, 0.2, 1), Krx3DPoint(3, 0, 0), Krx3DPoint(-1, -1, -1)}) {
            Krx3DPoint foot(7, 7, 7);
            bool inside = false;
            const double d = exact.Distance(foot, inside, q);
            EXPECT_FALSE(std::isnan(d));
            if (k.measurable) {
                Krx3DPoint bf;
                EXPECT_NEAR(d, MeshBruteForce::Nearest(*m, q, bf), 1e-6);
            } else {
                EXPECT_EQ(d, -1.0);
                EXPECT_EQ(foot, Krx3DPoint(7, 7, 7));
            }
            const double w = walk.Distance(foot, inside, q);
            EXPECT_FALSE(std::isnan(w));
            EXPECT_TRUE(w >= 0.0 || w == -1.0);
        }
    }
}

}  // namespace
