// The extrusion of a curve along a straight direction: the curve's control
// polygon once in place and once moved by the length along the unit
// direction, the two rows making a surface linear across. The first
// direction of the surface is the curve's parametrisation, the second runs
// over [0, |length|], so that the parameter across is the distance from the
// curve.
//
// A rational curve (an arc, a circle) keeps its weights: both rows carry
// them, so the surface is rational along the curve and its edge at 0 is the
// curve itself. A negative length extrudes along the opposite direction.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "framework/HevKrConfig.h"
#include "kernel/primitives/Krx3DVector.h"

class KrxNurbsDiPar;
class KrxNurbsMonoForm;

class KrxExtrudeOperator : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(KrxExtrudeOperator, HevKrBaseUnknown)
public:
    // The curve and the configuration (each may be null) are held with a
    // reference; the configuration is kept for the caller, the extrusion
    // does not depend on it.
    KrxExtrudeOperator(KrxNurbsMonoForm* curve, const Krx3DVector& direction, double length, HevKrConfig* config);
    KrxExtrudeOperator(const KrxExtrudeOperator&) = delete;
    KrxExtrudeOperator& operator=(const KrxExtrudeOperator&) = delete;
    ~KrxExtrudeOperator() override;

    // True when a surface was made; it replaces (and releases) the previous
    // result. False, the result left as it is, for a direction of length
    // 0.001 or less, a length whose size is below the knot spacing 0.001 or
    // not finite, and a missing curve, one that is not three-dimensional or
    // one with control values that are not finite.
    bool Compute();
    // The result with a reference added; empty before a successful Compute.
    void GetResult(HevKrRefPtr<KrxNurbsDiPar>& out) const;

    const Krx3DVector& GetDirection() const { return m_direction; }
    double GetLength() const { return m_length; }
    HevKrConfig* GetConfig() const { return m_config.Get(); }

private:
    HevKrRefPtr<HevKrConfig> m_config;
    Krx3DVector m_direction;
    double m_length = 0.0;
    HevKrRefPtr<KrxNurbsMonoForm> m_curve;
    HevKrRefPtr<KrxNurbsDiPar> m_result;
};

// A new operator over the curve (held with a reference), the direction, the
// length and the configuration; the holder receives it with one reference
// (what it held is released).
void CreateExtrudeOperator(HevKrRefPtr<KrxExtrudeOperator>& out, KrxNurbsMonoForm* curve,
                           const Krx3DVector& direction, double length, HevKrConfig* config);
