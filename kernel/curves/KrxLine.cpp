// Line curve.
#include "kernel/curves/KrxLine.h"

#include "framework/HevKrException.h"
#include "framework/HevKrFile.h"
#include "framework/HevKrNumberText.h"
#include "framework/HevKrString.h"
#include "kernel/curves/KrxDumpText.h"
#include "kernel/linalg/Krx2AxesArray.h"
#include "kernel/primitives/Krx3DLine.h"
#include "kernel/primitives/Krx3x3Matrix.h"
#include "kernel/primitives/KrxVec3.h"

#include <cmath>
#include <cstring>
#include <string>

namespace {

const char kKey[] = "KrxLine";
const char kEndLine[] = "End Of KrxLine";
// Serves twice: as the spacing handed to the knot vector and, in RebuildKnots, as the smallest
// value of the last knot.
constexpr double kKnotSpacing = 0.001;

std::string PointLine(const double* p) {
    std::string text;
    for (int c = 0; c < 3; ++c) {
        // Twelve significant digits, so a line read back can differ from the written one in the
        // last places. The separator also follows the third number; ParsePointLine steps from one
        // ", " to the next.
        text += HevKrFormatC("%14.12lg, ", p[c]);
    }
    return text;
}

// Coordinates of a point line: each taken as a number, the scan moving past
// the next ", "; a line without a further separator leaves the remaining
// coordinates 0.
void ParsePointLine(const HevKrString& line, double* p) {
    p[0] = p[1] = p[2] = 0.0;
    const char* position = line.GetData() != nullptr ? line.GetData() : "";
    for (int c = 0; c < 3; ++c) {
        double value = 0.0;
        // A field that does not scan keeps its 0 and the scan still moves on: "1, x, 3" gives 1,
        // 0, 3.
        if (HevKrScanC(position, "%lg", &value) == 1) {
            p[c] = value;
        }
        const char* separator = std::strstr(position, ", ");
        if (separator == nullptr) {
            break;
        }
        position = separator + 2;
    }
}

// Eigenvector of the largest eigenvalue of a symmetric 3 x 3 matrix, by
// cyclic Jacobi rotations (each rotation zeroes one off-diagonal entry).
void DominantAxis(double a[3][3], double* axis) {
    // Starts as the identity and collects every rotation, so that column k ends as the unit
    // eigenvector belonging to a[k][k].
    double v[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int sweep = 0; sweep < 50; ++sweep) {
        const double off = std::fabs(a[0][1]) + std::fabs(a[0][2]) + std::fabs(a[1][2]);
        const double diagonal = std::fabs(a[0][0]) + std::fabs(a[1][1]) + std::fabs(a[2][2]);
        // The limit is relative to the diagonal, which makes it independent of the scale of the
        // points; the sweep count bounds the loop when the limit is not met.
        if (off <= 1e-15 * diagonal || off == 0.0) {
            break;
        }
        for (int p = 0; p < 2; ++p) {
            for (int q = p + 1; q < 3; ++q) {
                if (a[p][q] == 0.0) {
                    continue;
                }
                // t is the tangent of the rotation angle, taken as the smaller root of t * t + 2 *
                // theta * t - 1 = 0, so the angle stays within 45 degrees. For diagonal entries 2
                // and 2 with 1 beside them, theta = 0, t = 1 and c = s = 0.7071; the diagonal
                // becomes 1 and 3.
                const double theta = (a[q][q] - a[p][p]) / (2.0 * a[p][q]);
                const double t = (theta >= 0.0 ? 1.0 : -1.0) / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
                const double c = 1.0 / std::sqrt(t * t + 1.0);
                const double s = t * c;
                // The column step and the row step belong together: only both keep the matrix
                // symmetric and its eigenvalues unchanged. The row step works on the columns
                // already rotated.
                for (int k = 0; k < 3; ++k) {  // A := A J
                    const double akp = a[k][p];
                    const double akq = a[k][q];
                    a[k][p] = c * akp - s * akq;
                    a[k][q] = s * akp + c * akq;
                }
                for (int k = 0; k < 3; ++k) {  // A := J^T A
                    const double apk = a[p][k];
                    const double aqk = a[q][k];
                    a[p][k] = c * apk - s * aqk;
                    a[q][k] = s * apk + c * aqk;
                }
                for (int k = 0; k < 3; ++k) {  // V := V J
                    const double vkp = v[k][p];
                    const double vkq = v[k][q];
                    v[k][p] = c * vkp - s * vkq;
                    v[k][q] = s * vkp + c * vkq;
                }
            }
        }
    }
    int best = 0;
    // The strict comparison keeps the lower index on a tie, so an all-zero matrix (all points
    // equal) answers (1, 0, 0).
    for (int k = 1; k < 3; ++k) {
        if (a[k][k] > a[best][best]) {
            best = k;
        }
    }
    for (int k = 0; k < 3; ++k) {
        axis[k] = v[k][best];
    }
}

}  // namespace

