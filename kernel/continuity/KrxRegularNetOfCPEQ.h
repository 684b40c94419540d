// Control-net regularity equations of the surface smoothing system (see
// KrxSurfSmoothBaseEQ.h for the system's contract). Every 4 x 4 block of
// neighbouring control points, placed at parameter positions derived from the
// shape of the net's boundary polygons, is asked to vary like a quadratic
// function of those positions: the third-order coefficients of its
// least-squares cubic fit over the positions (uuu, uuv, uvv, vvv) vanish.
// These rows depend only on the positions, so they are built once and later
// only their right-hand sides are refreshed from the current net.
#pragma once

#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "kernel/linalg/Krx3AxesArray.h"

class KrxSparseMatrix;
class KrxNurbsDiPar;

class KrxRegularNetOfCPEQ : public HevKrBaseUnknown {
public:
    KrxRegularNetOfCPEQ(KrxSparseMatrix* matrix, std::vector<double>* rightHandSide);
    ~KrxRegularNetOfCPEQ() override;
    KrxRegularNetOfCPEQ(const KrxRegularNetOfCPEQ&) = delete;
    KrxRegularNetOfCPEQ& operator=(const KrxRegularNetOfCPEQ&) = delete;

    // 12 (nU - 3)(nV - 3) for nets of at least 4 x 4 control points, else 0.
    static int CountRegularityRows(int nU, int nV);

    // Appends 12 rows of 16 entries per 4 x 4 block of control points (kind
    // 10) from `row` on (advanced), then sets their right-hand sides. The
    // flags choose, per boundary polygon, Greville positions (true) instead of
    // scaled chord lengths (false): flag 0 the first row (0, j), 1 the first
    // column (i, 0), 2 the last column (i, nV - 1), 3 the last row (nU - 1, j).
    // Nothing for a null surface or one with fewer than 3 control points in a
    // direction; no rows below 4.
    void AddRegularityRows(const KrxNurbsDiPar* surface, bool flag0, bool flag1, bool flag2, bool flag3,
                           int& row, int columnOffset, std::vector<int>& rowKinds);
    // Right-hand sides -(row . net) of the rows written by the last
    // AddRegularityRows, from firstRow on, and their kind 10. The counter is
    // not moved.
    void UpdateRegularityRightHandSides(const KrxNurbsDiPar* surface, int firstRow, int columnOffset,
                                        std::vector<int>& rowKinds);
    // Chord form (kind 12): second differences along both directions scaled
    // by the local chord lengths, and rows asking the two diagonals of every
    // cell to meet. 6 (nU - 2)(nV - 2) + 3 (nU - 1)(nV - 1) rows.
    void AddChordRows(const KrxNurbsDiPar* surface, int& row, int columnOffset, std::vector<int>& rowKinds);
    static int CountChordRows(int nU, int nV);

    // Parameters s, t of the closest points (1 - s) A + s D and (1 - t) B + t C
    // of the lines A-D and B-C; both 0.5 for (nearly) parallel lines.
    static void ClosestPointsOfLines(const double* A, const double* B, const double* C, const double* D,
                                     double& s, double& t);

    // Positions of the boundary polygons (valid after AddRegularityRows).
    const std::vector<double>& GetUAlongFirstColumn() const { return m_uAlongFirstColumn; }
    const std::vector<double>& GetUAlongLastColumn() const { return m_uAlongLastColumn; }
    const std::vector<double>& GetVAlongFirstRow() const { return m_vAlongFirstRow; }
    const std::vector<double>& GetVAlongLastRow() const { return m_vAlongLastRow; }
    // (u, v) position of control point (i, j) from the boundary positions.
    void ComputePosition(int i, int j, double& u, double& v) const;

private:
    // Boundary polygon positions: Greville offsets, or cumulative chord
    // lengths scaled to the Greville range (Greville offsets when the polygon
    // has no length).
    void FillPositions(const KrxNurbsDiPar* surface, bool useGreville, bool alongU, int fixedIndex,
                       std::vector<double>& out) const;

    KrxSparseMatrix* m_matrix = nullptr;
    std::vector<double>* m_rightHandSide = nullptr;
    std::vector<double> m_uAlongFirstColumn;
    std::vector<double> m_uAlongLastColumn;
    std::vector<double> m_vAlongFirstRow;
    std::vector<double> m_vAlongLastRow;
    int m_nU = 0;
    int m_nV = 0;
    int m_firstRow = -1;
    int m_rowCount = 0;
};
