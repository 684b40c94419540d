// The first four phases of the flange run against an operator whose
// geometry steps are replaced by closed forms: the support is the plane
// z = 0, the flange rises straight up from the curve by a given length. That
// isolates what the phases themselves decide: which pieces are merged, what
// every segment receives, the junction rules, the target deviation, the
// failures that end the run and the timing lines.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "framework/HevKrConfig.h"
#include "kernel/blends/KrxNurbsBlendLaw.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/HevKrBoundTopFactory.h"
#include "operators/flange/HevKrTopFlangeOperator.h"
#include "operators/flange/HevKrTopFlangeRunState.h"
#include "operators/flange/HevKrTopFlangeSegment.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"

namespace {

// The straight curve from p to q on [a, b].
HevKrRefPtr<KrxNurbsMonoForm> FlangeComputeTestLine(const Krx3DPoint& p, const Krx3DPoint& q, double a = 0.0,
                                                    double b = 1.0) {
    const double knots[2] = {a, b};
    const int mult[2] = {2, 2};
    KrxKnotVector kv(2, 2, knots, mult);
    const std::vector<double> points{p[0], p[1], p[2], q[0], q[1], q[2]};
    return HevKrRefPtr<KrxNurbsMonoForm>::Adopt(new KrxNurbsMonoForm(points, kv, 3, 1, false));
}

Krx3DPoint FlangeComputeTestAt(const KrxCurve& curve, double t, Krx3DVector* d1 = nullptr) {
    double p[3], d[3];
    curve.Evaluate(t, p, d);
    if (d1 != nullptr) *d1 = Krx3DVector(d[0], d[1], d[2]);
    return Krx3DPoint(p[0], p[1], p[2]);
}

// The plane z = height over [x0, x1] x [-50, 50] as a one-face body.
struct FlangeComputeTestPlane {
    HevKrRefPtr<HevKrConfig> config = HevKrMakeRef<HevKrConfig>(1, 1);
    HevKrRefPtr<HevKrTopBody> body;
    HevKrRefPtr<HevKrTopFace> face;

    FlangeComputeTestPlane(double height, double x0 = -50.0, double x1 = 50.0) {
        const double k[2] = {0.0, 1.0};
        const int m[2] = {2, 2};
        KrxKnotVector kv(2, 2, k, m);
        auto surface = HevKrRefPtr<KrxNurbsDiPar>::Adopt(new KrxNurbsDiPar(kv, kv, 3, false));
        for (int i = 0; i < 2; ++i) {
            for (int j = 0; j < 2; ++j) {
                surface->SetControlPoint(i, j, Krx3DPoint(i == 0 ? x0 : x1, j == 0 ? -50.0 : 50.0, height));
            }
        }
        body = GetBoundTopFactory(nullptr)->CreateBodyFromSurface(config.Get(), surface, 1);
        if (body) {
            std::vector<HevKrRefPtr<HevKrTopFace>> faces;
            body->GetFaces(faces);
            if (!faces.empty()) face = faces.front();
        }
    }
};

// The operator with closed-form geometry steps.
class FlangeComputeFake : public HevKrTopFlangeOperator {
public:
    FlangeComputeFake() : HevKrTopFlangeOperator(HevKrMakeRef<HevKrConfig>(1, 1)) {}

    // What the split hands out.
    CurveList pieces;
    std::vector<double> joints;
    std::vector<double> jumps;
    int closed = 0;
    // Sections per piece in the flange-curve step.
    int samples = 5;
    // The flange length above the curve point; on the second face (points
    // with x above faceSplit) secondLength instead.
    double length = 10.0;
    double secondLength = 10.0;
    double faceSplit = 1e300;
    HevKrRefPtr<HevKrTopFace> faceA;
    HevKrRefPtr<HevKrTopFace> faceB;
    // A target hit: the flange point lands at this height (when set).
    bool hitTarget = false;
    double targetHeight = 0.0;
    bool failAtTarget = false;
    // The flange turns over at this x (the flange points downwards beyond).
    double turnOverAt = 1e300;
    // Per piece: the flange direction turned about x by tilt, and the reach
    // growing by slope times the piece parameter.
    std::vector<double> tilt;
    std::vector<double> slope;
    // Answer of the iso direction.
    int iso = -1;
    // Tangent-mode data: cross partial and edge direction per piece end,
    // keyed by piece index (0 the start, 1 the end).
    std::function<void(int piece, int end, Krx3DVector& cross, Krx3DVector& edge)> endData;
    int joins = 0;

