#include "operators/flange/HevKrRadiusOverCrowning.h"

#include "framework/HevKrConfig.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "topology/HevKrTopObject.h"

void ApplyOvercrowning(const HevKrRefPtr<HevKrConfig>&, int, int, double, double, int, const std::vector<double>&,
                       const std::vector<HevKrRefPtr<KrxNurbsDiPar>>&, std::vector<HevKrRefPtr<KrxNurbsDiPar>>&,
                       std::vector<HevKrRefPtr<KrxNurbsDiPar>>&, double, double, int, int, double,
                       const HevKrRefPtr<HevKrTopObject>&, double) {}
