#include "host/services/HevKrUI3DViewCompassImpl.h"

#include <algorithm>
#include <cmath>

#include "framework/HevKrDspTexture.h"
#include "framework/HevKrGetGuiIcon.h"
#include "host/services/HevKrMouseEventListenerRHN.h"
#include "interaction/tools/HevKrKeyboardEventHandler.h"
#include "model/document/HevKrCPlanesManager.h"
#include "platform/host/display/rhinoSdkDisplayPipeline.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/mesh/opennurbs_mesh.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kSegments = 32;

HevKrGuiIconService& IconService() {
    static HevKrGuiIconService service;
    return service;
}

// The user interface's SVG rasteriser, installed at start-up: its texture
// holds its rows from the bottom, the compass's icons from the top.
bool RasteriseWithTheGuiProvider(const std::string& resource, int width, int height, std::vector<std::uint8_t>& pixels,
                                 int& bytesPerPixel) {
    HevKrGetGuiIcon* provider = GetGuiIconProvider();
    if (provider == nullptr) {
        return false;
    }
    const HevKrRefPtr<HevKrDspTexture> texture = provider->GetIcon(resource.c_str(), width, height);
    if (!texture || !texture->IsValid() || texture->GetWidth() != width || texture->GetHeight() != height ||
        (texture->GetBytesPerSample() != 3 && texture->GetBytesPerSample() != 4)) {
        return false;
    }
    bytesPerPixel = texture->GetBytesPerSample();
    const std::size_t row = static_cast<std::size_t>(width) * static_cast<std::size_t>(bytesPerPixel);
    if (texture->GetDataSize() < row * static_cast<std::size_t>(height)) {
        return false;
    }
    pixels.resize(row * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        std::copy_n(texture->GetData() + row * static_cast<std::size_t>(height - 1 - y), row,
                    pixels.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y)));
    }
    return true;
}

ON_3dVector Normal(const std::vector<ON_3dPoint>& p) {
    if (p.size() <= 2) {
        return ON_3dVector(0, 0, 0);
    }
    ON_3dVector n = ON_CrossProduct(p[2] - p[0], p[1] - p[0]);
    n.Unitize();
    return n;
}

// The polygon's normal (as the draw pass reads it) points away from the
// outward side: it faces the camera when its product with the camera
// direction is positive.
HevKrUI3DFixedViewCompassRHN::Polygon MakePolygon(std::vector<ON_3dPoint> points, const ON_3dVector& outward,
                                                  const ON_Color& colour, const ON_Color& highlight) {
    HevKrUI3DFixedViewCompassRHN::Polygon polygon;
    if (ON_DotProduct(Normal(points), outward) > 0.0) {
        std::reverse(points.begin(), points.end());
    }
    polygon.points = std::move(points);
    polygon.normal = Normal(polygon.points);
    polygon.colour = colour;
    polygon.highlight = highlight;
    ON_SimpleArray<ON_3dPoint> outline;
    for (const ON_3dPoint& p : polygon.points) {
        outline.Append(p);
    }
    polygon.mesh.reset(ON_Mesh::From3dPolygon(outline, 0.1));
    return polygon;
}

ON_3dPoint Apply(const ON_Xform& xform, const ON_3dPoint& p) { return xform * p; }

// A world transform that scales along the camera axes and puts the origin
// at the point.
ON_Xform CameraScale(const ON_Viewport& vp, double sx, double sy, double sz, const ON_3dPoint& origin) {
    ON_3dVector axes[3] = {vp.CameraX(), vp.CameraY(), vp.CameraZ()};
    const double s[3] = {sx, sy, sz};
    ON_Xform x = ON_Xform::IdentityTransformation;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            double m = 0.0;
            for (int k = 0; k < 3; ++k) {
                axes[k].Unitize();
                m += s[k] * axes[k][i] * axes[k][j];
            }
            x[i][j] = m;
        }
    }
    x[0][3] = origin.x;
    x[1][3] = origin.y;
    x[2][3] = origin.z;
    return x;
}

void PixelSizes(const ON_Viewport& vp, double& wx, double& wy) {
    double l = 0, r = 0, b = 0, t = 0;
    int pl = 0, pr = 0, pb = 0, pt = 0;
    vp.GetFrustum(&l, &r, &b, &t);
    vp.GetScreenPort(&pl, &pr, &pb, &pt);
    const double w = std::max(1, std::abs(pr - pl));
    const double h = std::max(1, std::abs(pb - pt));
    wx = (r - l) / w;
    wy = (t - b) / h;
}

