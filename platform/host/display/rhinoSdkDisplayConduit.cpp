// Stands in for the host SDK: CRhinoDisplayConduit and the frame runner.
#include "platform/host/display/rhinoSdkDisplayConduit.h"

#include <algorithm>

#include "platform/host/display/rhinoSdkDisplayAttrsMgr.h"
#include "platform/host/display/rhinoSdkDisplayPipeline.h"
#include "platform/host/display/rhinoSdkVisualAnalysisMode.h"
#include "platform/host/document/rhinoSdkDoc.h"

namespace {

// Built on first use, so a conduit enabled by a static initialiser in another file still finds the
// list ready. The order of its entries is the calling order.
std::vector<CRhinoDisplayConduit*>& Enabled()
{
    // Never destroyed: conduits held by process-wide objects disable
    // themselves while statics are torn down.
    static auto* list = new std::vector<CRhinoDisplayConduit*>();
    return *list;
}

// Calls the conduits of the channel; false when one terminated it.
void RunChannel(CRhinoDisplayPipeline& pipeline, unsigned int channel, CChannelAttributes& attrs,
                CDisplayPipelineAttributes* display_attrs)
{
    // The channel goes both into the attributes the conduits read and into the pipeline, which
    // stamps it on the calls recorded until it is set back to 0.
    attrs.m_nChannel = channel;
    zh::SetPipelineChannel(pipeline, channel);
    // A copy: conduits may enable or disable conduits while called.
    const std::vector<CRhinoDisplayConduit*> conduits = Enabled();
    for (CRhinoDisplayConduit* conduit : conduits) {
        // Disabled (or destroyed) during this channel: skip it.
        const auto& now = Enabled();
        // The pointer is looked up before it is dereferenced, because a destroyed conduit has
        // taken itself out of the list. With A, B and C enabled, if A disables B, the copy still
        // holds B, but the lookup fails and C is called next.
        if (std::find(now.begin(), now.end(), conduit) == now.end()) continue;
        // Each channel is one bit, so a mask of 0x300 is called in both 0x100 and 0x200.
        if ((conduit->ChannelMask() & channel) == 0) continue;
        bool terminate = false;
        conduit->m_pChannelAttrs = &attrs;
        conduit->m_pDisplayAttrs = display_attrs;
        // The returned bool is ignored; only terminate ends the channel.
        conduit->ExecConduit(pipeline, channel, terminate);
        // Both pointers lead to locals of DrawViewFrame, so they must not stay behind. The conduit
        // must still exist when ExecConduit returns.
        conduit->m_pChannelAttrs = nullptr;
        conduit->m_pDisplayAttrs = nullptr;
        if (terminate) break;
    }
    zh::SetPipelineChannel(pipeline, 0);
}

}  // namespace

CRhinoDisplayConduit::CRhinoDisplayConduit(unsigned int channel_mask) : m_channel_mask(channel_mask) {}

CRhinoDisplayConduit::~CRhinoDisplayConduit()
{
    Disable();
}

bool CRhinoDisplayConduit::Enable()
{
    // The flag keeps the conduit from entering the list twice, which would call it twice in each
    // channel.
    if (!m_enabled) {
        Enabled().push_back(this);
        m_enabled = true;
    }
    return true;
}

bool CRhinoDisplayConduit::Disable()
{
    if (m_enabled) {
        auto& list = Enabled();
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        m_enabled = false;
    }
    return true;
}

