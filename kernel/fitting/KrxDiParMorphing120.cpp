#include "kernel/fitting/KrxDiParMorphing120.h"

#include "kernel/surfaces/KrxNurbsDiPar.h"

namespace {

constexpr double kUnchangedSum = 1e-8;

}  // namespace

KrxDiParMorphing120::KrxDiParMorphing120(const HevKrRefPtr<HevKrConfig>& config) : KrxDiParMorphing(config) {}

KrxDiParMorphing120::~KrxDiParMorphing120() = default;

int KrxDiParMorphing120::Run() {
    m_resultSurface.Reset();
    const int check = CheckInputs();
    if (check != 0) {
        return check;
    }
    const bool targetKnots = m_useTargetKnots != 0;
    Plan plan;
    ChooseKnots(plan, targetKnots);
    // With T's knots the Greville abscissae of T's vectors serve as M's
    // parameters as they are; the maps onto S and T stay those from M's
    // domain.
    if (!SampleDifference(plan)) {
        return kMorphBadInput;
    }
    const bool haveSamples = !plan.vs.empty() && !plan.us.empty();
    if (targetKnots) {
        // The result must lie on T's knots: a copy of M would not.
        return haveSamples ? StoreRefit(plan) : kMorphNoSamples;
    }
    if (haveSamples && plan.differenceSum >= kUnchangedSum) {
        return StoreRefit(plan);
    }
    return StoreAdaptedCopy(plan);
}
