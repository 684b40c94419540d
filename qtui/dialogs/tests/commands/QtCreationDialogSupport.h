// Support of the tests of the creation dialogs (curve through points, curve
// from control points, circle and line): a fixture that runs their commands
// with the full Qt dialog factory over the feature types of the line and
// the circle, and makes the same dialogs over groups written by hand; and a
// help service that has every anchor. Their form tables are the shared ones
// (QtFormTableChecks.h).
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <initializer_list>
#include <memory>
#include <vector>

#include "features/other/RynArcCreationOperator.h"
#include "features/other/RynLineCreationOperator.h"
#include "interaction/commands/HevKrUIDialog.h"
#include "interaction/dialogs/tests/FeatureCommandTestSupport.h"
#include "qtui/dialogs/ZorUiDialog.h"
#include "qtui/dialogs/tests/CmdDlgAnalysisDialogChecks.h"
#include "qtui/dialogs/tests/commands/CmdDlgBindingTable.h"
#include "qtui/dialogs/tests/commands/QtDialogCommandSupport.h"
#include "qtui/widgets/ZorParameterHelp.h"
#include "qtui/widgets/ZorWidgetMixins.h"

namespace QtCreationDialogTest {

// The feature types the line and the circle commands make their operators
// of.
inline std::vector<FeatureCommandTest::TypeRow> CreationFeatureTypes()
{
    using FeatureCommandTest::MakeOperator;
    return {
        {u"HevKrXLineCreation", 26, u"ZorLineCreation", MakeOperator<RynLineCreationOperator>},
        {u"HevKrXArcCreation", 27, u"ZorArcCreation", MakeOperator<RynArcCreationOperator>},
    };
}

class QtCreationDialogFixture : public QtDialogCommandTest::QtDialogFixture {
protected:
    void SetUp() override
    {
        QtDialogFixture::SetUp();
        UseOperators(CreationFeatureTypes());
    }
    void TearDown() override
    {
        m_command.Reset();
        QtDialogFixture::TearDown();
        // The dialogs over hand groups go before their groups.
        m_hand.Release();
    }

    // Starts the command under the name with the full Qt factory; its Qt
    // dialog, or null.
    template <class Command, class Dialog>
    Dialog* Start(const char16_t* name)
    {
        HevKrRefPtr<Command> command = StartWith<Command>(name, m_factory);
        m_command = HevKrRefPtr<HevKrCommand>(command.Get());
        return m_command ? QtDialogCommandTest::QtDialogOf<Dialog>(m_command->GetDialog()) : nullptr;
    }
    // Ends the running command as its Cancel does.
    void EndRunning()
    {
        if (m_command) m_command->End(true);
        m_command.Reset();
    }
    HevKrParUI* Group() const { return m_command ? QtDialogCommandTest::GroupOf(m_command->GetDialog()) : nullptr; }
    HevKrParUIValue* Value(const char16_t* name) const
    {
        return m_command ? QtDialogCommandTest::ValueOf(m_command->GetDialog(), name) : nullptr;
    }

    // The dialog registered under the name, made by the full factory over
    // a group written by hand (no controller behind it).
    template <class Dialog>
    Dialog* OpenOver(const char* name, HevKrParUI* group)
    {
        return dynamic_cast<Dialog*>(m_hand.Open(*m_factory, name, group, 0x03));
    }

    // Releases the dialog made by OpenOver as its presenter does: hidden,
    // and deleted by the event loop.
    void Release(const QWidget* dialog)
    {
        for (HevKrUiDlgHandle& handle : m_hand.handles)
            if (handle && dynamic_cast<const QWidget*>(handle.get()) == dialog) handle.reset();
    }

    // For each table in turn, its dialog started by start(table) (with no
    // name reported before), check(table, dialog) run on it, the command
    // ended.
    template <class Open, class Check>
    void ForEachStarted(std::initializer_list<const CmdDlgBindings::DialogTable*> tables, Open start, Check check)
    {
        for (const CmdDlgBindings::DialogTable* table : tables) {
            SCOPED_TRACE(table->dialog);
            QtDialogCommandTest::MissingReports().clear();
            ZorUiQt::UiDialog* qt = start(*table);
            ASSERT_NE(qt, nullptr);
            check(*table, qt);
            EndRunning();
        }
    }

    // For each table, its dialog started by start(table): help and geometry
    // go by the class name, and What's This on each row's widget opens the
    // dialog's topic at the row's name.
    template <class Open>
    void ExpectHelpByClassName(std::initializer_list<const CmdDlgBindings::DialogTable*> tables, Open start);

    HevKrRefPtr<HevKrCommand> m_command;

private:
    QtDialogCommandTest::HandDialogs m_hand;
};

// A help service that has an anchor for every parameter name (none of the
// names of these dialogs holds "_", so an anchor of one value of a
// parameter is not among them) and records what it is asked to show
// ("topic#anchor"); installed for its life.
class EveryAnchorHelp : public ZorUiQt::ParameterHelpService {
public:
    EveryAnchorHelp() : m_previous(install(this)) {}
    ~EveryAnchorHelp() override { install(m_previous); }
    bool hasAnchor(const QString&, const QString& anchor) const override
    {
        return !anchor.isEmpty() && !anchor.contains(QLatin1Char('_'));
    }
    QString anchorText(const QString&, const QString& anchor) const override { return anchor; }
    void showHelp(const QString& topic, const QString& anchor) override { shown << topic + "#" + anchor; }

    QStringList shown;

private:
    ZorUiQt::ParameterHelpService* m_previous;
};

// What's This on the widget: what the help was asked to show.
inline QStringList WhatsThisOn(QWidget* widget, EveryAnchorHelp& help)
{
    help.shown.clear();
    QHelpEvent whatsThis(QEvent::WhatsThis, QPoint(1, 1), widget->mapToGlobal(QPoint(1, 1)));
    QCoreApplication::sendEvent(widget, &whatsThis);
    return help.shown;
}

template <class Open>
void QtCreationDialogFixture::ExpectHelpByClassName(std::initializer_list<const CmdDlgBindings::DialogTable*> tables,
                                                    Open start)
{
    ForEachStarted(tables, start, [](const CmdDlgBindings::DialogTable& table, ZorUiQt::UiDialog* qt) {
        CmdDlgAnalysisChecks::ExpectHelpAndGeometryByName(qt, QString::fromLatin1(table.dialog));
        qt->show();
        EveryAnchorHelp help;
        for (const CmdDlgBindings::Row& row : table.rows) {
            auto* widget = qt->findChild<QWidget*>(QString::fromLatin1(row.widget));
            ASSERT_NE(widget, nullptr) << row.widget;
            EXPECT_EQ(WhatsThisOn(widget, help),
                      QStringList{QString::fromLatin1(table.dialog) + "#" + QString::fromUtf16(row.name)})
                << row.widget;
        }
    });
}

}  // namespace QtCreationDialogTest
