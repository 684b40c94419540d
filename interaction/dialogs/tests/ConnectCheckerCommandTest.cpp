// The connection-check tool started through the starter with a recording
// dialog factory: what it makes and asks for, the names under which OK
// stores its checks, a cancel that stores nothing, and the edit of a stored
// check, which takes the check over (its own tolerances kept, a cancel
// restoring them) unless the edited analysis is of another kind.
#include <gtest/gtest.h>

#include <cmath>

#include "features/other/RynConnectCheckerOperator.h"
#include "features/other/RynCurvatureOperator.h"
#include "framework/HevKrGlobalOptions.h"
#include "interaction/commands/tests/CommandFixture.h"
#include "interaction/controllers/RynUIConnectCheckerCtrl.h"
#include "interaction/dialogs/RynConnectCheckerCmd.h"
#include "interaction/dialogs/tests/AnalysisToolsTestSupport.h"
#include "interaction/dialogs/tests/RecordingDialogFactory.h"
#include "interaction/tools/HevKrUiDlgBase.h"
#include "model/document/HevKrAnalysisManager.h"
#include "model/document/HevKrMessageFile.h"
#include "model/features/HevKrAnalysisDefinition.h"
#include "model/document/HevKrAnalysisResults.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"
#include "testing/breps/OrvaneTestBreps.h"