    void PrepareFlangeCurve(ObjectHolder& prepared) override { prepared = flangeCurve; }
    void SplitFlangeCurve(const ObjectHolder&, HevKrRefPtr<KrxWire>& wire, CurveList& out, int& state,
                          std::vector<double>& jointAngles, std::vector<double>& curvatureJumps) override {
        wire = nullptr;
        out = pieces;
        state = closed;
        jointAngles = joints;
        curvatureJumps = jumps;
    }
    void BuildLaw(double total, const std::vector<double>*) override {
        law = std::make_unique<KrxNurbsBlendLaw>(0.0, std::max(total, 0.01));
    }
    double FindSupportFace(const KrxCurve* curve, FaceHolder& face) override {
        const KrxNurbsMonoForm* c = static_cast<const KrxNurbsMonoForm*>(curve);
        const Krx3DPoint mid = FlangeComputeTestAt(*c, 0.5 * (c->GetStartParameter() + c->GetEndParameter()));
        face = mid[0] > faceSplit ? faceB : faceA;
        return 0.0;
    }
    int FindIsoDirection(const CurveList&, int, int, const FaceHolder&, bool* flag) override {
        if (flag != nullptr) *flag = false;
        return iso;
    }
    bool JoinCurves(HevKrRefPtr<KrxNurbsMonoForm>& first, const KrxNurbsMonoForm* second, double,
                    double& joinedLength, double tolerance) override {
        joinedLength = -1.0;
        if (!first || second == nullptr) return false;
        const Krx3DPoint a = FlangeComputeTestAt(*first, first->GetStartParameter());
        const Krx3DPoint e = FlangeComputeTestAt(*first, first->GetEndParameter());
        const Krx3DPoint s = FlangeComputeTestAt(*second, second->GetStartParameter());
        const Krx3DPoint b = FlangeComputeTestAt(*second, second->GetEndParameter());
        if (e.DistanceTo(s) >= tolerance) return false;
        const double start = first->GetStartParameter();
        const double end = first->GetEndParameter() + second->GetEndParameter() - second->GetStartParameter();
        first = FlangeComputeTestLine(a, b, start, end);
        joinedLength = a.DistanceTo(b);
        ++joins;
        return true;
    }
    bool ComputeFlangeCurves(CurveList& in, std::vector<double>&, std::vector<double>& lengthsIn,
                             std::vector<double>&, std::vector<std::vector<double>>&, std::vector<int>&,
                             CurveList& flangeCurves, std::vector<std::vector<double>>& parameters,
                             std::vector<std::vector<double>>& positions, std::vector<std::vector<int>>& flags1,
                             std::vector<std::vector<int>>& flags2) override {
        flangeCurves.clear();
        parameters.assign(in.size(), {});
        positions.assign(in.size(), {});
        flags1.assign(in.size(), {});
        flags2.assign(in.size(), {});
        for (std::size_t p = 0; p < in.size(); ++p) {
            const double a = in[p]->GetStartParameter();
            const double b = in[p]->GetEndParameter();
            const double before = p == 0 ? 0.0 : lengthsIn[p - 1];
            for (int k = 0; k < samples; ++k) {
                const double t = a + (b - a) * k / (samples - 1);
                parameters[p].push_back(t);
                positions[p].push_back(before + (t > a ? in[p]->Length(a, t, 0) : 0.0));
            }
        }
        return true;
    }
    int ComputeFlangePoint(const Krx3DVector*, double t, Krx3DPoint* basePoint, Krx3DPoint& flangePoint,
                           Krx3DVector& normalOut, Krx3DVector& flangeDirection, const double*, FaceHolder& face,
                           int& sense, int, double& supportDistance, double& reserved, Krx2DPoint& supportUV,
                           Krx2DPoint* targetUV, HevKrRefPtr<KrxNurbsDiPar>& targetSurface,
                           const FaceHolder& givenFace, const int*, Krx3DVector* crossPartial, double* lengthOut,
                           double* angleOut, Krx3DPoint* basePointCopy, Krx3DVector* supportNormal,
                           Krx3DVector* edgeDirection, Krx3DVector* curveTangent) override {
        Krx3DVector d1;
        const Krx3DPoint p = FlangeComputeTestAt(*currentSegmentCurve, t, &d1);
        // The face the point lies on, or the one handed in (with the
        // distance to it: the faces meet at x = faceSplit).
        const HevKrRefPtr<HevKrTopFace> own = p[0] > faceSplit ? faceB : faceA;
        face = givenFace ? givenFace : own;
        supportDistance = 0.0;
        if (givenFace && givenFace.Get() != own.Get()) {
            supportDistance = std::fabs(p[0] - faceSplit);
        }
        sense = 1;
        double reach = face && face.Get() == faceB.Get() ? secondLength : length;
        targetSurface = nullptr;
        if (target && failAtTarget) return 1;
        if (hitTarget) {
            reach = targetHeight;
            targetSurface = HevKrRefPtr<KrxNurbsDiPar>::Adopt(new KrxNurbsDiPar());
        }
        const double side = p[0] > turnOverAt ? -1.0 : 1.0;
        double turn = 0.0;
        for (std::size_t k = 0; k < pieces.size(); ++k) {
            if (currentSegmentCurve.Get() != static_cast<KrxCurve*>(pieces[k].Get())) continue;
            if (k < tilt.size()) turn = tilt[k];
            if (k < slope.size()) reach += slope[k] * t;
        }
        normalOut = Krx3DVector(0, 0, 1);
        flangeDirection = Krx3DVector(0, side * std::sin(turn), side * std::cos(turn));
        flangePoint = p + flangeDirection * reach;
        reserved = 0.0;
        supportUV = Krx2DPoint(p[0], p[1]);
        if (targetUV != nullptr) *targetUV = Krx2DPoint(p[0], p[1]);
        if (basePoint != nullptr) *basePoint = p;
        if (basePointCopy != nullptr) *basePointCopy = p;
        if (lengthOut != nullptr) *lengthOut = reach;
        if (angleOut != nullptr) *angleOut = M_PI / 2;
        if (supportNormal != nullptr) *supportNormal = Krx3DVector(0, 0, 1);
        if (curveTangent != nullptr) *curveTangent = d1.GetNormalized();
        Krx3DVector cross(0, 1, 0), edge(0, 0, 1);
        if (endData) {
            for (std::size_t k = 0; k < pieces.size(); ++k) {
                if (currentSegmentCurve.Get() != static_cast<KrxCurve*>(pieces[k].Get())) continue;
                if (t == pieces[k]->GetStartParameter()) endData(static_cast<int>(k), 0, cross, edge);
                if (t == pieces[k]->GetEndParameter()) endData(static_cast<int>(k), 1, cross, edge);
            }
        }
        if (crossPartial != nullptr) *crossPartial = cross;
        if (edgeDirection != nullptr) *edgeDirection = edge;
        return 0;
    }

