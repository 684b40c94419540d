// Stands in for the host SDK: CRhinoDisplayPipeline, recording.
#include "platform/host/display/rhinoSdkDisplayPipeline.h"
#include "platform/host/display/rhinoSdkDib.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/host/display/opennurbs_textcontent.h"
#include "platform/host/display/rhinoSdkDisplayAttrsMgr.h"
#include "platform/host/mesh/opennurbs_mesh.h"
#include "platform/host/document/rhinoSdkView.h"
#include "platform/host/geometry/opennurbs_curve.h"

CRhinoDisplayPipeline::CRhinoDisplayPipeline(const CRhinoViewport& viewport) : m_viewport(viewport)
{
    // The bottom identity entry means back() is valid on both stacks. The second mirrors the first
    // in the form calls hold, so calls under one transform share a single allocation; push and pop
    // must change both together.
    m_model.push_back(ON_Xform::IdentityTransformation);
    m_model_calls.emplace_back(ON_Xform::IdentityTransformation);
    const DisplayAttrsMgrListDesc* desc = CRhinoDisplayAttrsMgr::FindDisplayAttrsDesc(viewport.DisplayModeId());
    // An unknown mode falls back to wireframe; if that is not found either, the
    // default-constructed attributes stay.
    if (!desc) desc = CRhinoDisplayAttrsMgr::FindDisplayAttrsDesc(CRhinoDisplayAttrsMgr::WireframeModeId());
    if (desc) m_attrs = *desc->m_pAttrs;
}

CRhinoDisplayPipeline::~CRhinoDisplayPipeline() = default;

const ON_Viewport& CRhinoDisplayPipeline::VP() const
{
    return m_viewport.VP();
}

// Appends a call stamped with the model transform, channel and depth mode of this moment; the
// caller fills in the rest. The reference points into m_calls and holds only until the next call
// is recorded. Drawing methods that can refuse their input check it before coming here, so refused
// input leaves no half-filled call.
zh::DrawCall& CRhinoDisplayPipeline::Record(zh::DrawCall::Kind kind)
{
    m_calls.emplace_back();
    zh::DrawCall& c = m_calls.back();
    c.kind = kind;
    c.model_transform = m_model_calls.back();
    c.channel = m_channel;
    c.depth_mode = m_depth_mode;
    return c;
}

namespace {

void RecordMesh(zh::DrawCall& c, const ON_Mesh& mesh)
{
    c.points.reserve(static_cast<size_t>(mesh.VertexCount()));
    for (int i = 0; i < mesh.VertexCount(); ++i) {
        const ON_3fPoint& p = mesh.m_V[i];
        c.points.emplace_back(p.x, p.y, p.z);
    }
    // Four indices are stored for triangles too, so face i starts at 4 * i: two faces give eight
    // entries.
    c.faces.reserve(4 * static_cast<size_t>(mesh.FaceCount()));
    for (int i = 0; i < mesh.FaceCount(); ++i) {
        for (int k = 0; k < 4; ++k) c.faces.push_back(mesh.m_F[i].vi[k]);
    }
}

// Keeps the rule that each index in a recorded face list has a point. Valid indices run from 0 to
// n - 1, and a single one outside drops the whole mesh, not just its face.
bool FacesInRange(const ON_Mesh& mesh)
{
    const int n = mesh.VertexCount();
    for (int i = 0; i < mesh.FaceCount(); ++i) {
        for (int k = 0; k < 4; ++k) {
            if (mesh.m_F[i].vi[k] < 0 || mesh.m_F[i].vi[k] >= n) return false;
        }
    }
    return true;
}

}  // namespace

