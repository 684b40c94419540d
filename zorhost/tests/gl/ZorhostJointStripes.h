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
// read along two lines parallel to the projected joint (2.5 and 5 pixels
// off, between 10 % and 90 % of its length, every quarter pixel), as dark or
// light against the middle of the brightness within 15 pixels (coloured
// pixels, the edges and the tools, are left out); the middle of each light
// stripe on the inner line is paired with the same stripe on the outer line
// (the side's overall move of the stripes from one line to the other says
// where) and carried on along the two to the joint. A carried stripe of one
// side with none of the other side's within 2 pixels is a break; it counts
// only where the other side's stripes can be read at all.
struct ZjsJointCheck {
    int boundaries = 0;  // stripes carried to the joint and counted, both sides
    int unmatched = 0;   // of those, without a partner on the other side
};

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
        const int px = static_cast<int>(std::floor(x)), py = static_cast<int>(std::floor(y));
        if (px < 0 || py < 0 || px >= image.width() || py >= image.height()) {
            out.push_back(-1);
        } else {
            const QRgb c = image.pixel(px, py);
            out.push_back(ZrsGrey(c) ? qRed(c) + qGreen(c) + qBlue(c) : -1);
        }
        along.push_back(s);
    }
    return out;
}

// The light stripes along a sampled line: the middles of the runs of light
// samples between a boundary from dark and one back to dark, the
// boundaries found between two stripe samples at most a pixel apart. A run
// shorter than a pixel is a flicker at the edge of a stripe and is left
// out, as are runs that touch a coloured pixel.
inline std::vector<double> ZjsStripeMiddles(const std::vector<int>& samples, const std::vector<double>& along)
{
    std::vector<double> out;
    int previous = -1;
    double previousAt = 0.0, rise = -1.0;
    const int n = static_cast<int>(samples.size());
    for (int k = 0; k < n; ++k) {
        // Dark or light against the middle of the brightness within 15
        // pixels: the shading dims the stripes unevenly.
        int low = 255 * 3, high = -1;
        for (int j = std::max(0, k - 60); j <= std::min(n - 1, k + 60); ++j) {
            if (samples[j] < 0) continue;
            low = std::min(low, samples[j]);
            high = std::max(high, samples[j]);
        }
        if (samples[k] < 0 || high - low < 30) {
            previous = -1;
            rise = -1.0;
            continue;
        }
        const int dark = samples[k] < (low + high) / 2 ? 1 : 0;
        if (previous >= 0 && dark != previous && along[k] - previousAt <= 1.0) {
            const double at = 0.5 * (along[k] + previousAt);
            if (dark == 0) {
                rise = at;
            } else if (rise >= 0.0) {
                if (at - rise >= 1.0) out.push_back(0.5 * (rise + at));
                rise = -1.0;
            }
        }
        previous = dark;
        previousAt = along[k];
    }
    return out;
}

// Where the line's brightness within 15 pixels spans at least 30 (the
// stripes can be read there).
inline std::vector<bool> ZjsReadable(const std::vector<int>& samples)
{
    const int n = static_cast<int>(samples.size());
    std::vector<bool> out(static_cast<std::size_t>(n), false);
    for (int k = 0; k < n; ++k) {
        int low = 255 * 3, high = -1;
        for (int j = std::max(0, k - 60); j <= std::min(n - 1, k + 60); ++j) {
            if (samples[j] < 0) continue;
            low = std::min(low, samples[j]);
            high = std::max(high, samples[j]);
        }
        out[static_cast<std::size_t>(k)] = samples[k] >= 0 && high - low >= 30;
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
// light of line b onto those of line a: b[k + shift] against a[k], over
// shifts up to `reach` samples either way.
inline int ZjsBestShift(const std::vector<int>& a, const std::vector<int>& b, int middle, int reach)
{
    int best = 0;
    double bestShare = -1.0;
    const int n = static_cast<int>(std::min(a.size(), b.size()));
    for (int shift = -reach; shift <= reach; ++shift) {
        int agree = 0, compared = 0;
        for (int k = 0; k < n; ++k) {
            const int j = k + shift;
            if (j < 0 || j >= n || a[k] < 0 || b[j] < 0) continue;
            ++compared;
            if ((a[k] < middle) == (b[j] < middle)) ++agree;
        }
        if (compared < n / 2) continue;
        const double share = static_cast<double>(agree) / compared;
        if (share > bestShare + 1e-12 || (std::fabs(share - bestShare) <= 1e-12 && std::abs(shift) < std::abs(best))) {
            bestShare = share;
            best = shift;
        }
    }
    return best;
}

inline ZjsJointCheck ZjsCheckJoint(const QImage& image, const ZrsProjection& run, const std::vector<ON_3dPoint>& joint)
{
    ZjsJointCheck check;
    if (joint.size() < 11) return check;
    constexpr double kInner = 2.5, kOuter = 5.0;
    std::vector<double> along;
    const std::vector<int> lines[4] = {ZjsSampleBeside(image, run, joint, kInner, along),
                                       ZjsSampleBeside(image, run, joint, kOuter, along),
                                       ZjsSampleBeside(image, run, joint, -kInner, along),
                                       ZjsSampleBeside(image, run, joint, -kOuter, along)};
    int low = 255 * 3, high = 0;
    for (const std::vector<int>& line : lines) {
        for (int b : line) {
            if (b < 0) continue;
            low = std::min(low, b);
            high = std::max(high, b);
        }
    }
    if (high - low < 30 || along.empty()) return check;
    const int middle = (low + high) / 2;
    // Each side's stripes carried to the joint: a stripe crossing the joint
    // at a slant moves along it from the inner line to the outer one; the
    // side's shift (the best overlay of the two lines) says where to look
    // for each stripe's partner on the outer line (within 2 pixels of the
    // shift), and the pair says where it meets the joint.
    std::vector<double> carried[2];
    for (int side = 0; side < 2; ++side) {
        const std::vector<int>& innerLine = lines[2 * side];
        const std::vector<int>& outerLine = lines[2 * side + 1];
        const std::vector<double> inner = ZjsStripeMiddles(innerLine, along);
        const std::vector<double> outer = ZjsStripeMiddles(outerLine, along);
        // Stripes repeat: the overlay is looked for within less than half
        // their period, where it is the stripes' own move.
        const int reach = static_cast<int>(std::min(40.0, 0.45 * ZjsPeriod(inner)) * 4.0);
        const double shift = 0.25 * ZjsBestShift(innerLine, outerLine, middle, reach);
        for (double b : inner) {
            double nearest = 1e300;
            for (double o : outer) {
                if (std::fabs(o - b - shift) < std::fabs(nearest - b - shift)) nearest = o;
            }
            if (std::fabs(nearest - b - shift) > 2.0) continue;
            carried[side].push_back(b + (b - nearest) * kInner / (kOuter - kInner));
        }
    }
    // A stripe counts where the other side's inner line is readable (its
    // brightness there spans the stripes' dark and light): where the
    // shading leaves the stripes too faint to be read, a missing partner
    // says nothing. Stripes within 4 pixels of the sampled range's ends may
    // have their partner beyond it: left out.
    const std::vector<bool> readable[2] = {ZjsReadable(lines[0]), ZjsReadable(lines[2])};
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
