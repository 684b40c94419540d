// Which parameter direction of a support face a run of foot points follows,
// from the points' (u, v) box against the face's parameter box.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "kernel/primitives/Krx2D.h"
#include "operators/base/HevKrSupportPreparation.h"
#include "topology/HevKrTopFace.h"

namespace {

constexpr double kSupportDirectionTolerance = 0.001;

// +1 when the values only grow, -1 when they only fall (steps within the
// tolerance ignored), 0 otherwise.
int SupportDirectionTrend(const std::vector<std::pair<double, double>>& points, bool useU) {
    bool up = false;
    bool down = false;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const double d = useU ? points[i].first - points[i - 1].first : points[i].second - points[i - 1].second;
        if (d > kSupportDirectionTolerance) up = true;
        if (d < -kSupportDirectionTolerance) down = true;
    }
    return up == down ? 0 : (up ? 1 : -1);
}

}  // namespace

int DetectSupportParameterDirection(const std::vector<std::pair<double, double>>& points,
                                    const HevKrRefPtr<HevKrTopFace>& face, bool* iso, int* side) {
    if (iso != nullptr) *iso = false;
    if (side != nullptr) *side = -1;
    if (points.size() < 2 || !face) {
        return -1;
    }
    const std::size_t n = points.size();
    if (n > 3) {
        const double a[2] = {points[1].first - points[0].first, points[1].second - points[0].second};
        const double b[2] = {points[n - 1].first - points[n - 2].first, points[n - 1].second - points[n - 2].second};
        if (a[0] * b[0] + a[1] * b[1] < 0.0) {
            return -2;
        }
    }
    double u0 = points[0].first;
    double u1 = u0;
    double v0 = points[0].second;
    double v1 = v0;
    for (const auto& p : points) {
        u0 = std::min(u0, p.first);
        u1 = std::max(u1, p.first);
        v0 = std::min(v0, p.second);
        v1 = std::max(v1, p.second);
    }
    Krx2DBox box;
    face->GetParameterBox(box);
    double bu0 = 0.0;
    double bu1 = 0.0;
    double bv0 = 0.0;
    double bv1 = 0.0;
    box.Get(bu0, bu1, bv0, bv1);
    const double t = kSupportDirectionTolerance;
    auto sideOf = [&](double value, double start, double end) {
        if (std::fabs(value - std::min(start, end)) <= t) return 0;
        if (std::fabs(value - std::max(start, end)) <= t) return 1;
        return -1;
    };
    // A run of constant u follows v, one of constant v follows u.
    if (u1 - u0 <= t && v1 - v0 > t) {
        if (iso != nullptr) *iso = true;
        if (side != nullptr) *side = sideOf(0.5 * (u0 + u1), bu0, bu1);
        return 0;
    }
    if (v1 - v0 <= t && u1 - u0 > t) {
        if (iso != nullptr) *iso = true;
        if (side != nullptr) *side = sideOf(0.5 * (v0 + v1), bv0, bv1);
        return 1;
    }
    // Otherwise the direction that changes monotonically over the larger
    // share of the face's box.
    const double width = std::max(std::fabs(bu1 - bu0), t);
    const double height = std::max(std::fabs(bv1 - bv0), t);
    const double shareU = (u1 - u0) / width;
    const double shareV = (v1 - v0) / height;
    const int trendU = SupportDirectionTrend(points, true);
    const int trendV = SupportDirectionTrend(points, false);
    if (trendU != 0 && (trendV == 0 || shareU >= shareV)) return 1;
    if (trendV != 0) return 0;
    return -1;
}
