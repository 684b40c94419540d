// The kernel's tensor-product NURBS surface: two knot vectors, a control net
// of (possibly homogeneous) coordinates, the damping factors of its extension
// beyond the parameter domain, an extrapolation setting and the description
// of a boundary collapsed to a point.
//
// Net layout: element (i, j, k) of the Krx3AxesArray, i the U index, j the V
// index, k the coordinate, so the control points of one U index lie
// consecutively along V. Rational surfaces store (w*x, w*y, w*z, w), the
// weight last; every division by a weight uses max(w, 1e-8).
//
// The surface is defined for every (u, v): outside the domain the evaluators
// continue it by a damped Taylor extension across the boundary (point and
// first three derivatives continuous), fading to straight lines.
//
// Evaluation writes work buffers inside the surface and the remembered
// interval inside its knot vectors (mutable), so one surface object is
// evaluated by one thread at a time, also through const operations; copies
// are independent. Once the buffers have grown, evaluation allocates nothing
// (rational surfaces of storage dimension above 4 excepted).
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/linalg/Krx3AxesArray.h"
#include "kernel/primitives/Krx2D.h"
#include "kernel/primitives/Krx3DBox.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class KrxNurbsMonoForm;
// Patch-box cache of the fillet code (see the span-box section below).
class KrxSurfacePatchBoxes;
// Bezier patches of the knot spans and their box tree (nearest-point search).
class KrxSurfaceSpanTree;
class KrxWire;

