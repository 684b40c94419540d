// The surface offset within "MaxTolerance", measured apart from the operator:
// on surfaces with a closed-form offset (a quarter of a torus, whose offset is
// the torus of tube radius r + d; a full cylinder, of radius R + d) every
// sample of the result lies within the tolerance of the closed form and every
// point of the closed form within it of the result; on a wavy bicubic the
// same against OpenCASCADE's exact offset surface. The reported smallest and
// largest distances are those of the result from the input, measured both
// ways. An offset that reaches a curvature radius is refused with its reason.
#include "features/other/RynOffsetOperator.h"
#include "features/other/tests/ConstructionShapes.h"
#include "features/other/tests/SurfaceOffsetFixture.h"
#include "model/document/tests/StandInDocument.h"

#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrParList.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "testing/OrvaneMessageLines.h"
#include "testing/OrvaneOcctTwins.h"
#include "testing/breps/OrvaneTestBreps.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrONConversions.h"
#include "topology/HevKrTopBody.h"

#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_OffsetSurface.hxx>
#include <gp_Pnt.hxx>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace surface_offset_tolerance_test {

using namespace construction_shapes;

HevKrWString W(const char16_t* text) { return HevKrWString(text); }

// A quarter turn of the torus about z: the tube of radius r about the circle
// of radius R, its four spans round the tube.
ON_NurbsSurface QuarterTorus(double R, double r) { return Torus(R, r, 1); }

std::vector<Handle(Geom_BSplineSurface)> Twins(const HevKrRefPtr<HevKrTopObject>& object) {
    std::vector<Handle(Geom_BSplineSurface)> out;
    auto* body = dynamic_cast<HevKrTopBody*>(object.Get());
    if (body == nullptr) return out;
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
    body->GetSurfaces(surfaces);
    for (const auto& s : surfaces) out.push_back(OrvaneOcctTwins::SurfaceTwin(*s));
    return out;
}

// Samples of a surface over its whole domain (n x n spans).
std::vector<gp_Pnt> Samples(const Handle(Geom_Surface)& s, int n) {
    double u0, u1, v0, v1;
    s->Bounds(u0, u1, v0, v1);
    std::vector<gp_Pnt> out;
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j) out.push_back(s->Value(u0 + (u1 - u0) * i / n, v0 + (v1 - v0) * j / n));
    return out;
}

// The nearest distance of p from the surfaces, by OpenCASCADE.
double Nearest(const std::vector<Handle(Geom_BSplineSurface)>& surfaces, const gp_Pnt& p) {
    double best = std::numeric_limits<double>::infinity();
    for (const auto& s : surfaces) {
        GeomAPI_ProjectPointOnSurf foot(p, s);
        if (foot.NbPoints() > 0) best = std::min(best, foot.LowerDistance());
    }
    return best;
}

class SurfaceOffsetTolerance : public surface_offset_test::SurfaceOffsetFixture {};

// The tube radius about the circle of radius R in z = 0, and the radius
// about the z axis.
double TubeRadius(const gp_Pnt& p, double R) { return std::hypot(std::hypot(p.X(), p.Y()) - R, p.Z()); }
double AxisRadius(const gp_Pnt& p) { return std::hypot(p.X(), p.Y()); }

