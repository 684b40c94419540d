#include "kernel/blends/KrxBlendCrvOperator.h"

#include "framework/HevKrException.h"
#include "kernel/blends/KrxBlendCrvEquiDistantOrder6.h"
#include "kernel/continuity/KrxEndControlPoints.h"
#include "kernel/curves/KrxArcApproximation.h"
#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/linalg/KrxLMMinimize.h"
#include "kernel/linalg/KrxNDVector.h"
#include "kernel/primitives/Krx3DLine.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

bool IsFinite(const Krx3DVector& v) {
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

bool IsFinite(const Krx3DPoint& p) {
    return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]);
}

Krx3DVector Unit(const Krx3DVector& v) {
    const double len = v.Length();
    if (!(len > 0.0)) {
        return Krx3DVector();
    }
    return v / len;
}

// What one end asks of the curve, by arc length.
struct BlendEnd {
    int level = 0;
    Krx3DVector tangent;
    Krx3DVector normal{1.0, 0.0, 0.0};
    double curvature = 0.0;
    double curvatureDerivative = 0.0;
};

BlendEnd PrepareBlendEnd(int level, const Krx3DVector& d1, const Krx3DVector& d2, const Krx3DVector& d3) {
    BlendEnd end;
    end.level = level;
    if (level >= 1) {
        end.tangent = Unit(d1);
    }
    if (level >= 2) {
        const std::vector<double> v1{d1[0], d1[1], d1[2]};
        const std::vector<double> v2{d2[0], d2[1], d2[2]};
        const std::vector<double> v3{d3[0], d3[1], d3[2]};
        double dKdt = 0.0;
        double dKds = 0.0;
        end.curvature = CurvatureAndDerivativeFromDerivativesND(v1, v2, v3, dKdt, dKds);
        end.curvatureDerivative = dKds;
        const double a1[3] = {d1[0], d1[1], d1[2]};
        const double a2[3] = {d2[0], d2[1], d2[2]};
        double n[3] = {0.0, 0.0, 0.0};
        PrincipalNormalFromDerivatives(a1, a2, n);
        end.normal = Krx3DVector(n);
        if (end.normal.SquaredLength() < 1e-30 || !IsFinite(end.normal)) {
            end.normal = Krx3DVector(1.0, 0.0, 0.0);
            end.curvature = 0.0;
        }
    }
    return end;
}

// Moves the point along the unit direction so that its foot on the line
// (origin, direction) lies at the distance target from the origin.
void MoveFootTo(Krx3DPoint& point, const Krx3DPoint& origin, const Krx3DVector& direction, double target) {
    const double foot = (point - origin).Dot(direction);
    point = point + direction * (target - foot);
}

KrxNurbsMonoForm* MakeCurve(const std::vector<Krx3DPoint>& points, double end) {
    const int order = static_cast<int>(points.size());
    std::vector<double> values;
    values.reserve(points.size() * 3);
    for (const Krx3DPoint& p : points) {
        values.push_back(p[0]);
        values.push_back(p[1]);
        values.push_back(p[2]);
    }
    const KrxKnotVector knots(order, 0.0, end, 0.001);
    return new KrxNurbsMonoForm(values, knots, 3, 1, false);
}

bool AllFinite(const std::vector<Krx3DPoint>& points) {
    for (const Krx3DPoint& p : points) {
        if (!IsFinite(p)) {
            return false;
        }
    }
    return true;
}

