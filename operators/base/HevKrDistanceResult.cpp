/*
 * Collects the samples of a deviation measurement and answers questions about them. AddSample
 * appends one sample to a set of parallel arrays, computes its four measures through ModeDistance
 * and updates running statistics in the same pass. The extreme queries don't use those statistics;
 * they scan the stored values again, because their limits and windows are known only at the time
 * of the call. The stored maximum does serve the display exports, which derive from it the value
 * shown for samples without a usable result. The text functions at the end write out the stored
 * state, one result after another.
 */
#include "operators/base/HevKrDistanceResult.h"

#include "framework/HevKrFile.h"
#include "framework/HevKrNumberText.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "kernel/primitives/HevKrTmpDataElement.h"

#include <cmath>

// Measures 1 to 3 are unsigned offsets along one axis, and any other number gives the full
// distance. For point (0,0,0) and foot (3,-4,0), measure 0 gives 5, measure 1 gives 3, measure 2
// gives 4 and measure 3 gives 0.
double ModeDistance(const Krx3DPoint& point, const Krx3DPoint& foot, int measure) {
    switch (measure) {
        case 1:
            return std::fabs(foot[0] - point[0]);
        case 2:
            return std::fabs(foot[1] - point[1]);
        case 3:
            return std::fabs(foot[2] - point[2]);
        default:
            return (foot - point).Length();
    }
}

// The in-class initialisers have already run when the body starts, so InitStatistics can read
// m_initialValue here.
HevKrDistanceResult::HevKrDistanceResult() { InitStatistics(); }

HevKrDistanceResult::~HevKrDistanceResult() = default;

// The initial value -1 marks "nothing yet" both as a value and as an index. No measure can be
// negative and no sample number is -1, so the mark can't be mistaken for a real entry. The sample
// arrays stay as they are; only Reset empties them too.
void HevKrDistanceResult::InitStatistics() {
    const double v = static_cast<double>(m_initialValue);
    for (int m = 0; m < kMeasureCount; ++m) {
        m_max[m] = v;
        m_min[m] = v;
        m_maxIndex[m] = m_initialValue;
        m_minIndex[m] = m_initialValue;
        m_acceptedMax[m] = v;
        m_acceptedMin[m] = v;
        m_acceptedMaxIndex[m] = m_initialValue;
        m_acceptedMinIndex[m] = m_initialValue;
    }
}

// The arrays run in parallel and must be emptied together, since a sample number indexes all of
// them. The statistics are restarted as well, because their indices would otherwise refer to
// samples that are gone.
void HevKrDistanceResult::Reset() {
    m_segmentSizes.clear();
    m_points.clear();
    m_footPoints.clear();
    m_directions.clear();
    m_normals.clear();
    m_parameters.clear();
    m_found.clear();
    m_accepted.clear();
    for (auto& v : m_values) {
        v.clear();
    }
    m_angles.clear();
    InitStatistics();
}

// Every call extends each per-sample array by one entry (three numbers for points and vectors),
// whatever the flags say. This keeps one sample number valid across all of them.
void HevKrDistanceResult::AddSample(bool newSegment, const Krx3DPoint& point, const Krx3DPoint& foot,
                                    double parameter, bool found, bool accepted, const Krx3DVector* direction,
                                    const Krx3DVector* normal) {
    // The very first sample opens a segment even when newSegment is false, so back() always has an
    // element and the segment sizes add up to the number of samples.
    if (newSegment || m_segmentSizes.empty()) {
        m_segmentSizes.push_back(1);
    } else {
        ++m_segmentSizes.back();
    }
    m_parameters.push_back(parameter);
    m_found.push_back(found ? 1 : 0);
    m_accepted.push_back(accepted ? 1 : 0);
    for (int c = 0; c < 3; ++c) {
        m_points.push_back(point[c]);
        m_footPoints.push_back(foot[c]);
    }
    if (direction != nullptr && normal != nullptr) {
        for (int c = 0; c < 3; ++c) {
            m_directions.push_back((*direction)[c]);
            m_normals.push_back((*normal)[c]);
        }
        m_angles.push_back(direction->LineAngleTo(*normal));
    } else {
        // Placeholders keep the arrays aligned when a vector is missing: both vectors become
        // (0,0,1), and the angle is set to -1 instead of being computed.
        for (int c = 0; c < 3; ++c) {
            const double z = c == 2 ? 1.0 : 0.0;
            m_directions.push_back(z);
            m_normals.push_back(z);
        }
        m_angles.push_back(-1.0);
    }

    // GetSampleCount reads the size of m_parameters, which has already grown above, so this is the
    // number of the sample being added.
    const int i = GetSampleCount() - 1;
    for (int m = 0; m <= m_lastMeasure && m < kMeasureCount; ++m) {
        const double x = ModeDistance(point, foot, m);
        m_values[m].push_back(x);
        // A sample that was not found can also raise this maximum, since its distance is compared
        // as well. The stored maximum therefore covers all samples, unlike the accepted statistics
        // below.
        if ((found && m_maxIndex[m] == m_initialValue) || x > m_max[m]) {
            m_max[m] = x;
            m_maxIndex[m] = i;
        }
        // These extremes take only samples that are both found and accepted. The index, not the
        // value, tells whether one exists yet; without that test the starting -1 would stay the
        // minimum forever, as no distance is below it.
        if (found && accepted) {
            if (m_acceptedMaxIndex[m] == m_initialValue || x > m_acceptedMax[m]) {
                m_acceptedMax[m] = x;
                m_acceptedMaxIndex[m] = i;
            }
            if (m_acceptedMinIndex[m] == m_initialValue || x < m_acceptedMin[m]) {
                m_acceptedMin[m] = x;
                m_acceptedMinIndex[m] = i;
            }
        }
        // The first found sample replaces the starting -1; until then the comparison below can't
        // succeed. With found distances 4, 2 and 7 the minimum goes from -1 to 4 and then 2 (index
        // 1), while the maximum ends at 7 (index 2).
        if (found && m_minIndex[m] == m_initialValue) {
            m_min[m] = x;
            m_minIndex[m] = i;
        } else if (x < m_min[m]) {
            m_min[m] = x;
            m_minIndex[m] = i;
        }
    }
}

