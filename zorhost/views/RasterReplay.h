// The replay of a recorded frame without OpenGL: QPainter paints the frame's
// batches into any paint device (a widget, an image). There is no depth
// buffer: after the background, the triangles of the whole frame are painted
// back to front (by their mean depth), lit as the GL replay lights them,
// then lines and points in the order drawn, then the texts. Everything is
// clipped against the near plane and, where clipping is on, the frame's
// clipping planes. Textures are not painted here (the diffuse colour is).
#pragma once

#include "platform/host/display/zh_text_layout.h"
#include "zorhost/views/FrameBatches.h"

class QPainter;

namespace zorhost {

// Paints the whole frame over a width x height device.
void PaintFrameRaster(QPainter& painter, const FrameBatches& frame, const ON_Viewport& viewport, int width,
                      int height);

// Paints only the frame's texts (the GL replay draws them this way, over its
// own pixels).
void PaintFrameTexts(QPainter& painter, const FrameBatches& frame, const ON_Viewport& viewport, int width,
                     int height);

// The display's text metric, as both replays paint texts: the family's font
// at the pixel height, unhinted. Installed (InstallViewTextMeasure), the
// display lays out its texts with it.
zh::TextExtent MeasureViewText(const QString& text, const QString& family, int pixels);
void InstallViewTextMeasure();
// The rectangle a frame's text item covers where the replays paint it in a
// width x height view; false where nothing is painted (behind the eye, out of
// size, a bitmap).
bool PaintedTextRect(const TextItem& item, const ON_Viewport& viewport, int width, int height, zh::ScreenRect& rect);

// The pixel (x right, y down) where a world point appears in a width x height
// view of the viewport; false behind the camera or for an invalid viewport.
bool ProjectToPixel(const ON_Viewport& viewport, int width, int height, const ON_3dPoint& world, double& x,
                    double& y);

}  // namespace zorhost
