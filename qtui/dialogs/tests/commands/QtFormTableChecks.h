// Checks of a command dialog's form against tables written by hand: each
// widget with its class, caption and tool tip, where each widget or layout
// sits in its form layout, what a row layout holds in order, the size
// policies.
#pragma once

#include <gtest/gtest.h>

#include <QFormLayout>
#include <QLayout>
#include <QSizePolicy>
#include <QString>
#include <QWidget>

#include <initializer_list>
#include <string>
#include <vector>


namespace QtFormTable {

// A widget of the form: its object name and class; its caption and tool
// tip as the form sets them (null: not a property the form sets).
struct FormWidget {
    const char* name;
    const char* cls;
    const char* text;
    const char* toolTip;
};

// Where a widget or a layout of that name sits in the form layout.
struct FormCell {
    const char* layout;
    const char* item;
    int row;
    QFormLayout::ItemRole role;
};

// What a row layout holds, in order.
struct RowLayout {
    const char* layout;
    std::vector<const char*> items;
};

struct Policy {
    const char* name;
    QSizePolicy::Policy horizontal;
    QSizePolicy::Policy vertical;
    int horizontalStretch;
    int verticalStretch;
};

inline QString Latin1(const char* text) { return QString::fromLatin1(text); }

// The caption a widget shows: a label's or button's text, a group box's
// title.
inline QString CaptionOf(const QWidget* widget)
{
    const QVariant title = widget->property("title");
    if (title.isValid()) return title.toString();
    return widget->property("text").toString();
}

inline void ExpectWidgets(const QWidget* dialog, std::initializer_list<FormWidget> widgets)
{
    for (const FormWidget& row : widgets) {
        SCOPED_TRACE(row.name);
        auto* widget = dialog->findChild<QWidget*>(Latin1(row.name));
        ASSERT_NE(widget, nullptr);
        EXPECT_STREQ(widget->metaObject()->className(), row.cls);
        if (row.text != nullptr) {
            EXPECT_EQ(CaptionOf(widget), QString::fromUtf8(row.text));
        }
        if (row.toolTip != nullptr) {
            EXPECT_EQ(widget->toolTip(), QString::fromUtf8(row.toolTip));
        }
    }
}

// The index of the item in the layout that is the widget or layout of the
// name, or -1.
inline int IndexOfItem(QLayout* layout, const char* name)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() != nullptr && item->widget()->objectName() == Latin1(name)) return i;
        if (item->layout() != nullptr && item->layout()->objectName() == Latin1(name)) return i;
    }
    return -1;
}

inline void ExpectCells(const QWidget* dialog, std::initializer_list<FormCell> cells)
{
    for (const FormCell& cell : cells) {
        SCOPED_TRACE(std::string(cell.layout) + " / " + cell.item);
        auto* form = dialog->findChild<QFormLayout*>(Latin1(cell.layout));
        ASSERT_NE(form, nullptr);
        const int index = IndexOfItem(form, cell.item);
        ASSERT_GE(index, 0) << "not in the layout";
        int row = -1;
        QFormLayout::ItemRole role = QFormLayout::LabelRole;
        form->getItemPosition(index, &row, &role);
        EXPECT_EQ(row, cell.row);
        EXPECT_EQ(role, cell.role);
    }
}

inline void ExpectRowLayouts(const QWidget* dialog, std::initializer_list<RowLayout> rows)
{
    for (const RowLayout& expected : rows) {
        SCOPED_TRACE(expected.layout);
        auto* layout = dialog->findChild<QLayout*>(Latin1(expected.layout));
        ASSERT_NE(layout, nullptr);
        ASSERT_EQ(layout->count(), int(expected.items.size()));
        for (int i = 0; i < int(expected.items.size()); ++i)
            EXPECT_EQ(IndexOfItem(layout, expected.items[size_t(i)]), i) << expected.items[size_t(i)];
    }
}

inline void ExpectPolicies(const QWidget* dialog, std::initializer_list<Policy> policies)
{
    for (const Policy& expected : policies) {
        SCOPED_TRACE(expected.name);
        auto* widget = dialog->findChild<QWidget*>(Latin1(expected.name));
        ASSERT_NE(widget, nullptr);
        const QSizePolicy policy = widget->sizePolicy();
        EXPECT_EQ(policy.horizontalPolicy(), expected.horizontal);
        EXPECT_EQ(policy.verticalPolicy(), expected.vertical);
        EXPECT_EQ(policy.horizontalStretch(), expected.horizontalStretch);
        EXPECT_EQ(policy.verticalStretch(), expected.verticalStretch);
    }
}

}  // namespace QtFormTable
