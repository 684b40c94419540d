// The four-sided blend's least-squares machinery and solving stages on
// working data filled here from a known carrier surface: closed forms of the
// fairing and refinement pieces, and the stages' patches measured with
// OpenCASCADE against the carrier.
#include <gtest/gtest.h>

#include <GeomLProp_SLProps.hxx>
#include <Geom_BSplineSurface.hxx>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "framework/HevKrConfig.h"
#include "kernel/blends/Krx4SideBlend.h"
#include "kernel/continuity/tests/PatchNetSupport.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/primitives/KrxVec3.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "testing/KrxTestCurves.h"

// Reaches into the blend's working data so that the stages can run on data
// a test fills in.
class Krx4SideBlendTestAccess {
public:
    static void Layout(Krx4SideBlend& b, bool vectorForm) { b.BeginLayout(vectorForm); }
    static void Begin(Krx4SideBlend& b, int rows) { b.BeginSystem(rows); }
    static void Fairing(Krx4SideBlend& b, double w) { b.AddFairingRows(w); }
    static void Natural(Krx4SideBlend& b, int side, double f) { b.AddNaturalBoundaryRows(side, f); }
    static int Rows(const Krx4SideBlend& b) { return b.m_nextRow; }
    static const std::vector<char>& Fixed(const Krx4SideBlend& b) { return b.m_fixed; }
    static const std::vector<double>& Rhs(const Krx4SideBlend& b) { return b.m_rhs; }
    static KrxFullMatrix& Matrix(Krx4SideBlend& b) { return b.SystemMatrix(); }
    static KrxNurbsDiPar& Reference(Krx4SideBlend& b) { return b.m_referencePatch; }
    static void SetReferenceKnots(Krx4SideBlend& b, const KrxKnotVector& u, const KrxKnotVector& v) {
        b.m_referenceKnotsU = u;
        b.m_referenceKnotsV = v;
    }
    static void SetSamplesU(Krx4SideBlend& b, const std::vector<double>& s, const std::vector<double>& e) {
        b.m_samplesU = s;
        b.m_sampleErrorsU = e;
        b.m_fitU = true;
    }
    static bool Tangent(Krx4SideBlend& b, KrxNurbsDiPar& p) { return b.SolveTangentStage(p); }
    static bool Curvature(Krx4SideBlend& b, KrxNurbsDiPar& p) { return b.SolveCurvatureStage(p); }
    static bool Final(Krx4SideBlend& b, KrxNurbsDiPar& p) { return b.RunFinalPass(p); }
    static double TangentError(const Krx4SideBlend& b) { return b.m_tangentError; }
    static bool TransferAlwaysSolves(const KrxKnotVector& a, const KrxKnotVector& b) {
        return Krx4SideBlend::TransferAlwaysSolves(a, b);
    }
    static double CurvatureError(const Krx4SideBlend& b) { return b.m_curvatureError; }
    static bool NormalEquations(const KrxFullMatrix& m, int rows, const char* fixed, int count, double damping,
                                std::vector<double>& rhs) {
        return Krx4SideBlend::SolveByNormalEquations(m, rows, fixed, count, damping, rhs);
    }
    static void Add(Krx4SideBlend& b, int row, int column, double value) { b.AddEntry(row, column, value); }
    static std::vector<double>& RhsOf(Krx4SideBlend& b) { return b.m_rhs; }
    static bool Solve(Krx4SideBlend& b, double damping, int mode) { return b.SolveSystem(damping, mode); }
    static int Unknowns(const Krx4SideBlend& b) { return b.m_nu * b.m_nv * (b.m_vectorForm ? 1 : 3); }

    // Working data as the setup would leave it: the initial patch on the
    // carrier's knots (boundary rows of the carrier, interior by a discrete
    // Coons fill), the reference patch equal to it, identity transfers, and
    // the carrier's boundary conditions at the fine samples.
    static void FillFromCarrier(Krx4SideBlend& b, const KrxNurbsDiPar& carrier, KrxNurbsDiPar& initial);
};

namespace StageTests {


// A doubly curved single-span carrier of order 6 x 6 over [0, 10]^2.
KrxNurbsDiPar Carrier() {
    KrxKnotVector k(6, 0.0, 10.0, 0.001);
    std::vector<double> values;
    for (int i = 0; i < 6; ++i) {
        for (int j = 0; j < 6; ++j) {
            const double x = 2.0 * i, y = 2.0 * j;
            const double z = 0.04 * (x - 5) * (x - 5) - 0.03 * (y - 5) * (y - 5) + 0.002 * x * y * (x - y) * 0.1;
            values.insert(values.end(), {x, y + 0.1 * std::sin(0.5 * x), z});
        }
    }
    return KrxNurbsDiPar(values, k, k, 3, false);
}

// Discrete Coons fill of the interior of a net from its border, bulged.
void CoonsInterior(KrxNurbsDiPar& p) {
    const int nu = p.GetNumberOfControlPointsU(), nv = p.GetNumberOfControlPointsV();
    auto get = [&](int i, int j, double* q) { p.GetControlPointRaw(i, j, q); };
    for (int i = 1; i + 1 < nu; ++i) {
        for (int j = 1; j + 1 < nv; ++j) {
            const double s = double(i) / (nu - 1), t = double(j) / (nv - 1);
            double a0[3], a1[3], b0[3], b1[3], c00[3], c01[3], c10[3], c11[3], r[3];
            get(0, j, a0);
            get(nu - 1, j, a1);
            get(i, 0, b0);
            get(i, nv - 1, b1);
            get(0, 0, c00);
            get(0, nv - 1, c01);
            get(nu - 1, 0, c10);
            get(nu - 1, nv - 1, c11);
            for (int c = 0; c < 3; ++c) {
                r[c] = (1 - s) * a0[c] + s * a1[c] + (1 - t) * b0[c] + t * b1[c] -
                       ((1 - s) * (1 - t) * c00[c] + (1 - s) * t * c01[c] + s * (1 - t) * c10[c] + s * t * c11[c]);
            }
            // A bulge, so that the start is not already tangent.
            r[2] += 0.05 * i * (nu - 1 - i) * j * (nv - 1 - j);
            p.SetControlPointRaw(i, j, r);
        }
    }
    p.InvalidateBoundingBox();
}

// Curvature tensor (a11, a12, a22, a13, a23, a33) of a surface point from
// its first and second derivatives and unit normal.
void CurvatureTensor(const double* su, const double* sv, const double* suu, const double* suv,
                     const double* svv, const double* n, double* k) {
    const double E = Vec3Dot(su, su), F = Vec3Dot(su, sv), G = Vec3Dot(sv, sv), det = E * G - F * F;
    double du[3], dv[3];
    for (int c = 0; c < 3; ++c) {
        du[c] = (G * su[c] - F * sv[c]) / det;
        dv[c] = (E * sv[c] - F * su[c]) / det;
    }
    const double L = Vec3Dot(suu, n), M = Vec3Dot(suv, n), N = Vec3Dot(svv, n);
    auto m = [&](int r, int c) { return L * du[r] * du[c] + M * (du[r] * dv[c] + dv[r] * du[c]) + N * dv[r] * dv[c]; };
    k[0] = m(0, 0);
    k[1] = m(0, 1);
    k[2] = m(1, 1);
    k[3] = m(0, 2);
    k[4] = m(1, 2);
    k[5] = m(2, 2);
}

}  // namespace StageTests

