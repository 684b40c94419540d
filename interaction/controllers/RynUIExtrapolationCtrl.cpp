/*
 * Drives the surface extrapolation dialog. The constructor links the operator's values into a new
 * group, caches the handles it needs and limits the factors; OnInitEvent then brings the input,
 * the control-point surfaces and the visibility flags into step. From there OnParameterChanged
 * takes over: it finds a value by its id, compares its name and calls the matching helper. With
 * its first argument true it handles edited values, with false the transaction result and the undo
 * toggle. Geometry is left to the object behind Services(), which may be null, so the helpers test
 * it before use.
 */
#include "interaction/controllers/RynUIExtrapolationCtrl.h"

#include <cmath>
#include <iterator>

#include "features/other/RynExtrapolationOperatorServices.h"
#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrParUIValue.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "kernel/queries/KrxControlNetSymmetry.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "model/features/HevKrBuildOperator.h"
#include "model/features/HevKrSelectionRequest.h"
#include "model/parameters/HevKrParArray.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"

namespace {

HevKrWString ExW(const char16_t* text) { return HevKrWString(text); }

// LinkOperatorParameters walks this table from top to bottom and GetLinkedNames returns the same
// strings, so a name added here reaches both. Lookups compare the text exactly, so the spelling
// must match the operator's.
const char16_t* const kExLinked[] = {
    u"InputSurface",       u"ExtrapolationType",  u"MeshVisible",        u"ExtrapolVisible",
    u"ExtrapolMinUHandle", u"ExtrapolMaxUHandle", u"ExtrapolMinVHandle", u"ExtrapolMaxVHandle",
    u"FactorMinU",         u"FactorMaxU",         u"FactorMinV",         u"FactorMaxV",
    u"RunNumerical",       u"ForceMerge",         u"KeepSymmetry",       u"MeshSymmetry",
    u"MeshSymmetryPlane",  u"ErrorCode",
};
// The position counts: entry i fills m_handles[i] in CacheDialogValues, and OnParameterChanged
// tests all four by index.
const char16_t* const kExHandles[] = {u"ExtrapolMinUHandle", u"ExtrapolMaxUHandle", u"ExtrapolMinVHandle",
                                      u"ExtrapolMaxVHandle"};
const char16_t* const kExFactors[] = {u"FactorMinU", u"FactorMaxU", u"FactorMinV", u"FactorMaxV"};

constexpr const char* kExSymmetryTable = "RynExtrapolDialogWnd";

// A null parameter matches no name, so callers can chain tests without checking first.
bool ExIs(const HevKrParBase* p, const char16_t* name) { return p != nullptr && p->GetName() == ExW(name); }

void ExNotify() {
    if (HevKrTmpDataContainer* container = HevKrTmpDataContainer::GetInstance()) {
        container->NotifyModified();
    }
}

}  // namespace

const std::vector<const char16_t*>& RynUIExtrapolationCtrl::GetLinkedNames() {
    static const std::vector<const char16_t*> names(std::begin(kExLinked), std::end(kExLinked));
    return names;
}

// TransactionSuccess and UndoRedoToggle are listed here but not in the linked table;
// OnParameterChanged looks for them by name on the group. The list is built once, on the first
// call, and the reference stays valid afterwards.
const std::vector<RynLookedUpName>& RynUIExtrapolationCtrl::GetLookedUpNames() {
    static const std::vector<RynLookedUpName> names = {
        {u"InputSurface", HevKrParKindFeatureInput},
        {u"ExtrapolationType", HevKrParKindInt},
        {u"MeshVisible", HevKrParKindBool},
        {u"ExtrapolVisible", HevKrParKindBool},
        {u"ExtrapolMinUHandle", HevKrParKindAxis},
        {u"ExtrapolMaxUHandle", HevKrParKindAxis},
        {u"ExtrapolMinVHandle", HevKrParKindAxis},
        {u"ExtrapolMaxVHandle", HevKrParKindAxis},
        {u"FactorMinU", HevKrParKindDouble},
        {u"FactorMaxU", HevKrParKindDouble},
        {u"FactorMinV", HevKrParKindDouble},
        {u"FactorMaxV", HevKrParKindDouble},
        {u"RunNumerical", HevKrParKindBool},
        {u"ForceMerge", HevKrParKindBool},
        {u"KeepSymmetry", HevKrParKindBool},
        {u"MeshSymmetry", HevKrParKindBool},
        {u"MeshSymmetryPlane", HevKrParKindInt},
        {u"ErrorCode", HevKrParKindInt},
        {u"TransactionSuccess", HevKrParKindInt},
        {u"UndoRedoToggle", HevKrParKindBool},
    };
    return names;
}

