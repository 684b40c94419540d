// What the surface dialog tests watch beside their form tables (those are
// in QtFormTableChecks.h): the size a form has when its layout is made,
// What's-This on the bound widgets and a counter of a value's change
// reports.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QHelpEvent>
#include <QPoint>
#include <QSet>
#include <QSize>
#include <QStringList>
#include <QWidget>

#include <utility>

#include "framework/HevKrEventSubscriber.h"
#include "framework/HevKrEventsPar.h"
#include "framework/HevKrParUIValue.h"
#include "qtui/dialogs/ZorUiDialog.h"
#include "qtui/widgets/ZorParameterHelp.h"
#include "qtui/widgets/ZorWidgetMixins.h"

namespace SurfaceDialogForm {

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