void Krx4SideBlendTestAccess::FillFromCarrier(Krx4SideBlend& b, const KrxNurbsDiPar& carrier,
                                               KrxNurbsDiPar& initial) {
    using namespace StageTests;
    initial.CopyFrom(carrier);
    CoonsInterior(initial);
    b.m_referenceKnotsU = carrier.GetKnotVectorU();
    b.m_referenceKnotsV = carrier.GetKnotVectorV();
    b.m_referencePatch.CopyFrom(initial);
    b.m_basisTransferU = KrxFullMatrix();
    b.m_basisTransferV = KrxFullMatrix();
    Krx4SideBlend::BuildSampleParameters(carrier.GetKnotVectorU(), b.m_samplesU, true);
    Krx4SideBlend::BuildSampleParameters(carrier.GetKnotVectorV(), b.m_samplesV, true);
    b.m_sampleErrorsU.assign(b.m_samplesU.size(), 0.0);
    b.m_sampleErrorsV.assign(b.m_samplesV.size(), 0.0);
    b.m_intervalErrorsU.assign(b.m_samplesU.size() - 1, 0.0);
    b.m_intervalErrorsV.assign(b.m_samplesV.size() - 1, 0.0);
    b.m_meanSize = std::sqrt(carrier.GetEndU() * carrier.GetEndV());
    b.m_fitU = b.m_fitV = false;
    for (int side = 0; side < 4; ++side) {
        const std::vector<double>& s = side < 2 ? b.m_samplesV : b.m_samplesU;
        const int n = static_cast<int>(s.size());
        b.m_samplePoints[side].Resize(n, 3, false);
        b.m_sampleNormals[side].Resize(n, 3, false);
        b.m_sampleTangents[side].Resize(n, 3, false);
        b.m_sampleCrossVectors[side].Resize(n, 3, false);
        b.m_sampleCurvature[side].Resize(n, 6, false);
        for (int i = 0; i < n; ++i) {
            double uv[2];
            b.SideSampleParameters(side, i, uv);
            double S[3], Su[3], Sv[3], Suu[3], Suv[3], Svv[3], nrm[3];
            carrier.EvaluateRaw(uv, true, true, S, Su, Sv, Suu, Suv, Svv);
            Vec3Cross(Su, Sv, nrm);
            Vec3Normalize(nrm);
            double K[6];
            CurvatureTensor(Su, Sv, Suu, Suv, Svv, nrm, K);
            const double* along = side < 2 ? Sv : Su;
            double t[3] = {along[0], along[1], along[2]};
            Vec3Normalize(t);
            b.m_samplePoints[side].SetRow(S, i);
            b.m_sampleNormals[side].SetRow(nrm, i);
            b.m_sampleTangents[side].SetRow(t, i);
            b.m_sampleCurvature[side].SetRow(K, i);
            // Reference cross vector from the initial patch's frame.
            double P[3], Pu[3], Pv[3], pn[3];
            initial.EvaluateRaw(uv, true, true, P, Pu, Pv);
            Vec3Cross(Pu, Pv, pn);
            Vec3Normalize(pn);
            double X[3], dir[3];
            if (side < 2) {
                Vec3Cross(Pv, pn, X);
                Vec3Cross(Pv, nrm, dir);
            } else {
                Vec3Cross(pn, Pu, X);
                Vec3Cross(nrm, Pu, dir);
            }
            Vec3Normalize(X);
            Vec3Normalize(dir);
            const double c = std::max(1e-6, Vec3Dot(side < 2 ? Pu : Pv, X));
            const double cs = Vec3Dot(pn, nrm);
            const double w = cs > 0.0 ? 2.0 / (c * (1.0 + cs)) : 2.0 * c / (1.0 - cs);
            const double cross[3] = {w * dir[0], w * dir[1], w * dir[2]};
            b.m_sampleCrossVectors[side].SetRow(cross, i);
        }
    }
}

