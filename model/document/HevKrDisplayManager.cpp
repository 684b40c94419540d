/*
 * Turns curve analysis results into displayable graphs and passes them, with their integer ids, to
 * a display implementation obtained from a registered maker. A result's topology objects become
 * curve bodies, colour, width and flags are copied over, and its paired graph lists become a comb;
 * the finished drawable then goes to the implementation for adding or updating. The maker is
 * process-wide and read once per manager, in the constructor, so it has to be registered before
 * the managers that need it are made. A manager without an implementation stays usable: adding
 * answers -1 and the other display calls do nothing.
 */
#include "model/document/HevKrDisplayManager.h"

#include "model/document/HevKrAnalysisResults.h"
#include "model/document/HevKrDisplayServices.h"
#include "platform/host/geometry/opennurbs_pointgeometry.h"
#include "platform/host/geometry/opennurbs_polylinecurve.h"
#include "topology/HevKrBrepConstruction.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopBodyImpl.h"
#include "topology/HevKrTopFactory.h"
#include "topology/HevKrTopObjectImpl.h"

namespace {

// Constant-initialised, so registering a maker from another file's static initialiser is not
// undone by this line later.
HevKrDisplayManager::ImplMaker g_implMaker = nullptr;

// The host geometry behind a topology object; an empty reference for a null object or one without
// an implementation, so callers can cast the result without testing the object first.
GeometryRef<ON_Object> HostObjectOf(const HevKrRefPtr<HevKrTopObject>& object) {
    if (!object) {
        return GeometryRef<ON_Object>();
    }
    HevKrRefPtr<HevKrTopObjectImpl> impl;
    object->GetImpl(impl);
    if (!impl) {
        return GeometryRef<ON_Object>();
    }
    return impl->GetONObject();
}

// The point a topology object stands for: a point's location, else the
// centre of its box. False for an object without geometry.
bool PointOf(const HevKrRefPtr<HevKrTopObject>& object, ON_3dPoint& point) {
    const GeometryRef<ON_Object> host = HostObjectOf(object);
    if (const ON_Point* p = ON_Point::Cast(host.Get())) {
        point = p->point;
        return true;
    }
    if (const ON_Geometry* g = ON_Geometry::Cast(host.Get())) {
        // A curve is reduced to the middle of its box, which need not lie on it: a line from
        // (0,0,0) to (10,4,0) gives (5,2,0), but a half circle gives a point off the arc.
        const ON_BoundingBox box = g->BoundingBox();
        if (box.IsValid()) {
            point = box.Center();
            return true;
        }
    }
    return false;
}

// The objects as bodies holding a curve each; false when any is not one
// (a point, a null entry, a body without a curve).
bool CurveBodies(const HevKrAnalysisResultCurve::TopObjectList& objects, HevKrDisplayableAnalysisGraph::BodyList& out) {
    out.clear();
    for (const HevKrRefPtr<HevKrTopObject>& object : objects) {
        // One unsuitable entry rejects the whole list, because bases and tips are paired by
        // position and skipping an entry would shift the later pairs. After a false answer the
        // output may hold the bodies collected so far and must not be used.
        if (!HevKrIsA<HevKrTopBody>(object.Get()) || !ON_Curve::Cast(HostObjectOf(object).Get())) {
            return false;
        }
        out.push_back(HevKrRefPtr<HevKrTopBody>(static_cast<HevKrTopBody*>(object.Get())));
    }
    return !out.empty();
}

HevKrRefPtr<HevKrTopBody> PolylineBody(const ON_Polyline& points) {
    HevKrRefPtr<HevKrTopBodyImpl> impl;
    // The new curve is handed to an owning reference at once, so nothing here deletes it, even
    // when no body comes out.
    CreateBodyImplFromHolder(nullptr, impl, GeometryRef<ON_Curve>::Owning(new ON_PolylineCurve(points)));
    if (!impl) {
        return nullptr;
    }
    return HevKrTopFactory::Instance()->WrapBody(impl.Get());
}

}  // namespace

// Takes effect for managers constructed afterwards; existing ones keep the implementation they
// already have.
void HevKrDisplayManager::SetImplMaker(ImplMaker maker) { g_implMaker = maker; }

HevKrDisplayManager::HevKrDisplayManager() {
    if (g_implMaker != nullptr) {
        m_impl = g_implMaker();
    }
}

HevKrDisplayManager::~HevKrDisplayManager() = default;

int HevKrDisplayManager::AddDisplayable(const HevKrDisplayableBaseObject* displayable) {
    return m_impl ? m_impl->AddDisplayable(displayable) : -1;
}

