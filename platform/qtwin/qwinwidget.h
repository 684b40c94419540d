// Stands in for the Qt/MFC migration kit: QWinWidget, a Qt widget whose parent
// is a host window given by its handle. The host program being Qt here, the
// widget becomes a child of the host widget registered for the handle, so Qt
// windows parented to it stay above the host window and it dies with it.
#pragma once

#include <QPointer>
#include <QWidget>

#include "platform/win/win_types.h"

namespace zh {

// Registers a Qt widget as the window of a handle (zh::RegisterWindow), and
// drops the mapping again when the widget is destroyed, so a handle never
// leads to a deleted widget.
void RegisterQtWindow(HWND hwnd, QWidget* widget);
// The live Qt widget registered for the handle, or null.
QWidget* QtWindowOf(HWND hwnd);

}  // namespace zh

class QWinWidget : public QWidget {
    Q_OBJECT
public:
    // A handle without a registered widget gives a widget without a parent
    // (headless runs have no host window).
    explicit QWinWidget(HWND hParentWnd, Qt::WindowFlags f = Qt::WindowFlags());
    ~QWinWidget() override;

    // The host window given at construction.
    HWND parentWindow() const { return m_hParent; }
    // Centres the widget on the host window and shows it.
    void showCentered();

private:
    HWND m_hParent;
};
