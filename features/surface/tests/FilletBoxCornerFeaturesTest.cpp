// The three edges of a box's corner rounded by two fillet features in a row,
// each built as the feature builds (its own defaults for the domain, the
// ends and the rest): on the demo's box corner (the top z = 40 over
// [0, 40]^2, the sides y = 40 and x = 40 joined along their upright edge),
// the first feature fillets the upright edge between the sides' two faces at
// ru; its result, saved in the document, is the second support of the second
// feature, which fillets the top against it at rt. The second result is
// measured by OpenCASCADE against the closed form: one valid shell, each
// side the rectangle (40 - ru)(40 - rt), the top the square (40 - rt)^2 less
// (ru - rt)^2 (1 - pi / 4) where the ball rolls round the upright fillet
// (ru > rt), the free boundary 4 (40 - rt) + 2 (40 - ru) + pi rt + pi ru / 2,
// every free edge on x, y or z = 0, the faces tangent across every seam
// (measured densely on each shared edge), and no message of a fillet in
// pieces or of a failed transition to a support.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include <Geom2d_Curve.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>

#include "features/surface/RynFilletOperator.h"
#include "features/surface/tests/FilletFeatureFixture.h"
#include "framework/HevKrGlobalOptions.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/features/HevKrPartDocument.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "operators/fillet/tests/FilletShapeFigures.h"
#include "platform/host/document/rhinoSdkObject.h"
#include "testing/demo/OrvaneDemoModel.h"

namespace {

constexpr double kBoxSide = 40.0;
constexpr double kBoxCornerPi = 3.14159265358979323846;

// The largest angle between the normals of the two faces along every edge
// they share in the shape (41 points per edge, each face's own normal at
// the edge's curve on it), in degrees; the tangent planes meet there.
double LargestAngleAcrossEdges(const TopoDS_Shape& shape, gp_Pnt& where) {
    TopTools_IndexedDataMapOfShapeListOfShape owners;
    TopExp::MapShapesAndAncestors(shape, TopAbs_EDGE, TopAbs_FACE, owners);
    double largest = 0.0;
    for (int i = 1; i <= owners.Extent(); ++i) {
        if (owners(i).Extent() != 2) continue;
        const TopoDS_Edge edge = TopoDS::Edge(owners.FindKey(i));
        if (BRep_Tool::Degenerated(edge)) continue;
        const TopoDS_Face a = TopoDS::Face(owners(i).First()), b = TopoDS::Face(owners(i).Last());
        double fa, la, fb, lb;
        const Handle(Geom2d_Curve) ca = BRep_Tool::CurveOnSurface(edge, a, fa, la);
        const Handle(Geom2d_Curve) cb = BRep_Tool::CurveOnSurface(edge, b, fb, lb);
        if (ca.IsNull() || cb.IsNull()) continue;
        const BRepAdaptor_Surface sa(a), sb(b);
        for (int k = 0; k <= 40; ++k) {
            const gp_Pnt2d pa = ca->Value(fa + (la - fa) * k / 40.0), pb = cb->Value(fb + (lb - fb) * k / 40.0);
            gp_Pnt p, q;
            gp_Dir na, nb;
            if (!fillet_figures::FaceNormal(sa, a, pa.X(), pa.Y(), p, na) ||
                !fillet_figures::FaceNormal(sb, b, pb.X(), pb.Y(), q, nb)) {
                continue;
            }
            const double angle = std::acos(std::min(1.0, std::fabs(na.Dot(nb)))) * 180.0 / kBoxCornerPi;
            if (angle > largest) largest = angle, where = p;
        }
    }
    return largest;
}

class FilletBoxCornerFeatures : public fillet_feature_test::FilletFeatureDocumentTest {
protected:
    void SetUp() override {
        FilletFeatureDocumentTest::SetUp();
        // Parametric features, as a designer working with features has them:
        // the supports are not modified in place.
        m_creation = HevKrGlobalOptions::Instance()->GetOption(HevKrWString(u"HevKrFeatureCreationMode"));
        ASSERT_TRUE(m_creation);
        m_previous = m_creation->GetInt();
        m_creation->SetInt(2);
        std::string error;
        ASSERT_TRUE(orvane_demo::BuildBoxCornerDocument(*Doc(), &error)) << error;
        for (const CRhinoObject* object : Doc()->ObjectTable()) {
            if (object == nullptr || object->IsDeleted()) continue;
            const ON_wString& name = object->Attributes().Name();
            if (name == ON_wString(u"Top")) m_top = object;
            if (name == ON_wString(u"Sides")) m_sides = object;
        }
        ASSERT_NE(m_top, nullptr);
        ASSERT_NE(m_sides, nullptr);
    }
    void TearDown() override {
        if (m_creation) m_creation->SetInt(m_previous);
        FilletFeatureDocumentTest::TearDown();
    }

