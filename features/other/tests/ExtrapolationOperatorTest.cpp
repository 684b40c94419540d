// The surface extrapolation feature's operator on faces whose geometry is
// known from their construction: the result measured on the OpenCASCADE
// twins of its surfaces (points, normals and curvatures by GeomLProp), never
// through the kernel's own evaluation.
#include "features/other/RynExtrapolationOperator.h"

#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrParList.h"
#include "framework/HevKrParValue.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/tests/FeatureTreeSupport.h"
#include "model/document/tests/StandInDocument.h"
#include "model/features/HevKrNurbsParameters.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "model/parameters/HevKrParArray.h"
#include "testing/OrvaneMessageLines.h"
#include "testing/OrvaneOcctTwins.h"
#include "testing/breps/OrvaneTestBreps.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"

#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Precision.hxx>
#include <GeomLProp_SLProps.hxx>
#include <Geom_BSplineSurface.hxx>
#include <gp_Pnt.hxx>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

// Helpers in a namespace of their own: the test sources are compiled in
// batches.
namespace extrapolation_test {

using OrvaneTestBreps::Description;
using OrvaneTestBreps::Face;
using OrvaneTestBreps::Surface;

// A plane patch 100 long in x and 50 wide in y, u along x.
Surface PlanePatch() { return OrvaneTestBreps::Bilinear({0, 0, 0}, {100, 0, 0}, {0, 50, 0}); }

// A bicubic single-span patch over [0, 30] x [0, 20], u along x, curved in
// both directions with a twist, so that every second derivative matters.
Surface BicubicPatch() {
    Surface s;
    s.degreeU = s.degreeV = 3;
    s.countU = s.countV = 4;
    s.knotsU = {0, 0, 0, 0, 1, 1, 1, 1};
    s.knotsV = {0, 0, 0, 0, 1, 1, 1, 1};
    const double heights[4][4] = {{0, 2, 3, 1}, {1, 4, 6, 2}, {0, 5, 4, 3}, {2, 1, 3, 0}};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            s.poles.push_back({10.0 * i + 0.5 * j, 20.0 * j / 3.0, heights[i][j]});
        }
    }
    return s;
}

Description OneFace(const Surface& surface, double u0 = 0, double v0 = 0, double u1 = 1, double v1 = 1) {
    Description d;
    d.name = "face";
    Face face;
    face.surface = surface;
    face.loops.push_back(OrvaneTestBreps::DomainLoop(u0, v0, u1, v1));
    d.faces.push_back(face);
    return d;
}

std::string Posted() {
    std::string out;
    HevKrRefPtr<HevKrErrorMsgHandler> handler = HevKrErrorMsgHandler::Instance();
    for (int i = 0; i < handler->GetMessageCount(); ++i) {
        out += ' ';
        out += handler->GetMessage(i)->GetId();
    }
    return out;
}

// The surfaces of a body's faces as OpenCASCADE twins, in face order.
std::vector<Handle(Geom_BSplineSurface)> Twins(const HevKrTopObject* object) {
    std::vector<Handle(Geom_BSplineSurface)> twins;
    const auto* body = dynamic_cast<const HevKrTopBody*>(object);
    if (body == nullptr) {
        return twins;
    }
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    body->GetFaces(faces);
    for (const HevKrRefPtr<HevKrTopFace>& face : faces) {
        HevKrRefPtr<KrxNurbsDiPar> surface;
        face->GetSurface(surface, true);
        if (surface) {
            twins.push_back(OrvaneOcctTwins::SurfaceTwin(*surface));
        }
    }
    return twins;
}

// The box of the twin's points on a 21 x 21 grid of its domain.
struct Extent {
    double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300, z0 = 1e300, z1 = -1e300;
};
Extent Measure(const Handle(Geom_BSplineSurface)& s) {
    Extent e;
    double u0, u1, v0, v1;
    s->Bounds(u0, u1, v0, v1);
    for (int i = 0; i <= 20; ++i) {
        for (int j = 0; j <= 20; ++j) {
            const gp_Pnt p = s->Value(u0 + (u1 - u0) * i / 20.0, v0 + (v1 - v0) * j / 20.0);
            e.x0 = std::min(e.x0, p.X());
            e.x1 = std::max(e.x1, p.X());
            e.y0 = std::min(e.y0, p.Y());
            e.y1 = std::max(e.y1, p.Y());
            e.z0 = std::min(e.z0, p.Z());
            e.z1 = std::max(e.z1, p.Z());
        }
    }
    return e;
}

