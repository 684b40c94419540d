/*
 * Adjusts the frame of a 3D handle while it is dragged: rounding the move to steps, shrinking it,
 * replacing it by a fixed amount, or snapping it to picked geometry. SetHandleContext comes first,
 * because it decides through DecideActive whether the filter takes part and reads what it needs
 * from the handle. Apply then compares m_start with m_current and returns true when m_result holds
 * the adjusted frame; false means the filter has no answer. Moves about a line share the arc
 * helpers below, and pure rotations share ApplyTurn.
 */
#include "interaction/tools/HevKrUI3DFilter.h"

#include <cmath>

namespace {

// In radians, about 0.57 degrees. ApplyTurn uses it both as the smallest turn that counts and as
// the largest difference allowed between two angles taken as equal.
constexpr double kTurnThreshold = 0.01;

// A zero vector comes back unchanged, which avoids a division by zero.
Krx3DVector Unit(const Krx3DVector& v) {
    const double l = v.Length();
    return l > 0.0 ? v * (1.0 / l) : v;
}

Krx3DPoint OriginOf(const Krx3DAxis& a) {
    Krx3DPoint o;
    a.GetOrigin(o);
    return o;
}

Krx3DPoint Foot(const Krx3DLine& line, const Krx3DPoint& p) {
    Krx3DPoint f;
    line.ClosestPoint(p, f);
    return f;
}

// Not a unit vector: its length depends on how the line is parameterised, so RotateAboutLine
// passes it through Unit.
Krx3DVector LineDirection(const Krx3DLine& line) {
    Krx3DPoint a, b;
    line.PointAt(0.0, a);
    line.PointAt(1.0, b);
    return b - a;
}

// The point turned about a line by the arc along the circle through it,
// answering the side that lands nearer to the target.
Krx3DPoint TurnTowards(const Krx3DLine& line, const Krx3DPoint& o1, const Krx3DPoint& o2, double arc) {
    Krx3DPoint p = HevKrUI3DFilter::RotateAboutLine(line, o1, arc);
    // The first try is judged against the starting distance. With a radius of 10 and an arc of 5,
    // a target a quarter turn ahead is nearer after the positive turn, which is kept; for a target
    // a quarter turn behind the point has moved away, so the arc is negated.
    if ((p - o2).Length() > (o1 - o2).Length()) {
        p = HevKrUI3DFilter::RotateAboutLine(line, o1, -arc);
    }
    return p;
}

// The arc o1 travelled about the line towards o2, measured on o2's circle.
double ArcAbout(const Krx3DLine& line, const Krx3DPoint& o1, const Krx3DPoint& o2) {
    // Each point is measured from its own foot on the line, so a shift along the line does not
    // count as turning.
    const Krx3DVector q1 = o1 - Foot(line, o1);
    const Krx3DVector q2 = o2 - Foot(line, o2);
    // Angle times radius gives a length: a quarter turn at radius 10 is about 15.7. The side is
    // not part of the result; TurnTowards finds it.
    return q1.AngleTo(q2) * q2.Length();
}

}  // namespace

// ---------------------------------------------------------------- base

void HevKrUI3DFilter::Assign(const HevKrUI3DFilter& other) {
    // Only the two switches are copied. The start, current and result frames are not, so the
    // receiving filter needs its own frames before Apply.
    m_enabled = other.m_enabled;
    m_active = other.m_active;
}

void HevKrUI3DFilter::SetHandleContext(HevKrUI3DFilterHandle*, int, bool) {}

void HevKrUI3DFilter::DecideActive(HevKrUI3DFilterHandle* handle, bool earlierApplied, int position) {
    // A filter stays out when an earlier one has already applied, or when the handle lacks the
    // flag at this position. An active filter therefore had a non-null handle, which the overrides
    // rely on when they use it after testing m_active.
    m_active = handle != nullptr && !earlierApplied && handle->HasFilterFlag(position);
}

