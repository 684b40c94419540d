// Test support of the feature commands started as the host starts them:
// the shipped message tables, and a command fixture that starts a command
// of a table row through the command starter, ends it, and finds its
// dialog and headless window; a feature creator of one type, and a fixture
// whose results become features and which records the messages shown.
#pragma once

#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrGlobalOptions.h"
#include "interaction/commands/HevKrUIDialogModel.h"
#include "interaction/commands/HevKrUiDlgHeadless.h"
#include "interaction/commands/tests/CommandFixture.h"
#include "interaction/dialogs/tests/RecordingDialogFactory.h"
#include "framework/HevKrParUIValue.h"
#include "model/document/HevKrFeatureCreator.h"
#include "model/document/HevKrFeatureManager.h"
#include "model/document/HevKrMessageFile.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "model/parameters/HevKrParUI.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace FeatureCommandTest {

// The shipped message tables of that language ("english", "german").
inline std::filesystem::path Messages(const char* language) {
    const char* data = std::getenv("ORVANE_TEST_DATA");
    const std::filesystem::path tests =
        data != nullptr ? std::filesystem::path(data).parent_path() : std::filesystem::current_path();
    return tests / ".." / ".." / ".." / "Resources" / "NlsFiles" / language;
}

class Fixture : public CommandTest::CommandFixture {
protected:
    void TearDown() override {
        HevKrCommandStarter::Instance().SetEditedDefinition(HevKrRefPtr<HevKrFeatureDefinition>());
        CommandFixture::TearDown();
    }

    // Starts the command make gives under the name; the command made.
    HevKrRefPtr<HevKrCommand> StartNamed(const char16_t* name, const std::function<HevKrRefPtr<HevKrCommand>()>& make) {
        HevKrRefPtr<HevKrCommand> made;
        auto creator = std::make_unique<CommandTest::StubCreator>(name, [&made, make] {
            made = make();
            return made;
        });
        EXPECT_TRUE(HevKrCommandStarter::Instance().Start(std::move(creator)));
        return made;
    }
    // Ends the command of the name (as OK does) and runs what it queued.
    static void EndNamed(const char16_t* name) {
        HevKrCommandStarter::Instance().EndCommand(HevKrWString(name), true);
        zh::App::RunIdle();
    }
    // The same for the command of a table row (its commandName and make).
    template <class Case>
    HevKrRefPtr<HevKrCommand> Start(const Case& c, std::shared_ptr<HevKrUiDlgFactory> factory) {
        return StartNamed(c.commandName, [&c, factory] { return c.make(factory); });
    }
    template <class Case>
    static void End(const Case& c) {
        EndNamed(c.commandName);
    }

    // A command started for a table row, its dialog and its headless window;
    // null members where there is none.
    struct Opened {
        HevKrRefPtr<HevKrCommand> command;
        HevKrUIDialogModel* dialog = nullptr;
        HevKrUiDlgHeadless* window = nullptr;
    };
    template <class Case>
    Opened Open(const Case& c, std::shared_ptr<HevKrUiDlgFactory> factory) {
        Opened opened;
        opened.command = Start(c, std::move(factory));
        opened.dialog = DialogOf(opened.command);
        opened.window = WindowOf(opened.dialog);
        return opened;
    }

    static HevKrUIDialogModel* DialogOf(const HevKrRefPtr<HevKrCommand>& command) {
        return command ? dynamic_cast<HevKrUIDialogModel*>(command->GetDialog()) : nullptr;
    }
    static HevKrUiDlgHeadless* WindowOf(HevKrUIDialogModel* dialog) {
        return dialog != nullptr ? dynamic_cast<HevKrUiDlgHeadless*>(dialog->GetPresenter()->GetInterface()) : nullptr;
    }
};

