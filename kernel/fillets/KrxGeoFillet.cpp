/*
 * Keeps the traced segments of a fillet and evaluates the surface of circular arcs that each trace
 * describes. A trace stores, as functions of t, nine consecutive components: a point on the first
 * rail, one on the second and the arc centre. From these a section frame is built at t, and the
 * arc runs from s = -1 on the first rail to s = 1 on the second. Surface derivatives, projections
 * and the end curve all go through this frame. They read the current segment, so one has to be
 * started or selected first.
 */
#include "kernel/fillets/KrxGeoFillet.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

#include "framework/HevKrException.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/fillets/KrxFilletSnapperFunc.h"
#include "kernel/primitives/KrxVec3.h"

namespace {

// A scalar with its first three derivatives along the segment parameter:
// the section frame and the arc are formed in this arithmetic so that all
// their t-derivatives are exact.
struct Jet {
    // v[k] is the k-th derivative itself, not divided by k!, which is why products carry the
    // factors 1, 2, 1 and 1, 3, 3, 1. For t squared at t = 3 the entries are 9, 6, 2, 0.
    double v[4] = {0, 0, 0, 0};
};

Jet Constant(double c) {
    Jet j;
    j.v[0] = c;
    return j;
}
Jet operator+(const Jet& a, const Jet& b) {
    Jet r;
    for (int i = 0; i < 4; ++i) {
        r.v[i] = a.v[i] + b.v[i];
    }
    return r;
}
Jet operator-(const Jet& a, const Jet& b) {
    Jet r;
    for (int i = 0; i < 4; ++i) {
        r.v[i] = a.v[i] - b.v[i];
    }
    return r;
}
// Leibniz rule. Order k of the result reads only orders up to k of the factors, so a jet whose top
// entries are not filled still gives correct lower orders; EvaluateSurfaceNormalDerivatives
// depends on this.
Jet operator*(const Jet& a, const Jet& b) {
    Jet r;
    r.v[0] = a.v[0] * b.v[0];
    r.v[1] = a.v[1] * b.v[0] + a.v[0] * b.v[1];
    r.v[2] = a.v[2] * b.v[0] + 2 * a.v[1] * b.v[1] + a.v[0] * b.v[2];
    r.v[3] = a.v[3] * b.v[0] + 3 * a.v[2] * b.v[1] + 3 * a.v[1] * b.v[2] + a.v[0] * b.v[3];
    return r;
}
Jet operator*(double k, const Jet& a) {
    Jet r;
    for (int i = 0; i < 4; ++i) {
        r.v[i] = k * a.v[i];
    }
    return r;
}
// f(x) from f and its first three derivatives at x.
Jet Compose(const Jet& x, double f0, double f1, double f2, double f3) {
    // Chain rule up to third order; f0 to f3 must have been taken at x.v[0]. For the square of x =
    // 3 with x1 = 2 and x2 = x3 = 0, the input 9, 6, 2, 0 gives 9, 12, 8, 0.
    Jet r;
    const double x1 = x.v[1], x2 = x.v[2], x3 = x.v[3];
    r.v[0] = f0;
    r.v[1] = f1 * x1;
    r.v[2] = f2 * x1 * x1 + f1 * x2;
    r.v[3] = f3 * x1 * x1 * x1 + 3 * f2 * x1 * x2 + f1 * x3;
    return r;
}
// Needs a positive argument: at zero the derivatives divide by zero, though the value itself is
// fine.
Jet Sqrt(const Jet& x) {
    const double s = std::sqrt(x.v[0]);
    return Compose(x, s, 0.5 / s, -0.25 / (s * x.v[0]), 0.375 / (s * x.v[0] * x.v[0]));
}
Jet Inverse(const Jet& x) {
    const double a = x.v[0];
    return Compose(x, 1 / a, -1 / (a * a), 2 / (a * a * a), -6 / (a * a * a * a));
}
Jet Sin(const Jet& x) {
    const double s = std::sin(x.v[0]), c = std::cos(x.v[0]);
    return Compose(x, s, c, -s, -c);
}
Jet Cos(const Jet& x) {
    const double s = std::sin(x.v[0]), c = std::cos(x.v[0]);
    return Compose(x, c, -s, -c, s);
}
// The derivatives grow without bound as the argument nears 1 or -1. MakeFrame therefore switches
// between this and Asin, so that the argument stays near 0.71 or below.
Jet Acos(const Jet& x) {
    const double a = x.v[0], q = 1 - a * a, sq = std::sqrt(q);
    return Compose(x, std::acos(a), -1 / sq, -a / (q * sq), -(1 + 2 * a * a) / (q * q * sq));
}
Jet Asin(const Jet& x) {
    const double a = x.v[0], q = 1 - a * a, sq = std::sqrt(q);
    return Compose(x, std::asin(a), 1 / sq, a / (q * sq), (1 + 2 * a * a) / (q * q * sq));
}

using JVec = std::array<Jet, 3>;

JVec operator+(const JVec& a, const JVec& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
JVec operator-(const JVec& a, const JVec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
JVec operator*(const Jet& k, const JVec& a) { return {k * a[0], k * a[1], k * a[2]}; }
Jet Dot(const JVec& a, const JVec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
JVec Cross(const JVec& a, const JVec& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
// Unit vector and length; a length below 1e-15 has no direction.
JVec Unit(const JVec& w, Jet* length) {
    const Jet len = Sqrt(Dot(w, w));
    // Written as a negated comparison so that a NaN length throws too. The test must come before
    // Inverse, which would divide by the length.
    if (!(len.v[0] >= 1e-15)) {
        throw HevKrException();
    }
    if (length != nullptr) {
        *length = len;
    }
    return Inverse(len) * w;
}

// Point blocks of order k from components read at orders 0..3.
JVec FromBlocks(const double* blocks, int stride, int component) {
    // The blocks follow each other by derivative order. With stride 9 and component 3, the second
    // derivative of the y coordinate is at 2 * 9 + 3 + 1 = 22.
    JVec r;
    for (int i = 0; i < 3; ++i) {
        for (int k = 0; k < 4; ++k) {
            r[i].v[k] = blocks[k * stride + component + i];
        }
    }
    return r;
}

// Skips a null target, so that callers can hand on their optional outputs without testing them.
void Value(const JVec& a, int order, double* out) {
    if (out != nullptr) {
        for (int i = 0; i < 3; ++i) {
            out[i] = a[i].v[order];
        }
    }
}

double Dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

}  // namespace

// ---- junction function

KrxGeoFillet32Func::KrxGeoFillet32Func(KrxGeoFillet* fillet, int railOffset, int a, int b)
    : KrxFunctionMN(3, 2, 1, -1), m_railOffset(railOffset), m_a(a), m_b(b), m_fillet(fillet) {}

// The residual is the vector from the rail point of segment a at x[0] to that of segment b at
// x[1]. Three equations stand against two unknowns, so it vanishes only where the two rail curves
// really meet. The interpolants are not tested for null; FindJunction checks both indices
// beforehand.
void KrxGeoFillet32Func::Evaluate(const double* x, double* f) {
    double xa[3], xb[3];
    m_fillet->GetSegmentInterpol(m_a)->Evaluate(x[0], m_railOffset, m_railOffset + 3, 0, xa);
    m_fillet->GetSegmentInterpol(m_b)->Evaluate(x[1], m_railOffset, m_railOffset + 3, 0, xb);
    for (int i = 0; i < 3; ++i) {
        f[i] = xb[i] - xa[i];
    }
}

// Column 0 is negated because the point of segment a is subtracted in Evaluate; the signs of the
// two methods have to change together.
void KrxGeoFillet32Func::ComputeJacobian(const double* x, KrxFullMatrix& j) {
    double da[3], db[3];
    m_fillet->GetSegmentInterpol(m_a)->Evaluate(x[0], m_railOffset, m_railOffset + 3, 1, da);
    m_fillet->GetSegmentInterpol(m_b)->Evaluate(x[1], m_railOffset, m_railOffset + 3, 1, db);
    for (int i = 0; i < 3; ++i) {
        j.Set(i, 0, -da[i]);
        j.Set(i, 1, db[i]);
    }
}

// ---- segments

KrxGeoFillet::~KrxGeoFillet() = default;

// Segment objects are pooled: ResetResults and RemoveLastSegment lower only the count, and a later
// call takes the old object again. Such an object may still hold earlier results, so StartSegment
// clears it. Because each one is allocated separately, growing the vector does not move it and
// pointers to its interpolant stay valid.
void KrxGeoFillet::AddSegment() {
    const int index = m_count;
    if (index >= static_cast<int>(m_segments.size())) {
        m_segments.push_back(std::make_unique<Segment>());
    }
    ++m_count;
    m_current = index;
}

// A bad index is refused and leaves the former choice in place.
bool KrxGeoFillet::SetCurrentSegment(int index) {
    if (index < 0 || index >= m_count) {
        return false;
    }
    m_current = index;
    return true;
}

KrxInterpol* KrxGeoFillet::GetSegmentInterpol(int i) const {
    if (i < 0 || i >= m_count) {
        return nullptr;
    }
    return &m_segments[static_cast<size_t>(i)]->interpol;
}

// The segments keep their contents here; indices from m_count on are simply out of reach until
// AddSegment hands the objects out again.
void KrxGeoFillet::ResetResults() {
    m_current = -1;
    m_count = 0;
}

// Empties the object but keeps it in the pool. When the last segment is the current one, as it is
// after StartSegment, the decrement makes its predecessor current, or gives -1 if there is none.
void KrxGeoFillet::RemoveLastSegment() {
    if (m_count <= 0) {
        return;
    }
    Segment& s = *m_segments[static_cast<size_t>(m_count - 1)];
    s.interpol.Clear();
    s.codes.clear();
    s.parameters.clear();
    s.cuts.clear();
    --m_count;
    --m_current;
}

void KrxGeoFillet::SortAndShiftCrossings(Segment& segment) {
    std::vector<int>& codes = segment.codes;
    std::vector<double>& parameters = segment.parameters;
    if (parameters.size() > 1) {
        // Sorting an index array keeps each code with its parameter. The stable sort leaves
        // crossings at equal parameters in the order in which they were recorded.
        std::vector<size_t> order(parameters.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return parameters[a] < parameters[b]; });
        std::vector<int> sortedCodes;
        std::vector<double> sortedParameters;
        for (size_t i : order) {
            // The distance is taken from the last crossing kept, not from the last one seen. With
            // one code at 0, 0.00006 and 0.00012, the second is dropped and the third stays.
            // Crossings with different codes are both kept, even at the same parameter.
            if (!sortedParameters.empty() && parameters[i] - sortedParameters.back() <= 1e-4 &&
                codes[i] == sortedCodes.back()) {
                continue;
            }
            sortedCodes.push_back(codes[i]);
            sortedParameters.push_back(parameters[i]);
        }
        codes.swap(sortedCodes);
        parameters.swap(sortedParameters);
    }
    if (!parameters.empty()) {
        // Interpolant, crossings and cuts share one parameter axis, so all three move by the same
        // amount; leaving one out would make its parameters point at other sections. This also
        // runs for a single crossing, which skips the sort.
        const double shift = -parameters.front();
        segment.interpol.ShiftParameters(shift);
        for (double& p : parameters) {
            p += shift;
        }
        for (double& p : segment.cuts) {
            p += shift;
        }
    }
}

std::vector<double> KrxGeoFillet::GetLoopCuts() const {
    const Segment* seg = CurrentSegmentData();
    return seg != nullptr ? seg->cuts : std::vector<double>();
}

KrxGeoFillet::Segment* KrxGeoFillet::CurrentSegmentData() const {
    if (m_current < 0 || m_current >= m_count) {
        return nullptr;
    }
    return m_segments[static_cast<size_t>(m_current)].get();
}

bool KrxGeoFillet::EvaluateComponents(double t, int first, int n, int order, double* out) {
    Segment* s = CurrentSegmentData();
    if (s == nullptr) {
        return false;
    }
    return s->interpol.Evaluate(t, first, first + n, order, out);
}

void KrxGeoFillet::ReadComponents(double t, int first, int n, double* v, double* d1, double* d2) {
    if (v != nullptr) {
        EvaluateComponents(t, first, n, 0, v);
    }
    if (d1 != nullptr) {
        EvaluateComponents(t, first, n, 1, d1);
    }
    if (d2 != nullptr) {
        EvaluateComponents(t, first, n, 2, d2);
    }
}

// The trace component is a parameter on the curve, so the surface parameters follow by the chain
// rule. With c' = 2, c'' = 1, q' = 3 and q'' = 0.5, d1 is 6 and d2 is 0.5 * 4 + 3 * 1 = 5. Without
// a curve or a current segment the outputs are left as they were.
void KrxGeoFillet::EvaluateContactThroughCurve(const KrxNurbsPCurve* curve, int component, double t, double* uv,
                                               double* d1, double* d2) {
    double c[3] = {0, 0, 0};
    if (curve == nullptr || CurrentSegmentData() == nullptr) {
        return;
    }
    ReadComponents(t, component, 1, &c[0], &c[1], &c[2]);
    double q[2], dq[2], ddq[2];
    curve->EvaluateParameterCurve(c[0], true, q, dq, ddq);
    for (int k = 0; k < 2; ++k) {
        if (uv != nullptr) {
            uv[k] = q[k];
        }
        if (d1 != nullptr) {
            d1[k] = dq[k] * c[1];
        }
        if (d2 != nullptr) {
            d2[k] = ddq[k] * c[1] * c[1] + dq[k] * c[2];
        }
    }
}

// Clearing is needed because AddSegment may return a used object. The pointer belongs to the pool,
// and the new segment is the current one, as TraceCurrentSegment expects.
KrxGeoFillet::Segment* KrxGeoFillet::StartSegment() {
    AddSegment();
    Segment* seg = CurrentSegmentData();
    seg->codes.clear();
    seg->parameters.clear();
    seg->cuts.clear();
    seg->interpol.Clear();
    return seg;
}

void KrxGeoFillet::TraceCurrentSegment(KrxFilletSnapperFunc& function, double step, const double* start,
                                       int budget) {
    try {
        CurrentSegmentData()->interpol.TraceFunction(function, step, start, budget, 10);
    } catch (...) {
        // A degenerate section ends the computation; no half-traced segment
        // is left behind.
        RemoveLastSegment();
        // Passes on the original exception, so the caller still learns of the failure after the
        // segment is gone.
        throw;
    }
}

// Each array holds four pairs of lower and upper limit. A positive tol moves the even entries down
// and the odd ones up, so that every interval grows on both sides.
void KrxGeoFillet::SetWidenedBounds(KrxFilletSnapperFunc& function, const double* b1, const double* b2,
                                    double tol) {
    function.SetFirstBounds(b1[0] - tol, b1[1] + tol, b1[2] - tol, b1[3] + tol, b1[4] - tol, b1[5] + tol,
                            b1[6] - tol, b1[7] + tol);
    function.SetSecondBounds(b2[0] - tol, b2[1] + tol, b2[2] - tol, b2[3] + tol, b2[4] - tol, b2[5] + tol,
                             b2[6] - tol, b2[7] + tol);
}

// The range may be given in either direction, hence the min and max. The curve point counts as
// reached when the rail comes within 0.01 of it, and t then tells where.
bool KrxGeoFillet::PassesThroughCurvePoint(const KrxNurbsPCurve& curve, double parameter, const double* range,
                                           int railOffset, double* t) {
    Segment* s = CurrentSegmentData();
    if (s == nullptr || parameter < std::min(range[0], range[1]) || parameter > std::max(range[0], range[1])) {
        return false;
    }
    double p[3];
    curve.EvaluateSided(parameter, true, p);
    double distance = 0.0;
    *t = 0.0;
    return s->interpol.FindParameterOfValues(railOffset, railOffset + 3, p, *t, distance, -1) && distance <= 0.01;
}

bool KrxGeoFillet::PassesThroughEnd(int railOffset, const double* point) {
    Segment* s = CurrentSegmentData();
    if (s == nullptr || s->interpol.GetCount() == 0) {
        return false;
    }
    // A match needs two things: a distance below 0.001, and a parameter inside the traced range
    // with 1e-5 to spare at either end, so rounding at an end does not reject it.
    const double first = s->interpol.GetStartParameter(), last = s->interpol.GetEndParameter();
    double t = 0.0, delta = 0.0;
    return s->interpol.FindParameterOfValues(railOffset, railOffset + 3, point, t, delta, -1) &&
           std::fabs(delta) < 0.001 && t > first - 1e-5 && t < last + 1e-5;
}

double KrxGeoFillet::DistanceBetweenRails(double t) {
    double p1[3] = {0, 0, 0}, p2[3] = {0, 0, 0};
    EvaluateFirstRail(t, p1, nullptr, nullptr);
    EvaluateSecondRail(t, p2, nullptr, nullptr);
    return std::sqrt(Vec3SquaredDistance(p1, p2));
}

// Leaves both outputs untouched when there is no current segment or its trace is empty, so callers
// should set them beforehand.
void KrxGeoFillet::GetDomain(double* first, double* last) {
    Segment* s = CurrentSegmentData();
    if (s == nullptr || s->interpol.GetCount() == 0) {
        return;
    }
    *first = s->interpol.GetStartParameter();
    *last = s->interpol.GetEndParameter();
}

int KrxGeoFillet::GetBoundaryCrossingCount() {
    Segment* s = CurrentSegmentData();
    return s == nullptr ? 0 : static_cast<int>(s->codes.size());
}

void KrxGeoFillet::GetBoundaryCrossing(int index, int* code, double* parameter) {
    Segment* s = CurrentSegmentData();
    if (s == nullptr || index < 0 || index >= static_cast<int>(s->codes.size())) {
        return;
    }
    *code = s->codes[static_cast<size_t>(index)];
    *parameter = s->parameters[static_cast<size_t>(index)];
}

bool KrxGeoFillet::GetResultCurves(std::vector<int>& codes, std::vector<double>& parameters,
                                   std::vector<int>& loopSigns, std::vector<double>& loopPairs) {
    Segment* s = CurrentSegmentData();
    if (s == nullptr) {
        return false;
    }
    return s->interpol.FindContactCurveEvents(GetFirstRailOffset(), GetSecondRailOffset(), codes, parameters,
                                              loopSigns, loopPairs);
}

bool KrxGeoFillet::FindSegmentJunction(int a, int b, int* side, unsigned char* atEnd, double* p) {
    return FindJunction(a, b, GetFirstRailOffset(), side, atEnd, p);
}

const std::vector<double>& KrxGeoFillet::GetResultFlags(bool* startFlag, bool* endFlag) {
    // Static because the function returns a reference; a local vector would be gone by the time
    // the caller reads it.
    static const std::vector<double> kNone;
    Segment* s = CurrentSegmentData();
    if (s == nullptr) {
        *startFlag = false;
        *endFlag = false;
        return kNone;
    }
    *startFlag = s->interpol.IsStartStoppedMarked();
    *endFlag = s->interpol.IsEndStoppedMarked();
    return s->interpol.GetRecordedValues();
}

// ---- junctions

bool KrxGeoFillet::FindJunction(int a, int b, int railOffset, int* side, unsigned char* atEnd,
                                double* parameters) {
    // Checked first, because the codes and interpolants of both segments are used below without
    // further index tests.
    if (a == b || a < 0 || b < 0 || a >= m_count || b >= m_count) {
        return false;
    }
    std::vector<int> codes, loopSigns;
    std::vector<double> pieceParameters, loopPairs;
    // The crossing query works on the current segment, so this function changes the selection. It
    // ends on b, or on a when a already rules out a junction, and does not restore the former one.
    SetCurrentSegment(a);
    GetResultCurves(codes, pieceParameters, loopSigns, loopPairs);
    if (codes.empty()) {
        return false;
    }
    // The sign of a code chooses the rail: zero or less means the one at railOffset, more than
    // zero the one three components later. Its magnitude is the index passed to GetParameter. Two
    // codes have the same nonzero sign exactly when their product is positive.
    const int ca = codes.front(), la = codes.back();
    if (ca == 0 && la == 0) {
        return false;
    }
    SetCurrentSegment(b);
    codes.clear();
    GetResultCurves(codes, pieceParameters, loopSigns, loopPairs);
    if (codes.empty()) {
        return false;
    }
    const int cb = codes.front(), lb = codes.back();
    KrxInterpol* ia = GetSegmentInterpol(a);
    KrxInterpol* ib = GetSegmentInterpol(b);
    int offset;
    int junctionSide;
    unsigned char end;
    double x[2];
    // Here the start of a and the end of b lie on the same rail. If the end of a and the start of
    // b match as well, the junction is ambiguous and none is reported. Codes -1 to 5 on a and -1
    // to -7 on b give products 7 and -5, hence a junction at the start of a with side -1.
    if (static_cast<long>(ca) * lb > 0) {
        if (static_cast<long>(la) * cb > 0) {
            return false;
        }
        offset = ca <= 0 ? railOffset : railOffset + 3;
        // Start values only, set a little inside each segment from the crossing: forwards from the
        // start of a, backwards from the end of b. The other branch mirrors this with a step of
        // 0.1.
        x[0] = ia->GetParameter(std::abs(ca)) + 0.5;
        x[1] = ib->GetParameter(std::abs(lb)) - 0.5;
        junctionSide = ca <= 0 ? -1 : 1;
        end = 0;
    } else {
        if (static_cast<long>(la) * cb <= 0) {
            return false;
        }
        offset = la <= 0 ? railOffset : railOffset + 3;
        x[0] = ia->GetParameter(std::abs(la)) - 0.1;
        x[1] = ib->GetParameter(std::abs(cb)) + 0.1;
        junctionSide = la <= 0 ? -1 : 1;
        end = 1;
    }
    KrxGeoFillet32Func f(this, offset, a, b);
    // The solver refines x in place. The outputs are written only after it succeeds, so a failed
    // search leaves them alone.
    if (f.Solve(x) == 0) {
        return false;
    }
    *side = junctionSide;
    *atEnd = end;
    parameters[0] = x[0];
    parameters[1] = x[1];
    return true;
}

// ---- section frame and arc

namespace {

// C is the arc centre, b the unit bisector of the two radii, c the unit chord from the first rail
// to the second, alpha half the opening angle and r the mean radius. All are jets in t.
struct Frame {
    JVec C, b, c;
    Jet alpha, r;
};

}  // namespace

// Takes both radii from the centre, with b and c as the axes of the arc; for equal radii they are
// perpendicular. For C = (0, 0), P1 = (1, 0) and P2 = (0, 1), alpha is 45 degrees, and s = 1 leads
// back to P2. Throws if a rail point meets the centre, if the rail points coincide, or if the
// radii are opposite, as the bisector then has no direction.
static Frame MakeFrame(const double* blocks, int stride, int rail1, int rail2, int centre) {
    Frame f;
    const JVec P1 = FromBlocks(blocks, stride, rail1);
    const JVec P2 = FromBlocks(blocks, stride, rail2);
    f.C = FromBlocks(blocks, stride, centre);
    Jet r1, r2;
    const JVec d1 = Unit(P1 - f.C, &r1);
    const JVec d2 = Unit(P2 - f.C, &r2);
    f.b = Unit(d1 + d2, nullptr);
    f.c = Unit(P2 - P1, nullptr);
    const Jet x = Dot(f.b, d2);
    // For a small angle the cosine is near 1, where the derivatives of Acos blow up, so the sine
    // along the chord is used. At alpha = 0.1 the cosine is 0.995 but the sine only 0.0998. Both
    // branches give the same angle when the radii are equal.
    f.alpha = x.v[0] > 0.7 ? Asin(Dot(f.c, d2)) : Acos(x);
    f.r = 0.5 * (r1 + r2);
    return f;
}

// The frame of the current segment at t (derivatives up to third order).
static bool FrameAt(KrxInterpol& interpol, double t, int rail1, Frame* frame) {
    // Reads rail 1, rail 2 and centre as nine components in a row, which fixes their layout in the
    // trace: offsets 0, 3 and 6 from rail1.
    const int n = 9;
    double blocks[4 * 9];
    for (int k = 0; k < 4; ++k) {
        if (!interpol.Evaluate(t, rail1, rail1 + n, k, blocks + k * n)) {
            return false;
        }
    }
    *frame = MakeFrame(blocks, n, 0, 3, 6);
    return true;
}

// The frame at t of a segment's trace; a missing segment or a trace that cannot be
// evaluated there is a degenerate section.
static Frame FrameAtOrThrow(KrxInterpol* interpol, double t, int rail1) {
    Frame f;
    if (interpol == nullptr || !FrameAt(*interpol, t, rail1, &f)) {
        throw HevKrException();
    }
    return f;
}

// Vectors are stored as triples by order: the k-th derivative starts at index 3 * k. The buffers
// need room for order + 1 entries or triples, and orders above 3 are not written. Throws on a
// degenerate section or when no segment is current.
void KrxGeoFillet::ComputeSectionFrame(double t, int order, double* C, double* b, double* c, double* alpha,
                                       double* r) {
    Segment* s = CurrentSegmentData();
    const Frame f = FrameAtOrThrow(s != nullptr ? &s->interpol : nullptr, t, m_firstRailOffset);
    for (int k = 0; k <= order && k < 4; ++k) {
        Value(f.C, k, C != nullptr ? C + 3 * k : nullptr);
        Value(f.b, k, b != nullptr ? b + 3 * k : nullptr);
        Value(f.c, k, c != nullptr ? c + 3 * k : nullptr);
        if (alpha != nullptr) {
            alpha[k] = f.alpha.v[k];
        }
        if (r != nullptr) {
            r[k] = f.r.v[k];
        }
    }
}

namespace {

// d^k/ds^k of P(s, t) as a jet in t, k = 0..3.
JVec ArcDerivative(const Frame& f, double s, int k) {
    // Every s-derivative multiplies by alpha and turns the angle by a quarter, since cos' (x) =
    // cos(x + pi/2) and the same holds for sine. One formula thus serves all k.
    const Jet angle = Constant(s) * f.alpha + Constant(k * M_PI / 2);
    Jet power = Constant(1.0);
    for (int i = 0; i < k; ++i) {
        power = power * f.alpha;
    }
    const Jet scale = f.r * power;
    JVec out = (scale * Cos(angle)) * f.b;
    out = out + (scale * Sin(angle)) * f.c;
    // The centre does not depend on s, so it belongs to the point alone and drops out of every
    // derivative.
    if (k == 0) {
        out = out + f.C;
    }
    return out;
}

}  // namespace

void KrxGeoFillet::ComputeSectionArc(double s, double t, double* P, double* Ps, double* Pt, double* Pss,
                                     double* Pst, double* Ptt, double* Psss, double* Psst, double* Pstt,
                                     double* Pttt) {
    Segment* seg = CurrentSegmentData();
    const Frame f = FrameAtOrThrow(seg != nullptr ? &seg->interpol : nullptr, t, m_firstRailOffset);
    // a1 to a3 are the s-derivatives, each a jet in t. A mixed partial is therefore read as an
    // entry: Pst is order 1 of a1, Pstt order 2 of a1.
    const JVec a0 = ArcDerivative(f, s, 0), a1 = ArcDerivative(f, s, 1), a2 = ArcDerivative(f, s, 2),
               a3 = ArcDerivative(f, s, 3);
    Value(a0, 0, P);
    Value(a1, 0, Ps);
    Value(a0, 1, Pt);
    Value(a2, 0, Pss);
    Value(a1, 1, Pst);
    Value(a0, 2, Ptt);
    Value(a3, 0, Psss);
    Value(a2, 1, Psst);
    Value(a1, 2, Pstt);
    Value(a0, 3, Pttt);
}

bool KrxGeoFillet::EvaluateSurfaceNormal(double s, double t, double* P, double* n, double* Ps, double* Pt,
                                         double* ns, double* nt, double* Pss, double* Pst, double* Ptt) {
    double p[3], ps[3], pt[3], pss[3], pst[3], ptt[3];
    ComputeSectionArc(s, t, p, ps, pt, pss, pst, ptt, nullptr, nullptr, nullptr, nullptr);
    double nn[3];
    Vec3Cross(ps, pt, nn);
    Vec3Normalize(nn);
    if (P != nullptr) {
        Vec3Copy(p, P);
    }
    if (n != nullptr) {
        Vec3Copy(nn, n);
    }
    for (auto [from, to] : {std::pair<const double*, double*>{ps, Ps}, {pt, Pt}, {pss, Pss}, {pst, Pst},
                            {ptt, Ptt}}) {
        if (to != nullptr) {
            Vec3Copy(from, to);
        }
    }
    // Without a request for normal derivatives the metric is not needed, and the result is true
    // without the test on D below.
    if (ns == nullptr && nt == nullptr) {
        return true;
    }
    const double E = Dot3(ps, ps), F = Dot3(ps, pt), G = Dot3(pt, pt);
    // D is the squared length of Ps x Pt. Where it vanishes the tangents do not span a plane and
    // the normal has no derivatives; the other outputs have already been written by then, but ns
    // and nt have not.
    const double D = E * G - F * F;
    if (std::fabs(D) < 1e-23) {
        return false;
    }
    // sd and td are the dual basis of the tangent plane: sd has product 1 with Ps and 0 with Pt,
    // td the reverse. They turn the products of a tangent vector with Ps and Pt back into that
    // vector.
    double sd[3], td[3];
    for (int i = 0; i < 3; ++i) {
        sd[i] = (G * ps[i] - F * pt[i]) / D;
        td[i] = (E * pt[i] - F * ps[i]) / D;
    }
    // Differentiating n . Ps = 0 and n . Pt = 0 gives ns . Ps = -L, ns . Pt = -M and nt . Pt = -N,
    // from which the dual basis rebuilds both vectors.
    const double L = Dot3(nn, pss), M = Dot3(nn, pst), N = Dot3(nn, ptt);
    for (int i = 0; i < 3; ++i) {
        if (ns != nullptr) {
            ns[i] = -L * sd[i] - M * td[i];
        }
        if (nt != nullptr) {
            nt[i] = -M * sd[i] - N * td[i];
        }
    }
    return true;
}

bool KrxGeoFillet::EvaluateSurfaceNormalDerivatives(double s, double t, double* P, double* n, double* W,
                                                    double* nt, double* Wt, double* Ps, double* Pt, double* Pss,
                                                    double* Pst, double* Ptt) {
    Segment* seg = CurrentSegmentData();
    const Frame f = FrameAtOrThrow(seg != nullptr ? &seg->interpol : nullptr, t, m_firstRailOffset);
    // Each derivative of the arc as a jet in t, its t-derivative one order
    // down: Ps -> (Ps, Pst), Pt -> (Pt, Ptt), and so on.
    const JVec a0 = ArcDerivative(f, s, 0), a1 = ArcDerivative(f, s, 1), a2 = ArcDerivative(f, s, 2);
    // Reads the t-derivative of a jet as a new jet. The entries at the top stay zero because their
    // orders are not known, so only the low orders of the products below are valid. Orders 0 and 1
    // are all that is read.
    auto shift = [](const JVec& v, int by) {
        JVec r;
        for (int i = 0; i < 3; ++i) {
            for (int k = 0; k + by < 4; ++k) {
                r[i].v[k] = v[i].v[k + by];
            }
        }
        return r;
    };
    const JVec jPs = a1, jPt = shift(a0, 1), jPss = a2, jPst = shift(a1, 1), jPtt = shift(a0, 2);
    JVec nn = Cross(jPs, jPt);
    const Jet len = Sqrt(Dot(nn, nn));
    // A shorter normal is left unnormalised to avoid dividing by almost zero. D is then below
    // 1e-24, so the function returns false further down.
    if (len.v[0] >= 1e-12) {
        nn = Inverse(len) * nn;
    }
    const Jet E = Dot(jPs, jPs), F = Dot(jPs, jPt), G = Dot(jPt, jPt);
    const Jet D = E * G - F * F;
    // These outputs are set before the degeneracy test, so they are filled even when false is
    // returned; W, Wt and nt are not.
    Value(a0, 0, P);
    Value(nn, 0, n);
    Value(jPs, 0, Ps);
    Value(jPt, 0, Pt);
    Value(jPss, 0, Pss);
    Value(jPst, 0, Pst);
    Value(jPtt, 0, Ptt);
    if (std::fabs(D.v[0]) < 1e-23) {
        return false;
    }
    const Jet invD = Inverse(D);
    const JVec sd = invD * (G * jPs - F * jPt);
    const JVec td = invD * (E * jPt - F * jPs);
    const Jet L = Dot(nn, jPss), M = Dot(nn, jPst), N = Dot(nn, jPtt);
    // S is the inverse of the first fundamental form times the second, that is, the shape operator
    // in the basis Ps, Pt. It is taken with the sign for which W applied to Ps gives -ns.
    const Jet S11 = invD * (G * L - F * M), S12 = invD * (G * M - F * N);
    const Jet S21 = invD * (E * M - F * L), S22 = invD * (E * N - F * M);
    const JVec a = S11 * sd + S12 * td;
    const JVec b = S21 * sd + S22 * td;
    auto entry = [&](int i, int j) { return jPs[i] * a[j] + jPt[i] * b[j]; };
    // W is symmetric, so six entries suffice, stored as xx, xy, yy, xz, yz, zz. For a unit tangent
    // T, T . W T is the normal curvature in that direction. Other code in this file indexes W by
    // this order.
    const Jet w[6] = {entry(0, 0), entry(0, 1), entry(1, 1), entry(0, 2), entry(1, 2), entry(2, 2)};
    const JVec jnt = Constant(-1.0) * (M * sd + N * td);
    for (int k = 0; k < 6; ++k) {
        if (W != nullptr) {
            W[k] = w[k].v[0];
        }
        if (Wt != nullptr) {
            Wt[k] = w[k].v[1];
        }
    }
    Value(jnt, 0, nt);
    return true;
}

// ---- projections onto the rails

bool KrxGeoFillet::ClosestFirstContactParameter(const double* point, double* t) {
    Segment* s = CurrentSegmentData();
    if (s == nullptr) {
        return false;
    }
    // The remaining distance is dropped: the result tells that a parameter was found, not that the
    // point lies on the rail.
    double residual = 0.0;
    return s->interpol.FindParameterOfValues(m_firstRailOffset, m_firstRailOffset + 3, point, *t, residual, -1);
}

bool KrxGeoFillet::ClosestSecondContactParameter(const double* point, double* t) {
    Segment* s = CurrentSegmentData();
    if (s == nullptr) {
        return false;
    }
    double residual = 0.0;
    return s->interpol.FindParameterOfValues(m_secondRailOffset, m_secondRailOffset + 3, point, *t, residual,
                                             -1);
}

// Finds t on the first rail, then splits the direction into ab[0] * Ps + ab[1] * Pt at s = -1.
// Least squares drops the part of the direction normal to the surface. This is the form in which
// BuildEndCurve takes its end directions.
bool KrxGeoFillet::ProjectOnFirstContact(const double* point, double* t, const double* direction, double* ab) {
    if (!ClosestFirstContactParameter(point, t)) {
        return false;
    }
    double ps[3], pt[3];
    ComputeSectionArc(-1.0, *t, nullptr, ps, pt, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    return Vec3SolveLeastSquares2(direction, ps, pt, ab);
}

bool KrxGeoFillet::ProjectOnSecondContact(const double* point, double* t, const double* direction, double* ab) {
    if (!ClosestSecondContactParameter(point, t)) {
        return false;
    }
    double ps[3], pt[3];
    ComputeSectionArc(1.0, *t, nullptr, ps, pt, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    return Vec3SolveLeastSquares2(direction, ps, pt, ab);
}

// ---- normal projection onto the fillet surface

namespace {

// Finds the foot of the perpendicular from m_q to the surface: the difference vector must be
// orthogonal to both Ps and Pt. The unknowns are x[0] = s and x[1] = t.
class NormalProjection : public KrxFunctionMN {
public:
    NormalProjection(KrxGeoFillet* fillet, const double* q) : KrxFunctionMN(2, 2, 1, -1), m_fillet(fillet) {
        Vec3Copy(q, m_q);
    }
    void Evaluate(const double* x, double* f) override {
        double p[3], ps[3], pt[3];
        m_fillet->ComputeSectionArc(x[0], x[1], p, ps, pt, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                    nullptr);
        double d[3];
        Vec3Subtract(m_q, p, d);
        f[0] = Dot3(d, ps);
        f[1] = Dot3(d, pt);
    }
    void ComputeJacobian(const double* x, KrxFullMatrix& j) override {
        double p[3], ps[3], pt[3], pss[3], pst[3], ptt[3];
        m_fillet->ComputeSectionArc(x[0], x[1], p, ps, pt, pss, pst, ptt, nullptr, nullptr, nullptr, nullptr);
        double d[3];
        Vec3Subtract(m_q, p, d);
        // The difference vector shrinks by Ps or Pt as the point moves, which gives the subtracted
        // products. The matrix is symmetric, since both residuals come from the gradient of one
        // squared distance.
        j.Set(0, 0, Dot3(d, pss) - Dot3(ps, ps));
        j.Set(0, 1, Dot3(d, pst) - Dot3(ps, pt));
        j.Set(1, 0, Dot3(d, pst) - Dot3(ps, pt));
        j.Set(1, 1, Dot3(d, ptt) - Dot3(pt, pt));
    }
    using KrxFunctionMN::ComputeJacobian;

private:
    KrxGeoFillet* m_fillet;
    double m_q[3];
};

}  // namespace

bool KrxGeoFillet::ProjectPointOnFillet(const double* point, double* st) {
    if (CurrentSegmentData() == nullptr) {
        return false;
    }
    // st is the starting guess as well as the result, so it must be set near the wanted foot
    // point. Evaluation can throw if the search reaches a degenerate section.
    NormalProjection f(this, point);
    return f.Solve(st) == 1;
}

// ---- end curve

namespace {

// The five unknowns of the end curve: the first legs along the end
// tangents (x0, x3), the tangential parts of the second points (x1, x2) and
// the segment parameter x4 of the section the curve's middle lies on.
class EndCurveFunction : public KrxFunctionMN {
public:
    EndCurveFunction(KrxGeoFillet* fillet) : KrxFunctionMN(5, 5, 1, -1), m_fillet(fillet) {}

    // At each end: point, unit tangent pointing into the curve, surface normal, the binormal N x T
    // and the normal curvature along T. BuildEndCurve has to fill all of them before the first
    // evaluation.
    double P0[3], T0[3], N0[3], B0[3], k0 = 0.0;
    double P5[3], T5[3], N5[3], B5[3], k5 = 0.0;

    void ControlPoints(const double* x, double (*p)[3]) const {
        double e[3];
        for (int i = 0; i < 3; ++i) {
            // Legs divided by 0.6 are those of the cubic from which the quintic is raised, so e is
            // the vector between the cubic's two inner points.
            e[i] = P5[i] - P0[i] - (x[0] / 0.6) * T0[i] + (x[3] / 0.6) * T5[i];
        }
        const double be0 = Dot3(B0, e), be5 = Dot3(B5, e);
        for (int i = 0; i < 3; ++i) {
            p[0][i] = P0[i];
            p[1][i] = P0[i] + x[0] * T0[i];
            // The curvature of a quintic at its end is 0.8 h / x0^2 for a second point at height
            // h, so h = 1.25 * x0^2 * k0 gives the normal curvature k0 exactly. With x0 = 2 and k0
            // = 0.1, h is 0.5 and 0.8 * 0.5 / 4 = 0.1. The binormal part is 0.3 of the cubic's
            // middle leg, as raising the degree would give.
            p[2][i] = P0[i] + x[1] * T0[i] + 1.25 * x[0] * x[0] * k0 * N0[i] + 0.3 * be0 * B0[i];
            p[3][i] = P5[i] + x[2] * T5[i] + 1.25 * x[3] * x[3] * k5 * N5[i] - 0.3 * be5 * B5[i];
            p[4][i] = P5[i] + x[3] * T5[i];
            p[5][i] = P5[i];
        }
    }

    void Evaluate(const double* x, double* f) override {
        double p[6][3];
        ControlPoints(x, p);
        double b[3], b1[3], b2[3];
        for (int i = 0; i < 3; ++i) {
            b[i] = (p[0][i] + 5 * p[1][i] + 10 * p[2][i] + 10 * p[3][i] + 5 * p[4][i] + p[5][i]) / 32.0;
            // Derivatives of the quintic at 1/2: 5 times the quartic of the
            // differences, 20 times the cubic of the second differences.
            b1[i] = 5.0 * ((p[1][i] - p[0][i]) + 4 * (p[2][i] - p[1][i]) + 6 * (p[3][i] - p[2][i]) +
                           4 * (p[4][i] - p[3][i]) + (p[5][i] - p[4][i])) /
                    16.0;
            b2[i] = 20.0 *
                    ((p[2][i] - 2 * p[1][i] + p[0][i]) + 3 * (p[3][i] - 2 * p[2][i] + p[1][i]) +
                     3 * (p[4][i] - 2 * p[3][i] + p[2][i]) + (p[5][i] - 2 * p[4][i] + p[3][i])) /
                    8.0;
        }
        double s[3], n[3], w[6];
        m_fillet->EvaluateSurfaceNormalDerivatives(0.0, x[4], s, n, w, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                   nullptr, nullptr);
        // The middle of the curve must lie on the mid-line s = 0 of the surface, at the section
        // x[4]. With the two conditions below this makes five equations for five unknowns.
        for (int i = 0; i < 3; ++i) {
            f[i] = b[i] - s[i];
        }
        // The middle tangent has to lie in the tangent plane of the surface.
        f[3] = Dot3(n, b1);
        const double wv[3] = {w[0] * b1[0] + w[1] * b1[1] + w[3] * b1[2], w[1] * b1[0] + w[2] * b1[1] + w[4] * b1[2],
                              w[3] * b1[0] + w[4] * b1[1] + w[5] * b1[2]};
        // For a curve touching a surface, the normal part of its second derivative equals the
        // second fundamental form of its first. Demanding this makes the normal curvatures agree
        // at the middle, whatever the speed of the parameter.
        f[4] = Dot3(b1, wv) - Dot3(n, b2);
    }

private:
    KrxGeoFillet* m_fillet;
};

}  // namespace

// Lays a quintic across the fillet from s = -1 at t1 to s = 1 at t2, with the end directions ab1
// and ab2 given in the basis Ps, Pt. False has two meanings: if an end is degenerate or the end
// points coincide, no control point is written; if only the solve failed, all six are.
bool KrxGeoFillet::BuildEndCurve(double t1, const double* ab1, double t2, const double* ab2, double* p0,
                                 double* p1, double* p2, double* p3, double* p4, double* p5) {
    EndCurveFunction f(this);
    // The length of the straight line in the (s, t) plane; the 4 is the square of the s range from
    // -1 to 1.
    const double d = std::sqrt((t2 - t1) * (t2 - t1) + 4.0);
    auto endFrame = [&](double s, double t, const double* ab, bool negate, double* P, double* T, double* N,
                        double* B, double* k, double* scale) {
        double W[6], ps[3], pt[3];
        if (!EvaluateSurfaceNormalDerivatives(s, t, P, N, W, nullptr, nullptr, ps, pt, nullptr, nullptr, nullptr)) {
            return false;
        }
        *scale = std::hypot(ab[0], ab[1]) * d;
        for (int i = 0; i < 3; ++i) {
            T[i] = ab[0] * ps[i] + ab[1] * pt[i];
        }
        if (!Vec3Normalize(T)) {
            return false;
        }
        if (negate) {
            Vec3Negate(T);
        }
        const double wt[3] = {W[0] * T[0] + W[1] * T[1] + W[3] * T[2], W[1] * T[0] + W[2] * T[1] + W[4] * T[2],
                              W[3] * T[0] + W[4] * T[1] + W[5] * T[2]};
        *k = Dot3(T, wt);
        Vec3Cross(N, T, B);
        return true;
    };
    double w0 = 0.0, w5 = 0.0;
    // Both tangents are turned to point into the curve: T0 towards growing s, T5 towards falling
    // s. The positive legs x0 and x3 depend on this.
    if (!endFrame(-1.0, t1, ab1, ab1[0] < 0.0, f.P0, f.T0, f.N0, f.B0, &f.k0, &w0) ||
        !endFrame(1.0, t2, ab2, ab2[0] > 0.0, f.P5, f.T5, f.N5, f.B5, &f.k5, &w5)) {
        return false;
    }
    double e[3];
    Vec3Subtract(f.P5, f.P0, e);
    const double F = std::sqrt(Dot3(e, e));
    if (!(F > 1e-15)) {
        return false;
    }
    // The leg of the cubic as a fraction of the chord. A tangent along the chord gives 2 / (3 * 2)
    // = 1/3, one at right angles 2/3; for a circular arc this is the usual cubic approximation. T5
    // points backwards, hence the opposite sign in the next line.
    const double g = 2.0 / (3.0 * (Dot3(f.T0, e) / F + 1.0));
    const double j = 2.0 / (3.0 * (1.0 - Dot3(f.T5, e) / F));
    double q1[3], q2[3], r2[3], r3[3];
    for (int i = 0; i < 3; ++i) {
        q1[i] = f.P0[i] + g * F * f.T0[i];
        q2[i] = f.P5[i] + j * F * f.T5[i];
        // Raises the cubic P0, q1, q2, P5 to degree 5; 0.1, 0.6 and 0.3 are the weights of its
        // second control point. The curve is unchanged and serves only to supply start values.
        r2[i] = 0.1 * f.P0[i] + 0.6 * q1[i] + 0.3 * q2[i];
        r3[i] = 0.1 * f.P5[i] + 0.6 * q2[i] + 0.3 * q1[i];
    }
    double x[5];
    // The first leg of the raised quintic is three fifths of the cubic's. For a chord of 3 with T0
    // along it, the cubic leg is 1 and x[0] starts at 0.6.
    x[0] = 0.6 * g * F;
    double r2p0[3], r3p5[3];
    Vec3Subtract(r2, f.P0, r2p0);
    Vec3Subtract(r3, f.P5, r3p5);
    // Only the tangential part of the second point is unknown; ControlPoints derives the normal
    // and binormal parts from the legs.
    x[1] = Dot3(f.T0, r2p0);
    x[2] = Dot3(f.T5, r3p5);
    x[3] = 0.6 * j * F;
    x[4] = (t1 + t2) / 2.0 + 0.375 * (j * ab2[1] / (w5 > 0 ? w5 : 1.0) + g * ab1[1] / (w0 > 0 ? w0 : 1.0));
    // The curve is built from where the solve stopped, whether or not it
    // met the middle conditions; the answer tells which.
    const int code = f.Solve(x);
    double p[6][3];
    f.ControlPoints(x, p);
    double* outs[6] = {p0, p1, p2, p3, p4, p5};
    for (int k = 0; k < 6; ++k) {
        Vec3Copy(p[k], outs[k]);
    }
    return code == 1;
}
