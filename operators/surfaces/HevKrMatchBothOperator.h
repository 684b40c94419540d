// Brings two faces that are to meet along a common boundary into agreement
// from both sides: an internal reference is built between the two faces'
// meeting edges, then each face is matched along its own edge onto that
// same reference. The two matched surfaces are the results. Mode 4 is for
// faces that cross each other: both are first trimmed back to their crossing
// curve and matched onto it.
#pragma once

#include <vector>

#include "framework/HevKrBaseUnknown.h"

class HevKrConfig;
class HevKrMatchingOperator;
class HevKrTopBody;
class HevKrTopInternalReference;
class HevKrTopObject;
class Krx3DPoint;
class KrxNurbsDiPar;

class HevKrMatchBothOperator : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrMatchBothOperator, HevKrBaseUnknown)

public:
    explicit HevKrMatchBothOperator(const HevKrRefPtr<HevKrConfig>& config);
    HevKrMatchBothOperator(const HevKrMatchBothOperator&) = delete;
    HevKrMatchBothOperator& operator=(const HevKrMatchBothOperator&) = delete;
    ~HevKrMatchBothOperator() override;

    // Edge before face, side 1 before side 2 (the matching operator's order).
    void SetInput(const HevKrRefPtr<HevKrTopObject>& edge1, const HevKrRefPtr<HevKrTopObject>& face1,
                  const HevKrRefPtr<HevKrTopObject>& edge2, const HevKrRefPtr<HevKrTopObject>& face2);
    // 0..3 the internal reference kinds, 4 crossing faces, above 4 no
    // reference; below 0 runs as 0.
    void SetMode(int mode);
    // 0 G0 .. 3 G3; higher values count as 3.
    void SetContinuity(int continuity);
    // The parameter flag goes to both matchings as "ParamFlag"; the second
    // value is kept and read by nothing.
    void SetParameterFlags(int parameterFlag, int reserved);
    void SetEdgeContinuities(int first, int second);

    // Computes the two results. Answers false in every case: callers judge
    // by the results. Without both faces, or in mode 4 without a crossing
    // curve, the results of an earlier run stay.
    virtual bool Run();
    virtual void Reserved();
    // Result 1 and result 2, with a reference added (empty when not made).
    virtual void GetResults(HevKrRefPtr<KrxNurbsDiPar>& result1, HevKrRefPtr<KrxNurbsDiPar>& result2);

    // Matches one face along its edge onto the reference curve with G0 (the
    // blend option and parameter flag of this operator); the matched face
    // and its boundary curve nearest to the point. False, outputs empty,
    // when the matching makes nothing.
    bool MatchFaceToReference(const HevKrRefPtr<HevKrTopObject>& edge, const HevKrRefPtr<HevKrTopObject>& face,
                              const HevKrRefPtr<HevKrTopObject>& referenceCurve, const Krx3DPoint& point,
                              HevKrRefPtr<HevKrTopBody>& matchedFace, HevKrRefPtr<HevKrTopBody>& matchedEdge);
    // The boundary curve of the surface nearest to the point, as a curve
    // body; empty without a surface.
    HevKrRefPtr<HevKrTopBody> NearestBoundaryCurve(const HevKrRefPtr<KrxNurbsDiPar>& surface,
                                                   const Krx3DPoint& point);

    int GetMode() const { return m_mode; }
    int GetContinuity() const { return m_continuity; }

protected:
    // The matching operator of one side and the internal reference, made
    // afresh for each use with the operator's configuration.
    virtual HevKrRefPtr<HevKrMatchingOperator> CreateSideMatching();
    virtual HevKrRefPtr<HevKrTopInternalReference> CreateReference();

private:
    // Mode 4: trims both faces back to their crossing curve and matches
    // them onto it; the new faces and edges of each side (empty where a
    // step failed). False when the faces do not cross.
    bool PrepareCrossingFaces(HevKrRefPtr<HevKrTopObject> newFaces[2], HevKrRefPtr<HevKrTopObject> newEdges[2]);
    // One side's matching onto the reference by the given operator; its
    // result (empty when it made none) replaces `result`.
    void MatchSide(HevKrMatchingOperator& matching, const HevKrRefPtr<HevKrTopObject>& edge, const HevKrRefPtr<HevKrTopObject>& face,
                   const HevKrRefPtr<HevKrTopObject>& referenceCurve,
                   const HevKrRefPtr<HevKrTopObject>& referenceSurface, int continuity, int blendOption,
                   int edgeContinuity1, int edgeContinuity2, HevKrRefPtr<KrxNurbsDiPar>& result);

    HevKrRefPtr<HevKrConfig> m_config;
    HevKrRefPtr<HevKrTopObject> m_face1;
    HevKrRefPtr<HevKrTopObject> m_face2;
    HevKrRefPtr<HevKrTopObject> m_edge1;
    HevKrRefPtr<HevKrTopObject> m_edge2;
    int m_mode = 0;
    int m_continuity = 0;
    int m_blendOption = -1;
    int m_reserved = 0;
    int m_parameterFlag = 0;
    int m_edgeContinuity1 = 0;
    int m_edgeContinuity2 = 0;
    bool m_surfaceFlag = false;
    HevKrRefPtr<KrxNurbsDiPar> m_result1;
    HevKrRefPtr<KrxNurbsDiPar> m_result2;
};

// A new operator holding the configuration; empty without one.
HevKrRefPtr<HevKrMatchBothOperator> CreateMatchBothOperator(const HevKrRefPtr<HevKrConfig>& config);
