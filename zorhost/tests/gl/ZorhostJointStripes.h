// The picture check of the stripes across a joint that zorhost's flange and
// matching run makes, for a joint that is a side of a surface, curved in
// space (the flange's base curve, the matched edge), with stripes that cross
// it: the stripe boundaries meet across the joint within 2 pixels.
#pragma once

#include <QImage>

#include <algorithm>
#include <cmath>
#include <vector>

#include "ZorhostRailStripes.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/document/rhinoSdkObject.h"

namespace zorhost_test {

// Points of the side V = end (vEnd) or V = start of the object's first
// surface at `count` equal steps of U, ends included.
inline std::vector<ON_3dPoint> ZjsSidePoints(const CRhinoObject* object, bool vEnd, int count)
{
    std::vector<ON_3dPoint> out;
    const ON_Brep* brep = object ? ON_Brep::Cast(object->Geometry()) : nullptr;
    if (!brep || brep->m_S.Count() == 0 || !brep->m_S[0] || count < 2) return out;
    const ON_Surface* s = brep->m_S[0];
    const ON_Interval u = s->Domain(0), v = s->Domain(1);
    for (int k = 0; k < count; ++k) {
        out.push_back(s->PointAt(u.ParameterAt(static_cast<double>(k) / (count - 1)), vEnd ? v.Max() : v.Min()));
    }
    return out;
}

// The picture check across a joint given by points along it (at least
// 11): the light stripes that meet the joint from one side go on from the
// same place on the other side, within 2 pixels. On each side the picture is
// read along five lines parallel to the projected joint (1.5 to 5.5 pixels
// off, a pixel apart, between 10 % and 90 % of its length, every quarter
// pixel, the brightness interpolated between the four nearest pixels), as
// dark or light against the middle of that line's own brightness within 15
// pixels (each side is shaded differently; coloured pixels, the edges and the
// tools, are left out); the boundaries are placed between samples where the
// brightness crosses that middle. Each light stripe's middle on the inner
// line is followed from line to line (the side's overall move of the stripes
// between its inner and outer line says where to look) and the straight line
// fitted through its positions is carried on to the joint. A carried stripe
// of one side with none of the other side's within 2 pixels is a break; it
// counts only where the other side's stripes can be read at all.
struct ZjsJointCheck {
    int boundaries = 0;  // stripes carried to the joint and counted, both sides
    int unmatched = 0;   // of those, without a partner on the other side
};

// The brightness (-1: not a stripe pixel) of the picture at a point in
// pixels, interpolated between the four pixels around it; -1 where one of
// them is coloured or outside the picture.
inline int ZjsBrightnessAt(const QImage& image, double x, double y)
{
    const double cx = x - 0.5, cy = y - 0.5;
    const int x0 = static_cast<int>(std::floor(cx)), y0 = static_cast<int>(std::floor(cy));
    if (x0 < 0 || y0 < 0 || x0 + 1 >= image.width() || y0 + 1 >= image.height()) return -1;
    const double fx = cx - x0, fy = cy - y0;
    double sum = 0.0;
    for (int j = 0; j < 2; ++j) {
        for (int i = 0; i < 2; ++i) {
            const QRgb c = image.pixel(x0 + i, y0 + j);
            if (!ZrsGrey(c)) return -1;
            sum += (i ? fx : 1.0 - fx) * (j ? fy : 1.0 - fy) * (qRed(c) + qGreen(c) + qBlue(c));
        }
    }
    return static_cast<int>(std::lround(sum));
}

// The brightness (-1: not a stripe pixel) along the joint's projection,
// offset by `offset` pixels to its left (negative: to its right), from 10 %
// to 90 % of its length every quarter pixel; `along` receives the position
// of each sample along the projected joint in pixels.
inline std::vector<int> ZjsSampleBeside(const QImage& image, const ZrsProjection& run,
                                        const std::vector<ON_3dPoint>& joint, double offset, std::vector<double>& along)
{
    std::vector<int> out;
    along.clear();
    std::vector<ZrsPixel> pixels;
    for (const ON_3dPoint& p : joint) pixels.push_back(ZrsProject(run, p));
    std::vector<double> length(1, 0.0);
    for (std::size_t i = 1; i < pixels.size(); ++i) {
        length.push_back(length.back() + std::hypot(pixels[i].x - pixels[i - 1].x, pixels[i].y - pixels[i - 1].y));
    }
    const double total = length.back();
    std::size_t i = 1;
    for (double s = 0.1 * total; s <= 0.9 * total; s += 0.25) {
        while (i + 1 < pixels.size() && length[i] < s) ++i;
        const double piece = length[i] - length[i - 1];
        if (piece <= 0.0) continue;
        const double f = (s - length[i - 1]) / piece;
        const double tx = (pixels[i].x - pixels[i - 1].x) / piece, ty = (pixels[i].y - pixels[i - 1].y) / piece;
        const double x = pixels[i - 1].x + f * (pixels[i].x - pixels[i - 1].x) - ty * offset;
        const double y = pixels[i - 1].y + f * (pixels[i].y - pixels[i - 1].y) + tx * offset;
        out.push_back(ZjsBrightnessAt(image, x, y));
        along.push_back(s);
    }
    return out;
}

// The middle of the brightness of a sampled line within 15 pixels of each
// sample (-1 where the sample is not a stripe pixel or the brightness there
// spans less than 30, too faint to tell dark from light).
inline std::vector<int> ZjsLocalMiddles(const std::vector<int>& samples)
{
    const int n = static_cast<int>(samples.size());
    std::vector<int> out(static_cast<std::size_t>(n), -1);
    for (int k = 0; k < n; ++k) {
        if (samples[k] < 0) continue;
        int low = 255 * 3, high = -1;
        for (int j = std::max(0, k - 60); j <= std::min(n - 1, k + 60); ++j) {
            if (samples[j] < 0) continue;
            low = std::min(low, samples[j]);
            high = std::max(high, samples[j]);
        }
        if (high - low >= 30) out[static_cast<std::size_t>(k)] = (low + high) / 2;
    }
    return out;
}

// Each sample as dark (1), light (0) or unread (-1) against its line's
// local middle.
inline std::vector<int> ZjsDarkLight(const std::vector<int>& samples)
{
    const std::vector<int> middles = ZjsLocalMiddles(samples);
    std::vector<int> out(samples.size(), -1);
    for (std::size_t k = 0; k < samples.size(); ++k) {
        if (middles[k] >= 0) out[k] = samples[k] < middles[k] ? 1 : 0;
    }
    return out;
}

// The light stripes along a sampled line: the middles of the runs of light
// samples between a boundary from dark and one back to dark, each boundary
// placed where the brightness crosses the local middle between two
// neighbouring stripe samples. A run shorter than a pixel is a flicker at
// the edge of a stripe and is left out, as are runs that touch a coloured
// pixel or a stretch too faint to read.
inline std::vector<double> ZjsStripeMiddles(const std::vector<int>& samples, const std::vector<double>& along)
{
    std::vector<double> out;
    const std::vector<int> middles = ZjsLocalMiddles(samples);
    double rise = -1.0;
    const int n = static_cast<int>(samples.size());
    for (int k = 1; k < n; ++k) {
        if (middles[k] < 0 || middles[k - 1] < 0 || along[k] - along[k - 1] > 1.0) {
            rise = -1.0;
            continue;
        }
        const double mid = 0.5 * (middles[k] + middles[k - 1]);
        const double a = samples[k - 1] - mid, b = samples[k] - mid;
        if ((a < 0.0) == (b < 0.0)) continue;
        const double at = along[k - 1] + (along[k] - along[k - 1]) * a / (a - b);
        if (b >= 0.0) {
            rise = at;
        } else if (rise >= 0.0) {
            if (at - rise >= 1.0) out.push_back(0.5 * (rise + at));
            rise = -1.0;
        }
    }
    return out;
}

// Where a line shows what its side's stripes do: its brightness within 15
// pixels spans at least 30 (the stripes can be read there), or stays below
// 30 (the surface is black there: a lit stripe arriving from the other side
// ends). A dull grey without stripes (faint shading) shows nothing.
inline std::vector<bool> ZjsReadable(const std::vector<int>& samples)
{
    const int n = static_cast<int>(samples.size());
    std::vector<bool> out(samples.size(), false);
    for (int k = 0; k < n; ++k) {
        if (samples[k] < 0) continue;
        int low = 255 * 3, high = -1;
        for (int j = std::max(0, k - 60); j <= std::min(n - 1, k + 60); ++j) {
            if (samples[j] < 0) continue;
            low = std::min(low, samples[j]);
            high = std::max(high, samples[j]);
        }
        out[static_cast<std::size_t>(k)] = high - low >= 30 || high < 30;
    }
    return out;
}

// The median distance between neighbouring stripes (0 with fewer than two).
inline double ZjsPeriod(const std::vector<double>& stripes)
{
    std::vector<double> periods;
    for (std::size_t k = 1; k < stripes.size(); ++k) periods.push_back(stripes[k] - stripes[k - 1]);
    if (periods.empty()) return 0.0;
    std::nth_element(periods.begin(), periods.begin() + periods.size() / 2, periods.end());
    return periods[periods.size() / 2];
}

// The shift (in samples, a quarter pixel each) that best lays the dark and
// light (see ZjsDarkLight) of line b onto those of line a: b[k + shift]
// against a[k], over shifts up to `reach` samples either way; false where
// no shift compares at least half the samples.
inline bool ZjsBestShift(const std::vector<int>& a, const std::vector<int>& b, int reach, int& best)
{
    best = 0;
    double bestShare = -1.0;
    const int n = static_cast<int>(std::min(a.size(), b.size()));
    for (int shift = -reach; shift <= reach; ++shift) {
        int agree = 0, compared = 0;
        for (int k = 0; k < n; ++k) {
            const int j = k + shift;
            if (j < 0 || j >= n || a[k] < 0 || b[j] < 0) continue;
            ++compared;
            if (a[k] == b[j]) ++agree;
        }
        if (compared < n / 2) continue;
        const double share = static_cast<double>(agree) / compared;
        if (share > bestShare + 1e-12 || (std::fabs(share - bestShare) <= 1e-12 && std::abs(shift) < std::abs(best))) {
            bestShare = share;
            best = shift;
        }
    }
    return bestShare >= 0.0;
}

inline ZjsJointCheck ZjsCheckJoint(const QImage& image, const ZrsProjection& run, const std::vector<ON_3dPoint>& joint)
{
    ZjsJointCheck check;
    if (joint.size() < 11) return check;
    constexpr int kLines = 5;
    constexpr double kFirstOffset = 1.5, kStep = 1.0;
    std::vector<double> along;
    std::vector<int> lines[2][kLines];
    for (int side = 0; side < 2; ++side) {
        for (int j = 0; j < kLines; ++j) {
            const double offset = kFirstOffset + kStep * j;
            lines[side][j] = ZjsSampleBeside(image, run, joint, side == 0 ? offset : -offset, along);
        }
    }
    if (along.empty()) return check;
    // Each side's stripes carried to the joint: a stripe crossing the joint
    // at a slant moves along it from line to line; the side's move per line
    // (the best overlay of two of its lines) says where to look for each
    // stripe on the next line (within a pixel of the expected place), and
    // the straight line fitted through the stripe's positions, read on lines
    // at least 2 pixels apart, says where it meets the joint.
    std::vector<double> carried[2];
    for (int side = 0; side < 2; ++side) {
        std::vector<double> middles[kLines];
        for (int j = 0; j < kLines; ++j) middles[j] = ZjsStripeMiddles(lines[side][j], along);
        // The move per line: the overlay of the two lines farthest apart
        // that can both be read along at least half their length. Stripes
        // repeat: the overlay is looked for within less than half their
        // period, where it is the stripes' own move.
        double move = 0.0;
        bool moved = false;
        for (int gap = kLines - 1; gap >= 1 && !moved; --gap) {
            for (int j = 0; j + gap < kLines && !moved; ++j) {
                const double period = ZjsPeriod(middles[j]);
                if (period <= 0.0) continue;
                const int reach = static_cast<int>(std::min(40.0, 0.45 * period) * 4.0);
                int shift = 0;
                if (ZjsBestShift(ZjsDarkLight(lines[side][j]), ZjsDarkLight(lines[side][j + gap]), reach, shift)) {
                    move = 0.25 * shift / gap;
                    moved = true;
                }
            }
        }
        if (!moved) continue;
        // Chains of a stripe's positions from line to line, each begun at a
        // stripe no earlier chain took (a line can miss a stripe where an
        // edge's pixels cover it).
        std::vector<std::vector<bool>> taken(kLines);
        for (int j = 0; j < kLines; ++j) taken[j].assign(middles[j].size(), false);
        for (int start = 0; start + 2 < kLines; ++start) {
            for (std::size_t first = 0; first < middles[start].size(); ++first) {
                if (taken[start][first]) continue;
                std::vector<double> offsets(1, kFirstOffset + kStep * start), places(1, middles[start][first]);
                double last = places.back();
                int lastLine = start;
                for (int j = start + 1; j < kLines; ++j) {
                    const double expected = last + move * (j - lastLine);
                    int nearest = -1;
                    for (std::size_t k = 0; k < middles[j].size(); ++k) {
                        if (taken[j][k] || std::fabs(middles[j][k] - expected) > 1.0) continue;
                        if (nearest < 0 || std::fabs(middles[j][k] - expected) < std::fabs(middles[j][nearest] - expected))
                            nearest = static_cast<int>(k);
                    }
                    if (nearest < 0) continue;
                    taken[j][nearest] = true;
                    offsets.push_back(kFirstOffset + kStep * j);
                    places.push_back(middles[j][nearest]);
                    last = places.back();
                    lastLine = j;
                }
                if (offsets.size() < 2 || offsets.back() - offsets.front() < 2.0 * kStep) continue;
                // The least-squares line place = a + c * offset, at offset 0.
                double mo = 0.0, mp = 0.0;
                for (std::size_t k = 0; k < offsets.size(); ++k) {
                    mo += offsets[k];
                    mp += places[k];
                }
                mo /= offsets.size();
                mp /= offsets.size();
                double soo = 0.0, sop = 0.0;
                for (std::size_t k = 0; k < offsets.size(); ++k) {
                    soo += (offsets[k] - mo) * (offsets[k] - mo);
                    sop += (offsets[k] - mo) * (places[k] - mp);
                }
                carried[side].push_back(mp - (sop / soo) * mo);
            }
        }
    }
    // A stripe counts where one of the other side's lines shows what its
    // stripes do there (see ZjsReadable): where the shading leaves them a
    // dull grey, a missing partner says nothing. Stripes within 4 pixels of
    // the sampled range's ends may have their partner beyond it: left out.
    std::vector<bool> readable[2];
    for (int side = 0; side < 2; ++side) {
        readable[side] = ZjsReadable(lines[side][0]);
        for (int j = 1; j < kLines; ++j) {
            const std::vector<bool> line = ZjsReadable(lines[side][j]);
            for (std::size_t k = 0; k < line.size(); ++k) readable[side][k] = readable[side][k] || line[k];
        }
    }
    const double first = along.front() + 4.0, last = along.back() - 4.0;
    for (int side = 0; side < 2; ++side) {
        for (double b : carried[side]) {
            if (b < first || b > last) continue;
            const long k = std::lround((b - along.front()) / 0.25);
            if (k < 0 || k >= static_cast<long>(readable[1 - side].size()) || !readable[1 - side][k]) continue;
            ++check.boundaries;
            double best = 1e300;
            for (double o : carried[1 - side]) best = std::min(best, std::fabs(o - b));
            if (best > 2.0) ++check.unmatched;
        }
    }
    return check;
}

}  // namespace zorhost_test
