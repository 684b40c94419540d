// Events of dialogs, commands, context menus, handles, views, the
// construction-plane tools and the control-point modelling tools.
#pragma once

#include "framework/HevKrEvent.h"
#include "framework/HevKrString.h"

// ---------------------------------------------------------------------------
// Dialog actions and commands

// Base of the dialog actions. The dialog sets the action code and name of
// the element that fired and the implicit-action flag; it keeps the build
// flag only when a flag of its parameter group is set.
class HevKrUIActionEvent : public HevKrEvent {
    HEVKR_DECLARE_CLASS(HevKrUIActionEvent, HevKrEvent)
    HevKrUIActionEvent() = default;

    int actionCode = 0;
    int taskState = 0;
    int actionKind = 2;
    bool buildFlag = true;
    bool implicitAction = false;
    HevKrWString actionName;  // translated
};

HEVKR_DECLARE_PLAIN_EVENT(HevKrUIApplyEvent, HevKrUIActionEvent)

class HevKrUIOKEvent : public HevKrUIActionEvent {
    HEVKR_DECLARE_CLASS(HevKrUIOKEvent, HevKrUIActionEvent)
    HevKrUIOKEvent() = default;

    bool okFlag = false;
};

HEVKR_DECLARE_PLAIN_EVENT(HevKrUIPreviewEvent, HevKrUIActionEvent)
HEVKR_DECLARE_PLAIN_EVENT(HevKrUICancelEvent, HevKrEvent)
HEVKR_DECLARE_PLAIN_EVENT(HevKrUIDlgCloseEvent, HevKrEvent)
// The selected element's id travels as the publication code.
HEVKR_DECLARE_PLAIN_EVENT(HevKrUIDlgSelectEvent, HevKrEvent)

// A value was changed from a handle or a dialog; kind 0 to 3.
class HevKrUIDlgChangeValueEvent : public HevKrEvent {
    HEVKR_DECLARE_CLASS(HevKrUIDlgChangeValueEvent, HevKrEvent)
    HevKrUIDlgChangeValueEvent() = default;
    explicit HevKrUIDlgChangeValueEvent(int changeKind) : kind(changeKind) {}

    int kind = 0;
};

class HevKrUIUndoStepEvent : public HevKrEvent {
    HEVKR_DECLARE_CLASS(HevKrUIUndoStepEvent, HevKrEvent)
    HevKrUIUndoStepEvent() = default;
    HevKrUIUndoStepEvent(bool stepFlag, const HevKrWString& stepText) : flag(stepFlag), text(stepText) {}

    bool flag = false;
    HevKrWString text;
};

HEVKR_DECLARE_PLAIN_EVENT(HevKrUIRemoveMorphingEvent, HevKrEvent)

// A question for the user; the answer is read back from the publisher after
// the publication.
class HevKrUIUserQuestionEvent : public HevKrEvent {
    HEVKR_DECLARE_CLASS(HevKrUIUserQuestionEvent, HevKrEvent)
    HevKrUIUserQuestionEvent() = default;
    HevKrUIUserQuestionEvent(const HevKrWString& questionText, int questionKind)
        : question(questionText), kind(questionKind) {}

    HevKrWString question;
    int kind = 0;
};

HEVKR_DECLARE_PLAIN_EVENT(HevKrUIRestoreDefaultsEvent, HevKrEvent)

class HevKrUIContextItemEvent : public HevKrEvent {
    HEVKR_DECLARE_CLASS(HevKrUIContextItemEvent, HevKrEvent)
    HevKrUIContextItemEvent() = default;
    explicit HevKrUIContextItemEvent(int chosenItem) : itemId(chosenItem) {}

    int itemId = -1;
};

class HevKrUIContextCmdCreateEvent : public HevKrEvent {
    HEVKR_DECLARE_CLASS(HevKrUIContextCmdCreateEvent, HevKrEvent)
    HevKrUIContextCmdCreateEvent() = default;
    HevKrUIContextCmdCreateEvent(const HevKrString& name, int item) : commandName(name), itemId(item) {}

    HevKrString commandName;
    int itemId = -1;
};

HEVKR_DECLARE_PLAIN_EVENT(HevKrUIContextActivateEvent, HevKrEvent)
HEVKR_DECLARE_PLAIN_EVENT(HevKrUIPreactivateEvent, HevKrEvent)
HEVKR_DECLARE_PLAIN_EVENT(HevKrUIEndPreactivateEvent, HevKrEvent)
HEVKR_DECLARE_PLAIN_EVENT(HevKrUIEditEvent, HevKrEvent)
HEVKR_DECLARE_PLAIN_EVENT(HevKrUIQuickSelectEvent, HevKrEvent)

// Events with one int, one bool, or a few of them, in the declared order.
#define HEVKR_DECLARE_INT_EVENT(Class, Field)                    \
    class Class : public HevKrEvent {                            \
        HEVKR_DECLARE_CLASS(Class, HevKrEvent)                   \
        Class() = default;                                       \
        explicit Class(int fieldValue) : Field(fieldValue) {}    \
        int Field = 0;                                           \
    };
