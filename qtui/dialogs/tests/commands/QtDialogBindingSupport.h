// The binding tables of the command dialogs' tests: a row names a
// parameter, the widget bound to it and what its binding needs; the rows of
// the "Advanced" page the blend and fillet dialogs have alike, and those the
// control points dialog shares with the reduced and the matching dialogs;
// and the check of a row against the controller's group and the made
// dialog.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QWidget>

#include <string>
#include <utility>
#include <vector>

#include "framework/HevKrParUIValue.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"
#include "qtui/dialogs/tests/CmdDlgControlPointsBindings.h"
#include "qtui/dialogs/tests/commands/CmdDlgBindingTable.h"

namespace QtDialogCommandTest {

// The rows of these tables are those of every dialog's binding table.
using BindingNeed = CmdDlgBindings::Need;
using DialogBinding = CmdDlgBindings::Row;

// The rows of the "Advanced" page, written out by hand: approximation
// (with the "Smart" switch where the dialog has one), overcrowning and
// tolerances.
inline std::vector<DialogBinding> AdvancedPageBindings(bool smartApproximation)
{
    using N = BindingNeed;
    std::vector<DialogBinding> rows = {
        {u"ApproximationTab", "groupBoxApproximation", N::Bool},
        {u"OrderDefMode", "comboBoxOrder_2", N::Int},
        {u"ApproxOrder", "spinBoxOrder_2", N::Int},
        {u"Parametrisierung", "comboBoxParametrization_2", N::Int},
    };
    if (smartApproximation) rows.push_back({u"SmartApproximation", "checkButtonSmartApproximation", N::Bool});
    rows.insert(rows.end(), {
                                {u"OvercrowningChecked", "groupBoxOvercrowning", N::Bool},
                                {u"OvercrowningLengthEqual", "buttonOvercrowningDifferentLength", N::Bool},
                                {u"OvercrowningInvert", "buttonOvercrowningSwtichLength", N::Bool},
                                {u"OvercrowningLength", "spinBoxOvercrowningLength1", N::Double},
                                {u"OvercrowningLength2", "spinBoxOvercrowningLength2", N::Double},
                                {u"OvercrowningType", "comboBoxOvercrowningType", N::Int},
                                {u"TolerancesTab", "groupBoxTolerances", N::Bool},
                                {u"ApproxTolerance", "spinBoxPointTolerance", N::Double},
                                {u"NewNormalTolerance", "spinBoxNormalTolerance", N::Double},
                                {u"SegmentTolerance", "spinBoxSegmentTolerance", N::Double},
                                {u"GetTolerances", "pushButtonGetTolerances", N::Bool},
                            });
    return rows;
}

// The rows one after the other.
inline std::vector<DialogBinding> JoinBindings(std::vector<DialogBinding> first,
                                               const std::vector<DialogBinding>& then)
{
    return CmdDlgBindings::Join(std::move(first), then);
}

// Rows of the control points dialog's table as rows of these tables; they
// name selections and values of the plain kinds only.
inline std::vector<DialogBinding> FromControlPointsTable(const std::vector<CmdDlgControlPointsTable::Row>& rows)
{
    using T = CmdDlgControlPointsTable::Need;
    std::vector<DialogBinding> made;
    for (const CmdDlgControlPointsTable::Row& row : rows) {
        EXPECT_TRUE(row.need != T::TextList && row.need != T::Direction) << QString::fromUtf16(row.name).toStdString();
        const BindingNeed need = row.need == T::Selection ? BindingNeed::Selection
                                 : row.need == T::Bool    ? BindingNeed::Bool
                                 : row.need == T::Int     ? BindingNeed::Int
                                                          : BindingNeed::Double;
        made.push_back({row.name, row.widget, need});
    }
    return made;
}

// The row's name is in the group with the class and kind its binding
// needs, and its widget (when it names one) is in the dialog.
inline void ExpectBindingInGroup(HevKrParUI& group, const QWidget& dialog, const DialogBinding& row)
{
    if (row.widget != nullptr) {
        ASSERT_NE(dialog.findChild<QWidget*>(row.widget), nullptr) << row.widget;
    }
    CmdDlgBindings::ExpectRowInGroup(group, &dialog, row);
}

}  // namespace QtDialogCommandTest
