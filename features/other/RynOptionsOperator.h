// The operator behind the options dialog. It builds nothing: its parameter
// list ("RynOptions") holds the values the dialog shows for the system-wide
// settings (tolerances, creation and update modes, fading, the gumball,
// dynamic navigation, the radial menus and the keyboard commands), and the
// options controller keeps each of them in step with its global option.
// The options command always makes a new one.
#pragma once

#include <vector>

#include "framework/HevKrString.h"
#include "model/features/HevKrDatumOperator.h"

class HevKrParFactory;

class RynOptionsOperator : public HevKrDatumOperator {
    HEVKR_DECLARE_CLASS(RynOptionsOperator, HevKrDatumOperator)

public:
    RynOptionsOperator();
    ~RynOptionsOperator() override;

    // ---- overrides, in slot order
    // The template is registered on first use; out gets a copy.
    void CreateParameterList(HevKrRefPtr<HevKrParList>& out) override;
    int Execute(int mode) override;
    // Always true: the options need no input.
    bool HasRequiredInputs() override;
    // "RynOptions".
    HevKrWString GetFeatureType() const override;

    // The host's current display colours into the global colour options
    // that follow a host colour (the backgrounds of the two display modes),
    // so that the options dialog shows what the host shows.
    void UpdateGlobalColors();

    // The names of the template, in template order.
    static const std::vector<const char16_t*>& GetParameterNames();

private:
    static void AddTemplateParameters(HevKrParFactory& factory, const HevKrRefPtr<HevKrParList>& list);
};
