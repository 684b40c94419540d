// The radius mapping: each render-mesh vertex gets the texture coordinate of
// the radius of the section of its face with the plane through it parallel
// to a reference plane, s = (r - minimum) / (maximum - minimum) clamped to
// 0..1. Three passes: vertex box (mode 5), radius range (mode 4) and shading
// (mode 0). With display data on, the range pass also finds the points on
// three section curves where the radius crosses the band borders.
//
// The highlights command creates it for "ShadingType" 6 with
//     HevKrRefPtr<HevKrDspMapping>(HevKrRadiusMapping::Create().Get())
// and hands it to HevKrRadiusOperation through Activate.
//
// Threads: the faces are prepared by SetFaces on the user-interface thread;
// the shading pass only reads them and the range; the box and range passes
// update their results under the mapping's own lock.
#pragma once

#include <mutex>
#include <vector>

#include "analysis/shading/HevKrShadingFaceSet.h"
#include "framework/HevKrDspMapping.h"
#include "kernel/primitives/Krx3DBox.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/KrxMatPlane.h"

class HevKrTopFace;

class HevKrRadiusMapping : public HevKrDspMapping {
    HEVKR_DECLARE_CLASS(HevKrRadiusMapping, HevKrDspMapping)

    static HevKrRefPtr<HevKrRadiusMapping> Create();

    HevKrRadiusMapping();
    ~HevKrRadiusMapping() override;

    bool HasClassFlag() const override { return true; }
    // The curvature (or the face's stored results) is measured on the
    // face's surface: mesh objects are left unshaded.
    bool NeedsSurfaces() const override { return true; }

    // Mode 5 adds the vertices to the vertex box; mode 4 widens the range;
    // mode 0 writes the coordinates. The mesh's face: the face handle when
    // it is one of the prepared faces, else the prepared face whose brep
    // index is faceIndex. Vertices without surface parameters are projected
    // onto the face within 0.1. A range of zero width gives every vertex the
    // first band.
    void computeMapping(int mode, int normalCount, const float* normals, int vertexCount, const float* vertices,
                        int parameterCount, const double* parameters, float* textureCoordinates, int faceIndex,
                        HevKrTopFace* face) override;

    // Minimum 1e30, maximum 0.
    void ResetRadiusRange();
    void SetDisplayData(bool on) { m_displayData = on; }
    void SetLabelRadii(const std::vector<double>& radii) { m_labelRadii = radii; }
    // User-interface thread only, never while meshes are mapped.
    void SetFaces(const std::vector<HevKrRefPtr<HevKrTopFace>>& faces);
    void SetReferencePlane(const KrxMatPlane& plane) { m_plane = plane; }
    void SetRadiusLimit(double limit) { m_radiusLimit = limit; }
    void ClearVertexBox();

    bool GetDisplayData() const { return m_displayData; }
    const std::vector<double>& GetLabelRadii() const { return m_labelRadii; }
    const KrxMatPlane& GetReferencePlane() const { return m_plane; }
    double GetRadiusLimit() const { return m_radiusLimit; }
    double GetMinimumRadius() const;
    double GetMaximumRadius() const;
    Krx3DBox GetVertexBox() const;
    const std::vector<HevKrRefPtr<HevKrTopFace>>& GetFaces() const { return m_faceSet.GetFaces(); }
    void GetIsoPoints(std::vector<Krx3DPoint>& points) const;
    void GetIsoValues(std::vector<double>& values) const;
    void GetMinMaxPositions(Krx3DPoint& minimum, Krx3DPoint& maximum) const;

    // The section radius of the member face at (u, v) with the surface
    // normal n: the curvature of the face's section in the direction
    // unit(plane normal x n); 1e30 off the trimmed face (0.01), at a flat
    // point or where the direction is undefined.
    double RadiusAt(int member, double u, double v, const Krx3DVector& normal) const;

private:
    int FindMeshFace(int faceIndex, const float* vertices, int vertexCount, HevKrTopFace* face) const;
    // (u, v) and the surface normal of vertex i; false when it does not project.
    bool VertexParameters(int member, int i, const float* vertices, int parameterCount, const double* parameters,
                          double& u, double& v) const;
    // The iso points of one member face (range pass with display data).
    void ComputeIsoPoints(int member, std::vector<Krx3DPoint>& points, std::vector<double>& values) const;
    // The radius at the section point of the member face nearest to the
    // point (the face's own normal there); 1e30 when it does not project.
    double RadiusNear(int member, const Krx3DPoint& point) const;

    int m_bisectionLimit = 20;
    double m_minimum = 20.0;
    double m_maximum = 200.0;
    double m_radiusLimit = 10000.0;
    Krx3DPoint m_minimumAt;
    Krx3DPoint m_maximumAt;
    Krx3DBox m_vertexBox;
    int m_sectionCount = 3;
    std::vector<Krx3DPoint> m_isoPoints;
    std::vector<double> m_isoValues;
    std::vector<double> m_labelRadii;
    KrxMatPlane m_plane;
    bool m_displayData = false;
    HevKrShadingFaceSet m_faceSet;
    mutable std::mutex m_lock;
};
