/*
 * Holds the steps that manager dialogs share for their tables. A dialog adds its columns, links
 * the model to the controller's parameters and the view, and may then shape the header. The header
 * step counts the sections present at that moment, so it belongs after the model with its columns
 * is attached.
 */
#include "qtui/dialogs/CmdDlgManagerTable.h"

#include <QTreeView>

#include <algorithm>

#include "qtui/dialogs/CmdDlgFormCommon.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/widgets/ZorCommandButtons.h"

namespace ZorUiQt {

ParUiTableModel::Column& addCmdDlgListColumn(ParUiTableModel& model, CmdDlgParameterLookup& find,
                                             const char16_t* name, CmdDlgKind kind, const QString& title,
                                             QWidget* disabledWhenMissing)
{
    ParUiTableModel::Column& column = model.addColumn(find.value(name, kind, {disabledWhenMissing}));
    column.title = title;
    return column;
}

void linkCmdDlgManagerTable(ParUiTableModel& model, CmdDlgParameterLookup& find, QTreeView* view,
                            const char16_t* modification, const char16_t* toggle, QWidget* disabledWhenMissing)
{
    model.watchListModification(find.value(modification, CmdDlgKind::Bool, {disabledWhenMissing}));
    model.setWorkingRowParameter(find.value(u"WorkingObject", CmdDlgKind::Int, {disabledWhenMissing}));
    model.setSingleRowSelection(find.value(u"ExplicitObject", CmdDlgKind::Int, {disabledWhenMissing}));
    // Without a name no lookup is made, so a table that has no toggle reports nothing missing.
    if (toggle) model.setEditParameter(find.value(toggle, CmdDlgKind::Bool, {disabledWhenMissing}));
    model.attachToView(view);
}

void setCmdDlgManagerHeader(QHeaderView* header, QHeaderView::ResizeMode mode, int width)
{
    // A stretched last section would override the width set for it below.
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    if (header->count() < 2) return;
    // Only ever lowered: with width 25 a minimum of 30 becomes 25, while one of 20 stays.
    header->setMinimumSectionSize(std::min(header->minimumSectionSize(), width));
    for (int section = 1; section < header->count(); ++section) {
        header->setSectionResizeMode(section, mode);
        header->resizeSection(section, width);
    }
}

}  // namespace ZorUiQt
