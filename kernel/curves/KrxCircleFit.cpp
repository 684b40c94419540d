// Fitting a circle or circular arc to a sequence of points: the chord fit
// (through the first and last point) and the algebraic least-squares fit.
#include "kernel/curves/KrxCircle.h"
#include "kernel/primitives/KrxVec3.h"

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/linalg/Krx2AxesArray.h"

#include <cmath>

namespace KrxCircleDetail {
// The fits below rely on x and y coming back as perpendicular unit vectors that span the plane
// across the normal, because they project onto them with plain dot products.
void FrameFromNormal(const double* normal, double* x, double* y);
void CoordinatesInAxes(const double* a, const double* b, const double* v, double& x, double& y);
}  // namespace KrxCircleDetail

namespace {

const double kTwoPi = 2.0 * M_PI;

// Eigenvalues (decreasing) and eigenvectors (columns of v) of a symmetric
// 3 x 3 matrix by cyclic Jacobi rotations.
void SymmetricEigen3(double a[3][3], double values[3], double v[3][3]) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) v[i][j] = i == j ? 1.0 : 0.0;
    for (int sweep = 0; sweep < 50; ++sweep) {
        const double off = a[0][1] * a[0][1] + a[0][2] * a[0][2] + a[1][2] * a[1][2];
        // Stops once the off-diagonal entries are negligible; the sweep limit bounds the work if
        // they never get there, for instance with non-finite input.
        if (off < 1e-30) break;
        for (int p = 0; p < 2; ++p) {
            for (int q = p + 1; q < 3; ++q) {
                // An entry that is already zero needs no rotation and would be divided by on the
                // next line.
                if (std::fabs(a[p][q]) < 1e-300) continue;
                const double theta = (a[q][q] - a[p][p]) / (2.0 * a[p][q]);
                // Takes the smaller of the two possible tangents, so a rotation turns by at most
                // 45 degrees. For the block 2, 1, 1, 2 theta is 0, t is 1, and the diagonal
                // becomes 1 and 3.
                const double t = (theta >= 0.0 ? 1.0 : -1.0) / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
                const double c = 1.0 / std::sqrt(t * t + 1.0), s = t * c;
                for (int k = 0; k < 3; ++k) {
                    const double akp = a[k][p], akq = a[k][q];
                    a[k][p] = c * akp - s * akq;
                    a[k][q] = s * akp + c * akq;
                }
                for (int k = 0; k < 3; ++k) {
                    const double apk = a[p][k], aqk = a[q][k];
                    a[p][k] = c * apk - s * aqk;
                    a[q][k] = s * apk + c * aqk;
                }
                for (int k = 0; k < 3; ++k) {
                    const double vkp = v[k][p], vkq = v[k][q];
                    v[k][p] = c * vkp - s * vkq;
                    v[k][q] = s * vkp + c * vkq;
                }
            }
        }
    }
    int order[3] = {0, 1, 2};
    for (int i = 0; i < 3; ++i)
        for (int j = i + 1; j < 3; ++j)
            if (a[order[j]][order[j]] > a[order[i]][order[i]]) std::swap(order[i], order[j]);
    double vv[3][3];
    for (int j = 0; j < 3; ++j) {
        values[j] = a[order[j]][order[j]];
        for (int i = 0; i < 3; ++i) vv[i][j] = v[i][order[j]];
    }
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) v[i][j] = vv[i][j];
}

}  // namespace

// Room for two plane coordinates per point. Three doubles per point are allocated, so a buffer
// made for 10 points holds 30 and serves up to 15 before it is replaced. Earlier contents are not
// carried over, and a pointer from a previous call must not be used after a larger request.
double* KrxCircle::EnsureWorkBuffer(int count) {
    if (m_workBufferCapacity < 2 * count) {
        delete[] m_workBuffer;
        m_workBuffer = new double[3 * count];
        m_workBufferCapacity = 3 * count;
    }
    return m_workBuffer;
}

