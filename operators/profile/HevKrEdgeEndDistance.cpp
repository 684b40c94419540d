#include "operators/profile/HevKrEdgeEndDistance.h"

#include "topology/HevKrTopEdge.h"

#include <cmath>
#include <limits>

namespace {

bool IsFinite(const Krx3DPoint& p) { return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]); }

// Both ends of the edge's space curve. The ends are evaluated at the ends of
// the edge's domain rather than read from the edge's own object, because a
// face's edge is a trim whose own curve lies in the surface's parameter plane.
bool EndsOf(const HevKrTopEdge* edge, Krx3DPoint ends[2]) {
    if (edge == nullptr || edge->GetEdgeImpl() == nullptr) {
        return false;
    }
    const double nan = std::numeric_limits<double>::quiet_NaN();
    double t0 = nan;
    double t1 = nan;
    edge->GetDomain(t0, t1);
    if (!std::isfinite(t0) || !std::isfinite(t1)) {
        return false;
    }
    HevKrTopEdge* evaluated = const_cast<HevKrTopEdge*>(edge);  // evaluation does not change the edge
    const double t[2] = {t0, t1};
    for (int k = 0; k < 2; ++k) {
        ends[k] = Krx3DPoint(nan, nan, nan);
        evaluated->Evaluate(t[k], ends[k]);
        if (!IsFinite(ends[k])) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool EdgeEndDistance(double& distance, const HevKrTopEdge* edgeA, const HevKrTopEdge* edgeB,
                     Krx3DPoint& junction) {
    Krx3DPoint a[2];
    Krx3DPoint b[2];
    if (!EndsOf(edgeA, a) || !EndsOf(edgeB, b)) {
        return false;
    }
    double best = std::numeric_limits<double>::infinity();
    int bestA = 0;
    int bestB = 0;
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j) {
            const double d = a[i].DistanceTo(b[j]);
            if (d < best) {
                best = d;
                bestA = i;
                bestB = j;
            }
        }
    }
    if (!std::isfinite(best)) {
        return false;
    }
    distance = best;
    junction = Krx3DPoint(0.5 * (a[bestA][0] + b[bestB][0]), 0.5 * (a[bestA][1] + b[bestB][1]),
                          0.5 * (a[bestA][2] + b[bestB][2]));
    return true;
}
