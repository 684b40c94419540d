// The distance between a test object and a reference object as pairs of
// polylines on host geometry: points sampled on the test object and, point by
// point, where each is measured to on the reference.
//
// Test objects: a curve (a brep trim is first replaced by a polyline through
// its points on the face) or a brep. References: a curve, a surface, a brep or
// a mesh (a bare surface only for a test curve). A test curve is sampled over
// the parts of it that lie over the reference; a test brep along iso-curves of
// each face, each sample measured to the reference's closest point, or along
// the face's normal with the projection mode on. A test brep against
// a reference curve swaps the roles: the curve is sampled against the brep.
//
// Paired polylines always have the same point count: a sample that finds no
// foot (or whose point or foot is not finite) is left out of both.
#pragma once

#include <functional>

#include "platform/host/base/opennurbs_array.h"
#include "platform/host/base/opennurbs_line.h"

class ON_Brep;
class ON_BrepFace;
class ON_Curve;
class ON_Mesh;
class ON_Object;
class ON_Surface;

class DistancePolylineBuilder {
public:
    DistancePolylineBuilder();
    ~DistancePolylineBuilder();
    DistancePolylineBuilder(const DistancePolylineBuilder&) = delete;
    DistancePolylineBuilder& operator=(const DistancePolylineBuilder&) = delete;

    // The objects are not owned; empty pointers are ignored.
    void SetTestObject(const ON_Object* object);
    void SetReferenceObject(const ON_Object* object);
    // Taken when above 0.
    void SetPointCount(int count);
    void SetIsoCurveCount(int count);
    // False: iso-curves at constant u (running in v); true: at constant v.
    void SetIsoDirection(bool constantV) { m_isoDirection = constantV; }
    // On: feet along the normal direction; off: plain closest points.
    void SetProjectionMode(bool on) { m_projectionMode = on; }
    // Taken when at least 0.001.
    void SetTolerance(double tolerance);

    int GetPointCount() const { return m_pointCount; }
    int GetIsoCurveCount() const { return m_isoCurveCount; }
    bool GetIsoDirection() const { return m_isoDirection; }
    bool GetProjectionMode() const { return m_projectionMode; }
    double GetTolerance() const { return m_tolerance; }

    // The foot polylines and the sample polylines (still owned by the builder).
    void GetResults(ON_SimpleArray<ON_Polyline*>*& feet, ON_SimpleArray<ON_Polyline*>*& samples);
    // Deletes every polyline of both lists.
    void Clear();

    // Clears both lists and measures; false for a missing object or kinds that
    // cannot be measured, and as the measurement case answers.
    bool Run();
    // The face measurement of every face of the test brep against the reference brep or mesh; true.
    bool MeasureFacesAgainstBrep(const ON_Brep& test, const ON_Brep& reference);
    bool MeasureFacesAgainstMesh(const ON_Brep& test, const ON_Mesh& reference);

private:
    bool MeasureCurve(const ON_Curve& curve, const ON_Object& reference);
    bool MeasureBrep(const ON_Brep& brep, const ON_Object& reference);
    bool MeasureCurveAgainstCurve(const ON_Curve& curve, const ON_Curve& reference);
    bool MeasureCurveAgainstSurface(const ON_Curve& curve, const ON_Surface& surface);
    bool MeasureCurveAgainstBrep(const ON_Curve& curve, const ON_Brep& brep);
    bool MeasureCurveAgainstMesh(const ON_Curve& curve, const ON_Mesh& mesh);
    // Samples the test curve over each part (m_pointCount points over a
    // single part, else a share of them plus one a part) and stores a pair a
    // part; footOf answers a sample's foot, false when it has none. True when
    // any pair is stored.
    bool MeasureCurveOverParts(const ON_Curve& curve, const ON_SimpleArray<ON_Interval>& parts,
                               const std::function<bool(const ON_3dPoint&, ON_3dPoint&)>& footOf);
    // One face's iso-curves; reference is a brep or a mesh (the other null).
    void MeasureFace(const ON_BrepFace& face, const ON_Brep* brep, const ON_Mesh* mesh);
    // Stores the pair when the sample polyline has more than one point (else deletes both).
    void StorePair(ON_Polyline* samples, ON_Polyline* feet, bool always);

    const ON_Object* m_testObject = nullptr;
    const ON_Object* m_referenceObject = nullptr;
    int m_pointCount = 20;
    int m_isoCurveCount = 1;
    bool m_isoDirection = false;
    bool m_projectionMode = true;
    double m_tolerance = 0.01;
    ON_SimpleArray<ON_Polyline*> m_samples;
    ON_SimpleArray<ON_Polyline*> m_feet;
};
