// The face offset: the host offset converted to single-span faces, checked
// point by point against the source by the kernel's global closest point and
// against OpenCASCADE's offset of the same face; the deviation bookkeeping
// through a stand-in of the deviation measurement.
#include "operators/base/HevKrOffsetTopOperator.h"

#include "operators/base/tests/OperatorTestSupport.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "topology/HevKrTopFace.h"

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepOffsetAPI_MakeOffsetShape.hxx>
#include <Geom_BSplineSurface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// A bicubic single-span patch over [0, 10]^2, gently curved.
HevKrRefPtr<KrxNurbsDiPar> Bicubic() {
    auto s = HevKrMakeRef<KrxNurbsDiPar>(KrxKnotVector(4, 0.0, 1.0, 0.001), KrxKnotVector(4, 0.0, 1.0, 0.001), 3,
                                         false);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            const double x = i / 3.0, y = j / 3.0;
            s->SetControlPoint(i, j, Krx3DPoint(10.0 * x, 10.0 * y, 1.5 * std::sin(2.0 * x) + 1.0 * x * y - y * y));
        }
    }
    return s;
}

// The OpenCASCADE twin of a single-span surface.
TopoDS_Face TwinFace(const KrxNurbsDiPar& s) {
    const int nu = s.GetNumberOfControlPointsU(), nv = s.GetNumberOfControlPointsV();
    TColgp_Array2OfPnt poles(1, nu, 1, nv);
    for (int i = 0; i < nu; ++i) {
        for (int j = 0; j < nv; ++j) {
            Krx3DPoint p;
            s.GetControlPoint(i, j, p);
            poles.SetValue(i + 1, j + 1, gp_Pnt(p[0], p[1], p[2]));
        }
    }
    TColStd_Array1OfReal knots(1, 2);
    knots.SetValue(1, 0.0);
    knots.SetValue(2, 1.0);
    TColStd_Array1OfInteger mu(1, 2), mv(1, 2);
    mu.Init(nu);
    mv.Init(nv);
    Handle(Geom_BSplineSurface) surface = new Geom_BSplineSurface(poles, knots, knots, mu, mv, nu - 1, nv - 1);
    return BRepBuilderAPI_MakeFace(surface, 1e-7);
}

HevKrRefPtr<HevKrOffsetTopOperator> Offset() {
    HevKrRefPtr<HevKrOffsetTopOperator> op;
    CreateOffsetTopOperator(op, nullptr);
    return op;
}

void Deviations(const HevKrOffsetTopOperator& op, double& minimum, double& maximum) {
    double a = 1, b = 1, c = 1;
    op.GetDeviations(a, b, c, minimum, maximum);
    EXPECT_EQ(a, 0.0);
    EXPECT_EQ(b, 0.0);
    EXPECT_EQ(c, 0.0);
}

// N unit squares side by side in one body, not joined.
HevKrRefPtr<HevKrTopBody> Squares(int n) {
    HevKrRefPtr<HevKrTopBody> body;
    for (int k = 0; k < n; ++k) {
        auto one = OperatorTest::BodyOver(OperatorTest::PlanarFace(ON_3dPoint(2.0 * (k % 10), 2.0 * (k / 10), 0.0),
                                                                   ON_3dVector(1, 0, 0), ON_3dVector(0, 1, 0), 1.0,
                                                                   1.0));
        if (!body) {
            body = one;
        } else {
            body->Append(one.Get());
        }
    }
    return body;
}

// The measurement stand-in: records the sample counts it is asked for and
// answers the next scripted pair of extremes.
struct ScriptedMeasure : HevKrFaceDeviationMeasure {
    static std::vector<int>& Counts() {
        static std::vector<int> counts;
        return counts;
    }
    static std::vector<std::pair<double, double>>& Script() {
        static std::vector<std::pair<double, double>> script;
        return script;
    }
    bool SetInputs(const std::vector<HevKrRefPtr<HevKrTopBody>>& first,
                   const std::vector<HevKrRefPtr<HevKrTopBody>>& second, unsigned char option, int samples) override {
        EXPECT_EQ(option, 1);
        EXPECT_EQ(first.size(), 1u);
        EXPECT_EQ(second.size(), 1u);
        Counts().push_back(samples);
        return true;
    }
    bool GetExtremeDeviations(double, double& minimum, double& maximum, double& largest) override {
        if (Script().empty()) {
            return false;
        }
        std::tie(minimum, maximum) = Script().front();
        Script().erase(Script().begin());
        largest = std::max(std::fabs(minimum), std::fabs(maximum));
        return true;
    }
};

class WithScriptedMeasure {
public:
    WithScriptedMeasure()
        : m_previous(InstallFaceDeviationMaker([] { return std::make_unique<ScriptedMeasure>(); })) {
        ScriptedMeasure::Counts().clear();
        ScriptedMeasure::Script().clear();
    }
    ~WithScriptedMeasure() { InstallFaceDeviationMaker(m_previous); }

private:
    HevKrFaceDeviationMaker m_previous;
};

}  // namespace

