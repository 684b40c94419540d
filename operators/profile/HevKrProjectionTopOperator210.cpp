/*
 * Projects an input curve onto a support body or mesh and hands back the projected pieces
 * assembled into one result. Run picks one of three ways: a projection operator along a direction,
 * a tracer per edge on a triangle mesh, or a tracer per edge on the support's surfaces. The
 * surface tracing then classifies the joints between pieces, merges short pieces into smooth
 * neighbours and may lengthen the two outer ends up to the support's boundary before assembling.
 * The lists of bodies, curves, faces and joint flags are indexed alike, so a step that drops a
 * piece has to drop the matching entry in each. The deviation figures grow as running maxima
 * during these steps; MeasureResult replaces some of them with distances sampled between the
 * finished result and the input's feet.
 */
#include "operators/profile/HevKrProjectionTopOperator210.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <unordered_map>

#include "framework/HevKrConfig.h"
#include "framework/HevKrException.h"
#include "operators/base/HevKrSTLOperatorSet.h"
#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxMonoFormExtrapolation.h"
#include "kernel/queries/KrxDistanceSolvers.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/fillets/KrxCurveLengths.h"
#include "kernel/fitting/KrxMonoFormFitting.h"
#include "kernel/fitting/KrxNurbsPCurveFitting.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "kernel/queries/KrxDirProjOnSurf.h"
#include "kernel/queries/KrxNormalProjOnSurf.h"
#include "operators/base/HevKrMeasuredDeviation.h"
#include "operators/base/HevKrTopAssembleOperator.h"
#include "operators/profile/HevKrTopProjectCurveTracing.h"
#include "operators/profile/HevKrTopProjectOperator.h"
#include "operators/segments/HevKrTopProjectCurveSTLTracing.h"
#include "platform/host/mesh/opennurbs_mesh.h"
#include "topology/HevKrTopBodyImpl.h"
#include "topology/HevKrTopWire.h"
#include "topology/HevKrCurve.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"
#include "topology/HevKrTopVertex.h"

namespace {

// A corner: the tangents at a joint turn by at least half a degree.
constexpr double kCornerAngle = 0.00872664626;
// Pieces shorter than this give no end derivative of their own to a merge.
constexpr double kTinyLength = 0.02;

// Gives 0 for a null curve and also when the length computation throws. MergeShortPieces compares
// this value with its limits, so a piece whose length cannot be found is treated there like a very
// short one.
double CurveLength(KrxCurve* curve) {
    if (curve == nullptr) return 0.0;
    try {
        KrxCurveLengths lengths(curve, 0.001);
        lengths.Compute(curve->GetStartParameter(), curve->GetEndParameter());
        return lengths.GetTotalLength();
    } catch (const HevKrException&) {
        return 0.0;
    }
}

// Computes |d1 x d2| / |d1|^3, which does not depend on how fast the parameter runs: d1 = (2,0,0)
// and d2 = (0,4,0) give 8 / 8 = 1. Reversing d1 changes nothing either, so ComputeJointCodes can
// flip tangents first. A near-zero speed answers 0 instead of dividing by almost nothing.
double Curvature(const Krx3DVector& d1, const Krx3DVector& d2) {
    const double speed = d1.Length();
    if (speed < 1e-12) return 0.0;
    return d1.Cross(d2).Length() / (speed * speed * speed);
}

// The curve that a merge samples: a 3-D piece itself, a piece on a surface
// through its parameter-space curve.
const KrxCurve* SampledCurve(const KrxCurve& piece) {
    // The returned pointer is borrowed from the piece and must not outlive it; MergePieces checks
    // it for null before use.
    if (HevKrIsA<KrxNurbsPCurve>(&piece)) return static_cast<const KrxNurbsPCurve&>(piece).GetParameterCurvePtr();
    return &piece;
}

// Points (dimension values each) and the first derivative of a curve at
// the given parameters.
void Evaluate(const KrxCurve& curve, double t, std::vector<double>& point, std::vector<double>* d1) {
    const int dim = std::max(1, curve.GetDimension());
    // The buffers hold at least three values while the curve writes into them and are cut back to
    // the curve's dimension afterwards. The merge packs these vectors end to end as fitting
    // values, so a parameter-space point must end up with exactly two numbers.
    point.assign(static_cast<std::size_t>(std::max(dim, 3)), 0.0);
    std::vector<double> d(static_cast<std::size_t>(std::max(dim, 3)), 0.0);
    curve.Evaluate(t, point.data(), d1 != nullptr ? d.data() : nullptr);
    point.resize(static_cast<std::size_t>(dim));
    if (d1 != nullptr) {
        d.resize(static_cast<std::size_t>(dim));
        *d1 = d;
    }
}

// The triangle mesh a support body holds, as the kernel's mesh; null for
// a support of another kind.
HevKrRefPtr<KrxSTLModel> MeshOfSupport(HevKrTopObject* support) {
    HevKrRefPtr<KrxSTLModel> out;
    auto* body = dynamic_cast<HevKrTopBody*>(support);
    // An empty reference is the normal answer for a support that is no mesh, and it sends Run on
    // to the surface ways. The body's first object alone decides.
    if (body == nullptr || !body->IsMesh() || body->GetBodyImpl() == nullptr) return out;
    const auto& objects = body->GetBodyImpl()->GetObjects();
    if (objects.empty()) return out;
    if (const ON_Mesh* mesh = ON_Mesh::Cast(objects.front().Get())) out = MakeSTLModelFromMesh(*mesh);
    return out;
}

double Norm(const std::vector<double>& v) {
    double s = 0.0;
    for (double x : v) s += x * x;
    return std::sqrt(s);
}

}  // namespace

HevKrProjectionEdgeInfo::~HevKrProjectionEdgeInfo() = default;

HevKrProjectionTopOperator210::~HevKrProjectionTopOperator210() = default;

// Clears what the previous run left, then tries the ways in a fixed order, and returns true
// exactly when a result object came out. The figures stay at their reset values if the run stops
// early.
bool HevKrProjectionTopOperator210::Run(HevKrRefPtr<HevKrTopObject>& result) {
    result.Reset();
    // The helpers add to resultSegments and raise the deviations with max, so without this reset
    // the figures of an earlier run would leak into this one.
    resultSegments = 0;
    deviation = 0.0;
    surfaceDeviation = 0.0;
    tangentDeviation = 0.0;
    coverageDeviation = 0.0;
    uncoveredPoint = Krx3DPoint();
    measured = false;
    m_edgeInfos.clear();
    m_jointFlags.clear();

    HevKrRefPtr<HevKrJournal> journal = m_journal;
    // Without a journal of the caller's, the run records into a temporary one, so the helpers get
    // a journal pointer that is not null.
    if (!journal) journal = HevKrMakeRef<HevKrJournal>();
    // The factory follows the input curve and replaces the one held so far; BodyOfPiece and
    // ExtendToSupportBoundary need it later.
    if (m_inputCurve) m_factory = GetTopFactoryFor(m_inputCurve.Get());
    if (!m_factory || !m_inputCurve) return false;

    // Gives -1 for null or anything that is not a body, so such an object cannot match the
    // curve-onto-curve case below.
    const auto dimensionOf = [](const HevKrTopObject* object) {
        return HevKrIsA<HevKrTopBody>(object) ? static_cast<const HevKrTopBody*>(object)->GetDimensionKind() : -1;
    };
    if (dimensionOf(m_inputCurve.Get()) == 1 && m_support && dimensionOf(m_support.Get()) == 1) {
        // Curve onto curve: the intersection of a support curve with the
        // swept input answers no points in this system, so there is no
        // result and every measure stays 0.
        return false;
    }
    // A support that is a triangle mesh is projected onto as the mesh it
    // holds: the projection shell and the face tracing take no meshes.
    HevKrRefPtr<KrxSTLModel> supportMesh = m_mesh ? HevKrRefPtr<KrxSTLModel>() : MeshOfSupport(m_support.Get());
    // The direction way needs a support that yielded no mesh. Next comes a mesh, whether set
    // directly or taken from the support, and tracing is left for surface supports with the normal
    // or nearest setting.
    if (m_useDirection && m_support && !supportMesh) {
        result = ProjectAlongDirection(journal.Get());
    } else if (m_mesh || supportMesh) {
        result = ProjectOntoMesh(m_mesh ? m_mesh.Get() : supportMesh.Get(), journal.Get());
    } else if (m_normalOrNearest && m_support) {
        result = ProjectByTracing(journal.Get());
    }
    // The edge-by-edge way collects single results that the projection shell
    // never fills: it hands out nothing.
    if (auto* body = dynamic_cast<HevKrTopBody*>(result.Get())) {
        // The dense measurement works with the support's faces, so mesh results skip it and keep
        // the deviation reported by their tracers.
        if (!m_mesh && !supportMesh && measureResult) MeasureResult(*body);
    }
    return static_cast<bool>(result);
}

