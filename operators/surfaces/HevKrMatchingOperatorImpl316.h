// The surface matching solver: changes one surface near one of its four
// sides so that this side meets a reference with position (G0), tangent
// (G1), curvature (G2) or curvature-derivative (G3) continuity. The matched
// surface moves, the reference never does.
//
// A solve runs in three stages. With the parametrisation flag on, the side's
// boundary curve is first fitted onto the reference (stage A). Then a family
// of cross iso-curves is taken across the side, and the first control points
// of each are set to meet the reference with the continuity asked (stage
// B). Finally the whole surface is fitted again through the control points
// of all cross iso-curves (stage C), with optional order passes, the rows far
// from the side restored from the start surface, and brought back into the
// surface's own orientation.
//
// The deviation measure walks along the matched edge and compares the
// surface with the reference at each sample (distance, normal angle,
// relative normal curvature across the edge and the slope of its
// derivative), reporting the largest values, each -1 when not measured.
//
// All settings and inputs are the base's fields, filled by the edge matching
// operator before every solve and measure.
#pragma once

#include <vector>

#include "operators/surfaces/HevKrMatchingOperatorImpl.h"

class KrxWire;
struct HevKrMatching316ReferenceWalk;

class HevKrMatchingOperatorImpl316 : public HevKrMatchingOperatorImpl {
    HEVKR_DECLARE_CLASS(HevKrMatchingOperatorImpl316, HevKrMatchingOperatorImpl)
public:
    explicit HevKrMatchingOperatorImpl316(HevKrConfig* config);
    ~HevKrMatchingOperatorImpl316() override;

    // ---- replaced slots of the base
    // The four largest deviations of the surface body's first surface along
    // the matched edge (-1 each when nothing was measured). Sets the side
    // index when it is still -1.
    void MeasureDeviations(HevKrTopObject* referenceEdge, double& distance, double& angle, double& curvature,
                           double& g3, int level, bool display) override;
    // The same on a candidate surface that is in no body yet: the surface
    // body and the matched edge are replaced by bodies of the candidate and
    // of its boundary on the side index; measured at level -1, no drawing.
    void MeasureResult(HevKrTopObject* referenceEdge, const KrxNurbsDiPar* surface, double& distance,
                       double& angle, double& curvature, double& g3) override;
    // Not available: false.
    bool RunInside() override;
    // One match against the reference edge; true when a result surface was
    // made. On false the previous result stays.
    bool Solve(HevKrTopObject* referenceEdge) override;
    // Reference data on the face of the reference body nearest to the point.
    // False without a reference body or surface.
    bool EvaluateReferenceFace(const Krx3DPoint& point, const Krx3DVector* crossDirection, Krx3DVector& normal,
                               Krx3DVector& cross, double& curvature, double& derivative1, double& derivative2,
                               HevKrRefPtr<KrxNurbsDiPar>& surface, Krx2DPoint& uv) override;

    // ---- appended slots
    // Reference data at the wire parameter on the wire's curve: the point,
    // the unit normal of the reference face there, its u derivative (the v
    // derivative when that curve's per-curve flag is set), and, when a cross
    // direction is given, the face's normal curvature along it with its
    // derivative per parameter and per arc length. Outputs cleared when no
    // face is found.
    virtual void EvaluateReferenceEdge(const Krx3DVector* crossDirection, double parameter, int curveIndex,
                                       KrxWire* wire, Krx3DPoint& point, Krx3DVector& normal, Krx3DVector& cross,
                                       double& curvature, double& derivative1, double& derivative2,
                                       HevKrRefPtr<HevKrTopFace>& face, Krx2DPoint& uv);
    // Copies the rows of control points far from the matched side from the
    // start surface into the result (which is laid out with the matched side
    // as its V start row): none for blend option 0, the far boundary row
    // for a positive one, for a negative one every row beyond the larger of
    // level and continuity plus one.
    virtual void RestoreFarRows(const KrxNurbsDiPar* startSurface, int level);