// Both branches leave a centre, a radius and two in-plane axes; the common tail then turns the
// axes so that the arc starts at angle 0 and runs through the points in their order. Members are
// overwritten along the way, so after a false return the circle no longer holds its former
// geometry; the SetFromPoints overloads record the result in m_valid.
bool KrxCircle::FitToPoints(const double* points, int n, bool leastSquares, bool closed, const double* normal) {
    if (n < 3 || !points) return false;
    if (leastSquares) {
        double centroid[3] = {0.0, 0.0, 0.0};
        for (int i = 0; i < n; ++i)
            for (int k = 0; k < 3; ++k) centroid[k] += points[3 * i + k];
        for (int k = 0; k < 3; ++k) centroid[k] /= n;
        if (normal) {
            if (Vec3Length(normal) < 1e-12) return false;
            // FitAlgebraic needs the centroid as provisional centre, since its equations leave out
            // the sums of x and y.
            for (int k = 0; k < 3; ++k) m_center[k] = centroid[k];
            KrxCircleDetail::FrameFromNormal(normal, m_xAxis, m_yAxis);
        } else {
            double scatter[3][3] = {};
            for (int i = 0; i < n; ++i) {
                double d[3];
                for (int k = 0; k < 3; ++k) d[k] = points[3 * i + k] - centroid[k];
                // Dividing by n makes the eigenvalues mean squared spreads, so the size limit
                // below does not depend on the number of points.
                for (int r = 0; r < 3; ++r)
                    for (int c = 0; c < 3; ++c) scatter[r][c] += d[r] * d[c] / n;
            }
            double values[3], vectors[3][3];
            SymmetricEigen3(scatter, values, vectors);
            if (!std::isfinite(values[0]) || 2.0 * values[0] < 0.001) return false;
            m_workMatrix.Resize(3, 3, false);
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c) m_workMatrix.Set(r, c, vectors[r][c]);
            for (int k = 0; k < 3; ++k) {
                m_center[k] = centroid[k];
                m_xAxis[k] = vectors[k][0];
                m_yAxis[k] = vectors[k][1];
            }
        }
        if (!FitAlgebraic(points, n)) return false;
    } else {
        // The order matters: the bisector step reads the chord midpoint and the axes that the
        // plane step stores in the members.
        if (!FitPlaneToChord(points, n, normal)) return false;
        if (!FitCenterOnBisector(points, n)) return false;
    }
    if (2.0 * m_radius < 0.001) return false;

    // The first point off the centre becomes angle 0.
    int reference = -1;
    for (int i = 0; i < n && reference < 0; ++i) {
        double v[3];
        for (int k = 0; k < 3; ++k) v[k] = points[3 * i + k] - m_center[k];
        double g, f;
        KrxCircleDetail::CoordinatesInAxes(m_xAxis, m_yAxis, v, g, f);
        const double e = std::sqrt(g * g + f * f);
        if (e * m_radius > 1e-8) {
            reference = i;
            double x[3], y[3];
            // g / e and f / e are the cosine and sine of the point's angle, so this turns the
            // frame until x points at it. With g = 0 and f = 2 the new x is the old y, and the new
            // y is the old x negated.
            for (int k = 0; k < 3; ++k) {
                x[k] = (g / e) * m_xAxis[k] + (f / e) * m_yAxis[k];
                y[k] = -(f / e) * m_xAxis[k] + (g / e) * m_yAxis[k];
            }
            for (int k = 0; k < 3; ++k) {
                m_xAxis[k] = x[k];
                m_yAxis[k] = y[k];
            }
        }
    }
    if (reference < 0) return false;

    // Angles under the plain open state [0, 2 pi).
    m_parameterScale = m_radius;
    // ClosestAngleOfPoint works on the circle's own range, so the full open turn must be in place
    // before the loops below ask for angles.
    m_startAngle = 0.0;
    m_parameterOffset = 0.0;
    m_endAngle = kTwoPi;
    m_extrapolate = false;
    m_closed = false;
    DropKnotVector();
    int hIndex = -1;
    double h = 0.0;
    for (int i = reference + 1; i < n; ++i) {
        bool inRange, offCenter;
        const double a = ClosestAngleOfPoint(points + 3 * i, inRange, offCenter);
        if (offCenter) {
            hIndex = i;
            h = a;
            break;
        }
    }
    if (hIndex < 0) return false;
    double l = h;
    for (int i = n - 1; i > hIndex; --i) {
        bool inRange, offCenter;
        const double a = ClosestAngleOfPoint(points + 3 * i, inRange, offCenter);
        if (offCenter) {
            l = a;
            break;
        }
    }
    m_closed = closed;
    // A first angle h above the last angle l means the points run against the frame. Mirroring y
    // turns angle a into 2 pi - a: points at 0, 270 and 180 degrees become 0, 90 and 180, and the
    // arc ends at pi. A given normal therefore fixes the plane but not the direction of travel.
    if (h > l) {
        for (int k = 0; k < 3; ++k) m_yAxis[k] = -m_yAxis[k];
        m_endAngle = closed ? kTwoPi : kTwoPi - l;
    } else {
        m_endAngle = closed ? kTwoPi : l;
    }
    return m_endAngle * m_radius > 0.001;
}

