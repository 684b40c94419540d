// Checks of a command dialog's form against tables written by hand: each
// widget with its class, caption and tool tip, where each widget or layout
// sits in its layout (a form layout's row and role, a grid's cell and span,
// a box layout's position), what a row layout holds in order, the size
// policies. Every dialog test walks its form with these, so that a form
// table reads the same in each of them.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QBoxLayout>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QSizePolicy>
#include <QSpacerItem>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <set>
#include <string>
#include <vector>


namespace QtFormTable {

// A widget of the form: its object name and class; its caption and tool
// tip as the form sets them (null: not checked; "" for a text the form
// sets empty).
struct FormWidget {
    const char* name;
    const char* cls;
    const char* text = nullptr;
    const char* toolTip = nullptr;
};

// A cell of a form layout and the widget or layout of that name it holds
// ("<spacer>" for a spacer item).
struct FormCell {
    const char* layout;
    const char* item;
    int row;
    QFormLayout::ItemRole role;
};

// What a row layout holds, in order ("<spacer>" for a spacer item).
struct RowLayout {
    const char* layout;
    std::vector<const char*> items;
};

struct Policy {
    const char* name;
    QSizePolicy::Policy horizontal;
    QSizePolicy::Policy vertical;
    int horizontalStretch = 0;
    int verticalStretch = 0;
};

inline QString Latin1(const char* text) { return QString::fromLatin1(text); }

// The caption a widget shows: a tolerance frame's box title, a group box's
// title, a label's, button's or container's text, else its window title.
inline QString CaptionOf(const QWidget* widget)
{
    if (widget->metaObject()->indexOfProperty("boxTitle") >= 0) return widget->property("boxTitle").toString();
    const QVariant title = widget->property("title");
    if (title.isValid()) return title.toString();
    const QVariant text = widget->property("text");
    return text.isValid() ? text.toString() : widget->windowTitle();
}

inline void ExpectWidgets(const QWidget* dialog, const std::vector<FormWidget>& widgets)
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

// The widgets a form made itself: every named widget below the content
// whose parent is the content or one of the form's group boxes (what a
// kit widget makes inside itself is its own).
inline QStringList FormWidgetNames(const QWidget* content)
{
    QStringList names;
    for (const QWidget* widget : content->findChildren<QWidget*>()) {
        const QWidget* parent = widget->parentWidget();
        const bool formChild = parent == content || (qobject_cast<const QGroupBox*>(parent) != nullptr &&
                                                      parent->parentWidget() == content);
        if (formChild && !widget->objectName().isEmpty() && !widget->objectName().startsWith("qt_"))
            names << widget->objectName();
    }
    return names;
}

// The content widget holds exactly the widgets of the table, each as
// ExpectWidgets checks it.
inline void ExpectOnlyWidgets(const QWidget* content, const std::vector<FormWidget>& widgets)
{
    ASSERT_NE(content, nullptr);
    const std::string form = content->objectName().toStdString();
    SCOPED_TRACE(form);
    ExpectWidgets(content, widgets);
    std::set<QString> expected;
    for (const FormWidget& w : widgets) expected.insert(Latin1(w.name));
    for (const QString& name : FormWidgetNames(content))
        EXPECT_EQ(expected.count(name), 1u) << form << " holds the widget " << name.toStdString()
                                            << " that its form does not name";
}

// The object name of what a layout item holds: its widget's or layout's,
// "<spacer>" for a spacer.
inline QString HeldName(QLayoutItem* item)
{
    if (item->widget() != nullptr) return item->widget()->objectName();
    if (item->layout() != nullptr) return item->layout()->objectName();
    if (item->spacerItem() != nullptr) return QStringLiteral("<spacer>");
    return QString();
}

// The index of the item in the layout that is the widget or layout of the
// name, or -1.
inline int IndexOfItem(QLayout* layout, const QString& name)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() != nullptr && item->widget()->objectName() == name) return i;
        if (item->layout() != nullptr && item->layout()->objectName() == name) return i;
    }
    return -1;
}