// The control points of the blend (before any overcrowning); the curve's
// domain is [0, max(chord, 1)].
std::vector<Krx3DPoint> BuildBlendCurve(const Krx3DPoint& P0, const Krx3DPoint& P1, const BlendEnd& s,
                                        const BlendEnd& e, int mode, double t0, double t1, double c0, double c1,
                                        double e0, double e1) {
    const Krx3DVector C = P1 - P0;
    const double g = C.Length();
    const Krx3DVector D = Unit(C);

    Krx3DPoint startHandle = P0;
    Krx3DPoint endHandle = P1;
    if (mode == 0) {
        if (s.level >= 1) {
            startHandle = P0 + s.tangent * (t0 * std::fabs(C.Dot(s.tangent)) / 4.0);
        }
        if (e.level >= 1) {
            endHandle = P1 + e.tangent * (t1 * std::fabs(C.Dot(e.tangent)) / 4.0);
        }
    } else if (mode == 1) {
        double ls = 0.0;
        double le = 0.0;
        IntersectionHandleLengths(g, s.tangent, e.tangent, D, ls, le);
        startHandle = P0 + s.tangent * (t0 * ls);
        endHandle = P1 + e.tangent * (t1 * le);
    } else {
        if (s.level >= 1) {
            startHandle = P0 + s.tangent * (t0 * DefaultHandleLength(g, s.tangent, D));
        }
        if (e.level >= 1) {
            endHandle = P1 + e.tangent * (t1 * DefaultHandleLength(g, e.tangent, -D));
        }
    }

    std::vector<Krx3DPoint> cp;
    cp.push_back(P0);
    if (s.level >= 1) {
        cp.push_back(startHandle);
    }
    if (e.level >= 1) {
        cp.push_back(endHandle);
    }
    cp.push_back(P1);

    // Curvature: the point after the handle carries the end curvature; a
    // move along the tangent keeps it, so the curvature tension only shapes.
    int k = (s.level >= 2 ? 1 : 0) + (e.level >= 2 ? 1 : 0);
    if (k > 0) {
        KrxRaiseBezierOrder(cp, k);
        const int n = static_cast<int>(cp.size());
        if (s.level >= 2) {
            Krx3DPoint p2 = cp[2];
            PlaceCurvatureControlPoint(s.normal, s.curvature, n, cp[0], cp[1], p2);
            if (s.level == 2) {
                p2 = p2 + s.tangent * (c0 * (p2 - cp[1]).Dot(s.tangent));
            }
            cp[2] = p2;
        }
        if (e.level >= 2) {
            Krx3DPoint p2 = cp[n - 3];
            PlaceCurvatureControlPoint(e.normal, e.curvature, n, cp[n - 1], cp[n - 2], p2);
            if (e.level == 2) {
                p2 = p2 + e.tangent * (c1 * (p2 - cp[n - 2]).Dot(e.tangent));
            }
            cp[n - 3] = p2;
        }
    }

    k = (s.level >= 3 ? 1 : 0) + (e.level >= 3 ? 1 : 0);
    if (k > 0) {
        KrxRaiseBezierOrder(cp, k);
        const int n = static_cast<int>(cp.size());
        if (s.level >= 3) {
            Krx3DPoint p2 = cp[2];
            Krx3DPoint p3 = cp[3];
            PlaceCurvatureDerivativeControlPoint(s.normal, s.tangent, s.curvature, s.curvatureDerivative, n, cp[0],
                                                 cp[1], p2, p3);
            p2 = p2 + s.tangent * (c0 * (p2 - cp[1]).Dot(s.tangent));
            p3 = p3 + s.tangent * e0;
            cp[2] = p2;
            cp[3] = p3;
        }
        if (e.level >= 3) {
            Krx3DPoint p2 = cp[n - 3];
            Krx3DPoint p3 = cp[n - 4];
            PlaceCurvatureDerivativeControlPoint(e.normal, e.tangent, e.curvature, e.curvatureDerivative, n,
                                                 cp[n - 1], cp[n - 2], p2, p3);
            p2 = p2 + e.tangent * (c1 * (p2 - cp[n - 2]).Dot(e.tangent));
            p3 = p3 + e.tangent * e1;
            cp[n - 3] = p2;
            cp[n - 4] = p3;
        }
    }
    return cp;
}

// The straight blend bulged along the part of the plane normal across the
// chord. Throws HevKrException when the arc of type 2 cannot be built.
std::vector<Krx3DPoint> Overcrown(const Krx3DPoint& P0, const Krx3DPoint& P1, const Krx3DVector& planeNormal,
                                  int type, double value, double t0, double t1, double c0, double c1) {
    const Krx3DVector C = P1 - P0;
    const double m = C.Length();
    const Krx3DVector D = Unit(C);
    const Krx3DPoint M = (P0 + P1) / 2.0;
    Krx3DVector b = Unit(D.Cross(planeNormal).Cross(D));

    std::vector<Krx3DPoint> cp{P0, P1};
    if (type == 2) {
        const double r = value;
        const double s = std::sqrt(std::max(0.0, r * r - (m / 2.0) * (m / 2.0)));
        if (r > 0.0) {
            b = -b;
        }
        const Krx3DPoint Z = M + b * s;
        const Krx3DVector A = D.Cross(b);
        const Krx3DVector tau = A.Cross(P0 - Z);
        Krx3DPoint a = P0 + tau;
        Krx3DPoint b2;
        Krx3DPoint b3;
        Krx3DPoint b4;
        KrxOrder6Circle circle;
        circle.ComputeControlPoints(P0, a, b2, b3, b4, P1);
        return {P0, a, b2, b3, b4, P1};
    }

    const double h = type == 0 ? 2.0 * value : value * m / 50.0;
    KrxRaiseBezierOrder(cp, 1);
    cp[1] = M + b * h;
    KrxRaiseBezierOrder(cp, 3);
    const double targets[4] = {t0 * m, (t0 + c0 + 1.0) * m, -(t1 + c1) * m, (1.0 - t1) * m};
    for (int k = 1; k <= 4; ++k) {
        MoveFootTo(cp[k], P0, D, targets[k - 1]);
    }
    return cp;
}

}  // namespace