// Knots 0 and 1 fit the initial length of 1; whatever changes the length later has to call
// RebuildKnots.
KrxLine::KrxLine() : m_knotVector(2, 0.0, 1.0, kKnotSpacing) {}

KrxLine::KrxLine(const Krx3DPoint& start, const Krx3DPoint& end) : m_knotVector(2, 0.0, 1.0, kKnotSpacing) {
    SetFromPoints(start.GetData(), end.GetData());
}

KrxLine::KrxLine(const Krx3DPoint& start, const Krx3DVector& direction, double length)
    : m_knotVector(2, 0.0, 1.0, kKnotSpacing) {
    start.GetCoordinates(m_start);
    const double norm = direction.Length();
    if (norm >= 1e-12) {
        for (int c = 0; c < 3; ++c) {
            m_direction[c] = direction[c] / norm;
        }
    } else {
        Vec3Set(1.0, 0.0, 0.0, m_direction);
    }
    // The domain is [0, length], so the sign goes into the direction: direction (0, 3, 4) with
    // length -10 becomes (0, -0.6, -0.8) with length 10.
    if (length < 0.0) {
        Vec3Negate(m_direction);
        length = -length;
    }
    m_length = length;
    RebuildKnots();
}

KrxLine::KrxLine(const KrxLine& other)
    : KrxCurve(other), m_length(other.m_length), m_extrapolation(other.m_extrapolation) {
    // The knots are copied, not rebuilt from the length, and the extrapolation flag comes along;
    // Clone relies on this constructor.
    m_knotVector.CopyFrom(other.m_knotVector);
    Vec3Copy(other.m_start, m_start);
    Vec3Copy(other.m_direction, m_direction);
}

KrxLine::KrxLine(const std::vector<double>& points) : m_knotVector(2, 0.0, 1.0, kKnotSpacing) {
    // The integer division drops an incomplete last triple: 8 values are 2 points.
    FitPoints(points.data(), static_cast<int>(points.size() / 3), 3);
}

KrxLine::KrxLine(const Krx2AxesArray& points) : m_knotVector(2, 0.0, 1.0, kKnotSpacing) {
    // Columns after the third are stepped over through the stride; with fewer than three the
    // default line stays.
    if (points.GetColumnCount() >= 3) {
        FitPoints(points.GetData(), points.GetRowCount(), points.GetColumnCount());
    }
}

KrxLine::KrxLine(const double* points, int count) : m_knotVector(2, 0.0, 1.0, kKnotSpacing) {
    FitPoints(points, count, 3);
}

KrxLine::~KrxLine() = default;

// Takes the dominant axis of the scatter about the centroid, then projects the points on it for
// the extent. Points at x = 0, 1 and 5 have the centroid 2 and the offsets -2, -1 and 3, giving a
// start at x = 0 and length 5. Equal points give a zero-length line along (1, 0, 0).
void KrxLine::FitPoints(const double* points, int count, int stride) {
    if (points == nullptr || count < 1) {
        return;  // the default line
    }
    double centroid[3] = {0.0, 0.0, 0.0};
    for (int i = 0; i < count; ++i) {
        Vec3AddInPlace(centroid, points + static_cast<std::ptrdiff_t>(i) * stride);
    }
    Vec3ScaleInPlace(centroid, 1.0 / count);
    double scatter[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    for (int i = 0; i < count; ++i) {
        double d[3];
        Vec3Subtract(points + static_cast<std::ptrdiff_t>(i) * stride, centroid, d);
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) {
                scatter[r][c] += d[r] * d[c];
            }
        }
    }
    double axis[3];
    DominantAxis(scatter, axis);
    if (!Vec3Normalize(axis)) {
        Vec3Set(1.0, 0.0, 0.0, axis);
    }
    // An eigenvector has no preferred sign, so the first point decides it; this must come before
    // the offsets are measured, since turning the axis swaps low and high.
    if (Vec3DotDifference(axis, points, centroid) > 0.0) {
        Vec3Negate(axis);
    }
    double low = 0.0;
    double high = 0.0;
    for (int i = 0; i < count; ++i) {
        const double s = Vec3DotDifference(axis, points + static_cast<std::ptrdiff_t>(i) * stride, centroid);
        // The first point seeds both limits.
        low = (i == 0 || s < low) ? s : low;
        high = (i == 0 || s > high) ? s : high;
    }
    Vec3AddScaled(centroid, low, axis, m_start);
    Vec3Copy(axis, m_direction);
    m_length = high - low;
    RebuildKnots();
}

