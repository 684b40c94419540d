/*
 * Puts one curve interface over two kinds of source: a held NURBS curve or a host implementation.
 * HevKrCurve passes its queries to a single container, which its constructors pick and nothing
 * here replaces later. Either container may itself be empty, so null is checked at both levels,
 * and the fallback answers agree: a domain of -1e30 to 1e30, length 0, order 0. Knot vectors, the
 * plane test, the end points and the temporary display are built in HevKrCurve on top of those
 * forwarded queries.
 */
#include "topology/HevKrCurve.h"

#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "kernel/primitives/HevKrTmpDataElement.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/KrxMatPlane.h"

#include <algorithm>
#include <cmath>

// ---------------------------------------------------------------- kernel container

HevKrCurveContKrx::HevKrCurveContKrx(const HevKrRefPtr<KrxNurbsMonoForm>& curve) : m_curve(curve) {}

HevKrCurveContKrx::~HevKrCurveContKrx() = default;

// The switches and the tolerance are ignored, since the held curve is handed out as it is. out
// then refers to the same object, not a copy, so edits made through it show in this container. The
// answer is true even for a null curve, so callers test out itself.
bool HevKrCurveContKrx::GetKernelCurve(HevKrRefPtr<KrxNurbsMonoForm>& out, bool, int, int, double) {
    out = m_curve;
    return true;
}

bool HevKrCurveContKrx::GetKernelCurveIfEmpty(HevKrRefPtr<KrxNurbsMonoForm>& out, double, bool, int, int, int) {
    out = m_curve;
    return true;
}

// Rebinding changes what later evaluations through the owning HevKrCurve return. Null is accepted
// and brings back the empty answers, such as order 0.
bool HevKrCurveContKrx::SetKernelCurve(const HevKrRefPtr<KrxNurbsMonoForm>& curve) {
    m_curve = curve;
    return true;
}

void HevKrCurveContKrx::EvaluatePoints(const HevKrDoubleList& parameters, HevKrDoubleList& out) const {
    out.clear();
    if (!m_curve) {
        return;
    }
    // One buffer serves all parameters, which relies on EvaluateForms replacing its content
    // instead of appending. For a curve with one form, 4 parameters give 12 numbers, in parameter
    // order.
    HevKrDoubleList point;
    for (const double t : parameters) {
        m_curve->EvaluateForms(t, point);
        out.insert(out.end(), point.begin(), point.end());
    }
}

// Without a curve the lists keep whatever they held, unlike in EvaluatePoints, which empties its
// output. Callers that reuse a list clear it first and check its size afterwards; the other
// single-parameter evaluations below behave alike.
void HevKrCurveContKrx::EvaluateUpToThird(double t, HevKrDoubleList& P, HevKrDoubleList& D1, HevKrDoubleList& D2,
                                          HevKrDoubleList& D3) const {
    if (m_curve) {
        m_curve->EvaluateForms(t, P, D1, D2, D3);
    }
}

void HevKrCurveContKrx::EvaluateUpToSecond(double t, HevKrDoubleList& P, HevKrDoubleList& D1,
                                           HevKrDoubleList& D2) const {
    if (m_curve) {
        m_curve->EvaluateForms(t, P, D1, D2);
    }
}

void HevKrCurveContKrx::EvaluateFirst(double t, HevKrDoubleList& P, HevKrDoubleList& D1) const {
    if (m_curve) {
        m_curve->EvaluateForms(t, P, D1);
    }
}

void HevKrCurveContKrx::EvaluatePoint(double t, HevKrDoubleList& P) const {
    if (m_curve) {
        m_curve->EvaluateForms(t, P);
    }
}

bool HevKrCurveContBase::ReservedParameterQuery(double, HevKrDoubleList& out) const {
    out.clear();
    return false;
}

bool HevKrCurveContBase::ReservedPointQuery(const Krx3DPoint&, HevKrDoubleList& out) const {
    out.clear();
    return false;
}

