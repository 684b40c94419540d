/*
 * Drives a dialog in which a surface is required, a point is optional and a frame called
 * "Position" shows where the curve runs. Picks flow into the frame: a start point is chosen,
 * dropped onto the closest face and given axes from that face's derivatives. The flow also runs
 * backwards, since a frame moved by hand discards the picked point. "SwitchUV" and "Direction"
 * hold the same choice in two forms, and each change of one rewrites the other.
 */
#include "interaction/controllers/RynUIIsoCurveCtrl.h"

#include <cmath>
#include <iterator>
#include <string>
#include <utility>

#include "features/other/RynIsoCurveOperator.h"
#include "framework/HevKrNumberText.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/controllers/RynChangedParameter.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "model/document/HevKrMessageFile.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/features/HevKrSelectionRequest.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"
#include "model/parameters/HevKrParUIToolAttr.h"
#include "model/parameters/HevKrParUITopoAttr.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"

namespace {

HevKrWString IcW(const char16_t* text) { return HevKrWString(text); }

// One linked value and the two attribute flags handed to LinkParameter. "Position" asks for both
// attributes, which UpdatePositionTool later fetches from it.
struct IcLink {
    const char16_t* name;
    bool toolAttr;
    bool topoAttr;
};
const IcLink kIcLinks[] = {
    {u"Surface", false, false}, {u"Point", false, false},     {u"Position", true, true},
    {u"SwitchUV", true, false}, {u"Direction", false, false},
};

}  // namespace

const std::vector<const char16_t*>& RynUIIsoCurveCtrl::GetLinkedNames() {
    // The list is built from the link table on the first call and reused afterwards, so names and
    // link order cannot drift apart.
    static const std::vector<const char16_t*> names = [] {
        std::vector<const char16_t*> out;
        for (const IcLink& link : kIcLinks) out.push_back(link.name);
        return out;
    }();
    return names;
}

const std::vector<RynLookedUpName>& RynUIIsoCurveCtrl::GetLookedUpNames() {
    static const std::vector<RynLookedUpName> names = {
        {u"Surface", HevKrParKindFeatureInput}, {u"Point", HevKrParKindFeatureInput},
        {u"Position", HevKrParKindFrame},       {u"SwitchUV", HevKrParKindBool},
        {u"Direction", HevKrParKindInt},
    };
    return names;
}

RynUIIsoCurveCtrl::RynUIIsoCurveCtrl(HevKrParList* operatorList) {
    GroupCell() = HevKrMakeRef<HevKrParUI>(u"RynIsoCurve", 11, 26, true);
    HevKrParUI* group = Group();
    for (const IcLink& link : kIcLinks) {
        LinkParameter(operatorList, IcW(link.name), nullptr, link.toolAttr, link.topoAttr);
    }
    InitDialogParameters(operatorList);
    m_surface = HevKrRefPtr<HevKrParUISelInfo>(dynamic_cast<HevKrParUISelInfo*>(group->FindParameter(IcW(u"Surface")).Get()));
    if (m_surface) {
        m_surface->SetPrompt(IcW(u"SelectionPromptSurface"));
        m_surface->SetSelectionMode(1, 0, false, 0, true, false);
        m_surface->SetAllowedType(HevKrSelectSurface);
        m_surface->SetSelectionRequest(GetSelectionRequest());
        m_surface->RegisterWithRequest();
    }
    m_point = HevKrRefPtr<HevKrParUISelInfo>(dynamic_cast<HevKrParUISelInfo*>(group->FindParameter(IcW(u"Point")).Get()));
    if (m_point) {
        m_point->SetPrompt(IcW(u"SelectionPromptPoint"));
        m_point->SetSelectionMode(1, 1, false, 0, false, false);
        m_point->SetAllowedType(HevKrSelectPoint);
        m_point->AddAllowedType(HevKrSelectCurveEnd);
        m_point->AddAllowedType(HevKrSelectSurfaceCorner);
        // An optional point: the selection is complete without it.
        m_point->SetSelectionFlag(false);
        m_point->SetSelectionRequest(GetSelectionRequest());
        m_point->RegisterWithRequest();
    }
}

