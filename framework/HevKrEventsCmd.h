// Events of dialogs, commands, context menus, handles, views, the
// construction-plane tools and the control-point modelling tools.
#pragma once

#include <cstdint>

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
//
// Change reports an unbound tool publishes to its array carry the state of
// the edit (0 none, 1 drag start, 2 drag step, 3 drag end) and the modifier
// bits (1 Ctrl, 2 Shift).

class HevKrMeshChangeEvent : public HevKrEvent {
    HEVKR_DECLARE_CLASS(HevKrMeshChangeEvent, HevKrEvent)
    HevKrMeshChangeEvent() = default;
    HevKrMeshChangeEvent(std::int32_t stateValue, std::uint32_t modifierBits, bool endPoint)
        : state(stateValue), modifiers(modifierBits), endPointSelected(endPoint) {}

    std::int32_t state = 0;
    std::uint32_t modifiers = 0;
    // The polygon's point handle holds its first or last point.
    bool endPointSelected = false;
};

// A segment order label's choice changed.
class HevKrMeshOrderChangeEvent : public HevKrEvent {
    HEVKR_DECLARE_CLASS(HevKrMeshOrderChangeEvent, HevKrEvent)
    HevKrMeshOrderChangeEvent() = default;

    std::int32_t state = 0;
    std::uint32_t modifiers = 0;
    bool alongU = false;
    std::int32_t segment = -1;
    std::int32_t order = -1;
};

// A drag step of an extrapolation handle: the net side (0 U start, 1 V end,
// 2 U end, 3 V start; a polygon 0 start, 1 end) and the handle's position.
class HevKrMeshExtrapolateEvent : public HevKrEvent {
    HEVKR_DECLARE_CLASS(HevKrMeshExtrapolateEvent, HevKrEvent)
    HevKrMeshExtrapolateEvent() = default;
    HevKrMeshExtrapolateEvent(std::int32_t stateValue, std::uint32_t modifierBits, std::int32_t sideValue)
        : state(stateValue), modifiers(modifierBits), side(sideValue) {}

    std::int32_t state = 0;
    std::uint32_t modifiers = 0;
    std::int32_t side = -1;
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

// The end of a drag of a fix label: the listener reads the counts from the
// tool.
class HevKrMeshFixAreaEvent : public HevKrEvent {
    HEVKR_DECLARE_CLASS(HevKrMeshFixAreaEvent, HevKrEvent)
    HevKrMeshFixAreaEvent() = default;
    HevKrMeshFixAreaEvent(std::int32_t stateValue, std::uint32_t modifierBits)
        : state(stateValue), modifiers(modifierBits) {}

    std::int32_t state = 0;
    std::uint32_t modifiers = 0;
};

HEVKR_DECLARE_PLAIN_EVENT(HevKrMeshRequestNormalsEvent, HevKrEvent)
HEVKR_DECLARE_PLAIN_EVENT(HevKrMeshRequestDirectionEvent, HevKrEvent)

// A boundary line (side given) or boundary point (row and column) of the
// requester to be matched to a neighbour; mode 1 with tangent continuity.
class HevKrMeshRequestMatchEvent : public HevKrEvent {
    HEVKR_DECLARE_CLASS(HevKrMeshRequestMatchEvent, HevKrEvent)
    HevKrMeshRequestMatchEvent() = default;

    std::int32_t side = -1;
    std::int32_t row = 0;
    std::int32_t column = 0;
    std::int32_t mode = 0;
    bool sideGiven = false;
    bool both = false;
};

HEVKR_DECLARE_INT_EVENT(HevKrMeshPlaneAdjustEvent, mode)
HEVKR_DECLARE_BOOL_EVENT(HevKrMeshPlaneFixEvent, fix)
HEVKR_DECLARE_INT_EVENT(HevKrMarkerSymbolEvent, symbol)

class HevKrMeshMatchEvent : public HevKrEvent {
    HEVKR_DECLARE_CLASS(HevKrMeshMatchEvent, HevKrEvent)
    HevKrMeshMatchEvent() = default;
    HevKrMeshMatchEvent(bool activeValue, std::int32_t tangent, bool bothSides)
        : active(activeValue), withTangent(tangent), both(bothSides) {}

    bool active = false;
    std::int32_t withTangent = 0;  // 0 or 1
    bool both = false;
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
    HevKrMeshAlignCompassEvent(bool row, bool plane, bool points) : toRow(row), toPlane(plane), toPoints(points) {}

    bool toRow = false;
    bool toPlane = false;
    bool toPoints = false;
};

HEVKR_DECLARE_PLAIN_EVENT(HevKrMeshSaveSymmetryPlaneEvent, HevKrEvent)

class HevKrPolyRequestMatchEvent : public HevKrEvent {
    HEVKR_DECLARE_CLASS(HevKrPolyRequestMatchEvent, HevKrEvent)
    HevKrPolyRequestMatchEvent() = default;
    HevKrPolyRequestMatchEvent(std::int32_t endValue, std::int32_t modeValue, bool both)
        : end(endValue), mode(modeValue), bothEnds(both) {}

    std::int32_t end = 0;  // 0 start, 1 end
    std::int32_t mode = 0;
    bool bothEnds = false;
};

HEVKR_DECLARE_BOOL_EVENT(HevKrPolyForce3DEvent, force3D)
HEVKR_DECLARE_PLAIN_EVENT(HevKrPolySaveSymmetryPlaneEvent, HevKrEvent)

class HevKrPolyAlignCompassEvent : public HevKrEvent {
    HEVKR_DECLARE_CLASS(HevKrPolyAlignCompassEvent, HevKrEvent)
    HevKrPolyAlignCompassEvent() = default;
    HevKrPolyAlignCompassEvent(bool row, bool plane) : toRow(row), toPlane(plane) {}

    bool toRow = false;
    bool toPlane = false;
};

class HevKrPolyMatchEvent : public HevKrEvent {
    HEVKR_DECLARE_CLASS(HevKrPolyMatchEvent, HevKrEvent)
    HevKrPolyMatchEvent() = default;
    HevKrPolyMatchEvent(std::int32_t tangent, bool both) : withTangent(tangent), bothEnds(both) {}

    std::int32_t withTangent = 0;  // 0 or 1
    bool bothEnds = false;
};

HEVKR_DECLARE_PLAIN_EVENT(HevKrPolyHarmonizeEvent, HevKrEvent)

class HevKrPolyHarmonizeAnglesEvent : public HevKrEvent {
    HEVKR_DECLARE_CLASS(HevKrPolyHarmonizeAnglesEvent, HevKrEvent)
    HevKrPolyHarmonizeAnglesEvent() = default;
    HevKrPolyHarmonizeAnglesEvent(bool anglesValue, bool monotone) : angles(anglesValue), monotoneCurvature(monotone) {}

    bool angles = false;
    bool monotoneCurvature = false;
};

HEVKR_DECLARE_PLAIN_EVENT(HevKrPolyInvertEvent, HevKrEvent)
HEVKR_DECLARE_PLAIN_EVENT(HevKrPolyInsertPointEvent, HevKrEvent)
HEVKR_DECLARE_PLAIN_EVENT(HevKrPolyRemovePointEvent, HevKrEvent)
HEVKR_DECLARE_PLAIN_EVENT(HevKrPolyInsertKnotEvent, HevKrEvent)

#undef HEVKR_DECLARE_INT_EVENT
#undef HEVKR_DECLARE_BOOL_EVENT
