// The settings a direction context menu reads from its dialog's geometry
// group, as a dialog holds them before the user picks anything: every switch
// off and no custom direction.
#pragma once

#include "framework/HevKrParList.h"
#include "framework/HevKrParUIValue.h"

inline void AddDirectionContextSettings(HevKrParList* geo) {
    const char16_t* bools[] = {u"Grid", u"SetX", u"SetY", u"SetZ", u"SetC", u"SetV", u"SetCPlane", u"SetAX",
                               u"SetAY", u"SetAZ", u"SetNormal", u"IsNormal", u"VDep", u"LightManip",
                               u"EditComponents"};
    for (const char16_t* name : bools) {
        auto v = HevKrMakeRef<HevKrParUIValue>(HevKrWString(name), HevKrParKindBool);
        v->SetBool(false);
        geo->AddParameter(v);
    }
    auto custom = HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"Custom"), HevKrParKindInt);
    custom->SetInt(-1);
    geo->AddParameter(custom);
}
