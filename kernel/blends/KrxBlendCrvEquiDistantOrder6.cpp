#include "kernel/blends/KrxBlendCrvEquiDistantOrder6.h"
#include "kernel/blends/KrxBlendCrvOperator.h"

#include <algorithm>
#include <cstddef>

#include "kernel/continuity/KrxEndControlPoints.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/linalg/KrxFullMatrix.h"

namespace {

int ClampedBlendLevel(int level) { return std::min(std::max(level, 0), 3); }

}  // namespace

KrxBlendCrvEquiDistantOrder6::KrxBlendCrvEquiDistantOrder6(
    const Krx3DPoint& startPoint, const Krx3DPoint& endPoint, int startLevel, int endLevel,
    const Krx3DVector& startTangent, const Krx3DVector& endTangent, const Krx3DVector& startNormal,
    const Krx3DVector& endNormal, double startCurvature, double endCurvature, double startCurvatureDerivative,
    double endCurvatureDerivative)
    : m_startPoint(startPoint),
      m_endPoint(endPoint),
      m_startTangent(startTangent),
      m_startNormal(startNormal),
      m_endTangent(endTangent),
      m_endNormal(endNormal),
      m_startCurvature(startCurvature),
      m_endCurvature(endCurvature),
      m_startCurvatureDerivative(startCurvatureDerivative),
      m_endCurvatureDerivative(endCurvatureDerivative),
      m_startLevel(ClampedBlendLevel(startLevel)),
      m_endLevel(ClampedBlendLevel(endLevel)) {
    m_variableCount = VariableCount(m_startLevel, m_endLevel);
    SetUnknownCount(m_variableCount);
    SetResidualCount(m_variableCount);
}

KrxBlendCrvEquiDistantOrder6::~KrxBlendCrvEquiDistantOrder6() = default;

int KrxBlendCrvEquiDistantOrder6::VariableCount(int startLevel, int endLevel) {
    startLevel = ClampedBlendLevel(startLevel);
    endLevel = ClampedBlendLevel(endLevel);
    if (startLevel >= 1 && endLevel >= 1) {
        return startLevel + endLevel - 1;
    }
    return startLevel == 0 ? endLevel : startLevel;
}

KrxMatrix* KrxBlendCrvEquiDistantOrder6::CreateJacobianMatrix() {
    return new KrxFullMatrix(m_variableCount, m_variableCount);
}

std::vector<Krx3DPoint> KrxBlendCrvEquiDistantOrder6::ControlPoints(const double* x) const {
    const int l0 = m_startLevel;
    const int l1 = m_endLevel;
    std::vector<Krx3DPoint> cp;
    cp.push_back(m_startPoint);
    if (l0 >= 1) {
        cp.push_back(m_startPoint + m_startTangent * x[0]);
    }
    if (l1 >= 1) {
        cp.push_back(m_endPoint + m_endTangent * x[0]);
    }
    cp.push_back(m_endPoint);
    int variable = 1;

    // Curvature: the placement keeps the point's foot on the tangent line
    // and sets its height; the shift then slides it along the tangent,
    // which keeps the end curvature.
    KrxRaiseBezierOrder(cp, (l0 >= 2 ? 1 : 0) + (l1 >= 2 ? 1 : 0));
    int n = static_cast<int>(cp.size());
    if (l0 >= 2) {
        Krx3DPoint p = cp[2];
        PlaceCurvatureControlPoint(m_startNormal, m_startCurvature, n, cp[0], cp[1], p);
        cp[2] = p + m_startTangent * x[variable++];
    }
    if (l1 >= 2) {
        const std::size_t k = static_cast<std::size_t>(n - 3);
        Krx3DPoint p = cp[k];
        PlaceCurvatureControlPoint(m_endNormal, m_endCurvature, n, cp[k + 2], cp[k + 1], p);
        cp[k] = p + m_endTangent * x[variable++];
    }

    KrxRaiseBezierOrder(cp, (l0 >= 3 ? 1 : 0) + (l1 >= 3 ? 1 : 0));
    n = static_cast<int>(cp.size());
    if (l0 >= 3) {
        Krx3DPoint p = cp[3];
        PlaceCurvatureDerivativeControlPoint(m_startNormal, m_startTangent, m_startCurvature,
                                             m_startCurvatureDerivative, n, cp[0], cp[1], cp[2], p);
        cp[3] = p + m_startTangent * x[variable++];
    }
    if (l1 >= 3) {
        const std::size_t k = static_cast<std::size_t>(n - 4);
        Krx3DPoint p = cp[k];
        PlaceCurvatureDerivativeControlPoint(m_endNormal, m_endTangent, m_endCurvature, m_endCurvatureDerivative, n,
                                             cp[k + 3], cp[k + 2], cp[k + 1], p);
        cp[k] = p + m_endTangent * x[variable++];
    }
    return cp;
}

void KrxBlendCrvEquiDistantOrder6::Evaluate(const double* x, KrxNDVector& f) {
    const std::vector<Krx3DPoint> cp = ControlPoints(x);
    const int n = static_cast<int>(cp.size());
    // The reference length is a handle leg; the walk covers the legs between
    // the handles, and the leg to the end point of an end without tangent.
    double reference = 0.0;
    int first = 1;
    if (m_startLevel >= 1) {
        reference = (cp[0] - cp[1]).Length();
        first = 2;
    } else {
        reference = (cp[static_cast<std::size_t>(n - 1)] - cp[static_cast<std::size_t>(n - 2)]).Length();
    }
    const int last = m_endLevel >= 1 ? n - 2 : n - 1;
    const int count = std::min(f.GetSize(), m_variableCount);
    for (int j = first; j <= last && j - first < count; ++j) {
        f[j - first] =
            (cp[static_cast<std::size_t>(j)] - cp[static_cast<std::size_t>(j - 1)]).Length() - reference;
    }
}

KrxNurbsMonoForm* BuildEquidistantBlendCurve(const KrxBlendCrvEquiDistantOrder6& function, const double* x) {
    const std::vector<Krx3DPoint> cp = function.ControlPoints(x);
    std::vector<double> values;
    values.reserve(cp.size() * 3);
    for (const Krx3DPoint& p : cp) {
        values.push_back(p[0]);
        values.push_back(p[1]);
        values.push_back(p[2]);
    }
    const KrxKnotVector knots(static_cast<int>(cp.size()), 0.0, 1.0, 0.001);
    return new KrxNurbsMonoForm(values, knots, 3, 1, false);
}