KrxBlendCrvOperator::KrxBlendCrvOperator(const Krx3DPoint& start, const Krx3DPoint& end, int version)
    : m_version(version), m_startPoint(start), m_endPoint(end) {}

KrxBlendCrvOperator::KrxBlendCrvOperator(const Krx3DPoint& start, const Krx3DVector& startTangent,
                                         const Krx3DPoint& end, const Krx3DVector& endTangent, int version)
    : m_version(version), m_startPoint(start), m_endPoint(end), m_startD1(startTangent), m_endD1(endTangent) {}

KrxBlendCrvOperator::~KrxBlendCrvOperator() { ReleaseResult(); }

void KrxBlendCrvOperator::ReleaseResult() {
    if (m_result != nullptr) {
        KrxNurbsMonoForm* old = m_result;
        m_result = nullptr;
        old->Release();
    }
}

int KrxBlendCrvOperator::ComputeEquidistant(double& startTension, double& endTension, double& startCurvatureShift,
                                            double& endCurvatureShift, double& startThirdOrderShift,
                                            double& endThirdOrderShift) {
    startTension = 1.0;
    endTension = 1.0;
    startCurvatureShift = 0.0;
    endCurvatureShift = 0.0;
    startThirdOrderShift = 0.0;
    endThirdOrderShift = 0.0;
    if (m_startLevel == 0 && m_endLevel == 0) {
        return 1;
    }
    if (!IsFinite(m_startPoint) || !IsFinite(m_endPoint) || !IsFinite(m_startD1) || !IsFinite(m_endD1) ||
        !IsFinite(m_startD2) || !IsFinite(m_endD2) || !IsFinite(m_startD3) || !IsFinite(m_endD3)) {
        return 1;
    }
    const Krx3DVector C = m_endPoint - m_startPoint;
    const double g = C.Length();
    // Tensions are measured against handles of the chord: none without one.
    if (!(g > 0.0) || !std::isfinite(g)) {
        return 1;
    }
    const BlendEnd s = PrepareBlendEnd(m_startLevel, m_startD1, m_startD2, m_startD3);
    const BlendEnd e = PrepareBlendEnd(m_endLevel, m_endD1, m_endD2, m_endD3);
    if ((s.level >= 1 && !(s.tangent.SquaredLength() > 0.0)) || (e.level >= 1 && !(e.tangent.SquaredLength() > 0.0))) {
        return 1;
    }
    KrxBlendCrvEquiDistantOrder6 legs(m_startPoint, m_endPoint, s.level, e.level, s.tangent, e.tangent, s.normal,
                                      e.normal, s.curvature, e.curvature, s.curvatureDerivative,
                                      e.curvatureDerivative);
    KrxNDVector x(5, 0.0);
    x[0] = g / 2.0;
    try {
        // The last iterate counts even when the iteration limit ended it.
        KrxLMMinimize minimizer(&legs);
        minimizer.Minimize(x);
    } catch (const HevKrException&) {
        return 1;
    }
    const int count = legs.GetVariableCount();
    for (int k = 0; k < count; ++k) {
        if (!std::isfinite(x[k])) {
            return 1;
        }
    }
    if (!(x[0] > 0.0)) {
        return 1;
    }
    const Krx3DVector D = C / g;
    startTension = x[0] / DefaultHandleLength(g, s.tangent, D);
    endTension = x[0] / DefaultHandleLength(g, e.tangent, -D);
    int next = 1;
    if (s.level >= 2) {
        startCurvatureShift = x[next++];
    }
    if (e.level >= 2) {
        endCurvatureShift = x[next++];
    }
    if (s.level >= 3) {
        startThirdOrderShift = x[next++];
    }
    if (e.level >= 3) {
        endThirdOrderShift = x[next++];
    }
    return 0;
}

