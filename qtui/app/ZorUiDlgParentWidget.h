// The one native parent widget of every Qt dialog of the system: a
// QWinWidget over the host's main window, so dialogs stay above the host
// window and are owned by it.
#pragma once

#include <QObject>
#include <QPointer>

class QWinWidget;
class QWidget;

namespace ZorUiQt {

class UiDlgParentWidget : public QObject {
    Q_OBJECT
public:
    static UiDlgParentWidget& instance();

    // The dialog parent; on first use (and again after Qt destroyed it) the
    // Qt application is made sure of and a new QWinWidget is built over the
    // host's main window, with the window icon of the product.
    static QWidget* dialogParent();

public slots:
    // Rebuilds each child dialog's window under the (moved) host window:
    // hidden, taken out and put back, keeping its window flags, visibility
    // and geometry. Nothing when no dialog parent exists.
    void reparentChilds();

private:
    UiDlgParentWidget() = default;
    QPointer<QWinWidget> m_parent;
};

}  // namespace ZorUiQt
