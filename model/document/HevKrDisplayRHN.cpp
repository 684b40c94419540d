/*
 * Keeps two process-wide creator slots from which conduits are made, and implements the drawable
 * base and the work-plane square. Drawing and picking both build the square's corners from the
 * view's two-pixel length, so the square keeps its size in pixels as the view zooms and the pick
 * follows what is drawn. A pick measures the ray against the origin and then the four sides; the
 * nearest of these supplies both the distance and the ray parameter.
 */
#include "model/document/HevKrDisplayRHN.h"

#include <cmath>

#include "model/document/HevKrDisplayManagerAttributes.h"
#include "model/document/HevKrDisplayServices.h"
#include "platform/host/display/rhinoSdkDisplayPipeline.h"
#include "platform/host/document/rhinoSdk.h"

namespace {

// A local static is initialised on first use, so a creator registered during another file's static
// initialisation is not lost.
HevKrDisplayRHN::Creator& CreatorSlot() {
    static HevKrDisplayRHN::Creator creator = nullptr;
    return creator;
}

bool IsFinite(const ON_3dPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }
bool IsFinite(const ON_3dVector& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The closest approach of the ray P + t D (t >= 0) to the segment A B: the
// squared distance and the ray parameter there. The squared distance is a
// convex quadratic in (t, s): its minimum is the free one when that lies in
// the strip, else on one of the three boundary lines, each solved by
// clamping.
double RaySegment(const ON_3dPoint& P, const ON_3dVector& D, const ON_3dPoint& A, const ON_3dPoint& B, double& tOut) {
    // D must not be zero, because dd divides below; HitTest checks this before it calls.
    const ON_3dVector E = B - A;
    const double dd = D * D;
    const double ee = E * E;
    auto dist2 = [&](double t, double s) {
        const ON_3dVector w = (P + D * t) - (A + E * s);
        return w * w;
    };
    double best = 1e300;
    // The negated comparisons also reject NaN parameters. tOut changes only together with a
    // smaller distance, so the two belong to the same point.
    auto consider = [&](double t, double s) {
        if (!(t >= 0.0) || !(s >= 0.0) || !(s <= 1.0)) {
            return;
        }
        const double d2 = dist2(t, s);
        if (d2 < best) {
            best = d2;
            tOut = t;
        }
    };
    const ON_3dVector r = P - A;
    const double de = D * E;
    const double det = dd * ee - de * de;
    // det is dd * ee times the squared sine of the angle between ray and segment, so the test does
    // not depend on their lengths. Nearly parallel pairs and segments of zero length skip the
    // division and are settled by the boundary lines below.
    if (det > 1e-14 * dd * ee) {
        // Free minimum: d/dt and d/ds of |r + tD - sE|^2 vanish.
        const double t = (de * (r * E) - ee * (r * D)) / det;
        const double s = (dd * (r * E) - de * (r * D)) / det;
        consider(t, s);
    }
    // s = 0 and s = 1: the ray's closest point to A and to B.
    consider(std::fmax(0.0, -(r * D) / dd), 0.0);
    consider(std::fmax(0.0, -((P - B) * D) / dd), 1.0);
    // t = 0: the segment's closest point to P.
    if (ee > 0.0) {
        consider(0.0, std::fmin(1.0, std::fmax(0.0, (r * E) / ee)));
    }
    return best;
}

}  // namespace

void HevKrDisplayRHN::SetCreator(Creator creator) { CreatorSlot() = creator; }

std::unique_ptr<HevKrDisplayRHN> HevKrDisplayRHN::Create() {
    Creator creator = CreatorSlot();
    return creator != nullptr ? creator() : nullptr;
}

namespace {
// A slot of its own, so that setting or removing one creator leaves the other in place.
HevKrDisplayRHN::Creator& FeatureCreatorSlot() {
    static HevKrDisplayRHN::Creator creator = nullptr;
    return creator;
}
}  // namespace

void HevKrDisplayRHN::SetFeatureDisplayCreator(Creator creator) { FeatureCreatorSlot() = creator; }

std::unique_ptr<HevKrDisplayRHN> HevKrDisplayRHN::CreateFeatureDisplay() {
    Creator creator = FeatureCreatorSlot();
    return creator != nullptr ? creator() : nullptr;
}

// The highlight colour is copied here, so a later change of colour 16 does not reach drawables
// that already exist.
HevKrDisplayRHN_BaseObject::HevKrDisplayRHN_BaseObject()
    : m_highlightColor(HevKrDisplayManagerAttributes::GetInstance().GetColor(16)) {}

HevKrDisplayRHN_BaseObject::~HevKrDisplayRHN_BaseObject() { m_kind = 0; }

HevKrDisplayRHN_WorkPlane::HevKrDisplayRHN_WorkPlane(const ON_Plane& plane)
    : HevKrDisplayRHN_WorkPlane(plane, kDefaultSize) {}

HevKrDisplayRHN_WorkPlane::HevKrDisplayRHN_WorkPlane(const ON_Plane& plane, double size) : m_plane(plane) {
    SetKind(6);
    SetSize(size);
    // The box holds the origin alone, because the square's world size is known only once a view
    // gives the two-pixel length.
    SetBoundingBox(ON_BoundingBox(m_plane.origin, m_plane.origin));
}

void HevKrDisplayRHN_WorkPlane::SetSize(double size) {
    m_size = std::isfinite(size) && size > 0.0 ? size : kDefaultSize;
}

void HevKrDisplayRHN_WorkPlane::GetCorners(double twoPixelLength, ON_3dPoint corners[4]) const {
    // With a two-pixel length of 0.5 units and size 20, h is 10 units and the side 20 units, which
    // is 80 pixels.
    const double h = twoPixelLength * m_size;
    corners[0] = m_plane.PointAt(-h, -h);
    corners[1] = m_plane.PointAt(h, -h);
    corners[2] = m_plane.PointAt(h, h);
    corners[3] = m_plane.PointAt(-h, h);
}

bool HevKrDisplayRHN_WorkPlane::HitTest(const ON_3dPoint& point, const ON_3dVector& direction, double& t) const {
    const CRhinoView* view = RhinoApp().ActiveView();
    if (view == nullptr) {
        return false;
    }
    double distance = 0.0;
    return HitTest(point, direction, TwoPixelLength(view->ActiveViewport().VP()), t, distance);
}

bool HevKrDisplayRHN_WorkPlane::HitTest(const ON_3dPoint& point, const ON_3dVector& direction, double twoPixelLength,
                                        double& t, double& distance) const {
    if (!IsFinite(point) || !IsFinite(direction) || !IsFinite(m_plane.origin) || !IsFinite(m_plane.xaxis) ||
        !IsFinite(m_plane.yaxis) || !std::isfinite(twoPixelLength) || !(twoPixelLength > 0.0)) {
        return false;
    }
    const double dd = direction * direction;
    if (!(dd > 0.0) || !std::isfinite(dd)) {
        return false;
    }
    ON_3dPoint corners[4];
    GetCorners(twoPixelLength, corners);
    // The origin: the ray's closest point to it.
    double bestT = std::fmax(0.0, ((m_plane.origin - point) * direction) / dd);
    double best = ((point + direction * bestT) - m_plane.origin) * ((point + direction * bestT) - m_plane.origin);
    // The comparison is strict, so the origin, measured first, keeps a tie with a side.
    for (int k = 0; k < 4; ++k) {
        double sideT = 0.0;
        const double d2 = RaySegment(point, direction, corners[k], corners[(k + 1) % 4], sideT);
        if (d2 < best) {
            best = d2;
            bestT = sideT;
        }
    }
    const double d = std::sqrt(best);
    // The reach equals the half side: at a two-pixel length of 0.5 and size 20 it is 10 units.
    // Seen face on, the whole inside of the square therefore picks, as does a margin of the same
    // width around it.
    if (!std::isfinite(d) || !(d / twoPixelLength < m_size)) {
        return false;
    }
    t = bestT;
    distance = d;
    return true;
}

void HevKrDisplayRHN_WorkPlane::Draw(CRhinoDisplayPipeline& pipeline) const {
    const double px2 = TwoPixelLength(pipeline);
    const double h = px2 * m_size;
    ON_3dPoint corners[4];
    GetCorners(px2, corners);
    ON_Polyline outline;
    for (const ON_3dPoint& c : corners) {
        outline.Append(c);
    }
    outline.Append(corners[0]);
    pipeline.DrawPolyline(outline, GetDrawColor(), GetLineWidth());
    pipeline.DrawPoint(m_plane.origin, 3, 51, IsHighlighted() ? GetHighlightColor() : ON_Color(255, 255, 255));
    if (IsHighlighted()) {
        const ON_Color red(255, 0, 0);
        const ON_Color green(0, 255, 0);
        // The axes end a tenth beyond the half side, so the arrows start just outside the square.
        const ON_3dPoint xTip = m_plane.origin + m_plane.xaxis * (1.1 * h);
        const ON_3dPoint yTip = m_plane.origin + m_plane.yaxis * (1.1 * h);
        pipeline.DrawLine(m_plane.origin, xTip, red, GetLineWidth());
        DrawConeArrow(pipeline, xTip, m_plane.xaxis, 15.0, red);
        pipeline.DrawLine(m_plane.origin, yTip, green, GetLineWidth());
        DrawConeArrow(pipeline, yTip, m_plane.yaxis, 15.0, green);
    }
}
