/*
 * Builds and serves the dialog group of the surface blend command: the operator's parameters are
 * linked into it, dialog-only values are added, and limits, colours and selection inputs are set
 * on top. The constructor runs BuildGroup, which does all of this in one fixed sequence. The
 * helpers look parameters up by name in Group() and do nothing, or return a neutral result, when
 * the name or the group is absent. A value must therefore be in the group before its limits,
 * option link or visibility are set, or the setting is silently lost. RefreshToolColours works
 * mainly on the references BuildGroup caches per corner, so it needs those filled first.
 */
#include "interaction/controllers/RynUIBlendCtrl.h"

#include <cmath>
#include <iterator>
#include <limits>

#include "features/surface/RynBlendOperator.h"
#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/commands/HevKrParameterVariantControl.h"
#include "interaction/controllers/RynUIBlendCtrlNames.h"
#include "model/document/HevKrMessageFile.h"
#include "model/parameters/HevKrParArray.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"
#include "model/parameters/HevKrParUIToolAttr.h"
#include "model/parameters/HevKrParUITopoAttr.h"
#include "topology/HevKrTopObject.h"

namespace {

namespace N = RynBlendName;

// NaN marks "do not touch this setting", because zero and negative numbers are real values in the
// tables and limits below. It must be tested with std::isnan, since NaN compares unequal even to
// itself.
constexpr double kBlendSetupLeave = std::numeric_limits<double>::quiet_NaN();

HevKrWString BlendSetupText(const char16_t* text) { return HevKrWString(text); }

// The operator values the group takes over, in link order. "Approximation"
// is a sub-list whose children land in the group under their own names.
const char16_t* const kBlendLinkedNames[] = {
    N::Edge1Input, N::Support1Input, N::Edge1Continuity, N::CurrentEdge1Continuity, N::Edge1Boundary,
    N::Edge1Boundary2, N::Invert1, N::Propagation1, N::Edge2Input, N::Support2Input, N::Edge2Continuity,
    N::CurrentEdge2Continuity, N::Edge2Boundary, N::Edge2Boundary2, N::Invert2, N::Propagation2,
    N::Boundary1Useful, N::Boundary2Useful, N::Boundary1, N::Boundary2, N::Boundary1Planar, N::Boundary2Planar,
    N::Boundary1Plane, N::Boundary2Plane, N::AddOrderForBoundary, N::BlendMode1, N::BlendMode2,
    N::Boundary1OffsetMode, N::Boundary1OffsetValue, N::Boundary2OffsetMode, N::Boundary2OffsetValue,
    N::BoundaryOffsetWithTolerance, N::G2Alignment, N::TensionMode, N::CouplingMode, N::Simplification,
    N::ManualCoupling, N::ChordalAdjustement, N::UseCrossCurveForInternalBoundary,
    N::UseCrossCurveForInternalBoundary2, N::CLCOn, N::CLCType, N::CLCMode, N::TrimBase, N::TrimBase2,
    N::GlobalTrim, N::TrimMode, N::OrderDefMode, N::TensionFactorA1, N::TensionFactorA2, N::TensionFactorE1,
    N::TensionFactorE2, N::TensionScaleA1, N::TensionScaleA2, N::TensionScaleE1, N::TensionScaleE2,
    N::CurvatureFactorA1, N::CurvatureFactorA2, N::CurvatureFactorE1, N::CurvatureFactorE2, N::AngleA1,
    N::AngleA2, N::AngleE1, N::AngleE2, N::TensionBackUpA1, N::TensionBackUpA2, N::TensionBackUpE1,
    N::TensionBackUpE2, N::RadiusFactorA1, N::RadiusFactorA2, N::RadiusFactorE1, N::RadiusFactorE2,
    N::CurvatureToleranceForSegmentation, N::MinimumCrossRadius, N::CouplingToleranceFactor, u"Approximation",
    N::ResultSegments, N::ResultDeviation, N::ResultAngleDeviation, N::ResultInternalNormalDeviation,
    N::ResultNormalDeviation, N::ClosingMode, N::ClosingParameter1, N::ClosingParameter2, N::ClosingSupport1,
    N::ClosingSupport2, N::TensionSupportA1, N::TensionSupportA2, N::TensionSupportE1, N::TensionSupportE2,
    N::StartParameter1, N::EndParameter1, N::StartParameter2, N::EndParameter2, N::Edge1Extend, N::Edge2Extend,
    N::Edge1ExtendValue, N::Edge2ExtendValue, N::CurvatureSupportA1, N::CurvatureSupportA2,
    N::CurvatureSupportE1, N::CurvatureSupportE2, N::TensionTextA, N::TensionTextE, N::Boundary1Edge1Text,
    N::Boundary2Edge1Text, N::NormalProblemTolerance, N::InitialAngleTolerance, N::ParamterCorrection,
    N::TimeMeasurement, N::OptParForBound, N::ResultFaces, N::ResultControlPoints, N::ResultMinimumRadius,
    N::Base1NormalDeviation, N::Base2NormalDeviation, N::BoundaryDeviation, N::BoundaryDeviation2,
    N::InsertCenterTool, N::CouplingCombo, N::ShowCurvatureTools, N::IndividualContinuities,
    N::HarmonizeTangentLenghts, N::EdgeInvert, N::Offset1Point, N::Offset2Point, N::Offset1, N::Offset2,
    N::Offset1Value, N::Offset2Value, N::Offset1EValue, N::Offset2EValue, N::LawType1, N::LawType2,
    N::Support1Point, N::Support2Point, N::ResultTrimDone, N::Segmentation, N::Bezier,
};

// The three list macros apply this entry macro to their names, so each name turns into an N::
// constant followed by a comma. The arrays thus follow the lists in the names header, and a name
// is added there, not here.
#define RYN_BLEND_NAME_ENTRY(name) N::name,
const char16_t* const kBlendGroupNames[] = {RYN_BLEND_GROUP_NAMES(RYN_BLEND_NAME_ENTRY)};
const char16_t* const kBlendOptionalNames[] = {RYN_BLEND_OPTIONAL_NAMES(RYN_BLEND_NAME_ENTRY)};
const char16_t* const kBlendCouplingNames[] = {RYN_BLEND_COUPLING_NAMES(RYN_BLEND_NAME_ENTRY)};
#undef RYN_BLEND_NAME_ENTRY

// A value the controller creates for the dialog.
struct BlendDialogValue {
    // Must be one of the N:: constants that the later lookups use, since the value is found again
    // by this text alone.
    const char16_t* name;
    int kind;      // 0 bool, 1 int, 3 double, 10 point with direction
    // One double carries the start value for three kinds: create() turns it into a bool by
    // comparing with 0.0, casts it to int, or passes it on as it is. Kind 10 has no such start
    // value, so its rows hold NaN.
    double value;  // NaN: left at the kind's start value
    bool hidden;
    // Handed to the HevKrParUIValue constructor. In the tables below it is true for the two
    // ContToolAction values, whose tool attribute RefreshToolColours later colours.
    bool toolAttributes;
    int storage;   // 0: left at 1
};

}  // namespace

