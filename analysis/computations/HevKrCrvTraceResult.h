// What one tracer run finds on one face: polylines of curve points (space
// point, face parameters, the functional's extra value), and on request the
// kernel curves made from them. A negative extra value marks a point that is
// not part of a real curve (a reflection that would need the ray to run
// backwards): the curves are cut there and the point is dropped.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "kernel/primitives/Krx2D.h"
#include "kernel/primitives/Krx3DLine.h"
#include "kernel/primitives/Krx3DPoint.h"

#include <vector>

class HevKrTopFace;
class KrxNurbsMonoForm;

class HevKrCrvTraceResult : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrCrvTraceResult, HevKrBaseUnknown)
public:
    explicit HevKrCrvTraceResult(int levelIndex);
    ~HevKrCrvTraceResult() override;

    // Appends a point, starting a new polyline with the flag. A point that
    // comes before any polyline was started starts one.
    bool AddPoint(bool newPolyline, const Krx3DPoint& point, const Krx2DPoint& uv, double extra);
    // Holds the face; empties the polylines and the curves.
    void Reset(HevKrTopFace* face);

    // Direct access for the tracer (null outputs are skipped).
    void GetData(std::vector<int>** counts, std::vector<double>** coordinates, std::vector<double>** uvCoordinates,
                 std::vector<double>** extras, HevKrRefPtr<HevKrTopFace>* face = nullptr,
                 int* levelIndex = nullptr);
    // The line from the second-to-last to the last point of the last
    // polyline; false unless that polyline has two points or more.
    bool GetLastSegment(Krx3DLine& line) const;

    // Builds the curves (appending to the list) and hands out the whole list.
    std::vector<HevKrRefPtr<KrxNurbsMonoForm>> GetCurves(double tolerance, int order);
    // Cuts the polylines at negative extra values and makes a curve of each
    // piece of two points or more: a fitted curve, or with a tolerance below
    // 1e-6 the order-2 curve through the points.
    void BuildCurves(double tolerance, int order);
    // Fits within three quarters of the tolerance of the polyline, measured
    // densely between the points as well as at them (spans that stray get
    // knots of their own), leaving the last quarter to the polyline's chords.
    // The best curve found is kept when the limit cannot be met.
    void FitCurve(int count, const std::vector<double>& parameters, const std::vector<double>& points, double length,
                  double tolerance, int order);
    void MakePolylineCurve(int count, const std::vector<double>& parameters, const std::vector<double>& points,
                           int order);
    // Fits every whole polyline (no cutting, no merging) with one span of
    // order 8, 9, then 10 until the deviation is within the tolerance.
    void BuildCurvesHighOrder(double tolerance);
    // A developer display; the product never shows it.
    void ShowPolylines() const {}

    int GetPolylineCount() const { return static_cast<int>(m_counts.size()); }
    int GetPointCount() const { return static_cast<int>(m_extras.size()); }
    int GetLevelIndex() const { return m_levelIndex; }
    const std::vector<int>& GetCounts() const { return m_counts; }
    const std::vector<double>& GetCoordinates() const { return m_coordinates; }
    const std::vector<double>& GetUVCoordinates() const { return m_uvCoordinates; }
    const std::vector<double>& GetExtras() const { return m_extras; }
    HevKrTopFace* GetFace() const { return m_face.Get(); }

private:
    std::vector<int> m_counts;
    std::vector<double> m_coordinates;
    std::vector<double> m_uvCoordinates;
    std::vector<double> m_extras;
    HevKrRefPtr<HevKrTopFace> m_face;
    std::vector<HevKrRefPtr<KrxNurbsMonoForm>> m_curves;
    int m_levelIndex;
};
