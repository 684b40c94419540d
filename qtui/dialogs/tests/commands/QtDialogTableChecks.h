// The checks every command dialog's test runs over its binding table (see
// CmdDlgBindingTable.h), on the controller's own group behind a dialog made
// through the full factory:
//
//   ExpectTableResolves(group, qt, table)
//       every row's name is in the group with the class and kind its binding
//       needs, its widget is in the dialog with the class its kind says,
//       carries the dialog's help topic with the name as anchor (plain
//       widgets carry none), no name was reported missing and no binding of
//       the dialog is left unbound;
//   ExpectShowsStateWithoutEvent(group, qt, table)
//       right after construction each widget shows its parameter's value,
//       range, step, unit and enabled state, before any parameter event;
//   ExpectRowBothWays(group, qt, table, row) / ExpectEveryRowBothWays(...)
//       per kind: a person's edit (keys typed, a click, an item chosen)
//       writes the parameter and reports the change to the controller's
//       group; the proxy reports an edit also when it equals the stored
//       value; a change made by the controller shows at once; the
//       parameter's enabled and visible states reach the widget;
//   ExpectFocusOrder(qt, names)
//       Tab walks the named widgets in this order;
//   ExpectDialogGolden(qt, name, size)
//       the dialog at a fixed size with Liberation Sans against
//       goldens/<name>.png (written only with ORVANE_UPDATE_GOLDENS=1).
//
// The dialog must be shown for the visible state and the clicks: the both
// ways checks show it themselves.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFont>
#include <QLineEdit>
#include <QRadioButton>
#include <QPointer>
#include <QSize>
#include <QStringList>
#include <QTest>
#include <QToolButton>
#include <QWidget>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "framework/HevKrEventsPar.h"
#include "framework/HevKrParUIValue.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"
#include "qtui/dialogs/ZorUiDialog.h"
#include "qtui/dialogs/tests/commands/CmdDlgBindingTable.h"
#include "qtui/dialogs/tests/commands/QtDialogCommandSupport.h"
#include "qtui/widgets/ParUiValueQtProxy.h"
#include "qtui/widgets/SelInfoQtProxy.h"
#include "qtui/widgets/ZorChooserWidgets.h"
#include "qtui/widgets/ZorCommandButtons.h"
#include "qtui/widgets/ZorContinuityButtons.h"
#include "qtui/widgets/ZorExtendContainer.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "qtui/widgets/ZorWidgetBindings.h"
#include "qtui/widgets/ZorWidgetMixins.h"

namespace QtDialogTableChecks {

using CmdDlgBindings::DialogTable;
using CmdDlgBindings::Kind;
using CmdDlgBindings::Need;
using CmdDlgBindings::Row;
using CmdDlgBindings::Utf8;

// Counts the changes the dialog reports for one parameter: the group of the
// parameter publishes them with the parameter's id as code.
class ReportCounter : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(QtDialogTableReportCounter, HevKrEventSubscriber)
    explicit ReportCounter(HevKrParUIValue* value)
    {
        m_code = value->GetFirstId();
        if (HevKrParBase* parent = value->GetParent()) {
            m_group = parent;
            parent->AddListener(this, HevKrParUIUpdateDepFromUI(), &ReportCounter::OnReport, 0);
        }
    }
    ~ReportCounter() override
    {
        if (m_group) m_group->RemoveListener(this);
    }
    void OnReport(HevKrEvent&, HevKrEventSender&, int code)
    {
        if (code == m_code) ++count;
    }
    int count = 0;

private:
    HevKrRefPtr<HevKrParBase> m_group;
    int m_code = 0;
};

inline HevKrParUIValue* ValueIn(HevKrParList& group, const char16_t* name)
{
    HevKrRefPtr<HevKrParUIValue> value;
    group.FindUIValue(HevKrWString(name), value);
    return value.Get();
}

template <class W>
W* Named(const QWidget* qt, const char* name)
{
    return name != nullptr ? qt->findChild<W*>(QString::fromLatin1(name)) : nullptr;
}

// The proxy of the dialog that holds the parameter, or null.
inline ParUiValueQtProxy* ProxyOf(const QWidget* qt, const HevKrParUIValue* value)
{
    for (ParUiValueQtProxy* proxy : qt->findChildren<ParUiValueQtProxy*>())
        if (proxy->parameter() == value) return proxy;
    return nullptr;
}

