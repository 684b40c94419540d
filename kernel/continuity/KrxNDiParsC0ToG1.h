// Tangent continuity along chains of NURBS surfaces. In a chain, surface i
// and surface i + 1 share the edge formed by the U-end side of i and the
// U-start side of i + 1, with the same number of control points along it. A
// run makes each flagged edge position-continuous (the common control row
// becomes one) and then tangent-continuous by moving interior control points
// with the continuity raising, pair by pair or over joined groups of
// surfaces, and reports the largest normal angle that remains.
//
// The object holds settings and results only; the geometry lives in the
// caller's surfaces, which a run changes in place. Only the revision
// KrxNDiParsC0ToG1210 is ever created (CreateNDiParsC0ToG1).
//
// Edge flags: entry i belongs to the pair (i, i + 1), in a ring entry n - 1
// to the closing pair (n - 1, 0). Negative: leave the pair alone; 0: position
// continuity only; positive: tangent continuity. A pair operation sets the
// entry to -1 when making the pair position-continuous would fold the control
// net of a surface whose net was sound before (both surfaces are then
// restored). A pair whose flag entry is missing is left alone.
//
// fixedSide of the pair operations: 0 both surfaces may move, 1 the second
// stays and the first adapts, 2 the first stays and the second adapts.
//
// Angles are radians. Pairs with different control-point counts along their
// edge are measured only: they get no position step and no tangent work.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "framework/HevKrConfig.h"
#include "kernel/primitives/Krx3DPoint.h"

#include <vector>

class KrxNurbsDiPar;
class KrxC0ToGn;

class KrxNDiParsC0ToG1 : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(KrxNDiParsC0ToG1, HevKrBaseUnknown)
public:
    KrxNDiParsC0ToG1(double targetTolerance, double skipTolerance, int minRowCount);
    ~KrxNDiParsC0ToG1() override;
    KrxNDiParsC0ToG1(const KrxNDiParsC0ToG1&) = delete;
    KrxNDiParsC0ToG1& operator=(const KrxNDiParsC0ToG1&) = delete;

    // Runs the chain on surfaces given by pointer (slot 8): chainMode 1
    // pairwise, 2 joined groups. Returns the largest remaining angle over the
    // pairs with a positive flag, -1 when none counted, for a chainMode below
    // 1 and for a chain holding a null surface (nothing changes then).
    // stopAfterFailure, pairOptions (per pair; 0 drops the inner-curvature
    // rows of the network pair improvement, missing entries count as 1) and
    // positionOnly are read by the revision 210 only. A groups run replaces
    // the surfaces at the split positions by new objects (one reference
    // each, the replaced ones released).
    virtual double Run(int chainMode, bool closed, std::vector<int>& edgeFlags,
                       std::vector<KrxNurbsDiPar*>& surfaces, bool stopAfterFailure = false,
                       const std::vector<int>* pairOptions = nullptr, bool positionOnly = false);
    // The same on surfaces held by value (slot 9); split-off parts are copied
    // into the elements. Its pairwise run of the revision 210 appends the
    // problem pairs to the problem lists.
    virtual double Run(int chainMode, bool closed, std::vector<int>& edgeFlags,
                       std::vector<KrxNurbsDiPar>& surfaces, bool stopAfterFailure = false);

    // Position step, then the tangent work on one pair; returns the normal
    // angle of the edge afterwards. gap (optional) receives the gap after the
    // position step.
    virtual double MakePairG1(int& edgeFlag, KrxNurbsDiPar& first, KrxNurbsDiPar& second, int fixedSide,
                              double* gap);
    // Position step (when edgeFlag >= 0) and the measures of the edge. False
    // when the position step had to be undone.
    virtual bool ComputeEdgeCondition(KrxNurbsDiPar& first, KrxNurbsDiPar& second, int fixedSide, double& angle,
                                      double& curvatureDifference, double& curvatureFirst,
                                      double& curvatureSecond, int edgeFlag);
    // Improves a surface across its inner lines of constant u (the former
    // edges of a joined group). True when the surface was replaced by an
    // improved version; angle receives the angle that remains.
    virtual bool IsG1(KrxNurbsDiPar& surface, const std::vector<double>& lines, double& angle, bool& noRestart);
    // Gap and normal angle across the lines (-1 and -1 for an empty list);
    // the surface is not changed.
    virtual void MeasureDeviation(const KrxNurbsDiPar& surface, const std::vector<double>& lines, double& gap,
                                  double& angle, Krx3DPoint* worstPoint);
    virtual void MeasureDeviationAlong(const KrxNurbsDiPar& surface, double u, double& gap, double& angle,
                                       Krx3DPoint* worstPoint);
    virtual void SetTolerances(double target, double skip);
    // Only the low byte counts: 256 switches the strong mode off.
    virtual void SetMode(int mode);
    virtual void SetOption(int option);
    // Problem pairs collected so far (worst points and their angles).
    virtual void GetResults(std::vector<Krx3DPoint>& points, std::vector<double>& deviations) const;
    // Angle and worst point of each pair of the last pairwise run.
    virtual void GetDeviations(std::vector<double>& deviations, std::vector<Krx3DPoint>* points) const;

    int GetRunCount() const { return runCount; }
    double GetTargetTolerance() const { return targetTolerance; }
    double GetSkipTolerance() const { return skipTolerance; }
    bool IsStrongMode() const { return strongMode; }
    bool GetShowProblems() const { return showProblems; }
    int GetMinRowCount() const { return minRowCount; }
    const HevKrRefPtr<HevKrConfig>& GetConfig() const { return config; }
    void AttachConfig(const HevKrRefPtr<HevKrConfig>& handle) { config = handle; }

