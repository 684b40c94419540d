// The filter between the host's window messages and the interaction layer:
// every message reaches it before the host sees it. Key messages become
// keyboard events for the shortcut handler (and system-key events with the
// key's number on a German keyboard); mouse messages over the active view go
// to the radial menu, the dynamic view manipulator and the 3D tools in turn,
// and a double click edits the feature or analysis under the cursor. Which
// services are on follows four switches of the global options.
#pragma once

#include <functional>

#include "framework/HevKrEventSubscriber.h"
#include "platform/win/win_types.h"

class HevKrEvent;

class HevKrEventHandlerRHN : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(HevKrEventHandlerRHN, HevKrEventSubscriber)
    static HevKrEventHandlerRHN& GetInstance();

    // Makes the (unused) modeless host dialog once; false when it could not.
    bool CreateHostDialog();
    bool HasHostDialog() const { return m_hostDialog; }
    // True when the message was consumed.
    bool FilterMessage(const MSG& message, bool selectionInProgress);
    // Edits the analysis or feature result under the screen position, with
    // double-click editing on.
    bool EditAtDoubleClick(int screenX, int screenY);
    // The effective switch: on whenever the UI is running, else the option.
    static bool ReadSwitch(const char16_t* option);

    bool IsRadialMenuOn() const { return m_radialMenu; }
    bool IsDoubleClickEditingOn() const { return m_doubleClickEditing; }
    bool IsViewManipulatorOn() const { return m_viewManipulator; }
    bool IsMouseCaptured() const { return m_captured; }

    // The edits behind a double click: the analysis under the position, then
    // the feature result under it (picked by the selection worker); each
    // answers whether it edited. Unset: nothing is edited.
    struct DoubleClickEditors {
        std::function<bool(int screenX, int screenY)> analysis;
        std::function<bool(int screenX, int screenY)> feature;
    };
    static void SetDoubleClickEditors(DoubleClickEditors editors);
    // Whether the host selection worker runs an interactive selection; the
    // views' hook asks it for every message. Unset: none runs.
    static void SetSelectionQuery(std::function<bool()> query);
    static bool IsSelectionInProgress();

    ~HevKrEventHandlerRHN() override;

private:
    HevKrEventHandlerRHN();
    bool PublishKey(int key);
    bool MouseSteps(const MSG& message, bool buttonDown, bool selectionInProgress);
    void OnSwitchChanged(HevKrEvent& event, HevKrEventSender& sender, int code);
    void OnEnableAll(HevKrEvent& event, HevKrEventSender& sender, int code);
    void ReadSwitches();

    bool m_hostDialog = false;
    bool m_captured = false;
    HWND m_captureWindow = nullptr;
    int m_lastX = -1;
    int m_lastY = -1;
    bool m_radialMenu = false;
    bool m_doubleClickEditing = false;
    bool m_viewManipulator = false;
};

// The views' hook: the filter with the selection worker's state.
bool HevKrFilterViewMessage(const MSG& message);
