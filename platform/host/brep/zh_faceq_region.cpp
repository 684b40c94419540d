/*
 * Decides whether a (u, v) point lies in a trimmed region of a surface, with a 3-D tolerance at
 * the boundary, and writes curves and surfaces as words for comparing their content. Build cuts
 * the trims into short pieces, closes each loop, sorts the pieces into rows of v for the crossing
 * count and puts those marked as band into a box tree for distances. Classify asks the rows first
 * and the tree only if the boundary can change the answer. The region keeps plain pointers to the
 * surface and trim curves, so these must outlive it or be replaced through Rebind.
 */
#include "platform/host/brep/zh_faceq_region.h"

#include "platform/host/geometry/opennurbs_curveproxy.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "platform/host/geometry/opennurbs_planesurface.h"
#include "platform/host/geometry/opennurbs_polycurve.h"
#include "platform/host/geometry/opennurbs_polylinecurve.h"
#include "platform/host/geometry/opennurbs_surfaceproxy.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zh {

namespace {

// Pieces per span before any refinement, and the refinement limits: a piece is split
// at most kMaxDepth times, and a region stops refining at kMaxSegments.
constexpr int kMinPiecesPerSpan = 4;
// Each level halves the parameter range, so 24 levels reach about 6e-8 of the starting piece.
constexpr int kMaxDepth = 24;
// A limit on splitting, not on storing: past 1,048,576 pieces the remaining ones are still
// appended, just no longer refined.
constexpr std::size_t kMaxSegments = 1u << 20;

double Dist3(const double* a, const double* b)
{
    const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Projects P on the segment and clamps the foot to its ends. For a = (0,0,0), b = (10,0,0) and P =
// (13,4,0), s is 1.3, clamped to 1, and the distance is 5. A segment of zero length uses s = 0,
// the distance to a.
double PointSegmentDistance(const ON_3dPoint& P, const double* a, const double* b)
{
    const double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double w[3] = {P.x - a[0], P.y - a[1], P.z - a[2]};
    const double dd = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    double s = dd > 0.0 ? (w[0] * d[0] + w[1] * d[1] + w[2] * d[2]) / dd : 0.0;
    s = std::clamp(s, 0.0, 1.0);
    const double e[3] = {w[0] - s * d[0], w[1] - s * d[1], w[2] - s * d[2]};
    return std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2]);
}

// An axis on which P lies between lo and hi adds nothing, so a point in the box gets 0. The result
// is never more than the squared distance to anything in the box, which lets NearBoundary skip
// whole subtrees.
double BoxDistanceSquared(const double* lo, const double* hi, const ON_3dPoint& P)
{
    double s = 0.0;
    for (int k = 0; k < 3; ++k) {
        const double x = P[k];
        const double d = x < lo[k] ? lo[k] - x : (x > hi[k] ? x - hi[k] : 0.0);
        s += d * d;
    }
    return s;
}

bool Finite3(const ON_3dPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// One sample of a trim: parameter, (u, v) and the surface point.
struct Sample {
    double t;
    double uv[2];
    double P[3];
};

// s is filled only after both evaluations gave finite values, so a false return leaves it
// untouched.
bool SampleAt(const ON_Surface& srf, const ON_Curve& c, double t, Sample& s)
{
    ON_3dPoint q;
    if (!c.EvPoint(t, q) || !std::isfinite(q.x) || !std::isfinite(q.y)) return false;
    ON_3dPoint P;
    if (!srf.EvPoint(q.x, q.y, P) || !Finite3(P)) return false;
    s.t = t;
    s.uv[0] = q.x;
    s.uv[1] = q.y;
    s.P[0] = P.x;
    s.P[1] = P.y;
    s.P[2] = P.z;
    return true;
}

// Copies the bits, not the value: 0.0 and -0.0 give different words, so two keys match only for
// bitwise equal numbers.
void PushWord(std::vector<std::uint64_t>& key, double x)
{
    std::uint64_t w;
    std::memcpy(&w, &x, sizeof w);
    key.push_back(w);
}

void PushWords(std::vector<std::uint64_t>& key, const double* x, std::size_t n)
{
    const std::size_t at = key.size();
    key.resize(at + n);
    // The guard matters for an empty run, where the source pointer may be null and memcpy must not
    // be called with it.
    if (n > 0) std::memcpy(key.data() + at, x, n * sizeof(double));
}

void PushInt(std::vector<std::uint64_t>& key, long long i) { key.push_back(static_cast<std::uint64_t>(i)); }

}  // namespace