namespace {

// Samples of the input (its feet) and of the result in the chains the two
// are measured against each other by; dense enough that the chords lie far
// within any tolerance.
constexpr int kChainPerEdge = 100;
constexpr int kChainPerSpan = 48;

// A chain of points with its chords (no chord across a gap), and the
// distance of a point from it. The chords are kept in a grid of cells of
// the longest chord's size: a point nearer a chord than that cell finds it
// in the cells around its own; a point farther off is measured against all.
class HevKrPointChain {
public:
    // The flag stored at index i tells whether a chord runs from point i - 1 to point i. The first
    // point has no predecessor, so its flag is forced to false whatever the caller passes. Points
    // added after Index() need another Index() before Distance is asked.
    void Add(const Krx3DPoint& p, bool joined) {
        m_points.push_back(p);
        m_joined.push_back(joined && !m_points.empty() && m_points.size() > 1);
    }
    bool Empty() const { return m_points.empty(); }
    const std::vector<Krx3DPoint>& Points() const { return m_points; }

    // Sets the cell size from the longest chord first, because the keys of the points depend on
    // it. A chord is filed by the index of its end point in the cells of both its ends.
    void Index() {
        m_cell = 0.0;
        for (std::size_t i = 1; i < m_points.size(); ++i)
            if (m_joined[i]) m_cell = std::max(m_cell, m_points[i].DistanceTo(m_points[i - 1]));
        // A chain without chords, or with zero-length ones, would leave the size at 0 and make Key
        // divide by zero.
        if (!(m_cell > 0.0)) m_cell = 1.0;
        m_grid.clear();
        for (std::size_t i = 0; i < m_points.size(); ++i) {
            Insert(Key(m_points[i]), i);
            if (i > 0 && m_joined[i]) Insert(Key(m_points[i - 1]), i);
        }
    }

    // Returns -1 for an empty chain, which callers must tell apart from a distance of 0. Otherwise
    // it looks through the 27 cells around q before it considers the whole chain.
    double Distance(const Krx3DPoint& q) const {
        if (m_points.empty()) return -1.0;
        const Cell c = Key(q);
        double best = -1.0;
        for (long dx = -1; dx <= 1; ++dx)
            for (long dy = -1; dy <= 1; ++dy)
                for (long dz = -1; dz <= 1; ++dz) {
                    const auto it = m_grid.find(Cell{c.x + dx, c.y + dy, c.z + dz});
                    if (it == m_grid.end()) continue;
                    for (std::size_t i : it->second) best = Nearer(best, Piece(i, q));
                }
        // With nothing found in those cells, or a best farther away than one cell, the loop below
        // goes through the whole chain, at a cost that grows with its length.
        if (best >= 0.0 && best <= m_cell) return best;
        for (std::size_t i = 0; i < m_points.size(); ++i) best = Nearer(best, Piece(i, q));
        return best;
    }

private:
    struct Cell {
        long x, y, z;
        bool operator==(const Cell& o) const { return x == o.x && y == o.y && z == o.z; }
    };
    struct CellHash {
        std::size_t operator()(const Cell& c) const {
            return static_cast<std::size_t>(c.x * 73856093L ^ c.y * 19349663L ^ c.z * 83492791L);
        }
    };
    // Rounds down with floor rather than towards zero: with a cell size of 1, -0.5 falls into cell
    // -1 and 0.5 into cell 0. A plain cast would put both into cell 0 and make the cells next to
    // the origin twice as wide.
    Cell Key(const Krx3DPoint& p) const {
        return Cell{static_cast<long>(std::floor(p[0] / m_cell)), static_cast<long>(std::floor(p[1] / m_cell)),
                    static_cast<long>(std::floor(p[2] / m_cell))};
    }
    void Insert(const Cell& c, std::size_t i) {
        std::vector<std::size_t>& list = m_grid[c];
        // Index inserts point i and the start of its chord under the same number one after the
        // other, so comparing with the last entry is enough to avoid a duplicate when both fall
        // into one cell.
        if (list.empty() || list.back() != i) list.push_back(i);
    }
    // A negative best stands for "nothing measured yet" and gives way to whatever comes.
    static double Nearer(double best, double d) { return best < 0.0 || d < best ? d : best; }
    // Distance from point i, and from the chord ending there.
    double Piece(std::size_t i, const Krx3DPoint& q) const {
        // For a chord from (0,0,0) to (10,0,0) and q = (3,4,0), t is 30 / 100 = 0.3 and the foot
        // (3,0,0) gives 4, nearer than the 8.06 to the end point.
        double d = q.DistanceTo(m_points[i]);
        if (i > 0 && m_joined[i]) {
            const Krx3DVector chord = m_points[i] - m_points[i - 1];
            const double l2 = chord.Dot(chord);
            const double t = l2 > 0.0 ? (q - m_points[i - 1]).Dot(chord) / l2 : 0.0;
            // Outside 0 to 1 the nearest place is an end of the chord. Its end point was measured
            // above, and its start point is measured under its own index.
            if (t > 0.0 && t < 1.0) d = std::min(d, q.DistanceTo(m_points[i - 1] + chord * t));
        }
        return d;
    }

    // Points in the order they were added; m_joined runs parallel to it, and ChainOf keeps its
    // list of source points in the same order.
    std::vector<Krx3DPoint> m_points;
    std::vector<bool> m_joined;
    // Side length of the grid cells. Index() sets it, and changing it without refilling the grid
    // would make Key look in the wrong cells.
    double m_cell = 1.0;
    std::unordered_map<Cell, std::vector<std::size_t>, CellHash> m_grid;
};

// The body's edges sampled into a chain: `point` gives the chain's point of
// an edge point (false where there is none, which breaks the chain). A chord
// whose middle point stands off it by more than `sag` is halved, again and
// again, so that the chords follow the chain's curve within about `sag`
// (a chord measurement then reads the curve, not its polygon).
template <class Map>
HevKrPointChain ChainOf(const HevKrTopBody& body, Map&& point, double sag,
                        std::vector<Krx3DPoint>* sources = nullptr) {
    // Samples edge by edge in rising parameter order. Where `sources` is given, it receives the
    // edge point belonging to each chain point, so index i means the same sample in both;
    // MeasureResult uses this to name the uncovered input point.
    HevKrPointChain chain;
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    body.GetEdgesWithSenses(edges, 0);
    for (const auto& edge : edges) {
        if (!edge) continue;
        double a = 0.0, b = 0.0;
        edge->GetDomain(a, b);
        HevKrRefPtr<KrxCurve> kernel;
        edge->GetKernelCurve(kernel, true);
        // An edge without a kernel curve or knot vector counts as a single span.
        const int spans = kernel && kernel->GetKnotVector() ? kernel->GetKnotVector()->GetNumberOfSpans() : 1;
        // The denser of two rules wins: 2 spans ask for 96 and get the minimum of 100, while 5
        // spans get 240.
        const int count = std::max(kChainPerEdge, kChainPerSpan * spans);
        auto sample = [&](double t, Krx3DPoint& p, Krx3DPoint& q) {
            edge->Evaluate(t, p);
            return point(p, q);
        };
        // The one place where the chain and the source list grow, which keeps their indices
        // together.
        auto add = [&](const Krx3DPoint& p, const Krx3DPoint& q, bool joined) {
            chain.Add(q, joined);
            if (sources != nullptr) sources->push_back(p);
        };
        // Between two found samples: halves while the middle stands off.
        std::function<void(double, const Krx3DPoint&, double, const Krx3DPoint&, int)> fill =
            [&](double t0, const Krx3DPoint& q0, double t1, const Krx3DPoint& q1, int depth) {
                // Limits the halving where the chain's point jumps, for example from one face to
                // another, since the middle would stand off there however short the interval gets.
                // Ten levels add at most 1023 points between two samples.
                if (depth >= 10) return;
                const double tm = 0.5 * (t0 + t1);
                Krx3DPoint p, q;
                if (!sample(tm, p, q)) return;
                const Krx3DVector chord = q1 - q0;
                const double l2 = chord.Dot(chord);
                // The position along the chord is clamped to its ends, so a middle point that lies
                // beyond an end is measured against that end and not against the extended line.
                const double t = l2 > 0.0 ? std::min(1.0, std::max(0.0, (q - q0).Dot(chord) / l2)) : 0.0;
                if (q.DistanceTo(q0 + chord * t) <= sag) return;
                // First half, middle, second half: Add joins a point to the one added just before
                // it, so any other order would draw chords back and forth.
                fill(t0, q0, tm, q, depth + 1);
                add(p, q, true);
                fill(tm, q, t1, q1, depth + 1);
            };
        // Starts anew for each edge, so no chord bridges the gap from the end of one edge to the
        // beginning of the next.
        bool previous = false;
        double lastT = a;
        Krx3DPoint lastQ;
        for (int i = 0; i <= count; ++i) {
            const double t = a + (b - a) * i / count;
            Krx3DPoint p, q;
            const bool found = sample(t, p, q);
            if (found) {
                // The points in between go in before the sample itself, because the chain must
                // stay in parameter order. It is done only when both neighbours were found.
                if (previous) fill(lastT, lastQ, t, q, 0);
                add(p, q, previous);
                lastT = t;
                lastQ = q;
            }
            previous = found;
        }
    }
    // Has to come after the last point, since the cell size depends on the longest chord of the
    // finished chain.
    chain.Index();
    return chain;
}

}  // namespace

