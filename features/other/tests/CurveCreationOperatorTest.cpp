// The curve creation operator: fitted curves through picked points (their
// distances to the points measured by brute force on the curve), Bezier
// curves on the picked points as control points (against de Casteljau),
// the extrusion along the direction plane's normal against the closed form
// of the ruled surface, and the inputs that give no curve.
#include "features/other/RynCurveCreationOperator.h"
#include "features/other/tests/OperatorTestFixture.h"

#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrParList.h"
#include "framework/HevKrParValue.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "kernel/primitives/HevKrTmpDataElement.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "model/features/HevKrParValueAccess.h"
#include "testing/KrxCurveBruteForce.h"
#include "testing/OrvaneOcctTwins.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"

#include <GeomAPI_ProjectPointOnCurve.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace curve_creation_test {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

HevKrWString W(const char16_t* text) { return HevKrWString(text); }

// Keeps the operator together with the answer of its run, because the result is read from the
// operator afterwards. The start value -1 differs from the 0 the tests expect, so an answer that
// was never set would fail.
struct Made {
    HevKrRefPtr<RynCurveCreationOperator> op;
    int answer = -1;
};

// Makes a new operator, fills its list and runs it once. Mode 0 fits a curve through the points
// and mode 1 takes them as control points. The points are a flat list of x, y, z, and direction
// and length matter when extrude is on.
Made Build(int mode, const std::vector<double>& triples, int order = 4, bool extrude = false,
           const Krx3DVector& direction = Krx3DVector(0, 0, 1), double length = 50.0) {
    Made made;
    made.op = HevKrMakeRef<RynCurveCreationOperator>(mode);
    HevKrRefPtr<HevKrParList> list;
    made.op->CreateParameterList(list);
    made.op->SetParameterList(list);
    HevKrRefPtr<HevKrParValue> data;
    list->FindValue(W(u"SelectedPointsData"), data);
    if (data) data->SetDoubles(triples);
    list->SetInt(W(u"Order"), order);
    list->SetBool(W(u"Extrude"), extrude);
    list->SetDouble(W(u"Length"), length);
    HevKrRefPtr<HevKrParValue> plane;
    list->FindValue(W(u"Direction"), plane);
    if (plane) {
        std::vector<double> numbers = plane->GetDoubles();
        // Just the first three numbers, the normal, are replaced. Anything else the entry holds
        // keeps its default.
        for (int k = 0; k < 3; ++k) numbers[k] = direction.GetData()[k];
        plane->SetDoubles(numbers);
    }
    // The message handler is shared by the whole process. Clearing it right before Execute means
    // that Posted() tells about the latest Build, so it has to be asked before the next one.
    HevKrErrorMsgHandler::Instance()->ClearMessages();
    made.answer = made.op->Execute(0);
    return made;
}

// Gives the curve when the result is a body of dimension kind 1 with exactly one edge, and null
// otherwise. A missing result and an extruded surface both come back as null, so the tests also
// use this to tell which kind of result was made.
HevKrRefPtr<KrxNurbsMonoForm> ResultCurve(RynCurveCreationOperator& op) {
    auto* body = dynamic_cast<HevKrTopBody*>(op.GetResult().Get());
    if (body == nullptr || body->GetDimensionKind() != 1) return HevKrRefPtr<KrxNurbsMonoForm>();
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    body->GetEdges(edges);
    if (edges.size() != 1) return HevKrRefPtr<KrxNurbsMonoForm>();
    HevKrRefPtr<KrxCurve> curve;
    edges.front()->GetKernelCurve(curve, true);
    return HevKrRefPtr<KrxNurbsMonoForm>(dynamic_cast<KrxNurbsMonoForm*>(curve.Get()));
}

// The counterpart for extrusions: it wants dimension kind 2 and takes the surface of the body's
// single face.
HevKrRefPtr<KrxNurbsDiPar> ResultSurface(RynCurveCreationOperator& op) {
    auto* body = dynamic_cast<HevKrTopBody*>(op.GetResult().Get());
    if (body == nullptr || body->GetDimensionKind() != 2) return HevKrRefPtr<KrxNurbsDiPar>();
    return operator_test_support::SingleFaceSurface(body);
}

// Compares the group as well as the id, so a message with the same id from another group does not
// count.
bool Posted(const char* id) {
    HevKrRefPtr<HevKrErrorMsgHandler> handler = HevKrErrorMsgHandler::Instance();
    for (int i = 0; i < handler->GetMessageCount(); ++i) {
        if (std::string(handler->GetMessage(i)->GetId()) == id &&
            std::string(handler->GetMessage(i)->GetGroup()) == "RynCrvCreationDialogWnd") {
            return true;
        }
    }
    return false;
}

