/*
 * Turns cursor rays into motion of a live frame, and draws a duplicated curve. BeginDrag records
 * where the ray L first meets the handle's line, plane, circle or sphere, together with the state
 * to measure from. Drag then works out the motion from that record for each new ray and writes it
 * to m_live, so it relies on BeginDrag having run in the same mode. Line and rotation drags start
 * from m_startFrame, plane drags from m_planeOrigin, so rounding does not build up over many
 * moves. The curve drawable is independent of the manipulator.
 */
#include "host/services/HevKrUI3DManipulatorRHN.h"

#include <cmath>

#include "platform/host/display/rhinoSdkDisplayPipeline.h"
#include "platform/host/document/rhinoSdkObject.h"
#include "platform/host/geometry/opennurbs_curve.h"

namespace {

constexpr double kParameterLimit = 10000.0;

Krx3DVector Unit(const Krx3DVector& v) {
    // A zero vector comes back unchanged, which avoids a division by zero.
    const double l = v.Length();
    return l > 0.0 ? v * (1.0 / l) : v;
}

Krx3DPoint At(const Krx3DLine& line, double t) {
    Krx3DPoint p;
    line.PointAt(t, p);
    return p;
}

Krx3DPoint StartOf(const Krx3DLine& line) { return At(line, 0.0); }

// Closest parameters of two lines, each in units of its line's length and
// limited to [-limit, limit]; false for parallel lines (parameters 0).
bool ClosestParameters(const Krx3DLine& a, const Krx3DLine& b, double& ta, double& tb) {
    const Krx3DPoint a0 = StartOf(a), b0 = StartOf(b);
    const Krx3DVector da = At(a, 1.0) - a0, db = At(b, 1.0) - b0;
    const Krx3DVector w = a0 - b0;
    const double aa = da.Dot(da), ab = da.Dot(db), bb = db.Dot(db);
    const double d = da.Dot(w), e = db.Dot(w);
    const double det = aa * bb - ab * ab;
    ta = tb = 0.0;
    // det / (aa * bb) is the squared sine of the angle between the lines, so the test does not
    // depend on their lengths; 1e-14 means about 1e-7 radians. Written as !(det > ...), it also
    // rejects NaN.
    if (!(det > 1e-14 * aa * bb) || aa == 0.0 || bb == 0.0) {
        return false;
    }
    // Each parameter is limited on its own, so once one is cut off the two points are no longer
    // the closest pair.
    ta = std::max(-kParameterLimit, std::min(kParameterLimit, (ab * e - bb * d) / det));
    tb = std::max(-kParameterLimit, std::min(kParameterLimit, (aa * e - ab * d) / det));
    return true;
}

// Rodrigues' rotation of v about the unit axis by the angle.
Krx3DVector Rotate(const Krx3DVector& v, const Krx3DVector& k, double angle) {
    const double c = std::cos(angle), s = std::sin(angle);
    // k must have unit length, or the result is distorted. Example: (1,0,0) about (0,0,1) by 90
    // degrees gives (0,1,0).
    return v * c + k.Cross(v) * s + k * (k.Dot(v) * (1.0 - c));
}

Krx3DPoint RotatePoint(const Krx3DPoint& p, const Krx3DPoint& o, const Krx3DVector& k, double angle) {
    return o + Rotate(p - o, k, angle);
}

// The signed angle from u1 to u2 about n (u1, u2 normal to n).
double AngleAbout(const Krx3DVector& u1, const Krx3DVector& u2, const Krx3DVector& n) {
    // The result lies within -pi to pi, so a turn of 190 degrees reads as -170, which is the same
    // orientation.
    return std::atan2(u1.Cross(u2).Dot(n), u1.Dot(u2));
}

}  // namespace

HevKrUI3DManipulatorRHN::HevKrUI3DManipulatorRHN(const std::string& name, int mode, HevKrUI3DHandleRHN* handle)
    : m_handle(handle), m_mode(mode), m_name(name) {}

HevKrUI3DManipulatorRHN::~HevKrUI3DManipulatorRHN() { m_handle = nullptr; }

void HevKrUI3DManipulatorRHN::SetRotationLine(const Krx3DLine& line) {
    // Ignored during a drag, because BeginDrag derives m_radius and m_circleCentre from this axis
    // and Drag combines them with it.
    if (!m_dragging) {
        m_rotationLine = line;
    }
}

