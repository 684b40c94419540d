// Curve fairing at equal maximal deviation: our KrxSmoothCurve against
// OpenCASCADE's variational smoothing on the same points, order 4 (degree 3)
// on both sides.
//
// Per case: a noisy cubic input curve is faired by ours at a tolerance tau
// (knot reduction on, order kept at 4, inner knots C2, version 10: the end
// points are kept, as the peer's passing points are). Its deviation d is
// measured independently of both fitters, as the largest brute-force
// distance of the sample points (5c - 3 points of the input, spread over its
// Greville abscissae) from the result. The peer gets the same sample points
// with Tol3D = d and is run over a sweep of its three criterion weights
// (length, curvature, torsion; 5 x 5 x 5 values); its fairest result whose
// independently measured deviation is within d is kept. Two peer variants:
// "peerAPI" is GeomAPI_PointsToBSpline with smoothing weights (that
// interface parametrises the points itself; it takes no parameters), and
// "peerVar" is the engine under it, AppDef_Variational, given our sample
// parameters, the same points and the end points as passing points. The
// peer's variational fit at degree 3 only runs with C1 continuity (C2 needs
// degree 5 there, and the C2 request is refused), so the peer's curves are
// C1 cubics.
// Compared: control points, fairness (the integral over arc length of the
// squared third derivative by arc length, free of the parametrisation so
// both fitters compare), and the time of one fit (ours: the whole smoothing
// call; peer: one fit at its kept weights, the sweep not counted). Also
// printed: the peer's fairest result with no more control points than ours.
// Goal: no more control points and no less fair (fairness value not above
// the peer's) at equal deviation.
#include <benchmark/benchmark.h>

#include "bench/BenchTable.h"

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/fitting/KrxSmoothCurve.h"
#include "kernel/fitting/tests/KrxSmoothCurveMeasures.h"
#include "testing/KrxCurveBruteForce.h"
#include "testing/KrxTestCurves.h"

#include <AppDef_MultiLine.hxx>
#include <AppDef_Variational.hxx>
#include <AppParCurves_ConstraintCouple.hxx>
#include <AppParCurves_HArray1OfConstraintCouple.hxx>
#include <AppParCurves_MultiBSpCurve.hxx>
#include <GeomAPI_PointsToBSpline.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_HArray1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using Curve = HevKrRefPtr<KrxNurbsMonoForm>;
namespace M = KrxSmoothCurveMeasures;

struct Case {
    const char* name;
    int controlPoints;
    double noise;
    double tolerance;
    // Shape of the underlying curve at s in [0, 1].
    std::function<void(double, double*)> shape;
};

const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        {"arc", 20, 0.03, 0.10,
         [](double s, double* p) {
             p[0] = 10.0 * std::cos(2.0 * s);
             p[1] = 10.0 * std::sin(2.0 * s);
             p[2] = 3.0 * s * s;
         }},
        {"helix", 40, 0.01, 0.05,
         [](double s, double* p) {
             p[0] = 5.0 * std::cos(9.0 * s);
             p[1] = 5.0 * std::sin(9.0 * s);
             p[2] = 8.0 * s;
         }},
        {"wave", 30, 0.02, 0.05,
         [](double s, double* p) {
             p[0] = 20.0 * s;
             p[1] = 2.0 * std::sin(6.0 * s);
             p[2] = 1.0 * std::cos(4.0 * s);
         }},
        {"bend", 30, 0.005, 0.02,
         [](double s, double* p) {
             // A long straight run into a tight bend.
             const double x = 12.0 * s - 6.0;
             p[0] = x;
             p[1] = std::log(std::cosh(2.0 * x)) / 2.0;
             p[2] = 0.3 * s;
         }},
        {"arc-fine", 60, 0.002, 0.01,
         [](double s, double* p) {
             p[0] = 10.0 * std::cos(2.5 * s);
             p[1] = 10.0 * std::sin(2.5 * s);
             p[2] = 2.0 * s;
         }},
    };
    return cases;
}

Curve NoisyInput(const Case& c) {
    std::mt19937 rng(11);
    std::normal_distribution<double> gauss(0.0, 1.0);
    std::vector<double> points;
    for (int k = 0; k < c.controlPoints; ++k) {
        double p[3];
        c.shape(static_cast<double>(k) / (c.controlPoints - 1), p);
        if (k > 0 && k < c.controlPoints - 1) {
            for (double& x : p) {
                x += c.noise * gauss(rng);
            }
        }
        points.insert(points.end(), {p[0], p[1], p[2]});
    }
    return KrxTestCurves::Polynomial(points, 4);
}

