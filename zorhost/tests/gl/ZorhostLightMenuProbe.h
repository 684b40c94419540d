// What zorhost's light and context-menu run and its probe share: the probe's
// exports, by name and type. The probe is a module the run loads after
// zorhost has loaded the plug-in; it is linked against ZorPlugin.so, so its
// calls read the handles, the light tool and the dialogs of the plug-in
// zorhost runs (see ZorhostLightMenuProbe.cpp).
#pragma once

struct ZlpProbe {
    // The handle under the cursor, "" when none.
    bool (*hoveredHandle)(char* name, int size) = nullptr;
    // The view controller's light tool: its sphere handle's origin and Z.
    bool (*lightSphereFrame)(double origin[3], double z[3]) = nullptr;
    bool (*lightToolShown)() = nullptr;
    // The running highlights dialog's plane tool: origin and axes.
    bool (*planeToolFrame)(double origin[3], double x[3], double y[3], double z[3]) = nullptr;
};

extern "C" void ZlpGetProbe(ZlpProbe& probe);
constexpr const char* kZlpGetProbeName = "ZlpGetProbe";