// The amount is a length along the circle, not an angle: a point 10 away from the line with an arc
// of 5 turns by 0.5 radians. The distance to the line and the position along it stay the same.
Krx3DPoint HevKrUI3DFilter::RotateAboutLine(const Krx3DLine& line, const Krx3DPoint& p, double arc) {
    const Krx3DPoint F = Foot(line, p);
    const Krx3DVector b = p - F;
    const double r = b.Length();
    // A point on the line has no circle to travel on, and the division by r below would fail.
    if (r <= 0.001) {
        return p;
    }
    const Krx3DVector a = Unit(LineDirection(line));
    const Krx3DVector bu = b * (1.0 / r);
    // Completes a right-handed set with the line direction and the radius, so a positive arc turns
    // right-handed about the direction from parameter 0 to parameter 1.
    const Krx3DVector w = a.Cross(bu);
    return F + (bu * std::cos(arc / r) + w * std::sin(arc / r)) * r;
}

// Recognises a turn about one of the frame's own axes: two axes have turned by nearly the same
// angle and the third has stayed. A turn of 0.5 about Z gives 0.5, 0.5 and 0. Any other change
// returns false and leaves m_result alone. The map receives the size of the angle without its
// sign.
template <class Map>
bool HevKrUI3DFilter::ApplyTurn(Map map) {
    Krx3DVector x1, y1, z1, x2, y2, z2;
    m_start.GetAxes(x1, y1, z1);
    m_current.GetAxes(x2, y2, z2);
    const double aX = x2.AngleTo(x1), aY = y2.AngleTo(y1), aZ = z2.AngleTo(z1);
    const double t = kTurnThreshold;
    int about = -1;
    double angle = 0.0;
    double sign = 1.0;
    if (aX > t && aY > t && aZ < t && std::fabs(aX - aY) < t) {
        about = 2;
        angle = aX;
        // The cross product of the old and new X points along Z for a positive turn and against it
        // for a negative one.
        sign = Unit(x1.Cross(x2)).Dot(z2) < 0.0 ? -1.0 : 1.0;
    } else if (aY > t && aZ > t && aX < t && std::fabs(aY - aZ) < t) {
        about = 0;
        angle = aY;
        sign = Unit(y1.Cross(y2)).Dot(x2) < 0.0 ? -1.0 : 1.0;
    } else if (aZ > t && aX > t && aY < t && std::fabs(aZ - aX) < t) {
        about = 1;
        angle = aZ;
        sign = Unit(z1.Cross(z2)).Dot(y2) < 0.0 ? -1.0 : 1.0;
    } else {
        return false;
    }
    // The sign is put back only after the map, so a map that rounds works on positive angles and
    // treats both directions alike.
    const double b = sign * map(angle);
    const double c = std::cos(b), s = std::sin(b);
    Krx3DVector x = x1, y = y1, z = z1;
    // Both turned axes are computed from the start axes, never from one already turned, so the
    // pair stays perpendicular.
    if (about == 2) {
        x = x1 * c + y1 * s;
        y = y1 * c - x1 * s;
    } else if (about == 0) {
        y = y1 * c + z1 * s;
        z = z1 * c - y1 * s;
    } else {
        z = z1 * c + x1 * s;
        x = x1 * c - z1 * s;
    }
    // The origin is taken from the current frame; only the axes are replaced.
    m_result = m_current;
    m_result.SetAxes(x, y, z);
    return true;
}

// ---------------------------------------------------------------- discrete

void HevKrUI3DDiscreteFilter::AssignFrom(const HevKrRefPtr<HevKrUI3DFilter>& other) {
    // The cast gives null for another kind of filter and for an empty reference. Another kind
    // hands over just the base switches, and an empty reference changes nothing.
    if (const auto* same = dynamic_cast<const HevKrUI3DDiscreteFilter*>(other.Get())) {
        AssignSame(*same);
    } else if (other) {
        Assign(*other);
    }
}