// Compares the result with the input's own feet in both directions and with the support's
// surfaces. Feet are found afresh here, independently of the tracers. If the support or the input
// is no body, it returns early and `measured` stays false.
void HevKrProjectionTopOperator210::MeasureResult(const HevKrTopBody& result) {
    auto* support = dynamic_cast<HevKrTopBody*>(m_support.Get());
    auto* input = dynamic_cast<HevKrTopBody*>(m_inputCurve.Get());
    if (support == nullptr || input == nullptr) return;
    const double tolerance = m_approximationTolerance;
    // The foot of an input point on the support in the run's way; false
    // where it has none (a nearest point on the support's boundary is no
    // normal foot, a direction may miss).
    // Along a direction: the kernel's projection onto each face's surface,
    // from the last foot's face and (u, v) first, a hit counting where it
    // lies on the face.
    struct Along {
        // The face answers whether a hit lies inside the trims. The surface reference is kept
        // beside the projector because the projector is built on its bare pointer.
        HevKrRefPtr<HevKrTopFace> face;
        HevKrRefPtr<KrxNurbsDiPar> surface;
        std::unique_ptr<KrxDirProjOnSurf> projector;
    };
    std::vector<Along> faces;
    // The last face and its (u, v) carry over from one sample to the next and seed the following
    // search. This helps because ChainOf walks along the edges, so neighbouring calls are mostly
    // close together.
    std::size_t lastFace = 0;
    double lastUv[2] = {0.0, 0.0};
    bool haveLast = false;
    if (m_useDirection) {
        std::vector<HevKrRefPtr<HevKrTopFace>> list;
        support->GetFaces(list);
        for (const auto& face : list) {
            Along entry;
            entry.face = face;
            // A face without a usable surface is left out of the list, so the indices used below
            // count entries here and not faces of the support.
            if (!face || !face->GetSurface(entry.surface, true) || !entry.surface) continue;
            entry.projector = std::make_unique<KrxDirProjOnSurf>(entry.surface.Get(), false);
            entry.projector->SetDirection(m_direction);
            faces.push_back(std::move(entry));
        }
    }
    auto alongDirection = [&](const Krx3DPoint& p, Krx3DPoint& foot) {
        // A hit needs both a projection and a (u, v) inside the face. An exception from the kernel
        // counts as a miss, so one bad face does not end the measurement.
        auto hit = [&](std::size_t i, double* uv, bool from) {
            try {
                const bool projected = from ? faces[i].projector->ProjectFrom(p, uv) : faces[i].projector->Project(p, uv) >= 1;
                return projected && faces[i].face->IsPointOnFace(uv[0], uv[1], false, true, 0.0);
            } catch (const HevKrException&) {
                return false;
            }
        };
        double uv[2] = {lastUv[0], lastUv[1]};
        // Continues on the last face from its last (u, v). On a miss the faces are tried in list
        // order, each with a full projection, and the first hit is taken.
        bool found = haveLast && hit(lastFace, uv, true);
        for (std::size_t i = 0; !found && i < faces.size(); ++i) {
            if (hit(i, uv, false)) {
                found = true;
                lastFace = i;
            }
        }
        // A miss leaves the last foot as it was, so a later sample can still start from it.
        if (!found) return false;
        faces[lastFace].surface->EvaluatePointTo(uv, foot);
        lastUv[0] = uv[0];
        lastUv[1] = uv[1];
        haveLast = true;
        return true;
    };
    // Normally: the nearest foot on the faces' surfaces that lies on its
    // face, searched from the last foot where the input moved little (a
    // distance changes no faster than its point; beyond that, or off the
    // face, every face is searched), and a normal foot only where the
    // distance vector runs along the surface normal (a foot on a face's
    // boundary is none).
    struct Normal {
        // Laid out like the entries for the direction way, with a projector that looks for normal
        // feet instead.
        HevKrRefPtr<HevKrTopFace> face;
        HevKrRefPtr<KrxNurbsDiPar> surface;
        std::unique_ptr<KrxNormalProjOnSurf> projector;
    };
    std::vector<Normal> normals;
    if (!m_useDirection) {
        std::vector<HevKrRefPtr<HevKrTopFace>> list;
        support->GetFaces(list);
        for (const auto& face : list) {
            Normal entry;
            entry.face = face;
            if (!face || !face->GetSurface(entry.surface, true) || !entry.surface) continue;
            entry.projector = std::make_unique<KrxNormalProjOnSurf>(entry.surface.Get());
            normals.push_back(std::move(entry));
        }
    }
    // The input point and distance of the last full search over the faces. They bound how far away
    // a foot found by a local search may be.
    Krx3DPoint anchor;
    double anchorDistance = 0.0;
    bool anchored = false;
    auto normalFoot = [&](const Krx3DPoint& p, Krx3DPoint& foot) {
        // Writes q and d only after the foot has passed the face test, so a failed try leaves the
        // caller's values alone, apart from uv.
        auto onFace = [&](std::size_t i, double* uv, bool from, double& d, Krx3DPoint& q) {
            try {
                if (!(from ? normals[i].projector->ProjectPointFrom(p, uv) : normals[i].projector->ProjectPoint(p, uv)))
                    return false;
            } catch (const HevKrException&) {
                return false;
            }
            if (!normals[i].face->IsPointOnFace(uv[0], uv[1], false, true, 0.0)) return false;
            normals[i].surface->EvaluatePointTo(uv, q);
            d = p.DistanceTo(q);
            return true;
        };
        double uv[2] = {lastUv[0], lastUv[1]};
        double d = 0.0;
        Krx3DPoint q;
        bool found = false;
        if (anchored && haveLast) {
            const double away = p.DistanceTo(anchor);
            // The support cannot be farther from p than the anchor's distance plus the way from
            // the anchor to p. With an anchor distance of 5 and a move of 0.2, a local foot at 5.1
            // is accepted, while one at 5.3 cannot be the nearest and triggers a full search. The
            // tiny additions absorb rounding.
            found = onFace(lastFace, uv, true, d, q) && d <= anchorDistance + away * (1.0 + 1e-9) + 1e-12;
        }
        if (!found) {
            double best = -1.0;
            for (std::size_t i = 0; i < normals.size(); ++i) {
                double w[2] = {0.0, 0.0};
                double di = 0.0;
                Krx3DPoint qi;
                // The nearest foot over the faces wins; at equal distances the earlier face stays.
                if (onFace(i, w, false, di, qi) && (best < 0.0 || di < best)) {
                    best = di;
                    lastFace = i;
                    uv[0] = w[0];
                    uv[1] = w[1];
                    q = qi;
                }
            }
            if (best < 0.0) return false;
            d = best;
            anchored = true;
            // Only a full search moves the anchor. Moving it along with accepted local feet would
            // let the bound drift upwards from sample to sample.
            anchor = p;
            anchorDistance = d;
        }
        // Remembered before the angle test below, so even a rejected foot serves as the starting
        // point for the next sample.
        lastUv[0] = uv[0];
        lastUv[1] = uv[1];
        haveLast = true;
        foot = q;
        // Within the tolerance the vector from foot to point is too short for its direction to
        // mean much, so the foot counts without the test. Farther off, the line may lean from the
        // surface normal by 0.0175 rad, about one degree.
        if (d > tolerance) {
            Krx3DVector normal;
            normals[lastFace].surface->EvaluateNormal(uv, normal);
            const double angle = (p - foot).LineAngleTo(normal);
            if (std::isfinite(angle) && angle > 0.0175) return false;
        }
        return true;
    };
    // Both lambdas keep state between calls, so the samples should be passed in order along the
    // input.
    auto footOf = [&](const Krx3DPoint& p, Krx3DPoint& foot) {
        return m_useDirection ? alongDirection(p, foot) : normalFoot(p, foot);
    };
    // On the support: the result measured densely against its surfaces (the
    // feet below keep it within the faces' trims).
    HevKrDistanceReference toSupport = HevKrDistanceToFaceSurfaces(*support);
    // If no reference could be built from the face surfaces, the distance to the body as a whole
    // takes its place.
    if (!toSupport) toSupport = HevKrDistanceToBody(support);
    const HevKrMeasuredDeviation onSupport = HevKrMeasureBodyCurvesDeviation(result, toSupport);
    // The projection both ways: every foot of the input against the result,
    // and the result, measured densely, against the chain of those feet.
    std::vector<Krx3DPoint> footed;
    // One hundredth of the tolerance, for example 0.0001 at a tolerance of 0.01, so that the
    // polygon error of the chains stays small beside what is being judged.
    const double sag = 0.01 * tolerance;
    const HevKrPointChain feet = ChainOf(*input, footOf, sag, &footed);
    const HevKrPointChain results = ChainOf(
        result,
        [](const Krx3DPoint& p, Krx3DPoint& q) {
            q = p;
            return true;
        },
        sag);
    // An input without a single foot gives infinite coverage deviation; starting from 0 would
    // report a perfect cover where nothing was compared.
    double cover = feet.Empty() ? std::numeric_limits<double>::infinity() : 0.0;
    for (std::size_t i = 0; i < feet.Points().size(); ++i) {
        const double d = results.Distance(feet.Points()[i]);
        // A negative answer means the result gave no points. Written this way round, the test
        // catches a NaN as well.
        if (!(d >= 0.0)) {
            cover = std::numeric_limits<double>::infinity();
            break;
        }
        if (d > cover) {
            cover = d;
            // Stores the point on the input curve whose foot is worst covered, not the foot
            // itself.
            uncoveredPoint = footed[i];
        }
    }
    // This direction finds parts of the result that no input point projects to, which the coverage
    // above cannot see.
    const HevKrMeasuredDeviation fromFeet = HevKrMeasureBodyCurvesDeviation(
        result, [&](const Krx3DPoint& r, double*) { return feet.Empty() ? -1.0 : feet.Distance(r); });
    const double back = fromFeet.valid ? fromFeet.deviation : std::numeric_limits<double>::infinity();
    // Unmeasurable figures are no figures of success.
    surfaceDeviation = onSupport.valid ? onSupport.deviation : std::numeric_limits<double>::infinity();
    // A result that stops halfway has a small distance back to the feet but a large coverage
    // figure, and a result with surplus pieces has the reverse. The larger of the two therefore
    // becomes the deviation, replacing the fit deviation gathered during the run.
    coverageDeviation = cover;
    deviation = std::max(coverageDeviation, back);
    measured = true;
}

