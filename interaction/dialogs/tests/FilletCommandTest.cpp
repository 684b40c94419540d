// The fillet commands started as a host command starts them: through the
// command starter, with a recording dialog factory that knows the fillet
// dialogs. Checks what the commands take over or create, what the factory is
// asked for, the title, the activation's pass of "CommandStatus", the Shift
// switch of "DialogPrototype" and the run without a Qt dialog.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "features/surface/RynFilletOperator.h"
#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/commands/tests/CommandFixture.h"
#include "interaction/commands/HevKrUiDlgHeadless.h"
#include "interaction/controllers/RynUIFilletCtrl.h"
#include "interaction/dialogs/RynFilletCmd.h"
#include "interaction/dialogs/RynFilletDlg.h"
#include "interaction/dialogs/tests/RecordingDialogFactory.h"
#include "model/document/HevKrMessageFile.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "model/parameters/HevKrParArray.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"
#include "platform/win/win_api.h"

namespace {

// The runner starts the tests in their folder and names its data folder.
std::filesystem::path Messages() {
    const char* data = std::getenv("ORVANE_TEST_DATA");
    const std::filesystem::path tests =
        data != nullptr ? std::filesystem::path(data).parent_path() : std::filesystem::current_path();
    return tests / ".." / ".." / ".." / "Resources" / "NlsFiles" / "english";
}

std::u16string U(const HevKrWString& text) { return std::u16string(text.GetData(), text.GetLength()); }

// Records the values of "CommandStatus" its dependants see.
class StatusListener : public HevKrEventSubscriber {
public:
    void Listen(HevKrParUI* group) {
        m_group = group;
        Subscribe(group, HevKrParUIUpdateDepFromUI(), &StatusListener::OnUpdate, 0);
    }
    void OnUpdate(HevKrParUIUpdateDepFromUI&, HevKrEventSender&, int) {
        seen.push_back(m_group->GetInt(HevKrWString(u"CommandStatus")));
    }
    std::vector<int> seen;

private:
    HevKrParUI* m_group = nullptr;
};

class FilletCommandTest : public CommandTest::CommandFixture {
protected:
    void SetUp() override {
        CommandFixture::SetUp();
        SetNlsFolder(Messages());
        m_factory = std::make_shared<DialogTest::RecordingDialogFactory>(
            std::set<std::string>{"CmdDlgFillet", "CmdDlgEdgeFillet", "CmdDlgHighlights"});
        zh::ResetInputState();
    }
    void TearDown() override {
        zh::ResetInputState();
        HevKrCommandStarter::Instance().SetEditedDefinition(HevKrRefPtr<HevKrFeatureDefinition>());
        CommandFixture::TearDown();
    }

    template <class Command>
    HevKrRefPtr<Command> StartCommand(const char16_t* name, std::shared_ptr<HevKrUiDlgFactory> factory) {
        HevKrRefPtr<Command> made;
        auto creator = std::make_unique<CommandTest::StubCreator>(name, [&made, factory] {
            made = HevKrMakeRef<Command>(factory);
            return HevKrRefPtr<HevKrCommand>(made.Get());
        });
        EXPECT_TRUE(HevKrCommandStarter::Instance().Start(std::move(creator)));
        return made;
    }

    std::shared_ptr<DialogTest::RecordingDialogFactory> m_factory;
};

TEST_F(FilletCommandTest, AFreshFilletMakesItsOperatorDialogAndTitle) {
    HevKrRefPtr<RynFilletCmd> command = StartCommand<RynFilletCmd>(u"Fillet", m_factory);
    ASSERT_TRUE(command);
    auto* op = dynamic_cast<RynFilletOperator220*>(command->GetBuildOperator());
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->GetMode(), 0);
    EXPECT_FALSE(op->GetEditFlag());
    // The operator's new list is the one command and dialog share.
    EXPECT_EQ(command->GetParameterList(), op->GetParameterList());
    EXPECT_FALSE(command->IsEditMode());

    HevKrWString expectedTitle;
    ASSERT_TRUE(GetNlsText("ZorFilletDlgWnd", "Command", expectedTitle));
    EXPECT_EQ(U(command->GetTitle()), U(expectedTitle));

