#include "interaction/controllers/RynSectionCtrlSupport.h"

#include "model/features/HevKrClipPlaneFeature.h"
#include "model/features/HevKrParValueAccess.h"

namespace RynSectionCtrlRules {

const char16_t* FactorOfMode(int mode, double* step) {
    double s = 0.0;
    const char16_t* name = nullptr;
    switch (mode) {
        case 0: name = u"CurvatureScalingFactor"; s = 1000.0; break;
        case 1: name = u"RadiusScalingFactor"; s = 0.01; break;
        case 2: name = u"ScanScaling"; s = 1.0; break;
        default: break;
    }
    if (step != nullptr) {
        *step = s;
    }
    return name;
}

HevKrParUIValue* UIValue(HevKrParUI& group, const char16_t* name) {
    return dynamic_cast<HevKrParUIValue*>(group.FindParameter(HevKrWString(name)).Get());
}

bool GetBool(HevKrParUI& group, const char16_t* name) { return group.GetBool(HevKrWString(name)); }

void SetBool(HevKrParUI& group, const char16_t* name, bool value) {
    if (group.FindParameter(HevKrWString(name)) && group.GetBool(HevKrWString(name)) != value) {
        group.SetBool(HevKrWString(name), value);
    }
}

int GetInt(HevKrParUI& group, const char16_t* name) { return group.GetInt(HevKrWString(name)); }

void SetInt(HevKrParUI& group, const char16_t* name, int value) {
    if (group.FindParameter(HevKrWString(name)) && group.GetInt(HevKrWString(name)) != value) {
        group.SetInt(HevKrWString(name), value);
    }
}

double GetDouble(HevKrParUI& group, const char16_t* name) { return group.GetDouble(HevKrWString(name)); }

void SetDouble(HevKrParUI& group, const char16_t* name, double value) {
    if (group.FindParameter(HevKrWString(name))) {
        group.SetDouble(HevKrWString(name), value);
    }
}

void SetEnabled(HevKrParUI& group, const char16_t* name, bool enabled) {
    if (HevKrParUIValue* value = UIValue(group, name)) {
        value->SetEnabled(enabled);
    }
}

void SetVisible(HevKrParUI& group, const char16_t* name, bool visible) {
    if (HevKrParUIValue* value = UIValue(group, name)) {
        value->SetVisible(visible);
    }
}

bool ApplyScalingRule(HevKrParUI& group) {
    double step = 0.0;
    const char16_t* factor = FactorOfMode(GetInt(group, u"AddOnMode"), &step);
    HevKrParUIValue* scaling = UIValue(group, u"ScalingFactor");
    if (factor == nullptr || scaling == nullptr || !group.FindParameter(HevKrWString(factor))) {
        return false;
    }
    scaling->SetDouble(GetDouble(group, factor));
    scaling->SetStepSize(step);
    return true;
}

void StoreScalingFactor(HevKrParUI& group) {
    if (const char16_t* factor = FactorOfMode(GetInt(group, u"AddOnMode"))) {
        SetDouble(group, factor, GetDouble(group, u"ScalingFactor"));
    }
}

void UpdateAddOnEnabled(HevKrParUI& group) { SetEnabled(group, u"AddOnMode", GetBool(group, u"ShowAddOn")); }

void UpdateClipping(HevKrParUI& group) {
    HevKrClipPlaneFeature& clip = HevKrClipPlaneFeature::Instance();
    clip.Disable();
    if (GetBool(group, u"Clipping")) {
        clip.SetPlane(GetFrame(group));
        clip.Enable();
    }
}

KrxMatPlane GetFrame(HevKrParUI& group) { return HevKrParValueAccess(&group, HevKrWString(u"Direction")).GetPlane(); }

void SetFrame(HevKrParUI& group, const KrxMatPlane& plane) {
    HevKrParValueAccess access(&group, HevKrWString(u"Direction"));
    access.SetPlane(plane);
}

}  // namespace RynSectionCtrlRules
