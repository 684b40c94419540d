// Global nearest point of a NURBS surface over a parameter rectangle.
//
// The surface is cut into its knot-span patches, each held as a Bezier patch
// (homogeneous control net, so a rational patch too). With positive weights
// every point of a patch lies in the convex hull of its dehomogenised control
// points, so the distance from the point to the box of those points bounds
// the distance to every point of the patch from below. The patches sit in a
// bounding-volume tree; the search visits boxes nearest first, drops those
// that cannot beat the best distance found, splits the Bezier patches that
// remain (de Casteljau at the middle) until bounds of the derivatives of a
// piece's net show the squared distance to be convex over the piece (so a
// local Newton iteration bounded to the piece finds its minimum), and runs
// that iteration. A search that starts from a known surface point descends
// from it first, so that most patches are dropped at once. Knot lines of
// any continuity and the edges of the rectangle are piece edges, so minima
// on creases and on the boundary are found by the bounded iteration as well.
//
// Depth and work are bounded: a piece stops splitting after a fixed depth
// (and is then searched from its corners too), and a search that would
// process more than a fixed number of pieces gives up (reported, never an
// endless loop).
#pragma once

#include <cstddef>
#include <vector>

class KrxNurbsDiPar;

// The Bezier patches of a surface and the tree over them. Built from the
// surface as it is; the surface keeps one and rebuilds it after every edit.
class KrxSurfaceSpanTree {
public:
    struct Patch {
        double u0, u1, v0, v1;   // parameter rectangle
        double lo[3], hi[3];     // box of the dehomogenised control points
        std::size_t net;         // offset of the homogeneous net (orderU x orderV x 4)
        bool bounded;            // all weights positive: the box bounds the patch
        // The box of the net in the patch's own frame (rows: corner normal,
        // mean U direction, their cross product); oriented false without one.
        double frame[3][3];
        double olo[3], ohi[3];
        bool oriented;
    };
    struct Node {
        double lo[3], hi[3];
        double u0, u1, v0, v1;
        int left = -1, right = -1;  // children, or -1 for a leaf
        int patch = -1;             // the patch of a leaf
    };

    explicit KrxSurfaceSpanTree(const KrxNurbsDiPar& surface);

    // False for a surface that cannot be searched: no control points, sizes
    // that disagree, or a control point that is not finite.
    bool IsUsable() const { return m_usable; }
    int GetOrderU() const { return m_orderU; }
    int GetOrderV() const { return m_orderV; }
    const std::vector<Patch>& GetPatches() const { return m_patches; }
    const std::vector<Node>& GetNodes() const { return m_nodes; }
    const double* GetNet(const Patch& patch) const { return m_nets.data() + patch.net; }
    unsigned long GetSerial() const { return m_serial; }
    void SetSerial(unsigned long serial) { m_serial = serial; }

