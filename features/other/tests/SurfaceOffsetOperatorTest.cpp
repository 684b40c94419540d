// The surface offset feature on host objects: a plane offset by d is the
// parallel plane at d, a cylinder and a sphere of radius R give R + d, and
// the reached distances it reports are the distances measured apart (a
// brute-force closest point on the offset); objects that cannot be offset
// are skipped and only the offset ones are written back.
#include "features/other/RynOffsetOperator.h"
#include "features/other/tests/ConstructionShapes.h"
#include "model/document/tests/StandInDocument.h"

#include "analysis/computations/HevKrFaceSampleDeviation.h"
#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrParList.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrMessageFile.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "testing/KrxSurfaceBruteForce.h"
#include "topology/HevKrTopBody.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <vector>

namespace surface_offset_test {

using namespace construction_shapes;

HevKrWString W(const char16_t* text) { return HevKrWString(text); }

std::vector<HevKrRefPtr<KrxNurbsDiPar>> SurfacesOf(const HevKrRefPtr<HevKrTopObject>& object) {
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
    auto* body = object ? dynamic_cast<HevKrTopBody*>(object.Get()) : nullptr;
    if (body != nullptr) body->GetSurfaces(surfaces);
    return surfaces;
}

std::vector<HevKrRefPtr<KrxNurbsDiPar>> SurfacesOf(const CRhinoObject* object) {
    HevKrRefPtr<HevKrTopObject> top;
    HevKrFeatureInfo::FromObject(object)->MakeTopObject(top);
    return SurfacesOf(top);
}

// n x n samples of each surface's domain.
std::vector<Krx3DPoint> Grid(const std::vector<HevKrRefPtr<KrxNurbsDiPar>>& surfaces, int n) {
    std::vector<Krx3DPoint> out;
    for (const auto& s : surfaces) {
        double u0, u1, v0, v1;
        s->GetDomain(u0, u1, v0, v1);
        for (int i = 0; i <= n; ++i) {
            for (int j = 0; j <= n; ++j) {
                const double uv[2] = {u0 + (u1 - u0) * i / n, v0 + (v1 - v0) * j / n};
                Krx3DPoint p;
                s->EvaluatePointTo(uv, p);
                out.push_back(p);
            }
        }
    }
    return out;
}

class SurfaceOffsetTest : public StandInDocumentTest {
protected:
    void SetUp() override {
        StandInDocumentTest::SetUp();
        m_previous = HevKrInstallFaceSampleDeviation();
        op = HevKrMakeRef<RynOffsetOperator>();
        HevKrRefPtr<HevKrParList> list;
        op->CreateParameterList(list);
        op->SetParameterList(list);
    }
    void TearDown() override {
        op.Reset();
        InstallFaceDeviationMaker(m_previous);
    }

    HevKrFeatureInput* Input() { return HevKrFindFeatureInput(op->GetParameterList(), u"Input"); }
    void SetInputs(const std::vector<const CRhinoObject*>& objects) {
        HevKrBuildOperator::InfoList infos;
        for (const CRhinoObject* object : objects) infos.push_back(HevKrFeatureInfo::FromObject(object));
        Input()->SetFeatureInfos(infos);
    }
    HevKrParList* List() { return op->GetParameterList(); }
    // Raised orders within a fine tolerance: the offsets of the round
    // surfaces (a quarter turn each: the offset is fitted as one patch) are
    // then close to the closed forms.
    void Fine(double offset) {
        List()->SetDouble(W(u"Offset"), offset);
        List()->SetBool(W(u"Tolerance"), true);
        List()->SetDouble(W(u"MaxTolerance"), 0.001);
    }