namespace StageTests {

HevKrRefPtr<KrxCurve> Line(double x0, double y0, double x1, double y1) {
    return HevKrRefPtr<KrxCurve>(KrxTestCurves::Polynomial({x0, y0, 0, x1, y1, 0}, 2).Get());
}

// A blend object whose boundaries are placeholders: the stages read only
// the working data filled by the access class.
struct Fixture {
    HevKrRefPtr<KrxCurve> c0 = Line(0, 0, 0, 10), c1 = Line(10, 0, 10, 10), c2 = Line(0, 0, 10, 0),
                          c3 = Line(0, 10, 10, 10);
    HevKrConfig* config = new HevKrConfig();
    Krx4SideBlend blend{c0.Get(), c1.Get(), c2.Get(), c3.Get(), config};
    ~Fixture() { config->Release(); }
};

// Largest normal angle and relative normal-curvature error across the four
// sides of `patch` against `carrier`, at `samples` points per side, both
// surfaces evaluated by OpenCASCADE.
struct SideMeasure {
    double angle = 0.0;
    double curvature = 0.0;
    double position = 0.0;
};

SideMeasure MeasureAgainstCarrier(const KrxNurbsDiPar& patch, const KrxNurbsDiPar& carrier, int samples) {
    Handle(Geom_BSplineSurface) a = OrvaneOcctTwins::SurfaceTwin(patch);
    Handle(Geom_BSplineSurface) c = OrvaneOcctTwins::SurfaceTwin(carrier);
    SideMeasure m;
    const double u1 = patch.GetEndU(), v1 = patch.GetEndV();
    for (int side = 0; side < 4; ++side) {
        for (int k = 0; k < samples; ++k) {
            const double t = (k + 0.5) / samples;
            const double u = side == 0 ? 0.0 : side == 1 ? u1 : t * u1;
            const double v = side == 2 ? 0.0 : side == 3 ? v1 : t * v1;
            GeomLProp_SLProps pa(a, u, v, 2, 1e-9), pc(c, u, v, 2, 1e-9);
            m.position = std::max(m.position, pa.Value().Distance(pc.Value()));
            m.angle = std::max(m.angle, pa.Normal().Angle(pc.Normal()));
            // Normal curvature across the side, along the patch's cross
            // derivative projected into the common tangent plane.
            gp_Vec x = side < 2 ? pa.D1U() : pa.D1V();
            const gp_Vec n(pc.Normal());
            x -= n * x.Dot(n);
            const double ka = PatchNets::NormalCurvature(pa, x.Normalized());
            const double kc = PatchNets::NormalCurvature(pc, x.Normalized());
            m.curvature = std::max(m.curvature, std::fabs(ka - kc) / (std::sqrt(ka * ka + kc * kc) + 1.0));
        }
    }
    return m;
}


TEST(Krx4SideBlendMachinery, SixBySixNetHasSeventySixFairingRowsAndSixteenFreePoints) {
    Fixture f;
    KrxKnotVector k(6, 0.0, 10.0, 0.001);
    Krx4SideBlendTestAccess::SetReferenceKnots(f.blend, k, k);
    Krx4SideBlendTestAccess::Reference(f.blend) = Carrier();
    Krx4SideBlendTestAccess::Layout(f.blend, true);
    Krx4SideBlendTestAccess::Begin(f.blend, 200);
    Krx4SideBlendTestAccess::Fairing(f.blend, 1.0);
    EXPECT_EQ(Krx4SideBlendTestAccess::Rows(f.blend), 76);
    const std::vector<char>& fixed = Krx4SideBlendTestAccess::Fixed(f.blend);
    EXPECT_EQ(std::count(fixed.begin(), fixed.end(), 0), 16);
    // The coordinate form: three scalar rows per vector row, one flag per
    // coordinate.
    Krx4SideBlendTestAccess::Layout(f.blend, false);
    Krx4SideBlendTestAccess::Begin(f.blend, 300);
    Krx4SideBlendTestAccess::Fairing(f.blend, 1.0);
    EXPECT_EQ(Krx4SideBlendTestAccess::Rows(f.blend), 228);
    EXPECT_EQ(std::count(Krx4SideBlendTestAccess::Fixed(f.blend).begin(),
                         Krx4SideBlendTestAccess::Fixed(f.blend).end(), 0),
              48);
}

TEST(Krx4SideBlendMachinery, ThirdDifferenceWeightsAnnihilateQuadratics) {
    const double sets[][4] = {{0, 1, 2, 3}, {0.0, 0.3, 1.1, 1.4}, {-2.0, -1.9, 0.5, 4.0}};
    for (const auto& t : sets) {
        double w[4];
        Krx4SideBlend::ComputeThirdDifferenceWeights(t[0], t[1], t[2], t[3], 1.7, w);
        EXPECT_NEAR(w[0] + w[1] + w[2] + w[3], 0.0, 1e-12);
        for (int p = 1; p <= 2; ++p) {
            double s = 0.0, scale = 0.0;
            for (int k = 0; k < 4; ++k) {
                s += w[k] * std::pow(t[k], p);
                scale += std::fabs(w[k] * std::pow(t[k], p));
            }
            EXPECT_NEAR(s, 0.0, 1e-12 * std::max(scale, 1.0)) << "power " << p;
        }
        // A cubic is not annihilated: its third difference is a multiple of
        // the weight.
        double cubic = 0.0;
        for (int k = 0; k < 4; ++k) {
            cubic += w[k] * t[k] * t[k] * t[k];
        }
        EXPECT_GT(std::fabs(cubic), 1e-6);
    }
}

TEST(Krx4SideBlendMachinery, FairingAndNaturalRowsVanishOnQuadraticNetsAndScaleWithTheWeight) {
    Fixture f;
    KrxKnotVector k(6, 0.0, 10.0, 0.001);
    Krx4SideBlendTestAccess::SetReferenceKnots(f.blend, k, k);
    // A net that is a quadratic function of the Greville abscissae (no u^2 v
    // or u v^2 terms): every fairing residual is 0.
    std::vector<double> values;
    for (int i = 0; i < 6; ++i) {
        for (int j = 0; j < 6; ++j) {
            const double u = k.GetGrevilleAbscissa(i), v = k.GetGrevilleAbscissa(j);
            values.insert(values.end(), {u + 0.2 * v, v - 0.1 * u * v, 0.3 * u * u - 0.2 * v * v + 0.5 * u * v + 1});
        }
    }
    Krx4SideBlendTestAccess::Reference(f.blend) = KrxNurbsDiPar(values, k, k, 3, false);
    Krx4SideBlendTestAccess::Layout(f.blend, true);
    Krx4SideBlendTestAccess::Begin(f.blend, 76);
    Krx4SideBlendTestAccess::Fairing(f.blend, 3.0);
    const std::vector<double> rhs = Krx4SideBlendTestAccess::Rhs(f.blend);
    for (int r = 0; r < 76 * 3; ++r) {
        EXPECT_NEAR(rhs[r], 0.0, 1e-10);
    }
    const double* built3 = Krx4SideBlendTestAccess::Matrix(f.blend).GetData();
    std::vector<double> a3(built3, built3 + 76 * 36);
    Krx4SideBlendTestAccess::Begin(f.blend, 76);
    Krx4SideBlendTestAccess::Fairing(f.blend, 6.0);
    const double* a6 = Krx4SideBlendTestAccess::Matrix(f.blend).GetData();
    for (int e = 0; e < 76 * 36; ++e) {
        EXPECT_NEAR(a6[e], 2.0 * a3[e], 1e-12 * (1.0 + std::fabs(a3[e])));
    }
    // Natural-boundary rows along side 0: second differences across the side
    // (zero on a net linear across it), weight 2 t (1 - t) D largest mid-side.
    Krx4SideBlendTestAccess::Begin(f.blend, 4);
    Krx4SideBlendTestAccess::Natural(f.blend, 0, 1.0);
    ASSERT_EQ(Krx4SideBlendTestAccess::Rows(f.blend), 4);
    const double* a = Krx4SideBlendTestAccess::Matrix(f.blend).GetData();
    // Row of j = 1 (t = 0.2) against j = 2 (t = 0.4): weights 0.32 : 0.48.
    const double du = 2.0;
    const double g0 = 0, g1 = 2, g2 = 4;
    const double e1 = 2.0 * 0.2 * 0.8 * du / ((g1 - g0) * (g2 - g1));
    EXPECT_NEAR(a[0 * 36 + 1 * 6 + 1], e1, 1e-12);
    EXPECT_NEAR(a[1 * 36 + 1 * 6 + 2] / a[0 * 36 + 1 * 6 + 1], 0.48 / 0.32, 1e-12);
    EXPECT_NEAR(a[0 * 36 + 0 * 6 + 1] + a[0 * 36 + 1 * 6 + 1] + a[0 * 36 + 2 * 6 + 1], 0.0, 1e-12);
}

TEST(Krx4SideBlendMachinery, KnotInsertionPutsOneKnotNearASingleLargeError) {
    Fixture f;
    KrxKnotVector knots(6, 0.0, 10.0, 0.001);
    std::vector<double> samples;
    Krx4SideBlend::BuildSampleParameters(knots, samples, true);
    ASSERT_EQ(samples.size(), 31u);
    for (int at : {15, 10, 22}) {
        std::vector<double> errors(samples.size(), 0.0);
        errors[at] = 5.0;
        Krx4SideBlendTestAccess::SetSamplesU(f.blend, samples, errors);
        KrxKnotVector k(knots);
        EXPECT_EQ(f.blend.InsertKnotsAtErrors(k, true), 1);
        ASSERT_EQ(k.GetNumberOfKnots(), 3);
        EXPECT_EQ(k.GetMultiplicity(1), 2);
        EXPECT_LT(std::fabs(k.GetKnot(1) - samples[at]), samples[1] - samples[0]) << at;
    }
    // All errors at or below 1: nothing to do.
    Krx4SideBlendTestAccess::SetSamplesU(f.blend, samples, std::vector<double>(samples.size(), 1.0));
    KrxKnotVector k(knots);
    EXPECT_EQ(f.blend.InsertKnotsAtErrors(k, true), 0);
    EXPECT_EQ(k.GetNumberOfKnots(), 2);
    // v is not fitted: 0 whatever the errors.
    EXPECT_EQ(f.blend.InsertKnotsAtErrors(k, false), 0);
}

// A position-only run leaves the transfer between a single span and itself
// unsolved until a stage reads it, on the ground that it always solves: at
// every order it is claimed for, over short, long and shifted spans, it does,
// and it is the identity (the transfer of a basis onto itself).
TEST(Krx4SideBlendMachinery, TransferOfASingleSpanOntoItselfSolvesWhereverItIsLeftPending) {
    Fixture f;
    int claimed = 0;
    for (int order = 1; order <= 20; ++order) {
        for (double start : {0.0, -5.0, 1000.0}) {
            for (double length : {1e-3, 1.0, 37.5, 1e4, 1e6}) {
                SCOPED_TRACE(::testing::Message() << "order " << order << " start " << start << " length " << length);
                const KrxKnotVector knots(order, start, start + length, 0.001);
                const KrxKnotVector same(knots);
                if (!Krx4SideBlendTestAccess::TransferAlwaysSolves(knots, same)) continue;
                ++claimed;
                KrxFullMatrix transfer;
                ASSERT_TRUE(f.blend.ComputeBasisTransfer(knots, same, transfer));
                ASSERT_EQ(transfer.GetRowCount(), order);
                ASSERT_EQ(transfer.GetColumnCount(), order);
                double off = 0.0;
                for (int r = 0; r < order; ++r) {
                    for (int c = 0; c < order; ++c) {
                        off = std::max(off, std::fabs(transfer.GetData()[r * order + c] - (r == c ? 1.0 : 0.0)));
                    }
                }
                EXPECT_LT(off, 1e-8);
            }
        }
    }
    // The orders the count search reaches are all claimed.
    EXPECT_GE(claimed, 13 * 15);
    // A span onto another span, or onto two spans, is never left pending.
    const KrxKnotVector one(6, 0.0, 10.0, 0.001), other(6, 0.0, 12.0, 0.001);
    KrxKnotVector two(one);
    two.InsertKnot(5.0, 1, 0.001);
    EXPECT_FALSE(Krx4SideBlendTestAccess::TransferAlwaysSolves(one, other));
    EXPECT_FALSE(Krx4SideBlendTestAccess::TransferAlwaysSolves(one, two));
    EXPECT_FALSE(Krx4SideBlendTestAccess::TransferAlwaysSolves(two, two));
}

TEST(Krx4SideBlendStages, TangentAndCurvatureStagesMeetTheCarrierAlongTheSides) {
    const KrxNurbsDiPar carrier = Carrier();
    for (int cont : {1, 2}) {
        Fixture f;
        f.blend.SetContinuities(cont, cont, cont, cont);
        KrxNurbsDiPar patch;
        Krx4SideBlendTestAccess::FillFromCarrier(f.blend, carrier, patch);
        const SideMeasure before = MeasureAgainstCarrier(patch, carrier, 50);
        ASSERT_TRUE(Krx4SideBlendTestAccess::Tangent(f.blend, patch));
        const SideMeasure tangent = MeasureAgainstCarrier(patch, carrier, 50);
        EXPECT_LT(tangent.angle, before.angle);
        Krx4SideBlendTestAccess::Curvature(f.blend, patch);
        const SideMeasure m = MeasureAgainstCarrier(patch, carrier, 50);
        // The border never moves.
        EXPECT_LT(m.position, 1e-9);
        EXPECT_LE(m.angle, f.blend.GetAngleTolerance()) << "continuity " << cont << " before " << before.angle;
        EXPECT_LT(Krx4SideBlendTestAccess::TangentError(f.blend), f.blend.GetAngleTolerance());
        if (cont == 2) {
            EXPECT_LE(m.curvature, f.blend.GetCurvatureTolerance());
        }
    }
}

TEST(Krx4SideBlendStages, FinalPassAfterTheTangentStageMeetsTheCarrier) {
    const KrxNurbsDiPar carrier = Carrier();
    for (int cont : {1, 2}) {
        Fixture f;
        f.blend.SetContinuities(cont, cont, cont, cont);
        KrxNurbsDiPar patch;
        Krx4SideBlendTestAccess::FillFromCarrier(f.blend, carrier, patch);
        ASSERT_TRUE(Krx4SideBlendTestAccess::Tangent(f.blend, patch));
        const bool ok = Krx4SideBlendTestAccess::Final(f.blend, patch);
        const SideMeasure m = MeasureAgainstCarrier(patch, carrier, 50);
        EXPECT_TRUE(ok);
        EXPECT_LT(m.position, 1e-9);
        EXPECT_LE(m.angle, f.blend.GetAngleTolerance()) << "continuity " << cont;
        if (cont == 2) {
            EXPECT_LE(m.curvature, f.blend.GetCurvatureTolerance());
        }
        // Single span and no fitted pair: the reference net stays the
        // patch's own, on the patch's knots.
        EXPECT_EQ(patch.GetKnotVectorU().GetNumberOfKnots(), 2);
    }
}

// ---------------------------------------------------------------- the solve

// One least-squares system as a stage hands it to the solve.
struct RecordedSystem {
    KrxFullMatrix matrix;
    std::vector<double> rhs;
    std::vector<char> fixed;
    int rows = 0, count = 1, mode = 0;
    double damping = 0.0;
};

// A blend that keeps a copy of every system its stages solve directly (the
// iterative solve of a few steps is the regularisation the stage asks for,
// not a least-squares answer to compare).
class RecordingSolves : public Krx4SideBlend {
public:
    using Krx4SideBlend::Krx4SideBlend;
    std::vector<RecordedSystem> systems;

protected:
    bool SolveSystem(double damping, int mode) override {
        const int count = m_vectorForm ? 3 : 1;
        if (mode == 0 || count > 1) {
            RecordedSystem r;
            r.matrix = SystemMatrix();
            r.rhs = m_rhs;
            r.fixed = m_fixed;
            r.rows = m_rowCount;
            r.count = count;
            r.mode = mode;
            r.damping = damping;
            systems.push_back(std::move(r));
        }
        return Krx4SideBlend::SolveSystem(damping, mode);
    }
};

// The dense QR's answer (the solve the normal equations stand in for) and
// theirs; whether the normal equations answered. Both on copies.
bool BothAnswers(const RecordedSystem& r, std::vector<double>& qr, std::vector<double>& normal, bool& qrSolved) {
    KrxFullMatrix dense(r.matrix);
    qr = r.rhs;
    qrSolved = dense.SolveWithFixedUnknowns(qr.data(), r.fixed.data(), r.count, r.damping, 0);
    normal = r.rhs;
    return Krx4SideBlendTestAccess::NormalEquations(r.matrix, r.rows, r.fixed.data(), r.count, r.damping, normal);
}

// Largest difference of the two answers over every unknown, relative to the
// largest value of the QR's.
double RelativeApart(const std::vector<double>& qr, const std::vector<double>& normal, int values) {
    double apart = 0.0, size = 0.0;
    for (int k = 0; k < values; ++k) {
        apart = std::max(apart, std::fabs(qr[static_cast<size_t>(k)] - normal[static_cast<size_t>(k)]));
        size = std::max(size, std::fabs(qr[static_cast<size_t>(k)]));
    }
    return size > 0.0 ? apart / size : apart;
}

// Carriers of the stages' systems: the doubly curved one above, more and
// less curved, twisted.
KrxNurbsDiPar BentCarrier(double bend, double twist) {
    KrxKnotVector k(6, 0.0, 10.0, 0.001);
    std::vector<double> values;
    for (int i = 0; i < 6; ++i) {
        for (int j = 0; j < 6; ++j) {
            const double x = 2.0 * i, y = 2.0 * j;
            const double z = bend * (0.04 * (x - 5) * (x - 5) - 0.03 * (y - 5) * (y - 5)) + twist * (x - 5) * (y - 5);
            values.insert(values.end(), {x, y + 0.1 * std::sin(0.5 * x), z});
        }
    }
    return KrxNurbsDiPar(values, k, k, 3, false);
}

// Every system the tangent stage, the curvature stage and the final pass
// solve directly on carriers of a table (both continuities; the final pass's
// three-column damped systems on the patch's knots among them) is answered
// by the normal equations, and as the dense QR answers it to 1e-10 of the
// solution's size.
TEST(Krx4SideBlendSolves, NormalEquationsGiveTheDenseQrsAnswerOnTheStagesOwnSystems) {
    struct Member {
        double bend, twist;
    };
    const Member members[] = {{1.0, 0.0}, {0.3, 0.01}, {2.5, -0.02}, {-1.2, 0.04}};
    int systems = 0, threeColumns = 0, damped = 0;
    for (const Member& k : members) {
        const KrxNurbsDiPar carrier = BentCarrier(k.bend, k.twist);
        for (int cont : {1, 2}) {
            SCOPED_TRACE(testing::Message() << "bend " << k.bend << ", twist " << k.twist << ", continuity " << cont);
            HevKrRefPtr<KrxCurve> c0 = Line(0, 0, 0, 10), c1 = Line(10, 0, 10, 10), c2 = Line(0, 0, 10, 0),
                                  c3 = Line(0, 10, 10, 10);
            HevKrConfig* config = new HevKrConfig();
            {
                RecordingSolves blend(c0.Get(), c1.Get(), c2.Get(), c3.Get(), config);
                blend.SetContinuities(cont, cont, cont, cont);
                KrxNurbsDiPar patch;
                Krx4SideBlendTestAccess::FillFromCarrier(blend, carrier, patch);
                KrxNurbsDiPar second;
                second.CopyFrom(patch);
                ASSERT_TRUE(Krx4SideBlendTestAccess::Tangent(blend, patch));
                Krx4SideBlendTestAccess::Curvature(blend, patch);
                Krx4SideBlendTestAccess::Final(blend, patch);
                for (const RecordedSystem& r : blend.systems) {
                    std::vector<double> qr, normal;
                    bool qrSolved = false;
                    const bool answered = BothAnswers(r, qr, normal, qrSolved);
                    ASSERT_TRUE(qrSolved);
                    EXPECT_TRUE(answered) << "rows " << r.rows << ", damping " << r.damping << ", columns " << r.count;
                    if (!answered) continue;
                    const int values = r.matrix.GetColumnCount() * r.count;
                    EXPECT_LE(RelativeApart(qr, normal, values), 1e-10)
                        << "rows " << r.rows << ", damping " << r.damping << ", columns " << r.count;
                    for (int c = 0; c < r.matrix.GetColumnCount(); ++c) {
                        if (r.fixed[static_cast<size_t>(c)] != 0) {
                            for (int t = 0; t < r.count; ++t) EXPECT_EQ(normal[static_cast<size_t>(c * r.count + t)], 0.0);
                        }
                    }
                    ++systems;
                    threeColumns += r.count == 3;
                    damped += r.damping != 0.0;
                }
            }
            config->Release();
        }
    }
    // The table reaches every kind of direct solve.
    EXPECT_GT(threeColumns, 0);
    EXPECT_GT(damped, 0);
    EXPECT_GT(systems, threeColumns + damped - systems);
}

// Random systems shaped as the stages' are (short rows of consecutive
// unknowns as the fairing differences, long rows as the boundary samples,
// the border unknowns fixed) over a table of sizes, dampings, column counts
// and conditions: well conditioned, nearly dependent unknowns (one column
// the sum of two others but for 1e-4 of noise) and exactly dependent ones.
// Where the normal equations answer, they give the dense QR's answer to
// 1e-10; where they do not, the QR decides. The well-conditioned members
// are always answered; an exactly dependent undamped system never is.
TEST(Krx4SideBlendSolves, NormalEquationsGiveTheDenseQrsAnswerOrLeaveTheSolveToItOnRandomSystems) {
    enum Condition { kWell, kNearlyDependent, kDependent };
    struct Member {
        int rows, columns, count;
        double damping;
        Condition condition;
    };
    const Member members[] = {
        {200, 60, 1, 0.0, kWell},       {200, 60, 1, 1e-3, kWell},           {300, 90, 3, 1e-4, kWell},
        {300, 90, 3, 0.0, kWell},       {500, 150, 1, 1e-2, kWell},          {120, 60, 3, 1e-5, kWell},
        {200, 60, 1, 0.0, kNearlyDependent}, {300, 90, 3, 1e-4, kNearlyDependent},
        {200, 60, 1, 1e-2, kNearlyDependent}, {200, 60, 1, 0.0, kDependent},  {200, 60, 3, 1e-3, kDependent},
        {400, 120, 1, 1e-1, kDependent}};
    std::mt19937 random(115);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    for (const Member& k : members) {
        SCOPED_TRACE(testing::Message() << k.rows << " x " << k.columns << ", " << k.count << " columns, damping "
                                        << k.damping << ", condition " << k.condition);
        RecordedSystem r;
        r.rows = k.rows;
        r.count = k.count;
        r.damping = k.damping;
        r.matrix.Resize(k.rows, k.columns, false);
        r.matrix.SetZero();
        double* a = r.matrix.GetData();
        for (int i = 0; i < k.rows; ++i) {
            double* row = a + static_cast<size_t>(i) * k.columns;
            if (i % 5 == 0) {
                // A long row over a third of the unknowns.
                const int first = static_cast<int>(random() % static_cast<unsigned>(2 * k.columns / 3));
                for (int c = first; c < first + k.columns / 3; ++c) row[c] = value(random);
            } else {
                const int width = 4 + static_cast<int>(random() % 3u);
                const int first = static_cast<int>(random() % static_cast<unsigned>(k.columns - width));
                for (int c = first; c < first + width; ++c) row[c] = value(random);
            }
        }
        // Every unknown in some row.
        for (int c = 0; c < k.columns; ++c) a[static_cast<size_t>(c % k.rows) * k.columns + c] += 1.0;
        if (k.condition != kWell) {
            const int c0 = k.columns / 2, c1 = c0 + 1, c2 = c0 + 2;
            for (int i = 0; i < k.rows; ++i) {
                double* row = a + static_cast<size_t>(i) * k.columns;
                row[c2] = row[c0] + row[c1] + (k.condition == kNearlyDependent ? 1e-4 * value(random) : 0.0);
            }
        }
        r.fixed.assign(static_cast<size_t>(k.columns), 0);
        for (int c = 0; c < k.columns; c += 9) r.fixed[static_cast<size_t>(c)] = 1;
        r.rhs.assign(static_cast<size_t>(std::max(k.rows, k.columns) * k.count), 0.0);
        for (int i = 0; i < k.rows * k.count; ++i) r.rhs[static_cast<size_t>(i)] = value(random);
        std::vector<double> qr, normal;
        bool qrSolved = false;
        const bool answered = BothAnswers(r, qr, normal, qrSolved);
        if (k.condition == kWell) {
            EXPECT_TRUE(answered);
        }
        if (k.condition == kDependent && k.damping == 0.0) {
            EXPECT_FALSE(answered);
        }
        if (answered) {
            ASSERT_TRUE(qrSolved);
            EXPECT_LE(RelativeApart(qr, normal, k.columns * k.count), 1e-10);
        }
    }
}

// The solve of a built system as the dense matrix of its rows answers it: the
// iterative solve's few steps (of one column) by the matrix's own iterative
// solve, a direct solve by the normal equations of the dense matrix's free
// rows or, where they do not answer, its QR. Both on copies of the system.
bool DenseAnswer(KrxFullMatrix dense, std::vector<double> rhs, const std::vector<char>& fixed, int rows, int count,
                 double damping, int mode, std::vector<double>& answer) {
    bool solved = false;
    if (mode != 0 && count == 1) {
        solved = dense.SolveWithFixedUnknowns(rhs.data(), fixed.data(), count, damping, mode);
    } else {
        solved = Krx4SideBlendTestAccess::NormalEquations(dense, rows, fixed.data(), count, damping, rhs) ||
                 dense.SolveWithFixedUnknowns(rhs.data(), fixed.data(), count, damping, mode);
    }
    answer = rhs;
    return solved;
}

// A blend that answers every system of its stages also as the dense matrix
// does, and counts where the two differ in any bit of any unknown.
class ComparingSolves : public Krx4SideBlend {
public:
    using Krx4SideBlend::Krx4SideBlend;
    int systems = 0, iterative = 0, apart = 0, outcomeApart = 0;

protected:
    bool SolveSystem(double damping, int mode) override {
        const int count = m_vectorForm ? 3 : 1;
        std::vector<double> dense;
        const bool denseSolved =
            DenseAnswer(SystemMatrix(), m_rhs, m_fixed, m_rowCount, count, damping, mode, dense);
        const bool solved = Krx4SideBlend::SolveSystem(damping, mode);
        ++systems;
        iterative += mode != 0 && count == 1;
        if (solved != denseSolved) {
            ++outcomeApart;
        } else if (solved) {
            const size_t values = static_cast<size_t>(m_systemColumns) * count;
            bool same = true;
            for (size_t k = 0; k < values; ++k) same = same && dense[k] == m_rhs[k];
            apart += same ? 0 : 1;
        }
        return solved;
    }
};

// A carrier on cubic spans (knots at 2.5, 5, 7.5 over [0, 10]), bent and
// twisted: nets whose rows reach a few control points only.
KrxNurbsDiPar SpannedCarrier(double bend, double twist) {
    const double knots[5] = {0.0, 2.5, 5.0, 7.5, 10.0};
    const int multiplicities[5] = {4, 1, 1, 1, 4};
    KrxKnotVector k(4, 5, knots, multiplicities);
    std::vector<double> values;
    const int n = k.GetNumberOfControlPoints();
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const double x = k.GetGrevilleAbscissa(i), y = k.GetGrevilleAbscissa(j);
            const double z = bend * (0.04 * (x - 5) * (x - 5) - 0.03 * (y - 5) * (y - 5)) + twist * (x - 5) * (y - 5);
            values.insert(values.end(), {x, y + 0.1 * std::sin(0.5 * x), z});
        }
    }
    return KrxNurbsDiPar(values, k, k, 3, false);
}

