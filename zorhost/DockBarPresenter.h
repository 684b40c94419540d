// zorhost's face of the host's dock bars: each bar is a QDockWidget on the
// right of the main window holding a widget registered under the bar's
// window handle (the plug-in's content is hosted in it). The user's showing
// and hiding and the content's size (in device pixels) go back to the
// dock-bar manager.
#pragma once

#include <QObject>
#include <QPointer>

#include <map>

#include "platform/host/ui/rhinoSdkDockBar.h"

class QDockWidget;
class QMainWindow;

namespace zorhost {

class DockBarPresenter : public QObject, public zh::DockBarPresenter {
    Q_OBJECT
public:
    explicit DockBarPresenter(QMainWindow* window);
    ~DockBarPresenter() override;

    void DockBarCreated(CRhinoUiDockBar& bar) override;
    void DockBarShown(CRhinoUiDockBar& bar, bool visible) override;
    void DockBarDestroyed(CRhinoUiDockBar& bar) override;

    // The dock widget of a bar, or null.
    QDockWidget* DockOf(const CRhinoUiDockBar& bar) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QMainWindow* m_window;
    std::map<const CRhinoUiDockBar*, QPointer<QDockWidget>> m_docks;
};

}  // namespace zorhost