// The order of the steps matters. The group must exist before anything is linked into it, the
// cached pointers can be found only after linking, and RegisterInputSurface does nothing while
// m_input is still null.
RynUIExtrapolationCtrl::RynUIExtrapolationCtrl(HevKrParList* operatorList) {
    GroupCell() = HevKrMakeRef<HevKrParUI>(u"RynExtrapol", 11, 26, true);
    LinkOperatorParameters(operatorList);
    if (auto* type = dynamic_cast<HevKrParUIValue*>(Group()->FindParameter(ExW(u"ExtrapolationType")).Get())) {
        type->SetDisplayHint(2);
    }
    InitDialogParameters(operatorList);
    CacheDialogValues();
    RegisterInputSurface();
    for (const char16_t* name : kExFactors) {
        if (auto* factor = dynamic_cast<HevKrParUIValue*>(Group()->FindParameter(ExW(name)).Get())) {
            // The limits fit the correction in ApplyFactorPair. With one factor at the minimum
            // 0.1, its partner is corrected to 1.1 - 0.1 = 1.0, well inside 0.1 to 10.
            factor->SetMinimum(0.1);
            factor->SetMaximum(10.0);
            factor->SetStepSize(0.01);
        }
    }
}

RynUIExtrapolationCtrl::~RynUIExtrapolationCtrl() {
    m_input.Reset();
    m_type.Reset();
    m_meshVisible.Reset();
    m_extrapolVisible.Reset();
    for (auto& handle : m_handles) {
        handle.Reset();
    }
    m_errorCode.Reset();
}

// The control-point array is looked up apart from the named values because it goes through
// LinkArray. With a null list, or a child that is missing or not an array, the cast gives null and
// that link is skipped.
void RynUIExtrapolationCtrl::LinkOperatorParameters(HevKrParList* operatorList) {
    for (const char16_t* name : kExLinked) {
        LinkParameter(operatorList, ExW(name));
    }
    HevKrRefPtr<HevKrParBase> array;
    if (operatorList != nullptr) {
        operatorList->FindChild(ExW(u"ControlPtNurbsSurfaces"), array);
    }
    if (auto* source = dynamic_cast<HevKrParArray*>(array.Get())) {
        LinkArray(source);
    }
}

// Looks each value up once by name and keeps a counted reference. A name that is missing or of
// another class leaves a null reference, which is why later code tests the members before using
// them.
void RynUIExtrapolationCtrl::CacheDialogValues() {
    HevKrParUI* group = Group();
    auto value = [group](const char16_t* name) {
        return HevKrRefPtr<HevKrParUIValue>(dynamic_cast<HevKrParUIValue*>(group->FindParameter(ExW(name)).Get()));
    };
    m_input = HevKrRefPtr<HevKrParUISelInfo>(
        dynamic_cast<HevKrParUISelInfo*>(group->FindParameter(ExW(u"InputSurface")).Get()));
    m_type = value(u"ExtrapolationType");
    m_meshVisible = value(u"MeshVisible");
    m_extrapolVisible = value(u"ExtrapolVisible");
    for (int i = 0; i < 4; ++i) {
        m_handles[i] = value(kExHandles[i]);
    }
    m_errorCode = value(u"ErrorCode");
    group->storeSettings = true;
}

// Runs twice, from the constructor and again from OnInitEvent, so it must stay repeatable.
void RynUIExtrapolationCtrl::RegisterInputSurface() {
    if (!m_input) {
        return;
    }
    m_input->SetPrompt(ExW(u"InputSurface"));
    m_input->SetSelectionMode(1, 0, true, 0, true, false);
    m_input->SetAllowedType(6);
    m_input->SetSelectionRequest(GetSelectionRequest());
    m_input->RegisterWithRequest();
}

// Null when there is no build operator or when it does not offer these services.
RynExtrapolationOperatorServices* RynUIExtrapolationCtrl::Services() const {
    return dynamic_cast<RynExtrapolationOperatorServices*>(GetBuildOperator());
}

// Returns the first chosen object and ignores further ones; without a selection the reference is
// empty.
HevKrRefPtr<HevKrTopObject> RynUIExtrapolationCtrl::InputObject() const {
    if (!m_input || m_input->GetBRepAccessCount() == 0) {
        return {};
    }
    return m_input->GetTopObject(0);
}

// Empty both without a selection and when the chosen object is not a body. The operator's
// ComputeControlPointSurfaces is therefore called with a null body in those cases.
HevKrRefPtr<HevKrTopBody> RynUIExtrapolationCtrl::InputBody() const {
    const HevKrRefPtr<HevKrTopObject> object = InputObject();
    return HevKrRefPtr<HevKrTopBody>(dynamic_cast<HevKrTopBody*>(object.Get()));
}

