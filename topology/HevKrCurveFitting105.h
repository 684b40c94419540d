// The curve-fitting geometry operator: a framework curve becomes one kernel
// NURBS curve by a least-squares fit with the input's end derivatives as end
// conditions, optionally measured against the input.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "framework/HevKrConfig.h"
#include "kernel/primitives/Krx3DVector.h"

#include <vector>

class HevKrCurve;
class KrxKnotVector;
class KrxNurbsMonoForm;

class HevKrBaseGeoOperator : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrBaseGeoOperator, HevKrBaseUnknown)
    // A new configuration (1, 1).
    HevKrBaseGeoOperator();
    // References the given configuration (may be null).
    explicit HevKrBaseGeoOperator(HevKrConfig* config);
    ~HevKrBaseGeoOperator() override;

    virtual bool Run() = 0;

    const HevKrRefPtr<HevKrConfig>& GetConfig() const { return m_config; }
    void SetConfig(HevKrConfig* config) { m_config = config; }

protected:
    HevKrRefPtr<HevKrConfig> m_config;
};

class HevKrCurveFitting : public HevKrBaseGeoOperator {
    HEVKR_DECLARE_CLASS(HevKrCurveFitting, HevKrBaseGeoOperator)
    explicit HevKrCurveFitting(HevKrCurve* input);
    ~HevKrCurveFitting() override;

    void SetTolerance(double tolerance);
    // Sets orderSet; the order is stored only when it lies in [4, 16].
    void SetOrder(int order);
    void SetKnotVector(const KrxKnotVector& knots);
    void SetDirection(const Krx3DVector& direction);
    void SetSmoothing(double weight, int modeA, int modeB);
    // The result (shared), or emptied when there is none.
    void GetResult(HevKrRefPtr<KrxNurbsMonoForm>& out) const;

    // Samples the input: the fit's knot vector, the sample parameters and
    // the points (3 per parameter). False without an input or a usable
    // domain.
    bool SampleCurve(KrxKnotVector& fitKnots, std::vector<double>& parameters, std::vector<double>& points);
    // The inner knots of the given knot vector mapped onto the input's
    // domain (knotParameters is rebuilt, not appended to).
    void PrepareKnotParameters();

    bool GetToleranceSet() const { return m_toleranceSet; }
    bool GetOrderSet() const { return m_orderSet; }
    bool GetKnotVectorGiven() const { return m_knotVectorGiven; }
    bool GetDirectionSet() const { return m_directionSet; }
    double GetTolerance() const { return m_tolerance; }
    int GetOrder() const { return m_order; }
    const Krx3DVector& GetDirection() const { return m_direction; }
    const std::vector<double>& GetKnotParameters() const { return m_knotParameters; }
    // The order and the knot vector the last sampling chose.
    int GetFitOrder() const { return m_fitOrder; }
    // The end derivatives the last run gave to the fitter (6 values).
    const std::vector<double>& GetEndConditions() const { return m_endConditions; }

    // Plain settings and results.
    bool checkDeviation = false;
    double deviation = 1e30;
    int controlPointCheck = 0;
    int minimumSamples = 0;

protected:
    HevKrRefPtr<HevKrCurve> m_input;
    HevKrRefPtr<KrxKnotVector> m_knotVector;
    HevKrRefPtr<KrxNurbsMonoForm> m_result;
    bool m_toleranceSet = false;
    bool m_orderSet = false;
    bool m_knotVectorGiven = false;
    bool m_directionSet = false;
    Krx3DVector m_direction;
    double m_tolerance = 0.001;
    int m_order = 4;
    double m_smoothingWeight = 0.0;
    int m_smoothingModeA = 0;
    int m_smoothingModeB = 4;
    std::vector<double> m_knotParameters;
    int m_fitOrder = 0;
    std::vector<double> m_endConditions;
};

class HevKrCurveFitting105 : public HevKrCurveFitting {
    HEVKR_DECLARE_CLASS(HevKrCurveFitting105, HevKrCurveFitting)
    explicit HevKrCurveFitting105(HevKrCurve* input) : HevKrCurveFitting(input) {}
    ~HevKrCurveFitting105() override = default;

    // True when a result curve was made (without a tolerance: true).
    bool Run() override;
};

// A fitting operator over the curve (its reference added) with the given
// configuration (may be null) in place of the default; one reference.
HevKrCurveFitting105* CreateCurveFitting(HevKrConfig* config, HevKrCurve* input);
