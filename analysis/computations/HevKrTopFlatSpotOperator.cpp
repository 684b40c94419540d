/*
 * Measures how flat the surfaces of a body are by computing a curvature radius at mesh samples and
 * writing the ratio to the limit radius into a shared store. SearchBody and SearchFace run a whole
 * scan through ScanFaceSamples, while CheckFaceChunk does the work in steps and has candidates
 * confirmed by a point check. All three go through BeginFace, which selects the face's record in
 * the store before values are added and filters out planar faces. m_faceFlat and m_flatCount carry
 * the running result, and in the stepwise search m_faceFlat lives on from one chunk to the next.
 * The body and the tessellation must be set first, otherwise the searches return 0.
 */
#include "analysis/computations/HevKrTopFlatSpotOperator.h"

#include "analysis/computations/HevKrTopCheckPointFlatOperator.h"
#include "operators/base/HevKrTopTessellateBody.h"
#include "framework/HevKrConfig.h"
#include "kernel/primitives/Krx2D.h"
#include "kernel/surfaces/KrxCurvatureLimit.h"
#include "operators/base/HevKrTopFlatPoints.h"
#include "topology/HevKrTopBody.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFaceImpl.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

bool FlatSpotFinite(const std::vector<double>& v) {
    // A shorter vector counts as not finite, so callers may index the first three entries once
    // this returns true.
    if (v.size() < 3) {
        return false;
    }
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

// The derivatives at (u, v) when they are finite; degenerate where the
// tangent plane collapses (next to a pole the principal curvatures lose all
// precision well before Su x Sv vanishes).
bool FlatSpotDerivatives(HevKrTopFace* face, double u, double v, Krx3DVector d[5], bool& degenerate) {
    Krx3DPoint p;
    degenerate = false;
    // d receives the two first derivatives in d[0] and d[1] and the second derivatives in d[2] to
    // d[4]; the curvature call below relies on that order.
    if (!face->EvaluateSecondTo(u, v, p, d[0], d[1], d[2], d[3], d[4], false)) {
        return false;
    }
    // The point is tested along with the derivatives although it is not handed back: a position
    // with a NaN makes the whole sample unusable.
    for (int k = 0; k < 3; ++k) {
        if (!std::isfinite(p[k])) {
            return false;
        }
        for (int i = 0; i < 5; ++i) {
            if (!std::isfinite(d[i][k])) {
                return false;
            }
        }
    }
    degenerate = KrxTangentPlaneCollapses(d[0], d[1]);
    return true;
}

// The middle of the face's surface domain (of its trims' box without a host
// face).
void FlatSpotDomainMiddle(HevKrTopFace* face, double& u, double& v) {
    const HevKrTopFaceImpl* impl = face->GetFaceImpl();
    // The host face's domain spans the whole underlying surface, which can be wider than the
    // trims, so it is preferred; the trims' box only stands in when there is no host object.
    if (const ON_BrepFace* host = impl != nullptr ? impl->GetFace().object : nullptr) {
        u = host->Domain(0).Mid();
        v = host->Domain(1).Mid();
        return;
    }
    Krx2DBox box;
    face->GetParameterBox(box);
    double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
    box.Get(u0, u1, v0, v1);
    u = 0.5 * (u0 + u1);
    v = 0.5 * (v0 + v1);
}

double FlatSpotLargestCurvature(const Krx3DVector d[5]) {
    return KrxLargestAbsoluteCurvature(d[0].GetData(), d[1].GetData(), d[2].GetData(), d[3].GetData(),
                                       d[4].GetData());
}

}  // namespace

HevKrTopFlatSpotOperator::HevKrTopFlatSpotOperator(HevKrConfig* config) : m_config(config) {}

HevKrTopFlatSpotOperator::~HevKrTopFlatSpotOperator() = default;