// m_built is set at the very end, so after any failing return the queries answer false. An empty
// loop, a null curve, a domain that is not increasing or a failed evaluation all make the build
// fail.
bool FaceqRegion::Build(const ON_Surface& srf, const std::vector<FaceqLoopSource>& loops)
{
    *this = FaceqRegion();
    if (loops.empty()) return false;

    double bmin[3], bmax[3];
    double size = 1.0;
    if (srf.GetBBox(bmin, bmax, false)) {
        const double d = std::sqrt((bmax[0] - bmin[0]) * (bmax[0] - bmin[0]) +
                                   (bmax[1] - bmin[1]) * (bmax[1] - bmin[1]) +
                                   (bmax[2] - bmin[2]) * (bmax[2] - bmin[2]));
        // With no box, or a degenerate one, the size stays 1 and the tolerance below becomes 1e-6.
        if (std::isfinite(d) && d > 0.0) size = d;
    }
    const ON_Interval du = srf.Domain(0), dv = srf.Domain(1);
    if (!du.IsIncreasing() || !dv.IsIncreasing()) return false;
    // Relative to the surface: a box diagonal of 100 gives a chord tolerance of 1e-4.
    m_chord = 1.0e-6 * size;
    // The 2-D chords stay close to the trims as well, so that the crossing count is right
    // even where the surface shrinks (near a pole).
    const double chord2 = 1.0e-5 * std::hypot(du.Length(), dv.Length());

    m_srf = &srf;
    std::vector<int> loopStart;
    for (const FaceqLoopSource& loop : loops) {
        if (loop.empty()) return false;
        // CloseLoop treats everything from this index to the end of m_seg as one loop, so it has
        // to run before the next loop's pieces are added.
        loopStart.push_back(static_cast<int>(m_seg.size()));
        for (const FaceqTrimSource& ts : loop) {
            if (ts.curve == nullptr) return false;
            // Stored in each piece as its trim number, through which ExactDistance finds the curve
            // again.
            const int ti = static_cast<int>(m_trims.size());
            m_trims.push_back(ts.curve);
            if (!AppendTrim(srf, *ts.curve, ti, ts.band, m_chord, chord2)) {
                *this = FaceqRegion();
                return false;
            }
        }
        CloseLoop(loopStart.back());
    }
    if (m_seg.empty()) {
        *this = FaceqRegion();
        return false;
    }

    m_umin = m_vmin = HUGE_VAL;
    m_umax = m_vmax = -HUGE_VAL;
    for (const Seg& s : m_seg) {
        m_umin = std::min({m_umin, s.u0, s.u1});
        m_umax = std::max({m_umax, s.u0, s.u1});
        m_vmin = std::min({m_vmin, s.v0, s.v1});
        m_vmax = std::max({m_vmax, s.v0, s.v1});
    }

    // A single loop running along the domain sides and spanning the whole domain is the
    // domain box itself.
    if (loops.size() == 1 && m_umin == du[0] && m_umax == du[1] && m_vmin == dv[0] && m_vmax == dv[1]) {
        bool sides = true;
        for (const Seg& s : m_seg) {
            // Both ends must lie on the same side; a piece that cuts a corner from one side to
            // another fails both tests.
            const bool onU = (s.u0 == du[0] && s.u1 == du[0]) || (s.u0 == du[1] && s.u1 == du[1]);
            const bool onV = (s.v0 == dv[0] && s.v1 == dv[0]) || (s.v0 == dv[1] && s.v1 == dv[1]);
            if (!onU && !onV) {
                sides = false;
                break;
            }
        }
        m_domainBox = sides;
    }

    // Rows for the crossing count.
    const int n = static_cast<int>(m_seg.size());
    // Half as many rows as pieces, between 8 and 2048: 1000 pieces give 500 rows.
    m_rows = std::clamp(n / 2, 8, 2048);
    m_rowH = (m_vmax - m_vmin) / m_rows;
    // Written as a negation so that a NaN height also ends here.
    if (!(m_rowH > 0.0)) {
        // All trims on one line in v: nothing has an inside.
        m_rows = 0;
    } else {
        // The rows are packed into one array by counting first and filling second. Counts of 2, 0
        // and 3 give starts 0, 2, 2, 5, and row r owns the entries from m_rowStart[r] up to but
        // not including m_rowStart[r + 1].
        std::vector<int> counts(static_cast<std::size_t>(m_rows) + 1, 0);
        // The clamp puts v = m_vmax in the last row. InsidePolygon computes its row with the same
        // formula; if the two differed, a query could look in a row that lacks the piece it
        // crosses.
        auto rowOf = [&](double v) {
            return std::clamp(static_cast<int>((v - m_vmin) / m_rowH), 0, m_rows - 1);
        };
        for (const Seg& s : m_seg) {
            // A piece of constant v never crosses a ray of constant v. The filling pass has to
            // skip exactly the same pieces, or it would write past the room counted here.
            if (s.v0 == s.v1) continue;
            const int r0 = rowOf(std::min(s.v0, s.v1)), r1 = rowOf(std::max(s.v0, s.v1));
            for (int r = r0; r <= r1; ++r) ++counts[static_cast<std::size_t>(r) + 1];
        }
        m_rowStart.assign(static_cast<std::size_t>(m_rows) + 1, 0);
        for (int r = 0; r < m_rows; ++r) m_rowStart[r + 1] = m_rowStart[r] + counts[static_cast<std::size_t>(r) + 1];
        m_rowSeg.assign(static_cast<std::size_t>(m_rowStart[m_rows]), 0);
        // The next free entry of each row, moved on as pieces are stored.
        std::vector<int> fill(m_rowStart.begin(), m_rowStart.end() - 1);
        for (int i = 0; i < n; ++i) {
            const Seg& s = m_seg[static_cast<std::size_t>(i)];
            if (s.v0 == s.v1) continue;
            const int r0 = rowOf(std::min(s.v0, s.v1)), r1 = rowOf(std::max(s.v0, s.v1));
            for (int r = r0; r <= r1; ++r) m_rowSeg[static_cast<std::size_t>(fill[r]++)] = i;
        }
    }

    // Hierarchy over the band segments.
    for (int i = 0; i < n; ++i) {
        // Pieces without the band flag still count for inside and outside but have no part in the
        // boundary distance.
        if (m_seg[static_cast<std::size_t>(i)].band) m_order.push_back(i);
    }
    if (!m_order.empty()) {
        m_nodes.reserve(m_order.size() / 2 + 8);
        BuildNode(0, static_cast<int>(m_order.size()));
    }
    m_built = true;
    return true;
}

