// The analysis command: a kept analysis becomes one uniquely named analysis
// definition at OK, a cancelled edit restores the parameters taken at
// activation, a manager command leaves the analysis manager alone, the
// symmetry display reaches the operator only for a symmetry change, and an
// analysis runs beside a running feature command.
#include <gtest/gtest.h>

#include "interaction/commands/HevKrAnalysisCommand.h"
#include "interaction/commands/tests/CommandFixture.h"
#include "interaction/tools/HevKrUIFacades.h"
#include "model/document/HevKrAnalysisManager.h"
#include "model/document/HevKrMessageFile.h"
#include "model/features/tests/AnalysisTestSupport.h"

namespace {

// A section analysis command over its operator.
class SectionCommand : public HevKrAnalysisCommand {
    // No access specifier follows the macro, yet HevKrMakeRef calls the constructor and the tests
    // read dialog, so the macro has to leave public access in force.
    HEVKR_DECLARE_CLASS(SectionCommand, HevKrAnalysisCommand)
    SectionCommand(const HevKrRefPtr<AnalysisTest::SectionOperator>& op, bool keeps,
                   const HevKrRefPtr<HevKrAnalysisDefinition>& edited = HevKrRefPtr<HevKrAnalysisDefinition>())
        : HevKrAnalysisCommand(HevKrWString(u"Section")) {
        // With false the command acts as a manager command: it adds nothing to the analysis
        // manager and has no definition.
        SetKeepsAnalysis(keeps);
        SetBuildOperator(op);
        // The command and the dialog both hold the operator's own list, not a copy, so a value
        // changed through any of the three is seen by the others.
        ParameterListCell() = HevKrRefPtr<HevKrParList>(op->GetParameterList());
        dialog = HevKrMakeRef<CommandTest::DialogDouble>(HevKrRefPtr<HevKrParList>(op->GetParameterList()));
        DialogCell() = dialog;
        // Only an edit brings a definition; the default empty reference means a new analysis.
        if (edited) {
            SetAnalysisDefinition(edited);
        }
        // Connect comes last, when the operator, the list, the dialog and any edited definition
        // are in place.
        Connect();
    }
    // The analysis type's display name comes from an existing message key.
    bool GetFeatureTypeNames(HevKrWString& typeName, std::string& messageKey) override {
        typeName = HevKrWString(u"Section");
        messageKey = "SurfacePrefix";
        return true;
    }
    HevKrRefPtr<CommandTest::DialogDouble> dialog;
};

class AnalysisCommandTest : public CommandTest::CommandFixture {
protected:
    void SetUp() override {
        CommandTest::CommandFixture::SetUp();
        // The base SetUp has started the event watcher by now. The manager is one instance for the
        // process, so it is emptied here to let each test count from zero.
        Manager().SubscribeToWatcher();
        Manager().Clear();
    }
    void TearDown() override {
        // The base goes first because it ends the commands still running and runs their idle work;
        // clearing afterwards also removes whatever that adds to the manager.
        CommandTest::CommandFixture::TearDown();
        Manager().Clear();
    }
    static HevKrAnalysisManager& Manager() { return HevKrAnalysisManager::Instance(); }

    // Starts the command through the real starter and returns it. The creator's lambda writes to
    // the local made by reference, so this relies on Start calling Create before it returns. A
    // failed start is reported but does not stop the test; the result is then null, which is why
    // callers assert it.
    HevKrRefPtr<SectionCommand> StartSection(const HevKrRefPtr<AnalysisTest::SectionOperator>& op, bool keeps,
                                             const HevKrRefPtr<HevKrAnalysisDefinition>& edited = {}) {
        HevKrRefPtr<SectionCommand> made;
        auto creator = std::make_unique<CommandTest::StubCreator>(u"Section", [&made, op, keeps, edited] {
            made = HevKrMakeRef<SectionCommand>(op, keeps, edited);
            return HevKrRefPtr<HevKrCommand>(made);
        });
        EXPECT_TRUE(HevKrCommandStarter::Instance().Start(std::move(creator)));
        return made;
    }
    // Returns a copy of the colour's integers, or an empty vector when the list has no
    // SectionColor.
    static std::vector<std::int32_t> Color(const HevKrParList* list) {
        HevKrRefPtr<HevKrParValue> value;
        list->FindValue(HevKrWString(u"SectionColor"), value, -1);
        return value ? value->GetInts() : std::vector<std::int32_t>();
    }
};

}  // namespace

