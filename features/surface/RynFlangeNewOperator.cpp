/*
 * Builds a flange feature from a named parameter list by copying the list into a record, running
 * the topology operator on that record and taking its result back. The list comes from a template
 * registered once in the shared HevKrParFactory, while its tool law is refilled from a default
 * record for each new list. FillRecord reads the entries by the names under which
 * AddTemplateParameters wrote them, so a name or value type has to change on both sides together.
 * Execute then writes the two deviations into the same list.
 */
#include "features/surface/RynFlangeNewOperator.h"

#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrParValue.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "model/features/HevKrParFactory.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/parameters/HevKrParArray.h"
#include "operators/flange/HevKrTopFlangeNewOperator.h"

namespace {

constexpr const char16_t* kFeatureType = u"HevKrFlangeNew";
constexpr const char* kMessageGroup = "ZorFlangeDlgWnd";
constexpr const char16_t* kToolArray = u"FlangeToolParArray";
constexpr const char16_t* kToolParameter = u"FlangeToolChordalParameter";
constexpr const char16_t* kToolLength = u"FlangeToolLength";
constexpr const char16_t* kToolAngle = u"FlangeToolAngle";

// Roles of the entries: written with the feature and part of its change
// test (input), or written and filled by the build (result).
constexpr int kRoleInput = 1;
constexpr int kRoleResult = 2;
// Magnitudes the dialog takes its units from.
constexpr int kNone = 0;
constexpr int kFactor = 3;
constexpr int kLength = 4;
constexpr int kAngle = 5;

// Returns null when the list, the entry or the expected array type is missing. The local reference
// ends with the call, so the caller gets a plain pointer it does not own and may use only while
// the list keeps the array.
HevKrParArray* FindToolArray(const HevKrParList* list) {
    if (list == nullptr) {
        return nullptr;
    }
    HevKrRefPtr<HevKrParBase> child;
    list->FindChild(HevKrWString(kToolArray), child);
    return child && HevKrIsA<HevKrParArray>(child.Get()) ? static_cast<HevKrParArray*>(child.Get()) : nullptr;
}

// The frame's numbers as the adders write them: normal, X axis, origin.
void SetFrameNumbers(const HevKrRefPtr<HevKrParList>& list, const char16_t* name, const Krx3DVector& normal,
                     const Krx3DVector& xAxis, const Krx3DPoint& origin) {
    HevKrRefPtr<HevKrParValue> value;
    list->FindChildValue(HevKrWString(name), value);
    // A missing entry is passed over silently, so a frame has to be added before its numbers are
    // set.
    if (value) {
        // Nine numbers in a fixed order: 0 to 2 normal, 3 to 5 X axis, 6 to 8 origin. Normal (0,
        // 0, 1), X axis (1, 0, 0) and origin (2, 3, 4) are stored as 0, 0, 1, 1, 0, 0, 2, 3, 4.
        value->SetDoubles({normal[0], normal[1], normal[2], xAxis[0], xAxis[1], xAxis[2], origin[0], origin[1],
                           origin[2]});
    }
}

// The entries of the template in their order; the defaults mirror the
// record's.
void AddTemplateParameters(HevKrParFactory& f, const HevKrRefPtr<HevKrParList>& list,
                           const HevKrTopFlangeNewParameter& defaults) {
    // (list, name, role, value, magnitude, enabled, marked, default kept as
    // the reset default)
    auto boolean = [&](const char16_t* name, bool value, bool enabled, bool marked) {
        f.AddBoolParameter(list, name, kRoleInput, value, kNone, enabled, marked, true);
    };
    auto integer = [&](const char16_t* name, int value, bool enabled, bool marked) {
        f.AddIntParameter(list, name, kRoleInput, value, kNone, enabled, marked, true);
    };
    auto dbl = [&](const char16_t* name, int role, double value, int magnitude, bool enabled, bool marked) {
        f.AddDoubleParameter(list, name, role, value, magnitude, enabled, marked, true);
    };

    f.AddFeatureInput(list, u"FlangeCurve", kRoleInput, false, false, false, true);
    f.AddFeatureInput(list, u"SupportSurface", kRoleInput, false, false, false, true);
    f.AddFeatureInput(list, u"TargetSurface", kRoleInput, false, false, false, true);
    const Krx3DDirection frameNormal(defaults.direction);
    const Krx3DDirection frameAxis(Krx3DVector(1.0, 0.0, 0.0));
    // The bound frames start disabled: their 3D tool switches them on.
    f.AddBoundFrame6Parameter(list, u"Direction", kRoleInput, frameNormal, frameAxis, Krx3DPoint(0.0, 0.0, 0.0));
    // The record holds a bool but the list an integer, 1 or 0; FillRecord reads it back with
    // GetInt and takes every non-zero value as true.
    integer(u"BothSides", defaults.bothSides ? 1 : 0, true, false);
    integer(u"BothConnectionMode", defaults.bothConnectionMode, true, false);
    integer(u"BothLengthMode", defaults.bothLengthMode, true, false);
    dbl(u"BothLengthFactor", kRoleInput, defaults.bothLengthFactor, kNone, true, false);
    boolean(u"Circular", defaults.circular, false, true);
    integer(u"CircularMode", defaults.circularMode, false, true);
    dbl(u"CircularRadius", kRoleInput, defaults.circularRadius, kLength, true, true);
    boolean(u"FlangeNormalType", defaults.normalType, true, false);
    boolean(u"SchachtMass", defaults.shaftMeasure, true, false);
    boolean(u"Edge1Extend", defaults.edge1Extend, false, true);
    boolean(u"Edge2Extend", defaults.edge2Extend, false, true);
    dbl(u"Edge1ExtendValue", kRoleInput, defaults.edge1ExtendValue, kFactor, false, true);
    dbl(u"Edge2ExtendValue", kRoleInput, defaults.edge2ExtendValue, kFactor, false, true);
    integer(u"OrderDefMode", defaults.orderMode, true, false);
    boolean(u"AngularCorrection", true, true, false);
    f.AddApproximation(list, kRoleInput, true);
    // Result role, because Execute overwrites this entry and the next after a build; with the
    // input role the build's own output would count in the change test.
    dbl(u"ResultDeviation", kRoleResult, defaults.resultDeviation, kLength, true, false);
    dbl(u"ResultNormalDeviation", kRoleResult, defaults.resultNormalDeviation, kAngle, true, false);
    f.AddOvercrowningParameters(list, kRoleInput);
    integer(u"OvercrowningAdaptAngle", defaults.overcrowningAdaptAngle, true, true);
    f.AddFlangeToolArray(list, kToolArray, kRoleInput);
    f.AddBoundFrame3Parameter(list, u"FlangePos1Tool", kRoleInput);
    f.AddBoundFrame3Parameter(list, u"FlangePos2Tool", kRoleInput);
    // Must follow the two AddBoundFrame3Parameter calls, because SetFrameNumbers finds the frames
    // by name.
    SetFrameNumbers(list, u"FlangePos1Tool", defaults.direction, Krx3DVector(1.0, 0.0, 0.0), Krx3DPoint());
    SetFrameNumbers(list, u"FlangePos2Tool", defaults.direction, Krx3DVector(1.0, 0.0, 0.0), Krx3DPoint());
    dbl(u"Length1", kRoleInput, 5.0, kLength, true, false);
    dbl(u"Length2", kRoleInput, 5.0, kLength, true, false);
    dbl(u"Angle1", kRoleInput, 0.0, kAngle, true, false);
    dbl(u"Angle2", kRoleInput, 0.0, kAngle, true, false);
    f.AddPositionDataParameter(list, u"FlangeBeginPosition", kRoleResult);
    f.AddPositionDataParameter(list, u"FlangeEndPosition", kRoleResult);
}

}  // namespace

