// Support of the tests of the symmetry, surface trim, curve trim and untrim
// dialogs: a fixture whose feature creator makes the real operators of the
// four commands (the one installed before comes back afterwards) and ends
// the command it started; and each bound name left out of a hand group in
// turn.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QWidget>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "features/other/RynSymmetryOperator.h"
#include "features/other/RynTrimCrvOperator.h"
#include "features/other/RynTrimOperator.h"
#include "features/other/RynUntrimOperator.h"
#include "interaction/dialogs/tests/FeatureCommandTestSupport.h"
#include "qtui/dialogs/tests/CmdDlgAnalysisDialogChecks.h"
#include "qtui/dialogs/tests/CmdDlgHandGroups.h"
#include "qtui/dialogs/tests/commands/CmdDlgBindingTable.h"
#include "qtui/dialogs/tests/commands/QtDialogCommandSupport.h"

namespace TrimSymmetryDialogs {

// The commands of the four dialogs started with the full Qt factory over
// their real controllers and operators.
class Fixture : public QtDialogCommandTest::QtDialogFixture {
protected:
    void SetUp() override
    {
        QtDialogFixture::SetUp();
        using FeatureCommandTest::MakeOperator;
        UseOperators({
            {u"HevKrSymmetry", 8, u"ZorSymmetry", MakeOperator<RynSymmetryOperator>},
            {u"HevKrTrim", 18, u"ZorTrim", MakeOperator<RynTrimOperator>},
            {u"HevKrTrimCrv", 19, u"ZorTrimCrv", MakeOperator<RynTrimCrvOperator>},
            {u"HevKrUntrim", 0, nullptr, MakeOperator<RynUntrimOperator>},
        });
    }
    void TearDown() override
    {
        if (m_running != nullptr) {
            HevKrCommandStarter::Instance().EndCommand(HevKrWString(m_running), false);
            zh::App::RunIdle();
        }
        QtDialogFixture::TearDown();
    }

    // Starts the command under the name; answers its Qt dialog (null when
    // the factory made another or none) and keeps its group.
    template <class Command, class Dialog>
    Dialog* Open(const char16_t* name)
    {
        HevKrRefPtr<Command> command = StartWith<Command>(name, m_factory);
        if (!command) return nullptr;
        m_running = name;
        m_dialog = command->GetDialog();
        return QtDialogCommandTest::QtDialogOf<Dialog>(m_dialog);
    }
    HevKrParUI* Group() const { return QtDialogCommandTest::GroupOf(m_dialog); }
    HevKrParUIValue* Value(const char16_t* name) const { return QtDialogCommandTest::ValueOf(m_dialog, name); }

    HevKrUIDialog* m_dialog = nullptr;

private:
    const char16_t* m_running = nullptr;
};

// Each name of the table left out of a hand group in turn: the dialog that
// open(group) makes reports that name once and disables its widget, and
// the widgets of the other names still follow their parameters' enabled
// states.
template <class Open>
void ExpectEachNameMissingInTurn(const CmdDlgBindings::DialogTable& table, std::vector<CmdDlgHand::Report>& reports,
                                 Open open)
{
    for (const CmdDlgBindings::Row& left : table.rows) {
        SCOPED_TRACE(CmdDlgBindings::Utf8(left.name));
        reports.clear();
        CmdDlgHand::HandGroup group(table.group);
        std::vector<CmdDlgBindings::Row> kept;
        std::set<std::string> present;
        for (const CmdDlgBindings::Row& row : table.rows) {
            if (std::u16string(row.name) == left.name) continue;
            kept.push_back(row);
            present.insert(CmdDlgBindings::Utf8(row.name));
        }
        CmdDlgAnalysisChecks::AddRows(group, kept);
        QWidget* qt = open(group.Group());
        ASSERT_NE(qt, nullptr);
        CmdDlgAnalysisChecks::ExpectMissingReportedOnce(reports, qt, table.rows, present);
        for (const CmdDlgBindings::Row& row : kept) {
            if (row.widget == nullptr || row.need == CmdDlgBindings::Need::Selection) continue;
            auto* widget = qt->findChild<QWidget*>(QString::fromLatin1(row.widget));
            HevKrParUIValue* value = group.Value(row.name);
            ASSERT_NE(widget, nullptr) << row.widget;
            ASSERT_NE(value, nullptr) << row.widget;
            value->SetEnabled(false);
            EXPECT_FALSE(widget->isEnabled()) << row.widget << " still follows its parameter";
            value->SetEnabled(true);
            EXPECT_TRUE(widget->isEnabled()) << row.widget << " still follows its parameter";
        }
    }
}

}  // namespace TrimSymmetryDialogs
