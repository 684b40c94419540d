// Our kernel's NURBS curves and surfaces rebuilt as OpenCASCADE B-splines,
// the independent peer of the tests and benchmarks (header only: whoever
// includes it links the kernel and orvane_occt_peer; never library code).
// The twin gets the same knots and multiplicities, the Cartesian poles and,
// for a rational net, the weights. Knot vectors are taken as clamped.
#pragma once

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Standard_Handle.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <gp_Pnt.hxx>

#include <vector>

namespace OrvaneOcctTwins {

// The distinct knots and their multiplicities, 1-based as OpenCASCADE wants.
inline void TwinKnots(const KrxKnotVector& k, TColStd_Array1OfReal& knots, TColStd_Array1OfInteger& mults) {
    for (int i = 0; i < k.GetNumberOfKnots(); ++i) {
        knots.SetValue(i + 1, k.GetKnot(i));
        mults.SetValue(i + 1, k.GetMultiplicity(i));
    }
}

// A 3-D surface (polynomial or rational) as a Geom_BSplineSurface.
inline Handle(Geom_BSplineSurface) SurfaceTwin(const KrxNurbsDiPar& s) {
    const KrxKnotVector& ku = s.GetKnotVectorU();
    const KrxKnotVector& kv = s.GetKnotVectorV();
    const int nU = ku.GetNumberOfControlPoints();
    const int nV = kv.GetNumberOfControlPoints();
    const bool rational = s.IsRational();
    TColgp_Array2OfPnt poles(1, nU, 1, nV);
    TColStd_Array2OfReal weights(1, nU, 1, nV);
    for (int i = 0; i < nU; ++i) {
        for (int j = 0; j < nV; ++j) {
            double p[4] = {0.0, 0.0, 0.0, 1.0};
            s.GetControlPointRaw(i, j, p);
            const double w = rational ? p[3] : 1.0;
            poles.SetValue(i + 1, j + 1, gp_Pnt(p[0] / w, p[1] / w, p[2] / w));
            weights.SetValue(i + 1, j + 1, w);
        }
    }
    TColStd_Array1OfReal tu(1, ku.GetNumberOfKnots()), tv(1, kv.GetNumberOfKnots());
    TColStd_Array1OfInteger mu(1, ku.GetNumberOfKnots()), mv(1, kv.GetNumberOfKnots());
    TwinKnots(ku, tu, mu);
    TwinKnots(kv, tv, mv);
    if (rational) {
        return new Geom_BSplineSurface(poles, weights, tu, tv, mu, mv, ku.GetOrder() - 1, kv.GetOrder() - 1);
    }
    return new Geom_BSplineSurface(poles, tu, tv, mu, mv, ku.GetOrder() - 1, kv.GetOrder() - 1);
}

// One 3-D form (polynomial or rational) of a curve family as a
// Geom_BSplineCurve.
inline Handle(Geom_BSplineCurve) CurveTwin(const KrxNurbsMonoForm& c, int form = 0) {
    const KrxKnotVector& k = c.GetKnotVectorConst();
    const int n = c.GetNumberOfControlPoints();
    const bool rational = c.IsRational();
    TColgp_Array1OfPnt poles(1, n);
    TColStd_Array1OfReal weights(1, n);
    for (int i = 0; i < n; ++i) {
        std::vector<double> v;
        c.GetControlPoint(form, i, v);
        const double w = rational ? v[3] : 1.0;
        poles.SetValue(i + 1, gp_Pnt(v[0] / w, v[1] / w, v[2] / w));
        weights.SetValue(i + 1, w);
    }
    TColStd_Array1OfReal knots(1, k.GetNumberOfKnots());
    TColStd_Array1OfInteger mults(1, k.GetNumberOfKnots());
    TwinKnots(k, knots, mults);
    if (rational) {
        return new Geom_BSplineCurve(poles, weights, knots, mults, k.GetOrder() - 1, Standard_False, Standard_False);
    }
    return new Geom_BSplineCurve(poles, knots, mults, k.GetOrder() - 1);
}

}  // namespace OrvaneOcctTwins