void KrxBlendCrvOperator::SetStartTangent(const Krx3DVector& d1) {
    m_startD1 = d1;
    m_startLevel = std::max(m_startLevel, 1);
}
void KrxBlendCrvOperator::SetEndTangent(const Krx3DVector& d1) {
    m_endD1 = d1;
    m_endLevel = std::max(m_endLevel, 1);
}
void KrxBlendCrvOperator::SetStartSecondDerivative(const Krx3DVector& d2) {
    m_startD2 = d2;
    m_startLevel = std::max(m_startLevel, 2);
}
void KrxBlendCrvOperator::SetEndSecondDerivative(const Krx3DVector& d2) {
    m_endD2 = d2;
    m_endLevel = std::max(m_endLevel, 2);
}
void KrxBlendCrvOperator::SetStartThirdDerivative(const Krx3DVector& d3) {
    m_startD3 = d3;
    m_startLevel = std::max(m_startLevel, 3);
}
void KrxBlendCrvOperator::SetEndThirdDerivative(const Krx3DVector& d3) {
    m_endD3 = d3;
    m_endLevel = std::max(m_endLevel, 3);
}

void KrxBlendCrvOperator::SetTensions(double t0, double t1) {
    m_startTension = t0;
    m_endTension = t1;
}
void KrxBlendCrvOperator::SetCurvatureTensions(double c0, double c1) {
    m_startCurvatureTension = c0;
    m_endCurvatureTension = c1;
}
void KrxBlendCrvOperator::SetThirdOrderShifts(double e0, double e1) {
    m_startShift = e0;
    m_endShift = e1;
}
void KrxBlendCrvOperator::SetMode(int mode) { m_tensionMode = mode; }
void KrxBlendCrvOperator::SetOvercrowning(bool on, double value, int type, const KrxMatPlane& plane) {
    m_overcrowning = on;
    m_overcrowningValue = value;
    m_overcrowningType = type;
    m_overcrowningPlane = plane;
}

bool KrxBlendCrvOperator::Compute() {
    ReleaseResult();
    if (m_tensionMode < 0 || m_tensionMode > 2) {
        return false;
    }
    const double scalars[7] = {m_startTension,          m_endTension, m_startCurvatureTension,
                               m_endCurvatureTension,   m_startShift, m_endShift,
                               m_overcrowning ? m_overcrowningValue : 0.0};
    for (double v : scalars) {
        if (!std::isfinite(v)) {
            return false;
        }
    }
    if (!IsFinite(m_startPoint) || !IsFinite(m_endPoint) || !IsFinite(m_startD1) || !IsFinite(m_endD1) ||
        !IsFinite(m_startD2) || !IsFinite(m_endD2) || !IsFinite(m_startD3) || !IsFinite(m_endD3)) {
        return false;
    }

    const BlendEnd s = PrepareBlendEnd(m_startLevel, m_startD1, m_startD2, m_startD3);
    const BlendEnd e = PrepareBlendEnd(m_endLevel, m_endD1, m_endD2, m_endD3);
    std::vector<Krx3DPoint> cp =
        BuildBlendCurve(m_startPoint, m_endPoint, s, e, m_tensionMode, m_startTension, m_endTension,
                        m_startCurvatureTension, m_endCurvatureTension, m_startShift, m_endShift);
    const double end = std::max((m_endPoint - m_startPoint).Length(), 1.0);

    if (m_overcrowning && m_startLevel == 0 && m_endLevel == 0) {
        Krx3DVector normal;
        m_overcrowningPlane.GetNormal(normal);
        try {
            if (m_overcrowningType == 2 && !((m_endPoint - m_startPoint).Length() > 0.0)) {
                // No arc over a chord of length 0.
                throw HevKrException();
            }
            cp = Overcrown(m_startPoint, m_endPoint, normal, m_overcrowningType, m_overcrowningValue,
                           m_startTension, m_endTension, m_startCurvatureTension, m_endCurvatureTension);
        } catch (const HevKrException&) {
            return false;
        }
    }
    if (!AllFinite(cp)) {
        return false;
    }
    m_result = MakeCurve(cp, end);
    return true;
}

