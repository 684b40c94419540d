// The flange segment's storage, its parametrisation, the knots of the
// support that fall inside the piece, the free edge's end tangents and the
// turning of the end sections towards their prescribed directions.
#include "operators/flange/HevKrTopFlangeSegment.h"

#include <algorithm>
#include <cmath>

#include "kernel/primitives/Krx3DLine.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "topology/HevKrTopFace.h"

namespace {

// 15 degrees: an end section closer than this to its wanted direction stays.
constexpr double kFlangeSegmentTurnAngle = 0.2617993878;
// The end-section turning refuses when the section already agrees.
constexpr double kFlangeSegmentAgreeAngle = 1e-8;
// Knots mapped into the first or last hundredth of the range are dropped.
constexpr double kFlangeSegmentKnotMargin = 0.01;

// A row is six numbers, the base point followed by the flange point, so the flange point of row 2
// starts at index 15. The index is not checked; callers derive it from the row count first.
Krx3DPoint FlangeSegmentRowPoint(const std::vector<double>& rows, int row, bool flange) {
    const std::size_t at = static_cast<std::size_t>(row) * 6 + (flange ? 3 : 0);
    return Krx3DPoint(rows[at], rows[at + 1], rows[at + 2]);
}

// Only the second triple is written. The base point of the row stays, which is what lets the
// shaping steps below move the free edge without touching the other side.
void FlangeSegmentSetRowFlange(std::vector<double>& rows, int row, const Krx3DPoint& p) {
    const std::size_t at = static_cast<std::size_t>(row) * 6 + 3;
    rows[at] = p[0];
    rows[at + 1] = p[1];
    rows[at + 2] = p[2];
}

// A list with fewer than three entries stands for a value that was never set and yields a default
// vector. Callers that must tell the two apart test the list's size first.
Krx3DVector FlangeSegmentVector(const std::vector<double>& v) {
    return v.size() >= 3 ? Krx3DVector(v[0], v[1], v[2]) : Krx3DVector();
}

std::vector<double> FlangeSegmentTriple(const Krx3DVector& v) { return {v[0], v[1], v[2]}; }

// The unit vector, or the vector itself when it has no length.
Krx3DVector FlangeSegmentUnit(const Krx3DVector& v) {
    // The zero vector comes back as it is, which avoids dividing by zero but means the result is
    // not unit length in every case.
    const double length = v.Length();
    return length > 0.0 ? v / length : v;
}

// Moves a flange point across its section by weight * shift * ((E x D) x E)
// and gives it back its former distance from the base point.
Krx3DPoint FlangeSegmentShiftFlangePoint(const Krx3DPoint& base, const Krx3DPoint& flange, const Krx3DVector& transport,
                                         const Krx3DVector& section, double amount) {
    const Krx3DVector d = FlangeSegmentUnit(transport);
    // The double product removes from the transport direction its part along the section. With
    // section (0,0,1) and transport (0.6,0,0.8) it leaves (0.6,0,0). The section vector enters
    // twice, so its length scales the shift squared; with a unit vector the amount is a true
    // multiple of the remaining part.
    const Krx3DVector shift = section.Cross(d).Cross(section);
    const double oldLength = (flange - base).Length();
    // Moving sideways alone would lengthen the section. From base (0,0,0), a flange point (0,0,4)
    // shifted by (3,0,0) lies at distance 5 and is scaled by 4/5 to (2.4,0,3.2), again at distance
    // 4.
    const Krx3DPoint moved = flange + shift * amount;
    const Krx3DVector across = moved - base;
    const double length = across.Length();
    // If the shift lands on the base point, no direction is left to scale, and the old flange
    // point is kept.
    if (length <= 0.0) {
        return flange;
    }
    return base + across * (oldLength / length);
}

}  // namespace

// ---- construction ----

HevKrTopFlangeSegment::HevKrTopFlangeSegment(const HevKrRefPtr<KrxNurbsMonoForm>& curve, int release)
    : m_Release(release), m_Curve(curve) {}

// Leaves the curve null. Such a segment takes its parameter domain from the knot vector if one is
// set, and reports zero end curvatures.
HevKrTopFlangeSegment::HevKrTopFlangeSegment(int release) : m_Release(release) {}

// Starts with a fresh base object and then assigns. Because the assignment leaves out the curve, a
// copy made this way has none.
HevKrTopFlangeSegment::HevKrTopFlangeSegment(const HevKrTopFlangeSegment& other) : HevKrBaseUnknown() {
    *this = other;
}

