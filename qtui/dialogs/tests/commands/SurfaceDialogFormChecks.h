// Checks of a dialog's form against a table written by hand: each widget's
// class, texts and place in its layout (a form layout's row and column, a
// grid's cell and span, a box layout's position), the size policies,
// What's-This on the bound widgets and a counter of a value's change
// reports. The form is the dialog's content widget, named
// as the dialog.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QBoxLayout>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QLayout>
#include <QSet>
#include <QStringList>
#include <QWidget>

#include <string>
#include <vector>

#include "framework/HevKrEventSubscriber.h"
#include "framework/HevKrEventsPar.h"
#include "framework/HevKrParUIValue.h"
#include "qtui/dialogs/ZorUiDialog.h"
#include "qtui/widgets/ZorParameterHelp.h"
#include "qtui/widgets/ZorWidgetMixins.h"

namespace SurfaceDialogForm {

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

struct Item {
    const char* name;
    const char* className;  // the meta-object's class name, namespace included
    Place place;
    const char* text = nullptr;  // caption (a frame's box title); null: none
    const char* toolTip = "";
};

struct Policy {
    const char* name;
    QSizePolicy::Policy horizontal;
    QSizePolicy::Policy vertical;
    int horizontalStretch = 0;
    int verticalStretch = 0;
};

inline QWidget* FormOf(const QWidget* dialog)
{
    return dialog->findChild<QWidget*>(dialog->objectName());
}

// The layout item of the widget or layout of the name within the layout.
inline int IndexIn(QLayout* layout, const QString& name)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() != nullptr && item->widget()->objectName() == name) return i;
        if (item->layout() != nullptr && item->layout()->objectName() == name) return i;
    }
    return -1;
}

inline void ExpectPlace(const QWidget* form, const QString& name, const Place& place)
{
    auto* layout = form->findChild<QLayout*>(QString::fromLatin1(place.layout));
    if (layout == nullptr && form->layout() != nullptr && form->layout()->objectName() == place.layout)
        layout = form->layout();
    ASSERT_NE(layout, nullptr) << place.layout;
    const int index = IndexIn(layout, name);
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

// Every item of the table in the form: class, caption, tool tip and place.
inline void ExpectForm(const QWidget* dialog, const std::vector<Item>& items)
{
    const QWidget* form = FormOf(dialog);
    ASSERT_NE(form, nullptr);
    for (const Item& item : items) {
        SCOPED_TRACE(item.name);
        const QString name = QString::fromLatin1(item.name);
        QObject* object = form->findChild<QWidget*>(name);
        if (object == nullptr) object = form->findChild<QLayout*>(name);
        ASSERT_NE(object, nullptr);
        EXPECT_STREQ(object->metaObject()->className(), item.className);
        ExpectPlace(form, name, item.place);
        auto* widget = qobject_cast<QWidget*>(object);
        if (widget == nullptr) continue;
        if (widget->metaObject()->indexOfProperty("boxTitle") >= 0)
            EXPECT_EQ(widget->property("boxTitle").toString(), QString::fromLatin1(item.text ? item.text : ""));
        else if (qobject_cast<QLabel*>(widget) != nullptr || qobject_cast<QAbstractButton*>(widget) != nullptr)
            EXPECT_EQ(widget->property("text").toString(), QString::fromLatin1(item.text ? item.text : ""));
        else
            EXPECT_EQ(item.text, nullptr) << "the widget shows no caption";
        EXPECT_EQ(widget->toolTip(), QString::fromLatin1(item.toolTip));
    }
}

inline void ExpectPolicies(const QWidget* dialog, const std::vector<Policy>& policies)
{
    for (const Policy& p : policies) {
        auto* widget = dialog->findChild<QWidget*>(QString::fromLatin1(p.name));
        ASSERT_NE(widget, nullptr) << p.name;
        const QSizePolicy policy = widget->sizePolicy();
        EXPECT_EQ(policy.horizontalPolicy(), p.horizontal) << p.name;
        EXPECT_EQ(policy.verticalPolicy(), p.vertical) << p.name;
        EXPECT_EQ(policy.horizontalStretch(), p.horizontalStretch) << p.name;
        EXPECT_EQ(policy.verticalStretch(), p.verticalStretch) << p.name;
    }
}

// The size a form has when its layout is made (the form is resized first,
// as a form compiler lays it out): watches the application while a dialog
// is built and keeps the size of the widget of the name at its first child.
class SizeAtLayout : public QObject {
public:
    explicit SizeAtLayout(const char* formName) : m_name(QString::fromLatin1(formName))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~SizeAtLayout() override { QCoreApplication::instance()->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!size.isValid() && event->type() == QEvent::ChildAdded && watched->objectName() == m_name &&
            watched->isWidgetType() && qobject_cast<ZorUiQt::UiDialog*>(watched) == nullptr)
            size = static_cast<QWidget*>(watched)->size();
        return false;
    }
    QSize size;

private:
    QString m_name;
};

// A help window that has an anchor for each of the names it is given and
// records what it is asked to open.
class AnchorHelp : public ZorUiQt::ParameterHelpService {
public:
    explicit AnchorHelp(QSet<QString> anchors) : m_anchors(std::move(anchors)) {}
    bool hasAnchor(const QString&, const QString& anchor) const override { return m_anchors.contains(anchor); }
    QString anchorText(const QString&, const QString& anchor) const override { return anchor; }
    void showHelp(const QString& topic, const QString& anchor) override { shown << topic + "#" + anchor; }
    QStringList shown;

private:
    QSet<QString> m_anchors;
};

// What's-This on the widget; answers what the help was asked to open.
inline QStringList WhatsThis(QWidget* widget, AnchorHelp& help)
{
    help.shown.clear();
    QHelpEvent whatsThis(QEvent::WhatsThis, QPoint(1, 1), widget->mapToGlobal(QPoint(1, 1)));
    QCoreApplication::sendEvent(widget, &whatsThis);
    return help.shown;
}

// Counts the change reports of a value.
class ChangeCount : public HevKrEventSubscriber {
public:
    explicit ChangeCount(HevKrParUIValue* value) : m_value(value)
    {
        value->AddListener(this, HevKrEventParUIValue::ValueChanged(), &ChangeCount::OnValue, 0);
    }
    ~ChangeCount() override
    {
        if (m_value != nullptr) m_value->RemoveListener(this);
    }
    void OnValue(HevKrEvent&, HevKrEventSender&, int) { ++count; }
    int count = 0;

private:
    HevKrParUIValue* m_value;
};

}  // namespace SurfaceDialogForm
