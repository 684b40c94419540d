// A function key a person presses while a tool dialog has the keyboard goes
// to that dialog first (its F1 opens its help page). zorhost hands a macro's
// "key" items over through this; the headless runs, which play zorhost's
// part, hand them over the same way. Header only: it needs nothing but Qt.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QDockWidget>
#include <QKeyEvent>
#include <QWidget>

namespace zorhost {

// Sends F1 .. F12 (virtual keys 112 .. 123) to the tool dialog that has the
// keyboard (the widget with the focus inside it, else the dialog); when no
// window is active, to the one dialog shown. A dialog docked in a panel of
// `mainWindow` beside the views has the keyboard when the focus is inside
// it; the main window's other dialogs are the host's own and never take the
// key. True when the dialog accepted it;
// false for other keys, for no dialog or several with none active, and for
// a key the dialog left (it goes on to the views).
inline bool DeliverFunctionKeyToToolDialog(int key, bool shift, bool ctrl, bool alt,
                                           const QWidget* mainWindow = nullptr)
{
    if (key < 112 || key > 123) return false;
    // A tool dialog may sit inside a frame window of the plug-in's.
    QWidget* active = QApplication::activeWindow();
    QWidget* focus = QApplication::focusWidget();
    QWidget* dialog = nullptr;
    for (QWidget* w : QApplication::allWidgets()) {
        if (!qobject_cast<QDialog*>(w) || !w->isVisible()) continue;
        if (mainWindow != nullptr && w->window() == mainWindow) {
            bool docked = false;
            for (QWidget* up = w->parentWidget(); up != nullptr && !docked; up = up->parentWidget())
                docked = qobject_cast<QDockWidget*>(up) != nullptr;
            if (!docked) continue;
            if (focus && w->isAncestorOf(focus)) {
                dialog = w;
                break;
            }
            if (active == mainWindow) continue;  // the keyboard is the views'
        }
        if (active && w->window() == active) {
            dialog = w;
            break;
        }
        if (dialog) return false;  // several and none active: none has it for sure
        dialog = w;
    }
    if (!dialog) return false;
    QWidget* target = focus && dialog->isAncestorOf(focus) ? focus : dialog;
    Qt::KeyboardModifiers modifiers;
    if (shift) modifiers |= Qt::ShiftModifier;
    if (ctrl) modifiers |= Qt::ControlModifier;
    if (alt) modifiers |= Qt::AltModifier;
    const int qtKey = Qt::Key_F1 + (key - 112);
    QKeyEvent press(QEvent::KeyPress, qtKey, modifiers);
    press.ignore();
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, qtKey, modifiers);
    QApplication::sendEvent(target, &release);
    return press.isAccepted();
}

}  // namespace zorhost
