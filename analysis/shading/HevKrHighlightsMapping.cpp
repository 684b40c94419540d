/*
 * Keeps the stripe frame twice, in world and in view coordinates, and turns normals into texture
 * coordinates through a kernel mapping set up from it. Setters change one frame and mark the other
 * as out of date; UpdateForView, or the first computeMapping after a view frame was set, brings it
 * up to date. With view dependence on, the view frame is the fixed one and the world frame follows
 * the camera, whereas tunnel mode skips both conversions and reads camera and view normal instead.
 * One mutex guards this state; ConvertWorldToView, ConvertViewToWorld and Configure expect their
 * caller to hold it.
 */
#include "analysis/shading/HevKrHighlightsMapping.h"

#include <cmath>

#include "analysis/shading/HevKrShadingHost.h"

namespace {

// Completes a right-handed frame: z (0, 0, 1) and x (1, 0, 0) give y (0, 1, 0). The two axes must
// not be parallel, as their cross product would then have no direction.
Krx3DDirection CrossDirection(const Krx3DVector& z, const Krx3DVector& x) { return Krx3DDirection(z.Cross(x)); }

// A single infinite or not-a-number component is enough to refuse the whole vector.
bool Finite(const Krx3DVector& v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

}  // namespace

HevKrRefPtr<HevKrHighlightsMapping> HevKrHighlightsMapping::Create() { return HevKrMakeRef<HevKrHighlightsMapping>(); }

HevKrHighlightsMapping::HevKrHighlightsMapping() : m_compute(std::make_unique<HevKrComputeHighlightsMapping>()) {
    // The kernel mapping holds its own light direction, so it must be set again wherever m_frameZ
    // changes.
    m_compute->SetLightDirection(m_frameZ);
}

HevKrHighlightsMapping::~HevKrHighlightsMapping() = default;

void HevKrHighlightsMapping::ConvertWorldToView() {
    if (!m_viewDependent || m_tunnelMode) {
        return;
    }
    HevKrShadingHostServices* services = HevKrGetShadingHostServices();
    // The services transform their argument in place, so copies are passed. If one of the three
    // calls fails, the stored frames have not been touched.
    Krx3DVector x(m_frameX), y(m_frameY), z(m_frameZ);
    if (services == nullptr || !services->WorldToView(x) || !services->WorldToView(y) || !services->WorldToView(z)) {
        return;  // no active view: the frame stays as it is
    }
    m_viewX = Krx3DDirection(x);
    m_viewY = Krx3DDirection(y);
    m_viewZ = Krx3DDirection(z);
    m_viewFrameValid = true;
    m_compute->SetLightDirection(m_frameZ);
}

// The reverse of ConvertWorldToView. The new light direction goes to the kernel mapping together
// with the frame.
void HevKrHighlightsMapping::ConvertViewToWorld() {
    if (m_viewDependent && !m_tunnelMode) {
        HevKrShadingHostServices* services = HevKrGetShadingHostServices();
        Krx3DVector x(m_viewX), y(m_viewY), z(m_viewZ);
        if (services != nullptr && services->ViewToWorld(x) && services->ViewToWorld(y) && services->ViewToWorld(z)) {
            m_frameX = Krx3DDirection(x);
            m_frameY = Krx3DDirection(y);
            m_frameZ = Krx3DDirection(z);
            // Set only after a real conversion; TakeWorldFrameChange reports it, and SetFrame
            // without a full update yields to it.
            m_worldFrameFromView = true;
            m_compute->SetLightDirection(m_frameZ);
        }
    }
    // Set even when nothing was converted, so that computeMapping does not try again for every
    // mesh.
    m_worldFrameValid = true;
}

void HevKrHighlightsMapping::SetFrame(const Krx3DDirection& xAxis, const Krx3DDirection& zAxis, bool dynamicUpdate,
                                      bool fullUpdate) {
    std::lock_guard<std::mutex> lock(m_frameLock);
    // A world frame taken from the view is not replaced by a partial update until
    // TakeWorldFrameChange or SetViewDependent has cleared the mark.
    if (!fullUpdate && m_worldFrameFromView) {
        return;
    }
    if (!Finite(xAxis) || !Finite(zAxis)) {
        return;
    }
    m_viewFrameValid = false;
    m_frameX = xAxis;
    m_frameZ = zAxis;
    m_frameY = CrossDirection(zAxis, xAxis);
    m_compute->SetLightDirection(m_frameZ);
    // During a dynamic update the view frame stays marked invalid, and the next UpdateForView
    // outside tunnel mode derives it.
    if (!dynamicUpdate) {
        ConvertWorldToView();
    }
}

void HevKrHighlightsMapping::SetViewFrame(const Krx3DDirection& xAxis, const Krx3DDirection& zAxis) {
    std::lock_guard<std::mutex> lock(m_frameLock);
    if (m_tunnelMode || !Finite(xAxis) || !Finite(zAxis)) {
        return;
    }
    m_viewX = xAxis;
    m_viewZ = zAxis;
    m_viewY = CrossDirection(zAxis, xAxis);
    m_viewFrameValid = true;
    // The world frame is not computed here but on the next UpdateForView or computeMapping.
    m_worldFrameValid = false;
}

void HevKrHighlightsMapping::SetViewDependent(bool on, bool dynamicUpdate) {
    bool runViewUpdate = false;
    {
        std::lock_guard<std::mutex> lock(m_frameLock);
        if (on == m_viewDependent) {
            return;
        }
        m_viewFrameValid = false;
        m_worldFrameFromView = false;
        // Must precede the conversion, which tests this member and does nothing when view
        // dependence is off.
        m_viewDependent = on;
        if (!dynamicUpdate && !m_tunnelMode) {
            ConvertWorldToView();
        }
        runViewUpdate = m_tunnelMode;
    }
    // UpdateForView takes the same mutex, which is not recursive, so it is called after the block
    // above has released the lock.
    if (runViewUpdate) {
        UpdateForView();
    }
}

void HevKrHighlightsMapping::SetTunnelCentre(const Krx3DPoint& point, bool /*dynamicUpdate*/, bool fullUpdate) {
    std::lock_guard<std::mutex> lock(m_frameLock);
    // Without a full update the point is ignored.
    if (fullUpdate) {
        m_tunnelCentre = point;
    }
}

void HevKrHighlightsMapping::SetGrid(bool grid) {
    std::lock_guard<std::mutex> lock(m_frameLock);
    m_grid = grid;
    // The flag is kept on both sides: Configure tests the member, and the kernel mapping carries
    // its own into every copy.
    m_compute->grid = grid;
}

void HevKrHighlightsMapping::SetTunnelMode(bool tunnel) {
    std::lock_guard<std::mutex> lock(m_frameLock);
    m_tunnelMode = tunnel;
    m_compute->tunnelMode = tunnel;
}

void HevKrHighlightsMapping::SetTunnelRadius(double radius) {
    std::lock_guard<std::mutex> lock(m_frameLock);
    // Reaches the kernel mapping only through Configure, and there only in tunnel mode.
    m_tunnelRadius = radius;
}

void HevKrHighlightsMapping::SetAngleDistribution(bool on) {
    std::lock_guard<std::mutex> lock(m_frameLock);
    m_angleDistribution = on;
}

bool HevKrHighlightsMapping::UpdateForView() {
    std::lock_guard<std::mutex> lock(m_frameLock);
    if (m_tunnelMode) {
        if (HevKrShadingHostServices* services = HevKrGetShadingHostServices()) {
            Krx3DPoint camera;
            m_perspective = services->IsPerspective(camera);
            m_camera = camera;
            Krx3DVector normal;
            // A zero or non-finite normal gives no direction, so the previous one stays in use.
            if (services->GetViewPlaneNormal(normal) && Finite(normal) && normal.Length() > 0.0) {
                m_viewZ = Krx3DDirection(normal);
            }
        }
    } else {
        // The view frame is derived once and then reused, so that later camera moves change the
        // world frame and not the stripes' place in the view.
        if (!m_viewFrameValid) {
            ConvertWorldToView();
            m_viewFrameValid = true;
        }
        ConvertViewToWorld();
    }
    return m_viewDependent || m_tunnelMode;
}

bool HevKrHighlightsMapping::IsViewDependent() const {
    std::lock_guard<std::mutex> lock(m_frameLock);
    return m_viewDependent || m_tunnelMode;
}

bool HevKrHighlightsMapping::TakeWorldFrameChange() {
    std::lock_guard<std::mutex> lock(m_frameLock);
    // Read and cleared under one lock, so each change is reported to a single caller.
    const bool changed = m_worldFrameFromView;
    m_worldFrameFromView = false;
    return changed;
}

void HevKrHighlightsMapping::Configure(HevKrComputeHighlightsMapping& compute) const {
    // Copied first, since it overwrites the whole target, including the settings made below.
    compute = *m_compute;
    compute.angleDistribution = m_angleDistribution;
    // The views mirror analysis textures at their edges: the coordinates go
    // unfolded, so a triangle across a fold shows its stripes.
    compute.mirroredWrap = true;
    // Tunnel mode goes before the grid: with both on, the axes are set here along with the tunnel
    // and eye values.
    if (m_tunnelMode) {
        compute.firstAxis = m_frameX;
        compute.secondAxis = m_frameY;
        compute.tunnelAxisPoint = m_tunnelCentre;
        compute.tunnelRadius = m_tunnelRadius;
        compute.eyePointMode = m_perspective;
        compute.viewDirection = m_viewZ;
        compute.eyePoint = m_camera;
    } else if (m_grid) {
        compute.firstAxis = m_frameX;
        compute.secondAxis = m_frameY;
    }
}

HevKrComputeHighlightsMapping HevKrHighlightsMapping::GetConfiguredCompute() {
    std::lock_guard<std::mutex> lock(m_frameLock);
    HevKrComputeHighlightsMapping compute;
    Configure(compute);
    return compute;
}

// Writes two floats per vertex, so the output needs room for twice vertexCount values.
void HevKrHighlightsMapping::computeMapping(int /*mode*/, int normalCount, const float* normals, int vertexCount,
                                            const float* vertices, int /*parameterCount*/,
                                            const double* /*parameters*/, float* textureCoordinates,
                                            int /*faceIndex*/, HevKrTopFace* /*face*/) {
    if (textureCoordinates == nullptr || vertexCount <= 0) {
        return;
    }
    // For 5 vertices, 5 normals or 1 are accepted; with 3 normals the ten output values are set to
    // zero.
    const bool countsAgree = normalCount == vertexCount || normalCount == 1;
    if (!countsAgree || normals == nullptr || vertices == nullptr) {
        for (int i = 0; i < 2 * vertexCount; ++i) {
            textureCoordinates[i] = 0.0f;
        }
        return;
    }
    HevKrComputeHighlightsMapping compute;
    {
        // The world frame is brought up to date at most once; every worker
        // then maps with its own copy of the kernel mapping.
        std::lock_guard<std::mutex> lock(m_frameLock);
        // The first worker to get the lock converts and sets the valid mark, and those after it
        // find the frame ready.
        if (!m_worldFrameValid && !m_tunnelMode) {
            ConvertViewToWorld();
        }
        Configure(compute);
    }
    // Runs outside the lock, so workers do not wait for each other here. On failure the loop below
    // replaces whatever was written with zeros.
    if (!compute.Compute(normalCount, normals, vertexCount, vertices, textureCoordinates)) {
        for (int i = 0; i < 2 * vertexCount; ++i) {
            textureCoordinates[i] = 0.0f;
        }
    }
}
