/*
 * Connects form widgets to parameters through a ParUiValueQtProxy. An edit travels from the
 * widget's signal to the proxy's setValue, and a change of the parameter comes back through the
 * proxy's valueChanged to the widget's setter. Some functions make a proxy from a parameter and
 * return it; others take the caller's proxy and return the widget. Connections, state and help are
 * set up first and updateWidget is called last, so that its push finds everything connected.
 */
#include "qtui/widgets/ZorFormBindings.h"

#include <QWidget>

#include "qtui/widgets/ZorChooserWidgets.h"
#include "qtui/widgets/ZorCommandButtons.h"
#include "qtui/widgets/ZorExtendContainer.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "qtui/widgets/ZorWidgetBindings.h"

namespace ZorUiQt {

namespace {

void stateAndHelpOf(ParUiValueQtProxy* proxy, QWidget* widget)
{
    proxy->connectWidgetState(widget);
    // The help mixin is not a base of QWidget, so it is looked up across the class hierarchy at
    // run time; a widget class without the mixin gives a null pointer here.
    proxy->setupParameterHelp(dynamic_cast<HandleParameterHelp*>(widget));
}

}  // namespace

ParUiValueQtProxy* bindExtendContainer(HevKrParUIValue* parameter, QWidget* dialog, ZorExtendContainer* container)
{
    auto* proxy = new ParUiValueQtProxy(parameter, dialog);
    // Without a container the caller still gets a proxy, only unconnected, so the result needs no
    // null check.
    if (!container) return proxy;
    // setValue and valueChanged are overloaded by value type. qOverload picks the boolean pair;
    // without it the member's address would be ambiguous and the connect would not compile.
    QObject::connect(container, &ZorExtendContainer::toggled, proxy, qOverload<bool>(&ParUiValueQtProxy::setValue));
    QObject::connect(proxy, qOverload<bool>(&ParUiValueQtProxy::valueChanged), container,
                     &ZorExtendContainer::setChecked);
    stateAndHelpOf(proxy, container);
    container->switchToCheckMode();
    proxy->updateWidget();
    return proxy;
}

ZorLabel* bindTextLabel(ParUiValueQtProxy* proxy, ZorLabel* label)
{
    // If either one is missing nothing is connected, and the label goes back as it came, even when
    // it is null.
    if (!proxy || !label) return label;
    QObject::connect(label, qOverload<QString>(&ZorLabel::valueChanged), proxy,
                     qOverload<QString>(&ParUiValueQtProxy::setValue));
    // QLabel's own setText: no number formatting of the kit label.
    QObject::connect(proxy, qOverload<QString>(&ParUiValueQtProxy::valueChanged), label, &QLabel::setText);
    stateAndHelpOf(proxy, label);
    // Connected before the closing push, so that a magnitude sent during it is not missed.
    QObject::connect(proxy, &ParUiValueQtProxy::magnitudeChanged, label, &ZorLabel::updateMagnitude);
    proxy->updateWidget();
    return label;
}

ParUiValueQtProxy* bindColorChooser(HevKrParUIValue* parameter, QWidget* dialog, ZorColorChooserButton* button)
{
    auto* proxy = new ParUiValueQtProxy(parameter, dialog);
    if (!button) return proxy;
    QObject::connect(button, &ZorColorChooserButton::valueChanged, proxy,
                     qOverload<std::vector<int>>(&ParUiValueQtProxy::setValue));
    QObject::connect(proxy, qOverload<std::vector<int>>(&ParUiValueQtProxy::valueChanged), button,
                     &ZorColorChooserButton::setValue);
    stateAndHelpOf(proxy, button);
    proxy->updateWidget();
    return proxy;
}

ParUiValueQtProxy* bindCheckButtonValue(HevKrParUIValue* parameter, QWidget* dialog, ZorCheckButton* button)
{
    auto* proxy = new ParUiValueQtProxy(parameter, dialog);
    if (!button) return proxy;
    QObject::connect(button, &ZorCheckButton::valueChanged, proxy, qOverload<int>(&ParUiValueQtProxy::setValue));
    QObject::connect(proxy, qOverload<int>(&ParUiValueQtProxy::valueChanged), button, &ZorCheckButton::setValue);
    stateAndHelpOf(proxy, button);
    proxy->updateWidget();
    return proxy;
}

ParUiValueQtProxy* bindValueLabel(HevKrParUIValue* parameter, QWidget* dialog, ZorLabel* label)
{
    auto* proxy = new ParUiValueQtProxy(parameter, dialog);
    // All connecting is left to bindLabelNumber, the closing push included; only the proxy is made
    // here.
    bindLabelNumber(proxy, label);
    return proxy;
}

ZorSwitchButton* bindSwitchButton(ParUiValueQtProxy* proxy, ZorSwitchButton* button)
{
    if (!proxy || !button) return button;
    QObject::connect(button, &ZorSwitchButton::valueChanged, proxy, qOverload<int>(&ParUiValueQtProxy::setValue));
    QObject::connect(proxy, qOverload<int>(&ParUiValueQtProxy::valueChanged), button, &ZorSwitchButton::setValue);
    stateAndHelpOf(proxy, button);
    proxy->updateWidget();
    return button;
}

}  // namespace ZorUiQt