// Distance of a point from the curve, found on its OpenCASCADE twin.
double TwinDistance(const KrxNurbsMonoForm& curve, const Krx3DPoint& p) {
    Handle(Geom_BSplineCurve) twin = OrvaneOcctTwins::CurveTwin(curve);
    GeomAPI_ProjectPointOnCurve projection(gp_Pnt(p.GetX(), p.GetY(), p.GetZ()), twin);
    // A projection finds feet where the connecting line is perpendicular to the curve, and a point
    // at or beyond an end may have none. The distances to both ends are therefore taken first, and
    // LowerDistance is asked just when there is a foot, since it raises an exception without one.
    double best = std::min(twin->Value(twin->FirstParameter()).Distance(gp_Pnt(p.GetX(), p.GetY(), p.GetZ())),
                           twin->Value(twin->LastParameter()).Distance(gp_Pnt(p.GetX(), p.GetY(), p.GetZ())));
    if (projection.NbPoints() > 0) best = std::min(best, projection.LowerDistance());
    return best;
}

TEST(CurveCreationOperator, TheFitPassesThroughItsPoints) {
    // Four points with order 4 and three raised to order 4: both
    // interpolate; the distances are measured on the curve by brute force
    // and on its OpenCASCADE twin.
    const std::vector<std::vector<double>> sets = {
        {0, 0, 0, 10, 4, 1, 20, 3, -2, 30, -5, 0},
        {0, 0, 0, 10, 10, 0, 20, 0, 5},
    };
    for (const std::vector<double>& triples : sets) {
        Made made = Build(0, triples, 4);
        ASSERT_EQ(made.answer, 0);
        HevKrRefPtr<KrxNurbsMonoForm> curve = ResultCurve(*made.op);
        ASSERT_TRUE(curve);
        EXPECT_EQ(curve->GetOrder(), 4);
        for (std::size_t i = 0; i < triples.size(); i += 3) {
            // Three numbers in a row make one point, so the first set has four points and the
            // second has three.
            const Krx3DPoint p(triples[i], triples[i + 1], triples[i + 2]);
            EXPECT_LT(KrxCurveBruteForce::BruteDistance(*curve, p, curve->GetStartParameter(),
                                                        curve->GetEndParameter(), 4000),
                      1e-6);
            EXPECT_LT(TwinDistance(*curve, p), 1e-6);
        }
    }
}

TEST(CurveCreationOperator, ControlPointCurvesAreBezierCurvesOnTheTriples) {
    // Near-coincident triples stay separate control points.
    const std::vector<double> triples = {0, 0, 0, 0.0004, 0, 0, 10, 10, 0, 20, 0, 0};
    Made made = Build(1, triples);
    ASSERT_EQ(made.answer, 0);
    HevKrRefPtr<KrxNurbsMonoForm> curve = ResultCurve(*made.op);
    ASSERT_TRUE(curve);
    // The order follows from the number of control points and not from the list's "Order". The two
    // agree here at 4, but the sixteen points further down give order 16 while "Order" is still 4.
    ASSERT_EQ(curve->GetOrder(), 4);
    ASSERT_EQ(curve->GetNumberOfControlPoints(), 4);
    // The operator's own point list has merged the first two triples, which are 0.0004 apart,
    // while the curve above keeps all four.
    EXPECT_EQ(made.op->GetPoints().size(), 3u);
    // De Casteljau at 0.3 on the triples.
    std::vector<Krx3DPoint> p;
    for (std::size_t i = 0; i < triples.size(); i += 3) p.emplace_back(triples[i], triples[i + 1], triples[i + 2]);
    const double t = 0.3;
    // Each pass replaces neighbours by their mix and drops the last point, so four points need
    // three passes. Working in place is possible because p[i + 1] is read before it is
    // overwritten.
    while (p.size() > 1) {
        for (std::size_t i = 0; i + 1 < p.size(); ++i) {
            p[i] = Krx3DPoint((1 - t) * p[i].GetX() + t * p[i + 1].GetX(), (1 - t) * p[i].GetY() + t * p[i + 1].GetY(),
                              (1 - t) * p[i].GetZ() + t * p[i + 1].GetZ());
        }
        p.pop_back();
    }
    double xyz[3];
    // The curve may have a parameter range other than 0 to 1, so t is first mapped onto it.
    curve->Evaluate(curve->GetStartParameter() + t * (curve->GetEndParameter() - curve->GetStartParameter()), xyz);
    EXPECT_LT(p.front().DistanceTo(Krx3DPoint(xyz[0], xyz[1], xyz[2])), 1e-9);

    // Sixteen control points make a curve, seventeen none.
    std::vector<double> many;
    for (int i = 0; i < 17; ++i) {
        many.push_back(5.0 * i);
        many.push_back(std::sin(0.5 * i));
        many.push_back(0.0);
    }
    // The first 48 numbers are 16 triples.
    Made sixteen = Build(1, std::vector<double>(many.begin(), many.begin() + 48));
    ASSERT_TRUE(ResultCurve(*sixteen.op));
    EXPECT_EQ(ResultCurve(*sixteen.op)->GetOrder(), 16);
    Made seventeen = Build(1, many);
    EXPECT_EQ(seventeen.answer, 0);
    // One point too many is no failure of the run: Execute answers 0 and there is simply no
    // result.
    EXPECT_FALSE(seventeen.op->GetResult());
}

