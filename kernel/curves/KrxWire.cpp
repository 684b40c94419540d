// Construction, curve-list edits, the chained arc-length parametrisation and
// evaluation of the wire.
#include "kernel/curves/KrxWire.h"
#include "kernel/primitives/KrxVec3.h"

#include "kernel/curves/KrxCurveEvaluate3.h"

#include "kernel/curves/KrxCircle.h"
#include "kernel/curves/KrxCurve.h"
#include "kernel/fillets/KrxCurveLengths.h"
#include "kernel/fitting/KrxIntervalSearch.h"
#include "kernel/fitting/KrxWireSampler.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>

namespace {

// Tolerance of the per-curve length functions.
constexpr double kLengthTolerance = 0.001;
// Location tolerance of the evaluation at junctions.
constexpr double kJunctionTolerance = 0.001;
// Below this distance outside an open wire's ends no extension is used.
constexpr double kExtensionThreshold = 1e-6;
// Clamp of the inverse speed of a degenerate curve point.
constexpr double kSpeedClamp = 1e15;

// Null is accepted because the derivative outputs of the evaluation are optional and are passed
// here unchecked.
void Zero3(double* v) {
    if (v != nullptr) {
        v[0] = v[1] = v[2] = 0.0;
    }
}

}  // namespace

// ---- construction and ownership ---------------------------------------------

KrxWire::KrxWire() = default;

// Takes deep copies: Clone hands back a new curve which this wire owns and later releases, so the
// caller's curves stay the caller's. Null entries are dropped, so later indices can differ from
// those of the input.
KrxWire::KrxWire(const std::vector<KrxCurve*>& curves) {
    for (KrxCurve* curve : curves) {
        if (curve != nullptr) {
            KrxCurve* copy = nullptr;
            m_curves.push_back(curve->Clone(copy));
        }
    }
    m_curveCount = static_cast<int>(m_curves.size());
}

// Unlike the other curve constructors this one shares the curves: each gets one more reference and
// no copy is made, so a change to a curve elsewhere is seen by the wire too.
KrxWire::KrxWire(std::vector<HevKrRefPtr<KrxCurve>> curves) {
    // A null entry would be dereferenced by every later operation: skipped.
    for (const HevKrRefPtr<KrxCurve>& curve : curves) {
        if (curve.Get() != nullptr) {
            curve.Get()->AddRef();
            m_curves.push_back(curve.Get());
        }
    }
    m_curveCount = static_cast<int>(m_curves.size());
}

// The null test sits in the loop condition, so a null array gives an empty wire whatever the count
// says.
KrxWire::KrxWire(KrxCurve** curves, int count) {
    for (int i = 0; curves != nullptr && i < count; ++i) {
        if (curves[i] != nullptr) {
            KrxCurve* copy = nullptr;
            m_curves.push_back(curves[i]->Clone(copy));
        }
    }
    m_curveCount = static_cast<int>(m_curves.size());
}

KrxWire::KrxWire(const KrxCurve& curve) {
    KrxCurve* copy = nullptr;
    m_curves.push_back(curve.Clone(copy));
    m_curveCount = 1;
}

KrxWire::KrxWire(const HevKrRefPtr<KrxCurve>& curve) {
    if (curve.Get() != nullptr) {
        KrxCurve* copy = nullptr;
        m_curves.push_back(curve.Get()->Clone(copy));
    }
    m_curveCount = static_cast<int>(m_curves.size());
}

// All n entries point to one and the same circle, so changing it through one entry changes them
// all. Each entry holds its own reference, and the Release after the loop gives back the one held
// since creation, which leaves the list as the owner.
KrxWire::KrxWire(int n) {
    KrxCircle* circle = new KrxCircle();
    for (int i = 0; i < n; ++i) {
        circle->AddRef();
        m_curves.push_back(circle);
    }
    circle->Release();
    m_curveCount = static_cast<int>(m_curves.size());
}

// The length functions were constructed from the curve pointers, so they are dropped while the
// curves are still there; the curves are released last.
KrxWire::~KrxWire() {
    FreeProjectors();
    FreeParametrisation();
    FreeSampleLocator();
    ReleaseCurves();
}

// Replaces the curves by clones of the other wire's curves, then measures them anew instead of
// copying tables, since the length functions belong to particular curve objects.
KrxWire& KrxWire::operator=(const KrxWire& other) {
    // Without this test a self-assignment would release the very curves that are to be cloned
    // below.
    if (&other == this) {
        return *this;
    }
    ReleaseCurves();
    for (int i = 0; i < other.m_curveCount; ++i) {
        KrxCurve* copy = nullptr;
        m_curves.push_back(other.m_curves[static_cast<std::size_t>(i)]->Clone(copy));
    }
    m_curveCount = static_cast<int>(m_curves.size());
    m_closed = other.m_closed;
    FreeParametrisation();
    FreeProjectors();
    // Only a wire that was parametrised gets a parametrisation here. The clones and m_closed must
    // already be in place, because the build reads both.
    if (other.m_parametrisationBuilt) {
        BuildParametrisation(other.m_stretchStartIndex, other.m_stretchStartParameter, other.m_stretchEndIndex,
                             other.m_stretchEndParameter, other.m_closed, false);
    }
    FreeSampleLocator();
    return *this;
}

