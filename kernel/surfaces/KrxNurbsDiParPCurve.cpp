// Iso-lines and boundaries of a surface as curves on that surface.
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

KrxNurbsPCurve* KrxNurbsDiPar::GetIsoPCurve(double t, bool fixedU) const {
    const double start = fixedU ? GetStartV() : GetStartU();
    const double end = fixedU ? GetEndV() : GetEndU();
    const double segment[4] = {fixedU ? t : start, fixedU ? start : t, fixedU ? t : end, fixedU ? end : t};
    const KrxNurbsMonoForm line(segment, KrxKnotVector(2, start, end, 0.001), 2, 1, false);
    // The curve is bound to this surface itself, not to a copy.
    return new KrxNurbsPCurve(line, const_cast<KrxNurbsDiPar*>(this));
}

KrxNurbsPCurve* KrxNurbsDiPar::GetBoundaryPCurve(int side) const {
    switch (side) {
        case 0:
            return GetIsoPCurve(GetStartU(), true);
        case 1:
            return GetIsoPCurve(GetStartV(), false);
        case 2:
            return GetIsoPCurve(GetEndV(), false);
        case 3:
            return GetIsoPCurve(GetEndU(), true);
        default:
            return nullptr;
    }
}
