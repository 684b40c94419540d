/*
 * Draws an axis tripod, a small body and a projection icon near the top right corner of the active
 * view, and turns pointer events on them into view changes. The drawable holds the geometry and
 * the hit tests, the conduit draws it, and the controller feeds mouse and keyboard events to both.
 * They share part codes: 0 to 5 are the axes in plus and minus pairs, 6 and 7 two opposite
 * diagonal views, 8 the icon and -1 nothing. Drawing and picking use the same transforms on a
 * parallel copy of the viewport, so what is seen is what is hit.
 */
#include "host/services/HevKrUI3DViewCompassImpl.h"

#include <algorithm>
#include <cmath>

#include "framework/HevKrDspTexture.h"
#include "framework/HevKrGetGuiIcon.h"
#include "host/services/HevKrMouseEventListenerRHN.h"
#include "interaction/tools/HevKrKeyboardEventHandler.h"
#include "model/document/HevKrCPlanesManager.h"
#include "model/document/HevKrMessageFile.h"
#include "platform/host/display/rhinoSdkDisplayPipeline.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/mesh/opennurbs_mesh.h"

namespace {

// The compass's own texts.
constexpr const char* kCompassMessages = "ZorViewCompass";

constexpr double kPi = 3.14159265358979323846;
// Facets around each shaft and cone, 11.25 degrees apiece.
constexpr int kSegments = 32;

// The function-local static exists from its first use, whatever the start-up order of other files.
// LoadIcons reads it while a compass is being built, so a service has to be set before that to
// affect its icons.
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
    // The copy below counts on exactly the requested size and on three or four bytes a pixel, so a
    // texture of another shape is refused here.
    if (!texture || !texture->IsValid() || texture->GetWidth() != width || texture->GetHeight() != height ||
        (texture->GetBytesPerSample() != 3 && texture->GetBytesPerSample() != 4)) {
        return false;
    }
    bytesPerPixel = texture->GetBytesPerSample();
    const std::size_t row = static_cast<std::size_t>(width) * static_cast<std::size_t>(bytesPerPixel);
    // Checked before any pointer arithmetic, because the loop reads height full rows from the
    // texture.
    if (texture->GetDataSize() < row * static_cast<std::size_t>(height)) {
        return false;
    }
    pixels.resize(row * static_cast<std::size_t>(height));
    // Turns the rows over: for a height of 26, target row 0 is read from source row 25.
    for (int y = 0; y < height; ++y) {
        std::copy_n(texture->GetData() + row * static_cast<std::size_t>(height - 1 - y), row,
                    pixels.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y)));
    }
    return true;
}

// The factors stand in the reverse of the usual order. For (0,0,0), (1,0,0), (1,1,0), which run
// counter-clockwise seen from +z, the result is (0,0,-1). Fewer than three points give the zero
// vector, which never passes the facing tests of the draw pass.
ON_3dVector Normal(const std::vector<ON_3dPoint>& p) {
    if (p.size() <= 2) {
        return ON_3dVector(0, 0, 0);
    }
    ON_3dVector n = ON_CrossProduct(p[2] - p[0], p[1] - p[0]);
    n.Unitize();
    return n;
}

HevKrUI3DFixedViewCompassRHN::Polygon MakePolygon(std::vector<ON_3dPoint> points, const ON_Color& colour,
                                                  const ON_Color& highlight);

// The polygon's normal (as the draw pass reads it) points away from the
// outward side: it faces the camera when its product with the camera
// direction is positive.
HevKrUI3DFixedViewCompassRHN::Polygon MakePolygon(std::vector<ON_3dPoint> points, const ON_3dVector& outward,
                                                  const ON_Color& colour, const ON_Color& highlight) {
    // The outward vector needs no unit length, since only the sign of the product counts.
    // Reversing the order of the points turns the normal round.
    if (ON_DotProduct(Normal(points), outward) > 0.0) {
        std::reverse(points.begin(), points.end());
    }
    return MakePolygon(std::move(points), colour, highlight);
}

// A polygon whose points already run so that its normal points inwards.
HevKrUI3DFixedViewCompassRHN::Polygon MakePolygon(std::vector<ON_3dPoint> points, const ON_Color& colour,
                                                  const ON_Color& highlight) {
    HevKrUI3DFixedViewCompassRHN::Polygon polygon;
    polygon.points = std::move(points);
    polygon.normal = Normal(polygon.points);
    polygon.colour = colour;
    polygon.highlight = highlight;
    ON_SimpleArray<ON_3dPoint> outline;
    for (const ON_3dPoint& p : polygon.points) {
        outline.Append(p);
    }
    // The mesh serves drawing only; hit tests work on the points. DrawCompassGroups skips a
    // polygon whose mesh is null.
    polygon.mesh.reset(ON_Mesh::From3dPolygon(outline, 0.1));
    return polygon;
}

ON_3dPoint Apply(const ON_Xform& xform, const ON_3dPoint& p) { return xform * p; }

