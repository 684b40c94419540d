// The one link between a dialog parameter and a Qt widget (or action). To
// the parameter it is an event subscriber of its user-interface events; to
// the widget it is a QObject with signals and slots. An edit reaches the
// parameter through a setValue slot, written with a dependency update; a
// parameter change reaches the widget through a signal. While the proxy
// pushes to the widget it accepts no edits, so the widget's echo of the push
// (a spin box clamping to a new range) never writes back.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <string>
#include <vector>

#include "framework/HevKrEventSubscriber.h"
#include "framework/HevKrEventsPar.h"
#include "framework/HevKrParUIValue.h"

class QAction;
class QWidget;

namespace ZorUiQt {
class HandleParameterHelp;
}

// The magnitude enumeration of parameter values: 4 length, 5 angle,
// 6 percentage, 7 time are the ones widgets react to.
using HevKrParMagnitude = int;

class ParUiValueQtProxyBase : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(ParUiValueQtProxyBase, HevKrEventSubscriber)
    ~ParUiValueQtProxyBase() override = default;

    virtual void onValueChanged(HevKrEvent& event, HevKrEventSender& sender, int code) = 0;
    virtual void onMagnitudeChanged(HevKrEvent& event, HevKrEventSender& sender, int code) = 0;
    virtual void onMinMaxChanged(HevKrEvent& event, HevKrEventSender& sender, int code) = 0;
    virtual void onStepSizeChanged(HevKrEvent& event, HevKrEventSender& sender, int code) = 0;
    virtual void onVisibleChanged(HevKrEvent& event, HevKrEventSender& sender, int code) = 0;
    virtual void onEnabledChanged(HevKrEvent& event, HevKrEventSender& sender, int code) = 0;
};

class ParUiValueQtProxy : public QObject, public ParUiValueQtProxyBase {
    Q_OBJECT
    HEVKR_DECLARE_CLASS(ParUiValueQtProxy, ParUiValueQtProxyBase)

    // The shown number is the stored one times this for angles.
    static constexpr double kDegreesPerRadian = 57.29577951308232;

    // A null parameter gives a detached proxy that ignores every edit.
    ParUiValueQtProxy(HevKrParUIValue* parameter, QObject* parent);
    ~ParUiValueQtProxy() override;

    void onValueChanged(HevKrEvent& event, HevKrEventSender& sender, int code) override;
    void onMagnitudeChanged(HevKrEvent& event, HevKrEventSender& sender, int code) override;
    void onMinMaxChanged(HevKrEvent& event, HevKrEventSender& sender, int code) override;
    void onStepSizeChanged(HevKrEvent& event, HevKrEventSender& sender, int code) override;
    void onVisibleChanged(HevKrEvent& event, HevKrEventSender& sender, int code) override;
    void onEnabledChanged(HevKrEvent& event, HevKrEventSender& sender, int code) override;

    void connectWidgetState(QWidget* widget);
    void setupParameterHelp(ZorUiQt::HandleParameterHelp* help);
    // Pushes magnitude, range, value, step, enabled and visible, in this
    // order: the factor and range must be right before a number is shown.
    void updateWidget();
    QAction* bindToggleAction(QAction* action);
    void connectActionState(QAction* action);

    HevKrParUIValue* parameter() const { return m_parameter.Get(); }
    // The widget or action whose state the proxy drives (the last one
    // connected), so a check of a dialog can name a binding gone inert.
    QObject* boundObject() const { return m_bound.data(); }
    bool acceptsEdits() const { return m_acceptEdits; }
    double displayFactor() const { return m_displayFactor; }

signals:
    void valueChanged(double v);
    void valueChanged(int v);
    void valueChanged(bool v);
    void valueChanged(QString v);
    void valueChanged(std::vector<int> v);
    void valueChanged(std::vector<double> v);
    void valueChanged(std::vector<std::string> v);
    void magnitudeChanged(HevKrParMagnitude magnitude);
    void minMaxChanged(double min, double max);
    void stepSizeChanged(double min);
    void setWidgetVisible(bool val);
    void setWidgetEnabled(bool val);

public slots:
    void setValue(double v);
    void setValue(int v);
    void setValue(bool v);
    void setValue(QString v);
    void setValue(std::vector<int> v);
    void setValue(std::vector<double> v);
    void setValue(std::vector<std::string> v);
    void toggleValue();

private:
    // Runs a push with edits refused, restoring the previous state also when
    // an exception passes.
    template <class F>
    void pushing(F&& push);
    // The write protocol shared by every setValue.
    template <class F>
    void write(F&& store);
    void pushValue();
    void pushMagnitude();
    void pushMinMax();
    void pushStepSize();
    void pushVisible();
    void pushEnabled();

    bool m_acceptEdits = true;
    double m_displayFactor = 1.0;
    HevKrSubscriberPtr<HevKrParUIValue> m_parameter;
    QPointer<QObject> m_bound;
};