    // Phases 1 to 4 in the run's order.
    bool RawData(HevKrTopFlangeRunState& state) {
        if (!RunStart(state)) return false;
        RunMergePieces(state);
        return RunFlangeCurves(state) && RunRawData(state);
    }
};

// Pieces along the x axis, one after the other, of the given lengths.
HevKrTopFlangeOperator::CurveList FlangeComputeTestPieces(const std::vector<double>& lengths) {
    HevKrTopFlangeOperator::CurveList pieces;
    double x = 0.0;
    for (double l : lengths) {
        pieces.push_back(FlangeComputeTestLine(Krx3DPoint(x, 0, 0), Krx3DPoint(x + l, 0, 0)));
        x += l;
    }
    return pieces;
}

std::vector<double> FlangeComputeTestLengthsOf(const HevKrTopFlangeOperator::CurveList& pieces) {
    std::vector<double> out;
    for (const auto& p : pieces) {
        out.push_back(FlangeComputeTestAt(*p, p->GetStartParameter())
                          .DistanceTo(FlangeComputeTestAt(*p, p->GetEndParameter())));
    }
    return out;
}

}  // namespace

// Short pieces go to the shorter of their smooth neighbours; equal
// neighbours, or no smooth joint, leave them alone.
TEST(FlangeCompute, ShortPiecesMerge) {
    const double kink = 0.1;  // above the normal tolerance of 0.5 degree
    struct Case {
        const char* what;
        std::vector<double> lengths;
        std::vector<double> joints;
        std::vector<double> merged;
    };
    const Case cases[] = {
        {"to the shorter next", {5, 0.05, 3}, {0, 0}, {5, 3.05}},
        {"to the shorter previous", {2, 0.05, 3}, {0, 0}, {2.05, 3}},
        {"equal neighbours keep it", {3, 0.05, 3}, {0, 0}, {3, 0.05, 3}},
        {"kinks on both sides keep it", {5, 0.05, 3}, {kink, kink}, {5, 0.05, 3}},
        {"only the previous joint smooth", {2, 0.05, 1}, {0, kink}, {2.05, 1}},
        {"a first short piece", {0.05, 4}, {0}, {4.05}},
        {"two short pieces in a row", {5, 0.04, 0.05, 3}, {0, 0, 0}, {5, 3.09}},
    };
    for (const Case& c : cases) {
        FlangeComputeFake op;
        op.pieces = FlangeComputeTestPieces(c.lengths);
        op.joints = c.joints;
        op.jumps.assign(c.joints.size(), 0.0);
        HevKrTopFlangeRunState state;
        ASSERT_TRUE(op.RunStart(state)) << c.what;
        op.RunMergePieces(state);
        const std::vector<double> got = FlangeComputeTestLengthsOf(op.curvePieces);
        ASSERT_EQ(got.size(), c.merged.size()) << c.what;
        double cumulative = 0.0;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i], c.merged[i], 1e-9) << c.what << " piece " << i;
            cumulative += got[i];
            EXPECT_NEAR(op.pieceLengths[i], cumulative, 1e-9) << c.what << " piece " << i;
        }
        // The joint lists shrink with the pieces.
        EXPECT_EQ(state.jointAngles.size(), got.size() - 1) << c.what;
        EXPECT_EQ(state.jointPositions.size(), got.size()) << c.what;
    }
}

