// Support of the tests of the curve-construction and morphing dialogs: a
// fixture whose feature commands get their real operators, the form of a
// dialog compared with a table written by hand (widget classes, captions,
// tool tips, size policies, nothing more in it), and a dialog made over a
// parameter group written in the test, as a controller that lacks a name
// would give it.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QHelpEvent>
#include <QGroupBox>
#include <QLabel>
#include <QSizePolicy>
#include <QString>
#include <QWidget>
#include <QXmlStreamReader>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "features/other/RynCrvOffsetOperator.h"
#include "features/other/RynIntersectionOperator.h"
#include "features/other/RynIsoCurveOperator.h"
#include "features/other/RynMorphingOperator.h"
#include "features/other/RynProjectionOperator.h"
#include "interaction/commands/HevKrUIDialog.h"
#include "interaction/dialogs/tests/FeatureCommandTestSupport.h"
#include "qtui/dialogs/tests/CmdDlgAnalysisDialogChecks.h"
#include "qtui/dialogs/tests/CmdDlgHandGroups.h"
#include "qtui/dialogs/tests/commands/CmdDlgBindingTable.h"
#include "qtui/dialogs/tests/commands/QtDialogCommandSupport.h"
#include "qtui/dialogs/tests/commands/QtDialogTableChecks.h"
#include "qtui/dialogs/tests/commands/QtFormTableChecks.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorParameterHelp.h"