ON_3dPoint UnderScreenPoint(const ON_Viewport& vp, double x, double y, double depth) {
    const Krx3DPoint p = HevKrUI3DScreen::ScreenToWorld(vp, x, y, depth);
    return ON_3dPoint(p.GetX(), p.GetY(), p.GetZ());
}

bool FanHit(const std::vector<ON_3dPoint>& points, const ON_Xform& xform, const ON_Line& line, double& best) {
    bool hit = false;
    for (size_t i = 1; i + 1 < points.size(); ++i) {
        ON_3dPoint bc[2];
        double t[2] = {0, 0};
        if (ON_IntersectLineAndTriangle(Apply(xform, points[0]), Apply(xform, points[i]), Apply(xform, points[i + 1]),
                                        line, 0.0, bc, t) > 0) {
            if (!hit || t[0] > best) {
                best = t[0];
            }
            hit = true;
        }
    }
    return hit;
}

}  // namespace

void HevKrSetGuiIconService(HevKrGuiIconService service) { IconService() = std::move(service); }

// ---- the drawable -----------------------------------------------------------

HevKrUI3DFixedViewCompassRHN::HevKrUI3DFixedViewCompassRHN(double size)
    : HevKrUI3DBaseObjectRHN(kTypeCode), m_scale(size * 1.5 * 2.6) {
    LoadIcons();
    const ON_3dVector X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1);
    const ON_Color red(140, 0, 0), green(0, 140, 0), blue(0, 0, 140);
    BuildAxis(0, X, Y, Z, u"X", red);
    BuildAxis(2, Y, Z, X, u"Y", green);
    BuildAxis(4, Z, X, Y, u"Z", blue);
    BuildAxis(1, -X, Y, Z, nullptr, red);
    BuildAxis(3, -Y, Z, X, nullptr, green);
    BuildAxis(5, -Z, X, Y, nullptr, blue);
    BuildMarker();
    const double c = 0.85 * m_scale;
    const double k = m_scale * 1.1538461538461537 * 0.75 * 0.35;
    for (int i = 0; i < 8; ++i) {
        const double sx = (i & 1) ? 1 : -1, sy = (i & 2) ? 1 : -1, sz = (i & 4) ? 1 : -1;
        m_tripodCorners.emplace_back(sx * c, sy * c, sz * c);
        m_markerCorners.emplace_back(sx * k, sy * k, sz * k);
    }
}

HevKrUI3DFixedViewCompassRHN::~HevKrUI3DFixedViewCompassRHN() = default;

void HevKrUI3DFixedViewCompassRHN::LoadIcons() {
    const char* resources[2] = {":/icons/ui/paralell-projection.svg", ":/icons/ui/central-projection.svg"};
    for (int kind = 0; kind < 2; ++kind) {
        for (int large = 0; large < 2; ++large) {
            Icon& icon = m_icons[kind * 2 + large];
            icon.size = large ? 30 : 26;
            std::vector<std::uint8_t> pixels;
            int bytes = 0;
            // Without the service (or when it fails) the icon stays empty;
            // its box still toggles the projection. A service set for the
            // compass goes before the user interface's rasteriser.
            const HevKrGuiIconService& service =
                IconService() ? IconService() : HevKrGuiIconService(&RasteriseWithTheGuiProvider);
            if (!service(resources[kind], icon.size, icon.size, pixels, bytes) ||
                (bytes != 3 && bytes != 4) || pixels.size() < static_cast<size_t>(icon.size * icon.size * bytes)) {
                continue;
            }
            icon.rgba.resize(static_cast<size_t>(icon.size * icon.size * 4));
            for (int i = 0; i < icon.size * icon.size; ++i) {
                for (int c = 0; c < 3; ++c) {
                    icon.rgba[4 * i + c] = pixels[bytes * i + c];
                }
                icon.rgba[4 * i + 3] = bytes == 4 ? pixels[4 * i + 3] : 255;
            }
        }
    }
}

