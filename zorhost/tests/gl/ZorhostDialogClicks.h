// What zorhost's control-point runs use to show that a real Qt dialog's
// binding works both ways: the group of the running command read through the
// group probe (a module linked against the plug-in zorhost has loaded), the
// widgets found by their object names, what a widget shows against the
// group, and QTest clicks on tabs, check buttons and tool buttons whose
// writes the group must hold and a second widget bound to the same value
// must show. Every click that changes a value is taken back by a second one.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QWidget>

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

#include "ZorhostModelingProbe.h"
#include "ZorhostWindowRun.h"
#include "platform/host/document/rhinoSdkApp.h"

namespace zorhost_test {

using ZdcFault = std::function<void(const std::string&)>;

// The running control-point command's group, through the probe; loaded once
// zorhost has loaded the plug-in. A probe that does not load is a fault.
class ZdcGroup {
public:
    explicit ZdcGroup(const ZdcFault& fault)
    {
        const auto ints = ZwrLoadProbe<ZjnModelingGroupIntFn>(ZH_MODELING_PROBE, kZjnModelingGroupIntName, "the group probe");
        const auto bools =
            ZwrLoadProbe<ZjnModelingGroupBoolFn>(ZH_MODELING_PROBE, kZjnModelingGroupBoolName, "the group probe");
        const auto types =
            ZwrLoadProbe<ZjnModelingDialogTypeFn>(ZH_MODELING_PROBE, kZjnModelingDialogTypeName, "the group probe");
        for (const std::string* why : {&ints.fault, &bools.fault, &types.fault}) {
            if (!why->empty()) fault(*why);
        }
        m_int = ints.check;
        m_bool = bools.check;
        m_type = types.check;
    }

    bool Int(const char* name, int& value) const { return m_int && m_int(name, value); }
    bool Bool(const char* name, bool& value) const { return m_bool && m_bool(name, value); }
    // The running command's dialog type; -1 when none runs.
    int DialogType() const
    {
        int type = -1;
        return m_type && m_type(type) ? type : -1;
    }

private:
    ZjnModelingDialogTypeFn m_type = nullptr;
    ZjnModelingGroupIntFn m_int = nullptr;
    ZjnModelingGroupBoolFn m_bool = nullptr;
};

// What follows a person's click before the next one: Qt's events and the
// host's idle call, where the plug-in finishes what the click started.
inline void ZdcSettle()
{
    QApplication::processEvents();
    zh::App::RunIdle();
}

// A left click on the widget at that point, then the settling.
inline void ZdcClick(QWidget* widget, const QPoint& at)
{
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at);
    ZdcSettle();
}

template <class W>
W* ZdcWidget(QWidget& dialog, const char* name, const ZdcFault& fault)
{
    W* w = dialog.findChild<W*>(QString::fromLatin1(name));
    if (!w) fault(std::string(dialog.objectName().toStdString()) + " has no widget " + name);
    return w;
}

// The value a combo box of values shows (its current item's data).
inline int ZdcComboValue(const QComboBox& box)
{
    bool ok = false;
    const int value = box.currentData(Qt::UserRole).toInt(&ok);
    return ok ? value : -1000;
}

// The check button shows the group's bool, which is `expected`.
inline void ZdcCheckShowsBool(QWidget& dialog, const ZdcGroup& group, const char* widget, const char* name,
                              bool expected, const ZdcFault& fault)
{
    auto* button = ZdcWidget<QAbstractButton>(dialog, widget, fault);
    bool value = !expected;
    if (!group.Bool(name, value)) fault(std::string("the group holds no ") + name);
    if (value != expected) fault(std::string(name) + " is " + std::to_string(value) + ", not " + std::to_string(expected));
    if (button && button->isChecked() != expected)
        fault(std::string(widget) + " shows " + std::to_string(button->isChecked()) + " for " + name + " " +
              std::to_string(value));
}

// The combo box shows the group's int, which is `expected`.
inline void ZdcCheckShowsInt(QWidget& dialog, const ZdcGroup& group, const char* widget, const char* name, int expected,
                             const ZdcFault& fault)
{
    auto* box = ZdcWidget<QComboBox>(dialog, widget, fault);
    int value = -1000;
    if (!group.Int(name, value)) fault(std::string("the group holds no ") + name);
    if (value != expected) fault(std::string(name) + " is " + std::to_string(value) + ", not " + std::to_string(expected));
    if (box && ZdcComboValue(*box) != expected)
        fault(std::string(widget) + " shows " + std::to_string(ZdcComboValue(*box)) + " for " + name + " " +
              std::to_string(value));
}

