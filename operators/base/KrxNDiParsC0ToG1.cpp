/*
 * Ignores the surfaces and tolerances passed in: both methods answer false and the creator only
 * empties its holder.
 */
#include "operators/base/KrxNDiParsC0ToG1.h"

bool KrxNDiParsC0ToG1::Run(int, int, const std::vector<int>&, std::vector<HevKrRefPtr<KrxNurbsDiPar>>&) {
    return false;
}

bool KrxNDiParsC0ToG1::MakePairG1(KrxNurbsDiPar&, KrxNurbsDiPar&) { return false; }

void CreateNDiParsC0ToG1(HevKrRefPtr<KrxNDiParsC0ToG1>& out, HevKrConfig*, double, double, int) { out.Reset(); }
