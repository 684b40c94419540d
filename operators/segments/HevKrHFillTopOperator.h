// The four-sided fill: closes a hole bounded by four boundary pieces with one
// surface patch of a chosen continuity per side.
//
// The caller hands it boundary pieces (each a body whose wires hold one or
// more edges), an optional support face per piece and a continuity order per
// piece (0 position, 1 tangent, 2 curvature). A run joins the pieces into
// four side wires that chain head to tail into a closed loop, fills the loop
// with a four-sided blend patch whose control-point counts it chooses,
// optionally pulls the patch towards interior points (lift points, reference
// objects, scan meshes), turns the patch into a body, measures how well it
// meets its boundaries along each side and reports a status code.
//
// Status codes (returned by Run and kept by the operator):
//   0  patch built
//   2  the boundary pieces do not join into one chain (no meshes given), the
//      four side wires do not chain into a closed loop, or fewer than four
//      side wires could be built; no result
//   3  patch built; the blend reported its first kind of out-of-tolerance
//      result (the patch is kept)
//   4  patch built; the blend reported its second kind of out-of-tolerance
//      result (the patch is kept)
//   5  there are not four inputs and corner detection did not give four
//      sides; no result
//   8  the boundary pieces do not join into one chain and meshes are given;
//      no result
//   9  no acceptable patch: every blend compute failed, the patch failed the
//      control-point check, or the compute with interior points failed; no
//      result
// Warning codes: 0 none; 1 the control-polygon check failed in a direction
// under check; 2, 3, 4 the blend did not take over the boundary knots of the
// first pair of opposite sides, the second pair, or both; 5 (with status 9)
// a control-point count outside 1..64 that is not searched: nothing was
// computed.
//
// Every status other than 0, 3 and 4 leaves the result null. Inputs and
// settings persist between runs; every run replaces all results.
#pragma once

#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "framework/HevKrConfig.h"
#include "kernel/blends/Krx4SideBlendSpanPolynomials.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/linalg/Krx2AxesArray.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/queries/KrxSTLModel.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopObject.h"

class Krx4SideBlend;

// One edge of one input, rebuilt by every run.
struct HevKrHFillEdgeInfo {
    // Side the corner detection gave the edge (-1 until assigned).
    int sideIndex = -1;
    // Continuity order of the edge's input.
    int continuity = 0;
    // Index of the input the edge belongs to.
    int inputIndex = -1;
    HevKrRefPtr<HevKrTopObject> edge;
    // Support of the edge's input (may be null).
    HevKrRefPtr<HevKrTopObject> support;
    // The edge cut back to the stretch between its neighbours (relimit mode).
    HevKrRefPtr<HevKrTopObject> relimitedEdge;
    // The input the edge came from (kept when the loop order renumbers the
    // sides).
    int input = -1;
};

class HevKrHFillTopOperator : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrHFillTopOperator, HevKrBaseUnknown)