bool HevKrCurveContBase::ReservedParameterQuery2(double, HevKrDoubleList& out) const {
    out.clear();
    return false;
}

bool HevKrCurveContBase::ReservedDerivativesQuery(double, double, HevKrDoubleList& o1, HevKrDoubleList& o2,
                                                 HevKrDoubleList& o3, HevKrDoubleList& o4) const {
    o1.clear();
    o2.clear();
    o3.clear();
    o4.clear();
    return false;
}

KrxKnotVector* HevKrCurveContKrx::GetKnotVector() const {
    if (!m_curve) {
        return nullptr;
    }
    // The copy belongs to the caller, so HevKrCurve::GetKnotVector can cut it to the domain
    // without touching the curve's own knots.
    return new KrxKnotVector(m_curve->GetKnotVectorConst());
}

// Leaving out alone when there is no curve is part of the contract: HevKrCurve::GetKnotVectorValue
// writes a default first and counts on it surviving.
void HevKrCurveContKrx::GetKnotVectorValue(KrxKnotVector& out) const {
    if (m_curve) {
        out = m_curve->GetKnotVectorConst();
    }
}

// The value -1e30, with 1e30 at the other end, stands for a domain without bounds.
// HevKrCurveFitting::SampleCurve recognises such ends by their magnitude and refuses them, so a
// changed fallback has to stay at 1e29 or above.
double HevKrCurveContKrx::GetStartParameter() const {
    return m_curve ? m_curve->GetStartParameter() : -1e30;
}

double HevKrCurveContKrx::GetEndParameter() const {
    return m_curve ? m_curve->GetEndParameter() : 1e30;
}

int HevKrCurveContKrx::GetOrder() const {
    return m_curve ? m_curve->GetOrder() : 0;
}

double HevKrCurveContKrx::GetLength(double t0, double t1) const {
    return m_curve ? m_curve->Length(t0, t1, 0) : 0.0;
}

double HevKrCurveContKrx::GetTotalLength() const {
    return m_curve ? m_curve->Length(m_curve->GetStartParameter(), m_curve->GetEndParameter(), 0) : 0.0;
}

bool HevKrCurveContKrx::IsRational() const {
    return m_curve ? m_curve->IsRational() : false;
}

// ---------------------------------------------------------------- host container

HevKrCurveContRHN::HevKrCurveContRHN(HevKrCurveImpl* impl) : m_impl(impl) {}

HevKrCurveContRHN::~HevKrCurveContRHN() = default;

bool HevKrCurveContRHN::GetKernelCurve(HevKrRefPtr<KrxNurbsMonoForm>& out, bool restrict, int, int,
                                       double tolerance) {
    // Without an implementation the call fails and out keeps its former content, so the return
    // value has to be tested before out is used.
    if (!m_impl) {
        return false;
    }
    return m_impl->ToKernelCurve(out, restrict, tolerance);
}

// Only the restrict switch reaches the implementation; the number and the three integers are
// dropped.
bool HevKrCurveContRHN::GetKernelCurveIfEmpty(HevKrRefPtr<KrxNurbsMonoForm>& out, double, bool restrict, int, int,
                                              int) {
    if (!m_impl) {
        // With nothing to ask, the call succeeds exactly when the caller already brought a curve,
        // which stays untouched.
        return !out.IsNull();
    }
    return m_impl->ToKernelCurveIfEmpty(out, restrict);
}

void HevKrCurveContRHN::EvaluatePoints(const HevKrDoubleList& parameters, HevKrDoubleList& out) const {
    if (m_impl) {
        m_impl->EvaluatePoints(parameters, out);
    } else {
        // Emptied here so that points from an earlier call can't be taken for the answer.
        out.clear();
    }
}

