// Stands in for the host SDK: ON_BoundingBox.
// Host convention chosen here: a default box is empty with corners
// m_min = (1, 1, 1) and m_max = (-1, -1, -1) (minimum above maximum in every
// coordinate), the value a caller sees when it reads an untouched box.
#pragma once

#include "platform/host/base/opennurbs_point.h"

class ON_BoundingBox {
public:
    ON_3dPoint m_min{1.0, 1.0, 1.0};
    ON_3dPoint m_max{-1.0, -1.0, -1.0};

    ON_BoundingBox() = default;
    ON_BoundingBox(const ON_3dPoint& mn, const ON_3dPoint& mx) : m_min(mn), m_max(mx) {}

    static const ON_BoundingBox EmptyBoundingBox;

    // Valid: finite corners with min <= max in every coordinate.
    bool IsValid() const;
    bool IsEmpty() const { return !IsValid(); }
    void Destroy() { *this = ON_BoundingBox(); }
    const ON_3dPoint& Min() const { return m_min; }
    const ON_3dPoint& Max() const { return m_max; }
    ON_3dPoint Center() const { return (m_min + m_max) * 0.5; }
    ON_3dVector Diagonal() const { return m_max - m_min; }
    // Grows to hold p (an invalid p is ignored); an empty box becomes p.
    void Set(const ON_3dPoint& p, bool bGrowBox);
    // Grows to hold the box b; an empty b changes nothing, an empty this becomes b.
    bool Union(const ON_BoundingBox& b);
    // The eight corners: index bit 0 picks x max, bit 1 y max, bit 2 z max.
    bool GetCorners(ON_3dPoint corners[8]) const;
    bool IsPointIn(const ON_3dPoint& p, bool bStrictlyIn = false) const;
    // Distance from p to the box (0 inside); ON_UNSET_VALUE for an empty box.
    double MinimumDistanceTo(const ON_3dPoint& p) const;
};
