// The older trim of the topology layer: joins its inputs into one body and
// trims it at the iso-curves through a point (mode 1) or at trim curves
// (every other mode), keeping the piece on a chosen side. The face offset
// runs it to cut an offset face at a curve; the conversion to single-span
// surfaces only borrows its edge split.
//
// A run changes the operator: the trim curves are replaced by projected
// curves or iso-curves, a side-based cut may reverse the side direction and
// a point-based cut may clear the flip flag. These changes carry into the
// next run, which is what its callers expect.
#pragma once

#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "framework/HevKrConfig.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFactory.h"
#include "topology/HevKrTopObject.h"

class HevKrTopEdge;
class HevKrTopFace;

class HevKrTrimTopOperatorDeprecated : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrTrimTopOperatorDeprecated, HevKrBaseUnknown)

public:
    using ObjectList = std::vector<HevKrRefPtr<HevKrTopObject>>;

    // Outcome of the last run.
    enum Status { kSucceeded = 0, kNothingProduced = 1, kSeveralWires = 2 };

    HevKrTrimTopOperatorDeprecated() = default;
    ~HevKrTrimTopOperatorDeprecated() override;

    // The trim object becomes the trim curves as well; a list that is the
    // operator's own is left as it is.
    void SetInputs(const ObjectList& inputs, const HevKrRefPtr<HevKrTopObject>& trimObject, HevKrJournal* journal,
                   int mode);
    // `reservedFlag` is stored and read by nothing.
    void SetOptions(bool curveTrim, bool keepBothPieces, bool flipSide, bool buildHistory, bool reservedFlag,
                    bool allowSeveralWires, bool projectCurves);
    // Raw coordinates are copied; nothing is normalised beyond what a
    // direction does itself.
    void SetPlacementByPoint(const Krx3DPoint& position, const Krx3DDirection& direction, const Krx3DPoint& keepPoint);
    void SetPlacementBySide(const Krx3DPoint& position, const Krx3DDirection& direction,
                            const Krx3DDirection& sideDirection);

    int GetStatus() const { return m_status; }
    int GetKeptSide() const { return m_keptSide; }
    void GetPerInputResults(ObjectList& out) const;
    HevKrRefPtr<HevKrTopObject> GetLastCutter() const { return m_lastCutter; }
    const std::vector<ObjectList>& GetIsoCurveLists() const { return m_isoCurveLists; }

    // Joins the inputs, trims the join and reports the result to the
    // caller's journal (a replacement when one face became one face, else a
    // creation). The slot receives the trimmed body or null; GetStatus says
    // why it is null.
    virtual HevKrRefPtr<HevKrTopObject>& Run(HevKrRefPtr<HevKrTopObject>& result);

    // ---- the steps of a run, open to the tests of the operator ----

    // The join of the objects (tolerances 0.01, 0.01) or null.
    static HevKrRefPtr<HevKrTopObject> AssembleObjects(const ObjectList& objects, HevKrJournal* journal);
    // Tells the journal that the new object took the old one's place, then
    // pairs their vertices when both bodies have as many.
    void RecordReplacement(int kind, const HevKrRefPtr<HevKrTopObject>& oldObject,
                           const HevKrRefPtr<HevKrTopObject>& newObject);
    HevKrRefPtr<HevKrTopObject> TrimAtCurves(const HevKrRefPtr<HevKrTopObject>& body);
    bool CutBody(const HevKrRefPtr<HevKrTopObject>& body, const HevKrRefPtr<HevKrTopObject>& curves,
                 HevKrRefPtr<HevKrTopObject>& first, HevKrRefPtr<HevKrTopObject>& second,
                 HevKrRefPtr<HevKrTopObject>* cutter);
    bool CutBodyByPoint(const HevKrRefPtr<HevKrTopObject>& body, const HevKrRefPtr<HevKrTopObject>& curves,
                        HevKrRefPtr<HevKrTopObject>& first, HevKrRefPtr<HevKrTopObject>& second,
                        HevKrRefPtr<HevKrTopObject>* cutter);
    void CollectFace(ObjectList& bodies, const HevKrRefPtr<HevKrTopFace>& face,
                     const std::vector<HevKrRefPtr<HevKrTopFace>>& facesBefore);
    void BuildHistory(const HevKrRefPtr<HevKrTopObject>& result);
    void PrepareTrimCurves(const HevKrRefPtr<HevKrTopObject>& body);
    static HevKrRefPtr<HevKrTopObject> ProjectTrimCurves(const ObjectList& bodies,
                                                         const HevKrRefPtr<HevKrTopObject>& trimObject);
    static HevKrRefPtr<HevKrTopObject> ProjectFacewise(const ObjectList& bodies,
                                                       const HevKrRefPtr<HevKrTopObject>& trimObject);
    HevKrRefPtr<HevKrTopObject> TrimAtIsoCurves(const HevKrRefPtr<HevKrTopObject>& assembled,
                                                const HevKrRefPtr<HevKrTopObject>& isoCurves);

    // Cuts the edge at parameter t of its kernel curve and appends the edges
    // of the two pieces, each carrying its part of the curve: first those of
    // the piece after t, then those of the piece before it. Nothing for an
    // edge without curve; only the first piece's edges when the second cut
    // fails. The edge and its cached curve are left as they are.
    void SplitEdgeAtParameter(double t, const HevKrRefPtr<HevKrTopEdge>& edge, ObjectList& out);

    // Read back by the tests.
    const HevKrRefPtr<HevKrTopObject>& GetTrimCurves() const { return m_trimCurves; }
    const Krx3DDirection& GetSideDirection() const { return m_sideDirection; }
    bool GetFlipSide() const { return m_flipSide; }
    bool IsPlacedByPoint() const { return m_placementByPoint; }
    HevKrJournal* GetJournal() const { return m_journal.Get(); }
    const ObjectList& GetInputs() const { return m_inputs; }

