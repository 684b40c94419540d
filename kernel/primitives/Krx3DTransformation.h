// Affine map of space, x ↦ M·x + t. Built from frames, from an angle about a
// line, or by composing two maps; applied to points, vectors, point lists and
// frames. Unlike the other kernel values it is a framework object (reference
// count and type identity), though it is mostly used as a local value.
#pragma once

#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "kernel/primitives/Krx3DAxis.h"
#include "kernel/primitives/Krx3DLine.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/primitives/Krx3x3Matrix.h"

class Krx3DTransformation : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(Krx3DTransformation, HevKrBaseUnknown)
public:
    // The identity.
    Krx3DTransformation() = default;
    // Pure translation.
    explicit Krx3DTransformation(const Krx3DVector& translation) : m_translation(translation) {}
    Krx3DTransformation(const Krx3x3Matrix& linear, const Krx3DVector& translation)
        : m_linear(linear), m_translation(translation) {}
    // Frame to world: frame coordinates to world coordinates.
    explicit Krx3DTransformation(const Krx3DAxis& frame);
    // Maps the first frame onto the second: coordinates c in the first frame
    // go to the point with coordinates c in the second. A degenerate first
    // frame gives the second frame's frame-to-world map.
    Krx3DTransformation(const Krx3DAxis& from, const Krx3DAxis& to);
    // Right-handed rotation by the angle (radians) about the line's direction
    // through the line's point.
    Krx3DTransformation(double angle, const Krx3DLine& axis);
    // Composition a∘b: b is applied first, then a.
    Krx3DTransformation(const Krx3DTransformation& a, const Krx3DTransformation& b);
    Krx3DTransformation(const Krx3DTransformation& other)
        : HevKrBaseUnknown(), m_linear(other.m_linear), m_translation(other.m_translation) {}
    Krx3DTransformation& operator=(const Krx3DTransformation& other) {
        m_linear = other.m_linear;
        m_translation = other.m_translation;
        return *this;
    }
    ~Krx3DTransformation() override = default;

    void TransformPoint(const Krx3DPoint& in, Krx3DPoint& out) const {
        m_linear.Multiply(in.GetData(), out.GetData());
        out += m_translation;
    }
    void TransformPoint(Krx3DPoint& p) const { TransformPoint(p, p); }
    void TransformPoints(std::vector<Krx3DPoint>& points) const;
    // out is resized to the size of in first.
    void TransformPoints(const std::vector<Krx3DPoint>& in, std::vector<Krx3DPoint>& out) const;
    // The origin and the ends of X and Y are mapped and the frame rebuilt from
    // them by Krx3DAxis::SetAxes; in and out may be the same frame.
    void TransformAxis(const Krx3DAxis& in, Krx3DAxis& out) const;
    // False, output untouched, when the linear part is singular (|det| ≤ 1e-15).
    bool GetInverse(Krx3DTransformation& out) const;
    // Column 1, 2 and 3 of M, then t: twelve doubles.
    void GetColumns(double* out) const;

private:
    friend Krx3DVector operator*(const Krx3DTransformation& t, const Krx3DVector& v);

    Krx3x3Matrix m_linear;
    Krx3DVector m_translation;
};

inline Krx3DPoint operator*(const Krx3DTransformation& t, const Krx3DPoint& p) {
    Krx3DPoint r;
    t.TransformPoint(p, r);
    return r;
}

// A vector (a displacement, tangent or normal direction) is mapped by the
// linear part only: the image of q − p is the difference of the images.
inline Krx3DVector operator*(const Krx3DTransformation& t, const Krx3DVector& v) { return t.m_linear * v; }
