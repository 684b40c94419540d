// Pairs the parameters of two curves by equal fractions of arc length: a
// parameter on one curve maps to the parameter on the other that lies at the
// same fraction of that curve's length, and a fraction of length gives the
// parameters on both. Lets samples on one curve follow those on another when
// the two are parametrised differently.
//
// Each curve's length is measured over a parameter range (its whole domain by
// default) by an arc-length operator of form 0 with tolerance 1e-9. The
// curves are borrowed (the length operators keep a reference while the
// coupling lives); the coupling is immutable once built.
#pragma once

#include "framework/HevKrBaseUnknown.h"

class KrxCurveLength;
class KrxNurbsMonoForm;

class KrxMonoFormCoupling {
public:
    // Ranges are the curves' whole domains. A null curve leaves its range and
    // length at 0.
    KrxMonoFormCoupling(KrxNurbsMonoForm* first, KrxNurbsMonoForm* second);
    // Ranges clamped to the domains (their order is not enforced). A null
    // curve keeps the requested range unclamped, with length 0.
    KrxMonoFormCoupling(KrxNurbsMonoForm* first, double firstStart, double firstEnd, KrxNurbsMonoForm* second,
                        double secondStart, double secondEnd);
    KrxMonoFormCoupling(const KrxMonoFormCoupling&) = delete;
    KrxMonoFormCoupling& operator=(const KrxMonoFormCoupling&) = delete;
    virtual ~KrxMonoFormCoupling();

    // Direction 0 maps a parameter of the first curve to the second, 1 the
    // second to the first; any other direction returns x unchanged. x is
    // clamped to the source range; at (or up to 1e-8 above) the source start,
    // and whenever the source has no length to measure a fraction by, the
    // answer is the target start.
    virtual double MapParameter(double x, int direction);
    // The parameters at the fraction f of each curve's length from its range
    // start: f <= 0 gives the range starts, f >= 1 the range ends.
    virtual void ParametersAtFraction(double f, double& first, double& second);

    double GetFirstStart() const { return m_firstStart; }
    double GetFirstEnd() const { return m_firstEnd; }
    double GetFirstLength() const { return m_firstLength; }
    double GetSecondStart() const { return m_secondStart; }
    double GetSecondEnd() const { return m_secondEnd; }
    double GetSecondLength() const { return m_secondLength; }

private:
    KrxNurbsMonoForm* m_firstCurve = nullptr;
    double m_firstStart = 0.0;
    double m_firstEnd = 0.0;
    double m_firstLength = 0.0;
    HevKrRefPtr<KrxCurveLength> m_firstLengthOp;
    KrxNurbsMonoForm* m_secondCurve = nullptr;
    double m_secondStart = 0.0;
    double m_secondEnd = 0.0;
    double m_secondLength = 0.0;
    HevKrRefPtr<KrxCurveLength> m_secondLengthOp;
};

// An arc-length operator of form 0 with tolerance 1e-9 for the curve (the
// kind the coupling uses); the holder receives it with one reference. A null
// curve gives an operator that measures nothing.
void CreateCurveLength(KrxNurbsMonoForm* curve, HevKrRefPtr<KrxCurveLength>& out);
