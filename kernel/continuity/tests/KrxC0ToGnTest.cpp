// Continuity raising of C0 patch nets. The seams are measured independently
// with OpenCASCADE (the net cut at each inner knot, normals and curvatures of
// both pieces compared at 41 points), the rows against finite differences of
// the conditions they linearise.
#include "kernel/continuity/KrxC0ToGn.h"

#include "PatchNetSupport.h"

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <limits>
#include <vector>

namespace {

constexpr double kTargetAngle = 0.0017;
constexpr double kSqrt2 = 1.4142135623730951;

bool SameNet(const KrxNurbsDiPar& a, const KrxNurbsDiPar& b) {
    const Krx3AxesArray& na = a.GetControlArray();
    const Krx3AxesArray& nb = b.GetControlArray();
    const int count = na.GetSize1() * na.GetSize2() * na.GetSize3();
    return count == nb.GetSize1() * nb.GetSize2() * nb.GetSize3() &&
           std::memcmp(na.GetData(), nb.GetData(), sizeof(double) * count) == 0;
}

// Border control points (all four sides) bit for bit.
bool SameBorder(const KrxNurbsDiPar& a, const KrxNurbsDiPar& b) {
    const int nU = a.GetNumberOfControlPointsU();
    const int nV = a.GetNumberOfControlPointsV();
    for (int i = 0; i < nU; ++i) {
        for (int j = 0; j < nV; ++j) {
            if (i != 0 && j != 0 && i != nU - 1 && j != nV - 1) {
                continue;
            }
            double p[3], q[3];
            a.GetControlPointRaw(i, j, p);
            b.GetControlPointRaw(i, j, q);
            if (std::memcmp(p, q, sizeof p) != 0) {
                return false;
            }
        }
    }
    return true;
}

double LargestControlPointMove(const KrxNurbsDiPar& a, const KrxNurbsDiPar& b) {
    double largest = 0.0;
    for (int i = 0; i < a.GetNumberOfControlPointsU(); ++i) {
        for (int j = 0; j < a.GetNumberOfControlPointsV(); ++j) {
            double p[3], q[3];
            a.GetControlPointRaw(i, j, p);
            b.GetControlPointRaw(i, j, q);
            largest = std::max(largest, std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]));
        }
    }
    return largest;
}

// Largest distance between the two surfaces at the same parameters over the
// knot-based sample grid the raising keeps its shape on.
double LargestShapeChange(const KrxNurbsDiPar& a, const KrxNurbsDiPar& b) {
    std::vector<double> us, vs;
    a.GetKnotVectorU().GetSampleParameters(us, 1, true, 0, 0);
    a.GetKnotVectorV().GetSampleParameters(vs, 1, true, 0, 0);
    double largest = 0.0;
    for (double u : us) {
        for (double v : vs) {
            const double uv[2] = {u, v};
            double p[3], q[3];
            a.EvaluateRaw(uv, true, true, p);
            b.EvaluateRaw(uv, true, true, q);
            largest = std::max(largest, std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]));
        }
    }
    return largest;
}

// A smooth order-4 surface with simple inner knots over [0, 1]^2, offset by
// x0 in x: the saddle of MakeNet at the Greville positions (exact).
KrxNurbsDiPar SmoothPatch(double x0) {
    const std::vector<double> knots = {0.0, 1.0, 2.0, 3.0};
    const std::vector<int> mults = {4, 1, 1, 4};
    const KrxKnotVector k(4, 4, knots.data(), mults.data());
    std::vector<double> values;
    for (int i = 0; i < 6; ++i) {
        for (int j = 0; j < 6; ++j) {
            const double x = x0 + k.GetGrevilleAbscissa(i);
            const double y = k.GetGrevilleAbscissa(j);
            values.insert(values.end(), {x, y, 0.1 + 0.2 * x - 0.1 * y + 0.02 * x * y});
        }
    }
    return KrxNurbsDiPar(values, k, k, 3, false);
}

struct NetCase {
    const char* name;
    int orderU, orderV, patchesU, patchesV;
    double kink;
};

const NetCase kNets[] = {
    {"bicubic 2x2", 4, 4, 2, 2, 0.05},
    {"bicubic 3x3", 4, 4, 3, 3, 0.04},
    {"biquintic 2x1", 6, 6, 2, 1, 0.03},
};

} // namespace

// Each net, in both modes: the seams end below the callers' target angle,
// the border stays bit for bit and the shape at the sample grid moves no
// more than the control points do.
TEST(KrxC0ToGn, RaisesC0NetsToTangentContinuity) {
    for (const NetCase& c : kNets) {
        for (bool balanced : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (balanced ? " balanced" : " unbalanced"));
            const KrxNurbsDiPar input = PatchNets::MakeNet(c.orderU, c.orderV, c.patchesU, c.patchesV, c.kink);
            const double before = PatchNets::MeasureAllSeams(input).angle;
            // Normals jump by 2 to 10 degrees before.
            ASSERT_GT(before, 2.0 * M_PI / 180.0);
            ASSERT_LT(before, 10.0 * M_PI / 180.0);
            KrxNurbsDiPar surface(input);
            KrxC0ToGn op(balanced);
            ASSERT_EQ(op.Compute(&surface, 1000.0, 0.0, balanced ? 2000.0 : 1000.0, 0.0, nullptr, nullptr, nullptr,
                                 nullptr),
                      1);
            EXPECT_EQ(op.GetPassCount(), 6);
            const double after = PatchNets::MeasureAllSeams(surface).angle;
            EXPECT_LT(after, kTargetAngle) << "from " << before;
            EXPECT_TRUE(SameBorder(input, surface));
            const double moved = LargestControlPointMove(input, surface);
            EXPECT_GT(moved, 0.0);
            EXPECT_LE(LargestShapeChange(input, surface), moved);
        }
    }
}