// Points are stored flat as x, y, z triples, so sample i starts at 3 * i. The index isn't checked
// here; callers pass one that exists.
void HevKrDistanceResult::CopyPoints(int i, Krx3DPoint* point, Krx3DPoint* foot) const {
    if (point != nullptr) {
        *point = Krx3DPoint(&m_points[3 * i]);
    }
    if (foot != nullptr) {
        *foot = Krx3DPoint(&m_footPoints[3 * i]);
    }
}

// One scan finds the smallest and largest qualifying values, and the choice between them is made
// afterwards. Comparisons between samples are strict, so of equal values the earliest sample is
// kept.
bool HevKrDistanceResult::Extreme(bool largest, bool validOnly, double& value, Krx3DPoint* point, Krx3DPoint* foot,
                                  double limit, bool window, double centre, int measure) const {
    const std::vector<double>& values = m_values[Clamp(measure)];
    const int n = static_cast<int>(values.size());
    int lo = -1;
    int hi = -1;
    for (int i = 0; i < n; ++i) {
        if (validOnly && !IsValid(i)) {
            continue;
        }
        const double x = values[i];
        // In window mode limit is a half width around centre; otherwise it is an exclusive upper
        // bound and centre is ignored. A value that is not a number fails either test and is
        // skipped.
        const bool inside = window ? (x > centre - limit && x < centre + limit) : x < limit;
        if (!inside) {
            continue;
        }
        if (lo < 0 || x < values[lo]) {
            lo = i;
        }
        if (hi < 0 || x > values[hi]) {
            hi = i;
        }
    }
    // lo and hi are set by the same first qualifying sample, so testing one of them is enough. The
    // outputs haven't been touched at this point.
    if (hi < 0) {
        return false;
    }
    int pick;
    if (!window) {
        pick = largest ? hi : lo;
    } else {
        // Only the two extremes compete for the distance from the centre. With centre 2, limit 1
        // and values 1.5, 2.1 and 2.8, the distances are 0.5 and 0.8: the largest form answers 2.8
        // and the smallest form 1.5, while 2.1 is not considered.
        const double dLo = std::fabs(values[lo] - centre);
        const double dHi = std::fabs(values[hi] - centre);
        if (dLo == dHi) {
            pick = hi;
        } else if (largest) {
            pick = dLo > dHi ? lo : hi;
        } else {
            pick = dLo < dHi ? lo : hi;
        }
    }
    value = values[pick];
    CopyPoints(pick, point, foot);
    return true;
}