void HevKrUI3DFixedViewCompassRHN::BuildAxis(int part, const ON_3dVector& d, const ON_3dVector& u,
                                             const ON_3dVector& v, const char16_t* name, const ON_Color& colour) {
    const double L = m_scale;
    const ON_Color highlight(255, 165, 0);
    Axis axis;
    axis.direction = d;
    axis.anchor = ON_3dPoint(0, 0, 0) + d * (1.0625 * L);
    if (name != nullptr) {
        axis.label = name;
        axis.squareLabel = std::u16string(u"[") + name + u"]";
        axis.roundLabel = std::u16string(u"(") + name + u")";
    }
    auto ring = [&](double along, double radius, int i) {
        const double a = i * 2.0 * kPi / kSegments;
        return ON_3dPoint(0, 0, 0) + d * along + (u * std::cos(a) + v * std::sin(a)) * radius;
    };
    auto radial = [&](int i) {
        const double a = (i + 0.5) * 2.0 * kPi / kSegments;
        return u * std::cos(a) + v * std::sin(a);
    };
    auto shaft = [&](double from, double to, bool caps) {
        const double r = 0.05 * L;
        for (int i = 0; i < kSegments; ++i) {
            axis.polygons.push_back(MakePolygon({ring(from, r, i), ring(from, r, i + 1), ring(to, r, i + 1), ring(to, r, i)},
                                                radial(i), colour, highlight));
        }
        if (caps) {
            for (int i = 0; i < kSegments; ++i) {
                axis.polygons.push_back(MakePolygon({ON_3dPoint(0, 0, 0) + d * from, ring(from, r, i + 1), ring(from, r, i)},
                                                    -d, colour, highlight));
                axis.polygons.push_back(MakePolygon({ON_3dPoint(0, 0, 0) + d * to, ring(to, r, i), ring(to, r, i + 1)}, d,
                                                    colour, highlight));
            }
        }
    };
    if (name != nullptr) {
        shaft(0.0, 0.5 * L, false);
        const ON_3dPoint tip = ON_3dPoint(0, 0, 0) + d * (0.85 * L);
        for (int i = 0; i < kSegments; ++i) {
            axis.polygons.push_back(
                MakePolygon({ring(0.5 * L, 0.1 * L, i), ring(0.5 * L, 0.1 * L, i + 1), tip}, radial(i) + d * 0.3, colour,
                            highlight));
        }
        for (int i = 0; i < kSegments; ++i) {
            axis.polygons.push_back(MakePolygon(
                {ON_3dPoint(0, 0, 0) + d * (0.5 * L), ring(0.5 * L, 0.1 * L, i + 1), ring(0.5 * L, 0.1 * L, i)}, -d,
                colour, highlight));
        }
    } else {
        shaft(0.0, L / 6.0, true);
        shaft(2.0 * L / 6.0, 3.0 * L / 6.0, true);
        shaft(4.0 * L / 6.0, 5.0 * L / 6.0, true);
    }
    m_axes[part] = std::move(axis);
}

void HevKrUI3DFixedViewCompassRHN::BuildMarker() {
    const double k = 0.35 * m_scale;
    const double profile[6][2] = {{-0.75, -0.4}, {-0.75, 0.0}, {-0.5, 0.0}, {-0.2, 0.4}, {0.75, 0.4}, {0.75, -0.4}};
    auto at = [&](int i, double y) { return ON_3dPoint(profile[i][0] * k, y * k, profile[i][1] * k); };
    const ON_Color grey(200, 200, 200), orange(255, 165, 0), black(0, 0, 0);
    for (double y : {-0.4, 0.4}) {
        std::vector<ON_3dPoint> side;
        for (int i = 0; i < 6; ++i) {
            side.push_back(at(i, y));
        }
        m_marker.push_back(MakePolygon(side, ON_3dVector(0, y, 0), grey, black));
    }
    // The strips between profile points: front, bonnet, windscreen, roof,
    // back, floor. The profile runs clockwise in x-z (x right, z up), so the
    // outward side of an edge e is (-e_z, e_x).
    for (int i = 0; i < 6; ++i) {
        const int j = (i + 1) % 6;
        const double ex = profile[j][0] - profile[i][0], ez = profile[j][1] - profile[i][1];
        m_marker.push_back(MakePolygon({at(i, -0.4), at(j, -0.4), at(j, 0.4), at(i, 0.4)}, ON_3dVector(-ez, 0, ex),
                                       i == 2 ? orange : grey, black));
    }
}

void HevKrUI3DFixedViewCompassRHN::GetCentre(const ON_Viewport& vp, double& x, double& y) {
    int pl = 0, pr = 0, pb = 0, pt = 0;
    vp.GetScreenPort(&pl, &pr, &pb, &pt);
    x = std::abs(pr - pl) - 100.0;
    y = 100.0;
}

