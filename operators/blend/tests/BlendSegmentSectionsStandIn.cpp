// Weak stand-in for the segment's section net and its end-condition steps,
// so that this folder's test program links while they are built on their
// own. A real definition in the operators library takes precedence; delete
// this file once it is there.
#include "operators/blend/HevKrBlendSegment.h"

__attribute__((weak)) void HevKrBlendSegment::ComputeSections(int, int, int, double, double, int, int, int&, int&,
                                                              std::vector<double>&, std::vector<double>*, double,
                                                              const HevKrRefPtr<HevKrTopObject>&,
                                                              const HevKrRefPtr<HevKrTopObject>&, bool, bool) {}

__attribute__((weak)) void HevKrBlendSegment320::ComputeSections(int, int, int, double, double, int, int, int&,
                                                                 int&, std::vector<double>&, std::vector<double>*,
                                                                 double, const HevKrRefPtr<HevKrTopObject>&,
                                                                 const HevKrRefPtr<HevKrTopObject>&, bool, bool) {}
