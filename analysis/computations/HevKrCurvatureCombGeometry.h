// Curvature combs of topology bodies: the comb engine (Curvature_Comb) run on
// every face of a brep body or on a curve body, its pairs of polylines (a base
// through the points on the object, a tip polyline through the comb tips, one
// tip per base point) turned into shared polyline curves and into bodies,
// optionally followed by copies mirrored at a plane, with the shortest and
// the longest tooth and the base point of each.
//
// Settings: component mode (0, 1, 2 weight the teeth by the x, y or z part of
// the direction, 3 none), radius selector (1: teeth of the radius of
// curvature), iso-curves per face, samples, iso direction (0: iso-curves at
// constant u, 1: at constant v).
//
// Tooth points that are not finite (a face with broken control points) are
// left out of both polylines of their pair, so the pairs stay aligned.
#pragma once

#include "operators/base/HevKrSectionGeometry.h"

class ON_Xform;

// Appends the combs of every input (bodies holding neither a brep nor a curve
// are skipped) and, with mirror on, their mirrored copies after them, as
// bodies: bases to list1, tips to list2. The extremes are those of the
// unmirrored combs and are left untouched when there is no comb at all.
// Always true. A mirror plane without a normal mirrors nothing.
bool ComputeCurvatureCombs(const HevKrTopObjectList& inputs, int componentMode, int radiusSelector, int isoCount,
                           int samples, int isoDirection, bool mirrorOn, const KrxMatPlane& mirrorPlane,
                           HevKrTopObjectList& list1, HevKrTopObjectList& list2, CombExtremes& extremes);

// The same as shared polylines, without mirroring; both lists are emptied first. Always true.
bool ComputeCombsOfObjects(const HevKrTopObjectList& inputs, int componentMode, int radiusSelector, int isoCount,
                           int samples, int isoDirection, SharedPolylineList& list1, SharedPolylineList& list2,
                           CombExtremes& extremes);

// The combs of one host object (a brep: all its faces in face order; a curve:
// one comb), appended; true when the base list is not empty afterwards.
bool ComputeCombsOfObject(const GeometryRef<ON_Object>& object, int componentMode, int radiusSelector, int isoCount,
                          int samples, int isoDirection, SharedPolylineList& bases, SharedPolylineList& tips);

// Transformed copies of the pairs; both outputs are emptied first. A pair
// with a missing curve is left out.
void TransformCombPairs(const SharedPolylineList& bases, const SharedPolylineList& tips, const ON_Xform& xform,
                        SharedPolylineList& baseCopies, SharedPolylineList& tipCopies);