// Whether the widget is of the class the row's kind binds.
inline bool HasClassOfKind(const QWidget* widget, Kind kind)
{
    switch (kind) {
        case Kind::Selection:
        case Kind::Direction: return qobject_cast<const QAbstractItemView*>(widget) != nullptr;
        case Kind::Check: return qobject_cast<const ZorUiQt::ZorCheckButton*>(widget) != nullptr;
        case Kind::PlainCheck: return qobject_cast<const QAbstractButton*>(widget) != nullptr;
        case Kind::Radio:
            return qobject_cast<const ZorUiQt::ZorRadioButton*>(widget) != nullptr ||
                   qobject_cast<const ZorUiQt::ZorToolButton*>(widget) != nullptr;
        case Kind::Integer: return qobject_cast<const ZorUiQt::ZorSpinBox*>(widget) != nullptr;
        case Kind::Double: return qobject_cast<const ZorUiQt::ZorDoubleSpinBox*>(widget) != nullptr;
        case Kind::Combo: return qobject_cast<const ZorUiQt::ZorComboBoxInt*>(widget) != nullptr;
        case Kind::Colour: return qobject_cast<const ZorUiQt::ZorColorChooserButton*>(widget) != nullptr;
        case Kind::Command:
        case Kind::PlainCommand: return qobject_cast<const QAbstractButton*>(widget) != nullptr;
        case Kind::ToolCheck: return qobject_cast<const ZorUiQt::ZorToolButton*>(widget) != nullptr;
        case Kind::Continuity: return qobject_cast<const ZorUiQt::ZorContinuityButtons*>(widget) != nullptr;
        case Kind::Result: return qobject_cast<const ZorUiQt::ZorLabel*>(widget) != nullptr;
        case Kind::Switch: return qobject_cast<const ZorUiQt::ZorSwitchButton*>(widget) != nullptr;
        case Kind::Extend: return qobject_cast<const ZorUiQt::ZorExtendContainer*>(widget) != nullptr;
        case Kind::Unstated: return true;
    }
    return true;
}

// Every row resolves in the group and binds a widget of its kind with the
// help it should carry; no report, nothing unbound.
inline void ExpectTableResolves(HevKrParList& group, const ZorUiQt::UiDialog* qt, const DialogTable& table)
{
    ASSERT_NE(qt, nullptr) << table.dialog;
    EXPECT_EQ(qt->objectName(), QString::fromLatin1(table.dialog));
    for (const std::string& problem : CmdDlgBindings::ProblemsInGroup(group, table)) ADD_FAILURE() << problem;
    for (const Row& row : table.rows) {
        if (row.widget == nullptr) continue;
        const std::string where = std::string(table.dialog) + ": " + row.widget;
        auto* widget = Named<QWidget>(qt, row.widget);
        ASSERT_NE(widget, nullptr) << where;
        EXPECT_TRUE(HasClassOfKind(widget, row.kind)) << where << " is a " << widget->metaObject()->className();
        const auto* help = dynamic_cast<const ZorUiQt::HandleParameterHelp*>(widget);
        if (!CmdDlgBindings::GivesHelp(row.kind)) {
            EXPECT_TRUE(help == nullptr || help->helpAnchor().isEmpty()) << where << " carries no help";
            continue;
        }
        if (row.kind == Kind::Unstated) continue;
        ASSERT_NE(help, nullptr) << where;
        EXPECT_EQ(help->helpTopic().toStdString(), std::string(table.dialog)) << where;
        // A direction's box takes the help of its pick input.
        const QString anchor =
            QString::fromUtf16(row.name) + (row.need == Need::Direction ? QStringLiteral("_Sel") : QString());
        EXPECT_TRUE(help->helpAnchor() == anchor || help->helpAnchor().startsWith(anchor + "_"))
            << where << " anchor " << help->helpAnchor().toStdString();
    }
    for (const QtDialogCommandTest::MissingReport& report : QtDialogCommandTest::MissingReports())
        ADD_FAILURE() << report.dialog << ": " << report.name << ": " << report.problem;
    const QStringList unbound = ZorUiQt::unboundBindings(qt);
    EXPECT_TRUE(unbound.isEmpty()) << table.dialog << ": " << unbound.join(", ").toStdString();
}

// The display factor of a double: degrees for angles.
inline double FactorOf(const HevKrParUIValue* value)
{
    return value->GetMagnitude() == 5 ? ParUiValueQtProxy::kDegreesPerRadian : 1.0;
}

