// Matrix in which every row holds one run of b consecutive columns, the band,
// starting at a column of its own. It is the matrix of B-spline interpolation,
// fitting and smoothing: row i holds the basis values of one data point or
// condition and its band starts at the first control point the row touches.
// A band may wrap around for closed curves: the first rows reach left of
// column 0 into the last columns, the last rows run past the last column into
// the first ones.
//
// Least squares are solved by orthogonal reduction to a banded upper
// triangular factor R. The rotations are applied in the same sweep to the
// right-hand sides and to further dense blocks and are not kept, so whatever
// needs Q^T must be passed to Factorize.
//
// States: 1 plain (values can be set), 4 factorised (the band holds R).
// Factorised layout: row count n, row t holds R[t, t .. t+b-1]; for a cyclic
// matrix the last w columns of R are dense and kept apart (row t holds
// R[t, n-w .. n-1]). Storage arrays grow only and keep their capacity.
#pragma once

#include <memory>
#include <vector>

#include "kernel/linalg/KrxFullMatrix.h"
#include "kernel/linalg/KrxMatrix.h"

class KrxBlockReduction;
class KrxLinearConstraints;

class KrxBandedMatrix : public KrxMatrix {
public:
    KrxBandedMatrix();
    // rows x columns with the given band width; row starts and values are
    // not initialised (see ZeroValues).
    KrxBandedMatrix(int rows, int columns, int bandWidth);
    KrxBandedMatrix(const KrxBandedMatrix& other);
    explicit KrxBandedMatrix(const KrxMatrix& other);
    ~KrxBandedMatrix() override;

    // Assignment from a full, banded or sparse matrix. False (this matrix
    // unchanged) for a source with fewer rows than columns or of another kind.
    bool Assign(const KrxMatrix& source);
    KrxBandedMatrix& operator=(const KrxMatrix& source);
    KrxBandedMatrix& operator=(const KrxBandedMatrix& source);
    KrxBandedMatrix& operator=(const KrxFullMatrix& source);

    // ---- Interface ----
    KrxMatrix* CloneWithExtraRows(int n) const override;
    KrxMatrix* Clone() const override;
    bool Set(int row, int column, double value) override;
    double Get(int row, int column) const override;
    int GetRowCount() const override { return m_rows; }
    int GetColumnCount() const override { return m_columns; }
    double ComputeNorm() override;
    void Multiply(const double* x, double* y) const override;
    void MultiplyInPlace(double* x) override;
    void MultiplyAdd(const double* x, double* y) const override;
    void MultiplyTransposed(const double* x, double* y) const override;
    void MultiplyTransposedInPlace(double* x) override;
    void MultiplyTransposedAdd(const double* x, double* y) const override;
    // Least-squares solve of A x = b (b over the rows, x over the columns).
    // In state 4, b is taken as Q^T b. 1 on success, 0 on a zero pivot or a
    // refused factorisation.
    int Solve(const double* b, double* x) override;
    int SolveInPlace(double* bx) override;
    int FactorAndSolve(double* b, double* x) override;
    int ComputeLevenbergMarquardtStep(const double* qtb, double* x, double* stepNorm, double delta,
                                      double* lmParameter, double relativeAccuracy) override;
    void GetColumnNorms(double* norms) const override;
    void GetColumnNorms(KrxNDVector& norms) const override;
    void DivideColumns(const double* d) override;
    void DivideColumns(const KrxNDVector& d) override;
    bool IsRankDeficient() const override { return m_rank < m_columns; }
    // Solves R^T y = x in place (x in the internal column order on return).
    // False when the matrix is not factorised or a pivot counts as zero (its
    // component is then 0).
    bool SolveTransposedTriangular(double* x, double tolerance) override;
    int GetKind() const override { return 2; }
    void Print(const char* label, int firstRow, int lastRow, int firstColumn,
               int lastColumn) const override;
    virtual void ReservedHook() {}
    // Weighted (weights given, plain matrix only) or plain least-squares
    // solve of count right-hand sides from in into out (m rows of count).
    virtual bool FactorAndSolveMultiple(const double* in, double* out, int count,
                                        const double* weights);
    // Back substitution with the factor; true when no pivot counted as zero.
    virtual bool SolveFactoredMultiple(double* x, int count, int stride, int slabs);

