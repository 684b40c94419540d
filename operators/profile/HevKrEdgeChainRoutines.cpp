/*
 * Answers questions about bodies by sampling or walking their topology. The side of a body is a
 * vote among sample points, and the frames of a fillet strip are read from the ordered face chain
 * of its brep. Edge chains grow greedily: TakeSharpestEdge picks and removes a seed, then
 * BuildEdgeChainFromSharpest walks outwards from both its vertices. The edge lists are working
 * stock shared between these two, so callers get them back without the edges that were used.
 */
#include "operators/profile/HevKrEdgeChainRoutines.h"

#include "kernel/curves/KrxCurve.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "operators/base/HevKrBoundTopFactory.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/geometry/opennurbs_surface.h"
#include "topology/HevKrFaceChains.h"
#include "topology/HevKrONObjectBridges.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopVertex.h"

namespace {

// Two different objects can still count as the same cell through IsEqual, so a pointer test alone
// would miss matches. Null matches nothing, not even another null.
bool SameCell(const HevKrTopObject* a, const HevKrTopObject* b) {
    if (a == nullptr || b == nullptr) return false;
    return a == b || a->IsEqual(b);
}

// The index holds only until the list is next changed, since erasing an edge shifts those behind
// it.
int FindIn(const std::vector<HevKrRefPtr<HevKrTopEdge>>& list, const HevKrTopEdge* edge) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (SameCell(list[i].Get(), edge)) return static_cast<int>(i);
    return -1;
}

// Point and normal of the face's surface (its orientation not applied).
void Evaluate(const ON_BrepFace* face, double u, double v, Krx3DPoint& point, Krx3DVector& normal) {
    ON_3dPoint p;
    ON_3dVector n;
    // A failed evaluation leaves point and normal as the caller had them.
    if (!face->EvNormal(u, v, p, n)) return;
    point = Krx3DPoint(p.x, p.y, p.z);
    normal = Krx3DVector(n.x, n.y, n.z);
}

}  // namespace

int MajoritySideOfBody(const HevKrRefPtr<HevKrTopBody>& sample, const HevKrRefPtr<HevKrTopBody>& reference,
                       const HevKrRefPtr<HevKrTopBody>& edgeBody) {
    // The sample body is required even when the edge body supplies the points.
    if (!sample || !reference) return 1;
    std::vector<Krx3DPoint> points;
    if (edgeBody) {
        std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
        edgeBody->GetEdgesWithSenses(edges, 0);
        for (const auto& e : edges) {
            if (!e) continue;
            Krx3DPoint p;
            e->GetMidPointAndTangent(p);
            points.push_back(p);
        }
    } else {
        std::vector<HevKrRefPtr<HevKrTopFace>> faces;
        sample->GetFaces(faces);
        for (const auto& f : faces) {
            if (!f) continue;
            Krx3DPoint p;
            f->GetMidPoint(p, true);
            points.push_back(p);
        }
    }
    int negative = 0, positive = 0;
    for (const Krx3DPoint& p : points) {
        Krx3DPoint foot;
        Krx3DVector direction;
        reference->ClosestPoint(p, &foot, &direction, 0.0);
        // The sign of the offset along the closest-point direction decides the vote. With
        // direction (0, 0, 1), a point 2 below its foot gives -2 and counts as negative; a point
        // lying on the body gives 0 and counts as positive.
        if ((p - foot).Dot(direction) < 0.0) {
            ++negative;
        } else {
            ++positive;
        }
    }
    return negative > positive ? -1 : 1;
}