inline QString SuffixOf(const HevKrParUIValue* value) { return ZorUiQt::magnitudeSuffix(value->GetMagnitude()); }

// Each widget shows what its parameter holds, as it stands after
// construction (no event sent since).
inline void ExpectShowsStateWithoutEvent(HevKrParList& group, const QWidget* qt, const DialogTable& table)
{
    for (const Row& row : table.rows) {
        if (row.widget == nullptr || row.need == Need::Selection || row.need == Need::Direction) continue;
        const std::string where = std::string(table.dialog) + ": " + row.widget;
        HevKrParUIValue* value = ValueIn(group, row.name);
        auto* widget = Named<QWidget>(qt, row.widget);
        if (value == nullptr || widget == nullptr) {
            ADD_FAILURE() << where << " has no value or widget";
            continue;
        }
        EXPECT_EQ(widget->isEnabled(), value->IsEnabled()) << where;
        switch (row.kind) {
            case Kind::Double: {
                auto* spin = qobject_cast<ZorUiQt::ZorDoubleSpinBox*>(widget);
                ASSERT_NE(spin, nullptr) << where;
                const double f = FactorOf(value);
                const double tolerance = std::pow(10.0, -spin->decimals());
                EXPECT_NEAR(spin->minimum(), value->GetMinimum() * f, tolerance) << where;
                EXPECT_NEAR(spin->maximum(), value->GetMaximum() * f, tolerance) << where;
                EXPECT_NEAR(spin->singleStep(), value->GetStepSize() * f, tolerance) << where;
                const double shown = std::min(std::max(value->GetDouble() * f, spin->minimum()), spin->maximum());
                EXPECT_NEAR(spin->value(), shown, tolerance) << where;
                EXPECT_EQ(spin->suffix(), SuffixOf(value)) << where;
                break;
            }
            case Kind::Integer: {
                auto* spin = qobject_cast<ZorUiQt::ZorSpinBox*>(widget);
                ASSERT_NE(spin, nullptr) << where;
                EXPECT_EQ(spin->minimum(), ZorUiQt::truncatedToInt(value->GetMinimum())) << where;
                EXPECT_EQ(spin->maximum(), ZorUiQt::truncatedToInt(value->GetMaximum())) << where;
                EXPECT_EQ(spin->value(), std::min(std::max(value->GetInt(), spin->minimum()), spin->maximum()))
                    << where;
                break;
            }
            case Kind::Combo: {
                auto* combo = qobject_cast<ZorUiQt::ZorComboBoxInt*>(widget);
                ASSERT_NE(combo, nullptr) << where;
                if (combo->findData(value->GetInt()) >= 0) {
                    EXPECT_EQ(combo->currentData().toInt(), value->GetInt()) << where;
                }
                break;
            }
            case Kind::Check:
            case Kind::PlainCheck: {
                auto* button = qobject_cast<QAbstractButton*>(widget);
                ASSERT_NE(button, nullptr) << where;
                EXPECT_EQ(button->isChecked(), value->GetBool()) << where;
                break;
            }
            case Kind::Radio: {
                auto* button = qobject_cast<QAbstractButton*>(widget);
                ASSERT_NE(button, nullptr) << where;
                EXPECT_EQ(button->isChecked(), value->GetInt() == row.ownValue) << where;
                break;
            }
            case Kind::Continuity: {
                auto* buttons = qobject_cast<ZorUiQt::ZorContinuityButtons*>(widget);
                ASSERT_NE(buttons, nullptr) << where;
                EXPECT_EQ(buttons->value(), value->GetInt()) << where;
                break;
            }
            case Kind::Switch: {
                auto* button = qobject_cast<ZorUiQt::ZorSwitchButton*>(widget);
                ASSERT_NE(button, nullptr) << where;
                EXPECT_EQ(button->currentData().toInt(), value->GetInt()) << where;
                break;
            }
            case Kind::Extend: {
                auto* container = qobject_cast<ZorUiQt::ZorExtendContainer*>(widget);
                ASSERT_NE(container, nullptr) << where;
                EXPECT_EQ(container->extended(), value->GetBool()) << where;
                break;
            }
            default: break;
        }
    }
}

