/*
 * Three functions, each calling the one before it, turn two objects into matching polylines and
 * track the extreme distances between them. The first runs the builder on host geometry and turns
 * its polylines into shared curves, the second gets that geometry from topology objects and
 * measures vertex against vertex, and the third wraps the curves as bodies. Entry i of one list
 * belongs to entry i of the other, so the two lists grow together at each stage.
 */
#include "analysis/computations/HevKrDistancePolylines.h"

#include <cmath>

#include "analysis/computations/DistancePolylineBuilder.h"
#include "operators/base/HevKrSharedGeometry.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "platform/host/geometry/opennurbs_polylinecurve.h"
#include "topology/HevKrONObjectBridges.h"
#include "topology/HevKrTopBody.h"

bool BuildDistancePolylines(const ON_Object* testObject, const ON_Object* referenceObject, int isoCurveCount,
                            int pointCount, int isoDirection, bool projectionMode, SharedPolylineList& list1,
                            SharedPolylineList& list2)
{
    if (testObject == nullptr || referenceObject == nullptr) return false;
    DistancePolylineBuilder builder;
    builder.SetTestObject(testObject);
    builder.SetReferenceObject(referenceObject);
    builder.SetPointCount(pointCount);
    builder.SetIsoCurveCount(isoCurveCount);
    // Any nonzero direction becomes true, so 1 and -1 select the same one.
    builder.SetIsoDirection(isoDirection != 0);
    builder.SetProjectionMode(projectionMode);
    // Success is judged by growth from this size, since the lists may arrive filled: 3 curves
    // before and 3 after gives false.
    const size_t before = list1.size();
    if (builder.Run()) {
        ON_SimpleArray<ON_Polyline*>* feet = nullptr;
        ON_SimpleArray<ON_Polyline*>* samples = nullptr;
        builder.GetResults(feet, samples);
        for (int i = 0; i < samples->Count() && i < feet->Count(); ++i) {
            // The polylines are reached through pointers the builder hands out, so the curves are
            // made before Clear runs.
            list1.push_back(MakeSharedPolylineCurve(*(*samples)[i]));
            list2.push_back(MakeSharedPolylineCurve(*(*feet)[i]));
        }
    }
    builder.Clear();
    return list1.size() > before;
}

bool ComputeDistancePolylinesOfObjects(const HevKrTopObject* testObject, const HevKrTopObject* referenceObject,
                                       int isoCurveCount, int pointCount, int isoDirection, bool projectionMode,
                                       SharedPolylineList& list1, SharedPolylineList& list2,
                                       Krx3DPoint& minimumPoint, double& minimum, Krx3DPoint& maximumPoint,
                                       double& maximum)
{
    // Emptied ahead of the early returns, so that a call without geometry leaves no pairs from an
    // earlier one.
    list1.clear();
    list2.clear();
    if (testObject == nullptr || referenceObject == nullptr) return true;
    const GeometryRef<ON_Object> test = GetONObjectOf(testObject);
    const GeometryRef<ON_Object> reference = GetONObjectOf(referenceObject);
    if (!test || !reference) return true;
    SharedPolylineList samples, feet;
    // The result can be ignored: without pairs both lists stay empty and the loop below does
    // nothing.
    BuildDistancePolylines(test.object, reference.object, isoCurveCount, pointCount, isoDirection, projectionMode,
                           samples, feet);
    for (size_t i = 0; i < samples.size() && i < feet.size(); ++i) {
        list1.push_back(samples[i]);
        list2.push_back(feet[i]);
        // The pair is already filed, so a null curve keeps its place in the lists and is only left
        // out of the measuring.
        if (!samples[i] || !feet[i]) continue;
        const ON_Polyline& a = samples[i]->m_pline;
        const ON_Polyline& b = feet[i]->m_pline;
        for (int j = 0; j < a.Count() && j < b.Count(); ++j) {
            const double d = a[j].DistanceTo(b[j]);
            // An infinite distance would otherwise become the maximum and stay there.
            if (!std::isfinite(d)) continue;
            // Two separate tests, because one distance may set both extremes: from 999999.99 and
            // -1.0, a first distance of 2.5 replaces both, and a following 4.0 only the maximum.
            // Among equal distances the first one keeps its point.
            if (minimum > d) {
                minimum = d;
                minimumPoint = Krx3DPoint(a[j].x, a[j].y, a[j].z);
            }
            if (maximum < d) {
                maximum = d;
                maximumPoint = Krx3DPoint(a[j].x, a[j].y, a[j].z);
            }
        }
    }
    return true;
}

bool ComputeDistancePolylines(const HevKrTopObject* testObject, const HevKrTopObject* referenceObject,
                              int isoCurveCount, int pointCount, int isoDirection, bool projectionMode,
                              HevKrTopObjectList& list1, HevKrTopObjectList& list2, Krx3DPoint& minimumPoint,
                              double& minimum, Krx3DPoint& maximumPoint, double& maximum)
{
    SharedPolylineList samples, feet;
    ComputeDistancePolylinesOfObjects(testObject, referenceObject, isoCurveCount, pointCount, isoDirection,
                                      projectionMode, samples, feet, minimumPoint, minimum, maximumPoint, maximum);
    for (size_t i = 0; i < samples.size() && i < feet.size(); ++i) {
        if (!samples[i] || !feet[i]) continue;
        // The extremes were taken from the curves beforehand, so a pair dropped here for want of a
        // body still counts in them.
        HevKrRefPtr<HevKrTopBody> sampleBody = MakeBodyFromObject(GeometryRef<ON_Object>(samples[i]));
        HevKrRefPtr<HevKrTopBody> footBody = MakeBodyFromObject(GeometryRef<ON_Object>(feet[i]));
        // Both or neither, so that the two lists stay paired.
        if (!sampleBody || !footBody) continue;
        list1.push_back(sampleBody);
        list2.push_back(footBody);
    }
    return true;
}
