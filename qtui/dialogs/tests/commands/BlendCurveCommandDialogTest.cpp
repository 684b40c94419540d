// The blend-curve command run with the full Qt dialog factory: its Qt
// dialog is made over the real controller's group, and every name the
// dialog binds is there with the kind its binding needs (a missing name
// would disable its widget and be reported).
#include <gtest/gtest.h>

#include <QWidget>

#include "interaction/dialogs/RynBlendCrvCmd.h"
#include "qtui/dialogs/CmdDlgBlendCurve.h"
#include "qtui/dialogs/tests/commands/QtDialogCommandSupport.h"
#include "qtui/widgets/ZorWidgetBindings.h"

namespace {

class BlendCurveCommandDialogTest : public QtDialogCommandTest::QtDialogFixture {
protected:
    void TearDown() override
    {
        HevKrCommandStarter::Instance().EndCommand(HevKrWString(u"RynBlendCrv"), true);
        zh::App::RunIdle();
        QtDialogFixture::TearDown();
    }
};

TEST_F(BlendCurveCommandDialogTest, TheQtDialogBindsEveryValueOfTheControllersGroup)
{
    HevKrRefPtr<RynBlendCrvCmd> command = StartWith<RynBlendCrvCmd>(u"RynBlendCrv", m_factory);
    ASSERT_TRUE(command);
    auto* qt = QtDialogCommandTest::QtDialogOf<CmdDlgBlendCurve>(command->GetDialog());
    ASSERT_NE(qt, nullptr) << "the command asks for \"CmdDlgBlendCurve\" and the full registry makes it";
    for (const auto& report : QtDialogCommandTest::MissingReports())
        ADD_FAILURE() << report.dialog << ": " << report.name << ": " << report.problem;
    const QStringList unbound = ZorUiQt::unboundBindings(qt);
    EXPECT_TRUE(unbound.isEmpty()) << unbound.join(", ").toStdString();
}

}  // namespace