// Adopt takes over the reference the new wire was created with, so no further AddRef is made. The
// curves are cloned by the assignment, so the two wires share none.
void KrxWire::Clone(HevKrRefPtr<KrxWire>& out) const {
    KrxWire* wire = new KrxWire();
    *wire = *this;
    out = HevKrRefPtr<KrxWire>::Adopt(wire);
}

void KrxWire::GetCurve(HevKrRefPtr<KrxCurve>& out, int index) const {
    if (index < 0 || index >= m_curveCount) {
        out = nullptr;
        return;
    }
    out = m_curves[static_cast<std::size_t>(index)];
}

// An index off the list leaves start and end as the caller set them.
void KrxWire::GetCurveDomain(int index, double& start, double& end) const {
    if (index >= 0 && index < m_curveCount) {
        m_curves[static_cast<std::size_t>(index)]->GetDomain(start, end);
    }
}

int KrxWire::GetCurveKind(int index) const {
    if (index < 0 || index >= m_curveCount) {
        return 0;
    }
    return m_curves[static_cast<std::size_t>(index)]->GetKind();
}

// 0 stands for two cases, an empty wire and a wire of mixed kinds; a caller that must tell them
// apart has to look at the curve count.
int KrxWire::GetCommonKind() const {
    if (m_curveCount <= 0) {
        return 0;
    }
    const int kind = m_curves[0]->GetKind();
    for (int i = 1; i < m_curveCount; ++i) {
        if (m_curves[static_cast<std::size_t>(i)]->GetKind() != kind) {
            return 0;
        }
    }
    return kind;
}

// n curves give n + 1 points: the start of the first curve, then the end of each. A junction is
// represented by the end of the curve before it, so a gap to the next curve's start does not show.
// On a closed loop the last point repeats the first up to the closing gap.
void KrxWire::GetVertexPoints(std::vector<Krx3DPoint>& out) const {
    out.clear();
    for (int i = 0; i < m_curveCount; ++i) {
        const KrxCurve* curve = m_curves[static_cast<std::size_t>(i)];
        Krx3DPoint start;
        Krx3DPoint end;
        curve->GetEndPointsAndTangents(start, end, nullptr, nullptr);
        if (i == 0) {
            out.push_back(start);
        }
        out.push_back(end);
    }
}

// ---- shared helpers ----------------------------------------------------------

void KrxWire::ResetAfterEdit() {
    // Every edit of the curve list ends here. The cached count must follow the vector, and
    // everything measured on the old list is dropped, the closed flag and the parameter mapping
    // included. After an edit the wire has to be parametrised again before EvaluateSided answers,
    // and UpdateClosed called again if closure matters.
    m_curveCount = static_cast<int>(m_curves.size());
    FreeProjectors();
    FreeParametrisation();
    m_closed = false;
    m_scale = 1.0;
    m_offset = 0.0;
    m_reparametrised = false;
}

// Clears the tables and both flags together: with m_parametrisationBuilt false the evaluators and
// locators return early and do not index the emptied vectors. The mapping to public parameters is
// left alone.
void KrxWire::FreeParametrisation() {
    m_lengthFunctions.clear();
    m_curveStarts.clear();
    m_curveSpans.clear();
    m_chainedLengths.clear();
    // No stale length survives the tables it was taken from.
    m_totalLength = 0.0;
    m_domainsBuilt = false;
    m_parametrisationBuilt = false;
}

void KrxWire::FreeProjectors() {
    m_projectors.reset();
    m_projectorCount = 0;
}

void KrxWire::FreeSampleLocator() {
    delete m_sampleLocator;
    m_sampleLocator = nullptr;
}

// Gives back one reference per entry, which fits cloned and shared curves alike. A curve listed
// several times is released as often as it is listed.
void KrxWire::ReleaseCurves() {
    for (KrxCurve* curve : m_curves) {
        if (curve != nullptr) {
            curve->Release();
        }
    }
    m_curves.clear();
    m_curveCount = 0;
}

// Two parameters are in use: the chained one, s, is the arc length from the start of the stretch,
// and the public one is w = s * m_scale + m_offset. With length 10 and domain 0 .. 1 the scale is
// 0.1, so w = 0.5 gives s = 5. The setters keep m_scale from being zero.
double KrxWire::ToChained(double w) const { return m_reparametrised ? (w - m_offset) / m_scale : w; }

