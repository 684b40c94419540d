// A 3 x 3 grid of bicubic patches cut from one smooth sheet, for matching a
// patch to its four neighbours at once: the eight outer patches stay where
// the sheet puts them, the middle one is lifted and tilted away, so that a
// four-sided match has to bring it back into position, tangency and
// curvature on all four sides. Since all nine are cut from one C2 sheet,
// the sheet's own middle region meets every neighbour with curvature
// continuity: a sound match can reach it.
//
// Patch (i, j) covers the sheet's parameters [i, i + 1] x [j, j + 1]; i runs
// along U, j along V. Kernel surfaces only: callers build their own bodies.
#pragma once

#include <cmath>
#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

namespace OrvaneMatchGrid {

// Spans of every patch along U and along V.
constexpr int kSpansPerPatch = 4;
// The sheet spans x and y from 0 to kSheetSize.
constexpr double kSheetSize = 30.0;

inline KrxKnotVector SheetKnots() {
    const int spans = 3 * kSpansPerPatch;
    std::vector<double> knots;
    std::vector<int> multiplicities;
    for (int k = 0; k <= spans; ++k) {
        knots.push_back(3.0 * k / spans);
        multiplicities.push_back(k == 0 || k == spans ? 4 : 1);
    }
    return KrxKnotVector(4, spans + 1, knots.data(), multiplicities.data());
}

// The height of the sheet's control net over (x, y): a gentle saddle-like
// swell with curvature radii of some tens of units.
inline double SheetHeight(double x, double y) {
    return 2.0 * std::sin(x / 8.0) + 1.5 * std::cos(y / 10.0) + 0.004 * (x - 15.0) * (y - 15.0);
}

// The whole sheet: bicubic, 12 spans each way, over [0, 3] x [0, 3]; its
// heights scaled by `swell` (more swell, more curvature) and bent by
// `diagonalBend` times the square of (x + y - kSheetSize) (a trough across
// the diagonal), the whole sheet scaled by `scale` (it then spans
// scale x kSheetSize).
inline HevKrRefPtr<KrxNurbsDiPar> Sheet(double swell = 1.0, double diagonalBend = 0.0, double scale = 1.0) {
    const int n = 3 * kSpansPerPatch + 3;
    auto sheet = HevKrMakeRef<KrxNurbsDiPar>(SheetKnots(), SheetKnots(), 3, false);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const double x = kSheetSize * i / (n - 1), y = kSheetSize * j / (n - 1);
            const double d = x + y - kSheetSize;
            sheet->SetControlPoint(
                i, j, Krx3DPoint(scale * x, scale * y, scale * (swell * SheetHeight(x, y) + diagonalBend * d * d)));
        }
    return sheet;
}

// The sheet's region over [i, i + 1] x [j, j + 1].
inline HevKrRefPtr<KrxNurbsDiPar> SheetRegion(const KrxNurbsDiPar& sheet, int i, int j) {
    auto region = HevKrMakeRef<KrxNurbsDiPar>(sheet);
    if (i > 0) region->Split(static_cast<double>(i), true, 0, nullptr);
    if (i < 2) region->Split(static_cast<double>(i + 1), false, 0, nullptr);
    if (j > 0) region->Split(static_cast<double>(j), true, 1, nullptr);
    if (j < 2) region->Split(static_cast<double>(j + 1), false, 1, nullptr);
    return region;
}

// Rotation of p about the axis through c along the unit vector a by angle t
// (Rodrigues' formula).
inline Krx3DPoint RotatedAbout(const Krx3DPoint& p, const Krx3DPoint& c, const double a[3], double t) {
    const double v[3] = {p[0] - c[0], p[1] - c[1], p[2] - c[2]};
    const double cross[3] = {a[1] * v[2] - a[2] * v[1], a[2] * v[0] - a[0] * v[2], a[0] * v[1] - a[1] * v[0]};
    const double dot = a[0] * v[0] + a[1] * v[1] + a[2] * v[2];
    const double ct = std::cos(t), st = std::sin(t);
    double out[3];
    for (int k = 0; k < 3; ++k) out[k] = c[k] + v[k] * ct + cross[k] * st + a[k] * dot * (1.0 - ct);
    return Krx3DPoint(out[0], out[1], out[2]);
}

struct Grid {
    // patch[i][j]; patch[1][1] is the moved middle.
    HevKrRefPtr<KrxNurbsDiPar> patch[3][3];
    // The sheet's own middle region (where a perfect match would put it).
    HevKrRefPtr<KrxNurbsDiPar> sheetMiddle;
};

// The grid with the middle patch lifted by `lift` along z and turned by
// `tiltDegrees` about the horizontal diagonal through its centre, so that
// each of its four sides is off in position and in tangent plane.
inline Grid MakeGrid(double lift = 0.3, double tiltDegrees = 3.0, double swell = 1.0, double diagonalBend = 0.0,
                     double scale = 1.0) {
    const HevKrRefPtr<KrxNurbsDiPar> sheet = Sheet(swell, diagonalBend, scale);
    Grid grid;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) grid.patch[i][j] = SheetRegion(*sheet, i, j);
    grid.sheetMiddle = HevKrMakeRef<KrxNurbsDiPar>(*grid.patch[1][1]);
    KrxNurbsDiPar& middle = *grid.patch[1][1];
    Krx3DPoint centre;
    const double uv[2] = {1.5, 1.5};
    middle.EvaluatePointTo(uv, centre);
    const double axis[3] = {std::sqrt(0.5), std::sqrt(0.5), 0.0};
    const double t = tiltDegrees * 3.14159265358979323846 / 180.0;
    for (int i = 0; i < middle.GetNumberOfControlPointsU(); ++i)
        for (int j = 0; j < middle.GetNumberOfControlPointsV(); ++j) {
            Krx3DPoint p;
            middle.GetControlPoint(i, j, p);
            Krx3DPoint q = RotatedAbout(p, centre, axis, t);
            middle.SetControlPoint(i, j, Krx3DPoint(q[0], q[1], q[2] + lift));
        }
    return grid;
}

// The neighbour across each side of the middle patch and that neighbour's
// boundary facing it (sides: 0 U start, 1 V start, 2 V end, 3 U end), in the
// order of the middle's own sides 0 to 3.
struct Neighbour {
    int i, j;          // the neighbour patch
    int middleSide;    // the middle patch's side it meets
    int facingSide;    // the neighbour's boundary along that side
};
inline const Neighbour* Neighbours() {
    static const Neighbour table[4] = {{0, 1, 0, 3}, {1, 0, 1, 2}, {1, 2, 2, 1}, {2, 1, 3, 0}};
    return table;
}

}  // namespace OrvaneMatchGrid
