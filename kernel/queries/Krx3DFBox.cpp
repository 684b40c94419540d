/*
 * Keeps an axis-aligned float box together with an empty flag, and answers distance, overlap and
 * hit queries on it. The setters store bounds as given and clear the flag, so a box can be
 * inverted if its caller passes reversed values. Growing operations treat an empty box as having
 * no extent, while queries such as the centre, the distances, the outcode and LineHits read the
 * zero corners without looking at the flag; check IsEmpty before relying on them. SegmentHits is
 * built on GetOutcode, and Intersection on Intersects.
 */
#include "kernel/queries/Krx3DFBox.h"

#include "kernel/primitives/Krx3DFLine.h"

#include <cmath>

// Assigning in the body works because the member initialisers have already made this a valid empty
// box.
Krx3DFBox::Krx3DFBox(const Krx3DFBox& other) { *this = other; }

Krx3DFBox& Krx3DFBox::operator=(const Krx3DFBox& other) {
    if (other.m_empty) {
        SetEmpty();
        return *this;
    }
    for (int i = 0; i < 3; ++i) {
        m_min[i] = other.m_min[i];
        m_max[i] = other.m_max[i];
    }
    m_empty = false;
    return *this;
}

Krx3DFBox::Krx3DFBox(const Krx3DFPoint& a, const Krx3DFPoint& b, bool order) : m_empty(false) {
    for (int i = 0; i < 3; ++i) {
        m_min[i] = a[i];
        m_max[i] = b[i];
        // With order set, a value pair 5 and 2 is stored as minimum 2 and maximum 5; without it
        // the axis stays inverted.
        if (order && m_min[i] > m_max[i]) {
            const float t = m_min[i];
            m_min[i] = m_max[i];
            m_max[i] = t;
        }
    }
}

Krx3DFBox::Krx3DFBox(float xmin, float xmax, float ymin, float ymax, float zmin, float zmax) {
    Set(xmin, xmax, ymin, ymax, zmin, zmax);
}

void Krx3DFBox::Set(float xmin, float xmax, float ymin, float ymax, float zmin, float zmax) {
    m_min[0] = xmin;
    m_max[0] = xmax;
    m_min[1] = ymin;
    m_max[1] = ymax;
    m_min[2] = zmin;
    m_max[2] = zmax;
    m_empty = false;
}

// Both arrays must hold three values. No ordering is checked, and Intersection relies on that to
// store inverted axes.
void Krx3DFBox::Set(const float* min, const float* max) {
    for (int i = 0; i < 3; ++i) {
        m_min[i] = min[i];
        m_max[i] = max[i];
    }
    m_empty = false;
}

void Krx3DFBox::GetCorners(float* min, float* max) const {
    for (int i = 0; i < 3; ++i) {
        min[i] = m_min[i];
        max[i] = m_max[i];
    }
}

void Krx3DFBox::SetMin(const Krx3DFPoint& p) {
    for (int i = 0; i < 3; ++i) {
        m_min[i] = p[i];
        if (m_empty) {
            m_max[i] = p[i];
        }
    }
    // Cleared only after the loop, because each axis tests the flag; clearing it earlier would
    // leave the other maxima at zero.
    m_empty = false;
}

void Krx3DFBox::SetMax(const Krx3DFPoint& p) {
    for (int i = 0; i < 3; ++i) {
        m_max[i] = p[i];
        if (m_empty) {
            m_min[i] = p[i];
        }
    }
    m_empty = false;
}

// Zeroing the corners makes all boxes emptied here compare equal, since operator== looks at the
// bounds alone. For the same reason they also equal a point box at the origin.
void Krx3DFBox::SetEmpty() {
    for (int i = 0; i < 3; ++i) {
        m_min[i] = 0.0f;
        m_max[i] = 0.0f;
    }
    m_empty = true;
}

bool Krx3DFBox::operator==(const Krx3DFBox& o) const {
    for (int i = 0; i < 3; ++i) {
        if (m_min[i] != o.m_min[i] || m_max[i] != o.m_max[i]) {
            return false;
        }
    }
    return true;
}

void Krx3DFBox::Union(const Krx3DFBox& other) {
    // The zero corners of an empty box must not take part: an axis 5..6 would otherwise grow to
    // 0..6.
    if (other.m_empty) {
        return;
    }
    if (m_empty) {
        *this = other;
        return;
    }
    for (int i = 0; i < 3; ++i) {
        if (other.m_min[i] < m_min[i]) {
            m_min[i] = other.m_min[i];
        }
        if (other.m_max[i] > m_max[i]) {
            m_max[i] = other.m_max[i];
        }
    }
}

void Krx3DFBox::Union(const Krx3DFBox& a, const Krx3DFBox& b) {
    // The copy is needed because b may be this very box, which the next assignment overwrites.
    const Krx3DFBox second = b;
    *this = a;
    Union(second);
}

