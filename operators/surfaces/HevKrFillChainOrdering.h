// Whether the edges of a fill boundary form one open chain with exactly two
// corners: the edges are put into chain order by nearest free ends, and the
// junctions between consecutive edges are told apart as smooth or as corners.
// Every distance question goes to EdgeEndDistance. Failures answer false;
// nothing is thrown.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "topology/HevKrTopEdge.h"

#include <vector>

class KrxFullMatrix;

// The tolerances of the junction test.
struct JunctionTolerances {
    double distance = 0.0;     // a junction's gap must be below it
    double smoothAngle = 0.0;  // degrees: tangents within it (or within it of reversed) are smooth
    double cornerAngle = 45.0;  // degrees
};

using HevKrEdgeList = std::vector<HevKrRefPtr<HevKrTopEdge>>;

// The record from a distance tolerance, a smooth angle in radians and a
// corner angle in degrees.
JunctionTolerances MakeJunctionTolerances(double distanceTolerance, double angleRadians, double cornerAngle = 45.0);

// The chain order of the edges (indices into `edges`): edge 0 first, then
// at either end the nearest free edge whose gap is below the tolerance. True
// when every edge is in the chain; false without edges or when a gap cannot
// be measured.
bool OrderEdgeChain(double tolerance, std::vector<int>& chain, const HevKrEdgeList& edges);

// Adds the nearest free edge at the front of the chain, or else at its back;
// false when neither end has one.
bool ExtendEdgeChain(double tolerance, std::vector<int>& chain, std::vector<unsigned char>& used,
                     const HevKrEdgeList& edges, const KrxFullMatrix& distances);

// The free edge other than `edge` nearest to it (the lower index on ties),
// when that distance is below the tolerance; -1 otherwise.
int NearestFreeEdge(double tolerance, int edge, const std::vector<unsigned char>& used, const HevKrEdgeList& edges,
                    const KrxFullMatrix& distances);

// Appends edges[chain[k]] for every k, only when the chain and the edge list
// have the same length.
void ReorderByIndices(HevKrEdgeList& ordered, const HevKrEdgeList& edges, const std::vector<int>& chain);

// Counts the corners and smooth junctions of consecutive edges of the
// ordered list; false when a gap cannot be measured or is not below the
// distance tolerance.
bool CountJunctions(const JunctionTolerances& tolerances, int& corners, int& smooth, const HevKrEdgeList& ordered);

// More than two edges, every junction closed, and exactly two corners.
bool IsTwoCornerChain(const JunctionTolerances& tolerances, const HevKrEdgeList& ordered);
