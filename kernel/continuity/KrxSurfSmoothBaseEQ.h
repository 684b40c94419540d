// Point-fidelity equations of the surface smoothing system, and the contract
// that every equation set of that system follows.
//
// The smoothing system is one sparse least-squares system owned by a driver:
// its unknowns are increments of the control-point coordinates of one
// surface (coordinate c of control point (i, j) is unknown
// columnOffset + 3 (i nV + j) + c), its right-hand side holds one value per
// row, and a parallel vector holds a kind code per row so that the driver can
// give every kind of equation its own total weight. Each equation set is
// built on the driver's matrix and right-hand side (both borrowed), appends
// its rows at the driver's row counter and advances it. A condition f(P) = 0
// on the control net is written as the row J d = -f(P); the driver adds the
// solved increments d to the net.
//
// Row kinds: 1 point fidelity, 4 boundary normal, 5 boundary curvature
// tensor, 10 control-net regularity (cubic stencil), 12 control-net
// regularity (chord form), 15 curvature continuity across a knot, 20
// curvature variation.
//
// Curvature tensors are stored as six values xx, xy, yy, xz, yz, zz; in
// least-squares rows the off-diagonal values (indices 1, 3, 4) are multiplied
// by sqrt(2), so that the sum of squares of a row block is the squared
// Frobenius norm of the tensor difference.
#pragma once

#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "kernel/linalg/Krx3AxesArray.h"
#include "kernel/linalg/KrxCurvatureOpe.h"
#include "kernel/linalg/KrxFullMatrix.h"

class KrxSparseMatrix;
class KrxNurbsDiPar;
class KrxKnotVector;

class KrxSurfSmoothBaseEQ : public HevKrBaseUnknown {
public:
    // Borrowed: the driver owns both and outlives this object.
    KrxSurfSmoothBaseEQ(KrxSparseMatrix* matrix, std::vector<double>* rightHandSide);
    ~KrxSurfSmoothBaseEQ() override;
    KrxSurfSmoothBaseEQ(const KrxSurfSmoothBaseEQ&) = delete;
    KrxSurfSmoothBaseEQ& operator=(const KrxSurfSmoothBaseEQ&) = delete;

    // Number of rows AddPointRows writes for a sample grid of the given
    // sizes: three per interior sample, 0 when a size is below 3.
    static int CountPointRows(int sampleCountU, int sampleCountV);

    // Three kind-1 rows per interior sample (i in 1 .. sizeU - 2, j in
    // 1 .. sizeV - 2 of the parameter grid, sizes its first two axes): the
    // surface point at the sample's (u, v) moves onto its target point. Each
    // row lists orderU * orderV * 3 entries (two thirds of them 0): -N_U N_V
    // at the columns of its own coordinate. The matrix must already have the
    // rows; rows, right-hand side and kinds are written from `row` on, which
    // is advanced. Nothing is written for a null argument or a surface that
    // is not three-dimensional.
    void AddPointRows(const KrxNurbsDiPar* surface, const Krx3AxesArray* sampleParameters,
                      const Krx3AxesArray* samplePoints, int& row, int columnOffset,
                      std::vector<int>& rowKinds);

    // Per interior sample the three point rows and eighteen kind-20 rows that
    // ask the second derivatives of the curvature tensor over the sample's
    // 3 x 3 neighbourhood (a local quadratic fit in the tangent plane) to
    // vanish. 21 rows per interior sample.
    void AddPointAndCurvatureRows(const KrxNurbsDiPar* surface, const Krx3AxesArray* sampleParameters,
                                  const Krx3AxesArray* samplePoints, int& row, int columnOffset,
                                  std::vector<int>& rowKinds);

    // Tangent-plane coordinates of count points (3 values each) around the
    // origin with the unit normal: 2 values per point into coordinates, and
    // the heights along the normal when asked for.
    static void ToTangentCoordinates(const double* points, int count, const double* origin,
                                     const double* normal, double* coordinates, double* heights);

private:
    bool ReadSurface(const KrxNurbsDiPar* surface, const Krx3AxesArray* sampleParameters,
                     const Krx3AxesArray* samplePoints);
    // Writes the three point rows of sample (i, j) at `row` (advanced).
    void WritePointRows(int i, int j, int& row, int columnOffset, std::vector<int>& rowKinds);
    // Window entries of one sample (window row = sample row mod 3).
    void EvaluateSample(int sampleRow, int sampleColumn);
    // Control points acting on the 3 x 3 stencil around column j of the
    // middle window row: mask over nU x nV, count and index bounds.
    void CollectStencilSupport(int sampleColumn, std::vector<unsigned char>& mask, int& count, int* bounds);

    KrxSparseMatrix* m_matrix = nullptr;
    std::vector<double>* m_rightHandSide = nullptr;
    const KrxNurbsDiPar* m_surface = nullptr;
    const KrxKnotVector* m_knotsU = nullptr;
    const KrxKnotVector* m_knotsV = nullptr;
    const Krx3AxesArray* m_sampleParameters = nullptr;
    const Krx3AxesArray* m_samplePoints = nullptr;
    int m_sampleCountU = 0;
    int m_sampleCountV = 0;
    int m_nU = 0;
    int m_nV = 0;
    int m_orderU = 0;
    int m_orderV = 0;
    int m_unknownCount = 0;

    std::vector<double> m_basisU, m_basisUd1, m_basisUd2;
    std::vector<double> m_basisV, m_basisVd1, m_basisVd2;
    // Curvature-variation window (three sample rows held cyclically).
    KrxFullMatrix m_fitMatrix;
    std::vector<int> m_spanU, m_spanV;
    std::vector<unsigned char> m_windowValid;
    Krx3AxesArray m_windowPoints;
    Krx3AxesArray m_windowNormals;
    Krx3AxesArray m_windowTensors;
    // Per window sample and acting control point (orderU x orderV), the
    // derivative of the six tensor values by x, y and z: 18 values.
    Krx3AxesArray m_windowTensorDerivatives;
    KrxCurvatureOpe m_curvature;
};
