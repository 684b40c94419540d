// The kernel's B-spline knot vector: distinct knot values with their
// multiplicities, the order and the number of control points they serve, and
// a periodic flag. It locates parameters in knot intervals, evaluates the
// B-spline basis with derivatives, gives Greville abscissae and sampling
// parameters, and writes and reads its block of the kernel text dump.
//
// Expanded knot sequence: every distinct knot repeated by its multiplicity.
// Clamped vectors (first multiplicity == order) hold n + order values; a
// periodic vector (first multiplicity < order) repeats k_0 .. k_(N-2) with the
// period P = k_(N-1) - k_0, k_(N-1) standing for k_0 + P.
//
// Evaluation keeps the last located interval and two work arrays inside the
// object (mutable), so one knot vector is evaluated by one thread at a time;
// copies are independent. Next to the distinct knots the vector stores their
// expansion and the first control point of each interval, rebuilt by every
// constructor, assignment and edit, so that evaluation reads them directly.
// Both lie in one block; a copy of an unchanged vector shares its block
// (never written while shared: an edit of either builds its own), so that
// most copies allocate only the distinct knots and multiplicities.
#pragma once

#include "framework/HevKrBaseUnknown.h"

#include <cstdint>

#include <vector>

class HevKrFile;

class KrxKnotVector : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(KrxKnotVector, HevKrBaseUnknown)
public:
    // Smallest distance the constructors keep between neighbouring knots.
    static constexpr double kDefaultSpacing = 0.001;
    // Offset of the side rule at knots and equality tolerance of knots.
    static constexpr double kSideOffset = 1e-8;

    // Empty vector: order 0, no knots (a target for Read or CopyFrom).
    KrxKnotVector();
    // Copies the arrays (null arrays or knotCount <= 0 give no knots); each
    // knot is raised, in index order, to at least its predecessor + 0.001.
    KrxKnotVector(int order, int knotCount, const double* knots, const int* multiplicities);
    // Takes both vectors over; the spacing is enforced from the second knot
    // on. A knotCount that disagrees with the vectors is cut to the shorter.
    KrxKnotVector(int order, int knotCount, std::vector<double>&& knots,
                  std::vector<int>&& multiplicities, double spacing);
    // Bezier knot vector on [a, b] (b replaced by a + spacing unless b > a +
    // spacing), both ends of multiplicity order.
    KrxKnotVector(int order, double a, double b, double spacing);
    // Copy (spacing reset to 0.001); with reverse, the vector of the same
    // curve run backwards over the same domain.
    KrxKnotVector(const KrxKnotVector& other, bool reverse = false);
    // Takes everything over; the source's vectors are left empty.
    KrxKnotVector(KrxKnotVector&& other) noexcept;
    ~KrxKnotVector() override;

    KrxKnotVector& operator=(const KrxKnotVector& other) {
        CopyFrom(other);
        return *this;
    }
    KrxKnotVector& operator=(KrxKnotVector&& other) noexcept {
        MoveFrom(other);
        return *this;
    }

    void CopyFrom(const KrxKnotVector& other);
    void MoveFrom(KrxKnotVector& other);

    // ---- queries
    int GetOrder() const { return m_order; }
    int GetNumberOfKnots() const { return m_knotCount; }
    int GetNumberOfControlPoints() const { return m_controlPointCount; }
    bool IsPeriodic() const { return m_periodic; }
    int GetNumberOfSpans() const { return m_knotCount - 1; }
    double GetFirstKnot() const { return m_knotCount > 0 ? m_knots[0] : 0.0; }
    double GetLastKnot() const {
        return m_knotCount > 0 ? m_knots[static_cast<std::size_t>(m_knotCount - 1)] : 0.0;
    }
    double GetLength() const { return GetLastKnot() - GetFirstKnot(); }
    double GetKnot(int i) const;
    int GetMultiplicity(int i) const;
    const std::vector<double>& GetKnots() const { return m_knots; }
    const std::vector<int>& GetMultiplicities() const { return m_multiplicities; }
    double GetMinimalSpacing() const { return m_minimalSpacing; }
    double NormalizeParameter(double t) const;
    double DenormalizeParameter(double s) const;
    double WrapParameter(double t) const;
    int FindKnotNear(double t, double tol) const;
    // The last parameter above the knot that the side rule (limit from the
    // left) still evaluates by the span below it.
    static double SideStripEnd(double knot);
    // True when t lies above an inner knot at which the curve has at most a
    // kink (multiplicity order - 1 or more) yet close enough that the side
    // rule evaluates it by the span below: there the evaluation is the
    // continuation of that span, off the curve by the offset times the kink.
    // knot receives the knot. Not for periodic vectors (false).
    bool IsInKinkStrip(double t, double& knot) const;
    // Index of the interval located last (the start of the next search).
    int GetCachedInterval() const { return m_intervalCache; }
    // A value that no other state of any knot vector has had: renewed by
    // every constructor, assignment and edit (all of which end by
    // rebuilding the expanded knots), so that what was derived from a
    // vector can tell whether it still holds the same knots.
    std::uint64_t GetStamp() const { return m_stamp; }

    // ---- equality
    bool IsEqual(const KrxKnotVector& other) const;
    bool IsDifferent(const KrxKnotVector& other) const;
    bool IsEqualWithTolerance(const KrxKnotVector& other, double tol) const;

    // ---- editing
    int InsertKnot(double t, int count, double tol);
    bool ChangeMultiplicity(int i, int delta);
    int RemoveKnot(int i);
    void SetKnot(int i, double value, int multiplicity, bool force);
    bool SetOrder(int newOrder);
    void SetEndMultiplicities(int value);
    void Clamp();
    void SetDomain(double a, double b);
    bool SetDomainChecked(double a, double b);
    bool Restrict(double a, double b);
    int Append(const KrxKnotVector& other, double& joint, int jointMultiplicity);
    int Split(double t, bool keepEnd, KrxKnotVector*& part, bool wantPart);
    int SplitKeep(double t, bool keepEnd, KrxKnotVector*& part);
    int Merge(KrxKnotVector& other, double start, double end, double tol);

    // ---- kernel text dump
    // Each knot is written with the digits that read it back exactly (16,
    // or 17 where 16 would not); blocks written with 16 digits read as
    // before.
    void Write(HevKrFile& file) const;
    void WriteTo(HevKrFile* const& file) const;
    // Reads one block. Returns true when a consistent block was read and
    // stored; false when the key line did not match (one line consumed) or
    // the block is unusable (then this vector is left as it was): among
    // others, neighbouring knots not further apart than kSideOffset or a
    // domain whose length is not finite.
    bool Read(HevKrFile& file);
    bool ReadFrom(HevKrFile* const& file);

    // ---- knot intervals and basis functions
    // Locates the interval [k_i, k_(i+1)) of t (side set: limit from the
    // left of a knot, clear: from the right), stores i in the cache and
    // returns it; u (when given) receives the parameter to evaluate at.
    int LocateKnotInterval(double t, bool side, double* u) const;
    int FindSpan(double t, bool side) const;
    // The order non-zero basis values at t (control points FindSpan ..
    // FindSpan + order - 1) and their first to fifth derivatives; every array
    // holds order doubles, D1 .. D5 may be null. Allocates nothing.
    void EvaluateBasisRaw(double t, bool side, double* N, double* D1 = nullptr, double* D2 = nullptr,
                          double* D3 = nullptr, double* D4 = nullptr, double* D5 = nullptr) const;
    // FindSpan and EvaluateBasisRaw in one interval search: returns the
    // first control point of the order non-zero basis functions written to
    // N, D1, D2 (D1, D2 may be null; D2 is used only with D1).
    int EvaluateSpanBasis(double t, bool side, double* N, double* D1, double* D2) const;
    // The 2 (order - 1) knots of the expanded sequence that the basis of
    // interval i reads (the left walk from its farthest knot up to k_i, then
    // the right walk from k_(i+1) on), and the interval's first control
    // point. Null for a periodic vector, an order below 2, an interval out
    // of range or damaged multiplicities. The pointer is valid until the
    // next edit of the vector.
    const double* GetSpanKnotWindow(int i, int& spanStart) const;
    void EvaluateBasis(double t, bool side, std::vector<double>& N) const;
    void EvaluateBasis(double t, bool side, std::vector<double>& N, std::vector<double>& D1) const;
    void EvaluateBasis(double t, bool side, std::vector<double>& N, std::vector<double>& D1,
                       std::vector<double>& D2) const;
    void EvaluateBasis(double t, bool side, std::vector<double>& N, std::vector<double>& D1,
                       std::vector<double>& D2, std::vector<double>& D3) const;
    // The same values and up to three derivatives read through KrxKnotIterator.
    void EvaluateBasisByIterator(double t, bool side, double* N, double* D1, double* D2, double* D3) const;
    // Basis continued beyond the domain end `base` by a polynomial that
    // becomes linear at `limit`.
    void EvaluateBasisExtrapolatedRaw(double t, double base, double limit, double* N, double* D1 = nullptr,
                                      double* D2 = nullptr, double* D3 = nullptr, double* D4 = nullptr,
                                      double* D5 = nullptr) const;
    void EvaluateBasisExtrapolated(double t, double base, double limit, std::vector<double>& N,
                                   std::vector<double>& D1, std::vector<double>& D2,
                                   std::vector<double>& D3) const;
    // Values and derivatives (up to the third) with their derivatives with
    // respect to the positions of the listed distinct knots; dN .. dD3 hold
    // count x order values, row s for the s-th listed knot. A periodic
    // vector brings the listed indices into 0 .. N-2 in place.
    void EvaluateBasisKnotDerivatives(double t, bool side, int* knotIndices, int count, double* N, double* dN,
                                      double* D1, double* dD1, double* D2, double* dD2, double* D3,
                                      double* dD3) const;
    // Weights c_0 .. c_r of control points a .. a + r whose sum, times
    // p! / (p - r)!, is the r-th derivative control point at a.
    bool GetDerivativeCoefficients(int a, int r, std::vector<double>& coefficients) const;

    // ---- Greville abscissae and sampling parameters
    double GetGrevilleAbscissa(int j) const;
    double GetGrevilleAbscissaByIterator(int j) const;
    void GetGrevilleKnotDerivatives(int j, const int* knotIndices, int count, double* out) const;
    int GetSampleParameters(std::vector<double>& out, int level, bool withKnots, int endCount,
                            int minCount) const;