ON_Viewport HevKrUI3DFixedViewCompassRHN::ParallelCopy(const ON_Viewport& vp) {
    ON_Viewport copy = vp;
    if (copy.IsPerspectiveProjection()) {
        copy.SetProjection(ON::parallel_view);
    }
    return copy;
}

ON_Xform HevKrUI3DFixedViewCompassRHN::TripodTransform(const ON_Viewport& vp) {
    double wx = 0, wy = 0, cx = 0, cy = 0;
    PixelSizes(vp, wx, wy);
    GetCentre(vp, cx, cy);
    return CameraScale(vp, 2 * wx, 2 * wy, std::max(2 * wx, 2 * wy), UnderScreenPoint(vp, cx, cy, 0.9));
}

ON_Xform HevKrUI3DFixedViewCompassRHN::MarkerTransform(const ON_Viewport& vp) {
    double wx = 0, wy = 0, cx = 0, cy = 0;
    PixelSizes(vp, wx, wy);
    GetCentre(vp, cx, cy);
    return CameraScale(vp, 2 * wx, 2 * wy, 1.0, UnderScreenPoint(vp, cx - 55.0, cy - 55.0, 0.9));
}

bool HevKrUI3DFixedViewCompassRHN::IconHit(double dx, double dy, bool large) {
    const double half = large ? 15.0 : 13.0;
    return std::fabs(dx + 55.0) <= half && std::fabs(dy - 55.0) <= half;
}

bool HevKrUI3DFixedViewCompassRHN::MarkerHit(const ON_Line& line, const ON_Xform& xform) const {
    double t = 0.0;
    for (const Polygon& polygon : m_marker) {
        if (FanHit(polygon.points, xform, line, t)) {
            return true;
        }
    }
    return false;
}

bool HevKrUI3DFixedViewCompassRHN::AxisHit(const Axis& axis, const ON_Line& line, const ON_Xform& xform,
                                           double& parameter) const {
    bool hit = false;
    for (const Polygon& polygon : axis.polygons) {
        double t = 0.0;
        if (FanHit(polygon.points, xform, line, t) && (!hit || t > parameter)) {
            parameter = t;
            hit = true;
        }
    }
    return hit;
}

int HevKrUI3DFixedViewCompassRHN::LabelHit(const ON_Viewport& vp, double x, double y) const {
    const ON_Xform tripod = TripodTransform(vp);
    ON_Xform w2s;
    if (!vp.GetXform(ON::world_cs, ON::screen_cs, w2s)) {
        return -1;
    }
    int best = -1;
    double bestDepth = 0.0;
    for (const auto& [part, axis] : m_axes) {
        if (axis.label.empty()) {
            continue;
        }
        const ON_3dPoint s = w2s * Apply(tripod, axis.anchor);
        if (std::fabs(s.x - x) <= 8.0 && std::fabs(s.y - y) <= 8.0 && (best < 0 || s.z < bestDepth)) {
            best = part;
            bestDepth = s.z;
        }
    }
    return best;
}

ON_BoundingBox HevKrUI3DFixedViewCompassRHN::GetBoundingBox(const ON_Viewport& vp) const {
    const ON_Viewport copy = ParallelCopy(vp);
    const ON_Xform tripod = TripodTransform(copy), marker = MarkerTransform(copy);
    ON_BoundingBox box;
    for (const ON_3dPoint& p : m_tripodCorners) {
        box.Set(Apply(tripod, p), true);
    }
    for (const ON_3dPoint& p : m_markerCorners) {
        box.Set(Apply(marker, p), true);
    }
    return box;
}

std::vector<HevKrUI3DFixedViewCompassRHN::Group> HevKrUI3DFixedViewCompassRHN::GroupVisible(
    const ON_Viewport& vp) const {
    ON_3dVector d = vp.CameraDirection();
    d.Unitize();
    std::vector<Group> groups;
    auto add = [&](const ON_Color& colour, const Polygon* polygon) {
        for (Group& g : groups) {
            if (g.colour == colour) {
                g.polygons.push_back(polygon);
                return;
            }
        }
        groups.push_back({colour, {polygon}});
    };
    for (const auto& [part, axis] : m_axes) {
        for (const Polygon& polygon : axis.polygons) {
            if (ON_DotProduct(polygon.normal, d) > 0.0) {
                add(part == m_highlighted ? polygon.highlight : polygon.colour, &polygon);
            }
        }
    }
    for (const Polygon& polygon : m_marker) {
        const double nd = ON_DotProduct(polygon.normal, d);
        if (nd <= 0.0) {
            continue;
        }
        const int lift = static_cast<int>((1.0 - nd) * 50.0);
        auto channel = [&](int c) { return c == 0 ? 0 : std::min(255, c + lift); };
        add(ON_Color(channel(polygon.colour.Red()), channel(polygon.colour.Green()), channel(polygon.colour.Blue())),
            &polygon);
    }
    return groups;
}

