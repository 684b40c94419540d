#include "kernel/continuity/KrxEdgeDeviation.h"

#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/primitives/Krx2D.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/primitives/KrxFinite.h"
#include "kernel/queries/KrxDistanceQueries.h"
#include "kernel/queries/KrxGeometricUtilities.h"
#include "kernel/queries/KrxNormalProjOnCrv.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kBandLow = 0.4 * kPi / 180.0;
constexpr double kBandHigh = 0.5 * kPi / 180.0;
constexpr double kBandGuard = 1e-12;

// Parameters of the side whose boundary point lies nearest: the U-start side.
constexpr int kUStartSide = 1;

bool IsMeasurable(const KrxNurbsDiPar& s) {
    if (s.GetDimension() != 3 || s.GetNumberOfControlPointsU() < 2 || s.GetNumberOfControlPointsV() < 2) {
        return false;
    }
    const Krx3AxesArray& net = s.GetControlArray();
    if (net.GetData() == nullptr || !KrxAllFinite(net.GetData(), net.GetCount())) {
        return false;
    }
    const double ends[4] = {s.GetStartU(), s.GetEndU(), s.GetStartV(), s.GetEndV()};
    return KrxAllFinite(ends, 4);
}

void PointNormal(const KrxNurbsDiPar& s, double u, double v, Krx3DPoint& p, Krx3DVector& n) {
    const double uv[2] = {u, v};
    s.EvaluatePointNormalTo(uv, p, n);
}

double Lerp(double a, double b, double t) { return (1.0 - t) * a + t * b; }

// Window of the re-sampling around sample k of n, as running fractions.
bool RefinementWindow(int k, int n, double& low, double& high) {
    low = std::max((k - 1) / double(n - 1), 0.0);
    high = std::min((k + 1) / double(n - 1), 1.0);
    return high > low;
}

}  // namespace

bool KrxIsInRefinementBand(double angle) {
    return angle > kBandLow + kBandGuard && angle < kBandHigh - kBandGuard;
}

bool MeasureEdgeDeviation(KrxNurbsDiPar& first, KrxNurbsDiPar& second, double& gap, double& angle,
                          double& curvatureDifference, double* curvatureFirst, double* curvatureSecond,
                          Krx3DPoint* worstPoint, double* firstAngle, double* lastAngle, bool projectOnSecond,
                          bool fineSampling) {
    if (!IsMeasurable(first) || !IsMeasurable(second)) {
        gap = std::numeric_limits<double>::infinity();
        angle = 0.5 * kPi;
        return false;
    }
    const int n = fineSampling ? 41 : 15;
    const double uA = first.GetEndU();
    const double uB = second.GetStartU();
    const double vA0 = first.GetStartV(), vA1 = first.GetEndV();
    const double vB0 = second.GetStartV(), vB1 = second.GetEndV();
    const Krx2DVector acrossEdge(1.0, 0.0);

    double maxGap = 0.0;
    double maxAngle = -1.0;
    int worst = 0;
    Krx3DPoint worstAt;
    double maxDifference = 0.0;
    double maxCurvatureA = 0.0;
    double maxCurvatureB = 0.0;
    double angleAtStart = 0.0;
    double angleAtEnd = 0.0;
    for (int i = 0; i < n; ++i) {
        const double t = i / double(n - 1);
        const double uvA[2] = {uA, Lerp(vA0, vA1, t)};
        double uvB[2] = {uB, Lerp(vB0, vB1, t)};
        Krx3DPoint pA, pB;
        Krx3DVector nA, nB;
        PointNormal(first, uvA[0], uvA[1], pA, nA);
        if (projectOnSecond) {
            double foot[2] = {uvB[0], uvB[1]};
            if (PointBoundaryDistance(kUStartSide, &second, pA, foot, 0) >= 0.0) {
                uvB[0] = foot[0];
                uvB[1] = foot[1];
            }
        }
        PointNormal(second, uvB[0], uvB[1], pB, nB);
        maxGap = std::max(maxGap, pA.DistanceTo(pB));
        const double a = nA.LineAngleTo(nB);
        if (a > maxAngle) {
            maxAngle = a;
            worst = i;
            worstAt = pA;
        }
        if (i == 0) {
            angleAtStart = a;
        }
        if (i == n - 1) {
            angleAtEnd = a;
        }
        const double cA = first.NormalCurvatureInDirection(uvA, acrossEdge);
        const double cB = second.NormalCurvatureInDirection(uvB, acrossEdge);
        maxDifference = std::max(maxDifference, CurvatureDifference(cA, cB));
        maxCurvatureA = std::max(maxCurvatureA, std::fabs(cA));
        maxCurvatureB = std::max(maxCurvatureB, std::fabs(cB));
    }

    double low = 0.0, high = 0.0;
    if (KrxIsInRefinementBand(maxAngle) && RefinementWindow(worst, n, low, high)) {
        for (int i = 0; i < n; ++i) {
            const double t = Lerp(low, high, i / double(n - 1));
            Krx3DPoint pA, pB;
            Krx3DVector nA, nB;
            PointNormal(first, uA, Lerp(vA0, vA1, t), pA, nA);
            PointNormal(second, uB, Lerp(vB0, vB1, t), pB, nB);
            const double theta = nA.AngleTo(nB);
            const double a = std::min(theta, std::fabs(kPi - theta));
            if (a > maxAngle) {
                maxAngle = a;
                worstAt = pA;
            }
            maxGap = std::max(maxGap, pA.DistanceTo(pB));
        }
    }

    gap = maxGap;
    angle = maxAngle;
    curvatureDifference = maxDifference;
    if (curvatureFirst != nullptr) {
        *curvatureFirst = maxCurvatureA;
    }
    if (curvatureSecond != nullptr) {
        *curvatureSecond = maxCurvatureB;
    }
    if (worstPoint != nullptr) {
        *worstPoint = worstAt;
    }
    if (firstAngle != nullptr) {
        *firstAngle = angleAtStart;
    }
    if (lastAngle != nullptr) {
        *lastAngle = angleAtEnd;
    }
    return true;
}

