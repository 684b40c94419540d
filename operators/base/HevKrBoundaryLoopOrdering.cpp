/*
 * Builds a chain greedily by comparing wire ends: bodies become entries in a working list, and an
 * entry leaves that list when it is placed or dropped. `start` and `end` hold the chain's two free
 * ends, and `end` moves on with each follower. A follower that meets `end` with its far end is
 * reversed in place, so the caller's wire objects change too. Closing lines are added after
 * chaining, when no body was left out.
 */
#include "operators/base/HevKrBoundaryLoopOrdering.h"

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "operators/base/HevKrBoundTopFactory.h"
#include "topology/HevKrTopBody.h"

namespace {

struct Entry {
    HevKrRefPtr<KrxWire> wire;
    int value = 0;
    bool hasValue = false;
};

Krx3DPoint StartOf(const KrxWire& w) { return w.GetStartPointAndTangent(nullptr); }
Krx3DPoint EndOf(const KrxWire& w) { return w.GetEndPointAndTangent(nullptr); }

// Entries are told apart by index, so a wire whose own two ends meet does not count as touching,
// while a second entry at the same place does.
bool TouchesAnother(const std::vector<Entry>& list, std::size_t self, const Krx3DPoint& p, double tolerance) {
    for (std::size_t j = 0; j < list.size(); ++j) {
        if (j == self) continue;
        if (p.DistanceTo(StartOf(*list[j].wire)) <= tolerance || p.DistanceTo(EndOf(*list[j].wire)) <= tolerance)
            return true;
    }
    return false;
}

// The straight line from a to b as the oriented edge wire of a curve body.
HevKrRefPtr<KrxWire> LineWire(const Krx3DPoint& a, const Krx3DPoint& b) {
    std::vector<double> values{a[0], a[1], a[2], b[0], b[1], b[2]};
    HevKrRefPtr<KrxCurve> line(HevKrMakeRef<KrxNurbsMonoForm>(values, KrxKnotVector(2, 0.0, 1.0, 0.001), 3, 1, false));
    HevKrRefPtr<HevKrTopBody> body = GetBoundTopFactory(nullptr)->CreateBodyFromCurve(nullptr, line, false);
    HevKrRefPtr<KrxWire> wire;
    if (body) body->GetOrientedEdgeWire(wire);
    return wire;
}

}  // namespace

void OrderBoundaryLoop(double tolerance, const std::vector<HevKrRefPtr<HevKrTopBody>>& bodies,
                       std::vector<HevKrRefPtr<KrxWire>>& wires, std::vector<int>& values,
                       const std::vector<HevKrRefPtr<KrxWire>>* bodyWires) {
    // 1. The working list.
    std::vector<Entry> list;
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        Entry e;
        if (bodyWires != nullptr) {
            if (i < bodyWires->size()) e.wire = (*bodyWires)[i];
        } else if (bodies[i]) {
            bodies[i]->GetEdgeWire(e.wire, 0);
        }
        // A body without a wire has no boundary to place.
        if (!e.wire || e.wire->GetCurveCount() == 0) continue;
        e.hasValue = i < values.size();
        if (e.hasValue) e.value = values[i];
        list.push_back(e);
    }
    std::vector<int> placed;
    const std::size_t firstOutput = wires.size();
    // Erasing shifts the later indices down by one, so loops over the list must stop right after a
    // call instead of going on with their index.
    auto place = [&](std::size_t index) {
        wires.push_back(list[index].wire);
        if (list[index].hasValue) placed.push_back(list[index].value);
        list.erase(list.begin() + static_cast<long>(index));
    };
    if (list.empty()) {
        values.clear();
        return;
    }

    // 2. The first wire.
    Krx3DPoint start, end;
    // Stays true when both ends of every wire meet another wire; a single wire therefore counts as
    // open.
    bool closed = true;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Krx3DPoint s = StartOf(*list[i].wire);
        const Krx3DPoint e = EndOf(*list[i].wire);
        const bool startTouches = TouchesAnother(list, i, s, tolerance);
        const bool endTouches = TouchesAnother(list, i, e, tolerance);
        if (startTouches && endTouches) continue;
        if (!startTouches) {
            start = s;
            end = e;
        } else {
            start = e;
            end = s;
        }
        closed = false;
        place(i);
        break;
    }
    if (closed) {
        start = StartOf(*list[0].wire);
        end = EndOf(*list[0].wire);
        place(0);
    }

    // 3. The first wire's span.
    const Krx3DVector span = end - start;

    // 4. Three chaining passes.
    for (int pass = 1; pass <= 3; ++pass) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            KrxWire& w = *list[i].wire;
            // Both ends are read before a possible reversal, so `s` is the far end once the wire
            // has been turned.
            const Krx3DPoint s = StartOf(w);
            const Krx3DPoint e = EndOf(w);
            if (end.DistanceTo(s) <= tolerance) {
                end = e;
            } else if (end.DistanceTo(e) <= tolerance) {
                w.Reverse();
                end = s;
            } else {
                continue;
            }
            // In an open chain the third follower is removed without output; at least four bodies
            // then face three wires, so the count test below fails and no closing line is added.
            if (pass < 3 || closed) {
                place(i);
            } else {
                list.erase(list.begin() + static_cast<long>(i));
            }
            break;
        }
    }

    // 5. Closing lines.
    const std::size_t count = wires.size() - firstOutput;
    if (count == bodies.size()) {
        if (count == 3 && end.DistanceTo(start) >= 1.0) {
            HevKrRefPtr<KrxWire> line = LineWire(end, start);
            if (line) wires.push_back(line);
        } else if (count == 2) {
            // Completes a parallelogram: for a first wire from (0,0,0) to (10,0,0) and a second
            // ending at (10,5,0), `span` is (10,0,0) and q is (0,5,0), giving lines back to q and
            // then to the start.
            const Krx3DPoint q = end - span;
            HevKrRefPtr<KrxWire> first = LineWire(end, q);
            HevKrRefPtr<KrxWire> second = LineWire(q, start);
            if (first) wires.push_back(first);
            if (second) wires.push_back(second);
        }
    }

    // 6. One value per output wire.
    const std::size_t total = wires.size() - firstOutput;
    values.assign(total, 0);
    for (std::size_t i = 0; i < placed.size() && i < total; ++i) values[i] = placed[i];
}
