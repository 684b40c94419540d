// A menu entry that acts as a command on one boolean parameter: triggering
// it flips the boolean (with a dependency update), and its visible and
// enabled states follow the parameter's. It is its own subscriber, pushes
// nothing when made and does not show the value.
#pragma once

#include <QAction>

#include "framework/HevKrEventSubscriber.h"
#include "framework/HevKrEventsPar.h"
#include "framework/HevKrParUIValue.h"

class ParUiValueQtActionBase : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(ParUiValueQtActionBase, HevKrEventSubscriber)
    virtual void onValueChanged(HevKrEventParUIValue::ValueChanged& event, HevKrEventSender& sender, int code) = 0;
    virtual void onVisibleChanged(HevKrEventParUIValue::VisibleChanged& event, HevKrEventSender& sender, int code) = 0;
    virtual void onEnabledChanged(HevKrEventParUIValue::EnabledChanged& event, HevKrEventSender& sender, int code) = 0;
};

class ParUiValueQtAction : public QAction, public ParUiValueQtActionBase {
    Q_OBJECT
public:
    // A null parameter gives an action whose trigger does nothing.
    ParUiValueQtAction(HevKrParUIValue* parameter, QObject* parent);
    ~ParUiValueQtAction() override;

    HevKrParUIValue* parameter() const { return m_parameter.Get(); }

    void onValueChanged(HevKrEventParUIValue::ValueChanged& event, HevKrEventSender& sender, int code) override;
    void onVisibleChanged(HevKrEventParUIValue::VisibleChanged& event, HevKrEventSender& sender, int code) override;
    void onEnabledChanged(HevKrEventParUIValue::EnabledChanged& event, HevKrEventSender& sender, int code) override;

private slots:
    void actionTriggered();

private:
    HevKrSubscriberPtr<HevKrParUIValue> m_parameter;
};