    ASSERT_EQ(m_factory->requests.size(), 1u);
    const DialogTest::DialogRequest& request = m_factory->requests.front();
    EXPECT_EQ(request.qtName, "CmdDlgFillet");
    EXPECT_EQ(request.name, "ZorFillet");
    EXPECT_EQ(request.messageTable, "ZorFilletDlgWnd");
    EXPECT_EQ(request.iconPath, ":/icons/commands/Fillet.svg");
    EXPECT_EQ(request.buttons, 0xE7);
    EXPECT_TRUE(request.buttons & 0x80) << "variants button";
    EXPECT_EQ(request.title, U(expectedTitle));
    EXPECT_EQ(request.titleLength, static_cast<long long>(expectedTitle.GetLength()));
    EXPECT_EQ(request.dialog, static_cast<const void*>(command->GetDialog()));

    auto* dialog = dynamic_cast<RynFilletDlg*>(command->GetDialog());
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->HasQtDialog());
    ASSERT_NE(dialog->GetFilletController(), nullptr);
    EXPECT_EQ(dialog->GetFilletController()->GetFilletType(), 0);
    EXPECT_EQ(dialog->GetFilletController()->GetMessageGroup(), HevKrString("ZorFilletDlgWnd"));
    HevKrWString typeName;
    std::string key;
    EXPECT_TRUE(command->GetFeatureTypeNames(typeName, key));
    EXPECT_EQ(U(typeName), u"HevKrXFillet");
    EXPECT_EQ(key, "HevKrXFillet");
}

TEST_F(FilletCommandTest, TheEdgeFilletIsItsOwnClassWithItsOwnDialog) {
    HevKrRefPtr<RynEdgeFilletCmd> command = StartCommand<RynEdgeFilletCmd>(u"EdgeFillet", m_factory);
    ASSERT_TRUE(command);
    EXPECT_TRUE(HevKrIsA<RynEdgeFilletCmd>(command.Get()));
    EXPECT_TRUE(HevKrIsA<RynFilletCmdBase>(command.Get()));
    EXPECT_TRUE(HevKrIsA<HevKrCommand>(command.Get()));
    EXPECT_FALSE(HevKrIsA<RynFilletCmd>(command.Get()));
    EXPECT_EQ(command->GetFilletCmdType(), 1);
    auto* op = dynamic_cast<RynFilletOperator220*>(command->GetBuildOperator());
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->GetMode(), 1);
    ASSERT_EQ(m_factory->requests.size(), 1u);
    EXPECT_EQ(m_factory->requests[0].qtName, "CmdDlgEdgeFillet");
    EXPECT_EQ(m_factory->requests[0].messageTable, "ZorEdgeFilletDlgWnd");
    EXPECT_EQ(m_factory->requests[0].buttons, 0x67);
    HevKrWString typeName;
    std::string key;
    EXPECT_TRUE(command->GetFeatureTypeNames(typeName, key));
    EXPECT_EQ(U(typeName), u"HevKrXEdgeFillet");
    EXPECT_EQ(key, "HevKrXEdgeFillet");
    auto* dialog = dynamic_cast<RynEdgeFilletDlg*>(command->GetDialog());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetFilletController()->GetFilletType(), 1);
}

TEST_F(FilletCommandTest, EditingAFilletTakesItsOperatorAndNamesTheTitle) {
    HevKrRefPtr<RynFilletOperator220> stored = MakeFilletOperator220(1);
    HevKrRefPtr<HevKrParList> list;
    stored->CreateParameterList(list);
    stored->SetParameterList(list);
    list->SetDouble(HevKrWString(u"Radius"), 3.5);
    auto definition = HevKrMakeRef<HevKrFeatureDefinition>();
    definition->Init(HevKrRefPtr<HevKrBuildOperator>(stored.Get()), HevKrRefPtr<HevKrFeatureInfo>(),
                     HevKrWString(u"EdgeFillet 7"), HevKrWString(u"HevKrXEdgeFillet"));
    HevKrCommandStarter::Instance().SetEditedDefinition(definition);

    HevKrRefPtr<RynEdgeFilletCmd> command = StartCommand<RynEdgeFilletCmd>(u"EdgeFillet", m_factory);
    ASSERT_TRUE(command);
    EXPECT_EQ(command->GetBuildOperator(), stored.Get());
    EXPECT_EQ(command->GetParameterList(), list.Get());
    EXPECT_TRUE(stored->GetEditFlag());
    EXPECT_TRUE(stored->IsEditingExisting());
    EXPECT_TRUE(command->IsEditMode());
    EXPECT_EQ(U(command->GetTitle()), u"Orvane " + U(definition->GetName()));
    EXPECT_EQ(m_factory->requests.at(0).title, U(command->GetTitle()));
    // The stored radius stands; no stored settings overwrite it.
    EXPECT_DOUBLE_EQ(list->GetDouble(HevKrWString(u"Radius")), 3.5);
}

