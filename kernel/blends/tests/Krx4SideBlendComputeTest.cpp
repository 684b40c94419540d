// The four-sided blend's computation through Compute: its status codes and
// detail values, whether the caller's patch changed, the stage switches,
// and the patch measured with OpenCASCADE against the surfaces its
// boundaries lie on.
#include <gtest/gtest.h>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepOffsetAPI_MakeFilling.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_Surface.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <GeomLProp_SLProps.hxx>
#include <Geom_BSplineSurface.hxx>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "framework/HevKrConfig.h"
#include "framework/HevKrException.h"
#include "kernel/blends/Krx4SideBlend.h"
#include "kernel/continuity/tests/PatchNetSupport.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/curves/tests/PCurveTestSupport.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "testing/KrxTestCurves.h"

namespace ComputeTests {

using CurveRef = HevKrRefPtr<KrxCurve>;

CurveRef OnSurface(const KrxNurbsDiPar& s, double ua, double va, double ub, double vb) {
    return CurveRef::Adopt(new KrxNurbsPCurve(PCurveTestSupport::Segment2D(ua, va, ub, vb), s));
}

CurveRef Line(double x0, double y0, double x1, double y1) {
    return CurveRef(KrxTestCurves::Polynomial({x0, y0, 0, x1, y1, 0}, 2).Get());
}

// Four sides in side order and a configuration handle, for curve mode.
struct Sides {
    CurveRef c[4];
    HevKrConfig* config = new HevKrConfig();
    Sides() = default;
    Sides(const Sides&) = delete;
    ~Sides() { config->Release(); }
};

// The boundary iso-curves of a surface over [u0, u1] x [v0, v1] of its
// parameters, as curves on it.
void IsoSides(Sides& s, const KrxNurbsDiPar& surface, double u0, double u1, double v0, double v1) {
    s.c[0] = OnSurface(surface, u0, v0, u0, v1);
    s.c[1] = OnSurface(surface, u1, v0, u1, v1);
    s.c[2] = OnSurface(surface, u0, v0, u1, v0);
    s.c[3] = OnSurface(surface, u0, v1, u1, v1);
}

// A bicubic patch over [0, 1]^2 of `spans` equal spans each way (simple
// inner knots) with a doubly curved net.
KrxNurbsDiPar CurvedBicubic(int spans) {
    std::vector<double> knots;
    std::vector<int> mults;
    for (int k = 0; k <= spans; ++k) {
        knots.push_back(static_cast<double>(k) / spans);
        mults.push_back(k == 0 || k == spans ? 4 : 1);
    }
    const KrxKnotVector k = PCurveTestSupport::Knots(4, knots, mults);
    const int n = spans + 3;
    std::vector<double> net;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const double x = 10.0 * i / (n - 1), y = 10.0 * j / (n - 1);
            net.insert(net.end(), {x + 0.3 * j, y - 0.2 * i, 1.5 * std::sin(0.3 * x + 0.2 * y) + 0.05 * x * y});
        }
    }
    return KrxNurbsDiPar(net, k, k, 3, false);
}

// A patch the run must leave alone on failure.
KrxNurbsDiPar Sentinel() {
    return PCurveTestSupport::Plane();
}

bool SameNet(const KrxNurbsDiPar& a, const KrxNurbsDiPar& b) {
    if (a.GetNumberOfControlPointsU() != b.GetNumberOfControlPointsU() ||
        a.GetNumberOfControlPointsV() != b.GetNumberOfControlPointsV() ||
        !a.GetKnotVectorU().IsEqual(b.GetKnotVectorU()) || !a.GetKnotVectorV().IsEqual(b.GetKnotVectorV())) {
        return false;
    }
    for (int i = 0; i < a.GetNumberOfControlPointsU(); ++i) {
        for (int j = 0; j < a.GetNumberOfControlPointsV(); ++j) {
            double p[4], q[4];
            a.GetControlPointRaw(i, j, p);
            b.GetControlPointRaw(i, j, q);
            for (int c = 0; c < 3; ++c) {
                if (p[c] != q[c]) {
                    return false;
                }
            }
        }
    }
    return true;
}

// A blend whose solve can be made to fail and which records the systems it
// is asked to solve.
class RecordingBlend : public Krx4SideBlend {
public:
    using Krx4SideBlend::Krx4SideBlend;
    int failAt = -1;  // index of the solve that reports failure
    int solves = 0;
    std::vector<std::vector<double>> matrices;
    std::vector<int> columns;

protected:
    bool SolveSystem(double damping, int mode) override {
        const int index = solves++;
        const KrxFullMatrix& system = SystemMatrix();
        matrices.emplace_back(system.GetData(),
                              system.GetData() + static_cast<size_t>(system.GetRowCount()) * system.GetColumnCount());
        columns.push_back(system.GetColumnCount());
        if (index == failAt) {
            return false;
        }
        return Krx4SideBlend::SolveSystem(damping, mode);
    }
};