// Every listed cell holds what the table says.
inline void ExpectCells(const QWidget* dialog, const std::vector<FormCell>& cells)
{
    for (const FormCell& cell : cells) {
        SCOPED_TRACE(std::string(cell.layout) + " / " + cell.item + " row " + std::to_string(cell.row) + " role " +
                     std::to_string(int(cell.role)));
        auto* form = dialog->findChild<QFormLayout*>(Latin1(cell.layout));
        ASSERT_NE(form, nullptr);
        QLayoutItem* item = form->itemAt(cell.row, cell.role);
        ASSERT_NE(item, nullptr) << "no item in the cell";
        EXPECT_EQ(HeldName(item), Latin1(cell.item));
    }
}

// Every listed cell holds what the table says, and the layouts hold no
// cell the table does not list.
inline void ExpectOnlyCells(const QWidget* dialog, const std::vector<FormCell>& cells)
{
    ExpectCells(dialog, cells);
    std::set<std::string> layouts;
    for (const FormCell& cell : cells) layouts.insert(cell.layout);
    for (const std::string& name : layouts) {
        auto* form = dialog->findChild<QFormLayout*>(QString::fromStdString(name));
        ASSERT_NE(form, nullptr) << name;
        int listed = 0;
        for (const FormCell& cell : cells)
            if (name == cell.layout) ++listed;
        EXPECT_EQ(form->count(), listed) << name << " holds cells not listed";
    }
}

// Each row layout holds exactly the items of its list, in that order.
inline void ExpectRowLayouts(const QWidget* dialog, const std::vector<RowLayout>& rows)
{
    for (const RowLayout& expected : rows) {
        SCOPED_TRACE(expected.layout);
        auto* layout = dialog->findChild<QLayout*>(Latin1(expected.layout));
        ASSERT_NE(layout, nullptr);
        std::vector<std::string> found;
        for (int i = 0; i < layout->count(); ++i) found.push_back(HeldName(layout->itemAt(i)).toStdString());
        EXPECT_EQ(found, std::vector<std::string>(expected.items.begin(), expected.items.end()));
    }
}

inline void ExpectPolicies(const QWidget* dialog, const std::vector<Policy>& policies)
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

// Where a widget or layout stands: in a form layout the row and the column
// (Label, Field or Spanning), in a grid the row, column and spans, in a box
// layout its position as the row.
enum class Column { Label, Field, Spanning, Grid, Box };

struct Place {
    const char* layout;
    int row;
    Column column;
    int gridColumn = 0;
    int rowSpan = 1;
    int columnSpan = 1;
};

// An item of a form checked whole: class, place, caption (null: none
// shown) and tool tip (always checked, empty by default).
struct FormItem {
    const char* name;
    const char* className;  // the meta-object's class name, namespace included
    Place place;
    const char* text = nullptr;
    const char* toolTip = "";
};

// The form is the dialog's content widget, named as the dialog.
inline QWidget* FormOf(const QWidget* dialog)
{
    return dialog->findChild<QWidget*>(dialog->objectName());
}

inline void ExpectPlace(const QWidget* form, const QString& name, const Place& place)
{
    auto* layout = form->findChild<QLayout*>(Latin1(place.layout));
    if (layout == nullptr && form->layout() != nullptr && form->layout()->objectName() == place.layout)
        layout = form->layout();
    ASSERT_NE(layout, nullptr) << place.layout;
    const int index = IndexOfItem(layout, name);
    ASSERT_GE(index, 0) << name.toStdString() << " is not in " << place.layout;
    if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
        int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
        grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
        EXPECT_EQ(place.column, Column::Grid) << name.toStdString();
        EXPECT_EQ(row, place.row) << name.toStdString();
        EXPECT_EQ(column, place.gridColumn) << name.toStdString();
        EXPECT_EQ(rowSpan, place.rowSpan) << name.toStdString();
        EXPECT_EQ(columnSpan, place.columnSpan) << name.toStdString();
    } else if (auto* rows = qobject_cast<QFormLayout*>(layout)) {
        int row = -1;
        QFormLayout::ItemRole role = QFormLayout::LabelRole;
        rows->getItemPosition(index, &row, &role);
        EXPECT_EQ(row, place.row) << name.toStdString();
        const Column column = role == QFormLayout::LabelRole   ? Column::Label
                              : role == QFormLayout::FieldRole ? Column::Field
                                                               : Column::Spanning;
        EXPECT_EQ(column, place.column) << name.toStdString();
    } else {
        EXPECT_NE(qobject_cast<QBoxLayout*>(layout), nullptr) << place.layout;
        EXPECT_EQ(place.column, Column::Box) << name.toStdString();
        EXPECT_EQ(index, place.row) << name.toStdString();
    }
}

