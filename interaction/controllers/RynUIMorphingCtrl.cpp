/*
 * Builds the morphing dialog from the operator's parameters and keeps it consistent while the user
 * works. The constructor links the values, adds the direction switches and prepares five selection
 * inputs that share one selection request. Changes arrive in OnParameterChanged, which reacts by
 * parameter name, calls UpdatePointTools where the selection or the point modes are concerned, and
 * lets UpdateStates decide on preview and OK. The dialog group is the shared state: reactions read
 * and write its values by name, while the members keep the inputs and point tools at hand and are
 * null where a parameter was not found.
 */
#include "interaction/controllers/RynUIMorphingCtrl.h"

#include <iterator>

#include "framework/HevKrParUIValue.h"
#include "kernel/primitives/Krx3DBox.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/features/HevKrSelectionRequest.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"
#include "model/parameters/HevKrParUIToolAttr.h"
#include "model/parameters/HevKrParUITopoAttr.h"
#include "topology/HevKrTopBody.h"

namespace {

HevKrWString MoW(const char16_t* text) { return HevKrWString(text); }

// The parameters the constructor takes over from the operator's list. The three direction switches
// are absent because the constructor creates them for the dialog alone.
const char16_t* const kMoLinked[] = {
    u"Geometry",    u"AnaGeometry", u"RefGeometry", u"AnaGeoGuide", u"RefGeoGuide", u"MorphingDirection",
    u"KeepRadii",   u"ModifyInput", u"ModifyType",  u"SwitchUV",    u"GeoPoint1",   u"GeoPoint2",
    u"GuidePoint1", u"GuidePoint2", u"Translate",   u"Transform",
};

// The order carries meaning: the switch at index i stands for "MorphingDirection" i + 1, so
// "ZType" at index 2 means 3.
const char16_t* const kMoDirections[] = {u"XType", u"YType", u"ZType"};

bool MoIs(const HevKrParBase* p, const char16_t* name) { return p != nullptr && p->GetName() == MoW(name); }

// The object of every item of the input, in item order.
std::vector<HevKrRefPtr<HevKrTopObject>> ItemObjects(const HevKrParUISelInfo* input) {
    std::vector<HevKrRefPtr<HevKrTopObject>> out;
    // A null input gives an empty list. Items without an object are left out, so the entries are
    // non-null, which UpdatePointTools relies on when it asks them for their boxes, but positions
    // need not match item numbers: three items with one lacking an object give two entries.
    for (int i = 0; input != nullptr && i < input->GetBRepAccessCount(); ++i) {
        if (HevKrRefPtr<HevKrTopObject> object = input->GetItemTopObject(i)) out.push_back(object);
    }
    return out;
}

}  // namespace

const std::vector<const char16_t*>& RynUIMorphingCtrl::GetLinkedNames() {
    static const std::vector<const char16_t*> names(std::begin(kMoLinked), std::end(kMoLinked));
    return names;
}

// Pairs names with the kind expected of each. It is not the linked list with kinds added: the
// direction switches and "CreateFeature" appear only here, "SwitchUV" only there.
const std::vector<RynLookedUpName>& RynUIMorphingCtrl::GetLookedUpNames() {
    static const std::vector<RynLookedUpName> names = {
        {u"Geometry", HevKrParKindFeatureInput},    {u"AnaGeometry", HevKrParKindFeatureInput},
        {u"RefGeometry", HevKrParKindFeatureInput}, {u"AnaGeoGuide", HevKrParKindFeatureInput},
        {u"RefGeoGuide", HevKrParKindFeatureInput}, {u"MorphingDirection", HevKrParKindInt},
        {u"KeepRadii", HevKrParKindBool},           {u"ModifyInput", HevKrParKindBool},
        {u"ModifyType", HevKrParKindInt},           {u"GeoPoint1", HevKrParKindPoint},
        {u"GeoPoint2", HevKrParKindPoint},          {u"GuidePoint1", HevKrParKindPoint},
        {u"GuidePoint2", HevKrParKindPoint},        {u"Translate", HevKrParKindBool},
        {u"Transform", HevKrParKindBool},           {u"XType", HevKrParKindBool},
        {u"YType", HevKrParKindBool},               {u"ZType", HevKrParKindBool},
        {u"CreateFeature", HevKrParKindInt},
    };
    return names;
}

