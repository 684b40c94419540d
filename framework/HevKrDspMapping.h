// Base of the shading mappings that turn an analysis into per-vertex texture
// coordinates of a render mesh. Holds three flags, the value range a mapping
// gathers while it computes, two triples, and a serial number that tells
// mapping objects apart.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/HevKrBaseUnknown.h"

class HevKrTopFace;

class HevKrDspMapping : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrDspMapping, HevKrBaseUnknown)
    HevKrDspMapping();
    HevKrDspMapping(const HevKrDspMapping&) = delete;
    HevKrDspMapping& operator=(const HevKrDspMapping&) = delete;
    // The serial number becomes -1.
    ~HevKrDspMapping() override;

    // Every mapping answers true.
    bool HasClassFlag() const override { return true; }

    // Fills the texture coordinates (two floats per vertex) of one render mesh
    // from its normals and vertices (three floats each) and surface
    // parameters (two doubles each). The face is null unless the mapping asks
    // for the mesh's topology face.
    virtual void computeMapping(int mode, int normalCount, const float* normals, int vertexCount,
                                const float* vertices, int parameterCount, const double* parameters,
                                float* textureCoordinates, int faceIndex, HevKrTopFace* face) = 0;
    // Three queries that answer false here; view-dependent mappings override them.
    virtual bool UpdateForView() { return false; }
    virtual bool IsViewDependent() const { return false; }
    virtual bool TakeWorldFrameChange() { return false; }
    // Lower and upper bound 0, no range.
    virtual void ResetRange();
    virtual double GetLowerBound() const { return m_lowerBound; }
    // Resizes the vector to three elements and copies the triple into it.
    virtual void GetFirstTriple(std::vector<double>& triple) const;
    virtual double GetUpperBound() const { return m_upperBound; }
    virtual void GetSecondTriple(std::vector<double>& triple) const;
    virtual bool HasRange() const { return m_hasRange; }
    // True for a mapping that widens its value range (the two bounds) while
    // it computes: those writes are its own state, so the shaded analysis
    // loop never runs two of its computations at the same time.
    virtual bool GathersRange() const { return false; }
    // True for a mapping that measures the surfaces of the faces it shades
    // (their curvature, or the results stored per face): an object that has
    // only its triangles, a mesh object, cannot be shaded by it. Those that
    // read only positions and normals answer false.
    virtual bool NeedsSurfaces() const { return false; }

    // Inverts the second flag when the third flag is set; answers whether it did.
    bool ToggleFlag();

    bool GetFirstFlag() const { return m_firstFlag; }
    bool GetSecondFlag() const { return m_secondFlag; }
    bool GetThirdFlag() const { return m_thirdFlag; }
    void SetFirstFlag(bool on) { m_firstFlag = on; }
    void SetSecondFlag(bool on) { m_secondFlag = on; }
    void SetThirdFlag(bool on) { m_thirdFlag = on; }
    // Fixed for the mapping's life, never reused within a process run.
    std::int32_t GetSerialNumber() const { return m_serialNumber; }

protected:
    bool m_firstFlag = false;
    bool m_secondFlag = true;
    bool m_thirdFlag = false;
    double m_lowerBound = 0.0;
    double m_firstTriple[3] = {0.0, 0.0, 0.0};
    double m_upperBound = 0.0;
    double m_secondTriple[3] = {0.0, 0.0, 0.0};
    // Set by ResetRange or by the derived mapping; starts false so that it is
    // never read uninitialised.
    bool m_hasRange = false;
    std::int32_t m_serialNumber;
};
