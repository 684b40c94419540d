// Which of the four sides of a surface lies nearest to an edge: the sides are
// numbered as the surface's boundary curves (0 U start, 1 V start, 2 V end,
// 3 U end). Callers file the edges of a face under the sides of its
// untrimmed surface with it.
#pragma once

class HevKrTopEdge;
class KrxNurbsDiPar;

// The side whose boundary curve lies nearest to the edge's middle point (the
// lower side on equal distances); -1 without surface, without edge, without
// a middle point, or when no side has a boundary curve.
int FindNearestSide(const KrxNurbsDiPar* surface, const HevKrTopEdge* edge);