class ExtrapolationTest : public StandInDocumentTest {
protected:
    void SetUp() override {
        StandInDocumentTest::SetUp();
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        op = HevKrMakeRef<RynExtrapolationOperator>();
        HevKrRefPtr<HevKrParList> list;
        op->CreateParameterList(list);
        op->SetParameterList(list);
    }
    void TearDown() override {
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        op.Reset();
    }

    HevKrParList& List() { return *op->GetParameterList(); }
    HevKrFeatureInput* Input() {
        HevKrRefPtr<HevKrParBase> child;
        List().FindChild(HevKrWString(u"InputSurface"), child);
        return static_cast<HevKrFeatureInput*>(child.Get());
    }
    const CRhinoObject* Use(const Description& d, bool reversed = false) {
        twins = OrvaneTestBreps::Build(d);
        for (int i = 0; i < twins.brep->m_F.Count(); ++i) {
            twins.brep->m_F[i].m_bRev = reversed;
        }
        const CRhinoObject* object = Doc()->AddBrepObject(*twins.brep);
        Input()->SetFeatureInfos({HevKrFeatureInfo::FromObject(object)});
        return object;
    }
    void Set(const char16_t* name, double value) { List().SetDouble(HevKrWString(name), value); }
    std::vector<double> Doubles(const char16_t* name) {
        HevKrRefPtr<HevKrParValue> value;
        List().FindChildValue(HevKrWString(name), value);
        return value ? value->GetDoubles() : std::vector<double>();
    }
    int Objects() {
        CRhinoObjectIterator it(*Doc(), CRhinoObjectIterator::undeleted_objects);
        int count = 0;
        for (CRhinoObject* o = it.First(); o != nullptr; o = it.Next()) {
            ++count;
        }
        return count;
    }
    std::vector<Handle(Geom_BSplineSurface)> Result() { return Twins(op->GetResult().Get()); }

    HevKrRefPtr<RynExtrapolationOperator> op;
    OrvaneTestBreps::Twins twins;
};

TEST_F(ExtrapolationTest, FactorsOfOneGiveTheTrimmedFaceSurface) {
    // The face covers [0.2, 0.7] x [0.1, 0.9] of the bicubic surface.
    Use(OneFace(BicubicPatch(), 0.2, 0.1, 0.7, 0.9));
    ASSERT_EQ(op->Execute(0), 0);
    const auto result = Result();
    ASSERT_EQ(result.size(), 1u);
    const Handle(Geom_BSplineSurface) original = OrvaneTestBreps::ToOcctSurface(BicubicPatch());
    double u0, u1, v0, v1;
    result[0]->Bounds(u0, u1, v0, v1);
    // The result's corners are the trim box's corners on the surface ...
    const double box[2][2] = {{0.2, 0.7}, {0.1, 0.9}};
    const double uv[2][2] = {{u0, u1}, {v0, v1}};
    for (int a = 0; a < 2; ++a) {
        for (int b = 0; b < 2; ++b) {
            EXPECT_LT(result[0]->Value(uv[0][a], uv[1][b]).Distance(original->Value(box[0][a], box[1][b])), 1e-7);
        }
    }
    // ... and every point of it lies on the surface.
    for (int i = 0; i <= 10; ++i) {
        for (int j = 0; j <= 10; ++j) {
            const gp_Pnt p = result[0]->Value(u0 + (u1 - u0) * i / 10.0, v0 + (v1 - v0) * j / 10.0);
            GeomAPI_ProjectPointOnSurf foot(p, original);
            ASSERT_GT(foot.NbPoints(), 0);
            EXPECT_LT(foot.LowerDistance(), 1e-7);
        }
    }
    EXPECT_EQ(List().GetInt(HevKrWString(u"ErrorCode")), 0);
}

TEST_F(ExtrapolationTest, FactorsMoveEachSideOfAPlanePatch) {
    struct Row {
        const char16_t* name;
        double factor;
        double x0, x1, y0, y1;
    } rows[] = {
        {u"FactorMaxU", 1.5, 0, 150, 0, 50},   {u"FactorMaxU", 0.6, 0, 60, 0, 50},
        {u"FactorMinU", 1.5, -50, 100, 0, 50}, {u"FactorMinU", 0.25, 75, 100, 0, 50},
        {u"FactorMaxV", 2.0, 0, 100, 0, 100},  {u"FactorMinV", 1.2, 0, 100, -10, 50},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.name, row.name + std::char_traits<char16_t>::length(row.name)) + " " +
                     std::to_string(row.factor));
        SetUp();
        Use(OneFace(PlanePatch()));
        Set(row.name, row.factor);
        ASSERT_EQ(op->Execute(0), 0);
        const auto result = Result();
        ASSERT_EQ(result.size(), 1u);
        const Extent e = Measure(result[0]);
        EXPECT_NEAR(e.x0, row.x0, 1e-6);
        EXPECT_NEAR(e.x1, row.x1, 1e-6);
        EXPECT_NEAR(e.y0, row.y0, 1e-6);
        EXPECT_NEAR(e.y1, row.y1, 1e-6);
        // Still the plane z = 0.
        EXPECT_LT(std::max(std::fabs(e.z0), std::fabs(e.z1)), 1e-9);
        TearDown();
    }
}

