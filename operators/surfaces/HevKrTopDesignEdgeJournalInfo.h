// One edge of either side of a design-edge relation, reduced to its two end
// points in the normalised parameter plane of a surface: an input edge (an
// edge of a face's outer loop, read through its trim on that face) or a
// result edge (one of the four boundary sides of a surface). The journal
// (HevKrTopDesignEdgeJournal) links the infos of one side into closed loops
// and relates the infos of both sides; all its matching works on these
// normalised end points.
//
// Normalisation maps the surface's parameter domain onto [0, 1] x [0, 1]; a
// span below 1e-8 is only shifted, not scaled. Without a surface the values
// stay as they are.
//
// Boundary sides are numbered as the surface's boundary curves: 0 (u start,
// running in +v), 1 (v start, +u), 2 (v end, +u), 3 (u end, +v). Sides 0 and
// 2 are stored inverted, so that the four chain head to tail as 0, 1, 3, 2.
//
// An input edge's end points are those of its trim curve on the given face,
// at the trim curve's start and end parameters. An edge that is not a trim
// of that face (an edge of another face, a free curve) gets no end points:
// it never links into a loop and is never related.
//
// Infos reference each other strongly (neighbours and relations), so they
// form reference cycles: the owner calls ClearLinks on every info before it
// drops it.
#pragma once

#include "framework/HevKrBaseUnknown.h"

#include <memory>
#include <vector>

class HevKrCurve;
class HevKrTopEdge;
class HevKrTopFace;
class KrxNurbsDiPar;
class KrxNurbsPCurve;

class HevKrTopDesignEdgeJournalInfo : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrTopDesignEdgeJournalInfo, HevKrBaseUnknown)