// The order matters: the group must exist before parameters are linked into it, and the lookups by
// name below find only what has been linked or added by then.
RynUIMorphingCtrl::RynUIMorphingCtrl(HevKrParList* operatorList) {
    GroupCell() = HevKrMakeRef<HevKrParUI>(u"RynMorphing", 11, 26, true);
    HevKrParUI* group = Group();
    for (const char16_t* name : kMoLinked) {
        LinkParameter(operatorList, MoW(name));
    }
    auto value = [group](const char16_t* name) {
        return HevKrRefPtr<HevKrParUIValue>(dynamic_cast<HevKrParUIValue*>(group->FindParameter(MoW(name)).Get()));
    };
    m_geoPoints[0] = value(u"GeoPoint1");
    m_geoPoints[1] = value(u"GeoPoint2");
    m_guidePoints[0] = value(u"GuidePoint1");
    m_guidePoints[1] = value(u"GuidePoint2");
    HevKrParUIValue* points[4] = {m_geoPoints[0].Get(), m_geoPoints[1].Get(), m_guidePoints[0].Get(),
                                  m_guidePoints[1].Get()};
    // Colours are set only if all four points exist and have a tool attribute. The attributes
    // themselves are still created for each point that is present, even after a missing one.
    bool allTools = true;
    for (HevKrParUIValue* point : points) {
        if (point == nullptr) {
            allTools = false;
            continue;
        }
        point->CreateToolAttr();
        point->CreateTopoAttr();
        allTools = allTools && point->GetToolAttr<HevKrParUIToolAttr>() != nullptr;
    }
    if (allTools) {
        // In the order of points: red and orange for the two geometry points, blue and cyan for
        // the guide points that belong to them.
        const int colours[4][3] = {{255, 0, 0}, {255, 128, 0}, {0, 0, 255}, {0, 255, 255}};
        for (int i = 0; i < 4; ++i) {
            points[i]->GetToolAttr<HevKrParUIToolAttr>()->SetColor(colours[i][0], colours[i][1], colours[i][2], false);
        }
    }
    for (const char16_t* name : kMoDirections) {
        auto direction = HevKrMakeRef<HevKrParUIValue>(MoW(name), HevKrParKindBool, true);
        // The switches start off. The -1 call of OnParameterChanged later sets them from
        // "MorphingDirection".
        direction->SetBool(false);
        AddDialogParameter(HevKrRefPtr<HevKrParBase>(direction.Get()));
    }
    for (const char16_t* name : {u"KeepRadii", u"ModifyInput", u"ModifyType"}) {
        if (HevKrRefPtr<HevKrParUIValue> v = value(name)) v->SetDisplayHint(2);
    }
    InitDialogParameters(operatorList);
    group->storeSettings = true;

    // One row for each selection input. The last column is the member that keeps the input, so a
    // new input needs a row here and a field in the class.
    const struct {
        const char16_t* name;
        const char16_t* prompt;
        int maximum;
        bool assemble;
        std::vector<int> types;
        int highlight;
        HevKrRefPtr<HevKrParUISelInfo>* member;
    } inputs[] = {
        {u"Geometry", u"GeometrySelection", 0, false,
         {HevKrSelectSurface, HevKrSelectPatch, HevKrSelectCurve, HevKrSelectSegment}, 16, &m_geometry},
        {u"AnaGeometry", u"AnaGeometrySelection", 1, false, {HevKrSelectPatch}, 17, &m_anaGeometry},
        {u"RefGeometry", u"RefGeometrySelection", 1, false, {HevKrSelectPatch}, 18, &m_refGeometry},
        {u"AnaGeoGuide", u"AnaGeoGuideSelection", 0, true, {HevKrSelectSurface, HevKrSelectPatch}, 17, &m_anaGuide},
        {u"RefGeoGuide", u"RefGeoGuideSelection", 0, true, {HevKrSelectSurface, HevKrSelectPatch}, 18, &m_refGuide},
    };
    for (const auto& in : inputs) {
        auto* input = dynamic_cast<HevKrParUISelInfo*>(group->FindParameter(MoW(in.name)).Get());
        // A missing input leaves its member null. Holds treats that as empty, so the pair it
        // belongs to can never count as complete.
        if (input == nullptr) continue;
        *in.member = HevKrRefPtr<HevKrParUISelInfo>(input);
        input->SetPrompt(MoW(in.prompt));
        input->SetSelectionMode(1, in.maximum, false, 0, in.assemble, false);
        input->SetAllowedType(in.types.front());
        // The first type replaces what was allowed and the others are added to it. "Geometry" is
        // set to surfaces and then gains patches, curves and segments; a row with one type skips
        // the loop.
        for (std::size_t t = 1; t < in.types.size(); ++t) input->AddAllowedType(in.types[t]);
        // The value 16 leaves the input's highlight colour untouched. Both "Ana" inputs use 17 and
        // both "Ref" inputs 18, so the two sides of a pair look different in the view.
        if (in.highlight != 16) input->SetHighlightColorIndex(in.highlight);
        // The request must be assigned before the input registers with it.
        input->SetSelectionRequest(GetSelectionRequest());
        input->RegisterWithRequest();
    }
}