TEST_F(ExtrapolationTest, BicubicExtensionMeetsTheOldBoundaryWithTangentAndCurvatureContinuity) {
    Use(OneFace(BicubicPatch()));
    Set(u"FactorMaxU", 1.5);
    Set(u"FactorMinV", 1.4);
    ASSERT_EQ(op->Execute(0), 0);
    const auto result = Result();
    ASSERT_EQ(result.size(), 1u);
    const Handle(Geom_BSplineSurface) original = OrvaneTestBreps::ToOcctSurface(BicubicPatch());
    // Points of the old boundary u = 1 and v = 0, seen from the old surface
    // and from the extension side of the new one.
    struct Probe {
        double u, v;
        double du, dv;  // the step into the extension
    };
    std::vector<Probe> probes;
    for (int k = 1; k < 8; ++k) {
        probes.push_back({1.0, k / 8.0, 1e-9, 0.0});
        probes.push_back({k / 8.0, 0.0, 0.0, -1e-9});
    }
    for (const Probe& probe : probes) {
        SCOPED_TRACE(std::to_string(probe.u) + ", " + std::to_string(probe.v));
        GeomLProp_SLProps old(original, probe.u, probe.v, 2, 1e-12);
        GeomAPI_ProjectPointOnSurf foot(old.Value(), result[0]);
        ASSERT_GT(foot.NbPoints(), 0);
        ASSERT_LT(foot.LowerDistance(), 1e-6);
        double u = 0.0, v = 0.0;
        foot.LowerDistanceParameters(u, v);
        GeomLProp_SLProps extended(result[0], u + probe.du, v + probe.dv, 2, 1e-12);
        ASSERT_TRUE(old.IsNormalDefined());
        ASSERT_TRUE(extended.IsNormalDefined());
        EXPECT_LT(old.Normal().Angle(extended.Normal()), 1e-6);
        ASSERT_TRUE(old.IsCurvatureDefined());
        ASSERT_TRUE(extended.IsCurvatureDefined());
        EXPECT_NEAR(old.MeanCurvature(), extended.MeanCurvature(), 1e-6);
        EXPECT_NEAR(old.GaussianCurvature(), extended.GaussianCurvature(), 1e-6);
        EXPECT_NEAR(old.MaxCurvature(), extended.MaxCurvature(), 1e-6);
        EXPECT_NEAR(old.MinCurvature(), extended.MinCurvature(), 1e-6);
    }
    // The extension reaches beyond the old sides by what the factors say in
    // parameters: half the length past u = 1, 0.4 of it before v = 0.
    double u0, u1, v0, v1;
    result[0]->Bounds(u0, u1, v0, v1);
    EXPECT_NEAR(u1 - u0, 1.5, 1e-9);
    EXPECT_NEAR(v1 - v0, 1.4, 1e-9);
}

// A clamped bicubic of 3 x 2 spans over [0, 60] x [0, 40], curved and
// twisted, its inner knots unevenly placed.
Surface SplinePatch() {
    Surface s;
    s.degreeU = s.degreeV = 3;
    s.countU = 6;
    s.countV = 5;
    s.knotsU = {0, 0, 0, 0, 0.3, 0.7, 1, 1, 1, 1};
    s.knotsV = {0, 0, 0, 0, 0.45, 1, 1, 1, 1};
    for (int i = 0; i < s.countU; ++i) {
        for (int j = 0; j < s.countV; ++j) {
            s.poles.push_back({12.0 * i + 0.7 * j, 10.0 * j + 0.4 * i, 4.0 * std::sin(1.3 * i + 0.9 * j) + 0.2 * i * j});
        }
    }
    return s;
}

