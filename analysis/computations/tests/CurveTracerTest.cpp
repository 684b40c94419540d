// The curve tracer against closed forms: split lines on a sphere, inflection
// lines of a sine wave, a closed split line in a bowl, reflection lines in a
// plane, fitted split lines on a steep ring; the crossing-count limit, exact
// zeros, the refinement and the extra-value cuts; bad input.
#include <gtest/gtest.h>

#include "analysis/computations/HevKrCrvTraceFunctional.h"
#include "analysis/computations/HevKrCrvTraceResult.h"
#include "analysis/computations/HevKrCurveTracer.h"
#include "analysis/computations/HevKrTopFaceTesselation.h"
#include "operators/base/tests/TraceTestSurfaces.h"
#include "testing/OrvaneCurvedPatches.h"
#include "testing/OrvaneOcctTwins.h"

#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GeomLProp_SLProps.hxx>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <thread>

namespace {

using Curves = std::vector<HevKrRefPtr<KrxNurbsMonoForm>>;

// What the analysis operators do: every level of the functional on every
// face of the body, the curves of each run collected per level.
std::vector<Curves> TraceBody(const HevKrRefPtr<HevKrTopBody>& body, HevKrCrvTraceFunctional* functional,
                              double tolerance) {
    HevKrRefPtr<HevKrCurveTracer> tracer = HevKrMakeRef<HevKrCurveTracer>(tolerance, 6, 1e-6);
    tracer->SetFunctional(functional);
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    std::vector<int> factors;
    HevKrTopFactory::Instance()->GetFaces(body, faces, &factors);
    std::vector<Curves> levels;
    for (std::size_t f = 0; f < faces.size(); ++f) {
        if (!functional->Begin()) {
            continue;
        }
        std::size_t level = 0;
        do {
            tracer->Run(faces[f].Get(), f < factors.size() ? factors[f] : 1);
            if (levels.size() <= level) {
                levels.resize(level + 1);
            }
            for (const auto& c : tracer->GetCurves()) {
                levels[level].push_back(c);
            }
            ++level;
        } while (functional->Next());
    }
    return levels;
}

HevKrRefPtr<HevKrSplitlineFunctional> Splitline(const Krx3DVector& d, double angleDegrees, int levels = 1) {
    HevKrRefPtr<HevKrSplitlineFunctional> f = HevKrMakeRef<HevKrSplitlineFunctional>(
        d, Krx3DPoint(), std::cos((angleDegrees + 90.0) * TraceTestSurfaces::kPi / 180.0));
    f->SetLevels(levels, 1.0);
    return f;
}

TEST(CurveTracer, SplitLinesOnASphereLieOnTheirLatitudeCircle) {
    const double centre[3] = {1.0, -2.0, 0.5};
    const double r = 3.0;
    TraceTestSurfaces::FaceBody band = TraceTestSurfaces::MakeFace(TraceTestSurfaces::SphereBand(r, centre, 10.0 * TraceTestSurfaces::kPi / 180.0, 80.0 * TraceTestSurfaces::kPi / 180.0), -1);
    ASSERT_TRUE(band.face);
    ASSERT_EQ(band.orientation, -1);
    const double tolerance = 0.001;
    for (double alpha : {20.0, 37.0, 45.0, 71.5}) {
        SCOPED_TRACE(alpha);
        HevKrRefPtr<HevKrSplitlineFunctional> f = Splitline(Krx3DVector(0, 0, 1), alpha);
        std::vector<Curves> levels = TraceBody(band.body, f.Get(), tolerance);
        ASSERT_EQ(levels.size(), 1u);
        ASSERT_EQ(levels[0].size(), 1u);
        const double zExpected = centre[2] + r * std::sin(alpha * TraceTestSurfaces::kPi / 180.0);
        const double rhoExpected = r * std::cos(alpha * TraceTestSurfaces::kPi / 180.0);
        const std::vector<Krx3DPoint> points = TraceTestSurfaces::CurvePoints(*levels[0][0], 200);
        for (const Krx3DPoint& p : points) {
            EXPECT_NEAR(p.GetZ(), zExpected, 2.0 * tolerance);
            EXPECT_NEAR(std::hypot(p.GetX() - centre[0], p.GetY() - centre[1]), rhoExpected, 2.0 * tolerance);
        }
        // The curve crosses the whole quarter: its ends lie on the two
        // boundary meridians (x = centre, y = centre).
        const Krx3DPoint& a = points.front();
        const Krx3DPoint& b = points.back();
        const double endA = std::min(std::fabs(a.GetX() - centre[0]), std::fabs(a.GetY() - centre[1]));
        const double endB = std::min(std::fabs(b.GetX() - centre[0]), std::fabs(b.GetY() - centre[1]));
        EXPECT_LT(endA, 2.0 * tolerance);
        EXPECT_LT(endB, 2.0 * tolerance);
        EXPECT_GT(a.DistanceTo(b), rhoExpected);
    }
}

TEST(CurveTracer, SplitLineRunsFromTheBoundaryCrossingOfSmallestKey) {
    const double centre[3] = {0.0, 0.0, 0.0};
    TraceTestSurfaces::FaceBody band = TraceTestSurfaces::MakeFace(TraceTestSurfaces::SphereBand(2.0, centre, 0.2, 1.3), -1);
    HevKrRefPtr<HevKrSplitlineFunctional> f = Splitline(Krx3DVector(0, 0, 1), 40.0);
    HevKrRefPtr<HevKrCurveTracer> tracer = HevKrMakeRef<HevKrCurveTracer>(0.001, 6, 1e-6);
    tracer->SetFunctional(f.Get());
    ASSERT_TRUE(f->Begin());
    tracer->Run(band.face.Get(), band.orientation);
    HevKrRefPtr<HevKrCrvTraceResult> result = tracer->GetResult();
    ASSERT_TRUE(result);
    ASSERT_EQ(result->GetPolylineCount(), 1);
    // The latitude runs along v (u is latitude): it crosses u edges of the
    // rows v = 0 (key < 13) and v = 1; the smallest key is on row 0, where
    // the polyline starts.
    const std::vector<double>& uv = result->GetUVCoordinates();
    EXPECT_NEAR(uv[1], 0.0, 1e-12);
    EXPECT_NEAR(uv[uv.size() - 1], 1.0, 1e-12);
    // Every stored point is on the curve (value below the zero tolerance or
    // within the refinement's chord tolerance of it).
    const std::vector<double>& xyz = result->GetCoordinates();
    for (std::size_t k = 0; k < xyz.size(); k += 3) {
        EXPECT_NEAR(xyz[k + 2], 2.0 * std::sin(40.0 * TraceTestSurfaces::kPi / 180.0), 1e-5);
    }
}

TEST(CurveTracer, InflectionLinesOfTheSineWaveLieOnMultiplesOfPi) {
    TraceTestSurfaces::FaceBody wave = TraceTestSurfaces::MakeFace(TraceTestSurfaces::SineWave(5.0));
    ASSERT_TRUE(wave.face);
    HevKrRefPtr<HevKrCurvatureFunctional> f = HevKrMakeRef<HevKrCurvatureFunctional>(4, Krx3DVector(1, 0, 0), 0.0);
    f->SetLevels(1, 1.0);
    const double tolerance = 0.001;
    std::vector<Curves> levels = TraceBody(wave.body, f.Get(), tolerance);
    ASSERT_EQ(levels.size(), 1u) << "k0 = 0 with one level is one level";
    ASSERT_EQ(levels[0].size(), 3u);
    bool seen[3] = {false, false, false};
    for (const auto& curve : levels[0]) {
        const std::vector<Krx3DPoint> points = TraceTestSurfaces::CurvePoints(*curve, 100);
        const int k = static_cast<int>(std::lround(points.front().GetX() / TraceTestSurfaces::kPi));
        ASSERT_TRUE(k >= 0 && k <= 2) << points.front().GetX();
        seen[k < 0 ? 0 : k > 2 ? 2 : k] = true;
        // The symmetric one is exact up to the trace; the others carry the
        // spline's own small error near the clamped ends.
        const double allowed = k == 1 ? 2.0 * tolerance : 0.01;
        for (const Krx3DPoint& p : points) {
            EXPECT_NEAR(p.GetX(), k * TraceTestSurfaces::kPi, allowed);
        }
        // Across the whole width.
        EXPECT_NEAR(std::fabs(points.back().GetY() - points.front().GetY()), 5.0, 2.0 * tolerance);
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
}

TEST(CurveTracer, ClosedZeroCurveGivesOnePolylineEndingWhereItStarts) {
    TraceTestSurfaces::FaceBody bowl = TraceTestSurfaces::MakeFace(TraceTestSurfaces::Bowl());
    // d . N = sin 60 deg on the bowl: the circle where the slope is 30 deg,
    // radius tan 30 deg.
    HevKrRefPtr<HevKrSplitlineFunctional> f = Splitline(Krx3DVector(0, 0, 1), 60.0);
    HevKrRefPtr<HevKrCurveTracer> tracer = HevKrMakeRef<HevKrCurveTracer>(0.001, 6, 1e-6);
    tracer->SetFunctional(f.Get());
    ASSERT_TRUE(f->Begin());
    tracer->Run(bowl.face.Get(), bowl.orientation);
    HevKrRefPtr<HevKrCrvTraceResult> result = tracer->GetResult();
    ASSERT_EQ(result->GetPolylineCount(), 1);
    const std::vector<double>& xyz = result->GetCoordinates();
    const std::size_t n = xyz.size() / 3;
    ASSERT_GT(n, 20u);
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(xyz[c], xyz[3 * (n - 1) + c]);
    }
    const double radius = std::tan(TraceTestSurfaces::kPi / 6.0);
    for (std::size_t k = 0; k < n; ++k) {
        EXPECT_NEAR(std::hypot(xyz[3 * k], xyz[3 * k + 1]), radius, 1e-5);
    }
    const Curves curves = tracer->GetCurves();
    ASSERT_EQ(curves.size(), 1u);
    for (const Krx3DPoint& p : TraceTestSurfaces::CurvePoints(*curves[0], 300)) {
        EXPECT_NEAR(std::hypot(p.GetX(), p.GetY()), radius, 0.002);
    }
}

TEST(CurveTracer, ReflectionLinesInAPlaneAreTheMirroredLightLines) {
    TraceTestSurfaces::FaceBody square = TraceTestSurfaces::MakeFace(TraceTestSurfaces::Square(5.0));
    // Eye above the plane, light lines along x at height 5, stepped along y.
    // The eye's mirror image (0, 0, -10) sees the line y = y0 through the
    // plane at y = 2 y0 / 3.
    HevKrRefPtr<HevKrReflectionFunctional> f = HevKrMakeRef<HevKrReflectionFunctional>(
        Krx3DVector(1, 0, 0), Krx3DPoint(0, -3, 5), Krx3DVector(0, 1, 0), Krx3DPoint(0, 0, 10));
    f->SetLevels(3, 3.0);
    std::vector<Curves> levels = TraceBody(square.body, f.Get(), 0.001);
    ASSERT_EQ(levels.size(), 3u);
    for (std::size_t level = 0; level < 3; ++level) {
        SCOPED_TRACE(level);
        ASSERT_EQ(levels[level].size(), 1u);
        const double y = 2.0 * (-3.0 + 3.0 * level) / 3.0;
        const std::vector<Krx3DPoint> points = TraceTestSurfaces::CurvePoints(*levels[level][0], 50);
        for (const Krx3DPoint& p : points) {
            EXPECT_NEAR(p.GetY(), y, 2e-3);
            EXPECT_NEAR(p.GetZ(), 0.0, 1e-12);
        }
        EXPECT_NEAR(std::fabs(points.back().GetX() - points.front().GetX()), 10.0, 2e-3);
    }
}

TEST(CurveTracer, ReflectionOfALineBehindTheSurfaceIsDropped) {
    TraceTestSurfaces::FaceBody square = TraceTestSurfaces::MakeFace(TraceTestSurfaces::Square(5.0));
    // The light line below the plane: the mirrored ray would have to run
    // backwards to meet it, every crossing has a negative extra value.
    HevKrRefPtr<HevKrReflectionFunctional> f = HevKrMakeRef<HevKrReflectionFunctional>(
        Krx3DVector(1, 0, 0), Krx3DPoint(0, 1, -5), Krx3DVector(0, 1, 0), Krx3DPoint(0, 0, 10));
    f->SetLevels(1, 1.0);
    HevKrRefPtr<HevKrCurveTracer> tracer = HevKrMakeRef<HevKrCurveTracer>(0.001, 6, 1e-6);
    tracer->SetFunctional(f.Get());
    ASSERT_TRUE(f->Begin());
    tracer->Run(square.face.Get(), 1);
    HevKrRefPtr<HevKrCrvTraceResult> result = tracer->GetResult();
    ASSERT_GT(result->GetPointCount(), 2) << "the zero set itself is traced";
    for (double e : result->GetExtras()) {
        EXPECT_LT(e, 0.0);
    }
    EXPECT_TRUE(tracer->GetCurves().empty());
}

// A functional of the parameters. On the unit square's 14 x 14 grid the
// sample (i, j) sits at (i / 13, j / 13), so (U, V) = 13 (u, v) is the grid
// position.
class UVFunctional : public HevKrCrvTraceFunctional {
public:
    explicit UVFunctional(std::function<double(double, double)> f) : m_f(std::move(f)) {}
    bool GetExtra(double* extra) const override {
        if (extra != nullptr) {
            *extra = 1.0;
        }
        return true;
    }
    int UsesParameters() const override { return 1; }
    double EvaluateAt(const Krx2DPoint& uv) override { return m_f(uv.GetX(), uv.GetY()); }

private:
    std::function<double(double, double)> m_f;
};

// The grid position form of a function of (U, V).
std::function<double(double, double)> OnGrid(std::function<double(double, double)> f) {
    return [f](double u, double v) { return f(13.0 * u, 13.0 * v); };
}

HevKrRefPtr<KrxNurbsDiPar> CurveTracerUnitSquare() {
    std::vector<double> net;
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j) {
            net.push_back(i);
            net.push_back(j);
            net.push_back(0.0);
        }
    }
    return HevKrMakeRef<KrxNurbsDiPar>(net, KrxKnotVector(2, 0.0, 1.0, 0.001), KrxKnotVector(2, 0.0, 1.0, 0.001), 3,
                                       false);
}