namespace {

HevKrWString ConnectCmdW(const char16_t* text) { return HevKrWString(text); }
// Converts back to UTF-8 std::string, so that expected names can be put together with + and a
// failed comparison prints readable text.
std::string ConnectCmdN(const HevKrWString& text) { return ToUtf8StdString(text); }

// Works on process-wide singletons: the analysis manager, the command list and the message folder.
// What one test stores or registers there would be seen by the next, so SetUp starts from an empty
// manager and TearDown takes back what the helpers changed.
class ConnectCheckerCommandTest : public CommandTest::CommandFixture {
protected:
    void SetUp() override {
        CommandFixture::SetUp();
        SetNlsFolder(analysis_tools_test::ShippedMessages());
        // The tests count stored analyses and expect numbers that start at 1. A check left over
        // under the name "G2-Connections.1" would turn the next one into ".2".
        HevKrAnalysisManager::Instance().Clear();
        // Kept because StartEdit puts a creator of its own into the manager; TearDown hands this
        // one back.
        m_savedCreator = HevKrAnalysisManager::Instance().GetAnalysisCreator();
        m_factory = std::make_shared<DialogTest::RecordingDialogFactory>(std::set<std::string>{"CmdDlgConnectChecker"});
    }
    void TearDown() override {
        // The entry made by StartEdit holds a lambda that refers to a local variable of that call
        // and to this fixture, so it must not outlive the test. The removal also runs after tests
        // that never made the entry.
        HevKrUiCommandList::GetInstance().RemoveCommand("zorCmd/ConnectChecker");
        CommandFixture::TearDown();
        HevKrAnalysisManager::Instance().Clear();
        HevKrAnalysisManager::Instance().SetAnalysisCreator(m_savedCreator);
    }
    // Runs the tool through the real starter and catches the command as it is made: the creator's
    // lambda writes it to the local through a reference, and the starter must call it before Start
    // returns. If it is never called the result is empty, which is why the callers test it before
    // use.
    HevKrRefPtr<RynConnectCheckerCmd> Start() {
        HevKrRefPtr<RynConnectCheckerCmd> made;
        // A copy of the shared pointer for the lambda to hold, so that the creator does not depend
        // on the fixture's member.
        auto factory = m_factory;
        auto creator = std::make_unique<CommandTest::StubCreator>(u"ConnectChecker", [&made, factory] {
            made = HevKrMakeRef<RynConnectCheckerCmd>(factory);
            return HevKrRefPtr<HevKrCommand>(made.Get());
        });
        // EXPECT and not ASSERT, because a fatal assertion leaves with a plain return and so
        // compiles only in functions returning void. A failed start is recorded here, and the
        // caller's own check stops the test.
        EXPECT_TRUE(HevKrCommandStarter::Instance().Start(std::move(creator)));
        return made;
    }
    // The edit of a stored analysis as the analysis manager starts it: the
    // command named for it runs with the definition as the edited one.
    HevKrRefPtr<RynConnectCheckerCmd> StartEdit(HevKrAnalysisDefinition* definition) {
        // Whatever analysis is edited, this creator answers with ZorConnectChecker. That is what
        // lets a test open the connection check on a curvature analysis.
        HevKrAnalysisManager::Instance().SetAnalysisCreator(
            HevKrMakeRef<analysis_tools_test::OneCommandCreator>(u"ZorConnectChecker"));
        HevKrRefPtr<RynConnectCheckerCmd> made;
        auto* self = this;
        // Any entry from an earlier StartEdit has to go first, since its lambda would fill the
        // variable of that finished call and not the one above.
        HevKrUiCommandList::GetInstance().RemoveCommand("zorCmd/ConnectChecker");
        HevKrUiCommandList::GetInstance().AddCommand(
            "zorCmd/ConnectChecker",
            HevKrMakeRef<analysis_tools_test::StartingUiCommand>([&made, self] {
                made = self->Start();
                // Tells the caller whether a command came up; the conversion is written out
                // because the lambda's result is to be a plain bool.
                return static_cast<bool>(made);
            }));
        // The manager has to find its way from the definition to the entry registered above, whose
        // lambda calls Start. Only then is the command filled in, so an empty result also means
        // that the manager ran something else or nothing.
        EXPECT_TRUE(HevKrAnalysisManager::Instance().EditAnalysis(definition));
        return made;
    }
    // Presses a button through the dialog's presenter, as a user's click would arrive, and lets
    // idle work run so that its effects are there when the caller looks. The function returns void
    // so that it can use ASSERT; a failure there leaves this function, not the test that called
    // it.
    static void Press(HevKrCommand& command, HevKrUiDlgButton button) {
        auto* dialog = dynamic_cast<HevKrUIDialogModel*>(command.GetDialog());
        ASSERT_NE(dialog, nullptr);
        ASSERT_NE(dialog->GetPresenter(), nullptr);
        EXPECT_TRUE(dialog->GetPresenter()->PostButton(button));
        zh::App::RunIdle();
    }
    // A check stored as OK leaves it, with the level given.
    HevKrRefPtr<HevKrAnalysisDefinition> StoreOne(int continuity) {
        const HevKrRefPtr<RynConnectCheckerCmd> command = Start();
        EXPECT_TRUE(command);
        // The expectation above does not stop the function, so this guard keeps the lines below
        // from using an empty pointer. The empty result then fails the caller's ASSERT_TRUE.
        if (!command) {
            return HevKrRefPtr<HevKrAnalysisDefinition>();
        }
        // Sets the level in the command's own parameter list and not through the dialog. The
        // operator uses the same list, as the first test checks, so OK stores the check with this
        // level.
        command->GetParameterList()->SetInt(ConnectCmdW(u"Continuity"), continuity);
        Press(*command, HevKrUiDlgButton::OK);
        // The definition is taken into a counted reference before the local command goes out of
        // scope, so the caller can use it after the command has been released.
        return HevKrRefPtr<HevKrAnalysisDefinition>(command->GetAnalysisDefinition());
    }
    // Reads the base name from the message file, as set by SetNlsFolder in SetUp, so expected
    // names are built from the same text the tool is meant to use. The naming test pins the text
    // itself to "Connections".
    static std::string Base() {
        HevKrWString text;
        GetNlsText("HevKrFeatureNLS", "HevKrConnectChecker", text);
        return ConnectCmdN(text);
    }

