// Curvature matching of strip sections at a linked end: the strip continues
// a neighbour whose surface bends at the joint, and the sections must bend as
// much there for the two to meet curvature-continuously.
#include <cmath>
#include <vector>

#include "operators/segments/HevKrFilletStrip.h"

namespace {

double Dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Unit direction of the end leg P0 -> P1, its length, and the unit normal to
// it in the plane of the leg and `toward`, with the signed curvature of the
// polygon's start along that normal. False for a degenerate leg or a normal
// along the leg.
bool StartFrame(const double* p, int degree, const double* toward, double* leg, double* length, double* normal,
                double* curvature) {
    double d[3] = {p[3] - p[0], p[4] - p[1], p[5] - p[2]};
    *length = std::sqrt(Dot(d, d));
    if (*length <= 1e-12) return false;
    for (int c = 0; c < 3; ++c) leg[c] = d[c] / *length;
    const double along = Dot(toward, leg);
    for (int c = 0; c < 3; ++c) normal[c] = toward[c] - along * leg[c];
    const double n = std::sqrt(Dot(normal, normal));
    if (n <= 1e-12) return false;
    for (int c = 0; c < 3; ++c) normal[c] /= n;
    // Start curvature of a Bezier curve: (n - 1) / n * h / a^2, h the height
    // of P2 over the end leg.
    const double e[3] = {p[6] - p[0], p[7] - p[1], p[8] - p[2]};
    *curvature = (degree - 1.0) / degree * Dot(e, normal) / (*length * *length);
    return true;
}

}  // namespace

bool MatchSectionCurvature(bool atStart, double reference, const double* referenceDirection,
                           const std::vector<double>& traceLengths, const std::vector<double>& normals,
                           int pointsPerSection, std::vector<double>& controlPoints) {
    const int n = pointsPerSection;
    if (n < 3 || controlPoints.empty() || !std::isfinite(reference)) return false;
    const size_t stride = static_cast<size_t>(3 * n);
    const size_t count = controlPoints.size() / stride;
    if (count == 0 || traceLengths.size() < count) return false;
    const int degree = n - 1;
    const size_t linked = atStart ? 0 : count - 1;
    auto toward = [&](size_t k, double* out) {
        if (normals.size() >= 6 * (k + 1)) {
            const double* v = &normals[6 * k];
            if (Dot(v, v) > 0.0) {
                for (int c = 0; c < 3; ++c) out[c] = v[c];
                return true;
            }
        }
        if (referenceDirection == nullptr) return false;
        for (int c = 0; c < 3; ++c) out[c] = referenceDirection[c];
        return true;
    };
    // Every curvature is measured along the normal turned to the reference
    // direction, so the reference and the sections share one sense.
    auto frame = [&](size_t k, double* leg, double* length, double* normal, double* curvature) {
        double d[3];
        if (!toward(k, d) || !StartFrame(&controlPoints[k * stride], degree, d, leg, length, normal, curvature)) {
            return false;
        }
        if (referenceDirection != nullptr && Dot(referenceDirection, normal) < 0.0) {
            for (int c = 0; c < 3; ++c) normal[c] = -normal[c];
            *curvature = -*curvature;
        }
        return true;
    };
    double leg[3], normal[3], length, current;
    if (!frame(linked, leg, &length, normal, &current)) return false;
    const double change = reference - current;
    const double first = traceLengths[0];
    const double total = traceLengths[count - 1] - first;
    bool matched = false;
    for (size_t k = 0; k < count; ++k) {
        double share = 1.0;
        if (count > 1) {
            const double along = total != 0.0 ? (traceLengths[k] - first) / total
                                              : static_cast<double>(k) / static_cast<double>(count - 1);
            share = atStart ? 1.0 - along : along;
        }
        if (share <= 0.0) continue;
        double* p = &controlPoints[k * stride];
        if (!frame(k, leg, &length, normal, &current)) continue;
        // Moving P2 by dh along the normal changes the curvature by
        // (n - 1) / n * dh / a^2.
        const double dh = share * change * length * length * degree / (degree - 1.0);
        for (int c = 0; c < 3; ++c) p[6 + c] += dh * normal[c];
        matched = true;
    }
    return matched;
}
