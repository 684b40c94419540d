// The connection checker: how well neighbouring geometry joins. For surfaces
// it samples every edge two faces share and compares the faces there: the
// gap (G0), the angle between their normals (G1), the difference of their
// normal curvatures across the edge (G2) and the angle between the rates of
// change of those curvatures (G3). For curves it compares the two curve ends
// at every point where two curves meet. The results are drawn into the
// temporary display container (runs, combs and numeric labels in the level
// colours) and the largest value of each measure is kept for callers.
//
// The dispatcher makes it with the settings list; feature operators make it
// with the global options, choose the levels with SetLevels, run it and read
// GetMaxima.
#pragma once

#include <array>
#include <vector>

#include "analysis/computations/HevKrTopQuickAnalysis.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"

class HevKrTopBody;
class HevKrTopEdge;
class HevKrTopFace;

// What the surface check needs of one face along an edge, at one sample:
// the point of the face at the edge, the face's unit normal (with the face's
// orientation), the point's surface parameters and the normal curvature of
// the face across the edge with its derivative along the edge's arc length.
struct HevKrEdgeFaceSample {
    Krx3DPoint point;
    Krx3DVector normal;
    double u = 0.0;
    double v = 0.0;
    double curvature = 0.0;
    double slope = 0.0;
};

class HevKrTopConnectChecker : public HevKrTopQuickAnalysis {
    HEVKR_DECLARE_CLASS(HevKrTopConnectChecker, HevKrTopQuickAnalysis)

    enum Level { G0 = 0, G1 = 1, G2 = 2, G3 = 3 };

    // Feature operators' form: no switch is read; colours and tolerances
    // come from the whole global options tree. Clears the container's
    // current group.
    HevKrTopConnectChecker(const HevKrQuickObjects& inputs, const HevKrQuickObjects& references);
    // The dispatcher's form: colours, tolerances and switches from `options`
    // (none read when null).
    HevKrTopConnectChecker(const HevKrQuickObjects& inputs, const HevKrQuickObjects& references,
                           const HevKrQuickCells& givenCells, const HevKrParList* options, bool givenCellsMode);
    ~HevKrTopConnectChecker() override;

    // 1 when at least one edge or vertex pair was evaluated, else 0.
    int Run() override;

    // displayed: the maximum labels of the chosen levels; otherwise the
    // levels are measured without display.
    void SetLevels(bool g0, bool g1, bool g2, bool g3, bool displayed, bool useEdgeNeighbours);
    // Largest G0, largest G1, the absolute G2 difference at the largest G2,
    // the largest G2 (relative) and the largest G3.
    void GetMaxima(double& gap, double& angle, double& curvatureAbsolute, double& curvatureRelative,
                   double& g3Angle) const;
    double GetMinimumG1() const { return m_minG1; }

    // ---- the evaluation services (also used by the run) ----
    // One edge, every list holding one entry per sample; lists of unequal
    // length are cut to the shortest.
    void EvaluateEdgeSamples(bool combs, double scale, const std::vector<Krx3DPoint>& points1,
                             const std::vector<Krx3DPoint>& points2, const std::vector<Krx3DVector>& normals1,
                             const std::vector<Krx3DVector>& normals2, const std::vector<double>& curvatures1,
                             const std::vector<double>& curvatures2, const std::vector<double>& slopes1,
                             const std::vector<double>& slopes2);
    // One meeting point of two curves: every list exactly two entries, else
    // nothing happens. The first derivatives stand in for the normals.
    void EvaluateVertexPair(const std::vector<Krx3DPoint>& points, const std::vector<Krx3DVector>& derivatives,
                            const std::vector<double>& curvatures, const std::vector<double>& slopes);
    // Samples `face` along `edge` at the parameters: point, normal, (u, v),
    // normal curvature across the edge and its arc-length derivative. The
    // across direction is taken from `across` when it is not empty (one per
    // parameter), else computed (edge tangent x normal) and written to it.
    // False when the face or the edge has no host geometry.
    static bool SampleFaceAlongEdge(const HevKrTopEdge& edge, const HevKrTopFace& face,
                                    const std::vector<double>& parameters, std::vector<Krx3DVector>& across,
                                    std::vector<HevKrEdgeFaceSample>& samples);
    // Curvature and its derivative along arc length of a curve, from its first
    // three derivatives at a point (both 0 where the first vanishes).
    static void CurvatureAndSlope(const Krx3DVector& d1, const Krx3DVector& d2, const Krx3DVector& d3,
                                  double& curvature, double& slope);
    // The sample parameters of an edge domain: count values from t0 to t1,
    // the last exactly t1.
    static std::vector<double> SampleParameters(double t0, double t1, int count);

    // Bodies of `body`'s shared edges near the edge cell (19 interior
    // samples all within the maximum gap) are appended to `found`.
    void CollectEdgesNear(const HevKrTopBody& body, const HevKrTopCell* cell, HevKrQuickCells& found) const;

