/*
 * Models one stretch of a fillet: a parameter range on a kernel fillet, the contact ranges on its
 * two supports, and links to surfaces, faces and neighbouring segments. A segment is created with
 * a kernel fillet and a result index, then setters fill in range, limits and supports before
 * geometry is queried. The kernel fillet keeps a current segment as state and copies of a segment
 * refer to the same fillet, so evaluation first selects m_resultSegmentIndex. Duplicate and
 * overlap handling evaluates the end points of one segment, projects them onto the traces of
 * another, and trims both ranges through MoveStart and MoveEnd. Orientation -1 swaps which end of
 * the parameter range those two calls move.
 */
#include "operators/segments/HevKrTopFilletSegment.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "framework/HevKrConfig.h"
#include "framework/HevKrException.h"
#include "operators/fillet/HevKrTopFilletSolvers.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/fillets/KrxFilletLength.h"
#include "kernel/fillets/KrxGeoFillet.h"
#include "kernel/queries/KrxGeometricUtilities.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "topology/HevKrTopFace.h"

// ---------------------------------------------------------------- records

HevKrTopFilletTransition::HevKrTopFilletTransition(double firstPoint, double secondPoint, double firstNormal,
                                                   double secondNormal) {
    SetBasic(firstPoint, secondPoint, firstNormal, secondNormal);
}

HevKrTopFilletTransition::HevKrTopFilletTransition(double firstPoint, double secondPoint, double firstNormal,
                                                   double secondNormal, double firstTangent, double secondTangent,
                                                   double firstCurvature, double secondCurvature) {
    SetAll(firstPoint, secondPoint, firstNormal, secondNormal, firstTangent, secondTangent, firstCurvature,
           secondCurvature);
}

void HevKrTopFilletTransition::SetAll(double firstPoint, double secondPoint, double firstNormal, double secondNormal,
                                      double firstTangent, double secondTangent, double firstCurvature,
                                      double secondCurvature) {
    // The four basic fields go through SetBasic, so both ways of filling the record share one
    // place that writes them.
    SetBasic(firstPoint, secondPoint, firstNormal, secondNormal);
    firstTangentAngle = firstTangent;
    secondTangentAngle = secondTangent;
    firstCurvatureDifference = firstCurvature;
    secondCurvatureDifference = secondCurvature;
}

// Writes distances and normal angles only. On a record that is reused, the tangent angles and
// curvature differences keep the values of an earlier SetAll.
void HevKrTopFilletTransition::SetBasic(double firstPoint, double secondPoint, double firstNormal,
                                        double secondNormal) {
    firstPointDistance = firstPoint;
    secondPointDistance = secondPoint;
    firstNormalAngle = firstNormal;
    secondNormalAngle = secondNormal;
}

// Puts every field back to its default except worstPoint, which survives the reset.
void HevKrTopFilletDiagnosis::Reset() {
    // The point has to be set aside first, because the assignment of a fresh object overwrites the
    // whole record.
    const Krx3DPoint keep = worstPoint;
    *this = HevKrTopFilletDiagnosis();
    worstPoint = keep;
}

// ---------------------------------------------------------------- creation

HevKrTopFilletSegment::HevKrTopFilletSegment(KrxGeoFillet* kernelFillet, int resultSegmentIndex,
                                             double minimumLength, HevKrTopFilletOperator* filletOperator,
                                             HevKrConfig* config)
    : m_config(config),
      m_filletOperator(filletOperator),
      m_resultSegmentIndex(resultSegmentIndex),
      m_kernelFillet(kernelFillet),
      m_minimumLength(minimumLength) {}

// Copies are shallow: the new segment refers to the same kernel fillet, surfaces and faces as its
// source, so selecting a segment through one is visible to the other. The neighbour links are
// taken over only on request.
HevKrTopFilletSegment::HevKrTopFilletSegment(const HevKrTopFilletSegment& other, bool withNeighbours)
    : HevKrBaseUnknown(other) {
    CopyValues(other);
    m_firstContactLength = other.m_firstContactLength;
    m_secondContactLength = other.m_secondContactLength;
    m_config = other.m_config;
    m_kernelFillet = other.m_kernelFillet;
    m_firstSurface = other.m_firstSurface;
    m_secondSurface = other.m_secondSurface;
    m_firstFace = other.m_firstFace;
    m_secondFace = other.m_secondFace;
    m_refinementLevel = other.m_refinementLevel;
    m_extraSections = other.m_extraSections;
    if (withNeighbours) {
        m_startNeighbour = other.m_startNeighbour;
        m_endNeighbour = other.m_endNeighbour;
    }
}

// Without these calls the members would be destroyed in reverse order of their declaration.
// Resetting them by hand makes the release order independent of how the class lays them out.
HevKrTopFilletSegment::~HevKrTopFilletSegment() {
    // Released in a fixed order: the neighbours before the supports they share.
    m_specialParameters.clear();
    m_firstContactLength.Reset();
    m_secondContactLength.Reset();
    m_endNeighbour.Reset();
    m_startNeighbour.Reset();
    m_secondSurface.Reset();
    m_secondFace.Reset();
    m_firstSurface.Reset();
    m_firstFace.Reset();
    m_kernelFillet.Reset();
    m_config.Reset();
}

