// The deviation between two topology objects as pairs of polyline bodies: the
// sample polylines on the test object (list 1) and, point by point, the
// polylines of where each sample is measured to on the reference (list 2),
// with the smallest and largest distance and the sample point where each
// occurs. The measuring is DistancePolylineBuilder's (point count, iso-curve
// count, iso direction and projection mode as given; tolerance 0.01).
//
// The extremes are the caller's: they are only ever narrowed (a minimum
// replaced by a strictly smaller distance, a maximum by a strictly larger
// one), so a caller that starts them once (999999.99 and -1.0) and calls for
// both iso directions gets the extremes over both calls. A call that finds
// no pair leaves them, and both points, as they were.
#pragma once

#include "operators/base/HevKrSectionGeometry.h"

class HevKrTopObject;
class Krx3DPoint;
class ON_Object;

// Appends one sample body to list1 and one foot body to list2 per pair.
// Always true (no pair when either object holds no host geometry).
bool ComputeDistancePolylines(const HevKrTopObject* testObject, const HevKrTopObject* referenceObject,
                              int isoCurveCount, int pointCount, int isoDirection, bool projectionMode,
                              HevKrTopObjectList& list1, HevKrTopObjectList& list2, Krx3DPoint& minimumPoint,
                              double& minimum, Krx3DPoint& maximumPoint, double& maximum);

// The same with the shared polylines themselves; both lists are emptied first. Always true.
bool ComputeDistancePolylinesOfObjects(const HevKrTopObject* testObject, const HevKrTopObject* referenceObject,
                                       int isoCurveCount, int pointCount, int isoDirection, bool projectionMode,
                                       SharedPolylineList& list1, SharedPolylineList& list2,
                                       Krx3DPoint& minimumPoint, double& minimum, Krx3DPoint& maximumPoint,
                                       double& maximum);

// The builder's pairs on host objects, appended as new polyline curves
// (samples to list1, feet to list2); true when list1 is not empty.
bool BuildDistancePolylines(const ON_Object* testObject, const ON_Object* referenceObject, int isoCurveCount,
                            int pointCount, int isoDirection, bool projectionMode, SharedPolylineList& list1,
                            SharedPolylineList& list2);