// Puts the provisional centre at the chord midpoint and x along the chord, then finds y. Without a
// normal, y is the direction across the chord whose plane passes closest to the inner points.
bool KrxCircle::FitPlaneToChord(const double* points, int n, const double* normal) {
    if (n <= 2) return false;
    const double* p0 = points;
    const double* pn = points + 3 * (n - 1);
    double chord[3] = {pn[0] - p0[0], pn[1] - p0[1], pn[2] - p0[2]};
    const double c = Vec3Length(chord);
    if (c < 0.001) return false;
    for (int k = 0; k < 3; ++k) {
        m_xAxis[k] = chord[k] / c;
        m_center[k] = p0[k] + 0.5 * c * m_xAxis[k];
    }
    if (normal) {
        double y[3];
        // The cross product drops any part of the normal along the chord, so the plane contains
        // both end points. For a normal parallel to the chord y stays almost zero.
        Vec3Cross(normal, m_xAxis, y);
        const double len = Vec3Length(y);
        for (int k = 0; k < 3; ++k) m_yAxis[k] = len >= 1e-12 ? y[k] / len : y[k];
        return true;
    }
    double* uv = EnsureWorkBuffer(n);
    double a[3], b[3];
    KrxCircleDetail::FrameFromNormal(m_xAxis, a, b);
    double su = 0.0, sv = 0.0;
    for (int i = 0; i < n; ++i) {
        double d[3];
        for (int k = 0; k < 3; ++k) d[k] = points[3 * i + k] - m_center[k];
        uv[2 * i] = Vec3Dot(a, d);
        uv[2 * i + 1] = Vec3Dot(b, d);
        su += uv[2 * i];
        sv += uv[2 * i + 1];
    }
    // Principal direction of the plane coordinates (about their mean).
    su /= n;
    sv /= n;
    double cuu = 0.0, cuv = 0.0, cvv = 0.0;
    for (int i = 0; i < n; ++i) {
        const double du = uv[2 * i] - su, dv = uv[2 * i + 1] - sv;
        cuu += du * du;
        cuv += du * dv;
        cvv += dv * dv;
    }
    // Closed-form starting angle for the search below; with cuu = cvv and a positive cuv it gives
    // 45 degrees.
    const double angle = 0.5 * std::atan2(2.0 * cuv, cuu - cvv);
    double e = std::cos(angle), f = std::sin(angle);
    m_workMatrix.Resize(2, 2, false);
    m_workMatrix.Set(0, 0, e);
    m_workMatrix.Set(1, 0, f);
    m_workMatrix.Set(0, 1, -f);
    m_workMatrix.Set(1, 1, e);

    // Sum of squared distances of the inner points from the plane through the chord; the two end
    // points lie on the chord and add nothing.
    auto heights = [&](double ee, double ff) {
        double sum = 0.0;
        for (int i = 1; i < n - 1; ++i) {
            const double h = ff * uv[2 * i] - ee * uv[2 * i + 1];
            sum += h * h;
        }
        return sum;
    };
    double F = heights(e, f);
    for (int round = 0; round < 7 && std::fabs(F) >= 1e-8; ++round) {
        double G = 0.0, H = 0.0;
        for (int i = 1; i < n - 1; ++i) {
            const double u = uv[2 * i], v = uv[2 * i + 1];
            const double along = e * u + f * v;
            G += along * along;
            H += (f * u - e * v) * along;
        }
        if (std::fabs(H) < 1e-8) break;
        // Turning the direction changes F with slope 2H and curvature 2(G - F), so -H / (G - F) is
        // the Newton step. When G is not above 2F that divisor may be small or negative, and G / 2
        // keeps it positive so that the step goes downhill.
        const double D = G > 2.0 * F ? G - F : G / 2.0;
        double tau = -H / D;
        double ce = e, cf = f, cF = F;
        for (int trial = 0; trial < 5; ++trial) {
            // tau is the tangent of the turn, and w the square of its sine; tau = 1 gives w = 0.5,
            // a turn of 45 degrees.
            const double w = tau * tau / (tau * tau + 1.0);
            const double co = std::sqrt(1.0 - w);
            const double si = tau > 0.0 ? std::sqrt(w) : -std::sqrt(w);
            ce = co * e - si * f;
            cf = co * f + si * e;
            cF = heights(ce, cf);
            // tau * H is negative, so this asks for a real decrease of F before accepting the
            // step; otherwise the step is halved.
            if (cF < F + 0.1 * tau * H) break;
            tau *= 0.5;
        }
        e = ce;
        f = cf;
        F = cF;
    }
    for (int k = 0; k < 3; ++k) m_yAxis[k] = e * a[k] + f * b[k];
    return true;
}

