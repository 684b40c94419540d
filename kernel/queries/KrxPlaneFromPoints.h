// Least-squares plane of a point set: through the centroid, normal along the
// direction of least spread (the eigenvector of the smallest eigenvalue of
// the scatter matrix). Constructed with the points, run with Execute, read.
//
// Status: 0 at construction and after success; 1 while running and when
// there are fewer than three points; 2 when the eigen decomposition fails.
// Collinear or coincident points are not refused: the normal is then one of
// the directions orthogonal to the line (any direction for one point).
#pragma once

#include "framework/HevKrOperator.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/KrxMatPlane.h"

#include <vector>

class KrxPlaneFromPoints : public HevKrOperator {
    HEVKR_DECLARE_CLASS(KrxPlaneFromPoints, HevKrOperator)
public:
    explicit KrxPlaneFromPoints(const std::vector<Krx3DPoint>& points);
    // Flat x, y, z triples.
    explicit KrxPlaneFromPoints(const std::vector<double>& coordinates);

    bool Execute() override;
    int GetStatus() override { return m_status; }

    // The result; the default plane until a successful run.
    KrxMatPlane plane;

private:
    std::vector<double> m_coordinates;
    int m_status = 0;
};