// Curvature rows across the lines: the jump of the normal curvatures along
// and across each seam falls at least tenfold, and the seams stay tangent.
TEST(KrxC0ToGn, CurvatureRowsReduceTheCurvatureJump) {
    for (const NetCase& c : kNets) {
        SCOPED_TRACE(c.name);
        const KrxNurbsDiPar input = PatchNets::MakeNet(c.orderU, c.orderV, c.patchesU, c.patchesV, c.kink);
        const PatchNets::SeamMeasure before = PatchNets::MeasureAllSeams(input);
        KrxNurbsDiPar surface(input);
        KrxC0ToGn op;
        ASSERT_EQ(op.Compute(&surface, 1000.0, 400.0, 1000.0, 0.0, nullptr, nullptr, nullptr, nullptr), 1);
        const PatchNets::SeamMeasure after = PatchNets::MeasureAllSeams(surface);
        EXPECT_LT(after.curvatureJump * 10.0, before.curvatureJump);
        EXPECT_LT(after.angle, kTargetAngle);
        EXPECT_TRUE(SameBorder(input, surface));
    }
}

// A neighbour across the last U side imposes its normals there: the surface
// (no inner knot of its own) turns its interior so that the common edge
// becomes tangent-continuous; the neighbour and the edge stay as they were.
TEST(KrxC0ToGn, NeighbourAcrossASideImposesItsNormals) {
    const KrxNurbsDiPar input = SmoothPatch(0.0);
    KrxNurbsDiPar neighbour = SmoothPatch(3.0);
    for (int j = 2; j <= 3; ++j) {
        double p[3];
        neighbour.GetControlPointRaw(1, j, p);
        p[2] += 0.08;
        neighbour.SetControlPointRaw(1, j, p);
    }
    const KrxNurbsDiPar neighbourCopy(neighbour);
    auto edgeAngle = [&](const KrxNurbsDiPar& s) {
        Handle(Geom_BSplineSurface) a = OrvaneOcctTwins::SurfaceTwin(s);
        Handle(Geom_BSplineSurface) b = OrvaneOcctTwins::SurfaceTwin(neighbour);
        double largest = 0.0;
        for (int k = 0; k <= 40; ++k) {
            const double v = 3.0 * k / 40.0;
            GeomLProp_SLProps pa(a, 3.0, v, 1, 1e-12);
            GeomLProp_SLProps pb(b, 0.0, v, 1, 1e-12);
            EXPECT_LT(pa.Value().Distance(pb.Value()), 1e-12);
            largest = std::max(largest, std::acos(std::clamp(pa.Normal().Dot(pb.Normal()), -1.0, 1.0)));
        }
        return largest;
    };
    const double before = edgeAngle(input);
    ASSERT_GT(before, 2.0 * M_PI / 180.0);
    KrxNurbsDiPar surface(input);
    KrxC0ToGn op;
    ASSERT_EQ(op.Compute(&surface, 1000.0, 0.0, 1000.0, 0.0, nullptr, &neighbour, nullptr, nullptr), 1);
    EXPECT_LT(edgeAngle(surface), kTargetAngle) << "from " << before;
    EXPECT_TRUE(SameBorder(input, surface));
    EXPECT_TRUE(SameNet(neighbour, neighbourCopy));
    EXPECT_LE(LargestShapeChange(input, surface), LargestControlPointMove(input, surface));
}