// Shared by the copying constructor and Assign. The counted holders are left to those two callers,
// since they treat the neighbours differently. m_filletOperator travels with the plain values, and
// the destructor does not release it. A new plain member has to be added here to reach clones and
// assigned segments.
void HevKrTopFilletSegment::CopyValues(const HevKrTopFilletSegment& o) {
    m_firstStartLength = o.m_firstStartLength;
    m_firstEndLength = o.m_firstEndLength;
    m_firstOwnLength = o.m_firstOwnLength;
    m_firstTotalLength = o.m_firstTotalLength;
    m_secondStartLength = o.m_secondStartLength;
    m_secondEndLength = o.m_secondEndLength;
    m_secondOwnLength = o.m_secondOwnLength;
    m_secondTotalLength = o.m_secondTotalLength;
    m_filletOperator = o.m_filletOperator;
    m_resultSegmentIndex = o.m_resultSegmentIndex;
    m_limitStart = o.m_limitStart;
    m_limitEnd = o.m_limitEnd;
    m_baseLimitStart = o.m_baseLimitStart;
    m_baseLimitEnd = o.m_baseLimitEnd;
    m_rangeStart = o.m_rangeStart;
    m_rangeEnd = o.m_rangeEnd;
    m_initialStart = o.m_initialStart;
    m_initialEnd = o.m_initialEnd;
    m_firstContactStart = o.m_firstContactStart;
    m_firstContactEnd = o.m_firstContactEnd;
    m_secondContactStart = o.m_secondContactStart;
    m_secondContactEnd = o.m_secondContactEnd;
    m_firstIsoDirection = o.m_firstIsoDirection;
    m_firstIsoDirectionForced = o.m_firstIsoDirectionForced;
    m_secondIsoDirection = o.m_secondIsoDirection;
    m_secondIsoDirectionForced = o.m_secondIsoDirectionForced;
    m_startOnLimit = o.m_startOnLimit;
    m_endOnLimit = o.m_endOnLimit;
    m_startOverlap = o.m_startOverlap;
    m_endOverlap = o.m_endOverlap;
    m_traceLeavesBall = o.m_traceLeavesBall;
    m_standingFan = o.m_standingFan;
    m_specialParameters = o.m_specialParameters;
    m_orientation = o.m_orientation;
    m_referenceDirection = o.m_referenceDirection;
    m_identity[0] = o.m_identity[0];
    m_identity[1] = o.m_identity[1];
    m_minimumLength = o.m_minimumLength;
    m_parameterMargin = o.m_parameterMargin;
    m_limitFlags = o.m_limitFlags;
    m_isEmpty = o.m_isEmpty;
    m_startConflictCount = o.m_startConflictCount;
    m_endConflictCount = o.m_endConflictCount;
    m_profileSolveCount = o.m_profileSolveCount;
    m_displayConflicts = o.m_displayConflicts;
    m_auxiliaryFlag = o.m_auxiliaryFlag;
    m_auxiliaryValue = o.m_auxiliaryValue;
    m_sectionSpacing = o.m_sectionSpacing;
    m_sectionSpacingOn = o.m_sectionSpacingOn;
    m_minValueIndex = o.m_minValueIndex;
    m_maxValueIndex = o.m_maxValueIndex;
    m_maxWidthIndex = o.m_maxWidthIndex;
    m_minValueParameter = o.m_minValueParameter;
    m_maxValueParameter = o.m_maxValueParameter;
    m_minValue = o.m_minValue;
    m_maxValue = o.m_maxValue;
    m_minWidth = o.m_minWidth;
    m_maxWidth = o.m_maxWidth;
    m_startLinkCode = o.m_startLinkCode;
    m_endLinkCode = o.m_endLinkCode;
    // The link data are fixed arrays of four elements, which cannot be assigned as a whole and so
    // are copied element by element.
    std::copy(o.m_startLinkData, o.m_startLinkData + 4, m_startLinkData);
    std::copy(o.m_endLinkData, o.m_endLinkData + 4, m_endLinkData);
}

void HevKrTopFilletSegment::Assign(const HevKrTopFilletSegment& other) {
    // Assigning a segment to itself would change nothing, so it leaves early.
    if (&other == this) {
        return;
    }
    // Holders first: the other segment may be reachable only through ours.
    HevKrRefPtr<HevKrTopFilletSegment> keepStart = other.m_startNeighbour;
    // Both links are read while the other segment is certain to be alive. They are stored into
    // this segment only at the very end.
    HevKrRefPtr<HevKrTopFilletSegment> keepEnd = other.m_endNeighbour;
    m_firstSurface = other.m_firstSurface;
    m_secondSurface = other.m_secondSurface;
    m_firstFace = other.m_firstFace;
    m_secondFace = other.m_secondFace;
    m_kernelFillet = other.m_kernelFillet;
    m_config = other.m_config;
    m_firstContactLength = other.m_firstContactLength;
    m_secondContactLength = other.m_secondContactLength;
    CopyValues(other);
    // Replacing our neighbours comes last. If the other segment is our own start neighbour and
    // nobody else holds it, this line may destroy it; from here on only the local holders are
    // read.
    m_startNeighbour = keepStart;
    m_endNeighbour = keepEnd;
}