void HevKrCurveContRHN::EvaluateUpToThird(double t, HevKrDoubleList& P, HevKrDoubleList& D1, HevKrDoubleList& D2,
                                          HevKrDoubleList& D3) const {
    if (m_impl) {
        m_impl->EvaluateUpToThird(t, P, D1, D2, D3);
    }
}

void HevKrCurveContRHN::EvaluateUpToSecond(double t, HevKrDoubleList& P, HevKrDoubleList& D1,
                                           HevKrDoubleList& D2) const {
    if (m_impl) {
        m_impl->EvaluateUpToSecond(t, P, D1, D2);
    }
}

void HevKrCurveContRHN::EvaluateFirst(double t, HevKrDoubleList& P, HevKrDoubleList& D1) const {
    if (m_impl) {
        m_impl->EvaluateFirst(t, P, D1);
    }
}

void HevKrCurveContRHN::EvaluatePoint(double t, HevKrDoubleList& P) const {
    if (m_impl) {
        m_impl->EvaluatePoint(t, P);
    }
}

// Only a host curve can be reversed, as the kernel container answers false. The fitting reads this
// to choose the end its direction applies to and to decide whether to flip its result.
bool HevKrCurveContRHN::IsReversed() const {
    return m_impl ? m_impl->IsReversed() : false;
}

KrxKnotVector* HevKrCurveContRHN::GetKnotVector() const {
    return m_impl ? m_impl->GetKnotVector() : nullptr;
}

void HevKrCurveContRHN::GetKnotVectorValue(KrxKnotVector& out) const {
    if (m_impl) {
        m_impl->GetKnotVectorValue(out);
    }
}

double HevKrCurveContRHN::GetStartParameter() const {
    return m_impl ? m_impl->GetStartParameter() : -1e30;
}

double HevKrCurveContRHN::GetEndParameter() const {
    return m_impl ? m_impl->GetEndParameter() : 1e30;
}

// HevKrCurve::GetOrder doesn't get this far, because it asks for the order only when the container
// holds a kernel curve.
int HevKrCurveContRHN::GetOrder() const {
    return m_impl ? m_impl->GetOrder() : 0;
}

// The implementation measures its whole length itself. The length between two parameters is not
// available for host curves; this container answers 0 to that for any range.
double HevKrCurveContRHN::GetTotalLength() const {
    return m_impl ? m_impl->GetLength() : 0.0;
}

// ---------------------------------------------------------------- framework curve

HevKrCurve::HevKrCurve() = default;

// The container is created even for a null implementation. m_container being set therefore doesn't
// prove that there is a curve behind it, and the container's own null checks carry that case.
HevKrCurve::HevKrCurve(HevKrCurveImpl* impl)
    : m_container(HevKrRefPtr<HevKrCurveContBase>::Adopt(new HevKrCurveContRHN(impl))) {}

HevKrCurve::HevKrCurve(const KrxCurve* curve, int form) {
    // The framework curve keeps a copy of the one form: later edits of the
    // given curve do not reach it.
    const auto* family = dynamic_cast<const KrxNurbsMonoForm*>(curve);
    // The cast gives null for a null pointer as well as for a curve of another type, so both end
    // here with no container.
    if (family == nullptr) {
        return;
    }
    // ExtractForm returns a new curve, and Adopt takes over its reference without adding another.
    // A null result is the case of a form that the family doesn't have.
    HevKrRefPtr<KrxNurbsMonoForm> single = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(family->ExtractForm(form));
    if (!single) {
        return;
    }
    m_container = HevKrRefPtr<HevKrCurveContBase>::Adopt(new HevKrCurveContKrx(single));
}

// A null reference is passed on as a null pointer and leaves the curve without container, like any
// other unusable input.
HevKrCurve::HevKrCurve(const HevKrRefPtr<KrxNurbsMonoForm>& curve, int form) : HevKrCurve(curve.Get(), form) {}

HevKrCurve::~HevKrCurve() = default;