// Inputs that cannot be raised answer -1 and leave the net bit for bit.
TEST(KrxC0ToGn, RefusedInputsLeaveTheNetUnchanged) {
    struct Case {
        const char* name;
        KrxNurbsDiPar surface;
        const KrxNurbsDiPar* neighbourAfterU;
        bool ignoreV;
        double weightInnerCurvature;
    };
    const KrxNurbsDiPar smooth = SmoothPatch(3.0);
    KrxNurbsDiPar otherDomain = SmoothPatch(3.0);
    {
        KrxKnotVector kv(otherDomain.GetKnotVectorV());
        kv.SetDomain(0.0, 2.0);
        otherDomain = KrxNurbsDiPar(otherDomain.GetControlArray(), otherDomain.GetKnotVectorU(), kv, 3, false);
    }
    KrxNurbsDiPar nanNet = PatchNets::MakeNet(4, 4, 2, 2, 0.05);
    {
        double p[3];
        nanNet.GetControlPointRaw(3, 3, p);
        p[1] = std::numeric_limits<double>::quiet_NaN();
        nanNet.SetControlPointRaw(3, 3, p);
    }
    KrxNurbsDiPar infNet = PatchNets::MakeNet(4, 4, 2, 2, 0.05);
    {
        double p[3];
        infNet.GetControlPointRaw(0, 2, p);
        p[0] = std::numeric_limits<double>::infinity();
        infNet.SetControlPointRaw(0, 2, p);
    }
    KrxNurbsDiPar nanNeighbour = SmoothPatch(3.0);
    {
        double p[3];
        nanNeighbour.GetControlPointRaw(2, 2, p);
        p[2] = std::numeric_limits<double>::quiet_NaN();
        nanNeighbour.SetControlPointRaw(2, 2, p);
    }
    // A rational net (all weights 1) of the same shape.
    const KrxNurbsDiPar plain = PatchNets::MakeNet(4, 4, 2, 2, 0.05);
    std::vector<double> homogeneous;
    for (int i = 0; i < plain.GetNumberOfControlPointsU(); ++i) {
        for (int j = 0; j < plain.GetNumberOfControlPointsV(); ++j) {
            double p[3];
            plain.GetControlPointRaw(i, j, p);
            homogeneous.insert(homogeneous.end(), {p[0], p[1], p[2], 1.0});
        }
    }
    const KrxNurbsDiPar rational(homogeneous, plain.GetKnotVectorU(), plain.GetKnotVectorV(), 4, true);
    // Two control points along U (a linear direction).
    std::vector<double> thin;
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 7; ++j) {
            thin.insert(thin.end(), {double(i), double(j), 0.1 * ((i + j) % 2)});
        }
    }
    const KrxNurbsDiPar twoRows(thin, KrxKnotVector(2, 0.0, 1.0, 0.001), PatchNets::C0Knots(4, 2), 3, false);
    // Bilinear patches joined with simple knots: C0 lines of order 2, too
    // low for curvature rows.
    std::vector<double> bilinear;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            bilinear.insert(bilinear.end(), {double(i), double(j), (i == 1 && j == 1) ? 0.3 : 0.0});
        }
    }
    const KrxNurbsDiPar bilinearNet(bilinear, PatchNets::C0Knots(2, 2), PatchNets::C0Knots(2, 2), 3, false);

    // A knot vector whose first knot is not clamped is a closed (periodic)
    // one in this kernel: its net wraps, which the flat unknown layout does
    // not describe.
    const std::vector<double> closedKnots = {-0.5, 0.0, 1.0, 2.0, 3.0};
    const std::vector<int> closedMults = {1, 3, 3, 3, 4};
    const KrxKnotVector closedU(4, 5, closedKnots.data(), closedMults.data());
    std::vector<double> closedValues;
    for (int i = 0; i < closedU.GetNumberOfControlPoints(); ++i) {
        for (int j = 0; j < 7; ++j) {
            closedValues.insert(closedValues.end(), {std::cos(0.5 * i), std::sin(0.5 * i), 0.3 * j});
        }
    }
    const KrxNurbsDiPar closedNet(closedValues, closedU, PatchNets::C0Knots(4, 2), 3, false);

    // The side v = first collapsed to a point: its boundary frames are
    // degenerate.
    KrxNurbsDiPar collapsedV = PatchNets::MakeNet(4, 4, 2, 2, 0.05);
    for (int i = 0; i < collapsedV.GetNumberOfControlPointsU(); ++i) {
        const double apex[3] = {1.5, -0.5, 0.0};
        collapsedV.SetControlPointRaw(i, 0, apex);
    }

    std::vector<Case> cases;
    cases.push_back({"closed U direction", closedNet, nullptr, false, 0.0});
    cases.push_back({"degenerate frames on a V side", collapsedV, nullptr, false, 0.0});
    cases.push_back({"single patch, no neighbour", PatchNets::MakeNet(4, 4, 1, 1, 0.0), nullptr, false, 0.0});
    cases.push_back({"fewer than three control points", twoRows, nullptr, false, 0.0});
    cases.push_back({"only V lines, V ignored", PatchNets::MakeNet(4, 4, 1, 2, 0.05), nullptr, true, 0.0});
    cases.push_back({"rational net", rational, nullptr, false, 0.0});
    cases.push_back({"NaN interior point", nanNet, nullptr, false, 0.0});
    cases.push_back({"infinite border point", infNet, nullptr, false, 0.0});
    cases.push_back({"neighbour with another V domain", SmoothPatch(0.0), &otherDomain, false, 0.0});
    cases.push_back({"neighbour with a NaN point", SmoothPatch(0.0), &nanNeighbour, false, 0.0});
    cases.push_back({"order 2 with curvature rows", bilinearNet, nullptr, false, 400.0});
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        const KrxNurbsDiPar copy(c.surface);
        KrxC0ToGn op;
        op.ignoreInnerKnotsV = c.ignoreV;
        EXPECT_EQ(op.Compute(&c.surface, 1000.0, c.weightInnerCurvature, 1000.0, 0.0, nullptr, c.neighbourAfterU,
                             nullptr, nullptr),
                  -1);
        EXPECT_TRUE(SameNet(c.surface, copy));
        EXPECT_EQ(op.GetPassCount(), 0);
    }
    // Degenerate frames on a U side do not stop the call.
    KrxNurbsDiPar collapsedU = PatchNets::MakeNet(4, 4, 2, 2, 0.05);
    for (int j = 0; j < collapsedU.GetNumberOfControlPointsV(); ++j) {
        const double apex[3] = {-0.5, 1.0, 0.0};
        collapsedU.SetControlPointRaw(0, j, apex);
    }
    {
        KrxC0ToGn op;
        EXPECT_EQ(op.Compute(&collapsedU, 1000.0, 0.0, 1000.0, 0.0, nullptr, nullptr, nullptr, nullptr), 1);
    }
    // The same bilinear net without curvature rows is raised.
    KrxNurbsDiPar net(bilinearNet);
    KrxC0ToGn op;
    EXPECT_EQ(op.Compute(&net, 1000.0, 0.0, 1000.0, 0.0, nullptr, nullptr, nullptr, nullptr), 1);
    // Third-order rows need order 4: an order-3 net is left alone.
    KrxNurbsDiPar quadratic = PatchNets::MakeNet(3, 3, 2, 2, 0.05);
    const KrxNurbsDiPar quadraticCopy(quadratic);
    op.ComputeWithG3(&quadratic, 1000.0, 0.0, 1000.0, 1000.0, 1000.0, nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(SameNet(quadratic, quadraticCopy));
    EXPECT_EQ(op.GetPassCount(), 0);
}

