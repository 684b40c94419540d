// zorhost's face of the host's bars: the control bars are the main window's
// dock widgets and its command line, the window bars its menu bar and its
// status bar (when it has one). Made by the main window; it is the host's bar
// presenter while it lives.
#pragma once

#include <QObject>

#include <string>
#include <vector>

#include "platform/host/document/rhinoSdkApp.h"

class QMainWindow;
class QWidget;

namespace zorhost {

class HostBars : public QObject, public zh::BarPresenter {
    Q_OBJECT
public:
    // The command line is the widget the window shows it in.
    HostBars(QMainWindow* window, QWidget* commandLine);
    ~HostBars() override;

    std::vector<std::string> HideBars(Kind kind) override;
    void ShowBars(Kind kind, const std::vector<std::string>& keys) override;

private:
    struct Bar {
        std::string key;
        QWidget* widget;
    };
    // The bars of the kind that exist now, each under a key that stays the
    // same while it lives.
    std::vector<Bar> BarsOf(Kind kind) const;

    QMainWindow* m_window;
    QWidget* m_commandLine;
};

}  // namespace zorhost