bool HevKrCurve::ReservedDerivativesQuery(double a, double b, HevKrDoubleList& o1, HevKrDoubleList& o2,
                                          HevKrDoubleList& o3, HevKrDoubleList& o4) const {
    // Without a container the four lists are left as they are, whereas the base container empties
    // them before it answers false.
    return m_container ? m_container->ReservedDerivativesQuery(a, b, o1, o2, o3, o4) : false;
}

void HevKrCurve::GetEndPoints(Krx3DPoint& start, Krx3DPoint& end) const {
    HevKrDoubleList point;
    EvaluatePoint(GetStartParameter(), point);
    if (point.size() >= 3) {
        start = Krx3DPoint(point[0], point[1], point[2]);
    }
    // Evaluation may leave the list untouched when there is no curve. Without this clear, a start
    // point still in it would then be reported as the end point as well.
    point.clear();
    EvaluatePoint(GetEndParameter(), point);
    if (point.size() >= 3) {
        end = Krx3DPoint(point[0], point[1], point[2]);
    }
}

bool HevKrCurve::IsRational() const {
    return m_container ? m_container->IsRational() : false;
}

// A curve that can't be evaluated adds no points, yet its polyline is still put into the shared
// container.
void HevKrCurve::DisplayTmp(int colour, int) const {
    const double start = GetStartParameter();
    const double end = GetEndParameter();
    HevKrRefPtr<HevKrTmpDataPolyLine> line = HevKrRefPtr<HevKrTmpDataPolyLine>::Adopt(new HevKrTmpDataPolyLine(0, 0, 1.0));
    line->color = colour;
    line->lineWidth = 1;
    HevKrDoubleList point;
    for (int i = 0; i < 10; ++i) {
        point.clear();
        // Dividing by 9.0 makes the ten samples include both ends and keeps the division in
        // floating point. On a domain of 0 to 18 they fall at 0, 2, 4 and so on up to 18.
        EvaluatePoint(start + i / 9.0 * (end - start), point);
        if (point.size() >= 3) {
            line->AddPoint(Krx3DPoint(point[0], point[1], point[2]));
        }
    }
    HevKrTmpDataContainer* container = HevKrTmpDataContainer::GetInstance();
    container->AddElement(line);
    // Notified after the element is in, so that whoever reacts to the change already finds the new
    // line.
    container->NotifyModified();
}

void HevKrCurve::EvaluatePoints(const HevKrDoubleList& parameters, HevKrDoubleList& out) const {
    if (m_container) {
        m_container->EvaluatePoints(parameters, out);
    }
}

void HevKrCurve::EvaluateUpToThird(double t, HevKrDoubleList& P, HevKrDoubleList& D1, HevKrDoubleList& D2,
                                   HevKrDoubleList& D3) const {
    if (m_container) {
        m_container->EvaluateUpToThird(t, P, D1, D2, D3);
    }
}

void HevKrCurve::EvaluateUpToSecond(double t, HevKrDoubleList& P, HevKrDoubleList& D1, HevKrDoubleList& D2) const {
    if (m_container) {
        m_container->EvaluateUpToSecond(t, P, D1, D2);
    }
}

void HevKrCurve::EvaluateFirst(double t, HevKrDoubleList& P, HevKrDoubleList& D1) const {
    if (m_container) {
        m_container->EvaluateFirst(t, P, D1);
    }
}

void HevKrCurve::EvaluatePoint(double t, HevKrDoubleList& P) const {
    if (m_container) {
        m_container->EvaluatePoint(t, P);
    }
}

bool HevKrCurve::ReservedParameterQuery(double t, HevKrDoubleList& out) const {
    return m_container ? m_container->ReservedParameterQuery(t, out) : false;
}

bool HevKrCurve::ReservedPointQuery(const Krx3DPoint& point, HevKrDoubleList& out) const {
    return m_container ? m_container->ReservedPointQuery(point, out) : false;
}