TEST_F(FilletCommandTest, EditingAnotherFeatureMakesANewOperatorButKeepsTheName) {
    auto definition = HevKrMakeRef<HevKrFeatureDefinition>();
    definition->Init(HevKrRefPtr<HevKrBuildOperator>(MakeOperator().Get()), HevKrRefPtr<HevKrFeatureInfo>(),
                     HevKrWString(u"Copy 1"), HevKrWString(u"Copy"));
    HevKrCommandStarter::Instance().SetEditedDefinition(definition);
    HevKrRefPtr<RynFilletCmd> command = StartCommand<RynFilletCmd>(u"Fillet", m_factory);
    ASSERT_TRUE(command);
    ASSERT_NE(dynamic_cast<RynFilletOperator220*>(command->GetBuildOperator()), nullptr);
    EXPECT_NE(command->GetBuildOperator(), definition->GetOperator().Get());
    EXPECT_TRUE(command->IsEditMode());
    EXPECT_EQ(U(command->GetTitle()), u"Orvane " + U(definition->GetName()));
}

TEST_F(FilletCommandTest, CommandStatusPassesThroughOneAtActivation) {
    HevKrRefPtr<RynFilletCmd> command = StartCommand<RynFilletCmd>(u"Fillet", m_factory);
    ASSERT_TRUE(command);
    auto* dialog = dynamic_cast<RynFilletDlg*>(command->GetDialog());
    ASSERT_NE(dialog, nullptr);
    HevKrParUI* group = dialog->GetGroup();
    ASSERT_NE(group, nullptr);
    // The first activation (by the starter) left it at 0.
    EXPECT_EQ(group->GetInt(HevKrWString(u"CommandStatus")), 0);

    auto listener = HevKrMakeRef<StatusListener>();
    listener->Listen(group);
    command->Deactivate();
    command->Activate();
    EXPECT_EQ(group->GetInt(HevKrWString(u"CommandStatus")), 0);
    EXPECT_NE(std::find(listener->seen.begin(), listener->seen.end(), 1), listener->seen.end());

    // -1 is left alone, and nobody is told.
    group->SetInt(HevKrWString(u"CommandStatus"), -1);
    listener->seen.clear();
    command->Deactivate();
    command->Activate();
    EXPECT_EQ(group->GetInt(HevKrWString(u"CommandStatus")), -1);
    EXPECT_EQ(std::find(listener->seen.begin(), listener->seen.end(), 1), listener->seen.end());
}

TEST_F(FilletCommandTest, ShiftWhileTheSurfaceFilletDialogIsMadeFlipsThePrototypeOption) {
    HevKrRefPtr<HevKrParUIValue> option = HevKrGlobalOptions::Instance()->GetOption(HevKrWString(u"DialogPrototype"));
    ASSERT_TRUE(option) << "the option exists among the global options";
    const bool before = option->GetBool();
    {
        HevKrRefPtr<RynFilletCmd> plain = StartCommand<RynFilletCmd>(u"Fillet", m_factory);
        ASSERT_TRUE(plain);
        EXPECT_EQ(option->GetBool(), before);
        HevKrCommandStarter::Instance().EndCommand(HevKrWString(u"Fillet"), true);
        zh::App::RunIdle();
    }
    zh::SetKeyDown(0x10, true);
    HevKrRefPtr<RynFilletCmd> first = StartCommand<RynFilletCmd>(u"Fillet", m_factory);
    ASSERT_TRUE(first);
    EXPECT_EQ(option->GetBool(), !before);
    HevKrCommandStarter::Instance().EndCommand(HevKrWString(u"Fillet"), true);
    zh::App::RunIdle();
    HevKrRefPtr<RynFilletCmd> second = StartCommand<RynFilletCmd>(u"Fillet", m_factory);
    ASSERT_TRUE(second);
    EXPECT_EQ(option->GetBool(), before);
    HevKrCommandStarter::Instance().EndCommand(HevKrWString(u"Fillet"), true);
    zh::App::RunIdle();
    // The edge fillet leaves the option alone.
    HevKrRefPtr<RynEdgeFilletCmd> edge = StartCommand<RynEdgeFilletCmd>(u"EdgeFillet", m_factory);
    ASSERT_TRUE(edge);
    EXPECT_EQ(option->GetBool(), before);
    zh::SetKeyDown(0x10, false);
}

