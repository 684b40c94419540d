/*
 * Runs the surface trim dialog in two modes. With a surface and a reference it works out from the
 * click points which side of each was picked. With a surface alone it offers an isocurve, placed
 * by the "Position" plane, which is kept on the surface and previewed. OnParameterChanged routes
 * each change to UpdateSides and UpdatePositionPlane, and the latter always finishes by refreshing
 * the preview. Enabled states are brought up to date last.
 */
#include "interaction/controllers/RynUITrimCtrl.h"

#include <iterator>
#include <string>

#include "features/other/RynTrimOperatorServices.h"
#include "framework/HevKrParUIValue.h"
#include "framework/HevKrTranslator.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "kernel/queries/KrxNormalProjOnSurf.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "model/features/HevKrBuildOperator.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/features/HevKrSelectionRequest.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"
#include "model/parameters/HevKrParUIToolAttr.h"
#include "model/parameters/HevKrParUITopoAttr.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"

namespace {

HevKrWString TrW(const char16_t* text) { return HevKrWString(text); }

const char16_t* const kTrLinked[] = {
    u"Surface",     u"Reference",     u"OtherSide",        u"OtherSideReference",   u"ProjectCurve",
    u"ProjectionType", u"Reapproximation", u"Split",       u"TrimReference",        u"DeviationSurface",
    u"Position",    u"SwitchDirectionCheck", u"Extrapolation",
};

bool TrIs(const HevKrParBase* p, const char16_t* name) { return p != nullptr && p->GetName() == TrW(name); }

}  // namespace

const std::vector<const char16_t*>& RynUITrimCtrl::GetLinkedNames() {
    static const std::vector<const char16_t*> names(std::begin(kTrLinked), std::end(kTrLinked));
    return names;
}

// "CreateCurve" belongs to this list although it is not linked, as the constructor adds it to the
// dialog itself. "DeviationSurface" and "Extrapolation" are linked without being listed.
const std::vector<RynLookedUpName>& RynUITrimCtrl::GetLookedUpNames() {
    static const std::vector<RynLookedUpName> names = {
        {u"Surface", HevKrParKindFeatureInput}, {u"Reference", HevKrParKindFeatureInput},
        {u"OtherSide", HevKrParKindBool},       {u"OtherSideReference", HevKrParKindBool},
        {u"ProjectCurve", HevKrParKindBool},    {u"ProjectionType", HevKrParKindInt},
        {u"Reapproximation", HevKrParKindBool}, {u"Split", HevKrParKindBool},
        {u"TrimReference", HevKrParKindBool},   {u"Position", HevKrParKindFrame},
        {u"SwitchDirectionCheck", HevKrParKindBool}, {u"CreateCurve", HevKrParKindBool},
    };
    return names;
}

RynUITrimCtrl::RynUITrimCtrl(HevKrParList* operatorList) {
    GroupCell() = HevKrMakeRef<HevKrParUI>(u"RynTrim", 7, 26, true);
    HevKrParUI* group = Group();
    for (const char16_t* name : kTrLinked) {
        LinkParameter(operatorList, TrW(name));
    }
    // This value is made here and not taken from the operator's list. It acts as a command: a
    // change of it makes OnParameterChanged create the isocurve. It starts as false.
    auto createCurve = HevKrMakeRef<HevKrParUIValue>(TrW(u"CreateCurve"), HevKrParKindBool, true);
    createCurve->SetBool(false);
    AddDialogParameter(HevKrRefPtr<HevKrParBase>(createCurve.Get()));
    InitDialogParameters(operatorList);
    if (auto* reapproximation = dynamic_cast<HevKrParUIValue*>(group->FindParameter(TrW(u"Reapproximation")).Get())) {
        reapproximation->SetDisplayHint(2);
    }
    group->storeSettings = true;
    m_surface = HevKrRefPtr<HevKrParUISelInfo>(dynamic_cast<HevKrParUISelInfo*>(group->FindParameter(TrW(u"Surface")).Get()));
    if (m_surface) {
        m_surface->SetPrompt(TrW(u"SelectSurface"));
        m_surface->SetSelectionMode(1, 0, false, 0, true, false);
        m_surface->SetAllowedType(6);
        m_surface->SetHighlighted(true, true);
        m_surface->SetSelectionRequest(GetSelectionRequest());
        m_surface->RegisterWithRequest();
    }
    m_reference =
        HevKrRefPtr<HevKrParUISelInfo>(dynamic_cast<HevKrParUISelInfo*>(group->FindParameter(TrW(u"Reference")).Get()));
    if (m_reference) {
        m_reference->SetPrompt(TrW(u"SelectReference"));
        // An empty reference is a valid choice here and means the isocurve mode, so the empty
        // field shows the translated word for it.
        HevKrString isocurve;
        TranslateText(isocurve, RynUITrimCtrl::StaticTypeDescriptor(), "Isocurve");
        m_reference->SetEmptyText(std::string(isocurve.GetData()));
        m_reference->SetSelectionMode(1, 0, false, 2, true, false);
        m_reference->SetAllowedType(4);
        m_reference->AddAllowedType(3);
        m_reference->AddAllowedType(6);
        m_reference->AddAllowedType(12);
        m_reference->SetSelectionFlag(false);
        m_reference->SetHighlightColorIndex(17);
        m_reference->SetSelectionRequest(GetSelectionRequest());
        m_reference->RegisterWithRequest();
    }
    m_position = HevKrRefPtr<HevKrParUIValue>(dynamic_cast<HevKrParUIValue*>(group->FindParameter(TrW(u"Position")).Get()));
    if (m_position) {
        // UpdatePositionPlane later looks up both attributes on this parameter to set the snap
        // object and to switch off geometry snapping.
        m_position->CreateToolAttr();
        m_position->CreateTopoAttr();
    }
    UpdateEnabledStates();
}