    // What a search works out from a piece's net alone (the piece's quarters
    // when it splits, the box its bound is measured against, its shape), kept
    // for the pieces searches have split the patches into, so that searches
    // near one another (the points along a curve, the steps of a trace) do
    // not split and measure the same pieces again. A kept value is the one
    // the search would work out afresh, by the same arithmetic: answers are
    // the same bit for bit. Up to a budget of values per tree; past it the
    // search works the pieces out as it goes. The tree is made again after
    // every edit of its surface, and what it keeps with it; it serves one
    // search at a time (the kept pieces grow while a search runs).
    struct KeptPiece {
        int children[4] = {-1, -1, -1, -1};  // the quarters, in the order a split makes them
        bool root = false;                   // a whole patch: its net is the tree's
        std::size_t net = 0;                 // offset of the net (the tree's or the kept pool's)
        // The bound's box: the dehomogenised net's axis box, and the box in
        // the piece's own frame once asked for (frame 0 not worked out, 1
        // framed, 2 no frame).
        bool weighted = false;  // every weight at least the smallest one divides by
        double lo[3], hi[3];
        int frame = 0;
        double a[3], b[3], n[3];
        double olo[3], ohi[3];
        double size = 0.0;
        // The shape, once asked for: the net divided by its weights (in the
        // kept pool), its box, its bending and its size.
        bool shaped = false;
        bool bounded = false;
        std::size_t flat = 0;
        double flo[3], fhi[3];
        double deviation = 0.0;
        double h = 0.0;
        int convexity = -1;  // its Convexity, once asked for
    };
    // What the convexity test takes from a piece's net alone (see
    // IsConvexPiece): the box centre, the radius about it and the weights'
    // range; for each direction the first differences' mean axis, ranges and
    // sizes; for each second difference its size and weight range; and the
    // differences themselves (their spatial parts, at offsets into a pool),
    // which the test measures against the point.
    struct Convexity {
        bool usable = false;  // false: no piece of this net is shown convex
        double centre[3] = {0.0, 0.0, 0.0};
        double rho = 0.0, wLow = 0.0, wHigh = 0.0;
        struct First {
            bool ok = false;
            double axis[3] = {0.0, 0.0, 0.0};
            double low = 0.0, high = 0.0, across = 0.0, weight = 0.0, size = 0.0;
            std::size_t d = 0;
            int n = 0;
        } first[2];
        struct Second {
            double size = 0.0, weight = 0.0;
            std::size_t d = 0;
            int n = 0;
        } second[3];
    };
    // Values the kept pieces may hold per tree.
    static constexpr std::size_t kKeptBudget = std::size_t(1) << 15;
    std::vector<KeptPiece>& Kept() const { return m_kept; }
    std::vector<double>& KeptPool() const { return m_keptPool; }
    // Each patch's kept piece, or -1 (sized to the patches when first used).
    std::vector<int>& KeptRoots() const { return m_keptRoots; }
    std::vector<Convexity>& KeptConvexities() const { return m_keptConvexities; }
    const double* KeptNet(const KeptPiece& piece) const {
        return piece.root ? m_nets.data() + piece.net : m_keptPool.data() + piece.net;
    }

private:
    int BuildNode(const std::vector<int>& grid, int countV, int iu0, int iu1, int iv0, int iv1);

    bool m_usable = false;
    int m_orderU = 0;
    int m_orderV = 0;
    unsigned long m_serial = 0;
    std::vector<Patch> m_patches;
    std::vector<double> m_nets;
    std::vector<Node> m_nodes;
    mutable std::vector<KeptPiece> m_kept;
    mutable std::vector<double> m_keptPool;
    mutable std::vector<int> m_keptRoots;
    mutable std::vector<Convexity> m_keptConvexities;
};

// One search; reusable scratch, so a projector keeps one.
class KrxSurfaceNearestSearch {
public:
    enum Status { kFound = 0, kNotFound = 1, kNoneWithin = 2 };

    // Nearest point of the surface to P over [lowU, highU] x [lowV, highV]
    // (which must lie inside the domain). bestUV/bestDistance: a known
    // surface point of the rectangle and its distance, or bestDistance < 0
    // when none. On kFound they hold the answer.
    Status Run(KrxNurbsDiPar& surface, const KrxSurfaceSpanTree& tree, const double* P, double lowU,
               double highU, double lowV, double highV, double* bestUV, double& bestDistance);

    // Whether some point of the rectangle lies nearer to P than reach (0 or
    // more): the search of Run, with every box and piece whose bound comes no
    // nearer than reach dropped from the start, so that its work is that of
    // the spans within reach of P, whatever the surface's size. kFound: the
    // nearest point, which lies nearer than reach, in bestUV / bestDistance
    // (Run's answer); kNoneWithin: no point nearer than reach (bestUV and
    // bestDistance unchanged); kNotFound: no answer.
    Status RunWithin(KrxNurbsDiPar& surface, const KrxSurfaceSpanTree& tree, const double* P, double lowU,
                     double highU, double lowV, double highV, double reach, double* bestUV, double& bestDistance);

    // Work of the last run: pieces taken from the queue and bounded
    // iterations run (for tests and benchmarks).
    int GetPiecesVisited() const { return m_visited; }
    int GetIterationsRun() const { return m_iterations; }

