// Sweep fitting: our fit of a swept profile (KrxDiParFitting in sweep mode)
// against OpenCASCADE's GeomFill_Sweep approximation of the same sweep at
// the same tolerance. The sweep turns a cubic B-spline profile about the z
// axis along a circular arc of radius 4 (the profile plane contains the
// axis): ours from a frame table of the arc, the peer from the arc with its
// Frenet trihedron (which for a circle about z is the same moving frame) and
// the profile as a uniform section, without the particular-case shortcut, so
// that both approximate. Reported per case: control net size, the largest
// position error measured independently on a dense parameter grid (against
// the exact sweep point at the same parameters, and as the distance to the
// exact surface of revolution), and the time of one fit. The peer runs with
// its default degree limit along the path (10) and, like ours, with cubics
// ("peer3"). A like-for-like harness, not a goal.
#include <benchmark/benchmark.h>

#include "bench/BenchTable.h"

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/fitting/KrxDiParFitting.h"
#include "kernel/fitting/KrxInterpol.h"
#include "kernel/queries/KrxEvalSweep.h"
#include "kernel/queries/KrxNurbsProfile.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "testing/KrxGoldenSection.h"
#include "testing/KrxTestCurves.h"

#include <GeomAdaptor_Curve.hxx>
#include <GeomFill_CurveAndTrihedron.hxx>
#include <GeomFill_Frenet.hxx>
#include <GeomFill_Sweep.hxx>
#include <GeomFill_UniformSection.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_Circle.hxx>
#include <Geom_Surface.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <gp_Ax2.hxx>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double kRadius = 4.0;
// Profile control points in the profile plane: x away from the axis, y along
// it. Cubic, knots 0, 0.5, 1 (five control points).
const double kProfile[5][2] = {{0.0, 0.0}, {1.0, 2.0}, {2.0, -1.0}, {3.0, 1.0}, {-2.0, 0.5}};

struct Case {
    double angle;
    double tolerance;
};

std::vector<Case> AllCases() {
    std::vector<Case> cases;
    for (double angle : {2.0, 6.0}) {
        for (double tolerance : {1e-3, 1e-5, 1e-7}) {
            cases.push_back({angle, tolerance});
        }
    }
    return cases;
}

std::string CaseName(const Case& c) {
    char text[64];
    std::snprintf(text, sizeof(text), "/angle%.0f/tol%.0e", c.angle, c.tolerance);
    return text;
}

KrxKnotVector ProfileKnots() {
    const double knots[3] = {0.0, 0.5, 1.0};
    const int mult[3] = {4, 1, 4};
    return KrxKnotVector(4, 3, knots, mult);
}

// The peer's section: the profile in the frame (N, B, T) of the Frenet
// trihedron, N pointing to the axis, so its x is the profile's negated.
Handle(Geom_BSplineCurve) PeerSection() {
    TColgp_Array1OfPnt poles(1, 5);
    for (int i = 0; i < 5; ++i) {
        poles.SetValue(i + 1, gp_Pnt(-kProfile[i][0], kProfile[i][1], 0.0));
    }
    TColStd_Array1OfReal knots(1, 3);
    TColStd_Array1OfInteger mults(1, 3);
    knots.SetValue(1, 0.0);
    knots.SetValue(2, 0.5);
    knots.SetValue(3, 1.0);
    mults.SetValue(1, 4);
    mults.SetValue(2, 1);
    mults.SetValue(3, 4);
    return new Geom_BSplineCurve(poles, knots, mults, 3);
}