// Grid edges whose sample values change sign, counted from the samples.
int SignChanges(const HevKrTopFaceTesselation& grid) {
    int nu = 0, nv = 0;
    grid.GetGridSize(nu, nv);
    int count = 0;
    for (int j = 0; j < nv; ++j) {
        for (int i = 0; i < nu; ++i) {
            double a = 0.0, b = 0.0;
            grid.GetValue(j * nu + i, a);
            if (i + 1 < nu && grid.GetValue(j * nu + i + 1, b) && a * b < 0.0) {
                ++count;
            }
            if (j + 1 < nv && grid.GetValue((j + 1) * nu + i, b) && a * b < 0.0) {
                ++count;
            }
        }
    }
    return count;
}

TEST(CurveTracer, TooManyCrossingsTraceNothing) {
    TraceTestSurfaces::FaceBody square = TraceTestSurfaces::MakeFace(CurveTracerUnitSquare());
    struct Case {
        const char* name;
        std::function<double(double, double)> f;
        int crossings;
    };
    const Case cases[] = {
        {"stripes", [](double U, double) { return std::cos(TraceTestSurfaces::kPi * U); }, 182},
        {"stripes and a band",
         [](double U, double V) { return std::cos(TraceTestSurfaces::kPi * U) * (V < 6.0 ? 1.0 : V > 7.0 ? -1.0 : std::cos(TraceTestSurfaces::kPi * (V - 6.0))); },
         196},
        {"every other pair", [](double U, double V) { return std::cos(TraceTestSurfaces::kPi * U / 2 + TraceTestSurfaces::kPi / 4) * std::cos(TraceTestSurfaces::kPi * V / 2 + TraceTestSurfaces::kPi / 4); }, 196},
        {"checkerboard", [](double U, double V) { return std::cos(TraceTestSurfaces::kPi * U) * std::cos(TraceTestSurfaces::kPi * V); }, 364},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HevKrRefPtr<UVFunctional> f = HevKrMakeRef<UVFunctional>(OnGrid(c.f));
        HevKrRefPtr<HevKrCurveTracer> tracer = HevKrMakeRef<HevKrCurveTracer>(0.01, 6, 1e-6);
        tracer->SetFunctional(f.Get());
        tracer->Run(square.face.Get(), 1);
        ASSERT_EQ(SignChanges(*tracer->GetTesselation()), c.crossings);
        HevKrRefPtr<HevKrCrvTraceResult> result = tracer->GetResult();
        if (c.crossings >= 195) {
            EXPECT_EQ(result->GetPolylineCount(), 0);
            EXPECT_TRUE(tracer->GetCurves().empty());
        } else {
            EXPECT_GT(result->GetPolylineCount(), 0);
        }
        EXPECT_EQ(tracer->GetUPoints().GetCount() + tracer->GetVPoints().GetCount(), 0) << "arrays cleared";
    }
}