    // ---- the common measuring walk and the solve's reference data
    // With N deviation points, the matched edge's wire is sampled at
    // i / (N - 1) of its length; outputs -1 when nothing was measured.
    void MeasureAlongEdge(KrxNurbsDiPar* surface, HevKrTopObject* matchedEdge, KrxWire* referenceWire,
                          double& distance, double& angle, double& curvature, double& g3, int level, bool display);
    // Reference data for the cross conditions at a wire parameter: the
    // point, the face's unit normal, its along and cross vectors (by the
    // face choice: 1 Su along, 0 Sv along; -1 decides) with their second
    // derivatives, and the foot (u, v). A face handed in is kept; without a
    // reference body the face handed in is used. False without a face.
    bool EvaluateReferenceAt(double parameter, int curveIndex, KrxWire* wire, const Krx3DVector& currentCross,
                             int& faceChoice, HevKrRefPtr<HevKrTopFace>& face, Krx3DPoint& point,
                             Krx3DVector& normal, Krx3DVector& along, Krx3DVector& cross, Krx3DVector& alongSecond,
                             Krx3DVector& crossSecond, Krx2DPoint& uv);

    // The start tangent of the iso-curve's normal projection onto the
    // reference surface (its extension serving beyond its domain), the
    // projection starting from `uv`: the corner tangent of an edge
    // condition. False when a foot is not found or the projected curve does
    // not leave its start (an iso-curve along the surface normal).
    bool ProjectFirstIsoCurve(const KrxNurbsMonoForm& isoCurve, const KrxNurbsDiPar& referenceSurface,
                              const Krx2DPoint& uv, Krx3DVector& tangent) const;

    // Largest deviations of the last measure.
    double GetLastDistance() const { return m_lastDeviations[0]; }
    double GetLastAngle() const { return m_lastDeviations[1]; }
    double GetLastCurvature() const { return m_lastDeviations[2]; }
    double GetLastG3() const { return m_lastDeviations[3]; }
    // The orientation of the reference against the boundary of the last
    // solve (+1 or -1, 0 before any), the sample count of its stages and the
    // number of surface fits its order passes made.
    int GetLastOrientation() const { return m_lastOrientation; }
    int GetLastSampleCount() const { return m_lastSampleCount; }
    int GetLastFitCount() const { return m_lastFitCount; }
    // The order along the side the last solve's first order choice gave.
    int GetLastLongOrder() const { return m_lastLongOrder; }

    // For its lifetime, the samples of a measure or solve share what they
    // find of the reference body (it does not move meanwhile); the walk
    // under way before is resumed afterwards.
    class ReferenceWalkScope {
    public:
        explicit ReferenceWalkScope(HevKrMatchingOperatorImpl316& owner);
        ~ReferenceWalkScope();
        ReferenceWalkScope(const ReferenceWalkScope&) = delete;
        ReferenceWalkScope& operator=(const ReferenceWalkScope&) = delete;

    private:
        HevKrMatchingOperatorImpl316& m_owner;
        HevKrMatching316ReferenceWalk* m_saved;
        HevKrMatching316ReferenceWalk* m_walk;
    };

private:
    // What the walk under way keeps of the reference body between
    // its samples (null outside a walk).
    HevKrMatching316ReferenceWalk* m_referenceWalk = nullptr;
    double m_lastDeviations[4] = {-1.0, -1.0, -1.0, -1.0};
    int m_lastOrientation = 0;
    int m_lastSampleCount = 0;
    int m_lastFitCount = 0;
    // The last solve carried the tangent rows' move on to the rows beyond.
    bool m_draggedAcross = false;
    int m_lastLongOrder = 0;
};

// A new solver (one reference) over the configuration.
void CreateMatchingOperatorImpl316(HevKrRefPtr<HevKrMatchingOperatorImpl>& out, HevKrConfig* config);