    std::shared_ptr<DialogTest::RecordingDialogFactory> m_factory;
    HevKrRefPtr<HevKrAnalysisCreator> m_savedCreator;
};

TEST_F(ConnectCheckerCommandTest, TheToolMakesItsOperatorDialogAndController) {
    const HevKrRefPtr<RynConnectCheckerCmd> command = Start();
    ASSERT_TRUE(command);
    EXPECT_TRUE(command->IsAnalysisCommand());
    EXPECT_FALSE(command->UsesTransactions()) << "an analysis makes no undo record";
    EXPECT_TRUE(command->KeepsAnalysis());
    EXPECT_FALSE(command->TookOverEditedAnalysis());
    EXPECT_NE(dynamic_cast<RynConnectCheckerOperator*>(command->GetBuildOperator()), nullptr);
    // Compares pointers: command and operator must share one list. With two lists, values that the
    // tests set on the command would never reach the check.
    EXPECT_EQ(command->GetParameterList(), command->GetBuildOperator()->GetParameterList());
    HevKrWString typeName;
    std::string key;
    EXPECT_TRUE(command->GetFeatureTypeNames(typeName, key));
    EXPECT_EQ(typeName, ConnectCmdW(u"HevKrConnectChecker"));
    EXPECT_EQ(key, "HevKrConnectChecker");
    EXPECT_EQ(ConnectCmdN(command->GetTitle()), "Connection Check");
    // Exactly one dialog may be asked for, and the size must be right before the first request is
    // read. The fields that follow are what the ConnectChecker rows of the tool tables lead to:
    // the Qt name, the dialog name, the message table built from it, the icon path and the
    // buttons.
    ASSERT_EQ(m_factory->requests.size(), 1u);
    const DialogTest::DialogRequest& request = m_factory->requests[0];
    EXPECT_EQ(request.qtName, "CmdDlgConnectChecker");
    EXPECT_EQ(request.name, "ZorConnectChecker");
    EXPECT_EQ(request.messageTable, "ZorConnectCheckerDlgWnd");
    EXPECT_EQ(request.iconPath, ":/icons/commands/ConnectChecker.svg");
    EXPECT_EQ(request.buttons, 0x07) << "OK, Cancel, Apply";
    EXPECT_EQ(request.title, u"Connection Check");
    auto* dialog = dynamic_cast<RynConnectCheckerDlg*>(command->GetDialog());
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->HasQtDialog());
    EXPECT_FALSE(dialog->GetEditFlag());
    ASSERT_NE(dialog->GetConnectCheckerController(), nullptr);
    EXPECT_EQ(dialog->GetGroup()->GetName(), ConnectCmdW(u"RynConnectChecker"));
    EXPECT_EQ(dialog->GetDialogName(), HevKrString("ZorConnectChecker"));
    // A new check shows the global tolerances.
    EXPECT_EQ(command->GetParameterList()->GetDouble(ConnectCmdW(u"G2Tolerance")),
              HevKrGlobalOptions::Instance()->GetOption(ConnectCmdW(u"CurvatureContTolerance"))->GetDouble());
}

// "G" + the level + "-" + the base name, then the first free number.
TEST_F(ConnectCheckerCommandTest, OkStoresTheCheckUnderItsLevelAndAFreeNumber) {
    // The cases depend on each other and on their order, because each stored check stays in the
    // manager. They give G2-Connections.1, G2-Connections.2, G3-Connections.1 and
    // G0-Connections.1: the number is counted for each level by itself, so the third check starts
    // at 1 again although two are already stored.
    const struct {
        int continuity;
        const char* expected;  // after the base name
    } cases[] = {{2, ".1"}, {2, ".2"}, {3, ".1"}, {0, ".1"}};
    int stored = 0;
    for (const auto& c : cases) {
        const HevKrRefPtr<HevKrAnalysisDefinition> definition = StoreOne(c.continuity);
        ASSERT_TRUE(definition);
        ++stored;
        EXPECT_EQ(ConnectCmdN(definition->GetName()), "G" + std::to_string(c.continuity) + "-" + Base() + c.expected);
        // Every OK adds exactly one analysis, so the running count also shows that no earlier
        // check was replaced.
        EXPECT_EQ(HevKrAnalysisManager::Instance().GetAnalysisCount(), stored);
        EXPECT_TRUE(HevKrIsA<RynConnectCheckerOperator>(definition->GetOperator().Get()));
    }
    EXPECT_EQ(Base(), "Connections");
}

TEST_F(ConnectCheckerCommandTest, ACancelledCheckIsNotStored) {
    const HevKrRefPtr<RynConnectCheckerCmd> command = Start();
    ASSERT_TRUE(command);
    Press(*command, HevKrUiDlgButton::Cancel);
    EXPECT_EQ(HevKrAnalysisManager::Instance().GetAnalysisCount(), 0);
    // Without an OK or an edited analysis the command has no definition at all, so callers have to
    // expect null here.
    EXPECT_EQ(command->GetAnalysisDefinition(), nullptr);
}

