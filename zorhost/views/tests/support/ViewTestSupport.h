// Shared by the view tests (whose main makes the QApplication): the demo
// document opened as the active one, scenes drawn by conduits, and pixel
// helpers.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QPointF>
#include <QString>

#include "platform/host/base/opennurbs_point.h"
#include "platform/host/display/rhinoSdkDisplayConduit.h"
#include "platform/host/display/rhinoSdkDisplayEngine_OGL.h"
#include "platform/host/mesh/opennurbs_mesh.h"
#include "zorhost/views/ViewPanel.h"

class CRhinoDoc;
class CRhinoView;
class ON_Viewport;

namespace zorhost_test {

// View i of the document's view list.
CRhinoView* ViewOf(CRhinoDoc& doc, int i);

// A view panel of the size, shown, its first events processed.
struct Panel {
    explicit Panel(int w = 800, int h = 600, zorhost::ViewRendering r = zorhost::ViewRendering::automatic)
        : panel(nullptr, r)
    {
        panel.resize(w, h);
        panel.show();
        QApplication::processEvents();
    }
    zorhost::ViewPanel panel;
};

// A GL display engine that draws nothing, for its queries.
class Engine : public CRhinoDisplayEngine_OGL {
public:
    bool StartDrawing() override { return true; }
    bool EndDrawing() override { return true; }
};

// A new document holding the demo model (no file involved).
CRhinoDoc& OpenDemoDocument();

// Whether some pixel within radius r of (x, y) differs from the background
// by more than the tolerance in a channel.
bool InkNear(const QImage& image, double x, double y, int r, const QColor& background, int tolerance = 40);

// The share of pixels that differ from the colour by more than the tolerance.
double ShareUnlike(const QImage& image, const QColor& color, int tolerance = 8);

}  // namespace zorhost_test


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

// A 32-bit BMP file of the picture: width x height pixels as B, G, R, A
// bytes, bottom row first.
std::vector<std::uint8_t> Bmp32(int width, int height, const std::vector<std::uint8_t>& bgra);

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

namespace zorhost_test {

// A new document whose Top view is shaded and holds a mesh square at
// x 0..10, y -5..5, with a conduit drawing two pairs of filled squares: a far
// red one and a near blue one over its middle, once in each order.
class ShadedScene {
public:
    ShadedScene();
    CRhinoDoc& Doc() { return *m_doc; }
    // Checks the image of the Top view: the mesh lit straight on shows the
    // standard shaded material's diffuse grey; near squares hide far ones.
    void Expect(const QImage& top, const char* what) const;

private:
    CRhinoDoc* m_doc;
    std::unique_ptr<FunctionConduit> m_conduit;
};

// A new empty document with a conduit drawing screen-space strokes: the text
// "Orvane" at (100, 100) in 20 pixels, a red line 5 pixels wide at y = 200
// and a blue dashed line at y = 240, both from x = 20 to 300; and two points
// of 11 pixels, square at the origin and round at (10, 0, 0).
class StrokeScene {
public:
    StrokeScene();
    // The image of the Front view (its viewport vp).
    void Expect(const QImage& view, const ON_Viewport& vp, const char* what) const;

private:
    std::unique_ptr<FunctionConduit> m_conduit;
};

}  // namespace zorhost_test

namespace zorhost_test {

// The demo with a clipping plane in its Top view cutting away x > 35: the
// patch is cut, the L stays; a disabled record cuts nothing.
class ClippingScene {
public:
    ClippingScene();
    // grab draws the Top view again.
    void Expect(const std::function<QImage()>& grab, const char* what);

private:
    CRhinoDoc* m_doc;
};

}  // namespace zorhost_test
