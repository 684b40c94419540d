// Curves for the coupling and simple blend tests: exact circular arcs as
// rational quadratic Bezier curves, polynomial curves through control
// points, and the same curves as OpenCASCADE curves, the independent peer
// that measures their lengths and builds reference surfaces.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "testing/OrvaneOcctTwins.h"

#include <GCPnts_AbscissaPoint.hxx>
#include <Geom_BSplineCurve.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <Standard_Handle.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <gp_Pnt.hxx>

#include <cmath>
#include <vector>

namespace CouplingCurves {

// The arc of the given radius about the centre from centre + radius x
// through `angle` (at most pi) towards y, on [a, b]; x and y orthonormal.
inline HevKrRefPtr<KrxNurbsMonoForm> Arc(const Krx3DPoint& centre, double radius, const Krx3DVector& x,
                                          const Krx3DVector& y, double angle, double a = 0.0, double b = 1.0) {
    const double h = angle / 2.0;
    const double w = std::cos(h);
    const Krx3DVector d0 = x * radius;
    const Krx3DVector d1 = (x * std::cos(h) + y * std::sin(h)) * (radius / w);
    const Krx3DVector d2 = (x * std::cos(angle) + y * std::sin(angle)) * radius;
    const Krx3DVector rows[3] = {d0, d1, d2};
    const double weights[3] = {1.0, w, 1.0};
    std::vector<double> values;
    for (int i = 0; i < 3; ++i) {
        for (int k = 0; k < 3; ++k) {
            values.push_back(weights[i] * (centre[k] + rows[i][k]));
        }
        values.push_back(weights[i]);
    }
    return HevKrMakeRef<KrxNurbsMonoForm>(values, KrxKnotVector(3, a, b, 0.001), 4, 1, true);
}

// The Bezier curve through the control points (order = their number) on [a, b].
inline HevKrRefPtr<KrxNurbsMonoForm> Bezier(const std::vector<Krx3DPoint>& points, double a = 0.0,
                                             double b = 1.0) {
    std::vector<double> values;
    for (const Krx3DPoint& p : points) {
        for (int k = 0; k < 3; ++k) {
            values.push_back(p[k]);
        }
    }
    const int n = static_cast<int>(points.size());
    return HevKrMakeRef<KrxNurbsMonoForm>(values, KrxKnotVector(n, a, b, 0.001), 3, 1, false);
}

// The peer's arc length between two parameters.
inline double PeerLength(const Handle(Geom_BSplineCurve)& curve, double a, double b) {
    GeomAdaptor_Curve adaptor(curve);
    return GCPnts_AbscissaPoint::Length(adaptor, a, b, 1e-12);
}

}  // namespace CouplingCurves
