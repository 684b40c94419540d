// The profile command started as a host command starts it: through the
// command starter with a recording dialog factory. Checks what the command
// takes over or creates, what the factory is asked for, and that the dialog
// runs on the headless window when the factory has no profile form.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "features/other/RynProfileOperator.h"
#include "interaction/commands/HevKrUiDlgHeadless.h"
#include "interaction/commands/tests/CommandFixture.h"
#include "interaction/controllers/RynUIProfileCtrl.h"
#include "interaction/dialogs/RynProfileCmd.h"
#include "interaction/dialogs/tests/RecordingDialogFactory.h"
#include "framework/HevKrEventsCmd.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrMessageFile.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "platform/host/document/rhinoSdk.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopBody.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "model/parameters/HevKrParUI.h"

namespace {

// Starts the profile command fresh, on a stored definition and with a guide curve, and checks the
// operator, parameter list and dialog it ends up with, and finally the swept surface. The tests
// share the HevKrCommandStarter singleton: the fixture's Start hands it a creator, and a
// definition set there beforehand turns the run into an edit. TearDown therefore ends the command
// and clears that definition. The message folder is found relative to the test data.
std::filesystem::path ProfileCmdMessages(const char* language) {
    const char* data = std::getenv("ORVANE_TEST_DATA");
    // The parent of the data folder stands for the tests folder: /w/a/b/tests/data gives
    // /w/a/b/tests. A trailing slash in the variable would change this, since parent_path then
    // strips only the slash.
    const std::filesystem::path tests =
        data != nullptr ? std::filesystem::path(data).parent_path() : std::filesystem::current_path();
    // Three levels up from the tests folder: /w/a/b/tests leads to /w/Resources/NlsFiles/english.
    return tests / ".." / ".." / ".." / "Resources" / "NlsFiles" / language;
}

class ProfileCommandTest : public CommandTest::CommandFixture {
protected:
    void SetUp() override {
        CommandFixture::SetUp();
        SetNlsFolder(ProfileCmdMessages("english"));
    }
    void TearDown() override {
        // The command is ended and the idle work run before the edited definition is cleared, so
        // the definition stays in place while an edit closes down. Left in the starter, it could
        // turn a later test's fresh start into an edit.
        HevKrCommandStarter::Instance().EndCommand(HevKrWString(u"RynXProfile"), true);
        zh::App::RunIdle();
        HevKrCommandStarter::Instance().SetEditedDefinition(HevKrRefPtr<HevKrFeatureDefinition>());
        CommandFixture::TearDown();
    }
    // The creator fills made through a reference to this local, so it has to run before Start
    // returns. A refused start is recorded as a failure without stopping the test, and the
    // returned reference may then be empty; callers have to check it or go through DialogOf.
    HevKrRefPtr<RynProfileCmd> Start(std::shared_ptr<HevKrUiDlgFactory> factory) {
        HevKrRefPtr<RynProfileCmd> made;
        auto creator = std::make_unique<CommandTest::StubCreator>(u"RynXProfile", [&made, factory] {
            made = HevKrMakeRef<RynProfileCmd>(factory);
            return HevKrRefPtr<HevKrCommand>(made.Get());
        });
        EXPECT_TRUE(HevKrCommandStarter::Instance().Start(std::move(creator)));
        return made;
    }
    // Accepts an empty command and answers null, so a test can check the dialog alone and still
    // catch a failed start.
    static RynProfileDlg* DialogOf(const HevKrRefPtr<RynProfileCmd>& command) {
        return command ? dynamic_cast<RynProfileDlg*>(command->GetDialog()) : nullptr;
    }
};

}  // namespace

