// Bindings the command dialogs' forms need beyond those of
// ZorWidgetBindings: a collapsible group whose header is a boolean, a label
// that shows a text parameter as it stands, a colour button on a red, green,
// blue vector, a check button on the lowest bit of an integer, a number
// label with a proxy of its own, and a switch button whose actions carry the
// values of an integer. Each follows the common pattern: the
// widget's edits to the proxy, the proxy's pushes to the widget, enabled and
// visible from the parameter, the parameter's help, and one push of the
// parameter's state at the end.
#pragma once

#include "qtui/widgets/ParUiValueQtProxy.h"

class QWidget;

namespace ZorUiQt {

class ZorCheckButton;
class ZorColorChooserButton;
class ZorExtendContainer;
class ZorLabel;
class ZorSwitchButton;

// The header check box shows and edits the boolean; a container still in
// its first mode gets a plain check box as header.
ParUiValueQtProxy* bindExtendContainer(HevKrParUIValue* parameter, QWidget* dialog, ZorExtendContainer* container);
// The label shows the text exactly as the parameter holds it.
ZorLabel* bindTextLabel(ParUiValueQtProxy* proxy, ZorLabel* label);
// The colour travels as {red, green, blue} both ways.
ParUiValueQtProxy* bindColorChooser(HevKrParUIValue* parameter, QWidget* dialog, ZorColorChooserButton* button);
// An integer shown by the check button's bit; the button is not made
// checkable by the binding.
ParUiValueQtProxy* bindCheckButtonValue(HevKrParUIValue* parameter, QWidget* dialog, ZorCheckButton* button);
// A number label with its own proxy.
ParUiValueQtProxy* bindValueLabel(HevKrParUIValue* parameter, QWidget* dialog, ZorLabel* label);
// An integer shown by the switch button's action of that value; its actions
// are added before the binding. A value no action carries keeps the action
// shown.
ZorSwitchButton* bindSwitchButton(ParUiValueQtProxy* proxy, ZorSwitchButton* button);

}  // namespace ZorUiQt
