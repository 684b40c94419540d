// Stands in for the host SDK: implementation of opennurbs_curveonsurface.h.
#include "platform/host/geometry/opennurbs_curveonsurface.h"

#include <cmath>

// Represents a curve as a 2-D parameter curve m_c2 carried through a surface m_s, with an optional
// 3-D curve m_c3 that takes over evaluation when present. The object owns all three parts, copies
// them by duplication and deletes them itself. Domain changes and reversal go to both curves,
// because one parameter t must mean the same place on each.
ON_OBJECT_IMPLEMENT(ON_CurveOnSurface, ON_Curve)

ON_CurveOnSurface::ON_CurveOnSurface(const ON_CurveOnSurface& src) : ON_Curve(src) { *this = src; }

ON_CurveOnSurface& ON_CurveOnSurface::operator=(const ON_CurveOnSurface& src)
{
    // Without this test, self-assignment would delete the parts before duplicating them.
    if (this == &src) return *this;
    delete m_c2;
    delete m_c3;
    delete m_s;
    m_c2 = src.m_c2 ? src.m_c2->Duplicate() : nullptr;
    m_c3 = src.m_c3 ? src.m_c3->Duplicate() : nullptr;
    m_s = src.m_s ? src.m_s->Duplicate() : nullptr;
    return *this;
}

ON_CurveOnSurface::~ON_CurveOnSurface()
{
    delete m_c2;
    delete m_c3;
    delete m_s;
}

bool ON_CurveOnSurface::IsValid(ON_TextLog* text_log) const
{
    bool ok = m_c2 && m_s && m_c2->IsValid() && m_s->IsValid() && m_c2->Dimension() == 2;
    // The 3-D curve is optional, but its domain must equal that of m_c2 exactly.
    if (ok && m_c3) ok = m_c3->IsValid() && m_c3->Domain() == m_c2->Domain();
    if (!ok && text_log) text_log->Print("ON_CurveOnSurface: missing or invalid parts.\n");
    return ok;
}

bool ON_CurveOnSurface::SetDomain(double t0, double t1)
{
    if (!m_c2 || !m_c2->SetDomain(t0, t1)) return false;
    return !m_c3 || m_c3->SetDomain(t0, t1);
}

bool ON_CurveOnSurface::Reverse()
{
    if (!m_c2 || !m_c2->Reverse()) return false;
    return !m_c3 || m_c3->Reverse();
}

bool ON_CurveOnSurface::Evaluate(double t, int der_count, int v_stride, double* v, int side, int* hint) const
{
    if (!v || der_count < 0 || !std::isfinite(t) || !m_c2) return false;
    if (m_c3) return m_c3->Evaluate(t, der_count, v_stride, v, side, hint);
    // The chain rule below is written out to second order and the buffers are sized for that, so
    // higher derivatives need m_c3.
    if (!m_s || der_count > 2 || m_c2->Dimension() < 2) return false;
    const int dim = m_s->Dimension();
    if (v_stride < dim || dim > 3) return false;
    const int c2d = m_c2->Dimension();
    double uv[3 * 3];
    if (!m_c2->Evaluate(t, der_count, c2d, uv, side)) return false;
    // Holds S, Su, Sv, Suu, Suv and Svv in that order, dim values each.
    double s[6 * 3];
    if (!m_s->Evaluate(uv[0], uv[1], der_count, dim, s, side)) return false;
    // Chain rule: C' = Su u' + Sv v', C'' = Suu u'^2 + 2 Suv u' v' + Svv v'^2 + Su u'' + Sv v''.
    for (int c = 0; c < dim; ++c) {
        v[c] = s[c];
        if (der_count >= 1) {
            // For u = t, v = t * t at t = 1, du is 1 and dv is 2, so C' is Su + 2 Sv; ddv is 2 and
            // adds 2 Sv to C''.
            const double du = uv[c2d], dv = uv[c2d + 1];
            v[v_stride + c] = s[dim + c] * du + s[2 * dim + c] * dv;
            if (der_count >= 2) {
                const double ddu = uv[2 * c2d], ddv = uv[2 * c2d + 1];
                v[2 * v_stride + c] = s[3 * dim + c] * du * du + 2.0 * s[4 * dim + c] * du * dv +
                                      s[5 * dim + c] * dv * dv + s[dim + c] * ddu + s[2 * dim + c] * ddv;
            }
        }
    }
    return true;
}