void HevKrTopFlatSpotOperator::SetInputs(HevKrTopBody* body, HevKrTopTessellateBody* tessellation) {
    if (body != m_body.Get()) {
        m_body = body;
    }
    if (tessellation != m_tessellation.Get()) {
        m_tessellation = tessellation;
    }
}

void HevKrTopFlatSpotOperator::SetRadii(double limitRadius, double checkRadius) {
    // Written as a positive test so that zero, negative, infinite and NaN values all leave the
    // stored radius alone; the limit is later a divisor in radius / limit.
    if (std::isfinite(limitRadius) && limitRadius > 0.0) {
        m_limitRadius = limitRadius;
    }
    if (std::isfinite(checkRadius) && checkRadius > 0.0) {
        m_checkRadius = checkRadius;
    }
}

int HevKrTopFlatSpotOperator::GetFaceCount() const {
    if (!m_body) {
        return 0;
    }
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    m_body->GetFaces(faces);
    return static_cast<int>(faces.size());
}

// The face list is a local copy that dies on return, so the reference is kept in `holder`; the raw
// pointer returned is only good while the caller keeps that holder.
HevKrTopFace* HevKrTopFlatSpotOperator::FaceAt(int faceIndex, HevKrRefPtr<HevKrTopFace>& holder) const {
    holder.Reset();
    if (!m_body || faceIndex < 0) {
        return nullptr;
    }
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    m_body->GetFaces(faces);
    if (faceIndex >= static_cast<int>(faces.size())) {
        return nullptr;
    }
    holder = faces[static_cast<std::size_t>(faceIndex)];
    return holder.Get();
}

int HevKrTopFlatSpotOperator::GetFaceStepCount(int faceIndex) const {
    if (!m_body || !m_tessellation) {
        return 0;
    }
    HevKrRefPtr<HevKrTopFace> holder;
    HevKrTopFace* face = FaceAt(faceIndex, holder);
    if (face == nullptr) {
        return 0;
    }
    // A planar face still costs one step, in which its record is made in the store.
    if (face->IsPlanar()) {
        return 1;
    }
    // Integer division plus one covers a partial last chunk: 250 samples give 3 steps, 99 give 1.
    // With 200 samples the result is 3 and the last step has an empty range.
    return m_tessellation->GetSampleCount(face) / kChunkSize + 1;
}

int HevKrTopFlatSpotOperator::GetStepCount() const {
    if (!m_body || !m_tessellation) {
        return 0;
    }
    int steps = 0;
    const int count = GetFaceCount();
    for (int i = 0; i < count; ++i) {
        steps += GetFaceStepCount(i);
    }
    return steps;
}

double HevKrTopFlatSpotOperator::CurvatureRadiusAt(HevKrTopFace* face, double u, double v, bool& evaluated) {
    evaluated = false;
    if (face == nullptr || !std::isfinite(u) || !std::isfinite(v)) {
        return kNoRadius;
    }
    Krx3DVector d[5];
    bool degenerate = false;
    if (!FlatSpotDerivatives(face, u, v, d, degenerate)) {
        return kNoRadius;
    }
    // Computed even for a degenerate point, because k is also passed into the limit search below
    // and overwritten there.
    double k = FlatSpotLargestCurvature(d);
    if (degenerate) {
        // A pole or a collapsed edge: the curvature's limit from inside the
        // surface (approached from the middle of its domain, as every
        // analysis that reads curvature does).
        double middleU = 0.0, middleV = 0.0;
        FlatSpotDomainMiddle(face, middleU, middleV);
        // The callback's answer tells the search what it got: 0 for no derivatives, 2 for a value
        // taken where the tangent plane still collapses, 1 for a regular value. If no limit is
        // found, the sample counts as not evaluated.
        if (!KrxLimitFromInside<1>(u, v, middleU, middleV, &k, [&](double a, double b, double* out) {
                Krx3DVector e[5];
                bool collapsed = false;
                if (!FlatSpotDerivatives(face, a, b, e, collapsed)) {
                    return 0;
                }
                out[0] = FlatSpotLargestCurvature(e);
                return collapsed ? 2 : 1;
            }, true)) {
            return kNoRadius;
        }
        k = std::fabs(k);
    }
    evaluated = true;
    // Curvatures up to 1e-8 count as zero, which avoids a division by zero: k = 0.0002 gives
    // radius 5000, while k = 1e-9 gives 1e30 rather than 1e9.
    return k > 1e-8 ? 1.0 / k : kNoRadius;
}