public:
    explicit HevKrHFillTopOperator(HevKrConfig* config);
    ~HevKrHFillTopOperator() override;
    HevKrHFillTopOperator(const HevKrHFillTopOperator&) = delete;
    HevKrHFillTopOperator& operator=(const HevKrHFillTopOperator&) = delete;

    // ---- configuration ----
    // Copies the continuities (values above 2 become 2), the inputs and the
    // supports; the last argument is not read here (the revision reads it).
    virtual void SetInput(const std::vector<int>& continuities, const std::vector<HevKrRefPtr<HevKrTopObject>>& inputs,
                          const std::vector<HevKrRefPtr<HevKrTopObject>>& supports, int project);
    // Stores the journal (null clears).
    void SetJournal(HevKrJournal* journal);
    void GetJournal(HevKrRefPtr<HevKrJournal>& out) const;
    void SetConfig(HevKrConfig* config);
    HevKrConfig* GetConfig() const { return m_config.Get(); }
    // Tolerance and blend tolerance = tolerance, the angle, curvature and
    // fourth tolerances, and the join tolerance = 1000 * tolerance.
    void SetTolerances(double tolerance, double angleTolerance, double curvatureTolerance, double fourthTolerance);
    void SetBlendTolerance(double value) { m_blendTolerance = value; }
    void SetSmoothingFactor(double value) { m_smoothingFactor = value; }
    void SetControlPointCounts(int countU, int countV);
    // One flag per side 0 to 3, then one for sides 0 and 1 together and one
    // for sides 2 and 3 together.
    void SetKnotFlags(bool side0, bool side1, bool side2, bool side3, bool sides01, bool sides23);
    // When not empty, the interior points become exactly these points.
    void SetPoints(const std::vector<Krx3DPoint>& points);
    // Interior points resized to 0 rows and 0 columns.
    void ClearPoints();
    void SetPointsAndDirections(const Krx2AxesArray& points, const Krx2AxesArray& directions);
    // Lift list = the single triple (height, 0.5, 0.5); lift counts 0.
    void SetCenterLift(double height);
    void SetLiftPoints(const std::vector<double>& triples, int countU, int countV);
    void SetReferenceObjects(const std::vector<HevKrRefPtr<HevKrTopObject>>& objects);
    // The fill holds a reference on every mesh (for the whole run and until
    // the meshes are set again or the operator goes).
    void SetMeshes(const std::vector<HevKrRefPtr<KrxSTLModel>>& meshes);
    // 1 check the U direction, 2 the V direction, 3 both, other values none.
    void SetControlPolygonCheck(int mode) { m_controlPolygonCheck = mode; }
    void SetDeviations(double tangent, double curvature, const std::vector<double>& position,
                       const std::vector<double>& tangents, const std::vector<double>& curvatures);
    void SetSearch(bool searchU, bool searchV) {
        m_searchU = searchU;
        m_searchV = searchV;
    }
    void SetSmoothingGuard(bool value) { m_smoothingGuard = value; }

    // ---- run and results ----
    // The whole fill; returns the status (table above).
    int Run();
    // The result body (with a reference), null when none.
    void GetResult(HevKrRefPtr<HevKrTopObject>& out) const;
    int GetStatus() const { return m_status; }
    int GetWarning() const { return m_warning; }
    static constexpr int kCountsOutOfReach = 5;
    void GetDeviations(double* position, double* tangent, double* curvature, double* fourth) const;
    void GetSpanCounts(int* spansU, int* spansV) const;
    void GetSideDeviations(const std::vector<double>** position, const std::vector<double>** tangent,
                           const std::vector<double>** curvature) const;
    double GetPointDeviation() const { return m_pointDeviation; }
    double GetPointNormalDeviation() const { return m_pointNormalDeviation; }
    void GetChosenCounts(int* countU, int* countV) const;
    // The patch before the interior points were applied (null before a run
    // and after a failed one).
    KrxNurbsDiPar* GetResultSurface() const { return m_resultSurface.Get(); }
    const Krx2AxesArray& GetInteriorPoints() const { return m_interiorPoints; }
    const std::vector<double>& GetLiftList() const { return m_liftList; }
    double GetJoinTolerance() const { return m_joinTolerance; }
    double GetMinimumPointDistance() const { return m_minimumPointDistance; }
    const std::vector<HevKrRefPtr<HevKrTopObject>>& GetInputs() const { return m_inputs; }
    const std::vector<HevKrRefPtr<HevKrTopObject>>& GetSupports() const { return m_supports; }
    const std::vector<int>& GetContinuities() const { return m_continuities; }
    const std::vector<HevKrRefPtr<KrxSTLModel>>& GetMeshes() const { return m_meshes; }
    // Copies the relimited boundaries and the supports out; true when the
    // edges of the relimited boundaries chain into one sequence of more than
    // two edges whose joints are all smooth except exactly two corners.
    bool HasTwoCorners(std::vector<HevKrRefPtr<HevKrTopObject>>& boundaries,
                       std::vector<HevKrRefPtr<HevKrTopObject>>& supports) const;

    // ---- boundary and loop ----
    // Rebuilds the record list from the inputs (lowering the join tolerance
    // on long open edges; relimits in relimit mode).
    void CollectEdgeInfo(std::vector<HevKrHFillEdgeInfo>& records);
    // True when the effective edges assemble into one piece.
    bool IsBoundaryJoinable(int mode);
    // Number of sides (0 to 4) that corner detection gave edges.
    int FindCornerSides(std::vector<HevKrHFillEdgeInfo>& records);
    // The four side wires and their continuities; returns the number of side
    // wires (4 on success, 0 when the loop ordering failed).
    int BuildSideWires(bool byInput, std::vector<HevKrHFillEdgeInfo>& records,
                       std::vector<HevKrRefPtr<KrxWire>>& wires, std::vector<int>& continuities);
    // Orders the wires head to tail into a closed loop (reversing where
    // needed); on failure the status becomes 2 and count 0.
    void GetWires(std::vector<HevKrHFillEdgeInfo>& records, std::vector<HevKrRefPtr<KrxWire>>& wires,
                  std::vector<int>& continuities, int& count, bool byInput);
    // Cuts each input back to the stretch between its neighbours.
    void RelimitInputs(std::vector<HevKrHFillEdgeInfo>& records);
    // One body per record holding a copy of its effective edge.
    void CollectEdges(std::vector<HevKrRefPtr<HevKrTopBody>>& bodies, const std::vector<HevKrHFillEdgeInfo>& records);
    // The effective edge of a record (the relimited one in relimit mode).
    HevKrTopObject* EffectiveEdge(const HevKrHFillEdgeInfo& record) const;
    // The edge's kernel curve and its curve on a face (as the edge's
    // GetKernelCurve and GetPCurve give them), made once per run: the side
    // wires and the measurement read the same curves instead of each
    // turning the edge into a kernel curve again. Read-only: callers copy
    // before changing one. Null where the edge gives none.
    HevKrRefPtr<KrxCurve> EdgeKernelCurve(HevKrTopEdge* edge);
    HevKrRefPtr<KrxCurve> EdgePCurve(HevKrTopEdge* edge);

    // ---- interior points and continuity check ----
    void AddLiftPoints();
    void CollectReferencePoints(const std::vector<HevKrHFillEdgeInfo>& records);
    // Samples the face's mesh vertices and appends those farther than
    // minimumDistance from the boundary body.
    void CollectFacePoints(HevKrTopObject* face, HevKrTopObject* boundary, double meshTolerance,
                           double minimumDistance, double edgeLength, std::vector<Krx3DPoint>& points);
    // Measures every side of the result against its input (the relimited
    // boundary in relimit mode) and its support: per side the largest
    // distance between the side's edges and the result's border (the
    // edges' points from the result, and with the blend that built it the
    // blend's border figure of the side), the largest angle in radians between the result's and the
    // support's normals, and the largest curvature difference across the
    // side, |k1 - k2| / (sqrt(k1^2 + k2^2) s + 1) of the two normal
    // curvatures with normals oriented alike (s the fourth tolerance, the
    // blend's tolerance scale; against the curvature tolerance). Each edge
    // is sampled densely and the largest values refined; angle and
    // curvature leave out the zone of a corner whose supports contradict
    // each other. The maxima go to maxPosition, maxTangent, maxCurvature.
    // asBuilt (optional): the surface the result's face was made of, measured
    // in its place (a clamped patch, which the face holds as it is) instead
    // of converting the face's surface back.
    void MeasureSideContinuity(const std::vector<HevKrHFillEdgeInfo>& records, HevKrTopObject* result,
                               double& maxTangent, double& maxCurvature, std::vector<double>& position,
                               std::vector<double>& tangent, std::vector<double>& curvature,
                               double* maxPosition = nullptr, const double* blendBorder = nullptr,
                               KrxNurbsDiPar* asBuilt = nullptr);
    void RemeasureContinuity(HevKrTopObject* result);

    // ---- members of the interface that callers write directly ----
    // Gap allowed when joining and chaining boundary pieces.
    double joinTolerance() const { return m_joinTolerance; }
    void SetJoinTolerance(double value) { m_joinTolerance = value; }
    bool relimitMode = false;
    bool bezierConversion = false;
    bool sidesByInput = true;

    // Sampling settings of the reference objects.
    double faceSamplingTolerance = 0.2;
    double faceSamplingEdgeLength = -1.0;
    int edgeSamples = 10;