// A world transform that scales along the camera axes and puts the origin
// at the point.
ON_Xform CameraScale(const ON_Viewport& vp, double sx, double sy, double sz, const ON_3dPoint& origin) {
    // Sums s[k] times the outer product of camera axis k with itself, which stretches along the
    // axes without turning anything. With three equal factors of 2 the matrix part is twice the
    // identity, so the tripod's arrows stay parallel to the world axes.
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

// World units per pixel, measured on the frustum's window. In a parallel view they hold at every
// depth, which is why callers pass a parallel copy. A window 20 units wide on 1000 pixels gives
// 0.02. The lower limit of 1 keeps an empty screen port from dividing by zero.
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

// Splits the polygon into triangles that share points[0], so the whole outline must be visible
// from that corner. This holds for the six-cornered side of the body from either end of its
// profile, although that outline has a dent. On a hit, best receives the largest line parameter;
// its incoming value is not used, and without a hit it is left alone.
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

// Replaces the service for compasses built from now on; icons already loaded stay as they are.
void HevKrSetGuiIconService(HevKrGuiIconService service) { IconService() = std::move(service); }

// ---- mesh helpers and standard views -----------------------------------------

namespace {
// An offset from the ring's centre, not a point: angle 0 lies along u, and a quarter turn along v.
ON_3dVector CompassRing(const ON_3dVector& u, const ON_3dVector& v, double t, double radius) {
    return (u * std::cos(t) + v * std::sin(t)) * radius;
}
}  // namespace

// The shaft has radius 0.05 s and runs to 0.5 s; the cone starts there with radius 0.1 s and ends
// at 0.85 s. Each of the 32 segments adds a shaft quad, a cone triangle and a wedge of the cone's
// base, 96 polygons in all.
std::vector<std::vector<ON_3dPoint>> BuildArrowMesh(const ON_3dPoint& P, const ON_3dVector& a, const ON_3dVector& u,
                                                    const ON_3dVector& v, double s) {
    std::vector<std::vector<ON_3dPoint>> polygons;
    polygons.reserve(3 * kSegments);
    const double step = 2.0 * kPi / kSegments;
    const ON_3dPoint neck = P + a * (0.5 * s);
    const ON_3dPoint tip = P + a * (0.85 * s);
    for (int i = 0; i < kSegments; ++i) {
        const double t0 = i * step, t1 = (i + 1) * step;
        const ON_3dVector s0 = CompassRing(u, v, t0, 0.05 * s), s1 = CompassRing(u, v, t1, 0.05 * s);
        const ON_3dVector c0 = CompassRing(u, v, t0, 0.1 * s), c1 = CompassRing(u, v, t1, 0.1 * s);
        // The point order makes Normal point inwards only when u x v runs along a. A mirrored set
        // of axes would turn the normals outwards, and the draw pass would then show the far side
        // of the arrow.
        polygons.push_back({P + s1, neck + s1, neck + s0, P + s0});
        polygons.push_back({neck + c1, tip, neck + c0});
        polygons.push_back({neck + c1, neck + c0, neck});
    }
    return polygons;
}

std::vector<std::vector<ON_3dPoint>> BuildDashedShaftMesh(const ON_3dPoint& P, const ON_3dVector& a,
                                                          const ON_3dVector& u, const ON_3dVector& v, int n,
                                                          double s) {
    // At least one dash, because n divides the length below.
    n = std::max(1, n);
    // Dashes and gaps share this length. With n = 3 it is s / 6, so the dashes cover 0 to 1/6, 2/6
    // to 3/6 and 4/6 to 5/6 of s.
    const double c = 0.5 * s / n;
    const double step = 2.0 * kPi / kSegments;
    std::vector<std::vector<ON_3dPoint>> polygons;
    polygons.reserve(static_cast<size_t>(3 * kSegments * n));
    for (int i = 0; i < kSegments; ++i) {
        const ON_3dVector r0 = CompassRing(u, v, i * step, 0.05 * s), r1 = CompassRing(u, v, (i + 1) * step, 0.05 * s);
        for (int j = 0; j < n; ++j) {
            const ON_3dPoint l = P + a * (2 * j * c), m = P + a * ((2 * j + 1) * c);
            // Wound the opposite way to the arrow: these normals point inwards when u x v runs
            // against a, as it does for the negative axes that BuildAxis passes in.
            polygons.push_back({l + r1, l + r0, m + r0, m + r1});
            polygons.push_back({l + r1, l, l + r0});
            polygons.push_back({m + r1, m + r0, m});
        }
    }
    return polygons;
}

// Each table row holds the direction from the target to the camera, then the up vector. The order
// has to match the rows in SetViewDirection, or the body would preview another view than the click
// gives. The list is built once, so the pointers stay valid. Codes -1 and 8 give null, which
// DrawCompass takes as no preview.
const ON_Xform* StandardViewRotation(int code) {
    static const std::vector<ON_Xform> rotations = [] {
        const double table[8][6] = {{1, 0, 0, 0, 0, 1},  {-1, 0, 0, 0, 0, 1}, {0, 1, 0, 0, 0, 1},
                                    {0, -1, 0, 0, 0, 1}, {0, 0, 1, 0, 1, 0},  {0, 0, -1, 0, 1, 0},
                                    {-1, -1, 1, 0, 0, 1}, {1, 1, -1, 0, 0, 1}};
        std::vector<ON_Xform> out;
        for (const auto& row : table) {
            ON_3dVector z(row[0], row[1], row[2]);
            z.Unitize();
            ON_3dVector x = ON_CrossProduct(ON_3dVector(row[3], row[4], row[5]), z);
            x.Unitize();
            const ON_3dVector y = ON_CrossProduct(z, x);
            ON_Xform r = ON_Xform::IdentityTransformation;
            const ON_3dVector axes[3] = {x, y, z};
            for (int i = 0; i < 3; ++i) {
                for (int j = 0; j < 3; ++j) {
                    // The view axes become the rows, so the matrix takes world directions to view
                    // directions. For code 0, x = (0,1,0), y = (0,0,1) and z = (1,0,0); world X
                    // therefore maps to (0,0,1), towards the viewer.
                    r[i][j] = axes[i][j];
                }
            }
            out.push_back(r);
        }
        return out;
    }();
    return code >= 0 && code < 8 ? &rotations[static_cast<size_t>(code)] : nullptr;
}

// ---- the drawable -----------------------------------------------------------

HevKrUI3DFixedViewCompassRHN::HevKrUI3DFixedViewCompassRHN(double size)
    : HevKrUI3DBaseObjectRHN(kTypeCode), m_scale(size * 1.5 * 2.6) {
    LoadIcons();
    const ON_3dVector X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1);
    const ON_Color red(140, 0, 0), green(0, 140, 0), blue(0, 0, 140);
    // For the positive axes the second and third vectors have the first as their cross product,
    // which the winding of the arrow needs.
    BuildAxis(0, X, Y, Z, u"X", red);
    BuildAxis(2, Y, Z, X, u"Y", green);
    BuildAxis(4, Z, X, Y, u"Z", blue);
    // The same two vectors as for the positive axis, so their cross product now runs against the
    // direction. The dashed mesh is wound for just that; swapping them would turn its normals
    // outwards.
    BuildAxis(1, -X, Y, Z, nullptr, red);
    BuildAxis(3, -Y, Z, X, nullptr, green);
    BuildAxis(5, -Z, X, Y, nullptr, blue);
    BuildMarker();
    // Reaches the arrow tips at 0.85 of the scale; the dashes end a little earlier, at 5/6.
    const double c = 0.85 * m_scale;
    // The body's largest profile coordinate, 0.75, times its scale of 0.35, times the enlargement
    // DrawCompass applies over a standard view.
    const double k = m_scale * 1.1538461538461537 * 0.75 * 0.35;
    for (int i = 0; i < 8; ++i) {
        // The three low bits of i choose the signs: i = 5 gives +x, -y, +z.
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
            // Small and large of one projection lie side by side, parallel first: indices 0 and 1,
            // then 2 and 3.
            Icon& icon = m_icons[kind * 2 + large];
            // The sizes go with IconHit, whose half widths are 15 and 13 pixels.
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
                // Three-byte pixels carry no alpha and become opaque.
                icon.rgba[4 * i + 3] = bytes == 4 ? pixels[4 * i + 3] : 255;
            }
            icon.bitmap.CreateFromPixels(icon.size, icon.size, icon.rgba);
        }
    }
}

