/*
 * Builds single-precision planes from points, axes or a normal, and answers distance, projection
 * and intersection queries on them. Everything rests on the origin and the two stored axes; the
 * normal is recomputed as X x Y, so the order of the axes decides which side is positive.
 * Coordinates and projections are plain dot products with the axes, which is exact only while
 * these are unit and perpendicular. Near-parallel cases are caught by fixed limits before any
 * division.
 */
#include "kernel/primitives/KrxMatFPlane.h"

#include <cmath>

#include "framework/HevKrString.h"
#include "kernel/primitives/Krx3x3FMatrix.h"

namespace {

// The limit applies to the squared length, so it means a length of 1e-15. For a cross product of
// unit vectors that length is the sine of their angle.
bool NegligibleNormal(const Krx3DFVector& n) { return static_cast<double>(n.SquaredLength()) < 1e-30; }

Krx3DFVector Normalized(const Krx3DFVector& v) {
    Krx3DFVector n(v);
    n.Normalize();
    return n;
}

}  // namespace

// Delegating first puts the default axes in place, so the early return leaves a usable plane
// through the new origin.
KrxMatFPlane::KrxMatFPlane(const Krx3DFPoint& origin, const Krx3DFPoint& p1, const Krx3DFPoint& p2)
    : KrxMatFPlane() {
    m_origin = origin;
    const Krx3DFDirection d1(p1 - origin);
    const Krx3DFDirection d2(p2 - origin);
    const Krx3DFVector n = d1.Cross(d2);
    if (NegligibleNormal(n)) {
        return;
    }
    m_x = d1;
    // n x d1 is the part of d2 perpendicular to d1. With d1 = (1, 0, 0) and d2 = (0.6, 0.8, 0), n
    // is (0, 0, 0.8) and Y becomes (0, 1, 0).
    m_y = Krx3DFDirection(n.Cross(d1));
}

KrxMatFPlane::KrxMatFPlane(const Krx3DFPoint& origin, const Krx3DFVector& x, const Krx3DFVector& y)
    : KrxMatFPlane() {
    m_origin = origin;
    const Krx3DFVector xn = Normalized(x);
    const Krx3DFVector yn = Normalized(y);
    if (std::fabs(static_cast<double>(xn.Dot(yn))) < 1e-6) {
        m_x = xn;
        m_y = yn;
        return;
    }
    const Krx3DFVector n = xn.Cross(yn);
    if (NegligibleNormal(n)) {
        return;
    }
    m_x = xn;
    m_y = Krx3DFDirection(n.Cross(xn));
}

KrxMatFPlane::KrxMatFPlane(const Krx3DFPoint& origin, const Krx3DFVector& normal) : m_origin(origin) {
    const Krx3DFVector n = Normalized(normal);
    // Any vector perpendicular to the normal can serve as Y. World X fails as a helper when the
    // normal runs along it, hence the second try with world Y.
    Krx3DFVector w = n.Cross(Krx3DFVector(1.0f, 0.0f, 0.0f));
    if (NegligibleNormal(w)) {
        w = n.Cross(Krx3DFVector(0.0f, 1.0f, 0.0f));
    }
    // A zero normal leaves zero vectors, which normalisation keeps zero.
    m_y = Normalized(w);
    // Y x n, in this order, makes X x Y point along the given normal: (0, 0, 1) gives Y = (0, 1,
    // 0) and X = (1, 0, 0).
    m_x = Normalized(m_y.Cross(n));
}

float KrxMatFPlane::DistanceTo(const Krx3DFPoint& p) const { return std::fabs(SignedDistance(p)); }

bool KrxMatFPlane::IsOn(const Krx3DFPoint& p, float tolerance) const {
    // The comparison is strict: with tolerance 0 not even a point in the plane passes.
    return tolerance > std::fabs(SignedDistance(p));
}

void KrxMatFPlane::GetParameters(const Krx3DFPoint& p, float& u, float& v) const {
    const Krx3DFVector r = p - m_origin;
    u = r.Dot(m_x);
    v = r.Dot(m_y);
}

void KrxMatFPlane::ProjectPoint(const Krx3DFPoint& p, Krx3DFPoint& out) const {
    const Krx3DFVector r = p - m_origin;
    out = m_origin + m_x * r.Dot(m_x) + m_y * r.Dot(m_y);
}

