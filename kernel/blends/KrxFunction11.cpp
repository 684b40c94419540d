#include "kernel/blends/KrxFunction11.h"

void KrxFunction11::EvaluateD2Flagged(double, double*, double*, double*, bool) {}

void KrxFunction11::EvaluateD2(double t, double* value, double* d1, double* d2) {
    EvaluateD2Flagged(t, value, d1, d2, true);
}

void KrxFunction11::EvaluateD1Flagged(double, double*, double*, bool) {}

void KrxFunction11::EvaluateD1(double t, double* value, double* d1) {
    EvaluateD1Flagged(t, value, d1, true);
}

double KrxFunction11::ValueFlagged(double, bool) { return 0.0; }

double KrxFunction11::Value(double t) { return ValueFlagged(t, true); }

double KrxFunction11::Derivative(double t) {
    // Both outputs start at 0 so that a function without EvaluateD1 gives a
    // defined (zero) derivative instead of an uninitialised one.
    double value = 0.0;
    double derivative = 0.0;
    EvaluateD1(t, &value, &derivative);
    return derivative;
}

double KrxFunction11::SecondDerivative(double t) {
    const double h = 5e-7;
    return (Derivative(t + h) - Derivative(t - h)) * 1e6;
}

bool KrxFunction11::IsDone() { return false; }
