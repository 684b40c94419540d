#include "operators/base/HevKrFourSidedLoop.h"

#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "operators/base/HevKrBoundaryLoopOrdering.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopEdgeImpl.h"

#include <cmath>

namespace {

constexpr int kSamplesPerCurve = 8;

// The wire's polygon length over a few samples per curve; -1 when a sample
// is not finite.
double SampledLength(const KrxWire& wire) {
    double length = 0.0;
    bool first = true;
    Krx3DPoint last;
    for (int c = 0; c < wire.GetCurveCount(); ++c) {
        double a = 0.0, b = 0.0;
        wire.GetCurveDomain(c, a, b);
        if (!std::isfinite(a) || !std::isfinite(b)) return -1.0;
        for (int i = 0; i <= kSamplesPerCurve; ++i) {
            double p[3];
            wire.EvaluateCurve(a + (b - a) * i / kSamplesPerCurve, c, p);
            if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) return -1.0;
            const Krx3DPoint q(p[0], p[1], p[2]);
            if (!first) length += q.DistanceTo(last);
            last = q;
            first = false;
        }
    }
    return length;
}

}  // namespace

void GetFillEdgeWire(const HevKrTopBody& body, HevKrRefPtr<KrxWire>& out) {
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    body.GetEdges(edges);
    std::vector<HevKrRefPtr<KrxCurve>> curves;
    for (const HevKrRefPtr<HevKrTopEdge>& edge : edges) {
        if (!edge) continue;
        // The curve the body's own edge wire has; only where that is no
        // curve on a face is the trim's NURBS form asked for (the edge's
        // curve otherwise answers as the other callers rely on).
        HevKrRefPtr<KrxCurve> curve;
        edge->GetPCurve(curve, false, true, false, -1, 0.001);
        if (!curve || curve->GetKind() != KrxCurve::kPCurve) {
            HevKrRefPtr<KrxNurbsPCurve> onFace;
            if (const HevKrTopEdgeImpl* impl = edge->GetEdgeImpl()) impl->GetPCurveOnFace(onFace, nullptr, false, true);
            if (onFace) curve = onFace;
        }
        if (curve) curves.push_back(curve);
    }
    if (!curves.empty()) out = HevKrMakeRef<KrxWire>(std::move(curves));
}

void BuildFourSidedLoop(double tolerance, const std::vector<HevKrRefPtr<HevKrTopObject>>& curves,
                        std::vector<HevKrRefPtr<KrxWire>>& wires, std::vector<int>& continuities) {
    wires.clear();
    if (!(tolerance > 0.0) || !std::isfinite(tolerance)) return;

    // Curve bodies only, each with curves that can be evaluated and longer
    // than twice the tolerance: with a shorter one the ends of its
    // neighbours would touch each other and the order of the sides would be
    // a guess. Each curve keeps its value.
    std::vector<HevKrRefPtr<HevKrTopBody>> bodies;
    std::vector<HevKrRefPtr<KrxWire>> bodyWires;
    std::vector<int> values;
    for (std::size_t i = 0; i < curves.size(); ++i) {
        auto* body = dynamic_cast<HevKrTopBody*>(curves[i].Get());
        if (body == nullptr) return;
        HevKrRefPtr<KrxWire> wire;
        GetFillEdgeWire(*body, wire);
        if (!wire || wire->GetCurveCount() == 0 || !(SampledLength(*wire) > 2.0 * tolerance)) return;
        bodies.emplace_back(body);
        bodyWires.push_back(wire);
        values.push_back(i < continuities.size() ? continuities[i] : 0);
    }
    if (bodies.size() < 2 || bodies.size() > 4) return;

    std::vector<HevKrRefPtr<KrxWire>> ordered;
    OrderBoundaryLoop(tolerance, bodies, ordered, values, &bodyWires);
    if (ordered.size() != 4) return;
    // Every curve must have found its place: a curve left out means the
    // picked curves do not form one loop.
    for (std::size_t k = 0; k < 4; ++k) {
        if (!ordered[k] || !(SampledLength(*ordered[k]) > tolerance)) return;
    }
    // Two curves that already close onto each other leave nothing for the
    // two added lines but to run back and forth.
    if (bodies.size() == 2 && ordered[1]->GetEndPointAndTangent().DistanceTo(ordered[0]->GetStartPointAndTangent()) <=
                                  tolerance) {
        return;
    }
    for (std::size_t k = 0; k < 4; ++k) {
        const Krx3DPoint end = ordered[k]->GetEndPointAndTangent();
        const Krx3DPoint next = ordered[(k + 1) % 4]->GetStartPointAndTangent();
        if (!(end.DistanceTo(next) <= tolerance)) return;
    }
    for (const HevKrRefPtr<KrxWire>& w : ordered) {
        HevKrRefPtr<KrxWire> copy;
        w->Clone(copy);
        wires.push_back(copy);
    }
    continuities = values;
}
