// The command starter's rules: one running command per name, analysis
// commands beside the others, the last creator for "Repeat", edit requests
// through the UI command registry, the announcements, the objects check.
#include "interaction/commands/HevKrUiCommand.h"
#include "model/document/HevKrDocumentEventWatcher.h"
#include "interaction/commands/tests/CommandFixture.h"
#include "model/features/HevKrFeatureDefinition.h"

namespace CommandTest {
namespace {

class CommandStarterTest : public CommandFixture {};

// Records the starter's announcements as "started X" / "stopped X".
class Announcements : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS_NAMED(Announcements, HevKrEventSubscriber, "Announcements")
public:
    void OnEvent(HevKrEvent& event, HevKrEventSender&) override {
        if (!HevKrIsA<HevKrCommandStarter::CommandEvent>(&event)) {
            return;
        }
        const HevKrString& name = static_cast<HevKrCommandStarter::CommandEvent&>(event).name;
        const std::string text(name.GetData(), static_cast<std::size_t>(name.GetLength()));
        log.push_back(HevKrIsA<HevKrCommandStarter::CommandStarted>(&event) ? "started " + text : "stopped " + text);
    }
    std::vector<std::string> log;
};

TEST_F(CommandStarterTest, SecondStartOfARunningNameOnlyRaises) {
    HevKrRefPtr<StubCommand> first = Start(u"Fillet");
    int deleted = 0;
    int made = 0;
    auto creator = std::make_unique<StubCreator>(
        u"Fillet",
        [&made, this] {
            ++made;
            return HevKrRefPtr<HevKrCommand>(HevKrMakeRef<StubCommand>(MakeOperator()));
        },
        &deleted);
    EXPECT_FALSE(HevKrCommandStarter::Instance().Start(std::move(creator)));
    EXPECT_EQ(made, 0);
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(first->dialog->GetRaiseCount(), 1);
    EXPECT_EQ(first->endFlags.size(), 0u);
    EXPECT_EQ(HevKrCommandStarter::Instance().FindCommand(HevKrWString(u"Fillet")), HevKrRefPtr<HevKrCommand>(first));
    // The last creator is still the first start's.
    EXPECT_EQ(HevKrCommandStarter::Instance().GetLastCommandName(), HevKrWString(u"Fillet"));
}

TEST_F(CommandStarterTest, AnalysisCommandsRunBesideOthers) {
    HevKrRefPtr<StubCommand> blend = Start(u"Blend");
    HevKrRefPtr<StubCommand> section = Start(u"Section", true);
    HevKrRefPtr<StubCommand> curvature = Start(u"Curvature", true);
    EXPECT_TRUE(blend->endFlags.empty());
    EXPECT_EQ(HevKrCommandStarter::Instance().GetRunningNames().size(), 3u);
    // Another ordinary command ends the ordinary one (not cancelled) and
    // leaves the analyses running.
    HevKrRefPtr<StubCommand> fillet = Start(u"Fillet");
    EXPECT_EQ(blend->endFlags, std::vector<bool>{false});
    EXPECT_TRUE(section->endFlags.empty());
    EXPECT_TRUE(curvature->endFlags.empty());
    EXPECT_EQ(HevKrCommandStarter::Instance().GetRunningNames(),
              (std::vector<HevKrWString>{HevKrWString(u"Section"), HevKrWString(u"Curvature"),
                                         HevKrWString(u"Fillet")}));
    // A second start of a running analysis shows and raises its dialog.
    section->dialog->Show(false);
    auto again = std::make_unique<StubCreator>(u"Section", [] { return HevKrRefPtr<HevKrCommand>(); });
    EXPECT_FALSE(HevKrCommandStarter::Instance().Start(std::move(again)));
    EXPECT_TRUE(section->dialog->IsShown());
    EXPECT_EQ(section->dialog->GetRaiseCount(), 1);
}

TEST_F(CommandStarterTest, StartAndEndAreAnnounced) {
    auto announcements = HevKrMakeRef<Announcements>();
    HevKrCommandStarter::Instance().AddListenerEvent(announcements.Get(), HevKrCommandStarter::CommandEvent());
    HevKrRefPtr<StubCommand> first = Start(u"Blend");
    HevKrRefPtr<StubCommand> second = Start(u"Fillet");
    EXPECT_TRUE(HevKrCommandStarter::Instance().EndCommand(HevKrWString(u"Fillet"), true));
    EXPECT_FALSE(HevKrCommandStarter::Instance().EndCommand(HevKrWString(u"Fillet"), true));
    HevKrCommandStarter::Instance().RemoveListener(announcements.Get());
    EXPECT_EQ(announcements->log, (std::vector<std::string>{"started Blend", "stopped Blend", "started Fillet",
                                                            "stopped Fillet"}));
    EXPECT_TRUE(HevKrCommandStarter::Instance().IsNotRunning(HevKrWString(u"Fillet")));
}

TEST_F(CommandStarterTest, EmptyAndFailingCreators) {
    EXPECT_FALSE(HevKrCommandStarter::Instance().Start(nullptr));
    int deleted = 0;
    auto none = std::make_unique<StubCreator>(u"Nothing", [] { return HevKrRefPtr<HevKrCommand>(); }, &deleted);
    EXPECT_FALSE(HevKrCommandStarter::Instance().Start(std::move(none)));
    EXPECT_EQ(deleted, 1);
    EXPECT_FALSE(HevKrCommandStarter::Instance().RestartLast());
    EXPECT_EQ(HevKrCommandStarter::Instance().GetLastCommandLabel(), HevKrWString());
}

TEST_F(CommandStarterTest, RestartLastStartsTheLastCreatorAgain) {
    int made = 0;
    auto creator = std::make_unique<StubCreator>(u"Blend", [&made, this] {
        ++made;
        return HevKrRefPtr<HevKrCommand>(HevKrMakeRef<StubCommand>(MakeOperator()));
    });
    ASSERT_TRUE(HevKrCommandStarter::Instance().Start(std::move(creator)));
    HevKrRefPtr<HevKrCommand> first = HevKrCommandStarter::Instance().FindCommand(HevKrWString(u"Blend"));
    EXPECT_EQ(HevKrCommandStarter::Instance().GetLastCommandLabel(), HevKrWString(u"Command"));
    first->End(false);
    EXPECT_TRUE(HevKrCommandStarter::Instance().RestartLast());
    EXPECT_EQ(made, 2);
    HevKrRefPtr<HevKrCommand> second = HevKrCommandStarter::Instance().FindCommand(HevKrWString(u"Blend"));
    ASSERT_TRUE(second);
    EXPECT_NE(second.Get(), first.Get());
}

// A repeat while the same command still runs with its End queued: the
// registration fails, the start answers false, and the queued retry brings
// the new instance up at the next idle call.
TEST_F(CommandStarterTest, RestartWhileTheEndIsQueuedRetriesAtIdle) {
    int made = 0;
    std::vector<HevKrRefPtr<StubCommand>> commands;
    auto creator = std::make_unique<StubCreator>(u"Blend", [&] {
        ++made;
        commands.push_back(HevKrMakeRef<StubCommand>(MakeOperator()));
        return HevKrRefPtr<HevKrCommand>(commands.back());
    });
    ASSERT_TRUE(HevKrCommandStarter::Instance().Start(std::move(creator)));
    AgentOf(*commands[0])->running = true;  // its End is postponed
    EXPECT_FALSE(HevKrCommandStarter::Instance().RestartLast());
    ASSERT_EQ(made, 2);
    EXPECT_EQ(HevKrCommandStarter::Instance().FindCommand(HevKrWString(u"Blend")),
              HevKrRefPtr<HevKrCommand>(commands[0]));
    EXPECT_EQ(commands[1]->activations, 0);
    zh::App::RunIdle();
    EXPECT_EQ(HevKrCommandStarter::Instance().FindCommand(HevKrWString(u"Blend")),
              HevKrRefPtr<HevKrCommand>(commands[1]));
    EXPECT_EQ(commands[1]->activations, 1);
    EXPECT_EQ(commands[0]->endFlags.back(), false);
}

// A UI command that counts its runs.
class CountingUiCommand : public HevKrUiCommand {
    HEVKR_DECLARE_CLASS_NAMED(CountingUiCommand, HevKrUiCommand, "CountingUiCommand")
public:
    explicit CountingUiCommand(std::function<void()> action = {}) : m_action(std::move(action)) {}
    bool DoExecute() override {
        ++runs;
        if (m_action) {
            m_action();
        }
        return true;
    }
    int runs = 0;

private:
    std::function<void()> m_action;
};

HevKrRefPtr<CountingUiCommand> RegisterOnce(const char* path, std::function<void()> action = {}) {
    auto command = HevKrMakeRef<CountingUiCommand>(std::move(action));
    HevKrUiCommandList::GetInstance().AddCommand(path, command);
    return command;
}

TEST_F(CommandStarterTest, StartUiCommandByNameDropsThePrefix) {
    // The registry is process-wide and keeps the first command of a path:
    // the test registers its commands once and counts from zero each run.
    static const HevKrRefPtr<CountingUiCommand> fillet = RegisterOnce("zorCmd/surfaces/Fillet");
    static const HevKrRefPtr<CountingUiCommand> other = RegisterOnce("elsewhere/Blend");
    fillet->runs = 0;
    other->runs = 0;
    struct Case {
        const char16_t* name;
        bool runs;
    };
    const Case cases[] = {{u"", false}, {u"Zor", false}, {u"ZorFillet", true}, {u"XYZFillet", true},
                          {u"ZorBlend", false}, {u"ZorMissing", false}};
    int expected = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(StartUiCommandByName(HevKrWString(c.name)), c.runs);
        expected += c.runs ? 1 : 0;
        EXPECT_EQ(fillet->runs, expected);
    }
    EXPECT_EQ(other->runs, 0);
}

