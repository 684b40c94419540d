#pragma once

#include <vector>

#include "platform/host/geometry/opennurbs_curve.h"
#include "platform/host/geometry/opennurbs_curveproxy.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"

namespace zh {

// A curve evaluated span by span: a span's polynomial (its derivatives at
// the span's middle, in powers of the distance from it) is made the first
// time a parameter falls in it, and from then on the point and its first two
// derivatives come from Horner's scheme. For searches that come back to the
// same few spans many times (the feet marched along an edge); the values are
// the curve's own Ev2Der values to the rounding.
//
// Only a NURBS curve in space or in the plane (rational or not, its weights
// positive; a plane curve's z is 0, as its own evaluation gives it),
// seen directly or through views of increasing domains (an edge of a
// brep), is taken span by span; for any other
// curve, and a span whose polynomial the rounding would not keep close (a
// span far shorter than the knots its basis reads, or one far from the
// parameters' origin for its length), the curve itself answers. The curve
// must not change while this is used.
class CurveSpans {
public:
    explicit CurveSpans(const ON_Curve& curve);

    // As curve.Ev2Der(t, p, d1, d2) (to the rounding).
    bool Ev2Der(double t, ON_3dPoint& p, ON_3dVector& d1, ON_3dVector& d2) const;
    // As curve.EvPoint(t, p) (to the rounding).
    bool EvPoint(double t, ON_3dPoint& p) const;
    // Whether the curve is taken span by span at all.
    bool BySpan() const { return m_nurbs != nullptr; }

private:
    // The offset of span i's data in m_data, -1 where the curve answers.
    int SpanOf(int i) const;
    // The offset for real parameter rt, -1 where the curve answers.
    int OffsetAt(double rt) const;

    const ON_Curve* m_curve = nullptr;
    std::vector<const ON_CurveProxy*> m_proxies;
    const ON_NurbsCurve* m_nurbs = nullptr;
    int m_dim = 3;
    int m_cs = 3;  // values per control point: one more with the weight
    // d(real parameter) / d(parameter) through every view.
    double m_scale = 1.0;
    // Per span index (from order - 2): -2 not made, -1 left to the curve,
    // else the offset of its centre, inverse half length and coefficients.
    mutable std::vector<int> m_slot;
    mutable std::vector<double> m_data;
    mutable int m_lastSpan = -1;
    mutable int m_lastOffset = -1;
};

}  // namespace zh
