// What the manager dialogs (analyses, construction planes, display lists,
// views) bind the same way: the columns of the table over the controller's
// list parameters, the table's link to the controller and the header that
// lets the name column take the width.
#pragma once

#include <QHeaderView>
#include <QString>


#include "qtui/widgets/ParUiTableModel.h"

class QTreeView;
class QWidget;

namespace ZorUiQt {

class CmdDlgParameterLookup;
enum class CmdDlgKind;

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
