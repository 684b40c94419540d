// The samples of one measured wire (or one measured point) of the deviation
// operator: per sample the point on the measured geometry, its foot point on
// the reference, the wire parameter, the query's found and accepted flags,
// an optional direction and normal, and four measures (the distance and its
// x, y and z parts) with running extremes per measure. Readers answer
// extremes with or without a window around a nominal value, over all
// samples or over the found and accepted ("valid") ones, and export the
// samples for display.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"

#include <cstdint>
#include <string>
#include <vector>

class HevKrDistanceResult : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrDistanceResult, HevKrBaseUnknown)
public:
    static constexpr int kMeasureCount = 4;

    // Read access to the sample arrays of one measure.
    struct DataPointers {
        const std::vector<std::int32_t>* segmentSizes;
        const std::vector<double>* points;
        const std::vector<double>* footPoints;
        const std::vector<double>* directions;
        const std::vector<double>* normals;
        const std::vector<unsigned char>* found;
        const std::vector<unsigned char>* accepted;
        const std::vector<double>* values;
        const std::vector<double>* angles;
    };

    HevKrDistanceResult();
    ~HevKrDistanceResult() override;

    // Direction and normal are used only when both are given.
    void AddSample(bool newSegment, const Krx3DPoint& point, const Krx3DPoint& foot, double parameter, bool found,
                   bool accepted, const Krx3DVector* direction = nullptr, const Krx3DVector* normal = nullptr);
    void InitStatistics();
    void Reset();

    int GetSampleCount() const { return static_cast<int>(m_parameters.size()); }
    int GetSegmentCount() const { return static_cast<int>(m_segmentSizes.size()); }

    // Without window: the largest (smallest) value strictly below the limit.
    // With window: of the values strictly inside (centre - limit, centre +
    // limit), the extreme farther from (nearer to) the centre; at equal
    // distance both answer the larger. The point and foot point of that
    // sample are copied when asked for. False, nothing written, when no
    // sample qualifies. The valid forms look at found and accepted samples.
    bool GetMax(double& value, Krx3DPoint* point, Krx3DPoint* foot, double limit, bool window, double centre,
                int measure) const;
    bool GetMin(double& value, Krx3DPoint* point, Krx3DPoint* foot, double limit, bool window, double centre,
                int measure) const;
    bool GetMaxValid(double& value, Krx3DPoint* point, Krx3DPoint* foot, double limit, bool window, double centre,
                     int measure) const;
    bool GetMinValid(double& value, Krx3DPoint* point, Krx3DPoint* foot, double limit, bool window, double centre,
                     int measure) const;

    // Extremes below a limit, with the sample number.
    bool GetMaxBelow(double& value, int& index, int measure, double limit) const;
    bool GetMinBelow(double& value, int& index, int measure, double limit) const;
    bool GetMaxValidBelow(double& value, int& index, int measure, double limit) const;
    bool GetMinValidBelow(double& value, int& index, int measure, double limit) const;
    // Extremes strictly inside (centre - halfWidth, centre + halfWidth); false
    // for a result without segments.
    bool GetMaxNear(double& value, int& index, double centre, double halfWidth, int measure) const;
    bool GetMinNear(double& value, int& index, double centre, double halfWidth, int measure) const;
    bool GetMaxValidNear(double& value, int& index, double centre, double halfWidth, int measure) const;
    bool GetMinValidNear(double& value, int& index, double centre, double halfWidth, int measure) const;

    // The running maximum of the measure (-1 before any sample).
    double GetStoredMax(double& value, int measure) const;
    // The statistics of one measure, for readers that need them all.
    double GetStatMax(int measure) const { return m_max[Clamp(measure)]; }
    double GetStatMin(int measure) const { return m_min[Clamp(measure)]; }
    int GetStatMaxIndex(int measure) const { return m_maxIndex[Clamp(measure)]; }
    int GetStatMinIndex(int measure) const { return m_minIndex[Clamp(measure)]; }
    double GetStatAcceptedMax(int measure) const { return m_acceptedMax[Clamp(measure)]; }
    double GetStatAcceptedMin(int measure) const { return m_acceptedMin[Clamp(measure)]; }
    int GetStatAcceptedMaxIndex(int measure) const { return m_acceptedMaxIndex[Clamp(measure)]; }
    int GetStatAcceptedMinIndex(int measure) const { return m_acceptedMinIndex[Clamp(measure)]; }

    // The measure's values; flag is the found flag of the sample whose number
    // equals the measure (false without such a sample): for measure 0 the
    // first sample's.
    const std::vector<double>& GetValues(std::vector<double>& values, bool& flag, int measure) const;
    // False for an index outside the samples.
    bool GetSample(int index, Krx3DPoint& point, Krx3DPoint& foot, double& value, int measure) const;
    DataPointers GetDataPointers(int measure) const;

    // Single-precision copies for display; a sample that is not found (or,
    // with acceptedOnly, not accepted) gets the stored maximum plus 1.
    void GetFloatArrays(bool acceptedOnly, int& count, std::vector<float>& points, std::vector<float>& feet,
                        std::vector<float>& values, int measure) const;
    void GetCombStrips(bool acceptedOnly, int& count, std::vector<float>& stripA, std::vector<float>& stripB,
                       std::vector<float>& values, int measure, double scale) const;
    void GetAngleExtremes(double& minAngle, Krx3DPoint& minPoint, double& overallMin, Krx3DPoint& overallMinPoint,
                          double& maxAngle, Krx3DPoint& maxPoint, double& overallMax, Krx3DPoint& overallMaxPoint,
                          double distanceLimit, int measure) const;
    // Lines from each found sample to its foot and along each segment, in the
    // temporary display.
    void DisplayTmp() const;
    // Every vector on a line of its own, entries joined by the separator
    // (segment sizes, points, foot points, parameters, found and accepted
    // flags, the four measures' values), then the eight statistics as lines
    // of four numbers separated by blanks, then the last measure index and
    // the initial value. Numbers do not depend on the process locale.
    std::string ToText(const std::string& separator) const;

