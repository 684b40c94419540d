// Chains of faces across shared edges, the continuity of their joins, and
// the crease edges of a brep.
#pragma once

#include "topology/HevKrONObjectHolder.h"

#include <vector>

class ON_Brep;
class ON_BrepEdge;
class ON_BrepFace;
class ON_BrepTrim;
class ON_Curve;
class ON_Surface;

// Orders the faces (empty input: every face of the brep) into a chain across
// shared edges and describes it: per face its holder, its surface,
// orientation (+1 when its crossing parameter grows along the chain) and
// direction flag (1: the chain crosses it in U); per join the continuity
// class (-1 gap, 0 crease, 2 tangent, 3 tangent with thirdTolerance >= 1)
// and iso flags (bit 0: not a parameter line of the earlier face, bit 1: of
// the later one). A ring sets `closed` and has as many joins as faces. All
// outputs are emptied first; `flag` and `unused` are not read.
void GetFaceChain(const GeometryRef<ON_Brep>& brep, const std::vector<GeometryRef<ON_BrepFace>>& inputFaces,
                  std::vector<GeometryRef<ON_BrepFace>>& faces, std::vector<GeometryRef<ON_Surface>>& surfaces,
                  std::vector<int>& orientations, std::vector<int>& continuityClasses,
                  std::vector<int>& directionFlags, bool& closed, std::vector<int>& isoFlags, bool flag,
                  double distanceTolerance, double angleTolerance, double thirdTolerance, int sideMode, int unused);

// Classifies the join of two faces across their shared edge, sampled at
// `samples` (at least 2) fractions of the edge. 0 when classified; 1 when the
// edge, a trim of it on either face, a face or a face's surface is missing
// (outputs then keep what was found so far).
int ClassifyEdgeContinuity(const ON_BrepFace* face1, const ON_BrepFace* face2, const ON_BrepEdge* edge,
                           int& orientation1, int& orientation2, int& continuityClass, int& directionFlag1,
                           int& directionFlag2, int& isoFlags, bool flag, double distanceTolerance,
                           double angleTolerance, double thirdTolerance, int sideMode, int samples);

// The side of the face domain (U start, U end, V start, V end) the trim lies
// on: +1 for an end side, -1 for a start side (directionFlag 1 for a U side,
// 0 for a V side); -2 for a null trim.
int GetTrimDomainSide(const double domain[4], const ON_BrepTrim* trim, int& directionFlag, int sideMode);

// Largest gap and largest normal line angle between the two surfaces at 5
// points along the curve. All three outputs are -1 when an input is null;
// the third one always stays -1.
void MeasureEdgeGapAndAngle(const ON_Surface* surface1, const ON_Surface* surface2, const ON_Curve* curve,
                            double& gap, double& angle, double& third);

// The edges whose two faces are strictly less than gapBound apart and
// strictly more than angleBound apart in normal direction along the edge.
// The output is emptied first; its entries share the brep's holder.
void GetCreaseEdges(const GeometryRef<ON_Brep>& brep, std::vector<GeometryRef<ON_BrepEdge>>& out, double gapBound,
                    double angleBound);
