// The dialogs' binding tables against the help collection the build writes:
// the page named by the dialog's object name opens in the help window, and
// every name the table binds is an anchor of that page with a paragraph
// under it (a direction's pick input too, at its name + "_Sel", which its
// box asks for). Each check opens a window of its own on the collection and
// deletes it; a Qt application must exist.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QHelpEvent>
#include <QRegularExpression>
#include <QHelpEngine>
#include <QString>
#include <QStringList>
#include <QTextBrowser>
#include <QWidget>

#include <vector>

#include "qtui/app/OrvaneHelpWindow.h"
#include "qtui/dialogs/tests/commands/CmdDlgBindingTable.h"
#include "qtui/widgets/ZorParameterHelp.h"
#include "testing/OrvaneQtTestSettings.h"

#ifndef ORVANE_HELP_COLLECTION
#define ORVANE_HELP_COLLECTION ""
#endif

namespace QtHelpCollectionCheck {

inline QString CollectionFile() { return QStringLiteral(ORVANE_HELP_COLLECTION); }

// The anchors the table's widgets ask of their page.
inline QStringList AnchorsOf(const CmdDlgBindings::DialogTable& table)
{
    QStringList anchors;
    for (const CmdDlgBindings::Row& row : table.rows) {
        anchors << QString::fromUtf16(row.name);
        if (row.need == CmdDlgBindings::Need::Direction) anchors << QString::fromUtf16(row.name) + "_Sel";
    }
    return anchors;
}

// The page opens in the window and holds every anchor, each with text.
inline void ExpectPageWithAnchors(const QString& page, const QStringList& anchors)
{
    ASSERT_NE(QCoreApplication::instance(), nullptr);
    ASSERT_TRUE(QFile::exists(CollectionFile())) << "no help collection at " << CollectionFile().toStdString();
    UseProcessOwnSettingsFolder();
    OrvaneHelpWindow window(CollectionFile());
    ASSERT_NE(window.engine(), nullptr) << "the collection did not open";
    EXPECT_TRUE(window.openTopic(page, QString())) << "no page " << page.toStdString();
    EXPECT_EQ(window.browser()->source(), QUrl("qthelp://orvane/doc/" + page + ".html"));
    EXPECT_FALSE(window.engine()->fileData(OrvaneHelpWindow::pageUrl(page, QString())).isEmpty());
    for (const QString& anchor : anchors) {
        EXPECT_TRUE(window.hasAnchor(page, anchor)) << page.toStdString() << " has no anchor " << anchor.toStdString();
        const QString text = window.anchorText(page, anchor);
        EXPECT_FALSE(text.trimmed().isEmpty()) << page.toStdString() << "#" << anchor.toStdString() << " has no paragraph";
        // The paragraph is a tool tip as it stands: no character references.
        EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("&#?\\w+;"))))
            << page.toStdString() << "#" << anchor.toStdString() << ": " << text.toStdString();
    }
}

inline void ExpectEveryBoundNameHasItsAnchor(const CmdDlgBindings::DialogTable& table)
{
    SCOPED_TRACE(table.dialog);
    ExpectPageWithAnchors(QString::fromLatin1(table.dialog), AnchorsOf(table));
}

// For the tables kept in a form of their own: the dialog, the rows' names
// and, where the form knows directions, which rows are one.
template <class Row>
void ExpectEveryNameHasItsAnchor(const char* dialog, const std::vector<Row>& rows,
                                 bool (*isDirection)(const Row&) = nullptr)
{
    SCOPED_TRACE(dialog);
    QStringList anchors;
    for (const Row& row : rows) {
        anchors << QString::fromUtf16(row.name);
        if (isDirection != nullptr && isDirection(row)) anchors << QString::fromUtf16(row.name) + "_Sel";
    }
    ExpectPageWithAnchors(QString::fromLatin1(dialog), anchors);
}

// With the help window over the collection as the widgets' help: What's
// This on each widget of the table that carries help opens the window at
// the widget's parameter (a direction's box at its pick input), and once
// the dialog is shown each such widget's tool tip, when Qt asks for it, is
// the paragraph under that anchor. open() makes the dialog after the help is installed, since
// a widget settles its kind of help at its first query. The help installed
// before is restored, the window deleted.
template <class Open>
void ExpectWhatsThisAndToolTipsFromThePage(const CmdDlgBindings::DialogTable& table, Open open)
{
    SCOPED_TRACE(table.dialog);
    ASSERT_TRUE(QFile::exists(CollectionFile())) << "no help collection at " << CollectionFile().toStdString();
    UseProcessOwnSettingsFolder();
    OrvaneHelpWindow window(CollectionFile());
    ASSERT_NE(window.browser(), nullptr);
    OrvaneHelpService service(&window);
    ZorUiQt::ParameterHelpService* previous = ZorUiQt::ParameterHelpService::install(&service);
    QWidget* qt = open();
    if (qt == nullptr) {
        ADD_FAILURE() << "no dialog made";
    } else {
        qt->show();
        const QString page = QString::fromLatin1(table.dialog);
        int checked = 0;
        for (const CmdDlgBindings::Row& row : table.rows) {
            if (row.widget == nullptr || !CmdDlgBindings::GivesHelp(row.kind)) continue;
            auto* widget = qt->findChild<QWidget*>(QString::fromLatin1(row.widget));
            if (widget == nullptr) {
                ADD_FAILURE() << "no widget " << row.widget;
                continue;
            }
            const QString anchor = QString::fromUtf16(row.name) +
                                   (row.need == CmdDlgBindings::Need::Direction ? QStringLiteral("_Sel") : QString());
            window.openTopic(QStringLiteral("Welcome"), QString());
            QHelpEvent whatsThis(QEvent::WhatsThis, QPoint(1, 1), widget->mapToGlobal(QPoint(1, 1)));
            QCoreApplication::sendEvent(widget, &whatsThis);
            EXPECT_EQ(window.browser()->source(), QUrl("qthelp://orvane/doc/" + page + ".html#" + anchor)) << row.widget;
            const QString paragraph = window.anchorText(page, anchor);
            EXPECT_FALSE(paragraph.trimmed().isEmpty()) << row.widget;
            // Qt asks the widget for its tool tip as the cursor rests on it.
            QHelpEvent toolTip(QEvent::ToolTip, QPoint(1, 1), widget->mapToGlobal(QPoint(1, 1)));
            QCoreApplication::sendEvent(widget, &toolTip);
            EXPECT_EQ(widget->toolTip(), paragraph) << row.widget;
            ++checked;
        }
        EXPECT_GT(checked, 0);
        qt->hide();
    }
    window.hide();
    ZorUiQt::ParameterHelpService::install(previous);
}

}  // namespace QtHelpCollectionCheck