// Types the text into the spin box as a person does: all selected, the
// text, Return.
inline void TypeInto(QAbstractSpinBox* spin, const QString& text)
{
    spin->setFocus();
    spin->selectAll();
    QTest::keyClicks(spin, text);
    QTest::keyClick(spin, Qt::Key_Return);
}

// A click in the middle of the button (on the indicator of a check box).
inline void ClickButton(QAbstractButton* button)
{
    const QRect area = button->rect();
    const QPoint at = qobject_cast<QCheckBox*>(button) != nullptr || qobject_cast<QRadioButton*>(button) != nullptr
                          ? QPoint(qMin(8, area.width() / 2), area.center().y())
                          : area.center();
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, at);
}

// A number well inside [lo, hi] on the spin box's decimals, unlike current.
inline double InsideValue(double lo, double hi, double current, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    double pick = lo + (hi - lo) * 0.37;
    if (!(hi > lo) || !std::isfinite(pick)) pick = current + 1.0;
    pick = std::round(pick * scale) / scale;
    if (std::fabs(pick - current) < 1.0 / scale) pick = std::round((lo + (hi - lo) * 0.61) * scale) / scale;
    return pick;
}

inline void ExpectRowBothWays(HevKrParList& group, ZorUiQt::UiDialog* qt, const DialogTable& table, const Row& row)
{
    if (row.widget == nullptr || row.need == Need::Selection || row.need == Need::Direction) return;
    const std::string where = std::string(table.dialog) + ": " + row.widget;
    auto* widget = Named<QWidget>(qt, row.widget);
    ASSERT_NE(widget, nullptr) << where;
    HevKrParUIValue* value = ValueIn(group, row.name);
    ASSERT_NE(value, nullptr) << where;
    if (!qt->isVisible()) {
        qt->show();
        QCoreApplication::processEvents();
    }
    value->SetEnabled(true);
    value->SetVisible(true);
    ASSERT_TRUE(widget->isEnabled()) << where << " (is it inside a widget the controller keeps off?)";
    ReportCounter reports(value);

    switch (row.kind) {
        case Kind::Double: {
            auto* spin = qobject_cast<ZorUiQt::ZorDoubleSpinBox*>(widget);
            ASSERT_NE(spin, nullptr) << where;
            const double f = FactorOf(value);
            // The controller's change shows at once, converted to the unit.
            const double tolerance = std::pow(10.0, -spin->decimals());
            const double lo = value->GetMinimum(), hi = value->GetMaximum();
            const double shownTarget = InsideValue(lo * f, hi * f, spin->value(), spin->decimals());
            value->SetDouble(shownTarget / f);
            EXPECT_NEAR(spin->value(), shownTarget, tolerance) << where;
            EXPECT_EQ(reports.count, 0) << where << ": a change of the controller is no edit";
            // The person types another number and Return.
            const double typed = InsideValue(lo * f, hi * f, spin->value(), std::min(spin->decimals(), 2));
            TypeInto(spin, QString::number(typed, 'f', std::min(spin->decimals(), 2)));
            EXPECT_GE(reports.count, 1) << where << ": the typed " << typed << " is reported";
            EXPECT_NEAR(value->GetDouble() * f, spin->value(), tolerance) << where << ": widget and value agree";
            EXPECT_NEAR(value->GetDouble() * f, typed, tolerance) << where << ": the typed number is written";
            break;
        }
        case Kind::Integer: {
            auto* spin = qobject_cast<ZorUiQt::ZorSpinBox*>(widget);
            ASSERT_NE(spin, nullptr) << where;
            const int lo = spin->minimum(), hi = spin->maximum();
            const int shown = lo < hi ? lo + (hi - lo) / 3 + (spin->value() == lo + (hi - lo) / 3 ? 1 : 0) : lo;
            value->SetInt(shown);
            EXPECT_EQ(spin->value(), shown) << where;
            EXPECT_EQ(reports.count, 0) << where;
            if (lo < hi) {
                const int typed = shown == hi ? lo : shown + 1;
                TypeInto(spin, QString::number(typed));
                EXPECT_GE(reports.count, 1) << where;
                EXPECT_EQ(value->GetInt(), typed) << where;
            }
            break;
        }
        case Kind::Combo: {
            auto* combo = qobject_cast<ZorUiQt::ZorComboBoxInt*>(widget);
            ASSERT_NE(combo, nullptr) << where;
            if (!row.items.empty()) {
                ASSERT_EQ(combo->count(), int(row.items.size())) << where;
                for (int i = 0; i < combo->count(); ++i) {
                    EXPECT_EQ(combo->itemText(i).toStdString(), std::string(row.items[std::size_t(i)].text))
                        << where << " item " << i;
                    EXPECT_EQ(combo->itemData(i).toInt(), row.items[std::size_t(i)].value) << where << " item " << i;
                }
            }
            // Each value shows its item; each item chosen writes its value.
            for (int i = combo->count() - 1; i >= 0; --i) {
                value->SetInt(combo->itemData(i).toInt());
                EXPECT_EQ(combo->currentIndex(), i) << where << " value " << combo->itemData(i).toInt();
            }
            EXPECT_EQ(reports.count, 0) << where;
            for (int i = combo->count() - 1; i >= 0; --i) {
                const int before = reports.count;
                combo->setCurrentIndex(i);
                if (combo->count() > 1) {
                    EXPECT_EQ(value->GetInt(), combo->itemData(i).toInt()) << where << " item " << i;
                    EXPECT_GT(reports.count, before) << where << " item " << i;
                }
            }
            // A value no item carries keeps the item shown.
            const int shownIndex = combo->currentIndex();
            int none = -7777;
            while (combo->findData(none) >= 0) --none;
            value->SetInt(none);
            EXPECT_EQ(combo->currentIndex(), shownIndex) << where;
            break;
        }
        case Kind::Check:
        case Kind::PlainCheck:
        case Kind::ToolCheck: {
            auto* button = qobject_cast<QAbstractButton*>(widget);
            ASSERT_NE(button, nullptr) << where;
            EXPECT_TRUE(button->isCheckable()) << where;
            value->SetBool(false);
            const bool checkedWhenFalse = button->isChecked();
            value->SetBool(true);
            EXPECT_NE(button->isChecked(), checkedWhenFalse) << where << ": the value checks the button";
            EXPECT_EQ(reports.count, 0) << where;
            for (const bool expected : {false, true}) {
                const int before = reports.count;
                ClickButton(button);
                EXPECT_EQ(value->GetBool(), expected) << where;
                EXPECT_GT(reports.count, before) << where;
                EXPECT_EQ(button->isChecked(), expected ? !checkedWhenFalse : checkedWhenFalse) << where;
            }
            break;
        }
        case Kind::Radio: {
            auto* button = qobject_cast<QAbstractButton*>(widget);
            ASSERT_NE(button, nullptr) << where;
            const int other = row.ownValue == 0 ? 1 : 0;
            value->SetInt(row.ownValue);
            EXPECT_TRUE(button->isChecked()) << where;
            value->SetInt(other == row.ownValue ? row.ownValue + 1 : other);
            EXPECT_FALSE(button->isChecked()) << where;
            value->SetInt(-4321);
            EXPECT_FALSE(button->isChecked()) << where << ": a value of no button checks none";
            EXPECT_EQ(reports.count, 0) << where;
            ClickButton(button);
            EXPECT_EQ(value->GetInt(), row.ownValue) << where;
            EXPECT_GE(reports.count, 1) << where;
            EXPECT_TRUE(button->isChecked()) << where;
            break;
        }
        case Kind::Command:
        case Kind::PlainCommand: {
            auto* button = qobject_cast<QAbstractButton*>(widget);
            ASSERT_NE(button, nullptr) << where;
            EXPECT_FALSE(button->isCheckable()) << where;
            value->SetBool(false);
            for (const bool expected : {true, false, true}) {
                const int before = reports.count;
                ClickButton(button);
                EXPECT_EQ(value->GetBool(), expected) << where;
                EXPECT_GT(reports.count, before) << where;
                EXPECT_FALSE(button->isDown()) << where;
            }
            break;
        }
        case Kind::Continuity: {
            auto* buttons = qobject_cast<ZorUiQt::ZorContinuityButtons*>(widget);
            ASSERT_NE(buttons, nullptr) << where;
            std::vector<int> levels;
            for (int level = 0; level <= 3; ++level)
                if (buttons->button(level) != nullptr && buttons->button(level)->isVisible()) levels.push_back(level);
            ASSERT_FALSE(levels.empty()) << where;
            for (const int level : levels) {
                value->SetInt(level);
                EXPECT_EQ(buttons->value(), level) << where;
            }
            EXPECT_EQ(reports.count, 0) << where;
            const int before = reports.count;
            ClickButton(buttons->button(levels.front()));
            EXPECT_EQ(value->GetInt(), levels.front()) << where;
            EXPECT_GT(reports.count, before) << where;
            break;
        }
        case Kind::Switch: {
            auto* button = qobject_cast<ZorUiQt::ZorSwitchButton*>(widget);
            ASSERT_NE(button, nullptr) << where;
            const auto& actions = button->switchActions();
            ASSERT_FALSE(actions.empty()) << where;
            if (!row.items.empty()) {
                ASSERT_EQ(actions.size(), row.items.size()) << where;
                for (std::size_t i = 0; i < actions.size(); ++i) {
                    EXPECT_EQ(actions[i]->data().toInt(), row.items[i].value) << where << " action " << i;
                    EXPECT_EQ(actions[i]->text().toStdString(), std::string(row.items[i].text)) << where << " action " << i;
                }
            }
            for (std::size_t i = actions.size(); i-- > 0;) {
                value->SetInt(actions[i]->data().toInt());
                EXPECT_EQ(button->activeIndex(), i) << where;
            }
            EXPECT_EQ(reports.count, 0) << where;
            // A click steps to the next action, from the last back to the first.
            for (std::size_t step = 1; step <= actions.size(); ++step) {
                const int before = reports.count;
                ClickButton(button);
                const std::size_t expected = step % actions.size();
                EXPECT_EQ(value->GetInt(), actions[expected]->data().toInt()) << where << " click " << step;
                EXPECT_GT(reports.count, before) << where << " click " << step;
            }
            break;
        }
        case Kind::Extend: {
            auto* container = qobject_cast<ZorUiQt::ZorExtendContainer*>(widget);
            ASSERT_NE(container, nullptr) << where;
            value->SetBool(true);
            EXPECT_TRUE(container->extended()) << where;
            value->SetBool(false);
            EXPECT_FALSE(container->extended()) << where;
            EXPECT_EQ(reports.count, 0) << where;
            ASSERT_NE(container->headerCheckBox(), nullptr) << where;
            ClickButton(container->headerCheckBox());
            EXPECT_TRUE(value->GetBool()) << where;
            EXPECT_GE(reports.count, 1) << where;
            break;
        }
        default: break;
    }

    // An edit that equals the stored value is reported too.
    if (ParUiValueQtProxy* proxy = ProxyOf(qt, value)) {
        const int before = reports.count;
        switch (value->GetCategory()) {
            case HevKrParKindBool: proxy->setValue(value->GetBool()); break;
            case HevKrParKindInt: proxy->setValue(value->GetInt()); break;
            case HevKrParKindDouble: proxy->setValue(value->GetDouble() * proxy->displayFactor()); break;
            default: break;
        }
        if (value->GetCategory() == HevKrParKindBool || value->GetCategory() == HevKrParKindInt ||
            value->GetCategory() == HevKrParKindDouble) {
            EXPECT_EQ(reports.count, before + 1) << where << ": an equal edit is reported";
        }
    } else if (row.kind != Kind::Unstated) {
        ADD_FAILURE() << where << ": no proxy of the dialog holds the value";
    }

    // The parameter's states reach the widget.
    value->SetEnabled(false);
    EXPECT_FALSE(widget->isEnabled()) << where;
    value->SetEnabled(true);
    EXPECT_TRUE(widget->isEnabled()) << where;
    if (widget->isVisible()) {
        value->SetVisible(false);
        EXPECT_FALSE(widget->isVisible()) << where;
        value->SetVisible(true);
        EXPECT_TRUE(widget->isVisible()) << where;
    }
}