HevKrRefPtr<HevKrTopFilletSegment> CreateTopFilletSegment(KrxGeoFillet* kernelFillet, int resultSegmentIndex,
                                                          double minimumLength,
                                                          HevKrTopFilletOperator* filletOperator,
                                                          HevKrConfig* config) {
    // A failed allocation gives a null pointer here instead of an exception, unlike in Clone,
    // which uses the throwing form of new. The object built is the 310 variant, not the base
    // class.
    auto* segment = new (std::nothrow)
        HevKrTopFilletSegment310(kernelFillet, resultSegmentIndex, minimumLength, filletOperator, config);
    return HevKrRefPtr<HevKrTopFilletSegment>::Adopt(segment);
}

// An object of another type empties the holder; it does not leave the previous segment in place.
void AssignSegment(HevKrRefPtr<HevKrTopFilletSegment>& holder, HevKrBaseUnknown* other) {
    // The type test is what makes the unchecked static_cast below valid.
    if (HevKrIsA<HevKrTopFilletSegment>(other)) {
        holder = static_cast<HevKrTopFilletSegment*>(other);
    } else {
        holder.Reset();
    }
}

HevKrRefPtr<HevKrTopFilletSegment> HevKrTopFilletSegment::Clone(bool withNeighbours) const {
    return HevKrRefPtr<HevKrTopFilletSegment>::Adopt(new HevKrTopFilletSegment(*this, withNeighbours));
}

// Repeated for the derived class so that cloning a 310 segment yields a 310 segment and not a
// plain base object.
HevKrRefPtr<HevKrTopFilletSegment> HevKrTopFilletSegment310::Clone(bool withNeighbours) const {
    return HevKrRefPtr<HevKrTopFilletSegment>::Adopt(new HevKrTopFilletSegment310(*this, withNeighbours));
}

// ---------------------------------------------------------------- evaluation

bool HevKrTopFilletSegment::SelectResultSegment() {
    if (!m_kernelFillet) {
        return false;
    }
    // The current segment belongs to the kernel fillet, not to this object, and another segment on
    // the same fillet may have changed it. Any evaluation that relies on it must therefore come
    // directly after this selection.
    m_kernelFillet->SetCurrentSegment(m_resultSegmentIndex);
    return true;
}

// Gives the two rail points at t, without derivatives. Without a kernel fillet it returns false
// and leaves both output arrays unwritten, so callers that ignore the result need to have checked
// the fillet beforehand.
bool HevKrTopFilletSegment::EvaluateContacts(double t, double* first, double* second) {
    if (!SelectResultSegment()) {
        return false;
    }
    m_kernelFillet->EvaluateFirstRail(t, first, nullptr, nullptr);
    m_kernelFillet->EvaluateSecondRail(t, second, nullptr, nullptr);
    return true;
}

// Evaluates one rail at t and returns its point and unit tangent; either output may be null. On
// failure neither is written.
bool HevKrTopFilletSegment::EvaluateContactAt(bool first, double t, double* point, double* tangent) {
    if (!SelectResultSegment()) {
        return false;
    }
    double p[3] = {0.0, 0.0, 0.0};
    double d[3] = {0.0, 0.0, 0.0};
    if (first) {
        m_kernelFillet->EvaluateFirstRail(t, p, d, nullptr);
    } else {
        m_kernelFillet->EvaluateSecondRail(t, p, d, nullptr);
    }
    const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    // The scale both normalises the derivative and turns it round for a reversed segment. With d =
    // (0, 3, 4) and orientation -1 the length is 5 and the tangent becomes (0, -0.6, -0.8). A zero
    // derivative gives a zero tangent and avoids a division by zero.
    const double scale = length > 0.0 ? (m_orientation == -1 ? -1.0 : 1.0) / length : 0.0;
    for (int c = 0; c < 3; ++c) {
        if (point != nullptr) point[c] = p[c];
        if (tangent != nullptr) tangent[c] = d[c] * scale;
    }
    return true;
}

// ---------------------------------------------------------------- queries

void HevKrTopFilletSegment::GetLimits(double* start, double* end) const { GetLimitsPair(start, end); }

void HevKrTopFilletSegment::GetLimitsPair(double* start, double* end) const {
    *start = m_limitStart;
    *end = m_limitEnd;
}

// Smallest range that covers both contact ranges: 1..8 and 3..10 give 1..10. The start is also the
// return value.
double HevKrTopFilletSegment::GetContactHull(double* start, double* end) const {
    *start = std::min(m_firstContactStart, m_secondContactStart);
    *end = std::max(m_firstContactEnd, m_secondContactEnd);
    return *start;
}

// Range common to both contacts: 1..8 and 3..10 give 3..8. Disjoint ranges are not reported
// separately but come out inverted: 0..2 and 5..7 give start 5 and end 2, so a caller has to
// compare the two.
void HevKrTopFilletSegment::GetContactIntersection(double* start, double* end) const {
    *start = std::max(m_firstContactStart, m_secondContactStart);
    *end = std::min(m_firstContactEnd, m_secondContactEnd);
}

