// With the Qt window factories installed (zorhost, and the headless runs
// of the plug-in with Qt offscreen), a file dialog asked for while a macro
// runs is answered by the macro and no Qt file dialog opens; outside a
// macro run the factory still makes the Qt one.
#include <QApplication>
#include <QFileDialog>
#include <QTimer>

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "QtUiTestApp.h"
#include "interaction/commands/HevKrMacroFileDialog.h"
#include "interaction/tools/HevKrUiServiceWindows.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/ui/rhinoSdkCommandManager.h"
#include "platform/host/ui/zh_input.h"
#include "qtui/app/HevKrUiServiceAdapters.h"

namespace {

// Imports "a file": asks the factory for a file dialog; counts the Qt file
// dialogs that opened meanwhile.
class ImportCommand : public CRhinoCommand {
public:
    ImportCommand() : CRhinoCommand(u"TestQtImport", ON_UuidFromString("2a6b0c1d-3e4f-4a5b-9c6d-7e8f9a0b1c2d")) {}
    std::string file = "unset";
    bool qtDialog = false;
    int qtDialogsSeen = 0;
    result RunCommand(const CRhinoCommandContext&) override
    {
        // Were a Qt dialog to open modally, this closes it and counts it.
        QTimer::singleShot(0, [this] {
            if (auto* open = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                ++qtDialogsSeen;
                open->reject();
            }
        });
        std::unique_ptr<HevKrFileDialogInterface> dialog = CreateFileDialog(nullptr);
        if (!dialog) return nothing;
        qtDialog = dynamic_cast<HevKrFileDialog*>(dialog.get()) != nullptr;
        dialog->title = "Import";
        file = ToUtf8StdString(dialog->ChooseFile());
        return success;
    }
};

TEST(MacroFileDialogQt, AMacroAnswersTheFileDialogAndNoQtDialogOpens)
{
    EnsureTestApp();
    zh::App::NewDocument();
    InstallQtWindowFactories();
    ImportCommand command;
    EXPECT_TRUE(zh::RunMacro("_TestQtImport\nstring \"/tmp/Maße/options.txt\"\n", "m"));
    EXPECT_FALSE(command.qtDialog);
    EXPECT_EQ(command.file, "/tmp/Maße/options.txt");
    QCoreApplication::processEvents();
    EXPECT_EQ(command.qtDialogsSeen, 0);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // Outside a macro run the factory makes the Qt dialog.
    std::unique_ptr<HevKrFileDialogInterface> dialog = CreateFileDialog(nullptr);
    EXPECT_NE(dynamic_cast<HevKrFileDialog*>(dialog.get()), nullptr);
    SetFileDialogFactory(nullptr);
}

}  // namespace
