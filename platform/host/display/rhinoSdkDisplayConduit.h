// Stands in for the host SDK: CRhinoDisplayConduit, a hook into the drawing
// of every view, and the frame runner zh::DrawViewFrame that drives the
// enabled conduits through one frame of a view.
//
// Channels and their order in a frame (fixed here):
//   2 SC_CALCBOUNDINGBOX   conduits widen the scene box (channel attributes)
//   8 SC_CALCCLIPPINGPLANES the box the near and far planes must hold; what
//                          conduits add here widens the scene box too
//  32 SC_SETUPLIGHTING     lights are set up
// 128 SC_INITFRAMEBUFFER   the frame starts (display mode: the viewport's)
//     for every visible live object of the view's document, in table order:
// 16384 SC_OBJECTCULLING   a conduit may clear the draw flag
//   256 SC_PREDRAWOBJECT   the object is drawn unless the draw flag is off
// 512 SC_POSTDRAWOBJECTS  after the objects, clipping planes on
//1024 SC_DRAWOVERLAY      still clipped
//2048 SC_DRAWFOREGROUND   clipping planes off
// In each channel the conduits whose mask holds it are called in the order
// they were enabled; one that sets terminate ends that channel for the
// conduits after it. A conduit enabled or disabled during a frame takes
// effect from the next channel.
//
// Display attributes: the frame starts from a copy of the viewport's display
// mode's attributes (CRhinoDisplayAttrsMgr). Each object gets its own copy of
// them in the object channels 16384 and 256 (m_pDisplayAttrs, also the
// pipeline's DisplayAttrs there), and is drawn with what the conduits left
// in it. In the other channels m_pDisplayAttrs is the frame's copy.
#pragma once

#include <vector>

#include "platform/host/base/opennurbs_bounding_box.h"

class CDisplayPipelineAttributes;
class CRhinoDisplayPipeline;
class CRhinoObject;
class CRhinoView;

class CChannelAttributes {
public:
    unsigned int m_nChannel = 0;
    // The object of the object channels; null in the others.
    const CRhinoObject* m_pObject = nullptr;
    // Object channels: whether the object is drawn.
    bool m_bDrawObject = true;
    // Box channels: the box conduits widen.
    ON_BoundingBox m_BoundingBox;
};

class CRhinoDisplayConduit {
public:
    enum : unsigned int {
        SC_CALCBOUNDINGBOX = 0x2,
        SC_CALCCLIPPINGPLANES = 0x8,
        SC_SETUPLIGHTING = 0x20,
        SC_INITFRAMEBUFFER = 0x80,
        SC_PREDRAWOBJECT = 0x100,
        SC_POSTDRAWOBJECTS = 0x200,
        SC_DRAWOVERLAY = 0x400,
        SC_DRAWFOREGROUND = 0x800,
        SC_OBJECTCULLING = 0x4000,
    };

    explicit CRhinoDisplayConduit(unsigned int channel_mask);
    CRhinoDisplayConduit(const CRhinoDisplayConduit&) = delete;
    CRhinoDisplayConduit& operator=(const CRhinoDisplayConduit&) = delete;
    // Disables the conduit.
    virtual ~CRhinoDisplayConduit();

    // Enabling puts the conduit last in the calling order; enabling an
    // enabled conduit keeps its place.
    bool Enable();
    bool Disable();
    bool IsEnabled() const { return m_enabled; }
    unsigned int ChannelMask() const { return m_channel_mask; }

    virtual bool ExecConduit(CRhinoDisplayPipeline& pipeline, unsigned int channel, bool& terminate) = 0;

    // Set for the duration of each ExecConduit call; null otherwise.
    CChannelAttributes* m_pChannelAttrs = nullptr;
    CDisplayPipelineAttributes* m_pDisplayAttrs = nullptr;

private:
    unsigned int m_channel_mask;
    bool m_enabled = false;
};

namespace zh {

// The enabled conduits in calling order.
const std::vector<CRhinoDisplayConduit*>& EnabledConduits();

// One frame of the view through the enabled conduits, drawing into the
// pipeline (made over the view's active viewport). Answers the scene box the
// conduits gave in channels 2 and 8. Its texts are laid out last
// (zh::LayOutFrameTexts).
ON_BoundingBox DrawViewFrame(const CRhinoView& view, CRhinoDisplayPipeline& pipeline);

}  // namespace zh