void FaceqRegion::CloseLoop(int first)
{
    // The crossing count needs a polygon that closes exactly: where one polyline ends a
    // hair away from where the next begins (trims that meet within their tolerance but not
    // bit for bit), a ray passing through that gap would see one edge only and flip the
    // parity. A short connecting edge, which no boundary distance uses, closes the gap.
    const int last = static_cast<int>(m_seg.size());
    // A loop whose trims produced no piece has nothing to join.
    if (last - first < 1) return;
    std::vector<Seg> closed;
    closed.reserve(static_cast<std::size_t>(last - first) + 4);
    for (int i = first; i < last; ++i) {
        const Seg& s = m_seg[static_cast<std::size_t>(i)];
        // The first piece's predecessor is the last one, so the joint that closes the whole loop
        // is handled like the others.
        const Seg& prev = m_seg[static_cast<std::size_t>(i == first ? last - 1 : i - 1)];
        // Bitwise differences count: an end at u = 1 and a start at u = 1.0000001 get a connecting
        // piece, while identical ends get none.
        if (prev.u1 != s.u0 || prev.v1 != s.v0) {
            Seg b = prev;
            b.u0 = prev.u1;
            b.v0 = prev.v1;
            b.u1 = s.u0;
            b.v1 = s.v0;
            std::memcpy(b.p0, prev.p1, sizeof b.p0);
            std::memcpy(b.p1, s.p0, sizeof b.p1);
            b.dev = 0.0;
            b.t0 = b.t1 = prev.t1;
            // Keeps the connecting piece out of m_order, and so out of the box tree and the
            // distance search.
            b.band = false;
            closed.push_back(b);
        }
        closed.push_back(s);
    }
    m_seg.resize(static_cast<std::size_t>(first));
    m_seg.insert(m_seg.end(), closed.begin(), closed.end());
}

