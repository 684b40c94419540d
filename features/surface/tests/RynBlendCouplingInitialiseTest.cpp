// The blend's interactive set-up between two plates: the topology blend
// operator is prepared with the limited chains and the manual coupling,
// analyses the inputs, and hands back the reference chains and signs; the
// user's coupling lines come through it unchanged.
#include "features/surface/RynBlendOperator.h"
#include "features/surface/tests/BlendPlatesFixture.h"

#include "framework/HevKrParValue.h"
#include "kernel/primitives/KrxToolData.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/tests/StandInDocument.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "model/parameters/HevKrParArray.h"
#include "operators/base/HevKrTopBlendOperator.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "platform/host/geometry/opennurbs_polycurve.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopBody.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Plate1 in z = 0 over x in [-40, 0], Plate2 rising at 30 degrees from
// x = 20; rails along their near edges, y in [0, 60].
class BlendCouplingInitialiseTest : public StandInDocumentTest {
protected:
    void SetUp() override {
        StandInDocumentTest::SetUp();
        const ON_Brep plates[2] = {blend_plates::Plate(0), blend_plates::Plate(1)};
        m_op = blend_plates::NewBlend();
        for (int side = 0; side < 2; ++side) {
            const CRhinoObject* object = Doc()->AddBrepObject(plates[side]);
            ASSERT_NE(object, nullptr);
            const int edge = blend_plates::EdgeAt(plates[side], blend_plates::NearEdgeMiddle(side));
            ASSERT_GE(edge, 0);
            Input(side == 0 ? u"Edge1Input" : u"Edge2Input")
                ->SetFeatureInfos({HevKrFeatureInfo::FromComponent(
                    object, ON_COMPONENT_INDEX(ON_COMPONENT_INDEX::brep_edge, edge))});
            Input(side == 0 ? u"Support1Input" : u"Support2Input")
                ->SetFeatureInfos({HevKrFeatureInfo::FromObject(object)});
            HevKrFeatureInfo::FromObject(object)->MakeTopObject(m_supports[side]);
        }
    }

    HevKrFeatureInput* Input(const char16_t* name) { return blend_plates::Input(*m_op, name); }

    HevKrParArray& Array() {
        HevKrRefPtr<HevKrParBase> child;
        m_op->GetParameterList()->FindChild(HevKrWString(u"CouplingParArray"), child);
        return *static_cast<HevKrParArray*>(child.Get());
    }

    HevKrRefPtr<HevKrParList> Element(int index) {
        HevKrRefPtr<HevKrParList> element;
        Array().GetElement(index, element);
        return element;
    }

    // A coupling line between the rails at y, its points tied to the
    // document, its chordal parameters left at `stale`.
    void AddLine(double y, double stale) {
        const int index = Array().GetCount();
        Array().AddElement(index, -1, false);
        HevKrRefPtr<HevKrParList> element = Element(index);
        const Krx3DPoint points[2] = {Krx3DPoint(0, y, 0), Krx3DPoint(20, y, 0)};
        for (int side = 0; side < 2; ++side) {
            element->SetDouble(HevKrWString(side == 0 ? u"ChordalParameter1" : u"ChordalParameter2"), stale);
            HevKrRefPtr<HevKrParValue> value;
            element->FindChildValue(HevKrWString(side == 0 ? u"CouplingSupport1" : u"CouplingSupport2"), value);
            const Krx3DPoint& p = points[side];
            value->BindDatum(
                HevKrRefPtr<HevKrBaseUnknown>(HevKrFeatureInfo::FromObject(Doc()->AddPointObject(ON_3dPoint(p[0], p[1], p[2])))),
                false);
            HevKrParValueAccess access(value);
            access.SetPoint(p);
        }
    }

    Krx3DPoint Point(int index, int side) {
        HevKrParValueAccess access(Element(index).Get(),
                                   HevKrWString(side == 0 ? u"CouplingSupport1" : u"CouplingSupport2"));
        Krx3DPoint p;
        access.GetPoint(p);
        return p;
    }