// The vector is a function-local static: it is filled on the first call and the same object is
// returned afterwards, so callers may keep the reference. It holds pointers to string constants,
// not copies of the text.
const std::vector<const char16_t*>& RynUIBlendCtrl::GetLinkedNames() {
    static const std::vector<const char16_t*> names(std::begin(kBlendLinkedNames), std::end(kBlendLinkedNames));
    return names;
}

const std::vector<const char16_t*>& RynUIBlendCtrl::GetGroupNames() {
    static const std::vector<const char16_t*> names(std::begin(kBlendGroupNames), std::end(kBlendGroupNames));
    return names;
}

const std::vector<const char16_t*>& RynUIBlendCtrl::GetOptionalNames() {
    static const std::vector<const char16_t*> names(std::begin(kBlendOptionalNames), std::end(kBlendOptionalNames));
    return names;
}

const std::vector<const char16_t*>& RynUIBlendCtrl::GetCouplingElementNames() {
    static const std::vector<const char16_t*> names(std::begin(kBlendCouplingNames), std::end(kBlendCouplingNames));
    return names;
}

// m_editFlag is set in the initialiser list because BuildGroup, by way of SetRangesAndAttributes,
// already reads it to decide whether the tolerances are bound to the global options.
RynUIBlendCtrl::RynUIBlendCtrl(HevKrParList* operatorList, bool editFlag) : m_editFlag(editFlag) {
    BuildGroup(operatorList);
}

// Releases the references in a chosen order rather than in member order: first the variant
// control, which was created with this controller and its group, then the cached parameters, and
// the operator last. The body runs before the base class destructor.
RynUIBlendCtrl::~RynUIBlendCtrl() {
    m_variantControl.Reset();
    for (int corner = 0; corner < 4; ++corner) {
        m_tensionFactor[corner].Reset();
        m_curvatureFactor[corner].Reset();
        m_tensionSupport[corner].Reset();
        m_angle[corner].Reset();
    }
    for (int side = 0; side < 2; ++side) {
        m_supportPoint[side].Reset();
        m_edgeExtend[side].Reset();
        m_edgeExtendValue[side].Reset();
    }
    m_operatorCell.Reset();
}

// Takes a counted reference to the operator in place of the one held before. The constructor does
// not set it, so the cell stays empty until this is called.
void RynUIBlendCtrl::SetBlendOperator(RynBlendOperator* blendOperator) {
    m_operatorCell = HevKrRefPtr<RynBlendOperator>(blendOperator);
}

// ---------------------------------------------------------------- group access

HevKrParUIValue* RynUIBlendCtrl::FindValue(const char16_t* name) const {
    // Null has three causes here: no group, no parameter of that name, or a parameter that is not
    // a HevKrParUIValue. The returned pointer is not counted, so a caller that keeps it wraps it
    // in a HevKrRefPtr, as BuildGroup does for the corner values.
    HevKrParUI* group = Group();
    return group != nullptr ? dynamic_cast<HevKrParUIValue*>(group->FindParameter(BlendSetupText(name)).Get())
                            : nullptr;
}

