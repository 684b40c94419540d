#include "kernel/blends/KrxExtrudeOperator.h"

#include <cmath>
#include <vector>

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

namespace {

// Shortest direction that still gives a direction, and the knot spacing of
// the second direction: a shorter extrusion would be stretched to it.
constexpr double kExtrudeMinDirection = 0.001;
constexpr double kExtrudeKnotSpacing = 0.001;

bool ExtrudeHasFiniteValues(const KrxNurbsMonoForm& curve) {
    std::vector<double> values;
    curve.GetAllCoordinates(values);
    for (double v : values) {
        if (!std::isfinite(v)) return false;
    }
    return !values.empty();
}

}  // namespace

KrxExtrudeOperator::KrxExtrudeOperator(KrxNurbsMonoForm* curve, const Krx3DVector& direction, double length,
                                       HevKrConfig* config)
    : m_config(config), m_direction(direction), m_length(length), m_curve(curve) {}

KrxExtrudeOperator::~KrxExtrudeOperator() {
    m_result.Reset();
    m_curve.Reset();
    m_config.Reset();
}

bool KrxExtrudeOperator::Compute() {
    const double size = m_direction.Length();
    if (!(size > kExtrudeMinDirection) || !std::isfinite(size)) return false;
    if (!std::isfinite(m_length) || std::fabs(m_length) < kExtrudeKnotSpacing) return false;
    if (!m_curve || m_curve->GetDimension() != 3 || m_curve->GetNumberOfControlPoints() < 2 ||
        !ExtrudeHasFiniteValues(*m_curve)) {
        return false;
    }
    const KrxNurbsMonoForm& curve = *m_curve;
    const bool rational = curve.IsRational();
    const int stored = curve.GetStorageDimension();
    // The far row lies at |length| along d, the sign folded into d: the
    // parameter across then grows with the distance from the curve.
    const Krx3DVector d = m_direction * ((m_length < 0.0 ? -1.0 : 1.0) / size);
    const double across = std::fabs(m_length);

    // Two forms on the curve's knots: form 0 the curve, form 1 the copy.
    // Rational values are homogeneous (w x, w y, w z, w): the offset is
    // scaled by the weight so that the moved point is P + across d with
    // the same weight.
    KrxNurbsMonoForm rows(KrxKnotVector(curve.GetKnotVectorConst()), stored, 2, rational);
    std::vector<double> p(static_cast<std::size_t>(stored));
    const int count = curve.GetNumberOfControlPoints();
    for (int i = 0; i < count; ++i) {
        curve.GetControlPointRaw(0, i, p.data());
        rows.SetControlPointRaw(0, i, p.data());
        const double w = rational ? p[3] : 1.0;
        for (int k = 0; k < 3; ++k) p[k] += w * across * d.GetData()[k];
        rows.SetControlPointRaw(1, i, p.data());
    }
    const double knots[2] = {0.0, across};
    const int multiplicities[2] = {2, 2};
    const KrxKnotVector second(2, 2, knots, multiplicities);
    m_result = HevKrRefPtr<KrxNurbsDiPar>::Adopt(new KrxNurbsDiPar(rows, second, 0));
    return true;
}

void KrxExtrudeOperator::GetResult(HevKrRefPtr<KrxNurbsDiPar>& out) const { out = m_result; }

void CreateExtrudeOperator(HevKrRefPtr<KrxExtrudeOperator>& out, KrxNurbsMonoForm* curve,
                           const Krx3DVector& direction, double length, HevKrConfig* config) {
    out = HevKrRefPtr<KrxExtrudeOperator>::Adopt(new KrxExtrudeOperator(curve, direction, length, config));
}
