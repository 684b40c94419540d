/*
 * Answers pass or fail for a borrowed surface in two independent ways. The net checks all go
 * through DiParCheckerNet and differ only in the direction number, so their verdict is the
 * surface's own. The polygon checks meet in CheckIsoPolygons, which builds two temporary curves
 * and compares their lengths with a limit here. With no surface the answer is true, so a pass does
 * not prove that a patch was examined.
 */
#include "kernel/queries/KrxNurbsDiParChecker.h"

#include "framework/HevKrBaseUnknown.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include <algorithm>

namespace {

// Limit of the row-curve check the net check forgives backward legs with.
constexpr int kDiParCheckerRowLimit = 8;

bool DiParCheckerNet(const KrxNurbsDiPar* surface, int direction, int* faultCount) {
    // Returns before faultCount is written, so a caller that reads the count must initialise it.
    if (surface == nullptr) {
        return true;
    }
    return surface->CheckControlPolygons(direction, faultCount, false, false, nullptr, nullptr,
                                         kDiParCheckerRowLimit);
}

}  // namespace

bool KrxNurbsDiParChecker::CheckNet(int* faultCount) const { return DiParCheckerNet(m_surface, 1, faultCount); }

bool KrxNurbsDiParChecker::CheckControlNet(int* faultCount) const {
    return DiParCheckerNet(m_surface, 1, faultCount);
}

bool KrxNurbsDiParChecker::CheckNetOther(int* faultCount) const { return DiParCheckerNet(m_surface, 0, faultCount); }


bool KrxNurbsDiParChecker::CheckPolygonsV(const double* referenceLength) const {
    return CheckIsoPolygons(false, referenceLength);
}

bool KrxNurbsDiParChecker::CheckPolygonsU(const double* referenceLength) const {
    return CheckIsoPolygons(true, referenceLength);
}

bool KrxNurbsDiParChecker::CheckIsoCurves(const double* referenceLength) const {
    return CheckIsoPolygons(true, referenceLength);
}

bool KrxNurbsDiParChecker::CheckIsoPolygons(bool fixedU, const double* referenceLength) const {
    if (m_surface == nullptr) {
        return true;
    }
    const double start = fixedU ? m_surface->GetStartU() : m_surface->GetStartV();
    const double end = fixedU ? m_surface->GetEndU() : m_surface->GetEndV();
    // Adopt takes over the curve that GetIsoCurve hands out, so both are released on every return
    // path. On a domain from 0 to 10 the two curves lie at 9 and 1, inside the patch rather than
    // on its edges.
    HevKrRefPtr<KrxNurbsMonoForm> first =
        HevKrRefPtr<KrxNurbsMonoForm>::Adopt(m_surface->GetIsoCurve(0.9 * end + 0.1 * start, fixedU));
    HevKrRefPtr<KrxNurbsMonoForm> second =
        HevKrRefPtr<KrxNurbsMonoForm>::Adopt(m_surface->GetIsoCurve(0.1 * end + 0.9 * start, fixedU));
    if (!first || !second || first->GetNumberOfControlPoints() < 1 || second->GetNumberOfControlPoints() < 1) {
        return true;
    }
    double reference = 0.0;
    if (referenceLength != nullptr) {
        reference = *referenceLength;
    } else {
        // Both polygons share one limit, taken from the larger span. Spans of 2 and 5 with factor
        // 20 allow each polygon a length of 100.
        for (const KrxNurbsMonoForm* curve : {first.Get(), second.Get()}) {
            Krx3DPoint a;
            Krx3DPoint b;
            curve->GetControlPoint(0, 0, a);
            curve->GetControlPoint(0, curve->GetNumberOfControlPoints() - 1, b);
            reference = std::max(reference, (b - a).Length());
        }
    }
    const double limit = reference * m_factor;
    // Written so that a NaN length or limit fails the patch.
    return first->ControlPolygonLength(0, -1, -1) <= limit && second->ControlPolygonLength(0, -1, -1) <= limit;
}
