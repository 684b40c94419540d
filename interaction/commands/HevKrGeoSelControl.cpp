/*
 * Builds a parameter group from a fixed table of names, kinds and starting states. The constructor
 * makes one value per row, adds it to the group and then locks the group, which the object holds
 * for its lifetime.
 */
#include "interaction/commands/HevKrGeoSelControl.h"

#include "framework/HevKrParUIValue.h"
#include "model/parameters/HevKrParUI.h"

namespace {

struct Choice {
    const char16_t* name;
    int kind;
    // Read only for Bool rows.
    bool initial;
};

// In the order the choosers expect them.
constexpr Choice kChoices[] = {
    {u"Grid", HevKrParKindBool, false},    {u"SetX", HevKrParKindBool, true},
    {u"SetY", HevKrParKindBool, true},     {u"SetZ", HevKrParKindBool, true},
    {u"SetC", HevKrParKindBool, true},     {u"SetV", HevKrParKindBool, true},
    {u"SetCPlane", HevKrParKindBool, true}, {u"SetAX", HevKrParKindBool, true},
    {u"SetAY", HevKrParKindBool, true},    {u"SetAZ", HevKrParKindBool, true},
    {u"SetNormal", HevKrParKindBool, true}, {u"VDep", HevKrParKindBool, false},
    {u"LightManip", HevKrParKindBool, false}, {u"Custom", HevKrParKindInt, false},
    {u"EditComponents", HevKrParKindBool, true}, {u"IsNormal", HevKrParKindBool, false},
};

}  // namespace

HevKrGeoSelControl::HevKrGeoSelControl(const HevKrWString& name) {
    auto group = HevKrRefPtr<HevKrParUI>::Adopt(new HevKrParUI(name.GetData(), name.GetLength(), HevKrParKindList, true));
    for (const Choice& c : kChoices) {
        auto value = HevKrMakeRef<HevKrParUIValue>(HevKrWString(c.name), c.kind, true);
        group->AddParameter(value);
        // The Int row, "Custom", gets no starting value here and keeps what its constructor gave
        // it.
        if (c.kind == HevKrParKindBool) {
            value->SetBool(c.initial);
        }
    }
    // Locking must follow the loop, since a locked group takes no more values.
    group->Lock();
    m_group = group;
}

HevKrGeoSelControl::~HevKrGeoSelControl() = default;
