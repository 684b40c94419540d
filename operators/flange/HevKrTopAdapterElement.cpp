/*
 * Keeps the data of one adapter piece at a fillet: its faces, supports, trim edges, corners,
 * cutting plane and tolerances, which setters store and getters copy out with little computation.
 * Some setters share fields, so the later call wins, and the corner setters act on the cutting
 * plane already stored, so the plane has to be set first. The active flag hides supports from some
 * queries without erasing them. Comparisons of supports go through one helper that accepts equal
 * objects as well as identical ones.
 */
#include "operators/flange/HevKrTopAdapterElement.h"

#include "kernel/curves/KrxWire.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/HevKrTopDistMinOperator.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"

#include <algorithm>
#include <cmath>

// Two null pointers count as the same object, one null against an object does not; IsEqual is
// reached only with both present.
bool HevKrAdapterSameObject(const HevKrTopObject* a, const HevKrTopObject* b) {
    if (a == b) {
        return true;
    }
    if (a == nullptr || b == nullptr) {
        return false;
    }
    return a->IsEqual(b);
}

HevKrTopAdapterElement::HevKrTopAdapterElement(HevKrConfig* config) : m_config(config) {}

HevKrTopAdapterElement::~HevKrTopAdapterElement() = default;

// The base relimit is never run in the product: the revision cuts the fillet.
bool HevKrTopAdapterElement::Relimit(ObjectRef& piece1, ObjectRef& piece2, int&, bool* flag) {
    // Both pieces are emptied so that an earlier result held by the caller cannot pass for a
    // relimited one. The index argument stays untouched.
    piece1.Reset();
    piece2.Reset();
    if (flag) {
        *flag = false;
    }
    return false;
}

void HevKrTopAdapterElement::GetCutFaceData(ObjectRef& face, int& sign, int& crossDirection, int& further) const {
    face = m_cutFaceDataFace;
    sign = m_cutFaceDataSign;
    crossDirection = m_cutFaceDataCrossDirection;
    further = m_cutFaceDataFurther;
}

// Empty supports are skipped, duplicates are not: adding the same support twice raises the count
// to 2. List and counter have to change together.
void HevKrTopAdapterElement::AddTouchedSupport(const ObjectRef& support) {
    if (!support) {
        return;
    }
    m_touchedSupports.push_back(support);
    ++m_touchedSupportCount;
}

// An inactive element reports 0, yet its list is kept and TouchesSupport still searches it.
int HevKrTopAdapterElement::GetTouchedSupportCount() const { return m_active ? m_touchedSupportCount : 0; }

int HevKrTopAdapterElement::GetSideSupportCount() const {
    if (!m_active) {
        return 0;
    }
    return (m_sideSupport1 ? 1 : 0) + (m_sideSupport2 ? 1 : 0);
}

void HevKrTopAdapterElement::SetFilletFace(const ObjectRef& face, int filletIndex) {
    m_filletFace = face;
    m_filletIndex = filletIndex;
}

// The strip lists are replaced only when `stripFaces` is given; with it null, `signs` and
// `crossDirections` are ignored too. A null list beside new faces keeps the stored one, so
// replacing the whole strip takes all three. Passing the element's own lists back leaves them as
// they are.
void HevKrTopAdapterElement::SetStrip(const ObjectRef& face, const ObjectList* stripFaces,
                                      const std::vector<int>* signs, const std::vector<int>* crossDirections,
                                      bool stripFlag, int filletIndex) {
    m_filletFace = face;
    if (stripFaces && stripFaces != &m_stripFaces) {
        m_stripFaces = *stripFaces;
        if (signs && signs != &m_stripSigns) {
            m_stripSigns = *signs;
        }
        if (crossDirections && crossDirections != &m_stripCrossDirections) {
            m_stripCrossDirections = *crossDirections;
        }
    }
    // A face that is empty or not a body leaves the dimension kind at its previous value.
    if (const auto* body = dynamic_cast<const HevKrTopBody*>(face.Get())) {
        m_dimensionKind = body->GetDimensionKind();
    }
    m_stripFlag = stripFlag;
    m_filletIndex = filletIndex;
}

void HevKrTopAdapterElement::SetReferenceFace(const ObjectRef& face) { m_referenceFace = face; }

// Only 1 means forward; 0, -1 or 2 are all stored as false and come back from GetOrientationSign
// as -1.
void HevKrTopAdapterElement::SetOrientation(int orientation) { m_orientation = orientation == 1; }

void HevKrTopAdapterElement::SetTrimParameters(double t1, double t2, int snap1, int snap2) {
    m_trimParameter1 = t1;
    m_trimParameter2 = t2;
    m_snapPosition1 = snap1;
    m_snapPosition2 = snap2;
}

void HevKrTopAdapterElement::SetContinuity(int continuity) { m_continuity = continuity; }

