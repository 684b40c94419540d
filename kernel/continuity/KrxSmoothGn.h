// Boundary continuity equations of the surface smoothing system (see
// KrxSurfSmoothBaseEQ.h for the system's contract): along the four
// boundaries of the surface being smoothed, the unit normal (order 1) and in
// addition the curvature tensor (order 2) are asked to equal those of a
// reference surface at corresponding boundary points. The reference is
// sampled before the smoothed surface is rebuilt; its boundary samples are
// then mapped onto the rebuilt surface's boundaries by projection.
//
// A self-referenced form compares a surface with its own boundary data,
// captured when it is first seen.
//
// Sides are named by the parameter held constant: the U sides (u fixed,
// samples along v) and the V sides (v fixed, samples along u). A side takes
// part only when its end knot has full multiplicity (clamped); an unclamped
// U start suppresses both U sides.
#pragma once

#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "kernel/linalg/Krx3AxesArray.h"
#include "kernel/linalg/KrxCurvatureOpe.h"

class KrxSparseMatrix;
class KrxNurbsDiPar;
class KrxKnotVector;

class KrxSmoothGn : public HevKrBaseUnknown {
public:
    KrxSmoothGn(KrxSparseMatrix* matrix, std::vector<double>* rightHandSide);
    ~KrxSmoothGn() override;
    KrxSmoothGn(const KrxSmoothGn&) = delete;
    KrxSmoothGn& operator=(const KrxSmoothGn&) = delete;

    // Samples the reference's four boundaries (2 nU and 2 nV knot-based
    // sample parameters) and records points, unit normals and curvature
    // tensors. Nothing for a null or non-three-dimensional reference.
    void SetReference(const KrxNurbsDiPar* reference);
    // Maps the recorded boundary points onto the surface's boundaries (foot
    // points on its boundary iso-curves). False when an iso-curve cannot be
    // made or a projection fails; samples mapped before stay mapped.
    bool UpdateEdgeParameters(const KrxNurbsDiPar* surface);
    // Appends from `row` (advanced) three normal rows (kind 4) per inner
    // boundary sample and, for order 2, six tensor rows (kind 5) after them.
    // The caller reserves CountBoundaryRows rows.
    void AddBoundaryRows(const KrxNurbsDiPar* surface, int order, int& row, int columnOffset,
                         std::vector<int>& rowKinds);
    // Exactly the number of rows AddBoundaryRows (own: AddOwnBoundaryRows)
    // writes for this surface and order with the current samples.
    int CountBoundaryRows(const KrxNurbsDiPar* surface, int order, bool own = false);

    // Caches the surface's knot vectors, counts, orders and clamped flags;
    // returns the V clamped flag.
    bool CacheSurface(const KrxNurbsDiPar* surface);
    // Caches the surface, its own samples and its own boundary data.
    void SetSurface(const KrxNurbsDiPar* surface);
    // Unit normals and tensors of the cached surface at its own samples.
    void ComputeOwnBoundaryData();
    // AddBoundaryRows against the surface's own boundary data.
    void AddOwnBoundaryRows(const KrxNurbsDiPar* surface, int order, int& row, int columnOffset,
                            std::vector<int>& rowKinds);

    // Sample parameters along the sides (for the caller's inspection).
    const std::vector<double>& GetSamplesUAtVStart() const { return m_samplesUAtVStart; }
    const std::vector<double>& GetSamplesUAtVEnd() const { return m_samplesUAtVEnd; }
    const std::vector<double>& GetSamplesVAtUStart() const { return m_samplesVAtUStart; }
    const std::vector<double>& GetSamplesVAtUEnd() const { return m_samplesVAtUEnd; }

private:
    void AddRows(const KrxNurbsDiPar* surface, int order, int& row, int columnOffset, std::vector<int>& rowKinds,
                 bool own);
    // Rows of one sample on one side. uSide: a U side (u fixed).
    void AddSampleRows(bool uSide, int side, int sample, double u, double v, int order, int& row,
                       int columnOffset, std::vector<int>& rowKinds, bool own);
    bool SideClamped(bool uSide, int side) const;

    std::vector<double> m_basisU, m_basisV, m_basisUd1, m_basisVd1, m_basisUd2, m_basisVd2;
    std::vector<double>* m_rightHandSide = nullptr;
    std::vector<double> m_ownSamplesU, m_ownSamplesV;
    std::vector<double> m_samplesUAtVStart, m_samplesUAtVEnd;
    std::vector<double> m_samplesVAtUStart, m_samplesVAtUEnd;
    KrxSparseMatrix* m_matrix = nullptr;
    const KrxNurbsDiPar* m_surface = nullptr;
    const KrxKnotVector* m_knotsU = nullptr;
    const KrxKnotVector* m_knotsV = nullptr;
    Krx3AxesArray m_refPointsV;   // sample count U x 2 x 3
    Krx3AxesArray m_refPointsU;   // 2 x sample count V x 3
    Krx3AxesArray m_normalsV, m_normalsU;
    Krx3AxesArray m_tensorsV, m_tensorsU;
    int m_nU = 0, m_nV = 0;
    int m_orderU = 0, m_orderV = 0;
    int m_knotCountU = 0, m_knotCountV = 0;
    int m_sampleCountU = 0, m_sampleCountV = 0;
    bool m_clampedU = true, m_clampedV = true;
    KrxCurvatureOpe m_curvature;
};