// A click on the tab of the page of that name; false when there is none or
// the dialog did not stay.
inline bool ZdcClickTab(QWidget& dialog, const char* page, const ZdcFault& fault)
{
    QPointer<QTabWidget> tabs = ZdcWidget<QTabWidget>(dialog, "tabWidget", fault);
    QWidget* widget = dialog.findChild<QWidget*>(QString::fromLatin1(page));
    const int index = tabs && widget ? tabs->indexOf(widget) : -1;
    if (index < 0) {
        fault(std::string("no tab of the page ") + page);
        return false;
    }
    ZdcClick(tabs->tabBar(), tabs->tabBar()->tabRect(index).center());
    if (!tabs) {
        fault(std::string("a click on the tab of ") + page + " took the dialog away");
        return false;
    }
    if (tabs->currentIndex() != index) fault(std::string("a click on the tab of ") + page + " does not show it");
    return true;
}

// Clicks on each page's tab in turn: "ModelingCmdTabPage" takes the page's
// value each time.
inline void ZdcClickTabs(QWidget& dialog, const ZdcGroup& group,
                         std::initializer_list<std::pair<const char*, int>> pages, const ZdcFault& fault)
{
    for (const auto& [page, expected] : pages) {
        if (!ZdcClickTab(dialog, page, fault)) continue;
        int value = -1000;
        group.Int("ModelingCmdTabPage", value);
        if (value != expected)
            fault(std::string("a click on the tab of ") + page + " writes ModelingCmdTabPage " + std::to_string(value) +
                  ", not " + std::to_string(expected));
    }
}

// A click where a check button takes it (its indicator).
inline void ZdcClickButton(QAbstractButton& button)
{
    QPoint at = button.rect().center();
    if (auto* box = qobject_cast<QCheckBox*>(&button)) {
        QStyleOptionButton option;
        option.initFrom(box);
        at = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box).center();
    }
    ZdcClick(&button, at);
}

// On the page of the check button (its tab clicked; none for a dialog
// without pages), two clicks on it: each turns the group's bool over and
// the button shows it; the first page shown again afterwards.
inline void ZdcClickCheckTwice(QWidget& dialog, const ZdcGroup& group, const char* widget, const char* name,
                               const char* page, const ZdcFault& fault)
{
    auto* button = ZdcWidget<QAbstractButton>(dialog, widget, fault);
    bool before = false;
    if (!button || (page && !ZdcClickTab(dialog, page, fault))) return;
    if (!group.Bool(name, before)) fault(std::string("the group holds no ") + name);
    for (int click = 1; click <= 2; ++click) {
        ZdcClickButton(*button);
        const bool wanted = click == 1 ? !before : before;
        bool value = !wanted;
        group.Bool(name, value);
        if (value != wanted || button->isChecked() != wanted)
            fault(std::string("click ") + std::to_string(click) + " on " + widget + " leaves " + name + " " +
                  std::to_string(value) + " and the button " + std::to_string(button->isChecked()) + ", not " +
                  std::to_string(wanted));
    }
    auto* tabs = page ? dialog.findChild<QTabWidget*>(QStringLiteral("tabWidget")) : nullptr;
    if (tabs) ZdcClick(tabs->tabBar(), tabs->tabBar()->tabRect(0).center());
}

// Two clicks on a tool button bound with a combo box to one int (the
// button down for one value, up for another): each click writes the value
// of the button's new state into the group and the combo box shows it.
// When the value was neither, the combo box is set back to it afterwards,
// which the group must take too.
inline void ZdcClickToolTwice(QWidget& dialog, const ZdcGroup& group, const char* widget, const char* combo,
                              const char* name, const ZdcFault& fault)
{
    auto* button = ZdcWidget<QAbstractButton>(dialog, widget, fault);
    auto* box = ZdcWidget<QComboBox>(dialog, combo, fault);
    int before = -1000;
    if (!button || !box) return;
    if (!group.Int(name, before)) fault(std::string("the group holds no ") + name);
    if (ZdcComboValue(*box) != before)
        fault(std::string(combo) + " shows " + std::to_string(ZdcComboValue(*box)) + " for " + name + " " +
              std::to_string(before));
    int values[2] = {-1000, -1000};
    for (int click = 0; click < 2; ++click) {
        const bool wasDown = button->isChecked();
        ZdcClickButton(*button);
        group.Int(name, values[click]);
        if (button->isChecked() == wasDown)
            fault(std::string("click ") + std::to_string(click + 1) + " on " + widget + " does not turn it over");
        if (ZdcComboValue(*box) != values[click])
            fault(std::string("after click ") + std::to_string(click + 1) + " on " + widget + " " + name + " is " +
                  std::to_string(values[click]) + " and " + combo + " shows " + std::to_string(ZdcComboValue(*box)));
    }
    if (values[0] == values[1] || values[0] == -1000)
        fault(std::string("the clicks on ") + widget + " write " + std::to_string(values[0]) + " and " +
              std::to_string(values[1]) + " into " + name);
    if (values[1] != before) {
        const int index = box->findData(before, Qt::UserRole);
        if (index >= 0) box->setCurrentIndex(index);
        ZdcSettle();
        int now = -1000;
        group.Int(name, now);
        if (index < 0 || now != before)
            fault(std::string(combo) + " set back to " + std::to_string(before) + " leaves " + name + " " +
                  std::to_string(now));
    }
}

}  // namespace zorhost_test