// The creator of one feature type: operators of the class with their
// parameter lists, the type code and the command that edits them; nothing
// for other names.
template <class Operator>
class OneTypeCreator : public HevKrFeatureCreator {
public:
    OneTypeCreator(const char16_t* typeName, int code, const char16_t* commandName)
        : m_typeName(typeName), m_code(code), m_commandName(commandName) {}
    HevKrRefPtr<HevKrBuildOperator> CreateOperator(const HevKrWString& typeName) override {
        if (typeName != m_typeName) return {};
        auto op = HevKrMakeRef<Operator>();
        HevKrRefPtr<HevKrParList> list;
        op->CreateParameterList(list);
        op->SetParameterList(list);
        return HevKrRefPtr<HevKrBuildOperator>(op.Get());
    }
    int GetTypeCode(const HevKrWString& typeName) override { return typeName == m_typeName ? m_code : 0; }
    HevKrWString GetCommandName(const HevKrWString&) override { return m_commandName; }
    HevKrWString GetModelingCommandName() override { return {}; }
    HevKrWString GetTypeName(int code) override { return code == m_code ? m_typeName : HevKrWString(); }
    int GetFlag(const HevKrWString&) override { return 1; }

private:
    HevKrWString m_typeName;
    int m_code;
    HevKrWString m_commandName;
};

// One feature type of a TypesCreator: its name, its type code (0: none),
// the command that edits it (null: none) and the maker of its operator.
struct TypeRow {
    const char16_t* typeName;
    int code;
    const char16_t* commandName;
    std::function<HevKrRefPtr<HevKrBuildOperator>()> make;
};

// The maker of a TypeRow for an operator class.
template <class Operator>
HevKrRefPtr<HevKrBuildOperator> MakeOperator() {
    return HevKrRefPtr<HevKrBuildOperator>(HevKrMakeRef<Operator>().Get());
}

// The creator of the feature types of its rows: their operators with their
// parameter lists, type codes and commands; nothing for other names.
class TypesCreator : public HevKrFeatureCreator {
public:
    explicit TypesCreator(std::vector<TypeRow> rows) : m_rows(std::move(rows)) {}
    HevKrRefPtr<HevKrBuildOperator> CreateOperator(const HevKrWString& typeName) override {
        const TypeRow* row = RowOf(typeName);
        HevKrRefPtr<HevKrBuildOperator> op = row != nullptr ? row->make() : HevKrRefPtr<HevKrBuildOperator>();
        if (op) {
            HevKrRefPtr<HevKrParList> list;
            op->CreateParameterList(list);
            op->SetParameterList(list);
        }
        return op;
    }
    int GetTypeCode(const HevKrWString& typeName) override {
        const TypeRow* row = RowOf(typeName);
        return row != nullptr ? row->code : 0;
    }
    HevKrWString GetCommandName(const HevKrWString& typeName) override {
        const TypeRow* row = RowOf(typeName);
        return row != nullptr && row->commandName != nullptr ? HevKrWString(row->commandName) : HevKrWString();
    }
    HevKrWString GetModelingCommandName() override { return {}; }
    HevKrWString GetTypeName(int code) override {
        for (const TypeRow& row : m_rows) {
            if (row.code != 0 && row.code == code) return HevKrWString(row.typeName);
        }
        return {};
    }
    int GetFlag(const HevKrWString&) override { return 1; }

private:
    const TypeRow* RowOf(const HevKrWString& typeName) const {
        for (const TypeRow& row : m_rows) {
            if (typeName == HevKrWString(row.typeName)) return &row;
        }
        return nullptr;
    }
    std::vector<TypeRow> m_rows;
};

// The command's title is the "Command" text of its message table.
inline void ExpectTitle(const HevKrRefPtr<HevKrCommand>& command, const char* messageTable) {
    HevKrWString title;
    EXPECT_TRUE(GetNlsText(messageTable, "Command", title));
    EXPECT_EQ(command->GetTitle(), title);
}