// A merged piece remembers where its parts met, on its own parameter.
TEST(FlangeCompute, JointPositionsOfMergedPieces) {
    FlangeComputeFake op;
    op.pieces = FlangeComputeTestPieces({5, 0.05, 0.04, 3});
    op.joints = {0, 0, 0};
    op.jumps = {0, 0, 0};
    HevKrTopFlangeRunState state;
    ASSERT_TRUE(op.RunStart(state));
    op.RunMergePieces(state);
    ASSERT_EQ(op.curvePieces.size(), 2u);
    // 0.05 joins the shorter 0.04 first (joint at its end, 1), then that
    // piece (length 0.09, domain [0, 2]) joins the 3 (joint at 2).
    EXPECT_EQ(state.jointPositions[0], std::vector<double>{});
    EXPECT_EQ(state.jointPositions[1], (std::vector<double>{1.0, 2.0}));
    EXPECT_DOUBLE_EQ(op.curvePieces[1]->GetEndParameter(), 3.0);
}

// With a support, pieces on one face merge whatever their length when join
// pieces is on; a face boundary or a curvature jump stops them.
TEST(FlangeCompute, PiecesOnOneFaceMerge) {
    FlangeComputeTestPlane planeA(0.0, -50.0, 5.0);
    FlangeComputeTestPlane planeB(0.0, 5.0, 50.0);
    ASSERT_TRUE(planeA.face);
    ASSERT_TRUE(planeB.face);
    struct Case {
        const char* what;
        double split;
        std::vector<double> jumps;
        int tangent;
        int join;
        std::size_t pieces;
    };
    const Case cases[] = {
        {"one face", 1e300, {0, 0, 0}, 0, 1, 1},
        {"two faces", 4.5, {0, 0, 0}, 0, 1, 2},
        {"a curvature jump", 1e300, {0, 0.9, 0}, 0, 1, 2},
        {"a curvature jump in tangent mode", 1e300, {0, 0.9, 0}, 1, 1, 1},
        {"join pieces off", 1e300, {0, 0, 0}, 0, 0, 4},
    };
    for (const Case& c : cases) {
        FlangeComputeFake op;
        op.support = planeA.body;
        op.faceA = planeA.face;
        op.faceB = planeB.face;
        op.faceSplit = c.split;
        op.tangentMode = c.tangent;
        op.joinPieces = c.join;
        op.normalProblemTolerance = 0.0872664626;
        op.pieces = FlangeComputeTestPieces({2, 2, 2, 2});
        op.joints = {0, 0, 0};
        op.jumps = c.jumps;
        op.iso = 1;
        HevKrTopFlangeRunState state;
        ASSERT_TRUE(op.RunStart(state)) << c.what;
        op.RunMergePieces(state);
        EXPECT_EQ(op.curvePieces.size(), c.pieces) << c.what;
        EXPECT_NEAR(op.pieceLengths.back(), 8.0, 1e-9) << c.what;
        for (int d : state.isoDirections) {
            EXPECT_EQ(d, 1) << c.what;
        }
    }
}