TEST_F(SurfaceOffsetTolerance, ClosedFormOffsetsLieWithinTheTolerance) {
    struct Case {
        const char* name;
        ON_NurbsSurface surface;
        double offset;
        // The closed form: the value a point of the offset gives, and the
        // value it must have.
        std::function<double(const gp_Pnt&)> value;
        double expected;
    };
    const std::vector<Case> cases = {
        {"torus +1", QuarterTorus(40, 10), 1.0, [](const gp_Pnt& p) { return TubeRadius(p, 40); }, 11.0},
        {"torus +5", QuarterTorus(40, 10), 5.0, [](const gp_Pnt& p) { return TubeRadius(p, 40); }, 15.0},
        {"torus -5", QuarterTorus(40, 10), -5.0, [](const gp_Pnt& p) { return TubeRadius(p, 40); }, 5.0},
        {"torus -9.5", QuarterTorus(40, 10), -9.5, [](const gp_Pnt& p) { return TubeRadius(p, 40); }, 0.5},
        {"full cylinder +3", Cylinder(20, 0, 50, 4), 3.0, AxisRadius, 23.0},
        {"full cylinder -7", Cylinder(20, 0, 50, 4), -7.0, AxisRadius, 13.0},
    };
    for (const Case& c : cases) {
        for (const int order : {4, 8, 16}) {
            SCOPED_TRACE(std::string(c.name) + ", MaxOrder " + std::to_string(order));
            SetUp();
            const double tolerance = 0.001;
            Use(c.surface, c.offset, tolerance, order);
            const auto start = std::chrono::steady_clock::now();
            ASSERT_EQ(op->Execute(0), 0) << Posted();
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            const auto twins = Twins(op->GetResult());
            ASSERT_FALSE(twins.empty());
            // Every sample of the result on the closed form.
            double off = 0.0;
            for (const auto& twin : twins)
                for (const gp_Pnt& p : Samples(twin, 40)) off = std::max(off, std::fabs(c.value(p) - c.expected));
            // Every point of the closed form near the result: the input's
            // samples moved along the closed form's normal.
            const auto input = OrvaneOcctTwins::SurfaceTwin(
                *HevKrRefPtr<KrxNurbsDiPar>::Adopt(ONNurbsSurfaceToDiPar(&c.surface)));
            double back = 0.0;
            for (const gp_Pnt& p : Samples(Handle(Geom_Surface)(new Geom_OffsetSurface(input, c.offset)), 12))
                back = std::max(back, Nearest(twins, p));
            const double low = List()->GetDouble(W(u"MinDistance"));
            const double high = List()->GetDouble(W(u"MaxDistance"));
            std::printf("%s, MaxOrder %d: %.3g off, %.3g back, reported %.6f .. %.6f, %zu faces, %.3f s\n", c.name,
                        order, off, back, low, high, twins.size(), seconds);
            EXPECT_LE(off, tolerance);
            EXPECT_LE(back, tolerance);
            EXPECT_NEAR(low, std::fabs(c.offset), tolerance);
            EXPECT_NEAR(high, std::fabs(c.offset), tolerance);
            EXPECT_LE(low, high);
            TearDown();
        }
    }
}

// A wavy bicubic against OpenCASCADE's exact offset surface of its twin;
// the reported distances are those measured apart, both ways: every sample
// of the input from the result and of the result from the input.
TEST_F(SurfaceOffsetTolerance, ABicubicOffsetLiesOnTheExactOffsetSurface) {
    const ON_NurbsSurface wavy = WavyBicubic();
    const auto input =
        OrvaneOcctTwins::SurfaceTwin(*HevKrRefPtr<KrxNurbsDiPar>::Adopt(ONNurbsSurfaceToDiPar(&wavy)));
    for (const double offset : {6.0, -4.0}) {
        for (const int order : {4, 8, 16}) {
            SCOPED_TRACE(std::to_string(offset) + ", MaxOrder " + std::to_string(order));
            SetUp();
            const double tolerance = 0.001;
            Use(wavy, offset, tolerance, order);
            ASSERT_EQ(op->Execute(0), 0) << Posted();
            const auto twins = Twins(op->GetResult());
            ASSERT_EQ(twins.size(), 1u);
            Handle(Geom_BSplineSurface) peerTwin = input;
            Handle(Geom_Surface) exact = new Geom_OffsetSurface(input, offset);
            double off = 0.0;
            for (const gp_Pnt& p : Samples(twins[0], 30)) {
                GeomAPI_ProjectPointOnSurf foot(p, exact);
                ASSERT_GT(foot.NbPoints(), 0);
                off = std::max(off, foot.LowerDistance());
            }
            double back = 0.0, low = 1e300, high = 0.0;
            for (const gp_Pnt& p : Samples(exact, 16)) back = std::max(back, Nearest(twins, p));
            for (const gp_Pnt& p : Samples(input, 16)) {
                const double d = Nearest(twins, p);
                low = std::min(low, d);
                high = std::max(high, d);
            }
            for (const gp_Pnt& p : Samples(twins[0], 16)) {
                GeomAPI_ProjectPointOnSurf foot(p, peerTwin);
                ASSERT_GT(foot.NbPoints(), 0);
                low = std::min(low, foot.LowerDistance());
                high = std::max(high, foot.LowerDistance());
            }
            const double reportedLow = List()->GetDouble(W(u"MinDistance"));
            const double reportedHigh = List()->GetDouble(W(u"MaxDistance"));
            std::printf("bicubic %g, MaxOrder %d: %.3g off, %.3g back, reported %.6f .. %.6f, measured %.6f .. %.6f\n",
                        offset, order, off, back, reportedLow, reportedHigh, low, high);
            EXPECT_LE(off, tolerance);
            EXPECT_LE(back, tolerance);
            // Never a figure better than the measured one.
            EXPECT_LE(reportedLow, low + 1e-6);
            EXPECT_GE(reportedHigh, high - 1e-6);
            EXPECT_NEAR(reportedLow, low, 0.01 * std::fabs(offset));
            EXPECT_NEAR(reportedHigh, high, 0.01 * std::fabs(offset));
            TearDown();
        }
    }
}