// A null name stands for a negative axis: its label stays empty, and LabelHit and DrawLabels pass
// over it for that reason. The direction and its two side vectors must be handed the way the
// chosen mesh builder expects.
void HevKrUI3DFixedViewCompassRHN::BuildAxis(int part, const ON_3dVector& d, const ON_3dVector& u,
                                             const ON_3dVector& v, const char16_t* name, const ON_Color& colour) {
    const double L = m_scale;
    const ON_Color highlight(255, 165, 0);
    Axis axis;
    axis.direction = d;
    // The label's anchor sits beyond the arrow tip, which ends at 0.85 L.
    axis.anchor = ON_3dPoint(0, 0, 0) + d * (1.0625 * L);
    if (name != nullptr) {
        axis.label = name;
        // DrawLabels shows one of the two bracketed forms when the axis runs along the
        // construction plane's normal.
        axis.squareLabel = std::u16string(u"[") + name + u"]";
        axis.roundLabel = std::u16string(u"(") + name + u")";
    }
    // A positive axis is an arrow, a negative one three dashes of L / 6.
    const auto polygons = name != nullptr ? BuildArrowMesh(ON_3dPoint(0, 0, 0), d, u, v, L)
                                          : BuildDashedShaftMesh(ON_3dPoint(0, 0, 0), d, u, v, 3, L);
    for (const auto& points : polygons) {
        axis.polygons.push_back(MakePolygon(points, colour, highlight));
    }
    m_axes[part] = std::move(axis);
}

// Sweeps a six-point outline in the x-z plane from y = -0.4 to y = 0.4, all scaled by k. The front
// is at -x, and the model axes are the world axes, so the body always shows the world's
// orientation.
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
        // One of the two sides is reversed inside MakePolygon. At y = -0.4 the points as listed
        // give a normal along -y, which is outward, so they are turned round; at y = 0.4 the same
        // order already points inwards.
        m_marker.push_back(MakePolygon(side, ON_3dVector(0, y, 0), grey, black));
    }
    // The strips between profile points: front, bonnet, windscreen, roof,
    // back, floor. The profile runs clockwise in x-z (x right, z up), so the
    // outward side of an edge e is (-e_z, e_x).
    for (int i = 0; i < 6; ++i) {
        // Wraps round, so the last strip joins point 5 to point 0 and closes the floor.
        const int j = (i + 1) % 6;
        const double ex = profile[j][0] - profile[i][0], ez = profile[j][1] - profile[i][1];
        // For the first edge, (0, 0.4), the outward side is (-0.4, 0), the front at -x. Strip 2,
        // the windscreen, is the orange one.
        m_marker.push_back(MakePolygon({at(i, -0.4), at(j, -0.4), at(j, 0.4), at(i, 0.4)}, ON_3dVector(-ez, 0, ex),
                                       i == 2 ? orange : grey, black));
    }
}

