// Display services of the analysis display that the document services call,
// and a simple host conduit for the drawables of HevKrDisplayRHN.h.
//
// Ours here: ApplyWorkPlaneToActiveView, DeferredRedrawActiveDoc,
// DrawScreenText, IntToWString and the shared drawing quantities, complete
// (the colours are in HevKrDisplayManagerAttributes.h);
// and HevKrHostDisplayRHN, which draws drawables over the host's pipeline
// until the analysis display registers the system's conduit
// (HevKrDisplayRHN::SetCreator) in its place.
#pragma once

#include <memory>
#include <vector>

#include "framework/HevKrString.h"
#include "model/document/HevKrDisplayManagerAttributes.h"
#include "model/document/HevKrDisplayRHN.h"
#include "platform/host/display/rhinoSdkDisplayConduit.h"

class CRhinoCacheHandle;
class ON_TextContent;
class ON_Viewport;

// With an active document and view: takes a copy of the active viewport's
// construction plane; sizes its grid to the document's visible objects (the
// tight box widened in x and y to hold 0; s the larger of its x and y
// extents; when s > 0.001 grid and snap spacing 1 below 10, 10 below 100,
// else 100, the line count the integer part of s / spacing + 1, every fifth
// line thick); replaces its plane by the construction-plane manager's
// current work plane when there is one; and makes it the active viewport's
// construction plane. Nothing without an active document or view.
void ApplyWorkPlaneToActiveView();
// The same with the current work plane given (null: none), for the manager
// itself.
void ApplyWorkPlaneToActiveView(const ON_Plane* currentPlane);

// Asks the active document for a deferred redraw; nothing without one.
void DeferredRedrawActiveDoc();

// Draws the text with one text unit as height screen pixels at the anchor,
// aligned with the camera's axes, placed at the anchor and moved by xOffset
// text units along the text's x axis. Without a usable view scale at the
// anchor one text unit is height world units.
void DrawScreenText(CRhinoDisplayPipeline& pipeline, const ON_TextContent& text, const ON_Color& color,
                    int height, const ON_3dPoint& anchor, double xOffset, const CRhinoCacheHandle* cache = nullptr);
// The transform DrawScreenText draws with.
ON_Xform ScreenTextTransform(const CRhinoDisplayPipeline& pipeline, int height, const ON_3dPoint& anchor,
                             double xOffset);

// The two-pixel length: 2 / s, s the world-to-screen scale (pixels per
// unit) at the viewport's target (the middle of its frustum along the camera
// direction); s itself when s is not above 1e-15. Pixel-sized lengths of the
// analysis display are multiples of it.
double TwoPixelLength(const ON_Viewport& viewport);
double TwoPixelLength(const CRhinoDisplayPipeline& pipeline);
// The point in the viewport's screen coordinates (x, y).
ON_2dPoint ScreenPosition(const ON_Viewport& viewport, const ON_3dPoint& point);
// A flat filled triangle with its apex size two-pixel lengths ahead of the
// point along the direction and a base centred on the point of half-width
// 0.3 of that times |direction x camera z| (narrowing as the direction turns
// to the viewer), shaded without lighting in the colour. Nothing for a zero
// or non-finite direction.
void DrawArrowHead(CRhinoDisplayPipeline& pipeline, const ON_3dPoint& point, const ON_3dVector& direction,
                   double size, const ON_Color& color);
// A cone of 10 segments, base centred on the point, axis along the
// direction, length size two-pixel lengths and radius 0.2 of that, shaded in
// the colour (specular white, shine 52); only when the engine shades.
void DrawConeArrow(CRhinoDisplayPipeline& pipeline, const ON_3dPoint& point, const ON_3dVector& direction,
                   double size, const ON_Color& color);

// Decimal digits, with a leading "-" for negative numbers.
HevKrWString IntToWString(int value);


// A host conduit drawing its drawables after the document's objects (with
// the views' clipping) and widening the scene box by their boxes.
class HevKrHostDisplayRHN : public HevKrDisplayRHN, public CRhinoDisplayConduit {
public:
    HevKrHostDisplayRHN();
    ~HevKrHostDisplayRHN() override;

    // The creator to register (HevKrDisplayRHN::SetCreator).
    static std::unique_ptr<HevKrDisplayRHN> Make();

    void Clear() override;
    void SetDrawingMode(int mode) override { m_drawingMode = mode; }
    int GetDrawingMode() const { return m_drawingMode; }
    bool IsEnabled() const override { return CRhinoDisplayConduit::IsEnabled(); }
    int Add(std::unique_ptr<HevKrDisplayRHN_BaseObject> drawable) override;
    bool Contains(int id) const override;
    bool Replace(int id, std::unique_ptr<HevKrDisplayRHN_BaseObject> drawable) override;
    bool Remove(int id) override;
    int GetCount() const override { return static_cast<int>(m_drawables.size()); }
    const HevKrDisplayRHN_BaseObject* GetAt(int position) const override;
    const ON_BoundingBox& GetBoundingBox() const { return m_box; }

    bool ExecConduit(CRhinoDisplayPipeline& pipeline, unsigned int channel, bool& terminate) override;

private:
    void UpdateBox();

    std::vector<std::unique_ptr<HevKrDisplayRHN_BaseObject>> m_drawables;
    ON_BoundingBox m_box;
    int m_drawingMode = 0;
};
