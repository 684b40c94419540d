// The flat-spot search of one body: at every parameter sample of every face
// (the vertices of the face's analysis mesh, from HevKrTopTessellateBody)
// the smallest principal radius of curvature; samples above half the limit
// radius are candidates and reported into the process-wide flat-points
// store with the value radius / limit, those above the limit are flat. In
// the refined search (CheckFaceChunk) each candidate is confirmed by the
// point flatness check, whose radius replaces the curvature radius.
//
// A planar face is recorded as planar and not sampled; a face all of whose
// samples are flat is marked flat as a whole. A face without samples (or
// one whose samples could not all be evaluated) is never marked flat: what
// was not measured is not reported as flat.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "kernel/primitives/Krx3DPoint.h"

class HevKrConfig;
class HevKrTopBody;
class HevKrTopFace;
class HevKrTopFlatPoints;
class HevKrTopTessellateBody;

class HevKrTopFlatSpotOperator : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrTopFlatSpotOperator, HevKrBaseUnknown)
public:
    static constexpr int kChunkSize = 100;
    static constexpr double kNoRadius = 1.0e30;

    explicit HevKrTopFlatSpotOperator(HevKrConfig* config);
    ~HevKrTopFlatSpotOperator() override;

    void SetInputs(HevKrTopBody* body, HevKrTopTessellateBody* tessellation);
    // Each radius is refused (the last one kept) unless a positive finite
    // number.
    void SetRadii(double limitRadius, double checkRadius);
    void SetGridRatio(double ratio) { m_gridRatio = ratio; }
    void SetTopologyCheck(bool on) { m_topologyCheck = on; }
    void SetCheckDisplay(bool on) { m_checkDisplay = on; }

    int GetFaceCount() const;
    // 1 for a planar face, else samples / 100 + 1; 0 without body or
    // tessellation and for an index that is no face of the body.
    int GetFaceStepCount(int faceIndex) const;
    int GetStepCount() const;

    // The whole body; the flat count. The flattest point and the largest
    // radius describe the last non-planar face searched.
    virtual int SearchBody();
    // One face without the point check; its flat count.
    virtual int SearchFace(int faceIndex);
    // Samples 100 c to 100 c + 99 of one face with the point check; the
    // chunks of a face must run in order, 0 first.
    virtual int CheckFaceChunk(int faceIndex, int chunk);

    Krx3DPoint GetFlattestPoint() const { return m_flattestPoint; }
    double GetMaxRadius() const { return m_maxRadius; }
    double GetLimitRadius() const { return m_limitRadius; }
    double GetCheckRadius() const { return m_checkRadius; }
    double GetGridRatio() const { return m_gridRatio; }
    bool GetTopologyCheck() const { return m_topologyCheck; }
    bool GetCheckDisplay() const { return m_checkDisplay; }

    // The smallest principal radius of curvature of the face's surface at
    // (u, v), not restricted to the trims: 1e30 where the curvature is 0.
    // `evaluated` is false (and the answer 1e30) when the derivatives could
    // not be evaluated or are not finite; at a point where they degenerate
    // (a pole, a collapsed edge) the curvature is taken a little way
    // towards the middle of the domain.
    static double CurvatureRadiusAt(HevKrTopFace* face, double u, double v, bool& evaluated);

private:
    HevKrTopFace* FaceAt(int faceIndex, HevKrRefPtr<HevKrTopFace>& holder) const;
    // The per-face preamble: whether the face is planar; the face's record
    // is made current in the store when asked.
    bool BeginFace(HevKrTopFlatPoints& store, HevKrTopFace* face, bool begin) const;
    // Stores the curvature ratio of every sample of the face that is a
    // candidate, counts the flat ones into m_flatCount and clears the face's
    // values again when all its samples are flat. With `trackFlattest` the
    // face's largest flat radius and its point are kept (m_maxRadius from 0).
    void ScanFaceSamples(HevKrTopFlatPoints& store, HevKrTopFace* face, bool trackFlattest);

    HevKrRefPtr<HevKrConfig> m_config;
    HevKrRefPtr<HevKrTopBody> m_body;
    HevKrRefPtr<HevKrTopTessellateBody> m_tessellation;
    double m_checkRadius = 1.0;
    double m_limitRadius = 10000.0;
    double m_gridRatio = 1.0;
    double m_candidateRatio = 0.5;
    int m_flatCount = 0;
    bool m_faceFlat = false;
    bool m_topologyCheck = false;
    bool m_checkDisplay = false;
    Krx3DPoint m_flattestPoint{0.0, 0.0, 0.0};
    double m_maxRadius = 0.0;
};
