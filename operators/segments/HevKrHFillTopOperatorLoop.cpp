// The fill's boundary: edge records, join tolerance, relimit, joinability,
// corner sides, side wires and the loop order.
#include <algorithm>
#include <cmath>

#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/fitting/KrxNurbsPCurveFitting.h"
#include "operators/base/HevKrBoundTopFactory.h"
#include "operators/base/HevKrTopAssembleOperator.h"
#include "operators/base/HevKrTopDistMinOperator.h"
#include "operators/flange/HevKrTopAdapterOperator.h"
#include "operators/segments/HevKrHFillTopOperator.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopEdgeImpl.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"

namespace {

// The cast yields null both for a null object and for one that is not a body, so callers need a
// single test for the two cases.
HevKrTopBody* LoopBody(HevKrTopObject* object) { return dynamic_cast<HevKrTopBody*>(object); }

// Whether the pieces join into exactly one piece within the tolerance.
bool AssembleIntoOne(const std::vector<HevKrRefPtr<HevKrTopBody>>& bodies, int mode, double tolerance,
                     HevKrRefPtr<HevKrTopObject>* joined = nullptr) {
    std::vector<HevKrRefPtr<HevKrTopObject>> objects(bodies.begin(), bodies.end());
    HevKrTopAssembleOperator assemble(objects, nullptr);
    assemble.SetMode(mode != 0);
    assemble.SetTolerances(tolerance, 0.001);
    assemble.Execute();
    HevKrRefPtr<HevKrTopObject> result;
    int count = 0;
    assemble.GetResultInfo(result, count);
    // The result is handed out even when the assembly did not end in one piece, so the return
    // value has to be checked before it is used.
    if (joined) *joined = result;
    return result && count == 1;
}

// The two edges are the same stretch of curve within the tolerance: their
// ends (either way round) and their middles meet.
bool SameStretch(HevKrTopEdge& a, HevKrTopEdge& b, double tolerance) {
    // Matching ends are not enough: the two halves of a circle share both end points, and just
    // their middles tell them apart.
    Krx3DPoint a0, a1, b0, b1, am, bm;
    a.GetEndPoints(a0, a1);
    b.GetEndPoints(b0, b1);
    a.GetMidPointAndTangent(am);
    b.GetMidPointAndTangent(bm);
    const bool ends = (a0.DistanceTo(b0) < tolerance && a1.DistanceTo(b1) < tolerance) ||
                      (a0.DistanceTo(b1) < tolerance && a1.DistanceTo(b0) < tolerance);
    return ends && am.DistanceTo(bm) < tolerance;
}

// A fresh copy of the curve (the edges cache theirs, so it is never changed
// in place), turned round when it runs against its edge.
HevKrRefPtr<KrxCurve> OrientedCopy(const HevKrRefPtr<KrxCurve>& curve, HevKrTopEdge* edge) {
    if (!curve) return {};
    KrxCurve* raw = nullptr;
    // Clone hands back a raw pointer. Adopt takes it over at once, so every later return releases
    // or passes on the copy.
    curve->Clone(raw);
    HevKrRefPtr<KrxCurve> copy = HevKrRefPtr<KrxCurve>::Adopt(raw);
    if (!copy) return {};
    Krx3DPoint edgeStart, edgeEnd, start, end;
    edge->GetEndPoints(edgeStart, edgeEnd);
    copy->GetEndPointsAndTangents(start, end, nullptr, nullptr);
    // The two sums are compared with each other and not with a tolerance, so a curve that meets
    // its edge loosely is still turned the right way. On a closed curve both sums are equal and
    // the copy keeps its direction.
    const double along = start.DistanceTo(edgeStart) + end.DistanceTo(edgeEnd);
    const double against = start.DistanceTo(edgeEnd) + end.DistanceTo(edgeStart);
    if (against < along) copy->Reverse();
    return copy;
}

// The oriented 3-D curve as a curve on the surface: its samples' feet on the
// surface (kernel global closest point) give the parameter-plane curve, a
// straight segment when they lie on one line there (iso-curves and other
// straight parameter lines), else a fit within the tolerance. Null when the
// curve does not lie on the surface within the tolerance.
HevKrRefPtr<KrxCurve> CurveOnSurface(const HevKrRefPtr<KrxCurve>& curve, const HevKrRefPtr<KrxNurbsDiPar>& surface,
                                     double tolerance) {
    if (!curve || !surface) return {};
    // 41 samples make 40 equal steps, so k = 0 and k = 40 fall exactly on the curve's two ends.
    const int n = 41;
    const double t0 = curve->GetStartParameter(), t1 = curve->GetEndParameter();
    std::vector<double> parameters, uv;
    for (int k = 0; k < n; ++k) {
        double q[3] = {0.0, 0.0, 0.0};
        curve->Evaluate(t0 + (t1 - t0) * k / (n - 1), q);
        double foot[2] = {0.0, 0.0};
        const double d = surface->ClosestPoint(Krx3DPoint(q), foot, false);
        // Written as a negation so that a NaN distance is refused too. One sample off the surface
        // is enough to refuse the whole curve.
        if (!(d <= tolerance)) return {};
        parameters.push_back(static_cast<double>(k) / (n - 1));
        uv.push_back(foot[0]);
        uv.push_back(foot[1]);
    }
    const double du = uv[2 * (n - 1)] - uv[0], dv = uv[2 * (n - 1) + 1] - uv[1];
    const double chord = std::hypot(du, dv);
    // The chord is the divisor in the straightness test below. It is zero when the first and last
    // feet coincide, as for a curve that closes in the parameter plane, and such a curve yields
    // null.
    if (!(chord > 0.0)) return {};
    double off = 0.0;
    for (int k = 0; k < n; ++k) {
        // The cross product divided by the chord length is the sample's distance from the line
        // through the first and last feet. With a chord from (0,0) to (4,0), a foot at (1,0.5)
        // gives |1*0 - 0.5*4| / 4 = 0.5.
        off = std::max(off, std::fabs((uv[2 * k] - uv[0]) * dv - (uv[2 * k + 1] - uv[1]) * du) / chord);
    }
    // The bound grows with chords longer than 1 and stays fixed below that: a chord of 200 allows
    // 2e-7, a chord of 0.5 allows 1e-9.
    if (off <= 1e-9 * std::max(1.0, chord)) {
        const double ends[4] = {uv[0], uv[1], uv[2 * (n - 1)], uv[2 * (n - 1) + 1]};
        return HevKrRefPtr<KrxCurve>::Adopt(new KrxNurbsPCurve(ends, KrxKnotVector(2, 0.0, 1.0, 0.001), *surface));
    }
    KrxNurbsPCurveFitting fitting(KrxKnotVector(4, 0.0, 1.0, 0.001), surface, n, parameters, uv, 1);
    if (!fitting.FitToTolerance(tolerance, nullptr, nullptr, nullptr, nullptr, 0, 0, 0.1, 0.1, 0, true)) return {};
    HevKrRefPtr<KrxNurbsPCurve> result;
    fitting.GetResultPCurve(result);
    return HevKrRefPtr<KrxCurve>(result.Get());
}

// The curve a side uses for an edge: on the support's surface when the side
// asks for more than position (the blend meets the support's tangent plane
// only along curves on it), else the edge's kernel curve.
HevKrRefPtr<KrxCurve> SideCurve(HevKrTopEdge* edge, const HevKrRefPtr<KrxCurve>& kernel, const HevKrRefPtr<KrxCurve>& own,
                                HevKrTopObject* support, int continuity, double tolerance) {
    HevKrRefPtr<KrxCurve> oriented = OrientedCopy(kernel, edge);
    // With position only, or when no copy could be made, the surface is not consulted. In the
    // other cases the edge's own curve is tried first, then the projection, and the oriented
    // kernel curve remains the fallback, so a null result means that the kernel curve itself could
    // not be had.
    if (continuity <= 0 || !oriented) return oriented;
    if (own && own->GetKind() == 2) return OrientedCopy(own, edge);
    if (HevKrTopBody* supportBody = LoopBody(support)) {
        std::vector<HevKrRefPtr<HevKrTopFace>> faces;
        supportBody->GetFaces(faces);
        HevKrRefPtr<KrxNurbsDiPar> surface;
        // The surface is taken from the first face the support lists. Without one it stays null,
        // which CurveOnSurface answers with null.
        if (!faces.empty() && faces[0]) faces[0]->GetSurface(surface, true);
        HevKrRefPtr<KrxCurve> onSurface = CurveOnSurface(oriented, surface, tolerance);
        if (onSurface) return onSurface;
    }
    return oriented;
}

// Chains the curves head to tail within the tolerance (reversing where
// needed), growing at either end by the nearest free curve; false when a
// curve is left over.
bool ChainCurves(std::vector<HevKrRefPtr<KrxCurve>>& curves, double tolerance) {
    // The curves are reversed in place, so they must be private copies, as SideCurve provides. On
    // false the vector keeps its old order, but curves already turned stay turned.
    if (curves.size() < 2) return true;
    std::vector<HevKrRefPtr<KrxCurve>> chain{curves[0]};
    std::vector<bool> used(curves.size(), false);
    used[0] = true;
    for (std::size_t added = 1; added < curves.size(); ++added) {
        Krx3DPoint chainStart, chainEnd, unused;
        chain.front()->GetEndPointsAndTangents(chainStart, unused, nullptr, nullptr);
        chain.back()->GetEndPointsAndTangents(unused, chainEnd, nullptr, nullptr);
        // Starting at the tolerance lets one strict comparison both refuse gaps that are too wide
        // and find the nearest curve.
        double best = tolerance;
        std::size_t bestIndex = curves.size();
        bool atFront = false, reverse = false;
        for (std::size_t i = 0; i < curves.size(); ++i) {
            if (used[i]) continue;
            Krx3DPoint s, e;
            curves[i]->GetEndPointsAndTangents(s, e, nullptr, nullptr);
            // The cases are, in order: append as is, append reversed, prepend as is, prepend
            // reversed. For a chain from 0 to 1 and a free curve from 2 to 1, case 1 has distance
            // 0, so the curve is turned to run from 1 to 2 and appended.
            const double cases[4] = {s.DistanceTo(chainEnd), e.DistanceTo(chainEnd), e.DistanceTo(chainStart),
                                     s.DistanceTo(chainStart)};
            for (int k = 0; k < 4; ++k) {
                if (cases[k] < best) {
                    best = cases[k];
                    bestIndex = i;
                    atFront = k >= 2;
                    reverse = k == 1 || k == 3;
                }
            }
        }
        // An index equal to the size means that no free curve came within the tolerance of either
        // chain end.
        if (bestIndex == curves.size()) return false;
        used[bestIndex] = true;
        if (reverse) curves[bestIndex]->Reverse();
        if (atFront) chain.insert(chain.begin(), curves[bestIndex]);
        else chain.push_back(curves[bestIndex]);
    }
    curves.swap(chain);
    return true;
}

// The cut of a single-edge body at the feet of two points, within the
// tolerance: the body itself (with its edge as the one piece) when the feet
// are the edge's ends, else a new body on the stretch of the edge's curve
// between them. Bodies of several edges are not cut (null): their records
// then keep no relimited edge.
HevKrRefPtr<HevKrTopBody> CutBodyAtPoints(HevKrTopBody* body, const Krx3DPoint& a, const Krx3DPoint& b,
                                          double tolerance, HevKrConfig* config,
                                          HevKrRefPtr<HevKrTopObject>& piece) {
    // Cleared first, so that an early null return never leaves a piece from an earlier call.
    piece.Reset();
    if (body == nullptr) return {};
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    body->GetEdges(edges);
    if (edges.size() != 1 || !edges[0]) return {};
    HevKrRefPtr<KrxCurve> cached;
    edges[0]->GetKernelCurve(cached, true);
    // A private copy is needed because the splits below change the curve in place while the edge
    // keeps its cached one.
    HevKrRefPtr<KrxCurve> curve = OrientedCopy(cached, edges[0].Get());
    if (!curve) return {};
    double ta = 0.0, tb = 0.0;
    curve->ClosestParameter(a, ta);
    curve->ClosestParameter(b, tb);
    if (!std::isfinite(ta) || !std::isfinite(tb)) return {};
    // Sorting the feet makes the result independent of the order in which the two points are
    // given.
    if (ta > tb) std::swap(ta, tb);
    const double t0 = curve->GetStartParameter(), t1 = curve->GetEndParameter();
    auto point = [&](double t) {
        double p[3] = {0.0, 0.0, 0.0};
        curve->Evaluate(t, p);
        return Krx3DPoint(p);
    };
    // The feet are compared with the ends as points in space, since a parameter difference says
    // nothing about length in tolerance units.
    const bool atStart = point(ta).DistanceTo(point(t0)) <= tolerance;
    const bool atEnd = point(tb).DistanceTo(point(t1)) <= tolerance;
    if (atStart && atEnd) {
        piece = edges[0];
        return HevKrRefPtr<HevKrTopBody>(body);
    }
    // Both points have the same foot, so no stretch lies between them.
    if (tb - ta <= 0.0) return {};
    // Taken before any split, because keep replaces the curve this point is evaluated on.
    const Krx3DPoint middle = point(0.5 * (ta + tb));
    // Keeps the side of a split that holds the middle of the stretch.
    auto keep = [&](double t) {
        KrxCurve* rawOther = nullptr;
        const int ok = curve->Split(t, false, rawOther);
        HevKrRefPtr<KrxCurve> other = HevKrRefPtr<KrxCurve>::Adopt(rawOther);
        if (!ok || !other) return;
        double s1 = 0.0, s2 = 0.0;
        // After a split, whichever part passes nearer to the middle is kept, so it does not matter
        // which part Split leaves in the curve and which it hands out.
        curve->ClosestParameter(middle, s1);
        other->ClosestParameter(middle, s2);
        double p1[3] = {0, 0, 0}, p2[3] = {0, 0, 0};
        curve->Evaluate(s1, p1);
        other->Evaluate(s2, p2);
        if (Krx3DPoint(p2).DistanceTo(middle) < Krx3DPoint(p1).DistanceTo(middle)) curve = other;
    };
    // An end that already matches is not split, which avoids a sliver shorter than the tolerance.
    // For the stretch 3 to 7 of a curve running 0 to 10, the first call leaves 0 to 7 and the
    // second 3 to 7.
    if (!atEnd) keep(tb);
    if (!atStart) keep(ta);
    HevKrRefPtr<HevKrTopBody> cut = GetBoundTopFactory(nullptr)->CreateBodyFromCurve(config, curve, false);
    if (!cut) return {};
    std::vector<HevKrRefPtr<HevKrTopEdge>> cutEdges;
    cut->GetEdges(cutEdges);
    if (cutEdges.empty()) return {};
    piece = cutEdges[0];
    return cut;
}

}  // namespace

