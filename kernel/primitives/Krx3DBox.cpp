#include "kernel/primitives/Krx3DBox.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "kernel/linalg/Krx3AxesArray.h"
#include "kernel/primitives/Krx3DLine.h"

Krx3DBox::Krx3DBox(const Krx3DPoint& minCorner, const Krx3DPoint& maxCorner, bool order) : m_empty(false) {
    minCorner.GetCoordinates(m_min);
    maxCorner.GetCoordinates(m_max);
    if (order) {
        for (int i = 0; i < 3; ++i) {
            if (m_max[i] < m_min[i]) {
                std::swap(m_min[i], m_max[i]);
            }
        }
    }
}

Krx3DBox::Krx3DBox(const Krx3AxesArray& points) : Krx3DBox() {
    const int rows = points.GetSize1();
    const int columns = points.GetSize2();
    if (rows <= 0 || columns <= 0 || points.GetSize3() != 3) {
        return;
    }
    const double* data = points.GetData();
    const int count = rows * columns;
    for (int i = 0; i < count; ++i) {
        AddPoint(Krx3DPoint(data + 3 * i));
    }
}

void Krx3DBox::SetMin(const Krx3DPoint& p) {
    p.GetCoordinates(m_min);
    if (m_empty) {
        p.GetCoordinates(m_max);
        m_empty = false;
    }
}

void Krx3DBox::SetMax(const Krx3DPoint& p) {
    p.GetCoordinates(m_max);
    if (m_empty) {
        p.GetCoordinates(m_min);
        m_empty = false;
    }
}

void Krx3DBox::Union(const Krx3DBox& b) {
    if (b.m_empty) {
        return;
    }
    if (m_empty) {
        *this = b;
        return;
    }
    for (int i = 0; i < 3; ++i) {
        m_min[i] = std::min(m_min[i], b.m_min[i]);
        m_max[i] = std::max(m_max[i], b.m_max[i]);
    }
}

void Krx3DBox::SetUnion(const Krx3DBox& a, const Krx3DBox& b) {
    if (a.m_empty) {
        *this = b;
        return;
    }
    if (b.m_empty) {
        *this = a;
        return;
    }
    Krx3DBox result(a);
    for (int i = 0; i < 3; ++i) {
        result.m_min[i] = std::min(a.m_min[i], b.m_min[i]);
        result.m_max[i] = std::max(a.m_max[i], b.m_max[i]);
    }
    *this = result;
}

void Krx3DBox::SetIntersection(const Krx3DBox& a, const Krx3DBox& b, double tolerance) {
    if (a.m_empty || b.m_empty || !a.Intersects(b, tolerance)) {
        m_empty = true;
        return;
    }
    Krx3DBox result(a);
    for (int i = 0; i < 3; ++i) {
        result.m_min[i] = std::max(a.m_min[i], b.m_min[i]);
        result.m_max[i] = std::min(a.m_max[i], b.m_max[i]);
    }
    *this = result;
}

void Krx3DBox::Inflate(double d) {
    if (m_empty) {
        return;
    }
    for (int i = 0; i < 3; ++i) {
        m_min[i] -= d;
        m_max[i] += d;
    }
}

double Krx3DBox::DistanceTo(const Krx3DPoint& p) const {
    double excess[3];
    for (int i = 0; i < 3; ++i) {
        if (p[i] < m_min[i]) {
            excess[i] = m_min[i] - p[i];
        } else if (p[i] > m_max[i]) {
            excess[i] = p[i] - m_max[i];
        } else {
            excess[i] = 0.0;
        }
    }
    return Vec3Length(excess);
}

bool Krx3DBox::IntersectsSegment(const Krx3DPoint& p, const Krx3DPoint& q) const {
    if (m_empty) {
        return false;
    }
    double a[3];
    p.GetCoordinates(a);
    int cp = GetRegionCode(a[0], a[1], a[2]);
    const int cq = GetRegionCode(q[0], q[1], q[2]);
    if (cp == 0 || cq == 0) {
        return true;  // an end inside or on the box
    }
    if ((cp & cq) != 0) {
        return false;  // both ends beyond the same face
    }
    const int both = cp | cq;
    if (both == 3 || both == 12 || both == 48) {
        return true;  // across one slab, inside the other two
    }
    // Clip the first end face by face towards the second end. Every clip
    // settles one axis, so a few rounds suffice; the bound only guards
    // against rounding in degenerate input.
    for (int round = 0; round < 16 && cp != 0; ++round) {
        int axis = 0;
        double limit = 0.0;
        for (int bit = 0; bit < 6; ++bit) {
            if ((cp & (1 << bit)) != 0) {
                axis = bit / 2;
                limit = (bit % 2 == 0) ? m_min[axis] : m_max[axis];
                break;
            }
        }
        const double t = (limit - a[axis]) / (q[axis] - a[axis]);
        for (int i = 0; i < 3; ++i) {
            a[i] = (i == axis) ? limit : a[i] + t * (q[i] - a[i]);
        }
        cp = GetRegionCode(a[0], a[1], a[2]);
        if ((cp & cq) != 0) {
            return false;
        }
    }
    return cp == 0;
}

bool Krx3DBox::IntersectsLine(const Krx3DPoint& p, const Krx3DVector& d, double tolerance) const {
    double lower = -1e30;
    double upper = 1e30;
    for (int i = 0; i < 3; ++i) {
        if (tolerance < std::fabs(d[i])) {
            const double s1 = (m_min[i] - p[i]) / d[i];
            const double s2 = (m_max[i] - p[i]) / d[i];
            lower = std::max(lower, std::min(s1, s2));
            upper = std::min(upper, std::max(s1, s2));
        } else if (p[i] < m_min[i] || p[i] > m_max[i]) {
            return false;  // parallel to this slab and outside it
        }
        if (i < 2 && lower > upper) {
            return false;
        }
    }
    return lower <= upper;
}

void Krx3DBox::ShowTmp(int color) const {
    auto corner = [this](int i) {
        return Krx3DPoint((i & 1) != 0 ? m_max[0] : m_min[0], (i & 2) != 0 ? m_max[1] : m_min[1],
                          (i & 4) != 0 ? m_max[2] : m_min[2]);
    };
    // The faces z = zmin (corners 0 to 3) and z = zmax (4 to 7), then the
    // edges along z.
    const int ring[4] = {0, 1, 3, 2};
    for (int face = 0; face < 2; ++face) {
        for (int k = 0; k < 4; ++k) {
            Krx3DLine(corner(ring[k] + 4 * face), corner(ring[(k + 1) % 4] + 4 * face)).ShowTmp(color);
        }
    }
    for (int k = 0; k < 4; ++k) {
        Krx3DLine(corner(k), corner(k + 4)).ShowTmp(color);
    }
}
