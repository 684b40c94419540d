#include "operators/fillet/HevKrTopFilletOperator.h"

// The segments of one kernel fillet solution on a pair of faces come with
// the fillet segments; until then no segment is made.
bool HevKrTopFilletOperator310::CreateSegmentsOnFaces(const HevKrRefPtr<KrxGeoFillet>&, int, KrxNurbsDiPar*,
                                                      KrxNurbsDiPar*, const HevKrRefPtr<HevKrTopFace>&,
                                                      const HevKrRefPtr<HevKrTopFace>&,
                                                      const HevKrRefPtr<KrxNurbsPCurve>&,
                                                      const HevKrRefPtr<KrxNurbsPCurve>&, const double*,
                                                      const double*, SegmentList&) {
    return false;
}
