// The manual coupling and the closing of the blend's chains as the blend
// dialog edits them: elements of "CouplingParArray" inserted, removed,
// slid along their chains and re-derived from their points. Positions are
// checked against the arc lengths of the lines and circles they lie on.
#include "features/surface/RynBlendOperator.h"

#include "framework/HevKrParValue.h"
#include "kernel/primitives/KrxToolData.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/tests/StandInDocument.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "model/parameters/HevKrParArray.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/geometry/opennurbs_arccurve.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

namespace {

class BlendCouplingTest : public StandInDocumentTest {
protected:
    void SetUp() override {
        StandInDocumentTest::SetUp();
        m_op = HevKrMakeRef<RynBlendOperator>();
        HevKrRefPtr<HevKrParList> list;
        m_op->CreateParameterList(list);
        m_op->SetParameterList(list);
    }

    HevKrParList& List() { return *m_op->GetParameterList(); }

    HevKrParArray& Array() {
        HevKrRefPtr<HevKrParBase> child;
        List().FindChild(HevKrWString(u"CouplingParArray"), child);
        EXPECT_TRUE(child && HevKrIsA<HevKrParArray>(child.Get()));
        return *static_cast<HevKrParArray*>(child.Get());
    }

    HevKrRefPtr<HevKrParList> Element(int index) {
        HevKrRefPtr<HevKrParList> element;
        Array().GetElement(index, element);
        return element;
    }

    double Chordal(int index, int side) {
        return Element(index)->GetDouble(HevKrWString(side == 0 ? u"ChordalParameter1" : u"ChordalParameter2"));
    }

    Krx3DPoint Point(int index, int side) {
        HevKrParValueAccess access(Element(index).Get(), HevKrWString(side == 0 ? u"CouplingSupport1"
                                                                                : u"CouplingSupport2"));
        Krx3DPoint p;
        access.GetPoint(p);
        return p;
    }

    // An element appended with its chordal parameters and, on each side
    // where a point is given, that point tied to the document.
    void Append(double t1, double t2, const Krx3DPoint* p1 = nullptr, const Krx3DPoint* p2 = nullptr) {
        const int index = Array().GetCount();
        Array().AddElement(index, -1, false);
        HevKrRefPtr<HevKrParList> element = Element(index);
        ASSERT_TRUE(element);
        element->SetDouble(HevKrWString(u"ChordalParameter1"), t1);
        element->SetDouble(HevKrWString(u"ChordalParameter2"), t2);
        const Krx3DPoint* points[2] = {p1, p2};
        for (int side = 0; side < 2; ++side) {
            if (points[side] == nullptr) {
                continue;
            }
            HevKrRefPtr<HevKrParValue> value;
            element->FindChildValue(HevKrWString(side == 0 ? u"CouplingSupport1" : u"CouplingSupport2"), value);
            ASSERT_TRUE(value);
            const Krx3DPoint& p = *points[side];
            value->BindDatum(HevKrRefPtr<HevKrBaseUnknown>(HevKrFeatureInfo::FromObject(AddPoint(p[0], p[1], p[2]))),
                             false);
            HevKrParValueAccess access(value);
            access.SetPoint(p);
        }
    }

    void Reference(const char16_t* name, const CRhinoObject* object) {
        HevKrRefPtr<HevKrParBase> child;
        List().FindChild(HevKrWString(name), child);
        ASSERT_TRUE(child && HevKrIsA<HevKrFeatureInput>(child.Get()));
        static_cast<HevKrFeatureInput*>(child.Get())->SetFeatureInfos({HevKrFeatureInfo::FromObject(object)});
    }

    // Rail 1 the line y = z = 0 from x = 0 to x = 1000, rail 2 the line
    // from (0, 50, 0) to (1000, 50, 100).
    void AddLines() {
        Reference(u"Edge1Input", AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(1000, 0, 0)));
        Reference(u"Edge2Input", AddLine(ON_3dPoint(0, 50, 0), ON_3dPoint(1000, 50, 100)));
    }

    // Rail 2 at the fraction t of its length.
    static Krx3DPoint OnRail2(double t) { return Krx3DPoint(1000 * t, 50, 100 * t); }