TEST_F(ConnectCheckerCommandTest, EditingAStoredCheckTakesItOverAndCancelRestoresIt) {
    const HevKrRefPtr<HevKrAnalysisDefinition> stored = StoreOne(2);
    ASSERT_TRUE(stored);
    // Changed after the check was stored, on this one check. Reading 0.25 in the dialog later
    // shows that the edit works with the stored values and did not fill them again from the global
    // options.
    stored->GetParameterList()->SetDouble(ConnectCmdW(u"G0Tolerance"), 0.25);
    const HevKrRefPtr<RynConnectCheckerCmd> command = StartEdit(stored.Get());
    ASSERT_TRUE(command);
    EXPECT_TRUE(command->TookOverEditedAnalysis());
    EXPECT_EQ(command->GetAnalysisDefinition(), stored.Get());
    // The same operator object, not a copy, is what taking over means: changes made during the
    // edit reach the stored check directly. The cast brings both sides to one pointer type, so
    // that the comparison is made on the same base.
    EXPECT_EQ(command->GetBuildOperator(), static_cast<HevKrBuildOperator*>(stored->GetOperator().Get()));
    // For the check stored above this is "Orvane G2-Connections.1", where a new check's title is
    // "Connection Check".
    EXPECT_EQ(ConnectCmdN(command->GetTitle()), "Orvane " + ConnectCmdN(stored->GetName()));
    auto* dialog = dynamic_cast<RynConnectCheckerDlg*>(command->GetDialog());
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->GetEditFlag());
    // The edited check keeps its own tolerance, and offers the global ones.
    EXPECT_DOUBLE_EQ(dialog->GetGroup()->GetDouble(ConnectCmdW(u"G0Tolerance")), 0.25);
    HevKrRefPtr<HevKrParUIValue> button;
    dialog->GetGroup()->FindUIValue(ConnectCmdW(u"GetTolerances"), button, -1);
    ASSERT_TRUE(button);
    EXPECT_TRUE(button->IsEnabled());
    // Since the edit shares the stored check's list, this 77 is already in the stored check before
    // any button is pressed. Cancel therefore has to put the old values back; merely dropping the
    // command would leave 77 behind.
    command->GetParameterList()->SetInt(ConnectCmdW(u"NumberPoints"), 77);
    Press(*command, HevKrUiDlgButton::Cancel);
    EXPECT_EQ(HevKrAnalysisManager::Instance().GetAnalysisCount(), 1) << "an edit adds nothing";
    // 20 is the number the check had when it was stored, as nothing in this test sets it before
    // the edit.
    EXPECT_EQ(stored->GetParameterList()->GetInt(ConnectCmdW(u"NumberPoints")), 20);
    // Cancel returns to the state at the start of the edit and not to the defaults, so the 0.25
    // set after storing must survive.
    EXPECT_DOUBLE_EQ(stored->GetParameterList()->GetDouble(ConnectCmdW(u"G0Tolerance")), 0.25);
}

// An edited analysis of another kind is left alone: the run is a new check
// (the global tolerances, a new operator) whose OK stores a new definition
// beside the edited one, while the title still names the edited one.
TEST_F(ConnectCheckerCommandTest, AnEditedAnalysisOfAnotherKindIsNotTakenOver) {
    // Builds a stored curvature analysis by hand, without running its tool: the operator makes its
    // own parameter list and is given it back, then the definition ties operator, name and type
    // name together. It goes into the manager as the first analysis, which the count of 2 further
    // down includes.
    auto curvature = HevKrMakeRef<RynCurvatureOperator>();
    HevKrRefPtr<HevKrParList> list;
    curvature->CreateParameterList(list);
    ASSERT_TRUE(list);
    curvature->SetParameterList(list);
    auto edited = HevKrMakeRef<HevKrAnalysisDefinition>();
    edited->Init(HevKrRefPtr<HevKrAnalysisOperator>(curvature.Get()), ConnectCmdW(u"Curvature.1"),
                 ConnectCmdW(u"HevKrCurvature"));
    HevKrAnalysisManager::Instance().AddAnalysis(edited.Get());
    const HevKrRefPtr<RynConnectCheckerCmd> command = StartEdit(edited.Get());
    ASSERT_TRUE(command);
    EXPECT_FALSE(command->TookOverEditedAnalysis());
    // In a take-over the definition is there from the start; here it stays null until OK creates
    // one.
    EXPECT_EQ(command->GetAnalysisDefinition(), nullptr);
    EXPECT_TRUE(HevKrIsA<RynConnectCheckerOperator>(command->GetBuildOperator()));
    EXPECT_EQ(ConnectCmdN(command->GetTitle()), "Orvane Curvature.1");
    auto* dialog = dynamic_cast<RynConnectCheckerDlg*>(command->GetDialog());
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(HevKrIsA<RynCurvatureOperator>(command->GetBuildOperator()));
    EXPECT_EQ(command->GetParameterList()->GetDouble(ConnectCmdW(u"G0Tolerance")),
              HevKrGlobalOptions::Instance()->GetOption(ConnectCmdW(u"PointTolerance"))->GetDouble());
    Press(*command, HevKrUiDlgButton::OK);
    // The curvature analysis and the new check. A count of 1 would mean that OK had written over
    // the edited analysis or stored nothing.
    EXPECT_EQ(HevKrAnalysisManager::Instance().GetAnalysisCount(), 2);
    ASSERT_NE(command->GetAnalysisDefinition(), nullptr);
    EXPECT_NE(command->GetAnalysisDefinition(), edited.Get());
    // No level is set in this test, so G2 is what a new check starts with. The number is 1 because
    // "Curvature.1" has a different name and does not take up a number.
    EXPECT_EQ(ConnectCmdN(command->GetAnalysisDefinition()->GetName()), "G2-" + Base() + ".1");
}