struct PeerMeasure {
    double position = 0.0;   // patch border to the carrier's iso-curves
    double angle = 0.0;      // normals across the border
    double curvature = 0.0;  // relative normal-curvature error across it
    // The two parts of the normal angle: the patch normal turned about the
    // side's tangent (the lean across the side, which the solving stages
    // control), and the patch border's own tangent leaving the carrier's
    // tangent plane (which the boundary fit decides: the border never moves
    // after it).
    double lean = 0.0;
    double slope = 0.0;
};

// 50 samples per side: the patch against the carrier at the corresponding
// carrier parameters (the sides are iso-curves of the carrier over
// [u0, u1] x [v0, v1]), the foot on the carrier found by OpenCASCADE.
PeerMeasure MeasureSides(const KrxNurbsDiPar& patch, const KrxNurbsDiPar& carrier) {
    Handle(Geom_BSplineSurface) a = OrvaneOcctTwins::SurfaceTwin(patch);
    Handle(Geom_BSplineSurface) c = OrvaneOcctTwins::SurfaceTwin(carrier);
    PeerMeasure m;
    const int samples = 50;
    for (int side = 0; side < 4; ++side) {
        for (int k = 0; k < samples; ++k) {
            const double t = (k + 0.5) / samples;
            double u0, u1, v0, v1;
            a->Bounds(u0, u1, v0, v1);
            const double pu = side == 0 ? u0 : side == 1 ? u1 : u0 + t * (u1 - u0);
            const double pv = side == 2 ? v0 : side == 3 ? v1 : v0 + t * (v1 - v0);
            GeomLProp_SLProps pa(a, pu, pv, 2, 1e-9);
            // Foot on the carrier.
            GeomAPI_ProjectPointOnSurf foot(pa.Value(), c);
            if (foot.NbPoints() == 0) {
                m.position = 1e9;
                continue;
            }
            double cu, cv;
            foot.LowerDistanceParameters(cu, cv);
            m.position = std::max(m.position, foot.LowerDistance());
            GeomLProp_SLProps pc(c, cu, cv, 2, 1e-9);
            m.angle = std::max(m.angle, std::min(pa.Normal().Angle(pc.Normal()),
                                                 pa.Normal().Angle(pc.Normal().Reversed())));
            {
                gp_Vec along = side < 2 ? pc.D1V() : pc.D1U();
                gp_Vec border = side < 2 ? pa.D1V() : pa.D1U();
                if (along.Magnitude() > 1e-12 && border.Magnitude() > 1e-12) {
                    along.Normalize();
                    border.Normalize();
                    const gp_Vec cn(pc.Normal());
                    m.lean = std::max(m.lean, std::fabs(gp_Vec(pa.Normal()).Dot(cn.Crossed(along))));
                    m.slope = std::max(m.slope, std::fabs(border.Dot(cn)));
                }
            }
            gp_Vec x = side < 2 ? pa.D1U() : pa.D1V();
            const gp_Vec n(pc.Normal());
            x -= n * x.Dot(n);
            if (x.Magnitude() < 1e-12) {
                continue;
            }
            const gp_Vec d = x.Normalized();
            double ka = PatchNets::NormalCurvature(pa, d);
            double kc = PatchNets::NormalCurvature(pc, d);
            if (gp_Vec(pa.Normal()).Dot(n) < 0.0) {
                ka = -ka;
            }
            m.curvature = std::max(m.curvature, std::fabs(ka - kc) / (std::sqrt(ka * ka + kc * kc) + 1.0));
        }
    }
    return m;
}