void Krx3DFBox::AddPoint(const Krx3DFPoint& p) {
    if (m_empty) {
        // SetMin on an empty box sets both corners, so the first point becomes a box of zero size
        // instead of stretching from the origin.
        SetMin(p);
        return;
    }
    for (int i = 0; i < 3; ++i) {
        if (m_min[i] > p[i]) {
            m_min[i] = p[i];
        } else if (p[i] > m_max[i]) {
            m_max[i] = p[i];
        }
    }
}

Krx3DFPoint Krx3DFBox::GetCenter() const {
    return Krx3DFPoint((m_min[0] + m_max[0]) * 0.5f, (m_min[1] + m_max[1]) * 0.5f, (m_min[2] + m_max[2]) * 0.5f);
}

void Krx3DFBox::Get(float& xmin, float& xmax, float& ymin, float& ymax, float& zmin, float& zmax) const {
    xmin = m_min[0];
    xmax = m_max[0];
    ymin = m_min[1];
    ymax = m_max[1];
    zmin = m_min[2];
    zmax = m_max[2];
}

// Each axis owns two bits, the lower for below and the upper for above. Above in x and below in z
// gives 2 + 16 = 18; a point on a face counts as inside.
int Krx3DFBox::GetOutcode(float x, float y, float z) const {
    const float p[3] = {x, y, z};
    int code = 0;
    for (int i = 0; i < 3; ++i) {
        if (p[i] < m_min[i]) {
            code |= 1 << (2 * i);
        } else if (p[i] > m_max[i]) {
            code |= 2 << (2 * i);
        }
    }
    return code;
}

void Krx3DFBox::Inflate(float margin) {
    // An empty box keeps its zero corners. For other boxes a negative margin shrinks, and may
    // invert an axis: 0..1 with margin -1 becomes 1..0.
    if (m_empty) {
        return;
    }
    for (int i = 0; i < 3; ++i) {
        m_min[i] -= margin;
        m_max[i] += margin;
    }
}

// Sums the squared gap per axis, which is zero where p lies between the bounds. From the unit box
// to (4, 5, 0.5) the gaps are 3, 4 and 0, so the result is 25.
float Krx3DFBox::SquaredDistanceTo(const Krx3DFPoint& p) const {
    float sum = 0.0f;
    for (int i = 0; i < 3; ++i) {
        float gap = 0.0f;
        if (p[i] < m_min[i]) {
            gap = m_min[i] - p[i];
        } else if (p[i] > m_max[i]) {
            gap = p[i] - m_max[i];
        }
        sum += gap * gap;
    }
    return sum;
}

float Krx3DFBox::DistanceTo(const Krx3DFPoint& p) const { return std::sqrt(SquaredDistanceTo(p)); }

// Axes on which the boxes overlap or touch add nothing, so the result is zero as soon as that
// holds for all three.
float Krx3DFBox::SquaredDistanceTo(const Krx3DFBox& other) const {
    float sum = 0.0f;
    for (int i = 0; i < 3; ++i) {
        float gap = 0.0f;
        if (other.m_max[i] < m_min[i]) {
            gap = m_min[i] - other.m_max[i];
        } else if (other.m_min[i] > m_max[i]) {
            gap = other.m_min[i] - m_max[i];
        }
        sum += gap * gap;
    }
    return sum;
}

float Krx3DFBox::GetDiagonalLength() const { return (GetMax() - GetMin()).Length(); }

// The sphere passes through the corners. A box of 2 x 3 x 6 has diagonal 7 and so radius 3.5.
float Krx3DFBox::GetBoundingSphere(Krx3DFPoint& centre) const {
    centre = GetCenter();
    return 0.5f * GetDiagonalLength();
}

// Points on a face do not count, so a box that is flat along some axis contains nothing, and
// neither does an empty one with its zero corners.
bool Krx3DFBox::ContainsStrictly(float x, float y, float z) const {
    return m_min[0] < x && x < m_max[0] && m_min[1] < y && y < m_max[1] && m_min[2] < z && z < m_max[2];
}

bool Krx3DFBox::Intersects(const Krx3DFBox& other, float tolerance) const {
    if (m_empty || other.m_empty) {
        return false;
    }
    for (int i = 0; i < 3; ++i) {
        // The negated form makes a NaN bound count as a miss.
        if (!(m_min[i] <= other.m_max[i] + tolerance && other.m_min[i] <= m_max[i] + tolerance)) {
            return false;
        }
    }
    return true;
}