double KrxWire::ToPublic(double s) const { return m_reparametrised ? s * m_scale + m_offset : s; }

// Finds the curve whose stretch of arc length contains s, and remembers it in m_currentCurve as
// the first guess for the next call. The result can lie off the list: -1 before the start and the
// curve count at or past the total length, so callers must clamp it before indexing.
int KrxWire::LocateChained(double s) {
    const int n = static_cast<int>(m_chainedLengths.size());
    int j = 0;
    // The table has one entry more than there are curves, so a single curve needs no search and
    // gives 0 for every s, even outside its length.
    if (n >= 3) {
        const int guess = std::max(0, std::min(m_currentCurve, n - 2));
        j = KrxFindInterval(s, m_chainedLengths.data(), n, guess);
        // The table search brackets inclusively at both ends; the wire wants
        // entry j <= s < entry j + 1 (curves of length 0 are passed over).
        j = std::max(-1, std::min(j, n - 1));
        // Moves on while s has reached the next entry. With entries 0, 2, 2, 5 and s = 2 it stops
        // at index 2, past the curve of length 0 at index 1.
        while (j < n - 1 && s >= m_chainedLengths[static_cast<std::size_t>(j + 1)]) {
            ++j;
        }
        while (j >= 0 && s < m_chainedLengths[static_cast<std::size_t>(j)]) {
            --j;
        }
    }
    m_currentCurve = j;
    return j;
}

// Turns an arc length, measured from where the curve's used range begins, into the curve's own
// parameter. A curve without a length function answers with its start parameter.
double KrxWire::LocalParameterAtLength(int index, double length) const {
    const std::size_t i = static_cast<std::size_t>(index);
    if (i < m_lengthFunctions.size() && m_lengthFunctions[i]) {
        return m_lengthFunctions[i]->InverseValue(length);
    }
    return m_curves[i]->GetStartParameter();
}

// ---- curve-list edits ----------------------------------------------------------

void KrxWire::AddCurve(const HevKrRefPtr<KrxCurve>& curve) {
    if (curve.Get() == nullptr) {
        return;
    }
    KrxCurve* copy = nullptr;
    m_curves.push_back(curve.Get()->Clone(copy));
    ResetAfterEdit();
}

// With clone false the wire keeps the caller's curve itself and adds a reference to it. An index
// equal to the curve count is allowed and appends.
void KrxWire::InsertCurve(const HevKrRefPtr<KrxCurve>& curve, int index, bool clone) {
    if (curve.Get() == nullptr || index < 0 || index > m_curveCount) {
        return;
    }
    KrxCurve* entry = nullptr;
    if (clone) {
        curve.Get()->Clone(entry);
    } else {
        entry = curve.Get();
        entry->AddRef();
    }
    m_curves.insert(m_curves.begin() + index, entry);
    ResetAfterEdit();
}

void KrxWire::InsertCurveAfter(const HevKrRefPtr<KrxCurve>& curve, int index) {
    if (curve.Get() == nullptr || index < 0 || index >= m_curveCount) {
        return;
    }
    KrxCurve* copy = nullptr;
    m_curves.insert(m_curves.begin() + index + 1, curve.Get()->Clone(copy));
    ResetAfterEdit();
}

void KrxWire::SetCurve(const KrxCurve& curve, int index) {
    if (index < 0 || index >= m_curveCount) {
        return;
    }
    // The clone is made before the old entry is released, since the given curve may be that very
    // entry.
    KrxCurve* copy = nullptr;
    curve.Clone(copy);
    KrxCurve*& entry = m_curves[static_cast<std::size_t>(index)];
    entry->Release();
    entry = copy;
    ResetAfterEdit();
}

void KrxWire::SetCurve(const HevKrRefPtr<KrxCurve>& curve, int index) {
    if (curve.Get() != nullptr) {
        SetCurve(*curve.Get(), index);
    }
}

// The range is half open: first = 1, last = 3 removes curves 1 and 2. An empty range or one
// reaching past the list changes nothing, not even the parametrisation.
void KrxWire::RemoveCurves(int first, int last) {
    if (first < 0 || first >= last || last > m_curveCount) {
        return;
    }
    for (int i = first; i < last; ++i) {
        m_curves[static_cast<std::size_t>(i)]->Release();
    }
    m_curves.erase(m_curves.begin() + first, m_curves.begin() + last);
    ResetAfterEdit();
}