void HevKrUI3DManipulatorRHN::SetRotationCentre(const Krx3DPoint& centre) {
    if (!m_dragging) {
        m_centre = centre;
    }
}

void HevKrUI3DManipulatorRHN::SetDragPlane(const KrxMatPlane& plane) {
    if (!m_dragging) {
        m_plane = plane;
    }
}

void HevKrUI3DManipulatorRHN::BeginDrag(const Krx3DLine& L, const Krx3DPoint& picked) {
    Krx3DPoint origin;
    m_live.GetOrigin(origin);
    switch (m_mode) {
    case kLine: {
        const Krx3DLine constraint(origin, m_direction);
        double tc = 0.0, tl = 0.0;
        const bool crossing = ClosestParameters(constraint, L, tc, tl);
        const Krx3DPoint onL = At(L, tl);
        // Either choice lies on L, so a first Drag with the same ray gives no displacement and the
        // frame does not jump.
        m_start = crossing && (At(constraint, tc) - onL).Length() < 0.00001 ? onL : StartOf(L);
        m_startFrame = m_live;
        break;
    }
    case kPlane: {
        m_planeOrigin = origin;
        Krx3DVector x, y;
        m_plane.GetXAxis(x);
        m_plane.GetYAxis(y);
        double t = 0.0, u = 0.0, v = 0.0;
        // The drag plane lends only its axes; the plane itself passes through the live origin.
        // Without a single intersection, the start of L is used.
        if (KrxMatPlane(origin, x, y).IntersectLine(L, t, u, v) != 1) {
            t = 0.0;
        }
        m_start = At(L, t);
        break;
    }
    case kRotateLine:
        m_start = picked;
        m_startFrame = m_live;
        m_radius = m_rotationLine.DistanceTo(picked);
        // With the centre at the foot of the perpendicular, m_start - m_circleCentre is normal to
        // the axis, as AngleAbout requires.
        m_rotationLine.ClosestPoint(picked, m_circleCentre);
        break;
    case kRotatePoint:
        m_startFrame = m_live;
        m_radius = (picked - m_centre).Length();
        m_start = picked;
        break;
    default:
        break;
    }
    m_dragging = true;
}

void HevKrUI3DManipulatorRHN::RotateStartFrame(const Krx3DPoint& axisPoint, const Krx3DVector& axis, double angle) {
    Krx3DPoint origin;
    Krx3DVector x, y, z;
    m_startFrame.GetOrigin(origin);
    m_startFrame.GetAxes(x, y, z);
    // The origin turns about the axis point, while the axes are directions and turn without an
    // offset.
    m_live.SetOrigin(RotatePoint(origin, axisPoint, axis, angle));
    m_live.SetAxes(Rotate(x, axis, angle), Rotate(y, axis, angle), Rotate(z, axis, angle));
}