KrxNurbsMonoForm* KrxBlendCrvOperator::GetResult() {
    if (m_result != nullptr) {
        m_result->AddRef();
    }
    return m_result;
}

double KrxBlendCrvOperator::GetMinimumRadius(Krx3DPoint& point) const {
    if (m_result == nullptr) {
        return 0.0;
    }
    const double a = m_result->GetStartParameter();
    const double b = m_result->GetEndParameter();
    double best = 0.0;
    double bestT = a;
    for (int i = 0; i < 50; ++i) {
        const double t = i == 49 ? b : a + (b - a) * i / 49.0;
        const double k = m_result->CurvatureAt(t, 0);
        if (k > best) {
            best = k;
            bestT = t;
        }
    }
    if (!(best > 0.0)) {
        return 0.0;
    }
    double p[3] = {0.0, 0.0, 0.0};
    m_result->Evaluate(bestT, p);
    point = Krx3DPoint(p);
    return 1.0 / best;
}

int SuggestTensionMode(const Krx3DPoint& P0, const Krx3DVector& T0, const Krx3DPoint& P1, const Krx3DVector& T1) {
    return ClassifyEndTangents(P0, T0, P1, T1) == 1 ? 1 : 2;
}

int ClassifyEndTangents(const Krx3DPoint& P0, const Krx3DVector& T0, const Krx3DPoint& P1, const Krx3DVector& T1) {
    const Krx3DVector C = P1 - P0;
    if (C.Length() < 0.001) {
        return 1;
    }
    const Krx3DLine L0(P0, T0);
    const Krx3DLine L1(P1, T1);
    double s0 = 0.0;
    double s1 = 0.0;
    int status = 0;
    L0.DistanceToLine(L1, s1, s0, status);
    const Krx3DVector w0 = C.Cross(T0);
    const Krx3DVector w1 = C.Cross(T1);
    int r = 3;
    if (s0 > 0.0 && s1 > 0.0 && w0.Dot(w1) > 0.0) {
        r = 1;
    } else if (s0 < 0.0 && s1 < 0.0 && w0.Dot(w1) > 0.0) {
        r = 2;
    }
    const Krx3DPoint M = (P0 + P1) / 2.0;
    double u0 = 0.0;
    double u1 = 0.0;
    L0.GetParameter(M, u0);
    L1.GetParameter(M, u1);
    int g = 3;
    if (u0 > 0.0 && u1 > 0.0) {
        g = 1;
    } else if (u0 < 0.0 && u1 < 0.0) {
        g = 2;
    }
    static const int table[3][3] = {{1, 6, 5}, {6, 2, 5}, {3, 4, 5}};
    return table[r - 1][g - 1];
}

void IntersectionHandleLengths(double g, const Krx3DVector& T0, const Krx3DVector& T1, const Krx3DVector& D,
                               double& startLength, double& endLength) {
    const double u = 2.0 * g;
    const double sin0 = T0.Cross(D).Length();
    const double cos0 = T0.Dot(D);
    const double sin1 = D.Cross(T1).Length();
    const double E = std::fabs(sin1 * cos0 - T1.Dot(D) * sin0);
    if (E > 1e-8) {
        startLength = std::max(std::min(u * sin1 / (3.0 * E), u / 3.0), 0.1 * g);
        endLength = std::max(std::min(u * sin0 / (3.0 * E), u / 3.0), 0.1 * g);
    } else {
        startLength = g / 3.0;
        endLength = g / 3.0;
    }
}

double DefaultHandleLength(double g, const Krx3DVector& tangent, const Krx3DVector& direction) {
    const double c = tangent.Dot(direction);
    if (c > -0.99999999) {
        return 2.0 * g / (3.0 * (1.0 + c));
    }
    return g;
}

KrxKnotVector* MakeBezierKnotVector(int order, double start, double end) {
    return new KrxKnotVector(order, start, end, 0.001);
}

void KrxRaiseBezierOrder(std::vector<Krx3DPoint>& points, int count) {
    for (int k = 0; k < count && !points.empty(); ++k) {
        const std::size_t n = points.size();  // the new degree
        std::vector<Krx3DPoint> raised(n + 1);
        raised[0] = points[0];
        raised[n] = points[n - 1];
        for (std::size_t i = 1; i < n; ++i) {
            const double a = static_cast<double>(i) / static_cast<double>(n);
            raised[i] = points[i - 1] * a + points[i] * (1.0 - a);
        }
        points.swap(raised);
    }
}
