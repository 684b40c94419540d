/*
 * Runs the host getters' side of a selection: it filters pick candidates, draws temporary
 * polylines for them and for the point being placed, and turns a dragged rectangle into two world
 * points. Drawables are handed to a conduit, and the getters keep the returned ids so that they
 * can remove their drawings later. Candidate filtering refuses items already held and kinds hidden
 * by the display filter before it highlights anything. Acceptance is reported through one flag
 * shared by the whole process, which object getters clear when they are made and destroyed.
 */
#include "host/services/HevKrSelectionGettersRHN.h"

#include "analysis/display/HevKrDisplayPrimitives.h"
#include "model/document/HevKrDisplayGlobalAttributes.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrObjectStatus.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/geometry/opennurbs_polycurve.h"

namespace {

// Set by CustomGeometryFilter for an accepted, non-null object. It belongs to no single getter, so
// making or destroying an object getter clears it for everyone who reads it.
bool g_candidateAccepted = false;

// 30 points give 29 spans: the parameter runs from 0/29 to 29/29, so both curve ends are hit
// exactly.
constexpr int kPolylinePoints = 30;

// Points evenly spaced in the curve's parameter, ends included; empty for a
// curve without a span.
ON_Polyline CurvePolyline(const ON_Curve* curve) {
    ON_Polyline polyline;
    if (curve == nullptr) {
        return polyline;
    }
    const ON_Interval domain = curve->Domain();
    // Written as a negated comparison so that a NaN length is refused along with zero and negative
    // ones.
    if (!(domain.Length() > 0)) {
        return polyline;
    }
    for (int i = 0; i < kPolylinePoints; ++i) {
        polyline.Append(curve->PointAt(domain.ParameterAt(static_cast<double>(i) / (kPolylinePoints - 1))));
    }
    return polyline;
}

// Returns the conduit's id for the drawable, or -1 when fewer than two points leave nothing to
// draw, as with the empty result of CurvePolyline. The conduit takes ownership and must not be
// null here; HevKrDrawComponent checks that.
int AddPolyline(HevKrDisplayRHN* conduit, const ON_Polyline& polyline, const ON_Color& color, int width) {
    if (polyline.Count() < 2) {
        return -1;
    }
    auto drawable = std::make_unique<HevKrDisplayRHN_Polyline>(polyline);
    drawable->SetColor(color);
    drawable->SetLineWidth(width);
    return conduit->Add(std::move(drawable));
}

}  // namespace

bool HevKrIsCandidateAccepted() { return g_candidateAccepted; }
void HevKrSetCandidateAccepted(bool accepted) { g_candidateAccepted = accepted; }

// Answers -1 when nothing was drawn. A whole-object index (type 0) draws nothing, and
// onlyWhenSelected restricts faces only: edges, trims and polycurve segments are drawn whether or
// not the object is selected.
int HevKrDrawComponent(HevKrDisplayRHN* conduit, const CRhinoObject* object, const ON_COMPONENT_INDEX& component,
                       const ON_Color& color, bool onlyWhenSelected) {
    if (conduit == nullptr || object == nullptr || component.m_type == 0) {
        return -1;
    }
    int result = -1;
    if (const auto* brep = dynamic_cast<const ON_Brep*>(object->Geometry())) {
        const int index = component.m_index;
        switch (component.m_type) {
        case ON_COMPONENT_INDEX::brep_trim:
        case ON_COMPONENT_INDEX::brep_edge: {
            int edge = index;
            if (component.m_type == ON_COMPONENT_INDEX::brep_trim) {
                // A trim is drawn as the edge it lies on. A bad trim index becomes -1, and a
                // singular trim already has a negative edge index; the range check below drops
                // both.
                edge = index >= 0 && index < brep->m_T.Count() ? brep->m_T[index].m_ei : -1;
            }
            if (edge >= 0 && edge < brep->m_E.Count()) {
                result = AddPolyline(conduit, CurvePolyline(&brep->m_E[edge]), color, 2);
            }
            break;
        }
        case ON_COMPONENT_INDEX::brep_face:
            if ((!onlyWhenSelected || object->IsSelected() != 0) && index >= 0 && index < brep->m_F.Count()) {
                const ON_BrepFace& face = brep->m_F[index];
                for (int l = 0; l < face.LoopCount(); ++l) {
                    const ON_BrepLoop* loop = face.Loop(l);
                    for (int t = 0; loop != nullptr && t < loop->TrimCount(); ++t) {
                        const ON_BrepTrim* trim = loop->Trim(t);
                        if (trim == nullptr || trim->m_ei < 0 || trim->m_ei >= brep->m_E.Count()) {
                            continue;  // singular trims have no edge
                        }
                        const int id = AddPolyline(conduit, CurvePolyline(&brep->m_E[trim->m_ei]), color, 1);
                        if (id >= 0) {
                            result = id;
                        }
                    }
                }
            }
            break;
        default:
            break;
        }
    }
    if (const auto* polycurve = dynamic_cast<const ON_PolyCurve*>(object->Geometry())) {
        if (component.m_type == ON_COMPONENT_INDEX::polycurve_segment && component.m_index >= 0 &&
            component.m_index < polycurve->Count()) {
            result = AddPolyline(conduit, CurvePolyline(polycurve->SegmentCurve(component.m_index)), color, 1);
        }
    }
    return result;
}

