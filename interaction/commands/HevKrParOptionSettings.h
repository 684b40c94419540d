// Copies the current values of global options into the option-bound values
// of a parameter list, when a dialog is set up. A value is option-bound when
// its option link flag is set; its option link name is the option's key
// (HevKrParUIValue).
#pragma once

#include "framework/HevKrBaseUnknown.h"

class HevKrParList;
class HevKrParUIValue;

class HevKrParOptionSettings : public HevKrBaseUnknown {
public:
    explicit HevKrParOptionSettings(const HevKrRefPtr<HevKrParList>& list);
    ~HevKrParOptionSettings() override;

    // Copies nothing.
    virtual HevKrParOptionSettings& operator=(const HevKrParOptionSettings&) { return *this; }

    // Loads every option-bound value of the list and of its sub-lists, depth
    // first; nothing without a list.
    void LoadOptions();
    // Loads one value from the option its key names: bool, int, double and
    // int and double list options are copied through the value's setters;
    // other kinds and missing options leave it unchanged.
    void LoadOption(HevKrParUIValue& value);

private:
    void LoadList(const HevKrParList& list);
    HevKrRefPtr<HevKrParList> m_list;
};
