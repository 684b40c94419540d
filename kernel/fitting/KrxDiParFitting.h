// Least-squares fitting of a NURBS surface, seen as a curve family: every
// form is one control row of the surface in the V direction, and every sample
// is the V control polygon of a curve (one control point per form, all on the
// V knot vector) placed at a U parameter. The fit computes the U control
// points of every row on one common U knot vector (the family's knot vector);
// the result surface has that U knot vector, the given V knot vector and the
// fitted net (rational for dimension 4, homogeneous coordinates, weight last).
//
// Rows may also be fitted separately (FitSurface with second parameters): row
// by row with parameters blended between the samples' own and their second
// parameters, or in two row groups that share one U knot vector.
//
// The sweep mode (CreateSweepDiParFitting) fits a profile swept along a path
// instead: every V control row j follows profile control point j of a sweep
// evaluator along the sweep parameter u, matched in position and derivative
// (FitSweep), on a U knot vector refined until both are within tolerance.
//
// Only KrxDiParFitting120 is ever created, through the creation functions at
// the end of this header; it answers the type name "KrxDiParFitting".
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/fitting/KrxMonoFormFitting.h"
#include "kernel/linalg/Krx3AxesArray.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/queries/KrxEvalSweep.h"

#include <vector>

class HevKrConfig;
class KrxNurbsDiPar;
class KrxNurbsMonoForm;

class KrxDiParFitting : public KrxMonoFormFitting {
    HEVKR_DECLARE_CLASS(KrxDiParFitting, KrxMonoFormFitting)
public:
    // U knots (the family's knot vector), V knots, dimension, forms (the
    // control points along V), samples, parameters (one U value per sample)
    // and coordinates (samples x forms x dimension values), mode.
    KrxDiParFitting(const KrxKnotVector& knotsU, const KrxKnotVector& knotsV, int dimension, int forms,
                    int samples, std::vector<double> parameters, std::vector<double> coordinates, int mode);
    // The same from raw arrays (samples parameters, dimension x forms x
    // samples coordinates).
    KrxDiParFitting(const KrxKnotVector& knotsU, const KrxKnotVector& knotsV, int dimension, int forms,
                    int samples, const double* parameters, const double* coordinates, int mode);
    // Sweep mode: a member copy of the evaluator (its profile and frame
    // table must outlive the fitting), the U knot vector to start from and
    // the V knot vector (one control point per profile control point).
    KrxDiParFitting(const KrxEvalSweep& sweep, const KrxKnotVector& knotsU, const KrxKnotVector& knotsV, int mode);
    ~KrxDiParFitting() override;

    // The family's sample deviation, unchanged here.
    double PointDeviation(const KrxNurbsMonoForm& family, int sample, int& formIndex, int pass) override;

    // ---- settings
    // Second U parameters, one per sample (sample-count values are copied),
    // and the split row.
    virtual void SetSecondParameters(const double* values, int splitRow);
    // The whole vector is copied; FitSurface uses the second parameters only
    // when they number exactly the samples.
    virtual void SetSecondParameters(const std::vector<double>& values, int splitRow);
    // Smoothing of the second row group: mode 0 the fitting's own weight,
    // 1 this weight, 2 this weight and a single solve instead of the fit to
    // a tolerance.
    virtual void SetSecondGroupSmoothing(double weight, int mode);
    // Full control-point check values of the first and the second row group.
    virtual void SetGroupSkipChecks(unsigned char first, unsigned char second);
    // Flags the rows that lie on the surface; nothing in this class.
    virtual void FlagSurfaceRows();
    // Iso-curve and normal-distance checks of the sample deviation; nothing
    // in this class.
    virtual void EnableIsoCurveCheck(bool on);
    virtual void EnableNormalDistanceCheck(bool on);
    // Copies one second parameter per sample into out (nothing when the
    // second parameters do not hold one value per sample).
    virtual void GetSecondParameters(double* out) const;