namespace ConstructionDialogs {

// The form tables of these tests are the shared ones.
using FormWidget = QtFormTable::FormWidget;
using FormPolicy = QtFormTable::Policy;

// The source texts of the dialog's German catalogue, read from the file
// the build compiles; each must be in the dialog's own context.
inline std::set<std::string> GermanSources(const char* dialog)
{
    std::set<std::string> sources;
    QFile file(QStringLiteral(QTUI_DIALOGS_NLS_FOLDER "/../../translations/german/") + QString::fromLatin1(dialog) +
               QStringLiteral(".ts"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    QXmlStreamReader xml(&file);
    QString context;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (xml.name() == QLatin1String("name")) context = xml.readElementText();
        if (xml.name() == QLatin1String("source")) {
            EXPECT_EQ(context.toStdString(), dialog);
            sources.insert(xml.readElementText().toStdString());
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return sources;
}

// Every text of the form (the captions and tool tips of its table, the
// form's title and the items the constructor adds) is in the catalogue, and
// nothing else is.
inline void ExpectGermanCatalogueOfForm(const char* dialog, const std::vector<FormWidget>& widgets,
                                        const std::vector<std::string>& items = {})
{
    std::set<std::string> texts{"Form"};
    for (const FormWidget& w : widgets) {
        if (w.text != nullptr && *w.text != 0) texts.insert(w.text);
        if (w.toolTip != nullptr && *w.toolTip != 0) texts.insert(w.toolTip);
    }
    texts.insert(items.begin(), items.end());
    EXPECT_EQ(GermanSources(dialog), texts) << dialog;
}

// A help whose page of the topic has an anchor for each name of the
// dialog's table (not for a name and a value): records what it shows.
class TableHelp : public ZorUiQt::ParameterHelpService {
public:
    explicit TableHelp(const CmdDlgBindings::DialogTable& table) : m_topic(QString::fromLatin1(table.dialog))
    {
        for (const CmdDlgBindings::Row& row : table.rows) {
            m_anchors.insert(QString::fromUtf16(row.name));
            m_anchors.insert(QString::fromUtf16(row.name) + QStringLiteral("_Sel"));
        }
        m_previous = install(this);
    }
    ~TableHelp() override { install(m_previous); }
    bool hasAnchor(const QString& topic, const QString& anchor) const override
    {
        return topic == m_topic && m_anchors.count(anchor) == 1;
    }
    QString anchorText(const QString&, const QString&) const override { return QString(); }
    void showHelp(const QString& topic, const QString& anchor) override { shown << topic + "#" + anchor; }

    QStringList shown;

private:
    QString m_topic;
    std::set<QString> m_anchors;
    ZorUiQt::ParameterHelpService* m_previous = nullptr;
};

// What's This on each bound widget opens the dialog's topic at the name
// of its parameter (a direction's at its pick input); on a plain widget
// it opens nothing. Wants a dialog whose widgets have not asked for help
// yet (a help kind, once found, stays).
inline void ExpectWhatsThisOpensEachName(const QWidget* qt, const CmdDlgBindings::DialogTable& table)
{
    TableHelp help(table);
    for (const CmdDlgBindings::Row& row : table.rows) {
        if (row.widget == nullptr) continue;
        auto* widget = qt->findChild<QWidget*>(QString::fromLatin1(row.widget));
        ASSERT_NE(widget, nullptr) << row.widget;
        help.shown.clear();
        QHelpEvent whatsThis(QEvent::WhatsThis, QPoint(1, 1), widget->mapToGlobal(QPoint(1, 1)));
        QCoreApplication::sendEvent(widget, &whatsThis);
        if (!CmdDlgBindings::GivesHelp(row.kind)) {
            EXPECT_TRUE(help.shown.isEmpty()) << row.widget << " carries no help";
            continue;
        }
        const QString anchor = QString::fromUtf16(row.name) +
                               (row.need == CmdDlgBindings::Need::Direction ? QStringLiteral("_Sel") : QString());
        EXPECT_EQ(help.shown, QStringList{QString::fromLatin1(table.dialog) + "#" + anchor}) << row.widget;
    }
}

// The commands of these dialogs run with their own operators, as the
// plug-in's feature creator makes them.
class Fixture : public QtDialogCommandTest::QtDialogFixture {
protected:
    void SetUp() override
    {
        QtDialogFixture::SetUp();
        using FeatureCommandTest::MakeOperator;
        UseOperators({
            {u"RynXCrvOffset", 15, u"ZorCrvOffset", MakeOperator<RynCrvOffsetOperator>},
            {u"HevKrIntersection", 16, u"ZorIntersection", MakeOperator<RynIntersectionOperator>},
            {u"HevKrXProjection", 17, u"ZorProjection", MakeOperator<RynProjectionOperator>},
            {u"HevKrIsoCurve", 5, u"ZorIsoCurve", MakeOperator<RynIsoCurveOperator>},
            {u"HevKrMorphing", 13, u"ZorMorphing", MakeOperator<RynMorphingOperator>},
        });
    }
    void TearDown() override
    {
        m_command.Reset();
        m_hand.Release();
        m_groups.clear();
        QtDialogFixture::TearDown();
    }

    // Starts the command under the name with the full Qt factory; its Qt
    // dialog, or null.
    template <class Command, class Dialog>
    Dialog* Open(const char16_t* name)
    {
        HevKrRefPtr<Command> command = StartWith<Command>(name, m_factory);
        m_command = HevKrRefPtr<HevKrCommand>(command.Get());
        return command ? QtDialogCommandTest::QtDialogOf<Dialog>(command->GetDialog()) : nullptr;
    }
    // The running command's dialog group.
    HevKrParUI* Group() const { return m_command ? QtDialogCommandTest::GroupOf(m_command->GetDialog()) : nullptr; }
    HevKrParUIValue* Value(const char16_t* name) const
    {
        return m_command ? QtDialogCommandTest::ValueOf(m_command->GetDialog(), name) : nullptr;
    }

    // The dialog registered under the name, made by the full factory over a
    // group written in the test.
    template <class Dialog>
    Dialog* OpenOver(const char* name, HevKrParUI* group)
    {
        return dynamic_cast<Dialog*>(m_hand.Open(*m_factory, name, group, 0x67));
    }
    // Lets the dialog made last over a written group go, as its presenter
    // releases it.
    void ReleaseLastOver()
    {
        if (!m_hand.handles.empty()) m_hand.handles.pop_back();
    }

    // The written groups and the dialog models over them let go while the
    // dialogs stay, as when a controller goes before its dialog.
    void DropGroupsBeforeDialogs()
    {
        m_hand.models.clear();
        m_groups.clear();
    }

    // A group written from the table's rows, each name of the kind its row
    // needs (a direction with its companions), but the name left out.
    CmdDlgHand::HandGroup& WrittenGroup(const CmdDlgBindings::DialogTable& table, const char16_t* leftOut = nullptr)
    {
        m_groups.push_back(std::make_unique<CmdDlgHand::HandGroup>(u"Written"));
        CmdDlgHand::HandGroup& group = *m_groups.back();
        std::vector<CmdDlgBindings::Row> kept;
        for (const CmdDlgBindings::Row& row : table.rows)
            if (leftOut == nullptr || std::u16string(row.name) != leftOut) kept.push_back(row);
        CmdDlgAnalysisChecks::AddRows(group, kept);
        std::set<std::u16string> directions;
        for (const CmdDlgBindings::Row& row : kept)
            if (row.need == CmdDlgBindings::Need::Direction && directions.insert(row.name).second)
                group.AddDirectionCompanions(row.name);
        return group;
    }

    // For each name of the table, a dialog over a group without it: that
    // name alone is reported, once, its widgets are disabled and every
    // other widget is on and mirrors its parameter.
    void ExpectEachNameMissingAlone(const CmdDlgBindings::DialogTable& table)
    {
        std::set<std::u16string> names;
        for (const CmdDlgBindings::Row& row : table.rows) names.insert(row.name);
        for (const std::u16string& left : names) {
            const std::string leftText = QString::fromStdU16String(left).toStdString();
            SCOPED_TRACE(std::string(table.dialog) + " without " + leftText);
            QtDialogCommandTest::MissingReports().clear();
            CmdDlgHand::HandGroup& group = WrittenGroup(table, left.c_str());
            auto* qt = OpenOver<ZorUiQt::UiDialog>(table.dialog, group.Group());
            ASSERT_NE(qt, nullptr);
            ASSERT_EQ(QtDialogCommandTest::MissingReports().size(), 1u);
            EXPECT_EQ(QtDialogCommandTest::MissingReports().front().dialog, table.dialog);
            EXPECT_EQ(QtDialogCommandTest::MissingReports().front().name, leftText);
            for (const CmdDlgBindings::Row& row : table.rows) {
                if (row.widget == nullptr) continue;
                auto* widget = qt->findChild<QWidget*>(QString::fromLatin1(row.widget));
                ASSERT_NE(widget, nullptr) << row.widget;
                EXPECT_EQ(widget->isEnabled(), std::u16string(row.name) != left) << row.widget;
            }
            for (const CmdDlgBindings::Row& row : table.rows) {
                if (std::u16string(row.name) == left) continue;
                QtDialogTableChecks::ExpectRowBothWays(*group.Group(), qt, table, row);
            }
            ReleaseLastOver();
        }
    }

    HevKrRefPtr<HevKrCommand> m_command;

private:
    QtDialogCommandTest::HandDialogs m_hand;
    std::vector<std::unique_ptr<CmdDlgHand::HandGroup>> m_groups;
};

}  // namespace ConstructionDialogs
