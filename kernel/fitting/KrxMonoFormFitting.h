// Linear least-squares fitting of a curve family: several forms that share one
// knot vector, fitted together to sampled points.
//
// Sample layout: one parameter per sample (non-decreasing); coordinates sample
// by sample, then form by form, then coordinate by coordinate, so coordinate k
// of form f at sample i sits at (i * forms + f) * dimension + k. The solution
// is laid out like the result family's control values: control point, form,
// coordinate. Dimension 4 means homogeneous coordinates and a rational result.
//
// Optional extras: first-derivative conditions at given parameters, a strong
// row weight for chosen samples (by default the first and the last, which are
// interpolated exactly when they lie on the ends of the knot domain), smoothing
// rows on the control points, and tangent-direction and curvature conditions at
// both ends of the first and the last form (three-dimensional families).
//
// Callers construct the object, configure it, call Solve (or FitToTolerance)
// and read the family with GetResult. Every solve rebuilds the banded system
// from the current fields; a failed solve keeps the previous solution.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/primitives/Krx3DPoint.h"

#include <vector>

class KrxNurbsMonoForm;
class KrxNormalProjOnCrv;
class Krx3DVector;

class KrxMonoFormFitting : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(KrxMonoFormFitting, HevKrBaseUnknown)
public:
    // Knot vector (copied), dimension, forms, samples, parameters (one per
    // sample) and coordinates (samples x forms x dimension values), mode
    // (stored only). Vectors shorter than the sample count asks for limit the
    // samples the solve uses.
    KrxMonoFormFitting(const KrxKnotVector& knots, int dimension, int forms, int samples,
                       std::vector<double> parameters, std::vector<double> coordinates, int mode);
    // The same from raw arrays, with derivativeCount first-derivative
    // conditions: their parameters (derivativeCount values) and the required
    // derivatives of every form (derivativeCount x forms x dimension values).
    // With a count of 0 the two condition arrays are not read.
    KrxMonoFormFitting(const KrxKnotVector& knots, int dimension, int forms, int samples,
                       const double* parameters, const double* coordinates, int derivativeCount,
                       const double* derivativeParameters, const double* derivativeVectors, int mode);
    ~KrxMonoFormFitting() override;

    KrxMonoFormFitting(const KrxMonoFormFitting&) = delete;
    KrxMonoFormFitting& operator=(const KrxMonoFormFitting&) = delete;

    // ---- settings
    // Stores max(0, weight), the stored-weights flag (1: alternating binomial
    // weights, 0: divided differences of the knot vector) and the number of
    // control points one smoothing row spans; returns the stored weight.
    virtual double SetSmoothing(double weight, int storedWeights, int count);
    // A result that fails the control-point check is re-fitted with a larger
    // smoothing weight up to the limit (fit to a tolerance).
    virtual void SetSmoothingLimit(int on, double limit);
    virtual void SetFixedIndices(int count, const int* indices);
    // Row weight of the derivative conditions.
    virtual void SetWeight(double weight);
    virtual void SetFormFlags(const std::vector<unsigned char>& flags);
    virtual void SetParameterCorrectionMode(int mode);
    virtual void SetTangentDataCorrection(int on);
    virtual void SetContinuitySides(int sides);
    virtual void SetDeviationForms(int forms);
    virtual void SetKnotInsertionOptions(int schedule, int candidateMode);
    virtual void SetSmoothingDecay(unsigned char on, double factor);
    virtual void SetKnotInsertionMode(int mode);
    virtual void SetSkipCheck(unsigned char fullCheck);
    // Copies the sample parameters (sample-count values) to out.
    virtual void GetParameters(double* out) const;

    // ---- fitting
    // Builds the banded least-squares system over the control points of the
    // knot vector and solves it for all forms and coordinates. False when no
    // row was added, the system is singular, the samples are not sorted by
    // parameter, the result is not finite, or end conditions were asked for
    // that cannot be met (no interpolated end samples, not three-dimensional);
    // the previous solution is then kept.
    virtual bool Solve();
    // Fit to a tolerance with knot insertion: solves, measures every sample
    // (position pass 0, then the optional tangent passes 1 to 3 and curvature
    // passes 4 to 6 on the boundary forms), inserts knots in the worst spans
    // and repeats until the tolerances are met, keeping the best result seen.
    // Candidate samples and parameters (with their multiplicity reductions)
    // are preferred knot positions. True when a fitted family exists at the
    // end; the object then holds its knot vector and solution.
    virtual bool FitToTolerance(double tolerance, const std::vector<int>* candidateSamples,
                                const std::vector<int>* sampleReductions,
                                const std::vector<double>* candidateParameters,
                                const std::vector<int>* parameterReductions, int tangentPass,
                                int curvatureSides, double angleTolerance, double curvatureTolerance,
                                int spanLimit, bool knotInsertion);
    // Empties the holder and, when the solution matches the current knot
    // vector, puts a new family into it (rational exactly for dimension 4).
    // The position deviation is the stored one, or, while none was measured
    // (-1) and a family exists, the largest sample deviation of the family.
    // Null outputs are skipped.
    virtual void GetResult(HevKrRefPtr<KrxNurbsMonoForm>& result, double* positionDeviation = nullptr,
                           double* tangentDeviation = nullptr, Krx3DPoint* worstPositionPoint = nullptr,
                           Krx3DPoint* worstTangentPoint = nullptr);
    virtual KrxKnotVector& GetKnotVector();
    virtual void SetKnotVector(const KrxKnotVector& knots);

    // ---- boundary targets and end conditions
    // Per-sample target normals (perSample x samples x 3 values) and target
    // values (perSample x samples values); the first of a sample's entries
    // belongs to the start side, the last to the end side.
    virtual void SetEndTangents(int perSample, int samples, const double* values);
    virtual void SetEndScalars(int perSample, int samples, const double* values);
    // Tangent directions (dimension values each) at the start and the end of
    // the first form; a null argument leaves that side unchanged.
    virtual void SetEndCondition1(const double* start, const double* end);
    // Start direction then end direction in one array of 2 x dimension values.
    virtual void SetEndCondition1(const double* directions);
    // Curvature normal directions (null leaves that side's normal unchanged)
    // and curvature values (always stored) at both ends of the first form.
    virtual void SetEndCondition2(const double* startNormal, double startCurvature, const double* endNormal,
                                  double endCurvature);
    // Start normal then end normal (2 x dimension values); start curvature
    // then end curvature.
    virtual void SetEndCondition2(const double* normals, const double* curvatures);
    // The same for the last form.
    virtual void SetEndCondition3(const double* start, const double* end);
    virtual void SetEndCondition3(const double* directions);
    virtual void SetEndCondition4(const double* startNormal, double startCurvature, const double* endNormal,
                                  double endCurvature);
    virtual void SetEndCondition4(const double* normals, const double* curvatures);

    // ---- measures and helpers
    // Ordering test of the samples along the first (and last) form: fits a
    // one-span curve through the form's points and projects them onto it.
    // firstIndex / lastIndex receive the first and last sample of the run
    // that goes forward, outOfOrder the samples in between that fall back.
    // True when every sample is in order. Without a curve projection (or for
    // a fit that fails) the indices stay -1 and the answer is false.
    virtual bool CheckPointOrder(int& firstIndex, int& lastIndex, std::vector<int>& outOfOrder);
    // Cumulative chord lengths of the first form's sample points mapped onto
    // the knot domain (left unchanged when their span is 0.001 or less); with
    // assign they also replace the parameters. Nothing is written without
    // samples.
    virtual void ComputeChordLengthParameters(std::vector<double>& out, bool assign);
    // Deviation of one sample from a fitted family. Pass 0: the largest
    // distance of the forms chosen by the deviation-forms setting at the
    // sample's parameter (formIndex receives the worst form), lowered to the
    // normal distance from the boundary curves when they exist. Passes 1 to
    // 3: angle between the target and the fitted boundary tangent planes;
    // 4 to 6: boundary curvature difference. May correct the sample's
    // parameter (parameter correction) and, in tangent passes, its
    // second-row data (tangent data correction). -1 when nothing was
    // measured or the index lies outside the samples.
    virtual double PointDeviation(const KrxNurbsMonoForm& family, int sample, int& formIndex, int pass);
    // Clamps the smoothing count to the order and computes the stored
    // weights or the divided-difference scale.
    virtual void PrepareSmoothing();
    // One smoothing row over control points j .. j + count - 1: 1 and its
    // coefficients, or 0 when no row exists for j.
    virtual int GetSmoothingWeights(int j, std::vector<double>& out);
    // Target normal (side 1 start, 2 end) of a sample: 1 and the vector, or 0
    // (out unchanged) when none is stored.
    virtual int GetEndTangent(int side, int sample, Krx3DVector& out) const;
    virtual int GetEndScalar(int side, int sample, double& out) const;

    // ---- non-virtual
    // Extracts the boundary rows of the family that the continuity measures
    // of a pass need (forms 0, 1, 2 for the start side, last, last - 1,
    // last - 2 for the end side); rows not needed are emptied. Nothing
    // happens for continuity sides 0.
    void SetBoundaryCurves(int continuitySides, int pass, int tangentPass, int curvatureSides,
                           const KrxNurbsMonoForm& family);
    double GetPositionDeviation() const { return m_positionDeviation; }
    double GetTangentDeviation() const { return m_tangentDeviation; }
    const Krx3DPoint& GetWorstPositionPoint() const { return m_worstPositionPoint; }
    const Krx3DPoint& GetWorstTangentPoint() const { return m_worstTangentPoint; }
    const Krx3DPoint& GetWorstCurvaturePoint() const { return m_worstCurvaturePoint; }
    // On: empties the fixed indices and fits one unweighted row per sample
    // (closed families on knot vectors with an unclamped start). Off: clears
    // the flag.
    void SetInterpolation(unsigned char on);
    std::vector<double>& GetParameterVector() { return m_parameters; }
    const std::vector<double>& GetSolution() const { return m_solution; }
    int GetDimension() const { return m_dimension; }
    int GetNumberOfForms() const { return m_formCount; }
    int GetNumberOfSamples() const { return m_sampleCount; }
    int GetMode() const { return m_mode; }
    double GetSmoothingWeight() const { return m_smoothingWeight; }
    int GetSmoothingCount() const { return m_smoothingCount; }
    double GetSmoothingScale() const { return m_smoothingScale; }
    const std::vector<int>& GetFixedIndices() const { return m_fixedIndices; }
    double GetCurvatureDeviation() const { return m_curvatureDeviation; }
    // Ordering check of a short run of samples (three or four): false when
    // CheckPointOrder finds samples that fall back, with the number of
    // samples before the forward run (to leave out at the start), the number
    // of samples up to its end (to keep from the start) and the samples that
    // fall back. True, with the counts 0 and the sample count, for other
    // sample counts, for samples in order and when the test cannot decide.
    bool ComputeInitialParameters(int& leaveOutAtStart, int& keepFromStart, std::vector<int>& outOfOrder);
    // Parametrisation flag of the surface fitting: stored, read by callers.
    void SetParametrisationMode(bool on) { m_parametrisationFlag = on; }
    bool GetParametrisationMode() const { return m_parametrisationFlag; }
    // Report mode of the fit (1: the caller reads the fit's deviations back
    // sample by sample); stored, read by callers.
    void SetReportMode(int mode) { m_reportMode = mode; }
    int GetReportMode() const { return m_reportMode; }
    // Multiplicity of a knot inserted at a candidate sample: rule 0 order - 1
    // (the fit may kink there), 1 order - 2, 2 (the default) order - 4, one
    // more where the deviation is high, other rules 1.
    void SetCandidateMultiplicityRule(int rule) { m_candidateMultiplicityRule = rule; }
    int GetCandidateMultiplicityRule() const { return m_candidateMultiplicityRule; }

