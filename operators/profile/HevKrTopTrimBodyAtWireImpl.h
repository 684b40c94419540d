// Cuts a body (faces of a host brep) by a wire of curves lying on or near it
// and hands out the pieces. Three ways are tried in turn, the first that cuts
// wins:
//  1. a single face is cut in its own parameter space: a new outer loop made
//     of the wire and the face boundary bounds a new face on its surface;
//  2. every face of a consistently oriented body is cut that way; faces the
//     wire does not cross are kept when both sides are wanted, otherwise
//     when they touch a cut piece; the pieces may be joined;
//  3. the host trims the whole body with thin ruled cutters swept along the
//     wire curves, oriented by the side point.
// Side +1 or -1 keeps one side (chosen with the side point and direction),
// 0 keeps both as separate pieces.
#pragma once

#include <cmath>
#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "kernel/queries/KrxCurveOnSurfaceBoxes.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "topology/HevKrJournalImpl.h"
#include "topology/HevKrTopBodyImpl.h"

class HevKrTopFaceImpl;
class KrxCurve;
class KrxWire;
class ON_BrepFace;

// Where a cutting wire crosses a face's boundary wire: the curve and its
// parameter on each.
struct HevKrTrimCrossing {
    int cutCurve;
    double cutParameter;
    int boundaryCurve;
    double boundaryParameter;
};

// What the crossing search measures of each curve of one cutting wire, kept
// for the many faces of a body the same wire is searched against: the box of
// a curve's control points and its span boxes, each measured the first time
// a face asks for it. A long cut past many faces would otherwise be measured
// curve by curve again for every face. It holds for one wire, which must not
// change while the measures are kept; another wire starts them afresh.
class HevKrTrimCutMeasures {
public:
    // Forgets what was measured; `wire` is the wire measured from now on.
    void Reset(const KrxWire* wire);
    const KrxWire* Wire() const { return m_wire; }
    // The box of curve i's control points (x0, y0, z0, x1, y1, z1), which
    // holds the curve; false where it has none to give (not a 3-D NURBS
    // curve, or a weight not positive).
    bool ControlBox(int i, KrxSpaceBox& box);
    // The span boxes of curve i (empty where it has none to give).
    const std::vector<KrxSpaceBox>& SpanBoxes(int i);

private:
    void Grow(int i);
    const KrxWire* m_wire = nullptr;
    // Per curve: 0 not measured, 1 measured, 2 measured and none to give.
    std::vector<char> m_controlState, m_spanState;
    std::vector<KrxSpaceBox> m_control;
    std::vector<std::vector<KrxSpaceBox>> m_spans;
};

// The crossings of the cut with the face's boundary wire (the face may be
// null): the places where they come within the crossing distance, or where a
// cut fitted within the trim tolerance runs on past the boundary at a clear
// angle. Boundary curves that lie on the face's surface (curves on it) are
// bounded in its parameter plane, so that a pair whose boxes lie apart is not
// searched; other curves are searched in space. Without `boxesInParameters`
// every pair is searched in space. `measures`, where given, keeps what is
// measured of the cut's curves for the next face the same cut is searched
// against (it is reset when it was kept for another wire).
std::vector<HevKrTrimCrossing> FindTrimCrossings(KrxWire& cut, KrxWire& boundary, const ON_BrepFace* face,
                                                 double trimTolerance, bool boxesInParameters = true,
                                                 HevKrTrimCutMeasures* measures = nullptr);

// Moves each crossing lying within `reach` of a joint of the cut (an end of
// its curve where the next curve meets it) to that joint, where the joint
// lies on the crossing's edge within the crossing distance, clear of the
// edge's ends, and the cut keeps that near the edge between the two; two
// crossings so taken at one joint of one edge are one.
void TakeCrossingsNearJointsAtThem(const KrxWire& cut, const KrxWire& boundary,
                                   std::vector<HevKrTrimCrossing>& crossings, double reach);