#define HEVKR_DECLARE_BOOL_EVENT(Class, Field)                   \
    class Class : public HevKrEvent {                            \
        HEVKR_DECLARE_CLASS(Class, HevKrEvent)                   \
        Class() = default;                                       \
        explicit Class(bool fieldValue) : Field(fieldValue) {}   \
        bool Field = false;                                      \
    };

HEVKR_DECLARE_INT_EVENT(HevKrCtrlPtDblClkEvent, value)
HEVKR_DECLARE_INT_EVENT(HevKrMeshDblClkEvent, value)

// ---------------------------------------------------------------------------
// Views and construction planes

HEVKR_DECLARE_PLAIN_EVENT(HevKrUIViewChangeEvent, HevKrEvent)
HEVKR_DECLARE_PLAIN_EVENT(HevKrUIViewParChangedEvent, HevKrEvent)
HEVKR_DECLARE_BOOL_EVENT(HevKrUIViewStretchedEvent, flag)
HEVKR_DECLARE_PLAIN_EVENT(HevKrUIViewerUpdateEvent, HevKrEvent)
HEVKR_DECLARE_PLAIN_EVENT(HevKrUIViewerDestroyedEvent, HevKrEvent)
HEVKR_DECLARE_PLAIN_EVENT(HevKrUIEndAreaZoomEvent, HevKrEvent)
HEVKR_DECLARE_PLAIN_EVENT(HevKrUIPlaneCreatedEvent, HevKrEvent)
HEVKR_DECLARE_PLAIN_EVENT(HevKrUIPlaneSelectedEvent, HevKrEvent)
HEVKR_DECLARE_BOOL_EVENT(HevKrUI3DPlaneCreateEvent, flag)
HEVKR_DECLARE_PLAIN_EVENT(HevKrUI3DAxisCreateEvent, HevKrEvent)
HEVKR_DECLARE_PLAIN_EVENT(HevKrUI3DAxisSystemCreateEvent, HevKrEvent)
HEVKR_DECLARE_PLAIN_EVENT(HevKrUI3DPointCreateEvent, HevKrEvent)
HEVKR_DECLARE_BOOL_EVENT(HevKrUI3DPlaneFreezeEvent, flag)
HEVKR_DECLARE_PLAIN_EVENT(HevKrUI3DPlaneModifyEvent, HevKrEvent)
HEVKR_DECLARE_INT_EVENT(HevKrUI3DPlaneCustomEvent, value)
HEVKR_DECLARE_PLAIN_EVENT(HevKrUI3DPlaneEditEvent, HevKrEvent)
HEVKR_DECLARE_INT_EVENT(HevKrUI3DPlaneSelectEvent, value)
HEVKR_DECLARE_INT_EVENT(HevKrUI3DRulerCoorModeEvent, mode)
HEVKR_DECLARE_PLAIN_EVENT(HevKrUI3DRulerHideEvent, HevKrEvent)
HEVKR_DECLARE_PLAIN_EVENT(HevKrUI3DRulerPositionEvent, HevKrEvent)

// ---------------------------------------------------------------------------
// Control-point modelling (control net and control polygon tools)

class HevKrMeshChangeEvent : public HevKrEvent {
    HEVKR_DECLARE_CLASS(HevKrMeshChangeEvent, HevKrEvent)
    HevKrMeshChangeEvent() = default;
    HevKrMeshChangeEvent(int stateValue, int modifierBits, bool flagValue)
        : state(stateValue), modifiers(modifierBits), flag(flagValue) {}

    int state = 0;
    int modifiers = 0;
    bool flag = false;
};

class HevKrMeshOrderChangeEvent : public HevKrEvent {
    HEVKR_DECLARE_CLASS(HevKrMeshOrderChangeEvent, HevKrEvent)
    HevKrMeshOrderChangeEvent() = default;

    int value1 = 0;
    int value2 = 0;
    bool flag = false;
    int value3 = -1;
    int value4 = -1;
};

class HevKrMeshExtrapolateEvent : public HevKrEvent {
    HEVKR_DECLARE_CLASS(HevKrMeshExtrapolateEvent, HevKrEvent)
    HevKrMeshExtrapolateEvent() = default;
    HevKrMeshExtrapolateEvent(int stateValue, int modifierBits, int sideValue)
        : state(stateValue), modifiers(modifierBits), side(sideValue) {}

    int state = 0;
    int modifiers = 0;
    int side = -1;
};

class HevKrMeshFixAreaEvent : public HevKrEvent {
    HEVKR_DECLARE_CLASS(HevKrMeshFixAreaEvent, HevKrEvent)
    HevKrMeshFixAreaEvent() = default;
    HevKrMeshFixAreaEvent(int stateValue, int modifierBits) : state(stateValue), modifiers(modifierBits) {}

    int state = 0;
    int modifiers = 0;
};

HEVKR_DECLARE_PLAIN_EVENT(HevKrMeshRequestNormalsEvent, HevKrEvent)
HEVKR_DECLARE_PLAIN_EVENT(HevKrMeshRequestDirectionEvent, HevKrEvent)

