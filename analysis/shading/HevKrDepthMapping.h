// The depth mapping: each render-mesh vertex gets the texture coordinate of
// its depth, s = min(1, d / distance 5 x 5/6), where d is its height along
// the reference plane's normal above the lowest shaded vertex, or, with a
// reference body, its distance to that body along the normal. The lowest
// vertex comes from a measuring pass (a mode-0 call without normals) over
// every shaded mesh before the first shading call. Mode 3 collects the
// vertices for the thinnest-direction fit (HevKrDepthDeviation).
//
// The highlights command creates it for "ShadingType" 5 with
//     HevKrRefPtr<HevKrDspMapping>(HevKrDepthMapping::Create().Get())
// and hands it to HevKrDepthOperation through Activate.
//
// Threads: the reference level, the largest depth, the request and done
// flags and the collected points are updated under the mapping's own lock;
// the shading pass reads the level and the plane and writes the caller's
// array only.
#pragma once

#include <mutex>
#include <vector>

#include "analysis/shading/HevKrShadingFaceSet.h"
#include "framework/HevKrDspMapping.h"
#include "kernel/linalg/KrxFunctionNM.h"
#include "kernel/primitives/Krx3DBox.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "topology/HevKrTopObject.h"

class HevKrTopFace;

class HevKrDepthMapping : public HevKrDspMapping {
    HEVKR_DECLARE_CLASS(HevKrDepthMapping, HevKrDspMapping)

    static HevKrRefPtr<HevKrDepthMapping> Create();

    HevKrDepthMapping();
    ~HevKrDepthMapping() override;

    bool HasClassFlag() const override { return true; }

    void computeMapping(int mode, int normalCount, const float* normals, int vertexCount, const float* vertices,
                        int parameterCount, const double* parameters, float* textureCoordinates, int faceIndex,
                        HevKrTopFace* face) override;
    bool UpdateForView() override;
    bool IsViewDependent() const override { return m_viewDependent; }
    bool TakeWorldFrameChange() override;
    void ResetRange() override;

    // The five band limits. A "Distance5" that is not a positive finite
    // number is refused (false): the previous limits stay.
    bool SetDistances(const double distances[5]);
    void GetDistances(double distances[5]) const;
    // Stores the plane unless force is off while the view axes changed;
    // requests a new measuring pass.
    void SetPlane(const KrxMatPlane& plane, bool defer, bool force);
    const KrxMatPlane& GetPlane() const { return m_plane; }
    // The reference body (null: depth above the lowest vertex). The mapping
    // is enabled (GetFirstFlag) exactly when there is none.
    void SetReferenceBody(const HevKrRefPtr<HevKrTopObject>& body);
    const HevKrRefPtr<HevKrTopObject>& GetReferenceBody() const { return m_referenceBody; }
    // A new measuring pass before the next shading.
    void RequestMeasuring();
    void SetViewDependent(bool on, bool defer);
    void SetViewAxes(const Krx3DDirection& first, const Krx3DDirection& normal);
    void ComputeViewAxes();

    double GetReferenceLevel() const;
    // The largest depth of the last shading and where it was.
    double GetLargestDepth() const;
    Krx3DPoint GetLargestDepthPosition() const;

    // The thinnest-direction fit.
    const Krx3DVector& GetBestDirection() const { return m_bestDirection; }
    void SetBestDirection(const Krx3DVector& direction) { m_bestDirection = direction; }
    void ClearCollectedPoints();
    const std::vector<Krx3DPoint>& GetCollectedPoints() const { return m_points; }
    const Krx3DBox& GetPointBox() const { return m_pointBox; }
    // The unit axis of the point box's smallest extent.
    void StartVectorFromBox();
    // Minimises the extent of the collected points along a direction from
    // the best-direction vector; answers the minimiser's code.
    int SolveBestDirection();

private:
    // The measuring frame (first, second axis and normal) from m_plane.
    void TakePlaneAxes();

    double m_distances[5] = {100.0, 200.0, 300.0, 400.0, 500.0};
    Krx3DPoint m_planeOrigin;
    KrxMatPlane m_plane;
    double m_referenceLevel = 1.0e30;
    HevKrRefPtr<HevKrTopObject> m_referenceBody;
    // The reference body's faces, prepared for the projections of the
    // shading calls.
    HevKrShadingFaceSet m_referenceFaces;
    Krx3DDirection m_firstAxis{1.0, 0.0, 0.0};
    Krx3DDirection m_secondAxis{0.0, 1.0, 0.0};
    Krx3DDirection m_normal{0.0, 0.0, 1.0};
    Krx3DDirection m_viewFirst{1.0, 0.0, 0.0};
    Krx3DDirection m_viewNormal{0.0, 0.0, 1.0};
    std::vector<Krx3DPoint> m_points;
    Krx3DVector m_bestDirection;
    Krx3DBox m_pointBox;
    bool m_viewDependent = false;
    bool m_viewAxesValid = false;
    bool m_viewAxesChanged = false;
    bool m_worldFrameChange = false;
    double m_largestDepth = 0.0;
    Krx3DPoint m_largestDepthAt;
    // Set by ResetRange, applied by the next shading call: an update that
    // the display answers without mapping the meshes again keeps the depth
    // the last pass found.
    bool m_largestResetPending = false;
    mutable std::mutex m_lock;
};

// Residual of the thinnest-direction fit: at (a, b) the direction
// (sin 2πb sin πa, cos 2πb sin πa, cos πa); the residual is the extent of the
// collected points along it (largest minus smallest projection).
class HevKrDepthDeviation : public KrxFunctionNM {
public:
    explicit HevKrDepthDeviation(const std::vector<Krx3DPoint>* points) : KrxFunctionNM(1, 2), m_points(points) {}
    // A full 1 x 2 matrix (forward differences of the base).
    KrxMatrix* CreateJacobianMatrix() override;
    void Evaluate(const double* x, KrxNDVector& f) override;
    static Krx3DVector DirectionAt(double a, double b);

private:
    const std::vector<Krx3DPoint>* m_points;
};
