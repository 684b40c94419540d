/*
 * Represents a circle or arc by centre, radius, two axes and an angle range, with a linear map
 * from the curve parameter to the angle: theta = (t - offset) / scale + start angle. Constructors
 * and setters fill this state, evaluation applies the map and then the axes, and finding the
 * parameter of a point goes the same way back. The polygon methods evaluate both ends and the
 * start tangent and leave the inner control points to the arc approximations. A knot vector is
 * built on first request and kept, so code that changes the parameter range has to drop it.
 */
#include "kernel/curves/KrxCircle.h"
#include "kernel/primitives/KrxVec3.h"

#include "framework/HevKrException.h"
#include "kernel/curves/KrxArcApproximation.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/linalg/Krx2AxesArray.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "kernel/primitives/HevKrTmpDataElement.h"
#include "kernel/primitives/Krx3x3Matrix.h"

#include <algorithm>
#include <cmath>

namespace {

const double kTwoPi = 2.0 * M_PI;

// The order-6 polygon is asked only for spans it can follow; a span that is
// not a number (angles from a failed computation) is refused like a wide one,
// so no polygon of NaN is handed out as a success.
bool Order6SpanAccepted(double span) { return span <= 5.236; }

}  // namespace

namespace KrxCircleDetail {

// Right-handed orthonormal x, y with x cross y along n (n not normalised).
void FrameFromNormal(const double* normal, double* x, double* y) {
    double n[3] = {normal[0], normal[1], normal[2]};
    Vec3Normalize(n);
    double e[3] = {0.0, 0.0, 0.0};
    // Crosses n with the coordinate axis it leans towards least, so the product stays well away
    // from zero (its length is at least 0.816). For the normal (0, 0, 5) that axis is (1, 0, 0),
    // which gives x = (0, -1, 0) and y = (1, 0, 0).
    int k = 0;
    for (int i = 1; i < 3; ++i)
        if (std::fabs(n[i]) < std::fabs(n[k])) k = i;
    e[k] = 1.0;
    Vec3Cross(e, n, x);  // orthogonal to n
    Vec3Normalize(x);
    Vec3Cross(n, x, y);
}

// Least-squares coordinates of v in the pair (a, b).
void CoordinatesInAxes(const double* a, const double* b, const double* v, double& x, double& y) {
    // Normal equations of x a + y b = v, solved by Cramer's rule, so the axes need be neither unit
    // nor perpendicular. With a = (2, 0, 0), b = (0, 1, 0) and v = (4, 3, 7) the result is x = 2,
    // y = 3; the part out of the plane drops out.
    const double aa = Vec3Dot(a, a), ab = Vec3Dot(a, b), bb = Vec3Dot(b, b);
    const double av = Vec3Dot(a, v), bv = Vec3Dot(b, v);
    const double det = aa * bb - ab * ab;
    // Parallel or zero axes: only a is used, and a zero a gives 0.
    if (std::fabs(det) < 1e-30) {
        x = aa > 0.0 ? av / aa : 0.0;
        y = 0.0;
        return;
    }
    x = (bb * av - ab * bv) / det;
    y = (aa * bv - ab * av) / det;
}

}  // namespace KrxCircleDetail

KrxCircle::KrxCircle() : m_endAngle(kTwoPi) {}

// The knot vector and the work buffer are not copied: the destructor deletes both, so a shared
// pointer would be freed twice. The copy builds its own knot vector when asked for it.
KrxCircle::KrxCircle(const KrxCircle& other)
    : KrxCurve(other),
      m_endAngle(other.m_endAngle),
      m_startAngle(other.m_startAngle),
      m_radius(other.m_radius),
      m_parameterOffset(other.m_parameterOffset),
      m_parameterScale(other.m_parameterScale),
      m_extrapolate(other.m_extrapolate),
      m_valid(other.m_valid),
      m_closed(other.m_closed) {
    for (int i = 0; i < 3; ++i) {
        m_center[i] = other.m_center[i];
        m_xAxis[i] = other.m_xAxis[i];
        m_yAxis[i] = other.m_yAxis[i];
    }
}