// Besides the curve and the parameter lists, the sample flags and knot insertions are not taken
// over. Rows can therefore arrive with parameter lists that do not match them, and
// SetParameterLists or ComputeParameters has to follow before the shaping methods are used. A new
// member must be added to this list by hand, or copies will silently lack it.
HevKrTopFlangeSegment& HevKrTopFlangeSegment::operator=(const HevKrTopFlangeSegment& other) {
    if (this == &other) {
        return *this;
    }
    // The curve and what the parametrisation fills stay this segment's own.
    m_Release = other.m_Release;
    m_SupportFace = other.m_SupportFace;
    m_SupportDirection = other.m_SupportDirection;
    m_SupportBody = other.m_SupportBody;
    m_UseSupportParametrisation = other.m_UseSupportParametrisation;
    m_UseTargetParametrisation = other.m_UseTargetParametrisation;
    m_SupportParameters = other.m_SupportParameters;
    m_TargetParameters = other.m_TargetParameters;
    m_TargetFace = other.m_TargetFace;
    m_KnotVector = other.m_KnotVector;
    m_StartConditionSet = other.m_StartConditionSet;
    m_EndConditionSet = other.m_EndConditionSet;
    m_StartCondition1 = other.m_StartCondition1;
    m_EndCondition1 = other.m_EndCondition1;
    m_StartCondition2 = other.m_StartCondition2;
    m_EndCondition2 = other.m_EndCondition2;
    m_StartValue = other.m_StartValue;
    m_EndValue = other.m_EndValue;
    m_BaseStartDerivative = other.m_BaseStartDerivative;
    m_BaseEndDerivative = other.m_BaseEndDerivative;
    m_EdgeStartTangent = other.m_EdgeStartTangent;
    m_EdgeEndTangent = other.m_EdgeEndTangent;
    m_EdgeStartTangentChange = other.m_EdgeStartTangentChange;
    m_EdgeEndTangentChange = other.m_EdgeEndTangentChange;
    m_SectionPoints = other.m_SectionPoints;
    m_SectionDirections = other.m_SectionDirections;
    m_TransportDirections = other.m_TransportDirections;
    m_SpareList = other.m_SpareList;
    m_RowCount = other.m_RowCount;
    m_Rows = other.m_Rows;
    m_StartExtra = other.m_StartExtra;
    m_EndExtra = other.m_EndExtra;
    return *this;
}

HevKrTopFlangeSegment::~HevKrTopFlangeSegment() = default;

// Compares the curves alone: rows, sections and conditions play no part. Two segments that both
// lack a curve are equal, one with and one without are not.
bool HevKrTopFlangeSegment::IsEqual(const HevKrTopFlangeSegment* other) const {
    if (other == nullptr) {
        return false;
    }
    const KrxNurbsMonoForm* a = m_Curve.Get();
    const KrxNurbsMonoForm* b = other->m_Curve.Get();
    if (a == b) {
        return true;
    }
    if (a == nullptr || b == nullptr) {
        return false;
    }
    return *a == *b;
}

// ---- filling ----

void HevKrTopFlangeSegment::AddRow(double bx, double by, double bz, double fx, double fy, double fz) {
    // Adding all six numbers at once keeps the list a multiple of six, on which every division by
    // six in this class depends.
    m_Rows.insert(m_Rows.end(), {bx, by, bz, fx, fy, fz});
    ++m_RowCount;
}

bool HevKrTopFlangeSegment::ReplaceLastRow(int index, const Krx3DPoint& base, const Krx3DPoint& flange) {
    // The run only ever hands the last row; any row that exists may be
    // replaced, one that does not is refused rather than written past the
    // rows.
    const int rows = static_cast<int>(m_Rows.size() / 6);
    // The count is taken from the stored numbers, not from m_RowCount. Since no row is added,
    // m_RowCount needs no change afterwards.
    if (index < 0 || index >= rows) {
        return false;
    }
    const std::size_t at = static_cast<std::size_t>(index) * 6;
    m_Rows[at] = base[0];
    m_Rows[at + 1] = base[1];
    m_Rows[at + 2] = base[2];
    m_Rows[at + 3] = flange[0];
    m_Rows[at + 4] = flange[1];
    m_Rows[at + 5] = flange[2];
    return true;
}

// The stored numbers are the truth and m_RowCount is derived from them. The methods that compute
// on the rows call this first, so that the count is right after an assignment or any other change
// of the list.
int HevKrTopFlangeSegment::UpdateRowCount() {
    m_RowCount = static_cast<int>(m_Rows.size() / 6);
    return m_RowCount;
}

// Point and direction are added as a pair so that both lists keep the same index. TurnEndSection
// later expects at least one direction per row, in the order of the rows.
void HevKrTopFlangeSegment::AddSection(const Krx3DPoint& point, const Krx3DVector& direction) {
    m_SectionPoints.push_back(point);
    m_SectionDirections.push_back(direction);
}

// An index outside either list is ignored without notice; sections can be replaced here but not
// appended.
void HevKrTopFlangeSegment::SetSection(int index, const Krx3DPoint& point, const Krx3DVector& direction) {
    if (index < 0 || index >= static_cast<int>(m_SectionPoints.size()) ||
        index >= static_cast<int>(m_SectionDirections.size())) {
        return;
    }
    m_SectionPoints[static_cast<std::size_t>(index)] = point;
    m_SectionDirections[static_cast<std::size_t>(index)] = direction;
}

// One direction per row is expected, in row order. AlignEndsToConditions reads the first and last,
// and TurnEndSection also the ones between; with fewer directions than rows it declines to turn.
void HevKrTopFlangeSegment::AddTransportDirection(const Krx3DVector& direction) {
    m_TransportDirections.push_back(direction);
}

// The second direction is the one AlignEndsToConditions turns the end section towards. The first
// is kept and handed back by the getters but does not enter the turning.
void HevKrTopFlangeSegment::SetStartCondition(const Krx3DVector& direction1, const Krx3DVector& direction2) {
    m_StartCondition1 = direction1;
    m_StartCondition2 = direction2;
    m_StartConditionSet = true;
}