RynUITrimCtrl::~RynUITrimCtrl() {
    m_surface.Reset();
    m_reference.Reset();
    m_position.Reset();
}

// Null when there is no build operator or it does not offer these services, so each caller checks
// before use.
RynTrimOperatorServices* RynUITrimCtrl::Services() const {
    return dynamic_cast<RynTrimOperatorServices*>(GetBuildOperator());
}

bool RynUITrimCtrl::Holds(const HevKrParUISelInfo* input) { return input != nullptr && input->GetBRepAccessCount() > 0; }

// Only the first item is looked at. An empty input gives a null reference, and so may a picked
// work plane, a case UpdateSides deals with.
HevKrRefPtr<HevKrTopObject> RynUITrimCtrl::TopOf(const HevKrParUISelInfo* input) const {
    return Holds(input) ? input->GetTopObject(0) : HevKrRefPtr<HevKrTopObject>();
}

// Tells on which side of the other object the input's first pick lies. Anything that prevents an
// answer, such as no pick point, another kind of body or a failed closest point search, gives
// false, and so does a pick lying exactly on the dividing line or surface.
bool RynUITrimCtrl::IsPickOnOtherSide(const HevKrFeatureInput* input, const HevKrTopObject* other) {
    Krx3DPoint p;
    if (input == nullptr || !input->GetPickPoint(p, 0)) {
        return false;
    }
    const auto* body = dynamic_cast<const HevKrTopBody*>(other);
    if (body == nullptr) {
        return false;
    }
    const int kind = body->GetDimensionKind();
    if (kind != 1 && kind != 2) {
        return false;
    }
    Krx3DPoint f;
    Krx3DVector d;
    if (body->ClosestPoint(p, &f, &d, 0.0) < 0) {
        return false;
    }
    // f is the point of the other body nearest to the pick, so fp leads from that body to the pick
    // and only its sign against a side direction matters.
    const Krx3DVector fp = p - f;
    // For kind 2 the returned direction is used as the normal. With f at (0,0,0) and d = (0,0,1),
    // a pick at (1,0,2) gives 2 and is on the other side, while (1,0,-2) gives -2 and is not.
    if (kind == 2) {
        return fp.Dot(d) > 0;
    }
    // For kind 1 the direction runs along the curve and has no side of its own. The input's own
    // body supplies the missing normal, taken at the point nearest to f.
    const HevKrRefPtr<HevKrTopObject> own = input->GetTopObject(0);
    const auto* ownBody = dynamic_cast<const HevKrTopBody*>(own.Get());
    if (ownBody == nullptr) {
        return false;
    }
    Krx3DPoint g;
    Krx3DVector n;
    if (ownBody->ClosestPoint(f, &g, &n, 0.0) < 0) {
        return false;
    }
    // The cross product points across the curve within the surface. With n = (0,0,1) and d =
    // (1,0,0) it is (0,1,0), so a pick at f + (0,3,0) gives 3 and counts as the other side.
    // Swapping the factors would swap the sides.
    return n.Cross(d).Dot(fp) > 0;
}

