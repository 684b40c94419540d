/*
 * Scalar functions on a surface whose zeros mark split lines, curves of a given normal curvature,
 * and reflections of a row of parallel lines. Begin sets up the first level and Next moves to the
 * following one until it returns false; evaluations in between measure against the current level.
 * Split lines and reflections work from a point and normal through Evaluate, curvature from
 * surface parameters through EvaluateAt. GetExtra reports on the latest evaluation, so it must
 * follow the evaluation it describes.
 */
#include "analysis/computations/HevKrCrvTraceFunctional.h"

#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "topology/HevKrTopFace.h"

#include <cmath>

// ------------------------------------------------------------------ base

HevKrCrvTraceFunctional::HevKrCrvTraceFunctional() = default;

HevKrCrvTraceFunctional::~HevKrCrvTraceFunctional() = default;

double HevKrCrvTraceFunctional::Evaluate(const Krx3DPoint&, const Krx3DVector&) { return 0.0; }

double HevKrCrvTraceFunctional::EvaluateAt(const Krx2DPoint&) { return 0.0; }

void HevKrCrvTraceFunctional::SetFace(HevKrTopFace* face) {
    if (face != m_face.Get()) {
        m_face = face;
    }
}

// Does not touch the level in progress, so call it before Begin. The step is a radius increment
// for curvature and a multiplier of the offset direction for reflections; split lines ignore it.
void HevKrCrvTraceFunctional::SetLevels(int count, double step) {
    m_levelCount = count;
    m_levelStep = step;
}

// ------------------------------------------------------------ split lines

HevKrSplitlineFunctional::HevKrSplitlineFunctional(const Krx3DVector& direction, const Krx3DPoint& point, double c0)
    : m_direction(direction), m_point(point), m_c0(c0), m_offset(c0) {}

bool HevKrSplitlineFunctional::GetExtra(double* extra) const {
    if (extra != nullptr) {
        *extra = std::fabs(m_lastValue);
    }
    return true;
}

double HevKrSplitlineFunctional::Evaluate(const Krx3DPoint&, const Krx3DVector& normal) {
    m_lastValue = m_direction.Dot(normal) + m_offset;
    return m_lastValue;
}

bool HevKrSplitlineFunctional::Begin() {
    m_levelIndex = 0;
    if (m_levelCount < 1) {
        return false;
    }
    // A single level sits at c0 itself, while several start at zero: count 3 with c0 0.5 gives
    // offsets 0, 0.5 and 1.0.
    m_offset = m_levelCount == 1 ? m_c0 : 0.0;
    return true;
}

bool HevKrSplitlineFunctional::Next() {
    ++m_levelIndex;
    // With c0 near zero all the levels would coincide, so the first one is enough.
    if (m_levelIndex >= m_levelCount || std::fabs(m_c0) <= 1e-6) {
        return false;
    }
    m_offset = m_levelIndex * m_c0;
    return true;
}

// ------------------------------------------------------------ inflections

HevKrCurvatureFunctional::HevKrCurvatureFunctional(int kind, const Krx3DVector& direction, double k0)
    : m_direction(direction), m_kind(kind), m_k0(k0), m_level(k0) {}

HevKrCurvatureFunctional::~HevKrCurvatureFunctional() = default;

bool HevKrCurvatureFunctional::GetExtra(double* extra) const {
    if (extra != nullptr) {
        *extra = std::fabs(m_lastValue);
    }
    return true;
}

void HevKrCurvatureFunctional::SetFace(HevKrTopFace* face) {
    // A different face object sharing the same implementation keeps the surface already fetched.
    if (face == m_face.Get() || (face != nullptr && m_face && m_face->HasSameImpl(face))) {
        return;
    }
    m_face = face;
    m_surface.Reset();
    if (m_face) {
        m_face->GetSurface(m_surface, false);
    }
}

double HevKrCurvatureFunctional::EvaluateAt(const Krx2DPoint& uv) {
    if (m_face && !m_surface) {
        m_face->GetSurface(m_surface, false);
    }
    if (!m_surface) {
        // A constant nonzero value keeps a face without a surface from producing a zero.
        m_lastValue = -1.0;
        return -1.0;
    }
    const double at[2] = {uv.GetX(), uv.GetY()};
    Krx2DDirection w(1.0, 0.0);
    if (m_kind == 5) {
        w = Krx2DDirection(0.0, 1.0);
    } else if (m_kind >= 0 && m_kind <= 3) {
        Krx3DPoint point;
        Krx3DVector normal;
        m_surface->EvaluatePointNormalTo(at, point, normal);
        // The cross product lies in the tangent plane and is perpendicular to the given direction;
        // curvature is measured along it. Kind 5 measures along v, and kinds outside 0 to 5, like
        // 4, along u.
        const Krx3DDirection tangent(m_direction.Cross(normal));
        m_surface->ParameterDirectionOfTangent(at, tangent, w);
    }
    const double kappa = m_surface->NormalCurvatureInDirection(at, w);
    m_lastValue = kappa - m_level;
    return m_lastValue;
}

