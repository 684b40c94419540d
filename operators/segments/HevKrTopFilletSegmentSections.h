// Cross-sections of a fillet strip: the control polygon of the curve from the
// contact on the first support to the contact on the second, tangent (or
// curvature continuous) to both supports, and the fold test of a polygon.
#pragma once

#include <functional>
#include <vector>

class KrxG2G3FilletProfile;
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

// The sections of a strip, one entry per section in strip order.
struct HevKrFilletSectionStrip {
    std::vector<double> parameters;
    // Accumulated distance of the contacts' (u,v) along each support's
    // parameter that runs with the fillet.
    std::vector<double> firstDistances;
    std::vector<double> secondDistances;
    std::vector<HevKrFilletSection> sections;

    void Clear() {
        parameters.clear();
        firstDistances.clear();
        secondDistances.clear();
        sections.clear();
    }
};

// Builds the section between fillet A at t1 (first contact, on firstSurface)
// and fillet B at t2 (second contact, on secondSurface); both fillets must
// have their result segment selected. Continuities 0 (position), 1 (tangent),
// 2 (curvature) and 3 (curvature and its arc-length derivative). Tangent
// sections take the circle kind; two curvature ends take the quintic arc
// with the arc flag above 0, else the curvature-continuous profile; unequal
// ends raise the polygon's degree once per curvature end and once more per
// G3 end. With the spacing switch on and a positive spacing, the profile's
// curvature ratio is set from the section's size over the spacing.
// Returns 2 without a profile or for missing inputs; the profile branch 1
// when its solve succeeded and 0 when it failed (the section is written
// either way); every other section 0. displayConflicts asks for a
// developer display that this build does not show. beforeSecond, where
// given, runs after fillet A is read and before fillet B is: one kernel
// fillet can then serve both ends from two of its result segments.
int ComputeFilletSection(double t1, KrxGeoFillet* filletA, KrxNurbsDiPar* firstSurface, double t2,
                         KrxGeoFillet* filletB, KrxNurbsDiPar* secondSurface, KrxG2G3FilletProfile* profile,
                         int displayConflicts, bool rebuild, int startContinuity, int endContinuity,
                         int circleKind, int arcFlag, HevKrFilletSection& out, const double* referenceDirection,
                         double spacing, bool spacingOn, const std::function<void()>* beforeSecond = nullptr);

// The same without a profile: 2 only where the profile would be needed (two
// curvature ends without the arc flag), no spacing.
int ComputeFilletSection(double t1, KrxGeoFillet* filletA, KrxNurbsDiPar* firstSurface, double t2,
                         KrxGeoFillet* filletB, KrxNurbsDiPar* secondSurface, int startContinuity,
                         int endContinuity, int circleKind, int arcFlag, HevKrFilletSection& out,
                         const double* referenceDirection);

// Appends the control points of a tangent section between P0 and P1 (circle
// kinds -1, 1 and 2; kind 0 the cubic whose legs are a circular arc's,
// 2 d / (3 (1 + cos theta)) at each end, d the chord and theta the angle
// between that end's tangent and it; any other kind gives the projected
// quarter points).
void BuildSectionControlPoints(const double* p0, const double* t0, const double* r0, const double* p1,
                               const double* t1, const double* r1, int circleKind, int* dimension, int* count,
                               std::vector<double>& coordinates, const double* referenceDirection);

// A 3-D control polygon of n points whose start edges and end edges come
// closer than 0.001 strictly inside both edges.
bool IsSectionFolded(const std::vector<double>& coordinates);
