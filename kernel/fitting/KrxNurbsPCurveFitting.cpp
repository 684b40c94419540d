/*
 * Moves surface-curve fitting into the base class's terms and back. The constructor pads the
 * parameter-plane samples to triples before the base sees them, and the base can then call
 * PointDeviation, which lifts both the fitted and the stored pair onto the surface before
 * measuring. GetResultPCurve runs last: it takes the base's fitted family, drops the third
 * coordinate and binds the plane curve to the surface held in m_surface.
 */
#include "kernel/fitting/KrxNurbsPCurveFitting.h"

#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/primitives/KrxVec3.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include <algorithm>

namespace {

// (u, v) per sample becomes (u, v, 0); samples without both values are left
// out (the base then uses fewer samples).
std::vector<double> PlaneToSpace(int samples, const std::vector<double>& uv) {
    // Only complete pairs count: 5 samples with 7 values give min(5, 3) = 3 points and 9
    // coordinates. A negative count gives an empty array.
    const int usable = std::max(0, std::min(samples, static_cast<int>(uv.size() / 2)));
    std::vector<double> out(static_cast<size_t>(3 * usable), 0.0);
    for (int i = 0; i < usable; ++i) {
        out[3 * i] = uv[2 * i];
        out[3 * i + 1] = uv[2 * i + 1];
    }
    return out;
}

}  // namespace

KrxNurbsPCurveFitting::KrxNurbsPCurveFitting(const KrxKnotVector& knots, const HevKrRefPtr<KrxNurbsDiPar>& surface,
                                             int samples, const std::vector<double>& parameters,
                                             const std::vector<double>& uv, int mode)
    : KrxMonoFormFitting(knots, 3, 1, samples, parameters, PlaneToSpace(samples, uv), mode), m_surface(surface) {}

KrxNurbsPCurveFitting::~KrxNurbsPCurveFitting() = default;

double KrxNurbsPCurveFitting::PointDeviation(const KrxNurbsMonoForm& family, int sample, int& /*formIndex*/,
                                             int /*pass*/) {
    KrxNurbsDiPar* surface = m_surface.Get();
    if (surface == nullptr || sample < 0 || sample >= UsableSampleCount()) {
        return -1.0;
    }
    double fitted[8] = {};
    family.EvaluateFormsRaw(m_parameters[sample], true, fitted);
    const double* stored = &m_coordinates[3 * static_cast<size_t>(sample)];
    double a[4] = {}, b[4] = {};
    surface->EvaluateRaw(fitted, true, true, a);
    surface->EvaluateRaw(stored, true, true, b);
    return Vec3Distance(a, b);
}

HevKrRefPtr<KrxNurbsPCurve>& KrxNurbsPCurveFitting::GetResultPCurve(HevKrRefPtr<KrxNurbsPCurve>& result,
                                                                    double* positionDeviation,
                                                                    double* tangentDeviation) {
    // Emptied first, so that the early return below cannot leave an older curve in the caller's
    // holder.
    result.Reset();
    HevKrRefPtr<KrxNurbsMonoForm> family;
    GetResult(family, positionDeviation, tangentDeviation);
    if (family.Get() == nullptr || m_surface.Get() == nullptr) {
        return result;
    }
    // The plane curve takes over the family's knots, so control points carry over one to one. Each
    // is read with its third coordinate into p, which is why p is longer than two, and dimension 2
    // keeps just u and v.
    KrxNurbsMonoForm plane(KrxKnotVector(family->GetKnotVectorConst()), 2, 1, false);
    const int count = family->GetNumberOfControlPoints();
    for (int i = 0; i < count; ++i) {
        double p[4] = {};
        family->GetControlPointRaw(0, i, p);
        plane.SetControlPointRaw(0, i, p);
    }
    result = HevKrRefPtr<KrxNurbsPCurve>::Adopt(new KrxNurbsPCurve(plane, *m_surface.Get()));
    return result;
}
