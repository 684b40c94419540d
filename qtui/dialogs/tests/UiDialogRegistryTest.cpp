#include <QApplication>

#include <gtest/gtest.h>

#include <string>

#include "qtui/dialogs/ZorUiDialogRegistry.h"

namespace {

// Test dialog classes standing for a full and a reduced dialog.
class CmdDlgRegistryFull : public ZorUiQt::UiDialog {
public:
    using UiDialog::UiDialog;
};
class CmdDlgRegistryLite : public ZorUiQt::UiDialog {
public:
    using UiDialog::UiDialog;
};
class CmdDlgRegistryOther : public ZorUiQt::UiDialog {
public:
    using UiDialog::UiDialog;
};

}  // namespace

// Registered at load, as the dialogs of the plug-in are.
ZOR_REGISTER_UI_DIALOG("RegTestShared", CmdDlgRegistryFull);
ZOR_REGISTER_UI_DIALOG("RegTestFullOnly", CmdDlgRegistryOther);
ZOR_REGISTER_UI_DIALOG_LITE("RegTestShared", CmdDlgRegistryLite);
// Refused: the first registration of the name stays.
ZOR_REGISTER_UI_DIALOG("RegTestShared", CmdDlgRegistryOther);

namespace {

QApplication& App()
{
    static int argc = 1;
    static char name[] = "qtui_dialogs_tests";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// Counts its instances, so a refused registration is seen to free it.
struct CountingCreator : ZorUiQt::SimpleUiDlgCreator<CmdDlgRegistryOther> {
    static int alive;
    CountingCreator() { ++alive; }
    ~CountingCreator() override { --alive; }
};
int CountingCreator::alive = 0;

template <class T>
bool Is(const HevKrUiDlgHandle& handle)
{
    return dynamic_cast<T*>(handle.get()) != nullptr;
}

TEST(UiDialogRegistry, FullAndReducedModesFindTheirDialogs)
{
    App();
    HevKrUiDlgDescription d;
    UiDlgFactoryQt full;
    UiDlgFactoryLiteQt lite;
    EXPECT_TRUE(Is<CmdDlgRegistryFull>(full.CreateDialog("RegTestShared", &d, nullptr, nullptr)));
    EXPECT_TRUE(Is<CmdDlgRegistryLite>(lite.CreateDialog("RegTestShared", &d, nullptr, nullptr)));
    // The reduced mode falls back to the full registry.
    EXPECT_TRUE(Is<CmdDlgRegistryOther>(lite.CreateDialog("RegTestFullOnly", &d, nullptr, nullptr)));
    // Names are compared byte for byte.
    for (const char* name : {"regtestshared", "RegTestShared ", " RegTestShared", "RegTest", ""}) {
        EXPECT_EQ(full.CreateDialog(name, &d, nullptr, nullptr), nullptr) << name;
        EXPECT_EQ(lite.CreateDialog(name, &d, nullptr, nullptr), nullptr) << name;
    }
    EXPECT_EQ(UiDlgFactoryQt::Registry().count("RegTestShared"), 1u);
}

TEST(UiDialogRegistry, ASecondRegistrationIsRefusedAndItsCreatorDeleted)
{
    App();
    EXPECT_TRUE(UiDlgFactoryQt::RegisterDialog("RegTestCounted", new CountingCreator));
    EXPECT_FALSE(UiDlgFactoryQt::RegisterDialog("RegTestCounted", new CountingCreator));
    EXPECT_FALSE(UiDlgFactoryLiteQt::RegisterDialog("RegTestShared", new CountingCreator));
    // Deleted through the creator interface: the derived destructor ran.
    EXPECT_EQ(CountingCreator::alive, 1);
}

TEST(UiDialogRegistry, ADialogMadeByItsCreatorIsNotShown)
{
    App();
    HevKrUiDlgDescription d;
    d.buttons = 3;
    UiDlgFactoryQt full;
    HevKrUiDlgHandle handle = full.CreateDialog("RegTestFullOnly", &d, nullptr, nullptr);
    auto* dialog = dynamic_cast<ZorUiQt::UiDialog*>(handle.get());
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_NE(dialog->okButton(), nullptr);
}

}  // namespace
