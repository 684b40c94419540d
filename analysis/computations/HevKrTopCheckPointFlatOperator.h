// Whether the surface of one face is flat around one parameter point, and
// how flat: the face is sampled within a check radius r of the surface
// point, a plane is fitted through the samples by least squares and the
// spread h of the samples across it is turned into the radius of the sphere
// that has that height over a disc of radius r, R' = (r^2 + h^2) / (2 h).
// The point is flat when h stays below the height s = R - sqrt(R^2 - r^2)
// of a sphere of the limit radius R (so that h < s and R' > R agree).
//
// Two passes: a coarse grid (7 x 7 over the neighbourhood); when its radius
// exceeds 0.7 R, a grid three times as fine with a ring of 48 points at
// distance r and, on request, samples of the neighbouring faces.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "kernel/primitives/Krx2D.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"

#include <vector>

class HevKrConfig;
class HevKrTopBody;
class HevKrTopFace;

class HevKrTopCheckPointFlatOperator : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrTopCheckPointFlatOperator, HevKrBaseUnknown)
public:
    static constexpr double kNoRadius = 1.0e30;

    explicit HevKrTopCheckPointFlatOperator(HevKrConfig* config);
    HevKrTopCheckPointFlatOperator(HevKrTopBody* body, HevKrConfig* config);
    ~HevKrTopCheckPointFlatOperator() override;

    // Holds the face (when it differs) and copies its parameter box.
    void SetFace(HevKrTopFace* face);
    void SetParameter(double u, double v);
    // The radii; a value that is not a positive finite number is refused
    // (the last one kept). Call UpdateThreshold after them.
    void SetCheckRadius(double radius);
    void SetLimitRadius(double radius);
    void SetTopologyCheck(bool on) { m_topologyCheck = on; }
    void SetSampleDisplay(bool on) { m_sampleDisplay = on; }
    // s = R - sqrt(R^2 - r^2); answers sqrt(R^2 - r^2). With R < r no sphere
    // of the limit radius spans the disc: s is 0 (nothing counts flat) and
    // the answer 0.
    double UpdateThreshold();

    // The check at the parameter point. `valid` is false when the point is
    // off the trimmed face, cannot be evaluated, or too few samples define
    // a plane (then 1e30); `notFlat` is set when the spread reached the
    // threshold.
    virtual double Run(bool& valid, bool& notFlat);

    // One pass with n grid points per direction (see the header comment).
    double CheckAt(int n, bool refined, bool& valid, bool& notFlat);
    // Samples of face around (uc, vc) as x, y, z triples (replacing the
    // list); in the refined pass the answer tells whether the ring stayed on
    // the face, in the first pass it is false.
    bool SampleAround(bool refined, bool secondMode, int n, HevKrTopFace* face, double uc, double vc,
                      std::vector<double>& points);
    // The least-squares plane of the points (x, y, z triples); the previous
    // plane is kept without points or when the decomposition fails.
    void FitPlane(const std::vector<double>& points);

    double GetCheckRadius() const { return m_checkRadius; }
    double GetLimitRadius() const { return m_limitRadius; }
    double GetThreshold() const { return m_threshold; }
    const Krx3DVector& GetPlaneNormal() const { return m_planeNormal; }
    double GetPlaneOffset() const { return m_planeOffset; }
    int GetGridCount() const { return m_gridCount; }

private:
    bool SampleRingOnFace(HevKrTopFace* face, bool secondMode, double uc, double vc, const Krx3DPoint& centre,
                          double ru, double rv, std::vector<double>& points);
    bool SampleRingByProjection(HevKrTopFace* face, std::vector<double>& points);
    // The topology step of the refined pass: true when a neighbouring face
    // contributed samples.
    bool SampleNeighbours(const Krx3DPoint& centre, int n, std::vector<double>& samples);

    HevKrRefPtr<HevKrConfig> m_config;
    HevKrRefPtr<HevKrTopBody> m_body;
    HevKrRefPtr<HevKrTopFace> m_face;
    Krx2DBox m_box;
    double m_u = 0.0;
    double m_v = 0.0;
    double m_checkRadius = 1.0;
    double m_limitRadius = 5000.0;
    double m_threshold = 0.0;
    Krx3DVector m_planeNormal{0.0, 0.0, 0.0};
    double m_planeOffset = 0.0;
    int m_gridCount = 7;
    bool m_topologyCheck = false;
    bool m_sampleDisplay = false;
};