// Samples the range evenly and keeps the extremes of two measures: the straight distance between
// the contact points, and the chord reported by the kernel fillet. The results are those of the
// samples, so a peak between two of them is missed. All four outputs stay -1 when nothing could be
// sampled.
void HevKrTopFilletSegment::GetWidthRange(int samples, double* minWidth, double* maxWidth, double* minValue,
                                          double* maxValue) {
    *minWidth = *maxWidth = *minValue = *maxValue = -1.0;
    // At least two samples are needed, because the parameter formula divides by samples - 1.
    if (samples < 2 || !SelectResultSegment()) {
        return;
    }
    for (int i = 0; i < samples; ++i) {
        // Weighted mean of the two range ends. For the range 2..10 and five samples, i = 1 gives
        // (10 * 1 + 2 * 3) / 4 = 4.
        const double t = (m_rangeEnd * i + m_rangeStart * (samples - 1 - i)) / (samples - 1);
        double p[3];
        double q[3];
        EvaluateContacts(t, p, q);
        const double width = std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) +
                                       (p[2] - q[2]) * (p[2] - q[2]));
        // Relies on EvaluateContacts just above having selected this segment on the kernel fillet.
        const double value = m_kernelFillet->GetChord(t);
        // The first sample replaces the -1 placeholders, which would otherwise win every minimum.
        if (i == 0) {
            *minWidth = *maxWidth = width;
            *minValue = *maxValue = value;
        } else {
            *minWidth = std::min(*minWidth, width);
            *maxWidth = std::max(*maxWidth, width);
            *minValue = std::min(*minValue, value);
            *maxValue = std::max(*maxValue, value);
        }
    }
}

void HevKrTopFilletSegment::GetSplitInfo(int* count, bool* flag) const {
    *count = 0;
    *flag = m_auxiliaryFlag;
}

// Determines for each support which surface direction its contact trace follows, and stores the
// two results. Range and supports must be set before. Returns 0 and leaves the stored directions
// alone if the fillet or a surface is missing, otherwise 1. The forced directions are not touched.
int HevKrTopFilletSegment::ComputeIsoDirections() {
    if (!SelectResultSegment() || !m_firstSurface || !m_secondSurface) {
        return 0;
    }
    // The (u,v) box of each trace over the range, classified against its
    // surface's domain.
    double box[2][4];
    for (int side = 0; side < 2; ++side) {
        for (int i = 0; i < 5; ++i) {
            // Five parameters including both ends: the range 2..6 is sampled at 2, 3, 4, 5 and 6.
            const double t = m_rangeStart + (m_rangeEnd - m_rangeStart) * i / 4.0;
            double uv[2];
            if (side == 0) {
                m_kernelFillet->EvaluateFirstContact(t, uv, nullptr, nullptr);
            } else {
                m_kernelFillet->EvaluateSecondContact(t, uv, nullptr, nullptr);
            }
            if (i == 0) {
                // The box is laid out as minimum u, minimum v, maximum u, maximum v, and the first
                // sample sets both corners.
                box[side][0] = box[side][2] = uv[0];
                box[side][1] = box[side][3] = uv[1];
            } else {
                box[side][0] = std::min(box[side][0], uv[0]);
                box[side][2] = std::max(box[side][2], uv[0]);
                box[side][1] = std::min(box[side][1], uv[1]);
                box[side][3] = std::max(box[side][3], uv[1]);
            }
        }
    }
    KrxNurbsDiPar* surfaces[2] = {m_firstSurface.Get(), m_secondSurface.Get()};
    int directions[2];
    for (int side = 0; side < 2; ++side) {
        double us;
        double ue;
        double vs;
        double ve;
        surfaces[side]->GetDomain(us, ue, vs, ve);
        int iso = 0;
        int boundary = -1;
        // The domain is passed in the same corner order as the box, although GetDomain delivers it
        // as both u bounds and then both v bounds. Only the return value is used; iso and boundary
        // are not read afterwards.
        directions[side] = ClassifyBoundarySide(us, vs, ue, ve, box[side][0], box[side][1], box[side][2],
                                                box[side][3], iso, boundary, 0.001);
    }
    m_firstIsoDirection = directions[0];
    m_secondIsoDirection = directions[1];
    return 1;
}