RynUIMorphingCtrl::~RynUIMorphingCtrl() {
    // The points are released first, then the selection inputs in the reverse of their
    // declaration.
    for (int i = 1; i >= 0; --i) {
        m_guidePoints[i].Reset();
        m_geoPoints[i].Reset();
    }
    m_refGuide.Reset();
    m_anaGuide.Reset();
    m_refGeometry.Reset();
    m_anaGeometry.Reset();
    m_geometry.Reset();
}

// A null input counts as empty, so callers need no check of their own.
bool RynUIMorphingCtrl::Holds(const HevKrParUISelInfo* input) {
    return input != nullptr && input->GetBRepAccessCount() > 0;
}

bool RynUIMorphingCtrl::ValidateSelection() {
    if (!Holds(m_geometry.Get())) return false;
    // Halves of different pairs do not add up: geometry with "AnaGeometry" and "RefGeoGuide" is
    // still incomplete.
    return (Holds(m_anaGeometry.Get()) && Holds(m_refGeometry.Get())) ||
           (Holds(m_anaGuide.Get()) && Holds(m_refGuide.Get()));
}

Krx3DPoint RynUIMorphingCtrl::ClosestPointOnObjects(const Krx3DPoint& p,
                                                    const std::vector<HevKrRefPtr<HevKrTopObject>>& bodies) {
    Krx3DPoint result = p;
    if (bodies.empty() || !bodies.front()) return result;
    // A negative value means that no foot point has been found yet. If none is found at all, the
    // result stays p.
    double best = -1.0;
    for (const HevKrRefPtr<HevKrTopObject>& object : bodies) {
        if (!object) break;
        const auto* body = dynamic_cast<const HevKrTopBody*>(object.Get());
        // An object that is not a body is passed over and the search goes on, whereas an empty
        // entry above stops it.
        if (body == nullptr) continue;
        Krx3DPoint foot;
        const double d = body->ClosestPoint(p, &foot, nullptr, 0.0);
        // A negative distance is taken as no result, so its foot point must not be used.
        if (d < 0.0) continue;
        // The strict comparison lets the earlier body win a tie: distances 5, 3 and 3 keep the
        // foot point on the second body.
        if (best < 0.0 || d < best) {
            best = d;
            result = foot;
        }
    }
    return result;
}