// An edit request for a definition in status 4 ends the running ordinary
// commands, runs the UI command of its creator's command name, and the
// command made during that run sees the definition; afterwards no start
// picks it up. A definition in another status leaves the event unhandled.
TEST_F(CommandStarterTest, FeatureEditRequestStartsTheEditCommand) {
    HevKrRefPtr<StubCommand> running = Start(u"Blend");
    auto definition = HevKrMakeRef<HevKrFeatureDefinition>();
    definition->Init(HevKrMakeRef<FeatureTreeTest::CopyOperator>("edited"), HevKrRefPtr<HevKrFeatureInfo>(),
                     HevKrWString(u"Copy.1"), HevKrWString(u"Copy"));
    HevKrRefPtr<StubCommand> edit;
    // The registry outlives the test: the UI command reaches the test's
    // state through a cell the test empties at its end.
    static std::function<void()> action;
    action = [&] { edit = Start(u"EditCopy"); };
    // Emptied however the test leaves, so no later run reaches this one's
    // locals.
    struct ClearAction {
        ~ClearAction() { action = nullptr; }
    } clearAction;
    // The test creator names the command "EditCopy": without its first
    // three characters, "tCopy" below "zorCmd". Registered once per process.
    static const HevKrRefPtr<CountingUiCommand> ui = RegisterOnce("zorCmd/edit/tCopy", [] {
        if (action) {
            action();
        }
    });
    ui->runs = 0;

    definition->SetStatus(1);
    HevKrFeatureEditEvent ignored(definition.Get());
    HevKrFeatureManager::Instance().Publish(ignored, 0);
    EXPECT_EQ(ignored.result, 0);
    EXPECT_EQ(ui->runs, 0);
    EXPECT_TRUE(running->endFlags.empty());

    definition->SetStatus(4);
    HevKrFeatureEditEvent request(definition.Get());
    HevKrFeatureManager::Instance().Publish(request, 0);
    EXPECT_EQ(request.result, 1);
    EXPECT_EQ(ui->runs, 1);
    EXPECT_EQ(running->endFlags, std::vector<bool>{false});
    ASSERT_TRUE(edit);
    EXPECT_TRUE(edit->IsEditMode());
    EXPECT_EQ(edit->GetEditedDefinition(), definition);
    EXPECT_FALSE(HevKrCommandStarter::Instance().GetEditedDefinition());
    HevKrRefPtr<StubCommand> later = Start(u"Later");
    EXPECT_FALSE(later->IsEditMode());
}