// Whatever the extrapolation type, the extended surface holds the surface it
// extends: dense samples of the input lie on the result (its foot found by
// OpenCASCADE on the result's twin), and the result reaches as far as the
// factors say.
TEST_F(ExtrapolationTest, EveryTypeKeepsTheSurfaceItExtends) {
    struct Case {
        const char* name;
        Surface surface;
        int type;
        double factors[4];  // min U, max U, min V, max V
    } cases[] = {
        {"3 x 2 spans, max U", SplinePatch(), 0, {1.0, 1.5, 1.0, 1.0}},
        {"3 x 2 spans, all sides", SplinePatch(), 0, {1.5, 1.5, 1.5, 1.5}},
        {"one span, all sides", BicubicPatch(), 0, {1.5, 1.5, 1.5, 1.5}},
        {"3 x 2 spans, all sides, type 1", SplinePatch(), 1, {1.5, 1.5, 1.5, 1.5}},
        {"3 x 2 spans, cut back and extended", SplinePatch(), 0, {0.8, 1.3, 1.2, 0.9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Use(OneFace(c.surface));
        List().SetInt(HevKrWString(u"ExtrapolationType"), c.type);
        const char16_t* names[4] = {u"FactorMinU", u"FactorMaxU", u"FactorMinV", u"FactorMaxV"};
        for (int k = 0; k < 4; ++k) Set(names[k], c.factors[k]);
        ASSERT_EQ(op->Execute(0), 0);
        const auto result = Result();
        ASSERT_EQ(result.size(), 1u);
        double u0, u1, v0, v1;
        result[0]->Bounds(u0, u1, v0, v1);
        EXPECT_NEAR(u1 - u0, c.factors[0] + c.factors[1] - 1.0, 1e-9);
        EXPECT_NEAR(v1 - v0, c.factors[2] + c.factors[3] - 1.0, 1e-9);
        // The part of the input that the factors keep.
        const double a0 = std::max(0.0, 1.0 - c.factors[0]), a1 = std::min(1.0, c.factors[1]);
        const double b0 = std::max(0.0, 1.0 - c.factors[2]), b1 = std::min(1.0, c.factors[3]);
        const Handle(Geom_BSplineSurface) input = OrvaneTestBreps::ToOcctSurface(c.surface);
        double worst = 0.0;
        // One projector for all samples: its search structure is built once.
        GeomAPI_ProjectPointOnSurf foot;
        {
            double r0, r1, s0, s1;
            result[0]->Bounds(r0, r1, s0, s1);
            foot.Init(result[0], r0, r1, s0, s1, Precision::Confusion());
        }
        for (int i = 0; i <= 60; ++i) {
            for (int j = 0; j <= 60; ++j) {
                const gp_Pnt p = input->Value(a0 + (a1 - a0) * i / 60.0, b0 + (b1 - b0) * j / 60.0);
                foot.Perform(p);
                ASSERT_GT(foot.NbPoints(), 0);
                worst = std::max(worst, foot.LowerDistance());
            }
        }
        EXPECT_LT(worst, 1e-9);
        TearDown();
    }
}

TEST_F(ExtrapolationTest, ARationalFaceIsRefusedRatherThanReshaped) {
    // A quarter of a cylinder about z: its weights would not survive among
    // the control-point surfaces, and without them it is no cylinder.
    Use(OneFace(OrvaneTestBreps::CylinderSurface(10.0, 20.0), 0.0, 0.0, 1.0, 20.0));
    Set(u"FactorMaxV", 1.5);
    EXPECT_EQ(op->Execute(0), 3);
    EXPECT_FALSE(op->GetResult());
    EXPECT_EQ(Posted(), " ExtrapolationRationalFace");
    RynExtrapolationOperator::SurfaceList stored;
    op->GetControlPointSurfaces(stored);
    EXPECT_TRUE(stored.empty());
}

TEST_F(ExtrapolationTest, SharedSidesExtendedByGlobalFactorsBreakTheJoin) {
    // Two faces side by side along x (each 10 long), one shared edge.
    Use(OrvaneTestBreps::BulgingStrip(2));
    Set(u"FactorMinU", 1.5);
    Set(u"FactorMaxU", 1.5);
    EXPECT_EQ(op->Execute(0), 3);
    EXPECT_EQ(List().GetInt(HevKrWString(u"ErrorCode")), 6);
    EXPECT_EQ(Posted(), " ExtrapolationTopologyFailed");
    EXPECT_FALSE(op->GetResult());

    // Building from the stored surfaces accepts the changed edge count.
    HevKrErrorMsgHandler::Instance()->ClearMessages();
    EXPECT_EQ(op->Execute(1), 0);
    EXPECT_EQ(List().GetInt(HevKrWString(u"ErrorCode")), 0);
    EXPECT_EQ(Posted(), "");
    EXPECT_EQ(Result().size(), 2u);
}

TEST_F(ExtrapolationTest, TypedFactorsGoToTheFreeSidesOnlyAndTheJoinHolds) {
    Use(OrvaneTestBreps::BulgingStrip(2));
    // As the dialog does for a new input, then for a typed factor.
    op->ResetMultiFactors();
    EXPECT_EQ(Doubles(u"MultiFactorMaxU"), (std::vector<double>{1.0, 1.0}));
    Set(u"FactorMinU", 1.5);
    Set(u"FactorMaxU", 1.5);
    List().SetBool(HevKrWString(u"RunNumerical"), true);
    ASSERT_EQ(op->Execute(0), 0);
    EXPECT_FALSE(List().GetBool(HevKrWString(u"RunNumerical")));
    EXPECT_EQ(List().GetInt(HevKrWString(u"ErrorCode")), 0);
    // The shared sides: the first face's end of U, the second's start.
    const std::vector<std::uint8_t> free = op->GetFreeSides();
    ASSERT_EQ(free.size(), 8u);
    EXPECT_EQ(free, (std::vector<std::uint8_t>{1, 0, 1, 1, 0, 1, 1, 1}));
    EXPECT_EQ(Doubles(u"MultiFactorMinU"), (std::vector<double>{1.5, 1.0}));
    EXPECT_EQ(Doubles(u"MultiFactorMaxU"), (std::vector<double>{1.0, 1.5}));
    EXPECT_TRUE(op->IsConsistent());
    // Joined again with the input's edges: the strip grew by 5 at each free end.
    const auto* body = dynamic_cast<const HevKrTopBody*>(op->GetResult().Get());
    ASSERT_NE(body, nullptr);
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    body->GetEdges(edges);
    EXPECT_EQ(edges.size(), 7u);
    const auto result = Result();
    ASSERT_EQ(result.size(), 2u);
    double x0 = 1e300, x1 = -1e300;
    for (const auto& s : result) {
        const Extent e = Measure(s);
        x0 = std::min(x0, e.x0);
        x1 = std::max(x1, e.x1);
    }
    EXPECT_NEAR(x0, -5.0, 1e-6);
    EXPECT_NEAR(x1, 25.0, 1e-6);
    // The caches follow a successful build.
    EXPECT_EQ(op->GetFactorCache(0), (std::vector<double>{1.5, 1.0}));
}

TEST_F(ExtrapolationTest, FactorsAreMeasuredBackFromEditedSurfacesExceptInTheUpdate) {
    Use(OneFace(PlanePatch()));
    Set(u"FactorMaxU", 1.5);
    ASSERT_EQ(op->Execute(0), 0);
    // The control-net tool drags the end of U out to x = 200: a surface of
    // its own parametrisation, written over the stored one.
    HevKrParArray* array = nullptr;
    {
        HevKrRefPtr<HevKrParBase> child;
        List().FindChild(HevKrWString(u"ControlPtNurbsSurfaces"), child);
        array = static_cast<HevKrParArray*>(child.Get());
    }
    ASSERT_EQ(array->GetCount(), 1);
    HevKrRefPtr<HevKrParList> element;
    ASSERT_TRUE(array->GetElement(0, element));
    HevKrRefPtr<KrxNurbsDiPar> stored;
    HevKrParNurbsDiParAccess access(element);
    ASSERT_TRUE(access.GetSurface(stored));
    const int nu = stored->GetNumberOfControlPointsU();
    for (int j = 0; j < stored->GetNumberOfControlPointsV(); ++j) {
        Krx3DPoint p;
        stored->GetControlPoint(nu - 1, j, p);
        stored->SetControlPoint(nu - 1, j, Krx3DPoint(200.0, p[1], p[2]));
    }
    ASSERT_TRUE(access.SetSurface(stored, false));

    // The update keeps the stored factors and recomputes the surface.
    ASSERT_EQ(op->Execute(3), 0);
    EXPECT_NEAR(Measure(Result()[0]).x1, 150.0, 1e-6);
    // The build made new elements: the edit goes into the new one.
    ASSERT_EQ(array->GetCount(), 1);
    ASSERT_TRUE(array->GetElement(0, element));
    HevKrParNurbsDiParAccess again(element);
    ASSERT_TRUE(again.SetSurface(stored, false));
    // An ordinary build reads the edit as factor 2 (a free side of a
    // consistent piece, so the global factor follows).
    ASSERT_EQ(op->Execute(0), 0);
    EXPECT_NEAR(List().GetDouble(HevKrWString(u"FactorMaxU")), 2.0, 1e-6);
    ASSERT_EQ(Doubles(u"MultiFactorMaxU").size(), 1u);
    EXPECT_NEAR(Doubles(u"MultiFactorMaxU")[0], 2.0, 1e-6);
    EXPECT_NEAR(Measure(Result()[0]).x1, 200.0, 1e-6);
}

TEST_F(ExtrapolationTest, BadFactorsAreRefusedAndLoseNothing) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Row {
        const char* name;
        double factor;
        bool perSurface;
    } rows[] = {{"zero", 0.0, false},          {"negative", -0.5, false},     {"huge", 1e6, false},
                {"nan", nan, false},           {"infinite", INFINITY, false}, {"zero per surface", 0.0, true},
                {"nan per surface", nan, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        Use(OneFace(PlanePatch()));
        Set(u"FactorMaxU", 1.5);
        ASSERT_EQ(op->Execute(0), 0);
        RynExtrapolationOperator::SurfaceList before;
        op->GetControlPointSurfaces(before);
        ASSERT_EQ(before.size(), 1u);
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        if (row.perSurface) {
            HevKrRefPtr<HevKrParValue> value;
            List().FindChildValue(HevKrWString(u"MultiFactorMinV"), value);
            value->SetDoubles(std::vector<double>{row.factor});
        } else {
            Set(u"FactorMaxU", row.factor);
            List().SetBool(HevKrWString(u"RunNumerical"), true);
        }
        EXPECT_EQ(op->Execute(0), 3);
        EXPECT_FALSE(op->GetResult());
        EXPECT_EQ(Posted(), " ExtrapolationFactorInvalid");
        RynExtrapolationOperator::SurfaceList after;
        op->GetControlPointSurfaces(after);
        ASSERT_EQ(after.size(), 1u);
        EXPECT_TRUE(after[0]->IsEqual(*before[0], 0.0));
        TearDown();
    }
}

TEST_F(ExtrapolationTest, NothingToExtendIsAFailureNotAnEmptySuccess) {
    // No input object at all.
    EXPECT_EQ(op->Execute(0), 3);
    EXPECT_FALSE(op->GetResult());
    // A curve: a piece without faces.
    const CRhinoObject* line = AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(10, 0, 0));
    Input()->SetFeatureInfos({HevKrFeatureInfo::FromObject(line)});
    EXPECT_EQ(op->Execute(0), 3);
    EXPECT_FALSE(op->GetResult());
    EXPECT_EQ(Posted(), "");
}

TEST_F(ExtrapolationTest, InputIsHiddenByTheFeatureAndReplacedOnlyInFreeformMode) {
    const CRhinoObject* object = Use(OneFace(PlanePatch()));
    ASSERT_EQ(op->Execute(0), 0);
    // A display switch that the object's visibility does not follow yet.
    EXPECT_FALSE(op->PrepareTrim());
    Input()->SetHighlighted(true);
    EXPECT_TRUE(op->PrepareTrim());
    List().SetInt(HevKrWString(u"CreateFeature"), 4);
    EXPECT_FALSE(op->RemovesInput());
    op->ApplyTrim(0);
    EXPECT_FALSE(HevKrFeatureInfo::FromObject(object)->IsVisible());
    EXPECT_FALSE(op->PrepareTrim());
    // The freeform mode shows it again and lets the result take its place.
    List().SetInt(HevKrWString(u"CreateFeature"), 2);
    op->ApplyTrim(0);
    EXPECT_TRUE(HevKrFeatureInfo::FromObject(object)->IsVisible());
    EXPECT_TRUE(op->RemovesInput());
    // The result written over the input object: the document's object now
    // reaches x = 150, and no object was added.
    Set(u"FactorMaxU", 1.5);
    List().SetBool(HevKrWString(u"RunNumerical"), true);
    ASSERT_EQ(op->Execute(0), 0);
    const int objects = Objects();
    op->ReplaceInputObjects();
    EXPECT_EQ(Objects(), objects);
    const HevKrBuildOperator::InfoList infos = Input()->GetFeatureInfos(false, false);
    ASSERT_EQ(infos.size(), 1u);
    HevKrRefPtr<HevKrTopObject> replaced;
    infos.front()->MakeTopObject(replaced);
    const auto surfaces = Twins(replaced.Get());
    ASSERT_EQ(surfaces.size(), 1u);
    EXPECT_NEAR(Measure(surfaces[0]).x1, 150.0, 1e-6);
}

TEST_F(ExtrapolationTest, TheResultFaceKeepsTheSenseOfItsInputFace) {
    for (const bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "reversed" : "as its surface");
        SetUp();
        Use(OneFace(PlanePatch()), reversed);
        Set(u"FactorMaxV", 1.5);
        ASSERT_EQ(op->Execute(0), 0);
        const auto* body = dynamic_cast<const HevKrTopBody*>(op->GetResult().Get());
        ASSERT_NE(body, nullptr);
        std::vector<HevKrRefPtr<HevKrTopFace>> faces;
        std::vector<int> senses;
        body->GetFaces(faces, &senses);
        ASSERT_EQ(senses.size(), 1u);
        EXPECT_EQ(senses[0], reversed ? -1 : 1);
        // The face's normal: the surface's +z, or -z for the reversed face.
        Krx3DPoint point;
        Krx3DVector normal;
        faces[0]->EvaluatePointAndNormal(0.5, 0.5, point, normal);
        EXPECT_NEAR(normal[2] * body->GetFaceSense(faces[0].Get()), reversed ? -1.0 : 1.0, 1e-12);
        TearDown();
    }
}

