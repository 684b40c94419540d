// Stands in for the host SDK: CRhinoDisplayPipeline, the drawing interface a
// display conduit gets for one view. Headless nothing is rasterised: every
// draw call is recorded, in order, as a zh::DrawCall that tests read through
// zh::DrawCalls. Geometry is recorded in world coordinates as given; the
// model transform in force at the call is recorded beside it, with the
// depth-bias mode and the channel.
//
// Depth-bias modes (SetDepthMode): 0 normal; 7 drawn a little in front of
// surfaces (edges, highlights); -1 and -3 a little behind (comb teeth). The
// engine shades (SupportsShading) unless a test says otherwise.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/host/base/opennurbs_base.h"
#include "platform/host/base/opennurbs_color.h"
#include "platform/host/base/opennurbs_fpoint.h"
#include "platform/host/base/opennurbs_line.h"
#include "platform/host/base/opennurbs_uuid.h"
#include "platform/host/base/opennurbs_xform.h"
#include "platform/host/display/rhinoSdkDisplayAttributes.h"

class CRhinoCacheHandle;
class CRhinoDib;
class CRhinoObject;
class ON_Brep;
class ON_Mesh;
class CRhinoViewport;
class ON_Curve;
class ON_TextContent;
class ON_Viewport;
class CRhinoDisplayPipeline;
class CRhinoView;

namespace zh {

// A transform a call holds: the identity, which most calls are made under,
// and the zero transform of a call made outside the pipeline take no memory,
// and any other is shared by the calls made under it. A frame of a large
// model holds a few calls for each object: two whole transforms in each came
// to half of the frame's memory.
class CallXform {
public:
    CallXform() = default;
    CallXform(const ON_Xform& x) { *this = x; }
    CallXform& operator=(const ON_Xform& x)
    {
        m_identity = Is(x, 1.0);
        if (m_identity || Is(x, 0.0))
            m_x.reset();
        else
            m_x = std::make_shared<const ON_Xform>(x);
        return *this;
    }
    const ON_Xform& Get() const
    {
        return m_x ? *m_x : (m_identity ? ON_Xform::IdentityTransformation : ON_Xform::ZeroTransformation);
    }
    operator const ON_Xform&() const { return Get(); }
    const double* operator[](int i) const { return Get()[i]; }
    ON_Xform operator*(const ON_Xform& b) const { return Get() * b; }
    ON_3dPoint operator*(const ON_3dPoint& p) const { return Get() * p; }
    ON_3dVector operator*(const ON_3dVector& v) const { return Get() * v; }

private:
    // Whether x is exactly d times the identity (a NaN is never).
    static bool Is(const ON_Xform& x, double d)
    {
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                if (!(x.m_xform[i][j] == (i == j ? d : 0.0))) return false;
        return true;
    }
    std::shared_ptr<const ON_Xform> m_x;
    bool m_identity = false;  // without m_x: the identity, else zero
};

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
        depth_writing,  // depth writing on (flag) or off
        shaded_mesh,    // triangles (points, faces) under a material, with texture coordinates when given
        wire_mesh,      // the mesh's edges (points, faces)
        mesh_vertices,  // the mesh's vertices as points (style: the attributes' point style)
        line_2d,        // a line between two screen points (x, y, 0)
        string_2d,      // a plain string at a screen point (x, y, 0)
        dot_2d,         // a dot at a screen point (x, y, 0)
        screen_bitmap   // a bitmap (texture) with its top-left corner at a screen point (x, y, 0); size its width
    };
    static constexpr int kCurveSamples = 33;

    // Moved, never copied, when the list of a frame grows: a frame of many
    // thousand calls would otherwise hold every point twice for a moment
    // (the material's own moves are copies, which would make the vector
    // copy the whole call).
    DrawCall() = default;
    DrawCall(const DrawCall&) = default;
    DrawCall(DrawCall&&) noexcept = default;
    DrawCall& operator=(const DrawCall&) = default;
    DrawCall& operator=(DrawCall&&) noexcept = default;
    ~DrawCall() = default;

    Kind kind = point;
    std::vector<ON_3dPoint> points;
    ON_Color color;
    ON_Color second_color;      // the text colour of a dot
    int size = 0;               // point size, line thickness, string height
    int style = 0;              // point style
    unsigned int pattern = 0xFFFFFFFFu;  // line pattern
    bool flag = false;          // filled polygon, middle-justified string, on/off state
    ON_wString text;
    CallXform xform;            // a text's transform, a pushed transform
    CallXform model_transform;  // the model transform in force at the call
    unsigned int cache_serial = 0;  // the cache handle's serial; 0 without
    const CRhinoObject* object_ptr = nullptr;
    // Object calls of a frame drawn with an object memo (SetPipelineObjectMemo):
    // the signature of what the object's drawing depended on. With flag set
    // the object's own calls were left out: the memo's span of that signature
    // stands for them.
    std::uint64_t signature = 0;
    unsigned int channel = 0;   // the frame channel the call was made in; 0 outside a frame
    int depth_mode = 0;         // the depth-bias mode in force at the call
    // Meshes: vertex indices of each face (4 per face, a triangle repeats
    // its third), the material and the texture coordinates (one per point).
    // The material is shared by the calls of a frame that draw with the same
    // one: a frame of many thousand calls would otherwise hold (and move, as
    // the list grows) a whole material, textures and all, in every call.
    std::vector<int> faces;
    std::shared_ptr<const CDisplayPipelineMaterial> material;
    // The call's material (a default one for calls without).
    const CDisplayPipelineMaterial& Material() const;
    std::vector<ON_2dPoint> texture_coordinates;
    const CRhinoDib* texture = nullptr;
    ON_wString font;            // strings
    // A string its drawer has already set clear of what the frame shows (a
    // frame's letter past its axis tip): the frame's text layout keeps it
    // where it stands and lays the other texts out around it.
    bool placed = false;
    // Screen strings: a filled box of second_color behind the text, drawn
    // with it after everything else of the frame (zh::Draw2dTextOnBacking).
    bool backed = false;
    // The input of a command a string or dot belongs to (LabelRequest::group).
    int text_group = 0;
    // A string or dot that is itself a handle (a press on it picks it): the
    // frame's text layout leaves it where the press finds it, and the other
    // texts keep off it (LabelRequest::handle).
    bool handle = false;
};