bool HevKrDistanceResult::GetMax(double& value, Krx3DPoint* point, Krx3DPoint* foot, double limit, bool window,
                                 double centre, int measure) const {
    return Extreme(true, false, value, point, foot, limit, window, centre, measure);
}
bool HevKrDistanceResult::GetMin(double& value, Krx3DPoint* point, Krx3DPoint* foot, double limit, bool window,
                                 double centre, int measure) const {
    return Extreme(false, false, value, point, foot, limit, window, centre, measure);
}
bool HevKrDistanceResult::GetMaxValid(double& value, Krx3DPoint* point, Krx3DPoint* foot, double limit,
                                      bool window, double centre, int measure) const {
    return Extreme(true, true, value, point, foot, limit, window, centre, measure);
}
bool HevKrDistanceResult::GetMinValid(double& value, Krx3DPoint* point, Krx3DPoint* foot, double limit,
                                      bool window, double centre, int measure) const {
    return Extreme(false, true, value, point, foot, limit, window, centre, measure);
}

// Unlike Extreme, this picks by the value itself even with a window, not by its distance from the
// centre. With centre 2, half width 1 and values 1.1 and 2.5, GetMaxNear answers 2.5, whereas
// GetMax with the same window answers 1.1.
bool HevKrDistanceResult::ExtremeIndexed(bool largest, bool validOnly, bool window, double& value, int& index,
                                         double low, double high, int measure) const {
    // This exit leaves both value and index untouched, while the later failure sets value to 0 and
    // leaves only index as it was. Callers should go by the returned flag.
    if (window && m_segmentSizes.empty()) {
        return false;
    }
    const std::vector<double>& values = m_values[Clamp(measure)];
    int best = -1;
    for (int i = 0; i < static_cast<int>(values.size()); ++i) {
        if (validOnly && !IsValid(i)) {
            continue;
        }
        const double x = values[i];
        // Written as negated comparisons so that a value that is not a number is skipped too. The
        // lower bound counts only with a window, which is why the "Below" forms can pass 0.0 for
        // it.
        if (!(x < high) || (window && !(x > low))) {
            continue;
        }
        if (best < 0 || (largest ? x > values[best] : x < values[best])) {
            best = i;
        }
    }
    value = 0.0;
    if (best < 0) {
        return false;
    }
    value = values[best];
    index = best;
    return true;
}

bool HevKrDistanceResult::GetMaxBelow(double& value, int& index, int measure, double limit) const {
    return ExtremeIndexed(true, false, false, value, index, 0.0, limit, measure);
}
bool HevKrDistanceResult::GetMinBelow(double& value, int& index, int measure, double limit) const {
    return ExtremeIndexed(false, false, false, value, index, 0.0, limit, measure);
}
bool HevKrDistanceResult::GetMaxValidBelow(double& value, int& index, int measure, double limit) const {
    return ExtremeIndexed(true, true, false, value, index, 0.0, limit, measure);
}
bool HevKrDistanceResult::GetMinValidBelow(double& value, int& index, int measure, double limit) const {
    return ExtremeIndexed(false, true, false, value, index, 0.0, limit, measure);
}
// The bounds are formed here and both are exclusive: centre 2 with half width 0.5 accepts 1.5 < x
// < 2.5.
bool HevKrDistanceResult::GetMaxNear(double& value, int& index, double centre, double halfWidth, int measure) const {
    return ExtremeIndexed(true, false, true, value, index, centre - halfWidth, centre + halfWidth, measure);
}
bool HevKrDistanceResult::GetMinNear(double& value, int& index, double centre, double halfWidth, int measure) const {
    return ExtremeIndexed(false, false, true, value, index, centre - halfWidth, centre + halfWidth, measure);
}
bool HevKrDistanceResult::GetMaxValidNear(double& value, int& index, double centre, double halfWidth,
                                          int measure) const {
    return ExtremeIndexed(true, true, true, value, index, centre - halfWidth, centre + halfWidth, measure);
}
bool HevKrDistanceResult::GetMinValidNear(double& value, int& index, double centre, double halfWidth,
                                          int measure) const {
    return ExtremeIndexed(false, true, true, value, index, centre - halfWidth, centre + halfWidth, measure);
}

// The same number is written to the argument and returned. A measure outside 0 to 3 is moved to
// the nearest end, so 7 reads measure 3.
double HevKrDistanceResult::GetStoredMax(double& value, int measure) const {
    value = m_max[Clamp(measure)];
    return value;
}

// The values are copied into the caller's vector, and the returned reference is to that vector,
// not to the member. It stays valid only as long as the caller's vector does.
const std::vector<double>& HevKrDistanceResult::GetValues(std::vector<double>& values, bool& flag,
                                                          int measure) const {
    const int m = Clamp(measure);
    values = m_values[m];
    flag = measure >= 0 && measure < GetSampleCount() && m_found[measure] != 0;
    return values;
}