void CRhinoDisplayPipeline::DrawShadedMesh(const ON_Mesh& mesh, const CDisplayPipelineMaterial* material,
                                           const CRhinoDib* texture)
{
    if (mesh.VertexCount() < 3 || mesh.FaceCount() < 1 || !FacesInRange(mesh)) return;
    zh::DrawCall& c = Record(zh::DrawCall::shaded_mesh);
    RecordMesh(c, mesh);
    // Without a material the attributes in force decide, which inside the object channels of a
    // frame are the object's own copy.
    const CDisplayPipelineMaterial& m = material ? *material : *m_attrs_in_force->m_pMaterial;
    // Only the last material is remembered: drawing with A, A, B, A allocates three times. Earlier
    // calls keep theirs alive through their own shared pointer, so replacing the last one does not
    // touch them.
    if (!m_last_material || *m_last_material != m) m_last_material = std::make_shared<const CDisplayPipelineMaterial>(m);
    c.material = m_last_material;
    c.color = m.m_FrontMaterial.m_diffuse;
    // A plain pointer is kept, so the texture must outlive the recorded call.
    c.texture = texture;
    // Coordinates are recorded only when there is a texture to use them; the check also ensures
    // m_T has an entry for each vertex read below.
    if (texture && mesh.HasTextureCoordinates()) {
        c.texture_coordinates.reserve(static_cast<size_t>(mesh.VertexCount()));
        for (int i = 0; i < mesh.VertexCount(); ++i) c.texture_coordinates.emplace_back(mesh.m_T[i].x, mesh.m_T[i].y);
    }
}

void CRhinoDisplayPipeline::DrawWireframeMesh(const ON_Mesh& mesh, const ON_Color& color, bool)
{
    if (mesh.VertexCount() < 2 || mesh.FaceCount() < 1 || !FacesInRange(mesh)) return;
    zh::DrawCall& c = Record(zh::DrawCall::wire_mesh);
    RecordMesh(c, mesh);
    c.color = color;
    c.size = 1;
}

void CRhinoDisplayPipeline::DrawMeshVertices(const ON_Mesh& mesh, const ON_Color& color)
{
    // Faces are not looked at here, so a mesh with vertices alone is drawn.
    if (mesh.VertexCount() < 1) return;
    zh::DrawCall& c = Record(zh::DrawCall::mesh_vertices);
    for (int i = 0; i < mesh.VertexCount(); ++i) c.points.emplace_back(mesh.m_V[i].x, mesh.m_V[i].y, mesh.m_V[i].z);
    c.color = color;
    c.style = m_attrs_in_force->m_nPointStyle;
    c.size = m_attrs_in_force->m_nPointSize;
}

void CRhinoDisplayPipeline::Draw2dLine(const ON_2dPoint& from, const ON_2dPoint& to, const ON_Color& color,
                                       float thickness, unsigned int pattern)
{
    zh::DrawCall& c = Record(zh::DrawCall::line_2d);
    c.points = {ON_3dPoint(from.x, from.y, 0.0), ON_3dPoint(to.x, to.y, 0.0)};
    c.color = color;
    // Rounds to whole pixels, halves away from zero: 1.5 becomes 2 and 0.4 becomes 0.
    c.size = static_cast<int>(std::lround(thickness));
    c.pattern = pattern;
}

void CRhinoDisplayPipeline::DrawBitmap(const CRhinoDib& bitmap, int x, int y)
{
    zh::DrawCall& c = Record(zh::DrawCall::screen_bitmap);
    c.points = {ON_3dPoint(x, y, 0.0)};
    c.size = bitmap.Width();
    c.texture = &bitmap;
}

void CRhinoDisplayPipeline::Draw2dText(const ON_wString& text, const ON_Color& color, const ON_2dPoint& point,
                                       bool middle_justified, int height, const char16_t* font)
{
    zh::DrawCall& c = Record(zh::DrawCall::string_2d);
    c.text = text;
    c.color = color;
    c.points = {ON_3dPoint(point.x, point.y, 0.0)};
    c.flag = middle_justified;
    c.size = height;
    c.font = ON_wString(font ? font : u"Arial");
}

void CRhinoDisplayPipeline::DrawDot(const ON_2fPoint& screen_point, const ON_wString& text, const ON_Color& dot_color,
                                    const ON_Color& text_color)
{
    zh::DrawCall& c = Record(zh::DrawCall::dot_2d);
    c.points = {ON_3dPoint(screen_point.x, screen_point.y, 0.0)};
    c.text = text;
    c.color = dot_color;
    c.second_color = text_color;
}

// Records no call of its own: the mode is stamped on the calls that follow. The answer lets a
// caller put the old mode back afterwards.
int CRhinoDisplayPipeline::SetDepthMode(int mode)
{
    const int previous = m_depth_mode;
    m_depth_mode = mode;
    return previous;
}

const ON_UUID& CRhinoDisplayPipeline::DisplayModeId() const
{
    return m_viewport.DisplayModeId();
}