// ---- the conduit ------------------------------------------------------------

HevKrUI3DDisplayViewCompassRHN::HevKrUI3DDisplayViewCompassRHN(std::shared_ptr<HevKrUI3DFixedViewCompassRHN> compass)
    : CRhinoDisplayConduit(SC_CALCBOUNDINGBOX | SC_DRAWOVERLAY), m_compass(std::move(compass)) {}

void HevKrUI3DDisplayViewCompassRHN::SetEnabled(bool on) {
    m_on = on;
    on ? Enable() : Disable();
}

bool HevKrUI3DDisplayViewCompassRHN::InScreenBox(const ON_Viewport& vp, double x, double y) {
    double cx = 0, cy = 0;
    HevKrUI3DFixedViewCompassRHN::GetCentre(vp, cx, cy);
    return std::fabs(x - cx) <= 68.0 && std::fabs(y - cy) <= 68.0;
}

bool HevKrUI3DDisplayViewCompassRHN::ExecConduit(CRhinoDisplayPipeline& pipeline, unsigned int channel, bool&) {
    CRhinoView* view = RhinoApp().ActiveView();
    if (view == nullptr || &pipeline.GetRhinoVP() != &view->ActiveViewport()) {
        return true;  // the active view only
    }
    const ON_Viewport vp = HevKrUI3DFixedViewCompassRHN::ParallelCopy(pipeline.VP());
    if (channel == SC_CALCBOUNDINGBOX) {
        if (m_pChannelAttrs != nullptr) {
            const ON_BoundingBox box = m_compass->GetBoundingBox(pipeline.VP());
            m_pChannelAttrs->m_BoundingBox.Set(box.Min(), true);
            m_pChannelAttrs->m_BoundingBox.Set(box.Max(), true);
        }
        return true;
    }
    if (channel != SC_DRAWOVERLAY) {
        return true;
    }
    ++m_drawCount;
    const ON_Xform tripod = HevKrUI3DFixedViewCompassRHN::TripodTransform(vp);
    const ON_Xform marker = HevKrUI3DFixedViewCompassRHN::MarkerTransform(vp);
    for (const auto& group : m_compass->GroupVisible(vp)) {
        for (const auto* polygon : group.polygons) {
            const bool isMarker = polygon >= m_compass->GetMarker().data() &&
                                  polygon < m_compass->GetMarker().data() + m_compass->GetMarker().size();
            std::vector<ON_3dPoint> points;
            for (const ON_3dPoint& p : polygon->points) {
                points.push_back((isMarker ? marker : tripod) * p);
            }
            pipeline.DrawPolygon(points.data(), static_cast<int>(points.size()), group.colour, true);
        }
    }
    ON_Xform w2s;
    if (vp.GetXform(ON::world_cs, ON::screen_cs, w2s)) {
        ON_3dVector d = vp.CameraDirection();
        d.Unitize();
        for (const auto& [part, axis] : m_compass->GetAxes()) {
            if (axis.label.empty()) {
                continue;
            }
            const ON_3dPoint s = w2s * (tripod * axis.anchor);
            const bool alongView = std::fabs(std::fabs(ON_DotProduct(axis.direction, d)) - 1.0) <
                                   1.0 - std::cos(kPi / 180.0);
            const ON_Color colour = alongView ? ON_Color(255, 255, 0) : ON_Color(255, 255, 255);
            pipeline.Draw2dText(ON_wString(axis.label.c_str()), colour, ON_2dPoint(s.x, s.y), true, 16, u"Arial");
        }
    }
    return true;
}

// ---- the controller ---------------------------------------------------------

namespace {
HevKrRefPtr<HevKrUI3DViewCompassImpl>& Instance() {
    static HevKrRefPtr<HevKrUI3DViewCompassImpl> instance;
    return instance;
}
}  // namespace

