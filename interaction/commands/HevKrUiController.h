// Three switches of the user interface as a whole, kept as a parameter group
// so that readers fetch them by name and subscribe to their changes:
// "DragActionEnabled" (false), "OrvaneUiIsRunning" (false) and
// "ParametricEnabled" (true). The group is closed for additions.
#pragma once

#include "framework/HevKrEventSubscriber.h"
#include "framework/HevKrParValue.h"
#include "framework/HevKrString.h"

class HevKrParUI;

class HevKrUiController : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(HevKrUiController, HevKrEventSubscriber)
    ~HevKrUiController() override;

    // The process-wide controller, made on first use.
    static HevKrUiController& GetInstance();

    // The group "UiController".
    HevKrRefPtr<HevKrParUI> GetParameterList() const;
    // The named switch; empty when the group has none of that name.
    HevKrRefPtr<HevKrParValue> GetValue(const HevKrWString& name) const;

private:
    HevKrUiController();
    void CreateParameters();
    HevKrRefPtr<HevKrParUI> m_group;
};
