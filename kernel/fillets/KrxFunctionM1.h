// A function of u unknowns whose solutions form a curve (m equations in
// m + 1 unknowns), presented to the solution-set tracer of the interpolation
// table (KrxInterpol::TraceFunction). The tracer predicts a point along the
// curve, asks the function to move it back onto the solution set and to
// evaluate it, measures the step taken and classifies the point.
//
// Trace point (one row of the table): V = GetValueCount() values, then their
// V first derivatives, then their V second derivatives, all with respect to
// the trace parameter. The values begin with the N = GetUnknownCount()
// unknowns; quantities derived from them (contact points, centres, ...)
// follow.
//
// Every operation but the two pure ones has a neutral default, so a function
// overrides only what it has; a function that cannot snap (the default
// SnapAndEvaluate answers false) cannot be traced.
#pragma once

#include "framework/HevKrBaseUnknown.h"

class KrxFunctionM1 : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(KrxFunctionM1, HevKrBaseUnknown)

public:
    KrxFunctionM1() = default;
    ~KrxFunctionM1() override = default;

    // Distance tolerance of the traced curve.
    virtual double GetTolerance() const = 0;
    // Unused queries kept in the interface (false).
    virtual bool ReservedQuery9() const { return false; }
    virtual bool ReservedQuery10() const { return false; }
    // Moves the N unknowns at the head of values onto the solution set and
    // writes the whole trace point: values, first derivatives d1 and second
    // derivatives d2 (V doubles each). False when the point could not be
    // snapped (the unknowns are then left where the correction stopped).
    virtual bool SnapAndEvaluate(double* values, double* d1, double* d2);
    // As SnapAndEvaluate without second derivatives (d2 is not written).
    virtual bool SnapAndEvaluateFirst(double* values, double* d1, double* d2);
    // Whether the last snap converged.
    virtual bool IsSnapped() const { return true; }
    // Whether two trace points agree within the tolerance.
    virtual bool IsSamePoint(const double* a, const double* b) const;
    // V, the values per trace point.
    virtual int GetValueCount() const = 0;
    // N, the unknowns at the head of the values.
    virtual int GetUnknownCount() const { return 0; }
    // Index of an unknown that is periodic over [low, high], or -1 (low and
    // high then 0).
    virtual int GetPeriodicUnknown(double* low, double* high) const;
    // Signed length of the step from trace point a to trace point b along
    // the curve: positive forwards, negative backwards.
    virtual double GetStepLength(const double* a, const double* b) const;
    // 0 inside, 1 outside both domains, 2 outside an extended domain, 3 the
    // last snap did not converge.
    virtual int ClassifyPoint(const double* values) const;
    // Whether the last evaluation had to clamp a value at its limit; the
    // tracer records the flag with the point.
    virtual bool IsClamped() const { return false; }
    // Length of the cross-section (radius or chord): bounds how many more
    // steps the tracer takes once a point lies outside both domains.
    virtual double GetLengthScale() const { return 1.0; }
    // (indicator, value) of the last snap; indicator below -0.5: beyond a
    // limit, below 0.1: an event. Read only for functions of kind 1; the
    // default writes nothing.
    virtual void GetDirectionRatio(double* pair) const;
    // 0 for a plain function; 1, 2, 3 for the fillet cross-section kinds
    // (kind 1 reports snap indicators through GetDirectionRatio).
    virtual int GetKind() const { return 0; }
};
