// zorhost's side of the host's window functions (ShowWindow, the style word,
// SetParent, the placement, activation and focus, platform/win): each acts on
// the widget registered for the handle (zh::RegisterWindow), and the widget
// answers the queries. The host's main window is zorhost's main window; a
// QWinHost is the widget a program hands the host's window to.
//
// The style's bits become window flags: WS_CHILD a child widget (type
// Qt::Widget, otherwise Qt::Window), no WS_CAPTION a frameless window, no
// WS_THICKFRAME a fixed-size hint. A style that gives back the bits the widget
// had before its first change gives back its flags exactly. While a QWinHost
// holds the widget its embedding rules the flags: a style set then comes into
// force when the widget leaves it (SetParent). Rectangles are frame
// rectangles in screen coordinates for windows, the normal rectangle of a
// child is in its parent's coordinates.
#pragma once

#include <map>

#include <QObject>

#include "platform/win/win_window.h"

class QWidget;

namespace zorhost {

class WindowBackend : public QObject, public zh::WinBackend {
    Q_OBJECT
public:
    // Installs itself as the host's window backend while it lives.
    WindowBackend();
    ~WindowBackend() override;

    bool Show(HWND hWnd, int nCmdShow) override;
    bool ApplyStyle(HWND hWnd, DWORD style) override;
    bool ApplyParent(HWND hWnd, HWND newParent) override;
    bool ApplyPlacement(HWND hWnd, const WINDOWPLACEMENT& placement) override;
    bool Activate(HWND hWnd, bool focus) override;
    bool Read(HWND hWnd, zh::WindowState& state, bool withStyle) override;
    bool Foreground(HWND& hWnd) override;
    bool Focus(HWND& hWnd) override;

private:
    struct Original {
        DWORD styleBits;
        int flags;
    };
    void SetFlags(QWidget* widget, HWND hWnd, DWORD style);
    // A style set while a QWinHost held the widget, in force once it left.
    void ApplyPendingStyle(QWidget* widget, HWND hWnd);

    std::map<HWND, Original> m_original;
    std::map<HWND, DWORD> m_pending;
};

}  // namespace zorhost