    // Minimises the distance from P over the rectangle from the start
    // (bounded Newton iteration, plain evaluation); uv in/out, returns the
    // distance. Public for the tests.
    double Descend(KrxNurbsDiPar& surface, const double* P, const double* rect, double* uv);

private:
    struct Piece {
        int patch;
        int depth;
        double s0, s1, t0, t1;  // part of the patch, in [0, 1] x [0, 1]
        std::size_t net;        // offset into m_pool (a piece not kept)
        int kept = -1;          // the tree's kept piece, or -1
    };
    struct Entry {
        double bound;
        int index;  // >= 0: tree node; < 0: piece -index - 1
        bool operator<(const Entry& other) const { return bound > other.bound; }
    };

    const double* NetOf(const KrxSurfaceSpanTree& tree, const Piece& piece) const {
        return piece.kept >= 0 ? tree.KeptNet(tree.Kept()[static_cast<std::size_t>(piece.kept)])
                               : m_pool.data() + piece.net;
    }
    // The whole patch as a piece: the tree's kept one where there is room.
    Piece Root(const KrxSurfaceSpanTree& tree, int patch);
    void Evaluate(KrxNurbsDiPar& surface, const double* uv, const double* rect, int level, double* out);
    void Offer(const double* P, const double* X, double u, double v, double* bestUV, double& bestDistance) const;
    // known: the piece's bound when already known, else negative.
    void PushPiece(const KrxSurfaceSpanTree& tree, const double* P, const Piece& piece, double* bestUV,
                   double& bestDistance, double known = -1.0);
    // Room for count values in the net pool; returns its offset.
    std::size_t Allocate(std::size_t count);
    void Split(const KrxSurfaceSpanTree& tree, const double* P, const Piece& piece, double* bestUV,
               double& bestDistance);
    // The piece's edge (0 low U, 1 high U, 2 low V, 3 high V) bends little
    // enough against the point for one minimum along it.
    bool IsEdgeStraight(const double* P, int kU, int kV, int edge) const;
    // The squared distance is strictly convex over the whole piece (its
    // Hessian in the piece's parameters is positive definite everywhere), so
    // it has a single minimum there. net: the piece's homogeneous net; uses
    // m_flat (its dehomogenised points).
    // tree, kept: the tree's kept piece of that net, where what the net
    // alone gives is kept (kept -1: none).
    using Convexity = KrxSurfaceSpanTree::Convexity;
    bool IsConvexPiece(const double* P, const double* net, int kU, int kV, const KrxSurfaceSpanTree* tree = nullptr,
                       int kept = -1);
    void PrepareConvexity(const double* net, const double* flat, int kU, int kV, Convexity& out,
                          std::vector<double>& pool);
    // Whether no point of the piece (homogeneous net, positive weights) lies
    // nearer to P than reach: the Bernstein coefficients of
    // |X - P w|^2 - reach^2 w^2 (X the homogeneous point, w its weight) are
    // all positive. Exact in the limit for a sphere about P, where the boxes
    // would have to be split until they hug the surface.
    bool IsBeyond(const double* net, int kU, int kV, const double* P, double reach);
    bool ProcessPiece(KrxNurbsDiPar& surface, const KrxSurfaceSpanTree& tree, const double* P, int index,
                      double* bestUV, double& bestDistance);

    std::vector<Entry> m_queue;
    std::vector<Piece> m_pieces;
    std::vector<double> m_pool;
    std::size_t m_poolUsed = 0;
    std::vector<double> m_eval;
    std::vector<double> m_flat;
    std::vector<double> m_bound;
    std::vector<double> m_moved;        // IsConvexPiece: the moved net
    std::vector<double> m_differences;  // IsConvexPiece: first differences
    Convexity m_convexity;              // IsConvexPiece, for a piece not kept
    std::vector<double> m_convexityPool;
    double m_rect[4] = {0.0, 0.0, 0.0, 0.0};
    // The low U / V edge of the rectangle being descended is a knot line of
    // the piece's own span (set while a piece is processed).
    bool m_lowKnotLine[2] = {false, false};
    // RunWithin's search: pieces shown beyond the best distance (the reach
    // at first) by IsBeyond are dropped as well.
    bool m_within = false;
    std::vector<double> m_products;  // IsBeyond: the coefficients
    int m_visited = 0;
    int m_iterations = 0;
};
