/*
 * Fits a plane to points by summing their 3 x 3 scatter matrix about the centroid and taking one
 * eigenvector as the normal. The constructors only store flat x, y, z triples and Execute does all
 * the work. The plane is written just before the status returns to 0, so a failed run leaves the
 * earlier plane in place.
 */
#include "kernel/queries/KrxPlaneFromPoints.h"

#include "kernel/linalg/KrxDiagonalMatrix.h"
#include "kernel/linalg/KrxFullMatrix.h"
#include "kernel/primitives/Krx3DVector.h"

KrxPlaneFromPoints::KrxPlaneFromPoints(const std::vector<Krx3DPoint>& points) {
    m_coordinates.reserve(points.size() * 3);
    for (const Krx3DPoint& p : points) {
        m_coordinates.push_back(p.GetX());
        m_coordinates.push_back(p.GetY());
        m_coordinates.push_back(p.GetZ());
    }
}

KrxPlaneFromPoints::KrxPlaneFromPoints(const std::vector<double>& coordinates) : m_coordinates(coordinates) {}

bool KrxPlaneFromPoints::Execute() {
    m_status = 1;
    // Eight values hold at most two whole triples, so nine is the least that passes. Values after
    // the last whole triple are not used: 10 values give n = 3.
    if (m_coordinates.size() <= 8) {
        return false;
    }
    const std::size_t n = m_coordinates.size() / 3;
    double c[3] = {0.0, 0.0, 0.0};
    for (std::size_t i = 0; i < n; ++i) {
        for (int k = 0; k < 3; ++k) {
            c[k] += m_coordinates[3 * i + static_cast<std::size_t>(k)];
        }
    }
    for (double& x : c) {
        x *= 1.0 / static_cast<double>(n);
    }
    double s[9] = {0.0};
    for (std::size_t i = 0; i < n; ++i) {
        double d[3];
        for (int k = 0; k < 3; ++k) {
            d[k] = m_coordinates[3 * i + static_cast<std::size_t>(k)] - c[k];
        }
        for (int k = 0; k < 3; ++k) {
            for (int l = 0; l <= k; ++l) {
                s[3 * k + l] += d[k] * d[l];
            }
        }
    }
    for (int k = 0; k < 3; ++k) {
        for (int l = k + 1; l < 3; ++l) {
            s[3 * k + l] = s[3 * l + k];
        }
    }
    KrxFullMatrix scatter(3, 3, s);
    scatter.SetSymmetricState(true);
    KrxDiagonalMatrix values;
    if (scatter.ComputeSymmetricEigen(values, true) != 1) {
        m_status = 2;
        return false;
    }
    // Relies on the decomposition leaving the eigenvectors in the columns of scatter, with the
    // smallest eigenvalue's in column 2.
    const Krx3DVector normal(scatter.Get(0, 2), scatter.Get(1, 2), scatter.Get(2, 2));
    plane = KrxMatPlane(Krx3DPoint(c[0], c[1], c[2]), normal);
    m_status = 0;
    return true;
}