// Every item of the table in the dialog's form: class, caption, tool tip
// and place.
inline void ExpectForm(const QWidget* dialog, const std::vector<FormItem>& items)
{
    const QWidget* form = FormOf(dialog);
    ASSERT_NE(form, nullptr);
    for (const FormItem& item : items) {
        SCOPED_TRACE(item.name);
        const QString name = Latin1(item.name);
        QObject* object = form->findChild<QWidget*>(name);
        if (object == nullptr) object = form->findChild<QLayout*>(name);
        ASSERT_NE(object, nullptr);
        EXPECT_STREQ(object->metaObject()->className(), item.className);
        ExpectPlace(form, name, item.place);
        auto* widget = qobject_cast<QWidget*>(object);
        if (widget == nullptr) continue;
        const bool showsCaption = widget->metaObject()->indexOfProperty("boxTitle") >= 0 ||
                                  qobject_cast<QLabel*>(widget) != nullptr ||
                                  qobject_cast<QAbstractButton*>(widget) != nullptr;
        if (showsCaption)
            EXPECT_EQ(CaptionOf(widget), QString::fromUtf8(item.text ? item.text : ""));
        else
            EXPECT_EQ(item.text, nullptr) << "the widget shows no caption";
        EXPECT_EQ(widget->toolTip(), QString::fromUtf8(item.toolTip));
    }
}

// A form checked whole, row by row, with the order its widgets are made
// in. One widget of it: its object name and class, where it sits (the row
// and role in the form layout; for a widget inside a row's layout, that
// layout's name, whose row and role are given), its caption and tool tip
// (null: one the form does not set, or one its binding shows), the size
// policy Minimum/Expanding when the form gives it, and whether it shows an
// icon.
struct FormRowWidget {
    const char* name;
    const char* className;
    int row;
    QFormLayout::ItemRole role;
    const char* inLayout;
    const char* text;
    const char* toolTip;
    bool minimumExpanding = false;
    bool icon = false;
};

struct FormLayoutRow {
    const char* name;
    int row;
    QFormLayout::ItemRole role;
};

struct FormRowsTable {
    const char* dialog;
    int rowCount;
    // In the order the form makes them.
    std::vector<FormRowWidget> widgets;
    std::vector<FormLayoutRow> layouts;
    int spacerRow = -1;  // a vertical spacer 20 x 0, Minimum/Expanding, in the field column
};

inline std::string Where(const FormRowsTable& table, const char* name) { return std::string(table.dialog) + ": " + name; }