KrxCircle::KrxCircle(const std::vector<double>& points, bool leastSquares, bool closed, const double* normal)
    : KrxCircle() {
    SetFromPoints(points, leastSquares, closed, normal);
}

KrxCircle::KrxCircle(const Krx2AxesArray& points, bool leastSquares, bool closed, const double* normal)
    : KrxCircle() {
    SetFromPoints(points, leastSquares, closed, normal);
}

KrxCircle::KrxCircle(const double* points, int count, bool leastSquares, bool closed, const double* normal)
    : KrxCircle() {
    SetFromPoints(points, count, leastSquares, closed, normal);
}

KrxCircle::KrxCircle(const double* center, double radius, const double* xDirection, const double* yDirection,
                     bool angleParametrization, double startAngle, double endAngle)
    : m_endAngle(endAngle), m_startAngle(startAngle), m_radius(radius) {
    for (int i = 0; i < 3; ++i) m_center[i] = center[i];
    m_closed = endAngle - startAngle >= kTwoPi;
    m_extrapolate = false;
    // The parameter is either the angle itself or the arc length radius * angle. With radius 2 and
    // start angle 1 by arc length, t = 4 maps to (4 - 2) / 2 + 1 = 2.
    if (angleParametrization) {
        m_parameterScale = 1.0;
        m_parameterOffset = startAngle;
    } else {
        m_parameterScale = radius;
        m_parameterOffset = startAngle * radius;
    }
    double x[3] = {xDirection[0], xDirection[1], xDirection[2]};
    if (Vec3Normalize(x)) {
        for (int i = 0; i < 3; ++i) m_xAxis[i] = x[i];
    }
    // Takes the part along the x axis out of yDirection, so m_xAxis has to be final by now. If
    // nothing is left, the two directions are parallel and the circle is marked invalid.
    const double k = Vec3Dot(yDirection, m_xAxis);
    double y[3];
    for (int i = 0; i < 3; ++i) y[i] = yDirection[i] - k * m_xAxis[i];
    m_valid = Vec3Normalize(y);
    for (int i = 0; i < 3; ++i) m_yAxis[i] = y[i];
}

KrxCircle::KrxCircle(const double* center, double radius, const double* normal, bool angleParametrization)
    : m_endAngle(kTwoPi), m_radius(radius) {
    for (int i = 0; i < 3; ++i) m_center[i] = center[i];
    m_parameterScale = angleParametrization ? 1.0 : radius;
    // With a normal shorter than 1e-12 the axes keep their defaults. Otherwise FrameFromNormal,
    // not the caller, decides where angle zero lies.
    m_valid = Vec3Length(normal) >= 1e-12;
    if (m_valid) KrxCircleDetail::FrameFromNormal(normal, m_xAxis, m_yAxis);
}

KrxCircle::KrxCircle(const double* p, const double* q, const double* r, bool closed) : m_endAngle(kTwoPi) {
    SetThroughThreePoints(p, q, r, closed);
}

KrxCircle::~KrxCircle() {
    delete[] m_workBuffer;
    delete m_knotVector;
}

HevKrRefPtr<KrxCircle> MakeKrxCircle() { return HevKrMakeRef<KrxCircle>(); }

// ---------------------------------------------------------------- evaluation