// Every row but those whose widget is named in skip (checked apart).
inline void ExpectEveryRowBothWays(HevKrParList& group, ZorUiQt::UiDialog* qt, const DialogTable& table,
                                   const std::set<std::string>& skip = {})
{
    for (const Row& row : table.rows) {
        if (row.widget != nullptr && skip.count(row.widget) != 0) continue;
        SCOPED_TRACE(row.widget != nullptr ? row.widget : Utf8(row.name).c_str());
        ExpectRowBothWays(group, qt, table, row);
    }
}

// Every row's name is in the group with its kind and its widget bound to
// it; no name was reported missing and no binding is left unbound.
inline void ExpectRowsInGroup(HevKrParList& group, const QWidget* qt, const DialogTable& table)
{
    for (const std::string& problem : CmdDlgBindings::ProblemsInGroup(group, table)) ADD_FAILURE() << problem;
    for (const Row& row : table.rows) CmdDlgBindings::ExpectRowInGroup(group, qt, row);
    for (const auto& report : QtDialogCommandTest::MissingReports())
        ADD_FAILURE() << report.dialog << ": " << report.name << ": " << report.problem;
    EXPECT_TRUE(ZorUiQt::unboundBindings(qt).isEmpty()) << ZorUiQt::unboundBindings(qt).join(", ").toStdString();
}

