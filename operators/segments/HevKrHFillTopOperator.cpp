// The fill operator's settings, results and life cycle.
#include "operators/segments/HevKrHFillTopOperator.h"

#include <algorithm>

// Takes only the configuration; the other settings start from the member initialisers, where the
// join tolerance is already 1000 times the tolerance (1.0 against 0.001).
HevKrHFillTopOperator::HevKrHFillTopOperator(HevKrConfig* config) : m_config(config) {}

HevKrHFillTopOperator::~HevKrHFillTopOperator() = default;

// The three lists are matched by input index, but their lengths are not compared here.
void HevKrHFillTopOperator::SetInput(const std::vector<int>& continuities,
                                     const std::vector<HevKrRefPtr<HevKrTopObject>>& inputs,
                                     const std::vector<HevKrRefPtr<HevKrTopObject>>& supports, int /*project*/) {
    m_continuities.clear();
    m_continuities.reserve(continuities.size());
    for (int c : continuities) {
        // Only the upper end is limited: orders 0, 3, -1 are stored as 0, 2, -1.
        m_continuities.push_back(std::min(c, 2));
    }
    m_inputs = inputs;
    m_supports = supports;
}

void HevKrHFillTopOperator::SetJournal(HevKrJournal* journal) { m_journal = journal; }

void HevKrHFillTopOperator::GetJournal(HevKrRefPtr<HevKrJournal>& out) const { out = m_journal; }

void HevKrHFillTopOperator::SetConfig(HevKrConfig* config) { m_config = config; }

// Overwrites the blend and join tolerances too, so SetBlendTolerance and SetJoinTolerance take
// effect only when called after this. A tolerance of 0.01 gives a join tolerance of 10.
void HevKrHFillTopOperator::SetTolerances(double tolerance, double angleTolerance, double curvatureTolerance,
                                          double fourthTolerance) {
    m_tolerance = tolerance;
    m_blendTolerance = tolerance;
    m_angleTolerance = angleTolerance;
    m_curvatureTolerance = curvatureTolerance;
    m_fourthTolerance = fourthTolerance;
    m_joinTolerance = 1000.0 * tolerance;
}

void HevKrHFillTopOperator::SetControlPointCounts(int countU, int countV) {
    m_countU = countU;
    m_countV = countV;
}

// The pair flags are stored independently: setting sides01 does not raise the flags of side 0 or
// side 1.
void HevKrHFillTopOperator::SetKnotFlags(bool side0, bool side1, bool side2, bool side3, bool sides01,
                                         bool sides23) {
    m_knotFlags[0] = side0;
    m_knotFlags[1] = side1;
    m_knotFlags[2] = side2;
    m_knotFlags[3] = side3;
    m_knotFlags[4] = sides01;
    m_knotFlags[5] = sides23;
}

void HevKrHFillTopOperator::SetPoints(const std::vector<Krx3DPoint>& points) {
    // An empty list keeps the earlier points; dropping them takes ClearPoints.
    if (points.empty()) {
        return;
    }
    // One row per point, three columns for x, y and z.
    m_interiorPoints.Resize(static_cast<int>(points.size()), 3, false);
    for (size_t i = 0; i < points.size(); ++i) {
        m_interiorPoints.SetXYZ(points[i], static_cast<int>(i));
    }
}

void HevKrHFillTopOperator::ClearPoints() { m_interiorPoints.Resize(0, 0, false); }

// Replaces both arrays together, whereas SetPoints and ClearPoints leave the directions as they
// are.
void HevKrHFillTopOperator::SetPointsAndDirections(const Krx2AxesArray& points, const Krx2AxesArray& directions) {
    m_interiorPoints = points;
    m_interiorDirections = directions;
}

// Shares the lift list with SetLiftPoints, so the later call of the two wins. A height of 2 stores
// the triple (2, 0.5, 0.5).
void HevKrHFillTopOperator::SetCenterLift(double height) {
    m_liftList = {height, 0.5, 0.5};
    m_liftCountU = 0;
    m_liftCountV = 0;
}

void HevKrHFillTopOperator::SetLiftPoints(const std::vector<double>& triples, int countU, int countV) {
    m_liftList = triples;
    m_liftCountU = countU;
    m_liftCountV = countV;
}

void HevKrHFillTopOperator::SetReferenceObjects(const std::vector<HevKrRefPtr<HevKrTopObject>>& objects) {
    m_referenceObjects = objects;
}

void HevKrHFillTopOperator::SetMeshes(const std::vector<HevKrRefPtr<KrxSTLModel>>& meshes) { m_meshes = meshes; }

// Overwrites measured results from outside; the overall position deviation and the fourth one keep
// their values. ReleaseResults discards what is set here.
void HevKrHFillTopOperator::SetDeviations(double tangent, double curvature, const std::vector<double>& position,
                                          const std::vector<double>& tangents,
                                          const std::vector<double>& curvatures) {
    m_tangentDeviation = tangent;
    m_curvatureDeviation = curvature;
    m_sidePosition = position;
    m_sideTangent = tangents;
    m_sideCurvature = curvatures;
}

void HevKrHFillTopOperator::GetResult(HevKrRefPtr<HevKrTopObject>& out) const { out = m_result; }

// Each output is optional. A value of -1 in the first three means nothing was measured, so test
// for it before comparing with a tolerance.
void HevKrHFillTopOperator::GetDeviations(double* position, double* tangent, double* curvature,
                                          double* fourth) const {
    if (position) *position = m_positionDeviation;
    if (tangent) *tangent = m_tangentDeviation;
    if (curvature) *curvature = m_curvatureDeviation;
    if (fourth) *fourth = m_fourthDeviation;
}

void HevKrHFillTopOperator::GetSpanCounts(int* spansU, int* spansV) const {
    if (spansU) *spansU = m_spansU;
    if (spansV) *spansV = m_spansV;
}

// Hands out the addresses of the member vectors, not copies: they must not outlive the operator,
// and their contents change with SetDeviations and ReleaseResults.
void HevKrHFillTopOperator::GetSideDeviations(const std::vector<double>** position, const std::vector<double>** tangent,
                                              const std::vector<double>** curvature) const {
    if (position) *position = &m_sidePosition;
    if (tangent) *tangent = &m_sideTangent;
    if (curvature) *curvature = &m_sideCurvature;
}

// Kept apart from the requested counts, so a call to SetControlPointCounts does not show here.
void HevKrHFillTopOperator::GetChosenCounts(int* countU, int* countV) const {
    if (countU) *countU = m_chosenU;
    if (countV) *countV = m_chosenV;
}

void HevKrHFillTopOperator::ReleaseResults() {
    m_result.Reset();
    m_resultSurface.Reset();
    m_status = 0;
    m_warning = 0;
    // A run reports only what it measured.
    m_positionDeviation = -1.0;
    // No real deviation is negative, so -1 stays distinct from a perfect 0.
    m_tangentDeviation = -1.0;
    m_curvatureDeviation = -1.0;
    m_sidePosition.clear();
    m_sideTangent.clear();
    m_sideCurvature.clear();
    // Corners left from an earlier patch would exclude their zones from the next angle and
    // curvature measurement.
    m_contradictedCorners.clear();
}