void HevKrTopFlangeSegment::SetEndCondition(const Krx3DVector& direction1, const Krx3DVector& direction2) {
    m_EndCondition1 = direction1;
    m_EndCondition2 = direction2;
    m_EndConditionSet = true;
}

// Only the flag drops; the directions keep their old values, and the getters refuse to hand them
// out while it is down.
void HevKrTopFlangeSegment::ClearStartCondition() { m_StartConditionSet = false; }
void HevKrTopFlangeSegment::ClearEndCondition() { m_EndConditionSet = false; }

// An extra section lies a step away from an end row. Its parameter is on the scale of the fitting
// parameters, because the turning weights it like a row, and its step is the divisor of the end
// tangent, so a step of zero gives no tangent. The flag makes the whole record count.
void HevKrTopFlangeSegment::ExtraSection::Store(double onPiece, double bx, double by, double bz, double fx, double fy,
                                                double fz, double stepToEnd, const Krx3DVector& transport,
                                                const Krx3DVector& section) {
    parameter = onPiece;
    basePoint = {bx, by, bz};
    flangePoint = {fx, fy, fz};
    step = stepToEnd;
    transportDirection = transport;
    sectionDirection = section;
    set = true;
}

void HevKrTopFlangeSegment::SetStartExtraSection(double parameter, double bx, double by, double bz, double fx,
                                                 double fy, double fz, double step,
                                                 const Krx3DVector& transportDirection,
                                                 const Krx3DVector& sectionDirection) {
    m_StartExtra.Store(parameter, bx, by, bz, fx, fy, fz, step, transportDirection, sectionDirection);
}

void HevKrTopFlangeSegment::SetEndExtraSection(double parameter, double bx, double by, double bz, double fx,
                                               double fy, double fz, double step,
                                               const Krx3DVector& transportDirection,
                                               const Krx3DVector& sectionDirection) {
    m_EndExtra.Store(parameter, bx, by, bz, fx, fy, fz, step, transportDirection, sectionDirection);
}

// The parameter lists hold pairs, first and second surface parameter for each row, so they need
// twice as many entries as there are rows. Direction 1 means the piece follows the first parameter
// and 0 the second; these two also switch on the knot alignment in ComputeParameters.
void HevKrTopFlangeSegment::SetSupportData(bool useSupportParametrisation, const std::vector<double>& supportParameters,
                                           int supportDirection, const HevKrRefPtr<HevKrTopObject>& supportFace,
                                           const HevKrRefPtr<HevKrTopObject>& supportBody,
                                           bool useTargetParametrisation, const std::vector<double>& targetParameters,
                                           const HevKrRefPtr<HevKrTopObject>& targetFace) {
    m_UseSupportParametrisation = useSupportParametrisation;
    m_SupportParameters = supportParameters;
    m_SupportDirection = supportDirection;
    m_SupportFace = supportFace;
    m_SupportBody = supportBody;
    m_UseTargetParametrisation = useTargetParametrisation;
    m_TargetParameters = targetParameters;
    m_TargetFace = targetFace;
}

void HevKrTopFlangeSegment::SetBaseEndDerivatives(const std::vector<double>& start, const std::vector<double>& end) {
    m_BaseStartDerivative = start;
    m_BaseEndDerivative = end;
}

void HevKrTopFlangeSegment::SetKnotVector(const HevKrRefPtr<KrxKnotVector>& knotVector) { m_KnotVector = knotVector; }

// The fitting parameters given here are a starting value: ComputeParameters replaces them whenever
// its mode or the fallback yields a new list. The arc lengths are what mode 0 works from.
void HevKrTopFlangeSegment::SetParameterLists(const std::vector<double>& sectionParameters,
                                              const std::vector<double>& arcLengths,
                                              const std::vector<int>& sampleFlags1,
                                              const std::vector<int>& sampleFlags2) {
    m_FittingParameters = sectionParameters;
    m_LengthParametrisation = arcLengths;
    m_SampleFlags1 = sampleFlags1;
    m_SampleFlags2 = sampleFlags2;
}

void HevKrTopFlangeSegment::SetEndValues(double startValue, double endValue) {
    m_StartValue = startValue;
    m_EndValue = endValue;
}

void HevKrTopFlangeSegment::GetEndValues(double& startValue, double& endValue) const {
    startValue = m_StartValue;
    endValue = m_EndValue;
}

void HevKrTopFlangeSegment::SetEdgeEndTangents(const std::vector<double>* start, const std::vector<double>* end) {
    // The change is taken against the old tangent before it is overwritten. From (1,0,0) to
    // (1,0.2,0) it becomes (0,0.2,0). If either list is too short, the earlier change stays as it
    // was; a null argument leaves that end alone. ShiftByStartTangentChange uses the start's
    // change.
    const auto replace = [](std::vector<double>& tangent, std::vector<double>& change, const std::vector<double>& now) {
        if (tangent.size() >= 3 && now.size() >= 3) {
            change = {now[0] - tangent[0], now[1] - tangent[1], now[2] - tangent[2]};
        }
        tangent = now;
    };
    if (start != nullptr) {
        replace(m_EdgeStartTangent, m_EdgeStartTangentChange, *start);
    }
    if (end != nullptr) {
        replace(m_EdgeEndTangent, m_EdgeEndTangentChange, *end);
    }
}

// ---- computations ----

