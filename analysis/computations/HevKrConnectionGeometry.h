// The geometry of the connection check: how well surfaces join along the
// edges two faces share, and how curves join where consecutive curves meet,
// at four levels: G0 the gap (model units), G1 the angle between the two
// sides' normals or tangents (degrees, folded into [0, 90]), G2 the relative
// difference of the curvatures across the edge (percent of the larger
// magnitude) and G3 the angle between the curvature slopes (1, 10000 k')
// (degrees, folded into [0, 90]).
//
// Along an edge the samples are cut into runs, each coloured by the lowest
// level that fails at its samples (class -1: every level within tolerance);
// consecutive runs share one point. A failing sample also gets a comb tooth
// per failing level. A curve joint gets four short markers on a line through
// it, one per level, each in its level's list when the level fails, else in
// the within-tolerance list. Comparisons are strict: a value equal to its
// tolerance passes.
//
// The nine lists, always in this order: 0 within tolerance, 1 G0 runs,
// 2 G1 runs, 3 G2 runs, 4 G3 runs, 5 G0 teeth, 6 G1 teeth, 7 G2 teeth,
// 8 G3 teeth.
#pragma once

#include <array>
#include <vector>

#include "operators/base/HevKrSectionGeometry.h"
#include "operators/base/HevKrSectionServices.h"
#include "platform/host/base/opennurbs_point.h"
#include "platform/host/base/opennurbs_xform.h"

class HevKrTopBody;
class KrxMatPlane;

// The largest value of one level with its location. The value is stored as
// measured when it exceeds the level's tolerance and negated otherwise, so a
// positive value means "fails".
//
// G2 is the relative difference of the signed curvatures where it is taken;
// where every measured pair of curvatures is flat within the curvature null
// value it is not taken anywhere, and the G2 record holds the largest
// absolute difference (1/length) instead, marked `absolute` (it passes).
struct ContinuityExtreme {
    double value = 0.0;
    double x = 0.0, y = 0.0, z = 0.0;
    bool absolute = false;
};

using ConnectionPolylineLists = std::array<SharedPolylineList, 9>;
using ConnectionBodyLists = std::array<HevKrTopObjectList, 9>;
using ContinuityExtremes = std::array<ContinuityExtreme, 4>;

// The entry: measures the bodies, adds mirrored copies of the run lists (0 to
// 4) after the unmirrored ones when mirrorOn (the teeth and the records are
// not mirrored), and appends one new body per polyline to the list of the
// same position of `out` (never cleared). True when a run list holds an
// entry; false, nothing appended, otherwise. The records are written as
// ComputeConnectionPolylines writes them.
//
// The callers pass singleLevel off and highestLevel 3: every item is measured
// at all four levels (the only case there is). The tolerances are in the
// units above (G1 and G3 in degrees, G2 in percent).
bool CheckConnections(const std::vector<HevKrRefPtr<HevKrTopBody>>& inputs, int numberOfPoints, bool singleLevel,
                      int highestLevel, double maximumGap, double g0Tolerance, double g1Tolerance,
                      double g2Tolerance, double g3Tolerance, bool mirrorOn, const KrxMatPlane& mirrorPlane,
                      ConnectionBodyLists& out, ContinuityExtremes& records);

// The measuring: clears the nine lists and fills them. A brep is measured
// along every edge of exactly two trims at numberOfPoints samples (both ends
// included), a curve (or chain of curves) at the joints of its edges; a chain
// whose last end lies closer than maximumGap to its first start is measured
// at the closing joint too. Each record is written from the largest value of
// its level over all edges and joints. The largest G0, G1 and G2 are
// searched between the samples too (a bounded search along each edge, from
// the first sample to the last, or over the whole edge from a single sample,
// refined only where it can beat the largest found on any edge of the
// brep): each record lies within a hundredth of its level's tolerance, or a
// thousandth of itself, of the largest there is; G3 is the largest at the
// samples. The
// runs and the teeth are those of the samples. All four are left as they were when
// nothing was measured (no shared edge with a measured sample, no joint). True
// when a run list (0 to 4) holds an entry.
bool ComputeConnectionPolylines(const std::vector<HevKrRefPtr<HevKrTopBody>>& inputs, int numberOfPoints,
                                bool singleLevel, int highestLevel, double maximumGap, double g0Tolerance,
                                double g1Tolerance, double g2Tolerance, double g3Tolerance,
                                ConnectionPolylineLists& lists, ContinuityExtremes& records);

// For each of the run lists 0 to 4: clears the matching output list and
// appends a transformed copy of every polyline, each in a holder of its own.
void MirrorConnectionRuns(const ConnectionPolylineLists& lists, const ON_Xform& transformation,
                          std::array<SharedPolylineList, 5>& mirrored);

// Appends the run's points as one polyline to the run list of the class (0 to
// 3 to the lists 1 to 4, any other class to list 0) and empties the run. A
// run without points adds nothing.
void EmitRun(ON_3dPointArray& run, int sampleClass, ConnectionPolylineLists& lists);