TEST(OffsetTopOperator, DefaultsAndBadInputGiveNoResult) {
    auto op = Offset();
    EXPECT_EQ(op->GetRefCount(), 1);
    EXPECT_STREQ(op->GetTypeDescriptor()->name, "HevKrOffsetTopOperator");
    double minimum = 0, maximum = 0;
    Deviations(*op, minimum, maximum);
    EXPECT_EQ(minimum, -1.0);
    EXPECT_EQ(maximum, -1.0);

    auto journal = HevKrMakeRef<HevKrJournal>();
    HevKrRefPtr<HevKrTopObject> input = UtilityTest::SurfaceBody(Bicubic());
    struct Row {
        const char* what;
        HevKrRefPtr<HevKrTopObject> input;
        double distance;
        double tolerance;
        bool withJournal;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<Row> rows{
        {"no input", nullptr, 5.0, 0.01, true},
        {"empty input", HevKrMakeRef<HevKrTopBody>(), 5.0, 0.01, true},
        {"no journal", input, 5.0, 0.01, false},
        {"NaN distance", input, nan, 0.01, true},
        {"infinite distance", input, -inf, 0.01, true},
        {"absurd distance", input, 1e12, 0.01, true},
        {"zero tolerance", input, 5.0, 0.0, true},
        {"negative tolerance", input, 5.0, -0.01, true},
        {"NaN tolerance", input, 5.0, nan, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        op->SetParameters(row.input, row.distance, false, false, false, row.tolerance, 8,
                          row.withJournal ? journal.Get() : nullptr);
        HevKrRefPtr<HevKrTopObject> result = input;
        op->Run(result, 0);
        EXPECT_FALSE(result);
        Deviations(*op, minimum, maximum);
        EXPECT_EQ(minimum, -1.0);
        EXPECT_EQ(maximum, -1.0);
    }
    rows.clear();
    EXPECT_EQ(input->GetRefCount(), 2);  // `input` and the operator's copy
}

TEST(OffsetTopOperator, DistanceZeroGivesTheSameImplementationUnderANewHandle) {
    auto journal = HevKrMakeRef<HevKrJournal>();
    auto source = Bicubic();
    HevKrRefPtr<HevKrTopObject> input = UtilityTest::SurfaceBody(source);
    auto op = Offset();
    op->SetParameters(input, 0.0, false, false, true, 0.01, 8, journal.Get());
    HevKrRefPtr<HevKrTopObject> result;
    op->Run(result, 0);
    ASSERT_TRUE(result);
    EXPECT_NE(result.Get(), input.Get());
    EXPECT_EQ(OperatorTest::ImplOf(result.Get()), OperatorTest::ImplOf(input.Get()));

    // Converted like an offset: a new body lying on the input.
    op->SetParameters(input, 0.0, true, false, false, 0.01, 8, journal.Get());
    op->Run(result, 1);
    ASSERT_TRUE(result);
    EXPECT_NE(OperatorTest::ImplOf(result.Get()), OperatorTest::ImplOf(input.Get()));
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    HevKrRefPtr<HevKrTopBody>(result)->GetFaces(faces);
    ASSERT_EQ(faces.size(), 1u);
    HevKrRefPtr<KrxNurbsDiPar> converted;
    ASSERT_TRUE(faces.front()->GetSurface(converted, true) || converted);
    for (int i = 0; i <= 10; ++i) {
        for (int j = 0; j <= 10; ++j) {
            std::vector<double> p;
            const double uv[2] = {i / 10.0, j / 10.0};
            converted->EvaluatePoint(uv, p);
            double foot[2];
            EXPECT_LT(source->ClosestPoint(Krx3DPoint(p[0], p[1], p[2]), foot, false), 0.01);
        }
    }
}

TEST(OffsetTopOperator, BicubicFaceOffsetBothWaysLiesAtTheDistance) {
    auto journal = HevKrMakeRef<HevKrJournal>();
    auto source = Bicubic();
    const TopoDS_Face twin = TwinFace(*source);
    for (double distance : {5.0, -5.0}) {
        SCOPED_TRACE(distance);
        auto op = Offset();
        op->SetParameters(UtilityTest::SurfaceBody(source), distance, true, false, false, 0.01, 8, journal.Get());
        HevKrRefPtr<HevKrTopObject> result;
        op->Run(result, 0);
        ASSERT_TRUE(result);
        std::vector<HevKrRefPtr<HevKrTopFace>> faces;
        HevKrRefPtr<HevKrTopBody>(result)->GetFaces(faces);
        ASSERT_EQ(faces.size(), 1u);
        HevKrRefPtr<KrxNurbsDiPar> offset;
        ASSERT_TRUE(faces.front()->GetSurface(offset, true) || offset);
        EXPECT_EQ(offset->GetKnotVectorU().GetNumberOfKnots(), 2);
        EXPECT_EQ(offset->GetKnotVectorV().GetNumberOfKnots(), 2);

        BRepOffsetAPI_MakeOffsetShape peer;
        peer.PerformBySimple(twin, distance);
        const bool peerDone = peer.IsDone();
        double ua, ub, va, vb;
        offset->GetDomain(ua, ub, va, vb);
        double worst = 0.0, worstToPeer = 0.0;
        const int n = 20;
        for (int i = 0; i <= n; ++i) {
            for (int j = 0; j <= n; ++j) {
                std::vector<double> p;
                const double uv[2] = {ua + (ub - ua) * i / n, va + (vb - va) * j / n};
                offset->EvaluatePoint(uv, p);
                const Krx3DPoint point(p[0], p[1], p[2]);
                double foot[2];
                const double d = source->ClosestPoint(point, foot, false);
                // Points whose foot lies on the source's border need not be at
                // the distance (the offset's border follows the normals).
                const bool inner = foot[0] > 1e-6 && foot[0] < 1.0 - 1e-6 && foot[1] > 1e-6 && foot[1] < 1.0 - 1e-6;
                if (inner) {
                    worst = std::max(worst, std::fabs(d - std::fabs(distance)));
                }
                if (peerDone) {
                    BRepExtrema_DistShapeShape extrema(BRepBuilderAPI_MakeVertex(gp_Pnt(p[0], p[1], p[2])),
                                                       peer.Shape());
                    if (extrema.IsDone()) {
                        worstToPeer = std::max(worstToPeer, extrema.Value());
                    }
                }
            }
        }
        std::printf("offset %+.0f: deviation from the distance %.3g; from OpenCASCADE's offset %.3g%s\n", distance,
                    worst, worstToPeer, peerDone ? "" : " (peer failed)");
        EXPECT_LE(worst, 0.01);
        // The real measurement never finds a distance.
        double minimum = 0, maximum = 0;
        Deviations(*op, minimum, maximum);
        EXPECT_EQ(minimum, -1.0);
        EXPECT_EQ(maximum, -1.0);
    }
}

TEST(OffsetTopOperator, SampleCountsFollowTheFaceCount) {
    const std::vector<std::pair<int, int>> table{{1, 24}, {9, 10}, {32, 6}, {33, 5}, {100, 5}, {0, 34}};
    for (const auto& [faces, count] : table) {
        EXPECT_EQ(HevKrOffsetTopOperator::SampleCount(faces), count) << faces;
    }
    // Through a run: every face of the input is measured with the count.
    WithScriptedMeasure scripted;
    auto journal = HevKrMakeRef<HevKrJournal>();
    for (const auto& [faces, count] : std::vector<std::pair<int, int>>{{1, 24}, {32, 6}, {33, 5}, {100, 5}}) {
        SCOPED_TRACE(faces);
        ScriptedMeasure::Counts().clear();
        auto op = Offset();
        op->SetParameters(Squares(faces), 0.0, false, false, false, 0.01, 8, journal.Get());
        HevKrRefPtr<HevKrTopObject> result;
        op->Run(result, 0);
        ASSERT_TRUE(result);
        EXPECT_EQ(ScriptedMeasure::Counts(), std::vector<int>(static_cast<std::size_t>(faces), count));
    }
}

TEST(OffsetTopOperator, DeviationsAccumulateKeepTheTrueExtremesAndSkipMeasureLeavesThem) {
    WithScriptedMeasure scripted;
    auto journal = HevKrMakeRef<HevKrJournal>();
    auto op = Offset();
    HevKrRefPtr<HevKrTopObject> result;
    double minimum = 0, maximum = 0;

    // Skipping the measurement leaves both at -1.
    op->SetParameters(Squares(2), 0.0, false, false, false, 0.01, 8, journal.Get());
    op->Run(result, 1);
    ASSERT_TRUE(result);
    EXPECT_TRUE(ScriptedMeasure::Counts().empty());
    Deviations(*op, minimum, maximum);
    EXPECT_EQ(minimum, -1.0);
    EXPECT_EQ(maximum, -1.0);

    // First input: two faces; the smaller minimum comes first and must stay
    // (a later, larger negative value must not replace it).
    ScriptedMeasure::Script() = {{-0.30, 0.02}, {-0.10, 0.05}};
    op->Run(result, 0);
    Deviations(*op, minimum, maximum);
    EXPECT_EQ(minimum, -0.30);
    EXPECT_EQ(maximum, 0.05);

    // Second input on the same operator: the values cover both runs.
    ScriptedMeasure::Script() = {{-0.20, 0.04}, {-1.50, 0.01}, {0.00, 0.30}};
    op->SetParameters(Squares(3), 0.0, false, false, false, 0.01, 8, journal.Get());
    op->Run(result, 0);
    Deviations(*op, minimum, maximum);
    EXPECT_EQ(minimum, -1.50);
    EXPECT_EQ(maximum, 0.30);

    // A face whose measurement finds nothing changes nothing.
    ScriptedMeasure::Script().clear();
    op->Run(result, 0);
    Deviations(*op, minimum, maximum);
    EXPECT_EQ(minimum, -1.50);
    EXPECT_EQ(maximum, 0.30);
}