class KrxNurbsDiPar : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(KrxNurbsDiPar, HevKrBaseUnknown)
public:
    // Growable scratch array of doubles: grows to max(2 x capacity, n)
    // without keeping old values, never shrinks.
    class BasisBuffer {
    public:
        BasisBuffer() = default;
        BasisBuffer(const BasisBuffer&) = delete;
        BasisBuffer& operator=(const BasisBuffer&) = delete;
        BasisBuffer(BasisBuffer&& other) noexcept;
        BasisBuffer& operator=(BasisBuffer&& other) noexcept;
        ~BasisBuffer() { delete[] m_data; }

        void Resize(std::uint64_t n);
        double* Data() const { return m_data; }
        std::uint64_t Size() const { return m_size; }
        std::uint64_t Capacity() const { return m_capacity; }

    private:
        double* m_data = nullptr;
        std::uint64_t m_size = 0;
        std::uint64_t m_capacity = 0;
    };

    static constexpr int kBasisBufferCount = 12;
    static constexpr int kScratchVectorCount = 6;
    // Number of raw partial-derivative arrays (orders 0 to 5).
    static constexpr int kRawArrayCount = 21;
    // Smallest weight used in a division.
    static constexpr double kMinimalWeight = 1e-8;

    // ---- construction (no constructor validates or reports its input)
    // The twisted bilinear patch (0,0,0), (1,0,0) / (1,1,1), (0,1,1) on
    // [0, 1] x [0, 1].
    KrxNurbsDiPar();
    // Net of nU x nV x dimension zeros.
    KrxNurbsDiPar(const KrxKnotVector& knotsU, const KrxKnotVector& knotsV, int dimension, bool rational);
    // The same, taking the knot vectors over as they are (their own minimal
    // spacing kept, nothing copied); the sources are left valid and empty.
    KrxNurbsDiPar(KrxKnotVector&& knotsU, KrxKnotVector&& knotsV, int dimension, bool rational);
    // Net filled from the values in net order (nU * nV * dimension values).
    KrxNurbsDiPar(const std::vector<double>& values, const KrxKnotVector& knotsU, const KrxKnotVector& knotsV,
                  int dimension, bool rational);
    // Copy of the given net (its sizes are the caller's business).
    KrxNurbsDiPar(const Krx3AxesArray& net, const KrxKnotVector& knotsU, const KrxKnotVector& knotsV,
                  int dimension, bool rational);
    // nU * nV * dimension values read from the pointer.
    KrxNurbsDiPar(const double* values, const KrxKnotVector& knotsU, const KrxKnotVector& knotsV, int dimension,
                  bool rational);
    // From a curve family: direction 0 takes U from the family and V from
    // the given vector (curve k holds V index k); direction 1 takes V from
    // the family (curve k holds U index k).
    KrxNurbsDiPar(const KrxNurbsMonoForm& family, const KrxKnotVector& other, int direction);
    // Copies the geometry and settings; the box starts invalid, the scratch
    // empty; the span-box grid is copied only with the flag.
    KrxNurbsDiPar(const KrxNurbsDiPar& other, bool withSpanBoxes = false);
    // Takes everything over, box and scratch included.
    KrxNurbsDiPar(KrxNurbsDiPar&& other) noexcept;
    ~KrxNurbsDiPar() override;

    KrxNurbsDiPar& operator=(const KrxNurbsDiPar& other) { return CopyFrom(other); }
    KrxNurbsDiPar& operator=(KrxNurbsDiPar&& other) noexcept { return MoveFrom(other); }

    // ---- virtual operations, in slot order
    // Copies geometry and settings (and the span-box grid); keeps its own
    // scratch; clears the box's valid flag. Nothing when given itself.
    virtual KrxNurbsDiPar& CopyFrom(const KrxNurbsDiPar& other);

    // Evaluation. (u, v) is given as two consecutive doubles. The vector
    // forms resize every output to GetDimension() values and evaluate with
    // both side flags true.
    virtual void EvaluateUpToThird(const double* uv, std::vector<double>& S, std::vector<double>& Su,
                                   std::vector<double>& Sv, std::vector<double>& Suu, std::vector<double>& Suv,
                                   std::vector<double>& Svv, std::vector<double>& Suuu, std::vector<double>& Suuv,
                                   std::vector<double>& Suvv, std::vector<double>& Svvv) const;
    virtual void EvaluateUpToSecond(const double* uv, std::vector<double>& S, std::vector<double>& Su,
                                    std::vector<double>& Sv, std::vector<double>& Suu, std::vector<double>& Suv,
                                    std::vector<double>& Svv) const;
    virtual void EvaluateFirst(const double* uv, std::vector<double>& S, std::vector<double>& Su,
                               std::vector<double>& Sv) const;
    virtual void EvaluatePoint(const double* uv, std::vector<double>& S) const;
    // Core evaluator: the point and the partial derivatives, ordered by total
    // order and within an order from all-u to all-v, GetDimension() values
    // each. S is required; the first missing array ends the derivative level
    // (arrays of higher orders are left untouched). Side flag true: at an
    // interior knot the span below it, false: the span above.
    virtual void EvaluateRaw(const double* uv, bool sideU, bool sideV, double* S, double* Su = nullptr,
                             double* Sv = nullptr, double* Suu = nullptr, double* Suv = nullptr,
                             double* Svv = nullptr, double* Suuu = nullptr, double* Suuv = nullptr,
                             double* Suvv = nullptr, double* Svvv = nullptr, double* Suuuu = nullptr,
                             double* Suuuv = nullptr, double* Suuvv = nullptr, double* Suvvv = nullptr,
                             double* Svvvv = nullptr, double* Suuuuu = nullptr, double* Suuuuv = nullptr,
                             double* Suuuvv = nullptr, double* Suuvvv = nullptr, double* Suvvvv = nullptr,
                             double* Svvvvv = nullptr) const;
    // Derivatives of t -> S(u + t du, v + t dv) at t = 0; the direction is
    // used as given (not normalised).
    virtual void EvaluateAlongDirection(const double* uv, const Krx2DVector& direction, std::vector<double>& S,
                                        std::vector<double>& D1, std::vector<double>& D2,
                                        std::vector<double>& D3) const;
    virtual void EvaluateAlongDirection(const double* uv, const Krx2DVector& direction, std::vector<double>& S,
                                        std::vector<double>& D1, std::vector<double>& D2) const;
    virtual void EvaluateAlongDirection(const double* uv, const Krx2DVector& direction, std::vector<double>& S,
                                        std::vector<double>& D1) const;
    // S and D1 required; D3 is computed only together with D2.
    virtual void EvaluateAlongDirectionRaw(const double* uv, const Krx2DVector& direction, double* S, double* D1,
                                           double* D2 = nullptr, double* D3 = nullptr) const;
    // All six arrays required.
    virtual void EvaluateAlongTwoDirectionsRaw(const double* uv, const Krx2DVector& a, const Krx2DVector& b,
                                               double* S, double* Da, double* Db, double* Daa, double* Dab,
                                               double* Dbb) const;

    // (Slots of grid and block evaluation follow here in the slot order;
    // they are declared in the section at the end of the class.)

    // Object forms for surfaces of dimension 2 or 3: GetDimension() values
    // go straight into the coordinates (a 2-D surface leaves z as it was).
    virtual void EvaluatePointTo(const double* uv, Krx3DPoint& point) const;
    virtual void EvaluateFirstTo(const double* uv, Krx3DVector& Su, Krx3DVector& Sv) const;
    virtual void EvaluateSecondTo(const double* uv, Krx3DVector& Suu, Krx3DVector& Suv, Krx3DVector& Svv) const;
    // What EvaluatePointTo gives at every (u_i, v_j), into points[i * nv + j]
    // (u-major), bit for bit: the same span basis and the same sums, but
    // the basis of each parameter found once for the whole grid.
    void EvaluatePointGridTo(const double* u, int nu, const double* v, int nv, Krx3DPoint* points) const;
    // The unit normal through EvaluatePointNormalTo (writes only for 3-D).
    virtual void EvaluateNormal(const double* uv, Krx3DVector& normal) const;

    // (Slots of normals and curvature follow here in the slot order; they
    // are declared in the section at the end of the class.)

    // ---- accessors
    // Geometric dimension: storage dimension less the weight when rational.
    virtual int GetDimension() const { return m_rational ? m_dimension - 1 : m_dimension; }
    virtual int GetStorageDimension() const { return m_dimension; }
    virtual int GetOrderU() const { return m_knotsU.GetOrder(); }
    virtual int GetOrderV() const { return m_knotsV.GetOrder(); }
    virtual int GetNumberOfControlPointsU() const { return m_knotsU.GetNumberOfControlPoints(); }
    virtual int GetNumberOfControlPointsV() const { return m_knotsV.GetNumberOfControlPoints(); }
    virtual bool IsRational() const { return m_rational; }
    virtual const KrxKnotVector& GetKnotVectorU() const { return m_knotsU; }
    virtual const KrxKnotVector& GetKnotVectorV() const { return m_knotsV; }
    virtual double GetStartU() const { return m_knotsU.GetFirstKnot(); }
    virtual double GetStartV() const { return m_knotsV.GetFirstKnot(); }
    virtual double GetEndU() const { return m_knotsU.GetLastKnot(); }
    virtual double GetEndV() const { return m_knotsV.GetLastKnot(); }
    // Box of the (dehomogenised) control points, computed once per net.
    virtual const Krx3DBox& ComputeBoundingBox();

    // (Slots of iso-curves and frames, and of reversal, exchange of U and V,
    // transformation and scaling, follow here in the slot order when built.)

    // ---- control points (i the U index, j the V index; not range-checked)
    // Cartesian point (divided by the weight when rational); only for 3-D
    // surfaces, otherwise the point is left as it was.
    virtual void GetControlPoint(int i, int j, Krx3DPoint& point) const;
    // Stored (weighted) values; the vector grows to the storage dimension
    // when shorter.
    virtual void GetControlPoint(int i, int j, std::vector<double>& values) const;
    virtual void GetControlPointRaw(int i, int j, double* values) const;
    virtual const Krx3AxesArray& GetControlArray() const { return m_net; }
    virtual void InvalidateBoundingBox() {
        m_boundingBoxValid = false;
        ++m_editSerial;
    }
    // 3-D surfaces only; a rational surface keeps the stored weight.
    virtual void SetControlPoint(int i, int j, const Krx3DPoint& point);
    // Stores the first storage-dimension values; a shorter vector changes
    // nothing.
    virtual void SetControlPoint(int i, int j, const std::vector<double>& values);
    // Stores the values; the bounding box stays marked valid (the caller
    // invalidates it).
    virtual void SetControlPointRaw(int i, int j, const double* values);
    // Copies the other surface's control points of the inclusive block.
    virtual void CopyControlPointBlock(int iFirst, int iLast, int jFirst, int jLast, const KrxNurbsDiPar& other);

    // (Slots of knot, order and domain edits follow here when built.)

    virtual void Hook81() {}

    // (Slots of the debug displays and the text dump follow here when
    // built.)

    // ---- settings
    // Values below 1e-8 (negative ones included) are stored as 0.
    virtual void SetLambda(double lambdaU, double lambdaV);
    virtual void GetLambda(double& lambdaU, double& lambdaV) const;
    virtual void SetExtrapolation(bool extrapolation) { m_extrapolation = extrapolation; }
    virtual void SetDegeneration(bool isSet, int edge, double zoneSize);

    // (Slot of the control-polygon length follows here when built.)

    // ---- checks of the net
    // False at the first coordinate that is not a number.
    virtual bool CheckControlPoints() const;
    // Scans the control polygons (direction 1: fixed U index, running over
    // V; otherwise fixed V index, running over U) for backward steps. total,
    // position (a (U index, V index) pair) and perPolygon may be null.
    virtual bool CheckControlPolygons(int direction, int* total, bool allRows, bool skipBoundary, int* position,
                                      int* perPolygon, int order) const;

    // (Slots of the largest-curvature search and of the chord-length
    // reparametrisation follow here when built.)

    virtual void Hook96() {}
    virtual int GetDegeneratedEdge() const { return m_degenerationSet ? m_degeneratedEdge : 0; }
    virtual double GetDegeneratedZoneSize() const { return m_degenerationSet ? m_degeneratedZoneSize : 0.0; }
    // The degenerated-edge code when (u, v), measured on [0, 1] x [0, 1],
    // lies in the zone of the stored edge, else 0.
    virtual int IsInDegeneratedZone(const double* uv) const;
    // Distance from the point to its foot point on the surface; uv (when
    // given) receives the foot parameters and, with useStart, is the start.
    // Without a start (or without useStart) the foot is the nearest point of
    // the whole domain, boundary included; with a start it is the local foot
    // that the projection from the start reaches (a foot point beyond the
    // domain ends on the boundary). -1, uv unchanged, when there is no
    // answer: a point or control point that is not finite, a surface without
    // usable spans, or a search that ran out of work. Meant for 3-D surfaces
    // (other dimensions are read as their first three coordinates).
    virtual double ClosestPoint(const Krx3DPoint& point, double* uv, bool useStart);

    // ---- non-virtual operations
    // Takes everything over from the other surface (box, scratch and
    // span-box grid included); the other is left empty.
    KrxNurbsDiPar& MoveFrom(KrxNurbsDiPar& other);
    bool GetExtrapolation() const { return m_extrapolation; }
    bool IsDegenerationSet() const { return m_degenerationSet; }
    bool IsBoundingBoxValid() const { return m_boundingBoxValid; }
    // Changes whenever the geometry may have changed (every time the box cache
    // is dropped), so that objects holding derived data of a shared surface
    // (curves on it, search bounds) can tell that theirs is stale.
    unsigned long GetEditSerial() const { return m_editSerial; }
    // The Bezier patches of the spans with their box tree (the nearest-point
    // search's bounds), built on first use and rebuilt after every edit (edit
    // serial). Never null; unusable (IsUsable false) for a net that cannot be
    // searched.
    const KrxSurfaceSpanTree* GetSpanTree();
    // Strictly inside the domain widened by the tolerance on every side.
    bool IsInDomain(const double* uv, double tolerance) const;
    bool IsSingleSpan() const;
    bool IsEqual(const KrxNurbsDiPar& other, double tolerance) const;

    // ---- evaluation kernels (stored net: homogeneous for rational surfaces,
    // storage-dimension values per array)
    void EvaluateNonRational(const double* uv, bool sideU, bool sideV, double* S, double* Su = nullptr,
                             double* Sv = nullptr, double* Suu = nullptr, double* Suv = nullptr,
                             double* Svv = nullptr, double* Suuu = nullptr, double* Suuv = nullptr,
                             double* Suvv = nullptr, double* Svvv = nullptr, double* Suuuu = nullptr,
                             double* Suuuv = nullptr, double* Suuvv = nullptr, double* Suvvv = nullptr,
                             double* Svvvv = nullptr, double* Suuuuu = nullptr, double* Suuuuv = nullptr,
                             double* Suuuvv = nullptr, double* Suuvvv = nullptr, double* Suvvvv = nullptr,
                             double* Svvvvv = nullptr) const;
    void EvaluateAlongDirectionNonRational(const double* uv, const Krx2DVector& direction, double* S, double* D1,
                                           double* D2 = nullptr, double* D3 = nullptr) const;
    void EvaluateAlongTwoDirectionsNonRational(const double* uv, const Krx2DVector& a, const Krx2DVector& b,
                                               double* S, double* Da, double* Db, double* Daa, double* Dab,
                                               double* Dbb) const;
    // A box (low, high: three coordinates each) holding every point the
    // surface evaluates to over its domain widened by du0 before the start of
    // u, du1 past its end, dv0 and dv1 likewise in v (the widening evaluated
    // by the damped extension). False, nothing written, when no box can be
    // given: knots not clamped at both ends, a net that cannot be evaluated,
    // or a weight that may fall to the smallest weight the evaluation takes.
    bool BoundExtended(double du0, double du1, double dv0, double dv1, double* low, double* high) const;
    // The same for one side of the domain (0: u at its start, 1: u at its
    // end, 2: v at its start, 3: v at its end) over its whole range prolonged
    // by `prolong` (a parameter length) at both ends.
    bool BoundSideExtended(int side, double prolong, double* low, double* high) const;
    // The extension beyond the domain: outside codes 0 inside, 1 below the
    // start, 2 above the end (not both 0).
    void EvaluateExtrapolated(const double* uv, bool sideU, bool sideV, int codeU, int codeV, double* S,
                              double* Su = nullptr, double* Sv = nullptr, double* Suu = nullptr,
                              double* Suv = nullptr, double* Svv = nullptr, double* Suuu = nullptr,
                              double* Suuv = nullptr, double* Suvv = nullptr, double* Svvv = nullptr,
                              double* Suuuu = nullptr, double* Suuuv = nullptr, double* Suuvv = nullptr,
                              double* Suvvv = nullptr, double* Svvvv = nullptr, double* Suuuuu = nullptr,
                              double* Suuuuv = nullptr, double* Suuuvv = nullptr, double* Suuvvv = nullptr,
                              double* Suvvvv = nullptr, double* Svvvvv = nullptr) const;
    // Sizes the basis buffers of derivative orders 0 to level (U buffers to
    // the U order, V buffers to the V order); a level outside 1 to 5 sizes
    // the order-0 pair only.
    void PrepareBasisBuffers(int level) const;
    // Work buffers (contents meaningless between calls): buffer 2k holds
    // the U basis derivatives of order k, buffer 2k + 1 the V ones.
    const BasisBuffer& GetBasisBuffer(int index) const { return m_basisBuffers[index]; }
    const std::vector<double>& GetScratchVector(int index) const { return m_scratch[index]; }

    // ---- span-box grid of the fillet code (KrxSurfacePatchBoxes)
    // The surface owns at most one patch-box cache, made on the first build.
    // Cells are the cache's patches. Without a built cache the operations
    // below answer 0, false or nothing.
    // A new surface (one reference) made by the copy constructor with the
    // span-box flag set.
    KrxNurbsDiPar* CloneWithSpanBoxes() const;
    // Creates the cache when there is none, builds it from this surface and
    // returns its cell count (0 for a surface the cache cannot sample).
    int BuildSpanBoxGrid(double step, bool withDerivatives);
    // Deletes the cache.
    void ResetSpanBoxGrid();
    // The cache (null when none) and, when both are present, its step.
    KrxSurfacePatchBoxes* GetSpanBoxGrid(double* step) const;
    // Marks the cells near the wire (2.5 x tolerance) and, when some remain
    // and `refine` is set, refines with the tolerance plus 0.334 x the step.
    // Returns the count of cells left active (0 without a cache).
    int MarkSpanBoxesNearWire(KrxWire& wire, double tolerance, bool refine);
    // Refinement near a wire; false without a cache, an active cell or a
    // parametrised wire.
    bool RefineSpanBoxesNearWire(KrxWire& wire, double tolerance);
    // Marks every cell; returns the cell count.
    int MarkAllSpanBoxes();
    // Pairs the marked cells with the overlapping marked cells of the other
    // surface's cache; returns the pair count (0 when either has none).
    int PairSpanBoxes(KrxNurbsDiPar& other, double tolerance);
    // The pair list (two cells per pair) and its number of pairs.
    const int* GetSpanBoxPairs(int& count) const;
    // Partners of a cell: with `first` the second members of the pairs whose
    // first member is the cell, otherwise the first members of the pairs
    // whose second member is the cell. Returns their number.
    int GetSpanBoxPartners(int cell, std::vector<int>& partners, bool first) const;
    void GetSpanBoxCounts(int& countU, int& countV) const;
    int GetSpanBoxIndex(int iu, int iv) const;
    // First and end (exclusive) grid node of the cell in U and in V;
    // neighbouring cells share a node.
    void GetSpanBoxRange(int cell, int& firstU, int& endU, int& firstV, int& endV) const;
    int GetSpanBoxGridCountU() const;
    int GetSpanBoxGridCountV() const;
    double GetSpanBoxGridParameterU(int iu) const;
    double GetSpanBoxGridParameterV(int iv) const;
    void GetSpanBoxGridPoint(int iu, int iv, double* xyz) const;
    // False (nothing written) when built without derivatives.
    bool GetSpanBoxGridNormal(int iu, int iv, double* xyz) const;
    // The node's wire parameter; true when one was recorded.
    bool GetSpanBoxGridValue(int iu, int iv, double& value) const;
    // True on the surface whose cache searched pairs last.
    bool GetSpanBoxGridState() const;

    // =====================================================================
    // Grid and block evaluation; normals and curvature.
    // This section belongs to the owner of KrxNurbsDiParGrid.cpp and
    // KrxNurbsDiParCurvature.cpp, who may edit it. In the slot order the
    // grid and block evaluators (EvaluateGrid, EvaluateBlockUpToThird,
    // EvaluateBlockUpToSecond, EvaluateBlockD1, EvaluateBlockPoint,
    // EvaluateOnGridRaw, EvaluateOnGrid) come after
    // EvaluateAlongTwoDirectionsRaw; the normal and curvature operations
    // (EvaluatePointNormal x2, EvaluatePointNormalTo,
    // NormalCurvatureInDirection, EvaluateCurvatureData,
    // ParameterDirectionOfTangent, PrincipalCurvatures) after EvaluateNormal;
    // FindMaxCurvaturePoint after CheckControlPolygons.
    // =====================================================================
    // ---- grid and block evaluation (KrxNurbsDiParGrid.cpp)
    // Points at every (u_i, v_j), u-major, into `out` (cleared first). Basis
    // values are computed once per u and per v for a non-rational surface
    // inside the domain; otherwise every point goes through EvaluatePoint.
    virtual void EvaluateGrid(const std::vector<double>& u, const std::vector<double>& v,
                              std::vector<double>& out) const;
    // Block evaluators for non-rational 3-D nets: the caller supplies the
    // basis values (and derivatives) of cu U and cv V functions acting on the
    // control points from (iu, iv); three values are read per control point.
    virtual void EvaluateBlockUpToThird(int iu, int cu, const double* Bu, const double* dBu, const double* d2Bu,
                                        const double* d3Bu, int iv, int cv, const double* Bv, const double* dBv,
                                        const double* d2Bv, const double* d3Bv, double* S, double* Su, double* Sv,
                                        double* Suu, double* Suv, double* Svv, double* Suuu, double* Suuv,
                                        double* Suvv, double* Svvv) const;
    virtual void EvaluateBlockUpToSecond(int iu, int cu, const double* Bu, const double* dBu, const double* d2Bu,
                                         int iv, int cv, const double* Bv, const double* dBv, const double* d2Bv,
                                         double* S, double* Su, double* Sv, double* Suu, double* Suv,
                                         double* Svv) const;
    virtual void EvaluateBlockD1(int iu, int cu, const double* Bu, const double* dBu, int iv, int cv,
                                 const double* Bv, const double* dBv, double* S, double* Su, double* Sv) const;
    virtual void EvaluateBlockPoint(int iu, int cu, const double* Bu, int iv, int cv, const double* Bv,
                                    double* S) const;
    // Points (nu x nv x geometric dimension), unit normals (nu x nv x 3, 3-D
    // surfaces only, when `normals` is given) and Su, Sv (only when both are
    // given) on a grid. Outside the domain the basis follows the curve
    // extension law (in U only beyond a 0.001 margin). Nothing is done for a
    // missing or empty list.
    virtual void EvaluateOnGridRaw(const double* u, int nu, const double* v, int nv, Krx3AxesArray& points,
                                   Krx3AxesArray* normals = nullptr, Krx3AxesArray* Su = nullptr,
                                   Krx3AxesArray* Sv = nullptr) const;
    virtual void EvaluateOnGrid(std::vector<double> u, std::vector<double> v, Krx3AxesArray& points,
                                Krx3AxesArray* normals = nullptr, Krx3AxesArray* Su = nullptr,
                                Krx3AxesArray* Sv = nullptr) const;
    // Self-contained evaluation of the stored net (storage-dimension values
    // per array) up to third order; an order is produced only when all of its
    // arrays and all lower ones are given. Outside the domain it hands over
    // to EvaluateOutsideDomain.
    void EvaluateNonRationalUpToThird(const double* uv, bool sideU, bool sideV, double* S, double* Su = nullptr,
                                      double* Sv = nullptr, double* Suu = nullptr, double* Suv = nullptr,
                                      double* Svv = nullptr, double* Suuu = nullptr, double* Suuv = nullptr,
                                      double* Suvv = nullptr, double* Svvv = nullptr) const;
    // The stored net continued by the curve extension law, first along U
    // (LambdaU), then along V (LambdaV).
    void EvaluateOutsideDomain(const double* uv, double* S, double* Su = nullptr, double* Sv = nullptr,
                               double* Suu = nullptr, double* Suv = nullptr, double* Svv = nullptr,
                               double* Suuu = nullptr, double* Suuv = nullptr, double* Suvv = nullptr,
                               double* Svvv = nullptr) const;
    // Whether the span-box cell one block (one index) back along the
    // direction is among the grid's cell pairs; false without a grid.
    bool IsPreviousBlockListed(int i, int j, int direction) const;
    bool IsPreviousIndexListed(int i, int j, int direction) const;

    // ---- normals and curvature (KrxNurbsDiParCurvature.cpp)
    // Vector forms: normal (and nu, nv) resized to GetDimension(); zeros for
    // surfaces that are not 3-D (their point from EvaluatePoint).
    virtual void EvaluatePointNormal(const double* uv, std::vector<double>& point, std::vector<double>& normal,
                                     std::vector<double>& nu, std::vector<double>& nv) const;
    virtual void EvaluatePointNormal(const double* uv, std::vector<double>& point,
                                     std::vector<double>& normal) const;
    // Point and unit normal (nu, nv when both are given); 3-D surfaces only,
    // nothing is written for other dimensions. A normal shorter than 1e-8 is
    // left unnormalised.
    virtual void EvaluatePointNormalTo(const double* uv, Krx3DPoint& point, Krx3DVector& normal,
                                       Krx3DVector* nu = nullptr, Krx3DVector* nv = nullptr) const;
    // Normal curvature along the parameter direction; optional rate per
    // parameter, per arc length and per arc length along the geodesic. 0 for
    // surfaces that are not 3-D.
    virtual double NormalCurvatureInDirection(const double* uv, const Krx2DVector& direction,
                                              double* ratePerParameter = nullptr,
                                              double* ratePerArcLength = nullptr,
                                              double* geodesicRate = nullptr) const;
    // The same along the parameter direction of a 3-D tangent (as
    // ParameterDirectionOfTangent finds it), from one evaluation of the
    // derivatives: for loops that ask both at every point.
    double NormalCurvatureAlongTangent(const double* uv, const Krx3DVector& tangent,
                                       double* ratePerArcLength = nullptr) const;
    // Curvature data of the section through the point set by the section-plane
    // normal, the 3-D direction or the parameter direction (two doubles):
    // point, unit normal, unit tangent, and (optional) the curvature vector
    // and its derivative, both without components along the tangent and the
    // side vector (the plane normal, else tangent x normal). Without a
    // curvature output or parameter direction only the point is evaluated
    // and the direction copied to the tangent. False when the normal cannot
    // be formed or the section is undetermined.
    virtual bool EvaluateCurvatureData(const double* uv, double* point, double* normal, double* tangent,
                                       double* curvature = nullptr, double* curvatureDerivative = nullptr,
                                       const double* parameterDirection = nullptr,
                                       const double* direction = nullptr,
                                       const double* planeNormal = nullptr) const;
    virtual void ParameterDirectionOfTangent(const double* uv, const Krx3DVector& tangent,
                                             Krx2DDirection& out) const;
    // Both curvatures 0 first; 3-D surfaces only.
    virtual void PrincipalCurvatures(const double* uv, Krx2DDirection& first, double& k1, Krx2DDirection& second,
                                     double& k2) const;
    // Largest absolute principal curvature sampled along the iso-line at the
    // fixed value (direction 0: along U at fixed v; otherwise along V at
    // fixed u); -1 when none (or not 3-D). uv (when given) receives the
    // parameters of the maximum and point its position.
    virtual double FindMaxCurvaturePoint(double fixed, int direction, Krx3DPoint& point, double* uv,
                                         int factor) const;

    // Unit normal with its first and second derivatives, curvature tensor
    // (six values xx, yx, yy, zx, zy, zz) and its covariant derivative (ten
    // values xxx, yxx, yyx, yyy, zxx, zyx, zyy, zzx, zzy, zzz). Any output but
    // the point and the normal may be null. At a collapsed edge or pole the
    // values are extrapolated from two points towards the domain middle.
    // False when the normal cannot be formed. `inner` is false for callers.
    bool EvaluateNormalDerivatives(bool inner, const double* uv, bool sideU, bool sideV, double* S, double* n,
                                   double* Su, double* Sv, double* nu, double* nv, double* K, double* Suu,
                                   double* Suv, double* Svv, double* nuu, double* nuv, double* nvv, double* T,
                                   double* Suuu, double* Suuv, double* Suvv, double* Svvv) const;
    bool EvaluateNormalDerivativesFromBelow(const double* uv, double* S, double* n, double* Su, double* Sv,
                                            double* nu, double* nv, double* Suu, double* Suv, double* Svv,
                                            double* nuu, double* nuv, double* nvv, double* Suuu = nullptr,
                                            double* Suuv = nullptr, double* Suvv = nullptr,
                                            double* Svvv = nullptr) const;
    bool EvaluateNormalDerivativesSided(const double* uv, bool sideU, bool sideV, double* S, double* n, double* Su,
                                        double* Sv, double* nu, double* nv, double* Suu, double* Suv, double* Svv,
                                        double* nuu, double* nuv, double* nvv, double* Suuu = nullptr,
                                        double* Suuv = nullptr, double* Suvv = nullptr,
                                        double* Svvv = nullptr) const;
    void EvaluateCurvatureTensor(const double* uv, double* S, double* n, double* K, double* Suu, double* Suv,
                                 double* Svv, double* Su = nullptr, double* Sv = nullptr) const;
    void EvaluateCurvatureTensorSided(const double* uv, bool sideU, bool sideV, double* S, double* n, double* K,
                                      double* Suu, double* Suv, double* Svv, double* Su = nullptr,
                                      double* Sv = nullptr) const;
    // =====================================================================
    // End of the grid / normals and curvature section.
    // =====================================================================