// Names every edited feature's command "ZorNowhere", which no UI command
// carries.
class NowhereCreator : public FeatureTreeTest::TestCreator {
    HEVKR_DECLARE_CLASS_NAMED(NowhereCreator, FeatureTreeTest::TestCreator, "NowhereCreator")
    HevKrWString GetCommandName(const HevKrWString&) override { return HevKrWString(u"ZorNowhere"); }
};

// An edit request whose command finds no UI command leaves no definition
// behind for the next start.
TEST_F(CommandStarterTest, UnrunEditRequestLeavesNoStaleDefinition) {
    HevKrFeatureManager::Instance().SetFeatureCreator(HevKrMakeRef<NowhereCreator>());
    auto definition = HevKrMakeRef<HevKrFeatureDefinition>();
    definition->Init(HevKrMakeRef<FeatureTreeTest::CopyOperator>("edited"), HevKrRefPtr<HevKrFeatureInfo>(),
                     HevKrWString(u"Copy.1"), HevKrWString(u"Copy"));
    definition->SetStatus(4);
    HevKrFeatureEditEvent request(definition.Get());
    HevKrFeatureManager::Instance().Publish(request, 0);
    EXPECT_EQ(request.result, 0);
    EXPECT_FALSE(HevKrCommandStarter::Instance().GetEditedDefinition());
    HevKrRefPtr<StubCommand> next = Start(u"Blend");
    ASSERT_TRUE(next);
    EXPECT_FALSE(next->IsEditMode());
    EXPECT_FALSE(next->GetEditedDefinition());
}

