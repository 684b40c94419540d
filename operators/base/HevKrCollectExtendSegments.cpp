// The segment collector of the face extension: the boundary curve is cut where
// it passes from one face of the support to the next (and at sharp corners of
// the chain), and each piece becomes a parameter-space curve on the face it
// lies on.
#include "operators/base/HevKrTopExtendOperator.h"

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"

#include <cmath>

namespace {

// A boundary point counts as lying on a face within this distance.
constexpr double kOnFaceTolerance = 0.01;
// Samples per boundary edge (before the cuts are refined).
constexpr int kSamplesPerEdge = 48;
// Tangent change at an edge joint above which the chain is cut there.
constexpr double kCornerAngle = 0.00872664626;
// Relative straightness below which a piece is a line in parameter space.
constexpr double kStraightness = 1e-7;

struct Sample {
    int edge = -1;
    double t = 0.0;
    Krx3DPoint point;
    int face = -1;
    double u = 0.0, v = 0.0;
};

// The face of the support nearest to the point within the tolerance, with
// its surface parameters; -1 when none is near enough.
int FaceOf(std::vector<HevKrRefPtr<HevKrTopFace>>& faces, const Krx3DPoint& p, double& u, double& v) {
    int best = -1;
    double bestDistance = kOnFaceTolerance;
    for (std::size_t i = 0; i < faces.size(); ++i) {
        double fu = 0.0, fv = 0.0;
        const double d = faces[i]->ClosestPoint(p, &fu, &fv);
        if (d >= 0.0 && d <= bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
            u = fu;
            v = fv;
        }
    }
    return best;
}

Sample MakeSample(HevKrTopEdge& edge, int edgeIndex, double t, std::vector<HevKrRefPtr<HevKrTopFace>>& faces) {
    Sample s;
    s.edge = edgeIndex;
    s.t = t;
    edge.Evaluate(t, s.point);
    s.face = FaceOf(faces, s.point, s.u, s.v);
    return s;
}

// The parameter-space curve through the samples of one piece: a line when
// the (u, v) points lie on one, else the polygon through them; the curve
// parameter is the chord length of the 3-D points.
HevKrRefPtr<KrxNurbsMonoForm> PieceCurve(const std::vector<Sample>& piece) {
    std::vector<double> chord = {0.0};
    for (std::size_t i = 1; i < piece.size(); ++i) {
        chord.push_back(chord.back() + piece[i - 1].point.DistanceTo(piece[i].point));
    }
    const double length = chord.back();
    if (!(length > 1e-9)) return HevKrRefPtr<KrxNurbsMonoForm>();
    const Sample& a = piece.front();
    const Sample& b = piece.back();
    const double du = b.u - a.u, dv = b.v - a.v;
    const double span = std::hypot(du, dv);
    bool straight = span > 0.0;
    for (const Sample& s : piece) {
        if (!straight) break;
        const double off = std::fabs((s.u - a.u) * dv - (s.v - a.v) * du) / span;
        straight = off <= kStraightness * std::max(1.0, span);
    }
    std::vector<double> values;
    if (straight) {
        values = {a.u, a.v, b.u, b.v};
        return HevKrMakeRef<KrxNurbsMonoForm>(values, KrxKnotVector(2, 0.0, length, 0.0), 2, 1, false);
    }
    // The polygon: knots at the chord lengths, samples closer than the
    // knot spacing merged (the last one kept).
    constexpr double kSpacing = 0.001;
    std::vector<double> knots;
    std::vector<const Sample*> kept;
    for (std::size_t i = 0; i < piece.size(); ++i) {
        if (!knots.empty() && chord[i] - knots.back() < 2.0 * kSpacing) {
            if (i + 1 < piece.size() || kept.size() < 2) continue;
            kept.pop_back();
            knots.pop_back();
        }
        kept.push_back(&piece[i]);
        knots.push_back(chord[i]);
    }
    if (kept.size() < 2) return HevKrRefPtr<KrxNurbsMonoForm>();
    for (const Sample* s : kept) {
        values.push_back(s->u);
        values.push_back(s->v);
    }
    std::vector<int> multiplicities(knots.size(), 1);
    multiplicities.front() = multiplicities.back() = 2;
    const int count = static_cast<int>(knots.size());
    KrxKnotVector kv(2, count, std::move(knots), std::move(multiplicities), kSpacing);
    if (kv.GetNumberOfControlPoints() != static_cast<int>(kept.size())) return HevKrRefPtr<KrxNurbsMonoForm>();
    return HevKrMakeRef<KrxNurbsMonoForm>(values, kv, 2, 1, false);
}

}  // namespace