// In client pixels with y running down: a port 1000 wide puts the centre at (900, 100). Drawing,
// picking and the screen box all start from this point.
void HevKrUI3DFixedViewCompassRHN::GetCentre(const ON_Viewport& vp, double& x, double& y) {
    int pl = 0, pr = 0, pb = 0, pt = 0;
    vp.GetScreenPort(&pl, &pr, &pb, &pt);
    x = std::abs(pr - pl) - 100.0;
    y = 100.0;
}

// Works on a copy, so the host's own viewport keeps its projection.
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
    // Two pixels for each model unit, whatever the zoom, because the factors follow the pixel
    // size. Depth takes the larger of the two.
    return CameraScale(vp, 2 * wx, 2 * wy, std::max(2 * wx, 2 * wy), UnderScreenPoint(vp, cx, cy, 0.9));
}

ON_Xform HevKrUI3DFixedViewCompassRHN::MarkerTransform(const ON_Viewport& vp) {
    double wx = 0, wy = 0, cx = 0, cy = 0;
    PixelSizes(vp, wx, wy);
    GetCentre(vp, cx, cy);
    // Centred 55 pixels left of and above the tripod. The depth factor of 1 does not alter the
    // outline, as a parallel view shows nothing of a stretch along the camera direction.
    return CameraScale(vp, 2 * wx, 2 * wy, 1.0, UnderScreenPoint(vp, cx - 55.0, cy - 55.0, 0.9));
}

// The arguments are the pointer minus the centre. With the centre at (900, 100) the icon's middle
// is (845, 155), and a pointer at (858, 155) just hits the small box. HitTest asks for the large
// box while the icon is hovered, so the pointer must go 15 pixels out to leave but come within 13
// to enter, which stops flicker at the edge.
bool HevKrUI3DFixedViewCompassRHN::IconHit(double dx, double dy, bool large) {
    const double half = large ? 15.0 : 13.0;
    return std::fabs(dx + 55.0) <= half && std::fabs(dy - 55.0) <= half;
}

// The first polygon hit settles it. No parameter is returned, because HitTest puts the body before
// the axes without comparing them.
bool HevKrUI3DFixedViewCompassRHN::MarkerHit(const ON_Line& line, const ON_Xform& xform) const {
    double t = 0.0;
    for (const Polygon& polygon : m_marker) {
        if (FanHit(polygon.points, xform, line, t)) {
            return true;
        }
    }
    return false;
}

// Keeps the largest parameter over the axis's polygons, so that HitTest can compare axes with each
// other. The parameter stays untouched when nothing is hit.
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
        // A box of 8 pixels either way around the projected anchor. Where two labels overlap, the
        // one with the smaller screen z wins.
        if (std::fabs(s.x - x) <= 8.0 && std::fabs(s.y - y) <= 8.0 && (best < 0 || s.z < bestDepth)) {
            best = part;
            bestDepth = s.z;
        }
    }
    return best;
}

// Takes the host's viewport as it is and makes the parallel copy itself, so the box fits what
// DrawCompass will place. The second argument of Set makes each corner grow the box.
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

namespace {
// The groups hold plain pointers into the compass's own polygons, so they must not outlive it.
// Colours keep the order in which they first appear.
void AddToCompassGroup(std::vector<HevKrUI3DFixedViewCompassRHN::Group>& groups, const ON_Color& colour,
                       const HevKrUI3DFixedViewCompassRHN::Polygon* polygon) {
    for (auto& g : groups) {
        if (g.colour == colour) {
            g.polygons.push_back(polygon);
            return;
        }
    }
    groups.push_back({colour, {polygon}});
}
}  // namespace

std::vector<HevKrUI3DFixedViewCompassRHN::Group> HevKrUI3DFixedViewCompassRHN::GroupAxes(
    const ON_3dVector& d) const {
    std::vector<Group> groups;
    for (const auto& [part, axis] : m_axes) {
        for (const Polygon& polygon : axis.polygons) {
            // Normals point inwards, so a polygon facing the viewer has a positive product:
            // looking down, d = (0,0,-1), an upper face with normal (0,0,-1) gives 1 and is kept.
            // The tripod is not turned when placed, so the world camera direction can be used
            // directly.
            if (ON_DotProduct(polygon.normal, d) > 0.0) {
                AddToCompassGroup(groups, part == m_highlighted ? polygon.highlight : polygon.colour, &polygon);
            }
        }
    }
    return groups;
}

// Expects d as a unit vector in the body's own space; DrawCompass turns it back first when the
// body shows a standard view.
std::vector<HevKrUI3DFixedViewCompassRHN::Group> HevKrUI3DFixedViewCompassRHN::GroupBody(
    const ON_3dVector& d) const {
    std::vector<Group> groups;
    for (const Polygon& polygon : m_marker) {
        const double nd = ON_DotProduct(polygon.normal, d);
        if (nd <= 0.0) {
            continue;
        }
        // Faces turned away from the viewer become lighter, which sets them apart although the
        // material is unlit. A product of 1 adds nothing and 0.5 adds 25, so grey 200 becomes 225.
        // Channels at zero stay there, so orange (255, 165, 0) becomes (255, 190, 0) and keeps its
        // hue.
        const int lift = static_cast<int>((1.0 - nd) * 50.0);
        auto channel = [&](int c) { return c == 0 ? 0 : std::min(255, c + lift); };
        AddToCompassGroup(groups,
                          ON_Color(channel(polygon.colour.Red()), channel(polygon.colour.Green()),
                                   channel(polygon.colour.Blue())),
                          &polygon);
    }
    return groups;
}