void HevKrUI3DDiscreteFilter::AssignSame(const HevKrUI3DDiscreteFilter& o) {
    Assign(o);
    m_step = o.m_step;
    m_planeConstraint = o.m_planeConstraint;
    m_lineConstraint = o.m_lineConstraint;
    m_plane = o.m_plane;
    m_direction = o.m_direction;
    m_line = o.m_line;
}

void HevKrUI3DDiscreteFilter::SetConstraint(bool plane, bool line, const KrxMatPlane& p, const Krx3DDirection& d,
                                            const Krx3DLine& l) {
    m_planeConstraint = plane;
    m_lineConstraint = line;
    m_plane = p;
    m_direction = d;
    m_line = l;
}

void HevKrUI3DDiscreteFilter::SetHandleContext(HevKrUI3DFilterHandle* handle, int, bool earlier) {
    DecideActive(handle, earlier, kDiscrete);
    if (m_active) {
        // Read only while active. An inactive filter keeps its old constraint, which does no harm
        // because Apply refuses to run.
        handle->GetConstraintState(m_planeConstraint, m_lineConstraint, m_plane, m_direction, m_line);
    }
}

bool HevKrUI3DDiscreteFilter::Apply(int& state, int, bool& changed) {
    changed = false;
    if (!m_active || !m_enabled || state == 3 || state == 0) {
        return false;
    }
    const Krx3DPoint o1 = OriginOf(m_start), o2 = OriginOf(m_current);
    const Krx3DVector v = o2 - o1;
    // A tiny step would divide by nearly zero, and a drag this short has no usable direction.
    if (m_step <= 0.001 || v.Length() <= 0.001) {
        return false;
    }
    Krx3DPoint p;
    if (m_lineConstraint) {
        // Adding 0.5 before truncating rounds to the nearest step: with a step of 5, an arc of 12
        // becomes 10 and an arc of 13 becomes 15.
        const double arc = std::trunc(ArcAbout(m_line, o1, o2) / m_step + 0.5) * m_step;
        p = TurnTowards(m_line, o1, o2, arc);
    } else if (m_planeConstraint) {
        // The two in-plane directions are stepped separately, so the grid is anchored at the start
        // point. The part of the drag normal to the plane is dropped.
        Krx3DVector x, y;
        m_plane.GetXAxis(x);
        m_plane.GetYAxis(y);
        p = o1 + x * (std::trunc(v.Dot(x) / m_step + 0.5) * m_step) +
            y * (std::trunc(v.Dot(y) / m_step + 0.5) * m_step);
    } else {
        Krx3DVector d = m_direction;
        // The length used below has no sign, so the direction itself is turned to the side of the
        // drag. With a step of 2, a drag of 5.2 against the direction ends 6 away on that side.
        if (v.Dot(d) < 0.0) {
            d = d * -1.0;
        }
        p = o1 + d * (std::trunc(v.Length() / m_step + 0.5) * m_step);
    }
    m_result.SetOrigin(p);
    return true;
}

// ---------------------------------------------------------------- static

void HevKrUI3DStaticFilter::AssignFrom(const HevKrRefPtr<HevKrUI3DFilter>& other) {
    if (const auto* same = dynamic_cast<const HevKrUI3DStaticFilter*>(other.Get())) {
        AssignSame(*same);
    } else if (other) {
        Assign(*other);
    }
}

void HevKrUI3DStaticFilter::AssignSame(const HevKrUI3DStaticFilter& o) {
    Assign(o);
    m_value = o.m_value;
    m_index = o.m_index;
    m_custom = o.m_custom;
    m_tool = o.m_tool;
    m_axisLine = o.m_axisLine;
    m_referenceOn = o.m_referenceOn;
    m_reference = o.m_reference;
}