bool HevKrCurve::ReservedParameterQuery2(double t, HevKrDoubleList& out) const {
    return m_container ? m_container->ReservedParameterQuery2(t, out) : false;
}

bool HevKrCurve::ReservedQuery(double a) const {
    return m_container ? m_container->ReservedQuery(a) : false;
}

bool HevKrCurve::GetKernelCurve(HevKrRefPtr<KrxNurbsMonoForm>& out, bool restrict, int a, int b,
                                double tolerance) const {
    return m_container ? m_container->GetKernelCurve(out, restrict, a, b, tolerance) : false;
}

bool HevKrCurve::GetKernelCurveIfEmpty(HevKrRefPtr<KrxNurbsMonoForm>& out, double value, bool restrict, int a,
                                       int b, int c) const {
    return m_container ? m_container->GetKernelCurveIfEmpty(out, value, restrict, a, b, c) : false;
}

// Const although the shape may change, because only the container's content is replaced and
// m_container stays the same. A host container refuses and answers false.
bool HevKrCurve::SetKernelCurve(const HevKrRefPtr<KrxNurbsMonoForm>& curve) const {
    return m_container ? m_container->SetKernelCurve(curve) : false;
}

double HevKrCurve::GetStartParameter() const {
    return m_container ? m_container->GetStartParameter() : -1e30;
}

double HevKrCurve::GetEndParameter() const {
    return m_container ? m_container->GetEndParameter() : 1e30;
}

bool HevKrCurve::IsReversed() const {
    return m_container ? m_container->IsReversed() : false;
}

double HevKrCurve::GetTotalLength() const {
    return m_container ? m_container->GetTotalLength() : 0.0;
}

double HevKrCurve::GetLength(double t0, double t1) const {
    return m_container ? m_container->GetLength(t0, t1) : 0.0;
}

int HevKrCurve::GetOrder() const {
    if (m_container && m_container->HoldsKernelCurve()) {
        return m_container->GetOrder();
    }
    return 0;
}

namespace {

// Cuts the knot vector to [start, end] where those lie strictly inside its
// range: the part before the start and the part after the end are dropped.
void CutToDomain(KrxKnotVector& knots, double start, double end) {
    // A single knot or none spans no range, so there is nothing to cut.
    if (knots.GetNumberOfKnots() < 2) {
        return;
    }
    // The strict comparison skips a cut at an existing end, which would leave an empty part. Knots
    // over 0 to 10 with a domain of 2 to 8 become 2 to 10 here and 2 to 8 in the next step.
    if (start > knots.GetFirstKnot() && start < knots.GetLastKnot()) {
        KrxKnotVector* part = nullptr;
        knots.Split(start, true, part, false);
    }
    // The range is read again because the first cut may have moved the first knot. An end at or
    // before the new first knot cuts nothing.
    if (end > knots.GetFirstKnot() && end < knots.GetLastKnot()) {
        KrxKnotVector* part = nullptr;
        knots.Split(end, false, part, false);
    }
}

}  // namespace

void HevKrCurve::GetKnotVector(HevKrRefPtr<KrxKnotVector>& out, int, bool split, bool) const {
    out.Reset();
    if (!m_container) {
        return;
    }
    // The container hands over one reference, so it is adopted; a plain assignment would count it
    // twice and the vector would not be freed.
    out = HevKrRefPtr<KrxKnotVector>::Adopt(m_container->GetKnotVector());
    if (split && out) {
        CutToDomain(*out, GetStartParameter(), GetEndParameter());
    }
}

void HevKrCurve::GetKnotVectorValue(KrxKnotVector& out, bool split) const {
    const double start = GetStartParameter();
    const double end = GetEndParameter();
    // The default has to come before the container is asked, since a container without a curve
    // writes nothing and this vector is then the answer. It already ends at the domain's bounds,
    // so the cut below leaves it alone.
    out = KrxKnotVector(4, start, end, 0.001);
    if (m_container) {
        m_container->GetKnotVectorValue(out);
    }
    if (split) {
        CutToDomain(out, start, end);
    }
}

