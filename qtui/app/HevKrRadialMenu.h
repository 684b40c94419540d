// The radial menu as the interaction layer sees it, and its Qt adapter that
// owns one ZorRadialMenu: fills the rings, opens the menu at the cursor and
// forwards the host's mouse events to it.
#pragma once

#include <QPointer>

#include <vector>

#include "interaction/commands/HevKrUiCommand.h"

class ZorRadialMenu;

class HevKrRadialMenuInterface {
public:
    // Puts the command in the centre; false when there is no centre item.
    virtual bool SetCenterCommand(const HevKrRefPtr<HevKrUiCommand>& command) = 0;
    // A new ring outside the existing ones; an empty list adds none.
    virtual void AddCommandRing(const std::vector<HevKrRefPtr<HevKrUiCommand>>& commands) = 0;
    virtual void RemoveCommandRings() = 0;
    virtual void Show(bool show) = 0;
    virtual bool IsVisible() = 0;
    virtual bool IsEmpty() = 0;
    // A release (or move) at the cursor, as a real one would be.
    virtual void SendMouseRelease() = 0;
    virtual void SendMouseMove() = 0;
    virtual void SetOuterRingUnbounded(bool unbounded) = 0;
    virtual ~HevKrRadialMenuInterface() = default;
};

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
