// A regular sample grid over a face: nu x nv samples of the face's surface
// cut to the parameter box of its trims, each with its parameter point, its
// space point, its unit normal (times the orientation factors) and a value
// slot that the grid's user fills. Sample (i, j) has index j * nu + i.
//
// Sampling the same face again (the same handle, or one on the same
// implementation) keeps the samples, so tracing several levels of one
// function on one face samples the surface once.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "kernel/primitives/Krx2D.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"

#include <vector>

class HevKrTopFace;
class KrxNurbsDiPar;

class HevKrTopFaceTesselation : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrTopFaceTesselation, HevKrBaseUnknown)
public:
    // Samples the face when one is given and both counts are at least 1.
    HevKrTopFaceTesselation(HevKrTopFace* face, int nu, int nv, int initialValue, int orientation);
    ~HevKrTopFaceTesselation() override;

    // Samples the face; a face without surface leaves the grid as it was.
    void Update(HevKrTopFace* face);
    void Resample(HevKrTopFace* face, int nu, int nv, int orientation);
    // The grid settings for the next Update (which keeps the samples of an
    // unchanged face).
    void SetGrid(int nu, int nv, int orientation);

    // Point and oriented unit normal of the held surface; false without one.
    bool Evaluate(const Krx2DPoint& uv, Krx3DPoint& point, Krx3DVector& normal) const;
    bool GetSample(int index, Krx2DPoint& uv, Krx3DPoint& point, Krx3DVector& normal) const;
    bool GetValue(int index, double& value) const;
    bool SetValue(int index, double value);
    bool GetGridSize(int& nu, int& nv) const;
    // Written only while a surface is held.
    void GetGrid(double& uMin, double& vMin, double& du, double& dv) const;
    void GetDomainBox(Krx2DBox& box) const;
    int GetSampleCount() const { return m_sampleCount; }
    bool HasSurface() const;
    HevKrTopFace* GetFace() const { return m_face.Get(); }

    // Direct access for the tracer (sample count entries each).
    const std::vector<Krx2DPoint>& GetUVPoints() const { return m_uvPoints; }
    const std::vector<Krx3DPoint>& GetPoints() const { return m_points; }
    const std::vector<Krx3DVector>& GetNormals() const { return m_normals; }

private:
    std::vector<Krx3DPoint> m_points;
    std::vector<Krx2DPoint> m_uvPoints;
    std::vector<Krx3DVector> m_normals;
    std::vector<double> m_values;
    int m_sampleCount = -1;
    int m_orientation = 1;
    int m_surfaceOrientation = 1;
    HevKrRefPtr<HevKrTopFace> m_face;
    HevKrRefPtr<KrxNurbsDiPar> m_surface;
    int m_nu = 0;
    int m_nv = 0;
    double m_uMin = 0.0;
    double m_vMin = 0.0;
    double m_uMax = 0.0;
    double m_vMax = 0.0;
    double m_du = 0.0;
    double m_dv = 0.0;
    double m_initialValue = 0.0;
};
