// The choices of one direction or normal value of a dialog, as a small
// parameter group named after the value with the suffix "GeoCtl" (for
// example "DirectionGeoCtl"). The controller adds the group to its dialog
// group; the direction choosers (the 3D direction tool's context menu, the
// Qt selection widget) bind to its values by name. For a choice value only
// its change counts: every change made through a chooser chooses it.
#pragma once

#include "framework/HevKrEventSubscriber.h"
#include "framework/HevKrString.h"

class HevKrParUI;

class HevKrGeoSelControl : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(HevKrGeoSelControl, HevKrEventSubscriber)

    // Builds the group of that name with its sixteen values, closed for
    // additions.
    explicit HevKrGeoSelControl(const HevKrWString& name);
    ~HevKrGeoSelControl() override;
    HevKrGeoSelControl(const HevKrGeoSelControl&) = delete;
    HevKrGeoSelControl& operator=(const HevKrGeoSelControl&) = delete;

    HevKrParUI* GetParameterList() const { return m_group.Get(); }

private:
    HevKrRefPtr<HevKrParUI> m_group;
};
