// Small edge-chain functions beside the blend operator, used by the blend
// feature and its dialog: positions along a chain as fractions of its
// length, its point at such a fraction, where a plane cuts it, and the part
// of it between two points.
#include "kernel/curves/KrxWire.h"
#include "operators/base/HevKrTopBlendOperator.h"
#include "operators/base/HevKrTopSectionOperator.h"
#include "operators/profile/HevKrTopTrimWireAtPoint.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopVertex.h"

namespace {

// A chain shorter than this has no positions along it.
constexpr double kShortestChain = 0.001;

// The chain's oriented edge wire with its full arc-length parametrisation;
// empty for an empty chain.
HevKrRefPtr<KrxWire> ChainWire(const HevKrRefPtr<HevKrTopObject>& edgeChain) {
    HevKrRefPtr<KrxWire> wire;
    HevKrRefPtr<HevKrTopBody> body(edgeChain);
    if (!body) {
        return wire;
    }
    body->GetOrientedEdgeWire(wire);
    if (wire && (wire->GetCurveCount() == 0 || !wire->BuildFullParametrisation(false, true))) {
        wire.Reset();
    }
    return wire;
}

}  // namespace

void RelativeChainParameter(const HevKrRefPtr<HevKrTopObject>& edgeChain, const Krx3DPoint& point,
                            double& fraction) {
    fraction = 0.0;
    HevKrRefPtr<KrxWire> wire = ChainWire(edgeChain);
    if (!wire) {
        return;
    }
    const double total = wire->GetEndParameter();
    if (!(total > kShortestChain)) {
        return;
    }
    double w = 0.0;
    if (!wire->ClosestParameter(point.GetData(), w)) {
        return;
    }
    fraction = w / total;
}

bool RelativeChainParameterFound(const HevKrRefPtr<HevKrTopObject>& edgeChain, const Krx3DPoint& point,
                                 double& fraction) {
    // This entry form answers false whatever it finds; only the fraction
    // is read.
    RelativeChainParameter(edgeChain, point, fraction);
    return false;
}

void PointAtRelativeChainParameter(const HevKrRefPtr<HevKrTopObject>& edgeChain, double fraction, Krx3DPoint& point,
                                   Krx3DVector* tangent) {
    HevKrRefPtr<KrxWire> wire = ChainWire(edgeChain);
    if (!wire) {
        return;
    }
    double p[3] = {0.0, 0.0, 0.0};
    double d1[3] = {0.0, 0.0, 0.0};
    wire->Evaluate(fraction * wire->GetEndParameter(), p, d1);
    point = Krx3DPoint(p[0], p[1], p[2]);
    if (tangent != nullptr) {
        *tangent = Krx3DVector(d1[0], d1[1], d1[2]);
    }
}

bool ChainPlaneIntersection(const HevKrTopBlendOperator* blendOperator, const HevKrRefPtr<HevKrTopObject>& edgeChain,
                            const KrxMatPlane* plane, Krx3DPoint& point) {
    if (plane == nullptr || !edgeChain) {
        return false;
    }
    HevKrJournal* journal = blendOperator != nullptr ? blendOperator->journal.Get() : nullptr;
    HevKrTopSectionOperator section(*plane, edgeChain, journal);
    if (!section.Execute()) {
        return false;
    }
    HevKrRefPtr<HevKrTopObject> cut;
    section.GetResult(cut);
    std::vector<HevKrRefPtr<HevKrTopCell>> vertices;
    if (HevKrRefPtr<HevKrTopBody> points{cut}) {
        points->GetCellsOfDimension(0, vertices);
    }
    Krx3DPoint origin;
    plane->GetOrigin(origin);
    double best = 1e59;
    Krx3DPoint nearest;
    for (const auto& cell : vertices) {
        const auto* vertex = dynamic_cast<const HevKrTopVertex*>(cell.Get());
        if (vertex == nullptr) {
            continue;
        }
        Krx3DPoint p;
        vertex->GetPoint(p);
        const double d = p.DistanceTo(origin);
        if (d < best) {
            best = d;
            nearest = p;
        }
    }
    if (!(best < 1e59)) {
        return false;
    }
    point = nearest;
    return true;
}

void TrimChainBetweenPoints(HevKrRefPtr<HevKrTopObject>& out, const HevKrRefPtr<HevKrJournal>& journal,
                            const Krx3DPoint& first, const Krx3DPoint& second,
                            const HevKrRefPtr<HevKrTopObject>& edgeChain) {
    out.Reset();
    if (!edgeChain) {
        return;
    }
    HevKrRefPtr<HevKrTopObject> chain = edgeChain;
    // Piece selector 0 keeps the part after the first point, 1 the part up
    // to the second one.
    const struct {
        const Krx3DPoint* point;
        bool keepStart;
    } cuts[] = {{&first, false}, {&second, true}};
    for (const auto& cut : cuts) {
        HevKrTopTrimWireAtPoint trim(chain.Get(), *cut.point, cut.keepStart, journal.Get());
        if (trim.Execute()) {
            HevKrRefPtr<HevKrTopObject> piece;
            trim.GetResult(piece);
            if (piece) {
                chain = piece;
            }
        }
    }
    out = chain;
}

void CheckClosingSide(const HevKrRefPtr<HevKrTopObject>&, int, double, bool&) {}
