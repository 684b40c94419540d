// Extends a support surface outward across a boundary curve: one strip
// patch per boundary segment, corner patches where segments meet on one
// face, tangent continuity between neighbours, all assembled into one body
// (optionally with the support).
//
// The segments come from the segment collector: the boundary curve cut where
// it passes from one face of the support to the next and at sharp corners,
// one parameter-space curve per piece. Each segment's patch follows the
// face's iso-curves across the boundary for the extension length.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopObject.h"

#include <vector>

class HevKrConfig;

// The boundary pieces of a boundary curve on the faces of a support, one
// entry per segment in each list.
struct HevKrExtendSegments {
    std::vector<HevKrRefPtr<KrxNurbsPCurve>> curves2D;
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
    std::vector<HevKrRefPtr<HevKrTopObject>> faces;
    std::vector<HevKrRefPtr<HevKrTopObject>> sources;
    std::vector<int> first;
    std::vector<int> second;
};

// Fills the lists (emptied first); false when nothing was collected. Points
// of the boundary farther than 0.01 from every face belong to no segment. The
// first integer list holds the face's index in the support, the second the
// boundary edge where the segment starts.
bool CollectExtendSegments(const HevKrTopObject* boundaryCurve, const HevKrTopObject* support,
                           HevKrExtendSegments& segments);

class HevKrTopExtendOperator : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrTopExtendOperator, HevKrBaseUnknown)
public:
    explicit HevKrTopExtendOperator(HevKrConfig* config);
    ~HevKrTopExtendOperator() override;

    virtual void SetParameters(int order, int orderMode, double approximationTolerance, double smoothingFactor,
                               int parametrisation, double segmentTolerance, double normalTolerance,
                               double secondNormalTolerance, int parameterCorrection);
    // Assembly tolerance = ratio x approximation tolerance, at least 0.01;
    // answers it.
    virtual double SetTolerances(double ratio, double positionTolerance, double spare1, double spare2);
    // Status 0; true when a result exists.
    virtual bool Run(int& status);

    void SetInputs(HevKrTopObject* boundaryCurve, HevKrTopObject* support);
    void SetExtension(int mode, double length, int matchFlag);
    void SetJournal(HevKrJournal* journal);
    void SetKeepSupport(int keep) { m_keepSupport = keep; }
    void SetTraceLevels(int first, int second) {
        m_traceLevel1 = first;
        m_traceLevel2 = second;
    }
    void SetConfig(HevKrConfig* config);
    void GetResult(HevKrRefPtr<HevKrTopObject>& result) const { result = m_result; }
    void GetStatistics(double& fitDeviation1, double& fitDeviation2, double& g1Angle, double& g1Position,
                       int& patches, int& spans, int& controlPoints, int& failedNetChecks, double& jointAngle,
                       double& directionDeviation) const;

    double GetAssemblyTolerance() const { return m_assemblyTolerance; }
    double GetApproximationTolerance() const { return m_approximationTolerance; }
    double GetPositionTolerance() const { return m_positionTolerance; }
    double GetExtensionLength() const { return m_extensionLength; }
    double GetNormalTolerance() const { return m_normalTolerance; }
    double GetSmoothingFactor() const { return m_smoothingFactor; }

    int GetClosed() const { return m_closed; }
    const std::vector<int>& GetDirections() const { return m_directions; }
    const HevKrExtendSegments& GetSegments() const { return m_segments; }

protected:
    // Collects the segments, gives each its direction along the chain and
    // records the joints (gap and tangent angle) and the closed flag.
    void PrepareExtendSegments();
    // Joins consecutive segments on the same side of the same face into one.
    void MergeSegments();

    HevKrRefPtr<HevKrConfig> m_config;
    HevKrRefPtr<HevKrTopObject> m_support;
    HevKrRefPtr<HevKrTopObject> m_boundaryCurve;
    HevKrExtendSegments m_segments;
    std::vector<int> m_directions;
    std::vector<double> m_jointDistances;
    std::vector<double> m_jointAngles;
    int m_closed = 0;
    HevKrRefPtr<HevKrTopObject> m_result;
    HevKrRefPtr<HevKrJournal> m_journal;
    int m_extensionMode = 0;
    int m_parameterCorrection = 0;
    int m_keepSupport = 0;
    double m_extensionLength = 10.0;
    int m_order = 6;
    int m_orderMode = 0;
    int m_parametrisation = 0;
    int m_matchFlag = 0;
    double m_assemblyTolerance = 0.01;
    double m_approximationTolerance = 0.01;
    double m_positionTolerance = 0.5;
    double m_spare1 = 0.01;
    double m_spare2 = 0.0;
    double m_normalTolerance = 0.00872664626;
    double m_segmentTolerance = 0.1;
    double m_secondNormalTolerance = 0.00872664626;
    double m_smoothingFactor = 0.5;
    double m_fitDeviation1 = -1.0;
    double m_fitDeviation2 = -1.0;
    double m_g1Angle = -1.0;
    double m_g1Position = -1.0;
    double m_jointAngle = 0.0;
    double m_directionDeviation = -1.0;
    int m_patches = 0;
    int m_spans = 0;
    int m_controlPoints = 0;
    int m_failedNetChecks = 0;
    int m_traceLevel1 = 0;
    int m_traceLevel2 = 0;
};

class HevKrTopExtendOperator310 : public HevKrTopExtendOperator {
    HEVKR_DECLARE_CLASS(HevKrTopExtendOperator310, HevKrTopExtendOperator)
public:
    explicit HevKrTopExtendOperator310(HevKrConfig* config) : HevKrTopExtendOperator(config) {}
    bool Run(int& status) override;
};

// A new revision operator with the configuration, stored in the holder.
HevKrRefPtr<HevKrTopExtendOperator>& CreateTopExtendOperator(HevKrRefPtr<HevKrTopExtendOperator>& holder,
                                                            HevKrConfig* config);