bool HevKrDistanceResult::GetSample(int index, Krx3DPoint& point, Krx3DPoint& foot, double& value,
                                    int measure) const {
    if (index < 0 || index >= GetSampleCount()) {
        return false;
    }
    CopyPoints(index, &point, &foot);
    value = m_values[Clamp(measure)][index];
    return true;
}

// The pointers lead to the members themselves, without a copy. They must not outlive this object,
// and what they show changes with AddSample and Reset.
HevKrDistanceResult::DataPointers HevKrDistanceResult::GetDataPointers(int measure) const {
    return DataPointers{&m_segmentSizes, &m_points, &m_footPoints, &m_directions, &m_normals,
                        &m_found,        &m_accepted, &m_values[Clamp(measure)], &m_angles};
}

// Samples without a usable result get a value one above the stored maximum, so with a maximum of
// 2.5 they show as 3.5. That maximum is the one for the same measure, so the substitute differs
// between measures.
float HevKrDistanceResult::DisplayValue(int i, bool acceptedOnly, int measure) const {
    const int m = Clamp(measure);
    if (m_found[i] != 0 && (!acceptedOnly || m_accepted[i] != 0)) {
        return static_cast<float>(m_values[m][i]);
    }
    return static_cast<float>(m_max[m] + 1.0);
}

// The output vectors are resized to fit, so earlier content is replaced; points and feet hold
// three floats per sample and values holds one.
void HevKrDistanceResult::GetFloatArrays(bool acceptedOnly, int& count, std::vector<float>& points,
                                         std::vector<float>& feet, std::vector<float>& values, int measure) const {
    const int n = GetSampleCount();
    points.resize(3 * static_cast<std::size_t>(n));
    feet.resize(3 * static_cast<std::size_t>(n));
    values.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < 3 * n; ++i) {
        points[i] = static_cast<float>(m_points[i]);
        feet[i] = static_cast<float>(m_footPoints[i]);
    }
    for (int i = 0; i < n; ++i) {
        values[i] = DisplayValue(i, acceptedOnly, measure);
    }
    count = n;
}

// Builds two strips of equal length plus one value per vertex pair. A sample contributes its point
// and foot as a pair, and a usable one also a pair where both strips meet at the comb's tip. A
// segment of two usable samples gives 2 + 3 = 5 pairs, which is also the returned count.
void HevKrDistanceResult::GetCombStrips(bool acceptedOnly, int& count, std::vector<float>& stripA,
                                        std::vector<float>& stripB, std::vector<float>& values, int measure,
                                        double scale) const {
    stripA.clear();
    stripB.clear();
    values.clear();
    auto push = [](std::vector<float>& strip, const double* p) {
        strip.push_back(static_cast<float>(p[0]));
        strip.push_back(static_cast<float>(p[1]));
        strip.push_back(static_cast<float>(p[2]));
    };
    int i = 0;
    for (const std::int32_t size : m_segmentSizes) {
        for (int k = 0; k < size && i < GetSampleCount(); ++k, ++i) {
            const double* P = &m_points[3 * i];
            const double* F = &m_footPoints[3 * i];
            const float g = DisplayValue(i, acceptedOnly, measure);
            double T[3];
            for (int c = 0; c < 3; ++c) {
                // The tip extends the offset from point to foot by the scale: with P at 1, F at
                // 1.5 and scale 10 it lies at 6. At scale 1 the foot is taken directly, which
                // avoids rounding from the arithmetic.
                T[c] = scale != 1.0 ? P[c] + (F[c] - P[c]) * scale : F[c];
            }
            // From the second sample of a segment on, the pair is emitted before the tip as well
            // as after it, so the strip reaches the base of this sample before rising to its tip.
            if (k > 0) {
                push(stripA, P);
                push(stripB, F);
                values.push_back(g);
            }
            if (m_found[i] != 0 && (!acceptedOnly || m_accepted[i] != 0)) {
                push(stripA, T);
                push(stripB, T);
                values.push_back(g);
            }
            push(stripA, P);
            push(stripB, F);
            values.push_back(g);
        }
    }
    count = static_cast<int>(values.size());
}