namespace {

// What tells one edge from another: edges are handed out as new objects,
// and each listing of a body's edges makes new implementations over the
// same curve or brep edge, so the geometry the implementation stands on
// decides (the entry holding the edge keeps that geometry alive).
const void* EdgeKey(const HevKrTopEdge* edge) {
    // The edge must not be null, which the callers of EdgeCurvesOf ensure. The pointer serves for
    // comparison and is not dereferenced.
    const HevKrTopEdgeImpl* impl = edge->GetEdgeImpl();
    if (impl == nullptr) return edge;
    const ON_Object* geometry = impl->GetEdgeObject().object;
    return geometry != nullptr ? static_cast<const void*>(geometry) : static_cast<const void*>(impl);
}

}  // namespace

// Finds the cache entry by a linear search over the keys, or appends an empty one. Finish with the
// returned reference before calling again, since a later call may grow the container.
HevKrHFillTopOperator::EdgeCurves& HevKrHFillTopOperator::EdgeCurvesOf(HevKrTopEdge* edge) {
    const void* key = EdgeKey(edge);
    for (EdgeCurves& entry : m_edgeCurves) {
        if (EdgeKey(entry.edge.Get()) == key) return entry;
    }
    m_edgeCurves.emplace_back();
    m_edgeCurves.back().edge = HevKrRefPtr<HevKrTopEdge>(edge);
    return m_edgeCurves.back();
}

