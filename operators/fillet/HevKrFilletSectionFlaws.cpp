// Cross inflections and radius violations of the fitted fillet surfaces,
// counted after the fitting for the run's statistics.
#include "operators/fillet/HevKrFilletSectionFlaws.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/fillet/HevKrFilletSectionGrid.h"

HevKrFilletSectionFlaws CountFilletSectionFlaws(const KrxNurbsDiPar& surface, double smallestRadius,
                                                double tolerance) {
    HevKrFilletSectionFlaws flaws;
    double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
    surface.GetDomain(u0, u1, v0, v1);
    if (!(v1 > v0)) return flaws;
    constexpr int n = kHevKrFilletFlawSamples;
    std::vector<Krx3DPoint> points(n);
    std::vector<Krx3DVector> sv(n), svv(n);
    std::vector<double> curvature(n);
    // One evaluation per sample gives the point and the derivatives the
    // section's curvature needs; a surface of more than three coordinates
    // (weights) writes them to scratch rows, of which the first three count.
    const int dim = surface.GetDimension();
    std::vector<double> rows(dim > 3 ? 6 * size_t(dim) : 0);
    // Every station samples the same V parameters.
    std::vector<double> vs(n);
    for (int j = 0; j < n; ++j) vs[size_t(j)] = v0 + (v1 - v0) * j / (n - 1);
    HevKrFilletSectionGrid grid(surface, vs, 2);
    for (int i = 0; i < kHevKrFilletFlawStations; ++i) {
        const double u = u0 + (u1 - u0) * i / (kHevKrFilletFlawStations - 1);
        grid.Station(u);
        for (int j = 0; j < n; ++j) {
            Krx3DVector su, suu, suv;
            double* out[6] = {points[size_t(j)].GetData(), su.GetData(), sv[size_t(j)].GetData(),
                              suu.GetData(), suv.GetData(), svv[size_t(j)].GetData()};
            if (dim > 3) {
                for (size_t k = 0; k < 6; ++k) out[k] = rows.data() + k * size_t(dim);
            }
            grid.Evaluate(size_t(j), out);
            if (dim > 3) {
                std::memcpy(points[size_t(j)].GetData(), out[0], 3 * sizeof(double));
                std::memcpy(sv[size_t(j)].GetData(), out[2], 3 * sizeof(double));
                std::memcpy(svv[size_t(j)].GetData(), out[5], 3 * sizeof(double));
            }
        }
        // The section's plane: its chord and the sample farthest from it.
        const Krx3DVector chord = points[size_t(n - 1)] - points[0];
        Krx3DVector normal;
        double widest = 0.0;
        for (int j = 1; j + 1 < n; ++j) {
            const Krx3DVector c = chord.Cross(points[size_t(j)] - points[0]);
            if (c.Length() > widest) {
                widest = c.Length();
                normal = c;
            }
        }
        const double chordLength = chord.Length();
        if (!(chordLength > 0.0) || !(widest > 1e-9 * chordLength * chordLength)) continue;
        normal.Normalize();
        double strongest = 0.0;
        for (int j = 0; j < n; ++j) {
            const double speed = sv[size_t(j)].Length();
            curvature[size_t(j)] =
                speed > 1e-12 ? sv[size_t(j)].Cross(svv[size_t(j)]).Dot(normal) / (speed * speed * speed) : 0.0;
            strongest = std::max(strongest, std::fabs(curvature[size_t(j)]));
        }
        if (!(strongest > 0.0)) continue;
        // Sign changes between samples bending noticeably, placed where the
        // curvature crosses zero between them.
        bool onG = false, onH = false;
        int previous = -1;
        for (int j = 0; j < n; ++j) {
            const double k = curvature[size_t(j)];
            if (std::fabs(k) < 0.01 * strongest) continue;
            if (previous >= 0 && (k > 0.0) != (curvature[size_t(previous)] > 0.0)) {
                const double kp = curvature[size_t(previous)];
                const double at = (previous + (j - previous) * kp / (kp - k)) / (n - 1);
                if (at < 0.5) {
                    onG = true;
                } else {
                    onH = true;
                }
            }
            previous = j;
        }
        if (onG) ++flaws.inflectionsG;
        if (onH) ++flaws.inflectionsH;
        if (smallestRadius > 0.0 && 1.0 / strongest < smallestRadius - tolerance) ++flaws.radiusViolations;
    }
    return flaws;
}