// Appends the pieces in curve order, each with its 3-D ends, its parameter range and a bound on
// its deviation. Returns false when a point can't be evaluated; pieces already appended remain,
// and Build then resets the whole region.
bool FaceqRegion::AppendTrim(const ON_Surface& srf, const ON_Curve& c, int trimIndex, bool band, double chord3,
                             double chord2)
{
    const ON_Interval d = c.Domain();
    if (!d.IsIncreasing()) return false;
    const int spans = c.SpanCount();
    std::vector<double> breaks;
    if (spans > 0 && spans < 100000) {
        breaks.resize(static_cast<std::size_t>(spans) + 1);
        if (!c.GetSpanVector(breaks.data())) breaks.clear();
    }
    // Breaks that do not start and end exactly at the domain's ends are dropped for a single span,
    // so the pieces always cover the whole trim.
    if (breaks.size() < 2 || breaks.front() != d[0] || breaks.back() != d[1]) breaks = {d[0], d[1]};
    for (std::size_t i = 1; i < breaks.size(); ++i) {
        if (!(breaks[i] >= breaks[i - 1]) || !std::isfinite(breaks[i])) return false;
    }

    // Refines [a, b] depth-first, left to right.
    struct Item {
        Sample a, b;
        int depth;
    };
    std::vector<Item> stack;
    for (std::size_t i = 0; i + 1 < breaks.size(); ++i) {
        const double t0 = breaks[i], t1 = breaks[i + 1];
        // Repeated breaks are allowed by the check above and simply yield no piece.
        if (!(t1 > t0)) continue;
        // At degree 3 this gives 6 pieces. The refinement looks only at a piece's middle, so an
        // S-shaped span whose middle lies on its chord would pass unsplit if it were taken as one
        // piece.
        const int pieces = std::max(kMinPiecesPerSpan, 2 * c.Degree());
        std::vector<Sample> samples(static_cast<std::size_t>(pieces) + 1);
        for (int k = 0; k <= pieces; ++k) {
            // The last sample uses t1 itself, so the next span starts from the same parameter and
            // point, and CloseLoop sees no gap between them.
            const double t = k == pieces ? t1 : t0 + (t1 - t0) * k / pieces;
            if (!SampleAt(srf, c, t, samples[static_cast<std::size_t>(k)])) return false;
        }
        // Pushed from last to first, so that the leftmost piece is on top and the pieces leave the
        // stack in increasing parameter order, which CloseLoop relies on.
        for (int k = pieces - 1; k >= 0; --k) {
            stack.push_back({samples[static_cast<std::size_t>(k)], samples[static_cast<std::size_t>(k) + 1], 0});
        }
        while (!stack.empty()) {
            const Item it = stack.back();
            stack.pop_back();
            Sample m;
            const double tm = 0.5 * (it.a.t + it.b.t);
            if (!SampleAt(srf, c, tm, m)) return false;
            const double cu = 0.5 * (it.a.uv[0] + it.b.uv[0]), cv = 0.5 * (it.a.uv[1] + it.b.uv[1]);
            const double mid3[3] = {0.5 * (it.a.P[0] + it.b.P[0]), 0.5 * (it.a.P[1] + it.b.P[1]),
                                    0.5 * (it.a.P[2] + it.b.P[2])};
            const double devChord = Dist3(m.P, mid3);
            const double dev2 = std::hypot(m.uv[0] - cu, m.uv[1] - cv);
            // The test on tm ends the splitting when the range is so narrow that its middle rounds
            // to one of its ends.
            const bool splits = it.depth < kMaxDepth && m_seg.size() < kMaxSegments && tm > it.a.t && tm < it.b.t;
            // A piece whose 3-D or 2-D chord is already too far off is split whatever its
            // chord's image does: that image is evaluated only for the pieces that may stay.
            if (splits && !(devChord <= chord3 && dev2 <= chord2)) {
                // The right half goes on first, so the left half is handled next and the order
                // along the trim is kept.
                stack.push_back({m, it.b, it.depth + 1});
                stack.push_back({it.a, m, it.depth + 1});
                continue;
            }
            // Where the chord's middle is the trim's own point (a trim straight in (u, v)),
            // its image is the surface point already at hand.
            double pc[3] = {m.P[0], m.P[1], m.P[2]};
            if (cu != m.uv[0] || cv != m.uv[1]) {
                ON_3dPoint Pc;
                if (!srf.EvPoint(cu, cv, Pc) || !Finite3(Pc)) return false;
                pc[0] = Pc.x;
                pc[1] = Pc.y;
                pc[2] = Pc.z;
            }
            // How far the surface point of the chord's middle lies from the trim's own point: even
            // with a straight 3-D chord, the (u, v) chord can map elsewhere on a curved surface.
            const double devImage = Dist3(m.P, pc);
            if (splits && !(devImage <= chord3)) {
                stack.push_back({m, it.b, it.depth + 1});
                stack.push_back({it.a, m, it.depth + 1});
                continue;
            }
            Seg s;
            s.u0 = it.a.uv[0];
            s.v0 = it.a.uv[1];
            s.u1 = it.b.uv[0];
            s.v1 = it.b.uv[1];
            std::memcpy(s.p0, it.a.P, sizeof s.p0);
            std::memcpy(s.p1, it.b.P, sizeof s.p1);
            // The largest deviation of a smooth piece from its chord is close to the one
            // at its middle; twice it (and the image's) bounds it safely.
            s.dev = 2.0 * std::max(devChord, devImage) + 1.0e-15 * (1.0 + std::fabs(s.p0[0]) + std::fabs(s.p0[1]) +
                                                                    std::fabs(s.p0[2]));
            // The parameter range lets ExactDistance search the real trim where the chord and its
            // deviation cannot settle the answer.
            s.t0 = it.a.t;
            s.t1 = it.b.t;
            s.trim = trimIndex;
            s.band = band;
            m_seg.push_back(s);
        }
    }
    return true;
}

