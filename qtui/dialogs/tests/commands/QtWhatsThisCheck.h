// What's-This on each bound widget of a dialog, through a help service that
// knows every anchor and records what it is asked to show: the widget opens
// the dialog's topic at its parameter's name (a direction's box at its pick
// input's). The service installed before is restored.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QHelpEvent>
#include <QStringList>
#include <QWidget>

#include "qtui/dialogs/tests/commands/CmdDlgBindingTable.h"
#include "qtui/widgets/ZorParameterHelp.h"

namespace QtWhatsThisCheck {

class EveryAnchorHelp : public ZorUiQt::ParameterHelpService {
public:
    QStringList shown;
    bool hasAnchor(const QString&, const QString&) const override { return true; }
    QString anchorText(const QString&, const QString& anchor) const override { return anchor; }
    void showHelp(const QString& topic, const QString& anchor) override { shown << topic + "#" + anchor; }
};

// The dialog must be made after this check's service is installed, since a
// widget settles its kind of help at the first query: make it in open().
template <class Open>
void ExpectWhatsThisOpensEachAnchor(const CmdDlgBindings::DialogTable& table, Open open)
{
    EveryAnchorHelp help;
    ZorUiQt::ParameterHelpService* previous = ZorUiQt::ParameterHelpService::install(&help);
    QWidget* qt = open();
    if (qt == nullptr) {
        ADD_FAILURE() << table.dialog << " not made";
    } else {
        for (const CmdDlgBindings::Row& row : table.rows) {
            if (row.widget == nullptr || !CmdDlgBindings::GivesHelp(row.kind)) continue;
            auto* widget = qt->findChild<QWidget*>(QString::fromLatin1(row.widget));
            if (widget == nullptr) {
                ADD_FAILURE() << row.widget;
                continue;
            }
            help.shown.clear();
            QHelpEvent whatsThis(QEvent::WhatsThis, QPoint(1, 1), widget->mapToGlobal(QPoint(1, 1)));
            QCoreApplication::sendEvent(widget, &whatsThis);
            const QString anchor = QString::fromUtf16(row.name) +
                                   (row.need == CmdDlgBindings::Need::Direction ? QStringLiteral("_Sel") : QString());
            EXPECT_EQ(help.shown, QStringList{QString::fromLatin1(table.dialog) + "#" + anchor}) << row.widget;
        }
    }
    ZorUiQt::ParameterHelpService::install(previous);
}

}  // namespace QtWhatsThisCheck
