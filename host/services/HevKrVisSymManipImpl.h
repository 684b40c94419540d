// The host side of the symmetry visualisation: a display conduit that shows
// the model mirrored about the symmetry plane, either in place of the objects
// (mode 0, through their dynamic transforms during the object pass) or as a
// mirrored copy beside them (mode 1). Other modes draw no mirror image.
#pragma once

#include <memory>

#include "interaction/tools/HevKrUIFacades.h"
#include "platform/host/base/opennurbs_xform.h"
#include "platform/host/display/rhinoSdkDisplayConduit.h"

class HevKrVisSymManipImpl;

// The conduit of the symmetry visualisation; forwards every channel to its
// implementation.
class HevKrVisSymConduit : public CRhinoDisplayConduit {
public:
    explicit HevKrVisSymConduit(HevKrVisSymManipImpl& owner);
    bool ExecConduit(CRhinoDisplayPipeline& pipeline, unsigned int channel, bool& terminate) override;

private:
    HevKrVisSymManipImpl& m_owner;
};

class HevKrVisSymManipImpl : public HevKrVisSymManipImplInterface {
public:
    HevKrVisSymManipImpl();
    ~HevKrVisSymManipImpl() override;

    void SetPlane(const KrxMatPlane& plane) override;
    KrxMatPlane GetPlane() const override { return m_plane; }
    void SetMode(int mode) override { m_mode = mode; }
    int GetMode() const { return m_mode; }
    // Enables or disables the conduit. The shaded analysis display follows
    // through IsVisible.
    void SetVisible(bool visible) override;
    bool IsVisible() const;

    // The conduit callback; always succeeds.
    bool ExecConduit(CRhinoDisplayPipeline& pipeline, unsigned int channel, CChannelAttributes* channelAttrs);

    // What the shaded analysis display reads while a frame is drawn: the
    // mirror of the current frame and whether mirrored objects are being
    // drawn right now.
    const ON_Xform& GetMirrorTransform() const { return m_mirror; }
    bool IsDrawingMirror() const { return m_drawingMirror; }

private:
    void DrawMirrorInPlace(CRhinoDisplayPipeline& pipeline, unsigned int channel, CChannelAttributes* channelAttrs);
    void DrawMirrorCopy(CRhinoDisplayPipeline& pipeline, unsigned int channel, CChannelAttributes* channelAttrs);
    void AddBoxes(CChannelAttributes* channelAttrs) const;

    int m_mode = 1;
    KrxMatPlane m_plane;
    ON_Xform m_mirror;
    bool m_drawingMirror = false;
    std::unique_ptr<HevKrVisSymConduit> m_conduit;
};