void KrxCircle::EvaluateAtAngle(double theta, double* point, double* d1, double* d2, double* d3) const {
    const double c = m_radius * std::cos(theta);
    const double s = m_radius * std::sin(theta);
    for (int i = 0; i < 3; ++i) point[i] = m_center[i] + c * m_xAxis[i] + s * m_yAxis[i];
    // The derivative pointers are served in order: the first null one ends the call, so d2 without
    // d1 stays unwritten.
    if (!d1) return;
    for (int i = 0; i < 3; ++i) d1[i] = -s * m_xAxis[i] + c * m_yAxis[i];
    if (!d2) return;
    for (int i = 0; i < 3; ++i) d2[i] = -(c * m_xAxis[i] + s * m_yAxis[i]);
    if (!d3) return;
    // Differentiating twice by the angle reverses the vector, so the third derivative is minus the
    // first.
    for (int i = 0; i < 3; ++i) d3[i] = -d1[i];
}

void KrxCircle::Evaluate(double t, double* point, double* d1, double* d2, double* d3) const {
    const double theta = (t - m_parameterOffset) / m_parameterScale + m_startAngle;
    EvaluateAtAngle(theta, point, d1, d2, d3);
    // Chain rule: each order of derivative takes one more factor 1 / scale. For radius 2 by arc
    // length, d1 has length 2 / 2 = 1 and d2 has 2 / 4 = 0.5, the curvature.
    if (m_parameterScale != 1.0 && d1) {
        const double k = 1.0 / m_parameterScale;
        for (int i = 0; i < 3; ++i) d1[i] *= k;
        if (d2) {
            for (int i = 0; i < 3; ++i) d2[i] *= k * k;
            if (d3) {
                for (int i = 0; i < 3; ++i) d3[i] *= k * k * k;
            }
        }
    }
}

// The circle owns the result. The pointer is dead after the next DropKnotVector, so it must not be
// kept across a call that changes angles, radius or parametrisation.
KrxKnotVector* KrxCircle::GetKnotVector() {
    if (!m_knotVector) m_knotVector = new KrxKnotVector(2, GetStartParameter(), GetEndParameter(), 0.001);
    return m_knotVector;
}

// Needed wherever the parameter range may change; moving or turning the circle leaves the
// parameters, and so the kept vector, as they are.
void KrxCircle::DropKnotVector() {
    delete m_knotVector;
    m_knotVector = nullptr;
}

KrxCurve*& KrxCircle::Clone(KrxCurve*& out) const {
    out = new KrxCircle(*this);
    return out;
}

// Refits the arc through its end, middle and start points, which are therefore evaluated before
// the fit overwrites the members. A successful fit leaves the arc parametrised by arc length from
// 0, whatever it was before.
void KrxCircle::Reverse() {
    double start[3], middle[3], end[3];
    const double a = GetStartParameter(), b = GetEndParameter();
    Evaluate(a, start);
    Evaluate(0.5 * (a + b), middle);
    Evaluate(b, end);
    FitThroughThreePoints(end, middle, start, false);
}

void KrxCircle::Transform(const Krx3x3Matrix& matrix, const Krx3DVector& translation) {
    double c[3];
    matrix.Multiply(m_center, c);
    for (int i = 0; i < 3; ++i) m_center[i] = c[i] + translation[i];
    // The axes are directions, so they take the matrix but not the translation. m_radius is not
    // touched: a scale in the matrix ends up in the length of the axes, which evaluation
    // multiplies in.
    double x[3], y[3];
    matrix.Multiply(m_xAxis, x);
    matrix.Multiply(m_yAxis, y);
    for (int i = 0; i < 3; ++i) {
        m_xAxis[i] = x[i];
        m_yAxis[i] = y[i];
    }
}

void KrxCircle::Translate(const Krx3DVector& vector) {
    for (int i = 0; i < 3; ++i) m_center[i] += vector[i];
}

