/*
 * Shows the model's mirror image by hooking into the display pipeline's channels. On every channel
 * call with an active document, the mirror is recomputed from the stored plane, then the mode
 * picks how it is shown. Mode 0 puts the mirror on the objects themselves for the host's own
 * object pass and takes it off afterwards, while mode 1 draws transformed copies once that pass is
 * done. Both widen the clipping box first and keep the drawing flag in step for outside readers.
 */
#include "host/services/HevKrVisSymManipImpl.h"

#include <vector>

#include "platform/host/display/rhinoSdkDisplayPipeline.h"
#include "platform/host/document/rhinoSdk.h"

namespace {

ON_3dPoint ToOn(const Krx3DPoint& p) {
    return ON_3dPoint(p[0], p[1], p[2]);
}

ON_3dVector ToOn(const Krx3DVector& v) {
    return ON_3dVector(v[0], v[1], v[2]);
}

// The visible objects the mirror is drawn for: normal, locked and hidden
// states, active and reference objects. Lights and grips are no document
// objects in this host, so nothing else needs leaving out.
std::vector<const CRhinoObject*> MirroredObjects() {
    // The pointers are borrowed from the document. The list is rebuilt on each call and not kept,
    // so no object deleted between channels is touched through it.
    std::vector<const CRhinoObject*> objects;
    CRhinoObjectIterator it(CRhinoObjectIterator::undeleted_objects,
                            CRhinoObjectIterator::active_and_reference_objects);
    it.EnableVisibleFilter(true);
    for (const CRhinoObject* object = it.First(); object != nullptr; object = it.Next()) {
        objects.push_back(object);
    }
    return objects;
}

}  // namespace

// The mask decides which channels reach ExecConduit, so a new case in either draw method also
// needs its channel here.
HevKrVisSymConduit::HevKrVisSymConduit(HevKrVisSymManipImpl& owner)
    : CRhinoDisplayConduit(SC_CALCCLIPPINGPLANES | SC_INITFRAMEBUFFER | SC_PREDRAWOBJECT | SC_POSTDRAWOBJECTS),
      m_owner(owner) {}

bool HevKrVisSymConduit::ExecConduit(CRhinoDisplayPipeline& pipeline, unsigned int channel, bool&) {
    return m_owner.ExecConduit(pipeline, channel, m_pChannelAttrs);
}

// The conduit only stores the reference, so passing the unfinished object is harmless.
HevKrVisSymManipImpl::HevKrVisSymManipImpl() : m_conduit(std::make_unique<HevKrVisSymConduit>(*this)) {}

// Disabled before any member is destroyed, so that no channel can call into a half-destroyed
// owner.
HevKrVisSymManipImpl::~HevKrVisSymManipImpl() {
    m_conduit->Disable();
}

// Stores the plane only. GetMirrorTransform keeps returning the old mirror until the next channel
// call with an active document.
void HevKrVisSymManipImpl::SetPlane(const KrxMatPlane& plane) {
    Krx3DPoint origin;
    Krx3DVector x, y;
    plane.GetOrigin(origin);
    plane.GetAxes(x, y);
    m_plane.SetAxes(x, y);
    m_plane.SetOrigin(origin);
}

void HevKrVisSymManipImpl::SetVisible(bool visible) {
    if (visible) {
        m_conduit->Enable();
    } else {
        m_conduit->Disable();
    }
}

bool HevKrVisSymManipImpl::IsVisible() const {
    return m_conduit->IsEnabled();
}