    // ---- fitting
    // Sweep mode only (nothing otherwise): fits every V row to the swept
    // positions and derivatives along the sweep at the sample parameters of
    // the sweep U knot vector, inserting knots in the spans whose position
    // error exceeds the tolerance or whose relative derivative error exceeds
    // 0.5 degree (at most five fits). The stored position and tangent
    // deviations receive the largest position and relative derivative error.
    virtual void FitSweep(double tolerance);
    // Adaptive fit of the surface to the position tolerance. Without second
    // parameters (or with a single form) the family is fitted to the
    // tolerance as a whole and the answer is always true; its quality is read
    // from the deviations. With second parameters the rows are fitted row by
    // row (negative split row) or in two groups; false when an inner fit
    // fails or the samples do not suffice for the knot vector (the solution
    // may then be partly written). The more candidate parameters are a second
    // candidate set; an iso-curve tolerance of at least 0.001 scales the
    // iso-curve distance by tolerance / iso-curve tolerance.
    virtual bool FitSurface(double tolerance, const std::vector<int>* candidateSamples,
                            const std::vector<int>* sampleReductions, const std::vector<double>* candidateParameters,
                            const std::vector<int>* parameterReductions,
                            const std::vector<double>* moreCandidateParameters,
                            const std::vector<int>* moreParameterReductions, int tangentPass, int curvatureSides,
                            double angleTolerance, double curvatureTolerance, double isoCurveTolerance,
                            int knotInsertion);

    // ---- results
    // As GetResultSurface; the curvature deviation (when asked for) is the
    // stored one times 100 (-1 while not measured), and the worst curvature
    // point is written only together with it.
    virtual void GetResultSurfaceAndDeviations(HevKrRefPtr<KrxNurbsDiPar>& result, double* positionDeviation,
                                               double* tangentDeviation, double* curvatureDeviation,
                                               Krx3DPoint* worstPositionPoint, Krx3DPoint* worstTangentPoint,
                                               Krx3DPoint* worstCurvaturePoint);
    // Empties the holder and, when the solution matches the U and V knot
    // vectors, puts a new surface into it (one reference, the caller's). The
    // position deviation is the stored one, or, while none was measured (-1)
    // and a surface exists, the largest sample deviation of the surface's
    // rows. Null outputs are skipped.
    virtual void GetResultSurface(HevKrRefPtr<KrxNurbsDiPar>& result, double* positionDeviation = nullptr,
                                  double* tangentDeviation = nullptr, Krx3DPoint* worstPositionPoint = nullptr,
                                  Krx3DPoint* worstTangentPoint = nullptr);

    // ---- non-virtual
    // U parameter of a row between a sample's own and second parameter:
    // blend mode 0 linear in row / (forms - 1), 1 the second parameter after
    // the split row, other modes the own parameter.
    double BlendParameter(int row, double own, double second) const;
    void SetParameterBlendMode(int mode) { m_parameterBlendMode = mode; }
    int GetParameterBlendMode() const { return m_parameterBlendMode; }
    int GetSplitRow() const { return m_splitRow; }
    bool HasSecondParameters() const { return m_secondParametersSet != 0; }
    const KrxKnotVector& GetKnotVectorV() const { return m_knotsV; }
    double GetIsoCurveScale() const { return m_isoCurveScale; }
    bool IsIsoCurveCheckOn() const { return m_isoCurveCheck; }
    bool IsSweepMode() const { return m_sweepMode; }
    const KrxKnotVector& GetSweepKnotVectorU() const { return m_sweepKnotsU; }
    const Krx3AxesArray& GetSweepNet() const { return m_sweepNet; }
    const std::vector<unsigned char>& GetFormFlags() const { return m_formFlags; }
    // The two boundary-curve check flags of the caller (whether the first
    // and the last V row passed their control-point check): stored only.
    void SetBoundaryCurveFlags(bool first, bool second) {
        m_boundaryCurveFlags[0] = first;
        m_boundaryCurveFlags[1] = second;
    }
    bool GetBoundaryCurveFlag(int index) const { return m_boundaryCurveFlags[index == 0 ? 0 : 1]; }

protected:
    // The surface of the current solution, or null when the solution does
    // not match the knot vectors.
    HevKrRefPtr<KrxNurbsDiPar> BuildSurface() const;

