// Stand-in host: what a person's left click in a view picks while an object
// getter waits. The click answers the getter as a "pick" item would: the
// front-most visible, selectable object under the pixel along the view's
// frustum line. Faces of B-reps count where the line meets them inside
// their trims (the face is the component); edges of B-reps and curves count
// within 3 pixels of the click (the edge is the component) and go before the
// face they bound; point objects count within 3 pixels.
#pragma once

#include "platform/host/base/opennurbs_component_index.h"
#include "platform/host/base/opennurbs_point.h"
#include "platform/host/ui/zh_macro.h"

class CRhinoObject;
class CRhinoView;

namespace zh {

struct ViewPick {
    const CRhinoObject* object = nullptr;
    ON_COMPONENT_INDEX component;  // unset for a whole object
    ON_3dPoint point;              // where the frustum line meets it
};

// False when nothing lies under the client pixel (also for a view of zero
// size or a frustum that gives no line).
bool PickInView(const CRhinoView& view, int x, int y, ViewPick& pick);

// The pick item of the click: the object by its id, its face or edge, and
// the point as "at". False when nothing lies under the pixel.
bool PickItemAt(const CRhinoView& view, int x, int y, InputItem& item);

}  // namespace zh