private:
    // Derivative level from the arrays present (see EvaluateRaw).
    static int LevelOf(double* const* arrays);
    // The knot vectors and the net agree in size, so that every control
    // point an evaluation reads exists.
    bool IsNetEvaluable() const;
    void EvaluateNonRationalCore(const double* uv, bool sideU, bool sideV, double* const* arrays) const;
    void EvaluateRationalCore(const double* uv, bool sideU, bool sideV, double* const* arrays) const;
    void EvaluateExtrapolatedCore(const double* uv, bool sideU, bool sideV, int codeU, int codeV,
                                  double* const* arrays) const;
    void ResetSettings();

    Krx3DBox m_boundingBox;
    bool m_boundingBoxValid = false;
    unsigned long m_editSerial = 0;
    // Owned; built lazily for the edit serial it carries.
    KrxSurfaceSpanTree* m_spanTree = nullptr;
    KrxKnotVector m_knotsU;
    KrxKnotVector m_knotsV;
    mutable BasisBuffer m_basisBuffers[kBasisBufferCount];
    mutable std::vector<double> m_scratch[kScratchVectorCount];
    int m_dimension = 3;
    bool m_rational = false;
    Krx3AxesArray m_net;
    bool m_extrapolation = true;
    double m_lambdaU = 1.0;
    double m_lambdaV = 1.0;
    bool m_degenerationSet = false;
    int m_degeneratedEdge = 0;
    double m_degeneratedZoneSize = 0.0;
    // Owned; null until the first build.
    KrxSurfacePatchBoxes* m_spanBoxGrid = nullptr;

    // =====================================================================
    // Iso-curves, boundaries and frames; knot, order and domain edits; the
    // unchecked domain setting. This section belongs to the owner of
    // KrxNurbsDiParIso.cpp, KrxNurbsDiParKnots.cpp and
    // KrxNurbsDiParExtrapolate.cpp, who may edit it. In the slot order
    // ComputeMeanFrame to GetBoundaryCurve follow ComputeBoundingBox, the
    // reversal, exchange, transformation and scaling follow them; InsertKnot
    // to SetDomainChecked follow CopyControlPointBlock; ControlPolygonLength
    // follows SetDegeneration; ReparametriseByChordLength follows
    // FindMaxCurvaturePoint.
    // =====================================================================