HevKrUI3DViewCompassImpl* HevKrUI3DViewCompassImpl::CreateInstance(double size) {
    DestroyInstance();
    Instance() = HevKrMakeRef<HevKrUI3DViewCompassImpl>(size);
    return Instance().Get();
}

HevKrUI3DViewCompassImpl* HevKrUI3DViewCompassImpl::GetInstance() { return Instance().Get(); }

void HevKrUI3DViewCompassImpl::DestroyInstance() {
    if (Instance()) {
        Instance()->SetActive(false);
        Instance().Reset();
    }
}

HevKrUI3DViewCompassImpl::HevKrUI3DViewCompassImpl(double size)
    : m_compass(std::make_shared<HevKrUI3DFixedViewCompassRHN>(size)),
      m_conduit(std::make_unique<HevKrUI3DDisplayViewCompassRHN>(m_compass)),
      m_size(size) {}

HevKrUI3DViewCompassImpl::~HevKrUI3DViewCompassImpl() {
    UnsubscribeAll();
    m_conduit.reset();
}

void HevKrUI3DViewCompassImpl::SetActive(bool active) {
    m_conduit->SetEnabled(active);
    HevKrMouseEventListenerRHN& mouse = HevKrMouseEventListenerRHN::GetInstance();
    HevKrKeyboardEventHandler* keys = HevKrKeyboardEventHandler::Instance();
    if (active && !m_active) {
        Subscribe(&mouse, mouse.GetKey(), &HevKrUI3DViewCompassImpl::OnMouseEvent, 0);
        Subscribe(keys, HevKrKeyboardEvent(), &HevKrUI3DViewCompassImpl::OnKeyboardEvent, 0);
    } else if (!active && m_active) {
        Unsubscribe(&mouse);
        Unsubscribe(keys);
    }
    m_active = active;
}

int HevKrUI3DViewCompassImpl::OppositeViewPart(int part) {
    if (part >= 0 && part <= 7) {
        return part ^ 1;
    }
    return part;
}

int HevKrUI3DViewCompassImpl::HitTest(const HevKrMouseEventRHN& event) const {
    CRhinoView* view = RhinoApp().ActiveView();
    if (view == nullptr) {
        return -1;
    }
    const ON_Viewport vp = HevKrUI3DFixedViewCompassRHN::ParallelCopy(view->ActiveViewport().VP());
    POINT p{event.x, event.y};
    view->ScreenToClient(&p);
    double cx = 0, cy = 0;
    HevKrUI3DFixedViewCompassRHN::GetCentre(vp, cx, cy);
    if (HevKrUI3DFixedViewCompassRHN::IconHit(p.x - cx, p.y - cy, m_hovered == 8)) {
        return 8;
    }
    ON_Line line;
    if (!vp.GetFrustumLine(p.x, p.y, line)) {
        return -1;
    }
    if (m_compass->MarkerHit(line, HevKrUI3DFixedViewCompassRHN::MarkerTransform(vp))) {
        return 6;
    }
    const ON_Xform tripod = HevKrUI3DFixedViewCompassRHN::TripodTransform(vp);
    int best = -1;
    double bestParameter = 0.0;
    for (const auto& [part, axis] : m_compass->GetAxes()) {
        double t = 0.0;
        if (m_compass->AxisHit(axis, line, tripod, t) && t > 0.0 && (best < 0 || t > bestParameter)) {
            best = part;
            bestParameter = t;
        }
    }
    if (best >= 0) {
        return best;
    }
    return m_compass->LabelHit(vp, p.x, p.y);
}