namespace {

// Samples per knot span of the plane query: enough to see a span of a
// curve of the usual orders leave a plane.
constexpr int kCurvePlaneSamplesPerSpan = 8;

}  // namespace

// Works in four steps: sample each span, find a chord, find the sample farthest off that chord,
// then test all samples against the plane through those three points.
bool HevKrCurve::GetPlane(KrxMatPlane& plane) const {
    if (!m_container) {
        return false;
    }
    KrxKnotVector knots;
    // Cut to the domain, so that no sample is taken on a part of the knot range the curve doesn't
    // use.
    GetKnotVectorValue(knots, true);
    const int spans = knots.GetNumberOfKnots() - 1;
    if (spans < 1) {
        return false;
    }
    HevKrDoubleList parameters;
    for (int i = 0; i < spans; ++i) {
        const double a = knots.GetKnot(i);
        const double b = knots.GetKnot(i + 1);
        for (int j = 0; j < kCurvePlaneSamplesPerSpan; ++j) {
            // Each span includes its start but not its end, so a knot shared by two spans is
            // sampled once. Knots 0, 1 and 3 give 16 parameters, the second span in steps of 0.25,
            // and the last knot is added after the loop.
            parameters.push_back(a + (b - a) * j / kCurvePlaneSamplesPerSpan);
        }
    }
    parameters.push_back(knots.GetLastKnot());
    HevKrDoubleList values;
    EvaluatePoints(parameters, values);
    const std::size_t count = values.size() / 3;
    // Fewer than three points can't fix a plane; this also catches an evaluation that returned
    // nothing.
    if (count < 3) {
        return false;
    }
    std::vector<Krx3DPoint> points(count);
    for (std::size_t i = 0; i < count; ++i) {
        points[i] = Krx3DPoint(values.data() + 3 * i);
    }
    // A reference into points, valid because the vector isn't resized from here on.
    const Krx3DPoint& origin = points.front();
    std::size_t farthest = 0;
    for (std::size_t i = 1; i < count; ++i) {
        // The farthest sample is used instead of the curve's end, because on a closed curve the
        // end falls on the start and gives no direction. Squared distances are enough for
        // comparing.
        if (points[i].SquaredDistanceTo(origin) > points[farthest].SquaredDistanceTo(origin)) {
            farthest = i;
        }
    }
    const double size = points[farthest].DistanceTo(origin);
    // A curve of size 100 gets a tolerance of 0.0001, while one of size 0.0001 gets the floor of
    // 1e-9.
    const double tolerance = std::max(1e-9, 1e-6 * size);
    // Written as a negated comparison so that a NaN size is rejected too, along with a curve
    // shrunk to a point. The division by size below depends on this.
    if (!(size > tolerance)) {
        return false;
    }
    const Krx3DVector chord = (points[farthest] - origin) * (1.0 / size);
    std::size_t side = 0;
    double sideDistance = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        const Krx3DVector w = points[i] - origin;
        // Taking away the part of w along the unit chord leaves its perpendicular part. With the
        // chord along X and w at (3, 4, 0), the distance is 4.
        const double d = (w - chord * w.Dot(chord)).Length();
        if (d > sideDistance) {
            sideDistance = d;
            side = i;
        }
    }
    // When all samples lie on the chord, countless planes contain them, so none is chosen.
    if (!(sideDistance > tolerance)) {
        return false;
    }
    const KrxMatPlane candidate(origin, points[farthest], points[side]);
    for (const Krx3DPoint& p : points) {
        // The negated form also turns down a NaN distance.
        if (!(std::fabs(candidate.SignedDistanceTo(p)) <= tolerance)) {
            return false;
        }
    }
    // Written only after every sample has passed, so a caller's plane survives a failed test.
    plane = candidate;
    return true;
}
