// The bindings of the dialog forms: each ties one widget (or action) to one
// parameter of the dialog's group through one ParUiValueQtProxy. A binding
// connects the widget's edits to the proxy and the proxy's pushes to the
// widget, lets the parameter drive enabled and visible, gives the widget's
// help the dialog's topic and the parameter's name, and pushes the
// parameter's state once, last, so ranges arrive before values.
//
// Binders taking a parameter create the proxy (a child of the dialog) and
// answer it; binders taking a proxy answer the widget. A null parameter (a
// name the group does not hold) gives an inert binding: the widget keeps the
// values of its form and its edits go nowhere.
#pragma once

#include <QString>
#include <QStringList>

#include "qtui/widgets/ParUiValueQtProxy.h"

class QAbstractButton;
class QAbstractSlider;
class QAction;
class QSpinBox;

namespace ZorUiQt {

class ZorCheckButton;
class ZorComboBoxInt;
class ZorCommandDropFrame;
class ZorContinuityButtons;
class ZorDoubleSpinBox;
class ZorLabel;
class ZorRadioButton;
class ZorToolButton;

// A range bound or step of a number parameter as an int widget takes it:
// truncated towards zero and held within int (NaN gives 0).
int truncatedToInt(double value);

ZorDoubleSpinBox* bindDoubleSpinBox(ParUiValueQtProxy* proxy, ZorDoubleSpinBox* spin);
QSpinBox* bindSpinBox(ParUiValueQtProxy* proxy, QSpinBox* spin);
QAbstractSlider* bindSlider(ParUiValueQtProxy* proxy, QAbstractSlider* slider);
ZorContinuityButtons* bindContinuityButtons(ParUiValueQtProxy* proxy, ZorContinuityButtons* buttons);
ZorToolButton* bindToolButtonValue(ParUiValueQtProxy* proxy, ZorToolButton* button);
ZorRadioButton* bindRadioButton(ParUiValueQtProxy* proxy, ZorRadioButton* button);
ZorLabel* bindLabelNumber(ParUiValueQtProxy* proxy, ZorLabel* label);
QAction* bindCheckableAction(ParUiValueQtProxy* proxy, QAction* action);

ParUiValueQtProxy* bindComboBoxInt(HevKrParUIValue* parameter, QWidget* dialog, ZorComboBoxInt* combo);
ParUiValueQtProxy* bindPlainCheckBox(HevKrParUIValue* parameter, QWidget* dialog, QAbstractButton* button);
ParUiValueQtProxy* bindCheckButton(HevKrParUIValue* parameter, QWidget* dialog, QAbstractButton* button);
// Each click inverts the boolean; the button is not made checkable.
ParUiValueQtProxy* bindClickToToggle(HevKrParUIValue* parameter, QWidget* dialog, QAbstractButton* button);
ParUiValueQtProxy* bindToolButtonToggle(HevKrParUIValue* parameter, QObject* parent, ZorToolButton* button);
ParUiValueQtProxy* bindCommandDropFrame(HevKrParUIValue* parameter, QObject* parent, ZorCommandDropFrame* frame);

// The bindings below the object whose parameter is missing, each named by
// the object name of its widget or action (or "<unnamed …>" with the
// widget's class). Dialog tests assert the list is empty: a misspelt
// parameter name would otherwise disable its control without a word.
QStringList unboundBindings(const QObject* dialog);

}  // namespace ZorUiQt