// Works on a flat list of pairs, two doubles to an entry, and adds interpolated entries in place.
// The return value is the new number of doubles, not of entries and not of additions.
int HevKrTopFilletSegment::InsertRampValues(std::vector<double>& values, int startCount, int endCount) const {
    const int c = static_cast<int>(values.size() / 2);
    // Gaps exist only between entries: c entries give c - 1 of them.
    const int gaps = std::max(0, c - 1);
    // A negative count becomes 0 and a large one is cut to the number of gaps. With fewer than two
    // entries there is no gap, so nothing is inserted.
    startCount = std::max(0, std::min({startCount, c, gaps}));
    endCount = std::max(0, std::min({endCount, c, gaps}));
    auto insertInGap = [&values](int left, int m) {
        // m entries between the entries left and left + 1, linear in both
        // components.
        const double a0 = values[2 * left];
        const double a1 = values[2 * left + 1];
        const double b0 = values[2 * left + 2];
        const double b1 = values[2 * left + 3];
        std::vector<double> added;
        for (int j = 0; j < m; ++j) {
            // Divides the gap into m + 1 equal parts and leaves out both ends, which exist
            // already. For m = 2 the fractions are 1/3 and 2/3.
            const double f = (j + 1.0) / (m + 1.0);
            added.push_back(a0 + (b0 - a0) * f);
            added.push_back(a1 + (b1 - a1) * f);
        }
        values.insert(values.begin() + 2 * (left + 1), added.begin(), added.end());
    };
    // The end first, so that the gap indices near the start stay valid.
    for (int k = endCount - 1; k >= 0; --k) {
        insertInGap(c - 2 - k, k + 1);
    }
    // Near the start from the innermost gap outwards: the outer gaps keep
    // their indices.
    for (int k = startCount - 1; k >= 0; --k) {
        // Gap k receives k + 1 entries, so the spacing is filled more densely away from the start.
        // With first components 0, 6, 12, 18, startCount 2 and endCount 0, gap 1 gets 8 and 10,
        // then gap 0 gets 3, giving 0, 3, 6, 8, 10, 12, 18 and a return value of 14.
        insertInGap(k, k + 1);
    }
    return static_cast<int>(values.size());
}

// ---------------------------------------------------------------- setters

void HevKrTopFilletSegment::SetRange(double start, double end, bool resetOrientation) {
    // The initial range is recorded along with the current one. MoveStart and MoveEnd change only
    // the current range, so the initial values still show where the segment began.
    m_rangeStart = m_initialStart = start;
    m_rangeEnd = m_initialEnd = end;
    if (resetOrientation) {
        m_orientation = 1;
    }
}

void HevKrTopFilletSegment::SetFirstContactRange(double start, double end) {
    m_firstContactStart = start;
    m_firstContactEnd = end;
}

void HevKrTopFilletSegment::SetSecondContactRange(double start, double end) {
    m_secondContactStart = start;
    m_secondContactEnd = end;
}

void HevKrTopFilletSegment::SetLimits(double start, double end) {
    // The base limits are set together with the working limits, so both agree after this call.
    m_limitStart = m_baseLimitStart = start;
    m_limitEnd = m_baseLimitEnd = end;
}

void HevKrTopFilletSegment::SetFirstExits(const Krx3DVector& start, const Krx3DVector& end) {
    m_firstStartExit = start;
    m_firstEndExit = end;
}

void HevKrTopFilletSegment::SetSecondExits(const Krx3DVector& start, const Krx3DVector& end) {
    m_secondStartExit = start;
    m_secondEndExit = end;
}

void HevKrTopFilletSegment::GetFirstExits(Krx3DVector* start, Krx3DVector* end) const {
    *start = m_firstStartExit;
    *end = m_firstEndExit;
}

void HevKrTopFilletSegment::GetSecondExits(Krx3DVector* start, Krx3DVector* end) const {
    *start = m_secondStartExit;
    *end = m_secondEndExit;
}

void HevKrTopFilletSegment::SetSupports(KrxNurbsDiPar* firstSurface, HevKrTopFace* firstFace,
                                        KrxNurbsDiPar* secondSurface, HevKrTopFace* secondFace,
                                        const Krx3DVector* referenceDirection) {
    m_firstSurface = firstSurface;
    m_firstFace = firstFace;
    m_secondSurface = secondSurface;
    m_secondFace = secondFace;
    // The value -1 marks a direction as not yet determined. Directions found for the old surfaces
    // would be wrong for the new ones, and GetSurfaceOrder recomputes them when it meets this
    // mark.
    m_firstIsoDirection = -1;
    m_secondIsoDirection = -1;
    // A null direction keeps the one set earlier.
    if (referenceDirection != nullptr) {
        m_referenceDirection = *referenceDirection;
    }
}

void HevKrTopFilletSegment::SetIdentity(int first, int second) {
    m_identity[0] = first;
    m_identity[1] = second;
}

void HevKrTopFilletSegment::GetIdentity(int* first, int* second) const {
    *first = m_identity[0];
    *second = m_identity[1];
}

// Moves the end of the segment and returns the bound that results. Going outwards extends only the
// range, while going inwards also clips the contact ranges. With keepContacts set, an inward move
// is ignored and the old bound is returned, so callers should use the return value and not assume
// t was taken.
double HevKrTopFilletSegment::MoveEnd(double t, bool keepContacts) {
    // In a reversed segment the end lies at the low parameter, so the range start is the bound
    // that moves, and it only moves up: 2..10 with t = 5 becomes 5..10, while t = 1 changes
    // nothing.
    if (m_orientation == -1) {
        m_rangeStart = std::max(m_rangeStart, t);
        return m_rangeStart;
    }
    if (t >= m_rangeEnd) {
        m_rangeEnd = t;
    } else if (!keepContacts) {
        // For a range 0..10 with contacts ending at 12 and 7, t = 8 gives a range end of 8 and
        // contact ends of 8 and 7. A contact that already stops earlier is not stretched.
        m_rangeEnd = t;
        m_firstContactEnd = std::min(m_firstContactEnd, t);
        m_secondContactEnd = std::min(m_secondContactEnd, t);
    }
    return m_rangeEnd;
}

