// The command core driven as a person drives it, by macro files through the
// headless host: a host command "ZorStub" starts the stub command through
// the starter; "dialog" items press its buttons, host scripts undo and redo.
#include "host/services/HevKrSpecialMaterialImpl.h"
#include "interaction/commands/HevKrQuickAnalysisControl.h"
#include "interaction/commands/HevKrTmpDisplay.h"
#include "interaction/commands/tests/CommandFixture.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "kernel/primitives/HevKrTmpDataElement.h"
#include "model/features/HevKrFeature.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "platform/host/archive/zh_archive_chunks.h"
#include "platform/host/brep/zh_object_io.h"
#include "platform/host/ui/rhinoSdkCommandManager.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/geometry/opennurbs_planesurface.h"
#include "interaction/commands/HevKrViewController.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>

namespace CommandTest {
namespace {

// The host command of the stub tool: starts it and returns.
class ZorStubCommand : public CRhinoCommand {
public:
    explicit ZorStubCommand(std::function<HevKrRefPtr<HevKrCommand>()> make)
        : CRhinoCommand(ON_wString(u"ZorStub"), ON_UUID{0x5a0b5a0b, 0x1, 0x2, {1, 2, 3, 4, 5, 6, 7, 8}}),
          m_make(std::move(make)) {}
    result RunCommand(const CRhinoCommandContext&) override {
        ++runs;
        const bool started = HevKrCommandStarter::Instance().Start(std::make_unique<StubCreator>(u"Stub", m_make));
        return started ? success : nothing;
    }
    int runs = 0;

private:
    std::function<HevKrRefPtr<HevKrCommand>()> m_make;
};

using Bytes = std::vector<std::uint8_t>;

// Every live object's geometry as the document archive writes it, by UUID.
std::map<std::string, Bytes> GeometryById(const CRhinoDoc* doc) {
    std::map<std::string, Bytes> out;
    for (const CRhinoObject* object : doc->ObjectTable()) {
        if (object == nullptr || object->IsDeleted() || object->Geometry() == nullptr) {
            continue;
        }
        zh::MemoryArchive archive;
        EXPECT_TRUE(zh::WriteObject(archive, *object->Geometry()));
        const ON_UUID& id = object->ModelObjectId();
        out[std::string(reinterpret_cast<const char*>(&id), sizeof id)] = archive.Buffer();
    }
    return out;
}

class CommandMacroTest : public CommandFixture {
protected:
    void SetUp() override {
        CommandFixture::SetUp();
        m_host = std::make_unique<ZorStubCommand>([this] {
            m_command = HevKrMakeRef<StubCommand>(MakeOperator());
            return HevKrRefPtr<HevKrCommand>(m_command);
        });
        ASSERT_TRUE(m_host->IsInCommandTable());
    }
    void TearDown() override {
        CommandFixture::TearDown();
        m_command.Reset();
        m_host.reset();
    }
    bool Run(const std::string& macro) { return zh::RunMacro(macro, "test"); }
    bool LogContains(const std::string& part) const {
        for (const std::string& line : zh::InputLog()) {
            if (line.find(part) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    std::unique_ptr<ZorStubCommand> m_host;
    HevKrRefPtr<StubCommand> m_command;
};

TEST_F(CommandMacroTest, ApplyMakesOneTransactionAndOneHostUndoRecord) {
    const int records = Doc()->UndoRecordCount();
    EXPECT_TRUE(Run("!_ZorStub\n"));
    ASSERT_TRUE(m_command);
    EXPECT_EQ(m_host->runs, 1);
    const std::size_t transactions = m_command->GetModelAccess()->GetTransactions().size();
    EXPECT_TRUE(Run("dialog Apply\n"));
    EXPECT_EQ(m_command->GetModelAccess()->GetTransactions().size(), transactions + 1);
    EXPECT_EQ(Doc()->UndoRecordCount(), records + 1);
    EXPECT_EQ(LiveObjectCount(Doc()), 2);
}

TEST_F(CommandMacroTest, SetAndPreviewThenCancel) {
    EXPECT_TRUE(Run("# a preview, then cancel\r\n!_ZorStub\r\nset Offset=2.5\r\ndialog Preview\r\n"));
    ASSERT_TRUE(m_command);
    EXPECT_DOUBLE_EQ(m_command->GetParameterList()->GetDouble(HevKrWString(u"Offset")), 2.5);
    EXPECT_EQ(LiveObjectCount(Doc()), 2);
    EXPECT_TRUE(Run("dialog Cancel\n"));
    EXPECT_EQ(LiveObjectCount(Doc()), 1);
    EXPECT_EQ(m_command->endFlags, std::vector<bool>{true});
}

// OK keeps a parametric result; one host undo takes the whole step back
// (every object's geometry as before, no feature left), one redo brings the
// same objects back.
TEST_F(CommandMacroTest, OkThenHostUndoAndRedo) {
    const std::map<std::string, Bytes> before = GeometryById(Doc());
    EXPECT_TRUE(Run("!_ZorStub\ndialog OK\n"));
    ASSERT_TRUE(m_command);
    EXPECT_EQ(m_command->endFlags, std::vector<bool>{false});
    EXPECT_EQ(HevKrFeatureManager::Instance().GetFeatureCount(), 1);
    EXPECT_GE(m_command->dialog->GetSaveCount(), 1);
    const std::map<std::string, Bytes> after = GeometryById(Doc());
    ASSERT_EQ(after.size(), before.size() + 1);

    EXPECT_TRUE(Run("!_Undo\n"));
    EXPECT_EQ(GeometryById(Doc()), before);
    EXPECT_EQ(HevKrFeatureManager::Instance().GetFeatureCount(), 0);

    EXPECT_TRUE(Run("!_Redo\n"));
    EXPECT_EQ(GeometryById(Doc()), after);
}

TEST_F(CommandMacroTest, StartingARunningToolAgainOnlyRaisesIt) {
    EXPECT_TRUE(Run("!_ZorStub\n"));
    HevKrRefPtr<StubCommand> first = m_command;
    ASSERT_TRUE(first);
    EXPECT_TRUE(Run("!_ZorStub\n"));
    EXPECT_EQ(m_host->runs, 2);
    EXPECT_EQ(m_command, first);
    EXPECT_EQ(first->dialog->GetRaiseCount(), 1);
}

// Bad input: an unknown command prints "Unknown command" and answers
// nothing; a dialog item with no dialog open is logged with its line. A
// dialog item the open dialog refuses (a value of the wrong kind, a name it
// has not, a selection box it has not) ends the macro at its line: the
// dialog is cancelled, what it previewed goes with it, and the lines after
// it (a value and an Apply) do not run. A button the reader does not know
// ends the macro at its line too; a number no getter waits for is dropped
// with its line, and the macro goes on.
TEST_F(CommandMacroTest, BadInputIsLoggedAndLosesNothing) {
    zh::App::ClearPrintedTexts();
    EXPECT_EQ(zh::RunCommandByName(u"NoSuchTool"), CRhinoCommand::nothing);
    bool printed = false;
    for (const std::u16string& text : zh::App::PrintedTexts()) {
        printed = printed || text.find(u"Unknown command") != std::u16string::npos;
    }
    EXPECT_TRUE(printed);

    EXPECT_FALSE(Run("dialog Apply\n"));  // no dialog yet
    EXPECT_TRUE(LogContains("test:1"));
    for (const char* refused : {"set Offset=abc", "set Missing=1", "box Missing"}) {
        SCOPED_TRACE(refused);
        zh::ClearInputLog();
        EXPECT_FALSE(
            Run(std::string("!_ZorStub\nset Offset=2.5\ndialog Preview\n") + refused + "\nset Offset=4\ndialog Apply\n"));
        EXPECT_TRUE(LogContains("test:4"));
        EXPECT_TRUE(LogContains("the macro stops and the dialog is cancelled"));
        ASSERT_TRUE(m_command);
        EXPECT_EQ(m_command->endFlags, std::vector<bool>{true});
        EXPECT_DOUBLE_EQ(m_command->GetParameterList()->GetDouble(HevKrWString(u"Offset")), 2.5);
        EXPECT_FALSE(HevKrCommandStarter::Instance().FindCommand(HevKrWString(u"Stub")));
        EXPECT_EQ(LiveObjectCount(Doc()), 1) << "the preview or an apply stayed";
    }
    // A button the reader does not know ends the macro at its line as well.
    zh::ClearInputLog();
    EXPECT_FALSE(Run("!_ZorStub\ndialog Bogus\nset Offset=4\ndialog Apply\n"));
    EXPECT_TRUE(LogContains("test:2"));
    EXPECT_FALSE(HevKrCommandStarter::Instance().FindCommand(HevKrWString(u"Stub")));
    EXPECT_EQ(LiveObjectCount(Doc()), 1) << "a line after the unread one ran";
    // A number no getter waits for is dropped with its line; the macro goes on.
    zh::ClearInputLog();
    EXPECT_FALSE(Run("!_ZorStub\nnumber 5\ndialog Apply\n"));
    EXPECT_TRUE(LogContains("test:2"));
    EXPECT_TRUE(HevKrCommandStarter::Instance().FindCommand(HevKrWString(u"Stub")));
    EXPECT_EQ(LiveObjectCount(Doc()), 2);
}


// Ids come from one process-wide counter that the quick-analysis control
// also takes a number from when it is made: a command made right after the
// control has the control's number plus one, and a control made during a
// command's activation never shares that command's id.
TEST_F(CommandMacroTest, QuickAnalysisControlTakesOneCommandNumber) {
    HevKrQuickAnalysisControl::DestroyInstance();
    const int group = HevKrQuickAnalysisControl::GetInstance()->GetGroupId();
    EXPECT_TRUE(Run("!_ZorStub\n"));
    ASSERT_TRUE(m_command);
    EXPECT_EQ(m_command->GetId(), group + 1);
    EXPECT_TRUE(Run("dialog Cancel\n"));

    // Without a control, the first activation makes it, after the command.
    HevKrQuickAnalysisControl::DestroyInstance();
    EXPECT_TRUE(Run("!_ZorStub\n"));
    const int first = m_command->GetId();
    const HevKrRefPtr<HevKrQuickAnalysisControl> control = HevKrQuickAnalysisControl::FindInstance();
    ASSERT_TRUE(control);
    EXPECT_EQ(control->GetGroupId(), first + 1);
    EXPECT_TRUE(Run("dialog Cancel\n!_ZorStub\n"));
    EXPECT_EQ(m_command->GetId(), first + 2);
    EXPECT_TRUE(Run("dialog Cancel\n"));
}

// The preview display carries the command's id: it shows what geometry
// code puts into the command's group of the temporary data container (the
// current group while the command is active), not another group's, and
// lets it go when the command ends.
TEST_F(CommandMacroTest, PreviewDisplayShowsTheCommandsGroup) {
    EXPECT_TRUE(Run("!_ZorStub\n"));
    ASSERT_TRUE(m_command);
    HevKrTmpDisplay* display = m_command->GetTmpDisplay();
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->GetGroup(), m_command->GetId());
    HevKrTmpDataContainer* container = HevKrTmpDataContainer::GetInstance();
    ASSERT_EQ(container->GetCurrentGroup(), m_command->GetId());
    const int shownBefore = display->GetElementCount();

    auto own = HevKrMakeRef<HevKrTmpDataPoint>(Krx3DPoint(1, 2, 3));
    container->AddElement(own);
    container->NotifyModified();
    EXPECT_EQ(display->GetElementCount(), shownBefore + 1);

    container->SetCurrentGroup(m_command->GetId() + 1000);
    auto other = HevKrMakeRef<HevKrTmpDataPoint>(Krx3DPoint(4, 5, 6));
    container->AddElement(other);
    container->NotifyModified();
    EXPECT_EQ(display->GetElementCount(), shownBefore + 1);
    container->RemoveGroup(m_command->GetId() + 1000, true, false);
    container->SetCurrentGroup(m_command->GetId());

    EXPECT_TRUE(Run("dialog Cancel\n"));
    EXPECT_EQ(display->GetElementCount(), 0);
}

TEST_F(CommandMacroTest, CommandWithoutPreviewHasNoDisplay) {
    const HevKrRefPtr<HevKrCommand> plain = HevKrMakeRef<HevKrCommand>(HevKrWString(u"Plain"), true);
    EXPECT_EQ(plain->GetTmpDisplay(), nullptr);
    const HevKrRefPtr<HevKrCommand> previewed = HevKrMakeRef<HevKrCommand>(HevKrWString(u"Previewed"));
    ASSERT_NE(previewed->GetTmpDisplay(), nullptr);
    EXPECT_EQ(previewed->GetTmpDisplay()->GetGroup(), previewed->GetId());
    previewed->Disconnect();
}

// The command's result carries the command mark with the command's id
// while the command runs, so the quick analyses follow it; the mark goes
// when the command ends. The apply-in-progress flag spans a task of
// several Apply steps.
TEST_F(CommandMacroTest, ResultCarriesTheCommandMarkWhileTheCommandRuns) {
    EXPECT_TRUE(Run("!_ZorStub\ndialog Apply\n"));
    ASSERT_TRUE(m_command);
    const HevKrRefPtr<HevKrFeatureInfo> result = m_command->GetFeatureRep()->GetResultInfo();
    ASSERT_TRUE(result);
    // Activation marks the result of the state it starts from; a build
    // marks it when the dialog asks for an update of the analyses.
    m_command->UpdateQuickAnalysis(0);
    int owner = -1;
    EXPECT_NE(HevKrQuickMarks::Get(*result, &owner) & HevKrQuickAnalysisControl::kMarkCommand, 0);
    EXPECT_EQ(owner, m_command->GetId());
    const HevKrRefPtr<HevKrQuickAnalysisControl> control = HevKrQuickAnalysisControl::GetInstance();
    bool listed = false;
    for (const auto& item : control->GetActiveList()) {
        listed = listed || (item && item->IsSameObject(result.Get()));
    }
    EXPECT_TRUE(listed);

    // An Apply task of several steps (a drag): first step, last step.
    HevKrUIApplyEvent firstStep;
    firstStep.actionCode = 1;
    m_command->dialog->Publish(firstStep, 0);
    EXPECT_TRUE(control->IsApplyInProgress());
    HevKrUIApplyEvent lastStep;
    lastStep.actionCode = 3;
    m_command->dialog->Publish(lastStep, 0);
    EXPECT_FALSE(control->IsApplyInProgress());

    const HevKrRefPtr<HevKrFeatureInfo> kept = m_command->GetFeatureRep()->GetResultInfo();
    EXPECT_TRUE(Run("dialog OK\n"));
    ASSERT_TRUE(kept);
    EXPECT_EQ(HevKrQuickMarks::Get(*kept) & HevKrQuickAnalysisControl::kMarkCommand, 0);
    EXPECT_TRUE(control->GetActiveList().empty());
}

}  // namespace
}  // namespace CommandTest

namespace CommandTest {
namespace {

// Cancel and Close take back what the command built, and nothing else.
TEST_F(CommandMacroTest, CancelTakesBackOnlyWhatTheCommandBuilt) {
    const char* macros[] = {"!_ZorStub\ndialog Cancel\n", "!_ZorStub\ndialog Close\n",
                            "!_ZorStub\ndialog Apply\ndialog Cancel\n",
                            "!_ZorStub\ndialog Apply\ndialog Apply\ndialog Close\n"};
    for (const char* macro : macros) {
        SCOPED_TRACE(macro);
        const std::map<std::string, Bytes> before = GeometryById(Doc());
        EXPECT_TRUE(Run(macro));
        ASSERT_TRUE(m_command);
        EXPECT_EQ(m_command->endFlags, std::vector<bool>{true});
        EXPECT_EQ(GeometryById(Doc()), before);
        EXPECT_FALSE(m_input->IsDeleted());
        EXPECT_EQ(HevKrFeatureManager::Instance().GetFeatureCount(), 0);
        EXPECT_FALSE(HevKrCommandStarter::Instance().FindCommand(HevKrWString(u"Stub")));
        m_command.Reset();
    }
}

// An operator throwing during a macro's Apply: the step is aborted, the
// document and the undo stack stay as they were, one message is published
// and the command keeps running, so the next item still reaches it.
TEST_F(CommandMacroTest, ThrowingOperatorLeavesTheDocumentAndTheCommand) {
    EXPECT_TRUE(Run("!_ZorStub\ndialog Apply\n"));
    ASSERT_TRUE(m_command);
    const std::map<std::string, Bytes> built = GeometryById(Doc());
    const int records = Doc()->UndoRecordCount();
    static_cast<FeatureTreeTest::CopyOperator*>(m_command->GetBuildOperator())->raise = true;
    struct Published : HevKrEventSubscriber {
        void OnEvent(HevKrEvent& event, HevKrEventSender&) override {
            count += HevKrIsA<HevKrErrorMessageEvent>(&event) ? 1 : 0;
        }
        int count = 0;
    };
    auto published = HevKrMakeRef<Published>();
    HevKrErrorMsgHandler::Instance()->AddListenerEvent(published.Get(), HevKrErrorMessageEvent());
    EXPECT_TRUE(Run("set Offset=3\ndialog Apply\n"));
    HevKrErrorMsgHandler::Instance()->RemoveListener(published.Get());
    EXPECT_EQ(published->count, 1);
    EXPECT_EQ(GeometryById(Doc()), built);
    EXPECT_EQ(Doc()->UndoRecordCount(), records);
    EXPECT_TRUE(HevKrCommandStarter::Instance().FindCommand(HevKrWString(u"Stub")));
    static_cast<FeatureTreeTest::CopyOperator*>(m_command->GetBuildOperator())->raise = false;
    EXPECT_TRUE(Run("dialog OK\n"));
    EXPECT_EQ(m_command->endFlags, std::vector<bool>{false});
    EXPECT_EQ(HevKrFeatureManager::Instance().GetFeatureCount(), 1);
}

}  // namespace
}  // namespace CommandTest

namespace CommandTest {
namespace {

// The host command that edits a kept feature, as the feature manager's edit
// starts it: the edited definition handed to the starter, then the command
// made over the definition's operator and its kept feature.
class ZorStubEditCommand : public CRhinoCommand {
public:
    ZorStubEditCommand()
        : CRhinoCommand(ON_wString(u"ZorStubEdit"), ON_UUID{0x5a0b5a0c, 0x1, 0x2, {1, 2, 3, 4, 5, 6, 7, 8}}) {}
    result RunCommand(const CRhinoCommandContext&) override {
        if (!definition) {
            return failure;
        }
        HevKrCommandStarter::Instance().SetEditedDefinition(definition);
        HevKrRefPtr<FeatureTreeTest::CopyOperator> op(
            static_cast<FeatureTreeTest::CopyOperator*>(definition->GetOperator().Get()));
        const HevKrRefPtr<HevKrFeatureInfo> result = definition->GetResult();
        HevKrRefPtr<StubCommand>& made = command;
        const bool started = HevKrCommandStarter::Instance().Start(std::make_unique<StubCreator>(u"Edit", [&made, op, result] {
            made = HevKrMakeRef<StubCommand>(op);
            if (result) {
                made->FeatureCell() = HevKrMakeRef<HevKrFeature>(*result);
            }
            return HevKrRefPtr<HevKrCommand>(made);
        }));
        return started ? success : nothing;
    }
    HevKrRefPtr<HevKrFeatureDefinition> definition;
    HevKrRefPtr<StubCommand> command;
};

// A kept feature whose result the user hid: the command that edits it shows
// the result while it runs (the object's own visibility in the document,
// through the host's feature display) and hides it again when it ends,
// whichever way it ends. A result that was visible stays visible.
TEST_F(CommandMacroTest, EditingAHiddenResultShowsItWhileRunningAndHidesItAtTheEnd) {
    HevKrInstallShadingHost();
    ASSERT_TRUE(Run("!_ZorStub\ndialog OK\n"));
    ASSERT_EQ(HevKrFeatureManager::Instance().GetFeatureCount(), 1);
    ZorStubEditCommand edit;
    ASSERT_TRUE(edit.IsInCommandTable());
    edit.definition = HevKrFeatureManager::Instance().GetDefinitions().front();
    const auto resultObject = [&edit]() -> const CRhinoObject* {
        const HevKrRefPtr<HevKrFeatureInfo> result = edit.definition->GetResult();
        return result ? result->GetObject() : nullptr;
    };
    ASSERT_NE(resultObject(), nullptr);
    struct Case {
        const char* end;
        bool hidden;
    };
    const Case cases[] = {{"dialog OK\n", true}, {"dialog Cancel\n", true}, {"dialog Close\n", true},
                          {"dialog OK\n", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.end) + (c.hidden ? " hidden" : " shown"));
        const CRhinoObject* object = resultObject();
        ASSERT_NE(object, nullptr);
        CRhinoObjectAttributes attributes = object->Attributes();
        attributes.SetVisible(!c.hidden);
        ASSERT_TRUE(Doc()->ModifyObjectAttributes(CRhinoObjRef(object), attributes));
        ASSERT_EQ(resultObject()->Attributes().IsVisible(), !c.hidden);

        EXPECT_TRUE(Run("!_ZorStubEdit\n"));
        ASSERT_TRUE(edit.command);
        EXPECT_TRUE(edit.command->IsEditMode());
        ASSERT_NE(resultObject(), nullptr);
        EXPECT_TRUE(resultObject()->Attributes().IsVisible());
        EXPECT_TRUE(Run(c.end));
        EXPECT_FALSE(HevKrCommandStarter::Instance().FindCommand(HevKrWString(u"Edit")));
        ASSERT_NE(resultObject(), nullptr);
        EXPECT_EQ(resultObject()->Attributes().IsVisible(), !c.hidden);
        edit.command.Reset();
    }
    EXPECT_EQ(HevKrFeatureManager::Instance().GetFeatureCount(), 1);
    HevKrUninstallShadingHost();
}

}  // namespace
}  // namespace CommandTest

namespace CommandTest {
namespace {

// A build whose result is a curve switches the views' curves on, one whose
// result is a surface their surfaces: through the view controller itself,
// whose switches were off.
TEST_F(CommandMacroTest, ABuiltCurveOrSurfaceSwitchesItsKindOnInTheViewController) {
    const std::filesystem::path settings =
        std::filesystem::temp_directory_path() / ("orvane-macro-view-" + std::to_string(::getpid()));
    std::filesystem::create_directories(settings);
    const char* old = std::getenv("APPDATA");
    const std::string kept = old ? old : "";
    ::setenv("APPDATA", settings.c_str(), 1);
    {
        HevKrViewController view;
        HevKrViewController::SetInstance(&view);
        const auto on = [&view](const char16_t* name) {
            return view.GetParameterList()->GetValue(HevKrWString(name))->GetBool();
        };
        ON_PlaneSurface* plane = new ON_PlaneSurface(ON_Plane(ON_3dPoint(0, 0, 2), ON_3dVector(1, 0, 0), ON_3dVector(0, 1, 0)));
        plane->SetExtents(0, ON_Interval(0, 4), true);
        plane->SetExtents(1, ON_Interval(0, 4), true);
        ON_Surface* surface = plane;
        std::unique_ptr<ON_Brep> plate(ON_Brep::Create(surface));
        ASSERT_TRUE(plate);
        CRhinoObject* line = m_input;
        CRhinoObject* sheet = Doc()->AddBrepObject(*plate);
        ASSERT_NE(sheet, nullptr);
        struct Case {
            CRhinoObject* input;
            const char16_t* shown;
            const char16_t* other;
        };
        for (const Case& c : {Case{line, u"Curves", u"Surfaces"}, Case{sheet, u"Surfaces", u"Curves"}}) {
            SCOPED_TRACE(c.input == line ? "curve" : "surface");
            view.GetParameterList()->GetValue(HevKrWString(u"Curves"))->SetBool(false);
            view.GetParameterList()->GetValue(HevKrWString(u"Surfaces"))->SetBool(false);
            m_input = c.input;
            EXPECT_TRUE(Run("!_ZorStub\ndialog Apply\n"));
            EXPECT_TRUE(on(c.shown));
            EXPECT_FALSE(on(c.other));
            EXPECT_TRUE(Run("dialog Cancel\n"));
        }
        m_input = line;
        HevKrViewController::SetInstance(nullptr);
    }
    if (old) {
        ::setenv("APPDATA", kept.c_str(), 1);
    } else {
        ::unsetenv("APPDATA");
    }
    std::filesystem::remove_all(settings);
}

}  // namespace
}  // namespace CommandTest