TEST(Krx4SideBlendCompute, BoundaryIsoCurvesOfABicubicPatchAreMetWithinTheTolerances) {
    // A single-span bicubic, whose cubic iso-curves an order-6 boundary
    // holds exactly, and one of two spans each way, whose iso-curves the
    // boundary fit follows only to the position tolerance: there the fitted
    // border's tangent leaves the carrier's tangent plane by a small angle
    // (near the inner knot) that no stage can remove, since the border stays
    // fixed. The answer is the patch's own: 1 exactly when the normal angle
    // measured apart from the blend is within the tolerance, and the
    // figures handed out are the measured ones.
    struct Carrier {
        const char* name;
        KrxNurbsDiPar surface;
        bool exactBoundary;
    };
    const Carrier carriers[] = {{"single span", CurvedBicubic(1), true}, {"two spans", CurvedBicubic(2), false}};
    for (const Carrier& carrier : carriers) {
        for (int cont : {1, 2}) {
            SCOPED_TRACE(testing::Message() << carrier.name << ", continuity " << cont);
            Sides s;
            IsoSides(s, carrier.surface, 0.0, 1.0, 0.0, 1.0);
            Krx4SideBlend blend(s.c[0].Get(), s.c[1].Get(), s.c[2].Get(), s.c[3].Get(), s.config);
            blend.SetContinuities(cont, cont, cont, cont);
            KrxNurbsDiPar patch = Sentinel();
            int detail = -7;
            const int code = blend.Compute(patch, &detail);
            ASSERT_GE(code, 1);
            EXPECT_EQ(detail, 0);
            EXPECT_FALSE(SameNet(patch, Sentinel()));
            const PeerMeasure m = MeasureSides(patch, carrier.surface);
            RecordProperty(std::string(carrier.name) + "_" + std::to_string(cont),
                           "angle " + std::to_string(m.angle) + " lean " + std::to_string(m.lean) + " slope " +
                               std::to_string(m.slope));
            EXPECT_LE(m.position, blend.GetPositionTolerance());
            EXPECT_LE(m.lean, blend.GetAngleTolerance());
            if (carrier.exactBoundary) {
                EXPECT_LE(m.angle, blend.GetAngleTolerance());
            } else {
                // The normal angle is the lean and the border's slope
                // together, each small.
                EXPECT_LE(m.angle, blend.GetAngleTolerance() + m.slope);
                EXPECT_LE(m.slope, 2.0 * blend.GetAngleTolerance());
            }
            if (cont == 2) {
                EXPECT_LE(m.curvature, blend.GetCurvatureTolerance());
            }
            double p, t, c;
            blend.GetDeviations(&p, &t, &c);
            // The figures are measured where they are largest: never below
            // the peer's 50 samples per side.
            EXPECT_GE(p, m.position * (1.0 - 1e-3));
            EXPECT_GE(t, m.angle * (1.0 - 1e-3));
            const bool met = p < blend.GetPositionTolerance() && t < blend.GetAngleTolerance() &&
                             c < blend.GetCurvatureTolerance();
            EXPECT_EQ(code, met ? 1 : 2);
            if (carrier.exactBoundary) {
                EXPECT_EQ(code, 1);
            }
        }
    }
}

// Largest distance from the cylinder of radius 30 about the z axis over a
// 21 x 21 grid of the surface's parameters.
template <class Surface>
double OffCylinder(const Surface& s, double u0, double u1, double v0, double v1) {
    double worst = 0.0;
    for (int i = 0; i <= 20; ++i) {
        for (int j = 0; j <= 20; ++j) {
            const gp_Pnt p = s.Value(u0 + (u1 - u0) * i / 20.0, v0 + (v1 - v0) * j / 20.0);
            worst = std::max(worst, std::fabs(std::hypot(p.X(), p.Y()) - 30.0));
        }
    }
    return worst;
}

TEST(Krx4SideBlendCompute, CylinderRegionStaysOnTheCylinder) {
    // Two rulings and two arcs of the cylinder of radius 30, continuity 2.
    // The faired initial patch sags towards the axis (0.046), and the
    // curvature stage ends at the first iterate that meets the tolerances.
    // With the default curvature tolerance (0.05, against curvatures of
    // 1/30) that is its third iterate, whose fairing weight is still 0.1:
    // the interior then lies 0.035 off the cylinder, inside what
    // OpenCASCADE's plate filling of the same boundaries with G1 constraints
    // reaches (0.072). A curvature tolerance that asks the curvature of the
    // cylinder across every side (0.001) runs the stage to its last, direct
    // iteration, and the patch keeps within 0.01 of the cylinder.
    const KrxNurbsDiPar cylinder = PCurveTestSupport::QuarterCylinder(30.0, 40.0);
    Handle(Geom_BSplineSurface) carrier = OrvaneOcctTwins::SurfaceTwin(cylinder);
    const TopoDS_Face face = BRepBuilderAPI_MakeFace(carrier, 0.2, 0.8, 0.2, 0.8, 1e-7);
    BRepOffsetAPI_MakeFilling filling;
    for (TopExp_Explorer e(face, TopAbs_EDGE); e.More(); e.Next()) {
        filling.Add(TopoDS::Edge(e.Current()), face, GeomAbs_G1);
    }
    filling.Build();
    ASSERT_TRUE(filling.IsDone());
    BRepAdaptor_Surface plate(TopoDS::Face(filling.Shape()));
    const double peerWorst = OffCylinder(plate, plate.FirstUParameter(), plate.LastUParameter(),
                                         plate.FirstVParameter(), plate.LastVParameter());
    for (double curvatureTolerance : {0.05, 0.001}) {
        Sides s;
        IsoSides(s, cylinder, 0.2, 0.8, 0.2, 0.8);
        Krx4SideBlend blend(s.c[0].Get(), s.c[1].Get(), s.c[2].Get(), s.c[3].Get(), s.config);
        blend.SetContinuities(2, 2, 2, 2);
        blend.SetTolerances(0.001, 0.001745329252, curvatureTolerance, 1.0, 0.2, 1.0);
        KrxNurbsDiPar patch;
        EXPECT_EQ(blend.Compute(patch, nullptr), 1) << curvatureTolerance;
        Handle(Geom_BSplineSurface) a = OrvaneOcctTwins::SurfaceTwin(patch);
        double u0, u1, v0, v1;
        a->Bounds(u0, u1, v0, v1);
        const double worst = OffCylinder(*a, u0, u1, v0, v1);
        RecordProperty("interior_" + std::to_string(curvatureTolerance),
                       std::to_string(worst) + " peer " + std::to_string(peerWorst));
        if (curvatureTolerance < 0.01) {
            EXPECT_LE(worst, 0.01);
        } else {
            EXPECT_LE(worst, std::max(0.01, peerWorst));
        }
        const PeerMeasure m = MeasureSides(patch, cylinder);
        EXPECT_LE(m.position, blend.GetPositionTolerance()) << curvatureTolerance;
        EXPECT_LE(m.angle, blend.GetAngleTolerance()) << curvatureTolerance;
        EXPECT_LE(m.curvature, curvatureTolerance) << curvatureTolerance;
    }
}


