// The blend feature's operator as far as this build carries it: its
// parameter template and the test whether its inputs are complete.
#include "features/surface/RynBlendOperator.h"
#include "framework/HevKrParValue.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/tests/StandInDocument.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "model/parameters/HevKrParArray.h"
#include "topology/HevKrTopBody.h"

#include <gtest/gtest.h>

namespace {

// Each call creates a list of its own and sets it on the operator, so GetParameterList can be used
// straight away. No journal and no inputs are given; tests that need inputs add them by name.
HevKrRefPtr<RynBlendOperator> MakeBlend() {
    auto op = HevKrMakeRef<RynBlendOperator>();
    HevKrRefPtr<HevKrParList> list;
    op->CreateParameterList(list);
    op->SetParameterList(list);
    return op;
}

// Reads one operator's untouched defaults first and changes a value only afterwards, so the order
// of the blocks matters: after the SetInt below, Edge1Continuity of this operator no longer shows
// the template's 1.
TEST(BlendTemplate, TypeDefaultsAndIndependentCopies) {
    HevKrRefPtr<RynBlendOperator> a = MakeBlend();
    HevKrRefPtr<RynBlendOperator> b = MakeBlend();
    EXPECT_TRUE(a->GetFeatureType() == HevKrWString(u"HevKrXBlend"));
    EXPECT_TRUE(HevKrIsA<RynDatumModelingOperator>(a.Get()));
    EXPECT_TRUE(a->IsNoBezierResult());
    const HevKrParList* list = a->GetParameterList();
    struct IntCase {
        const char16_t* name;
        int value;
    } ints[] = {{u"Edge1Continuity", 1}, {u"CurrentEdge2Continuity", -1}, {u"CouplingMode", 2},
                {u"ClosingMode", -1},    {u"ResultTrimDone", -1},        {u"LawType2", 1},
                {u"OvercrowningType", 1}};
    for (const IntCase& c : ints) {
        EXPECT_EQ(list->GetInt(HevKrWString(c.name)), c.value);
    }
    // The magnitude is a code kept beside the number. It has to be compared too, because two
    // entries can share a number and still differ: AngleA1 and MinimumCrossRadius are both 0.0,
    // with magnitudes 5 and 4.
    struct DoubleCase {
        const char16_t* name;
        double value;
        int magnitude;
    } doubles[] = {{u"Edge1ExtendValue", 10.0, 3}, {u"RadiusFactorE2", 5.0, 0},
                   {u"AngleA1", 0.0, 5},           {u"CouplingToleranceFactor", 1.2, 0},
                   {u"MinimumCrossRadius", 0.0, 4}, {u"CurvatureToleranceForSegmentation", 0.6, 0}};
    for (const DoubleCase& c : doubles) {
        // The value object is fetched instead of the plain number because the magnitude is read
        // from it. The assertion stops the test on a misspelt or dropped name before the pointer
        // is used.
        HevKrRefPtr<HevKrParValue> value;
        list->FindValue(HevKrWString(c.name), value);
        ASSERT_TRUE(value);
        EXPECT_DOUBLE_EQ(value->GetDouble(), c.value);
        EXPECT_EQ(value->GetMagnitude(), c.magnitude);
    }
    EXPECT_TRUE(list->GetBool(HevKrWString(u"Edge1Orientation")));
    EXPECT_TRUE(list->GetBool(HevKrWString(u"BlendBoolValue")));
    EXPECT_TRUE(list->GetWString(HevKrWString(u"TensionTextA")) == HevKrWString(u"Tension B:"));
    HevKrRefPtr<HevKrParBase> coupling;
    list->FindChild(HevKrWString(u"CouplingParArray"), coupling);
    ASSERT_TRUE(coupling);
    EXPECT_TRUE(HevKrIsA<HevKrParArray>(coupling.Get()));
    // Only the sign is tested, so the default may change without breaking this test as long as it
    // stays positive.
    EXPECT_TRUE(list->GetDouble(HevKrWString(u"ApproxTolerance")) > 0.0);

    // Two kinds of sharing are ruled out: b already existed when a was changed, and the operator
    // made afterwards shows that the change did not reach the defaults new lists start from.
    a->GetParameterList()->SetInt(HevKrWString(u"Edge1Continuity"), 3);
    EXPECT_EQ(b->GetParameterList()->GetInt(HevKrWString(u"Edge1Continuity")), 1);
    EXPECT_EQ(MakeBlend()->GetParameterList()->GetInt(HevKrWString(u"Edge1Continuity")), 1);
    // Without edges and journal nothing is built: the list stays, 3.
    EXPECT_EQ(a->Execute(0), 3);
    // This 3 is the continuity set above, not the return code of Execute, which happens to be 3 as
    // well.
    EXPECT_EQ(a->GetParameterList()->GetInt(HevKrWString(u"Edge1Continuity")), 3);
}

class BlendInputsTest : public StandInDocumentTest {
protected:
    // The type check guards the static_cast. A failed ASSERT leaves only this helper, so with a
    // wrong name the test is marked as failed but its body runs on with the input unset.
    static void Reference(RynBlendOperator& op, const char16_t* name, const CRhinoObject* object) {
        HevKrRefPtr<HevKrParBase> child;
        op.GetParameterList()->FindChild(HevKrWString(name), child);
        ASSERT_TRUE(child && HevKrIsA<HevKrFeatureInput>(child.Get()));
        static_cast<HevKrFeatureInput*>(child.Get())->SetFeatureInfos({HevKrFeatureInfo::FromObject(object)});
    }