RynUIIsoCurveCtrl::~RynUIIsoCurveCtrl() {
    m_surface.Reset();
    m_point.Reset();
}

// A null input counts as empty, so callers may use m_surface or m_point without a further test
// once these return true.
bool RynUIIsoCurveCtrl::HoldsSurface() const { return m_surface && m_surface->GetBRepAccessCount() > 0; }
bool RynUIIsoCurveCtrl::HoldsPoint() const { return m_point && m_point->GetBRepAccessCount() > 0; }

// Brings the frame and the switch in line with the surface. With fromPicks the origin is chosen
// anew; without it the present origin is kept and merely projected again, so a refresh does not
// throw away a position set by hand. Without a surface both tools are just hidden.
void RynUIIsoCurveCtrl::UpdatePositionTool(bool fromPicks) {
    HevKrParUI* group = Group();
    if (group == nullptr) return;
    auto* position = dynamic_cast<HevKrParUIValue*>(group->FindParameter(IcW(u"Position")).Get());
    auto* switchUV = dynamic_cast<HevKrParUIValue*>(group->FindParameter(IcW(u"SwitchUV")).Get());
    if (position == nullptr || switchUV == nullptr) return;
    const bool shown = HoldsSurface();
    if (shown) {
        const HevKrRefPtr<HevKrTopObject> object = m_surface->GetTopObject(0);
        const auto* body = dynamic_cast<const HevKrTopBody*>(object.Get());
        HevKrRefPtr<HevKrParValue> value(position);
        HevKrParValueAccess access(value);
        if (fromPicks) {
            Krx3DPoint p;
            bool found = false;
            // Sources are tried in order of precedence: the build operator's picked point, then
            // the spot where the surface was picked, then the body's middle point. If none is
            // available, the frame keeps its origin.
            if (auto* iso = dynamic_cast<RynIsoCurveOperator*>(GetBuildOperator())) found = iso->GetPickedPoint(p);
            if (!found) found = m_surface->GetPickPoint(p, 0);
            if (!found && body != nullptr) {
                Krx3DVector normal;
                body->GetMidPoint(p, normal);
                found = true;
            }
            if (found) access.SetPoint(p);
        }
        if (body != nullptr) {
            if (auto* topo = position->GetTopoAttr<HevKrParUITopoAttr>()) topo->SetSnapObject(object);
            if (auto* tool = position->GetToolAttr<HevKrParUIToolAttr>()) tool->SetGeometrySnapping(false);
            Krx3DPoint current;
            // Read after SetPoint, so the projection starts from the newly chosen point when there
            // is one.
            access.GetOrigin(current);
            HevKrRefPtr<HevKrTopFace> face;
            std::pair<double, double> uv(0.0, 0.0);
            // When no face is found the frame stays as it is, neither moved nor turned.
            if (body->ClosestFace(current, face, &uv) >= 0 && face) {
                Krx3DPoint foot;
                Krx3DVector du, dv;
                face->EvaluateFirstTo(uv.first, uv.second, foot, du, dv);
                KrxMatPlane plane = access.GetPlane();
                plane.SetOrigin(foot);
                // Both cases give the same normal, because turning the pair by a quarter keeps its
                // cross product. With du = (1,0,0) and dv = (0,1,0), direction 1 yields those
                // axes, and any other value yields (0,1,0) and (-1,0,0); both have the normal
                // (0,0,1). Swapping du and dv without the minus sign would flip it.
                if (group->GetInt(IcW(u"Direction")) == 1) {
                    plane.SetAxes(du, dv);
                } else {
                    plane.SetAxes(dv, -du);
                }
                access.SetPlane(plane);
            }
        }
    }
    position->SetVisible(shown);
    switchUV->SetVisible(shown);
    // Called without a surface as well, so that old coordinates are cleared from the point box.
    UpdatePointText();
    position->PublishModify();
    switchUV->PublishModify();
}

