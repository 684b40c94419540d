// Support of the tests of the symmetry, surface trim, curve trim and untrim
// dialogs: a fixture whose feature creator makes the real operators of the
// four commands (the one installed before comes back afterwards) and ends
// the command it started; the form tables the tests write by hand (widgets
// with their classes, captions and tool tips, the rows of a form layout,
// size policies) with their checks; and the German catalogue the build
// compiles, installed for one test.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFormLayout>
#include <QLayout>
#include <QSizePolicy>
#include <QString>
#include <QTranslator>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "features/other/RynSymmetryOperator.h"
#include "features/other/RynTrimCrvOperator.h"
#include "features/other/RynTrimOperator.h"
#include "features/other/RynUntrimOperator.h"
#include "interaction/dialogs/tests/FeatureCommandTestSupport.h"
#include "model/document/HevKrFeatureManager.h"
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
        m_savedCreator = HevKrFeatureManager::Instance().GetFeatureCreator();
        HevKrFeatureManager::Instance().SetFeatureCreator(
            HevKrMakeRef<FeatureCommandTest::TypesCreator>(std::vector<FeatureCommandTest::TypeRow>{
                {u"HevKrSymmetry", 8, u"ZorSymmetry", MakeOperator<RynSymmetryOperator>},
                {u"HevKrTrim", 18, u"ZorTrim", MakeOperator<RynTrimOperator>},
                {u"HevKrTrimCrv", 19, u"ZorTrimCrv", MakeOperator<RynTrimCrvOperator>},
                {u"HevKrUntrim", 0, nullptr, MakeOperator<RynUntrimOperator>},
            }));
    }
    void TearDown() override
    {
        if (m_running != nullptr) {
            HevKrCommandStarter::Instance().EndCommand(HevKrWString(m_running), false);
            zh::App::RunIdle();
        }
        QtDialogFixture::TearDown();
        HevKrFeatureManager::Instance().SetFeatureCreator(m_savedCreator);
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
    HevKrRefPtr<HevKrFeatureCreator> m_savedCreator;
};

// A widget of a form: its object name, its class, its caption (the text of
// a button or label, the box title of a tolerance frame; null: none
// checked) and its tool tip (null: none checked).
struct FormWidget {
    const char* name;
    const char* className;
    const char* caption = nullptr;
    const char* toolTip = nullptr;
};

inline QString CaptionOf(const QWidget* widget)
{
    const QVariant text = widget->property("text");
    return text.isValid() ? text.toString() : widget->property("boxTitle").toString();
}

inline void ExpectFormWidgets(const QWidget* qt, const std::vector<FormWidget>& widgets)
{
    for (const FormWidget& row : widgets) {
        auto* widget = qt->findChild<QWidget*>(QString::fromLatin1(row.name));
        ASSERT_NE(widget, nullptr) << row.name;
        EXPECT_STREQ(widget->metaObject()->className(), row.className) << row.name;
        if (row.caption != nullptr) {
            EXPECT_EQ(CaptionOf(widget), QString::fromUtf8(row.caption)) << row.name;
        }
        if (row.toolTip != nullptr) {
            EXPECT_EQ(widget->toolTip(), QString::fromUtf8(row.toolTip)) << row.name;
        }
    }
}

// A cell of a form layout and the object name of the widget or layout in it.
struct FormCell {
    int row;
    QFormLayout::ItemRole role;
    const char* name;
};

inline std::string CellText(int row, QFormLayout::ItemRole role, const QString& name)
{
    static const char* const roles[] = {"label", "field", "spanning"};
    return std::to_string(row) + " " + roles[int(role)] + " " + name.toStdString();
}

// The layout holds exactly these cells.
inline void ExpectFormCells(const QWidget* qt, const char* layoutName, const std::vector<FormCell>& cells)
{
    auto* form = qt->findChild<QFormLayout*>(QString::fromLatin1(layoutName));
    ASSERT_NE(form, nullptr) << layoutName;
    std::vector<std::string> found;
    for (int i = 0; i < form->count(); ++i) {
        int row = -1;
        QFormLayout::ItemRole role;
        form->getItemPosition(i, &row, &role);
        QLayoutItem* item = form->itemAt(i);
        const QString name = item->widget() != nullptr   ? item->widget()->objectName()
                             : item->layout() != nullptr ? item->layout()->objectName()
                                                         : QStringLiteral("<spacer>");
        found.push_back(CellText(row, role, name));
    }
    std::vector<std::string> expected;
    for (const FormCell& cell : cells) expected.push_back(CellText(cell.row, cell.role, QString::fromLatin1(cell.name)));
    std::sort(found.begin(), found.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected) << layoutName;
}

// The widgets or layouts a box layout holds, in order.
inline void ExpectBoxItems(const QWidget* qt, const char* layoutName, const std::vector<const char*>& names)
{
    auto* layout = qt->findChild<QLayout*>(QString::fromLatin1(layoutName));
    ASSERT_NE(layout, nullptr) << layoutName;
    std::vector<std::string> found;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        found.push_back(item->widget() != nullptr   ? item->widget()->objectName().toStdString()
                        : item->layout() != nullptr ? item->layout()->objectName().toStdString()
                                                    : std::string("<spacer>"));
    }
    EXPECT_EQ(found, std::vector<std::string>(names.begin(), names.end())) << layoutName;
}

struct PolicyRow {
    const char* name;
    QSizePolicy::Policy horizontal;
    QSizePolicy::Policy vertical;
    int horizontalStretch;
    int verticalStretch;
};

inline void ExpectPolicies(const QWidget* qt, const std::vector<PolicyRow>& rows)
{
    for (const PolicyRow& row : rows) {
        auto* widget = qt->findChild<QWidget*>(QString::fromLatin1(row.name));
        ASSERT_NE(widget, nullptr) << row.name;
        const QSizePolicy policy = widget->sizePolicy();
        EXPECT_EQ(policy.horizontalPolicy(), row.horizontal) << row.name;
        EXPECT_EQ(policy.verticalPolicy(), row.vertical) << row.name;
        EXPECT_EQ(policy.horizontalStretch(), row.horizontalStretch) << row.name;
        EXPECT_EQ(policy.verticalStretch(), row.verticalStretch) << row.name;
    }
}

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

// The catalogue the build compiles from Resources/translations/german,
// installed while the object lives.
class GermanCatalogue {
public:
    GermanCatalogue()
    {
        m_loaded = m_translator.load(QStringLiteral(QTUI_DIALOGS_PLUGIN_FOLDER "/translations/orvane_de.qm"));
        if (m_loaded) QCoreApplication::installTranslator(&m_translator);
    }
    ~GermanCatalogue()
    {
        if (m_loaded) QCoreApplication::removeTranslator(&m_translator);
    }
    bool loaded() const { return m_loaded; }

private:
    QTranslator m_translator;
    bool m_loaded = false;
};

}  // namespace TrimSymmetryDialogs