TEST(FlangeCompute, LawPositionsAndTheStart) {
    struct Case {
        std::vector<double> positions;
        std::vector<double> relative;
    };
    const Case cases[] = {
        {{2, 4, 6}, {0, 0.5, 1}},
        {{3}, {3}},
        {{1, 1.0005}, {0, 0.0005}},
        {{0.2, 0.8}, {0, 1}},
    };
    for (const Case& c : cases) {
        FlangeComputeFake op;
        op.pieces = FlangeComputeTestPieces({4});
        op.lawPositions = c.positions;
        op.fittingDeviation = 3.0;
        op.targetDeviation = 3.0;
        op.polygonsNotOk = 2;
        HevKrTopFlangeRunState state;
        ASSERT_TRUE(op.RunStart(state));
        ASSERT_EQ(state.relativePositions.size(), c.relative.size());
        for (std::size_t i = 0; i < c.relative.size(); ++i) {
            EXPECT_NEAR(state.relativePositions[i], c.relative[i], 1e-12);
        }
        EXPECT_EQ(op.fittingDeviation, 0.0);
        EXPECT_EQ(op.targetDeviation, 0.0);
        EXPECT_EQ(op.polygonsNotOk, 0);
        EXPECT_DOUBLE_EQ(op.pieceLengths.back(), 4.0);
        EXPECT_TRUE(op.law);
    }
    // No piece: the run ends at once with an empty result.
    FlangeComputeFake none;
    HevKrTopFlangeRunState state;
    EXPECT_FALSE(none.RunStart(state));
    HevKrTopFlangeOperator::ObjectHolder result = FlangeComputeTestPlane(0.0).body;
    EXPECT_FALSE(none.Run(result));
}

// Every segment receives one row per section: the base point on the curve
// and the flange point, its fitting parameters on its knot domain and its
// end values.
TEST(FlangeCompute, RawDataRows) {
    FlangeComputeFake op;
    op.pieces = FlangeComputeTestPieces({4, 6});
    op.joints = {0.5};
    op.jumps = {0};
    op.samples = 7;
    HevKrTopFlangeRunState state;
    ASSERT_TRUE(op.RawData(state));
    ASSERT_EQ(state.segments.size(), 2u);
    for (std::size_t s = 0; s < 2; ++s) {
        const HevKrTopFlangeSegment& seg = *state.segments[s];
        ASSERT_EQ(seg.GetRowCount(), 7);
        const KrxNurbsMonoForm& curve = *op.curvePieces[s];
        for (int r = 0; r < 7; ++r) {
            Krx3DPoint b, f;
            ASSERT_TRUE(seg.GetBasePoint(r, b));
            ASSERT_TRUE(seg.GetFlangePoint(r, f));
            const double t = state.rawParameters[s][static_cast<std::size_t>(r)];
            EXPECT_LT(b.DistanceTo(FlangeComputeTestAt(curve, t)), 1e-12);
            EXPECT_NEAR(f.DistanceTo(b), 10.0, 1e-12);
        }
        EXPECT_EQ(seg.GetSectionPoints().size(), 7u);
        EXPECT_TRUE(seg.GetTransportDirections().empty());
        ASSERT_EQ(seg.GetFittingParameters().size(), 7u);
        double v0 = 0, v1 = 0;
        seg.GetEndValues(v0, v1);
        EXPECT_EQ(v0, 10.0);
        EXPECT_EQ(v1, 10.0);
        // Parametrisation 0: arc lengths laid on the knot vector's domain,
        // evenly spaced on a line.
        const auto& p = seg.GetFittingParameters();
        for (int r = 1; r < 7; ++r) {
            EXPECT_NEAR(p[static_cast<std::size_t>(r)] - p[static_cast<std::size_t>(r - 1)], (p[6] - p[0]) / 6, 1e-9);
        }
        // Extra sections just inside both ends; the free edge runs along x.
        EXPECT_TRUE(seg.HasStartExtraSection());
        EXPECT_TRUE(seg.HasEndExtraSection());
        std::vector<double> start, end;
        seg.GetEdgeTangents(start, end);
        ASSERT_EQ(start.size(), 3u);
        ASSERT_EQ(end.size(), 3u);
        Krx3DVector d1;
        FlangeComputeTestAt(curve, 0.5, &d1);
        EXPECT_NEAR(start[0], d1[0], 1e-6 * d1.Length());
        EXPECT_NEAR(end[0], d1[0], 1e-6 * d1.Length());
        EXPECT_NEAR(start[2], 0.0, 1e-9);
        // The base derivatives are the curve's.
        std::vector<double> base, edge;
        seg.GetStartDerivatives(base, edge);
        ASSERT_EQ(base.size(), 3u);
        EXPECT_NEAR(base[0], d1[0], 1e-12);
    }
}

