// The handle of a wire: an ordered chain of edges (a face loop, the boundary
// of an open surface, a chain of curves held by a body) that can be
// evaluated as one parametrised curve. One wire parameter runs over the
// edges one after the other; at a joint a side flag decides which edge
// answers.
//
// The handle asks its wire implementation for the edges and their senses
// and keeps the parametrisation itself: a knot vector joined from the edges'
// curves' knot vectors, and the break parameters where one edge hands over
// to the next. Both are built lazily and kept until new breaks are set.
#pragma once

#include "topology/HevKrTopObject.h"

#include <vector>

class HevKrTopBody;
class HevKrTopEdge;
class HevKrTopWireImpl;
class Krx3DPoint;
class Krx3DVector;
class KrxKnotVector;
class KrxWire;

class HevKrTopWire : public HevKrTopDomain {
    HEVKR_DECLARE_CLASS(HevKrTopWire, HevKrTopDomain)
public:
    // No implementation, everything empty.
    HevKrTopWire();
    // Over the implementation (a reference is added); edges loaded lazily.
    explicit HevKrTopWire(HevKrTopWireImpl* impl);
    // Over the implementation, with a copy of the given edges (references
    // added) taken as loaded.
    HevKrTopWire(HevKrTopWireImpl* impl, const std::vector<HevKrRefPtr<HevKrTopEdge>>& edges);
    ~HevKrTopWire() override;

    // ---- virtual operations added, in this order ----
    // Point and derivatives (each output optional, at least the curve's
    // dimension long) at wire parameter t. At a joint the side flag set
    // selects the edge that ends there, clear the edge that starts there.
    // Nothing is written outside the wire's range (NaN included).
    virtual void EvaluateSided(double t, bool side, double* point, double* first, double* second,
                               double* third);
    // EvaluateSided with the side flag set.
    virtual void Evaluate(double t, double* point, double* first, double* second, double* third);

    // ---- non-virtual ----
    void LoadEdges();
    void BuildParametrisation();
    // The list becomes a copy of the edges (its former entries released).
    void GetEdges(std::vector<HevKrRefPtr<HevKrTopEdge>>& edges);
    void GetEdgesAndSenses(std::vector<HevKrRefPtr<HevKrTopEdge>>& edges, std::vector<int>& senses);
    // Sets the body, then as GetEdges (reloaded in the body when the edges
    // were loaded without one).
    void GetEdgesInBody(HevKrTopBody* body, std::vector<HevKrRefPtr<HevKrTopEdge>>& edges);
    void SetBody(HevKrTopBody* body);
    // Takes the breaks for the next parametrisation: one entry more than
    // there are edges and non-decreasing. Refused (false, breaks kept as
    // they were) otherwise; the edge count is checked once the edges are
    // known.
    bool SetBreaks(const std::vector<double>& breaks);
    // A copy of the breaks as they are (nothing is built first).
    void GetBreaks(std::vector<double>& breaks) const;
    // Builds the parametrisation, then hands out the joined knot vector
    // (null when there is none).
    void GetKnotVector(HevKrRefPtr<KrxKnotVector>& out);
    void EvaluatePointTo(double t, Krx3DPoint& point);
    void EvaluateFirstTo(double t, Krx3DPoint& point, Krx3DVector& first);
    // The edges' curves on their first faces, chained into a new kernel wire.
    void GetPCurveWire(HevKrRefPtr<KrxWire>& out, bool tryOnFace, bool flagB);
    // The edges' kernel curves (fitted within 0.001, rational ones allowed
    // when asked), each a copy turned round where its edge runs reversed,
    // chained in wire order into a new kernel wire; out is left null when no
    // edge has a curve. mode is not read.
    void GetKernelWire(HevKrRefPtr<KrxWire>& out, bool rationalAllowed, int mode);
    // The wire point at parameter t. Not provided by this handle: answers
    // false and leaves the point unchanged.
    bool EvaluateAt(double t, Krx3DPoint& point);
    void DisplayEdgesTmp(int colour, int first, int second);
    // False in every case.
    bool TestFlag() const;
    bool QueryFlag() const;

    HevKrTopWireImpl* GetWireImpl() const;

private:
    std::vector<HevKrRefPtr<HevKrTopEdge>>* m_edges = nullptr;
    HevKrRefPtr<HevKrTopBody>* m_bodyCell = nullptr;
    std::vector<int> m_senses;
    std::vector<double> m_breaks;
    HevKrRefPtr<KrxKnotVector> m_knotVector;
    bool m_edgesLoaded = false;
    bool m_loadedWithBody = false;
    bool m_parametrised = false;
};
