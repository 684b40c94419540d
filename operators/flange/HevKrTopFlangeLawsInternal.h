// Small vector and topology helpers shared by the flange-point, position and
// tool-frame evaluations of the flange operator.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/primitives/KrxVec3.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopObject.h"

namespace HevKrFlangeLaws {

constexpr double kPi = 3.14159265358979323846;

// The part of v perpendicular to t, scaled by |t|^2: t x (v x t).
inline Krx3DVector PerpendicularPart(const Krx3DVector& t, const Krx3DVector& v) { return t.Cross(v.Cross(t)); }

inline Krx3DVector Unit(const Krx3DVector& v) { return v.GetNormalized(); }

// v, or -v when it points against the reference.
inline Krx3DVector TurnAlong(const Krx3DVector& v, const Krx3DVector& reference) {
    return v.Dot(reference) < 0.0 ? -v : v;
}

// v turned about the axis by the angle (right-hand rule); v itself when the
// axis has no direction.
inline Krx3DVector Rotate(const Krx3DVector& v, const Krx3DVector& axis, double angle) {
    Krx3DVector k = axis;
    if (!Vec3Normalize(k.GetData())) return v;
    Krx3DVector r = v;
    Vec3Rotate(r.GetData(), k.GetData(), std::sin(angle), std::cos(angle));
    return r;
}

// v turned about unit(from x to) by the angle between from and to: the
// rotation that brings the direction of `from` onto that of `to`.
inline Krx3DVector Transport(const Krx3DVector& v, const Krx3DVector& from, const Krx3DVector& to) {
    return Rotate(v, from.Cross(to), from.AngleTo(to));
}

// Point and first derivative of a curve at t.
inline void CurvePointAndTangent(const KrxCurve& curve, double t, Krx3DPoint& point, Krx3DVector& tangent) {
    const std::size_t width = static_cast<std::size_t>(std::max(3, KrxCurveEvaluationWidth(curve)));
    std::vector<double> p(width, 0.0), d(width, 0.0);
    curve.Evaluate(t, p.data(), d.data());
    point = Krx3DPoint(p.data());
    tangent = Krx3DVector(d.data());
}

// The handle as a body (empty when it holds none).
inline HevKrRefPtr<HevKrTopBody> AsBody(const HevKrRefPtr<HevKrTopObject>& object) {
    return HevKrRefPtr<HevKrTopBody>(object);
}

// The oriented edge wire of a curve object with its full arc-length
// parametrisation; empty without a wire.
inline HevKrRefPtr<KrxWire> ParametrisedWire(const HevKrRefPtr<HevKrTopObject>& object) {
    HevKrRefPtr<KrxWire> wire;
    const HevKrRefPtr<HevKrTopBody> body = AsBody(object);
    if (!body) return wire;
    body->GetOrientedEdgeWire(wire);
    if (wire && (wire->GetCurveCount() == 0 || !wire->BuildFullParametrisation(false, true))) wire = nullptr;
    return wire;
}

// Point and first derivative of the wire at arc length w.
inline void WirePointAndTangent(KrxWire& wire, double w, Krx3DPoint& point, Krx3DVector& tangent) {
    double p[3] = {0.0, 0.0, 0.0}, d[3] = {0.0, 0.0, 0.0};
    wire.Evaluate(w, p, d);
    point = Krx3DPoint(p);
    tangent = Krx3DVector(d);
}

// Unit first partials of the face at (u, v), each turned to point along the
// tangent.
inline void FacePartialsAlong(HevKrTopFace& face, double u, double v, const Krx3DVector& tangent, Krx3DVector& su,
                              Krx3DVector& sv) {
    Krx3DPoint point;
    face.EvaluateFirstTo(u, v, point, su, sv);
    su = TurnAlong(Unit(su), tangent);
    sv = TurnAlong(Unit(sv), tangent);
}

// Of two unit partials turned along the unit tangent, the one that runs more
// across it (the smaller dot product; the second on a tie).
inline bool FirstPartialIsCross(const Krx3DVector& su, const Krx3DVector& sv, const Krx3DVector& unitTangent) {
    return su.Dot(unitTangent) < sv.Dot(unitTangent);
}

}  // namespace HevKrFlangeLaws

namespace hfl = HevKrFlangeLaws;
