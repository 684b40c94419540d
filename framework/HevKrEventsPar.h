// Events of parameters, parameter groups and dialog models.
#pragma once

#include "framework/HevKrEvent.h"
#include "framework/HevKrString.h"

class HevKrParUIValue;
class HevKrParUISelInfo;

// Published by a parameter value when one of its attributes changes.
namespace HevKrEventParUIValue {

class UIValueEventBase : public HevKrEvent {
    HEVKR_DECLARE_CLASS_NAMED(UIValueEventBase, HevKrEvent, "HevKrEventParUIValue::UIValueEventBase")
    UIValueEventBase() = default;
    UIValueEventBase(HevKrParUIValue* changedValue, bool changeFlag) : value(changedValue), flag(changeFlag) {}

    HevKrParUIValue* value = nullptr;  // not referenced; may be null
    bool flag = false;
};

// The value is the publishing parameter, the flag the one given with the change.
class ValueChanged : public UIValueEventBase {
    HEVKR_DECLARE_CLASS_NAMED(ValueChanged, UIValueEventBase, "HevKrEventParUIValue::ValueChanged")
    ValueChanged() = default;
    ValueChanged(HevKrParUIValue* changedValue, bool changeFlag) : UIValueEventBase(changedValue, changeFlag) {}
};

HEVKR_DECLARE_PLAIN_EVENT_NAMED(VisibleChanged, UIValueEventBase, "HevKrEventParUIValue::VisibleChanged")
HEVKR_DECLARE_PLAIN_EVENT_NAMED(EnabledChanged, UIValueEventBase, "HevKrEventParUIValue::EnabledChanged")
HEVKR_DECLARE_PLAIN_EVENT_NAMED(MagnitudeChanged, UIValueEventBase, "HevKrEventParUIValue::MagnitudeChanged")
HEVKR_DECLARE_PLAIN_EVENT_NAMED(MinMaxChanged, UIValueEventBase, "HevKrEventParUIValue::MinMaxChanged")
HEVKR_DECLARE_PLAIN_EVENT_NAMED(StepSizeChanged, UIValueEventBase, "HevKrEventParUIValue::StepSizeChanged")

}  // namespace HevKrEventParUIValue

// A parameter's value was modified (also sent by the global options and the
// temporary display data when they change).
class HevKrParModifyEvent : public HevKrEvent {
    HEVKR_DECLARE_CLASS(HevKrParModifyEvent, HevKrEvent)
    HevKrParModifyEvent() = default;
    HevKrParModifyEvent(bool modifyFlag, int modifiedIndex) : flag(modifyFlag), index(modifiedIndex) {}

    bool flag = false;
    int index = -1;  // -1: the whole value
};

HEVKR_DECLARE_PLAIN_EVENT(HevKrParModifyByCopyEvent, HevKrEvent)
HEVKR_DECLARE_PLAIN_EVENT(HevKrParUIChangeAttr, HevKrEvent)
HEVKR_DECLARE_PLAIN_EVENT(HevKrParUIChangeDynAttr, HevKrEvent)
HEVKR_DECLARE_PLAIN_EVENT(HevKrParUIChangeEnable, HevKrEvent)
HEVKR_DECLARE_PLAIN_EVENT(HevKrParUIChangeVariant, HevKrEvent)
HEVKR_DECLARE_PLAIN_EVENT(HevKrParUIChangeVisible, HevKrEvent)
HEVKR_DECLARE_PLAIN_EVENT(HevKrParUISyncModified, HevKrEvent)
HEVKR_DECLARE_PLAIN_EVENT(HevKrParUIEnableOK, HevKrEvent)
HEVKR_DECLARE_PLAIN_EVENT(HevKrParUIEnablePreview, HevKrEvent)

// The group asks for an implicit apply, with a kind and an action text.
class HevKrParUIImplicitApply : public HevKrEvent {
    HEVKR_DECLARE_CLASS(HevKrParUIImplicitApply, HevKrEvent)
    HevKrParUIImplicitApply() = default;
    HevKrParUIImplicitApply(int applyKind, const HevKrWString& actionText) : kind(applyKind), text(actionText) {}

    int kind = 0;
    HevKrWString text;
};

class HevKrParUIImplicitOK : public HevKrParUIImplicitApply {
    HEVKR_DECLARE_CLASS(HevKrParUIImplicitOK, HevKrParUIImplicitApply)
    HevKrParUIImplicitOK() = default;
    HevKrParUIImplicitOK(int applyKind, const HevKrWString& actionText) : HevKrParUIImplicitApply(applyKind, actionText) {}
};

