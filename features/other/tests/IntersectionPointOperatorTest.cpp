// The intersection-point feature on host objects: a line through a sphere
// meets it at the closed-form points (the crossing nearer the pick wins),
// two curves meet where they touch or, when asked, at their closest
// approach, and curves that miss, missing inputs and references of other
// kinds leave no point.
#include "features/other/RynIntersectionPointOperator.h"
#include "features/other/tests/ConstructionShapes.h"
#include "features/other/tests/ConstructionCurveTestSupport.h"
#include "features/other/tests/OperatorTestFixture.h"
#include "model/document/tests/StandInDocument.h"

#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrParList.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopVertex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace intersection_point_test {

using namespace construction_shapes;

HevKrWString W(const char16_t* text) { return HevKrWString(text); }

using construction_curves::Posted;

class IntersectionPointTest : public operator_test_support::OperatorTest<RynIntersectionPointOperator> {
protected:

    // The item of the curve picked at a point.
    void PickCurve(const CRhinoObject* object, const Krx3DPoint& pick) {
        auto item = HevKrMakeRef<HevKrBRepAccess>();
        item->SetFeatureInfo(HevKrFeatureInfo::FromObject(object).Get());
        item->SetPickPoint(pick, false, false, -1);
        ASSERT_TRUE(Input(u"Curve")->SetBRepAccess(item.Get()));
    }
    HevKrParList* List() { return op->GetParameterList(); }

    // The point of the result; false when it is not one point.
    bool ResultPoint(Krx3DPoint& point) {
        auto* body = dynamic_cast<HevKrTopBody*>(op->GetResult().Get());
        if (body == nullptr || body->GetDimensionKind() != 0) return false;
        std::vector<HevKrRefPtr<HevKrTopCell>> vertices;
        body->GetVertices(vertices);
        if (vertices.size() != 1u) return false;
        auto* vertex = dynamic_cast<HevKrTopVertex*>(vertices.front().Get());
        if (vertex == nullptr) return false;
        vertex->GetPoint(point);
        return true;
    }
};

TEST_F(IntersectionPointTest, TheTemplateAndTheRequiredInputs) {
    EXPECT_EQ(op->GetFeatureType(), W(u"HevKrIntersectionPoint"));
    EXPECT_FALSE(List()->GetBool(W(u"MinDistance")));
    EXPECT_EQ(List()->GetInt(W(u"MinDistanceType")), 0);
    EXPECT_FALSE(op->HasRequiredInputs());
    SetInput(u"Curve", AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0)));
    EXPECT_FALSE(op->HasRequiredInputs());
    SetInput(u"Reference", AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(0, 1, 0)));
    EXPECT_TRUE(op->HasRequiredInputs());
}

// The line y = 5, z = 3 crosses the sphere of radius 40 at
// x = +-sqrt(1600 - 25 - 9); the pick chooses which.
TEST_F(IntersectionPointTest, ALineThroughASphereMeetsItAtTheClosedFormPoints) {
    const CRhinoObject* line = AddLine(ON_3dPoint(-100, 5, 3), ON_3dPoint(100, 5, 3));
    SetInput(u"Reference", AddSurface(*Doc(), Sphere(40.0)));
    const double x = std::sqrt(1600.0 - 25.0 - 9.0);
    for (double side : {1.0, -1.0}) {
        SCOPED_TRACE(side);
        PickCurve(line, Krx3DPoint(side * 70.0, 5, 3));
        ASSERT_EQ(op->Execute(0), 0);
        Krx3DPoint p;
        ASSERT_TRUE(ResultPoint(p));
        EXPECT_NEAR(p[0], side * x, 1e-3);
        EXPECT_NEAR(p[1], 5.0, 1e-3);
        EXPECT_NEAR(p[2], 3.0, 1e-3);
        EXPECT_NEAR(std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]), 40.0, 1e-3);
    }
    EXPECT_FALSE(Posted("CurvesDoNotIntersect"));
}