void RynUIIsoCurveCtrl::UpdatePointText() {
    // A picked position moves into "Position" when the curve is built and
    // the pick goes: the empty point box shows where the curve passes.
    HevKrParUI* group = Group();
    if (!m_point || group == nullptr) return;
    std::string text;
    auto* position = dynamic_cast<HevKrParUIValue*>(group->FindParameter(IcW(u"Position")).Get());
    // In all other cases the text stays empty, which removes coordinates shown earlier.
    if (HoldsSurface() && !HoldsPoint() && position != nullptr) {
        HevKrRefPtr<HevKrParValue> value(position);
        Krx3DPoint at;
        HevKrParValueAccess(value).GetOrigin(at);
        const auto number = [](double v) {
            // Values that would round to zero are replaced by 0.0 first, so -0.0003 cannot appear
            // as "-0.000".
            std::string s = HevKrFormatC("%.3f", std::fabs(v) < 5e-4 ? 0.0 : v);
            // Trailing zeros go first, then a bare point: 12.500 becomes "12.5" and 100.000
            // becomes "100." and then "100". The three fixed decimals guarantee a point, which
            // stops the erasing before it reaches the zeros of the whole number.
            s.erase(s.find_last_not_of('0') + 1);
            if (!s.empty() && s.back() == '.') s.pop_back();
            return HevKrWString(s.c_str());
        };
        HevKrWString shown;
        FormatNlsText("ZorIsoCurveDlgWnd", "PositionPoint", {number(at.GetX()), number(at.GetY()), number(at.GetZ())},
                      shown);
        text = ToUtf8StdString(shown);
    }
    // Publishing only a real change spares the dialog needless updates while the position stays
    // put.
    if (text != m_point->GetEmptyText()) {
        m_point->SetEmptyText(text);
        m_point->PublishModify();
    }
}

void RynUIIsoCurveCtrl::OnParameterChanged(bool changed, int idOrCode) {
    HevKrParUI* group = Group();
    if (group == nullptr) return;
    HevKrRefPtr<HevKrParUI> hold(group);
    if (idOrCode == -1) {
        // A refresh must not read the picks again, hence false. The buttons then depend on the
        // surface alone, as the point is optional.
        UpdatePositionTool(false);
        group->SetPreviewEnabled(HoldsSurface(), false);
        group->SetOkEnabled(HoldsSurface(), false);
        return;
    }
    if (idOrCode == -2) {
        group->needsApply = false;
        return;
    }
    if (idOrCode <= 0) return;
    const HevKrRefPtr<HevKrParBase> parameter = RynFindChangedParameter(group, changed, idOrCode);
    if (!parameter) return;
    HandleCommonParameter(changed, parameter.Get());
    const HevKrWString& name = parameter->GetName();
    // A cleared surface still enters here, so that the tools get hidden. A cleared point does not,
    // which keeps the frame where it is when the "Position" branch below empties the point.
    if (name == IcW(u"Surface") || (name == IcW(u"Point") && HoldsPoint())) {
        UpdatePositionTool(true);
        if (HoldsSurface() && GetSelectionRequest() != nullptr) GetSelectionRequest()->EndSelection();
    } else if (name == IcW(u"Position")) {
        // The position moved by hand wins over a picked point.
        if (HoldsPoint()) m_point->RemoveAllBRepAccesses();
        // Has to follow the removal, since the text is left empty for as long as a point is held.
        UpdatePointText();
    } else if (name == IcW(u"SwitchUV")) {
        // The two mappings are inverse to each other: switch on gives direction 0, and 0 gives
        // switch on; off gives 1, and 1 gives off. An echo of either notice therefore settles on
        // the same pair.
        group->SetInt(IcW(u"Direction"), group->GetBool(IcW(u"SwitchUV")) ? 0 : 1);
    } else if (name == IcW(u"Direction")) {
        group->SetBool(IcW(u"SwitchUV"), group->GetInt(IcW(u"Direction")) != 1);
    }
    if (HoldsSurface()) MarkUndoStep();
}