// The tab stops of a form with continuity buttons: the names before, one
// stop for each level the buttons show, then the names after.
inline std::vector<const char*> StopsAroundContinuity(const QWidget* qt, std::vector<const char*> before,
                                                      const std::vector<const char*>& after)
{
    auto* continuity = qt->findChild<ZorUiQt::ZorContinuityButtons*>("continuityButtons");
    EXPECT_NE(continuity, nullptr);
    if (continuity != nullptr)
        for (QAbstractButton* level : continuity->findChildren<QAbstractButton*>())
            if (!level->isHidden() && (level->focusPolicy() & Qt::TabFocus)) before.push_back("continuityButtons");
    before.insert(before.end(), after.begin(), after.end());
    return before;
}

// The group is the table's, by name; every row resolves in it and each
// widget shows its parameter's state from the start.
inline void ExpectGroupOfTable(HevKrParUI* group, const ZorUiQt::UiDialog* qt, const DialogTable& table)
{
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(Utf8(group->GetName()), Utf8(table.group));
    ExpectTableResolves(*group, qt, table);
    ExpectShowsStateWithoutEvent(*group, qt, table);
}

// As ExpectGroupOfTable, and every row but the skipped ones (checked apart)
// mirrors its parameter both ways.
inline void ExpectGroupOfTableBothWays(HevKrParUI* group, ZorUiQt::UiDialog* qt, const DialogTable& table,
                                       const std::set<std::string>& skip = {})
{
    ExpectGroupOfTable(group, qt, table);
    if (group == nullptr) return;
    ExpectEveryRowBothWays(*group, qt, table, skip);
}