void HevKrUI3DStaticFilter::SetHandleContext(HevKrUI3DFilterHandle* handle, int, bool earlier) {
    DecideActive(handle, earlier, kStatic);
}

void HevKrUI3DStaticFilter::SetDirectionIndex(int index) {
    if (index == 4 || index == 5) {
        // Remembers the last index other than 4 or 5. Going from 1 to 4 and then to 5 leaves
        // m_savedIndex at 1, because the second change starts from 4 and is not saved.
        if (m_index != 4 && m_index != 5) {
            m_savedIndex = m_index;
        }
    } else {
        m_savedIndex = index;
    }
    m_index = index;
}

void HevKrUI3DStaticFilter::GetDirectionVector(Krx3DVector& out) const {
    switch (m_index) {
    case 0:
        out = Krx3DVector(1, 0, 0);
        break;
    case 1:
        out = Krx3DVector(0, 1, 0);
        break;
    case 2:
        out = Krx3DVector(0, 0, 1);
        break;
    case 3:
        out = m_custom;
        break;
    case 4:
    case 5:
        out = m_tool;
        break;
    // An unknown index leaves the output untouched, so the caller has to preset it, as Apply does
    // with (0, 0, 1).
    default:
        break;
    }
}

// The handle does not follow the mouse: steps answer the start frame until state 3 arrives, and
// that step moves it once by m_value.
bool HevKrUI3DStaticFilter::Apply(int& state, int modifiers, bool& changed) {
    changed = false;
    if (!m_active || !m_enabled || state == 0) {
        return false;
    }
    // Index 4 is exempt: its fixed step applies whether or not a key is held.
    if (modifiers != 0 && m_index != 4) {
        return false;  // a held key lets the handle follow the mouse
    }
    m_result = m_start;
    if (state != 3) {
        return true;
    }
    Krx3DVector d(0, 0, 1);
    GetDirectionVector(d);
    const Krx3DPoint o1 = OriginOf(m_start);
    Krx3DPoint p;
    if (m_index == 5) {
        // Here m_value is an arc length about m_axisLine. The direction vector serves only to
        // choose the side: if the first turn moves against it, the opposite turn is used.
        p = RotateAboutLine(m_axisLine, o1, m_value);
        if ((p - o1).Dot(d) < 0.0) {
            p = RotateAboutLine(m_axisLine, o1, -m_value);
        }
    } else {
        // Puts the direction on the same side as the reference vector, so the sign of the move
        // follows the reference.
        if (m_referenceOn && m_reference.Dot(d) < 0.0) {
            d = d * -1.0;
        }
        p = o1 + d * m_value;
    }
    m_result.SetOrigin(p);
    // The caller sees this change, since the state is a reference. At state 0 the discrete,
    // static, attenuation and both snapping filters return false.
    state = 0;
    return true;
}

// ---------------------------------------------------------------- geometry

void HevKrUI3DGeoFilter::AssignFrom(const HevKrRefPtr<HevKrUI3DFilter>& other) {
    // Passes on the switches only, even from another geometry filter; the frame options travel
    // through AssignSame alone.
    if (other) {
        Assign(*other);
    }
}

void HevKrUI3DGeoFilter::AssignSame(const HevKrUI3DGeoFilter& o) {
    Assign(o);
    m_frameSnapping = o.m_frameSnapping;
    m_alignZ = o.m_alignZ;
    m_frameOnlyWithModifier = o.m_frameOnlyWithModifier;
    m_fixedObjects = o.m_fixedObjects;
}

void HevKrUI3DGeoFilter::SetHandleContext(HevKrUI3DFilterHandle* handle, int, bool earlier) {
    DecideActive(handle, earlier, kGeo);
    m_handle = handle;
}

void HevKrUI3DGeoFilter::SetEnabled(bool enabled) {
    // While snap objects are fixed, the switch belongs to SetSnapObjects and a call here is
    // silently ignored.
    if (!m_fixedObjects) {
        m_enabled = enabled;
    }
}