TEST(CurveCreationOperator, PointsThatMakeNoCurve) {
    // In each row the run answers 0 and leaves no result; what differs is whether the user is
    // told. Too few distinct points stay silent, while an order out of range, or a NaN when
    // fitting, posts a message. The incomplete row has five numbers, which is one whole point and
    // a rest.
    struct Row {
        const char* name;
        int mode;
        std::vector<double> triples;
        int order;
        bool message;
    } rows[] = {
        {"no points", 0, {}, 4, false},
        {"one point", 0, {1, 2, 3}, 4, false},
        {"two points within 0.001, fitting", 0, {1, 2, 3, 1.0005, 2, 3}, 4, false},
        {"two points within 0.001, control points", 1, {1, 2, 3, 1.0005, 2, 3}, 4, false},
        {"all points equal", 0, {1, 2, 3, 1, 2, 3, 1, 2, 3}, 4, false},
        {"an incomplete triple only", 0, {1, 2, 3, 4, 5}, 4, false},
        {"order 0", 0, {0, 0, 0, 10, 0, 0, 20, 5, 0}, 0, true},
        {"order 1", 0, {0, 0, 0, 10, 0, 0, 20, 5, 0}, 1, true},
        {"order -4", 0, {0, 0, 0, 10, 0, 0, 20, 5, 0}, -4, true},
        {"order 1e9", 0, {0, 0, 0, 10, 0, 0, 20, 5, 0}, 1000000000, true},
        {"a coordinate NaN, fitting", 0, {0, 0, 0, 10, kNaN, 0, 20, 5, 0}, 4, true},
        {"a coordinate NaN, control points", 1, {0, 0, 0, 10, kNaN, 0, 20, 5, 0}, 4, false},
    };
    for (const Row& row : rows) {
        Made made = Build(row.mode, row.triples, row.order);
        EXPECT_EQ(made.answer, 0) << row.name;
        EXPECT_FALSE(made.op->GetResult()) << row.name;
        EXPECT_EQ(Posted("NoResultInconsistentInput"), row.message) << row.name;
    }
}

