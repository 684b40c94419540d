// The foot of a run of points on a side wire, followed from one point to
// the next in the own parameter of the wire's curve under the last foot:
// the wire's arc-length map is inverted for the first point only (and where
// the foot moves onto another curve), not once per point.
#pragma once

#include <cmath>
#include <typeinfo>

#include "kernel/blends/Krx4SideBlendSpanPolynomials.h"
#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/primitives/KrxVec3.h"

class Krx4SideBlendWireFoot {
public:
    // Also lets go of the curve held span by span: the next run of points
    // builds it afresh from the wire as it is then.
    void Reset() {
        m_have = false;
        m_spansIndex = -1;
        m_spansCurve = nullptr;
    }

    // The foot of point followed from the wire parameter w by at most
    // `steps` Newton steps: true with w and foot (three doubles) once a step
    // moves the foot by less than 1e-9 (the foot is then the point that
    // step reaches on the curve's tangent); false (w untouched) where the steps run onto
    // an end of the curve or do not settle: the caller then searches as
    // before.
    //
    // tangent (optional, three doubles): where the foot was followed, the
    // curve's derivative there (a tangent of the wire, of the curve's own
    // length and sense); else zeros.
    bool Follow(KrxWire& wire, const double* point, double& w, double* foot, int steps, double* tangent = nullptr) {
        if (tangent != nullptr) Vec3Fill(0.0, tangent);
        if (!std::isfinite(w)) return false;
        if (!m_have || !(std::fabs(w - m_w) <= m_reach)) {
            // The wire's own search from w, which also keeps the foot on the
            // wire's stretch; its curve and parameter start the next point.
            m_have = false;
            if (!wire.FollowFoot(point, w, foot, steps)) return false;
            int index = -1;
            const double t = wire.WireToCurveParameter(w, index);
            HevKrRefPtr<KrxCurve> curve;
            if (index >= 0 && index < wire.GetCurveCount()) wire.GetCurve(curve, index);
            if (!curve || !std::isfinite(t)) return true;
            m_lo = std::min(curve->GetStartParameter(), curve->GetEndParameter());
            m_hi = std::max(curve->GetStartParameter(), curve->GetEndParameter());
            m_reach = 0.25 * std::fabs(wire.GetJunctionParameter(index + 1) - wire.GetJunctionParameter(index));
            // The wire parameters of the stretch's ends (its end, and that
            // less the stretch's mapped length).
            const double end = wire.GetJunctionParameter(-1), start = end - wire.GetEndParameter();
            m_first = std::min(start, end);
            m_last = std::max(start, end);
            m_index = index;
            // The run of points evaluates this curve densely: a plain
            // polynomial one is held span by span.
            if (m_spansIndex != index || m_spansCurve != curve.Get()) {
                const KrxNurbsMonoForm* plain = typeid(*curve) == typeid(KrxNurbsMonoForm)
                                                    ? static_cast<const KrxNurbsMonoForm*>(curve.Get())
                                                    : nullptr;
                m_spans.Reset(plain);
                m_spansIndex = index;
                m_spansCurve = curve.Get();
            }
            m_t = t;
            m_w = w;
            m_rate = 0.0;
            m_have = true;
            return true;
        }
        const int index = m_index;
        double t = std::min(std::max(m_t + (w - m_w) * m_rate, m_lo), m_hi);
        double q[3], d[3];
        for (int step = 0; step < steps; ++step) {
            if (m_spansIndex == index && m_spans.Holds()) {
                m_spans.Evaluate(t, q, d);
            } else {
                wire.EvaluateCurve(t, index, q, d);
            }
            const double dd = Vec3Dot(d, d);
            if (!(dd > 0.0)) return Lost();
            const double r[3] = {point[0] - q[0], point[1] - q[1], point[2] - q[2]};
            const double next = t + Vec3Dot(r, d) / dd;
            // A step onto or past an end of the curve leaves it: the foot may
            // lie on the neighbour, or be the wire's end.
            if (!(next > m_lo) || !(next < m_hi)) return Lost();
            if (std::fabs(next - t) * std::sqrt(dd) <= 1e-9) {
                // A foot outside the stretch (on a part of a curve the wire
                // does not use) is not the wire's.
                const double at = wire.CurveToWireParameter(index, t);
                if (!std::isfinite(at) || at < m_first || at > m_last) return Lost();
                // The rate of the curve parameter along the wire, for the
                // start of the next point's steps.
                const double rate = at != m_w ? (t - m_t) / (at - m_w) : 0.0;
                m_rate = std::isfinite(rate) ? rate : 0.0;
                m_t = t;
                m_w = at;
                // The foot lies along the tangent by that last step.
                for (int k = 0; k < 3; ++k) foot[k] = q[k] + (next - t) * d[k];
                if (tangent != nullptr) Vec3Copy(d, tangent);
                w = at;
                return true;
            }
            t = next;
        }
        return Lost();
    }

private:
    // The foot was not followed: the next point starts over.
    bool Lost() {
        m_have = false;
        return false;
    }

    bool m_have = false;
    int m_index = -1;
    Krx4SideBlendSpanPolynomials m_spans;
    int m_spansIndex = -1;
    const KrxCurve* m_spansCurve = nullptr;
    double m_t = 0.0, m_w = 0.0, m_rate = 0.0, m_reach = 0.0, m_lo = 0.0, m_hi = 0.0, m_first = 0.0, m_last = 0.0;
};
