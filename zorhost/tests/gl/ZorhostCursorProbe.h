// What zorhost's control-polygon run and its cursor probe share: the probe's
// export, by name and type. The probe is a module the run loads after
// zorhost has loaded the plug-in; it is linked against ZorPlugin.so, so its
// reads are of the 3D cursor of the plug-in zorhost runs.
#pragma once

#include "testing/e2e/E2eControlPolygon.h"

extern "C" void ZcpGetCursorReads(orvane_e2e::CpgCursorReads& reads);
constexpr const char* kZcpGetCursorReadsName = "ZcpGetCursorReads";