    // A fillet feature between the references at the radius and
    // continuity, built once; its answer and its joined result.
    static int Build(const HevKrRefPtr<HevKrFeatureInfo>& surface1, const HevKrRefPtr<HevKrFeatureInfo>& surface2,
                     double radius, int continuity, HevKrTopFilletOperator::ObjectHolder& result) {
        HevKrRefPtr<RynFilletOperator220> op = MakeFilletOperator220(0);
        HevKrRefPtr<HevKrParList> list;
        op->CreateParameterList(list);
        op->SetParameterList(list);
        op->FindInput(u"Surface1")->SetFeatureInfos({surface1});
        op->FindInput(u"Surface2")->SetFeatureInfos({surface2});
        list->SetDouble(HevKrWString(u"Radius"), radius);
        list->SetDouble(HevKrWString(u"Radius2"), radius);
        list->SetInt(HevKrWString(u"Continuity"), continuity);
        list->SetInt(HevKrWString(u"Continuity2"), continuity);
        const int answer = fillet_feature_test::BuildOnce(*op);
        result = HevKrTopFilletOperator::ObjectHolder();
        if (HevKrTopFilletOperator* top = op->GetTopFilletOperator()) top->GetResult(result);
        return answer;
    }

    const CRhinoObject* m_top = nullptr;
    const CRhinoObject* m_sides = nullptr;
    HevKrRefPtr<HevKrParUIValue> m_creation;
    int m_previous = 0;
};

struct BoxCornerCase {
    double ru, rt;
    int continuity;  // of both features
};

TEST_F(FilletBoxCornerFeatures, TheTopAgainstTheFirstFeaturesResultIsOneShellWithTheClosedFormFaces) {
    const BoxCornerCase cases[] = {{2, 2, 1}, {3, 3, 1}, {4, 4, 1}, {5, 5, 1},   {6, 6, 1},   {8, 8, 1},
                                   {6, 2, 1}, {5, 3, 1}, {2, 6, 1}, {1, 4, 1},   {3, 5, 1},   {6, 5.9, 1},
                                   {6, 6.1, 1}};
    for (const BoxCornerCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "upright " << c.ru << ", top " << c.rt << ", continuity " << c.continuity);
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        HevKrTopFilletOperator::ObjectHolder upright;
        const int first = Build(HevKrFeatureInfo::FromComponent(m_sides, ON_COMPONENT_INDEX(ON_COMPONENT_INDEX::brep_face, 0)),
                                HevKrFeatureInfo::FromComponent(m_sides, ON_COMPONENT_INDEX(ON_COMPONENT_INDEX::brep_face, 1)),
                                c.ru, c.continuity, upright);
        ASSERT_EQ(first, 0) << "messages:" << fillet_feature_test::PostedMessages();
        ASSERT_TRUE(upright);
        HevKrRefPtr<HevKrFeatureInfo> stored;
        ASSERT_TRUE(HevKrPartDocument::GetCurrent()->SaveResult(upright.Get(), stored, 0, HevKrWString(u"Fillet")));
        ASSERT_TRUE(stored && stored->GetObject() != nullptr);

        HevKrErrorMsgHandler::Instance()->ClearMessages();
        HevKrTopFilletOperator::ObjectHolder result;
        const int second = Build(HevKrFeatureInfo::FromObject(m_top), HevKrFeatureInfo::FromObject(stored->GetObject()),
                                 c.rt, c.continuity, result);
        const std::string said = fillet_feature_test::PostedMessages();
        ASSERT_EQ(second, 0) << "messages:" << said;
        EXPECT_EQ(said.find("MoreThanOneDomainInResult"), std::string::npos) << said;
        EXPECT_EQ(said.find("MultipleDomainBodyCreated"), std::string::npos) << said;
        // Tangent to its supports as measured below: no transition to a
        // support reported as failed (at equal radii the corner patch
        // closes over a pole on the top).
        EXPECT_EQ(said.find("NormalTransitionToSupportFailed"), std::string::npos) << said;
        // Nor between the fillet's own faces: at equal radii the ball's
        // octant meets its strips within the normal tolerance.
        EXPECT_EQ(said.find("NormalTransitionFailed"), std::string::npos) << said;
        const fillet_figures::Figures f = fillet_figures::FiguresOf(result);
        const auto onTop = [](const gp_Pnt& p) { return std::fabs(p.Z() - kBoxSide) < 1e-6; };
        const auto onX = [](const gp_Pnt& p) { return std::fabs(p.X() - kBoxSide) < 1e-6; };
        const auto onY = [](const gp_Pnt& p) { return std::fabs(p.Y() - kBoxSide) < 1e-6; };
        const double d = std::max(0.0, c.ru - c.rt);
        const double topArea = (kBoxSide - c.rt) * (kBoxSide - c.rt) - d * d * (1.0 - kBoxCornerPi / 4.0);
        const double sideArea = (kBoxSide - c.ru) * (kBoxSide - c.rt);
        const double freeBoundary = 4.0 * (kBoxSide - c.rt) + 2.0 * (kBoxSide - c.ru) + kBoxCornerPi * c.rt + kBoxCornerPi * c.ru / 2.0;
        std::printf("upright %g, top %g: %zu faces, %d shell(s), valid %d; top %.3f (%.3f), sides %.3f / %.3f (%.3f), "
                    "free %.3f (%.3f); messages:%s\n",
                    c.ru, c.rt, f.areas.size(), f.shells, int(f.valid), fillet_figures::AreaWhere(f, onTop), topArea,
                    fillet_figures::AreaWhere(f, onX), fillet_figures::AreaWhere(f, onY), sideArea, f.freeBoundary,
                    freeBoundary, said.c_str());
        gp_Pnt where;
        const double angle = LargestAngleAcrossEdges(f.shape, where);
        std::printf("  largest angle across the seams %.4f deg at %.3f %.3f %.3f\n", angle, where.X(), where.Y(),
                    where.Z());
        EXPECT_TRUE(f.valid);
        EXPECT_EQ(f.shells, 1);
        // Tangent across every seam of the shell, within the feature's
        // normal tolerance (half a degree).
        EXPECT_LT(angle, 0.5);
        EXPECT_NEAR(fillet_figures::AreaWhere(f, onTop), topArea, 1e-3 * topArea);
        EXPECT_NEAR(fillet_figures::AreaWhere(f, onX), sideArea, 1e-3 * sideArea);
        EXPECT_NEAR(fillet_figures::AreaWhere(f, onY), sideArea, 1e-3 * sideArea);
        EXPECT_NEAR(f.freeBoundary, freeBoundary, 1e-3 * freeBoundary);
        for (const gp_Pnt& m : f.freeMiddles) {
            EXPECT_TRUE(std::fabs(m.X()) < 1e-3 || std::fabs(m.Y()) < 1e-3 || std::fabs(m.Z()) < 1e-3)
                << "a free edge at " << m.X() << " " << m.Y() << " " << m.Z();
        }
    }
}

