// File dialogs asked for through the file-dialog factory while a macro
// runs: the macro's dialog answers from its next item whatever factory is
// installed (none headless, the Qt one in zorhost), the installed factory's
// dialog is never shown then, and outside a macro run the factory makes the
// dialog as before.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/HevKrString.h"
#include "interaction/commands/HevKrMacroFileDialog.h"
#include "interaction/tools/HevKrUiServiceWindows.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/ui/rhinoSdkCommandManager.h"
#include "platform/host/ui/zh_input.h"

namespace {

// A factory's dialog that records being asked and answers a fixed path.
class RecordingDialog : public HevKrFileDialogInterface {
public:
    explicit RecordingDialog(int* asked) : m_asked(asked) {}
    HevKrWString ChooseFile() override
    {
        ++*m_asked;
        return HevKrWString(u"/from/the/factory.txt");
    }
    std::string ChooseFolder() override
    {
        ++*m_asked;
        return "/from/the/factory";
    }

private:
    int* m_asked;
};

int g_factoryAsked = 0;

class RecordingFactory : public HevKrFileDialogFactory {
public:
    HevKrFileDialogInterface* Create(HevKrEditPresenterInterface*) override
    {
        return new RecordingDialog(&g_factoryAsked);
    }
};

// Exports "to a file": asks the file-dialog factory for a dialog and keeps
// what it answers.
class ExportCommand : public CRhinoCommand {
public:
    ExportCommand() : CRhinoCommand(u"TestExportOptions", ON_UuidFromString("7d1c2e3f-4a5b-4c6d-8e9f-0a1b2c3d4e5f")) {}
    bool made = false;
    bool macroDialog = false;
    std::string file = "unset";
    std::string folder = "unset";
    result RunCommand(const CRhinoCommandContext&) override
    {
        std::unique_ptr<HevKrFileDialogInterface> dialog = CreateFileDialog(nullptr);
        made = dialog != nullptr;
        if (!dialog) return nothing;
        macroDialog = dynamic_cast<HevKrMacroFileDialog*>(dialog.get()) != nullptr;
        dialog->title = "Export Options";
        dialog->mode = 1;
        file = ToUtf8StdString(dialog->ChooseFile());
        folder = dialog->ChooseFolder();
        return success;
    }
};

class MacroFileDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        zh::App::NewDocument();
        zh::ClearInputLog();
        g_factoryAsked = 0;
    }
    void TearDown() override
    {
        SetFileDialogFactory(nullptr);
        zh::HeadlessQueue().Clear();
    }
};

TEST_F(MacroFileDialogTest, WhileAMacroRunsItsItemsAnswerTheDialogWhateverFactoryIsInstalled)
{
    ExportCommand command;
    for (const bool withFactory : {false, true}) {
        SCOPED_TRACE(withFactory ? "factory installed" : "no factory");
        SetFileDialogFactory(withFactory ? new RecordingFactory : nullptr);
        EXPECT_TRUE(zh::RunMacro("_TestExportOptions\nstring \"/tmp/über/options.txt\"\n!\n", "m"));
        EXPECT_TRUE(command.made);
        EXPECT_TRUE(command.macroDialog);
        EXPECT_EQ(command.file, "/tmp/über/options.txt");
        EXPECT_EQ(command.folder, "") << "\"!\" cancels the second dialog";
        EXPECT_EQ(g_factoryAsked, 0) << "the factory's dialog is never shown while a macro runs";
        // Unanswered, it is cancelled and the macro stops: the item after
        // it is never run.
        zh::ClearInputLog();
        EXPECT_FALSE(zh::RunMacro("_TestExportOptions\n_TestExportOptions\nstring \"/tmp/late.txt\"\n", "m"));
        EXPECT_EQ(command.file, "");
        EXPECT_EQ(command.folder, "");
        // Each of the command's two dialogs says so in the history.
        ASSERT_EQ(zh::InputLog().size(), 2u);
        for (const std::string& line : zh::InputLog())
            EXPECT_NE(line.find("the file dialog \"Export Options\" is not answered"), std::string::npos) << line;
    }
}

TEST_F(MacroFileDialogTest, OutsideAMacroRunTheFactoryMakesTheDialog)
{
    EXPECT_EQ(HevKrCreateMacroFileDialog(), nullptr);
    EXPECT_EQ(CreateFileDialog(nullptr), nullptr) << "no factory, no macro: no dialog, as before";
    SetFileDialogFactory(new RecordingFactory);
    std::unique_ptr<HevKrFileDialogInterface> dialog = CreateFileDialog(nullptr);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dynamic_cast<HevKrMacroFileDialog*>(dialog.get()), nullptr);
    EXPECT_EQ(ToUtf8StdString(dialog->ChooseFile()), "/from/the/factory.txt");
    EXPECT_EQ(g_factoryAsked, 1);
    // Items queued for the headless getters are no macro run.
    zh::HeadlessQueue().AppendMacro("string \"/tmp/a.txt\"\n");
    dialog = CreateFileDialog(nullptr);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dynamic_cast<HevKrMacroFileDialog*>(dialog.get()), nullptr);
    EXPECT_EQ(zh::HeadlessQueue().Size(), 1u);
}

}  // namespace
