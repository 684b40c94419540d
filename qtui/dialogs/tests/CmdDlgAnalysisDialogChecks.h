// Checks the tests of the analysis dialogs share over a group written by
// hand: the group filled from a binding table, each missing name reported
// once with its widgets disabled, combo items by value and text, the help of
// each bound widget, a command button flipping its value once per click, and
// F1 and the stored geometry going by the dialog's name.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QSettings>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "qtui/dialogs/tests/CmdDlgHandGroups.h"
#include "qtui/dialogs/tests/commands/CmdDlgBindingTable.h"
#include "qtui/dialogs/ZorUiDialog.h"
#include "qtui/widgets/ZorParameterHelp.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "qtui/widgets/ZorWidgetMixins.h"

namespace CmdDlgAnalysisChecks {

using CmdDlgBindings::Kind;
using CmdDlgBindings::Need;
using CmdDlgBindings::Row;

// One entry per name of the table, of the kind its rows need.
inline void AddRows(CmdDlgHand::HandGroup& group, const std::vector<Row>& rows)
{
    std::set<std::u16string> added;
    for (const Row& row : rows) {
        if (!added.insert(row.name).second) continue;
        if (row.need == Need::Selection)
            group.AddSelection(row.name);
        else
            group.AddValue(row.name, CmdDlgBindings::KindOf(row.need));
    }
}

// Every name of the table but the present ones is reported exactly once
// (by the dialog of the name); the widgets of the missing names are
// disabled, those of the present ones not.
inline void ExpectMissingReportedOnce(const std::vector<CmdDlgHand::Report>& reports, const QWidget* dialog,
                                      const std::vector<Row>& rows, const std::set<std::string>& present)
{
    std::set<std::string> names;
    for (const Row& row : rows) names.insert(CmdDlgBindings::Utf8(row.name));
    std::map<std::string, int> reported;
    for (const CmdDlgHand::Report& report : reports) {
        EXPECT_EQ(report.dialog, dialog->objectName().toStdString());
        ++reported[report.name];
    }
    for (const std::string& name : names) {
        const auto it = reported.find(name);
        EXPECT_EQ(it == reported.end() ? 0 : it->second, present.count(name) ? 0 : 1) << name;
    }
    for (const auto& entry : reported) EXPECT_EQ(names.count(entry.first), 1u) << "unknown " << entry.first;
    for (const Row& row : rows) {
        if (row.widget == nullptr) continue;
        auto* widget = dialog->findChild<QWidget*>(QString::fromLatin1(row.widget));
        ASSERT_NE(widget, nullptr) << row.widget;
        EXPECT_EQ(!widget->testAttribute(Qt::WA_ForceDisabled),
                  present.count(CmdDlgBindings::Utf8(row.name)) == 1)
            << row.widget;
    }
}

// Each widget that carries help has the dialog's topic and its row's name;
// the plain widgets carry none.
inline void ExpectHelpOfRows(const QWidget* dialog, const std::vector<Row>& rows)
{
    for (const Row& row : rows) {
        if (row.widget == nullptr) continue;
        auto* widget = dialog->findChild<QWidget*>(QString::fromLatin1(row.widget));
        ASSERT_NE(widget, nullptr) << row.widget;
        const auto* help = dynamic_cast<const ZorUiQt::HandleParameterHelp*>(widget);
        if (!CmdDlgBindings::GivesHelp(row.kind)) {
            EXPECT_EQ(help, nullptr) << row.widget << " is a plain widget";
            continue;
        }
        ASSERT_NE(help, nullptr) << row.widget;
        EXPECT_EQ(help->helpTopic(), dialog->objectName()) << row.widget;
        EXPECT_EQ(help->helpAnchor(), QString::fromUtf16(row.name)) << row.widget;
    }
}

// The items stand in list order with their values and texts; a value shows
// the item carrying it, choosing an item writes its value, and a value no
// item carries keeps the item shown.
inline void ExpectComboItems(const QWidget* dialog, CmdDlgHand::HandGroup& group, const Row& c)
{
    auto* combo = dialog->findChild<ZorUiQt::ZorComboBoxInt*>(QString::fromLatin1(c.widget));
    ASSERT_NE(combo, nullptr) << c.widget;
    ASSERT_EQ(combo->count(), int(c.items.size())) << c.widget;
    for (int index = 0; index < combo->count(); ++index) {
        EXPECT_EQ(combo->itemText(index), QString::fromLatin1(c.items[std::size_t(index)].text))
            << c.widget << " item " << index;
        EXPECT_EQ(combo->itemData(index).toInt(), c.items[std::size_t(index)].value) << c.widget << " item " << index;
    }
    HevKrParUIValue* value = group.Value(c.name);
    ASSERT_NE(value, nullptr);
    for (auto it = c.items.rbegin(); it != c.items.rend(); ++it) {
        value->SetInt(it->value);
        EXPECT_EQ(combo->currentText(), QString::fromLatin1(it->text)) << c.widget << " shows the item of " << it->value;
    }
    for (int index = 0; index < combo->count(); ++index) {
        combo->setCurrentIndex(index);
        EXPECT_EQ(value->GetInt(), c.items[std::size_t(index)].value) << c.widget << " item " << index;
    }
    const QString before = combo->currentText();
    value->SetInt(77);
    EXPECT_EQ(combo->currentText(), before) << c.widget;
}

// Each click inverts the boolean whatever it was, and the button never
// stays down.
inline void ExpectClickFlipsOnce(QWidget* dialog, const char* buttonName, HevKrParUIValue* value)
{
    auto* button = dialog->findChild<QAbstractButton*>(QString::fromLatin1(buttonName));
    ASSERT_NE(button, nullptr) << buttonName;
    ASSERT_NE(value, nullptr) << buttonName;
    dialog->show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(button->isVisible()) << buttonName;
    ASSERT_TRUE(button->isEnabled()) << buttonName;
    EXPECT_FALSE(button->isCheckable()) << buttonName;
    for (int click = 0; click < 4; ++click) {
        const bool before = value->GetBool();
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(value->GetBool(), !before) << buttonName << " click " << click;
        EXPECT_FALSE(button->isChecked()) << buttonName;
        EXPECT_FALSE(button->isDown()) << buttonName;
    }
    // A value set from elsewhere is flipped from where it stands.
    value->SetBool(true);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_FALSE(value->GetBool()) << buttonName;
}

// The help service of a test: records what it is asked to show.
class RecordingHelp : public ZorUiQt::ParameterHelpService {
public:
    QStringList shown;
    bool hasAnchor(const QString&, const QString&) const override { return false; }
    QString anchorText(const QString&, const QString&) const override { return QString(); }
    void showHelp(const QString& topic, const QString& anchor) override { shown << topic + "#" + anchor; }
};

// F1 opens the dialog's own topic, and its geometry is stored under its
// own name when it is hidden.
inline void ExpectHelpAndGeometryByName(ZorUiQt::UiDialog* dialog, const QString& name)
{
    ASSERT_NE(dialog, nullptr);
    QSettings().remove(QStringLiteral("dialogs/") + name);
    RecordingHelp help;
    ZorUiQt::ParameterHelpService* previous = ZorUiQt::ParameterHelpService::install(&help);
    EXPECT_EQ(dialog->objectName(), name);
    EXPECT_EQ(dialog->settingsPrefix(), QStringLiteral("dialogs/") + name + QStringLiteral("/"));
    dialog->SetVisible(true);
    QTest::keyClick(dialog, Qt::Key_F1);
    EXPECT_EQ(help.shown, QStringList{name + QStringLiteral("#")});
    ZorUiQt::ParameterHelpService::install(previous);
    dialog->SetVisible(false);
    EXPECT_TRUE(QSettings().contains(QStringLiteral("dialogs/") + name + QStringLiteral("/geometry")));
}

}  // namespace CmdDlgAnalysisChecks