    // ---- Accessors ----
    double* GetData() { return m_values; }
    const double* GetData() const { return m_values; }
    double* GetRowData(int row) { return m_values + static_cast<long>(row) * m_bandWidth; }
    const double* GetRowData(int row) const { return m_values + static_cast<long>(row) * m_bandWidth; }
    // The first column of each row's band; builders write them directly, in
    // row order and not decreasing, before setting values.
    int* GetRowStarts() { return m_starts; }
    const int* GetRowStarts() const { return m_starts; }
    int GetRowStart(int row) const { return m_starts[row]; }
    void SetRowStart(int row, int start) { m_starts[row] = start; }
    int GetBandWidth() const { return m_bandWidth; }
    int GetState() const { return m_state; }
    int GetRank() const { return m_rank; }
    int GetLeftOverhang() const { return m_leftOverhang; }
    int GetRightOverhang() const { return m_rightOverhang; }
    int GetWrappedColumnCount() const { return m_wrapped; }
    const double* GetWrappedValues() const { return m_wrapValues; }
    bool IsCyclic() const { return m_wrapped != 0; }
    bool AreBordersActive() const { return m_bordersActive; }
    int GetLeadingBorderCount() const { return m_leading; }
    int GetTrailingBorderCount() const { return m_trailing; }
    double GetZeroPivotReference() const { return m_zeroPivotReference; }
    // Optional per-row weights read by the transposed products (not owned).
    void SetRowWeights(const double* weights) { m_rowWeights = weights; }
    const double* GetRowWeights() const { return m_rowWeights; }
    double GetLevenbergMarquardtParameter() const { return m_lmLambda; }
    double GetStepNorm() const { return m_lmStepNorm; }
    double GetStepNormDerivative() const { return m_lmStepDerivative; }
    KrxBandedMatrix* GetAuxiliaryCopy() const { return m_aux.get(); }
    KrxFullMatrix* GetLeadingBlock() const { return m_leadingBlock.get(); }
    KrxFullMatrix* GetTrailingBlock() const { return m_trailingBlock.get(); }

    // ---- Norms, products, conversions ----
    double ComputeDiagonalNorm();
    void MultiplyBlocks(const double* x, double* y, int count, int slabs, int stride, int firstRow,
                        int lastRow, bool add) const;
    // Rows x columns row-major values (plain), or the n x n factor.
    void CopyToDense(double* values) const;
    // out := A (x) I_k: every value a becomes the k x k block a I_k.
    void ExpandByDimension(KrxBandedMatrix& out, int k) const;

    // ---- Assembly and transposed products ----
    void ResetFullWidth(int rows, int columns);
    void ResizeBand(int rows, int columns, int bandWidth, bool keep);
    void ZeroValues();
    void GetRowSquaredNorms(double* out, int first, int last) const;
    bool ScaleRows(double* rhs, int count, const double* factors, int stride);
    void MultiplyTransposedBlocks(const double* x, double* y, int count, int slabs, int xStride,
                                  bool add) const;

    // ---- Factorisation ----
    // Orthogonal reduction to R (state 4), applied to the blocks in place:
    // rhs (rhsCount columns, row stride max(rhsStride, rhsCount), or `slabs`
    // consecutive m x rhsCount arrays), coupled (m x coupledCount, treated as
    // further right-hand sides) and extra (m x extraCount; passing it switches
    // the borders off). On return rows 0 .. L-1 hold the leading unknowns,
    // rows L .. n-T-1 Q^T b, rows n-T .. n-1 the trailing unknowns when
    // placeTrailing (else they stay in the last T rows), later rows the
    // residual components. False (nothing changed) when CanFactorize refuses.
    bool Factorize(double* rhs, int rhsCount, int rhsStride, int slabs, double* coupled,
                   int coupledCount, bool placeTrailing, double* extra, int extraCount);
    // Structural check: plain state, m >= n, starts not decreasing, every
    // column reachable by a pivot row, a wrap that SetCyclic accepts.
    bool CanFactorize();
    // true: marks the band as closed when its first and last rows overhang
    // consistently. false: clips the entries outside 0 .. n-1.
    bool SetCyclic(bool wrap);
    // The first `leading` rows fix the first unknowns and the last
    // `trailing` rows the last ones, exactly (interpolated curve ends).
    void SetBorders(int leading, int trailing);

    // ---- Solves with the factor ----
    // Factorises x (m rows of count values) and back-substitutes in place.
    bool SolveInPlaceMultiple(double* x, int count);
    void CopyFactorization(const KrxBandedMatrix& source);
    // C := C R^-1, c := c - C R^-1 v, P := P - C R^-1 V (Schur step of a
    // coupled dense block); false unless factorised.
    bool EliminateCoupledBlock(const double* v, int count, double* c, double* cv, int tail,
                               int width, const double* blockV, double* p);
    // A closed band with a right overhang r is solved with its columns
    // renumbered (internal j = column (j + r) mod n); this puts x back.
    void RestoreColumnOrder(double* x, int count, int stride, int slabs);