// Knot reduction on, order kept at 4, inner knots C2; version 10 keeps the
// end points only, as the peer's passing points do.
Curve SmoothOurs(const KrxNurbsMonoForm& input, double tolerance, double* reachedWeight = nullptr) {
    Curve in = Curve::Adopt(new KrxNurbsMonoForm(input));
    Curve out = Curve::Adopt(new KrxNurbsMonoForm(input));
    KrxSmoothCurve smoother;
    smoother.Smooth(in.Get(), out.Get(), tolerance, 1, 4, 2, 10);
    if (reachedWeight != nullptr) {
        *reachedWeight = smoother.GetReachedSmoothingWeight();
    }
    return out;
}

// ---- the peer

struct PeerInput {
    TColgp_Array1OfPnt points;
    Handle(TColStd_HArray1OfReal) parameters;
    PeerInput(const std::vector<double>& xyz, const std::vector<double>& t)
        : points(1, static_cast<int>(t.size())), parameters(new TColStd_HArray1OfReal(1, static_cast<int>(t.size()))) {
        for (int i = 0; i < static_cast<int>(t.size()); ++i) {
            points.SetValue(i + 1, gp_Pnt(xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]));
            parameters->SetValue(i + 1, t[static_cast<std::size_t>(i)]);
        }
    }
};

Handle(Geom_BSplineCurve) PeerAPI(const PeerInput& in, double w1, double w2, double w3, double tol3d) {
    try {
        GeomAPI_PointsToBSpline fit(in.points, w1, w2, w3, 3, GeomAbs_C1, tol3d);
        if (!fit.IsDone()) {
            return Handle(Geom_BSplineCurve)();
        }
        return fit.Curve();
    } catch (const Standard_Failure&) {
        return Handle(Geom_BSplineCurve)();
    }
}

Handle(Geom_BSplineCurve) PeerVariational(const PeerInput& in, double w1, double w2, double w3, double tol3d) {
    try {
        const int n = in.points.Length();
        AppDef_MultiLine line(in.points);
        Handle(AppParCurves_HArray1OfConstraintCouple) ends = new AppParCurves_HArray1OfConstraintCouple(1, 2);
        ends->SetValue(1, AppParCurves_ConstraintCouple(1, AppParCurves_PassPoint));
        ends->SetValue(2, AppParCurves_ConstraintCouple(n, AppParCurves_PassPoint));
        AppDef_Variational fit(line, 1, n, ends, 3, 100, GeomAbs_C1, Standard_False, Standard_True, tol3d, 2);
        fit.SetParameters(in.parameters);
        fit.SetCriteriumWeight(w1, w2, w3);
        fit.Approximate();
        if (!fit.IsDone()) {
            return Handle(Geom_BSplineCurve)();
        }
        const AppParCurves_MultiBSpCurve result = fit.Value();
        TColgp_Array1OfPnt poles(1, result.NbPoles());
        result.Curve(1, poles);
        return new Geom_BSplineCurve(poles, result.Knots(), result.Multiplicities(), result.Degree());
    } catch (const Standard_Failure&) {
        return Handle(Geom_BSplineCurve)();
    }
}

// Largest brute-force distance of the points from a peer curve.
double PeerDeviation(const std::vector<double>& xyz, const Handle(Geom_BSplineCurve)& c) {
    const double a = c->FirstParameter();
    const double b = c->LastParameter();
    double worst = 0.0;
    for (std::size_t i = 0; i + 2 < xyz.size(); i += 3) {
        const gp_Pnt p(xyz[i], xyz[i + 1], xyz[i + 2]);
        worst = std::max(worst, KrxCurveBruteForce::BruteMinimum([&](double t) { return c->Value(t).Distance(p); },
                                                                  a, b, 400));
    }
    return worst;
}

