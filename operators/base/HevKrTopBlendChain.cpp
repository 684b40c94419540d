// Small edge-chain functions beside the blend operator, used by the blend
// feature and its dialog.
#include "operators/base/HevKrTopBlendOperator.h"

void RelativeChainParameter(const HevKrRefPtr<HevKrTopObject>&, const Krx3DPoint&, double& fraction) {
    fraction = 0.0;
}

bool RelativeChainParameterFound(const HevKrRefPtr<HevKrTopObject>& edgeChain, const Krx3DPoint& point,
                                 double& fraction) {
    RelativeChainParameter(edgeChain, point, fraction);
    return false;
}

void PointAtRelativeChainParameter(const HevKrRefPtr<HevKrTopObject>&, double, Krx3DPoint&, Krx3DVector*) {}

bool ChainPlaneIntersection(const HevKrTopBlendOperator*, const HevKrRefPtr<HevKrTopObject>&, const KrxMatPlane*,
                            Krx3DPoint&) {
    return false;
}

void TrimChainBetweenPoints(HevKrRefPtr<HevKrTopObject>& out, const HevKrRefPtr<HevKrJournal>&, const Krx3DPoint&,
                            const Krx3DPoint&, const HevKrRefPtr<HevKrTopObject>&) {
    out.Reset();
}

void CheckClosingSide(const HevKrRefPtr<HevKrTopObject>&, int, double, bool&) {}