    KrxKnotVector m_sweepKnotsU;
    KrxKnotVector m_knotsV;
    KrxEvalSweep m_sweep;
    bool m_sweepMode = false;
    Krx3AxesArray m_sweepNet;
    int m_secondParametersSet = 0;
    std::vector<double> m_secondParameters;
    int m_parameterBlendMode = 0;
    int m_splitRow = 0;
    bool m_isoCurveCheck = false;
    double m_isoCurveScale = 1.0;
    int m_secondGroupSmoothingMode = 0;
    double m_secondGroupSmoothingWeight = 0.5;
    unsigned char m_firstGroupSkipCheck = 1;
    unsigned char m_secondGroupSkipCheck = 1;
    bool m_boundaryCurveFlags[2] = {true, true};

private:
    bool FitRowByRow(double tolerance, const std::vector<int>* candidateSamples,
                     const std::vector<int>* sampleReductions, const std::vector<double>* candidateParameters,
                     const std::vector<int>* parameterReductions, const std::vector<double>* moreCandidateParameters,
                     const std::vector<int>* moreParameterReductions, double angleTolerance,
                     double curvatureTolerance);
    bool FitInGroups(double tolerance, const std::vector<int>* candidateSamples,
                     const std::vector<int>* sampleReductions, const std::vector<double>* candidateParameters,
                     const std::vector<int>* parameterReductions, const std::vector<double>* moreCandidateParameters,
                     const std::vector<int>* moreParameterReductions, int tangentPass, double angleTolerance,
                     double curvatureTolerance);
    // A one- or several-form fitting of rows first .. first + count - 1 of
    // every sample with the given parameters, on the current U knot vector,
    // with this object's smoothing and knot insertion settings.
    HevKrRefPtr<KrxMonoFormFitting> MakeRowFitting(int first, int count, const std::vector<double>& parameters) const;
    // Copies the inner fitting's control points into rows first .. of the
    // solution (which must hold controlPoints x forms x dimension values).
    void CopyRows(const KrxMonoFormFitting& inner, int first, int count, int controlPoints);
};

// The created version: sample deviation with the optional iso-curve and
// normal-distance checks, and the row flags of the rows on the surface.
class KrxDiParFitting120 : public KrxDiParFitting {
public:
    KrxDiParFitting120(const KrxKnotVector& knotsU, const KrxKnotVector& knotsV, int dimension, int forms,
                       int samples, std::vector<double> parameters, std::vector<double> coordinates, int mode);
    KrxDiParFitting120(const KrxKnotVector& knotsU, const KrxKnotVector& knotsV, int dimension, int forms,
                       int samples, const double* parameters, const double* coordinates, int mode);
    KrxDiParFitting120(const KrxEvalSweep& sweep, const KrxKnotVector& knotsU, const KrxKnotVector& knotsV,
                       int mode);
    ~KrxDiParFitting120() override;

    // The family's sample deviation; with the iso-curve check on (dimension
    // 3 or 4, pass 0) also the distance between the sample's V curve and
    // the surface of the current solution along that curve (to the tangent
    // plane with the normal-distance check), times the iso-curve scale.
    double PointDeviation(const KrxNurbsMonoForm& family, int sample, int& formIndex, int pass) override;
    // Flags the rows of the V knot vector that lie on the surface (both
    // boundary rows and the rows at knots of multiplicity order - 1 or more),
    // so that the family's form deviation counts only those rows.
    void FlagSurfaceRows() override;
    void EnableIsoCurveCheck(bool on) override;
    void EnableNormalDistanceCheck(bool on) override;

    bool IsNormalDistanceCheckOn() const { return m_normalDistanceCheck; }

private:
    bool m_normalDistanceCheck = false;
};

// Creation functions: the holder is cleared first and receives the new
// fitting (one reference); the mode is the configuration's first version
// number, 1 when the handle (or the pointer) is empty.
void CreateDiParFitting(HevKrRefPtr<KrxDiParFitting120>& holder, const KrxKnotVector& knotsU,
                        const KrxKnotVector& knotsV, int dimension, int forms, int samples,
                        const std::vector<double>& parameters, const std::vector<double>& coordinates,
                        const HevKrRefPtr<HevKrConfig>* config);
// The same taking over the caller's samples (no copy of a fine fit's rows).
void CreateDiParFitting(HevKrRefPtr<KrxDiParFitting120>& holder, const KrxKnotVector& knotsU,
                        const KrxKnotVector& knotsV, int dimension, int forms, int samples,
                        std::vector<double>&& parameters, std::vector<double>&& coordinates,
                        const HevKrRefPtr<HevKrConfig>* config);
void CreateSweepDiParFitting(HevKrRefPtr<KrxDiParFitting120>& holder, const KrxEvalSweep& sweep,
                             const KrxKnotVector& knotsU, const KrxKnotVector& knotsV,
                             const HevKrRefPtr<HevKrConfig>* config);
void CreateDiParFittingFromArrays(HevKrRefPtr<KrxDiParFitting120>& holder, const KrxKnotVector& knotsU,
                                  const KrxKnotVector& knotsV, int dimension, int forms, int samples,
                                  const double* parameters, const double* coordinates,
                                  const HevKrRefPtr<HevKrConfig>* config);
