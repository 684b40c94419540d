// The wire handle's kernel wire and its point query of the deviation
// operator's refinement.
#include "topology/HevKrTopWire.h"

#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxWire.h"
#include "topology/HevKrTopEdge.h"

#include <utility>

void HevKrTopWire::GetKernelWire(HevKrRefPtr<KrxWire>& out, bool rationalAllowed, int /*mode*/) {
    out.Reset();
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    std::vector<int> senses;
    GetEdgesAndSenses(edges, senses);
    std::vector<HevKrRefPtr<KrxCurve>> curves;
    for (std::size_t i = 0; i < edges.size(); ++i) {
        if (!edges[i]) {
            continue;
        }
        HevKrRefPtr<KrxCurve> curve;
        edges[i]->GetKernelCurve(curve, rationalAllowed, false, 0, 0.001);
        if (!curve) {
            continue;
        }
        // The edge keeps its cached curve: the wire works on a copy.
        KrxCurve* raw = nullptr;
        curve->Clone(raw);
        HevKrRefPtr<KrxCurve> copy = HevKrRefPtr<KrxCurve>::Adopt(raw);
        if (!copy) {
            continue;
        }
        if (i < senses.size() && senses[i] == -1) {
            copy->Reverse();
        }
        curves.push_back(std::move(copy));
    }
    if (curves.empty()) {
        return;
    }
    out = HevKrRefPtr<KrxWire>::Adopt(new KrxWire(std::move(curves)));
}

bool HevKrTopWire::EvaluateAt(double /*t*/, Krx3DPoint& /*point*/) { return false; }
