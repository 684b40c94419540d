// Surfaces for the chain tests: sheets z = h(x, y) with control points at the
// Greville positions, and a chain object whose continuity raising and edge
// measures can be scripted and whose pair operations are recorded.
#pragma once

#include "kernel/continuity/KrxC0ToGn.h"
#include "kernel/continuity/KrxNDiParsC0ToG1.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

namespace ChainTestSupport {

using Height = std::function<double(double, double)>;

inline KrxKnotVector Bezier(int order, double a = 0.0, double b = 1.0) { return KrxKnotVector(order, a, b, 0.001); }

// Cubic B-spline knots on [0, 1] with n control points, simple inner knots.
inline KrxKnotVector UniformCubic(int n) {
    std::vector<double> knots = {0.0};
    std::vector<int> mults = {4};
    for (int k = 1; k < n - 3; ++k) {
        knots.push_back(k / double(n - 3));
        mults.push_back(1);
    }
    knots.push_back(1.0);
    mults.push_back(4);
    return KrxKnotVector(4, static_cast<int>(knots.size()), knots.data(), mults.data());
}

// x runs from x0 to x1 over U, y from 0 to 1 over V; z = h(x, y) at the
// Greville position of each control point.
inline KrxNurbsDiPar Sheet(double x0, double x1, const KrxKnotVector& ku, const KrxKnotVector& kv, const Height& h) {
    std::vector<double> net;
    const double a = ku.GetFirstKnot(), b = ku.GetLastKnot();
    const double c = kv.GetFirstKnot(), d = kv.GetLastKnot();
    for (int i = 0; i < ku.GetNumberOfControlPoints(); ++i) {
        const double x = x0 + (x1 - x0) * (ku.GetGrevilleAbscissa(i) - a) / (b - a);
        for (int j = 0; j < kv.GetNumberOfControlPoints(); ++j) {
            const double y = (kv.GetGrevilleAbscissa(j) - c) / (d - c);
            net.insert(net.end(), {x, y, h(x, y)});
        }
    }
    return KrxNurbsDiPar(net, ku, kv, 3, false);
}

// Curved across x (and a little along y) with slope `slope` at x = x0.
inline Height Bent(double x0, double z0, double slope, double curvature) {
    return [=](double x, double y) {
        const double s = x - x0;
        return z0 + slope * s + curvature * s * s + 0.05 * y * y;
    };
}

inline bool SameNet(const KrxNurbsDiPar& a, const KrxNurbsDiPar& b) {
    const Krx3AxesArray& na = a.GetControlArray();
    const Krx3AxesArray& nb = b.GetControlArray();
    return na.GetCount() == nb.GetCount() &&
           std::memcmp(na.GetData(), nb.GetData(), sizeof(double) * static_cast<std::size_t>(na.GetCount())) == 0;
}

// The revision 210 with scripted collaborators. Every raising run is
// recorded; it runs the real raising only when asked, otherwise it applies
// `effect` (when set) and answers the next scripted code (the last one
// repeats; 1 when none). Edge and line measures are real, then replaced by
// the next scripted value while any are left.
class ScriptedChain : public KrxNDiParsC0ToG1210 {
public:
    using KrxNDiParsC0ToG1210::KrxNDiParsC0ToG1210;

    struct Raising {
        double w7, w8, w4, w5;
        const KrxNurbsDiPar* before;
        const KrxNurbsDiPar* after;
    };
    struct PairCall {
        const KrxNurbsDiPar* first;
        const KrxNurbsDiPar* second;
        int order;  // position among all recorded calls (pair and group)
    };

    std::vector<Raising> raisings;
    std::vector<int> codes;
    bool realEngine = false;
    std::function<void(KrxNurbsDiPar&, const Raising&)> effect;
    std::vector<double> edgeAngles;
    std::size_t edgeIndex = 0;
    std::vector<double> lineAngles;
    std::size_t lineIndex = 0;
    std::vector<PairCall> networkCalls;
    std::vector<PairCall> groupCalls;
    int callCounter = 0;

    double MakeNetworkG1(int& edgeFlag, KrxNurbsDiPar& first, KrxNurbsDiPar& second, int fixedSide, double* gap,
                         Krx3DPoint* worstPoint, const int* option, bool equaliseOrders) override {
        networkCalls.push_back({&first, &second, callCounter++});
        return KrxNDiParsC0ToG1210::MakeNetworkG1(edgeFlag, first, second, fixedSide, gap, worstPoint, option,
                                                  equaliseOrders);
    }

    bool IsG1(KrxNurbsDiPar& surface, const std::vector<double>& lines, double& angle, bool& noRestart) override {
        groupCalls.push_back({&surface, nullptr, callCounter++});
        return KrxNDiParsC0ToG1210::IsG1(surface, lines, angle, noRestart);
    }

    void MeasureDeviation(const KrxNurbsDiPar& surface, const std::vector<double>& lines, double& gap,
                          double& angle, Krx3DPoint* worstPoint) override {
        KrxNDiParsC0ToG1210::MeasureDeviation(surface, lines, gap, angle, worstPoint);
        if (lineIndex < lineAngles.size()) {
            angle = lineAngles[lineIndex++];
        }
    }

protected:
    int RunRaising(KrxC0ToGn& engine, KrxNurbsDiPar& surface, double w7, double w8, double w4, double w5,
                   const KrxNurbsDiPar* before, const KrxNurbsDiPar* after) override {
        const Raising r{w7, w8, w4, w5, before, after};
        raisings.push_back(r);
        if (realEngine) {
            return KrxNDiParsC0ToG1210::RunRaising(engine, surface, w7, w8, w4, w5, before, after);
        }
        if (effect) {
            effect(surface, r);
        }
        if (codes.empty()) {
            return 1;
        }
        const std::size_t i = std::min(raisings.size() - 1, codes.size() - 1);
        return codes[i];
    }

    bool MeasurePairEdge(KrxNurbsDiPar& first, KrxNurbsDiPar& second, double& gap, double& angle,
                         double& curvatureDifference, double* curvatureFirst, double* curvatureSecond,
                         Krx3DPoint* worstPoint) override {
        const bool ok = KrxNDiParsC0ToG1210::MeasurePairEdge(first, second, gap, angle, curvatureDifference,
                                                             curvatureFirst, curvatureSecond, worstPoint);
        if (edgeIndex < edgeAngles.size()) {
            angle = edgeAngles[edgeIndex++];
        }
        return ok;
    }
};

}  // namespace ChainTestSupport
