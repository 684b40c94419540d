// The Qt radial menu behind the interaction layer's radial-menu service: it
// owns one ZorRadialMenu, fills its rings, opens it at the cursor and
// forwards the host's mouse events to it.
#pragma once

#include <QPointer>

#include <vector>

#include "interaction/tools/HevKrUiServiceWindows.h"

class ZorRadialMenu;

class HevKrRadialMenu : public HevKrRadialMenuInterface {
public:
    HevKrRadialMenu();
    bool SetCenterCommand(const HevKrRefPtr<HevKrUiCommand>& command) override;
    void AddCommandRing(const std::vector<HevKrRefPtr<HevKrUiCommand>>& commands) override;
    void RemoveCommandRings() override;
    void Show(bool show) override;
    bool IsVisible() override;
    bool IsEmpty() override;
    void SendMouseRelease() override;
    void SendMouseMove() override;
    void SetOuterRingUnbounded(bool unbounded) override;
    // Hides the menu; its widget goes at the next turn of the event loop.
    ~HevKrRadialMenu() override;

    ZorRadialMenu* menu() const { return m_menu.data(); }

private:
    void sendMouse(int type);
    QPointer<ZorRadialMenu> m_menu;
};
