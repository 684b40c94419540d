#include "operators/fillet/HevKrFilletCellBoxes.h"

#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

void HevKrFilletBox::Add(const double* p) {
    for (int k = 0; k < 3; ++k) {
        lo[k] = std::min(lo[k], p[k]);
        hi[k] = std::max(hi[k], p[k]);
    }
}

void HevKrFilletBox::Grow(double margin) {
    for (int k = 0; k < 3; ++k) {
        lo[k] -= margin;
        hi[k] += margin;
    }
}

bool HevKrFilletBox::Intersects(const HevKrFilletBox& o) const {
    for (int k = 0; k < 3; ++k) {
        if (lo[k] > o.hi[k] || o.lo[k] > hi[k]) return false;
    }
    return true;
}

double HevKrFilletBox::DistanceTo(const HevKrFilletBox& o) const {
    double s = 0.0;
    for (int k = 0; k < 3; ++k) {
        const double g = std::max({0.0, lo[k] - o.hi[k], o.lo[k] - hi[k]});
        s += g * g;
    }
    return std::sqrt(s);
}

HevKrFilletBox HevKrFilletControlBox(const KrxNurbsDiPar& s) {
    HevKrFilletBox box;
    for (int i = 0; i < s.GetNumberOfControlPointsU(); ++i) {
        for (int j = 0; j < s.GetNumberOfControlPointsV(); ++j) {
            Krx3DPoint p;
            s.GetControlPoint(i, j, p);
            double c[3];
            p.GetCoordinates(c);
            if (std::isfinite(c[0]) && std::isfinite(c[1]) && std::isfinite(c[2])) box.Add(c);
        }
    }
    return box;
}

std::vector<HevKrFilletBox> HevKrFilletCells(const KrxNurbsDiPar& s, double cellLength) {
    double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
    s.GetDomain(u0, u1, v0, v1);
    const HevKrFilletBox whole = HevKrFilletControlBox(s);
    std::vector<HevKrFilletBox> cells;
    if (!whole.Valid()) return cells;
    double diagonal = 0.0;
    for (int k = 0; k < 3; ++k) diagonal = std::max(diagonal, whole.hi[k] - whole.lo[k]);
    const int n = std::max(1, std::min(32, static_cast<int>(std::ceil(diagonal / std::max(cellLength, 1e-9)))));
    const int sub = 4;
    const int m = n * sub;
    std::vector<double> points(std::size_t((m + 1) * (m + 1) * 3));
    for (int i = 0; i <= m; ++i) {
        for (int j = 0; j <= m; ++j) {
            const double uv[2] = {u0 + (u1 - u0) * i / m, v0 + (v1 - v0) * j / m};
            std::vector<double> S;
            s.EvaluatePoint(uv, S);
            std::copy(S.begin(), S.begin() + 3, points.begin() + 3 * (i * (m + 1) + j));
        }
    }
    for (int ci = 0; ci < n; ++ci) {
        for (int cj = 0; cj < n; ++cj) {
            HevKrFilletBox cell;
            for (int i = ci * sub; i <= (ci + 1) * sub; ++i) {
                for (int j = cj * sub; j <= (cj + 1) * sub; ++j) {
                    cell.Add(&points[std::size_t(3 * (i * (m + 1) + j))]);
                }
            }
            double spacing = 0.0;
            for (int k = 0; k < 3; ++k) spacing = std::max(spacing, cell.hi[k] - cell.lo[k]);
            cell.Grow(0.25 * spacing / sub);
            cells.push_back(cell);
        }
    }
    return cells;
}

int HevKrCountCloseCellPairs(const std::vector<HevKrFilletBox>& a, const std::vector<HevKrFilletBox>& b,
                             double distance) {
    int count = 0;
    for (const HevKrFilletBox& x : a) {
        for (const HevKrFilletBox& y : b) {
            if (x.DistanceTo(y) <= distance) ++count;
        }
    }
    return count;
}

bool HevKrAnyCloseCells(const std::vector<HevKrFilletBox>& a, const std::vector<HevKrFilletBox>& b, double distance) {
    for (const HevKrFilletBox& x : a) {
        for (const HevKrFilletBox& y : b) {
            if (x.DistanceTo(y) <= distance) return true;
        }
    }
    return false;
}
