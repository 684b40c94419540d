#include "model/document/HevKrDisplayManager.h"

#include <algorithm>
#include <cmath>

#include "framework/HevKrColor.h"
#include "model/document/HevKrAnalysisResults.h"
#include "model/document/HevKrDisplayServices.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/display/rhinoSdkDisplayPipeline.h"
#include "platform/host/geometry/opennurbs_curve.h"
#include "platform/host/geometry/opennurbs_pointgeometry.h"
#include "topology/HevKrTopObject.h"
#include "topology/HevKrTopObjectImpl.h"

namespace {

ON_Color PaletteColor(int index) {
    const std::vector<HevKrColor>& palette = HevKrColor::GetStandardColors();
    if (index < 0 || index >= static_cast<int>(palette.size())) {
        return ON_Color(0, 0, 0);
    }
    const HevKrColor& c = palette[static_cast<std::size_t>(index)];
    return ON_Color(c.GetRed(), c.GetGreen(), c.GetBlue());
}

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
        const ON_BoundingBox box = g->BoundingBox();
        if (box.IsValid()) {
            point = box.Center();
            return true;
        }
    }
    return false;
}

void DrawHostObject(CRhinoDisplayPipeline& pipeline, const ON_Object* object, const ON_Color& color, int width) {
    if (const ON_Point* p = ON_Point::Cast(object)) {
        pipeline.DrawPoint(p->point, width + 2, 0, color);
    } else if (const ON_Curve* c = ON_Curve::Cast(object)) {
        pipeline.DrawCurve(*c, color, width);
    } else if (const ON_Brep* b = ON_Brep::Cast(object)) {
        for (int i = 0; i < b->EdgeCount(); ++i) {
            if (const ON_BrepEdge* edge = b->Edge(i)) {
                pipeline.DrawCurve(*edge, color, width);
            }
        }
    }
}

}  // namespace

// ---------------------------------------------------------------- drawable

HevKrDisplayableAnalysisGraph::HevKrDisplayableAnalysisGraph(const TopObjectList& objects) : m_objects(objects) {
    // An analysis graph to the conduits, black until given a colour.
    SetKind(5);
    SetColor(0, 0, 0);
}

void HevKrDisplayableAnalysisGraph::SetColorIndex(int index) {
    m_colorIndex = index;
    SetColor(PaletteColor(index));
}

void HevKrDisplayableAnalysisGraph::SetDisplayStyle(int style) {
    if (style >= 0 && style <= 2) {
        m_displayStyle = style;
    }
}

bool HevKrDisplayableAnalysisGraph::SetGraphLists(const TopObjectList& curvePoints, const TopObjectList& graphPoints) {
    if (curvePoints.size() != graphPoints.size()) {
        return false;
    }
    m_curvePoints = curvePoints;
    m_graphPoints = graphPoints;
    return true;
}

void HevKrDisplayableAnalysisGraph::SetGraphScale(double scale) {
    if (scale > 0.0) {
        m_graphScale = scale;
    }
}

ON_BoundingBox HevKrDisplayableAnalysisGraph::GetBoundingBox() const {
    ON_BoundingBox box;
    for (const HevKrRefPtr<HevKrTopObject>& object : m_objects) {
        const GeometryRef<ON_Object> host = HostObjectOf(object);
        if (const ON_Geometry* g = ON_Geometry::Cast(host.Get())) {
            box.Union(g->BoundingBox());
        }
    }
    for (const HevKrRefPtr<HevKrTopObject>& object : m_graphPoints) {
        ON_3dPoint p;
        if (PointOf(object, p)) {
            box.Set(p, true);
        }
    }
    return box;
}

void HevKrDisplayableAnalysisGraph::Draw(CRhinoDisplayPipeline& pipeline) const {
    const int width = IsHighlighted() ? 2 * GetLineWidth() : GetLineWidth();
    for (const HevKrRefPtr<HevKrTopObject>& object : m_objects) {
        const GeometryRef<ON_Object> host = HostObjectOf(object);
        DrawHostObject(pipeline, host.Get(), GetColor(), width);
    }
    if (!HasGraph()) {
        return;
    }
    const ON_Color graphColor = m_secondColorIndex >= 0 ? PaletteColor(m_secondColorIndex) : GetColor();
    ON_Polyline ends;
    for (std::size_t i = 0; i < m_curvePoints.size(); ++i) {
        ON_3dPoint base;
        ON_3dPoint graph;
        if (!PointOf(m_curvePoints[i], base) || !PointOf(m_graphPoints[i], graph)) {
            continue;
        }
        const ON_3dPoint end = base + (graph - base) * m_graphScale;
        pipeline.DrawLine(base, end, graphColor, GetLineWidth());
        ends.Append(end);
    }
    if (ends.Count() > 1) {
        pipeline.DrawPolyline(ends, graphColor, GetLineWidth());
    }
}

// ---------------------------------------------------------------- impl

HevKrDisplayManagerImpl::HevKrDisplayManagerImpl() : m_conduit(HevKrDisplayRHN::Create()) {}

HevKrDisplayManagerImpl::~HevKrDisplayManagerImpl() = default;