bool KrxMatFPlane::ProjectAlong(Krx3DFPoint& out, const Krx3DFPoint& p, const Krx3DFVector& d) const {
    const Krx3DFVector n = GetNormal();
    const float c = n.Dot(d);
    // c scales with the length of d, so the limit measures an angle only for a unit d. The negated
    // form also rejects NaN.
    if (!(std::fabs(static_cast<double>(c)) >= 1e-6)) {
        return false;
    }
    // Solves n . (p + s d - origin) = 0. For the plane z = 0, p = (1, 0, 2) and d = (0, 1, -1), c
    // is -1, s is 2 and the result is (1, 2, 0).
    const float s = -n.Dot(p - m_origin) / c;
    out = p + d * s;
    return true;
}

int KrxMatFPlane::IntersectLine(const Krx3DFLine& line, float& t, float& u, float& v) const {
    const Krx3DFVector d = line.GetDirection();
    const Krx3DFVector r = line.GetPoint() - m_origin;
    const Krx3DFVector n = GetNormal();
    // Equals n . d, so it approaches zero as the line turns parallel to the plane.
    const float det = m_x.Dot(m_y.Cross(d));
    if (std::fabs(static_cast<double>(det)) >= 1e-6) {
        // Cramer's rule for origin + u X + v Y = start + t' d.
        u = r.Dot(m_y.Cross(d)) / det;
        v = r.Dot(d.Cross(m_x)) / det;
        const float along = -r.Dot(n) / det;
        // Turns the distance along the direction into a fraction of the line: a hit 3 units along
        // a line of length 6 gives t = 0.5.
        t = along / line.GetLength();
        return 1;
    }
    t = 0.0f;
    u = 0.0f;
    v = 0.0f;
    return std::fabs(static_cast<double>(r.Dot(n))) < 1e-12 ? 2 : 0;
}

int KrxMatFPlane::IntersectPlane(const KrxMatFPlane& other, Krx3DFLine& line) const {
    const Krx3DFDirection n1(GetNormal());
    const Krx3DFDirection n2(other.GetNormal());
    if (!n1.IsParallelTo(n2)) {
        const Krx3DFDirection d(n1.Cross(n2));
        line.SetVector(d);
        line.SetLength(1.0f);
        Krx3x3FMatrix m;
        // After the transposition the rows are n1, n2 and d, one equation each: on this plane, on
        // the other, and no component along the line. For z = 0 and x = 2 with normals (0, 0, 1)
        // and (1, 0, 0), the right side is (0, 2, 0) and the start (2, 0, 0).
        m.SetColumns(n1, n2, d);
        m.Transpose();
        Krx3x3FMatrix inverse;
        if (m.Invert(inverse)) {
            const float rhs[3] = {n1.Dot(m_origin.GetData()), n2.Dot(other.m_origin.GetData()), 0.0f};
            const Krx3DFVector start = inverse * rhs;
            line.SetPoint(Krx3DFPoint(start.GetData()));
            return 1;
        }
        // The direction was already written, so a failed inversion resets the line before falling
        // through to the parallel result.
        line = Krx3DFLine();
    }
    return std::fabs(static_cast<double>((m_origin - other.m_origin).Dot(n1))) < 1e-6 ? 2 : 0;
}

bool KrxMatFPlane::SetAxes(const Krx3DFVector& x, const Krx3DFVector& y) {
    const Krx3DFVector xn = Normalized(x);
    const Krx3DFVector yn = Normalized(y);
    // Crossing the normalised vectors makes the test depend on their angle, not on their lengths.
    const Krx3DFVector n = xn.Cross(yn);
    if (NegligibleNormal(n)) {
        return false;
    }
    m_x = xn;
    m_y = Krx3DFDirection(n.Cross(xn));
    return true;
}

HevKrString KrxMatFPlane::ToString() const {
    HevKrString text = m_x.ToString();
    text += "   ";
    text += m_y.ToString();
    text += "   ";
    text += m_origin.ToString();
    return text;
}

void KrxMatFPlane::ShowTmp(int color, float size) const {
    const Krx3DFPoint o = m_origin;
    const Krx3DFVector x = m_x * size;
    const Krx3DFVector y = m_y * size;
    const Krx3DFVector n = GetNormal() * size;
    // The twelve edges of a two-by-two grid, shared edges listed once, then the normal. With size
    // 10 the grid reaches from -10 to 10 along both axes.
    const Krx3DFPoint segments[13][2] = {
        {o, o + x},         {o, o + y},         {o + x, o + x + y},     {o + y, o + x + y},     {o, o - x},
        {o - x, o - x + y}, {o + y, o - x + y}, {o, o - y},             {o - y, o - x - y},     {o - x, o - x - y},
        {o - y, o + x - y}, {o + x, o + x - y}, {o, o + n}};
    for (const auto& segment : segments) {
        Krx3DFLine(segment[0], segment[1]).ShowTmp(color);
    }
}