ON_3dPoint CRhinoDisplayPipeline::TargetPoint() const
{
    const ON_Viewport& vp = VP();
    ON_3dVector dir = vp.CameraDirection();
    const double len = dir.Length();
    // Written as a negation so that a NaN length is caught as well as zero; the camera location
    // then stands in for the target.
    if (!(len > 0.0)) return vp.CameraLocation();
    dir = dir * (1.0 / len);
    // With near 1 and far 9 the target lies 5 units in front of the camera.
    const double depth = 0.5 * (vp.FrustumNear() + vp.FrustumFar());
    return vp.CameraLocation() + dir * depth;
}

double CRhinoDisplayPipeline::WorldToScreenScale() const
{
    double s = 0.0;
    // A failed or non-finite scale becomes 0, so callers must test for it before dividing.
    if (!VP().GetWorldToScreenScale(TargetPoint(), &s) || !std::isfinite(s)) return 0.0;
    return s;
}

bool CRhinoDisplayPipeline::GetCameraFrame(ON_3dPoint& location, ON_3dVector& x, ON_3dVector& y,
                                           ON_3dVector& z) const
{
    return VP().GetCameraFrame(location, x, y, z);
}

void CRhinoDisplayPipeline::DrawPoint(const ON_3dPoint& point, int size, int style, const ON_Color& color)
{
    DrawPoints(1, &point, size, style, color);
}

void CRhinoDisplayPipeline::DrawPoints(int count, const ON_3dPoint* points, int size, int style,
                                       const ON_Color& color)
{
    if (!points || count <= 0) return;
    zh::DrawCall& c = Record(zh::DrawCall::point);
    c.points.assign(points, points + count);
    c.size = size;
    c.style = style;
    c.color = color;
}

void CRhinoDisplayPipeline::DrawLine(const ON_3dPoint& from, const ON_3dPoint& to, const ON_Color& color,
                                     int thickness, unsigned int pattern)
{
    zh::DrawCall& c = Record(zh::DrawCall::line);
    c.points = {from, to};
    c.color = color;
    c.size = thickness;
    c.pattern = pattern;
}

void CRhinoDisplayPipeline::DrawPolyline(const ON_Polyline& polyline, const ON_Color& color, int thickness,
                                         unsigned int pattern)
{
    if (polyline.Count() < 2) return;
    zh::DrawCall& c = Record(zh::DrawCall::polyline);
    c.points.assign(polyline.Array(), polyline.Array() + polyline.Count());
    c.color = color;
    c.size = thickness;
    c.pattern = pattern;
}

// count is in points, not floats: 10 points read 30 floats from xyz. The pattern keeps its default
// from DrawCall.
void CRhinoDisplayPipeline::RecordPolyline(const float* xyz, size_t count, const ON_Color& color, int thickness)
{
    if (count < 2) return;
    zh::DrawCall& c = Record(zh::DrawCall::polyline);
    c.points.reserve(count);
    for (size_t k = 0; k < count; ++k, xyz += 3) c.points.emplace_back(xyz[0], xyz[1], xyz[2]);
    c.color = color;
    c.size = thickness;
}

void CRhinoDisplayPipeline::DrawCurve(const ON_Curve& curve, const ON_Color& color, int thickness,
                                      unsigned int pattern)
{
    const ON_Interval d = curve.Domain();
    // An empty or reversed domain records nothing.
    if (!d.IsIncreasing()) return;
    zh::DrawCall& c = Record(zh::DrawCall::curve);
    const int n = zh::DrawCall::kCurveSamples;
    // Dividing by n - 1 puts samples on both ends of the domain: of the 33, i = 0 gives the start,
    // i = 16 the middle and i = 32 the end.
    for (int i = 0; i < n; ++i) c.points.push_back(curve.PointAt(d.ParameterAt(static_cast<double>(i) / (n - 1))));
    c.color = color;
    c.size = thickness;
    c.pattern = pattern;
}

void CRhinoDisplayPipeline::DrawPolygon(const ON_3dPoint* points, int count, const ON_Color& color, bool filled)
{
    if (!points || count < 3) return;
    zh::DrawCall& c = Record(zh::DrawCall::polygon);
    c.points.assign(points, points + count);
    c.color = color;
    c.flag = filled;
}

void CRhinoDisplayPipeline::DrawString(const ON_TextContent& text, const ON_Xform& xform, const ON_Color& color,
                                       const CRhinoCacheHandle* cache)
{
    zh::DrawCall& c = Record(zh::DrawCall::text_content);
    // Only the plain text is kept, with the transform beside it; the call does not refer to the
    // text object afterwards.
    c.text = text.PlainText();
    c.xform = xform;
    c.color = color;
    c.cache_serial = cache ? cache->SerialNumber() : 0;
}

