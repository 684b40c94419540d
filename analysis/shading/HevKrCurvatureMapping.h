// The curvature mapping: each render-mesh vertex gets the texture coordinate
// of its smallest radius of curvature, r = 1 / max(|k1|, |k2|), as
// s = r / (2 x radius 2); in head-impact mode the coordinate of the contact
// of a head sphere instead. It keeps the smallest and the largest value with
// their positions.
//
// The highlights command creates it for "ShadingType" 3 with
//     HevKrRefPtr<HevKrDspMapping>(HevKrCurvatureMapping::Create().Get())
// and hands it to HevKrCurvatureOperation through Activate.
//
// Threads: the shaded display maps several meshes at once. The faces, their
// boxes and one-face breps are prepared by SetFaces / SetBody on the
// user-interface thread; computeMapping only reads them, and updates the
// statistics under the mapping's own lock.
#pragma once

#include <atomic>
#include <mutex>
#include <vector>

#include "analysis/shading/HevKrShadingFaceSet.h"
#include "framework/HevKrDspMapping.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"

class HevKrTopBody;
class HevKrTopFace;

class HevKrCurvatureMapping : public HevKrDspMapping {
    HEVKR_DECLARE_CLASS(HevKrCurvatureMapping, HevKrDspMapping)

    static HevKrRefPtr<HevKrCurvatureMapping> Create();

    HevKrCurvatureMapping();
    ~HevKrCurvatureMapping() override;

    bool HasClassFlag() const override { return true; }
    // The curvature (or the face's stored results) is measured on the
    // face's surface: mesh objects are left unshaded.
    bool NeedsSurfaces() const override { return true; }

    // Shades the mesh against the face it belongs to: the face handle when
    // given (and one of the prepared faces), else the prepared face whose
    // brep index is faceIndex. Vertices with surface parameters are
    // evaluated there; without, each vertex is projected onto the face
    // within 0.1. A vertex whose evaluation fails (or that does not project)
    // gets the OK band's coordinate and is counted (GetFailedCount).
    void computeMapping(int mode, int normalCount, const float* normals, int vertexCount, const float* vertices,
                        int parameterCount, const double* parameters, float* textureCoordinates, int faceIndex,
                        HevKrTopFace* face) override;
    // Only marks the statistics for a restart at the next computeMapping.
    void ResetRange() override;

    // User-interface thread only, never while meshes are mapped.
    void SetFaces(const std::vector<HevKrRefPtr<HevKrTopFace>>& faces);
    void SetBody(const HevKrRefPtr<HevKrTopBody>& body);
    void SetInvertNormals(bool on) { m_invertNormals = on; }
    void SetReTessellated(bool on) { m_reTessellated = on; }
    void SetRadius1(double radius) { m_radius1 = radius; }
    void SetRadius2(double radius) { m_radius2 = radius; }
    void SetHeadImpact(bool on) { m_headImpact = on; }
    void SetHeadDiameter(double diameter) { m_headDiameter = diameter; }

    double GetRadius1() const { return m_radius1; }
    double GetRadius2() const { return m_radius2; }
    bool GetHeadImpact() const { return m_headImpact; }
    double GetHeadDiameter() const { return m_headDiameter; }
    bool GetInvertNormals() const { return m_invertNormals; }
    bool IsReTessellated() const { return m_reTessellated; }
    const std::vector<HevKrRefPtr<HevKrTopFace>>& GetFaces() const { return m_faceSet.GetFaces(); }
    const HevKrRefPtr<HevKrTopBody>& GetBody() const { return m_body; }

    // The statistics since the last reset (under the lock).
    double GetMinimumValue() const;
    double GetMaximumValue() const;
    Krx3DPoint GetMinimumPosition() const;
    Krx3DPoint GetMaximumPosition() const;
    bool IsHeadImpacted() const;
    // Vertices whose evaluation failed since the last reset.
    int GetFailedCount() const { return m_failed.load(); }

    // The normal of the input at the minimum's position (user-interface
    // thread); false when none was found.
    bool FindNormalAtMinimum(Krx3DVector& normal);

    // The smallest radius of curvature at the surface derivatives: 1/max(|k1|,
    // |k2|), +infinity where both are below 1e-8 in magnitude.
    static double RadiusFromDerivatives(const Krx3DVector& du, const Krx3DVector& dv, const Krx3DVector& duu,
                                        const Krx3DVector& duv, const Krx3DVector& dvv);
    // Head test of one point: the contact value q and the nearest distance d
    // of the head centre; answers whether the head is blocked.
    bool HeadTest(const Krx3DPoint& point, const Krx3DVector& normal, double diameter, double& q,
                  double& d) const;

private:
    // The member of the face set a mesh belongs to (-1 for none).
    int FindMeshFace(int faceIndex, const float* vertices, int vertexCount, HevKrTopFace* face) const;
    // Shades one vertex; false when its evaluation failed.
    bool ShadeVertex(int member, double u, double v, const float* normal, float* out, double& minimum,
                     Krx3DPoint& minimumAt, double& maximum, Krx3DPoint& maximumAt, bool& impacted) const;
    void MergeStatistics(double minimum, const Krx3DPoint& minimumAt, double maximum, const Krx3DPoint& maximumAt,
                         bool impacted, bool hasMinimum, bool hasMaximum);

    double m_radius1 = 2.0;
    double m_radius2 = 3.0;
    HevKrRefPtr<HevKrTopBody> m_body;
    HevKrShadingFaceSet m_faceSet;
    double m_headImpactScale = 0.25;
    bool m_headImpact = false;
    bool m_reTessellated = false;
    bool m_invertNormals = false;
    double m_headDiameter = 165.0;
    bool m_resetPending = true;

    double m_minimum = 0.0;
    Krx3DPoint m_minimumAt;
    double m_maximum = 0.0;
    Krx3DPoint m_maximumAt;
    bool m_impacted = false;
    std::atomic<int> m_failed{0};
    mutable std::mutex m_statisticsLock;
};
