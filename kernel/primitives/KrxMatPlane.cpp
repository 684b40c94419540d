#include "kernel/primitives/KrxMatPlane.h"

#include <cmath>

#include "framework/HevKrString.h"
#include "kernel/primitives/Krx3x3Matrix.h"

namespace {

const Krx3DVector kWorldX(1.0, 0.0, 0.0);
const Krx3DVector kWorldY(0.0, 1.0, 0.0);

// A vector that Normalize left at (or underflowed to) zero length.
bool IsZero(const Krx3DVector& v) { return v.SquaredLength() == 0.0; }

}  // namespace

KrxMatPlane::KrxMatPlane(const Krx3DPoint& o, const Krx3DPoint& p1, const Krx3DPoint& p2) : KrxMatPlane() {
    m_origin = o;
    const Krx3DDirection d1(p1 - o);
    const Krx3DDirection d2(p2 - o);
    const Krx3DVector n = d1.Cross(d2);
    if (n.SquaredLength() < 1e-30) {
        return;  // collinear points: the world axes stay
    }
    m_x = d1;
    m_y = n.Cross(d1);
    m_y.Normalize();
}

KrxMatPlane::KrxMatPlane(const Krx3DPoint& o, const Krx3DVector& x, const Krx3DVector& y) : KrxMatPlane() {
    m_origin = o;
    Krx3DVector ux = x.GetNormalized();
    Krx3DVector uy = y.GetNormalized();
    // A zero axis would give a plane without normal, on which every point
    // lies: keep the world axes instead.
    if (IsZero(ux) || IsZero(uy)) {
        return;
    }
    if (std::fabs(ux.Dot(uy)) < 1e-15) {
        m_x = ux;
        m_y = uy;
        return;
    }
    const Krx3DVector n = ux.Cross(uy);
    if (n.SquaredLength() < 1e-30) {
        return;
    }
    m_x = ux;
    m_y = n.Cross(ux);
    m_y.Normalize();
}

KrxMatPlane::KrxMatPlane(const Krx3DPoint& o, const Krx3DVector& normal) : KrxMatPlane() {
    m_origin = o;
    const Krx3DVector n = normal.GetNormalized();
    // A zero normal keeps the world axes (a plane with zero axes would have no
    // normal and hold every point).
    if (IsZero(n)) {
        return;
    }
    Krx3DVector y = n.Cross(kWorldX);
    if (y.SquaredLength() < 1e-30) {
        y = n.Cross(kWorldY);
    }
    y.Normalize();
    Krx3DVector x = y.Cross(n);
    x.Normalize();
    m_x = x;
    m_y = y;
}

bool KrxMatPlane::SetAxes(const Krx3DVector& x, const Krx3DVector& y) {
    const Krx3DVector ux = x.GetNormalized();
    const Krx3DVector uy = y.GetNormalized();
    const Krx3DVector n = ux.Cross(uy);
    if (n.SquaredLength() < 1e-30) {
        return false;
    }
    m_x = ux;
    m_y = n.Cross(ux);
    m_y.Normalize();
    return true;
}

bool KrxMatPlane::SetNormal(const Krx3DVector& normal) {
    if (normal.SquaredLength() < 1e-30) {
        return false;
    }
    Krx3DVector n = normal;
    Krx3DVector y = n.Cross(m_x);
    if (y.SquaredLength() < 1e-30) {
        // The normal runs along the current X: derive the axes from the world.
        n.Normalize();
        y = n.Cross(kWorldX);
        if (y.SquaredLength() < 1e-30) {
            y = n.Cross(kWorldY);
        }
    }
    Krx3DVector x = y.Cross(n);
    y.Normalize();
    x.Normalize();
    m_x = x;
    m_y = y;
    return true;
}

double KrxMatPlane::DistanceTo(const Krx3DPoint& p) const { return std::fabs(SignedDistanceTo(p)); }

bool KrxMatPlane::IsOnPlane(const Krx3DPoint& p, double tolerance) const {
    return std::fabs(SignedDistanceTo(p)) < tolerance;
}

int KrxMatPlane::IntersectLine(const Krx3DLine& line, double& t, double& u, double& v) const {
    Krx3DPoint p;
    Krx3DVector d;
    line.GetPoint(p);
    line.GetDirection(d);
    const Krx3DVector w = p - m_origin;
    // origin + u·X + v·Y = P + t'·D by Cramer's rule.
    const Krx3DVector yd = m_y.Cross(d);
    const double det = m_x.Dot(yd);
    if (std::fabs(det) >= 1e-15) {
        u = w.Dot(yd) / det;
        v = m_x.Dot(w.Cross(d)) / det;
        const double tl = -m_x.Dot(m_y.Cross(w)) / det;
        t = tl / line.GetLength();
        return 1;
    }
    t = 0.0;
    u = 0.0;
    v = 0.0;
    return std::fabs(w.Dot(m_x.Cross(m_y))) < 1e-12 ? 2 : 0;
}

int KrxMatPlane::IntersectPlane(const KrxMatPlane& other, Krx3DLine& line) const {
    const Krx3DDirection na(m_x.Cross(m_y));
    const Krx3DDirection nb(other.m_x.Cross(other.m_y));
    const int parallelResult = std::fabs((m_origin - other.m_origin).Dot(na)) < 1e-15 ? 2 : 0;
    if (na.IsParallelTo(nb)) {
        return parallelResult;
    }
    const Krx3DDirection d(na.Cross(nb));
    line.SetVector(d);
    line.SetLength(1.0);
    // The point on both planes with no component along the line: the one
    // nearest the world origin.
    Krx3x3Matrix rows;
    rows.SetRow1(na);
    rows.SetRow2(nb);
    rows.SetRow3(d);
    Krx3x3Matrix inverse;
    if (!rows.Invert(inverse)) {
        line = Krx3DLine();
        return parallelResult;
    }
    const double rhs[3] = {na.Dot(m_origin - Krx3DPoint()), nb.Dot(other.m_origin - Krx3DPoint()), 0.0};
    Krx3DPoint start;
    inverse.Multiply(rhs, start.GetData());
    line.SetPoint(start);
    return 1;
}

HevKrString KrxMatPlane::ToString() const {
    HevKrString text = m_x.ToString();
    text += "   ";
    text += m_y.ToString();
    text += "   ";
    text += m_origin.ToString();
    return text;
}

void KrxMatPlane::ShowTmp(int color, double size) const {
    const Krx3DVector x = m_x * size;
    const Krx3DVector y = m_y * size;
    // Each side from its midpoint to both of its corners.
    const double sides[4][2] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}};
    for (const auto& side : sides) {
        const Krx3DPoint middle = m_origin + x * side[0] + y * side[1];
        const Krx3DVector along = side[0] == 0.0 ? x : y;
        Krx3DLine(middle, middle + along).ShowTmp(color);
        Krx3DLine(middle, middle - along).ShowTmp(color);
    }
    Krx3DLine(m_origin, m_origin + x).ShowTmp(color);
    Krx3DLine(m_origin, m_origin - x).ShowTmp(color);
    Krx3DLine(m_origin, m_origin + y).ShowTmp(color);
    Krx3DLine(m_origin, m_origin - y).ShowTmp(color);
    Krx3DLine(m_origin, m_origin + m_x.Cross(m_y) * size).ShowTmp(color);
}