HevKrRefPtr<KrxCurve> HevKrHFillTopOperator::EdgeKernelCurve(HevKrTopEdge* edge) {
    if (edge == nullptr) return {};
    EdgeCurves& entry = EdgeCurvesOf(edge);
    // The flag is separate from the pointer so that a null answer is remembered as well and the
    // edge is not asked again.
    if (!entry.haveKernel) {
        edge->GetKernelCurve(entry.kernel, true);
        entry.haveKernel = true;
    }
    return entry.kernel;
}

HevKrRefPtr<KrxCurve> HevKrHFillTopOperator::EdgePCurve(HevKrTopEdge* edge) {
    if (edge == nullptr) return {};
    EdgeCurves& entry = EdgeCurvesOf(edge);
    if (!entry.havePCurve) {
        // On failure the entry is emptied, so callers see either a usable curve or null, and the
        // failure is cached too.
        if (!edge->GetPCurve(entry.pcurve, false, true)) entry.pcurve.Reset();
        entry.havePCurve = true;
    }
    return entry.pcurve;
}

// The record keeps ownership of the returned object. In relimit mode the result is null for a
// record without a relimited edge, so callers must test it.
HevKrTopObject* HevKrHFillTopOperator::EffectiveEdge(const HevKrHFillEdgeInfo& record) const {
    return relimitMode ? record.relimitedEdge.Get() : record.edge.Get();
}