namespace {

// One side of a surface: the fixed parameter, the running range, and how a
// running parameter becomes (u, v).
struct Side {
    bool alongV = false;  // constant u, running along V
    double fixed = 0.0;
    double start = 0.0;
    double end = 0.0;

    void At(double running, double* uv) const {
        uv[0] = alongV ? fixed : running;
        uv[1] = alongV ? running : fixed;
    }
};

Side MakeSide(const KrxNurbsDiPar& s, bool alongV, bool atLast) {
    Side side;
    side.alongV = alongV;
    if (alongV) {
        side.fixed = atLast ? s.GetEndU() : s.GetStartU();
        side.start = s.GetStartV();
        side.end = s.GetEndV();
    } else {
        side.fixed = atLast ? s.GetEndV() : s.GetStartV();
        side.start = s.GetStartU();
        side.end = s.GetEndU();
    }
    return side;
}

}  // namespace

bool MeasureSideDeviation(KrxNurbsDiPar& first, KrxNurbsDiPar& second, int firstAtEnd, int secondAtStart,
                          int firstAlongV, int secondAlongV, double& gap, double& angle, bool projectOnSecond) {
    if (!IsMeasurable(first) || !IsMeasurable(second)) {
        gap = std::numeric_limits<double>::infinity();
        angle = kPi;
        return false;
    }
    const int n = 15;
    const Side sideA = MakeSide(first, firstAlongV == 1, firstAtEnd == 1);
    Side sideB = MakeSide(second, secondAlongV == 1, secondAtStart != 1);

    HevKrRefPtr<KrxNurbsMonoForm> sideCurve;
    if (projectOnSecond) {
        sideCurve = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(second.GetIsoCurve(sideB.fixed, sideB.alongV));
    }

    double uv[2];
    sideA.At(sideA.start, uv);
    Krx3DPoint startA;
    first.EvaluatePointTo(uv, startA);
    sideB.At(sideB.start, uv);
    Krx3DPoint startB, endB;
    second.EvaluatePointTo(uv, startB);
    sideB.At(sideB.end, uv);
    second.EvaluatePointTo(uv, endB);
    if (endB.DistanceTo(startA) < startA.DistanceTo(startB) - 0.001) {
        std::swap(sideB.start, sideB.end);
    }

    KrxNormalProjOnCrv projector;
    if (sideCurve) {
        projector.SetCurve(sideCurve.Get());
    }
    double maxGap = 0.0;
    double maxAngle = -1.0;
    int worst = 0;
    for (int i = 0; i < n; ++i) {
        const double t = i / double(n - 1);
        double uvA[2], uvB[2];
        sideA.At(Lerp(sideA.start, sideA.end, t), uvA);
        Krx3DPoint pA, pB;
        Krx3DVector nA, nB;
        PointNormal(first, uvA[0], uvA[1], pA, nA);
        double running = Lerp(sideB.start, sideB.end, t);
        if (sideCurve) {
            double foot = running;
            if (projector.ProjectPointFrom(pA, foot) && std::isfinite(foot)) {
                running = foot;
            }
        }
        sideB.At(running, uvB);
        PointNormal(second, uvB[0], uvB[1], pB, nB);
        maxGap = std::max(maxGap, pA.DistanceTo(pB));
        const double a = nA.AngleTo(nB);
        if (a > maxAngle) {
            maxAngle = a;
            worst = i;
        }
    }

    double low = 0.0, high = 0.0;
    if (KrxIsInRefinementBand(maxAngle) && RefinementWindow(worst, n, low, high)) {
        for (int i = 0; i < n; ++i) {
            const double t = Lerp(low, high, i / double(n - 1));
            double uvA[2], uvB[2];
            sideA.At(Lerp(sideA.start, sideA.end, t), uvA);
            sideB.At(Lerp(sideB.start, sideB.end, t), uvB);
            Krx3DPoint pA, pB;
            Krx3DVector nA, nB;
            PointNormal(first, uvA[0], uvA[1], pA, nA);
            PointNormal(second, uvB[0], uvB[1], pB, nB);
            maxAngle = std::max(maxAngle, nA.AngleTo(nB));
            maxGap = std::max(maxGap, pA.DistanceTo(pB));
        }
    }
    gap = maxGap;
    angle = maxAngle;
    return true;
}
