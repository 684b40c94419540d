#include "operators/profile/HevKrAdapterRoutines.h"

#include <algorithm>
#include <cmath>

#include "operators/base/HevKrBodyMeasuring.h"
#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxWire.h"
#include "operators/base/HevKrBoundTopFactory.h"

namespace {

// Curve bodies of the stretches join their curves at the factory's usual 0.02.
HevKrRefPtr<HevKrTopBody> AdapterStretchBody(HevKrTopFactory* factory, const HevKrRefPtr<KrxWire>& stretch) {
    return factory != nullptr && stretch && stretch->GetCurveCount() > 0
               ? factory->CreateBodyFromWire(nullptr, stretch, true, 0.02, 0.001)
               : HevKrRefPtr<HevKrTopBody>();
}

// The first junction of the wire whose two tangents form a line angle above
// the limit; -1 when there is none.
int AdapterFirstCornerJunction(const KrxWire& wire, double angleLimit) {
    const int count = wire.GetCurveCount();
    const int last = wire.IsClosed() ? count - 1 : count - 2;
    for (int j = 0; j <= last; ++j) {
        Krx3DVector before;
        Krx3DVector after;
        if (wire.GetJunctionDerivatives(j, before.GetData(), after.GetData()) &&
            before.LineAngleTo(after) > angleLimit) {
            return j;
        }
    }
    return -1;
}

// The object's oriented edge wire; null for no object or a wire without
// curves.
HevKrRefPtr<KrxWire> AdapterEdgeWire(const HevKrTopBody* object) {
    HevKrRefPtr<KrxWire> wire;
    if (object != nullptr) {
        object->GetOrientedEdgeWire(wire);
    }
    if (!wire || wire->GetCurveCount() <= 0) {
        return nullptr;
    }
    return wire;
}

}  // namespace

void SplitWireAtCorners(const HevKrTopBody* object, std::vector<HevKrRefPtr<HevKrTopBody>>& out, double angleLimit,
                        double /*unused*/) {
    out.clear();
    HevKrRefPtr<KrxWire> wire = AdapterEdgeWire(object);
    if (!wire) {
        return;
    }
    HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(object);
    // The split works on a copy: the object's own wire stays as it is.
    HevKrRefPtr<KrxWire> current;
    wire->Clone(current);
    // A limit that is not a number splits nowhere (no angle exceeds it).
    while (current && current->GetCurveCount() > 1) {
        const int junction = AdapterFirstCornerJunction(*current, angleLimit);
        if (junction < 0) {
            break;
        }
        std::vector<Krx3DPoint> ends;
        current->GetJunctionPoints(ends);
        HevKrRefPtr<KrxWire> rest;
        // The junction after curve `junction` is the end point of that curve
        // (entry junction + 1 of the junction points).
        current->SplitAt(ends[static_cast<std::size_t>(junction) + 1], rest, false);
        if (HevKrRefPtr<HevKrTopBody> body = AdapterStretchBody(factory.Get(), current)) {
            out.push_back(body);
        }
        current = rest;
    }
    if (HevKrRefPtr<HevKrTopBody> body = AdapterStretchBody(factory.Get(), current)) {
        out.push_back(body);
    }
}

void SampleEdgePoints(const HevKrTopBody* object, int count, std::vector<Krx3DPoint>& out) {
    HevKrRefPtr<KrxWire> wire = AdapterEdgeWire(object);
    if (!wire) {
        return;
    }
    const int n = std::max(count, 2);
    for (int i = 0; i < n; ++i) {
        Krx3DPoint point;
        PointAtRelativeLength(object, static_cast<double>(i) / (n - 1), point);
        out.push_back(point);
    }
}

bool EvaluateCurveFrameAtFoot(const Krx3DPoint& query, const HevKrTopBody* object, Krx3DPoint& foot,
                              Krx3DVector& tangent, Krx3DVector& normal, double& curvature,
                              double& curvatureDerivative, double& torsion) {
    foot = query;
    HevKrRefPtr<KrxWire> wire = AdapterEdgeWire(object);
    if (!wire || !wire->BuildFullParametrisation(false, true)) {
        return false;
    }
    double w = 0.0;
    if (wire->DistanceAndParameter(query, w) < 0.0 || !std::isfinite(w)) {
        return false;
    }
    double p[3] = {0.0, 0.0, 0.0};
    double d1[3] = {0.0, 0.0, 0.0};
    double d2[3] = {0.0, 0.0, 0.0};
    double d3[3] = {0.0, 0.0, 0.0};
    wire->Evaluate(w, p, d1, d2, d3);
    if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) {
        return false;
    }
    foot = Krx3DPoint(p[0], p[1], p[2]);
    tangent = Krx3DVector(d1[0], d1[1], d1[2]);
    double dKdt = 0.0;
    double dKds = 0.0;
    curvature = CurvatureAndDerivativeFromDerivatives(d1, d2, d3, dKdt, dKds);
    curvatureDerivative = dKdt;
    torsion = TorsionFromDerivatives(d1, d2, d3);
    double n[3] = {0.0, 0.0, 0.0};
    PrincipalNormalFromDerivatives(d1, d2, n);
    // Unit length, as the curve references of the matching give it; it stays
    // zero where the wire is straight.
    normal = Krx3DVector(n[0], n[1], n[2]);
    normal.Normalize();
    return true;
}