void KrxWire::RemoveCurve(int index) {
    if (index < 0 || index >= m_curveCount) {
        return;
    }
    KrxCurve* removed = m_curves[static_cast<std::size_t>(index)];
    // With curves A, B, C, D and index 1 the list becomes C, D, A, so that the remaining curves
    // still follow one another across the old seam. The reset below then clears m_closed.
    if (m_closed) {
        // The loop is opened at the removed curve: it then starts with the
        // curve after it and ends with the curve before it.
        std::vector<KrxCurve*> reordered(m_curves.begin() + index + 1, m_curves.end());
        reordered.insert(reordered.end(), m_curves.begin(), m_curves.begin() + index);
        m_curves.swap(reordered);
    } else {
        m_curves.erase(m_curves.begin() + index);
    }
    removed->Release();
    ResetAfterEdit();
}

// ---- parametrisation -----------------------------------------------------------

bool KrxWire::BuildCurveDomains(int /*unused*/) {
    if (m_curveCount <= 0) {
        return true;
    }
    // These are the full domains of the curves. The trimming at the two ends of a stretch is
    // applied by BuildParametrisation, not stored here.
    m_curveStarts.assign(static_cast<std::size_t>(m_curveCount), 0.0);
    m_curveSpans.assign(static_cast<std::size_t>(m_curveCount), 0.0);
    for (int i = 0; i < m_curveCount; ++i) {
        double start = 0.0;
        double end = 0.0;
        m_curves[static_cast<std::size_t>(i)]->GetDomain(start, end);
        m_curveStarts[static_cast<std::size_t>(i)] = start;
        m_curveSpans[static_cast<std::size_t>(i)] = end - start;
    }
    m_domainsBuilt = true;
    return true;
}

// Measures the curves from startParameter on curve startIndex to endParameter on curve endIndex
// and chains their arc lengths into one table. Evaluation by the wire parameter depends on it. The
// arguments also serve as a key: an equal request returns at once unless force is set.
bool KrxWire::BuildParametrisation(int startIndex, double startParameter, int endIndex, double endParameter,
                                   bool closedKey, bool force) {
    if (m_parametrisationBuilt && !force && startIndex == m_stretchStartIndex &&
        startParameter == m_stretchStartParameter && endIndex == m_stretchEndIndex &&
        endParameter == m_stretchEndParameter && closedKey == m_closed) {
        return true;
    }
    // A stretch that does not lie on the curve list (an empty wire among
    // them) has nothing to measure or evaluate: refused, nothing changed.
    if (m_curveCount <= 0 || startIndex < 0 || endIndex >= m_curveCount || startIndex > endIndex) {
        return false;
    }
    BuildCurveDomains(0);
    // Each curve's range must run forwards; the length functions read a
    // reversed range as "the whole domain", which would measure the wrong
    // part of the curve.
    for (int i = startIndex; i <= endIndex; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        const double from = i == startIndex ? startParameter : m_curveStarts[k];
        const double to = i == endIndex ? endParameter : m_curveStarts[k] + m_curveSpans[k];
        // Written as a negation so that a NaN bound is refused as well. The test runs over the
        // whole stretch before the key and the length tables are touched, so a refusal leaves an
        // earlier parametrisation usable.
        if (!(from <= to)) {
            return false;
        }
    }
    m_stretchStartIndex = startIndex;
    m_stretchStartParameter = startParameter;
    m_stretchEndIndex = endIndex;
    m_stretchEndParameter = endParameter;

    m_lengthFunctions.clear();
    m_lengthFunctions.resize(static_cast<std::size_t>(m_curveCount));
    // Curves outside the stretch count with length 0 and get no length function. Three curves of
    // lengths 2, 3 and 4 with the stretch 1 .. 2 give the table 0, 0, 3, 7 and the total length 7.
    m_chainedLengths.assign(static_cast<std::size_t>(m_curveCount) + 1, 0.0);
    for (int i = 0; i < m_curveCount; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        if (i >= startIndex && i <= endIndex) {
            const double from = i == startIndex ? startParameter : m_curveStarts[k];
            const double to = i == endIndex ? endParameter : m_curveStarts[k] + m_curveSpans[k];
            m_lengthFunctions[k] = std::make_unique<KrxCurveLengths>(m_curves[k], kLengthTolerance);
            m_lengthFunctions[k]->Compute(from, to);
            m_chainedLengths[k + 1] = m_chainedLengths[k] + m_lengthFunctions[k]->GetTotalLength();
        } else {
            m_chainedLengths[k + 1] = m_chainedLengths[k];
        }
    }
    m_totalLength = m_chainedLengths[static_cast<std::size_t>(endIndex) + 1];
    // Only a starting guess for the interval search, which LocateChained replaces on its first
    // call.
    m_currentCurve = m_curveCount / 2;

    // The end points and unit tangents are kept for the straight extension of an open wire. Unit
    // length matters there, because the distance along the extension is an arc length.
    EvaluateCurve3(*m_curves[static_cast<std::size_t>(startIndex)], startParameter, m_startPoint.GetData(),
                   m_startTangent.GetData(), nullptr, nullptr);
    EvaluateCurve3(*m_curves[static_cast<std::size_t>(endIndex)], endParameter, m_endPoint.GetData(),
                   m_endTangent.GetData(), nullptr, nullptr);
    m_startTangent.Normalize();
    m_endTangent.Normalize();
    m_parametrisationBuilt = true;
    return true;
}

