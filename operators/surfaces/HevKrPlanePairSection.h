// The two-plane section object: a list of edges grouped by the plane they
// lie in, two bounding planes, and per group one record of where its edges
// cross each bounding plane. An owning object keeps it in storage of its
// own and builds and releases it there with ConstructPlanePairSection and
// DestroyPlanePairSection.
#pragma once

#include <new>
#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "operators/profile/HevKrPlaneIntersection.h"

class HevKrTopEdge;

class HevKrPlanePairSection {
public:
    // Every list empty, the tolerance 1e-12, the first and last group index
    // 0, both planes the default plane.
    HevKrPlanePairSection();
    // Releases the lists (the edges' references with them).
    ~HevKrPlanePairSection();
    HevKrPlanePairSection(const HevKrPlanePairSection&) = delete;
    HevKrPlanePairSection& operator=(const HevKrPlanePairSection&) = delete;

    // The edges, and the groups of edges in one plane (indices into _edges).
    std::vector<HevKrRefPtr<HevKrTopEdge>> _edges;
    std::vector<std::vector<int>> _planeCurveAssociation;
    KrxMatPlane _intersectionPlaneStart;
    KrxMatPlane _intersectionPlaneEnd;
    // One record per group and bounding plane.
    std::vector<HevKrPlaneIntersection> _startPlaneIntersections;
    std::vector<HevKrPlaneIntersection> _endPlaneIntersections;
    double _tolerance = 1e-12;
    int _firstGroup = 0;
    int _lastGroup = 0;
};

// Room for one section object inside its owner.
struct HevKrPlanePairSectionStorage {
    alignas(HevKrPlanePairSection) unsigned char bytes[sizeof(HevKrPlanePairSection)];
};

// Builds a section object in the storage and returns it.
HevKrPlanePairSection* ConstructPlanePairSection(HevKrPlanePairSectionStorage& storage);
// Releases the section object's contents in place and empties the owner's
// pointer to it, so that a second call does nothing.
void DestroyPlanePairSection(HevKrPlanePairSection*& section);
