// Range queries of fillet segments for callers that only hold the segment by
// its forward declaration.
#pragma once

class HevKrTopFilletSegment310;

// The range both contact curves share: [larger start, smaller end]; false
// (outputs untouched) without a segment.
bool GetCommonContactRange(const HevKrTopFilletSegment310* segment, double* start, double* end);
