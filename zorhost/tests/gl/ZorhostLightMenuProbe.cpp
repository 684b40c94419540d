// The probe of zorhost's light and context-menu run: the reads of the
// headless run (testing/e2e/checks/E2eLightMenuChecks.cpp), built into a
// module that carries none of the plug-in's code and is linked against
// ZorPlugin.so by its path, so that once zorhost has loaded the plug-in the
// probe's calls read that plug-in's handles, light tool and dialogs.
#include "testing/e2e/checks/E2eLightMenuChecks.h"
#include "zorhost/tests/gl/ZorhostLightMenuProbe.h"

extern "C" __attribute__((visibility("default"))) void ZlpGetProbe(ZlpProbe& probe)
{
    probe.hoveredHandle = &orvane_e2e::E2eHoveredHandle;
    probe.lightSphereFrame = &orvane_e2e::E2eLightSphereFrame;
    probe.lightToolShown = &orvane_e2e::E2eLightToolShown;
    probe.planeToolFrame = &orvane_e2e::E2ePlaneToolFrame;
}
