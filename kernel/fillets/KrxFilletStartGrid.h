// Start values for the fillet solvers. Each side of a fillet gets a grid of
// surface points and oriented normals; the grids of a fillet are partners.
// A search takes a node of one grid on a face boundary, scores every node of
// the partner grid by how well the two points and normals fit a rolling
// ball, refines the best three by a bounded Newton step and returns the best
// refined start.
//
// Sizes along a law read the law at the spine parameter of each candidate
// (the spine sampled into a polyline for a fast nearest-parameter search).
// This kernel builds grids on their own arrays; the surface's shared grid
// cache is not provided.
#pragma once

#include <vector>

#include "framework/HevKrBaseUnknown.h"

class KrxNurbsDiPar;
class KrxNurbsBlendLaw;
class KrxWire;

class KrxFilletStartGrid : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(KrxFilletStartGrid, HevKrBaseUnknown)

public:
    virtual void SetUseSurfaceGridCache(bool /*on*/) {}
    virtual void GetNodePointNormal(int /*row*/, int /*column*/, double* /*point*/, double* /*normal*/) const {}
    virtual double GetNodeSpineParameter(int /*row*/, int /*column*/) { return 0.0; }
    virtual double GetRowParameter(int /*row*/) const { return 0.0; }
    virtual double GetColumnParameter(int /*column*/) const { return 0.0; }
    // Point and normal of a node with their derivatives along direction 0
    // (u, rows) or 1 (v, columns) by finite differences over the
    // neighbours, the spine parameter with its derivative (0 here), and
    // the previous, node and next parameters of that direction.
    virtual void GetNodeDerivatives(int /*row*/, int /*column*/, int /*direction*/, double* /*point*/,
                                    double* /*pointDerivative*/, double* /*normal*/, double* /*normalDerivative*/,
                                    double* /*spine*/, double* /*spineDerivative*/, double* /*previous*/,
                                    double* /*node*/, double* /*next*/) {}
    virtual void ReservedHook14() {}
    virtual double GetCharacteristicSize() const { return 1.0; }
    virtual void Build() {}

protected:
    // The hold-point fit of a node (P, N) to the partner's point and normal:
    // the gap d and the normal difference n, each first side minus second
    // (the node is the first side when firstSide), and the f with d - f n
    // the gap left once the equal radius is taken off. HevKrException for
    // normals that coincide.
    static double HoldPointOffset(bool firstSide, const double* P, const double* N, const double* point,
                                  const double* normal, double* d, double* n);
    // Puts a scored candidate among the kept best three, lowest score first
    // (on a tie the one kept earlier stays ahead); with three kept, one that
    // does not beat the third is left out.
    template <class Candidate>
    static void KeepBestThree(Candidate* best, int& kept, const Candidate& candidate) {
        if (kept == 3 && !(candidate.score < best[2].score)) {
            return;
        }
        int at = kept < 3 ? kept : 2;
        while (at > 0 && best[at - 1].score > candidate.score) {
            if (at < 3) {
                best[at] = best[at - 1];
            }
            --at;
        }
        best[at] = candidate;
        if (kept < 3) {
            ++kept;
        }
    }
};

class KrxFilletStartSurfGrid : public KrxFilletStartGrid {
public:
    // sign < 0: the surface's normals are used reversed.
    KrxFilletStartSurfGrid(KrxNurbsDiPar* surface, int sign);

    void GetNodePointNormal(int row, int column, double* point, double* normal) const override;
    double GetRowParameter(int row) const override;
    double GetColumnParameter(int column) const override;
    double GetNodeSpineParameter(int row, int column) override;
    void GetNodeDerivatives(int row, int column, int direction, double* point, double* pointDerivative,
                            double* normal, double* normalDerivative, double* spine, double* spineDerivative,
                            double* previous, double* node, double* next) override;
    double GetCharacteristicSize() const override;
    void Build() override;