RynFlangeNewOperator::RynFlangeNewOperator() = default;
RynFlangeNewOperator::~RynFlangeNewOperator() = default;

HevKrWString RynFlangeNewOperator::GetFeatureType() const { return HevKrWString(kFeatureType); }

// Only the flange curve is demanded; support and target may be empty. References are counted, not
// resolved, so true does not say that the curve can be loaded.
bool RynFlangeNewOperator::HasRequiredInputs() { return GetInputCount(HevKrWString(u"FlangeCurve")) > 0; }

void RynFlangeNewOperator::CreateParameterList(HevKrRefPtr<HevKrParList>& out) {
    out.Reset();
    HevKrParFactory& factory = HevKrParFactory::Instance();
    const HevKrTopFlangeNewParameter defaults;
    const HevKrWString type(kFeatureType);
    // Entered until a template is registered; later calls copy the stored one. A list that could
    // not be created is not registered, so no empty template is left behind.
    if (!factory.HasTemplate(type)) {
        HevKrRefPtr<HevKrParList> list;
        factory.CreateList(list, type, kRoleInput, type, HevKrWString(u"HevKrFeature"));
        if (list) {
            AddTemplateParameters(factory, list, defaults);
            factory.RegisterTemplate(list);
        }
    }
    if (!factory.CreateFromTemplate(type, out) || !out) {
        out.Reset();
        return;
    }
    // Every new list starts with the record's tools, whatever the template's
    // array holds.
    HevKrParArray* tools = FindToolArray(out.Get());
    if (tools == nullptr) {
        return;
    }
    // Clearing first keeps the template's own tools from staying ahead of the defaults added
    // below.
    tools->RemoveElements(true, false);
    // The loop is sized by lawPositions alone, so the default record must hold at least as many
    // lengths and angles.
    const std::size_t count = defaults.lawPositions.size();
    for (std::size_t i = 0; i < count; ++i) {
        tools->AddElement(-1, -1, false);
        HevKrRefPtr<HevKrParList> element;
        // The new element is fetched as the last one, which depends on AddElement placing it at
        // the end: with two tools already there, the third is read at index 3 - 1 = 2.
        if (!tools->GetElement(tools->GetCount() - 1, element) || !element) {
            continue;
        }
        element->SetDouble(HevKrWString(kToolParameter), defaults.lawPositions[i]);
        element->SetDouble(HevKrWString(kToolLength), defaults.lawLengths[i]);
        element->SetDouble(HevKrWString(kToolAngle), defaults.lawAngles[i]);
    }
}