// Normal mode 2 takes as its second reference the tangent of the first
// segment least parallel to the first tangent.
TEST(FlangeCompute, NormalModeTwoReferenceDirection) {
    FlangeComputeFake op;
    // A quadratic arc from +x round to +y: its last tangent is the one.
    const double knots[2] = {0.0, 1.0};
    const int mult[2] = {3, 3};
    KrxKnotVector kv(3, 2, knots, mult);
    op.pieces = {HevKrRefPtr<KrxNurbsMonoForm>::Adopt(
        new KrxNurbsMonoForm(std::vector<double>{0, 0, 0, 10, 0, 0, 10, 10, 0}, kv, 3, 1, false))};
    op.normalMode = 2;
    op.samples = 9;
    HevKrTopFlangeRunState state;
    ASSERT_TRUE(op.RawData(state));
    Krx3DVector last;
    FlangeComputeTestAt(*op.pieces[0], 1.0, &last);
    EXPECT_NEAR(Krx3DVector(op.referenceDirection).LineAngleTo(last), 0.0, 1e-9);
    // On a straight curve every tangent is the first: the reference keeps
    // its default.
    FlangeComputeFake straight;
    straight.pieces = FlangeComputeTestPieces({5});
    straight.normalMode = 2;
    const Krx3DVector before = straight.referenceDirection;
    HevKrTopFlangeRunState s2;
    ASSERT_TRUE(straight.RawData(s2));
    EXPECT_EQ(Krx3DVector(straight.referenceDirection), before);
}

// The target deviation is the largest distance of the free edge's samples
// from the target.
TEST(FlangeCompute, TargetDeviationIsMeasured) {
    FlangeComputeTestPlane target(10.0);
    ASSERT_TRUE(target.body);
    struct Case {
        const char* what;
        bool hit;
        double height;  // where the flange points end
        double expected;
    };
    for (const Case& c : {Case{"reached", true, 10.0, 0.0}, Case{"stopping short", false, 7.5, 2.5},
                          Case{"beyond", false, 12.0, 2.0}}) {
        FlangeComputeFake op;
        op.pieces = FlangeComputeTestPieces({4});
        op.target = target.body;
        op.hitTarget = c.hit;
        op.targetHeight = c.height;
        op.length = c.height;
        HevKrTopFlangeRunState state;
        ASSERT_TRUE(op.RawData(state)) << c.what;
        EXPECT_NEAR(op.targetDeviation, c.expected, 1e-9) << c.what;
    }
    // Without a target nothing is measured.
    FlangeComputeFake none;
    none.pieces = FlangeComputeTestPieces({4});
    none.length = 3.0;
    HevKrTopFlangeRunState state;
    ASSERT_TRUE(none.RawData(state));
    EXPECT_EQ(none.targetDeviation, 0.0);
    // A target the flange never reaches ends the run: empty result.
    FlangeComputeFake miss;
    miss.pieces = FlangeComputeTestPieces({4});
    miss.target = target.body;
    miss.failAtTarget = true;
    HevKrTopFlangeRunState missState;
    EXPECT_FALSE(miss.RawData(missState));
    HevKrTopFlangeOperator::ObjectHolder result;
    EXPECT_FALSE(miss.Run(result));
}

TEST(FlangeCompute, FailuresEndTheRun) {
    // The flange turns over between two sections.
    FlangeComputeFake turn;
    turn.pieces = FlangeComputeTestPieces({4});
    turn.turnOverAt = 2.5;
    HevKrTopFlangeRunState s1;
    EXPECT_FALSE(turn.RawData(s1));
    // A piece without sections.
    FlangeComputeFake empty;
    empty.pieces = FlangeComputeTestPieces({4});
    empty.samples = 0;
    HevKrTopFlangeRunState s2;
    EXPECT_FALSE(empty.RawData(s2));
    EXPECT_TRUE(s2.segments.empty());
    // Raw data without the flange-curve lists.
    FlangeComputeFake bare;
    bare.pieces = FlangeComputeTestPieces({4});
    HevKrTopFlangeRunState s3;
    ASSERT_TRUE(bare.RunStart(s3));
    EXPECT_FALSE(bare.RunRawData(s3));
}