// Used at start and after the factors were stored, whereas ResetSurfaceFactors serves a new input
// or type. The two differ in the flags they pass and in that only the other one resets the
// per-surface factors.
void RynUIExtrapolationCtrl::RefreshControlPointSurfaces(bool notify) {
    if (RynExtrapolationOperatorServices* op = Services()) {
        op->ComputeControlPointSurfaces(InputBody(), true, true, notify);
    }
}

void RynUIExtrapolationCtrl::ResetSurfaceFactors() {
    if (RynExtrapolationOperatorServices* op = Services()) {
        op->ComputeControlPointSurfaces(InputBody(), false, false, true);
        op->ResetMultiFactors();
    }
}

void RynUIExtrapolationCtrl::SetBool(HevKrParUIValue* value, bool on) {
    if (value != nullptr) {
        value->SetBool(on);
    }
}

// The mesh flag goes off on each call, while the extrapolation flag needs both an operator and a
// chosen object. The factor fields follow the operator's consistency; without an operator they
// keep the state they had.
void RynUIExtrapolationCtrl::UpdateVisibility() {
    HevKrParUI* group = Group();
    RynExtrapolationOperatorServices* op = Services();
    SetBool(m_meshVisible.Get(), false);
    SetBool(m_extrapolVisible.Get(), op != nullptr && InputObject());
    if (op != nullptr) {
        const bool enabled = op->IsConsistent();
        for (const char16_t* name : kExFactors) {
            if (auto* factor = dynamic_cast<HevKrParUIValue*>(group->FindParameter(ExW(name)).Get())) {
                factor->SetEnabled(enabled);
            }
        }
    }
}

bool RynUIExtrapolationCtrl::CheckSymmetry() {
    HevKrParUI* group = Group();
    auto* keep = dynamic_cast<HevKrParUIValue*>(group->FindParameter(ExW(u"KeepSymmetry")).Get());
    bool symmetric = false;
    // The object stays empty unless KeepSymmetry exists and is on. This one test also guards the
    // keep pointer, which is used without another check in the block below.
    const HevKrRefPtr<HevKrTopObject> object = keep != nullptr && keep->GetBool() ? InputObject() : HevKrRefPtr<HevKrTopObject>();
    if (object) {
        std::vector<HevKrRefPtr<HevKrTopFace>> faces;
        if (const auto* body = dynamic_cast<const HevKrTopBody*>(object.Get())) {
            body->GetFaces(faces);
        }
        // Only a body with exactly one face is tested. With two faces, or an object that is not a
        // body, symmetric stays false and the input is refused as not symmetric.
        if (faces.size() == 1) {
            HevKrRefPtr<KrxNurbsDiPar> surface;
            faces[0]->GetSurface(surface, true);
            KrxMatPlane plane;
            symmetric = IsSurfaceNetSymmetric(surface.Get(), plane);
        }
        if (!symmetric) {
            PostErrorMessage("InputNotSymmetric", kExSymmetryTable, 2);
            keep->SetBool(false);
        }
    }
    // Written on every path, so a switched-off KeepSymmetry also clears an older true from
    // MeshSymmetry.
    if (auto* mesh = dynamic_cast<HevKrParUIValue*>(group->FindParameter(ExW(u"MeshSymmetry")).Get())) {
        mesh->SetBool(symmetric);
    }
    return symmetric;
}

void RynUIExtrapolationCtrl::SetPreviewAndOk(bool valid) {
    Group()->SetPreviewEnabled(valid, false);
    Group()->SetOkEnabled(valid, false);
}

void RynUIExtrapolationCtrl::OnInitEvent() {
    if (Group() == nullptr) {
        return;
    }
    // The counted reference keeps the group alive until the method ends, even if one of the calls
    // below drops the controller's own.
    HevKrRefPtr<HevKrParUI> hold(Group());
    if (HevKrTmpDataContainer* container = HevKrTmpDataContainer::GetInstance()) {
        container->Clear(true, true);
    }
    // Preview and OK are settled first. The surfaces are computed before the visibility is
    // updated, because that step asks the operator whether it is consistent.
    SetPreviewAndOk(ValidateSelection());
    RegisterInputSurface();
    RefreshControlPointSurfaces(true);
    CheckSymmetry();
    UpdateVisibility();
    MarkUndoStep();
    ExNotify();
}