// Four wires in side order for wire mode.
struct WireSides {
    HevKrRefPtr<KrxWire> w[4];
    HevKrConfig* config = new HevKrConfig();
    WireSides() = default;
    WireSides(const WireSides&) = delete;
    ~WireSides() { config->Release(); }
};

HevKrRefPtr<KrxWire> WireOf(std::vector<CurveRef> curves) {
    std::vector<KrxCurve*> raw;
    for (CurveRef& c : curves) {
        raw.push_back(c.Get());
    }
    return HevKrRefPtr<KrxWire>::Adopt(new KrxWire(raw));
}

struct StatusCase {
    const char* name;
    int expected;
    int expectedDetail;
    bool patchWritten;
};


TEST(Krx4SideBlendCompute, StatusCodesDetailValuesAndThePatch) {
    const KrxNurbsDiPar bicubic = CurvedBicubic(1);
    // Each case builds its blend and runs it on a sentinel patch.
    auto run = [&](const char* name, int& detail, KrxNurbsDiPar& patch) -> int {
        const std::string n = name;
        detail = -7;
        if (n == "missing boundary") {
            Sides s;
            IsoSides(s, bicubic, 0, 1, 0, 1);
            Krx4SideBlend b(s.c[0].Get(), nullptr, s.c[2].Get(), s.c[3].Get(), s.config);
            return b.Compute(patch, &detail);
        }
        if (n == "continuity 4" || n == "continuity -1") {
            Sides s;
            IsoSides(s, bicubic, 0, 1, 0, 1);
            Krx4SideBlend b(s.c[0].Get(), s.c[1].Get(), s.c[2].Get(), s.c[3].Get(), s.config);
            b.SetContinuities(1, n == "continuity 4" ? 4 : -1, 1, 1);
            return b.Compute(patch, &detail);
        }
        if (n == "unsolvable tangent stage") {
            Sides s;
            IsoSides(s, bicubic, 0, 1, 0, 1);
            RecordingBlend b(s.c[0].Get(), s.c[1].Get(), s.c[2].Get(), s.c[3].Get(), s.config);
            b.failAt = 0;
            return b.Compute(patch, &detail);
        }
        if (n == "tolerances met" || n == "tolerances missed, corners compatible") {
            Sides s;
            IsoSides(s, bicubic, 0, 1, 0, 1);
            Krx4SideBlend b(s.c[0].Get(), s.c[1].Get(), s.c[2].Get(), s.c[3].Get(), s.config);
            if (n != "tolerances met") {
                b.SetTolerances(0.001, 1e-9, 0.05, 1.0, 0.2, 1.0);
            }
            return b.Compute(patch, &detail);
        }
        if (n == "tolerances missed, corners contradict") {
            // Sides 1 to 3 on the plane z = 0, side 0 on a plane through the
            // same line tilted by 45 degrees: at corners 0-0 and 0-1 the
            // normal of side 0 is not perpendicular to the tangents of sides
            // 2 and 3.
            const KrxNurbsDiPar plane(std::vector<double>{0, 0, 0, 0, 10, 0, 10, 0, 0, 10, 10, 0},
                                      PCurveTestSupport::Knots(2, {0, 1}, {2, 2}),
                                      PCurveTestSupport::Knots(2, {0, 1}, {2, 2}), 3, false);
            const KrxNurbsDiPar tilted(std::vector<double>{0, 0, 0, 0, 10, 0, 5, 0, -5, 5, 10, -5},
                                       PCurveTestSupport::Knots(2, {0, 1}, {2, 2}),
                                       PCurveTestSupport::Knots(2, {0, 1}, {2, 2}), 3, false);
            Sides s;
            IsoSides(s, plane, 0, 1, 0, 1);
            s.c[0] = OnSurface(tilted, 0, 0, 0, 1);
            Krx4SideBlend b(s.c[0].Get(), s.c[1].Get(), s.c[2].Get(), s.c[3].Get(), s.config);
            const int status = b.Compute(patch, &detail);
            EXPECT_GT(b.GetCornerDefect(), b.GetAngleTolerance());
            return status;
        }
        if (n == "wires not a loop") {
            WireSides w;
            w.w[0] = WireOf({Line(0, 0, 0, 10)});
            w.w[1] = WireOf({Line(10, 0, 10, 10)});
            w.w[2] = WireOf({Line(0, 0, 10, 0)});
            w.w[3] = WireOf({Line(0, -1, 10, -1)});
            Krx4SideBlend b(w.w[0].Get(), w.w[1].Get(), w.w[2].Get(), w.w[3].Get(), w.config);
            return b.Compute(patch, &detail);
        }
        if (n == "wire not a chain") {
            WireSides w;
            w.w[0] = WireOf({Line(0, 5, 0, 10), Line(0, 0, 0, 5)});
            w.w[1] = WireOf({Line(10, 0, 10, 10)});
            w.w[2] = WireOf({Line(0, 0, 10, 0)});
            w.w[3] = WireOf({Line(0, 10, 10, 10)});
            Krx4SideBlend b(w.w[0].Get(), w.w[1].Get(), w.w[2].Get(), w.w[3].Get(), w.config);
            return b.Compute(patch, &detail);
        }
        if (n == "corner gap") {
            Sides s;
            s.c[0] = Line(0, 0, 0, 10);
            s.c[1] = Line(22, 0, 22, 10);
            s.c[2] = Line(0, 0, 10, 0);
            s.c[3] = Line(0, 10, 10, 10);
            Krx4SideBlend b(s.c[0].Get(), s.c[1].Get(), s.c[2].Get(), s.c[3].Get(), s.config);
            return b.Compute(patch, &detail);
        }
        ADD_FAILURE() << "unknown case " << n;
        return 99;
    };
    const StatusCase cases[] = {
        {"missing boundary", 0, 0, false},
        {"continuity 4", -4, 0, false},
        {"continuity -1", -4, 0, false},
        {"unsolvable tangent stage", 0, 0, false},
        {"tolerances met", 1, 0, true},
        {"tolerances missed, corners compatible", 2, 0, true},
        {"tolerances missed, corners contradict", 3, 0, true},
        {"wires not a loop", -1, 0, false},
        {"wire not a chain", -3, 0, false},
        {"corner gap", -5, 0, false},
    };
    for (const StatusCase& c : cases) {
        KrxNurbsDiPar patch = Sentinel();
        int detail = 0;
        EXPECT_EQ(run(c.name, detail, patch), c.expected) << c.name;
        EXPECT_EQ(detail, c.expectedDetail) << c.name;
        EXPECT_EQ(!SameNet(patch, Sentinel()), c.patchWritten) << c.name;
    }
}