void KrxCircle::DisplayTmp(int curveColour, int, int, int level, bool notify, bool, int, bool label) {
    HevKrTmpDataContainer* container = HevKrTmpDataContainer::GetInstance();
    if (curveColour >= 0) {
        KrxKnotVector knots(*GetKnotVector());
        std::vector<double> samples;
        knots.GetSampleParameters(samples, level, true, 0, 0);
        std::vector<double> coordinates;
        coordinates.reserve(samples.size() * 3);
        for (double t : samples) {
            double p[3];
            Evaluate(t, p);
            coordinates.insert(coordinates.end(), p, p + 3);
        }
        const size_t n = samples.size();
        Krx3DPoint labelPoint;
        // The label sits a quarter of the way through the samples, for 40 samples at index 10, and
        // not on an end.
        if (n > 0) labelPoint = Krx3DPoint(&coordinates[3 * (n / 4)]);
        if (label) labelPoint.ShowTmpInteger(0, curveColour);
        if (n > 0 && container) {
            auto polyline = HevKrMakeRef<HevKrTmpDataPolyLine>(coordinates, 0, 0, 1.0);
            polyline->color = curveColour;
            container->AddElement(polyline);
        }
    }
    // Also done for a negative curveColour, where nothing has been drawn.
    if (notify && container) container->NotifyModified();
}

// ---------------------------------------------------------------- access

void KrxCircle::GetCenter(double* out) const {
    for (int i = 0; i < 3; ++i) out[i] = m_center[i];
}

void KrxCircle::SetCenter(const double* point) {
    for (int i = 0; i < 3; ++i) m_center[i] = point[i];
}

// Each of the three outputs may be null. The normal is the plain cross product, so it has unit
// length only while the axes are unit and perpendicular.
void KrxCircle::GetAxes(double* x, double* y, double* normal) const {
    for (int i = 0; i < 3; ++i) {
        if (x) x[i] = m_xAxis[i];
        if (y) y[i] = m_yAxis[i];
    }
    if (normal) Vec3Cross(m_xAxis, m_yAxis, normal);
}

// Both angles are shifted by the same whole turns, which leaves the span alone and brings the end
// to at most 2 pi. a = 7 and b = 8 become 0.717 and 1.717.
void KrxCircle::SetAngles(double a, double b) {
    DropKnotVector();
    m_startAngle = a;
    m_endAngle = b;
    // Compares the arguments, not the shifted members, whose difference may have been rounded.
    m_closed = (b - a == kTwoPi);
    while (m_startAngle <= -kTwoPi) {
        m_startAngle += kTwoPi;
        m_endAngle += kTwoPi;
    }
    while (m_endAngle > kTwoPi) {
        m_startAngle -= kTwoPi;
        m_endAngle -= kTwoPi;
    }
    // Moves the offset by the turns taken off, in parameter units: by 6.283 in the example of 7
    // and 8 at scale 1.
    m_parameterOffset += (a - m_startAngle) * m_parameterScale;
}

void KrxCircle::SetFullAngles() {
    DropKnotVector();
    m_startAngle = 0.0;
    m_endAngle = kTwoPi;
}

// Maps a to the start angle and b to the end angle; the two angles must differ, as their
// difference is the divisor. A quarter circle with the range 0 to 1 gets the scale 0.6366, so t =
// 0.5 lies 0.5 / 0.6366 = 0.785 past the start.
void KrxCircle::SetParameterRange(double a, double b) {
    DropKnotVector();
    m_parameterOffset = a;
    m_parameterScale = (b - a) / (m_endAngle - m_startAngle);
}

void KrxCircle::SetRadius(double r) {
    DropKnotVector();
    // Divides by the old radius, which must not be zero, so this has to run before m_radius
    // changes.
    m_parameterOffset = m_parameterOffset / m_radius * r;
    m_radius = r;
}

void KrxCircle::SetAngleParametrization(bool byAngle) {
    DropKnotVector();
    if (byAngle) {
        m_parameterOffset = m_startAngle;
        m_parameterScale = 1.0;
    } else {
        m_parameterScale = m_radius;
        m_parameterOffset = m_startAngle * m_radius;
    }
}