// Builds the subtree over count entries of m_order from first on and returns its index. It
// reorders that part of m_order but never m_seg, whose indices the rows hold.
int FaceqRegion::BuildNode(int first, int count)
{
    // The place is taken before the children are built, so the root is always node 0, where
    // NearBoundary starts.
    const int id = static_cast<int>(m_nodes.size());
    m_nodes.push_back(Node());
    Node node;
    for (int k = 0; k < 3; ++k) {
        node.lo[k] = HUGE_VAL;
        node.hi[k] = -HUGE_VAL;
    }
    for (int i = first; i < first + count; ++i) {
        const Seg& s = m_seg[static_cast<std::size_t>(m_order[static_cast<std::size_t>(i)])];
        for (int k = 0; k < 3; ++k) {
            // Widened by the piece's deviation, so the box covers the trim's estimated position
            // and not only its chord.
            node.lo[k] = std::min({node.lo[k], s.p0[k] - s.dev, s.p1[k] - s.dev});
            node.hi[k] = std::max({node.hi[k], s.p0[k] + s.dev, s.p1[k] + s.dev});
        }
    }
    node.first = first;
    node.count = count;
    node.left = node.right = -1;
    // Up to four pieces stay in a leaf; five are divided into two and three.
    if (count > 4) {
        int axis = 0;
        for (int k = 1; k < 3; ++k) {
            if (node.hi[k] - node.lo[k] > node.hi[axis] - node.lo[axis]) axis = k;
        }
        const auto begin = m_order.begin() + first;
        const auto mid = begin + count / 2;
        // Puts the half with the smaller middles along the longest axis first, without a full
        // sort. The sum of the two ends orders pieces as their middle would. Equal halves keep the
        // tree shallow: about 18 levels for 2^20 pieces.
        std::nth_element(begin, mid, begin + count, [&](int a, int b) {
            const Seg& sa = m_seg[static_cast<std::size_t>(a)];
            const Seg& sb = m_seg[static_cast<std::size_t>(b)];
            return sa.p0[axis] + sa.p1[axis] < sb.p0[axis] + sb.p1[axis];
        });
        // A negative count marks an inner node; NearBoundary tells it from a leaf by that sign.
        node.count = -1;
        node.left = BuildNode(first, count / 2);
        node.right = BuildNode(first + count / 2, count - count / 2);
    }
    // Stored by index after the recursion, since the children's push_back calls can move m_nodes
    // and would leave a reference to this node dangling.
    m_nodes[static_cast<std::size_t>(id)] = node;
    return id;
}

// Nothing is recomputed, so the new surface and curves must have the same geometry, with the trims
// in the order given to Build. A list of another length leaves the trim pointers as they were.
void FaceqRegion::Rebind(const ON_Surface& srf, const std::vector<const ON_Curve*>& trims)
{
    m_srf = &srf;
    if (trims.size() == m_trims.size()) m_trims = trims;
}