TEST(Krx4SideBlendCompute, StageStopsEndTheRunAfterTheirStage) {
    const KrxNurbsDiPar bicubic = CurvedBicubic(1);
    struct Stop {
        double control;
        int failAt;
        int solves;  // -1: more than one
    };
    for (const Stop& stop : {Stop{1.23, -1, 0}, Stop{1.33, 0, 1}, Stop{3.33, -1, 1}, Stop{1.43, -1, -1}}) {
        Sides s;
        IsoSides(s, bicubic, 0, 1, 0, 1);
        RecordingBlend b(s.c[0].Get(), s.c[1].Get(), s.c[2].Get(), s.c[3].Get(), s.config);
        b.stageControl = stop.control;
        b.failAt = stop.failAt;
        KrxNurbsDiPar patch = Sentinel();
        EXPECT_EQ(b.Compute(patch, nullptr), 1) << stop.control;
        EXPECT_FALSE(SameNet(patch, Sentinel()));
        if (stop.solves >= 0) {
            EXPECT_EQ(b.solves, stop.solves) << stop.control;
        } else {
            EXPECT_GT(b.solves, 1) << stop.control;
        }
    }
}

TEST(Krx4SideBlendCompute, DoubledStageControlDoublesTheFairingRows) {
    const KrxNurbsDiPar bicubic = CurvedBicubic(1);
    std::vector<double> first[2];
    int width = 0;
    for (int k = 0; k < 2; ++k) {
        Sides s;
        IsoSides(s, bicubic, 0, 1, 0, 1);
        RecordingBlend b(s.c[0].Get(), s.c[1].Get(), s.c[2].Get(), s.c[3].Get(), s.config);
        b.stageControl = k == 0 ? 1.0 : 2.0;
        KrxNurbsDiPar patch;
        b.Compute(patch, nullptr);
        ASSERT_GE(b.solves, 1);
        first[k] = b.matrices[0];
        width = b.columns[0];
    }
    ASSERT_EQ(first[0].size(), first[1].size());
    const int rows = static_cast<int>(first[0].size()) / width;
    // The fairing rows of a 6 x 6 net close the tangent stage's system.
    const int fairing = 3 * 76;
    ASSERT_GT(rows, fairing);
    for (int r = 0; r < rows; ++r) {
        const double factor = r >= rows - fairing ? 2.0 : 1.0;
        for (int c = 0; c < width; ++c) {
            const double a = first[0][static_cast<size_t>(r) * width + c];
            ASSERT_NEAR(first[1][static_cast<size_t>(r) * width + c], factor * a, 1e-12 * (1.0 + std::fabs(a)))
                << "row " << r;
        }
    }
}