public:
    // ---- iso-curves, boundaries and frames (KrxNurbsDiParIso.cpp)
    // Extent estimates along U and V, mean unit U and V directions and mean
    // unit normal over an 11 x 11 grid (3-D surfaces). The workspace, when
    // given, is four arrays (points, normals, Su, Sv).
    virtual void ComputeMeanFrame(double& lengthU, double& lengthV, Krx3DVector& directionU,
                                  Krx3DVector& directionV, Krx3DVector& normal,
                                  Krx3AxesArray* workspace = nullptr) const;
    // New single curves (one reference each). fixedU set: the curve runs
    // along V at a fixed U index or value; clear: along U.
    // A row of the net, stored values copied (the index is not checked).
    virtual KrxNurbsMonoForm* GetControlRowCurve(int index, bool fixedU) const;
    // The exact iso-curve at t (homogeneous combination for rational nets).
    virtual KrxNurbsMonoForm* GetIsoCurve(double t, bool fixedU) const;
    virtual KrxNurbsMonoForm* GetIsoCurveFamily(double t, bool fixedU) const;
    // Side 0 U start, 1 V start, 2 V end, 3 U end; null for other codes.
    virtual KrxNurbsMonoForm* GetBoundaryCurve(int side) const;
    // Length of a control polygon over all stored coordinates; 0 for an
    // index outside its direction or an empty other direction.
    virtual double ControlPolygonLength(int index, bool fixedU) const;
    // StartU, EndU, StartV, EndV.
    void GetDomain(double& startU, double& endU, double& startV, double& endV) const;
    // Deviations along the common edge of this surface's U end and the
    // neighbour's U start, sampled at 21 stations along V: the largest gap,
    // the largest normal angle (radians), the largest difference of the
    // normal curvatures along U, and the normal angles at the V start and the
    // V end of the edge. Outputs stay as they were for a neighbour that is
    // not three-dimensional.
    void MeasurePairDeviations(const KrxNurbsDiPar& neighbour, double& positionDeviation, double& angleDeviation,
                               double& curvatureDeviation, double& startDeviation, double& endDeviation) const;
    // The point at the middle of the domain (and the unit normal when asked).
    void GetMidPoint(Krx3DPoint& point, Krx3DVector* normal = nullptr) const;
    void GetMidPointNormal(Krx3DPoint& point, Krx3DVector& normal) const;
    void GetMidPointDerivatives(Krx3DPoint& point, Krx3DVector& Su, Krx3DVector& Sv) const;
    // Middles of the U start, V start, U end and V end sides, in that order.
    void GetBoundaryMidPoints(Krx3DPoint& uStart, Krx3DPoint& vStart, Krx3DPoint& uEnd,
                              Krx3DPoint& vEnd) const;
    // Point, unit normal, curvature tensor (6) and tensor derivative (10);
    // the first and second partial derivatives (3 values each) when given.
    void EvaluateCurvatureTensorDerivative(const double* uv, double* S, double* n, double* K, double* T,
                                           double* Su = nullptr, double* Sv = nullptr, double* Suu = nullptr,
                                           double* Suv = nullptr, double* Svv = nullptr) const;
    void EvaluateCurvatureTensorDerivativeSided(const double* uv, bool sideU, bool sideV, double* S, double* n,
                                                double* K, double* T, double* Su = nullptr, double* Sv = nullptr,
                                                double* Suu = nullptr, double* Suv = nullptr,
                                                double* Svv = nullptr) const;

    // ---- knot, order and domain edits (KrxNurbsDiParKnots.cpp)
    // A direction argument of 1 means V, any other value U.
    virtual void ReverseU();
    virtual void ReverseV();
    virtual void SwapUV();
    // p -> M p + t on every dehomogenised control point (3-D surfaces only).
    virtual void Transform(const class Krx3x3Matrix& matrix, const Krx3DVector& translation);
    // Scaling about the centre, along the direction when it is not zero.
    virtual void Scale(const Krx3DPoint& centre, double factor, const Krx3DVector& direction);
    virtual void InsertKnot(double t, int multiplicity, int direction);
    // Keeps [t, end] (keepAfter) or [start, t]; the other part (when asked)
    // becomes a new surface with one reference. False, unchanged, when t is
    // not inside the domain by more than 0.001.
    virtual bool Split(double t, bool keepAfter, int direction, KrxNurbsDiPar** other);
    // Patches cut at the knots of continuity up to the thresholds; `patches`
    // receives an array of countU x countV surfaces (U-major) that the caller
    // frees with delete[].
    virtual void SplitIntoPatches(int thresholdU, int thresholdV, int& countU, int& countV,
                                  KrxNurbsDiPar*& patches) const;
    // Appends the other surface after the U end (joint knot of multiplicity
    // order - 1, the other's first row dropped): 0 joined, 1 refused (orders
    // differ, a U knot vector is not clamped, or the rows along V differ in
    // count or dimension). `joint` receives the former U end.
    virtual int Join(const KrxNurbsDiPar& other, double& joint, int& flag);
    // Through the curve family of the direction; false, unchanged, when the
    // family refuses.
    virtual bool ElevateOrderU(int count);
    virtual bool ElevateOrderV(int count);
    // Appends weight 1 to every point of a polynomial surface.
    virtual void MakeRational();
    virtual bool RefitOnKnotVector(const KrxKnotVector& knots, double& deviation, int direction, int mode);
    // Rebuilds the surface (fresh settings) even when the mapping is refused.
    virtual bool SetDomainChecked(double start, double end, int direction);
    // Chord-length reparametrisation of U and/or V by two least-squares fits;
    // the result is non-rational 3-D. False, surface unchanged, for surfaces
    // that are not 3-D, a direction without chord length, or a failed fit.
    virtual bool ReparametriseByChordLength(bool both, bool uOnly, const class HevKrConfig* config = nullptr);

    // ---- unchecked domain setting (KrxNurbsDiParExtrapolate.cpp)
    // Maps each direction onto its new interval when that is longer than
    // 0.001; a shorter one keeps its domain.
    void SetDomain(double startU, double endU, double startV, double endV);