void HevKrTopFlangeSegment::ComputeParameters(int parametrisationMode, bool skipSupportParametrisation,
                                              bool chordFallback) {
    // Results of an earlier call go first, because several of the exits below leave without
    // writing insertions and would otherwise return old ones.
    m_TargetParametrisation.clear();
    m_KnotInsertionValues.clear();
    m_KnotInsertionCounts.clear();
    const int rows = UpdateRowCount();

    // The domain the parameters are laid on: the knot vector's, else the
    // curve's; without either the lists keep their own scale.
    bool haveDomain = false;
    double domainStart = 0.0;
    double domainEnd = 0.0;
    if (m_KnotVector) {
        domainStart = m_KnotVector->GetFirstKnot();
        domainEnd = m_KnotVector->GetLastKnot();
        haveDomain = true;
    } else if (m_Curve) {
        domainStart = m_Curve->GetStartParameter();
        domainEnd = m_Curve->GetEndParameter();
        haveDomain = true;
    }
    const auto rescale = [&](std::vector<double>& values) {
        if (haveDomain) {
            RescaleParameterVector(values, domainStart, domainEnd);
        }
    };

    bool done = false;
    if (parametrisationMode == 1) {
        const int supportRows = static_cast<int>(m_SupportParameters.size() / 2);
        // A support direction of -2, a run that turns back, does not qualify, since its parameter
        // differences do not measure progress along the piece.
        if (!m_SupportParameters.empty() && m_UseSupportParametrisation && m_SupportDirection >= -1 &&
            !skipSupportParametrisation) {
            std::vector<double> list{0.0};
            for (int i = 1; i < supportRows; ++i) {
                const double du = m_SupportParameters[2 * i] - m_SupportParameters[2 * i - 2];
                const double dv = m_SupportParameters[2 * i + 1] - m_SupportParameters[2 * i - 1];
                double step = 0.0;
                // Following one direction, only that parameter's steps count; otherwise the
                // distance in the parameter plane does. For a step from (0,0) to (0.3,0.4) this
                // gives 0.4 for direction 0, 0.3 for direction 1 and 0.5 for -1. Absolute values
                // keep the list from falling when the support parameter runs backwards.
                if (m_SupportDirection == 0) {
                    step = std::fabs(dv);
                } else if (m_SupportDirection == 1) {
                    step = std::fabs(du);
                } else {
                    step = std::sqrt(du * du + dv * dv);
                }
                list.push_back(list.back() + step);
            }
            rescale(list);
            // A list that does not match the rows one to one is dropped, and the chord lengths
            // take over if the caller allows them.
            if (static_cast<int>(list.size()) == rows) {
                m_FittingParameters = list;
                done = true;
            }
        }
    } else if (parametrisationMode == 0) {
        if (!m_LengthParametrisation.empty()) {
            // The stored arc lengths are rescaled in place, so after this call they are on the
            // fitting domain and no longer true lengths.
            rescale(m_LengthParametrisation);
            m_FittingParameters = m_LengthParametrisation;
            done = true;
        }
    }

    // Reached when the chosen mode gave no list. Distances are summed along the flange points, not
    // the base points, and replace both lists. Without the fallback, the fitting parameters from
    // before the call stay.
    if (!done && chordFallback) {
        std::vector<double> chords;
        chords.reserve(static_cast<std::size_t>(rows));
        for (int i = 0; i < rows; ++i) {
            if (i == 0) {
                chords.push_back(0.0);
            } else {
                const Krx3DPoint a = FlangeSegmentRowPoint(m_Rows, i - 1, true);
                const Krx3DPoint b = FlangeSegmentRowPoint(m_Rows, i, true);
                chords.push_back(chords.back() + (b - a).Length());
            }
        }
        rescale(chords);
        m_LengthParametrisation = chords;
        m_FittingParameters = chords;
    }

    // Knot alignment: where the support's knot lines cross the piece, the
    // fitting gets knots too.
    if ((m_SupportDirection != 0 && m_SupportDirection != 1) || !m_SupportFace || m_SupportParameters.empty() ||
        rows < 2 || !m_UseSupportParametrisation) {
        return;
    }
    // Alignment needs a support pair and a fitting parameter for every row; with fewer, the
    // parameters computed above still stand and only the insertions stay empty.
    if (static_cast<int>(m_SupportParameters.size()) < 2 * rows ||
        static_cast<int>(m_FittingParameters.size()) < rows) {
        return;
    }
    // The support is held as a general top object, so its kind is checked before the cast;
    // anything but a face ends the alignment.
    HevKrTopFace* face = HevKrIsA<HevKrTopFace>(m_SupportFace.Get()) ? static_cast<HevKrTopFace*>(m_SupportFace.Get())
                                                                     : nullptr;
    if (face == nullptr) {
        return;
    }
    HevKrRefPtr<KrxNurbsDiPar> surface;
    if (!face->GetSurfaceCached(surface, true) || !surface) {
        return;
    }
    // Knot vector and offset must belong together: direction 0 takes the second parameter's knots
    // and the second entry of each pair, direction 1 the first of both.
    const KrxKnotVector& supportKnots = m_SupportDirection == 0 ? surface->GetKnotVectorV() : surface->GetKnotVectorU();
    const int knotCount = supportKnots.GetNumberOfKnots();
    const int offset = m_SupportDirection == 0 ? 1 : 0;
    const auto supportParameter = [&](int row) { return m_SupportParameters[static_cast<std::size_t>(2 * row + offset)]; };

    const double first = supportParameter(0);
    const double last = supportParameter(rows - 1);
    // The search walks upwards through the support knots, so for a falling support parameter the
    // rows are visited from the last to the first. If the fitting parameters rise with the rows,
    // the insertion values are then recorded from high to low.
    const bool decreasing = last < first;
    double fitMin = m_FittingParameters[0];
    double fitMax = m_FittingParameters[0];
    for (int i = 1; i < rows; ++i) {
        fitMin = std::min(fitMin, m_FittingParameters[static_cast<std::size_t>(i)]);
        fitMax = std::max(fitMax, m_FittingParameters[static_cast<std::size_t>(i)]);
    }
    // On a fitting range from 0 to 10 the margin is 0.1, and only values strictly between 0.1 and
    // 9.9 are accepted. This keeps new knots from crowding the end knots.
    const double margin = kFlangeSegmentKnotMargin * (fitMax - fitMin);
    const double acceptLow = fitMin + margin;
    const double acceptHigh = fitMax - margin;

    int knot = 0;
    int previousRow = decreasing ? rows - 1 : 0;
    double h = std::min(first, last);
    for (int visit = 1; visit < rows; ++visit) {
        const int row = decreasing ? rows - 1 - visit : visit;
        const double m = supportParameter(row);
        // Knots below the current interval are left behind for good; the index never goes back,
        // which is why the rows have to be visited with rising support parameter.
        while (knot < knotCount && supportKnots.GetKnot(knot) < h) {
            ++knot;
        }
        if (knot < knotCount) {
            const double k = supportKnots.GetKnot(knot);
            if (k > h && k < m) {
                const double p0 = m_FittingParameters[static_cast<std::size_t>(previousRow)];
                const double p1 = m_FittingParameters[static_cast<std::size_t>(row)];
                // Linear interpolation between the two rows. With support parameters 0.2 and 0.6
                // at fitting parameters 1 and 3, a support knot at 0.3 lies a quarter of the way
                // and maps to 1.5. The strict test above also rules out a zero divisor.
                const double mapped = p0 + (p1 - p0) * (k - h) / (m - h);
                if (mapped > acceptLow && mapped < acceptHigh) {
                    // The count follows the multiplicity of the next distinct
                    // knot; a full end knot there would make it negative, which
                    // no insertion can mean: such a knot gets none.
                    const int nextMultiplicity = knot + 1 < knotCount ? supportKnots.GetMultiplicity(knot + 1) : 0;
                    m_KnotInsertionValues.push_back(mapped);
                    // Order 4 followed by a simple knot gives 2. Followed by a knot of
                    // multiplicity 4 it would be -1, which becomes 0; the value is still recorded,
                    // so both lists keep the same length.
                    m_KnotInsertionCounts.push_back(std::max(0, supportKnots.GetOrder() - nextMultiplicity - 1));
                }
            }
        }
        h = m;
        previousRow = row;
    }
}