// The form below the dialog: the content widget named after the class,
// titled "Form", one form layout "formLayout" with the rows, layouts and
// widgets of the table, its widgets made in the table's order, and no
// widget the table does not name.
inline void ExpectFormRows(const QWidget* qt, const FormRowsTable& table)
{
    ASSERT_NE(qt, nullptr) << table.dialog;
    auto* content = qt->findChild<QWidget*>(QString::fromLatin1(table.dialog));
    ASSERT_NE(content, nullptr) << table.dialog;
    EXPECT_EQ(content->windowTitle(), QStringLiteral("Form")) << table.dialog;
    auto* form = qobject_cast<QFormLayout*>(content->layout());
    ASSERT_NE(form, nullptr) << table.dialog;
    EXPECT_EQ(form->objectName(), QStringLiteral("formLayout")) << table.dialog;
    EXPECT_EQ(form->rowCount(), table.rowCount) << table.dialog;

    // The form's own widgets in the order they were made.
    QStringList made;
    for (QObject* child : content->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget != nullptr && !widget->objectName().startsWith(QStringLiteral("qt_"))) made << widget->objectName();
    }
    QStringList expected;
    for (const FormRowWidget& w : table.widgets) expected << QString::fromLatin1(w.name);
    EXPECT_EQ(made, expected) << table.dialog;

    for (const FormLayoutRow& l : table.layouts) {
        auto* layout = content->findChild<QLayout*>(QString::fromLatin1(l.name));
        ASSERT_NE(layout, nullptr) << Where(table, l.name);
        int row = -1;
        QFormLayout::ItemRole role = QFormLayout::SpanningRole;
        form->getLayoutPosition(layout, &row, &role);
        EXPECT_EQ(row, l.row) << Where(table, l.name);
        EXPECT_EQ(role, l.role) << Where(table, l.name);
    }
    for (const FormRowWidget& w : table.widgets) {
        auto* widget = content->findChild<QWidget*>(QString::fromLatin1(w.name));
        ASSERT_NE(widget, nullptr) << Where(table, w.name);
        EXPECT_EQ(std::string(widget->metaObject()->className()), std::string(w.className)) << Where(table, w.name);
        if (w.inLayout == nullptr) {
            int row = -1;
            QFormLayout::ItemRole role = QFormLayout::SpanningRole;
            form->getWidgetPosition(widget, &row, &role);
            EXPECT_EQ(row, w.row) << Where(table, w.name);
            EXPECT_EQ(role, w.role) << Where(table, w.name);
        } else {
            auto* layout = content->findChild<QLayout*>(QString::fromLatin1(w.inLayout));
            ASSERT_NE(layout, nullptr) << Where(table, w.inLayout);
            EXPECT_GE(layout->indexOf(widget), 0) << Where(table, w.name) << " in " << w.inLayout;
        }
        QString text;
        if (auto* label = qobject_cast<QLabel*>(widget)) text = label->text();
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) text = button->text();
        if (w.text != nullptr) {
            EXPECT_EQ(text.toStdString(), std::string(w.text)) << Where(table, w.name);
        }
        if (w.toolTip != nullptr) {
            EXPECT_EQ(widget->toolTip().toStdString(), std::string(w.toolTip)) << Where(table, w.name);
        }
        if (w.minimumExpanding) {
            EXPECT_EQ(widget->sizePolicy().horizontalPolicy(), QSizePolicy::Minimum) << Where(table, w.name);
            EXPECT_EQ(widget->sizePolicy().verticalPolicy(), QSizePolicy::Expanding) << Where(table, w.name);
        }
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            EXPECT_EQ(!button->icon().isNull(), w.icon) << Where(table, w.name);
        }
    }
    if (table.spacerRow >= 0) {
        QLayoutItem* item = form->itemAt(table.spacerRow, QFormLayout::FieldRole);
        QSpacerItem* spacer = item != nullptr ? item->spacerItem() : nullptr;
        ASSERT_NE(spacer, nullptr) << table.dialog << " row " << table.spacerRow;
        EXPECT_EQ(spacer->sizeHint(), QSize(20, 0)) << table.dialog;
        EXPECT_EQ(spacer->sizePolicy().horizontalPolicy(), QSizePolicy::Minimum) << table.dialog;
        EXPECT_EQ(spacer->sizePolicy().verticalPolicy(), QSizePolicy::Expanding) << table.dialog;
        EXPECT_EQ(form->itemAt(table.spacerRow, QFormLayout::LabelRole), nullptr) << table.dialog;
    }
}

}  // namespace QtFormTable