// The exact sweep, evaluated independently of both fits: the profile point
// (from the peer's section curve) turned about z by the angle.
class ExactSweep {
public:
    ExactSweep() : m_section(PeerSection()) {
        for (int i = 0; i <= kSamples; ++i) {
            double r, z;
            Profile(static_cast<double>(i) / kSamples, r, z);
            m_r.push_back(r);
            m_z.push_back(z);
        }
    }
    // Radius from the axis and height of the profile point at s.
    void Profile(double s, double& r, double& z) const {
        const gp_Pnt p = m_section->Value(s);
        r = kRadius - p.X();
        z = p.Y();
    }
    void Point(double angle, double s, double* q) const {
        double r, z;
        Profile(s, r, z);
        q[0] = r * std::cos(angle);
        q[1] = r * std::sin(angle);
        q[2] = z;
    }
    // Distance of q to the surface of revolution: in the (r, z) half plane,
    // to the profile curve (dense scan, then golden section).
    double DistanceToSurface(const double* q) const {
        const double r = std::hypot(q[0], q[1]);
        const double z = q[2];
        int best = 0;
        double bestD = 1e300;
        for (int i = 0; i <= kSamples; ++i) {
            const double d = std::hypot(r - m_r[static_cast<size_t>(i)], z - m_z[static_cast<size_t>(i)]);
            if (d < bestD) {
                bestD = d;
                best = i;
            }
        }
        const auto dist = [&](double s) {
            double pr, pz;
            Profile(s, pr, pz);
            return std::hypot(r - pr, z - pz);
        };
        const double a = std::max(0.0, (best - 1.0) / kSamples);
        const double b = std::min(1.0, (best + 1.0) / kSamples);
        return std::min(bestD, KrxGoldenSection::RefinedMinimum(dist, a, b, 50));
    }

private:
    static constexpr int kSamples = 400;
    Handle(Geom_BSplineCurve) m_section;
    std::vector<double> m_r;
    std::vector<double> m_z;
};

const ExactSweep& Exact() {
    static const ExactSweep exact;
    return exact;
}

// ------------------------------------------------------------ ours

// Profile, frame table and evaluator of the sweep over [0, angle].
struct OurSweep {
    explicit OurSweep(double angle) {
        std::vector<double> values;
        for (const auto& p : kProfile) {
            values.insert(values.end(), {p[0], p[1], 0.0});
        }
        curve = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(new KrxNurbsMonoForm(values, ProfileKnots(), 3, 1, false));
        profile = std::make_unique<KrxNurbsProfile>(*curve, Krx3DPoint(), Krx3x3Matrix(), Krx3DPoint(0, 0, 0),
                                                    Krx3DPoint(1, 0, 0), Krx3DPoint(0, 1, 0));
        const int steps = static_cast<int>(std::ceil(angle * 30.0));
        table.Reset(steps + 1, 9, true);
        double f[9], d1[9], d2[9];
        for (int i = 0; i <= steps; ++i) {
            const double x = angle * i / steps;
            KrxTestCurves::CircularSweepFrame(kRadius, 1.0, x, f, d1, d2);
            table.AddSample(x, f, d1, d2);
        }
        evaluator = KrxEvalSweep(profile.get(), &table);
        const double knots[2] = {0.0, angle};
        const int mult[2] = {4, 4};
        startKnots = KrxKnotVector(4, 2, knots, mult);
    }
    HevKrRefPtr<KrxNurbsMonoForm> curve;
    std::unique_ptr<KrxNurbsProfile> profile;
    KrxInterpol table;
    KrxEvalSweep evaluator;
    KrxKnotVector startKnots;
};

HevKrRefPtr<KrxNurbsDiPar> FitOurs(OurSweep& sweep, double tolerance) {
    HevKrRefPtr<KrxDiParFitting120> fitting;
    CreateSweepDiParFitting(fitting, sweep.evaluator, sweep.startKnots, ProfileKnots(), nullptr);
    fitting->FitSweep(tolerance);
    HevKrRefPtr<KrxNurbsDiPar> surface;
    fitting->GetResultSurface(surface);
    return surface;
}

// ------------------------------------------------------------ peer

