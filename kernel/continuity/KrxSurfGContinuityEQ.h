// Curvature-continuity equations across inner knots, one more equation set
// of the surface smoothing system (see KrxSurfSmoothBaseEQ.h for the
// system's contract).
//
// At an inner knot of multiplicity order - 3 the surface is exactly twice
// continuously differentiable: the normal curvature of the iso-parameter
// section across the knot is continuous, its derivative by arc length jumps.
// One row per (qualifying knot, inner sample of the other direction) asks
// that jump to vanish after the correction: with f = right value - left
// value, the row is (df / dP) d = -f over the control points acting on
// either side of the knot (kind 15). Only the last four control-point rows
// of the span below the knot and the first four of the span above act on
// the third derivative there: five rows (columns for V knots) of the net,
// times the order of the other direction, times three coordinates.
#pragma once

#include <vector>

#include "framework/HevKrBaseUnknown.h"

class KrxSparseMatrix;
class KrxNurbsDiPar;

class KrxSurfGContinuityEQ : public HevKrBaseUnknown {
public:
    // Borrowed: the driver owns both and outlives this object.
    KrxSurfGContinuityEQ(KrxSparseMatrix* matrix, std::vector<double>* rightHandSide);
    ~KrxSurfGContinuityEQ() override;
    KrxSurfGContinuityEQ(const KrxSurfGContinuityEQ&) = delete;
    KrxSurfGContinuityEQ& operator=(const KrxSurfGContinuityEQ&) = delete;

    // The rows AddKnotCurvatureRows writes for these arguments: per
    // direction, the inner knots of multiplicity order - 3 times the inner
    // samples (all but the first and the last) of the other direction. 0
    // for input that gives no rows (see AddKnotCurvatureRows).
    static int CountKnotCurvatureRows(const KrxNurbsDiPar* surface, const std::vector<double>* samplesU,
                                      const std::vector<double>* samplesV);

    // Writes the rows from firstRow on, U knots first (sampled at the inner
    // V samples), then V knots (at the inner U samples); each row holds
    // 15 * the order of the other direction entries in ascending columns
    // columnOffset + 3 (i nV + j) + c. The caller's row counter is not
    // advanced (CountKnotCurvatureRows tells how far the rows reach); the
    // matrix, the right-hand side and the kinds are grown when they are too
    // short. Nothing is written for a null argument, a surface without a
    // knot domain, one that is not three-dimensional, rational (the
    // sensitivities are those of a polynomial net), of order 1, or with
    // non-finite control points, or a non-finite inner sample.
    void AddKnotCurvatureRows(const KrxNurbsDiPar* surface, const std::vector<double>* samplesU,
                              const std::vector<double>* samplesV, int firstRow, int columnOffset,
                              std::vector<int>& rowKinds);

private:
    KrxSparseMatrix* m_matrix = nullptr;
    std::vector<double>* m_rightHandSide = nullptr;
};