// The parameter's id travels as the publication code.
HEVKR_DECLARE_PLAIN_EVENT(HevKrParUIUpdateDepFromPar, HevKrEvent)

class HevKrParUIUpdateDepFromUI : public HevKrEvent {
    HEVKR_DECLARE_CLASS(HevKrParUIUpdateDepFromUI, HevKrEvent)
    HevKrParUIUpdateDepFromUI() = default;
    HevKrParUIUpdateDepFromUI(int firstValue, int secondValue, bool flagValue)
        : value1(firstValue), value2(secondValue), flag(flagValue) {}

    int value1 = 0;
    int value2 = 0;
    bool flag = false;
};

HEVKR_DECLARE_PLAIN_EVENT(HevKrParUIUpdateOutput, HevKrEvent)
HEVKR_DECLARE_PLAIN_EVENT(HevKrParUIInitSel, HevKrEvent)
HEVKR_DECLARE_PLAIN_EVENT(HevKrParUIInitVisu, HevKrEvent)
HEVKR_DECLARE_PLAIN_EVENT(HevKrParUIInitWB, HevKrEvent)

// An object shown by a display dispatcher is being deleted.
class HevKrParUIDelete : public HevKrEvent {
    HEVKR_DECLARE_CLASS(HevKrParUIDelete, HevKrEvent)
    HevKrParUIDelete() = default;
    explicit HevKrParUIDelete(HevKrBaseUnknown* deleted) : object(deleted) {}

    HevKrRefPtr<HevKrBaseUnknown> object;
};

class HevKrParUICheckShow : public HevKrEvent {
    HEVKR_DECLARE_CLASS(HevKrParUICheckShow, HevKrEvent)
    HevKrParUICheckShow() = default;
    explicit HevKrParUICheckShow(HevKrBaseUnknown* concerned) : object(concerned) {}

    bool flag1 = false;
    bool flag2 = false;
    HevKrRefPtr<HevKrBaseUnknown> object;
};

class HevKrParUIShowHide : public HevKrEvent {
    HEVKR_DECLARE_CLASS(HevKrParUIShowHide, HevKrEvent)
    HevKrParUIShowHide() = default;
    HevKrParUIShowHide(bool firstFlag, bool secondFlag, HevKrBaseUnknown* concerned)
        : flag1(firstFlag), flag2(secondFlag), object(concerned) {}

    bool flag1 = false;
    bool flag2 = false;
    HevKrRefPtr<HevKrBaseUnknown> object;
};

// The UI is to start a selection for the parameter.
class HevKrSelectEvent : public HevKrEvent {
    HEVKR_DECLARE_CLASS(HevKrSelectEvent, HevKrEvent)
    HevKrSelectEvent() = default;
    explicit HevKrSelectEvent(int id) : parameterId(id) {}

    int parameterId = 0;
};

class HevKrUIActivateConversionEvent : public HevKrEvent {
    HEVKR_DECLARE_CLASS(HevKrUIActivateConversionEvent, HevKrEvent)
    HevKrUIActivateConversionEvent() = default;
    explicit HevKrUIActivateConversionEvent(int conversion) : value(conversion) {}

    int value = 0;
};

// Selection events of a selection parameter.
namespace HevKrEventParUISelInfo {

class UISelInfoEventBase : public HevKrEvent {
    HEVKR_DECLARE_CLASS_NAMED(UISelInfoEventBase, HevKrEvent, "HevKrEventParUISelInfo::UISelInfoEventBase")
    UISelInfoEventBase() = default;
    UISelInfoEventBase(HevKrParUISelInfo* selection, HevKrBaseUnknown* concerned)
        : selInfo(selection), object(concerned) {}

    HevKrParUISelInfo* selInfo = nullptr;  // not referenced
    HevKrRefPtr<HevKrBaseUnknown> object;  // may be empty
};

#define HEVKR_SELINFO_EVENT(Class)                                                                         \
    class Class : public UISelInfoEventBase {                                                              \
        HEVKR_DECLARE_CLASS_NAMED(Class, UISelInfoEventBase, "HevKrEventParUISelInfo::" #Class)            \
        Class() = default;                                                                                 \
        Class(HevKrParUISelInfo* selection, HevKrBaseUnknown* concerned)                                   \
            : UISelInfoEventBase(selection, concerned) {}                                                  \
    };

HEVKR_SELINFO_EVENT(BRepAdded)
HEVKR_SELINFO_EVENT(BRepRemoved)
HEVKR_SELINFO_EVENT(BRepSetted)
HEVKR_SELINFO_EVENT(Cleared)

#undef HEVKR_SELINFO_EVENT

}  // namespace HevKrEventParUISelInfo
