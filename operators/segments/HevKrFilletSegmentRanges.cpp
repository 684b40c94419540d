/*
 * Null yields false; otherwise the segment's own contact intersection fills the outputs and true
 * follows.
 */
#include "operators/segments/HevKrFilletSegmentRanges.h"

#include "operators/segments/HevKrTopFilletSegment.h"

bool GetCommonContactRange(const HevKrTopFilletSegment310* segment, double* start, double* end) {
    if (segment == nullptr) return false;
    segment->GetContactIntersection(start, end);
    return true;
}