private:
    friend HevKrRefPtr<HevKrTrimTopOperatorDeprecated> CreateTrimTopOperatorDeprecated(HevKrConfig* config);

// Makes the single-span converter cut edges at their inner knots through
// SplitEdgeAtParameter of an older trim set up for it (the plug-in's load
// installs it; until then the converter keeps multi-span edges whole).
void HevKrInstallOlderTrimEdgeSplitter();

    // One side-based cut; the piece or null.
    HevKrRefPtr<HevKrTopObject> CutOnce(const HevKrRefPtr<HevKrTopBody>& body,
                                        const HevKrRefPtr<HevKrTopBody>& curves, const Krx3DVector& side, int value,
                                        bool* succeeded, int* sideValue, HevKrRefPtr<HevKrTopObject>* cutter);
    HevKrRefPtr<HevKrTopBody> FaceBody(const HevKrRefPtr<HevKrTopCell>& face);

    ObjectList m_inputs;
    ObjectList m_perInputResults;
    HevKrRefPtr<HevKrTopObject> m_trimCurves;
    HevKrRefPtr<HevKrTopObject> m_trimObject;
    HevKrRefPtr<HevKrJournal> m_journal;
    HevKrRefPtr<HevKrTopFactory> m_factory;
    int m_mode = 0;
    bool m_curveTrim = false;
    bool m_keepBothPieces = false;
    bool m_reservedFlag = false;
    bool m_flipSide = false;
    bool m_buildHistory = false;
    bool m_allowSeveralWires = false;
    bool m_projectCurves = false;
    Krx3DPoint m_position;
    Krx3DDirection m_direction;
    Krx3DDirection m_sideDirection;
    Krx3DPoint m_keepPoint;
    bool m_placementByPoint = false;
    int m_keptSide = 0;
    int m_status = 0;
    HevKrRefPtr<HevKrConfig> m_config;
    HevKrRefPtr<HevKrTopObject> m_lastCutter;
    std::vector<ObjectList> m_isoCurveLists;
};

// A new operator with the initial state, holding the caller's configuration.
HevKrRefPtr<HevKrTrimTopOperatorDeprecated> CreateTrimTopOperatorDeprecated(HevKrConfig* config);

// Makes the single-span converter cut edges at their inner knots through
// SplitEdgeAtParameter of an older trim set up for it (the plug-in's load
// installs it; until then the converter keeps multi-span edges whole).
void HevKrInstallOlderTrimEdgeSplitter();
