// How well two surfaces meet along a boundary they share: the largest gap
// and the largest normal angle over samples of one surface's boundary.
//
// The samples sit at the inner knots and the span middles of the sampled
// boundary, so every span is looked at in its middle and at both of its
// ends except the corners, where the neighbouring boundaries meet and the
// comparison says nothing about this boundary alone.
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include "kernel/curves/KrxNurbsMonoForm.h"

#include <cmath>
#include <vector>

namespace {

// The running knot vector of a side and the fixed parameter of the other
// direction. Side 0 U start, 1 V start, 2 V end, 3 U end.
bool SideFrame(const KrxNurbsDiPar& s, int side, bool& runsAlongV, double& fixed) {
    switch (side) {
        case 0:
            runsAlongV = true;
            fixed = s.GetStartU();
            return true;
        case 1:
            runsAlongV = false;
            fixed = s.GetStartV();
            return true;
        case 2:
            runsAlongV = false;
            fixed = s.GetEndV();
            return true;
        case 3:
            runsAlongV = true;
            fixed = s.GetEndU();
            return true;
        default:
            return false;
    }
}

bool Finite(const Krx3DPoint& p) {
    return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]);
}

}  // namespace

bool KrxNurbsDiPar::CompareAlongBoundary(int side, const KrxNurbsDiPar& other, int otherSide, double& maxDistance,
                                         double& maxAngle, int flags) const {
    maxDistance = -1.0;
    maxAngle = -1.0;
    bool alongV = false;
    bool otherAlongV = false;
    double fixed = 0.0;
    double otherFixed = 0.0;
    if (!SideFrame(*this, side, alongV, fixed) || !SideFrame(other, otherSide, otherAlongV, otherFixed)) {
        return false;
    }
    if (GetDimension() != 3 || other.GetDimension() != 3) {
        return false;
    }
    const std::vector<double>& knots = (alongV ? GetKnotVectorV() : GetKnotVectorU()).GetKnots();
    if (knots.size() < 2) {
        return false;
    }
    HevKrRefPtr<KrxNurbsMonoForm> otherBoundary = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(
        other.GetBoundaryCurve(otherSide));
    if (!otherBoundary) {
        return false;
    }
    const bool unoriented = (flags & kCompareUnorientedNormals) != 0;
    double largestGap = 0.0;
    double largestAngle = 0.0;
    const std::size_t spans = knots.size() - 1;
    for (std::size_t k = 1; k < 2 * spans; ++k) {
        const std::size_t i = k / 2;
        const double t = (k % 2 == 0) ? knots[i] : 0.5 * (knots[i] + knots[i + 1]);
        const double uv[2] = {alongV ? fixed : t, alongV ? t : fixed};
        Krx3DPoint p;
        Krx3DVector n;
        EvaluatePointNormalTo(uv, p, n);
        if (!Finite(p) || !(n.Length() > 0.5)) {
            return false;
        }
        double foot = std::nan("");
        otherBoundary->ClosestParameter(p, foot);
        if (!std::isfinite(foot)) {
            return false;
        }
        const double otherUV[2] = {otherAlongV ? otherFixed : foot, otherAlongV ? foot : otherFixed};
        Krx3DPoint q;
        Krx3DVector m;
        other.EvaluatePointNormalTo(otherUV, q, m);
        if (!Finite(q) || !(m.Length() > 0.5)) {
            return false;
        }
        const double gap = p.DistanceTo(q);
        const double angle = unoriented ? n.LineAngleTo(m) : n.AngleTo(m);
        if (!std::isfinite(gap) || !std::isfinite(angle)) {
            return false;
        }
        if (gap > largestGap) {
            largestGap = gap;
        }
        if (angle > largestAngle) {
            largestAngle = angle;
        }
    }
    maxDistance = largestGap;
    maxAngle = largestAngle;
    return true;
}
