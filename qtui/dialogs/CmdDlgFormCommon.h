// What the command dialogs of this folder build and bind the same way: the
// small helpers their forms are laid out with, and the bindings of the
// "Advanced" page (approximation, overcrowning, tolerances), whose widgets
// and parameter names the dialogs share.
#pragma once

#include <QIcon>
#include <QSizePolicy>
#include <QString>

#include <initializer_list>
#include <utility>

class QMetaObject;
class QWidget;

namespace ZorUiQt {

class CmdDlgParameterLookup;
class ZorComboBoxInt;
class ZorDoubleSpinBox;
class ZorExtendContainer;
class ZorResetButton;
class ZorSpinBox;
class ZorToolButton;

// An icon drawn by the SVG engine from the resource path.
QIcon cmdDlgFormIcon(const char* path);

// The object, named.
template <class W>
W* cmdDlgNamed(W* object, const char* name)
{
    object->setObjectName(QString::fromLatin1(name));
    return object;
}

// Gives the widget the policy and stretches, keeping its height-for-width.
void cmdDlgPolicy(QWidget* widget, QSizePolicy::Policy h, QSizePolicy::Policy v, int hStretch = 0,
                  int vStretch = 0);

using CmdDlgComboItems = std::initializer_list<std::pair<int, const char*>>;

// Adds the items to the box, their texts translated in the context of the
// dialog class (as the class's own tr would).
void addCmdDlgComboItems(const QMetaObject& dialogClass, ZorComboBoxInt* box, CmdDlgComboItems items);

// "ApproximationTab" (its header keeps the arrow), "OrderDefMode",
// "ApproxOrder" and "Parametrisierung" with the dialog's own
// parametrization items.
void bindCmdDlgApproximation(CmdDlgParameterLookup& find, QWidget* dialog, ZorExtendContainer* group,
                             ZorComboBoxInt* order, ZorSpinBox* approxOrder, ZorComboBoxInt* parametrization,
                             CmdDlgComboItems parametrizationItems);
// The same with the dialog's own order items.
void bindCmdDlgApproximation(CmdDlgParameterLookup& find, QWidget* dialog, ZorExtendContainer* group,
                             ZorComboBoxInt* order, ZorSpinBox* approxOrder, ZorComboBoxInt* parametrization,
                             CmdDlgComboItems orderItems, CmdDlgComboItems parametrizationItems);

// The overcrowning group: its header, the two lengths, their invert and
// individual-lengths buttons (the latter down while the lengths differ) and
// the type.
void bindCmdDlgOvercrowning(CmdDlgParameterLookup& find, QWidget* dialog, ZorExtendContainer* group,
                            ZorDoubleSpinBox* length1, ZorDoubleSpinBox* length2, ZorToolButton* invert,
                            ZorToolButton* differentLength, ZorComboBoxInt* type);

// The tolerances group: its header, the point, normal and segment
// tolerances and the button that fetches them. The normal tolerance is
// "NewNormalTolerance" unless the dialog's group names it otherwise.
void bindCmdDlgTolerances(CmdDlgParameterLookup& find, QWidget* dialog, ZorExtendContainer* group,
                          ZorDoubleSpinBox* point, ZorDoubleSpinBox* normal, ZorDoubleSpinBox* segment,
                          ZorResetButton* getTolerances, const char16_t* normalName = u"NewNormalTolerance");

}  // namespace ZorUiQt