// Mirror image of MoveEnd: an outward move lowers the start, an inward one raises it and lifts the
// contact starts to at least t, unless keepContacts blocks it.
double HevKrTopFilletSegment::MoveStart(double t, bool keepContacts) {
    if (m_orientation == -1) {
        m_rangeEnd = std::min(m_rangeEnd, t);
        return m_rangeEnd;
    }
    if (t <= m_rangeStart) {
        m_rangeStart = t;
    } else if (!keepContacts) {
        m_rangeStart = t;
        m_firstContactStart = std::max(m_firstContactStart, t);
        m_secondContactStart = std::max(m_secondContactStart, t);
    }
    return m_rangeStart;
}

void HevKrTopFilletSegment::GetRange(double* start, double* end) const {
    *start = m_rangeStart;
    *end = m_rangeEnd;
}

void HevKrTopFilletSegment::GetFirstContactRange(double* start, double* end) const {
    *start = m_firstContactStart;
    *end = m_firstContactEnd;
}

void HevKrTopFilletSegment::GetSecondContactRange(double* start, double* end) const {
    *start = m_secondContactStart;
    *end = m_secondContactEnd;
}

void HevKrTopFilletSegment::GetMinValue(double* value, double* parameter, int* index) const {
    *value = m_minValue;
    *parameter = m_minValueParameter;
    *index = m_minValueIndex;
}

void HevKrTopFilletSegment::GetMaxValue(double* value, double* parameter, int* index) const {
    *value = m_maxValue;
    *parameter = m_maxValueParameter;
    *index = m_maxValueIndex;
}

// Reports stored members. GetWidthRange writes its findings only to the caller's outputs and does
// not refresh these.
void HevKrTopFilletSegment::GetWidthExtremes(double* minWidth, double* maxWidth, int* maxIndex) const {
    *minWidth = m_minWidth;
    *maxWidth = m_maxWidth;
    *maxIndex = m_maxWidthIndex;
}

void HevKrTopFilletSegment::GetIsoDirectionsForced(int* first, int* second) const {
    *first = m_firstIsoDirectionForced;
    *second = m_secondIsoDirectionForced;
}

void HevKrTopFilletSegment::GetIsoDirections(int* first, int* second) const {
    *first = m_firstIsoDirection;
    *second = m_secondIsoDirection;
}

// The returned pointer carries an extra reference that the caller must release. The fillet comes
// back with this segment selected. The index is written even when the result is null.
KrxGeoFillet* HevKrTopFilletSegment::GetKernelFillet(int* resultIndex) {
    if (resultIndex != nullptr) {
        *resultIndex = m_resultSegmentIndex;
    }
    if (!SelectResultSegment()) {
        return nullptr;
    }
    m_kernelFillet->AddRef();
    return m_kernelFillet.Get();
}

// Each non-null face is returned with a reference added for the caller, who has to release it. A
// missing face is returned as null.
void HevKrTopFilletSegment::GetFaces(HevKrTopFace** first, HevKrTopFace** second) const {
    *first = m_firstFace.Get();
    *second = m_secondFace.Get();
    if (*first != nullptr) {
        (*first)->AddRef();
    }
    if (*second != nullptr) {
        (*second)->AddRef();
    }
}

// Same ownership rule as GetFaces: the caller releases each surface that is not null.
void HevKrTopFilletSegment::GetSurfaces(KrxNurbsDiPar** first, KrxNurbsDiPar** second) const {
    *first = m_firstSurface.Get();
    *second = m_secondSurface.Get();
    if (*first != nullptr) {
        (*first)->AddRef();
    }
    if (*second != nullptr) {
        (*second)->AddRef();
    }
}

// Returns newly allocated copies, which the caller owns and must free, not references into the
// fillet. A side without a hold curve stays null.
void HevKrTopFilletSegment::GetHoldCurves(KrxNurbsPCurve** first, KrxNurbsPCurve** second) const {
    *first = nullptr;
    *second = nullptr;
    if (!m_kernelFillet) {
        return;
    }
    if (const KrxNurbsPCurve* c = m_kernelFillet->GetFirstHoldCurve()) {
        *first = new KrxNurbsPCurve(*c);
    }
    if (const KrxNurbsPCurve* c = m_kernelFillet->GetSecondHoldCurve()) {
        *second = new KrxNurbsPCurve(*c);
    }
}

// Returns -1 when the spine parameter falls while the fillet parameter rises, for example from 7
// at the range start to 3 at the range end. Equal values and fillets that are not variable count
// as forward. The result is only returned; m_orientation is left as it is.
int HevKrTopFilletSegment::ComputeOrientation() {
    if (!SelectResultSegment() || !m_kernelFillet->IsVariable()) {
        return 1;
    }
    return m_kernelFillet->GetSpineParameter(m_rangeStart) > m_kernelFillet->GetSpineParameter(m_rangeEnd) ? -1 : 1;
}