HevKrParUISelInfo* RynUIBlendCtrl::FindInput(const char16_t* name) const {
    // Same lookup as FindValue, but with a cast to the selection type, so a plain value of that
    // name yields null.
    HevKrParUI* group = Group();
    return group != nullptr ? dynamic_cast<HevKrParUISelInfo*>(group->FindParameter(BlendSetupText(name)).Get())
                            : nullptr;
}

// Tests the name alone, whatever the parameter's type, so Has can be true where FindValue or
// FindInput returns null.
bool RynUIBlendCtrl::Has(const char16_t* name) const {
    HevKrParUI* group = Group();
    return group != nullptr && group->FindParameter(BlendSetupText(name));
}

// False can mean the value is false or that there is no group; use Has first where the difference
// matters. GetInt and GetDouble blur the two in the same way with 0 and 0.0.
bool RynUIBlendCtrl::GetBool(const char16_t* name) const {
    HevKrParUI* group = Group();
    return group != nullptr && group->GetBool(BlendSetupText(name));
}

int RynUIBlendCtrl::GetInt(const char16_t* name) const {
    HevKrParUI* group = Group();
    return group != nullptr ? group->GetInt(BlendSetupText(name)) : 0;
}

double RynUIBlendCtrl::GetDouble(const char16_t* name) const {
    HevKrParUI* group = Group();
    return group != nullptr ? group->GetDouble(BlendSetupText(name)) : 0.0;
}

// Without a group the write is dropped and the caller gets no sign of it; the other setters below
// behave alike.
void RynUIBlendCtrl::SetBool(const char16_t* name, bool value) {
    if (HevKrParUI* group = Group()) {
        group->SetBool(BlendSetupText(name), value);
    }
}

void RynUIBlendCtrl::SetInt(const char16_t* name, int value) {
    if (HevKrParUI* group = Group()) {
        group->SetInt(BlendSetupText(name), value);
    }
}

void RynUIBlendCtrl::SetDouble(const char16_t* name, double value) {
    if (HevKrParUI* group = Group()) {
        group->SetDouble(BlendSetupText(name), value);
    }
}

void RynUIBlendCtrl::SetWString(const char16_t* name, const HevKrWString& value) {
    if (HevKrParUI* group = Group()) {
        group->SetWString(BlendSetupText(name), value);
    }
}

// Goes through FindValue, so it reaches only parameters that are HevKrParUIValue objects; for
// others it has no effect.
void RynUIBlendCtrl::SetEnabled(const char16_t* name, bool enabled) {
    if (HevKrParUIValue* value = FindValue(name)) {
        value->SetEnabled(enabled);
    }
}

void RynUIBlendCtrl::SetVisible(const char16_t* name, bool visible) {
    if (HevKrParUIValue* value = FindValue(name)) {
        value->SetVisible(visible);
    }
}

void RynUIBlendCtrl::PublishValue(const char16_t* name) {
    HevKrParUI* group = Group();
    if (group == nullptr) {
        return;
    }
    // The counted reference is held across both calls, so the parameter stays alive even if a
    // reaction to the first one takes it out of the group.
    const HevKrRefPtr<HevKrParBase> parameter = group->FindParameter(BlendSetupText(name));
    if (parameter) {
        // Attribute changes go out before the value change, so whoever reacts to the modification
        // meets attributes that were already announced.
        parameter->PublishAttributeChanges();
        parameter->PublishModify();
    }
}

// Compares the text of the name, not pointers, and accepts null as "no match". It needs no
// controller object, which lets the capture-free lambda in LinkCouplingArray call it.
bool RynUIBlendCtrl::Is(const HevKrParBase* parameter, const char16_t* name) {
    return parameter != nullptr && parameter->GetName() == HevKrWString(name);
}

bool RynUIBlendCtrl::HoldsObjects(const char16_t* input) const {
    HevKrParUI* group = Group();
    if (group == nullptr) {
        return false;
    }
    // The cast is to HevKrFeatureInput, not to the HevKrParUISelInfo that FindInput asks for,
    // because the access count is read through that interface. A parameter of another type counts
    // as holding nothing.
    auto* selection = dynamic_cast<HevKrFeatureInput*>(group->FindParameter(BlendSetupText(input)).Get());
    return selection != nullptr && selection->GetBRepAccessCount() > 0;
}

HevKrRefPtr<HevKrTopObject> RynUIBlendCtrl::TopObjectOf(const char16_t* input) const {
    HevKrParUI* group = Group();
    if (group == nullptr) {
        return {};
    }
    auto* selection = dynamic_cast<HevKrFeatureInput*>(group->FindParameter(BlendSetupText(input)).Get());
    // The count is checked first because element 0 is fetched below; an empty input gives an empty
    // reference.
    if (selection == nullptr || selection->GetBRepAccessCount() == 0) {
        return {};
    }
    // Only the first selected object is returned. An edge input may hold several, and the others
    // are not looked at here.
    return selection->GetTopObject(0);
}

// ---------------------------------------------------------------- set-up

