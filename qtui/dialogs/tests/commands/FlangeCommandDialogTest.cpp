// The flange command run with the full Qt dialog factory: its Qt
// dialog is made over the real controller's group, and every name the
// dialog binds is there with the kind its binding needs (a missing name
// would disable its widget and be reported).
#include <gtest/gtest.h>

#include <QWidget>

#include "interaction/dialogs/RynFlangeCmd.h"
#include "qtui/dialogs/CmdDlgFlange.h"
#include "qtui/dialogs/tests/commands/QtDialogCommandSupport.h"
#include "qtui/widgets/ZorWidgetBindings.h"

namespace {

class FlangeCommandDialogTest : public QtDialogCommandTest::QtDialogFixture {
protected:
    void TearDown() override
    {
        HevKrCommandStarter::Instance().EndCommand(HevKrWString(u"RynFlange"), true);
        zh::App::RunIdle();
        QtDialogFixture::TearDown();
    }
};

TEST_F(FlangeCommandDialogTest, TheQtDialogBindsEveryValueOfTheControllersGroup)
{
    HevKrRefPtr<RynFlangeCmd> command = StartWith<RynFlangeCmd>(u"RynFlange", m_factory);
    ASSERT_TRUE(command);
    auto* qt = QtDialogCommandTest::QtDialogOf<CmdDlgFlange>(command->GetDialog());
    ASSERT_NE(qt, nullptr) << "the command asks for \"CmdDlgFlange\" and the full registry makes it";
    for (const auto& report : QtDialogCommandTest::MissingReports())
        ADD_FAILURE() << report.dialog << ": " << report.name << ": " << report.problem;
    const QStringList unbound = ZorUiQt::unboundBindings(qt);
    EXPECT_TRUE(unbound.isEmpty()) << unbound.join(", ").toStdString();
}

}  // namespace
