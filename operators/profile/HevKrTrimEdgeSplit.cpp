// The older trim's cut of one edge at a curve parameter, and its installation
// as the edge split of the single-span converter.
#include "operators/profile/HevKrTrimTopOperatorDeprecated.h"

#include "kernel/curves/KrxCurve.h"
#include "operators/base/HevKrConvertBezierTopOperator.h"
#include "operators/profile/HevKrTopTrimWireAtPoint.h"
#include "topology/HevKrTopEdge.h"

#include <algorithm>
#include <vector>

void HevKrTrimTopOperatorDeprecated::SplitEdgeAtParameter(double t, const HevKrRefPtr<HevKrTopEdge>& edge,
                                                          ObjectList& out) {
    if (!edge) return;
    if (!m_factory) m_factory = GetTopFactoryFor(edge.Get());
    if (!m_factory) return;
    HevKrRefPtr<KrxCurve> cached;
    if (!edge->GetPCurve(cached, true, false, false, -1, 0.001) || !cached) return;
    // The edge hands out its cached curve: splitting that in place would cut
    // the input edge's geometry too, so the split works on a copy.
    KrxCurve* raw = nullptr;
    cached->Clone(raw);
    if (raw == nullptr) return;
    HevKrRefPtr<KrxCurve> kept = HevKrRefPtr<KrxCurve>::Adopt(raw);

    std::vector<double> point(static_cast<std::size_t>(std::max(3, KrxCurveEvaluationWidth(*kept))), 0.0);
    kept->Evaluate(t, point.data());
    const Krx3DPoint at(point[0], point[1], point[2]);

    KrxCurve* rest = nullptr;
    if (kept->Split(t, false, rest) == 0 || rest == nullptr) {
        if (rest != nullptr) rest->Release();
        return;
    }
    HevKrRefPtr<KrxCurve> returned = HevKrRefPtr<KrxCurve>::Adopt(rest);

    HevKrJournal* journal = m_journal.Get();
    HevKrConfig* config = m_config.Get();
    const auto wireOf = [&](void) -> HevKrRefPtr<HevKrTopObject> {
        HevKrRefPtr<HevKrTopEdge> copy = m_factory->CopyEdge(config, journal, edge, true);
        HevKrRefPtr<HevKrTopObject> wire;
        if (copy) wire = m_factory->CreateBodyFromFaceRef(HevKrRefPtr<HevKrTopCell>(copy), 1);
        return wire;
    };
    HevKrRefPtr<HevKrTopObject> second = wireOf();
    HevKrRefPtr<HevKrTopObject> first = wireOf();

    // Each piece's edges take the edge's attributes with that piece's part
    // of the curve; an edge the factory could not make is still listed.
    const auto append = [&](const HevKrRefPtr<HevKrTopObject>& wire, const HevKrRefPtr<KrxCurve>& part) {
        HevKrRefPtr<HevKrTopBody> body;
        body = wire;
        if (!body) return;
        std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
        body->GetEdgesWithSenses(edges, 0, nullptr);
        for (const auto& e : edges) {
            HevKrRefPtr<HevKrTopEdge> made;
            if (e) made = m_factory->CreateEdgeFromCurve(config, e.Get(), part, false);
            RecordReplacement(1, HevKrRefPtr<HevKrTopObject>(e), HevKrRefPtr<HevKrTopObject>(made));
            out.emplace_back(made);
        }
    };

    // The piece after the point carries the part the split handed back.
    if (first) {
        HevKrTopTrimWireAtPoint cut(first.Get(), at, false, journal);
        cut.Execute();
        cut.GetResult(first);
        append(first, returned);
    }
    // The piece before it, the part the curve kept.
    if (second) {
        HevKrTopTrimWireAtPoint cut(second.Get(), at, true, journal);
        if (cut.Execute()) {
            cut.GetResult(second);
            append(second, kept);
        }
    }
}

void HevKrInstallOlderTrimEdgeSplitter() {
    InstallEdgeParameterSplitter([](HevKrConfig* configuration, HevKrJournal* journal,
                                    const HevKrRefPtr<HevKrTopEdge>& edge, double t,
                                    std::vector<HevKrRefPtr<HevKrTopEdge>>& pieces) {
        pieces.clear();
        HevKrRefPtr<HevKrTrimTopOperatorDeprecated> trim = CreateTrimTopOperatorDeprecated(configuration);
        if (!trim) return;
        trim->SetInputs(HevKrTrimTopOperatorDeprecated::ObjectList(), HevKrRefPtr<HevKrTopObject>(), journal, 1);
        trim->SetOptions(true, true, false, false, false, false, false);
        trim->SetPlacementBySide(Krx3DPoint(0, 0, 0), Krx3DDirection(1, 0, 0), Krx3DDirection(1, 0, 0));
        HevKrTrimTopOperatorDeprecated::ObjectList made;
        trim->SplitEdgeAtParameter(t, edge, made);
        for (const auto& object : made) {
            HevKrRefPtr<HevKrTopEdge> piece;
            piece = object;
            pieces.push_back(piece);
        }
    });
}