TEST(CurveTracer, ExactZerosAtSamplesGiveNoCrossings) {
    TraceTestSurfaces::FaceBody square = TraceTestSurfaces::MakeFace(CurveTracerUnitSquare());
    // Zero exactly on the sample column 5 and on the sample row 8 (the
    // values the grid computes for them).
    const double u5 = 0.0 + 5 * (1.0 / 13.0);
    const double v8 = 0.0 + 8 * (1.0 / 13.0);
    for (const auto& f : std::vector<std::function<double(double, double)>>{
             [u5](double u, double) { return u - u5; }, [v8](double, double v) { return v8 - v; }}) {
        HevKrRefPtr<UVFunctional> functional = HevKrMakeRef<UVFunctional>(f);
        HevKrRefPtr<HevKrCurveTracer> tracer = HevKrMakeRef<HevKrCurveTracer>(0.01, 6, 1e-6);
        tracer->SetFunctional(functional.Get());
        tracer->Run(square.face.Get(), 1);
        tracer->EvaluateSamples();
        EXPECT_EQ(tracer->ScanEdgesU(square.face.Get()) + tracer->ScanEdgesV(square.face.Get()), 0);
        tracer->Run(square.face.Get(), 1);
        EXPECT_EQ(tracer->GetResult()->GetPolylineCount(), 0);
        EXPECT_TRUE(tracer->GetCurves().empty());
    }
}

