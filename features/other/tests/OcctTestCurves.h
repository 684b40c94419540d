// OpenCASCADE curves the operator tests build their inputs and closed forms
// from.
#pragma once

#include <Geom_BSplineCurve.hxx>
#include <Standard_Handle.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <gp_Pnt.hxx>

#include <vector>

namespace occt_test_curves {

// The single-span B-spline (a Bezier curve) of the poles over [0, 1]; its
// degree is one less than the number of poles.
inline Handle(Geom_BSplineCurve) BezierSpan(const std::vector<gp_Pnt>& points) {
    const int n = static_cast<int>(points.size());
    TColgp_Array1OfPnt poles(1, n);
    for (int i = 0; i < n; ++i) poles.SetValue(i + 1, points[static_cast<std::size_t>(i)]);
    TColStd_Array1OfReal knots(1, 2);
    knots.SetValue(1, 0.0);
    knots.SetValue(2, 1.0);
    TColStd_Array1OfInteger mults(1, 2);
    mults.SetValue(1, n);
    mults.SetValue(2, n);
    return new Geom_BSplineCurve(poles, knots, mults, n - 1);
}

}  // namespace occt_test_curves