void RynUIBlendCtrl::BuildGroup(HevKrParList* operatorList) {
    // 1. The dialog group.
    GroupCell() = HevKrMakeRef<HevKrParUI>(u"RynBlend", 8, 26, true);
    // The group cell has to be filled before this point, since the lookup helpers used in the
    // steps below go through Group() and would skip their work without it.
    HevKrParUI* group = Group();
    // Turns a table row into a parameter and adds it to the dialog. A row such as {N::TabPage, 1,
    // 0, false, false, 0} becomes a visible int value set to 0, with no display hint set.
    auto create = [this, group](const BlendDialogValue& entry) {
        auto value = HevKrMakeRef<HevKrParUIValue>(BlendSetupText(entry.name), entry.kind, true,
                                                   entry.toolAttributes);
        // The test has to come before the switch: NaN would become true in the bool case, and
        // casting it to int is undefined behaviour.
        if (!std::isnan(entry.value)) {
            switch (entry.kind) {
                case 0: value->SetBool(entry.value != 0.0); break;
                case 1: value->SetInt(static_cast<int>(entry.value)); break;
                case 3: value->SetDouble(entry.value); break;
                default: break;
            }
        }
        if (entry.hidden) {
            value->SetVisible(false);
        }
        // Zero means the setter is not called at all, so it cannot be used to request a hint of 0.
        // Of the three tables, only the InsideTab row asks for one, with 2.
        if (entry.storage != 0) {
            value->SetDisplayHint(entry.storage);
        }
        AddDialogParameter(HevKrRefPtr<HevKrParBase>(value.Get()));
    };

    // 2. The operator's values; the plane tools with tool attributes, the
    // closing and tension tools with tool and topology attributes.
    for (const char16_t* name : kBlendLinkedNames) {
        // Both sides are wrapped in HevKrWString so that the characters are compared; comparing
        // the raw pointers would test addresses instead.
        const bool plane = HevKrWString(name) == HevKrWString(N::Boundary1Plane) ||
                           HevKrWString(name) == HevKrWString(N::Boundary2Plane);
        bool snapping = false;
        for (const char16_t* tool : {N::ClosingSupport1, N::ClosingSupport2, N::TensionSupportA1, N::TensionSupportA2,
                                     N::TensionSupportE1, N::TensionSupportE2}) {
            snapping = snapping || HevKrWString(name) == HevKrWString(tool);
        }
        // The last two arguments ask for tool and topology attributes. Boundary1Plane gives true
        // and false, ClosingSupport1 gives true and true, and an ordinary value such as TrimMode
        // gives false and false.
        LinkParameter(operatorList, BlendSetupText(name), nullptr, plane || snapping, snapping);
    }
    // 3. Overcrowning, with the two lengths and the type kept in the
    // dialog's settings file.
    InitOvercrowning(operatorList);
    // Runs after InitOvercrowning, because the lookup finds nothing until the values are in the
    // group; a name that is not there is passed over.
    for (const char16_t* name : {u"OvercrowningLength", u"OvercrowningLength2", u"OvercrowningType"}) {
        if (HevKrParUIValue* value = FindValue(name)) {
            value->SetDisplayHint(2);
        }
    }
    // 4. The coupling array; its support points snap to the chains.
    HevKrRefPtr<HevKrParBase> sourceArray;
    // Without an operator list sourceArray stays empty, and so it does not have to be told apart
    // from a list that lacks the array: LinkCouplingArray gets a null source either way.
    if (operatorList != nullptr) {
        operatorList->FindChild(BlendSetupText(N::CouplingParArray), sourceArray);
    }
    LinkCouplingArray(dynamic_cast<HevKrParArray*>(sourceArray.Get()));
    // 5. The tension and curvature tools stay hidden until placed.
    for (const char16_t* name : {N::TensionSupportA1, N::TensionSupportA2, N::TensionSupportE1, N::TensionSupportE2,
                                 N::CurvatureSupportA1, N::CurvatureSupportA2, N::CurvatureSupportE1,
                                 N::CurvatureSupportE2}) {
        // This works only because the loop in step 2 has already linked these tools into the
        // group.
        SetVisible(name, false);
    }
    // 6. Dialog values before the tools; the tolerance mirrors follow the
    // global options.
    static const BlendDialogValue kBlendTableA[] = {
        {N::TabPage, 1, 0, false, false, 0},
        {N::GlobalPointTolPar, 3, kBlendSetupLeave, false, false, 0},
        {N::GlobalNormalTolPar, 3, kBlendSetupLeave, false, false, 0},
        {N::GlobalWidthTolPar, 3, kBlendSetupLeave, false, false, 0},
        {N::GetTolerances, 0, 0, false, false, 0},
    };
    for (const BlendDialogValue& entry : kBlendTableA) {
        create(entry);
    }
    // The three values must exist before they are bound, as BindOption looks them up by name and
    // ignores an unknown one; hence the table loop comes first.
    BindOption(N::GlobalPointTolPar, u"PointTolerance");
    BindOption(N::GlobalNormalTolPar, u"NewNormalTolerance");
    BindOption(N::GlobalWidthTolPar, u"Width");
    // 7. The closing tools stay hidden until placed.
    SetVisible(N::ClosingSupport1, false);
    SetVisible(N::ClosingSupport2, false);
    // 8. The values looked up once.
    const char16_t* const tension[4] = {N::TensionFactorA1, N::TensionFactorA2, N::TensionFactorE1,
                                        N::TensionFactorE2};
    const char16_t* const curvature[4] = {N::CurvatureFactorA1, N::CurvatureFactorA2, N::CurvatureFactorE1,
                                          N::CurvatureFactorE2};
    const char16_t* const tools[4] = {N::TensionSupportA1, N::TensionSupportA2, N::TensionSupportE1,
                                      N::TensionSupportE2};
    const char16_t* const angles[4] = {N::AngleA1, N::AngleA2, N::AngleE1, N::AngleE2};
    // The four name arrays share the order A1, A2, E1, E2, and the index becomes the corner index
    // of the cached members. RefreshToolColours reads those members through the kCorner constants,
    // so the order here must agree with them. A name that is not found leaves its cell empty,
    // which is why later uses test for it.
    for (int corner = 0; corner < 4; ++corner) {
        m_tensionFactor[corner] = HevKrRefPtr<HevKrParUIValue>(FindValue(tension[corner]));
        m_curvatureFactor[corner] = HevKrRefPtr<HevKrParUIValue>(FindValue(curvature[corner]));
        m_tensionSupport[corner] = HevKrRefPtr<HevKrParUIValue>(FindValue(tools[corner]));
        m_angle[corner] = HevKrRefPtr<HevKrParUIValue>(FindValue(angles[corner]));
    }
    m_supportPoint[0] = HevKrRefPtr<HevKrParUIValue>(FindValue(N::Support1Point));
    m_supportPoint[1] = HevKrRefPtr<HevKrParUIValue>(FindValue(N::Support2Point));
    // 9. The factors and support points get tool attributes (the points
    // also topology attributes, and yellow when both have tools).
    for (int corner = 0; corner < 4; ++corner) {
        for (HevKrParUIValue* value : {m_tensionFactor[corner].Get(), m_curvatureFactor[corner].Get()}) {
            // An attribute is created only where there is none, so one that came with the linked
            // value, along with its settings, is kept.
            if (value != nullptr && value->GetToolAttr<HevKrParUIToolAttr>() == nullptr) {
                value->CreateToolAttr();
            }
        }
    }
    for (const HevKrRefPtr<HevKrParUIValue>& point : m_supportPoint) {
        if (point) {
            if (point->GetToolAttr<HevKrParUIToolAttr>() == nullptr) {
                point->CreateToolAttr();
            }
            // Tool and topology attributes are tested separately, since a point may already have
            // one and lack the other.
            if (point->GetTopoAttr<HevKrParUITopoAttr>() == nullptr) {
                point->CreateTopoAttr();
            }
        }
    }
    HevKrParUIToolAttr* point1 = m_supportPoint[0] ? m_supportPoint[0]->GetToolAttr<HevKrParUIToolAttr>() : nullptr;
    HevKrParUIToolAttr* point2 = m_supportPoint[1] ? m_supportPoint[1]->GetToolAttr<HevKrParUIToolAttr>() : nullptr;
    // The two points are coloured as a pair: if either lacks its tool attribute, neither turns
    // yellow.
    if (point1 != nullptr && point2 != nullptr) {
        point1->SetColor(255, 255, 0, false);
        point2->SetColor(255, 255, 0, false);
    }
    // 10. Tool colours and remembered factors.
    RefreshToolColours();
    // 11. The 3D tool and tool-choice values.
    static const BlendDialogValue kBlendTableB[] = {
        {N::ContToolSupport1, 10, kBlendSetupLeave, true, false, 0},
        {N::ContToolSupport2, 10, kBlendSetupLeave, true, false, 0},
        {N::ContToolAction1, 0, 0, false, true, 0},
        {N::ContToolAction2, 0, 0, false, true, 0},
        {N::OrderToolSupport, 10, kBlendSetupLeave, true, false, 0},
        {N::BoundaryLinkFromA1ToAll, 0, 0, false, false, 0},
        {N::BoundaryLinkFromA2ToAll, 0, 0, false, false, 0},
        {N::BoundaryLinkFromE1ToAll, 0, 0, false, false, 0},
        {N::BoundaryLinkFromE2ToAll, 0, 0, false, false, 0},
        {N::BoundaryLinkFromA1ToA2, 0, 0, false, false, 0},
        {N::BoundaryLinkFromA2ToA1, 0, 0, false, false, 0},
        {N::BoundaryLinkFromE1ToE2, 0, 0, false, false, 0},
        {N::BoundaryLinkFromE2ToE1, 0, 0, false, false, 0},
        {N::BlendAlignPositionA1, 0, 0, false, false, 0},
        {N::BlendAlignPositionA2, 0, 0, false, false, 0},
        {N::BlendAlignPositionE1, 0, 0, false, false, 0},
        {N::BlendAlignPositionE2, 0, 0, false, false, 0},
        {N::BlendTangentPositionA1, 0, 0, false, false, 0},
        {N::BlendTangentPositionE1, 0, 0, false, false, 0},
        {N::BlendTangentPositionA2, 0, 0, false, false, 0},
        {N::BlendTangentPositionE2, 0, 0, false, false, 0},
        {N::BlendOrthogonalPositionA1, 0, 0, false, false, 0},
        {N::BlendOrthogonalPositionE1, 0, 0, false, false, 0},
        {N::BlendOrthogonalPositionA2, 0, 0, false, false, 0},
        {N::BlendOrthogonalPositionE2, 0, 0, false, false, 0},
    };
    // These rows come after the first colouring in step 10, so the ContToolAction values get their
    // red or green at a later RefreshToolColours call.
    for (const BlendDialogValue& entry : kBlendTableB) {
        create(entry);
    }
    // 12. The named variants of the dialog.
    m_variantControl = HevKrMakeRef<HevKrParameterVariantControl>(this, GroupCell(), "RynBlend");
    if (HevKrParUI* variants = m_variantControl->GetParameterList()) {
        // The variant control was given the group cell and may hand back that same group as its
        // list. The comparison keeps the group from being added to itself as a parameter.
        if (variants != group) {
            AddDialogParameter(HevKrRefPtr<HevKrParBase>(variants));
        }
    }
    // 13. Dialog values after the variants.
    static const BlendDialogValue kBlendTableC[] = {
        {N::Offset1Dist, 0, 0, false, false, 0},
        {N::Offset2Dist, 0, 0, false, false, 0},
        {N::InsideTab, 0, 0, false, false, 2},
    };
    for (const BlendDialogValue& entry : kBlendTableC) {
        create(entry);
    }
    // 14. The common values; settings file and global options on.
    InitDialogParameters(operatorList);
    group->storeSettings = true;
    group->optionSettings = true;
    // 15. The selection inputs.
    SetUpSelectionInputs();
    // 16. Every change is an undo step; nothing is applied implicitly.
    group->autoApply = false;
    // 17. Ranges and attributes.
    SetRangesAndAttributes();
    // 18. The captions.
    GetNlsText("ZorBlendDlgWnd", "TensionTextA.Radius", m_tensionRadiusTextA);
    // The captions are written into the members passed as the last argument, so they are read once
    // per controller and stay unchanged while it lives.
    GetNlsText("ZorBlendDlgWnd", "TensionTextE.Radius", m_tensionRadiusTextE);
    GetNlsText("ZorBlendDlgWnd", "TensionTextA.Tension", m_tensionTextA);
    GetNlsText("ZorBlendDlgWnd", "TensionTextE.Tension", m_tensionTextE);
    GetNlsText("ZorBlendDlgWnd", "BoundaryEdge1Text.Edge", m_edgeText);
    GetNlsText("ZorBlendDlgWnd", "BoundaryEdge1Text.Continuity", m_continuityText);
}