private:
    static int Clamp(int measure) { return measure < 0 ? 0 : (measure >= kMeasureCount ? kMeasureCount - 1 : measure); }
    bool Extreme(bool largest, bool validOnly, double& value, Krx3DPoint* point, Krx3DPoint* foot, double limit,
                 bool window, double centre, int measure) const;
    bool ExtremeIndexed(bool largest, bool validOnly, bool window, double& value, int& index, double low,
                        double high, int measure) const;
    bool IsValid(int i) const { return m_found[i] != 0 && m_accepted[i] != 0; }
    void CopyPoints(int i, Krx3DPoint* point, Krx3DPoint* foot) const;
    float DisplayValue(int i, bool acceptedOnly, int measure) const;

    std::vector<std::int32_t> m_segmentSizes;
    std::vector<double> m_points;
    std::vector<double> m_footPoints;
    std::vector<double> m_directions;
    std::vector<double> m_normals;
    std::vector<double> m_parameters;
    std::vector<unsigned char> m_found;
    std::vector<unsigned char> m_accepted;
    std::vector<double> m_values[kMeasureCount];
    std::vector<double> m_angles;
    double m_max[kMeasureCount];
    double m_min[kMeasureCount];
    std::int32_t m_maxIndex[kMeasureCount];
    std::int32_t m_minIndex[kMeasureCount];
    double m_acceptedMax[kMeasureCount];
    double m_acceptedMin[kMeasureCount];
    std::int32_t m_acceptedMaxIndex[kMeasureCount];
    std::int32_t m_acceptedMinIndex[kMeasureCount];
    std::int32_t m_lastMeasure = 3;
    std::int32_t m_initialValue = -1;
};

// The measure's value for one pair: 0 the distance, 1..3 |F - P| along x, y, z.
double ModeDistance(const Krx3DPoint& point, const Krx3DPoint& foot, int measure);

// The texts of the results (separator ", "), each ended by a line break;
// null entries are skipped.
std::string ResultsToText(const std::vector<HevKrRefPtr<HevKrDistanceResult>>& results);
// Writes ResultsToText to the file (replacing it); false when it cannot be
// opened or written.
bool WriteResultsFile(const std::vector<HevKrRefPtr<HevKrDistanceResult>>& results, const std::string& path);