// All eight results are read as well as written, so the caller must set starting values. Keeping
// the overall pair across several results while restarting the other pair gives extremes per
// result and in total. An overall value is tested only when the per-result one improves, so the
// per-result start must not be tighter than the overall one.
void HevKrDistanceResult::GetAngleExtremes(double& minAngle, Krx3DPoint& minPoint, double& overallMin,
                                           Krx3DPoint& overallMinPoint, double& maxAngle, Krx3DPoint& maxPoint,
                                           double& overallMax, Krx3DPoint& overallMaxPoint, double distanceLimit,
                                           int measure) const {
    const std::vector<double>& values = m_values[Clamp(measure)];
    for (int i = 0; i < GetSampleCount(); ++i) {
        // The distance limit is inclusive here, unlike the strict limits of the other queries.
        if (!(values[i] <= distanceLimit)) {
            continue;
        }
        const double a = m_angles[i];
        const Krx3DPoint p(&m_points[3 * i]);
        if (a < minAngle) {
            minAngle = a;
            minPoint = p;
            if (a < overallMin) {
                overallMin = a;
                overallMinPoint = p;
            }
        }
        if (a > maxAngle) {
            maxAngle = a;
            maxPoint = p;
            if (a > overallMax) {
                overallMax = a;
                overallMaxPoint = p;
            }
        }
    }
}

void HevKrDistanceResult::DisplayTmp() const {
    HevKrTmpDataContainer* container = HevKrTmpDataContainer::GetInstance();
    int i = 0;
    for (const std::int32_t size : m_segmentSizes) {
        for (int k = 0; k < size && i < GetSampleCount(); ++k, ++i) {
            const Krx3DPoint p(&m_points[3 * i]);
            if (m_found[i] != 0) {
                auto line = HevKrMakeRef<HevKrTmpDataLine>(p, Krx3DPoint(&m_footPoints[3 * i]));
                container->AddElement(line);
            }
            // Only samples after the first in a segment are joined to their predecessor, so no
            // line bridges two segments and i - 1 is always a valid sample.
            if (k > 0) {
                auto line = HevKrMakeRef<HevKrTmpDataLine>(Krx3DPoint(&m_points[3 * (i - 1)]), p);
                container->AddElement(line);
            }
        }
    }
    // Notifies once after all lines are added, not once per line.
    container->NotifyModified();
}

namespace {

// Seventeen significant digits are enough to read a double back exactly. The cast makes the byte
// flags print as numbers rather than characters, and an empty vector still yields its line break,
// so later lines keep their position.
template <class T>
std::string Joined(const std::vector<T>& values, const std::string& separator) {
    std::string line;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) {
            line += separator;
        }
        line += HevKrFormatC("%.17g", static_cast<double>(values[i]));
    }
    return line + "\n";
}

template <class T>
std::string FourNumbers(const T* values) {
    std::string line;
    for (int m = 0; m < HevKrDistanceResult::kMeasureCount; ++m) {
        line += HevKrFormatC(m == 0 ? "%.17g" : " %.17g", static_cast<double>(values[m]));
    }
    return line + "\n";
}

}  // namespace

// The line order is the format: 6 array lines, 4 value lines, 8 statistics lines and 2 single
// numbers, 20 lines in all if the separator has no line break. A result without samples gives 10
// empty lines, 8 lines of "-1 -1 -1 -1", then 3 and -1. Directions, normals and angles are not
// written.
std::string HevKrDistanceResult::ToText(const std::string& separator) const {
    std::string text;
    text += Joined(m_segmentSizes, separator);
    text += Joined(m_points, separator);
    text += Joined(m_footPoints, separator);
    text += Joined(m_parameters, separator);
    text += Joined(m_found, separator);
    text += Joined(m_accepted, separator);
    for (const auto& values : m_values) {
        text += Joined(values, separator);
    }
    text += FourNumbers(m_max);
    text += FourNumbers(m_min);
    text += FourNumbers(m_maxIndex);
    text += FourNumbers(m_minIndex);
    text += FourNumbers(m_acceptedMax);
    text += FourNumbers(m_acceptedMin);
    text += FourNumbers(m_acceptedMaxIndex);
    text += FourNumbers(m_acceptedMinIndex);
    text += HevKrFormatC("%d\n%d\n", m_lastMeasure, m_initialValue);
    return text;
}

std::string ResultsToText(const std::vector<HevKrRefPtr<HevKrDistanceResult>>& results) {
    std::string text;
    for (const auto& result : results) {
        if (result) {
            text += result->ToText(", ");
            // Each text already ends with a line break, so this one leaves an empty line between
            // results.
            text += "\n";
        }
    }
    return text;
}

bool WriteResultsFile(const std::vector<HevKrRefPtr<HevKrDistanceResult>>& results, const std::string& path) {
    auto file = HevKrRefPtr<HevKrFile>::Adopt(new HevKrFile(path.c_str(), false, false, false));
    if (!file->IsOpen()) {
        return false;
    }
    const std::string text = ResultsToText(results);
    const bool written = file->Write(HevKrString(text.c_str())) && !file->HasWriteError();
    // Close comes first in the expression so that it runs even after a failed write; a failure of
    // either step makes the result false.
    return file->Close() && written;
}
