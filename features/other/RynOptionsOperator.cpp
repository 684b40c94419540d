/*
 * Registers the options template and hands out parameter lists made from it. The constructor asks
 * for a list it then drops, so the template exists as soon as one operator does.
 * AddTemplateParameters gives each value its kind, default and magnitude, while kNames repeats the
 * names for callers that walk over them, and the two must agree. Execute has no work to do and
 * reports 0. UpdateGlobalColors touches no parameter and goes straight to the display attributes.
 */
#include "features/other/RynOptionsOperator.h"

#include <iterator>

#include "framework/HevKrParList.h"
#include "model/document/HevKrDisplayManagerAttributes.h"
#include "model/features/HevKrParFactory.h"

namespace {

constexpr int kStored = 1;  // every value is written with the document
// Magnitudes of the number fields.
constexpr int kNone = 0;
constexpr int kLength = 4;
constexpr int kAngle = 5;
constexpr int kPercent = 6;
constexpr int kTime = 7;

// The same 35 names in the same order as in AddTemplateParameters. Nothing checks this: a
// parameter added there but not here would be in the list, yet missing from what GetParameterNames
// returns.
const char16_t* const kNames[] = {
    u"ToleranceG0",       u"ToleranceG1",          u"ToleranceG2",
    u"ToleranceG3",       u"MinimumWidth",         u"CreateDatum",
    u"WorkingMethod",     u"BezierMode",           u"Disassemble",
    u"UpdateAutomatic",   u"DynamicUpdate",        u"AutomaticMode",
    u"UpdateAlert",       u"AlertMode",            u"MultipleSelection",
    u"Fading",            u"FadingMinimum",        u"GumballSize",
    u"AllApply",          u"DynamicNavigation",    u"DynamicNavigationMin",
    u"DynamicNavigationMax", u"DynamicNavigationRange", u"OptionsCategory",
    u"RadialMenuOnFly",   u"ResetRadialMenuItems", u"RadialMenuDrawDelay",
    u"RadialMenuStartHidden", u"ResetFunctionKeyItems", u"RadialMenuCommands1",
    u"RadialMenuCommands2", u"RadialMenuCommands3", u"KeyboardCommandsModifierNone",
    u"KeyboardCommandsModifierCtrl", u"KeyboardCommandsModifierShiftCtrl",
};

HevKrWString W(const char16_t* text) { return HevKrWString(text); }

}  // namespace

RynOptionsOperator::RynOptionsOperator() {
    // Makes sure the template exists.
    HevKrRefPtr<HevKrParList> list;
    CreateParameterList(list);
}

RynOptionsOperator::~RynOptionsOperator() = default;

const std::vector<const char16_t*>& RynOptionsOperator::GetParameterNames() {
    // Built once, on the first call, and shared after that, so the returned reference stays good
    // between calls. The vector holds pointers to string literals, not copies.
    static const std::vector<const char16_t*> names(std::begin(kNames), std::end(kNames));
    return names;
}

// Passed as a callback to CreateFromFeatureTemplate. A new option needs a line here and its name
// at the same place in kNames.
void RynOptionsOperator::AddTemplateParameters(HevKrParFactory& f, const HevKrRefPtr<HevKrParList>& list) {
    f.AddDoubleParameter(list, W(u"ToleranceG0"), kStored, 0.01, kLength);
    // Angles are in radians: 0.5 * pi / 180 = 0.0087266, so G1 starts at half a degree.
    // ToleranceG3 below starts at 1 * pi / 180 = 0.0174533, one degree.
    f.AddDoubleParameter(list, W(u"ToleranceG1"), kStored, 0.008726646259971648, kAngle);
    f.AddDoubleParameter(list, W(u"ToleranceG2"), kStored, 1.0, kPercent);
    f.AddDoubleParameter(list, W(u"ToleranceG3"), kStored, 0.017453292519943295, kAngle);
    f.AddDoubleParameter(list, W(u"MinimumWidth"), kStored, 1.0, kLength);
    f.AddBoolParameter(list, W(u"CreateDatum"), kStored, false);
    f.AddIntParameter(list, W(u"WorkingMethod"), kStored, 0);
    f.AddBoolParameter(list, W(u"BezierMode"), kStored, false);
    f.AddBoolParameter(list, W(u"Disassemble"), kStored, false);
    f.AddBoolParameter(list, W(u"UpdateAutomatic"), kStored, false);
    f.AddBoolParameter(list, W(u"DynamicUpdate"), kStored, false);
    f.AddIntParameter(list, W(u"AutomaticMode"), kStored, 0);
    f.AddBoolParameter(list, W(u"UpdateAlert"), kStored, false);
    f.AddIntParameter(list, W(u"AlertMode"), kStored, 0);
    f.AddBoolParameter(list, W(u"MultipleSelection"), kStored, false);
    f.AddBoolParameter(list, W(u"Fading"), kStored, false);
    f.AddDoubleParameter(list, W(u"FadingMinimum"), kStored, 0.1, kNone);
    f.AddDoubleParameter(list, W(u"GumballSize"), kStored, 25.0, kLength);
    f.AddBoolParameter(list, W(u"AllApply"), kStored, false);
    f.AddBoolParameter(list, W(u"DynamicNavigation"), kStored, false);
    f.AddDoubleParameter(list, W(u"DynamicNavigationMin"), kStored, 0.1, kNone);
    f.AddDoubleParameter(list, W(u"DynamicNavigationMax"), kStored, 2.0, kNone);
    f.AddDoubleParameter(list, W(u"DynamicNavigationRange"), kStored, 20.0, kNone);
    f.AddIntParameter(list, W(u"OptionsCategory"), kStored, 0);
    f.AddBoolParameter(list, W(u"RadialMenuOnFly"), kStored, false);
    f.AddBoolParameter(list, W(u"ResetRadialMenuItems"), kStored, false);
    f.AddDoubleParameter(list, W(u"RadialMenuDrawDelay"), kStored, 2.0, kTime);
    f.AddBoolParameter(list, W(u"RadialMenuStartHidden"), kStored, false);
    f.AddBoolParameter(list, W(u"ResetFunctionKeyItems"), kStored, false);
    // These six take a name and a storage kind but no default value, unlike the parameters above.
    for (const char16_t* name : {u"RadialMenuCommands1", u"RadialMenuCommands2", u"RadialMenuCommands3",
                                 u"KeyboardCommandsModifierNone", u"KeyboardCommandsModifierCtrl",
                                 u"KeyboardCommandsModifierShiftCtrl"}) {
        f.AddStringListParameter(list, W(name), kStored);
    }
}

void RynOptionsOperator::CreateParameterList(HevKrRefPtr<HevKrParList>& out) {
    HevKrParFactory::Instance().CreateFromFeatureTemplate(GetFeatureType(), AddTemplateParameters, out);
}

// Reports success whatever the mode, without setting a result.
int RynOptionsOperator::Execute(int /*mode*/) { return 0; }

bool RynOptionsOperator::HasRequiredInputs() { return true; }

// Also the key under which CreateParameterList finds the template, so both change together.
HevKrWString RynOptionsOperator::GetFeatureType() const { return HevKrWString(u"RynOptions"); }

void RynOptionsOperator::UpdateGlobalColors() {
    HevKrDisplayManagerAttributes::GetInstance().ExportBackgroundColors();
}
