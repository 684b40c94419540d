// What the handles of a control net ask of the control-net tool that owns
// them. The control-net tool implements it beside its 3D tool base; a handle
// finds it by casting its parent, and a parent without it is no control-net
// tool: every step that needs the tool is then skipped. Each operation has a
// neutral body, so a tool implements only what it does.
#pragma once

#include <cstdint>
#include <vector>

#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/primitives/KrxMatPlane.h"

// The context-menu entries the point handle switches from its pick.
struct HevKrUI3DMeshContextEntries {
    bool planeAdjustSelected = false;
    bool alignCompassToPoints = false;
    bool adjustView = false;
    bool matchRow = false;
    bool matchRowTan = false;
    bool matchBoth = false;
    bool matchBothTan = false;
    bool harmonize = false;
    bool overcrown = false;
    bool insertRow = false;
    bool removeRow = false;
    bool insertKnot = false;
    bool force2D = false;
};

// The per point direction data of a net, row-major.
struct HevKrUI3DMeshDirectionData {
    std::vector<Krx3DVector> rowTangents;
    std::vector<Krx3DVector> columnTangents;
    std::vector<Krx3DVector> normals;
    std::vector<double> normalFactors;
};

class HevKrUI3DMeshToolLink {
public:
    virtual ~HevKrUI3DMeshToolLink() = default;

    // ---- the attribute handles
    virtual void SetNetSize(int rows, int columns) { (void)rows, (void)columns; }
    virtual void RefreshNetOptions() {}
    virtual void SetLaw(bool along, int law) { (void)along, (void)law; }
    virtual void SetOrderHandlesVisible(bool on) { (void)on; }

    // ---- the point handle
    // Writes the points into the tool's own surface parameter; false when
    // the tool has none (the handle then writes its point list itself).
    virtual bool WriteNetPoints(const std::vector<Krx3DPoint>& points, bool press) {
        (void)points, (void)press;
        return false;
    }
    // The tangent plane at the control point (row, column) through point.
    virtual void ComputeRowPlane(const Krx3DPoint& point, KrxMatPlane& plane, int row, int column) {
        (void)row, (void)column;
        Krx3DVector n;
        plane.GetNormal(n);
        plane = KrxMatPlane(point, n);
    }
    virtual void ComputeDirectionData(int rows, int columns, HevKrUI3DMeshDirectionData& data) {
        (void)rows, (void)columns, (void)data;
    }
    // The tool's copy of the selection; empty when it keeps none.
    virtual void GetSelectionMask(std::vector<char>& mask) const { mask.clear(); }
    // The selection a press made, for the tool's copy.
    virtual void SetSelectionMask(const std::vector<char>& mask) { (void)mask; }
    virtual void SetContextEntries(const HevKrUI3DMeshContextEntries& entries) { (void)entries; }
    // Whether the tool edits a surface parameter list (some entries only then).
    virtual bool EditsSurfaceList() const { return false; }
    // An edge-modelling move of a boundary; false when the tool refuses it.
    virtual bool ApplyEdgeModeling(int state, int edge, const std::vector<Krx3DPoint>& points) {
        (void)state, (void)edge, (void)points;
        return false;
    }
    // The tool's handles active (on) or greyed.
    virtual void HighlightHandles(bool on) { (void)on; }
    virtual void SetExtrapolationHandlesHighlight(bool on) { (void)on; }
    virtual void PlaceExtrapolationHandles() {}
    virtual void RefreshFixedAreaHandles() {}
    virtual void RefreshDerivedData() {}
    virtual void UpdateDisplayExtent(const std::vector<Krx3DPoint>& points) { (void)points; }
    virtual void SetSymmetrySwitch(bool on) { (void)on; }
    // Set by a handle after it updated the tool from its parameter; the tool
    // array reads it.
    void SetChangedByHandle(bool on) { m_changedByHandle = on; }
    bool IsChangedByHandle() const { return m_changedByHandle; }

private:
    bool m_changedByHandle = false;
};
