#include "kernel/primitives/Krx3DTransformation.h"

#include <cmath>

Krx3DTransformation::Krx3DTransformation(const Krx3DAxis& frame) {
    Krx3DVector x, y, z;
    frame.GetAxes(x, y, z);
    m_linear.SetColumns(x, y, z);
    Krx3DPoint origin;
    frame.GetOrigin(origin);
    m_translation = origin - Krx3DPoint();
}

Krx3DTransformation::Krx3DTransformation(const Krx3DAxis& from, const Krx3DAxis& to) {
    const Krx3DTransformation toWorld(to);
    const Krx3DTransformation fromWorld(from);
    Krx3DTransformation inverse;
    fromWorld.GetInverse(inverse);  // a degenerate first frame leaves the identity
    *this = Krx3DTransformation(toWorld, inverse);
}

Krx3DTransformation::Krx3DTransformation(double angle, const Krx3DLine& axis) {
    Krx3DVector u;
    axis.GetDirection(u);
    Krx3DPoint p;
    axis.GetPoint(p);
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double d = 1.0 - c;
    const double ux = u[0], uy = u[1], uz = u[2];
    m_linear.Set(ux * ux * d + c, ux * uy * d - uz * s, ux * uz * d + uy * s,  //
                 ux * uy * d + uz * s, uy * uy * d + c, uy * uz * d - ux * s,  //
                 ux * uz * d - uy * s, uy * uz * d + ux * s, uz * uz * d + c);
    // Translate(p)∘R∘Translate(−p).
    m_translation = (p - Krx3DPoint()) - m_linear * (p - Krx3DPoint());
}

Krx3DTransformation::Krx3DTransformation(const Krx3DTransformation& a, const Krx3DTransformation& b)
    : m_linear(a.m_linear * b.m_linear), m_translation(a.m_linear * b.m_translation + a.m_translation) {}

void Krx3DTransformation::TransformPoints(std::vector<Krx3DPoint>& points) const {
    for (Krx3DPoint& p : points) {
        TransformPoint(p);
    }
}

void Krx3DTransformation::TransformPoints(const std::vector<Krx3DPoint>& in, std::vector<Krx3DPoint>& out) const {
    if (&in == &out) {
        TransformPoints(out);
        return;
    }
    out.resize(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        TransformPoint(in[i], out[i]);
    }
}

void Krx3DTransformation::TransformAxis(const Krx3DAxis& in, Krx3DAxis& out) const {
    Krx3DPoint o;
    Krx3DVector x, y;
    in.GetOrigin(o);
    in.GetXAxis(x);
    in.GetYAxis(y);
    Krx3DPoint mappedOrigin, a, b;
    TransformPoint(o, mappedOrigin);
    TransformPoint(o + x, a);
    TransformPoint(o + y, b);
    const Krx3DVector mappedX = a - mappedOrigin;
    const Krx3DVector mappedY = b - mappedOrigin;
    out.SetOrigin(mappedOrigin);
    out.SetAxes(mappedX, mappedY, mappedX.Cross(mappedY));
}

bool Krx3DTransformation::GetInverse(Krx3DTransformation& out) const {
    Krx3x3Matrix inverse;
    if (!m_linear.Invert(inverse)) {
        return false;
    }
    out.m_translation = inverse * (-m_translation);
    out.m_linear = inverse;
    return true;
}

void Krx3DTransformation::GetColumns(double* out) const {
    const double values[12] = {m_linear.A11, m_linear.A21, m_linear.A31, m_linear.A12, m_linear.A22, m_linear.A32,
                               m_linear.A13, m_linear.A23, m_linear.A33, m_translation[0], m_translation[1],
                               m_translation[2]};
    for (int i = 0; i < 12; ++i) {
        out[i] = values[i];
    }
}