void HevKrHFillTopOperator::CollectEdgeInfo(std::vector<HevKrHFillEdgeInfo>& records) {
    records.clear();
    for (std::size_t j = 0; j < m_inputs.size(); ++j) {
        HevKrTopBody* body = LoopBody(m_inputs[j].Get());
        if (body == nullptr) continue;
        std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
        body->GetEdges(edges);
        for (const HevKrRefPtr<HevKrTopEdge>& edge : edges) {
            if (!edge) continue;
            HevKrHFillEdgeInfo record;
            // Inputs beyond the end of the continuity list count as 0, that is, position only.
            record.continuity = j < m_continuities.size() ? m_continuities[j] : 0;
            // The input's number is stored twice: GetWires may later overwrite inputIndex with a
            // place in the loop, while input keeps the original number.
            record.inputIndex = static_cast<int>(j);
            record.input = static_cast<int>(j);
            record.edge = edge;
            if (j < m_supports.size()) record.support = m_supports[j];
            records.push_back(record);
            // An open edge well above the tolerance but shorter than ten join
            // tolerances lowers the join tolerance, so that the chaining can
            // never jump across it.
            Krx3DPoint start, end;
            edge->GetEndPoints(start, end);
            const double d = start.DistanceTo(end);
            // With a tolerance of 0.001 and a join tolerance of 0.1, ends 0.5 apart lie between
            // 0.01 and 1 and lower the join tolerance to 0.05. A closed edge has d near 0 and
            // changes nothing. The value is a member that only goes down here, so it stays lowered
            // for later steps.
            if (10.0 * m_tolerance < d && d < 10.0 * m_joinTolerance) m_joinTolerance = d / 10.0;
        }
    }
    // Relimiting waits until all edges are seen, because it needs the complete records and the
    // final join tolerance.
    if (relimitMode) RelimitInputs(records);
}