// The members are written after the division, so when that throws the line stays as it was.
void KrxLine::SetFromPoints(const double* start, const double* end) {
    double direction[3];
    Vec3Subtract(end, start, direction);
    const double length = Vec3Length(direction);
    if (length == 0.0) {
        Vec3Set(1.0, 0.0, 0.0, direction);
    } else {
        Vec3DivideInPlace(direction, length);  // throws below 1e-15
    }
    Vec3Copy(start, m_start);
    Vec3Copy(direction, m_direction);
    m_length = length;
    RebuildKnots();
}

// Call after m_length has been set. Length 5 gives the knots 0 and 5; length 0 gives 0 and 0.001,
// since the two knots must stay apart, while GetEndParameter still answers 0.
void KrxLine::RebuildKnots() {
    KrxKnotVector knots(2, 0.0, std::max(m_length, kKnotSpacing), kKnotSpacing);
    m_knotVector.MoveFrom(knots);
}

// Each output may be null and is then skipped. t is not clamped, and the extrapolation flag plays
// no part here.
void KrxLine::Evaluate(double t, double* point, double* d1, double* d2, double* d3) const {
    if (point != nullptr) {
        Vec3AddScaled(m_start, t, m_direction, point);
    }
    if (d1 != nullptr) {
        Vec3Copy(m_direction, d1);
    }
    if (d2 != nullptr) {
        Vec3Fill(0.0, d2);
    }
    if (d3 != nullptr) {
        Vec3Fill(0.0, d3);
    }
}

KrxCurve*& KrxLine::Clone(KrxCurve*& out) const {
    out = new KrxLine(*this);
    return out;
}

void KrxLine::Reverse() {
    // The start moves first because it needs the old direction. From x = 0 along +x with length 5,
    // the line then starts at x = 5 along -x.
    Vec3AddScaledInPlace(m_start, m_length, m_direction);
    Vec3Negate(m_direction);
}

void KrxLine::Transform(const Krx3x3Matrix& matrix, const Krx3DVector& translation) {
    matrix.Multiply(m_start, m_start);
    Vec3AddInPlace(m_start, translation.GetData());
    // The direction takes no translation. Left unnormalised, it keeps parameters attached to their
    // points: the image of the point at t is again found at t.
    matrix.Multiply(m_direction, m_direction);
}

