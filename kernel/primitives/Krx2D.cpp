/*
 * Does the arithmetic of the (u, v) plane that needs tolerances or special cases: angles, line
 * crossings and box clipping. Vectors are compared by squared lengths and dot products, mostly
 * with relative limits, so that scale matters little. A line keeps direction and length apart, and
 * its setters refuse lengths too small to define a direction. A box carries an empty flag beside
 * its four bounds; while the flag is set the bounds may be left over from earlier use, so methods
 * that combine or test boxes look at the flag first.
 */
#include "kernel/primitives/Krx2D.h"

#include <algorithm>
#include <cmath>

#include "framework/HevKrNumberText.h"
#include "framework/HevKrString.h"

// ---------------------------------------------------------------- point

HevKrString Krx2DPoint::ToString() const {
    const std::string text = HevKrFormatC("(%f;%f)", m_p[0], m_p[1]);
    return HevKrString(text.c_str(), static_cast<int>(text.size()));
}

double Vec2Distance(const double* a, const double* b) {
    const double dx = a[0] - b[0];
    const double dy = a[1] - b[1];
    return std::sqrt(dx * dx + dy * dy);
}

// ---------------------------------------------------------------- vector and direction

double Krx2DVector::ParallelFactor() {
    // About 1 - 6.3e-8. Compared with the squared cosine in IsParallelTo, it accepts angles up to
    // about 2.5e-4 radians.
    static const double factor = 1.0 - 2.0 * std::sqrt(1e-15);
    return factor;
}

double Krx2DVector::AngleTo(const Krx2DVector& v) const {
    // Without this test signed zeros could decide the result: (0, 0) against (-1, -1) gives a
    // cross product of 0 and a dot product of -0, for which atan2 returns pi.
    if (Length() == 0.0 || v.Length() == 0.0) {
        return 0.0;
    }
    return std::atan2(m_x * v.m_y - m_y * v.m_x, m_x * v.m_x + m_y * v.m_y);
}

bool Krx2DVector::IsParallelTo(const Krx2DVector& v) const {
    const double d = Dot(v);
    // Squaring the dot product drops its sign, so opposite vectors count as parallel too.
    return d * d >= SquaredLength() * v.SquaredLength() * ParallelFactor();
}

bool Krx2DVector::IsPerpendicularTo(const Krx2DVector& v) const {
    const double a = SquaredLength();
    const double b = v.SquaredLength();
    // These are squared lengths: the limits mean a length up to 1e-12, or one vector more than
    // 1e12 times longer than the other. The absolute tests come first and keep zero out of the
    // divisions.
    if (a <= 1e-24 || b <= 1e-24 || a / b < 1e-24 || b / a < 1e-24) {
        return true;
    }
    const double d = Dot(v);
    return d * d <= 1e-15 * a * b;
}

void Krx2DVector::Normalize() {
    const double s = SquaredLength();
    // A zero vector must leave here, since scaling it by 1 / 0 would turn both components into
    // NaN.
    if (std::fabs(s - 1.0) < 1e-15 || s == 0.0) {
        return;
    }
    const double f = 1.0 / std::sqrt(s);
    m_x *= f;
    m_y *= f;
}

double Krx2DDirection::Assign(double x, double y) {
    const double length = std::sqrt(x * x + y * y);
    // Also reached by tiny inputs whose squares underflow to 0, such as (1e-200, 0).
    if (length == 0.0) {
        m_x = 1.0;
        m_y = 0.0;
        return 1.0;
    }
    m_x = x / length;
    m_y = y / length;
    return length;
}

// ---------------------------------------------------------------- line

Krx2DLine::Krx2DLine(const Krx2DPoint& start, const Krx2DPoint& end) : Krx2DLine(start, end - start) {}

Krx2DLine::Krx2DLine(const Krx2DPoint& start, const Krx2DVector& v) : m_direction(), m_point(start), m_length(v.Length()) {
    // A shorter vector leaves the direction at (0, 0), while m_length still keeps the measured
    // value.
    if (m_length > 1e-15) {
        m_direction = v / m_length;
    }
}

