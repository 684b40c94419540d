// A box's corner rounded top first by two fillet features in a row, as the
// dialog builds them: the first fillets the top (z = h over [0, a] x
// [0, b]) against the two joined sides (y = b and x = a) at rt; its result,
// saved in the document, is the support of the second, which rounds the
// upright edge at ru.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "features/surface/RynFilletOperator.h"
#include "features/surface/tests/FilletFeatureFixture.h"
#include "framework/HevKrGlobalOptions.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/features/HevKrPartDocument.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "operators/fillet/tests/FilletShapeFigures.h"
#include "platform/host/algorithms/rhino_algorithms.h"
#include "platform/host/document/rhinoSdkObject.h"

namespace {

class FilletBoxCornerTopFirst : public fillet_feature_test::FilletFeatureDocumentTest {
protected:
    void SetUp() override {
        FilletFeatureDocumentTest::SetUp();
        m_creation = HevKrGlobalOptions::Instance()->GetOption(HevKrWString(u"HevKrFeatureCreationMode"));
        ASSERT_TRUE(m_creation);
        m_previous = m_creation->GetInt();
        m_creation->SetInt(2);
    }

    // The corner of a box: the top z = h over [0, a] x [0, b] (normal -z)
    // and the sides y = b and x = a, h high, joined along x = a, y = b
    // (normals into the box), each its own object.
    bool AddCorner(double a, double b, double h) {
        const ON_3dVector ex(1, 0, 0), ey(0, 1, 0), ez(0, 0, 1);
        const auto rectangle = [](const ON_Plane& plane, double u, double v) {
            ON_PlaneSurface s(plane);
            s.SetExtents(0, ON_Interval(0.0, u), true);
            s.SetExtents(1, ON_Interval(0.0, v), true);
            return s;
        };
        ON_Brep top, sideY, sideX;
        if (!top.NewFace(rectangle(ON_Plane(ON_3dPoint(0, 0, h), ey, ex), b, a)) ||
            !sideY.NewFace(rectangle(ON_Plane(ON_3dPoint(0, b, 0), ex, ez), a, h)) ||
            !sideX.NewFace(rectangle(ON_Plane(ON_3dPoint(a, 0, 0), ez, ey), h, b))) {
            return false;
        }
        ON_SimpleArray<ON_Brep*> pieces;
        pieces.Append(&sideY);
        pieces.Append(&sideX);
        ON_Brep* sides = RhinoJoinBreps(pieces, 0.001);
        if (sides == nullptr) return false;
        ON_3dmObjectAttributes attrs;
        attrs.SetName(ON_wString(u"Sides"), true);
        m_sides = Doc()->AddBrepObject(*sides, &attrs);
        delete sides;
        attrs.SetName(ON_wString(u"Top"), true);
        m_top = Doc()->AddBrepObject(top, &attrs);
        return m_top != nullptr && m_sides != nullptr;
    }
    void TearDown() override {
        if (m_creation) m_creation->SetInt(m_previous);
        FilletFeatureDocumentTest::TearDown();
    }

    static int Build(const HevKrRefPtr<HevKrFeatureInfo>& surface1,
                     const std::vector<HevKrRefPtr<HevKrFeatureInfo>>& surface2, const Krx3DPoint* pick1,
                     const Krx3DPoint* pick2, double radius, int continuity,
                     HevKrTopFilletOperator::ObjectHolder& result) {
        HevKrRefPtr<RynFilletOperator220> op = MakeFilletOperator220(0);
        HevKrRefPtr<HevKrParList> list;
        op->CreateParameterList(list);
        op->SetParameterList(list);
        op->FindInput(u"Surface1")->SetFeatureInfos({surface1});
        op->FindInput(u"Surface2")->SetFeatureInfos(surface2);
        if (pick1) op->FindInput(u"Surface1")->SetItemPickPoint(*pick1, 0);
        if (pick2) op->FindInput(u"Surface2")->SetItemPickPoint(*pick2, 0);
        list->SetDouble(HevKrWString(u"Radius"), radius);
        list->SetDouble(HevKrWString(u"Radius2"), radius);
        list->SetInt(HevKrWString(u"Continuity"), continuity);
        list->SetInt(HevKrWString(u"Continuity2"), continuity);
        // The dialog keeps the piece nearest to the picks where a result
        // comes in pieces.
        list->SetInt(HevKrWString(u"DomainIndicator"), 1);
        const int answer = fillet_feature_test::BuildOnce(*op);
        result = HevKrTopFilletOperator::ObjectHolder();
        // The feature's own result, as the document keeps it (the faces of
        // the supports' objects the fillet did not touch joined to it).
        if (op->GetResult()) {
            result = op->GetResult();
        } else if (HevKrTopFilletOperator* top = op->GetTopFilletOperator()) {
            top->GetResult(result);
        }
        return answer;
    }

