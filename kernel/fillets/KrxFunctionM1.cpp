/*
 * Supplies the neutral answers for a function that overrides none of these operations: snapping
 * fails, no two points match, no unknown is periodic, steps have zero length and points are
 * classified as 0.
 */
#include "kernel/fillets/KrxFunctionM1.h"

bool KrxFunctionM1::SnapAndEvaluate(double*, double*, double*) { return false; }

bool KrxFunctionM1::SnapAndEvaluateFirst(double*, double*, double*) { return false; }

bool KrxFunctionM1::IsSamePoint(const double*, const double*) const { return false; }

int KrxFunctionM1::GetPeriodicUnknown(double* low, double* high) const {
    if (low != nullptr) {
        *low = 0.0;
    }
    if (high != nullptr) {
        *high = 0.0;
    }
    return -1;
}

double KrxFunctionM1::GetStepLength(const double*, const double*) const { return 0.0; }

int KrxFunctionM1::ClassifyPoint(const double*) const { return 0; }

void KrxFunctionM1::GetDirectionRatio(double*) const {}