public:
    using InfoRef = HevKrRefPtr<HevKrTopDesignEdgeJournalInfo>;
    using InfoList = std::vector<InfoRef>;

    // Empty references and arrays, not inverted, loop and side -1, not
    // checked; the id taken from the process-wide counter.
    HevKrTopDesignEdgeJournalInfo();
    HevKrTopDesignEdgeJournalInfo(const HevKrTopDesignEdgeJournalInfo&) = delete;
    HevKrTopDesignEdgeJournalInfo& operator=(const HevKrTopDesignEdgeJournalInfo&) = delete;
    ~HevKrTopDesignEdgeJournalInfo() override;

    // The process-wide id counter: the next info made gets this value.
    static int GetNextId();
    static void ResetIdCounter();

    // ---- set-up
    // Unlinks, stores the edge and the surface (the face's). With compute:
    // drops the curves, clears the inversion and the side number and, with
    // an edge, reads the edge's curve and its trim on the face and computes
    // the end points.
    void SetTopologyEdge(HevKrTopEdge* edge, HevKrTopFace* face, KrxNurbsDiPar* surface, bool compute);
    // Unlinks, drops the edge (and its curves) and stores the surface; with
    // a surface takes its boundary side edgeNb (0 to 3) as the parameter
    // curve and, when there is one, stores the side number, computes the end
    // points and inverts sides 0 and 2. Another number leaves no curve.
    void setEdge(KrxNurbsDiPar* surface, int edgeNb);
    // The compute part of SetTopologyEdge again for the stored edge.
    void RefreshCurve(HevKrTopFace* face);

    // ---- geometry
    // From the edge's trim curve, else from the boundary side's parameter
    // curve, else nothing; normalised. Clears the inversion in every case.
    void ComputeEndPoints();
    // Swaps the end points and toggles the inversion.
    void Invert();
    // The normalised (u, v) point at the fraction s of the curve (s <= 0 its
    // start, s >= 1 its end; from the other end for an inverted info);
    // false and `uv` emptied when the info has no curve to evaluate.
    bool PointAt(double s, std::vector<double>& uv) const;
    // Squared (u, v) distance from PointAt (s) to uv; infinite when either
    // point is missing.
    double DistanceSquaredAt(double s, const std::vector<double>& uv) const;
    // Squared (u, v) distance between the end points; infinite without them.
    double ChordSquared() const;
    double StartDistanceSquared(const std::vector<double>& uv) const;
    double EndDistanceSquared(const std::vector<double>& uv) const;
    // Whether the info runs along a parameter direction: onU when v stays
    // (|dV| < 1e-8), positive the sense along it. False without end points.
    bool GetIsoDirection(bool& onU, bool& positive) const;
    // dU and dV of the chord; true when the info is exact (|dU| < 1e-8:
    // onU false; else |dV| < 1e-8: onU true). False without end points.
    bool GetUVDeltas(bool& onU, double& dV, double& dU) const;
    // Whether the info runs the same way as its relations (the first and the
    // last); false when it has none.
    bool IsLoopSynced(bool& synced) const;
    bool HasEndPoints() const { return startUV.size() >= 2 && endUV.size() >= 2; }

    // ---- relations and links
    // Appends (no duplicate test) and marks the info checked.
    void setRelation(HevKrTopDesignEdgeJournalInfo* other);
    // true marks the info checked; false empties its relations and leaves
    // the mark as it is.
    void setRelationsChecked(bool flag);
    bool IsRelationsChecked() const { return relationsChecked; }
    void GetRelations(InfoList& out) const;
    // Replaces the relations and marks the info checked.
    void SetRelations(const InfoList& infos);
    // The first (or the last) relation; `out` untouched when there is none.
    void GetRelation(bool first, InfoRef& out) const;
    int GetRelationCount() const { return static_cast<int>(relations->size()); }
    void GetNext(InfoRef& out) const;
    void GetPrevious(InfoRef& out) const;
    void SetNext(HevKrTopDesignEdgeJournalInfo* info);
    void SetPrevious(HevKrTopDesignEdgeJournalInfo* info);
    HevKrTopDesignEdgeJournalInfo* NextInfo() const { return next->Get(); }
    HevKrTopDesignEdgeJournalInfo* PreviousInfo() const { return previous->Get(); }
    // Releases the neighbours and the relations; loop -1, not checked.
    void ClearLinks();
    HevKrRefPtr<HevKrTopEdge> GetEdge() const;
    // The same object, or equal ids.
    bool HasSameId(const HevKrTopDesignEdgeJournalInfo* other) const;
    bool HasOtherId(const HevKrTopDesignEdgeJournalInfo* other) const { return !HasSameId(other); }

    int GetId() const { return id; }
    int GetLoop() const { return loop; }
    void SetLoop(int index) { loop = index; }
    int GetEdgeNb() const { return edgeNb; }
    bool IsInverted() const { return inverted; }
    const std::vector<double>& GetStartUV() const { return startUV; }
    const std::vector<double>& GetEndUV() const { return endUV; }

private:
    void DropCurves();
    void ComputeFromEdge(HevKrTopFace* face);
    void Normalise(std::vector<double>& uv) const;
    // The parameter curve the end points come from: the edge's trim, else
    // the boundary side; null when neither.
    KrxNurbsPCurve* EvaluatedCurve() const;

    // ---- fields, in order
    int id;
    HevKrRefPtr<HevKrTopEdge> edge;
    // The edge's curve in space, and its trim on the face as a curve on the
    // face's surface (whose (u, v) give the end points).
    std::unique_ptr<HevKrRefPtr<HevKrCurve>> curve;
    std::unique_ptr<HevKrRefPtr<KrxNurbsPCurve>> trimCurve;
    std::unique_ptr<HevKrRefPtr<KrxNurbsPCurve>> pCurve;
    std::unique_ptr<HevKrRefPtr<KrxNurbsDiPar>> surface;
    std::vector<double> startUV;
    std::vector<double> endUV;
    bool inverted = false;
    int loop = -1;
    std::unique_ptr<InfoRef> previous;
    std::unique_ptr<InfoRef> next;
    std::unique_ptr<InfoList> relations;
    int edgeNb = -1;
    bool relationsChecked = false;
};

// Squared distance of two (u, v) points; infinite when either has fewer
// than two values or the distance is not a number.
double SquaredDistance2D(const std::vector<double>& a, const std::vector<double>& b);
