// Length of one rail (contact curve) of the current result segment of a
// computed fillet, with every length and inverse operation of KrxLengthOp.
#pragma once

#include "kernel/queries/KrxLengthOp.h"

class KrxGeoFillet;

class KrxFilletLength : public KrxLengthOp {
    HEVKR_DECLARE_CLASS(KrxFilletLength, KrxLengthOp)
public:
    // The fillet is held with a reference. railSelector 0 measures the first
    // rail, any other value the second; [start, end] is the measured domain.
    KrxFilletLength(KrxGeoFillet* fillet, double start, double end, int railSelector, double tolerance);
    // The domain of the fillet's current segment (0, 0 without one).
    KrxFilletLength(KrxGeoFillet* fillet, int railSelector, double tolerance);
    ~KrxFilletLength() override;

    double GetStartParameter() override { return m_start; }
    double GetEndParameter() override { return m_end; }
    // The selected rail's point and first derivative at t (zeros without a
    // fillet).
    void EvaluateFirstDerivative(double t, std::vector<double>& point, std::vector<double>& derivative) override;
    // a and b: the rails are smooth over a segment.
    void GetSpanBreaks(double a, double b, std::vector<double>& breaks) override;

    int GetRailSelector() const { return m_railSelector; }

private:
    KrxGeoFillet* m_fillet;
    int m_railSelector;
    double m_start;
    double m_end;
};