void HevKrHFillTopOperator::RelimitInputs(std::vector<HevKrHFillEdgeInfo>& records) {
    const double x = m_joinTolerance;
    const std::size_t n = m_inputs.size();
    m_relimitedBoundaries.assign(n, HevKrRefPtr<HevKrTopObject>());
    std::vector<Krx3DPoint> pairPoints;
    for (std::size_t i = 0; i < n; ++i) {
        m_relimitedBoundaries[i] = m_inputs[i];
        HevKrTopBody* body = LoopBody(m_inputs[i].Get());
        std::vector<Krx3DPoint> points;
        if (body != nullptr && n != 2) {
            // Each neighbour within the join tolerance gives one touching point, and the search
            // stops at two, the number needed to bound a stretch.
            for (std::size_t j = 0; j < n && points.size() < 2; ++j) {
                if (j == i || LoopBody(m_inputs[j].Get()) == nullptr) continue;
                HevKrTopDistMinOperator distance(m_inputs[i], m_inputs[j], nullptr);
                if (!distance.Execute()) continue;
                const double d = distance.GetDistance();
                // The lower bound also keeps out a negative distance.
                if (d >= 0.0 && d < x) {
                    Krx3DPoint onOther;
                    distance.GetClosestPoint(onOther);
                    points.push_back(onOther);
                }
            }
        } else if (body != nullptr && n == 2) {
            // One distance query between two bodies gives a single point, but two boundaries must
            // meet at both ends. So the vertices of one input are measured against the other, and
            // the points found serve both inputs.
            if (i == 0) {
                HevKrTopBody* other = LoopBody(m_inputs[1].Get());
                std::vector<HevKrRefPtr<HevKrTopCell>> vertices;
                HevKrRefPtr<HevKrTopObject> against = m_inputs[0];
                if (other != nullptr) other->GetVertices(vertices);
                // With fewer than two vertices on the second input, such as a closed curve, the
                // roles are swapped and the first input's vertices are measured against the
                // second.
                if (vertices.size() < 2) {
                    vertices.clear();
                    body->GetVertices(vertices);
                    against = m_inputs[1];
                }
                for (const HevKrRefPtr<HevKrTopCell>& vertex : vertices) {
                    if (points.size() >= 2 || !vertex || !against) break;
                    HevKrRefPtr<HevKrTopObject> vertexBody =
                        GetBoundTopFactory(nullptr)->CreateBodyFromFaceRef(vertex, 1);
                    if (!vertexBody) continue;
                    HevKrTopDistMinOperator distance(vertexBody, against, nullptr);
                    if (!distance.Execute()) continue;
                    const double d = distance.GetDistance();
                    if (d >= 0.0 && d < x) {
                        Krx3DPoint onOther;
                        distance.GetClosestPoint(onOther);
                        points.push_back(onOther);
                    }
                }
                // Kept for the next pass, where the second input is cut at the same points. The
                // inputs therefore have to be visited in order.
                pairPoints = points;
            } else {
                points = pairPoints;
            }
        }
        // Without two touching points there is nothing to cut at, so the input's edges are used
        // whole.
        if (points.size() < 2) {
            for (HevKrHFillEdgeInfo& record : records) {
                if (record.inputIndex == static_cast<int>(i)) record.relimitedEdge = record.edge;
            }
            continue;
        }
        HevKrRefPtr<HevKrTopObject> piece;
        // The points may lie up to the join tolerance off this body. The cut uses their feet on
        // the edge, and the finer tolerance decides whether those feet are its ends.
        HevKrRefPtr<HevKrTopBody> cut = CutBodyAtPoints(body, points[0], points[1], m_tolerance, m_config.Get(), piece);
        if (!cut) continue;  // no cut body: the records keep no relimited edge
        m_relimitedBoundaries[i] = cut;
        for (HevKrHFillEdgeInfo& record : records) {
            if (record.inputIndex == static_cast<int>(i)) {
                record.relimitedEdge = piece;
                // A cut body is returned just for inputs with a single edge, so there is one
                // record to fill.
                break;
            }
        }
    }
}