void HevKrUI3DGeoFilter::SetSnapObjects(const std::vector<HevKrRefPtr<HevKrBaseUnknown>>& objects) {
    // A filled list switches the filter on and locks it. An empty list undoes that only if the
    // lock was set, so it does not switch off a filter enabled through SetEnabled. After
    // unlocking, the filter stays off until it is enabled again.
    if (!objects.empty()) {
        m_enabled = true;
        m_fixedObjects = true;
    } else if (m_fixedObjects) {
        m_enabled = false;
        m_fixedObjects = false;
    }
}

void HevKrUI3DGeoFilter::SetStartAxis(const Krx3DAxis& frame) {
    // A new drag forgets the previous snap, except with fixed objects, where it is kept.
    if (m_handle && !m_fixedObjects) {
        m_handle->ResetSnap();
    }
    HevKrUI3DFilter::SetStartAxis(frame);
    m_lastResult = frame;
}

void HevKrUI3DGeoFilter::SetVertexSnapRadius(double radius) {
    // Without a handle or a snap context the radius is dropped, not kept for later, so set the
    // context first.
    if (m_handle) {
        if (HevKrUI3DPointSnapContext* context = m_handle->GetPointSnapContext()) {
            context->SetVertexSnapRadius(radius);
        }
    }
}

bool HevKrUI3DGeoFilter::Apply(int& state, int modifiers, bool& changed) {
    changed = false;
    // Stays -1 on every path that fails, so an old snap kind is not left over from the previous
    // step.
    m_snapped = -1;
    if (!m_enabled || !m_active || !m_handle || state == 0) {
        return false;
    }
    HevKrUI3DPointSnapContext* context = m_handle->GetPointSnapContext();
    if (context == nullptr) {
        return false;
    }
    m_handle->SetSnapActive(true);
    // The query has to be in place before the first Snap, which is asked about this frame and
    // point.
    context->SetQueryFrame(m_current);
    context->SetQueryPoint(OriginOf(m_current));
    const int k = modifiers & 3;
    bool withModifier = false;
    // With neither of the two low modifier bits held, the present object is tried first and a pick
    // is made only if that fails. With a modifier or fixed objects the pick always comes first.
    // The caller learns the result of the pick through changed.
    if (k == 0 && !m_fixedObjects) {
        if (!context->Snap(false)) {
            changed = m_handle->PickObject(true);
            if (!context->Snap(false)) {
                return false;
            }
        }
    } else {
        withModifier = k != 0;
        changed = m_handle->PickObject(true);
        if (!context->Snap((modifiers & kShift) != 0)) {
            return false;
        }
    }
    const Krx3DAxis snap = context->GetSnapFrame();
    // Three results are possible: the snap origin with the current axes, the snap origin with only
    // Z aligned, or the whole snap frame.
    if (!m_frameSnapping || (m_frameOnlyWithModifier && !withModifier)) {
        m_result = m_current;
        m_result.SetOrigin(OriginOf(snap));
    } else if (m_alignZ) {
        m_result = m_current;
        m_result.SetOrigin(OriginOf(snap));
        Krx3DVector sx, sy, zs, cx, cy, cz;
        snap.GetAxes(sx, sy, zs);
        m_current.GetAxes(cx, cy, cz);
        // Takes Z from the snap and keeps Y as close as possible to the current one. From world
        // axes with a snap Z of (1, 0, 0), X becomes (0, 0, -1) and Y stays (0, 1, 0).
        const Krx3DVector x = Unit(cy.Cross(zs));
        const Krx3DVector y = Unit(zs.Cross(x));
        m_result.SetAxes(x, y, zs);
    } else {
        m_result = snap;
    }
    m_lastResult = m_result;
    int i1 = 0, i2 = 0, i3 = 0;
    double d1 = 0.0, d2 = 0.0;
    context->GetSnapInfo(m_snapped, i1, i2, i3, d1, d2);
    // Reached only after a successful snap, so a failed one writes no parameter values.
    m_handle->WriteParameterValues(true, m_snapped, i1, i2, i3, d1, d2);
    return true;
}