bool HevKrTopFlatSpotOperator::BeginFace(HevKrTopFlatPoints& store, HevKrTopFace* face, bool begin) const {
    const bool planar = face != nullptr && face->IsPlanar();
    // Selecting the face also passes its planar flag and sample count to the store, so this has to
    // come before any AddValue for the face.
    if (begin) {
        const int n = m_tessellation ? m_tessellation->GetSampleCount(face) : 0;
        store.SelectFace(face, planar, n);
    }
    return planar;
}

void HevKrTopFlatSpotOperator::ScanFaceSamples(HevKrTopFlatPoints& store, HevKrTopFace* face, bool trackFlattest) {
    const int key = HevKrTopFlatPoints::FaceKey(face);
    m_faceFlat = true;
    std::vector<double> samples;
    m_tessellation->GetSamples(face, samples);
    // The samples are a flat list of u, v pairs, so sample k sits at entries 2k and 2k + 1.
    const int n = static_cast<int>(samples.size() / 2);
    const double limit = m_limitRadius;
    if (trackFlattest) {
        // Restarted for each face, whereas m_flatCount is left to the caller so that it can add up
        // over a whole body.
        m_maxRadius = 0.0;
    }
    for (int k = 0; k < n; ++k) {
        const double u = samples[2 * static_cast<std::size_t>(k)];
        const double v = samples[2 * static_cast<std::size_t>(k) + 1];
        bool evaluated = false;
        const double radius = CurvatureRadiusAt(face, u, v, evaluated);
        if (!evaluated) {
            // One sample that cannot be measured is enough to keep the face from being marked flat
            // as a whole.
            m_faceFlat = false;
            continue;
        }
        // With limit 10000 and ratio 0.5, a radius of 6000 is stored as 0.6 but not counted, 12000
        // is stored as 1.2 and counted, and 5000 is not stored since the test is strict.
        if (radius > m_candidateRatio * limit) {
            store.AddValue(key, k, radius / limit);
            if (radius > limit) {
                if (trackFlattest && radius > m_maxRadius) {
                    std::vector<double> point;
                    // The maximum moves only together with a usable point, so the radius and the
                    // position always belong to the same sample.
                    if (face->EvaluatePoint(u, v, point, false) && FlatSpotFinite(point)) {
                        m_maxRadius = radius;
                        m_flattestPoint = Krx3DPoint(point[0], point[1], point[2]);
                    }
                }
                ++m_flatCount;
            } else {
                m_faceFlat = false;
            }
        } else {
            m_faceFlat = false;
        }
    }
    // The n > 0 test matters because m_faceFlat starts as true and would stay so for a face
    // without samples.
    if (m_faceFlat && n > 0) {
        store.ResetFace(face);
    }
}

int HevKrTopFlatSpotOperator::SearchBody() {
    m_flatCount = 0;
    if (!m_body || !m_tessellation) {
        return 0;
    }
    HevKrRefPtr<HevKrTopFlatPoints> store;
    HevKrTopFlatPoints::GetInstance(store);
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    m_body->GetFaces(faces);
    for (const HevKrRefPtr<HevKrTopFace>& holder : faces) {
        HevKrTopFace* face = holder.Get();
        // BeginFace has already recorded a planar face when it answers true, so skipping it here
        // loses nothing.
        if (face == nullptr || BeginFace(*store, face, true)) {
            continue;
        }
        ScanFaceSamples(*store, face, true);
    }
    return m_flatCount;
}

