// Small curve helpers shared by the files of the surface from curves.
#pragma once

#include <cmath>
#include <vector>

#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/queries/KrxDistanceQueries.h"

namespace SrfFromCurves {

inline Krx3DPoint CurvePoint(const KrxNurbsMonoForm& c, double t, int form = 0) {
    std::vector<double> P;
    c.EvaluateForm(t, form, P);
    return P.size() >= 3 ? Krx3DPoint(P[0], P[1], P[2]) : Krx3DPoint();
}

inline Krx3DVector CurveTangent(const KrxNurbsMonoForm& c, double t, bool fromBelow) {
    double P[4] = {0, 0, 0, 0}, D[4] = {0, 0, 0, 0};
    c.EvaluateFormRaw(t, fromBelow, 0, P, D);
    return Krx3DVector(D[0], D[1], D[2]);
}

// The smallest distance between the two curves (the global search answers
// a squared distance); infinite when nothing was found.
inline double CurveDistance(const KrxNurbsMonoForm& a, const KrxNurbsMonoForm& b, double* ta = nullptr,
                            double* tb = nullptr) {
    double t1 = 0.0, t2 = 0.0;
    const double squared = CurveCurveDistance(const_cast<KrxNurbsMonoForm*>(&a), const_cast<KrxNurbsMonoForm*>(&b),
                                              t1, t2, false, 0.0, 2, 0.0, 0.0, 5);
    if (!(squared >= 0.0)) return HUGE_VAL;
    if (ta != nullptr) *ta = t1;
    if (tb != nullptr) *tb = t2;
    return std::sqrt(squared);
}

// The distinct interior knots whose multiplicity makes the curve only C0.
inline std::vector<double> C0Knots(const KrxKnotVector& k) {
    std::vector<double> out;
    for (int i = 1; i + 1 < k.GetNumberOfKnots(); ++i) {
        if (k.GetMultiplicity(i) >= k.GetOrder() - 1) out.push_back(k.GetKnot(i));
    }
    return out;
}

}  // namespace SrfFromCurves

// Form f of a family as a curve of its own (null for a rational family).
HevKrRefPtr<KrxNurbsMonoForm> SingleForm(const KrxNurbsMonoForm& family, int f);