void KrxLine::Scale(const Krx3DPoint& centre, double factor, const Krx3DVector& direction) {
    const double* c = centre.GetData();
    double u[3];
    Vec3Copy(direction.GetData(), u);
    if (!Vec3Normalize(u) || Vec3SquaredLength(direction.GetData()) == 0.0) {
        // Uniform scaling: a negative factor mirrors the segment through the
        // centre, which keeps its length non-negative by turning it round.
        for (int k = 0; k < 3; ++k) {
            m_start[k] = c[k] + factor * (m_start[k] - c[k]);
        }
        // With the centre at the origin, a start at x = 1, direction +x, length 2 and factor -3,
        // the start moves to -3 and the length becomes -6, then 6 along -x. The end is -9, the
        // image of 3.
        m_length *= factor;
        if (m_length < 0.0) {
            m_length = -m_length;
            Vec3Negate(m_direction);
        }
        RebuildKnots();
        return;
    }
    // Scaling along u moves every point by (factor - 1) ((p - c) . u) u; the
    // line runs between the images of its end points.
    double start[3];
    double end[3];
    Vec3Copy(m_start, start);
    Vec3AddScaled(m_start, m_length, m_direction, end);
    // Both offsets are measured from the old points, so m_start must stay untouched until they are
    // done. With factor 2 along x about the origin, (1, 1, 0) to (2, 2, 0) becomes (2, 1, 0) to
    // (4, 2, 0).
    Vec3AddScaledInPlace(start, (factor - 1.0) * Vec3DotDifference(u, m_start, c), u);
    double oldEnd[3];
    Vec3Copy(end, oldEnd);
    Vec3AddScaledInPlace(end, (factor - 1.0) * Vec3DotDifference(u, oldEnd, c), u);
    double newDirection[3];
    Vec3Subtract(end, start, newDirection);
    const double length = Vec3Length(newDirection);
    Vec3Copy(start, m_start);
    // The same limit below which Vec3DivideInPlace throws, so a collapsed segment never reaches
    // the division.
    if (length >= 1e-15) {
        Vec3DivideInPlace(newDirection, length);
        Vec3Copy(newDirection, m_direction);
    }
    // A segment squeezed to a point keeps its direction.
    m_length = length >= 1e-15 ? length : 0.0;
    RebuildKnots();
}

void KrxLine::Translate(const Krx3DVector& vector) { Vec3AddInPlace(m_start, vector.GetData()); }

double KrxLine::ProjectParameter(const Krx3DPoint& point, bool& onSegment) const {
    // The dot product is the arc length to the foot only while the direction has unit length.
    const double t = Vec3DotDifference(m_direction, point.GetData(), m_start);
    // The slack is absolute at the start and relative to the length at the end: for length 5 a
    // foot up to about 5 + 5e-12 still counts.
    onSegment = m_extrapolation != 0 || (-1e-12 < t && t < m_length * 1.000000000001);
    return t;
}

void KrxLine::SetEndPoint(const Krx3DPoint& point) {
    double start[3];
    Vec3Copy(m_start, start);
    SetFromPoints(start, point.GetData());
}

void KrxLine::SetStartPoint(const Krx3DPoint& point) {
    double end[3];
    // The end is not stored but derived from start, direction and length, so it has to be worked
    // out before the start is replaced.
    Vec3AddScaled(m_start, m_length, m_direction, end);
    SetFromPoints(point.GetData(), end);
}

Krx3DLine KrxLine::ToLine() const { return Krx3DLine(GetStartPoint(), GetEndPoint()); }

Krx3DPoint KrxLine::GetEndPoint() const {
    double end[3];
    Vec3AddScaled(m_start, m_length, m_direction, end);
    return Krx3DPoint(end);
}

// Only the two end points are stored. Read derives direction and length from them, so a
// zero-length line comes back along (1, 0, 0), and the extrapolation flag is not kept.
void KrxLine::Write(HevKrFile& file) const {
    double end[3];
    Vec3AddScaled(m_start, m_length, m_direction, end);
    file.WriteLine(kKey);
    file.WriteLine(PointLine(m_start));
    file.WriteLine(PointLine(end));
    file.WriteLine(kEndLine);
}

// Without readHeader the key line must already have been consumed. The point lines and the end
// line are read before any check, so a refused block is still passed over.
bool KrxLine::Read(HevKrFile& file, bool readHeader) {
    HevKrString line;
    KrxDumpLineReader reader(file);
    if (readHeader) {
        reader.Next(line);
        if (!(line == HevKrString(kKey))) {
            reader.Next(line);  // the content is skipped, one more line consumed
            return false;
        }
    }
    double start[3];
    double end[3];
    reader.Next(line);
    // ParsePointLine turns an empty line into the origin, so its absence has to be noted here.
    const bool haveStart = line.GetLength() > 0;
    ParsePointLine(line, start);
    reader.Next(line);
    const bool haveEnd = line.GetLength() > 0;
    ParsePointLine(line, end);
    // Its text is not compared with kEndLine.
    reader.Next(line);  // the end line
    if (!haveStart || !haveEnd) {
        return false;  // cut short: no point to take
    }
    // A damaged record must not throw out of the reader nor leave a line
    // with undefined coordinates: such a block is refused, the line kept.
    for (int c = 0; c < 3; ++c) {
        if (!std::isfinite(start[c]) || !std::isfinite(end[c])) {
            return false;
        }
    }
    const double distance = Vec3Distance(start, end);
    // In this band SetFromPoints would throw; equal points pass and give a zero-length line.
    if (distance != 0.0 && distance < 1e-15) {
        return false;
    }
    // Finite coordinates can still lie so far apart that their distance overflows.
    if (!std::isfinite(distance)) {
        return false;
    }
    // The line runs from the first point to the second (as setting the start
    // and then the end point would leave it).
    SetFromPoints(start, end);
    return true;
}