protected:
    // For the surface fitting: an order-4 Bezier knot vector on [0, 1], no
    // samples; the subclass sets the rest.
    explicit KrxMonoFormFitting(int mode);

    // Samples the solve can use: limited by the parameter and coordinate
    // arrays actually held.
    int UsableSampleCount() const;
    bool HasTangentConditions() const;
    bool HasCurvatureConditions() const;

    int m_candidateMultiplicityRule = 2;
    int m_mode = 0;
    int m_dimension = 3;
    int m_formCount = 1;
    int m_sampleCount = 0;
    std::vector<double> m_coordinates;
    std::vector<double> m_parameters;
    KrxKnotVector m_knots;
    int m_derivativeCount = 0;
    std::vector<double> m_derivativeVectors;
    std::vector<double> m_derivativeParameters;
    double m_smoothingWeight = 0.0;
    int m_smoothingCount = 4;
    int m_storedWeightsFlag = 0;
    double m_smoothingScale = 0.0;
    std::vector<double> m_storedWeights;
    int m_candidateKnotMode = 0;
    int m_smoothingLimitSwitch = 0;
    double m_smoothingLimit = 50.0;
    int m_fixedCount = 0;
    std::vector<int> m_fixedIndices;
    double m_fixedWeight = 1000.0;
    double m_derivativeWeight = 1.0;
    std::vector<double> m_solution;
    int m_boundaryVectorsPerSample = 0;
    std::vector<double> m_boundaryVectors;
    int m_boundaryValuesPerSample = 0;
    std::vector<double> m_boundaryValues;
    std::vector<double> m_firstStartTangent;
    std::vector<double> m_firstEndTangent;
    std::vector<double> m_lastStartTangent;
    std::vector<double> m_lastEndTangent;
    std::vector<double> m_firstStartNormal;
    std::vector<double> m_firstEndNormal;
    double m_firstStartCurvature = 0.0;
    double m_firstEndCurvature = 0.0;
    std::vector<double> m_lastStartNormal;
    std::vector<double> m_lastEndNormal;
    double m_lastStartCurvature = 0.0;
    double m_lastEndCurvature = 0.0;
    int m_continuityRule = 1;
    int m_knotInsertionMode = 0;
    int m_closedFormCount = 0;
    unsigned char m_smoothingDecay = 1;
    double m_smoothingDecayFactor = 0.9;
    int m_continuitySides = 3;
    int m_deviationForms = 3;
    int m_knotInsertionSchedule = 2;
    // Single-form curves taken from forms 0, 1, 2 and last, last - 1,
    // last - 2 of the latest fitted family; owned (one reference each).
    KrxNurbsMonoForm* m_boundaryCurves[6] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    // Foot projectors onto the start and the end boundary curve (slots 0
    // and 3), made on first use and kept while those curves are: every
    // sample of a measure pass projects onto the same two curves, so their
    // sampling is done once; owned (one reference each).
    KrxNormalProjOnCrv* m_boundaryProjectors[2] = {nullptr, nullptr};
    double m_positionDeviation = -1.0;
    double m_tangentDeviation = -1.0;
    double m_curvatureDeviation = -1.0;
    Krx3DPoint m_worstPositionPoint;
    Krx3DPoint m_worstTangentPoint;
    Krx3DPoint m_worstCurvaturePoint;
    unsigned char m_interpolation = 0;
    int m_parameterCorrectionMode = 0;
    int m_tangentDataCorrection = 0;
    int m_correctionSide = 0;
    std::vector<double> m_startFootParameters;
    std::vector<double> m_endFootParameters;
    double m_largestStartDeviation = 0.0;
    double m_largestEndDeviation = 0.0;
    std::vector<unsigned char> m_formFlags;
    unsigned char m_fullControlPointCheck = 1;
    bool m_parametrisationFlag = false;
    int m_reportMode = 0;

private:
    void SetDefaultFixedIndices();
    void ReleaseBoundaryCurves();
    // Cartesian point of one form of a sample (weight divided out for
    // homogeneous samples).
    Krx3DPoint SamplePoint(int sample, int form) const;
    // Makes the object hold the family's knot vector and control values.
    void AdoptFamily(const KrxNurbsMonoForm& family);
    // Largest deviation of a pass over all samples without corrections;
    // worstSample / worstForm receive where it was found.
    double MeasureOnly(const KrxNurbsMonoForm& family, int pass, int& worstSample, int& worstForm);
    // Assembly of the interpolation rows (one per sample, wrapping columns).
    bool AssembleInterpolationRows(int samples, std::vector<int>& starts, std::vector<double>& band,
                                   std::vector<double>& rhs) const;
};

// Test of the first and the last form's control polygon (control point, form,
// coordinate layout): false, with outIndex the control point, as soon as a leg
// points against the leg before it (negative dot product); true and -1 else.
bool CheckControlPolygonLegs(const double* controlValues, int dimension, int forms, int controlPoints,
                             int& outIndex);