bool FaceqRegion::InsidePolygon(double u, double v) const
{
    if (!m_built) return false;
    // The four sides count as inside here, for the region that is the whole domain.
    if (m_domainBox) return u >= m_umin && u <= m_umax && v >= m_vmin && v <= m_vmax;
    // The negated comparisons also turn away a NaN u or v before the row is computed.
    if (m_rows == 0 || !(v >= m_vmin) || !(v <= m_vmax) || !(u <= m_umax) || !(u >= m_umin)) return false;
    const int r = std::clamp(static_cast<int>((v - m_vmin) / m_rowH), 0, m_rows - 1);
    // Winding number from the signed crossings of the ray towards +u; an odd number is
    // inside, which does not depend on how the loops are oriented.
    int winding = 0;
    for (int k = m_rowStart[r]; k < m_rowStart[r + 1]; ++k) {
        const Seg& s = m_seg[static_cast<std::size_t>(m_rowSeg[static_cast<std::size_t>(k)])];
        // An end exactly at v counts as not above, so a shared corner is counted once: at v = 1 a
        // piece from 0 to 1 doesn't cross and the next from 1 to 2 does. The test also ensures v1
        // differs from v0, so the division below is never by zero.
        if ((s.v0 > v) != (s.v1 > v)) {
            // In the unit square at (0.5, 0.5), the right side crosses at x = 1 and counts, the
            // left side at x = 0 does not, so the sum is odd and the point is inside.
            const double x = s.u0 + (v - s.v0) * (s.u1 - s.u0) / (s.v1 - s.v0);
            if (x > u) winding += s.v1 > s.v0 ? 1 : -1;
        }
    }
    return (winding & 1) != 0;
}

// The result is exact only in its relation to tol: the search stops as soon as some point within
// tol is found, and the value returned then need not be the smallest.
double FaceqRegion::ExactDistance(const Seg& s, const ON_3dPoint& P, double tol) const
{
    const ON_Curve* c = m_trims[static_cast<std::size_t>(s.trim)];
    auto f = [&](double t) {
        ON_3dPoint q, X;
        // A point that can't be evaluated counts as infinitely far, so it can never make P near.
        if (c == nullptr || m_srf == nullptr || !c->EvPoint(t, q) || !m_srf->EvPoint(q.x, q.y, X)) return HUGE_VAL;
        return X.DistanceTo(P);
    };
    // Golden-section search over the piece: its image is within the chord tolerance of a
    // straight segment, so the distance has one minimum on it.
    double a = s.t0, b = s.t1;
    // About 0.618. Since g * g = 1 - g, one inner point of the old range is also an inner point of
    // the new one, and each step needs just one new evaluation.
    const double g = 0.5 * (std::sqrt(5.0) - 1.0);
    double x1 = b - g * (b - a), x2 = a + g * (b - a);
    double f1 = f(x1), f2 = f(x2);
    double best = std::min({f(a), f(b), f1, f2});
    // 80 steps shrink the range by about 2e-17, so the width test normally ends the loop first.
    for (int it = 0; it < 80 && b - a > 1.0e-15 * (1.0 + std::fabs(a) + std::fabs(b)); ++it) {
        if (best <= tol) break;
        // The smaller value is at x1, so the minimum lies in [a, x2] and the part beyond x2 is
        // dropped.
        if (f1 < f2) {
            b = x2;
            x2 = x1;
            f2 = f1;
            x1 = b - g * (b - a);
            f1 = f(x1);
            best = std::min(best, f1);
        } else {
            a = x1;
            x1 = x2;
            f1 = f2;
            x2 = a + g * (b - a);
            f2 = f(x2);
            best = std::min(best, f2);
        }
    }
    return best;
}

// Walks the box tree and stops at the first piece within tol. False for a region without band
// pieces, a negative or NaN tol, or a P that is not finite.
bool FaceqRegion::NearBoundary(const ON_3dPoint& P, double tol) const
{
    if (!m_built || m_nodes.empty() || !(tol >= 0.0) || !Finite3(P)) return false;
    int stack[128];
    int top = 0;
    stack[top++] = 0;
    const double tol2 = tol * tol;
    while (top > 0) {
        const Node& node = m_nodes[static_cast<std::size_t>(stack[--top])];
        if (BoxDistanceSquared(node.lo, node.hi, P) > tol2) continue;
        if (node.count < 0) {
            // Each level leaves at most one sibling waiting on the stack, so its use grows with
            // the tree's depth, not with the number of pieces.
            if (top + 2 > 128) return false;
            stack[top++] = node.right;
            stack[top++] = node.left;
            continue;
        }
        for (int i = node.first; i < node.first + node.count; ++i) {
            const Seg& s = m_seg[static_cast<std::size_t>(m_order[static_cast<std::size_t>(i)])];
            const double d = PointSegmentDistance(P, s.p0, s.p1);
            // The distance to the trim is taken to lie between d - dev and d + dev. With tol 0.01
            // and dev 0.001, d = 0.02 is out, d = 0.005 is in, and d = 0.0105 falls between and
            // goes to ExactDistance, the costly step.
            if (d - s.dev > tol) continue;
            if (d + s.dev <= tol) return true;
            if (ExactDistance(s, P, tol) <= tol) return true;
        }
    }
    return false;
}

