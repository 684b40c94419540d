// What the point move handle of a control polygon asks of the control-polygon
// tool that owns it. The tool implements it beside its 3D tool base; the
// handle finds it by casting its parent, and a parent without it is no
// control-polygon tool: every step that needs the tool is then skipped. Each
// operation has a neutral body, so a tool implements only what it does.
#pragma once

#include <vector>

#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/primitives/KrxMatPlane.h"

// The context-menu entries the point handle switches from its pick.
struct HevKrUI3DPolyContextEntries {
    bool matchPt = false;
    bool matchPtTan = false;
    bool matchPtBoth = false;
    bool matchPtTanBoth = false;
    bool planeAdjustAll = false;
    bool planeAdjustAllInner = false;
    bool planeAdjustSelected = false;
    bool alignCompassToRow = false;
    bool alignCompassToPlane = false;
};

class HevKrUI3DPolyToolLink {
public:
    virtual ~HevKrUI3DPolyToolLink() = default;

    // ---- points
    // The control points of the edited curve (a curve on a surface evaluated
    // on the surface; fresh asks for a new evaluation). Answers whether the
    // curve lies on a surface; planar receives the curve's planar mode.
    virtual bool GetPolygonPoints(std::vector<Krx3DPoint>& points, bool fresh, bool& planar) {
        (void)points, (void)fresh;
        planar = false;
        return false;
    }
    // Writes the points into the curve parameter (endMoved: a polygon end
    // was dragged; press: the first step of a drag). False when the tool
    // writes nothing itself: the handle then writes the point list.
    virtual bool WritePolygonPoints(const std::vector<Krx3DPoint>& points, bool endMoved, bool press, bool ctrl) {
        (void)points, (void)endMoved, (void)press, (void)ctrl;
        return false;
    }
    // The first and last of the points of the tool's last write; false when
    // the tool keeps none (it edits no curve parameter list).
    virtual bool GetStoredEndPoints(Krx3DPoint& first, Krx3DPoint& last) const {
        (void)first, (void)last;
        return false;
    }
    // Whether the tool edits a curve parameter list (some entries only then).
    virtual bool EditsCurveList() const { return false; }

    // ---- geometry
    // The plane of the edited curve; false without one.
    virtual bool GetCurvePlane(KrxMatPlane& plane) {
        (void)plane;
        return false;
    }
    // The frame of the curve at the control point index: origin on the
    // curve, X the in-plane normal, Y = X x tangent (normal: the tangent).
    virtual void ComputeCurvePlane(const Krx3DPoint& point, KrxMatPlane& plane, int index) {
        (void)index;
        Krx3DVector n;
        plane.GetNormal(n);
        plane = KrxMatPlane(point, n);
    }
    // The curve plane normal, or the surface normal at the control point of
    // a curve on a surface; false when the tool has none.
    virtual bool GetPointNormal(int index, Krx3DVector& normal) {
        (void)index, (void)normal;
        return false;
    }
    // Per point vectors of the drawable's points (first: normal-like,
    // second: tangent-like).
    virtual void ComputePointVectors(int count, const std::vector<Krx3DPoint>& points, std::vector<Krx3DVector>& first,
                                     std::vector<Krx3DVector>& second) {
        (void)count, (void)points;
        first.clear();
        second.clear();
    }

    // ---- selection and menu
    // The tool's copy of the selection; empty when it keeps none.
    virtual void GetSelectionMask(std::vector<char>& mask) const { mask.clear(); }
    virtual void SetSelectionMask(const std::vector<char>& mask) { (void)mask; }
    virtual void SetContextEntries(const HevKrUI3DPolyContextEntries& entries) { (void)entries; }
    virtual void EnableSaveSymmetryPlane(bool on) { (void)on; }

    // ---- the tool's own updates
    virtual void RebuildHandles() {}
    virtual void RefreshAfterEdit() {}
    // Without a bound parameter: re-place the end handles and take the fixed
    // counts from them.
    virtual void UpdateEndHandles() {}
    // The tool's handles active (on) or greyed.
    virtual void HighlightHandles(bool on) { (void)on; }

    // Set by the handle after it updated the tool from its parameter; the
    // polygon array reads it.
    void SetChangedByHandle(bool on) { m_changedByHandle = on; }
    bool IsChangedByHandle() const { return m_changedByHandle; }

private:
    bool m_changedByHandle = false;
};