// Each tangent is a difference quotient between the end row's flange point and that of the extra
// section. With the first flange point at the origin, the extra one at (0.02,0,0.01) and a step of
// 0.01, the start tangent is (2,0,1). The end uses last row minus extra, so both point along the
// piece. Missing data clears the tangent, including one set by SetEdgeEndTangents.
void HevKrTopFlangeSegment::ComputeEdgeEndTangents() {
    const int rows = UpdateRowCount();
    if (m_StartExtra.set && rows > 0 && m_StartExtra.flangePoint.size() >= 3 && m_StartExtra.step != 0.0) {
        const Krx3DVector d = Krx3DPoint(m_StartExtra.flangePoint.data()) - FlangeSegmentRowPoint(m_Rows, 0, true);
        m_EdgeStartTangent = FlangeSegmentTriple(d / m_StartExtra.step);
    } else {
        m_EdgeStartTangent.clear();
    }
    if (m_EndExtra.set && rows > 0 && m_EndExtra.flangePoint.size() >= 3 && m_EndExtra.step != 0.0) {
        const Krx3DVector d = FlangeSegmentRowPoint(m_Rows, rows - 1, true) - Krx3DPoint(m_EndExtra.flangePoint.data());
        m_EdgeEndTangent = FlangeSegmentTriple(d / m_EndExtra.step);
    } else {
        m_EdgeEndTangent.clear();
    }
}

bool HevKrTopFlangeSegment::AlignEndsToConditions() {
    // Both conditions are needed even if just one end would have to turn.
    if (!m_StartConditionSet || !m_EndConditionSet || m_TransportDirections.empty()) {
        return false;
    }
    bool changed = false;
    if (m_TransportDirections.front().LineAngleTo(m_StartCondition2) > kFlangeSegmentTurnAngle) {
        // The call stands before the former result, so that the short circuit can never skip it.
        // The second end is turned on rows the first turn has already moved.
        changed = TurnEndSection(true, m_StartCondition2) || changed;
    }
    if (m_TransportDirections.back().LineAngleTo(m_EndCondition2) > kFlangeSegmentTurnAngle) {
        changed = TurnEndSection(false, m_EndCondition2) || changed;
    }
    return changed;
}

