// The simplest surface between two curves: linear across (order 2 in V, the
// first curve at v = 0, the second at v = 1) and following both curves along
// U, fitted by smoothed least squares through pairs of corresponding points.
//
// Pairs are found either along the knots of the finer curve (the one with
// more control points; knot sampling 1, the default), the other curve being
// run backwards when the two face opposite ways, or by equal fractions of arc
// length from each curve's start (knot sampling 0), whatever their
// directions. The configuration's version selects the surface fitting's.
//
// Each fit is measured against the curves as given: the largest distance
// between each border row and its curve, both ways, searched densely. Where a
// row misses by more than the fit tolerance the knots are refined in the
// spans that miss and the fit is repeated; a fit that stays outside answers
// false. Paired along the knots, rational curves are fitted in homogeneous
// coordinates, so the finer curve's weights are kept.
//
// Curves that cannot be sampled (missing, not three-dimensional, or with
// control values that are not finite) give no surface.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "framework/HevKrConfig.h"

class KrxNurbsDiPar;
class KrxNurbsMonoForm;

class KrxSimpleBlendOperator : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(KrxSimpleBlendOperator, HevKrBaseUnknown)
public:
    // The curves and the configuration (each may be null) are held with a
    // reference.
    KrxSimpleBlendOperator(KrxNurbsMonoForm* first, KrxNurbsMonoForm* second, HevKrConfig* config);
    KrxSimpleBlendOperator(const KrxSimpleBlendOperator&) = delete;
    KrxSimpleBlendOperator& operator=(const KrxSimpleBlendOperator&) = delete;
    ~KrxSimpleBlendOperator() override;

    void SetOptions(int knotSampling, double smoothingWeight);
    // True when a surface was fitted whose border rows lie within the fit
    // tolerance of the curves; it replaces the result. A missing curve, a
    // failed fit or one that stays outside answers false and leaves the
    // previous result.
    bool Compute();
    // The result with a reference added; empty before a successful Compute.
    void GetResult(HevKrRefPtr<KrxNurbsDiPar>& result) const;

    int GetKnotSampling() const { return m_knotSampling; }
    double GetSmoothingWeight() const { return m_smoothingWeight; }
    double GetFitTolerance() const { return m_fitTolerance; }
    // The largest distance between a border row and its curve (both ways) of
    // the last Compute: of the result after success, of the closest fit
    // reached after a fit that stayed outside; -1 when nothing was fitted.
    double GetBorderDistance() const { return m_borderDistance; }

private:
    HevKrRefPtr<HevKrConfig> m_config;
    double m_smoothingWeight = 0.01;
    int m_knotSampling = 1;
    double m_fitTolerance = 0.001;
    double m_borderDistance = -1.0;
    HevKrRefPtr<KrxNurbsMonoForm> m_first;
    HevKrRefPtr<KrxNurbsMonoForm> m_second;
    HevKrRefPtr<KrxNurbsDiPar> m_result;
};

// A new operator over the curves and the configuration; the holder receives
// it with one reference (what it held is released).
void CreateSimpleBlendOperator(HevKrRefPtr<KrxSimpleBlendOperator>& out, KrxNurbsMonoForm* first,
                               KrxNurbsMonoForm* second, HevKrConfig* config);
