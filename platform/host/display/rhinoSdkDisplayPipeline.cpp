// Stands in for the host SDK: CRhinoDisplayPipeline, recording.
#include "platform/host/display/rhinoSdkDisplayPipeline.h"

#include "platform/host/display/opennurbs_textcontent.h"
#include "platform/host/document/rhinoSdkView.h"
#include "platform/host/geometry/opennurbs_curve.h"

CRhinoDisplayPipeline::CRhinoDisplayPipeline(const CRhinoViewport& viewport) : m_viewport(viewport)
{
    m_model.push_back(ON_Xform::IdentityTransformation);
}

CRhinoDisplayPipeline::~CRhinoDisplayPipeline() = default;

const ON_Viewport& CRhinoDisplayPipeline::VP() const
{
    return m_viewport.VP();
}

zh::DrawCall& CRhinoDisplayPipeline::Record(zh::DrawCall::Kind kind)
{
    m_calls.emplace_back();
    zh::DrawCall& c = m_calls.back();
    c.kind = kind;
    c.model_transform = m_model.back();
    c.channel = m_channel;
    return c;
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

void CRhinoDisplayPipeline::DrawCurve(const ON_Curve& curve, const ON_Color& color, int thickness,
                                      unsigned int pattern)
{
    const ON_Interval d = curve.Domain();
    if (!d.IsIncreasing()) return;
    zh::DrawCall& c = Record(zh::DrawCall::curve);
    const int n = zh::DrawCall::kCurveSamples;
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
    if (!object) return;
    Record(zh::DrawCall::object).object_ptr = object;
}

void CRhinoDisplayPipeline::PushModelTransform(const ON_Xform& xform)
{
    m_model.push_back(m_model.back() * xform);
    Record(zh::DrawCall::push_model_transform).xform = xform;
}

bool CRhinoDisplayPipeline::PopModelTransform()
{
    if (m_model.size() <= 1) return false;
    m_model.pop_back();
    Record(zh::DrawCall::pop_model_transform);
    return true;
}

void CRhinoDisplayPipeline::PushProjection(const ON_Xform& xform)
{
    m_projection.push_back(xform);
    Record(zh::DrawCall::push_projection).xform = xform;
}

bool CRhinoDisplayPipeline::PopProjection()
{
    if (m_projection.empty()) return false;
    m_projection.pop_back();
    Record(zh::DrawCall::pop_projection);
    return true;
}

void CRhinoDisplayPipeline::EnableClippingPlanes(bool on)
{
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

const std::vector<DrawCall>& DrawCalls(const CRhinoDisplayPipeline& pipeline)
{
    return pipeline.m_calls;
}

void ClearDrawCalls(CRhinoDisplayPipeline& pipeline)
{
    pipeline.m_calls.clear();
}

void SetPipelineChannel(CRhinoDisplayPipeline& pipeline, unsigned int channel)
{
    pipeline.m_channel = channel;
}

}  // namespace zh
