// The cursor probe of zorhost's control-polygon run: the headless run's reads
// of the current 3D cursor (testing/e2e/E2eControlPolygonCursor.h), built
// into a module that carries none of the plug-in's code and is linked
// against ZorPlugin.so by its path, so that once zorhost has loaded the
// plug-in they read that plug-in's cursor.
#include "testing/e2e/E2eControlPolygonCursor.h"
#include "zorhost/tests/gl/ZorhostCursorProbe.h"

extern "C" __attribute__((visibility("default"))) void ZcpGetCursorReads(orvane_e2e::CpgCursorReads& reads)
{
    reads = orvane_e2e::CpgPlugInCursorReads();
}
