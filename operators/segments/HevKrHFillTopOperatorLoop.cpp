// The fill's boundary: edge records, join tolerance, relimit, joinability,
// corner sides, side wires and the loop order.
#include <algorithm>
#include <cmath>

#include "kernel/curves/KrxCurve.h"
#include "operators/base/HevKrBoundTopFactory.h"
#include "operators/base/HevKrTopAssembleOperator.h"
#include "operators/base/HevKrTopDistMinOperator.h"
#include "operators/segments/HevKrHFillTopOperator.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"

namespace {

HevKrTopBody* AsBody(HevKrTopObject* object) { return dynamic_cast<HevKrTopBody*>(object); }

// Whether the pieces join into exactly one piece within the tolerance.
bool AssembleIntoOne(const std::vector<HevKrRefPtr<HevKrTopBody>>& bodies, int mode, double tolerance) {
    std::vector<HevKrRefPtr<HevKrTopObject>> objects(bodies.begin(), bodies.end());
    HevKrTopAssembleOperator assemble(objects, nullptr);
    assemble.SetMode(mode != 0);
    assemble.SetTolerances(tolerance, 0.001);
    assemble.Execute();
    HevKrRefPtr<HevKrTopObject> result;
    int count = 0;
    assemble.GetResultInfo(result, count);
    return result && count == 1;
}

// A fresh copy of the curve (the edges cache theirs, so it is never changed
// in place), turned round when it runs against its edge.
HevKrRefPtr<KrxCurve> OrientedCopy(const HevKrRefPtr<KrxCurve>& curve, HevKrTopEdge* edge) {
    if (!curve) return {};
    KrxCurve* raw = nullptr;
    curve->Clone(raw);
    HevKrRefPtr<KrxCurve> copy = HevKrRefPtr<KrxCurve>::Adopt(raw);
    if (!copy) return {};
    Krx3DPoint edgeStart, edgeEnd, start, end;
    edge->GetEndPoints(edgeStart, edgeEnd);
    copy->GetEndPointsAndTangents(start, end, nullptr, nullptr);
    const double along = start.DistanceTo(edgeStart) + end.DistanceTo(edgeEnd);
    const double against = start.DistanceTo(edgeEnd) + end.DistanceTo(edgeStart);
    if (against < along) copy->Reverse();
    return copy;
}

// The curve a side uses for an edge: on the support's surface when the side
// asks for more than position (the blend meets the support's tangent plane
// only along curves on it), else the edge's kernel curve.
HevKrRefPtr<KrxCurve> SideCurve(HevKrTopEdge* edge, HevKrTopObject* support, int continuity) {
    HevKrRefPtr<KrxCurve> curve;
    if (continuity > 0) {
        if (HevKrTopBody* supportBody = AsBody(support)) {
            std::vector<HevKrRefPtr<HevKrTopFace>> faces;
            supportBody->GetFaces(faces);
            if (!faces.empty() && faces[0]) edge->GetPCurveOnFaceHandle(curve, faces[0].Get());
        }
        if (!curve) {
            HevKrRefPtr<KrxCurve> own;
            if (edge->GetPCurve(own, false, true) && own && own->GetKind() == 2) curve = own;
        }
    }
    if (!curve) edge->GetKernelCurve(curve, true);
    return OrientedCopy(curve, edge);
}

// Chains the curves head to tail within the tolerance (reversing where
// needed), growing at either end by the nearest free curve; false when a
// curve is left over.
bool ChainCurves(std::vector<HevKrRefPtr<KrxCurve>>& curves, double tolerance) {
    if (curves.size() < 2) return true;
    std::vector<HevKrRefPtr<KrxCurve>> chain{curves[0]};
    std::vector<bool> used(curves.size(), false);
    used[0] = true;
    for (std::size_t added = 1; added < curves.size(); ++added) {
        Krx3DPoint chainStart, chainEnd, unused;
        chain.front()->GetEndPointsAndTangents(chainStart, unused, nullptr, nullptr);
        chain.back()->GetEndPointsAndTangents(unused, chainEnd, nullptr, nullptr);
        double best = tolerance;
        std::size_t bestIndex = curves.size();
        bool atFront = false, reverse = false;
        for (std::size_t i = 0; i < curves.size(); ++i) {
            if (used[i]) continue;
            Krx3DPoint s, e;
            curves[i]->GetEndPointsAndTangents(s, e, nullptr, nullptr);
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
        if (bestIndex == curves.size()) return false;
        used[bestIndex] = true;
        if (reverse) curves[bestIndex]->Reverse();
        if (atFront) chain.insert(chain.begin(), curves[bestIndex]);
        else chain.push_back(curves[bestIndex]);
    }
    curves.swap(chain);
    return true;
}

// The factory's cut of a body at two points: this system's factory has no
// such cut, so no cut body results and the caller keeps no relimited edges.
HevKrRefPtr<HevKrTopBody> CutBodyAtPoints(HevKrTopBody*, const Krx3DPoint&, const Krx3DPoint&, double) {
    return {};
}

}  // namespace

HevKrTopObject* HevKrHFillTopOperator::EffectiveEdge(const HevKrHFillEdgeInfo& record) const {
    return relimitMode ? record.relimitedEdge.Get() : record.edge.Get();
}

void HevKrHFillTopOperator::CollectEdgeInfo(std::vector<HevKrHFillEdgeInfo>& records) {
    records.clear();
    for (std::size_t j = 0; j < m_inputs.size(); ++j) {
        HevKrTopBody* body = AsBody(m_inputs[j].Get());
        if (body == nullptr) continue;
        std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
        body->GetEdges(edges);
        for (const HevKrRefPtr<HevKrTopEdge>& edge : edges) {
            if (!edge) continue;
            HevKrHFillEdgeInfo record;
            record.continuity = j < m_continuities.size() ? m_continuities[j] : 0;
            record.inputIndex = static_cast<int>(j);
            record.edge = edge;
            if (j < m_supports.size()) record.support = m_supports[j];
            records.push_back(record);
            // An open edge well above the tolerance but shorter than ten join
            // tolerances lowers the join tolerance, so that the chaining can
            // never jump across it.
            Krx3DPoint start, end;
            edge->GetEndPoints(start, end);
            const double d = start.DistanceTo(end);
            if (10.0 * m_tolerance < d && d < 10.0 * m_joinTolerance) m_joinTolerance = d / 10.0;
        }
    }
    if (relimitMode) RelimitInputs(records);
}

void HevKrHFillTopOperator::RelimitInputs(std::vector<HevKrHFillEdgeInfo>& records) {
    const double x = m_joinTolerance;
    const std::size_t n = m_inputs.size();
    m_relimitedBoundaries.assign(n, HevKrRefPtr<HevKrTopObject>());
    std::vector<Krx3DPoint> pairPoints;
    for (std::size_t i = 0; i < n; ++i) {
        m_relimitedBoundaries[i] = m_inputs[i];
        HevKrTopBody* body = AsBody(m_inputs[i].Get());
        std::vector<Krx3DPoint> points;
        if (body != nullptr && n != 2) {
            for (std::size_t j = 0; j < n && points.size() < 2; ++j) {
                if (j == i || AsBody(m_inputs[j].Get()) == nullptr) continue;
                HevKrTopDistMinOperator distance(m_inputs[i], m_inputs[j], nullptr);
                if (!distance.Execute()) continue;
                const double d = distance.GetDistance();
                if (d >= 0.0 && d < x) {
                    Krx3DPoint onOther;
                    distance.GetClosestPoint(onOther);
                    points.push_back(onOther);
                }
            }
        } else if (body != nullptr && n == 2) {
            if (i == 0) {
                HevKrTopBody* other = AsBody(m_inputs[1].Get());
                std::vector<HevKrRefPtr<HevKrTopCell>> vertices;
                HevKrRefPtr<HevKrTopObject> against = m_inputs[0];
                if (other != nullptr) other->GetVertices(vertices);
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
                pairPoints = points;
            } else {
                points = pairPoints;
            }
        }
        if (points.size() < 2) {
            for (HevKrHFillEdgeInfo& record : records) {
                if (record.inputIndex == static_cast<int>(i)) record.relimitedEdge = record.edge;
            }
            continue;
        }
        HevKrRefPtr<HevKrTopBody> cut = CutBodyAtPoints(body, points[0], points[1], x);
        if (cut) m_relimitedBoundaries[i] = cut;
        // Without a cut body the records of this input keep no relimited
        // edge (their side gets no wire).
    }
}

bool HevKrHFillTopOperator::IsBoundaryJoinable(int mode) {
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
        if (cell == nullptr) continue;
        HevKrRefPtr<HevKrTopBody> body = factory->CreateBodyFromFaceRef(HevKrRefPtr<HevKrTopCell>(cell), 1);
        if (body) bodies.push_back(body);
    }
}

