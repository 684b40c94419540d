// Bad input to the poly tool: damaged curve lists, a curve on a surface
// without its surface, polygons of the wrong size, of one point or of
// coincident points. Each gets a neutral answer and leaves the stored curve
// as it was.
#include <cmath>
#include <limits>

#include "PolyToolTestSupport.h"
#include "framework/HevKrEventsCmd.h"

namespace poly_tool_test {
namespace bad_input_cases {

class PolyToolBadInput : public PolyToolFixture {};

// Equal numbers, NaN equal to NaN.
bool SameNumbers(const std::vector<double>& a, const std::vector<double>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (!(a[i] == b[i] || (std::isnan(a[i]) && std::isnan(b[i])))) {
            return false;
        }
    }
    return true;
}

std::vector<Krx3DPoint> Row(int n) {
    std::vector<Krx3DPoint> p;
    for (int i = 0; i < n; ++i) {
        p.push_back(Krx3DPoint(2.0 * i, std::cos(0.6 * i), 0.2 * i));
    }
    return p;
}

TEST_F(PolyToolBadInput, DamagedCurveListsLoadNothing) {
    MakeTool();
    struct Case {
        const char* what;
        void (*damage)(const HevKrRefPtr<HevKrParList>&);
    };
    const Case cases[] = {
        {"points that do not match the knots",
         [](const HevKrRefPtr<HevKrParList>& l) { Value(l, u"NurbsCrvCtrlPoints")->SetDoubles({0, 0, 0, 1, 1, 1}); }},
        {"order above the points", [](const HevKrRefPtr<HevKrParList>& l) { Value(l, u"NurbsCrvOrder")->SetInt(17); }},
        {"a control number not finite",
         [](const HevKrRefPtr<HevKrParList>& l) {
             std::vector<double> v = Value(l, u"NurbsCrvCtrlPoints")->GetDoubles();
             v[4] = std::numeric_limits<double>::quiet_NaN();
             Value(l, u"NurbsCrvCtrlPoints")->SetDoubles(v);
         }},
        {"unsorted knots",
         [](const HevKrRefPtr<HevKrParList>& l) {
             std::vector<double> k = Value(l, u"NurbsCrvKnots")->GetDoubles();
             std::swap(k.front(), k.back());
             Value(l, u"NurbsCrvKnots")->SetDoubles(k);
         }},
        {"a curve on a surface without its surface",
         [](const HevKrRefPtr<HevKrParList>& l) { Value(l, u"CurveType")->SetInt(2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StoreCurve(MakeCurve(4, Row(6)));
        c.damage(curveList);
        const std::vector<double> before = Value(curveList, u"NurbsCrvCtrlPoints")->GetDoubles();
        std::vector<Krx3DPoint> polygon = Row(3);
        bool planar = true;
        EXPECT_FALSE(tool->LoadPoints(polygon, true, planar));
        EXPECT_TRUE(polygon.empty());
        EXPECT_FALSE(planar);
        EXPECT_FALSE(tool->IsOnSurface());
        tool->WritePoints(Row(6), false, true, false);
        tool->InsertPoint();
        tool->InsertKnotAt(1);
        tool->RemovePointAt(1);
        tool->Invert();
        tool->Harmonize();
        tool->HarmonizeAngles();
        tool->MakeMonotoneCurvature();
        Krx3DPoint p(1, 1, 1);
        EXPECT_FALSE(tool->ProjectPointOnSupport(0, p, false));
        EXPECT_TRUE(SameNumbers(Value(curveList, u"NurbsCrvCtrlPoints")->GetDoubles(), before));
    }
}

TEST_F(PolyToolBadInput, PolygonsOfTheWrongSizeOrDegenerateWriteNothing) {
    MakeTool();
    StoreCurve(MakeCurve(4, Row(16)));
    const std::vector<double> before = Value(curveList, u"NurbsCrvCtrlPoints")->GetDoubles();
    tool->WritePoints(Row(17), false, true, false);
    tool->WritePoints(Row(1), false, true, false);
    EXPECT_EQ(Value(curveList, u"NurbsCrvCtrlPoints")->GetDoubles(), before);
    tool->InsertPoint();
    EXPECT_EQ(Value(curveList, u"NurbsCrvCtrlPoints")->GetDoubles(), before);

    // Coincident points: never planar, and a fitting write stores only
    // finite numbers (or nothing).
    const std::vector<Krx3DPoint> same(5, Krx3DPoint(1, 2, 3));
    std::vector<Krx3DPoint> polygon = same;
    tool->DetectPlanarity(true, polygon, 4);
    EXPECT_FALSE(tool->IsPlanar());
    std::vector<Krx3DPoint> one = {Krx3DPoint(1, 2, 3)};
    tool->DetectPlanarity(true, one, 4);
    EXPECT_FALSE(tool->IsPlanar());
    StoreCurve(MakeCurve(4, Row(5)), 1);
    tool->WritePoints(same, false, true, false);
    for (double v : Value(curveList, u"NurbsCrvCtrlPoints")->GetDoubles()) {
        EXPECT_TRUE(std::isfinite(v));
    }
    for (double v : Value(curveList, u"NurbsParametrization")->GetDoubles()) {
        EXPECT_TRUE(std::isfinite(v));
    }
}

TEST_F(PolyToolBadInput, EntityQueriesOfNoTopology) {
    MakeTool();
    std::vector<HevKrRefPtr<HevKrTopObject>> none;
    EXPECT_FALSE(HevKrUI3DPolyTool::ContainsSameEntity(none, nullptr));
    EXPECT_FALSE(HevKrUI3DPolyTool::ContainsSameEntity(none, tool.Get()));
    // An empty snap list switches the fixed snap objects on and keeps the
    // tool working.
    tool->SetCurves(none);
    tool->SetCurves({HevKrRefPtr<HevKrTopObject>(), HevKrRefPtr<HevKrTopObject>()});
    Krx3DVector normal;
    tool->GetSurfaceNormal(-1, normal);
    EXPECT_NEAR(normal.Length(), 1.0, 1e-12);
}

}  // namespace bad_input_cases
}  // namespace poly_tool_test

namespace poly_tool_test {
namespace normals_request_cases {

// Answers a normals request of a tool by filling its exchange members.
class NormalsArray : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(NormalsArray, HevKrEventSubscriber)
    void OnEvent(HevKrEvent& e, HevKrEventSender& sender) override {
        auto* tool = dynamic_cast<HevKrUI3DPolyTool*>(sender.Get());
        if (!e.IsA(HevKrMeshRequestNormalsEvent::StaticTypeDescriptor()) || tool == nullptr) {
            return;
        }
        seen = tool->NormalsRequestDirections().size();
        tool->NormalsRequestDirections().assign(3, Krx3DVector(1, 0, 0));
        tool->NormalsRequestNormals().assign(3, Krx3DVector(0, 0, 1));
    }
    size_t seen = 0;
};

class PolyToolNormals : public PolyToolFixture {};

TEST_F(PolyToolNormals, WithoutACurveTheArrayAnswersTheNormals) {
    MakeTool(false, true, false);
    const std::vector<Krx3DPoint> polygon = {Krx3DPoint(0, 0, 0), Krx3DPoint(1, 0, 0), Krx3DPoint(2, 1, 0)};
    std::vector<Krx3DVector> directions(2, Krx3DVector(0, 1, 0));
    std::vector<Krx3DVector> normals;
    // Nobody answers: the buffers come back as they were.
    tool->GetNormals(3, polygon, directions, normals);
    EXPECT_EQ(directions.size(), 2u);
    EXPECT_TRUE(normals.empty());
    const auto array = HevKrMakeRef<NormalsArray>();
    tool->AddListenerEvent(array.Get(), HevKrMeshRequestNormalsEvent());
    tool->GetNormals(3, polygon, directions, normals);
    EXPECT_EQ(array->seen, 2u);
    EXPECT_EQ(directions, std::vector<Krx3DVector>(3, Krx3DVector(1, 0, 0)));
    EXPECT_EQ(normals, std::vector<Krx3DVector>(3, Krx3DVector(0, 0, 1)));
    EXPECT_TRUE(tool->NormalsRequestDirections().empty());
    EXPECT_TRUE(tool->NormalsRequestNormals().empty());
}

}  // namespace normals_request_cases
}  // namespace poly_tool_test
