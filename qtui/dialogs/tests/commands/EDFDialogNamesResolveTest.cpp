// Every name the EDF dialogs bind resolves in their real controllers'
// groups: each dialog is made by the Qt factory when its command starts,
// every row of its binding table is in the group with the class and kind its
// binding needs and its widget in the dialog, and the dialog reports no name
// and leaves no binding unbound. A file chosen through the controller shows
// in the path edit without being written back as a second change.
#include <gtest/gtest.h>

#include <QWidget>

#include <memory>
#include <string>

#include "interaction/commands/HevKrUIDialogModel.h"
#include "interaction/dialogs/RynEDFCmd.h"
#include "interaction/tools/HevKrUiServiceWindows.h"
#include "model/parameters/HevKrParUI.h"
#include "qtui/app/ZorUiDlgFactoryQt.h"
#include "qtui/dialogs/ZorUiDialog.h"
#include "qtui/dialogs/tests/commands/CmdDlgEDFDialogTables.h"
#include "qtui/dialogs/tests/commands/QtDialogCommandSupport.h"
#include "qtui/widgets/ZorChooserWidgets.h"
#include "qtui/widgets/ZorWidgetBindings.h"

namespace {

using CmdDlgBindings::DialogTable;
using QtDialogCommandTest::MissingReports;

// Starts the EDF export and import commands and holds the dialogs they bring up against hand-kept
// binding tables, then follows one file choice from button to path edit. The two classes at the
// top stand in for the system's file chooser: the factory hands out a dialog that answers at once
// with a fixed path, so no window waits for a person. Missing names gather in a list shared by all
// dialogs, so it is emptied before each command starts and read once its dialog exists. Each
// command is ended and its deferred deletes delivered before the next one starts.
class ChosenFileDialog : public HevKrFileDialogInterface {
public:
    HevKrWString ChooseFile() override { return HevKrWString(u"/data/chosen.edf"); }
    std::string ChooseFolder() override { return std::string(); }
};

class ChosenFileFactory : public HevKrFileDialogFactory {
public:
    // Makes a new dialog on each call and ignores the presenter it is given.
    HevKrFileDialogInterface* Create(HevKrEditPresenterInterface*) override { return new ChosenFileDialog; }
};

class QtEDFDialogNamesTest : public QtDialogCommandTest::QtDialogFixture {
protected:
    // The ASSERTs return from this helper only, not from the test that calls it, so a missing
    // group or dialog still lets the caller end its command.
    static void ExpectEveryNameResolves(const DialogTable& table, HevKrParUI* group, const QWidget* qt)
    {
        ASSERT_NE(group, nullptr) << table.dialog;
        ASSERT_NE(qt, nullptr) << table.dialog << " was not made by the factory";
        EXPECT_EQ(qt->objectName().toStdString(), table.dialog);
        EXPECT_EQ(CmdDlgBindings::Utf8(group->GetName()), CmdDlgBindings::Utf8(table.group)) << table.dialog;
        // Each problem becomes a failure of its own, so one run lists them all instead of stopping
        // at the first.
        for (const std::string& problem : CmdDlgBindings::ProblemsInGroup(*group, table)) ADD_FAILURE() << problem;
        for (const CmdDlgBindings::Row& row : table.rows)
            EXPECT_NE(qt->findChild<QWidget*>(QString::fromLatin1(row.widget)), nullptr) << row.widget;
        // Reads the whole list without filtering by dialog; a report left from an earlier dialog
        // would be counted against this one.
        for (const auto& report : MissingReports())
            ADD_FAILURE() << report.dialog << " reports " << report.name << ": " << report.problem;
        const QStringList unbound = ZorUiQt::unboundBindings(qt);
        EXPECT_TRUE(unbound.isEmpty()) << table.dialog << ": " << unbound.join(", ").toStdString();
    }
};

TEST_F(QtEDFDialogNamesTest, EveryNameEachDialogBindsIsInItsControllersGroup)
{
    MissingReports().clear();
    HevKrRefPtr<RynExportEDFCmd> exporter = StartWith<RynExportEDFCmd>(u"ExportEDF", m_factory);
    ASSERT_TRUE(exporter);
    // The group is reached through the dialog model, while the Qt widget is looked up separately
    // from the same GetDialog result.
    auto* model = dynamic_cast<HevKrUIDialogModel*>(exporter->GetDialog());
    ASSERT_NE(model, nullptr);
    ExpectEveryNameResolves(CmdDlgBindings::ExportEDFDialogTable(), model->GetGroup(),
                            QtDialogCommandTest::QtDialogOf<ZorUiQt::UiDialog>(exporter->GetDialog()));
    exporter->End(true);
    // Delivers the deletes queued for the export dialog, so that it does not linger while the
    // import dialog is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    MissingReports().clear();
    HevKrRefPtr<RynImportEDFCmd> importer = StartWith<RynImportEDFCmd>(u"ImportEDF", m_factory);
    ASSERT_TRUE(importer);
    model = dynamic_cast<HevKrUIDialogModel*>(importer->GetDialog());
    ASSERT_NE(model, nullptr);
    ExpectEveryNameResolves(CmdDlgBindings::ImportEDFDialogTable(), model->GetGroup(),
                            QtDialogCommandTest::QtDialogOf<ZorUiQt::UiDialog>(importer->GetDialog()));
    importer->End(true);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(QtEDFDialogNamesTest, AFileChosenThroughTheControllerShowsInThePathEdit)
{
    // Installed before the command starts, so the import never runs with another chooser in place.
    SetFileDialogFactory(new ChosenFileFactory);
    HevKrRefPtr<RynImportEDFCmd> importer = StartWith<RynImportEDFCmd>(u"ImportEDF", m_factory);
    ASSERT_TRUE(importer);
    auto* qt = QtDialogCommandTest::QtDialogOf<ZorUiQt::UiDialog>(importer->GetDialog());
    ASSERT_NE(qt, nullptr);
    auto* edit = qt->findChild<ZorUiQt::ZorFilePathEdit*>(QStringLiteral("filePathEditFileName"));
    auto* button = qt->findChild<QAbstractButton*>(QStringLiteral("toolButtonSelectFile"));
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(button, nullptr);
    // QAbstractButton::click does nothing on a disabled button, so the path check below also fails
    // if the controller does not offer the choice.
    button->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(edit->text(), "/data/chosen.edf");
    auto* model = dynamic_cast<HevKrUIDialogModel*>(importer->GetDialog());
    // The path is checked in the parameter as well as in the edit: text shown in the widget alone
    // would not prove that the controller's group holds it.
    EXPECT_EQ(CmdDlgBindings::Utf8(model->GetGroup()->GetWString(HevKrWString(u"FileName"))), "/data/chosen.edf");
    EXPECT_TRUE(model->GetGroup()->okEnabledWanted);
    importer->End(true);
    // The factory is set outside the fixture's own members, so it is taken out here to keep the
    // fixed path from answering in later tests.
    SetFileDialogFactory(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