// Both features at the dialog's default continuity (2): the corner is
// built as one valid shell whichever edge is tighter, tangent across every
// seam, every free edge on x, y or z = 0; with the upright not wider than
// the top, the top and the sides in closed form, their contacts where a curvature-continuous
// section leaves a right angle, 1.5 r from the edge: the top
// (40 - 1.5 rt)^2, the sides (40 - 1.5 ru)(40 - 1.5 rt). After an upright
// feature at tangent continuity (its fillet meeting the sides with a jump
// in curvature) the top at curvature continuity cannot meet both and is
// refused, naming that corner and tangent continuity, nothing handed out.
TEST_F(FilletBoxCornerFeatures, AtTheDefaultContinuityATighterUprightIsOneShellOrRefusedAfterATangentOne) {
    struct Case {
        double ru, rt;
        int uprightContinuity;
    };
    const Case cases[] = {{5, 5, 2}, {3, 3, 2}, {6, 3, 2}, {2, 6, 2}, {1, 4, 2}, {3, 5, 2}, {2, 6, 1}, {1, 4, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "upright " << c.ru << " at continuity " << c.uprightContinuity << ", top "
                                        << c.rt);
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        HevKrTopFilletOperator::ObjectHolder upright;
        ASSERT_EQ(Build(HevKrFeatureInfo::FromComponent(m_sides, ON_COMPONENT_INDEX(ON_COMPONENT_INDEX::brep_face, 0)),
                        HevKrFeatureInfo::FromComponent(m_sides, ON_COMPONENT_INDEX(ON_COMPONENT_INDEX::brep_face, 1)),
                        c.ru, c.uprightContinuity, upright),
                  0);
        HevKrRefPtr<HevKrFeatureInfo> stored;
        ASSERT_TRUE(HevKrPartDocument::GetCurrent()->SaveResult(upright.Get(), stored, 0, HevKrWString(u"Fillet")));
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        HevKrTopFilletOperator::ObjectHolder result;
        const int second = Build(HevKrFeatureInfo::FromObject(m_top), HevKrFeatureInfo::FromObject(stored->GetObject()),
                                 c.rt, 2, result);
        const std::string said = fillet_feature_test::PostedMessages();
        if (c.uprightContinuity == 1) {
            EXPECT_NE(second, 0);
            EXPECT_NE(said.find("FilletCornerAtRoundedEdgeNeedsTangency"), std::string::npos) << said;
            EXPECT_FALSE(result);
            continue;
        }
        ASSERT_EQ(second, 0) << "messages:" << said;
        EXPECT_EQ(said.find("MoreThanOneDomainInResult"), std::string::npos) << said;
        EXPECT_EQ(said.find("NormalTransitionFailed"), std::string::npos) << said;
        const fillet_figures::Figures f = fillet_figures::FiguresOf(result);
        EXPECT_TRUE(f.valid);
        EXPECT_EQ(f.shells, 1);
        gp_Pnt where;
        EXPECT_LT(LargestAngleAcrossEdges(f.shape, where), 0.5);
        for (const gp_Pnt& m : f.freeMiddles) {
            EXPECT_TRUE(std::fabs(m.X()) < 1e-3 || std::fabs(m.Y()) < 1e-3 || std::fabs(m.Z()) < 1e-3)
                << "a free edge at " << m.X() << " " << m.Y() << " " << m.Z();
        }
        if (!(c.ru <= c.rt)) continue;
        const auto onTop = [](const gp_Pnt& p) { return std::fabs(p.Z() - kBoxSide) < 1e-6; };
        const auto onX = [](const gp_Pnt& p) { return std::fabs(p.X() - kBoxSide) < 1e-6; };
        const auto onY = [](const gp_Pnt& p) { return std::fabs(p.Y() - kBoxSide) < 1e-6; };
        const double topArea = (kBoxSide - 1.5 * c.rt) * (kBoxSide - 1.5 * c.rt);
        const double sideArea = (kBoxSide - 1.5 * c.ru) * (kBoxSide - 1.5 * c.rt);
        std::printf("continuity 2, upright %g, top %g: %zu faces, top %.3f (%.3f), sides %.3f / %.3f (%.3f)\n", c.ru,
                    c.rt, f.areas.size(), fillet_figures::AreaWhere(f, onTop), topArea,
                    fillet_figures::AreaWhere(f, onX), fillet_figures::AreaWhere(f, onY), sideArea);
        EXPECT_NEAR(fillet_figures::AreaWhere(f, onTop), topArea, 1e-3 * topArea);
        EXPECT_NEAR(fillet_figures::AreaWhere(f, onX), sideArea, 1e-3 * sideArea);
        EXPECT_NEAR(fillet_figures::AreaWhere(f, onY), sideArea, 1e-3 * sideArea);
    }
}

}  // namespace