// Ties a dialog value to a global option by the option's name. The value must already be in the
// group, otherwise no link is made.
void RynUIBlendCtrl::BindOption(const char16_t* name, const char16_t* option) {
    if (HevKrParUIValue* value = FindValue(name)) {
        value->SetOptionLinkFlag(true);
        value->SetOptionLinkName(BlendSetupText(option));
    }
}

// Each of the three settings can be left alone by passing NaN. SetLimits(N::ApproxTolerance,
// 0.0001, kLeave, 0.001), for example, sets a minimum and a step but leaves the maximum as it was.
void RynUIBlendCtrl::SetLimits(const char16_t* name, double minimum, double maximum, double step) {
    if (HevKrParUIValue* value = FindValue(name)) {
        if (!std::isnan(minimum)) {
            value->SetMinimum(minimum);
        }
        if (!std::isnan(maximum)) {
            value->SetMaximum(maximum);
        }
        if (!std::isnan(step)) {
            value->SetStepSize(step);
        }
    }
}

// Passes the flags on as the display hint, the same property the table field "storage" sets, so a
// later call replaces what create() put there.
void RynUIBlendCtrl::SetStorage(const char16_t* name, int flags) {
    if (HevKrParUIValue* value = FindValue(name)) {
        value->SetDisplayHint(flags);
    }
}

