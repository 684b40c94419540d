// The picture check of the stripes across a blend's rail that zorhost's
// blend runs make: along screen lines crossing the rail's projection, the
// stripe 2 pixels before the rail is the stripe 2 pixels after it. The rail
// is the line x = const, z = 0, y over [0, width] (the plates of the blend
// models).
#pragma once

#include <QImage>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/host/document/rhinoSdkView.h"

namespace zorhost_test {

// How a view at a screenshot projected the world onto its picture.
struct ZrsProjection {
    ON_Xform toScreen;
    int left = 0, top = 0;
    bool projected = false;
};

// The projection of the active view's viewport, as a screenshot now takes it.
inline ZrsProjection ZrsNoteProjection(const ON_Viewport& vp)
{
    ZrsProjection run;
    int l = 0, r = 0, b = 0, t = 0;
    vp.GetScreenPort(&l, &r, &b, &t);
    run.left = l;
    run.top = std::min(t, b);
    run.projected = vp.GetXform(ON::world_cs, ON::screen_cs, run.toScreen);
    return run;
}

struct ZrsPixel {
    double x = 0.0, y = 0.0;
};

inline ZrsPixel ZrsProject(const ZrsProjection& run, const ON_3dPoint& p)
{
    const ON_3dPoint s = run.toScreen * p;
    return {s.x - run.left, s.y - run.top};
}

// Whether a pixel is one of the stripes' greys (the tools drawn over the
// view are coloured).
inline bool ZrsGrey(QRgb c)
{
    const int high = std::max({qRed(c), qGreen(c), qBlue(c)}), low = std::min({qRed(c), qGreen(c), qBlue(c)});
    return high - low <= 40;
}

// The rail's check in the picture, along 10 screen lines crossing its
// projection between 10 % and 90 % of its length, each perpendicular to it:
// where the stripes meet across the rail, the stripe on one side 2 pixels
// from the rail is the stripe on the other side 2 pixels from it; a line
// whose two colours differ holds a stripe boundary on the rail that the
// other side does not continue (a break). The coloured pixels of the edges
// and the tools are passed over (the nearest stripe pixel up to 4 pixels
// off counts); a line without one on either side is left out.
struct ZrsRailCheck {
    int lines = 0;       // crossing lines looked at
    int boundaries = 0;  // stripe boundaries along them, within 8 pixels of the rail
    int unmatched = 0;   // lines with a break at the rail
};

inline ZrsRailCheck ZrsCheckRail(const QImage& image, const ZrsProjection& run, double x, double width)
{
    ZrsRailCheck check;
    // The samples of each crossing line every quarter pixel from -8 to +8
    // across the rail, as brightness (-1: not a stripe pixel: the edges drawn
    // along the rail and the tools are coloured).
    std::vector<std::vector<int>> lines;
    int low = 255 * 3, high = 0;
    for (int k = 0; k < 10; ++k) {
        const double y = width * (0.1 + 0.8 * k / 9.0);
        const ZrsPixel p = ZrsProject(run, ON_3dPoint(x, y, 0));
        const ZrsPixel q = ZrsProject(run, ON_3dPoint(x, y + 0.01, 0));
        double tx = q.x - p.x, ty = q.y - p.y;
        const double l = std::hypot(tx, ty);
        if (l <= 0.0) continue;
        tx /= l;
        ty /= l;
        std::vector<int> line;
        bool inside = true;
        for (int step = -32; step <= 32; ++step) {
            const double d = 0.25 * step;
            const int px = static_cast<int>(std::lround(p.x - ty * d)), py = static_cast<int>(std::lround(p.y + tx * d));
            if (px < 0 || py < 0 || px >= image.width() || py >= image.height()) {
                inside = false;
                break;
            }
            const QRgb c = image.pixel(px, py);
            const int b = qRed(c) + qGreen(c) + qBlue(c);
            line.push_back(ZrsGrey(c) ? b : -1);
            if (ZrsGrey(c)) {
                low = std::min(low, b);
                high = std::max(high, b);
            }
        }
        if (inside) lines.push_back(line);
    }
    // Dark and light against the middle of the brightness range met beside
    // this rail.
    const int middle = (low + high) / 2;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        std::vector<int> dark;  // 1 dark, 0 light, -1 not a stripe pixel
        for (int b : lines[k]) dark.push_back(b < 0 ? -1 : (high - low < 30 || b < middle ? 1 : 0));
        // The stripe pixels nearest to 2 pixels off the rail on each side
        // (between 2 and 4 pixels off).
        auto colourAt = [&](int sign) {
            for (int step = 8; step <= 16; ++step) {
                const int v = dark[static_cast<std::size_t>(32 + sign * step)];
                if (v >= 0) return v;
            }
            return -1;
        };
        const int before = colourAt(-1), after = colourAt(1);
        if (before < 0 || after < 0) continue;
        ++check.lines;
        // A stripe boundary crossing the rail continues on the other side:
        // the colours 2 pixels to either side agree. A break is a boundary
        // at the rail that the other side does not carry on.
        int previous = -1;
        for (int v : dark) {
            if (v < 0) continue;
            if (previous >= 0 && v != previous) ++check.boundaries;
            previous = v;
        }
        if (before != after) ++check.unmatched;
    }
    return check;
}

}  // namespace zorhost_test
