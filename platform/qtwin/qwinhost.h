// Stands in for the Qt/MFC migration kit: QWinHost, a Qt widget that holds a
// host window (given by its handle) as its child, placed in the widget's area
// reduced by four margins (negative margins let it reach beyond the widget),
// and gives it back on release. The host program being Qt here, the window is
// the widget registered for the handle; giving it back restores its parent,
// window flags, geometry and visibility.
#pragma once

#include <QPointer>
#include <QWidget>

#include "platform/win/win_types.h"

class QWinHost : public QWidget {
    Q_OBJECT
public:
    explicit QWinHost(QWidget* parent = nullptr, Qt::WindowFlags f = Qt::WindowFlags());
    // Gives a held window back first.
    ~QWinHost() override;

    // Takes the window of the handle (giving back one held before). False,
    // holding nothing, when no live widget is registered for the handle or
    // when it is this widget or one of its ancestors.
    bool setWindow(HWND window);
    // The handle held, or null.
    HWND window() const { return m_hwnd; }
    // Gives the window back to its former parent and place and forgets its
    // handle; answers the handle (null when none was held).
    HWND releaseWindow();
    // Forgets the window without touching it (its owner has already placed
    // it elsewhere); answers the handle (null when none was held).
    HWND forgetWindow();

    void setMargins(int left, int top, int right, int bottom);
    int leftMargin() const { return m_left; }
    int topMargin() const { return m_top; }
    int rightMargin() const { return m_right; }
    int bottomMargin() const { return m_bottom; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeWindow();

    HWND m_hwnd = nullptr;
    QPointer<QWidget> m_held;
    // What the held window had before it was taken.
    QPointer<QWidget> m_formerParent;
    Qt::WindowFlags m_formerFlags;
    QRect m_formerGeometry;
    bool m_formerVisible = false;
    int m_left = 0;
    int m_top = 0;
    int m_right = 0;
    int m_bottom = 0;
};