// ---------------------------------------------------------------- geometric direction

void HevKrUI3DGeoDirFilter::AssignFrom(const HevKrRefPtr<HevKrUI3DFilter>& other) {
    if (other) {
        Assign(*other);
    }
}

void HevKrUI3DGeoDirFilter::AssignSame(const HevKrUI3DGeoDirFilter& o) {
    Assign(o);
    // Makes the copy set the snap state on its own handle the first time it becomes active.
    m_firstUse = true;
}

void HevKrUI3DGeoDirFilter::SetHandleContext(HevKrUI3DFilterHandle* handle, int, bool earlier) {
    DecideActive(handle, earlier, kGeoDir);
    // Stored even when null, so that Apply refuses to run instead of using the previous handle.
    m_handle = handle;
    if (handle != nullptr) {
        m_directionMode = handle->GetDirectionMode();
        if (m_firstUse && m_active) {
            handle->SetSnapState(1);
            m_firstUse = false;
        }
    }
}

bool HevKrUI3DGeoDirFilter::Apply(int& state, int modifiers, bool& changed) {
    changed = false;
    m_snapped = -1;
    if (!m_enabled || !m_active || !m_handle || state == 0) {
        return false;
    }
    HevKrUI3DDirSnapContext* context = m_handle->GetDirSnapContext();
    if (context == nullptr) {
        return false;
    }
    // A held modifier forces a new pick; otherwise the pick happens only when the first Snap
    // fails.
    if ((modifiers & 3) != 0 || !context->Snap()) {
        changed = m_handle->PickObject(true);
        if (!context->Snap()) {
            return false;
        }
    }
    m_snapPoint = context->GetSnapPoint();
    m_snapDirection = context->GetSnapDirection();
    const Krx3DVector D = m_snapDirection;
    m_result = m_current;
    Krx3DVector x, y, z;
    m_current.GetAxes(x, y, z);
    // Mode 0 keeps Z and turns X towards the direction, mode 1 keeps Z and turns Y towards it,
    // mode 2 lays Z along it. From world axes, mode 0 with (1, 1, 1) gives X as about (0.71, 0.71,
    // 0). Any other mode keeps the current frame but still reports the snap. The origin is not
    // moved.
    if (m_directionMode == 0) {
        y = Unit(z.Cross(D));
        x = Unit(y.Cross(z));
        m_result.SetAxes(x, y, z);
    } else if (m_directionMode == 1) {
        x = Unit(D.Cross(z));
        y = Unit(z.Cross(x));
        m_result.SetAxes(x, y, z);
    } else if (m_directionMode == 2) {
        x = Unit(y.Cross(D));
        y = Unit(D.Cross(x));
        z = Unit(x.Cross(y));
        m_result.SetAxes(x, y, z);
    }
    int i1 = 0, i2 = 0, i3 = 0;
    double d1 = 0.0, d2 = 0.0;
    context->GetSnapInfo(m_snapped, i1, i2, i3, d1, d2);
    m_handle->WriteParameterValues(true, m_snapped, i1, i2, i3, d1, d2);
    return true;
}

// ---------------------------------------------------------------- attenuation

void HevKrUI3DAttenuationFilter::AssignFrom(const HevKrRefPtr<HevKrUI3DFilter>& other) {
    if (const auto* same = dynamic_cast<const HevKrUI3DAttenuationFilter*>(other.Get())) {
        AssignSame(*same);
    } else if (other) {
        Assign(*other);
    }
}

void HevKrUI3DAttenuationFilter::AssignSame(const HevKrUI3DAttenuationFilter& o) {
    Assign(o);
    m_factor = o.m_factor;
    m_lineConstraint = o.m_lineConstraint;
    m_line = o.m_line;
}

