/*
 * Connects widgets and actions to a ParUiValueQtProxy. An edit signal goes into the proxy's
 * setValue overload of the matching type, and the proxy's valueChanged of that type goes back into
 * the widget's setter; the click-to-toggle binding has the first direction only. Every binder
 * makes its connections first and calls updateWidget last, since a push reaches only the slots
 * connected by then. The created proxies belong to the parent passed in, and unboundBindings later
 * searches below a dialog for those without a parameter.
 */
#include "qtui/widgets/ZorWidgetBindings.h"

#include <QAbstractSlider>
#include <QAction>
#include <QSpinBox>
#include <QWidget>

#include <cmath>
#include <limits>

#include "qtui/widgets/ZorCommandDropFrame.h"
#include "qtui/widgets/ZorContinuityButtons.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"

namespace ZorUiQt {

namespace {

// The kit's widgets carry the help mixin; plain Qt widgets do not.
HandleParameterHelp* helpOf(QObject* object) { return dynamic_cast<HandleParameterHelp*>(object); }

// For a widget without the help mixin, such as a plain QSpinBox, helpOf gives null, and that null
// is what setupParameterHelp receives.
void stateAndHelp(ParUiValueQtProxy* proxy, QWidget* widget, bool withHelp)
{
    proxy->connectWidgetState(widget);
    if (withHelp) proxy->setupParameterHelp(helpOf(widget));
}

}  // namespace

// For example 2.9 gives 2, -2.9 gives -2 and 1e12 gives 2147483647 with a 32-bit int.
int truncatedToInt(double value)
{
    // A cast of a double beyond int (or NaN) is undefined: hold it first.
    if (std::isnan(value)) return 0;
    const double t = std::trunc(value);
    // The limits are compared as doubles, before any cast; those of a 32-bit int are exact in a
    // double, so no value slips past by rounding.
    if (t <= double(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    if (t >= double(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return int(t);
}

// The double overloads are named on both sides, so fractions survive the way to the parameter and
// back.
ZorDoubleSpinBox* bindDoubleSpinBox(ParUiValueQtProxy* proxy, ZorDoubleSpinBox* spin)
{
    if (!proxy || !spin) return spin;
    QObject::connect(spin, qOverload<double>(&QDoubleSpinBox::valueChanged), proxy,
                     qOverload<double>(&ParUiValueQtProxy::setValue));
    QObject::connect(proxy, qOverload<double>(&ParUiValueQtProxy::valueChanged), spin, &QDoubleSpinBox::setValue);
    stateAndHelp(proxy, spin, true);
    QObject::connect(proxy, &ParUiValueQtProxy::magnitudeChanged, spin, &ZorDoubleSpinBox::updateMagnitude);
    QObject::connect(proxy, &ParUiValueQtProxy::minMaxChanged, spin, &ZorDoubleSpinBox::updateMinMax);
    QObject::connect(proxy, &ParUiValueQtProxy::stepSizeChanged, spin, &QDoubleSpinBox::setSingleStep);
    // A new QDoubleSpinBox has the range 0 to 99.99 and would hold a value of 150 at 99.99, so the
    // range connection has to exist before this first push.
    proxy->updateWidget();
    return spin;
}

// The integer counterpart of bindDoubleSpinBox: the proxy still reports range and step as doubles,
// and the two lambdas convert them for QSpinBox.
QSpinBox* bindSpinBox(ParUiValueQtProxy* proxy, QSpinBox* spin)
{
    if (!proxy || !spin) return spin;
    QObject::connect(spin, qOverload<int>(&QSpinBox::valueChanged), proxy, qOverload<int>(&ParUiValueQtProxy::setValue));
    QObject::connect(proxy, qOverload<int>(&ParUiValueQtProxy::valueChanged), spin, &QSpinBox::setValue);
    stateAndHelp(proxy, spin, true);
    // A range of -2.5 to 10.9 becomes -2 to 10. Passing spin as the context object ends the
    // connection when the widget is destroyed, so the lambda does not run with a dangling pointer.
    QObject::connect(proxy, &ParUiValueQtProxy::minMaxChanged, spin,
                     [spin](double lo, double hi) { spin->setRange(truncatedToInt(lo), truncatedToInt(hi)); });
    QObject::connect(proxy, &ParUiValueQtProxy::stepSizeChanged, spin,
                     [spin](double step) { spin->setSingleStep(truncatedToInt(step)); });
    proxy->updateWidget();
    return spin;
}

// Values and range follow the parameter. The step is not connected, so the slider keeps the single
// step it already has.
QAbstractSlider* bindSlider(ParUiValueQtProxy* proxy, QAbstractSlider* slider)
{
    if (!proxy || !slider) return slider;
    QObject::connect(slider, &QAbstractSlider::valueChanged, proxy, qOverload<int>(&ParUiValueQtProxy::setValue));
    QObject::connect(proxy, qOverload<int>(&ParUiValueQtProxy::valueChanged), slider, &QAbstractSlider::setValue);
    stateAndHelp(proxy, slider, true);
    QObject::connect(proxy, &ParUiValueQtProxy::minMaxChanged, slider,
                     [slider](double lo, double hi) { slider->setRange(truncatedToInt(lo), truncatedToInt(hi)); });
    proxy->updateWidget();
    return slider;
}

// The range goes straight to updateMinMax, without the truncation that the Qt integer widgets need
// here.
ZorContinuityButtons* bindContinuityButtons(ParUiValueQtProxy* proxy, ZorContinuityButtons* buttons)
{
    if (!proxy || !buttons) return buttons;
    QObject::connect(buttons, &ZorContinuityButtons::valueChanged, proxy, qOverload<int>(&ParUiValueQtProxy::setValue));
    QObject::connect(proxy, qOverload<int>(&ParUiValueQtProxy::valueChanged), buttons, &ZorContinuityButtons::setValue);
    stateAndHelp(proxy, buttons, true);
    QObject::connect(proxy, &ParUiValueQtProxy::minMaxChanged, buttons, &ZorContinuityButtons::updateMinMax);
    proxy->updateWidget();
    return buttons;
}

// The values and the checkable state come from setToggleValues or setRadioValue. Either may be
// called before or after this binder, because the button remembers the last value pushed to it.
ZorToolButton* bindToolButtonValue(ParUiValueQtProxy* proxy, ZorToolButton* button)
{
    if (!proxy || !button) return button;
    QObject::connect(button, &ZorToolButton::valueChanged, proxy, qOverload<int>(&ParUiValueQtProxy::setValue));
    QObject::connect(proxy, qOverload<int>(&ParUiValueQtProxy::valueChanged), button, &ZorToolButton::setValue);
    stateAndHelp(proxy, button, true);
    proxy->updateWidget();
    return button;
}

// Set the button's own value first, since the push at the end is compared with it at once. With
// the own value 2, a push of 2 checks the button and a push of 3 unchecks it, and the unchecking
// sends nothing back.
ZorRadioButton* bindRadioButton(ParUiValueQtProxy* proxy, ZorRadioButton* button)
{
    if (!proxy || !button) return button;
    QObject::connect(button, &ZorRadioButton::valueChanged, proxy, qOverload<int>(&ParUiValueQtProxy::setValue));
    QObject::connect(proxy, qOverload<int>(&ParUiValueQtProxy::valueChanged), button, &ZorRadioButton::setValue);
    stateAndHelp(proxy, button, true);
    proxy->updateWidget();
    return button;
}

// A label can send values as well as show them, hence the connections both ways. It follows the
// magnitude but gets neither range nor step.
ZorLabel* bindLabelNumber(ParUiValueQtProxy* proxy, ZorLabel* label)
{
    if (!proxy || !label) return label;
    QObject::connect(label, qOverload<double>(&ZorLabel::valueChanged), proxy,
                     qOverload<double>(&ParUiValueQtProxy::setValue));
    QObject::connect(proxy, qOverload<double>(&ParUiValueQtProxy::valueChanged), label,
                     qOverload<double>(&ZorLabel::setValue));
    stateAndHelp(proxy, label, true);
    QObject::connect(proxy, &ParUiValueQtProxy::magnitudeChanged, label, &ZorLabel::updateMagnitude);
    proxy->updateWidget();
    return label;
}

// The action has to be checkable already, as this binder does not make it so and toggled comes
// from checkable actions.
QAction* bindCheckableAction(ParUiValueQtProxy* proxy, QAction* action)
{
    if (!proxy || !action) return action;
    QObject::connect(action, &QAction::toggled, proxy, qOverload<bool>(&ParUiValueQtProxy::setValue));
    QObject::connect(proxy, qOverload<bool>(&ParUiValueQtProxy::valueChanged), action, &QAction::setChecked);
    // A QAction is not a QWidget, so its state goes through this call instead of stateAndHelp, and
    // no help is set up.
    proxy->connectActionState(action);
    proxy->updateWidget();
    return action;
}

// Fill the combo before binding it. A pushed value without an item changes nothing, and the first
// item added to an empty combo becomes current by default, which would reach the parameter as an
// edit.
ParUiValueQtProxy* bindComboBoxInt(HevKrParUIValue* parameter, QWidget* dialog, ZorComboBoxInt* combo)
{
    auto* proxy = new ParUiValueQtProxy(parameter, dialog);
    // The caller gets a proxy even without a widget, and the dialog owns it.
    if (!combo) return proxy;
    QObject::connect(combo, &ZorComboBoxInt::valueChanged, proxy, qOverload<int>(&ParUiValueQtProxy::setValue));
    QObject::connect(proxy, qOverload<int>(&ParUiValueQtProxy::valueChanged), combo, &ZorComboBoxInt::setValue);
    stateAndHelp(proxy, combo, true);
    proxy->updateWidget();
    return proxy;
}

namespace {

// Shared by the two check box binders. It names the signal and slot of QAbstractButton, so the
// inversion of a ZorRadioButton or ZorToolButton passed in here plays no part.
ParUiValueQtProxy* bindBoolButton(HevKrParUIValue* parameter, QWidget* dialog, QAbstractButton* button, bool withHelp)
{
    auto* proxy = new ParUiValueQtProxy(parameter, dialog);
    if (!button) return proxy;
    QObject::connect(button, &QAbstractButton::toggled, proxy, qOverload<bool>(&ParUiValueQtProxy::setValue));
    QObject::connect(proxy, qOverload<bool>(&ParUiValueQtProxy::valueChanged), button, &QAbstractButton::setChecked);
    stateAndHelp(proxy, button, withHelp);
    // Needed before the push below: Qt ignores setChecked on a button that is not checkable, and a
    // true value would not show.
    button->setCheckable(true);
    proxy->updateWidget();
    return proxy;
}

}  // namespace

// Leaves out setupParameterHelp, which is the one difference from bindCheckButton.
ParUiValueQtProxy* bindPlainCheckBox(HevKrParUIValue* parameter, QWidget* dialog, QAbstractButton* button)
{
    return bindBoolButton(parameter, dialog, button, false);
}

ParUiValueQtProxy* bindCheckButton(HevKrParUIValue* parameter, QWidget* dialog, QAbstractButton* button)
{
    return bindBoolButton(parameter, dialog, button, true);
}

// Nothing connects the proxy's valueChanged to the button, so the button does not show the value.
// The push at the end still matters for the state connected through stateAndHelp.
ParUiValueQtProxy* bindClickToToggle(HevKrParUIValue* parameter, QWidget* dialog, QAbstractButton* button)
{
    auto* proxy = new ParUiValueQtProxy(parameter, dialog);
    if (!button) return proxy;
    QObject::connect(button, &QAbstractButton::clicked, proxy, &ParUiValueQtProxy::toggleValue);
    stateAndHelp(proxy, button, true);
    proxy->updateWidget();
    return proxy;
}

// Uses the button's own toggled and setChecked, which apply its inversion. On an inverted button a
// true parameter shows as unchecked, and the click that checks it sends false. The signal comes
// from clicks alone, so a push is not echoed.
ParUiValueQtProxy* bindToolButtonToggle(HevKrParUIValue* parameter, QObject* parent, ZorToolButton* button)
{
    auto* proxy = new ParUiValueQtProxy(parameter, parent);
    if (!button) return proxy;
    QObject::connect(button, &ZorToolButton::toggled, proxy, qOverload<bool>(&ParUiValueQtProxy::setValue));
    QObject::connect(proxy, qOverload<bool>(&ParUiValueQtProxy::valueChanged), button, &ZorToolButton::setChecked);
    stateAndHelp(proxy, button, true);
    // A click must flip the checked state, because sendToggled reports the state that clicked
    // carries.
    button->setCheckable(true);
    proxy->updateWidget();
    return proxy;
}

// The one binder here that carries text, so both directions name the QString overloads. The frame
// gets no parameter help.
ParUiValueQtProxy* bindCommandDropFrame(HevKrParUIValue* parameter, QObject* parent, ZorCommandDropFrame* frame)
{
    auto* proxy = new ParUiValueQtProxy(parameter, parent);
    if (!frame) return proxy;
    QObject::connect(frame, &ZorCommandDropFrame::valueChanged, proxy, qOverload<QString>(&ParUiValueQtProxy::setValue));
    QObject::connect(proxy, qOverload<QString>(&ParUiValueQtProxy::valueChanged), frame, &ZorCommandDropFrame::setValue);
    stateAndHelp(proxy, frame, false);
    proxy->updateWidget();
    return proxy;
}

// A null dialog gives an empty list, as does a dialog whose proxies all have a parameter.
QStringList unboundBindings(const QObject* dialog)
{
    QStringList missing;
    if (!dialog) return missing;
    // findChildren searches at every depth, so proxies owned by nested widgets are found; a proxy
    // whose parent lies outside the dialog is not.
    for (const ParUiValueQtProxy* proxy : dialog->findChildren<ParUiValueQtProxy*>()) {
        if (proxy->parameter()) continue;
        const QObject* bound = proxy->boundObject();
        // Every missing parameter adds an entry, even without a widget to name, so the length of
        // the list is the number of inert proxies.
        if (!bound)
            missing << QStringLiteral("<no widget>");
        else if (!bound->objectName().isEmpty())
            missing << bound->objectName();
        else
            missing << QStringLiteral("<unnamed %1>").arg(QString::fromLatin1(bound->metaObject()->className()));
    }
    return missing;
}

}  // namespace ZorUiQt
