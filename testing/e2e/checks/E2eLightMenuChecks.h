// What the light and context-menu run reads of the plug-in, the same way in
// both end-to-end runs: the headless one links the plug-in's code into its
// program; zorhost's builds this code into a probe module resolved against
// the ZorPlugin.so zorhost loaded (ZorhostLightMenuProbe.cpp). Nothing here
// keeps state of its own. Plain arrays, so that the probe's C entry points
// can hand the answers on as they are.
#pragma once

namespace orvane_e2e {

// The name of the handle the cursor is over; false (and "") when none.
bool E2eHoveredHandle(char* name, int size);

// The frame of the sphere handle of the view controller's light tool
// ("LightTool1"): origin and Z axis; false without that tool.
bool E2eLightSphereFrame(double origin[3], double z[3]);

// Whether the view controller's light tool shows its handles.
bool E2eLightToolShown();

// The frame of the running highlights dialog's plane tool ("DirectionTool"):
// origin and axes; false without one.
bool E2ePlaneToolFrame(double origin[3], double x[3], double y[3], double z[3]);

}  // namespace orvane_e2e
