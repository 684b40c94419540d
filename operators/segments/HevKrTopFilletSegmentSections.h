// Cross-sections of a fillet strip: the control polygon of the curve from the
// contact on the first support to the contact on the second, tangent (or
// curvature continuous) to both supports, and the fold test of a polygon.
#pragma once

#include <vector>

class KrxGeoFillet;
class KrxNurbsDiPar;

// Everything one section writes; cleared on every build except the three
// counters, which only grow.
struct HevKrFilletSection {
    double firstUV[2] = {0.0, 0.0};
    double secondUV[2] = {0.0, 0.0};
    // Coordinates per control point: 3, or 4 when the points are homogeneous
    // (x, y, z, w). Callers must read the polygon with this stride.
    int dimension = 3;
    int count = 0;
    std::vector<double> coordinates;
    double startNormal[3] = {0.0, 0.0, 0.0};
    double endNormal[3] = {0.0, 0.0, 0.0};
    double startTangent[3] = {0.0, 0.0, 0.0};
    double endTangent[3] = {0.0, 0.0, 0.0};
    double startCurvature = 0.0;
    double endCurvature = 0.0;
    int startConflicts = 0;
    int endConflicts = 0;
    int profileSolves = 0;
};

// Builds the section between fillet A at t1 (first contact, on firstSurface)
// and fillet B at t2 (second contact, on secondSurface); both fillets must
// have their result segment selected. Continuities 0 (position), 1 (tangent)
// and 2 (curvature). Equal curvature ends take the quintic arc (arcFlag above
// 0); unequal ends raise the polygon's degree once per curvature end.
// Returns 0 when built, 2 for missing inputs or two curvature ends asked
// without the arc flag (the profile solve is not available here).
int ComputeFilletSection(double t1, KrxGeoFillet* filletA, KrxNurbsDiPar* firstSurface, double t2,
                         KrxGeoFillet* filletB, KrxNurbsDiPar* secondSurface, int startContinuity,
                         int endContinuity, int circleKind, int arcFlag, HevKrFilletSection& out,
                         const double* referenceDirection);

// Appends the control points of a tangent section between P0 and P1 (circle
// kinds -1, 1 and 2; any other kind gives the projected quarter points).
void BuildSectionControlPoints(const double* p0, const double* t0, const double* r0, const double* p1,
                               const double* t1, const double* r1, int circleKind, int* dimension, int* count,
                               std::vector<double>& coordinates, const double* referenceDirection);

// A 3-D control polygon of n points whose start edges and end edges come
// closer than 0.001 strictly inside both edges.
bool IsSectionFolded(const std::vector<double>& coordinates);