// ---------------------------------------------------------------- common tangent of two circles

bool CircleCircleTangentLine2D(const double* c1, double r1, const double* c2, double r2, double* T1, double* T2,
                               double* J11, double* J12, double* J21, double* J22) {
    const double dx = c2[0] - c1[0];
    const double dy = c2[1] - c1[1];
    const double g = dx * dx + dy * dy;
    const double d = r1 - r2;
    // With equal signs this means one circle lies inside the other, with opposite signs that the
    // two overlap. Equality passes and gives l = 0.
    if (d * d > g) {
        return false;
    }
    // Concentric circles have no common tangent line of this kind (the
    // formulas divide by the squared centre distance).
    if (!(g > 0.0)) {
        return false;
    }
    const double l = std::sqrt(g - d * d);
    const bool jacobians = J11 != nullptr || J12 != nullptr || J21 != nullptr || J22 != nullptr;
    // Circles touching from inside: the tangent exists, but it does not
    // depend differentiably on the circles (the derivatives divide by l).
    if (jacobians && !(l > 0.0)) {
        return false;
    }
    const double m = l / g;
    const double o = d / g;
    // For centres (0, 0) and (4, 0) with both radii 1, m = 0.25 and o = 0, so n = (0, -1) and the
    // points are (0, -1) and (4, -1).
    const double nx = m * dy + o * dx;
    const double ny = o * dy - m * dx;
    T1[0] = c1[0] + r1 * nx;
    T1[1] = c1[1] + r1 * ny;
    T2[0] = c2[0] + r2 * nx;
    T2[1] = c2[1] + r2 * ny;
    if (!jacobians) {
        return true;
    }
    const double g2 = g * g;
    const double w = 2.0 * d / g2;
    const double a = dx * dy;
    const double B = (2.0 * l - g / l) / g2;
    // P, Q, E and C are the derivatives of nx and ny by the first centre's x and y; F and G are
    // those by r1 - r2. The second circle enters through the same differences, so its derivatives
    // are these negated.
    const double P = dx * dx * w - o + a * B;
    const double Q = a * w - m + dy * dy * B;
    const double E = a * w + m - dx * dx * B;
    const double C = dy * dy * w - o - a * B;
    const double F = dx / g - d * dy / (l * g);
    const double G = d * dx / (l * g) + dy / g;
    // The radius columns are by magnitude, so a negative radius turns their sign; a zero radius
    // counts as positive.
    const double s1 = r1 < 0.0 ? -1.0 : 1.0;
    const double s2 = r2 < 0.0 ? -1.0 : 1.0;
    if (J11 != nullptr) {
        // Product rule on c1 + r1 * n: the centre itself adds the ones, and the radius column
        // gains n.
        const double v[6] = {1.0 + r1 * P, r1 * Q, s1 * (r1 * F + nx), r1 * E, 1.0 + r1 * C, s1 * (r1 * G + ny)};
        std::memcpy(J11, v, sizeof(v));
    }
    if (J12 != nullptr) {
        // The second circle moves T1 only by turning n, so there is neither a one nor a bare n
        // here.
        const double v[6] = {-r1 * P, -r1 * Q, -s2 * r1 * F, -r1 * E, -r1 * C, -s2 * r1 * G};
        std::memcpy(J12, v, sizeof(v));
    }
    if (J21 != nullptr) {
        const double v[6] = {r2 * P, r2 * Q, s1 * r2 * F, r2 * E, r2 * C, s1 * r2 * G};
        std::memcpy(J21, v, sizeof(v));
    }
    if (J22 != nullptr) {
        const double v[6] = {1.0 - r2 * P, -r2 * Q, s2 * (nx - r2 * F), -r2 * E, 1.0 - r2 * C, s2 * (ny - r2 * G)};
        std::memcpy(J22, v, sizeof(v));
    }
    return true;
}