// Slides the centre by h along y, which keeps both end points at equal distance. A point (x, y) is
// on the circle when x * x + y * y - d * d = 2 h y, and h is the least-squares solution over the
// inner points. With half chord d = 2 and one inner point (0, 1), S = 3, T = 1, h = -1.5 and the
// radius is 2.5.
bool KrxCircle::FitCenterOnBisector(const double* points, int n) {
    if (n <= 2) return false;
    double v0[3];
    for (int k = 0; k < 3; ++k) v0[k] = points[k] - m_center[k];
    const double d = Vec3Dot(m_xAxis, v0);
    double S = 0.0, T = 0.0;
    for (int i = 1; i < n - 1; ++i) {
        double v[3];
        for (int k = 0; k < 3; ++k) v[k] = points[3 * i + k] - m_center[k];
        const double x = Vec3Dot(m_xAxis, v), y = Vec3Dot(m_yAxis, v);
        S += (d * d - x * x - y * y) * y;
        T += y * y;
    }
    // Inner points on the chord line leave h undetermined.
    if (T < 1e-12) return false;
    const double h = -S / (2.0 * T);
    for (int k = 0; k < 3; ++k) m_center[k] += h * m_yAxis[k];
    m_radius = std::sqrt(h * h + d * d);
    return true;
}

// Solves two linear equations for the centre in plane coordinates about the centroid. For (-1,
// -1), (2, -1) and (-1, 2), sxx = syy = 6, sxy = -3 and sx3 = sy3 = 3, so D = 27 and the centre is
// (0.5, 0.5).
bool KrxCircle::FitAlgebraic(const double* points, int n) {
    if (n <= 2) return false;
    double* xy = EnsureWorkBuffer(n);
    double sxx = 0.0, syy = 0.0, sxy = 0.0, sx3 = 0.0, sy3 = 0.0;
    for (int i = 0; i < n; ++i) {
        double v[3];
        for (int k = 0; k < 3; ++k) v[k] = points[3 * i + k] - m_center[k];
        const double x = Vec3Dot(m_xAxis, v), y = Vec3Dot(m_yAxis, v);
        xy[2 * i] = x;
        xy[2 * i + 1] = y;
        sxx += x * x;
        syy += y * y;
        sxy += x * y;
        sx3 += (x * x + y * y) * x;
        sy3 += (x * x + y * y) * y;
    }
    const double D = sxx * syy - sxy * sxy;
    // Both sides grow with the fourth power of the size, so this test for nearly collinear points
    // does not depend on the units.
    if ((syy * syy + sxy * sxy + sxx * sxx) * 1e-12 > std::fabs(D)) return false;
    const double xc = (syy * sx3 - sxy * sy3) / (2.0 * D);
    const double yc = (sxx * sy3 - sxy * sx3) / (2.0 * D);
    for (int k = 0; k < 3; ++k) m_center[k] += xc * m_xAxis[k] + yc * m_yAxis[k];
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
        const double dx = xy[2 * i] - xc, dy = xy[2 * i + 1] - yc;
        sum += std::sqrt(dx * dx + dy * dy);
    }
    // The radius is the mean distance from the points to the fitted centre.
    m_radius = sum / n;
    return true;
}

void KrxCircle::SetFromPoints(const std::vector<double>& points, bool leastSquares, bool closed,
                              const double* normal) {
    // The division drops an incomplete last point: 10 values count as 3 points. Fewer than 3
    // points make the circle invalid.
    m_valid = FitToPoints(points.data(), static_cast<int>(points.size() / 3), leastSquares, closed, normal);
}

void KrxCircle::SetFromPoints(const Krx2AxesArray& points, bool leastSquares, bool closed, const double* normal) {
    // FitToPoints steps through the data three doubles at a time, so another column count would
    // mix up coordinates; the circle is marked invalid and its geometry left alone.
    if (points.GetColumnCount() != 3) {
        m_valid = false;
        return;
    }
    m_valid = FitToPoints(points.GetData(), points.GetRowCount(), leastSquares, closed, normal);
}

void KrxCircle::SetFromPoints(const double* points, int count, bool leastSquares, bool closed,
                              const double* normal) {
    m_valid = FitToPoints(points, count, leastSquares, closed, normal);
}
