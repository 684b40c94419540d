// Where a command's dialog sits in a host whose main window is a Qt main
// window (zorhost, and the workbench that holds it): in a panel of its own at
// the right of the views, which narrow to make room, so that the dialog never
// covers the model it edits nor the handles its tool draws there. The
// designer may move the panel to the left or float it; the next dialog of the
// same kind comes back where it was left. Without such a host (a dialog made
// on its own, as the widget tests make them) the dialog stays a window.
#pragma once

#include <QMargins>
#include <QPointer>
#include <QString>

class QDialog;
class QDockWidget;
class QMainWindow;
class QSettings;
class QWidget;

namespace ZorUiQt {

class DialogDock {
public:
    // settingsPrefix: the dialog's own settings group ("dialogs/<name>/").
    DialogDock(QDialog& dialog, QString settingsPrefix);
    DialogDock(const DialogDock&) = delete;
    DialogDock& operator=(const DialogDock&) = delete;

    // The Qt main window that holds the widget, or null.
    static QMainWindow* hostWindowOf(const QWidget* widget);

    // Puts the dialog into its panel the first time a host window holds its
    // parent; true while it lies in one.
    bool dock();
    bool isDocked() const { return !m_panel.isNull(); }
    QDockWidget* panel() const { return m_panel.data(); }

    // The panel shown where it was left, or hidden; the dialog within it
    // follows the panel.
    void show(QSettings& settings);
    void hide(QSettings& settings);

private:
    // Where the panel is, into the settings: floating (with its geometry),
    // at the left or at the right (with its width).
    void store(QSettings& settings) const;
    void restore(QSettings& settings);
    // The margins that keep the panel's content clear of floating tool
    // windows.
    void setClearance(const QMargins& clear);

    QDialog& m_dialog;
    QString m_prefix;
    QPointer<QDockWidget> m_panel;
    QMargins m_clear;
    bool m_tried = false;
};

}  // namespace ZorUiQt