// Two unit squares (10 x 10) meeting at x = 10; the second runs its U along
// y when turned, so the shared edge is a U side of one and a V side of the
// other.
Description TwoSquares(bool turned) {
    Description d;
    d.name = "squares";
    Face first;
    first.surface = OrvaneTestBreps::Bilinear({0, 0, 0}, {10, 0, 0}, {0, 10, 0});
    first.loops.push_back(OrvaneTestBreps::DomainLoop(0, 0, 1, 1));
    Face second;
    // Turned, V runs backwards from the far side so that the normal stays +z.
    second.surface = turned ? OrvaneTestBreps::Bilinear({20, 0, 0}, {0, 10, 0}, {-10, 0, 0})
                            : OrvaneTestBreps::Bilinear({10, 0, 0}, {10, 0, 0}, {0, 10, 0});
    second.loops.push_back(OrvaneTestBreps::DomainLoop(0, 0, 1, 1));
    d.faces = {first, second};
    return d;
}

TEST_F(ExtrapolationTest, MeasuredFactorsReachTheGlobalOnesOnlyForAConsistentPiece) {
    for (const bool turned : {false, true}) {
        SCOPED_TRACE(turned ? "turned" : "aligned");
        SetUp();
        Use(TwoSquares(turned));
        op->ResetMultiFactors();
        List().SetBool(HevKrWString(u"RunNumerical"), true);
        ASSERT_EQ(op->Execute(0), 0);
        EXPECT_EQ(op->IsConsistent(), !turned);
        // A global factor changed without asking for it to be spread: the
        // next build measures the surfaces again.
        Set(u"FactorMinV", 3.0);
        ASSERT_EQ(op->Execute(0), 0);
        EXPECT_NEAR(List().GetDouble(HevKrWString(u"FactorMinV")), turned ? 3.0 : 1.0, 1e-6);
        EXPECT_NEAR(Doubles(u"MultiFactorMinV")[0], 1.0, 1e-6);
        TearDown();
    }
}

