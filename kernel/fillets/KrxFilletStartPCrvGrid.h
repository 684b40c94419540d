// Start grid of a fillet side that is a held curve (a curve on a surface):
// the curve sampled at its knots with points, oriented surface normals and
// unit tangents, and the places where its parameter-space curve crosses the
// boundary of its surface's domain. The held-curve fillets start tracing at
// the curve's ends and at these crossings; the grid proposes the matching
// point on the other side: on another held curve (FindPartnerSample) or, for
// a node of the partner surface grid on a face boundary, the best refined
// sample (FindEdgeStart).
#pragma once

#include <vector>

#include "kernel/fillets/KrxFilletStartGrid.h"

class KrxKnotVector;
class KrxNurbsPCurve;

class KrxFilletStartPCrvGrid : public KrxFilletStartGrid {
    HEVKR_DECLARE_CLASS(KrxFilletStartPCrvGrid, KrxFilletStartGrid)

public:
    // sign < 0: the surface normals are used reversed. Builds the grid. The
    // curve is not owned.
    KrxFilletStartPCrvGrid(KrxNurbsPCurve* curve, int sign);
    ~KrxFilletStartPCrvGrid() override;

    // Length of the polyline through the curve points at the start, the
    // thirds and the end of its domain.
    double GetCharacteristicSize() const override;
    // Samples and boundary crossings; once (a built grid does nothing).
    void Build() override;

    void SetPartnerAsSecond(KrxFilletStartSurfGrid* grid) {
        m_partner = grid;
        m_isFirstSide = true;
    }
    void SetPartnerAsFirst(KrxFilletStartSurfGrid* grid) {
        m_partner = grid;
        m_isFirstSide = false;
    }
    // Project the partner's normals into the plane normal to the curve's
    // tangent.
    void SetTangentPlaneProjection(bool on) { m_tangentPlaneProjection = on; }

    int GetCrossingCount() const { return m_crossingCount; }
    double GetCrossingParameter(int k) const { return m_crossingParameters[static_cast<std::size_t>(k)]; }
    // 1 u start, 2 u end, 3 v start, 4 v end.
    int GetCrossingBoundary(int k) const { return m_crossingBoundaries[static_cast<std::size_t>(k)]; }
    void GetCrossing(int k, double* point, double* normal, double* tangent) const;

    int GetSampleCount() const { return static_cast<int>(m_sampleParameters.size()); }
    double GetSampleParameter(int i) const { return m_sampleParameters[static_cast<std::size_t>(i)]; }
    void GetSample(int i, double* point, double* normal, double* tangent) const;

    // The sample whose normal line passes closest to the normal line of
    // (point, unit normal) with the ball in front of both points: its
    // parameter t and the distances d1 along the given normal and d2 along
    // the sample's normal to the closest points of the two lines. False when
    // no sample qualifies.
    bool FindPartnerSample(const double* point, const double* normal, double* result) const;
    // For the partner's node (row, column) moving along direction (0 u,
    // 1 v): the best three samples by their least-squares ball, each refined
    // with the node; the first side's parameter then the second side's. False
    // without a partner or when no sample qualifies. Raises HevKrException
    // when a sample's normal equals the node's.
    bool FindEdgeStart(int row, int column, int direction, double* parameters);
    // One bounded Newton step of sample i and the partner's node together;
    // the residual, and the two refined parameters (first side's first).
    double RefineSampleNode(int i, int row, int column, int direction, double* parameters);
    // Point, normal and (with the projection) tangent of sample i with their
    // derivatives by the curve parameter from the neighbouring samples, and
    // the previous, own and next parameters that bound a step from it.
    struct SampleData {
        double P[3], Pt[3], N[3], Nt[3], T[3], Tt[3];
        double previous, own, next;
    };
    void GetSampleDerivatives(int i, SampleData& data) const;

    // The knots of the vector with the middles of its first and last span
    // (the thirds of the domain with fewer than three knots), resampled
    // evenly to `minimum` values when fewer; returns the count.
    static int MakeKnotSampleParameters(const KrxKnotVector& knots, std::vector<double>& out, int minimum);

private:
    // Point, oriented normal and unit tangent at t (side 1).
    void EvaluateFrame(double t, double* point, double* normal, double* tangent) const;

    KrxNurbsPCurve* m_curve;
    std::vector<double> m_samplePoints;
    std::vector<double> m_sampleNormals;
    std::vector<double> m_sampleTangents;
    std::vector<double> m_crossingPoints;
    std::vector<double> m_crossingNormals;
    std::vector<double> m_crossingTangents;
    std::vector<double> m_sampleParameters;
    std::vector<double> m_crossingParameters;
    bool m_reversed;
    bool m_tangentPlaneProjection = false;
    bool m_built = false;
    std::vector<int> m_crossingBoundaries;
    int m_crossingCount = 0;
    bool m_isFirstSide = false;
    KrxFilletStartSurfGrid* m_partner = nullptr;
};

// Where the parameter-space curve of a curve on a surface crosses the
// straight segment through the rows of `points` (x, y pairs, the first row
// its start, the last its end): rows (curve parameter, distance from the
// segment start) into `results`, by increasing distance. True when there
// is at least one; false for a segment of no length.
bool IntersectParameterCurveWithSegment(const KrxNurbsPCurve& curve, const std::vector<double>& points,
                                        std::vector<double>& results);