double PeerFairness(const Handle(Geom_BSplineCurve)& c) {
    std::vector<double> breaks;
    for (int i = 1; i <= c->NbKnots(); ++i) {
        breaks.push_back(c->Knot(i));
    }
    return M::Fairness(
        [&](double t, double* d1, double* d2, double* d3) {
            gp_Pnt p;
            gp_Vec v1, v2, v3;
            c->D3(t, p, v1, v2, v3);
            d1[0] = v1.X(), d1[1] = v1.Y(), d1[2] = v1.Z();
            d2[0] = v2.X(), d2[1] = v2.Y(), d2[2] = v2.Z();
            d3[0] = v3.X(), d3[1] = v3.Y(), d3[2] = v3.Z();
        },
        breaks);
}

// ---- figures, computed once before the timed runs

struct PeerChoice {
    bool found = false;
    double w[3] = {0.0, 0.0, 0.0};
    int controlPoints = 0;
    double fairness = 0.0;
    double deviation = 0.0;
    int tried = 0;
    int within = 0;
    // The fairest result within d with no more control points than ours.
    bool foundAtCount = false;
    int controlPointsAtCount = 0;
    double fairnessAtCount = 0.0;
};

struct Figures {
    int inputControlPoints = 0;
    int controlPoints = 0;
    int knots = 0;
    double deviation = 0.0;
    double fairness = 0.0;
    double inputFairness = 0.0;
    double reachedWeight = 0.0;
    PeerChoice api;
    PeerChoice variational;
};

std::map<std::string, Figures>& AllFigures() {
    static std::map<std::string, Figures> figures;
    return figures;
}

PeerChoice Sweep(const std::function<Handle(Geom_BSplineCurve)(double, double, double, double)>& fit,
                 const std::vector<double>& xyz, double d, int ourCount) {
    static const double weights[] = {1e-4, 1e-3, 1e-2, 1e-1, 1.0};
    PeerChoice best;
    for (double w1 : weights) {
        for (double w2 : weights) {
            for (double w3 : weights) {
                ++best.tried;
                Handle(Geom_BSplineCurve) c = fit(w1, w2, w3, d);
                if (c.IsNull()) {
                    continue;
                }
                const double dev = PeerDeviation(xyz, c);
                if (!(dev <= d)) {
                    continue;
                }
                ++best.within;
                const double f = PeerFairness(c);
                if (c->NbPoles() <= ourCount && (!best.foundAtCount || f < best.fairnessAtCount)) {
                    best.foundAtCount = true;
                    best.controlPointsAtCount = c->NbPoles();
                    best.fairnessAtCount = f;
                }
                if (!best.found || f < best.fairness) {
                    best.found = true;
                    best.w[0] = w1;
                    best.w[1] = w2;
                    best.w[2] = w3;
                    best.controlPoints = c->NbPoles();
                    best.fairness = f;
                    best.deviation = dev;
                }
            }
        }
    }
    return best;
}

void ComputeFigures() {
    for (const Case& c : Cases()) {
        Curve input = NoisyInput(c);
        double reached = 0.0;
        Curve ours = SmoothOurs(*input, c.tolerance, &reached);
        const std::vector<double> xyz = M::SamplePoints(*input);
        const std::vector<double> t = M::SampleParameters(input->GetKnotVectorConst());
        Figures f;
        f.inputControlPoints = input->GetNumberOfControlPoints();
        f.controlPoints = ours->GetNumberOfControlPoints();
        f.knots = ours->GetKnotVectorConst().GetNumberOfKnots();
        f.deviation = M::MaxDistance(xyz, *ours);
        f.fairness = M::Fairness(*ours);
        f.inputFairness = M::Fairness(*input);
        f.reachedWeight = reached;
        const PeerInput in(xyz, t);
        f.api = Sweep([&](double a, double b, double e, double tol) { return PeerAPI(in, a, b, e, tol); }, xyz,
                      f.deviation, f.controlPoints);
        f.variational = Sweep(
            [&](double a, double b, double e, double tol) { return PeerVariational(in, a, b, e, tol); }, xyz,
            f.deviation, f.controlPoints);
        AllFigures()[c.name] = f;
    }
}

// ---- timed runs

void BM_Ours(benchmark::State& state, const Case* c) {
    Curve input = NoisyInput(*c);
    for (auto _ : state) {
        Curve out = SmoothOurs(*input, c->tolerance);
        benchmark::DoNotOptimize(out.Get());
    }
}