// When the walk reaches another support face, the previous point is taken
// again on the new face and replaces the segment's last row.
TEST(FlangeCompute, FaceChangeReplacesTheLastRow) {
    FlangeComputeTestPlane planeA(0.0, -50.0, 2.0);
    FlangeComputeTestPlane planeB(0.0, 2.0, 50.0);
    FlangeComputeFake op;
    op.support = planeA.body;
    op.faceA = planeA.face;
    op.faceB = planeB.face;
    op.faceSplit = 2.0;  // the sections at x = 0, 1, 2 lie on A, 3 and 4 on B
    op.secondLength = 12.0;
    op.pieces = FlangeComputeTestPieces({4});
    HevKrTopFlangeRunState state;
    ASSERT_TRUE(op.RawData(state));
    const HevKrTopFlangeSegment& seg = *state.segments[0];
    ASSERT_EQ(seg.GetRowCount(), 5);
    const double expected[5] = {10, 10, 12, 12, 12};
    for (int r = 0; r < 5; ++r) {
        Krx3DPoint f;
        ASSERT_TRUE(seg.GetFlangePoint(r, f));
        EXPECT_NEAR(f[2], expected[r], 1e-12) << r;
    }
    // The previous point at x = 1 lies 1 from face B: it stays on A.
    FlangeComputeFake far;
    far.support = planeA.body;
    far.faceA = planeA.face;
    far.faceB = planeB.face;
    far.faceSplit = 1.5;
    far.secondLength = 12.0;
    far.pieces = FlangeComputeTestPieces({4});
    HevKrTopFlangeRunState farState;
    ASSERT_TRUE(far.RawData(farState));
    Krx3DPoint f;
    ASSERT_TRUE(farState.segments[0]->GetFlangePoint(1, f));
    EXPECT_NEAR(f[2], 10.0, 1e-12);
    ASSERT_TRUE(farState.segments[0]->GetFlangePoint(2, f));
    EXPECT_NEAR(f[2], 12.0, 1e-12);
}

// In tangent mode the end conditions of neighbouring segments are made to
// agree at their junction.
TEST(FlangeCompute, JunctionConditions) {
    const double deg = M_PI / 180.0;
    const Krx3DVector up(0, 0, 1);
    const Krx3DVector tilt10(std::cos(10 * deg), 0, std::sin(10 * deg));
    struct Case {
        const char* what;
        Krx3DVector t1, d1, t2, d2;
        // Expected: the first's end condition and the second's start
        // condition afterwards (set flags and second vectors).
        bool endSet, startSet;
        Krx3DVector end2, start2;
    };
    const Krx3DVector y(0, 1, 0), x(1, 0, 0);
    const Case cases[] = {
        {"the second takes the first's direction", y, up, y, tilt10, true, true, up, up},
        {"the first takes the second's direction", y, tilt10, y, up, true, true, up, up},
        {"both along the curve are cleared", y, Krx3DVector(1, 0, 0.001), y, Krx3DVector(1, 0, -0.001), false, false,
         Krx3DVector(), Krx3DVector()},
        {"a cross vector far from the curve wins", y, x, x, x, true, true, y, y},
    };
    for (const Case& c : cases) {
        FlangeComputeFake op;
        op.tangentMode = 1;
        op.normalProblemTolerance = 0.001;
        op.pieces = FlangeComputeTestPieces({4, 4});
        op.joints = {0};
        op.jumps = {0};
        op.joinPieces = 0;
        op.endData = [&c](int piece, int end, Krx3DVector& cross, Krx3DVector& edge) {
            if (piece == 0 && end == 1) {
                cross = c.t1;
                edge = c.d1;
            }
            if (piece == 1 && end == 0) {
                cross = c.t2;
                edge = c.d2;
            }
        };
        HevKrTopFlangeRunState state;
        ASSERT_TRUE(op.RawData(state)) << c.what;
        ASSERT_EQ(state.segments.size(), 2u) << c.what;
        Krx3DVector a, b;
        EXPECT_EQ(state.segments[0]->GetEndCondition(a, b), c.endSet) << c.what;
        if (c.endSet) {
            EXPECT_NEAR(b.LineAngleTo(c.end2), 0.0, 1e-9) << c.what;
        }
        EXPECT_EQ(state.segments[1]->GetStartCondition(a, b), c.startSet) << c.what;
        if (c.startSet) {
            EXPECT_NEAR(b.LineAngleTo(c.start2), 0.0, 1e-9) << c.what;
        }
        // Every row gets its transport direction in tangent mode.
        EXPECT_EQ(state.segments[0]->GetTransportDirections().size(), 5u) << c.what;
    }
}

// The timing lines appear only with time measurement on.
TEST(FlangeCompute, TimingLinesOnlyWhenMeasured) {
    for (bool measured : {false, true}) {
        FlangeComputeFake op;
        op.pieces = FlangeComputeTestPieces({4});
        op.timeMeasurement = measured;
        testing::internal::CaptureStdout();
        HevKrTopFlangeOperator::ObjectHolder result;
        op.Run(result);
        const std::string out = testing::internal::GetCapturedStdout();
        if (!measured) {
            EXPECT_TRUE(out.empty()) << out;
            continue;
        }
        for (const char* line : {"    Befor ComputeFlangeCurves     : ", "    After ComputeFlangeCurves     : ",
                                 "    After ComputeRawData     : ", "    Befor Fitting     : ",
                                 "    Compute Flange Point     : ", "      Compute Flange Point  with Face      : ",
                                 "      Compute Flange Point  without Face   : "}) {
            EXPECT_NE(out.find(line), std::string::npos) << line;
        }
        EXPECT_FALSE(op.timer);
    }
}