// The centre and the angles keep their values, so the arc turns about its centre.
void KrxCircle::RotateAxes(const Krx3x3Matrix& matrix) {
    double x[3], y[3];
    matrix.Multiply(m_xAxis, x);
    matrix.Multiply(m_yAxis, y);
    for (int i = 0; i < 3; ++i) {
        m_xAxis[i] = x[i];
        m_yAxis[i] = y[i];
    }
}

// s gives the radius and the zero angle, d only the direction of the end angle. The checks come
// before the first member is written, so a throw or a false leaves the circle as it was. The arc
// takes the short way round, below pi, because its normal is built from s and d themselves.
bool KrxCircle::SetFromCenterAndPoints(const double* c, const double* s, const double* d) {
    double x[3] = {s[0] - c[0], s[1] - c[1], s[2] - c[2]};
    const double r = Vec3Length(x);
    if (r < 1e-15) throw HevKrException();
    double w[3] = {d[0] - c[0], d[1] - c[1], d[2] - c[2]};
    Vec3Normalize(w);
    double xs[3] = {x[0] / r, x[1] / r, x[2] / r};
    double n[3];
    Vec3Cross(xs, w, n);
    const double nl = Vec3Length(n);
    // nl is the sine between the two directions; at zero they lie on one line and define no plane.
    if (nl < 1e-15) return false;
    DropKnotVector();
    for (int i = 0; i < 3; ++i) {
        m_center[i] = c[i];
        m_xAxis[i] = xs[i];
    }
    m_radius = r;
    // n cross x turns from s towards d, which makes the end angle positive.
    Vec3Cross(n, m_xAxis, m_yAxis);
    Vec3Normalize(m_yAxis);
    const double b = Vec3Dot(m_xAxis, w);
    // acos loses accuracy near 0 and pi, so there the angle comes from the sine. 30 degrees has nl
    // = 0.5 and asin gives 0.5236; 150 degrees has the same nl and gives pi - 0.5236 = 2.618. min
    // keeps a sine rounded above 1 from turning into NaN.
    if (b > 0.7) {
        m_endAngle = std::asin(std::min(1.0, nl));
    } else if (b < -0.7) {
        m_endAngle = M_PI - std::asin(std::min(1.0, nl));
    } else {
        m_endAngle = std::acos(b);
    }
    m_startAngle = 0.0;
    m_parameterScale = 1.0;
    m_closed = false;
    m_extrapolate = false;
    return true;
}

// ---------------------------------------------------------------- three points

