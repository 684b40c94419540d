// The blend's edge chains: the chain of each side as the edge input gives
// it, replaced by an iso-curve or an offset curve on the support where the
// side asks for it, and cut between the side's tension supports. The
// geometry is checked against the plates and lines it was built on.
#include "features/surface/RynBlendOperator.h"
#include "features/surface/RynBlendOperatorChains.h"
#include "features/surface/tests/BlendPlatesFixture.h"

#include "framework/HevKrParValue.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/tests/StandInDocument.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "operators/base/HevKrTopBlendOperator.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopVertex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// The chain's points at n + 1 equal fractions of its length.
std::vector<Krx3DPoint> ChainsTestSamples(const HevKrRefPtr<HevKrTopObject>& chain, int n = 20) {
    std::vector<Krx3DPoint> points;
    for (int i = 0; i <= n; ++i) {
        Krx3DPoint p(1e9, 1e9, 1e9);
        PointAtRelativeChainParameter(chain, double(i) / n, p);
        points.push_back(p);
    }
    return points;
}

class BlendChainsTest : public StandInDocumentTest {
protected:
    void SetUp() override {
        StandInDocumentTest::SetUp();
        m_op = blend_plates::NewBlend();
    }
    void TearDown() override { SetBlendOffsetRunner(RynBlendOffsetRunner()); }

    HevKrParList& List() { return *m_op->GetParameterList(); }

    void Reference(const char16_t* name, const CRhinoObject* object) {
        HevKrRefPtr<HevKrParBase> child;
        List().FindChild(HevKrWString(name), child);
        ASSERT_TRUE(child && HevKrIsA<HevKrFeatureInput>(child.Get()));
        static_cast<HevKrFeatureInput*>(child.Get())->SetFeatureInfos({HevKrFeatureInfo::FromObject(object)});
    }

    // A NURBS plate on the plane: u along its X axis from 0 to `length`, v
    // along its Y axis from 0 to `width`.
    const CRhinoObject* AddPlate(const ON_Plane& plane, double length, double width) {
        return Doc()->AddBrepObject(blend_plates::Plate(plane, length, width));
    }

    // Plate 1: z = 0, x in [-30, 0], y in [0, 40]; its near edge is rail 1,
    // the line x = 0 from y = 0 to y = 40 (or back from 40 to 0).
    void AddSide1(bool backwards = false) {
        Reference(u"Support1Input", AddPlate(ON_Plane(ON_3dPoint(-30, 0, 0), ON_3dVector(1, 0, 0),
                                                      ON_3dVector(0, 1, 0)),
                                             30, 40));
        Reference(u"Edge1Input", backwards ? AddLine(ON_3dPoint(0, 40, 0), ON_3dPoint(0, 0, 0))
                                           : AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(0, 40, 0)));
    }

    // A bound tension support at the point with its X axis along `axis`.
    void SetTensionSupport(const char16_t* name, const Krx3DPoint& at, const Krx3DVector& axis) {
        HevKrRefPtr<HevKrParValue> value;
        List().FindValue(HevKrWString(name), value, -1);
        ASSERT_TRUE(value);
        const double numbers[9] = {0, 0, 1, axis[0], axis[1], axis[2], at[0], at[1], at[2]};
        value->SetDoubles(9, numbers);
        // Tied to an object (a point of the document at the place).
        value->BindDatum(HevKrRefPtr<HevKrBaseUnknown>(HevKrFeatureInfo::FromObject(AddPoint(at[0], at[1], at[2]))),
                         false);
        ASSERT_FALSE(value->IsUnbound());
    }

    HevKrRefPtr<RynBlendOperator> m_op;
};