// At a smooth junction whose end surface normals disagree, both free-edge
// tangents are projected into one plane: normal to the mean of the two end
// normals, or to one of them.
TEST(FlangeCompute, EdgeTangentsAtJunctions) {
    const double a = 10.0 * M_PI / 180.0;
    struct Case {
        const char* what;
        double joint;
        bool changed;
    };
    for (const Case& c : {Case{"smooth joint", 0.0, true}, Case{"kinked joint", 0.2, false}}) {
        FlangeComputeFake op;
        op.pieces = FlangeComputeTestPieces({4, 4});
        op.joints = {c.joint};
        op.jumps = {0};
        op.tilt = {0.0, a};
        op.slope = {0.0, 3.0};
        HevKrTopFlangeRunState state;
        ASSERT_TRUE(op.RawData(state)) << c.what;
        const HevKrTopFlangeSegment& first = *state.segments[0];
        const HevKrTopFlangeSegment& second = *state.segments[1];
        std::vector<double> base, e1, e2;
        first.GetEndDerivatives(base, e1);
        second.GetStartDerivatives(base, e2);
        ASSERT_EQ(e1.size(), 3u) << c.what;
        ASSERT_EQ(e2.size(), 3u) << c.what;
        const Krx3DVector t1(e1[0], e1[1], e1[2]);
        const Krx3DVector t2(e2[0], e2[1], e2[2]);
        // The end normals from the geometry: the first flange stands along z
        // over an edge along x, the second is turned by a about x.
        const Krx3DVector n1(0, 1, 0);
        const Krx3DVector n2(0, std::cos(a), -std::sin(a));
        const Krx3DVector mean = (n1 + n2).GetNormalized();
        // The free edge of the second piece rises along its direction: its
        // tangent before any projection.
        const Krx3DVector raw2 = Krx3DVector(4, 0, 0) + Krx3DVector(0, std::sin(a), std::cos(a)) * 3.0;
        if (!c.changed) {
            EXPECT_NEAR((t2 - raw2).Length(), 0.0, 1e-6) << c.what;
            EXPECT_TRUE(second.GetEdgeStartTangentChange().empty()) << c.what;
            continue;
        }
        bool common = false;
        for (const Krx3DVector& plane : {mean, n1, n2}) {
            const bool both = std::fabs(t1.Dot(plane)) < 1e-9 * t1.Length() && std::fabs(t2.Dot(plane)) < 1e-9 * t2.Length();
            if (both) {
                common = true;
                // A projection: only the part along the plane normal went.
                EXPECT_NEAR((t2 - (raw2 - plane * raw2.Dot(plane))).Length(), 0.0, 1e-6) << c.what;
            }
        }
        EXPECT_TRUE(common) << c.what;
        ASSERT_EQ(second.GetEdgeStartTangentChange().size(), 3u) << c.what;
    }
}

// A closed curve has one junction more: from its last segment back to its
// first; an open one leaves those ends alone.
TEST(FlangeCompute, ClosingJunction) {
    for (int closed : {0, 1}) {
        FlangeComputeFake op;
        op.tangentMode = 1;
        op.normalProblemTolerance = 0.001;
        op.closed = closed;
        op.pieces = FlangeComputeTestPieces({4, 4});
        op.joints = closed ? std::vector<double>{0.3, 0.0} : std::vector<double>{0.3};
        op.jumps.assign(op.joints.size(), 0.0);
        op.joinPieces = 0;
        // At the last end and the first start both directions lie almost
        // along the curve: a junction there clears both conditions.
        op.endData = [](int piece, int end, Krx3DVector& cross, Krx3DVector& edge) {
            cross = Krx3DVector(0, 1, 0);
            if (piece == 1 && end == 1) edge = Krx3DVector(1, 0, 0.001);
            if (piece == 0 && end == 0) edge = Krx3DVector(1, 0, -0.001);
        };
        HevKrTopFlangeRunState state;
        ASSERT_TRUE(op.RawData(state)) << closed;
        Krx3DVector a, b;
        EXPECT_EQ(state.segments[1]->GetEndCondition(a, b), closed == 0) << closed;
        EXPECT_EQ(state.segments[0]->GetStartCondition(a, b), closed == 0) << closed;
    }
}