bool KrxCircle::FitThroughThreePoints(const double* p, const double* q, const double* r, bool closed) {
    // Finds the centre as the common point of three planes. If p and r are closer than 0.001, a
    // leg is shorter than 1e-4 or the legs are almost in line, the result is false and centre,
    // radius and angles stay unchanged. For (1, 0, 0), (0, 1, 0), (-1, 0, 0) the normal is (0, 0,
    // 1), the centre the origin, the radius 1 and the end angle of the open arc pi.
    double pr[3] = {r[0] - p[0], r[1] - p[1], r[2] - p[2]};
    if (Vec3Dot(pr, pr) < 1e-6) return false;
    double u1[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]};
    double u2[3] = {r[0] - q[0], r[1] - q[1], r[2] - q[2]};
    const double l1 = Vec3Length(u1), l2 = Vec3Length(u2);
    if (l1 < 1e-4 || l2 < 1e-4) return false;
    for (int i = 0; i < 3; ++i) {
        u1[i] /= l1;
        u2[i] /= l2;
    }
    double n[3];
    Vec3Cross(u1, u2, n);
    if (Vec3Length(n) < 1e-8) return false;
    Vec3Normalize(n);
    m_workMatrix.Resize(3, 3, false);
    double mpq[3], mqr[3];
    for (int i = 0; i < 3; ++i) {
        mpq[i] = 0.5 * (p[i] + q[i]);
        mqr[i] = 0.5 * (q[i] + r[i]);
    }
    // Three plane equations: the two bisector planes and the circle's plane.
    double a[3][4] = {{u1[0], u1[1], u1[2], Vec3Dot(u1, mpq)},
                      {u2[0], u2[1], u2[2], Vec3Dot(u2, mqr)},
                      {n[0], n[1], n[2], Vec3Dot(n, mqr)}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m_workMatrix.Set(i, j, a[i][j]);
    // Gaussian elimination with partial pivoting.
    for (int col = 0; col < 3; ++col) {
        int piv = col;
        for (int i = col + 1; i < 3; ++i)
            if (std::fabs(a[i][col]) > std::fabs(a[piv][col])) piv = i;
        // Back substitution divides by these pivots, so a vanishing one ends the fit.
        if (std::fabs(a[piv][col]) < 1e-14) return false;
        if (piv != col)
            for (int j = 0; j < 4; ++j) std::swap(a[piv][j], a[col][j]);
        for (int i = col + 1; i < 3; ++i) {
            const double f = a[i][col] / a[col][col];
            for (int j = col; j < 4; ++j) a[i][j] -= f * a[col][j];
        }
    }
    double c[3];
    for (int i = 2; i >= 0; --i) {
        double s = a[i][3];
        for (int j = i + 1; j < 3; ++j) s -= a[i][j] * c[j];
        c[i] = s / a[i][i];
    }
    // Comparisons with NaN are false, so NaN coordinates pass the tests above and are caught here,
    // before any geometry is overwritten.
    if (!std::isfinite(c[0]) || !std::isfinite(c[1]) || !std::isfinite(c[2])) return false;
    for (int i = 0; i < 3; ++i) {
        m_center[i] = c[i];
        // The x axis points to p, which makes p angle 0; y as n cross x lets the angles grow from
        // p over q to r.
        m_xAxis[i] = p[i] - c[i];
    }
    m_radius = Vec3Length(m_xAxis);
    Vec3Normalize(m_xAxis);
    Vec3Cross(n, m_xAxis, m_yAxis);
    // A full turn for now: ClosestAngleOfPoint reads the angles, the axes, the centre and both
    // flags, and the former range could shift r's angle. All of them have to be set before that
    // call.
    m_endAngle = kTwoPi;
    m_parameterScale = m_radius;
    m_startAngle = 0.0;
    m_parameterOffset = 0.0;
    m_extrapolate = false;
    DropKnotVector();
    m_closed = closed;
    if (!closed) {
        bool inRange, offCenter;
        m_endAngle = ClosestAngleOfPoint(r, inRange, offCenter);
    }
    return true;
}

void KrxCircle::SetThroughThreePoints(const double* p, const double* q, const double* r, bool closed) {
    // A failed fit leaves the former geometry in place and only marks it invalid.
    m_valid = FitThroughThreePoints(p, q, r, closed);
}

// ---------------------------------------------------------------- angle of a point

