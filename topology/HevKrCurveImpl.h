// Host-curve implementation of the framework curve: one shared host curve,
// the sub-domain used on it and whether the curve is used against its
// parameter direction.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "framework/HevKrConfig.h"
#include "topology/HevKrONObjectHolder.h"

#include <cstdint>
#include <vector>

class ON_Curve;
class KrxKnotVector;
class KrxNurbsMonoForm;

// Implementation base of framework geometry objects: a configuration
// reference, none at creation.
class HevKrGeoObjectImpl : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrGeoObjectImpl, HevKrBaseUnknown)
    HevKrGeoObjectImpl() = default;
    ~HevKrGeoObjectImpl() override = default;

    const HevKrRefPtr<HevKrConfig>& GetConfig() const { return m_config; }
    void SetConfig(const HevKrRefPtr<HevKrConfig>& config) { m_config = config; }

protected:
    HevKrRefPtr<HevKrConfig> m_config;
};

class HevKrCurveImpl : public HevKrGeoObjectImpl {
    HEVKR_DECLARE_CLASS(HevKrCurveImpl, HevKrGeoObjectImpl)
    // Empty: no curve, domain [0, 0], not reversed.
    HevKrCurveImpl();
    // Over a shared host curve (the reference is copied); start and end are
    // the curve's domain when a curve is given.
    HevKrCurveImpl(const GeometryRef<ON_Curve>& curve, bool reversed);
    ~HevKrCurveImpl() override;

    virtual bool ReservedFalseQuery() const { return false; }
    virtual bool ReservedTrueQuery() const { return !ReservedFalseQuery(); }
    // Emptied, then the host point at each parameter appended (3 values each).
    virtual void EvaluatePoints(const std::vector<double>& parameters, std::vector<double>& out) const;
    // Orders are reported for kernel curves only.
    virtual int GetOrder() const { return -1; }

    void SetSubDomain(double start, double end);
    double GetStartParameter() const { return m_start; }
    double GetEndParameter() const { return m_end; }
    bool IsReversed() const { return m_reversed != 0; }
    const GeometryRef<ON_Curve>& GetCurve() const { return m_curve; }

    // The host curve as a kernel curve (restricted to [start, end] when
    // `restrict` is set) within the tolerance; true when `out` holds a curve
    // afterwards. False without a curve.
    bool ToKernelCurve(HevKrRefPtr<KrxNurbsMonoForm>& out, bool restrict, double tolerance) const;
    // The same with tolerance 0.001, only when `out` is empty; a filled
    // output is left alone and answers true.
    bool ToKernelCurveIfEmpty(HevKrRefPtr<KrxNurbsMonoForm>& out, bool restrict) const;
    // The knot vector of a host NURBS curve (one reference), null for other
    // curves and without a curve.
    KrxKnotVector* GetKnotVector() const;
    // That knot vector copied, else the order-4 Bezier knot vector on
    // [start, end] with minimal spacing 1e-8.
    void GetKnotVectorValue(KrxKnotVector& out) const;
    // Host length of the whole curve (fractional tolerance 1e-8); 0 without
    // a curve.
    double GetLength() const;

    // Host evaluation without side or hint; each output is 3 values per
    // vector. Nothing is written without a curve.
    void EvaluateUpToThird(double t, std::vector<double>& P, std::vector<double>& D1, std::vector<double>& D2,
                           std::vector<double>& D3) const;
    void EvaluateUpToSecond(double t, std::vector<double>& P, std::vector<double>& D1,
                            std::vector<double>& D2) const;
    void EvaluateFirst(double t, std::vector<double>& P, std::vector<double>& D1) const;
    void EvaluatePoint(double t, std::vector<double>& P) const;

    // Developer switch: EvaluatePoints prints every point it evaluates.
    static bool s_printPoints;

private:
    GeometryRef<ON_Curve> m_curve;
    double m_start = 0.0;
    double m_end = 0.0;
    std::uint8_t m_reversed = 0;
};