int HevKrDisplayManagerImpl::Add(std::unique_ptr<HevKrDisplayRHN_BaseObject> drawable) {
    if (!m_conduit) {
        return -1;
    }
    HevKrDisplayRHN_BaseObject* added = drawable.get();
    int id = m_conduit->Add(std::move(drawable));
    if (id < 0 || added == nullptr) {
        return id;
    }
    // The conduit numbers a drawable by the count held before it, so after a
    // removal the new id can be one still shown: the results' updates and
    // removals would then reach another result's drawing. Such a drawable is
    // renumbered past every id in use (the conduit finds drawables by the id
    // they carry).
    bool taken = false;
    int highest = id;
    for (int i = 0; i < m_conduit->GetCount(); ++i) {
        const HevKrDisplayRHN_BaseObject* other = m_conduit->GetAt(i);
        if (other == nullptr || other == added) {
            continue;
        }
        taken = taken || other->GetDisplayId() == id;
        highest = std::max(highest, other->GetDisplayId());
    }
    if (taken) {
        id = highest + 1;
        added->SetDisplayId(id);
    }
    return id;
}

bool HevKrDisplayManagerImpl::Contains(int id) const { return m_conduit && m_conduit->Contains(id); }

bool HevKrDisplayManagerImpl::Replace(int id, std::unique_ptr<HevKrDisplayRHN_BaseObject> drawable) {
    return m_conduit && m_conduit->Replace(id, std::move(drawable));
}

bool HevKrDisplayManagerImpl::Remove(int id) { return m_conduit && m_conduit->Remove(id); }

void HevKrDisplayManagerImpl::Clear() {
    if (m_conduit) {
        m_conduit->Clear();
    }
}

// ---------------------------------------------------------------- handle

HevKrDisplayManager::HevKrDisplayManager() : m_impl(std::make_unique<HevKrDisplayManagerImpl>()) {}

HevKrDisplayManager::~HevKrDisplayManager() = default;

int HevKrDisplayManager::AddDisplayable(std::unique_ptr<HevKrDisplayRHN_BaseObject> displayable) {
    return m_impl->Add(std::move(displayable));
}

std::unique_ptr<HevKrDisplayableAnalysisGraph> HevKrDisplayManager::MakeCurveDrawable(
    const HevKrAnalysisResult* result) {
    if (!HevKrIsA<HevKrAnalysisResultCurve>(result)) {
        return nullptr;
    }
    const auto& curve = static_cast<const HevKrAnalysisResultCurve&>(*result);
    HevKrAnalysisResultCurve::TopObjectList objects;
    curve.GetTopObjects(objects);
    if (objects.empty()) {
        return nullptr;
    }
    auto drawable = std::make_unique<HevKrDisplayableAnalysisGraph>(objects);

    HevKrColor color;
    const bool explicitColor = curve.GetColor(color);
    if (explicitColor) {
        drawable->SetColor(color.GetRed(), color.GetGreen(), color.GetBlue());
    } else {
        drawable->SetColorIndex(curve.GetColorIndex());
    }
    drawable->SetLineThickness(curve.GetLineWidth());
    drawable->SetDisplayStyle(curve.GetDisplayStyle());
    drawable->SetDisplayFlags(curve.GetFirstDisplayFlag(), curve.GetSecondDisplayFlag());

    HevKrAnalysisResultCurve::TopObjectList curvePoints;
    HevKrAnalysisResultCurve::TopObjectList graphPoints;
    if (curve.GetGraph(curvePoints, graphPoints) && !curvePoints.empty() &&
        curvePoints.size() == graphPoints.size()) {
        drawable->SetGraphLists(curvePoints, graphPoints);
        drawable->SetGraphScale(curve.GetGraphScale());
        drawable->SetGraphSetting(curve.GetGraphSetting());
        if (!explicitColor) {
            drawable->SetSecondColorIndex(curve.GetSecondColorIndex());
        }
    }
    return drawable;
}

int HevKrDisplayManager::AddAnalysisCurve(HevKrAnalysisResult* result) {
    std::unique_ptr<HevKrDisplayableAnalysisGraph> drawable = MakeCurveDrawable(result);
    if (!drawable) {
        return -1;
    }
    const int id = m_impl->Add(std::move(drawable));
    if (id >= 0) {
        result->SetDisplayId(id);
    }
    return id;
}

void HevKrDisplayManager::UpdateAnalysisCurve(int id, HevKrAnalysisResult* result) {
    if (!m_impl->Contains(id)) {
        return;
    }
    std::unique_ptr<HevKrDisplayableAnalysisGraph> drawable = MakeCurveDrawable(result);
    if (drawable) {
        m_impl->Replace(id, std::move(drawable));
    }
}

bool HevKrDisplayManager::ContainsDisplayable(int id) const { return m_impl->Contains(id); }

void HevKrDisplayManager::ReplaceDisplayable(int id, std::unique_ptr<HevKrDisplayRHN_BaseObject> displayable) {
    if (m_impl->Contains(id)) {
        m_impl->Replace(id, std::move(displayable));
    }
}

void HevKrDisplayManager::RemoveDisplayable(int id) { m_impl->Remove(id); }

void HevKrDisplayManager::ClearDisplay() { m_impl->Clear(); }

void HevKrDisplayManager::RedrawDisplay() { DeferredRedrawActiveDoc(); }