TEST_F(ProfileCommandTest, AFreshProfileMakesItsOperatorDialogAndTitle) {
    // The factory knows no profile form: the dialog runs headless.
    auto factory = std::make_shared<DialogTest::RecordingDialogFactory>(std::set<std::string>{});
    HevKrRefPtr<RynProfileCmd> command = Start(factory);
    ASSERT_TRUE(command);
    auto* op = dynamic_cast<RynProfileOperator*>(command->GetBuildOperator());
    ASSERT_NE(op, nullptr);
    ASSERT_NE(command->GetParameterList(), nullptr);
    EXPECT_EQ(command->GetParameterList(), op->GetParameterList());
    EXPECT_FALSE(command->IsEditMode());
    HevKrWString title;
    // The expected title is read from the message table, so the check follows the table's wording.
    ASSERT_TRUE(GetNlsText("ZorProfileDlgWnd", "Command", title));
    EXPECT_EQ(command->GetTitle(), title);
    // The factory is asked exactly once even though it has no form to offer; the request is
    // recorded all the same.
    ASSERT_EQ(factory->requests.size(), 1u);
    const DialogTest::DialogRequest& request = factory->requests.front();
    EXPECT_EQ(request.qtName, "CmdDlgProfile");
    EXPECT_EQ(request.name, "ZorProfile");
    EXPECT_EQ(request.messageTable, "ZorProfileDlgWnd");
    EXPECT_EQ(request.iconPath, ":/icons/commands/Profile.svg");
    EXPECT_EQ(request.buttons, 0x67);
    RynProfileDlg* dialog = DialogOf(command);
    ASSERT_NE(dialog, nullptr);
    // The dialog object exists without a Qt form behind it, which is the headless case.
    EXPECT_FALSE(dialog->HasQtDialog());
    RynUIProfileCtrl* controller = dialog->GetProfileController();
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->GetBuildOperator(), op);
    EXPECT_EQ(dialog->GetGroup()->GetName(), HevKrWString(u"RynProfile"));
    HevKrWString typeName;
    std::string key;
    EXPECT_TRUE(command->GetFeatureTypeNames(typeName, key));
    EXPECT_EQ(typeName, HevKrWString(u"HevKrXProfile"));
    EXPECT_EQ(key, "HevKrXProfile");
}

TEST_F(ProfileCommandTest, EditingAProfileTakesOverItsOperatorAndList) {
    // Builds the stored operator as an existing feature would hold it: the list is created, bound
    // to the operator and then given a radius of 8 that the dialog must show later.
    auto stored = HevKrMakeRef<RynProfileOperator>();
    HevKrRefPtr<HevKrParList> list;
    stored->CreateParameterList(list);
    stored->SetParameterList(list);
    list->SetDouble(HevKrWString(u"ProfileRadiusB"), 8.0);
    auto definition = HevKrMakeRef<HevKrFeatureDefinition>();
    definition->Init(HevKrRefPtr<HevKrBuildOperator>(stored.Get()), HevKrRefPtr<HevKrFeatureInfo>(),
                     HevKrWString(u"Profile 1"), HevKrWString(u"HevKrXProfile"));
    // Must come before Start, as the command takes the definition over while it is being started.
    HevKrCommandStarter::Instance().SetEditedDefinition(definition);
    HevKrRefPtr<RynProfileCmd> command = Start(std::shared_ptr<HevKrUiDlgFactory>());
    ASSERT_TRUE(command);
    // Pointer comparisons: the edit works on the stored operator and its list themselves, not on
    // copies.
    EXPECT_EQ(command->GetBuildOperator(), stored.Get());
    EXPECT_EQ(command->GetParameterList(), list.Get());
    EXPECT_TRUE(command->IsEditMode());
    RynProfileDlg* dialog = DialogOf(command);
    ASSERT_NE(dialog, nullptr);
    // Read through the dialog's group, so the 8 has travelled from the stored list to the dialog.
    EXPECT_DOUBLE_EQ(dialog->GetGroup()->GetDouble(HevKrWString(u"ProfileRadiusB")), 8.0);
}

