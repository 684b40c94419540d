// How a command dialog finds the parameters it binds. The names are the
// contract with the command's controller; a name the controller's group does
// not hold (or holds with another class or kind than the binding needs)
// would leave its widget inert without a word. The lookup therefore disables
// the widgets of such a name and reports the name once per dialog: through
// the installed reporter, or as a Qt warning when none is installed.
#pragma once

#include <QString>

#include <functional>
#include <initializer_list>
#include <set>

#include "framework/HevKrString.h"

class HevKrParList;
class HevKrParUISelInfo;
class HevKrParUIValue;
class HevKrUiDlgDescription;
class GeoSelQtProxy;
class QAbstractItemView;
class QWidget;
class SelInfoQtProxy;

namespace ZorUiQt {

class ZorSelectionBox;

// Called with the dialog's class name, the parameter name and what is wrong.
using CmdDlgMissingParameterReporter =
    std::function<void(const QString& dialog, const QString& name, const QString& problem)>;

// Installs the reporter of every dialog (an empty one restores the Qt
// warning); answers the one installed before.
CmdDlgMissingParameterReporter setCmdDlgMissingParameterReporter(CmdDlgMissingParameterReporter reporter);

// The kinds a binding accepts.
// Geometric: a point, vector, direction, axis, orientation or frame.
// TextList and BoolVector: the wide-text and boolean lists of a table column.
enum class CmdDlgKind { Bool, Int, Double, Text, IntVector, Geometric, Any, TextList, BoolVector };

class CmdDlgParameterLookup {
public:
    // dialogClass names the dialog in reports; the description's dialog
    // model gives the parameter group (none: every name is missing).
    CmdDlgParameterLookup(const QString& dialogClass, const HevKrUiDlgDescription* description);

    // The value parameter of the name when it is a value of the kind;
    // otherwise null, with the widgets disabled and the name reported.
    HevKrParUIValue* value(const char16_t* name, CmdDlgKind kind, std::initializer_list<QWidget*> widgets);
    // A selection proxy (child of owner) attached to the box; on a name
    // that is not a selection input the proxy holds nothing, the box is
    // disabled and the name reported.
    SelInfoQtProxy* selection(const char16_t* name, ZorSelectionBox* box, QWidget* owner);
    // A direction proxy (child of owner) attached to the view: the
    // geometric value of the name, the group of the ways to give it (name +
    // "GeoCtl") and its selection input (name + "_Sel"). The view's menu
    // offers those ways, "Surface Normal" only with withSurfaceNormal. When
    // one of the three is missing the proxy holds nothing, the view is
    // disabled and the name reported.
    GeoSelQtProxy* direction(const char16_t* name, QAbstractItemView* view, QWidget* owner, bool withSurfaceNormal);

    HevKrParList* group() const { return m_group; }

private:
    void missing(const char16_t* name, const QString& problem, std::initializer_list<QWidget*> widgets);

    QString m_dialogClass;
    HevKrParList* m_group = nullptr;
    std::set<QString> m_reported;
};

}  // namespace ZorUiQt