bool KrxWire::BuildFullParametrisation(bool closedKey, bool force) {
    if (m_curveCount <= 0) {
        return false;
    }
    return BuildParametrisation(0, m_curves.front()->GetStartParameter(), m_curveCount - 1,
                                m_curves.back()->GetEndParameter(), closedKey, force);
}

double KrxWire::GetEndParameter() const { return m_reparametrised ? m_totalLength * m_scale : m_totalLength; }

// Index k is the start of curve k, and the curve count is the end of the wire. Any other index, or
// a wire without tables, answers with the total length.
double KrxWire::GetJunctionParameter(int index) const {
    double s = m_totalLength;
    if (index >= 0 && index <= m_curveCount && static_cast<std::size_t>(index) < m_chainedLengths.size()) {
        s = m_chainedLengths[static_cast<std::size_t>(index)];
    }
    return ToPublic(s);
}

// The difference of neighbouring table entries, in arc length: 0 for a curve outside the stretch.
double KrxWire::GetCurveParameterLength(int index) const {
    if (index < 0 || index >= m_curveCount || static_cast<std::size_t>(index) + 1 >= m_chainedLengths.size()) {
        return 0.0;
    }
    const std::size_t k = static_cast<std::size_t>(index);
    return m_chainedLengths[k + 1] - m_chainedLengths[k];
}

double KrxWire::GetJunctionParameters(std::vector<double>& out) const {
    out.clear();
    for (std::size_t k = 1; k < m_chainedLengths.size(); ++k) {
        out.push_back(m_chainedLengths[k]);
    }
    return m_totalLength;
}

double KrxWire::CurveToWireParameter(int index, double t) {
    if (index < 0 || static_cast<std::size_t>(index) >= m_chainedLengths.size()) {
        return m_totalLength;
    }
    double v = m_chainedLengths[static_cast<std::size_t>(index)];
    // The length function gives the arc length from the start of the curve's used range to t, and
    // the table entry adds the curves before it. The chained sum is then mapped to the public
    // parameter.
    if (index >= m_stretchStartIndex && index <= m_stretchEndIndex && index < m_curveCount &&
        m_lengthFunctions[static_cast<std::size_t>(index)]) {
        m_currentCurve = index;
        v += m_lengthFunctions[static_cast<std::size_t>(index)]->Value(t);
        return ToPublic(v);
    }
    return v;
}

// Inverse of CurveToWireParameter. The index handed back may be -1 or the curve count when w lies
// off the wire, while the parameter is then that of the first or last curve; FollowFoot uses this
// to refuse such a w.
double KrxWire::WireToCurveParameter(double w, int& index) {
    if (!m_parametrisationBuilt) {
        index = 0;
        return 0.0;
    }
    const double s = ToChained(w);
    index = LocateChained(s);
    int e = std::max(0, std::min(m_currentCurve, m_curveCount - 1));
    // A curve outside the stretch has no length function: the parameter
    // is then taken on the nearest curve of the stretch, extended.
    if (!m_lengthFunctions[static_cast<std::size_t>(e)]) {
        e = std::max(m_stretchStartIndex, std::min(e, m_stretchEndIndex));
        index = e;
    }
    m_currentCurve = e;
    return LocalParameterAtLength(e, s - m_chainedLengths[static_cast<std::size_t>(e)]);
}

// Like WireToCurveParameter, but within the tolerance of a junction `side` decides which curve
// answers: negative the one before, positive the one after, 0 whichever contains w. The curve the
// returned parameter belongs to is m_currentCurve; `index` is the raw search result and can differ
// from it or lie off the list.
double KrxWire::LocateCurve(double w, int side, int& index, double tolerance) {
    if (!m_parametrisationBuilt) {
        index = 0;
        return 0.0;
    }
    const double s = ToChained(w);
    const int j = LocateChained(s);
    index = j;
    // The clamp also takes in the results -1 and curve count, so the table accesses below stay in
    // range.
    const int e = std::max(m_stretchStartIndex, std::min(j, m_stretchEndIndex));
    m_currentCurve = e;
    if (side < 0) {
        // Returning the end parameter of the previous curve itself, and not an inverted length,
        // lands exactly on its end. With a junction at s = 5 and tolerance 0.001, s = 5.0004 and
        // side -1 give the end of the curve before.
        if (e >= 1 && s - m_chainedLengths[static_cast<std::size_t>(e)] < tolerance) {
            m_currentCurve = e - 1;
            return m_curves[static_cast<std::size_t>(e - 1)]->GetEndParameter();
        }
        // On a closed wire the curve before the first one is the last, so the seam behaves like
        // any other junction.
        if (e == 0 && m_closed && s < tolerance) {
            m_currentCurve = m_curveCount - 1;
            return m_curves.back()->GetEndParameter();
        }
    } else if (side > 0) {
        if (e < m_curveCount - 1 && m_chainedLengths[static_cast<std::size_t>(e) + 1] - s < tolerance) {
            m_currentCurve = e + 1;
            return m_curves[static_cast<std::size_t>(e + 1)]->GetStartParameter();
        }
        if (e == m_curveCount - 1 && m_closed && m_totalLength - s < tolerance) {
            m_currentCurve = 0;
            return m_curves.front()->GetStartParameter();
        }
    }
    return LocalParameterAtLength(e, s - m_chainedLengths[static_cast<std::size_t>(e)]);
}