// Headless, the dialog's first guide alone makes a pipe: Apply hands the
// dialog's values to the operator, which sweeps the generated circle of
// "ProfileRadiusB" along the spine the controller copied from the guide.
TEST_F(ProfileCommandTest, AGuideAloneAppliedMakesThePipeAtTheDialogsRadius) {
    CRhinoDoc* doc = zh::App::NewDocument();
    // The spine runs along the x axis from 0 to 100, which makes a point's distance from it simply
    // the length of its y and z parts.
    const CRhinoObject* line = doc->AddCurveObject(ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(100, 0, 0)));
    ASSERT_NE(line, nullptr);
    HevKrRefPtr<RynProfileCmd> command = Start(std::shared_ptr<HevKrUiDlgFactory>());
    RynProfileDlg* dialog = DialogOf(command);
    ASSERT_NE(dialog, nullptr);
    auto* op = dynamic_cast<RynProfileOperator*>(command->GetBuildOperator());
    ASSERT_NE(op, nullptr);
    op->SetJournal(HevKrMakeRef<HevKrJournal>());
    HevKrRefPtr<HevKrParUI> group(dialog->GetGroup());
    auto* guide = dynamic_cast<HevKrFeatureInput*>(group->FindParameter(HevKrWString(u"GuideInput")).Get());
    ASSERT_NE(guide, nullptr);
    auto item = HevKrMakeRef<HevKrBRepAccess>();
    item->SetFeatureInfo(HevKrFeatureInfo::FromObject(line).Get());
    guide->AddBRepAccess(item.Get());
    // Adding the item does not by itself stand for a pick; the posted change is what tells the
    // group that its guide input was edited.
    group->PostUIChange(guide, 0, 0, 0, false);
    // Checked before the radius is touched: one guide is enough to want OK enabled.
    EXPECT_TRUE(group->okEnabledWanted);
    group->SetDouble(HevKrWString(u"ProfileRadiusB"), 5.0);
    // As with the guide, the new value is set first and posted afterwards, so whoever handles the
    // change already finds the 5.
    group->PostUIChange(group->FindParameter(HevKrWString(u"ProfileRadiusB")).Get(), 0, 0, 0, false);

    // Apply is published as an event and the idle work run after it, before the operator's values
    // and result are looked at.
    command->GetDialog()->Publish(HevKrUIApplyEvent(), 0);
    zh::App::RunIdle();
    EXPECT_DOUBLE_EQ(op->GetParameterList()->GetDouble(HevKrWString(u"ProfileRadiusB")), 5.0);
    ASSERT_TRUE(op->GetResult()) << "the Apply swept the pipe";
    auto* body = dynamic_cast<HevKrTopBody*>(op->GetResult().Get());
    ASSERT_NE(body, nullptr);
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
    body->GetSurfaces(surfaces);
    ASSERT_FALSE(surfaces.empty());
    // The floor of 1e-3 keeps a zero or very fine ApproxTolerance from making the check stricter
    // than that: 0.0001 gives 0.001, while 0.01 stays 0.01.
    const double tolerance = std::max(op->GetParameterList()->GetDouble(HevKrWString(u"ApproxTolerance")), 1e-3);
    int samples = 0;
    for (const auto& s : surfaces) {
        for (int i = 0; i <= 10; ++i) {
            for (int j = 0; j <= 10; ++j) {
                // Eleven steps in each direction include both ends of the domain: i = 0 is the
                // start, 5 the middle and 10 the end, so a surface gives 121 points.
                const double uv[2] = {s->GetStartU() + (s->GetEndU() - s->GetStartU()) * i / 10.0,
                                      s->GetStartV() + (s->GetEndV() - s->GetStartV()) * j / 10.0};
                Krx3DPoint p;
                s->EvaluatePointTo(uv, p);
                // The distance from the spine, the x axis between its ends.
                if (p[0] > -tolerance && p[0] < 100.0 + tolerance) {
                    // The radius at the sample, with y = 3 and z = 4 giving 5 for example. Points
                    // beyond the spine's ends are skipped, since their distance to the x axis is
                    // not the distance to the spine.
                    EXPECT_NEAR(std::hypot(p[1], p[2]), 5.0, tolerance);
                    ++samples;
                }
            }
        }
    }
    // Guards against a loop that checked nothing because its points were skipped. One full surface
    // offers 121 samples, so with a single surface at most 21 may fall outside the spine's range.
    EXPECT_GE(samples, 100);
}