Handle(Geom_Surface) FitPeer(double angle, double tolerance, int maxDegree, bool* exchanged, bool* reversed) {
    Handle(Geom_Circle) circle = new Geom_Circle(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1), gp_Dir(1, 0, 0)), kRadius);
    Handle(Geom_TrimmedCurve) arc = new Geom_TrimmedCurve(circle, 0.0, angle);
    Handle(GeomFill_CurveAndTrihedron) law = new GeomFill_CurveAndTrihedron(new GeomFill_Frenet());
    law->SetCurve(new GeomAdaptor_Curve(arc));
    Handle(GeomFill_UniformSection) section = new GeomFill_UniformSection(PeerSection(), 0.0, 1.0);
    GeomFill_Sweep sweep(law, Standard_False);
    sweep.SetTolerance(tolerance);
    sweep.Build(section, GeomFill_Location, GeomAbs_C2, maxDegree, 30);
    if (!sweep.IsDone()) {
        return Handle(Geom_Surface)();
    }
    if (exchanged != nullptr) {
        *exchanged = sweep.ExchangeUV();
    }
    if (reversed != nullptr) {
        *reversed = sweep.UReversed() || sweep.VReversed();
    }
    return sweep.Surface();
}

// ------------------------------------------------------------ measurement

struct Figures {
    int netU = 0;
    int netV = 0;
    double parametricError = -1.0;
    double surfaceError = -1.0;
    bool done = false;
};
std::map<std::string, Figures> g_ours;
std::map<std::string, Figures> g_peer;
std::map<std::string, Figures> g_peerCubic;

constexpr int kGridAlong = 121;
constexpr int kGridAcross = 41;

Figures MeasureOurs(const KrxNurbsDiPar& surface, double angle) {
    Figures f;
    f.done = true;
    f.netU = surface.GetNumberOfControlPointsU();
    f.netV = surface.GetNumberOfControlPointsV();
    f.parametricError = 0.0;
    f.surfaceError = 0.0;
    for (int i = 0; i < kGridAlong; ++i) {
        for (int j = 0; j < kGridAcross; ++j) {
            const double uv[2] = {angle * i / (kGridAlong - 1), static_cast<double>(j) / (kGridAcross - 1)};
            double s[3], e[3];
            surface.EvaluateRaw(uv, true, true, s);
            Exact().Point(uv[0], uv[1], e);
            f.parametricError = std::max(f.parametricError, std::hypot(s[0] - e[0], s[1] - e[1], s[2] - e[2]));
            f.surfaceError = std::max(f.surfaceError, Exact().DistanceToSurface(s));
        }
    }
    return f;
}

Figures MeasurePeer(const Handle(Geom_Surface)& surface, double angle, bool exchanged, bool reversed) {
    Figures f;
    if (surface.IsNull()) {
        return f;
    }
    f.done = true;
    Handle(Geom_BSplineSurface) bs = Handle(Geom_BSplineSurface)::DownCast(surface);
    if (!bs.IsNull()) {
        // Path direction first, as for ours.
        f.netU = exchanged ? bs->NbUPoles() : bs->NbVPoles();
        f.netV = exchanged ? bs->NbVPoles() : bs->NbUPoles();
    }
    double u0, u1, v0, v1;
    surface->Bounds(u0, u1, v0, v1);
    // Parameters: section along U and path along V unless exchanged; the
    // parametric error is measured only for the plain orientation.
    const bool plain = !exchanged && !reversed && std::fabs(v0) < 1e-12 && std::fabs(v1 - angle) < 1e-9 &&
                       std::fabs(u0) < 1e-12 && std::fabs(u1 - 1.0) < 1e-12;
    f.parametricError = plain ? 0.0 : -1.0;
    f.surfaceError = 0.0;
    for (int i = 0; i < kGridAlong; ++i) {
        for (int j = 0; j < kGridAcross; ++j) {
            const double a = static_cast<double>(i) / (kGridAlong - 1);
            const double b = static_cast<double>(j) / (kGridAcross - 1);
            const gp_Pnt p = surface->Value(u0 + (u1 - u0) * b, v0 + (v1 - v0) * a);
            const double s[3] = {p.X(), p.Y(), p.Z()};
            if (plain) {
                double e[3];
                Exact().Point(angle * a, b, e);
                f.parametricError =
                    std::max(f.parametricError, std::hypot(s[0] - e[0], s[1] - e[1], s[2] - e[2]));
            }
            f.surfaceError = std::max(f.surfaceError, Exact().DistanceToSurface(s));
        }
    }
    return f;
}