// Tab walks the widgets in the order given, starting at the first (the
// dialog shown and active, as a person has it).
inline void ExpectFocusOrder(QWidget* qt, const std::vector<const char*>& names)
{
    ASSERT_FALSE(names.empty());
    qt->show();
    qt->activateWindow();
    QApplication::setActiveWindow(qt->window());
    QCoreApplication::processEvents();
    std::vector<QWidget*> widgets;
    for (const char* name : names) {
        QWidget* widget = Named<QWidget>(qt, name);
        ASSERT_NE(widget, nullptr) << name;
        widgets.push_back(widget);
    }
    // The named widget that holds the focus (a spin box's line edit stands
    // for its spin box).
    const auto focused = [&widgets]() -> QWidget* {
        for (QWidget* at = QApplication::focusWidget(); at != nullptr; at = at->parentWidget())
            for (QWidget* widget : widgets)
                if (widget == at) return widget;
        return QApplication::focusWidget();
    };
    widgets.front()->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    ASSERT_EQ(focused(), widgets.front()) << names.front() << " takes the focus";
    for (std::size_t i = 1; i < names.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* now = focused();
        EXPECT_EQ(now, widgets[i]) << "after " << names[i - 1] << " comes "
                                   << (now != nullptr ? now->metaObject()->className() + std::string(" ") + now->objectName().toStdString()
                                                  : std::string("nothing")) << ", not "
                                   << names[i];
        if (now != widgets[i]) widgets[i]->setFocus(Qt::TabFocusReason);
    }
}

// The dialog at a fixed size and font, grabbed and compared with its golden.
inline void ExpectDialogGolden(QWidget* qt, const char* name, const QSize& size)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(12);
    qt->setFont(font);
    qt->resize(size);
    qt->show();
    QCoreApplication::processEvents();
    const QImage picture = qt->grab().toImage();
    const QString golden = QStringLiteral(QTUI_DIALOGS_GOLDENS) + "/" + name + ".png";
    const std::string problem = QtDialogCommandTest::GoldenProblem(picture, golden, QString::fromLatin1(name));
    EXPECT_TRUE(problem.empty()) << problem;
}

}  // namespace QtDialogTableChecks