TEST_F(ExtrapolationTest, FactorCachesAreStoredOnlyWhenTheirLengthsAgree) {
    Use(OrvaneTestBreps::BulgingStrip(2));
    op->ResetMultiFactors();
    EXPECT_TRUE(op->HasSeveralSurfaces());
    for (int k = 0; k < 4; ++k) {
        op->SetFactorCache(k, {1.25});
    }
    EXPECT_FALSE(op->StoreMultiFactors());
    EXPECT_EQ(Doubles(u"MultiFactorMinU"), (std::vector<double>{1.0, 1.0}));
    for (int k = 0; k < 4; ++k) {
        op->SetFactorCache(k, {1.25, 0.75});
    }
    EXPECT_TRUE(op->StoreMultiFactors());
    EXPECT_EQ(Doubles(u"MultiFactorMaxV"), (std::vector<double>{1.25, 0.75}));
}

TEST(ExtrapolationTemplate, ParametersAsListed) {
    // Kind, class (persist mode) and default of every parameter, written
    // down from the feature's description.
    // Kinds: 'b' bool, 'i' int, 'd' double, 'v' double vector, 'a' axis.
    struct Row {
        const char16_t* name;
        char kind;
        int persist;
        double value;
    };
    const Row rows[] = {
        {u"ExtrapolationType", 'i', 1, 1},  {u"MeshVisible", 'b', 1, 0},        {u"ExtrapolVisible", 'b', 1, 0},
        {u"FactorMinU", 'd', 1, 1.0},       {u"FactorMaxU", 'd', 1, 1.0},       {u"FactorMinV", 'd', 1, 1.0},
        {u"FactorMaxV", 'd', 1, 1.0},       {u"RunNumerical", 'b', 0, 0},       {u"ForceMerge", 'b', 0, 0},
        {u"KeepSymmetry", 'b', 2, 0},       {u"MeshSymmetry", 'b', 0, 0},       {u"MeshSymmetryPlane", 'i', 0, 5},
        {u"ErrorCode", 'i', 2, 0},          {u"MultiFactorMinU", 'v', 1, 0},    {u"MultiFactorMaxU", 'v', 1, 0},
        {u"MultiFactorMinV", 'v', 1, 0},    {u"MultiFactorMaxV", 'v', 1, 0},    {u"ExtrapolMinUHandle", 'a', 0, 0},
        {u"ExtrapolMaxUHandle", 'a', 0, 0}, {u"ExtrapolMinVHandle", 'a', 0, 0}, {u"ExtrapolMaxVHandle", 'a', 0, 0},
    };
    auto op = HevKrMakeRef<RynExtrapolationOperator>();
    HevKrRefPtr<HevKrParList> list;
    op->CreateParameterList(list);
    ASSERT_TRUE(list);
    EXPECT_EQ(op->GetFeatureType(), HevKrWString(u"HevKrXExtrapolation"));
    for (const Row& row : rows) {
        const std::string name(row.name, row.name + std::char_traits<char16_t>::length(row.name));
        SCOPED_TRACE(name);
        const HevKrWString key(row.name);
        HevKrRefPtr<HevKrParValue> value;
        list->FindChildValue(key, value);
        ASSERT_TRUE(value);
        EXPECT_EQ(value->GetPersistMode(), row.persist);
        switch (row.kind) {
            case 'b': EXPECT_EQ(list->GetBool(key), row.value != 0); break;
            case 'i': EXPECT_EQ(list->GetInt(key), static_cast<int>(row.value)); break;
            case 'd': EXPECT_EQ(list->GetDouble(key), row.value); break;
            case 'v': EXPECT_TRUE(value->GetDoubles().empty()); break;
            default: EXPECT_EQ(value->GetDoubles(), std::vector<double>(6, 0.0)); break;
        }
    }
    HevKrRefPtr<HevKrParBase> input;
    list->FindChild(HevKrWString(u"InputSurface"), input);
    ASSERT_TRUE(input && HevKrIsA<HevKrFeatureInput>(input.Get()));
    HevKrRefPtr<HevKrParBase> array;
    list->FindChild(HevKrWString(u"ControlPtNurbsSurfaces"), array);
    ASSERT_TRUE(array && HevKrIsA<HevKrParArray>(array.Get()));
    EXPECT_EQ(static_cast<HevKrParArray*>(array.Get())->GetCount(), 0);
}

