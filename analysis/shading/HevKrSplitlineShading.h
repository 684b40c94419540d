// Split lines: every render-mesh vertex coloured by the angle between its
// normal and a pull direction, green where a mould comes off with the
// required draft angle, red elsewhere; the border between the colours is the
// split line. The pull direction comes from a direction parameter, can follow
// the view, and can be fitted to the shaded surfaces (a Levenberg-Marquardt
// fit over the normals the meshes carry).
//
// The highlight command creates the mapping with HevKrSplitlineMapping::Create()
// for "ShadingType" 1 and the operation with
// HevKrMakeRef<HevKrSplitlineOperation>(parameters).
#pragma once

#include <mutex>
#include <vector>

#include "analysis/shading/HevKrShadingOperation.h"
#include "framework/HevKrDspMapping.h"
#include "framework/HevKrDspTexture.h"
#include "kernel/linalg/KrxFunctionNM.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"

class HevKrSplitlineMapping : public HevKrDspMapping {
    HEVKR_DECLARE_CLASS(HevKrSplitlineMapping, HevKrDspMapping)

    static HevKrRefPtr<HevKrSplitlineMapping> Create();

    HevKrSplitlineMapping();
    ~HevKrSplitlineMapping() override;

    bool HasClassFlag() const override { return true; }

    // Mode 0 writes (angle / pi, 0) per vertex (one normal: the same for
    // every vertex) and keeps the smallest angle with its vertex; mode 1
    // collects the normals longer than 0.001 for the fit. Other modes write
    // nothing. Safe on several threads at once for different outputs: the
    // statistics and the collected normals change under the mapping's lock.
    // A normal that is not finite or of zero length maps to the border of the
    // colours (1/2) and is left out of the statistics.
    void computeMapping(int mode, int normalCount, const float* normals, int vertexCount, const float* vertices,
                        int parameterCount, const double* parameters, float* textureCoordinates, int faceIndex,
                        HevKrTopFace* face) override;
    bool UpdateForView() override;
    bool IsViewDependent() const override;
    bool TakeWorldFrameChange() override;
    // Only marks the statistics for a reset at the next shading call.
    void ResetRange() override;

    void SetAdjustNormals(bool on);
    void SetReTessellated(bool on);
    void SetBestDirectionVector(const Krx3DVector& vector);
    Krx3DVector GetBestDirectionVector() const;
    void SetViewNormal(const Krx3DDirection& normal);
    // Stores the first axis and the pull direction (the second axis is their
    // unit cross product) unless force is off while the axes last came from
    // the view; without defer the view axes are derived at once.
    void SetDirections(const Krx3DDirection& firstAxis, const Krx3DDirection& pullDirection, bool defer, bool force);
    void SetViewDependent(bool on, bool defer);
    void SetViewAxes(const Krx3DDirection& firstAxis, const Krx3DDirection& pullDirection);
    // Fits the pull direction to the collected normals for the split angle;
    // on success the best-direction vector becomes the fitted direction, else
    // it keeps the normal sum.
    void SolveBestDirection();
    // Empties the collected normals and zeroes the best-direction vector.
    void ResetCollectedNormals();

    void SetSplitAngle(double radians);
    double GetSplitAngle() const;
    Krx3DDirection GetPullDirection() const;
    Krx3DDirection GetFirstAxis() const;
    Krx3DDirection GetSecondAxis() const;
    bool IsAdjustNormals() const;
    bool IsReTessellated() const;
    // The smallest angle of the last shading (radians; +infinity before any
    // vertex) and the vertex where it occurs.
    double GetMinimumAngle() const;
    Krx3DPoint GetMinimumPosition() const;
    std::vector<Krx3DVector> GetCollectedNormals() const;

    // The colour texture of a split angle: 4096 texels, green below the
    // border texel (n - 1) div 2 - round(alpha in degrees x (n - 1) / 180),
    // red from it on. A split angle that is not finite counts as 0.
    static HevKrRefPtr<HevKrDspTexture> BuildTexture(double splitAngle);
    static int BorderTexel(double splitAngle);

private:
    void ComputeViewAxes();

    Krx3DDirection m_firstAxis{1.0, 0.0, 0.0};
    Krx3DDirection m_secondAxis{0.0, 1.0, 0.0};
    Krx3DDirection m_pullDirection{0.0, 0.0, 1.0};
    Krx3DVector m_bestDirection{0.0, 0.0, 0.0};
    Krx3DDirection m_viewNormal{0.0, 0.0, 1.0};
    Krx3DDirection m_firstAxisCopy{1.0, 0.0, 0.0};
    Krx3DDirection m_pullDirectionCopy{0.0, 0.0, 1.0};
    Krx3DDirection m_viewFirstAxis{1.0, 0.0, 0.0};
    Krx3DDirection m_viewSecondAxis{0.0, 1.0, 0.0};
    Krx3DDirection m_viewPullDirection{0.0, 0.0, 1.0};
    bool m_viewDependent = false;
    bool m_viewAxesValid = false;
    bool m_viewAxesChanged = false;
    bool m_adjustNormals = false;
    bool m_reTessellated = false;
    double m_splitAngle = 0.0;
    std::vector<Krx3DVector> m_collectedNormals;
    bool m_resetPending = true;
    // Guards the axes, the statistics and the collected normals against the
    // display's worker threads.
    mutable std::mutex m_lock;
};

// The residuals of the pull-direction fit: one per collected normal,
// 2^min((angle to the direction - pi/2 + alpha) x 512, 20), zero for a
// normal of length 0.001 or less. The variables (a, b) give the direction
// (sin 2 pi b sin pi a, cos 2 pi b sin pi a, cos pi a).
class HevKrNormalDeviation : public KrxFunctionNM {
public:
    HevKrNormalDeviation(const std::vector<Krx3DVector>& normals, double splitAngle);
    KrxMatrix* CreateJacobianMatrix() override;
    void Evaluate(const double* x, KrxNDVector& f) override;
    static Krx3DVector DirectionOf(double a, double b);

private:
    const std::vector<Krx3DVector>& m_normals;
    double m_splitAngle;
};

class HevKrSplitlineOperation : public HevKrShadingOperation {
    HEVKR_DECLARE_CLASS(HevKrSplitlineOperation, HevKrShadingOperation)

    explicit HevKrSplitlineOperation(const HevKrRefPtr<HevKrParList>& parameters);

    void UpdateMapping(int unused, bool dynamicUpdate) override;
    void Deactivate(bool keepOutputListeners) override;
    // "SplitlineMinValue" from the mapping, and the value shown at its vertex.
    void UpdateOutput() override;
};
