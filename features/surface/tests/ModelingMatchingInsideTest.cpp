// Inside matchings of the control-point modelling: a wall whose lower
// boundary hovers above a floor patch is matched onto the floor's inside and
// the floor is trimmed back at the matched boundary once; a trim that cannot
// split the floor posts "TrimError" and keeps the inside settings.
#include "features/surface/tests/ModelingMatchingTestSupport.h"

#include "framework/HevKrErrorMessage.h"
#include "model/document/HevKrMessageFile.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <GeomAPI_ProjectPointOnSurf.hxx>

namespace {

using namespace ModelingMatchingTest;

// The floor: x in [0, 10], y in [-6, 6], a gentle bump.
HevKrRefPtr<KrxNurbsDiPar> InsideFloor() {
    auto s = HevKrMakeRef<KrxNurbsDiPar>(Knots(4, 4), Knots(4, 4), 3, false);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            const double x = 10.0 * i / 3.0, y = -6.0 + 12.0 * j / 3.0;
            s->SetControlPoint(i, j, Krx3DPoint(x, y, 0.01 * x - 0.005 * y * y));
        }
    return s;
}

// The wall: its V-start side runs over the floor along y = 0.5 from x = x0
// to x = x1, 0.3 above it, leaning over the half y > 0 as it rises.
HevKrRefPtr<KrxNurbsDiPar> InsideWall(double x0, double x1) {
    auto s = HevKrMakeRef<KrxNurbsDiPar>(Knots(4, 5), Knots(4, 5), 3, false);
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) {
            const double x = x0 + (x1 - x0) * i / 4.0, h = 5.0 * j / 4.0;
            s->SetControlPoint(i, j, Krx3DPoint(x, 0.5 + 0.6 * h, 0.3 + h + 0.01 * x));
        }
    return s;
}

class ModelingMatchingInsideTest : public Fixture {
protected:
    void SetUpInside(double x0, double x1, int trim) {
        floor = InsideFloor();
        wall = InsideWall(x0, x1);
        CRhinoObject* wallObject = AddSurface(wall);
        CRhinoObject* floorObject = AddSurface(floor);
        ASSERT_NE(wallObject, nullptr);
        ASSERT_NE(floorObject, nullptr);
        element = AddMatching(wallObject, floorObject, 0);
        element->SetBool(HevKrWString(u"MatchInside"), true);
        element->SetInt(HevKrWString(u"MatchInsideTrim"), trim);
        element->SetInt(HevKrWString(u"MatchSurfaceEdge"), 1);
        // Projected straight down onto the floor.
        HevKrParValueAccess(List(), HevKrWString(u"Direction")).SetAxis(Krx3DPoint(), Krx3DVector(0, 0, -1));
        op->Refresh(false);
        HevKrErrorMsgHandler::Instance()->ClearMessages();
    }
    void TearDown() override {
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        Fixture::TearDown();
    }

    // Action code 4 in the mode that keeps the queued messages.
    void RunQuietly() {
        List()->SetInt(HevKrWString(u"CurrentMatching"), 0);
        List()->SetInt(HevKrWString(u"OperatorType"), 4);
        op->RunDatumAction(1);
    }

    static int CountTrimErrors() {
        std::vector<HevKrRefPtr<HevKrErrorMessage>> messages;
        HevKrErrorMsgHandler::Instance()->CollectMessages(0, messages);
        int count = 0;
        for (const auto& m : messages) {
            if (m && std::string(m->GetId()) == "TrimError") {
                EXPECT_EQ(std::string(m->GetGroup()), "ZorModelingCmdDlgWnd");
                EXPECT_EQ(m->GetKind(), 3);
                ++count;
            }
        }
        return count;
    }

    // Largest distance of the wall's V-start side (9 samples) from the
    // floor, on the border's conversion of the floor.
    double SideOnFloor() const {
        const Handle(Geom_Surface) F = Twin(floor);
        const HevKrRefPtr<KrxNurbsDiPar> w = op->GetSlotSurface(0);
        double worst = 0.0;
        for (int i = 0; i <= 8; ++i) {
            const double uv[2] = {w->GetStartU() + (w->GetEndU() - w->GetStartU()) * i / 8.0, w->GetStartV()};
            Krx3DPoint p;
            w->EvaluatePointTo(uv, p);
            GeomAPI_ProjectPointOnSurf foot(gp_Pnt(p[0], p[1], p[2]), F);
            worst = std::max(worst, foot.NbPoints() > 0 ? foot.LowerDistance() : 1e9);
        }
        return worst;
    }