// Two lines crossing the x axis at right angles, the second lifted by the
// gap: where the point lies and whether the message comes.
TEST_F(IntersectionPointTest, TwoCurvesMeetOrGiveTheirClosestApproachAsAsked) {
    struct Row {
        double gap;
        bool minDistance;
        int type;
        bool built;
        double z;  // height of the point
    } rows[] = {
        {0.0, false, 0, true, 0.0},
        {0.0005, false, 1, true, 0.0},   // touching: on "Curve", whatever is asked
        {0.0005, true, 1, true, 0.0},
        {1.0, true, 0, true, 0.0},       // on "Curve"
        {1.0, true, 1, true, 1.0},       // on "Reference"
        {1.0, true, 2, true, 0.5},       // midway
        {1.0, true, 7, true, 0.5},
        {1.0, false, 0, false, 0.0},     // apart: the message, no point
    };
    SetInput(u"Curve", AddLine(ON_3dPoint(-10, 0, 0), ON_3dPoint(10, 0, 0)));
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.gap << " " << row.minDistance << " " << row.type);
        SetInput(u"Reference", AddLine(ON_3dPoint(3, -10, row.gap), ON_3dPoint(3, 10, row.gap)));
        List()->SetBool(W(u"MinDistance"), row.minDistance);
        List()->SetInt(W(u"MinDistanceType"), row.type);
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        ASSERT_EQ(op->Execute(0), row.built ? 0 : 3);
        EXPECT_EQ(Posted("CurvesDoNotIntersect"), !row.built);
        Krx3DPoint p;
        EXPECT_EQ(ResultPoint(p), row.built);
        if (row.built) {
            EXPECT_NEAR(p[0], 3.0, 1e-6);
            EXPECT_NEAR(p[1], 0.0, 1e-6);
            EXPECT_NEAR(p[2], row.z, 1e-6);
        }
    }
}

TEST_F(IntersectionPointTest, CurvesLyingOnEachOtherMeetOnBoth) {
    SetInput(u"Curve", AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(10, 0, 0)));
    SetInput(u"Reference", AddLine(ON_3dPoint(2, 0, 0), ON_3dPoint(20, 0, 0)));
    ASSERT_EQ(op->Execute(0), 0);
    Krx3DPoint p;
    ASSERT_TRUE(ResultPoint(p));
    EXPECT_NEAR(p[1], 0.0, 1e-9);
    EXPECT_NEAR(p[2], 0.0, 1e-9);
    EXPECT_GE(p[0], 2.0 - 1e-9);
    EXPECT_LE(p[0], 10.0 + 1e-9);
}

// What leaves no point: each case after a good build, which it must take
// away; the document keeps every object.
TEST_F(IntersectionPointTest, MissingWrongAndMissedInputsLeaveNoPoint) {
    const CRhinoObject* curve = AddLine(ON_3dPoint(-100, 5, 3), ON_3dPoint(100, 5, 3));
    const CRhinoObject* sphere = AddSurface(*Doc(), Sphere(40.0));
    const CRhinoObject* farSphere = AddSurface(*Doc(), Sphere(4.0));
    const CRhinoObject* point = AddPoint(1, 2, 3);
    const CRhinoObject* doomed = AddLine(ON_3dPoint(0, -50, 3), ON_3dPoint(0, 50, 3));
    HevKrRefPtr<HevKrFeatureInfo> doomedRef = HevKrFeatureInfo::FromObject(doomed);
    doomedRef->DeleteObject();
    struct Case {
        const char* name;
        const CRhinoObject* curve;
        const CRhinoObject* reference;
        bool message;
    } cases[] = {
        {"no curve", nullptr, sphere, false},
        {"no reference", curve, nullptr, false},
        {"a deleted reference", curve, doomed, false},
        {"a point as reference", curve, point, false},
        {"a surface as curve", sphere, curve, false},
        // The built intersection fails for a curve that misses the surface.
        {"a surface the line misses", curve, farSphere, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetInput(u"Curve", curve);
        SetInput(u"Reference", sphere);
        ASSERT_EQ(op->Execute(0), 0);
        Input(u"Curve")->RemoveAllBRepAccesses();
        Input(u"Reference")->RemoveAllBRepAccesses();
        if (c.curve != nullptr) SetInput(u"Curve", c.curve);
        if (c.reference == doomed) {
            Input(u"Reference")->SetFeatureInfos({doomedRef});
        } else if (c.reference != nullptr) {
            SetInput(u"Reference", c.reference);
        }
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        const std::size_t objects = Doc()->ObjectTable().size();
        EXPECT_EQ(op->Execute(0), 3);
        EXPECT_FALSE(op->GetResult());
        EXPECT_EQ(Posted("CurvesDoNotIntersect"), c.message);
        EXPECT_EQ(Doc()->ObjectTable().size(), objects);
    }
}

}  // namespace intersection_point_test

#include "model/document/HevKrMessageFile.h"

#include <cstdlib>
#include <filesystem>

namespace intersection_point_test {


TEST(IntersectionMessages, BothFailuresHaveATextInBothLanguages) {
    construction_curves::ExpectTextsInBothLanguages({{"ZorIntersectionDlgWnd", "SurfacesNotIntersecting"},
                                                     {"ZorIntersectionPointDlgWnd", "CurvesDoNotIntersect"}});
}

}  // namespace intersection_point_test