TEST(CurveTracer, UndefinedValuesBetweenSamplesAreNoZeros) {
    TraceTestSurfaces::FaceBody square = TraceTestSurfaces::MakeFace(CurveTracerUnitSquare());
    // The sign changes across u = 0.5, where the function is undefined; the
    // zero line u = 0.8 is real.
    HevKrRefPtr<UVFunctional> f = HevKrMakeRef<UVFunctional>([](double u, double) {
        return std::fabs(u - 0.5) < 0.02 ? std::numeric_limits<double>::quiet_NaN() : (u - 0.5) * (u - 0.8);
    });
    HevKrRefPtr<HevKrCurveTracer> tracer = HevKrMakeRef<HevKrCurveTracer>(0.01, 6, 1e-6);
    tracer->SetFunctional(f.Get());
    tracer->Run(square.face.Get(), 1);
    HevKrRefPtr<HevKrCrvTraceResult> result = tracer->GetResult();
    ASSERT_EQ(result->GetPolylineCount(), 1);
    for (std::size_t k = 0; k < result->GetUVCoordinates().size(); k += 2) {
        EXPECT_NEAR(result->GetUVCoordinates()[k], 0.8, 1e-5);
    }
}

TEST(CurveTracer, TwoDisjointCurvesAndLevelsShareOneSampling) {
    TraceTestSurfaces::FaceBody wave = TraceTestSurfaces::MakeFace(TraceTestSurfaces::SineWave(5.0));
    // Split lines with the direction x: d . N = sin(angle) on both flanks of
    // every crest; several levels trace several offsets on one grid.
    HevKrRefPtr<HevKrSplitlineFunctional> f = Splitline(Krx3DVector(1, 0, 0), 10.0, 3);
    HevKrRefPtr<HevKrCurveTracer> tracer = HevKrMakeRef<HevKrCurveTracer>(0.001, 6, 1e-6);
    tracer->SetFunctional(f.Get());
    ASSERT_TRUE(f->Begin());
    tracer->Run(wave.face.Get(), 1);
    const HevKrTopFaceTesselation* grid = tracer->GetTesselation();
    Krx3DPoint before;
    Krx2DPoint uv;
    Krx3DVector normal;
    ASSERT_TRUE(grid->GetSample(17, uv, before, normal));
    std::vector<int> polylines;
    polylines.push_back(tracer->GetResult()->GetPolylineCount());
    while (f->Next()) {
        tracer->Run(wave.face.Get(), 1);
        EXPECT_EQ(tracer->GetTesselation(), grid);
        polylines.push_back(tracer->GetResult()->GetPolylineCount());
    }
    ASSERT_EQ(polylines.size(), 3u);
    // Offsets 0, c0, 2 c0: the slope x-component -sin(angle) is met where
    // the wave's slope angle matches, once per rising or falling flank.
    for (int p : polylines) {
        EXPECT_GE(p, 2);
    }
    Krx3DPoint after;
    ASSERT_TRUE(grid->GetSample(17, uv, after, normal));
    EXPECT_EQ(after, before);
}