    void Initialise(bool suppress, RynBlendAnalysis& analysis) {
        KrxCouplingData data;
        m_op->InitialiseBlend(m_supports[0], m_supports[1], HevKrRefPtr<HevKrTopObject>(),
                              HevKrRefPtr<HevKrTopObject>(), 0, 2, 0.0872664626, 1, 1, false, analysis, data, suppress);
    }

    HevKrRefPtr<RynBlendOperator> m_op;
    HevKrRefPtr<HevKrTopObject> m_supports[2];
};

// With manual coupling the lines' chordal parameters are measured on the
// rails (the fractions of the rails' length, y / 60), the topology blend
// operator gets them, and the lines keep their points: the analysis's
// records carry no coupling of their own.
TEST_F(BlendCouplingInitialiseTest, TheUsersCouplingLinesComeThroughTheAnalysisUnchanged) {
    m_op->GetParameterList()->SetBool(HevKrWString(u"ManualCoupling"), true);
    AddLine(15.0, 0.0);
    AddLine(45.0, 0.0);
    RynBlendAnalysis analysis;
    Initialise(false, analysis);
    ASSERT_EQ(Array().GetCount(), 2);
    const double ys[2] = {15.0, 45.0};
    for (int i = 0; i < 2; ++i) {
        for (int side = 0; side < 2; ++side) {
            EXPECT_LT(Point(i, side).DistanceTo(Krx3DPoint(side == 0 ? 0.0 : 20.0, ys[i], 0)), 1e-9);
            const double t = Element(i)->GetDouble(HevKrWString(side == 0 ? u"ChordalParameter1" : u"ChordalParameter2"));
            // The rail runs either way along y.
            EXPECT_NEAR(std::fmin(t, 1.0 - t), std::fmin(ys[i], 60.0 - ys[i]) / 60.0, 1e-6);
        }
    }
    HevKrTopBlendOperator* top = m_op->GetTopBlendOperator();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->automaticCoupling, 0);
    ASSERT_EQ(top->manualCouplingParameters1.size(), 2u);
    EXPECT_TRUE(m_op->GetCouplingChain(0));
    EXPECT_TRUE(m_op->GetCouplingChain(1));
    EXPECT_EQ(m_op->GetParameterList()->GetBool(HevKrWString(u"Edge1Orientation")), m_op->GetCouplingSign(1) == 1);
    EXPECT_EQ(m_op->GetParameterList()->GetBool(HevKrWString(u"Edge2Orientation")), m_op->GetCouplingSign(2) == 1);
    EXPECT_FALSE(analysis.side1Closed);
    EXPECT_FALSE(analysis.side2Closed);
}

// Rails of three pieces each, whose inner vertices the analysis couples
// itself: the user's lines keep their points.
TEST_F(BlendCouplingInitialiseTest, RailsOfSeveralPiecesKeepTheUsersLines) {
    for (int side = 0; side < 2; ++side) {
        const double x = side == 0 ? 0.0 : 20.0;
        ON_PolyCurve rail;
        for (int i = 0; i < 3; ++i) {
            rail.Append(new ON_LineCurve(ON_3dPoint(x, 20.0 * i, 0), ON_3dPoint(x, 20.0 * (i + 1), 0)));
        }
        Input(side == 0 ? u"Edge1Input" : u"Edge2Input")
            ->SetFeatureInfos({HevKrFeatureInfo::FromObject(Doc()->AddCurveObject(rail))});
    }
    m_op->GetParameterList()->SetBool(HevKrWString(u"ManualCoupling"), true);
    AddLine(15.0, 0.0);
    AddLine(45.0, 0.0);
    RynBlendAnalysis analysis;
    Initialise(false, analysis);
    ASSERT_EQ(Array().GetCount(), 2);
    EXPECT_LT(Point(0, 0).DistanceTo(Krx3DPoint(0, 15, 0)), 1e-9);
    EXPECT_LT(Point(1, 1).DistanceTo(Krx3DPoint(20, 45, 0)), 1e-9);
}