TEST(Krx4SideBlendCompute, FinalPassSwitchDecidesWhetherMissedPositionIsRefined) {
    // A position tolerance the boundary fitting cannot meet, on sides of
    // plain 3-D curves (continuity 0, so the stages meet their angle and
    // curvature tolerances): with the final pass off the stages end after
    // the curvature stage, with it on the final pass runs; either way the
    // border misses the tolerance and the answer says so (2).
    const KrxNurbsDiPar bicubic = CurvedBicubic(1);
    int solves[2] = {0, 0};
    KrxNurbsDiPar patches[2];
    for (int k = 0; k < 2; ++k) {
        Sides s;
        s.c[0] = CurveRef::Adopt(bicubic.GetIsoCurve(0.0, true));
        s.c[1] = CurveRef::Adopt(bicubic.GetIsoCurve(1.0, true));
        s.c[2] = CurveRef::Adopt(bicubic.GetIsoCurve(0.0, false));
        s.c[3] = CurveRef::Adopt(bicubic.GetIsoCurve(1.0, false));
        RecordingBlend b(s.c[0].Get(), s.c[1].Get(), s.c[2].Get(), s.c[3].Get(), s.config);
        b.SetTolerances(1e-12, 0.001745329252, 0.05, 1.0, 0.2, 1.0);
        b.finalPass = k == 1;
        const int status = b.Compute(patches[k], nullptr);
        EXPECT_EQ(status, 2);
        double p, t, c;
        b.GetDeviations(&p, &t, &c);
        EXPECT_GT(p, 1e-12);
        solves[k] = b.solves;
    }
    EXPECT_GT(solves[1], solves[0]);
    EXPECT_FALSE(SameNet(patches[0], patches[1]));
}

TEST(Krx4SideBlendCompute, RunsKeepTheOrdersAndContinuitiesTheyGave) {
    const KrxNurbsDiPar bicubic = CurvedBicubic(1);
    {
        // Sides 0 and 1 kept exactly: their iso-curves (order 4) set the
        // patch's v order, and a second run starts from it.
        Sides s;
        IsoSides(s, bicubic, 0, 1, 0, 1);
        Krx4SideBlend b(s.c[0].Get(), s.c[1].Get(), s.c[2].Get(), s.c[3].Get(), s.config);
        b.SetKeepExact(true, true, false, false, false, false);
        KrxNurbsDiPar first, second;
        int detail = -7;
        const int status = b.Compute(first, &detail);
        EXPECT_GE(status, 1);
        EXPECT_EQ(detail, 0);
        EXPECT_EQ(b.GetOrderV(), 4);
        EXPECT_EQ(first.GetOrderV(), 4);
        EXPECT_EQ(b.Compute(second, nullptr), status);
        EXPECT_EQ(b.GetOrderV(), 4);
        EXPECT_TRUE(SameNet(first, second));
    }
    {
        // Plain 3-D curves have no neighbour: continuity 0, kept.
        Sides s;
        s.c[0] = Line(0, 0, 0, 10);
        s.c[1] = Line(10, 0, 10, 10);
        s.c[2] = Line(0, 0, 10, 0);
        s.c[3] = Line(0, 10, 10, 10);
        Krx4SideBlend b(s.c[0].Get(), s.c[1].Get(), s.c[2].Get(), s.c[3].Get(), s.config);
        b.SetContinuities(2, 2, 1, 3);
        KrxNurbsDiPar patch;
        EXPECT_EQ(b.Compute(patch, nullptr), 1);
        for (int side = 0; side < 4; ++side) {
            EXPECT_EQ(b.GetContinuity(side), 0) << side;
        }
        EXPECT_EQ(b.Compute(patch, nullptr), 1);
        for (int side = 0; side < 4; ++side) {
            EXPECT_EQ(b.GetContinuity(side), 0) << side;
        }
        // The patch of a planar square is planar.
        for (int i = 0; i < patch.GetNumberOfControlPointsU(); ++i) {
            for (int j = 0; j < patch.GetNumberOfControlPointsV(); ++j) {
                double q[4];
                patch.GetControlPointRaw(i, j, q);
                EXPECT_NEAR(q[2], 0.0, 1e-9);
            }
        }
    }
    {
        // Orders below 4 are raised to 4 before the run.
        Sides s;
        IsoSides(s, bicubic, 0, 1, 0, 1);
        Krx4SideBlend b(s.c[0].Get(), s.c[1].Get(), s.c[2].Get(), s.c[3].Get(), s.config);
        b.SetOrders(3, 2);
        KrxNurbsDiPar patch;
        EXPECT_GE(b.Compute(patch, nullptr), 1);
        EXPECT_EQ(b.GetOrderU(), 4);
        EXPECT_EQ(b.GetOrderV(), 4);
        EXPECT_EQ(patch.GetOrderU(), 4);
    }
}