private:
    void EnforceSpacing(int from, double spacing);
    void ResizeWork();
    int SumInnerAndLast() const;
    // Left and right distances of u to the knots walked down and up from
    // interval i, into the work arrays (p = order - 1 each).
    void FillWalks(int i, double u, int p) const;
    // Rebuilds the expanded knots and the span starts from the distinct
    // knots and multiplicities; every edit ends with it.
    void RebuildExpanded();
    // Runs RebuildExpanded when an editing call leaves, on every path.
    // Until then the walking code serves the editing call itself.
    struct ExpandedRefresh {
        explicit ExpandedRefresh(KrxKnotVector& owner) : m_owner(owner) {
            ++m_owner.m_editDepth;
            m_owner.m_stamp = NewStamp();
            m_owner.m_expandedValid = false;
            m_owner.m_spanInterval = -1;
        }
        ExpandedRefresh(const ExpandedRefresh&) = delete;
        ExpandedRefresh& operator=(const ExpandedRefresh&) = delete;
        ~ExpandedRefresh() {
            if (--m_owner.m_editDepth == 0) {
                m_owner.RebuildExpanded();
            }
        }
        KrxKnotVector& m_owner;
    };
    // Distances of u to the knots around interval i (p each), read from the
    // expanded knots when they are valid, else walked.
    void Distances(int i, double u, int p, double* left, double* right) const;

    int m_order = 0;
    int m_knotCount = 0;
    int m_controlPointCount = 0;
    std::vector<int> m_multiplicities;
    std::vector<double> m_knots;
    bool m_periodic = false;
    mutable int m_intervalCache = 0;
    mutable std::vector<double> m_rightDistances;
    mutable std::vector<double> m_leftDistances;
    double m_minimalSpacing = kDefaultSpacing;
    // First control point of the interval m_spanInterval (m_1 + ... + m_i),
    // moved along with the located interval so that FindSpan costs O(1)
    // when sweeping; -1 after any change of the multiplicities.
    mutable int m_spanInterval = -1;
    mutable int m_spanValue = 0;
    // Expanded knot sequence, padded by order - 1 values before and after
    // (the end knots repeated, or the periodic continuation), and the first
    // control point of each interval (m_1 + ... + m_i), both in m_block
    // (shared by copies of the same knots, see ExpandedBlock). Rebuilt after
    // every change; m_expandedValid is false for damaged multiplicities,
    // which take the walking code. m_expanded and m_spanStart point into the
    // block (null with a size 0 when there is none).
    struct ExpandedBlock;
    ExpandedBlock* m_block = nullptr;
    const double* m_expanded = nullptr;
    const int* m_spanStart = nullptr;
    int m_expandedSize = 0;
    int m_spanCount = 0;
    bool m_expandedValid = false;
    // Drops this vector's hold on its block (the block is freed with its
    // last holder) and forgets the expansion.
    void ReleaseExpanded();
    // Holds other's block (valid expansion of the same knots) as its own.
    void ShareExpanded(const KrxKnotVector& other);
    // Takes other's block over, leaving other without one.
    void StealExpanded(KrxKnotVector& other);
    // The other vector's knots, multiplicities, distances and counts taken
    // over, the other left empty (its expansion as it was).
    void TakeKnotsFrom(KrxKnotVector& other);
    int m_editDepth = 0;
    std::uint64_t m_stamp = NewStamp();
    static std::uint64_t NewStamp();
};

// Free parameter-vector functions.
bool RescaleParameterVector(std::vector<double>& values, double a, double b);
bool RescaleParameterArray(int count, double* values, double a, double b);
bool MapParameterVector(std::vector<double>& values, double a, double b, double c, double d);

// Greville abscissa of control point j read through KrxKnotIterator,
// without the periodic handling.
double GrevilleAbscissaByIterator(const KrxKnotVector& knotVector, int j);

// Inserts a knot in the middle of every span i (between distinct knots i and
// i + 1) that `marked` flags: a refinement where a fit strayed.
void HalveMarkedSpans(KrxKnotVector& knots, const std::vector<bool>& marked);
