// Evaluation of a body of faces near a point along a direction in space: the
// face nearest to the point, the foot point on it, the unit normal there and
// the first and second derivatives of the surface along the parameter
// direction whose image is the given direction. The profile solver feeds it
// the end point and end tangent of a section so that the section end can be
// matched to the support surface up to curvature.
//
// The face list is taken once at construction. The face found by a run is
// moved to the front of the list before the next run, so on equal distances
// it keeps winning (a later face must be strictly nearer to take over).
// An unsuccessful run changes nothing but that order.
#pragma once

#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"

class HevKrConfig;
class HevKrTopBody;
class HevKrTopFace;

class HevKrTopDirectionalEvaluator : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrTopDirectionalEvaluator, HevKrBaseUnknown)

public:
    // Stores both and lists the body's faces (none without a body).
    HevKrTopDirectionalEvaluator(const HevKrRefPtr<HevKrConfig>& config, const HevKrRefPtr<HevKrTopBody>& body);
    HevKrTopDirectionalEvaluator(const HevKrTopDirectionalEvaluator&) = delete;
    HevKrTopDirectionalEvaluator& operator=(const HevKrTopDirectionalEvaluator&) = delete;
    ~HevKrTopDirectionalEvaluator() override;

    // ---- virtual operations, after the root object model's
    // True when a foot point was found on some face; the results and the
    // face are then those of the nearest face. False leaves them as they were.
    virtual bool Evaluate();

    // Copies the point and the direction (kept as a unit direction; a zero
    // vector gives (1, 0, 0)).
    void SetInput(const Krx3DPoint& inputPoint, const Krx3DVector& inputDirection);
    // Takes the face when none is stored or when one of the body's faces has
    // the same implementation; any other face leaves the stored one.
    void SetPreferredFace(const HevKrRefPtr<HevKrTopFace>& preferred);

    void GetPoint(Krx3DPoint& out) const;
    void GetNormal(Krx3DDirection& out) const;
    void GetDerivatives(Krx3DVector& first, Krx3DVector& second) const;
    void GetFace(HevKrRefPtr<HevKrTopFace>& out) const;

    // ---- state, in declaration order
    HevKrRefPtr<HevKrConfig> config;
    HevKrRefPtr<HevKrTopBody> body;
    // Preferred face before a run, the face found by the last successful run
    // after it.
    HevKrRefPtr<HevKrTopFace> face;
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    Krx3DPoint point;
    Krx3DDirection direction;
    Krx3DPoint resultPoint;
    Krx3DDirection normal;
    Krx3DVector firstDerivative;
    Krx3DVector secondDerivative;
    // Distance tolerance for the creator's use; Evaluate does not read it.
    double tolerance = 0.001;
};
