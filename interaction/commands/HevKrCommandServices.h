// Host services the commands call that come with the host's display and view
// services: the visibility of a feature's result object and the view
// controller's curve and surface display. Each is a facade over an
// implementation that the host installs (tests install doubles); without
// one the facades answer neutrally: the visibility query fails, the setters
// and the view calls do nothing.
#pragma once

#include <functional>
#include <memory>

#include "framework/HevKrBaseUnknown.h"
#include "interaction/commands/HevKrViewController.h"

class HevKrFeatureInfo;

// The host side of a feature display: one per result reference.
class HevKrFeatDispPropertiesImpl {
public:
    virtual ~HevKrFeatDispPropertiesImpl() = default;
    // False when the host object does not exist; else true with its
    // visibility written.
    virtual bool IsVisible(bool& visible, int flag) = 0;
    virtual void SetVisible(bool visible) = 0;
    // Sets the visibility through the host document and answers its result
    // (false without a host object); the default answers true.
    virtual bool SetVisibleChecked(bool visible) {
        SetVisible(visible);
        return true;
    }
};

// How a feature's host object is displayed. Only the visibility acts; the
// other properties answer fixed values that callers rely on.
class HevKrFeatDispProperties : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrFeatDispProperties, HevKrBaseUnknown)
    using Maker = std::function<std::unique_ptr<HevKrFeatDispPropertiesImpl>(const HevKrRefPtr<HevKrFeatureInfo>&)>;

    // Over the reference (an empty one answers neutrally).
    explicit HevKrFeatDispProperties(const HevKrRefPtr<HevKrFeatureInfo>& reference);
    ~HevKrFeatDispProperties() override;

    // With a host object: its visible attribute into visible, true; else
    // false with visible unchanged.
    bool GetVisible(bool& visible, int flag = 0);
    bool IsVisible(bool& visible, int flag = 0) { return GetVisible(visible, flag); }
    // Through the host document also when the value is the same; the
    // document's answer, false without a host object.
    bool SetVisible(bool visible);
    // No effect: true.
    bool TakeFrom(const HevKrFeatDispProperties& other);
    // No effect: false, value unchanged.
    bool GetDisplayValue(int& value);
    bool SetDisplayValue(int value, int a, int b);

    // Installs the host's maker (an empty one removes it).
    static void SetMaker(Maker maker);

private:
    std::unique_ptr<HevKrFeatDispPropertiesImpl> m_impl;
};

// The view controller lives in HevKrViewController.h.