bool RynFlangeNewOperator::ReadToolLaw(std::vector<double>& chordalParameters, std::vector<double>& lengths,
                                       std::vector<double>& angles) const {
    // Cleared before the array is looked up, so a missing array gives three empty vectors and
    // false. In FillRecord this also drops the record's default tools.
    chordalParameters.clear();
    lengths.clear();
    angles.clear();
    HevKrParArray* tools = FindToolArray(GetParameterList());
    if (tools == nullptr) {
        return false;
    }
    for (int i = 0; i < tools->GetCount(); ++i) {
        HevKrRefPtr<HevKrParList> element;
        if (!tools->GetElement(i, element) || !element) {
            // Skipping the element as a whole keeps the three vectors equally long, so that one
            // index means the same tool in each.
            continue;
        }
        chordalParameters.push_back(element->GetDouble(HevKrWString(kToolParameter)));
        lengths.push_back(element->GetDouble(HevKrWString(kToolLength)));
        angles.push_back(element->GetDouble(HevKrWString(kToolAngle)));
    }
    return tools->GetCount() > 1;
}

void RynFlangeNewOperator::FillRecord(HevKrTopFlangeNewParameter& record) {
    GetInputTopObject(record.flangeCurve, HevKrWString(u"FlangeCurve"), false);
    GetInputTopObject(record.supportSurface, HevKrWString(u"SupportSurface"), false);
    GetInputTopObject(record.targetSurface, HevKrWString(u"TargetSurface"), false);
    const HevKrParList* list = GetParameterList();
    // The inputs are set before this test, so without a list the record carries them together with
    // its default values and default tool law.
    if (list == nullptr) {
        return;
    }
    {
        HevKrParValueAccess frame(list, HevKrWString(u"Direction"));
        const KrxMatPlane plane = frame.GetPlane();
        Krx3DVector normal;
        plane.GetNormal(normal);
        // Only the normal of the frame reaches the record; its origin and X axis are not passed
        // on.
        record.direction = normal;
    }
    auto i = [list](const char16_t* name) { return list->GetInt(HevKrWString(name)); };
    auto d = [list](const char16_t* name) { return list->GetDouble(HevKrWString(name)); };
    auto b = [list](const char16_t* name) { return list->GetBool(HevKrWString(name)); };
    record.bothSides = i(u"BothSides") != 0;
    record.bothConnectionMode = i(u"BothConnectionMode");
    record.bothLengthMode = i(u"BothLengthMode");
    record.bothLengthFactor = d(u"BothLengthFactor");
    record.circular = b(u"Circular");
    record.circularMode = i(u"CircularMode");
    record.circularRadius = d(u"CircularRadius");
    record.normalType = b(u"FlangeNormalType");
    record.shaftMeasure = b(u"SchachtMass");
    record.edge1Extend = b(u"Edge1Extend");
    record.edge2Extend = b(u"Edge2Extend");
    record.edge1ExtendValue = d(u"Edge1ExtendValue");
    record.edge2ExtendValue = d(u"Edge2ExtendValue");
    record.orderMode = i(u"OrderDefMode");
    record.approximationOrder = i(u"ApproxOrder");
    record.approximationTolerance = d(u"ApproxTolerance");
    record.normalTolerance = d(u"NormalTolerance");
    record.segmentTolerance = d(u"SegmentTolerance");
    // A law of fewer than two tools goes to the topology operator as it is:
    // the flange computation decides what it can make of it.
    ReadToolLaw(record.lawPositions, record.lawLengths, record.lawAngles);
    record.overcrowning = b(u"OvercrowningChecked");
    record.overcrowningLength1 = d(u"OvercrowningLength");
    record.overcrowningLength2 = d(u"OvercrowningLength2");
    record.overcrowningType = i(u"OvercrowningType");
    record.overcrowningAdaptAngle = i(u"OvercrowningAdaptAngle");
}

int RynFlangeNewOperator::Execute(int /*mode*/) {
    auto record = HevKrMakeRef<HevKrTopFlangeNewParameter>();
    FillRecord(*record);
    auto flange = HevKrMakeRef<HevKrTopFlangeNewOperator>();
    const int code = flange->Run(*record);
    // Both codes end the build before SetResult and ClearChanged, so this path does not clear the
    // list's changed state either. Every other code is taken as a build with a result.
    if (code == 3 || code == 4) {
        // The earlier result and its values stay: nothing of the feature is
        // lost by a build that could not be made.
        PostErrorMessage("NoResult", kMessageGroup, 3);
        return code;
    }
    SetResult(record->result);
    if (HevKrParList* list = GetParameterList()) {
        list->SetDouble(HevKrWString(u"ResultDeviation"), record->resultDeviation);
        list->SetDouble(HevKrWString(u"ResultNormalDeviation"), record->resultNormalDeviation);
        // Comes after the two writes, so that marks they leave on the list are cleared too and the
        // build's own output does not look like a new change.
        list->ClearChanged();
    }
    return code;
}
