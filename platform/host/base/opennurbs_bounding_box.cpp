// Stands in for the host SDK: implementation of opennurbs_bounding_box.h.
#include "platform/host/base/opennurbs_bounding_box.h"

#include <cmath>

// Grows, merges and measures axis-aligned boxes held as two corners. A box counts as empty when
// IsValid fails; there is no separate flag, so Set, Union and the point queries test validity
// before they trust the corners. Union grows through Set, one corner of the other box at a time.
const ON_BoundingBox ON_BoundingBox::EmptyBoundingBox;

bool ON_BoundingBox::IsValid() const
{
    return m_min.IsValid() && m_max.IsValid() && m_min.x <= m_max.x && m_min.y <= m_max.y &&
           m_min.z <= m_max.z;
}

void ON_BoundingBox::Set(const ON_3dPoint& p, bool bGrowBox)
{
    if (!p.IsValid()) return;
    if (!bGrowBox || !IsValid()) {
        m_min = p;
        m_max = p;
        return;
    }
    for (int i = 0; i < 3; ++i) {
        if (p[i] < m_min[i]) m_min[i] = p[i];
        if (p[i] > m_max[i]) m_max[i] = p[i];
    }
}

bool ON_BoundingBox::Union(const ON_BoundingBox& b)
{
    if (!b.IsValid()) return IsValid();
    if (!IsValid()) {
        *this = b;
        return true;
    }
    Set(b.m_min, true);
    Set(b.m_max, true);
    return true;
}

bool ON_BoundingBox::GetCorners(ON_3dPoint corners[8]) const
{
    if (!corners) return false;
    // The corners are written for an empty box too, and only the result tells the caller so. Index
    // 5 has bits 0 and 2 set and gives (max x, min y, max z).
    for (int i = 0; i < 8; ++i)
        corners[i] = ON_3dPoint((i & 1) ? m_max.x : m_min.x, (i & 2) ? m_max.y : m_min.y,
                                (i & 4) ? m_max.z : m_min.z);
    return IsValid();
}

bool ON_BoundingBox::IsPointIn(const ON_3dPoint& p, bool bStrictlyIn) const
{
    if (!IsValid() || !p.IsValid()) return false;
    for (int i = 0; i < 3; ++i) {
        // The strict test excludes the faces, so a box that is flat in one axis has no point
        // strictly inside.
        if (bStrictlyIn ? (p[i] <= m_min[i] || p[i] >= m_max[i]) : (p[i] < m_min[i] || p[i] > m_max[i]))
            return false;
    }
    return true;
}

double ON_BoundingBox::MinimumDistanceTo(const ON_3dPoint& p) const
{
    if (!IsValid()) return ON_UNSET_VALUE;
    // Axes on which p lies between the corners keep their zero here. For a box from 0 to 1 and p =
    // (4, 5, 0.5), d becomes (3, 4, 0) and the distance is 5.
    ON_3dVector d;
    for (int i = 0; i < 3; ++i) {
        if (p[i] < m_min[i]) d[i] = m_min[i] - p[i];
        else if (p[i] > m_max[i]) d[i] = p[i] - m_max[i];
    }
    return d.Length();
}
