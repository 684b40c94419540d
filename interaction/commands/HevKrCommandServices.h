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
};

class HevKrFeatDispProperties {
public:
    using Maker = std::function<std::unique_ptr<HevKrFeatDispPropertiesImpl>(const HevKrRefPtr<HevKrFeatureInfo>&)>;

    // Over the reference (an empty one answers neutrally).
    explicit HevKrFeatDispProperties(const HevKrRefPtr<HevKrFeatureInfo>& reference);

    bool IsVisible(bool& visible, int flag = 0);
    void SetVisible(bool visible);

    // Installs the host's maker (an empty one removes it).
    static void SetMaker(Maker maker);

private:
    std::unique_ptr<HevKrFeatDispPropertiesImpl> m_impl;
};

// The view controller lives in HevKrViewController.h.