// Axes and body in one list, merged by colour. DrawCompass asks for the two separately, since each
// needs its own model transform.
std::vector<HevKrUI3DFixedViewCompassRHN::Group> HevKrUI3DFixedViewCompassRHN::GroupVisible(
    const ON_Viewport& vp) const {
    ON_3dVector d = vp.CameraDirection();
    d.Unitize();
    std::vector<Group> groups = GroupAxes(d);
    for (const Group& g : GroupBody(d)) {
        for (const Polygon* polygon : g.polygons) {
            AddToCompassGroup(groups, g.colour, polygon);
        }
    }
    return groups;
}

// ---- the conduit ------------------------------------------------------------

namespace {

// One shaded call per colour group: the group's meshes joined, under an
// unlit material of the group's colour.
void DrawCompassGroups(CRhinoDisplayPipeline& pipeline,
                       const std::vector<HevKrUI3DFixedViewCompassRHN::Group>& groups) {
    for (const auto& group : groups) {
        ON_Mesh joined;
        for (const auto* polygon : group.polygons) {
            if (!polygon->mesh) {
                continue;
            }
            // Face indices count from the start of their own mesh. If four vertices are already
            // joined, a face 0, 1, 2, 3 has to become 4, 5, 6, 7.
            const int offset = joined.VertexCount();
            for (int i = 0; i < polygon->mesh->VertexCount(); ++i) {
                joined.SetVertex(joined.VertexCount(), polygon->mesh->Vertex(i));
            }
            for (int f = 0; f < polygon->mesh->m_F.Count(); ++f) {
                const ON_MeshFace& face = polygon->mesh->m_F[f];
                // A triangle repeats its third index as the fourth; adding the same offset to both
                // keeps it a triangle.
                joined.SetQuad(joined.FaceCount(), face.vi[0] + offset, face.vi[1] + offset, face.vi[2] + offset,
                               face.vi[3] + offset);
            }
        }
        if (joined.FaceCount() == 0) {
            continue;
        }
        CDisplayPipelineMaterial material;
        // Both sides get the same material, so the colour does not depend on the winding, which
        // here runs inwards.
        for (CDisplayAttributeMaterial* side : {&material.m_FrontMaterial, &material.m_BackMaterial}) {
            side->m_ambient = ON_Color(111, 111, 111);
            side->m_diffuse = group.colour;
            side->m_emission = ON_Color(0, 0, 0);
            side->m_specular = ON_Color(0, 0, 0);
            side->m_bCustom = true;
        }
        pipeline.DrawShadedMesh(joined, &material);
    }
}

bool CompassAlong(const ON_3dVector& a, const ON_3dVector& b) {
    // Parallel or opposite within one degree.
    ON_3dVector ua = a, ub = b;
    // A zero vector has no direction and counts as not parallel.
    if (!ua.Unitize() || !ub.Unitize()) {
        return false;
    }
    return std::fabs(ON_DotProduct(ua, ub)) >= std::cos(0.017453292519943295);
}

}  // namespace

HevKrUI3DDisplayViewCompassRHN::HevKrUI3DDisplayViewCompassRHN()
    : CRhinoDisplayConduit(SC_CALCBOUNDINGBOX | SC_CALCCLIPPINGPLANES | SC_DRAWFOREGROUND) {}

HevKrUI3DDisplayViewCompassRHN::HevKrUI3DDisplayViewCompassRHN(std::shared_ptr<HevKrUI3DFixedViewCompassRHN> compass)
    : HevKrUI3DDisplayViewCompassRHN() {
    SetCompass(std::move(compass));
}

void HevKrUI3DDisplayViewCompassRHN::SetCompass(std::shared_ptr<HevKrUI3DFixedViewCompassRHN> compass) {
    m_compass = std::move(compass);
}

// The flag is kept besides the host's own registration, because ExecConduit tests it before it
// adds a box or draws.
void HevKrUI3DDisplayViewCompassRHN::Enable(bool on) {
    m_on = on;
    on ? CRhinoDisplayConduit::Enable() : CRhinoDisplayConduit::Disable();
}

void HevKrUI3DDisplayViewCompassRHN::SetHoverCode(int code) {
    if (m_compass) {
        m_compass->SetHighlightedPart(code);
    }
}

// The half width of 68 is the icon's offset of 55 plus half its small size, 13. Without a compass
// the default box is invalid, and InScreenBox then answers false.
ON_BoundingBox HevKrUI3DDisplayViewCompassRHN::GetScreenBox(const ON_Viewport& vp) const {
    if (!m_compass) {
        return ON_BoundingBox();
    }
    double cx = 0, cy = 0;
    HevKrUI3DFixedViewCompassRHN::GetCentre(vp, cx, cy);
    return ON_BoundingBox(ON_3dPoint(cx - 68.0, cy - 68.0, 0.0), ON_3dPoint(cx + 68.0, cy + 68.0, 0.0));
}

bool HevKrUI3DDisplayViewCompassRHN::InScreenBox(const ON_Viewport& vp, double x, double y) const {
    const ON_BoundingBox box = GetScreenBox(vp);
    return box.IsValid() && x >= box.m_min.x && x <= box.m_max.x && y >= box.m_min.y && y <= box.m_max.y;
}

void HevKrUI3DDisplayViewCompassRHN::RequestRedraw() {
    if (CRhinoDoc* doc = RhinoApp().ActiveDoc()) {
        doc->DeferredRedraw();
    }
}