// Two objects-check events before an idle call: the second list replaces
// the first; one idle call checks and ends the check.
TEST_F(CommandStarterTest, ObjectsCheckRunsOnceAtIdle) {
    HevKrObjectsCheckEvent empty;
    HevKrFeatureManager::Instance().Publish(empty, 0);
    EXPECT_FALSE(HevKrCommandStarter::Instance().IsObjectsCheckPending());
    HevKrObjectsCheckEvent first;
    first.objects.push_back(HevKrFeatureInfo::FromObject(m_input));
    HevKrFeatureManager::Instance().Publish(first, 0);
    HevKrObjectsCheckEvent second;
    second.objects.push_back(HevKrFeatureInfo::FromObject(m_input));
    HevKrFeatureManager::Instance().Publish(second, 0);
    EXPECT_TRUE(HevKrCommandStarter::Instance().IsObjectsCheckPending());
    EXPECT_TRUE(HevKrDocumentEventWatcher::Instance().IsIdleEnabled());
    zh::App::RunIdle();
    EXPECT_FALSE(HevKrCommandStarter::Instance().IsObjectsCheckPending());
    EXPECT_FALSE(HevKrDocumentEventWatcher::Instance().IsIdleEnabled());
}

// A datum operator: its command answers "my result" for every object.
class DatumStub : public StubOperator {
    HEVKR_DECLARE_CLASS(DatumStub, StubOperator)
    bool IsDatum() const override { return true; }
};

// The objects check asks every running command whether an object is its
// result: one "yes" keeps the object's marks, whatever the commands asked
// after it answer.
TEST_F(CommandStarterTest, ObjectsCheckKeepsAnEarlierYes) {
    struct Case {
        bool withOwner;
        bool markKept;
    };
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.withOwner);
        if (c.withOwner) {
            auto op = HevKrMakeRef<DatumStub>();
            auto creator = std::make_unique<StubCreator>(u"Datum", [op] {
                return HevKrRefPtr<HevKrCommand>(HevKrMakeRef<StubCommand>(op, true));
            });
            ASSERT_TRUE(HevKrCommandStarter::Instance().Start(std::move(creator)));
        }
        HevKrRefPtr<StubCommand> other = Start(u"Curvature", true);
        HevKrRefPtr<HevKrFeatureInfo> object = HevKrFeatureInfo::FromObject(m_input);
        EXPECT_FALSE(other->IsCommandResult(object));
        object->SetWorkingObject(true);
        HevKrObjectsCheckEvent event;
        event.objects.push_back(object);
        HevKrFeatureManager::Instance().Publish(event, 0);
        zh::App::RunIdle();
        EXPECT_EQ(object->IsWorkingObject(), c.markKept);
        for (const HevKrWString& name : HevKrCommandStarter::Instance().GetRunningNames()) {
            HevKrCommandStarter::Instance().EndCommand(name, true);
        }
        zh::App::RunIdle();
    }
}

}  // namespace
}  // namespace CommandTest