// Two plane faces joined at 2 degrees: picking them runs the check at once
// and the dialog shows the angle; a G1 tolerance above it passes the run on
// the next automatic run, one below fails it again.
TEST_F(ConnectCheckerCommandTest, APickedJointIsCheckedAndTheFiguresFollowTheTolerance) {
    // Degrees to radians. The tolerance and the measured angle are both in radians, so 2 degrees
    // is about 0.0349.
    const double degree = 3.14159265358979323846 / 180.0;
    const auto face = [](const OrvaneTestBreps::Surface& surface) {
        OrvaneTestBreps::Face f;
        f.surface = surface;
        f.loops = {OrvaneTestBreps::DomainLoop(0, 0, 1, 1)};
        return f;
    };
    OrvaneTestBreps::Description joined;
    joined.name = "two degrees";
    // Each surface is given by a corner and two edge vectors. The first runs from x = -10 to 0 in
    // the plane z = 0, the second starts at x = 0 and rises by 2 degrees to about (9.994, 0,
    // 0.349). They share the edge x = 0 for y from 0 to 10, so there is no gap, just the angle.
    joined.faces = {face(OrvaneTestBreps::Bilinear({-10, 0, 0}, {10, 0, 0}, {0, 10, 0})),
                    face(OrvaneTestBreps::Bilinear({0, 0, 0}, {10 * std::cos(2 * degree), 0, 10 * std::sin(2 * degree)},
                                                   {0, 10, 0}))};
    OrvaneTestBreps::Twins twins = OrvaneTestBreps::Build(joined);
    ASSERT_TRUE(twins.brep);
    CRhinoObject* object = Doc()->AddBrepObject(*twins.brep);
    ASSERT_NE(object, nullptr);

    HevKrRefPtr<RynConnectCheckerCmd> command = Start();
    ASSERT_TRUE(command);
    auto* dialog = dynamic_cast<RynConnectCheckerDlg*>(command->GetDialog());
    ASSERT_NE(dialog, nullptr);
    HevKrRefPtr<HevKrParUI> group(dialog->GetGroup());
    auto* input = dynamic_cast<HevKrParUISelInfo*>(group->FindParameter(ConnectCmdW(u"Input")).Get());
    ASSERT_NE(input, nullptr);
    auto item = HevKrMakeRef<HevKrBRepAccess>();
    item->SetFeatureInfo(HevKrFeatureInfo::FromObject(object).Get());
    input->AddBRepAccess(item.Get());
    // Reports the new input as a pick in the dialog would. The result is read straight after, with
    // no idle run between, so the check has to be carried out within this call.
    group->PostUIChange(input, 0, 0, 0, false);
    EXPECT_NEAR(group->GetDouble(ConnectCmdW(u"ResultNormalDeviation")), 2 * degree, 1e-9);

    auto* op = dynamic_cast<RynConnectCheckerOperator*>(command->GetBuildOperator());
    ASSERT_NE(op, nullptr);
    // The G1 run (after the pass and G0 runs) takes the colour of its level.
    const auto g1Fails = [op]() {
        // Index 2 is read below, so three results are needed. Both early exits return -1, which
        // equals neither expected answer, so a run that is absent or of the wrong type fails the
        // test instead of passing for a good joint.
        if (op->GetResults().size() < 3u) {
            return -1;
        }
        auto* run = dynamic_cast<HevKrAnalysisResultCurve*>(op->GetResults()[2].Get());
        if (run == nullptr) {
            return -1;
        }
        HevKrColor colour;
        run->GetColor(colour);
        // Red and green full with no blue is yellow, the colour of a failed G1 run; any other
        // colour counts as passed. The comparisons bind before the ?:, so the whole condition
        // chooses between 1 and 0.
        return colour.GetRed() == 255 && colour.GetGreen() == 255 && colour.GetBlue() == 0 ? 1 : 0;
    };
    EXPECT_EQ(g1Fails(), 1) << "the global tolerance is below 2 degrees";
    // The joint stays at 2 degrees and the tolerance moves around it: 3 degrees lets it pass, 1
    // degree fails it. Ending on a failure after a pass shows that each run is judged anew and the
    // earlier result does not stick.
    const struct {
        double tolerance;
        int fails;
    } steps[] = {{3 * degree, 0}, {1 * degree, 1}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.tolerance / degree);
        group->SetDouble(ConnectCmdW(u"G1Tolerance"), step.tolerance);
        // Setting the value is followed by a report of the change, as in the pick above. The
        // lambda fetches the results afresh on each call, so it sees what the new run has made.
        group->PostUIChange(group->FindParameter(ConnectCmdW(u"G1Tolerance")).Get(), 0, 0, 0, false);
        EXPECT_EQ(g1Fails(), step.fails);
        // The tolerance decides how the angle is judged, not how it is measured, so the figure
        // must not move.
        EXPECT_NEAR(group->GetDouble(ConnectCmdW(u"ResultNormalDeviation")), 2 * degree, 1e-9);
    }
    // OK keeps the check and its figures: the stored analysis reads the
    // measured angle once the command is gone, and so does its dialog when
    // it is opened again for an edit and after that edit's OK.
    Press(*command, HevKrUiDlgButton::OK);
    const HevKrRefPtr<HevKrAnalysisDefinition> stored(command->GetAnalysisDefinition());
    ASSERT_TRUE(stored);
    // The dialog, input and operator pointers taken above are plain ones and must not be used from
    // here on. The group reference and the command are let go, and the idle run lets pending work
    // finish, so that what is read next comes from the stored definition alone.
    group.Reset();
    command.Reset();
    zh::App::RunIdle();
    const auto kept = [&stored](const char16_t* name) { return stored->GetParameterList()->GetDouble(ConnectCmdW(name)); };
    EXPECT_NEAR(kept(u"ResultNormalDeviation"), 2 * degree, 1e-9);
    EXPECT_NEAR(kept(u"ResultDeviation"), 0.0, 1e-9) << "the faces meet";
    // Reopens the same definition with a fresh command and dialog. No input is picked this time,
    // so the angle shown has to come from the kept figures or from a run on the kept input.
    HevKrRefPtr<RynConnectCheckerCmd> again = StartEdit(stored.Get());
    ASSERT_TRUE(again);
    auto* edit = dynamic_cast<RynConnectCheckerDlg*>(again->GetDialog());
    ASSERT_NE(edit, nullptr);
    EXPECT_NEAR(edit->GetGroup()->GetDouble(ConnectCmdW(u"ResultNormalDeviation")), 2 * degree, 1e-9);
    Press(*again, HevKrUiDlgButton::OK);
    again.Reset();
    zh::App::RunIdle();
    EXPECT_NEAR(kept(u"ResultNormalDeviation"), 2 * degree, 1e-9);
    // An unmeasured figure is kept as NaN, which 0 could not express, since 0 would read as a
    // perfect match. NaN equals nothing, not even itself, so it has to be tested with isnan.
    EXPECT_TRUE(std::isnan(kept(u"ResultCurvatureDeviation"))) << "two planes: no curvature measured";
}

}  // namespace