double KrxCircle::ClosestAngleOfPoint(const double* point, bool& inRange, bool& offCenter) const {
    double v[3] = {point[0] - m_center[0], point[1] - m_center[1], point[2] - m_center[2]};
    double x, y;
    // Only the part of v in the circle's plane counts, so a point off the plane gets the angle of
    // its foot.
    KrxCircleDetail::CoordinatesInAxes(m_xAxis, m_yAxis, v, x, y);
    const double c = std::sqrt(x * x + y * y);
    inRange = true;
    offCenter = true;
    // So near the centre the direction is unreliable, which offCenter reports. At the centre
    // itself 0.0 is returned before the division by c.
    if (c * m_radius < 1e-8) {
        offCenter = false;
        if (c < 1e-12) return 0.0;
    }
    x /= c;
    y /= c;
    double theta;
    // Takes asin or acos of the smaller coordinate, where the function is well conditioned, and
    // then picks the quadrant by the other sign, giving 0 to 2 pi. For (-0.8, -0.6), asin gives
    // -0.6435 and theta = pi + 0.6435 = 3.785.
    if (std::fabs(x) > std::fabs(y)) {
        theta = std::asin(std::max(-1.0, std::min(1.0, y)));
        if (x < 0.0) {
            theta = M_PI - theta;
        } else if (theta < 0.0) {
            theta += kTwoPi;
        }
    } else {
        theta = std::acos(std::max(-1.0, std::min(1.0, x)));
        if (y < 0.0) theta = kTwoPi - theta;
    }
    if (m_closed) {
        while (theta < m_startAngle) theta += kTwoPi;
        while (theta > m_endAngle) theta -= kTwoPi;
        // Both ends of a closed circle are the same point; it is reported as the start angle.
        if (theta == m_endAngle) theta = m_startAngle;
        return theta;
    }
    if (m_extrapolate) {
        // Picks the turn centred on the middle of the arc, so a point just outside an end gets an
        // angle just outside that end. For the range 0 to 1 the window is -2.642 to 3.642, and 6.2
        // becomes -0.083. inRange stays true.
        const double m = 0.5 * (m_startAngle + m_endAngle);
        const double lo = m - M_PI;
        while (theta < lo) theta += kTwoPi;
        while (theta > m + M_PI) theta -= kTwoPi;
        return lo - 1e-15 > theta ? theta : std::max(lo, theta);
    }
    while (theta < m_startAngle) theta += kTwoPi;
    while (theta > m_endAngle) theta -= kTwoPi;
    // theta is now at most the end angle, so it is out of range only if it lies below the start.
    // For the range 1 to 2, 3 ends as -3.283 and 0.5 as 0.5, both outside. A rounding error of up
    // to 1e-15 below the start is clamped to it.
    inRange = !(m_startAngle - 1e-15 > theta);
    return inRange ? std::max(m_startAngle, theta) : theta;
}

double KrxCircle::ClosestParameterOfPoint(const double* point, bool& inRange, bool& offCenter) const {
    const double angle = ClosestAngleOfPoint(point, inRange, offCenter);
    // Inverse of the map in Evaluate.
    return (angle - m_startAngle) * m_parameterScale + m_parameterOffset;
}

bool KrxCircle::WrapAngle(double& angle, double a, double b) const {
    while (angle < a) angle += kTwoPi;
    while (angle > b) angle -= kTwoPi;
    // angle keeps its shifted value even when false is returned.
    if (!m_closed) {
        if (a - 1e-15 > angle) return false;
        angle = std::max(angle, a);
        return true;
    }
    if (angle == b) angle = a;
    return true;
}

// ---------------------------------------------------------------- polynomial forms

bool KrxCircle::GetOrder6ControlPoints(Krx2AxesArray& points) {
    // The limit 5.236 is 300 degrees, whose half angle has the cosine -0.866, still above the
    // -0.87 at which the order 6 construction throws. On false the array is untouched.
    if (!Order6SpanAccepted(m_endAngle - m_startAngle)) return false;
    points.Resize(6, 3, false);
    double* d = points.GetData();
    double d1[3];
    Evaluate(GetStartParameter(), d, d1);
    // Only the direction matters: the construction normalises it, so the parameter scale contained
    // in d1 has no effect on the polygon.
    for (int i = 0; i < 3; ++i) d[3 + i] = d[i] + d1[i];
    Evaluate(GetEndParameter(), d + 15);
    KrxOrder6Circle::Compute(points);
    return true;
}

bool KrxCircle::GetOrder6ControlPoints(double* p0, double* p1, double* p2, double* p3, double* p4, double* p5) {
    if (!Order6SpanAccepted(m_endAngle - m_startAngle)) return false;
    double d1[3];
    Evaluate(GetStartParameter(), p0, d1);
    for (int i = 0; i < 3; ++i) p1[i] = p0[i] + d1[i];
    Evaluate(GetEndParameter(), p5);
    // p1 goes in as the tangent point and comes back as the second control point; p2 to p4 are
    // output only.
    KrxOrder6Circle::Compute(p0, p1, p2, p3, p4, p5);
    return true;
}

