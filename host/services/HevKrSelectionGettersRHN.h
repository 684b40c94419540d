// The host getters of the selection runs: a point getter drawing a rubber
// band, an object getter refusing items already taken, working objects and
// kinds hidden by the display filter (and highlighting what it accepts), and
// a rectangle getter answering world corners. All feedback goes into the
// selection worker's conduit, by the ids the conduit hands out.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "kernel/primitives/Krx3DPoint.h"
#include "model/document/HevKrDisplayRHN.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "platform/host/ui/rhinoSdkGet.h"

class HevKrFeatureInfo;

// Draws the component of the host object into the conduit: an edge (or
// the edge of an edge side) as a 30-point polyline of width 2, a face as the
// polylines of its trims' edges of width 1 (only for a selected object when
// onlyWhenSelected), a polycurve segment of width 1. The id of the last
// drawable added, or -1.
int HevKrDrawComponent(HevKrDisplayRHN* conduit, const CRhinoObject* object, const ON_COMPONENT_INDEX& component,
                       const ON_Color& color, bool onlyWhenSelected);

// Set when an object getter accepted a host object (or the object run took
// objects); cleared when an object getter is made or goes. The key handler
// ignores Enter while it is set.
bool HevKrIsCandidateAccepted();
void HevKrSetCandidateAccepted(bool accepted);

class HevKrRhinoGetPoint : public CRhinoGetPoint {
public:
    // Without a conduit no feedback is drawn.
    explicit HevKrRhinoGetPoint(HevKrDisplayRHN* conduit = nullptr);
    ~HevKrRhinoGetPoint() override;
    HevKrRhinoGetPoint(const HevKrRhinoGetPoint&) = delete;
    HevKrRhinoGetPoint& operator=(const HevKrRhinoGetPoint&) = delete;

    void OnMouseMove(CRhinoViewport& vp, UINT flags, const ON_3dPoint& point, const POINT* windowPoint) override;

    void SetColor(const ON_Color& color) { m_color = color; }
    // Drops the anchor; keeps a copy of the polyline.
    void SetPolyline(const ON_Polyline& polyline);
    // Drops the stored polyline; keeps a copy of the point.
    void SetAnchor(const ON_3dPoint& point);
    // Appends to the stored polyline when there is one.
    void AppendPoint(const ON_3dPoint& point);
    void ClearFeedback();
    // The drawing of a mouse move at the point.
    void UpdateFeedback(const ON_3dPoint& point);

    int GetFeedbackId() const { return m_feedbackId; }
    bool HasAnchor() const { return m_anchor != nullptr; }
    bool HasPolyline() const { return m_polyline != nullptr; }

private:
    std::unique_ptr<ON_3dPoint> m_anchor;
    std::unique_ptr<ON_Polyline> m_polyline;
    ON_Color m_color{255, 255, 0};
    HevKrDisplayRHN* m_conduit = nullptr;
    int m_feedbackId = -1;
};

class HevKrRhinoGetObject : public CRhinoGetObject {
public:
    using InfoList = std::vector<HevKrRefPtr<HevKrFeatureInfo>>;

    explicit HevKrRhinoGetObject(HevKrDisplayRHN* conduit = nullptr);
    ~HevKrRhinoGetObject() override;
    HevKrRhinoGetObject(const HevKrRhinoGetObject&) = delete;
    HevKrRhinoGetObject& operator=(const HevKrRhinoGetObject&) = delete;

    bool CustomGeometryFilter(const CRhinoObject* object, const ON_Geometry* geometry,
                              ON_COMPONENT_INDEX component) const override;
    // False when the input's items or the exclusions already hold the
    // object as a whole or this component of it.
    bool IsNewItem(const CRhinoObject* object, const ON_Geometry* geometry, const ON_COMPONENT_INDEX& component) const;

    void SetSelectionInput(const HevKrRefPtr<HevKrParUISelInfo>& input) { m_input = input; }
    // The exclusions become the items of the given linked inputs (the
    // inputs linked with the one being selected).
    void ExcludeLinkedInputs(const HevKrParUISelInfo::InputList& linked);
    void ClearExclusions() { m_exclusions.clear(); }
    void SetRefuseWorkingObjects(bool refuse) { m_refuseWorking = refuse; }
    void SetHighlightCandidates(bool highlight) { m_highlightCandidates = highlight; }
    void SetHighlightColor(const ON_Color& color) { m_highlightColor = color; }

    // Told of each pick the getter takes while it waits on for more (the
    // reference, and where it was picked when known); true when the pick was
    // taken into the input. Without a listener no pick is taken before the
    // getter ends.
    using PickListener = std::function<bool(const CRhinoObjRef& reference, bool hasPoint, const ON_3dPoint& point)>;
    void SetPickListener(PickListener listener) { m_pickListener = std::move(listener); }

    // Draws the component in the highlight colour (faces only of selected
    // objects) and keeps the id.
    void Highlight(const CRhinoObject* object, const ON_COMPONENT_INDEX& component);
    void ClearHighlights();
    const std::vector<int>& GetHighlightIds() const { return m_highlightIds; }

protected:
    bool OnPickWaiting(int index) override;

private:
    HevKrRefPtr<HevKrParUISelInfo> m_input;
    PickListener m_pickListener;
    InfoList m_exclusions;
    bool m_refuseWorking = false;
    HevKrDisplayRHN* m_conduit = nullptr;
    ON_Color m_highlightColor{255, 255, 0};
    bool m_highlightCandidates = false;
    // The filter is const for the host but records what it highlighted.
    mutable std::vector<int> m_highlightIds;
};

class HevKrRhinoGetRectangle : public CRhinoGetPoint {
public:
    // Asks for a screen rectangle in any view; lowerRight and upperLeft get
    // its corners in world coordinates (the origin without a view).
    void GetRectangle(Krx3DPoint& lowerRight, Krx3DPoint& upperLeft);
};