TEST(CurveTracer, PointsCloserThanTheToleranceAreJoinedWithoutRefinement) {
    TraceTestSurfaces::FaceBody bowl = TraceTestSurfaces::MakeFace(TraceTestSurfaces::Bowl());
    HevKrRefPtr<HevKrSplitlineFunctional> f = Splitline(Krx3DVector(0, 0, 1), 60.0);
    // A tolerance above every grid distance: only the crossings and the
    // closing repeat.
    HevKrRefPtr<HevKrCurveTracer> coarse = HevKrMakeRef<HevKrCurveTracer>(10.0, 6, 1e-6);
    coarse->SetFunctional(f.Get());
    f->Begin();
    coarse->Run(bowl.face.Get(), 1);
    HevKrRefPtr<HevKrCurveTracer> fine = HevKrMakeRef<HevKrCurveTracer>(1e-4, 6, 1e-6);
    fine->SetFunctional(f.Get());
    fine->Run(bowl.face.Get(), 1);
    ASSERT_EQ(coarse->GetResult()->GetPolylineCount(), 1);
    ASSERT_EQ(fine->GetResult()->GetPolylineCount(), 1);
    const int crossings = coarse->GetResult()->GetPointCount() - 1;
    EXPECT_GT(crossings, 8);
    EXPECT_GT(fine->GetResult()->GetPointCount(), 2 * crossings);
    // Every refined point's chord neighbours stay within the tolerance of
    // the circle: the curve points all lie on it.
    const std::vector<double>& xyz = fine->GetResult()->GetCoordinates();
    for (std::size_t k = 0; k < xyz.size(); k += 3) {
        EXPECT_NEAR(std::hypot(xyz[k], xyz[k + 1]), std::tan(TraceTestSurfaces::kPi / 6.0), 1e-5);
    }
}