bool HevKrHFillTopOperator::IsBoundaryJoinable(int mode) {
    // Refills the member records, so the call also renews their relimited edges and may lower the
    // join tolerance. The joining test itself uses the finer tolerance.
    CollectEdgeInfo(m_records);
    std::vector<HevKrRefPtr<HevKrTopBody>> bodies;
    CollectEdges(bodies, m_records);
    if (bodies.size() < 2) return false;
    return AssembleIntoOne(bodies, mode, m_tolerance);
}

void HevKrHFillTopOperator::CollectEdges(std::vector<HevKrRefPtr<HevKrTopBody>>& bodies,
                                         const std::vector<HevKrHFillEdgeInfo>& records) {
    bodies.clear();
    HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(nullptr);
    for (const HevKrHFillEdgeInfo& record : records) {
        HevKrTopObject* edge = EffectiveEdge(record);
        HevKrTopCell* cell = dynamic_cast<HevKrTopCell*>(edge);
        // Records without an effective edge are skipped, so the bodies can be fewer than the
        // records and their indices need not match.
        if (cell == nullptr) continue;
        HevKrRefPtr<HevKrTopBody> body = factory->CreateBodyFromFaceRef(HevKrRefPtr<HevKrTopCell>(cell), 1);
        if (body) bodies.push_back(body);
    }
}