// ---- evaluation by the wire parameter ---------------------------------------------

bool KrxWire::EvaluateSided(double w, int side, double* point, double* d1, double* d2, double* d3) {
    if (!m_parametrisationBuilt || point == nullptr) {
        return false;
    }
    // A parameter that is not a number lies nowhere on the wire: no point
    // of it may pass for the answer.
    if (std::isnan(w)) {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        for (double* out : {point, d1, d2, d3}) {
            if (out != nullptr) {
                out[0] = out[1] = out[2] = nan;
            }
        }
        return false;
    }
    double f = ToChained(w);
    if (m_closed) {
        const double g = m_totalLength;
        // The bound keeps the wrapping loops to a few turns. It also covers a total length of 0,
        // where only f = 0 gets past and neither loop is entered.
        if (f < -2.0 * g || f > 2.0 * g) {
            return false;
        }
        // Adds whole lengths: with length 10, f = -13 becomes -3 and then 7. A value equal to the
        // length is kept as it is, so the end of the loop is not turned into its start.
        while (f < 0.0) {
            f += g;
        }
        while (f > g) {
            f -= g;
        }
        // LocateCurve takes a public parameter, so the wrapped arc length is mapped back first.
        w = ToPublic(f);
    } else if (f < -kExtensionThreshold || f > m_totalLength + kExtensionThreshold) {
        // Beyond an open end the wire goes on as a straight line along the end tangent. `along` is
        // negative before the start, so one formula serves both ends.
        const bool before = f < 0.0;
        const Krx3DPoint& base = before ? m_startPoint : m_endPoint;
        const Krx3DVector& tangent = before ? m_startTangent : m_endTangent;
        const double along = before ? f : f - m_totalLength;
        for (int c = 0; c < 3; ++c) {
            point[c] = base[c] + along * tangent[c];
        }
        if (d1 != nullptr) {
            for (int c = 0; c < 3; ++c) {
                // The line runs at unit speed in arc length, and ds/dw is 1 / m_scale. The higher
                // derivatives of a line are zero.
                d1[c] = tangent[c] / m_scale;
            }
        }
        Zero3(d2);
        Zero3(d3);
        return false;
    }

    int index = 0;
    const double t = LocateCurve(w, side, index, kJunctionTolerance);
    // The curve is taken from m_currentCurve, not from `index`, because at a junction LocateCurve
    // may have moved to the neighbour.
    const KrxCurve& curve = *m_curves[static_cast<std::size_t>(m_currentCurve)];
    if (d1 == nullptr) {
        EvaluateCurve3(curve, t, point, nullptr, nullptr, nullptr);
        return true;
    }
    double c1[3] = {0.0, 0.0, 0.0};
    double c2[3] = {0.0, 0.0, 0.0};
    double c3[3] = {0.0, 0.0, 0.0};
    EvaluateCurve3(curve, t, point, c1, d2 != nullptr ? c2 : nullptr, d2 != nullptr && d3 != nullptr ? c3 : nullptr);
    const double sigma = std::sqrt(Vec3Dot(c1, c1));
    bool result = true;
    double u = kSpeedClamp;
    // Where the curve stands still it has no direction by arc length. The clamped factor keeps the
    // division finite, and false tells the caller that the derivatives are not to be relied on.
    if (sigma < 1e-15) {
        result = false;
    } else {
        u = 1.0 / sigma;
    }
    // Derivatives by arc length from those by the curve parameter: with
    // c = 1 / |c1|^2 and a = c1 . c2, d2 = c c2 - c^2 a c1 is the curvature
    // vector, d3 its derivative.
    if (d2 != nullptr) {
        // A check on a circle of radius 2 run by its angle: c1 = (0, 2), c2 = (-2, 0), so c = 0.25
        // and a = 0, and d2 = (-0.5, 0) has the length 1 / radius.
        const double c = std::min(kSpeedClamp, u * u);
        const double a = Vec3Dot(c1, c2);
        const double b = -c * c * a;
        if (d3 != nullptr) {
            const double k = std::min(kSpeedClamp, c * u);
            const double f3 = (4.0 * c * a * a - Vec3Dot(c2, c2) - Vec3Dot(c1, c3)) * k * c;
            // The n-th derivative by w carries (1 / m_scale)^n. On a reversed wire, with scale -1,
            // d1 and d3 change sign and d2 does not.
            const double divisor = m_reparametrised ? m_scale * m_scale * m_scale : 1.0;
            for (int i = 0; i < 3; ++i) {
                d3[i] = (k * c3[i] + f3 * c1[i] + 3.0 * u * b * c2[i]) / divisor;
            }
        }
        const double divisor = m_reparametrised ? m_scale * m_scale : 1.0;
        for (int i = 0; i < 3; ++i) {
            d2[i] = (c * c2[i] + b * c1[i]) / divisor;
        }
    }
    for (int i = 0; i < 3; ++i) {
        d1[i] = c1[i] * (u / m_scale);
    }
    return result;
}