private:
    // The net re-interpolated along the direction on a knot vector that
    // contains the current one: exact up to rounding. False when the solve
    // fails (the surface is then unchanged).
    bool ReinterpolateOn(const KrxKnotVector& knots, int direction);
    // =====================================================================
    // End of the iso-curve / knot, order and domain section.
    // =====================================================================

    // =====================================================================
    // Text dump and debug displays. This section belongs to the owner of
    // KrxNurbsDiParDump.cpp and KrxNurbsDiParDisplay.cpp, who may edit it.
    // In the slot order DisplayTmp, DisplaySpanBoxesTmp, DisplaySpanBoxTmp,
    // Write and Read follow Hook81.
    // =====================================================================
public:
    // ---- debug displays (KrxNurbsDiParDisplay.cpp)
    // Control polygons of both directions (net colour, with the two
    // pass-through values of the curve display), the four boundary
    // iso-curves with start marks (U sides in boundary colour + 1, V sides in
    // boundary colour) and the iso-curves at the inner knots; a negative
    // colour leaves its part out. The container is notified once at the end.
    virtual void DisplayTmp(int boundaryColour, int knotColour, int netColour, int density, bool markStyle,
                            int controlPointColour);
    // Every span-box cell (or the one cell) by its twelve edges; nothing
    // without a grid or for an index outside its cells.
    virtual void DisplaySpanBoxesTmp(int colour) const;
    virtual void DisplaySpanBoxTmp(int cell, int colour) const;

    // ---- text dump (KrxNurbsDiParDump.cpp)
    // The "KrxNurbsDiPar" block; nothing for a null file.
    virtual void Write(const HevKrRefPtr<class HevKrFile>& file) const;
    // False for a null file; otherwise ReadDump.
    virtual bool Read(const HevKrRefPtr<class HevKrFile>& file);
    void WriteDump(class HevKrFile& file) const;
    // Reads one block. Only a consistent block (usable knot vectors, counts
    // that match, every control-point line complete and finite) replaces the
    // surface; anything else returns false and leaves it as it was. The box
    // is marked invalid in every case; a block that replaces the surface also
    // drops the span-box grid, which described the former geometry.
    bool ReadDump(class HevKrFile& file);
    // =====================================================================
    // End of the text dump / debug display section.
    // =====================================================================

    // =====================================================================
    // Iso-lines and boundaries as curves on this surface. This section
    // belongs to the owner of KrxNurbsDiParPCurve.cpp, who may edit it. In
    // the slot order GetIsoPCurve follows GetIsoCurveFamily and
    // GetBoundaryPCurve follows GetBoundaryCurve.
    // =====================================================================