int HevKrTopFlatSpotOperator::SearchFace(int faceIndex) {
    m_faceFlat = true;
    m_flatCount = 0;
    if (!m_body || !m_tessellation) {
        return 0;
    }
    HevKrRefPtr<HevKrTopFace> holder;
    HevKrTopFace* face = FaceAt(faceIndex, holder);
    if (face == nullptr) {
        return 0;
    }
    HevKrRefPtr<HevKrTopFlatPoints> store;
    HevKrTopFlatPoints::GetInstance(store);
    if (BeginFace(*store, face, true)) {
        return 0;
    }
    // Tracking is off, so the flattest point and largest radius of an earlier SearchBody stay as
    // they are.
    ScanFaceSamples(*store, face, false);
    return m_flatCount;
}

int HevKrTopFlatSpotOperator::CheckFaceChunk(int faceIndex, int chunk) {
    if (chunk == 0) {
        // Only the first chunk resets the flag; later ones inherit it, so a sample that failed in
        // chunk 0 still prevents the flat mark in the last chunk.
        m_faceFlat = true;
    }
    m_flatCount = 0;
    if (!m_body || !m_tessellation || chunk < 0) {
        return 0;
    }
    HevKrRefPtr<HevKrTopFace> holder;
    HevKrTopFace* face = FaceAt(faceIndex, holder);
    if (face == nullptr) {
        return 0;
    }
    auto check = HevKrMakeRef<HevKrTopCheckPointFlatOperator>(m_body.Get(), m_config.Get());
    check->SetCheckRadius(m_checkRadius);
    check->UpdateThreshold();
    check->SetLimitRadius(m_limitRadius);
    check->UpdateThreshold();
    check->SetTopologyCheck(m_topologyCheck);
    HevKrRefPtr<HevKrTopFlatPoints> store;
    HevKrTopFlatPoints::GetInstance(store);
    // Only chunk 0 selects the face in the store; later chunks ask just for the planar answer and
    // add to the record already begun.
    if (BeginFace(*store, face, chunk == 0)) {
        return 0;
    }
    const int key = HevKrTopFlatPoints::FaceKey(face);
    check->SetFace(face);
    std::vector<double> samples;
    m_tessellation->GetSamples(face, samples);
    const long long n = static_cast<long long>(samples.size() / 2);
    // Computed in 64 bits, as 100 times a large chunk number would overflow an int. For 250
    // samples, chunk 2 runs from 200 up to but not including 250.
    const long long begin = static_cast<long long>(kChunkSize) * chunk;
    const long long end = std::min(begin + kChunkSize, n);
    const double limit = m_limitRadius;
    for (long long k = begin; k < end; ++k) {
        const double u = samples[2 * static_cast<std::size_t>(k)];
        const double v = samples[2 * static_cast<std::size_t>(k) + 1];
        bool evaluated = false;
        double radius = CurvatureRadiusAt(face, u, v, evaluated);
        if (!evaluated) {
            m_faceFlat = false;
            continue;
        }
        if (radius > m_candidateRatio * limit) {
            check->SetParameter(u, v);
            bool valid = false;
            bool notFlat = false;
            const double confirmed = check->Run(valid, notFlat);
            if (valid) {
                // The confirmed radius goes into both the stored ratio and the count: a candidate
                // of 12000 confirmed as 8000 is stored as 0.8 and not counted. Without a valid
                // answer the curvature radius stands.
                radius = confirmed;
            }
            store->AddValue(key, static_cast<int>(k), radius / limit);
            if (notFlat) {
                m_faceFlat = false;
            }
            if (radius > limit) {
                ++m_flatCount;
            }
        } else {
            m_faceFlat = false;
        }
    }
    // Reached by the chunk that ends at the last sample, when the flag covers the whole face,
    // provided the chunks ran in order.
    if (end == n && m_faceFlat && n > 0) {
        store->ResetFace(face);
    }
    return m_flatCount;
}