void GetFilletStripEndFrames(const HevKrRefPtr<HevKrTopBody>& body, unsigned char& closed, Krx3DPoint& startPoint,
                             Krx3DVector& startNormal, Krx3DPoint& endPoint, Krx3DVector& endNormal,
                             Krx3DPoint& middleFirstPoint, Krx3DVector& middleFirstNormal,
                             Krx3DPoint& middleSecondPoint, Krx3DVector& middleSecondNormal) {
    if (!body) return;
    GetBoundTopFactory(body.Get());
    GeometryRef<ON_Brep> brep = GetONBrepOf(body.Get());
    if (!brep) return;
    std::vector<GeometryRef<ON_BrepFace>> faces;
    std::vector<GeometryRef<ON_Surface>> surfaces;
    std::vector<int> orientations, continuities, directions, iso;
    bool isClosed = false;
    GetFaceChain(brep, {}, faces, surfaces, orientations, continuities, directions, isClosed, iso, false, 0.001, 0.01,
                 0.1, 0, 0);
    // Written before the check for an empty chain, so it is set even when no frame follows.
    closed = isClosed ? 1 : 0;
    if (orientations.empty() || faces.empty()) return;
    const ON_BrepFace* first = faces.front().Get();
    const ON_BrepFace* last = faces.back().Get();
    // A chain whose first face has orientation -1 is taken as running against U, so its ends
    // change places. The middle face is picked by position and does not depend on this.
    if (orientations.front() == -1) std::swap(first, last);
    // Five faces give index 2, and so do four. With a single face, all four frames come from that
    // face.
    const ON_BrepFace* middle = faces[faces.size() / 2].Get();
    auto mid = [](const ON_Interval& d) { return 0.5 * (d.Min() + d.Max()); };
    if (first != nullptr) {
        Evaluate(first, first->Domain(0).Min(), mid(first->Domain(1)), startPoint, startNormal);
    }
    if (last != nullptr) {
        Evaluate(last, last->Domain(0).Max(), mid(last->Domain(1)), endPoint, endNormal);
    }
    if (middle != nullptr) {
        Evaluate(middle, mid(middle->Domain(0)), middle->Domain(1).Min(), middleFirstPoint, middleFirstNormal);
        Evaluate(middle, mid(middle->Domain(0)), middle->Domain(1).Max(), middleSecondPoint, middleSecondNormal);
    }
}

void LastTopObject(HevKrRefPtr<HevKrTopObject>& out, const std::vector<HevKrRefPtr<HevKrTopObject>>& objects) {
    // An empty list gives an empty output instead of reading before its start.
    if (objects.empty()) {
        out.Reset();
        return;
    }
    out = objects.back();
}

void TakeSharpestEdge(std::vector<HevKrRefPtr<HevKrTopEdge>>& edges, const HevKrRefPtr<HevKrTopBody>& body,
                      HevKrRefPtr<HevKrTopEdge>& out) {
    if (edges.empty() || !body) return;
    std::vector<double> lengths(edges.size(), 0.0);
    double sum = 0.0;
    for (std::size_t i = 0; i < edges.size(); ++i) {
        lengths[i] = edges[i] ? edges[i]->GetLength() : 0.0;
        sum += lengths[i];
    }
    // A missing edge counts as length 0 but still counts in the mean. Lengths 10, 10, 1 and 0.5
    // give a mean of 5.375 and a limit of 0.5375, so only the last is passed over.
    const double limit = 0.1 * sum / static_cast<double>(edges.size());
    int bestIndex = -1;
    double best = -1.0;
    for (std::size_t i = 0; i < edges.size(); ++i) {
        if (!edges[i] || lengths[i] < limit) continue;
        double gap = -1.0, angle = -1.0;
        if (!body->MeasureEdgeContinuity(edges[i].Get(), gap, angle)) continue;
        // Starting from -1 lets an edge with angle 0 win when nothing sharper exists.
        if (angle > best) {
            best = angle;
            bestIndex = static_cast<int>(i);
        }
    }
    // Without a winner both the list and the output stay as they were.
    if (bestIndex < 0) return;
    out = edges[static_cast<std::size_t>(bestIndex)];
    edges.erase(edges.begin() + bestIndex);
}

