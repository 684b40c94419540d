// The curve projection operator that the make function builds: projects the
// curves of a body onto a support and hands out the projected curves as one
// body, with the number of result segments, the deviation, the surface
// deviation and the tangent deviation. It projects along a direction
// through the projection shell, or face by face with one tracing per input
// edge; the traced pieces are then finished: short pieces merged into a
// neighbour across smooth joints, the tangent deviation measured at smooth
// joints, and (when asked) the first and last piece extended to the
// boundary of their face. Onto a triangle mesh (one set, or the support's
// own mesh) every edge gets a tracer of its own, and the pieces are joined.
#pragma once

#include <vector>

#include "kernel/primitives/Krx3DLine.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "operators/base/HevKrProjectionTopOperator.h"

class HevKrCurve;
class HevKrTopEdge;
class KrxCurve;
class KrxSTLModel;

// One projected edge: its end points, the parameters of its source (0 when
// not known), whether its curve runs against it, and the edge.
class HevKrProjectionEdgeInfo : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrProjectionEdgeInfo, HevKrBaseUnknown)
public:
    HevKrProjectionEdgeInfo() = default;
    ~HevKrProjectionEdgeInfo() override;

    Krx3DPoint startPoint;
    Krx3DPoint endPoint;
    double sourceStart = 0.0;
    double sourceEnd = 0.0;
    unsigned char reversed = 0;
    HevKrRefPtr<HevKrTopEdge> edge;
};

class HevKrProjectionTopOperator210 : public HevKrProjectionTopOperator {
    HEVKR_DECLARE_CLASS(HevKrProjectionTopOperator210, HevKrProjectionTopOperator)
public:
    HevKrProjectionTopOperator210() = default;
    ~HevKrProjectionTopOperator210() override;

    // The projection; the result is null (and false answered) when nothing
    // was projected. The four measures start from 0 on every run.
    bool Run(HevKrRefPtr<HevKrTopObject>& result) override;

    // ---- post-processing of the traced pieces (parallel lists)
    virtual void RecordMergeRelations(HevKrJournal* journal, const HevKrRefPtr<HevKrTopBody>& first,
                                      const HevKrRefPtr<HevKrTopBody>& second, const HevKrRefPtr<HevKrTopBody>& merged);
    virtual void MergeShortPieces(HevKrJournal* journal, std::vector<HevKrRefPtr<HevKrTopBody>>& bodies,
                                  std::vector<HevKrRefPtr<KrxCurve>>& curves,
                                  std::vector<HevKrRefPtr<HevKrTopFace>>& faces);
    // Fits one curve through piece A followed by piece B; keepFirst keeps
    // A's knot vector (B's otherwise); tiny says the piece that is not kept
    // is too short to give its own end derivative. False, nothing handed
    // out, when the fit fails.
    virtual bool MergePieces(const KrxCurve& first, const KrxCurve& second, bool keepFirst, bool tiny,
                             HevKrRefPtr<KrxCurve>& merged);

    void BuildEdgeInfos(const std::vector<HevKrRefPtr<HevKrTopEdge>>& edges, HevKrJournal* journal);
    void ComputeJointCodes(const std::vector<HevKrRefPtr<HevKrTopEdge>>& edges);
    void FinishPieces(HevKrJournal* journal, std::vector<HevKrRefPtr<HevKrTopBody>>& bodies,
                      std::vector<HevKrRefPtr<KrxCurve>>& curves, std::vector<HevKrRefPtr<HevKrTopFace>>& faces);
    // Extends the curve at its start (or end) to the nearest boundary edge of
    // the face within reach; true when the curve was replaced.
    bool ExtendToSupportBoundary(HevKrRefPtr<KrxCurve>& curve, HevKrTopFace* face, bool atStart);

    const std::vector<HevKrRefPtr<HevKrProjectionEdgeInfo>>& GetEdgeInfos() const { return m_edgeInfos; }
    const std::vector<int>& GetJointCodes() const { return m_jointFlags; }

    // ---- where projection lines meet an edge of the support
    // The projection line through the point P of the projected curve (at
    // its parameter t): along the projection direction, P in its middle,
    // 2 max(h, 1) 1.1 long, running from P - 1.1 max(h, 1) direction to
    // P + 1.1 max(h, 1) direction. With the normal flag set the projection
    // has no direction to offer (the curves give no face normal): false,
    // line untouched.
    bool MakeProjectionLine(double t, const Krx3DPoint& P, double h, const HevKrCurve* projectedCurve,
                            Krx3DLine& line) const;
    // The sample of the edge curve (sampling parameters of its knot vector
    // at the density, at least 30) nearest to the infinite line, the first
    // of equally near ones: its parameter as a fraction of the curve's
    // domain; lineFraction becomes the fraction of the line at the sample's
    // foot. The samples are cached for the density. Without any sample the
    // answer is 0 and lineFraction is kept. The display flag asks for a
    // developer trace that is not built: it has no effect.
    double NearestSampleToLine(const Krx3DLine& line, KrxCurve& edgeCurve, double& lineFraction, int density,
                               bool display);
    // For each point, where its projection line (half-length h) meets the
    // edge: the edge curve's parameter into edgeParameters[j] (the list is
    // lengthened to the points when shorter, other entries kept). A point is
    // accepted when the minimal distance between its line segment and the
    // edge is below 0.1 times the projection distance or below 0.01, feet
    // kept inside the segment and the edge's domain. The accepted solution
    // starts the next point; after a rejected point the next starts from the
    // density-5 sample nearest to the rejected point's line. Returns the
    // number of accepted points: 0 for an edge without kernel curve.
    int ProjectPointsOntoEdge(const std::vector<double>& curveParameters, const std::vector<Krx3DPoint>& points,
                              HevKrTopEdge* edge, const HevKrCurve* projectedCurve,
                              std::vector<double>& edgeParameters, double h);
    // The sampled points of the current edge and their density (0: empty).
    const std::vector<Krx3DPoint>& GetSampleCache() const { return m_sampleCache; }
    int GetSampleCacheDensity() const { return m_sampleCacheDensity; }

    // Distance between the end of the curve (extrapolated) and the face's
    // boundary edge, with the curve parameter where it comes nearest; 1e30
    // when nothing could be measured.
    double DistanceToBoundaryEdge(const KrxCurve& curve, HevKrTopEdge* edge, HevKrTopFace* face, double& parameter,
                                  bool atStart);

private:
    HevKrRefPtr<HevKrTopObject> ProjectAlongDirection(HevKrJournal* journal);
    // The figures of a result, measured on it against the exact input and
    // support: its distance from the support, and its distance from the
    // projection both ways (the feet of the input from the result, and the
    // result from the feet of its nearest input points).
    void MeasureResult(const HevKrTopBody& result);
    HevKrRefPtr<HevKrTopObject> ProjectByTracing(HevKrJournal* journal);
    HevKrRefPtr<HevKrTopObject> ProjectOntoMesh(KrxSTLModel* mesh, HevKrJournal* journal);
    HevKrRefPtr<HevKrTopBody> BodyOfPiece(const HevKrRefPtr<KrxCurve>& curve, HevKrTopFace* face);

    std::vector<HevKrRefPtr<HevKrProjectionEdgeInfo>> m_edgeInfos;
    // Sample points of the edge searched last, valid for one edge, and the
    // density they were taken at (0: empty).
    std::vector<Krx3DPoint> m_sampleCache;
    int m_sampleCacheDensity = 0;
};