// Sets both side options from the picks, replacing whatever the user had chosen. If no reference
// body can be had or the surface has no pick point, both options stay as they are.
void RynUITrimCtrl::UpdateSides() {
    HevKrParUI* group = Group();
    HevKrRefPtr<HevKrTopObject> reference = TopOf(m_reference.Get());
    if (!reference) {
        // A work plane used as reference has no body to measure against, so a large plane surface
        // is built for the test. It is held only by the local reference and goes away when the
        // method ends.
        KrxMatPlane plane;
        if (m_reference->GetCPlaneIndex(plane) >= 0) {
            if (const HevKrRefPtr<HevKrTopFactory>& factory = HevKrTopFactory::Instance()) {
                reference = HevKrRefPtr<HevKrTopObject>(factory->CreateLargePlaneSurfaceBody(plane).Get());
            }
        }
    }
    Krx3DPoint pick;
    if (reference && m_surface->GetPickPoint(pick, 0)) {
        const HevKrRefPtr<HevKrTopObject> surface = TopOf(m_surface.Get());
        group->SetBool(TrW(u"OtherSide"), IsPickOnOtherSide(m_surface.Get(), reference.Get()));
        group->SetBool(TrW(u"OtherSideReference"), IsPickOnOtherSide(m_reference.Get(), surface.Get()));
    }
}

// Puts the position plane on the surface and lines it up with the surface's parameter directions.
// fromPick starts from the click on the surface; otherwise the plane's present origin is used,
// which is what a dragged plane needs.
void RynUITrimCtrl::UpdatePositionPlane(bool fromPick) {
    if (m_position) {
        HevKrRefPtr<HevKrParValue> value(m_position.Get());
        HevKrParValueAccess access(value);
        KrxMatPlane plane = access.GetPlane();
        Krx3DPoint pick;
        if (fromPick && m_surface && m_surface->GetPickPoint(pick, 0)) {
            plane.SetOrigin(pick);
        }
        Krx3DPoint point;
        plane.GetOrigin(point);
        const HevKrRefPtr<HevKrTopObject> object = TopOf(m_surface.Get());
        const auto* body = dynamic_cast<const HevKrTopBody*>(object.Get());
        HevKrRefPtr<HevKrTopFace> face;
        HevKrRefPtr<KrxNurbsDiPar> surface;
        // Each step depends on the one before: nearest face, its surface, then the projection onto
        // it. If one fails, the plane keeps the origin and axes it has so far and is still written
        // back.
        if (body != nullptr && body->ClosestFace(point, face) >= 0 && face && face->GetSurface(surface, true) &&
            surface) {
            KrxNormalProjOnSurf projection(point, surface.Get());
            double uv[2] = {0, 0};
            if (projection.Project(uv)) {
                double s[3], su[3], sv[3];
                // Evaluates the point and the two first derivatives at the projected parameters.
                // The point becomes the origin, so a plane dragged off the surface is drawn back
                // onto it.
                surface->EvaluateRaw(uv, false, false, s, su, sv);
                const Krx3DVector u(su[0], su[1], su[2]);
                const Krx3DVector v(sv[0], sv[1], sv[2]);
                plane.SetOrigin(Krx3DPoint(s[0], s[1], s[2]));
                // Both choices keep the same normal and differ by a quarter turn. With u = (1,0,0)
                // and v = (0,1,0), the option on gives the axes u and v; off gives (0,1,0) and
                // (-1,0,0). The minus sign keeps the normal at (0,0,1) in both cases.
                if (Group()->FindParameter(TrW(u"SwitchDirectionCheck")) && Group()->GetBool(TrW(u"SwitchDirectionCheck"))) {
                    plane.SetAxes(u, v);
                } else {
                    plane.SetAxes(v, -u);
                }
            }
        }
        access.SetPlane(plane);
        if (auto* topo = m_position->GetTopoAttr<HevKrParUITopoAttr>()) {
            // The snap object is renewed on each call because the surface may have changed. It is
            // null while no surface is picked.
            topo->SetSnapObject(object);
        }
        if (auto* tool = m_position->GetToolAttr<HevKrParUIToolAttr>()) {
            tool->SetGeometrySnapping(false);
        }
    }
    // Runs even without a position parameter, since the preview must also disappear when the mode
    // is left.
    ShowIsoCurvePreview();
}

// The isocurve mode holds while there is a surface and no reference. A picked work plane counts as
// a reference and ends the mode.
void RynUITrimCtrl::ShowIsoCurvePreview() {
    HevKrTmpDataContainer* container = HevKrTmpDataContainer::GetInstance();
    if (container != nullptr) {
        // Cleared in either mode, so the curve of the previous position or of a mode just left
        // does not remain in the view.
        container->Clear(true, false);
    }
    const bool isoMode = Holds(m_surface.Get()) && !Holds(m_reference.Get());
    if (m_position) {
        m_position->SetVisible(isoMode);
        m_position->PublishModify();
    }
    if (isoMode) {
        if (RynTrimOperatorServices* op = Services()) {
            // The operator computes the curve from its own values, so the position plane must have
            // been written before this call, as UpdatePositionPlane does.
            const HevKrRefPtr<HevKrTopObject> iso = op->ComputeIsoCurve();
            if (const auto* body = dynamic_cast<const HevKrTopBody*>(iso.Get())) {
                body->DisplayTmp(MakeTmpDataColor(0, 0, 255), false);
            }
        }
    }
    if (container != nullptr) {
        container->NotifyModified();
    }
}