bool FaceqRegion::Classify(double u, double v, double tol, bool bBoundaryCounts) const
{
    if (!m_built || !std::isfinite(u) || !std::isfinite(v)) return false;
    const bool inside = InsidePolygon(u, v);
    // Only two of the four cases depend on the boundary distance.
    if (inside == bBoundaryCounts || !(tol > 0.0)) return inside;
    ON_3dPoint P;
    if (m_srf == nullptr || !m_srf->EvPoint(u, v, P) || !Finite3(P)) return false;
    if (NearBoundary(P, tol)) return bBoundaryCounts;
    return inside;
}

// Each kind of curve starts with its own number and runs of varying length follow their count, so
// different layouts can't be read as one another. shape is only ever cleared here, so the caller
// must set it to true first; it stays true if the key holds the full definition.
void AppendCurveKey(const ON_Curve* c, std::vector<std::uint64_t>& key, bool& shape)
{
    if (c == nullptr) {
        PushInt(key, 0);
        return;
    }
    if (const ON_NurbsCurve* n = ON_NurbsCurve::Cast(c)) {
        PushInt(key, 1);
        PushInt(key, n->m_dim);
        PushInt(key, n->m_is_rat ? 1 : 0);
        PushInt(key, n->m_order);
        PushInt(key, n->m_cv_count);
        // The storage layout is part of the key: the same curve held with another stride gets a
        // different key.
        PushInt(key, n->m_cv_stride);
        PushInt(key, static_cast<long long>(n->m_knot.size()));
        PushWords(key, n->m_knot.data(), n->m_knot.size());
        PushInt(key, static_cast<long long>(n->m_cv.size()));
        PushWords(key, n->m_cv.data(), n->m_cv.size());
        return;
    }
    if (const ON_LineCurve* l = ON_LineCurve::Cast(c)) {
        PushInt(key, 2);
        PushInt(key, l->m_dim);
        const double w[8] = {l->m_line.from.x, l->m_line.from.y, l->m_line.from.z, l->m_line.to.x,
                             l->m_line.to.y,   l->m_line.to.z,   l->m_t[0],         l->m_t[1]};
        PushWords(key, w, 8);
        return;
    }
    if (const ON_PolylineCurve* p = ON_PolylineCurve::Cast(c)) {
        PushInt(key, 3);
        PushInt(key, p->m_dim);
        PushInt(key, p->m_pline.Count());
        for (int i = 0; i < p->m_pline.Count(); ++i) {
            const double w[3] = {p->m_pline[i].x, p->m_pline[i].y, p->m_pline[i].z};
            PushWords(key, w, 3);
        }
        PushInt(key, p->m_t.Count());
        for (int i = 0; i < p->m_t.Count(); ++i) PushWord(key, p->m_t[i]);
        return;
    }
    if (const ON_PolyCurve* pc = ON_PolyCurve::Cast(c)) {
        PushInt(key, 4);
        PushInt(key, pc->m_t.Count());
        for (int i = 0; i < pc->m_t.Count(); ++i) PushWord(key, pc->m_t[i]);
        PushInt(key, pc->m_segment.Count());
        // Each segment writes its own kind and content, and one sampled segment clears shape for
        // the whole polycurve.
        for (int i = 0; i < pc->m_segment.Count(); ++i) AppendCurveKey(pc->m_segment[i], key, shape);
        return;
    }
    if (const ON_CurveProxy* px = ON_CurveProxy::Cast(c)) {
        PushInt(key, 5);
        // The view itself, meaning its direction and both domains, is written before the viewed
        // curve, so two proxies of one curve with different domains differ.
        PushInt(key, px->ProxyCurveIsReversed() ? 1 : 0);
        const ON_Interval rd = px->ProxyCurveDomain(), td = px->Domain();
        const double w[4] = {rd[0], rd[1], td[0], td[1]};
        PushWords(key, w, 4);
        AppendCurveKey(px->ProxyCurve(), key, shape);
        return;
    }
    // Any other curve: its domain and points spread over it.
    shape = false;
    PushInt(key, 6);
    PushInt(key, c->Dimension());
    const ON_Interval d = c->Domain();
    PushWord(key, d[0]);
    PushWord(key, d[1]);
    constexpr int kSamples = 9;
    for (int i = 0; i < kSamples; ++i) {
        // Starts as unset values, so a point that fails to evaluate still adds three defined words
        // and the key keeps its length.
        ON_3dPoint q(ON_UNSET_VALUE, ON_UNSET_VALUE, ON_UNSET_VALUE);
        c->EvPoint(d[0] + (d[1] - d[0]) * (i + 0.137) / kSamples, q);
        const double w[3] = {q.x, q.y, q.z};
        PushWords(key, w, 3);
    }
}