// The ends are compared because the spine may run against the fillet parameter. The 0.0 returned
// without a kernel fillet cannot be told from a real parameter.
double HevKrTopFilletSegment::GetMinSpineParameter() {
    if (!SelectResultSegment()) {
        return 0.0;
    }
    return std::min(m_kernelFillet->GetSpineParameter(m_rangeStart), m_kernelFillet->GetSpineParameter(m_rangeEnd));
}

// The values follow the range ends and are not sorted, so start may exceed end. Without a kernel
// fillet the outputs stay unwritten.
void HevKrTopFilletSegment::GetSpineRange(double* start, double* end) {
    if (!SelectResultSegment()) {
        return;
    }
    *start = m_kernelFillet->GetSpineParameter(m_rangeStart);
    *end = m_kernelFillet->GetSpineParameter(m_rangeEnd);
}

double HevKrTopFilletSegment::GetChordAt(double t) {
    if (!SelectResultSegment()) {
        return -1.0;
    }
    return m_kernelFillet->GetChord(t);
}

// Selects the surface order along the contact trace: 1 asks for the first support, 2 for the
// second, and any other value for the larger of the two. A missing surface counts as order 0.
int HevKrTopFilletSegment::GetSurfaceOrder(int which) {
    // Directions are determined on first use. This call can therefore change the stored directions
    // and the segment selected on the kernel fillet.
    if (m_firstIsoDirection == -1 || m_secondIsoDirection == -1) {
        ComputeIsoDirections();
    }
    auto order = [](const KrxNurbsDiPar* s, int direction) {
        if (s == nullptr) {
            return 0;
        }
        // Direction 1 takes the order in u; every other value takes v, including a -1 left over
        // when the directions could not be determined.
        return direction == 1 ? s->GetOrderU() : s->GetOrderV();
    };
    const int first = order(m_firstSurface.Get(), m_firstIsoDirection);
    const int second = order(m_secondSurface.Get(), m_secondIsoDirection);
    if (which == 1) {
        return first;
    }
    if (which == 2) {
        return second;
    }
    return std::max(first, second);
}

namespace {

// Faces agree when they are one object or share their implementation.
bool SameFace(const HevKrTopFace* a, const HevKrTopFace* b) {
    // Testing identity first means that two missing faces also agree. A face without an
    // implementation matches only itself.
    if (a == b) {
        return true;
    }
    return a != nullptr && b != nullptr && a->GetFaceImpl() != nullptr &&
           a->GetFaceImpl() == b->GetFaceImpl();
}

}  // namespace

// Distance from a point to this segment's trace on one side, limited to the current range. Failure
// is signalled by -1, so a caller must handle negative results before comparing with a tolerance.
double HevKrTopFilletSegment::DistanceToOwnTrace(bool first, const double* point) const {
    if (!m_kernelFillet) {
        return -1.0;
    }
    const double range[2] = {m_rangeStart, m_rangeEnd};
    double t = 0.0;
    try {
        return DistancePointToFilletTrace(first, m_kernelFillet.Get(), m_resultSegmentIndex, point, range, &t, 1);
    } catch (const HevKrException&) {
        // A degenerate section on the way: no distance to report.
        return -1.0;
    }
}

// Tests whether both ends of this segment lie on the traces of the other one. The test runs in one
// direction only: a short segment lying within a long one is a duplicate of it, but not
// necessarily the reverse.
bool HevKrTopFilletSegment::IsDuplicateOf(const HevKrTopFilletSegment* other) const {
    if (other == nullptr || !m_kernelFillet || !other->m_kernelFillet) {
        return false;
    }
    // Evaluation is not const because it changes the selected segment on the kernel fillet. The
    // members of this segment stay unchanged.
    auto self = const_cast<HevKrTopFilletSegment*>(this);
    double p1s[3], p2s[3], p1e[3], p2e[3];
    self->EvaluateContacts(m_rangeStart, p1s, p2s);
    self->EvaluateContacts(m_rangeEnd, p1e, p2e);
    // A distance that could not be measured counts as far.
    auto far = [](double d) { return d < 0.0 ? 1e300 : d; };
    const bool firstAgree = SameFace(m_firstFace.Get(), other->m_firstFace.Get());
    const bool secondAgree = SameFace(m_secondFace.Get(), other->m_secondFace.Get());
    // If only one support is common, only the contact on that support can be compared. The other
    // side lies on a different face and is ignored.
    if (firstAgree && !secondAgree) {
        return far(other->DistanceToOwnTrace(true, p1s)) < 0.1 && far(other->DistanceToOwnTrace(true, p1e)) < 0.1;
    }
    if (secondAgree && !firstAgree) {
        return far(other->DistanceToOwnTrace(false, p2s)) < 0.1 && far(other->DistanceToOwnTrace(false, p2e)) < 0.1;
    }
    const double w = far(other->DistanceToOwnTrace(true, p1s));
    const double c = far(other->DistanceToOwnTrace(true, p1e));
    // Since distances are not negative here, a first-side distance of 0.1 or more already rules
    // out the sums below, and the second-side projections are spared.
    if (!(w < 0.1 && c < 0.1)) {
        return false;
    }
    const double g = far(other->DistanceToOwnTrace(false, p2s));
    const double j = far(other->DistanceToOwnTrace(false, p2e));
    // With both faces or neither in agreement, the two sides share one tolerance at each end.
    // Distances of 0.06 and 0.06 would pass singly, but their sum 0.12 does not.
    return w + g < 0.1 && c + j < 0.1;
}