// ---- point getter

HevKrRhinoGetPoint::HevKrRhinoGetPoint(HevKrDisplayRHN* conduit) : m_conduit(conduit) {}

// The conduit owns the drawn polyline, which would otherwise stay on screen after the getter is
// gone. The conduit therefore has to outlive the getter.
HevKrRhinoGetPoint::~HevKrRhinoGetPoint() { ClearFeedback(); }

void HevKrRhinoGetPoint::OnMouseMove(CRhinoViewport&, UINT, const ON_3dPoint& point, const POINT*) {
    UpdateFeedback(point);
}

// Polyline and anchor exclude each other: setting one drops the other, so the latest call decides
// what UpdateFeedback draws.
void HevKrRhinoGetPoint::SetPolyline(const ON_Polyline& polyline) {
    m_anchor.reset();
    m_polyline = std::make_unique<ON_Polyline>(polyline);
}

void HevKrRhinoGetPoint::SetAnchor(const ON_3dPoint& point) {
    m_polyline.reset();
    m_anchor = std::make_unique<ON_3dPoint>(point);
}

// Does nothing in anchor mode or before SetPolyline. The new point shows at the next feedback
// update, not at once.
void HevKrRhinoGetPoint::AppendPoint(const ON_3dPoint& point) {
    if (m_polyline) {
        m_polyline->Append(point);
    }
}

void HevKrRhinoGetPoint::ClearFeedback() {
    if (m_conduit != nullptr && m_feedbackId >= 0) {
        m_conduit->Remove(m_feedbackId);
    }
    // Forgetting the id makes a repeated call harmless. Ids from 0 up are valid, so -1 marks
    // "nothing drawn".
    m_feedbackId = -1;
}

void HevKrRhinoGetPoint::UpdateFeedback(const ON_3dPoint& point) {
    if (m_conduit == nullptr) {
        return;
    }
    // The old drawing goes first, so at most one feedback polyline exists. With neither anchor nor
    // polyline set, the view is simply left without one.
    ClearFeedback();
    ON_Polyline polyline;
    if (m_anchor) {
        polyline.Append(point);
        polyline.Append(*m_anchor);
    } else if (m_polyline) {
        polyline = *m_polyline;
    } else {
        return;
    }
    auto drawable = std::make_unique<HevKrDisplayRHN_Polyline>(polyline);
    drawable->SetColor(m_color);
    m_feedbackId = m_conduit->Add(std::move(drawable));
}

// ---- object getter

HevKrRhinoGetObject::HevKrRhinoGetObject(HevKrDisplayRHN* conduit) : m_conduit(conduit) {
    g_candidateAccepted = false;
}

HevKrRhinoGetObject::~HevKrRhinoGetObject() {
    ClearHighlights();
    g_candidateAccepted = false;
}

// Takes a snapshot: later changes to the linked inputs are not seen until this is called again,
// whereas IsNewItem reads the getter's own input afresh on each test.
void HevKrRhinoGetObject::ExcludeLinkedInputs(const HevKrParUISelInfo::InputList& linked) {
    m_exclusions.clear();
    for (const auto& input : linked) {
        if (input) {
            input->GetFeatureInfos(m_exclusions, false, false);
        }
    }
}

// An item held as a whole object blocks all of its components, while a held component blocks only
// itself. With edge 3 held, edge 3 is refused, but edge 4 and the whole object still count as new.
// An info without an implementation gets the default index and so counts as a whole object.
bool HevKrRhinoGetObject::IsNewItem(const CRhinoObject* object, const ON_Geometry*,
                                    const ON_COMPONENT_INDEX& component) const {
    if (object == nullptr) {
        return true;
    }
    InfoList gathered;
    if (m_input) {
        m_input->GetFeatureInfos(gathered, false, false);
    }
    gathered.insert(gathered.end(), m_exclusions.begin(), m_exclusions.end());
    const int serial = static_cast<int>(object->RuntimeSerialNumber());
    for (const auto& info : gathered) {
        if (!info || info->GetRuntimeSerialNumber() != serial) {
            continue;
        }
        const HevKrFeatureInfoImpl* impl = info->GetImplPtr();
        const ON_COMPONENT_INDEX held = impl != nullptr ? impl->GetComponentIndex() : ON_COMPONENT_INDEX();
        if (held.m_type == ON_COMPONENT_INDEX::invalid_type ||
            (held.m_type == component.m_type && held.m_index == component.m_index)) {
            return false;
        }
    }
    return true;
}