// Lets the projection operator do the whole work and assembles the pieces it reports. The returned
// reference stays empty when the operator fails or yields no pieces.
HevKrRefPtr<HevKrTopObject> HevKrProjectionTopOperator210::ProjectAlongDirection(HevKrJournal* journal) {
    HevKrRefPtr<HevKrTopObject> out;
    HevKrTopProjectOperator project(m_inputCurve.Get(), m_support.Get(), journal, m_normal, m_direction);
    if (project.Execute()) {
        std::vector<HevKrRefPtr<HevKrTopObject>> pieces;
        for (int i = 0; i < project.GetResultCount(); ++i) {
            HevKrRefPtr<HevKrTopObject> piece;
            project.GetResultAt(i, piece);
            // Null pieces are dropped, so the assembly gets real objects and is skipped altogether
            // when none remain.
            if (piece) pieces.push_back(piece);
        }
        if (!pieces.empty()) {
            HevKrTopAssembleOperator assemble(pieces, journal);
            assemble.Execute();
            int count = 0;
            assemble.GetResultInfo(out, count);
        }
    }
    // Reached on success and failure alike. The assembled object lives on through `out`.
    project.ReleaseResults();
    return out;
}

// Runs one tracer per edge of the input and assembles what they return. An input that is no body
// gives an empty result, and the cast further down relies on that check.
HevKrRefPtr<HevKrTopObject> HevKrProjectionTopOperator210::ProjectOntoMesh(KrxSTLModel* mesh, HevKrJournal* journal) {
    HevKrRefPtr<HevKrTopObject> out;
    if (mesh == nullptr || !HevKrIsA<HevKrTopBody>(m_inputCurve.Get())) return out;
    // The operator's own reference keeps the mesh alive while its tracers
    // run, whoever else lets it go.
    const HevKrRefPtr<KrxSTLModel> held(mesh);
    auto* input = static_cast<HevKrTopBody*>(m_inputCurve.Get());
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    for (int w = 0; w < input->GetNumberOfWires(); ++w) {
        HevKrRefPtr<HevKrTopDomain> domain;
        input->GetWire(domain, w);
        // Domains of another kind are passed over; if no wire supplies edges, the fallback after
        // the loop takes the body's edges.
        if (!HevKrIsA<HevKrTopWire>(domain.Get())) continue;
        input->GetEdgesOfWire(static_cast<HevKrTopWire*>(domain.Get()), edges);
    }
    // A body of curves without wires hands out its edges directly.
    if (edges.empty()) input->GetEdgesWithSenses(edges, 0);

    std::vector<HevKrRefPtr<HevKrTopBody>> bodies;
    for (const HevKrRefPtr<HevKrTopEdge>& edge : edges) {
        if (!edge) continue;
        // The setters have to come before Run, and the span count, bodies and deviation are read
        // after it.
        HevKrRefPtr<HevKrTopProjectCurveSTLTracing> tracer =
            HevKrMakeRef<HevKrTopProjectCurveSTLTracing>(m_config.Get());
        tracer->SetInput(edge.Get(), held.Get(), journal);
        tracer->SetTolerances(m_approximationTolerance, m_segmentTolerance, m_normalTolerance, m_smoothingFactor,
                              m_adaptTangents, m_useTolerance);
        tracer->SetProjection(m_normal, m_direction, m_order, m_orderType);
        tracer->SetDisplay(m_showIntermediateCurves);
        tracer->SetSearchParameters(m_minPointsPerSegment, m_neighbourFacetIterations, m_excludeDistanceFactor);
        tracer->Run();
        resultSegments += tracer->GetSpanCount();
        std::vector<HevKrRefPtr<HevKrTopBody>> pieces;
        tracer->GetResultBodies(pieces);
        // The worst tracer decides the deviation, and one that returned no piece has no say in it.
        if (!pieces.empty()) deviation = std::max(deviation, tracer->GetDeviation());
        bodies.insert(bodies.end(), pieces.begin(), pieces.end());
    }
    if (bodies.empty()) return out;
    std::vector<HevKrRefPtr<HevKrTopObject>> pieces(bodies.begin(), bodies.end());
    HevKrTopAssembleOperator assemble(pieces, journal);
    assemble.SetMode(false);
    assemble.Execute();
    int count = 0;
    assemble.GetResultInfo(out, count);
    return out;
}