// SetSideSupports writes these same two fields, so whichever call comes last decides the tensions;
// the directions below are shared in the same way.
void HevKrTopAdapterElement::SetTensions(double tension1, double tension2) {
    m_tension1 = tension1;
    m_tension2 = tension2;
}

void HevKrTopAdapterElement::SetDirections(int direction1, int direction2) {
    m_direction1 = direction1;
    m_direction2 = direction2;
}

void HevKrTopAdapterElement::SetSwitchUV(bool switchUV) { m_switchUV = switchUV; }

void HevKrTopAdapterElement::SetCornerDirections(const Krx3DDirection& start, const Krx3DDirection& end) {
    m_startCornerDirection = start;
    m_endCornerDirection = end;
}

void HevKrTopAdapterElement::SetJournals(HevKrJournal* journal, HevKrJournal* secondJournal) {
    m_journal = journal;
    m_secondJournal = secondJournal;
}

// Mode 1 ties the plane to the start corner, mode 2 to the end corner. A mode of 0 or less keeps
// the old flag and plane stored, but GetCuttingPlane then withholds the plane. Calling this after
// a corner setter replaces the plane that setter moved.
void HevKrTopAdapterElement::SetCuttingPlane(int mode, int flag, const KrxMatPlane& plane) {
    m_planeMode = mode;
    if (mode > 0) {
        m_planeFlag = flag;
        m_cuttingPlane = plane;
    }
}

void HevKrTopAdapterElement::SetTolerances(double position, double normal, double curvature, double assemble,
                                           double segment, double snapping) {
    m_positionTolerance = position;
    m_normalTolerance = normal;
    m_curvatureTolerance = curvature;
    m_assembleTolerance = assemble;
    m_segmentTolerance = segment;
    m_snappingTolerance = snapping;
}

void HevKrTopAdapterElement::SetSideSupports(const ObjectRef& support1, int continuity1, int index1, double tension1,
                                             double distance1, int direction1, const ObjectRef& support2,
                                             int continuity2, int index2, double tension2, double distance2,
                                             int direction2) {
    m_sideSupport1 = support1;
    m_sideContinuity1 = continuity1;
    m_sideSupportIndex1 = index1;
    m_tension1 = tension1;
    m_sideDistance1 = distance1;
    m_direction1 = direction1;
    m_sideSupport2 = support2;
    m_sideContinuity2 = continuity2;
    m_sideSupportIndex2 = index2;
    m_tension2 = tension2;
    m_sideDistance2 = distance2;
    m_direction2 = direction2;
}

void HevKrTopAdapterElement::SetTrimEdges(const ObjectRef& edge1, const Krx3DPoint& point1, const ObjectRef& edge2,
                                          const Krx3DPoint& point2) {
    m_trimEdge1 = edge1;
    m_sidePoint1 = point1;
    m_trimEdge2 = edge2;
    m_sidePoint2 = point2;
}

namespace {

// The corner moves the plane that follows it; with the plane flag the plane
// also turns to contain its X axis and the corner vector's normal part.
void MovePlaneToCorner(KrxMatPlane& plane, int planeFlag, const Krx3DPoint& point, const Krx3DVector& vector) {
    plane.SetOrigin(point);
    if (planeFlag >= 1) {
        Krx3DVector x, y;
        plane.GetAxes(x, y);
        // The new Y axis is perpendicular to both X and the vector: X (1,0,0) and vector (0,0,1)
        // give Y (0,1,0). The plane's normal thus follows the part of the vector perpendicular to
        // X. X itself is kept, so repeated moves do not turn it.
        plane.SetAxes(x, vector.Cross(x));
    }
}

}  // namespace

// The point is stored in every mode, while the vector serves only to turn the plane and is not
// kept.
void HevKrTopAdapterElement::SetStartCorner(const Krx3DPoint& point, const Krx3DVector& vector) {
    m_startCorner = point;
    if (m_planeMode == 1) {
        MovePlaneToCorner(m_cuttingPlane, m_planeFlag, point, vector);
    }
}

void HevKrTopAdapterElement::SetEndCorner(const Krx3DPoint& point, const Krx3DVector& vector) {
    m_endCorner = point;
    if (m_planeMode == 2) {
        MovePlaneToCorner(m_cuttingPlane, m_planeFlag, point, vector);
    }
}

void HevKrTopAdapterElement::SetActive(bool active) { m_active = active; }

void HevKrTopAdapterElement::SetSameFillet(bool same) { m_sameFillet = same; }

void HevKrTopAdapterElement::GetFilletFace(ObjectRef& face, int* dimensionKind) const {
    face = m_filletFace;
    if (dimensionKind) {
        *dimensionKind = m_dimensionKind;
    }
}

void HevKrTopAdapterElement::GetReferenceFace(ObjectRef& face) const { face = m_referenceFace; }

int HevKrTopAdapterElement::GetOrientationSign() const { return m_orientation ? 1 : -1; }

int HevKrTopAdapterElement::GetContinuity() const { return m_continuity; }

