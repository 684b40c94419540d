#include "kernel/queries/KrxGeometricUtilities.h"

#include "framework/HevKrGlobalOptions.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kDefaultCurvatureNull = 1e-6;

double CurvatureNullValue() {
    double value = kDefaultCurvatureNull;
    const HevKrRefPtr<HevKrGlobalOptions>& options = HevKrGlobalOptions::Instance();
    if (!options || !options->GetDouble(u"QuickConnectCurvatureNullValue", value)) {
        return kDefaultCurvatureNull;
    }
    return value;
}

}  // namespace

double ControlPolygonEndCurvature(const Krx3DPoint& p0, const Krx3DPoint& p1, const Krx3DPoint& p2,
                                  const Krx3DVector& n, int m) {
    if (m < 3) {
        return 0.0;
    }
    const double length = n.Length();
    const double leg = p0.SquaredDistanceTo(p1);
    if (!(length > 0.0) || !(leg > 0.0)) {
        return 0.0;
    }
    // Signed distance of P2 from the plane through P0 with normal n.
    const double height = (p2 - p0).Dot(n) / length;
    return (static_cast<double>(m - 2) / static_cast<double>(m - 1)) * height / leg;
}

double CurvatureDifference(double k1, double k2, double* difference) {
    const double nullValue = CurvatureNullValue();
    if (difference != nullptr) {
        *difference = 0.0;
    }
    const double a = std::fabs(k1);
    const double b = std::fabs(k2);
    const double larger = std::max(a, b);
    const double gap = std::fabs(a - b);
    if (larger > nullValue && gap > nullValue) {
        if (difference != nullptr) {
            *difference = gap;
        }
        return gap / larger;
    }
    return 0.0;
}

double CurvatureDifference(double k1, double k2) { return CurvatureDifference(k1, k2, nullptr); }
