// The joining behind the assemble operator: curve bodies are chained end to
// end into wires, surface bodies are joined with the host's brep join and the
// joined faces are oriented consistently.
//
// The inputs are never changed. When the pieces cannot be joined (curves and
// surfaces mixed, or the host join gives nothing) the result is a new body
// holding copies of all inputs side by side; the run then answers false and
// the status says "combined, not joined", so that no caller mistakes the
// combination for a joined body.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "topology/HevKrONObjectHolder.h"

#include <vector>

class HevKrJournalImpl;
class HevKrTopBodyImpl;
class ON_Brep;
class ON_BrepEdge;
class ON_Curve;

class HevKrTopAssembleOperatorImpl : public HevKrBaseUnknown {
public:
    using BodyImplList = std::vector<HevKrRefPtr<HevKrTopBodyImpl>>;

    // Status values of the last run.
    static constexpr int kStatusNone = 0;
    static constexpr int kStatusJoined = 1;
    static constexpr int kStatusCombinedNotJoined = 2;

    HevKrTopAssembleOperatorImpl(const BodyImplList& inputs, HevKrJournalImpl* journal);
    ~HevKrTopAssembleOperatorImpl() override;

    // True when the inputs were joined: curves chained into wires (see the
    // count for how many), one surface body, or several joined into one.
    // False without inputs and when the inputs were only combined.
    virtual bool Run();

    // The join tolerance (negative: every gap is closed) and a finer second
    // tolerance that the run keeps but does not use.
    void SetTolerances(double joinTolerance, double secondTolerance);
    void SetMode(bool mode) { m_mode = mode; }
    void SetAlignFaces(bool align) { m_alignFaces = align; }
    // Surfaces that do not join into one body are joined where they meet:
    // the combination then holds one joined piece per group that meets.
    void SetJoinWhereTheyMeet(bool join) { m_joinWhereTheyMeet = join; }
    void SetCloseCurveGaps(bool close) { m_closeCurveGaps = close; }
    void SetJournal(HevKrJournalImpl* journal);

    // The result body (null when none), the piece count, the status, the
    // reported flag and the reported tolerance.
    void GetResultInfo(HevKrRefPtr<HevKrTopBodyImpl>& result, int& count, int& status, bool& flag,
                       double& tolerance) const;

    double GetJoinTolerance() const { return m_joinTolerance; }
    double GetSecondTolerance() const { return m_secondTolerance; }
    bool GetMode() const { return m_mode; }
    bool GetAlignFaces() const { return m_alignFaces; }

private:
    bool ChainCurves(std::vector<GeometryRef<ON_Curve>>& curves);
    bool JoinBreps(const std::vector<GeometryRef<ON_Brep>>& breps);
    // One brep of the joined pieces the breps make, each group that meets
    // joined; false when the host joins none of it.
    bool JoinPiecesWhereTheyMeet(const std::vector<GeometryRef<ON_Brep>>& breps);
    // Takes the joined brep as the result, its faces turned as the inputs
    // face, with the status.
    void HoldJoined(ON_Brep* joined, const std::vector<GeometryRef<ON_Brep>>& breps, int status);
    // A new body over copies of every input's objects (breps: one brep with
    // the others appended); the inputs keep theirs.
    void CombineWithoutJoining();

    BodyImplList m_inputs;
    HevKrRefPtr<HevKrTopBodyImpl> m_result;
    HevKrRefPtr<HevKrJournalImpl> m_journal;
    int m_count = 0;
    double m_joinTolerance = 0.01;
    double m_secondTolerance = 0.001;
    double m_reportedTolerance = 0.001;
    bool m_mode = false;
    int m_status = kStatusNone;
    bool m_reportedFlag = false;
    bool m_alignFaces = false;
    bool m_joinWhereTheyMeet = false;
    bool m_closeCurveGaps = false;
};

// Makes the parametrisations of neighbouring faces run alike across their
// common edges: faces are taken nearest first, and an untrimmed face whose
// u or v runs against its neighbour's (or whose u and v are exchanged) is
// rebuilt on its reversed or transposed surface, facing as before. When any
// face changed the list becomes one body per face. False without faces.
bool AlignFaceParametrisations(std::vector<HevKrRefPtr<HevKrTopBodyImpl>>& working, double joinTolerance);

// Whether the edge's measured length (its curve's, to 1e-8 of it; 0 where it
// cannot be measured) exceeds `bound`.
bool EdgeLongerThan(const ON_BrepEdge& edge, double bound);

// Makes the faces of a joined brep point the way the input breps they came
// from point: faces are toggled (m_bRev) where their normal runs against the
// nearest input's normal or against a neighbour across a shared edge.
// `joinTolerance` bounds the edges taken into account.
void OrientJoinedFaces(ON_Brep& joined, const std::vector<const ON_Brep*>& inputs, double joinTolerance);
