// Converts a trimmed face into a basic face: an untrimmed face on a new
// surface whose parameter box is the face itself. The face must have one
// loop and be bounded, on two opposite sides of its parameter box, by edges
// that are iso-lines of its surface; across the two other sides the trims may
// be any curves. The face is sampled along iso-curves limited to it, between
// its two iso sides, and a surface is fitted through those curves.
#pragma once

#include <limits>
#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "framework/HevKrConfig.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "topology/HevKrTopFace.h"

class HevKrConvertToBasicFaceTopOperator : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrConvertToBasicFaceTopOperator, HevKrBaseUnknown)

public:
    // A vertex whose corner angle exceeds half a degree is a corner ...
    static constexpr double kCornerAngle = 0.00872664626;
    // ... unless it is below five degrees between two edges so short that
    // the shorter one's length times the angle stays below kCornerAngle.
    static constexpr double kSmallKinkAngle = 0.0872664626;
    static constexpr double kIsoEdgeTolerance = 0.001;
    // Distance of an iso edge's value from its side of the parameter box.
    static constexpr double kIsoSideMatch = 0.01;
    static constexpr double kMinimumTolerance = 0.01;
    // Largest distance of an old corner from the new face.
    static constexpr double kCornerCheck = 0.005;
    // The sampled direction must have fewer control points.
    static constexpr int kMaxControlPoints = 50;
    static constexpr int kFittingAttempts = 3;

    explicit HevKrConvertToBasicFaceTopOperator(HevKrConfig* config);
    ~HevKrConvertToBasicFaceTopOperator() override;

    // Stores a reference to the face to convert (the previous one released).
    void SetInput(HevKrTopFace* face);
    void SetFace(HevKrTopFace* face) { SetInput(face); }
    // The four-sides flag (the face must have 4 corners and 4 outer edges),
    // the iteration flag (fit to the tolerance with knot insertion instead of
    // a plain solve) and the tolerance, the largest accepted deviation (never
    // taken below 0.01). True, false and 0.05 until set.
    void SetOptions(bool first, bool second, double tolerance);
    // True when a new face was made and stored as the result. A failed run
    // keeps the result of an earlier one.
    virtual bool Execute();
    bool Run() { return Execute(); }
    // The converted face with a reference added; null without one.
    void GetResult(HevKrRefPtr<HevKrTopFace>& out) const;
    // Not a number before a run; 0 from the start of a run until a fit
    // passes the tolerance, then the fit's deviation.
    double GetDeviation() const { return m_deviation; }

    bool GetFirstOption() const { return m_first; }
    bool GetSecondOption() const { return m_second; }
    bool GetFourSidesFlag() const { return m_first; }
    bool GetIterationFlag() const { return m_second; }
    double GetTolerance() const { return m_tolerance; }
    // The corners the last run found on the face, in vertex order.
    const std::vector<Krx3DPoint>& GetCorners() const { return m_corners; }

private:
    bool Convert();

    HevKrRefPtr<HevKrConfig> m_config;
    HevKrRefPtr<HevKrTopFace> m_input;
    HevKrRefPtr<HevKrTopFace> m_result;
    bool m_first = true;
    bool m_second = false;
    double m_tolerance = 0.05;
    double m_deviation = std::numeric_limits<double>::quiet_NaN();
    std::vector<Krx3DPoint> m_corners;
};

// A new converter holding the configuration; the slot's former content is
// released.
void CreateConvertToBasicFaceTopOperator(HevKrRefPtr<HevKrConvertToBasicFaceTopOperator>& out, HevKrConfig* config);
