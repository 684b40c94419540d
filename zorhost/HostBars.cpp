/*
 * Finds the main window's bars on demand, hides the visible ones and shows them again by key.
 * Nothing is remembered between calls: HideBars answers the keys it hid, the caller hands them
 * back to ShowBars, and both look the bars up afresh through BarsOf, so a key without a matching
 * bar has no effect.
 */
#include "zorhost/HostBars.h"

#include <QDockWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>

namespace zorhost {

HostBars::HostBars(QMainWindow* window, QWidget* commandLine)
    : QObject(window), m_window(window), m_commandLine(commandLine) {
    zh::App::SetBarPresenter(this);
}

HostBars::~HostBars() {
    // Another presenter may have been registered since; it keeps its place.
    if (zh::App::CurrentBarPresenter() == this) zh::App::SetBarPresenter(nullptr);
}

std::vector<HostBars::Bar> HostBars::BarsOf(Kind kind) const {
    std::vector<Bar> bars;
    if (kind == Kind::Control) {
        // A dock widget without a name is still a bar: it is known by its
        // place among the window's docks then.
        int index = 0;
        for (QDockWidget* dock : m_window->findChildren<QDockWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            const QString name = dock->objectName();
            // The index counts named docks too: "Layers" followed by a nameless dock gives
            // "dock:Layers" and "dock#1".
            bars.push_back({name.isEmpty() ? "dock#" + std::to_string(index) : "dock:" + name.toStdString(), dock});
            ++index;
        }
        if (m_commandLine) bars.push_back({"commandLine", m_commandLine});
    } else {
        if (QWidget* menu = m_window->menuWidget()) bars.push_back({"menuBar", menu});
        // Asking the window for its status bar would make one.
        if (auto* status = m_window->findChild<QStatusBar*>(QString(), Qt::FindDirectChildrenOnly)) {
            bars.push_back({"statusBar", status});
        }
    }
    return bars;
}

std::vector<std::string> HostBars::HideBars(Kind kind) {
    std::vector<std::string> hidden;
    for (const Bar& bar : BarsOf(kind)) {
        // A bar hidden before stays out of the answer, so ShowBars does not bring it up later.
        if (bar.widget->isHidden()) continue;
        bar.widget->hide();
        hidden.push_back(bar.key);
    }
    return hidden;
}

void HostBars::ShowBars(Kind kind, const std::vector<std::string>& keys) {
    for (const Bar& bar : BarsOf(kind)) {
        for (const std::string& key : keys) {
            if (key == bar.key) {
                bar.widget->show();
                break;
            }
        }
    }
}

}  // namespace zorhost