// Sets the end section onto the wanted direction at its old length and lets the sideways movement
// fade towards the other end. Only flange points change; base points and the stored section and
// transport directions stay. The end tangents are not refreshed here, so they have to be
// recomputed afterwards. Returns false, with nothing changed, when data is missing or the section
// already agrees.
bool HevKrTopFlangeSegment::TurnEndSection(bool atStart, Krx3DVector target) {
    const int rows = UpdateRowCount();
    // Every row needs its transport direction, section direction and fitting
    // parameter for the fade over the interior rows.
    if (rows < 1 || static_cast<int>(m_TransportDirections.size()) < rows ||
        static_cast<int>(m_SectionDirections.size()) < rows ||
        static_cast<int>(m_FittingParameters.size()) < rows || target.Length() <= 0.0) {
        return false;
    }
    const int endRow = atStart ? 0 : rows - 1;
    const Krx3DPoint b = FlangeSegmentRowPoint(m_Rows, endRow, false);
    const Krx3DPoint f = FlangeSegmentRowPoint(m_Rows, endRow, true);
    const Krx3DVector t = FlangeSegmentUnit(m_TransportDirections[static_cast<std::size_t>(endRow)]);
    const Krx3DVector c = f - b;
    target = FlangeSegmentUnit(target);
    // The target is flipped to the flange's side of the base point, so the sign of the prescribed
    // direction does not matter and the flange is not folded over.
    if (target.Dot(c) < 0.0) {
        target = -target;
    }
    // Written as a negated comparison so that an angle that is not a number is refused as well.
    if (!(target.AngleTo(c) > kFlangeSegmentAgreeAngle)) {
        return false;
    }

    // Closest points of the line F + t T and the line B + s target.
    const Krx3DVector w = f - b;
    const double tt = t.Dot(t);
    const double tg = t.Dot(target);
    const double gg = target.Dot(target);
    const double tw = t.Dot(w);
    const double gw = target.Dot(w);
    // For unit directions this is the squared sine of the angle between the lines. Near zero they
    // are parallel and have no single closest pair, so the flange point itself is used and the
    // shift stays zero.
    const double denominator = tt * gg - tg * tg;
    double lineT = 0.0;
    double lineS = gg > 0.0 ? gw / gg : 0.0;
    if (std::fabs(denominator) > 1e-24) {
        lineT = (tg * gw - gg * tw) / denominator;
        lineS = (tt * gw - tg * tw) / denominator;
    }
    const Krx3DPoint p = f + t * lineT;
    const double tLength = t.Length();
    // The distance has no sign, so the sign of lineT is put back; it tells whether the inner rows
    // move along or against their transport directions.
    double shift = tLength > 0.0 ? (f - p).Length() / tLength : 0.0;
    if (lineT < 0.0) {
        shift = -shift;
    }
    const double sign = lineS < 0.0 ? -1.0 : 1.0;
    // The end row goes straight to its place, with the length of the old section. In the example
    // above the new flange point is (6,0,8), not the meeting point at distance 12.5.
    FlangeSegmentSetRowFlange(m_Rows, endRow, b + target * (sign * c.Length()));

    const double p0 = m_FittingParameters.front();
    const double p1 = m_FittingParameters[static_cast<std::size_t>(rows - 1)];
    const double span = std::fabs(p1 - p0);
    const auto weightAt = [&](double parameter) {
        // Without a parameter range no fade can be formed. A weight of zero then moves the end row
        // alone.
        if (span <= 0.0) {
            return 0.0;
        }
        // The weight is 1 at the turned end and 0 at the other. With parameters from 0 to 4 and
        // the start turned, a row at 1 gets 0.75, so a shift of 7.5 becomes 5.625 there.
        return atStart ? std::fabs(p1 - parameter) / span : std::fabs(parameter - p0) / span;
    };
    // Both end rows are left out: the turned one already has its exact position and the opposite
    // one must not move.
    for (int j = 1; j < rows - 1; ++j) {
        const std::size_t js = static_cast<std::size_t>(j);
        const Krx3DPoint base = FlangeSegmentRowPoint(m_Rows, j, false);
        const Krx3DPoint flange = FlangeSegmentRowPoint(m_Rows, j, true);
        const double amount = weightAt(m_FittingParameters[js]) * shift;
        FlangeSegmentSetRowFlange(
            m_Rows, j,
            FlangeSegmentShiftFlangePoint(base, flange, m_TransportDirections[js], m_SectionDirections[js], amount));
    }
    // The extra sections follow the same fade as the rows. If they stayed behind, the difference
    // quotients in ComputeEdgeEndTangents would relate moved rows to unmoved neighbours and give
    // bent tangents.
    const auto shiftExtra = [&](ExtraSection& extra) {
        if (!extra.set || extra.basePoint.size() < 3 || extra.flangePoint.size() < 3) {
            return;
        }
        const Krx3DPoint base(extra.basePoint[0], extra.basePoint[1], extra.basePoint[2]);
        const Krx3DPoint flange(extra.flangePoint[0], extra.flangePoint[1], extra.flangePoint[2]);
        const double amount = weightAt(extra.parameter) * shift;
        const Krx3DPoint moved =
            FlangeSegmentShiftFlangePoint(base, flange, extra.transportDirection, extra.sectionDirection, amount);
        extra.flangePoint = {moved[0], moved[1], moved[2]};
    };
    shiftExtra(m_StartExtra);
    shiftExtra(m_EndExtra);
    return true;
}