// Every system the stages solve (the tangent stage's, the curvature stage's
// iterative and direct ones, the final pass's three-column ones) on single-
// span and cubic-span carriers of both continuities is answered bit for bit
// as the dense matrix of its rows answers it.
TEST(Krx4SideBlendSolves, TheStagesSystemsAreAnsweredAsTheirDenseMatricesAnswerThem) {
    struct Member {
        bool spans;
        double bend, twist;
    };
    const Member members[] = {{false, 1.0, 0.0}, {false, -1.2, 0.04}, {true, 0.8, 0.0}, {true, 2.0, -0.03}};
    int systems = 0, iterative = 0;
    for (const Member& k : members) {
        const KrxNurbsDiPar carrier = k.spans ? SpannedCarrier(k.bend, k.twist) : BentCarrier(k.bend, k.twist);
        for (int cont : {1, 2}) {
            SCOPED_TRACE(testing::Message() << (k.spans ? "cubic spans" : "one span") << ", bend " << k.bend
                                            << ", twist " << k.twist << ", continuity " << cont);
            HevKrRefPtr<KrxCurve> c0 = Line(0, 0, 0, 10), c1 = Line(10, 0, 10, 10), c2 = Line(0, 0, 10, 0),
                                  c3 = Line(0, 10, 10, 10);
            HevKrConfig* config = new HevKrConfig();
            {
                ComparingSolves blend(c0.Get(), c1.Get(), c2.Get(), c3.Get(), config);
                blend.SetContinuities(cont, cont, cont, cont);
                KrxNurbsDiPar patch;
                Krx4SideBlendTestAccess::FillFromCarrier(blend, carrier, patch);
                ASSERT_TRUE(Krx4SideBlendTestAccess::Tangent(blend, patch));
                Krx4SideBlendTestAccess::Curvature(blend, patch);
                Krx4SideBlendTestAccess::Final(blend, patch);
                EXPECT_EQ(blend.outcomeApart, 0);
                EXPECT_EQ(blend.apart, 0) << "of " << blend.systems;
                systems += blend.systems;
                iterative += blend.iterative;
            }
            config->Release();
        }
    }
    // The table reaches the iterative solve and the direct ones.
    EXPECT_GT(iterative, 0);
    EXPECT_GT(systems, iterative);
}