void RunOurs(benchmark::State& state, const Case& c) {
    OurSweep sweep(c.angle);
    HevKrRefPtr<KrxNurbsDiPar> surface;
    for (auto _ : state) {
        surface = FitOurs(sweep, c.tolerance);
        benchmark::DoNotOptimize(surface.Get());
    }
    g_ours[CaseName(c)] = surface ? MeasureOurs(*surface, c.angle) : Figures();
}

// The peer with its default degree limit along the path (10) and limited to
// cubics, like ours.
void RunPeer(benchmark::State& state, const Case& c, int maxDegree) {
    Handle(Geom_Surface) surface;
    bool exchanged = false;
    bool reversed = false;
    for (auto _ : state) {
        surface = FitPeer(c.angle, c.tolerance, maxDegree, &exchanged, &reversed);
        benchmark::DoNotOptimize(surface.get());
    }
    (maxDegree == 3 ? g_peerCubic : g_peer)[CaseName(c)] = MeasurePeer(surface, c.angle, exchanged, reversed);
}

void RegisterAll() {
    for (const Case& c : AllCases()) {
        benchmark::RegisterBenchmark(("BM_OursSweep" + CaseName(c)).c_str(),
                                     [c](benchmark::State& state) { RunOurs(state, c); })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_PeerSweep" + CaseName(c)).c_str(),
                                     [c](benchmark::State& state) { RunPeer(state, c, 10); })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_PeerCubicSweep" + CaseName(c)).c_str(),
                                     [c](benchmark::State& state) { RunPeer(state, c, 3); })
            ->Unit(benchmark::kMillisecond);
    }
}

void PrintFigures(const char* who, const Figures& f, const double* time) {
    if (!f.done) {
        std::printf("  %-5s no surface\n", who);
        return;
    }
    char parametric[32];
    if (f.parametricError >= 0.0) {
        std::snprintf(parametric, sizeof(parametric), "%.2e", f.parametricError);
    } else {
        std::snprintf(parametric, sizeof(parametric), "%s", "n/a");
    }
    std::printf("  %-5s %4d x %-4d %12s %12.2e %12.3f\n", who, f.netU, f.netV, parametric, f.surfaceError,
                time != nullptr ? *time : -1.0);
}

class SweepReporter : public BenchTableReporter {
public:
    SweepReporter() : BenchTableReporter(Clock::Cpu, true) {}

    void PrintTable() const override {
        std::printf("\nsweep fit of a cubic profile turned about z along an arc of radius %.0f\n", kRadius);
        std::printf("(net: path x profile control points; errors on a %d x %d grid; time in ms)\n", kGridAlong,
                    kGridAcross);
        for (const Case& c : AllCases()) {
            const std::string name = CaseName(c);
            const auto ours = g_ours.find(name);
            const auto peer = g_peer.find(name);
            if (ours == g_ours.end() && peer == g_peer.end()) {
                continue;
            }
            std::printf("angle %.0f rad, tolerance %.0e\n", c.angle, c.tolerance);
            std::printf("  %-5s %11s %12s %12s %12s\n", "", "net", "param. err", "surface err", "time");
            if (ours != g_ours.end()) {
                PrintFigures("ours", ours->second, TimeOf("BM_OursSweep" + name));
            }
            if (peer != g_peer.end()) {
                PrintFigures("peer", peer->second, TimeOf("BM_PeerSweep" + name));
            }
            const auto cubic = g_peerCubic.find(name);
            if (cubic != g_peerCubic.end()) {
                PrintFigures("peer3", cubic->second, TimeOf("BM_PeerCubicSweep" + name));
            }
            const double* a = TimeOf("BM_OursSweep" + name);
            const double* b = TimeOf("BM_PeerSweep" + name);
            const double* b3 = TimeOf("BM_PeerCubicSweep" + name);
            if (a != nullptr && b != nullptr && b3 != nullptr && *b > 0.0 && *b3 > 0.0) {
                std::printf("  time ratio ours / peer %.2f, ours / peer3 %.2f\n", *a / *b, *a / *b3);
            }
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    RegisterAll();
    SweepReporter reporter;
    return RunBenchmarksWithTable(argc, argv, reporter);
}