    HevKrRefPtr<RynBlendOperator> m_op;
};

TEST_F(BlendCouplingTest, InsertingPlacesTheNewElementHalfWayToItsNeighbourOrTheChainEnd) {
    AddLines();
    // Into an empty array: 0.5 and 0.5, not on vertices, on the rails.
    m_op->InsertCouplingElement(0, true);
    ASSERT_EQ(Array().GetCount(), 1);
    EXPECT_DOUBLE_EQ(Chordal(0, 0), 0.5);
    EXPECT_DOUBLE_EQ(Chordal(0, 1), 0.5);
    EXPECT_FALSE(Element(0)->GetBool(HevKrWString(u"OnVertex1")));
    EXPECT_FALSE(Element(0)->GetBool(HevKrWString(u"OnVertex2")));
    EXPECT_LT(Point(0, 0).DistanceTo(Krx3DPoint(500, 0, 0)), 1e-6);
    EXPECT_LT(Point(0, 1).DistanceTo(OnRail2(0.5)), 1e-6);

    struct Case {
        const char* what;
        std::vector<std::pair<double, double>> elements;
        int index;
        bool before;
        double t1;
        double t2;
    } cases[] = {
        {"before the first element", {{0.4, 0.6}}, 0, true, 0.2, 0.3},
        {"after the last element", {{0.4, 0.6}}, 0, false, 0.7, 0.8},
        {"before, towards the neighbour", {{0.2, 0.1}, {0.6, 0.7}}, 1, true, 0.4, 0.4},
        {"after, towards the neighbour", {{0.2, 0.1}, {0.6, 0.7}}, 0, false, 0.4, 0.4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_op->ClearCoupling();
        for (const auto& e : c.elements) {
            Append(e.first, e.second);
        }
        m_op->InsertCouplingElement(c.index, c.before);
        const int added = Array().GetCount() - 1;
        ASSERT_EQ(added, static_cast<int>(c.elements.size()));
        EXPECT_NEAR(Chordal(added, 0), c.t1, 1e-12);
        EXPECT_NEAR(Chordal(added, 1), c.t2, 1e-12);
        EXPECT_LT(Point(added, 0).DistanceTo(Krx3DPoint(1000 * c.t1, 0, 0)), 1e-6);
        EXPECT_LT(Point(added, 1).DistanceTo(OnRail2(c.t2)), 1e-6);
    }
    // A valid index is needed once there are elements; removing past the end
    // changes nothing.
    const int count = Array().GetCount();
    m_op->InsertCouplingElement(count, true);
    m_op->RemoveCouplingElement(count);
    EXPECT_EQ(Array().GetCount(), count);
    m_op->RemoveCouplingElement(0);
    EXPECT_EQ(Array().GetCount(), count - 1);
}

// Re-deriving every element from its points removes those whose point lies
// closer than 0.001 (as a fraction of the length) to a chain end.
TEST_F(BlendCouplingTest, ReDerivingRemovesElementsAtTheChainEndsOnly) {
    AddLines();
    struct Case {
        double x;
        bool stays;
    } cases[] = {{0.5, false}, {999.5, false}, {1.0, true}, {999.0, true}, {400.0, true}};
    for (const Case& c : cases) {
        const Krx3DPoint p1(c.x, 0, 0);
        const Krx3DPoint p2 = OnRail2(0.5);
        Append(0.3, 0.3, &p1, &p2);
    }
    // A fresh operator has no reference chains: they are prepared first.
    EXPECT_FALSE(m_op->GetCouplingChain(0));
    m_op->UpdateCouplingPoint(-1, 0, 0);
    ASSERT_EQ(Array().GetCount(), 3);
    const double expected[3] = {0.001, 0.999, 0.4};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(Chordal(i, 0), expected[i], 1e-9);
        EXPECT_NEAR(Chordal(i, 1), 0.5, 1e-9);
    }
}

