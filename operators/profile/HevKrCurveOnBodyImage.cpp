/*
 * Empties the caller's handle, so an image held from before is dropped.
 */
#include "operators/profile/HevKrCurveOnBodyImage.h"

#include "topology/HevKrTopBody.h"

void CurveOnBodyImage(HevKrRefPtr<HevKrTopBody>& image, const KrxCurve* /*curve*/, const HevKrTopBody* /*body*/,
                      double /*tolerance*/) {
    image.Reset();
}