// Spreads the change of the start tangent over the flange points, fading to zero at the last row;
// row 0 is not moved. It needs a SetEdgeEndTangents call that replaced an existing start tangent.
// The change is not cleared afterwards, so a second call shifts the rows again.
void HevKrTopFlangeSegment::ShiftByStartTangentChange() {
    const int rows = UpdateRowCount();
    if (m_EdgeStartTangentChange.size() < 3 || rows < 2 || static_cast<int>(m_FittingParameters.size()) < rows) {
        return;
    }
    const Krx3DVector change = FlangeSegmentVector(m_EdgeStartTangentChange);
    const double from = m_FittingParameters.front() + m_StartExtra.step;
    const double span = m_FittingParameters[static_cast<std::size_t>(rows - 1)] - from;
    if (span == 0.0) {
        return;
    }
    for (int i = 1; i < rows; ++i) {
        // With parameters from 0 to 10 and a step of 2, the fade runs from 2 over a span of 8. A
        // row at 4 gets 0.75, the last row 0, and a row at 1, before the fade begins, slightly
        // more than one: 1.125.
        const double weight = 1.0 - (m_FittingParameters[static_cast<std::size_t>(i)] - from) / span;
        FlangeSegmentSetRowFlange(m_Rows, i, FlangeSegmentRowPoint(m_Rows, i, true) + change * weight);
    }
}

void HevKrTopFlangeSegment::ShowRows(int color) const {
    // Counted from the stored numbers because a const method cannot refresh m_RowCount; the other
    // const queries do the same.
    const int rows = static_cast<int>(m_Rows.size() / 6);
    for (int i = 0; i < rows; ++i) {
        const Krx3DPoint flange = FlangeSegmentRowPoint(m_Rows, i, true);
        flange.ShowTmpInteger(i, color);
        if (i == 0 && m_EdgeStartTangent.size() >= 3) {
            Krx3DLine(flange, FlangeSegmentVector(m_EdgeStartTangent)).ShowTmp(color);
        }
        if (i == rows - 1 && m_EdgeEndTangent.size() >= 3) {
            Krx3DLine(flange, FlangeSegmentVector(m_EdgeEndTangent)).ShowTmp(color);
        }
    }
}

// ---- queries ----

bool HevKrTopFlangeSegment::GetStartCondition(Krx3DVector& direction1, Krx3DVector& direction2) const {
    // On false both outputs keep what the caller had in them, as in the other queries here that
    // return a bool.
    if (!m_StartConditionSet) {
        return false;
    }
    direction1 = m_StartCondition1;
    direction2 = m_StartCondition2;
    return true;
}

bool HevKrTopFlangeSegment::GetEndCondition(Krx3DVector& direction1, Krx3DVector& direction2) const {
    if (!m_EndConditionSet) {
        return false;
    }
    direction1 = m_EndCondition1;
    direction2 = m_EndCondition2;
    return true;
}

bool HevKrTopFlangeSegment::GetConditionDirections(Krx3DVector& start2, Krx3DVector& end2) const {
    if (!m_StartConditionSet || !m_EndConditionSet) {
        return false;
    }
    start2 = m_StartCondition2;
    end2 = m_EndCondition2;
    return true;
}

bool HevKrTopFlangeSegment::GetEndSectionDirections(Krx3DVector& first, Krx3DVector& last) const {
    if (m_SectionDirections.empty()) {
        return false;
    }
    // With a single section both outputs are the same direction.
    first = m_SectionDirections.front();
    last = m_SectionDirections.back();
    return true;
}

bool HevKrTopFlangeSegment::GetFirstFlangeDirection(Krx3DVector& direction) const {
    if (m_Rows.size() < 6) {
        return false;
    }
    // From base to flange and not normalised: its length is the width of the flange at that end.
    direction = FlangeSegmentRowPoint(m_Rows, 0, true) - FlangeSegmentRowPoint(m_Rows, 0, false);
    return true;
}

bool HevKrTopFlangeSegment::GetLastFlangeDirection(Krx3DVector& direction) const {
    const int rows = static_cast<int>(m_Rows.size() / 6);
    if (rows < 1) {
        return false;
    }
    direction = FlangeSegmentRowPoint(m_Rows, rows - 1, true) - FlangeSegmentRowPoint(m_Rows, rows - 1, false);
    return true;
}

// Crosses the end tangent with the section from flange to base. Tangent (1,0,0) and section
// (0,0,-5) give (0,5,0), normalised to (0,1,0). The tangents must have been set or computed
// before; where none is found the flag is false and the normal output is left as it was.
void HevKrTopFlangeSegment::GetEndSurfaceNormals(Krx3DVector& startNormal, bool& startFound, Krx3DVector& endNormal,
                                                 bool& endFound) const {
    startFound = false;
    endFound = false;
    const int rows = static_cast<int>(m_Rows.size() / 6);
    if (rows < 1) {
        return;
    }
    // A tangent along the section gives no normal.
    if (m_EdgeStartTangent.size() >= 3) {
        const Krx3DVector n = FlangeSegmentVector(m_EdgeStartTangent)
                                  .Cross(FlangeSegmentRowPoint(m_Rows, 0, false) - FlangeSegmentRowPoint(m_Rows, 0, true));
        if (n.Length() > 0.0) {
            startNormal = n / n.Length();
            startFound = true;
        }
    }
    if (m_EdgeEndTangent.size() >= 3) {
        const Krx3DVector n =
            FlangeSegmentVector(m_EdgeEndTangent)
                .Cross(FlangeSegmentRowPoint(m_Rows, rows - 1, false) - FlangeSegmentRowPoint(m_Rows, rows - 1, true));
        if (n.Length() > 0.0) {
            endNormal = n / n.Length();
            endFound = true;
        }
    }
}

