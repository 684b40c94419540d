// Surface fairing: moves the free control points of a working copy of a
// surface so that its control net becomes regular (and, on request, so that
// boundary normals and curvature keep those of the input) while the surface
// stays close to the input, in weighted sparse least-squares passes, until
// the largest distance of the input's sample points from the result is
// within the tolerance or the passes stop improving.
//
// Types: 0, 1, 2 keep the outer 1, 2 or 3 rings of control points fixed
// (position; position and tangent planes; position, tangent planes and
// curvature along the boundary); 10, 11, 12 first fair the four boundary
// curves with the curve fairing and rebuild the net from them (Coons
// blending), then keep only the outer ring fixed; 11 and 12 add boundary
// normal (and curvature) equations against the input from the second pass.
//
// Row kinds of the system and their weights: 1 point fidelity 1/sqrt(S_1),
// 10 regularity h/sqrt(S_10), 4 and 5 boundary continuity B/sqrt(S_k),
// where S_k is the sum of the squared row norms of kind k; a kind with
// S_k = 0 gets weight 0. h starts at the tolerance (types 0..2) or at the
// curve fairing's reached weight (types 10..12); from pass 2 on it is
// quartered after a pass that left the tolerance, and from pass 3 on B is
// divided by 10 likewise.
#pragma once

#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "kernel/linalg/Krx3AxesArray.h"
#include "kernel/linalg/KrxSparseMatrix.h"
#include "kernel/primitives/Krx3DPoint.h"

class KrxNurbsDiPar;
class KrxNurbsMonoForm;

class KrxSmoothSurf : public HevKrBaseUnknown {
public:
    // Result codes of Smooth.
    enum Result {
        kWithinTolerance = 0,      // smoothed; every sample within the tolerance
        kAboveTolerance = 1,       // smoothed as far as the passes went; the deviation exceeds the tolerance
        kUnknownType = 2,          // the working surface is a plain copy of the reference
        kTooFewControlPoints = 3,  // the working surface is a plain copy of the reference
        kInvalidInput = 4,         // null, non-three-dimensional or non-finite input: nothing changed
        kBoundaryFailed = 5,       // boundary-curve fairing or edge mapping failed: the surface as it was then
        kSolveFailed = 6           // a pass produced no finite correction: the net of the pass before
    };
    static constexpr int kMaxPasses = 9;

    KrxSmoothSurf();
    ~KrxSmoothSurf() override;
    KrxSmoothSurf(const KrxSmoothSurf&) = delete;
    KrxSmoothSurf& operator=(const KrxSmoothSurf&) = delete;

    // Fairs `reference` into `working` (which the caller owns; it receives a
    // copy of the reference first). curveMode, targetOrder and continuity are
    // passed to the boundary-curve fairing of types 10..12. Returns a Result;
    // the deviation and its point are readable afterwards (-1 when nothing
    // was measured).
    int Smooth(const KrxNurbsDiPar* reference, KrxNurbsDiPar* working, double tolerance, int curveMode,
               int targetOrder, int continuity, int type);

    double GetDeviation() const { return m_deviation; }
    const Krx3DPoint& GetDeviationPoint() const { return m_deviationPoint; }
    // Passes run by the last Smooth and the deviation measured after each.
    int GetPassCount() const { return static_cast<int>(m_passDeviations.size()); }
    const std::vector<double>& GetPassDeviations() const { return m_passDeviations; }
    // Sample grid of the last Smooth: (u, v) on the working surface and the
    // reference's points.
    const Krx3AxesArray& GetSampleParameters() const { return m_sampleParameters; }
    const Krx3AxesArray& GetSamplePoints() const { return m_samplePoints; }

    // weights[r] for rows 0 .. rowCount - 1 by kind: 1 -> 1/sqrt(S_1),
    // 10, 12, 20 -> h/sqrt(S_k), 15 -> 0.1 h/sqrt(S_k), 4, 5 -> B/sqrt(S_k),
    // others 0; 0 for a kind whose S_k is 0.
    static void ComputeRowWeights(const KrxSparseMatrix& matrix, const std::vector<int>& rowKinds, int rowCount,
                                  double h, double B, std::vector<double>& weights);

private:
    void SampleReference(const KrxNurbsDiPar* reference);
    // Largest distance of the interior samples from the working surface;
    // stores the foot-point parameters back into the grid.
    double MeasureDeviation();
    void SetColumnMask(int rings);
    // Boundary-curve fairing and rebuild of the working surface; h out.
    bool FairBoundaryCurves(double tolerance, int curveMode, int targetOrder, int continuity, int type, double& h);

    KrxSparseMatrix m_matrix;
    std::vector<double> m_rightHandSide;
    std::vector<double> m_rowWeights;
    std::vector<double> m_solution;
    std::vector<double> m_samplesU;
    std::vector<double> m_samplesV;
    std::vector<int> m_columnMask;
    std::vector<int> m_rowKinds;
    Krx3AxesArray m_sampleParameters;
    Krx3AxesArray m_samplePoints;
    KrxNurbsDiPar* m_working = nullptr;
    double m_deviation = 0.0;
    Krx3DPoint m_deviationPoint;
    std::vector<double> m_passDeviations;
};