bool CollectExtendSegments(const HevKrTopObject* boundaryCurve, const HevKrTopObject* support,
                           HevKrExtendSegments& segments) {
    segments = HevKrExtendSegments();
    const auto* curveBody = dynamic_cast<const HevKrTopBody*>(boundaryCurve);
    const auto* supportBody = dynamic_cast<const HevKrTopBody*>(support);
    // The boundary is a curve body; the edges of a surface are no boundary
    // curve here.
    if (curveBody == nullptr || supportBody == nullptr || curveBody->GetDimensionKind() != 1) return false;
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    supportBody->GetFaces(faces);
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    curveBody->GetEdgesWithSenses(edges, 0);
    if (faces.empty() || edges.empty()) return false;
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces(faces.size());
    for (std::size_t i = 0; i < faces.size(); ++i) {
        if (faces[i]) faces[i]->GetSurface(surfaces[i], false);
    }

    // Sample the chain edge by edge; a sharp joint between edges ends a piece.
    std::vector<std::vector<Sample>> pieces(1);
    Krx3DVector lastTangent(0.0, 0.0, 0.0);
    for (std::size_t e = 0; e < edges.size(); ++e) {
        if (!edges[e]) continue;
        double a = 0.0, b = 0.0;
        edges[e]->GetDomain(a, b);
        if (!(b > a) || !std::isfinite(a) || !std::isfinite(b)) continue;
        Krx3DPoint p;
        Krx3DVector startTangent(0.0, 0.0, 0.0), endTangent(0.0, 0.0, 0.0);
        edges[e]->Evaluate(a, p, &startTangent);
        edges[e]->Evaluate(b, p, &endTangent);
        // Edges run in chain order; one that runs against its neighbour is
        // sampled backwards.
        bool backwards = false;
        if (!pieces.back().empty()) {
            Krx3DPoint start, end;
            edges[e]->Evaluate(a, start);
            edges[e]->Evaluate(b, end);
            const Krx3DPoint& last = pieces.back().back().point;
            backwards = last.DistanceTo(end) < last.DistanceTo(start);
        } else if (e + 1 < edges.size() && edges[e + 1]) {
            Krx3DPoint start, end, nextStart, nextEnd;
            edges[e]->Evaluate(a, start);
            edges[e]->Evaluate(b, end);
            edges[e + 1]->GetEndPoints(nextStart, nextEnd);
            backwards = std::min(start.DistanceTo(nextStart), start.DistanceTo(nextEnd)) <
                        std::min(end.DistanceTo(nextStart), end.DistanceTo(nextEnd));
        }
        Krx3DVector inTangent = backwards ? endTangent * -1.0 : startTangent;
        if (!pieces.back().empty() && lastTangent.Length() > 0.0 && inTangent.Length() > 0.0 &&
            std::fabs(lastTangent.AngleTo(inTangent)) > kCornerAngle) {
            pieces.emplace_back();
        }
        lastTangent = backwards ? startTangent * -1.0 : endTangent;
        for (int k = 0; k <= kSamplesPerEdge; ++k) {
            const double s = static_cast<double>(k) / kSamplesPerEdge;
            const double t = backwards ? b - s * (b - a) : a + s * (b - a);
            Sample sample = MakeSample(*edges[e], static_cast<int>(e), t, faces);
            std::vector<Sample>& piece = pieces.back();
            if (!piece.empty() && piece.back().point.DistanceTo(sample.point) <= 1e-12) continue;
            if (!piece.empty() && piece.back().face != sample.face && piece.back().edge == sample.edge) {
                // The face boundary lies between the two samples: find it by
                // bisection, and end this piece and start the next there.
                Sample inside = piece.back(), outside = sample;
                for (int it = 0; it < 40; ++it) {
                    Sample mid = MakeSample(*edges[e], static_cast<int>(e), 0.5 * (inside.t + outside.t), faces);
                    (mid.face == inside.face ? inside : outside) = mid;
                }
                if (inside.point.DistanceTo(piece.back().point) > 1e-12) piece.push_back(inside);
                double u = 0.0, v = 0.0;
                Sample start = outside;
                if (outside.face >= 0 && faces[outside.face]) {
                    // The cut point itself, on the next face.
                    faces[outside.face]->ClosestPoint(inside.point, &u, &v);
                    start = inside;
                    start.face = outside.face;
                    start.u = u;
                    start.v = v;
                }
                pieces.emplace_back();
                pieces.back().push_back(start);
                if (start.point.DistanceTo(sample.point) > 1e-12) pieces.back().push_back(sample);
                continue;
            }
            if (!piece.empty() && piece.back().face != sample.face) pieces.emplace_back();
            pieces.back().push_back(sample);
        }
    }

    for (const std::vector<Sample>& piece : pieces) {
        if (piece.size() < 2 || piece.front().face < 0) continue;
        const int f = piece.front().face;
        if (!surfaces[f]) continue;
        HevKrRefPtr<KrxNurbsMonoForm> curve = PieceCurve(piece);
        if (!curve) continue;
        segments.curves2D.push_back(HevKrMakeRef<KrxNurbsPCurve>(*curve, *surfaces[f]));
        segments.surfaces.push_back(surfaces[f]);
        segments.faces.push_back(HevKrRefPtr<HevKrTopObject>(faces[f]));
        // The face's index in the support and the chain edge where the
        // piece starts.
        segments.first.push_back(f);
        segments.second.push_back(piece.front().edge);
    }
    return !segments.curves2D.empty();
}