TEST(CurveTracer, StraightZeroLineGetsTheMidpointPerConnection) {
    TraceTestSurfaces::FaceBody square = TraceTestSurfaces::MakeFace(CurveTracerUnitSquare());
    // A straight line across the grid, off the sample rows and columns.
    HevKrRefPtr<UVFunctional> f =
        HevKrMakeRef<UVFunctional>(OnGrid([](double U, double V) { return (U - 6.3) + 0.5 * (V - 6.45); }));
    HevKrRefPtr<HevKrCurveTracer> tracer = HevKrMakeRef<HevKrCurveTracer>(1e-3, 6, 1e-9);
    tracer->SetFunctional(f.Get());
    tracer->Run(square.face.Get(), 1);
    HevKrRefPtr<HevKrCrvTraceResult> result = tracer->GetResult();
    ASSERT_EQ(result->GetPolylineCount(), 1);
    const std::vector<double>& xyz = result->GetCoordinates();
    const std::size_t n = xyz.size() / 3;
    ASSERT_GE(n, 3u);
    // Odd positions are the inserted midpoints of their neighbours.
    for (std::size_t k = 1; k + 1 < n; k += 2) {
        for (int c = 0; c < 2; ++c) {
            EXPECT_NEAR(xyz[3 * k + c], 0.5 * (xyz[3 * (k - 1) + c] + xyz[3 * (k + 1) + c]), 1e-9);
        }
    }
    EXPECT_EQ(n % 2, 1u);
}

TEST(CurveTracer, TracersOnSeveralThreadsAgreeWithOneAlone) {
    // Each tracer keeps its own regula falsi state: tracing two faces at the
    // same time gives what tracing them one after the other gives.
    const double centre[3] = {0.0, 0.0, 0.0};
    TraceTestSurfaces::FaceBody bodies[2] = {TraceTestSurfaces::MakeFace(TraceTestSurfaces::SphereBand(2.0, centre, 0.1, 1.4), -1), TraceTestSurfaces::MakeFace(TraceTestSurfaces::Bowl())};
    const double angles[2] = {33.0, 60.0};
    const auto trace = [&](int which, std::vector<double>& out) {
        HevKrRefPtr<HevKrSplitlineFunctional> f = Splitline(Krx3DVector(0, 0, 1), angles[which]);
        HevKrRefPtr<HevKrCurveTracer> tracer = HevKrMakeRef<HevKrCurveTracer>(1e-4, 6, 1e-6);
        tracer->SetFunctional(f.Get());
        for (int repeat = 0; repeat < 20; ++repeat) {
            f->Begin();
            tracer->Run(bodies[which].face.Get(), bodies[which].orientation);
        }
        out = tracer->GetResult()->GetCoordinates();
    };
    std::vector<double> alone[2];
    trace(0, alone[0]);
    trace(1, alone[1]);
    // Fresh faces for the threads: the handles' surface caches are not
    // shared between threads.
    bodies[0] = TraceTestSurfaces::MakeFace(TraceTestSurfaces::SphereBand(2.0, centre, 0.1, 1.4), -1);
    bodies[1] = TraceTestSurfaces::MakeFace(TraceTestSurfaces::Bowl());
    std::vector<double> together[2];
    std::thread t0([&] { trace(0, together[0]); });
    std::thread t1([&] { trace(1, together[1]); });
    t0.join();
    t1.join();
    EXPECT_EQ(together[0], alone[0]);
    EXPECT_EQ(together[1], alone[1]);
    EXPECT_FALSE(alone[0].empty());
}

TEST(CurveTracer, BadInputGivesAnEmptyResult) {
    HevKrRefPtr<HevKrSplitlineFunctional> f = Splitline(Krx3DVector(0, 0, 1), 60.0);
    HevKrRefPtr<HevKrCurveTracer> tracer = HevKrMakeRef<HevKrCurveTracer>(0.01, 6, 1e-6);
    EXPECT_TRUE(tracer->GetCurves().empty()) << "before any run";
    EXPECT_FALSE(tracer->GetResult());

    TraceTestSurfaces::FaceBody bowl = TraceTestSurfaces::MakeFace(TraceTestSurfaces::Bowl());
    tracer->Run(bowl.face.Get(), 1);  // no functional
    ASSERT_TRUE(tracer->GetResult());
    EXPECT_EQ(tracer->GetResult()->GetPolylineCount(), 0);

    tracer->SetFunctional(f.Get());
    tracer->Run(nullptr, 1);
    EXPECT_EQ(tracer->GetResult()->GetPolylineCount(), 0);
    EXPECT_TRUE(tracer->GetCurves().empty());

    // A face handle without implementation after a real face: the grid of
    // the face before is not traced for it.
    f->Begin();
    tracer->Run(bowl.face.Get(), 1);
    EXPECT_EQ(tracer->GetResult()->GetPolylineCount(), 1);
    HevKrRefPtr<HevKrTopFace> empty = HevKrMakeRef<HevKrTopFace>();
    tracer->Run(empty.Get(), 1);
    EXPECT_EQ(tracer->GetResult()->GetPolylineCount(), 0);
    EXPECT_TRUE(tracer->GetCurves().empty());

    // Tolerances 0, negative, NaN: bounded work, no crash; zero asks for
    // polyline curves.
    for (double tolerance : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
        HevKrRefPtr<HevKrCurveTracer> t = HevKrMakeRef<HevKrCurveTracer>(tolerance, 6, 1e-6);
        t->SetFunctional(f.Get());
        t->Run(bowl.face.Get(), 1);
        EXPECT_EQ(t->GetResult()->GetPolylineCount(), 1);
        const Curves curves = t->GetCurves();
        if (tolerance == 0.0) {
            ASSERT_EQ(curves.size(), 1u);
            EXPECT_EQ(curves[0]->GetOrder(), 2);
        }
    }
}

}  // namespace

