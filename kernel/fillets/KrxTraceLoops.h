// Loops of a traced rolling-ball fillet. Where a support's curvature
// radius on the ball's side dips below the ball's radius, the ball's centre
// path (an offset of that support) forms a swallowtail: it runs forward,
// turns back on itself, crosses its own earlier stretch and turns forward
// again. No ball position between the two passes through the crossing is
// clear of that support (the ball reaches into the part it bridges), and
// the sections there fold over each other. The sound fillet leaves that
// loop out: at the crossing the ball touches the support at two places at
// once, and its contact there jumps from one to the other.
#pragma once

#include <vector>

class KrxInterpol;

// Finds each stretch of the trace where the two rails run opposite ways
// (the section's direction reversing along the trace) and, where the
// centre path crosses itself round it within `tolerance`, cuts the samples
// between the two passes out of the table: the trace keeps its samples up
// to the first pass, the section of the first pass, then the section of
// the second pass and the samples after it. The two cut sections share
// their centre; they are joined by one short span whose length is the
// largest jump of a rail there, later parameters shifted down to follow.
// `cuts` receives, per loop cut, the parameters of the two passes (before
// the shift) and the length the parameters after it moved by. A stretch
// whose centre path does not cross itself is left as it stands.
// `bridges` receives the joining spans as they lie in the table when done,
// pairs (start, end) in increasing order. Returns the number of loops cut.
// Where a cut's joining span is filled with the sections of the ball
// standing at the loop's crossing, the share of the span inside each end at
// which the first and last of those sections lie (the passes' own rows at
// the ends keep the trace's derivatives, the centre turning its corner
// there): a strip over the filled span runs between those two.
constexpr double kLoopFanInside = 1e-6;

// With `keepDerivatives` the two passes' rows keep the trace's derivatives
// (for a caller that fills the joining span itself, so that the strips
// either side run on at the trace's own speed up to the cut); without,
// they stand at rest.
int CutTraceLoops(KrxInterpol& table, int firstRail, int secondRail, int centre, double tolerance,
                  std::vector<double>* cuts = nullptr, std::vector<double>* bridges = nullptr,
                  bool keepDerivatives = false);