// Returns how many of the four sides received an edge, or 0 when the loop does not join, does not
// split into four, or leaves an edge unplaced. The side indices can be relied on just for a
// nonzero result.
int HevKrHFillTopOperator::FindCornerSides(std::vector<HevKrHFillEdgeInfo>& records) {
    std::vector<HevKrRefPtr<HevKrTopBody>> bodies;
    CollectEdges(bodies, records);
    HevKrRefPtr<HevKrTopObject> joined;
    if (bodies.size() < 2 || !AssembleIntoOne(bodies, 1, m_joinTolerance, &joined)) return 0;
    // The joined loop split at its corners: four pieces are four sides.
    std::vector<HevKrRefPtr<HevKrTopObject>> pieces;
    std::vector<int> codes;
    if (HevKrTopAdapterOperator::SplitWireIntoFourSides(joined, pieces, codes, 0.0) != 4) return 0;
    // Each record goes to the piece that holds its edge: the journal of the
    // assembly keeps no relations here, so the edges are traced by their
    // geometry, within the join tolerance.
    for (HevKrHFillEdgeInfo& record : records) record.sideIndex = -1;
    bool used[4] = {false, false, false, false};
    for (int side = 0; side < 4; ++side) {
        HevKrTopBody* piece = dynamic_cast<HevKrTopBody*>(pieces[static_cast<std::size_t>(side)].Get());
        if (piece == nullptr) continue;
        std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
        piece->GetEdges(edges);
        for (const HevKrRefPtr<HevKrTopEdge>& edge : edges) {
            for (HevKrHFillEdgeInfo& record : records) {
                HevKrTopEdge* own = dynamic_cast<HevKrTopEdge*>(EffectiveEdge(record));
                if (record.sideIndex >= 0 || own == nullptr || !edge) continue;
                if (SameStretch(*own, *edge, m_joinTolerance)) {
                    record.sideIndex = side;
                    used[side] = true;
                    // One piece edge claims one record, and a claimed record is not taken again,
                    // so two records over the same stretch need two matching piece edges.
                    break;
                }
            }
        }
    }
    // Every edge must have found its side, or the sides are not the inputs'.
    for (const HevKrHFillEdgeInfo& record : records) {
        if (EffectiveEdge(record) != nullptr && record.sideIndex < 0) return 0;
    }
    return static_cast<int>(std::count(std::begin(used), std::end(used), true));
}

// Makes one wire for each side from 0 to 3, grouping records by input number or by the side
// FindCornerSides gave them. A side that is empty, incomplete or not chainable is left out, which
// lowers the returned count.
int HevKrHFillTopOperator::BuildSideWires(bool byInput, std::vector<HevKrHFillEdgeInfo>& records,
                                          std::vector<HevKrRefPtr<KrxWire>>& wires, std::vector<int>& continuities) {
    wires.clear();
    continuities.clear();
    int count = 0;
    HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(nullptr);
    for (int side = 0; side < 4; ++side) {
        std::vector<HevKrRefPtr<KrxCurve>> curves;
        std::vector<HevKrRefPtr<HevKrTopBody>> bodies;
        // A start value above the expected continuities, so the minimum comes from the records. A
        // side with edges of 2 and 0 gets 0, because a wire carries one value for its whole
        // length.
        int continuity = 1000;
        bool complete = true;
        for (const HevKrHFillEdgeInfo& record : records) {
            const int recordSide = byInput ? record.inputIndex : record.sideIndex;
            if (recordSide != side) continue;
            HevKrTopEdge* edge = dynamic_cast<HevKrTopEdge*>(EffectiveEdge(record));
            if (edge == nullptr) continue;
            continuity = std::min(continuity, record.continuity);
            HevKrRefPtr<KrxCurve> curve =
                SideCurve(edge, EdgeKernelCurve(edge), record.continuity > 0 ? EdgePCurve(edge) : HevKrRefPtr<KrxCurve>(),
                          record.support.Get(), record.continuity, 10.0 * m_tolerance);
            if (!curve) {
                // One missing curve would leave a gap in the side, so the whole side is dropped.
                complete = false;
                continue;
            }
            curves.push_back(curve);
            HevKrRefPtr<HevKrTopBody> body = factory->CreateBodyFromFaceRef(HevKrRefPtr<HevKrTopCell>(edge), 1);
            if (body) bodies.push_back(body);
        }
        if (curves.empty() || !complete) continue;
        // The assembly first confirms that the edges form one piece, then the chaining puts the
        // curves in running order. A single curve needs neither.
        if (curves.size() > 1 &&
            (!AssembleIntoOne(bodies, 1, m_joinTolerance) || !ChainCurves(curves, m_joinTolerance))) {
            continue;
        }
        wires.push_back(HevKrMakeRef<KrxWire>(std::move(curves)));
        continuities.push_back(continuity);
        ++count;
    }
    // Ordering needs all four sides. It may set the count back to 0, and that is then what the
    // caller gets.
    if (count == 4) GetWires(records, wires, continuities, count, byInput);
    return count;
}

