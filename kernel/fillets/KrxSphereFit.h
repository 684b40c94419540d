// Spheres through point sets and spherical corner patches.
//
// KrxSphereFit fits a sphere to points: Fit solves the algebraic least-squares
// problem (centre from a 3 x 3 linear system, radius the mean distance),
// FitRefined improves it by Newton steps on the geometric distances. The
// points are kept by pointer; the caller keeps them alive during the fit.
//
// MakeSphericalPatch builds a polynomial patch of a sphere over a range of
// longitudes and latitudes about a polar axis.
#pragma once

#include <vector>

class Krx3DPoint;
class Krx3DVector;
class KrxNurbsDiPar;

class KrxSphereFit {
public:
    // Valid when the array's length is a multiple of 3.
    explicit KrxSphereFit(const std::vector<double>& coordinates);
    KrxSphereFit(const double* coordinates, int count);
    ~KrxSphereFit();
    KrxSphereFit(const KrxSphereFit&) = delete;
    KrxSphereFit& operator=(const KrxSphereFit&) = delete;

    // Refused (false, outputs untouched) for fewer than 4 points; false with
    // radius and deviation 0 for a singular system (coplanar points).
    bool Fit(double* centre, double& radius, double& deviation);
    // The algebraic fit, then Newton steps on the geometric fit while they
    // lower the sum of squared distance errors. Throws HevKrException when a
    // point lies on the current centre.
    bool FitRefined(double* centre, double& radius, double& deviation);

private:
    const double* m_points = nullptr;
    int m_count = 0;
    bool m_valid = false;
};

bool FitSphere(const double* coordinates, int count, double* centre, double& radius, double& deviation);
bool FitSphereRefined(const double* coordinates, int count, double* centre, double& radius, double& deviation);

// Patch of the sphere (centre, radius) over longitudes theta1..theta2 about
// the unit polar axis v, measured from the unit reference direction w
// (perpendicular to v), and latitudes phi1..phi2 (radians). Order 6 or 8 per
// direction by the span and the tolerance. False, surface untouched, for
// |theta| > 1.7, |phi| above 90 degrees less 1e-4 rad, spans below 1e-4 or
// a longitude span above pi less 2e-4.
bool MakeSphericalPatch(double theta1, double theta2, double phi1, double phi2, double radius, double tolerance,
                        const Krx3DPoint& centre, const Krx3DVector& v, const Krx3DVector& w,
                        KrxNurbsDiPar& surface);
// The order MakeSphericalPatch chooses for an angle span (radians).
int SphericalPatchOrder(double span, double radius, double tolerance);