// Traces the edges in order and remembers how the previous one ended, so that a smooth joint of
// the input can become a smooth joint of the projection. The pieces are then tidied up and
// assembled.
HevKrRefPtr<HevKrTopObject> HevKrProjectionTopOperator210::ProjectByTracing(HevKrJournal* journal) {
    HevKrRefPtr<HevKrTopObject> out;
    if (!HevKrIsA<HevKrTopBody>(m_inputCurve.Get())) return out;
    auto* input = static_cast<HevKrTopBody*>(m_inputCurve.Get());
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    std::vector<int> senses;
    input->GetEdgesWithSenses(edges, 0, &senses);
    // If the senses do not match the edges in number, all edges are treated as running forward.
    if (senses.size() != edges.size()) senses.assign(edges.size(), 1);

    std::vector<HevKrRefPtr<HevKrTopBody>> bodies;
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    std::vector<HevKrRefPtr<KrxCurve>> curves;
    bool previousSingle = false;
    Krx3DPoint previousEnd;
    Krx3DVector previousPieceTangent;
    Krx3DVector previousEdgeTangent;
    for (std::size_t i = 0; i < edges.size(); ++i) {
        if (!edges[i]) continue;
        const int sense = senses[i] < 0 ? -1 : 1;
        Krx3DPoint start, end;
        Krx3DVector startTangent, endTangent;
        edges[i]->GetEndPoints(start, end, &startTangent, &endTangent);
        // An edge walked backwards begins at its end, with its tangent turned round: from A with
        // tangent u to B with tangent v becomes from B with -v to A with -u. The joint test below
        // compares tangents in walking direction.
        if (sense < 0) {
            std::swap(start, end);
            std::swap(startTangent, endTangent);
            startTangent = startTangent * -1.0;
            endTangent = endTangent * -1.0;
        }

        HevKrTopProjectCurveTracing tracing(m_config.Get());
        tracing.SetInput(edges[i].Get(), m_support.Get(), journal);
        tracing.SetTolerances(m_approximationTolerance, m_segmentTolerance, m_normalTolerance, m_smoothingFactor,
                              m_adaptTangents, m_useTolerance);
        tracing.SetProjectionMode(m_normal, m_direction, m_order, m_orderType, m_result2D);
        tracing.SetDisplay(m_showIntermediateCurves);
        tracing.ApproxTolerance = m_approximationTolerance;
        tracing.FineTolerance = 0.001;
        // Continuing needs one definite end to start from, so it applies only to a forward edge
        // whose predecessor gave exactly one curve.
        if (m_lastToleranceFlag && sense == 1 && previousSingle) {
            // The angle between the lines of both tangents.
            double angle = previousEdgeTangent.AngleTo(startTangent);
            if (std::isfinite(angle)) {
                // Folds opposite tangents onto equal ones: an angle of 3.1 becomes about 0.042, so
                // only the deviation of the two lines counts.
                angle = std::min(angle, std::fabs(3.141592653589793 - angle));
                if (angle < m_normalTolerance) tracing.ContinueFrom(previousEnd, previousPieceTangent);
            }
        }
        // Tolerances, mode and a possible continuation must be set by now; the counts and lists
        // below are read from the finished trace.
        tracing.Trace();
        resultSegments += tracing.spanCount;
        std::vector<HevKrRefPtr<HevKrTopBody>> pieceBodies;
        std::vector<HevKrRefPtr<KrxCurve>> pieceCurves;
        std::vector<HevKrRefPtr<HevKrTopFace>> pieceFaces;
        tracing.GetResultBodies(pieceBodies);
        tracing.GetCurves(pieceCurves);
        tracing.GetFaces(pieceFaces);
        bodies.insert(bodies.end(), pieceBodies.begin(), pieceBodies.end());
        curves.insert(curves.end(), pieceCurves.begin(), pieceCurves.end());
        faces.insert(faces.end(), pieceFaces.begin(), pieceFaces.end());
        // With no piece or several, the next edge starts without a continuation.
        previousSingle = pieceCurves.size() == 1;
        if (previousSingle) {
            const KrxCurve& piece = *pieceCurves.front();
            double p[3], d[3];
            // A piece of a reversed edge ends, in walking direction, at its start parameter, and
            // its derivative there is negated to match. The derivative keeps its length.
            const double t = sense > 0 ? piece.GetEndParameter() : piece.GetStartParameter();
            piece.Evaluate(t, p, d);
            previousEnd = Krx3DPoint(p[0], p[1], p[2]);
            previousPieceTangent = Krx3DVector(d[0], d[1], d[2]) * static_cast<double>(sense);
        }
        // Taken from the input edge and not from the piece, because the next round first asks
        // whether the input itself is smooth at the joint.
        previousEdgeTangent = endTangent;
        if (!pieceCurves.empty()) deviation = std::max(deviation, tracing.maxFitDeviation);
    }
    if (bodies.empty()) return out;

    std::vector<HevKrRefPtr<HevKrTopEdge>> projected;
    // The joint codes are numbered by edges and the merge by pieces, so the two agree as long as
    // each body contributes one edge.
    for (const auto& body : bodies) body->GetEdges(projected);
    // These three calls depend on their order: the joint codes read the reversed flags of the edge
    // infos, and the merging reads the joint codes.
    BuildEdgeInfos(projected, journal);
    ComputeJointCodes(projected);
    FinishPieces(journal, bodies, curves, faces);

    std::vector<HevKrRefPtr<HevKrTopObject>> pieces(bodies.begin(), bodies.end());
    HevKrTopAssembleOperator assemble(pieces, journal);
    assemble.SetTolerances(-1.0, 0.001);
    assemble.SetMode(false);
    assemble.Execute();
    int count = 0;
    assemble.GetResultInfo(out, count);
    return out;
}

// ---------------------------------------------------------------- pieces

void HevKrProjectionTopOperator210::BuildEdgeInfos(const std::vector<HevKrRefPtr<HevKrTopEdge>>& edges,
                                                   HevKrJournal* /*journal*/) {
    // A null edge still gets an entry, since ComputeJointCodes compares the list sizes and pairs
    // the entries with the edges by index.
    m_edgeInfos.clear();
    for (const auto& edge : edges) {
        auto info = HevKrMakeRef<HevKrProjectionEdgeInfo>();
        info->edge = edge;
        if (edge) {
            double a = 0.0, b = 0.0;
            edge->GetDomain(a, b);
            edge->Evaluate(a, info->startPoint);
            edge->Evaluate(b, info->endPoint);
            HevKrRefPtr<HevKrCurve> curve;
            edge->GetCurve(curve);
            // Tells ComputeJointCodes at which end of its parameter range the edge finishes.
            info->reversed = curve && curve->IsReversed() ? 1 : 0;
        }
        m_edgeInfos.push_back(info);
    }
}

// Gives n - 1 codes for n edges, code k standing for the joint between edges k and k + 1. Zero
// means a corner or a missing edge and forbids a merge. A smooth joint gets -1 if the earlier edge
// is less curved there, otherwise 1; MergeShortPieces asks only whether the code is zero.
void HevKrProjectionTopOperator210::ComputeJointCodes(const std::vector<HevKrRefPtr<HevKrTopEdge>>& edges) {
    m_jointFlags.clear();
    // Without matching infos the list stays empty, and MergeShortPieces then does nothing.
    if (edges.size() != m_edgeInfos.size()) return;
    for (std::size_t k = 1; k < edges.size(); ++k) {
        if (!edges[k - 1] || !edges[k]) {
            m_jointFlags.push_back(0);
            continue;
        }
        const bool revA = m_edgeInfos[k - 1]->reversed != 0;
        const bool revB = m_edgeInfos[k]->reversed != 0;
        double a0, a1, b0, b1;
        edges[k - 1]->GetDomain(a0, a1);
        edges[k]->GetDomain(b0, b1);
        Krx3DPoint pa, pb;
        Krx3DVector da1, da2, db1, db2;
        // The joint lies at the low parameter of a reversed first edge and at the high parameter
        // of a reversed second one. Reversing flips the first derivative but not the second, so
        // only the tangents are negated below.
        edges[k - 1]->Evaluate(revA ? a0 : a1, pa, &da1, &da2);
        edges[k]->Evaluate(revB ? b1 : b0, pb, &db1, &db2);
        if (revA) da1 = da1 * -1.0;
        if (revB) db1 = db1 * -1.0;
        const double ka = Curvature(da1, da2);
        const double kb = Curvature(db1, db2);
        // Cross and dot product together give the angle without normalising, and it stays accurate
        // for tiny angles, where an arc cosine loses digits.
        const double angle = std::atan2(da1.Cross(db1).Length(), da1.Dot(db1));
        // Written as a negation so that a NaN angle counts as a corner.
        if (!(angle < kCornerAngle))
            m_jointFlags.push_back(0);
        else
            m_jointFlags.push_back(ka < kb ? -1 : 1);
    }
}

// Merges first, so that the tangent deviation is computed on the pieces that remain and the outer
// ends belong to the right ones. The two free ends are extended afterwards if asked for.
void HevKrProjectionTopOperator210::FinishPieces(HevKrJournal* journal, std::vector<HevKrRefPtr<HevKrTopBody>>& bodies,
                                                 std::vector<HevKrRefPtr<KrxCurve>>& curves,
                                                 std::vector<HevKrRefPtr<HevKrTopFace>>& faces) {
    MergeShortPieces(journal, bodies, curves, faces);
    std::vector<HevKrRefPtr<HevKrTopObject>> results(bodies.begin(), bodies.end());
    ComputeTangentDeviation(results);
    if (!m_useExtrapolation || bodies.empty() || curves.empty() || faces.empty()) return;
    // Round 0 extends the start of the first piece, round 1 the end of the last. A single piece
    // goes through both, and the second round begins with the curve the first one stored.
    for (int end = 0; end < 2; ++end) {
        // The index of the last curve is also used for the faces and bodies, which is only right
        // when the three lists are equally long.
        if (end == 1 && !(bodies.size() == curves.size() && curves.size() == faces.size())) break;
        const std::size_t i = end == 0 ? 0 : curves.size() - 1;
        // Works on a copy of the reference, so the list keeps the old curve until a body for the
        // new one exists.
        HevKrRefPtr<KrxCurve> curve = curves[i];
        const int before = curve->GetKnotVector() ? curve->GetKnotVector()->GetNumberOfSpans() : 0;
        if (!ExtendToSupportBoundary(curve, faces[i].Get(), end == 0)) continue;
        const int after = curve->GetKnotVector() ? curve->GetKnotVector()->GetNumberOfSpans() : 0;
        // Counts the spans the extension added: from 4 to 5 spans adds 1.
        resultSegments += after - before;
        HevKrRefPtr<HevKrTopBody> body = BodyOfPiece(curve, faces[i].Get());
        if (!HevKrIsA<KrxNurbsPCurve>(curve.Get()) && HevKrIsA<KrxNurbsMonoForm>(curve.Get()))
            surfaceDeviation =
                std::max(surfaceDeviation, ComputeSurfaceDeviation(static_cast<KrxNurbsMonoForm*>(curve.Get())));
        // Without a new body both old entries stay, so a curve and its body remain a pair.
        if (!body) continue;
        curves[i] = curve;
        bodies[i] = body;
    }
}