void CRhinoDisplayPipeline::DrawString(const ON_wString& text, const ON_Color& color, const ON_3dPoint& point,
                                       bool middle_justified, int height, const char16_t*)
{
    zh::DrawCall& c = Record(zh::DrawCall::string);
    c.text = text;
    c.color = color;
    c.points = {point};
    c.flag = middle_justified;
    c.size = height;
}

void CRhinoDisplayPipeline::DrawDot(const ON_3dPoint& point, const ON_wString& text, const ON_Color& dot_color,
                                    const ON_Color& text_color)
{
    zh::DrawCall& c = Record(zh::DrawCall::dot);
    c.points = {point};
    c.text = text;
    c.color = dot_color;
    c.second_color = text_color;
}

void CRhinoDisplayPipeline::DrawObject(const CRhinoObject* object)
{
    DrawObject(object, *m_attrs_in_force);
}

void CRhinoDisplayPipeline::PushModelTransform(const ON_Xform& xform)
{
    // The new transform goes on the right, so it acts first. After pushing a move by 10 in x and
    // then a scale by 2, a point at x = 1 goes to 2 and then to 12.
    m_model.push_back(m_model.back() * xform);
    m_model_calls.emplace_back(m_model.back());
    // Recorded after the stacks change, so the call's model_transform already includes xform,
    // while its xform field holds the pushed one alone.
    Record(zh::DrawCall::push_model_transform).xform = xform;
}

bool CRhinoDisplayPipeline::PopModelTransform()
{
    // The last entry is the identity that Record and ModelTransform read through back(), so it is
    // never popped.
    if (m_model.size() <= 1) return false;
    m_model.pop_back();
    m_model_calls.pop_back();
    // This call carries the transform that is in force again after the pop.
    Record(zh::DrawCall::pop_model_transform);
    return true;
}

void CRhinoDisplayPipeline::PushProjection(const ON_Xform& xform)
{
    // Unlike model transforms, projections are stored as given and not multiplied with the one
    // below.
    m_projection.push_back(xform);
    Record(zh::DrawCall::push_projection).xform = xform;
}

bool CRhinoDisplayPipeline::PopProjection()
{
    // This stack has no bottom entry, so empty is the limit here, not a size of one.
    if (m_projection.empty()) return false;
    m_projection.pop_back();
    Record(zh::DrawCall::pop_projection);
    return true;
}

void CRhinoDisplayPipeline::EnableClippingPlanes(bool on)
{
    // Recorded even when the state does not change, so each switch shows up in the list of calls.
    m_clipping = on;
    Record(zh::DrawCall::clipping).flag = on;
}

void CRhinoDisplayPipeline::EnableDepthTesting(bool on)
{
    m_depth_testing = on;
    Record(zh::DrawCall::depth_testing).flag = on;
}

void CRhinoDisplayPipeline::EnableDepthWriting(bool on)
{
    m_depth_writing = on;
    Record(zh::DrawCall::depth_writing).flag = on;
}