// A trimmed face (a wavy bicubic with a round hole) keeps its trims: the
// offset face has the hole too, and every point of it inside its trims lies
// at the distance from the input within the tolerance.
TEST_F(SurfaceOffsetTolerance, ATrimmedFaceKeepsItsTrims) {
    OrvaneTestBreps::Description d;
    d.name = "holed";
    OrvaneTestBreps::Face face;
    face.surface.degreeU = face.surface.degreeV = 3;
    face.surface.countU = face.surface.countV = 4;
    face.surface.knotsU = {0, 0, 0, 0, 1, 1, 1, 1};
    face.surface.knotsV = {0, 0, 0, 0, 1, 1, 1, 1};
    const double heights[4][4] = {{0, 4, -3, 1}, {5, -6, 8, 2}, {-2, 7, -5, 3}, {1, -3, 4, 0}};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) face.surface.poles.push_back({100.0 * i / 3.0, 80.0 * j / 3.0, heights[i][j]});
    face.loops.push_back(OrvaneTestBreps::DomainLoop(0, 0, 1, 1));
    OrvaneTestBreps::Loop hole;
    hole.outer = false;
    hole.trims.push_back(OrvaneTestBreps::Circle2d(0.5, 0.45, 0.2, true));
    face.loops.push_back(hole);
    d.faces.push_back(face);
    OrvaneTestBreps::Twins twins = OrvaneTestBreps::Build(d);
    const CRhinoObject* object = Doc()->AddBrepObject(*twins.brep);
    HevKrFindFeatureInput(List(), u"Input")->SetFeatureInfos({HevKrFeatureInfo::FromObject(object)});
    List()->SetDouble(W(u"Offset"), 3.0);
    List()->SetBool(W(u"Tolerance"), true);
    List()->SetDouble(W(u"MaxTolerance"), 0.001);
    ASSERT_EQ(op->Execute(0), 0) << Posted();
    auto* body = dynamic_cast<HevKrTopBody*>(op->GetResult().Get());
    ASSERT_NE(body, nullptr);
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    body->GetFaces(faces);
    ASSERT_EQ(faces.size(), 1u);
    EXPECT_FALSE(faces[0]->IsUntrimmed(true, 0.001));
    HevKrRefPtr<KrxNurbsDiPar> surface;
    ASSERT_TRUE(faces[0]->GetSurface(surface, true) && surface);
    const Handle(Geom_BSplineSurface) twin = OrvaneOcctTwins::SurfaceTwin(*surface);
    const Handle(Geom_BSplineSurface) input = OrvaneOcctTwins::SurfaceTwin(
        *HevKrRefPtr<KrxNurbsDiPar>::Adopt(ONNurbsSurfaceToDiPar(ON_NurbsSurface::Cast(twins.brep->m_F[0].SurfaceOf()))));
    int inside = 0, inHole = 0;
    double worst = 0.0;
    for (int i = 0; i <= 30; ++i) {
        for (int j = 0; j <= 30; ++j) {
            const double u = i / 30.0, v = j / 30.0;
            if (!faces[0]->IsPointOnFace(u, v, false, false, 0.0)) {
                inHole += std::hypot(u - 0.5, v - 0.45) < 0.2 ? 1 : 0;
                continue;
            }
            ++inside;
            GeomAPI_ProjectPointOnSurf foot(twin->Value(u, v), input);
            ASSERT_GT(foot.NbPoints(), 0);
            worst = std::max(worst, std::fabs(foot.LowerDistance() - 3.0));
        }
    }
    EXPECT_GT(inHole, 0);
    EXPECT_GT(inside, 500);
    EXPECT_LE(worst, 0.001);
}