protected:
    void ReleaseResults();
    // CollectFacePoints against a boundary of several bodies.
    void SampleFace(HevKrTopObject* face, const std::vector<HevKrRefPtr<HevKrTopBody>>& boundary, double meshTolerance,
                    double minimumDistance, double edgeLength, std::vector<Krx3DPoint>& points);
    // The count search; returns the compute result taken over.
    int SearchControlPointCounts(Krx4SideBlend& blend, HevKrRefPtr<KrxNurbsDiPar>& working, int& outCode);
    void RecordJournal(const std::vector<HevKrHFillEdgeInfo>& records);

    std::vector<int> m_continuities;
    std::vector<HevKrRefPtr<HevKrTopObject>> m_inputs;
    std::vector<HevKrRefPtr<HevKrTopObject>> m_relimitedBoundaries;
    std::vector<HevKrRefPtr<HevKrTopObject>> m_supports;
    std::vector<HevKrRefPtr<KrxSTLModel>> m_meshes;
    double m_blendTolerance = 0.001;
    double m_tolerance = 0.001;
    double m_angleTolerance = 0.1;
    double m_curvatureTolerance = 0.1;
    double m_fourthTolerance = 0.1;
    double m_joinTolerance = 1.0;
    // -1: the last run measured nothing.
    double m_positionDeviation = -1.0;
    double m_tangentDeviation = -1.0;
    double m_curvatureDeviation = -1.0;
    // Corners of the last patch whose supports contradict each other, and
    // the fraction of a side's length off them that is not measured for
    // angle and curvature.
    std::vector<Krx3DPoint> m_contradictedCorners;
    // The blend's border figure per blend side for the patch taken (the
    // count search computes several).
    double m_blendBorder[4] = {0.0, 0.0, 0.0, 0.0};
    // The blend's borders of the patch taken, as its measurement held them
    // (per blend side; no curve where it held none): the patch is measured
    // along them again.
    Krx4SideBlendHeldBorder m_blendBorderCurves[4];
    void TakeBlendBorder(Krx4SideBlend& blend);
    double m_fourthDeviation = 0.0;
    int m_spansU = 0;
    int m_spansV = 0;
    std::vector<double> m_sidePosition;
    std::vector<double> m_sideTangent;
    std::vector<double> m_sideCurvature;
    double m_pointDeviation = 0.0;
    double m_pointNormalDeviation = 0.0;
    double m_smoothingFactor = 1.0;
    bool m_knotFlags[6] = {false, false, false, false, false, false};
    int m_countU = 6;
    int m_countV = 6;
    int m_liftCountU = 0;
    int m_liftCountV = 0;
    std::vector<double> m_liftList;
    Krx2AxesArray m_interiorPoints;
    Krx2AxesArray m_interiorDirections;
    std::vector<HevKrRefPtr<HevKrTopObject>> m_referenceObjects;
    double m_minimumPointDistance = 1.0;
    HevKrRefPtr<KrxNurbsDiPar> m_resultSurface;
    HevKrRefPtr<HevKrTopObject> m_result;
    HevKrRefPtr<HevKrJournal> m_journal;
    HevKrRefPtr<HevKrConfig> m_config;
    int m_status = 0;
    int m_warning = 0;
    int m_controlPolygonCheck = 3;
    bool m_smoothingGuard = false;
    bool m_searchU = false;
    bool m_searchV = false;
    int m_chosenU = 6;
    int m_chosenV = 6;
    std::vector<HevKrHFillEdgeInfo> m_records;
    // The curves EdgeKernelCurve and EdgePCurve made in this run, by edge
    // (the edge held, so that no other edge takes its place). Emptied when
    // a run or a measurement starts: an edge changed between runs is
    // converted anew.
    struct EdgeCurves {
        HevKrRefPtr<HevKrTopEdge> edge;
        HevKrRefPtr<KrxCurve> kernel, pcurve;
        bool haveKernel = false, havePCurve = false;
    };
    std::vector<EdgeCurves> m_edgeCurves;
    EdgeCurves& EdgeCurvesOf(HevKrTopEdge* edge);
};
