// Stands in for the host SDK: CRhinoDisplayPipeline, the drawing interface a
// display conduit gets for one view. Headless nothing is rasterised: every
// draw call is recorded, in order, as a zh::DrawCall that tests read through
// zh::DrawCalls. Geometry is recorded in world coordinates as given; the
// model transform in force at the call is recorded beside it.
#pragma once

#include <vector>

#include "platform/host/base/opennurbs_base.h"
#include "platform/host/base/opennurbs_color.h"
#include "platform/host/base/opennurbs_line.h"
#include "platform/host/base/opennurbs_xform.h"

class CRhinoCacheHandle;
class CRhinoObject;
class CRhinoViewport;
class ON_Curve;
class ON_TextContent;
class ON_Viewport;
class CRhinoDisplayPipeline;

namespace zh {

struct DrawCall {
    enum Kind {
        point,
        line,
        polyline,
        curve,      // the curve's points at equal parameter steps (kCurveSamples)
        polygon,
        text_content,  // a laid-out text object under a transform
        string,     // a plain string at a point
        dot,
        object,     // a document object drawn by the frame
        push_model_transform,
        pop_model_transform,
        push_projection,
        pop_projection,
        clipping,       // clipping planes on (flag) or off
        depth_testing,  // depth testing on (flag) or off
        depth_writing   // depth writing on (flag) or off
    };
    static constexpr int kCurveSamples = 33;

    Kind kind = point;
    std::vector<ON_3dPoint> points;
    ON_Color color;
    ON_Color second_color;      // the text colour of a dot
    int size = 0;               // point size, line thickness, string height
    int style = 0;              // point style
    unsigned int pattern = 0xFFFFFFFFu;  // line pattern
    bool flag = false;          // filled polygon, middle-justified string, on/off state
    ON_wString text;
    ON_Xform xform;             // a text's transform, a pushed transform
    ON_Xform model_transform;   // the model transform in force at the call
    unsigned int cache_serial = 0;  // the cache handle's serial; 0 without
    const CRhinoObject* object_ptr = nullptr;
    unsigned int channel = 0;   // the frame channel the call was made in; 0 outside a frame
};

// The calls recorded so far, in order.
const std::vector<DrawCall>& DrawCalls(const CRhinoDisplayPipeline& pipeline);
void ClearDrawCalls(CRhinoDisplayPipeline& pipeline);
// The channel the frame runner is in (set by zh::DrawViewFrame).
void SetPipelineChannel(CRhinoDisplayPipeline& pipeline, unsigned int channel);

}  // namespace zh

class CRhinoDisplayPipeline {
public:
    // A pipeline drawing into the viewport (which must outlive it).
    explicit CRhinoDisplayPipeline(const CRhinoViewport& viewport);
    CRhinoDisplayPipeline(const CRhinoDisplayPipeline&) = delete;
    CRhinoDisplayPipeline& operator=(const CRhinoDisplayPipeline&) = delete;
    virtual ~CRhinoDisplayPipeline();

    const CRhinoViewport& GetRhinoVP() const { return m_viewport; }
    const ON_Viewport& VP() const;

    void DrawPoint(const ON_3dPoint& point, int size = 3, int style = 0, const ON_Color& color = ON_Color(0, 0, 0));
    void DrawPoints(int count, const ON_3dPoint* points, int size = 3, int style = 0,
                    const ON_Color& color = ON_Color(0, 0, 0));
    void DrawLine(const ON_3dPoint& from, const ON_3dPoint& to, const ON_Color& color = ON_Color(0, 0, 0),
                  int thickness = 1, unsigned int pattern = 0xFFFFFFFFu);
    void DrawPolyline(const ON_Polyline& polyline, const ON_Color& color = ON_Color(0, 0, 0), int thickness = 1,
                      unsigned int pattern = 0xFFFFFFFFu);
    void DrawCurve(const ON_Curve& curve, const ON_Color& color = ON_Color(0, 0, 0), int thickness = 1,
                   unsigned int pattern = 0xFFFFFFFFu);
    void DrawPolygon(const ON_3dPoint* points, int count, const ON_Color& color, bool filled);
    // A laid-out text under the transform (text units to world).
    void DrawString(const ON_TextContent& text, const ON_Xform& xform, const ON_Color& color,
                    const CRhinoCacheHandle* cache = nullptr);
    // A plain string at a world point, height in pixels.
    void DrawString(const ON_wString& text, const ON_Color& color, const ON_3dPoint& point,
                    bool middle_justified = false, int height = 12, const char16_t* font = u"Arial");
    void DrawDot(const ON_3dPoint& point, const ON_wString& text, const ON_Color& dot_color = ON_Color(0, 0, 0),
                 const ON_Color& text_color = ON_Color(255, 255, 255));
    // A document object as the frame draws it.
    void DrawObject(const CRhinoObject* object);

    // Model transforms stack: what is drawn is transformed by the product
    // of the pushed transforms (last pushed applied first). Pop on an empty
    // stack answers false and records nothing.
    void PushModelTransform(const ON_Xform& xform);
    bool PopModelTransform();
    const ON_Xform& ModelTransform() const { return m_model.back(); }
    void PushProjection(const ON_Xform& xform);
    bool PopProjection();

    void EnableClippingPlanes(bool on);
    bool ClippingPlanesEnabled() const { return m_clipping; }
    void EnableDepthTesting(bool on);
    bool DepthTestingEnabled() const { return m_depth_testing; }
    void EnableDepthWriting(bool on);
    bool DepthWritingEnabled() const { return m_depth_writing; }

private:
    friend const std::vector<zh::DrawCall>& zh::DrawCalls(const CRhinoDisplayPipeline&);
    friend void zh::ClearDrawCalls(CRhinoDisplayPipeline&);
    friend void zh::SetPipelineChannel(CRhinoDisplayPipeline&, unsigned int);
    zh::DrawCall& Record(zh::DrawCall::Kind kind);

    const CRhinoViewport& m_viewport;
    std::vector<zh::DrawCall> m_calls;
    std::vector<ON_Xform> m_model;       // bottom entry: identity
    std::vector<ON_Xform> m_projection;
    bool m_clipping = true;
    bool m_depth_testing = true;
    bool m_depth_writing = true;
    unsigned int m_channel = 0;
};