// A pass whose solve fails or gives increments that are not finite is not
// applied: the call ends with 0, the passes before it stay in the net.
TEST(KrxC0ToGn, FailedSolveIsNotApplied) {
    const KrxNurbsDiPar input = PatchNets::MakeNet(4, 4, 2, 2, 0.05);
    struct Case {
        const char* name;
        int failingPass;
        bool nan;
    };
    for (const Case& c : {Case{"solver answers 0 in pass 0", 0, false}, Case{"NaN increment in pass 0", 0, true},
                          Case{"NaN increment in pass 2", 2, true}}) {
        SCOPED_TRACE(c.name);
        KrxNurbsDiPar surface(input);
        KrxC0ToGn op;
        int pass = 0;
        op.solveOverride = [&](KrxSparseMatrix& A, const double* b, int* mask, double* x, const double* w) {
            const int code = A.SolveSelected(b, mask, x, w, 0.1, false, 0.001, 1000.0, 15);
            if (pass++ != c.failingPass) {
                return code;
            }
            if (!c.nan) {
                return 0;
            }
            x[3 * (2 * input.GetNumberOfControlPointsV() + 2) + 1] = std::numeric_limits<double>::quiet_NaN();
            return code;
        };
        EXPECT_EQ(op.Compute(&surface, 1000.0, 0.0, 1000.0, 0.0, nullptr, nullptr, nullptr, nullptr), 0);
        EXPECT_EQ(op.GetPassCount(), c.failingPass);
        EXPECT_EQ(SameNet(surface, input), c.failingPass == 0);
        const Krx3AxesArray& net = surface.GetControlArray();
        for (int k = 0; k < net.GetSize1() * net.GetSize2() * net.GetSize3(); ++k) {
            EXPECT_TRUE(std::isfinite(net.GetData()[k]));
        }
    }
    // Absurd weights leave a finite net whatever the solve makes of them.
    KrxNurbsDiPar surface(input);
    KrxC0ToGn op;
    op.Compute(&surface, std::numeric_limits<double>::max(), 0.0, std::numeric_limits<double>::max(), 0.0, nullptr,
               nullptr, nullptr, nullptr);
    const Krx3AxesArray& net = surface.GetControlArray();
    for (int k = 0; k < net.GetSize1() * net.GetSize2() * net.GetSize3(); ++k) {
        EXPECT_TRUE(std::isfinite(net.GetData()[k]));
    }
}

