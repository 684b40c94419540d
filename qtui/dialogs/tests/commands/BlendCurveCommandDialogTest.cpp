// The blend-curve command run with the full Qt dialog factory: its Qt
// dialog is made over the real controller's group, and every name the
// dialog binds is there with the kind its binding needs (a missing name
// would disable its widget and be reported); and each of its widgets
// mirrors its parameter both ways on the real controller.
#include <gtest/gtest.h>

#include <QTabWidget>
#include <QWidget>

#include "interaction/dialogs/RynBlendCrvCmd.h"
#include "qtui/dialogs/CmdDlgBlendCurve.h"
#include "qtui/dialogs/tests/commands/QtDialogCommandSupport.h"
#include "qtui/dialogs/tests/commands/QtDialogTableChecks.h"
#include "qtui/dialogs/tests/commands/QtHelpCollectionCheck.h"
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

// The blend curve's value widgets by kind: the trim buttons and the
// individual continuities are checkable tool buttons, the invert button a
// command.
const CmdDlgBindings::DialogTable& BlendCurveKindsTable()
{
    using K = CmdDlgBindings::Kind;
    using N = CmdDlgBindings::Need;
    static const CmdDlgBindings::DialogTable table{
        "CmdDlgBlendCurve",
        u"RynBlendCrv",
        {
            {u"BlendCrvInput1", "selectionBoxCurve1", N::Selection, K::Selection},
            {u"TrimBlendCrv1", "toolButtonTrimCurve1", N::Bool, K::ToolCheck},
            {u"IndividualContinuities", "toolButtonIndividualContinuities", N::Bool, K::ToolCheck},
            {u"BlendCrvEdgeCond1", "continuityButtons1", N::Int, K::Continuity},
            {u"TensionFactor1", "spinBoxTension1", N::Double, K::Double},
            {u"OvercrowningType", "comboBoxOvercrowningType", N::Int, K::Combo, 0,
             {{0, "Height"}, {1, "Percent"}, {2, "Radius"}}},
            {u"OvercrowningInvert", "buttonOvercrowningSwtichValue", N::Bool, K::Command},
        }};
    return table;
}

TEST_F(BlendCurveCommandDialogTest, EachWidgetMirrorsItsParameterBothWays)
{
    HevKrRefPtr<RynBlendCrvCmd> command = StartWith<RynBlendCrvCmd>(u"RynBlendCrv", m_factory);
    ASSERT_TRUE(command);
    auto* qt = QtDialogCommandTest::QtDialogOf<CmdDlgBlendCurve>(command->GetDialog());
    ASSERT_NE(qt, nullptr);
    HevKrParUI* group = QtDialogCommandTest::GroupOf(command->GetDialog());
    ASSERT_NE(group, nullptr);
    QtDialogTableChecks::ExpectTableResolves(*group, qt, BlendCurveKindsTable());
    QtDialogTableChecks::ExpectShowsStateWithoutEvent(*group, qt, BlendCurveKindsTable());
    // The overcrowning widgets follow its group box's check.
    if (HevKrParUIValue* checked = QtDialogCommandTest::ValueOf(command->GetDialog(), u"OvercrowningChecked"))
        checked->SetBool(true);
    qt->show();
    qt->findChild<QTabWidget*>("tabWidget")->setCurrentIndex(1);
    QtDialogTableChecks::ExpectRowBothWays(*group, qt, BlendCurveKindsTable(), BlendCurveKindsTable().rows[5]);
    QtDialogTableChecks::ExpectRowBothWays(*group, qt, BlendCurveKindsTable(), BlendCurveKindsTable().rows[6]);
    qt->findChild<QTabWidget*>("tabWidget")->setCurrentIndex(0);
    for (std::size_t i = 0; i < 5; ++i)
        QtDialogTableChecks::ExpectRowBothWays(*group, qt, BlendCurveKindsTable(), BlendCurveKindsTable().rows[i]);
    QtDialogTableChecks::ExpectFocusOrder(qt, {"toolButtonTrimCurve1", "continuityButtons1"});
}

// The help page of each dialog here holds a paragraph for every name it binds.
TEST(BlendCurveCommandDialogHelpCollection, EveryBoundNameHasItsParagraphInTheHelpCollection)
{
    QtDialogCommandTest::QtApp();
    QtHelpCollectionCheck::ExpectEveryBoundNameHasItsAnchor(BlendCurveKindsTable());
}

}  // namespace