// Wraps a piece into a body: a curve on a surface together with its face, another curve by itself.
// Returns null without a factory or curve, and callers must check for that before storing the
// result.
HevKrRefPtr<HevKrTopBody> HevKrProjectionTopOperator210::BodyOfPiece(const HevKrRefPtr<KrxCurve>& curve,
                                                                     HevKrTopFace* face) {
    if (!m_factory || !curve) return nullptr;
    if (HevKrIsA<KrxNurbsPCurve>(curve.Get())) {
        HevKrRefPtr<KrxNurbsPCurve> onSurface(static_cast<KrxNurbsPCurve*>(curve.Get()));
        return m_factory->CreateBodyFromPCurveOnFace(m_config.Get(), onSurface, face, false);
    }
    return m_factory->CreateBodyFromCurve(m_config.Get(), curve, true);
}

// Removes pieces shorter than the segment tolerance by merging them with a neighbour across a
// smooth joint. The previous neighbour is tried first; a piece that has to wait for the next one
// is picked up when the scan reaches a long enough piece.
void HevKrProjectionTopOperator210::MergeShortPieces(HevKrJournal* journal,
                                                     std::vector<HevKrRefPtr<HevKrTopBody>>& bodies,
                                                     std::vector<HevKrRefPtr<KrxCurve>>& curves,
                                                     std::vector<HevKrRefPtr<HevKrTopFace>>& faces) {
    // Both faces set and their locked states alike; an empty face list
    // does not hold a merge back.
    const auto faceTest = [&faces](std::size_t a, std::size_t b) {
        if (faces.empty()) return true;
        if (a >= faces.size() || b >= faces.size() || !faces[a] || !faces[b]) return false;
        return faces[a]->IsLocked() == faces[b]->IsLocked();
    };
    // A merge shifts the lists and changes lengths, so the scan starts over after each one. It
    // comes to an end because every merge removes a piece.
    bool mergedSomething = true;
    while (mergedSomething && bodies.size() >= 2 && curves.size() == bodies.size() && !m_jointFlags.empty()) {
        mergedSomething = false;
        // Set when a short piece has a smooth joint to its successor but no usable one behind it.
        // With lengths 5, 0.1, 7, a tolerance of 0.5 and flags {0, 1}, piece 1 sets it and piece 2
        // absorbs piece 1, which leaves the flags {0}.
        bool previousShortSmooth = false;
        for (std::size_t i = 0; i < curves.size() && !mergedSomething; ++i) {
            const double length = CurveLength(curves[i].Get());
            std::size_t kept = 0;
            HevKrRefPtr<KrxCurve> merged;
            if (length < m_segmentTolerance) {
                const bool tiny = length < kTinyLength;
                // Flag i - 1 belongs to the joint between pieces i - 1 and i.
                if (i > 0 && faceTest(i - 1, i) && i - 1 < m_jointFlags.size() && m_jointFlags[i - 1] != 0) {
                    if (MergePieces(*curves[i - 1], *curves[i], true, tiny, merged)) kept = i - 1;
                } else if (i < m_jointFlags.size() && m_jointFlags[i] != 0) {
                    previousShortSmooth = true;
                }
            } else {
                if (previousShortSmooth && i > 0 && faceTest(i - 1, i)) {
                    const bool tiny = CurveLength(curves[i - 1].Get()) < kTinyLength;
                    if (MergePieces(*curves[i - 1], *curves[i], false, tiny, merged)) kept = i;
                }
                previousShortSmooth = false;
            }
            if (!merged) continue;
            // With faces present, the body goes onto the face of the piece whose parametrisation
            // was kept.
            HevKrRefPtr<HevKrTopBody> body =
                BodyOfPiece(merged, faces.empty() ? nullptr : faces[std::min(kept, faces.size() - 1)].Get());
            if (!body) continue;
            resultSegments -= 1;
            // Has to run while the lists still hold the two old bodies, since they are the sources
            // to be recorded.
            RecordMergeRelations(journal, bodies[i - 1], bodies[i], body);
            curves[i] = merged;
            bodies[i] = body;
            // The merged piece is stored at i, so its face must move there before entry i - 1
            // disappears.
            if (!faces.empty()) faces[i] = faces[kept];
            curves.erase(curves.begin() + static_cast<std::ptrdiff_t>(i - 1));
            bodies.erase(bodies.begin() + static_cast<std::ptrdiff_t>(i - 1));
            if (faces.size() > i - 1) faces.erase(faces.begin() + static_cast<std::ptrdiff_t>(i - 1));
            // The joint between the two merged pieces no longer exists. Removing its flag brings
            // the later flags back in line with their pieces.
            if (m_jointFlags.size() > i - 1) m_jointFlags.erase(m_jointFlags.begin() + static_cast<std::ptrdiff_t>(i - 1));
            mergedSomething = true;
        }
    }
}