// Orders the wires head to tail into a closed loop that starts with wire 0 in its own direction,
// then reorders the continuities and renumbers the records to match.
void HevKrHFillTopOperator::GetWires(std::vector<HevKrHFillEdgeInfo>& records,
                                     std::vector<HevKrRefPtr<KrxWire>>& wires, std::vector<int>& continuities,
                                     int& count, bool byInput) {
    const int n = std::min<int>(count, static_cast<int>(wires.size()));
    // The tolerance is squared because all comparisons below use squared distances.
    const double T = m_joinTolerance * m_joinTolerance;
    // Failure is reported through the status and a zero count. Wires, continuities and records are
    // left untouched, since they are changed only after the last check.
    auto fail = [&]() {
        m_status = 2;
        count = 0;
    };
    if (n <= 0) {
        fail();
        return;
    }
    std::vector<Krx3DPoint> starts(n), ends(n);
    for (int i = 0; i < n; ++i) {
        wires[i]->GetStartPointAndTangent(starts[i], nullptr);
        wires[i]->GetEndPointAndTangent(ends[i], nullptr);
    }
    // This maps a wire to its place in the loop, with -1 for not yet placed, while order maps a
    // place to its wire. For the order 0, 2, 1, 3, position[2] is 1.
    std::vector<int> position(n, -1);
    std::vector<int> order{0};
    position[0] = 0;
    Krx3DPoint current = ends[0];
    if (starts[0].SquaredDistanceTo(ends[0]) < T) {
        // Wire 0 alone is closed: only a single wire makes a loop then.
        if (n != 1) fail();
        return;
    }
    std::vector<bool> reverse(n, false);
    for (int pos = 1; pos < n; ++pos) {
        int best = -1;
        double bestDistance = 0.0;
        bool bestReversed = false;
        for (int i = 0; i < n; ++i) {
            if (position[i] >= 0) continue;
            const double du = ends[i].SquaredDistanceTo(current);
            const double dv = starts[i].SquaredDistanceTo(current);
            // The wire is entered at whichever end lies nearer to the current point. Entering at
            // its end means it has to run backwards, and a tie keeps its direction.
            const bool reversed = du < dv;
            const double d = reversed ? du : dv;
            if (d < T && (best < 0 || d < bestDistance)) {
                best = i;
                bestDistance = d;
                bestReversed = reversed;
            }
        }
        if (best < 0) {
            fail();
            return;
        }
        position[best] = pos;
        reverse[best] = bestReversed;
        order.push_back(best);
        // The loop continues from the far end of the chosen wire, which is its start when it is
        // reversed.
        current = bestReversed ? starts[best] : ends[best];
    }
    // The last wire must come back to the start of wire 0. A single open wire also fails here.
    if (current.SquaredDistanceTo(starts[0]) >= T) {
        fail();
        return;
    }
    std::vector<HevKrRefPtr<KrxWire>> orderedWires;
    std::vector<int> orderedContinuities;
    for (int k : order) {
        if (reverse[k]) wires[k]->Reverse();
        orderedWires.push_back(wires[k]);
        orderedContinuities.push_back(k < static_cast<int>(continuities.size()) ? continuities[k] : 0);
    }
    wires.swap(orderedWires);
    continuities.swap(orderedContinuities);
    for (HevKrHFillEdgeInfo& record : records) {
        int& field = byInput ? record.inputIndex : record.sideIndex;
        // The old field value can serve as a wire number because BuildSideWires calls this with
        // all four sides built, so wire k came from side k. Values outside the range are kept.
        if (field >= 0 && field < n) field = position[field];
    }
}
