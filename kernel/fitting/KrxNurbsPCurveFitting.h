// Least-squares fit of a curve on a surface: the samples are points of the
// (u, v) parameter plane of a surface, the fit runs in that plane with the
// machinery of KrxMonoFormFitting (stored as one form of dimension 3, each
// (u, v) as (u, v, 0)), and the deviation that drives a fit to a tolerance is
// measured in space: the distance between the surface points at the fitted
// and at the sample's (u, v).
#pragma once

#include "kernel/fitting/KrxMonoFormFitting.h"

#include <vector>

class KrxNurbsDiPar;
class KrxNurbsPCurve;

class KrxNurbsPCurveFitting : public KrxMonoFormFitting {
public:
    // Knot vector, surface (a reference is kept), sample count, parameters
    // (one per sample), parameter-plane points (u then v per sample), mode.
    KrxNurbsPCurveFitting(const KrxKnotVector& knots, const HevKrRefPtr<KrxNurbsDiPar>& surface, int samples,
                          const std::vector<double>& parameters, const std::vector<double>& uv, int mode);
    ~KrxNurbsPCurveFitting() override;

    // Distance in space between the surface at the family's (u, v) at the
    // sample's parameter and the surface at the sample's (u, v), whatever the
    // pass; -1 without a surface or for an index outside the samples. The
    // form index is left unchanged.
    double PointDeviation(const KrxNurbsMonoForm& family, int sample, int& formIndex, int pass) override;
    // Empties the holder; with a fitted family and a surface it receives a new
    // curve on the surface (the family's first two coordinates). The
    // deviations are written as GetResult provides them. Returns the holder.
    virtual HevKrRefPtr<KrxNurbsPCurve>& GetResultPCurve(HevKrRefPtr<KrxNurbsPCurve>& result,
                                                       double* positionDeviation = nullptr,
                                                       double* tangentDeviation = nullptr);

    KrxNurbsDiPar* GetSurface() const { return m_surface.Get(); }

private:
    HevKrRefPtr<KrxNurbsDiPar> m_surface;
};
