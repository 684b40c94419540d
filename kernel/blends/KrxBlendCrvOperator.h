// The blend curve between the end of one curve and the start of another: one
// Bezier span that meets each end with position, tangent, curvature or
// curvature-derivative continuity (levels 0 to 3), shaped by tension factors,
// or, when neither end asks for tangency, bulged sideways (overcrowned) by a
// height, a percentage of the chord or a radius.
//
// The derivative vectors of each end are those of the adjacent curve by its
// own parameter. The end tangent points from the end point into the blend
// (backwards along the blend curve), so both ends are treated alike.
//
// Input that is not a curve description (non-finite points or vectors, a
// tension mode outside 0..2) makes Compute answer false with no result.
#pragma once

#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/primitives/KrxMatPlane.h"

class KrxNurbsMonoForm;

class KrxBlendCrvOperator {
public:
    KrxBlendCrvOperator(const Krx3DPoint& start, const Krx3DPoint& end, int version);
    // Stores both tangents but leaves both levels 0: callers raise the levels
    // with the setters.
    KrxBlendCrvOperator(const Krx3DPoint& start, const Krx3DVector& startTangent, const Krx3DPoint& end,
                        const Krx3DVector& endTangent, int version);
    KrxBlendCrvOperator(const KrxBlendCrvOperator&) = delete;
    KrxBlendCrvOperator& operator=(const KrxBlendCrvOperator&) = delete;

    virtual ~KrxBlendCrvOperator();
    // The tensions and shifts for the ends, levels and positions set here
    // that make every leg of the control polygon as long as the tangent
    // handles: the common handle length found by a least-squares solve is
    // reported as tensions of the angle-to-chord rule (tension mode 2 with
    // them reproduces the handles), the slides of the curvature and
    // curvature-derivative control points along the end tangents as lengths
    // (an end below curvature, or below curvature derivative, leaves its
    // shift 0). 0 on success; 1, with the outputs 1, 1, 0, 0, 0, 0, when no
    // end asks for a tangent, for non-finite input, a zero tangent at a
    // tangent end, end points that coincide, a failed solve or a handle
    // length that is not positive.
    virtual int ComputeEquidistant(double& startTension, double& endTension, double& startCurvatureShift,
                                   double& endCurvatureShift, double& startThirdOrderShift,
                                   double& endThirdOrderShift);
    // Builds the curve and replaces the result; true when a result exists.
    virtual bool Compute();
    // The result with a reference added for the caller, or null.
    virtual KrxNurbsMonoForm* GetResult();

    // Each copies the vector and raises its end's level to at least 1, 2, 3.
    void SetStartTangent(const Krx3DVector& d1);
    void SetEndTangent(const Krx3DVector& d1);
    void SetStartSecondDerivative(const Krx3DVector& d2);
    void SetEndSecondDerivative(const Krx3DVector& d2);
    void SetStartThirdDerivative(const Krx3DVector& d3);
    void SetEndThirdDerivative(const Krx3DVector& d3);

    void SetTensions(double t0, double t1);
    void SetCurvatureTensions(double c0, double c1);
    void SetThirdOrderShifts(double e0, double e1);
    // 0: quarter-chord feet, 1: towards the tangents' meeting point, 2: by
    // the angle to the chord.
    void SetMode(int mode);
    // type 0: height, 1: percentage of the chord, 2: radius; the plane's
    // normal gives the bulge direction.
    void SetOvercrowning(bool on, double value, int type, const KrxMatPlane& plane);

    int GetStartLevel() const { return m_startLevel; }
    int GetEndLevel() const { return m_endLevel; }
    int GetVersion() const { return m_version; }

    // Largest of the curvatures sampled at 50 equally spaced parameters of the
    // result: its reciprocal with the curve point there; 0 without a result
    // or when the curve is straight everywhere.
    double GetMinimumRadius(Krx3DPoint& point) const;

private:
    void ReleaseResult();

    int m_version = 0;
    Krx3DPoint m_startPoint;
    Krx3DPoint m_endPoint;
    Krx3DVector m_startD1;
    Krx3DVector m_endD1;
    Krx3DVector m_startD2;
    Krx3DVector m_endD2;
    Krx3DVector m_startD3;
    Krx3DVector m_endD3;
    double m_startTension = 1.0;
    double m_endTension = 1.0;
    double m_startCurvatureTension = 0.0;
    double m_endCurvatureTension = 0.0;
    double m_startShift = 0.0;
    double m_endShift = 0.0;
    bool m_overcrowning = false;
    double m_overcrowningValue = 0.0;
    int m_overcrowningType = 0;
    KrxMatPlane m_overcrowningPlane;
    int m_startLevel = 0;
    int m_endLevel = 0;
    int m_tensionMode = 2;
    KrxNurbsMonoForm* m_result = nullptr;
};

// 1 when ClassifyEndTangents gives class 1, otherwise 2.
// Raises the order of one Bezier span exactly, count times (the control
// points of the same curve at one more degree each time).
void KrxRaiseBezierOrder(std::vector<Krx3DPoint>& points, int count);

int SuggestTensionMode(const Krx3DPoint& P0, const Krx3DVector& T0, const Krx3DPoint& P1, const Krx3DVector& T1);

// Class 1 to 6 of a pair of end tangents: where the tangent lines pass each
// other and where the chord's middle projects onto them; 1 for end points
// closer than 0.001.
int ClassifyEndTangents(const Krx3DPoint& P0, const Krx3DVector& T0, const Krx3DPoint& P1, const Krx3DVector& T1);

// Handle lengths with which the handles reach two thirds of the way to the
// tangent lines' meeting point, limited to [0.1 g, 2 g / 3]; g / 3 each for
// parallel tangents. D is the unit chord direction, g the chord length.
void IntersectionHandleLengths(double g, const Krx3DVector& T0, const Krx3DVector& T1, const Krx3DVector& D,
                               double& startLength, double& endLength);
// Handle length of one end from the angle of its tangent to the direction
// (the chord seen from that end): 2 g / (3 (1 + cos)), g when they oppose.
double DefaultHandleLength(double g, const Krx3DVector& tangent, const Krx3DVector& direction);
// A new Bezier knot vector of the order on [start, end], spacing at least 0.001.
KrxKnotVector* MakeBezierKnotVector(int order, double start, double end);