// Samples both pieces into one parameter range and fits a single curve to them on the kept piece's
// knots. keepFirst says which piece keeps its parametrisation; the other is scaled to run on at
// the same speed. On false, `merged` is empty and the caller leaves the pieces alone.
bool HevKrProjectionTopOperator210::MergePieces(const KrxCurve& first, const KrxCurve& second, bool keepFirst,
                                                bool tiny, HevKrRefPtr<KrxCurve>& merged) {
    merged.Reset();
    const KrxCurve* a = SampledCurve(first);
    const KrxCurve* b = SampledCurve(second);
    if (a == nullptr || b == nullptr) return false;
    // The const is dropped for the knot vector and for SetExtrapolation further down; the latter
    // changes the setting on the sampled curve itself and not on a copy.
    KrxCurve& ma = const_cast<KrxCurve&>(*a);
    KrxCurve& mb = const_cast<KrxCurve&>(*b);
    if (ma.GetKnotVector() == nullptr || mb.GetKnotVector() == nullptr) return false;
    const int dim = a->GetDimension();
    // A parameter-space curve has two coordinates and a space curve three, so a mixed pair ends
    // here.
    if (dim != b->GetDimension() || dim < 2) return false;

    std::vector<double> pa, pb;
    // The kept piece is sampled at twice the density of the absorbed one and so weighs more in the
    // fit.
    ma.GetKnotVector()->GetSampleParameters(pa, keepFirst ? 2 : 1, true, 0, 0);
    mb.GetKnotVector()->GetSampleParameters(pb, keepFirst ? 1 : 2, true, 0, 0);
    if (pa.size() < 2 || pb.size() < 2) return false;
    // The joint was sampled from both sides. The absorbed piece's copy goes, since two samples at
    // one parameter would disturb the rising order.
    if (keepFirst)
        pb.erase(pb.begin());
    else
        pa.pop_back();

    const double a0 = a->GetStartParameter(), a1 = a->GetEndParameter();
    const double b0 = b->GetStartParameter(), b1 = b->GetEndParameter();
    std::vector<double> point, da, db;
    Evaluate(*a, a1, point, &da);
    Evaluate(*b, b0, point, &db);
    // The speeds of both pieces at the joint. Their ratio scales the absorbed piece's parameter.
    const double la = Norm(da), lb = Norm(db);

    std::vector<double> params;
    std::vector<double> values;
    const auto append = [&](const KrxCurve& c, const std::vector<double>& ts, double scale, double shift,
                            double origin) {
        for (double t : ts) {
            Evaluate(c, t, point, nullptr);
            params.push_back((t - origin) * scale + shift);
            values.insert(values.end(), point.begin(), point.end());
        }
    };
    KrxKnotVector knots;
    double startScale = 1.0, endScale = 1.0;
    if (keepFirst) {
        // With speeds of 10 for the first and 2 for the second piece, s is 0.2, so a second piece
        // on [0, 1] follows a first one on [0, 1] as [1, 1.2] and also runs at speed 10. A
        // vanishing speed leaves the scale at 1.
        const double s = la > 1e-8 ? lb / la : 1.0;
        append(*a, pa, 1.0, 0.0, 0.0);
        append(*b, pb, s, a1, b0);
        knots = *ma.GetKnotVector();
        endScale = s;
    } else {
        // The mirrored case: with speeds 2 and 10, a first piece on [0, 1] is placed at [-0.2, 0]
        // in front of a second one that starts at 0.
        const double s = lb > 1e-8 ? la / lb : 1.0;
        // A's parameters end at B's first.
        append(*a, pa, s, b0 - (a1 - a0) * s, a0);
        append(*b, pb, 1.0, 0.0, 0.0);
        knots = *mb.GetKnotVector();
        startScale = s;
    }
    const double firstParam = params.front(), lastParam = params.back();
    if (!(lastParam > firstParam)) return false;
    // Moves the outer knot outwards with its multiplicity unchanged, so no knot appears at the
    // joint and the absorbed piece falls into the kept curve's outermost span.
    if (keepFirst)
        knots.SetKnot(knots.GetNumberOfKnots() - 1, lastParam, knots.GetMultiplicity(knots.GetNumberOfKnots() - 1), true);
    else
        knots.SetKnot(0, firstParam, knots.GetMultiplicity(0), true);

    // End derivatives in the merged parametrisation; the far end of a tiny
    // piece takes the kept curve's derivative, extrapolated.
    std::vector<double> startD, endD;
    // Stretching a parameter by s divides the derivative by s: (2, 0, 0) at a scale of 0.2 becomes
    // (10, 0, 0). The kept piece's scale is 1.
    Evaluate(*a, a0, point, &startD);
    for (double& x : startD) x /= startScale;
    Evaluate(*b, b1, point, &endD);
    for (double& x : endD) x /= endScale;
    if (tiny) {
        if (keepFirst) {
            // Extrapolation must be switched on first, because lastParam lies beyond the first
            // curve's own range.
            ma.SetExtrapolation(1);
            Evaluate(*a, lastParam, point, &endD);
        } else {
            mb.SetExtrapolation(1);
            Evaluate(*b, firstParam, point, &startD);
        }
    }

    const int samples = static_cast<int>(params.size());
    const int version = m_config ? m_config->GetFirst() : 1;
    double fitDeviation = 0.0;
    if (HevKrIsA<KrxNurbsPCurve>(&first) || HevKrIsA<KrxNurbsPCurve>(&second)) {
        const KrxNurbsPCurve& keptPiece = static_cast<const KrxNurbsPCurve&>(keepFirst ? first : second);
        // Fitting on a surface needs that surface from the kept piece and two-coordinate samples.
        if (!HevKrIsA<KrxNurbsPCurve>(&keptPiece) || dim != 2) return false;
        HevKrRefPtr<KrxNurbsDiPar> surface(keptPiece.GetSurfacePtr());
        KrxNurbsPCurveFitting fitting(knots, surface, samples, params, values, version);
        if (!keepFirst) fitting.SetSmoothing(1e-4, 0, 4);
        // The fitting takes end directions for space curves only: the curve
        // on the surface is fitted without them.
        if (m_useTolerance)
            fitting.FitToTolerance(m_approximationTolerance, nullptr, nullptr, nullptr, nullptr, 0, 0, kCornerAngle,
                                   0.1, 0, true);
        else
            fitting.Solve();
        HevKrRefPtr<KrxNurbsPCurve> result;
        fitting.GetResultPCurve(result, &fitDeviation);
        if (!result) return false;
        merged = result;
    } else {
        if (dim != 3) return false;
        KrxMonoFormFitting fitting(knots, 3, 1, samples, params, values, version);
        if (keepFirst) fitting.SetSmoothing(1e-4, 0, 4);
        // Pins the derivatives at both ends, so the merged curve still meets its outer neighbours
        // in the direction the separate pieces had. It must be set before the fit runs.
        fitting.SetEndCondition1(startD.data(), endD.data());
        bool ok = m_useTolerance ? fitting.FitToTolerance(m_approximationTolerance, nullptr, nullptr, nullptr,
                                                         nullptr, 0, 0, kCornerAngle, 0.1, 0, true)
                                 : fitting.Solve();
        HevKrRefPtr<KrxNurbsMonoForm> result;
        // After a failed fit `result` stays empty, and the check below turns that into a failed
        // merge.
        if (ok) fitting.GetResult(result, &fitDeviation);
        if (!result) return false;
        surfaceDeviation = std::max(surfaceDeviation, ComputeSurfaceDeviation(result.Get()));
        merged = result;
    }
    // A figure that is not finite is left out, because an infinite one would stick in the running
    // maximum.
    if (std::isfinite(fitDeviation)) deviation = std::max(deviation, fitDeviation);
    return true;
}

// Records in the journal that both old bodies gave rise to the merged edges and that an old vertex
// became the merged vertex at the same place. Nothing is recorded without a journal or a merged
// body.
void HevKrProjectionTopOperator210::RecordMergeRelations(HevKrJournal* journal, const HevKrRefPtr<HevKrTopBody>& first,
                                                         const HevKrRefPtr<HevKrTopBody>& second,
                                                         const HevKrRefPtr<HevKrTopBody>& merged) {
    if (journal == nullptr || !merged) return;
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    merged->GetEdges(edges);
    for (const auto& e : edges) {
        HevKrJournal::ObjectList sources;
        if (first) sources.emplace_back(first.Get());
        if (second) sources.emplace_back(second.Get());
        journal->Record(false, sources, {HevKrRefPtr<HevKrTopObject>(e.Get())}, -1);
    }
    std::vector<HevKrRefPtr<HevKrTopCell>> mergedVertices;
    merged->GetVertices(mergedVertices);
    for (const HevKrRefPtr<HevKrTopBody>& old : {first, second}) {
        if (!old) continue;
        std::vector<HevKrRefPtr<HevKrTopCell>> oldVertices;
        old->GetVertices(oldVertices);
        for (const auto& mv : mergedVertices) {
            if (!HevKrIsA<HevKrTopVertex>(mv.Get())) continue;
            Krx3DPoint p;
            static_cast<HevKrTopVertex*>(mv.Get())->GetPoint(p);
            for (const auto& ov : oldVertices) {
                if (!HevKrIsA<HevKrTopVertex>(ov.Get())) continue;
                // Vertices are matched by position within 0.001. The old vertex at the vanished
                // joint normally finds no partner and gets no entry.
                if (static_cast<HevKrTopVertex*>(ov.Get())->DistanceToPoint(p) < 0.001)
                    journal->Record(false, {HevKrRefPtr<HevKrTopObject>(ov.Get())},
                                    {HevKrRefPtr<HevKrTopObject>(mv.Get())}, -1);
            }
        }
    }
}