TEST(CurveCreationOperator, TheExtrusionIsTheRuledSurfaceAlongTheNormal) {
    const std::vector<double> triples = {0, 0, 0, 10, 4, 1, 20, 3, -2, 30, -5, 0};
    // The same points without extrusion give the curve that the surface is compared with.
    Made plain = Build(0, triples, 4);
    HevKrRefPtr<KrxNurbsMonoForm> curve = ResultCurve(*plain.op);
    ASSERT_TRUE(curve);
    // The direction has length 5 on purpose. The surface still has to be 2 high and not 10, so the
    // direction is brought to unit length before the length is applied.
    Made made = Build(0, triples, 4, true, Krx3DVector(0, 0, 5), 2.0);
    ASSERT_EQ(made.answer, 0);
    HevKrRefPtr<KrxNurbsDiPar> surface = ResultSurface(*made.op);
    ASSERT_TRUE(surface);
    double u0, u1, v0, v1;
    surface->GetDomain(u0, u1, v0, v1);
    EXPECT_DOUBLE_EQ(v0, 0.0);
    EXPECT_DOUBLE_EQ(v1, 2.0);
    EXPECT_NEAR(u0, curve->GetStartParameter(), 1e-12);
    EXPECT_NEAR(u1, curve->GetEndParameter(), 1e-12);
    // Every sample at s across lies s above the curve's point, on the
    // OpenCASCADE twin of the surface.
    Handle(Geom_BSplineSurface) twin = OrvaneOcctTwins::SurfaceTwin(*surface);
    double worst = 0.0;
    for (int i = 0; i <= 50; ++i) {
        const double u = u0 + (u1 - u0) * i / 50.0;
        double c[3];
        curve->Evaluate(u, c);
        for (int j = 0; j <= 10; ++j) {
            // Runs from 0 to 2 in steps of 0.2. The v parameter is the height itself, so s serves
            // both as the parameter on the twin and as the offset in z.
            const double s = 0.2 * j;
            const gp_Pnt p = twin->Value(u, s);
            worst = std::max(worst, p.Distance(gp_Pnt(c[0], c[1], c[2] + s)));
        }
    }
    EXPECT_LT(worst, 1e-9);

    // A negative length goes below the curve.
    Made down = Build(0, triples, 4, true, Krx3DVector(0, 0, 5), -2.0);
    HevKrRefPtr<KrxNurbsDiPar> below = ResultSurface(*down.op);
    ASSERT_TRUE(below);
    double c[3];
    curve->Evaluate(u0, c);
    Krx3DPoint p;
    // The v range keeps running upwards for a negative length. At v = 2 the surface point then
    // lies 2 below the curve's start.
    const double uv[2] = {u0, 2.0};
    below->EvaluatePointTo(uv, p);
    EXPECT_LT(p.DistanceTo(Krx3DPoint(c[0], c[1], c[2] - 2.0)), 1e-9);
}

// The fallback is the plain curve and not an empty result. ResultCurve() proves this, because it
// gives null for a surface.
TEST(CurveCreationOperator, AnExtrusionThatIsNotPossibleKeepsTheCurve) {
    const std::vector<double> triples = {0, 0, 0, 10, 4, 1, 20, 3, -2};
    struct Row {
        const char* name;
        Krx3DVector direction;
        double length;
    } rows[] = {
        {"direction shorter than 0.001", Krx3DVector(0, 0, 0.0005), 2.0},
        {"direction of no length", Krx3DVector(0, 0, 0), 2.0},
        {"length 0", Krx3DVector(0, 0, 1), 0.0},
        {"length NaN", Krx3DVector(0, 0, 1), kNaN},
    };
    for (const Row& row : rows) {
        Made made = Build(0, triples, 4, true, row.direction, row.length);
        EXPECT_EQ(made.answer, 0) << row.name;
        EXPECT_TRUE(ResultCurve(*made.op)) << row.name;
    }
    // A long extrusion is still one.
    Made far = Build(0, triples, 4, true, Krx3DVector(0, 0, 1), 1e9);
    EXPECT_TRUE(ResultSurface(*far.op));
}

// Reads the points now in the shared temporary container. Elements of other kinds are passed over,
// and the type is checked before the static cast. Without a container the list is empty.
std::vector<Krx3DPoint> TemporaryPoints() {
    std::vector<Krx3DPoint> out;
    HevKrTmpDataContainer* container = HevKrTmpDataContainer::GetInstance();
    for (int i = 0; container != nullptr && i < container->GetElementCount(); ++i) {
        HevKrRefPtr<HevKrTmpDataElement> element;
        container->GetElement(i, element);
        if (element && HevKrIsA<HevKrTmpDataPoint>(element.Get())) {
            out.push_back(static_cast<HevKrTmpDataPoint*>(element.Get())->GetPoint());
        }
    }
    return out;
}

TEST(CurveCreationOperator, EveryPickedPointIsShownOnceWhileTheCommandRuns) {
    // A near-duplicate is shown too; a rebuild replaces what was shown.
    const std::vector<double> triples = {0, 0, 0, 0.0004, 0, 0, 10, 10, 0, 20, 0, 0};
    Made made = Build(1, triples);
    std::vector<Krx3DPoint> shown = TemporaryPoints();
    // The count is exact in two ways: the near-duplicate is not merged as it is in GetPoints(),
    // and nothing may be left over from operators that ran in earlier tests.
    ASSERT_EQ(shown.size(), 4u);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        EXPECT_LT(shown[i].DistanceTo(Krx3DPoint(triples[3 * i], triples[3 * i + 1], triples[3 * i + 2])), 1e-12);
    }
    EXPECT_EQ(made.op->Execute(0), 0);
    // If the second run added its points to the first ones, there would be eight.
    EXPECT_EQ(TemporaryPoints().size(), 4u);
}

}  // namespace curve_creation_test
