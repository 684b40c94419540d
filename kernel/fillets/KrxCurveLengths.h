// Arc length of a kernel curve as a one-to-one interpolant of its parameter:
// once computed over a range [a, b], Value(t) is the length from a to t and
// Inverse(s) the parameter at length s from a, both without integrating
// again. Lines and circles get the exact linear map; other curves a quintic
// table whose pieces follow the knot spans and the length-to-tolerance ratio,
// sampled through KrxCurveLengthsFunc, which integrates the speed adaptively
// from the table's current node and judges every step.
//
// Replacing the curve or the tolerance invalidates the total and clears the
// table until the next Compute.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "kernel/blends/KrxFunction11.h"
#include "kernel/fitting/KrxInterpol11.h"

class KrxCurve;
class KrxCurveLengths;

// The arc length of the owner's curve from the owner's start parameter, with
// its first two derivatives; IsDone reports the owner's judgement of the last
// step.
class KrxCurveLengthsFunc : public KrxFunction11 {
public:
    explicit KrxCurveLengthsFunc(KrxCurveLengths* owner) : m_owner(owner) {}
    void EvaluateD2(double t, double* value, double* d1, double* d2) override;
    bool IsDone() override;

private:
    KrxCurveLengths* m_owner;
};

class KrxCurveLengths : public KrxInterpol11 {
    HEVKR_DECLARE_CLASS(KrxCurveLengths, KrxInterpol11)
public:
    // Without a curve.
    explicit KrxCurveLengths(double tolerance);
    // Holds a reference to the curve; a null curve throws HevKrException.
    KrxCurveLengths(KrxCurve* curve, double tolerance);
    ~KrxCurveLengths() override;

    // Replaces the curve when it is a different object; throws
    // HevKrException for a null object or one that is not a kernel curve.
    // Invalidates the total and clears the table.
    void SetCurve(HevKrBaseUnknown* object);
    // Sets the absolute length tolerance; invalidates the total and clears
    // the table.
    void SetTolerance(double tolerance);
    // Builds the arc-length map over [a, b]; a > b means the curve's whole
    // domain. True once built; false only without a curve.
    bool Compute(double a, double b);
    // Length of the computed range; throws HevKrException before Compute.
    double GetTotalLength() const;

    KrxCurve* GetCurve() const { return m_curve; }
    double GetLengthTolerance() const { return m_lengthTolerance; }
    double GetStepTolerance() const { return m_stepTolerance; }
    // Lower end of the computed range, where the length is 0.
    double GetRangeStart() const { return m_rangeStart; }
    // Number of initial pieces of a table over a range that meets
    // pieceCount knot spans and whose polygon estimate is polygonLength:
    // pieceCount times (q + 3) when that factor exceeds 1, q being
    // log10(polygonLength / (pieceCount * tolerance)) truncated towards zero.
    static int ScaledPieceCount(int pieceCount, double polygonLength, double tolerance);

private:
    friend class KrxCurveLengthsFunc;

    void Invalidate();
    // Speed |C'(t)| and its derivative at t.
    void Speed(double t, double& speed, double& speedDerivative) const;
    double Speed(double t) const;
    // Adaptive Boole integral of the speed over [a, e] (midpoint c); s holds
    // the running Simpson value on entry and the left half's on exit.
    double BooleIntegral(double a, double c, double e, double fa, double fc, double fe, double& s,
                         double tolerance, int depth) const;

    // Values the curve's evaluation writes (its dimension times its forms),
    // found once per table rather than at every speed.
    mutable int m_evaluationWidth = -1;

    bool m_stepAccepted = false;
    KrxCurve* m_curve = nullptr;
    double m_lengthTolerance;
    double m_stepTolerance;
    // The tolerance the steps are judged by: the length tolerance, raised
    // for curves so long that it lies below what their doubles resolve.
    double m_judgedTolerance;
    double m_totalLength = -1.0;
    double m_rangeStart = 0.0;
};
