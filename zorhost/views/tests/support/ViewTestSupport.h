// Shared by the view tests: a QApplication for gtest programs, the demo
// document opened as the active one, and pixel helpers.
#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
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

#include <functional>

#include "platform/host/display/rhinoSdkDisplayConduit.h"
#include "platform/host/mesh/opennurbs_mesh.h"

namespace zorhost_test {

// A conduit running a function in the channels of its mask; enabled while it lives.
class FunctionConduit : public CRhinoDisplayConduit {
public:
    FunctionConduit(unsigned int mask, std::function<void(CRhinoDisplayPipeline&, unsigned int)> f)
        : CRhinoDisplayConduit(mask), m_f(std::move(f))
    {
        Enable();
    }
    bool ExecConduit(CRhinoDisplayPipeline& pipeline, unsigned int channel, bool&) override
    {
        m_f(pipeline, channel);
        return true;
    }

private:
    std::function<void(CRhinoDisplayPipeline&, unsigned int)> m_f;
};

// A square mesh of one quad in the plane z = height, corners (x0, y0) and (x1, y1), counter-clockwise seen from +z.
ON_Mesh SquareMesh(double x0, double y0, double x1, double y1, double height);

// The world point's pixel in the image of a view showing the viewport
// (the image's size is the port's); fails the test when it is behind the camera.
QPointF Pixel(const ON_Viewport& vp, const QImage& image, const ON_3dPoint& p);

// What the demo must show in its Top view, given the view's image and
// viewport: ink on the L's outline, the patch's outline and its middle
// isocurves, the curve and the point; background inside the faces away
// from every line. Reported through gtest expectations, labelled with what.
void ExpectDemoTopView(const QImage& image, const ON_Viewport& vp, const char* what);

}  // namespace zorhost_test
