// Weak stand-in for the section net computation of the blend segment, so
// that this folder's test program links while that computation is built on
// its own. A real definition in the operators library takes precedence;
// delete this file once it is there.
#include "operators/blend/HevKrBlendSegment.h"

__attribute__((weak)) void HevKrBlendSegment::ComputeSections(int, int, int, double, double, int, int, int& formsCount,
                                                              int& sectionCount, std::vector<double>& coordinates,
                                                              std::vector<double>*, double,
                                                              const HevKrRefPtr<HevKrTopObject>&,
                                                              const HevKrRefPtr<HevKrTopObject>&, bool, bool) {
    formsCount = 0;
    sectionCount = 0;
    coordinates.clear();
}

__attribute__((weak)) void HevKrBlendSegment320::ComputeSections(int, int, int, double, double, int, int,
                                                                 int& formsCount, int& sectionCount,
                                                                 std::vector<double>& coordinates,
                                                                 std::vector<double>*, double,
                                                                 const HevKrRefPtr<HevKrTopObject>&,
                                                                 const HevKrRefPtr<HevKrTopObject>&, bool, bool) {
    formsCount = 0;
    sectionCount = 0;
    coordinates.clear();
}