std::unique_ptr<HevKrDisplayableAnalysisGraph> HevKrDisplayManager::MakeCurveDrawable(
    const HevKrAnalysisResult* result) {
    if (!HevKrIsA<HevKrAnalysisResultCurve>(result)) {
        return nullptr;
    }
    // The type test above is what makes this downcast valid, so it has to stay first.
    const auto& curve = static_cast<const HevKrAnalysisResultCurve&>(*result);
    HevKrAnalysisResultCurve::TopObjectList objects;
    curve.GetTopObjects(objects);
    HevKrDisplayableAnalysisGraph::BodyList bodies;
    for (const HevKrRefPtr<HevKrTopObject>& object : objects) {
        // Objects that are not bodies are dropped here without refusing the result; it is refused
        // only when no body is left.
        if (HevKrIsA<HevKrTopBody>(object.Get())) {
            bodies.push_back(HevKrRefPtr<HevKrTopBody>(static_cast<HevKrTopBody*>(object.Get())));
        }
    }
    if (bodies.empty()) {
        return nullptr;
    }
    auto drawable = std::make_unique<HevKrDisplayableAnalysisGraph>(bodies);

    HevKrColor color;
    if (curve.GetColor(color)) {
        drawable->SetColor(color);
    } else {
        drawable->SetColorIndex(curve.GetColorIndex());
    }
    drawable->SetWidth(curve.GetLineWidth());
    // The result's style is how it is drawn: 0 over everything, 1 with the
    // scene and its hidden parts dotted, 2 with the scene.
    const int style = curve.GetDisplayStyle();
    if (style >= 0 && style <= 2) {
        drawable->SetManagerValue(style);
        drawable->SetDepthMode(style);
    }
    drawable->SetFlag(curve.GetFirstDisplayFlag());

    HevKrAnalysisResultCurve::TopObjectList curvePoints;
    HevKrAnalysisResultCurve::TopObjectList graphPoints;
    if (curve.GetGraph(curvePoints, graphPoints) && !curvePoints.empty() &&
        curvePoints.size() == graphPoints.size()) {
        HevKrDisplayableAnalysisGraph::BodyList baseCurves;
        HevKrDisplayableAnalysisGraph::BodyList tipCurves;
        // Both lists must consist of curve bodies to be paired curve by curve. If even one entry
        // of either list is a point, all pairs take the point branch, where a curve counts as the
        // centre of its box.
        if (CurveBodies(curvePoints, baseCurves) && CurveBodies(graphPoints, tipCurves)) {
            // The analyses hand one base and one tip polyline per comb (one
            // per curve or iso-curve): each pair is a comb of its own.
            drawable->SetComb(baseCurves, tipCurves);
        } else {
            // Single points: one base and one tip polyline through the
            // points that have a position (a pair missing either point is
            // left out).
            ON_Polyline base;
            ON_Polyline tips;
            for (std::size_t i = 0; i < curvePoints.size(); ++i) {
                ON_3dPoint p;
                ON_3dPoint q;
                // Both points are appended together or not at all, which keeps the two polylines
                // equal in length and matched by index. With five pairs of which the third lacks a
                // tip, each polyline gets four points and the old fourth pair becomes the third.
                if (PointOf(curvePoints[i], p) && PointOf(graphPoints[i], q)) {
                    base.Append(p);
                    tips.Append(q);
                }
            }
            HevKrRefPtr<HevKrTopBody> baseBody = base.Count() > 0 ? PolylineBody(base) : nullptr;
            HevKrRefPtr<HevKrTopBody> tipBody = base.Count() > 0 ? PolylineBody(tips) : nullptr;
            if (baseBody && tipBody) drawable->SetComb({baseBody}, {tipBody});
        }
        // The comb settings are applied only if one of the branches above really set a comb;
        // otherwise the drawable shows the plain curves.
        if (drawable->HasComb()) {
            drawable->SetCombScale(curve.GetGraphScale());
            drawable->SetFlipComb(curve.GetGraphSetting());
            drawable->SetShowCombBase(curve.GetFirstDisplayFlag());
            drawable->SetShowCombTips(curve.GetSecondDisplayFlag());
        }
    }
    return drawable;
}

int HevKrDisplayManager::AddAnalysisCurve(HevKrAnalysisResult* result) {
    if (!m_impl) {
        return -1;
    }
    std::unique_ptr<HevKrDisplayableAnalysisGraph> drawable = MakeCurveDrawable(result);
    if (!drawable) {
        return -1;
    }
    // The drawable is destroyed when this method returns, so the implementation has to take what
    // it needs during the call and must not keep the pointer.
    const int id = m_impl->AddDisplayable(drawable.get());
    if (id >= 0) {
        result->SetDisplayId(id);
    }
    return id;
}

void HevKrDisplayManager::UpdateAnalysisCurve(int id, HevKrAnalysisResult* result) {
    // Testing the id first avoids building a drawable nobody shows. If the result is then refused,
    // the graph already on screen stays as it was, and the result's display id is not touched in
    // either case.
    if (!m_impl || !m_impl->HasDisplayObject(id)) {
        return;
    }
    std::unique_ptr<HevKrDisplayableAnalysisGraph> drawable = MakeCurveDrawable(result);
    if (drawable) {
        m_impl->UpdateDisplayable(id, drawable.get());
    }
}

bool HevKrDisplayManager::ContainsDisplayable(int id) const { return m_impl && m_impl->HasDisplayObject(id); }

void HevKrDisplayManager::ReplaceDisplayable(int id, const HevKrDisplayableBaseObject* displayable) {
    if (m_impl && m_impl->HasDisplayObject(id)) {
        m_impl->UpdateDisplayable(id, displayable);
    }
}

void HevKrDisplayManager::RemoveDisplayable(int id) {
    if (m_impl) {
        m_impl->RemoveDisplayObject(id);
    }
}

void HevKrDisplayManager::ClearDisplay() {
    if (m_impl) {
        m_impl->RemoveAllDisplayObjects();
    }
}

// Goes to the active document directly instead of through the implementation, so it also works on
// a manager that has none.
void HevKrDisplayManager::RedrawDisplay() { DeferredRedrawActiveDoc(); }
