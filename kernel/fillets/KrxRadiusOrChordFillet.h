// Rolling-ball fillet between two NURBS surfaces: every cross-section is a
// circular arc tangent to both, of a constant radius or of a constant chord
// (the distance of the two contacts). The computation finds every place
// where the fillet enters or leaves the supports (boundary solutions),
// traces from one of them until the trace leaves the supports, records the
// boundaries it crosses, discards the solutions it explained, and repeats
// until none is left. Each trace is one result segment.
//
// Segment components: u1, v1, u2, v2, P1, P2, C (13), then the radius for a
// constant chord (14). Along a law: u1, v1, u2, v2, w (the law and spine
// parameter), P1, P2, C, then the radius (15), or the chord and the radius
// (16).
#pragma once

#include <limits>
#include <memory>
#include <vector>

#include "kernel/fillets/KrxGeoFillet.h"

class KrxFilletStartSurfGrid;

class KrxRadiusOrChordFillet : public KrxGeoFillet {
    HEVKR_DECLARE_CLASS(KrxRadiusOrChordFillet, KrxGeoFillet)

public:
    KrxRadiusOrChordFillet();
    ~KrxRadiusOrChordFillet() override;

    void SetFirstSurface(KrxNurbsDiPar* surface, int side) override;
    void SetSecondSurface(KrxNurbsDiPar* surface, int side) override;
    void SetUseSpine(bool on) override;
    void SetRadius(double radius) override;
    void SetChord(double chord) override;
    void SetSpine(KrxWire* spine, int mode) override;
    void SetVariableRadius(KrxNurbsBlendLaw* law, const std::vector<double>& values) override;
    void SetVariableRadius(KrxNurbsBlendLaw* law, double start, double end) override;
    void SetVariableChord(KrxNurbsBlendLaw* law, const std::vector<double>& values) override;
    void SetVariableChord(KrxNurbsBlendLaw* law, double start, double end) override;
    void SetTolerance(double tolerance) override { m_tolerance = tolerance; }
    void SetOption(bool on) override { m_option = on; }
    void SetDomainExtension(double factor) override { m_domainExtension = factor; }
    bool Compute() override;

    void EvaluateFirstContact(double t, double* uv, double* d1, double* d2) override;
    void EvaluateSecondContact(double t, double* uv, double* d1, double* d2) override;
    void EvaluateFirstRail(double t, double* p, double* d1, double* d2) override;
    void EvaluateSecondRail(double t, double* p, double* d1, double* d2) override;
    void EvaluateCenter(double t, double* c, double* d1) override;
    double GetChord(double t) override;
    double GetRadius(double t) override;
    bool IsVariable() const override { return m_variable; }
    double GetSpineParameter(double t) override;
    bool FindSpineParameter(double w, double* t) override;

    // Trace step and step budget from the smaller bounding-box diagonal of
    // the supports: step sqrt(d) below 100, else 10; budget d / step + 1.
    static void ComputeStepAndBudget(double diagonal, double* step, int* budget);
    // Rules of the boundary solutions on a support edge: two solutions whose
    // contact mid points lie closer than 0.001 are one; a solution counts
    // only when its free edge parameter lies strictly inside the edge's
    // range widened by the tolerance.
    static bool IsSameBoundarySolution(const double* mid1, const double* mid2);
    // Whether two boundary codes (1 to 8) are the two ends of one parameter
    // of one support: the sides of its seam where the support is closed.
    static bool AreOppositeBoundaries(int code1, int code2);
    static bool IsInsideEdgeRange(double parameter, double low, double high, double tolerance);
    // Whether the boundary solutions are searched from every grid node on
    // every boundary (on), or from a few nodes along each boundary and the
    // nodes between those that reach different sections (off, the
    // default; both find the same solutions).
    void SetExhaustiveBoundaryStarts(bool on) { m_exhaustiveBoundaryStarts = on; }
    // Whether a boundary no section of the radius can reach is left out of
    // that search (on, the default): at a constant radius, where a box of
    // the boundary lies farther than the ball's diameter (and the solve's
    // tolerance) from a box of all the other support gives, extension
    // included, no start on it can solve to a section, and its starts are
    // not solved. Off, every start is solved; both find the same solutions.
    void SetBoundaryReachCheck(bool on) { m_boundaryReachCheck = on; }
    // Boundaries the last Compute found out of reach (of the eight).
    int GetBoundariesOutOfReach() const { return m_boundariesOutOfReach; }
    // Number of boundary solutions of the last Compute (before tracing).
    int GetBoundarySolutionCount() const { return m_boundarySolutionCount; }
    // The traced sections must leave their ball clear of both supports: a
    // section whose ball centre lies closer than the radius minus this
    // tolerance to either support ends the trace there (the default is the
    // fillet's tolerance; a negative value checks nothing).
    void SetClearanceTolerance(double tolerance) { m_clearanceTolerance = tolerance; }
    // Sections the last Compute refused because their ball reached into a
    // support.
    int GetClearanceRefusalCount() const { return m_clearanceRefusals; }
    // Whether Compute cuts the loops of the centre path out of its traces
    // (see CutTraceLoops; off by default: the fillet stages built on the
    // traces do not rely on it yet).
    void SetLoopCutting(bool on) { m_cutLoops = on; }
    // Whether each cut loop's joining span is filled with the sections of
    // the ball standing at the loop's crossing, swept about its centre from
    // the section of the first pass to that of the second, each contact on
    // its support (off by default: the span then only joins the two passes).
    void SetLoopFanning(bool on) { m_fanLoops = on; }
    // Loops of the centre path the last Compute cut out of its traces.
    int GetLoopCutCount() const { return m_loopsCut; }

private:
    struct Solution {
        double x[5];  // u1, v1, u2, v2, then the law parameter
        int code;
        double p1[3], p2[3];
    };
    void FindBoundarySolutions(const double* b1, const double* b2, std::vector<Solution>& out);
    // A law has its spine and positive values for every basis function.
    bool LawIsUsable() const;
    // Samples of the segment whose law parameter agrees with the spine
    // parameter of the rails' middle.
    bool FollowsSpine(KrxInterpol& table);

    KrxNurbsDiPar* m_first = nullptr;
    KrxNurbsDiPar* m_second = nullptr;
    KrxWire* m_spine = nullptr;
    KrxNurbsBlendLaw* m_law = nullptr;
    bool m_firstNegative = false;
    bool m_secondNegative = false;
    bool m_useSpine = false;
    bool m_option = true;
    double m_tolerance = 1e-4;
    std::unique_ptr<KrxFilletStartSurfGrid> m_firstGrid;
    std::unique_ptr<KrxFilletStartSurfGrid> m_secondGrid;
    bool m_variable = false;
    bool m_chordMode = false;
    bool m_radiusMode = false;
    double m_chord = 0.0;
    double m_radius = 0.0;
    double m_domainExtension = 1.0;
    std::vector<double> m_radiusValues;
    std::vector<double> m_chordValues;
    int m_spineMode = 0;
    int m_boundarySolutionCount = 0;
    // Unset (NaN): the fillet's tolerance.
    double m_clearanceTolerance = std::numeric_limits<double>::quiet_NaN();
    int m_clearanceRefusals = 0;
    int m_loopsCut = 0;
    bool m_cutLoops = false;
    bool m_fanLoops = false;
    bool m_exhaustiveBoundaryStarts = false;
    bool m_boundaryReachCheck = true;
    int m_boundariesOutOfReach = 0;
};