TEST_F(AnalysisCommandTest, OKOnAKeptAnalysisAddsOneUniquelyNamedDefinition) {
    // The manager is not emptied between the rounds, so the second one shows the number moving on:
    // the names end in ".1" and then ".2".
    for (int round = 1; round <= 2; ++round) {
        auto op = HevKrMakeRef<AnalysisTest::SectionOperator>();
        const HevKrRefPtr<SectionCommand> command = StartSection(op, true);
        ASSERT_TRUE(command);
        EXPECT_FALSE(command->UsesTransactions());
        command->End(false);
        // Work that ending the command left for idle time has to run before the manager is
        // counted.
        zh::App::RunIdle();
        ASSERT_EQ(Manager().GetAnalysisCount(), round);
        HevKrAnalysisDefinition* definition = Manager().GetAnalyses().back().Get();
        EXPECT_EQ(definition, command->GetAnalysisDefinition());
        HevKrWString translated;
        // The expected name is built from the same message key that GetFeatureTypeNames returns,
        // so the test does not depend on the language of the message files.
        GetNlsText("HevKrFeatureNLS", "SurfacePrefix", translated);
        EXPECT_EQ(ToUtf8StdString(definition->GetName()), ToUtf8StdString(translated) + "." + std::to_string(round));
        // The stored type name is "SectionFeature", not the "Section" that GetFeatureTypeNames
        // gives.
        EXPECT_EQ(ToUtf8StdString(definition->GetTypeName()), "SectionFeature");
        EXPECT_EQ(definition->GetOperator().Get(), op.Get());
        EXPECT_TRUE(definition->IsVisible());
        EXPECT_EQ(definition->GetStatus(), 0);
    }
}

TEST_F(AnalysisCommandTest, CancellingAnEditRestoresTheParametersOfItsActivation) {
    auto op = HevKrMakeRef<AnalysisTest::SectionOperator>();
    auto edited = HevKrMakeRef<HevKrAnalysisDefinition>();
    edited->Init(op, HevKrWString(u"Section.1"), HevKrWString(u"SectionFeature"));
    // The edited analysis is registered beforehand, so a count of 1 at the end means that the
    // cancel neither added a second one nor removed this one.
    Manager().AddAnalysis(edited.Get());
    // A copy by value: the colour changes below go into the operator's own list and must not reach
    // it.
    const std::vector<std::int32_t> before = Color(op->GetParameterList());

    const HevKrRefPtr<SectionCommand> command = StartSection(op, true, edited);
    ASSERT_TRUE(command);
    ASSERT_NE(command->GetSavedParameters(), nullptr);
    // Several previews change the colour.
    for (int red : {10, 20, 30}) {
        HevKrRefPtr<HevKrParValue> color;
        op->GetParameterList()->FindValue(HevKrWString(u"SectionColor"), color, -1);
        // Writes straight into the shared list, without any dialog event, so only the parameters
        // saved at activation can bring the old colour back.
        color->SetInts(std::vector<std::int32_t>{red, 1, 2});
    }
    command->End(true);
    zh::App::RunIdle();
    EXPECT_EQ(Color(edited->GetParameterList()), before);
    EXPECT_EQ(Manager().GetAnalysisCount(), 1) << "an edit adds no definition";
    EXPECT_EQ(edited->GetStatus(), 0);
}