// What a view remembers of the document objects of its last frames: the
// signature of what an object's drawing depended on (its geometry, meshes,
// attributes and the pipeline state), and the key and point count of its
// calls then. A frame drawn with a memo leaves out the calls of an object
// whose signature comes again (see DrawCall::signature); the view fills the
// memo from the frames it records in full.
struct ObjectSpan {
    std::uint64_t signature = 0;
    std::uint64_t key = 0;
    size_t points = 0;
    bool clipped = false;  // the key was summed with clipping planes in force
};
using ObjectSpanMemo = std::unordered_map<const CRhinoObject*, ObjectSpan>;
// The memo the frame's objects are drawn with (null: every call recorded).
void SetPipelineObjectMemo(CRhinoDisplayPipeline& pipeline, const ObjectSpanMemo* memo);
// A document object as the frame runner draws it: DrawObject, or with a memo
// that holds the object's signature an object call alone.
void DrawFrameObject(CRhinoDisplayPipeline& pipeline, const CRhinoObject* object,
                     const CDisplayPipelineAttributes& attrs);

// The contrast ratio of two colours (1 to 21), from their relative
// luminances as the web's accessibility guidelines define them (sRGB).
double ContrastRatio(const ON_Color& a, const ON_Color& b);
// Black or white, whichever stands out more against the text colour: at
// least 4.5 : 1 for any colour.
ON_Color LegibleBacking(const ON_Color& text);

// A screen string as CRhinoDisplayPipeline::Draw2dText draws it, on a filled
// box of the backing colour that covers the text and keeps it legible over
// whatever the view shows beneath (texts are drawn after the model).
void Draw2dTextOnBacking(CRhinoDisplayPipeline& pipeline, const ON_wString& text, const ON_Color& color,
                         const ON_Color& backing, const ON_2dPoint& point, bool middle_justified = false,
                         int height = 12, const char16_t* font = u"Arial");