    // Plane patches [-10, 10]^2 as faces of one B-rep object.
    const CRhinoObject* AddPlanes(const std::vector<ON_Plane>& planes) {
        // Each plane gets a face with its own edges; the faces are not joined, even though they
        // belong to one object.
        ON_Brep brep;
        for (const ON_Plane& plane : planes) {
            ON_PlaneSurface surface(plane);
            // The last argument makes the parameter domain follow the extents, so parameters equal
            // plane coordinates from -10 to 10.
            surface.SetExtents(0, ON_Interval(-10, 10), true);
            surface.SetExtents(1, ON_Interval(-10, 10), true);
            brep.NewFace(surface);
        }
        return Doc()->AddBrepObject(brep);
    }
};

TEST_F(BlendInputsTest, CurveEdgesWithoutSupportsAreComplete) {
    HevKrRefPtr<RynBlendOperator> op = MakeBlend();
    Reference(*op, u"Edge1Input", AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(10, 0, 0)));
    Reference(*op, u"Edge2Input", AddLine(ON_3dPoint(0, 5, 5), ON_3dPoint(10, 5, 5)));
    // The flags start as the opposite of what is expected, so the check passes only if the call
    // writes all three.
    bool side1 = true;
    bool side2 = true;
    bool derived = true;
    EXPECT_TRUE(op->CheckBlendInputs(side1, side2, derived));
    EXPECT_FALSE(side1);
    EXPECT_FALSE(side2);
    EXPECT_FALSE(derived);
    // With a support the side is ready.
    Reference(*op, u"Support1Input", AddPlanes({ON_Plane(ON_3dPoint(0, 0, 0), ON_3dVector(0, 0, 1))}));
    // The same operator is asked again, so the answer has to follow the inputs as they are now.
    // Side 2 still has no support, and the inputs count as complete all the same.
    EXPECT_TRUE(op->CheckBlendInputs(side1, side2, derived));
    EXPECT_TRUE(side1);
    EXPECT_FALSE(side2);
}

// The point (1, 2, 0) lies on the support plane z = 0. Side 2 is a curve without support in both
// checks, so the change from false to true comes from side 1 alone.
TEST_F(BlendInputsTest, APointEdgeNeedsItsSupport) {
    HevKrRefPtr<RynBlendOperator> op = MakeBlend();
    Reference(*op, u"Edge1Input", AddPoint(1, 2, 0));
    Reference(*op, u"Edge2Input", AddLine(ON_3dPoint(0, 5, 5), ON_3dPoint(10, 5, 5)));
    EXPECT_FALSE(op->HasRequiredInputs());
    Reference(*op, u"Support1Input", AddPlanes({ON_Plane(ON_3dPoint(0, 0, 0), ON_3dVector(0, 0, 1))}));
    EXPECT_TRUE(op->HasRequiredInputs());
}

// No edge input is set here, so completeness rests on the supports alone. Against the ground
// patch, x = 0 cuts one line, z = 5 cuts none, and the faces at x = -5 and x = 5 both cut it
// inside [-10, 10], which gives two.
TEST_F(BlendInputsTest, SupportsMustMeetInExactlyOneCurve) {
    const ON_Plane ground(ON_3dPoint(0, 0, 0), ON_3dVector(0, 0, 1));
    struct Case {
        const char* what;
        std::vector<ON_Plane> second;
        bool complete;
    } cases[] = {
        {"one crossing line", {ON_Plane(ON_3dPoint(0, 0, 0), ON_3dVector(1, 0, 0))}, true},
        {"parallel, no crossing", {ON_Plane(ON_3dPoint(0, 0, 5), ON_3dVector(0, 0, 1))}, false},
        {"two separate crossings",
         {ON_Plane(ON_3dPoint(-5, 0, 0), ON_3dVector(1, 0, 0)), ON_Plane(ON_3dPoint(5, 0, 0), ON_3dVector(1, 0, 0))},
         false},
    };
    for (const Case& c : cases) {
        // A new operator for each case keeps the supports of the previous case out of the result.
        HevKrRefPtr<RynBlendOperator> op = MakeBlend();
        Reference(*op, u"Support1Input", AddPlanes({ground}));
        Reference(*op, u"Support2Input", AddPlanes(c.second));
        bool side1 = false;
        bool side2 = false;
        bool derived = false;
        EXPECT_EQ(op->CheckBlendInputs(side1, side2, derived), c.complete) << c.what;
        EXPECT_EQ(derived, c.complete) << c.what;
        HevKrRefPtr<HevKrTopObject> chain;
        if (c.complete && op->DeriveChainFromSupports(chain)) {
            // The chain is the line x = 0 on the ground plane.
            auto* body = dynamic_cast<HevKrTopBody*>(chain.Get());
            ASSERT_NE(body, nullptr);
            Krx3DPoint middle;
            Krx3DVector direction;
            body->GetMidPoint(middle, direction);
            // Only x and z are compared, since the line runs along y and its middle may lie
            // anywhere on it.
            EXPECT_NEAR(middle[0], 0.0, 1e-6);
            EXPECT_NEAR(middle[2], 0.0, 1e-6);
        }
    }
}

}  // namespace