void HevKrUI3DAttenuationFilter::SetHandleContext(HevKrUI3DFilterHandle* handle, int, bool earlier) {
    DecideActive(handle, earlier, kAttenuation);
    if (m_active) {
        bool plane = false;
        KrxMatPlane p;
        Krx3DDirection d;
        // Only the line constraint is of use here; the plane and direction go into locals and are
        // dropped.
        handle->GetConstraintState(plane, m_lineConstraint, p, d, m_line);
    }
}

bool HevKrUI3DAttenuationFilter::Apply(int& state, int, bool& changed) {
    changed = false;
    if (!m_active || !m_enabled || state == 3 || state == 0) {
        return false;
    }
    const Krx3DPoint o1 = OriginOf(m_start), o2 = OriginOf(m_current);
    // A move takes precedence: a turn is looked at only when the origin has stayed within 0.001.
    // With a factor of 0.1, a drag of 30 moves the handle by 3.
    if ((o2 - o1).Length() > 0.001) {
        m_result = m_current;
        Krx3DPoint p;
        if (m_lineConstraint) {
            p = TurnTowards(m_line, o1, o2, ArcAbout(m_line, o1, o2) * m_factor);
        } else {
            p = o1 + (o2 - o1) * m_factor;
        }
        m_result.SetOrigin(p);
        return true;
    }
    const double factor = m_factor;
    // The same factor scales the angle, so a turn of 0.5 radians with a factor of 0.1 becomes
    // 0.05.
    return ApplyTurn([factor](double angle) { return factor * angle; });
}

// ---------------------------------------------------------------- step

void HevKrUI3DStepFilter::AssignFrom(const HevKrRefPtr<HevKrUI3DFilter>& other) {
    if (const auto* same = dynamic_cast<const HevKrUI3DStepFilter*>(other.Get())) {
        AssignSame(*same);
    } else if (other) {
        Assign(*other);
    }
}

void HevKrUI3DStepFilter::AssignSame(const HevKrUI3DStepFilter& o) {
    Assign(o);
    m_step = o.m_step;
    // Whether the handle does the stepping depends on the handle, so it is not copied;
    // SetHandleContext settles it.
    m_handledByHandle = false;
}

void HevKrUI3DStepFilter::SetHandleContext(HevKrUI3DFilterHandle* handle, int, bool earlier) {
    DecideActive(handle, earlier, kStep);
    if (handle != nullptr) {
        // The handle's value replaces the step on each call with a handle, so a step taken over by
        // AssignSame lasts only until then.
        m_step = handle->GetHandleValue();
        m_handledByHandle = handle->SetNumericValue(m_active && m_enabled, m_step);
    }
}

bool HevKrUI3DStepFilter::Apply(int& state, int, bool& changed) {
    changed = false;
    // When the handle has accepted the step value, this filter stands aside. The limit on m_step
    // also protects the divisions below.
    if (!m_active || !m_enabled || state == 3 || m_handledByHandle || m_step <= 0.001) {
        return false;
    }
    const Krx3DPoint o1 = OriginOf(m_start), o2 = OriginOf(m_current);
    const double d = (o2 - o1).Length();
    bool answer = false;
    if (d > 0.001) {
        // The drag keeps its direction and only its length is rounded: with a length of 12 and a
        // step of 5, n is 2 and the vector is scaled by 10/12.
        const double n = std::trunc(d / m_step + 0.5);
        m_result.SetOrigin(o1 + (o2 - o1) * (n * m_step / d));
        answer = true;
    }
    // The same number serves as an angle step in radians: with 0.1, a turn of 0.27 becomes 0.3.
    const double step = m_step;
    if (ApplyTurn([step](double angle) { return std::trunc(angle / step + 0.5) * step; })) {
        return true;
    }
    return answer;
}
