// Shared by the view tests: a QApplication for gtest programs, the demo
// document opened as the active one, and pixel helpers.
#pragma once

#include <QColor>
#include <QImage>
#include <QString>

#include "platform/host/base/opennurbs_point.h"

class CRhinoDoc;
class ON_Viewport;

namespace zorhost_test {

// Made once per process (argc/argv of the test program are not needed).
void EnsureApplication();

// A new document holding the demo model (no file involved).
CRhinoDoc& OpenDemoDocument();

// Whether some pixel within radius r of (x, y) differs from the background
// by more than the tolerance in a channel.
bool InkNear(const QImage& image, double x, double y, int r, const QColor& background, int tolerance = 40);

// The share of pixels that differ from the colour by more than the tolerance.
double ShareUnlike(const QImage& image, const QColor& color, int tolerance = 8);

}  // namespace zorhost_test
