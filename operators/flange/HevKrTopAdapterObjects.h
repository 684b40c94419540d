// Small readings of topology objects shared by the adapter's element and
// operator files.
#pragma once

#include <vector>

#include "kernel/curves/KrxWire.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopObject.h"

// The object as a face; a face body stands for its first face. Null for
// anything else.
inline HevKrRefPtr<HevKrTopFace> AdapterFirstFace(const HevKrRefPtr<HevKrTopObject>& object) {
    HevKrRefPtr<HevKrTopFace> face;
    face = object;
    if (face) {
        return face;
    }
    if (const auto* body = dynamic_cast<const HevKrTopBody*>(object.Get())) {
        std::vector<HevKrRefPtr<HevKrTopFace>> faces;
        body->GetFaces(faces);
        if (!faces.empty()) {
            return faces.front();
        }
    }
    return face;
}

// The point at the fraction (0 its start, 1 its end) of a body's oriented
// edge wire, and the wire's derivative there when `tangent` is given; false
// for no body, an empty wire or one that does not evaluate.
inline bool AdapterWirePoint(const HevKrRefPtr<HevKrTopObject>& object, double fraction, Krx3DPoint& point,
                             Krx3DVector* tangent = nullptr) {
    const auto* body = dynamic_cast<const HevKrTopBody*>(object.Get());
    if (body == nullptr) {
        return false;
    }
    HevKrRefPtr<KrxWire> wire;
    body->GetOrientedEdgeWire(wire);
    if (!wire || wire->GetCurveCount() == 0 || !wire->BuildFullParametrisation(false, true)) {
        return false;
    }
    double p[3], d[3];
    if (!wire->Evaluate(wire->GetEndParameter() * fraction, p, tangent != nullptr ? d : nullptr)) {
        return false;
    }
    point = Krx3DPoint(p[0], p[1], p[2]);
    if (tangent != nullptr) {
        *tangent = Krx3DVector(d[0], d[1], d[2]);
    }
    return true;
}