// Random systems added entry by entry over nets of several sizes (the
// border fixed): short rows of neighbouring unknowns, long rows over a third
// of them, rows touching only fixed unknowns, entries added twice to one
// place and entries that cancel to zero, one and three columns, damped and
// not, iterative and direct. Each is answered bit for bit as the dense
// matrix of the same entries answers it.
TEST(Krx4SideBlendSolves, SystemsAddedEntryByEntryAreAnsweredAsTheirDenseMatricesAnswerThem) {
    struct Member {
        int order, rows;
        bool vectorForm;
        double damping;
        int mode;
    };
    const Member members[] = {{6, 400, false, 0.0, 0},  {6, 400, false, 1e-3, 3}, {8, 900, false, 2e-3, 3},
                              {8, 900, false, 1e-4, 0}, {8, 300, true, 3e-5, 0},  {10, 500, true, 0.0, 0},
                              {5, 120, false, 1e-2, 1}, {10, 1600, false, 0.0, 3}};
    std::mt19937 random(2027);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    HevKrRefPtr<KrxCurve> c0 = Line(0, 0, 0, 10), c1 = Line(10, 0, 10, 10), c2 = Line(0, 0, 10, 0),
                          c3 = Line(0, 10, 10, 10);
    HevKrConfig* config = new HevKrConfig();
    for (const Member& k : members) {
        SCOPED_TRACE(testing::Message() << "order " << k.order << ", " << k.rows << " rows, "
                                        << (k.vectorForm ? "vector form" : "coordinates") << ", damping "
                                        << k.damping << ", mode " << k.mode);
        Krx4SideBlend blend(c0.Get(), c1.Get(), c2.Get(), c3.Get(), config);
        const KrxKnotVector knots(k.order, 0.0, 10.0, 0.001);
        Krx4SideBlendTestAccess::SetReferenceKnots(blend, knots, knots);
        Krx4SideBlendTestAccess::Layout(blend, k.vectorForm);
        Krx4SideBlendTestAccess::Begin(blend, k.rows);
        const int n = Krx4SideBlendTestAccess::Unknowns(blend);
        const int count = k.vectorForm ? 3 : 1;
        for (int r = 0; r < k.rows; ++r) {
            if (r % 7 == 3) {
                // A row over fixed unknowns alone (the border's first ones).
                Krx4SideBlendTestAccess::Add(blend, r, 0, value(random));
            } else if (r % 5 == 0) {
                const int first = static_cast<int>(random() % static_cast<unsigned>(2 * n / 3));
                for (int c = first; c < first + n / 3; ++c) Krx4SideBlendTestAccess::Add(blend, r, c, value(random));
            } else {
                const int width = 3 + static_cast<int>(random() % 4u);
                const int first = static_cast<int>(random() % static_cast<unsigned>(n - width));
                // Added from the last to the first, one of them twice.
                for (int c = first + width - 1; c >= first; --c) {
                    Krx4SideBlendTestAccess::Add(blend, r, c, value(random));
                }
                Krx4SideBlendTestAccess::Add(blend, r, first + 1, value(random));
                if (r % 3 == 0) {
                    // An entry that cancels: nothing there in the dense matrix.
                    const double x = value(random);
                    Krx4SideBlendTestAccess::Add(blend, r, first + width, x);
                    Krx4SideBlendTestAccess::Add(blend, r, first + width, -x);
                }
            }
        }
        // Every unknown in some row.
        for (int c = 0; c < n; ++c) Krx4SideBlendTestAccess::Add(blend, c % k.rows, c, 1.0);
        std::vector<double>& rhs = Krx4SideBlendTestAccess::RhsOf(blend);
        for (int i = 0; i < k.rows * count; ++i) rhs[static_cast<size_t>(i)] = value(random);
        std::vector<double> dense;
        const bool denseSolved = DenseAnswer(Krx4SideBlendTestAccess::Matrix(blend), rhs,
                                             Krx4SideBlendTestAccess::Fixed(blend), k.rows, count, k.damping, k.mode,
                                             dense);
        ASSERT_TRUE(denseSolved);
        ASSERT_TRUE(Krx4SideBlendTestAccess::Solve(blend, k.damping, k.mode));
        const std::vector<double>& answer = Krx4SideBlendTestAccess::Rhs(blend);
        int apart = 0;
        double largest = 0.0;
        for (int v = 0; v < n * count; ++v) {
            apart += answer[static_cast<size_t>(v)] == dense[static_cast<size_t>(v)] ? 0 : 1;
            largest = std::max(largest, std::fabs(dense[static_cast<size_t>(v)]));
        }
        EXPECT_EQ(apart, 0);
        EXPECT_GT(largest, 0.0);
    }
    config->Release();
}

}  // namespace StageTests