namespace {

TEST(CurveTracer, FlatSearchBoxIsRetriedInTheGivenBox) {
    // Two points of the bowl's circle at the same v: the narrow search box
    // is flat, the arc between them bulges off the chord. Only the given
    // box lets the search reach it.
    TraceTestSurfaces::FaceBody bowl = TraceTestSurfaces::MakeFace(TraceTestSurfaces::Bowl());
    HevKrRefPtr<HevKrSplitlineFunctional> f = Splitline(Krx3DVector(0, 0, 1), 60.0);
    HevKrRefPtr<HevKrCurveTracer> tracer = HevKrMakeRef<HevKrCurveTracer>(1e-3, 6, 1e-9);
    tracer->SetFunctional(f.Get());
    f->Begin();
    tracer->Run(bowl.face.Get(), 1);
    HevKrRefPtr<HevKrCrvTraceResult> result = tracer->GetResult();
    const double r = std::tan(TraceTestSurfaces::kPi / 6.0);
    const double y = -std::sqrt(r * r - 0.09);
    const auto onBowl = [](double x, double yy) { return Krx3DPoint(x, yy, -0.5 * (x * x + yy * yy)); };
    const Krx3DPoint a = onBowl(-0.3, y);
    const Krx3DPoint b = onBowl(0.3, y);
    const Krx2DPoint uvA(0.35, 0.5 * (y + 1.0));
    const Krx2DPoint uvB(0.65, 0.5 * (y + 1.0));
    const int before = result->GetPointCount();
    EXPECT_FALSE(tracer->RefineBetween(a, uvA, b, uvB, 1e-3, Krx2DBox(uvA, uvB, true), 0, false));
    EXPECT_EQ(result->GetPointCount(), before) << "a failed refinement appends nothing";
    const Krx2DBox around(0.3, 0.7, 0.0, 0.5);
    ASSERT_TRUE(tracer->RefineBetween(a, uvA, b, uvB, 1e-3, around, 0, false));
    const std::vector<double>& xyz = result->GetCoordinates();
    ASSERT_GT(result->GetPointCount(), before);
    double previousX = -0.3;
    for (int k = before; k < result->GetPointCount(); ++k) {
        const double* p = &xyz[3 * static_cast<std::size_t>(k)];
        EXPECT_NEAR(std::hypot(p[0], p[1]), r, 1e-6);
        EXPECT_LT(p[1], y) << "on the arc below the chord";
        EXPECT_GT(p[0], previousX) << "in curve order from a to b";
        previousX = p[0];
    }
}

TEST(CurveTracer, DegenerateFacesTraceNothing) {
    // A face collapsed to a line (no normal anywhere) and to a point.
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
    for (int kind = 0; kind < 2; ++kind) {
        std::vector<double> net;
        for (int i = 0; i < 2; ++i) {
            for (int j = 0; j < 2; ++j) {
                net.push_back(kind == 0 ? i : 0.0);
                net.push_back(0.0);
                net.push_back(0.0);
            }
        }
        surfaces.push_back(HevKrMakeRef<KrxNurbsDiPar>(net, KrxKnotVector(2, 0.0, 1.0, 0.001),
                                                       KrxKnotVector(2, 0.0, 1.0, 0.001), 3, false));
    }
    std::vector<HevKrRefPtr<HevKrCrvTraceFunctional>> functionals;
    functionals.push_back(Splitline(Krx3DVector(0, 0, 1), 0.0));
    functionals.push_back(HevKrMakeRef<HevKrCurvatureFunctional>(0, Krx3DVector(0, 1, 0), 0.0));
    functionals.push_back(HevKrMakeRef<HevKrReflectionFunctional>(Krx3DVector(1, 0, 0), Krx3DPoint(0, 0, 1),
                                                                  Krx3DVector(0, 1, 0), Krx3DPoint(0, 0, 5)));
    for (const auto& surface : surfaces) {
        TraceTestSurfaces::FaceBody face = TraceTestSurfaces::MakeFace(surface);
        for (const auto& functional : functionals) {
            functional->SetLevels(2, 0.5);
            HevKrRefPtr<HevKrCurveTracer> tracer = HevKrMakeRef<HevKrCurveTracer>(0.01, 6, 1e-6);
            tracer->SetFunctional(functional.Get());
            ASSERT_TRUE(functional->Begin());
            do {
                tracer->Run(face.face.Get(), 1);
                EXPECT_TRUE(tracer->GetCurves().empty());
            } while (functional->Next());
        }
    }
    // An empty body has no faces to trace.
    HevKrRefPtr<HevKrSplitlineFunctional> f = Splitline(Krx3DVector(0, 0, 1), 10.0);
    EXPECT_TRUE(TraceBody(HevKrRefPtr<HevKrTopBody>(), f.Get(), 0.01).empty());
}

}  // namespace

