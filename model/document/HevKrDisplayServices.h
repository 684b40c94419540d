// Display services of the analysis display that the document services call,
// and a simple host conduit for the drawables of HevKrDisplayRHN.h.
//
// Ours here: ApplyWorkPlaneToActiveView, DeferredRedrawActiveDoc,
// DrawScreenText, IntToWString and HevKrDisplayManagerAttributes, complete;
// and HevKrHostDisplayRHN, which draws drawables over the host's pipeline
// until the analysis display registers the system's conduit
// (HevKrDisplayRHN::SetCreator) in its place.
#pragma once

#include <memory>
#include <vector>

#include "framework/HevKrString.h"
#include "model/document/HevKrDisplayRHN.h"
#include "platform/host/display/rhinoSdkDisplayConduit.h"

class CRhinoCacheHandle;
class ON_TextContent;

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

// Decimal digits, with a leading "-" for negative numbers.
HevKrWString IntToWString(int value);

// The global display colours.
class HevKrDisplayManagerAttributes {
public:
    static HevKrDisplayManagerAttributes& GetInstance();
    // Index 2: blue (0, 0, 255); index 7: the colour of the option
    // "GlobalColorMeshes" (black when the option is missing or not a
    // colour); any other index: black.
    ON_Color GetColor(int index) const;
};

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