TEST(Krx4SideBlendCompute, InteriorPointsAreMetOrDroppedWhenOutside) {
    const KrxNurbsDiPar bicubic = CurvedBicubic(1);
    // A point of the carrier inside the region, with its normal, and a
    // point far outside it.
    const double uv[2] = {0.45, 0.55};
    double S[3], Su[3], Sv[3];
    bicubic.EvaluateRaw(uv, true, true, S, Su, Sv);
    double n[3] = {Su[1] * Sv[2] - Su[2] * Sv[1], Su[2] * Sv[0] - Su[0] * Sv[2], Su[0] * Sv[1] - Su[1] * Sv[0]};
    const double l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    for (double& x : n) {
        x /= l;
    }
    // A point lifted 0.3 off the carrier: the patch must bend to it.
    const double lifted[3] = {S[0] + 0.3 * n[0], S[1] + 0.3 * n[1], S[2] + 0.3 * n[2]};
    const double pts[6] = {lifted[0], lifted[1], lifted[2], 500, 500, 500};
    const double nrm[6] = {n[0], n[1], n[2], 0, 0, 1};
    Sides s;
    IsoSides(s, bicubic, 0, 1, 0, 1);
    Krx4SideBlend b(s.c[0].Get(), s.c[1].Get(), s.c[2].Get(), s.c[3].Get(), s.config);
    ASSERT_TRUE(b.SetInteriorPointsAndNormals(Krx2AxesArray(pts, 2, 3), Krx2AxesArray(nrm, 2, 3)));
    KrxNurbsDiPar patch;
    const int status = b.Compute(patch, nullptr);
    EXPECT_GE(status, 1);
    EXPECT_EQ(b.GetInteriorPoints().GetRowCount(), 1);
    EXPECT_EQ(b.GetInteriorNormals().GetRowCount(), 1);
    // Distance of the lifted point from the patch, by OpenCASCADE.
    GeomAPI_ProjectPointOnSurf foot(gp_Pnt(lifted[0], lifted[1], lifted[2]), OrvaneOcctTwins::SurfaceTwin(patch));
    ASSERT_GT(foot.NbPoints(), 0);
    EXPECT_LT(foot.LowerDistance(), 0.01);
    if (status == 1) {
        EXPECT_LT(foot.LowerDistance(), b.GetPositionTolerance());
        EXPECT_LT(b.GetInteriorPointError(), b.GetPositionTolerance());
    }
}