void HevKrUI3DManipulatorRHN::Drag(const Krx3DLine& L) {
    switch (m_mode) {
    case kLine: {
        const Krx3DLine through(m_start, m_direction);
        double tc = 0.0, tl = 0.0;
        // If the lines are parallel, tc stays 0 and the origin returns to where the drag began.
        ClosestParameters(through, L, tc, tl);
        Krx3DPoint origin;
        m_startFrame.GetOrigin(origin);
        m_live.SetOrigin(origin + (At(through, tc) - m_start));
        break;
    }
    case kPlane: {
        Krx3DPoint origin;
        m_live.GetOrigin(origin);
        Krx3DVector x, y;
        m_plane.GetXAxis(x);
        m_plane.GetYAxis(y);
        double t = 0.0, u = 0.0, v = 0.0;
        if (KrxMatPlane(origin, x, y).IntersectLine(L, t, u, v) != 1) {
            t = 0.0;
        }
        // Example: plane origin (1,0,0), grabbed at (3,0,0), ray now at (5,2,0): the new origin is
        // (3,2,0).
        m_live.SetOrigin(m_planeOrigin + (At(L, t) - m_start));
        break;
    }
    case kRotateLine: {
        const Krx3DPoint& C = m_circleCentre;
        const Krx3DVector n = Unit(At(m_rotationLine, 1.0) - StartOf(m_rotationLine));
        double t = 0.0, u = 0.0, v = 0.0;
        const int met = KrxMatPlane(C, n).IntersectLine(L, t, u, v);
        if (met == 1 && std::fabs(t) <= kParameterLimit) {
            const Krx3DVector u1 = Unit(m_start - C);
            const Krx3DVector u2 = Unit(At(L, t) - C);
            RotateStartFrame(C, n, AngleAbout(u1, u2, n));
            break;
        }
        // Nearly parallel or far away: the arc length the cursor moved.
        if (!(m_radius > 0.0)) {
            break;
        }
        double tr = 0.0, tl = 0.0;
        ClosestParameters(m_rotationLine, L, tr, tl);
        const Krx3DPoint R = At(m_rotationLine, tr);
        // The grabbed point is shifted along the axis to the level where L passes closest, so w
        // leaves out that axial offset.
        const Krx3DPoint S = m_start + (R - C);
        Krx3DPoint onL;
        L.ClosestPoint(S, onL);
        const Krx3DVector w = onL - S;
        // Arc length over radius gives radians: a 5 unit move at radius 10 turns by 0.5. The
        // length has no sign, so the comparison below supplies it, using a trial turn of one
        // radian.
        double angle = w.Length() / m_radius;
        const Krx3DPoint target = C + w;
        const Krx3DPoint turned = RotatePoint(m_start, C, n, 1.0);
        if ((m_start - target).Length() < (turned - target).Length()) {
            angle = -angle;
        }
        RotateStartFrame(C, n, angle);
        break;
    }
    case kRotatePoint: {
        const Krx3DPoint& O = m_centre;
        // The line of L against the sphere (O, r).
        const Krx3DPoint p0 = StartOf(L);
        const Krx3DVector d = At(L, 1.0) - p0;
        const Krx3DVector m = p0 - O;
        // Example: radius 5 about the origin, ray from (0,0,10) along (0,0,-1): a = 1, b = -20, c
        // = 75, disc = 100, so the hits are at parameters 5 and 15, z = 5 and -5.
        const double a = d.Dot(d), b = 2.0 * d.Dot(m), c = m.Dot(m) - m_radius * m_radius;
        if (!(a > 0.0)) {
            break;
        }
        const double disc = b * b - 4.0 * a * c;
        if (disc < 0.0) {
            break;  // missed: the frame stays
        }
        Krx3DPoint Q;
        if (disc == 0.0) {
            Q = p0 + d * (-b / (2.0 * a));
        } else {
            const double root = std::sqrt(disc);
            const Krx3DPoint q1 = p0 + d * ((-b - root) / (2.0 * a));
            const Krx3DPoint q2 = p0 + d * ((-b + root) / (2.0 * a));
            // The hit nearer the grabbed point wins, which keeps the drag on that side of the
            // sphere.
            Q = (q1 - m_start).Length() < (q2 - m_start).Length() ? q1 : q2;
        }
        const Krx3DVector u1 = Unit(m_start - O);
        const Krx3DVector u2 = Unit(Q - O);
        const Krx3DVector cross = u1.Cross(u2);
        // Exactly opposite directions end here too, since their cross product also vanishes.
        if (!(cross.Length() > 1e-12)) {
            break;  // back on the start direction: no axis
        }
        const Krx3DVector n = Unit(cross);
        RotateStartFrame(O, n, AngleAbout(u1, u2, n));
        break;
    }
    default:
        break;
    }
}

HevKrUI3DON_CurveRHN::HevKrUI3DON_CurveRHN(const CRhinoObject* source, const ON_Color& color, int thickness)
    : HevKrUI3DBaseObjectRHN(kUI3DKindCurve), color(color), thickness(thickness) {
    // A null source or geometry that is not a curve leaves m_curve empty, and Draw then does
    // nothing. The duplicate belongs to this drawable.
    const ON_Curve* curve = source != nullptr ? ON_Curve::Cast(source->Geometry()) : nullptr;
    if (curve != nullptr) {
        m_curve.reset(curve->DuplicateCurve());
    }
}

HevKrUI3DON_CurveRHN::~HevKrUI3DON_CurveRHN() = default;

void HevKrUI3DON_CurveRHN::Draw(CRhinoDisplayPipeline& pipeline) {
    if (!m_curve) {
        return;
    }
    // With m_source set, colour and width come from DrawColor and DrawWidth; otherwise the
    // constructor's values apply.
    if (m_source) {
        pipeline.DrawCurve(*m_curve, DrawColor(), DrawWidth());
    } else {
        pipeline.DrawCurve(*m_curve, color, thickness);
    }
}