// Finds where the curve, prolonged at one end, comes nearest to the edge. Returns the distance and
// sets `parameter` to the place on the curve; 1e30 means no answer, and `parameter` is then
// untouched. For a curve on a surface the distance is measured in the parameter plane, otherwise
// in space.
double HevKrProjectionTopOperator210::DistanceToBoundaryEdge(const KrxCurve& curve, HevKrTopEdge* edge,
                                                            HevKrTopFace* face, double& parameter, bool atStart) {
    const bool onSurface = HevKrIsA<KrxNurbsPCurve>(&curve);
    HevKrRefPtr<KrxCurve> edgeCurve;
    if (onSurface) {
        // A curve on the surface can only be compared with the edge's own curve on the same face,
        // as both must share one (u, v) plane.
        if (!edge->GetPCurveOnFaceHandle(edgeCurve, face) || !HevKrIsA<KrxNurbsPCurve>(edgeCurve.Get()))
            return 1e30;
    } else {
        edge->GetKernelCurve(edgeCurve, true, false, 0, 0.001);
    }
    if (!edgeCurve) return 1e30;

    // The working curves: in the parameter plane (z = 0) for curves on the
    // surface, the space curves otherwise; copies, since they extrapolate.
    const auto working = [onSurface](const KrxCurve& c) -> HevKrRefPtr<KrxCurve> {
        if (!onSurface) {
            KrxCurve* copy = nullptr;
            c.Clone(copy);
            // Adopt takes over the clone, so the copy is released together with the reference.
            return HevKrRefPtr<KrxCurve>::Adopt(copy);
        }
        const KrxNurbsMonoForm* plane = static_cast<const KrxNurbsPCurve&>(c).GetParameterCurvePtr();
        // Only coordinates are carried over to the lifted copy. Dropping the weights of a rational
        // curve would change its shape, so it is refused.
        if (plane == nullptr || plane->IsRational()) return nullptr;
        KrxNurbsMonoForm& source = const_cast<KrxNurbsMonoForm&>(*plane);
        const KrxKnotVector& knots = *source.GetKnotVector();
        std::vector<double> values;
        for (int i = 0; i < knots.GetNumberOfControlPoints(); ++i) {
            std::vector<double> cp;
            plane->GetControlPoint(0, i, cp);
            values.push_back(cp.size() > 0 ? cp[0] : 0.0);
            values.push_back(cp.size() > 1 ? cp[1] : 0.0);
            // The added zero gives three values per control point, as the copy is built as a curve
            // of dimension 3.
            values.push_back(0.0);
        }
        return HevKrRefPtr<KrxCurve>(HevKrMakeRef<KrxNurbsMonoForm>(values, knots, 3, 1, false));
    };
    HevKrRefPtr<KrxCurve> workC = working(curve);
    HevKrRefPtr<KrxCurve> workE = working(*edgeCurve);
    if (!workC || !workE) return 1e30;

    const double c0 = workC->GetStartParameter(), c1 = workC->GetEndParameter();
    const double e0 = workE->GetStartParameter(), e1 = workE->GetEndParameter();
    double xp[3], xd[3];
    workC->Evaluate(atStart ? c0 : c1, xp, xd);
    const Krx3DPoint X(xp[0], xp[1], xp[2]);
    const Krx3DVector tangent(xd[0], xd[1], xd[2]);

    // An end already on the edge.
    double foot = e0;
    // The distance is measured again at the foot clamped to the edge, whatever the search
    // reported. A poor foot can therefore only miss this shortcut and not wrongly trigger it.
    if (workE->ClosestParameter(X, foot) || (foot >= e0 && foot <= e1)) {
        double q[3];
        workE->Evaluate(std::min(e1, std::max(e0, foot)), q);
        const double d = X.DistanceTo(Krx3DPoint(q[0], q[1], q[2]));
        if (d < 0.001) {
            // Answers with the curve's own end, which gives ExtendToSupportBoundary an overshoot
            // of 0.
            parameter = atStart ? curve.GetStartParameter() : curve.GetEndParameter();
            return d;
        }
    }

    // Switched on only after the check above, which concerns the real end of the curve. The solver
    // needs it to follow the curve past that end.
    workC->SetExtrapolation(m_extrapolationMode);
    workE->SetExtrapolation(m_extrapolationMode);
    // The edge's length sets the number of seed samples.
    double length = 0.0;
    try {
        KrxCurveLengths lengths(workE.Get(), 0.001);
        lengths.Compute(e0, e1);
        length = lengths.GetTotalLength();
    } catch (const HevKrException&) {
        // An unknown length is no failure; the minimum number of samples applies.
        length = 0.0;
    }
    // A length of 100 gives 50 steps, a length of 12 the minimum of 20.
    const int n = std::max(20, static_cast<int>(0.5 * length));
    // Both unknowns are fractions of the parameter ranges: 0 and 1 are the curve's ends, and
    // values outside lie on its prolongation. The edge's fraction starts in the middle.
    double x[2] = {atStart ? 0.0 : 1.0, 0.5};
    // Length covered per unit of the curve's fraction at this end, used to turn a distance into a
    // starting value.
    const double speed = tangent.Length() * (c1 - c0);
    double bestLine = 1e300;
    for (int i = 0; i <= n; ++i) {
        double q[3];
        workE->Evaluate(e0 + (e1 - e0) * i / n, q);
        const Krx3DVector w = Krx3DPoint(q[0], q[1], q[2]) - X;
        // Splits the way to the sample into a part along the end tangent and a part across it. The
        // sample closest to the tangent line is where a straight prolongation would come nearest
        // to the edge.
        const double along = tangent.Length() > 0 ? w.Dot(tangent) / tangent.Length() : 0.0;
        // Rounding can push the difference slightly below zero, and the root of that would be NaN.
        const double toLine = std::sqrt(std::max(0.0, w.Dot(w) - along * along));
        if (toLine < bestLine) {
            bestLine = toLine;
            const double D = speed > 0 ? w.Length() / speed : 0.0;
            // At a speed of 10 and a distance of 2 the solver starts at 1.2 for the end of the
            // curve and at -0.2 for its start.
            x[0] = atStart ? 0.0 - D : 1.0 + D;
            x[1] = static_cast<double>(i) / n;
        }
    }
    KrxMathSpecialSolverCurveDistMin solver(workC.Get(), workE.Get());
    bool solved = false;
    for (double scale : {1.0, 10.0}) {
        // Both rounds begin from the same seed, so a failed first round does not spoil the second,
        // which uses a tolerance scale ten times as large.
        double trial[2] = {x[0], x[1]};
        try {
            solver.SetTolerances(scale, 0.0);
            solver.Solve(trial);
        } catch (const HevKrException&) {
            continue;
        }
        if (!std::isfinite(trial[0]) || !std::isfinite(trial[1])) continue;
        // In the parameter plane the curves have to meet, hence the strict limit. In space a plain
        // minimum is enough, because a fitted curve may pass slightly beside the edge; the
        // caller's reach judges the gap.
        if (!onSurface || std::sqrt(solver.DistanceAt(trial)) < 1e-6) {
            x[0] = trial[0];
            x[1] = trial[1];
            solved = true;
            break;
        }
    }
    if (!solved) return 1e30;
    // Allows a prolongation of at most 0.6 of the parameter range: on a curve over [0, 10], 1.2
    // gives parameter 12, while 2.0 is cut to 1.6 and gives 16. The distance returned belongs to
    // the clamped place, so a cut solution usually shows a gap.
    x[0] = std::min(1.6, std::max(-0.6, x[0]));
    x[1] = std::min(1.0, std::max(0.0, x[1]));
    parameter = curve.GetStartParameter() + x[0] * (curve.GetEndParameter() - curve.GetStartParameter());
    return std::sqrt(std::max(0.0, solver.DistanceAt(x)));
}

// Looks for the boundary edge that the prolonged end reaches first and replaces `curve` by one
// extended to it. On false, `curve` is unchanged.
bool HevKrProjectionTopOperator210::ExtendToSupportBoundary(HevKrRefPtr<KrxCurve>& curve, HevKrTopFace* face,
                                                            bool atStart) {
    if (!curve || face == nullptr || !m_factory) return false;
    const bool onSurface = HevKrIsA<KrxNurbsPCurve>(curve.Get());
    if (!onSurface && !HevKrIsA<KrxNurbsMonoForm>(curve.Get())) return false;
    // The largest gap to an edge that still counts as reaching it. It is fixed in the parameter
    // plane; in space it is 0.9 of the tolerance, such as 0.009 for 0.01, or else one hundredth of
    // the control polygon's length.
    double reach = 0.001;
    if (!onSurface) {
        auto* mono = static_cast<KrxNurbsMonoForm*>(curve.Get());
        reach = m_useTolerance ? 0.9 * m_approximationTolerance
                               : 0.01 * mono->ControlPolygonLength(0, 0, mono->GetKnotVector()->GetNumberOfControlPoints() - 1);
    }
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    m_factory->GetFaceEdges(face, edges, 0);
    const double start = curve->GetStartParameter();
    const double end = curve->GetEndParameter();
    bool kept = false;
    double keptOvershoot = 0.0;
    double keptParameter = 0.0;
    for (const auto& edge : edges) {
        if (!edge) continue;
        double p = 0.0;
        const double d = DistanceToBoundaryEdge(*curve, edge.Get(), face, p, atStart);
        // Also drops the 1e30 of a failed search and a NaN.
        if (!(d < reach)) continue;
        // Positive when the meeting point lies outside the curve: on [0, 10] a start parameter of
        // -1 gives 1 and an end parameter of 12 gives 2.
        const double overshoot = atStart ? start - p : p - end;
        // The smallest overshoot is the first boundary met on the way out. Values down to -0.001
        // still compete, so an edge met just inside the end is chosen over farther ones and stops
        // the extension below.
        if (overshoot >= -0.001 && (!kept || overshoot < keptOvershoot)) {
            kept = true;
            keptOvershoot = overshoot;
            keptParameter = p;
        }
    }
    if (!kept || keptOvershoot < 0.0) return false;

    KrxNurbsMonoForm* source = onSurface ? static_cast<KrxNurbsPCurve*>(curve.Get())->GetParameterCurvePtr()
                                         : static_cast<KrxNurbsMonoForm*>(curve.Get());
    if (source == nullptr) return false;
    // Within 0.001 of the present end there is nothing worth extrapolating, and the curve is kept
    // as it is.
    const bool extendStart = atStart && keptParameter < start - 0.001;
    const bool extendEnd = !atStart && keptParameter > end + 0.001;
    if (extendStart || extendEnd) {
        // Only the chosen end moves; the other limit stays at the curve's present parameter.
        KrxMonoFormExtrapolation extrapolation(source, extendStart ? keptParameter : start,
                                               extendEnd ? keptParameter : end, 1, m_extrapolationMode);
        extrapolation.SetJunctionKnots(0);
        extrapolation.Compute();
        HevKrRefPtr<KrxNurbsMonoForm> extended;
        extrapolation.GetResult(extended);
        if (!extended) return false;
        if (onSurface) {
            KrxNurbsDiPar* surface = static_cast<KrxNurbsPCurve*>(curve.Get())->GetSurfacePtr();
            if (surface == nullptr) return false;
            // The new curve lies on the old one's surface and is built before the assignment lets
            // the old one go, since the surface pointer comes from there.
            curve = HevKrRefPtr<KrxCurve>::Adopt(new KrxNurbsPCurve(*extended, *surface));
        } else {
            curve = extended;
        }
    }
    // An end already on the boundary keeps its curve and still counts as
    // extended: it gets a new body and its surface deviation is measured.
    return true;
}