public:
    // ---- (KrxNurbsDiParPCurve.cpp)
    // A new curve on this surface (shared, one reference for the caller):
    // the straight 2-D segment of the iso-line at t over the whole domain of
    // the other direction, parametrised by that direction's parameter.
    // fixedU set: from (t, StartV) to (t, EndV); clear: (StartU, t) to (EndU, t).
    virtual class KrxNurbsPCurve* GetIsoPCurve(double t, bool fixedU) const;
    // Side 0 U start, 1 V start, 2 V end, 3 U end; null for other codes.
    virtual class KrxNurbsPCurve* GetBoundaryPCurve(int side) const;
    // =====================================================================
    // End of the iso-line curve-on-surface section.
    // =====================================================================

    // =====================================================================
    // Normal data for curves on this surface. This section belongs to the
    // owner of KrxNurbsDiParNormalData.cpp, who may edit it.
    // =====================================================================
public:
    // ---- (KrxNurbsDiParNormalData.cpp)
    // Point S and unit normal N (both required), the curvature tensor K
    // (block6: six values xx, xy, yy, xz, yz, zz; K t = -dN/dt for a tangent
    // t, K N = 0) and the partial derivatives up to second order, each when
    // given. At a collapsed edge or pole the normal and K are approached from
    // the middle of the domain (see EvaluateNormalDerivatives). False when
    // the normal cannot be formed or the surface is not 3-D (nothing written
    // then). No third partial derivatives are produced.
    bool EvaluateNormalData(const double* uv, bool sideU, bool sideV, double* S, double* N, double* block6,
                            double* Su = nullptr, double* Sv = nullptr, double* Suu = nullptr,
                            double* Suv = nullptr, double* Svv = nullptr) const;
    // The same, and (block8, when given) the partial derivatives of the
    // shape operator: with the Weingarten coefficients h11, h12, h21, h22
    // (nu = -h11 Su - h21 Sv, nv = -h12 Su - h22 Sv) the eight values
    // d/du (h11, h12, h21, h22), then d/dv (h11, h12, h21, h22). With them
    // nuu = -(h11_u Su + h21_u Sv) - h11 Suu - h21 Suv, and likewise
    // nuv, nvv: block6 and block8 together carry the unit normal's partial
    // derivatives up to second order. At a collapsed edge or pole these
    // coefficients grow without bound, so there the result is false with
    // block8 untouched (point, normal, block6 and the partial derivatives
    // are still written, as EvaluateNormalData gives them).
    bool EvaluateNormalDataExtended(const double* uv, bool sideU, bool sideV, double* S, double* N,
                                    double* block6, double* block8, double* Su = nullptr, double* Sv = nullptr,
                                    double* Suu = nullptr, double* Suv = nullptr, double* Svv = nullptr) const;
    // =====================================================================
    // End of the normal data section.
    // =====================================================================

    // =====================================================================
    // Comparison of two surfaces along a common boundary. This section
    // belongs to the owner of kernel/continuity/KrxNurbsDiParCompare.cpp,
    // who may edit it.
    // =====================================================================