namespace {

// Split lines share the tracer's fit with the reflection lines. On a bicubic
// whose flat middle rises steeply to its border, every point of the fitted
// curves, sampled densely, lies within the tolerance of the exact split line:
// its distance from the zero set of d . n - sin(angle), worked out on the
// OpenCASCADE twin (the value over its gradient along the surface).
TEST(CurveTracer, FittedSplitLinesOnASteepRingStayWithinTheTolerance) {
    const HevKrRefPtr<KrxNurbsDiPar> surface = OrvaneCurvedPatches::FlatMiddleBicubic(60.0, 10.0);
    TraceTestSurfaces::FaceBody face = TraceTestSurfaces::MakeFace(surface);
    ASSERT_TRUE(face.face);
    const Handle(Geom_BSplineSurface) twin = OrvaneOcctTwins::SurfaceTwin(*surface);
    const double tolerance = 0.01;
    struct Case {
        Krx3DVector direction;
        double angle;
    } cases[] = {{Krx3DVector(0, 0, 1), 30.0}, {Krx3DVector(0, 0, 1), 60.0}, {Krx3DVector(1, 0, 2), 50.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        Krx3DVector d = c.direction;
        d = d * (1.0 / d.Length());
        const double level = std::sin(c.angle * TraceTestSurfaces::kPi / 180.0);
        HevKrRefPtr<HevKrSplitlineFunctional> f = Splitline(c.direction, c.angle);
        std::vector<Curves> levels = TraceBody(face.body, f.Get(), tolerance);
        ASSERT_EQ(levels.size(), 1u);
        ASSERT_FALSE(levels[0].empty());
        double worst = 0.0;
        for (const HevKrRefPtr<KrxNurbsMonoForm>& curve : levels[0]) {
            for (const Krx3DPoint& p : TraceTestSurfaces::CurvePoints(*curve, 400)) {
                GeomAPI_ProjectPointOnSurf projection(gp_Pnt(p.GetX(), p.GetY(), p.GetZ()), twin);
                ASSERT_GE(projection.NbPoints(), 1);
                EXPECT_LE(projection.LowerDistance(), tolerance);
                double u = 0.0, v = 0.0;
                projection.LowerDistanceParameters(u, v);
                // d . n at (u, v) and beside it; either orientation of the
                // twin's normal (the face's may be the other).
                const auto value = [&](double a, double b, double sign) {
                    GeomLProp_SLProps props(twin, a, b, 1, 1e-9);
                    const gp_Dir n = props.Normal();
                    return sign * (d[0] * n.X() + d[1] * n.Y() + d[2] * n.Z()) - level;
                };
                GeomLProp_SLProps here(twin, u, v, 1, 1e-9);
                const gp_Vec su = here.D1U(), sv = here.D1V();
                const double E = su.Dot(su), F = su.Dot(sv), G = sv.Dot(sv);
                const double h = 1e-6;
                double distance = std::numeric_limits<double>::max();
                for (const double sign : {1.0, -1.0}) {
                    const double gu = (value(u + h, v, sign) - value(u - h, v, sign)) / (2.0 * h);
                    const double gv = (value(u, v + h, sign) - value(u, v - h, sign)) / (2.0 * h);
                    const double gradient2 = (G * gu * gu - 2.0 * F * gu * gv + E * gv * gv) / (E * G - F * F);
                    distance = std::min(distance, std::fabs(value(u, v, sign)) / std::sqrt(gradient2));
                }
                worst = std::max(worst, distance);
            }
        }
        EXPECT_LE(worst, tolerance);
    }
}

}  // namespace