protected:
    friend struct KrxNDiParsChainRuns;

    // The continuity raising and the edge measure of the pair operations go
    // through these two, so that a test can script their answers.
    virtual int RunRaising(KrxC0ToGn& engine, KrxNurbsDiPar& surface, double weightInnerNormal,
                           double weightInnerCurvature, double weightBoundaryNormal,
                           double weightBoundaryCurvature, const KrxNurbsDiPar* neighbourBeforeU,
                           const KrxNurbsDiPar* neighbourAfterU);
    virtual bool MeasurePairEdge(KrxNurbsDiPar& first, KrxNurbsDiPar& second, double& gap, double& angle,
                                 double& curvatureDifference, double* curvatureFirst, double* curvatureSecond,
                                 Krx3DPoint* worstPoint);

    // The position step: the common control row becomes one. False, with
    // both surfaces restored, when it folds a net that was sound before.
    // Nothing is done (true) for a negative flag or unequal row counts.
    bool MakePositionContinuous(KrxNurbsDiPar& first, KrxNurbsDiPar& second, int fixedSide, int edgeFlag);
    // Which side adapts (1 the first, 2 the second) when the caller left it
    // open: a flat side stays, a much longer side stays, else the more curved
    // side adapts.
    int ChooseAdaptedSide(const KrxNurbsDiPar& first, const KrxNurbsDiPar& second) const;
    // Pairs that can be worked on: same number of control points along the
    // edge and both surfaces usable.
    static bool HaveEqualEdges(const KrxNurbsDiPar& first, const KrxNurbsDiPar& second);

    int runCount = 0;
    double targetTolerance = 0.0;
    double skipTolerance = 0.0;
    bool strongMode = false;
    int minRowCount = 0;
    HevKrRefPtr<HevKrConfig> config;
    bool showProblems = false;
    std::vector<Krx3DPoint> problemPoints;
    std::vector<double> problemDeviations;
    std::vector<double> pairDeviations;
    std::vector<Krx3DPoint> pairWorstPoints;
};

class KrxNDiParsC0ToG1210 : public KrxNDiParsC0ToG1 {
    HEVKR_DECLARE_CLASS(KrxNDiParsC0ToG1210, KrxNDiParsC0ToG1)
public:
    KrxNDiParsC0ToG1210(double targetTolerance, double skipTolerance, int minRowCount);
    ~KrxNDiParsC0ToG1210() override;

    double Run(int chainMode, bool closed, std::vector<int>& edgeFlags, std::vector<KrxNurbsDiPar*>& surfaces,
               bool stopAfterFailure = false, const std::vector<int>* pairOptions = nullptr,
               bool positionOnly = false) override;
    double Run(int chainMode, bool closed, std::vector<int>& edgeFlags, std::vector<KrxNurbsDiPar>& surfaces,
               bool stopAfterFailure = false) override;
    bool IsG1(KrxNurbsDiPar& surface, const std::vector<double>& lines, double& angle, bool& noRestart) override;

    // The pair operation of this revision (slot 20). worstPoint (optional)
    // receives the point of the largest angle; option (optional) pointing to
    // 0 drops the inner-curvature rows; equaliseOrders raises the lower U
    // order of the two surfaces to the higher one before the improvement.
    virtual double MakeNetworkG1(int& edgeFlag, KrxNurbsDiPar& first, KrxNurbsDiPar& second, int fixedSide,
                                 double* gap, Krx3DPoint* worstPoint, const int* option, bool equaliseOrders);
};

// Creates a KrxNDiParsC0ToG1210 into the slot (releasing what it held) and
// attaches the configuration (which may be empty) with a reference of its
// own. Returns the slot.
HevKrRefPtr<KrxNDiParsC0ToG1>& CreateNDiParsC0ToG1(HevKrRefPtr<KrxNDiParsC0ToG1>& target,
                                                  const HevKrRefPtr<HevKrConfig>& config, double targetTolerance,
                                                  double skipTolerance, int minRowCount);