int HevKrHFillTopOperator::FindCornerSides(std::vector<HevKrHFillEdgeInfo>& records) {
    std::vector<HevKrRefPtr<HevKrTopBody>> bodies;
    CollectEdges(bodies, records);
    if (bodies.size() < 2 || !AssembleIntoOne(bodies, 1, m_joinTolerance)) return 0;
    // The corner split hands out one side index per edge of the joined loop;
    // a loop edge is traced back to its record through the assembly's
    // journal, which keeps no relations in this system: no record gets a
    // side and the fill falls back to one side per input.
    return 0;
}

int HevKrHFillTopOperator::BuildSideWires(bool byInput, std::vector<HevKrHFillEdgeInfo>& records,
                                          std::vector<HevKrRefPtr<KrxWire>>& wires, std::vector<int>& continuities) {
    wires.clear();
    continuities.clear();
    int count = 0;
    HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(nullptr);
    for (int side = 0; side < 4; ++side) {
        std::vector<HevKrRefPtr<KrxCurve>> curves;
        std::vector<HevKrRefPtr<HevKrTopBody>> bodies;
        int continuity = 1000;
        bool complete = true;
        for (const HevKrHFillEdgeInfo& record : records) {
            const int recordSide = byInput ? record.inputIndex : record.sideIndex;
            if (recordSide != side) continue;
            HevKrTopEdge* edge = dynamic_cast<HevKrTopEdge*>(EffectiveEdge(record));
            if (edge == nullptr) continue;
            continuity = std::min(continuity, record.continuity);
            HevKrRefPtr<KrxCurve> curve = SideCurve(edge, record.support.Get(), record.continuity);
            if (!curve) {
                complete = false;
                continue;
            }
            curves.push_back(curve);
            HevKrRefPtr<HevKrTopBody> body = factory->CreateBodyFromFaceRef(HevKrRefPtr<HevKrTopCell>(edge), 1);
            if (body) bodies.push_back(body);
        }
        if (curves.empty() || !complete) continue;
        if (curves.size() > 1 &&
            (!AssembleIntoOne(bodies, 1, m_joinTolerance) || !ChainCurves(curves, m_joinTolerance))) {
            continue;
        }
        wires.push_back(HevKrMakeRef<KrxWire>(std::move(curves)));
        continuities.push_back(continuity);
        ++count;
    }
    if (count == 4) GetWires(records, wires, continuities, count, byInput);
    return count;
}

void HevKrHFillTopOperator::GetWires(std::vector<HevKrHFillEdgeInfo>& records,
                                     std::vector<HevKrRefPtr<KrxWire>>& wires, std::vector<int>& continuities,
                                     int& count, bool byInput) {
    const int n = std::min<int>(count, static_cast<int>(wires.size()));
    const double T = m_joinTolerance * m_joinTolerance;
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
        current = bestReversed ? starts[best] : ends[best];
    }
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
        if (field >= 0 && field < n) field = position[field];
    }
}