TEST_F(FilletCommandTest, WithoutAFactoryTheCommandRunsOnTheHeadlessWindow) {
    HevKrRefPtr<RynFilletCmd> command = StartCommand<RynFilletCmd>(u"Fillet", nullptr);
    ASSERT_TRUE(command);
    auto* dialog = dynamic_cast<RynFilletDlg*>(command->GetDialog());
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->HasQtDialog());
    ASSERT_NE(dialog->GetPresenter(), nullptr);
    EXPECT_NE(dynamic_cast<HevKrUiDlgHeadless*>(dialog->GetPresenter()->GetInterface()), nullptr);
    EXPECT_NE(dialog->GetGroup(), nullptr);
    // Cancel through the macro host ends the command.
    EXPECT_TRUE(zh::RunMacro("dialog Cancel\n", "fillet"));
    EXPECT_FALSE(HevKrCommandStarter::Instance().FindCommand(HevKrWString(u"Fillet")));
}

TEST_F(FilletCommandTest, AQtNameTheFactoryDoesNotKnowLeavesAWorkingCommand) {
    auto empty = std::make_shared<DialogTest::RecordingDialogFactory>(std::set<std::string>{});
    HevKrRefPtr<RynFilletCmd> command = StartCommand<RynFilletCmd>(u"Fillet", empty);
    ASSERT_TRUE(command);
    ASSERT_EQ(empty->requests.size(), 1u);
    EXPECT_FALSE(empty->requests[0].made);
    auto* dialog = dynamic_cast<RynFilletDlg*>(command->GetDialog());
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->HasQtDialog());
    EXPECT_TRUE(zh::RunMacro("dialog Cancel\n", "fillet"));
    EXPECT_FALSE(HevKrCommandStarter::Instance().FindCommand(HevKrWString(u"Fillet")));
}

TEST_F(FilletCommandTest, TheFactoryDialogsButtonsReachTheCommand) {
    HevKrRefPtr<RynFilletCmd> command = StartCommand<RynFilletCmd>(u"Fillet", m_factory);
    ASSERT_TRUE(command);
    ASSERT_NE(m_factory->last, nullptr);
    EXPECT_NE(std::find(m_factory->last->record.begin(), m_factory->last->record.end(), "show"),
              m_factory->last->record.end());
    m_factory->last->presenter->OnCancel();
    zh::App::RunIdle();
    EXPECT_FALSE(HevKrCommandStarter::Instance().FindCommand(HevKrWString(u"Fillet")));
}

TEST_F(FilletCommandTest, TheOrderToolOffersThreeToSixteenAndTheMenusAreBuilt) {
    const std::vector<int> orders = RynFilletDlg::GetOrderToolOrders();
    ASSERT_FALSE(orders.empty());
    EXPECT_EQ(orders.front(), 3);
    EXPECT_EQ(orders.back(), 16);
    EXPECT_EQ(orders.size(), 14u);
    HevKrRefPtr<RynFilletCmd> command = StartCommand<RynFilletCmd>(u"Fillet", m_factory);
    ASSERT_TRUE(command);
    auto* dialog = dynamic_cast<RynFilletDlg*>(command->GetDialog());
    ASSERT_NE(dialog, nullptr);
    for (const char* menu : {"FlangeToolContextMenuA", "FlangeToolContextMenuE", "FlangeToolContextMenu",
                             "FilletTabs.Extended.Parametrization"}) {
        ASSERT_NE(dialog->FindMenu(menu), nullptr) << menu;
        EXPECT_FALSE(dialog->FindMenu(menu)->IsEmpty()) << menu;
    }
}