TEST(Krx4SideBlendCompute, MeetsItsTolerancesWhereTheFillingPeerMeetsItsOwn) {
    // The same four boundaries with G1 constraints on their faces:
    // OpenCASCADE's plate filling against our patch, both measured on the
    // carriers.
    struct Region {
        const char* name;
        KrxNurbsDiPar carrier;
        double u0, u1, v0, v1;
    };
    const Region regions[] = {{"bicubic", CurvedBicubic(1), 0.0, 1.0, 0.0, 1.0},
                              {"cylinder", PCurveTestSupport::QuarterCylinder(30.0, 40.0), 0.2, 0.8, 0.2, 0.8}};
    for (const Region& r : regions) {
        Sides s;
        IsoSides(s, r.carrier, r.u0, r.u1, r.v0, r.v1);
        Krx4SideBlend blend(s.c[0].Get(), s.c[1].Get(), s.c[2].Get(), s.c[3].Get(), s.config);
        KrxNurbsDiPar patch;
        const int status = blend.Compute(patch, nullptr);
        const PeerMeasure ours = MeasureSides(patch, r.carrier);

        Handle(Geom_BSplineSurface) carrier = OrvaneOcctTwins::SurfaceTwin(r.carrier);
        const TopoDS_Face face = BRepBuilderAPI_MakeFace(carrier, r.u0, r.u1, r.v0, r.v1, 1e-7);
        BRepOffsetAPI_MakeFilling filling;
        for (TopExp_Explorer e(face, TopAbs_EDGE); e.More(); e.Next()) {
            filling.Add(TopoDS::Edge(e.Current()), face, GeomAbs_G1);
        }
        filling.Build();
        ASSERT_TRUE(filling.IsDone()) << r.name;
        const double peerPosition = filling.G0Error();
        const double peerAngle = filling.G1Error();
        RecordProperty(std::string(r.name) + "_ours", std::to_string(ours.position) + " " + std::to_string(ours.angle));
        RecordProperty(std::string(r.name) + "_peer", std::to_string(peerPosition) + " " + std::to_string(peerAngle));
        std::printf("[ filling  ] %s: ours position %.3g angle %.3g (status %d); peer position %.3g angle %.3g\n",
                    r.name, ours.position, ours.angle, status, peerPosition, peerAngle);
        if (peerPosition <= blend.GetPositionTolerance() && peerAngle <= blend.GetAngleTolerance()) {
            EXPECT_EQ(status, 1) << r.name;
            EXPECT_LE(ours.position, blend.GetPositionTolerance()) << r.name;
            EXPECT_LE(ours.angle, blend.GetAngleTolerance()) << r.name;
        }
    }
}

TEST(Krx4SideBlendCompute, BadInputGivesAStatusOrAnExceptionAndLeavesThePatch) {
    const KrxNurbsDiPar bicubic = CurvedBicubic(1);
    {
        // A boundary with a NaN control point.
        Sides s;
        IsoSides(s, bicubic, 0, 1, 0, 1);
        const double nan = std::nan("");
        s.c[1] = CurveRef(KrxTestCurves::Polynomial({10, 0, 0, 10, 5, nan, 10, 10, 0}, 3).Get());
        Krx4SideBlend b(s.c[0].Get(), s.c[1].Get(), s.c[2].Get(), s.c[3].Get(), s.config);
        KrxNurbsDiPar patch = Sentinel();
        try {
            EXPECT_LE(b.Compute(patch, nullptr), 0);
        } catch (const HevKrException&) {
        }
        EXPECT_TRUE(SameNet(patch, Sentinel()));
    }
    {
        // Interior normals that are not unit vectors still give a run.
        Sides s;
        IsoSides(s, bicubic, 0, 1, 0, 1);
        Krx4SideBlend b(s.c[0].Get(), s.c[1].Get(), s.c[2].Get(), s.c[3].Get(), s.config);
        const double uv[2] = {0.5, 0.5};
        double S[3];
        bicubic.EvaluateRaw(uv, true, true, S);
        const double nrm[3] = {0.0, 0.0, 3.0};
        ASSERT_TRUE(b.SetInteriorPointsAndNormals(Krx2AxesArray(S, 1, 3), Krx2AxesArray(nrm, 1, 3)));
        KrxNurbsDiPar patch = Sentinel();
        const int status = b.Compute(patch, nullptr);
        EXPECT_TRUE(status >= 1 && status <= 3) << status;
        EXPECT_FALSE(SameNet(patch, Sentinel()));
    }
}

TEST(Krx4SideBlendCompute, KeptBestIterateIsNeverWorseThanTheFirst) {
    // A bicubic with inner knots whose fitted single-span boundaries keep
    // the curvature stage from meeting the angle tolerance: without the
    // guard it runs all seven iterations; with it the stage keeps its best
    // accepted iterate, at least as good as iteration 0.
    const KrxNurbsDiPar wavy = PCurveTestSupport::Wavy();
    double firstAngle = 0.0;
    int plainSolves = 0;
    for (int run = 0; run < 3; ++run) {
        Sides s;
        IsoSides(s, wavy, 0, 1, 0, 1);
        RecordingBlend b(s.c[0].Get(), s.c[1].Get(), s.c[2].Get(), s.c[3].Get(), s.config);
        b.stageControl = 1.43;     // stop after the curvature stage
        b.failAt = run == 0 ? 2 : -1;  // run 0: only curvature iteration 0
        b.keepBestIterate = run == 2;
        KrxNurbsDiPar patch;
        b.Compute(patch, nullptr);
        double p, t, c;
        b.GetDeviations(&p, &t, &c);
        if (run == 0) {
            firstAngle = t;
        } else if (run == 1) {
            plainSolves = b.solves;
            EXPECT_EQ(plainSolves, 8);
        } else {
            EXPECT_LE(t, firstAngle);
            EXPECT_LE(b.solves, plainSolves);
        }
    }
}

}  // namespace ComputeTests