namespace {

// Stations and samples of the fold check: dense enough along U that
// neighbouring sections stand close together.
constexpr int kFoldStations = 101;
constexpr int kFoldSamples = 9;

struct FoldSection {
    std::vector<Krx3DPoint> points;
    Krx3DPoint origin;
    Krx3DVector normal;
    bool planar = false;
};

// The grid samples V at v0 + (v1 - v0) j / (kFoldSamples - 1).
FoldSection SectionAt(const KrxNurbsDiPar& surface, HevKrFilletSectionGrid& grid, double u, double v0, double v1) {
    FoldSection s;
    s.points.resize(kFoldSamples);
    if (grid.Serves()) {
        grid.Station(u);
        for (int j = 0; j < kFoldSamples; ++j) {
            double* const out[1] = {s.points[size_t(j)].GetData()};
            grid.Evaluate(size_t(j), out);
        }
    } else {
        for (int j = 0; j < kFoldSamples; ++j) {
            const double uv[2] = {u, v0 + (v1 - v0) * j / (kFoldSamples - 1)};
            surface.EvaluatePointTo(uv, s.points[size_t(j)]);
        }
    }
    // The plane of the chord and the sample farthest from it.
    const Krx3DVector chord = s.points.back() - s.points.front();
    double widest = 0.0;
    for (int j = 1; j + 1 < kFoldSamples; ++j) {
        const Krx3DVector c = chord.Cross(s.points[size_t(j)] - s.points.front());
        if (c.Length() > widest) {
            widest = c.Length();
            s.normal = c;
        }
    }
    const double chordLength = chord.Length();
    s.planar = chordLength > 0.0 && widest > 1e-9 * chordLength * chordLength;
    if (s.planar) s.normal.Normalize();
    s.origin = s.points.front();
    return s;
}

// Whether the section reaches beyond the line where its plane meets the
// other's, by more than the tolerance on both sides. A point at e from that
// line within its plane lies e sin(angle between the planes) from the other
// plane, so the depth does not depend on how far apart the stations are.
bool Straddles(const FoldSection& section, const FoldSection& other, double tolerance) {
    double lowest = 0.0, highest = 0.0;
    for (const Krx3DPoint& p : section.points) {
        const double d = (p - other.origin).Dot(other.normal);
        lowest = std::min(lowest, d);
        highest = std::max(highest, d);
    }
    const double sine = section.normal.Cross(other.normal).Length();
    const double depth = std::min(-lowest, highest);
    return depth > 0.0 && depth > tolerance * std::max(sine, 1e-12);
}

}  // namespace

bool FilletSectionsFold(const KrxNurbsDiPar& surface, double tolerance) {
    double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
    surface.GetDomain(u0, u1, v0, v1);
    if (!(u1 > u0) || !(v1 > v0)) return false;
    const double tol = std::max(tolerance, 0.0);
    std::vector<double> vs(kFoldSamples);
    for (int j = 0; j < kFoldSamples; ++j) vs[size_t(j)] = v0 + (v1 - v0) * j / (kFoldSamples - 1);
    HevKrFilletSectionGrid grid(surface, vs, 0);
    FoldSection previous = SectionAt(surface, grid, u0, v0, v1);
    for (int i = 1; i < kFoldStations; ++i) {
        FoldSection next = SectionAt(surface, grid, u0 + (u1 - u0) * i / (kFoldStations - 1), v0, v1);
        if (previous.planar && next.planar && (Straddles(next, previous, tol) || Straddles(previous, next, tol))) {
            return true;
        }
        previous = std::move(next);
    }
    return false;
}

HevKrFilletFlawTally::HevKrFilletFlawTally(const std::vector<HevKrRefPtr<KrxNurbsDiPar>>& surfaces,
                                           double smallestRadius, double tolerance)
    : m_smallestRadius(smallestRadius),
      m_tolerance(tolerance),
      m_counted(surfaces.size(), 0),
      m_flaws(surfaces.size()) {
    m_surfaces.reserve(surfaces.size());
    for (const auto& surface : surfaces) {
        m_surfaces.push_back(surface ? HevKrMakeRef<KrxNurbsDiPar>(*surface) : HevKrRefPtr<KrxNurbsDiPar>());
    }
}

HevKrFilletFlawTally::~HevKrFilletFlawTally() = default;

const HevKrFilletSectionFlaws& HevKrFilletFlawTally::At(std::size_t index) const {
    static const HevKrFilletSectionFlaws none;
    if (index >= m_surfaces.size() || !m_surfaces[index]) return none;
    if (!m_counted[index]) {
        m_flaws[index] = CountFilletSectionFlaws(*m_surfaces[index], m_smallestRadius, m_tolerance);
        m_counted[index] = 1;
    }
    return m_flaws[index];
}

void HevKrFilletFlawTally::Count(std::size_t index, int& inflectionsG, int& inflectionsH,
                                 int& radiusViolations) const {
    const HevKrFilletSectionFlaws& f = At(index);
    inflectionsG = f.inflectionsG;
    inflectionsH = f.inflectionsH;
    radiusViolations = f.radiusViolations;
}

HevKrFilletSectionFlaws HevKrFilletFlawTally::Total() const {
    HevKrFilletSectionFlaws total;
    for (std::size_t i = 0; i < m_surfaces.size(); ++i) {
        const HevKrFilletSectionFlaws& f = At(i);
        total.inflectionsG += f.inflectionsG;
        total.inflectionsH += f.inflectionsH;
        total.radiusViolations += f.radiusViolations;
    }
    return total;
}