int Krx2DLine::Intersect(const Krx2DLine& other, double& tOther, double& tThis) const {
    tOther = 0.0;
    tThis = 0.0;
    const double l1 = m_length;
    const double l2 = other.m_length;
    const Krx2DVector& d1 = m_direction;
    const Krx2DVector w = other.m_direction * l2;
    const Krx2DVector delta = m_point - other.m_point;
    // Determinant of start + t * l1 * d1 = other start + s * w. Example: this line from (0, 0) to
    // (4, 0) and the other from (1, -1) to (1, 1) give w = (0, 2), delta = (-1, 1) and det = -8,
    // hence tOther = -4 / -8 = 0.5 and tThis = -2 / -8 = 0.25, the point (1, 0).
    const double det = l1 * (d1.GetY() * w.GetX() - d1.GetX() * w.GetY());
    // Dividing det by l1 * l2 leaves the sine of the angle between the lines, so below 1e-12 they
    // count as parallel whatever their lengths.
    if (std::fabs(l1 * l2) * 1e-12 > std::fabs(det)) {
        const Krx2DPoint& p1 = m_point;
        const Krx2DPoint& p2 = other.m_point;
        const double r = std::sqrt(p2.GetX() * p2.GetX() + p2.GetY() * p2.GetY() + p1.GetX() * p1.GetX() +
                                   p1.GetY() * p1.GetY());
        const double offset = delta.GetX() * d1.GetY() - delta.GetY() * d1.GetX();
        // The offset is the distance of the other start point from this line. Its limit grows with
        // the lengths and with the distance of the start points from the origin, as rounding
        // errors do.
        return std::fabs((l1 + l2) * std::max(r, 1.0)) * 1e-15 > std::fabs(offset) ? 2 : 0;
    }
    // A line without direction (or with NaN values) has no crossing: the
    // division below would only give infinities or NaNs.
    if (det == 0.0 || !std::isfinite(det)) {
        return 0;
    }
    tOther = (delta.GetX() * l1 * d1.GetY() - delta.GetY() * l1 * d1.GetX()) / det;
    tThis = (delta.GetX() * w.GetY() - delta.GetY() * w.GetX()) / det;
    return 1;
}

bool Krx2DLine::SetVector(const Krx2DVector& v) {
    const double length = v.Length();
    // Written as a negated comparison so that a NaN length is refused as well.
    if (!(length > 1e-15)) {
        return false;
    }
    m_direction = v / length;
    m_length = length;
    return true;
}

