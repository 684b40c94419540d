/*
 * Turns morphed sample points back into NURBS curves and surfaces, and holds the checks that go
 * with it. The surface fit calls the curve fit once per row of samples, gathers the resulting
 * control points in one flat array, and fits that array along V in a single solve. Nothing is kept
 * between calls: each fit empties its result holder first and reports failure through a false
 * return, so a caller must test that before using the holder.
 */
#include "kernel/continuity/KrxMorphingRefit.h"
#include "kernel/primitives/KrxFinite.h"

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/fitting/KrxDiParFitting.h"
#include "kernel/fitting/KrxMonoFormFitting.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include <algorithm>
#include <cmath>

bool KrxMorphRefitCurve(const KrxKnotVector& knots, const std::vector<double>& ts, const std::vector<double>& samples,
                        HevKrRefPtr<KrxNurbsMonoForm>& result) {
    result.Reset();
    const int count = static_cast<int>(ts.size());
    if (count == 0 || samples.size() < 3 * ts.size()) {
        return false;
    }
    const auto fitting = HevKrMakeRef<KrxMonoFormFitting>(knots, 3, 1, count, ts, samples, 1);
    if (!fitting->Solve()) {
        return false;
    }
    fitting->GetResult(result);
    return static_cast<bool>(result);
}

bool KrxMorphRefitSurface(const KrxKnotVector& knotsU, const KrxKnotVector& knotsV, const std::vector<double>& us,
                          const std::vector<double>& vs, const std::vector<double>& samples,
                          const HevKrRefPtr<HevKrConfig>& config, HevKrRefPtr<KrxNurbsDiPar>& result) {
    result.Reset();
    const std::size_t nU = us.size();
    const std::size_t nV = vs.size();
    // Surplus samples are accepted, but the row loop reads just the first 3 * nU * nV values.
    if (nU == 0 || nV == 0 || samples.size() < 3 * nU * nV) {
        return false;
    }
    // Rows along U: each row's control points become one sample (a curve's
    // control polygon) of the family fitted along V.
    std::vector<double> rowControls;
    std::size_t n = 0;
    std::vector<double> row(3 * nU);
    for (std::size_t j = 0; j < nV; ++j) {
        // Point i of row j starts at 3 * (nU * j + i); with nU = 4, row 2 is values 24 up to but
        // not including 36.
        std::copy(samples.begin() + static_cast<std::ptrdiff_t>(3 * nU * j),
                  samples.begin() + static_cast<std::ptrdiff_t>(3 * nU * (j + 1)), row.begin());
        HevKrRefPtr<KrxNurbsMonoForm> curve;
        // A row that gives no curve fails the whole surface: a zero row would
        // pull the surface through the origin.
        if (!KrxMorphRefitCurve(knotsU, us, row, curve)) {
            return false;
        }
        const std::size_t count = static_cast<std::size_t>(curve->GetNumberOfControlPoints());
        // The first row fixes n, the stride of rowControls. A later row with another count would
        // write across its neighbours' slots, so it ends the fit.
        if (j == 0) {
            n = count;
            rowControls.assign(3 * n * nV, 0.0);
        } else if (count != n) {
            return false;
        }
        for (std::size_t i = 0; i < n; ++i) {
            curve->GetControlPointRaw(0, static_cast<int>(i), &rowControls[3 * (n * j + i)]);
        }
    }
    if (n == 0 || !KrxAllFinite(rowControls)) {
        return false;
    }
    HevKrRefPtr<KrxDiParFitting120> family;
    // V is the running direction of this fit, so its knots come first and the U knots describe the
    // fitted polygons. The surface therefore comes out with its directions exchanged until SwapUV
    // below.
    CreateDiParFitting(family, knotsV, knotsU, 3, static_cast<int>(n), static_cast<int>(nV), vs, rowControls,
                       &config);
    if (!family || !family->Solve()) {
        return false;
    }
    family->GetResultSurface(result);
    if (!result) {
        return false;
    }
    result->SwapUV();
    return true;
}

std::vector<double> KrxMorphSampleParameters(const KrxKnotVector& knots) {
    std::vector<double> out;
    knots.GetSampleParameters(out, 0, false, 0, 0);
    return out;
}

// Order 3 with delta 20 is held at 16 and gives 13; order 3 with delta -5 is held at 2 and gives
// -1, so the answer can be negative.
int KrxMorphClampedDelta(int order, int delta) {
    const int target = std::min(16, std::max(2, order + delta));
    return target - order;
}

bool KrxMorphSurfaceUsable(const KrxNurbsDiPar& surface) {
    if (surface.GetDimension() != 3) {
        return false;
    }
    const int nU = surface.GetNumberOfControlPointsU();
    const int nV = surface.GetNumberOfControlPointsV();
    const Krx3AxesArray& net = surface.GetControlArray();
    // The array sizes must agree with the control point counts before the loop below reads the
    // net.
    if (nU < 1 || nV < 1 || net.GetSize1() != nU || net.GetSize2() != nV ||
        net.GetSize3() < surface.GetStorageDimension()) {
        return false;
    }
    std::vector<double> values(static_cast<std::size_t>(surface.GetStorageDimension()));
    for (int i = 0; i < nU; ++i) {
        for (int j = 0; j < nV; ++j) {
            surface.GetControlPointRaw(i, j, values.data());
            if (!KrxAllFinite(values)) {
                return false;
            }
        }
    }
    const double a[4] = {surface.GetStartU(), surface.GetEndU(), surface.GetStartV(), surface.GetEndV()};
    for (double x : a) {
        // Tested apart from the length, because an infinite end would still pass the comparison
        // below.
        if (!std::isfinite(x)) {
            return false;
        }
    }
    return a[1] > a[0] && a[3] > a[2];
}