// Minus one cannot be an angle and reports that one side has no section or the next segment is
// missing. Otherwise the last section here is measured against the first of the next.
double HevKrTopFlangeSegment::AngleToNext(const HevKrTopFlangeSegment* next) const {
    if (next == nullptr || m_SectionDirections.empty() || next->m_SectionDirections.empty()) {
        return -1.0;
    }
    return m_SectionDirections.back().LineAngleTo(next->m_SectionDirections.front());
}

void HevKrTopFlangeSegment::GetEndCurvatures(double& start, double& end) const {
    // A segment without a curve reports zeros, which a caller cannot tell from straight ends.
    start = 0.0;
    end = 0.0;
    if (!m_Curve) {
        return;
    }
    start = m_Curve->GetCurvature(m_Curve->GetStartParameter());
    end = m_Curve->GetCurvature(m_Curve->GetEndParameter());
}

void HevKrTopFlangeSegment::GetCurveAndKnotVector(HevKrRefPtr<KrxNurbsMonoForm>& curve,
                                                  HevKrRefPtr<KrxKnotVector>& knotVector) const {
    curve = m_Curve;
    knotVector = m_KnotVector;
}

void HevKrTopFlangeSegment::GetSectionDirectionArray(std::vector<double>& directions) const {
    directions.clear();
    directions.reserve(m_SectionDirections.size() * 3);
    for (const Krx3DVector& d : m_SectionDirections) {
        directions.insert(directions.end(), {d[0], d[1], d[2]});
    }
}

void HevKrTopFlangeSegment::GetFittingInput(std::vector<double>& baseStartDerivative,
                                            std::vector<double>& baseEndDerivative,
                                            std::vector<double>& edgeStartTangent, std::vector<double>& edgeEndTangent,
                                            bool recompute) {
    // Recomputing replaces the stored tangents by the difference quotients from the extra
    // sections. Pass false to keep tangents that were set through SetEdgeEndTangents; with true
    // and no extra section they come back empty.
    if (recompute) {
        ComputeEdgeEndTangents();
    }
    baseStartDerivative = m_BaseStartDerivative;
    baseEndDerivative = m_BaseEndDerivative;
    edgeStartTangent = m_EdgeStartTangent;
    edgeEndTangent = m_EdgeEndTangent;
}

void HevKrTopFlangeSegment::GetStartDerivatives(std::vector<double>& baseStartDerivative,
                                                std::vector<double>& edgeStartTangent) const {
    baseStartDerivative = m_BaseStartDerivative;
    edgeStartTangent = m_EdgeStartTangent;
}

void HevKrTopFlangeSegment::GetEndDerivatives(std::vector<double>& baseEndDerivative,
                                              std::vector<double>& edgeEndTangent) const {
    baseEndDerivative = m_BaseEndDerivative;
    edgeEndTangent = m_EdgeEndTangent;
}

void HevKrTopFlangeSegment::GetKnotInsertions(std::vector<double>& values, std::vector<int>& counts,
                                              std::vector<int>& sampleFlags1, std::vector<int>& sampleFlags2) const {
    // Values and counts belong together by index. They are filled by ComputeParameters, while the
    // flags are returned just as SetParameterLists received them.
    values = m_KnotInsertionValues;
    counts = m_KnotInsertionCounts;
    sampleFlags1 = m_SampleFlags1;
    sampleFlags2 = m_SampleFlags2;
}

bool HevKrTopFlangeSegment::GetBasePoint(int index, Krx3DPoint& point) const {
    if (index < 0 || index >= static_cast<int>(m_Rows.size() / 6)) {
        return false;
    }
    point = FlangeSegmentRowPoint(m_Rows, index, false);
    return true;
}

bool HevKrTopFlangeSegment::GetFlangePoint(int index, Krx3DPoint& point) const {
    if (index < 0 || index >= static_cast<int>(m_Rows.size() / 6)) {
        return false;
    }
    point = FlangeSegmentRowPoint(m_Rows, index, true);
    return true;
}

void HevKrTopFlangeSegment::GetSupportData(bool& useSupportParametrisation, std::vector<double>& supportParameters,
                                           int& supportDirection, HevKrRefPtr<HevKrTopObject>& supportFace,
                                           HevKrRefPtr<HevKrTopObject>& supportBody, bool& useTargetParametrisation,
                                           std::vector<double>& targetParameters,
                                           HevKrRefPtr<HevKrTopObject>& targetFace) const {
    useSupportParametrisation = m_UseSupportParametrisation;
    supportParameters = m_SupportParameters;
    supportDirection = m_SupportDirection;
    supportFace = m_SupportFace;
    supportBody = m_SupportBody;
    useTargetParametrisation = m_UseTargetParametrisation;
    targetParameters = m_TargetParameters;
    targetFace = m_TargetFace;
}

void HevKrTopFlangeSegment::GetEdgeTangents(std::vector<double>& start, std::vector<double>& end) const {
    // Either list may be empty, which means that end has no tangent.
    start = m_EdgeStartTangent;
    end = m_EdgeEndTangent;
}
