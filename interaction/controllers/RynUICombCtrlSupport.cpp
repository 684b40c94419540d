#include "interaction/controllers/RynUICombCtrlSupport.h"

#include "framework/HevKrParList.h"
#include "framework/HevKrParValue.h"
#include "framework/HevKrString.h"

namespace {

// The three components of a colour value; false when the list has no such
// value or it holds fewer than three.
bool RynCombColourValue(HevKrParList* group, const char16_t* name, HevKrRefPtr<HevKrParValue>& out) {
    group->FindValue(HevKrWString(name), out);
    return out && out->GetCount() >= 3;
}

}  // namespace

bool RynSyncCombColour(HevKrParList* group, const char16_t* changedName, const char16_t* drawingColour) {
    if (group == nullptr || changedName == nullptr || drawingColour == nullptr) {
        return false;
    }
    const HevKrWString changed(changedName);
    const bool indColour = changed == HevKrWString(u"IndColor");
    const bool drawing = changed == HevKrWString(drawingColour);
    if (!indColour && !drawing) {
        return false;
    }
    HevKrRefPtr<HevKrParValue> own;
    HevKrRefPtr<HevKrParValue> shown;
    if (!RynCombColourValue(group, u"IndividualColor", own) || !RynCombColourValue(group, drawingColour, shown)) {
        return true;
    }
    if (indColour) {
        if (group->GetBool(HevKrWString(u"IndColor"))) {
            for (int i = 0; i < 3; ++i) {
                group->SetIntAt(HevKrWString(drawingColour), i, own->GetIntAt(i));
            }
        }
        return true;
    }
    for (int i = 0; i < 3; ++i) {
        group->SetIntAt(HevKrWString(u"IndividualColor"), i, shown->GetIntAt(i));
    }
    group->SetBool(HevKrWString(u"IndColor"), true);
    return true;
}
