// Events of the model: sent on the process-wide model event handler by the
// model access, its transactions and the operators.
#pragma once

#include "framework/HevKrEvent.h"
#include "framework/HevKrString.h"

// Base of the model events.
HEVKR_DECLARE_PLAIN_EVENT(HevKrModelEvent, HevKrEvent)

// Information about an interrupted transaction.
class HevKrInterruptInfoEvent : public HevKrModelEvent {
    HEVKR_DECLARE_CLASS(HevKrInterruptInfoEvent, HevKrModelEvent)
    HevKrInterruptInfoEvent() = default;
    HevKrInterruptInfoEvent(const HevKrString& firstText, const HevKrString& secondText, bool firstFlag,
                            bool secondFlag)
        : text1(firstText), text2(secondText), flag1(firstFlag), flag2(secondFlag) {}

    HevKrString text1;
    HevKrString text2;
    bool flag1 = false;
    bool flag2 = false;
};

// Information for the crash recovery of a transaction.
class HevKrRecoveryInfoEvent : public HevKrModelEvent {
    HEVKR_DECLARE_CLASS(HevKrRecoveryInfoEvent, HevKrModelEvent)
    HevKrRecoveryInfoEvent() = default;
    HevKrRecoveryInfoEvent(const HevKrString& firstText, const HevKrString& secondText, bool flagValue)
        : text1(firstText), text2(secondText), flag(flagValue) {}

    HevKrString text1;
    HevKrString text2;
    bool flag = false;
};

// A feature-creating command (its action name and a flag).
class HevKrCreateFeatCmdEvent : public HevKrEvent {
    HEVKR_DECLARE_CLASS(HevKrCreateFeatCmdEvent, HevKrEvent)
    HevKrCreateFeatCmdEvent() = default;
    HevKrCreateFeatCmdEvent(const HevKrString& actionName, bool flagValue) : text(actionName), flag(flagValue) {}

    HevKrString text;
    bool flag = false;
};

// One step of a long computation.
class HevKrStepEvent : public HevKrEvent {
    HEVKR_DECLARE_CLASS(HevKrStepEvent, HevKrEvent)
    HevKrStepEvent() = default;
    explicit HevKrStepEvent(int stepValue) : step(stepValue) {}

    int step = 0;
};

// Closing of a part.
class HevKrPartClose : public HevKrEvent {
    HEVKR_DECLARE_CLASS(HevKrPartClose, HevKrEvent)
    HevKrPartClose() = default;
    explicit HevKrPartClose(HevKrBaseUnknown* closed) : object(closed) {}

    HevKrRefPtr<HevKrBaseUnknown> object;
};