public:
    // Flag of CompareAlongBoundary: the two normals may point opposite ways
    // (the angle is then measured between the lines of the normals).
    static constexpr int kCompareUnorientedNormals = 1;
    // Samples this surface's boundary `side` (0 U start, 1 V start, 2 V end,
    // 3 U end) at its inner knots and span middles (2f - 1 points for f
    // spans, the corners left out), takes for each sample the nearest point
    // of the other surface's boundary `otherSide` and hands out the largest
    // point distance and the largest angle (radians) between the two unit
    // normals there. False, both maxima -1, for a side code outside 0..3, a
    // surface that is not three-dimensional, a degenerate normal or a
    // sample without a nearest point.
    bool CompareAlongBoundary(int side, const KrxNurbsDiPar& other, int otherSide, double& maxDistance,
                              double& maxAngle, int flags = 0) const;
};

// Weights of the damped extension at signed distance t (clamped to [-L, L])
// for the boundary second derivative (A2, B2, C2, D2, G2, H2) and third
// derivative (A3 ... H3): the terms of the point and of the first to fifth
// derivative. All 0 when L < 1e-8. G and H are written only when given, H
// only together with G.
void ExtrapolationWeightsSecondDerivative(double t, double L, double& A, double& B, double& C, double& D,
                                          double* G = nullptr, double* H = nullptr);
void ExtrapolationWeightsThirdDerivative(double t, double L, double& A, double& B, double& C, double& D,
                                         double* G = nullptr, double* H = nullptr);