// Works as AppendCurveKey does, with its own numbering: 1 is a NURBS surface, 2 a proxy, 3 a
// sampled surface and 4 a plane. The same numbers stand for other kinds in curve keys, so keys
// that mix both need a fixed order.
void AppendSurfaceKey(const ON_Surface* s, std::vector<std::uint64_t>& key, bool& shape)
{
    if (s == nullptr) {
        PushInt(key, 0);
        return;
    }
    if (const ON_NurbsSurface* n = ON_NurbsSurface::Cast(s)) {
        PushInt(key, 1);
        PushInt(key, n->m_dim);
        PushInt(key, n->m_is_rat ? 1 : 0);
        // Each direction's order, counts and knots are written together, with the knot count ahead
        // of the knots, so knots can't pass from one direction to the other unnoticed.
        for (int d = 0; d < 2; ++d) {
            PushInt(key, n->m_order[d]);
            PushInt(key, n->m_cv_count[d]);
            PushInt(key, n->m_cv_stride[d]);
            PushInt(key, static_cast<long long>(n->m_knot[d].size()));
            PushWords(key, n->m_knot[d].data(), n->m_knot[d].size());
        }
        PushInt(key, static_cast<long long>(n->m_cv.size()));
        PushWords(key, n->m_cv.data(), n->m_cv.size());
        return;
    }
    // A plane surface is its frame, domain and extents (a derived class may add more,
    // so only the class itself is read this way).
    if (s->ClassId() == &ON_PlaneSurface::m_ON_PlaneSurface_class_id) {
        const ON_PlaneSurface& ps = *static_cast<const ON_PlaneSurface*>(s);
        const ON_Plane& pl = ps.m_plane;
        PushInt(key, 4);
        const ON_Interval d0 = ps.Domain(0), d1 = ps.Domain(1), e0 = ps.Extents(0), e1 = ps.Extents(1);
        const double w[24] = {pl.origin.x,         pl.origin.y,         pl.origin.z,         pl.xaxis.x,
                              pl.xaxis.y,          pl.xaxis.z,          pl.yaxis.x,          pl.yaxis.y,
                              pl.yaxis.z,          pl.zaxis.x,          pl.zaxis.y,          pl.zaxis.z,
                              pl.plane_equation.x, pl.plane_equation.y, pl.plane_equation.z, pl.plane_equation.d,
                              d0[0],               d0[1],               d1[0],               d1[1],
                              e0[0],               e0[1],               e1[0],               e1[1]};
        PushWords(key, w, 24);
        return;
    }
    if (const ON_SurfaceProxy* px = ON_SurfaceProxy::Cast(s)) {
        PushInt(key, 2);
        // The key continues with the viewed surface, and a null one adds a 0.
        AppendSurfaceKey(px->ProxySurface(), key, shape);
        return;
    }
    // From here on the key holds the domain and 25 points only, so equal keys no longer prove
    // equal surfaces, and the flag tells the caller so.
    shape = false;
    PushInt(key, 3);
    const ON_Interval du = s->Domain(0), dv = s->Domain(1);
    const double w[4] = {du[0], du[1], dv[0], dv[1]};
    PushWords(key, w, 4);
    constexpr int kSamples = 5;
    for (int i = 0; i < kSamples; ++i) {
        for (int j = 0; j < kSamples; ++j) {
            ON_3dPoint q(ON_UNSET_VALUE, ON_UNSET_VALUE, ON_UNSET_VALUE);
            s->EvPoint(du[0] + du.Length() * (i + 0.137) / kSamples, dv[0] + dv.Length() * (j + 0.291) / kSamples, q);
            const double p[3] = {q.x, q.y, q.z};
            PushWords(key, p, 3);
        }
    }
}

}  // namespace zh
