// A matching the edge matching cannot bring within its tolerances, through
// the control-point modelling operator: the reference is creased across its
// edge (a tent z = 0.3 |x - 5|, its normals 33 degrees apart on either side
// of the crease), so no smooth patch meets its tangent planes within half a
// degree however many control points it gets along the side. The command
// keeps the surface as it was and tells the designer how far it stayed; a
// reference without the crease is matched without a word.
#include "features/surface/tests/ModelingMatchingTestSupport.h"

#include "framework/HevKrErrorMessage.h"
#include "testing/OrvaneMessageLines.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace ModelingMatchingTest;

// x along U on [-1, 11], y from -8 to 0 along V, bicubic: with `crease`
// the tent z = 0.3 |x - 5| (a triple knot at x = 5, each half exactly
// linear), else the plane z = 0.
HevKrRefPtr<KrxNurbsDiPar> Tent(bool crease) {
    const double knots[3] = {0.0, 0.5, 1.0};
    const int mults[3] = {4, 3, 4};
    const KrxKnotVector ku(4, 3, knots, mults);
    auto s = HevKrMakeRef<KrxNurbsDiPar>(ku, Knots(4, 4), 3, false);
    for (int i = 0; i < 7; ++i)
        for (int j = 0; j < 4; ++j) {
            const double x = -1.0 + 2.0 * i, y = -8.0 + 8.0 * j / 3.0;
            s->SetControlPoint(i, j, Krx3DPoint(x, y, crease ? 0.3 * std::fabs(x - 5.0) : 0.0));
        }
    return s;
}

// Collects the messages the command publishes at the end of its action.
class RefusalMessages : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(RefusalMessages, HevKrEventSubscriber)
public:
    void OnMessages(HevKrErrorMessageEvent& event, HevKrEventSender&, int) {
        for (const HevKrRefPtr<HevKrErrorMessage>& message : event.GetMessages()) {
            if (message->GetId() != nullptr) published.push_back(message->GetId());
            if (message->GetGroup() != nullptr) groups.push_back(message->GetGroup());
        }
    }
    int Count(const std::string& id) const { return static_cast<int>(std::count(published.begin(), published.end(), id)); }
    std::vector<std::string> published, groups;
};

class ModelingMatchingRefusalTest : public Fixture, public ::testing::WithParamInterface<bool> {};

TEST_P(ModelingMatchingRefusalTest, AMatchingOutsideItsToleranceKeepsTheSurfaceAndSaysHowFar) {
    const bool crease = GetParam();
    const HevKrRefPtr<KrxNurbsDiPar> patch = Patch();
    const HevKrRefPtr<KrxNurbsDiPar> reference = Tent(crease);
    CRhinoObject* matchedObject = AddSurface(patch);
    CRhinoObject* referenceObject = AddSurface(reference);
    ASSERT_NE(matchedObject, nullptr);
    ASSERT_NE(referenceObject, nullptr);
    ASSERT_TRUE(AddMatching(matchedObject, referenceObject, 1));
    List()->SetInt(HevKrWString(u"ExplicitMatching"), 0);
    op->Refresh(false);
    ASSERT_EQ(op->GetMatchedSides()[0], 1);
    HevKrErrorMsgHandler::Instance()->ClearMessages();
    auto recorder = HevKrMakeRef<RefusalMessages>();
    recorder->Subscribe(HevKrErrorMsgHandler::Instance().Get(), HevKrErrorMessageEvent(), &RefusalMessages::OnMessages,
                        0);
    RunMatchingAction(0);
    recorder->UnsubscribeAll();
    const HevKrRefPtr<KrxNurbsDiPar> result = op->GetSlotSurface(0);
    ASSERT_TRUE(result);
    if (crease) {
        EXPECT_EQ(recorder->Count("MatchingOutsideTolerance"), 1);
        EXPECT_EQ(recorder->groups, std::vector<std::string>{"ZorModelingCmdDlgWnd"});
        EXPECT_TRUE(result->IsEqual(*patch, 1e-12));
    } else {
        EXPECT_TRUE(recorder->published.empty());
        const Maxima after = Measure(result, 1, reference, 2);
        EXPECT_LT(after.distance, op->GetPointTolerance());
        EXPECT_LT(after.angle * 180.0 / kPi, op->GetNormalTolerance());
    }
}

INSTANTIATE_TEST_SUITE_P(CreasedOrPlain, ModelingMatchingRefusalTest, ::testing::Values(true, false));

TEST(ModelingMatchingMessages, TheOutsideToleranceMessageHasATextInBothLanguages) {
    const auto english =
        orvane_test::ReadMessageLines(orvane_test::NlsFolder() / "english" / "ZorModelingCmdDlgWnd.ZorNls");
    const auto german = orvane_test::ReadMessageLines(orvane_test::NlsFolder() / "german" / "ZorModelingCmdDlgWnd.ZorNls");
    ASSERT_EQ(english.count("MatchingOutsideTolerance"), 1u);
    ASSERT_EQ(german.count("MatchingOutsideTolerance"), 1u);
    for (const auto* texts : {&english, &german}) {
        const std::string& text = texts->find("MatchingOutsideTolerance")->second;
        for (const char* p : {"/P01", "/P02", "/P03", "/P04", "/P05", "/P06"}) {
            EXPECT_NE(text.find(p), std::string::npos) << p;
        }
    }
    EXPECT_NE(english.find("MatchingOutsideTolerance")->second, german.find("MatchingOutsideTolerance")->second);
}

}  // namespace
