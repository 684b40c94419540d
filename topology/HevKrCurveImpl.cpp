/*
 * Answers evaluation, length, knot and conversion requests by forwarding them to a shared host
 * curve. Evaluation passes the host's parameters through unchanged and goes through one helper,
 * except for the batch method, which asks the host point by point. The stored start and end affect
 * only restricted conversion and the fallback knot vector; evaluation and length work on the whole
 * curve. The reversed flag is stored for callers, and no evaluation or conversion here applies it.
 */
#include "topology/HevKrCurveImpl.h"

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "platform/host/geometry/opennurbs_curve.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "topology/HevKrONApproxConversions.h"
#include "topology/HevKrONConversions.h"

#include <cstdio>

bool HevKrCurveImpl::s_printPoints = false;

HevKrCurveImpl::HevKrCurveImpl() = default;

HevKrCurveImpl::HevKrCurveImpl(const GeometryRef<ON_Curve>& curve, bool reversed)
    : m_curve(curve), m_reversed(reversed ? 1 : 0) {
    if (m_curve) {
        const ON_Interval domain = m_curve->Domain();
        m_start = domain[0];
        m_end = domain[1];
    }
}

HevKrCurveImpl::~HevKrCurveImpl() = default;

// The values are stored as given, with no ordering or clipping against the host domain.
void HevKrCurveImpl::SetSubDomain(double start, double end) {
    m_start = start;
    m_end = end;
}

namespace {

// Host evaluation of `count` derivatives into lists of 3 values each (a 2-D
// curve gets z = 0). False when the host refuses.
bool EvaluateHost(const ON_Curve* curve, double t, int count, std::vector<double>* lists[4]) {
    // A refusal leaves the lists as they were, so a caller that needs to notice one should pass in
    // empty vectors.
    if (curve == nullptr) {
        return false;
    }
    const int dimension = curve->Dimension();
    if (dimension < 1 || dimension > 3) {
        return false;
    }
    // Room for a point and three derivatives at 3 values each, so count must not exceed 3. The
    // zeros supply the z that a 2-D curve does not write.
    double values[12] = {0.0};
    if (!curve->Evaluate(t, count, 3, values)) {
        return false;
    }
    // With count 2, values 0-2 are the point, 3-5 the first derivative and 6-8 the second. Entries
    // of lists past count are not touched, which is why callers may leave them null.
    for (int k = 0; k <= count; ++k) {
        lists[k]->assign(values + 3 * k, values + 3 * k + 3);
    }
    return true;
}

}  // namespace

void HevKrCurveImpl::EvaluatePoints(const std::vector<double>& parameters, std::vector<double>& out) const {
    out.clear();
    if (!m_curve) {
        return;
    }
    out.reserve(parameters.size() * 3);
    for (const double t : parameters) {
        ON_3dPoint p;
        m_curve->EvPoint(t, p);
        out.push_back(p.x);
        out.push_back(p.y);
        out.push_back(p.z);
        if (s_printPoints) {
            std::printf("par = %10.3f, pt = %10.3f, %10.3f,  %10.3f\n", t, p.x, p.y, p.z);
        }
    }
}

bool HevKrCurveImpl::ToKernelCurve(HevKrRefPtr<KrxNurbsMonoForm>& out, bool restrict, double tolerance) const {
    if (!m_curve) {
        return false;
    }
    // The interval must outlive the conversion call, which receives its address when restricting.
    const ON_Interval interval(m_start, m_end);
    ONCurveToKernelCurve(m_curve.Get(), out, true, restrict ? &interval : nullptr, -1, tolerance, 1, false);
    return !out.IsNull();
}

bool HevKrCurveImpl::ToKernelCurveIfEmpty(HevKrRefPtr<KrxNurbsMonoForm>& out, bool restrict) const {
    if (!out.IsNull()) {
        return true;
    }
    return ToKernelCurve(out, restrict, 0.001);
}

KrxKnotVector* HevKrCurveImpl::GetKnotVector() const {
    const ON_NurbsCurve* nurbs = m_curve ? ON_NurbsCurve::Cast(m_curve.Get()) : nullptr;
    if (nurbs == nullptr) {
        return nullptr;
    }
    // The host leaves out the two outermost knots: an order-4 curve with 4 control points reports
    // 4 + 4 - 2 = 6, not 8.
    const int count = nurbs->KnotCount();
    std::vector<double> knots(static_cast<std::size_t>(count > 0 ? count : 0));
    for (int i = 0; i < count; ++i) {
        knots[static_cast<std::size_t>(i)] = nurbs->Knot(i);
    }
    return ONKnotsToKnotVector(nurbs->Order(), count, knots.empty() ? nullptr : knots.data(), 0, false);
}

void HevKrCurveImpl::GetKnotVectorValue(KrxKnotVector& out) const {
    KrxKnotVector* knots = GetKnotVector();
    if (knots != nullptr) {
        out = *knots;
        // The reference obtained above is given back once the value is copied; without this the
        // knot vector would leak.
        knots->Release();
        return;
    }
    out = KrxKnotVector(4, m_start, m_end, 1e-8);
}

double HevKrCurveImpl::GetLength() const {
    if (!m_curve) {
        return 0.0;
    }
    double length = 0.0;
    // A failed measurement also gives 0, so 0 does not prove a degenerate curve.
    if (!m_curve->GetLength(&length, 1e-8)) {
        return 0.0;
    }
    return length;
}

void HevKrCurveImpl::EvaluateUpToThird(double t, std::vector<double>& P, std::vector<double>& D1,
                                       std::vector<double>& D2, std::vector<double>& D3) const {
    std::vector<double>* lists[4] = {&P, &D1, &D2, &D3};
    EvaluateHost(m_curve.Get(), t, 3, lists);
}

void HevKrCurveImpl::EvaluateUpToSecond(double t, std::vector<double>& P, std::vector<double>& D1,
                                        std::vector<double>& D2) const {
    std::vector<double>* lists[4] = {&P, &D1, &D2, nullptr};
    EvaluateHost(m_curve.Get(), t, 2, lists);
}

void HevKrCurveImpl::EvaluateFirst(double t, std::vector<double>& P, std::vector<double>& D1) const {
    std::vector<double>* lists[4] = {&P, &D1, nullptr, nullptr};
    EvaluateHost(m_curve.Get(), t, 1, lists);
}

void HevKrCurveImpl::EvaluatePoint(double t, std::vector<double>& P) const {
    std::vector<double>* lists[4] = {&P, nullptr, nullptr, nullptr};
    EvaluateHost(m_curve.Get(), t, 0, lists);
}