void Krx3DFBox::Intersection(const Krx3DFBox& a, const Krx3DFBox& b, float tolerance) {
    if (!a.Intersects(b, tolerance)) {
        SetEmpty();
        return;
    }
    float lo[3];
    float hi[3];
    for (int i = 0; i < 3; ++i) {
        // Axes 0..1 and 1.5..2 with tolerance 0.5 give minimum 1.5 and maximum 1. Set still marks
        // that box as not empty.
        lo[i] = a.m_min[i] > b.m_min[i] ? a.m_min[i] : b.m_min[i];
        hi[i] = a.m_max[i] < b.m_max[i] ? a.m_max[i] : b.m_max[i];
    }
    Set(lo, hi);
}

// Clips the p1 end towards p2, plane by plane, until it enters the box or both ends lie outside
// the same face. The p2 end never moves, so its code c2 stays valid throughout.
bool Krx3DFBox::SegmentHits(const Krx3DFPoint& p1, const Krx3DFPoint& p2) const {
    if (m_empty) {
        return false;
    }
    float a[3] = {p1[0], p1[1], p1[2]};
    int c1 = GetOutcode(a[0], a[1], a[2]);
    const int c2 = GetOutcode(p2[0], p2[1], p2[2]);
    if (c1 == 0 || c2 == 0) {
        return true;
    }
    // A shared bit means both ends lie beyond the same face, so the whole segment does.
    if ((c1 & c2) != 0) {
        return false;
    }
    const int both = c1 | c2;
    // The ends lie on opposite sides along one axis and within the bounds on the other two, so the
    // segment must pass through.
    if (both == 3 || both == 12 || both == 48) {
        return true;
    }
    // Each clip removes one bit for good (the end moves onto that plane), so
    // at most six rounds are needed; the bound also stops rounding loops.
    for (int round = 0; round < 12; ++round) {
        int bit = 0;
        while (bit < 6 && (c1 & (1 << bit)) == 0) {
            ++bit;
        }
        if (bit == 6) {
            return true;
        }
        const int axis = bit / 2;
        const float plane = (bit % 2 == 0) ? m_min[axis] : m_max[axis];
        const float span = p2[axis] - a[axis];
        if (span == 0.0f) {
            return false;
        }
        const float t = (plane - a[axis]) / span;
        for (int i = 0; i < 3; ++i) {
            // The clipped axis gets the plane value itself, since an interpolated one could round
            // to just outside and keep its bit set.
            a[i] = i == axis ? plane : a[i] + t * (p2[i] - a[i]);
        }
        c1 = GetOutcode(a[0], a[1], a[2]);
        // In the unit box, a segment from (-1, 0, 0.5) to (1, 4, 0.5) is clipped at x = 0 to y =
        // 2; both ends are now above the y maximum, so it misses.
        if ((c1 & c2) != 0) {
            return false;
        }
        if (c1 == 0) {
            return true;
        }
    }
    return false;
}

// Intersects the ranges of t in which the line is between the two planes of each axis. The
// tolerance only decides when d counts as parallel to an axis's planes; it does not enlarge the
// box, and it is compared with d as given, not normalised.
bool Krx3DFBox::LineHits(const Krx3DFPoint& p, const Krx3DFVector& d, float tolerance) const {
    float lo = -1e30f;
    float hi = 1e30f;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) > tolerance) {
            float t1 = (m_min[i] - p[i]) / d[i];
            float t2 = (m_max[i] - p[i]) / d[i];
            if (t1 > t2) {
                const float t = t1;
                t1 = t2;
                t2 = t;
            }
            if (t1 > lo) {
                lo = t1;
            }
            if (t2 < hi) {
                hi = t2;
            }
            // For p = (-1, -3) and d = (1, 1) against 0..1 on both axes, x allows t from 1 to 2
            // and y from 3 to 4, so lo = 3 exceeds hi = 2. Equality passes.
            if (lo > hi) {
                return false;
            }
        } else if (p[i] < m_min[i] || p[i] > m_max[i]) {
            return false;
        }
    }
    return true;
}

void Krx3DFBox::ShowTmp(int color) const {
    const float* c[2] = {m_min, m_max};
    auto corner = [&](int i) { return Krx3DFPoint(c[i & 1][0], c[(i >> 1) & 1][1], c[(i >> 2) & 1][2]); };
    for (int i = 0; i < 8; ++i) {
        for (int bit = 1; bit < 8; bit <<= 1) {
            // Bits 0, 1 and 2 of a corner index choose minimum or maximum in x, y and z. Starting
            // edges only where the bit is clear draws each of them once.
            if ((i & bit) == 0) {
                Krx3DFLine(corner(i), corner(i | bit)).ShowTmp(color);
            }
        }
    }
}

Krx3DBox Krx3DFBox::ToDouble() const {
    // Without this branch the zero corners would turn into a real box at the origin.
    if (m_empty) {
        return Krx3DBox();
    }
    return Krx3DBox(m_min[0], m_max[0], m_min[1], m_max[1], m_min[2], m_max[2]);
}
