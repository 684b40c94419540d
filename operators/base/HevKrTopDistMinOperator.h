// Minimum distance on topology objects: from a query point to a body or a
// face (point mode: distance, foot point, normal there, whether the foot
// is a true perpendicular foot, and where on the body it lies), or between
// two curve bodies (object mode: distance and the two closest points).
//
// Built once and run many times with changing query points. Without a
// usable input (a null handle, an object without a body or face
// implementation) the operator has no implementation: Execute answers
// false and the accessors their neutral values.
#pragma once

#include "framework/HevKrOperator.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopObject.h"

#include <utility>

class HevKrTopDistMinOperatorImpl;
class HevKrTopBody;
class HevKrTopFace;

class HevKrTopDistMinOperator : public HevKrOperator {
    HEVKR_DECLARE_CLASS(HevKrTopDistMinOperator, HevKrOperator)

public:
    // Object mode: both handles must be given; an object whose
    // implementation is not a body implementation contributes nothing.
    HevKrTopDistMinOperator(const HevKrRefPtr<HevKrTopObject>& first, const HevKrRefPtr<HevKrTopObject>& second,
                            HevKrJournal* journal);
    // Point mode against a body.
    HevKrTopDistMinOperator(const Krx3DPoint& point, const HevKrRefPtr<HevKrTopBody>& body, HevKrJournal* journal);
    // Point mode against a single face.
    HevKrTopDistMinOperator(const Krx3DPoint& point, const HevKrTopFace* face, HevKrJournal* journal);
    HevKrTopDistMinOperator(const Krx3DPoint& point, const HevKrRefPtr<HevKrTopFace>& face, HevKrJournal* journal);
    ~HevKrTopDistMinOperator() override;

    // Sets the query point and switches to point mode.
    void SetPoint(const Krx3DPoint& point);
    // The search radius of the body's closest-point search (default 1000).
    void SetMaxDistance(double distance);
    // Kept for callers that ask for the surface parameters of the foot; the
    // run supplies them in every case.
    void SetOption(bool option);

    bool Execute() override;

    // The distance of the last successful run (-1 before any, and after a
    // run that found nothing within the maximum distance).
    double GetDistance() const;
    // Point mode: the foot point; object mode: the closest point on the
    // second object. Left untouched without implementation.
    void GetClosestPoint(Krx3DPoint& point) const;
    // Point mode: the outward normal at the foot (on a curve its first
    // derivative).
    void GetNormal(Krx3DVector& normal) const;
    // Object mode: the closest points on the first and second curve and the
    // curves' first derivatives there.
    void GetClosestPoints(Krx3DPoint& first, Krx3DPoint& second, Krx3DVector& firstTangent,
                          Krx3DVector& secondTangent) const;
    bool IsNormalFootPoint() const;
    // Surface parameters of the foot on its face (1.0e6 when the foot is not
    // on a face; -1 without implementation).
    double GetU() const;
    double GetV() const;
    // 0 vertex, 1 edge or curve, 2 inside a face; -1 when unknown.
    int GetLocationKind() const;
    // The index of the face holding the foot within its brep; -1 for none.
    int GetFaceId() const;
    // Two tangents at the foot whose cross product is the outward normal.
    void GetTangentVectors(Krx3DVector& first, Krx3DVector& second) const;
    // The foot face's parameter ranges in u and v.
    void GetParameterRanges(std::pair<double, double>& u, std::pair<double, double>& v) const;

private:
    HevKrRefPtr<HevKrTopDistMinOperatorImpl> m_impl;
};