bool HevKrUI3DDisplayViewCompassRHN::ExecConduit(CRhinoDisplayPipeline& pipeline, unsigned int channel, bool&) {
    if (channel == SC_CALCBOUNDINGBOX || channel == SC_CALCCLIPPINGPLANES) {
        // The host's clipping must hold the compass.
        if (m_on && m_compass && m_pChannelAttrs != nullptr) {
            const ON_BoundingBox box = m_compass->GetBoundingBox(pipeline.VP());
            if (box.IsValid()) {
                // Grows the host's box by both corners and never replaces it, so the extent of the
                // scene is kept.
                m_pChannelAttrs->m_BoundingBox.Set(box.Min(), true);
                m_pChannelAttrs->m_BoundingBox.Set(box.Max(), true);
            }
        }
        return true;
    }
    if (channel == SC_DRAWFOREGROUND) {
        pipeline.EnableClippingPlanes(false);
        if (m_on && m_compass) {
            DrawCompass(pipeline);
        }
    }
    return true;
}

void HevKrUI3DDisplayViewCompassRHN::DrawCompass(CRhinoDisplayPipeline& pipeline) {
    CRhinoView* view = RhinoApp().ActiveView();
    // Compares addresses: the pipeline must be drawing the active view's own viewport, the same
    // one that HitTest picks in.
    if (view == nullptr || &pipeline.GetRhinoVP() != &view->ActiveViewport()) {
        return;  // the active view only
    }
    ++m_drawCount;
    // Read from the pipeline's viewport, since the copy made next is parallel in either case. It
    // also decides at the end whether a projection has to be popped.
    const bool perspective = pipeline.VP().IsPerspectiveProjection();
    // Drawn without perspective distortion.
    const ON_Viewport vp = HevKrUI3DFixedViewCompassRHN::ParallelCopy(pipeline.VP());
    if (perspective) {
        ON_Xform projection;
        vp.GetXform(ON::world_cs, ON::clip_cs, projection);
        pipeline.PushProjection(projection);
    }
    // The labels need this matrix as well as the pipeline: they are two-dimensional text and are
    // projected by DrawLabels itself.
    const ON_Xform placement = HevKrUI3DFixedViewCompassRHN::TripodTransform(vp);
    pipeline.PushModelTransform(placement);
    pipeline.EnableClippingPlanes(false);
    ON_3dVector direction = vp.CameraDirection();
    direction.Unitize();
    DrawLabels(pipeline, vp, placement, direction);

    // The projection icon, centred 55 pixels left of and below the centre.
    const int hover = m_compass->GetHighlightedPart();
    const auto& icon = m_compass->GetIcon(!perspective, hover == 8);
    if (!icon.bitmap.IsEmpty()) {
        double cx = 0, cy = 0;
        HevKrUI3DFixedViewCompassRHN::GetCentre(vp, cx, cy);
        // The bitmap is placed by its top left corner. With the centre at (900, 100) and a 26
        // pixel icon this gives x = 845 - 13 = 832, and y below gives 142.
        const int x = static_cast<int>(cx - 55.0) - icon.bitmap.Width() / 2;
        const int y = static_cast<int>(cy + 55.0) - icon.bitmap.Height() / 2;
        pipeline.DrawBitmap(icon.bitmap, x, y);
        if (hover == 8) {
            // Its tool tip while the pointer is over it: what a click does.
            const char* key = perspective ? "ProjectionIconParallel" : "ProjectionIconPerspective";
            HevKrWString tip;
            // Without a text in the message file the key itself is shown, so the tip is never
            // blank.
            if (!GetNlsText(kCompassMessages, key, tip)) {
                tip = HevKrWString(key);
            }
            zh::Draw2dTextOnBacking(pipeline, ON_wString(tip.GetData()), ON_Color(0, 0, 0), ON_Color(255, 255, 225),
                                    ON_2dPoint(x + icon.bitmap.Width() / 2, y + icon.bitmap.Height() + 12), true, 12,
                                    u"Arial");
        }
    }
    // The tripod's placement has to go before the body's is pushed, or the two would be combined.
    pipeline.PopModelTransform();

    // The body; over a standard view it shows that view, a little larger.
    ON_Xform body = HevKrUI3DFixedViewCompassRHN::MarkerTransform(vp);
    ON_3dVector seen = direction;
    if (const ON_Xform* rotation = StandardViewRotation(hover)) {
        ON_Xform frame = ON_Xform::IdentityTransformation;
        ON_3dVector axes[3] = {vp.CameraX(), vp.CameraY(), vp.CameraZ()};
        for (int j = 0; j < 3; ++j) {
            axes[j].Unitize();
            for (int i = 0; i < 3; ++i) {
                frame[i][j] = axes[j][i];
            }
        }
        // The rotation takes model directions to view directions, and the frame takes those to the
        // camera's real axes. For code 0 the model's +X ends on CameraZ, so its +X side faces the
        // viewer, as it will after a click on that axis.
        const ON_Xform turn = frame * (*rotation);
        // Read from the right: the body is enlarged about its own origin, then turned, then
        // placed. The factor is 30 / 26, the same ratio as between the two icon sizes.
        body = body * turn * ON_Xform::ScaleTransformation(ON_3dPoint(0, 0, 0), 1.1538461538461537);
        // The camera direction as the turned body sees it: the turn is a
        // rotation, its inverse its transpose.
        ON_Xform back = ON_Xform::IdentityTransformation;
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                back[i][j] = turn[j][i];
            }
        }
        // The polygon normals are those of the unturned body, so the direction is brought into its
        // space for the facing test and the shading.
        seen = back * direction;
        seen.Unitize();
    }
    pipeline.PushModelTransform(body);
    DrawCompassGroups(pipeline, m_compass->GroupBody(seen));
    pipeline.PopModelTransform();
    if (perspective) {
        pipeline.PopProjection();
    }
    pipeline.EnableClippingPlanes(true);
}

