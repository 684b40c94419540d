// The stripe mapping of the highlight lines: it holds the stripe frame (a
// light direction with two cross axes) and the options, and lets the
// kernel's highlight mapping compute each vertex's texture coordinate from
// its normal.
#pragma once

#include <memory>
#include <mutex>

#include "framework/HevKrDspMapping.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "topology/HevKrHighlightTexture.h"

class HevKrHighlightsMapping : public HevKrDspMapping {
    HEVKR_DECLARE_CLASS(HevKrHighlightsMapping, HevKrDspMapping)

    static HevKrRefPtr<HevKrHighlightsMapping> Create();

    HevKrHighlightsMapping();
    ~HevKrHighlightsMapping() override;

    bool HasClassFlag() const override { return true; }

    // Writes one texture coordinate per vertex from the normals (one per
    // vertex, or one for all) and vertices; the other arguments are not
    // read. Safe to call from several threads at once on different outputs:
    // it reads the frame under a lock and maps with its own copy of the
    // kernel mapping. Counts that disagree (neither one normal per vertex nor
    // one for all), a negative count or missing arrays write (0, 0) to every
    // vertex of a given output and nothing else.
    void computeMapping(int mode, int normalCount, const float* normals, int vertexCount, const float* vertices,
                        int parameterCount, const double* parameters, float* textureCoordinates, int faceIndex,
                        HevKrTopFace* face) override;
    // Derives the frame for the active view; the display calls it once
    // before the meshes are mapped. Answers viewDependent or tunnelMode.
    bool UpdateForView() override;
    bool IsViewDependent() const override;
    // Answers whether the world frame was last derived from the view frame,
    // and clears that mark.
    bool TakeWorldFrameChange() override;

    void SetFrame(const Krx3DDirection& xAxis, const Krx3DDirection& zAxis, bool dynamicUpdate, bool fullUpdate);
    void SetViewFrame(const Krx3DDirection& xAxis, const Krx3DDirection& zAxis);
    void SetViewDependent(bool on, bool dynamicUpdate);
    void SetTunnelCentre(const Krx3DPoint& point, bool dynamicUpdate, bool fullUpdate);
    void SetGrid(bool grid);
    void SetTunnelMode(bool tunnel);
    void SetTunnelRadius(double radius);
    void SetAngleDistribution(bool on);

    const Krx3DDirection& GetFrameX() const { return m_frameX; }
    const Krx3DDirection& GetFrameY() const { return m_frameY; }
    const Krx3DDirection& GetFrameZ() const { return m_frameZ; }
    const Krx3DDirection& GetViewX() const { return m_viewX; }
    const Krx3DDirection& GetViewZ() const { return m_viewZ; }
    const Krx3DPoint& GetTunnelCentre() const { return m_tunnelCentre; }
    double GetTunnelRadius() const { return m_tunnelRadius; }
    bool IsGrid() const { return m_grid; }
    bool IsTunnelMode() const { return m_tunnelMode; }
    bool GetAngleDistribution() const { return m_angleDistribution; }
    bool IsViewFrameValid() const { return m_viewFrameValid; }
    bool IsWorldFrameValid() const { return m_worldFrameValid; }
    // The kernel mapping as it would compute now (a copy).
    HevKrComputeHighlightsMapping GetConfiguredCompute();

private:
    void ConvertWorldToView();
    void ConvertViewToWorld();
    // The kernel mapping set up with the frame and options (caller holds the lock).
    void Configure(HevKrComputeHighlightsMapping& compute) const;

    Krx3DDirection m_frameX{1.0, 0.0, 0.0};
    Krx3DDirection m_frameY{0.0, 1.0, 0.0};
    Krx3DDirection m_frameZ{0.0, 0.0, 1.0};
    Krx3DDirection m_viewX{1.0, 0.0, 0.0};
    Krx3DDirection m_viewY{0.0, 1.0, 0.0};
    Krx3DDirection m_viewZ{0.0, 0.0, 1.0};
    Krx3DPoint m_camera;
    bool m_viewDependent = false;
    bool m_viewFrameValid = false;
    bool m_worldFrameValid = true;
    bool m_worldFrameFromView = false;
    bool m_grid = false;
    bool m_angleDistribution = false;
    bool m_tunnelMode = false;
    bool m_perspective = false;
    double m_tunnelRadius = 3000.0;
    Krx3DPoint m_tunnelCentre;
    std::unique_ptr<HevKrComputeHighlightsMapping> m_compute;
    // Guards the frame against a view update while meshes are mapped.
    mutable std::mutex m_frameLock;
};
