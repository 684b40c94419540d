// The plug-in's dock bar in the host: "Display Options", a narrow panel of
// tool buttons (display modes, view scale, feature manager, workbench), the
// display-options panel and a drop-down menu (options, tool-bar files,
// help, About). Its content is one Qt widget tree hosted in the bar's
// window; the host's dock-bar manager creates the bar from its runtime
// class and shows and hides it.
#pragma once

#include <QPointer>

#include <functional>
#include <string>

#include "platform/host/ui/rhinoSdkDockBar.h"
#include "platform/qtwin/qwinwidget.h"

class QAction;
class QBoxLayout;
class QMenu;
class QToolButton;

class HevKrDockbarViewOptions : public CRhinoUiDockBar {
    DECLARE_DYNCREATE(HevKrDockbarViewOptions)
public:
    HevKrDockbarViewOptions();
    ~HevKrDockbarViewOptions() override;

    // The bar's fixed id.
    static ON_UUID ID();

    ON_UUID DockBarID() const override;
    // "Display Options" for 1033, its translation for any other language.
    LPCWSTR DockBarName(int language_id) const override;
    bool CreateDockBarControls() override;
    // 0 shown, 1 hidden: tells the visibility callback.
    void OnShowDockBar(int show_code) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Replaces the callback; a callback is told the present visibility at once.
    void SetVisibilityCallback(std::function<void(bool)> callback);

    QWidget* hostedWidget() const;

    // The action of a UI command path (null when the path is not
    // registered), with the given parent.
    static QAction* CreateDockBarAction(const std::string& path, QWidget* parent);
    static void AddDockBarSeparator(QBoxLayout* layout);
    QMenu* CreateDockBarMenu(QWidget* parent, QToolButton* menuButton);

private:
    void addButton(QBoxLayout* row, const char* path);

    QPointer<QWinWidget> m_hosted;
    std::function<void(bool)> m_visibility;
};