// The pair's other factor makes the sum the least sum when the pair falls
// below it (strict) or to it or below. A factor that is not a number is no
// usable sum: the pair is left to the value's range.
void RynUIExtrapolationCtrl::ApplyFactorPair(HevKrParBase* changed, const char16_t* minName, const char16_t* maxName,
                                             bool strict) {
    HevKrParUI* group = Group();
    const double a = group->GetDouble(ExW(minName));
    const double b = group->GetDouble(ExW(maxName));
    const double sum = a + b;
    const bool low = strict ? sum < kLeastFactorSum : sum <= 1.0;
    // The value just edited is kept and its partner gives way. Example for the U pair: FactorMinU
    // is set to 0.3 while FactorMaxU is 0.5, the sum 0.8 is below 1.1, so FactorMaxU becomes 1.1 -
    // 0.3 = 0.8. With FactorMaxU at 2.0 the sum is 2.3 and both stay.
    if (std::isfinite(sum) && low) {
        if (ExIs(changed, minName)) {
            group->SetDouble(ExW(maxName), kLeastFactorSum - a);
        } else {
            group->SetDouble(ExW(minName), kLeastFactorSum - b);
        }
    }
    // The numerical run is asked for after any factor edit, whether or not the partner had to be
    // corrected.
    group->SetBool(ExW(u"RunNumerical"), true);
    MarkUndoStep();
}

// An idOrCode of -1 asks for a fresh check of the selection, and a positive one is the id of a
// value. Other codes, and ids that are not found, fall through to the closing notification.
void RynUIExtrapolationCtrl::OnParameterChanged(bool changed, int idOrCode) {
    HevKrParUI* group = Group();
    if (group == nullptr) {
        return;
    }
    HevKrRefPtr<HevKrParUI> hold(group);
    if (idOrCode == -1) {
        const bool valid = ValidateSelection();
        if (m_input) {
            // The input asks for a pick just as long as the selection is not valid.
            m_input->RequestSelection(!valid);
        }
        SetPreviewAndOk(valid);
    } else if (idOrCode > 0) {
        HevKrRefPtr<HevKrParBase> parameter;
        group->FindById(idOrCode, parameter, -1);
        if (parameter && changed) {
            HandleCommonParameter(changed, parameter.Get());
            HevKrParBase* p = parameter.Get();
            if (ExIs(p, u"InputSurface")) {
                // The operator's surfaces and factors are renewed for the new input before
                // symmetry, visibility and the buttons are judged, since the consistency test
                // depends on the operator's current state.
                ResetSurfaceFactors();
                CheckSymmetry();
                UpdateVisibility();
                SetPreviewAndOk(ValidateSelection());
                if (m_input) {
                    m_input->SetHighlighted(true, false);
                }
                group->SetBool(ExW(u"ForceMerge"), true);
                MarkUndoStep();
            } else if (ExIs(p, u"NurbsSrfCtrlPoints")) {
                MarkUndoStep();
                // Moving control points takes ForceMerge back, while a new input, an undo or redo
                // and restored factors set it.
                group->SetBool(ExW(u"ForceMerge"), false);
            } else if (ExIs(p, kExHandles[0]) || ExIs(p, kExHandles[1]) || ExIs(p, kExHandles[2]) ||
                       ExIs(p, kExHandles[3])) {
                MarkUndoStep();
            } else if (ExIs(p, u"FactorMinU") || ExIs(p, u"FactorMaxU")) {
                ApplyFactorPair(p, u"FactorMinU", u"FactorMaxU", true);
            } else if (ExIs(p, u"FactorMinV") || ExIs(p, u"FactorMaxV")) {
                ApplyFactorPair(p, u"FactorMinV", u"FactorMaxV", false);
            } else if (ExIs(p, u"ExtrapolationType")) {
                RynExtrapolationOperatorServices* op = Services();
                // With a single surface the type change only marks an undo step; the surfaces are
                // rebuilt only when the operator holds several.
                if (op != nullptr && op->HasSeveralSurfaces()) {
                    ResetSurfaceFactors();
                    group->SetBool(ExW(u"ForceMerge"), true);
                }
                MarkUndoStep();
            } else if (ExIs(p, u"KeepSymmetry")) {
                CheckSymmetry();
                MarkUndoStep();
            }
        } else if (parameter) {
            HevKrParBase* p = parameter.Get();
            if (ExIs(p, u"TransactionSuccess")) {
                const int outcome = group->GetInt(ExW(u"TransactionSuccess"));
                if (outcome == 3 || outcome == 4) {
                    group->needsApply = true;
                    RynExtrapolationOperatorServices* op = Services();
                    // StoreMultiFactors stands last in the condition, so it runs only once the
                    // error code and the operator have been checked. Only if it succeeds are the
                    // surfaces refreshed, silently, and a new action marked.
                    if (m_errorCode && m_errorCode->GetInt() == 6 && op != nullptr && op->StoreMultiFactors()) {
                        RefreshControlPointSurfaces(false);
                        group->SetBool(ExW(u"ForceMerge"), true);
                        MarkAction();
                    }
                } else {
                    group->needsApply = false;
                }
            } else if (ExIs(p, u"UndoRedoToggle")) {
                group->SetBool(ExW(u"ForceMerge"), true);
            }
        }
    }
    ExNotify();
}