// Positions the four points, then sets their visibility and snapping. With both flags false the
// points stay where they are and only the last two are refreshed. Placing the geometry points anew
// also moves the guide points, whatever resetGuide says, since these are derived from them.
// Nothing happens unless all four point tools exist.
void RynUIMorphingCtrl::UpdatePointTools(bool resetGeometry, bool resetGuide) {
    const bool hasGeometry = Holds(m_geometry.Get());
    const bool hasFirstGuide = Holds(m_anaGuide.Get());
    const bool hasSecondGuide = Holds(m_refGuide.Get());
    HevKrParUIValue* g1 = m_geoPoints[0].Get();
    HevKrParUIValue* g2 = m_geoPoints[1].Get();
    HevKrParUIValue* h1 = m_guidePoints[0].Get();
    HevKrParUIValue* h2 = m_guidePoints[1].Get();
    if (g1 == nullptr || g2 == nullptr || h1 == nullptr || h2 == nullptr) return;
    HevKrParUI* group = Group();
    auto read = [group](const char16_t* name) {
        Krx3DPoint p;
        HevKrParValueAccess(group, MoW(name)).GetPoint(p);
        return p;
    };
    auto write = [group](const char16_t* name, const Krx3DPoint& p) {
        HevKrParValueAccess(group, MoW(name)).SetPoint(p);
    };
    // The current positions are read first, so a reset of the guide alone starts from geometry
    // points the user may have moved.
    Krx3DPoint G1 = read(u"GeoPoint1");
    Krx3DPoint G2 = read(u"GeoPoint2");
    std::vector<HevKrRefPtr<HevKrTopObject>> geometryBodies;
    std::vector<HevKrRefPtr<HevKrTopObject>> guideBodies;
    if (hasGeometry) geometryBodies = ItemObjects(m_geometry.Get());
    // Only the reference guide supplies bodies for the guide points. "AnaGeoGuide" counts just for
    // the visibility below.
    if (hasSecondGuide) guideBodies = ItemObjects(m_refGuide.Get());
    bool movedGeometry = false;
    if (resetGeometry && hasGeometry) {
        Krx3DBox box;
        for (const HevKrRefPtr<HevKrTopObject>& object : geometryBodies) {
            Krx3DBox part;
            object->GetBoundingBox(part);
            // The box grows over all selected objects: parts from (0,0,0) to (2,1,1) and from
            // (1,0,0) to (5,3,1) give the corners (0,0,0) and (5,3,1). A corner need not lie on
            // the geometry, hence the search for the closest points afterwards.
            box.Union(part);
        }
        // An empty box leaves the points alone and movedGeometry false, so the guide points then
        // move only on request.
        if (!box.IsEmpty()) {
            Krx3DPoint low;
            Krx3DPoint high;
            box.GetMin(low);
            box.GetMax(high);
            G1 = ClosestPointOnObjects(low, geometryBodies);
            G2 = ClosestPointOnObjects(high, geometryBodies);
            write(u"GeoPoint1", G1);
            write(u"GeoPoint2", G2);
            movedGeometry = true;
        }
    }
    // The visibility tested in the second branch is still that of the previous call, because it is
    // set only further down. Visible guide points without a reference guide therefore keep their
    // place this time.
    if (resetGuide || movedGeometry) {
        if (hasSecondGuide) {
            write(u"GuidePoint1", ClosestPointOnObjects(G1, guideBodies));
            write(u"GuidePoint2", ClosestPointOnObjects(G2, guideBodies));
        } else if (!h1->IsVisible()) {
            // Without a reference guide the hidden guide points follow the
            // geometry points.
            write(u"GuidePoint1", G1);
            write(u"GuidePoint2", G2);
        }
    }
    // The point tools need the geometry and both guides; a pair of surfaces alone shows none.
    const bool guided = hasGeometry && hasFirstGuide && hasSecondGuide;
    const bool translate = group->GetBool(MoW(u"Translate"));
    const bool transform = group->GetBool(MoW(u"Transform"));
    // "Translate" shows the first point of each side, "Transform" both points, and with neither on
    // all four are hidden.
    g1->SetVisible(guided && (translate || transform));
    h1->SetVisible(guided && (translate || transform));
    g2->SetVisible(guided && transform);
    h2->SetVisible(guided && transform);
    auto* t1 = g1->GetTopoAttr<HevKrParUITopoAttr>();
    auto* t2 = g2->GetTopoAttr<HevKrParUITopoAttr>();
    auto* t3 = h1->GetTopoAttr<HevKrParUITopoAttr>();
    auto* t4 = h2->GetTopoAttr<HevKrParUITopoAttr>();
    if (t1 != nullptr && t2 != nullptr && t3 != nullptr && t4 != nullptr) {
        // The lists are handed over even when empty, so a cleared selection also replaces the
        // bodies the points snapped to before.
        t1->SetSnapObjects(geometryBodies);
        t2->SetSnapObjects(geometryBodies);
        t3->SetSnapObjects(guideBodies);
        t4->SetSnapObjects(guideBodies);
    }
}

// Brings the enabled states in line with the current values, so it has to run after the reactions
// have finished changing them.
void RynUIMorphingCtrl::UpdateStates() {
    HevKrParUI* group = Group();
    if (auto* type = dynamic_cast<HevKrParUIValue*>(group->FindParameter(MoW(u"ModifyType")).Get())) {
        type->SetEnabled(group->GetBool(MoW(u"ModifyInput")));
    }
    const bool valid = ValidateSelection();
    group->SetPreviewEnabled(valid, false);
    group->SetOkEnabled(valid, false);
}

