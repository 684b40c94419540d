/*
 * Runs the basic-face converter on one face and hands out the resulting surface with its
 * deviation. A return of 0.0 does not tell failure from an exact result, so the caller must look
 * at whether out is empty.
 */
#include "operators/base/HevKrGeometricUntrimFace.h"

#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/HevKrConvertToBasicFaceTopOperator.h"
#include "topology/HevKrTopFace.h"

#include <cmath>

double GeometricUntrimFace(HevKrTopFace* face, HevKrRefPtr<KrxNurbsDiPar>& out, HevKrConfig* config) {
    out.Reset();
    if (face == nullptr) return 0.0;
    HevKrRefPtr<HevKrConvertToBasicFaceTopOperator> converter;
    CreateConvertToBasicFaceTopOperator(converter, config);
    if (!converter) return 0.0;
    converter->SetInput(face);
    if (!converter->Execute()) return 0.0;
    HevKrRefPtr<HevKrTopFace> converted;
    converter->GetResult(converted);
    HevKrRefPtr<KrxNurbsDiPar> surface;
    if (!converted || !converted->GetSurface(surface, true) || !surface) return 0.0;
    // Set only after every check has passed, so a failure leaves it empty.
    out = surface;
    const double deviation = converter->GetDeviation();
    return std::isfinite(deviation) ? deviation : 0.0;
}
