// The two options dialogs against the options controller's group: every
// name the "General" page and the reduced dialog bind is in the group
// "RynOptions" with the kind its binding needs, and the dialogs, made over
// that group by the full and reduced factories, report no missing name.
//
// The options controller is built apart from the dialogs. Until it is
// merged, OptionsControllerGroup() gives the group written by hand from the
// controller's names and kinds; on merge it is to give the group of a
// RynUIOptionsCtrl made over a RynOptionsOperator's list (with the global
// options its synchronisers need), and nothing else here changes. With the
// options command present, the last test starts it through the full and
// the reduced Qt factories and checks the dialogs over its real group.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>

#include <memory>
#include <string>
#include <vector>

#include "interaction/commands/HevKrUIDialog.h"
#include "qtui/app/ZorUiDlgFactoryQt.h"
#include "qtui/dialogs/CmdDlgOptions.h"
#include "qtui/dialogs/CmdDlgOptionsLite.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/dialogs/tests/CmdDlgHandGroups.h"
#include "qtui/dialogs/tests/CmdDlgOptionsTables.h"
#include "qtui/widgets/ZorWidgetBindings.h"

#include "interaction/dialogs/RynOptionsCmd.h"
#include "qtui/dialogs/tests/commands/QtDialogCommandSupport.h"

namespace {

// The group the options dialogs bind (see the header comment).
HevKrRefPtr<HevKrParUI> OptionsControllerGroup()
{
    static CmdDlgHand::HandGroup group(u"RynOptions");
    static const bool filled = [] {
        CmdDlgOptionsTables::FillOptionsGroup(group);
        return true;
    }();
    (void)filled;
    return HevKrRefPtr<HevKrParUI>(group.Group());
}

TEST(QtOptionsDialogsOverTheOptionsController, EveryBoundNameResolvesInTheControllersGroup)
{
    CmdDlgHand::App();
    HevKrRefPtr<HevKrParUI> group = OptionsControllerGroup();
    ASSERT_TRUE(group);
    EXPECT_EQ(CmdDlgBindings::Utf8(group->GetName()), "RynOptions");
    for (const CmdDlgBindings::DialogTable* table :
         {&CmdDlgOptionsTables::GeneralPageTable(), &CmdDlgOptionsTables::LiteTable()}) {
        for (const std::string& problem : CmdDlgBindings::ProblemsInGroup(*group, *table)) ADD_FAILURE() << problem;
    }
    HevKrRefPtr<HevKrParUIValue> state;
    group->FindUIValue(HevKrWString(CmdDlgOptionsTables::kUpdateGroupState), state);
    EXPECT_TRUE(state) << "the state of the \"Update\" group";
    for (const char16_t* action : {u"RestoreDefaults", u"ImportAction", u"ExportAction"}) {
        HevKrRefPtr<HevKrParUIValue> value;
        group->FindUIValue(HevKrWString(action), value);
        ASSERT_TRUE(value) << CmdDlgBindings::Utf8(action);
        EXPECT_EQ(HevKrParCategoryOfKind(value->GetKind()), HevKrParKindBool) << CmdDlgBindings::Utf8(action);
    }

    // Both dialogs made over it by their factories: nothing reported, no
    // binding without its parameter.
    std::vector<std::string> reports;
    ZorUiQt::setCmdDlgMissingParameterReporter([&reports](const QString& d, const QString& n, const QString& p) {
        reports.push_back((d + ": " + n + ": " + p).toStdString());
    });
    auto model = HevKrMakeRef<HevKrUIDialog>(HevKrRefPtr<HevKrParList>(group.Get()));
    HevKrUiDlgDescription description;
    description.dialog = model.Get();
    description.buttons = 0x03;
    UiDlgFactoryQt full;
    UiDlgFactoryLiteQt lite;
    for (const bool reduced : {false, true}) {
        HevKrUiDlgHandle handle = reduced ? lite.CreateDialog("ZorOptions", &description, nullptr, nullptr)
                                          : full.CreateDialog("ZorOptions", &description, nullptr, nullptr);
        auto* dialog = dynamic_cast<QWidget*>(handle.get());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->objectName(), reduced ? "CmdDlgOptionsLite" : "CmdDlgOptions");
        const QStringList unbound = ZorUiQt::unboundBindings(dialog);
        EXPECT_TRUE(unbound.isEmpty()) << unbound.join(", ").toStdString();
        handle.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    ZorUiQt::setCmdDlgMissingParameterReporter({});
    for (const std::string& report : reports) ADD_FAILURE() << report;
}

class QtOptionsCommandDialogs : public QtDialogCommandTest::QtDialogFixture {};

TEST_F(QtOptionsCommandDialogs, TheOptionsCommandsDialogsBindEveryNameOfItsController)
{
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced" : "full");
        QtDialogCommandTest::MissingReports().clear();
        std::shared_ptr<HevKrUiDlgFactory> factory =
            reduced ? std::shared_ptr<HevKrUiDlgFactory>(std::make_shared<UiDlgFactoryLiteQt>()) : m_factory;
        HevKrRefPtr<RynOptionsCmd> command = StartWith<RynOptionsCmd>(u"Options", factory);
        ASSERT_TRUE(command);
        auto* model = dynamic_cast<HevKrUIDialogModel*>(command->GetDialog());
        ASSERT_NE(model, nullptr);
        HevKrParUI* group = model->GetGroup();
        ASSERT_NE(group, nullptr);
        const CmdDlgBindings::DialogTable& table =
            reduced ? CmdDlgOptionsTables::LiteTable() : CmdDlgOptionsTables::GeneralPageTable();
        for (const std::string& problem : CmdDlgBindings::ProblemsInGroup(*group, table)) ADD_FAILURE() << problem;
        QWidget* qt = reduced ? static_cast<QWidget*>(QtDialogCommandTest::QtDialogOf<CmdDlgOptionsLite>(model))
                              : static_cast<QWidget*>(QtDialogCommandTest::QtDialogOf<CmdDlgOptions>(model));
        ASSERT_NE(qt, nullptr);
        for (const auto& report : QtDialogCommandTest::MissingReports())
            ADD_FAILURE() << report.dialog << ": " << report.name << ": " << report.problem;
        const QStringList unbound = ZorUiQt::unboundBindings(qt);
        EXPECT_TRUE(unbound.isEmpty()) << unbound.join(", ").toStdString();
        command->End(true);
    }
}

}  // namespace
