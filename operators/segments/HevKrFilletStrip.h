// The raw material of one fillet surface: a row of cross-sections along a
// strip, from the first contact curve to the second, with everything the
// surface fit needs beside the control points.
#pragma once

#include <vector>

struct HevKrFilletStrip {
    // Coordinates per control point as the section computation reports it.
    int dimension = 3;
    int sectionCount = 0;
    int pointsPerSection = 0;
    // Sections one after another, pointsPerSection points each.
    std::vector<double> controlPoints;
    // One fillet parameter per section.
    std::vector<double> parameters;
    // Running length of each contact's (u,v) trace, one per section.
    std::vector<double> firstTraceLengths;
    std::vector<double> secondTraceLengths;
    // Six per section: the support normals at the section's two ends.
    std::vector<double> normals;
    // Two per section: the normal curvatures at the section's two ends.
    std::vector<double> normalCurvatures;
    // Twelve: the two unit contact tangents of the first section, then those
    // of the last.
    std::vector<double> endTangents;
    // The two end curvatures of the first section, then of the last.
    double endCurvatures[4] = {0.0, 0.0, 0.0, 0.0};
    // Sections lying on a knot line of the first (second) support, and for
    // each order - multiplicity - 1 of that knot.
    std::vector<int> firstKnotSections;
    std::vector<int> firstKnotValues;
    std::vector<int> secondKnotSections;
    std::vector<int> secondKnotValues;

    void Clear() {
        dimension = 3;
        sectionCount = 0;
        controlPoints.clear();
        parameters.clear();
        firstTraceLengths.clear();
        secondTraceLengths.clear();
        normals.clear();
        normalCurvatures.clear();
        endTangents.assign(12, 0.0);
        for (double& c : endCurvatures) c = 0.0;
        firstKnotSections.clear();
        firstKnotValues.clear();
        secondKnotSections.clear();
        secondKnotValues.clear();
    }
};

// Adapts the section polygons (each `pointsPerSection` points of dimension 3,
// its first point on the contact) at one end of a strip so that the strip's
// section curvature at the contact meets the reference there: the section at
// that end takes the reference curvature, the others a share of the change
// falling with the trace length to none at the far end. Only the third
// control point of each section moves, in the plane of its end leg and the
// curvature direction (the section's entry in `normals`, else the reference
// direction), so the end point and end tangent stay. Sections of fewer than
// three points stay. False when nothing could be matched.
bool MatchSectionCurvature(bool atStart, double reference, const double* referenceDirection,
                           const std::vector<double>& traceLengths, const std::vector<double>& normals,
                           int pointsPerSection, std::vector<double>& controlPoints);