namespace zh {

const std::vector<CRhinoDisplayConduit*>& EnabledConduits()
{
    return Enabled();
}

ON_BoundingBox DrawViewFrame(const CRhinoView& view, CRhinoDisplayPipeline& pipeline)
{
    // Conduits change this copy, so their changes end with the frame. The attributes in force
    // serve when the mode id is not found.
    CDisplayPipelineAttributes frame_attrs = *pipeline.DisplayAttrs();
    if (const DisplayAttrsMgrListDesc* mode = CRhinoDisplayAttrsMgr::FindDisplayAttrsDesc(pipeline.DisplayModeId())) {
        frame_attrs = *mode->m_pAttrs;
    }
    // The pipeline keeps this pointer to a local, so it has to be reset before the function
    // returns.
    zh::SetPipelineDisplayAttrs(pipeline, &frame_attrs);
    CChannelAttributes attrs;
    RunChannel(pipeline, CRhinoDisplayConduit::SC_CALCBOUNDINGBOX, attrs, &frame_attrs);
    ON_BoundingBox scene = attrs.m_BoundingBox;
    CChannelAttributes box_attrs;
    // Seeded with the scene box, so conduits see what the first channel gathered.
    box_attrs.m_BoundingBox = scene;
    RunChannel(pipeline, CRhinoDisplayConduit::SC_CALCCLIPPINGPLANES, box_attrs, &frame_attrs);
    if (box_attrs.m_BoundingBox.IsValid()) {
        // The corners only grow the scene box: a conduit that shrinks the box here does not shrink
        // the answer.
        scene.Set(box_attrs.m_BoundingBox.m_min, true);
        scene.Set(box_attrs.m_BoundingBox.m_max, true);
    }

    CChannelAttributes frame;
    RunChannel(pipeline, CRhinoDisplayConduit::SC_SETUPLIGHTING, frame, &frame_attrs);
    RunChannel(pipeline, CRhinoDisplayConduit::SC_INITFRAMEBUFFER, frame, &frame_attrs);

    pipeline.EnableClippingPlanes(true);
    if (const CRhinoDoc* doc = view.GetDocument()) {
        // A copy: a conduit may change the document while drawing.
        const std::vector<CRhinoObject*> objects = doc->ObjectTable();
        for (const CRhinoObject* object : objects) {
            if (!object || !object->IsVisible()) continue;
            CDisplayPipelineAttributes object_attrs = frame_attrs;
            for (int m = 0; m < CRhinoVisualAnalysisMode::ModeCount(); ++m) {
                const CRhinoVisualAnalysisMode* mode = CRhinoVisualAnalysisMode::ModeAt(m);
                if (mode && object->InAnalysisMode(mode->AnalysisModeId()) && mode->ObjectSupportsAnalysisMode(object)) {
                    mode->SetUpDisplayAttributes(*object, object_attrs);
                }
            }
            zh::SetPipelineDisplayAttrs(pipeline, &object_attrs);
            // Each object starts without depth bias.
            pipeline.SetDepthMode(0);
            // Fresh for each object, so the draw flag starts true again.
            CChannelAttributes obj;
            obj.m_pObject = object;
            // Both channels share obj, so a flag cleared here reaches the conduits of the next
            // channel, which may set it again.
            RunChannel(pipeline, CRhinoDisplayConduit::SC_OBJECTCULLING, obj, &object_attrs);
            RunChannel(pipeline, CRhinoDisplayConduit::SC_PREDRAWOBJECT, obj, &object_attrs);
            if (obj.m_bDrawObject) {
                ON_Xform dynamic;
                const bool moved = object->GetDynamicTransform(dynamic);
                // Pushed around the object alone: what conduits drew in the two channels above is
                // recorded without it, and the pop keeps it off the next object.
                if (moved) pipeline.PushModelTransform(dynamic);
                zh::DrawFrameObject(pipeline, object, object_attrs);
                if (moved) pipeline.PopModelTransform();
            }
            // object_attrs ends with this iteration, so the pipeline must stop pointing at it
            // first.
            zh::SetPipelineDisplayAttrs(pipeline, &frame_attrs);
        }
        // Conduits may have left a depth bias while the last object was drawn.
        pipeline.SetDepthMode(0);
        zh::DrawFrameSilhouettes(pipeline);
    }
    RunChannel(pipeline, CRhinoDisplayConduit::SC_POSTDRAWOBJECTS, frame, &frame_attrs);
    RunChannel(pipeline, CRhinoDisplayConduit::SC_DRAWOVERLAY, frame, &frame_attrs);
    pipeline.EnableClippingPlanes(false);
    RunChannel(pipeline, CRhinoDisplayConduit::SC_DRAWFOREGROUND, frame, &frame_attrs);
    // The texts are laid out against the frame's background.
    LayOutFrameTexts(&view, pipeline);
    zh::SetPipelineDisplayAttrs(pipeline, nullptr);
    return scene;
}

}  // namespace zh