TEST(ExtrapolationMessages, EveryPostedKeyHasOneTextInBothLanguages) {
    const auto english =
        orvane_test::ReadMessageLines(orvane_test::NlsFolder() / "english" / "RynExtrapolationDialogWnd.ZorNls");
    const auto german =
        orvane_test::ReadMessageLines(orvane_test::NlsFolder() / "german" / "RynExtrapolationDialogWnd.ZorNls");
    for (const char* key : {"ExtrapolationTopologyFailed", "ExtrapolationFactorInvalid", "ExtrapolationRationalFace"}) {
        ASSERT_EQ(english.count(key), 1u) << key;
        ASSERT_EQ(german.count(key), 1u) << key;
        EXPECT_FALSE(english.find(key)->second.empty()) << key;
        EXPECT_NE(english.find(key)->second, german.find(key)->second) << key;
    }
}

}  // namespace extrapolation_test

namespace extrapolation_test {

class ExtrapolationReplacementTest : public FeatureTreeTest::FeatureTreeFixture {};

TEST_F(ExtrapolationReplacementTest, AnInputThatIsAFeaturesResultIsNeverReplaced) {
    OrvaneTestBreps::Twins plain = OrvaneTestBreps::Build(OneFace(PlanePatch()));
    OrvaneTestBreps::Twins built = OrvaneTestBreps::Build(OneFace(PlanePatch()));
    const CRhinoObject* free = Doc()->AddBrepObject(*plain.brep);
    const CRhinoObject* result = Doc()->AddBrepObject(*built.brep);
    MakeFeature("source", AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0)), result);
    struct Row {
        const char* name;
        const CRhinoObject* input;
        int mode;
        bool removes;
    } rows[] = {{"plain object, freeform", free, 2, true},
                {"plain object, feature", free, 4, false},
                {"feature result, freeform", result, 2, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto op = HevKrMakeRef<RynExtrapolationOperator>();
        HevKrRefPtr<HevKrParList> list;
        op->CreateParameterList(list);
        op->SetParameterList(list);
        HevKrRefPtr<HevKrParBase> input;
        list->FindChild(HevKrWString(u"InputSurface"), input);
        static_cast<HevKrFeatureInput*>(input.Get())->SetFeatureInfos({Ref(row.input)});
        list->SetInt(HevKrWString(u"CreateFeature"), row.mode);
        EXPECT_EQ(op->RemovesInput(), row.removes);
    }
}

}  // namespace extrapolation_test