    // ---- settings as read (for the callers and tests) ----
    int GetSampleCount() const { return m_samples; }
    double GetTolerance(int level) const { return m_tolerance[level]; }
    double GetWarningLevel() const { return m_warningLevel; }
    bool GetWarningSwitch() const { return m_warningSwitch; }
    int GetColor(int level) const { return m_colors[level]; }
    int GetLightColor(int level) const { return m_lightColors[level]; }
    double GetMaximumGap() const { return m_maximumGap; }
    double GetCombScale() const { return m_combScale; }
    bool GetShowCombs() const { return m_showCombs; }
    bool GetShowValues() const { return m_showValues; }
    int GetValueOption() const { return m_valueOption; }
    bool IsLevelMeasured(int level) const { return m_measured[level]; }
    bool HasMarker(int level) const { return m_marker[level]; }
    bool HasMaximumLabel(int level) const { return m_maxLabel[level]; }
    bool HasEverySampleLabel(int level) const { return m_everyLabel[level]; }
    bool HasGreenLabel(int level) const { return m_greenLabel[level]; }
    bool IsAbsoluteCurvature() const { return m_absolute; }
    double GetCurvatureNullValue() const { return m_curvatureNull; }
    const HevKrQuickCells& GetGivenCells() const { return m_givenCells; }
    bool GetCheckGivenCells() const { return m_checkGiven; }
    const Krx3DPoint& GetAnchor(int level) const { return m_anchors[level]; }

    // Pass flags, set by the run; a direct caller of the evaluation services
    // may set them to draw as a given pass would.
    void SetPass(bool firstPass, bool warningPass) {
        m_firstPass = firstPass;
        m_warningPass = warningPass;
    }
    void ResetMaxima();

private:
    void InitialValues();
    void ReadColorsAndTolerances(const HevKrParList* options);
    void ReadSwitches(const HevKrParList* options);

    // The cells of the inputs (and, with `withReferences`, the neighbouring
    // cells of the references) as single-cell bodies, then joined.
    void CollectCells(const HevKrQuickObjects& inputs, bool withReferences, std::vector<HevKrRefPtr<HevKrTopBody>>& curves,
                      std::vector<HevKrRefPtr<HevKrTopBody>>& faces);
    // Joins the bodies across gaps up to `gap` (a single body is its own
    // join); empty when the join gives nothing. The collection then examines the bodies the cells came
    // from (faces) or the single-cell bodies together (curves).
    static std::vector<HevKrRefPtr<HevKrTopBody>> Join(const std::vector<HevKrRefPtr<HevKrTopBody>>& bodies,
                                                        double gap);
    void CheckGivenCells(double gap, const HevKrQuickObjects& inputs, const HevKrQuickCells& given,
                         HevKrQuickCells& edges, std::vector<HevKrRefPtr<HevKrTopBody>>& joinedFaces);

    // What one edge or meeting point gives the evaluation services; sampled
    // once per examined body and then drawn by every pass.
    struct EdgeSamples {
        std::vector<Krx3DPoint> p1, p2;
        std::vector<Krx3DVector> n1, n2;
        std::vector<double> k1, k2, s1, s2;
    };
    struct VertexSamples {
        std::vector<Krx3DPoint> points;
        std::vector<Krx3DVector> derivatives;
        std::vector<double> curvatures, slopes;
    };
    void SampleEdges(const std::vector<HevKrRefPtr<HevKrTopBody>>& bodies, const HevKrQuickCells& edgeList,
                     bool widen, std::vector<EdgeSamples>& out) const;
    void SampleVertices(const std::vector<HevKrRefPtr<HevKrTopBody>>& bodies, std::vector<VertexSamples>& out) const;
    void DrawMaximumLabels();

    double PassTolerance(int level) const;
    int PassColor(int level) const;
    // Value and colour of a label for a level whose value is `value` with
    // the G2 companion `companion`; false when nothing is to be shown.
    bool LabelFor(int level, double value, double companion, double& shown, int& color) const;
    void Measure(const Krx3DPoint& p1, const Krx3DPoint& p2, const Krx3DVector& n1, const Krx3DVector& n2, double k1,
                 double k2, double s1, double s2, std::array<double, 4>& values, double& companion) const;
    void Record(const std::array<double, 4>& values, double companion, const Krx3DPoint& at);

    HevKrQuickCells m_givenCells;
    std::vector<HevKrRefPtr<HevKrTopBody>> m_curveCells;
    std::vector<HevKrRefPtr<HevKrTopBody>> m_faceCells;
    HevKrQuickObjects m_references;
    int m_samples = 45;
    std::array<double, 4> m_tolerance{};
    double m_curvatureNull = 1e-6;
    bool m_absolute = false;
    int m_g2Digits = 4;
    double m_g2Factor = 100.0;
    double m_maximumGap = 0.5;
    double m_combScale = 100.0;
    std::array<double, 4> m_max{};
    double m_minG1 = 1e30;
    double m_g2AbsoluteAtMax = 0.0;
    bool m_firstPass = false;
    bool m_warningPass = false;
    bool m_warningSwitch = false;
    double m_warningLevel = 0.0;
    std::array<int, 4> m_colors{};
    std::array<int, 4> m_lightColors{};
    bool m_showCombs = false;
    bool m_showValues = false;
    int m_valueOption = 0;
    std::array<bool, 4> m_marker{};
    std::array<bool, 4> m_measured{};
    std::array<bool, 4> m_maxLabel{};
    std::array<bool, 4> m_everyLabel{};
    std::array<bool, 4> m_greenLabel{};
    std::array<bool, 4> m_callerLevels{};
    bool m_checkGiven = false;
    bool m_givenMode = false;
    bool m_autoScale = false;
    bool m_useEdgeNeighbours = true;
    std::array<double, 4> m_autoTargets{{50.0, 0.7, 2.0, 0.7}};
    std::array<Krx3DPoint, 4> m_anchors{};
};
