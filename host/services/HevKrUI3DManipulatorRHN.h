// The drag geometry of one 3D handle: the handle's host side tells it the
// constraint (a line direction, a plane, a rotation line or a centre) and
// hands it the pick line of every cursor move; it moves the handle's live
// frame along the line, in the plane, about the line or about the centre.
// Also the drawable that shows a host curve.
#pragma once

#include <memory>
#include <string>

#include "host/services/HevKrUI3DDrawablesRHN.h"
#include "kernel/primitives/Krx3DAxis.h"
#include "kernel/primitives/Krx3DLine.h"
#include "kernel/primitives/KrxMatPlane.h"

class CRhinoObject;
class ON_Curve;
class HevKrUI3DHandleRHN;

class HevKrUI3DManipulatorRHN {
public:
    enum Mode { kLine = 1, kPlane = 2, kRotateLine = 3, kRotatePoint = 4 };

    HevKrUI3DManipulatorRHN(const std::string& name, int mode, HevKrUI3DHandleRHN* handle);
    virtual ~HevKrUI3DManipulatorRHN();
    HevKrUI3DManipulatorRHN(const HevKrUI3DManipulatorRHN&) = delete;
    HevKrUI3DManipulatorRHN& operator=(const HevKrUI3DManipulatorRHN&) = delete;

    void SetLiveFrame(const Krx3DAxis& frame) { m_live = frame; }
    const Krx3DAxis& GetLiveFrame() const { return m_live; }
    // The three constraint setters are ignored while a drag runs.
    void SetRotationLine(const Krx3DLine& line);
    void SetRotationCentre(const Krx3DPoint& centre);
    void SetDragPlane(const KrxMatPlane& plane);
    void SetLineDirection(const Krx3DVector& direction) { m_direction = direction; }
    void BeginDrag(const Krx3DLine& pickLine, const Krx3DPoint& picked);
    void Drag(const Krx3DLine& pickLine);
    void EndDrag() { m_dragging = false; }

    bool IsDragging() const { return m_dragging; }
    int GetMode() const { return m_mode; }
    const std::string& GetName() const { return m_name; }
    HevKrUI3DHandleRHN* GetHandle() const { return m_handle; }
    const Krx3DPoint& GetStartPoint() const { return m_start; }
    double GetRadius() const { return m_radius; }
    const KrxMatPlane& GetDragPlane() const { return m_plane; }

private:
    // The start frame turned by the angle about the axis line (point, unit
    // direction) becomes the live frame.
    void RotateStartFrame(const Krx3DPoint& axisPoint, const Krx3DVector& axis, double angle);

    HevKrUI3DHandleRHN* m_handle;
    int m_mode;
    std::string m_name;
    KrxMatPlane m_plane;
    Krx3DVector m_direction{0, 0, 1};
    Krx3DPoint m_centre;
    Krx3DLine m_rotationLine;
    Krx3DAxis m_startFrame;
    Krx3DAxis m_live;
    Krx3DPoint m_circleCentre;
    Krx3DPoint m_start;
    Krx3DPoint m_planeOrigin;
    double m_radius = 0.0;
    bool m_dragging = false;
};

// Kind 10: a host curve, drawn in the first pass with the source's colour
// and width, or its own without a source. Never picked.
class HevKrUI3DON_CurveRHN : public HevKrUI3DBaseObjectRHN {
public:
    // Keeps a duplicate of the object's curve (none for another object).
    HevKrUI3DON_CurveRHN(const CRhinoObject* source, const ON_Color& color, int thickness);
    ~HevKrUI3DON_CurveRHN() override;
    void Draw(CRhinoDisplayPipeline& pipeline);
    const ON_Curve* GetCurve() const { return m_curve.get(); }

    ON_Color color;
    int thickness;

private:
    std::unique_ptr<ON_Curve> m_curve;
};
