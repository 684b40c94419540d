// The checks both section dialogs' tests make of their binding tables: a
// row's widget behaving as its binding kind, its enabled and visible states
// following its parameter, a combo box's items by value and text, and the
// reports of missing names (each once).
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QColor>
#include <QDoubleSpinBox>
#include <QSpinBox>
#include <QTest>
#include <QWidget>

#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "qtui/dialogs/tests/CmdDlgHandGroups.h"
#include "qtui/dialogs/tests/commands/CmdDlgBindingTable.h"
#include "qtui/widgets/ZorChooserWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"

namespace CmdDlgSectionChecks {

using CmdDlgBindings::Kind;
using CmdDlgBindings::Row;

// The value reaches the widget and an edit of the widget reaches the value.
// Radio buttons, combo boxes and selection boxes have checks of their own.
inline void ExpectRowBehaves(QWidget* widget, HevKrParUIValue* value, const Row& row)
{
    const std::string where = row.widget;
    ASSERT_NE(widget, nullptr) << where;
    switch (row.kind) {
        case Kind::Check:
        case Kind::PlainCheck: {
            auto* button = qobject_cast<QAbstractButton*>(widget);
            ASSERT_NE(button, nullptr) << where;
            EXPECT_TRUE(button->isCheckable()) << where;
            value->SetBool(true);
            EXPECT_TRUE(button->isChecked()) << where;
            value->SetBool(false);
            EXPECT_FALSE(button->isChecked()) << where;
            button->click();
            EXPECT_TRUE(value->GetBool()) << where;
            button->click();
            EXPECT_FALSE(value->GetBool()) << where;
            break;
        }
        case Kind::Command:
        case Kind::PlainCommand: {
            // Each click flips the value once; the button never stays down.
            auto* button = qobject_cast<QAbstractButton*>(widget);
            ASSERT_NE(button, nullptr) << where;
            ASSERT_TRUE(button->isVisible()) << where;
            EXPECT_FALSE(button->isCheckable()) << where;
            for (int click = 0; click < 3; ++click) {
                const bool before = value->GetBool();
                QTest::mouseClick(button, Qt::LeftButton);
                EXPECT_EQ(value->GetBool(), !before) << where << " click " << click;
                EXPECT_FALSE(button->isChecked()) << where;
                EXPECT_FALSE(button->isDown()) << where;
            }
            break;
        }
        case Kind::Integer: {
            auto* spin = qobject_cast<QSpinBox*>(widget);
            ASSERT_NE(spin, nullptr) << where;
            value->SetInt(spin->minimum() + 1);
            EXPECT_EQ(spin->value(), spin->minimum() + 1) << where;
            spin->setValue(spin->maximum());
            EXPECT_EQ(value->GetInt(), spin->maximum()) << where;
            break;
        }
        case Kind::Double: {
            auto* spin = qobject_cast<QDoubleSpinBox*>(widget);
            ASSERT_NE(spin, nullptr) << where;
            // The box holds its bounds to the decimals it shows.
            const double shown = std::pow(10.0, -spin->decimals());
            EXPECT_NEAR(spin->minimum(), value->GetMinimum(), shown) << where;
            EXPECT_NEAR(spin->maximum(), value->GetMaximum(), shown) << where;
            EXPECT_DOUBLE_EQ(spin->singleStep(), value->GetStepSize()) << where;
            value->SetDouble(12.5);
            EXPECT_DOUBLE_EQ(spin->value(), 12.5) << where;
            spin->setValue(20.0);
            EXPECT_DOUBLE_EQ(value->GetDouble(), 20.0) << where;
            break;
        }
        case Kind::Colour: {
            auto* button = qobject_cast<ZorUiQt::ZorColorChooserButton*>(widget);
            ASSERT_NE(button, nullptr) << where;
            const std::vector<std::int32_t> start = value->GetInts();
            ASSERT_EQ(start.size(), 3u) << where;
            EXPECT_EQ(button->color(), QColor(start[0], start[1], start[2])) << where;
            value->SetInts({10, 200, 30});
            EXPECT_EQ(button->color(), QColor(10, 200, 30)) << where;
            // A colour chosen with the button arrives as red, green, blue.
            ASSERT_TRUE(QMetaObject::invokeMethod(button, "setColor", Q_ARG(QColor, QColor(7, 8, 9))));
            EXPECT_EQ(value->GetInts(), (std::vector<std::int32_t>{7, 8, 9})) << where;
            break;
        }
        default: break;
    }
}

// Enabled and visible of a shown widget follow its value.
inline void ExpectStateFollows(QWidget* widget, HevKrParUIValue* value, const char* where)
{
    value->SetEnabled(false);
    EXPECT_FALSE(widget->isEnabled()) << where;
    value->SetEnabled(true);
    EXPECT_TRUE(widget->isEnabled()) << where;
    value->SetVisible(false);
    EXPECT_TRUE(widget->isHidden()) << where;
    value->SetVisible(true);
    EXPECT_FALSE(widget->isHidden()) << where;
}

// The items stand in list order with their values and texts; a value
// selects the item carrying it, a choice writes its value, a value without
// an item keeps the item shown.
inline void ExpectComboItems(ZorUiQt::ZorComboBoxInt* combo, HevKrParUIValue* value,
                             const Row& c)
{
    ASSERT_NE(combo, nullptr) << c.widget;
    ASSERT_EQ(combo->count(), int(c.items.size())) << c.widget;
    for (int index = 0; index < combo->count(); ++index) {
        EXPECT_EQ(combo->itemText(index), c.items[std::size_t(index)].text) << c.widget << " " << index;
        EXPECT_EQ(combo->itemData(index).toInt(), c.items[std::size_t(index)].value) << c.widget << " " << index;
    }
    for (auto it = c.items.rbegin(); it != c.items.rend(); ++it) {
        value->SetInt(it->value);
        EXPECT_EQ(combo->currentText(), it->text) << c.widget << " at " << it->value;
    }
    for (int index = 0; index < combo->count(); ++index) {
        combo->setCurrentIndex(index);
        EXPECT_EQ(value->GetInt(), c.items[std::size_t(index)].value) << c.widget;
    }
    const QString before = combo->currentText();
    value->SetInt(9);
    EXPECT_EQ(combo->currentText(), before) << c.widget;
}

// Every name of the rows but the present ones reported exactly once, by the
// dialog of the name, and nothing else reported.
inline void ExpectReportedOnce(const std::vector<CmdDlgHand::Report>& reports, const std::vector<Row>& rows,
                               const std::set<std::string>& present, const char* dialog)
{
    std::set<std::string> names;
    for (const Row& row : rows) names.insert(CmdDlgBindings::Utf8(row.name));
    std::map<std::string, int> reported;
    for (const CmdDlgHand::Report& report : reports) {
        EXPECT_EQ(report.dialog, dialog);
        ++reported[report.name];
    }
    for (const auto& [name, count] : reported) EXPECT_EQ(names.count(name), 1u) << name << " is no bound name";
    for (const std::string& name : names) {
        const auto it = reported.find(name);
        EXPECT_EQ(it == reported.end() ? 0 : it->second, present.count(name) ? 0 : 1) << name;
    }
}

}  // namespace CmdDlgSectionChecks