// The factory was asked for one dialog, of these names, icon and buttons;
// false (after the failures) when it was not asked exactly once.
inline bool ExpectOneRequest(const DialogTest::RecordingDialogFactory& factory, const char* qtName,
                             const char* dialogName, const char* messageTable, const char* icon, int buttons) {
    EXPECT_EQ(factory.requests.size(), 1u);
    if (factory.requests.size() != 1) return false;
    const DialogTest::DialogRequest& request = factory.requests.front();
    EXPECT_EQ(request.qtName, qtName);
    EXPECT_EQ(request.name, dialogName);
    EXPECT_EQ(request.messageTable, messageTable);
    EXPECT_EQ(request.iconPath, icon);
    EXPECT_EQ(request.buttons, buttons);
    return true;
}

// The ids of the messages the handler published (shown to the user).
class ShownIds : public HevKrEventSubscriber {
public:
    void On(HevKrErrorMessageEvent& event, HevKrEventSender&, int) {
        for (const auto& m : event.GetMessages()) ids.emplace_back(m->GetId());
    }
    std::vector<std::string> ids;
};

// A fixture over the shipped English messages and the creator, in which new
// results become features (the creation mode "feature", given back after
// the test) and the messages shown are recorded in m_shown.
class FeatureResultFixture : public Fixture {
protected:
    void SetUpFeatures(const HevKrRefPtr<HevKrFeatureCreator>& creator) {
        Fixture::SetUp();
        SetNlsFolder(Messages("english"));
        HevKrFeatureManager::Instance().SetFeatureCreator(creator);
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        m_shown = HevKrMakeRef<ShownIds>();
        m_shown->Subscribe(HevKrErrorMsgHandler::Instance().Get(), HevKrErrorMessageEvent(), &ShownIds::On, 0);
        m_creation = HevKrGlobalOptions::Instance()->GetOption(HevKrWString(u"HevKrFeatureCreationMode"));
        ASSERT_TRUE(m_creation);
        m_creationBefore = m_creation->GetInt();
        m_creation->SetInt(2);
    }
    void TearDown() override {
        if (m_creation) m_creation->SetInt(m_creationBefore);
        if (m_shown) m_shown->UnsubscribeAll();
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        Fixture::TearDown();
    }

    HevKrRefPtr<ShownIds> m_shown;
    HevKrRefPtr<HevKrParUIValue> m_creation;
    int m_creationBefore = 0;
};

// What a fresh command of a feature type is to make.
struct FreshCommand {
    const char16_t* featureType;
    const char* dialogName;
    const char* messageTable;
    const char* qtName;
    const char* icon;
    const char16_t* groupName;
};

// What a fresh command made: an operator of the type whose list is the
// command's, the title of the message table, one dialog asked of the
// factory (its names, icon and buttons), and that dialog's group linked to
// the operator's list; the command names the type. The dialog; null after
// a failure.
inline HevKrUIDialogModel* ExpectFreshCommand(const HevKrRefPtr<HevKrCommand>& command, const FreshCommand& expected,
                                              const DialogTest::RecordingDialogFactory& factory) {
    HevKrBuildOperator* op = command->GetBuildOperator();
    EXPECT_NE(op, nullptr) << "the installed creator makes the operator";
    if (op == nullptr) return nullptr;
    EXPECT_EQ(op->GetFeatureType(), HevKrWString(expected.featureType));
    EXPECT_NE(command->GetParameterList(), nullptr);
    EXPECT_EQ(command->GetParameterList(), op->GetParameterList());
    ExpectTitle(command, expected.messageTable);
    if (!ExpectOneRequest(factory, expected.qtName, expected.dialogName, expected.messageTable, expected.icon, 0x67)) {
        return nullptr;
    }
    auto* dialog = dynamic_cast<HevKrUIDialogModel*>(command->GetDialog());
    EXPECT_NE(dialog, nullptr);
    if (dialog == nullptr) return nullptr;
    EXPECT_EQ(dialog->GetGroup()->GetName(), HevKrWString(expected.groupName));
    EXPECT_EQ(dialog->GetGroup()->GetLinkedList(), op->GetParameterList());
    HevKrWString typeName;
    std::string key;
    EXPECT_TRUE(command->GetFeatureTypeNames(typeName, key));
    EXPECT_EQ(typeName, HevKrWString(expected.featureType));
    return dialog;
}

}  // namespace FeatureCommandTest