// Draws the arrows and dashes as well as the text. The caller must already have pushed the
// placement, because the polygons are in model units.
void HevKrUI3DDisplayViewCompassRHN::DrawLabels(CRhinoDisplayPipeline& pipeline, const ON_Viewport& vp,
                                               const ON_Xform& placement, const ON_3dVector& direction) {
    DrawCompassGroups(pipeline, m_compass->GroupAxes(direction));
    ON_Plane cplane;
    if (!HevKrCPlanesManagerImpl::Instance().GetCurrentPlane(cplane)) {
        return;  // no construction plane: no label text
    }
    ON_Xform w2s;
    if (!vp.GetXform(ON::world_cs, ON::screen_cs, w2s)) {
        return;
    }
    for (const auto& [part, axis] : m_compass->GetAxes()) {
        if (axis.label.empty()) {
            continue;
        }
        std::u16string text = axis.label;
        // Marks the axis normal to the construction plane. A horizontal plane at z = 5 shows (Z);
        // at z = 0 or below it shows [Z].
        if (CompassAlong(axis.direction, cplane.zaxis)) {
            // Which side of the world plane normal to the axis the
            // construction plane lies on.
            const bool positive = ON_DotProduct(cplane.origin - ON_3dPoint(0, 0, 0), axis.direction) > 0.0;
            text = positive ? axis.roundLabel : axis.squareLabel;
        }
        const ON_3dPoint s = w2s * (placement * axis.anchor);
        // Yellow marks an axis that points straight along the view, within one degree.
        const ON_Color colour =
            CompassAlong(axis.direction, direction) ? ON_Color(255, 255, 0) : ON_Color(220, 220, 220);
        pipeline.Draw2dText(ON_wString(text.c_str()), colour, ON_2dPoint(s.x, s.y), true, 16, u"Arial");
    }
}

// ---- the controller ---------------------------------------------------------

namespace {
HevKrRefPtr<HevKrUI3DViewCompassImpl>& Instance() {
    static HevKrRefPtr<HevKrUI3DViewCompassImpl> instance;
    return instance;
}
}  // namespace

// The previous compass is shut down first, so two never listen or draw together. The returned
// pointer is not a reference of its own: the holder keeps the object until the next creation or
// DestroyInstance.
HevKrUI3DViewCompassImpl* HevKrUI3DViewCompassImpl::CreateInstance(double size) {
    DestroyInstance();
    Instance() = HevKrMakeRef<HevKrUI3DViewCompassImpl>(size);
    return Instance().Get();
}

HevKrUI3DViewCompassImpl* HevKrUI3DViewCompassImpl::GetInstance() { return Instance().Get(); }

void HevKrUI3DViewCompassImpl::DestroyInstance() {
    if (Instance()) {
        // Switched off before the reference goes, because another holder could keep the object
        // alive, and it would then still draw and take events.
        Instance()->SetActive(false);
        Instance().Reset();
    }
}

// The conduit's initialiser reads m_compass, so that member must be declared before m_conduit.
// Both share the one drawable, which is how a hover code set here reaches the drawing.
HevKrUI3DViewCompassImpl::HevKrUI3DViewCompassImpl(double size)
    : m_compass(std::make_shared<HevKrUI3DFixedViewCompassRHN>(size)),
      m_conduit(std::make_unique<HevKrUI3DDisplayViewCompassRHN>(m_compass)),
      m_size(size) {}

HevKrUI3DViewCompassImpl::~HevKrUI3DViewCompassImpl() {
    // Events are cut off before the conduit is destroyed, since both handlers use it without a
    // test.
    UnsubscribeAll();
    m_conduit.reset();
}

void HevKrUI3DViewCompassImpl::SetActive(bool active) {
    m_conduit->Enable(active);
    HevKrMouseEventListenerRHN& mouse = HevKrMouseEventListenerRHN::GetInstance();
    HevKrKeyboardEventHandler* keys = HevKrKeyboardEventHandler::Instance();
    // The stored state is compared so that a repeated call neither subscribes twice nor
    // unsubscribes twice.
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
        // Flips the lowest bit: 0 and 1 change places, as do 6 and 7. The codes -1 and 8 have no
        // opposite and come back unchanged.
        return part ^ 1;
    }
    return part;
}