// Whether every point of the curve over [a, b] lies farther than `reach`
// from every point of `other` (over its whole domain), proved from the boxes
// of their Bezier pieces (of a curve on a surface: of the surface's patches
// over its 2-D pieces' parameter boxes) and from planes parting their control
// points, the pieces halved where they come near. False where it is not
// proved: the curves come nearer, or a piece has no bound (a weight not
// positive, a curve of another kind), or the work bound was reached.
bool CurvePartKeepsClear(const KrxCurve& curve, double a, double b, const KrxCurve& other, double reach);

// The boxes of the curve's Bezier pieces over [a, b] (as above), each halved
// `halvings` times; false, boxes empty or partial, where no bound can be given.
bool CurvePartPieceBoxes(const KrxCurve& curve, double a, double b, int halvings, std::vector<KrxSpaceBox>& boxes);

class HevKrTopTrimBodyAtWireImpl : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrTopTrimBodyAtWireImpl, HevKrBaseUnknown)

public:
    HevKrTopTrimBodyAtWireImpl(HevKrTopBodyImpl* body, HevKrTopBodyImpl* wireBody, HevKrJournalImpl* journal,
                               bool useNormals, bool directionMode);
    ~HevKrTopTrimBodyAtWireImpl() override;

    // Computes the pieces; true when the body was cut: a cut that does not
    // separate it (a trim that keeps all of it, a split into one piece) is
    // false with no pieces. The body and the wire body are never changed.
    virtual bool Run();

    void SetNoSidePoint(bool flag) { m_noSidePoint = flag; }
    void SetWidth(double width) { m_width = width; }
    void SetSide(int side) { m_side = side; }
    // Whether a cut of a lone face that neither the face trim nor the host
    // can make may be made with the loop's curves whose images run a hair
    // out of the face's domain pulled onto it, each within the trim
    // tolerance of its curve (see OnSurfaceParameters).
    void SetPullCutOntoDomain(bool pull) { m_pullCutOntoDomain = pull; }
    void SetSidePoint(const Krx3DPoint& point, const Krx3DVector& direction, int value);
    // The body's normal at the side point, given by a caller who knows it.
    void SetSideNormal(const Krx3DVector& normal) {
        m_givenSideNormal = normal;
        m_sideNormalGiven = true;
    }
    void SetTolerances(double trimTolerance, double joinTolerance);
    int GetSideValue() const { return m_sideValue; }
    // Replaces the caller's list by the pieces of the last run (nothing when
    // the caller passes the result list itself).
    void GetResults(std::vector<HevKrRefPtr<HevKrTopBodyImpl>>& out) const;
    // The cutter of the last host trim; empty when none was made.
    HevKrRefPtr<HevKrTopBodyImpl> GetCutter() const { return m_cutter; }

