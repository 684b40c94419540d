// One knot of the forest over the control polygons of a polygon array. A
// leaf wraps the tool of one curve; an inner knot joins two knots end to end
// and presents them as one longer polygon, which a root inner knot shows in
// a joined tool of its own.
//
// The knot maps every index of its polygon to the child (and the child's
// index) that holds the point, writes edits back to the leaves, carries the
// fixed end counts through the tree and answers the end matching of the
// array. The joint of an inner knot is the one index both children share;
// a point written there reaches both.
#pragma once

#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"

class HevKrTopObject;
class HevKrUI3DPolyTool;
class KrxNurbsDiPar;

class HevKrUI3DPolyTreeKnot : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrUI3DPolyTreeKnot, HevKrBaseUnknown)
    // A leaf over one curve's tool: its point count, fixed end counts and,
    // for a curve on a surface, its support surface are read from the tool.
    // A null tool gives an empty leaf (no points).
    explicit HevKrUI3DPolyTreeKnot(HevKrUI3DPolyTool* tool);
    // An inner knot over two roots as FindJoin found them: firstEndJoined
    // says whether the first child meets the second at its end (else at its
    // start), secondEndJoined the same for the second child, secondReversed
    // whether the second child's points run against the joined order. Both
    // children stop being roots.
    HevKrUI3DPolyTreeKnot(HevKrUI3DPolyTreeKnot* first, HevKrUI3DPolyTreeKnot* second, bool firstEndJoined,
                          bool secondEndJoined, bool secondReversed);
    ~HevKrUI3DPolyTreeKnot() override;
    HevKrUI3DPolyTreeKnot(const HevKrUI3DPolyTreeKnot&) = delete;
    HevKrUI3DPolyTreeKnot& operator=(const HevKrUI3DPolyTreeKnot&) = delete;

    // The first pair of ends (this knot's start before its end, the other's
    // start before its end) that lie within the join tolerance; false when
    // none does or this polygon has fewer than 2 points.
    bool FindJoin(const HevKrUI3DPolyTreeKnot* other, bool& firstEndJoined, bool& secondEndJoined,
                  bool& secondReversed) const;

    // Point index of the joined polygon with the two directions the leaf's
    // drawable keeps for it; the joint is answered by the first child.
    // Nothing is written (false) for an index outside the polygon.
    bool GetPolyPoint(int index, Krx3DPoint& point, Krx3DVector& first, Krx3DVector& second) const;
    // Writes the point into every leaf that holds the index; a leaf on a
    // support surface may move it onto the surface and then answers true
    // (point holds the moved position). At the joint the first child is set
    // again with a point the second child moved. endFlag keeps the tool's
    // boundary settings of an end point.
    bool SetPolyPoint(int index, Krx3DPoint& point, bool endFlag);
    // End 0 (point 0, neighbour 1) or end 1 (point n - 1, neighbour n - 2);
    // the neighbour only with at least 2 points; nothing for another end.
    void GetEndPoints(int end, Krx3DPoint& endPoint, Krx3DPoint& neighbour) const;
    // The end of the other polygon nearest to this knot's end ownEnd, when it
    // lies nearer than best (then best is lowered); false otherwise or with
    // fewer than 2 points here.
    bool FindClosestEnd(const HevKrUI3DPolyTreeKnot* other, double& best, int ownEnd, int& otherEnd) const;
    // Moves end `end` to point (to the midpoint with the current end when
    // average is set); with neighbourMode 1 the end's neighbour is also put
    // on the line of the new end towards neighbourTarget.
    void SetEndPoint(int neighbourMode, int end, bool average, const Krx3DPoint& point,
                     const Krx3DPoint& neighbourTarget);
    // Orthogonal projection of point onto the line through anchor, in the
    // direction target - point (average set) or towards target. A line of
    // no length gives the anchor.
    static void ProjectOntoLine(bool average, const Krx3DPoint& anchor, Krx3DPoint& point, const Krx3DPoint& target);
    // Both directions of every point, normalised (n entries each).
    void GetDirections(std::vector<Krx3DVector>& first, std::vector<Krx3DVector>& second) const;
    // The support objects of all leaves, each once.
    void CollectSupports(std::vector<HevKrRefPtr<HevKrTopObject>>& out) const;
    // After an edit of the joined tool: its points go down to the leaves.
    void WriteBackToLeaves();
    // One fixed end count (0 start, 1 end); other ends are ignored.
    void SetEndFixCount(int end, int count);
    // The fixed end counts go down to the leaves' tools.
    void PropagateEndFixCounts();
    // The joined tool of a root inner knot: it receives all points and the
    // two fixed end counts.
    void AttachJoinedTool(HevKrUI3DPolyTool* tool);
    // The leaves' current points into the joined tool again.
    void RefreshJoinedPolygon();
    void GetTool(HevKrRefPtr<HevKrUI3DPolyTool>& out) const;
    HevKrUI3DPolyTool* GetTool() const { return m_tool.Get(); }
    // Hides (true) or shows again the knot's tool, if any.
    void SetSuppressed(bool suppressed);

    // ---- state
    bool IsLeaf() const { return m_leaf; }
    bool IsRoot() const { return m_root; }
    bool IsOnSurface() const { return m_onSurface; }
    int GetPointCount() const { return m_count; }
    // 0 the start, 1 the end; 0 for another end.
    int GetEndFixCount(int end) const { return end == 0 ? m_fixStart : end == 1 ? m_fixEnd : 0; }
    double GetTolerance() const { return m_tolerance; }
    HevKrUI3DPolyTreeKnot* GetFirstChild() const { return m_first.Get(); }
    HevKrUI3DPolyTreeKnot* GetSecondChild() const { return m_second.Get(); }
    int GetFirstFrom() const { return m_firstFrom; }
    int GetFirstTo() const { return m_firstTo; }
    int GetSecondFrom() const { return m_secondFrom; }
    int GetSecondTo() const { return m_secondTo; }
    bool IsFirstEndJoined() const { return m_firstEndJoined; }
    bool IsSecondEndJoined() const { return m_secondEndJoined; }
    bool IsSecondReversed() const { return m_secondReversed; }
    const HevKrRefPtr<KrxNurbsDiPar>& GetSupportSurface() const { return m_supportSurface; }

private:
    bool InFirst(int index) const { return index >= m_firstFrom && index <= m_firstTo; }
    bool InSecond(int index) const { return index >= m_secondFrom && index <= m_secondTo; }
    // The second child's own index of a joined index in the second range.
    int SecondLocal(int index) const;
    // A point of the joined polygon written into the children (the leaf's
    // tool at a leaf), as SetPolyPoint does.
    bool WritePoint(int index, Krx3DPoint& point, bool endFlag);

    bool m_leaf = true;
    bool m_root = true;
    bool m_onSurface = false;
    int m_count = 0;
    int m_fixStart = 0;
    int m_fixEnd = 0;
    double m_tolerance = 0.1;
    HevKrRefPtr<HevKrUI3DPolyTool> m_tool;
    HevKrRefPtr<HevKrUI3DPolyTreeKnot> m_first;
    HevKrRefPtr<HevKrUI3DPolyTreeKnot> m_second;
    int m_firstFrom = 0;
    int m_firstTo = -1;
    bool m_firstEndJoined = false;
    int m_secondFrom = 0;
    int m_secondTo = -1;
    bool m_secondEndJoined = false;
    bool m_secondReversed = false;
    HevKrRefPtr<KrxNurbsDiPar> m_supportSurface;
};