// The limited chain of side 1 between tension limits: the whole chain for
// the parameters 0 and 1 and for two bound points closer than 0.001; the
// stretch between the limits otherwise, running as the edge does.
TEST_F(BlendChainsTest, TensionLimitsCutTheChainBetweenThem) {
    AddSide1();
    struct Case {
        const char* what;
        bool backwards;
        bool bound;
        double start;  // a parameter, or a y for bound points
        double end;
        double y0;  // expected ends of the chain
        double y1;
    } cases[] = {
        {"parameters 0 and 1", false, false, 0.0, 1.0, 0.0, 40.0},
        {"parameters 0.25 and 0.75", false, false, 0.25, 0.75, 10.0, 30.0},
        {"parameters 0.25 and 0.75 on an edge run backwards", true, false, 0.25, 0.75, 30.0, 10.0},
        {"bound points 0.0005 apart", false, true, 20.0, 20.0005, 0.0, 40.0},
        {"bound points at 5 and 35", false, true, 5.0, 35.0, 5.0, 35.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_op = blend_plates::NewBlend();
        AddSide1(c.backwards);
        if (c.bound) {
            SetTensionSupport(u"TensionSupportA1", Krx3DPoint(0, c.start, 0), Krx3DVector(-1, 0, 0));
            SetTensionSupport(u"TensionSupportE1", Krx3DPoint(0, c.end, 0), Krx3DVector(-1, 0, 0));
        } else {
            List().SetDouble(HevKrWString(u"StartParameter1"), c.start);
            List().SetDouble(HevKrWString(u"EndParameter1"), c.end);
        }
        HevKrRefPtr<HevKrTopObject> limited = m_op->GetLimitedEdgeChain(0);
        ASSERT_TRUE(limited);
        const std::vector<Krx3DPoint> samples = ChainsTestSamples(limited);
        EXPECT_NEAR(samples.front()[1], c.y0, 1e-3);
        EXPECT_NEAR(samples.back()[1], c.y1, 1e-3);
        for (const Krx3DPoint& p : samples) {
            EXPECT_NEAR(p[0], 0.0, 1e-6);
            EXPECT_NEAR(p[2], 0.0, 1e-6);
        }
        // The full chain is kept in the side's cache, uncut.
        const std::vector<Krx3DPoint> full = ChainsTestSamples(m_op->GetCachedEdgeChain(0));
        EXPECT_NEAR(full.front()[1], c.backwards ? 40.0 : 0.0, 1e-6);
        EXPECT_NEAR(full.back()[1], c.backwards ? 0.0 : 40.0, 1e-6);
    }
}

// The side's propagation goes to its edge input with the tolerance 0.01 and
// one degree; a mode the input does not know leaves it as it was.
TEST_F(BlendChainsTest, TheEdgeInputTakesTheSidesPropagation) {
    AddSide1();
    HevKrRefPtr<HevKrParBase> child;
    List().FindChild(HevKrWString(u"Edge1Input"), child);
    auto* input = static_cast<HevKrFeatureInput*>(child.Get());
    for (int mode : {2, 0, 9}) {
        SCOPED_TRACE(mode);
        List().SetInt(HevKrWString(u"Propagation1"), mode);
        m_op->GetEdgeChain(HevKrWString(u"Edge1Input"), true);
        double tolerance = 0.0;
        double angle = 0.0;
        EXPECT_EQ(input->GetChainSettings(tolerance, angle), mode == 9 ? 0 : mode);
        EXPECT_DOUBLE_EQ(tolerance, 0.01);
        EXPECT_NEAR(angle, ON_PI / 180.0, 1e-15);
    }
}

// A point as the edge of side 1: with the other edge and the support it
// becomes the iso-curve of the plate through the point, across the
// direction to the other edge; without the other edge it stays the point.
TEST_F(BlendChainsTest, APointEdgeBecomesTheIsoCurveThroughItOnlyWithTheOtherEdge) {
    for (bool otherEdge : {true, false}) {
        SCOPED_TRACE(otherEdge ? "with the other edge" : "without the other edge");
        m_op = blend_plates::NewBlend();
        Reference(u"Support1Input",
                  AddPlate(ON_Plane(ON_3dPoint(-30, 0, 0), ON_3dVector(1, 0, 0), ON_3dVector(0, 1, 0)), 30, 40));
        Reference(u"Edge1Input", AddPoint(-10, 20, 0));
        if (otherEdge) {
            Reference(u"Edge2Input", AddLine(ON_3dPoint(20, 0, 5), ON_3dPoint(20, 40, 5)));
        }
        int kind = -5;
        HevKrRefPtr<HevKrTopObject> chain = m_op->GetEdgeChain(HevKrWString(u"Edge1Input"), true, &kind);
        EXPECT_EQ(kind, 0);
        ASSERT_TRUE(chain);
        auto* body = dynamic_cast<HevKrTopBody*>(chain.Get());
        ASSERT_NE(body, nullptr);
        if (!otherEdge) {
            EXPECT_EQ(body->GetDimensionKind(), 0);
            std::vector<HevKrRefPtr<HevKrTopCell>> vertices;
            body->GetVertices(vertices);
            ASSERT_EQ(vertices.size(), 1u);
            Krx3DPoint p;
            static_cast<HevKrTopVertex*>(vertices.front().Get())->GetPoint(p);
            EXPECT_NEAR(p.DistanceTo(Krx3DPoint(-10, 20, 0)), 0.0, 1e-9);
            continue;
        }
        EXPECT_EQ(body->GetDimensionKind(), 1);
        // The iso-curve x = -10 across the whole plate, through the point.
        const std::vector<Krx3DPoint> samples = ChainsTestSamples(chain);
        for (const Krx3DPoint& p : samples) {
            EXPECT_NEAR(p[0], -10.0, 1e-3);
            EXPECT_NEAR(p[2], 0.0, 1e-6);
        }
        EXPECT_NEAR(std::fabs(samples.back()[1] - samples.front()[1]), 40.0, 1e-3);
        EXPECT_NEAR(body->ClosestPoint(Krx3DPoint(-10, 20, 0), nullptr, nullptr, 0.0), 0.0, 1e-3);
        // Iso-curve start: the point and the direction across the target.
        Krx3DPoint start;
        Krx3DVector direction;
        EXPECT_FALSE(m_op->GetIsoCurveStart(true, chain, start, direction));
    }
}

// Offset mode 1 of side 1 with a tension support pointing into the plate:
// the chain becomes the iso-curve of the plate at the start offset from the
// edge, running as the edge does; a second call without recomputation hands
// back the cached chain itself.
TEST_F(BlendChainsTest, AnIsoOffsetRunsAtItsDistanceAndIsCached) {
    AddSide1();
    List().SetInt(HevKrWString(u"Offset1"), 1);
    List().SetDouble(HevKrWString(u"Offset1Value"), 5.0);
    SetTensionSupport(u"TensionSupportA1", Krx3DPoint(0, 0, 0), Krx3DVector(-1, 0, 0));
    HevKrRefPtr<HevKrTopObject> chain = m_op->GetEdgeChain(HevKrWString(u"Edge1Input"), true);
    ASSERT_TRUE(chain);
    const std::vector<Krx3DPoint> samples = ChainsTestSamples(chain);
    for (const Krx3DPoint& p : samples) {
        EXPECT_NEAR(p[0], -5.0, 1e-3);
        EXPECT_NEAR(p[2], 0.0, 1e-6);
    }
    EXPECT_NEAR(samples.front()[1], 0.0, 1e-3);
    EXPECT_NEAR(samples.back()[1], 40.0, 1e-3);

    HevKrRefPtr<HevKrTopObject> cached = m_op->GetEdgeChain(HevKrWString(u"Edge1Input"), false);
    EXPECT_EQ(cached.Get(), chain.Get());
    HevKrRefPtr<HevKrTopObject> again = m_op->GetEdgeChain(HevKrWString(u"Edge1Input"), true);
    EXPECT_NE(again.Get(), chain.Get());
    EXPECT_EQ(m_op->GetCachedEdgeChain(0).Get(), again.Get());
}

// Offset values that are not numbers give no iso-curve: the side keeps its
// edge.
TEST_F(BlendChainsTest, AnOffsetThatIsNoNumberKeepsTheEdge) {
    AddSide1();
    List().SetInt(HevKrWString(u"Offset1"), 1);
    List().SetDouble(HevKrWString(u"Offset1Value"), std::nan(""));
    SetTensionSupport(u"TensionSupportA1", Krx3DPoint(0, 0, 0), Krx3DVector(-1, 0, 0));
    HevKrRefPtr<HevKrTopObject> chain = m_op->GetEdgeChain(HevKrWString(u"Edge1Input"), true);
    ASSERT_TRUE(chain);
    const std::vector<Krx3DPoint> samples = ChainsTestSamples(chain);
    EXPECT_NEAR(samples.front().DistanceTo(Krx3DPoint(0, 0, 0)), 0.0, 1e-6);
    EXPECT_NEAR(samples.back().DistanceTo(Krx3DPoint(0, 40, 0)), 0.0, 1e-6);
}

// Offset mode 2: the offset-curve operator is asked with the side's values,
// then with both negated; when neither run answers the chain stays the
// edge, and a run that answers replaces it; the operator as it is answers
// with the offset along the support.
TEST_F(BlendChainsTest, AnOffsetCurveIsRetriedOnTheOtherSideAndKeepsTheEdgeWhenBothFail) {
    AddSide1();
    List().SetInt(HevKrWString(u"Offset1"), 2);
    List().SetDouble(HevKrWString(u"Offset1Value"), 3.0);
    List().SetDouble(HevKrWString(u"Offset1EValue"), 4.0);
    List().SetInt(HevKrWString(u"LawType1"), 2);
    // The answer of a run that succeeds: the line x = -3.
    HevKrRefPtr<HevKrTopObject> answer;
    HevKrFeatureInfo::FromObject(AddLine(ON_3dPoint(-3, 0, 0), ON_3dPoint(-3, 40, 0)))->MakeTopObject(answer);
    ASSERT_TRUE(answer);
    struct Case {
        const char* what;
        int answerAt;  // the attempt that gives a result, -1 none
    } cases[] = {{"both fail", -1}, {"the negated run answers", 1}, {"the first run answers", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<RynBlendOffsetAttempt> attempts;
        SetBlendOffsetRunner([&](const RynBlendOffsetAttempt& attempt, HevKrRefPtr<HevKrTopObject>& result) {
            attempts.push_back(attempt);
            if (static_cast<int>(attempts.size()) - 1 == c.answerAt) {
                result = answer;
                return true;
            }
            return false;
        });
        HevKrRefPtr<HevKrTopObject> chain = m_op->GetEdgeChain(HevKrWString(u"Edge1Input"), true);
        ASSERT_FALSE(attempts.empty());
        EXPECT_DOUBLE_EQ(attempts[0].startValue, 3.0);
        EXPECT_DOUBLE_EQ(attempts[0].endValue, 4.0);
        EXPECT_EQ(attempts[0].lawType, 2);
        if (c.answerAt == 0) {
            EXPECT_EQ(attempts.size(), 1u);
        } else {
            ASSERT_EQ(attempts.size(), 2u);
            EXPECT_DOUBLE_EQ(attempts[1].startValue, -3.0);
            EXPECT_DOUBLE_EQ(attempts[1].endValue, -4.0);
        }
        if (c.answerAt < 0) {
            const std::vector<Krx3DPoint> samples = ChainsTestSamples(chain);
            EXPECT_NEAR(samples.front().DistanceTo(Krx3DPoint(0, 0, 0)), 0.0, 1e-6);
            EXPECT_NEAR(samples.back().DistanceTo(Krx3DPoint(0, 40, 0)), 0.0, 1e-6);
        } else {
            EXPECT_EQ(chain.Get(), answer.Get());
        }
    }
    // The offset-curve operator itself moves the edge along the support by
    // the law: 3 from the edge at its start, 4 at its end.
    SetBlendOffsetRunner(RynBlendOffsetRunner());
    const std::vector<Krx3DPoint> samples = ChainsTestSamples(m_op->GetEdgeChain(HevKrWString(u"Edge1Input"), true));
    ASSERT_FALSE(samples.empty());
    EXPECT_NEAR(samples.front().DistanceTo(Krx3DPoint(0, 0, 0)), 3.0, 0.03);
    EXPECT_NEAR(samples.back().DistanceTo(Krx3DPoint(0, 40, 0)), 4.0, 0.04);
}

// The offset values of a side: from its picked point when that lies more
// than 0.001 from the edge (its distance, measured here from the line
// x = z = 0), from "Offset1Value" and "Offset1EValue" otherwise.
TEST_F(BlendChainsTest, APickedPointGivesTheOffsetOnlyWhenItLiesOffTheEdge) {
    AddSide1();
    List().SetBool(HevKrWString(u"Offset1Point"), true);
    List().SetDouble(HevKrWString(u"Offset1Value"), 1.5);
    List().SetDouble(HevKrWString(u"Offset1EValue"), 2.5);
    List().SetInt(HevKrWString(u"LawType1"), 3);
    HevKrRefPtr<HevKrTopObject> chain = m_op->GetEdgeChain(HevKrWString(u"Edge1Input"), true);
    const struct {
        double x, y, z;
    } picks[] = {{-0.0005, 10, 0}, {-2.5, 10, 0}, {-3, 12, 4}};
    for (const auto& pick : picks) {
        SCOPED_TRACE(pick.x);
        HevKrRefPtr<HevKrParValue> value;
        List().FindValue(HevKrWString(u"Support1Point"), value, -1);
        ASSERT_TRUE(value);
        const double numbers[3] = {pick.x, pick.y, pick.z};
        value->SetDoubles(3, numbers);
        const double distance = std::hypot(pick.x, pick.z);
        double start = 0.0;
        double end = 0.0;
        int law = 0;
        Krx3DPoint point;
        const bool picked = m_op->GetBoundaryOffsetValues(true, chain, false, start, end, law, point);
        EXPECT_EQ(law, 3);
        if (distance > 0.001) {
            EXPECT_TRUE(picked);
            EXPECT_NEAR(start, distance, 1e-6);
            EXPECT_NEAR(end, distance, 1e-6);
            EXPECT_NEAR(point.DistanceTo(Krx3DPoint(pick.x, pick.y, pick.z)), 0.0, 1e-12);
        } else {
            EXPECT_FALSE(picked);
            EXPECT_DOUBLE_EQ(start, 1.5);
            EXPECT_DOUBLE_EQ(end, 2.5);
        }
    }
}

}  // namespace