// Follows the foot of a moving point from a nearby start w by tangent steps on one curve, without
// a search over the wire. On false neither w nor foot has been written, and the caller has to
// search.
bool KrxWire::FollowFoot(const double* point, double& w, double* foot, int steps) {
    if (!m_parametrisationBuilt || point == nullptr || foot == nullptr || !std::isfinite(w)) {
        return false;
    }
    int index = 0;
    double t = WireToCurveParameter(w, index);
    // A start off the wire or on an unmeasured curve is refused. The index must be tested before
    // it is used to reach the length function.
    if (index < m_stretchStartIndex || index > m_stretchEndIndex || index < 0 || index >= m_curveCount ||
        !m_lengthFunctions[static_cast<std::size_t>(index)] || !std::isfinite(t)) {
        return false;
    }
    const KrxCurve& curve = *m_curves[static_cast<std::size_t>(index)];
    const double lo = std::min(curve.GetStartParameter(), curve.GetEndParameter());
    const double hi = std::max(curve.GetStartParameter(), curve.GetEndParameter());
    // The step below which the parameter counts as settled, relative for long domains and absolute
    // for short ones.
    const double still = 1e-9 * (1.0 + (hi - lo));
    double q[3], d[3];
    for (int step = 0; step < steps; ++step) {
        EvaluateCurve3(curve, t, q, d, nullptr, nullptr);
        const double dd = Vec3Dot(d, d);
        if (!(dd > 0.0)) {
            return false;
        }
        const double r[3] = {point[0] - q[0], point[1] - q[1], point[2] - q[2]};
        // Projects the point onto the tangent line at t. On the line (t, 0, 0) with the point (3,
        // 4, 0) and t = 1 the step is 2, giving t = 3. The next step is 0 and settles, so even a
        // straight line needs two steps unless the start is already the foot.
        const double next = t + Vec3Dot(r, d) / dd;
        // A step onto or past an end of the curve leaves it: the foot may
        // lie on the neighbour, or be the wire's end, which the caller's
        // search finds.
        if (!(next > lo) || !(next < hi)) {
            return false;
        }
        const bool settled = std::fabs(next - t) <= still;
        t = next;
        if (settled) {
            // A foot outside the stretch (on a part of a curve the wire
            // does not use) is not the wire's.
            const double at = CurveToWireParameter(index, t);
            // The ends are ordered by min and max because a negative scale puts the public start
            // above the public end.
            const double a = ToPublic(0.0), b = ToPublic(m_totalLength);
            if (!std::isfinite(at) || at < std::min(a, b) || at > std::max(a, b)) {
                return false;
            }
            EvaluateCurve3(curve, t, foot, nullptr, nullptr, nullptr);
            w = at;
            return true;
        }
    }
    return false;
}

bool KrxWire::Evaluate(double w, double* point, double* d1, double* d2, double* d3) {
    return EvaluateSided(w, 0, point, d1, d2, d3);
}

bool KrxWire::EvaluateSide(double w, bool left, double* point, double* d1, double* d2, double* d3) {
    return EvaluateSided(w, left ? -1 : 1, point, d1, d2, d3);
}

void KrxWire::SetReversed(bool flag) {
    // Takes the total length as it is now, so the wire must be parametrised first. With length 10,
    // w = 3 then maps to s = 7. The flag false removes any mapping, a scale or domain included.
    m_offset = flag ? m_totalLength : 0.0;
    m_scale = flag ? -1.0 : 1.0;
    m_reparametrised = flag;
}

// Replaces an earlier reversal or domain and does not combine with it. A scale of 1 switches the
// mapping off.
void KrxWire::SetScale(double scale) {
    // A zero or non-finite scale cannot be inverted: the mapping is kept.
    if (scale == 0.0 || !std::isfinite(scale)) {
        return;
    }
    m_offset = 0.0;
    m_scale = scale;
    m_reparametrised = scale != 1.0;
}

