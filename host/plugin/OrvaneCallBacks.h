// The host's side of the workbench callbacks: the snap options bound to the
// host's object-snap mode, the callback object built for each workbench run,
// and the activation listener that switches the keyboard shortcuts.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "framework/HevKrEventSubscriber.h"
#include "qtui/app/OrvaneCallBackInterface.h"
#include "interaction/tools/HevKrShortcutHandler.h"
#include "qtui/app/RynVersionInfo.h"

// One bit of the host's object-snap mode as an option. Nothing is cached:
// the value is the host's at each read, also after the user changed the snaps
// in the host.
class HevKrRhinoSnapOption : public HevKrUiBoolOption {
public:
    HevKrRhinoSnapOption(std::string caption, std::uint32_t snapBit)
        : HevKrUiBoolOption(std::move(caption)), m_snapBit(snapBit) {}
    ~HevKrRhinoSnapOption() override = default;

    // True when any bit of the option's bits is set in the host's mode.
    bool GetValue() const override;
    // Sets or clears the option's bits; the host's other bits stay.
    void SetValue(bool on) override;

    std::uint32_t SnapBit() const { return m_snapBit; }

private:
    std::uint32_t m_snapBit;
};

class OrvaneCallBacksRhino : public HevKrBaseUnknown, public OrvaneCallBackInterface {
    HEVKR_DECLARE_CLASS(OrvaneCallBacksRhino, HevKrBaseUnknown)
    // The categories of the host commands as they are now, the object snaps
    // (End, Near, Point, Midpoint, Center, Intersection, Perpendicular,
    // Tangent, Quadrant, Knot, Vertex) and the grid snap, with translated
    // captions.
    OrvaneCallBacksRhino();
    ~OrvaneCallBacksRhino() override = default;

    const RynVersionInfo& VersionInfo() const { return m_versionInfo; }
    const RynVersionInfo* GetVersionInfo() const override { return &m_versionInfo; }

private:
    RynVersionInfo m_versionInfo;
};

// Keyboard shortcuts of the workbench work only while its main window is
// active. The handler is not owned: once it is gone, activation changes
// nothing.
class OrvaneWindowCallback : public OrvaneWindowCallBackInterface {
public:
    explicit OrvaneWindowCallback(HevKrShortcutHandler* handler) : m_handler(handler) {}
    ~OrvaneWindowCallback() override = default;

    void WindowActive(bool active) override;

private:
    HevKrSubscriberPtr<HevKrShortcutHandler> m_handler;
};