bool HevKrCurvatureFunctional::Begin() {
    m_level = m_k0;
    m_levelIndex = 0;
    m_toggle = false;
    return true;
}

bool HevKrCurvatureFunctional::Next() {
    if (m_levelCount == 1) {
        ++m_levelIndex;
        // A single level yields k0 and then -k0; a flat k0 has no distinct opposite.
        if (m_levelIndex != 1 || std::fabs(m_k0) <= 1e-15) {
            return false;
        }
        m_level = -m_k0;
        return true;
    }
    // Each level is visited with both signs before the radius grows. With k0 0.1 and step 5 the
    // sequence is 0.1, -0.1, then 1/(5 + 10) = 0.0667, -0.0667, then 0.05. The step formula relies
    // on the level being negative when it is reached.
    if (!m_toggle) {
        m_level = -m_level;
        m_toggle = true;
        return true;
    }
    ++m_levelIndex;
    if (m_levelIndex >= m_levelCount) {
        m_toggle = false;
        return false;
    }
    // Back to the positive level of this pair, then one step of radius on.
    m_level = 1.0 / (m_levelStep - 1.0 / m_level);
    m_toggle = false;
    return true;
}

// Both signs of a pair report the same magnitude.
double HevKrCurvatureFunctional::GetLevelValue() const { return std::fabs(m_level); }

// ------------------------------------------------------------ reflections

HevKrReflectionFunctional::HevKrReflectionFunctional(const Krx3DVector& lineDirection,
                                                     const Krx3DPoint& firstLinePoint,
                                                     const Krx3DVector& offsetDirection, const Krx3DPoint& eye)
    : m_lineDirection(lineDirection), m_offsetDirection(offsetDirection), m_linePoint(firstLinePoint),
      m_firstLinePoint(firstLinePoint), m_eye(eye) {}

bool HevKrReflectionFunctional::GetExtra(double* extra) const {
    if (extra != nullptr) {
        *extra = m_rayParameter;
    }
    return m_valid;
}

double HevKrReflectionFunctional::Evaluate(const Krx3DPoint& point, const Krx3DVector& normal) {
    m_valid = false;
    m_rayParameter = 0.0;
    const Krx3DVector toEye = m_eye - point;
    // Mirrors the direction to the eye about the normal, which must have unit length for the
    // formula to hold.
    const Krx3DDirection mirrored(normal * (2.0 * toEye.Dot(normal)) - toEye);
    m_reflected = mirrored;
    const Krx3DVector toLine = m_linePoint - point;
    // This triple product vanishes when the mirrored ray and the line lie in one plane, so they
    // meet or are parallel.
    const double value = m_lineDirection.Cross(mirrored).Dot(toLine);
    if (std::fabs(value) < 1e-6) {
        const double e = mirrored.Dot(m_lineDirection);
        const double f = e * e - 1.0;
        // For unit directions f is zero when ray and line are parallel; the parameter then stays
        // 0.
        if (std::fabs(f) > 1e-24) {
            // Solves for the ray's closest approach to the line. If they are perpendicular (e = 0)
            // and toLine reaches 5 along the ray, this gives -5 / -1 = 5.
            m_rayParameter = (e * toLine.Dot(m_lineDirection) - toLine.Dot(mirrored)) / f;
        }
        // A negative parameter means the line is met behind the surface point, so that zero is no
        // reflection.
        m_valid = m_rayParameter >= 0.0;
    }
    return value;
}

bool HevKrReflectionFunctional::Begin() {
    m_lineIndex = 0;
    m_linePoint = m_firstLinePoint;
    return true;
}

bool HevKrReflectionFunctional::Next() {
    ++m_lineIndex;
    if (m_lineIndex >= m_levelCount) {
        return false;
    }
    // Computed from the first line each time, so rounding does not build up.
    m_linePoint = m_firstLinePoint + m_offsetDirection * (m_lineIndex * m_levelStep);
    return true;
}

bool HevKrReflectionFunctional::SelectLine(int index) {
    if (index >= m_levelCount) {
        return false;
    }
    // Storing the index lets Next continue from the selected line.
    m_lineIndex = index;
    m_linePoint = m_firstLinePoint + m_offsetDirection * (index * m_levelStep);
    return true;
}
