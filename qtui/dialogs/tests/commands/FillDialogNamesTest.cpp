// Every name the fill dialog binds resolves in the real fill controller's
// group: the controller made over a list of the fill operator's table (the
// operator is not in this build), the dialog made by the Qt factory over
// the controller's group; each row of its binding table is there with the
// class and kind its binding needs, and the dialog reports no name and
// leaves no binding unbound.
#include <gtest/gtest.h>

#include <QStringList>
#include <QWidget>

#include "interaction/commands/HevKrUIDialog.h"
#include "interaction/controllers/RynUIFillCtrl.h"
#include "interaction/controllers/tests/FillOperatorTable.h"
#include "model/parameters/HevKrParUI.h"
#include "qtui/dialogs/tests/commands/CmdDlgBindingTable.h"
#include "qtui/dialogs/tests/commands/QtDialogCommandSupport.h"
#include "qtui/dialogs/tests/commands/QtHelpCollectionCheck.h"
#include "qtui/widgets/ZorWidgetBindings.h"

namespace {

using QtFillDialogNamesTest = QtDialogCommandTest::QtDialogFixture;

// The dialog's bindings, written out by hand from the form.
CmdDlgBindings::DialogTable FillDialogTable()
{
    using N = CmdDlgBindings::Need;
    return {"CmdDlgFill",
            u"RynFill",
            {{u"Continuity", "continuityButtons", N::Int},
             {u"Tolerance", "spinBoxTolerance", N::Double},
             {u"Curves", "selectionBoxCurves", N::Selection}}};
}

TEST_F(QtFillDialogNamesTest, EveryNameTheFillDialogBindsIsInTheFillControllersGroup)
{
    for (const bool editFlag : {false, true}) {
        SCOPED_TRACE(editFlag ? "editing" : "new");
        HevKrRefPtr<HevKrParList> list = fill_test::MakeFillOperatorList();
        ASSERT_TRUE(list);
        auto control = HevKrMakeRef<RynUIFillCtrl>(list.Get(), editFlag);
        HevKrRefPtr<HevKrParUI> group = control->GetParameterList();
        ASSERT_TRUE(group);
        const CmdDlgBindings::DialogTable table = FillDialogTable();
        EXPECT_EQ(CmdDlgBindings::Utf8(group->GetName()), CmdDlgBindings::Utf8(table.group));
        auto model = HevKrMakeRef<HevKrUIDialog>(HevKrRefPtr<HevKrParList>(group.Get()));
        HevKrUiDlgDescription description;
        description.dialog = model.Get();
        description.buttons = 0x67;
        QtDialogCommandTest::MissingReports().clear();
        HevKrUiDlgHandle handle = m_factory->CreateDialog(table.dialog, &description, nullptr, nullptr);
        auto* qt = dynamic_cast<QWidget*>(handle.get());
        ASSERT_NE(qt, nullptr) << "\"CmdDlgFill\" is made by the factory";
        EXPECT_EQ(qt->objectName().toStdString(), table.dialog);
        for (const std::string& problem : CmdDlgBindings::ProblemsInGroup(*group, table)) ADD_FAILURE() << problem;
        for (const CmdDlgBindings::Row& row : table.rows)
            EXPECT_NE(qt->findChild<QWidget*>(QString::fromLatin1(row.widget)), nullptr) << row.widget;
        for (const auto& report : QtDialogCommandTest::MissingReports())
            ADD_FAILURE() << report.dialog << " reports " << report.name << ": " << report.problem;
        const QStringList unbound = ZorUiQt::unboundBindings(qt);
        EXPECT_TRUE(unbound.isEmpty()) << unbound.join(", ").toStdString();
        handle.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The help page of each dialog here holds a paragraph for every name it binds.
TEST(FillDialogNamesHelpCollection, EveryBoundNameHasItsParagraphInTheHelpCollection)
{
    QtDialogCommandTest::QtApp();
    QtHelpCollectionCheck::ExpectEveryBoundNameHasItsAnchor(FillDialogTable());
}

}  // namespace