class HevKrMeshRequestMatchEvent : public HevKrEvent {
    HEVKR_DECLARE_CLASS(HevKrMeshRequestMatchEvent, HevKrEvent)
    HevKrMeshRequestMatchEvent() = default;

    int value1 = -1;
    int value2 = 0;
    int value3 = 0;
    int value4 = 0;
    bool flag1 = false;
    bool flag2 = false;
};

HEVKR_DECLARE_INT_EVENT(HevKrMeshPlaneAdjustEvent, mode)
HEVKR_DECLARE_BOOL_EVENT(HevKrMeshPlaneFixEvent, fix)
HEVKR_DECLARE_INT_EVENT(HevKrMarkerSymbolEvent, symbol)

class HevKrMeshMatchEvent : public HevKrEvent {
    HEVKR_DECLARE_CLASS(HevKrMeshMatchEvent, HevKrEvent)
    HevKrMeshMatchEvent() = default;

    bool active = false;
    int continuity = 0;  // 0 or 1
    bool flag1 = false;
    bool flag2 = false;
};

HEVKR_DECLARE_PLAIN_EVENT(HevKrMeshHarmonizeEvent, HevKrEvent)
HEVKR_DECLARE_PLAIN_EVENT(HevKrMeshInvertEvent, HevKrEvent)
HEVKR_DECLARE_PLAIN_EVENT(HevKrMeshOvercrownEvent, HevKrEvent)
HEVKR_DECLARE_PLAIN_EVENT(HevKrMeshInsertRowEvent, HevKrEvent)
HEVKR_DECLARE_PLAIN_EVENT(HevKrMeshRemoveRowEvent, HevKrEvent)
HEVKR_DECLARE_PLAIN_EVENT(HevKrMeshInsertKnotEvent, HevKrEvent)
HEVKR_DECLARE_PLAIN_EVENT(HevKrMeshAdjustViewEvent, HevKrEvent)

class HevKrMeshAlignCompassEvent : public HevKrEvent {
    HEVKR_DECLARE_CLASS(HevKrMeshAlignCompassEvent, HevKrEvent)
    HevKrMeshAlignCompassEvent() = default;
    HevKrMeshAlignCompassEvent(bool first, bool second, bool third) : flag1(first), flag2(second), flag3(third) {}

    bool flag1 = false;
    bool flag2 = false;
    bool flag3 = false;
};

HEVKR_DECLARE_PLAIN_EVENT(HevKrMeshSaveSymmetryPlaneEvent, HevKrEvent)

class HevKrPolyRequestMatchEvent : public HevKrEvent {
    HEVKR_DECLARE_CLASS(HevKrPolyRequestMatchEvent, HevKrEvent)
    HevKrPolyRequestMatchEvent() = default;
    HevKrPolyRequestMatchEvent(int first, int second, bool flagValue) : value1(first), value2(second), flag(flagValue) {}

    int value1 = 0;
    int value2 = 0;
    bool flag = false;
};

HEVKR_DECLARE_BOOL_EVENT(HevKrPolyForce3DEvent, flag)
HEVKR_DECLARE_PLAIN_EVENT(HevKrPolySaveSymmetryPlaneEvent, HevKrEvent)

class HevKrPolyAlignCompassEvent : public HevKrEvent {
    HEVKR_DECLARE_CLASS(HevKrPolyAlignCompassEvent, HevKrEvent)
    HevKrPolyAlignCompassEvent() = default;
    HevKrPolyAlignCompassEvent(bool first, bool second) : flag1(first), flag2(second) {}

    bool flag1 = false;
    bool flag2 = false;
};

class HevKrPolyMatchEvent : public HevKrEvent {
    HEVKR_DECLARE_CLASS(HevKrPolyMatchEvent, HevKrEvent)
    HevKrPolyMatchEvent() = default;
    HevKrPolyMatchEvent(int continuityValue, bool flagValue) : continuity(continuityValue), flag(flagValue) {}

    int continuity = 0;  // 0 or 1
    bool flag = false;
};

HEVKR_DECLARE_PLAIN_EVENT(HevKrPolyHarmonizeEvent, HevKrEvent)

class HevKrPolyHarmonizeAnglesEvent : public HevKrEvent {
    HEVKR_DECLARE_CLASS(HevKrPolyHarmonizeAnglesEvent, HevKrEvent)
    HevKrPolyHarmonizeAnglesEvent() = default;
    HevKrPolyHarmonizeAnglesEvent(bool first, bool second) : flag1(first), flag2(second) {}

    bool flag1 = false;
    bool flag2 = false;
};

HEVKR_DECLARE_PLAIN_EVENT(HevKrPolyInvertEvent, HevKrEvent)
HEVKR_DECLARE_PLAIN_EVENT(HevKrPolyInsertPointEvent, HevKrEvent)
HEVKR_DECLARE_PLAIN_EVENT(HevKrPolyRemovePointEvent, HevKrEvent)
HEVKR_DECLARE_PLAIN_EVENT(HevKrPolyInsertKnotEvent, HevKrEvent)

#undef HEVKR_DECLARE_INT_EVENT
#undef HEVKR_DECLARE_BOOL_EVENT