bool Krx2DLine::SetLength(double length) {
    if (length > 1e-15) {
        m_length = length;
        return true;
    }
    // Keeps m_length positive: -2 on direction (1, 0) stores length 2 and direction (-1, 0). NaN
    // fails both comparisons and ends in false.
    if (length < -1e-15) {
        m_length = -length;
        m_direction = m_direction * -1.0;
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- box

Krx2DBox::Krx2DBox(double u1, double u2, double v1, double v2)
    : m_uMin(std::min(u1, u2)), m_vMin(std::min(v1, v2)), m_uMax(std::max(u1, u2)), m_vMax(std::max(v1, v2)), m_empty(false) {}

Krx2DBox::Krx2DBox(const Krx2DPoint& minimum, const Krx2DPoint& maximum, bool sort)
    : m_uMin(minimum.GetX()), m_vMin(minimum.GetY()), m_uMax(maximum.GetX()), m_vMax(maximum.GetY()), m_empty(false) {
    if (sort) {
        if (m_uMax < m_uMin) {
            std::swap(m_uMin, m_uMax);
        }
        if (m_vMax < m_vMin) {
            std::swap(m_vMin, m_vMax);
        }
    }
}

// Must not sort: SetIntersection passes inverted bounds through here, and sorting would turn a gap
// between two boxes into an overlap.
void Krx2DBox::Set(double uMin, double uMax, double vMin, double vMax) {
    m_uMin = uMin;
    m_uMax = uMax;
    m_vMin = vMin;
    m_vMax = vMax;
    m_empty = false;
}

void Krx2DBox::Get(double& uMin, double& uMax, double& vMin, double& vMax) const {
    uMin = m_uMin;
    uMax = m_uMax;
    vMin = m_vMin;
    vMax = m_vMax;
}

void Krx2DBox::SetMin(const Krx2DPoint& p) {
    // The opposite corner of an empty box may hold old values, so it is overwritten before the
    // flag is cleared.
    if (m_empty) {
        m_uMax = p.GetX();
        m_vMax = p.GetY();
        m_empty = false;
    }
    m_uMin = p.GetX();
    m_vMin = p.GetY();
}

void Krx2DBox::SetMax(const Krx2DPoint& p) {
    if (m_empty) {
        m_uMin = p.GetX();
        m_vMin = p.GetY();
        m_empty = false;
    }
    m_uMax = p.GetX();
    m_vMax = p.GetY();
}

void Krx2DBox::AddPoint(const Krx2DPoint& p) {
    const double u = p.GetX();
    const double v = p.GetY();
    if (m_empty) {
        m_uMin = m_uMax = u;
        m_vMin = m_vMax = v;
        m_empty = false;
        return;
    }
    // The else branches suffice while minimum <= maximum, as a value can then lie beyond one side
    // only.
    if (u < m_uMin) {
        m_uMin = u;
    } else if (u > m_uMax) {
        m_uMax = u;
    }
    if (v < m_vMin) {
        m_vMin = v;
    } else if (v > m_vMax) {
        m_vMax = v;
    }
}

void Krx2DBox::Union(const Krx2DBox& other) {
    if (other.m_empty) {
        return;
    }
    if (m_empty) {
        *this = other;
        return;
    }
    m_uMin = std::min(m_uMin, other.m_uMin);
    m_vMin = std::min(m_vMin, other.m_vMin);
    m_uMax = std::max(m_uMax, other.m_uMax);
    m_vMax = std::max(m_vMax, other.m_vMax);
}

void Krx2DBox::SetUnion(const Krx2DBox& a, const Krx2DBox& b) {
    if (a.m_empty) {
        *this = b;
        return;
    }
    if (b.m_empty) {
        *this = a;
        return;
    }
    // Either argument may be this box: all four results are computed before Set writes the first
    // member.
    Set(std::min(a.m_uMin, b.m_uMin), std::max(a.m_uMax, b.m_uMax), std::min(a.m_vMin, b.m_vMin),
        std::max(a.m_vMax, b.m_vMax));
}

bool Krx2DBox::Intersects(const Krx2DBox& b, double tol) const {
    if (m_empty || b.m_empty) {
        return false;
    }
    return !(m_uMin > b.m_uMax + tol || b.m_uMin > m_uMax + tol || m_vMin > b.m_vMax + tol ||
             b.m_vMin > m_vMax + tol);
}

void Krx2DBox::SetIntersection(const Krx2DBox& a, const Krx2DBox& b, double tol) {
    if (!a.Intersects(b, tol)) {
        m_empty = true;
        return;
    }
    // With a tolerance the result can be inverted: u ranges [0, 1] and [1.5, 2] with tol 0.5 pass
    // the test and give u min 1.5, u max 1.
    Set(std::max(a.m_uMin, b.m_uMin), std::min(a.m_uMax, b.m_uMax), std::max(a.m_vMin, b.m_vMin),
        std::min(a.m_vMax, b.m_vMax));
}

void Krx2DBox::Inflate(double d) {
    if (m_empty) {
        return;
    }
    m_uMin -= d;
    m_vMin -= d;
    m_uMax += d;
    m_vMax += d;
}

bool Krx2DBox::Contains(const Krx2DPoint& p) const {
    if (m_empty) {
        return false;
    }
    return m_uMin <= p.GetX() && p.GetX() <= m_uMax && m_vMin <= p.GetY() && p.GetY() <= m_vMax;
}

// Ignores the empty flag, so callers test it first. The comparisons are strict, which gives a
// point on the border code 0.
int Krx2DBox::GetOutcode(double u, double v) const {
    int code = 0;
    if (u < m_uMin) {
        code |= 1;
    } else if (u > m_uMax) {
        code |= 2;
    }
    if (v < m_vMin) {
        code |= 4;
    } else if (v > m_vMax) {
        code |= 8;
    }
    return code;
}

bool Krx2DBox::IntersectsSegment(const Krx2DPoint& pa, const Krx2DPoint& pb) const {
    if (m_empty) {
        return false;
    }
    double a = pa.GetX();
    double b = pa.GetY();
    const double c = pb.GetX();
    const double d = pb.GetY();
    int oA = GetOutcode(a, b);
    const int oB = GetOutcode(c, d);
    if (oA == 0 || oB == 0) {
        return true;
    }
    // A shared bit puts both ends beyond the same side, so no part of the segment can reach the
    // box.
    if ((oA & oB) != 0) {
        return false;
    }
    // 3 means one end left and one right with both v values in range, 12 the same for v; such a
    // segment must cross the box.
    if ((oA | oB) == 3 || (oA | oB) == 12) {
        return true;
    }
    // Clip the first end onto the side lines of its outcode bits. Each step
    // clears at least one bit exactly; rounding may bring a bit of the other
    // coordinate back near a corner, so the walk is bounded: a segment still
    // undecided after that many steps passes within rounding of a corner,
    // which counts as meeting the box (its borders belong to it).
    for (int step = 0; step < 16; ++step) {
        // The divisor is not zero: oB lacks the bit being cleared, so the ends differ in that
        // coordinate. Example on the unit box: (-1, 0.5) to (0.5, 2) moves the first end to (0,
        // 1.5), whose code 8 it shares with the far end, so the segment misses.
        if (oA & 1) {
            b = b + (m_uMin - a) * (d - b) / (c - a);
            // Assigning the bound itself, not a computed value, makes the strict test in
            // GetOutcode clear this bit exactly.
            a = m_uMin;
        } else if (oA & 2) {
            b = b + (m_uMax - a) * (d - b) / (c - a);
            a = m_uMax;
        } else if (oA & 4) {
            a = a + (m_vMin - b) * (c - a) / (d - b);
            b = m_vMin;
        } else if (oA & 8) {
            a = a + (m_vMax - b) * (c - a) / (d - b);
            b = m_vMax;
        }
        oA = GetOutcode(a, b);
        if ((oA & oB) != 0) {
            return false;
        }
        if (oA == 0) {
            return true;
        }
    }
    return true;
}

bool Krx2DBox::ClampPoint(Krx2DPoint& p) const {
    if (m_empty) {
        return false;
    }
    const int code = GetOutcode(p.GetX(), p.GetY());
    if (code == 0) {
        return false;
    }
    double u = p.GetX();
    double v = p.GetY();
    // Each coordinate is clamped on its own, which gives the nearest point of the box: on the unit
    // box (3, 0.5) goes to (1, 0.5) and (3, -2) to the corner (1, 0).
    if (code & 1) {
        u = m_uMin;
    } else if (code & 2) {
        u = m_uMax;
    }
    if (code & 4) {
        v = m_vMin;
    } else if (code & 8) {
        v = m_vMax;
    }
    p.Set(u, v);
    return true;
}