// A manual coupling on closed chains (two circles), edited before any
// initialisation: the elements keep their points, their chordal parameters
// are the angles from the circles' starts as fractions of a turn.
TEST_F(BlendCouplingTest, AManualCouplingOnClosedChainsKeepsItsElements) {
    Reference(u"Edge1Input", Doc()->AddCurveObject(ON_ArcCurve(ON_Circle(ON_Plane::World_xy, 10.0))));
    Reference(u"Edge2Input",
              Doc()->AddCurveObject(ON_ArcCurve(
                  ON_Circle(ON_Plane(ON_3dPoint(0, 0, 5), ON_3dVector(1, 0, 0), ON_3dVector(0, 1, 0)), 20.0))));
    List().SetBool(HevKrWString(u"ManualCoupling"), true);
    const double angles[2][2] = {{0.5 * ON_PI, 0.6 * ON_PI}, {1.25 * ON_PI, 1.5 * ON_PI}};
    for (const auto& a : angles) {
        const Krx3DPoint p1(10 * std::cos(a[0]), 10 * std::sin(a[0]), 0);
        const Krx3DPoint p2(20 * std::cos(a[1]), 20 * std::sin(a[1]), 5);
        Append(0.0, 0.0, &p1, &p2);
    }
    m_op->UpdateCouplingPoint(-1, 0, 0);
    ASSERT_EQ(Array().GetCount(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_NEAR(Chordal(i, 0), angles[i][0] / (2 * ON_PI), 1e-4);
        EXPECT_NEAR(Chordal(i, 1), angles[i][1] / (2 * ON_PI), 1e-4);
        EXPECT_LT(Point(i, 0).DistanceTo(Krx3DPoint(10 * std::cos(angles[i][0]), 10 * std::sin(angles[i][0]), 0)),
                  1e-9);
    }
    // An element inserted between them lies on both circles.
    m_op->InsertCouplingElement(0, false);
    ASSERT_EQ(Array().GetCount(), 3);
    const Krx3DPoint q1 = Point(2, 0);
    const Krx3DPoint q2 = Point(2, 1);
    // The chains are fitted curves: on the circles within the fitting.
    EXPECT_NEAR(std::hypot(q1[0], q1[1]), 10.0, 0.01);
    EXPECT_NEAR(q1[2], 0.0, 1e-6);
    EXPECT_NEAR(std::hypot(q2[0], q2[1]), 20.0, 0.01);
    EXPECT_NEAR(q2[2], 5.0, 1e-6);
    const double turn1 = std::atan2(q1[1], q1[0]) / (2 * ON_PI);
    EXPECT_NEAR(turn1, 0.5 * (0.25 + 0.625), 1e-3);
}

// One element slid along its chain: inside its interval the point goes
// onto the chain and the parameter follows; the partner point by mode 1 is
// the closest point of the other chain, by mode 2 the cut of the other
// chain with the plane normal to this one.
TEST_F(BlendCouplingTest, AnElementSlidesAlongItsChainAndFindsItsPartner) {
    AddLines();
    // The closest point of rail 2 to (300, 0, 0): rail 2 is (1000 s, 50, 100 s).
    const double s = 300.0 * 1000.0 / (1000.0 * 1000.0 + 100.0 * 100.0);
    struct Case {
        const char* what;
        int mode;
        Krx3DPoint partner;
    } cases[] = {{"no partner", 0, OnRail2(0.5)}, {"closest point", 1, OnRail2(s)}, {"normal plane", 2, OnRail2(0.3)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_op->ClearCoupling();
        const Krx3DPoint p1(300, 3, 2);
        const Krx3DPoint p2 = OnRail2(0.5);
        Append(0.1, 0.5, &p1, &p2);
        Append(0.9, 0.9);
        m_op->UpdateCouplingPoint(0, 0, c.mode);
        EXPECT_LT(Point(0, 0).DistanceTo(Krx3DPoint(300, 0, 0)), 1e-6);
        EXPECT_NEAR(Chordal(0, 0), 0.3, 1e-9);
        EXPECT_FALSE(Element(0)->GetBool(HevKrWString(u"OnVertex1")));
        EXPECT_LT(Point(0, 1).DistanceTo(c.partner), 1e-6);
        EXPECT_NEAR(Chordal(0, 1), c.partner[0] / 1000.0, 1e-9);
    }
    // Beyond the neighbour the point goes back to its stored parameter.
    m_op->ClearCoupling();
    const Krx3DPoint far(950, 0, 0);
    Append(0.1, 0.5, &far);
    Append(0.9, 0.9);
    m_op->UpdateCouplingPoint(0, 0, 0);
    EXPECT_NEAR(Chordal(0, 0), 0.1, 1e-12);
    EXPECT_LT(Point(0, 0).DistanceTo(Krx3DPoint(100, 0, 0)), 1e-6);
}

// The closing point of side 1 moved along its chain, with coupling points
// at 0.2 and 0.8 of it.
TEST_F(BlendCouplingTest, AClosingPointMovesOnlyClearOfTheCouplingPoints) {
    AddLines();
    HevKrRefPtr<HevKrTopObject> chain = m_op->GetEdgeChain(HevKrWString(u"Edge1Input"), true);
    struct Case {
        const char* what;
        int mode;
        double closing;
        double moveTo;
        bool accepted;
        double closingAfter;
        int modeAfter;
    } cases[] = {
        {"inside the span, clear of both points", 0, 0.5, 0.6, true, 0.6, 1},
        {"inside, within 0.001 of the last coupling point", 0, 0.5, 0.7995, false, 0.5, 0},
        {"moved by less than 0.001", 0, 0.5, 0.5005, true, 0.5, 0},
        {"outside, into the span", 2, 0.1, 0.5, false, 0.1, 2},
        {"outside, to the other outside", 2, 0.1, 0.9, true, 0.9, 3},
        {"no closing: the mode stays", -1, 0.5, 0.6, true, 0.6, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_op->ClearCoupling();
        const Krx3DPoint a(200, 0, 0);
        const Krx3DPoint b(800, 0, 0);
        const Krx3DPoint a2 = OnRail2(0.2);
        const Krx3DPoint b2 = OnRail2(0.8);
        Append(0.2, 0.2, &a, &a2);
        Append(0.8, 0.8, &b, &b2);
        List().SetInt(HevKrWString(u"ClosingMode"), c.mode);
        List().SetDouble(HevKrWString(u"ClosingParameter1"), c.closing);
        Krx3DPoint point(1000 * c.moveTo, 7, 0);
        m_op->MoveClosingPoint(chain, 0, point);
        EXPECT_NEAR(List().GetDouble(HevKrWString(u"ClosingParameter1")), c.closingAfter, 1e-9);
        EXPECT_EQ(List().GetInt(HevKrWString(u"ClosingMode")), c.modeAfter);
        // The point is put onto the chain where it was asked to go, or back
        // at the closing when that was refused.
        const double at = c.accepted ? c.moveTo : c.closing;
        EXPECT_LT(point.DistanceTo(Krx3DPoint(1000 * at, 0, 0)), 1e-6);
        EXPECT_EQ(Array().GetCount(), 2);
    }
}

// Two open chains without inner vertices: the automatic closing offers none
// ("ClosingMode" -1, whatever the data object held), and the coupling the
// run makes has no lines, so the computed coupling has no elements (it
// removes those there were).
TEST_F(BlendCouplingTest, OpenChainsWithoutInnerVerticesGiveNoClosingAndNoCoupling) {
    AddLines();
    HevKrRefPtr<HevKrTopObject> chain1 = m_op->GetEdgeChain(HevKrWString(u"Edge1Input"), true);
    HevKrRefPtr<HevKrTopObject> chain2 = m_op->GetEdgeChain(HevKrWString(u"Edge2Input"), true);
    for (int mode : {-1, 0, 3}) {
        SCOPED_TRACE(mode);
        List().SetInt(HevKrWString(u"ClosingMode"), mode);
        List().SetDouble(HevKrWString(u"ClosingParameter1"), 0.25);
        KrxCouplingData data;
        data.SetMarkers(0, 1);
        data.SetParameters(0.7, 0.8);
        m_op->ComputeAutomaticClosing(chain1, chain2, data);
        EXPECT_EQ(List().GetInt(HevKrWString(u"ClosingMode")), -1);
        EXPECT_DOUBLE_EQ(List().GetDouble(HevKrWString(u"ClosingParameter1")), 0.25);

        Append(0.3, 0.3);
        List().SetInt(HevKrWString(u"ClosingMode"), mode);
        std::vector<KrxCouplingData> entries(3);
        KrxCouplingData data2;
        data2.SetMarkers(1, 1);
        m_op->ComputeCoupling(chain1, chain2, data2, entries);
        EXPECT_TRUE(entries.empty());
        EXPECT_EQ(Array().GetCount(), 0);
        EXPECT_EQ(List().GetInt(HevKrWString(u"ClosingMode")), mode < 0 ? -1 : mode);
    }
}

// The chain queries of the 3D tools on the cached chains.
TEST_F(BlendCouplingTest, TheToolQueriesWorkOnTheCachedChains) {
    AddLines();
    Krx3DPoint p(1, 2, 3);
    int sign = 0;
    EXPECT_DOUBLE_EQ(m_op->GetChainParameter(0, p, sign), -1.0);
    EXPECT_FALSE(m_op->GetPartnerPointNormal(0, 0.3, p));
    m_op->GetEdgeChain(HevKrWString(u"Edge1Input"), true);
    m_op->GetEdgeChain(HevKrWString(u"Edge2Input"), true);
    EXPECT_NEAR(m_op->GetChainParameter(1, OnRail2(0.7), sign), 0.7, 1e-9);
    EXPECT_EQ(sign, m_op->GetCouplingSign(1) * m_op->GetCouplingSign(2));
    m_op->EvaluateChain(0, 0.25, p);
    EXPECT_LT(p.DistanceTo(Krx3DPoint(250, 0, 0)), 1e-6);
    ASSERT_TRUE(m_op->GetPartnerPointNormal(0, 0.3, p));
    EXPECT_LT(p.DistanceTo(OnRail2(0.3)), 1e-6);
    // The plane spanned by z and z x x (= y) through (400, 0, 0) cuts rail 2
    // at x = 400.
    ASSERT_TRUE(m_op->GetPartnerPointInPlane(0, 0.4, Krx3DVector(0, 0, 1), p));
    EXPECT_LT(p.DistanceTo(OnRail2(0.4)), 1e-6);
}

// Elements with chordal parameters outside [0, 1] and points never tied to
// an object, and a few thousand of them: every edit answers without harm
// and in reasonable time.
TEST_F(BlendCouplingTest, BadAndManyElementsAreHandled) {
    AddLines();
    Append(-0.5, 7.0);
    Append(3.0, -2.0);
    m_op->InsertCouplingElement(0, true);
    m_op->InsertCouplingElement(1, false);
    EXPECT_EQ(Array().GetCount(), 4);
    for (int i = 2; i < 4; ++i) {
        EXPECT_TRUE(std::isfinite(Chordal(i, 0)));
        EXPECT_TRUE(std::isfinite(Chordal(i, 1)));
    }
    m_op->UpdateCouplingPoint(0, 0, 1);
    m_op->UpdateCouplingPoint(17, 0, 1);
    m_op->UpdateCouplingPoint(0, 5, 1);
    EXPECT_EQ(Array().GetCount(), 4);

    m_op->ClearCoupling();
    const int many = 3000;
    for (int i = 0; i < many; ++i) {
        const double t = (i + 1.0) / (many + 1.0);
        const Krx3DPoint p1(1000 * t, 0, 0);
        const Krx3DPoint p2 = OnRail2(t);
        Append(t, t, &p1, &p2);
    }
    const auto started = std::chrono::steady_clock::now();
    m_op->UpdateCouplingPoint(-1, 0, 0);
    m_op->InsertCouplingElement(many / 2, true);
    m_op->UpdateCouplingPoint(many / 3, 0, 2);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // Elements within 0.001 of the ends go: t < 0.001 are the first three.
    EXPECT_EQ(Array().GetCount(), many - 3 - 3 + 1);
    EXPECT_LT(seconds, 20.0);
}

}  // namespace
