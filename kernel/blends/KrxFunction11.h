// A real function of one real variable, f(t), with its first and second
// derivatives. The one-dimensional numeric tools of the kernel (the adaptive
// quintic interpolation, root searches, length and reparametrisation code)
// take a KrxFunction11 and call only its virtual operations, so any quantity
// that can be evaluated along a parameter is handed to them by writing a small
// subclass, usually a short-lived object on the stack of the algorithm that
// needs it, pointing at the object whose data it evaluates (never owning it).
//
// Not reference counted. Subclasses override the plain forms (EvaluateD2,
// EvaluateD1, Value, Derivative) and leave the flagged forms alone; the
// defaults chain as follows, and consumers respect the consequences:
//   - EvaluateD2 -> EvaluateD2Flagged (does nothing),
//   - EvaluateD1 -> EvaluateD1Flagged (does nothing),
//   - Value -> ValueFlagged (0.0),
//   - Derivative -> EvaluateD1 (so a function that overrides only EvaluateD2
//     must not be asked for Derivative),
//   - SecondDerivative -> central difference of Derivative.
// The side flag asks for the left-hand limit at a break of the underlying
// data; the plain forms always pass true.
#pragma once

class KrxFunction11 {
public:
    KrxFunction11() = default;
    KrxFunction11(const KrxFunction11&) = default;
    KrxFunction11& operator=(const KrxFunction11&) = default;
    virtual ~KrxFunction11() = default;

    // Value and first two derivatives at t (outputs supplied by the caller).
    virtual void EvaluateD2Flagged(double t, double* value, double* d1, double* d2, bool leftSide);
    virtual void EvaluateD2(double t, double* value, double* d1, double* d2);
    // Value and first derivative at t.
    virtual void EvaluateD1Flagged(double t, double* value, double* d1, bool leftSide);
    virtual void EvaluateD1(double t, double* value, double* d1);
    virtual double ValueFlagged(double t, bool leftSide);
    virtual double Value(double t);
    virtual double Derivative(double t);
    // (Derivative(t + 5e-7) - Derivative(t - 5e-7)) * 1e6.
    virtual double SecondDerivative(double t);
    // Whether the most recent evaluation met an accuracy test of the
    // function's own; false for functions without such a test.
    virtual bool IsDone();
};