// The refusals come before the side effects, so a refused candidate is neither highlighted nor
// reported as accepted.
bool HevKrRhinoGetObject::CustomGeometryFilter(const CRhinoObject* object, const ON_Geometry* geometry,
                                               ON_COMPONENT_INDEX component) const {
    if (m_refuseWorking && object != nullptr) {
        const unsigned char* working = GetObjectWorkingObjectFlag(object);
        if (working != nullptr && *working != 0) {
            return false;
        }
    }
    if (!IsNewItem(object, geometry, component)) {
        return false;
    }
    const HevKrDisplayGlobalAttributes& filter = HevKrDisplayGlobalAttributes::GetInstance();
    if (geometry != nullptr && filter.IsFilterActive()) {
        const bool isCurve = dynamic_cast<const ON_Curve*>(geometry) != nullptr;
        const bool isSurface =
            dynamic_cast<const ON_Surface*>(geometry) != nullptr || dynamic_cast<const ON_Brep*>(geometry) != nullptr;
        const bool isMesh = geometry->ObjectType() == ON::mesh_object;
        switch (component.m_type) {
        case ON_COMPONENT_INDEX::invalid_type:
            if ((isSurface && !filter.IsSurfacesShown()) || (isCurve && !filter.IsCurvesShown()) ||
                (isMesh && !filter.IsMeshesShown())) {
                return false;
            }
            break;
        case ON_COMPONENT_INDEX::brep_edge:
        case ON_COMPONENT_INDEX::brep_trim:
        case ON_COMPONENT_INDEX::brep_loop:
            // Refuses curve geometry unless both surfaces and their edges are shown: surfaces
            // shown with edges hidden still refuses an edge. Geometry that is not a curve passes
            // this case.
            if (!((filter.IsSurfacesShown() && filter.IsSurfaceEdgesShown()) || !isCurve)) {
                return false;
            }
            break;
        case ON_COMPONENT_INDEX::brep_face:
            if (isSurface && !filter.IsSurfacesShown()) {
                return false;
            }
            break;
        default:
            break;
        }
    }
    // Drawn with onlyWhenSelected, so a face candidate is outlined only if its object is already
    // selected.
    if (m_highlightCandidates) {
        const int id = HevKrDrawComponent(m_conduit, object, component, m_highlightColor, true);
        if (id >= 0) {
            m_highlightIds.push_back(id);
        }
    }
    if (object != nullptr) {
        g_candidateAccepted = true;
    }
    return true;
}

// False without a listener or for an index outside the picked objects; otherwise the listener's
// own answer. The listener may use the point only when hasPoint is true.
bool HevKrRhinoGetObject::OnPickWaiting(int index) {
    if (!m_pickListener || index < 0 || index >= ObjectCount()) {
        return false;
    }
    ON_3dPoint at;
    const bool hasPoint = SelectionPoint(index, at);
    return m_pickListener(Object(index), hasPoint, at);
}

// Draws like the filter's highlight and records the id in the same list, but leaves the accepted
// flag alone.
void HevKrRhinoGetObject::Highlight(const CRhinoObject* object, const ON_COMPONENT_INDEX& component) {
    const int id = HevKrDrawComponent(m_conduit, object, component, m_highlightColor, true);
    if (id >= 0) {
        m_highlightIds.push_back(id);
    }
}

void HevKrRhinoGetObject::ClearHighlights() {
    if (m_conduit != nullptr) {
        for (const int id : m_highlightIds) {
            m_conduit->Remove(id);
        }
    }
    m_highlightIds.clear();
}

// ---- rectangle getter

void HevKrRhinoGetRectangle::GetRectangle(Krx3DPoint& lowerRight, Krx3DPoint& upperLeft) {
    // Zeroed first, so a cancelled drag or a missing view leaves both corners at the origin.
    lowerRight = Krx3DPoint(0, 0, 0);
    upperLeft = Krx3DPoint(0, 0, 0);
    if (Get2dRectangle(nullptr, nullptr, false, 0, true, nullptr) != CRhinoGet::rect2d) {
        return;
    }
    CRhinoView* view = View();
    if (view == nullptr) {
        return;
    }
    const RECT r = Rectangle2d();
    ON_Xform s2w;
    view->ActiveViewport().VP().GetXform(ON::screen_cs, ON::world_cs, s2w);
    // Screen y grows downwards, so right and bottom form the lower right corner. For left 10, top
    // 20, right 110, bottom 80, the points (110, 80) and (10, 20) are transformed to world space.
    const ON_3dPoint lr = s2w * ON_3dPoint(r.right, r.bottom, 0);
    const ON_3dPoint ul = s2w * ON_3dPoint(r.left, r.top, 0);
    lowerRight = Krx3DPoint(lr.x, lr.y, lr.z);
    upperLeft = Krx3DPoint(ul.x, ul.y, ul.z);
}