void RynUIBlendCtrl::LinkCouplingArray(HevKrParArray* source) {
    // The callback is asked about the array's children and answers through its reference
    // arguments. It leaves the tool attribute choice as the caller preset it and requests topology
    // attributes for the two coupling supports, not for other children.
    LinkArrayOfDialogValues(source, [](const HevKrParBase& child, bool& /*toolAttr*/, bool& topoAttr) {
        topoAttr = Is(&child, N::CouplingSupport1) || Is(&child, N::CouplingSupport2);
    });
}

void RynUIBlendCtrl::SetUpSelectionInputs() {
    // Starts as false so that single selection applies when there are no global options to read
    // from.
    bool multipleSelection = false;
    if (const HevKrRefPtr<HevKrGlobalOptions>& options = HevKrGlobalOptions::Instance()) {
        options->GetBool(u"MultipleSelection", multipleSelection);
    }
    // One row per input. flagA and the two counts go unchanged into SetSelectionMode, while
    // followsMultiple says whether the global option has a say for this input.
    struct BlendSelection {
        const char16_t* name;
        const char16_t* prompt;
        int minimum;
        int maximum;
        bool flagA;
        bool followsMultiple;
        int types[3];  // -1: none
        bool required;
    };
    static const BlendSelection kBlendTableD[] = {
        {N::Edge1Input, u"Edge1Selection", 1, 0, false, true, {1, 4, 3}, true},
        {N::Edge2Input, u"Edge2Selection", 1, 0, false, true, {1, 4, 3}, true},
        {N::Support1Input, u"Support1Selection", 1, 0, false, true, {6, -1, -1}, false},
        {N::Support2Input, u"Support2Selection", 1, 0, false, true, {6, -1, -1}, false},
        {N::Boundary1, u"BoundarySSelection", 1, 1, true, false, {4, 3, -1}, false},
        {N::Boundary2, u"BoundaryESelection", 1, 1, true, false, {4, 3, -1}, false},
    };
    for (const BlendSelection& s : kBlendTableD) {
        HevKrParUISelInfo* input = FindInput(s.name);
        // An input that was not linked, or has another type, is skipped without affecting the
        // remaining rows.
        if (input == nullptr) {
            continue;
        }
        input->SetPrompt(BlendSetupText(s.prompt));
        // With the option on, Edge1Input passes (1, 0, false, 0, true, false); with it off, the
        // fifth argument is false. Boundary1 passes (1, 1, true, 0, false, false) in both cases,
        // because its row does not follow the option.
        input->SetSelectionMode(s.minimum, s.maximum, s.flagA, 0, s.followsMultiple && multipleSelection, false);
        for (int type : s.types) {
            // Unused slots hold -1 and must not reach AddAllowedType. The boundary rows {4, 3, -1}
            // therefore allow two types and the support rows one.
            if (type >= 0) {
                input->AddAllowedType(type);
            }
        }
        input->SetSelectionFlag(s.required);
        input->SetSelectionRequest(GetSelectionRequest());
        // Comes last, once prompt, mode, types and the request itself are set, so the input is
        // complete when it registers.
        input->RegisterWithRequest();
    }
}

