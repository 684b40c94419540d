// The form of a command dialog as its tests write it out by hand: each
// named widget with its class, caption and tool tip; each cell of a form
// layout with what it holds; and the checks of a made dialog against them.
#pragma once

#include <gtest/gtest.h>

#include <QFormLayout>
#include <QGroupBox>
#include <QLayout>
#include <QSizePolicy>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace CmdDlgForm {

// A widget of the form. text and toolTip: null when the form sets none
// worth checking, "" for a text the form sets empty. The text is the
// widget's "text" property, a group box's title.
struct Widget {
    const char* name;
    const char* className;
    const char* text = nullptr;
    const char* toolTip = nullptr;
};

// A cell of a form layout: the widget or layout it holds by object name,
// "<spacer>" for a spacer item.
struct Cell {
    const char* layout;
    int row;
    QFormLayout::ItemRole role;
    const char* holds;
};

// A size policy the form gives.
struct Policy {
    const char* name;
    QSizePolicy::Policy horizontal;
    QSizePolicy::Policy vertical;
    int horizontalStretch = 0;
    int verticalStretch = 0;
};

inline void ExpectWidgets(const QWidget* qt, const std::vector<Widget>& widgets)
{
    for (const Widget& w : widgets) {
        auto* widget = qt->findChild<QWidget*>(QString::fromLatin1(w.name));
        ASSERT_NE(widget, nullptr) << w.name;
        EXPECT_STREQ(widget->metaObject()->className(), w.className) << w.name;
        if (w.text != nullptr) {
            const auto* group = qobject_cast<const QGroupBox*>(widget);
            const QString text = group != nullptr ? group->title() : widget->property("text").toString();
            EXPECT_EQ(text, QString::fromUtf8(w.text)) << w.name;
        }
        if (w.toolTip != nullptr) {
            EXPECT_EQ(widget->toolTip(), QString::fromUtf8(w.toolTip)) << w.name;
        }
    }
}

// Every cell holds what the table says, and the layouts hold no cell the
// table does not list.
inline void ExpectCells(const QWidget* qt, const std::vector<Cell>& cells)
{
    std::vector<const QFormLayout*> layouts;
    for (const Cell& c : cells) {
        auto* layout = qt->findChild<QFormLayout*>(QString::fromLatin1(c.layout));
        ASSERT_NE(layout, nullptr) << c.layout;
        if (std::find(layouts.begin(), layouts.end(), layout) == layouts.end()) layouts.push_back(layout);
        QLayoutItem* item = layout->itemAt(c.row, c.role);
        ASSERT_NE(item, nullptr) << c.layout << " row " << c.row << " role " << int(c.role) << ": " << c.holds;
        QString held;
        if (item->widget() != nullptr)
            held = item->widget()->objectName();
        else if (item->layout() != nullptr)
            held = item->layout()->objectName();
        else if (item->spacerItem() != nullptr)
            held = QStringLiteral("<spacer>");
        EXPECT_EQ(held, QString::fromLatin1(c.holds)) << c.layout << " row " << c.row << " role " << int(c.role);
    }
    for (const QFormLayout* layout : layouts) {
        int listed = 0;
        for (const Cell& c : cells)
            if (layout->objectName() == QString::fromLatin1(c.layout)) ++listed;
        EXPECT_EQ(layout->count(), listed) << layout->objectName().toStdString() << " holds cells not listed";
    }
}

inline void ExpectPolicies(const QWidget* qt, const std::vector<Policy>& policies)
{
    for (const Policy& p : policies) {
        auto* widget = qt->findChild<QWidget*>(QString::fromLatin1(p.name));
        ASSERT_NE(widget, nullptr) << p.name;
        const QSizePolicy policy = widget->sizePolicy();
        EXPECT_EQ(policy.horizontalPolicy(), p.horizontal) << p.name;
        EXPECT_EQ(policy.verticalPolicy(), p.vertical) << p.name;
        EXPECT_EQ(policy.horizontalStretch(), p.horizontalStretch) << p.name;
        EXPECT_EQ(policy.verticalStretch(), p.verticalStretch) << p.name;
    }
}

}  // namespace CmdDlgForm
