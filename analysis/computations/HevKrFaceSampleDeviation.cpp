/*
 * Measures how far the faces of each body in one list lie from the body at the same index in the
 * other, then reports the extremes relative to a nominal distance. SetInputs must succeed first,
 * as GetExtremeDeviations works only on the bodies and sample count it stored.
 */
#include "analysis/computations/HevKrFaceSampleDeviation.h"

#include "kernel/primitives/Krx2D.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"

#include <algorithm>
#include <cmath>

bool HevKrFaceSampleDeviation::SetInputs(const std::vector<HevKrRefPtr<HevKrTopBody>>& first,
                                         const std::vector<HevKrRefPtr<HevKrTopBody>>& second, unsigned char,
                                         int samples) {
    // Emptied before the checks, so a rejected call also drops earlier inputs and a measurement
    // after it returns false.
    m_first.clear();
    m_second.clear();
    m_samples = 0;
    // The grid below divides by samples - 1, hence at least 2.
    if (first.empty() || second.empty() || first.size() != second.size() || samples < 2 || samples > kMaxSamples) {
        return false;
    }
    m_first = first;
    m_second = second;
    m_samples = samples;
    return true;
}

bool HevKrFaceSampleDeviation::GetExtremeDeviations(double nominal, double& minimum, double& maximum,
                                                    double& largest) {
    bool found = false;
    double low = 0.0, high = 0.0;
    const int n = m_samples;
    for (std::size_t k = 0; k < m_first.size(); ++k) {
        const HevKrTopBody* source = m_first[k].Get();
        const HevKrTopBody* target = m_second[k].Get();
        if (source == nullptr || target == nullptr) continue;
        std::vector<HevKrRefPtr<HevKrTopFace>> faces;
        source->GetFaces(faces);
        for (const HevKrRefPtr<HevKrTopFace>& face : faces) {
            if (!face) continue;
            Krx2DBox box;
            face->GetParameterBox(box);
            double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
            box.Get(u0, u1, v0, v1);
            for (int i = 0; i < n; ++i) {
                for (int j = 0; j < n; ++j) {
                    // Both ends are included: 5 samples over 0 to 2 fall at 0, 0.5, 1, 1.5 and 2.
                    const double u = u0 + (u1 - u0) * i / (n - 1);
                    const double v = v0 + (v1 - v0) * j / (n - 1);
                    if (!face->IsPointOnFace(u, v, false, false, 0.0)) continue;
                    Krx3DPoint p;
                    face->EvaluatePointTo(u, v, p);
                    const double d = target->ClosestPoint(p, nullptr, nullptr, 0.0);
                    // Written as a negation so that NaN is rejected along with negative distances.
                    if (!(d >= 0.0) || !std::isfinite(d)) continue;
                    // The first distance seeds both extremes; compared with the initial 0.0, the
                    // low one would never rise above zero.
                    low = found ? std::min(low, d) : d;
                    high = found ? std::max(high, d) : d;
                    found = true;
                }
            }
        }
    }
    if (!found) return false;
    // Distances from 1.9 to 2.3 with a nominal 2 give -0.1, 0.3 and a largest of 0.3. The outputs
    // are written only once a sample was found.
    minimum = low - nominal;
    maximum = high - nominal;
    largest = std::max(std::fabs(minimum), std::fabs(maximum));
    return true;
}

HevKrFaceDeviationMaker HevKrInstallFaceSampleDeviation() {
    return InstallFaceDeviationMaker([] { return std::make_unique<HevKrFaceSampleDeviation>(); });
}