void HevKrTopAdapterElement::GetTensions(double& tension1, double& tension2) const {
    tension1 = m_tension1;
    tension2 = m_tension2;
}

void HevKrTopAdapterElement::GetDirections(int& direction1, int& direction2) const {
    direction1 = m_direction1;
    direction2 = m_direction2;
}

void HevKrTopAdapterElement::GetTrimParameters(double& t1, double& t2, int& snap1, int& snap2) const {
    t1 = m_trimParameter1;
    t2 = m_trimParameter2;
    snap1 = m_snapPosition1;
    snap2 = m_snapPosition2;
}

void HevKrTopAdapterElement::GetCornerDirections(Krx3DDirection& start, Krx3DDirection& end) const {
    start = m_startCornerDirection;
    end = m_endCornerDirection;
}

// Hands out the supports even when the element is inactive, unlike GetSideData.
void HevKrTopAdapterElement::GetSideSupports(ObjectRef& support1, ObjectRef& support2) const {
    support1 = m_sideSupport1;
    support2 = m_sideSupport2;
}

// `plane` keeps the caller's value when the mode is 0 or less, so the mode has to be tested before
// the plane is used.
void HevKrTopAdapterElement::GetCuttingPlane(int& mode, int& flag, KrxMatPlane& plane) const {
    mode = m_planeMode;
    flag = m_planeFlag;
    if (m_planeMode > 0) {
        plane = m_cuttingPlane;
    }
}

// These are the edges given to SetTrimEdges; the relimited ones come from GetSideGeometry.
void HevKrTopAdapterElement::GetTrimEdges(ObjectRef& edge1, ObjectRef& edge2, int& snap1, int& snap2) const {
    edge1 = m_trimEdge1;
    edge2 = m_trimEdge2;
    snap1 = m_snapPosition1;
    snap2 = m_snapPosition2;
}

// For an inactive element the two supports are not written and keep what the caller passed in,
// while the numbers are still filled. Passing empty references makes the inactive case
// recognisable.
void HevKrTopAdapterElement::GetSideData(ObjectRef& support1, int& continuity1, int& index1, double& tension1,
                                         double& distance1, ObjectRef& support2, int& continuity2, int& index2,
                                         double& tension2, double& distance2) const {
    if (m_active) {
        support1 = m_sideSupport1;
        support2 = m_sideSupport2;
    }
    continuity1 = m_sideContinuity1;
    index1 = m_sideSupportIndex1;
    tension1 = m_tension1;
    distance1 = m_sideDistance1;
    continuity2 = m_sideContinuity2;
    index2 = m_sideSupportIndex2;
    tension2 = m_tension2;
    distance2 = m_sideDistance2;
}

void HevKrTopAdapterElement::GetSideGeometry(ObjectRef& edge1, Krx3DPoint& point1, int& sign1, int& direction1,
                                             int& snap1, ObjectRef& edge2, Krx3DPoint& point2, int& sign2,
                                             int& direction2, int& snap2, bool fallBack) const {
    // A relimited edge takes precedence. Without one, `fallBack` true gives the original trim edge
    // and false an empty reference, which tells the caller that this side was not relimited.
    edge1 = m_relimitedTrimEdge1 ? m_relimitedTrimEdge1 : (fallBack ? m_trimEdge1 : ObjectRef());
    edge2 = m_relimitedTrimEdge2 ? m_relimitedTrimEdge2 : (fallBack ? m_trimEdge2 : ObjectRef());
    point1 = m_sidePoint1;
    point2 = m_sidePoint2;
    sign1 = sign2 = GetOrientationSign();
    direction1 = m_direction1;
    direction2 = m_direction2;
    snap1 = m_snapPosition1;
    snap2 = m_snapPosition2;
}

void HevKrTopAdapterElement::GetTrimPoints(Krx3DPoint& startCorner, Krx3DPoint& endCorner) const {
    startCorner = m_startCorner;
    endCorner = m_endCorner;
}

// An empty `support` matches nothing, because the stored entries compared here are not null.
bool HevKrTopAdapterElement::TouchesSupport(const ObjectRef& support) const {
    for (const ObjectRef& touched : m_touchedSupports) {
        if (touched && HevKrAdapterSameObject(touched.Get(), support.Get())) {
            return true;
        }
    }
    return false;
}

// Compares counts, not identities: for a body of three faces, three strip faces cover it and two
// do not. A fillet face that is not a body is never covered.
bool HevKrTopAdapterElement::CoversFilletFace() const {
    const auto* body = dynamic_cast<const HevKrTopBody*>(m_filletFace.Get());
    if (body == nullptr) {
        return false;
    }
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    body->GetFaces(faces);
    return m_stripFaces.size() >= faces.size();
}

void HevKrTopAdapterElement::GetStrip(ObjectList& faces, std::vector<int>& signs,
                                      std::vector<int>& crossDirections) const {
    faces = m_stripFaces;
    signs = m_stripSigns;
    crossDirections = m_stripCrossDirections;
}