// A point residual that grows tenfold between two passes ends the call with
// 0 at the start of pass 4; the passes made stay in the net.
TEST(KrxC0ToGn, GrowingPointResidualEndsWithZero) {
    const KrxNurbsDiPar input = PatchNets::MakeNet(4, 4, 2, 2, 0.05);
    KrxNurbsDiPar surface(input);
    KrxC0ToGn op;
    int pass = 0;
    // The solve of pass 2 throws the interior far off: the point residual
    // measured in pass 3 is far above the one of pass 2.
    op.solveOverride = [&](KrxSparseMatrix& A, const double* b, int* mask, double* x, const double* w) {
        const int code = A.SolveSelected(b, mask, x, w, 0.1, false, 0.001, 1000.0, 15);
        if (pass++ == 2) {
            for (int k = 0; k < 3 * input.GetNumberOfControlPointsU() * input.GetNumberOfControlPointsV(); ++k) {
                x[k] += 0.5;
            }
        }
        return code;
    };
    EXPECT_EQ(op.Compute(&surface, 1000.0, 0.0, 1000.0, 0.0, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(op.GetPassCount(), 4);
    EXPECT_FALSE(SameNet(surface, input));
    EXPECT_TRUE(SameBorder(surface, input));
}

// The free mask is handed to the solver afresh in every pass: a second call
// on the same object (whose first call left the solver's compact numbering
// behind) gives bit for bit the result of a fresh object.
TEST(KrxC0ToGn, RepeatedCallsMatchAFreshObject) {
    KrxNurbsDiPar a = PatchNets::MakeNet(4, 4, 2, 2, 0.05);
    KrxNurbsDiPar b(a);
    KrxNurbsDiPar other = PatchNets::MakeNet(6, 6, 2, 1, 0.03);
    KrxC0ToGn reused;
    ASSERT_EQ(reused.Compute(&other, 600.0, 0.0, 1000.0, 0.0, nullptr, nullptr, nullptr, nullptr), 1);
    ASSERT_EQ(reused.Compute(&a, 1000.0, 0.0, 1000.0, 0.0, nullptr, nullptr, nullptr, nullptr), 1);
    KrxC0ToGn fresh;
    ASSERT_EQ(fresh.Compute(&b, 1000.0, 0.0, 1000.0, 0.0, nullptr, nullptr, nullptr, nullptr), 1);
    EXPECT_TRUE(SameNet(a, b));
}

namespace {

// One pass's rows of a prepared object.
struct Rows {
    std::vector<int> kinds;
    std::vector<double> rhs;
    int written = 0;
};

Rows BuildRows(KrxC0ToGn& op, bool curvature, bool thirdOrder) {
    op.StartPass();
    int row = 0;
    op.AddPointRows(row, 0, op.GetRowKinds());
    op.AddBoundaryNormalRows(row, 0, op.GetRowKinds());
    if (curvature) {
        op.AddBoundaryCurvatureRows(row, 0, op.GetRowKinds());
    }
    if (thirdOrder) {
        op.AddBoundaryG3Rows(row, 0, op.GetRowKinds());
    }
    op.AddInnerNormalRows(row, 0, op.GetRowKinds());
    if (curvature) {
        op.AddInnerCurvatureRows(row, 0, op.GetRowKinds());
    }
    Rows r;
    r.kinds = op.GetRowKinds();
    r.rhs = op.GetRightHandSide();
    r.written = row;
    return r;
}

// Curvature tensor from the surface derivatives, written out here from its
// definition: K = L a1 a1 + M (a1 a2 + a2 a1) + Q a2 a2 with the dual
// tangent vectors a1, a2. Order xx, xy, yy, xz, yz, zz.
void Tensor(const KrxNurbsDiPar& s, double u, double v, bool sideU, bool sideV, double* K) {
    const double uv[2] = {u, v};
    double S[3], Su[3], Sv[3], Suu[3], Suv[3], Svv[3];
    s.EvaluateRaw(uv, sideU, sideV, S, Su, Sv, Suu, Suv, Svv);
    const double n0[3] = {Su[1] * Sv[2] - Su[2] * Sv[1], Su[2] * Sv[0] - Su[0] * Sv[2], Su[0] * Sv[1] - Su[1] * Sv[0]};
    const double len = std::sqrt(n0[0] * n0[0] + n0[1] * n0[1] + n0[2] * n0[2]);
    double n[3], a1[3], a2[3];
    const double E = Su[0] * Su[0] + Su[1] * Su[1] + Su[2] * Su[2];
    const double F = Su[0] * Sv[0] + Su[1] * Sv[1] + Su[2] * Sv[2];
    const double G = Sv[0] * Sv[0] + Sv[1] * Sv[1] + Sv[2] * Sv[2];
    const double det = E * G - F * F;
    for (int c = 0; c < 3; ++c) {
        n[c] = n0[c] / len;
        a1[c] = (G * Su[c] - F * Sv[c]) / det;
        a2[c] = (E * Sv[c] - F * Su[c]) / det;
    }
    const double L = n[0] * Suu[0] + n[1] * Suu[1] + n[2] * Suu[2];
    const double M = n[0] * Suv[0] + n[1] * Suv[1] + n[2] * Suv[2];
    const double Q = n[0] * Svv[0] + n[1] * Svv[1] + n[2] * Svv[2];
    const int pairs[6][2] = {{0, 0}, {0, 1}, {1, 1}, {0, 2}, {1, 2}, {2, 2}};
    for (int k = 0; k < 6; ++k) {
        const int p = pairs[k][0], q = pairs[k][1];
        K[k] = L * a1[p] * a1[q] + M * (a1[p] * a2[q] + a2[p] * a1[q]) + Q * a2[p] * a2[q];
    }
}

} // namespace

// Entry counts per row and kind, the shared columns of a condition's rows,
// two thirds zeros in the point rows, ascending columns inside the unknowns.
TEST(KrxC0ToGnRows, EntryCountsPerKind) {
    struct Case {
        int orderU, orderV, patchesU, patchesV;
    };
    for (const Case& c : {Case{4, 4, 2, 2}, Case{6, 6, 2, 1}, Case{5, 4, 2, 3}}) {
        SCOPED_TRACE(testing::Message() << "orders " << c.orderU << "/" << c.orderV);
        KrxNurbsDiPar s = PatchNets::MakeNet(c.orderU, c.orderV, c.patchesU, c.patchesV, 0.04);
        KrxC0ToGn op;
        ASSERT_EQ(op.Prepare(&s, 1.0, 1.0, 1.0, nullptr, nullptr, nullptr, nullptr), 1);
        const Rows rows = BuildRows(op, true, true);
        ASSERT_EQ(rows.written, op.GetRowCount());
        const KrxSparseMatrix& A = op.GetSystem();
        const int nU = s.GetNumberOfControlPointsU(), nV = s.GetNumberOfControlPointsV();
        std::map<int, int> seen;
        for (int r = 0; r < rows.written; ++r) {
            const int kind = rows.kinds[static_cast<std::size_t>(r)];
            ++seen[kind];
            const int n = A.GetRowEntryCount(r);
            // p is the order along the side or line; the rows' order in the
            // system tells the direction apart: check both possibilities.
            auto fits = [&](int perOrder) { return n == perOrder * c.orderU || n == perOrder * c.orderV; };
            switch (kind) {
            case 1: {
                EXPECT_EQ(n, c.orderU * c.orderV * 3);
                // Point rows come first, x, y, z in turn: the entries in the
                // columns of the other two coordinates are 0.
                int offCoordinate = 0;
                for (int e = 0; e < n; ++e) {
                    if (A.GetRowColumns(r)[e] % 3 != r % 3) {
                        ++offCoordinate;
                        EXPECT_EQ(A.GetRowValues(r)[e], 0.0);
                    }
                }
                EXPECT_EQ(3 * offCoordinate, 2 * n);
                break;
            }
            case 4: case 14: EXPECT_TRUE(fits(6)) << n; break;
            case 5: EXPECT_TRUE(fits(9)) << n; break;
            case 6: EXPECT_TRUE(fits(12)) << n; break;
            case 7: EXPECT_TRUE(fits(9)) << n; break;
            case 8: EXPECT_TRUE(fits(15)) << n; break;
            default: ADD_FAILURE() << "kind " << kind;
            }
            for (int e = 0; e < n; ++e) {
                EXPECT_GE(A.GetRowColumns(r)[e], 0);
                EXPECT_LT(A.GetRowColumns(r)[e], 3 * nU * nV);
                if (e > 0) {
                    EXPECT_LT(A.GetRowColumns(r)[e - 1], A.GetRowColumns(r)[e]);
                }
            }
        }
        for (int kind : {1, 4, 14, 5, 6, 7, 8}) {
            EXPECT_GT(seen[kind], 0) << "kind " << kind;
        }
        // The three (six) rows of one condition list the same columns.
        for (int r = 0; r < rows.written;) {
            const int kind = rows.kinds[static_cast<std::size_t>(r)];
            const int block = (kind == 5 || kind == 8) ? 6 : (kind == 6 ? 1 : 3);
            for (int d = 1; d < block; ++d) {
                ASSERT_EQ(rows.kinds[static_cast<std::size_t>(r + d)], kind);
                if (kind == 1) {
                    continue;  // point rows share columns, checked by count
                }
                ASSERT_EQ(A.GetRowEntryCount(r), A.GetRowEntryCount(r + d));
                EXPECT_EQ(0, std::memcmp(A.GetRowColumns(r), A.GetRowColumns(r + d),
                                         sizeof(int) * A.GetRowEntryCount(r)));
            }
            r += block;
        }
    }
}

// Every row (third-order rows included) against a central difference of its
// condition: moving one interior coordinate by h changes the right-hand side
// by -entry * h.
TEST(KrxC0ToGnRows, EntriesAreDerivativesOfTheConditions) {
    for (bool balanced : {false, true}) {
        SCOPED_TRACE(balanced ? "balanced" : "unbalanced");
        KrxNurbsDiPar s = PatchNets::MakeNet(4, 4, 2, 2, 0.05);
        KrxNurbsDiPar neighbour = SmoothPatch(3.0);
        KrxC0ToGn op(balanced);
        ASSERT_EQ(op.Prepare(&s, 1.0, 1.0, 1.0, nullptr, nullptr, nullptr, nullptr), 1);
        const Rows base = BuildRows(op, true, true);
        const KrxSparseMatrix A = op.GetSystem();
        const int nV = s.GetNumberOfControlPointsV();
        const double h = 1e-6;
        int checked = 0;
        for (const int cp : {1 * nV + 1, 2 * nV + 3, 3 * nV + 2, 4 * nV + 4, 3 * nV + 3, 5 * nV + 5}) {
            for (int c = 0; c < 3; ++c) {
                const int column = 3 * cp + c;
                double p[3];
                const int i = cp / nV, j = cp % nV;
                s.GetControlPointRaw(i, j, p);
                const double keep = p[c];
                p[c] = keep + h;
                s.SetControlPointRaw(i, j, p);
                const Rows plus = BuildRows(op, true, true);
                p[c] = keep - h;
                s.SetControlPointRaw(i, j, p);
                const Rows minus = BuildRows(op, true, true);
                p[c] = keep;
                s.SetControlPointRaw(i, j, p);
                for (int r = 0; r < base.written; ++r) {
                    const int kind = base.kinds[static_cast<std::size_t>(r)];
                    if (kind == 1) {
                        continue;
                    }
                    const double fd = -(plus.rhs[static_cast<std::size_t>(r)] - minus.rhs[static_cast<std::size_t>(r)]) /
                                      (2.0 * h);
                    const double entry = A.Get(r, column);
                    ASSERT_NEAR(entry, fd, 1e-5 * (1.0 + std::fabs(fd))) << "row " << r << " kind " << kind
                                                                          << " column " << column;
                    checked += entry != 0.0;
                }
            }
        }
        EXPECT_GT(checked, 100);
        EXPECT_GT(std::count(base.kinds.begin(), base.kinds.end(), 6), 0);
    }
}

// Right-hand sides: 0 where both sides already agree and for the surface's
// own boundary targets; the off-diagonal tensor rows carry sqrt(2) times
// the component difference.
TEST(KrxC0ToGnRows, RightHandSides) {
    // A net without kinks: equal normals on both sides of every line.
    {
        KrxNurbsDiPar smooth = PatchNets::MakeNet(4, 4, 2, 2, 0.0);
        for (bool balanced : {false, true}) {
            KrxC0ToGn op(balanced);
            ASSERT_EQ(op.Prepare(&smooth, 0.0, 0.0, 0.0, nullptr, nullptr, nullptr, nullptr), 1);
            const Rows rows = BuildRows(op, false, false);
            for (int r = 0; r < rows.written; ++r) {
                if (rows.kinds[r] == 7) {
                    EXPECT_NEAR(rows.rhs[r], 0.0, 1e-12);
                }
            }
        }
    }
    // Own targets: exactly 0 in unbalanced mode, up to rounding in balanced.
    KrxNurbsDiPar kinked = PatchNets::MakeNet(4, 4, 2, 2, 0.05);
    for (bool balanced : {false, true}) {
        KrxC0ToGn op(balanced);
        ASSERT_EQ(op.Prepare(&kinked, 1.0, 1.0, 0.0, nullptr, nullptr, nullptr, nullptr), 1);
        const Rows rows = BuildRows(op, true, false);
        int boundary = 0;
        for (int r = 0; r < rows.written; ++r) {
            const int kind = rows.kinds[r];
            if (kind == 4 || kind == 14 || kind == 5) {
                ++boundary;
                if (balanced) {
                    EXPECT_NEAR(rows.rhs[r], 0.0, 1e-12);
                } else {
                    EXPECT_EQ(rows.rhs[r], 0.0);
                }
            }
        }
        EXPECT_GT(boundary, 0);
    }
    // Inner tensor rows against tensors computed here from both sides.
    {
        KrxC0ToGn op;
        ASSERT_EQ(op.Prepare(&kinked, 1.0, 0.0, 0.0, nullptr, nullptr, nullptr, nullptr), 1);
        op.StartPass();
        int row = 0;
        op.AddInnerCurvatureRows(row, 0, op.GetRowKinds());
        const std::vector<double>& rhs = op.GetRightHandSide();
        // First line: u = 1, samples along V.
        const std::vector<double>& vs = op.GetSamplesV();
        for (int j = 1; j + 1 < static_cast<int>(vs.size()); ++j) {
            double KL[6], KR[6];
            Tensor(kinked, 1.0, vs[j], true, true, KL);
            Tensor(kinked, 1.0, vs[j], false, true, KR);
            for (int d = 0; d < 6; ++d) {
                const double scale = (d == 1 || d == 3 || d == 4) ? kSqrt2 : 1.0;
                EXPECT_NEAR(rhs[6 * (j - 1) + d], scale * (KL[d] - KR[d]), 1e-9);
            }
        }
    }
    // Boundary tensor rows towards a neighbour's curvature.
    {
        KrxNurbsDiPar surface = SmoothPatch(0.0);
        KrxNurbsDiPar neighbour = SmoothPatch(3.0);
        double p[3];
        neighbour.GetControlPointRaw(2, 2, p);
        p[2] += 0.3;
        neighbour.SetControlPointRaw(2, 2, p);
        KrxC0ToGn op;
        ASSERT_EQ(op.Prepare(&surface, 0.0, 1.0, 0.0, nullptr, &neighbour, nullptr, nullptr), 1);
        op.StartPass();
        int row = 0;
        op.AddBoundaryCurvatureRows(row, 0, op.GetRowKinds());
        const std::vector<double>& rhs = op.GetRightHandSide();
        const std::vector<double>& vs = op.GetSamplesV();
        const int sV = static_cast<int>(vs.size()) - 2;
        double largest = 0.0;
        for (int j = 1; j <= sV; ++j) {
            double K[6], T[6];
            Tensor(surface, 3.0, vs[j], true, true, K);
            Tensor(neighbour, 0.0, vs[j], true, true, T);
            // Side 0 comes first, then side 1 (u = last) with the neighbour.
            for (int d = 0; d < 6; ++d) {
                const double scale = (d == 1 || d == 3 || d == 4) ? kSqrt2 : 1.0;
                EXPECT_NEAR(rhs[6 * (sV + j - 1) + d], scale * (T[d] - K[d]), 1e-9);
                largest = std::max(largest, std::fabs(T[d] - K[d]));
            }
        }
        EXPECT_GT(largest, 1e-3);
    }
}

// Corner marking: boundary normal samples within 1e-4 of an inner knot of
// the other direction are of kind 14, on both sides of a direction (the
// walk over the other direction's knots restarts for every side); kind-14
// rows weigh three times the other boundary normal rows.
TEST(KrxC0ToGnRows, CornerSamplesOnBothSides) {
    KrxNurbsDiPar s = PatchNets::MakeNet(4, 4, 3, 3, 0.04);
    for (bool balanced : {false, true}) {
        KrxC0ToGn op(balanced);
        ASSERT_EQ(op.Prepare(&s, 0.0, 0.0, 0.0, nullptr, nullptr, nullptr, nullptr), 1);
        op.StartPass();
        int row = 0;
        ASSERT_TRUE(op.AddBoundaryNormalRows(row, 0, op.GetRowKinds()));
        const std::vector<int>& kinds = op.GetRowKinds();
        const std::vector<double>& us = op.GetSamplesU();
        const std::vector<double>& vs = op.GetSamplesV();
        const int sU = static_cast<int>(us.size()) - 2, sV = static_cast<int>(vs.size()) - 2;
        ASSERT_EQ(row, 3 * 2 * (sU + sV));
        auto onKnot = [](double t) { return std::fabs(t - 1.0) < 1e-4 || std::fabs(t - 2.0) < 1e-4; };
        int corners = 0;
        for (int side = 0; side < 2; ++side) {
            for (int j = 1; j <= sV; ++j) {
                const int r = 3 * (side * sV + j - 1);
                EXPECT_EQ(kinds[r], onKnot(vs[j]) ? 14 : 4) << "U side " << side << " v " << vs[j];
                corners += kinds[r] == 14;
            }
            for (int i = 1; i <= sU; ++i) {
                const int r = 3 * (2 * sV + side * sU + i - 1);
                EXPECT_EQ(kinds[r], onKnot(us[i]) ? 14 : 4) << "V side " << side << " u " << us[i];
                corners += kinds[r] == 14;
            }
        }
        EXPECT_EQ(corners, 8);
        // Weights over a whole pass's rows.
        const Rows all = BuildRows(op, false, false);
        op.ComputeRowWeights(1.0, 1.0, 5.0, 1.0, 1.0);
        const std::vector<double>& w = op.GetRowWeights();
        double plain = 0.0, corner = 0.0;
        for (int r = 0; r < all.written; ++r) {
            if (all.kinds[r] == 4) {
                plain = w[r];
            } else if (all.kinds[r] == 14) {
                corner = w[r];
            }
        }
        EXPECT_GT(plain, 0.0);
        EXPECT_DOUBLE_EQ(corner, 3.0 * plain);
    }
}

// Weights per group: unbalanced, each group's rows together carry the
// norm of its user weight; balanced, w * sqrt(count1 / countG); a group
// without rows (or with all-zero rows) gets weight 0.
TEST(KrxC0ToGnRows, RowWeights) {
    KrxNurbsDiPar s = PatchNets::MakeNet(4, 4, 2, 2, 0.05);
    for (bool balanced : {false, true}) {
        SCOPED_TRACE(balanced ? "balanced" : "unbalanced");
        KrxC0ToGn op(balanced);
        ASSERT_EQ(op.Prepare(&s, 0.0, 0.0, 0.0, nullptr, nullptr, nullptr, nullptr), 1);
        const Rows rows = BuildRows(op, false, false);
        // Weights 7 for the inner normals, 0 rows of curvature kinds.
        op.ComputeRowWeights(7.0, 11.0, 5.0, 13.0, 17.0);
        const std::vector<double>& w = op.GetRowWeights();
        const KrxSparseMatrix& A = op.GetSystem();
        double norm1 = 0.0, norm7 = 0.0;
        int count1 = 0, count7 = 0;
        for (int r = 0; r < rows.written; ++r) {
            double sq = 0.0;
            for (int e = 0; e < A.GetRowEntryCount(r); ++e) {
                sq += A.GetRowValues(r)[e] * A.GetRowValues(r)[e];
            }
            if (rows.kinds[r] == 1) {
                norm1 += w[r] * w[r] * sq;
                ++count1;
            } else if (rows.kinds[r] == 7) {
                norm7 += w[r] * w[r] * sq;
                ++count7;
            }
        }
        if (balanced) {
            for (int r = 0; r < rows.written; ++r) {
                if (rows.kinds[r] == 1) {
                    EXPECT_EQ(w[r], 1.0);
                } else if (rows.kinds[r] == 7) {
                    EXPECT_NEAR(w[r], 7.0 * std::sqrt(double(count1) / count7), 1e-12);
                }
            }
        } else {
            EXPECT_NEAR(std::sqrt(norm1), 1.0, 1e-12);
            EXPECT_NEAR(std::sqrt(norm7), 7.0, 1e-12);
        }
        for (double x : w) {
            EXPECT_TRUE(std::isfinite(x));
        }
    }
    // A builder whose rows were not prepared for writes nothing.
    {
        KrxC0ToGn op;
        ASSERT_EQ(op.Prepare(&s, 0.0, 0.0, 0.0, nullptr, nullptr, nullptr, nullptr), 1);
        const Rows rows = BuildRows(op, false, false);
        int row = rows.written;
        op.AddInnerCurvatureRows(row, 0, op.GetRowKinds());
        op.AddBoundaryCurvatureRows(row, 0, op.GetRowKinds());
        EXPECT_EQ(row, rows.written);
        EXPECT_EQ(row, op.GetRowCount());
    }
    // Boundary curvature weight of exactly 1e-6 writes no curvature rows.
    KrxC0ToGn a, b;
    ASSERT_EQ(a.Prepare(&s, 0.0, 1e-6, 0.0, nullptr, nullptr, nullptr, nullptr), 1);
    ASSERT_EQ(b.Prepare(&s, 0.0, 0.0, 0.0, nullptr, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(a.GetRowCount(), b.GetRowCount());
}

// The variant with third-order boundary rows runs its six passes, keeps the
// border and still raises the seams.
TEST(KrxC0ToGn, ThirdOrderVariantRaisesTheSeams) {
    const KrxNurbsDiPar input = PatchNets::MakeNet(4, 4, 2, 2, 0.05);
    KrxNurbsDiPar surface(input);
    KrxC0ToGn op;
    op.ComputeWithG3(&surface, 1000.0, 0.0, 1000.0, 100.0, 10.0, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(op.GetPassCount(), 6);
    EXPECT_TRUE(SameBorder(input, surface));
    EXPECT_LT(PatchNets::MeasureAllSeams(surface).angle, 0.1 * PatchNets::MeasureAllSeams(input).angle);
}

// Balanced mode with the V lines ignored (as the network improvement runs
// it): the lines of constant u become tangent-continuous, the lines of
// constant v keep their kink.
TEST(KrxC0ToGn, IgnoredDirectionKeepsItsKinks) {
    const KrxNurbsDiPar input = PatchNets::MakeNet(4, 4, 2, 2, 0.05);
    KrxNurbsDiPar surface(input);
    KrxC0ToGn op(true);
    op.ignoreInnerKnotsV = true;
    ASSERT_EQ(op.Compute(&surface, 1000.0, 400.0, 2000.0, 0.0, nullptr, nullptr, nullptr, nullptr), 1);
    EXPECT_LT(PatchNets::MeasureSeam(surface, 0, 1.0).angle, kTargetAngle);
    const double keptBefore = PatchNets::MeasureSeam(input, 1, 1.0).angle;
    EXPECT_GT(PatchNets::MeasureSeam(surface, 1, 1.0).angle, 0.5 * keptBefore);
    EXPECT_TRUE(SameBorder(input, surface));
}