void RynUIBlendCtrl::SetRangesAndAttributes() {
    constexpr double kLeave = kBlendSetupLeave;
    // Angles are in radians: 0.1 degree is 0.1 * pi / 180 = 0.001745329252.
    constexpr double kTenthDegree = 0.001745329252;
    SetLimits(N::ApproxTolerance, 0.0001, kLeave, 0.001);
    // In degrees this is a range from 0.01 to 2 with a step of 0.1.
    SetLimits(N::NewNormalTolerance, 0.0001745329252, 0.03490658504, kTenthDegree);
    // The step is 1 degree; the lower limit keeps the tolerance above zero, and no upper limit is
    // set.
    SetLimits(N::NormalProblemTolerance, 0.0001, kLeave, 0.01745329252);
    SetLimits(N::InitialAngleTolerance, 0.0, kLeave, kTenthDegree);
    // Only the step is set; both bounds stay as they came with the value.
    SetLimits(N::SegmentTolerance, kLeave, kLeave, 1.0);
    // A new blend starts from the global tolerances, an edited one keeps its
    // own.
    if (!m_editFlag) {
        // Binding an edited blend would tie its stored tolerances to the current global options,
        // so its values are left unbound. The limits set above apply in both cases.
        BindOption(N::ApproxTolerance, u"PointTolerance");
        BindOption(N::NewNormalTolerance, u"NewNormalTolerance");
        BindOption(N::SegmentTolerance, u"Width");
        BindOption(N::Segmentation, u"SegmentationMode");
    }
    // The order is kept between 2 and 16; the step is not set here.
    SetLimits(N::ApproxOrder, 2.0, 16.0, kLeave);
    SetLimits(N::SmoothingFactor, 0.0, 1000.0, 1.0);
    SetLimits(N::MinimumCrossRadius, kLeave, kLeave, 0.1);
    SetStorage(N::MinimumCrossRadius, 2);
    SetStorage(N::TrimBase, 2);
    SetStorage(N::TrimBase2, 2);
    for (const char16_t* name : {N::Edge1Continuity, N::Edge1Boundary, N::Edge1Boundary2, N::Edge2Continuity,
                                 N::Edge2Boundary, N::Edge2Boundary2}) {
        SetStorage(name, 6);
    }
    SetStorage(N::ShowCurvatureTools, 2);
    for (const char16_t* name : {N::Offset1Value, N::Offset2Value}) {
        SetLimits(name, 0.0, 1000.0, 1.0);
        SetStorage(name, 2);
    }
    for (const char16_t* name : {N::Offset1EValue, N::Offset2EValue}) {
        SetLimits(name, 0.0, 1000.0, 1.0);
    }
    // These four references are cached here rather than with the corner values in BuildGroup, so
    // they are empty until this method has run. Index 0 belongs to edge 1 and index 1 to edge 2.
    m_edgeExtend[0] = HevKrRefPtr<HevKrParUIValue>(FindValue(N::Edge1Extend));
    m_edgeExtendValue[0] = HevKrRefPtr<HevKrParUIValue>(FindValue(N::Edge1ExtendValue));
    m_edgeExtend[1] = HevKrRefPtr<HevKrParUIValue>(FindValue(N::Edge2Extend));
    m_edgeExtendValue[1] = HevKrRefPtr<HevKrParUIValue>(FindValue(N::Edge2ExtendValue));
    for (const char16_t* name : {N::Edge1ExtendValue, N::Edge2ExtendValue}) {
        SetLimits(name, 1.0, 100.0, 1.0);
        SetStorage(name, 2);
    }
    SetLimits(N::AddOrderForBoundary, 0.0, 8.0, kLeave);
    for (const char16_t* name : {N::TensionFactorA1, N::TensionFactorE1, N::TensionFactorA2, N::TensionFactorE2}) {
        // The minimum of 0.01 keeps tension factors above zero, so a factor can neither vanish nor
        // change sign; there is no upper limit.
        SetLimits(name, 0.01, kLeave, 0.01);
    }
    for (const char16_t* name :
         {N::CurvatureFactorA1, N::CurvatureFactorA2, N::CurvatureFactorE1, N::CurvatureFactorE2}) {
        // Unlike the tension factors, curvature factors may be zero or negative, within a range
        // symmetric about zero.
        SetLimits(name, -10.0, 10.0, 0.01);
    }
    for (const char16_t* name : {N::AngleA1, N::AngleA2, N::AngleE1, N::AngleE2}) {
        // The bounds are plus and minus pi / 4, so an angle can turn by up to 45 degrees either
        // way, in steps of 0.1 degree.
        SetLimits(name, -0.7853981633974483, 0.7853981633974483, 0.0017453292519943296);
    }
}

