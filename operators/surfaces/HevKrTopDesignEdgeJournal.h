// Relates the edges of an input loop to the edges of a result loop by the
// positions of their end points in normalised parameter space, when the two
// loops have different numbers of edges. Its use: a trimmed face whose outer
// loop has more than four edges is to be replaced by its untrimmed
// four-sided surface, and each edge of the loop must be given one of the
// surface's four sides. The caller builds a journal, gives it the loop's
// edges, the face and the surface, calls UpdateRelations (simpleOnly false,
// tolerance 1e-8) and asks GetRelatedEdgeNb for every edge.
//
// Input edges are evaluated through their trims in the parameter plane of
// the face's surface, result edges are the four boundary sides of the result
// surface; both are normalised to [0, 1] by their surface's domain, so an
// edge that coincides with a whole side has that side's normalised end
// points.
//
// How the relations are found: both sides are linked into closed loops by
// their end points; edges that match a side exactly (both end points within
// the tolerance) are related first; the stretches of loop between them are
// then matched by walking both loops side by side. An open loop, or a side
// that forms no single loop, takes the simple path instead: every input is
// related with the result nearest to it by end points. Inputs that cannot be
// related (an edge of another face among them) answer -1.
//
// The journal owns its infos; the infos reference each other, so Clear (and
// the destructor) unlink them all before they are dropped. Nothing is posted.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "operators/surfaces/HevKrTopDesignEdgeJournalInfo.h"

#include <vector>

class HevKrJournal;
class HevKrTopEdge;
class HevKrTopFace;
class HevKrTopObject;
class KrxNurbsDiPar;

class HevKrTopDesignEdgeJournal : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrTopDesignEdgeJournal, HevKrBaseUnknown)

public:
    using Info = HevKrTopDesignEdgeJournalInfo;
    using InfoRef = Info::InfoRef;
    using InfoList = Info::InfoList;
    using EdgeList = std::vector<HevKrRefPtr<HevKrTopEdge>>;

    // Empty arrays, no face, loop counts 0.
    HevKrTopDesignEdgeJournal();
    HevKrTopDesignEdgeJournal(const HevKrTopDesignEdgeJournal&) = delete;
    HevKrTopDesignEdgeJournal& operator=(const HevKrTopDesignEdgeJournal&) = delete;
    // Clears (unlinking every info) and releases the face.
    ~HevKrTopDesignEdgeJournal() override;

    // ---- the operations of the untrim and trim operators
    // Clears, restarts the info ids at 0, stores the face, makes one input
    // info per edge (through the face and its surface) and four result infos,
    // the sides 0 to 3 of the result surface.
    void SetInputEdgesAndResultSurface(const EdgeList& inputEdges, HevKrTopFace* face, KrxNurbsDiPar* resultSurface);
    // Links both sides into loops and relates them (see the file comment).
    // Simple path: true when a relation was made. Otherwise true, or the
    // walk's answer (false only when it ran out of steps).
    bool UpdateRelations(bool simpleOnly, double tolerance);
    // Unlinks every info and empties both arrays; the face stays.
    void Clear();
    // The side number of the one result that the edge's input is related
    // with; -1 without an edge, for an edge that is not an input, and for an
    // input related with none or with several.
    int GetRelatedEdgeNb(const HevKrTopEdge* edge) const;

    // ---- further operations
    // As SetInputEdgesAndResultSurface, the results being edges of a face.
    void SetEdges(const EdgeList& inputEdges, HevKrTopFace* inputFace, const EdgeList& resultEdges,
                  HevKrTopFace* resultFace);
    // Unlinks all; re-reads result info i from edge i when the counts agree,
    // rebuilds the results from the edges otherwise.
    void SetResultEdges(const EdgeList& resultEdges, HevKrTopFace* resultFace, bool compute);
    void SetResultSurface(KrxNurbsDiPar* surface);
    void SetInputSurface(KrxNurbsDiPar* surface);
    void RefreshInputCurves(HevKrTopFace* face);
    // Four new infos, the sides 0 to 3 of the surface.
    void BuildBoundaryInfos(KrxNurbsDiPar* surface, InfoList& out) const;
    void SetInputInfos(const InfoList& infos);
    void SetResultInfos(const InfoList& infos);
    // Unlinks all infos, keeping them.
    void ClearAllLinks();
    // Relates input i with result i when both arrays have the same length.
    bool RelateByIndex();
    // Loops of the inputs and, when they close, of the results.
    bool ComputeTopology(double tolerance);
    // The tolerance lowered below the shortest chord of the infos (the first
    // step of the loop search); unlinks them.
    static void ReduceTolerance(const InfoList& infos, double& tolerance);
    // The edges of the results of the edge's input, in relation order; false
    // (edges untouched) when the edge is no input.
    bool GetResultEdgesOfInput(const HevKrTopEdge* inputEdge, EdgeList& edges) const;
    // The edges of the inputs related with each result on that edge (the
    // last one stays); always false.
    bool GetInputEdgesOfResult(const HevKrTopEdge* resultEdge, EdgeList& edges) const;
    // One record per input (tag counter + 1 each), then one per result
    // without relations (tag 0).
    void RecordRelations(HevKrJournal* journal, bool kind, int& counter) const;

    // Strict: relate each input with a result within the tolerance (sum of
    // the two squared end-point distances, in either orientation); not
    // strict: with its nearest result whatever the distance. The number of
    // relations made.
    int CreateExactRelations(bool strict, double tolerance);

    const InfoList& GetInputInfos() const { return inputs; }
    const InfoList& GetResultInfos() const { return results; }
    int GetInputLoopCount() const { return inputLoopCount; }
    int GetResultLoopCount() const { return resultLoopCount; }
    HevKrRefPtr<HevKrTopObject> GetFace() const;

private:
    void BuildInfos(const EdgeList& edges, HevKrTopFace* face, InfoList& out) const;
    static bool computeTopology(const InfoList& infos, int& loopCount, double tolerance);
    static void ChainLoop(const InfoList& infos, Info* p, double tolerance);
    // `synced`: whether the input loop runs the way of the result loop.
    bool createRelations(const InfoList& unrelatedInputs, const InfoList& unrelatedResults, bool synced = true);
    // Whether the input goes on the next side rather than the current one,
    // for a result loop walked the way it runs (next follows current).
    static bool nextResultFitsBetter(const Info* input, const Info* current, const Info* next);
    // The same for a walk in either direction.
    static bool InputGoesOn(const Info* input, const Info* current, const Info* next, bool synced);
    bool WalkLoops();
    const Info* FindInput(const HevKrTopEdge* edge) const;

    // ---- fields, in order
    HevKrRefPtr<HevKrTopObject> face;
    InfoList inputs;
    InfoList results;
    int inputLoopCount = 0;
    int resultLoopCount = 0;
};