// Offsets that collapse the torus's tube (-10 on r 10), pass it (-12) or
// pass the radius of its inner equator about z (35 outwards there, 31 on the
// whole torus) have no surface: refused with the radius they reach, nothing
// made, and no distances left from the build before.
TEST_F(SurfaceOffsetTolerance, AnOffsetReachingACurvatureRadiusIsRefused) {
    struct Case {
        double offset;
        int quarters;
    };
    for (const Case c : {Case{-10.0, 1}, Case{-12.0, 1}, Case{35.0, 1}, Case{-9.9999999, 1}, Case{31.0, 4}}) {
        SCOPED_TRACE(c.offset);
        SetUp();
        Use(Torus(40, 10, c.quarters), 1.0, 0.001, 8);
        ASSERT_EQ(op->Execute(0), 0) << Posted();
        EXPECT_GT(List()->GetDouble(W(u"MaxDistance")), 0.9);
        List()->SetDouble(W(u"Offset"), c.offset);
        EXPECT_EQ(op->Execute(0), 3);
        EXPECT_FALSE(op->GetResult());
        EXPECT_EQ(Posted(), " OffsetReachesCurvatureRadius");
        EXPECT_EQ(List()->GetDouble(W(u"MinDistance")), 0.0);
        EXPECT_EQ(List()->GetDouble(W(u"MaxDistance")), 0.0);
        TearDown();
    }
}

// Tolerances that no fit can meet, or that are no tolerance, are refused
// alike, with the tolerance and the smallest one accepted.
TEST_F(SurfaceOffsetTolerance, ToleranceBelowWhatAFitReachesIsRefusedAlike) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const double tolerance : {0.0, 1e-13, -1.0, nan, inf}) {
        SCOPED_TRACE(tolerance);
        SetUp();
        Use(QuarterTorus(40, 10), 1.0, tolerance, 8);
        EXPECT_EQ(op->Execute(0), 3);
        EXPECT_FALSE(op->GetResult());
        EXPECT_EQ(Posted(), " OffsetToleranceInvalid");
        TearDown();
    }
    for (const double offset : {nan, inf, -inf, 1e9}) {
        SCOPED_TRACE(offset);
        SetUp();
        Use(QuarterTorus(40, 10), offset, 0.001, 8);
        EXPECT_EQ(op->Execute(0), 3);
        EXPECT_FALSE(op->GetResult());
        TearDown();
    }
}

TEST(SurfaceOffsetMessages, EveryNewKeyHasOneTextInBothLanguages) {
    const auto english = orvane_test::ReadMessageLines(orvane_test::NlsFolder() / "english" / "ZorOffsetDlgWnd.ZorNls");
    const auto german = orvane_test::ReadMessageLines(orvane_test::NlsFolder() / "german" / "ZorOffsetDlgWnd.ZorNls");
    for (const char* key : {"OffsetReachesCurvatureRadius", "OffsetOutsideTolerance", "OffsetToleranceInvalid"}) {
        ASSERT_EQ(english.count(key), 1u) << key;
        ASSERT_EQ(german.count(key), 1u) << key;
        EXPECT_NE(english.find(key)->second, german.find(key)->second) << key;
        EXPECT_NE(english.find(key)->second.find("/P01"), std::string::npos) << key;
    }
}

}  // namespace surface_offset_tolerance_test