bool HevKrVisSymManipImpl::ExecConduit(CRhinoDisplayPipeline& pipeline, unsigned int channel,
                                       CChannelAttributes* channelAttrs) {
    if (RhinoApp().ActiveDoc() == nullptr) {
        return true;
    }
    // The box channel comes before the frame starts: a mirror computed
    // only when the frame starts would widen the first frame's box by the
    // previous plane. Computed at every channel, it is always the plane's.
    {
        Krx3DPoint origin;
        Krx3DVector normal;
        m_plane.GetOrigin(origin);
        m_plane.GetNormal(normal);
        // For a plane through (0, 0, 5) with normal +Z, the point (1, 2, 7) goes to (1, 2, 3).
        m_mirror = ON_Xform::MirrorTransformation(ToOn(origin), ToOn(normal));
    }
    if (m_mode == 0) {
        DrawMirrorInPlace(pipeline, channel, channelAttrs);
    } else if (m_mode == 1) {
        DrawMirrorCopy(pipeline, channel, channelAttrs);
    }
    return true;
}

// Grows the clipping box by each object's box and its mirror image; otherwise the near and far
// planes could cut the image off.
void HevKrVisSymManipImpl::AddBoxes(CChannelAttributes* channelAttrs) const {
    if (channelAttrs == nullptr) {
        return;
    }
    for (const CRhinoObject* object : MirroredObjects()) {
        const ON_Geometry* geometry = object->Geometry();
        if (geometry == nullptr) {
            continue;
        }
        const ON_BoundingBox box = geometry->BoundingBox();
        if (!box.IsValid()) {
            continue;
        }
        channelAttrs->m_BoundingBox.Union(box);
        // Every corner of the mirrored box, so any plane is covered.
        for (int c = 0; c < 8; ++c) {
            // The bits of c pick the corner: c = 5 (binary 101) takes max x, min y, max z.
            const ON_3dPoint corner((c & 1) ? box.m_max.x : box.m_min.x, (c & 2) ? box.m_max.y : box.m_min.y,
                                    (c & 4) ? box.m_max.z : box.m_min.z);
            // The second argument makes the box grow to take in the point; without it each corner
            // would replace the box.
            channelAttrs->m_BoundingBox.Set(m_mirror * corner, true);
        }
    }
}

void HevKrVisSymManipImpl::DrawMirrorInPlace(CRhinoDisplayPipeline&, unsigned int channel,
                                             CChannelAttributes* channelAttrs) {
    switch (channel) {
        case CRhinoDisplayConduit::SC_INITFRAMEBUFFER:
            // Stays set across channels until the objects are drawn, because the host's own pass
            // does the drawing here.
            m_drawingMirror = true;
            for (const CRhinoObject* object : MirroredObjects()) {
                object->SetDynamicTransform(m_mirror);
            }
            break;
        case CRhinoDisplayConduit::SC_CALCCLIPPINGPLANES:
            AddBoxes(channelAttrs);
            break;
        case CRhinoDisplayConduit::SC_POSTDRAWOBJECTS:
            m_drawingMirror = false;
            // Every undeleted object, so that an object hidden during the
            // frame keeps no transform either.
            {
                CRhinoObjectIterator it(CRhinoObjectIterator::undeleted_objects,
                                        CRhinoObjectIterator::active_and_reference_objects);
                for (const CRhinoObject* object = it.First(); object != nullptr; object = it.Next()) {
                    object->DeleteDynamicTransform();
                }
            }
            break;
        default:
            break;
    }
}

void HevKrVisSymManipImpl::DrawMirrorCopy(CRhinoDisplayPipeline& pipeline, unsigned int channel,
                                          CChannelAttributes* channelAttrs) {
    switch (channel) {
        case CRhinoDisplayConduit::SC_CALCCLIPPINGPLANES:
            AddBoxes(channelAttrs);
            break;
        case CRhinoDisplayConduit::SC_POSTDRAWOBJECTS:
            // Set only around this loop, so the originals, already drawn by the host, never count
            // as mirrored.
            m_drawingMirror = true;
            for (const CRhinoObject* object : MirroredObjects()) {
                // Pushed and popped per object, which leaves the pipeline's transform stack as it
                // was found.
                pipeline.PushModelTransform(m_mirror);
                pipeline.DrawObject(object);
                pipeline.PopModelTransform();
            }
            m_drawingMirror = false;
            break;
        default:
            break;
    }
}