// Negative codes are stages of the dialog, other values are parameter ids. With changed false,
// only the common handling and the states run for an id.
void RynUIMorphingCtrl::OnParameterChanged(bool changed, int idOrCode) {
    HevKrParUI* group = Group();
    if (group == nullptr) return;
    // Keeps the group alive while the handlers called below work on it.
    HevKrRefPtr<HevKrParUI> hold(group);
    if (idOrCode == -1) {
        if (group->GetInt(MoW(u"CreateFeature")) != 2) group->SetBool(MoW(u"ModifyInput"), false);
        const int d = group->GetInt(MoW(u"MorphingDirection"));
        // Derives the three switches from the one stored number: 2 turns on "YType" alone, 0 turns
        // all of them off.
        group->SetBool(MoW(u"XType"), d == 1);
        group->SetBool(MoW(u"YType"), d == 2);
        group->SetBool(MoW(u"ZType"), d == 3);
        UpdatePointTools(false, false);
        UpdateStates();
        return;
    }
    if (idOrCode == -2) {
        // OK rebuilds the result exactly when the inputs are to take it.
        group->needsApply = group->GetBool(MoW(u"ModifyInput"));
        return;
    }
    if (idOrCode < 0) return;
    HevKrRefPtr<HevKrParBase> parameter;
    group->FindById(idOrCode, parameter, -1);
    if (!parameter) return;
    HandleCommonParameter(changed, parameter.Get());
    if (changed) {
        HevKrParBase* p = parameter.Get();
        if (MoIs(p, u"Geometry")) {
            UpdatePointTools(true, false);
            // Leads the user on to the first surface once geometry is there, but not if the first
            // half of either pair has already been picked.
            if (Holds(m_geometry.Get()) && !Holds(m_anaGeometry.Get()) && !Holds(m_anaGuide.Get()) && m_anaGeometry) {
                m_anaGeometry->RequestSelection(false);
            }
        } else if (MoIs(p, u"RefGeometry")) {
            // A filled "RefGeometry" ends the picking; clearing the input does not.
            if (Holds(m_refGeometry.Get()) && GetSelectionRequest() != nullptr) GetSelectionRequest()->EndSelection();
        } else if (MoIs(p, u"AnaGeoGuide") || MoIs(p, u"RefGeoGuide")) {
            UpdatePointTools(false, true);
            if (MoIs(p, u"RefGeoGuide") && Holds(m_refGuide.Get()) && GetSelectionRequest() != nullptr) {
                GetSelectionRequest()->EndSelection();
            }
        } else if (MoIs(p, u"XType") || MoIs(p, u"YType") || MoIs(p, u"ZType")) {
            // Turning one switch on clears the other two by stepping round the table: for "ZType"
            // i is 2, so indices 0 and 1 are cleared and the direction becomes 3. Turning the
            // active one off leaves direction 0.
            for (int i = 0; i < 3; ++i) {
                if (!MoIs(p, kMoDirections[i])) continue;
                if (group->GetBool(MoW(kMoDirections[i]))) {
                    group->SetBool(MoW(kMoDirections[(i + 1) % 3]), false);
                    group->SetBool(MoW(kMoDirections[(i + 2) % 3]), false);
                    group->SetInt(MoW(u"MorphingDirection"), i + 1);
                } else {
                    group->SetInt(MoW(u"MorphingDirection"), 0);
                }
            }
        } else if (MoIs(p, u"Translate")) {
            // "Translate" and "Transform" exclude each other, but both may be off, so turning one
            // off does not bring the other back.
            if (group->GetBool(MoW(u"Translate"))) group->SetBool(MoW(u"Transform"), false);
            UpdatePointTools(false, false);
        } else if (MoIs(p, u"Transform")) {
            if (group->GetBool(MoW(u"Transform"))) group->SetBool(MoW(u"Translate"), false);
            UpdatePointTools(false, false);
        } else if (MoIs(p, u"KeepRadii")) {
            if (group->GetBool(MoW(u"KeepRadii"))) group->SetBool(MoW(u"ModifyInput"), false);
        } else if (MoIs(p, u"ModifyInput")) {
            if (group->GetBool(MoW(u"ModifyInput"))) {
                // Modifying the inputs requires "CreateFeature" 2, so the switch enforces it. The
                // "CreateFeature" branch below works the other way and drops the switch for other
                // modes.
                group->SetInt(MoW(u"CreateFeature"), 2);
                group->SetBool(MoW(u"KeepRadii"), false);
            }
        } else if (MoIs(p, u"CreateFeature")) {
            if (group->GetInt(MoW(u"CreateFeature")) != 2) group->SetBool(MoW(u"ModifyInput"), false);
        }
        // Set for every reported change, including parameters without a branch above. The -2 call
        // later overwrites it with "ModifyInput".
        group->needsApply = true;
    }
    UpdateStates();
}