    HevKrRefPtr<HevKrTopFace> FloorFace() const {
        auto* body = dynamic_cast<HevKrTopBody*>(op->GetSlotBody(1).Get());
        std::vector<HevKrRefPtr<HevKrTopFace>> faces;
        if (body != nullptr) body->GetFaces(faces);
        return faces.size() == 1 ? faces[0] : HevKrRefPtr<HevKrTopFace>();
    }

    // Distance from the floor point over (x, y) to the floor slot's face.
    double FromFloorFace(double x, double y) const {
        const double uv[2] = {x / 10.0, (y + 6.0) / 12.0};
        Krx3DPoint p;
        floor->EvaluatePointTo(uv, p);
        return FloorFace()->ClosestPoint(p);
    }

    HevKrRefPtr<KrxNurbsDiPar> floor, wall;
    HevKrRefPtr<HevKrParList> element;
};

// The wall spans the floor from edge to edge: its matched boundary splits
// the floor, and the half away from the wall (the wall leans over y > 0)
// stays. The inside settings are one-shot: a second run does not trim again.
TEST_F(ModelingMatchingInsideTest, TheReferenceIsTrimmedBackOnceAtTheMatchedBoundary) {
    SetUpInside(0.0, 10.0, 1);
    ASSERT_GT(SideOnFloor(), 0.2);
    RunQuietly();
    EXPECT_EQ(CountTrimErrors(), 0);
    EXPECT_LT(SideOnFloor(), 0.01);
    EXPECT_FALSE(element->GetBool(HevKrWString(u"MatchInside")));
    EXPECT_EQ(element->GetInt(HevKrWString(u"MatchInsideTrim")), 0);
    // The floor keeps its surface and gets a trim.
    EXPECT_TRUE(op->GetSlotSurface(1)->IsEqual(*floor, 1e-12));
    HevKrRefPtr<HevKrTopFace> face = FloorFace();
    ASSERT_TRUE(face);
    EXPECT_FALSE(face->IsUntrimmed(true, 0.001));
    EXPECT_LT(FromFloorFace(5.0, -3.0), 1e-6);
    EXPECT_GT(FromFloorFace(5.0, 3.0), 1.0);

    const HevKrTopObject* trimmed = op->GetSlotBody(1).Get();
    RunQuietly();
    EXPECT_EQ(op->GetSlotBody(1).Get(), trimmed);
    EXPECT_EQ(CountTrimErrors(), 0);
    EXPECT_LT(SideOnFloor(), 0.01);
}

// A short wall in the middle of the floor cannot split it: the wall keeps
// its matched shape, the floor stays whole and the inside settings stay on.
TEST_F(ModelingMatchingInsideTest, ATrimThatCannotSplitTheReferencePostsTrimError) {
    SetUpInside(4.0, 6.0, 1);
    RunQuietly();
    EXPECT_EQ(CountTrimErrors(), 1);
    EXPECT_FALSE(op->GetSlotSurface(0)->IsEqual(*wall, 1e-9));
    EXPECT_LT(SideOnFloor(), 0.01);
    EXPECT_TRUE(op->GetSlotSurface(1)->IsEqual(*floor, 1e-12));
    ASSERT_TRUE(FloorFace());
    EXPECT_TRUE(FloorFace()->IsUntrimmed(true, 0.001));
    EXPECT_TRUE(element->GetBool(HevKrWString(u"MatchInside")));
    EXPECT_EQ(element->GetInt(HevKrWString(u"MatchInsideTrim")), 1);
}

// Without a trim request an inside matching leaves the reference alone.
TEST_F(ModelingMatchingInsideTest, WithoutATrimTheReferenceStaysWhole) {
    SetUpInside(0.0, 10.0, 0);
    RunQuietly();
    EXPECT_EQ(CountTrimErrors(), 0);
    EXPECT_LT(SideOnFloor(), 0.01);
    EXPECT_TRUE(FloorFace()->IsUntrimmed(true, 0.001));
    EXPECT_TRUE(element->GetBool(HevKrWString(u"MatchInside")));
}

// Every key the matchings post has a text in both languages.
TEST(ModelingMatchingMessages, TrimErrorHasItsTextInEnglishAndGerman) {
    const char* data = std::getenv("ORVANE_TEST_DATA");
    const std::filesystem::path tests =
        data != nullptr ? std::filesystem::path(data).parent_path() : std::filesystem::path(__FILE__).parent_path();
    const std::filesystem::path folder = tests / ".." / ".." / ".." / "Resources" / "NlsFiles";
    for (const char* language : {"english", "german"}) {
        const HevKrNlsTable table = LoadNlsFile(folder / language / "ZorModelingCmdDlgWnd.ZorNls");
        const auto found = table.find("TrimError");
        ASSERT_NE(found, table.end()) << language;
        EXPECT_GT(found->second.GetLength(), 20) << language;
    }
}

}  // namespace