// The calls recorded so far, in order.
const std::vector<DrawCall>& DrawCalls(const CRhinoDisplayPipeline& pipeline);
void ClearDrawCalls(CRhinoDisplayPipeline& pipeline);
// Hands the calls recorded so far to the caller (into's old calls are dropped),
// leaving the pipeline with none: a frame kept after its pipeline is gone
// without a second copy of every point.
void TakeDrawCalls(CRhinoDisplayPipeline& pipeline, std::vector<DrawCall>& into);
// Makes room for calls more calls at once (a frame as long as the last one
// then records without moving its calls as the list grows).
void ReserveDrawCalls(CRhinoDisplayPipeline& pipeline, size_t calls);
// How many times a brep's edges, its isocurves or the grid its silhouettes
// are found on were sampled in this process: once per object, density and
// geometry, kept for the frames after.
long BrepCurveSamplings();
// How many times the silhouettes of a brep were traced from a camera: once
// per object, geometry and camera (the last few cameras of each object kept).
long BrepSilhouetteTracings();
// Records the silhouettes the frame's objects left to be drawn after them
// (DrawFrameObject): they follow the camera, so they stay out of the objects'
// own calls, which a view keeps from frame to frame while it turns.
void DrawFrameSilhouettes(CRhinoDisplayPipeline& pipeline);
// Gives the strings and dots recorded from the call index first on the
// group of one input of a command (zh_text_layout.h, LabelRequest::group).
void SetTextGroupSince(CRhinoDisplayPipeline& pipeline, size_t first, int group);
// Marks the strings and dots recorded from the call index first on as
// handles themselves (DrawCall::handle).
void MarkTextsHandlesSince(CRhinoDisplayPipeline& pipeline, size_t first);
// Lays out the texts of the recorded frame (zh_text_layout.h).
void LayOutFrameTexts(const CRhinoView* view, CRhinoDisplayPipeline& pipeline);
// Marks the text recorded last as placed by its drawer (DrawCall::placed);
// false when the last call is no text.
bool MarkLastTextPlaced(CRhinoDisplayPipeline& pipeline);
// The channel the frame runner is in (set by zh::DrawViewFrame).
void SetPipelineChannel(CRhinoDisplayPipeline& pipeline, unsigned int channel);
// Whether the pipeline's engine shades (true by default).
void SetPipelineSupportsShading(CRhinoDisplayPipeline& pipeline, bool supports);
// The attributes the pipeline draws with (the frame sets them per object);
// null restores the pipeline's own.
void SetPipelineDisplayAttrs(CRhinoDisplayPipeline& pipeline, CDisplayPipelineAttributes* attrs);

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
    // A document object as the frame draws it: an object call, then the
    // object expanded into primitives with the attributes in force (those
    // given, else the pipeline's): curves as polylines of kCurveSamples
    // points in the object colour with the curve thickness; points; meshes
    // as wires in the wire colour (and shaded when the attributes shade);
    // breps as their edges (when shown) and their isocurves (when shown,
    // at the object's wire density per span, clipped to the trimmed face;
    // none over the analysis meshes of an object in an analysis mode)
    // in the edge and isocurve colours (or the object colour, by the colour
    // usage), after its meshes shaded with the attributes' material: the
    // analysis meshes when it is in a registered visual analysis mode, else
    // the render meshes when the attributes shade. Unshaded, where the
    // attributes show isocurves, a brep also shows the silhouettes of its
    // curved faces from the view's camera (the curves where a face's normal
    // is perpendicular to the ray from the camera point, or to the camera
    // direction in a parallel view; clipped to the trimmed face) as
    // polylines in the edge colour and thickness; the frame draws them after
    // every object (DrawFrameSilhouettes). The calls carry the object.
    void DrawObject(const CRhinoObject* object);
    void DrawObject(const CRhinoObject* object, const CDisplayPipelineAttributes& attrs);

    // Meshes. A null material draws with the attributes' front and back
    // materials. The texture, when given, is drawn with the mesh's texture
    // coordinates (a mesh without them records none).
    void DrawShadedMesh(const ON_Mesh& mesh, const CDisplayPipelineMaterial* material = nullptr,
                        const CRhinoDib* texture = nullptr);
    void DrawWireframeMesh(const ON_Mesh& mesh, const ON_Color& color, bool cull = true);
    void DrawMeshVertices(const ON_Mesh& mesh, const ON_Color& color);

    // Screen space: x to the right, y down, in pixels of the viewport.
    void Draw2dLine(const ON_2dPoint& from, const ON_2dPoint& to, const ON_Color& color, float thickness = 1.0f,
                    unsigned int pattern = 0xFFFFFFFFu);
    void Draw2dText(const ON_wString& text, const ON_Color& color, const ON_2dPoint& point,
                    bool middle_justified = false, int height = 12, const char16_t* font = u"Arial");
    void DrawDot(const ON_2fPoint& screen_point, const ON_wString& text, const ON_Color& dot_color,
                 const ON_Color& text_color);

    // A bitmap drawn unscaled with its top-left corner at the screen pixel
    // (x to the right, y down). The bitmap must outlive the recorded call.
    void DrawBitmap(const CRhinoDib& bitmap, int x, int y);

    // Depth bias (see above). The previous mode is answered.
    int SetDepthMode(int mode);
    int DepthMode() const { return m_depth_mode; }
    // Material caching of the engine; on by default.
    void EnableMaterialCaching(bool on) { m_material_caching = on; }
    bool MaterialCachingEnabled() const { return m_material_caching; }
    bool SupportsShading() const { return m_supports_shading; }

    // The frame's display mode: the viewport's.
    const ON_UUID& DisplayModeId() const;
    // The attributes in force: the object's inside the object channels of a
    // frame, else the pipeline's own (the viewport's mode's when made).
    CDisplayPipelineAttributes* DisplayAttrs() { return m_attrs_in_force; }
    const CDisplayPipelineAttributes* DisplayAttrs() const { return m_attrs_in_force; }
    // Pixels per world unit at the viewport's target (the middle of the
    // frustum along the camera direction); 0 when the camera cannot say.
    double WorldToScreenScale() const;
    ON_3dPoint TargetPoint() const;
    bool GetCameraFrame(ON_3dPoint& location, ON_3dVector& x, ON_3dVector& y, ON_3dVector& z) const;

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
    friend void zh::TakeDrawCalls(CRhinoDisplayPipeline&, std::vector<zh::DrawCall>&);
    friend void zh::ReserveDrawCalls(CRhinoDisplayPipeline&, size_t);
    friend void zh::SetPipelineObjectMemo(CRhinoDisplayPipeline&, const zh::ObjectSpanMemo*);
    friend void zh::DrawFrameObject(CRhinoDisplayPipeline&, const CRhinoObject*, const CDisplayPipelineAttributes&);
    friend void zh::LayOutFrameTexts(const CRhinoView*, CRhinoDisplayPipeline&);
    friend void zh::SetPipelineChannel(CRhinoDisplayPipeline&, unsigned int);
    friend bool zh::MarkLastTextPlaced(CRhinoDisplayPipeline&);
    friend void zh::SetTextGroupSince(CRhinoDisplayPipeline&, size_t, int);
    friend void zh::MarkTextsHandlesSince(CRhinoDisplayPipeline&, size_t);
    friend void zh::SetPipelineSupportsShading(CRhinoDisplayPipeline&, bool);
    friend void zh::SetPipelineDisplayAttrs(CRhinoDisplayPipeline&, CDisplayPipelineAttributes*);
    friend void zh::Draw2dTextOnBacking(CRhinoDisplayPipeline&, const ON_wString&, const ON_Color&, const ON_Color&,
                                        const ON_2dPoint&, bool, int, const char16_t*);
    friend void zh::DrawFrameSilhouettes(CRhinoDisplayPipeline&);
    zh::DrawCall& Record(zh::DrawCall::Kind kind);
    // Whether the attributes show the silhouettes of breps; records them
    // (into the deferred calls while a frame draws its objects).
    static bool ShowsSilhouettes(const CDisplayPipelineAttributes& attrs);
    void DrawSilhouettes(const CRhinoObject& object, const ON_Brep& brep, const CDisplayPipelineAttributes& attrs);
    // A polyline of kept float points (x, y, z each), as DrawPolyline records it.
    void RecordPolyline(const float* xyz, size_t count, const ON_Color& color, int thickness);

    const CRhinoViewport& m_viewport;
    std::vector<zh::DrawCall> m_calls;
    std::vector<ON_Xform> m_model;       // bottom entry: identity
    std::vector<zh::CallXform> m_model_calls;  // the same, as the calls hold them
    std::vector<ON_Xform> m_projection;
    bool m_clipping = true;
    bool m_depth_testing = true;
    bool m_depth_writing = true;
    unsigned int m_channel = 0;
    int m_depth_mode = 0;
    bool m_material_caching = true;
    bool m_supports_shading = true;
    CDisplayPipelineAttributes m_attrs;
    CDisplayPipelineAttributes* m_attrs_in_force = &m_attrs;
    // The material of the last shaded mesh, shared by the next that draws
    // with an equal one.
    std::shared_ptr<const CDisplayPipelineMaterial> m_last_material;
    const zh::ObjectSpanMemo* m_memo = nullptr;
    // The frame's silhouettes, drawn after its objects (DrawFrameSilhouettes).
    bool m_defer_silhouettes = false;
    std::vector<zh::DrawCall> m_deferred;
};
