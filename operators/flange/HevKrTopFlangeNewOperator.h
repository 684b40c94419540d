// The newer flange feature's operator and its parameter record.
//
// The feature's build operator fills a HevKrTopFlangeNewParameter and runs
// HevKrTopFlangeNewOperator once: the operator translates the record into the
// settings of a fresh flange operator (fixing what the newer feature does not
// expose), runs the flange computation, measures how far the result lies from
// the flange curve and writes the result body and the two deviations back
// into the record. The operator keeps nothing between runs.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "topology/HevKrTopObject.h"

#include <vector>

class HevKrTopFlangeOperator;

// The record of the newer flange feature, read and written by the operator.
// Fields in the order the feature fills them, with their defaults.
class HevKrTopFlangeNewParameter : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrTopFlangeNewParameter, HevKrBaseUnknown)
public:
    HevKrTopFlangeNewParameter();
    ~HevKrTopFlangeNewParameter() override;

    HevKrRefPtr<HevKrTopObject> flangeCurve;
    HevKrRefPtr<HevKrTopObject> supportSurface;
    HevKrRefPtr<HevKrTopObject> targetSurface;
    Krx3DVector direction{0.0, 0.0, 1.0};
    bool bothSides = false;
    int bothConnectionMode = 0;
    int bothLengthMode = 1;
    double bothLengthFactor = 1.0;
    bool circular = false;
    int circularMode = 0;
    double circularRadius = 10.0;
    bool normalType = false;
    bool shaftMeasure = false;
    bool edge1Extend = false;
    bool edge2Extend = false;
    double edge1ExtendValue = 10.0;
    double edge2ExtendValue = 10.0;
    int orderMode = 0;
    int approximationOrder = 6;
    double approximationTolerance = 0.01;
    double normalTolerance = 0.5 * 3.14159265358979323846 / 180.0;
    double segmentTolerance = 0.1;
    double smoothingFactor = 0.001;
    int parametrisationMode = 0;
    int createBezier = 0;
    std::vector<double> lawPositions{0.0, 1.0};
    std::vector<double> lawLengths{5.0, 5.0};
    std::vector<double> lawAngles{0.0, 0.0};
    bool overcrowning = false;
    double overcrowningLength1 = 1.0;
    double overcrowningLength2 = 1.0;
    int overcrowningType = 1;
    int overcrowningAdaptAngle = 0;
    double resultDeviation = 0.0;
    double resultNormalDeviation = 0.0;
    HevKrRefPtr<HevKrTopObject> result;
};

class HevKrTopFlangeNewOperator : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrTopFlangeNewOperator, HevKrBaseUnknown)
public:
    HevKrTopFlangeNewOperator();
    ~HevKrTopFlangeNewOperator() override;

    // 0 when the record's result exists and is valid after the run, else 3.
    // A kernel exception during the run releases the record's result.
    virtual int Run(HevKrTopFlangeNewParameter& parameter);

    // The settings of a fresh flange operator from the record, with the
    // values the newer feature does not expose fixed; the origin is the
    // flange curve's representative point. Run calls it before the flange
    // computation.
    static void ConfigureFlangeOperator(const HevKrTopFlangeNewParameter& parameter, const Krx3DPoint& origin,
                                        HevKrTopFlangeOperator& flange);
    // The flange support point deviation as the feature compares it: to five
    // decimals, rounded up (never below the distance it stands for).
    static double RoundSupportPointDeviation(double value);
    // The largest distance from the body of 45 points on every edge of the
    // flange curve, evenly over each edge's domain; 0 when either is not a
    // body.
    static double EdgeSampleDistance(const HevKrRefPtr<HevKrTopObject>& flangeCurve,
                                     const HevKrRefPtr<HevKrTopObject>& body);
};
