// What the manager dialogs (analyses, construction planes, display lists,
// views) build the same way: a tree view over a table of the controller's
// list parameters, a row of push buttons below it, the table's link to the
// controller and the header that lets the name column take the width.
#pragma once

#include <QHeaderView>
#include <QString>

#include <initializer_list>
#include <utility>

#include "qtui/widgets/ParUiTableModel.h"

class QBoxLayout;
class QHBoxLayout;
class QTreeView;
class QWidget;

namespace ZorUiQt {

class CmdDlgParameterLookup;
enum class CmdDlgKind;
class ZorPushButton;

// The table's tree view "treeView" (child of form, no indentation), added
// to the layout.
QTreeView* addCmdDlgManagerTree(QWidget* form, QBoxLayout* layout);

// A horizontal layout of the name, appended to `into`, holding new push
// buttons (children of form) left to right; each is stored where its
// entry points and named by it.
QHBoxLayout* addCmdDlgButtonRow(QWidget* form, QBoxLayout* into, const char* layoutName,
                                std::initializer_list<std::pair<ZorPushButton**, const char*>> buttons);

// The column of the list parameter of the name, with its title; a missing
// list is reported and leaves the column empty. `disabledWhenMissing` (may
// be null) is the widget the lookup disables then.
ParUiTableModel::Column& addCmdDlgListColumn(ParUiTableModel& model, CmdDlgParameterLookup& find,
                                             const char16_t* name, CmdDlgKind kind, const QString& title,
                                             QWidget* disabledWhenMissing);

// Links the table to the controller, in this order: every change of
// `modification` refreshes it, "WorkingObject" receives the row before a
// cell is edited, "ExplicitObject" is the selected row both ways, and
// `toggle` (null: none) is flipped by a double click on the activation
// column; then the
// model is attached to the view. A missing name switches its link off (and
// disables `disabledWhenMissing`, when given).
void linkCmdDlgManagerTable(ParUiTableModel& model, CmdDlgParameterLookup& find, QTreeView* view,
                            const char16_t* modification, const char16_t* toggle, QWidget* disabledWhenMissing);

// The header: the first column stretches, the last section does not, and
// every further column is `width` pixels wide in the resize mode (Fixed
// keeps the width, Interactive lets the user drag it). The style's minimum
// section size would hold the narrow columns wider, so it is lowered to
// the width.
void setCmdDlgManagerHeader(QHeaderView* header, QHeaderView::ResizeMode mode, int width = 25);

}  // namespace ZorUiQt
