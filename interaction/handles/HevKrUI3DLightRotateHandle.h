// The handles of the light gizmo and their drawing. Each handle's frame
// carries the light direction L as its Z axis; its drawing shows, at the
// point P = R L on the sphere of radius R about the gizmo's centre, the
// light symbol (sphere handle), two arrows for turning about the world's
// vertical (horizontal handle) or two arrows for turning in the vertical
// plane (vertical handle), and while a drag runs the guide circles of that
// movement. Two further kinds draw the small rotation arcs of a 3D cursor.
#pragma once

#include "interaction/handles/HevKrUI3DHandle.h"
#include "interaction/handles/HevKrUI3DHandleRep.h"
#include "kernel/primitives/Krx3DAxis.h"
#include "kernel/primitives/Krx3DLine.h"

class HevKrUI3DRotateLightHandleRep : public HevKrUI3DHandleRep {
    HEVKR_DECLARE_CLASS(HevKrUI3DRotateLightHandleRep, HevKrUI3DHandleRep)
    enum Kind { kSphere = 0, kHorizontal = 1, kVertical = 2, kCursorArcUp = 3, kCursorArcDown = 4 };

    // Drawn at the initial direction (1, 0, 0), without circles. The items
    // keep their size on the screen.
    HevKrUI3DRotateLightHandleRep(HevKrUI3DToolCont* toolContainer, const HevKrUI3DHandleAttrImpl& attributes,
                                  double radius, int kind);

    // The items for the light direction L (taken as (0, 0, 1) when it has no
    // length); the circles are shown while dragging. Only the sphere takes
    // the colour.
    void SetLight(const Krx3DVector& light, bool dragging, int red, int green, int blue);
    // The reference line of the cursor arcs.
    void SetLine(const Krx3DLine& line) { m_line = line; }
    // Cursor kinds only: the arc about the reference line through the
    // centre's foot on it, at most 20 long and a quarter turn wide; a line
    // passing the centre within 0.001 leaves the arc as it is.
    void UpdateCursorArc();

    int GetKind() const { return m_kind; }
    double GetRadius() const { return m_radius; }
    bool AreCirclesShown() const { return m_circlesShown; }
    const Krx3DVector& GetLight() const { return m_light; }
    // The horizontal tangent at P: unit((0, 0, 1) x L), or the last one
    // there was while L runs along the vertical.
    const Krx3DVector& GetHorizontalTangent() const { return m_horizontal; }
    // The tangent along the meridian, unit(A x L).
    Krx3DVector GetMeridianTangent() const;
    const Krx3DLine& GetLine() const { return m_line; }

private:
    void Rebuild();
    void AddLatitudeCircle();
    void AddMeridianCircle();

    double m_radius;
    double m_cursorArcLength = 20.0;
    double m_arrowSize = 8.0;
    double m_arrowFactor = 0.01;
    double m_symbolSize = 10.0;
    double m_symbolFactor = 0.2;
    Krx3DLine m_line;
    bool m_circlesShown = false;
    int m_kind;
    Krx3DVector m_light{1.0, 0.0, 0.0};
    Krx3DVector m_horizontal{0.0, 1.0, 0.0};
};

class HevKrUI3DLightRotateHandle : public HevKrUI3DHandle {
    HEVKR_DECLARE_CLASS(HevKrUI3DLightRotateHandle, HevKrUI3DHandle)
    // Turned about a line (the horizontal and vertical handles).
    HevKrUI3DLightRotateHandle(HevKrUI3DTool* tool, const HevKrString& name, HevKrUI3DRotateLightHandleRep* rep);
    // Turned about a point and bound to a direction setting (the sphere).
    HevKrUI3DLightRotateHandle(HevKrUI3DTool* tool, const HevKrString& name, HevKrUI3DRotateLightHandleRep* rep,
                               const HevKrWString& parameterName);
    ~HevKrUI3DLightRotateHandle() override;

    void Disconnect() override;
    void UpdateFromValue(HevKrParValue* value) override;
    void UpdateToolAttr(HevKrParUIValue* value) override;
    void UpdateVisible(HevKrParBase* parameter) override;
    void UpdateEnable(HevKrParBase* parameter) override;
    virtual void SetHighlight(bool active);
    void NotifyEditState(const HevKrUI3DEditState& edit) override;
    // Half a turn about the frame's X axis; the tool and the setting follow.
    virtual void Reverse();
    bool DragTo(const Krx3DAxis& frame) override;

    // The frame with Z along v (a zero vector gives (0, 0, 1)), turned the
    // least from the present axes; origin unchanged.
    void SetDirection(const Krx3DVector& v);
    // The frame as the handle last placed it (also without a host side).
    const Krx3DAxis& GetFrame() const { return m_frame; }
    void SetFrame(const Krx3DAxis& frame);

private:
    void Init();

    HevKrRefPtr<HevKrUI3DTool> m_tool;
    Krx3DAxis m_frame;
};