namespace zh {

const CDisplayPipelineMaterial& DrawCall::Material() const
{
    // One default material serves all calls without their own. It is never destroyed, so the
    // reference stays valid during static teardown too.
    static const CDisplayPipelineMaterial* none = new CDisplayPipelineMaterial();
    return material ? *material : *none;
}

const std::vector<DrawCall>& DrawCalls(const CRhinoDisplayPipeline& pipeline)
{
    // This is the live list, not a copy: later drawing, clearing or taking changes it.
    return pipeline.m_calls;
}

void ClearDrawCalls(CRhinoDisplayPipeline& pipeline)
{
    // Only the calls go; transforms, depth mode, channel and attributes stay as they are.
    pipeline.m_calls.clear();
}

void TakeDrawCalls(CRhinoDisplayPipeline& pipeline, std::vector<DrawCall>& into)
{
    into = std::move(pipeline.m_calls);
    // A moved-from vector is valid but its contents are unspecified, so it is emptied explicitly.
    pipeline.m_calls.clear();
}

void ReserveDrawCalls(CRhinoDisplayPipeline& pipeline, size_t calls)
{
    // reserve takes a total, so the calls already there are added: 100 recorded and 50 more asks
    // for room for 150.
    pipeline.m_calls.reserve(pipeline.m_calls.size() + calls);
}

void SetPipelineObjectMemo(CRhinoDisplayPipeline& pipeline, const ObjectSpanMemo* memo)
{
    // Only the pointer is kept, so the memo must live until it is replaced or the pipeline has
    // drawn its last object.
    pipeline.m_memo = memo;
}

bool MarkLastTextPlaced(CRhinoDisplayPipeline& pipeline)
{
    if (pipeline.m_calls.empty()) return false;
    DrawCall& c = pipeline.m_calls.back();
    // These four kinds count as texts here and in the two functions below. Laid-out text objects
    // (text_content) do not, so marking right after one answers false.
    if (c.kind != DrawCall::string && c.kind != DrawCall::string_2d && c.kind != DrawCall::dot &&
        c.kind != DrawCall::dot_2d) {
        return false;
    }
    c.placed = true;
    return true;
}

// Callers take the number of calls before drawing and pass it as first, so only what was drawn
// since is touched. A first at or past the end changes nothing.
void SetTextGroupSince(CRhinoDisplayPipeline& pipeline, size_t first, int group)
{
    for (size_t i = first; i < pipeline.m_calls.size(); ++i) {
        DrawCall& c = pipeline.m_calls[i];
        if (c.kind == DrawCall::string || c.kind == DrawCall::string_2d || c.kind == DrawCall::dot ||
            c.kind == DrawCall::dot_2d) {
            c.text_group = group;
        }
    }
}

void MarkTextsHandlesSince(CRhinoDisplayPipeline& pipeline, size_t first)
{
    for (size_t i = first; i < pipeline.m_calls.size(); ++i) {
        DrawCall& c = pipeline.m_calls[i];
        if (c.kind == DrawCall::string || c.kind == DrawCall::string_2d || c.kind == DrawCall::dot ||
            c.kind == DrawCall::dot_2d) {
            c.handle = true;
        }
    }
}

void SetPipelineChannel(CRhinoDisplayPipeline& pipeline, unsigned int channel)
{
    pipeline.m_channel = channel;
}

namespace {

// Undoes the sRGB curve for each channel and weights the results, giving 0 for black and 1 for
// white. Values up to 10 take the linear branch, since 10 / 255 is about 0.039 and 11 / 255 about
// 0.043.
double RelativeLuminance(const ON_Color& c)
{
    auto channel = [](int value) {
        const double v = value / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.Red()) + 0.7152 * channel(c.Green()) + 0.0722 * channel(c.Blue());
}

}  // namespace

// Taking the larger luminance on top makes the order of the colours irrelevant. The 0.05 keeps the
// divisor above zero: black and white give 1.05 / 0.05 = 21, equal colours 1.
double ContrastRatio(const ON_Color& a, const ON_Color& b)
{
    const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

ON_Color LegibleBacking(const ON_Color& text)
{
    const ON_Color black(0, 0, 0), white(255, 255, 255);
    // The two ratios multiply to 21, so the larger is at least the square root of 21, about 4.58.
    // Pure red has luminance 0.2126, which gives about 5.25 against black and 4.0 against white,
    // so black is chosen; a tie also goes to black.
    return ContrastRatio(text, black) >= ContrastRatio(text, white) ? black : white;
}

void Draw2dTextOnBacking(CRhinoDisplayPipeline& pipeline, const ON_wString& text, const ON_Color& color,
                         const ON_Color& backing, const ON_2dPoint& point, bool middle_justified, int height,
                         const char16_t* font)
{
    pipeline.Draw2dText(text, color, point, middle_justified, height, font);
    // Relies on Draw2dText recording exactly one call whatever its input. If it ever returned
    // early, this would change an unrelated call or read an empty list.
    DrawCall& c = pipeline.m_calls.back();
    c.second_color = backing;
    c.backed = true;
}

void SetPipelineSupportsShading(CRhinoDisplayPipeline& pipeline, bool supports)
{
    pipeline.m_supports_shading = supports;
}

void SetPipelineDisplayAttrs(CRhinoDisplayPipeline& pipeline, CDisplayPipelineAttributes* attrs)
{
    // The attributes are not copied, so the caller must keep them alive until it sets others or
    // passes null.
    pipeline.m_attrs_in_force = attrs ? attrs : &pipeline.m_attrs;
}

}  // namespace zh