// ---------------------------------------------------------------- tool colours

void RynUIBlendCtrl::RefreshToolColours() {
    // 1. The tension tools in the global tool colour.
    for (const HevKrRefPtr<HevKrParUIValue>& factor : m_tensionFactor) {
        // An empty cell and a value without a tool attribute both give null here and are passed
        // over.
        if (HevKrParUIToolAttr* attr = factor ? factor->GetToolAttr<HevKrParUIToolAttr>() : nullptr) {
            attr->ResetColor();
        }
    }
    // 2. A side whose curvature factors agree is shown in cyan.
    for (int side = 0; side < 2; ++side) {
        // The pairs run from A to E on the same side: side 0 compares A1 with E1, side 1 compares
        // A2 with E2.
        HevKrParUIValue* start = m_curvatureFactor[side == 0 ? kCornerA1 : kCornerA2].Get();
        HevKrParUIValue* end = m_curvatureFactor[side == 0 ? kCornerE1 : kCornerE2].Get();
        // Factors 0.500 and 0.5005 differ by 0.0005 and agree, while 0.50 and 0.52 do not. If one
        // of the two values is missing they never count as agreeing, and the one that exists gets
        // the default colour.
        const bool agree = start != nullptr && end != nullptr &&
                           !(std::fabs(start->GetDouble() - end->GetDouble()) > 0.001);
        for (HevKrParUIValue* value : {start, end}) {
            HevKrParUIToolAttr* attr = value != nullptr ? value->GetToolAttr<HevKrParUIToolAttr>() : nullptr;
            if (attr == nullptr) {
                continue;
            }
            if (agree) {
                attr->SetColor(0, 255, 255, false);
            } else {
                // The reset is needed as well as the cyan, since the tool may still be cyan from
                // an earlier call when the factors agreed.
                attr->ResetColor();
            }
        }
    }
    // 3. The remembered factors.
    for (int corner = 0; corner < 4; ++corner) {
        // A corner without a value keeps the number remembered before. The factors are stored on
        // each call, so refreshing the colours also moves the remembered state to the current
        // values.
        if (m_tensionFactor[corner]) {
            m_rememberedTension[corner] = m_tensionFactor[corner]->GetDouble();
        }
        if (m_curvatureFactor[corner]) {
            m_rememberedCurvature[corner] = m_curvatureFactor[corner]->GetDouble();
        }
    }
    // 4. The continuity tools: red while the reached continuity is below the
    // requested one.
    const struct {
        const char16_t* action;
        const char16_t* current;
        const char16_t* requested;
    } continuityTools[] = {
        {N::ContToolAction1, N::CurrentEdge1Continuity, N::Edge1Continuity},
        {N::ContToolAction2, N::CurrentEdge2Continuity, N::Edge2Continuity},
    };
    for (const auto& tool : continuityTools) {
        HevKrParUIValue* action = FindValue(tool.action);
        HevKrParUIToolAttr* attr = action != nullptr ? action->GetToolAttr<HevKrParUIToolAttr>() : nullptr;
        // Also covers the call from BuildGroup, which comes before the two action values are
        // created: the lookup gives null and the loop moves on.
        if (attr == nullptr) {
            continue;
        }
        // A reached continuity of 1 with 2 requested gives red; 2 with 2, or more than was
        // requested, gives green.
        if (GetInt(tool.current) < GetInt(tool.requested)) {
            attr->SetColor(255, 0, 0, false);
        } else {
            attr->SetColor(0, 255, 0, false);
        }
    }
}