// Tries the icon, the body, the axes and last the labels; the first kind that is hit decides. The
// body answers 6, so code 7 arises only through OppositeViewPart while Ctrl is held.
int HevKrUI3DViewCompassImpl::HitTest(const HevKrMouseEventRHN& event) const {
    CRhinoView* view = RhinoApp().ActiveView();
    if (view == nullptr) {
        return -1;
    }
    const ON_Viewport vp = HevKrUI3DFixedViewCompassRHN::ParallelCopy(view->ActiveViewport().VP());
    POINT p{event.x, event.y};
    // The event carries screen coordinates, while the compass is laid out in the view's client
    // pixels.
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
        // Among the axes hit, the largest positive parameter wins; t starts at zero for each axis,
        // so nothing carries over.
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
        // A request to redraw the whole document, already made by another listener, is not lowered
        // to this view.
        if (event.redrawRequest != HevKrMouseEventRHN::kRedrawDocument) {
            event.redrawRequest = HevKrMouseEventRHN::kRedrawView;
        }
    };
    switch (event.kind) {
    case HevKrMouseEventRHN::kMove: {
        const ON_Viewport vp = HevKrUI3DFixedViewCompassRHN::ParallelCopy(view->ActiveViewport().VP());
        POINT p{event.x, event.y};
        view->ScreenToClient(&p);
        // The box test spares the full hit test on moves elsewhere in the view; outside the box
        // the part is -1, which also clears an old highlight.
        const int part = m_conduit->InScreenBox(vp, p.x, p.y) ? HitTest(event) : -1;
        if (part == m_hovered) {
            return;
        }
        // The conduit gets the part after Ctrl is applied, while m_hovered keeps the plain one.
        // OnKeyboardEvent relies on this to switch the highlight when Ctrl changes under a resting
        // pointer.
        m_conduit->SetHoverCode(event.ctrl ? OppositeViewPart(part) : part);
        askRedraw();
        m_hovered = part;
        break;
    }
    case HevKrMouseEventRHN::kLeftDown: {
        int part = HitTest(event);
        if (event.ctrl) {
            part = OppositeViewPart(part);
        }
        // Stored even for a miss, so that a double click beside the compass cannot act on a part
        // clicked earlier.
        m_lastClicked = part;
        // Left unhandled, so a click beside the compass goes on to other listeners.
        if (part == -1) {
            return;
        }
        if (part == 8) {
            ToggleProjection(view);
        } else {
            SetViewDirection(view, part);
            // The view has turned and the tripod with it, so another part may now lie under the
            // unmoved pointer.
            const int hover = HitTest(event);
            m_conduit->SetHoverCode(event.ctrl ? OppositeViewPart(hover) : hover);
            m_hovered = hover;
        }
        askRedraw();
        event.handled = true;
        break;
    }
    case HevKrMouseEventRHN::kLeftDouble:
        if (m_lastClicked >= 0 && m_lastClicked <= 5) {
            // Both ends of an axis give the same index: parts 2 and 3 both select 1.
            HevKrCPlanesManagerImpl::Instance().Select(m_lastClicked / 2, true);
        }
        break;
    default:
        break;
    }
}

void HevKrUI3DViewCompassImpl::OnKeyboardEvent(HevKrKeyboardEvent& event, HevKrEventSender&, int) {
    // With nothing hovered, a key cannot change the highlight, and no redraw is spent on it.
    if (m_hovered == -1) {
        return;
    }
    m_conduit->SetHoverCode(event.control ? OppositeViewPart(m_hovered) : m_hovered);
    if (RhinoApp().ActiveView() != nullptr) {
        if (CRhinoDoc* doc = RhinoApp().ActiveDoc()) {
            doc->Redraw();
        }
    }
}

// Moves the camera around its target without changing the distance. For part 4 with the target at
// the origin and d = 10 it stands at (0,0,10) and looks along (0,0,-1). Answers false, and leaves
// the view alone, for the icon's code or a miss.
bool HevKrUI3DViewCompassImpl::SetViewDirection(CRhinoView* view, int part) {
    if (view == nullptr || part < 0 || part > 7) {
        return false;
    }
    const double r3 = 1.0 / std::sqrt(3.0);
    const ON_3dVector rows[8] = {ON_3dVector(1, 0, 0),  ON_3dVector(-1, 0, 0),       ON_3dVector(0, 1, 0),
                                 ON_3dVector(0, -1, 0), ON_3dVector(0, 0, 1),        ON_3dVector(0, 0, -1),
                                 ON_3dVector(-r3, -r3, r3), ON_3dVector(r3, r3, -r3)};
    // Looking straight down or up, Z would be parallel to the view direction and could not serve
    // as up, so Y is used.
    const ON_3dVector up = part == 4 || part == 5 ? ON_3dVector(0, 1, 0) : ON_3dVector(0, 0, 1);
    ON_Viewport vp = view->ActiveViewport().VP();
    const Krx3DPoint t = HevKrUI3DScreen::TargetPoint(vp);
    const ON_3dPoint target(t.GetX(), t.GetY(), t.GetZ());
    // Target and distance have to be read before the camera moves, because both come from its
    // present position.
    const double d = vp.CameraLocation().DistanceTo(target);
    double l = 0, r = 0, b = 0, tp = 0, n = 0, f = 0;
    vp.GetFrustum(&l, &r, &b, &tp, &n, &f);
    vp.SetCameraLocation(target + rows[part] * d);
    vp.SetCameraDirection(-rows[part]);
    vp.SetCameraUp(up);
    // Puts back the window read before the move, so the visible size stays the same.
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
    // The distance to the target sets the size of the parallel window in the branch below.
    const double d = vp.CameraLocation().DistanceTo(ON_3dPoint(tp.GetX(), tp.GetY(), tp.GetZ()));
    if (vp.IsParallelProjection()) {
        vp.SetProjection(ON::perspective_view);
        vp.SetCamera35mmLensLength(50.0);
    } else {
        // The window seen at the target becomes the parallel window.
        const double k = n > 0.0 ? d / n : 1.0;
        // Similar triangles: a near window 2 wide at distance 1, with the target at 10, spans 20
        // there, so hw is 10 and what lies at the target keeps its size. A near distance of zero
        // or less leaves the window unscaled.
        const double hw = 0.5 * (r - l) * k, hh = 0.5 * (t - b) * k;
        vp.SetProjection(ON::parallel_view);
        vp.SetFrustum(-hw, hw, -hh, hh, n, f);
    }
    view->ActiveViewport().SetVP(vp, false);
}