bool KrxCircle::GetOrder8ControlPoints(double* buffer, int& count) {
    // Pieces and rotation follow the arc's angle; a circle parametrised by
    // arc length (or any other scale) gives the same polygon as by angle.
    const double t0 = GetStartParameter();
    const double s = (GetEndParameter() - t0) / m_parameterScale;
    int pieces;
    double phi;
    // A piece spans at most 120 degrees. s = 3 gives two pieces of 1.5 and 13 points; three pieces
    // give 18 points, so the buffer needs room for up to 54 numbers.
    if (s <= kTwoPi / 3.0) {
        pieces = 1;
        phi = s;
    } else if (s <= 2.0 * kTwoPi / 3.0) {
        pieces = 2;
        phi = s / 2.0;
    } else {
        pieces = 3;
        // Within 1e-8 of a full circle an exact third is used, so the last piece ends on the start
        // point.
        phi = s > kTwoPi - 1e-8 ? kTwoPi / 3.0 : s / 3.0;
    }
    double piece[24];
    double d1[3];
    Evaluate(t0, piece, d1);
    for (int i = 0; i < 3; ++i) piece[3 + i] = piece[i] + d1[i];
    // phi is an angle, so it is scaled to a step of the parameter.
    Evaluate(t0 + phi * m_parameterScale, piece + 21);
    KrxOrder8Circle::Compute(piece, false);
    for (int k = 0; k < 24; ++k) buffer[k] = piece[k];
    count = 8;
    if (pieces == 1) return true;

    // Rotation by phi about the circle's normal through the centre.
    double axis[3];
    Vec3Cross(m_xAxis, m_yAxis, axis);
    Vec3Normalize(axis);
    const double cp = std::cos(phi), sp = std::sin(phi);
    // Rodrigues' rotation formula; it needs the unit axis made above.
    auto rotate = [&](const double* in, double* out) {
        double v[3] = {in[0] - m_center[0], in[1] - m_center[1], in[2] - m_center[2]};
        double kv[3];
        Vec3Cross(axis, v, kv);
        const double kd = Vec3Dot(axis, v);
        for (int i = 0; i < 3; ++i) out[i] = m_center[i] + v[i] * cp + kv[i] * sp + axis[i] * kd * (1.0 - cp);
    };
    double q[8][3];
    const double* src = piece;
    int last = 7;  // index of the current junction point
    for (int p = 1; p < pieces; ++p) {
        for (int k = 1; k <= 7; ++k) rotate(src + 3 * k, q[k]);
        // The shared end point is dropped; the C2 join moves the point before it.
        double* pm1 = buffer + 3 * (last - 1);
        const double* pm2 = buffer + 3 * (last - 2);
        // The new point D is the one for which the old pm1 is the midpoint of pm2 and D, and q[1]
        // the midpoint of D and q[2]; adding both conditions gives this line. D stands in for pm1,
        // the junction and q[1].
        for (int i = 0; i < 3; ++i) pm1[i] = pm1[i] + q[1][i] - 0.5 * (pm2[i] + q[2][i]);
        for (int k = 2; k <= 7; ++k)
            for (int i = 0; i < 3; ++i) buffer[3 * (last + k - 2) + i] = q[k][i];
        // q[7] now lies at last + 5 and is the next junction. The first join rewrites index 6 and
        // fills 7 to 12.
        last += 5;
        // The next pass rotates this piece by phi once more. Row 0 is not refreshed, as the
        // rotation reads rows 1 to 7 only.
        for (int k = 1; k <= 7; ++k)
            for (int i = 0; i < 3; ++i) piece[3 * k + i] = q[k][i];
        src = piece;
    }
    count = 8 + 5 * (pieces - 1);
    return true;
}