private:
    // Cuts one face into `out`; false only on an unusable crossing pattern
    // or a failed piece extraction (true with nothing: not cut).
    bool TrimFace(HevKrTopFaceImpl* face, int orientation, const KrxWire* wire,
                  std::vector<HevKrRefPtr<HevKrTopBodyImpl>>& out);
    bool HostTrim();
    // Whether the pieces of the last run are a part of the faces (one side)
    // or at least two pieces (both sides).
    bool Separates(const HevKrTopBodyImpl::FaceList& faces) const;
    Krx3DVector BodyNormalAt(const Krx3DPoint& point) const;

    HevKrRefPtr<HevKrTopBodyImpl> m_body;
    HevKrRefPtr<HevKrTopBodyImpl> m_wireBody;
    std::vector<HevKrRefPtr<HevKrTopBodyImpl>> m_results;
    // Whether the last face trim's cut passed across the face between two
    // crossings of its boundary (not along an edge of it): known at once, or
    // to be measured (how far the cut's points between its crossings must
    // lie off the boundary) only where the face seems kept whole.
    bool FaceCrossed() const;
    bool m_faceCrossed = false;
    // Whether the last face trim dropped a piece as a sliver (thinner than
    // the trim tolerance, below its square in area).
    bool m_sliverDropped = false;
    // Whether the cut came to the last face trimmed only where a vertex of
    // it touches the boundary and turns back (no crossing).
    bool m_touchedAtVertexOnly = false;
    std::vector<std::pair<Krx3DPoint, double>> m_crossTests;
    HevKrRefPtr<KrxWire> m_crossBoundary;
    HevKrRefPtr<HevKrJournalImpl> m_journal;
    double m_joinTolerance = 0.01;
    double m_trimTolerance = 0.01;
    bool m_noSidePoint = false;
    bool m_assemble = true;
    Krx3DPoint m_sidePoint;
    Krx3DVector m_sideDirection{0.0, 0.0, 0.0};
    int m_sideValue = 0;
    bool m_useNormals;
    bool m_directionMode;
    HevKrRefPtr<HevKrTopBodyImpl> m_cutter;
    int m_side = 1;
    bool m_pullCutOntoDomain = false;
    // Set while the lone face is cut again with its loop pulled in.
    bool m_pullingCut = false;
    double m_width = 1.0;
    // The body's normal at the side point, once found in a run.
    bool m_sideNormalKnown = false;
    Krx3DVector m_sideNormal;
    // The normal the caller gave for the side point, kept over runs.
    bool m_sideNormalGiven = false;
    Krx3DVector m_givenSideNormal;
    // The cutting wire's tangent at the foot of the side point, the same
    // for every face the whole wire is searched on.
    bool m_sideTangentKnown = false;
    Krx3DVector m_sideTangent;
    // The closed cutting wire whose curves were searched for the side
    // point's foot in this run (each curve on its own), its copy searched,
    // and each curve's answer.
    struct ClosedFoot {
        bool found = false;
        double t = 0.0;
        int index = -1;
        double squared = HUGE_VAL;
    };
    const KrxWire* m_closedFootOf = nullptr;
    HevKrRefPtr<KrxWire> m_closedFootWire;
    std::vector<ClosedFoot> m_closedFeet;
    // The control boxes of a closed cutting wire's curves, measured once
    // per run for opening the wire away from each face.
    HevKrTrimCutMeasures m_closedCutMeasures;
    bool m_sidePointSet = false;
    // An open cutting wire is the same for every face of the body: its copy
    // as given and its copy turned round are made once per run and searched
    // for each face, instead of a copy of the whole wire per face.
    const KrxWire* m_openCutOf = nullptr;
    HevKrRefPtr<KrxWire> m_openCut[2];
    // What the crossing search measured of each of the two copies' curves.
    HevKrTrimCutMeasures m_openCutMeasures[2];
};

// The number of edges of the body's brep whose two faces are oriented
// against each other (the edge runs the same way in both faces' loops once
// the faces' reversal is applied); 0 without a brep.
int CountOrientationBreaks(const HevKrTopBodyImpl* body);

// Bounds [low, high] of the face's area taken from its trims alone (the
// parameter area inside its loops and the range of the surface's area
// element over them), without its point-in-face region; false when the
// face cannot be bounded so.
bool TrimPieceAreaBounds(const HevKrTopFaceImpl& face, double& low, double& high);

// A floor under the area of the body's faces from their trims alone (the
// parameter area inside the loops at a floor under each surface's area
// element), finer than TrimPieceAreaBounds' low bound where the element swings
// widely across a face; false when a face cannot be bounded so.
bool TrimPieceAreaFloor(const HevKrTopBodyImpl& body, double& low);

// Whether the faces of a cut piece together reach the area `least` (a piece
// below it is a sliver, no piece): told by the bounds from the trims where
// they lie clearly apart from `least`, by the measures otherwise.
bool PieceAreaReaches(const HevKrTopBodyImpl& body, double least);

// The same question answered by the measures alone (a point far from the
// trims, the rough area, the full area).
bool MeasuredPieceAreaReaches(const HevKrTopBodyImpl& body, double least);

// Whether the pieces of a cut together hold the whole of the faces: their
// area short of the faces' by no more than the larger of a millionth of it
// and tolerance squared (the cut took nothing away).
bool PiecesHoldWholeFaces(const std::vector<HevKrRefPtr<HevKrTopBodyImpl>>& pieces,
                          const std::vector<HevKrTopFaceImpl*>& whole, double tolerance);