// Every value a builder element binds exists in the controller's group (or
// in the elements of its tool array).
TEST_F(FilletCommandTest, EveryBoundNameResolvesInTheGroup) {
    for (int type = 0; type < 2; ++type) {
        HevKrRefPtr<RynFilletCmdBase> command;
        if (type == 0) {
            command = HevKrRefPtr<RynFilletCmdBase>(StartCommand<RynFilletCmd>(u"Fillet", m_factory).Get());
        } else {
            command = HevKrRefPtr<RynFilletCmdBase>(StartCommand<RynEdgeFilletCmd>(u"EdgeFillet", m_factory).Get());
        }
        ASSERT_TRUE(command);
        auto* dialog = dynamic_cast<RynFilletDlgBase*>(command->GetDialog());
        ASSERT_NE(dialog, nullptr);
        HevKrParUI* group = dialog->GetGroup();
        HevKrRefPtr<HevKrParBase> arrayBase = group->FindParameter(HevKrWString(u"FilletToolParArray"));
        auto* array = dynamic_cast<HevKrParArray*>(arrayBase.Get());
        auto* prototype = array != nullptr ? dynamic_cast<HevKrParList*>(array->GetPrototypeParameter()) : nullptr;
        for (const RynBuilderElement& element : dialog->GetBuilderElements()) {
            for (const char16_t* name : element.boundValues) {
                const HevKrWString w(name);
                const bool inGroup = static_cast<bool>(group->FindParameter(w));
                const bool inTools = prototype != nullptr && static_cast<bool>(prototype->FindParameter(w));
                EXPECT_TRUE(inGroup || inTools) << element.name << " binds a missing value";
            }
        }
        HevKrCommandStarter::Instance().EndCommand(type == 0 ? HevKrWString(u"Fillet") : HevKrWString(u"EdgeFillet"),
                                                   true);
    }
}

// The third surface reaches the surface fillet's dialog: a selection tool
// bound to "Surface3" whose label, like the input's prompt, has a text in
// both languages; the edge fillet has no such tool.
TEST_F(FilletCommandTest, TheThirdSurfaceHasASelectionToolAndTextsInBothLanguages) {
    HevKrRefPtr<RynFilletCmd> command = StartCommand<RynFilletCmd>(u"Fillet", m_factory);
    ASSERT_TRUE(command);
    auto* dialog = dynamic_cast<RynFilletDlg*>(command->GetDialog());
    ASSERT_NE(dialog, nullptr);
    const RynBuilderElement* tool = nullptr;
    for (const RynBuilderElement& element : dialog->GetBuilderElements()) {
        if (element.boundValues.size() == 1 && std::u16string(element.boundValues[0]) == u"Surface3") {
            tool = &element;
        }
    }
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(std::string(tool->elementClass), "HevKrUI3DSelectionTool");
    auto* input = dynamic_cast<HevKrParUISelInfo*>(dialog->GetGroup()->FindParameter(HevKrWString(u"Surface3")).Get());
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(U(input->GetPrompt()), u"Surface3Selection");
    // The label runs to the end of the settings or to a semicolon (the
    // input the tool's texts belong to follows it).
    const std::string settings = std::string(tool->settings).substr(std::string("label ").size());
    const std::string label = settings.substr(0, settings.find(';'));
    struct Language {
        const char* folder;
        std::u16string label;
    };
    for (const Language& language : {Language{"english", u"Surface 3"}, Language{"german", u"Fläche 3"}}) {
        SetNlsFolder(Messages().parent_path() / language.folder);
        HevKrWString text;
        ASSERT_TRUE(GetNlsText("ZorFilletDlgWnd", label.c_str(), text)) << language.folder;
        EXPECT_EQ(U(text), language.label) << language.folder;
        HevKrWString prompt;
        ASSERT_TRUE(GetNlsText("ZorFilletDlgWnd", "Surface3Selection", prompt)) << language.folder;
        EXPECT_FALSE(U(prompt).empty()) << language.folder;
    }
    SetNlsFolder(Messages());
    HevKrCommandStarter::Instance().EndCommand(HevKrWString(u"Fillet"), true);

    HevKrRefPtr<RynEdgeFilletCmd> edge = StartCommand<RynEdgeFilletCmd>(u"EdgeFillet", m_factory);
    ASSERT_TRUE(edge);
    auto* edgeDialog = dynamic_cast<RynFilletDlgBase*>(edge->GetDialog());
    ASSERT_NE(edgeDialog, nullptr);
    for (const RynBuilderElement& element : edgeDialog->GetBuilderElements()) {
        for (const char16_t* name : element.boundValues) {
            EXPECT_NE(std::u16string(name), u"Surface3") << element.name;
        }
    }
    HevKrCommandStarter::Instance().EndCommand(HevKrWString(u"EdgeFillet"), true);
}

}  // namespace