    const CRhinoObject* m_top = nullptr;
    const CRhinoObject* m_sides = nullptr;
    HevKrRefPtr<HevKrParUIValue> m_creation;
    int m_previous = 0;
};

// The upright edge rounded after the top (the sides picked for it as one
// object or face by face), the first result picked whole at a point on
// each side as the dialog takes a pick on an object. Whatever
// the build answers, a refusal keeps nothing and says why, and a result is
// one valid shell whose free edges all lie on the box's limits x, y or
// z = 0 (measured by OpenCASCADE).
TEST_F(FilletBoxCornerTopFirst, TheUprightAfterTheTopIsOneShellOnTheLimitsOrRefused) {
    struct Case {
        double a, b, h, rt, ru;
        int continuity;
    };
    const Case cases[] = {{30, 50, 25, 3, 3.6, 2}, {40, 40, 40, 3, 3.6, 2}, {30, 50, 25, 3, 3, 2},
                          {30, 50, 25, 3, 3.6, 1}, {60, 40, 30, 5, 4, 2},   {20, 30, 20, 2, 3, 1},
                          {40, 40, 40, 2, 2, 1},   {40, 40, 40, 5, 5, 1},   {40, 40, 40, 5, 4, 1},
                          {40, 40, 40, 8, 8, 1},   {60, 45, 35, 6, 3.5, 1}};
    // The sides picked as the one object they form, or face by face.
    const auto walls = [&](bool faces) -> std::vector<HevKrRefPtr<HevKrFeatureInfo>> {
        if (!faces) return {HevKrFeatureInfo::FromObject(m_sides)};
        return {HevKrFeatureInfo::FromComponent(m_sides, ON_COMPONENT_INDEX(ON_COMPONENT_INDEX::brep_face, 0)),
                HevKrFeatureInfo::FromComponent(m_sides, ON_COMPONENT_INDEX(ON_COMPONENT_INDEX::brep_face, 1))};
    };
    for (const Case& c : cases) {
        for (const bool facesPicked : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << c.a << " x " << c.b << " x " << c.h << ", top " << c.rt << ", upright " << c.ru
                         << ", continuity " << c.continuity << (facesPicked ? ", sides picked face by face" : ""));
            ASSERT_TRUE(AddCorner(c.a, c.b, c.h));
            HevKrErrorMsgHandler::Instance()->ClearMessages();
            HevKrTopFilletOperator::ObjectHolder first;
            ASSERT_EQ(
                Build(HevKrFeatureInfo::FromComponent(m_top, ON_COMPONENT_INDEX(ON_COMPONENT_INDEX::brep_face, 0)),
                      walls(facesPicked), nullptr, nullptr, c.rt, c.continuity, first),
                0)
                << fillet_feature_test::PostedMessages();
            HevKrRefPtr<HevKrFeatureInfo> stored;
            ASSERT_TRUE(HevKrPartDocument::GetCurrent()->SaveResult(first.Get(), stored, 0, HevKrWString(u"Fillet")));
            const CRhinoObject* object = stored->GetObject();
            HevKrErrorMsgHandler::Instance()->ClearMessages();
            const Krx3DPoint p1(c.a / 2, c.b, 0.4 * c.h), p2(c.a, c.b / 2, 0.4 * c.h);
            HevKrTopFilletOperator::ObjectHolder result;
            const int answer = Build(HevKrFeatureInfo::FromObject(object), {HevKrFeatureInfo::FromObject(object)}, &p1,
                                     &p2, c.ru, c.continuity, result);
            const std::string said = fillet_feature_test::PostedMessages();
            const fillet_figures::Figures f = fillet_figures::FiguresOf(result);
            std::printf(
                "%g x %g x %g top %g upright %g c%d%s: answer %d, %zu faces, %d "
                "shells, valid %d; said:%s\n",
                c.a, c.b, c.h, c.rt, c.ru, c.continuity, facesPicked ? " (faces)" : "", answer, f.areas.size(),
                f.shells, int(f.valid), said.c_str());
            if (answer != 0) {
                EXPECT_FALSE(result);
                EXPECT_FALSE(said.empty());
                continue;
            }
            EXPECT_TRUE(f.valid);
            EXPECT_EQ(f.shells, 1);
            for (const gp_Pnt& m : f.freeMiddles) {
                EXPECT_TRUE(std::fabs(m.X()) < 1e-3 || std::fabs(m.Y()) < 1e-3 || std::fabs(m.Z()) < 1e-3)
                    << "a free edge at " << m.X() << " " << m.Y() << " " << m.Z();
            }
        }
    }
}

}  // namespace