// "OtherSide" is locked while splitting, "OtherSideReference" is open only when the reference is
// trimmed too, and "ProjectionType" only when the curve is projected. A missing option counts as
// off, and a missing field is passed over.
void RynUITrimCtrl::UpdateEnabledStates() {
    HevKrParUI* group = Group();
    auto set = [group](const char16_t* name, bool enabled) {
        if (auto* value = dynamic_cast<HevKrParUIValue*>(group->FindParameter(TrW(name)).Get())) {
            value->SetEnabled(enabled);
        }
    };
    auto on = [group](const char16_t* name) { return group->FindParameter(TrW(name)) && group->GetBool(TrW(name)); };
    set(u"OtherSide", !on(u"Split"));
    set(u"OtherSideReference", on(u"TrimReference"));
    set(u"ProjectionType", on(u"ProjectCurve"));
}

// Code -1 checks the selection and sets OK and Preview; codes from 0 up name a changed parameter.
// Other codes only refresh the enabled states, which happens on every path with a group.
void RynUITrimCtrl::OnParameterChanged(bool changed, int idOrCode) {
    HevKrParUI* group = Group();
    if (group == nullptr) {
        return;
    }
    // Keeps the group alive until the end, as the handlers below may change what the controller
    // holds.
    HevKrRefPtr<HevKrParUI> hold(group);
    if (idOrCode == -1) {
        const bool valid = ValidateSelection();
        group->SetPreviewEnabled(valid, false);
        group->SetOkEnabled(valid, false);
        UpdatePositionPlane(false);
    } else if (idOrCode >= 0 && changed) {
        HevKrRefPtr<HevKrParBase> parameter;
        group->FindById(idOrCode, parameter, -1);
        if (parameter) {
            HandleCommonParameter(changed, parameter.Get());
            HevKrParBase* p = parameter.Get();
            bool undo = false;
            bool markable = true;
            if (m_surface) {
                // A new surface alone marks no step, and neither does any change while the surface
                // is empty. A reference change counts only if a reference is held afterwards.
                // Other parameters count as soon as there is a surface, unless their branch below
                // decides otherwise.
                undo = !(TrIs(p, u"Surface") || !Holds(m_surface.Get()) ||
                         (TrIs(p, u"Reference") && !Holds(m_reference.Get())));
                if (TrIs(p, u"Surface") || TrIs(p, u"Reference")) {
                    // With both inputs filled the sides are worked out anew and the plane stays
                    // where it was. With the surface alone, the plane jumps to the click on the
                    // surface, also when a reference has just been removed.
                    if (Holds(m_surface.Get()) && Holds(m_reference.Get())) {
                        UpdateSides();
                        UpdatePositionPlane(false);
                    } else {
                        UpdatePositionPlane(Holds(m_surface.Get()));
                    }
                } else if (TrIs(p, u"Split")) {
                    // Splitting and trimming the reference exclude each other: turning one on
                    // turns the other off, while turning one off leaves the other alone.
                    if (group->GetBool(TrW(u"Split"))) {
                        group->SetBool(TrW(u"TrimReference"), false);
                    }
                } else if (TrIs(p, u"TrimReference")) {
                    if (group->GetBool(TrW(u"TrimReference"))) {
                        group->SetBool(TrW(u"Split"), false);
                    }
                } else if (TrIs(p, u"Position")) {
                    // Moving the plane sends many changes, and only the one in mode 3 marks a
                    // step. The mode is then set back to 0. The plane is put back on the surface
                    // each time, so the preview follows the movement.
                    undo = GetChangeMode() == 3;
                    if (undo) {
                        SetChangeMode(0);
                    }
                    UpdatePositionPlane(false);
                } else if (TrIs(p, u"SwitchDirectionCheck")) {
                    UpdatePositionPlane(false);
                } else if (TrIs(p, u"CreateCurve")) {
                    // Creating the curve is an action and not a changed setting, so no step is
                    // marked and the selection is not ended here.
                    markable = false;
                    if (RynTrimOperatorServices* op = Services()) {
                        op->CreateIsoCurve();
                    }
                }
                if (markable && undo) {
                    MarkUndoStep();
                    if (GetSelectionRequest() != nullptr) {
                        GetSelectionRequest()->EndSelection();
                    }
                }
            }
            RynTrimOperatorServices* op = Services();
            // Checked after each handled change, because a change of the options may decide
            // whether the operator takes its input away. The flag is only raised here.
            if (op != nullptr && op->RemovesInput()) {
                group->needsApply = true;
            }
        }
    }
    // Comes last so that it sees the options after the exclusions above have been applied.
    UpdateEnabledStates();
}