    // ---- Levenberg-Marquardt step, constrained and coupled solves ----
    // Step of the current Levenberg-Marquardt parameter from Q^T b; returns
    // its length and keeps the length's derivative.
    double SolveDamped(const double* b, double* x);
    // Eliminates the damping rows s e_j into R and Q^T b.
    bool AddDamping(double* qtb, double s);
    bool AddDampingCoupled(double* qtb, double s, double* dampedRhs, double* coupling,
                           int couplingCount, double* dampedCoupling);
    // Least squares for count right-hand sides with the listed rows held
    // exactly.
    bool SolveWithExactRows(double* x, const std::vector<int>& rows, int count);
    // Least squares for one right-hand side (m values in, the solution out)
    // with the listed rows (ascending) taken out as constraints of the given
    // kinds (0 equality, > 0 lower bound, < 0 upper bound). The multipliers,
    // when asked for, receive the active flags of the constraints (1 or 0).
    bool SolveWithConstraintRows(double* x, const std::vector<int>& rows, const std::vector<int>& kinds,
                                 std::vector<double>* multipliers);
    // Least squares subject to lower_i <= (C x)_i <= upper_i, bounds holding
    // (lower, upper) per row of C; multipliers get a (lower, upper) flag pair
    // per constraint.
    bool SolveWithConstraints(double* x, const KrxMatrix& c, const Krx2AxesArray& bounds,
                              std::vector<double>* multipliers);
    // The constraint block of the constrained solves, created on first use.
    KrxLinearConstraints& GetConstraintSolver();
    bool HasConstraintSolver() const { return m_constraints != nullptr; }
    const KrxLinearConstraints* FindConstraintSolver() const { return m_constraints.get(); }
    // Least squares of [A | D] [u; y] = x: u in rows 0 .. n-1, y after them.
    bool SolveBordered(double* x, int count, KrxFullMatrix& d, double tolerance);
    bool SolveTwoCoupled(double* x1, int count, KrxFullMatrix& d1, KrxBandedMatrix& b2, double* x2,
                         KrxFullMatrix& d2, double tolerance);

    // ---- End conditions ----
    // Collocation solves of 3-D curve families (three right-hand-side columns
    // per curve) with interpolated end points: the optional directions are
    // the start and end tangent of the first curve and of the last curve.
    // False when the reduced system cannot be factorised, has no residual
    // rows or a tangent solve fails.
    bool SolveWithEndTangents(double* rhs, const double* firstStart, const double* firstEnd,
                              const double* lastStart, const double* lastEnd, int curveCount);
    void SolveWithEndDirections(double* rhs, const double* startDirection,
                                const double* endDirection, int k, bool startInPlane,
                                bool endInPlane);
    // Also prescribes end curvatures towards the normals (where both a
    // tangent and a normal are given), ratio h / L^2 giving the curvature;
    // tangents and normals are normalised in place. The matrix stays plain.
    bool SolveWithEndCurvatures(double* rhs, double* tangents[4], double* normals[4],
                                const double curvatures[4], double startRatio, double endRatio,
                                int curveCount);
    // Shifts the tangent length and the normal offset by one amount so that
    // ratio * offset / length^2 equals the curvature; true when it already did.
    static bool AdjustEndCurvature(double& length, double& offset, double curvature, double ratio);

    // ---- Block reduction ----
    // A := A Z, keeping the matrix banded (or full width when the band is at
    // least as wide as the reduced column count). False, nothing changed,
    // when the blocks do not fit the column range.
    bool ApplyReduction(const KrxBlockReduction& z);

private:
    void NormaliseCyclicOrder();
    bool ApplyReductionCyclic(const KrxBlockReduction& z);
    void RestoreCyclicOrder(double* x, int r);

    void ReleaseAll();
    double* GrowValues(long count, bool keep);
    int* GrowStarts(int count, bool keep);
    double* GrowWrapValues(long count);
    double* GrowWork(long count);
    double* GrowWork2(long count);
    KrxFullMatrix& LeadingBlock();
    KrxFullMatrix& TrailingBlock();
    KrxBandedMatrix& Auxiliary();
    // Stored column of position k in row i mapped into 0 .. n-1, or -1 when
    // the position stands for no column of this layout.
    int MapColumn(int storedColumn) const;
    void ForwardSubstituteInternal(double* x, int first, int end) const;
    bool ReduceEndsAndFactorize(double* rhs, int k, bool start, bool end,
                                std::vector<double>& coupled, double* pFirst, double* pLast);

    int m_rows = 0;
    int m_columns = 0;
    int m_bandWidth = 0;
    int m_leftOverhang = 0;
    int m_rightOverhang = 0;
    int m_wrapped = 0;
    int m_rank = 0;
    double* m_values = nullptr;
    double* m_wrapValues = nullptr;
    double* m_work = nullptr;
    double* m_work2 = nullptr;
    int* m_starts = nullptr;
    long m_valueCapacity = 0;
    long m_wrapCapacity = 0;
    int m_startCapacity = 0;
    long m_workCapacity = 0;
    long m_work2Capacity = 0;
    int m_state = 1;
    double m_norm = 0.0;
    double m_zeroPivotReference = 0.0;
    const double* m_rowWeights = nullptr;
    bool m_bordersActive = false;
    int m_leading = 0;
    int m_trailing = 0;
    std::unique_ptr<KrxFullMatrix> m_leadingBlock;
    std::unique_ptr<KrxFullMatrix> m_trailingBlock;
    KrxFullMatrix m_embedded;
    std::unique_ptr<KrxBandedMatrix> m_aux;
    std::unique_ptr<KrxLinearConstraints> m_constraints;
    double m_lmLambda = 0.0;
    double m_lmStepNorm = 0.0;
    double m_lmStepDerivative = 0.0;
    bool m_borderSolveFailed = false;  // a border block of the last factorisation was singular
    std::vector<double> m_scratch;   // gathered blocks of a factorisation
    std::vector<char> m_present;     // rows of the factor already formed
};