bool KrxWire::SetDomain(double a, double b) {
    // Without a length (a == b, no parametrisation, a wire of length 0) the
    // mapping cannot be formed: it is removed and the request refused.
    if (a == b || !m_parametrisationBuilt || !(m_totalLength > 0.0) || !std::isfinite(a) || !std::isfinite(b)) {
        m_offset = 0.0;
        m_scale = 1.0;
        m_reparametrised = false;
        return false;
    }
    // The start of the stretch maps to a and its end to b. With a > b the scale is negative and
    // the wire runs backwards.
    m_offset = a;
    m_scale = (b - a) / m_totalLength;
    m_reparametrised = true;
    return true;
}

// Closed here means that the ends meet and also run on smoothly. The outer ends of the first and
// last curves are compared, not those of the stretch. m_closed is cleared first, so every refusal
// leaves the wire open.
bool KrxWire::UpdateClosed(double distanceTolerance, double tangentTolerance) {
    m_closed = false;
    if (m_curveCount <= 0) {
        return false;
    }
    Krx3DPoint p0;
    Krx3DPoint p1;
    Krx3DVector t0;
    Krx3DVector t1;
    const KrxCurve& first = *m_curves.front();
    const KrxCurve& last = *m_curves.back();
    EvaluateCurve3(first, first.GetStartParameter(), p0.GetData(), t0.GetData(), nullptr, nullptr);
    EvaluateCurve3(last, last.GetEndParameter(), p1.GetData(), t1.GetData(), nullptr, nullptr);
    if (p0.DistanceTo(p1) > distanceTolerance) {
        return false;
    }
    t0.Normalize();
    t1.Normalize();
    const double dx = t0[0] - t1[0];
    const double dy = t0[1] - t1[1];
    const double dz = t0[2] - t1[2];
    // The length of the difference of two unit tangents is 2 sin(angle / 2), close to the angle in
    // radians when it is small. A square starting at a corner gives about 1.41 and is refused
    // under a small tolerance, although its ends coincide.
    if (std::sqrt(dx * dx + dy * dy + dz * dz) > tangentTolerance) {
        return false;
    }
    m_closed = true;
    return true;
}

// ---- evaluation of one curve by its own parameter ----------------------------------

void KrxWire::EvaluateCurveAt(double t, int index, Krx3DPoint& point, Krx3DVector* d1, Krx3DVector* d2,
                              Krx3DVector* d3) const {
    if (index < 0 || index >= m_curveCount) {
        return;
    }
    double* p1 = d1 != nullptr ? d1->GetData() : nullptr;
    // Each derivative is asked for only if the one below it is wanted too, so d3 without d2 stays
    // unwritten.
    double* p2 = p1 != nullptr && d2 != nullptr ? d2->GetData() : nullptr;
    double* p3 = p2 != nullptr && d3 != nullptr ? d3->GetData() : nullptr;
    EvaluateCurve3(*m_curves[static_cast<std::size_t>(index)], t, point.GetData(), p1, p2, p3);
}

void KrxWire::EvaluateCurve(double t, int index, double* point, double* d1, double* d2, double* d3) const {
    if (index < 0 || index >= m_curveCount) {
        return;
    }
    // Through the space-curve evaluation, whose buffers hold what the curve
    // writes (a family of several forms writes every form).
    EvaluateCurve3(*m_curves[static_cast<std::size_t>(index)], t, point, d1, d2, d3);
}

void KrxWire::EvaluateCurve(double t, int index, double* point, double* d1, double* d2) const {
    EvaluateCurve(t, index, point, d1, d2, nullptr);
}

void KrxWire::EvaluateCurve(double t, int index, double* point, double* d1) const {
    EvaluateCurve(t, index, point, d1, nullptr, nullptr);
}

void KrxWire::EvaluateCurve(double t, int index, double* point) const {
    EvaluateCurve(t, index, point, nullptr, nullptr, nullptr);
}

void KrxWire::EvaluateCurveNormalized(double u, int index, Krx3DPoint& point, Krx3DVector* d1, Krx3DVector* d2,
                                      Krx3DVector* d3) const {
    if (index < 0 || index >= m_curveCount) {
        return;
    }
    double start = 0.0;
    double end = 0.0;
    m_curves[static_cast<std::size_t>(index)]->GetDomain(start, end);
    // Interpolates the domain: u = 0.25 on 2 .. 6 gives t = 3. Values of u outside 0 .. 1 are held
    // at the ends, so the curve is not extended. The derivatives are those by t, not by u.
    const double t = std::max(start, std::min(end, (1.0 - u) * start + u * end));
    EvaluateCurveAt(t, index, point, d1, d2, d3);
}