void HevKrUI3DViewCompassImpl::OnMouseEvent(HevKrMouseEventRHN& event, HevKrEventSender&, int) {
    CRhinoView* view = RhinoApp().ActiveView();
    if (event.handled || view == nullptr) {
        return;
    }
    auto askRedraw = [&event] {
        if (event.redrawRequest != HevKrMouseEventRHN::kRedrawDocument) {
            event.redrawRequest = HevKrMouseEventRHN::kRedrawView;
        }
    };
    switch (event.kind) {
    case HevKrMouseEventRHN::kMove: {
        const ON_Viewport vp = HevKrUI3DFixedViewCompassRHN::ParallelCopy(view->ActiveViewport().VP());
        POINT p{event.x, event.y};
        view->ScreenToClient(&p);
        const int part = HevKrUI3DDisplayViewCompassRHN::InScreenBox(vp, p.x, p.y) ? HitTest(event) : -1;
        if (part == m_hovered) {
            return;
        }
        m_conduit->SetHighlightedPart(event.ctrl ? OppositeViewPart(part) : part);
        askRedraw();
        m_hovered = part;
        break;
    }
    case HevKrMouseEventRHN::kLeftDown: {
        int part = HitTest(event);
        if (event.ctrl) {
            part = OppositeViewPart(part);
        }
        m_lastClicked = part;
        if (part == -1) {
            return;
        }
        if (part == 8) {
            ToggleProjection(view);
        } else {
            SetViewDirection(view, part);
            const int hover = HitTest(event);
            m_conduit->SetHighlightedPart(event.ctrl ? OppositeViewPart(hover) : hover);
            m_hovered = hover;
        }
        askRedraw();
        event.handled = true;
        break;
    }
    case HevKrMouseEventRHN::kLeftDouble:
        if (m_lastClicked >= 0 && m_lastClicked <= 5) {
            HevKrCPlanesManagerImpl::Instance().Select(m_lastClicked / 2, true);
        }
        break;
    default:
        break;
    }
}

void HevKrUI3DViewCompassImpl::OnKeyboardEvent(HevKrKeyboardEvent& event, HevKrEventSender&, int) {
    if (m_hovered == -1) {
        return;
    }
    m_conduit->SetHighlightedPart(event.control ? OppositeViewPart(m_hovered) : m_hovered);
    if (RhinoApp().ActiveView() != nullptr) {
        if (CRhinoDoc* doc = RhinoApp().ActiveDoc()) {
            doc->Redraw();
        }
    }
}

bool HevKrUI3DViewCompassImpl::SetViewDirection(CRhinoView* view, int part) {
    if (view == nullptr || part < 0 || part > 7) {
        return false;
    }
    const double r3 = 1.0 / std::sqrt(3.0);
    const ON_3dVector rows[8] = {ON_3dVector(1, 0, 0),  ON_3dVector(-1, 0, 0),       ON_3dVector(0, 1, 0),
                                 ON_3dVector(0, -1, 0), ON_3dVector(0, 0, 1),        ON_3dVector(0, 0, -1),
                                 ON_3dVector(-r3, -r3, r3), ON_3dVector(r3, r3, -r3)};
    const ON_3dVector up = part == 4 || part == 5 ? ON_3dVector(0, 1, 0) : ON_3dVector(0, 0, 1);
    ON_Viewport vp = view->ActiveViewport().VP();
    const Krx3DPoint t = HevKrUI3DScreen::TargetPoint(vp);
    const ON_3dPoint target(t.GetX(), t.GetY(), t.GetZ());
    const double d = vp.CameraLocation().DistanceTo(target);
    double l = 0, r = 0, b = 0, tp = 0, n = 0, f = 0;
    vp.GetFrustum(&l, &r, &b, &tp, &n, &f);
    vp.SetCameraLocation(target + rows[part] * d);
    vp.SetCameraDirection(-rows[part]);
    vp.SetCameraUp(up);
    vp.SetFrustum(l, r, b, tp, n, f);
    return view->ActiveViewport().SetVP(vp, true);
}

void HevKrUI3DViewCompassImpl::ToggleProjection(CRhinoView* view) {
    if (view == nullptr) {
        return;
    }
    ON_Viewport vp = view->ActiveViewport().VP();
    double l = 0, r = 0, b = 0, t = 0, n = 0, f = 0;
    vp.GetFrustum(&l, &r, &b, &t, &n, &f);
    const Krx3DPoint tp = HevKrUI3DScreen::TargetPoint(vp);
    const double d = vp.CameraLocation().DistanceTo(ON_3dPoint(tp.GetX(), tp.GetY(), tp.GetZ()));
    if (vp.IsParallelProjection()) {
        vp.SetProjection(ON::perspective_view);
        vp.SetCamera35mmLensLength(50.0);
    } else {
        // The window seen at the target becomes the parallel window.
        const double k = n > 0.0 ? d / n : 1.0;
        const double hw = 0.5 * (r - l) * k, hh = 0.5 * (t - b) * k;
        vp.SetProjection(ON::parallel_view);
        vp.SetFrustum(-hw, hw, -hh, hh, n, f);
    }
    view->ActiveViewport().SetVP(vp, false);
}