// Suppressed manual coupling: the operator couples automatically and the
// lines are left as they are.
TEST_F(BlendCouplingInitialiseTest, SuppressedManualCouplingLeavesTheLinesAlone) {
    m_op->GetParameterList()->SetBool(HevKrWString(u"ManualCoupling"), true);
    AddLine(15.0, 0.125);
    RynBlendAnalysis analysis;
    Initialise(true, analysis);
    ASSERT_EQ(Array().GetCount(), 1);
    EXPECT_DOUBLE_EQ(Element(0)->GetDouble(HevKrWString(u"ChordalParameter1")), 0.125);
    ASSERT_NE(m_op->GetTopBlendOperator(), nullptr);
    EXPECT_EQ(m_op->GetTopBlendOperator()->automaticCoupling, 1);
    EXPECT_EQ(m_op->GetTopBlendOperator()->couplingMode, 2);
}

// The analysis with both sides left open suggests the sides' senses, and
// they are the ones a build needs: the plates' cross sections turn over
// with Plate2's sense as it comes, so the build gives a blend with the
// suggested senses and none with side 2's turned back. Both plates carry
// their support, so the agreement of the segments decides. The senses turn
// the cross sections, not the faces: which way the new blend faces is its
// orientation reference's matter.
TEST_F(BlendCouplingInitialiseTest, OpenSensesAreSuggestedAsTheBuildNeedsThem) {
    HevKrParList* list = m_op->GetParameterList();
    list->SetInt(HevKrWString(u"Edge1Continuity"), 2);
    list->SetInt(HevKrWString(u"Edge2Continuity"), 2);
    for (int continuity : {1, 2}) {
        SCOPED_TRACE(continuity);
        RynBlendAnalysis analysis;
        analysis.invertSign1 = 0;
        analysis.invertSign2 = 0;
        analysis.blendMode1 = -1;
        analysis.blendMode2 = -1;
        analysis.tensionMode = -1;
        KrxCouplingData data;
        m_op->InitialiseBlend(m_supports[0], m_supports[1], HevKrRefPtr<HevKrTopObject>(),
                              HevKrRefPtr<HevKrTopObject>(), 0, 2, 0.0872664626, continuity, continuity, false,
                              analysis, data, false);
        EXPECT_EQ(analysis.invertSign1, 1);
        EXPECT_EQ(analysis.invertSign2, -1);
        ASSERT_NE(m_op->GetTopBlendOperator(), nullptr);
        EXPECT_EQ(m_op->GetTopBlendOperator()->inversion1, 1);
        EXPECT_EQ(m_op->GetTopBlendOperator()->inversion2, -1);
    }
    struct Case {
        bool invert2;
        bool built;
    };
    m_op->SetJournal(HevKrMakeRef<HevKrJournal>());
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.invert2);
        list->SetBool(HevKrWString(u"Invert1"), false);
        list->SetBool(HevKrWString(u"Invert2"), c.invert2);
        const int code = m_op->Execute(0);
        EXPECT_EQ(code == 0, c.built) << code;
        EXPECT_EQ(bool(m_op->GetResult()), c.built);
        if (c.built) {
            // A new blend has no earlier result to orient after: it faces
            // the way both plates do (Plate1's normal +z, Plate2's
            // (-sin 30, 0, cos 30)), so the normals run on across the rails.
            HevKrRefPtr<HevKrTopBody> body(m_op->GetResult());
            ASSERT_TRUE(body);
            Krx3DPoint middle;
            Krx3DVector normal;
            body->GetMidPoint(middle, normal);
            const double a = 30.0 * ON_PI / 180.0;
            EXPECT_GT(normal.Dot(Krx3DVector(0, 0, 1)), 0.0);
            EXPECT_GT(normal.Dot(Krx3DVector(-std::sin(a), 0, std::cos(a))), 0.0);
        }
    }
}

}  // namespace