    HevKrRefPtr<RynOffsetOperator> op;
    HevKrFaceDeviationMaker m_previous;
};

TEST_F(SurfaceOffsetTest, TheTemplateHoldsTheDefaults) {
    EXPECT_EQ(op->GetFeatureType(), W(u"HevKrOffset"));
    EXPECT_EQ(List()->GetDouble(W(u"Offset")), 10.0);
    EXPECT_FALSE(List()->GetBool(W(u"Tolerance")));
    EXPECT_EQ(List()->GetDouble(W(u"MaxTolerance")), 0.1);
    EXPECT_EQ(List()->GetInt(W(u"MaxOrder")), 8);
    EXPECT_FALSE(List()->GetBool(W(u"ModifyInput")));
    EXPECT_FALSE(op->RemovesInput());
    EXPECT_FALSE(op->HasRequiredInputs());
    SetInputs({AddSurface(*Doc(), Sphere(10))});
    EXPECT_TRUE(op->HasRequiredInputs());
}

// The closed forms: a plane to the parallel plane, a cylinder and a sphere
// to the radius R + d (both normals point outwards).
TEST_F(SurfaceOffsetTest, PlanesCylindersAndSpheresKeepTheirShapeAtTheDistance) {
    struct Row {
        const char* name;
        ON_NurbsSurface surface;
        double d;
        // The distance of a sample from the shape's centre set: |z| for the
        // plane, the radius about the axis, the radius about the centre.
        int kind;
        double expected;
    } rows[] = {
        {"plane up", Parallelogram(ON_3dPoint(0, 0, 0), ON_3dVector(100, 0, 0), ON_3dVector(0, 60, 0)), 5.0, 0, 5.0},
        {"plane down", Parallelogram(ON_3dPoint(0, 0, 0), ON_3dVector(100, 0, 0), ON_3dVector(0, 60, 0)), -4.0, 0, -4.0},
        {"cylinder", Cylinder(20.0, 0.0, 50.0, 1), 3.0, 1, 23.0},
        {"sphere", SphereBand(40.0), 5.0, 2, 45.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetInputs({AddSurface(*Doc(), row.surface)});
        Fine(row.d);
        ASSERT_EQ(op->Execute(0), 0);
        ASSERT_EQ(op->GetPerInputResults().size(), 1u);
        EXPECT_EQ(op->GetPerInputResults().front().Get(), op->GetResult().Get());
        const std::vector<Krx3DPoint> points = Grid(SurfacesOf(op->GetResult()), 20);
        ASSERT_FALSE(points.empty());
        for (const Krx3DPoint& p : points) {
            const double value = row.kind == 0   ? p[2]
                                 : row.kind == 1 ? std::hypot(p[0], p[1])
                                                 : std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
            EXPECT_NEAR(value, row.expected, 0.002);
        }
        EXPECT_NEAR(List()->GetDouble(W(u"MinDistance")), std::fabs(row.d), 0.002);
        EXPECT_NEAR(List()->GetDouble(W(u"MaxDistance")), std::fabs(row.d), 0.002);
    }
}

// On a wavy bicubic the reached distances vary; the feature's smallest and
// largest equal those measured apart: every sample of the input against a
// brute-force closest point on the offset surface.
TEST_F(SurfaceOffsetTest, TheReachedDistancesAreTheDistancesMeasuredApart) {
    const CRhinoObject* patch = AddSurface(*Doc(), WavyBicubic());
    SetInputs({patch});
    List()->SetDouble(W(u"Offset"), 6.0);
    List()->SetDouble(W(u"MaxTolerance"), 0.05);
    ASSERT_EQ(op->Execute(0), 0);
    const std::vector<HevKrRefPtr<KrxNurbsDiPar>> offsets = SurfacesOf(op->GetResult());
    ASSERT_EQ(offsets.size(), 1u);
    const KrxNurbsDiPar& offset = *offsets.front();
    double rect[4];
    offset.GetDomain(rect[0], rect[1], rect[2], rect[3]);
    double low = 1e300, high = 0.0;
    for (const Krx3DPoint& p : Grid(SurfacesOf(patch), 30)) {
        const double P[3] = {p[0], p[1], p[2]};
        const double d = KrxSurfaceBruteForce::NearestDistance(offset, P, rect, nullptr, 80);
        low = std::min(low, d);
        high = std::max(high, d);
    }
    const double reachedLow = List()->GetDouble(W(u"MinDistance"));
    const double reachedHigh = List()->GetDouble(W(u"MaxDistance"));
    std::printf("reached %.6f .. %.6f, measured apart %.6f .. %.6f\n", reachedLow, reachedHigh, low, high);
    EXPECT_NEAR(reachedLow, low, 2e-3);
    EXPECT_NEAR(reachedHigh, high, 2e-3);
    EXPECT_LT(reachedLow, reachedHigh);
    EXPECT_LT(reachedLow, 6.0 + 1e-9);
    EXPECT_GT(reachedHigh, 6.0 - 1e-9);
}

// A curve first, then a plate: only the plate is offset (per-input result
// 1), and only the plate is written back when the result replaces the
// inputs.
TEST_F(SurfaceOffsetTest, WhatCannotBeOffsetIsSkippedAndOnlyTheOffsetsAreWrittenBack) {
    const CRhinoObject* curve = AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(10, 0, 0));
    const CRhinoObject* plate =
        AddSurface(*Doc(), Parallelogram(ON_3dPoint(0, 0, 0), ON_3dVector(100, 0, 0), ON_3dVector(0, 60, 0)));
    const ON_UUID curveId = curve->ModelObjectId();
    SetInputs({curve, plate});
    List()->SetDouble(W(u"Offset"), 5.0);
    ASSERT_EQ(op->Execute(0), 0);
    ASSERT_EQ(op->GetPerInputResults().size(), 2u);
    EXPECT_FALSE(op->GetPerInputResults()[0]);
    EXPECT_TRUE(op->GetPerInputResults()[1]);

    // Without "ModifyInput" nothing is written.
    op->ReplaceInputObjects();
    for (const Krx3DPoint& p : Grid(SurfacesOf(plate), 4)) EXPECT_NEAR(p[2], 0.0, 1e-12);

    List()->SetBool(W(u"ModifyInput"), true);
    EXPECT_TRUE(op->RemovesInput());
    const std::size_t objects = Doc()->ObjectTable().size();
    op->ReplaceInputObjects();
    const HevKrBuildOperator::InfoList infos = Input()->GetFeatureInfos(false, false);
    ASSERT_EQ(infos.size(), 2u);
    const CRhinoObject* written = infos[1]->GetObject();
    ASSERT_NE(written, nullptr);
    const std::vector<Krx3DPoint> points = Grid(SurfacesOf(written), 6);
    ASSERT_FALSE(points.empty());
    for (const Krx3DPoint& p : points) EXPECT_NEAR(p[2], 5.0, 1e-6);
    // The curve is the same object as before, untouched.
    ASSERT_NE(infos[0]->GetObject(), nullptr);
    EXPECT_TRUE(infos[0]->GetObject()->ModelObjectId() == curveId);
    EXPECT_FALSE(infos[0]->GetObject()->IsDeleted());
    EXPECT_LE(Doc()->ObjectTable().size(), objects + 1);
}

// Bad values and inputs that give no offset: no result, nothing of the
// document changed; the distances of the build before are cleared (both 0),
// whether the run was made or the order refused before it.
TEST_F(SurfaceOffsetTest, BadValuesAndInputsGiveNoOffset) {
    const CRhinoObject* plate =
        AddSurface(*Doc(), Parallelogram(ON_3dPoint(0, 0, 0), ON_3dVector(100, 0, 0), ON_3dVector(0, 60, 0)));
    const CRhinoObject* mesh = AddMesh();
    const CRhinoObject* doomed = AddSurface(*Doc(), Sphere(5.0));
    HevKrRefPtr<HevKrFeatureInfo> doomedRef = HevKrFeatureInfo::FromObject(doomed);
    doomedRef->DeleteObject();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        const CRhinoObject* input;
        double offset;
        double tolerance;
        int order;
        bool ran;  // the offset was run (the order is one it takes)
    } cases[] = {
        {"offset NaN", plate, nan, 0.1, 8, true},
        {"offset 1e9", plate, 1e9, 0.1, 8, true},
        {"tolerance 0", plate, 5.0, 0.0, 8, true},
        {"tolerance -1", plate, 5.0, -1.0, 8, true},
        {"tolerance NaN", plate, 5.0, nan, 8, true},
        {"order 0", plate, 5.0, 0.1, 0, false},
        {"order -2", plate, 5.0, 0.1, -2, false},
        {"order 1e9", plate, 5.0, 0.1, 1000000000, false},
        {"a mesh", mesh, 5.0, 0.1, 8, true},
        {"a deleted surface", doomed, 5.0, 0.1, 8, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A good build first: the failure must take its result away.
        SetInputs({plate});
        List()->SetDouble(W(u"Offset"), 5.0);
        List()->SetDouble(W(u"MaxTolerance"), 0.1);
        List()->SetInt(W(u"MaxOrder"), 8);
        ASSERT_EQ(op->Execute(0), 0);
        if (c.input == doomed) {
            Input()->SetFeatureInfos({doomedRef});
        } else {
            SetInputs({c.input});
        }
        List()->SetDouble(W(u"Offset"), c.offset);
        List()->SetDouble(W(u"MaxTolerance"), c.tolerance);
        List()->SetInt(W(u"MaxOrder"), c.order);
        List()->SetDouble(W(u"MinDistance"), 7.0);
        List()->SetDouble(W(u"MaxDistance"), 8.0);
        const std::size_t objects = Doc()->ObjectTable().size();
        EXPECT_EQ(op->Execute(0), 3);
        EXPECT_FALSE(op->GetResult());
        for (const auto& entry : op->GetPerInputResults()) EXPECT_FALSE(entry);
        EXPECT_EQ(List()->GetDouble(W(u"MinDistance")), 0.0);
        EXPECT_EQ(List()->GetDouble(W(u"MaxDistance")), 0.0);
        EXPECT_EQ(Doc()->ObjectTable().size(), objects);
        for (const Krx3DPoint& p : Grid(SurfacesOf(plate), 3)) EXPECT_NEAR(p[2], 0.0, 1e-12);
    }
}

// A zero offset is the surface itself, converted: the reached distances are 0.
TEST_F(SurfaceOffsetTest, AZeroOffsetGivesTheSurfaceItself) {
    const CRhinoObject* patch = AddSurface(*Doc(), WavyBicubic());
    SetInputs({patch});
    List()->SetDouble(W(u"Offset"), 0.0);
    ASSERT_EQ(op->Execute(0), 0);
    EXPECT_NEAR(List()->GetDouble(W(u"MinDistance")), 0.0, 1e-6);
    EXPECT_NEAR(List()->GetDouble(W(u"MaxDistance")), 0.0, 0.01);
}

}  // namespace surface_offset_test