// Finds the nearest position on the trace as a fraction of the range, 0 at m_rangeStart and 1 at
// m_rangeEnd, with its distance. On failure both outputs keep their old values.
bool HevKrTopFilletSegment::ProjectOnOwnTrace(bool first, const double* point, double* relative,
                                              double* distance) const {
    if (!m_kernelFillet) {
        return false;
    }
    HevKrTopFilletSolverDistPointToTrace solver(first, m_kernelFillet.Get(), m_resultSegmentIndex, point);
    const double range[2] = {m_rangeStart, m_rangeEnd};
    solver.SetDomain(range);
    double x = 0.0;
    solver.FindStart(&x, 1);
    // Only an interior start value is refined. A start at either bound is kept as the result,
    // which callers can recognise as a projection that does not fall inside the range.
    if (0.0 < x && x < 1.0) {
        try {
            // The qualified name calls the solver of KrxFunctionMN itself and bypasses any
            // override.
            solver.KrxFunctionMN::Solve(&x);
        } catch (const HevKrException&) {
            return false;
        }
        x = std::min(1.0, std::max(0.0, x));
    }
    *relative = x;
    *distance = solver.DistanceAt(x);
    return true;
}

// Trims two consecutive segments that run over each other, so that each gives up about half of the
// common stretch. All four end contacts must project inside the other segment within the
// tolerance; otherwise it returns false and neither range has changed.
bool HevKrTopFilletSegment::ResolveOverlapWithNext(HevKrTopFilletSegment* next, double tolerance) {
    if (next == nullptr || next == this || !m_kernelFillet || !next->m_kernelFillet) {
        return false;
    }
    auto passes = [tolerance](const HevKrTopFilletSegment* onto, bool first, const double* point, double* rel) {
        double d = 0.0;
        // The bounds are excluded because a projection that ends at 0 or 1 means the point lies
        // beyond the trace or just touches its end, which is no overlap.
        return onto->ProjectOnOwnTrace(first, point, rel, &d) && *rel > 0.0 && *rel < 1.0 && d <= tolerance;
    };
    double p1[3], p2[3], q1[3], q2[3];
    EvaluateContacts(m_rangeEnd, p1, p2);
    double a1 = 0.0, a2 = 0.0, b1 = 0.0, b2 = 0.0;
    if (!passes(next, true, p1, &a1) || !passes(next, false, p2, &a2)) {
        return false;
    }
    next->EvaluateContacts(next->m_rangeStart, q1, q2);
    if (!passes(this, true, q1, &b1) || !passes(this, false, q2, &b2)) {
        return false;
    }
    // The mean of the two fractions is where our end falls on the next segment, and half of it is
    // the cut. With fractions 0.2 and 0.4 on a range 0..10 the mean is 0.3 and the cut lies at
    // 1.5.
    const double nextCut = next->m_rangeStart + (a1 + a2) / 4.0 * (next->m_rangeEnd - next->m_rangeStart);
    // Halfway between where the next segment begins on ours and our end. Fractions 0.7 and 0.9 on
    // a range 0..10 have the mean 0.8, so the cut lies at 9. Both cuts are computed before either
    // range is moved.
    const double ownCut = m_rangeStart + ((b1 + b2) / 2.0 + 1.0) / 2.0 * (m_rangeEnd - m_rangeStart);
    // MoveStart and MoveEnd follow each segment's orientation.
    next->MoveStart(nextCut, false);
    MoveEnd(ownCut, false);
    return true;
}

// Measures how far the contact traces run on between the chosen range end and the hull of both
// contact ranges, and returns the two contact points at that range end.
void HevKrTopFilletSegment::GetEndExtensions(bool atStart, double* firstLength, double* secondLength,
                                             double* firstPoint, double* secondPoint) {
    double hullStart;
    double hullEnd;
    // The qualified call uses this class's hull even if a derived class overrides it.
    HevKrTopFilletSegment::GetContactHull(&hullStart, &hullEnd);
    if (atStart) {
        *firstLength = ContactLengthOnFirst(hullStart, m_rangeStart);
        *secondLength = ContactLengthOnSecond(hullStart, m_rangeStart);
        EvaluateContacts(m_rangeStart, firstPoint, secondPoint);
    } else {
        *firstLength = ContactLengthOnFirst(m_rangeEnd, hullEnd);
        *secondLength = ContactLengthOnSecond(m_rangeEnd, hullEnd);
        // The success flag is not passed on: without a kernel fillet the two points stay as the
        // caller supplied them.
        EvaluateContacts(m_rangeEnd, firstPoint, secondPoint);
    }
}