void BM_Peer(benchmark::State& state, const Case* c, bool variational) {
    Curve input = NoisyInput(*c);
    const std::vector<double> xyz = M::SamplePoints(*input);
    const std::vector<double> t = M::SampleParameters(input->GetKnotVectorConst());
    const PeerInput in(xyz, t);
    const Figures& f = AllFigures()[c->name];
    const PeerChoice& choice = variational ? f.variational : f.api;
    if (!choice.found) {
        state.SkipWithError("no peer result within the deviation");
        return;
    }
    for (auto _ : state) {
        Handle(Geom_BSplineCurve) curve = variational
                                              ? PeerVariational(in, choice.w[0], choice.w[1], choice.w[2], f.deviation)
                                              : PeerAPI(in, choice.w[0], choice.w[1], choice.w[2], f.deviation);
        benchmark::DoNotOptimize(curve.get());
    }
}

class SmoothingTable : public BenchTableReporter {
public:
    SmoothingTable() : BenchTableReporter(Clock::Real, true) {}

    void PrintTable() const override {
        std::printf("\nCurve fairing at equal deviation (order 4: ours C2, peer C1; time in microseconds per fit)\n");
        std::printf("%-9s %4s %9s | %-7s %4s %5s %10s %10s %6s %9s %9s %6s  %s\n", "case", "in", "d", "peer", "cp",
                    "cp/p", "fair", "fairPeer", "f/p", "time", "timePeer", "t/p", "peer weights (dev)");
        for (const Case& c : Cases()) {
            const auto it = AllFigures().find(c.name);
            if (it == AllFigures().end()) {
                continue;
            }
            const Figures& f = it->second;
            const double* ours = TimeOf(std::string("ours/") + c.name);
            for (int v = 0; v < 2; ++v) {
                const PeerChoice& p = v == 0 ? f.api : f.variational;
                const char* label = v == 0 ? "peerAPI" : "peerVar";
                const double* peer = TimeOf(std::string(label) + "/" + c.name);
                std::printf("%-9s %4d %9.3g | %-7s %4d ", c.name, f.inputControlPoints, f.deviation, label,
                            f.controlPoints);
                if (p.found) {
                    std::printf("%5.2f %10.4g %10.4g %6.2f", static_cast<double>(f.controlPoints) / p.controlPoints,
                                f.fairness, p.fairness, f.fairness / p.fairness);
                } else {
                    std::printf("%5s %10.4g %10s %6s", "-", f.fairness, "-", "-");
                }
                const double ourTime = ours != nullptr ? *ours : -1.0;
                const double peerTime = peer != nullptr ? *peer : -1.0;
                std::printf(" %9.1f %9.1f", ourTime, peerTime);
                if (ourTime > 0.0 && peerTime > 0.0) {
                    std::printf(" %6.2f", ourTime / peerTime);
                } else {
                    std::printf(" %6s", "-");
                }
                if (p.found) {
                    std::printf("  cp %d, w %.0e %.0e %.0e (%.3g; %d of %d within d)", p.controlPoints, p.w[0],
                                p.w[1], p.w[2], p.deviation, p.within, p.tried);
                    if (p.foundAtCount) {
                        std::printf("; at <= %d cp: %d cp, fair %.4g, f/p %.2f\n", f.controlPoints,
                                    p.controlPointsAtCount, p.fairnessAtCount, f.fairness / p.fairnessAtCount);
                    } else {
                        std::printf("; none at <= %d cp\n", f.controlPoints);
                    }
                } else {
                    std::printf("  none of %d within d\n", p.tried);
                }
            }
            std::printf("%-9s      tau %.3g, input fairness %.4g, ours %d distinct knots, reached weight %.4g\n", "",
                        c.tolerance, f.inputFairness, f.knots, f.reachedWeight);
        }
        std::printf("cp/p, f/p, t/p: ours over the peer's (goal cp/p <= 1 and f/p <= 1 at equal deviation).\n");
    }
};

}  // namespace

int main(int argc, char** argv) {
    ComputeFigures();
    for (const Case& c : Cases()) {
        benchmark::RegisterBenchmark((std::string("ours/") + c.name).c_str(), BM_Ours, &c)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((std::string("peerAPI/") + c.name).c_str(), BM_Peer, &c, false)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((std::string("peerVar/") + c.name).c_str(), BM_Peer, &c, true)
            ->Unit(benchmark::kMicrosecond);
    }
    SmoothingTable reporter;
    return RunBenchmarksWithTable(argc, argv, reporter);
}