    void ComputeExtents();
    void SetChord(double chord);
    void SetRadius(double radius);
    // Size along the law (not owned; values one per basis function).
    void SetVariableChord(KrxNurbsBlendLaw* law, const double* values);
    void SetVariableRadius(KrxNurbsBlendLaw* law, const double* values);
    // The spine (not owned) whose parameter is the law's.
    void SetSpine(KrxWire* spine);
    void SetSpinePlaneProjection(bool on) { m_spinePlaneProjection = on; }
    // Samples the spine into a polyline and stores the spine parameter of
    // every node.
    void ComputeNodeSpineParameters();
    // Spine parameter nearest to the point on the spine polyline.
    double GetSpineParameterOfPoint(const double* point) const;
    // Spine parameter of the start the last FindEdgeStart returned.
    double GetBestSpineParameter() const { return m_bestSpineParameter; }
    void SetPartnerAsSecond(KrxFilletStartSurfGrid* grid);
    void SetPartnerAsFirst(KrxFilletStartSurfGrid* grid);
    int GetRowCount() const { return static_cast<int>(m_rows.size()); }
    int GetColumnCount() const { return static_cast<int>(m_columns.size()); }
    double GetUExtent() const { return m_uExtent; }
    double GetVExtent() const { return m_vExtent; }
    bool IsBuilt() const { return m_built; }

    // Start for the partner's node (row, column), which lies on a face
    // boundary and moves only along it (along v when alongV): the three
    // free parameters, this grid's side's first when it is the first side.
    bool FindEdgeStart(int row, int column, bool alongV, double* parameters);

    // Start (u, v) on this grid's surface for a section through a point of a
    // held curve (point, oriented unit normal, unit tangent of the curve):
    // the best three nodes by their least-squares ball, each refined with
    // one bounded Newton step; the smallest residual wins. False when no
    // node lies in front of the point. Raises HevKrException when a node's
    // normal equals the held normal. Leaves the grid not variable.
    bool FindHoldPointStart(const double* point, const double* normal, const double* tangent, double* uv);
    // The refinement of one node against the held point; the residual.
    double RefineHoldPointNode(int row, int column, const double* point, const double* normal,
                               const double* tangent, double* uv);

    // Parameters spaced evenly from the first to the last distinct knot:
    // density + controlPoints / 3 + 4 of them.
    static std::vector<double> MakeUniformGridParameters(double first, double last, int controlPoints,
                                                         int density);
    // Weights of the derivative at a node from its neighbours at offsets a
    // (previous) and b (next): exact for quadratics.
    static void FiniteDifferenceWeights(double a, double b, double* wPrev, double* wNext);
    // 2 x 2 system [c1 c2] x = y with x1 in [a, b], x2 in [c, d].
    static void SolveBoundedPair(const double* c1, const double* c2, double a, double b, double c, double d,
                                 const double* y, double* x, double* unclamped);
    // min |y - x a - z b| with x in [a0, a1], z in [b0, b1] (3-D columns).
    static void SolveBoundedLeastSquaresPair(const double* a, double a0, double a1, const double* b, double b0,
                                             double b1, const double* y, double* x, double* z);
    // [c1 c2 c3] delta = y with delta in the three boxes (low, high pairs);
    // false when the system was rank deficient.
    static bool SolveBoundedTriple(const double* c1, const double* c2, const double* c3, const double* boxes,
                                   const double* y, double* delta);

private:
    // Refines a node of this grid against the partner's node; returns the
    // residual and writes the three parameters and the spine estimate (0
    // for a constant size).
    double RefineNodePair(int row, int column, int partnerRow, int partnerColumn, bool partnerAlongV,
                          double* parameters, double* spineEstimate);
    // Point, normal and their derivative at a node along a direction, with
    // the direction's parameters.
    struct NodeData {
        double P[3], Px[3], N[3], Nx[3];
        double s, sx;
        double previous, node, next;
    };
    // Size of the law at s and its slope.
    void LawValue(double s, double* value, double* slope) const;
    void NodeAlong(int row, int column, int direction, NodeData& d);

    KrxNurbsDiPar* m_surface;
    std::vector<double> m_points;
    std::vector<double> m_normals;
    std::vector<double> m_rows;
    std::vector<double> m_columns;
    bool m_reversed;
    bool m_variable = false;
    bool m_chordMode = false;
    bool m_radiusMode = false;
    double m_chord = 0.0;
    double m_radius = 0.0;
    bool m_built = false;
    bool m_isFirstSide = false;
    KrxFilletStartSurfGrid* m_partner = nullptr;
    double m_uExtent = 0.0;
    double m_vExtent = 0.0;
    KrxWire* m_spine = nullptr;
    KrxNurbsBlendLaw* m_law = nullptr;
    std::vector<double> m_radiusValues;
    std::vector<double> m_chordValues;
    bool m_spineParametersStale = true;
    std::vector<double> m_nodeSpineParameters;
    double m_bestSpineParameter = 0.0;
    bool m_spinePlaneProjection = false;
    double m_spineLength = 0.0;
    std::vector<double> m_spinePolyline;  // (n + 1) x 3
    int m_spineSegments = 0;
};