TEST_F(AnalysisCommandTest, AManagerCommandLeavesTheAnalysisManagerAlone) {
    auto op = HevKrMakeRef<AnalysisTest::SectionOperator>();
    const HevKrRefPtr<SectionCommand> command = StartSection(op, false);
    ASSERT_TRUE(command);
    command->End(false);
    zh::App::RunIdle();
    EXPECT_EQ(Manager().GetAnalysisCount(), 0);
    EXPECT_EQ(command->GetAnalysisDefinition(), nullptr);
}

TEST_F(AnalysisCommandTest, OnlyASymmetryChangeReachesTheOperator) {
    auto op = HevKrMakeRef<AnalysisTest::SectionOperator>();
    const HevKrRefPtr<SectionCommand> command = StartSection(op, false);
    ASSERT_TRUE(command);
    // Taken after the start, so that displays made while starting do not count.
    const int displays = op->displays;
    DisplayAttributeEvent other;
    // The event carries a mode and a plane but is not active. The operator's mode staying 0 shows
    // that the active flag decides, not the other fields.
    other.active = false;
    other.mode = 2;
    other.plane = KrxMatPlane(Krx3DPoint(0, 0, 5), Krx3DVector(1, 0, 0), Krx3DVector(0, 1, 0));
    HevKrDocumentEventWatcher::Instance().Publish(other, 0);
    EXPECT_EQ(op->GetSymmetryMode(), 0);
    EXPECT_EQ(op->displays, displays);

    // Differs from the first event in the active flag alone. Now mode 2 and the plane through z =
    // 5 arrive, with exactly one more display.
    DisplayAttributeEvent symmetry = other;
    symmetry.active = true;
    HevKrDocumentEventWatcher::Instance().Publish(symmetry, 0);
    EXPECT_EQ(op->GetSymmetryMode(), 2);
    Krx3DPoint origin;
    op->GetSymmetryPlane().GetOrigin(origin);
    EXPECT_NEAR(origin.GetZ(), 5.0, 1e-12);
    EXPECT_EQ(op->displays, displays + 1);
    command->End(true);
}

TEST_F(AnalysisCommandTest, AnAnalysisRunsBesideARunningFeatureCommand) {
    const HevKrRefPtr<CommandTest::StubCommand> feature = Start(u"Stub");
    ASSERT_TRUE(feature);
    auto op = HevKrMakeRef<AnalysisTest::SectionOperator>();
    const HevKrRefPtr<SectionCommand> analysis = StartSection(op, false);
    ASSERT_TRUE(analysis);
    // StubCommand records each End call, even an ignored one, so an empty list means that nobody
    // tried to end it.
    EXPECT_TRUE(feature->endFlags.empty()) << "the feature command was ended";
    const std::vector<HevKrWString> running = HevKrCommandStarter::Instance().GetRunningNames();
    EXPECT_EQ(running.size(), 2u);
}

TEST_F(AnalysisCommandTest, AnAnalysisStartsWithTheSymmetryDisplayAsItStands) {
    HevKrVisSymManip& symmetry = HevKrVisSymManip::GetInstance();
    // The symmetry display is shared by the process, so its state is set explicitly before each of
    // the two starts.
    symmetry.SetVisible(1);
    auto visibleOp = HevKrMakeRef<AnalysisTest::SectionOperator>();
    const HevKrRefPtr<SectionCommand> shown = StartSection(visibleOp, false);
    ASSERT_TRUE(shown);
    EXPECT_NE(visibleOp->GetSymmetryMode(), 0);
    shown->End(true);
    zh::App::RunIdle();

    symmetry.SetVisible(0);
    auto hiddenOp = HevKrMakeRef<AnalysisTest::SectionOperator>();
    // Starts from a mode other than 0, so the 0 expected below can only come from the command's
    // start.
    hiddenOp->SetSymmetryMode(1);
    const HevKrRefPtr<SectionCommand> hidden = StartSection(hiddenOp, false);
    ASSERT_TRUE(hidden);
    EXPECT_EQ(hiddenOp->GetSymmetryMode(), 0);
    hidden->End(true);
}