void BuildEdgeChainFromSharpest(std::vector<HevKrRefPtr<HevKrTopEdge>>& primary, const HevKrRefPtr<HevKrTopBody>& body,
                                std::vector<HevKrRefPtr<HevKrTopEdge>>& chain,
                                std::vector<HevKrRefPtr<HevKrTopEdge>>* secondary) {
    chain.clear();
    HevKrRefPtr<HevKrTopEdge> first;
    TakeSharpestEdge(primary, body, first);
    // A missing body also ends here, because no seed is taken without one; the walk below relies
    // on that when it uses the body.
    if (!first) return;
    chain.push_back(first);
    HevKrRefPtr<HevKrTopVertex> ends[2];
    first->GetVertices(ends[0], ends[1]);
    // The second walk sees only what the first left over, so a simple closed loop is used up from
    // the start vertex and adds nothing from the end. Each pass of the inner loop erases one list
    // entry, which bounds the walk.
    for (const auto& end : ends) {
        HevKrRefPtr<HevKrTopVertex> vertex = end;
        HevKrRefPtr<HevKrTopEdge> current = first;
        while (vertex) {
            std::vector<HevKrRefPtr<HevKrTopEdge>> atVertex;
            body->GetEdgesOfVertex(vertex.Get(), atVertex);
            struct Candidate {
                HevKrRefPtr<HevKrTopEdge> edge;
                bool isPrimary;
                int index;
            };
            std::vector<Candidate> candidates;
            bool primaryFound = false;
            for (const auto& e : atVertex) {
                if (!e || SameCell(e.Get(), current.Get())) continue;
                const int p = FindIn(primary, e.Get());
                if (p >= 0) {
                    // The first primary edge found throws out the secondary ones gathered so far,
                    // and no more are added after it. The order of edges at the vertex thus cannot
                    // let a secondary edge compete with a primary one.
                    if (!primaryFound) candidates.clear();
                    primaryFound = true;
                    candidates.push_back({e, true, p});
                } else if (!primaryFound && secondary != nullptr) {
                    const int s = FindIn(*secondary, e.Get());
                    if (s >= 0) candidates.push_back({e, false, s});
                }
            }
            if (candidates.empty()) break;
            std::size_t chosen = 0;
            if (candidates.size() > 1) {
                double best = 0.0;
                for (std::size_t i = 0; i < candidates.size(); ++i) {
                    double gap = -1.0, angle = -1.0;
                    vertex->MeasureEdgePair(current.Get(), candidates[i].edge.Get(), gap, angle);
                    // Smallest angle wins and the earlier candidate keeps a tie: angles 0.3, 0.1
                    // and 0.1 choose index 1. A lone candidate is taken without measuring.
                    if (i == 0 || angle < best) {
                        best = angle;
                        chosen = i;
                    }
                }
            }
            Candidate c = candidates[chosen];
            chain.push_back(c.edge);
            // A candidate that is not primary can only come from an existing secondary list, so
            // the pointer is not null here. The stored index is still valid because neither list
            // has changed since the search.
            std::vector<HevKrRefPtr<HevKrTopEdge>>& from = c.isPrimary ? primary : *secondary;
            from.erase(from.begin() + c.index);
            HevKrRefPtr<HevKrTopVertex> s, e;
            c.edge->GetVertices(s, e);
            // Steps to the far vertex of the new edge. An edge closed on one vertex leads back to
            // that same vertex, and the walk goes on from there.
            if (SameCell(s.Get(), vertex.Get())) {
                vertex = e;
            } else if (SameCell(e.Get(), vertex.Get())) {
                vertex = s;
            } else {
                // The edge touches the vertex with neither end, so there is no way onward; it
                // stays in the chain as its last edge on this side.
                break;
            }
            current = c.edge;
        }
    }
}

void ResetChainLists(const void* /*unused1*/, const void* /*unused2*/, std::vector<HevKrRefPtr<KrxCurve>>& curves,
                     std::vector<HevKrRefPtr<HevKrTopObject>>& first, std::vector<double>& firstValues,
                     std::vector<HevKrRefPtr<HevKrTopObject>>& second, std::vector<double>& secondValues) {
    // Clearing the handle lists also releases the references they held.
    curves.clear();
    first.clear();
    firstValues.clear();
    second.clear();
    secondValues.clear();
}

void JournalNoOp(HevKrJournal* /*journal*/, int /*value*/) {}
void NoOpHook(int /*value*/) {}
void NoOpHook2(int /*value*/) {}
